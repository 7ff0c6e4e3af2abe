// The quantity overview: rows per thickness and quality, a table per floor
// with a total over two or more, pages of at most 14.5 cm of tables, and
// the cover page's variables.

#include "veltoTestSupport.h"

#include "Geometry2D/geoSolids2D.h"
#include "Material/matDatabase.h"
#include "Material/matMaterials.h"
#include "Model/Segments/sgmLintels.h"
#include "Model/modGeometryValues.h"
#include "Printing/prtTablePainters.h"
#include "Relations/WallReferences/relWallReferences.h"
#include "Root/wRootSeams.h"
#include "Utils/utlFormat.h"
#include "Utils/utlFormatSettings.h"
#include "Velto/Printing/prtVeltoOverview.h"
#include "Velto/Printing/prtVeltoProject.h"
#include "v2d/v2dLines.h"
#include "v2d/v2dReportTableCells.h"

#include <cmath>
#include <fstream>
#include <map>

namespace sy
{
namespace
{

using veltoTest::TSmallModel;

TEST(OverviewRows, ByThicknessAscendingThenQualityDescendingFoundByExactText)
{
    TOverviewSettingsInfo settings;
    TOverviewTable table("EG", false, settings);
    const std::vector<std::pair<int32_t, std::string>> added = {
        {240, "Sfk 12/Rd 1,4"}, {175, "Sfk 12/Rd 1,4"}, {175, "Sfk 20/Rd 1,6"}, {365, "?"}, {175, "?"},
        {240, "Sfk 12/Rd 1,4"}, {175, "sfk 20/Rd 1,6"}};
    for (const auto& [thickness, quality] : added)
        table.FindRow(thickness, quality).Add(1, 0, 0, 0, 0);
    std::vector<std::string> rows;
    for (int i = 0; i < table.Count(); ++i)
        rows.push_back(std::to_string(table.GetRow(i).Thickness) + " " + table.GetRow(i).Quality + " " +
                       std::to_string(int(table.GetRow(i).BWF)));
    // byte-wise: lower case sorts above upper case, "?" below letters
    EXPECT_EQ(rows,
              (std::vector<std::string>{"175 sfk 20/Rd 1,6 1", "175 Sfk 20/Rd 1,6 1", "175 Sfk 12/Rd 1,4 1",
                                        "175 ? 1", "240 Sfk 12/Rd 1,4 2", "365 ? 1"}));
    // title, heading, units and sum rows around the rows asked for
    EXPECT_DOUBLE_EQ(table.EstimateHeight(0, 5), 8 * 0.45 + 0.675 + 0.45);
    EXPECT_DOUBLE_EQ(table.EstimateHeight(2, 3), 4 * 0.45);
}

// A small model whose bricks carry values the test sets.
class Overview : public plnTest::PlanTest
{
protected:
    void SetUp() override
    {
        plnTest::PlanTest::SetUp();
        fSettings = std::make_unique<TFormatSettingsScope>(TFormatSettings::German());
        fPreviousValues = modCalc::SetCalcValueSource(
            [this](TObject& object, const std::string& name, TCalcValue& value)
            {
                const auto it = fValues.find({&object, name});
                if (it == fValues.end())
                    return false;
                value = it->second;
                return true;
            });
        fDatabase = std::make_unique<TMaterialDatabase>();
        AddMaterial("S12", 12, 1.4);
        AddMaterial("S20", 20, 1.6);
        fDatabase->Normalize();
        fPreviousDatabase = wRoot::SetMaterialDatabaseSource([this] { return fDatabase.get(); });
        fModel.Site->SetIdent("S");
    }
    void TearDown() override
    {
        fModel.Model.reset();
        wRoot::SetMaterialDatabaseSource(fPreviousDatabase);
        modCalc::SetCalcValueSource(fPreviousValues);
        plnTest::PlanTest::TearDown();
    }
    void AddMaterial(const char* id, double strength, double density)
    {
        auto m = std::make_unique<TMaterial>();
        m->MaterialID = id;
        m->CompStrength = strength;
        m->RawDensity = density;
        fDatabase->Materials().List().Add(std::move(m));
    }
    // A part of the role class with material, thickness and its values.
    template <class TRole>
    TsgmSegment& AddPart(TWall& wall, const std::string& material, double thickness, double area, double cut,
                         double volume)
    {
        auto segment = wCreate<TsgmSegment>();
        segment->SetRole(TRole::CreateRole(nullptr));
        auto& part = static_cast<TsgmPart&>(*segment->GetRole());
        part.SetBounds(0, 0, 0.5, 0.25);
        part.Solid().SetThickness(thickness);
        part.MaterialKey = material;
        if (auto* brick = dynamic_cast<TsgmBrick*>(&part))
            brick->PartFlag = 1;
        TsgmSegment* s = segment.get();
        wall.GetChildren().Add(segment.release());
        fValues[{s, "part.area"}] = area;
        fValues[{s, "part.cutlength"}] = cut;
        fValues[{s, "part.volume"}] = volume;
        return *s;
    }
    // A reference of the wall on its floor, placed on a metre along x from
    // (x, y).
    static TrelWallReference& Reference(TFloor& floor, TWall& wall, double x, double y)
    {
        auto reference = wCreate<TrelWallReference>();
        reference->AddObject(&wall);
        reference->LoadPlacementLine(TgeoLine2D(-1, x, y, x + 1, y));
        TrelWallReference* r = reference.get();
        floor.GetChildren().Add(reference.release());
        return *r;
    }
    TOverviewTableList SiteTables()
    {
        TOverviewSettingsInfo settings;
        TprtOverviewPainter painter("GER", nullptr, settings, fModel.Site);
        painter.CollectTables();
        return std::move(painter.GetTables());
    }
    TFloor& FloorWithBricks(const std::string& ident)
    {
        TFloor& floor = fModel.AddFloor(ident);
        TWall& wall = TSmallModel::AddWall(floor, "W1");
        wall.GetPosition().SetThickness(0.175);
        wall.RebuildShell();
        fValues[{&wall, "wall.lolevgaplen"}] = 4.0;
        AddPart<TsgmBrick>(wall, "S12", 0.175, 0.125, 0.25, 0.024);
        AddPart<TsgmBrick>(wall, "S20", 0.175, 0.125, 0.5, 0.012);
        AddPart<TsgmBrick>(wall, "", 0.175, 0.1, 0, 0.0012);
        // a lintel is no brick: it adds nothing
        AddPart<TsgmLintel>(wall, "S20", 0.175, 9, 9, 9);
        return floor;
    }
    // The texts of the cells of a report view, row by row (y, then x).
    static std::vector<std::string> Rows(TprtReportView& view)
    {
        std::map<long, std::map<long, std::string>> cells;
        for (auto& object : view.Objects())
            if (auto* cell = dynamic_cast<Tv2dCell*>(object.get()))
                cells[std::lround(cell->Origin.Y * 1000)][std::lround(cell->Origin.X * 1000)] =
                    cell->Text ? cell->Text->Text : std::string();
        std::vector<std::string> rows;
        for (auto& [y, row] : cells)
        {
            std::string line;
            for (auto& [x, text] : row)
                line += (line.empty() ? "" : "|") + text;
            rows.push_back(line);
        }
        return rows;
    }
    std::unique_ptr<TprtDocument> LayOutOverview(TFloor& floor)
    {
        TprtOverviewTemplate overview;
        overview.Prepare(&floor);
        std::unique_ptr<TprtDocument> document = overview.CreateDocument(fDevice, "");
        TprtOverviewReportLayouter layouter("Standard Übersicht", "Overview.xml");
        layouter.Layout(*document);
        return document;
    }
    static TprtReportView& ReportView(TprtDocument& document, int page)
    {
        auto* view = dynamic_cast<TprtReportView*>(document.GetPages().GetPage(page)->FindView("ReportView"));
        EXPECT_NE(view, nullptr);
        return *view;
    }

    std::unique_ptr<TFormatSettingsScope> fSettings;
    std::map<std::pair<TObject*, std::string>, TCalcValue> fValues;
    modCalc::TCalcValueSource fPreviousValues;
    wRoot::TMaterialDatabaseSource fPreviousDatabase;
    std::unique_ptr<TMaterialDatabase> fDatabase;
    TSmallModel fModel;
};

TEST_F(Overview, OneFloorOneTableWithStrengthTwentyBeforeTwelveAndNoTotal)
{
    TFloor& floor = FloorWithBricks("EG");
    std::unique_ptr<TprtDocument> document = LayOutOverview(floor);
    ASSERT_EQ(document->GetPages().Count(), 1);
    EXPECT_EQ(Rows(ReportView(*document, 0)), (std::vector<std::string>{
                                                  "Seite 1",
                                                  "EG",
                                                  "Dicke|Qual.|Kimmlänge|Wandfläche|Mörtel|Sägemeter|BWF",
                                                  "[mm]||[m¹]|brutto [m²]|[kg]|[m¹]|",
                                                  "175|Sfk 20/Rd 1,6|0,00|0,13||0,50|10,000",
                                                  "175|Sfk 12/Rd 1,4|0,00|0,13||0,25|20,000",
                                                  // the brick without material and the wall (no material
                                                  // system) share the row "?"
                                                  "175|?|4,00|0,10||0,00|1,000",
                                                  "Zwischensumme|4,00|0,35||0,75|31,000",
                                              }));
}

// Regression: the mortar column read 0,0 in every row although nothing can
// give a material's mortar figure; it stays empty until a source gives one.
TEST_F(Overview, TheMortarColumnHoldsValuesOnlyWhereASourceGivesThem)
{
    TFloor& floor = FloorWithBricks("EG");
    TOverviewMortarSource previous =
        SetOverviewMortarSource([](const TMaterial& m) { return m.MaterialID == "S12" ? 4.0 : 2.4; });
    std::unique_ptr<TprtDocument> document = LayOutOverview(floor);
    SetOverviewMortarSource(std::move(previous));
    ASSERT_EQ(document->GetPages().Count(), 1);
    const std::vector<std::string> rows = Rows(ReportView(*document, 0));
    ASSERT_EQ(rows.size(), 8u);
    EXPECT_EQ(rows[4], "175|Sfk 20/Rd 1,6|0,00|0,13|0,3|0,50|10,000");
    EXPECT_EQ(rows[5], "175|Sfk 12/Rd 1,4|0,00|0,13|0,5|0,25|20,000");
    EXPECT_EQ(rows[6], "175|?|4,00|0,10|0,0|0,00|1,000");
    EXPECT_EQ(rows[7], "Zwischensumme|4,00|0,35|0,8|0,75|31,000");
}

TEST_F(Overview, TwoFloorsGiveSubtotalsAndATotalAndLongTablesGoOnOverPages)
{
    FloorWithBricks("EG");
    TFloor& upper = FloorWithBricks("OG");
    std::unique_ptr<TprtDocument> document = LayOutOverview(upper);
    // the walk is over the site of the printed floor: both floors
    ASSERT_GE(document->GetPages().Count(), 1);
    std::vector<std::string> all;
    for (int p = 0; p < document->GetPages().Count(); ++p)
        for (std::string& row : Rows(ReportView(*document, p)))
            all.push_back(std::move(row));
    auto count = [&all](const std::string& text) { return std::count(all.begin(), all.end(), text); };
    EXPECT_EQ(count("EG"), 1);
    EXPECT_EQ(count("OG"), 1);
    EXPECT_EQ(count("Summe"), 1);
    EXPECT_EQ(count("Zwischensumme|4,00|0,35||0,75|31,000"), 2);
    EXPECT_EQ(count("Summe|8,00|0,70||1,50|62,000"), 1);
}

TEST_F(Overview, ATableTallerThanAPageGoesOnOverPagesEveryRowOnce)
{
    TFloor& floor = fModel.AddFloor("EG");
    TWall& wall = TSmallModel::AddWall(floor, "W1");
    // forty thicknesses: more rows than one page holds
    for (int i = 0; i < 40; ++i)
        AddPart<TsgmBrick>(wall, "S12", 0.1 + i * 0.01, 0.1, 0, 0);
    std::unique_ptr<TprtDocument> document = LayOutOverview(floor);
    ASSERT_GE(document->GetPages().Count(), 2);
    std::vector<std::string> thicknesses;
    for (int p = 0; p < document->GetPages().Count(); ++p)
    {
        TprtReportView& view = ReportView(*document, p);
        for (auto& object : view.Objects())
        {
            if (auto* cell = dynamic_cast<Tv2dCell*>(object.get()))
            {
                // nothing below the page's room
                EXPECT_LE(cell->Origin.Y + cell->Height, TprtOverviewPainter::kPageBottom + 1e-9);
                if (cell->Text && cell->Origin.X == 1.0 && !cell->Text->Text.empty() &&
                    std::isdigit(static_cast<unsigned char>(cell->Text->Text[0])))
                    thicknesses.push_back(cell->Text->Text);
            }
        }
        // every page numbered, the heading on every page
        const std::vector<std::string> rows = Rows(view);
        ASSERT_GE(rows.size(), 2u);
        EXPECT_EQ(rows[0], "Seite " + std::to_string(p + 1));
        EXPECT_NE(
            std::find(rows.begin(), rows.end(), "Dicke|Qual.|Kimmlänge|Wandfläche|Mörtel|Sägemeter|BWF"),
            rows.end());
    }
    // the forty brick rows and the wall's own row (240, "?") after the
    // bricks of its thickness, each once, in order
    std::vector<std::string> expected;
    for (int i = 0; i < 40; ++i)
    {
        expected.push_back(std::to_string(100 + i * 10));
        if (100 + i * 10 == 240)
            expected.push_back("240");
    }
    EXPECT_EQ(thicknesses, expected);
}

// Regression: the overview counted a wall once however many references
// showed it again, while the cover counts it with each of them ("Amount"):
// the two disagreed on every referenced wall. Each reference's wall counts
// again, in its floor's table and in the total.
TEST_F(Overview, AWallCountsAgainForEachReferenceAsTheCoverCountsIt)
{
    TFloor& ground = FloorWithBricks("EG");
    FloorWithBricks("OG");
    const TOverviewTableList plain = SiteTables();
    ASSERT_EQ(plain.size(), 3u);
    TWall* wall = nullptr;
    for (TwObject* child : ground.GetChildren().Items())
        if ((wall = dynamic_cast<TWall*>(child)) != nullptr)
            break;
    ASSERT_NE(wall, nullptr);
    Reference(ground, *wall, 0, 5);
    Reference(ground, *wall, 0, 10);
    const int amount = wall->GetAmount();
    ASSERT_EQ(amount, 3);
    const TOverviewTableList referenced = SiteTables();
    ASSERT_EQ(referenced.size(), 3u);
    // EG's rows count the wall and its bricks as often as the cover counts
    // the wall; OG, without references, is as it was; the total is theirs
    for (size_t t = 0; t < 3; ++t)
    {
        SCOPED_TRACE(plain[t]->Title);
        ASSERT_EQ(referenced[t]->Count(), plain[t]->Count());
        const double ground = t == 1 ? 0 : amount - 1;
        for (int r = 0; r < plain[t]->Count(); ++r)
        {
            const TOverviewRecord& was = plain[t]->GetRow(r);
            const TOverviewRecord& is = referenced[t]->GetRow(r);
            // the total sums EG's rows (times the amount) and OG's (once)
            const double times = t == 2 ? (1 + amount) / 2.0 : 1 + ground;
            EXPECT_NEAR(is.LevellingLength, was.LevellingLength * times, 1e-9) << was.Quality;
            EXPECT_NEAR(is.Area, was.Area * times, 1e-9) << was.Quality;
            EXPECT_NEAR(is.CutLength, was.CutLength * times, 1e-9) << was.Quality;
            EXPECT_NEAR(is.BWF, was.BWF * times, 1e-6) << was.Quality;
        }
    }
}

TEST_F(Overview, ThePageNumberIsEmptyForALanguageWithoutText)
{
    TFloor& floor = FloorWithBricks("EG");
    fModel.Site->Country = "XYZ";
    std::unique_ptr<TprtDocument> document = LayOutOverview(floor);
    ASSERT_EQ(document->GetPages().Count(), 1);
    EXPECT_EQ(Rows(ReportView(*document, 0)).front(), "");
}

// The drawing folder's overview: the tables of a walk over the folder's
// tree, each as "title: area" (the sum of its rows' wall areas).
class FolderOverview : public Overview
{
protected:
    // A wall of the small model with one brick of that area.
    TWall& Wall(TFloor& floor, const std::string& ident, double x, double area)
    {
        TWall& wall = TSmallModel::AddWallAt(floor, ident, x, 0);
        AddPart<TsgmBrick>(wall, "S12", 0.24, area, 0, 0);
        return wall;
    }
    static std::vector<std::string> Summary(const TOverviewTableList& tables)
    {
        std::vector<std::string> out;
        for (const auto& table : tables)
        {
            double area = 0;
            for (int i = 0; i < table->Count(); ++i)
                area += table->GetRow(i).Area;
            out.push_back(table->Title + ": " + Format("%g", {area}));
        }
        return out;
    }
    std::vector<std::string> Walk(TprtItemNodeList* tree)
    {
        TOverviewSettingsInfo settings;
        TprtOverviewPainter painter("GER", tree, settings, fModel.Site);
        painter.CollectTables();
        return Summary(painter.GetTables());
    }
    static TprtItemNode* NodeOf(TprtItemNodeList& nodes, TObject* object)
    {
        for (int i = 0; i < nodes.Count(); ++i)
        {
            TprtItemNode& node = *nodes.GetNode(i);
            if (node.GetItem().GetObject() == object)
                return &node;
            if (TprtItemNode* found = NodeOf(node.GetChildren(), object))
                return found;
        }
        return nullptr;
    }
};

// Regression: the folder's overview counted walls only through the groups
// of blocks, so a floor without blocks gave no table at all (an overview
// page with nothing but its number) and the walls of no block on a floor
// with blocks were counted nowhere. They now count in a table of their
// floor; a wall of two blocks counts in both, and once in the total.
// Regression too: a block's table counted every wall of its group, also
// those another block collected (a group taken by name that held them
// before), and no reference's wall counted again; a block's table now
// counts what the block collected, and each reference as the floor's own
// overview counts it.
TEST_F(FolderOverview, EveryTickedWallCountsInItsBlocksOrItsFloorsTableAndOnceInTheTotal)
{
    struct TCase
    {
        const char* Name;
        // walls of EG by area: 1, 2, 4 and 8; the blocks B1 and B2 collect
        // walls by index; OG has one wall of area 16 when set
        std::vector<int> B1, B2;
        bool Upper;
        // what is unticked in the folder's tree: "B1", "W2"
        std::vector<std::string> Unticked;
        std::vector<std::string> Tables;
        // B1 holds no group: no table of its own counts its walls
        bool Groupless = false;
        // references: the wall's index and the block that collects the
        // reference (none: it stands outside the blocks)
        std::vector<std::pair<int, std::string>> References = {};
        // walls B2's group holds besides those B2 collects
        std::vector<int> AlsoInB2Group = {};
    };
    const TCase cases[] = {
        {"no blocks", {}, {}, false, {}, {"EG: 15"}},
        {"blocks only", {0, 1}, {2, 3}, false, {}, {"B1: 3", "B2: 12", "Summe: 15"}},
        {"both", {0}, {2}, false, {}, {"B1: 1", "B2: 4", "EG: 10", "Summe: 15"}},
        {"both, and a floor without blocks", {0}, {}, true, {}, {"B1: 1", "EG: 14", "OG: 16", "Summe: 31"}},
        {"a wall of two blocks", {0, 1}, {1, 2, 3}, false, {}, {"B1: 3", "B2: 14", "Summe: 15"}},
        {"unticked block and wall", {0, 1}, {}, false, {"B1", "W3"}, {"EG: 8"}},
        // one table of the floor, where its first wall of no group comes
        {"a block without a group", {0, 1}, {2}, false, {}, {"EG: 11", "B2: 4", "Summe: 15"}, true},
        {"a group holding another block's wall",
         {0},
         {2},
         false,
         {},
         {"B1: 1", "B2: 4", "EG: 10", "Summe: 15"},
         false,
         {},
         {0}},
        // a reference of no block counts in its floor's table, one a block
        // collected in the block's
        {"references of no block",
         {0},
         {},
         false,
         {},
         {"B1: 1", "EG: 19", "Summe: 20"},
         false,
         {{0, ""}, {2, ""}}},
        {"a reference a block collected",
         {0, 1},
         {},
         false,
         {},
         {"B1: 11", "EG: 12", "Summe: 23"},
         false,
         {{3, "B1"}}},
        {"no blocks, references", {}, {}, false, {}, {"EG: 27"}, false, {{1, ""}, {1, ""}, {3, ""}}},
        // the references of an unticked wall are left out with it
        {"a reference of an unticked wall", {}, {}, false, {"W1"}, {"EG: 14"}, false, {{0, ""}}},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        fModel.Model.reset();
        fValues.clear();
        fModel = TSmallModel();
        fModel.Site->SetIdent("S");
        TFloor& ground = fModel.AddFloor("EG");
        std::vector<TWall*> walls;
        for (int i = 0; i < 4; ++i)
            walls.push_back(&Wall(ground, "W" + std::to_string(i + 1), 10.0 * i, double(1 << i)));
        std::map<std::string, TblockPolygon*> blocks;
        std::map<std::string, double> lefts;
        for (const auto& [name, members] : {std::pair{"B1", &c.B1}, std::pair{"B2", &c.B2}})
        {
            if (members->empty())
                continue;
            // round the walls it collects (they stand side by side), the
            // second block not over the first
            const double margin = blocks.empty() ? 1 : 2;
            const auto [low, high] = std::minmax_element(members->begin(), members->end());
            TblockPolygon& block =
                fModel.AddBlock(ground, name, 10.0 * *low - 1, -margin, 10.0 * *high + 2, margin);
            blocks[name] = &block;
            lefts[name] = 10.0 * *low - 1;
            for (int index : *members)
                TSmallModel::Collect(block, *walls[size_t(index)]);
            if (c.Groupless && blocks.size() == 1)
                block.LoadGroup(nullptr);
        }
        for (int index : c.AlsoInB2Group)
        {
            auto* groups = dynamic_cast<TgrpGroupTable*>(fModel.Model->GetGroupTable());
            ASSERT_NE(groups, nullptr);
            ASSERT_TRUE(groups->AddToGroup(walls[size_t(index)], blocks.at("B2")->GetGroup()));
        }
        double y = 5;
        for (const auto& [index, block] : c.References)
        {
            // outside the blocks, one above the other; or inside the block
            TWall& wall = *walls[size_t(index)];
            TrelWallReference& reference = block.empty()
                                               ? Reference(ground, wall, 0, y += 1)
                                               : Reference(ground, wall, lefts.at(block) + 0.5, 0.5);
            if (!block.empty())
            {
                ASSERT_TRUE(
                    blocks.at(block)->TryAddEntry(TblockSelectors::Instance().CreateEntry(&reference)));
            }
        }
        if (c.Upper)
            Wall(fModel.AddFloor("OG"), "X1", 0, 16);

        // the floors' own overview counts every wall: the folder's total is
        // the same when everything is ticked
        const std::vector<std::string> own = Walk(nullptr);
        TprtContext context;
        context.GetItems().Add(std::make_unique<TprtContextItem>(fModel.Model.get(), false));
        TprtVeltoProjectTemplate folder(context);
        for (const std::string& name : c.Unticked)
        {
            TObject* object = blocks.count(name) ? static_cast<TObject*>(blocks[name])
                                                 : walls[size_t(std::stoi(name.substr(1)) - 1)];
            TprtItemNode* node = NodeOf(folder.GetItemTree(), object);
            ASSERT_NE(node, nullptr) << name;
            node->GetItem().SetSelected(false);
        }
        const std::vector<std::string> tables = Walk(&folder.GetItemTree());
        EXPECT_EQ(tables, c.Tables);
        if (c.Unticked.empty() && !own.empty() && !tables.empty())
        {
            EXPECT_EQ(tables.back().substr(tables.back().find(':')), own.back().substr(own.back().find(':')));
        }
    }
}

// The folder's overview pages as printed: the floor without blocks has its
// table with its heading and sum row under the page number.
TEST_F(FolderOverview, AFloorWithoutBlocksPrintsItsTable)
{
    TFloor& floor = FloorWithBricks("EG");
    TprtContext context;
    context.GetItems().Add(std::make_unique<TprtContextItem>(fModel.Model.get(), false));
    TprtVeltoProjectTemplate folder(context);
    TprtOverviewTemplate overview;
    overview.Prepare(&floor);
    std::unique_ptr<TprtDocument> document = overview.CreateDocument(fDevice, "");
    TprtOverviewReportLayouter layouter("Standard Übersicht", "Overview.xml");
    layouter.SetItemTree(&folder.GetItemTree());
    layouter.Layout(*document);
    ASSERT_EQ(document->GetPages().Count(), 1);
    // the same rows as the floor's own overview
    EXPECT_EQ(Rows(ReportView(*document, 0)), Rows(ReportView(*LayOutOverview(floor), 0)));
    EXPECT_EQ(Rows(ReportView(*document, 0)).back(), "Zwischensumme|4,00|0,35||0,75|31,000");
}

} // namespace
} // namespace sy

namespace sy
{
namespace
{

// A cover script that shows its four variables in one text.
const char* const kCoverScript = R"(<?xml version="1.0" encoding="UTF-8"?>
<reportscript>
  <report name="Cover">
    <layout>
      <view name="Cover" pages="all">
        <constraintrule>ConnectVertices: Cover.TopLeft(resize) := Paper.TopLeft(shift)</constraintrule>
        <constraintrule>ConnectVertices: Cover.BottomRight(resize) := Paper.BottomRight(shift)</constraintrule>
        <content>
          <text x="1" y="1" text="P=%PRELIMINARYDATE%;F=%FINALDATE%;M=%MODIFIEDDATE%;C=%ADDITIONALCOMMENT%"/>
        </content>
      </view>
    </layout>
  </report>
</reportscript>
)";

class CoverPage : public plnTest::PlanTest
{
protected:
    void SetUp() override
    {
        plnTest::PlanTest::SetUp();
        fScript = plnTest::TPlansEnvironment::Dir + "/cover-variables.xml";
        std::ofstream(fScript) << kCoverScript;
        fModel.Site->Caption = "Neubau";
        fFloor = &fModel.AddFloor("EG");
        fItem = std::make_unique<TprtCommonReportItem>(fModel.Site, nullptr, fFloor);
    }
    // The page's caption and the texts of its views.
    std::pair<std::string, std::string> LayOut(TObject* cover)
    {
        TprtItemList items;
        items.SetItem("PlanInfo", fItem.get(), true, "Spiegel");
        if (cover)
            items.SetItem("AdditionalCoverInfo", cover, true);
        TprtDocument document(fDevice, nullptr, &items, "Deckblatt", "Deckblatt");
        TprtCoverPageLayouter layouter("Standardlayout", fScript);
        layouter.Layout(document);
        document.GetPages().LayoutPages();
        EXPECT_EQ(document.GetPages().Count(), 1);
        if (document.GetPages().Count() != 1)
            return {};
        TprtPage& page = *document.GetPages().GetPage(0);
        std::string texts;
        for (int v = 0; v < page.ViewCount(); ++v)
            texts += plnTest::Joined(plnTest::Texts(*page.GetView(v)));
        return {page.GetCaption(), texts};
    }

    std::string fScript;
    TSmallModel fModel;
    TFloor* fFloor = nullptr;
    std::unique_ptr<TprtCommonReportItem> fItem;
};

class HouseCover : public plnTest::PlanTest
{
};

// Regression: the cover's two tables were not drawn at all (their report
// tables named no renderer, and the summary stood below the page's frame):
// the house's cover lists its floors in order and sums its walls, every
// cell inside the view, the summary below the floors.
TEST_F(HouseCover, ListsTheFloorsAndSumsTheWallsInsideThePage)
{
    TModel& model = *plnTest::TPlansEnvironment::Viewer.Model;
    TSite* site = nullptr;
    for (TwObject* child : model.GetChildren().Items())
        if ((site = dynamic_cast<TSite*>(child)) != nullptr)
            break;
    ASSERT_NE(site, nullptr);
    std::vector<TFloor*> floors;
    int walls = 0;
    for (TwObject* child : site->GetChildren().Items())
        if (auto* floor = dynamic_cast<TFloor*>(child))
        {
            floors.push_back(floor);
            for (TwObject* object : floor->GetChildren().Items())
                if (auto* wall = dynamic_cast<TWall*>(object))
                    walls += wall->GetAmount();
        }
    ASSERT_GE(floors.size(), 2u);
    ASSERT_GT(walls, 0);
    std::stable_sort(floors.begin(), floors.end(),
                     [](TFloor* a, TFloor* b) { return a->GetIndex() < b->GetIndex(); });

    TprtCommonReportItem item(site, nullptr, floors.front());
    TprtItemList items;
    items.SetItem("PlanInfo", &item, true, "Spiegel");
    TprtDocument document(fDevice, nullptr, &items, "Deckblatt", "Deckblatt");
    TprtCoverPageLayouter layouter("Standardlayout", "CoverPage.xml");
    layouter.Layout(document);
    document.GetPages().LayoutPages();
    ASSERT_EQ(document.GetPages().Count(), 1);
    TprtPage& page = *document.GetPages().GetPage(0);
    TprtView* view = page.FindView("Cover");
    ASSERT_NE(view, nullptr);
    // the table cells row by row (top down), and where each row stands
    std::map<long, std::map<long, std::string>> cells;
    for (auto* cell : plnTest::ObjectsOf<Tv2dReportTableCell>(view->GetViewManager()))
    {
        cells[std::lround(cell->Origin.Y * 1000)][std::lround(cell->Origin.X * 1000)] = cell->Text;
        TprtFrame& frame = view->GetFrame();
        EXPECT_GE(cell->Origin.X, frame.GetLeft()) << cell->Text;
        EXPECT_GE(cell->Origin.Y, frame.GetTop()) << cell->Text;
        EXPECT_LE(cell->Origin.X + cell->Width, frame.GetLeft() + frame.GetWidth() + 1e-9) << cell->Text;
        EXPECT_LE(cell->Origin.Y + cell->Height, frame.GetTop() + frame.GetHeight() + 1e-9) << cell->Text;
    }
    // the project's data cells above, then the two tables
    std::vector<std::string> rows;
    for (auto& [y, row] : cells)
    {
        std::string line;
        for (auto& [x, text] : row)
            line += (line.empty() ? "" : "|") + text;
        if (!rows.empty() || line.rfind("Geschoss|", 0) == 0)
            rows.push_back(line);
    }
    ASSERT_EQ(rows.size(), floors.size() + 3) << plnTest::Joined(rows);
    EXPECT_EQ(rows[0], "Geschoss|Plan|Datum");
    for (size_t i = 0; i < floors.size(); ++i)
        EXPECT_EQ(rows[i + 1].substr(0, rows[i + 1].find('|')), floors[i]->Ident());
    EXPECT_EQ(rows[floors.size() + 1], "Wände|" + std::to_string(walls));
    const std::string area = rows[floors.size() + 2];
    ASSERT_EQ(area.rfind("Wandfläche [m²]|", 0), 0u) << area;
    EXPECT_GT(std::atof(area.substr(area.find('|') + 1).c_str()), 0) << area;
    // the texts above the tables are where the script puts them
    const std::string texts = plnTest::Joined(plnTest::Texts(*view));
    EXPECT_NE(texts.find("Vorabzug:"), std::string::npos) << texts;
}

// Regression: the house's cover counted W11 and W31 with their three
// references each, its overview each once. The overview's total levelling
// length of each thickness is now that of the walls as the cover counts
// them: each wall as often as its "Amount".
TEST_F(HouseCover, TheOverviewCountsEveryWallAsOftenAsTheCover)
{
    TModel& model = *plnTest::TPlansEnvironment::Viewer.Model;
    TSite* site = nullptr;
    for (TwObject* child : model.GetChildren().Items())
        if ((site = dynamic_cast<TSite*>(child)) != nullptr)
            break;
    ASSERT_NE(site, nullptr);
    std::map<int32_t, double> counted;
    int referenced = 0;
    for (TwObject* child : site->GetChildren().Items())
        if (auto* floor = dynamic_cast<TFloor*>(child))
            for (TwObject* object : floor->GetChildren().Items())
                if (auto* wall = dynamic_cast<TWall*>(object))
                {
                    double levelling = 0;
                    TWallGeometry::GetLowerLevelGap(wall, levelling);
                    const auto thickness = int32_t(std::lround(wall->GetShell()->GetThickness() * 1000));
                    counted[thickness] += wall->GetAmount() * levelling;
                    if (wall->GetAmount() > 1 && levelling > 0)
                        ++referenced;
                }
    // the house shows walls again by references, and they have a levelling
    // course: otherwise this would check nothing
    ASSERT_GT(referenced, 0);
    TOverviewSettingsInfo settings;
    TprtOverviewPainter painter("GER", nullptr, settings, site);
    painter.CollectTables();
    ASSERT_FALSE(painter.GetTables().empty());
    TOverviewTable& total = *painter.GetTables().back();
    std::map<int32_t, double> printed;
    for (int r = 0; r < total.Count(); ++r)
        printed[total.GetRow(r).Thickness] += total.GetRow(r).LevellingLength;
    ASSERT_EQ(printed.size(), counted.size());
    for (const auto& [thickness, length] : counted)
        EXPECT_NEAR(printed[thickness], length, 1e-6) << thickness;
}

TEST_F(CoverPage, TheFourVariablesAreEmptyWithoutACoverItemAndDatesReadDayMonthYear)
{
    const auto [caption, texts] = LayOut(nullptr);
    EXPECT_EQ(caption, "Neubau");
    EXPECT_NE(texts.find("P=;F=;M=;C="), std::string::npos) << texts;

    TprtCoverItem cover;
    cover.AdditionalComment = "Vorabzug";
    cover.PreliminaryDate = 46004; // 13 December 2025
    cover.ModifiedDate = 46005.75;
    const auto [caption2, texts2] = LayOut(&cover);
    EXPECT_NE(texts2.find("P=13-12-2025;F=;M=14-12-2025;C=Vorabzug"), std::string::npos) << texts2;
}

} // namespace
} // namespace sy
