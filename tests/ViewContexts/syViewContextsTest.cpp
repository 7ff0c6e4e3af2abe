/*
 * Tests how a viewer moves between objects: which objects get a context, how replaced contexts
 * land on a back stack, how tabs follow the current context, and how cached object views vanish
 * with their object. The fixture registers modules, providers and view builders first, then makes
 * a view and a model of one site with two floors, the first holding three walls and a 2D shell.
 * Setting a context needs a provider for the object's exact class and a visible object; a builder
 * then supplies the view. Plans, builders and the tab control are small test classes with fixed
 * answers, so captions, kinds and order can be predicted.
 */
#include "ViewContexts/syViewContexts.h"

#include "../Model/modTestSupport.h"
#include "Controllers/ctrlDocuments.h"
#include "Model/modFloor.h"
#include "Model/modShells2D.h"
#include "Model/modSite.h"
#include "Model/modViewContexts.h"
#include "Model/modWall.h"
#include "Root/wModel.h"
#include "ViewContexts/syNodeViews.h"
#include "Views/visModule.h"
#include "Views/visObjectViews.h"
#include "v2d/Render/v2dRecordingCanvas.h"
#include "v2d/v2dModule.h"

#include <map>

namespace sy::test
{
namespace
{

// A class of its own views that is not shown in its floor's plan (as the
// paper-space plans are), ordered by its number.
class TTestPlan : public TwVisual, public IsyVisibleObject
{
    SY_CLASS(TTestPlan, TwVisual)
public:
    // The tab test relies on this answer: plans say false and get tabs, while walls and the shell
    // say true and get none.
    bool IsShownInParentView() override { return false; }
    void GetAxisFactors(double& x, double& y) override
    {
        x = 1.0;
        y = 1.0;
    }
    std::string GetViewDepictionName() override { return {}; }
    bool IsElevation() override { return false; }
    bool IsPaperView() override { return true; }
    bool IsFloorPlan() override { return false; }
    std::string GetViewCaption() override { return std::string("Plan ").append(std::to_string(Number)); }
    // Tabs are sorted by this value. Plan 1 gives 102 and plan 2 gives 103, both behind a floor's
    // 100.
    int GetViewOrder() override { return Number + 101; }
    int Number = 0;
};

// A visual object without views of its own.
class TPlainVisual : public TwVisual
{
    SY_CLASS(TPlainVisual, TwVisual)
};

// A floor that is a floor only by inheritance.
class TSubFloor : public TFloor
{
    // The class info of its own makes an exact class lookup miss the provider of TFloor, although
    // the object still is a TFloor in C++.
    SY_CLASS(TSubFloor, TFloor)
};

// An object view with a fixed caption, which becomes the first half of a context's title, as
// "Grundriss" in "Grundriss EG".
class TTestObjectView : public TvisObjectView
{
public:
    TTestObjectView(TvisView2D& view, TObject* object, int32_t kind, std::string caption)
        : TvisObjectView(view, object, kind, "~.Floor", true), Caption(std::move(caption))
    {
    }
    std::string GetCaption() override { return Caption; }
    std::string Caption;
};

class TTestBuilder : public TvisViewBuilder
{
public:
    TTestBuilder(int32_t kind, std::string caption, int image)
        : TvisViewBuilder(kind, 0, true), Caption(std::move(caption)), Image(image)
    {
    }
    std::unique_ptr<TvisObjectView> CreateObjectView(TvisView2D& view, TObject* object) override
    {
        // The view gets the builder's own kind, as the requested one is not passed in. A builder
        // used as fallback therefore reports its own kind.
        return std::make_unique<TTestObjectView>(view, object, Kind(), Caption);
    }
    std::string GetCaption() const override { return Caption; }
    int GetImageIndex() const override { return Image; }
    std::string Caption;
    int Image;
};

// The tab control of a viewer window: four fixed tabs, then view tabs.
class TTabs : public IsyViewTabControl
{
public:
    // The defaults describe a fixed tab: visible, no view tab and without an object.
    struct TTab
    {
        bool View = false;
        bool Visible = true;
        TwObject* Object = nullptr;
        int32_t Kind = 0;
        std::string Caption;
        int Image = -1;
    };
    // The four fixed tabs take indices 0 to 3, so the first view tab is always number 4.
    TTabs() : Tabs(4) {}
    virtual ~TTabs() = default;
    int GetTabCount() override { return static_cast<int>(Tabs.size()); }
    // at() throws on a bad index, so a wrong tab number makes the test fail instead of reading
    // past the end.
    bool IsViewTab(int i) override { return Tabs.at(i).View; }
    bool IsTabVisible(int i) override { return Tabs.at(i).Visible; }
    TwObject* GetTabObject(int i) override { return Tabs.at(i).Object; }
    int32_t GetTabViewKind(int i) override { return Tabs.at(i).Kind; }
    void SetViewTab(int i, TwObject* o, int32_t kind, const std::string& caption, int image) override
    {
        // Every field is overwritten, so a reused tab keeps nothing of its former object.
        Tabs.at(i) = {true, true, o, kind, caption, image};
    }
    // The tab stays a view tab and is only hidden and emptied. It is thus free for reuse, and the
    // tab count never shrinks.
    void ClearViewTab(int i) override { Tabs.at(i) = {true, false, nullptr, 0, "", -1}; }
    int AddViewTab() override
    {
        // A new tab starts hidden and shows only after SetViewTab. The first one added gets index
        // 4.
        Tabs.push_back({true, false, nullptr, 0, "", -1});
        return GetTabCount() - 1;
    }
    // The captions of the visible view tabs, in tab order.
    std::vector<std::string> Shown() const
    {
        std::vector<std::string> r;
        for (const auto& t : Tabs)
            if (t.View && t.Visible)
                r.push_back(t.Caption);
        return r;
    }
    std::vector<TTab> Tabs;
};

class ViewContextsTest : public ModelTest
{
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        // The plan class is made known to the factories before any test creates a plan.
        TwClassFactories::Register<TTestPlan>();
        RegisterV2d();
        RegisterViews();
        RegisterViewContexts();
        RegisterModelViewContexts();
        TsyViewContextProviders::Instance().Add(
            std::make_unique<TsyViewContextProvider>(TTestPlan::StaticClass()));
        // TPlainVisual gets a provider though it is no visible object, which lets a test show that
        // a provider alone is not enough.
        TsyViewContextProviders::Instance().Add(
            std::make_unique<TsyViewContextProvider>(TPlainVisual::StaticClass()));
        auto& b = TvisViewBuilders::Instance();
        b.Register(TFloor::StaticClass(), std::make_unique<TTestBuilder>(kvisFloorView, "Grundriss", 66));
        b.Register(TWall::StaticClass(), std::make_unique<TTestBuilder>(kvisWallView, "Wandansicht", 67));
        // Two builders for the same class under different kinds, so one plan yields two tabs.
        b.Register(TTestPlan::StaticClass(), std::make_unique<TTestBuilder>(0x40000000, "Plan", 5));
        b.Register(TTestPlan::StaticClass(), std::make_unique<TTestBuilder>(0x40000001, "Liste", 6));
        View = std::make_unique<TvisView2D>(Device, Folder);

        Model = wCreate<TModel>();
        auto site = wCreate<TSite>();
        site->Caption = "Baustelle";
        Site = site.get();
        for (const char* f : {"EG", "OG"})
        {
            auto floor = wCreate<TFloor>();
            floor->SetIdent(f);
            Floors.push_back(floor.get());
            // The site takes ownership; the pointers kept in Floors, like those in Walls, do not
            // own anything.
            site->GetSiteChildren()->Add(floor.release());
        }
        for (int i = 0; i < 3; ++i)
        {
            auto wall = wCreate<TWall>();
            wall->SetIdent(std::string("W").append(std::to_string(i + 1)));
            Walls.push_back(wall.get());
            Floors[0]->GetChildren().Add(wall.release());
        }
        // Added after the three walls, so the shell is child 3 of the first floor. The provider
        // test fetches it by that index.
        auto shell = wCreate<TmodShell2D>();
        Floors[0]->GetChildren().Add(shell.release());
        Model->GetChildren().Add(site.release());
    }
    void TearDown() override
    {
        // Contexts refer to the view and to model objects, so they go first, then the view, then
        // the model. The modules are unregistered last, in reverse order of their registration.
        Context.reset();
        View.reset();
        Model.reset();
        UnregisterViewContexts();
        UnregisterViews();
        UnregisterV2d();
        ModelTest::TearDown();
    }
    // Plans of the floor, in the order given, numbered as given.
    std::vector<TTestPlan*> AddPlans(TFloor& floor, std::vector<int> numbers)
    {
        std::vector<TTestPlan*> plans;
        for (int n : numbers)
        {
            auto plan = wCreate<TTestPlan>();
            plan->Number = n;
            plans.push_back(plan.get());
            floor.GetChildren().Add(plan.release());
        }
        return plans;
    }

    // Device and Folder are handed to the view, so they are declared before it and outlive it on
    // destruction.
    Tv2dRecordingCanvas Device{dkScreen, 800, 600};
    TvisFoilFolder Folder;
    std::unique_ptr<TvisView2D> View;
    std::unique_ptr<TModel> Model;
    TSite* Site = nullptr;
    std::vector<TFloor*> Floors;
    std::vector<TWall*> Walls;
    std::unique_ptr<TsyViewerContext> Context = std::make_unique<TsyViewerContext>();
};

TEST_F(ViewContextsTest, ProvidersAnswerForTheirExactClassOnly)
{
    auto& providers = TsyViewContextProviders::Instance();
    auto sub = wCreate<TSubFloor>();
    auto wall = wCreate<TWall>();
    auto plain = wCreate<TPlainVisual>();
    // Shown, Order and Caption are compared only where Has and Visible both hold; in the other
    // rows they are mere fillers.
    const struct
    {
        TObject* Object;
        bool Has;     // a provider for the exact class
        bool Visible; // a visible object
        bool Shown;
        int Order;
        const char* Caption;
    } cases[] = {
        {Floors[0], true, true, false, 100, "EG"},
        {Walls[1], true, true, true, 1000, "W2"},
        {Floors[0]->GetChildren().GetItem(3), true, true, true, 1, "Wandschale"}, // the 2D shell
        {sub.get(), false, true, false, 100, ""}, // a subclass has no provider
        {plain.get(), true, false, false, 0, ""}, // a provider, but no views of its own
        {Site, false, false, false, 0, ""},
        {nullptr, false, false, false, 0, ""},
    };
    for (const auto& c : cases)
    {
        // A null object has no class name to ask for, so its row is labelled "nil".
        SCOPED_TRACE(c.Object ? c.Object->ClassName() : std::string("nil"));
        EXPECT_EQ(providers.HasProvider(c.Object), c.Has);
        IsyVisibleObject* visible = wCapabilities::VisibleObjectOf(c.Object);
        ASSERT_EQ(visible != nullptr, c.Visible);
        if (visible && c.Has)
        {
            EXPECT_EQ(visible->IsShownInParentView(), c.Shown);
            EXPECT_EQ(visible->GetViewOrder(), c.Order);
            EXPECT_EQ(visible->GetViewCaption(), c.Caption);
        }
        // a context needs both
        EXPECT_EQ(providers.MakeContext(*View, c.Object, kvisFloorView) != nullptr, c.Has && c.Visible);
    }
    // registering the model twice adds no second provider
    const int count = providers.Count();
    RegisterModelViewContexts();
    EXPECT_EQ(providers.Count(), count);
}

TEST_F(ViewContextsTest, AContextTakesTheBuiltObjectViewAndItsKind)
{
    // No builder is registered for 0x12345, which forces the fallback checked below.
    ASSERT_TRUE(Context->SetContext(*View, Floors[0], 0x12345));
    TsyViewContext* c = Context->GetCurrent();
    ASSERT_NE(c->GetObjectView(), nullptr);
    // no builder for the kind asked: the default builder's view and kind
    EXPECT_EQ(c->GetViewKind(), kvisFloorView);
    EXPECT_EQ(c->GetObject(), Floors[0]);
    EXPECT_EQ(c->GetParent(), Site);
    EXPECT_TRUE(c->IsValid());
    EXPECT_FALSE(c->HasParentContext()); // sites have no provider
    // The title joins the object view's caption and the object's own view caption with a space.
    EXPECT_EQ(c->GetTitle(), "Grundriss EG");

    // the same triple again finds the cached object view
    ASSERT_TRUE(Context->SetContext(*View, Floors[0], kvisFloorView));
    // The second call pushed the first context to the back stack. The two contexts are separate,
    // yet must share one object view.
    EXPECT_EQ(Context->GetCurrent()->GetObjectView(), Context->BackStack().Get(0)->GetObjectView());

    ASSERT_TRUE(Context->SetContext(*View, Walls[0], kvisWallView));
    // Unlike the site, the wall's parent is a floor, and floors have a provider.
    EXPECT_TRUE(Context->GetCurrent()->HasParentContext());
    EXPECT_EQ(Context->GetCurrent()->GetTitle(), "Wandansicht W1");
}

TEST_F(ViewContextsTest, RefusedObjectsKeepTheCurrentContext)
{
    ASSERT_TRUE(Context->SetContext(*View, Floors[0], kvisFloorView));
    TsyViewContext* current = Context->GetCurrent();
    auto sub = wCreate<TSubFloor>();
    TObject plain;
    // The subclass and the site lack a provider, the third is a bare TObject and the last is null.
    for (TObject* o : std::initializer_list<TObject*>{sub.get(), Site, &plain, nullptr})
        EXPECT_FALSE(Context->SetContext(*View, o, kvisFloorView));
    EXPECT_EQ(Context->GetCurrent(), current);
    // The first context had no predecessor to push, and a refused call must not push the current
    // one either.
    EXPECT_EQ(Context->BackStack().Count(), 0);
}

TEST_F(ViewContextsTest, TheBackStackKeepsTheTenNewestAndDropsGoneOnes)
{
    auto plans = AddPlans(*Floors[1], {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    // Each call pushes the context it replaces. After twelve calls plans[11] is current and
    // plans[0] to plans[10] were pushed; the limit of ten drops plans[0].
    for (TTestPlan* p : plans)
        ASSERT_TRUE(Context->SetContext(*View, p, 0x40000000));
    // twelve contexts made: eleven pushed, the oldest dropped
    TsyViewStack& back = Context->BackStack();
    ASSERT_EQ(back.Count(), 10);
    // Index 0 is the oldest entry and index 9 the newest.
    EXPECT_EQ(back.Get(0)->GetObject(), plans[1]);
    EXPECT_EQ(back.Get(9)->GetObject(), plans[10]);

    // a context whose object is gone is not kept
    TsyViewStack stack(10);
    // Made directly and not through the viewer, so that the wall can be deleted while the context
    // is still in hand.
    auto doomed = std::make_unique<TsyViewContext>(*View, kvisWallView, Walls[2]);
    Walls[2]->Delete();
    EXPECT_FALSE(doomed->IsValid());
    EXPECT_EQ(doomed->GetObject(), nullptr);
    stack.Push(std::move(doomed));
    EXPECT_EQ(stack.Count(), 0);
}

TEST_F(ViewContextsTest, TabsForPlansOfTheFloorByNumberAndNoneForWallsAndShells)
{
    // Added as 2, 1, so the expected order can only come from the view order and not from the
    // order of the children.
    AddPlans(*Floors[0], {2, 1});
    TTabs tabs;
    ASSERT_TRUE(Context->SetContext(*View, Floors[0], kvisFloorView));
    Context->BuildTabs(tabs);
    // Builder caption plus view caption: "Plan" and "Plan 1" give "Plan Plan 1". The two builders
    // of one plan stay side by side.
    EXPECT_EQ(tabs.Shown(),
              (std::vector<std::string>{"Plan Plan 1", "Liste Plan 1", "Plan Plan 2", "Liste Plan 2"}));
    // Index 4 is the first tab after the fixed ones and holds plan 1 in its first kind; index 5
    // holds the same plan as "Liste" with image 6.
    EXPECT_EQ(tabs.Tabs[4].Kind, 0x40000000);
    EXPECT_EQ(tabs.Tabs[5].Image, 6);

    // a wall of the floor: its siblings' tabs stay, in the same tabs
    ASSERT_TRUE(Context->SetContext(*View, Walls[0], kvisWallView));
    Context->BuildTabs(tabs);
    EXPECT_EQ(tabs.Shown().size(), 4u);
    // Four fixed and four view tabs: the rebuild reused the existing ones and added none.
    EXPECT_EQ(tabs.GetTabCount(), 8);

    // another floor: the first floor's plans go, their tabs are kept hidden
    ASSERT_TRUE(Context->SetContext(*View, Floors[1], kvisFloorView));
    Context->BuildTabs(tabs);
    EXPECT_TRUE(tabs.Shown().empty());
    EXPECT_EQ(tabs.GetTabCount(), 8);
    for (int i = 4; i < 8; ++i)
        EXPECT_EQ(tabs.Tabs[i].Object, nullptr);

    // and come back, reusing the free tabs
    AddPlans(*Floors[1], {7});
    // The context is unchanged since the last call, so the new plan shows up only if the children
    // are read afresh on each build.
    Context->BuildTabs(tabs);
    EXPECT_EQ(tabs.Shown(), (std::vector<std::string>{"Plan Plan 7", "Liste Plan 7"}));
    // Two of the four free tabs are used again, the other two stay hidden.
    EXPECT_EQ(tabs.GetTabCount(), 8);

    // without a context every view tab is freed
    TsyViewerContext empty;
    empty.BuildTabs(tabs);
    EXPECT_TRUE(tabs.Shown().empty());
}

TEST_F(ViewContextsTest, BusyCountCannotFallBelowZero)
{
    EXPECT_FALSE(Context->IsBusy());
    {
        // The scope raises the busy count and lowers it again on leaving the block.
        TsyBusyScope busy(*Context);
        EXPECT_TRUE(Context->IsBusy());
    }
    EXPECT_FALSE(Context->IsBusy());
    try
    {
        // No busy count is open here, so this call would take it to -1 and must throw.
        Context->EndBusy();
        FAIL() << "no assertion";
    }
    catch (const std::exception& e)
    {
        // Only part of the message is matched, so text before or after it does not matter.
        EXPECT_NE(std::string(e.what()).find("TsyViewerContext inv.: fLockCount >= 0"), std::string::npos);
    }
}

TEST_F(ViewContextsTest, RemovingAWallMakesTheViewTableForgetItsViews)
{
    TvisViewReference* r = TvisViewBuilders::Instance().GetObjectView(*View, Walls[1], kvisWallView);
    ASSERT_NE(r, nullptr);
    // The caller holds a reference and must release it. The lookup that follows shows that the
    // table keeps the view even so.
    r->Release();
    TvisViewReference* cached = TvisViewTable::Instance().FindAny(*View, Walls[1]);
    ASSERT_NE(cached, nullptr);
    // A view found in the table also comes with a reference to give back.
    cached->Release();
    // the wall subscribes the proxy as it joins the model with the document
    auto document = TDocument::Open(std::move(Model));
    Walls[1]->Delete();
    EXPECT_EQ(TvisViewTable::Instance().FindAny(*View, Walls[1]), nullptr);

    // and so does a wall inserted into the open model, and a floor
    auto added = wCreate<TWall>();
    TWall* wall = added.get();
    // The wall is released from its pointer only after the insertion; from then on the floor owns
    // it.
    wall->InsertInto(Floors[1]);
    (void)added.release();
    TvisViewTable& table = TvisViewTable::Instance();
    // The wall comes first because it is a child of this floor; deleting the floor first would
    // take the wall with it.
    for (TwObject* o : std::initializer_list<TwObject*>{wall, Floors[1]})
    {
        SCOPED_TRACE(o->ClassName());
        // The floor kind is asked for the wall too. Walls have a builder for kvisWallView only, so
        // the wall's view comes from the fallback.
        TvisViewReference* built = TvisViewBuilders::Instance().GetObjectView(*View, o, kvisFloorView);
        ASSERT_NE(built, nullptr);
        built->Release();
        TvisViewReference* found = table.FindAny(*View, o);
        ASSERT_NE(found, nullptr);
        found->Release();
        o->Delete();
        EXPECT_EQ(table.FindAny(*View, o), nullptr);
    }
    // The model was moved into the document and ends with it here, before TearDown drops the view
    // and unregisters the modules. The fixture's own Model pointer is already empty by then.
    document.reset();
}

} // namespace
} // namespace sy::test
