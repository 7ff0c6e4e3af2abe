/*
 * Tests the rules by which figures live in blocks and lists: who owns them, what they take over
 * from their block, and how they are read, written and painted. A TTestPoint stands for a concrete
 * figure and records the scalings and paint calls it receives. Adding a figure to a block hands
 * over ownership along with the block's name and crayon, so most tests build a block first and
 * then look at its figures. Reading hand-built records has to keep the same ownership rules, and
 * the painter tests add a recording screen on top of the model fixture.
 */
#include "modFiguresTestSupport.h"

#include "../Segments/sgmPaintTestSupport.h"
#include "../modTestSupport.h"
#include "syDisplayObjects.h"

#include "Geometry2D/geoBoundingBox2D.h"
#include "Model/modFloor.h"
#include "Persistence/spAdoption.h"
#include "Views/visModule.h"
#include "v2d/Attribs/v2dCrayons.h"
#include "v2d/v2dGroups.h"
#include "v2d/v2dModule.h"
#include "v2d/v2dPolygons.h"

#include <limits>

namespace sy::test
{
namespace
{

// Registers the figure classes and the test point in the Hierarchy of ModelTest, which must be set
// up before them.
class FiguresTest : public ModelTest
{
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        RegisterFigures(Hierarchy);
        RegisterTestPoint(Hierarchy);
    }
    void TearDown() override
    {
        UnregisterFigures();
        ModelTest::TearDown();
    }

    // The caller receives the ownership and has to pass the point to a block or free it.
    static TTestPoint* NewPoint(double x, double y)
    {
        TTestPoint* p = wCreate<TTestPoint>().release();
        p->P = TgeoPoint2D(x, y);
        return p;
    }
    // The block takes over the new points. The bounds are computed once, after the last point is
    // in.
    static std::unique_ptr<TmodBlock2D> NewBlock(const std::string& name, std::vector<TgeoPoint2D> points)
    {
        auto block = wCreate<TmodBlock2D>();
        block->Name = name;
        for (const TgeoPoint2D& p : points)
            block->AddFigure(NewPoint(p.X, p.Y));
        block->RecalcBounds();
        return block;
    }

    // The figure level as written: main, crayon (when given), source.
    static void EmitFigureLevel(Bytes& b, uint32_t id, int32_t major, const std::string& layer, bool crayon,
                                uint32_t sourceId, const std::string& sourceName)
    {
        // Level 3 with minor 1. The same helper builds input and expected output, so its order of
        // blocks is also the order in which writing must produce them.
        b.DataBlock(id, 0x10000000, 3, major, 1, Bytes().U8(1).Str(layer));
        if (crayon)
            b.DataBlock(id, 0x10000013, 3, major, 1,
                        Bytes().Str("Standard").U8(1).Str("Standard").U8(1).Str("Standard").U8(1));
        b.DataBlock(id, 0x10000001, 3, major, 1, Bytes().U32(sourceId).Str(sourceName));
    }
    // The point's own level 4 block holds x and y, behind a figure level without a source block.
    static void EmitPoint(Bytes& b, uint32_t id, double x, double y, const std::string& layer = "Punkte")
    {
        b.ClassBlock(id, 4, 1, 0, "TestPoint");
        EmitFigureLevel(b, id, 1, layer, true, 0, "");
        b.DataBlock(id, 0x10000000, 4, 1, 0, Bytes().F64(x).F64(y));
    }
    // A DXF block record; a box without coordinates leaves its block out.
    static void EmitBlock(Bytes& b, uint32_t id, int32_t minor, const std::string& name,
                          const std::vector<double>& box, const std::vector<uint32_t>& figures)
    {
        // The minor is a parameter because reading treats the stored box differently for 1 and 2.
        b.ClassBlock(id, 4, 1, minor, "modBlck2D");
        EmitFigureLevel(b, id, 1, "", true, 0, "");
        b.DataBlock(id, 0x10000000, 4, 1, minor, Bytes().Str(name));
        if (!box.empty())
        {
            // The box is stored as MinX, MinY, MaxX, MaxY, so the third number is the one the
            // tests look for in MaxX.
            Bytes bb;
            for (double v : box)
                bb.F64(v);
            b.DataBlock(id, 0x10000002, 4, 1, minor, bb);
        }
        // The reference block names the figures by id. Ids that are absent or repeated are passed
        // on unchanged, which the tests of faulty records rely on.
        b.RefBlock(id, 0x10000003, 4, 1, minor, 0x2000000A, figures);
    }
};

TEST_F(FiguresTest, AFigureTakesItsBlocksNameAndCrayonAndLosesThemWhenItLeaves)
{
    auto block = wCreate<TmodBlock2D>();
    block->Name = "Fenster";
    // The second flag switches the fill off. Finding it off at the point below shows that the
    // point answers with the settings of its block.
    block->GetMultiCrayon()->SetUse(true, false, true);
    TTestPoint* p = NewPoint(1, 2);
    EXPECT_EQ(p->Layer, "Punkte");
    EXPECT_EQ(p->GetTopFigure(), p);

    block->AddFigure(p);
    EXPECT_EQ(p->Layer, "Fenster");
    EXPECT_EQ(p->SourceBlockName, "Fenster");
    // The source is recorded as name and id on joining, so both fields change together with the
    // layer.
    EXPECT_EQ(p->SourceBlockId, IdOf(block.get()));
    EXPECT_EQ(p->GetOwnerBlock(), block.get());
    EXPECT_EQ(p->GetTopFigure(), block.get());
    auto* crayon = dynamic_cast<TvisMultiCrayon*>(p->GetCrayon());
    ASSERT_NE(crayon, nullptr);
    EXPECT_FALSE(crayon->UseFill());
    // it leaves the block only through the block
    auto floor = wCreate<TFloor>();
    // While a block holds the figure, a move to another owner is refused; the block has to give it
    // up first.
    EXPECT_FALSE(p->CanMoveTo(floor.get()));

    // Extract takes the figure out of the list without freeing it. Clearing the owner then brings
    // back the default layer.
    ASSERT_TRUE(block->GetFigures().Extract(p));
    p->SetOwner(nullptr);
    EXPECT_EQ(p->Layer, "Punkte");
    EXPECT_EQ(p->GetOwnerBlock(), nullptr);
    EXPECT_EQ(p->GetTopFigure(), p);
    // the source stays: it is written back as read
    EXPECT_EQ(p->SourceBlockName, "Fenster");
    // After the extraction no list owns the point, so the test frees it.
    TManagedObject::SafeFree(p);
}

TEST_F(FiguresTest, FacetsDeletionAndNames)
{
    auto block = NewBlock("Tür", {{0, 0}});
    TmodFigure2D* p = block->GetFigures().GetItem(0);
    // Kinds 0 to 20 are all tried, so a facet offered by mistake fails as well as a missing one.
    for (int kind = 0; kind <= 20; ++kind)
    {
        const bool offered = kind == 1 || kind == 2 || kind == 3 || kind == 5 || kind == 6 || kind == 7 ||
                             kind == 10 || kind == 15 || kind == 16 || kind == 17;
        EXPECT_EQ(p->QueryFacet(kind, nullptr) == p, offered) << kind;
    }
    // Deleting a figure that sits in a block has no effect: the count stays 1 and the object stays
    // alive.
    p->DeleteObject();
    EXPECT_EQ(block->FigureCount(), 1);
    EXPECT_TRUE(p->IsAlive());
    std::string text;
    block->GetDescription(text);
    EXPECT_EQ(text, "DXF-Block Tür");
    block->GetTypeName(text);
    EXPECT_EQ(text, "Block");
    block->GetDefaultLayer(text);
    EXPECT_EQ(text, "");
    // the figure's foil is its block's
    block->LoadFoilName("Möbel");
    // The name given to the figure itself does not show while the block has one.
    p->LoadFoilName("Eigene");
    p->GetFoilName(text);
    EXPECT_EQ(text, "Möbel");
}

// A copied DXF block gave its figures the name it had before it took the
// source's, so the copies' layer was empty.
TEST_F(FiguresTest, ACopiedBlocksFiguresTakeItsNewName)
{
    auto block = NewBlock("Fenster", {{0, 0}, {1, 1}});
    auto copy = wCreate<TmodBlock2D>();
    copy->AssignFrom(block.get());
    EXPECT_EQ(copy->Name, "Fenster");
    ASSERT_EQ(copy->FigureCount(), 2);
    for (int i = 0; i < copy->FigureCount(); ++i)
    {
        // Compared index by index with the source: the copy must hold new objects that point to
        // the copy as their block.
        TmodFigure2D* figure = copy->GetFigures().GetItem(i);
        EXPECT_EQ(figure->Layer, "Fenster");
        EXPECT_EQ(figure->GetOwnerBlock(), copy.get());
        EXPECT_NE(figure, block->GetFigures().GetItem(i));
    }
}

TEST_F(FiguresTest, BlocksTransformTheirFiguresAndRecomputeTheirBounds)
{
    auto block = NewBlock("B", {{1, 1}, {3, 2}});
    EXPECT_DOUBLE_EQ(block->GetBounds().MaxX, 3);
    block->Scale(2);
    auto* a = static_cast<TTestPoint*>(block->GetFigures().GetItem(0));
    auto* b = static_cast<TTestPoint*>(block->GetFigures().GetItem(1));
    // A uniform scale by 2 reaches each point exactly once, as the pair (2, 2).
    EXPECT_EQ(a->Scales, (std::vector<std::pair<double, double>>{{2, 2}}));
    EXPECT_EQ(b->Scales, (std::vector<std::pair<double, double>>{{2, 2}}));
    // The points are now (2, 2) and (6, 4), so the bounds run from x = 2 up to y = 4.
    EXPECT_DOUBLE_EQ(block->GetBounds().MinX, 2);
    EXPECT_DOUBLE_EQ(block->GetBounds().MaxY, 4);
    // The shift gives (3, 1) and (7, 3). Mirroring at the origin then gives (-3, -1) and (-7, -3),
    // where the former minimum 3 becomes the maximum -3.
    block->Translate(1, -1);
    EXPECT_DOUBLE_EQ(block->GetBounds().MinX, 3);
    EXPECT_DOUBLE_EQ(block->GetBounds().MinY, 1);
    block->MirrorAtPoint(0, 0);
    EXPECT_DOUBLE_EQ(block->GetBounds().MaxX, -3);
}

TEST_F(FiguresTest, ListsCloneOrShareAndOnlyAnOwningListFrees)
{
    auto block = NewBlock("B", {{1, 1}, {2, 2}});
    // Constructed with false, the list does not own its figures: it holds the block's own
    // pointers, and Clear drops them without freeing.
    TmodFigureList2D shared(false);
    shared.AddAll(block->GetFigures(), false);
    EXPECT_EQ(shared.GetItem(0), block->GetFigures().GetItem(0));
    // An index past the end or below zero gives null.
    EXPECT_EQ(shared.GetItem(2), nullptr);
    EXPECT_EQ(shared.GetItem(-1), nullptr);
    shared.Clear();
    EXPECT_TRUE(block->GetFigures().GetItem(0)->IsAlive());

    // an owning list takes clones on Assign
    TmodFigureList2D owning(true);
    owning.Assign(block->GetFigures());
    ASSERT_EQ(owning.Count(), 2);
    EXPECT_NE(owning.GetItem(0), block->GetFigures().GetItem(0));
    EXPECT_DOUBLE_EQ(static_cast<TTestPoint*>(owning.GetItem(1))->P.X, 2);
    // A quarter turn takes (2, 2) to (-2, 2). The block's own point keeps x = 2, which shows that
    // the clones are independent.
    owning.Rotate(0, 0, M_PI / 2);
    EXPECT_NEAR(static_cast<TTestPoint*>(owning.GetItem(1))->P.X, -2, 1e-12);
    EXPECT_DOUBLE_EQ(static_cast<TTestPoint*>(block->GetFigures().GetItem(1))->P.X, 2);

    // a copied block holds its own figures
    auto copy = wCreate<TmodBlock2D>();
    copy->AssignFrom(block.get());
    EXPECT_EQ(copy->Name, "B");
    ASSERT_EQ(copy->FigureCount(), 2);
    EXPECT_NE(copy->GetFigures().GetItem(0), block->GetFigures().GetItem(0));
    EXPECT_EQ(copy->GetFigures().GetItem(0)->GetOwnerBlock(), copy.get());
}

TEST_F(FiguresTest, ABlockRefusesItselfItsHoldersAndTooDeepANest)
{
    auto outer = wCreate<TmodBlock2D>();
    TmodBlock2D* inner = wCreate<TmodBlock2D>().release();
    // From here outer owns inner, so inner is not freed separately.
    outer->AddFigure(inner);
    // Three ways to refuse: the block itself, a block that already holds the asking one, and a
    // figure that is already in the list.
    EXPECT_FALSE(outer->CanAddFigure(outer.get()));
    EXPECT_FALSE(inner->CanAddFigure(outer.get()));
    EXPECT_FALSE(outer->CanAddFigure(inner));
    TTestPoint* p = NewPoint(0, 0);
    inner->AddFigure(p);
    auto other = wCreate<TmodBlock2D>();
    // A figure has one owner, so another block cannot take what inner already holds.
    EXPECT_FALSE(other->CanAddFigure(p));
    // Only nested blocks count towards the height; the point inside inner adds nothing.
    EXPECT_EQ(outer->NestHeight(), 1);

    // chains joined bottom-up still end at the limit
    std::vector<TmodBlock2D*> chain;
    for (int i = 0; i < kmodMaxBlockNesting + 5; ++i)
        chain.push_back(wCreate<TmodBlock2D>().release());
    int joined = 0;
    // Joined from the last block upwards, so each step puts a finished nest into a new block and
    // the check has to look at the height below, not at the depth above.
    for (size_t i = chain.size() - 1; i > 0; --i)
        if (chain[i - 1]->CanAddFigure(chain[i]))
        {
            chain[i - 1]->AddFigure(chain[i]);
            ++joined;
        }
    // the block that would have made the nest one too deep stays alone
    const size_t full = chain.size() - 1 - kmodMaxBlockNesting;
    // There is one attempt fewer than there are blocks, and one attempt is refused. With five
    // blocks beyond the limit, full is 4: block 3 may not take block 4, starts a new nest at
    // height 0, and block 0 ends at height 3.
    EXPECT_EQ(joined, static_cast<int>(chain.size()) - 2);
    EXPECT_EQ(chain[full]->NestHeight(), kmodMaxBlockNesting);
    EXPECT_EQ(chain[full]->GetOwner(), nullptr);
    EXPECT_EQ(chain[full - 1]->NestHeight(), 0);
    EXPECT_EQ(chain[0]->NestHeight(), static_cast<int>(full) - 1);
    // Blocks without an owner are collected before anything is freed, because freeing a top block
    // also frees the blocks inside it, and these could no longer be asked for their owner.
    std::vector<TmodBlock2D*> tops;
    for (TmodBlock2D* b : chain)
        if (!b->GetOwner())
            tops.push_back(b);
    for (TmodBlock2D* b : tops)
        TManagedObject::SafeFree(b);
}

TEST_F(FiguresTest, ReadsBlocksAndTheirFiguresFromHandBuiltRecords)
{
    struct TCase
    {
        const char* Name;
        int32_t Minor;
        std::vector<double> Box;
        double ExpectMaxX; // the bounds after reading
    };
    const double inf = std::numeric_limits<double>::infinity();
    // The points reach x = 4 and the stored box 9, so MaxX tells whether the box was kept or
    // recomputed. It is kept only for minor 2 with four finite numbers.
    const TCase cases[] = {
        {"1.2 keeps its box", 2, {0, 0, 9, 9}, 9},
        {"1.1 recomputes", 1, {0, 0, 9, 9}, 4},
        {"1.2 without box recomputes", 2, {}, 4},
        {"1.2 with an infinite box recomputes", 2, {0, 0, inf, 9}, 4},
        {"1.2 with a NaN box recomputes", 2, {0, std::nan(""), 9, 9}, 4},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        Bytes b;
        EmitPoint(b, 11, 1, 1);
        EmitPoint(b, 12, 4, 3);
        EmitBlock(b, 10, c.Minor, "Schrank", c.Box, {11, 12});
        b.RootList({10});
        TModelRead read = Read(b);
        auto* block = read.First<TmodBlock2D>();
        ASSERT_NE(block, nullptr);
        // The points belong to the block, so the block is the one object left at the top.
        EXPECT_EQ(read.Objects.size(), 1u);
        EXPECT_EQ(block->Name, "Schrank");
        ASSERT_EQ(block->FigureCount(), 2);
        EXPECT_EQ(block->GetFigures().GetItem(0)->Layer, "Schrank");
        EXPECT_DOUBLE_EQ(block->GetBounds().MaxX, c.ExpectMaxX);
        EXPECT_FALSE(block->NeedsBounds);
    }
}

TEST_F(FiguresTest, FigureLevelFieldsAndForeignBlocks)
{
    // wrong tags, kinds and classes are not read; the figure level reads no
    // references; a missing last field fails the block
    Bytes b;
    b.ClassBlock(11, 4, 1, 0, "TestPoint");
    b.DataBlock(11, 0x10000000, 3, 1, 1, Bytes().U8(0).Str("Eigen"));
    b.DataBlock(11, 0x10000001, 3, 1, 1, Bytes().U32(77).Str("Quelle"));
    // A tag that the figure level does not know is passed over without harming the blocks around
    // it.
    b.DataBlock(11, 0x10000099, 3, 1, 1, Bytes().U32(5));
    b.RefBlock(11, 0x10000003, 3, 1, 1, 0x2000000A, {11});
    b.ClassBlock(12, 4, 1, 0, "TestPoint");
    // The name is missing behind the id, so the whole block fails and the id 5 is not taken over
    // either.
    b.DataBlock(12, 0x10000001, 3, 1, 1, Bytes().U32(5));
    b.ClassBlock(13, 1, 1, 0, "TestObj");
    // Of the three ids only 11 can join: 13 is no figure and 99 does not exist.
    EmitBlock(b, 10, 2, "X", {0, 0, 1, 1}, {11, 13, 99});
    // This reference block differs in its kind from the one EmitBlock writes, so point 12 is not
    // added to the block.
    b.RefBlock(10, 0x10000003, 4, 1, 2, 0x20000001, {12});
    b.RootList({10});
    TModelRead read = Read(b);
    auto* block = read.First<TmodBlock2D>();
    ASSERT_NE(block, nullptr);
    ASSERT_EQ(block->FigureCount(), 1);
    auto* p = block->GetFigures().GetItem(0);
    EXPECT_EQ(p->SourceBlockName, "X"); // taken over by joining the block
    // Point 12 stayed outside the block and is found among the objects that were read.
    auto loose = read.All<TTestPoint>();
    ASSERT_EQ(loose.size(), 1u);
    EXPECT_EQ(loose[0]->SourceBlockId, 0u);
    EXPECT_EQ(loose[0]->SourceBlockName, "");

    Bytes c;
    // Without a block to replace them, the layer and the source come through exactly as stored.
    c.ClassBlock(11, 4, 1, 0, "TestPoint");
    c.DataBlock(11, 0x10000000, 3, 1, 1, Bytes().U8(1).Str("Eigen"));
    c.DataBlock(11, 0x10000001, 3, 1, 1, Bytes().U32(77).Str("Quelle"));
    c.RootList({11});
    TModelRead one = Read(c);
    auto* q = one.First<TTestPoint>();
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->Layer, "Eigen");
    EXPECT_EQ(q->SourceBlockId, 77u);
    EXPECT_EQ(q->SourceBlockName, "Quelle");
}

// Regression: a figure named by two blocks, a block naming itself and two
// blocks naming each other gave two owners, double frees and endless
// recursion.
TEST_F(FiguresTest, HostileBlocksOwnEachFigureOnce)
{
    Bytes b;
    EmitPoint(b, 11, 1, 1);
    // A claims the point, itself and B; B claims the same point and A; C names the point twice.
    // Whoever takes a figure first keeps it.
    EmitBlock(b, 10, 2, "A", {0, 0, 1, 1}, {11, 10, 20});
    EmitBlock(b, 20, 2, "B", {0, 0, 1, 1}, {11, 10});
    EmitBlock(b, 30, 2, "C", {0, 0, 1, 1}, {11, 11});
    b.RootList({10, 20, 30});
    TModelRead read = Read(b);
    // The top level holds A and C, since B went into A. The two figures counted are the point and
    // B, both in A.
    auto blocks = read.All<TmodBlock2D>();
    int figures = 0, nestedBlocks = 0;
    for (TmodBlock2D* block : blocks)
        for (int i = 0; i < block->FigureCount(); ++i)
        {
            ++figures;
            if (dynamic_cast<TmodBlock2D*>(block->GetFigures().GetItem(i)))
                ++nestedBlocks;
        }
    // A holds the point and B; B may not hold A or the point; C gets nothing
    EXPECT_EQ(blocks.size(), 2u);
    EXPECT_EQ(figures, 2);
    EXPECT_EQ(nestedBlocks, 1);
}

TEST_F(FiguresTest, WritesTheFigureAndBlockLevelsByteForByte)
{
    auto block = NewBlock("Tisch", {{1, 2}});
    // The bounds are set wider than the single point (1, 2) needs, so a recomputed box would be
    // noticed both in the bytes and after reading back.
    block->GetBounds().SetCoords(1, 2, 5, 6);
    auto floor = wCreate<TFloor>();
    TspMemoryStream out(0);
    {
        TspStreamWriter writer(out, &Hierarchy);
        block->WriteTree(writer);
        // The writer is flushed before the bytes are taken from the stream.
        writer.Flush();
    }
    const std::vector<uint8_t> stream = out.Memory()->Bytes();
    const uint32_t id = IdOf(block.get());
    const uint32_t pid = IdOf(block->GetFigures().GetItem(0));
    Bytes expect;
    EmitFigureLevel(expect, id, 1, "", true, 0, "");
    expect.DataBlock(id, 0x10000000, 4, 1, 2, Bytes().Str("Tisch"));
    expect.DataBlock(id, 0x10000002, 4, 1, 2, Bytes().F64(1).F64(2).F64(5).F64(6));
    expect.RefBlock(id, 0x10000003, 4, 1, 2, 0x2000000A, {pid});
    EXPECT_EQ(BlocksAt(stream, id, {3, 4}), expect.v);

    Bytes point;
    // The point carries the name of its block as layer and the id and name of the block as source,
    // all taken over when it joined.
    EmitFigureLevel(point, pid, 1, "Tisch", true, id, "Tisch");
    EXPECT_EQ(BlocksAt(stream, pid, {3}), point.v);

    // and read back
    Bytes again;
    again.v = stream;
    again.RootList({id});
    TModelRead read = Read(again);
    auto* copy = read.First<TmodBlock2D>();
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->FigureCount(), 1);
    EXPECT_DOUBLE_EQ(static_cast<TTestPoint*>(copy->GetFigures().GetItem(0))->P.Y, 2);
    // MaxX is 5 from the record; recomputing from the point would give 1.
    EXPECT_DOUBLE_EQ(copy->GetBounds().MaxX, 5);
}

// Adds the display and view modules and a recording screen, which the painters need. They are
// taken down before the figure classes.
class FigurePainterTest : public FiguresTest, protected TRecordingScreen
{
protected:
    void SetUp() override
    {
        FiguresTest::SetUp();
        RegisterV2d();
        RegisterViews();
        OpenScreen();
    }
    void TearDown() override
    {
        CloseScreen();
        UnregisterViews();
        UnregisterV2d();
        FiguresTest::TearDown();
    }
    // The bounds rectangles painted for the owner.
    std::vector<Tv2dObject*> Frames(TObject* owner)
    {
        const std::vector<Tv2dPolyline*> frames =
            DisplayObjectsOf<Tv2dPolyline>(*vm, owner, TDisplayPart::All);
        return {frames.begin(), frames.end()};
    }
};

TEST_F(FigurePainterTest, ShowsTheBoundsOfABlockOfTwoOrMoreFigures)
{
    struct TCase
    {
        std::vector<TgeoPoint2D> Points;
        bool OwnOwner;
        size_t Frames;
    };
    // A frame needs two things: at least two figures, and a block painted under itself as owner.
    // With another owner the figures are painted but the frame is left out.
    const TCase cases[] = {{{{0, 0}}, true, 0}, {{{0, 0}, {2, 1}}, true, 1}, {{{0, 0}, {2, 1}}, false, 0}};
    for (const TCase& c : cases)
    {
        auto block = NewBlock("Bett", c.Points);
        auto other = wCreate<TFloor>();
        TObject* owner = c.OwnOwner ? static_cast<TObject*>(block.get()) : other.get();
        vm->Clear();
        TmodBlock2DPainter painter;
        painter.PaintObject(block.get(), *vm, owner, list);
        // Each figure is painted exactly once, and for the owner passed in, not for the block.
        for (int i = 0; i < block->FigureCount(); ++i)
            EXPECT_EQ(static_cast<TTestPoint*>(block->GetFigures().GetItem(i))->PaintedFor,
                      std::vector<TObject*>{owner});
        auto frames = Frames(owner);
        ASSERT_EQ(frames.size(), c.Frames);
        EXPECT_EQ(vm->DefaultViewList, 0);
        if (frames.empty())
            continue;
        EXPECT_EQ(frames[0]->Level, 90);
        EXPECT_EQ(frames[0]->PickPriority, 1000);
        EXPECT_EQ(frames[0]->AttribNode,
                  Tv2dCrayons::Instance().Find("PREVIEW_CRAYON"));
    }
    // non-finite bounds draw no rectangle
    auto block = NewBlock("Bett", {{0, 0}, {1, 1}});
    // A single infinite side is enough to suppress the rectangle, even though the block has two
    // figures.
    block->GetBounds().MaxX = std::numeric_limits<double>::infinity();
    vm->Clear();
    TmodBlock2DPainter painter;
    painter.PaintObject(block.get(), *vm, block.get(), list);
    EXPECT_TRUE(Frames(block.get()).empty());
}

TEST_F(FigurePainterTest, PreviewsShowOnlyTheBoundsOnTop)
{
    auto block = NewBlock("Bett", {{0, 0}, {2, 1}});
    TmodBlock2DPreviewPainter painter;
    painter.PaintObject(block.get(), *vm, block.get(), list);
    auto frames = Frames(block.get());
    ASSERT_EQ(frames.size(), 1u);
    // Level 101 lies above the 90 of the ordinary frame. The figures themselves are not painted,
    // so the point records no owner.
    EXPECT_EQ(frames[0]->Level, 101);
    EXPECT_TRUE(static_cast<TTestPoint*>(block->GetFigures().GetItem(0))->PaintedFor.empty());
}

} // namespace
} // namespace sy::test
