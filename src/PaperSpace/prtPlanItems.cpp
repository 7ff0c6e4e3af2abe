/*
 * Collects the plans of a model object into tree nodes, one child each, whose captions are
 * composed from the plan whenever they are asked for.
 */
#include "PaperSpace/prtPlanItems.h"

#include "PaperSpace/psPlans.h"

#include "Utils/utlFormat.h"

namespace sy
{

std::string TprtPlanItem::GetCaption() const
{
    auto* plan = dynamic_cast<TpsPlan*>(GetObject());
    return Format("Plan %s", {plan ? plan->GetPlanCaption() : std::string()});
}

void AddPlanNodes(TprtItemNode& node, TObject* object)
{
    TpsPlanList plans;
    plans.AddPlansOf(object);
    for (int i = 0; i < plans.Count(); ++i)
        node.AddChild(std::make_unique<TprtPlanItem>(plans.GetPlan(i)));
}

} // namespace sy
