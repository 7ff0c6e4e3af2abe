#pragma once
// Expansion joints in the wall elevation: the gap of every visible section
// as a filled strip, support lines between sections that carry them, the
// hint "Dehnungsfuge" (with the gap width when asked) beside the first or
// last visible section, the sections' grips, and for every section marks
// that show on which side of the section line the gap lies.

#include "Views/visPainters.h"

#include <string>

namespace sy
{

class TmodExpansionJoint;

class TmodExpansionJointPainter : public TvisPainter
{
    SY_CLASS(TmodExpansionJointPainter, TvisPainter)
public:
    TmodExpansionJointPainter();
    void PaintObject(TObject* object, Tv2dViewManager& viewManager, TObject* owner,
                     TvisPainterList& list) override;
};

// The hint in the language of the site that holds the joint's wall:
// "GAPNOTEW" with the gap width in millimetres when the variant shows the
// width and there is one, else "GAPNOTE". A translation that does not take
// one number gives the plain hint.
std::string ExpansionJointHintText(const TmodExpansionJoint& joint);

// The painter under "~.Elevation" and the hint's phrases.
void RegisterExpansionJointPainter();

} // namespace sy
