#pragma once
// How slots are drawn: their depiction cluster "Depiction.Segments.NSlots",
// the elevation painter (contour, label, grips) and the floor-plan painter
// (outline, filled where the plan section cuts the slot).

#include "Model/Segments/sgmSlots.h"
#include "Model/Segments/sgmSolidPainters.h"
#include "Views/visDepictions.h"
#include "Views/visPainters.h"

#include <memory>
#include <string>
#include <vector>

namespace sy
{

class Tv2dObject;
class Tv2dViewManager;

class TsgmSlotDepictions : public TDepictions, public IsgmDepictionCluster
{
    SY_CLASS(TsgmSlotDepictions, TDepictions)
public:
    explicit TsgmSlotDepictions(TAccessControl* control = nullptr);
    ~TsgmSlotDepictions() override;
    static TsgmSlotDepictions& Instance();
    static bool Exists() noexcept;

    void DefineEntries() override;
    void FillDepictionPage(ToptPageDescription& page) override;
    // A slot client redraws its segment and the segment's wall, without an
    // update bracket.
    void NotifyClient(TObject* client) override;
    std::vector<std::string> GetVariantNames() const override;

    void ApplySlotContour(const std::string& variant, Tv2dObject& object);
    void ApplyHiddenSlotContour(const std::string& variant, Tv2dObject& object);
    void ApplyFloorLineCrayon(const std::string& variant, Tv2dObject& object);
    void ApplySlotLabelCrayon(const std::string& variant, Tv2dObject& object);
    // 0 top, 1 middle, 2 bottom; 0 when the entry is missing or no combo.
    int GetTextPosition(const std::string& variant);

private:
    void Apply(const std::string& variant, const std::string& entry, bool line, Tv2dObject& object);
};

class TsgmSlotPainter : public TsgmRolePainter
{
    SY_CLASS(TsgmSlotPainter, TsgmRolePainter)
public:
    TsgmSlotPainter() : TsgmRolePainter(TsgmSlot::StaticClass(), true) {}
    void PaintObject(TObject* object, Tv2dViewManager& viewManager, TObject* owner,
                     TvisPainterList& list) override;

private:
    // Slides the label along the slot clear of the joints of the bricks.
    static void ClearSlotLabel(TsgmSlot& slot, class Tv2dNewText& text, Tv2dViewManager& viewManager);
};

class TsgmFloorSlotPainter : public TvisPainter
{
    SY_CLASS(TsgmFloorSlotPainter, TvisPainter)
public:
    TsgmFloorSlotPainter() : TvisPainter(TsgmSlot::StaticClass(), true) {}
    void PaintObject(TObject* object, Tv2dViewManager& viewManager, TObject* owner,
                     TvisPainterList& list) override;
};

// The default text crayon "Schlitze": black, 0.1 drawing units high.
void RegisterSlotCrayons();
// The slot painters under "~.Elevation" and "~.Floor" and the cluster.
void RegisterSlotPainters();
void UnregisterSlotPainters();

} // namespace sy
