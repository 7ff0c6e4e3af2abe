#pragma once
// The sub tool of each selection gesture: a click delivers the display
// object under the cursor (or nothing on empty space), a drag of more than
// 8 pixels delivers the dragged rectangle, and Alt-clicks cycle through the
// objects stacked under the cursor.

#include "Tools/tlPickTools.h"

#include <memory>
#include <vector>

namespace sy
{

class TRubberBand;

// The rectangle of a drag in device pixels, normalised.
class TRangeResult : public TObject
{
    SY_CLASS(TRangeResult, TObject)
public:
    TRangeResult(int left, int top, int right, int bottom)
        : Left(std::min(left, right)), Top(std::min(top, bottom)), Right(std::max(left, right)),
          Bottom(std::max(top, bottom))
    {
    }
    int Left, Top, Right, Bottom;
};

class TGeoRangeSelectTool : public TGeoPickTool
{
    SY_CLASS(TGeoRangeSelectTool, TGeoPickTool)
public:
    // A drag whose corners lie farther apart than this is a rectangle.
    static constexpr double ClickDistance = 8.0;

    TGeoRangeSelectTool(TObject* owner, int32_t id, std::string prompt, uint16_t kindMask);
    ~TGeoRangeSelectTool() override;

    void Highlight(const Tv2dObject&, TColorRef, int) override {}
    int GetCursor() override { return -2; }
    bool CanAccept() override { return true; }
    void MouseDown(TObject* sender, int button, TShiftState shift, int x, int y) override;
    void MouseMove(TObject* sender, TShiftState shift, int x, int y) override;
    void MouseUp(TObject* sender, int button, TShiftState shift, int x, int y) override;
    void DblClick(TObject* sender) override;

    bool IsBanding() const noexcept { return fBanding; }
    int GetCyclingIndex() const noexcept { return fCyclingIndex; }

    // The program-wide memory of the objects under the cursor at the last
    // move: their identities in query order and an index.
    static void ResetCyclingMemory();

private:
    using TObjects = std::vector<std::unique_ptr<Tv2dObject>>;
    // Copies of the picked objects at the point, one per model owner, in
    // ranking order.
    TObjects ObjectsAt(int x, int y);
    void Cycle(int x, int y);
    void EndBand();
    void DropCycling();

    std::unique_ptr<TObjects> fCycling;
    int fCyclingIndex = -1;
    bool fAlt = false;
    bool fBanding = false;
    bool fMoved = false;
    int fAnchorX = 0, fAnchorY = 0, fCornerX = 0, fCornerY = 0;
    std::unique_ptr<TRubberBand> fBand;
};

} // namespace sy
