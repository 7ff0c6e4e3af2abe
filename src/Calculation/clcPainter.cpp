/*
 * Evaluates the painter's function on a model object and lets the result draw itself, then gives
 * descendants their turn.
 */
#include "Calculation/clcPainter.h"

#include "Calculation/clcRules.h"
#include "Root/wElements.h"
#include "Views/visDepictions.h"

namespace sy
{

TclcPainter::TclcPainter(const TClassInfo& modelClass, std::string function)
    : TvisPainter(modelClass, false), fFunction(std::move(function))
{
}

void TclcPainter::PaintObject(TObject* object, Tv2dViewManager& viewManager, TObject* owner, TvisPainterList&)
{
    if (dynamic_cast<TwObject*>(object) == nullptr)
        return;
    // Objects that are no TwElement keep the standard depiction.
    std::string depiction = TDepictions::StandardName;
    if (auto* element = dynamic_cast<TwElement*>(object))
        depiction = element->DepictionName();
    std::unique_ptr<TclcResult> result = TclcCalculation::Instance().EvaluateOn(fFunction, object);
    if (result)
        result->Paint(viewManager, owner, MarkupLevel, depiction);
    // The result is gone before PaintExtras runs, so descendants cannot rely on its markups.
    // PaintExtras is called even when the evaluation gave no result.
    result.reset();
    PaintExtras(object, viewManager, owner);
}

} // namespace sy
