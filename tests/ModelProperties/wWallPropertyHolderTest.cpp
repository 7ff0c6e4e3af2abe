/*
 * Checks the property rows of a wall: the tree of categories, groups and nodes, the texts shown,
 * writes through nodes and the merge of two selected walls. The fixture sets presets and builds
 * straight walls with coordinates in metres, while the rows show lengths in millimetres. Most
 * tests put a TWallPropertyHolder on a wall and look nodes up by category, group and key. Values
 * are read from the wall on demand, so a test can change the wall and read the same holder again.
 * The last test goes through the program-wide provider and its selection list, where the nodes
 * carry proxies.
 */
#include "ModelProperties/wWallPropertyHolder.h"
#include "Geometry2D/geoShells2D.h"
#include "Material/matDatabase.h"
#include "Material/matMaterials.h"
#include "Material/matSystems.h"
#include "Properties/propProviders.h"
#include "Properties/propSelection.h"
#include "Properties/propStdProperties.h"
#include "Root/wRootSeams.h"

#include "../Model/modTestSupport.h"

#include <cmath>
#include <limits>
#include <numbers>
#include <ostream>

namespace sy::test
{
namespace
{

// "Std:WALL(Wand)=ID,...;LEVEL(Niveau)=...|Prototype:..."
std::string WallPropertyHolderDump(TCategoryList& categories)
{
    // Each separator is written before an item unless it is the first of its level, so the result
    // has no trailing marks and compares directly with a literal such as WallTree.
    std::string text;
    for (int c = 0; c < categories.Count(); ++c)
    {
        TPropertyGroupCategory* category = categories.GetCategory(c);
        text += (c ? "|" : "") + category->Key() + ":";
        for (int g = 0; g < category->Groups().Count(); ++g)
        {
            TPropertyGroup* group = category->Groups().GetGroup(g);
            text += (g ? ";" : "") + group->Key() + "(" + group->Caption() + ")=";
            for (int n = 0; n < group->Nodes().Count(); ++n)
                text += (n ? "," : "") + group->Nodes().GetNode(n)->Property()->Key();
        }
    }
    return text;
}

// Returns null as soon as the category, the group or the key is missing, so a caller can assert on
// the result instead of crashing on the way.
TPropertyNode* WallPropertyHolderFindNode(TCategoryList& categories, const std::string& category,
                                          const std::string& group, const std::string& key)
{
    TPropertyGroupCategory* c = categories.FindByKey(category);
    TPropertyGroup* g = c ? c->Groups().FindByKey(group) : nullptr;
    return g ? g->Nodes().FindByKey(key) : nullptr;
}

std::string Value(TCategoryList& categories, const std::string& group, const std::string& key)
{
    auto* node = dynamic_cast<TStdPropertyNode*>(WallPropertyHolderFindNode(categories, "Std", group, key));
    // The marker keeps a missing node, or one of another type, apart from a row whose text is
    // empty, as MATERIAL is without a database.
    return node ? node->GetValueText() : "<none>";
}

class WallHolderTest : public ModelTest
{
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        // The presets are in millimetres: walls made afterwards have a thickness of 0.1 and a
        // height of 2.64 metres, shown as "100" and "2640".
        SetPreset("WallThickness", 100.0);
        SetPreset("WallHeight", 2640.0);
        SetPreset("MaterialSystem", std::string("KS"));
        SetPreset("DefaultMaterial", std::string("KS 2DF"));
    }

    // A straight wall from (0, 0) to (x, y).
    static std::unique_ptr<TWall> MakeWall(double x, double y)
    {
        // Both end points are set before RebuildShell, and the outline is updated last, on the
        // rebuilt shell. The wall gets no owner.
        auto wall = wCreate<TWall>();
        wall->GetPosition().SetBasePoint(0, 0, 0);
        wall->GetPosition().SetBasePoint(1, x, y);
        wall->RebuildShell();
        wall->GetShell()->UpdateElevationOutline();
        return wall;
    }
};

// The Prototype category repeats the rows without the wall's number, view side, lengths and angle.
const char* const WallTree =
    "Std:WALL(Wand)=ID,MATSYS,THICKNESS,MATERIAL,ABSHEIGHT,HEIGHT,VIEWPLANE,WALLLENGTH,"
    "EFFLENGTH,WALLANGLE;LEVEL(Niveau)=ABS_LEVEL,REL_LEVEL|"
    "Prototype:WALL(Wand)=MATSYS,THICKNESS,MATERIAL,ABSHEIGHT,HEIGHT;"
    "LEVEL(Niveau)=ABS_LEVEL,REL_LEVEL";

struct TRow
{
    const char* Key;
    const char* Caption;
    const char* Hint;
    TPropertyUnit* (*Unit)();
    // ID is the only row with 1, and also the only row that drops out when two walls are merged in
    // the last test.
    int Visibility;
};

TEST_F(WallHolderTest, TreeHasTheTwelveReadOnlyRows)
{
    auto wall = MakeWall(4, 0);
    TWallPropertyHolder holder(wall.get(), nullptr);
    TCategoryList& categories = holder.GetCategories();
    EXPECT_EQ(WallPropertyHolderDump(categories), WallTree);
    EXPECT_EQ(categories.GetCategory(0)->Caption(), "StdCategory");
    EXPECT_EQ(categories.GetCategory(0)->Description(), "Standard");
    EXPECT_EQ(categories.GetCategory(1)->Caption(), "Prototype");
    EXPECT_EQ(categories.GetCategory(1)->Description(), "Prototyp");
    EXPECT_EQ(categories.GetCategory(0)->Groups().FindByKey("WALL")->Hint(), "Wanddaten");
    EXPECT_EQ(categories.GetCategory(1)->Groups().FindByKey("LEVEL")->Hint(), "Wandniveau");

    // These lambdas capture nothing, so they convert to the plain function pointer in TRow; the
    // cast brings the result to the common base type.
    auto metric = [] { return static_cast<TPropertyUnit*>(MetricPropertyUnit()); };
    auto degree = [] { return static_cast<TPropertyUnit*>(DegreePropertyUnit()); };
    const TRow rows[] = {
        {"ID", "Nummer", "Nummer der Wand", DefaultPropertyUnit, 1},
        {"MATSYS", "System", "Materialsystem der Wand", DefaultPropertyUnit, 2},
        {"THICKNESS", "Dicke", "Dicke der Wand", metric, 2},
        {"MATERIAL", "Stein", "Grundstein der Wand", DefaultPropertyUnit, 2},
        {"ABSHEIGHT", "Abs. H\xC3\xB6he", "Abs. H\xC3\xB6he", metric, 2},
        {"HEIGHT", "Rel. H\xC3\xB6he", "H\xC3\xB6he der Wand", metric, 2},
        {"VIEWPLANE", "Ansicht", "Ansichtsrichtung der Wand", DefaultPropertyUnit, 2},
        {"WALLLENGTH", "L\xC3\xA4nge", "L\xC3\xA4nge der Wand", metric, 2},
        {"EFFLENGTH", "Eff. L\xC3\xA4nge", "Effektive L\xC3\xA4nge der Wand", metric, 2},
        {"WALLANGLE", "Winkel", "Winkel der Wand", degree, 2},
        {"ABS_LEVEL", "Absolut", "Absolutes Niveau", metric, 2},
        {"REL_LEVEL", "Relativ", "Relatives Niveau", metric, 2},
    };
    for (const TRow& row : rows)
    {
        SCOPED_TRACE(row.Key);
        // Tells the group from the key: "ABS_LEVEL" and "REL_LEVEL" contain "_LEVEL" and sit in
        // LEVEL, the other rows in WALL.
        const bool level = std::string(row.Key).find("_LEVEL") != std::string::npos;
        TPropertyNode* node =
            WallPropertyHolderFindNode(categories, "Std", level ? "LEVEL" : "WALL", row.Key);
        // A fatal check, because the node is dereferenced next; the same holds for the property
        // below.
        ASSERT_NE(node, nullptr);
        auto* property = dynamic_cast<TStdProperty*>(node->Property());
        ASSERT_NE(property, nullptr);
        EXPECT_EQ(property->Caption(), row.Caption);
        EXPECT_EQ(property->Hint(), row.Hint);
        // Compares addresses, so a unit getter has to hand out the same instance on every call.
        EXPECT_EQ(property->Unit(), row.Unit());
        EXPECT_TRUE(property->GetReadOnly());
        EXPECT_EQ(property->GetVisibility(), row.Visibility);
    }
    // one node serves both categories
    EXPECT_EQ(WallPropertyHolderFindNode(categories, "Std", "WALL", "HEIGHT"),
              WallPropertyHolderFindNode(categories, "Prototype", "WALL", "HEIGHT"));
}

TEST_F(WallHolderTest, ValuesComeFromTheWallInTenthMillimetresShownInMillimetres)
{
    auto wall = MakeWall(4, 0);
    wall->SetIdent("W7");
    // Raises the wall by 0.5 metres, so the absolute height becomes 2640 + 500 = 3140 while the
    // relative height stays 2640.
    wall->GetLevel()->SetOffset(0.5);
    TWallPropertyHolder holder(wall.get(), nullptr);
    TCategoryList& c = holder.GetCategories();
    EXPECT_EQ(Value(c, "WALL", "ID"), "W7");
    EXPECT_EQ(Value(c, "WALL", "THICKNESS"), "100");
    EXPECT_EQ(Value(c, "WALL", "HEIGHT"), "2640");
    EXPECT_EQ(Value(c, "WALL", "ABSHEIGHT"), "3140");
    EXPECT_EQ(Value(c, "WALL", "VIEWPLANE"), "Kante 0-1");
    EXPECT_EQ(Value(c, "WALL", "WALLLENGTH"), "4000");
    EXPECT_EQ(Value(c, "WALL", "EFFLENGTH"), "4000");
    // Angles are shown with two decimals and a decimal comma.
    EXPECT_EQ(Value(c, "WALL", "WALLANGLE"), "0,00");
    // The wall stands alone without a floor above it in the tree, so its absolute and relative
    // levels are equal.
    EXPECT_EQ(Value(c, "LEVEL", "ABS_LEVEL"), "500");
    EXPECT_EQ(Value(c, "LEVEL", "REL_LEVEL"), "500");

    wall->LoadViewSide(1);
    EXPECT_EQ(Value(c, "WALL", "VIEWPLANE"), "Kante 2-3");
    // a file may store any byte as the view side
    wall->LoadViewSide(7);
    EXPECT_EQ(Value(c, "WALL", "VIEWPLANE"), "");
    // values beyond the 32-bit range of tenths saturate, NaN shows 0
    wall->GetLevel()->LoadOffset(1e300);
    // The largest 32-bit value is 2147483647 tenths, which is 214748364.7 millimetres and rounds
    // to 214748365.
    EXPECT_EQ(Value(c, "LEVEL", "REL_LEVEL"), "214748365");
    wall->GetLevel()->LoadOffset(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(Value(c, "LEVEL", "REL_LEVEL"), "0");
}

// "System" and "Stein" were always empty: nothing gave them the wall's
// material system name and the material it takes from the database.
TEST_F(WallHolderTest, SystemIsTheWallsNameAndStoneTheMaterialItTakesFromTheDatabase)
{
    auto wall = MakeWall(4, 0);
    TWallPropertyHolder holder(wall.get(), nullptr);
    TCategoryList& c = holder.GetCategories();
    // without a material database the wall has a system name but no material
    EXPECT_EQ(Value(c, "WALL", "MATSYS"), "KS");
    EXPECT_EQ(Value(c, "WALL", "MATERIAL"), "");

    // Two materials are offered to system "KS". The second extent is the one compared with the
    // wall's thickness of 0.1 metres: 0.115 for "KS 2DF", 0.1 for "KS 10".
    TMaterialDatabase db;
    auto system = std::make_unique<TMaterialSystem>();
    system->Name = "KS";
    // The list takes over the unique_ptr, so a raw pointer is kept for adding the references
    // below.
    TMaterialSystem* ks = system.get();
    db.Systems().List().Add(std::move(system));
    for (const char* id : {"KS 2DF", "KS 10"})
    {
        auto m = std::make_unique<TMaterial>();
        m->MaterialID = id;
        // only "KS 10" is as thick as the wall
        m->Extents.Set(0.5, std::string(id) == "KS 10" ? 0.1 : 0.115, 0.25);
        m->Attribs.SetText(matcatEngine, "BASE");
        m->UpdateEngineAttribs();
        db.Materials().List().Add(std::move(m));
        auto r = std::make_unique<TMaterialRef>();
        r->MaterialIDText = id;
        r->Availability = 2;
        ks->Refs().List().Add(std::move(r));
    }
    // The references name their materials only by ID text so far, so this runs after both
    // materials and references have been added.
    db.Systems().ResolveAll(&db.Materials());
    TMaterialDatabase* source = &db;
    // The holder already exists at this point; the reads below still find the new database, as the
    // material is looked up when the value is asked for.
    auto previous = wRoot::SetMaterialDatabaseSource([source] { return static_cast<TObject*>(source); });
    EXPECT_EQ(Value(c, "WALL", "MATSYS"), "KS");
    // The preset default "KS 2DF" does not win here, since its 0.115 metres do not match the wall.
    EXPECT_EQ(Value(c, "WALL", "MATERIAL"), "KS 10");
    // in the prototype category too
    auto* proto =
        dynamic_cast<TStdPropertyNode*>(WallPropertyHolderFindNode(c, "Prototype", "WALL", "MATERIAL"));
    ASSERT_NE(proto, nullptr);
    EXPECT_EQ(proto->GetValueText(), "KS 10");
    // The database has no system of this name. The row still shows the name stored in the wall,
    // but no material can be found through it.
    wall->LoadMaterialSystem("Poroton");
    EXPECT_EQ(Value(c, "WALL", "MATSYS"), "Poroton");
    EXPECT_EQ(Value(c, "WALL", "MATERIAL"), "");
    wRoot::SetMaterialDatabaseSource(previous);
}

// The view never writes a read-only row; a write reaching a node still goes
// through the wall's property controller.
TEST_F(WallHolderTest, NodeWritesGoThroughThePropertyController)
{
    auto wall = MakeWall(4, 0);
    wall->GetLevel()->SetOffset(0.5);
    TWallPropertyHolder holder(wall.get(), nullptr);
    TCategoryList& c = holder.GetCategories();
    // Dereferences the lookup result directly, so it may only be called with keys that exist in
    // the Std category.
    auto write = [&](const char* group, const char* key, const std::string& text)
    {
        dynamic_cast<TStdPropertyNode*>(WallPropertyHolderFindNode(c, "Std", group, key))->SetValueText(text);
    };

    write("WALL", "HEIGHT", "3000");
    // The text is read in millimetres and stored in metres: "3000" becomes 3.0.
    EXPECT_DOUBLE_EQ(wall->GetShell()->GetHeight(), 3.0);
    // an absolute height becomes a height above the wall's level
    write("WALL", "ABSHEIGHT", "3700");
    // The level offset is taken off: 3.7 - 0.5 = 3.2 metres.
    EXPECT_DOUBLE_EQ(wall->GetShell()->GetHeight(), 3.2);
    // only a text that matches exactly changes the side
    write("WALL", "VIEWPLANE", "kante 2-3");
    EXPECT_EQ(wall->GetViewSide(), 0);
    write("WALL", "VIEWPLANE", "Kante 2-3");
    EXPECT_EQ(wall->GetViewSide(), 1);
    write("WALL", "ID", "W3");
    EXPECT_EQ(wall->Ident(), "W3");
    // rows without a setter ignore writes
    write("WALL", "THICKNESS", "240");
    write("LEVEL", "REL_LEVEL", "0");
    // Still the preset thickness, and below it the offset set at the start: the two writes left no
    // trace.
    EXPECT_DOUBLE_EQ(wall->GetShell()->GetThickness(), 0.1);
    EXPECT_DOUBLE_EQ(wall->GetLevel()->GetOffset(), 0.5);
}

// X and Y are the wall's end point; since the wall starts at the origin, they are also its
// direction.
struct TAngleCase
{
    const char* Name;
    double X;
    double Y;
    const char* Shown;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case name instead of
// the raw bytes of the struct.
void PrintTo(const TAngleCase& c, std::ostream* out)
{
    *out << c.Name;
}

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one from WallHolderTest.
class WallAngleTest : public WallHolderTest, public ::testing::WithParamInterface<TAngleCase>
{
};

TEST_P(WallAngleTest, AngleStaysInZeroTo360)
{
    const TAngleCase& c = GetParam();
    auto wall = MakeWall(c.X, c.Y);
    TWallPropertyHolder holder(wall.get(), nullptr);
    // For the end point (4, -4) the direction is -45 degrees, which is shown as -45 + 360 = 315.
    EXPECT_EQ(Value(holder.GetCategories(), "WALL", "WALLANGLE"), c.Shown);
}

INSTANTIATE_TEST_SUITE_P(Directions, WallAngleTest,
                         ::testing::Values(TAngleCase{"PositiveX", 4, 0, "0,00"},
                                           TAngleCase{"PositiveY", 0, 4, "90,00"},
                                           TAngleCase{"NegativeX", -4, 0, "180,00"},
                                           TAngleCase{"NegativeY", 0, -4, "270,00"},
                                           TAngleCase{"DownRight", 4, -4, "315,00"},
                                           // a hair below the x axis would round to "360,00"
                                           TAngleCase{"HairBelowZero", 4, -1e-9, "0,00"}),
                         [](const ::testing::TestParamInfo<TAngleCase>& info) { return info.param.Name; });

// Calls the conversion directly, with radians in and degrees out, to reach values that the
// two-decimal text would hide.
TEST(WallAngleDegrees, NeverLeavesTheShownRange)
{
    // About -5.7e-11 degrees. Just adding 360 would give a value that is displayed as "360,00", so
    // the result has to be exactly 0.
    EXPECT_EQ(TWallPropertyHolder::AxisAngleDegrees(-1e-12), 0.0);
    EXPECT_EQ(TWallPropertyHolder::AxisAngleDegrees(-std::numbers::pi / 2), 270.0);
    EXPECT_EQ(TWallPropertyHolder::AxisAngleDegrees(std::nan("")), 0.0);
    // -0.0001 radians is about -0.0057 degrees and becomes about 359.9943. An angle that still
    // rounds to "359,99" is kept and not pulled to 0.
    EXPECT_LT(TWallPropertyHolder::AxisAngleDegrees(-0.0001), 360.0);
    EXPECT_GT(TWallPropertyHolder::AxisAngleDegrees(-0.0001), 359.99);
}

// One selected wall gives the full tree; a second one removes the ID row, and rows whose values
// differ go blank.
TEST_F(WallHolderTest, ProgramProviderMergesTwoWallsWithoutTheNumber)
{
    TPropertyProvider& provider = *TPropertyProvider::Instance();
    // The provider picks a holder by the class of the selected object, so the trees below are
    // those of TWallPropertyHolder.
    EXPECT_EQ(provider.HolderMap().FindHolderClass(TWall::StaticClass()),
              PropertyHolderClass<TWallPropertyHolder>());
    auto first = MakeWall(4, 0);
    auto second = MakeWall(4, 0);
    first->SetIdent("W1");
    second->SetIdent("W2");
    // Only the height, and with it the absolute height, is made to differ from the first wall;
    // thickness and view side stay equal.
    second->GetShell()->SetHeight(3.0);
    TSelectionList selection;
    // The list is still empty when it is handed over. The objects added later are seen without
    // setting it again.
    provider.SetSelectionList(&selection);

    selection.Add(first.get());
    EXPECT_EQ(WallPropertyHolderDump(*provider.GetCategories()), WallTree);
    // Nodes from the provider carry a proxy property, not the TStdProperty found when a holder is
    // used directly.
    auto* ident = dynamic_cast<TStdPropertyProxy*>(
        WallPropertyHolderFindNode(*provider.GetCategories(), "Std", "WALL", "ID")->Property());
    ASSERT_NE(ident, nullptr);
    EXPECT_EQ(ident->GetText(), "W1");

    selection.Add(second.get());
    // Asked for anew after the second Add, since the tree now has to cover both walls.
    TCategoryList& merged = *provider.GetCategories();
    EXPECT_EQ(WallPropertyHolderDump(merged),
              "Std:WALL(Wand)=MATSYS,THICKNESS,MATERIAL,ABSHEIGHT,HEIGHT,VIEWPLANE,WALLLENGTH,"
              "EFFLENGTH,WALLANGLE;LEVEL(Niveau)=ABS_LEVEL,REL_LEVEL|"
              "Prototype:WALL(Wand)=MATSYS,THICKNESS,MATERIAL,ABSHEIGHT,HEIGHT;"
              "LEVEL(Niveau)=ABS_LEVEL,REL_LEVEL");
    // Gives null both for a missing node and for one without a proxy, which the first check below
    // turns into a clean stop.
    auto proxy = [&](const char* category, const char* group, const char* key)
    {
        TPropertyNode* node = WallPropertyHolderFindNode(merged, category, group, key);
        return node ? dynamic_cast<TStdPropertyProxy*>(node->Property()) : nullptr;
    };
    ASSERT_NE(proxy("Std", "WALL", "HEIGHT"), nullptr);
    EXPECT_EQ(proxy("Std", "WALL", "HEIGHT")->GetText(), "") << "the walls differ";
    // Both walls have this thickness, so the common value is shown.
    EXPECT_EQ(proxy("Std", "WALL", "THICKNESS")->GetText(), "100");
    EXPECT_EQ(proxy("Std", "WALL", "VIEWPLANE")->GetText(), "Kante 0-1");
    // Merging must not make a row writable, so each row of all four category and group pairs is
    // checked.
    for (const char* category : {"Std", "Prototype"})
        for (const char* group : {"WALL", "LEVEL"})
        {
            TPropertyGroup* g = merged.FindByKey(category)->Groups().FindByKey(group);
            for (int n = 0; n < g->Nodes().Count(); ++n)
                EXPECT_TRUE(g->Nodes().GetNode(n)->Property()->GetReadOnly())
                    << category << ":" << g->Nodes().GetNode(n)->Property()->Key();
        }
    // The provider outlives this test while the selection is a local variable, so the pointer to
    // it is dropped here.
    provider.SetSelectionList(nullptr);
}

} // namespace
} // namespace sy::test
