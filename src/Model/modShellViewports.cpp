/*
 * Draws the objects around a wall shell in two windows, a plan section and an elevation.
 * TvisShellView keeps one painter list per window; its paint methods take the shell's oriented
 * box, let the viewport geometry grow it, build a short-lived viewport and pass both to the list.
 * The list matches painters to objects by exact class and tests the box, and a matching painter
 * draws through the viewport, which transforms copies and clips them. A geometry without a shell
 * paints nothing.
 */
#include "Model/modShellViewports.h"

#include "Geometry2D/geoEdgeList2D.h"
#include "Geometry2D/geoLine2D.h"
#include "Geometry2D/geoOBB2D.h"
#include "Geometry2D/geoPolyLoops2D.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Geometry2D/geoShellViewports2D.h"
#include "Geometry2D/geoShells2D.h"
#include "Geometry2D/geoTransform2D.h"
#include "Utils/utlAssert.h"
#include "Utils/utlSingleton.h"
#include "Utils/utlTraceLog.h"

namespace sy
{

namespace
{
// Shared by line and polygon clipping and by the merging of outline points, so a change affects
// all of them.
constexpr double kShellViewportsTol = 1e-6;

// A slot that clears itself before destroying the view, so that the release
// at program end is not mistaken for a stray destruction.
TSingletonSlot<TvisShellView>& ShellViewSlot()
{
    // Built on the first call, so it is ready whichever module asks first.
    static TSingletonSlot<TvisShellView> instance;
    return instance;
}
} // namespace

// --- painter lists

TvisShellViewPainter* TvisShellViewPainterList::GetItem(int index) const
{
    // The range is tested on the signed index: cast first, -1 would become a huge size_t.
    return index < 0 || index >= Count() ? nullptr : fPainters[static_cast<size_t>(index)].get();
}

// Compares the addresses of the class infos, so an object of a derived class does not find its
// base's painter.
TvisShellViewPainter* TvisShellViewPainterList::FindPainter(const TClassInfo& modelClass) const
{
    for (const auto& p : fPainters)
        if (&p->ModelClass() == &modelClass)
            return p.get();
    return nullptr;
}

void TvisShellViewPainterList::PaintAll(const std::vector<TObject*>& objects, const TgeoOBB2D& box,
                                        TvisShellViewport& viewport, TObject* owner)
{
    // Counts by index because position 0 marks the view's own object. A null there is skipped and
    // no later object takes over the role.
    for (size_t i = 0; i < objects.size(); ++i)
    {
        TObject* object = objects[i];
        if (object == nullptr)
            continue;
        // There is no break: several painters of one class all paint, in the order they were
        // added.
        for (const auto& p : fPainters)
            if (&p->ModelClass() == &object->ClassType() && p->Intersects(object, box, viewport.Geometry()))
                p->Paint(object, viewport, owner, i == 0);
    }
}

void TvisShellViewPainterList::CollectOutlines(TgeoPolygon2D& polygon, const std::vector<TObject*>& objects,
                                               TgeoShellViewport2D& geometry)
{
    TgeoShell2D* shell = geometry.GetShell();
    const TgeoOBB2D* box = geometry.GetOBB();
    // The polygon stays as the caller passed it.
    if (shell == nullptr || box == nullptr)
        return;
    for (TObject* object : objects)
    {
        // A null entry also drops out here, since the cast of null gives null; ClassType below is
        // therefore never called on one.
        auto* provider = dynamic_cast<IvisSectionOutline*>(object);
        if (provider == nullptr)
            continue;
        // Only the first painter of the class decides here, whereas PaintAll asks each of them.
        TvisShellViewPainter* painter = FindPainter(object->ClassType());
        if (painter == nullptr || !painter->Intersects(object, *box, geometry))
            continue;
        // The list's flag goes in as the elevation argument. Points are appended to what the
        // polygon already holds, so the outlines of all objects end up in one polygon.
        if (auto outline = provider->GetSectionOutline(fFlag, *shell, geometry.GetTransform()))
            for (int i = 0; i < outline->GetCount(); ++i)
                polygon.AddPointOf(*outline->GetPoint(i), kShellViewportsTol);
    }
}

// --- viewports

TvisShellViewport::TvisShellViewport(Tv2dViewManager& viewManager, TgeoShellViewport2D& geometry,
                                     TvisPainterList& painters, const TgeoPolygon2D* clip)
    : fTransform(geometry.GetTransform().Clone()), fViewManager(&viewManager), fGeometry(&geometry),
      fPainters(&painters)
{
    if (clip != nullptr && !clip->IsEmpty())
        fClip = clip->CreateCopy();
}

// Defined here because the header only forward-declares the types held by unique_ptr.
TvisShellViewport::~TvisShellViewport() = default;

void TvisShellViewport::TransformObject(TgeoObject2D& object)
{
    object.Transform(*fTransform);
}

void TvisShellViewport::TransformLine(TgeoLine2D& line)
{
    line.Transform(*fTransform);
}

void TvisShellViewport::TransformPolygon(TgeoPolygon2D& polygon)
{
    polygon.Transform(*fTransform);
}

std::unique_ptr<TgeoEdgeList2D> TvisShellViewport::ClipLine(const TgeoLine2D& line)
{
    auto edges = std::make_unique<TgeoEdgeList2D>();
    auto copy = TgeoLine2D::CreateCopy(line);
    // Transform before clipping: the clip polygon is in view coordinates, the argument in model
    // coordinates. The copy keeps the caller's line unchanged.
    TransformLine(*copy);
    if (fClip)
        fClip->GetPartsInside(*copy, *edges, kShellViewportsTol);
    else
        edges->AddEdge(std::move(copy), 0, kShellViewportsTol);
    return edges;
}

std::unique_ptr<TgeoPolyLoops2D> TvisShellViewport::ClipPolygon(const TgeoPolygon2D& polygon)
{
    auto copy = polygon.CreateCopy();
    TransformPolygon(*copy);
    // The result may be tested for null, as ClipLoops does, before its loops are used.
    if (fClip)
        return fClip->Intersect(*copy, kShellViewportsTol, kShellViewportsTol);
    auto loops = TgeoPolyLoops2D::Create();
    loops->AppendLoop(std::move(copy));
    return loops;
}

std::unique_ptr<TgeoPolyLoops2D> TvisShellViewport::ClipLoops(const TgeoPolyLoops2D& loops)
{
    // Each loop is transformed and clipped on its own, and the pieces are gathered in the order of
    // the input.
    auto result = TgeoPolyLoops2D::Create();
    for (int i = 0; i < loops.GetCount(); ++i)
        if (auto clipped = ClipPolygon(*loops.GetLoop(i)))
            result->TakeLoops(*clipped);
    return result;
}

TvisShellTopViewport::TvisShellTopViewport(Tv2dViewManager& viewManager, TgeoShellViewport2D& geometry,
                                           TvisPainterList& painters)
    : TvisShellViewport(viewManager, geometry, painters, &geometry.GetPlanPolygon())
{
    // Replaces the clone made by the base constructor. The clip polygon was copied there already
    // and is not transformed again.
    fTransform = geometry.CreateSectionTransform();
}

TvisShellElevationViewport::TvisShellElevationViewport(Tv2dViewManager& viewManager,
                                                       TgeoShellViewport2D& geometry, TvisPainterList& painters)
    : TvisShellViewport(viewManager, geometry, painters, &geometry.GetElevationPolygon())
{
}

// --- the shell view

TvisShellView& TvisShellView::Instance()
{
    // Creates the view on demand. A call after DestroySingleton starts again with two empty
    // painter lists.
    auto& slot = ShellViewSlot();
    if (!slot)
        slot.Set(std::make_unique<TvisShellView>());
    return *slot.Get();
}

bool TvisShellView::Exists() noexcept
{
    // Asks without creating, unlike Instance.
    return static_cast<bool>(ShellViewSlot());
}

void TvisShellView::DestroySingleton()
{
    ShellViewSlot().Release();
}

TvisShellView::~TvisShellView()
{
    // Holds once the slot has let go of the view; deleting it through the reference from Instance
    // would trip this.
    SY_ASSERT(ShellViewSlot().Get() != this, "TvisShellView is singleton");
}

void TvisShellView::PaintSection(const std::vector<TObject*>& objects, Tv2dViewManager& viewManager,
                                 TgeoShellViewport2D& geometry, TvisPainterList& painters, TObject* owner)
{
    TgeoShell2D* shell = geometry.GetShell();
    if (shell == nullptr)
        return;
    auto box = shell->GetOrientedBox(0);
    // Grows the box in place before PaintAll hands it to Intersects, so neighbours within the plan
    // window are found, not only those touching the shell.
    geometry.GrowPlanOBB(*box);
    TvisShellTopViewport viewport(viewManager, geometry, painters);
    fSection.PaintAll(objects, *box, viewport, owner);
}

void TvisShellView::PaintElevation(const std::vector<TObject*>& objects, Tv2dViewManager& viewManager,
                                   TgeoShellViewport2D& geometry, TvisPainterList& painters, TObject* owner)
{
    TgeoShell2D* shell = geometry.GetShell();
    if (shell == nullptr)
        return;
    auto box = shell->GetOrientedBox(0);
    geometry.GrowElevationOBB(*box);
    TvisShellElevationViewport viewport(viewManager, geometry, painters);
    fElevation.PaintAll(objects, *box, viewport, owner);
}

void TvisShellView::CollectOutlines(TgeoPolygon2D& polygon, const std::vector<TObject*>& objects,
                                    TgeoShellViewport2D& geometry)
{
    // Uses the elevation list, so painters in the section list are not consulted and the outlines
    // are requested with elevation true.
    fElevation.CollectOutlines(polygon, objects, geometry);
}

void RegisterShellViewports()
{
    LogDebug("init modShellViewports");
    TvisShellView::Instance();
}

void UnregisterShellViewports()
{
    TvisShellView::DestroySingleton();
}

} // namespace sy
