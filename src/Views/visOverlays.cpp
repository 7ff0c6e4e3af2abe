/*
 * Turns an overlay's grid, coordinate symbol, items and marker points into display objects that
 * the view manager holds with the overlay itself as their owner. That shared owner lets Erase take
 * them out with a single call. The view manager gets clones or newly made objects, so the overlay
 * keeps its own data and can draw again. Transform, Assign and SetGrid leave what is already drawn
 * untouched; Redraw brings the picture up to date.
 */
#include "Views/visOverlays.h"

#include "Geometry2D/geoTransform2D.h"
#include "v2d/v2dObjects.h"
#include "v2d/v2dPoints.h"
#include "v2d/v2dSymbols.h"
#include "v2d/v2dViewManager.h"

namespace sy
{

namespace
{
// One update bracket of the view manager, closed on every exit path.
template <class F> void InViewUpdate(Tv2dViewManager& viewManager, F&& action)
{
    // Opened before the try block: if opening itself throws, no closing call is made.
    viewManager.BeginUpdate(0);
    try
    {
        action();
    }
    catch (...)
    {
        viewManager.EndUpdate();
        throw;
    }
    viewManager.EndUpdate();
}
} // namespace

TvisOverlay::TvisOverlay() = default;
TvisOverlay::~TvisOverlay() = default;

void TvisOverlay::SetGrid(std::unique_ptr<Tv2dObject> grid)
{
    fGrid = std::move(grid);
    fGridSymbol.reset();
}

// Adds without deleting first, so an overlay that is already drawn should go through Redraw.
void TvisOverlay::Draw(Tv2dViewManager& viewManager)
{
    TObject* owner = this;
    InViewUpdate(viewManager,
                 [&]
                 {
                     if (fGrid)
                     {
                         // The grid's symbol is brought in line with the flag at each draw. With a
                         // grid and the flag on, two symbols are added: this one under GRID_CRAYON
                         // and another below under OCS_CRAYON.
                         if (ShowCoordinateSymbol && !fGridSymbol)
                             fGridSymbol = std::make_unique<Tv2dOCSSymbol>(false);
                         else if (!ShowCoordinateSymbol)
                             fGridSymbol.reset();
                         viewManager.AddObject(fGrid->Clone(), owner, "GRID_CRAYON", 0, -1);
                         if (fGridSymbol)
                             viewManager.AddObject(fGridSymbol->Clone(), owner, "GRID_CRAYON", 0, -1);
                     }
                     if (ShowCoordinateSymbol)
                         viewManager.AddObject(std::make_unique<Tv2dOCSSymbol>(false), owner, "OCS_CRAYON", 0, -1);
                     for (const auto& group : Groups)
                     {
                         // An item may return no display object; it is then passed over.
                         for (const auto& item : group->Items)
                             if (std::unique_ptr<Tv2dObject> object = item->CreateDisplayObject())
                                 viewManager.AddObject(std::move(object), owner, "OBJ_CRAYON", 0, -1);
                         for (int i = 0; i < group->Points.GetCount(); ++i)
                         {
                             const TgeoPoint2D* p = group->Points.GetPoint(i);
                             viewManager.AddObject(std::make_unique<Tv2DPoint>(true, p->X, p->Y), owner,
                                                   "OBJ_CRAYON", 0, -1);
                         }
                     }
                 });
}

void TvisOverlay::Erase(Tv2dViewManager& viewManager)
{
    InViewUpdate(viewManager, [&] { viewManager.DeleteOwner(this); });
}

void TvisOverlay::Redraw(Tv2dViewManager& viewManager)
{
    // Erase and Draw open brackets of their own inside this one, which holds the deletion and the
    // new objects together.
    InViewUpdate(viewManager,
                 [&]
                 {
                     Erase(viewManager);
                     Draw(viewManager);
                 });
}

void TvisOverlay::Transform(const TgeoTransform2D& transform)
{
    // Items and points change in place; the grid is not transformed.
    for (const auto& group : Groups)
    {
        for (const auto& item : group->Items)
            item->Transform(transform);
        for (int i = 0; i < group->Points.GetCount(); ++i)
        {
            TgeoPoint2D* p = group->Points.GetPoint(i);
            transform.TransformPoint(p->X, p->Y);
        }
    }
}

void TvisOverlay::Assign(const TvisOverlay& other)
{
    // Without this test, clearing Groups below would empty the source too.
    if (&other == this)
        return;
    fGridSymbol.reset();
    fGrid = other.fGrid ? other.fGrid->Clone() : nullptr;
    ShowCoordinateSymbol = other.ShowCoordinateSymbol;
    Groups.clear();
    for (const auto& group : other.Groups)
    {
        auto copy = std::make_unique<TvisOverlayGroup>();
        for (const auto& item : group->Items)
            copy->Items.push_back(item->Clone());
        Groups.push_back(std::move(copy));
    }
}

void TvisOverlay::SetOwner(TObject* owner)
{
    for (const auto& group : Groups)
        for (const auto& item : group->Items)
            item->SetOwner(owner);
}

std::unique_ptr<TgeoLineList2D> TvisOverlay::LineList() const
{
    // Items that do not override AddLines contribute nothing, so the list may be empty but is
    // never null.
    auto lines = std::make_unique<TgeoLineList2D>();
    for (const auto& group : Groups)
        for (const auto& item : group->Items)
            item->AddLines(*lines);
    return lines;
}

} // namespace sy
