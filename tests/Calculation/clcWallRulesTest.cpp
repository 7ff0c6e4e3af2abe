#include "clcTestSupport.h"

#include "Calculation/clcCutLengthRules.h"
#include "Calculation/clcWallCutValues.h"
#include "Calculation/clcWallRules.h"
#include "Geometry2D/geoPolyUnion2D.h"
#include "Geometry2D/geoShells2D.h"
#include "Model/Segments/sgmLayers.h"
#include "Model/Segments/sgmOpenings.h"
#include "Model/modExpansionJoints.h"
#include "ModelProperties/wElementPropHolder.h"
#include "Options/optEntries.h"
#include "Properties/propModel.h"
#include "Properties/propStdProperties.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

using namespace sy;
using namespace sy::test;

namespace
{

// A wall 5 m long and 2.5 m high, ends free, with segments of the test's
// choice.
class WallRules : public SystemCalculationTest
{
protected:
    void SetUp() override
    {
        SystemCalculationTest::SetUp();
        Wall = wCreate<TWall>();
        Wall->GetPosition().SetThickness(0.3);
        Wall->GetPosition().SetBasePoint(0, 0, 0);
        Wall->GetPosition().SetBasePoint(1, 5.0, 0);
        Wall->RebuildShell();
        Wall->GetShell()->SetHeight(2.5);
        TgeoPolygon2D rect;
        rect.SetRect(0, 0, 5.0, 2.5);
        Wall->GetShell()->SetElevationOutline(rect);
    }
    void TearDown() override
    {
        Wall.reset();
        SystemCalculationTest::TearDown();
    }
    template <class T> T& Add(double x1, double y1, double x2, double y2)
    {
        TsgmSegment* segment = wCreate<TsgmSegment>().release();
        Wall->GetChildren().Insert(Wall->GetChildCount(), segment);
        segment->SetRole(T::CreateRole(segment));
        segment->GetRole()->SetBounds(x1, y1, x2, y2);
        TclcCache::Instance().Clear();
        return *static_cast<T*>(segment->GetRole());
    }
    // A rule's value for the wall from a fresh rule of the class.
    std::unique_ptr<TclcResult> Run(const std::string& ruleName)
    {
        auto rule = TclcClasses::Instance().CreateRule(ruleName);
        EXPECT_TRUE(rule) << ruleName;
        auto result = std::make_unique<TclcResult>();
        if (rule && rule->Accepts(Wall.get()))
            rule->Evaluate(Wall.get(), *result, 0);
        return result;
    }
    double Value(const std::string& ruleName, bool* answered = nullptr)
    {
        auto tuple = Run(ruleName)->ToTuple();
        if (answered)
            *answered = !tuple->IsEmpty();
        return tuple->IsEmpty() ? -1 : tuple->First()->Value().AsDouble()->Value();
    }
    double Calc(const char* name)
    {
        double v = -1;
        EXPECT_TRUE(modCalc::GetCalcValueDouble(Wall.get(), name, v)) << name;
        return v;
    }
    std::unique_ptr<TWall> Wall;
};

} // namespace

// A rectangular wall with free ends: one vertical cut; the estimate is its
// height, area and volume the elevation's.
TEST_F(WallRules, APlainWall)
{
    EXPECT_NEAR(Calc("cutlength.length"), 2.5, 1e-9);
    EXPECT_NEAR(Calc("cutlength"), 2.5, 1e-9);
    EXPECT_NEAR(Calc("calculation.cutlength"), 2.5, 1e-9);
    EXPECT_NEAR(Calc("calculation.area"), 12.5, 1e-9);
    EXPECT_NEAR(Calc("wall.volume"), 12.5 * 0.3, 1e-9);
    EXPECT_NEAR(Value("Std:wall.cutlength"), 2.5, 1e-9);
    EXPECT_NEAR(Value("Std:wall.area"), 12.5, 1e-9);
    EXPECT_EQ(Calc("wall.lolevgaplen"), 0);
    EXPECT_EQ(Calc("wall.lolevgapvol"), 0);
    // the common cut is dimensioned on the right side by default
    auto result = Run("Calc:cutlength.common");
    ASSERT_EQ(result->Count(), 1);
    ASSERT_EQ(result->GetItem(0)->Markups().size(), 1u);
    const TgeoLine2D& line = result->GetItem(0)->Markups()[0]->Line();
    EXPECT_NEAR(line.P1.X, 5.0, 1e-9);
    EXPECT_NEAR(line.P1.Y, 0.0, 1e-9);
    EXPECT_NEAR(line.P2.Y, 2.5, 1e-9);
    // every "cutlength" contribution sits in one term "length"
    auto all = TclcCalculation::Instance().EvaluateOn("cutlength", Wall.get());
    EXPECT_EQ(all->Count(), 6);
    EXPECT_EQ(all->ToTuple()->Count(), 1);
    EXPECT_EQ(all->ToTuple()->First()->Name(), "length");
}

// The estimate adds an opening's height and width, a lintel's twice height
// and width (a door 1.0 x 2.1: 3.1; a lintel 1.5 x 0.25: 2.0).
TEST_F(WallRules, EstimateCountsOpeningsAndLintels)
{
    Add<TsgmOpening>(1.0, 0, 2.0, 2.1);
    EXPECT_NEAR(Value("Std:wall.cutlength"), 2.5 + 3.1, 1e-9);
    Add<TsgmLintel>(0.75, 2.1, 2.25, 2.35);
    EXPECT_NEAR(Value("Std:wall.cutlength"), 2.5 + 3.1 + 2.0, 1e-9);
}

// A window with a parapet below and masonry above its lintel: the centre
// line over its height, parapet plus width, lintel1, the width at the top.
TEST_F(WallRules, AWindowWithParapetAndLintel)
{
    Add<TsgmOpening>(1.0, 1.0, 2.0, 2.1);
    Add<TsgmLintel>(0.75, 2.1, 2.25, 2.35);
    const double openings = 1.1 + (1.0 + 1.0) + 3.1 + 1.0;
    EXPECT_NEAR(Value("Calc:cutlength.openings"), openings, 1e-6);
    EXPECT_NEAR(Calc("cutlength.length"), 2.5 + openings, 1e-6);
    // the surcharge texts of parapet and lintel
    auto result = Run("Calc:cutlength.openings");
    std::vector<std::string> texts;
    for (const auto& m : result->GetItem(0)->Markups())
        if (auto* t = dynamic_cast<TclcTextMarkup*>(m.get()))
            texts.push_back(t->Text);
    EXPECT_EQ(texts, (std::vector<std::string>{"+ 1,00m", "+ 3,10m"}));
    // the area leaves the window out
    EXPECT_NEAR(Calc("calculation.area"), 12.5 - 1.1, 1e-6);
}

// Changing "lintel1" in the options changes the next value by the
// difference.
TEST_F(WallRules, LintelSurchargeFromTheOptions)
{
    Add<TsgmOpening>(1.0, 1.0, 2.0, 2.1);
    Add<TsgmLintel>(0.75, 2.1, 2.25, 2.35);
    const double before = Calc("cutlength.length");
    auto* cluster = ToptAppBase::Instance().FindCluster("Calculation.cutlength");
    ASSERT_TRUE(cluster);
    // the keys of the openings rule, in order
    std::vector<std::string> keys;
    auto* set = static_cast<TclcOptions*>(cluster)->Set();
    for (int s = 0; s < set->SheetCount(); ++s)
        for (int g = 0; g < set->Sheets(s)->Count(); ++g)
            for (int p = 0; p < set->Sheets(s)->Items(g)->Count(); ++p)
            {
                const std::string& name = set->Sheets(s)->Items(g)->Items(p)->Name;
                if (name.rfind("Calc:cutlength.openings.", 0) == 0)
                    keys.push_back(name.substr(24));
            }
    EXPECT_EQ(keys, (std::vector<std::string>{"markup", "dimension", "lintel0", "lintel1", "parapet"}));
    auto* entry = dynamic_cast<ToptDoubleEntry*>(cluster->FindEntry("Calc:cutlength.openings.lintel1"));
    ASSERT_TRUE(entry);
    entry->Value = 4.0;
    cluster->WorkingGroup().SetModified(true);
    cluster->Commit();
    cluster->Reload(false);
    EXPECT_NEAR(Calc("cutlength.length") - before, 0.9, 1e-9);
}

// Top layers are cut to the grid: a layer 1.30 wide counts Ceil(2.0 +
// 0.0001) = 3 grid lengths, one 1.0 wide 2.
TEST_F(WallRules, TopLayersToTheGrid)
{
    // layers standing out over the wall's top
    auto& wide = Add<TsgmLayer>(0, 2.4, 1.30, 2.65);
    ASSERT_TRUE(wide.OverlapsWallShell());
    EXPECT_NEAR(Value("Calc:cutlength.segments"), 3 * 0.65 + 0.25, 1e-9);
    Add<TsgmLayer>(2.0, 2.4, 3.0, 2.65);
    auto result = Run("Calc:cutlength.segments");
    EXPECT_NEAR(result->ToTuple()->First()->Value().AsDouble()->Value(), (1.95 + 0.25) + (1.30 + 0.25), 1e-9);
    std::vector<std::string> texts;
    for (const auto& m : result->GetItem(0)->Markups())
        if (auto* t = dynamic_cast<TclcTextMarkup*>(m.get()))
            texts.push_back(t->Text);
    EXPECT_EQ(texts, (std::vector<std::string>{"+ 0,90m", "+ 0,55m"}));
}

// A grid of 0 or less never divides: the layer counts its own length.
TEST_F(WallRules, ANonPositiveGridDoesNotDivide)
{
    Add<TsgmLayer>(0, 2.4, 1.30, 2.65);
    for (double grid : {0.0, -0.65, std::nan("")})
    {
        auto rule = TclcClasses::Instance().CreateRule("Calc:cutlength.segments");
        static_cast<TclcCalcTopSegmentRule&>(*rule).Grid = grid;
        TclcResult result;
        rule->Evaluate(Wall.get(), result, 0);
        EXPECT_NEAR(result.ToTuple()->First()->Value().AsDouble()->Value(), 1.30 + 0.25, 1e-9) << grid;
    }
}

template <class F> void ForEachParameterOf(const ToptParameterSet& set, F visit)
{
    auto list = set.BuildParameterList();
    for (int i = 0; i < list->Count(); ++i)
        if (ToptParameter* p = list->GetParameter(i))
            visit(*p);
}

// Every option a rule shows comes back when the rule reads its sheet: each
// number and switch changed in the sheet reaches a fresh rule, and the rule
// shows the changed values in turn; a sheet without a rule's option leaves
// that option alone.
TEST_F(WallRules, OptionsRoundTripThroughTheirSheet)
{
    for (const char* name :
         {"Calc:cutlength.common", "Calc:cutlength.gables", "Calc:cutlength.miters", "Calc:cutlength.joints",
          "Calc:cutlength.openings", "Calc:cutlength.segments", "Std:part.cutlength", "Cuts:mitercut.length"})
    {
        SCOPED_TRACE(name);
        auto shown = TclcClasses::Instance().CreateRule(name)->CreateParameterSet();
        ASSERT_TRUE(shown);
        std::map<std::string, double> numbers;
        std::map<std::string, bool> switches;
        ForEachParameterOf(*shown,
                           [&](ToptParameter& p)
                           {
                               if (p.GetKind() == pkDouble)
                               {
                                   const double changed = p.Value()->AsDouble()->Value() + 0.25;
                                   numbers[p.Name] = changed;
                                   p.SetValue(BoxDouble(changed));
                               }
                               else if (p.GetKind() == pkBoolean)
                               {
                                   const bool changed = !p.Value()->AsBoolean()->Value();
                                   switches[p.Name] = changed;
                                   p.SetValue(BoxBoolean(changed));
                               }
                           });
        ASSERT_FALSE(numbers.empty() && switches.empty());
        auto fresh = TclcClasses::Instance().CreateRule(name);
        fresh->ReadParameters(*shown);
        auto again = fresh->CreateParameterSet();
        int seen = 0;
        ForEachParameterOf(*again,
                           [&](ToptParameter& p)
                           {
                               ++seen;
                               if (p.GetKind() == pkDouble)
                                   EXPECT_EQ(p.Value()->AsDouble()->Value(), numbers.at(p.Name)) << p.Name;
                               else
                                   EXPECT_EQ(p.Value()->AsBoolean()->Value(), switches.at(p.Name)) << p.Name;
                           });
        EXPECT_EQ(seen, static_cast<int>(numbers.size() + switches.size()));
        // an empty sheet changes nothing
        ToptParameterSet empty;
        auto untouched = TclcClasses::Instance().CreateRule(name);
        untouched->ReadParameters(empty);
        auto defaults = TclcClasses::Instance().CreateRule(name)->CreateParameterSet();
        auto afterEmpty = untouched->CreateParameterSet();
        ForEachParameterOf(*defaults,
                           [&](ToptParameter& p)
                           {
                               ToptParameter* q = afterEmpty->FindParameter(p.Name);
                               ASSERT_TRUE(q) << p.Name;
                               EXPECT_TRUE(p.Value()->Equals(q->Value())) << p.Name;
                           });
    }
}

// The gap below the lowest layers: bricked layers with their first flag
// clear first; a wall without layers has none.
TEST_F(WallRules, LowLevelGap)
{
    auto& layer = Add<TsgmBrickedLayer>(0, 0.1, 5.0, 0.35);
    layer.Passive = false;
    EXPECT_NEAR(Calc("wall.lolevgaplen"), 5.0, 1e-6);
    EXPECT_NEAR(Calc("wall.lolevgapvol"), 5.0 * 0.1 * 0.3, 1e-6);
    auto edges = GetLowestLayerEdges(*Wall);
    ASSERT_EQ(edges.size(), 1u);
    EXPECT_NEAR(edges[0]->P1.Y, 0.1, 1e-9);
    // a passive layer lower down does not lower the gap's top while an
    // active one exists; reaching into the gap, it is cut out of it
    auto& low = Add<TsgmBrickedLayer>(0, 0.05, 5.0, 0.1);
    low.Passive = true;
    EXPECT_NEAR(Calc("wall.lolevgapvol"), 5.0 * 0.05 * 0.3, 1e-6);
    EXPECT_NEAR(GetLowestLayerEdges(*Wall)[0]->P1.Y, 0.1, 1e-9);
    EXPECT_TRUE(IsGapLayerSegment(low.GetSegment(), 1));
    EXPECT_FALSE(IsGapLayerSegment(low.GetSegment(), 0));
}

// Regression: where a wall lays no levelling course (a crossing the other
// wall runs through at the foot, a door) the gap reached up the whole
// height, so every course that gave the crossing up added its width to
// the levelling length, and the gap under both pieces counted as one.
TEST_F(WallRules, TheGapLiesOnlyUnderTheLevellingCourseLaid)
{
    // the crossing 2.4..2.6 is given up at the foot and in every second
    // course; the wall above it is of bricks 0.25 high
    const double pieces[][2] = {{0.2, 2.4}, {2.6, 4.9}};
    for (const auto& [from, to] : pieces)
        Add<TsgmBrickedLayer>(from, 0.02, to, 0.125).Passive = false;
    for (int course = 0; course < 9; ++course)
    {
        const double y = 0.125 + 0.25 * course;
        if (course % 2 == 1)
            Add<TsgmBrick>(0.2, y, 4.9, y + 0.25);
        else
            for (const auto& [from, to] : pieces)
                Add<TsgmBrick>(from, y, to, y + 0.25);
    }
    const double laid = (2.4 - 0.2) + (4.9 - 2.6);
    EXPECT_NEAR(Calc("wall.lolevgaplen"), laid, 1e-6);
    EXPECT_NEAR(Calc("wall.lolevgapvol"), laid * 0.02 * 0.3, 1e-6);
    // a course resting on the wall's foot leaves no gap of its own beside
    // the levelling course
    auto mesh = BuildLowLevelGapMesh(*Wall);
    ASSERT_EQ(mesh->GetCount(), 2);
    for (int i = 0; i < mesh->GetCount(); ++i)
        EXPECT_NEAR(mesh->GetItem(i)->Outer.GetMaxY(), 0.02, 1e-9) << i;
}

// The wall's cut values: a new wall gets them with nothing stored; the
// height cut adds the shell length; overrides win; a tiny value removes.
TEST_F(WallRules, CutValuesAndTheirOverrides)
{
    auto wall = wCreate<TWall>();
    TclcWallCutValues* fresh = FindWallCutValues(*wall);
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->Name(), "Calculation");
    std::string caption;
    fresh->GetName(caption);
    EXPECT_EQ(caption, "Kalkulation");
    EXPECT_EQ(fresh->GetOrder(), 1);
    EXPECT_FALSE(fresh->HasCutLength() || fresh->HasArea() || fresh->HasHeightCutLength() ||
                 fresh->HasPartsCutLength() || fresh->IsHeightCut());

    TclcWallCutValues* values = FindWallCutValues(*Wall);
    ASSERT_TRUE(values);
    EXPECT_NEAR(values->GetCutLength(), 2.5, 1e-9);
    EXPECT_NEAR(Calc("wall.cutlength"), 2.5, 1e-9);
    EXPECT_NEAR(Calc("wall.area"), 12.5, 1e-9);
    values->SetIsHeightCut(true);
    EXPECT_NEAR(values->GetHeightCutLength(), 5.0, 1e-9);
    EXPECT_NEAR(values->GetCutLength(), 7.5, 1e-9);
    EXPECT_NEAR(Calc("wall.cutlength"), 7.5, 1e-9); // the change dropped the cached value
    values->SetHeightCutLength(4.0);
    EXPECT_NEAR(values->GetCutLength(), 6.5, 1e-9);
    // toggling keeps the shown total: the stored part leaves the height cut out
    values->ToggleCutLength();
    ASSERT_TRUE(values->HasCutLength());
    EXPECT_NEAR(*values->StoredCutLength(), 2.5, 1e-9);
    EXPECT_NEAR(values->GetCutLength(), 6.5, 1e-9);
    values->SetCutLength(3.0);
    EXPECT_NEAR(values->GetCutLength(), 7.0, 1e-9);
    for (double gone : {0.00005, 0.0, -1.0, std::nan("")})
    {
        values->SetCutLength(3.0);
        values->SetCutLength(gone);
        EXPECT_FALSE(values->HasCutLength()) << gone;
    }
    values->SetArea(10);
    EXPECT_NEAR(Calc("wall.area"), 10, 1e-9);
    values->ToggleArea();
    EXPECT_FALSE(values->HasArea());
    // a wall without bricks has no parts cut length
    EXPECT_EQ(values->GetPartsCutLength(), 0);
}

// The record's four pairs, each a Boolean and, when set, the Double, then
// the height-cut flag; read from hand-built bytes below the representation
// level, and written the same.
TEST_F(WallRules, CutValuesRecord)
{
    auto pairs = [](std::optional<double> cut, std::optional<double> area, std::optional<double> height,
                    std::optional<double> parts)
    {
        Bytes b;
        for (auto v : {cut, area, height, parts})
        {
            b.U8(v ? 1 : 0);
            if (v)
                b.F64(*v);
        }
        return b;
    };
    auto record = [](const Bytes& values, bool heightCut)
    {
        Bytes b;
        b.ClassBlock(10, 2, 1, 0, "CLC_WALLCUTVALUES");
        b.DataBlock(10, 0x10000000, 1, 1, 0, Bytes().Str("Calculation"));
        b.DataBlock(10, 0x10000000, 2, 1, 0, values);
        b.DataBlock(10, 0x10000001, 2, 1, 0, Bytes().U8(heightCut ? 1 : 0));
        b.RootList({10});
        return b;
    };
    struct Case
    {
        Bytes Values;
        bool Read;
        std::optional<double> Cut, Area, Height, Parts;
    } cases[] = {
        // a first pair without value, the later ones present
        {pairs({}, 12.5, {}, 3.25), true, {}, 12.5, {}, 3.25},
        {pairs(2.0, {}, 4.0, {}), true, 2.0, {}, 4.0, {}},
        // a stored value that is no number is not taken
        {pairs(std::nan(""), HUGE_VAL, {}, 1.0), true, {}, {}, {}, 1.0},
        // cut short: the block fails
        {Bytes().U8(1).F64(2.0).U8(0), false, {}, {}, {}, {}},
    };
    int n = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(n++);
        auto read = Read(record(c.Values, true));
        auto* values = read.First<TclcWallCutValues>();
        if (!c.Read)
        {
            // nothing of a block cut short is taken
            EXPECT_TRUE(!values || !values->HasCutLength());
            continue;
        }
        ASSERT_TRUE(values);
        EXPECT_EQ(values->Name(), "Calculation");
        EXPECT_TRUE(values->IsHeightCut());
        EXPECT_EQ(values->StoredCutLength(), c.Cut);
        EXPECT_EQ(values->StoredArea(), c.Area);
        EXPECT_EQ(values->StoredHeightCutLength(), c.Height);
        EXPECT_EQ(values->StoredPartsCutLength(), c.Parts);
    }

    // the writer's blocks of the level, byte for byte
    TclcWallCutValues* values = FindWallCutValues(*Wall);
    ASSERT_TRUE(values);
    values->SetArea(12.5);
    values->SetPartsCutLength(3.25);
    values->SetIsHeightCut(true);
    const uint32_t id = IdOf(values);
    Bytes expected;
    expected.DataBlock(id, 0x10000000, 2, 1, 0, pairs({}, 12.5, {}, 3.25));
    expected.DataBlock(id, 0x10000001, 2, 1, 0, Bytes().U8(1));
    const std::vector<uint8_t> written = Written({values});
    EXPECT_NE(std::search(written.begin(), written.end(), expected.v.begin(), expected.v.end()), written.end());
    Bytes classBlock;
    classBlock.ClassBlock(id, 2, 1, 0, "CLC_WALLCUTVALUES");
    EXPECT_NE(std::search(written.begin(), written.end(), classBlock.v.begin(), classBlock.v.end()), written.end());
}

namespace
{
TPropertyNode* FindCutNode(TCategoryList& categories, const std::string& key)
{
    TPropertyGroupCategory* c = categories.FindByKey("Std");
    // the group is named by the representation's caption
    TPropertyGroup* g = c ? c->Groups().FindByKey("Kalkulation") : nullptr;
    return g ? g->Nodes().FindByKey(key) : nullptr;
}
} // namespace

// The wall's properties show its cut values, two decimals, read only; the
// height cut is chosen from "Ja" and "Nein", and while it is set its length
// is shown too.
TEST_F(WallRules, CutValuesAmongTheWallsProperties)
{
    TclcWallCutValues* values = FindWallCutValues(*Wall);
    ASSERT_TRUE(values);
    values->SetCutLength(2.125);
    {
        TwElementPropHolder holder(Wall.get(), nullptr);
        TCategoryList& categories = holder.GetCategories();
        auto* cut = dynamic_cast<TStdPropertyNode*>(FindCutNode(categories, "CUTLENGTH"));
        auto* area = dynamic_cast<TStdPropertyNode*>(FindCutNode(categories, "AREA"));
        auto* heightCut = dynamic_cast<TComboPropertyNode*>(FindCutNode(categories, "ISHEIGHTCUT"));
        ASSERT_TRUE(cut && area && heightCut);
        EXPECT_EQ(FindCutNode(categories, "HEIGHTCUT"), nullptr);
        EXPECT_EQ(FindCutNode(categories, "EFFCUTLENGTH"), nullptr);
        EXPECT_TRUE(cut->Property()->GetReadOnly());
        EXPECT_EQ(dynamic_cast<TStdProperty*>(cut->Property())->Caption(), "Sägelänge");
        EXPECT_EQ(cut->GetValueText(), "2,13"); // halves away from zero
        EXPECT_EQ(area->GetValueText(), "12,5");
        std::vector<std::string> items;
        heightCut->FillItems(items);
        EXPECT_EQ(items, (std::vector<std::string>{"Ja", "Nein"}));
        EXPECT_EQ(heightCut->GetValueText(), "Nein");
        heightCut->SetValueText("Ja");
        EXPECT_TRUE(values->IsHeightCut());
    }
    TwElementPropHolder holder(Wall.get(), nullptr);
    auto* length = dynamic_cast<TEllipsePropertyNode*>(FindCutNode(holder.GetCategories(), "HEIGHTCUT"));
    ASSERT_TRUE(length);
    EXPECT_EQ(length->GetValueText(), "5");
    EXPECT_EQ(length->GetFontStyle(), 0);
    length->SetValueText("4,5");
    EXPECT_TRUE(values->HasHeightCutLength());
    EXPECT_EQ(length->GetFontStyle(), propStdProperties::fsBold);
    length->Click(nullptr); // the button removes the stored length again
    EXPECT_FALSE(values->HasHeightCutLength());
    EXPECT_EQ(dynamic_cast<TStdPropertyNode*>(FindCutNode(holder.GetCategories(), "CUTLENGTH"))->GetValueText(),
              "7,13");
}

// Expansion joints: per section its length times the factor, with factor
// texts of factor - 1; as whole joints the height each, dimensioned at the
// joint's smallest x. A joint without sections has no position: it counts,
// but is not dimensioned far outside the wall.
TEST_F(WallRules, ExpansionJoints)
{
    auto* joint = wCreate<TmodExpansionJoint>().release();
    Wall->GetChildren().Insert(Wall->GetChildCount(), joint);
    auto rule = TclcClasses::Instance().CreateRule("Calc:cutlength.joints");
    auto& joints = static_cast<TclcCalcJointRule&>(*rule);
    auto run = [&]
    {
        auto result = std::make_unique<TclcResult>();
        rule->Evaluate(Wall.get(), *result, 0);
        return result;
    };
    joints.Segments = false;
    auto result = run();
    EXPECT_NEAR(result->ToTuple()->First()->Value().AsDouble()->Value(), 1.5 * 2.5, 1e-9);
    EXPECT_TRUE(result->GetItem(0)->Markups().empty());

    joint->AddSection(std::make_unique<TmodJointSection>(-1, 2.0, 0.0, 2.0, 1.0));
    auto hidden = std::make_unique<TmodJointSection>(-1, 2.2, 1.0, 2.2, 2.5);
    hidden->Hidden = true;
    joint->AddSection(std::move(hidden));
    result = run();
    ASSERT_FALSE(result->GetItem(0)->Markups().empty());
    EXPECT_NEAR(result->GetItem(0)->Markups()[0]->Line().P1.X, 2.0, 1e-9);

    joints.Segments = true; // the hidden section is left out
    result = run();
    EXPECT_NEAR(result->ToTuple()->First()->Value().AsDouble()->Value(), 1.5 * 1.0, 1e-9);
    std::vector<std::string> texts;
    for (const auto& m : result->GetItem(0)->Markups())
        if (auto* t = dynamic_cast<TclcTextMarkup*>(m.get()))
            texts.push_back(t->Text);
    EXPECT_EQ(texts, (std::vector<std::string>{"+ 0,5 x 1,00m"}));
    joints.Factor = 1.0; // no texts at 1.0
    result = run();
    for (const auto& m : result->GetItem(0)->Markups())
        EXPECT_FALSE(dynamic_cast<TclcTextMarkup*>(m.get()));
}

namespace
{
// An object shown as a wall, as a wall reference is.
class TWallStandIn : public TwObject, public IsyWallProvider
{
public:
    TWall* Target = nullptr;
    TWall* GetWall() override { return Target; }
    TgeoShell2D* GetShell() override { return Target != nullptr ? Target->GetShell() : nullptr; }
    bool IsReference() override { return true; }
    TgeoLevel* GetLevel() override { return nullptr; }
    double GetNumberPosition() override { return 0.5; }
    std::unique_ptr<TgeoTransform2D> GetPlanToLocal() override { return nullptr; }
    std::unique_ptr<TgeoTransform2D> GetLocalToPlan() override { return nullptr; }
};
} // namespace

// A wall reference is computed with its wall; one whose wall is gone is
// accepted and computes nothing.
TEST_F(WallRules, WallReferencesComputeWithTheirWall)
{
    TWallStandIn reference;
    reference.Target = Wall.get();
    auto rule = TclcClasses::Instance().CreateRule("Std:wall.area");
    ASSERT_TRUE(rule);
    ASSERT_TRUE(rule->Accepts(&reference));
    TclcResult result;
    rule->Evaluate(&reference, result, 0);
    ASSERT_FALSE(result.ToTuple()->IsEmpty());
    EXPECT_NEAR(result.ToTuple()->First()->Value().AsDouble()->Value(), 12.5, 1e-9);

    TWallStandIn orphan;
    ASSERT_TRUE(rule->Accepts(&orphan));
    TclcResult none;
    rule->Evaluate(&orphan, none, 0);
    EXPECT_TRUE(none.ToTuple()->IsEmpty());
    EXPECT_FALSE(rule->Accepts(&Db));
}
