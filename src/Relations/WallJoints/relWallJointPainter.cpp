/*
 * Draws a joint on the floor plan when it is complete, satisfied and selected itself or through
 * its objects. The painter keeps no state of its own and leaves the drawing to the joint's
 * PaintJoint. One painter per concrete joint class is registered for the floor view.
 */
#include "Relations/WallJoints/relWallJointPainter.h"

#include "Relations/WallJoints/relWallJointKinds.h"
#include "Views/visPainters.h"
#include "v2d/Render/v2dCanvas.h"
#include "v2d/v2dViewManager.h"

namespace sy
{

TrelWallJointPainter::TrelWallJointPainter(const TClassInfo& jointClass) : TvisPainter(jointClass, true) {}

void TrelWallJointPainter::PaintObject(TObject* object, Tv2dViewManager& viewManager, TObject* owner,
                                       TvisPainterList&)
{
    auto* joint = dynamic_cast<TrelWallJoint*>(object);
    if (!joint || !viewManager.Canvas || viewManager.Canvas->GetDeviceKind() != 0)
        return;
    if (!joint->IsComplete() || !joint->IsSatisfied())
        return;
    if (joint->IsObjectSelected() || joint->IsSelected())
        joint->PaintJoint(viewManager, owner);
    // Narrower than the test above: a joint painted because of its walls must not select the owner
    // as well.
    if (joint->IsSelected())
        viewManager.SelectOwner(owner);
}

void RegisterWallJointPainters()
{
    TvisPainterManager& painters = TvisPainterManager::Instance();
    // Each call hands over a fresh painter, since the manager takes ownership through the
    // unique_ptr.
    painters.RegisterPainter("~.Floor", std::make_unique<TrelWallJointPainter>(TrelWallCrossJoint::StaticClass()));
    painters.RegisterPainter("~.Floor", std::make_unique<TrelWallJointPainter>(TrelWallEndJoint::StaticClass()));
}

} // namespace sy
