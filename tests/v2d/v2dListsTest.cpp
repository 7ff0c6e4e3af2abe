#include "v2d/v2dLists.h"
#include "v2d/v2dLines.h"
#include "v2d/v2dNewTexts.h"
#include "v2d/v2dPoints.h"
#include "v2d/v2dPolygons.h"
#include "v2d/v2dViewLists.h"

#include "v2d/Attribs/v2dExtTextAttribs.h"

#include "Geometry2D/geoBoundingBox2D.h"
#include "Geometry2D/geoTransform2D.h"
#include "Utils/utlLongWork.h"

#include <functional>
#include <string>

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

// A segment that counts how often a draw asks for its dirty bounds.
class TAskedSegment : public Tv2dLine
{
public:
    TAskedSegment(int* asked, double x1, double y1, double x2, double y2)
        : Tv2dLine(lkSegment, x1, y1, x2, y2, true), fAsked(asked)
    {
    }
    void AddDirtyBounds(TgeoBoundingBox2D& box, Tv2dCanvas* canvas) override
    {
        ++*fAsked;
        Tv2dLine::AddDirtyBounds(box, canvas);
    }
    uint8_t KeepsDirtyBounds(const Tv2dCanvas&) const override { return dbKeptAlways; }

private:
    int* fAsked;
};

// Every redraw asked every object of a view for its bounds, the far ones
// too: a large floor cost its whole walk at every zoom and pan step.
TEST_F(v2dLists, ScreenDrawsKeepBoundsAndPassOverRunsOutOfView)
{
    int asked = 0;
    Tv2dObjectList list;
    // 200 in view, then 200 far to the right, then 10 in view again
    for (int i = 0; i < 200; ++i)
        list.AddLast(new Tv2dObjectNode(new TAskedSegment(&asked, 10, 2.0 + i * 4, 30, 2.0 + i * 4), 0));
    for (int i = 0; i < 200; ++i)
        list.AddLast(new Tv2dObjectNode(new TAskedSegment(&asked, 5000, 2.0 + i * 4, 5020, 2.0 + i * 4), 0));
    for (int i = 0; i < 10; ++i)
        list.AddLast(new Tv2dObjectNode(new TAskedSegment(&asked, 100, 2.0 + i * 4, 120, 2.0 + i * 4), 0));
    auto drawn = [&]
    {
        device.ClearLog();
        asked = 0;
        list.Draw(canvas);
        return device.CallsOf("LineTo").size();
    };
    EXPECT_EQ(drawn(), 210u);
    EXPECT_EQ(asked, 410);
    EXPECT_EQ(drawn(), 210u);
    EXPECT_EQ(asked, 0) << "bounds kept from the draw before";
    // the far ones come into view, the first ones leave it
    canvas.Pan(-4990, 0);
    EXPECT_EQ(drawn(), 200u);
    EXPECT_EQ(asked, 0);
    canvas.Pan(4990, 0);
    // a changed list is asked again, and what was added is drawn
    list.AddLast(new Tv2dObjectNode(new TAskedSegment(&asked, 50, 500, 70, 500), 0));
    EXPECT_EQ(drawn(), 211u);
    EXPECT_EQ(asked, 411);
    list.First();
    list.DeleteCurrent();
    EXPECT_EQ(drawn(), 210u);
    EXPECT_EQ(asked, 410);
    // moved objects are bounded where they are now
    TgeoTransform2D right;
    right.Translate(4990, 0);
    list.Transform(right);
    EXPECT_EQ(drawn(), 0u);
    EXPECT_EQ(asked, 410);
    EXPECT_EQ(drawn(), 0u);
    EXPECT_EQ(asked, 0);
}

// Stands for the windows painting between the objects of a long draw: at
// one step it runs what such a paint may run.
class TMeddlingPacer final : public IutlWorkPacer
{
public:
    int MeddleAt = 0;
    std::function<void()> Meddle;
    void BeginWork() override {}
    void Step() override
    {
        if (++fSteps == MeddleAt && Meddle)
            Meddle();
    }
    void EndWork() noexcept override {}

private:
    int fSteps = 0;
};

// A draw that lets the windows paint between its objects may meet a draw of
// the same list started there, or a change to the list: it must neither
// walk a freed node nor keep bounds for objects that are gone.
TEST_F(v2dLists, ADrawThatLetsTheWindowsPaintStaysSoundWhenItsListIsTouched)
{
    struct TCase
    {
        const char* What;
        bool Remove;       // the step removes the next object; else it draws the list again
        size_t DrawnFirst; // lines of the interrupted draw
        size_t DrawnAfter; // lines of the draw after the work
    } cases[] = {
        {"the list drawn on another view inside its draw", false, 60, 60},
        {"the next object removed inside the draw", true, 10, 59},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.What);
        Tv2dObjectList list;
        for (int i = 0; i < 60; ++i)
            list.AddLast(
                new Tv2dObjectNode(new Tv2dLine(lkSegment, 10, 2.0 + i * 4, 30, 2.0 + i * 4, true), 0));
        list.Draw(canvas); // the bounds kept, as after the first paint of a view
        // another window showing the list at another scale
        Tv2dRecordingCanvas otherDevice(dkScreen, 500, 500);
        Tv2dCanvas other(otherDevice, dkScreen);
        other.SetViewport({0, 0, 500, 500});
        other.SetAxisDirections(1, -1);
        other.SetScale(0.5);
        TMeddlingPacer pacer;
        pacer.MeddleAt = 10;
        pacer.Meddle = [&]
        {
            if (!c.Remove)
            {
                list.Draw(other);
                EXPECT_EQ(otherDevice.CallsOf("LineTo").size(), 60u);
                return;
            }
            list.First();
            for (int i = 0; i < 10; ++i)
                list.Next();
            list.DeleteCurrent();
        };
        IutlWorkPacer* was = SetWorkPacer(&pacer);
        device.ClearLog();
        {
            TutlLongWork work;
            list.Draw(canvas);
        }
        SetWorkPacer(was);
        EXPECT_EQ(device.CallsOf("LineTo").size(), c.DrawnFirst);
        device.ClearLog();
        list.Draw(canvas);
        EXPECT_EQ(device.CallsOf("LineTo").size(), c.DrawnAfter);
    }
}

// A device that names its measurer, as the program's canvases do.
class TNamedMeasurerDevice : public Tv2dRecordingCanvas
{
public:
    using Tv2dRecordingCanvas::Tv2dRecordingCanvas;
    uint64_t TextMeasurer() const override { return 0x5eed'0000'0000'0001ULL; }
};

// What a list draws with bounds kept from draws before is what a list that
// asks every object draws, through pans, zooms, a changed canvas font and
// changed lists: lines, polylines, texts of a world size and of a screen
// size.
TEST_F(v2dLists, KeptBoundsDrawWhatAskedBoundsDraw)
{
    std::vector<Tv2dObject*> objects;
    for (int i = 0; i < 300; ++i)
    {
        const double x = (i % 30) * 37.0, y = (i / 30) * 53.0;
        switch (i % 4)
        {
        case 0:
            objects.push_back(new Tv2dLine(lkSegment, x, y, x + 20, y + 0.3, true));
            break;
        case 1:
        {
            auto* p = new Tv2dPolyline(true);
            p->AddPoint(x, y);
            p->AddPoint(x + 8, y + 12);
            p->AddPoint(x + 1, y + 25);
            objects.push_back(p);
            break;
        }
        case 2:
        {
            auto* t = new Tv2dNewText(true);
            t->SetText("W" + std::to_string(i), x, y, i * 7.0, 1);
            auto h = std::make_unique<Tv2dVectorFontHeight>();
            h->SetHeights(6, 6, 6);
            t->SetFontHeight(std::move(h));
            objects.push_back(t);
            break;
        }
        default:
        {
            auto* t = new Tv2dNewText(true);
            t->SetText("p" + std::to_string(i), x, y, 0, 1);
            t->SetPixelHeight(12);
            objects.push_back(t);
            break;
        }
        }
    }
    TNamedMeasurerDevice keptDevice(dkScreen, 800, 600), askedDevice(dkScreen, 800, 600);
    Tv2dCanvas kept(keptDevice, dkScreen), asked(askedDevice, dkScreen);
    Tv2dObjectList keptList;
    for (Tv2dObject* o : objects)
        keptList.AddLast(new Tv2dObjectNode(o, 0));
    struct TStep
    {
        const char* What;
        double Scale, PanX, PanY;
        int FontHeight; // of the canvas; 0: as it is
        int Removed;    // objects removed from the front of the list first
    } steps[] = {
        {"first", 1, 0, 0, 0, 0},         {"again", 1, 0, 0, 0, 0},       {"pan", 1, -300, -120, 0, 0},
        {"zoom in", 3.5, 0, 0, 0, 0},     {"pan", 3.5, 200, 40, 0, 0},    {"zoom out", 0.05, 0, 0, 0, 0},
        {"font", 0.8, 0, 0, -20, 0},      {"back", 0.8, 10, 0, -11, 0},   {"removed", 0.8, 0, 0, 0, 7},
        {"pan down", 0.8, 0, -300, 0, 0}, {"pan back", 0.8, 0, 300, 0, 0}};
    for (const TStep& step : steps)
    {
        SCOPED_TRACE(step.What);
        for (int i = 0; i < step.Removed; ++i)
        {
            keptList.First();
            keptList.DeleteCurrent();
        }
        for (Tv2dCanvas* c : {&kept, &asked})
        {
            c->SetViewport({0, 0, 800, 600});
            c->SetAxisDirections(1, -1);
            c->SetScale(step.Scale);
            c->Pan(step.PanX, step.PanY);
            if (step.FontHeight != 0)
            {
                Tv2dDeviceFont f = c->GetFont();
                f.Height = step.FontHeight;
                c->Device().SetFont(f);
            }
        }
        // the list that asks: one made anew for every draw
        Tv2dObjectList askedList;
        keptList.ForEachNode([&](Tv2dObjectNode& n) { askedList.AddLast(n.CreateRef()); });
        keptDevice.ClearLog();
        askedDevice.ClearLog();
        keptList.Draw(kept);
        askedList.Draw(asked);
        EXPECT_FALSE(keptDevice.Calls().empty()) << keptDevice.Calls().size();
        EXPECT_EQ(keptDevice.Text(true), askedDevice.Text(true));
    }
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
