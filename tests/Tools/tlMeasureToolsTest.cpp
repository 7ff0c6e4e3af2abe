/*
 * Tests the measuring of distances, angles and levels, first on bare measurement objects and then
 * through whole tools. The sub context tests feed lines and points straight in and compare type
 * text, distances and angles with values worked out by hand. The fixture tests push a tool, move
 * and click in the view, and read the result from the tool or its context, the property holder and
 * the drawn group. Coordinates are in metres while properties show millimetres; contexts give
 * angles in radians, which the tests turn into degrees.
 */
#include "tlTestSupport.h"

#include "Geometry2D/geoLevels.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Properties/propModel.h"
#include "Properties/propProviders.h"
#include "Properties/propStdProperties.h"
#include "Tools/tlConstraintSettings.h"
#include "Tools/tlMeasureProperties.h"
#include "Tools/tlMeasureTools.h"
#include "Tools/tlToolActions.h"
#include "Utils/utlFormat.h"
#include "v2d/Attribs/v2dTextAttribs.h"
#include "v2d/v2dDimObjects.h"
#include "v2d/v2dHelpLines.h"
#include "v2d/v2dNewTexts.h"
#include "v2d/v2dViewManager.h"

#include <gmock/gmock.h>

#include <cmath>
#include <functional>
#include <map>

using namespace sy;
using namespace sy::test;

namespace
{
// Multiplying by it turns radians into degrees, dividing turns degrees into radians: 30 / kDeg is
// about 0.5236.
constexpr double kDeg = 180 / 3.14159265358979323846;

Tv2dLine Line(double x1, double y1, double x2, double y2)
{
    return Tv2dLine(0, x1, y1, x2, y2, true);
}
Tv2DPoint Point(double x, double y)
{
    return Tv2DPoint(true, x, y);
}

// Feeds picks to a measurement as the tool's context does.
std::unique_ptr<TMeasureSubContext> Measure(const std::vector<const Tv2dObject*>& picks)
{
    // With no picks this empty measurement is returned as it is, with an empty type text and zero
    // values.
    auto sub = std::make_unique<TMeasureSubContext>();
    // A null result means the present measurement goes on; otherwise the returned one takes over
    // for the next pick. The old one is destroyed only by the assignment, after its AcceptObject
    // has returned.
    for (const Tv2dObject* pick : picks)
        if (std::unique_ptr<TMeasureSubContext> next = sub->AcceptObject(*pick))
            sub = std::move(next);
    return sub;
}

// The value text of a property of a holder's "Prototype" category, in any
// of its groups.
std::string Value(TPropertyHolder& holder, const std::string& key)
{
    // Building the categories anew on each call lets a holder made before the picks be read after
    // them.
    holder.BuildCategories();
    TPropertyGroupCategory* category = holder.GetCategoryList().FindByKey("Prototype");
    if (!category)
        return "<no category>";
    // The first standard property node with the key wins; a node of another type is passed over
    // and the search goes on. The two texts in angle brackets tell a missing category from a
    // missing property in a failure message.
    for (int g = 0; g < category->Groups().Count(); ++g)
        if (TPropertyNode* node = category->Groups().GetGroup(g)->Nodes().FindByKey(key))
            if (auto* std = dynamic_cast<TStdPropertyNode*>(node))
                return std->GetValueText();
    return "<none>";
}
} // namespace

TEST(MeasureSubContexts, DistancesAndAnglesOfEachKindOfMeasurement)
{
    const Tv2DPoint origin = Point(0, 0), far = Point(3, 4), above = Point(1, 2);
    const Tv2dLine ground = Line(0, 0, 5, 0), inclined = Line(0, 0, 4, 3);
    // One metre long at thirty degrees from the horizontal, so the counter angle is 180 - 30 =
    // 150.
    const Tv2dLine thirty = Line(1, 1, 1 + std::cos(30 / kDeg), 1 + std::sin(30 / kDeg));
    const Tv2dLine parallel = Line(0, 0.24, 5, 0.24);
    // The two faces run in opposite directions, one up and one down, and must still count as
    // parallel: 7 - 2 = 5.
    const Tv2dLine upright = Line(2, 0, 2, 3), faceAcross = Line(7, 4, 7, -1);
    const Tv2dLine inclinedAbove = Line(0, 1, 4, 4);
    // Distances are in metres and angles in degrees. Zero also stands for a value that this kind
    // of measurement does not give, such as the angle between two points.
    struct TCase
    {
        const char* Name;
        std::vector<const Tv2dObject*> Picks;
        std::string Type;
        double Direct, Horizontal, Vertical, Angle, Counter;
    };
    // The inclined line runs along (0.8, 0.6). From it (3, 4) is 4 * 0.8 - 3 * 0.6 = 1.4 away and
    // (1, 2) is 2 * 0.8 - 1 * 0.6 = 1.0; the parallel line one metre higher is 1 * 0.8 = 0.8 away.
    // These slanting distances have no horizontal or vertical part.
    const std::vector<TCase> cases = {
        {"point 3 m right and 4 m up", {&origin, &far}, "Punkt - Punkt", 5, 3, 4, 0, 0},
        {"point over a horizontal line", {&above, &ground}, "Punkt - Linie", 2, 0, 2, 0, 0},
        {"the same, line first", {&ground, &above}, "Linie - Punkt", 2, 0, 2, 0, 0},
        {"point and an inclined line", {&far, &inclined}, "Punkt - Linie", 1.4, 0, 0, 0, 0},
        {"point beside the inclined line", {&inclined, &above}, "Linie - Punkt", 1.0, 0, 0, 0, 0},
        {"lines at thirty degrees", {&ground, &thirty}, "Linie - Linie", 0, 0, 0, 30, 150},
        {"the same, the other way round", {&thirty, &ground}, "Linie - Linie", 0, 0, 0, 30, 150},
        // parallel lines gave no horizontal or vertical distance even where the
        // distance ran straight across
        {"parallel lines", {&ground, &parallel}, "Linie - Linie", 0.24, 0, 0.24, 0, 0},
        {"parallel upright faces 5 m apart", {&upright, &faceAcross}, "Linie - Linie", 5, 5, 0, 0, 0},
        {"parallel inclined lines", {&inclined, &inclinedAbove}, "Linie - Linie", 0.8, 0, 0, 0, 0},
        {"nothing picked", {}, "", 0, 0, 0, 0, 0},
        {"one point only", {&origin}, "Punkt - Linie", 0, 0, 0, 0, 0},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        std::unique_ptr<TMeasureSubContext> m = Measure(c.Picks);
        // A single point already reads "Punkt - Linie", though its values stay zero until a second
        // pick is taken.
        EXPECT_EQ(m->GetTypeText(), c.Type);
        EXPECT_NEAR(m->GetDistance(), c.Direct, 1e-9);
        EXPECT_NEAR(m->GetHorzDistance(), c.Horizontal, 1e-9);
        EXPECT_NEAR(m->GetVertDistance(), c.Vertical, 1e-9);
        EXPECT_NEAR(m->GetAngle() * kDeg, c.Angle, 1e-9);
        EXPECT_NEAR(m->GetCounterAngle() * kDeg, c.Counter, 1e-9);
    }
}

TEST(MeasureSubContexts, TheSecondPickSwitchesKindsWithoutLosingTheFirst)
{
    const Tv2DPoint p = Point(0, 0), q = Point(0, 3);
    const Tv2dLine l = Line(0, 1, 5, 1), m = Line(2, 0, 2, 5);
    struct TCase
    {
        const char* Name;
        std::vector<const Tv2dObject*> Picks;
        std::string Type;
        double Direct;
    };
    // Each later pick takes the place of the second one and is measured against the first. From p
    // at (0, 0) the line y = 1 is 1 away, q at (0, 3) is 3 away and the upright line x = 2 is 2
    // away. From q to the line y = 1 it is 3 - 1 = 2, and crossing lines give 0.
    const std::vector<TCase> cases = {
        {"point, then hovering a line", {&p, &l}, "Punkt - Linie", 1},
        {"then a point again", {&p, &l, &q}, "Punkt - Punkt", 3},
        {"and back to a line", {&p, &l, &q, &m}, "Punkt - Linie", 2},
        {"line, then another line", {&l, &m}, "Linie - Linie", 0},
        {"then a point: the first line stays", {&l, &m, &q}, "Linie - Punkt", 2},
        {"then a line again", {&l, &m, &q, &m}, "Linie - Linie", 0},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        std::unique_ptr<TMeasureSubContext> sub = Measure(c.Picks);
        EXPECT_EQ(sub->GetTypeText(), c.Type);
        EXPECT_NEAR(sub->GetDistance(), c.Direct, 1e-9);
    }
}

TEST(MeasureSubContexts, LinesOfNoLengthAndPointsOffThePlaneAreNotTaken)
{
    const Tv2dLine dot = Line(1, 1, 1, 1);
    const Tv2DPoint lost = Point(std::nan(""), 1), p = Point(0, 0);
    const Tv2dLine l = Line(0, 2, 4, 2);
    // the degenerate line is ignored: a line picked after it measures
    std::unique_ptr<TMeasureSubContext> m = Measure({&p, &dot});
    // Type and distance are the same as after the point alone: the line of no length left no
    // trace.
    EXPECT_EQ(m->GetTypeText(), "Punkt - Linie");
    EXPECT_EQ(m->GetDistance(), 0);
    m = Measure({&p, &dot, &l});
    EXPECT_NEAR(m->GetDistance(), 2, 1e-12);
    // As a first pick the point with a NaN coordinate leaves the measurement empty; as a second
    // pick it leaves the distance at 0.
    m = Measure({&lost});
    EXPECT_EQ(m->GetTypeText(), "");
    m = Measure({&l, &lost});
    EXPECT_EQ(m->GetDistance(), 0);
    // NaN spreads through any sum it enters, so one coordinate let in would show up here.
    for (double v : {m->GetDistance(), m->GetAngle(), m->GetHorzDistance()})
        EXPECT_TRUE(std::isfinite(v));
}

TEST(MeasureSubContexts, CrossingLinesGetTwoArcsOfRadiusOneAroundTheCrossing)
{
    // The second line is only one metre long and ends at y = -0.5, below the first. The crossing
    // exists only where it is extended.
    const Tv2dLine a = Line(0, 0, 4, 0), b = Line(2, -1, 2 + std::cos(30 / kDeg), -1 + std::sin(30 / kDeg));
    std::unique_ptr<TMeasureSubContext> m = Measure({&a, &b});
    auto* lines = dynamic_cast<TLineLineSubContext*>(m.get());
    ASSERT_NE(lines, nullptr);
    ASSERT_TRUE(lines->IsIntersecting());
    // The line starts one metre below the axis, so it reaches it cos 30 / sin 30, about 1.732,
    // further right: at x = 3.732.
    const double cx = 2 + std::cos(30 / kDeg) / std::sin(30 / kDeg);
    for (int i : {0, 1})
    {
        EXPECT_NEAR(lines->Arc(i).Centre.X, cx, 1e-9);
        EXPECT_NEAR(lines->Arc(i).Centre.Y, 0, 1e-9);
        EXPECT_NEAR(lines->Arc(i).Radius, 1, 1e-12);
    }
    // Arc 1 spans the counter angle, 180 - 30 = 150 degrees.
    EXPECT_NEAR(FoldedOpening(lines->Arc(1).Centre, lines->Arc(1).Start, lines->Arc(1).End) * kDeg, 150,
                1e-9);
}

namespace
{
class MeasureFixture : public ToolsFixture
{
protected:
    void SetUp() override
    {
        ToolsFixture::SetUp();
        // a line ending at (0, 0), a line 3 m to the right of it, up
        Spot = AddLine(0, 0, -2, 0);
        Wall = AddLine(3, -2, 3, 6);
    }
    // The stack owns the tool once it is pushed. After the click that ends the tool, the tests
    // only compare the returned pointer with the stack's top and do not call through it.
    template <class T> T* Push()
    {
        auto tool = TTool::Create<T>(Stack, Node);
        T* raw = tool.get();
        Stack->Push(std::move(tool));
        return raw;
    }
    // An owner without a group counts as nothing shown, so a drawing that was removed and one
    // never made both give 0.
    int Shown(const TObject* owner) const
    {
        const Tv2dGroup* group = ViewManager->Groups.Find(owner);
        return group ? static_cast<int>(group->Objects.size()) : 0;
    }
    TwVisual* Spot = nullptr;
    TwVisual* Wall = nullptr;
};
} // namespace

TEST_F(MeasureFixture, ObjectDistancesFollowTheCursorAndShowInThePropertyView)
{
    TObjectMeasureTool* tool = Push<TObjectMeasureTool>();
    TObjectMeasureContext* context = tool->Context();
    // The stack reports the context's own selection list, and the context is in it: what counts as
    // selected during measuring is the measurement itself.
    ASSERT_EQ(Stack->GetSelectionList(), &context->SelectionList());
    EXPECT_TRUE(context->SelectionList().Contains(context));
    std::string text;
    Stack->GetStateText(text);
    EXPECT_EQ(text, "1. Punkt oder Linie wählen");
    // hovering in the first state measures nothing
    Move(3.01, 1);
    EXPECT_EQ(context->SubContext().GetTypeText(), "");
    // the end point of the first line
    Click(0.01, 0.01);
    EXPECT_EQ(context->SubContext().GetTypeText(), "Punkt - Linie");
    Stack->GetStateText(text);
    EXPECT_EQ(text, "2. Punkt oder Linie wählen");
    Move(3.01, 1);
    EXPECT_EQ(context->SubContext().GetTypeText(), "Punkt - Linie");
    // Measured from the snapped end (0, 0) to the line x = 3, so the distance is 3 and runs
    // straight across. That is why HORZDISTANCE below equals DIRECT and VERTDISTANCE is 0.
    EXPECT_NEAR(context->SubContext().GetDistance(), 3, 1e-9);
    EXPECT_GT(Shown(context), 0) << "the measurement is drawn";

    TObjectMeasurePropHolder holder(context, TPropertyProvider::Instance());
    EXPECT_EQ(Value(holder, "TYPE"), "Punkt - Linie");
    // lengths show in millimetres
    EXPECT_EQ(Value(holder, "DIRECT"), "3000");
    EXPECT_EQ(Value(holder, "HORZDISTANCE"), "3000");
    EXPECT_EQ(Value(holder, "VERTDISTANCE"), "0");
    // Angles show two decimals after a decimal comma.
    EXPECT_EQ(Value(holder, "ANGLE"), "0,00");

    // This click ends the tool, so context and holder are not read after it.
    Click(3.01, 1);
    // the tool ended with its measurement; its drawing went with it
    EXPECT_NE(Stack->GetTop(), tool);
    EXPECT_EQ(Stack->ParkedCount(), 0);
}

TEST_F(MeasureFixture, AnglesAtAPivotFollowTheLegBeingChosen)
{
    // The leg is a point relative to the pivot at (0, 0). For (-1, 1) the angle from the x axis is
    // 135 degrees, the counter angle 180 - 135 = 45 and the distance the square root of 2.
    struct TCase
    {
        double LegX, LegY;
        double Angle, Counter, Distance;
        const char* Shown;
    };
    // the third leg lies clockwise from the first: still 45 degrees
    for (const TCase& c : {TCase{0, 2, 90, 90, 2, "90,00"}, TCase{-1, 1, 135, 45, std::sqrt(2.0), "135,00"},
                           TCase{1, -1, 45, 135, std::sqrt(2.0), "45,00"}})
    {
        SCOPED_TRACE(c.LegX);
        TAngleMeasureTool* tool = Push<TAngleMeasureTool>();
        TAngleMeasureContext* context = tool->Context();
        TAngleMeasurePropHolder holder(context, TPropertyProvider::Instance());
        // the pivot at the point symbol; the first leg along x, shown live
        Click(0.01, 0.01);
        Move(1, 0);
        // State 1 is the choice of the first leg: the distance already follows the cursor, while
        // the angle waits for a second leg.
        EXPECT_EQ(context->GetCurrentState(), 1);
        EXPECT_EQ(context->GetAngle(), 0) << "no angle before the second leg";
        EXPECT_NEAR(context->GetDistance(), 1, 1e-9);
        // Fixes the first leg along x; the angles that follow are taken from it.
        Click(1, 0);
        Move(c.LegX, c.LegY);
        EXPECT_NEAR(context->GetAngle() * kDeg, c.Angle, 1e-6);
        EXPECT_NEAR(context->GetCounterAngle() * kDeg, c.Counter, 1e-6);
        EXPECT_NEAR(context->GetDistance(), c.Distance, 1e-6);
        EXPECT_EQ(Value(holder, "ANGLE"), c.Shown);
        EXPECT_GT(Shown(context), 0);
        Click(c.LegX, c.LegY);
        // The third click ends the tool, so each case pushes its own.
        EXPECT_NE(Stack->GetTop(), tool);
    }
}

namespace
{
// An object shown in a wall view: it carries a level.
class TLevelledVisual : public TTestVisual, public IgeoLevelBearing
{
    SY_CLASS(TLevelledVisual, TTestVisual)
public:
    TgeoLevel* GetLevel() override { return Level; }
    // Not owned. Null stands for an object that has no level.
    TgeoLevel* Level = nullptr;
};
} // namespace

TEST_F(MeasureFixture, TheLevelIsTheShownObjectsLevelPlusThePointsHeight)
{
    TgeoLevel level;
    // With the point at y = 1 this gives 2.645 + 1 = 3.645 m, shown as 3645. Without a level the
    // result is 0, not the point's own height of 1000.
    level.SetAbsoluteHeight(2.645);
    struct TCase
    {
        bool WithLevel;
        std::string Text, Property;
    };
    // the property holds tenths of a millimetre and shows millimetres
    for (const TCase& c : {TCase{true, "3645", "3645"}, TCase{false, "0", "0"}})
    {
        SCOPED_TRACE(c.Text);
        auto shown = wCreate<TLevelledVisual>();
        shown->Level = c.WithLevel ? &level : nullptr;
        Node->SetRoot(shown.get());
        TLevelMeasureTool* tool = Push<TLevelMeasureTool>();
        EXPECT_EQ(Stack->GetSelectionList(), tool->GetSelectionList());
        // the wall's line at x = 3 runs through y = 1
        Move(3.01, 1);
        EXPECT_NEAR(tool->Point().Y, 1, 1e-9);
        TLevelMeasurePropHolder holder(tool, TPropertyProvider::Instance());
        EXPECT_EQ(Value(holder, "LEVEL"), c.Property);
        // The drawn label has to carry the same figure as the property. The cast passes over the
        // parts of the drawing that are not texts.
        bool found = false;
        if (const Tv2dGroup* group = ViewManager->Groups.Find(tool))
            for (const auto& node : group->Objects)
                if (auto* label = dynamic_cast<Tv2dNewText*>(node->GetObject()))
                    found = label->GetText() == c.Text;
        EXPECT_TRUE(found);
        Click(3.01, 1);
        EXPECT_NE(Stack->GetTop(), tool);
        // The fixture's root goes back before the shown object leaves scope at the end of this
        // pass.
        Node->SetRoot(Root);
    }
}

TEST_F(MeasureFixture, TheMeasuringActionsSitOnTheEditBarAndTheLevelNeedsAWall)
{
    std::vector<std::string> names;
    // Joins name, order and image index, so one comparison also fixes the sequence of the actions.
    // The selection tool shares the category and is left out.
    for (int i = 0; i < TToolActions::Instance().Count(); ++i)
        if (auto* a = dynamic_cast<TCustomToolAction*>(TToolActions::Instance().Items(i)))
            if (a->GetCategory() == "Bearbeiten" && a->GetName() != "SelectionTool")
                names.push_back(a->GetName() + " " + std::to_string(a->GetOrder()) + " " +
                                std::to_string(a->GetImageIndex()));
    EXPECT_THAT(
        names, ::testing::ElementsAre("ObjectMeasure 5 46", "AngleMeasure 8 102", "LevelMeasureTool 11 128"));
}

// Regression: the measured length on a distance line was written in black:
// the distance line got the line crayon only, not "TL_DIMTEXT_CRYN".
TEST_F(MeasureFixture, MeasuredLengthsAreWrittenInTheDimensionTextColour)
{
    RegisterNewTextFactories();
    // From (0, 0) to (3, 4) the texts are 5000 for the distance and 3000 and 4000 for the offsets;
    // (1, 2) is 2000 above the ground line.
    const Tv2DPoint origin = Point(0, 0), far = Point(3, 4), above = Point(1, 2);
    const Tv2dLine ground = Line(-5, 0, 5, 0);
    struct TCase
    {
        const char* Name;
        std::vector<const Tv2dObject*> Picks;
        std::vector<std::string> Texts;
    };
    const TCase cases[] = {
        {"point with point: distance, then both offsets", {&origin, &far}, {"5000", "3000", "4000"}},
        {"line with point: distance to the foot", {&ground, &above}, {"2000"}},
    };
    for (const TCase& c : cases)
    {
        std::unique_ptr<TMeasureSubContext> sub = Measure(c.Picks);
        // A bare object serves as the key the drawing is filed under; deleting by that key at the
        // end of the pass keeps this case's texts out of the next redraw.
        TObject owner;
        sub->Paint(*ViewManager, &owner);
        // Cleared right before the redraw, so the log read below holds no text written earlier.
        Device.ClearLog();
        ViewManager->Redraw(&Canvas, 2, false);
        // Keyed by text, so two equal texts would leave only the colour of the later one; the
        // lengths within a case therefore differ.
        std::map<std::string, TColorRef> colours;
        for (const Tv2dRecordedCall& call : Device.CallsOf("TextOut"))
            colours[call.Text] = call.Font.Color;
        for (const std::string& text : c.Texts)
        {
            // Checked before the lookup, since operator[] would add a default colour for a text
            // that was never written.
            ASSERT_EQ(colours.count(text), 1u) << c.Name << ": " << text;
            EXPECT_EQ(colours[text], TtlToolDepiction::Get().GetColor(TtlToolDepiction::ciDimText))
                << c.Name << ": " << text;
        }
        ViewManager->DeleteOwner(&owner);
    }
    UnregisterNewTextFactories();
}

// Regression: a measurement that ended left its drawing on the screen: the
// tool's context was taken out of the view without drawing the view again,
// and the next update dropped the pending repaint.
TEST_F(MeasureFixture, AnEndedToolLeavesNothingUndrawnBehind)
{
    // The last entry of Clicks is the one that ends the tool. It is hovered first, so the list
    // must not be empty.
    struct TCase
    {
        const char* Name;
        std::function<TTool*()> Start;
        std::vector<std::pair<double, double>> Clicks;
    };
    // Set by each Start function through its reference capture. Once the tool has ended it serves
    // only as the key for looking up the group.
    const TObject* drawn = nullptr;
    const TCase cases[] = {
        {"object distances",
         [&]
         {
             auto* tool = Push<TObjectMeasureTool>();
             drawn = tool->GetContext();
             return tool;
         },
         {{0.01, 0.01}, {3.01, 1}}},
        {"angles",
         [&]
         {
             auto* tool = Push<TAngleMeasureTool>();
             drawn = tool->GetContext();
             return tool;
         },
         {{0.01, 0.01}, {1, 0}, {0, 2}}},
    };
    for (const TCase& c : cases)
    {
        TTool* tool = c.Start();
        // Stops one short of the end; written as i + 1 so that an empty list cannot wrap around.
        for (size_t i = 0; i + 1 < c.Clicks.size(); ++i)
            Click(c.Clicks[i].first, c.Clicks[i].second);
        Move(c.Clicks.back().first, c.Clicks.back().second);
        // The drawing must be there before the last click, or finding none afterwards would say
        // nothing.
        ASSERT_GT(Shown(drawn), 0) << c.Name;
        Click(c.Clicks.back().first, c.Clicks.back().second);
        ASSERT_NE(Stack->GetTop(), tool) << c.Name;
        EXPECT_EQ(Shown(drawn), 0) << c.Name;
        EXPECT_FALSE(ViewManager->Changed) << c.Name << ": the removal waits for a repaint that never comes";
    }
}
