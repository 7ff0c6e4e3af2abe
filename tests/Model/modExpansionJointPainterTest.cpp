/*
 * Paints one joint on a recording screen and checks the resulting objects: hint text, gap strips,
 * grips, side marks and support lines. The fixture links site, floor, wall and joint, and each
 * test adds sections to the joint before painting. Paint runs the painter and sorts the joint's
 * group into grips and other objects; the tests then pick objects by type and level. What Paint
 * returns are pointers into the painted group, so they have to be fetched again after the next
 * Paint.
 */
#include "Model/modExpansionJointPainter.h"

#include "Segments/sgmPaintTestSupport.h"
#include "modTestSupport.h"

#include "Model/modExpansionJointDepictions.h"
#include "Model/modExpansionJoints.h"
#include "Model/modFloor.h"
#include "Model/modSite.h"
#include "Model/modWall.h"
#include "Options/optClusters.h"
#include "Utils/utlTranslation.h"
#include "Views/visModule.h"
#include "v2d/v2dArrows.h"
#include "v2d/v2dGroups.h"
#include "v2d/v2dLines.h"
#include "v2d/v2dModule.h"
#include "v2d/v2dNewTexts.h"
#include "v2d/v2dPoints.h"
#include "v2d/v2dPolygons.h"

#include <algorithm>
#include <cmath>

namespace sy::test
{
namespace
{

// Combines the model fixture with a recording screen, which supplies the drawing target and the
// painter list that Paint uses.
class ExpansionJointPainterTest : public ModelTest, protected TRecordingScreen
{
protected:
    void SetUp() override
    {
        // Modules are registered before the screen opens. The tree is linked last, from the site
        // downwards.
        ModelTest::SetUp();
        RegisterV2d();
        RegisterViews();
        RegisterDepictions();
        RegisterExpansionJointDepictions();
        Depictions = &TmodExpansionJointDepictions::Instance();
        RegisterExpansionJointPainter();
        OpenScreen();
        // site > floor > wall > joint, the chain the hint's language follows
        Site->GetChildren().Add(Floor);
        Floor->GetChildren().Add(Wall);
        Wall->GetChildren().Add(Joint);
    }
    void TearDown() override
    {
        // The screen goes before the objects it shows, and the site before the depictions, because
        // a joint is a client of the depictions while it lives. Releasing the translation table
        // drops the phrases a test has added, so they can't change the hints of the next one.
        CloseScreen();
        Site.reset();
        Depictions->Node()->ClearGroups();
        std::unique_ptr<ToptCluster> doomed = Depictions->SetOptionBase(nullptr);
        doomed.reset();
        UnregisterExpansionJointDepictions();
        UnregisterDepictions();
        TTranslationTable::ReleaseInstance();
        UnregisterViews();
        UnregisterV2d();
        ModelTest::TearDown();
    }
    // Builds a vertical section: both ends share x, y1 is the foot and y2 the top. The side is set
    // after construction.
    static std::unique_ptr<TmodJointSection> Section(double x, double y1, double y2, double side,
                                                     bool hidden = false, bool joined = false)
    {
        auto s = std::make_unique<TmodJointSection>(0, x, y1, x, y2);
        s->SetSide(side);
        s->Hidden = hidden;
        s->JoinedToNext = joined;
        return s;
    }
    // Result of one Paint. Of picks the objects of type T, derived types included, in the order
    // they were painted; a negative level accepts all levels.
    struct TDrawn
    {
        std::vector<std::pair<Tv2dObject*, int>> Objects; // with their view list
        std::vector<Tv2dGrip*> Grips;
        template <class T> std::vector<T*> Of(int level) const
        {
            std::vector<T*> out;
            for (auto [o, list] : Objects)
                if (auto* t = dynamic_cast<T*>(o); t && (level < 0 || o->Level == level))
                    out.push_back(t);
            return out;
        }
    };
    TDrawn Paint()
    {
        // Without the clear, objects of an earlier Paint would be counted again.
        vm->Clear();
        TmodExpansionJointPainter painter;
        painter.PaintObject(Joint, *vm, Joint, list);
        TDrawn drawn;
        // A painter that draws nothing may leave no group at all, which gives an empty result
        // instead of a crash.
        if (Tv2dGroup* g = vm->Groups.Find(Joint))
            for (const auto& node : g->Objects)
            {
                Tv2dObject* o = node->GetObject();
                if (auto* grip = dynamic_cast<Tv2dGrip*>(o))
                    drawn.Grips.push_back(grip);
                else
                    drawn.Objects.emplace_back(o, node->Node->ViewList);
            }
        // Grips can sit among the objects or the handles, so both lists are sorted the same way.
        // The objects come first, and handles that are no grips get -1 in place of a view list.
        if (Tv2dGroup* g = vm->Groups.Find(Joint))
            for (const auto& handle : g->Handles)
            {
                Tv2dObject* o = handle->GetObject();
                if (auto* grip = dynamic_cast<Tv2dGrip*>(o))
                    drawn.Grips.push_back(grip);
                else
                    drawn.Objects.emplace_back(o, -1);
            }
        return drawn;
    }
    std::string Hint()
    {
        // A count other than one is returned as text, such as "<0 hints>", so a failed comparison
        // shows how many hints there were.
        auto texts = Paint().Of<Tv2dNewText>(101);
        return texts.size() == 1 ? texts[0]->GetText() : "<" + std::to_string(texts.size()) + " hints>";
    }

    TmodExpansionJointDepictions* Depictions = nullptr;
    // These initialisers run before SetUp. The raw pointers have given up ownership through
    // release() and are never deleted here; SetUp passes them to the child lists below the site.
    std::unique_ptr<TSite> Site = wCreate<TSite>();
    TFloor* Floor = wCreate<TFloor>().release();
    TWall* Wall = wCreate<TWall>().release();
    TmodExpansionJoint* Joint = wCreate<TmodExpansionJoint>().release();
};

TEST_F(ExpansionJointPainterTest, NothingButTheSelectionWithoutSections)
{
    TDrawn drawn = Paint();
    EXPECT_TRUE(drawn.Objects.empty());
    EXPECT_TRUE(drawn.Grips.empty());
}

TEST_F(ExpansionJointPainterTest, HintInTheSitesLanguageWithTheWidthAsAsked)
{
    // One visible section is enough to give the hint an end to sit at.
    Joint->AddSection(Section(1, 0, 2, 0));
    struct Case
    {
        const char* Country;
        double Width;
        bool ShowWidth;
        // The width is stored in metres and shown in millimetres with two decimals and a decimal
        // comma: 0.02 becomes "20,00 mm". A width of zero is left out even when asked for, and
        // "FRA" gets the German word.
        const char* Hint;
    } cases[] = {
        {"GER", 0.02, true, "Dehnungsfuge 20,00 mm"},
        {"NLD", 0.02, true, "dilatatie 20,00 mm"},
        {"NLD", 0.02, false, "dilatatie"},
        {"GER", 0.0, true, "Dehnungsfuge"},
        {"FRA", 0.0, false, "Dehnungsfuge"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.Country) + " " + std::to_string(c.Width));
        Site->Country = c.Country;
        Joint->GapWidth = c.Width;
        // The switch stays in the cluster from one case to the next, so each case sets country,
        // width and switch anew.
        TmodExpansionJointDepictions::Instance()
            .SelectDepiction("Standard")
            .SetBoolean("ShowGapWidth", c.ShowWidth);
        EXPECT_EQ(Hint(), c.Hint);
    }
}

TEST_F(ExpansionJointPainterTest, ATranslationThatIsNoFormatForOneNumberGivesThePlainHint)
{
    // translation files are outside data; "%s" must not meet a number
    Joint->AddSection(Section(1, 0, 2, 0));
    Joint->GapWidth = 0.01;
    Site->Country = "ENG";
    TmodExpansionJointDepictions::Instance().SelectDepiction("Standard").SetBoolean("ShowGapWidth", true);
    // The width needs exactly one conversion for a floating-point number. These have two strings,
    // an integer, two numbers and an unfinished conversion. The fallback is the German word
    // without the width, not the text before the percent sign.
    for (const char* hostile : {"gap %s %s", "gap %d", "gap %f %f", "gap %"})
    {
        SCOPED_TRACE(hostile);
        TTranslationTable::Instance().FindOrCreatePhrase("GAPNOTEW")->AddTranslation("ENG", hostile, false);
        EXPECT_EQ(Hint(), "Dehnungsfuge");
    }
}

TEST_F(ExpansionJointPainterTest, HintAtTheFirstVisibleEndOrNone)
{
    // The visible middle section doesn't help: the hint looks at the foot of the first section and
    // the top of the last, and both are hidden.
    Joint->AddSection(Section(1, 0, 1, 0, true));
    Joint->AddSection(Section(1, 1, 2, 0, false));
    Joint->AddSection(Section(1, 2, 3, 0, true));
    EXPECT_EQ(Hint(), "<0 hints>") << "first and last hidden";
    Joint->GetSection(2)->Hidden = false;
    TDrawn drawn = Paint();
    auto texts = drawn.Of<Tv2dNewText>(101);
    ASSERT_EQ(texts.size(), 1u);
    // The last section's top is (1, 3). The text stands 0.1 to the right, which matches the
    // default hint line length.
    EXPECT_NEAR(texts[0]->Anchor.X, 1.1, 1e-12) << "right of the last section's top";
    EXPECT_NEAR(texts[0]->Anchor.Y, 3, 1e-12);
    EXPECT_EQ(texts[0]->VertAlign, 0);
    // With both ends visible the first section wins, and the hint moves from the top to the foot
    // at (1, 0), this time 0.1 to the left.
    Joint->GetSection(0)->Hidden = false;
    texts = Paint().Of<Tv2dNewText>(101);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NEAR(texts[0]->Anchor.X, 0.9, 1e-12) << "left of the first section's foot";
    EXPECT_NEAR(texts[0]->Anchor.Y, 0, 1e-12);
    EXPECT_EQ(texts[0]->VertAlign, 3);
    EXPECT_EQ(texts[0]->HorzAlign, 1);
}

TEST_F(ExpansionJointPainterTest, GapsGripsAndSideMarks)
{
    // The middle section is hidden, so the counts below tell apart what is drawn for visible
    // sections and what is drawn for all of them.
    Joint->GapWidth = 0.02;
    Joint->AddSection(Section(1, 0, 1, -1));
    Joint->AddSection(Section(1.5, 1, 2, 1, true));
    Joint->AddSection(Section(2, 2, 3, 0));
    TDrawn drawn = Paint();
    // strips of the visible sections only
    auto strips = drawn.Of<Tv2dPolygon>(99);
    ASSERT_EQ(strips.size(), 2u);
    // grips: base at the first foot, a circle at every middle, -1 elsewhere
    ASSERT_EQ(drawn.Grips.size(), 9u);
    // Each section has three grips, hidden or not, so section i starts at index 3 * i and its
    // middle is at 3 * i + 1. The middle's id is i + 1: the third section has index 7 and id 3.
    EXPECT_EQ(drawn.Grips[0]->GripId, 0);
    EXPECT_EQ(drawn.Grips[1]->GripId, 1);
    EXPECT_EQ(drawn.Grips[1]->Shape, 1);
    EXPECT_DOUBLE_EQ(drawn.Grips[1]->Point.Y, 0.5);
    EXPECT_EQ(drawn.Grips[3]->GripId, -1);
    EXPECT_EQ(drawn.Grips[7]->GripId, 3);
    // three parallel marks per visible section with a gap, arrows by side
    auto marks = drawn.Of<Tv2dLine>(95);
    ASSERT_EQ(marks.size(), 6u);
    std::vector<double> xs;
    for (Tv2dLine* l : marks)
        xs.push_back(l->Line->P1.X);
    EXPECT_EQ(xs.size(), 6u);
    // The marks of the first section lie around its x of 1, the outer two 0.1 away on either side.
    EXPECT_NEAR(xs[0], 0.9, 1e-12);
    EXPECT_NEAR(xs[2], 1.1, 1e-12);
    auto arrows = drawn.Of<Tv2dArrow>(95);
    EXPECT_EQ(arrows.size(), 3u) << "one for side -1, two for side 0";
    // the hidden section: a visible mark and a picking copy in view list 0
    auto hidden = drawn.Of<Tv2dLine>(99);
    EXPECT_EQ(hidden.size(), 1u);

    Joint->GapWidth = 0;
    drawn = Paint();
    EXPECT_TRUE(drawn.Of<Tv2dLine>(95).empty()) << "no gap: no side marks";
    EXPECT_TRUE(drawn.Of<Tv2dArrow>(95).empty());
}

// Checks which pairs get support lines and where these run. A pair counts when its earlier section
// is joined to the next.
TEST_F(ExpansionJointPainterTest, SupportLinesStartAtTheEarlierSectionOfAPair)
{
    // Section 0 isn't joined and section 2 has no successor, so section 1 starts the one pair. Its
    // top is (2, 2) and the foot of the next section is (1, 2.5).
    Joint->AddSection(Section(1, 0, 1, 0, false, false));
    Joint->AddSection(Section(2, 1.5, 2, 0, false, true));
    Joint->AddSection(Section(1, 2.5, 3, 0, false, true)); // the last never starts one
    TDrawn drawn = Paint();
    auto lines = drawn.Of<Tv2dLine>(101);
    // the hint line, then for the one pair a link and a stub
    std::vector<Tv2dLine*> fromSecond;
    // Both lines of the pair start at that top, which separates them from the hint line on the
    // same level. They keep their painting order: link first, stub second.
    for (Tv2dLine* l : lines)
        if (l->Line->P1.IsEqualPoint(TgeoPoint2D(2, 2), 1e-12))
            fromSecond.push_back(l);
    ASSERT_EQ(fromSecond.size(), 2u);
    EXPECT_FALSE(fromSecond[0]->Pickable) << "the link";
    EXPECT_TRUE(fromSecond[0]->Line->P2.IsEqualPoint(TgeoPoint2D(1, 2.5), 1e-12));
    // the next section lies to the left: the stub runs right, turned down
    const TgeoLine2D& stub = *fromSecond[1]->Line;
    const double angle = TmodExpansionJointDepictions::Instance().GetSupportLineAngle("Standard");
    const double length = TmodExpansionJointDepictions::Instance().GetSupportLineLength("Standard");
    // With the default angle of pi / 6 and length of 0.3 the stub ends at about (2.26, 1.85).
    EXPECT_NEAR(stub.P2.X, 2 + length * std::cos(angle), 1e-12);
    EXPECT_NEAR(stub.P2.Y, 2 - length * std::sin(angle), 1e-12);
    EXPECT_EQ(lines.size(), 3u);
}

} // namespace
} // namespace sy::test
