/*
 * Builds the view of a plan and fills it. The builder reduces the plan's axis directions to one
 * orientation code and hands it to the new view, which then registers the plan and its visual
 * children under their foil names. An update drops the saved view and rebuilds.
 */
#include "PaperSpace/psPlanViews.h"

#include "PaperSpace/psPlans.h"

#include "Model/modFloor.h"
#include "Model/modSite.h"
#include "Root/wModel.h"

namespace sy
{

namespace
{

std::string FoilOf(TwVisual& visual)
{
    std::string foil;
    visual.GetFoilName(foil);
    return foil;
}

} // namespace

// The base class gets true only for orientation 1, y down; a mirrored x passes false.
TpsPlanView::TpsPlanView(TvisView2D& view, TObject* object, int32_t kind, int orientation)
    : TvisObjectView(view, object, kind, kpsPaperKey, orientation == 1), fOrientation(orientation)
{
}

void TpsPlanView::AddObjects()
{
    auto* plan = dynamic_cast<TpsPlan*>(Object());
    if (!plan)
        return;
    ObjectAdded(plan, FoilOf(*plan));
    if (TwObjectList* children = plan->ChildrenIfAny())
        for (int i = 0; i < children->GetCount(); ++i)
            if (auto* visual = dynamic_cast<TwVisual*>(children->GetItem(i)))
                ObjectAdded(visual, FoilOf(*visual));
}

void TpsPlanView::UpdateObjects()
{
    if (!dynamic_cast<TpsPlan*>(Object()))
        return;
    ClearSavedView();
    Rebuild(2);
}

std::vector<TObject*> TpsPlanView::CreateRelatedObjects(bool includeSelf)
{
    std::vector<TObject*> related = TvisObjectView::CreateRelatedObjects(includeSelf);
    auto* plan = dynamic_cast<TpsPlan*>(Object());
    if (!plan)
        return related;
    if (includeSelf)
        related.push_back(plan);
    // Takes in children of every class, whereas AddObjects skips those that are not visuals.
    if (TwObjectList* children = plan->ChildrenIfAny())
        for (int i = 0; i < children->GetCount(); ++i)
            related.push_back(children->GetItem(i));
    return related;
}

std::unique_ptr<TvisObjectView> TpsPlanViewBuilder::CreateObjectView(TvisView2D& view, TObject* object)
{
    int x = 1, y = 1;
    if (auto* plan = dynamic_cast<TpsPlan*>(object))
        plan->GetAxisDirections(x, y);
    // Directions (1, 1) give 0 and (1, -1) give 1; a negative x gives 2 whatever y is. An object
    // that is not a plan keeps the defaults and gets 0.
    const int orientation = x > 0 ? (y > 0 ? 0 : 1) : 2;
    return std::make_unique<TpsPlanView>(view, object, Kind(), orientation);
}

// Relies on four consecutive images: with a first image of 40, a floor's plan gets 42. An object
// that is no plan, or a plan without an owner, gets the last one.
int TpsPlanViewBuilder::GetImageIndexOf(TObject* object) const
{
    if (fFirstImage < 0)
        return -1;
    auto* plan = dynamic_cast<TpsPlan*>(object);
    TwObject* owner = plan ? plan->GetOwner() : nullptr;
    if (owner && owner->AsModel())
        return fFirstImage;
    if (dynamic_cast<TSite*>(owner))
        return fFirstImage + 1;
    if (dynamic_cast<TFloor*>(owner))
        return fFirstImage + 2;
    return fFirstImage + 3;
}

} // namespace sy
