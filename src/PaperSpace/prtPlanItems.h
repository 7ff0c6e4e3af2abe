#pragma once
// The entries of a drawing folder's item tree that stand for paper-space
// plans, and the routine that hangs the plans of a model object below a node.

#include "Printing/Composite/prtCompositeTemplates.h"

#include <string>

namespace sy
{

// "Plan %s" with the plan's caption ("Plan " for an object that is no plan).
class TprtPlanItem : public TprtCompositeItem
{
public:
    using TprtCompositeItem::TprtCompositeItem;
    std::string GetCaption() const override;
};

// One plan item node per plan among the object's children, in child order,
// each plan once, appended to the node's children.
void AddPlanNodes(TprtItemNode& node, TObject* object);

} // namespace sy
