#pragma once
// The floor plan's picture of a wall joint: nothing on paper; on screen,
// while one of its walls or the joint itself is selected, the axes of both
// walls and the markers where the joint decides, from the joint's cached
// recipe only (painting never changes the model).

#include "Views/visPainters.h"

namespace sy
{

class TrelWallJointPainter : public TvisPainter
{
    SY_CLASS(TrelWallJointPainter, TvisPainter)
public:
    explicit TrelWallJointPainter(const TClassInfo& jointClass);
    void PaintObject(TObject* object, Tv2dViewManager& viewManager, TObject* owner, TvisPainterList& list) override;
};

void RegisterWallJointPainters();

} // namespace sy
