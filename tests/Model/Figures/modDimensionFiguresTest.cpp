/*
 * Takes dimension lines, angle dimensions and splitters through reading, painting, transforming,
 * dragging and writing. Records are built block by block with Bytes and read through the
 * registered filers; written ones are compared byte for byte with a hand-built expectation.
 * Painters and drag previews put their objects into the view manager vm of the base fixture, where
 * the tests look them up. Since vm lasts for a whole test, loops that paint into it clear it
 * first. A drag runs in a fixed order: StartDrag with a grip id, SetGripPoint, then ApplyDrag or a
 * preview.
 */
#include "modDrawingFiguresTestSupport.h"

#include "Geometry2D/geoBoundingBox2D.h"
#include "Geometry2D/geoCircle2D.h"
#include "Geometry2D/geoLine2D.h"
#include "Geometry2D/geoTransform2D.h"
#include "Model/Figures/modAngleDims2D.h"
#include "Model/Figures/modDimLines2D.h"
#include "Model/Figures/modSplitters2D.h"
#include "Model/modFloor.h"
#include "Model/modWall.h"
#include "Root/wSpatial.h"
#include "Views/dimDepictions.h"
#include "v2d/v2dArrows.h"
#include "v2d/v2dLines.h"
#include "v2d/v2dNewTexts.h"
#include "v2d/v2dPoints.h"

#include <cmath>

namespace sy::test
{
namespace
{

// Adds the dimension depictions to the drawing fixture, because the fonts and crayons compared
// here are looked up in TDimDepictions.
class DimensionFiguresTest : public DrawingFiguresTest
{
protected:
    void SetUp() override
    {
        // The base comes first, since it registers the display and view modules; TearDown undoes
        // the steps in reverse.
        DrawingFiguresTest::SetUp();
        RegisterDimDepictions();
    }
    void TearDown() override
    {
        UnregisterDimDepictions();
        DrawingFiguresTest::TearDown();
    }
    // The crayon block of the figure level holds three crayon names, each followed by a flag byte.
    static Bytes MultiCrayon()
    {
        return Bytes().Str("Standard").U8(1).Str("Standard").U8(1).Str("Standard").U8(1);
    }
    // Emits the class block and the level 3 blocks; the level 4 blocks of the concrete class are
    // left to the test. Angle dimensions are emitted with crayon = false.
    static void EmitFigure(Bytes& b, uint32_t id, const char* tag, const std::string& layer, bool crayon)
    {
        // Wrapping the name in a std::string compares the text instead of the pointers. Angle
        // dimensions are recorded with minor 1, the others with 0.
        b.ClassBlock(id, 4, 1, tag == std::string("modAngleDim2D") ? 1 : 0, tag);
        b.DataBlock(id, 0x10000000, 3, 1, 1, Bytes().U8(1).Str(layer));
        if (crayon)
            b.DataBlock(id, 0x10000013, 3, 1, 1, MultiCrayon());
        b.DataBlock(id, 0x10000001, 3, 1, 1, Bytes().U32(0).Str(""));
    }
    // The points are what is measured; (x1, y1) to (x2, y2) is the line they are projected onto.
    // The result has no owner, so a test that needs a floor or wall context must set one.
    static std::unique_ptr<TmodDimLine2D> NewDimLine(std::vector<TgeoPoint2D> points, double x1, double y1,
                                                     double x2, double y2)
    {
        auto d = wCreate<TmodDimLine2D>();
        for (const TgeoPoint2D& p : points)
            d->GetPoints().AddPoint(p.X, p.Y, 0);
        d->GetLine().SetCoords(x1, y1, x2, y2);
        return d;
    }
    // The arc has centre (0, 0) and radius 1, with its angles in radians. The drawn radius is the
    // separate field Radius, which starts at 0.5, so the leg grips lie at 0.5 and not at 1.
    static std::unique_ptr<TmodAngleDim2D> NewAngleDim(double start, double end)
    {
        auto a = wCreate<TmodAngleDim2D>();
        a->GetArc().Set(0, 0, 1, start, end);
        return a;
    }
};

TEST_F(DimensionFiguresTest, DimensionLinesReadAndWriteTheirThreeItems)
{
    Bytes b;
    EmitFigure(b, 10, "modDimLine2D", "Bemaßungen", true);
    // The tag is that of the level 3 crayon block, but at level 4 it holds a single name, the
    // depiction. The level keeps the two apart.
    b.DataBlock(10, 0x10000013, 4, 1, 0, Bytes().Str("Rot"));
    // A count followed by x, y pairs: the points are (0, 1) and (3, 1), so index 1 has X = 3.
    b.DataBlock(10, 0x10000006, 4, 1, 0, Bytes().I32(2).F64(0).F64(1).F64(3).F64(1));
    b.DataBlock(10, 0x10000003, 4, 1, 0, Bytes().F64(0).F64(0).F64(1).F64(0));
    // Reading accepts this block, but the expected output below has no counterpart: writing yields
    // the depiction, the points and the line.
    b.DataBlock(10, 0x10000007, 4, 1, 0, Bytes().I32(1));
    b.RootList({10});
    TModelRead read = Read(b);
    auto* d = read.First<TmodDimLine2D>();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->DepictionName, "Rot");
    ASSERT_EQ(d->GetPoints().GetCount(), 2);
    EXPECT_DOUBLE_EQ(d->GetPoints().GetPoint(1)->X, 3);
    EXPECT_DOUBLE_EQ(d->GetLine().P2.X, 1);
    EXPECT_FALSE(d->OwnCrayons);

    // Only level 4 is compared, and byte for byte, so the order of the blocks counts as well as
    // their content.
    const std::vector<uint8_t> stream = Written({d});
    Bytes expect;
    expect.DataBlock(IdOf(d), 0x10000013, 4, 1, 0, Bytes().Str("Rot"));
    expect.DataBlock(IdOf(d), 0x10000006, 4, 1, 0, Bytes().I32(2).F64(0).F64(1).F64(3).F64(1));
    expect.DataBlock(IdOf(d), 0x10000003, 4, 1, 0, Bytes().F64(0).F64(0).F64(1).F64(0));
    EXPECT_EQ(BlocksAt(stream, IdOf(d), {4}), expect.v);
}

TEST_F(DimensionFiguresTest, ADimensionLineDrawsFromTwoPointsAndGripsEveryFoot)
{
    // A single point leaves no gap and therefore no value; three points leave two gaps and two
    // values. The grips follow the number of points in both cases.
    for (size_t count : {size_t(1), size_t(3)})
    {
        SCOPED_TRACE(count);
        std::vector<TgeoPoint2D> points = {{0, 2}, {1.5, 3}, {4, -1}};
        points.resize(count);
        auto d = NewDimLine(points, 0, 0, 1, 0);
        vm->Clear();
        TmodDimLine2DPainter painter;
        painter.PaintObject(d.get(), *vm, d.get(), list);
        auto grips = ShownOf<Tv2dGrip>(d.get());
        ASSERT_EQ(grips.size(), count);
        for (size_t i = 0; i < count; ++i)
        {
            EXPECT_EQ(grips[i]->GripId, static_cast<int32_t>(i));
            EXPECT_DOUBLE_EQ(grips[i]->Point.X, points[i].X);
            // The grip sits at the foot of the point: (1.5, 3) falls onto y = 0 at (1.5, 0), so x
            // stays and y becomes 0.
            EXPECT_DOUBLE_EQ(grips[i]->Point.Y, 0) << "on the dimension line";
        }
        const size_t texts = ShownOf<Tv2dNewText>(d.get()).size();
        EXPECT_EQ(texts, count - 1) << "one value per gap";
        // The default view list belongs to the shared vm, so a painter has to leave it at 0 for
        // whatever paints next.
        EXPECT_EQ(vm->DefaultViewList, 0);
    }
}

TEST_F(DimensionFiguresTest, FloorsAndWallsChooseTheirCrayonsAndSizes)
{
    TDimDepictions& depictions = TDimDepictions::Instance();
    auto floor = wCreate<TFloor>();
    auto wall = wCreate<TWall>();
    auto d = NewDimLine({{0, 0}, {1, 0}}, 0, 0, 1, 0);
    // The font follows the owner: the floor font under a floor, the elevation font under a wall.
    // The line crayon is looked up by the depiction name alone.
    d->SetOwner(floor.get());
    EXPECT_TRUE(d->IsFloorContext());
    EXPECT_EQ(d->GetTextCrayon(), depictions.GetFloorFont("Standard"));
    d->SetOwner(wall.get());
    EXPECT_FALSE(d->IsFloorContext());
    EXPECT_EQ(d->GetTextCrayon(), depictions.GetElevationFont("Standard"));
    EXPECT_EQ(d->GetLineCrayon(), depictions.GetDimLineCrayon("Standard"));
    // The unique_ptr still owns the dimension, so the borrowed owner is taken off before the
    // objects are destroyed.
    d->SetOwner(nullptr);
}

TEST_F(DimensionFiguresTest, AMirroredDimensionLinePointsEastOrNorthAgain)
{
    struct TCase
    {
        const char* Name;
        double X2, Y2; // the line from (0, 0) before mirroring at x = 5
        bool Swapped;
    };
    const TCase cases[] = {{"east becomes west", 1, 0, true},
                           {"north stays", 0, 1, false},
                           {"north-east becomes north-west", 1, 1, true}};
    const TgeoLine2D axis(0, 5, 0, 5, 1);
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        auto d = NewDimLine({{0, 0}}, 0, 0, c.X2, c.Y2);
        d->MirrorAtLine(axis);
        const TgeoLine2D& l = d->GetLine();
        // The tolerance is for the north case, whose two ends share the same x up to rounding.
        EXPECT_GE(l.P2.X - l.P1.X, -1e-9);
        // Mirroring turns x into 10 - x. East becomes (10, 0) to (9, 0), which points west, so the
        // ends are swapped and P1.X is 9. North already points the right way and keeps its first
        // end at 10.
        EXPECT_DOUBLE_EQ(l.P1.X, c.Swapped ? 10 - c.X2 : 10);
    }
    // the extent runs from the first to the last foot point
    auto d = NewDimLine({{3, 7}, {-1, 2}, {2, 0}}, 0, 0, 2, 0);
    // First and last are meant along the line, not in the order of adding: the feet lie at x = 3,
    // -1 and 2, so the extent runs from -1 to 3.
    auto extent = d->GetExtent();
    ASSERT_NE(extent, nullptr);
    EXPECT_DOUBLE_EQ(extent->P1.X, -1);
    EXPECT_DOUBLE_EQ(extent->P2.X, 3);
    EXPECT_DOUBLE_EQ(extent->P2.Y, 0);
    EXPECT_EQ(NewDimLine({{1, 1}}, 0, 0, 0, 0)->GetExtent(), nullptr) << "a line without direction";
    TgeoBoundingBox2D box;
    // The box ends at y = 1 and so leaves out (3, 7) and (-1, 2), while their feet on y = 0 are
    // inside.
    box.SetCoords(-1, -1, 3, 1);
    EXPECT_TRUE(d->LiesInBox(box)) << "the feet lie in the box, the points need not";
}

TEST_F(DimensionFiguresTest, AngleDimensionsShowTheirGripsByAssociationAndLock)
{
    struct TCase
    {
        bool Associated, Locked;
        std::vector<std::pair<int32_t, const char*>> Grips;
    };
    // The expected grips in painting order, as id and crayon. Locking turns the centre grip 0 from
    // the base crayon to the ordinary one. Association removes the leg grips 1 and 2, and together
    // with the lock the centre grip too.
    const TCase cases[] = {
        {false, false, {{0, "BASEGRIP_CRAYON"}, {1, "GRIP_CRAYON"}, {2, "GRIP_CRAYON"}}},
        {false, true, {{0, "GRIP_CRAYON"}, {1, "GRIP_CRAYON"}, {2, "GRIP_CRAYON"}}},
        {true, false, {{0, "BASEGRIP_CRAYON"}}},
        {true, true, {}},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.Associated) + std::to_string(c.Locked));
        auto a = NewAngleDim(0, M_PI / 2);
        a->Associated = c.Associated;
        a->CentreLocked = c.Locked;
        vm->Clear();
        TmodAngleDim2DPainter painter;
        painter.PaintObject(a.get(), *vm, a.get(), list);
        auto grips = ShownOf<Tv2dGrip>(a.get());
        ASSERT_EQ(grips.size(), c.Grips.size());
        for (size_t i = 0; i < grips.size(); ++i)
        {
            EXPECT_EQ(grips[i]->GripId, c.Grips[i].first);
            EXPECT_TRUE(HasCrayon(grips[i], c.Grips[i].second));
        }
        EXPECT_EQ(vm->DefaultViewList, 0);
        EXPECT_FALSE(ShownOf<Tv2dNewText>(a.get()).empty());
    }
    // the leg grips sit at the drawn radius
    auto a = NewAngleDim(0, M_PI / 2);
    double x = 0, y = 0;
    // Grip 2 belongs to the end leg at 90 degrees, so it lies at (0, 0.5) although the arc itself
    // has radius 1.
    ASSERT_TRUE(a->GetGripPoint(2, x, y));
    EXPECT_NEAR(y, 0.5, 1e-12);
    // The ids end at 2; a further one is answered with false.
    EXPECT_FALSE(a->GetGripPoint(3, x, y));
    // associated ones stay with what they measure
    a->Associated = true;
    // An associated dimension returns no clone and answers facet 19 with itself. Once it is free,
    // both results are reversed.
    EXPECT_EQ(a->Clone(nullptr), nullptr);
    EXPECT_EQ(a->QueryFacet(19, nullptr), a.get());
    a->Associated = false;
    EXPECT_EQ(a->QueryFacet(19, nullptr), nullptr);
    EXPECT_NE(a->Clone(nullptr), nullptr);
}

TEST_F(DimensionFiguresTest, AngleDimensionsKeepTheirAngleThroughMirrorsAndConversions)
{
    auto a = NewAngleDim(0, M_PI / 3);
    a->TextPlacement = 1;
    TgeoTransform2D mirror;
    // The axis runs through (0, 0) and (0, 1), so x changes its sign. The same transform applied
    // twice must restore the placement of the text as well as the sweep.
    mirror.MirrorAtLine(0, 0, 0, 1);
    a->Transform(mirror);
    EXPECT_EQ(a->TextPlacement, 0);
    a->Transform(mirror);
    EXPECT_EQ(a->TextPlacement, 1);
    EXPECT_NEAR(a->GetArc().GetSweepAngle(), M_PI / 3, 1e-9);

    // a left-handed system swaps the legs
    auto b = NewAngleDim(0, M_PI / 3);
    ICoordSystemConvertible& convertible = *b;
    // The legs at 0 and 60 degrees land at 180 and 120. Starting at 120 keeps the sweep at 60
    // degrees; starting at 180 would turn it into 300.
    convertible.ToLocal(mirror);
    EXPECT_NEAR(b->GetArc().GetSweepAngle(), M_PI / 3, 1e-9);
    double x = 0, y = 0;
    b->GetArc().PointAtAngle(x, y, b->GetArc().GetStartAngle());
    EXPECT_LT(x, 0) << "the mirrored end leg starts the angle";
    EXPECT_DOUBLE_EQ(b->Radius, 0.5);
}

TEST_F(DimensionFiguresTest, DraggingALegGripMovesTheLegAndTheArc)
{
    auto a = NewAngleDim(0, M_PI / 2);
    auto controller = TObjectController::Create<TmodAngleDimGripController>(a.get(), nullptr);
    // Grip 1 is the start leg. Its new point (-2, 0) is 2 away from the centre and lies at 180
    // degrees, which gives both the radius and the start angle.
    controller->StartDrag(1, TgeoPoint2D(0.5, 0), nullptr);
    controller->SetGripPoint(TgeoPoint2D(-2, 0));
    controller->ApplyDrag();
    EXPECT_NEAR(a->Radius, 2, 1e-12);
    EXPECT_NEAR(std::cos(a->GetArc().GetStartAngle()), -1, 1e-12);
    auto centre = TObjectController::Create<TmodAngleDimGripController>(a.get(), nullptr);
    // Grip 0 moves the centre alone: the arc goes to (3, 4) and keeps the radius 2 from the first
    // drag.
    centre->StartDrag(0, TgeoPoint2D(0, 0), nullptr);
    centre->SetGripPoint(TgeoPoint2D(3, 4));
    centre->ApplyDrag();
    EXPECT_DOUBLE_EQ(a->GetArc().GetCenterX(), 3);
    EXPECT_NEAR(a->Radius, 2, 1e-12);
}

// While a grip of an angle dimension was dragged, its value was drawn in the
// controller's highlighted group, that is as the frame of its box, and in no
// font: the angle being dragged to could not be read.
TEST_F(DimensionFiguresTest, TheDragPreviewOfAnAngleDimensionShowsItsValueAsText)
{
    struct TCase
    {
        const char* Name;
        bool Wall;
        int Grip;
        TgeoPoint2D To;
        const char* Value;
    };
    // The angle starts as 0 to 60 degrees. Moving the end leg to (0, 2) makes it 90; moving the
    // start leg to (1, 1), that is 45 degrees, leaves 15. The text has a decimal comma, the degree
    // sign in UTF-8 and a trailing space.
    const TCase cases[] = {{"end leg in a floor", false, 2, TgeoPoint2D(0, 2), "90,0\xC2\xB0 "},
                           {"start leg in a wall", true, 1, TgeoPoint2D(1, 1), "15,0\xC2\xB0 "}};
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        auto floor = wCreate<TFloor>();
        auto wall = wCreate<TWall>();
        // Released because the child list of the floor or wall takes it over. Which of the two
        // holds it decides the font checked at the end.
        TmodAngleDim2D* a = NewAngleDim(0, M_PI / 3).release();
        (c.Wall ? static_cast<TwObject*>(wall.get()) : floor.get())->GetChildren().Add(a);
        auto controller = TObjectController::Create<TmodAngleDimGripController>(a, nullptr);
        controller->StartDrag(c.Grip, TgeoPoint2D(0.5, 0), nullptr);
        controller->SetGripPoint(c.To);
        // The walk below visits the objects of all groups, so nothing of the previous case may
        // remain.
        vm->Clear();
        controller->PaintPreviewOn(*vm);
        // Highlighting comes after the preview is painted, because the text has to stay readable
        // in a group that is highlighted.
        vm->HighlightOwner(controller.get());

        std::vector<const Tv2dNewText*> texts;
        size_t lines = 0;
        vm->Groups.ForEachGroup(
            [&](const Tv2dGroup& g)
            {
                for (const auto& node : g.Objects)
                {
                    // Text and lines alike go to view list 4 and cannot be picked, so the preview
                    // does not get in the way of the pointer.
                    EXPECT_EQ(node->Node->ViewList, 4);
                    EXPECT_FALSE(node->GetObject()->Pickable);
                    if (auto* t = dynamic_cast<const Tv2dNewText*>(node->GetObject()))
                    {
                        texts.push_back(t);
                        EXPECT_NE(t->State, dsHighlighted) << "drawn as its box only";
                    }
                    else
                        ++lines;
                }
            });
        EXPECT_EQ(lines, 3u) << "two legs and the arc";
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0]->GetText(), c.Value);
        TDimDepictions& depictions = TDimDepictions::Instance();
        EXPECT_TRUE(HasCrayon(texts[0], (c.Wall ? depictions.GetElevationFont(a->DepictionName)
                                                : depictions.GetFloorFont(a->DepictionName))
                                            .c_str()))
            << "the dimension's own font";
    }
}

TEST_F(DimensionFiguresTest, AnAngleDimensionLosesTheAssociationWithAnObjectTheFileLacks)
{
    struct TCase
    {
        const char* Name;
        std::vector<uint32_t> Reference;
        bool Associated;
        bool KeepsFlags;
    };
    // Flags are kept when the reference resolves, or when the dimension was not associated to
    // begin with. An associated one whose reference is missing or empty loses them.
    const TCase cases[] = {{"present", {20}, true, true},
                           {"missing", {99}, true, false},
                           {"associated with none", {}, true, false},
                           {"free and locked", {}, false, true}};
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        Bytes b;
        // Object 20 is in the stream in all cases, so what differs is whether the reference names
        // it.
        EmitFigure(b, 20, "modDimLine2D", "Bemaßungen", true);
        EmitFigure(b, 10, "modAngleDim2D", "Winkelbemaßungen", false);
        // Centre (1, 2), arc radius 1, the angles 0 to 1, and last the drawn radius 0.75.
        b.DataBlock(10, 0x10000003, 4, 1, 1, Bytes().F64(1).F64(2).F64(1).F64(0).F64(1).F64(0.75));
        b.DataBlock(10, 0x10000002, 4, 1, 1, Bytes().F64(0).F64(0).F64(0).I32(1));
        b.DataBlock(10, 0x10000013, 4, 1, 1, Bytes().Str("Standard"));
        b.RefBlock(10, 0x10000000, 4, 1, 1, 0x20000014, c.Reference);
        // The first byte is the lock of the centre, the second the association.
        b.DataBlock(10, 0x10000000, 4, 1, 1, Bytes().U8(1).U8(c.Associated ? 1 : 0));
        b.DataBlock(10, 0x10000004, 4, 1, 1, Bytes().I32(3));
        b.RootList({10, 20});
        TModelRead read = Read(b);
        auto* a = read.First<TmodAngleDim2D>();
        ASSERT_NE(a, nullptr);
        EXPECT_DOUBLE_EQ(a->Radius, 0.75);
        EXPECT_EQ(a->TextPlacement, 1);
        EXPECT_DOUBLE_EQ(a->GetArc().GetCenterY(), 2);
        // Losing the object resets the three fields together: association and lock become false
        // and the index falls from 3 to -1.
        EXPECT_EQ(a->Associated, c.Associated && c.KeepsFlags);
        EXPECT_EQ(a->CentreLocked, c.KeepsFlags);
        EXPECT_EQ(a->ReferenceIndex, c.KeepsFlags ? 3 : -1);
        EXPECT_EQ(a->GetReferencedObject() != nullptr, c.Reference == std::vector<uint32_t>{20});
    }
}

// Regression: arcs of any number of turns made the walk of their chords
// endless (an angle of 1e300 never ended).
TEST_F(DimensionFiguresTest, AnglesOfManyTurnsAreBroughtIntoOne)
{
    Bytes b;
    EmitFigure(b, 10, "modAngleDim2D", "Winkelbemaßungen", false);
    // The fifth number is the end angle. It is finite and so passes as a number, but it has to be
    // reduced to at most one turn before chords are walked.
    b.DataBlock(10, 0x10000003, 4, 1, 1, Bytes().F64(0).F64(0).F64(1).F64(0).F64(1e300).F64(0.5));
    b.RootList({10});
    TModelRead read = Read(b);
    auto* a = read.First<TmodAngleDim2D>();
    ASSERT_NE(a, nullptr);
    EXPECT_GE(a->GetArc().GetEndAngle(), 0);
    EXPECT_LE(a->GetArc().GetEndAngle() - a->GetArc().GetStartAngle(), 2 * M_PI + 1e-9);
    auto floor = wCreate<TFloor>();
    a->SetOwner(floor.get());
    TwSpatialObjectList entries;
    a->AddSpatialEntries(entries, floor.get());
    // One chord per half degree makes 720 for a full turn; the bound leaves a little room above
    // that.
    EXPECT_LE(entries.GetCount(), 730);
    a->SetOwner(nullptr);
}

TEST_F(DimensionFiguresTest, AngleDimensionsEnterTheIndexAsChordsOfTheDrawnArc)
{
    auto floor = wCreate<TFloor>();
    auto a = NewAngleDim(0, M_PI / 2);
    a->SetOwner(floor.get());
    TwSpatialObjectList entries;
    a->AddSpatialEntries(entries, floor.get());
    // A quarter turn gives 90 chords at one degree each and 180 at half a degree; the upper bound
    // allows two more.
    EXPECT_GE(entries.GetCount(), 90);
    EXPECT_LE(entries.GetCount(), 182);
    // a sweep below half a degree still ends
    a->GetArc().Set(0, 0, 1, 0, 0.001);
    // A fresh list, so that the entries of the quarter turn are not counted again. The sweep of
    // 0.001 radians is about 0.06 degrees.
    TwSpatialObjectList small;
    a->AddSpatialEntries(small, floor.get());
    EXPECT_LE(small.GetCount(), 2);
    a->SetOwner(nullptr);
}

TEST_F(DimensionFiguresTest, SplittersShowOnScreenOnlyAndFollowTheirGrip)
{
    auto s = wCreate<TmodSplitter2D>();
    s->GetPosition().SetXY(2, 5);
    TmodSplitter2DPainter painter;
    painter.PaintObject(s.get(), *vm, s.get(), list);
    auto lines = ShownOf<Tv2dLine>(s.get());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]->Kind, lkStraight);
    EXPECT_DOUBLE_EQ(lines[0]->Line->P1.X, 2);
    EXPECT_DOUBLE_EQ(lines[0]->Line->P2.X, 2) << "vertical: the line x = 2";
    EXPECT_EQ(lines[0]->Level, 90);
    EXPECT_TRUE(HasCrayon(lines[0], "modSplitterLine"));
    auto arrows = ShownOf<Tv2dArrow>(s.get());
    ASSERT_EQ(arrows.size(), 1u);
    // The angles pi and -pi point the same way, so the sign is dropped before comparing.
    EXPECT_NEAR(std::fabs(arrows[0]->Angle), M_PI, 1e-12) << "pointing left";
    EXPECT_TRUE(HasCrayon(arrows[0], "modSplitterArrow"));
    EXPECT_EQ(ShownOf<Tv2dGrip>(s.get()).size(), 1u);

    // For both paper kinds the painter must add nothing at all: not even an empty group for the
    // splitter may exist.
    for (int32_t kind : {dkPrinter, dkPreview})
    {
        Tv2dRecordingCanvas paper{kind, 1000, 1000};
        Tv2dCanvas paperCanvas{paper, kind};
        paperCanvas.SetViewport({0, 0, 1000, 1000});
        auto print = Tv2dViewManager::CreateForPrint(paperCanvas);
        painter.PaintObject(s.get(), *print, s.get(), list);
        EXPECT_EQ(print->Groups.Find(s.get()), nullptr);
    }

    auto controller = TObjectController::Create<TmodSplitterGripController>(s.get(), nullptr);
    controller->StartDrag(0, TgeoPoint2D(2, 5), nullptr);
    controller->SetGripPoint(TgeoPoint2D(7, 8));
    controller->ApplyDrag();
    // Both coordinates are stored, although a vertical splitter shows its x alone.
    EXPECT_DOUBLE_EQ(s->GetPosition().X, 7);
    EXPECT_DOUBLE_EQ(s->GetPosition().Y, 8);

    // the record: the point and the direction
    s->Horizontal = true;
    // Level 4 holds the position as two numbers and then the direction as one byte, 1 for
    // horizontal.
    const std::vector<uint8_t> stream = Written({s.get()});
    Bytes expect;
    expect.DataBlock(IdOf(s.get()), 0x10000003, 4, 1, 0, Bytes().F64(7).F64(8));
    expect.DataBlock(IdOf(s.get()), 0x10000002, 4, 1, 0, Bytes().U8(1));
    EXPECT_EQ(BlocksAt(stream, IdOf(s.get()), {4}), expect.v);
    Bytes again;
    again.v = stream;
    // The root list is appended to the written blocks to name the splitter as the root for
    // reading.
    again.RootList({IdOf(s.get())});
    TModelRead read = Read(again);
    auto* copy = read.First<TmodSplitter2D>();
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->Horizontal);
    EXPECT_DOUBLE_EQ(copy->GetPosition().Y, 8);
}

} // namespace
} // namespace sy::test
