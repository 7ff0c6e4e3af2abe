#include "Relations/WallReferences/relWallReferencePainters.h"

#include "Geometry2D/geoShells2D.h"
#include "Geometry2D/geoTransform2D.h"
#include "Model/WallPainters.h"
#include "Model/modWall.h"
#include "Relations/WallReferences/relWallReferences.h"
#include "Relations/relOptions.h"
#include "v2d/Render/v2dCanvas.h"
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
    return vm.Canvas != nullptr && vm.Canvas->GetDeviceKind() == dkScreen;
}

// The walls being painted through a reference right now.
std::vector<const TWall*>& WallsInPainting()
{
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
        fEntered = std::find(walls.begin(), walls.end(), wall) == walls.end();
        if (fEntered)
            walls.push_back(wall);
    }
    ~TPaintingWall()
    {
        if (!fEntered)
            return;
        auto& walls = WallsInPainting();
        walls.erase(std::find(walls.begin(), walls.end(), fWall));
    }
    TPaintingWall(const TPaintingWall&) = delete;
    TPaintingWall& operator=(const TPaintingWall&) = delete;
    bool Entered() const noexcept { return fEntered; }

private:
    const TWall* fWall;
    bool fEntered;
};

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
    if (screen && (wall->IsSelected() || reference->IsSelected()))
        highlight = options.GetShowReferences();
    auto place = reference->GetWallToReferenceTransform();
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            if (std::fabs(place->GetElement(r, c)) < 1e-13)
                place->SetElement(r, c, 0);
    options.UpdateCrayons();
    const double margin = options.GetFrameMargin();
    {
        TPushed pushed(vm, *place);
        fWallPainter->PaintShellAndSegments(*wall, vm, owner, highlight, TrelReferenceOptions::GetReferenceCrayonName(),
                                            margin);
    }
    fWallPainter->PaintWallNumber(*wall, *shell, reference->NumberPosition, vm, owner);
    if (highlight)
        fWallPainter->PaintBounds(*wall, vm, owner, TrelReferenceOptions::GetReferedCrayonName(), margin);
    if (owner == reference && screen)
    {
        TmodShellPositionPainter marks(vm, owner);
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
    TPushed pushed(vm, *place);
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
        if (!guard.Entered())
            return;
        fWallPainter->PaintObject(wall, vm, reference, list);
    }
    // the wall's own selection must not show through
    vm.DeselectOwner(reference);
    if (reference->IsSelected())
        vm.SelectOwner(reference);
}

void RegisterWallReferencePainters()
{
    TvisPainterManager& painters = TvisPainterManager::Instance();
    painters.RegisterPainter("~.Floor", std::make_unique<TrelWallReferenceFloorPainter>());
    painters.RegisterPainter("~.Floor.Preview", std::make_unique<TrelWallReferencePreviewFloorPainter>());
    painters.RegisterPainter("~.Elevation", std::make_unique<TrelWallReferenceElevationPainter>());
}

void UnregisterWallReferencePainters() {}

} // namespace sy
