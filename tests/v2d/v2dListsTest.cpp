#include "v2d/v2dLists.h"
#include "v2d/v2dLines.h"
#include "v2d/v2dPoints.h"
#include "v2d/v2dViewLists.h"

#include "Geometry2D/geoBoundingBox2D.h"

#include "v2dTestSupport.h"

namespace sy
{
namespace
{

using namespace sy::test;
using v2dLists = V2dFixture;

// Counts its destructions.
class TCountedPoint : public Tv2DPoint
{
public:
    TCountedPoint(int* gone, double x = 0, double y = 0) : Tv2DPoint(true, x, y), fGone(gone) {}
    ~TCountedPoint() override { ++*fGone; }

private:
    int* fGone;
};

TEST_F(v2dLists, NodeLifetimes)
{
    int gone = 0;
    {
        Tv2dObjectList list;
        auto* plain = new Tv2dObjectNode(new TCountedPoint(&gone), 0);
        list.AddLast(plain);
        plain->AddRef();
        plain->Release(); // count 0 but linked: lives
        EXPECT_EQ(gone, 0);
        Tv2dObjectNode* ref = plain->CreateRef();
        plain->AddRef();
        plain->Remove(); // unlinked, released; the reference node still counts
        EXPECT_EQ(gone, 0);
        ref->Release(); // the last holder: the target and its object go
        EXPECT_EQ(gone, 1);
        list.First();
        list.DeleteCurrent(); // at Eof: nothing
        list.Clear();
        EXPECT_EQ(list.Count(), 0);
    }
    Tv2dObjectList list;
    auto* plain = new Tv2dObjectNode(new TCountedPoint(&gone), 0);
    plain->AddRef();
    Tv2dObjectNode* ref = plain->CreateRef();
    list.AddLast(ref);
    list.Clear(); // frees the reference node only
    EXPECT_EQ(gone, 1);
    plain->Release();
    EXPECT_EQ(gone, 2);
}

TEST_F(v2dLists, ScreenDrawCullsEmptyAndSubPixelObjectsPaperDoesNot)
{
    Tv2dObjectList list;
    list.AddLast(new Tv2dObjectNode(new Tv2dLine(lkSegment, 10, 10, 10.4, 10.4, true), 0)); // < 1 px
    list.AddLast(new Tv2dObjectNode(new Tv2dLine(lkSegment, 10, 10, 30, 10, true), 0));
    list.AddLast(new Tv2dObjectNode(new Tv2dLine(lkSegment, 5000, 10, 6000, 10, true), 0)); // outside
    list.Draw(canvas);
    EXPECT_EQ(device.CallsOf("LineTo").size(), 1u);
    Tv2dRecordingCanvas paperDevice(dkPrinter);
    Tv2dCanvas paper(paperDevice, dkPrinter);
    list.Draw(paper);
    EXPECT_EQ(paperDevice.CallsOf("LineTo").size(), 3u);
    TgeoBoundingBox2D empty;
    EXPECT_FALSE(Tv2dObjectList::IsBoxVisible(empty, *canvas.GetVisibleBox(), canvas));
}

TEST_F(v2dLists, IteratorSkipsMarkers)
{
    Tv2dViewList vl(0, 3);
    auto* p = new Tv2DPoint(true);
    p->SetLevel(1);
    vl.AddObjectByLevel(p);
    Tv2dObjectIterator it(vl);
    EXPECT_FALSE(it.Eof());
    int objects = 0;
    for (; !it.Eof(); it.Next())
        if (it.Current())
            ++objects;
    EXPECT_EQ(objects, 1);
}

std::vector<Tv2dObject*> Order(const Tv2dViewList& vl)
{
    std::vector<Tv2dObject*> out;
    vl.ForEachNode([&](Tv2dObjectNode& n) { out.push_back(n.Object); });
    return out;
}

TEST_F(v2dLists, ViewListOrderFollowsTheLevel)
{
    Tv2dViewList vl(0, 100);
    EXPECT_EQ(vl.Count(), 0);
    EXPECT_TRUE(vl.IsEmpty());
    auto make = [](int level)
    {
        auto* p = new Tv2DPoint(true);
        p->SetLevel(level);
        return p;
    };
    Tv2dObject* a50 = make(50);
    Tv2dObject* b10 = make(10);
    Tv2dObject* c50 = make(50);
    Tv2dObject* high = make(150);
    Tv2dObject* low = make(-3);
    Tv2dObjectNode* na = vl.AddObjectByLevel(a50);
    vl.AddObjectByLevel(b10);
    Tv2dObjectNode* nc = vl.AddObjectByLevel(c50);
    vl.AddObjectByLevel(high);
    vl.AddObjectByLevel(low);
    EXPECT_EQ(vl.Count(), 5);
    EXPECT_EQ(high->Level, 101);
    EXPECT_EQ(low->Level, 0);
    EXPECT_EQ(Order(vl), (std::vector<Tv2dObject*>{low, b10, a50, c50, high}));
    EXPECT_TRUE(vl.BringToFront(na));
    EXPECT_EQ(Order(vl), (std::vector<Tv2dObject*>{low, b10, c50, a50, high}));
    EXPECT_TRUE(vl.SendToBack(na));
    EXPECT_EQ(Order(vl), (std::vector<Tv2dObject*>{low, b10, a50, c50, high}));
    Tv2dViewList other(1, 100);
    EXPECT_FALSE(other.BringToFront(nc));
    Tv2dViewList copy(2, 100);
    copy.CopyFrom(vl, false);
    EXPECT_EQ(copy.Count(), 5);
    copy.ForEachNode([](Tv2dObjectNode& n) { EXPECT_EQ(n.Object->Level, 101); });
}

TEST_F(v2dLists, DisplayListClampsIndices)
{
    Tv2dDisplayList dl(100);
    dl.AddViewList(100, true);
    dl.AddViewList(100, false);
    EXPECT_EQ(&dl.GetViewList(-5), dl.ViewLists[0].get());
    EXPECT_EQ(&dl.GetViewList(99), dl.ViewLists[2].get());
    Tv2dObjectNode* n = dl.AddInvisible(new Tv2DPoint(true), -1);
    EXPECT_EQ(n->ViewList, -1);
}

TEST_F(v2dLists, BufferedListIsCopiedMaskedNotAnded)
{
    // Regression: the bitmap was ANDed onto the screen, so that on a dark
    // background the buffered objects vanished.
    Tv2dBufferedViewList bl(1, 100);
    bl.AddObjectByLevel(new Tv2dLine(lkSegment, 100, 100, 200, 150, true));
    canvas.SetBackgroundColor(clBlack);
    bl.PrepareBuffer(canvas);
    ASSERT_TRUE(bl.Bitmap);
    EXPECT_EQ(bl.BitmapLeft, 90);
    EXPECT_EQ(bl.BitmapTop, 90);
    EXPECT_EQ(bl.Bitmap->GetWidth(), 120);
    EXPECT_EQ(bl.Bitmap->GetHeight(), 70);
    auto& bitmapLog = static_cast<Tv2dRecordingBitmap&>(*bl.Bitmap).GetRecordingCanvas();
    EXPECT_EQ(bitmapLog.CallsOf("LineTo")[0].Points[1], (Tv2dDevicePoint{110, 60})); // relative to the bitmap
    device.ClearLog();
    bl.Draw(canvas);
    const auto draws = device.CallsOf("Draw");
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].CopyMode, uint32_t(cmSrcCopy));
    EXPECT_EQ(draws[0].Text, "masked #000000");
    EXPECT_EQ(device.GetCopyMode(), uint32_t(cmSrcCopy));
}

TEST_F(v2dLists, BufferedListWithHelpLinesOrOutsideDrawsDirectly)
{
    Tv2dBufferedViewList bl(1, 100);
    auto* infinite = new Tv2dLine(lkStraight, 0, 10, 1, 10, true);
    Tv2dObjectNode* n = bl.AddObjectByLevel(infinite);
    EXPECT_EQ(bl.InfiniteCount, 1);
    bl.PrepareBuffer(canvas);
    device.ClearLog();
    bl.Draw(canvas);
    EXPECT_TRUE(device.CallsOf("Draw").empty());
    EXPECT_EQ(device.CallsOf("LineTo").size(), 1u);
    n->Remove();
    EXPECT_EQ(bl.InfiniteCount, 0);
    Tv2dBufferedViewList outside(1, 100);
    outside.AddObjectByLevel(new Tv2dLine(lkSegment, 5000, 5000, 6000, 6000, true));
    outside.PrepareBuffer(canvas);
    EXPECT_FALSE(outside.Bitmap);
}

} // namespace
} // namespace sy
