#include "Model/modShellViewports.h"

#include "Geometry2D/geoEdgeList2D.h"
#include "Geometry2D/geoLine2D.h"
#include "Geometry2D/geoOBB2D.h"
#include "Geometry2D/geoPolyLoops2D.h"
#include "Geometry2D/geoShellViewports2D.h"
#include "Geometry2D/geoShells2D.h"
#include "Geometry2D/geoTransform2D.h"
#include "Geometry2D/geoShellBearing2D.h"
#include "Geometry2D/geoTrapecid2D.h"
#include "Views/visPainters.h"
#include "modTestSupport.h"
#include "v2d/Render/v2dCanvas.h"
#include "v2d/Render/v2dRecordingCanvas.h"
#include "v2d/v2dModule.h"
#include "v2d/v2dViewManager.h"

namespace sy::test
{
namespace
{

// A registered object bearing a 4 m shell along x, 0.3 thick, 2.5 high.
class TBearer : public TObject, public IgeoShellBearing2D
{
    SY_CLASS(TBearer, TObject)
public:
    TBearer() : Shell(this, true)
    {
        TgeoTrapecid2D t;
        t.SetFromPoints(4, TgeoPoint2D(0, 0), 0.3, TgeoPoint2D(4, 0), 5);
        Shell.SetFromTrapezoid(t, 1);
        auto elevation = TgeoPolygon2D::Create();
        elevation->SetRect(0, 0, 4, 2.5);
        Shell.SetElevationOutline(*elevation);
        // Paired with Unregister in the destructor: the manager is handed this very address, so
        // neither call may be dropped without the other.
        TspRefManager::Instance().Register(this);
    }
    ~TBearer() override { TspRefManager::Instance().Unregister(this); }
    TgeoShell2D* GetShell() override { return &Shell; }
    TgeoShell2D Shell;
};

// Adds only its own class information, so a painter made for TBearer can be shown to pass over a
// subclass.
class TDerivedBearer : public TBearer
{
    SY_CLASS(TDerivedBearer, TBearer)
};

// Logs "name(first)" per call; Intersects answers as told.
class TLogPainter : public TvisShellViewPainter
{
public:
    // The log is borrowed, not owned, so the vector has to outlive whichever list holds the
    // painter.
    TLogPainter(const TClassInfo& cls, std::string name, std::vector<std::string>& log, bool hit = true)
        : TvisShellViewPainter(cls), Name(std::move(name)), Log(&log), Hit(hit)
    {
    }
    // Keeps just the name and the flag, which is enough to compare both the order of calls and
    // which object counted as first.
    void Paint(TObject*, TvisShellViewport&, TObject*, bool first) override
    {
        Log->push_back(Name + (first ? "(first)" : "(other)"));
    }
    bool Intersects(TObject*, const TgeoOBB2D&, const TgeoShellViewport2D&) override { return Hit; }
    std::string Name;
    std::vector<std::string>* Log;
    bool Hit;
};

class ShellViewportsTest : public ModelTest
{
protected:
    Tv2dRecordingCanvas device{dkScreen, 800, 600};
    std::unique_ptr<Tv2dCanvas> canvas;
    std::unique_ptr<Tv2dViewManager> vm;
    TvisPainterList painters;

    void SetUp() override
    {
        ModelTest::SetUp();
        RegisterV2d();
        canvas = std::make_unique<Tv2dCanvas>(device, dkScreen);
        vm = Tv2dViewManager::CreateForScreen(*canvas);
    }
    void TearDown() override
    {
        // The manager was created from the canvas, so it goes first; the device is a member and
        // outlives both.
        vm.reset();
        canvas.reset();
        UnregisterV2d();
        ModelTest::TearDown();
    }
    template <class W = TBearer> std::unique_ptr<W> MakeWall() { return std::make_unique<W>(); }
};

TEST_F(ShellViewportsTest, PaintersOfTheExactClassPaintAndOnlyTheFirstObjectIsFirst)
{
    auto own = MakeWall();
    auto neighbour = MakeWall();
    auto derived = MakeWall<TDerivedBearer>();
    TObject plain;
    std::vector<std::string> log;
    TvisShellViewPainterList list(false);
    list.Add(std::make_unique<TLogPainter>(TBearer::StaticClass(), "A", log));
    list.Add(std::make_unique<TLogPainter>(TBearer::StaticClass(), "Miss", log, false));
    list.Add(std::make_unique<TLogPainter>(TBearer::StaticClass(), "B", log));
    TgeoShellViewport2D geometry(own.get());
    TvisShellTopViewport viewport(*vm, geometry, painters);
    // The last argument names the first object. For own, A and B log "(first)" and Miss is dropped
    // because Intersects answers false; plain and derived match no painter; neighbour then logs
    // "(other)" twice. The expected order also shows that objects form the outer loop and painters
    // the inner one.
    list.PaintAll({own.get(), &plain, derived.get(), neighbour.get()}, *geometry.GetOBB(), viewport, own.get());
    const std::vector<std::string> expected{"A(first)", "B(first)", "A(other)", "B(other)"};
    EXPECT_EQ(log, expected);
}

TEST_F(ShellViewportsTest, ClippingFollowsTheViewportsPolygon)
{
    auto wall = MakeWall();
    TgeoShellViewport2D geometry(wall.get());
    geometry.SetMargins(0.2, 0.15, 0.2, 1, 0.2, 0.2);
    const TgeoTransform2D& t = geometry.GetTransform();

    // without a clip polygon a line passes transformed but whole
    TvisShellViewport open(*vm, geometry, painters, nullptr);
    auto line = TgeoLine2D::CreateFromCoords(-1, -50, 0.1, 50, 0.1);
    auto edges = open.ClipLine(*line);
    ASSERT_EQ(edges->GetCount(), 1);
    // The line's start point, put through the geometry's transformation by hand, must equal the
    // start of the returned edge.
    double x = -50, y = 0.1;
    t.TransformPoint(x, y);
    EXPECT_NEAR(edges->GetEdge(0)->P1.X, x, 1e-9);
    EXPECT_NEAR(edges->GetEdge(0)->P1.Y, y, 1e-9);
    auto square = TgeoPolygon2D::CreateRect(-50, -50, 50, 50);
    EXPECT_EQ(open.ClipPolygon(*square)->GetCount(), 1);

    // the plan section cuts to its rectangle; a line far off leaves nothing
    TvisShellTopViewport top(*vm, geometry, painters);
    auto inside = top.ClipLine(*line);
    ASSERT_EQ(inside->GetCount(), 1);
    // The line is 100 m long and the window spans the 4 m wall plus its margins, so a length below
    // 5 proves that both ends were cut.
    EXPECT_LT(inside->GetEdge(0)->GetLength(), 5.0);
    auto far = TgeoLine2D::CreateFromCoords(-1, -50, 40, 50, 40);
    EXPECT_EQ(top.ClipLine(*far)->GetCount(), 0);
    auto loops = top.ClipPolygon(*square);
    ASSERT_EQ(loops->GetCount(), 1);
    // The square is far larger than the window, so what remains must be the plan rectangle.
    // Comparing boxes leaves the start corner and direction of the loop open.
    TgeoBoundingBox2D clipped, plan;
    clipped.IncludePolygon(*loops->GetLoop(0));
    plan.IncludePolygon(geometry.GetPlanPolygon());
    EXPECT_TRUE(clipped.IsEqualBox(plan, 1e-6));
}

TEST_F(ShellViewportsTest, TopViewportShiftsItsOwnCopyOnly)
{
    // painting the section twice must not shift twice, and the shared
    // transformation that other painters read stays unshifted
    auto wall = MakeWall();
    TgeoShellViewport2D geometry(wall.get());
    geometry.Offset = -1.5;
    geometry.Rebuild();
    // A copy by value, as a reference would follow any change to the shared transformation and
    // hide it.
    const TgeoTransform2D before = geometry.GetTransform();
    for (int i = 0; i < 2; ++i)
    {
        // Each pass makes a new viewport on the same geometry. Were the shift written back, the
        // second pass would be off by -3.0 instead of -1.5.
        TvisShellTopViewport top(*vm, geometry, painters);
        double x = 1, y = 0, px = 1, py = 0;
        top.Transform().TransformPoint(x, y);
        before.TransformPoint(px, py);
        EXPECT_NEAR(x, px, 1e-12);
        EXPECT_NEAR(y, py - 1.5, 1e-12);
    }
    // Compared exactly, without tolerance, because the shared matrix must not be written to at
    // all.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(geometry.GetTransform().GetElement(r, c), before.GetElement(r, c));
    // The offset applies to the plan section alone, so the elevation gives the same y as the
    // unshifted transformation.
    TvisShellElevationViewport elevation(*vm, geometry, painters);
    double x = 1, y = 0, px = 1, py = 0;
    elevation.Transform().TransformPoint(x, y);
    before.TransformPoint(px, py);
    EXPECT_NEAR(y, py, 1e-12);
}

TEST_F(ShellViewportsTest, SectionPaintingUsesTheSectionListAndElevationFindsNone)
{
    auto wall = MakeWall();
    TgeoShellViewport2D geometry(wall.get());
    std::vector<std::string> log;
    TvisShellView& view = TvisShellView::Instance();
    // The painter goes into the section list only, so PaintElevation below must leave the log at
    // its single entry.
    view.SectionList().Add(std::make_unique<TLogPainter>(TBearer::StaticClass(), "S", log));
    view.PaintSection({wall.get()}, *vm, geometry, painters, wall.get());
    view.PaintElevation({wall.get()}, *vm, geometry, painters, wall.get());
    EXPECT_EQ(log, std::vector<std::string>{"S(first)"});
    // a viewport without a live shell paints nothing
    TgeoShellViewport2D empty(nullptr);
    view.PaintSection({wall.get()}, *vm, empty, painters, wall.get());
    EXPECT_EQ(log.size(), 1u);
    // The singleton's painter points to the local log, so it has to go before the test returns.
    TvisShellView::DestroySingleton();
}

} // namespace
} // namespace sy::test
