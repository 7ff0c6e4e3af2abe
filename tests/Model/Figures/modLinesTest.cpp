/*
 * Tests the line figure and the arrow heads drawn at its ends, from the stored record through
 * painting, indexing and selection to dragging a grip. Records are built by hand with EmitLine and
 * read, or written and compared with hand-built bytes, so reading and writing are each held to the
 * format. The kind runs through nearly all of it: a segment has two ends, a ray only its start and
 * a straight line none, which decides about arrows, index entries and window selection. Arrow
 * sizes come from named variants in a singleton, so variants added by a test are cleared again.
 */
#include "modDrawingFiguresTestSupport.h"

#include "Geometry2D/geoBoundingBox2D.h"
#include "Geometry2D/geoLine2D.h"
#include "Model/Figures/modLines2D.h"
#include "Model/modFloor.h"
#include "Root/wSpatial.h"
#include "v2d/v2dArrows.h"
#include "v2d/v2dLines.h"
#include "v2d/v2dPoints.h"

#include <cmath>

namespace sy::test
{
namespace
{

class LinesTest : public DrawingFiguresTest
{
protected:
    // A line record: figure level, geometry level and (unless kind < -1000)
    // the line level with kind and arrow names.
    static void EmitLine(Bytes& b, uint32_t id, double x1, double y1, double x2, double y2, int32_t kind,
                         const std::string& start, const std::string& end)
    {
        b.ClassBlock(id, 5, 1, 0, "modLine2D");
        EmitFigureLevel(b, id, 1, "Linien", "Standard");
        b.DataBlock(id, 0x10000003, 4, 1, 0, Bytes().F64(x1).F64(y1).F64(x2).F64(y2));
        if (kind > -1000)
            b.DataBlock(id, 0x1000000A, 5, 1, 0, Bytes().I32(kind));
        // Written even when the kind block is left out, so that a record lacking nothing but its
        // kind can be tested.
        b.DataBlock(id, 0x10000013, 5, 1, 0, Bytes().Str(start).Str(end));
    }
    std::unique_ptr<TmodLine2D> NewLine(double x1, double y1, double x2, double y2, int kind = 0)
    {
        auto line = wCreate<TmodLine2D>();
        line->GetLine().SetCoords(x1, y1, x2, y2);
        // Set after the coordinates: a change of kind brings new geometry, which takes over the
        // points.
        line->SetKind(kind);
        return line;
    }
};

TEST_F(LinesTest, ReadsKindsAndArrowsFromHandBuiltRecords)
{
    // The kind -2000 is not stored at all, because EmitLine then leaves the block out; such a
    // record has to read as a segment.
    struct TCase
    {
        int32_t Kind;
        int ExpectKind;
    };
    // 3 and -1 are no kinds: the stored segment stays and the record reads
    const TCase cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 0}, {-1, 0}, {-2000, 0}};
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.Kind);
        Bytes b;
        EmitLine(b, 10, 1, 2, 3, 5, c.Kind, "Pfeil A", "");
        b.RootList({10});
        TModelRead read = Read(b);
        auto* line = read.First<TmodLine2D>();
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->GetKind(), c.ExpectKind);
        // the new geometry keeps the points
        EXPECT_DOUBLE_EQ(line->GetLine().P1.Y, 2);
        EXPECT_DOUBLE_EQ(line->GetLine().P2.X, 3);
        EXPECT_EQ(line->StartArrow, "Pfeil A");
        EXPECT_EQ(line->EndArrow, "");
        EXPECT_EQ(line->Layer, "Linien");
    }
}

TEST_F(LinesTest, UnknownItemsAndCutBlocksAreNotRead)
{
    // a cut geometry and a cut arrow item leave their defaults
    Bytes b;
    b.ClassBlock(10, 5, 1, 0, "modLine2D");
    EmitFigureLevel(b, 10, 1, "Linien", "Standard");
    b.DataBlock(10, 0x10000003, 4, 1, 0, Bytes().F64(1).F64(2));
    // The start name is complete and only the end name is absent, yet StartArrow has to stay
    // empty: the two names are taken together or not at all.
    b.DataBlock(10, 0x10000013, 5, 1, 0, Bytes().Str("A"));
    // An item the line does not know. It must neither change the kind nor keep the line from being
    // read.
    b.DataBlock(10, 0x10000044, 5, 1, 0, Bytes().I32(1));
    b.RootList({10});
    TModelRead read = Read(b);
    auto* line = read.First<TmodLine2D>();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->StartArrow, "");
    EXPECT_EQ(line->GetKind(), 0);
}

TEST_F(LinesTest, WritesTheGeometryAndLineLevelsByteForByteAndReadsThemBack)
{
    auto line = NewLine(1, 2, 4, 6, TmodLine2D::lkRay);
    line->StartArrow = "Standard";
    line->EndArrow = "Spitz";
    const std::vector<uint8_t> stream = Written({line.get()});
    const uint32_t id = IdOf(line.get());
    // Only the geometry level 4 and the line level 5 are compared, in stream order. The ray is
    // stored as 1, the arrows as start name, then end name.
    Bytes expect;
    expect.DataBlock(id, 0x10000003, 4, 1, 0, Bytes().F64(1).F64(2).F64(4).F64(6));
    expect.DataBlock(id, 0x1000000A, 5, 1, 0, Bytes().I32(1));
    expect.DataBlock(id, 0x10000013, 5, 1, 0, Bytes().Str("Standard").Str("Spitz"));
    EXPECT_EQ(BlocksAt(stream, id, {4, 5}), expect.v);

    Bytes again;
    again.v = stream;
    again.RootList({id});
    TModelRead read = Read(again);
    auto* copy = read.First<TmodLine2D>();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetKind(), TmodLine2D::lkRay);
    EXPECT_DOUBLE_EQ(copy->GetLine().P2.Y, 6);
    EXPECT_EQ(copy->EndArrow, "Spitz");
}

TEST_F(LinesTest, PaintsArrowsOnlyWhereTheKindHasAnEnd)
{
    struct TCase
    {
        int Kind;
        size_t Arrows; // outline and fill arrow per end
    };
    const TCase cases[] = {{TmodLine2D::lkSegment, 4}, {TmodLine2D::lkRay, 2}, {TmodLine2D::lkStraight, 0}};
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.Kind);
        auto line = NewLine(0, 0, 2, 0, c.Kind);
        line->StartArrow = "Standard";
        line->EndArrow = "Standard";
        vm->Clear();
        TmodLine2DPainter painter;
        painter.PaintObject(line.get(), *vm, line.get(), list);
        EXPECT_EQ(vm->DefaultViewList, 0);
        auto lines = ShownOf<Tv2dLine>(line.get());
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0]->Level, 80);
        EXPECT_TRUE(lines[0]->IsPickable());
        auto arrows = ShownOf<Tv2dArrow>(line.get());
        ASSERT_EQ(arrows.size(), c.Arrows);
        for (Tv2dArrow* a : arrows)
        {
            EXPECT_EQ(a->Level, 81);
            EXPECT_TRUE(a->UseWorldSize);
            EXPECT_DOUBLE_EQ(a->WorldLength, 0.3);
            // The half width follows from the default opening angle of 30 degrees and the length:
            // tan(15°) * 0.3 = 0.0804.
            EXPECT_NEAR(a->WorldHalfWidth, 0.0804, 1e-4);
        }
        // Arrows come in pairs, the start's before the end's, so index 0 belongs to the start and
        // index 2 to the end. A ray has only the first pair.
        if (!arrows.empty())
        {
            // the start arrow sits at P1 and points away from P2
            EXPECT_DOUBLE_EQ(arrows[0]->Tip.X, 0);
            // The line runs along +X, so pointing away from P2 is a half turn. It may come out as
            // pi or -pi, which are the same direction, hence the absolute value.
            EXPECT_NEAR(std::fabs(arrows[0]->Angle), M_PI, 1e-12);
        }
        if (arrows.size() == 4)
        {
            EXPECT_DOUBLE_EQ(arrows[2]->Tip.X, 2);
            EXPECT_NEAR(arrows[2]->Angle, 0, 1e-12);
        }
        // Both grips are there for each of the three kinds, as the points P1 and P2 can be dragged
        // even where the line has no end.
        auto grips = ShownOf<Tv2dGrip>(line.get());
        ASSERT_EQ(grips.size(), 2u);
        EXPECT_EQ(grips[0]->GripId, 0);
        EXPECT_TRUE(HasCrayon(grips[0], "BASEGRIP_CRAYON"));
        EXPECT_EQ(grips[1]->GripId, 1);
        EXPECT_TRUE(HasCrayon(grips[1], "GRIP_CRAYON"));
        EXPECT_EQ(grips[0]->PickPriority, 1000);
    }
}

TEST_F(LinesTest, ArrowSizesFollowTheNamedVariantOrTheDefaults)
{
    TArrowDepictions& arrows = TArrowDepictions::Instance();
    // A name without a variant gives the default length and, from it, the default half width, not
    // zero.
    EXPECT_DOUBLE_EQ(arrows.GetLength("gibt es nicht"), 0.3);
    EXPECT_NEAR(arrows.GetHalfWidth("gibt es nicht"), std::tan(0.5235987755982989 / 2) * 0.3, 1e-15);
    // an arrow option whose value names no variant shows "Standard"
    TArrowDepictionOption option("ArrowDepiction", "Darstellungstyp");
    ToptGroup group("Test");
    option.SetValue(&group, "gibt es nicht");
    // The unknown name stays stored as it is. Only the index shown falls back to 0, the place of
    // "Standard" in the list.
    EXPECT_EQ(option.GetValue(&group), "gibt es nicht");
    EXPECT_EQ(option.ItemIndexOf(&group), 0);
    std::vector<std::string> items;
    option.FillItems(items);
    ASSERT_FALSE(items.empty());
    EXPECT_EQ(items[0], "Standard");
    const ToptOptionDescription described = option.Describe("Pfeildarstellung", "Darstellung");
    EXPECT_EQ(described.Editor, ToptEditorKind::ArrowDepiction);
    EXPECT_EQ(described.Items, items);
}

// Stored arrow heads were cut to the option page's ranges (10 m, 90 degrees)
// instead of being drawn as stored, and the crayon names the heads were
// drawn with were never written back into the variant.
TEST_F(LinesTest, ArrowHeadsTakeTheStoredSizeAndWriteTheirCrayonNamesBack)
{
    TArrowDepictions& arrows = TArrowDepictions::Instance();
    const double half30 = std::tan(TArrowDepictions::DefaultAngle / 2);
    // Length and angle are judged separately: one that is unusable falls back to its default while
    // the other is kept, so length -1 with angle 0.5 gives tan(0.25) * 0.3. The angle is the full
    // opening in radians, hence the halves: 12 long and 2.0 wide open gives tan(1.0) * 12, about
    // 18.7. It has to lie between 0 and pi; at pi itself the tangent of the half has no finite
    // value, so the default applies.
    struct TCase
    {
        const char* Name;
        double Length, Angle;
        double ExpectLength, ExpectHalfWidth;
    };
    const TCase cases[] = {
        {"beyond the page", 12.0, 2.0, 12.0, std::tan(1.0) * 12.0},
        {"flat and wide", 0.5, 3.0, 0.5, std::tan(1.5) * 0.5},
        {"negative length", -1.0, 0.5, 0.3, std::tan(0.25) * 0.3},
        {"negative angle", 2.0, -0.5, 2.0, half30 * 2.0},
        {"no number", std::nan(""), INFINITY, 0.3, half30 * 0.3},
        {"opened by half a turn", 1.0, M_PI, 1.0, half30 * 1.0},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        ToptGroup* variant = arrows.Node()->FindOrAddGroup("Grosspfeil");
        variant->AddEntry(std::make_unique<ToptStringEntry>("Boundary", "gibt es nicht"));
        variant->AddEntry(std::make_unique<ToptStringEntry>("Filling", "auch nicht"));
        variant->AddEntry(std::make_unique<ToptDoubleEntry>("Length", c.Length));
        variant->AddEntry(std::make_unique<ToptDoubleEntry>("Angle", c.Angle));
        // The entries were put into the option tree directly, so the depictions have to be
        // reloaded before the variant can be applied by name.
        arrows.Reload(false);

        Tv2dArrow line(false), fill(false);
        arrows.ApplyLineArrow("Grosspfeil", line);
        arrows.ApplyFillArrow("Grosspfeil", fill);
        for (const Tv2dArrow* a : {&line, &fill})
        {
            EXPECT_TRUE(a->UseWorldSize);
            EXPECT_DOUBLE_EQ(a->WorldLength, c.ExpectLength);
            EXPECT_NEAR(a->WorldHalfWidth, c.ExpectHalfWidth, 1e-12);
        }
        std::string boundary, filling;
        // Read only after both heads were applied, because applying is what replaces names that
        // match no crayon.
        arrows.SelectDepiction("Grosspfeil").GetString("Boundary", boundary);
        arrows.SelectDepiction("Grosspfeil").GetString("Filling", filling);
        EXPECT_EQ(boundary, "Standard") << "the name the head was drawn with";
        EXPECT_EQ(filling, "Standard");
        // The variant goes away after each case, so the next one starts without the entries added
        // here and no later test finds them.
        arrows.Node()->ClearGroups();
        arrows.Reload(false);
    }
}

TEST_F(LinesTest, OnlySegmentsLongerThanAMillimetreEnterTheIndex)
{
    struct TCase
    {
        double Length;
        int Kind;
        size_t Entries;
    };
    // The limit itself does not count: 0.001 stays out and 0.0011 enters. Rays and straight lines
    // stay out at any length.
    const TCase cases[] = {
        {0.001, 0, 0}, {0.0011, 0, 1}, {5, TmodLine2D::lkRay, 0}, {5, TmodLine2D::lkStraight, 0}};
    auto floor = wCreate<TFloor>();
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.Length);
        auto line = NewLine(1, 1, 1 + c.Length, 1, c.Kind);
        // The entries are asked for with the owning floor as root. The link does not pass
        // ownership, and it is taken off at the end of the round, before the line is destroyed.
        line->SetOwner(floor.get());
        TwSpatialObjectList entries;
        line->AddSpatialEntries(entries, floor.get());
        EXPECT_EQ(static_cast<size_t>(entries.GetCount()), c.Entries);
        // for another root nothing enters
        TwSpatialObjectList other;
        line->AddSpatialEntries(other, nullptr);
        EXPECT_EQ(other.GetCount(), 0);
        line->SetOwner(nullptr);
    }
}

TEST_F(LinesTest, WindowSelectionTakesSegmentsInsideAndEveryInfiniteLine)
{
    TgeoBoundingBox2D box;
    box.SetCoords(0, 0, 10, 10);
    // The edge has a small tolerance: 5e-7 past the box's right side at 10 still counts as inside,
    // a whole unit does not. Lines without an end on some side are taken although both their
    // points, (20, 20) and (30, 30), are outside.
    EXPECT_TRUE(NewLine(1, 1, 10 + 5e-7, 9)->LiesInBox(box));
    EXPECT_FALSE(NewLine(1, 1, 11, 9)->LiesInBox(box));
    EXPECT_TRUE(NewLine(20, 20, 30, 30, TmodLine2D::lkRay)->LiesInBox(box));
    EXPECT_TRUE(NewLine(20, 20, 30, 30, TmodLine2D::lkStraight)->LiesInBox(box));
}

TEST_F(LinesTest, TransformsReachTheGeometryAndCopiesTakeKindAndArrows)
{
    auto line = NewLine(1, 0, 2, 0);
    // The quarter turn about the origin takes (1, 0) and (2, 0) to (0, 1) and (0, 2). Both then
    // lie on the Y axis, so mirroring at it leaves P2.Y at 2, and scaling by 2 makes it 4.
    line->Rotate(nullptr, M_PI / 2);
    EXPECT_NEAR(line->GetLine().P1.X, 0, 1e-12);
    EXPECT_NEAR(line->GetLine().P1.Y, 1, 1e-12);
    TgeoLine2D axis(0, 0, 0, 0, 1);
    line->MirrorAtLine(axis);
    EXPECT_NEAR(line->GetLine().P2.Y, 2, 1e-12);
    line->Scale(2);
    EXPECT_NEAR(line->GetLine().P2.Y, 4, 1e-12);
    line->SetKind(TmodLine2D::lkRay);
    line->StartArrow = "A";
    auto copy = wCreate<TmodLine2D>();
    copy->AssignFrom(line.get());
    EXPECT_EQ(copy->GetKind(), TmodLine2D::lkRay);
    EXPECT_EQ(copy->StartArrow, "A");
    EXPECT_NEAR(copy->GetLine().P2.Y, 4, 1e-12);
    // The copy must own its geometry, or later transforms of one line would move the other too.
    EXPECT_NE(&copy->GetLine(), &line->GetLine());
}

TEST_F(LinesTest, TheGripControllerMovesTheDraggedEndOnly)
{
    struct TCase
    {
        int32_t Grip;
        double X1, X2;
    };
    // Grip 0 takes P1 to x 7 and leaves P2 at 2, grip 1 does the reverse, and grip 2, which is no
    // end of the line, changes nothing.
    const TCase cases[] = {{0, 7, 2}, {1, 0, 7}, {2, 0, 2}};
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.Grip);
        auto line = NewLine(0, 0, 2, 0);
        auto controller = TObjectController::Create<TmodLineGripController>(line.get(), nullptr);
        // StartDrag picks the end, SetGripPoint says where it goes and ApplyDrag puts it into the
        // line, so the order matters. The grip point is a position, not an offset: grip 1 ends at
        // 7, not at 2 + 7 = 9.
        controller->StartDrag(c.Grip, TgeoPoint2D(0, 0), nullptr);
        controller->SetGripPoint(TgeoPoint2D(7, 3));
        controller->ApplyDrag();
        EXPECT_DOUBLE_EQ(line->GetLine().P1.X, c.X1);
        EXPECT_DOUBLE_EQ(line->GetLine().P2.X, c.X2);
    }
    // registered for exactly the line class
    auto line = NewLine(0, 0, 1, 0);
    RegisterDrawingFigurePainters();
    EXPECT_NE(TGripControllers::Instance().Find(line.get(), nullptr), nullptr);
}

} // namespace
} // namespace sy::test
