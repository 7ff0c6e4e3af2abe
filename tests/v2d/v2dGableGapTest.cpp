#include "v2d/v2dDimBounds.h"
#include "v2d/v2dGableDimLines.h"
#include "v2d/v2dGapDimensions.h"
#include "v2d/v2dLines.h"
#include "v2d/v2dNewTexts.h"

#include "Utils/utlFormatSettings.h"

#include "v2dTestSupport.h"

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

} // namespace
} // namespace sy
