/*
 * Checks what wall plans print: the thickness and material texts of a wall's item, the items the
 * templates offer for a wall and a floor, the finished page with its table and legend, and the
 * context handed to the report script. The tests fetch walls by ident from the two shared houses,
 * one opened from a plan file and one from a viewer file. The page tests lay a wall or floor out
 * through LayOut and read back the texts of the resulting views, often against figures summed from
 * the wall's own segments. Houses, options and templates live as long as the process, so the
 * fixture sets the options before each test, and a test that alters a wall's thickness or
 * selection puts it back itself.
 */
#include "prtPlansTestSupport.h"

#include "Plans/prtWallPlans.h"

#include "Geometry2D/geoShells2D.h"
#include "Geometry2D/geoSolids2D.h"
#include "Material/matMaterials.h"
#include "Material/matSystems.h"
#include "Model/Segments/sgmBrickPainters.h"
#include "Model/Segments/sgmBrickedAreas.h"
#include "Model/Segments/sgmBricks.h"
#include "Model/Segments/sgmSegments.h"
#include "Model/modFloor.h"
#include "Model/modWall.h"
#include "Options/optEntries.h"
#include "Printing/prtDocuments.h"
#include "Printing/prtPages.h"
#include "Reports/rptContext.h"
#include "Reports/rptScripts.h"
#include "v2d/Render/v2dRecordingCanvas.h"
#include "v2d/v2dCells.h"
#include "v2d/v2dGroups.h"
#include "v2d/v2dReportTableCells.h"
#include "v2d/v2dTexts.h"
#include "v2d/v2dViewManager.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <functional>
#include <map>
#include <regex>
#include <sstream>

namespace sy
{
namespace
{

using plnTest::Find;
using plnTest::Joined;
using plnTest::ObjectsOf;
using plnTest::Texts;
using plnTest::TPlansEnvironment;

// The options set here belong to singletons and outlive a test, so each test starts from the same
// scale, thickness hint, cut length and indicator whatever ran before it.
class WallPlans : public plnTest::PlanTest
{
protected:
    void SetUp() override
    {
        plnTest::PlanTest::SetUp();
        TprtWallPlanConfig& config = TprtWallPlanConfig::Instance();
        config.SetScale("Angepasst");
        // The hint is an entry of the working group, found again by its name through FindEntry
        // when a test wants to switch it.
        config.WorkingGroup().AddEntry(std::make_unique<ToptBooleanEntry>("ThicknessHint", false));
        config.SetPrintCutLength(false);
        SetIndicator("");
    }
    // A test may leave an indicator set; blanking it here keeps it from the tests of other
    // fixtures too.
    void TearDown() override { SetIndicator(""); }

    // Of several entries added under this name the last one counts: the legend test sets four in a
    // row and expects each to be read back by prtRotatedBrickIndicator.
    static void SetIndicator(const std::string& text)
    {
        TsgmBrickDepictions::Instance().WorkingGroup().AddEntry(
            std::make_unique<ToptStringEntry>("RotatedBrickIndicator", text));
    }
    // Find goes through the model depth first and stops at the first element with this ident. The
    // ident must name a wall of the house, because the result is a reference.
    static TWall& Wall(plnTest::THouse& house, const std::string& ident)
    {
        auto* wall = dynamic_cast<TWall*>(Find(*house.Model, ident));
        EXPECT_NE(wall, nullptr) << ident;
        return *wall;
    }
};

// With the flag false the text is the shell's thickness in whole millimetres; with true it turns
// into "!" as soon as the bricks' own thicknesses differ. The test sets both on the shared W2.
TEST_F(WallPlans, ThicknessTextsInMillimetresAndTheHintWhenBricksDiffer)
{
    TWall& wall = Wall(TPlansEnvironment::Plan, "W2");
    TgeoShell2D* shell = wall.GetShell();
    ASSERT_NE(shell, nullptr);
    const double kept = shell->GetThickness();
    // Bricks that take the wall's thickness are left out; the rest have a thickness of their own,
    // which the test can set one by one.
    std::vector<TsgmBrick*> bricks;
    TwObjectList& children = wall.GetChildren();
    for (int i = 0; i < children.GetCount(); ++i)
        if (auto* s = dynamic_cast<TsgmSegment*>(children.GetItem(i)))
            if (auto* b = dynamic_cast<TsgmBrick*>(s->GetRole()); b && !b->UsesWallThickness())
                bricks.push_back(b);
    // Bricks 0 and 2 are altered separately below, and at least one more has to keep 0.24 to
    // compare with.
    ASSERT_GE(bricks.size(), 3u);
    std::vector<double> thicknesses;
    for (TsgmBrick* b : bricks)
        thicknesses.push_back(b->Solid().GetThickness());

    // rounded half to even: 0.2425 m is 242.5 mm
    const struct
    {
        double Metres;
        const char* Text;
    } rounding[] = {{0.24, "240"}, {0.175, "175"}, {0.2425, "242"}, {0.2435, "244"}, {0, "0"}};
    // The two halves tell this rounding from half up: 243.5 goes up to 244, but 242.5 goes down to
    // 242, where half up would give 243.
    for (const auto& c : rounding)
    {
        shell->SetThickness(c.Metres);
        EXPECT_EQ(TprtWallReportItem::ThicknessText(wall, false), c.Text) << c.Metres;
    }
    shell->SetThickness(0.24);

    // Bricks and shell now agree at 0.24, so asking for the hint still gives the number.
    for (TsgmBrick* b : bricks)
        b->Solid().SetThickness(0.24);
    EXPECT_EQ(TprtWallReportItem::ThicknessText(wall, true), "240");
    // a brick of thickness 0 is not counted, one differing by 1e-6 is
    bricks[0]->Solid().SetThickness(0);
    EXPECT_EQ(TprtWallReportItem::ThicknessText(wall, true), "240");
    // Brick 0 stays at 0 from here on, so each "!" below comes from brick 2 alone.
    bricks[2]->Solid().SetThickness(0.175);
    EXPECT_EQ(TprtWallReportItem::ThicknessText(wall, true), "!");
    // Without the hint the differing brick does not matter: the shell's 0.24 is printed.
    EXPECT_EQ(TprtWallReportItem::ThicknessText(wall, false), "240");
    bricks[2]->Solid().SetThickness(0.24 + 1e-6);
    EXPECT_EQ(TprtWallReportItem::ThicknessText(wall, true), "!");
    // A tenth of the step before: 1e-7 m still counts as the same thickness, so the tolerance lies
    // between the two values.
    bricks[2]->Solid().SetThickness(0.24 + 1e-7);
    EXPECT_EQ(TprtWallReportItem::ThicknessText(wall, true), "240");

    // The thicknesses were stored in the order of the bricks, so the index pairs them. After the
    // first change there are only EXPECTs, which do not leave the test, so a failed check does not
    // skip this.
    for (size_t i = 0; i < bricks.size(); ++i)
        bricks[i]->Solid().SetThickness(thicknesses[i]);
    shell->SetThickness(kept);
}

// The info index chooses the text: 0 gives none, 1 the name of the material system, 2 the
// material's description.
TEST_F(WallPlans, MaterialInfoFromTheViewerFilesDatabaseAndNoneWithoutOne)
{
    TWall& plain = Wall(TPlansEnvironment::Plan, "W1");
    TWall& viewer = Wall(TPlansEnvironment::Viewer, "W1");
    // a plan file has no material database: no text instead of a failure
    for (int info : {0, 1, 2})
        EXPECT_EQ(TprtWallReportItem::MaterialInfoText(plain, info), "") << info;
    EXPECT_EQ(TprtWallReportItem::MaterialInfoText(viewer, 0), "");
    ASSERT_NE(viewer.GetMaterialSystem(), nullptr);
    EXPECT_EQ(TprtWallReportItem::MaterialInfoText(viewer, 1), viewer.GetMaterialSystem()->Name);
    ASSERT_NE(viewer.GetMaterial(), nullptr);
    EXPECT_EQ(TprtWallReportItem::MaterialInfoText(viewer, 2), viewer.GetMaterial()->Descript);
    // The comparison before this would also hold for two empty texts, so the description must have
    // content as well.
    EXPECT_FALSE(TprtWallReportItem::MaterialInfoText(viewer, 2).empty());
    // an index outside the combo's items names nothing
    EXPECT_EQ(TprtWallReportItem::MaterialInfoText(viewer, 7), "");
}

// Regression: a house wall was titled after its levelling course ("KS
// Ausgleich") although all its bricks are of its main brick.
TEST_F(WallPlans, EveryHouseWallIsTitledAfterTheBrickMostOfItsBricksAreMadeOf)
{
    int checked = 0;
    // A std::function, because the lambda has to call itself for the children.
    std::function<void(TwObject&)> walk = [&](TwObject& node)
    {
        if (auto* wall = dynamic_cast<TWall*>(&node))
        {
            // Counts the wall's bricks by material id; bricks without a material are not counted.
            std::map<std::string, int> counts;
            TwObjectList& children = wall->GetChildren();
            for (int i = 0; i < children.GetCount(); ++i)
                if (auto* s = dynamic_cast<TsgmSegment*>(children.GetItem(i)))
                    if (auto* b = dynamic_cast<TsgmBrick*>(s->GetRole()); b && b->GetMaterial())
                        ++counts[b->GetMaterial()->MaterialID];
            // A wall with no brick of a known material has no main brick to compare with and does
            // not add to the walls checked.
            if (counts.empty())
                return;
            // The map is sorted by id and max_element keeps the first maximum, so on a tie the
            // lowest id is expected.
            const auto most =
                std::max_element(counts.begin(), counts.end(),
                                 [](const auto& a, const auto& b) { return a.second < b.second; });
            EXPECT_EQ(wall->GetMaterialID(), most->first) << wall->Ident();
            // Info 2 is the material's description, which for the walls of this sample reads the
            // same as the id.
            EXPECT_EQ(TprtWallReportItem::MaterialInfoText(*wall, 2), most->first) << wall->Ident();
            ++checked;
            // The search ends at a wall; its own children were already looked at in the count.
            return;
        }
        if (TwObjectList* children = node.ChildrenIfAny())
            for (TwObject* child : children->Items())
                if (child)
                    walk(*child);
    };
    walk(*TPlansEnvironment::Viewer.Model);
    // Without a lower bound the test would also pass if the walk found no walls.
    EXPECT_GT(checked, 10);
    EXPECT_EQ(Wall(TPlansEnvironment::Viewer, "W1").GetMaterialID(), "PZ 36,5");
}

// The names must come in this order, and each item must lead back to the wall it was prepared for
// and to the ident of its floor.
TEST_F(WallPlans, AWallOffersVerlegeplanFirstWithItsThreeItems)
{
    TWall& wall = Wall(TPlansEnvironment::Viewer, "W1");
    TprtDocumentType* type = TprtDocumentTemplates::Instance().FindByClass(TWall::StaticClass());
    ASSERT_NE(type, nullptr);
    std::vector<std::string> names;
    type->GetTemplateNames(names);
    ASSERT_GE(names.size(), 2u);
    EXPECT_EQ(names[0], "Verlegeplan");
    EXPECT_EQ(names[1], "Schnittsteinliste");
    type->Prepare(&wall);
    type->SelectTemplate("Verlegeplan");
    TprtItemList& items = *type->GetItems();
    ASSERT_EQ(items.Count(), 3);
    // ordinal order of the names
    const char* expected[][2] = {
        {"PlanInfo", "Spiegel"}, {"Report", "Materialtabelle"}, {"WallView", "Wandansicht"}};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(items.GetItem(i)->Name, expected[i][0]);
        EXPECT_EQ(items.GetItem(i)->Caption, expected[i][1]);
        EXPECT_TRUE(items.GetItem(i)->Ticked);
        auto* item = dynamic_cast<TprtWallReportItem*>(items.GetItem(i)->Object);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->GetWall(), &wall);
        EXPECT_EQ(item->GetElementIdent(), "EG");
    }
    // The template is held by the process-wide TprtDocumentTemplates, so its items, which refer to
    // this wall, are dropped before the next test.
    type->GetTemplate(0)->ClearItems();
}

TEST_F(WallPlans, AFloorOffersItsWallsInNaturalOrderMarkedWhenSelected)
{
    auto* floor = dynamic_cast<TFloor*>(Find(*TPlansEnvironment::Viewer.Model, "EG"));
    ASSERT_NE(floor, nullptr);
    TWall& w3 = Wall(TPlansEnvironment::Viewer, "W3");
    // Selected before Prepare, which fills the lists, so that the entry for W3 can come out
    // marked.
    w3.Select();
    ASSERT_TRUE(w3.IsSelected());
    TprtDocumentType* type = TprtDocumentTemplates::Instance().FindByClass(TFloor::StaticClass());
    ASSERT_NE(type, nullptr);
    TprtTemplate* multi = type->FindTemplate("Verlegepläne");
    ASSERT_NE(multi, nullptr);
    multi->Prepare(floor);
    TprtItemList& items = multi->GetItems();
    // The floor has the same number of items as a single wall, but each one holds a list with an
    // entry for every wall.
    ASSERT_EQ(items.Count(), 3);
    for (int i = 0; i < 3; ++i)
    {
        auto* list = dynamic_cast<TprtObjectItemList*>(items.GetItem(i)->Object);
        ASSERT_NE(list, nullptr);
        SCOPED_TRACE(list->GetName());
        ASSERT_EQ(list->Count(), 12);
        for (int w = 0; w < 12; ++w)
        {
            TprtObjectItem* entry = list->GetItem(w);
            // In natural order W2 comes before W10; sorted as plain text, W10, W11 and W12 would
            // follow directly after W1.
            EXPECT_EQ(entry->GetCaption(), "Wand W" + std::to_string(w + 1));
            // Index 2 is W3, the one wall selected above.
            EXPECT_EQ(entry->IsMarked(), w == 2);
            auto* item = dynamic_cast<TprtWallReportItem*>(entry->GetObject());
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(item->GetWall()->Ident(), "W" + std::to_string(w + 1));
        }
    }
    multi->ClearItems();
    // The house is shared, and a selection left behind would mark W3 in later tests as well.
    w3.Deselect();
}

// Lays out the same wall from both files. The page, its index entry and the rows by label must
// match in both, while the rows by material are checked only where the bricks have one.
TEST_F(WallPlans, W1OnBothSamplesIsOnePageWithItsIndexEntryAndNoPlaceholderLeft)
{
    // The blanks around the star are deliberate: the legend text checked below has none.
    SetIndicator(" * ");
    for (plnTest::THouse* house : {&TPlansEnvironment::Plan, &TPlansEnvironment::Viewer})
    {
        SCOPED_TRACE(house == &TPlansEnvironment::Plan ? "plan file" : "viewer file");
        TWall& wall = Wall(*house, "W1");
        std::unique_ptr<TprtDocument> document = LayOut(wall, "Verlegeplan");
        ASSERT_NE(document, nullptr);
        ASSERT_EQ(document->GetPages().Count(), 1);
        TprtPage& page = *document->GetPages().GetPage(0);
        EXPECT_EQ(page.GetCaption(), "Wand W1");
        EXPECT_EQ(page.GetIndexItem().Title, "Wandansicht Wand W1");
        EXPECT_EQ(page.GetIndexItem().Kind, "wallplan");
        // The site's caption is read from the document's own item, so the expected properties
        // follow the sample instead of a fixed text.
        const std::string site =
            dynamic_cast<TprtReportItem*>(document->GetItems().GetObject("PlanInfo"))->GetSiteCaption();
        EXPECT_EQ(page.GetIndexItem().Properties, "wall=W1;floor=EG;site=" + site);
        for (const char* name : {"Model", "PlanInfo", "Legend"})
            EXPECT_TRUE(page.HasView(name)) << name;
        ExpectViewsInsideThePaperApart(page);

        // Joined puts each text on a line of its own. A percent sign left in it would be a
        // placeholder that was not replaced.
        const std::string info = Joined(Texts(*page.FindView("PlanInfo")));
        EXPECT_EQ(info.find('%'), std::string::npos) << info;
        for (const char* text : {"Verlegeplan", "Wand W1", "d = 365", "EG", "Seite 1 / 1", "Stavoryn Viewer"})
            EXPECT_NE(info.find(text), std::string::npos) << text << "\n" << info;
        // the material table: the bricks by material with their count, the
        // other parts one row per label
        ASSERT_TRUE(page.HasView("Report"));
        const std::string table = Joined(Texts(*page.FindView("Report")));
        EXPECT_EQ(table.find('%'), std::string::npos) << table;
        // These figures are taken from the wall's segments, independently of the report, to be
        // compared with the table's count column.
        int bricks = 0, levellingPieces = 0;
        double levelling = 0;
        std::string material, levellingMaterial;
        for (TwObject* child : wall.GetChildren().Items())
            if (auto* segment = dynamic_cast<TsgmSegment*>(child))
            {
                if (auto* brick = dynamic_cast<TsgmBrick*>(segment->GetRole()))
                {
                    ++bricks;
                    if (TMaterial* m = brick->GetMaterial())
                        material = m->MaterialID;
                }
                // the levelling course, in one piece between the crossings
                // it leaves to toothed walls, counts the stock pieces it takes
                if (auto* layer = dynamic_cast<TsgmBrickedLayer*>(segment->GetRole()))
                {
                    ++levellingPieces;
                    // A layer's quantity is a double and may stand for several stock pieces, so
                    // the quantities are summed here and rounded once when compared.
                    levelling += layer->GetQuantity();
                    if (TMaterial* m = layer->GetMaterial())
                        levellingMaterial = m->MaterialID;
                }
            }
        ASSERT_GT(bricks, 0);
        ASSERT_GT(levellingPieces, 0);
        // The material stays empty when no brick has one, and then there is no material row to
        // look for; the label rows below are checked either way.
        if (!material.empty())
        {
            // the texts come column by column
            EXPECT_NE(table.find("\n" + material + "\n"), std::string::npos) << material << "\n" << table;
            // the levelling course, laid of its own bricks, comes first
            EXPECT_NE(table.find("\n" + levellingMaterial + "\n" + material + "\n"), std::string::npos)
                << levellingMaterial << "\n"
                << table;
            // Because the texts run down the columns, the heading "Anzahl" is followed directly by
            // the counts of the first two rows, first the levelling course, then the bricks.
            EXPECT_NE(
                table.find("Anzahl\n" + std::to_string(std::lround(levelling)) + "\n" + std::to_string(bricks) + "\n"),
                std::string::npos)
                << levelling << " " << bricks << "\n"
                << table;
        }
        for (const char* part : {"Materialtabelle", "S T1", "RL F1"})
            EXPECT_NE(table.find(part), std::string::npos) << part << "\n" << table;
        const std::string legend = Joined(Texts(*page.FindView("Legend")));
        EXPECT_EQ(legend, "* = gedrehtes Passstück\n");
        // the model view shows the wall's drawing, fitted into its frame
        EXPECT_FALSE(ObjectsOf<Tv2dObject>(page.FindView("Model")->GetViewManager()).empty());
    }
    // SetUp emptied the sink, so this covers both layouts: a wall fitted to its frame must not
    // bring up a message.
    EXPECT_TRUE(TPlansEnvironment::Sink.Texts.empty()) << Joined(TPlansEnvironment::Sink.Texts);
}

// The material table's rows, "name|count|length", as the page draws them.
std::map<std::string, std::string> MaterialRows(TprtView& report)
{
    // Puts the cells back into rows: keyed by Y, then X, in thousandths, so that 1.25 and
    // 1.2500004 both become 1250 and tiny differences do not split a row. The maps' order then
    // gives the rows by position and the texts of a row by column.
    std::map<long, std::map<long, std::string>> cells;
    for (auto* cell : ObjectsOf<Tv2dReportTableCell>(report.GetViewManager()))
        cells[std::lround(cell->Origin.Y * 1000)][std::lround(cell->Origin.X * 1000)] = cell->Text;
    std::map<std::string, std::string> rows;
    for (auto& [y, row] : cells)
    {
        std::vector<std::string> texts;
        for (auto& [x, text] : row)
            texts.push_back(text);
        // A row with a single text has no count, and the heading row is known by its first text;
        // both are skipped. Only name and count are kept, and a name that appears twice keeps the
        // later count.
        if (texts.size() >= 2 && texts[0] != "Material / Bauteil")
            rows[texts[0]] = texts[1];
    }
    return rows;
}

// Regression: the material table counted parts, so that a bricked area
// (the pieces that fill it) and a bricked layer (its pieces along the
// course) each counted as one brick: W2 read "PZ 36,5 207" for its 206
// bricks and an area of 1 m². Every row of every wall of the house now
// holds the sum of its parts' quantities, by material, else by label.
TEST_F(WallPlans, EveryMaterialRowSumsItsPartsQuantities)
{
    plnTest::THouse& house = TPlansEnvironment::Viewer;
    int walls = 0;
    bool pieces = false;
    std::function<void(TwObject&)> visit = [&](TwObject& node)
    {
        auto* wall = dynamic_cast<TWall*>(&node);
        // Anything but a wall is only passed through on the way down; a wall is checked and not
        // searched further.
        if (!wall)
        {
            if (TwObjectList* children = node.ChildrenIfAny())
                for (TwObject* child : children->Items())
                    if (child)
                        visit(*child);
            return;
        }
        SCOPED_TRACE(wall->Ident());
        ++walls;
        std::map<std::string, double> quantities;
        for (TwObject* child : wall->GetChildren().Items())
            if (auto* segment = dynamic_cast<TsgmSegment*>(child))
                if (auto* part = dynamic_cast<TsgmPart*>(segment->GetRole()))
                {
                    const std::string& name = part->MaterialKey.empty() ? part->Label : part->MaterialKey;
                    // A part with neither material key nor label is expected to have no row.
                    if (name.empty())
                        continue;
                    quantities[name] += part->GetQuantity();
                    pieces = pieces || (!part->MaterialKey.empty() && part->GetQuantity() > 1);
                }
        std::map<std::string, std::string> expected;
        // Rounded only after summing: two parts of 0.4 give 0.8 and the row reads 1, while
        // rounding each part first would give 0.
        for (const auto& [name, quantity] : quantities)
            expected[name] = std::to_string(std::lround(quantity));
        std::unique_ptr<TprtDocument> document = LayOut(*wall, "Verlegeplan");
        // A failed ASSERT returns from the lambda only, so the walk still goes on to the remaining
        // walls.
        ASSERT_NE(document, nullptr);
        ASSERT_EQ(document->GetPages().Count(), 1);
        TprtView* report = document->GetPages().GetPage(0)->FindView("Report");
        ASSERT_NE(report, nullptr);
        const std::map<std::string, std::string> rows = MaterialRows(*report);
        // Comparing whole maps also catches a missing row or one that no part accounts for, not
        // just a wrong count.
        EXPECT_EQ(rows, expected);
    };
    visit(*house.Model);
    EXPECT_GT(walls, 10);
    // the house has parts that stand for more than one piece: without them
    // this test would not tell a sum of quantities from a count of parts
    EXPECT_TRUE(pieces);
}

// The saw-cut length of each row of the material table ("Sägelänge") only
// when "PrintCutLength" is on; the rows are the same either way.
TEST_F(WallPlans, TheMaterialTableShowsTheCutLengthOnlyWhenAskedFor)
{
    TWall& wall = Wall(TPlansEnvironment::Viewer, "W1");
    for (const bool on : {false, true})
    {
        SCOPED_TRACE(on ? "with cut length" : "without");
        TprtWallPlanConfig::Instance().SetPrintCutLength(on);
        std::unique_ptr<TprtDocument> document = LayOut(wall, "Verlegeplan");
        ASSERT_NE(document, nullptr);
        ASSERT_EQ(document->GetPages().Count(), 1);
        TprtView* report = document->GetPages().GetPage(0)->FindView("Report");
        ASSERT_NE(report, nullptr);
        const std::string table = Joined(Texts(*report));
        for (const char* text : {"Materialtabelle", "Anzahl", "L\xC3\xA4nge [mm]", "S T1", "RL F1"})
            EXPECT_NE(table.find(text), std::string::npos) << text << "\n" << table;
        // one table: the title once
        EXPECT_EQ(table.find("Materialtabelle"), table.rfind("Materialtabelle")) << table;
        // With the line break included, the heading has to end its cell here, and the column's
        // values start right after it.
        const size_t column = table.find("S\xC3\xA4gel\xC3\xA4nge [m]\n");
        // The heading must be there exactly when the option is on. With it off, there are no
        // values to read.
        ASSERT_EQ(column != std::string::npos, on) << table;
        if (!on)
            continue;
        // the column's values in the rows' order: the materials first (the
        // levelling course, then W1's bricks, some of them cut), then the
        // parts by label, metres with two decimals after a decimal comma
        std::istringstream values(table.substr(column));
        // The first line read is the heading itself and is dropped; the next five are the values
        // of the first five rows.
        std::string line;
        std::getline(values, line);
        std::vector<std::string> cuts;
        while (cuts.size() < 5 && std::getline(values, line))
            cuts.push_back(line);
        ASSERT_EQ(cuts.size(), 5u) << table;
        for (const std::string& cut : cuts)
        {
            // In "12,34" the comma is at 2 and the length is 5, that is comma + 3: at least one
            // digit before the comma and two characters after it.
            const size_t comma = cut.find(',');
            const bool digits =
                std::all_of(cut.begin(), cut.end(),
                            [](char c) { return c == ',' || std::isdigit(static_cast<unsigned char>(c)); });
            EXPECT_TRUE(digits && comma != std::string::npos && comma > 0 && cut.size() == comma + 3)
                << cut << "\n"
                << table;
        }
        // Index 1 is the row of W1's bricks, after the levelling course. The comma becomes a point
        // because atof expects one in the C locale.
        std::string metres = cuts[1];
        std::replace(metres.begin(), metres.end(), ',', '.');
        EXPECT_GT(std::atof(metres.c_str()), 0.0) << table;
    }
    // SetUp switches this off too, so an ASSERT that leaves the test early does not carry it into
    // the next test of this fixture.
    TprtWallPlanConfig::Instance().SetPrintCutLength(false);
}

// At 1 : 10 W1 does not fit the page. That is reported to the user but does not stop the plan,
// which keeps its one page.
TEST_F(WallPlans, AtAScaleTooLargeTheMessageComesOnceAndThePageStillPrints)
{
    TWall& wall = Wall(TPlansEnvironment::Viewer, "W1");
    std::unique_ptr<TprtDocument> document = LayOut(wall, "Verlegeplan", 1.0 / 10);
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->GetPages().Count(), 1);
    // Comparing the whole list checks the number of messages along with the text: a second one
    // would fail.
    EXPECT_EQ(
        TPlansEnvironment::Sink.Texts,
        std::vector<std::string>{"Beim gewählten Maßstab passt die Darstellung nicht in den Druckbereich!"});
    const std::string info = Joined(Texts(*document->GetPages().GetPage(0)->FindView("PlanInfo")));
    // The title block still names the scale that was asked for, not a fitted one.
    EXPECT_NE(info.find("Maßstab 1 : 10"), std::string::npos) << info;
}

// For a floor LayOut gets a layouter for several objects and passes the scale on to the one inside
// it. No wall is selected here, and all twelve get a page, in natural order.
TEST_F(WallPlans, TheFloorsChosenWallsAreOnePlanEach)
{
    auto* floor = dynamic_cast<TFloor*>(Find(*TPlansEnvironment::Viewer.Model, "EG"));
    ASSERT_NE(floor, nullptr);
    std::unique_ptr<TprtDocument> document = LayOut(*floor, "Verlegepläne");
    ASSERT_NE(document, nullptr);
    ASSERT_EQ(document->GetPages().Count(), 12);
    for (int i = 0; i < 12; ++i)
    {
        TprtPage& page = *document->GetPages().GetPage(i);
        const std::string wall = "W" + std::to_string(i + 1);
        EXPECT_EQ(page.GetCaption(), "Wand " + wall);
        EXPECT_EQ(page.GetIndexItem().Kind, "wallplan");
        // rfind from position 0 can match only at the start, so this is a prefix test that leaves
        // the site open. The semicolon after the ident keeps W1 from matching W10.
        EXPECT_EQ(page.GetIndexItem().Properties.rfind("wall=" + wall + ";floor=EG;", 0), 0u)
            << page.GetIndexItem().Properties;
        EXPECT_TRUE(page.HasView("Model")) << wall;
    }
}

// Looks at the report context directly instead of at a printed page. The wall's arguments must be
// the same for both files, while user id, materials and material systems must be there for the
// viewer file only.
TEST_F(WallPlans, TheScriptGetsTheWallsArgumentsAndTheViewerFilesData)
{
    TprtWallPlanConfig::Instance().SetPrintCutLength(true);
    for (plnTest::THouse* house : {&TPlansEnvironment::Plan, &TPlansEnvironment::Viewer})
    {
        const bool viewer = house == &TPlansEnvironment::Viewer;
        SCOPED_TRACE(viewer ? "viewer file" : "plan file");
        TWall& wall = Wall(*house, "W1");
        TprtWallPlanTemplate plan;
        plan.Prepare(&wall);
        std::unique_ptr<TprtDocument> document = plan.CreateDocument(fDevice, "");
        TrptContextBasedScript script;
        // the context of the layouter at work on the document
        struct TRun : TprtDefaultWallPlanLayouter
        {
            using TprtDefaultWallPlanLayouter::TprtDefaultWallPlanLayouter;
            // Layout reaches this hook with the layouter already set up for the document, so the
            // context can be filled into the test's own script. Returning false reports that no
            // script was loaded.
            bool LoadScript(const std::string&) override
            {
                SetupReportContext(*Target);
                return false;
            }
            TrptContextBasedScript* Target = nullptr;
        } run("Standard Layout", "WallPlan.xml");
        // Must be set before Layout, because LoadScript dereferences it.
        run.Target = &script;
        run.Layout(*document);
        TrptContext& context = script.GetContext();
        // W1 is 0.365 m thick, hence 365; the material info between the bars is empty, and the cut
        // length switched on above expands to 1.
        EXPECT_EQ(context.Expand("%MATERIALTHICKNESS%|%MATERIALINFO%|%PrintCutLength%"), "365||1");
        for (const char* root : {"Floor", "Site", "File", "Wall", "Users"})
            EXPECT_NE(context.FindItem(root), nullptr) << root;
        auto* item = dynamic_cast<TrptRootContextItem*>(context.FindItem("Wall"));
        ASSERT_NE(item, nullptr);
        // The root must be the very wall prepared, not just one with the same ident.
        EXPECT_EQ(item->Root, &wall);
        EXPECT_EQ(context.Variables().Contains("USERID"), viewer);
        EXPECT_EQ(context.FindItem("Materials") != nullptr, viewer);
        EXPECT_EQ(context.FindItem("MaterialSystems") != nullptr, viewer);
        EXPECT_EQ(context.Language(), "GER");
    }
}

// Regression: the thickness hint and the material info were taken when the
// print item was made, before the dialog showed the page that sets them, so
// a change on that page came into effect with the next print only.
TEST_F(WallPlans, TheThicknessHintAndMaterialInfoChosenAfterPreparingTakeEffectAtOnce)
{
    TprtWallPlanConfig& config = TprtWallPlanConfig::Instance();
    auto* info = dynamic_cast<TprtMaterialInfoEntry*>(config.FindEntry("MaterialInfo"));
    auto* hint = dynamic_cast<ToptBooleanEntry*>(config.FindEntry("ThicknessHint"));
    ASSERT_NE(info, nullptr);
    ASSERT_NE(hint, nullptr);
    const int keptInfo = info->GetItemIndex();
    // Both options start out different from what is chosen later, so a value taken too early would
    // show up in the expanded text.
    info->SetItemIndex(0);
    hint->Value = false;
    TWall& wall = Wall(TPlansEnvironment::Viewer, "W1");
    TsgmBrick* odd = nullptr;
    TwObjectList& children = wall.GetChildren();
    for (int i = 0; i < children.GetCount() && !odd; ++i)
        if (auto* s = dynamic_cast<TsgmSegment*>(children.GetItem(i)))
            if (auto* b = dynamic_cast<TsgmBrick*>(s->GetRole()); b && !b->UsesWallThickness())
                odd = b;
    ASSERT_NE(odd, nullptr);
    const double keptThickness = odd->Solid().GetThickness();
    // Half the thickness makes this one brick differ from the others, which is what the hint
    // reports.
    odd->Solid().SetThickness(keptThickness / 2);

    TprtWallPlanTemplate plan;
    // The order is the point of the test: the item is made here, the options change after it, and
    // only then is the document created and laid out.
    plan.Prepare(&wall);
    // the user now picks the options on the dialog's page
    info->SetItemIndex(1);
    hint->Value = true;
    std::unique_ptr<TprtDocument> document = plan.CreateDocument(fDevice, "");
    TrptContextBasedScript script;
    struct TRun : TprtDefaultWallPlanLayouter
    {
        using TprtDefaultWallPlanLayouter::TprtDefaultWallPlanLayouter;
        bool LoadScript(const std::string&) override
        {
            SetupReportContext(*Target);
            return false;
        }
        TrptContextBasedScript* Target = nullptr;
    } run("Standard Layout", "WallPlan.xml");
    run.Target = &script;
    run.Layout(*document);
    // Options read while preparing would give "365|" here. The "!" needs the hint and the name of
    // the material system needs info 1, both set after Prepare.
    EXPECT_EQ(script.GetContext().Expand("%MATERIALTHICKNESS%|%MATERIALINFO%"), "!|Planziegel");

    odd->Solid().SetThickness(keptThickness);
    info->SetItemIndex(keptInfo);
    hint->Value = false;
}

// The legend gets its indicator through the constructor, so the first part does not depend on the
// option; the second part checks how the option's text is trimmed.
TEST_F(WallPlans, TheLegendIsOneBoldCellAndNoneForABlankIndicator)
{
    Tv2dCanvas canvas(fDevice, dkPreview);
    TprtWallPlanLegend legend(canvas, "GER", "*", "Legend");
    EXPECT_EQ(legend.GetText(), "* = gedrehtes Passstück");
    // The cell is made here; GetText above already worked without it.
    legend.BuildContent();
    auto cells = ObjectsOf<Tv2dCell>(legend.GetViewManager());
    ASSERT_EQ(cells.size(), 1u);
    EXPECT_DOUBLE_EQ(cells[0]->Width, 5.75);
    EXPECT_DOUBLE_EQ(cells[0]->Height, 0.5);
    EXPECT_EQ(cells[0]->GetHorzAlign(), 2);
    EXPECT_EQ(cells[0]->GetVertAlign(), 2);
    EXPECT_DOUBLE_EQ(cells[0]->Margin, 0.1);
    EXPECT_TRUE(cells[0]->NoBackground);
    // the frame took the content's size once
    EXPECT_NEAR(legend.GetFrame().GetWidth(), 5.75, 1e-9);

    // An indicator of blanks or a tab counts as none, just like an empty one.
    for (const char* blank : {"", "   ", "\t"})
    {
        SetIndicator(blank);
        EXPECT_EQ(prtRotatedBrickIndicator(), "");
    }
    SetIndicator("  # ");
    // Only the blanks around the sign are removed: "  # " gives "#".
    EXPECT_EQ(prtRotatedBrickIndicator(), "#");
}

} // namespace
} // namespace sy
