#include "v2d/v2dViewManager.h"
#include "v2d/v2dArrows.h"
#include "v2d/v2dLines.h"
#include "v2d/v2dPoints.h"
#include "v2d/v2dPolygons.h"
#include "v2d/v2dQueries.h"
#include "v2d/v2dViewLists.h"

#include "v2d/Attribs/v2dCrayons.h"

#include "Utils/utlAssert.h"

#include "v2dTestSupport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <tuple>
#include <vector>

namespace sy
{
namespace
{

using namespace sy::test;

struct v2dViewManager : V2dFixture
{
    std::unique_ptr<Tv2dViewManager> vm = Tv2dViewManager::CreateForScreen(canvas);
    static std::unique_ptr<Tv2dLine> Line(double x1, double y1, double x2, double y2)
    {
        return std::make_unique<Tv2dLine>(lkSegment, x1, y1, x2, y2, true);
    }
    // Objects a pick at (x, y) with a 3-pixel tolerance finds.
    int PickCount(double x, double y)
    {
        Tv2dSingleQuery q(0xFFFF, &canvas);
        q.SetWorldPoint(x, y, 3);
        vm->RunQuery(q);
        return q.Candidates.Count();
    }
};

TEST_F(v2dViewManager, ScreenAndPrintLayouts)
{
    ASSERT_EQ(vm->DisplayList.ViewListCount(), 5);
    const bool buffered[5] = {false, true, true, false, false};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(vm->DisplayList.ViewLists[size_t(i)]->IsBuffered(), buffered[i]) << i;
    auto print = Tv2dViewManager::CreateForPrint(canvas);
    EXPECT_EQ(print->DisplayList.ViewListCount(), 3);
    EXPECT_FALSE(print->Range.IsActive());
    EXPECT_TRUE(print->HasTransform());
    TOwner o;
    print->AddObject(Line(0, 0, 10, 0), &o, "", 3, 0);
    print->SelectOwner(&o);
    EXPECT_EQ(print->Groups.Find(&o)->State, 0); // selection ignored
}

TEST_F(v2dViewManager, AddResolvesViewListsAndKeepsCrayonsAndOwners)
{
    Tv2dCrayons::Instance().DefineLineCrayon("WALL", 0x00FF00, 2, 0, psSolid);
    TOwner o;
    Tv2dObjectNode* n7 = vm->AddObject(Line(0, 0, 10, 0), &o, "WALL", 3, 7);
    EXPECT_EQ(n7->ViewList, 4);
    vm->DefaultViewList = 2;
    Tv2dObjectNode* nd = vm->AddObject(Line(0, 0, 10, 0), &o, "NOPE", 3, -1);
    EXPECT_EQ(nd->ViewList, 2);
    EXPECT_EQ(n7->Object->GetLineWidth(), 2);
    EXPECT_EQ(nd->Object->GetAttrib(), nullptr);
    EXPECT_EQ(n7->Object->Owner, &o);
    EXPECT_EQ(n7->Object->ExplodeFlags, 3);
    EXPECT_TRUE(vm->Groups.Find(&o)->HasIndexed);
    Tv2dObjectNode* top = vm->AddObjectOnTop(Line(0, 0, 1, 0), &o, "", 0, 0);
    EXPECT_EQ(top->Object->Level, 101);
    Tv2dObjectNode* bottom = vm->AddObjectAtBottom(Line(0, 0, 1, 0), &o, "", 0, 0);
    EXPECT_EQ(bottom->Object->Level, 0);
}

// A view's extent is what it shows, so a fitted view (a printed one above
// all, whose handles are never shown) is not widened by hidden handles;
// the handles of a selected owner are shown on screen and count there.
TEST_F(v2dViewManager, HiddenObjectsDoNotWidenTheExtent)
{
    TOwner o;
    auto print = Tv2dViewManager::CreateForPrint(canvas);
    for (Tv2dViewManager* m : {vm.get(), print.get()})
    {
        m->AddObject(Line(0, 0, 10, 5), &o, "", 3, 0);
        m->AddSelectionObject(std::make_unique<Tv2dGrip>(1, 50, 40), &o, "", 0, 0, 1000);
        m->SelectOwner(&o); // a print view ignores selection: still hidden there
        for (bool withoutCanvas : {true, false})
        {
            const auto box = m->GetBounds(nullptr, withoutCanvas);
            ASSERT_TRUE(box->IsValid());
            if (m == vm.get())
                EXPECT_GE(box->MaxX, 50) << "withoutCanvas " << withoutCanvas;
            else
                EXPECT_LE(box->MaxX, 10.5) << "withoutCanvas " << withoutCanvas;
        }
    }
    vm->DeselectOwner(&o);
    EXPECT_LE(vm->GetBounds(nullptr, true)->MaxX, 10.5);
    EXPECT_LE(vm->GetBoundsAtScale(10000)->MaxY, 5.5);
}

TEST_F(v2dViewManager, OwnerStatesAndHandles)
{
    TOwner o;
    Tv2dObjectNode* line = vm->AddObject(Line(0, 0, 10, 0), &o, "", 3, 0);
    Tv2dObjectNode* grip = vm->AddSelectionObject(std::make_unique<Tv2dGrip>(1, 10, 0), &o, "", 0, 0, 1000);
    EXPECT_EQ(grip->Object->State, dsHidden);
    EXPECT_EQ(grip->Object->PickPriority, 1000);
    vm->SelectOwner(&o);
    EXPECT_EQ(line->Object->State, dsSelected);
    EXPECT_EQ(grip->Object->State, dsNormal);
    Tv2dGroup* g = vm->Groups.Find(&o);
    vm->SelectOwner(&o);
    vm->PaleOwner(&o);
    EXPECT_EQ(line->Object->State, dsPale);
    EXPECT_EQ(grip->Object->State, dsHidden);
    EXPECT_TRUE(static_cast<Tv2dGrip*>(grip->Object)->Paled);
    vm->DeselectOwner(&o);
    EXPECT_EQ(line->Object->State, dsNormal);
    EXPECT_FALSE(static_cast<Tv2dGrip*>(grip->Object)->Paled);
    vm->HighlightOwner(&o);
    EXPECT_EQ(line->Object->State, dsHighlighted);
    EXPECT_TRUE(g->Highlighted);
    vm->SetOwnerNormal(&o);
    EXPECT_EQ(line->Object->State, dsNormal);
    EXPECT_FALSE(g->Highlighted);
    g->Select();
    EXPECT_TRUE(g->StateChanged);
    g->Select();
    EXPECT_FALSE(g->StateChanged);
    TOwner nobody;
    vm->SelectOwner(&nobody); // no group: ignored
}

TEST_F(v2dViewManager, LayersShowLockAndHide)
{
    TOwner o, sel;
    vm->SetCurrentLayer("A");
    Tv2dObjectNode* n = vm->AddObject(Line(0, 0, 10, 0), &o, "", 3, 0);
    vm->AddObject(Line(0, 5, 10, 5), &sel, "", 3, 0);
    Tv2dObjectNode* handle =
        vm->AddSelectionObject(std::make_unique<Tv2dGrip>(1, 0, 5), &sel, "", 0, 0, 1000);
    vm->ClearCurrentLayer();
    vm->LockLayer("A");
    EXPECT_EQ(n->Object->State, dsPale);
    EXPECT_EQ(handle->Object->State, dsHidden); // its group is not selected
    vm->ShowLayer("A");
    EXPECT_EQ(n->Object->State, dsNormal);
    vm->HideLayer("A");
    EXPECT_EQ(n->Object->State, dsHidden);
    vm->ShowLayer("Unknown");
    EXPECT_EQ(vm->Visibility.Find("a"), nullptr); // names are case-sensitive
    // an object added while its layer is hidden shows later but is never picked
    vm->SetCurrentLayer("A");
    Tv2dObjectNode* late = vm->AddObject(Line(0, 50, 10, 50), &o, "", 3, 0);
    vm->ClearCurrentLayer();
    EXPECT_EQ(late->Object->State, dsHidden);
    vm->ShowLayer("A");
    EXPECT_EQ(late->Object->State, dsNormal);
    EXPECT_EQ(PickCount(5, 50), 0);
    EXPECT_EQ(PickCount(5, 0), 1);
}

TEST_F(v2dViewManager, LastObjectOfTheCurrentLayerFreesItSafely)
{
    // The layer frees itself while it is the current one: the visibility
    // must forget it instead of keeping a dangling current layer.
    TOwner o;
    vm->SetCurrentLayer("A");
    vm->AddObject(Line(0, 0, 10, 0), &o, "", 3, 0);
    vm->Visibility.First();
    vm->DeleteOwner(&o);
    EXPECT_EQ(vm->Visibility.Current, nullptr);
    EXPECT_TRUE(vm->Visibility.Eof());
    EXPECT_EQ(vm->Visibility.Find("A"), nullptr);
    vm->SetCurrentLayer("A");
    ASSERT_NE(vm->Visibility.Current, nullptr);
    EXPECT_EQ(vm->Visibility.Current->State, 0);
}

TEST_F(v2dViewManager, DeletedOwnerIsNotPickableAfterTransformAll)
{
    // Regression: index entries read their bounds live, so after the objects
    // were moved the owner was removed under the new box and the old leaves
    // kept the deleted objects pickable.
    std::vector<std::unique_ptr<TOwner>> owners;
    for (int i = 0; i < 3000; ++i) // enough to split the tree's root
    {
        owners.push_back(std::make_unique<TOwner>());
        vm->AddObject(Line(i % 100 * 10, i / 100 * 10, i % 100 * 10 + 5, i / 100 * 10), owners.back().get(),
                      "", 3, 0);
    }
    TOwner moved;
    vm->AddObject(Line(-500, -500, -490, -500), &moved, "", 3, 0);
    TgeoTransform2D shift;
    shift.Translate(1500, 1500);
    vm->PushTransform(shift);
    vm->TransformAll();
    vm->PopTransform();
    vm->DeleteOwner(&moved);
    Tv2dRangeQuery q(okLines, &canvas); // the lines, not their exploded end points
    q.SetWorldBox(TgeoBoundingBox2D(-1e5, -1e5, 1e5, 1e5), true);
    vm->RunQuery(q);
    int found = 0, foundMoved = 0;
    for (q.First(); !q.Eof(); q.Next())
    {
        ++found;
        if (q.CurrentOwner() == &moved)
            ++foundMoved;
    }
    EXPECT_EQ(foundMoved, 0);
    EXPECT_EQ(found, 3000);
    vm->DeleteOwner(&moved); // a second time: nothing
}

// The view keeps the group, the filed box and the unbounded entries of the
// owner it added to last; an owner deleted and painted again must get new
// ones. Stale ones would leave the second painting's entries behind: a line
// filed under its old box after the objects moved, a straight line in the
// unbounded list.
TEST_F(v2dViewManager, AnOwnerDeletedAndPaintedAgainLeavesNothingBehindWhenDeletedAgain)
{
    struct TCase
    {
        const char* Name;
        uint8_t Kind;
    } cases[] = {{"segment, in the tree", lkSegment}, {"straight line, unbounded", lkStraight}};
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        vm = Tv2dViewManager::CreateForScreen(canvas);
        std::vector<std::unique_ptr<TOwner>> owners;
        for (int i = 0; i < 3000; ++i) // enough to split the tree's root
        {
            owners.push_back(std::make_unique<TOwner>());
            vm->AddObject(Line(i % 100 * 10, i / 100 * 10, i % 100 * 10 + 5, i / 100 * 10),
                          owners.back().get(), "", 3, 0);
        }
        TOwner repainted;
        auto paint = [&](double at)
        {
            vm->AddObject(std::make_unique<Tv2dLine>(c.Kind, at, at, at + 10, at, true), &repainted, "", 3,
                          0);
            vm->AddObject(std::make_unique<Tv2dLine>(c.Kind, at, at + 5, at + 10, at + 5, true), &repainted,
                          "", 3, 0);
        };
        paint(-500);
        vm->DeleteOwner(&repainted);
        EXPECT_EQ(vm->Groups.Find(&repainted), nullptr);
        paint(-400);
        ASSERT_NE(vm->Groups.Find(&repainted), nullptr);
        EXPECT_EQ(vm->Groups.Find(&repainted)->Objects.size(), 2u);
        EXPECT_EQ(vm->Groups.Count(), 3001);
        TgeoTransform2D shift;
        shift.Translate(1500, 1500);
        vm->PushTransform(shift);
        vm->TransformAll();
        vm->PopTransform();
        vm->DeleteOwner(&repainted);
        EXPECT_EQ(vm->Groups.Find(&repainted), nullptr);
        EXPECT_EQ(vm->Groups.Count(), 3000);
        Tv2dRangeQuery q(okLines, &canvas);
        q.SetWorldBox(TgeoBoundingBox2D(-1e5, -1e5, 1e5, 1e5), true);
        vm->RunQuery(q);
        int found = 0, foundRepainted = 0;
        for (q.First(); !q.Eof(); q.Next())
        {
            ++found;
            if (q.CurrentOwner() == &repainted)
                ++foundRepainted;
        }
        EXPECT_EQ(foundRepainted, 0);
        EXPECT_EQ(found, 3000);
        // all cleared, then painted again
        vm->Clear();
        paint(0);
        ASSERT_NE(vm->Groups.Find(&repainted), nullptr);
        EXPECT_EQ(vm->Groups.Find(&repainted)->Objects.size(), 2u);
        EXPECT_EQ(vm->Groups.Count(), 1);
        vm->DeleteOwner(&repainted);
        EXPECT_TRUE(vm->IsEmpty());
        vm.reset();
    }
}

TEST_F(v2dViewManager, BracketRedrawsOnlyWhenChanged)
{
    vm->BeginUpdate(0, true);
    vm->EndUpdate();
    EXPECT_TRUE(device.Calls().empty());
    EXPECT_FALSE(vm->Range.IsTreeUpdating());
    TOwner o;
    vm->BeginUpdate();
    vm->AddInvisibleObject(Line(0, 0, 1, 0), &o, -1);
    vm->EndUpdate();
    EXPECT_TRUE(device.Calls().empty()); // invisible objects alone draw nothing
    vm->BeginUpdate();
    vm->AddObject(Line(100, 100, 200, 100), &o, "", 3, 0);
    vm->EndUpdate();
    const auto draws = device.CallsOf("Draw");
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].Points[0], (Tv2dDevicePoint{85, 85})); // the dirty box plus 15 pixels
    EXPECT_THROW(vm->EndUpdate(), EAssertionFailed);
}

// A bracket redraws the part of each object it changed (with the 15-pixel
// margin), not the rectangle around them all: two marks at opposite corners
// are two small parts, a cross hair two thin bands. Overlapping parts of one
// place are joined; past 16 changed objects the rectangle around them all is
// drawn once, and when the parts cover more than half the view, the whole
// view.
TEST_F(v2dViewManager, ABracketRedrawsThePartsOfWhatItChanged)
{
    using TRect = Tv2dDeviceRect;
    TOwner first, second, many;
    auto parts = [&]
    {
        std::vector<TRect> rects;
        for (const auto& c : device.CallsOf("Draw"))
            rects.push_back(
                {c.Points[0].X, c.Points[0].Y, c.Points[0].X + c.Values[0], c.Points[0].Y + c.Values[1]});
        std::sort(rects.begin(), rects.end(),
                  [](const TRect& a, const TRect& b)
                  { return std::tie(a.Left, a.Top) < std::tie(b.Left, b.Top); });
        return rects;
    };
    struct TCase
    {
        const char* what;
        std::function<void()> change;
        std::vector<TRect> expected;
    };
    const TCase cases[] = {
        {"two marks far apart",
         [&]
         {
             vm->AddObjectOnTop(Line(100, 100, 120, 100), &first, "", 0, 4);
             vm->AddObjectOnTop(Line(800, 800, 820, 800), &second, "", 0, 4);
         },
         {{85, 85, 135, 115}, {785, 785, 835, 815}}},
        {"both owners moved: each object's old place and new place",
         [&]
         {
             vm->DeleteOwner(&first);
             vm->DeleteOwner(&second);
             vm->AddObjectOnTop(Line(100, 600, 120, 600), &first, "", 0, 4);
             vm->AddObjectOnTop(Line(600, 100, 620, 100), &second, "", 0, 4);
         },
         {{85, 85, 135, 115}, {85, 585, 135, 615}, {585, 85, 635, 115}, {785, 785, 835, 815}}},
        {"an owner of two far objects deleted",
         [&]
         {
             vm->DeleteOwner(&first);
             vm->DeleteOwner(&second);
         },
         {{85, 585, 135, 615}, {585, 85, 635, 115}}},
        {"overlapping objects of one place joined",
         [&]
         {
             vm->AddObjectOnTop(Line(300, 300, 340, 300), &first, "", 0, 4);
             vm->AddObjectOnTop(Line(320, 290, 320, 330), &first, "", 0, 4);
             vm->AddObjectOnTop(Line(305, 295, 335, 325), &first, "", 0, 4);
         },
         {{285, 275, 355, 345}}},
        {"seventeen objects: the rectangle around them",
         [&]
         {
             for (int i = 0; i < 17; ++i)
                 vm->AddObjectOnTop(Line(50 + 50 * i, 700, 60 + 50 * i, 700), &many, "", 0, 4);
         },
         {{35, 685, 875, 715}}},
        {"twenty objects deleted: the rectangle around them",
         [&]
         {
             vm->DeleteOwner(&first);
             vm->DeleteOwner(&many);
         },
         {{35, 275, 875, 715}}},
        {"more than half the view: the whole view",
         [&]
         {
             vm->AddObjectOnTop(Line(0, 0, 900, 400), &first, "", 0, 4);
             vm->AddObjectOnTop(Line(0, 500, 900, 900), &second, "", 0, 4);
         },
         {{0, 0, 1000, 1000}}},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        device.ClearLog();
        vm->BeginUpdate();
        c.change();
        vm->EndUpdate();
        EXPECT_EQ(parts(), c.expected);
    }

    // A cross hair: two bands across the view, a fraction of its pixels.
    vm->BeginUpdate();
    vm->DeleteOwner(&first);
    vm->DeleteOwner(&second);
    vm->EndUpdate();
    device.ClearLog();
    vm->BeginUpdate();
    vm->AddObjectOnTop(std::make_unique<Tv2dLine>(lkStraight, 500, 500, 501, 500, false), &first, "", 0, 4);
    vm->AddObjectOnTop(std::make_unique<Tv2dLine>(lkStraight, 500, 500, 500, 501, false), &first, "", 0, 4);
    vm->EndUpdate();
    const std::vector<TRect> bands = parts();
    ASSERT_EQ(bands.size(), 2u);
    for (const TRect& r : bands)
    {
        const int32_t across = std::min(r.Right - r.Left, r.Bottom - r.Top);
        const int32_t along = std::max(r.Right - r.Left, r.Bottom - r.Top);
        EXPECT_EQ(along, 1000);
        EXPECT_LE(across, 60);
        EXPECT_GE(across, 30);
        EXPECT_TRUE(r.Left <= 500 && 500 <= r.Right && r.Top <= 500 && 500 <= r.Bottom);
    }
    vm->DeleteOwner(&first);
}

// A line that counts how often a manager's bracket takes its dirty bounds
// (drawing takes them too, to skip what lies outside).
struct TCountingLine : Tv2dLine
{
    TCountingLine(double x1, double y1, double x2, double y2, const Tv2dViewManager& vm, int& count)
        : Tv2dLine(lkSegment, x1, y1, x2, y2, true), Vm(vm), Count(count)
    {
    }
    void AddDirtyBounds(TgeoBoundingBox2D& box, Tv2dCanvas* canvas) override
    {
        if (Vm.IsUpdating())
            ++Count;
        Tv2dLine::AddDirtyBounds(box, canvas);
    }
    const Tv2dViewManager& Vm;
    int& Count;
};

// Once what a bracket changed covers the whole view (a rebuild), it ends in
// one whole redraw that draws the buffered lists directly, and the bounds of
// the objects added after that are not taken.
TEST_F(v2dViewManager, ABracketThatCoversTheViewRedrawsItWhole)
{
    TOwner o;
    auto& buffered = static_cast<Tv2dBufferedViewList&>(*vm->DisplayList.ViewLists[1]);
    int taken = 0;
    vm->BeginUpdate();
    vm->AddObject(std::make_unique<TCountingLine>(10, 10, 20, 10, *vm, taken), &o, "", 3, 1);
    vm->AddObject(std::make_unique<TCountingLine>(-5, -5, 1005, 1005, *vm, taken), &o, "", 3, 1);
    for (int i = 0; i < 50; ++i)
        vm->AddObject(std::make_unique<TCountingLine>(i * 10, 500, i * 10 + 5, 500, *vm, taken), &o, "", 3,
                      1);
    vm->EndUpdate();
    EXPECT_EQ(taken, 2);
    const auto draws = device.CallsOf("Draw");
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].Points[0], (Tv2dDevicePoint{0, 0}));
    EXPECT_EQ(draws[0].Values, (std::vector<int32_t>{1000, 1000}));
    EXPECT_FALSE(buffered.Bitmap) << "a buffer rendered that nothing copies";

    // the next bracket takes bounds again
    device.ClearLog();
    vm->BeginUpdate();
    vm->AddObject(std::make_unique<TCountingLine>(100, 100, 120, 100, *vm, taken), &o, "", 3, 0);
    vm->EndUpdate();
    EXPECT_EQ(taken, 3);
    const auto part = device.CallsOf("Draw");
    ASSERT_EQ(part.size(), 1u);
    EXPECT_EQ(part[0].Values, (std::vector<int32_t>{50, 30}));
    vm->DeleteOwner(&o);
}

TEST_F(v2dViewManager, DirtyBoxOutsideTheViewportRedrawsEverything)
{
    TOwner o;
    vm->BeginUpdate();
    vm->AddObject(Line(5000, 5000, 5100, 5000), &o, "", 3, 0);
    vm->EndUpdate();
    const auto draws = device.CallsOf("Draw");
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].Points[0], (Tv2dDevicePoint{0, 0}));
    EXPECT_EQ(draws[0].Values[0], 1000); // mode 3: the whole viewport
}

// Whole and partial redraws draw the buffered lists directly and make no
// bitmap of them: a bitmap copied through a colour key kept the smoothed
// edges of texts blended against the key and laid them opaque over the lists
// below, so that a partial redraw showed other pixels than a whole one. A
// partial redraw draws a buffered list's objects inside its dirty rectangle,
// like those of the other lists (the pixels: EngineCanvasRedraw in the
// platform tests).
TEST_F(v2dViewManager, BufferedListsAreDrawnDirectlyInWholeAndPartialRedraws)
{
    TOwner o, p;
    auto& buffered = static_cast<Tv2dBufferedViewList&>(*vm->DisplayList.ViewLists[1]);
    vm->BeginUpdate();
    vm->AddObject(Line(100, 100, 200, 150), &o, "", 3, 1);
    vm->EndUpdate();
    EXPECT_FALSE(buffered.Bitmap);
    vm->Invalidate(true);
    device.ClearLog();
    vm->Redraw(nullptr, 4, false); // no dirty box: the whole view
    const auto whole = device.CallsOf("Draw");
    ASSERT_EQ(whole.size(), 1u);
    EXPECT_EQ(whole[0].Values[0], 1000);
    EXPECT_FALSE(buffered.Bitmap) << "a buffer rendered that nothing copies";

    // a change beside the buffered line and one over it
    for (bool over : {false, true})
    {
        SCOPED_TRACE(over ? "over the buffered line" : "beside it");
        device.ClearLog();
        const int bitmaps = device.BitmapsCreated();
        vm->BeginUpdate();
        vm->DeleteOwner(&p);
        if (over)
            vm->AddObject(Line(140, 110, 160, 110), &p, "", 3, 0);
        else
            vm->AddObject(Line(600, 600, 610, 600), &p, "", 3, 0);
        vm->EndUpdate();
        EXPECT_FALSE(buffered.Bitmap);
        EXPECT_LE(device.BitmapsCreated() - bitmaps, 1) << "only the picture of the parts";
        // parts, not the whole view (over the line: where the change was
        // and where it is now)
        const auto parts = device.CallsOf("Draw");
        ASSERT_EQ(parts.size(), over ? 2u : 1u);
        for (const Tv2dRecordedCall& part : parts)
            EXPECT_LT(part.Values[0], 1000);
    }
    vm->DeleteOwner(&o);
    vm->DeleteOwner(&p);
}

// A redraw of what only the top list (the tools' feedback) changed copies
// the lists below from a picture kept since they last changed, made at the
// second such redraw in a row; any change below, a new view or an
// invalidation drops that picture.
TEST_F(v2dViewManager, FeedbackAloneIsDrawnOverTheKeptPictureOfTheListsBelow)
{
    TOwner plan, tool;
    vm->BeginUpdate();
    vm->AddObject(Line(100, 100, 200, 150), &plan, "", 3, 0);
    vm->EndUpdate();
    EXPECT_FALSE(vm->HoldsUnderPicture()); // the plan changed: drawn as before
    auto feedbackMove = [&](double x)
    {
        const int bitmaps = device.BitmapsCreated();
        vm->BeginUpdate();
        vm->DeleteOwner(&tool);
        vm->AddObjectOnTop(Line(x, 500, x + 20, 500), &tool, "", 0, 4);
        vm->EndUpdate();
        return device.BitmapsCreated() - bitmaps;
    };
    // Partial redraws draw on one kept picture of the viewport's size.
    EXPECT_EQ(feedbackMove(290), 0); // the first after a change below: every list drawn
    EXPECT_FALSE(vm->HoldsUnderPicture());
    EXPECT_EQ(feedbackMove(300), 1); // the picture of the lists below
    EXPECT_TRUE(vm->HoldsUnderPicture());
    device.ClearLog();
    EXPECT_EQ(feedbackMove(320), 0); // only the rectangle
    const auto draws = device.CallsOf("Draw");
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].Text, "opaque");

    // a view moved without invalidating: the picture is made anew
    canvas.GetTransform().Pan(5, 0);
    EXPECT_EQ(feedbackMove(340), 1);

    struct TCase
    {
        const char* what;
        std::function<void()> change;
    };
    const TCase cases[] = {
        {"an object added below", [&] { vm->AddObject(Line(0, 0, 10, 0), &plan, "", 3, 0); }},
        {"an owner below highlighted", [&] { vm->HighlightOwner(&plan); }},
        {"an owner below deleted", [&] { vm->DeleteOwner(&plan); }},
        {"everything invalidated", [&] { vm->Invalidate(false); }},
        {"everything transformed",
         [&]
         {
             vm->PushTransform(TgeoTransform2D());
             vm->TransformAll();
             vm->PopTransform();
         }},
        {"everything cleared", [&] { vm->Clear(); }},
    };
    for (const TCase& c : cases)
    {
        vm->AddObject(Line(100, 100, 200, 150), &plan, "", 3, 0);
        for (double x : {360, 370, 380})
            feedbackMove(x);
        ASSERT_TRUE(vm->HoldsUnderPicture()) << c.what;
        vm->BeginUpdate();
        c.change();
        vm->EndUpdate();
        EXPECT_FALSE(vm->HoldsUnderPicture()) << c.what;
    }
}

TEST_F(v2dViewManager, RangeDroppedAndMadeAnewInsideABracket)
{
    // Regression: the index made anew inside a bracket got a closing tree
    // update it never opened.
    TOwner o;
    vm->BeginUpdate();
    vm->SuspendRange(false);
    vm->ResumeRange();
    vm->AddObject(Line(0, 0, 10, 0), &o, "", 3, 0);
    EXPECT_NO_THROW(vm->EndUpdate());
    EXPECT_EQ(PickCount(5, 0), 1);
}

TEST_F(v2dViewManager, PrintManagerPicksOnlyAfterResumeRange)
{
    auto print = Tv2dViewManager::CreateForPrint(canvas);
    TOwner o;
    print->AddObject(Line(0, 0, 10, 0), &o, "", 3, 0);
    print->AddInvisibleObject(Line(0, 20, 10, 20), &o, 0);
    Tv2dSingleQuery q(0xFFFF, &canvas);
    q.SetWorldPoint(5, 20, 3);
    print->RunQuery(q);
    EXPECT_EQ(q.Candidates.Count(), 0);
    print->ResumeRange();
    print->RunQuery(q);
    EXPECT_EQ(q.Candidates.Count(), 1); // the invisible object is entered anew
    q.SetWorldPoint(5, 0, 3);
    print->RunQuery(q);
    EXPECT_EQ(q.Candidates.Count(), 0); // view list objects are not
}

TEST_F(v2dViewManager, BlendsOfTheBlenderReachAddedObjects)
{
    auto b = std::make_unique<Tv2dColorBlend>();
    b->SetShifts(20, 0);
    vm->PushColorBlend(std::move(b));
    TOwner o;
    Tv2dObjectNode* n = vm->AddObject(Line(0, 0, 1, 0), &o, "", 0, 0);
    ASSERT_TRUE(n->Object->Blend);
    EXPECT_EQ(n->Object->Blend->ValueShift, 20);
    vm->PopColorBlend();
    EXPECT_FALSE(vm->Blender);
}

// A run handed over in one call makes the view that adding its objects one
// by one makes: the same places in the same lists, crayon, transformation,
// blend, owner, group and layer states, range entries and dirty bounds,
// whatever the view was set to before the run.
TEST_F(v2dViewManager, ARunAddsWhatItsObjectsAddedOneByOneAdd)
{
    Tv2dCrayons::Instance().DefineLineCrayon("RUN", 0x0000FF, 3, 0, psSolid);
    TOwner o, other;
    struct TCase
    {
        const char* Name;
        std::function<void(Tv2dViewManager&)> Before;
        const char* Crayon;
        int ViewList;
    };
    const TCase cases[] = {
        {"plain, with a crayon", [](Tv2dViewManager&) {}, "RUN", 0},
        {"the default list, an unknown crayon", [](Tv2dViewManager& m) { m.DefaultViewList = 2; }, "NOPE",
         -1},
        {"no crayon, a list past the last", [](Tv2dViewManager&) {}, "", 9},
        {"under a transformation",
         [](Tv2dViewManager& m)
         {
             TgeoTransform2D t;
             t.Rotate(0.5);
             t.Translate(30, -20);
             m.PushTransform(t);
         },
         "RUN", 1},
        {"under a blend",
         [](Tv2dViewManager& m)
         {
             auto b = std::make_unique<Tv2dColorBlend>();
             b->SetShifts(30, 0);
             m.PushColorBlend(std::move(b));
         },
         "RUN", 0},
        {"on a hidden layer",
         [&](Tv2dViewManager& m)
         {
             m.SetCurrentLayer("L");
             m.AddObject(Line(0, 90, 10, 90), &other, "", 3, 0);
             m.HideLayer("L");
         },
         "RUN", 0},
        {"an owner already selected",
         [&](Tv2dViewManager& m)
         {
             m.AddObject(Line(0, 90, 10, 90), &o, "", 3, 0);
             m.SelectOwner(&o);
         },
         "RUN", 0},
        {"the range suspended", [](Tv2dViewManager& m) { m.SuspendRange(true); }, "RUN", 0},
    };
    // lines of three levels and a gap in the run
    auto shortRun = []
    {
        std::vector<std::unique_ptr<Tv2dObject>> objects;
        const int32_t levels[] = {50, 20, 50, 80, 20};
        for (int i = 0; i < 5; ++i)
        {
            auto line = Line(10 * i, 5, 10 * i + 8, 15 + i);
            line->SetLevel(levels[i]);
            objects.push_back(std::move(line));
            if (i == 2)
                objects.push_back(nullptr);
        }
        return objects;
    };
    // more objects than a bracket keeps dirty parts of, the segments among
    // them measured once, the others (a ray, a clipped segment, an arrowed
    // section without extent, a segment with a coordinate that is not a
    // number) each their own way
    auto longRun = []
    {
        std::vector<std::unique_ptr<Tv2dObject>> objects;
        for (int i = 0; i < 40; ++i)
        {
            const double x = 10 * (i % 8), y = 5 + 12 * (i / 8);
            std::unique_ptr<Tv2dLine> line;
            if (i == 21)
                line = std::make_unique<Tv2dLine>(lkRay, x, y, x - 8, y - 3, true);
            else if (i == 26)
            {
                line = Line(x, y, x + 30, y + 3);
                const TgeoBoundingBox2D clip(x, y - 1, x + 9, y + 9);
                line->SetClipBox(&clip);
            }
            else if (i == 29)
            {
                line = std::make_unique<Tv2dArrowedSection>(true);
                line->SetCoords(x, y, x + 8, y + 3);
            }
            else if (i == 33)
            {
                // off the index: a search has no use for it
                line = Line(std::nan(""), y, x + 300, y + 3);
                line->SetPickable(false);
            }
            else
                line = Line(x, y, x + 8, y + 3 + i % 3);
            line->SetLevel(i % 3 == 0 ? 20 : 50);
            objects.push_back(std::move(line));
        }
        return objects;
    };
    auto describe = [&](Tv2dViewManager& m)
    {
        std::vector<std::string> text;
        for (int i = 0; i < m.DisplayList.ViewListCount(); ++i)
            m.DisplayList.GetViewList(i).ForEachNode(
                [&](Tv2dObjectNode& n)
                {
                    Tv2dObject& obj = *n.Object;
                    TgeoBoundingBox2D box;
                    obj.AddBounds(box, nullptr);
                    char line[200];
                    std::snprintf(line, sizeof line,
                                  "list %d owner %d level %d order %u state %d width %d blend %d "
                                  "explode %d box %.6f %.6f %.6f %.6f",
                                  i,
                                  obj.Owner == &o       ? 1
                                  : obj.Owner == &other ? 2
                                                        : 0,
                                  int(obj.Level), unsigned(n.Order), int(obj.State), obj.GetLineWidth(),
                                  obj.Blend ? obj.Blend->ValueShift : -1, int(obj.ExplodeFlags), box.MinX,
                                  box.MinY, box.MaxX, box.MaxY);
                    text.push_back(line);
                });
        const Tv2dGroup* g = m.Groups.Find(&o);
        text.push_back(g ? "group state " + std::to_string(g->State) + " indexed " +
                               std::to_string(g->HasIndexed) + " objects " + std::to_string(g->Objects.size())
                         : "no group");
        const Tv2dLayer* layer = m.Visibility.Find("L");
        text.push_back("layer " + (layer ? std::to_string(layer->Objects->Count()) : std::string("none")));
        char dirty[120];
        std::snprintf(dirty, sizeof dirty, "dirty %d %.6f %.6f %.6f %.6f", int(m.DirtyBox.IsValid()),
                      m.DirtyBox.MinX, m.DirtyBox.MinY, m.DirtyBox.MaxX, m.DirtyBox.MaxY);
        text.push_back(dirty);
        text.push_back("entries " + std::to_string(m.Range.TreeEntryCount()));
        for (double x : {4.0, 14.0, 34.0})
        {
            Tv2dSingleQuery q(0xFFFF, &canvas);
            q.SetWorldPoint(x, 10, 6);
            m.RunQuery(q);
            text.push_back("picked " + std::to_string(q.Candidates.Count()));
        }
        return text;
    };
    for (const auto& run : {std::function(shortRun), std::function(longRun)})
    {
        for (const TCase& c : cases)
        {
            SCOPED_TRACE(c.Name);
            SCOPED_TRACE(run().size());
            auto single = Tv2dViewManager::CreateForScreen(canvas);
            c.Before(*single);
            for (auto& obj : run())
                single->AddObject(std::move(obj), &o, c.Crayon, 3, c.ViewList);
            auto batch = Tv2dViewManager::CreateForScreen(canvas);
            c.Before(*batch);
            std::vector<std::unique_ptr<Tv2dObject>> objects = run();
            batch->AddObjects(objects, &o, c.Crayon, 3, c.ViewList);
            for (const auto& obj : objects)
                EXPECT_EQ(obj, nullptr); // all taken
            const std::vector<std::string> expected = describe(*single);
            EXPECT_EQ(describe(*batch), expected);
            // whole redraws alike
            device.ClearLog();
            single->Redraw(nullptr, 1, false);
            const std::vector<std::string> drawn = device.Lines();
            device.ClearLog();
            batch->Redraw(nullptr, 1, false);
            EXPECT_EQ(device.Lines(), drawn);
        }
    }
    // a run of none makes no group
    std::vector<std::unique_ptr<Tv2dObject>> none(2);
    vm->AddObjects(none, &o, "RUN", 3, 0);
    EXPECT_EQ(vm->Groups.Find(&o), nullptr);
    EXPECT_TRUE(vm->IsEmpty());
}

TEST_F(v2dViewManager, ZoomToExtentsFitsTheScene)
{
    TOwner o;
    vm->AddObject(Line(0, 0, 100, 50), &o, "", 0, 0);
    vm->ZoomToExtents({0, 0, 1000, 500}, nullptr);
    EXPECT_DOUBLE_EQ(canvas.GetScale(), 10);
    EXPECT_TRUE(canvas.IsHistoryArmed());
    Tv2dViewManager empty(canvas, true, false, 100);
    canvas.SetScale(3);
    empty.ZoomToExtents({0, 0, 10, 10}, nullptr);
    EXPECT_EQ(canvas.GetScale(), 3);
}
} // namespace
} // namespace sy

namespace sy
{
namespace
{

TEST_F(v2dViewManager, ExplicitCanvasRedrawErasesTheBackgroundFirst)
{
    TOwner o;
    vm->AddObject(Line(10, 10, 50, 10), &o, "", 0, 0);
    device.ClearLog();
    vm->Redraw(&canvas, 2, false);
    ASSERT_FALSE(device.Calls().empty());
    EXPECT_EQ(device.Lines()[0], "Rectangle (0,0) (1000,1000)");
    device.ClearLog();
    vm->Redraw(nullptr, 2, false); // its own canvas, not given: no erase
    for (const auto& c : device.Calls())
        EXPECT_NE(c.Op, "Rectangle");
    device.ClearLog();
    vm->Redraw(nullptr, 9, false); // no such mode: nothing
    EXPECT_TRUE(device.Calls().empty());
}

// Within a draw level objects are drawn in the order their owners were first
// painted, whatever was selected, made pale or painted again since: a
// selected owner is drawn over the others of its level only while it is
// selected or pale, and an owner painted again (a selection that repaints)
// takes its former places. A owns one object at level 50; B one at level 20
// and two at level 50; C one at level 50; painted A, B, C.
struct v2dDrawOrder : v2dViewManager
{
    TOwner a, b, c;
    // Painters hand their objects over in one run each.
    bool Runs = false;
    TOwner* OwnerOf(char name) { return name == 'A' ? &a : name == 'B' ? &b : &c; }
    void Paint(char name, bool extra)
    {
        TObject* owner = OwnerOf(name);
        const double y = name == 'A' ? 10 : name == 'B' ? 20 : 30;
        std::vector<std::unique_ptr<Tv2dObject>> objects;
        if (name == 'B')
        {
            auto low = Line(0, y, 100, y);
            low->SetLevel(20);
            objects.push_back(std::move(low));
            objects.push_back(Line(0, y + 1, 100, y + 1));
        }
        objects.push_back(Line(0, y + 2, 100, y + 2));
        if (extra)
            objects.push_back(Line(0, y + 3, 100, y + 3));
        if (Runs)
            vm->AddObjects(objects, owner, "", 3, 0);
        else
            for (auto& obj : objects)
                vm->AddObject(std::move(obj), owner, "", 3, 0);
    }
    void PaintFresh()
    {
        vm->BeginUpdate();
        for (char name : {'A', 'B', 'C'})
            Paint(name, false);
        vm->EndUpdate();
    }
    // "paint XY": X and Y deleted and painted again in one bracket ("paint+":
    // with one object more at level 50); "select X", "normal X", "pale X".
    void Run(const std::string& step)
    {
        const std::string verb = step.substr(0, step.find(' '));
        const std::string names = step.substr(step.find(' ') + 1);
        vm->BeginUpdate();
        for (char name : names)
        {
            TObject* owner = OwnerOf(name);
            if (verb == "paint" || verb == "paint+")
            {
                vm->DeleteOwner(owner);
                Paint(name, verb == "paint+");
            }
            else if (verb == "select")
                vm->SelectOwner(owner);
            else if (verb == "normal")
                vm->SetOwnerNormal(owner);
            else if (verb == "pale")
                vm->PaleOwner(owner);
            else
                ADD_FAILURE() << "no such step: " << step;
        }
        vm->EndUpdate();
    }
    // The owners of view list 0 in drawing order.
    std::string Order()
    {
        std::string text;
        vm->DisplayList.GetViewList(0).ForEachNode([&](Tv2dObjectNode& n)
                                                   { text += n.Object->Owner == &a ? 'A' : n.Object->Owner == &b ? 'B' : 'C'; });
        return text;
    }
    // What a whole redraw draws.
    std::vector<std::string> WholeRedraw()
    {
        device.ClearLog();
        vm->Redraw(nullptr, 1, false);
        return device.Lines();
    }
};

TEST_F(v2dDrawOrder, OwnersKeepTheirPlacesInTheirLevel)
{
    struct TCase
    {
        const char* Name;
        std::vector<std::string> Steps;
        const char* Order;
    };
    const TCase cases[] = {
        {"fresh", {}, "BABBC"},
        {"painted again", {"paint B"}, "BABBC"},
        {"two painted again, the later first", {"paint CA"}, "BABBC"},
        {"selected: on top of its level while selected", {"select B"}, "BACBB"},
        {"selected and deselected", {"select B", "normal B"}, "BABBC"},
        {"another painted again while one is raised", {"select B", "paint C", "normal B"}, "BABBC"},
        {"a selection that paints again", {"paint B", "select B", "paint B", "normal B"}, "BABBC"},
        {"pale and selected in turn", {"pale A", "select C", "normal A", "normal C"}, "BABBC"},
        {"painted again with one object more", {"paint+ B"}, "BABBBC"},
        {"painted again while another is pale", {"pale C", "paint AB", "normal C"}, "BABBC"},
    };
    for (const TCase& tc : cases)
        for (bool runs : {false, true})
        {
            SCOPED_TRACE(std::string(tc.Name) + (runs ? ", in runs" : ""));
            Runs = runs;
            vm = Tv2dViewManager::CreateForScreen(canvas);
            PaintFresh();
            const std::vector<std::string> fresh = WholeRedraw();
            for (const std::string& step : tc.Steps)
                Run(step);
            EXPECT_EQ(Order(), tc.Order);
            if (Order() == "BABBC")
            {
                EXPECT_EQ(WholeRedraw(), fresh);
            }
        }
}

// Orders of one level: an object painted again goes in after the last object
// in place with no later order, passing over raised objects and those
// without order (added by hand); a raised one lowered again, and one removed
// and added again, go back to their places.
TEST_F(v2dDrawOrder, AnOrderedNodeGoesAfterTheLastEarlierOneInPlace)
{
    Tv2dViewList list(0, 100);
    auto addAt = [&](int32_t level, uint32_t order)
    {
        auto line = Line(0, 0, 1, 0);
        line->SetLevel(level);
        return list.AddObjectByLevel(line.release(), order);
    };
    auto add = [&](uint32_t order) { return addAt(50, order); };
    auto find = [&](uint32_t order)
    {
        Tv2dObjectNode* found = nullptr;
        list.ForEachNode([&](Tv2dObjectNode& n) { found = n.Order == order && !found ? &n : found; });
        return found;
    };
    auto orders = [&]
    {
        std::vector<uint32_t> result;
        list.ForEachNode([&](Tv2dObjectNode& n) { result.push_back(n.Order); });
        return result;
    };
    for (uint32_t order : {1u, 4u, 0u, 6u})
        add(order);
    Tv2dObjectNode* two = add(2);
    ASSERT_EQ(orders(), (std::vector<uint32_t>{1, 2, 4, 6, 0}));
    ASSERT_TRUE(list.BringToFront(two));
    two->Raised = true;
    ASSERT_EQ(orders(), (std::vector<uint32_t>{1, 4, 6, 0, 2}));
    add(3);
    add(5);
    add(7);
    add(0);
    EXPECT_EQ(orders(), (std::vector<uint32_t>{1, 3, 4, 5, 6, 7, 0, 2, 0}));
    two->Raised = false;
    list.Reinsert(two);
    EXPECT_EQ(orders(), (std::vector<uint32_t>{1, 2, 3, 4, 5, 6, 7, 0, 0}));
    // removed and added again: a removed one no longer counts as in place
    find(5)->Remove();
    find(1)->Remove();
    add(5);
    add(1);
    EXPECT_EQ(orders(), (std::vector<uint32_t>{1, 2, 3, 4, 5, 6, 7, 0, 0}));
    // another level does not count: the first of level 60 goes in at the
    // start of its level, not after the last earlier one of level 50
    addAt(60, 9);
    addAt(60, 1);
    std::vector<int32_t> levels;
    list.ForEachNode([&](Tv2dObjectNode& n) { levels.push_back(n.Object->Level); });
    EXPECT_EQ(orders(), (std::vector<uint32_t>{1, 2, 3, 4, 5, 6, 7, 0, 0, 1, 9}));
    EXPECT_EQ(levels, (std::vector<int32_t>{50, 50, 50, 50, 50, 50, 50, 50, 50, 60, 60}));
}

// Many objects of a level removed and painted again in turns, in runs long
// enough that the places left empty are swept out now and then: the level
// stays in the order of first painting and holds every object once.
TEST_F(v2dDrawOrder, ALongLevelStaysInOrderThroughManyRepaints)
{
    Tv2dViewList list(0, 100);
    std::vector<Tv2dObjectNode*> nodes(400, nullptr);
    auto add = [&](size_t i) { nodes[i] = list.AddObjectByLevel(Line(0, 0, 1, 0).release(), uint32_t(i + 1)); };
    for (size_t i = 0; i < nodes.size(); ++i)
        add(i);
    uint32_t seed = 7;
    auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 8) % uint32_t(nodes.size()); };
    for (int round = 0; round < 30; ++round)
    {
        // a run of removals (some of it adjacent), then painted again in another order
        std::vector<size_t> gone;
        const size_t start = next();
        for (size_t k = 0; k < 260; ++k)
        {
            const size_t i = k < 120 ? (start + k) % nodes.size() : next();
            if (nodes[i] != nullptr)
            {
                nodes[i]->Remove();
                nodes[i] = nullptr;
                gone.push_back(i);
            }
        }
        if (round % 2 == 1)
            std::reverse(gone.begin(), gone.end());
        for (size_t i : gone)
            add(i);
        std::vector<uint32_t> orders;
        list.ForEachNode([&](Tv2dObjectNode& n) { orders.push_back(n.Order); });
        ASSERT_EQ(orders.size(), nodes.size()) << "round " << round;
        for (size_t i = 0; i < orders.size(); ++i)
            ASSERT_EQ(orders[i], i + 1) << "round " << round;
    }
}

} // namespace
} // namespace sy
