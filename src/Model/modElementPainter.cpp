/*
 * Paints an element in a fixed order: its own display objects, then its flagged representations,
 * then, on a screen canvas, the extras and the selection. PaintObject drives that order, and
 * derived painters fill in the two empty hooks.
 */
#include "Model/modElementPainter.h"

#include "Root/wElements.h"
#include "Root/wRepresentations.h"
#include "Views/visClassCasts.h"
#include "v2d/Render/v2dCanvas.h"
#include "v2d/v2dViewManager.h"

namespace sy
{

void TwElementPainter::PaintScreenExtras(TwElement*, Tv2dViewManager&, TwVisual*) {}

void TwElementPainter::PaintElement(TwElement*, Tv2dViewManager&, TwVisual*) {}

void TwElementPainter::PaintRepresentations(TwElement* element, Tv2dViewManager& viewManager, TObject* owner)
{
    TwRepresentationItems& items = element->Representations();
    TvisPainterList& painters = GetPainterList();
    for (int i = 0; i < items.GetCount(); ++i)
        if (TwRepresentation* representation = items.GetItem(i);
            representation && (representation->GetFlags() & rfPainted) != 0)
            painters.PaintObject(representation, viewManager, owner);
}

void TwElementPainter::PaintObject(TObject* object, Tv2dViewManager& viewManager, TObject* owner,
                                   TvisPainterList&)
{
    // by class: every element of a floor comes here at every show
    auto* element = CastByClass<TwElement>(object);
    if (!element)
        return;
    // An owner that is no TwVisual gives null here, so both hooks must accept a null visual. The
    // representations get the owner as it was passed.
    auto* ownerVisual = CastByClass<TwVisual>(owner);
    PaintElement(element, viewManager, ownerVisual);
    PaintRepresentations(element, viewManager, owner);
    if (viewManager.Canvas && viewManager.Canvas->GetDeviceKind() == dkScreen)
    {
        PaintScreenExtras(element, viewManager, ownerVisual);
        // An element painted under another visual does not select that visual.
        if (ownerVisual == element && element->IsSelected())
            viewManager.SelectOwner(owner);
    }
}

} // namespace sy
