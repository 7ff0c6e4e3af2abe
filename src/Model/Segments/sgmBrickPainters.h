#pragma once
// How bricks are drawn in the wall elevation: their depiction cluster
// "Depiction.Segments.NBricks" (label, fills by cut kind, manual elements,
// gap markers, centroid and combination frame) and the brick painter.

#include "Model/Segments/sgmBricks.h"
#include "Model/Segments/sgmSolidPainters.h"

#include <string>

namespace sy
{

class Tv2dObject;
class Tv2dViewManager;

class TsgmBrickDepictions : public TsgmSolidDepictions
{
    SY_CLASS(TsgmBrickDepictions, TsgmSolidDepictions)
public:
    explicit TsgmBrickDepictions(TAccessControl* control = nullptr);
    ~TsgmBrickDepictions() override;
    static TsgmBrickDepictions& Instance();
    static bool Exists() noexcept;

    void DefineEntries() override;
    void FillDepictionPage(ToptPageDescription& page) override;

    void ApplyLabelCrayon(const std::string& variant, Tv2dObject& object);
    void ApplyManualCrayon(const std::string& variant, Tv2dObject& object);
    // The fill by the brick's cut kind: concave, slotted, length cut only,
    // any other cut, else the plain fill.
    void ApplyCutFillCrayon(TsgmBrick& brick, Tv2dObject& hatch);
    // The entry of the fill ApplyCutFillCrayon uses for the brick.
    static const char* CutFillEntry(TsgmBrick& brick);

    bool GetDepictCombination(const std::string& variant);
    bool GetShowCentroid(const std::string& variant);
    bool GetShowGapDims(const std::string& variant);
    double GetCentroidRadius(const std::string& variant);
    // In metres (stored in millimetres).
    double GetCombiFrameDistance(const std::string& variant);
};

class TsgmBrickPainter : public TsgmRigidSolidPainter
{
    SY_CLASS(TsgmBrickPainter, TsgmRigidSolidPainter)
public:
    TsgmBrickPainter();
    void PaintObject(TObject* object, Tv2dViewManager& viewManager, TObject* owner,
                     TvisPainterList& list) override;
    // Fill by cut kind, oblique cut faces, outline ("ManualCrayon" for a
    // manual element).
    void PaintBody(TsgmSolid& role, Tv2dViewManager& viewManager, TObject* owner) override;
    void PaintLabel(TsgmBrick& brick, Tv2dViewManager& viewManager, TObject* owner);
    // The shadows of a slot's loop when the variant shades: lit from the
    // front, shaded from the back.
    void PaintSlotFace(TsgmRigidSolid& role, const TgeoPolygon2D& loop, TObject* owner, Tv2dViewManager& viewManager,
                       double depth, bool front) override;
    // Midpoint of the lowest edge running in +x; h is the horizontal
    // alignment (2 on a rising, 0 on a falling, 1 on a level edge). False
    // when the outline has no such edge.
    static bool FindLabelAnchor(TsgmBrick& brick, double& x, double& y, uint8_t& h);
};

// The brick crayons of the elevation fills, the manual outline and the gap
// dimension text (an existing crayon of the same name is kept).
void RegisterBrickCrayons();
// The brick painter under "~.Elevation", the cluster, attached to the
// brick's role factory entry.
void RegisterBrickPainters();
void UnregisterBrickPainters();

} // namespace sy
