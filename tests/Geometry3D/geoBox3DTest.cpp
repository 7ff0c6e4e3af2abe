/*
 * Covers a bounding box that grows point by point, sections that count as equal in either
 * direction, and a section list that refuses duplicates and drops entries marked as used. The list
 * works in two modes, owning its sections or merely viewing the caller's, and both are run through
 * adding and removing.
 */
#include "Geometry3D/geoBox3D.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace sy;

TEST(BoundingBox3D, EmptyBoxAndFirstPoint)
{
    // An empty box has inverted limits, minimum 1e10 and maximum -1e10, so the first point
    // replaces both. Its size reads as +2e10, not 0 or a negative number, and therefore cannot be
    // taken as a real extent.
    TgeoBoundingBox3D box;
    EXPECT_EQ(box.GetSizeX(), 2e10);
    EXPECT_EQ(box.GetSizeZ(), 2e10);
    EXPECT_EQ(box.GetCenterY(), 0);
    box.IncludeXYZ(1, -2, 3);
    EXPECT_EQ(box.MinX, 1);
    EXPECT_EQ(box.MaxX, 1);
    EXPECT_EQ(box.MinY, -2);
    EXPECT_EQ(box.MaxY, -2);
    EXPECT_EQ(box.GetSizeZ(), 0);
    EXPECT_EQ(box.GetDiagonal(), 0);
    // The sizes are now 3, 4 and 0, so the diagonal is sqrt(9 + 16) = 5.
    box.IncludeXYZ(4, 2, 3);
    EXPECT_EQ(box.GetSizeX(), 3);
    EXPECT_EQ(box.GetSizeY(), 4);
    EXPECT_EQ(box.GetCenterX(), 2.5);
    EXPECT_EQ(box.GetDiagonal(), 5);
    box.Clear();
    EXPECT_EQ(box.MinZ, 1e10);
    EXPECT_EQ(box.MaxZ, -1e10);
}

TEST(Section3D, SameInEitherDirection)
{
    const TgeoPoint3D a(0, 0, 0), b(1, 2, 3), c(1, 2, 3.5);
    TgeoSection3D s(a, 7, b);
    EXPECT_EQ(s.Tag, 7);
    EXPECT_FALSE(s.Used);
    EXPECT_TRUE(s.IsSame(TgeoSection3D(b, 0, a), 1e-6));
    // The end is off by 1e-7, within the tolerance of 1e-6, while c is off by 0.5. Tags differ in
    // these comparisons and play no part.
    EXPECT_TRUE(s.IsSame(TgeoSection3D(a, 0, TgeoPoint3D(1, 2, 3 + 1e-7)), 1e-6));
    EXPECT_FALSE(s.IsSame(TgeoSection3D(a, 0, c), 1e-6));
    s.SetPoints(a, c);
    EXPECT_EQ(s.End->Z, 3.5);
    // The section keeps copies: changing the source points changes nothing.
    TgeoPoint3D p(5, 5, 5);
    TgeoSection3D t(p, 0, p);
    p.X = 9;
    EXPECT_EQ(t.Start->X, 5);
}

TEST(SectionList3D, AddUniqueAndRemoveUsed)
{
    const TgeoPoint3D a(0, 0, 0), b(1, 0, 0), c(1, 1, 0);
    TgeoSectionList3D list(true);
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(list.GetFirst(), nullptr);
    EXPECT_TRUE(list.AddUnique(std::make_unique<TgeoSection3D>(a, 0, b), 1e-6));
    EXPECT_TRUE(list.AddUnique(std::make_unique<TgeoSection3D>(b, 0, c), 1e-6));
    // The reverse of an existing section is refused (and freed: the
    // sanitizer build would report a leak otherwise).
    EXPECT_FALSE(list.AddUnique(std::make_unique<TgeoSection3D>(c, 0, b), 1e-6));
    EXPECT_EQ(list.Count(), 2);

    // With nothing marked, the call must keep both sections.
    list.RemoveUsed();
    EXPECT_EQ(list.Count(), 2);
    list.GetSection(0)->MarkUsed();
    list.RemoveUsed();
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.GetFirst()->Start->X, 1);
    EXPECT_EQ(list.GetFirst()->End->Y, 1);

    // A list that does not own its sections leaves them to the caller.
    TgeoSection3D s1(a, 0, b), s2(b, 0, a);
    // The sections live on the stack, so an owning list would delete memory that was never
    // allocated with new.
    TgeoSectionList3D view(false);
    EXPECT_TRUE(view.AddUnique(&s1, 1e-6));
    EXPECT_FALSE(view.AddUnique(&s2, 1e-6));
    s1.MarkUsed();
    view.RemoveUsed();
    EXPECT_TRUE(view.IsEmpty());
    EXPECT_EQ(s1.Start->X, 0); // still alive
}
