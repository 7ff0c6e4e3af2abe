/*
 * Checks which print templates floors and walls offer and what those templates hold once prepared.
 * One group of tests works on the shared sample house and the global template registry; the other
 * builds a small model per test, so that cut flags, idents and selection are exactly known. A
 * template is first prepared with an object, and then its items are compared by name, caption,
 * object and state. Layouters and painters are looked up in their registries, without drawing
 * anything.
 */
#include "veltoTestSupport.h"

#include "Model/Segments/sgmLayers.h"
#include "Printing/prtCutListLayouter.h"
#include "Velto/Printing/prtMultiCutLists.h"
#include "Velto/Printing/prtVeltoFloorPlans.h"
#include "Views/visPainters.h"

namespace sy
{
namespace
{

using plnTest::Find;
using plnTest::TPlansEnvironment;
using veltoTest::TSmallModel;

std::vector<std::string> TemplateNames(const TClassInfo& cls)
{
    // The result is empty both for a class without a document type and for a type without
    // templates, so a caller must rule out empty before it uses front().
    std::vector<std::string> names;
    if (TprtDocumentType* type = TprtDocumentTemplates::Instance().FindByClass(cls))
        type->GetTemplateNames(names);
    return names;
}

// A flat copy of a print item, so that one comparison covers a whole list. Object is compared by
// address: an equal but separate object would not match.
struct TItemRow
{
    std::string Name, Caption;
    TObject* Object;
    bool Ticked;
    bool operator==(const TItemRow& o) const
    {
        return Name == o.Name && Caption == o.Caption && Object == o.Object && Ticked == o.Ticked;
    }
};

std::vector<TItemRow> Rows(const TprtItemList& items)
{
    // The list's order is kept, so comparing rows checks the order of the items as well.
    std::vector<TItemRow> rows;
    for (int i = 0; i < items.Count(); ++i)
    {
        const TprtItem* item = items.GetItem(i);
        rows.push_back({item->Name, item->Caption, item->Object, item->Ticked});
    }
    return rows;
}

class VeltoTemplates : public plnTest::PlanTest
{
};

TEST_F(VeltoTemplates, TheFirstFloorTemplateIsTheFloorPlanWithFloorAndPlanInfoButNoReport)
{
    const std::vector<std::string> floors = TemplateNames(TFloor::StaticClass());
    ASSERT_FALSE(floors.empty());
    EXPECT_EQ(floors.front(), "Standard Grundrissdruck");
    const std::vector<std::string> walls = TemplateNames(TWall::StaticClass());
    EXPECT_NE(std::find(walls.begin(), walls.end(), "Standard Grundrissdruck"), walls.end());
    // the wall's own plan stays the first for walls
    EXPECT_NE(walls.front(), "Standard Grundrissdruck");

    TModel& model = *TPlansEnvironment::Plan.Model;
    auto* floor = dynamic_cast<TFloor*>(Find(model, "EG"));
    ASSERT_NE(floor, nullptr);
    TWall* wall = nullptr;
    // The assignment sits in the condition, so wall falls back to null after a child of another
    // class. After the loop it is the floor's first wall, or null if there is none, which the
    // assertion below catches.
    for (TwObject* child : floor->GetChildren().Items())
        if ((wall = dynamic_cast<TWall*>(child)) != nullptr)
            break;
    ASSERT_NE(wall, nullptr);
    // printed from the floor or from one of its walls, the plan is the floor's
    for (TObject* printed : {static_cast<TObject*>(floor), static_cast<TObject*>(wall)})
    {
        // A new template per round, so that items prepared for the floor cannot pass for those of
        // the wall.
        TprtVeltoFloorPlanTemplate plan;
        plan.Prepare(printed);
        const TprtItemList& items = plan.GetItems();
        ASSERT_EQ(items.Count(), 2);
        // Both rows are expected to share one object: the report item found under "Floor" must
        // also stand behind "PlanInfo".
        auto* item = dynamic_cast<TprtReportItem*>(items.GetObject("Floor"));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(Rows(items), (std::vector<TItemRow>{{"Floor", "Geschoss", item, true},
                                                      {"PlanInfo", "Spiegel", item, true}}));
        EXPECT_EQ(item->GetElement(), floor);
        EXPECT_EQ(item->GetSite(), floor->GetOwner());
        // The report item knows its element and site, but its model stays null.
        EXPECT_EQ(item->GetModel(), nullptr);
        EXPECT_FALSE(items.HasItem("Report"));
    }
}

TEST_F(VeltoTemplates, TheFloorPlanOfAWallPrintsItsFloor)
{
    TModel& model = *TPlansEnvironment::Plan.Model;
    auto* floor = dynamic_cast<TFloor*>(Find(model, "EG"));
    ASSERT_NE(floor, nullptr);
    TWall* wall = nullptr;
    for (TwObject* child : floor->GetChildren().Items())
        if ((wall = dynamic_cast<TWall*>(child)) != nullptr)
            break;
    ASSERT_NE(wall, nullptr);
    std::unique_ptr<TprtDocument> document = LayOut(*wall, "Standard Grundrissdruck");
    ASSERT_NE(document, nullptr);
    // Must hold before page 0 is fetched below.
    ASSERT_EQ(document->GetPages().Count(), 1);
    TprtPage& page = *document->GetPages().GetPage(0);
    // The caption names the floor although the wall was handed to the layout.
    EXPECT_EQ(page.GetCaption(), "Geschoss EG");
    EXPECT_TRUE(page.HasView("Model"));
}

TEST_F(VeltoTemplates, TheCalculatoryPlansAreNotOfferedButTheirPaintersAreRegistered)
{
    // Both full names tested below begin with "Kalkulatorisch", so this one substring covers them
    // and other endings too.
    for (const TClassInfo* cls : {&TWall::StaticClass(), &TFloor::StaticClass()})
        for (const std::string& name : TemplateNames(*cls))
            EXPECT_EQ(name.find("Kalkulatorisch"), std::string::npos) << name;
    for (const TClassInfo* cls : {&TWall::StaticClass(), &TFloor::StaticClass()})
    {
        TprtDocumentType* type = TprtDocumentTemplates::Instance().FindByClass(*cls);
        ASSERT_NE(type, nullptr);
        // Asked by full name as well, so a template that can be found but is missing from the name
        // list would still be noticed.
        EXPECT_EQ(type->FindTemplate("Kalkulatorischer Verlegeplan"), nullptr);
        EXPECT_EQ(type->FindTemplate("Kalkulatorische Verlegepläne"), nullptr);
    }
    TvisCategory* category = TvisPainterManager::Instance().FindCategory("~.Elevation.Calculation");
    ASSERT_NE(category, nullptr);
    // The painters hang on the view category and not on a template, so they must be there even
    // though no template offers the plans.
    for (const TClassInfo* cls : {&TWall::StaticClass(), &TsgmSegment::StaticClass()})
        EXPECT_TRUE(category->HasPainterFor(*cls)) << cls->Name;
}

// ---------------------------------------------------------------- cut lists of many walls

class MultiCutLists : public ::testing::Test
{
protected:
    // The entries of the list: caption, object, selected.
    static std::vector<std::tuple<std::string, TObject*, bool>> Entries(const TprtItemList& items,
                                                                        const std::string& name)
    {
        std::vector<std::tuple<std::string, TObject*, bool>> out;
        // A missing item and one of another type both give an empty result, just like an empty
        // list. A test for absence must therefore also check GetObject for null.
        auto* list = dynamic_cast<TprtObjectItemList*>(items.GetObject(name));
        if (!list)
            return out;
        for (int i = 0; i < list->Count(); ++i)
            out.emplace_back(list->GetItem(i)->GetCaption(), list->GetItem(i)->GetObject(),
                             list->GetItem(i)->Selected);
        return out;
    }
    TSmallModel fModel;
};

TEST_F(MultiCutLists, OnlyWallsWithACutBrickAreListedUnderWandAndTheirIdent)
{
    // Walls are added as W1, W10, W2, W3. Neither this order nor a plain text sort puts W2 before
    // W10, so only a natural sort meets the expectation.
    TFloor& floor = fModel.AddFloor("EG");
    TWall& uncut = TSmallModel::AddWall(floor, "W1");
    TSmallModel::AddBrick(uncut, 0);
    TSmallModel::AddBrick(uncut, 0);
    // the first brick is uncut, the second one cut
    TWall& secondCut = TSmallModel::AddWall(floor, "W10");
    TSmallModel::AddBrick(secondCut, 0);
    // 0x02 here and 0x20 on W2 have no bit in common, so the test fails if only one particular
    // flag counts as a cut.
    TSmallModel::AddBrick(secondCut, 0x02);
    TWall& firstCut = TSmallModel::AddWall(floor, "W2");
    TSmallModel::AddBrick(firstCut, 0x20);
    // A wall without bricks has nothing cut and must be left out like the uncut W1.
    TSmallModel::AddWall(floor, "W3");
    firstCut.Select();

    EXPECT_FALSE(TprtMultiCutListTemplate::HasCutBricks(uncut));
    EXPECT_TRUE(TprtMultiCutListTemplate::HasCutBricks(secondCut));

    TprtMultiCutListTemplate cuts;
    cuts.Prepare(&floor);
    // natural order of the walls: W2 before W10; the selected wall's
    // entries start selected, the others' unselected
    using E = std::vector<std::tuple<std::string, TObject*, bool>>;
    EXPECT_EQ(Entries(cuts.GetItems(), "CutViews"),
              (E{{"Wand W2", &firstCut, true}, {"Wand W10", &secondCut, false}}));
    // Captions and selection match the first list, but the object behind every entry is the site
    // instead of the wall.
    EXPECT_EQ(Entries(cuts.GetItems(), "PlanInfo"),
              (E{{"Wand W2", fModel.Site, true}, {"Wand W10", fModel.Site, false}}));
}

TEST_F(MultiCutLists, AFloorWithoutCutBricksGivesNoListsAndTwinIdentsOneEntry)
{
    TFloor& floor = fModel.AddFloor("EG");
    TSmallModel::AddBrick(TSmallModel::AddWall(floor, "W1"), 0);
    {
        TprtMultiCutListTemplate cuts;
        cuts.Prepare(&floor);
        // Without a cut brick the two lists are left out altogether, not added empty.
        EXPECT_EQ(cuts.GetItems().Count(), 0);
        EXPECT_EQ(cuts.GetItems().GetObject("CutViews"), nullptr);
        EXPECT_EQ(cuts.GetItems().GetObject("PlanInfo"), nullptr);
    }
    TWall& first = TSmallModel::AddWall(floor, "W5");
    TSmallModel::AddBrick(first, 0x01);
    TWall& twin = TSmallModel::AddWall(floor, "W5");
    TSmallModel::AddBrick(twin, 0x01);
    // Only the second W5 is selected. The single entry still starts unselected, because it stands
    // for the wall added first.
    twin.Select();
    TprtMultiCutListTemplate cuts;
    cuts.Prepare(&floor);
    using E = std::vector<std::tuple<std::string, TObject*, bool>>;
    EXPECT_EQ(Entries(cuts.GetItems(), "CutViews"), (E{{"Wand W5", &first, false}}));
    EXPECT_EQ(Entries(cuts.GetItems(), "PlanInfo"), (E{{"Wand W5", fModel.Site, false}}));
    const TprtItem* item = cuts.GetItems().GetItem(0);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->Name, "CutViews");
    EXPECT_EQ(item->Caption, "Schnittsteine");
}

TEST_F(MultiCutLists, TheFloorOffersSchnittlistenWithTheWallSelection)
{
    const std::vector<std::string> floors = TemplateNames(TFloor::StaticClass());
    EXPECT_NE(std::find(floors.begin(), floors.end(), "Schnittlisten"), floors.end());
    TprtDocumentType* type = TprtDocumentTemplates::Instance().FindByClass(TFloor::StaticClass());
    ASSERT_NE(type, nullptr);
    // The layouter is asked of the document type, not of a template, so the template has to be
    // selected first.
    type->SelectTemplate("Schnittlisten");
    auto* multi = dynamic_cast<TprtMultiObjectLayouter*>(type->FindLayouter("Standard Layout"));
    ASSERT_NE(multi, nullptr);
    EXPECT_EQ(multi->GetSelectionCaption(), "Wandauswahl");
    // Two layers: the outer layouter carries the wall selection, the inner one lays out a cut
    // list.
    EXPECT_NE(dynamic_cast<TprtCutListLayouter*>(multi->GetLayouter()), nullptr);
}

} // namespace
} // namespace sy
