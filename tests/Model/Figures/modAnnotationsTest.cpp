/*
 * Checks annotations, the framed text boxes with pointers to other spots, through their outline,
 * painting, moving and record reading. Each test builds a TAnnotation and sets its box, lines or
 * pointers by hand or from record bytes. Painting tests then go through the fixture's Paint, which
 * runs the painter on a cleared view module and sorts the resulting display objects into texts,
 * frame and grips. The depictions that supply margin, crayon and text height sit in a singleton
 * shared by the tests, so the fixture has to build and dismantle that state around each one.
 */
#include "Model/Figures/modAnnotations.h"

#include "../Segments/sgmPaintTestSupport.h"
#include "../modTestSupport.h"
#include "syDisplayObjects.h"

#include "Geometry2D/geoLine2D.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Geometry2D/geoTransform2D.h"
#include "Model/Figures/modTextUtils.h"
#include "Model/modFloor.h"
#include "Model/modWall.h"
#include "Options/optClusters.h"
#include "Views/visModule.h"
#include "v2d/Attribs/v2dAlignOptions.h"
#include "v2d/v2dGroups.h"
#include "v2d/v2dModule.h"
#include "v2d/v2dNewTexts.h"
#include "v2d/v2dPoints.h"
#include "v2d/v2dPolyHatch.h"

#include <cmath>

namespace sy::test
{
namespace
{

class AnnotationsTest : public ModelTest, protected TRecordingScreen
{
protected:
    void SetUp() override
    {
        // The base class comes first because the registrations that follow build on it, Hierarchy
        // among them; TearDown runs the other way round, with the base last.
        ModelTest::SetUp();
        RegisterV2d();
        RegisterViews();
        RegisterDepictions();
        RegisterAnnotations(Hierarchy);
        RegisterTextUtils();
        OpenScreen();
    }
    void TearDown() override
    {
        CloseScreen();
        UnregisterTextUtils();
        // The depictions' singleton outlives a single test, so its groups are emptied by hand.
        // SetOptionBase(nullptr) detaches the option cluster and hands back its ownership; the
        // cluster is destroyed here, while the depictions and views are still registered.
        TAnnoDepictions& d = TAnnoDepictions::Instance();
        d.Node()->ClearGroups();
        std::unique_ptr<ToptCluster> doomed = d.SetOptionBase(nullptr);
        doomed.reset();
        UnregisterDepictions();
        UnregisterViews();
        UnregisterV2d();
        ModelTest::TearDown();
    }
    static void SetBox(TAnnotation& a, double x1, double y1, double x2, double y2)
    {
        // IncludeXY only widens the box, so without the Clear a second call on the same annotation
        // could never make it smaller.
        a.Box.Clear();
        a.Box.IncludeXY(x1, y1);
        a.Box.IncludeXY(x2, y2);
    }
    // Holds plain pointers to display objects found in the view module and owns none of them. Read
    // a result before the next Paint, which clears that module.
    struct TDrawn
    {
        std::vector<Tv2dNewText*> Texts;
        Tv2dPolyHatch* Frame = nullptr;
        std::vector<Tv2dGrip*> Grips;
    };
    TDrawn Paint(TAnnotation& a)
    {
        // Tests paint the same annotation several times and count its texts, so what an earlier
        // call left must go first.
        vm->Clear();
        TAnnotationPainter painter;
        painter.PaintObject(&a, *vm, &a, list);
        TDrawn drawn;
        const std::vector<Tv2dObject*> shown = DisplayObjectsOf(*vm, &a, TDisplayPart::Shown);
        drawn.Texts = OfKind<Tv2dNewText>(shown);
        // With several hatches the last one shown counts as the frame; with none, Frame stays null
        // and the caller has to check it.
        if (const std::vector<Tv2dPolyHatch*> frames = OfKind<Tv2dPolyHatch>(shown); !frames.empty())
            drawn.Frame = frames.back();
        drawn.Grips = DisplayObjectsOf<Tv2dGrip>(*vm, &a, TDisplayPart::Handles);
        return drawn;
    }
};

TEST_F(AnnotationsTest, OutlineGrowsAWedgePerPointerOutside)
{
    auto a = wCreate<TAnnotation>();
    SetBox(*a, 0, 0, 2, 1);
    EXPECT_EQ(a->GetOutline()->GetCount(), 4) << "no pointers: the rectangle";
    a->Pointers = {TgeoPoint2D(1.2, 0.6)};
    EXPECT_EQ(a->GetOutline()->GetCount(), 4) << "a pointer inside leaves the rectangle";
    a->Pointers = {TgeoPoint2D(1, 0.5)};
    EXPECT_EQ(a->GetOutline()->GetCount(), 4) << "a pointer at the centre has no direction";
    // The centre is (1, 0.5), so this pointer lies level with it, 2 beyond the right edge. The tip
    // is 0.2667 wide at the edge and 2 long, which adds 0.2667 to the box's area of 2. The fabs
    // leaves the corners' winding open.
    a->Pointers = {TgeoPoint2D(4, 0.5)};
    std::unique_ptr<TgeoPolygon2D> outline = a->GetOutline();
    EXPECT_GT(outline->GetCount(), 4);
    // h = 0.2 x the box's height; the wedge narrows from 2h at the centre
    // (x = 1) to nothing at the pointer (x = 4): 2h x 2/3 wide where it
    // leaves the box (x = 2)
    EXPECT_NEAR(std::fabs(outline->GetArea()), 2 + 0.5 * (2 * 0.2 * 2.0 / 3) * 2, 1e-9)
        << "the box and the wedge's tip";
}

TEST_F(AnnotationsTest, WrappedIntoTheBoxOrDrawnAsStored)
{
    auto floor = wCreate<TFloor>();
    auto* a = wCreate<TAnnotation>().release();
    // The annotation was released from its unique_ptr, so from here on it is held through the
    // floor's children and the raw pointer only looks at it.
    floor->GetChildren().Add(a);
    SetBox(*a, 0, 0, 100, 5);
    a->Lines = {"A", "B"};
    TDrawn drawn = Paint(*a);
    ASSERT_EQ(drawn.Texts.size(), 1u);
    EXPECT_EQ(drawn.Texts[0]->GetText(), "A B") << "with word wrap the lines flow";
    for (Tv2dNewText* t : drawn.Texts)
        EXPECT_EQ(t->Level, 71);
    ASSERT_NE(drawn.Frame, nullptr);
    EXPECT_EQ(drawn.Frame->Level, 70);
    a->WordWrap = false;
    EXPECT_EQ(Paint(*a).Texts.size(), 2u);

    // the wrap width is the box less both margins: a box that leaves room
    // for one word per line
    TmodTextUtils& utils = TmodTextUtils::Instance();
    const double f = TAnnoDepictions::Instance().GetFrameDistance("Standard");
    // MeasureText depends on the crayon and height set here, so they must be the ones of the
    // depiction the annotation is painted with; otherwise the box widths below would miss the real
    // wrap points.
    utils.Setup(0, 2, TAnnoDepictions::Instance().GetTextCrayon("Standard"), 0,
                TAnnoDepictions::Instance().GetTextHeight("Standard"));
    const double word = utils.MeasureText("Wort"), pair = utils.MeasureText("Wort Wort");
    const double blank = utils.MeasureText(" ");
    a->WordWrap = true;
    a->Lines = {"Wort Wort Wort"};
    // Inside the margins this leaves a blank plus the mean of one and two words' widths: enough
    // for one word, too little for two, hence three lines. The next box is wider by half of pair
    // minus word and takes two words, then one; its 1e-6 keeps rounding from tipping the exact
    // fit.
    SetBox(*a, 0, 0, 2 * f + blank + (word + pair) / 2, 5);
    EXPECT_EQ(Paint(*a).Texts.size(), 3u);
    SetBox(*a, 0, 0, 2 * f + blank + pair + 1e-6, 5);
    EXPECT_EQ(Paint(*a).Texts.size(), 2u);
}

TEST_F(AnnotationsTest, BottomAlignedTextsStayAtTheScreensBottom)
{
    TAnnoDepictions& d = TAnnoDepictions::Instance();
    auto* entry = dynamic_cast<Tv2dVertAlignEntry*>(d.SelectDepiction("Standard").FindEntry("VertAlign"));
    ASSERT_NE(entry, nullptr);
    // The alignment belongs to the Standard depiction, not to an annotation, so this one change
    // reaches both annotations painted in the loop.
    entry->Value = 0;
    const double f = d.GetFrameDistance("Standard");
    auto floor = wCreate<TFloor>();
    auto wall = wCreate<TWall>();
    for (TwObject* owner : {static_cast<TwObject*>(floor.get()), static_cast<TwObject*>(wall.get())})
    {
        auto* a = wCreate<TAnnotation>().release();
        owner->GetChildren().Add(a);
        SetBox(*a, 0, 0, 4, 2);
        a->Lines = {"Text"};
        TDrawn drawn = Paint(*a);
        ASSERT_EQ(drawn.Texts.size(), 1u);
        // On a floor the screen's bottom is the box's large Y, on a wall its small Y. For a box
        // from 0 to 2 and a margin of 0.1, say, the anchor would be at 1.9 on the floor and at 0.1
        // on the wall.
        const bool plan = owner == floor.get();
        EXPECT_NEAR(drawn.Texts[0]->Anchor.Y, plan ? 2 - f : f, 1e-12);
        EXPECT_NEAR(drawn.Texts[0]->Anchor.X, f, 1e-12) << "left aligned";
        ASSERT_EQ(drawn.Grips.size(), 2u);
        EXPECT_EQ(drawn.Grips[1]->GripId, 1);
        EXPECT_DOUBLE_EQ(drawn.Grips[1]->Point.X, 4);
    }
    entry->Value = 2;
}

TEST_F(AnnotationsTest, MovesMirrorsAndConversions)
{
    auto a = wCreate<TAnnotation>();
    SetBox(*a, 0, 0, 2, 1);
    a->Pointers = {TgeoPoint2D(3, 3)};
    TCodeLog log;
    log.Watch(a.get());
    a->MoveBy(0, 0);
    EXPECT_TRUE(log.Codes.empty()) << "a move by nothing tells nobody";
    a->MoveBy(1, 1);
    EXPECT_FALSE(log.Codes.empty());
    EXPECT_DOUBLE_EQ(a->Box.MinX, 1);
    EXPECT_DOUBLE_EQ(a->Pointers[0].X, 4);
    // The mirror axis is x = 0, so the box's 1 to 3 becomes -3 to -1: the old right edge supplies
    // the new minimum, and the bounds must be put in order again.
    a->MirrorAtLine(TgeoLine2D(-1, 0, 0, 0, 1));
    EXPECT_DOUBLE_EQ(a->Box.MinX, -3);
    EXPECT_DOUBLE_EQ(a->Box.MaxX, -1) << "same size, axis-parallel";
    EXPECT_DOUBLE_EQ(a->Pointers[0].X, -4);
    TgeoTransform2D turn;
    // acos(0) is a quarter turn, which swaps the 2 by 1 extents whichever way it goes. The sizes
    // are compared with a tolerance because the cosine of that angle is not exactly zero in
    // floating point.
    turn.Rotate(std::acos(0.0));
    a->ToLocal(turn);
    EXPECT_NEAR(a->Box.MaxX - a->Box.MinX, 1, 1e-12) << "the corners' bounds";
    EXPECT_NEAR(a->Box.MaxY - a->Box.MinY, 2, 1e-12);
}

TEST_F(AnnotationsTest, RecordReadFromItsBytes)
{
    const uint32_t id = 5;
    Bytes b;
    b.ClassBlock(id, 3, 1, 0, "wAnno");
    b.DataBlock(id, 0x10000000, 3, 1, 0, Bytes().U8(0));
    // Of the three strings the second names the depiction and the third holds the lines, split at
    // each carriage return; the one at the end yields an empty third line.
    b.DataBlock(id, 0x10000001, 3, 1, 0, Bytes().Str("ignored").Str("Fein").Str("eins\rzwei\r"));
    // Coordinates are stored as integers, 10000 to the unit: the first four give the box from (1,
    // 2) to (3, 2.5). The pointers' pairs start after the 99: (1, 2), its repeat, which is
    // dropped, (5, 6), and a lone 7 without a partner.
    b.DataBlock(id, 0x10000002, 3, 1, 0,
                Bytes()
                    .I32(10000)
                    .I32(20000)
                    .I32(30000)
                    .I32(25000)
                    .I32(99)
                    .I32(1)
                    .I32(2)
                    .I32(1)
                    .I32(2)
                    .I32(5)
                    .I32(6)
                    .I32(7));
    TModelRead read = Read(b);
    auto* a = read.First<TAnnotation>();
    ASSERT_NE(a, nullptr);
    EXPECT_FALSE(a->WordWrap);
    EXPECT_EQ(a->DepictionName, "Fein");
    EXPECT_EQ(a->Lines, (std::vector<std::string>{"eins", "zwei", ""}));
    EXPECT_DOUBLE_EQ(a->Box.MinX, 1);
    EXPECT_DOUBLE_EQ(a->Box.MaxY, 2.5);
    ASSERT_EQ(a->Pointers.size(), 2u) << "two pointers on one spot give one; a half point none";
    EXPECT_DOUBLE_EQ(a->Pointers[1].X, 0.0005);
    // Writing and reading again shows that the empty last line and both pointers survive. The
    // first read result stays in scope meanwhile, since a points into it.
    Bytes written;
    written.v = Written({a});
    TModelRead back = Read(written);
    auto* copy = back.First<TAnnotation>();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Lines, a->Lines);
    EXPECT_EQ(copy->Pointers.size(), 2u);
    EXPECT_DOUBLE_EQ(copy->Box.MaxX, 3);
}

} // namespace
} // namespace sy::test
