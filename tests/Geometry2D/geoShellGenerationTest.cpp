// The unjoined generation of a shell: (address, generation) must name one
// state of what an unjoined copy keeps, so that a pair made from a shell can
// be found again by these two words alone.
#include "Geometry2D/geoShells2D.h"

#include "Geometry2D/geoOBB2D.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Geometry2D/geoTransform2D.h"
#include "Geometry2D/geoTrapecid2D.h"
#include "syFieldBytes.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <new>
#include <random>
#include <string>
#include <vector>

namespace sy
{
namespace
{

using TShellOp = std::function<void(TgeoShell2D&)>;

// The constant sets all exponent bits and the top mantissa bit, which makes a quiet NaN; the
// payload fills the low bits. Nan(1) and Nan(2) therefore differ in their bits only, and no
// comparison with == can tell them apart or find one equal to itself.
double Nan(uint64_t payload)
{
    return std::bit_cast<double>(0x7ff8000000000000ull | payload);
}

// The offsets are passed on as given, so a caller can hand in -0.0 and get a trapezoid that
// differs from the default in a single sign bit. A failed SetFromPoints is recorded but does not
// stop the caller.
TgeoTrapecid2D Trapezoid(double x1, double y1, double x2, double y2, double thickness, double startOffset = 0,
                         double endOffset = 0)
{
    TgeoTrapecid2D t;
    EXPECT_TRUE(t.SetFromPoints(4, TgeoPoint2D(x1, y1), thickness, TgeoPoint2D(x2, y2), 5));
    t.SetOffsets(startOffset, endOffset);
    return t;
}

// A wall from (1, 2) to (9, 2) along its middle line, 0.24 thick, 2.5 high.
void MakeWall(TgeoShell2D& s)
{
    // The wall is left with alignment 1, the value that the "alignment" case writes again as its
    // unchanged value.
    s.SetFromTrapezoid(Trapezoid(1, 2, 9, 2, 0.24), 1);
    s.SetHeight(2.5);
}

// What a copy with its joins reset keeps of the shell, read through the
// shell's own accessors, each value as its bits.
std::array<uint64_t, 18> Unjoined(const TgeoShell2D& s)
{
    // Comparing doubles would call +0 and -0 equal and a NaN unequal to itself; comparing bits
    // gets both right.
    const auto b = [](double v) { return std::bit_cast<uint64_t>(v); };
    const TgeoShellAxis2D& axis = s.GetAxis();
    const TgeoShellFaces2D& faces = s.GetFaces();
    // The base lines are read here, not the connection lines that joins set.
    const TgeoLine2D& start = s.GetBaseStartLine();
    const TgeoLine2D& end = s.GetBaseEndLine();
    // The elevation outline is not among these values, so a change of its shape alone shows in the
    // generation but not here. Another value added to the list has to raise the 18 in the return
    // type and in the map of the last test.
    return {b(s.GetThickness()),
            b(s.GetHeight()),
            s.GetSideFlag() ? 1u : 0u,
            b(axis.Origin.X),
            b(axis.Origin.Y),
            b(axis.Direction.X),
            b(axis.Direction.Y),
            static_cast<uint64_t>(axis.Alignment),
            b(faces.TrapezoidStartOffset),
            b(faces.TrapezoidEndOffset),
            b(start.P1.X),
            b(start.P1.Y),
            b(start.P2.X),
            b(start.P2.Y),
            b(end.P1.X),
            b(end.P1.Y),
            b(end.P2.X),
            b(end.P2.Y)};
}

// Building a new line from the coordinates hands the setter another object with equal values, so a
// setter cannot pass by comparing addresses.
TgeoLine2D Copy(const TgeoLine2D& line)
{
    return TgeoLine2D(-1, line.P1.X, line.P1.Y, line.P2.X, line.P2.Y);
}

// The result is the plain byte string, so callers can feed it back through Read or cut it short to
// provoke a failing read.
std::string StoredForm(const TgeoShell2D& s)
{
    test::TRecordingWriter writer;
    s.WriteData(0x10000005, writer);
    return writer.Data;
}

// Expects a complete block; the case with a shortened one calls ReadData itself because it expects
// failure.
void Read(TgeoShell2D& s, const std::string& bytes)
{
    auto block = test::MakeBlock(bytes);
    EXPECT_TRUE(s.ReadData(*block));
}

// Each way the state a copy keeps is written: once with the values it
// holds (the generation stays), then with others, each from a new fixture
// (a new generation). Values of other bits only (-0 for +0, a NaN of
// another payload) are other values.
struct TWriteCase
{
    const char* Name;
    TShellOp Prepare; // after MakeWall
    // Has to write exactly the bits that Prepare left, else the generation would rightly change.
    TShellOp Same;
    // Each one starts from its own prepared shell. The list may be empty, as for the fitted ends,
    // and then only Same is checked.
    std::vector<TShellOp> Others;
};

// the wall's extent, another shape than its rectangle
std::unique_ptr<TgeoPolygon2D> Gable()
{
    // The width of 8 is the wall's length from x = 1 to 9, and 2.5 is its height. The cases below
    // change points 3 and 4 by index, so the order matters.
    auto gable = TgeoPolygon2D::Create();
    gable->AppendXY(0, 0);
    gable->AppendXY(8, 0);
    gable->AppendXY(8, 2.5);
    gable->AppendXY(4, 2.5);
    gable->AppendXY(0, 2);
    return gable;
}

// The value is captured by copy, because the operation lives on in the static table after this
// call has returned.
TShellOp Height(double v)
{
    return [v](TgeoShell2D& s) { s.SetHeight(v); };
}
TShellOp Thickness(double v)
{
    return [v](TgeoShell2D& s) { s.SetThickness(v); };
}

// The table is built once and its operations run on several shells, so they must not carry state
// from one run to the next. In "moved at -0", -0.0 + -0.0 stays -0.0 while -0.0 + 0 gives +0, so a
// move by zero can still change the bits.
const std::vector<TWriteCase>& WriteCases()
{
    const TShellOp none = [](TgeoShell2D&) {};
    // Thickness(0.24) stands among the other values although the wall was made with 0.24: the
    // thickness held comes out of the trapezoid's geometry and differs from the literal in its
    // bits. That is why Same writes back what GetThickness returns instead of the literal.
    static const std::vector<TWriteCase> cases = {
        {"height", none, Height(2.5), {Height(2.6), Height(0), Height(Nan(1))}},
        {"height +0", Height(0.0), Height(0.0), {Height(-0.0)}},
        {"height -0", Height(-0.0), Height(-0.0), {Height(0.0)}},
        {"height NaN", Height(Nan(1)), Height(Nan(1)), {Height(Nan(2)), Height(2.5)}},
        {"thickness",
         none,
         [](TgeoShell2D& s) { s.SetThickness(s.GetThickness()); },
         {Thickness(0.24), Thickness(0.25), Thickness(Nan(3))}},
        {"thickness +0", Thickness(0.0), Thickness(0.0), {Thickness(-0.0)}},
        {"thickness NaN", Thickness(Nan(5)), Thickness(Nan(5)), {Thickness(Nan(6))}},
        {"start line",
         none,
         [](TgeoShell2D& s) { s.SetStartLine(Copy(s.GetBaseStartLine())); },
         {[](TgeoShell2D& s) { s.SetStartLine(TgeoLine2D(-1, 1.5, 0, 1.5, 4)); },
          [](TgeoShell2D& s) { s.SetStartLine(TgeoLine2D(-1, 1, 0, 1.2, 4)); }}},
        {"start line at +0",
         [](TgeoShell2D& s) { s.SetStartLine(TgeoLine2D(-1, 0.0, 0, 0.0, 4)); },
         [](TgeoShell2D& s) { s.SetStartLine(TgeoLine2D(-1, 0.0, 0, 0.0, 4)); },
         {[](TgeoShell2D& s) { s.SetStartLine(TgeoLine2D(-1, -0.0, 0, -0.0, 4)); }}},
        {"end line",
         none,
         [](TgeoShell2D& s) { s.SetEndLine(Copy(s.GetBaseEndLine())); },
         {[](TgeoShell2D& s) { s.SetEndLine(TgeoLine2D(-1, 8, 4, 8, 0)); },
          [](TgeoShell2D& s) { s.SetEndLine(TgeoLine2D(-1, 9, 4, 9, Nan(1))); }}},
        {"end line of NaN",
         [](TgeoShell2D& s) { s.SetEndLine(TgeoLine2D(-1, 9, 4, 9, Nan(1))); },
         [](TgeoShell2D& s) { s.SetEndLine(TgeoLine2D(-1, 9, 4, 9, Nan(1))); },
         {[](TgeoShell2D& s) { s.SetEndLine(TgeoLine2D(-1, 9, 4, 9, Nan(2))); }}},
        {"alignment",
         none,
         [](TgeoShell2D& s) { s.SetAxisAlignment(1); },
         {[](TgeoShell2D& s) { s.SetAxisAlignment(0); }, [](TgeoShell2D& s) { s.SetAxisAlignment(2); }}},
        {"side flag", none, [](TgeoShell2D& s) { s.SetSideFlag(true); }, {[](TgeoShell2D& s) {
             // The shells of the fixture hold true, so false is the one other value there is.
             s.SetSideFlag(false);
         }}},
        {"from a trapezoid",
         none,
         [](TgeoShell2D& s) { s.SetFromTrapezoid(Trapezoid(1, 2, 9, 2, 0.24), 1); },
         {[](TgeoShell2D& s) { s.SetFromTrapezoid(Trapezoid(1, 2, 9, 2, 0.24, 0.1, 0), 1); },
          [](TgeoShell2D& s) { s.SetFromTrapezoid(Trapezoid(1, 2, 9, 2, 0.24, 0, -0.0), 1); },
          [](TgeoShell2D& s) { s.SetFromTrapezoid(Trapezoid(1, 2, 9, 2, 0.3), 1); },
          [](TgeoShell2D& s) { s.SetFromTrapezoid(Trapezoid(1, 2, 9, 3, 0.24), 1); },
          [](TgeoShell2D& s) { s.SetFromTrapezoid(Trapezoid(1, 2, 9, 2, 0.24), 0); }}},
        {"moved",
         none,
         [](TgeoShell2D& s) { s.Translate(0, 0); },
         {[](TgeoShell2D& s) { s.Translate(1, 0); }, [](TgeoShell2D& s) { s.Translate(0, 1e-9); }}},
        {"moved at -0",
         [](TgeoShell2D& s) { s.SetStartLine(TgeoLine2D(-1, -0.0, 0, -0.0, 4)); },
         [](TgeoShell2D& s) { s.Translate(-0.0, -0.0); },
         {[](TgeoShell2D& s) { s.Translate(0, 0); }}},
        {"turned",
         none,
         [](TgeoShell2D& s) { s.Transform(TgeoTransform2D()); },
         {[](TgeoShell2D& s) { s.Rotate(0.5); }, [](TgeoShell2D& s) { s.RotateAbout(1, 2, 0.5); },
          [](TgeoShell2D& s) { s.MirrorAtLine(TgeoLine2D(-1, 0, 0, 1, 0)); },
          [](TgeoShell2D& s) { s.MirrorAxisAtLine(TgeoLine2D(-1, 0, 0, 1, 0)); },
          [](TgeoShell2D& s)
          {
              // A default transform is the identity, as Same uses it above; the shift is what
              // makes this one a change.
              TgeoTransform2D t;
              t.Translate(2, 3);
              s.Transform(t);
          }}},
        {"elevation set",
         [](TgeoShell2D& s) { s.SetElevationOutline(*Gable()); },
         [](TgeoShell2D& s) { s.SetElevationOutline(*Gable()); },
         {[](TgeoShell2D& s)
          {
              // the same extent, another shape: nothing else changes
              auto other = Gable();
              // Point 3 moves from (4, 2.5) to (5, 2.5), so the outline still spans 0 to 8 and 0
              // to 2.5.
              other->GetPoint(3)->X = 5;
              s.SetElevationOutline(*other);
          },
          [](TgeoShell2D& s)
          {
              auto other = Gable();
              // Raises the left corner from 2 by the smallest step a double can make. It stays
              // below 2.5, so the extent is the same here too.
              other->GetPoint(4)->Y = std::nextafter(2.0, 3.0);
              s.SetElevationOutline(*other);
          }}},
        {"ends fitted to the elevation",
         [](TgeoShell2D& s) { s.FitEndsToElevation(); },
         [](TgeoShell2D& s) { s.FitEndsToElevation(); },
         {}},
        {"end moved to a line",
         none,
         [](TgeoShell2D& s) { s.SetEndLineAt(Copy(s.GetBaseEndLine())); },
         {[](TgeoShell2D& s) { s.SetEndLineAt(TgeoLine2D(-1, 7, 0, 8, 4)); },
          [](TgeoShell2D& s) { s.SetStartLineAt(TgeoLine2D(-1, 2, 0, 2, 4)); },
          [](TgeoShell2D& s) { s.SquareStartInside(TgeoLine2D(-1, 1, 0, 2, 4)); }}},
        {"read",
         none,
         [](TgeoShell2D& s) { Read(s, StoredForm(s)); },
         {[](TgeoShell2D& s)
          {
              TgeoShell2D other(nullptr, true);
              MakeWall(other);
              // Only the height differs from the fixture, so a read that brings in this one value
              // has to be noticed.
              other.SetHeight(3);
              Read(s, StoredForm(other));
          },
          [](TgeoShell2D& s)
          {
              TgeoShell2D other(nullptr, true);
              MakeWall(other);
              auto gable = TgeoPolygon2D::Create();
              gable->AppendXY(0, 0);
              gable->AppendXY(8, 0);
              gable->AppendXY(8, 2.5);
              gable->AppendXY(0, 2);
              other.SetElevationOutline(*gable);
              Read(s, StoredForm(other));
          },
          [](TgeoShell2D& s)
          {
              // a read that stops half way has changed what it read
              TgeoShell2D other(nullptr, true);
              MakeWall(other);
              other.SetThickness(0.5);
              auto block = test::MakeBlock(StoredForm(other).substr(0, 20));
              // The failing read does not roll back, so the generation has to move although
              // ReadData returns false.
              EXPECT_FALSE(s.ReadData(*block));
          }}},
    };
    return cases;
}

// Runs each case in two halves: Same on one shell, which must keep generation and values, then
// each of Others on a shell of its own, which must renew the generation.
TEST(geoShellGeneration, AWriteOfTheValuesHeldKeepsItAndAnyOtherValueRenewsIt)
{
    for (const TWriteCase& c : WriteCases())
    {
        SCOPED_TRACE(c.Name);
        TgeoShell2D s(nullptr, true);
        MakeWall(s);
        c.Prepare(s);
        // Taken after Prepare, since preparing may itself renew the generation.
        const uint64_t before = s.GetUnjoinedGeneration();
        const auto values = Unjoined(s);
        c.Same(s);
        EXPECT_EQ(s.GetUnjoinedGeneration(), before);
        // Guards the other direction: a kept generation over changed bits would be just as wrong
        // as a needless new one.
        EXPECT_EQ(Unjoined(s), values);
        for (size_t i = 0; i < c.Others.size(); ++i)
        {
            SCOPED_TRACE(i);
            // A fresh shell for each change keeps the result of one from depending on what an
            // earlier one left behind.
            TgeoShell2D t(nullptr, true);
            MakeWall(t);
            c.Prepare(t);
            const uint64_t held = t.GetUnjoinedGeneration();
            c.Others[i](t);
            // Only inequality is asked for; nothing here relies on generations growing or on the
            // size of the step.
            EXPECT_NE(t.GetUnjoinedGeneration(), held);
        }
    }
}

// Joins, offsets, modes, owners and the reset change nothing an unjoined
// copy keeps: a floor's rebuild resets and joins every wall again, and the
// pairs made before must be found after.
TEST(geoShellGeneration, JoinsAndTheirResetKeepIt)
{
    const std::vector<std::pair<const char*, TShellOp>> cases = {
        {"joined at the end",
         [](TgeoShell2D& s)
         {
             TgeoShell2D other(nullptr, true);
             // This wall runs along x = 9 from y = -2 to 6, so the fixture's end at (9, 2) lies on
             // its middle line.
             other.SetFromTrapezoid(Trapezoid(9, -2, 9, 6, 0.3), 1);
             TObject owner;
             EXPECT_TRUE(s.JoinWith(other, true, true, 0, &owner, 1e-6));
         }},
        {"oblique connection",
         [](TgeoShell2D& s)
         {
             // The line climbs 2 over a run of 1, so it is neither square to the wall nor parallel
             // to it.
             TgeoLine2D oblique(-1, 9, 1, 10, 3);
             s.SetEndConnection(&oblique, nullptr, 3);
             s.SetStartConnection(&oblique, nullptr, 1);
         }},
        {"offsets", [](TgeoShell2D& s) { s.SetStartOffset(0.1), s.SetEndOffset(-0.2); }},
        {"mode", [](TgeoShell2D& s) { s.SetMode(1, 1); }},
        {"squared",
         [](TgeoShell2D& s)
         {
             TgeoLine2D oblique(-1, 9, 1, 10, 3);
             // A connection is set first so that squaring has an oblique end to work on.
             s.SetEndConnection(&oblique, nullptr, 0);
             s.SquareConnections(0.3, 0.3, 1e-6);
         }},
        {"reset", [](TgeoShell2D& s) { s.ResetConnections(); }},
        {"connections of an owner removed", [](TgeoShell2D& s) { s.RemoveConnectionsOf(nullptr); }},
        {"derived geometry asked for",
         [](TgeoShell2D& s)
         {
             (void)s.GetLength();
             (void)s.GetFaces().GetOutline();
             (void)s.GetFaces().GetTrapezoid();
             (void)s.GetOrientedBox(0.1);
         }},
    };
    for (const auto& [name, op] : cases)
    {
        SCOPED_TRACE(name);
        TgeoShell2D s(nullptr, true);
        MakeWall(s);
        // The generation before the first join is the reference for every later check in this
        // case.
        const uint64_t steady = s.GetUnjoinedGeneration();
        op(s);
        EXPECT_EQ(s.GetUnjoinedGeneration(), steady);
        // The reset has to keep the generation both after a join and, as in the "reset" case, on a
        // shell that has none.
        s.ResetConnections();
        EXPECT_EQ(s.GetUnjoinedGeneration(), steady);
        // and round again, as every rebuild does
        op(s);
        s.ResetConnections();
        EXPECT_EQ(s.GetUnjoinedGeneration(), steady);
    }
}

// A shell made, copied or assigned onto is a new state, even from equal
// values, and so is one made where a freed shell lay.
TEST(geoShellGeneration, EveryNewShellTakesANewOne)
{
    TgeoShell2D source(nullptr, true);
    MakeWall(source);
    TgeoShell2D twin(nullptr, true);
    MakeWall(twin);
    // Both walls went through the same calls and hold equal values, so a generation computed from
    // the values alone would fail here.
    EXPECT_NE(twin.GetUnjoinedGeneration(), source.GetUnjoinedGeneration());

    auto clone = source.Clone(nullptr);
    EXPECT_NE(clone->GetUnjoinedGeneration(), source.GetUnjoinedGeneration());

    TgeoShell2D assigned(nullptr, true);
    MakeWall(assigned);
    const uint64_t before = assigned.GetUnjoinedGeneration();
    assigned.Assign(source);
    // Assigning takes neither the old number nor the source's. Sharing the source's would do no
    // harm to the pair of address and generation, but these tests ask for a new one.
    EXPECT_NE(assigned.GetUnjoinedGeneration(), before);
    EXPECT_NE(assigned.GetUnjoinedGeneration(), source.GetUnjoinedGeneration());
    const uint64_t once = assigned.GetUnjoinedGeneration();
    assigned.Assign(assigned);
    // Assigning a shell to itself is the exception: nothing is replaced, so the generation stays.
    EXPECT_EQ(assigned.GetUnjoinedGeneration(), once);

    TgeoShell2D copy(nullptr, true);
    copy.AssignUnjoined(source, nullptr);
    const uint64_t first = copy.GetUnjoinedGeneration();
    EXPECT_NE(first, source.GetUnjoinedGeneration());
    copy.AssignUnjoined(source, nullptr);
    // Unlike the setters, AssignUnjoined renews the generation even when the shell already holds
    // the source's values.
    EXPECT_NE(copy.GetUnjoinedGeneration(), first);
    EXPECT_EQ(Unjoined(copy), Unjoined(source));

    // the same storage, freed and taken again by a shell of the same values
    alignas(TgeoShell2D) unsigned char room[sizeof(TgeoShell2D)];
    // Placement new builds the shell in the given bytes without allocating, so its destructor has
    // to be called by hand before the room is used again.
    auto* a = new (room) TgeoShell2D(nullptr, true);
    MakeWall(*a);
    const uint64_t gone = a->GetUnjoinedGeneration();
    a->~TgeoShell2D();
    auto* b = new (room) TgeoShell2D(nullptr, true);
    MakeWall(*b);
    // Makes sure the addresses are equal, since otherwise the next check would say nothing: with
    // the same address only the generation tells the two shells apart.
    EXPECT_EQ(static_cast<void*>(b), static_cast<void*>(a));
    EXPECT_NE(b->GetUnjoinedGeneration(), gone);
    b->~TgeoShell2D();
}

// The property a pair's key rests on, over random runs of changes to a few
// shells (made anew in their storage now and then): whenever a shell at an
// address shows a generation seen there before, it holds the values it
// held then, bit for bit.
TEST(geoShellGeneration, EqualAddressAndGenerationMeanEqualValues)
{
    // Short lists make values come back often, and they include pairs that differ in bits only,
    // such as 0.0 and -0.0 or two NaNs.
    const double heights[] = {2.5, 2.6, 0.0, -0.0, Nan(1), Nan(2)};
    const double thicknesses[] = {0.24, 0.3, 0.0, -0.0, Nan(7)};
    const double xs[] = {9, 8, 0.0, -0.0, Nan(4)};
    constexpr int kShells = 3;
    // The fixed rooms keep a shell's address the same when it is destroyed and made again, which
    // is where a reused generation would show.
    alignas(TgeoShell2D) unsigned char rooms[kShells][sizeof(TgeoShell2D)];
    TgeoShell2D* shells[kShells];
    for (int i = 0; i < kShells; ++i)
    {
        shells[i] = new (rooms[i]) TgeoShell2D(nullptr, true);
        MakeWall(*shells[i]);
    }
    // Maps an address and generation to the bits held when that pair was first seen.
    std::map<std::pair<const void*, uint64_t>, std::array<uint64_t, 18>> seen;
    // The fixed seed gives the same sequence of numbers on each run, so a failing step can be
    // found again.
    std::mt19937 random(21);
    const auto pick = [&](const auto& values) { return values[random() % std::size(values)]; };
    int changes = 0, repeats = 0;
    for (int step = 0; step < 4000; ++step)
    {
        const int i = static_cast<int>(random() % kShells);
        TgeoShell2D& s = *shells[i];
        // Taken before the change, to count below whether this step renewed it.
        const uint64_t generation = s.GetUnjoinedGeneration();
        // Cases 0 to 14 are named, so the default is reached for 15 only.
        switch (random() % 16)
        {
        case 0:
            s.SetHeight(pick(heights));
            break;
        case 1:
            s.SetThickness(pick(thicknesses));
            break;
        case 2:
            s.SetEndLine(TgeoLine2D(-1, pick(xs), 4, pick(xs), 0));
            break;
        case 3:
            s.SetStartLine(TgeoLine2D(-1, 1, 0, 1, 4));
            break;
        case 4:
            s.SetAxisAlignment(static_cast<int>(random() % 3));
            break;
        case 5:
            s.SetSideFlag(random() % 2 == 0);
            break;
        case 6:
            // One draw in five moves the shell by 1; the others move it by a zero of either sign,
            // which can at most turn a -0 into +0.
            s.Translate(pick(xs) == 9 ? 1.0 : 0.0, random() % 2 ? 0.0 : -0.0);
            break;
        case 7:
            s.SetFromTrapezoid(Trapezoid(1, 2, 9, 2, 0.24, random() % 2 ? 0.1 : 0.0, 0), 1);
            break;
        case 8:
            // Offsets, connections and resets keep the generation, so these steps supply many of
            // the repeats counted below.
            s.SetStartOffset(random() % 2 ? 0.1 : 0.0);
            break;
        case 9:
        {
            TgeoLine2D oblique(-1, 9, 1, 10, 3);
            s.SetEndConnection(random() % 2 ? &oblique : nullptr, nullptr, 0);
            break;
        }
        case 10:
            s.ResetConnections();
            break;
        case 11:
            // With three shells, i + 1 here and i + 2 in the next case never lead back to i, so
            // neither is a self-assignment.
            s.AssignUnjoined(*shells[(i + 1) % kShells], nullptr);
            break;
        case 12:
            s.Assign(*shells[(i + 2) % kShells]);
            break;
        case 13:
            // The source may be the shell itself; its own stored form is then read back into it.
            Read(s, StoredForm(*shells[random() % kShells]));
            break;
        case 14:
        {
            // The reference s must not be used after this; the new shell is reached through the
            // array.
            s.~TgeoShell2D();
            shells[i] = new (rooms[i]) TgeoShell2D(nullptr, true);
            MakeWall(*shells[i]);
            break;
        }
        default:
            s.SetFromTrapezoid(Trapezoid(1, 2, 9, 2, 0.24), 1);
            break;
        }
        // Fetched again from the array, because case 14 replaces the object that s was bound to.
        TgeoShell2D& now = *shells[i];
        // The comparison counts as 0 or 1, so this adds up the steps that renewed the generation.
        changes += now.GetUnjoinedGeneration() != generation;
        const auto key = std::make_pair(static_cast<const void*>(&now), now.GetUnjoinedGeneration());
        const auto values = Unjoined(now);
        // If the pair is already known, emplace leaves the first values in place and returns them
        // with added false, so each later sight is compared with the first.
        const auto [at, added] = seen.emplace(key, values);
        if (!added)
        {
            ++repeats;
            ASSERT_EQ(at->second, values) << "step " << step;
        }
    }
    // both sides of the property were walked
    EXPECT_GT(changes, 500);
    EXPECT_GT(repeats, 500);
    // The shells were built by placement new, so nothing else would run their destructors.
    for (TgeoShell2D* s : shells)
        s->~TgeoShell2D();
}

} // namespace
} // namespace sy
