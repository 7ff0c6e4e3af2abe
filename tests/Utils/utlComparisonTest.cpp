#include "Utils/utlComparison.h"
#include "Utils/utlAssert.h"

#include <gtest/gtest.h>

using namespace sy;

TEST(CompareFloatOp, StrictTestsAtAndAroundTheTolerance)
{
    // X, Y, T chosen exactly representable so that |X - Y| == T holds exactly.
    struct Case
    {
        double X, Y;
        bool Eq, Ge, Gt, Le, Lt, Ne;
    } cases[] = {
        // |X - Y| == T: neither equal nor unequal, neither greater nor less,
        // and both "or equal" tests hold
        {1.5, 1.0, false, true, false, true, false, false},
        {1.0, 1.5, false, true, false, true, false, false},
        // clearly apart
        {2.0, 1.0, false, true, true, false, false, true},
        {1.0, 2.0, false, false, false, true, true, true},
        // within the tolerance
        {1.25, 1.0, true, true, false, true, false, false},
        {1.0, 1.0, true, true, false, true, false, false},
    };
    const double T = 0.5;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.X << " vs " << c.Y);
        EXPECT_EQ(CompareFloatOp(cfoEqual, c.X, c.Y, T), c.Eq);
        EXPECT_EQ(CompareFloatOp(cfoGreaterOrEqual, c.X, c.Y, T), c.Ge);
        EXPECT_EQ(CompareFloatOp(cfoGreater, c.X, c.Y, T), c.Gt);
        EXPECT_EQ(CompareFloatOp(cfoLessOrEqual, c.X, c.Y, T), c.Le);
        EXPECT_EQ(CompareFloatOp(cfoLess, c.X, c.Y, T), c.Lt);
        EXPECT_EQ(CompareFloatOp(cfoUnequal, c.X, c.Y, T), c.Ne);
        EXPECT_EQ(FloatEqual(c.X, c.Y, T), c.Eq);
        EXPECT_EQ(FloatLessOrEqual(c.X, c.Y, T), c.Le);
        EXPECT_EQ(FloatGreater(c.X, c.Y, T), c.Gt);
    }
}

TEST(CompareFloatOp, UnknownOperationFailsAnAssertion)
{
    EXPECT_THROW(CompareFloatOp(6, 1, 1, 0.1), EAssertionFailed);
    EXPECT_THROW(CompareFloatOp(-1, 1, 1, 0.1), EAssertionFailed);
}

TEST(CompareWithTolerance, ZeroInsideTheBandSignOutside)
{
    EXPECT_EQ(CompareWithTolerance(1.0, 1.05, 0.1), 0);
    EXPECT_EQ(CompareWithTolerance(1.0, 1.2, 0.1), -1);
    EXPECT_EQ(CompareWithTolerance(1.2, 1.0, 0.1), 1);
    EXPECT_EQ(CompareWithTolerance(1.5, 1.0, 0.5), 0); // the band's edge is inside
}
