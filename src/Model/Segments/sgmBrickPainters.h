#pragma once
// How bricks are drawn in the wall elevation and in the section views of
// the wall's shell: their depiction cluster "Depiction.Segments.NBricks"
// (label, fills by cut kind, manual elements, gap markers, centroid and
// combination frame) and the two brick painters.

#include "Model/Segments/sgmBricks.h"
#include "Model/Segments/sgmSolidPainters.h"
#include "Views/visColorOptions.h"
#include "v2d/v2dReferences.h"

#include <cstdint>
#include <memory>
#include <string>

namespace sy
{

class TgeoPolyLoops2D;
class Tv2dColor;
class Tv2dNewText;
class Tv2dObject;
class Tv2dViewManager;
class TvisPainterList;

class TsgmBrickDepictions : public TsgmSolidDepictions, public IvisColorClient
{
    SY_CLASS(TsgmBrickDepictions, TsgmSolidDepictions)
public:
    explicit TsgmBrickDepictions(TAccessControl* control = nullptr);
    ~TsgmBrickDepictions() override;
    static TsgmBrickDepictions& Instance();
    static bool Exists() noexcept;

    void DefineEntries() override;
    void FillDepictionPage(ToptPageDescription& page) override;
    // The gap colours are read back and the gap crayons redefined.
    void AfterReload() override;
    void ColorsChanged() override { RefreshGapCrayons(); }
    // "SGM_FBRICKGAP_CRYN" (set gap) and "SGM_OBRICKGAP_CRYN" (zero gap):
    // the normal gap colour of the current schema inside the screen's
    // foreground colour.
    void RefreshGapCrayons();

    void ApplyLabelCrayon(const std::string& variant, Tv2dObject& object);
    void ApplyManualCrayon(const std::string& variant, Tv2dObject& object);
    void ApplyGapDimCrayon(const std::string& variant, Tv2dObject& object);
    void ApplySectionCrayon(const std::string& variant, Tv2dObject& object);
    void ApplyCombiLineCrayon(const std::string& variant, Tv2dObject& object);
    // The resolved handle name of "CentroidCrayon", for selection objects.
    void ApplyCentroidCrayon(const std::string& variant, std::string& name);
    // The fill by the brick's cut kind: concave, slotted, length cut only,
    // any other cut, else the plain fill.
    void ApplyCutFillCrayon(TsgmBrick& brick, Tv2dObject& hatch);
    // The entry of the fill ApplyCutFillCrayon uses for the brick.
    static const char* CutFillEntry(TsgmBrick& brick);

    bool GetDepictCombination(const std::string& variant);
    bool GetShowCentroid(const std::string& variant);
    bool GetShowGapDims(const std::string& variant);
    bool GetDepictInSections(const std::string& variant);
    bool GetFillSection(const std::string& variant);
    bool GetShapeProfile(const std::string& variant);
    double GetCentroidRadius(const std::string& variant);
    // In metres (stored in millimetres).
    double GetCombiFrameDistance(const std::string& variant);
    // Of the working group, not of a variant.
    void GetRotatedBrickIndicator(std::string& text);

    Tv2dColor& GapColor() const noexcept { return *fGapColor; }
    Tv2dColor& ZeroGapColor() const noexcept { return *fZeroGapColor; }

private:
    std::unique_ptr<Tv2dColor> fGapColor;
    std::unique_ptr<Tv2dColor> fZeroGapColor;
};

// What a gap marker carries: the edge of the brick's outline and the width
// of the gap on it (0 for an edge without gap).
class TsgmBrickGapReference : public Tv2dReferencedObject
{
    SY_CLASS(TsgmBrickGapReference, Tv2dReferencedObject)
public:
    TsgmBrickGapReference(int32_t edgeIndex, double gapWidth) : EdgeIndex(edgeIndex), GapWidth(gapWidth) {}
    int32_t GetReferenceKind() const override { return 1; }

    int32_t EdgeIndex;
    double GapWidth;
};

// Horizontal and vertical alignment of a gap text placed along the edge's
// inward normal (nx, ny).
void GapTextAlignment(double nx, double ny, uint8_t& horz, uint8_t& vert);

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
    // Moves the label along the brick clear of the lines through the brick.
    void ClearLabelOfLines(TsgmBrick& brick, Tv2dNewText& label, Tv2dViewManager& viewManager);
    // Under a label that stands on a hatched cut face: the brick's fill.
    void PaintLabelGround(TsgmBrick& brick, Tv2dNewText& label, Tv2dViewManager& viewManager, TObject* owner);
    // The shadows of a slot's loop when the variant shades: lit from the
    // front, shaded from the back.
    void PaintSlotFace(TsgmRigidSolid& role, const TgeoPolygon2D& loop, TObject* owner, Tv2dViewManager& viewManager,
                       double depth, bool front) override;
    // Midpoint of the lowest edge running in +x; h is the horizontal
    // alignment (2 on a rising, 0 on a falling, 1 on a level edge). False
    // when the outline has no such edge.
    static bool FindLabelAnchor(TsgmBrick& brick, double& x, double& y, uint8_t& h);
    // Each attribute through the painters of its class under "~.Elevation".
    void PaintAttributes(TsgmBrick& brick, Tv2dViewManager& viewManager, TObject* owner);
    // Selection decorations: a marker on every edge (set gap or zero gap)
    // and the width of every set gap.
    void PaintGapMarkers(TsgmBrick& brick, Tv2dViewManager& viewManager, TObject* owner);
    void PaintCentroid(TsgmBrick& brick, Tv2dViewManager& viewManager, TObject* owner);
    // The frame around the whole combination, on screen only.
    void PaintCombination(TsgmBrick& brick, Tv2dViewManager& viewManager, TObject* owner);

private:
    std::unique_ptr<TvisPainterList> fAttribPainters;
};

// The brick in the section views of the wall's shell: only while selected,
// on screen.
class TsgmBrickTopViewPainter : public TvisPainter
{
    SY_CLASS(TsgmBrickTopViewPainter, TvisPainter)
public:
    TsgmBrickTopViewPainter();
    void PaintObject(TObject* object, Tv2dViewManager& viewManager, TObject* owner,
                     TvisPainterList& list) override;
    // The plan polygon without gaps less the slots, shaped by the
    // attributes when profiles shape the top view.
    static std::unique_ptr<TgeoPolygon2D> GetSectionPolygon(TsgmBrick& brick);

private:
    std::unique_ptr<TvisPainterList> fAttribPainters;
};

// Whether brick attributes shape the top view; on from creation.
class TsgmBrickShaping
{
public:
    static TsgmBrickShaping& Instance();
    static void ReleaseInstance();
    bool IsEnabled() const noexcept { return fEnabled; }
    void SetEnabled(bool flag) noexcept { fEnabled = flag; }

private:
    bool fEnabled = true;
};

// The brick crayons of the elevation fills, the manual outline and the gap
// dimension text (an existing crayon of the same name is kept).
void RegisterBrickCrayons();
// The brick painters under "~.Elevation" and "~.ShellSection", the
// cluster, attached to the brick's role factory entry.
void RegisterBrickPainters();
void UnregisterBrickPainters();

} // namespace sy
