/*
 * Draws a referenced wall a second time at the place of its reference, in four kinds of view. Each
 * painter starts from the reference, fetches the wall behind it and returns without painting when
 * that wall is missing. The floor, preview and elevation painters run the wall's own painting and
 * share one list of walls in progress, which stops references that lead back to the same wall. The
 * section painter builds its picture from the reference's shell and interlocks instead, so it
 * needs no such guard. Registration at the end connects the painters to the view system.
 */
#include "Relations/WallReferences/relWallReferencePainters.h"

#include "Geometry2D/geoInterlocks2D.h"
#include "Geometry2D/geoOBB2D.h"
#include "Geometry2D/geoPolyLoops2D.h"
#include "Geometry2D/geoShells2D.h"
#include "Geometry2D/geoTransform2D.h"
#include "Model/WallPainters.h"
#include "Model/modShellDepictions.h"
#include "Model/modShellViews.h"
#include "Model/modWall.h"
#include "Relations/WallReferences/relWallReferences.h"
#include "Relations/relOptions.h"
#include "v2d/Render/v2dCanvas.h"
#include "v2d/v2dPolyHatch.h"
#include "v2d/v2dViewManager.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace sy
{

namespace
{
bool IsScreen(const Tv2dViewManager& vm)
{
    // A view manager without a canvas counts as not being a screen; the null test has to come
    // first.
    return vm.Canvas != nullptr && vm.Canvas->GetDeviceKind() == dkScreen;
}

// The walls being painted through a reference right now.
std::vector<const TWall*>& WallsInPainting()
{
    // One list serves the floor, preview and elevation painters, so a loop that passes from one of
    // them to another is caught too.
    static std::vector<const TWall*> walls;
    return walls;
}

// Marks the wall as painted through a reference for its scope; false when
// it is already, which would paint it in a loop.
class TPaintingWall
{
public:
    explicit TPaintingWall(const TWall* wall) : fWall(wall)
    {
        auto& walls = WallsInPainting();
        // The search must come before the push, or the wall would find itself. Example: with the
        // list empty, a reference to wall W enters and the list holds W; a second reference to W
        // met during that painting finds it and gets false.
        fEntered = std::find(walls.begin(), walls.end(), wall) == walls.end();
        if (fEntered)
            walls.push_back(wall);
    }
    ~TPaintingWall()
    {
        // A guard that did not enter leaves the entry alone, because it belongs to the outer guard
        // that is still painting the wall.
        if (!fEntered)
            return;
        auto& walls = WallsInPainting();
        walls.erase(std::find(walls.begin(), walls.end(), fWall));
    }
    // A copy would remove the same entry twice, and the second search would hand end() to erase.
    TPaintingWall(const TPaintingWall&) = delete;
    TPaintingWall& operator=(const TPaintingWall&) = delete;
    bool Entered() const noexcept { return fEntered; }

private:
    const TWall* fWall;
    bool fEntered;
};

// Keeps a transform on the view manager's stack for one scope, so that push and pop stay paired on
// every way out, early returns and exceptions included. Not copyable, since a copy would pop a
// second time.
class TPushed
{
public:
    TPushed(Tv2dViewManager& vm, const TgeoTransform2D& t) : fVm(vm) { vm.PushTransform(t); }
    ~TPushed() { fVm.PopTransform(); }
    TPushed(const TPushed&) = delete;
    TPushed& operator=(const TPushed&) = delete;

private:
    Tv2dViewManager& fVm;
};
} // namespace

// --- floor plan -------------------------------------------------------------------------

TrelWallReferenceFloorPainter::TrelWallReferenceFloorPainter()
    : TvisPainter(TrelWallReference::StaticClass(), true),
      fWallPainter(std::make_unique<TFloorWallPainter>(TWall::StaticClass(), false))
{
}

// Defined here and not in the header, because the unique_ptr member needs the complete wall
// painter type to delete it and the header only declares that type forward.
TrelWallReferenceFloorPainter::~TrelWallReferenceFloorPainter() = default;

void TrelWallReferenceFloorPainter::PaintObject(TObject* object, Tv2dViewManager& vm, TObject* owner,
                                                TvisPainterList&)
{
    auto* reference = dynamic_cast<TrelWallReference*>(object);
    TWall* wall = reference ? reference->GetReferencedWall() : nullptr;
    TgeoShell2D* shell = reference ? reference->GetShell() : nullptr;
    if (!wall || !shell || !wall->GetShell())
        return;
    TPaintingWall guard(wall);
    if (!guard.Entered())
        return;
    const bool screen = IsScreen(vm);
    bool highlight = false;
    TrelReferenceOptions& options = TrelReferenceOptions::Instance();
    // The frames need three things together: a screen, a selected wall or reference, and the
    // option that shows references. Other devices never get them, whatever is selected.
    if (screen && (wall->IsSelected() || reference->IsSelected()))
        highlight = options.GetShowReferences();
    // The loops below turn rounding residue in the matrix into exact zeros. A quarter turn, for
    // example, can leave a cosine of about 6e-17 where 0 is meant; that is below 1e-13 and is
    // cleared, while a real offset such as 0.001 stays.
    auto place = reference->GetWallToReferenceTransform();
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            if (std::fabs(place->GetElement(r, c)) < 1e-13)
                place->SetElement(r, c, 0);
    options.UpdateCrayons();
    const double margin = options.GetFrameMargin();
    {
        // Only the wall's body and segments are painted under this transform, as they come in the
        // wall's own coordinates. The inner block ends it before the number and the second frame
        // are painted.
        TPushed pushed(vm, *place);
        fWallPainter->PaintShellAndSegments(*wall, vm, owner, highlight, TrelReferenceOptions::GetReferenceCrayonName(),
                                            margin);
    }
    // Uses the reference's own shell, which already lies at the reference's place; under the
    // transform the number would be moved twice.
    fWallPainter->PaintWallNumber(*wall, *shell, reference->NumberPosition, vm, owner);
    // Painted without the transform, so this frame surrounds the original wall, while the one
    // passed to the wall painter above surrounds the copy.
    if (highlight)
        fWallPainter->PaintBounds(*wall, vm, owner, TrelReferenceOptions::GetReferedCrayonName(), margin);
    // Position marks and selection are added only when the reference is painted as its own owner,
    // not when it is part of another object's picture.
    if (owner == reference && screen)
    {
        TmodShellPositionPainter marks(vm, owner);
        // The outline comes from the reference's shell but the two position kinds from the wall,
        // so the marks follow the wall's setting.
        marks.PaintPreview(shell->GetFaces().GetTrapezoid(), wall->GetPosition().GetKind(0),
                           wall->GetPosition().GetKind(1));
        if (reference->IsSelected())
            vm.SelectOwner(owner);
    }
}

// --- preview ----------------------------------------------------------------------------

TrelWallReferencePreviewFloorPainter::TrelWallReferencePreviewFloorPainter()
    : TvisPainter(TrelWallReference::StaticClass(), true)
{
}

void TrelWallReferencePreviewFloorPainter::PaintObject(TObject* object, Tv2dViewManager& vm, TObject*,
                                                       TvisPainterList& list)
{
    auto* reference = dynamic_cast<TrelWallReference*>(object);
    TWall* wall = reference ? reference->GetReferencedWall() : nullptr;
    auto place = reference ? reference->GetWallToReferenceTransform() : nullptr;
    if (!wall || !place)
        return;
    TPaintingWall guard(wall);
    if (!guard.Entered())
        return;
    // Declared after the guard and therefore destroyed first: the transform is popped before the
    // wall leaves the list.
    TPushed pushed(vm, *place);
    // Goes through the painter list, which picks the painter for the wall; passing the reference
    // as owner ties the picture to it and not to the wall.
    list.PaintObject(wall, vm, reference);
}

// --- elevation --------------------------------------------------------------------------

TrelWallReferenceElevationPainter::TrelWallReferenceElevationPainter()
    : TvisPainter(TrelWallReference::StaticClass(), true),
      fWallPainter(std::make_unique<TElevationWallPainter>(TWall::StaticClass(), false))
{
}

TrelWallReferenceElevationPainter::~TrelWallReferenceElevationPainter() = default;

void TrelWallReferenceElevationPainter::PaintObject(TObject* object, Tv2dViewManager& vm, TObject*,
                                                    TvisPainterList& list)
{
    auto* reference = dynamic_cast<TrelWallReference*>(object);
    TWall* wall = reference ? reference->GetReferencedWall() : nullptr;
    if (!wall)
        return;
    {
        TPaintingWall guard(wall);
        // Leaves the whole method, not just the block, so a nested call does not touch the
        // selection that the outer call settles below.
        if (!guard.Entered())
            return;
        fWallPainter->PaintObject(wall, vm, reference, list);
    }
    // the wall's own selection must not show through
    vm.DeselectOwner(reference);
    // Selection is set again from the reference's state alone: with the wall selected and the
    // reference not, the picture ends up unselected.
    if (reference->IsSelected())
        vm.SelectOwner(reference);
}

// --- partial floor plan of wall plans ------------------------------------------------

TrelWallReferenceSectionPainter::TrelWallReferenceSectionPainter()
    : TvisShellViewPainter(TrelWallReference::StaticClass())
{
}

bool TrelWallReferenceSectionPainter::Intersects(TObject* object, const TgeoOBB2D& box,
                                                 const TgeoShellViewport2D&)
{
    auto* reference = dynamic_cast<TrelWallReference*>(object);
    TgeoShell2D* shell = reference ? reference->GetShell() : nullptr;
    // A reference without a shell meets no box and is left out.
    return shell && shell->GetOrientedBox(0)->Intersects(box);
}

void TrelWallReferenceSectionPainter::Paint(TObject* object, TvisShellViewport& viewport, TObject*,
                                            bool first)
{
    auto* reference = dynamic_cast<TrelWallReference*>(object);
    TWall* wall = reference ? reference->GetReferencedWall() : nullptr;
    if (!wall || !reference->GetShell())
        return;
    Tv2dViewManager& vm = viewport.ViewManager();
    struct TLayerReset
    {
        Tv2dViewManager& Vm;
        // Clears the layer on every exit, also when painting throws, so later objects do not land
        // on this one.
        ~TLayerReset() { Vm.ClearCurrentLayer(); }
    } reset{vm};
    vm.SetCurrentLayer(viewport.PainterList().QualifyLayerName("Wände im Grundriß"));
    PaintHatch(*reference, viewport);
    PaintWallNumber(*reference, viewport, first);
}

void TrelWallReferenceSectionPainter::PaintHatch(TrelWallReference& reference, TvisShellViewport& viewport)
{
    TWall* wall = reference.GetReferencedWall();
    TgeoShell2D* shell = reference.GetShell();
    TgeoInterlockList2D* interlocks = reference.GetInterlocks();
    if (!wall || !shell || !interlocks)
        return;
    std::string variant;
    wall->GetDepiction(variant);
    TWallDepictions& depictions = TWallDepictions::Instance();
    // The outline is taken from the reference's shell and interlocks, so it shows the corners the
    // reference has; the wall contributes only its depiction, which also decides whether gaps are
    // shown.
    auto body =
        interlocks->GetInterlockedOutline(*shell, depictions.GetShowGapsInFloorView(variant), false, 1e-6);
    // Clipping can leave several separate pieces or none. Each piece gets its own hatch, so two
    // loops give two hatches and an empty result paints nothing.
    auto clipped = viewport.ClipLoops(*body);
    Tv2dViewManager& vm = viewport.ViewManager();
    for (int i = 0; i < clipped->GetCount(); ++i)
    {
        auto hatch = std::make_unique<Tv2dPolyHatch>(*clipped->GetLoop(i), true);
        hatch->SetLevel(50);
        hatch->SetOutlined(true);
        depictions.ApplyFloorFill(variant, *hatch, false);
        // The view manager takes over the hatch here, so level, outline and fill have to be set
        // before.
        vm.AddObject(std::move(hatch), &reference, "", 3, -1);
    }
}

void TrelWallReferenceSectionPainter::PaintWallNumber(TrelWallReference& reference,
                                                      TvisShellViewport& viewport, bool first)
{
    TWall* wall = reference.GetReferencedWall();
    TgeoShell2D* shell = reference.GetShell();
    if (!wall || !shell || !TShellViewDefaults::Instance().GetDepictCWNumbers())
        return;
    std::string variant;
    wall->GetDepiction(variant);
    // The identity and depiction are the wall's, the place is the reference's shell. The label's
    // levels, 70 and 75, are both higher than the hatch's 50.
    TElevationWallNumber label(*shell, wall->Ident(), variant, viewport, first, 0.5);
    label.SetTriangleLevel(70);
    label.SetTextLevel(75);
    label.Paint(viewport.ViewManager(), &reference);
}

void RegisterWallReferencePainters()
{
    // once, however often the relations start: the list paints every match
    TvisShellViewPainterList& sections = TvisShellView::Instance().SectionList();
    if (!sections.FindPainter(TrelWallReference::StaticClass()))
        sections.Add(std::make_unique<TrelWallReferenceSectionPainter>());
    TvisPainterManager& painters = TvisPainterManager::Instance();
    painters.RegisterPainter("~.Floor", std::make_unique<TrelWallReferenceFloorPainter>());
    painters.RegisterPainter("~.Floor.Preview", std::make_unique<TrelWallReferencePreviewFloorPainter>());
    painters.RegisterPainter("~.Elevation", std::make_unique<TrelWallReferenceElevationPainter>());
}

// Takes nothing out: the section painter stays in its list, and the search during registration
// keeps a later start from adding it again.
void UnregisterWallReferencePainters() {}

} // namespace sy
