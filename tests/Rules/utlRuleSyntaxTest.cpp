/*
 * Runs pattern strings against parsed rule lists and checks both the verdict and the annotations
 * that a failed match leaves on the nodes. Parse turns a text into one list and Check matches a
 * node with a pattern. Where a test passes a context, its checks share it, so a declaration made
 * by one can decide the next.
 */
#include "Utils/Rules/utlRuleSyntax.h"
#include "Utils/Rules/utlRuleLists.h"

#include <gtest/gtest.h>

#include <string>

using namespace sy;

namespace
{

// The text must hold exactly one rule. Take hands it to the caller, so the list outlives the local
// rules object.
std::unique_ptr<TutlRuleList> Parse(std::string_view text)
{
    TutlRules rules;
    EXPECT_TRUE(rules.Parse(text, false));
    EXPECT_EQ(rules.Count(), 1);
    return rules.Take(0);
}

bool Check(TutlRuleNode& node, std::string_view pattern, TutlRuleSyntaxContext* context = nullptr)
{
    // Positions count from 1: "*" matches as a one-character pattern, while an empty pattern
    // fails.
    int position = 1;
    return node.Match(pattern, position, context);
}

} // namespace

TEST(RuleSyntax, PatternsWithoutContext)
{
    struct TCase
    {
        const char* Pattern;
        const char* Text;
        bool Matches;
    } cases[] = {
        {"(?\?)", "(a b)", true},
        {"(?\?)", "(a 1)", false},
        {"(?[i]?)", "(a 1 b)", true},
        {"(?[i]?)", "(a b)", true},
        {"(?{i})", "(a)", true},
        {"(?{i})", "(a 1)", true},
        {"(?{i})", "(a 1 2 3)", true},
        {"(i)", "()", false},
        {"(?$)", "(a 1)", true},
        {"(?$)", "(a b)", false},
        {"(?sdb)", "(a \"x\" 1.5 #t)", true},
        {"(?sdb)", "(a \"x\" 1 #t)", false},
        {"(\"if\"*)", "(if x)", true},
        {"(\"if\"*)", "(when x)", false},
        {"(~\"s\"*)", "(\"s\" x)", true},
        {"(.i|s.)", "(1)", true},
        {"(.i|s.)", "(#t)", false},
        {"(?(ii))", "(a (1 2))", true},
        {"(?(ii))", "(a 1)", false},
        {"(/)", "(a.1.-2)", true},
        {"(<x>)", "(a)", false},
        {"(Q)", "(a)", false},
        {"*", "(a)", true},
        {"i", "(a)", false},
        {"", "(a)", false},
    };
    for (const auto& c : cases)
    {
        auto l = Parse(c.Text);
        EXPECT_EQ(Check(*l, c.Pattern), c.Matches) << c.Pattern << " " << c.Text;
    }
}

TEST(RuleSyntax, FailuresAreAnnotatedOnTheNodes)
{
    auto l = Parse("(a 1)");
    // The cause is noted on the item at fault, here the 1, and the list gets only the general
    // message. OneLine(0) prints the item's note but not the list's own.
    EXPECT_FALSE(Check(*l, "(?\?)"));
    EXPECT_EQ(l->Item(1)->Annotation, "<symbol> expected!");
    EXPECT_EQ(l->Item(0)->Annotation, "");
    EXPECT_EQ(l->Annotation, "unknown syntax!");
    EXPECT_EQ(l->OneLine(0), "(a 1 [<symbol> expected!])");

    auto empty = Parse("()");
    EXPECT_FALSE(Check(*empty, "(i)"));
    EXPECT_EQ(empty->Annotation, "unknown syntax!");

    auto atom = Parse("(\"x\")");
    EXPECT_FALSE(Check(*atom, "(\"x\")"));
    EXPECT_EQ(atom->Item(0)->Annotation, "\"x\" expected!");
    EXPECT_FALSE(Check(*Parse("(a)"), "x"));
    auto short1 = Parse("(a b)");
    EXPECT_TRUE(Check(*short1, "(?)")) << "children left over are accepted";
    auto notList = Parse("(a)");
    EXPECT_FALSE(Check(*notList, "i"));
    EXPECT_EQ(notList->Annotation, "(...) list expected!");
}

TEST(RuleSyntax, ClassesScopesAndNamedPatterns)
{
    TutlRuleSyntaxContext context;
    context.SymbolClass('P').Caption = "Parameter";
    context.AddSyntax("call", "(?*)");

    // %P declares, P accepts only what was declared before
    auto l = Parse("(def x (use x) (use y))");
    // (use x) passes, but y is never declared, so the fault lands on the y inside item 3. x stays
    // declared although the check fails.
    EXPECT_FALSE(Check(*l, "(?%P(?P)(?P))", &context));
    EXPECT_EQ(l->Item(2)->Annotation, "");
    EXPECT_EQ(l->Item(3)->AsList()->Item(1)->Annotation, "<Parameter> expected!");
    EXPECT_TRUE(context.IsDeclared("x", 'P'));

    // "_" declarations vanish with the list that made them
    auto scoped = Parse("((let a) a)");
    EXPECT_FALSE(Check(*scoped, "((?%_)!)", &context));
    EXPECT_EQ(scoped->Item(1)->Annotation, "<defined symbol> expected!");
    EXPECT_FALSE(context.IsDeclared("a", '?'));

    // a unique symbol may not be declared anywhere yet
    auto twice = Parse("(x)");
    // Depends on x still being declared from the first check in this context.
    EXPECT_FALSE(Check(*twice, "(\xC2\xA7P)", &context));
    EXPECT_EQ(twice->Item(0)->Annotation, "<unique symbol> expected!");

    auto named = Parse("((f 1) (g (2)))");
    EXPECT_TRUE(Check(*named, "(<call><call>)", &context));
    auto bad = Parse("(1)");
    EXPECT_FALSE(Check(*bad, "(<call>)", &context));
    EXPECT_EQ(bad->Annotation, "(?*) expected!");
}

// A named pattern that refers to itself recursed until the stack overflowed.
TEST(RuleSyntax, SelfReferringPatternsEnd)
{
    TutlRuleSyntaxContext context;
    context.AddSyntax("x", "<x>");
    // Both alternatives of y contain y itself, so neither offers a way out of the recursion.
    context.AddSyntax("y", ".<y>|<y>.");
    auto l = Parse("(a (b))");
    EXPECT_FALSE(Check(*l, "<x>", &context));
    EXPECT_FALSE(Check(*l, "(<y>*)", &context));
    EXPECT_FALSE(Check(*l->Item(0), "<x>", &context));
    EXPECT_TRUE(Check(*l, "(?(?))", &context)) << "the next check starts afresh";
}
