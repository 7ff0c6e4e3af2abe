/*
 * Tests picking and dragging a grip, and the snapping of the cursor to drawn lines. The grip tests
 * register a controller that writes its calls into a log reached through a global pointer, select
 * a line by a click, name it as the view's owner and then pick, drag or cancel its grip. The snap
 * tests put a snap chain on the tool stack and check its status text, cursor, mode keys and the
 * point it delivers. Both fixtures build on the base fixture, whose set-up must run before any
 * line or tool is added.
 */
#include "tlTestSupport.h"

#include "Framework/UpdateManager.h"
#include "Tools/tlSnapTools.h"

#include <gmock/gmock.h>

using namespace sy;
using namespace sy::test;
using ::testing::ElementsAre;

namespace
{
struct TDragLog
{
    std::vector<std::string> Steps;
    double X = 0, Y = 0;
    int GripId = -1;
};
// Controllers are constructed from an object and a context alone, so the log reaches them through
// this pointer. They use it unchecked: it must be set before a drag begins.
TDragLog* gDrag = nullptr;

// Moves nothing; writes down what the drag asked of it.
class TTestGripController : public TGripController
{
    SY_CLASS(TTestGripController, TGripController)
public:
    TTestGripController(TObject* object, TObject* context) : TGripController(object, context) {}
    void BeginDrag() override { gDrag->Steps.push_back("begin"); }
    void ApplyDrag() override
    {
        // The base runs first, so the point and id logged are those in force after its work.
        TGripController::ApplyDrag();
        gDrag->Steps.push_back("apply");
        gDrag->X = GetGripPoint().X;
        gDrag->Y = GetGripPoint().Y;
        gDrag->GripId = GetGripId();
    }
};

class GripFixture : public ToolsFixture
{
protected:
    void SetUp() override
    {
        ToolsFixture::SetUp();
        gDrag = &Drag;
        // Registered for TTestVisual alone; Kin's class gets no entry, which the derived-class
        // test relies on.
        TGripControllers::Instance().Register<TTestVisual, TTestGripController>("~");
        Line = AddLine(0, 0, 2, 0);
        Kin = AddLine<TTestVisualKin>(0, 3, 2, 3);
        Target = AddLine(4, -1, 4, 1);
        // Each line gets a grip with id 1 at its right end: (2, 0) for Line and (2, 3) for Kin.
        for (TwVisual* v : {Line, Kin})
        {
            const double y = v == Line ? 0 : 3;
            ViewManager->AddSelectionObject(std::make_unique<Tv2dGrip>(1, 2, y), v, "GRIP_CRAYON", 60, 0, 1000);
        }
        StartSelection();
    }
    void TearDown() override
    {
        // The log is a member of this fixture, so the pointer must not outlive the test.
        gDrag = nullptr;
        ToolsFixture::TearDown();
    }
    TDragLog Drag;
    TwVisual* Line = nullptr;
    TwVisual* Kin = nullptr;
    TwVisual* Target = nullptr;
};
} // namespace

TEST_F(GripFixture, ADraggedGripMovesToTheSnappedTarget)
{
    Click(1, 0); // select the line: its grip shows (as the view does it)
    ASSERT_TRUE(Line->IsSelected());
    ViewManager->SelectOwner(Line);
    Click(2, 0); // pick the grip
    EXPECT_THAT(Drag.Steps, ElementsAre("begin"));
    std::string text;
    Stack->GetStateText(text);
    EXPECT_EQ(text, "Zielpunkt bestimmen");
    Move(4.02, 1.01); // near the target line's end
    // the drag keeps to the axes through the grip: the end (4, 1) goes to
    // the nearer one, the horizontal line through (2, 0)
    Click(4.02, 1.01);
    // One "apply" for one move and one click: had the move applied the drag as well, the list
    // would be longer.
    EXPECT_THAT(Drag.Steps, ElementsAre("begin", "apply"));
    EXPECT_NEAR(Drag.X, 4, 1e-9);
    EXPECT_NEAR(Drag.Y, 0, 1e-9);
    EXPECT_EQ(Drag.GripId, 1);
    EXPECT_EQ(Stack->Depth(), 1);
    EXPECT_EQ(Stack->ParkedCount(), 0);
}

TEST_F(GripFixture, EscapeDuringADragAsksAndYesEndsItWithoutApplying)
{
    TAnsweringSink sink;
    Click(1, 0);
    ViewManager->SelectOwner(Line);
    Click(2, 0);
    Move(3, 0.5);
    // Something must be shown in this list now, or the zero count at the end would prove nothing.
    const int shown = ViewManager->DisplayList.GetViewList(4).Count();
    ASSERT_GT(shown, 0);
    // The question comes up while Key runs, so the answer has to be in place beforehand. After No
    // the state text is still the drag's and the log has not grown.
    sink.Answers = {maNo};
    Key(tkEscape);
    std::string text;
    Stack->GetStateText(text);
    EXPECT_EQ(text, "Zielpunkt bestimmen");
    EXPECT_THAT(Drag.Steps, ElementsAre("begin"));

    sink.Answers = {maYes};
    Key(tkEscape);
    EXPECT_THAT(sink.Questions, ElementsAre("Wollen Sie das aktive Werkzeug wirklich beenden?",
                                            "Wollen Sie das aktive Werkzeug wirklich beenden?"));
    EXPECT_THAT(Drag.Steps, ElementsAre("begin"));
    // the drag's preview and markers left with the tool; a fresh selection
    // tool waits
    EXPECT_EQ(ViewManager->DisplayList.GetViewList(4).Count(), 0);
    EXPECT_EQ(Stack->Depth(), 1);
    EXPECT_EQ(Stack->ParkedCount(), 0);
    Stack->GetStateText(text);
    EXPECT_EQ(text, "Objekt oder Griff wählen");
}

TEST_F(GripFixture, AGripOfADerivedClassCanBePickedButNothingMoves)
{
    Click(1, 3);
    ASSERT_TRUE(Kin->IsSelected());
    ViewManager->SelectOwner(Kin);
    Click(2, 3);
    // Not even "begin" is logged, and the click on the grip leaves the selection as it was.
    EXPECT_TRUE(Drag.Steps.empty());
    EXPECT_TRUE(Kin->IsSelected());
    EXPECT_EQ(TGripControllers::Instance().Find(Kin, Node), nullptr);
    EXPECT_NE(TGripControllers::Instance().Find(Line, Node), nullptr);
}

TEST_F(GripFixture, OnlyGripControllerClassesAreRegistered)
{
    // A registry of its own keeps this entry out of the shared instance.
    TGripControllers registry;
    // The factory would make a real grip controller, but the class stated for it is only
    // TObjectController. The entry is judged by that stated class, so Find yields null.
    registry.Register("~", TTestVisual::StaticClass(), TObjectController::StaticClass(),
                      [](TObject* o, TObject* c) -> std::unique_ptr<TObjectController>
                      { return TObjectController::Create<TTestGripController>(o, c); });
    EXPECT_EQ(registry.Find(Line, Node), nullptr);
}

namespace
{
class SnapFixture : public ToolsFixture
{
protected:
    void SetUp() override
    {
        ToolsFixture::SetUp();
        AddLine(0, 0, 3, 4);
        auto chain = TTool::Create<TSnapChain>(Stack, Node);
        // The stack owns the chain after the move; this pointer is good only while the tool lives.
        Chain = chain.get();
        Stack->Push(std::move(chain));
    }
    TSnapChain* Chain = nullptr;
};
} // namespace

TEST_F(SnapFixture, TheStatusShowsTheSnappedPointInMillimetres)
{
    TUpdateManager* um = TUpdateManager::Instance();
    // Taken after the chain was pushed. The count stays equal while the text changes, so a move
    // replaces the top text instead of stacking another one.
    const int depth = um->StatusTextCount();
    Move(3.01, 4.02);
    EXPECT_EQ(Chain->Snap()->GetCoordText(), "Endpunkt: [x=3000mm y=4000mm]");
    EXPECT_EQ(um->StatusText(), "Endpunkt: [x=3000mm y=4000mm]");
    EXPECT_EQ(um->StatusTextCount(), depth);
    EXPECT_EQ(Chain->Snap()->GetCursor(), 3);
    Move(1.5, 2.0);
    EXPECT_EQ(Chain->Snap()->GetCoordText(), "Mittelpunkt: [x=1500mm y=2000mm]");
    EXPECT_EQ(Chain->Snap()->GetCursor(), 6);
    const TgeoPoint2D reference(1, 1);
    // Coordinates now count from the reference: 3 - 1 = 2 and 4 - 1 = 3 give 2000mm and 3000mm.
    Chain->Snap()->SetReferencePoint(&reference);
    Move(3.01, 4.02);
    EXPECT_EQ(Chain->Snap()->GetCoordText(), "Endpunkt: [x=2000mm y=3000mm]");
}

TEST_F(SnapFixture, DigitKeysToggleTheirModesAndModeFourShrinksTheRadius)
{
    TGeoSnapTool* snap = Chain->Snap();
    EXPECT_EQ(snap->CurrentRadius(), 4);
    // Key 5 switches mode 4, one less than the digit, and with that mode off the radius goes from
    // 4 to 10. Keys 6 and 7 are crossed: 7 switches mode 5, and 6 switches mode 6.
    Key('5');
    EXPECT_FALSE(snap->GetSnapMode(4));
    EXPECT_EQ(snap->CurrentRadius(), 10);
    Key('7'); // mode 5, the perpendicular foot
    EXPECT_FALSE(snap->GetSnapMode(5));
    EXPECT_TRUE(snap->GetSnapMode(6));
    Key('6');
    EXPECT_FALSE(snap->GetSnapMode(6));
    TToolPopupMenu menu(nullptr);
    snap->FillPopupMenu(menu);
    int checked = 0;
    for (int i = 0; i < menu.GetItemCount(); ++i)
        if (menu.GetItem(i).Checkable)
        {
            EXPECT_TRUE(menu.GetItem(i).ShortCutCtrl);
            checked += menu.GetItem(i).Checked ? 1 : 0;
        }
    // Three modes were switched off by the keys above; four entries keep their tick.
    EXPECT_EQ(checked, 4);
}

TEST_F(SnapFixture, ModesStickOnlyWithStickySnap)
{
    Key('1');
    Stack->PopAndRelease();
    auto next = TTool::Create<TSnapChain>(Stack, Node);
    EXPECT_FALSE(next->Snap()->GetSnapMode(0));
    next.reset();
    // Key 1 switched mode 0 off and the next chain took that over; without the setting a new chain
    // starts with the mode on.
    static_cast<ToptBooleanEntry*>(TtlToolSettings::Get().FindEntry("StickySnap"))->Value = false;
    auto fresh = TTool::Create<TSnapChain>(Stack, Node);
    EXPECT_TRUE(fresh->Snap()->GetSnapMode(0));
}

TEST_F(SnapFixture, AClickDeliversTheSnappedPoint)
{
    // The list is static and may hold picks from an earlier test, which would upset the size
    // check.
    TSnapChain::Picked.clear();
    Click(3.01, 4.02);
    ASSERT_EQ(TSnapChain::Picked.size(), 1u);
    EXPECT_EQ(TSnapChain::Picked[0].Kind, 0);
    EXPECT_DOUBLE_EQ(TSnapChain::Picked[0].X, 3);
    EXPECT_DOUBLE_EQ(TSnapChain::Picked[0].Y, 4);
    EXPECT_EQ(DefaultPushes, 1); // the chain ended; the window's default tool came back
}
