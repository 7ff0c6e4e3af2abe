/*
 * Draws an overlay into a view manager on the fixture's canvas and reads back the display objects
 * stored under the overlay's address. AddGroup fills the overlay with one line item and one point,
 * and the tests then draw, copy or transform it. What was drawn is checked through the crayon
 * handles, while geometry is checked on the points and on the line list built from the items.
 */
#include "Views/visOverlays.h"

#include "Geometry2D/geoTransform2D.h"
#include "Views/visModule.h"
#include "syDisplayObjects.h"
#include "visTestSupport.h"
#include "v2d/Attribs/v2dCrayons.h"
#include "v2d/v2dPoints.h"
#include "v2d/v2dSymbols.h"

namespace sy
{
namespace
{

using namespace sy::test;

// A line item: one line display object, its line for the list, moved by transforms.
class TLineItem : public TvisOverlayItem
{
public:
    TLineItem(double x1, double y1, double x2, double y2) : X1(x1), Y1(y1), X2(x2), Y2(y2) {}
    std::unique_ptr<Tv2dObject> CreateDisplayObject() const override
    {
        return std::make_unique<Tv2dLine>(lkSegment, X1, Y1, X2, Y2, true);
    }
    // The copy is built from the four coordinates alone, so its Owner starts as null.
    std::unique_ptr<TvisOverlayItem> Clone() const override { return std::make_unique<TLineItem>(X1, Y1, X2, Y2); }
    void SetOwner(TObject* owner) override { Owner = owner; }
    void AddLines(TgeoLineList2D& lines) const override
    {
        lines.Add(std::make_unique<TgeoLine2D>(-1, X1, Y1, X2, Y2));
    }
    void Transform(const TgeoTransform2D& t) override
    {
        // The end points change in place, so a display object or list line made afterwards shows
        // the moved line.
        t.TransformPoint(X1, Y1);
        t.TransformPoint(X2, Y2);
    }
    double X1, Y1, X2, Y2;
    TObject* Owner = nullptr;
};

struct visOverlays : ViewsFixture
{
    std::unique_ptr<Tv2dViewManager> vm = Tv2dViewManager::CreateForScreen(canvas);
    TvisOverlay overlay;
    visOverlays() { RegisterViews(); }
    ~visOverlays() override
    {
        // Members are destroyed only after this body has run, so without the reset the view
        // manager would outlive the registered views.
        vm.reset();
        UnregisterViews();
    }
    // The crayon handle of each display object the overlay owns.
    std::vector<Tv2dAttribNode*> Crayons()
    {
        std::vector<Tv2dAttribNode*> nodes;
        for (Tv2dObject* o : DisplayObjectsOf(*vm, &overlay, TDisplayPart::Shown))
            nodes.push_back(o->AttribNode);
        return nodes;
    }
    static Tv2dAttribNode* Crayon(const char* name) { return Tv2dCrayons::Instance().Find(name); }
    void AddGroup()
    {
        auto group = std::make_unique<TvisOverlayGroup>();
        group->Items.push_back(std::make_unique<TLineItem>(0, 0, 1, 0));
        group->Points.AddPoint(2, 3, 0);
        overlay.Groups.push_back(std::move(group));
    }
};

TEST_F(visOverlays, EmptyOverlayRedrawsToNothing)
{
    // The line is stored under the overlay's address, but the overlay has no group and never drew
    // it. Redraw can only remove it by looking for its owner.
    vm->AddObject(std::make_unique<Tv2dLine>(lkSegment, 0, 0, 1, 1, true), &overlay, "", 0, -1);
    ASSERT_EQ(Crayons().size(), 1u);
    overlay.Redraw(*vm);
    EXPECT_TRUE(Crayons().empty());
    EXPECT_EQ(overlay.LineList()->GetCount(), 0);
}

TEST_F(visOverlays, ItemsPointsGridAndSymbolTakeTheirCrayons)
{
    AddGroup();
    overlay.SetGrid(std::make_unique<Tv2DPoint>(false, 0, 0));
    overlay.ShowCoordinateSymbol = true;
    overlay.Draw(*vm);
    EXPECT_NE(overlay.GridSymbol(), nullptr); // the grid's own symbol follows the flag
    // The comparison is order-sensitive: grid and symbol come first, the group's line and point
    // last. Switching the flag off below takes two objects away, 5 - 2 = 3.
    EXPECT_EQ(Crayons(), (std::vector<Tv2dAttribNode*>{Crayon("GRID_CRAYON"), Crayon("GRID_CRAYON"),
                                                         Crayon("OCS_CRAYON"), Crayon("OBJ_CRAYON"),
                                                         Crayon("OBJ_CRAYON")}));
    overlay.ShowCoordinateSymbol = false;
    overlay.Redraw(*vm);
    EXPECT_EQ(overlay.GridSymbol(), nullptr);
    EXPECT_EQ(Crayons().size(), 3u);
    overlay.Erase(*vm);
    EXPECT_TRUE(Crayons().empty());
}

TEST_F(visOverlays, AssignCopiesGridAndItemsButNoPoints)
{
    AddGroup();
    overlay.SetGrid(std::make_unique<Tv2DPoint>(false, 0, 0));
    overlay.ShowCoordinateSymbol = true;
    TvisOverlay copy;
    copy.Assign(overlay);
    ASSERT_NE(copy.Grid(), nullptr);
    EXPECT_NE(copy.Grid(), overlay.Grid()); // never shared
    EXPECT_TRUE(copy.ShowCoordinateSymbol);
    ASSERT_EQ(copy.Groups.size(), 1u);
    EXPECT_EQ(copy.Groups[0]->Items.size(), 1u);
    EXPECT_NE(copy.Groups[0]->Items[0].get(), overlay.Groups[0]->Items[0].get());
    EXPECT_EQ(copy.Groups[0]->Points.GetCount(), 0);
    // Assigning an overlay to itself must keep the grid. An Assign that emptied the target before
    // reading the source would fail here.
    copy.Assign(copy);
    EXPECT_NE(copy.Grid(), nullptr);
}

TEST_F(visOverlays, TransformMovesItemsAndPointsAndLinesFollow)
{
    AddGroup();
    TObject owner;
    overlay.SetOwner(&owner);
    EXPECT_EQ(static_cast<TLineItem&>(*overlay.Groups[0]->Items[0]).Owner, &owner);
    TgeoTransform2D move;
    move.Translate(10, 20);
    overlay.Transform(move);
    const TgeoPoint2D* p = overlay.Groups[0]->Points.GetPoint(0);
    EXPECT_DOUBLE_EQ(p->X, 12);
    EXPECT_DOUBLE_EQ(p->Y, 23);
    auto lines = overlay.LineList();
    // Only the item gives a line, the group's point gives none. The item ran from (0, 0) to (1, 0)
    // and now runs from (10, 20) to (11, 20).
    ASSERT_EQ(lines->GetCount(), 1);
    EXPECT_DOUBLE_EQ(lines->GetLine(0)->P1.X, 10);
    EXPECT_DOUBLE_EQ(lines->GetLine(0)->P2.Y, 20);
}

} // namespace
} // namespace sy
