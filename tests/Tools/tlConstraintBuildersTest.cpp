#include "tlTestSupport.h"

#include "Framework/UpdateManager.h"
#include "Tools/tlConstraintBuilders.h"
#include "Tools/tlValueEditItems.h"
#include "v2d/v2dViewManager.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>

using namespace sy;
using namespace sy::test;
using ::testing::ElementsAre;

namespace
{
// The tool-option bar's edit fields as the window would show them.
class TFakeEditBar : public ItlEditBar
{
public:
    struct TField : ItlEditItem
    {
        TField(TFakeEditBar& bar, std::string caption, std::function<void(const std::string&)> typed)
            : Bar(bar), Caption(std::move(caption)), Typed(std::move(typed))
        {
            Bar.Fields.push_back(this);
        }
        ~TField() override { std::erase(Bar.Fields, this); }
        std::string GetText() const override { return Text; }
        void SetText(const std::string& text) override { Text = text; }
        void SetFocus() override { Bar.Focused = Caption; }
        // The user types and leaves the field.
        void Type(const std::string& text)
        {
            Text = text;
            Typed(text);
        }
        TFakeEditBar& Bar;
        std::string Caption;
        std::string Text;
        std::function<void(const std::string&)> Typed;
    };
    TFakeEditBar() : fPrevious(tl::SetEditBar(this)) {}
    virtual ~TFakeEditBar() { tl::SetEditBar(fPrevious); }
    TFakeEditBar(const TFakeEditBar&) = delete;
    TFakeEditBar& operator=(const TFakeEditBar&) = delete;
    std::unique_ptr<ItlEditItem> AddEdit(const std::string& caption, bool, int, TtlEditKind, int, bool,
                                         std::function<void(const std::string&)> typed) override
    {
        return std::make_unique<TField>(*this, caption, std::move(typed));
    }
    TField* Find(const std::string& caption) const
    {
        for (TField* f : Fields)
            if (f->Caption == caption)
                return f;
        return nullptr;
    }
    std::vector<TField*> Fields;
    std::string Focused;

private:
    ItlEditBar* fPrevious;
};

// The tool-option bar's check buttons as the window would show them: the
// captions of those on the bar.
class TFakeButtonBar : public ItlToolOptionBar
{
public:
    struct TButton : ItlCheckButton
    {
        TButton(TFakeButtonBar& bar, std::string caption, std::function<void()> click)
            : Bar(bar), Caption(std::move(caption)), Click(std::move(click))
        {
            Bar.Buttons.push_back(this);
        }
        ~TButton() override { std::erase(Bar.Buttons, this); }
        bool IsDown() const override { return Down; }
        void SetDown(bool down) override { Down = down; }
        TFakeButtonBar& Bar;
        std::string Caption;
        std::function<void()> Click;
        bool Down = false;
    };
    TFakeButtonBar() : fPrevious(tl::SetToolOptionBar(this)) {}
    virtual ~TFakeButtonBar() { tl::SetToolOptionBar(fPrevious); }
    TFakeButtonBar(const TFakeButtonBar&) = delete;
    TFakeButtonBar& operator=(const TFakeButtonBar&) = delete;
    std::unique_ptr<ItlCheckButton> AddCheckButton(const std::string& caption, int, bool down, int, bool,
                                                   std::function<void()> click) override
    {
        auto button = std::make_unique<TButton>(*this, caption, std::move(click));
        button->Down = down;
        return button;
    }
    int Count(const std::string& caption) const
    {
        return static_cast<int>(std::count_if(Buttons.begin(), Buttons.end(),
                                              [&](const TButton* b) { return b->Caption == caption; }));
    }
    std::vector<TButton*> Buttons;

private:
    ItlToolOptionBar* fPrevious;
};

// An edge from (0, 0) to (4, 0) and a snap step waiting for a point.
class BuilderFixture : public ToolsFixture
{
protected:
    void SetUp() override
    {
        ToolsFixture::SetUp();
        AddLine(0, 0, 4, 0);
        auto chain = TTool::Create<TSnapChain>(Stack, Node);
        Chain = chain.get();
        Snap = Chain->Snap();
        Stack->Push(std::move(chain));
        TSnapChain::Picked.clear();
    }
    // Every constraint of the class the snap tool holds, in its order.
    template <class T> std::vector<T*> Constraints() const
    {
        std::vector<T*> found;
        for (int i = 0; i < Snap->Constraints().Count(); ++i)
            if (auto* c = dynamic_cast<T*>(Snap->Constraints().Items(i)))
                found.push_back(c);
        return found;
    }
    // The last constraint of the class the snap tool holds.
    template <class T> T* Constraint() const
    {
        const std::vector<T*> found = Constraints<T>();
        return found.empty() ? nullptr : found.back();
    }
    std::string State() const
    {
        std::string text;
        Stack->GetStateText(text);
        return text;
    }
    TFakeEditBar Bar;
    TFakeButtonBar Buttons;
    TSnapChain* Chain = nullptr;
    TGeoSnapTool* Snap = nullptr;
};
} // namespace

TEST_F(BuilderFixture, TheSnapToolsMenuOffersTheFourBuildersWithTheirKeys)
{
    TToolPopupMenu menu(nullptr);
    Snap->FillPopupMenu(menu);
    std::vector<std::string> builders;
    for (int i = 0; i < menu.GetItemCount(); ++i)
        if (!menu.GetItem(i).KeyText.empty())
            builders.push_back(menu.GetItem(i).KeyText + " " + menu.GetItem(i).Caption);
    EXPECT_THAT(builders, ElementsAre("A Abstand konstruieren", "Z Zwangsgerade konstruieren",
                                      "S Schnittpunkt konstruieren", "L Lotpunkt konstruieren"));
}

// Regression: a key was matched to a builder's letter by its code's
// character, so F4 (code 115, 's') started "Schnittpunkt konstruieren" and
// F11 (122, 'z') "Zwangsgerade konstruieren".
TEST_F(BuilderFixture, OnlyALettersKeyStartsItsBuilder)
{
    struct TCase
    {
        const char* Name;
        int Key;
        bool Starts;
    };
    const TCase cases[] = {
        {"S", 'S', true},          {"Z", 'Z', true},          {"F4", tkF1 + 3, false},
        {"F11", tkF1 + 10, false}, {"Delete", tkDelete, false},
    };
    for (const TCase& c : cases)
    {
        Key(c.Key);
        TTool* top = Stack->GetTop();
        EXPECT_EQ(top != Chain, c.Starts) << c.Name;
        if (top != Chain)
            Stack->PopAndRelease();
    }
}

// Regression: the snap modes came right after the sub tool's items and the
// builders last.
TEST_F(BuilderFixture, TheSnapToolsMenuListsItsItemsThenTheBuildersThenTheSnapModes)
{
    TToolPopupMenu menu(nullptr);
    Snap->FillPopupMenu(menu);
    std::vector<std::string> lines;
    for (int i = 0; i < menu.GetItemCount(); ++i)
        lines.push_back(menu.GetItem(i).Separator ? "-" : menu.GetItem(i).Caption);
    EXPECT_THAT(lines, ElementsAre("Werkzeug &beenden", "Werkzeug &abbrechen", "-", "Abstand konstruieren",
                                   "Zwangsgerade konstruieren", "Schnittpunkt konstruieren",
                                   "Lotpunkt konstruieren", "-", "Endpunkte fangen", "Schnittpunkte fangen",
                                   "Mittelpunkte fangen", "Rasterpunkte fangen", "Freie Punkte fangen",
                                   "Fußpunkte fangen", "Linien fangen"));
}

TEST_F(BuilderFixture, ALineBuiltFromTwoPointsConstrainsTheNextPick)
{
    Key('Z');
    auto* builder = dynamic_cast<TLineConstraintBuilder*>(Stack->GetTop());
    ASSERT_NE(builder, nullptr);
    EXPECT_EQ(State(), "1. Punkt bestimmen");
    Click(1, 1);
    EXPECT_EQ(State(), "2. Punkt bestimmen");
    // the line through the first point and the cursor follows the mouse
    Move(2, 2);
    const Tv2dGroup* shown = ViewManager->Groups.Find(builder);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->Objects.size(), 1u);
    Click(2, 2);
    // the builder is gone; the snap tool holds the new constraint
    EXPECT_EQ(Stack->GetTop(), Chain);
    auto* line = Constraint<TLineConstraint>();
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->IsActive());
    double x = 0, y = 0;
    ASSERT_TRUE(Snap->Constraints().Constrain(TgeoPoint2D(3, 2), x, y));
    EXPECT_NEAR(x, 2.5, 1e-9);
    EXPECT_NEAR(y, 2.5, 1e-9);
    // switched off through its button: no restriction, no drawing
    line->SetActive(false);
    ASSERT_TRUE(Snap->Constraints().Constrain(TgeoPoint2D(3, 2), x, y));
    EXPECT_NEAR(x, 3, 1e-12);
    EXPECT_NEAR(y, 2, 1e-12);
}

TEST_F(BuilderFixture, CancellingABuilderRemovesItsFeedbackAndAddsNothing)
{
    TAnsweringSink sink;
    Key('Z');
    auto* builder = dynamic_cast<TLineConstraintBuilder*>(Stack->GetTop());
    ASSERT_NE(builder, nullptr);
    Click(1, 1);
    Move(2, 2);
    ASSERT_NE(ViewManager->Groups.Find(builder), nullptr);
    sink.Answers = {maYes};
    Key(tkEscape);
    EXPECT_EQ(Stack->GetTop(), Chain);
    const Tv2dGroup* left = ViewManager->Groups.Find(builder);
    EXPECT_TRUE(!left || left->Objects.empty());
    EXPECT_EQ(Constraint<TLineConstraint>(), nullptr);
}

TEST_F(BuilderFixture, TwoEqualPointsMakeNoLine)
{
    Key('Z');
    Click(1, 1);
    Click(1, 1);
    EXPECT_EQ(Stack->GetTop(), Chain);
    EXPECT_EQ(Constraint<TLineConstraint>(), nullptr);
}

TEST_F(BuilderFixture, ADistanceTypedIntoItsEditPutsThePickOnTheCircle)
{
    Key('A');
    ASSERT_NE(dynamic_cast<TDistanceConstraintBuilder*>(Stack->GetTop()), nullptr);
    EXPECT_EQ(State(), "Basispunkt bestimmen");
    Click(1, 1);
    ASSERT_EQ(Stack->GetTop(), Chain);
    auto* distance = Constraint<TEditableDistanceConstraint>();
    ASSERT_NE(distance, nullptr);
    EXPECT_FALSE(distance->IsActive());
    TFakeEditBar::TField* field = Bar.Find("Absta&nd");
    ASSERT_NE(field, nullptr);
    field->Type("500");
    EXPECT_TRUE(distance->IsActive());
    EXPECT_EQ(field->Text, "500");
    double x = 0, y = 0;
    ASSERT_TRUE(Snap->Constraints().Constrain(TgeoPoint2D(3, 1), x, y));
    EXPECT_NEAR(x, 1.5, 1e-9);
    EXPECT_NEAR(y, 1, 1e-9);
    // clearing the edit switches the circle off; the constraint stays
    field->Type("");
    EXPECT_FALSE(distance->IsActive());
    EXPECT_EQ(Constraint<TEditableDistanceConstraint>(), distance);
    ASSERT_TRUE(Snap->Constraints().Constrain(TgeoPoint2D(3, 1), x, y));
    EXPECT_NEAR(x, 3, 1e-12);
}

TEST_F(BuilderFixture, CrossingLinesPinThePickAndParallelOnesLeaveItAlone)
{
    struct TCase
    {
        const char* Name;
        double Points[4][2];
        bool Pinned;
        double X, Y;
    };
    const std::vector<TCase> cases = {
        {"crossing at (2, 1)", {{0, 1}, {1, 1}, {2, 2}, {2, 3}}, true, 2, 1},
        {"parallel", {{0, 1}, {1, 1}, {0, 2}, {1, 2}}, false, 3, 3},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        Key('S');
        ASSERT_NE(dynamic_cast<TIntersectionConstraintBuilder*>(Stack->GetTop()), nullptr);
        for (const auto& p : c.Points)
            Click(p[0], p[1]);
        ASSERT_EQ(Stack->GetTop(), Chain);
        auto* crossing = Constraint<TIntersectionConstraint>();
        ASSERT_NE(crossing, nullptr);
        double x = 0, y = 0;
        EXPECT_EQ(Snap->Constraints().Constrain(TgeoPoint2D(3, 3), x, y), c.Pinned);
        EXPECT_NEAR(x, c.X, 1e-9);
        EXPECT_NEAR(y, c.Y, 1e-9);
        crossing->SetActive(false);
    }
}

TEST_F(BuilderFixture, APerpendicularFootIsWhereTheProjectionPutsThePick)
{
    Key('L');
    ASSERT_NE(dynamic_cast<TProjectionConstraintBuilder*>(Stack->GetTop()), nullptr);
    Click(0, 1);
    Click(1, 2);
    EXPECT_EQ(State(), "Lotpunkt bestimmen");
    Click(3, 0);
    auto* foot = Constraint<TProjectionConstraint>();
    ASSERT_NE(foot, nullptr);
    double x = 0, y = 0;
    ASSERT_TRUE(Snap->Constraints().Constrain(TgeoPoint2D(5, 5), x, y));
    EXPECT_NEAR(x, 1, 1e-9);
    EXPECT_NEAR(y, 2, 1e-9);
}

TEST_F(BuilderFixture, TypedTextIsParsedShownInTheUnitAndRemembered)
{
    TAnsweringSink sink;
    TFakeEditBar& bar = Bar;
    struct TCase
    {
        const char* Typed;
        const char* Shown;
        double Metres;
        bool Empty;
    };
    const std::vector<TCase> cases = {
        {"2,5m", "2500", 2.5, false},
        {"1200+300", "1500", 1.5, false},
        {"12,5cm", "125", 0.125, false},
        {"1/10mm", "0", 0.0001, false},
        {"   ", "", 0, true},
        {"abc", "", 0, true},
        {"1/0", "", 0, true},
        {"250", "250", 0.25, false},
    };
    int changes = 0;
    TtlAutoFillMetricEdit edit("LENGTH", "Absta&nd", true, 50, false, [&] { ++changes; });
    TFakeEditBar::TField* field = bar.Find("Absta&nd");
    ASSERT_NE(field, nullptr);
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.Typed);
        field->Type(c.Typed);
        EXPECT_EQ(field->Text, c.Shown);
        EXPECT_EQ(edit.IsEmpty(), c.Empty);
        if (!c.Empty)
        {
            EXPECT_NEAR(edit.Metres(), c.Metres, 1e-12);
        }
        const TBoxed* stored = TAutoFillRepository::Instance().Get("LENGTH");
        ASSERT_NE(stored, nullptr);
        EXPECT_EQ(stored->ToString(), c.Shown);
    }
    // a blank after a blank, or an invalid text after a blank, is no change
    EXPECT_EQ(changes, 6);
    EXPECT_THAT(sink.Messages, ElementsAre("Eingebener Ausdruck ungültig!", "Eingebener Ausdruck ungültig!"));

    // with "AutoFillControls" on, a new edit of the key starts with the text
    static_cast<ToptBooleanEntry*>(TtlToolSettings::Get().FindEntry("AutoFillControls"))->Value = true;
    TtlAutoFillMetricEdit again("LENGTH", "Zweite", true, 50, true, nullptr);
    EXPECT_EQ(bar.Find("Zweite")->Text, "250");
    EXPECT_NEAR(again.Metres(), 0.25, 1e-12);
    EXPECT_EQ(bar.Focused, "Zweite");
    TAutoFillRepository::ReleaseInstance();
}

// A second construction of a kind replaced the first (with its edit or
// button), where the step keeps every constraint it is given. Each shows
// its own control while the step shows, and none once the step has ended.
TEST_F(BuilderFixture, EveryConstructionIsKeptAndShowsAControlOfItsOwn)
{
    struct TCase
    {
        char Key;
        std::vector<std::pair<double, double>> First, Second;
        const char* Control;
    };
    const TCase cases[] = {
        {'A', {{1, 1}}, {{2, 1}}, "Absta&nd"},
        {'Z', {{0, 1}, {1, 1}}, {{0, 2}, {1, 3}}, "Zwangsgerade konstruieren"},
        {'S', {{0, 1}, {1, 1}, {2, 2}, {2, 3}}, {{0, 2}, {1, 2}, {3, 0}, {3, 1}}, "Schnittpunktkonstruktion"},
        {'L', {{0, 1}, {1, 2}, {3, 0}}, {{0, 2}, {1, 2}, {2, 0}}, "Lotpunktkonstruktion"},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(std::string(1, c.Key));
        auto chain = TTool::Create<TSnapChain>(Stack, Node);
        Chain = chain.get();
        Snap = Chain->Snap();
        Stack->Push(std::move(chain));
        for (const auto* points : {&c.First, &c.Second})
        {
            Key(c.Key);
            ASSERT_NE(dynamic_cast<TConstraintBuilder*>(Stack->GetTop()), nullptr);
            for (const auto& [x, y] : *points)
                Click(x, y);
            ASSERT_EQ(Stack->GetTop(), Chain);
        }
        const int kept = static_cast<int>(Snap->Constraints().Count());
        const auto shown = [&]
        {
            return c.Key == 'A'
                       ? static_cast<int>(std::count_if(Bar.Fields.begin(), Bar.Fields.end(),
                                                        [&](auto* f) { return f->Caption == c.Control; }))
                       : Buttons.Count(c.Control);
        };
        if (c.Key == 'A')
        {
            const std::vector<TEditableDistanceConstraint*> distances =
                Constraints<TEditableDistanceConstraint>();
            ASSERT_EQ(distances.size(), 2u);
            EXPECT_EQ(shown(), 2);
            // each edit sets its own circle: the second base point's here
            std::vector<TFakeEditBar::TField*> fields;
            for (TFakeEditBar::TField* f : Bar.Fields)
                if (f->Caption == c.Control)
                    fields.push_back(f);
            ASSERT_EQ(fields.size(), 2u);
            for (TFakeEditBar::TField* f : fields)
                f->Type(f == fields[0] ? "500" : "");
            const int active = distances[0]->IsActive() + distances[1]->IsActive();
            EXPECT_EQ(active, 1);
        }
        else
        {
            int made = 0;
            for (int i = 0; i < Snap->Constraints().Count(); ++i)
                made += dynamic_cast<TButtonConstraint*>(Snap->Constraints().Items(i)) != nullptr;
            EXPECT_EQ(made, 2);
            EXPECT_EQ(shown(), 2);
        }
        // paused under another tool and back: still one control each
        StartSelection();
        EXPECT_EQ(shown(), 0);
        Stack->PopAndRelease();
        ASSERT_EQ(Stack->GetTop(), Chain);
        EXPECT_EQ(shown(), 2);
        EXPECT_EQ(static_cast<int>(Snap->Constraints().Count()), kept);
        // the step ends: its controls go with it
        Stack->PopAndRelease();
        EXPECT_EQ(shown(), 0);
    }
}

// After a construction, the coordinates of the step it was made for stayed
// in the status bar under the next tool: the builder's step had put its
// entry on the status texts before the step was paused, so the step could
// not take its own text away, and the text came back once the builder went.
TEST_F(BuilderFixture, APausedStepLeavesNoCoordinatesInTheStatusBarAfterAConstruction)
{
    TUpdateManager* um = TUpdateManager::Instance();
    const int depth = um->StatusTextCount();
    for (char key : {'A', 'Z'})
    {
        SCOPED_TRACE(std::string(1, key));
        Move(3.01, 0.02);
        ASSERT_NE(um->StatusText().find("[x="), std::string::npos) << um->StatusText();
        Key(key);
        // the builder's step shows its own coordinates
        Move(1.01, 1.02);
        EXPECT_NE(um->StatusText().find("[x=1010mm"), std::string::npos) << um->StatusText();
        Click(1, 1);
        if (key == 'Z')
            Click(2, 2);
        ASSERT_EQ(Stack->GetTop(), Chain);
        // nothing the cursor has not shown yet, neither the builder's nor
        // the step's own from before the construction
        EXPECT_EQ(um->StatusText(), "");
        // another tool over the step, the cursor not over the drawing first
        StartSelection();
        EXPECT_EQ(um->StatusText(), "");
        Stack->PopAndRelease();
        ASSERT_EQ(Stack->GetTop(), Chain);
        EXPECT_EQ(um->StatusText(), "");
    }
    Stack->PopAndRelease();
    EXPECT_EQ(um->StatusTextCount(), depth - 1) << "the step's entry goes with it";
}
