/*
 * Checks how script views choose their pages, how their constraint rules are read, and how the
 * view window computes with its rectangle. The first two groups load small scripts, fetch the
 * elements by class with FindElements and cast them to the concrete type; the errors are compared
 * through the fixture's LoadError. The window tests need no script and work on plain
 * TrptViewWindow values.
 */
#include "rptTestSupport.h"

#include "Reports/rptViews.h"

namespace sy
{
namespace
{

using test::ReportTest;
using test::Script;

// Adds nothing to ReportTest; it gives these tests a suite name of their own.
class ReportViews : public ReportTest
{
};

TEST_F(ReportViews, PagesWordsSelectThePages)
{
    struct TCase
    {
        const char* Pages;
        int Number, Column, Band;
        bool Applies;
    };
    // The pages are numbered along bands of three columns: page 3 is column 3 of band 1, and page
    // 4 is column 1 of band 2. Thus "firstrow" asks for band 1 and "firstcol" for column 1, and
    // with both words one match is enough.
    const TCase cases[] = {
        {"", 7, 2, 3, true},
        {"all", 7, 2, 3, true},
        {"first", 1, 1, 1, true},
        {"first", 2, 2, 1, false},
        // "firstrow" and "firstcol" contain "first": page 1 is always theirs
        {"firstrow", 1, 1, 1, true},
        {"firstrow", 3, 3, 1, true},
        {"firstrow", 4, 1, 2, false},
        {"firstcol", 4, 1, 2, true},
        {"firstcol", 5, 2, 2, false},
        {"firstrow,firstcol", 4, 1, 2, true},
        // a misspelt word places the view on no page
        {"frist", 1, 1, 1, false},
    };
    for (const auto& c : cases)
    {
        TrptContextBasedScript script;
        script.LoadFromText(Script(std::string("<layout><view name=\"v\" pages=\"") + c.Pages + "\"/></layout>"));
        auto views = script.FindElements(TrptView::StaticClass(), nullptr);
        // Has to hold before Items(0) is read and cast below.
        ASSERT_EQ(views->Count(), 1);
        EXPECT_EQ(static_cast<TrptView*>(views->Items(0))->AppliesToPage(c.Number, c.Column, c.Band), c.Applies)
            << c.Pages << " " << c.Number;
    }
    // an item the script's document does not hold (here: no document) disables the view
    TrptContextBasedScript script;
    script.LoadFromText(Script("<view name=\"v\" item=\"Legend\"/>"));
    auto views = script.FindElements(TrptView::StaticClass(), nullptr);
    EXPECT_FALSE(static_cast<TrptView*>(views->Items(0))->AppliesToPage(1, 1, 1));
}

TEST_F(ReportViews, ConstraintRulesAndViewErrors)
{
    TrptContextBasedScript script;
    // Set before loading, since the rule's text is expected with %EDGE% already replaced by
    // "Right".
    script.GetContext().SetVariable("EDGE", "Right");
    script.LoadFromText(Script("<view name=\"Model\"><constraintrule value1=\"0.5\" value2=\"-1\">"
                               "ConnectEdges: Model.%EDGE%(resize) := Paper.Right(shift)</constraintrule>"
                               "<content/></view>"));
    auto rules = script.FindElements(TrptViewConstraintRule::StaticClass(), nullptr);
    ASSERT_EQ(rules->Count(), 1);
    auto* rule = static_cast<TrptViewConstraintRule*>(rules->Items(0));
    EXPECT_DOUBLE_EQ(rule->Value1, 0.5);
    EXPECT_DOUBLE_EQ(rule->Value2, -1.0);
    EXPECT_EQ(rule->Text, "ConnectEdges: Model.Right(resize) := Paper.Right(shift)");
    // rules are not named
    EXPECT_EQ(script.GetScanner().References().Find<TrptViewConstraintRule>(""), nullptr);

    struct TCase
    {
        const char* Body;
        const char* Message;
    };
    // An XML comment does not count as content, so a rule holding nothing else fails like an empty
    // one.
    const TCase cases[] = {
        {"<view title=\"x\"/>", "Jeder Sicht muss ein eindeutiger Name zugeordnet sein!"},
        {"<view name=\"v\"><constraintrule/></view>", "constraintrule-Elemente ohne Inhalt gefunden"},
        {"<view name=\"v\"><constraintrule><!-- c --></constraintrule></view>",
         "constraintrule-Elemente ohne Inhalt gefunden"},
    };
    for (const auto& c : cases)
    {
        TrptContextBasedScript s;
        EXPECT_EQ(LoadError(s, Script(c.Body)), c.Message) << c.Body;
    }
    TrptContextBasedScript bad;
    // A trailing letter makes the number unreadable, which ends the load with a conversion error
    // instead of a script error.
    EXPECT_THROW(bad.LoadFromText(Script("<view name=\"v\"><constraintrule value1=\"1,5x\">A</constraintrule></view>")),
                 EConvertError);
}

TEST(ViewWindow, UnsetUntilSetAndMovesBelowOnlyWhenBothAreValid)
{
    TrptViewWindow w;
    EXPECT_FALSE(w.IsValid());
    EXPECT_DOUBLE_EQ(w.GetWidth(), 0.0);
    // An unset window hands back what it is given: GetLeft returns the caller's default and
    // OffsetX the value unshifted.
    EXPECT_DOUBLE_EQ(w.GetLeft(3.0), 3.0);
    EXPECT_DOUBLE_EQ(w.OffsetX(2.0), 2.0);
    // The order is left, top, right, bottom: the width is 4 - 1 = 3, the height 8 - 2 = 6, and
    // OffsetY(1) adds the top to give 3.
    w.SetRect(1, 2, 4, 8);
    EXPECT_DOUBLE_EQ(w.GetWidth(), 3.0);
    EXPECT_DOUBLE_EQ(w.GetHeight(), 6.0);
    EXPECT_DOUBLE_EQ(w.OffsetY(1.0), 3.0);
    TrptViewWindow unset;
    // An unset window above has no lower edge to move to, so the top stays at 2.
    w.MoveBelow(unset);
    EXPECT_DOUBLE_EQ(w.Top, 2.0);
    TrptViewWindow above;
    above.SetRect(0, 0, 1, 5);
    w.MoveBelow(above);
    // The new top is the bottom of the window above, 5.
    EXPECT_DOUBLE_EQ(w.Top, 5.0);
    // The clone must keep its own state, as the original is reset right after.
    TrptViewWindow copy = w.Clone();
    w.Reset();
    EXPECT_FALSE(w.IsValid());
    EXPECT_TRUE(copy.IsValid());
}

} // namespace
} // namespace sy
