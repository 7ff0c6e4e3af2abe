#include "Views/visObjectViews.h"

#include "Root/wVisuals.h"
#include "Views/visModule.h"
#include "visTestSupport.h"

#include "v2d/Render/v2dCanvas.h"

#include <algorithm>
#include <cmath>

namespace sy
{
namespace
{

using namespace sy::test;

// Shows its object and the parts listed for it.
class TPartsView : public TvisObjectView
{
public:
    TPartsView(TvisView2D& view, TObject* object, int32_t kind, std::vector<TObject*> parts,
               std::string caption)
        : TvisObjectView(view, object, kind, "~.Floor", true), Parts(std::move(parts)),
          Caption(std::move(caption))
    {
    }
    ~TPartsView() override { ++Freed; }
    void AddObjects() override
    {
        for (TObject* p : Parts)
            View().AddObject(p, "Standard");
    }
    bool ContainsObject(TObject* object) override
    {
        return object == Object() || std::find(Parts.begin(), Parts.end(), object) != Parts.end();
    }
    std::string GetCaption() override { return Caption; }
    std::vector<TObject*> Parts;
    std::string Caption;
    static inline int Freed = 0;
};

// A model object of a class made at run time that is held weakly as model
// objects are.
class TModelVisual : public TwVisual
{
public:
    explicit TModelVisual(const std::string& cls) : fClass(&ClassOf(cls)) {}
    const TClassInfo& ClassType() const noexcept override { return *fClass; }

private:
    const TClassInfo* fClass;
};

class TPartsBuilder : public TvisViewBuilder
{
public:
    TPartsBuilder(int32_t kind, int32_t priority, bool isDefault, std::string caption)
        : TvisViewBuilder(kind, priority, isDefault), Caption(std::move(caption))
    {
    }
    std::unique_ptr<TvisObjectView> CreateObjectView(TvisView2D& view, TObject* object) override
    {
        ++Made;
        return std::make_unique<TPartsView>(view, object, Kind(), Parts, Caption);
    }
    std::string GetCaption() const override { return Caption; }
    std::string Caption;
    std::vector<TObject*> Parts;
    int Made = 0;
};

struct visObjectViews : ViewsFixture
{
    TvisFoilFolder folder;
    TModelObject wall{"TWall"}, floor{"TFloor"}, part{"TWall"};
    std::unique_ptr<TvisView2D> view;
    std::vector<TvisViewReference*> held;
    TLinePainter* wallPainter = nullptr;
    visObjectViews()
    {
        RegisterViews();
        wallPainter = Register("~.Floor", "TWall", true, "W");
        view = std::make_unique<TvisView2D>(device, folder);
        TPartsView::Freed = 0;
        auto& b = TvisViewBuilders::Instance();
        // registered out of priority order on purpose
        b.Register(ClassOf("TWall"), std::make_unique<TPartsBuilder>(kvisWallView, 30, true, "Wandansicht"));
        b.Register(ClassOf("TWall"),
                   std::make_unique<TPartsBuilder>(kvisOpeningView, 10, false, "Öffnungen"));
        b.Register(ClassOf("TWall"), std::make_unique<TPartsBuilder>(kvisSegmentView, 20, false, "Segmente"));
        b.Register(ClassOf("TFloor"), std::make_unique<TPartsBuilder>(kvisFloorView, 0, false, "Grundriss"));
    }
    ~visObjectViews() override
    {
        for (auto* r : held)
            r->Release();
        view.reset();
        UnregisterViews();
    }
    TvisViewReference* Get(TObject& object, int32_t kind)
    {
        TvisViewReference* r = TvisViewBuilders::Instance().GetObjectView(*view, &object, kind);
        if (r != nullptr)
            held.push_back(r);
        return r;
    }
    std::string CaptionOf(TvisViewReference* r) { return r != nullptr ? r->Get()->GetCaption() : "none"; }
};

TEST_F(visObjectViews, BuildersAreChosenByKindElseTheDefault)
{
    TvisViewBuilderSet* set = TvisViewBuilders::Instance().FindSet(ClassOf("TWall"));
    ASSERT_NE(set, nullptr);
    ASSERT_EQ(set->Count(), 3);
    EXPECT_EQ(set->GetItem(0)->GetCaption(), "Öffnungen");
    EXPECT_EQ(set->GetItem(2)->GetCaption(), "Wandansicht");

    TModelObject special("TSpecialWall:TWall");
    const struct
    {
        TObject* Object;
        int32_t Kind;
        const char* Caption;
    } cases[] = {
        {&wall, kvisWallView, "Wandansicht"},  {&wall, kvisSegmentView, "Segmente"},
        {&wall, kvisOpeningView, "Öffnungen"}, {&wall, kvisFloorView, "Wandansicht"}, // default
        {&floor, kvisFloorView, "Grundriss"},  {&floor, kvisWallView, "none"},        // no default
        {&special, kvisWallView, "none"},                                             // exact class only
    };
    for (const auto& c : cases)
        EXPECT_EQ(CaptionOf(Get(*c.Object, c.Kind)), c.Caption) << c.Caption;
}

TEST_F(visObjectViews, SameViewObjectAndKindShareOneCachedView)
{
    TvisViewReference* r1 = Get(wall, kvisWallView);
    TvisViewReference* r2 = Get(wall, kvisWallView);
    EXPECT_EQ(r1, r2);
    EXPECT_EQ(r1->Count(), 2);
    TvisViewReference* any = TvisViewTable::Instance().FindAny(*view, &wall);
    EXPECT_EQ(any, r1);
    any->Release();
    auto* builder =
        static_cast<TPartsBuilder*>(TvisViewBuilders::Instance().FindSet(ClassOf("TWall"))->GetItem(2));
    EXPECT_EQ(builder->Made, 1);
    // another view gets its own
    TvisView2D other(device, folder);
    TvisViewReference* r3 = TvisViewBuilders::Instance().GetObjectView(other, &wall, kvisWallView);
    EXPECT_NE(r3->Get(), r1->Get());
    r3->Release();
}

TEST_F(visObjectViews, HandlesOutliveForgottenObjectsAndDestroyedViews)
{
    TvisViewReference* w = Get(wall, kvisWallView);
    TvisViewReference* f = Get(floor, kvisFloorView);
    TvisViewTable::Instance().ForgetObject(&wall);
    EXPECT_FALSE(w->IsValid());
    EXPECT_TRUE(f->IsValid());
    EXPECT_EQ(TPartsView::Freed, 1);
    view.reset();
    EXPECT_FALSE(f->IsValid());
    EXPECT_EQ(TPartsView::Freed, 2);
    EXPECT_EQ(TvisViewTable::Instance().TableCount(), 0);
}

TEST_F(visObjectViews, RebuildShowsTheObjectsOfTheObjectView)
{
    auto* builder =
        static_cast<TPartsBuilder*>(TvisViewBuilders::Instance().FindSet(ClassOf("TFloor"))->GetItem(0));
    builder->Parts = {&wall, &part};
    TvisViewReference* r = Get(floor, kvisFloorView);
    TvisObjectView* ov = r->Get();
    ov->SetViewRect({0, 0, 800, 600});
    ov->Rebuild(3);
    EXPECT_EQ(view->ViewKey(), "~.Floor");
    EXPECT_EQ(view->Definition().Caption, "Grundriss");
    int xDir = 0, yDir = 0;
    view->Canvas().GetAxisDirections(xDir, yDir);
    EXPECT_EQ(yDir, -1);
    EXPECT_EQ(DisplayOf(view->ViewManager(), &wall), "Standard.Linien/0 |0");
    EXPECT_EQ(DisplayOf(view->ViewManager(), &part), "Standard.Linien/0 |0");
    EXPECT_EQ(PaintLog().size(), 2u);
    EXPECT_FALSE(view->IsDirty());

    // an added object is shown only when the object view contains it
    TModelObject stranger("TWall"), member("TWall");
    ov->ObjectAdded(&stranger, "Standard");
    EXPECT_EQ(DisplayOf(view->ViewManager(), &stranger), "");
    static_cast<TPartsView*>(ov)->Parts.push_back(&member);
    ov->ObjectAdded(&member, "Standard");
    EXPECT_EQ(DisplayOf(view->ViewManager(), &member), "Standard.Linien/0 |0");

    // singling out: everything pale but the chosen objects
    ov->SetPaleFlags();
    ov->ClearPaleFlagsFor({&wall});
    view->Rebuild();
    EXPECT_EQ(DisplayOf(view->ViewManager(), &wall), "Standard.Linien/0 |0");
    EXPECT_EQ(DisplayOf(view->ViewManager(), &part), "Standard.Linien/2 |2");
}

// A view showing some of its objects alone lost them at its next rebuild
// (a block's view drew every object again after a redraw). The objects left
// out stay out, whatever rebuilds the view or selects them, until every
// object is shown again.
TEST_F(visObjectViews, ObjectsShownAloneStayAloneThroughRebuilds)
{
    auto* builder =
        static_cast<TPartsBuilder*>(TvisViewBuilders::Instance().FindSet(ClassOf("TFloor"))->GetItem(0));
    TModelVisual shown("TWall"), left("TWall");
    auto gone = std::make_unique<TModelVisual>("TWall");
    builder->Parts = {&shown, &left, gone.get()};
    TvisObjectView* ov = Get(floor, kvisFloorView)->Get();
    ov->SetViewRect({0, 0, 800, 600});
    ov->ShowAlone({&shown, gone.get()});
    EXPECT_FALSE(ov->ShowsAllObjects());
    // one of the objects shown alone goes: the list holds it weakly
    static_cast<TPartsView*>(ov)->Parts.pop_back();
    gone.reset();
    for (int rebuild = 0; rebuild < 2; ++rebuild)
    {
        SCOPED_TRACE(rebuild);
        ov->Rebuild(3);
        EXPECT_EQ(DisplayOf(view->ViewManager(), &shown), "Standard.Linien/0 |0");
        EXPECT_EQ(DisplayOf(view->ViewManager(), &left), "");
        view->Select(&left);
        view->Flush();
        EXPECT_EQ(DisplayOf(view->ViewManager(), &left), "");
        view->Deselect(&left);
        view->Rebuild();
        EXPECT_EQ(DisplayOf(view->ViewManager(), &left), "");
    }
    ov->ShowAllObjects();
    EXPECT_TRUE(ov->ShowsAllObjects());
    ov->Rebuild(3);
    EXPECT_EQ(DisplayOf(view->ViewManager(), &left), "Standard.Linien/0 |0");
}

TEST_F(visObjectViews, SavedViewIsRestoredInsteadOfFitting)
{
    TvisViewReference* r = Get(wall, kvisWallView);
    TvisObjectView* ov = r->Get();
    ov->SetViewRect({0, 0, 800, 600});
    ov->Rebuild(3);
    view->Canvas().SetScale(7.5);
    ov->SaveView();
    view->Canvas().SetScale(1.0);
    ov->Rebuild(3);
    EXPECT_DOUBLE_EQ(view->Canvas().GetScale(), 7.5);
    ov->ClearSavedView();
    EXPECT_FALSE(ov->Transformation().IsSaved());
}

// A painter that measures a text laid out in pixels (the leaders that join
// wall-number labels) places its objects for the scale the canvas has while
// it paints. What such a painter shows must be painted at the scale the view
// is shown at: after the first fit and after a restored zoom, and without
// doubling its objects; other painters are not run again.
TEST_F(visObjectViews, ObjectsPlacedByScaleArePaintedAtTheShownScale)
{
    auto* builder =
        static_cast<TPartsBuilder*>(TvisViewBuilders::Instance().FindSet(ClassOf("TFloor"))->GetItem(0));
    builder->Parts = {&wall, &part};
    ASSERT_NE(wallPainter, nullptr);
    wallPainter->ByScale = true;
    std::vector<std::pair<TObject*, double>> paints;
    wallPainter->OnPaint = [&](TObject* o) { paints.emplace_back(o, view->Canvas().GetScale()); };
    auto lastScaleOf = [&](TObject* o)
    {
        double scale = -1;
        for (auto [object, s] : paints)
            if (object == o)
                scale = s;
        return scale;
    };
    TvisObjectView* ov = Get(floor, kvisFloorView)->Get();
    ov->SetViewRect({0, 0, 800, 600});
    view->Canvas().SetScale(1.0);

    // the first opening fits the view to its objects
    ov->Rebuild(3);
    const double fitted = view->Canvas().GetScale();
    ASSERT_GT(std::abs(fitted - 1.0), 1e-6) << "the fit must change the scale for this case to show anything";
    EXPECT_DOUBLE_EQ(lastScaleOf(&wall), fitted);
    EXPECT_DOUBLE_EQ(lastScaleOf(&part), fitted);
    EXPECT_EQ(DisplayOf(view->ViewManager(), &wall), "Standard.Linien/0 |0");
    EXPECT_EQ(DisplayOf(view->ViewManager(), &part), "Standard.Linien/0 |0");
    EXPECT_FALSE(view->IsDirty());

    // a kept zoom is restored before the objects are painted, once
    view->Canvas().SetScale(7.5);
    ov->SaveView();
    view->Canvas().SetScale(1.0);
    paints.clear();
    ov->Rebuild(3);
    EXPECT_EQ(paints, (std::vector<std::pair<TObject*, double>>{{&wall, 7.5}, {&part, 7.5}}));
    EXPECT_EQ(DisplayOf(view->ViewManager(), &wall), "Standard.Linien/0 |0");

    // a painter that does not place by scale runs once per object, also
    // when the fit changes the scale
    wallPainter->ByScale = false;
    ov->ClearSavedView();
    view->Canvas().SetScale(1.0);
    paints.clear();
    ov->Rebuild(3);
    EXPECT_GT(std::abs(view->Canvas().GetScale() - 1.0), 1e-6);
    EXPECT_EQ(paints.size(), 2u);
    EXPECT_EQ(DisplayOf(view->ViewManager(), &wall), "Standard.Linien/0 |0");
}

// Paints the members of a block within the block's own painting, through the
// painters of the list (as block printouts paint their walls and
// combinations), and a line of its own.
class TMembersPainter : public TvisPainter
{
public:
    explicit TMembersPainter(std::vector<TObject*> members)
        : TvisPainter(ClassOf("TBlock"), true), Members(std::move(members))
    {
    }
    void PaintObject(TObject*, Tv2dViewManager& vm, TObject* owner, TvisPainterList& list) override
    {
        vm.AddObject(std::make_unique<Tv2dLine>(lkSegment, 0, 0, 20, 20, true), owner, "", 3, -1);
        for (TObject* m : Members)
            list.PaintObject(m, vm, owner);
    }
    std::vector<TObject*> Members;
};

// What a painter that places by scale painted within another object's
// painting is painted again at the shown scale too; and after a zoom by hand
// (a change of the canvas's scale without a rebuild) the view paints again,
// once, what was placed for the former scale, and nothing else.
TEST_F(visObjectViews, ObjectsPlacedByScaleFollowTheScaleAlsoWithinOthersAndAfterAZoom)
{
    TModelObject block{"TBlock"};
    auto members = std::make_unique<TMembersPainter>(std::vector<TObject*>{&wall});
    ASSERT_TRUE(Registry().RegisterPainter("~.Floor", std::move(members)));
    auto* builder =
        static_cast<TPartsBuilder*>(TvisViewBuilders::Instance().FindSet(ClassOf("TFloor"))->GetItem(0));
    // the block alone: what it paints within it must be found through it
    builder->Parts = {&block};
    ASSERT_NE(wallPainter, nullptr);
    std::vector<std::pair<TObject*, double>> paints;
    wallPainter->OnPaint = [&](TObject* o) { paints.emplace_back(o, view->Canvas().GetScale()); };
    TvisObjectView* ov = Get(floor, kvisFloorView)->Get();
    ov->SetViewRect({0, 0, 800, 600});

    struct TCase
    {
        const char* Name;
        bool ByScale;
        double ZoomBy; // 1: no zoom
        // the objects painted again by the zoom's end
        std::vector<TObject*> Repainted;
    };
    const TCase cases[] = {
        {"placed by scale, zoomed", true, 2.5, {&wall}},
        {"placed by scale, not zoomed", true, 1.0, {}},
        {"not placed by scale, zoomed", false, 2.5, {}},
    };
    for (const TCase& tc : cases)
    {
        SCOPED_TRACE(tc.Name);
        wallPainter->ByScale = tc.ByScale;
        view->Canvas().SetScale(1.0);
        paints.clear();
        ov->Rebuild(3);
        const double fitted = view->Canvas().GetScale();
        ASSERT_GT(std::abs(fitted - 1.0), 1e-6) << "the fit must change the scale for this case to show anything";
        // the block's member, in the end at the fitted scale when placed by
        // it (else once, at the scale before the fit)
        ASSERT_EQ(paints.size(), tc.ByScale ? 2u : 1u);
        EXPECT_EQ(paints.back().first, &wall);
        EXPECT_DOUBLE_EQ(paints.back().second, tc.ByScale ? fitted : 1.0);
        // its own line (no layer) and its member's
        const std::string blockShown = DisplayOf(view->ViewManager(), &block);
        EXPECT_EQ(blockShown, "-/0 Standard.Linien/0 |0");

        paints.clear();
        view->Canvas().SetScale(fitted * tc.ZoomBy);
        view->RepaintIfScaleChanged();
        std::vector<TObject*> repainted;
        for (auto [o, scale] : paints)
        {
            repainted.push_back(o);
            EXPECT_DOUBLE_EQ(scale, fitted * tc.ZoomBy);
        }
        std::sort(repainted.begin(), repainted.end());
        std::vector<TObject*> expected = tc.Repainted;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(repainted, expected);
        // painted again, not doubled
        EXPECT_EQ(DisplayOf(view->ViewManager(), &block), blockShown);
        // a second end at the same scale paints nothing
        paints.clear();
        view->RepaintIfScaleChanged();
        EXPECT_TRUE(paints.empty());
    }
}

} // namespace
} // namespace sy
