#include "blkTestSupport.h"

#include "../Model/Segments/sgmPaintTestSupport.h"

#include "Blocks/blkPainters.h"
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
        RegisterBlockPainters();
        OpenScreen();
    }
    void TearDown() override
    {
        CloseScreen();
        Model.reset();
        UnregisterViews();
        UnregisterV2d();
        BlocksTest::TearDown();
    }

    std::vector<Tv2dObject*> Painted(TObject* owner)
    {
        std::vector<Tv2dObject*> r;
        if (Tv2dGroup* g = vm->Groups.Find(owner))
            for (auto* nodes : {&g->Objects, &g->Handles})
                for (const auto& n : *nodes)
                    r.push_back(n->GetObject());
        return r;
    }
    template <class T> std::vector<T*> Of(TObject* owner)
    {
        std::vector<T*> r;
        for (Tv2dObject* o : Painted(owner))
            if (auto* t = dynamic_cast<T*>(o))
                r.push_back(t);
        return r;
    }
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
        std::sort(ids.begin(), ids.end());
        EXPECT_EQ(ids, (std::vector<int32_t>{0, 1, 2, 3, 1000, 1001, 1002, 1003}));
    }
    // painted for another owner: no grips
    list.Definition().Printing = false;
    vm->Clear();
    painter.PaintObject(block, *vm, floor, list);
    EXPECT_TRUE(Of<Tv2dGrip>(floor).empty());
    EXPECT_EQ(Of<Tv2dUCSSymbol>(floor).size(), 1u);
}

TEST_F(BlockPaintersTest, ABlockWithoutGroupIsOutlinedRed)
{
    TFloor* floor = MakeFloor();
    TblockPolygon* block = AddBlock(*floor, *Rect(0, 0, 4, 3), bgExternal);
    ASSERT_EQ(block->GetGroup(), nullptr);
    TblockPolygonDepictions::Instance().SelectDepiction("").SetString("PolygonCrayon", "Standard");
    TblockPolygonPainter painter;
    painter.PaintObject(block, *vm, block, list);
    auto outlines = Of<Tv2dPolyline>(block);
    ASSERT_EQ(outlines.size(), 1u);
    EXPECT_EQ(outlines[0]->AttribNode, Tv2dCrayons::Instance().Find(kblkUnassignedCrayon));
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
    floor->GetChildren().Add(owned.release());
    TblockFloorPlanPainter painter;
    painter.PaintObject(plan, *vm, plan, list);
    EXPECT_TRUE(Painted(plan).empty()) << "an empty plan draws nothing";
    plan->AddBlock(a);
    plan->AddBlock(b);
    plan->SetShown(false);
    painter.PaintObject(plan, *vm, plan, list);
    EXPECT_TRUE(Painted(plan).empty()) << "a hidden plan draws nothing";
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
    plan->SetShown(true);
    painter.PaintObject(plan, *vm, plan, list);
    EXPECT_TRUE(Painted(plan).empty()) << "nothing of a plan is printed";
}

} // namespace
} // namespace sy::test
