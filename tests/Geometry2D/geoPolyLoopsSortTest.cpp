#include "Geometry2D/geoPolyLoops2D.h"

#include <gtest/gtest.h>

namespace sy
{
namespace
{

// Slot dimension chains are laid out left to right by the loops' smallest x;
// loops starting at the same x must keep the order they were found in.
TEST(geoPolyLoops2D, SortByMinXIsAscendingAndStable)
{
    struct Loop
    {
        double MinX, MinY;
        int Mark;
    } loops[] = {{3, 0, 0}, {-1, 5, 1}, {3, -2, 2}, {0.5, 1, 3}, {-1, 0, 4}};
    TgeoPolyLoops2D list;
    for (const Loop& l : loops)
    {
        auto p = TgeoPolygon2D::CreateRect(l.MinX, l.MinY, l.MinX + 1, l.MinY + 1);
        p->Mark = l.Mark;
        list.AppendLoop(std::move(p));
    }
    list.SortByMinX();
    const int expected[] = {1, 4, 3, 0, 2};
    ASSERT_EQ(list.GetCount(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(list.GetLoop(i)->Mark, expected[i]) << i;
    TgeoPolyLoops2D empty;
    empty.SortByMinX();
    EXPECT_TRUE(empty.IsEmpty());
}

} // namespace
} // namespace sy
