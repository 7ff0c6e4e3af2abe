/*
 * Checks the vector, 4x4 matrix and transformation classes against results worked out by hand. The
 * matrix cases fix the order of composition and the direction of rotation, and the transformation
 * cases build on them, since their rotations and translations act with the sign reversed. Each
 * test sets up its own values, and most comparisons go through ExpectPoint. The last test covers
 * the stored form of a vector.
 */
#include "Geometry3D/geoVector3D.h"

#include "syFieldBytes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace sy
{
namespace
{

// The tolerance absorbs rounding such as cos(pi/2), which is about 6e-17 and not 0. The checks are
// not fatal, so one call can report several coordinates, at lines in this helper and not at the
// caller's.
void ExpectPoint(double x, double y, double z, double ex, double ey, double ez)
{
    EXPECT_NEAR(x, ex, 1e-12);
    EXPECT_NEAR(y, ey, 1e-12);
    EXPECT_NEAR(z, ez, 1e-12);
}

TEST(Vector3D, CrossDotLengthAndNormalize)
{
    TgeoVector3D x(1, 0, 0), y(0, 1, 0);
    auto z = x.CrossProduct(y);
    ExpectPoint(z->X, z->Y, z->Z, 0, 0, 1);
    // By components: 2*6 - 3*5 = -3, 3*4 - 1*6 = 6 and 1*5 - 2*4 = -3. The dot product below is 4
    // + 10 + 18 = 32.
    auto w = TgeoVector3D(1, 2, 3).CrossProductXYZ(4, 5, 6);
    ExpectPoint(w->X, w->Y, w->Z, -3, 6, -3);
    EXPECT_DOUBLE_EQ(TgeoVector3D(1, 2, 3).DotProductXYZ(4, 5, 6), 32);

    TgeoVector3D v(3, 0, 4);
    EXPECT_DOUBLE_EQ(v.GetLength(), 5);
    v.Normalize();
    ExpectPoint(v.X, v.Y, v.Z, 0.6, 0, 0.8);
    v.Negate();
    ExpectPoint(v.X, v.Y, v.Z, -0.6, 0, -0.8);
}

TEST(Vector3D, ZeroVectorStaysZeroWhenNormalizedOrTransformed)
{
    TgeoVector3D v;
    // The length is 0 here; dividing by it would give NaN, which ExpectPoint rejects.
    v.Normalize();
    ExpectPoint(v.X, v.Y, v.Z, 0, 0, 0);
    TgeoMatrix3D m;
    m.Translate(5, 6, 7);
    m.RotateZ(0.3);
    v.Transform(m);
    ExpectPoint(v.X, v.Y, v.Z, 0, 0, 0);
}

TEST(Vector3D, TransformIsDirectionOnlyAndNormalised)
{
    TgeoMatrix3D m;
    m.RotateZ(std::numbers::pi / 2);
    m.Translate(10, 20, 30);
    // The quarter turn gives (0, 2, 0), which is then scaled to length 1. The matrix's translation
    // has no effect on a direction.
    TgeoVector3D v(2, 0, 0);
    v.Transform(m);
    ExpectPoint(v.X, v.Y, v.Z, 0, 1, 0);
}

TEST(Vector3D, EqualityIsStrict)
{
    TgeoVector3D a(1, 2, 3);
    EXPECT_FALSE(a.IsEqual(a, 0)); // a zero tolerance is never met
    EXPECT_TRUE(a.IsEqualXYZ(1.05, 2, 3, 0.1));
    // The difference is 0.1 up to rounding. Taking 1e-12 off the tolerance puts it clearly
    // outside, so rounding does not decide the result.
    EXPECT_FALSE(a.IsEqualXYZ(1.1, 2, 3, 0.1 - 1e-12));
    EXPECT_TRUE(TgeoVector3D(1e-7, -1e-7, 0).IsZero(1e-6));
    // A component equal to the tolerance already counts as different from zero.
    EXPECT_FALSE(TgeoVector3D(1e-6, 0, 0).IsZero(1e-6));
}

TEST(Matrix3D, OperationsApplyAfterEarlierOnes)
{
    // Rotate then translate gives T·R: the point is rotated first.
    TgeoMatrix3D m;
    m.RotateX(std::numbers::pi / 2);
    m.Translate(1, 2, 3);
    // The rotation takes (0, 1, 0) to (0, 0, 1), and the translation then gives (1, 2, 4). The
    // other order would end at (1, -3, 3).
    double x = 0, y = 1, z = 0;
    m.TransformPoint(x, y, z);
    ExpectPoint(x, y, z, 1, 2, 4);

    TgeoMatrix4 r, t, tr;
    RotationMatrixX(std::numbers::pi / 2, r);
    TranslationMatrix(1, 2, 3, t);
    MultiplyMatrix4(t, r, tr);
    // Comparing element by element also ties the class to the storage order of the free matrix
    // functions.
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(m.M[i], tr[i], 1e-15) << i;
}

TEST(Matrix3D, RotationMatricesFollowTheCoordinateRotations)
{
    struct Case
    {
        void (*matrix)(double, TgeoMatrix4&);
        void (*rotate)(double&, double&, double&, double);
    } cases[] = {
        {RotationMatrixX, RotateAboutX}, {RotationMatrixY, RotateAboutY}, {RotationMatrixZ, RotateAboutZ}};
    for (const Case& c : cases)
    {
        TgeoMatrix4 m;
        c.matrix(0.7, m);
        TgeoVector4 v{0.3, -1.2, 2.5, 1};
        // The vector is input and output at once, so the function must not overwrite components it
        // still has to read.
        TransformVector4(m, v, v);
        double x = 0.3, y = -1.2, z = 2.5;
        c.rotate(x, y, z, 0.7);
        ExpectPoint(v[0], v[1], v[2], x, y, z);
    }
    // The loop above only shows that matrices and functions agree with each other. These quarter
    // turns fix the direction: X to Y, X to -Z, and Y to Z.
    double x = 1, y = 0, z = 0;
    RotateAboutZ(x, y, z, std::numbers::pi / 2);
    ExpectPoint(x, y, z, 0, 1, 0);
    // An assignment yields the variable itself, so this resets x, y and z and passes them by
    // reference in one go.
    RotateAboutY(x = 1, y = 0, z = 0, std::numbers::pi / 2);
    ExpectPoint(x, y, z, 0, 0, -1);
    RotateAboutX(x = 0, y = 1, z = 0, std::numbers::pi / 2);
    ExpectPoint(x, y, z, 0, 0, 1);
}

TEST(Matrix3D, AxesMatrixMapsToCoordinatesAlongTheAxes)
{
    TgeoMatrix3D m;
    // The axes are given with lengths 2, 3 and 5 but count as unit directions: (4, 7, -1) measured
    // along (0, 1, 0), (-1, 0, 0) and (0, 0, 1) gives 7, -4 and -1.
    m.SetAxes(TgeoVector3D(0, 2, 0), TgeoVector3D(-3, 0, 0), TgeoVector3D(0, 0, 5));
    double x = 4, y = 7, z = -1;
    m.TransformPoint(x, y, z);
    ExpectPoint(x, y, z, 7, -4, -1);
    EXPECT_DOUBLE_EQ(m.GetElement(3, 3), 1);

    TgeoVector4 v{3, 0, 4, 0};
    NormalizeVector4(v);
    EXPECT_DOUBLE_EQ(Vector4Length(v), 1);
    TgeoVector4 zero{0, 0, 0, 0};
    NormalizeVector4(zero);
    EXPECT_EQ(zero[0], 0);
}

TEST(Transformation3D, RotationAndTranslationActNegated)
{
    // Code 1 is the Y axis. RotateAboutY with the same angle takes (1, 0, 0) to (0, 0, -1), so the
    // +1 in Z shows the angle being negated.
    TgeoRotation3D rot(1, std::numbers::pi / 2);
    double x = 1, y = 0, z = 0;
    rot.Apply(x, y, z);
    ExpectPoint(x, y, z, 0, 0, 1);
    x = 1, y = 0, z = 0;
    rot.GetMatrix()->TransformPoint(x, y, z);
    ExpectPoint(x, y, z, 0, 0, 1);

    TgeoTranslation3D tr(1, 2, 3);
    x = y = z = 0;
    tr.Apply(x, y, z);
    ExpectPoint(x, y, z, -1, -2, -3);
    x = y = z = 0;
    tr.GetMatrix()->TransformPoint(x, y, z);
    ExpectPoint(x, y, z, -1, -2, -3);

    // Axis codes other than 0 and 1 rotate about Z.
    TgeoRotation3D about7(7, -std::numbers::pi / 2);
    x = 1, y = 0, z = 0;
    about7.Apply(x, y, z);
    ExpectPoint(x, y, z, 0, 1, 0);
}

TEST(Transformation3D, HolderAppliesOldestFirst)
{
    TgeoTransformationHolder3D holder;
    double x = 1, y = 0, z = 0;
    holder.ApplyTransformations(x, y, z); // empty chain: unchanged
    ExpectPoint(x, y, z, 1, 0, 0);

    holder.AddRotationY(std::numbers::pi / 2); // (1,0,0) -> (0,0,1)
    holder.AddTranslation(-1, 0, 0); // then moves by +1 in X
    holder.ApplyTransformations(x, y, z);
    ExpectPoint(x, y, z, 1, 0, 1); // translating first would give (0, 0, 2)
    // Each Add call made exactly one link.
    ASSERT_NE(holder.Head()->Next(), nullptr);
    EXPECT_TRUE(holder.Head()->Next()->Next() == nullptr);
}

TEST(Transformation3D, LongChainIsFreedWithoutDeepRecursionInDestructor)
{
    TgeoTransformationHolder3D holder;
    // The chain is freed when the holder goes out of scope. Destructors nested 200000 deep could
    // exhaust the stack there; the count below only proves that the chain really is that long.
    for (int i = 0; i < 200000; ++i)
        holder.AddTranslation(0, 0, 0);
    int links = 0;
    for (TgeoTransformation3D* t = holder.Head(); t; t = t->Next())
        ++links;
    EXPECT_EQ(links, 200000);
}

TEST(Vector3D, StoredFormMatchesLayout)
{
    const std::string expected = test::TBytes().Int(1).Dbl(1.5).Dbl(-2).Dbl(1e-3).Data;
    test::TRecordingWriter writer;
    TgeoVector3D(1.5, -2, 1e-3).WriteData(0x10000002, writer);
    EXPECT_EQ(writer.Data, expected);
    for (size_t i = 0; i < writer.Tags.size(); ++i)
    {
        EXPECT_EQ(writer.Tags[i], 0x10000002u);
        EXPECT_EQ(writer.Xs[i], 15);
    }

    // The version's value is ignored on reading.
    auto block = test::MakeBlock(test::TBytes().Int(7).Dbl(4).Dbl(5).Dbl(6).Data);
    TgeoVector3D v;
    ASSERT_TRUE(v.ReadData(*block));
    ExpectPoint(v.X, v.Y, v.Z, 4, 5, 6);

    // The third coordinate is missing. The 9 does not occur in the block, so finding it in Z
    // afterwards shows that nothing was stored there.
    auto shortBlock = test::MakeBlock(test::TBytes().Int(1).Dbl(4).Dbl(5).Data);
    TgeoVector3D w(9, 9, 9);
    EXPECT_FALSE(w.ReadData(*shortBlock));
    EXPECT_EQ(w.Z, 9); // a failed read leaves the field alone
}

} // namespace
} // namespace sy
