#pragma once
// The base of the painters of elements: the element's own drawing, then its
// painted representations through the painters of the sub-category, then
// what only a screen shows.

#include "Views/visPainters.h"

namespace sy
{

class TwElement;
class TwVisual;

class TwElementPainter : public TvisCompositePainter
{
    SY_CLASS(TwElementPainter, TvisCompositePainter)
public:
    using TvisCompositePainter::TvisCompositePainter;

    // Marks that only help on screen (shell positions of walls); empty here.
    virtual void PaintScreenExtras(TwElement* element, Tv2dViewManager& viewManager, TwVisual* owner);
    // The element's own display objects; empty here.
    virtual void PaintElement(TwElement* element, Tv2dViewManager& viewManager, TwVisual* owner);

    void PaintObject(TObject* object, Tv2dViewManager& viewManager, TObject* owner,
                     TvisPainterList& list) override;

protected:
    // Every representation flagged as painted, with the element's owner.
    void PaintRepresentations(TwElement* element, Tv2dViewManager& viewManager, TObject* owner);
};

} // namespace sy
