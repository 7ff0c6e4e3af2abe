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
#include "Root/wRootSeams.h"
#include "Utils/utlFormat.h"
#include "Utils/utlFormatSettings.h"
#include "Velto/Printing/prtVeltoProject.h"
#include "Velto/Printing/prtVeltoOverview.h"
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
            for (int index : *members)
                TSmallModel::Collect(block, *walls[size_t(index)]);
            if (c.Groupless && blocks.size() == 1)
                block.LoadGroup(nullptr);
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
    std::stable_sort(floors.begin(), floors.end(), [](TFloor* a, TFloor* b) { return a->GetIndex() < b->GetIndex(); });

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
