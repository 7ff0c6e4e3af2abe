#pragma once
// The painter of segments in the floor plan and the elevation: it paints
// the segment's role through the painters registered for the role's class
// under the same key, locked segments on screen in their kind's locked
// colour blend.

#include "Model/modElementPainter.h"

namespace sy
{

class TsgmSegmentPainter : public TwElementPainter
{
    SY_CLASS(TsgmSegmentPainter, TwElementPainter)
public:
    TsgmSegmentPainter();
    void PaintElement(TwElement* element, Tv2dViewManager& viewManager, TwVisual* owner) override;
};

// Registers one under "~.Floor" and one under "~.Elevation".
void RegisterSegmentPainters();

} // namespace sy
