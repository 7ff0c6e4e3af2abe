/*
 * Tests the attribute that lays a raw brick of the material's length over a shorter, cut brick, so
 * that the surplus shows as offcuts at the left and right. The two offcuts share a fixed surplus,
 * so setting one shifts Origin and RawOutline and thereby changes the other. Fit attaches such an
 * attribute to a brick, and the tests then edit it, mirror it, paint it, or read it from a record
 * and write it back.
 */
#include "sgmJointTestSupport.h"
#include "v2d/v2dPoints.h"
#include "v2d/v2dPolygons.h"
#include "Views/visCrayons.h"
#include "v2d/Attribs/v2dAttribs.h"
#include "v2d/Attribs/v2dColors.h"

#include <algorithm>

namespace sy::test
{
namespace
{

class CutPositionTest : public JointAttribTest
{
protected:
    // A brick 0.3 long of the material, its cut position fitted to it.
    TsgmBrickCutPosition& Fit(TsgmSegment& segment)
    {
        auto cut = std::make_unique<TsgmBrickCutPosition>(7);
        cut->SetOwner(&BrickOf(segment));
        cut->OutlineChanged(BrickOf(segment).Solid().GetOutlinePolygon());
        // The reference is taken before the pointer is moved into the attribute list, which owns
        // the object from then on. It must not be used after the segment is gone.
        TsgmBrickCutPosition& r = *cut;
        BrickOf(segment).Attributes().Add(std::move(cut));
        return r;
    }
};

TEST_F(CutPositionTest, RawBrickGrowsToTheMaterial)
{
    // The raw brick of this material is 0.5 long, so a brick of 0.3 leaves a surplus of 0.2.
    // Fitting starts with the raw brick flush at the left, which puts the whole surplus on the
    // right. The integer value counts in steps of 0.0001, so 0.2 reads as 2000.
    auto segment = Brick("NF", 0.3);
    TsgmBrickCutPosition& cut = Fit(*segment);
    EXPECT_NEAR(cut.Origin.X, 0, 1e-12);
    EXPECT_NEAR(cut.RawOutline.GetMaxX() - cut.RawOutline.GetMinX(), 0.5, 1e-9);
    EXPECT_NEAR(cut.GetLeftCut(), 0, 1e-12);
    EXPECT_NEAR(cut.GetRightCut(), 0.2, 1e-9);
    EXPECT_EQ(cut.GetRightCutValue(), 2000);
    // negative lengths are ignored; 0.1 moves the raw brick left
    cut.SetLeftCut(-0.0005);
    EXPECT_NEAR(cut.Origin.X, 0, 1e-12);
    // 1000 steps are 0.1: the raw brick now runs from -0.1 to 0.4 and still covers the brick from
    // 0 to 0.3.
    cut.SetLeftCutValue(1000);
    EXPECT_NEAR(cut.Origin.X, -0.1, 1e-12);
    EXPECT_NEAR(cut.RawOutline.GetMinX(), -0.1, 1e-9);
    // a left offcut that would leave the brick's right end uncovered is ignored
    cut.SetLeftCut(0.25);
    EXPECT_NEAR(cut.Origin.X, -0.1, 1e-12);
    // a right offcut that leaves no left offcut is ignored
    cut.SetRightCut(0.2);
    EXPECT_NEAR(cut.Origin.X, -0.1, 1e-12);
    // The left offcut becomes the rest of the surplus, 0.2 - 0.15 = 0.05, so the origin lands at
    // -0.05.
    cut.SetRightCut(0.15);
    EXPECT_NEAR(cut.Origin.X, -0.05, 1e-12);
    EXPECT_FALSE(cut.IsEqual(*cut.Clone(), 1e-4));
}

// An empty material name gives no raw length to distribute, so the offcut reads as 0 and neither
// the setters nor a dragged handle may shift the origin.
TEST_F(CutPositionTest, WithoutMaterialNothingMoves)
{
    auto segment = Brick("", 0.3);
    TsgmBrickCutPosition& cut = Fit(*segment);
    EXPECT_EQ(cut.GetRightCut(), 0);
    cut.SetLeftCut(0.1);
    cut.SetRightCut(0.1);
    cut.MoveHandle(100, -0.2, 0);
    EXPECT_NEAR(cut.Origin.X, 0, 1e-12);
}

TEST_F(CutPositionTest, MirrorNegatesDirectionOnlyAtNonHorizontalLines)
{
    TsgmBrickCutPosition cut(7);
    // The mirror line is the vertical x = 1, so an origin at 0 lands at 2 * 1 - 0 = 2.
    EXPECT_TRUE(cut.MirrorAt(TgeoLine2D(0, 1, 0, 1, 5)));
    EXPECT_EQ(cut.Direction, -1.0);
    EXPECT_NEAR(cut.Origin.X, 2, 1e-12);
    // The direction is already -1 here, so a horizontal line that wrongly negated it would show up
    // as +1.
    EXPECT_TRUE(cut.MirrorAt(TgeoLine2D(0, 0, 1, 5, 1)));
    EXPECT_EQ(cut.Direction, -1.0);
}

TEST_F(CutPositionTest, PainterShowsTheRawBrickOfCutBricksOnly)
{
    TsgmBrickCutPositionPainter painter;
    struct Case
    {
        // A brick of 0.5 is as long as the raw brick and paints nothing. At 0.3 there is one
        // offcut, because a freshly fitted cut position has its surplus on the right, yet both
        // grips appear.
        double Width;
        size_t Polylines, Offcuts, Grips;
    } cases[] = {{0.5, 0, 0, 0}, {0.3, 1, 1, 2}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Width);
        auto segment = Brick("NF", c.Width);
        TsgmBrickCutPosition& cut = Fit(*segment);
        // Without clearing, objects painted for the previous case could be counted again.
        vm->Clear();
        painter.PaintObject(&cut, *vm, &cut, list);
        size_t lines = 0, offcuts = 0, grips = 0;
        for (Tv2dObject* o : Painted(&cut))
        {
            EXPECT_EQ(o->PickPriority, 1000);
            if (dynamic_cast<Tv2dPolyline*>(o))
                ++lines;
            else if (dynamic_cast<Tv2dPolygon*>(o))
                ++offcuts;
            else if (auto* g = dynamic_cast<Tv2dGrip*>(o))
            {
                ++grips;
                EXPECT_TRUE(g->GripId == 100 || g->GripId == 101);
            }
        }
        EXPECT_EQ(lines, c.Polylines);
        EXPECT_EQ(offcuts, c.Offcuts);
        EXPECT_EQ(grips, c.Grips);
    }
}

// The painter's three crayons are internal ones: they resolve by name (a
// selected cut brick shows grey offcuts and orange grips, not the default
// white) and are offered in no crayon selector.
TEST_F(CutPositionTest, PainterCrayonsResolveByNameAndStayOutOfTheLists)
{
    auto segment = Brick("NF", 0.3);
    TsgmBrickCutPosition& cut = Fit(*segment);
    vm->Clear();
    TsgmBrickCutPositionPainter painter;
    painter.PaintObject(&cut, *vm, &cut, list);
    // Objects of other kinds are skipped by the loop, so this count is what proves that the
    // expected four were really examined.
    size_t checked = 0;
    for (Tv2dObject* o : Painted(&cut))
    {
        Tv2dAttrib* attrib = o->GetAttrib();
        ASSERT_TRUE(attrib) << "a painted object has no crayon";
        if (dynamic_cast<Tv2dGrip*>(o))
        {
            auto* fill = dynamic_cast<Tv2DFillAttrib*>(attrib);
            ASSERT_TRUE(fill);
            for (int v = 0; v < 3; ++v)
            {
                EXPECT_EQ(fill->Color->GetColor(v), ColorRef(255, 128, 64)) << v;
                EXPECT_EQ(fill->Boundary->Color->GetColor(v), ColorRef(255, 128, 64)) << v;
            }
        }
        else if (dynamic_cast<Tv2dPolyline*>(o))
        {
            auto* line = dynamic_cast<Tv2dLineAttrib*>(attrib);
            ASSERT_TRUE(line);
            EXPECT_EQ(line->Color->GetColor(0), ColorRef(0, 0, 0));
            EXPECT_EQ(line->Pen.PixelWidth[0], 1);
        }
        else if (dynamic_cast<Tv2dPolygon*>(o))
        {
            auto* fill = dynamic_cast<Tv2DFillAttrib*>(attrib);
            ASSERT_TRUE(fill);
            EXPECT_EQ(fill->Color->GetColor(0), ColorRef(128, 128, 128));
            EXPECT_EQ(fill->Boundary->Color->GetColor(0), ColorRef(0, 0, 0));
        }
        else
            continue;
        ++checked;
    }
    EXPECT_EQ(checked, 4u); // raw outline, one offcut, two grips
    // Both lists append to the same vector, so one count per name covers the line and the fill
    // crayons.
    std::vector<std::string> names;
    TvisLineCrayonList::Instance().AddCrayonNames(names);
    TvisFillCrayonList::Instance().AddCrayonNames(names);
    for (const char* internal : {"SGM_SHAPE_LINE_CRYN", "SGM_OFFCUT_FILL_CRYN", "SGM_GRIP_CRYN"})
        EXPECT_EQ(std::count(names.begin(), names.end(), internal), 0) << internal;
}

TEST_F(CutPositionTest, RecordFromHandBuiltBytes)
{
    // The brick record 11 lists attribute record 20, and record 20 refers back to 11 as its owner;
    // the two must agree for the attribute to end up on the brick.
    TBrickBytes brick;
    brick.Id = 11;
    brick.Attributes = {20};
    Bytes b;
    brick.Emit(b);
    b.ClassBlock(20, 2, 1, 0, "SGM_BRICKCUTPOSITION");
    b.DataBlock(20, 0x10000000, 1, 1, 0, Bytes().U32(42));
    b.RefBlock(20, 0x10000000, 1, 1, 0, 0x20000011, {11});
    b.DataBlock(20, 0x10000002, 2, 1, 0, Bytes().F64(-1));
    // This object serves only to produce the geometry bytes: its own writers fill the recorder,
    // and the result is pasted into the block. Origin has to be written before RawOutline, and the
    // outline is 0.5 long with 0.1 standing out at the left.
    TsgmBrickCutPosition shape;
    shape.Origin.SetXY(-0.1, 0);
    shape.RawOutline.AssignPolygon(*TgeoPolygon2D::CreateRect(-0.1, 0, 0.4, 0.25));
    TRecordingWriter w;
    shape.Origin.WriteData(0x10000003, w);
    shape.RawOutline.WriteData(0x10000003, w);
    Bytes data;
    data.Raw(w.Data.data(), w.Data.size());
    b.DataBlock(20, 0x10000003, 2, 1, 0, data);
    auto read = Read(b);
    auto* role = read.First<TsgmBrick>();
    ASSERT_TRUE(role);
    // Finding the attribute under 42 also shows that its ID came from the record.
    auto* cut = dynamic_cast<TsgmBrickCutPosition*>(role->Attributes().Find(42));
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->Direction, -1.0);
    EXPECT_NEAR(cut->Origin.X, -0.1, 1e-12);
    EXPECT_EQ(cut->RawOutline.GetCount(), 4);
    auto [reread, cut2] = RoundTrip<TsgmBrickCutPosition>(*cut);
    ASSERT_TRUE(cut2);
    EXPECT_EQ(cut2->Direction, -1.0);
    EXPECT_TRUE(cut2->RawOutline.IsEqualPolygon(cut->RawOutline, 1e-9));
}

} // namespace
} // namespace sy::test
