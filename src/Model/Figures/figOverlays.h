#pragma once
// Drawing overlays ("Zeichnung"): a vector drawing in named layers of
// entities, in its own coordinates, laid over a floor plan or a wall view by
// one placement. The overlay moves, turns, mirrors and scales as a whole;
// its layers may become foils of the view.

#include "CmdStacks/cmdMementoes.h"
#include "Model/Figures/figEntities.h"
#include "Root/wCapabilities.h"
#include "Root/wRelations.h"
#include "Root/wVisuals.h"
#include "Views/visPainters.h"

#include <memory>
#include <string>

namespace sy
{

class TgeoBoundingBox2D;
class TgeoTransform2D;

// Change kinds: name and origin text; placement and bounds.
constexpr uint32_t kfigOverlayTextChange = 0x30000000;
constexpr uint32_t kfigOverlayPlacementChange = 0x30000001;

class TfigOverlay : public TwVisual,
                    public ITransformable,
                    public IMirrorable,
                    public IRotatable,
                    public IMovable
{
    SY_CLASS(TfigOverlay, TwVisual)
public:
    TfigOverlay();
    ~TfigOverlay() override;

    TgeoBoundingBox2D& GetBounds() const noexcept { return *Bounds; }
    TgeoTransform2D& GetPlacement() const noexcept { return *Placement; }
    TfigEntityGroupList& GetGroups() const noexcept { return *Groups; }

    void SetName(const std::string& name);
    void SetOriginText(const std::string& text);
    // "<kein>", the common name or "<verschiedene>".
    std::string GetDepictionName() const;
    void SetDepictionName(const std::string& name);
    // The entities' extent in the overlay's own coordinates, with the axes
    // of the owner's view given to texts first.
    void UpdateBounds();
    double GetAngle() const;
    double GetScale() const;
    // The lower left corner of the bounds, placed.
    TgeoPoint2D GetOrigin() const;
    // Turns about the origin; a change of a degree or less does nothing.
    void SetAngle(double angle);
    void SetOrigin(double x, double y);
    // Scales about the origin, which stays where it is.
    void SetScale(double scale);
    // The entities take the placement, which becomes the identity.
    void ResolvePlacement();

    // ITransformable, IMirrorable, IRotatable, IMovable
    void ApplyTransform(const TgeoTransform2D& transform) override;
    void MirrorAtLine(const TgeoLine2D& line) override;
    void Rotate(const TgeoPoint2D* centre, double angle) override;
    void MoveBy(double dx, double dy) override;

    // TwObject, TwVisual
    TObject* QueryFacet(int kind, TObject* argument) override;
    void GetDescription(std::string& text) override;
    void AssignFrom(TwObject* source) override;
    void AddSpatialEntries(TwSpatialObjectLocation& location, TwVisual* owner) override;

    std::string Name;
    std::string OriginText;
    bool LayersAsFoils = false;

private:
    friend class TfigOverlayOriginator;
    template <class F> void Change(uint32_t kind, F&& change);
    std::unique_ptr<TgeoBoundingBox2D> Bounds;
    std::unique_ptr<TgeoTransform2D> Placement;
    std::unique_ptr<TfigEntityGroupList> Groups;
};

// Draws every layer under the placement, and for the overlay itself its
// bounds with three grips.
class TfigOverlayPainter : public TvisPainter
{
    SY_CLASS(TfigOverlayPainter, TvisPainter)
public:
    TfigOverlayPainter() : TvisPainter(TfigOverlay::StaticClass(), true) {}
    void PaintObject(TObject* object, Tv2dViewManager& viewManager, TObject* owner,
                     TvisPainterList& list) override;
};

// Previews show the placed bounds only.
class TfigOverlayPreviewPainter : public TvisPainter
{
    SY_CLASS(TfigOverlayPreviewPainter, TvisPainter)
public:
    TfigOverlayPreviewPainter() : TvisPainter(TfigOverlay::StaticClass(), true) {}
    void PaintObject(TObject* object, Tv2dViewManager& viewManager, TObject* owner,
                     TvisPainterList& list) override;
};

// What an undo step keeps of an overlay: name and origin text, or placement
// and bounds, as data; the whole overlay for every other change.
class TfigOverlayOriginator : public TcmdOriginator
{
    SY_CLASS(TfigOverlayOriginator, TcmdOriginator)
public:
    TfigOverlayOriginator() : TcmdOriginator(&TfigOverlay::StaticClass()) {}
    std::unique_ptr<TcmdMemento> CreateMemento(TwObject* object, int32_t kind) override;
    // A data memento that does not read whole leaves the overlay as it is.
    void RestoreMemento(TwObject* object, TcmdMemento* memento) override;
};

// Tags of "FIG_OVERLAY".
constexpr uint32_t kfigOverlayNameTag = 0x10000000;
constexpr uint32_t kfigOverlayFoilsTag = 0x10000001;
constexpr uint32_t kfigOverlayPlacementTag = 0x10000002;
constexpr uint32_t kfigOverlayGroupsTag = 0x10000003;
constexpr uint32_t kfigOverlayOriginTag = 0x10000017;

// "FIG_OVERLAY" 1.0 below "wVis".
class TfigOverlayReader : public TwVisualReader
{
    SY_CLASS(TfigOverlayReader, TwVisualReader)
public:
    TfigOverlayReader();
    bool ReadData(TspDataBlock& block, TObject* object) override;
    bool ReadReferences(TspRefBlock&, TObject*) override { return false; }
};

class TfigOverlayWriter : public TwVisualWriter
{
    SY_CLASS(TfigOverlayWriter, TwVisualWriter)
public:
    TfigOverlayWriter();
    void Write(TObject* object) override;
};

// Whether the overlay is valid (bounds and at least one layer, every layer
// with entities, every entity valid); an invalid one is reported by its rule.
bool IsValidOverlay(const TfigOverlay& overlay);

class TutlTraceLogProperty;

// Writes an invalid overlay into the check log ("invalid (empty)").
class TfigOverlayRule : public TwObjectRule
{
public:
    TfigOverlayRule() : TwObjectRule(TfigOverlay::StaticClass()) {}
    void Apply(TwObject* object) override;
    bool Check(TwObject* object, TutlTraceLogProperty& property);
};

} // namespace sy
