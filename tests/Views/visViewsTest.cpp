/*
 * Drives 2D views on the fixture's recording device and checks when a change to a view turns into
 * painted display objects. Each test fills a view through its foils, then reads the result from
 * two places: the paint log, which counts painter calls, and DisplayOf, which prints what the view
 * manager holds for an owner. Changes are collected until a flush, the end of the outermost update
 * bracket or the release of the global lock. The module has to be registered before a view is
 * made.
 */
#include "Views/visViews.h"

#include "Options/optClusters.h"
#include "Options/optTranslation.h"
#include "Views/visColorOptions.h"
#include "Views/visModule.h"
#include "v2d/Attribs/v2dCrayons.h"
#include "visTestSupport.h"

#include "Framework/UpdateManager.h"
#include "Root/wRootSeams.h"
#include "Utils/utlAssert.h"
#include "v2d/v2dViewManager.h"

namespace sy
{
namespace
{

using namespace sy::test;

// Collects the codes of the messages it observes, in order of arrival. The destructor takes it off
// the update manager, so a log that is local to a test leaves no dangling observer behind.
class TCodeLog : public TObject, public IObserver
{
    SY_CLASS(TCodeLog, TObject)
public:
    ~TCodeLog() override
    {
        // Instance() is tested for null so that a log can still be destroyed when there is no
        // update manager.
        if (TUpdateManager* um = TUpdateManager::Instance())
            um->RemoveObserverNode(this);
    }
    void Update(TMessage* message) override { Codes.push_back(message->Code); }
    std::vector<uint32_t> Codes;
};

class TNotes final : public TvisViewObserver
{
public:
    virtual ~TNotes() = default;

public:
    void Notify(const TvisNotification& n) override
    {
        // Kinds grows by one per notification while Entries sums the changes they carry, so a test
        // can check the two separately.
        Kinds.push_back(n.Kind);
        Entries += int(n.Entries.size());
    }
    std::vector<int> Kinds;
    int Entries = 0;
};

// The base fixture has registered v2d and cleared the paint log before this constructor runs, and
// it drops the painter registry after this destructor. Views are locals of the test bodies, so
// they are gone before either teardown.
struct visViews : ViewsFixture
{
    TvisFoilFolder folder;
    TModelObject a{"TWall"}, b{"TWall"};
    visViews()
    {
        RegisterViews();
        Register("~.Floor", "TWall", true, "W");
    }
    ~visViews() override
    {
        // Looked at before the module is unregistered. ADD_FAILURE does not return, so the
        // teardown below still runs and the next test starts from a known state.
        if (TUpdateLocks::Instance()->IsLocked())
            ADD_FAILURE() << "global lock left taken";
        UnregisterViews();
    }
    std::unique_ptr<TvisView2D> NewView()
    {
        auto v = std::make_unique<TvisView2D>(device, folder);
        // Uses the key under which the constructor registered painter W. With another key the view
        // would find no painter for TWall.
        v->SetCategory("~.Floor");
        return v;
    }
};

TEST_F(visViews, ModuleRegistersTheRootSeams)
{
    EXPECT_EQ(wRoot::PainterRegistry(), &TvisPainterManager::Instance());
    EXPECT_EQ(wRoot::ViewRegistry(), &TvisAppViews::Instance());
    EXPECT_TRUE(wRoot::PainterRegistry()->HasPainterFor(ClassOf("TWall")));
    bool found = false;
    for (int i = 0; i < TUpdateLocks::Instance()->Count(); ++i)
        if (TUpdateLocks::Instance()->GetLock(i)->Lockable() == &TvisAppViews::Instance())
        {
            // Guards the loop: without it the priority check would pass unnoticed if no lock
            // belonged to the view registry.
            found = true;
            EXPECT_EQ(TUpdateLocks::Instance()->GetLock(i)->Priority(), 500);
        }
    EXPECT_TRUE(found);
    // the colours are an option cluster of the application, applied at once
    ASSERT_NE(TvisColorOptions::Instance(), nullptr);
    EXPECT_EQ(ToptAppBase::Instance().FindCluster("Colors"), TvisColorOptions::Instance());
    EXPECT_NE(Tv2dCrayons::Instance().Find("GRIP_CRAYON"), nullptr);
    EXPECT_EQ(Tv2dColorSchema::Instance().CurrentName, "Stavoryn");
    EXPECT_EQ(ToptTranslation::Instance().GetCaption("Colors"), "Farben");
    EXPECT_EQ(ToptTranslation::Instance().GetCaption("FillCrayons"), "Füllungen");
}

TEST_F(visViews, ChangesReachTheViewManagerAtFlush)
{
    auto view = NewView();
    TNotes notes;
    TvisAppViews::Instance().AddObserver(&notes);
    EXPECT_EQ(view->Definition().ViewKey, "~.Floor");
    view->AddObject(&a, "Standard");
    EXPECT_TRUE(view->IsDirty());
    EXPECT_EQ(DisplayOf(view->ViewManager(), &a), "");
    view->Flush();
    EXPECT_FALSE(view->IsDirty());
    // The painter's layer "Linien" is qualified by the foil "Standard". The 0 after the slash is
    // the object's state, the one after the bar the group's; selecting turns both into 1.
    EXPECT_EQ(DisplayOf(view->ViewManager(), &a), "Standard.Linien/0 |0");
    view->Select(&a);
    view->Flush();
    EXPECT_EQ(DisplayOf(view->ViewManager(), &a), "Standard.Linien/1 |1");
    view->ObjectChanged(&a);
    view->RemoveObject(&a);
    view->Flush();
    EXPECT_EQ(DisplayOf(view->ViewManager(), &a), "");
    EXPECT_EQ(notes.Kinds, (std::vector<int>{nkObjectsChanged, nkObjectsChanged, nkObjectsChanged}));
    EXPECT_EQ(notes.Entries, 3); // added, changed, removed
    // The registry was handed the address of a local, so the observer must leave before the test
    // body ends.
    TvisAppViews::Instance().RemoveObserver(&notes);
}

TEST_F(visViews, BracketFlushesOnceAndRebuildWinsAtTheEnd)
{
    auto view = NewView();
    view->BeginUpdate();
    view->BeginUpdate();
    view->AddObject(&a, "Standard");
    // A flush inside a bracket paints nothing, and the first EndUpdate only takes the nesting from
    // two to one.
    view->Flush();
    view->EndUpdate();
    EXPECT_TRUE(PaintLog().empty());
    view->EndUpdate();
    EXPECT_EQ(PaintLog().size(), 1u);
    EXPECT_FALSE(view->ViewManager().IsUpdating());

    PaintLog().clear();
    view->BeginUpdate();
    view->Rebuild();
    view->Rebuild();
    view->ObjectChanged(&a);
    EXPECT_TRUE(PaintLog().empty());
    view->EndUpdate();
    EXPECT_EQ(PaintLog().size(), 1u); // one rebuild instead of the flush
    EXPECT_EQ(DisplayOf(view->ViewManager(), &a), "Standard.Linien/0 |0");
    // No bracket is open any more, so one EndUpdate too many asserts.
    EXPECT_THROW(view->EndUpdate(), EAssertionFailed);
}

TEST_F(visViews, GlobalLockHoldsEveryViewUntilTheOutermostRelease)
{
    auto v1 = NewView();
    auto v2 = NewView();
    TCodeLog log;
    TUpdateManager::Instance()->Subscribe(&TvisAppViews::Instance(), &log, false);
    TUpdateLocks::Instance()->BeginUpdate();
    // The global lock already holds the views, so this only deepens the nesting, and the log gets
    // a single locked code.
    TvisAppViews::Instance().BeginUpdate(); // nested: no second bracket
    EXPECT_TRUE(v1->IsLocked());
    v1->AddObject(&a, "Standard");
    v2->AddObject(&b, "Standard");
    v1->Flush();
    v2->Flush();
    // a view opened under the lock joins it
    auto v3 = NewView();
    EXPECT_TRUE(v3->IsLocked());
    v3->AddObject(&a, "Standard");
    TvisAppViews::Instance().EndUpdate();
    EXPECT_TRUE(PaintLog().empty());
    EXPECT_EQ(log.Codes, std::vector<uint32_t>{kvisViewsLocked});
    TUpdateLocks::Instance()->EndUpdate();
    // One object in each of three views makes three calls; object a is painted twice because v1
    // and v3 both show it.
    EXPECT_EQ(PaintLog().size(), 3u);
    EXPECT_FALSE(v3->IsLocked());
    EXPECT_EQ(log.Codes, (std::vector<uint32_t>{kvisViewsLocked, kvisViewsReleased}));
    EXPECT_EQ(DisplayOf(v2->ViewManager(), &b), "Standard.Linien/0 |0");
}

TEST_F(visViews, CategoryAndClearEmptyTheView)
{
    auto view = NewView();
    view->AddObject(&a, "Standard");
    view->Flush();
    view->SetCategory("~.Elevation");
    // No painter is registered under the new key yet, so the list is empty and the old display
    // objects are gone.
    EXPECT_EQ(DisplayOf(view->ViewManager(), &a), "");
    EXPECT_EQ(view->PainterList().Count(), 0);
    EXPECT_EQ(view->Notification().Kind, nkKeyChanged);
    Register("~.Elevation", "TWall", true, "E");
    // The key is the same as before, but it is set again after the registration. The object is not
    // added again: the rebuild finds it still on its foil and paints it with E.
    view->SetCategory("~.Elevation");
    view->Rebuild();
    EXPECT_EQ(PaintLog().back(), "E(TWall)");
    view->Clear();
    EXPECT_EQ(view->Visibility().FoilCount(), 0);
    EXPECT_EQ(view->PainterList().Count(), 0);
    EXPECT_TRUE(view->ViewManager().IsEmpty());
}

TEST_F(visViews, MovingToAHiddenFoilDropsTheOldDisplayObjectsAtOnce)
{
    auto view = NewView();
    view->AddObject(&a, "Standard");
    view->Flush();
    folder.Insert("Aus").SetState(fsHidden);
    view->BeginUpdate();
    view->MoveObjectToFoil(&a, "Aus");
    // Checked inside the bracket: the removal does not wait for EndUpdate, unlike painting.
    EXPECT_EQ(DisplayOf(view->ViewManager(), &a), "");
    view->EndUpdate();
    EXPECT_EQ(DisplayOf(view->ViewManager(), &a), "");
    EXPECT_TRUE(view->Visibility().HasFoil("Aus"));
    // The wall was the only object on "Standard", so the view drops that foil when it moves away.
    EXPECT_FALSE(view->Visibility().HasFoil("Standard"));
}

TEST_F(visViews, EndCodeLeavesOpenViewsWithoutPainters)
{
    auto view = NewView();
    view->AddObject(&a, "Standard");
    view->Flush();
    UnregisterViews();
    EXPECT_EQ(wRoot::PainterRegistry(), nullptr);
    EXPECT_EQ(wRoot::ViewRegistry(), nullptr);
    EXPECT_EQ(view->PainterList().Count(), 0);
    view->ObjectChanged(&a);
    view->Flush(); // paints nothing instead of reaching released painters
    // The one entry comes from the flush before the module was unregistered.
    EXPECT_EQ(PaintLog().size(), 1u);
    view.reset();
    // The fixture's destructor unregisters the module again, so it has to be registered when the
    // test ends.
    RegisterViews();
}

} // namespace
} // namespace sy
