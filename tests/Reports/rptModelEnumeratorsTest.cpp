/*
 * Runs the report enumerators by name over a small model and compares the rows they give as text,
 * with fields joined by "|" and a comma as decimal sign. The fixture builds a tree of model, site
 * and floor and replaces the source of calculated values with its own table, which also counts the
 * questions asked. Tests add walls, parts or combinations to that tree, enter values for them and
 * then query. Object and value must therefore be in place before the query, and the value must be
 * entered for the very object the enumerator asks about. Materials, systems and object ids are
 * tested on objects built outside the tree.
 */
#include "rptTestSupport.h"

#include "Calculation/cmbWallCombinations.h"
#include "Geometry2D/geoSolids2D.h"
#include "Material/matDatabase.h"
#include "Material/matMaterials.h"
#include "Material/matSystems.h"
#include "Model/Segments/sgmBrickCombinations.h"
#include "Model/Segments/sgmBricks.h"
#include "Model/Segments/sgmLayers.h"
#include "Model/Segments/sgmLintels.h"
#include "Model/modFloor.h"
#include "Model/modGeometryValues.h"
#include "Model/modSite.h"
#include "Model/modWall.h"
#include "Parquetry/pqtEngineOptions.h"
#include "ProjectData/modProjectInfo.h"
#include "Reports/rptCombinationEnumerators.h"
#include "Reports/rptContext.h"
#include "Reports/rptModelEnumerators.h"
#include "Reports/rptReportDatabase.h"
#include "Root/wModel.h"

#include <map>

namespace sy
{
namespace
{

using test::EnumeratorRows;
using Rows = std::vector<std::string>;

// A model with a site, a floor "EG" and walls; calculated values come from
// the test's own table.
class ModelEnumerators : public test::ReportTest
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first and torn down last, so everything here lives inside its
        // lifetime.
        test::ReportTest::SetUp();
        fPreviousSource = modCalc::SetCalcValueSource(
            [this](TObject& object, const std::string& name, TCalcValue& value)
            {
                // Counted before the lookup, so a question the table can't answer counts as well:
                // "part.weight" reaches 2 for two bricks although no weight is ever entered.
                ++fAsked[name];
                const auto it = fValues.find({&object, name});
                // False means "no value"; the enumerators then fall back to a default, such as 0
                // for the volume of a wall without an entry.
                if (it == fValues.end())
                    return false;
                value = it->second;
                return true;
            });
        fModel = wCreate<TModel>();
        fModel->SetProjectInformation(std::make_unique<TCommonProjectInformation>());
        auto site = wCreate<TSite>();
        // The raw pointer is kept before release() passes the site to the model's children. It
        // doesn't own the site and is good only as long as fModel lives; the floor is handled the
        // same way.
        fSite = site.get();
        fModel->GetChildren().Add(site.release());
        auto floor = wCreate<TFloor>();
        floor->SetIdent("EG");
        fFloor = floor.get();
        fSite->GetChildren().Add(floor.release());
    }
    void TearDown() override
    {
        fModel.reset();
        // The installed callback captures this, so the previous source has to be back before the
        // fixture is destroyed, or later questions would reach a dead object.
        modCalc::SetCalcValueSource(fPreviousSource);
        TReportDataModule::Release();
        test::ReportTest::TearDown();
    }
    // Adds a straight wall along the x axis to the floor and returns a reference to it; the
    // floor's children take it over. The walls come out of a query in the order in which they were
    // added here.
    TWall& AddWall(const std::string& ident, double length = 4)
    {
        auto wall = wCreate<TWall>();
        wall->SetIdent(ident);
        // Chosen to show rounding: the Thickness column gives 0.36549 as "0,3655", with four
        // decimals.
        wall->GetPosition().SetThickness(0.36549);
        wall->GetPosition().SetBasePoint(0, 0, 0);
        wall->GetPosition().SetBasePoint(1, length, 0);
        // The height below is set on the shell itself, so the shell has to be built from the base
        // points first.
        wall->RebuildShell();
        wall->GetShell()->SetHeight(2.5);
        TWall* w = wall.get();
        fFloor->GetChildren().Add(wall.release());
        return *w;
    }
    // Adds a segment with a role of type TRole to the wall. The segment is returned, not the part,
    // because calculated values such as "part.cuttype" are looked up under the segment's address.
    template <class TRole> TsgmSegment& AddPart(TWall& wall, const std::string& label, double width = 0.5)
    {
        auto segment = wCreate<TsgmSegment>();
        segment->SetRole(TRole::CreateRole(nullptr));
        // Fails for a role that is no part, such as TsgmLayer; label and width are then ignored
        // and the segment stays without bounds.
        if (auto* part = dynamic_cast<TsgmPart*>(segment->GetRole()))
        {
            // The bounds start at 0, so width is what the Length column shows: the default 0.5
            // gives "0,5".
            part->SetBounds(0, 0, width, 0.25);
            part->Solid().SetThickness(0.24);
            part->Label = label;
            part->MaterialKey = "NF";
        }
        TsgmSegment* s = segment.get();
        wall.GetChildren().Add(segment.release());
        return *s;
    }
    // Enters the answer for one object and one name; a second call with the same pair replaces the
    // first.
    void SetValue(TObject& object, const std::string& name, TCalcValue value)
    {
        fValues[{&object, name}] = std::move(value);
    }
    // Queries the whole model. The two lists run in parallel: the first type entry describes the
    // first field, and so on, while the short names in the type list needn't match the field
    // names.
    Rows Query(const std::string& cls, const std::string& fields, const std::string& types,
               const std::string& root = "File")
    {
        return EnumeratorRows(root, fModel.get(), cls, fields, types);
    }

    std::map<std::pair<TObject*, std::string>, TCalcValue> fValues;
    // how often each calculated value was asked
    std::map<std::string, int> fAsked;
    // What was installed before SetUp, kept so that TearDown can put it back.
    modCalc::TCalcValueSource fPreviousSource;
    std::unique_ptr<TModel> fModel;
    TSite* fSite = nullptr;
    TFloor* fFloor = nullptr;
};

TEST_F(ModelEnumerators, OneProjectRowOnlyFromTheModel)
{
    // The cast holds because SetUp gave the model exactly this type.
    auto& info = static_cast<TCommonProjectInformation&>(*fModel->GetProjectInformation());
    info.ProjectNo = "2026-0815";
    info.Address(TProjectParty::Site).City = "Musterstadt";
    info.Contact(TProjectParty::Verifier).Mobile = "0170";
    // The site e-mail and the drafting date are never filled in: an unset text comes out empty, an
    // unset date as NULL.
    EXPECT_EQ(Query("ProjectsEnumerator", "ProjectNo,SiteCity,SiteEmail,VerifierMobile,DraftingDate",
                    "P:TEXT, C:TEXT, E:TEXT, M:TEXT, D:DATETIME"),
              Rows{"2026-0815|Musterstadt||0170|NULL"});
    // a walk that never meets the model gives nothing
    EXPECT_TRUE(EnumeratorRows("Floor", fFloor, "ProjectsEnumerator", "ProjectNo", "P:TEXT").empty());
    EXPECT_TRUE(EnumeratorRows("Site", fSite, "ProjectsEnumerator", "ProjectNo", "P:TEXT").empty());
}

// After 20 leading fields come five blocks of ten, so block k, counted from 0, starts at 20 + 10 *
// k: 20, 30 and 40 for the first three. The last block covers 60 to 69, which makes VerifierMobile
// the final field.
TEST_F(ModelEnumerators, TheProjectSchemaHasEveryPartyBlockInOrder)
{
    TrptEnumerator* e = TrptEnumerators::Instance().Find("ProjectsEnumerator");
    ASSERT_NE(e, nullptr);
    const TrptFieldList& f = e->FullSchema().Fields();
    ASSERT_EQ(f.Count(), 20 + 5 * 10);
    EXPECT_EQ(f.Items(20).Name, "SiteName");
    EXPECT_EQ(f.Items(30).Name, "DeliveryName");
    EXPECT_EQ(f.Items(40).Name, "BuildingFirmName");
    EXPECT_EQ(f.Items(69).Name, "VerifierMobile");
    EXPECT_EQ(f.Items(69).Size, 120);
    EXPECT_EQ(f.Items(16).TypeName, "datetime");
}

// Fixes the positions of the first twelve enumerators. More may follow them, but one registered in
// between shifts the rest and fails here.
TEST_F(ModelEnumerators, RegistrationOrderOfTheCommonEnumerators)
{
    const char* expected[] = {"SegmentsEnumerator",
                              "WallsEnumerator",
                              "FloorsEnumerator",
                              "ProjectsEnumerator",
                              "SitesEnumerator",
                              "MaterialsEnumerator",
                              "MaterialSystemsEnumerator",
                              "UsersEnumerator",
                              "GroupsEnumerator",
                              "WallCombinationsEnumerator",
                              "WallCombinationMembersEnumerator",
                              "VeltoWallsEnumerator"};
    TrptEnumerators& r = TrptEnumerators::Instance();
    ASSERT_GE(r.Count(), 12);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(r.Get(i)->Name(), expected[i]) << i;
}

TEST_F(ModelEnumerators, WallsWithCalculatedValuesAndVariantCutLength)
{
    TWall& w1 = AddWall("W1", 4);
    AddWall("W2", 2);
    SetValue(w1, "wall.area", 9.5);
    SetValue(w1, "wall.cutlength", 1.25);
    // Thickness and length come from the geometry, area and volume from the table. No volume was
    // entered, so it is 0 even for W1, whose area is 9.5.
    EXPECT_EQ(Query("WallsEnumerator", "WallNo,Thickness,Length,Area,Volume,Amount,Selected",
                    "N:TEXT, T:FLOAT, L:FLOAT, A:FLOAT, V:FLOAT, M:INTEGER, S:INTEGER"),
              (Rows{"W1|0,3655|4|9,5|0|1|0", "W2|0,3655|2|0|0|1|0"}));
    // the variant's walls: the same fields, then the cut length (0 when missing)
    EXPECT_EQ(Query("VeltoWallsEnumerator", "WallNo,CalcCutLength", "N:TEXT, C:FLOAT"),
              (Rows{"W1|1,25", "W2|0"}));
    TrptEnumerator* velto = TrptEnumerators::Instance().Find("VeltoWallsEnumerator");
    TrptEnumerator* walls = TrptEnumerators::Instance().Find("WallsEnumerator");
    ASSERT_EQ(velto->FullSchema().Fields().Count(), walls->FullSchema().Fields().Count() + 1);
    // The common wall fields come first, so a field added to WallsEnumerator moves this index and
    // both checks have to be looked at.
    EXPECT_EQ(velto->FullSchema().Fields().Items(17).Name, "CalcCutLength");
}

TEST_F(ModelEnumerators, SegmentsJoinTheirWallAndOnlyPartsGiveRows)
{
    TWall& w1 = AddWall("W1");
    TWall& w2 = AddWall("W2");
    TsgmSegment& brick = AddPart<TsgmBrick>(w1, "12");
    AddPart<TsgmLintel>(w1, "A");
    AddPart<TsgmLayer>(w1, ""); // a layer: no part, no row
    AddPart<TsgmBrick>(w2, "3r");
    SetValue(brick, "part.cuttype", int32_t(3));
    // In the sort keys the label is padded to four characters, with "z" before a number and blanks
    // before a letter, and one more digit follows: 1 for "3r", 0 for the others. So "12" gives
    // "zz12" + "0" and "3r" gives "zzz3" + "1". Only the first brick has a cut type entered; the
    // other rows fall back to 0 and an empty symbol.
    const Rows rows = Query("SegmentsEnumerator",
                            "SegmentNo,SegmentType,SortKey,CutType,CutTypeSymbol,IsCombined,CombinationID,"
                            "CombinationRemainder,ReportGroup,AliasMaterialID",
                            "N:TEXT, T:INTEGER, K:TEXT, C:INTEGER, S:TEXT, I:INTEGER, B:TEXT, R:INTEGER, "
                            "G:INTEGER, A:TEXT");
    // a brick without combination: "0"; a lintel: empty; no calculated
    // report group: 1; a model file: no alias material
    EXPECT_EQ(rows, (Rows{"12|6|zz120|3|*|0|0|0|1|", "A|1|   A0|0||0||0|1|", "3r|6|zzz31|0||0|0|0|1|"}));

    // every segment row joins the wall row it belongs to
    const Rows joined =
        EnumeratorRows("File", fModel.get(), "SegmentsEnumerator", "WallAddr,SegmentNo", "W:INTEGER, N:TEXT");
    const Rows walls = Query("WallsEnumerator", "WallAddr,WallNo", "W:INTEGER, N:TEXT");
    ASSERT_EQ(walls.size(), 2u);
    // Addresses aren't known in advance, so the text before the first "|" is cut out of the wall
    // rows and built into the expected segment rows.
    const std::string w1Addr = walls[0].substr(0, walls[0].find('|'));
    const std::string w2Addr = walls[1].substr(0, walls[1].find('|'));
    // 0 stands for an object without an address; two such walls would make the join below match by
    // accident.
    EXPECT_NE(w1Addr, "0");
    EXPECT_NE(w1Addr, w2Addr);
    EXPECT_EQ(joined, (Rows{w1Addr + "|12", w1Addr + "|A", w2Addr + "|3r"}));
}

// Calculated values are asked only for the fields requested, a value two
// fields share once per object.
TEST_F(ModelEnumerators, OnlyRequestedValuesAreComputed)
{
    TWall& w1 = AddWall("W1");
    AddWall("W2");
    TsgmSegment& brick = AddPart<TsgmBrick>(w1, "12");
    AddPart<TsgmBrick>(w1, "13");
    SetValue(brick, "part.cuttype", int32_t(4));
    SetValue(w1, "wall.volume", 2.5);
    using Asked = std::map<std::string, int>;
    // Values is the complete list of questions a case may cause, with their counts; an empty one
    // means that nothing calculated is asked.
    const struct
    {
        const char* Class;
        const char* Fields;
        const char* Types;
        Rows Expected;
        Asked Values;
    } cases[] = {
        {"SegmentsEnumerator", "SegmentNo,Length", "N:TEXT, L:FLOAT", {"12|0,5", "13|0,5"}, {}},
        {"SegmentsEnumerator",
         "CutTypeSymbol,SegmentNo,CutType",
         "S:TEXT, N:TEXT, C:INTEGER",
         {"#|12|4", "|13|0"},
         {{"part.cuttype", 2}}},
        {"SegmentsEnumerator", "Weight", "W:FLOAT", {"0", "0"}, {{"part.weight", 2}}},
        {"WallsEnumerator", "WallNo,Length", "N:TEXT, L:FLOAT", {"W1|4", "W2|4"}, {}},
        {"WallsEnumerator", "Volume", "V:FLOAT", {"2,5", "0"}, {{"wall.volume", 2}}},
    };
    for (const auto& c : cases)
    {
        // The counts add up over queries, so they start afresh for each case. The whole map is
        // compared, so one extra name fails too. Two bricks with CutType and CutTypeSymbol give 2
        // questions, where asking per field would give 4.
        fAsked.clear();
        EXPECT_EQ(Query(c.Class, c.Fields, c.Types), c.Expected) << c.Fields;
        EXPECT_EQ(fAsked, c.Values) << c.Fields;
    }
}

TEST_F(ModelEnumerators, CombinedBricksNameTheirCombinationAndItsSmallestPiece)
{
    TWall& w1 = AddWall("W1");
    TsgmSegment& large = AddPart<TsgmBrick>(w1, "1", 0.5);
    TsgmSegment& small = AddPart<TsgmBrick>(w1, "2", 0.2);
    // AddPart created both roles as bricks, so the casts hold.
    auto& a = static_cast<TsgmBrick&>(*large.GetRole());
    auto& b = static_cast<TsgmBrick&>(*small.GetRole());
    ASSERT_TRUE(a.AddToCombination(&b));
    const Rows rows = Query("SegmentsEnumerator", "SegmentNo,IsCombined,CombinationID,CombinationRemainder",
                            "N:TEXT, I:INTEGER, C:TEXT, R:INTEGER");
    ASSERT_EQ(rows.size(), 2u);
    // The row reads "1|1|" + id + "|0": the id starts at position 4 and ends before the last "|".
    // With an id of "77" that bar is at 6, so 6 - 4 = 2 characters are taken.
    const std::string id = rows[0].substr(4, rows[0].rfind('|') - 4);
    EXPECT_NE(id, "0");
    // Both bricks carry the same id, but only the 0.2 wide one is marked as the remainder.
    EXPECT_EQ(rows, (Rows{"1|1|" + id + "|0", "2|1|" + id + "|1"}));
}

TEST(SegmentSymbols, CutTypeSymbols)
{
    // The samples follow the bits of the number, in order of rank: 1 and 2 together give "*", else
    // 4 gives "#", else 8 gives "/". So 7 and 11 give "*" and 12 (8 + 4) gives "#", while 1 or 2
    // alone gives nothing.
    const std::pair<int, const char*> symbols[] = {{0, ""},  {1, ""},  {2, ""},  {3, "*"},  {7, "*"},
                                                   {4, "#"}, {5, "#"}, {8, "/"}, {12, "#"}, {11, "*"}};
    for (const auto& [cut, symbol] : symbols)
        EXPECT_EQ(TrptCommonSegmentAttributeProvider::CutTypeSymbol(cut), symbol) << cut;
}

TEST_F(ModelEnumerators, MaterialsAndSystemsOnlyFromTheirLists)
{
    TMaterialDatabase db;
    auto m = std::make_unique<TMaterial>();
    m->MaterialID = "NF";
    // The first extent is the one the Length column shows.
    m->Extents.Set(0.5, 0.24, 0.25);
    db.Materials().List().Add(std::move(m));
    auto s = std::make_unique<TMaterialSystem>();
    s->Name = "PZ";
    s->Quality = 0.5;
    db.Systems().List().Add(std::move(s));
    EXPECT_EQ(EnumeratorRows("Materials", &db.Materials(), "MaterialsEnumerator", "MaterialID,Length",
                             "I:TEXT, L:FLOAT"),
              Rows{"NF|0,5"});
    // without engine options: 0 and 0
    EXPECT_EQ(EnumeratorRows("MaterialSystems", &db.Systems(), "MaterialSystemsEnumerator",
                             "MaterialSystemID,Name,OverrideButtJoints,ButtJoint,Quality",
                             "I:TEXT, N:TEXT, O:INTEGER, B:FLOAT, Q:FLOAT"),
              Rows{"PZ|PZ|0|0|0,5"});
    // with them: the override and the butt joint in metres ("ButtJoint" 5 mm)
    auto engine = TRBEngineOptions::Create(pqtEngineOptionsPath, nullptr, "", pqtGroupsOfReadOptions);
    engine->WorkingGroup().AddEntry(std::make_unique<ToptBooleanEntry>("OverrideButtJoints", true));
    engine->WorkingGroup().AddEntry(std::make_unique<ToptDoubleEntry>("ButtJoint", 5.0));
    engine->Commit();
    // The system was moved into the list above, so it is reached by name; its name also serves as
    // MaterialSystemID.
    db.FindSystem("PZ")->EngineOptions().AdoptCluster(std::move(engine));
    EXPECT_EQ(EnumeratorRows("MaterialSystems", &db.Systems(), "MaterialSystemsEnumerator",
                             "MaterialSystemID,OverrideButtJoints,ButtJoint", "I:TEXT, O:INTEGER, B:FLOAT"),
              Rows{"PZ|1|0,005"});
    // roots of another kind give no rows
    EXPECT_TRUE(
        EnumeratorRows("Materials", &db.Systems(), "MaterialsEnumerator", "MaterialID", "I:TEXT").empty());
    // Here the root object is a floor; in the check above the root name fits and the object is the
    // wrong list, so a fitting name alone gives no rows.
    EXPECT_TRUE(
        EnumeratorRows("Floor", fFloor, "MaterialSystemsEnumerator", "MaterialSystemID", "I:TEXT").empty());
}

TEST_F(ModelEnumerators, CombinationsAndTheirMembers)
{
    TWall& w1 = AddWall("W1");
    TWall& w2 = AddWall("W2");
    TWall& w3 = AddWall("W3");
    auto full = wCreate<TcmbWallCombination>();
    // Added in another order than on the floor, so that the label, the material and the member
    // rows show whose order they follow.
    for (TWall* w : {&w3, &w1, &w2})
        full->Walls().Add(w);
    TcmbWallCombination* c = full.get();
    fFloor->GetChildren().Add(full.release());
    // A second combination that stays without walls; it still gets a row of its own but adds no
    // member rows.
    fFloor->GetChildren().Add(wCreate<TcmbWallCombination>().release());

    const Rows combis = Query("WallCombinationsEnumerator", "WallCombinationAddr,PrintLabel,Count,Material",
                              "A:INTEGER, P:TEXT, C:INTEGER, M:TEXT");
    ASSERT_EQ(combis.size(), 2u);
    const std::string addr = combis[0].substr(0, combis[0].find('|'));
    // Label and material follow the combination: W3 was added first, so the material is expected
    // from it.
    EXPECT_EQ(combis[0], addr + "|W3 - W1 - W2|3|" + w3.GetMaterialID());
    // no walls: count 0, empty label, NULL material
    EXPECT_EQ(combis[1].substr(combis[1].find('|')), "||0|NULL");

    const Rows walls = Query("WallsEnumerator", "WallAddr", "A:INTEGER");
    const Rows members =
        Query("WallCombinationMembersEnumerator", "WallCombinationAddr,WallAddr", "C:INTEGER, W:INTEGER");
    // The wall rows follow the floor (W1, W2, W3), so walls[2] is W3, the first member.
    EXPECT_EQ(members, (Rows{addr + "|" + walls[2], addr + "|" + walls[0], addr + "|" + walls[1]}));
    EXPECT_EQ(c->GetCount(), 3);
}

TEST_F(ModelEnumerators, AMemberWhoseWallIsGoneHasWallAddrZero)
{
    TWall& w1 = AddWall("W1");
    // This wall never joins the floor; the test owns it and can destroy it while the combination
    // still lists it.
    auto loose = wCreate<TWall>();
    loose->SetIdent("X");
    auto combi = wCreate<TcmbWallCombination>();
    combi->Walls().Add(&w1);
    combi->Walls().Add(loose.get());
    fFloor->GetChildren().Add(combi.release());
    // Has to come after the combination has taken the wall in and before the query.
    loose.reset();
    const Rows members = Query("WallCombinationMembersEnumerator", "WallAddr", "W:INTEGER");
    // The lost wall keeps its place in the list: two rows, not one.
    ASSERT_EQ(members.size(), 2u);
    EXPECT_NE(members[0], "0");
    EXPECT_EQ(members[1], "0");
}

TEST_F(ModelEnumerators, ObjectsOutsideTheRegistryGetIdsOfTheRun)
{
    // Made directly and not through wCreate, so it has no handle, and outside a scope its address
    // is 0.
    TObject outside;
    EXPECT_EQ(ReportObjectAddr(&outside), 0);
    // Declared outside the block because the scope works with a pointer to it and must end first.
    TrptObjectIds ids;
    {
        const TrptObjectIdScope scope(&ids);
        TObject other;
        const int64_t id = ReportObjectAddr(&outside);
        EXPECT_GE(id, TrptObjectIds::kFirstId);
        // Asking again gives the same id, which lets rows of different queries in one run be
        // joined.
        EXPECT_EQ(ReportObjectAddr(&outside), id);
        EXPECT_NE(ReportObjectAddr(&other), id);
        // registered objects keep their handle
        TWall& w = AddWall("W1");
        EXPECT_GT(ReportObjectAddr(&w), 0);
        // Handles stay below kFirstId and ids of the run start there, so the two can't collide in
        // one address column.
        EXPECT_LT(ReportObjectAddr(&w), TrptObjectIds::kFirstId);
    }
    // With the scope gone, the object has no address again.
    EXPECT_EQ(ReportObjectAddr(&outside), 0);
}

TEST_F(ModelEnumerators, ChildrenOfModelQueries)
{
    TWall& w1 = AddWall("W1");
    TsgmSegment& brick = AddPart<TsgmBrick>(w1, "1");
    // Looked up by class; the children of a wall are its segments themselves, not their roles.
    TChildrenEnumerator* e = TChildrenEnumeratorProvider::Instance().FindEnumerator(TWall::StaticClass());
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->GetChildren(&w1), TModelObjectList{&brick});
    // a query over the model: every wall once
    struct TCount : TModelQuery
    {
        int Walls = 0;
        // Decides which objects reach ProcessObject; site, floor and brick are walked past without
        // being counted.
        bool AcceptsObject(TObject* o) override { return dynamic_cast<TWall*>(o) != nullptr; }
        void ProcessObject(TObject*) override { ++Walls; }
    };
    // The walker takes over the query, so the count is read back through GetQuery() after the
    // walk.
    TModelQueryTreeWalker walker(std::make_unique<TCount>());
    walker.Walk(fModel.get());
    EXPECT_EQ(static_cast<TCount&>(walker.GetQuery()).Walls, 1);
}

} // namespace
} // namespace sy
