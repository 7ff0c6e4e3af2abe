#include "Relations/relCasts.h"

#include "Geometry2D/geoShellBearing2D.h"
#include "Model/modFloor.h"
#include "Model/modWall.h"
#include "Relations/WallJoints/relWallJointKinds.h"
#include "relTestSupport.h"

#include <gtest/gtest.h>

namespace sy::test
{
namespace
{

using CastsTest = RelationsTest;

// The casts with a class tried first answer as dynamic_cast for objects of
// that class, of other classes (rules that are no wall joint, objects that
// are no rule), of the class skipped, and for null.
TEST_F(CastsTest, CastsWithUsualClassesAnswerAsDynamicCast)
{
    auto wall = wCreate<TWall>();
    auto end = wCreate<TrelWallEndJoint>();
    auto cross = wCreate<TrelWallCrossJoint>();
    auto rule = wCreate<TTestRule>();
    auto plain = wCreate<TFloor>();
    TwObject* objects[] = {wall.get(), end.get(), cross.get(), rule.get(), plain.get(), nullptr};
    for (TwObject* o : objects)
    {
        SCOPED_TRACE(o ? o->ClassName() : std::string("null"));
        EXPECT_EQ((CastExpecting<TrelRule, TrelWallEndJoint, TrelWallCrossJoint>(o)),
                  dynamic_cast<TrelRule*>(o));
        EXPECT_EQ((CastExpectingNot<TrelRule, TWall, TrelWallEndJoint, TrelWallCrossJoint>(o)),
                  dynamic_cast<TrelRule*>(o));
        EXPECT_EQ((CastExpecting<TmodShellObject, TWall>(o)), dynamic_cast<TmodShellObject*>(o));
        EXPECT_EQ((CastExpectingNot<TmodShellObject, TrelWallEndJoint, TWall>(o)),
                  dynamic_cast<TmodShellObject*>(o));
        // an interface at another place in the object than its start
        TObject* object = o;
        EXPECT_EQ((CastExpecting<IgeoShellBearing2D, TWall>(object)),
                  dynamic_cast<IgeoShellBearing2D*>(object));
    }
    EXPECT_NE((CastExpecting<IgeoShellBearing2D, TWall>(static_cast<TObject*>(wall.get()))), nullptr);
}

} // namespace
} // namespace sy::test
