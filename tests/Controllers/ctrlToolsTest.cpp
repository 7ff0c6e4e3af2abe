/*
 * Checks the tool stack with its options and menus, the rubber band, and the lookup of controllers
 * by class and category. The tool tests push TLoggingTool objects through ToolFixture; tools and
 * options note their calls in one shared log, so an expected list fixes the order across all of
 * them. The log is reached through a global pointer that ToolFixture clears only after the
 * document, and the stack with it, is gone. The rubber band tests need no fixture, only a canvas
 * that models XOR drawing.
 */
#include "ctrlTestSupport.h"

#include <gmock/gmock.h>

using namespace sy;
using namespace sy::test;
using ::testing::ElementsAre;

namespace
{
std::vector<std::string>* gLog = nullptr;

void Note(const std::string& text)
{
    // Without a log the note is dropped, so tools and options can also live outside a ToolFixture
    // test.
    if (gLog)
        gLog->push_back(text);
}

class TNamedOption : public TToolOption
{
    SY_CLASS(TNamedOption, TToolOption)
public:
    TNamedOption(TTool* tool, std::string name, bool handles)
        : TToolOption(tool), fName(std::move(name)), fHandles(handles)
    {
    }
    void Show() override { Note("show " + fName); }
    void Hide() override { Note("hide " + fName); }
    void HandleKey(TObject*, int& key, bool, bool& handled) override
    {
        Note("key " + fName + " " + std::to_string(key));
        // Sets the flag but never clears it, so an option that does not handle the key leaves an
        // earlier option's answer standing.
        if (fHandles)
            handled = true;
    }

private:
    std::string fName;
    bool fHandles;
};

class TLoggingTool : public TTool
{
    SY_CLASS(TLoggingTool, TTool)
public:
    TLoggingTool(TObject* owner, std::string name) : TTool(owner), Name(std::move(name)) {}
    // Makes the moment of release visible in the log, between the show and hide calls around it.
    ~TLoggingTool() override { Note("free " + Name); }
    void DblClick(TObject*) override { Note("dbl " + Name); }
    void MouseDown(TObject* s, int button, TShiftState shift, int x, int y) override
    {
        Note("down " + Name);
        // The base class reacts to the right and middle buttons, so the call has to be passed on
        // after it is noted.
        TTool::MouseDown(s, button, shift, x, y);
    }
    void Terminate(bool accepted, int code) override
    {
        // Does not call the base class, so a terminated tool stays where it is on the stack and
        // the test can go on using it.
        Note("terminate " + Name + (accepted ? " yes " : " no ") + std::to_string(code));
    }
    void FillPopupMenu(TToolPopupMenu& menu) override
    {
        for (int i = 0; i < MenuItems; ++i)
            menu.AddItem({"Eintrag", -1, nullptr});
    }
    void GetStateText(std::string& text) override { text = "Status " + Name; }
    int GetCursor() override { return 7; }
    void Paint(Tv2dViewManager& viewManager) override
    {
        Note("paint " + Name);
        TTool::Paint(viewManager);
    }
    std::string Name;
    // Number of entries offered to the popup menu; 0 leaves the menu empty.
    int MenuItems = 0;
};

// Pushes a fresh tool of its kind when run.
class TRestartAction : public TToolActionBase
{
    SY_CLASS(TRestartAction, TToolActionBase)
public:
    std::string GetText() override { return "Neu"; }
    bool IsEnabled() override { return true; }
    void Execute() override
    {
        ++Runs;
        // With no stack set the action only counts its runs. Otherwise the new tool arrives while
        // the stack is still busy popping the old one.
        if (Stack)
            Stack->Push(TTool::Create<TLoggingTool>(Stack, "again"));
    }
    TToolStack* Stack = nullptr;
    int Runs = 0;
};

class ToolFixture : public ControllersFixture
{
protected:
    void SetUp() override
    {
        ControllersFixture::SetUp();
        gLog = &Log;
        auto model = wCreate<TModel>();
        Doc = TDocument::Open(std::move(model));
        Node = Doc->AddNode(
            nullptr, [this](TDocumentNode*) { ++StateChanges; }, [this](TDocumentNode*) { ++CursorChanges; });
        // Borrowed from the node, which belongs to Doc: Node and Stack both dangle once Doc is
        // reset.
        Stack = &Node->ToolStack();
        Stack->SetOnEmpty([this](TToolStack*) { ++Empties; });
    }
    void TearDown() override
    {
        // The document goes first so that the tools still on the stack can note their release;
        // gLog is cleared before Log itself is destroyed.
        Doc.reset();
        gLog = nullptr;
        ControllersFixture::TearDown();
    }
    TLoggingTool* Push(const std::string& name, std::vector<std::pair<std::string, bool>> options = {})
    {
        auto tool = TTool::Create<TLoggingTool>(Stack, name);
        // Options are added before the push, because the push is what shows them.
        for (auto& [option, handles] : options)
            tool->AddOption(std::make_unique<TNamedOption>(tool.get(), option, handles));
        // Fetched before the move empties tool; valid until the stack frees the tool.
        TLoggingTool* raw = tool.get();
        Stack->Push(std::move(tool));
        return raw;
    }

    std::vector<std::string> Log;
    std::unique_ptr<TDocument> Doc;
    TDocumentNode* Node = nullptr;
    TToolStack* Stack = nullptr;
    int Empties = 0;
    int StateChanges = 0;
    int CursorChanges = 0;
};
} // namespace

TEST_F(ToolFixture, PushingAndPoppingSwapTheOptionsShown)
{
    Push("a", {{"A", false}});
    Push("b", {{"B", false}});
    EXPECT_THAT(Log, ElementsAre("show A", "hide A", "show B"));
    Log.clear();
    Stack->PopAndRelease();
    // The option below is shown once before the popped tool is freed and again afterwards.
    EXPECT_THAT(Log, ElementsAre("hide B", "show A", "free b", "show A"));
    // Two pushes and one pop make three state changes.
    EXPECT_EQ(StateChanges, 3);
    // The log above holds six show and hide calls in total, and the bar is hidden and shown again
    // once for each: six balanced pairs, none nested.
    EXPECT_THAT(Window.Log,
                ElementsAre("hide bar", "show bar", "hide bar", "show bar", "hide bar", "show bar",
                            "hide bar", "show bar", "hide bar", "show bar", "hide bar", "show bar"));
}

TEST_F(ToolFixture, AToolWithoutOptionsNeverTouchesTheBar)
{
    Push("a");
    Push("b");
    Stack->PopAndRelease();
    EXPECT_TRUE(Window.Log.empty());
}

// The tool notes MouseDown on entry, so the single "down a" proves that the stack held back the
// first press and let the second one through.
TEST_F(ToolFixture, ADoubleClickSwallowsTheFollowingMouseDownOnly)
{
    Push("a");
    Stack->DblClick(nullptr);
    Stack->MouseDown(nullptr, mbLeft, 0, 1, 1);
    Stack->MouseDown(nullptr, mbLeft, 0, 1, 1);
    EXPECT_THAT(Log, ElementsAre("dbl a", "down a"));
}

TEST_F(ToolFixture, BaseToolReactsToRightMiddleAndMouseUp)
{
    TLoggingTool* a = Push("a");
    // Two items give a menu of size 2. With the count back at 0 the same right click reaches the
    // tool but adds nothing to Window.MenuItems.
    a->MenuItems = 2;
    Stack->MouseDown(nullptr, mbRight, 0, 0, 0);
    a->MenuItems = 0;
    Stack->MouseDown(nullptr, mbRight, 0, 0, 0); // an empty menu is not shown
    EXPECT_THAT(Window.MenuItems, ElementsAre(2));
    Stack->MouseDown(nullptr, mbMiddle, 0, 0, 0);
    const int before = StateChanges;
    Stack->MouseUp(nullptr, mbLeft, 0, 0, 0);
    EXPECT_EQ(StateChanges, before + 1);
    // Two right clicks and the middle click make three "down" entries; only the middle one
    // terminates, accepted and with code 1.
    EXPECT_THAT(Log, ElementsAre("down a", "down a", "down a", "terminate a yes 1"));
    std::string text;
    Stack->GetStateText(text);
    EXPECT_EQ(text, "Status a");
    EXPECT_EQ(Stack->GetCursor(), 7);
    a->CursorChanged();
    EXPECT_EQ(CursorChanges, 1);
}

TEST_F(ToolFixture, PoppingTheLastToolFiresOnEmptyOnceAnArmedToolRestarts)
{
    Push("a");
    Stack->PopAndRelease();
    EXPECT_EQ(Empties, 1);
    TRestartAction action;
    action.Stack = Stack;
    TLoggingTool* b = Push("b");
    b->Arm(&action);
    Stack->PopAndRelease();
    EXPECT_EQ(action.Runs, 1);
    // Still 1 from the first pop: the armed action refilled the stack, so it did not count as
    // empty.
    EXPECT_EQ(Empties, 1);
    ASSERT_FALSE(Stack->IsEmpty());
    EXPECT_EQ(static_cast<TLoggingTool*>(Stack->GetTop())->Name, "again");
    // cancelling disarms: nothing restarts
    TLoggingTool* c = Push("c");
    c->Arm(&action);
    // Cancel terminates with "no" and code 2. The logging tool's Terminate does not pop, so c is
    // still there to be asked whether it is armed.
    c->Cancel();
    EXPECT_FALSE(c->Armed());
    EXPECT_THAT(Log, ::testing::Contains("terminate c no 2"));
}

// PopAll with an OnEmpty handler that pushes the default tool must not
// refill the stack for ever.
TEST_F(ToolFixture, PopAllEndsWithOneDefaultToolWhenOnEmptyPushesIt)
{
    int pushed = 0;
    Stack->SetOnEmpty(
        [&](TToolStack* s)
        {
            ++pushed;
            s->Push(TTool::Create<TLoggingTool>(s, "default"));
        });
    Push("a");
    Push("b");
    // Both a and b go, then the handler runs once and its tool is left alone. Depth is 1 because
    // the sentinel is not counted.
    Stack->PopAll();
    EXPECT_EQ(pushed, 1);
    EXPECT_EQ(Stack->Depth(), 1);
    EXPECT_EQ(static_cast<TLoggingTool*>(Stack->GetTop())->Name, "default");
}

// Clear takes the sentinel too; a stack used again after it must work as a
// fresh one (it crashed on the first pop).
TEST_F(ToolFixture, AClearedStackWorksAgainAsAFreshOne)
{
    Push("a");
    Stack->Clear();
    EXPECT_TRUE(Stack->IsEmpty());
    // After Clear there is not even a sentinel, so GetTop gives null here, whereas after PopAll
    // below it gives the sentinel.
    EXPECT_EQ(Stack->GetTop(), nullptr);
    Push("b", {{"B", false}});
    Push("c");
    EXPECT_EQ(Stack->Depth(), 2);
    Stack->MouseDown(nullptr, mbLeft, 0, 1, 1);
    Log.clear();
    // Taken just before PopAll, so that the check at the end counts only what PopAll itself fires.
    const int empties = Empties;
    Stack->PopAll();
    // Popping c, which has no options, shows B before and after the release; popping b then hides
    // B and has nothing below to show.
    EXPECT_THAT(Log, ElementsAre("show B", "free c", "show B", "hide B", "free b"));
    EXPECT_TRUE(Stack->IsEmpty());
    ASSERT_NE(Stack->GetTop(), nullptr);
    EXPECT_TRUE(Stack->GetTop()->IsSentinel());
    EXPECT_EQ(Empties, empties + 1);
}

TEST_F(ToolFixture, RemovingAToolFromTheMiddleKeepsTheOrderAndTheOptions)
{
    Push("a", {{"A", false}});
    TLoggingTool* b = Push("b", {{"B", false}});
    Push("c", {{"C", false}});
    Log.clear();
    b->Remove();
    // Options of b were already hidden when c was pushed, so its removal neither shows nor hides
    // anything.
    EXPECT_THAT(Log, ElementsAre("free b"));
    EXPECT_EQ(Stack->Depth(), 2);
    EXPECT_EQ(static_cast<TLoggingTool*>(Stack->GetTop())->Name, "c");
    EXPECT_EQ(static_cast<TLoggingTool*>(Stack->GetTop()->GetBelow())->Name, "a");
    // Never pushed, so Remove finds nothing to hand back and leaves the stack as it was.
    TLoggingTool stray(nullptr, "stray");
    EXPECT_EQ(Stack->Remove(&stray), nullptr);
    EXPECT_EQ(Stack->Depth(), 2);
    // From the top the steps down are c, a and then the sentinel, whose removal must have no
    // effect.
    Stack->GetTop()->GetBelow()->GetBelow()->Remove(); // the sentinel stays
    EXPECT_EQ(Stack->Depth(), 2);
}

TEST_F(ToolFixture, OptionKeysReachEveryOption)
{
    Push("a", {{"A", true}, {"B", false}});
    Log.clear();
    int key = 65;
    bool handled = false;
    Stack->HandleOptionKey(nullptr, key, true, handled, 0);
    EXPECT_TRUE(handled);
    // A marks the key as handled, yet B still hears it: the flag does not stop the round, and
    // options are asked in the order they were added.
    EXPECT_THAT(Log, ElementsAre("key A 65", "key B 65"));
}

TEST_F(ToolFixture, DestroyingTheStackReleasesEveryToolWithoutADefaultTool)
{
    int pushed = 0;
    Stack->SetOnEmpty([&](TToolStack*) { ++pushed; });
    Push("a");
    Push("b");
    // Frees the stack along with its node. The tools go from the top down, and OnEmpty stays
    // silent, as a tool pushed now would land on a dying stack.
    Doc.reset();
    EXPECT_EQ(pushed, 0);
    EXPECT_THAT(Log, ElementsAre("free b", "free a"));
}

TEST_F(ToolFixture, ToolsPaintFromTheTopDownAndDropTheirOldFeedback)
{
    TLoggingTool* a = Push("a");
    TLoggingTool* b = Push("b");
    // Owns a line in the view manager but is not on the stack, so painting must leave its group
    // alone.
    TLoggingTool stranger(nullptr, "stranger");
    auto line = [] { return std::make_unique<Tv2dLine>(lkSegment, 0, 0, 10, 0, true); };
    ViewManager->AddObject(line(), a, "", 3, 0);
    ViewManager->AddObject(line(), b, "", 3, 0);
    ViewManager->AddObject(line(), &stranger, "", 3, 0);
    Log.clear();
    Node->PaintTools();
    TFakeView* view = Views.back();
    // One pair of brackets encloses the painting of the whole stack, not one pair per tool.
    EXPECT_THAT(view->Log, ElementsAre("paint(", ")"));
    EXPECT_THAT(Log, ElementsAre("paint b", "paint a"));
    EXPECT_EQ(ViewManager->Groups.Find(a), nullptr);
    EXPECT_EQ(ViewManager->Groups.Find(b), nullptr);
    EXPECT_NE(ViewManager->Groups.Find(&stranger), nullptr);
}

TEST_F(ToolFixture, StateInfoEntriesGoBesideOrBelowTheCurrentEntry)
{
    TLoggingTool* a = Push("a");
    TToolStateInfoTree tree;
    // An entry below the current one needs a root, so an empty tree throws. The inner catch checks
    // the text and rethrows so that EXPECT_THROW can check the type.
    EXPECT_THROW(
        {
            try
            {
                a->AddStateInfo(tree, true, false);
            }
            catch (const Exception& e)
            {
                EXPECT_STREQ(e.what(), "Root undefiniert!");
                throw;
            }
        },
        Exception);
    // The first flag chooses below (true) or beside (false) the current entry, the second picks
    // style 4 or 0. In an empty tree the entry beside becomes the root.
    a->AddStateInfo(tree, false, true);
    ASSERT_NE(tree.Root(), nullptr);
    EXPECT_EQ(tree.Root()->Entry().Text, "Status a");
    EXPECT_EQ(tree.Root()->Entry().Style, 4);
    a->AddStateInfo(tree, true, false);
    EXPECT_EQ(tree.Root()->GetChildCount(), 1);
    EXPECT_EQ(tree.Current()->Entry().Style, 0);
    // The current entry is the root's first child, so an entry beside it becomes the second: the
    // count goes from 1 to 2.
    a->AddStateInfo(tree, false, false);
    EXPECT_EQ(tree.Root()->GetChildCount(), 2);
    tree.SetCurrent(nullptr);
    try
    {
        a->AddStateInfo(tree, false, false);
        FAIL();
    }
    catch (const Exception& e)
    {
        EXPECT_STREQ(e.what(), "Current undefiniert!");
    }
}

TEST_F(ToolFixture, ActionProxiesOutliveTheirActionAndFreeThemselves)
{
    TToolActionProxy* proxy = nullptr;
    {
        TRestartAction action;
        proxy = action.GetProxy();
        // This check takes a reference of its own, as each GetProxy call adds one. The count goes
        // 1, 2, then 1 after the Release below, so the proxy survives the action, and 0 after the
        // last Release.
        EXPECT_EQ(action.GetProxy(), proxy);
        EXPECT_EQ(proxy->Count(), 2);
        EXPECT_EQ(proxy->Action(), &action);
        proxy->Release();
    }
    // The destroyed action has cut the link, so a holder of the proxy sees null and not a dangling
    // pointer.
    EXPECT_EQ(proxy->Action(), nullptr);
    proxy->Release(); // frees it (the sanitizer sees a leak otherwise)
    TRestartAction other;
    // The only reference is given back at once, so the proxy frees itself and the action must
    // forget it.
    other.GetProxy()->Release();
    EXPECT_EQ(other.Proxy(), nullptr);
}

TEST_F(ToolFixture, PopupImagesAreSharedAndCounted)
{
    // AddImage returns the index of the image. The list is shared through Instance, so 0 and 1
    // hold only if it is empty when the test begins.
    EXPECT_EQ(TToolPopupImages::Instance().AddImage({1, 2}), 0);
    EXPECT_EQ(TToolPopupImages::Instance().AddImage({3}), 1);
    EXPECT_EQ(TToolPopupImages::TransparentColor, 0xFF00FFu);
}

// --- rubber bands

namespace
{
// XOR drawing: a rectangle drawn twice is gone.
class TXorCanvas : public IctrlRubberCanvas
{
public:
    virtual ~TXorCanvas() = default;
    uint32_t GetPenColor() override { return Color; }
    void SetPenColor(uint32_t c) override { Color = c; }
    int GetPenMode() override { return Mode; }
    void SetPenMode(int m) override { Mode = m; }
    void FrameRect(int l, int t, int r, int b) override { Toggle("frame", l, t, r, b); }
    void DrawFocusRect(int l, int t, int r, int b) override { Toggle("focus", l, t, r, b); }
    void Toggle(const std::string& kind, int l, int t, int r, int b)
    {
        // Each drawing call must come with the pen already in XOR mode, or erasing by drawing
        // again would not work.
        EXPECT_EQ(Mode, pmXor);
        const std::string key = kind + std::to_string(l) + "," + std::to_string(t) + "," + std::to_string(r) +
                                "," + std::to_string(b);
        // A key already present is removed, a new one is added. A rectangle vanishes only when the
        // same kind is drawn again with exactly the same corners.
        if (!Shown.erase(key))
            Shown.insert(key);
        // Kept at drawing time, because the band puts the old pen colour back afterwards.
        LastColor = Color;
    }
    uint32_t Color = 0x123456;
    int Mode = pmCopy;
    uint32_t LastColor = 0;
    std::set<std::string> Shown;
};
} // namespace

TEST(RubberBand, TheRatioKeepsTheLargestRectangleInsideTheDrag)
{
    struct Case
    {
        double Ratio;
        int X, Y;
        int CornerX, CornerY;
    };
    // Ratio is width over height. With 2, a drag to 100,100 is cut to 100,50, as the width sets
    // the limit; a drag to 100,10 is cut to 20,10, as the height does. Signs follow the drag, and
    // ratio 0 leaves the corner free.
    const Case cases[] = {
        {2, 100, 100, 100, 50}, {2, 100, 10, 20, 10}, {2, -100, -10, -20, -10},
        {0, 37, -5, 37, -5},    {1, 0, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        TXorCanvas canvas;
        TRubberBand band(canvas, 0, 0, c.Ratio);
        band.MoveTo(c.X, c.Y);
        EXPECT_EQ(band.CornerX(), c.CornerX) << c.Ratio << " " << c.X << "," << c.Y;
        EXPECT_EQ(band.CornerY(), c.CornerY) << c.Ratio << " " << c.X << "," << c.Y;
    }
    TXorCanvas canvas;
    TRubberBand band(canvas, 10, 20, 0);
    band.MoveTo(5, 30);
    // Dragging left of the start swaps the sides: start x 10 and corner x 5 give left 5 and right
    // 10, while y stays 20 to 30.
    EXPECT_EQ(band.GetRect(), (TRubberBand::TRect{5, 20, 10, 30}));
}

TEST(RubberBand, LeavesNoTraceAndRestoresThePen)
{
    TXorCanvas canvas;
    {
        TRubberBand band(canvas, 3, 4, 0);
        EXPECT_EQ(canvas.Shown.size(), 1u);
        band.MoveTo(30, 40);
        // Still one rectangle: the move has erased the old one before or after drawing the new
        // one.
        EXPECT_EQ(canvas.Shown.size(), 1u);
        EXPECT_EQ(canvas.Mode, IctrlRubberCanvas::pmCopy);
        EXPECT_EQ(canvas.Color, 0x123456u);
    }
    EXPECT_TRUE(canvas.Shown.empty());

    // a colour schema other than 0 and 2 draws a frame in screen colour 6
    ctrl::SetColorOptionsSource([] { return ctrl::TColorOptions{1, 0xABCDEF}; });
    {
        TRubberBand band(canvas, 0, 0, 0);
        EXPECT_EQ(canvas.Shown.count("frame0,0,0,0"), 1u);
        EXPECT_EQ(canvas.LastColor, 0xABCDEFu);
    }
    // The source is global, so it is put back before other tests create a band.
    ctrl::SetColorOptionsSource(nullptr);
}

// --- controllers and cursors

namespace
{
// Points at the running test's local list. The controllers below write through it without a null
// check, so it must be set before they are called.
std::vector<std::string>* gCalls = nullptr;

template <int P> class TPrioController : public TModelController
{
public:
    static const TClassInfo& StaticClass() noexcept
    {
        // Spelled out by hand so that each value of P gets its own class info and name.
        static const TClassInfo info{P == 1 ? "TPrio1" : "TPrio2", &TModelController::StaticClass()};
        return info;
    }
    const TClassInfo& ClassType() const noexcept override { return StaticClass(); }
    TPrioController(TObject* o, TObject* c) : TModelController(o, c) {}
    int GetPriority() override { return P; }
    bool AcceptsSelection(TSelectionList*) override
    {
        gCalls->push_back("accepts " + std::to_string(P));
        return true;
    }
    void Execute(TTool*) override { gCalls->push_back("execute " + std::to_string(P)); }
};

class TPlainController : public TObjectController
{
    SY_CLASS(TPlainController, TObjectController)
public:
    TPlainController(TObject* o, TObject* c) : TObjectController(o, c) {}
};
} // namespace

TEST_F(ControllersFixture, ModelControllersFollowTheCategoryPathAndPriority)
{
    std::vector<std::string> calls;
    gCalls = &calls;
    TModelControllers& registry = TModelControllers::Instance();
    // Registered with the higher priority number first, so that the order of calls below can only
    // come from sorting by priority.
    registry.Register<TPlainObject, TPrioController<2>>("~.Floor");
    registry.Register<TPlainObject, TPrioController<1>>("~");
    registry.Register("~.Floor", TPlainObject::StaticClass(), TPlainController::StaticClass(),
                      [](TObject* o, TObject* c) -> std::unique_ptr<TObjectController> {
                          return TObjectController::Create<TPlainController>(o, c);
                      });                  // ignored: no model controller
    auto wall = wCreate<TDerivedObject>(); // a subclass gets the controllers
    {
        std::unique_ptr<TModelController> c = registry.GetController(wall.get(), "~.Floor.QE", nullptr);
        auto* composite = dynamic_cast<TModelCompositeController*>(c.get());
        ASSERT_NE(composite, nullptr);
        // The path ~.Floor.QE collects the registrations at ~ and at ~.Floor, which makes two; the
        // plain controller is not among them.
        ASSERT_EQ(composite->GetCount(), 2);
        EXPECT_TRUE(TspLockTable::Instance().IsLocked(wall.get()));
        c->Execute(nullptr);
        EXPECT_TRUE(c->AcceptsSelection(nullptr));
        // Execute reaches both controllers, lower number first, while AcceptsSelection stops at
        // the first one that says yes.
        EXPECT_THAT(calls, ElementsAre("execute 1", "execute 2", "accepts 1"));
    }
    EXPECT_FALSE(TspLockTable::Instance().IsLocked(wall.get())); // freeing releases the lock

    // nothing along the path: none
    auto visual = wCreate<TwVisual>();
    EXPECT_EQ(registry.GetController(visual.get(), "~.Floor.QE", nullptr), nullptr);
    EXPECT_FALSE(TspLockTable::Instance().IsLocked(visual.get()));
    // only the root's registration applies elsewhere
    std::unique_ptr<TModelController> elsewhere = registry.GetController(wall.get(), "~.Wall", nullptr);
    ASSERT_NE(elsewhere, nullptr);
    // Even a single match comes wrapped in a composite.
    EXPECT_EQ(static_cast<TModelCompositeController*>(elsewhere.get())->GetCount(), 1);
    gCalls = nullptr;
}

TEST_F(ControllersFixture, FindControllerPrefersTheExactClassThenTheDeepestCategory)
{
    TObjectControllers registry;
    std::vector<std::string> made;
    auto factory = [&made](const std::string& tag)
    {
        // The tag is copied because the factory outlives this call; made is taken by reference so
        // that all factories write to one list.
        return [&made, tag](TObject* o, TObject* c) -> std::unique_ptr<TObjectController>
        {
            made.push_back(tag);
            return TObjectController::Create<TPlainController>(o, c);
        };
    };
    registry.Register("~", TDerivedObject::StaticClass(), TPlainController::StaticClass(),
                      factory("root exact"));
    registry.Register("~/Floor", TPlainObject::StaticClass(), TPlainController::StaticClass(),
                      factory("floor base"));
    registry.Register("~\\Floor.QE", TDerivedObject::StaticClass(), TPlainController::StaticClass(),
                      factory("qe exact"));
    auto derived = wCreate<TDerivedObject>();
    EXPECT_NE(registry.FindController(derived.get(), "~.Floor.QE", nullptr), nullptr);
    // The exact class at the root beats the base class at the deeper Floor category, and the QE
    // entry lies off this path.
    EXPECT_NE(registry.FindController(derived.get(), "~.Floor", nullptr), nullptr);
    auto plain = wCreate<TPlainObject>();
    EXPECT_NE(registry.FindController(plain.get(), "~.Floor.QE", nullptr), nullptr);
    // Floor lies below the root and the root entry is for a subclass, so nothing fits.
    EXPECT_EQ(registry.FindController(plain.get(), "~", nullptr), nullptr);
    EXPECT_THAT(made, ElementsAre("qe exact", "root exact", "floor base"));
    // Dot, slash and backslash all separate, and the leading ~ is dropped.
    EXPECT_THAT(TObjectControllers::SplitPath("~.a/b\\c"), ElementsAre("a", "b", "c"));
}

TEST(Cursors, ResourcesBindToNumbersOneToFifteen)
{
    struct TTable : IctrlCursorTable
    {
        virtual ~TTable() = default;
        void BindCursor(int number, int resource) override { Bound[number] = resource; }
        std::map<int, int> Bound;
    } table;
    LoadToolCursors(table);
    EXPECT_EQ(table.Bound.size(), 15u);
    // Number n is bound to resource 130 + n at both ends: 1 gives 131 and 15 gives 145.
    EXPECT_EQ(table.Bound.at(1), 131);
    EXPECT_EQ(table.Bound.at(15), 145);
    EXPECT_EQ(table.Bound.count(16), 0u);
    EXPECT_EQ(kArrowCursor, -2);
}
