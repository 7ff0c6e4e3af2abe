/*
 * Checks points, point lists, transforms, a transform stack and local coordinate systems against
 * results that can be computed by hand. Much of it fixes the order in which composed transforms
 * take effect, using a scale and a translation because swapping them changes the result.
 * TransformPoint overwrites its arguments, so coordinates are set again before a new case, and
 * round trips feed the output of one call into the next. Other cases fix what happens to tags, to
 * indices out of range and to input that has no solution.
 */
#include "Geometry2D/geoTransform2D.h"

#include <gtest/gtest.h>

using namespace sy;

TEST(geoPoint2D, EqualityIsAnInclusiveBoxTest)
{
    TgeoPoint2D p(1, 1);
    // The difference in X equals the tolerance exactly, and 0.5 has no rounding error in binary,
    // so this shows that the limit itself still counts as equal. The next line goes 1e-9 beyond it
    // in Y.
    EXPECT_TRUE(p.IsEqualXY(1.5, 1, 0.5));
    EXPECT_FALSE(p.IsEqualXY(1.5, 1.5 + 1e-9, 0.5));
}

TEST(geoPoint2D, TagsTravelWithAssignButNotWithCopies)
{
    TgeoPoint2D p(1, 2);
    p.Tag = 7;
    EXPECT_EQ(p.CreateCopy()->Tag, -1);
    // The cast to a reference throws if the clone is not a TgeoPoint2D, so the line checks the
    // class as well as the tag.
    EXPECT_EQ(dynamic_cast<TgeoPoint2D&>(*p.Clone()).Tag, -1);
    TgeoPoint2D q;
    q.AssignPoint(p);
    EXPECT_EQ(q.Tag, 7);
}

TEST(geoPoint2D, RotateMirrorTransform)
{
    TgeoPoint2D p(2, 1);
    // Seen from the centre (1, 1) the point is at (1, 0); a quarter turn counterclockwise takes
    // that to (0, 1), which gives (1, 2).
    p.Rotate(geoHalfPi, 1, 1);
    EXPECT_NEAR(p.X, 1, 1e-12);
    EXPECT_NEAR(p.Y, 2, 1e-12);
    TgeoPoint2D m(3, 5);
    m.MirrorAtLine(1, 1, 1, 1); // no line: unchanged
    EXPECT_EQ(m.X, 3);
    m.MirrorAtLine(0, 0, 1, 0);
    EXPECT_DOUBLE_EQ(m.Y, -5);
    // Starts from the mirrored point (3, -5): 2 * 1 - 3 = -1 and 2 * 1 + 5 = 7.
    m.MirrorAtPoint(1, 1);
    EXPECT_DOUBLE_EQ(m.X, -1);
    EXPECT_DOUBLE_EQ(m.Y, 7);
}

TEST(geoPointList2D, UniqueAddsSortingAndCopies)
{
    TgeoPointList2D l;
    EXPECT_EQ(l.GetFirst(), nullptr);
    l.AddPoint(3, 0, 5);
    // The point is 1e-7 from an existing one, within the tolerance, so it is refused and the count
    // stays at 1.
    EXPECT_FALSE(l.AddUniqueXY(3 + 1e-7, 0, 1e-6));
    EXPECT_EQ(l.GetCount(), 1);
    EXPECT_TRUE(l.AddUniqueXY(1, 0, 1e-6));
    EXPECT_EQ(l.GetLast()->Tag, 0);
    l.AddPoint(2, 0, 9);
    l.SortByX(false);
    EXPECT_EQ(l.GetPoint(0)->X, 3);
    EXPECT_EQ(l.GetPoint(1)->X, 2);
    EXPECT_EQ(l.GetPoint(2)->X, 1);
    l.SortByX(true);
    EXPECT_EQ(l.GetPoint(0)->X, 1);
    EXPECT_EQ(l.GetPoint(3), nullptr);
    TgeoPointList2D c;
    c.AssignList(l);
    EXPECT_EQ(c.GetCount(), 3);
    // Index 2 holds the point x = 3, which was added with tag 5, so a tag carried over would show
    // here.
    EXPECT_EQ(c.GetPoint(2)->Tag, 0); // copies carry Tag 0
    l.Delete(7);                      // out of range: ignored
    l.Delete(0);
    EXPECT_EQ(l.GetCount(), 2);
}

TEST(geoPointList2D, SelectionSortKeepsFirstOfEqualMinima)
{
    TgeoPointList2D l;
    l.AddPoint(0, 2, 1);
    l.AddPoint(5, 1, 2);
    l.AddPoint(7, 1, 3);
    // Tags 2 and 3 mark two points with equal Y. Taking the last of equal minima instead of the
    // first would put tag 3 in front.
    l.SortByY(true);
    // Exchange sort: (5,1) first, then (0,2) swaps with (7,1) at position 2.
    EXPECT_EQ(l.GetPoint(0)->Tag, 2);
    EXPECT_EQ(l.GetPoint(1)->Tag, 3);
    EXPECT_EQ(l.GetPoint(2)->Tag, 1);
}

TEST(geoTransform2D, CompositionOrder)
{
    TgeoTransform2D a;
    // Operations take effect in the order they are called: 1 * 2 + 1 = 3 here, and (1 + 1) * 2 = 4
    // for b below.
    a.Scale(2, 2);
    a.Translate(1, 0);
    double x = 1, y = 1;
    a.TransformPoint(x, y);
    EXPECT_DOUBLE_EQ(x, 3);
    EXPECT_DOUBLE_EQ(y, 2);
    TgeoTransform2D b;
    b.Translate(1, 0);
    b.Scale(2, 2);
    x = 1, y = 1;
    b.TransformPoint(x, y);
    EXPECT_DOUBLE_EQ(x, 4);
    EXPECT_DOUBLE_EQ(y, 2);

    TgeoTransform2D r;
    r.RotateAbout(geoPi, 1, 0);
    x = 2, y = 0;
    r.TransformPoint(x, y);
    EXPECT_NEAR(x, 0, 1e-12);
    EXPECT_NEAR(y, 0, 1e-12);

    // Prepend puts the other first, Append after.
    TgeoTransform2D t, s;
    t.Translate(1, 0);
    s.Scale(2, 1);
    // The second factor acts first: 1 * 2 + 1 = 3. Append on a clone of t lets s act last, which
    // gives (1 + 1) * 2 = 4.
    auto p = CreateProduct(t, s);
    x = 1, y = 0;
    p->TransformPoint(x, y);
    EXPECT_DOUBLE_EQ(x, 3);
    auto q = t.Clone();
    q->Append(&s);
    x = 1, y = 0;
    q->TransformPoint(x, y);
    EXPECT_DOUBLE_EQ(x, 4);
}

TEST(geoTransform2D, ElementsMirroringInverse)
{
    TgeoTransform2D t;
    // Index 3 lies outside the 3 by 3 array M; here such elements read like those of a larger
    // identity matrix.
    EXPECT_EQ(t.GetElement(0, 3), 0);
    EXPECT_EQ(t.GetElement(3, 3), 1);
    t.SetElement(5, 0, 9); // ignored
    // Swaps x and y. The determinant is -1, but the diagonal product is 0 * 0 * 1 = 0, so it does
    // not count as mirroring.
    t.M = {{{0, 1, 0}, {1, 0, 0}, {0, 0, 1}}};
    EXPECT_FALSE(t.IsMirroring()); // the diagonal product, not the determinant
    TgeoTransform2D m;
    m.MirrorAtLine(0, 0, 0, 1);
    EXPECT_TRUE(m.IsMirroring());
    EXPECT_EQ(m.MirroredSign(2), -1);

    TgeoTransform2D sing;
    // A zero scale cannot be undone, so Invert must return false and leave the matrix as it was.
    sing.Scale(0, 1);
    auto before = sing.M;
    EXPECT_FALSE(sing.Invert());
    EXPECT_EQ(sing.M, before);

    TgeoTransform2D g;
    g.Rotate(0.3);
    g.Translate(2, -1);
    auto inv = CreateInverse(g);
    double x = 5, y = 7;
    g.TransformPoint(x, y);
    inv->TransformPoint(x, y);
    EXPECT_NEAR(x, 5, 1e-12);
    EXPECT_NEAR(y, 7, 1e-12);
    EXPECT_NEAR(g.GetAngle(), 0.3, 1e-12);
    EXPECT_NEAR(g.GetScale(), 1, 1e-12);
}

TEST(geoTransformStack2D, PushedTransformsApplyInnermostFirst)
{
    TgeoTransformStack2D s;
    EXPECT_TRUE(s.IsEmpty());
    EXPECT_EQ(s.GetCurrent(), nullptr);
    TgeoTransform2D a, b;
    a.Translate(10, 0);
    b.Scale(2, 2);
    s.Push(a);
    s.Push(b);
    double x = 1, y = 1;
    // Gives 1 * 2 + 10 = 12; the other order would give (1 + 10) * 2 = 22.
    s.GetCurrent()->TransformPoint(x, y);
    EXPECT_DOUBLE_EQ(x, 12); // first B (scale), then A (translate)
    EXPECT_DOUBLE_EQ(y, 2);
    a.Translate(100, 0); // the stack holds copies
    s.Pop();
    x = 1, y = 1;
    s.GetCurrent()->TransformPoint(x, y);
    // The result is 1 + 10; had the stack referred to a, the later shift by 100 would show as 111.
    EXPECT_DOUBLE_EQ(x, 11);
    s.Pop();
    s.Pop(); // empty: nothing happens
    EXPECT_TRUE(s.IsEmpty());
}

TEST(geoSystem2D, ConversionsBothWays)
{
    TgeoSystem2D s;
    // The direction (0, 2) is normalised to the first axis (0, 1), and the second axis is the
    // first turned left by a quarter.
    s.SetOriginAndDirection(0, 0, 0, 2);
    EXPECT_DOUBLE_EQ(s.Axis1.X, 0);
    EXPECT_DOUBLE_EQ(s.Axis1.Y, 1);
    EXPECT_DOUBLE_EQ(s.Axis2.X, -1);
    EXPECT_DOUBLE_EQ(s.Axis2.Y, 0);
    s.SetOriginAndAngle(1, 1, geoHalfPi);
    double u, v;
    // From the origin (1, 1) the point lies one unit up, which is the direction of the first axis,
    // so u = 1 and v = 0.
    s.GlobalToLocalXY(u, v, 1, 2);
    EXPECT_NEAR(u, 1, 1e-12);
    EXPECT_NEAR(v, 0, 1e-12);
    double x, y;
    s.LocalToGlobalXY(x, y, u, v);
    EXPECT_NEAR(x, 1, 1e-12);
    EXPECT_NEAR(y, 2, 1e-12);
    EXPECT_FALSE(s.IsMirrored());
    s.FlipSecondAxis();
    EXPECT_TRUE(s.IsMirrored());

    TgeoSystem2D w;
    w.SetOriginAndAngle(3, -2, 0.7);
    auto t = w.CreateGlobalToLocalTransform();
    double px = 4, py = 5, lu, lv;
    // Has to come before TransformPoint, which overwrites px and py. Both ways into local
    // coordinates must then agree.
    w.GlobalToLocalXY(lu, lv, px, py);
    t->TransformPoint(px, py);
    EXPECT_NEAR(px, lu, 1e-12);
    EXPECT_NEAR(py, lv, 1e-12);
}
