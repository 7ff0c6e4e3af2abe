/*
 * Builds the surroundings a tool needs without a window and lets scripted objects play the user: a
 * beep that counts, a menu that clicks an item by its caption and a message sink that answers from
 * a list. The fixture registers the tools and installs the beep and the menu before it opens the
 * document and takes the stack from its node; at the end the document goes first. World
 * coordinates are turned into pixels before an event enters the stack, which then deals with it
 * like any other input. A small chain of snap steps keeps its picks in a static list that outlives
 * the tool.
 */
#pragma once
// A document node on a recording canvas with a few visuals drawn as lines,
// the tool settings registered, and mouse helpers that drive the node's
// tool stack in device pixels as the window does.

#include "../Controllers/ctrlTestSupport.h"
#include "Controllers/ctrlGripControllers.h"
#include "Shell/syZoom.h"
#include "Tools/tlRegistration.h"
#include "Tools/tlSelectionTool.h"
#include "Tools/tlSnapTools.h"
#include "Tools/tlStateTools.h"
#include "Tools/tlToolSeams.h"
#include "Tools/tlToolSettings.h"
#include "Utils/utlMessageSink.h"
#include "v2d/v2dLines.h"
#include "v2d/v2dPoints.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace sy::test
{

class TTestVisual : public TwVisual
{
    SY_CLASS(TTestVisual, TwVisual)
};

class TTestVisualKin : public TTestVisual
{
    SY_CLASS(TTestVisualKin, TTestVisual)
};

class TCountingBeep : public ItlBeep
{
public:
    virtual ~TCountingBeep() = default;
    void Beep() override { ++Count; }
    int Count = 0;
};

// Shows pop-up menus by remembering their items and, when asked to,
// clicking one of them as the user would.
class TMenuWindow : public IctrlMainWindow
{
public:
    virtual ~TMenuWindow() = default;
    void ShowPopupMenu(TToolPopupMenu& menu) override
    {
        // Captions describes the last menu shown, while Shown counts all of them.
        Captions.clear();
        for (int i = 0; i < menu.GetItemCount(); ++i)
            Captions.push_back(menu.GetItem(i).Separator ? "-" : menu.GetItem(i).Caption);
        ++Shown;
        // Without a caption to click, the menu is just recorded. A caption that matches no item
        // has the same effect.
        if (ClickCaption.empty())
            return;
        for (int i = 0; i < menu.GetItemCount(); ++i)
            if (menu.GetItem(i).Caption == ClickCaption)
            {
                // Leaves right after the click, since the command may end the tool that the menu
                // belongs to.
                menu.Click(i);
                return;
            }
    }
    std::vector<std::string> Captions;
    std::string ClickCaption;
    int Shown = 0;
};

// Answers the questions of the tools as the user would, one answer after
// the other, and writes down what was asked.
class TAnsweringSink : public IMessageSink
{
public:
    // Installs itself and keeps the sink it replaced, which the destructor puts back. Nested sinks
    // must therefore be destroyed in the reverse order of their creation.
    TAnsweringSink() : fPrevious(SetMessageSink(this)) {}
    ~TAnsweringSink() override { SetMessageSink(fPrevious); }
    // The destructor of a copy would put the old sink back while the first object was still in
    // use.
    TAnsweringSink(const TAnsweringSink&) = delete;
    TAnsweringSink& operator=(const TAnsweringSink&) = delete;
    void ShowMessage(const std::string& text) override { Messages.push_back(text); }
    TMsgAnswer Ask(const std::string& text, TMsgButtons buttons) override
    {
        Questions.push_back(text);
        // An unplanned question gets the answer SafeAnswer picks for the offered buttons, and it
        // still appears in Questions.
        if (Answers.empty())
            return SafeAnswer(buttons);
        const TMsgAnswer answer = Answers.front();
        Answers.erase(Answers.begin());
        return answer;
    }
    std::vector<TMsgAnswer> Answers;
    std::vector<std::string> Questions;
    std::vector<std::string> Messages;

private:
    IMessageSink* fPrevious;
};

class ToolsFixture : public ControllersFixture
{
protected:
    void SetUp() override
    {
        ControllersFixture::SetUp();
        TwClassFactories::Register<TTestVisual>();
        TwClassFactories::Register<TTestVisualKin>();
        RegisterTools();
        TZoomToolSettings::Instance();
        SetToolBeep(&Beeps);
        ctrl::SetMainWindow(&Menus);
        // 100 pixels a metre, y up
        Canvas.SetScale(100);
        auto model = wCreate<TModel>();
        // Taken before the move, as Doc owns the model afterwards. The pointer is good until Doc
        // is reset.
        ModelRaw = model.get();
        Doc = TDocument::Open(std::move(model));
        Root = Add<TTestVisual>(*ModelRaw);
        Node = Doc->AddNode(
            nullptr, [this](TDocumentNode*) { ++StateChanges; }, [this](TDocumentNode*) { ++CursorChanges; });
        Node->SetViewReference(&Reference);
        Node->SetRoot(Root);
        Node->SelectionList().Add(Root);
        Reference.View.Objects = {Root};
        Stack = &Node->ToolStack();
        // Runs when the stack is left empty and puts a selection tool on it, counting how often
        // this happens. A derived fixture can set its own handler to keep the stack empty.
        Stack->SetOnEmpty(
            [this](TToolStack* s)
            {
                ++DefaultPushes;
                s->Push(TTool::Create<TSelectionTool>(s, nullptr, Node));
            });
    }
    void TearDown() override
    {
        // The document goes before the beep and the registered tools, because its stack may still
        // hold tools that use them.
        Doc.reset();
        SetToolBeep(nullptr);
        UnregisterTools();
        ControllersFixture::TearDown();
    }

    template <class T = TTestVisual> T* Add(TwObject& owner)
    {
        auto v = wCreate<T>();
        T* raw = v.get();
        // The list of children takes ownership here; the returned pointer is borrowed.
        owner.GetChildren().Add(v.release());
        return raw;
    }
    // A visual of the shown object, drawn as one line whose ends snap (as
    // the painters add them).
    template <class T = TTestVisual> T* AddLine(double x1, double y1, double x2, double y2)
    {
        T* v = Add<T>(*Root);
        // The view reference must list the visual as well, beside the tree of children and the
        // view that gets the line.
        Reference.View.Objects.push_back(v);
        ViewManager->AddObject(std::make_unique<Tv2dLine>(0, x1, y1, x2, y2, true), v, std::string(), 3, 0);
        return v;
    }
    Tv2dDevicePoint Px(double x, double y) const { return Canvas.WorldToDevicePoint(x, y); }

    void Move(double x, double y, TShiftState shift = 0)
    {
        const Tv2dDevicePoint p = Px(x, y);
        Stack->MouseMove(Node, shift, p.X, p.Y);
    }
    void MovePx(int x, int y, TShiftState shift = 0) { Stack->MouseMove(Node, shift, x, y); }
    void DownPx(int x, int y, TShiftState shift = 0, int button = mbLeft)
    {
        Stack->MouseDown(Node, button, shift, x, y);
    }
    void UpPx(int x, int y, TShiftState shift = 0, int button = mbLeft)
    {
        Stack->MouseUp(Node, button, shift, x, y);
    }
    void ClickPx(int x, int y, TShiftState shift = 0)
    {
        // The move comes first so that a tool following the mouse already stands at the place when
        // the button goes down.
        MovePx(x, y, shift);
        DownPx(x, y, shift);
        UpPx(x, y, shift);
    }
    void Click(double x, double y, TShiftState shift = 0)
    {
        const Tv2dDevicePoint p = Px(x, y);
        ClickPx(p.X, p.Y, shift);
    }
    void Key(int key, TShiftState shift = 0)
    {
        bool handled = false;
        // The key is offered as an option key first and goes to KeyDown if nobody took it, so one
        // key press does not act twice.
        Stack->HandleOptionKey(Node, key, true, handled, shift);
        if (!handled)
            Stack->KeyDown(Node, key, shift);
    }
    void StartSelection() { Stack->Push(TTool::Create<TSelectionTool>(Stack, nullptr, Node)); }
    // Returns a copy that stays as it is while later events change the selection.
    std::vector<TObject*> Selection() const
    {
        std::vector<TObject*> s;
        for (int i = 0; i < Node->SelectionList().GetCount(); ++i)
            s.push_back(Node->SelectionList().GetItem(i));
        return s;
    }
    TSelectionTool* Top() const { return dynamic_cast<TSelectionTool*>(Stack->GetTop()); }

    TModel* ModelRaw = nullptr;
    std::unique_ptr<TDocument> Doc;
    TwVisual* Root = nullptr;
    // Node and Stack belong to Doc and must not be used once it has been reset.
    TDocumentNode* Node = nullptr;
    TToolStack* Stack = nullptr;
    TFakeViewReference Reference;
    TCountingBeep Beeps;
    TMenuWindow Menus;
    int StateChanges = 0;
    int CursorChanges = 0;
    int DefaultPushes = 0;
};

// A tool of one snap step, for looking at what the snap tool shows.
class TSnapChain : public TStateTool
{
    SY_CLASS(TSnapChain, TStateTool)
public:
    TSnapChain(TObject* owner, TDocumentNode* node, int steps = 1) : TStateTool(owner, node), fSteps(steps) {}
    void CreateSubTools() override
    {
        for (int i = 0; i < fSteps; ++i)
            AddSubTool(TTool::Create<TGeoSnapTool>(this, i, std::string("Punkt"), TGeoPickTool::AllKinds));
    }
    void TakeSubToolResult(TObject*, std::unique_ptr<TObject> result) override
    {
        // Kind and coordinates are copied because the point is freed with the result. Results of
        // another class are ignored.
        if (auto* p = dynamic_cast<Tv2dSnapPoint*>(result.get()))
            Picked.push_back({p->SnapKind, p->GetX(), p->GetY()});
    }
    void Complete() override
    {
        // Without this check a chain of several steps would end after its first.
        if (IsFinished())
            Terminate(AllSubToolsDone(), 0);
    }
    // Gives null if the current step is not a snap tool.
    TGeoSnapTool* Snap() const { return dynamic_cast<TGeoSnapTool*>(CurrentSubTool()); }
    struct TPick
    {
        int Kind;
        double X, Y;
    };
    // Static, so that the picks can be read after the chain has been freed. The list is not
    // emptied here, so a test has to clear it before counting.
    static inline std::vector<TPick> Picked;

private:
    int fSteps;
};

} // namespace sy::test
