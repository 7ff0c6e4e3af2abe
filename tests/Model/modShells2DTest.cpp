/*
 * Checks the size, base points, elevation outline and stored record of a 2D wall shell. Shells
 * come either from MakeShell, which builds them from two base points, or from Read, which takes
 * bytes written by the model or put together block by block. Refused input shows in two ways: an
 * outline that moves the shell sends a message to Sink, while a stored height out of range leaves
 * the constructor's value standing.
 */
#include "Geometry2D/geoPolygon2D.h"
#include "Geometry2D/geoShells2D.h"
#include "Model/modShells2D.h"
#include "modTestSupport.h"

#include <limits>

namespace sy::test
{
namespace
{

class Shell2DTest : public ModelTest
{
protected:
    // The order matters: thickness and base points first, then the shell built from them, then the
    // elevation outline, which the outline test reads.
    std::unique_ptr<TmodShell2D> MakeShell(double length = 3.0)
    {
        auto s = wCreate<TmodShell2D>();
        s->GetPosition().SetThickness(0.2);
        s->GetPosition().SetBasePoint(0, 0, 0);
        s->GetPosition().SetBasePoint(1, length, 0);
        s->RebuildShell();
        s->GetShell()->UpdateElevationOutline();
        return s;
    }
};

TEST_F(Shell2DTest, NewShellAndFacets)
{
    auto s = wCreate<TmodShell2D>();
    EXPECT_EQ(s->Height, 2.645);
    EXPECT_TRUE(s->GetInterlocks()->IsEmpty());
    EXPECT_EQ(s->QueryFacet(4, nullptr), nullptr);
    EXPECT_EQ(s->QueryFacet(17, nullptr), s.get());
    std::string text;
    s->GetDescription(text);
    EXPECT_EQ(text, "Wandschale");
}

TEST_F(Shell2DTest, BasePointsFromTrapezoidCorners)
{
    auto s = MakeShell();
    EXPECT_NEAR(s->GetShell()->GetLength(), 3.0, 1e-9);
    EXPECT_DOUBLE_EQ(s->GetShell()->GetHeight(), 2.645);
    s->SelectBasePoint(0);
    EXPECT_EQ(s->GetPosition().GetKind(0), 3);
    // Selecting corner 4 sets the kind of the second base point and leaves the first at the 3 it
    // got from corner 0.
    s->SelectBasePoint(4);
    EXPECT_EQ(s->GetPosition().GetKind(0), 3);
    EXPECT_EQ(s->GetPosition().GetKind(1), 1);
    // Kinds 0 to 3 run against the corners, as corner = 3 - kind; kinds 4 and 5 fall back to
    // corner 0.
    const int expected[] = {3, 2, 1, 0, 0, 0};
    for (int kind = 0; kind < 6; ++kind)
        EXPECT_EQ(TmodShell2D::ShellKindToCorner(kind), expected[kind]);
}

TEST_F(Shell2DTest, ElevationOutlineKeepsPlaceAndLength)
{
    auto s = MakeShell(3.0);
    const TgeoPolygon2D& current = s->GetShell()->ElevationOutline();
    // Copied into numbers now, because current refers to the live outline, which the accepted
    // change below alters.
    const double minX = current.GetMinX(), maxX = current.GetMaxX(), minY = current.GetMinY();
    TgeoPolygon2D shifted;
    // Moving the left edge by half a millimetre is already enough to be refused with a message.
    shifted.SetRect(minX + 0.0005, 0, maxX, 2.0);
    s->SetElevationOutline(shifted);
    ASSERT_EQ(Sink.Texts.size(), 1u);
    EXPECT_EQ(Sink.Texts[0],
              "Unzulässiger Wandschalenumriß. Länge und Lage der Wandschale darf nicht verändert werden.");
    TgeoPolygon2D raised;
    // The same x range is accepted, but only the height of 3.0 is taken: the outline drops from y
    // = 1 back to its old foot.
    raised.SetRect(minX, 1.0, maxX, 4.0);
    s->SetElevationOutline(raised);
    EXPECT_EQ(Sink.Texts.size(), 1u);
    EXPECT_NEAR(s->GetShell()->ElevationOutline().GetMinY(), minY, 1e-9);
    EXPECT_NEAR(s->GetShell()->ElevationOutline().GetMaxY() - s->GetShell()->ElevationOutline().GetMinY(), 3.0,
                1e-9);
}

TEST_F(Shell2DTest, RecordRoundTripAndHandBuiltLevels)
{
    auto s = MakeShell(2.5);
    s->Height = 3.1;
    s->SetDepiction("Putz");
    s->GetLevel()->LoadOffset(0.4);
    Bytes b;
    // The level is written along with the shell, so that the shell's level can be found again on
    // reading.
    b.v = Written({s.get(), s->GetLevel()});
    auto read = Read(b);
    auto* back = read.First<TmodShell2D>();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Height, 3.1);
    EXPECT_EQ(back->DepictionName(), "Putz");
    EXPECT_EQ(back->GetLevel()->GetOffset(), 0.4);
    EXPECT_EQ(back->GetPosition().GetBasePoint(1).X, 2.5);
    EXPECT_NEAR(back->GetShell()->GetLength(), 2.5, 1e-9);
    EXPECT_DOUBLE_EQ(back->GetPosition().GetThickness(), s->GetShell()->GetThickness());

    // Hand-built: two shells name one level, a third names a wall.
    Bytes h;
    for (uint32_t id : {80u, 81u})
    {
        h.ClassBlock(id, 3, 1, 0, "MOD_SHELL2D");
        h.DataBlock(id, 0x10000009, 3, 1, 0, Bytes().F64(2.0));
        h.DataBlock(id, 0x10000021, 3, 1, 0, Bytes().I32(0).F64(0).F64(0).I32(1).F64(1).F64(0));
        // Both shells refer to block 30, which follows only after them, so the reference has to be
        // resolved once the later block is known.
        h.RefBlock(id, 0x10000000, 3, 1, 0, 0x2000001A, {30});
    }
    h.ClassBlock(30, 1, 1, 0, "GEO_LEVEL");
    h.DataBlock(30, 0x10000000, 1, 1, 0, Bytes().F64(0.9));
    auto shells = Read(h);
    auto all = shells.All<TmodShell2D>();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0]->Height, 2.0);
    // Adding the two comparisons counts the shells that got the offset 0.9. Exactly one may have
    // it, and the test leaves open which.
    EXPECT_EQ((all[0]->GetLevel()->GetOffset() == 0.9) + (all[1]->GetLevel()->GetOffset() == 0.9), 1);
}

// A 2D shell's stored height was taken as it stood: 1e6 made the shell, and
// every extent that takes it, a thousand kilometres high, no number made them
// no number.
TEST_F(Shell2DTest, HeightsNoPlanComesNearAreNotTaken)
{
    // Taken from a new shell instead of a literal, so the test still holds if the default height
    // changes.
    const double made = wCreate<TmodShell2D>()->Height;
    const double inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        double Stored;
        bool Taken;
    } cases[] = {{std::numeric_limits<double>::quiet_NaN(), false},
                 {inf, false},
                 {-inf, false},
                 {-1e300, false},
                 {1e6, false},
                 {1000.0, true},
                 {-1000.0, true},
                 {1000.001, false}};
    // The limit is a magnitude of 1000, inclusive and for both signs: 1000.0 and -1000.0 are
    // taken, 1000.001 is not. Refused values are compared with the default, which also avoids
    // comparing a NaN with itself.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Stored);
        Bytes b;
        b.ClassBlock(80, 3, 1, 0, "MOD_SHELL2D");
        b.DataBlock(80, 0x10000009, 3, 1, 0, Bytes().F64(c.Stored));
        // Follows the height block and puts the second base point at x = 1, the value used below
        // to show that reading went on.
        b.DataBlock(80, 0x10000021, 3, 1, 0, Bytes().I32(0).F64(0).F64(0).I32(1).F64(1).F64(0));
        auto read = Read(b);
        auto* shell = read.First<TmodShell2D>();
        ASSERT_TRUE(shell);
        EXPECT_EQ(shell->Height, c.Taken ? c.Stored : made);
        // the rest of the record reads on
        EXPECT_EQ(shell->GetPosition().GetBasePoint(1).X, 1.0);
    }
}

} // namespace
} // namespace sy::test
