#pragma once
// Paper-space frames: a rectangle on a plan's sheet with a margin. The frame
// marks the drawing area: the plan's content box is the rectangle shrunk by
// the margin. Frames are screen aids: nothing of them is printed, and frames
// of model plans are not drawn at all.

#include "Root/wCapabilities.h"
#include "Root/wVisuals.h"
#include "Views/visPainters.h"

#include <memory>
#include <string>

namespace sy
{

class TgeoBoundingBox2D;
class TpsPlan;
class Tv2dList;

class TpsFrame : public TwVisual, public IMovable, public IDeletable
{
    SY_CLASS(TpsFrame, TwVisual)
public:
    TpsFrame();
    ~TpsFrame() override;

    // TwObject
    void AssignFrom(TwObject* source) override;
    bool CanMoveTo(TwObject* target) override;
    TObject* QueryFacet(int kind, TObject* argument) override;
    void GetDescription(std::string& text) override;

    // IMovable: inside the change bracket.
    void MoveBy(double dx, double dy) override;
    // IDeletable
    void DeleteObject() override { Delete(); }
    TwConfirmAnswer ConfirmDelete() override { return TwObject::ConfirmDelete(); }

    // No plan, or a paper plan.
    bool ShowsFrame();
    TpsPlan* GetPlan() const;
    // The rectangle shrunk by the margin (owned by the caller).
    std::unique_ptr<TgeoBoundingBox2D> GetInnerBox() const;

    TgeoBoundingBox2D& Rectangle() noexcept { return *fRectangle; }
    const TgeoBoundingBox2D& Rectangle() const noexcept { return *fRectangle; }
    double Margin = 0;

private:
    std::unique_ptr<TgeoBoundingBox2D> fRectangle;
};

// Four L-shaped open polylines of three points, one per corner of the box;
// each corner lies outside the box by offset, each leg reaches inside up to
// arm from the box's corner. Order: (min, min), (max, min), (max, max),
// (min, max).
std::unique_ptr<Tv2dList> CreateCornerMarks(const TgeoBoundingBox2D& box, double arm, double offset);

constexpr const char* kpsFrameFillCrayon = "PS_FRAMEFILL";
constexpr const char* kpsFrameLineCrayon = "PS_FRAMELINE";
void DefineFrameCrayons();

class TpsFramePainter : public TvisPainter
{
    SY_CLASS(TpsFramePainter, TvisPainter)
public:
    TpsFramePainter();
    void PaintObject(TObject* object, Tv2dViewManager& viewManager, TObject* owner,
                     TvisPainterList& list) override;
    static const char* GetLineCrayon() { return kpsFrameLineCrayon; }
    static const char* GetFillCrayon() { return kpsFrameFillCrayon; }
};

// "PS_FRAME" 1.0 below "wVis".
class TpsFrameReader : public TwVisualReader
{
    SY_CLASS(TpsFrameReader, TwVisualReader)
public:
    TpsFrameReader();
    bool ReadData(TspDataBlock& block, TObject* object) override;
    bool ReadReferences(TspRefBlock& block, TObject* object) override;
};

class TpsFrameWriter : public TwVisualWriter
{
    SY_CLASS(TpsFrameWriter, TwVisualWriter)
public:
    TpsFrameWriter();
    void Write(TObject* object) override;
};

} // namespace sy
