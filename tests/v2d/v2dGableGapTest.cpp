#include "Geometry2D/geoLine2D.h"
#include "v2d/v2dDimBounds.h"
#include "v2d/v2dGableDimLines.h"
#include "v2d/v2dGapDimensions.h"
#include "v2d/v2dLines.h"
#include "v2d/v2dNewTexts.h"

#include "Utils/utlFormatSettings.h"

#include "v2dTestSupport.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace sy
{
namespace
{

using namespace sy::test;

std::vector<std::string> Texts(Tv2dList& list)
{
    std::vector<std::string> out;
    for (list.First(); !list.Eof(); list.Next())
        if (auto* t = dynamic_cast<Tv2dNewText*>(list.Current()))
            out.push_back(t->GetText());
    return out;
}

TEST_F(V2dFixture, GableRowsChevronsAndTexts)
{
    Tv2dGableDimPointList rows;
    rows.AddPosition(1, 0, 0.5);
    rows.AddPosition(1, 0, 1.0);
    rows.AddPosition(-1, 2, 1.0); // moved to a row of its own
    ASSERT_EQ(rows.Count(), 2);
    EXPECT_EQ(rows.GetItem(0).Positions.size(), 1u);
    rows.AddPosition(-1, 2, 0.5); // the first row becomes empty and goes
    EXPECT_EQ(rows.Count(), 1);
    EXPECT_EQ(rows.GetPositionCount(), 2);

    Tv2dGableDimLine g;
    g.Setup("", "", 1, 0.1, 60);
    g.Rows.Assign(rows);
    g.Rows.AddPosition(0, 3, 3);
    auto list = g.BuildObjects(true, true);
    EXPECT_EQ(Texts(*list), (std::vector<std::string>{"1000", "1500", "0"}));
    g.SetTextBeside(0);
    auto beside = g.BuildObjects(false, false);
    for (beside->First(); !beside->Eof(); beside->Next())
        if (auto* t = dynamic_cast<Tv2dNewText*>(beside->Current()))
            if (t->GetText() == "1500")
            {
                EXPECT_NEAR(t->Anchor.X, 0.5 + 0.2, 1e-12); // ascending step: right of the chevron
                EXPECT_EQ(t->HorzAlign, 0);
            }
}

TEST_F(V2dFixture, GapMarksWidthsAndChains)
{
    TFormatSettingsScope german(TFormatSettings::German());
    Tv2dGapDimension d;
    auto none = d.BuildObjects();
    EXPECT_EQ(none->Count(), 0);
    d.Points.emplace_back(5, 0);
    d.SetChained(1);
    EXPECT_EQ(d.BuildObjects()->Count(), 0); // no gaps: nothing, even chained

    d.SetChained(0);
    d.Gaps = {{1, 1.01}, {2, 2.005}};
    d.SetBoundKind(5);
    auto list = d.BuildObjects();
    int marks = 0, lines = 0;
    for (list->First(); !list->Eof(); list->Next())
        marks += dynamic_cast<Tv2dDimBound*>(list->Current()) ? 1 : 0,
            lines += dynamic_cast<Tv2dLine*>(list->Current()) ? 1 : 0;
    EXPECT_EQ(marks, 4); // two for the wide gap, two arrow heads for the narrow one
    EXPECT_EQ(lines, 2);
    EXPECT_EQ(Texts(*list), (std::vector<std::string>{"10", "5"}));

    d.SetChained(1);
    auto chained = d.BuildObjects();
    // gaps keep their texts; the pieces between them get their own
    EXPECT_EQ(Texts(*chained), (std::vector<std::string>{"10", "5", "993", "2998"}));
}

// What a builder made, one line per object, in list order: marks with side
// and slant, lines with their ends and whether they can be picked, texts
// with anchor and alignment.
std::vector<std::string> Described(Tv2dList& list)
{
    std::vector<std::string> out;
    char buf[160];
    for (list.First(); !list.Eof(); list.Next())
    {
        Tv2dObject* o = list.Current();
        if (auto* b = dynamic_cast<Tv2dDimBound*>(o))
            std::snprintf(buf, sizeof buf, "mark %.6g,%.6g side %d slant %g", b->Position.X, b->Position.Y,
                          static_cast<int>(b->Side), b->Slant);
        else if (auto* l = dynamic_cast<Tv2dLine*>(o))
            std::snprintf(buf, sizeof buf, "line %.6g,%.6g %.6g,%.6g%s", l->Line->P1.X, l->Line->P1.Y,
                          l->Line->P2.X, l->Line->P2.Y, l->IsPickable() ? " pick" : "");
        else if (auto* t = dynamic_cast<Tv2dNewText*>(o))
            std::snprintf(buf, sizeof buf, "text %s at %.6g,%.6g h%d v%d", t->GetText().c_str(), t->Anchor.X,
                          t->Anchor.Y, static_cast<int>(t->HorzAlign), static_cast<int>(t->VertAlign));
        else
            std::snprintf(buf, sizeof buf, "%s", o->ClassName().c_str());
        out.push_back(buf);
    }
    return out;
}

// Every object of the gap dimension where it belongs: the marks of a wide
// gap face into it (start +1, end -1), the line overhangs both ends, a narrow
// gap has one mark (two arrow heads for the arrow kinds); chained pieces
// narrower than the minimum put their text above the line.
// A joint as wide as the minimum width, given by its face coordinates, came
// out a few bits narrower and got one mark while its text read "10".
TEST_F(V2dFixture, GapAsWideAsTheMinimumFromItsFacesGetsTwoMarks)
{
    for (bool chained : {false, true})
        for (auto [a, b] : {std::pair{2.35, 2.36}, {0.02, 0.03}, {5.13, 5.14}, {1.0, 1.01}})
        {
            Tv2dGapDimension g;
            g.SetChained(chained ? 1 : 0);
            g.Gaps.push_back({a, b});
            g.Points.emplace_back(a - 1, 0);
            auto list = g.BuildObjects();
            std::vector<double> marks;
            for (list->First(); !list->Eof(); list->Next())
                if (auto* m = dynamic_cast<Tv2dDimBound*>(list->Current()))
                    marks.push_back(m->Position.X);
            const std::vector<double> expected =
                chained ? std::vector<double>{a - 1, a, a, b} : std::vector<double>{a, b};
            ASSERT_EQ(marks.size(), expected.size()) << a << " " << b << " chained " << chained;
            for (size_t i = 0; i < marks.size(); ++i)
                EXPECT_DOUBLE_EQ(marks[i], expected[i]) << a << " " << b;
            EXPECT_EQ(Texts(*list).front(), "10");
        }
}

TEST_F(V2dFixture, GapDimensionPlacesEveryObject)
{
    struct Case
    {
        const char* Name;
        uint8_t Chained, Kind;
        std::vector<std::string> Expected;
    } cases[] = {
        {"single, slashes",
         0,
         0,
         {"mark 1,2 side 1 slant 1", "mark 1.5,2 side -1 slant 1", "line 0.9,2 1.6,2 pick",
          "line 2.902,2 3.102,2 pick", "mark 3.002,2 side -1 slant 1", "text 500 at 1.25,2.05 h1 v0",
          "text 4 at 3.002,2.05 h1 v0"}},
        {"single, arrows",
         0,
         4,
         {"mark 1,2 side 1 slant 1", "mark 1.5,2 side -1 slant 1", "line 0.9,2 1.6,2 pick",
          "line 2.902,2 3.102,2 pick", "mark 3.002,2 side -1 slant 1", "mark 3.002,2 side 1 slant 1",
          "text 500 at 1.25,2.05 h1 v0", "text 4 at 3.002,2.05 h1 v0"}},
        {"chained",
         1,
         0,
         {"mark 1,2 side -1 slant 1", "mark 1.5,2 side 1 slant 1", "mark 1.5,2 side -1 slant 1",
          "mark 3.002,2 side 1 slant 1", "mark 3.002,2 side -1 slant 1", "mark 5,2 side 1 slant 1",
          "mark 5,2 side -1 slant 1", "mark 5.005,2 side 1 slant 1", "line 0.9,2 5.105,2 pick",
          "text 500 at 1.25,2.05 h1 v0", "text 4 at 3.002,2.05 h1 v0", "text 1502 at 2.251,2 h1 v0",
          "text 1998 at 4.001,2 h1 v0", "text 5 at 5.0025,2.05 h1 v0"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        Tv2dGapDimension d;
        d.SetOverhang(0.1);
        d.SetMarkSize(0.05);
        d.SetLineY(2);
        d.SetChained(c.Chained);
        d.SetBoundKind(c.Kind);
        d.Gaps = {{1, 1.5}, {3, 3.004}};
        d.Points.emplace_back(5, 0);
        d.Points.emplace_back(5.005, 0);
        auto list = d.BuildObjects();
        EXPECT_EQ(Described(*list), c.Expected);
    }
}

// Chevrons open away from their step (descending: to the right), texts sit
// beside them or above, crosses and the spine run where they belong and only
// the spine of all lines can be picked. A figure beside its chevron where the
// spine runs on goes above the spine: on the line's height the spine struck
// it through; past the spine's ends, or with no spine, nothing runs there
// and the figure stays on the line's height.
TEST_F(V2dFixture, GableDimensionPlacesEveryObject)
{
    const std::vector<std::pair<int, double>> inside{{-1, 1.0}, {1, 2.0}, {0, 3.0}};
    struct Case
    {
        const char* Name;
        uint8_t Beside;
        bool Spine;
        std::vector<std::pair<int, double>> Points;
        std::vector<std::string> Expected;
    } cases[] = {
        {"texts beside",
         0,
         true,
         inside,
         {"line 1,1 1.1,1.1", "line 1,1 1.1,0.9", "line 1,0.9 1,1.1", "text 1000 at 1.2,1.1 h0 v0",
          "line 2,1 1.9,1.1", "line 2,1 1.9,0.9", "line 2,0.9 2,1.1", "text 2000 at 1.8,1.1 h2 v0",
          "line 3,0.9 3,1.1", "text 3000 at 3,1.1 h1 v0", "line 1,1 3,1 pick"}},
        {"texts above",
         1,
         true,
         inside,
         {"line 1,1 1.1,1.1", "line 1,1 1.1,0.9", "line 1,0.9 1,1.1", "text 1000 at 1,1.1 h1 v0",
          "line 2,1 1.9,1.1", "line 2,1 1.9,0.9", "line 2,0.9 2,1.1", "text 2000 at 2,1.1 h1 v0",
          "line 3,0.9 3,1.1", "text 3000 at 3,1.1 h1 v0", "line 1,1 3,1 pick"}},
        {"texts beside, no spine",
         0,
         false,
         inside,
         {"line 1,1 1.1,1.1", "line 1,1 1.1,0.9", "line 1,0.9 1,1.1", "text 1000 at 1.2,1 h0 v2",
          "line 2,1 1.9,1.1", "line 2,1 1.9,0.9", "line 2,0.9 2,1.1", "text 2000 at 1.8,1 h2 v2",
          "line 3,0.9 3,1.1", "text 3000 at 3,1.1 h1 v0"}},
        {"texts beside, past the spine's ends",
         0,
         true,
         {{1, 1.0}, {0, 2.0}, {-1, 3.0}},
         {"line 1,1 0.9,1.1", "line 1,1 0.9,0.9", "line 1,0.9 1,1.1", "text 1000 at 0.8,1 h2 v2",
          "line 2,0.9 2,1.1", "text 2000 at 2,1.1 h1 v0", "line 3,1 3.1,1.1", "line 3,1 3.1,0.9",
          "line 3,0.9 3,1.1", "text 3000 at 3.2,1 h0 v2", "line 1,1 3,1 pick"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        Tv2dGableDimLine g;
        g.Setup("", "", 1, 0.1, 60);
        for (const auto& [direction, x] : c.Points)
            g.Rows.AddPosition(direction, 0, x);
        g.SetTextBeside(c.Beside);
        auto list = g.BuildObjects(c.Spine, true);
        EXPECT_EQ(Described(*list), c.Expected);
    }
}

} // namespace
} // namespace sy
