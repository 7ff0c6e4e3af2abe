/*
 * Checks the views of a printed page: their ownership by name in a multi view, the constraints
 * between their frames, and when their content is built or painted again. Simple views draw one
 * line and count their builds, while the object views are judged by a shared paint log. A typical
 * test adds views, attaches constraints given as text, resolves a frame and then reads its edges,
 * since constraints take effect on resolving. Other tests call Prepare, Invalidate and ApplyFrame
 * in sequence and compare the counters, because a view keeps its content until something makes it
 * stale.
 */
#include "Printing/prtViews.h"

#include "prtTestSupport.h"

#include "../Views/visTestSupport.h"

#include "Views/visFoils.h"

#include "v2d/v2dCircles.h"
#include "v2d/v2dLines.h"
#include "v2d/v2dMultiView.h"
#include "v2d/v2dNewTexts.h"
#include "v2d/v2dPolygons.h"

#include "Geometry2D/geoBoundingBox2D.h"
#include "Geometry2D/geoLine2D.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace sy
{
namespace
{

using prtTest::ObjectsOf;

// A custom view drawing one line from (0, 0) to (W, H), counting its builds.
struct TLineView : TprtCustomView
{
    TLineView(Tv2dCanvas& c, std::string name, double w, double h) : TprtCustomView(c, std::move(name)), W(w), H(h)
    {
    }
    // W and H are read at build time, so changing them shows only after the view has been
    // invalidated and built again.
    void DrawContent(Tv2dViewManager& vm) override
    {
        ++Builds;
        vm.AddObject(std::make_unique<Tv2dLine>(lkSegment, 0, 0, W, H, false), nullptr, "", 3, -1);
    }
    double W, H;
    int Builds = 0;
};

struct prtViews : ::testing::Test
{
    // Must stay declared before the canvas reference below, which is bound to a member of it
    // during construction.
    prtTest::TPageCanvas page;
    Tv2dCanvas& canvas = page.Canvas;
    std::unique_ptr<TprtView> Line(const std::string& name, double w = 4, double h = 2)
    {
        return std::make_unique<TLineView>(canvas, name, w, h);
    }
};

TEST_F(prtViews, AddViewRefusesATakenNameAndHandsTheViewBack)
{
    TprtMultiView mv;
    ASSERT_NE(mv.AddView(Line("Model")), nullptr);
    ASSERT_NE(mv.AddView(Line("Legend")), nullptr);
    std::unique_ptr<TprtView> refused;
    auto second = Line("Model");
    // The raw address is taken before the move empties the owner; it is the only way to show later
    // that the very same view came back.
    TprtView* raw = second.get();
    EXPECT_EQ(mv.AddView(std::move(second), &refused), nullptr);
    EXPECT_EQ(refused.get(), raw);
    EXPECT_EQ(mv.ViewCount(), 2);
    EXPECT_NE(mv.FindView("Model"), raw);
    // without a place to go back to, the refused view is freed (under the
    // sanitizer a leak would fail the run)
    EXPECT_EQ(mv.AddView(Line("Legend")), nullptr);
    EXPECT_EQ(mv.AddView(nullptr), nullptr);
    // Names are compared with case. Indexes outside 0 to ViewCount() - 1 give null instead of
    // failing.
    EXPECT_EQ(mv.FindView("model"), nullptr);
    EXPECT_EQ(mv.GetView(2), nullptr);
    EXPECT_EQ(mv.GetView(-1), nullptr);
}

TEST_F(prtViews, TakeViewsLeavesTheRefusedInTheirOrder)
{
    TprtMultiView a, b;
    a.AddView(Line("Model"));
    for (const char* n : {"Model", "Title", "Info"})
        b.AddView(Line(n));
    // "Title" and "Info" move over in their order behind the existing "Model". The second "Model"
    // is refused and stays owned by b, so no view is lost.
    a.TakeViews(b);
    ASSERT_EQ(a.ViewCount(), 3);
    EXPECT_EQ(a.GetView(1)->GetName(), "Title");
    EXPECT_EQ(a.GetView(2)->GetName(), "Info");
    ASSERT_EQ(b.ViewCount(), 1);
    EXPECT_EQ(b.GetView(0)->GetName(), "Model");
    // all names present: nothing moves
    TprtMultiView c;
    for (const char* n : {"Info", "Model", "Title"})
        c.AddView(Line(n));
    a.TakeViews(c);
    EXPECT_EQ(a.ViewCount(), 3);
    ASSERT_EQ(c.ViewCount(), 3);
    EXPECT_EQ(c.GetView(0)->GetName(), "Info");
    EXPECT_EQ(c.GetView(2)->GetName(), "Title");
}

TEST_F(prtViews, ConstraintTextsAttachToTheNamedFrames)
{
    TprtMultiView mv;
    mv.AddView(Line("Paper"));
    mv.AddView(Line("Model"));
    mv.AddView(Line("Legend"));
    TprtFrame& paper = *mv.GetFrame("Paper");
    TprtFrame& model = *mv.GetFrame("Model");
    // The arguments are left, top, width and height: the model below spans 5 to 15 in both
    // directions.
    paper.SetBounds(1, 1, 20, 28);
    model.SetBounds(5, 5, 10, 10);

    // The target stands left of the := and the source right of it. With (resize) only the named
    // corner moves: the left edge goes to 1 + 0.3 = 1.3 while the right edge stays at 15, so the
    // model grows to a width of 13.7.
    EXPECT_NE(mv.AddConstraint2("ConnectVertices: Model.TopLeft(resize) := Paper.TopLeft(shift)", 0.3, 0.3),
              nullptr);
    EXPECT_NE(mv.AddConstraint2("FixedSize: Legend.Height", 12, 12), nullptr);
    EXPECT_NE(mv.AddConstraint2("VariableSize: Legend.Width", 8, 3), nullptr);
    EXPECT_NE(mv.AddConstraint("AlignHorz: Legend.BottomRight", 20), nullptr);
    // One connection is listed at both of its frames, while the size and alignment constraints on
    // the legend are not connections.
    EXPECT_EQ(paper.ConnectionCount(), 1u);
    EXPECT_EQ(model.ConnectionCount(), 1u);
    EXPECT_EQ(model.GetConnection(0)->Source, &paper);

    ASSERT_EQ(mv.ResolveFrame("Paper"), &paper);
    EXPECT_NEAR(model.GetLeft(), 1.3, 1e-12);
    EXPECT_NEAR(model.GetRight(), 15, 1e-12);
    // The legend has no connection to the paper, so it is resolved by its own name. Width 3 and
    // right edge 20 put its left edge at 17.
    TprtFrame& legend = *mv.ResolveFrame("Legend");
    EXPECT_EQ(legend.GetHeight(), 12);
    EXPECT_EQ(legend.GetWidth(), 3);
    EXPECT_EQ(legend.GetRight(), 20);
    EXPECT_TRUE(legend.IsSatisfied());
    EXPECT_EQ(mv.ResolveFrame("Nowhere"), nullptr);
}

TEST_F(prtViews, ConstraintsThatCannotAttachLeaveNothingBehind)
{
    // Only "Model" exists, so the cases naming "Paper" or "Nowhere" fail on the lookup, on the
    // source side as well as on the target side. The others fail on a number that is not finite or
    // on text that cannot be parsed.
    TprtMultiView mv;
    mv.AddView(Line("Model"));
    mv.GetFrame("Model")->SetBounds(1, 2, 3, 4);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct
    {
        const char* text;
        double a, b;
    } cases[] = {
        {"ConnectVertices: Model.TopLeft(resize) := Paper.TopLeft(shift)", 0, 0},
        {"ConnectVertices: Nowhere.TopLeft := Model.TopLeft", 0, 0},
        {"FixedSize: Paper.Height", 5, 5},
        {"FixedSize: Model.Height", nan, 1},
        {"AlignHorz: Model.Left", 1, std::numeric_limits<double>::infinity()},
        {"Gibberish", 1, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        // Null alone is not enough: in the first case the target exists and only the source is
        // missing, so a connection hooked up too early would show in the counts below.
        EXPECT_EQ(mv.AddConstraint2(c.text, c.a, c.b), nullptr);
        TprtFrame& f = *mv.GetFrame("Model");
        EXPECT_EQ(f.OwnConstraintCount(), 0u);
        EXPECT_EQ(f.ConnectionCount(), 0u);
        // Resolving would apply any leftover constraint; the bounds must still be the 1, 2, 3, 4
        // set at the start.
        mv.ResolveFrame("Model");
        EXPECT_EQ(f.GetLeft(), 1);
        EXPECT_EQ(f.GetHeight(), 4);
    }
}

TEST_F(prtViews, RemovingAViewTakesItsConnectionsAlong)
{
    TprtMultiView mv;
    mv.AddView(Line("Paper"));
    mv.AddView(Line("Model"));
    mv.AddConstraint2("ConnectEdges: Model.Left := Paper.Left", 1, 1);
    // Makes sure there is a connection to lose; otherwise the zero after the removal would prove
    // nothing.
    ASSERT_EQ(mv.GetFrame("Paper")->ConnectionCount(), 1u);
    mv.RemoveView("Model");
    EXPECT_EQ(mv.ViewCount(), 1);
    EXPECT_EQ(mv.GetFrame("Paper")->ConnectionCount(), 0u);
    mv.GetFrame("Paper")->SetLeft(3); // must not reach the freed frame
    mv.DeleteView(mv.FindView("Paper"));
    EXPECT_EQ(mv.ViewCount(), 0);
}

TEST_F(prtViews, SetFixedSizePlacesAViewShiftedByItsBottomRightCorner)
{
    // the regression: the size arrived only with the frame's own constraints,
    // after the shift had placed the corner with the old size of 0
    TprtMultiView mv;
    mv.AddView(Line("Paper"));
    mv.AddView(Line("PlanInfo"));
    mv.GetFrame("Paper")->SetBounds(0, 0, 28, 19);
    // The size has to reach the frame here, before the corner is placed: with width 8 and the
    // right edge at 28, the left edge comes to 20.
    mv.FindView("PlanInfo")->SetFixedSize(8, 4);
    mv.AddConstraint2("ConnectVertices: PlanInfo.BottomRight(shift) := Paper.BottomRight(shift)", 0, 0);
    mv.ResolveFrame("Paper");
    TprtFrame& info = *mv.GetFrame("PlanInfo");
    EXPECT_EQ(info.GetRight(), 28);
    EXPECT_EQ(info.GetBottom(), 19);
    EXPECT_EQ(info.GetWidth(), 8);
    EXPECT_EQ(info.GetLeft(), 20);
    // and again with a new size
    mv.FindView("PlanInfo")->SetFixedSize(10, 5);
    mv.ResolveFrame("Paper");
    EXPECT_EQ(info.GetLeft(), 18);
    EXPECT_EQ(info.GetTop(), 14);
    // One constraint for the width and one for the height: the second SetFixedSize replaced the
    // first pair instead of adding to it.
    EXPECT_EQ(info.OwnConstraintCount(), 2u);
}

TEST_F(prtViews, CustomViewBuildsOnceAndFitsItsFrame)
{
    auto owned = std::make_unique<TLineView>(canvas, "Legend", 4, 2);
    TLineView& v = *owned;
    v.Prepare(true, true);
    // The second call finds the view built and must not draw again.
    v.Prepare(true, true);
    EXPECT_EQ(v.Builds, 1);
    EXPECT_TRUE(v.IsBuilt());
    EXPECT_NEAR(v.GetFrame().GetWidth(), 4, 1e-9);
    EXPECT_NEAR(v.GetFrame().GetHeight(), 2, 1e-9);
    // Preparing also pins the frame to the measured content, one constraint per direction.
    EXPECT_EQ(v.GetFrame().OwnConstraintCount(), 2u);

    // Passing true drops the size constraints as well; this is what lets the frame follow the new
    // width of 6 after the next build.
    v.Invalidate(true);
    EXPECT_FALSE(v.IsBuilt());
    EXPECT_EQ(v.GetFrame().OwnConstraintCount(), 0u);
    v.W = 6;
    v.Prepare(true, true);
    EXPECT_EQ(v.Builds, 2);
    EXPECT_NEAR(v.GetFrame().GetWidth(), 6, 1e-9);
    v.ApplyFrame(); // built: not drawn again
    EXPECT_EQ(v.Builds, 2);
    // invalidating without clearing keeps the constraints
    v.Invalidate(false);
    EXPECT_EQ(v.GetFrame().OwnConstraintCount(), 2u);
}

TEST_F(prtViews, ZoomModes)
{
    auto a = std::make_unique<TLineView>(canvas, "A", 4, 2);
    auto b = std::make_unique<TLineView>(canvas, "B", 4, 2);
    for (TLineView* v : {a.get(), b.get()})
        v->GetFrame().SetBounds(0, 0, 10, 10);
    // The rectangle is fitted by its tighter direction: min(10 / 4, 10 / 2) gives the scale of 2.5
    // expected below.
    a->SetZoomRect(0, 0, 4, 2);
    EXPECT_EQ(a->GetZoomMode(), TprtView::zmRect);
    b->SetZoomRect(0, 0, 4, 2);
    b->SetAlignment(16); // a view in zoom mode 2 is not realigned
    a->ApplyFrame();
    b->ApplyFrame();
    EXPECT_EQ(a->GetWindow().Scale, 2.5);
    EXPECT_EQ(b->GetWindow().OriginX, a->GetWindow().OriginX);
    EXPECT_EQ(b->GetWindow().OriginY, a->GetWindow().OriginY);
    // the rectangle resets the alignment
    b->SetAlignment(16);
    // The order matters: an alignment set after the rectangle is stored but has no effect in this
    // mode, while one set before it is reset to 0.
    b->SetZoomRect(0, 0, 4, 2);
    EXPECT_EQ(b->GetAlignment(), 0u);

    a->SetScale(2);
    EXPECT_EQ(a->GetZoomMode(), TprtView::zmScale);
    a->ApplyFrame();
    EXPECT_EQ(a->GetWindow().Scale, 2);
    // Setting the margin also switches the zoom mode, so the fixed scale of 2 no longer applies.
    a->SetFitMargin(0);
    EXPECT_EQ(a->GetZoomMode(), TprtView::zmFit);
    a->SetCentered();
    a->ApplyFrame();
    // fitted into the 10 cm window and centred both ways
    auto box = a->GetViewManager().GetBounds(nullptr, true);
    EXPECT_NEAR(box->GetCenterX(), 5, 1e-6);
    EXPECT_NEAR(box->GetCenterY(), 5, 1e-6);
    EXPECT_LE(box->GetWidth(), 10);
}

TEST_F(prtViews, PaperFrameViewDrawsWhatItsFlagsAsk)
{
    TprtPaperFrameView v(canvas);
    EXPECT_EQ(v.GetName(), "PaperFrame");
    EXPECT_FALSE(v.GetWindow().ClipToBounds);
    // Left, top, width and height: the frame reaches from (1, 2) to (21, 30), which the caption
    // anchors further down depend on.
    v.SetFrameRect(1, 2, 20, 28);
    v.SetFrameVisible(false);
    v.SetPunchmarksOn(false);
    v.SetFoldmarksOn(false);
    // DrawContent is called directly, so each change of a flag needs another call before the
    // objects are looked at.
    v.DrawContent(v.GetViewManager());
    EXPECT_TRUE(v.GetViewManager().IsEmpty());

    v.SetFrameVisible(true);
    v.SetFrameLineWidth(0.05);
    v.DrawContent(v.GetViewManager());
    auto polys = ObjectsOf<Tv2dPolygon>(v.GetViewManager());
    ASSERT_EQ(polys.size(), 1u);
    EXPECT_EQ(ObjectsOf(v.GetViewManager()).size(), 1u);

    for (bool alongTop : {true, false})
    {
        v.SetFrameVisible(false);
        v.SetPunchmarksOn(true);
        v.SetPunchMarks(alongTop, 10, 1);
        // Replaces the previous drawing instead of adding to it; otherwise the second pass would
        // find four circles.
        v.DrawContent(v.GetViewManager());
        auto circles = ObjectsOf<Tv2dCircle>(v.GetViewManager());
        ASSERT_EQ(circles.size(), 2u);
        std::vector<std::pair<double, double>> centres;
        for (auto* c : circles)
        {
            EXPECT_EQ(c->Circle.Radius, 0.25);
            centres.emplace_back(c->Circle.Center.X, c->Circle.Center.Y);
        }
        // Sorted so that the test does not depend on the order in which the holes are drawn. They
        // lie 4 to either side of the given point (10, 1): at x 6 and 14 along the top, at y -3
        // and 5 otherwise.
        std::sort(centres.begin(), centres.end());
        if (alongTop)
            EXPECT_EQ(centres, (std::vector<std::pair<double, double>>{{6, 1}, {14, 1}}));
        else
            EXPECT_EQ(centres, (std::vector<std::pair<double, double>>{{10, -3}, {10, 5}}));
        auto lines = ObjectsOf<Tv2dLine>(v.GetViewManager());
        ASSERT_EQ(lines.size(), 1u);
        const TgeoLine2D& l = *lines[0]->Line;
        // one unit long, across the line of the holes
        EXPECT_NEAR(std::hypot(l.P2.X - l.P1.X, l.P2.Y - l.P1.Y), 1, 1e-12);
        EXPECT_EQ(alongTop ? l.P1.X : l.P1.Y, alongTop ? 10 : 1);
    }

    v.SetPunchmarksOn(false);
    v.SetFoldmarksOn(true);
    v.SetFoldMarks(true, 3, 7, 1, 2);
    // Captions do not depend on the frame being visible; it was switched off in the loop above and
    // both texts are still expected.
    v.SetTopCaption("oben");
    v.SetBottomCaption("unten");
    v.DrawContent(v.GetViewManager());
    auto lines = ObjectsOf<Tv2dLine>(v.GetViewManager());
    // With the punch marks off, the only lines left are the two fold marks, each horizontal and
    // half a unit long.
    ASSERT_EQ(lines.size(), 2u);
    for (auto* l : lines)
    {
        EXPECT_NEAR(l->Line->P2.X - l->Line->P1.X, 0.5, 1e-12);
        EXPECT_EQ(l->Line->P1.Y, l->Line->P2.Y);
    }
    auto texts = ObjectsOf<Tv2dNewText>(v.GetViewManager());
    ASSERT_EQ(texts.size(), 2u);
    for (auto* t : texts)
    {
        if (t->GetText() == "oben")
        {
            // The top caption starts at the left frame edge, 0.05 above the top: 2 - 0.05 = 1.95.
            EXPECT_NEAR(t->Anchor.X, 1, 1e-12);
            EXPECT_NEAR(t->Anchor.Y, 1.95, 1e-12);
            EXPECT_EQ(t->HorzAlign, 0);
            EXPECT_EQ(t->VertAlign, 0);
        }
        else
        {
            EXPECT_EQ(t->GetText(), "unten");
            // The bottom caption hangs on the middle of the frame, 1 + 20 / 2 = 11, and 0.05 below
            // its lower edge, 2 + 28 + 0.05 = 30.05.
            EXPECT_NEAR(t->Anchor.X, 11, 1e-12);
            EXPECT_NEAR(t->Anchor.Y, 30.05, 1e-12);
            EXPECT_EQ(t->HorzAlign, 1);
            EXPECT_EQ(t->VertAlign, 3);
        }
    }
}

TEST_F(prtViews, AttachedWindowsLeaveTheManagerWhenTheirViewDies)
{
    // Declared outside the inner block so that it outlives the views: the count falls from 2 to 1
    // when one view is deleted and to 0 when the multi view goes, leaving no window of a dead view
    // behind.
    Tv2dMultiViewManager manager(canvas, 1);
    {
        TprtMultiView mv;
        mv.AddView(Line("A"));
        mv.AddView(Line("B"));
        mv.AttachAll(manager);
        EXPECT_EQ(manager.WindowCount(), 2);
        mv.DeleteView(mv.FindView("A"));
        EXPECT_EQ(manager.WindowCount(), 1);
    }
    EXPECT_EQ(manager.WindowCount(), 0);
}

// Object views on a page canvas, their objects painted by a line painter
// that logs its calls.
struct prtObjectViews : test::ViewsFixture
{
    prtTest::TPageCanvas page;
    TvisFoilFolder folder;
    // The views are given the address of these objects, so they live in the fixture and outlast
    // the views made in a test.
    test::TModelObject wall{"TWall"}, other{"TWall"};
    prtObjectViews() { Register("~.Elevation", "TWall", true, "W"); }
    // Gives each caller a separate view with the same key, object, scale and frame, so that
    // differences come only from the calls made afterwards.
    std::unique_ptr<TprtObjectView> View()
    {
        auto view = std::make_unique<TprtObjectView>(page.Canvas, 1, folder, "Model");
        view->SetViewKey("~.Elevation");
        view->GetVisibility().AddObject(&wall, "Wand");
        view->SetScale(2);
        view->GetFrame().SetBounds(0, 0, 100, 100);
        return view;
    }
    // Union of the bounds of the shown objects, used to compare where two views have put their
    // content.
    static TgeoBoundingBox2D Bounds(TprtView& view)
    {
        TgeoBoundingBox2D box;
        for (Tv2dObject* o : ObjectsOf(view.GetViewManager()))
            o->AddBounds(box, nullptr);
        return box;
    }
};

// The layouters paint a model view to measure it and then place it: the
// placing frame keeps those objects (they follow the window to where a fresh
// paint would put them); later frames, and a frame after the shown objects
// changed, paint again.
TEST_F(prtObjectViews, TheFirstFrameAfterBuildingKeepsWhatWasPainted)
{
    auto built = View();
    built->BuildContent();
    ASSERT_EQ(test::PaintLog().size(), 1u);
    // The frame moves and shrinks after the painting, so the kept objects are only right if they
    // follow the window to its new place.
    built->GetFrame().SetBounds(10, 20, 50, 40);
    built->ApplyFrame();
    EXPECT_EQ(test::PaintLog().size(), 1u);

    // the same view painted only by its frame
    auto fresh = View();
    fresh->GetFrame().SetBounds(10, 20, 50, 40);
    fresh->ApplyFrame();
    EXPECT_EQ(test::PaintLog().size(), 2u);
    const TgeoBoundingBox2D kept = Bounds(*built), painted = Bounds(*fresh);
    ASSERT_TRUE(painted.IsValid());
    EXPECT_EQ(ObjectsOf(built->GetViewManager()).size(), 1u);
    EXPECT_NEAR(kept.MinX, painted.MinX, 1e-9);
    EXPECT_NEAR(kept.MinY, painted.MinY, 1e-9);
    EXPECT_NEAR(kept.MaxX, painted.MaxX, 1e-9);
    EXPECT_NEAR(kept.MaxY, painted.MaxY, 1e-9);

    // a second frame paints again, and so does one after the view's
    // objects were reached
    built->ApplyFrame();
    EXPECT_EQ(test::PaintLog().size(), 3u);
    // Paints the one wall, the fourth entry. Reaching the visibility then makes this content
    // stale, so the next frame paints both objects: 4 + 2 = 6.
    built->BuildContent();
    built->GetVisibility().AddObject(&other, "Wand");
    built->ApplyFrame();
    EXPECT_EQ(test::PaintLog().size(), 6u);
    // Two objects and not three: the new painting replaced the wall painted by BuildContent.
    EXPECT_EQ(ObjectsOf(built->GetViewManager()).size(), 2u);
    // so does one after the view key changed
    built->BuildContent();
    // The key is the same as before, yet setting it already counts as a change, and the next frame
    // paints both objects again.
    built->SetViewKey("~.Elevation");
    const size_t before = test::PaintLog().size();
    built->ApplyFrame();
    EXPECT_EQ(test::PaintLog().size(), before + 2);
}

} // namespace
} // namespace sy
