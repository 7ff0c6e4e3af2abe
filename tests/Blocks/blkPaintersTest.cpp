/*
 * Runs the painters of blocks, of the block relation and of block plans against a recording view
 * manager and inspects the display objects they leave there. A test builds its model on a floor,
 * calls PaintObject with the object and an owner, and then collects what was filed under that
 * owner by type. The view manager and the painter list are shared by the passes of a test, so it
 * is cleared before a pass whose objects are counted afresh, and the printing flag is set before
 * painting. The last test goes the other way round: it registers recording painters and lets a
 * whole block printout call them, to check order, blend and layer.
 */
#include "blkTestSupport.h"

#include "../Model/Segments/sgmPaintTestSupport.h"
#include "syDisplayObjects.h"

#include "Blocks/blkPainters.h"
#include "Root/wSpatial.h"
#include "Views/visCrayons.h"
#include "Views/visModule.h"
#include "v2d/Attribs/v2dCrayons.h"
#include "v2d/v2dGroups.h"
#include "v2d/v2dModule.h"
#include "v2d/v2dNewTexts.h"
#include "v2d/v2dPoints.h"
#include "v2d/v2dPolygons.h"
#include "v2d/v2dSymbols.h"

namespace sy::test
{
namespace
{

class BlockPaintersTest : public BlocksTest, protected TRecordingScreen
{
protected:
    void SetUp() override
    {
        BlocksTest::SetUp();
        RegisterV2d();
        RegisterViews();
        // The painters are registered before the screen is opened, after the display and view
        // modules they draw with.
        RegisterBlockPainters();
        OpenScreen();
    }
    void TearDown() override
    {
        // The screen is closed and the model released while the modules are still registered, so
        // blocks and display objects are destroyed before the classes and settings they use are
        // withdrawn. Unregistering then runs in the reverse order of SetUp.
        CloseScreen();
        Model.reset();
        UnregisterViews();
        UnregisterV2d();
        BlocksTest::TearDown();
    }

    // Collects the display objects filed under the owner, narrowed to the type T. Without a type
    // argument it returns all kinds, which the tests use to show that nothing was drawn.
    template <class T = Tv2dObject> std::vector<T*> Of(TObject* owner)
    {
        return DisplayObjectsOf<T>(*vm, owner, TDisplayPart::All);
    }
    std::vector<Tv2dObject*> Painted(TObject* owner) { return Of(owner); }
    // Takes the same two steps from a crayon setting to an attribute node: the name is resolved by
    // the line crayon list first, and the result is then looked up among the crayons.
    static Tv2dAttribNode* Line(const std::string& name)
    {
        return Tv2dCrayons::Instance().Find(TvisLineCrayonList::Instance().ResolveCrayonName(name));
    }
};

TEST_F(BlockPaintersTest, OutlineLabelAndAxesOnScreenGripsForItsOwnOwner)
{
    TFloor* floor = MakeFloor();
    TblockPolygon* block = AddBlock(*floor, *Rect(0, 0, 4, 3));
    block->GetLabelPosition() = TgeoPoint2D(2, 1.5);
    TblockPolygonPainter painter;
    for (bool printing : {false, true})
    {
        SCOPED_TRACE(printing ? "printing" : "screen");
        list.Definition().Printing = printing;
        // Without clearing, the second pass would also count the objects of the first.
        vm->Clear();
        painter.PaintObject(block, *vm, block, list);
        auto outlines = Of<Tv2dPolyline>(block);
        ASSERT_EQ(outlines.size(), 1u);
        EXPECT_EQ(outlines[0]->Level, 90);
        EXPECT_EQ(outlines[0]->AttribNode, Line(kblkOutlineCrayon));
        auto labels = Of<Tv2dNewText>(block);
        ASSERT_EQ(labels.size(), 1u);
        EXPECT_EQ(labels[0]->GetText(), "Block 1");
        EXPECT_EQ(labels[0]->Level, 91);
        auto axes = Of<Tv2dUCSSymbol>(block);
        auto grips = Of<Tv2dGrip>(block);
        if (printing)
        {
            EXPECT_TRUE(axes.empty());
            EXPECT_TRUE(grips.empty());
            continue;
        }
        ASSERT_EQ(axes.size(), 1u);
        EXPECT_EQ(axes[0]->Level, 92);
        std::vector<int32_t> ids;
        for (Tv2dGrip* g : grips)
            ids.push_back(g->GripId);
        // The grips are compared as a sorted set, so the order of painting them does not matter. A
        // block with four vertices gives two runs of four, from 0 and from 1000.
        std::sort(ids.begin(), ids.end());
        EXPECT_EQ(ids, (std::vector<int32_t>{0, 1, 2, 3, 1000, 1001, 1002, 1003}));
    }
    // painted for another owner: no grips
    list.Definition().Printing = false;
    vm->Clear();
    // The objects are filed under the floor this time, so they are searched there. The axes still
    // appear; the grips depend on the block being painted for itself.
    painter.PaintObject(block, *vm, floor, list);
    EXPECT_TRUE(Of<Tv2dGrip>(floor).empty());
    EXPECT_EQ(Of<Tv2dUCSSymbol>(floor).size(), 1u);
}

// Blocks were no clients of their depiction settings: a changed outline
// crayon or axes size reached them only with some other redraw.
TEST_F(BlockPaintersTest, BlocksAreClientsOfTheirDepictionSettings)
{
    TblockPolygonDepictions& depictions = TblockPolygonDepictions::Instance();
    // The count is taken relative to its starting value, so clients that exist already do not
    // disturb the test. Creating a block is enough to register it, without a floor, and destroying
    // it must remove it again.
    const int before = depictions.ClientCount();
    auto block = wCreate<TblockPolygon>();
    EXPECT_TRUE(depictions.FindClient(block.get()));
    EXPECT_EQ(depictions.ClientCount(), before + 1);
    block.reset();
    EXPECT_EQ(depictions.ClientCount(), before);
}

TEST_F(BlockPaintersTest, ABlockWithoutGroupIsOutlinedRed)
{
    TFloor* floor = MakeFloor();
    TblockPolygon* block = AddBlock(*floor, *Rect(0, 0, 4, 3), bgExternal);
    ASSERT_EQ(block->GetGroup(), nullptr);
    // A crayon is set explicitly in the depiction to show that the one for unassigned blocks takes
    // precedence over it.
    TblockPolygonDepictions::Instance().SelectDepiction("").SetString("PolygonCrayon", "Standard");
    TblockPolygonPainter painter;
    painter.PaintObject(block, *vm, block, list);
    auto outlines = Of<Tv2dPolyline>(block);
    ASSERT_EQ(outlines.size(), 1u);
    EXPECT_EQ(outlines[0]->AttribNode, Tv2dCrayons::Instance().Find(kblkUnassignedCrayon));
    // The label object is created even without a group, but its text is empty.
    EXPECT_EQ(Of<Tv2dNewText>(block)[0]->GetText(), "");
}

TEST_F(BlockPaintersTest, SelectedBlocksColourWallsOnScreenOnly)
{
    TFloor* floor = MakeFloor();
    TWall* in = AddWall(*floor, "W1", 1, 1, 2, 1);
    TWall* out = AddWall(*floor, "W2", 21, 1, 22, 1);
    TblockPolygon* block = AddBlock(*floor, *Rect(0, 0, 5, 5));
    TblockRelation* relation = TblockRelation::Of(floor);
    ASSERT_NE(relation, nullptr);
    TblockRelationPainter painter;
    // With no block selected the relation paints nothing at all, so the fills found later are due
    // to the selection.
    painter.PaintObject(relation, *vm, relation, list);
    EXPECT_TRUE(Painted(relation).empty());
    block->Select();
    for (bool printing : {false, true})
    {
        list.Definition().Printing = printing;
        vm->Clear();
        painter.PaintObject(relation, *vm, relation, list);
        auto fills = Of<Tv2dPolygon>(relation);
        if (printing)
        {
            EXPECT_TRUE(fills.empty());
            continue;
        }
        // Both walls are filled, the one inside the block and the one at x = 21 outside it. The
        // check asks for the contained crayon among the two without relying on their order.
        ASSERT_EQ(fills.size(), 2u);
        std::vector<Tv2dAttribNode*> crayons{fills[0]->AttribNode, fills[1]->AttribNode};
        EXPECT_NE(std::find(crayons.begin(), crayons.end(), Tv2dCrayons::Instance().Find("GRPRLE_CONTAINED")),
                  crayons.end());
    }
    (void)in;
    (void)out;
}

TEST_F(BlockPaintersTest, APlanShowsFrameTitleAxesAndPrintAreaWhileShown)
{
    TFloor* floor = MakeFloor();
    TblockPolygon* a = AddBlock(*floor, *Rect(0, 0, 4, 3));
    TblockPolygon* b = AddBlock(*floor, *Rect(5, 0, 8, 3));
    auto owned = wCreate<TblockFloorPlan>();
    TblockFloorPlan* plan = owned.get();
    // The floor takes ownership, and the plain pointer kept above stays usable for the rest of the
    // test.
    floor->GetChildren().Add(owned.release());
    TblockFloorPlanPainter painter;
    painter.PaintObject(plan, *vm, plan, list);
    EXPECT_TRUE(Painted(plan).empty()) << "an empty plan draws nothing";
    plan->AddBlock(a);
    plan->AddBlock(b);
    plan->SetShown(false);
    // The view manager needs no clearing between these first paints, since each of them must leave
    // it empty.
    painter.PaintObject(plan, *vm, plan, list);
    EXPECT_TRUE(Painted(plan).empty()) << "a hidden plan draws nothing";
    // Selecting one block of a plan brings the hidden plan back, and deselecting it further down
    // hides the plan again, as no other block of the plan is selected.
    a->Select();
    EXPECT_TRUE(plan->IsShown());
    painter.PaintObject(plan, *vm, plan, list);
    auto texts = Of<Tv2dNewText>(plan);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->GetText(), "Blockplan 1");
    EXPECT_EQ(Of<Tv2dUCSSymbol>(plan).size(), 1u);
    auto lines = Of<Tv2dPolyline>(plan);
    ASSERT_EQ(lines.size(), 2u);
    // the frame is pickable, the print area is not
    EXPECT_NE(lines[0]->Pickable, lines[1]->Pickable);
    a->Deselect();
    EXPECT_FALSE(plan->IsShown());
    list.Definition().Printing = true;
    vm->Clear();
    // The plan is shown explicitly, because the deselection has just hidden it. Otherwise the
    // empty result would come from the hidden state and say nothing about printing.
    plan->SetShown(true);
    painter.PaintObject(plan, *vm, plan, list);
    EXPECT_TRUE(Painted(plan).empty()) << "nothing of a plan is printed";
}

// A text-like floor object: found on a block by its spatial entry, painted
// by the recording painter below.
class TMarker : public TwVisual
{
    SY_CLASS(TMarker, TwVisual)
public:
    void AddSpatialEntries(TwSpatialObjectLocation& location, TwVisual* owner) override
    {
        // The entry is added when the location is built for the marker's own owner, so a request
        // on behalf of another owner does not pick it up.
        if (owner == GetOwner())
            AddSpatialPolygon(location, this, Outline);
    }
    TgeoPolygon2D Outline;
};

struct TPaintCall
{
    TObject* Object;
    bool Blended;
    std::string Layer;
};

// Records what a printout paints through "~.Floor", with the blend and layer
// in force at that moment.
class TRecordingPainter : public TvisPainter
{
    SY_CLASS(TRecordingPainter, TvisPainter)
public:
    // The list of calls is borrowed from the test. The painters of all three classes write into
    // the same one, which preserves the order of painting across the classes.
    TRecordingPainter(const TClassInfo& modelClass, std::vector<TPaintCall>& calls)
        : TvisPainter(modelClass, false), fCalls(&calls)
    {
    }
    void PaintObject(TObject* object, Tv2dViewManager& viewManager, TObject*, TvisPainterList&) override
    {
        // A missing blender and an empty one both count as unblended. Blend and layer are read
        // during the call, since the printout resets them afterwards.
        const bool blended = viewManager.Blender && !viewManager.Blender->IsEmpty();
        fCalls->push_back(
            {object, blended, viewManager.Visibility.Current ? viewManager.Visibility.Current->Name : ""});
    }

private:
    std::vector<TPaintCall>* fCalls;
};

// A block printout paints the block's members as they are, then the other
// objects on the block under the non-member blend, on a locked layer when
// their foil is locked and not at all when it is hidden; walls of other
// groups never appear, nested blocks only when embedded ones are depicted.
TEST_F(BlockPaintersTest, APrintoutPaintsMembersThenTheOthersOnTheBlockByTheirFoil)
{
    std::vector<TPaintCall> calls;
    TvisPainterManager::Instance().RegisterPainter(
        "~.Floor", std::make_unique<TRecordingPainter>(TWall::StaticClass(), calls));
    TvisPainterManager::Instance().RegisterPainter(
        "~.Floor", std::make_unique<TRecordingPainter>(TMarker::StaticClass(), calls));
    TvisPainterManager::Instance().RegisterPainter(
        "~.Floor", std::make_unique<TRecordingPainter>(TblockPolygon::StaticClass(), calls));
    TFloor* floor = MakeFloor();
    TWall* own = AddWall(*floor, "W1", 6, 1, 9, 1);
    TWall* nestedWall = AddWall(*floor, "W2", 2, 6, 3, 6);
    TblockPolygon* block = AddBlock(*floor, *Rect(0, 0, 10, 10));
    TblockPolygon* nested = AddBlock(*floor, *Rect(1, 5, 4, 9));
    // The second wall lies inside both rectangles but belongs to the nested block alone. This is
    // what makes it a wall of another group in the printout of the outer block.
    ASSERT_EQ(Members(*block), std::vector<TWall*>{own});
    ASSERT_EQ(Members(*nested), std::vector<TWall*>{nestedWall});
    // Each marker is a square of 0.5 at y = 3, placed at x = 5, 6 or 7. All three lie on the outer
    // block and clear of the nested one, which spans x 1 to 4 and y 5 to 9.
    auto marker = [&](double x, const std::string& foil)
    {
        auto m = wCreate<TMarker>();
        m->Outline.SetRect(x, 3, x + 0.5, 3.5);
        m->LoadFoilName(foil);
        TMarker* raw = m.get();
        floor->GetChildren().Add(m.release());
        return raw;
    };
    TMarker* shown = marker(5, "");
    TMarker* locked = marker(6, "Gesperrt");
    marker(7, "Verborgen");
    // State 1 keeps the marker in the printout but on the frozen layer; state 4 drops it, so the
    // third marker is missing from the expected objects.
    Document.Foils.States["Gesperrt"] = 1;
    Document.Foils.States["Verborgen"] = 4;

    struct TCase
    {
        bool Blend, Embedded;
    };
    for (const TCase& c : {TCase{false, false}, TCase{true, false}, TCase{true, true}})
    {
        SCOPED_TRACE(testing::Message() << "blend " << c.Blend << ", embedded " << c.Embedded);
        TblockPolygonDepictions& depictions = TblockPolygonDepictions::Instance();
        depictions.SelectDepiction("Standard").SetBoolean("DoBlendNonMembers", c.Blend);
        depictions.SelectDepiction("Standard").SetBoolean("DepictEmbedded", c.Embedded);
        calls.clear();
        vm->Clear();
        TvisPainterList printout;
        TvisPainterManager::Instance().FillPainterList("~.Floor.Blocks", printout);
        printout.PaintObject(block, *vm, block);

        // The nested block goes in at index 2, which gives own wall, block, nested block, plain
        // marker, locked marker. It counts as another object on the block, not as a member, and is
        // blended accordingly.
        std::vector<TObject*> expected{own, block, shown, locked};
        if (c.Embedded)
            expected.insert(expected.begin() + 2, nested);
        std::vector<TObject*> painted;
        for (const TPaintCall& call : calls)
            painted.push_back(call.Object);
        // members first; the nested block's wall belongs to another group
        EXPECT_EQ(painted, expected);
        for (const TPaintCall& call : calls)
        {
            const bool member = call.Object == own || call.Object == block;
            EXPECT_EQ(call.Blended, c.Blend && !member);
            EXPECT_EQ(call.Layer, call.Object == locked ? "FROZEN" : "");
        }
        // The printout must leave no blend and no current layer behind, or whatever is painted
        // next would inherit them. The frozen layer itself stays known to the view manager, in
        // state 2.
        EXPECT_TRUE(!vm->Blender || vm->Blender->IsEmpty());
        EXPECT_EQ(vm->Visibility.Current, nullptr);
        Tv2dLayer* frozen = vm->Visibility.Find("FROZEN");
        ASSERT_NE(frozen, nullptr);
        EXPECT_EQ(frozen->State, 2);
    }
}

} // namespace
} // namespace sy::test
