/*
 * Checks single display objects, mostly points built on the stack and tied to no view. They are
 * given a state, a crayon, links, a colour blend or a shared referenced object, and the tests read
 * back what picking, painting, copying and destruction make of these. Painting goes through the
 * fixture's canvas to a device that logs its calls. Crayons and globals are singletons reached
 * through Instance().
 */
#include "v2d/v2dObjects.h"
#include "v2d/v2dPoints.h"
#include "v2d/v2dReferences.h"

#include "v2d/Attribs/v2dCrayons.h"

#include "Geometry2D/geoCircle2D.h"
#include "Geometry2D/geoLine2D.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Utils/utlAssert.h"

#include "v2dTestSupport.h"

#include <cmath>

namespace sy
{
namespace
{

using namespace sy::test;
using v2dObjects = V2dFixture;

TEST_F(v2dObjects, DrawStatesPickVariantPickabilityAndForm)
{
    // The fourth argument numbers the variant. The three have different colours, so the logged pen
    // tells which one was used.
    Tv2dCrayons::Instance().DefineLineCrayon("C", 0x000001, 1, 0, psSolid);
    Tv2dCrayons::Instance().DefineLineCrayon("C", 0x000002, 1, 1, psSolid);
    Tv2dCrayons::Instance().DefineLineCrayon("C", 0x000003, 1, 2, psSolid);
    // Highlighting draws in this colour: the state keeps variant 0, yet its pen is 0x0000FF and
    // not the 1 of that variant.
    canvas.OutlineColor = 0x0000FF;
    struct Case
    {
        uint8_t state;
        int variant;
        bool pickable;
        TColorRef pen; // colour of the drawn figure; 0xFFFFFFFF: not drawn
    } cases[] = {{dsNormal, 0, true, 1},
                 {dsSelected, 1, true, 2},
                 {dsPale, 2, false, 3},
                 {dsHighlighted, 0, true, 0x0000FF},
                 {dsHidden, 0, false, 0xFFFFFFFF}};
    for (const Case& c : cases)
    {
        Tv2DPoint p(true, 10, 10);
        p.SetCrayon("C");
        p.SetState(c.state);
        EXPECT_EQ(p.GetAttribVariant(), c.variant) << int(c.state);
        EXPECT_EQ(p.IsPickable(), c.pickable) << int(c.state);
        device.ClearLog();
        p.Paint(canvas);
        if (c.pen == 0xFFFFFFFF)
            EXPECT_TRUE(device.Calls().empty());
        else
        {
            ASSERT_EQ(device.Calls().size(), 1u) << int(c.state);
            EXPECT_EQ(device.Calls()[0].Pen.Color, c.pen) << int(c.state);
        }
    }
}

TEST_F(v2dObjects, NewObjectDefaultsAndPickRank)
{
    Tv2DPoint p(true);
    EXPECT_EQ(p.Level, 50);
    EXPECT_EQ(p.PickPriority, -1);
    EXPECT_EQ(p.GetPickRank(), 50);
    // A PickPriority of -1 leaves the rank to Level, here 50; a priority that is set takes its
    // place.
    p.SetPickPriority(1000);
    EXPECT_EQ(p.GetPickRank(), 1000);
    EXPECT_EQ(p.GetLineWidth(), 1);
}

TEST_F(v2dObjects, AssignKeepsCrayonWithoutSourceCrayonAndCopiesLinks)
{
    Tv2dCrayons::Instance().DefineLineCrayon("C", 1, 4, 0, psSolid);
    Tv2DPoint target(true), source(true), linked(true);
    target.SetCrayon("C");
    Tv2dObject::LinkObjects(source, linked);
    // The source has no crayon, so the target keeps C and its width of 4. The links are copied one
    // way: linked gets no entry for the target.
    target.Assign(source);
    EXPECT_EQ(target.GetLineWidth(), 4);
    ASSERT_TRUE(target.Links);
    EXPECT_TRUE(target.Links->Contains(&linked));
    EXPECT_FALSE(linked.GetLinks().Contains(&target)); // no link back
}

TEST_F(v2dObjects, WeakHandlesAndLinksSeeFreedObjects)
{
    auto doomed = std::make_unique<Tv2DPoint>(true);
    Tv2DPoint keeper(true);
    // The handle is counted apart from the object and outlives it, so it can still be asked and
    // must be released. The link's slot stays too and reads as null.
    Tv2dObjectRef* handle = doomed->GetRef();
    keeper.GetLinks().Add(doomed.get());
    doomed.reset();
    EXPECT_FALSE(handle->IsAlive());
    EXPECT_EQ(keeper.GetLinks().GetObject(0), nullptr);
    handle->Release();
    Tv2DPoint p(true);
    Tv2dObjectRef* h = p.GetRef();
    h->Count = 0; // as if released once too often
    EXPECT_THROW(h->Release(), EAssertionFailed);
    h->Count = 1;
    h->Release();
}

TEST_F(v2dObjects, LinksDoNotGrowWithPartsThatAreGone)
{
    // Regression: every query run linked its new parts to the source, and
    // the handles of the freed parts piled up in the source's links.
    Tv2DPoint source(true);
    // Each part dies at the end of its round and leaves a dead entry in source, which the next
    // link clears away. The last part's dead entry remains, hence 1 and not 0.
    for (int run = 0; run < 50; ++run)
    {
        Tv2DPoint part(true);
        Tv2dObject::LinkObjects(part, source);
    }
    EXPECT_EQ(source.GetLinks().Count(), 1);
}

TEST_F(v2dObjects, ColourBlendsAreOwnedOrChained)
{
    Tv2DPoint p(true);
    auto b = std::make_unique<Tv2dColorBlend>();
    Tv2dColorBlend* raw = b.get();
    p.SetColorBlend(std::move(b));
    EXPECT_EQ(p.Blend.get(), raw); // owned, not copied
    auto second = std::make_unique<Tv2dColorBlend>();
    second->SetShifts(10, 0);
    // A second blend takes the first as its Inner, which keeps raw valid; setting null drops the
    // whole chain.
    p.SetColorBlend(std::move(second));
    EXPECT_EQ(p.Blend->ValueShift, 10);
    EXPECT_EQ(p.Blend->Inner.get(), raw);
    p.SetColorBlend(nullptr);
    EXPECT_EQ(p.Blend, nullptr);
}

class TReferenced : public Tv2dReferencedObject
{
    SY_CLASS(TReferenced, Tv2dReferencedObject)

public:
    explicit TReferenced(int* alive) : fAlive(alive) { ++*fAlive; }
    ~TReferenced() override { --*fAlive; }
    int32_t GetReferenceKind() const override { return 7; }

private:
    int* fAlive;
};

TEST_F(v2dObjects, ReferencedObjectDiesWithItsLastDisplayObject)
{
    int alive = 0;
    auto* target = new TReferenced(&alive);
    auto a = std::make_unique<Tv2DPoint>(true);
    auto b = std::make_unique<Tv2DPoint>(true);
    // The display objects share the target by count, so the test does not delete it: Assign makes
    // b the second holder, and the target goes when b, the last one, goes.
    a->SetReferencedObject(target);
    b->Assign(*a);
    EXPECT_EQ(a->GetReferenceFlags(), 7u);
    EXPECT_EQ(alive, 1);
    a.reset();
    EXPECT_EQ(alive, 1);
    b.reset();
    EXPECT_EQ(alive, 0);
}

TEST_F(v2dObjects, QueryFilterModes)
{
    TOwner a, other;
    TOtherOwner c;
    Tv2DPoint p(true);
    Tv2dQueryFilter f;
    EXPECT_TRUE(f.Accepts(&p, &a));
    EXPECT_FALSE(f.Accepts(&p, nullptr));
    f.SetExcludedOwners({&a});
    EXPECT_FALSE(f.Accepts(&p, &a));
    EXPECT_TRUE(f.Accepts(&p, &other));
    // Turns the same owner list from an exclusion into the list of those admitted.
    f.OwnerMode = 1;
    EXPECT_TRUE(f.Accepts(&p, &a));
    EXPECT_FALSE(f.Accepts(&p, &other));
    Tv2dQueryFilter classes;
    classes.OwnerClassMode = 1;
    classes.OwnerClasses = {&TOtherOwner::StaticClass()};
    EXPECT_TRUE(classes.Accepts(&p, &c));
    EXPECT_FALSE(classes.Accepts(&p, &a));
    classes.ObjectClassMode = 1;
    classes.ObjectClasses = {&Tv2DPoint::StaticClass()};
    Tv2dGrip g(true); // a descendant is not the listed class
    EXPECT_FALSE(classes.Accepts(&g, &c));
    Tv2dQueryFilter copy;
    copy.Assign(classes);
    EXPECT_TRUE(copy.Accepts(&p, &c));
    p.SetPale();
    EXPECT_FALSE(p.AcceptedBy(copy));
}

TEST_F(v2dObjects, GlobalsAreASingleton)
{
    EXPECT_EQ(Tv2dGlobals::Instance().GetClipBandFactor(1), 3.5);
    EXPECT_EQ(Tv2dGlobals::Instance().GetClipBandFactor(5), 0);
    EXPECT_EQ(Tv2dGlobals::Instance().GetClipBandFactor(-1), 0);
    Tv2dGlobals::Instance().SetClipBandFactor(7, 9);
    Tv2dGlobals::Instance().SetPointSize(5);
    EXPECT_EQ(Tv2DPoint(true).PixelSize, 5);
    try
    {
        Tv2dGlobals::Instance().Destroy();
        FAIL();
    }
    catch (const EAssertionFailed& e)
    {
        EXPECT_EQ(e.Text(), "Tv2dGlobals.Destroy: Tv2dGlobals is singleton");
    }
}

TEST_F(v2dObjects, IntersectNearestOverLineLists)
{
    TgeoLineList2D lines;
    lines.Add(TgeoLine2D::CreateFromCoords(-1, -10, 1, 10, 1));
    lines.Add(TgeoLine2D::CreateFromCoords(-1, -10, -1, 10, -1));
    // The lines are y = 1 and y = -1, which cut the circle of radius 2 at x = ±1.732. x and y go
    // in as the point to measure from, (1, -5), and come back as the nearest cut, (1.732, -1).
    TgeoCircle2D circle(0, 0, 2);
    double x = 1, y = -5;
    ASSERT_TRUE(IntersectNearest({nullptr, &lines}, {&circle, nullptr}, x, y));
    EXPECT_NEAR(x, std::sqrt(3.0), 1e-9);
    EXPECT_NEAR(y, -1, 1e-9);
    // Extended, this line would run through the circle's centre; false shows that it counts only
    // between its ends.
    TgeoLine2D far(-1, 100, 100, 101, 101);
    x = y = 0;
    EXPECT_FALSE(IntersectNearest({&far, nullptr}, {&circle, nullptr}, x, y));
}

} // namespace
} // namespace sy
