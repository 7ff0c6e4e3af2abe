/*
 * Exercises the rule language from text to tree and back: parsing lists and atoms, then querying,
 * rewriting, matching and formatting the nodes. Most cases parse a short text, apply one operation
 * and compare the text the tree produces, so parser and text output are tested along with it. The
 * last tests build parameter frames and operator synopses directly. Two cases use huge inputs to
 * pin down limits on depth and running time.
 */
#include "Utils/Rules/utlRuleLists.h"
#include "Utils/Rules/utlRuleSynopsis.h"
#include "Utils/utlFormatSettings.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

using namespace sy;

namespace
{

// Returns strings, not nodes, since the lists belong to the local rules object and go away with
// it.
std::vector<std::string> TopLevelTexts(std::string_view text)
{
    TutlRules rules;
    EXPECT_TRUE(rules.Parse(text, true));
    std::vector<std::string> r;
    for (int i = 0; i < rules.Count(); ++i)
        r.push_back(rules.Item(i)->Text());
    return r;
}

// Take(0) hands the list over to the caller, so it outlives the local rules object. The checks are
// EXPECT because a fatal gtest assertion can't be used in a function that returns a value.
std::unique_ptr<TutlRuleList> ParseOne(std::string_view text)
{
    TutlRules rules;
    EXPECT_TRUE(rules.Parse(text, true));
    EXPECT_EQ(rules.Count(), 1) << text;
    return rules.Take(0);
}

} // namespace

TEST(RuleParse, TopLevelListsCommentsStringsAndMissingClose)
{
    // Atoms outside a list are dropped, and missing closing brackets are supplied. A comment runs
    // from one ";" to the next and is written back with a line break before the node it precedes;
    // one with no node after it vanishes. Quotes protect brackets only inside a list: at top level
    // the "(" in quotes opens one.
    struct TCase
    {
        const char* Text;
        std::vector<std::string> Lists;
    } cases[] = {
        {"(+ 1 2)", {"(+ 1 2)"}},
        {";note; (a)", {";note;\r\n(a)"}},
        {"(a) 17 (b)", {"(a)", "(b)"}},
        // no second ";": the comment runs to the end, swallowing (b)
        {"(a ;x\n(b))", {"(a)"}},
        {"(\"a (b) ;c\" d)", {"(\"a (b) ;c\" d)"}},
        {"(a (b", {"(a (b))"}},
        {"stray ) atoms \"(\" x", {"(\" x)"}},
        {"", {}},
        {"(a ;one; (b) ;two;)", {"(a ;one;\r\n(b))"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TopLevelTexts(c.Text), c.Lists) << c.Text;
}

TEST(RuleParse, AtomTypesInTheirOrder)
{
    // Numbers are tried before single characters and symbols. An integer must fit 32 signed bits:
    // 2147483647 stays an integer, while 4294967296 becomes a double. "1e" has no exponent digits
    // and falls through to symbol, and a lone "+" is a character.
    struct TCase
    {
        const char* Text;
        uint8_t Type;
        const char* ValueText;
    } cases[] = {
        {"-5", ratInteger, "-5"},
        {"+5", ratInteger, "5"},
        {"1.5", ratDouble, "1.5"},
        {".5", ratDouble, "0.5"},
        {"1e3", ratDouble, "1000"},
        {"1e", ratSymbol, "1e"},
        {"#t", ratBoolean, "#t"},
        {"#f", ratBoolean, "#f"},
        {"x", ratChar, "x"},
        {"+", ratChar, "+"},
        {"$00FF", ratSymbol, "$00FF"},
        {"4294967296", ratDouble, "4294967296"},
        {"\"s t\"", ratString, "\"s t\""},
        {"2147483647", ratInteger, "2147483647"},
        {"#true", ratSymbol, "#true"},
    };
    for (const auto& c : cases)
    {
        auto a = TutlRuleAtom::FromText(c.Text);
        EXPECT_EQ(a->AtomType(), c.Type) << c.Text;
        EXPECT_EQ(a->ValueText(), c.ValueText) << c.Text;
        EXPECT_EQ(a->IsSymbol(), c.Type == ratSymbol || c.Type == ratChar) << c.Text;
    }
}

TEST(RuleParse, AnnotationsBelongToTheAtomOrTheList)
{
    // "[n]" touches the atom a and goes to it; "[m]" follows a blank and goes to the enclosing
    // list. Neither counts as an item.
    auto l = ParseOne("(a[n] b [m])");
    EXPECT_EQ(l->Item(0)->Annotation, "n");
    EXPECT_EQ(l->Annotation, "m");
    EXPECT_EQ(l->Count(), 2);
    EXPECT_TRUE(l->HasAnyAnnotation());
    l->ClearAnnotations();
    EXPECT_FALSE(l->HasAnyAnnotation());
}

TEST(RuleTree, ValueTextUsesAPointAndEqualsComparesTexts)
{
    // Holds for the whole test, so a decimal comma from the German settings would show up in the
    // texts.
    TFormatSettingsScope german(TFormatSettings::German());
    EXPECT_EQ(TutlRuleAtom::FromDouble(3.0)->ValueText(), "3");
    EXPECT_EQ(TutlRuleAtom::FromDouble(2.5)->ValueText(), "2.5");
    EXPECT_EQ(TutlRuleAtom::FromString("ab")->ValueText(), "\"ab\"");
    // 2.0 is written as "2", so the integer and the double compare equal.
    EXPECT_TRUE(ParseOne("(1 2)")->Equals(*ParseOne("(1 2.0)")));
    EXPECT_FALSE(ParseOne("(1 2)")->Equals(*ParseOne("(1 (2))")));
    EXPECT_FALSE(ParseOne("(a)")->Equals(*ParseOne("(A)")));
}

TEST(RuleTree, ShapesHeadsAndCopies)
{
    auto l = ParseOne(";c; (a (b c) 1)");
    // One pattern character stands for each item: "-" an atom, "+" a list, "*" either. The lengths
    // must agree, so "-+" fails on three items.
    EXPECT_TRUE(l->HasShape("-+-"));
    EXPECT_TRUE(l->HasShape("***"));
    EXPECT_FALSE(l->HasShape("-+"));
    EXPECT_EQ(l->HeadText(), "a");
    EXPECT_EQ(l->Depth(), 2);
    TutlRuleNodePtr copy = l->Clone();
    EXPECT_EQ(copy->Text(), l->Text());
    EXPECT_EQ(l->Rest()->Text(), "((b c) 1)");
}

TEST(RuleTree, FindPathAndGetByKeyOrPath)
{
    auto r = ParseOne("(rec (name \"s\") (size 3) (dim (w 2) (h 5)) (pair (x 1)))");
    struct TCase
    {
        const char* Key;
        // "nil" stands for a null result. A key yields the value of its sublist and a number
        // selects by position. "pair" already lands on the 1 inside (x 1), which leaves "pair.x"
        // nothing to search.
        const char* Result;
    } cases[] = {
        {"size", "3"},      {"name", "\"s\""},  {"0", "rec"},  {"1", "\"s\""},
        {"dim.h", "5"},     {"dim\\w", "2"},    {"pair", "1"}, {"pair.x", "nil"},
        {"missing", "nil"}, {"dim.2.h", "nil"}, {"7", "nil"},
    };
    for (const auto& c : cases)
    {
        TutlRuleNodePtr n = r->GetByKeyOrPath(c.Key);
        EXPECT_EQ(n ? n->Text() : "nil", c.Result) << c.Key;
    }
}

TEST(RuleTree, ExpandPathsNestsGetLists)
{
    // Paths nest to the left, so the first step is innermost. An empty step between two dots is
    // kept as an empty atom, while strings and numbers containing dots are left alone.
    struct TCase
    {
        const char* Text;
        const char* Expanded;
    } cases[] = {
        {"(f a.b.c)", "(f (get (get a b) c))"},
        {"(f a.1)", "(f (get a 1))"},
        {"(f a..b)", "(f (get (get a ) b))"},
        {"(f ab \"a.b\" 1.5)", "(f ab \"a.b\" 1.5)"},
    };
    for (const auto& c : cases)
    {
        // The list is given away and the result taken back, since the root itself may be replaced.
        TutlRuleNodePtr n = TutlRuleNode::ExpandPaths(ParseOne(c.Text), "get");
        EXPECT_EQ(n->Text(), c.Expanded) << c.Text;
    }
}

// A symbol of many dots must not turn into a tree deeper than any parse.
TEST(RuleTree, ExpandPathsLeavesOverlongPathsAlone)
{
    // Expanded, this symbol would need 100000 nested get lists.
    std::string sym = "a";
    for (int i = 0; i < 100000; ++i)
        sym += ".b";
    TutlRuleNodePtr n = TutlRuleNode::ExpandPaths(TutlRuleAtom::FromText(sym), "get");
    EXPECT_TRUE(n->IsAtom());
}

TEST(RuleTree, MatchTypesFillsThePattern)
{
    // A successful match writes the matched values into the pattern, so each further check needs a
    // freshly parsed one.
    auto pattern = ParseOne("(f <int> <any> <string>)");
    EXPECT_TRUE(ParseOne("(f 3 x \"s\")")->MatchTypes(*pattern));
    EXPECT_EQ(pattern->Text(), "(f 3 x \"s\")");
    EXPECT_FALSE(ParseOne("(f 3.5 x \"s\")")->MatchTypes(*ParseOne("(f <int> <any> <string>)")));
    EXPECT_FALSE(ParseOne("(g 3 x \"s\")")->MatchTypes(*ParseOne("(f <int> <any> <string>)")));
}

TEST(RuleTree, ReplaceAndSubstituteOnlyReplaceOneSymbolLists)
{
    auto value = TutlRuleAtom::FromInteger(7);
    // ReplaceSymbol replaces both the bare x and the list (x), even when that list is the root.
    // SubstituteText, further down, replaces just the list and leaves the bare x.
    EXPECT_EQ(TutlRuleNode::ReplaceSymbol(ParseOne("(+ x (x) (y x))"), "x", *value)->Text(), "(+ 7 7 (y 7))");
    EXPECT_EQ(TutlRuleNode::ReplaceSymbol(ParseOne("(x)"), "x", *value)->Text(), "7");
    EXPECT_EQ(TutlRuleNode::SubstituteText(ParseOne("(q x (x) (r (x)))"), "x", "5", false)->Text(),
              "(q x 5 (r 5))");
}

// Laying out a list copied the text made so far for every child: a rule of
// a few hundred kilobytes took minutes to format.
TEST(RuleTree, FormatTakesTimeInProportionToTheText)
{
    std::string text = "(list";
    for (int i = 0; i < 200000; ++i)
        text += " a" + std::to_string(i % 10);
    text += ")";
    auto l = ParseOne(text);
    const auto start = std::chrono::steady_clock::now();
    const std::string formatted = l->Format("; ", 0);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // A wide bound, meant to catch runaway growth without failing on a slow machine.
    EXPECT_LT(seconds, 20.0);
    // the prefix, the atoms on one line, the line end (too long to print)
    EXPECT_TRUE(formatted == "; " + text + "\r\n");
}

TEST(RuleTree, FormatKeepsShortListsOnOneLineAndFindsNodesByOffset)
{
    auto l = ParseOne("(if (< a 1) beta c)");
    const std::string text = l->Format("; ", 0);
    EXPECT_EQ(text, "; (if (< a 1) beta c)\r\n");
    // The offset counts the "; " prefix too: "beta" starts at 14, so 16 falls inside the atom.
    TutlRuleNode* at = l->NodeAt(static_cast<int>(text.find("beta")) + 2);
    ASSERT_NE(at, nullptr);
    EXPECT_EQ(at->Text(), "beta");

    // About 215 characters, too long for one line, so the (g ...) lists move to lines of their
    // own, indented by two.
    std::string longText = "(define (f x) ";
    for (int i = 0; i < 30; ++i)
        longText += "(g " + std::to_string(i) + ") ";
    longText += ")";
    auto big = ParseOne(longText);
    const std::string formatted = big->Format("", 0);
    EXPECT_NE(formatted.find("\r\n  (g 0)"), std::string::npos) << formatted;
    // the layout only adds line breaks and blanks
    std::string squeezed;
    for (char c : formatted)
        if (c != '\r' && c != '\n' && c != ' ')
            squeezed += c;
    std::string expected;
    for (char c : big->Text())
        if (c != ' ')
            expected += c;
    EXPECT_EQ(squeezed, expected);
}

// A million "(" used to recurse once per level while parsing.
TEST(RuleParse, DeepNestingDoesNotParse)
{
    TutlRules rules;
    EXPECT_FALSE(rules.Parse(std::string(1000000, '('), false));
    EXPECT_EQ(rules.Count(), 0);
    // With the brackets left open, the innermost list holds "a" and the depth is exactly the
    // limit; one more bracket must make the parse fail.
    std::string limit = std::string(RuleNestingLimit, '(') + "a";
    EXPECT_TRUE(rules.Parse(limit, false));
    EXPECT_EQ(rules.Item(0)->Depth(), RuleNestingLimit);
    EXPECT_FALSE(rules.Parse("(" + limit, false));
}

TEST(RuleFrames, LookupChasesSymbolsOutwardAndPopsFreeOneFrame)
{
    TutlParameterStack stack;
    stack.Push().Parameters.push_back({"a", TutlRuleAtom::FromInteger(1)});
    stack.Push().Parameters.push_back({"b", TutlRuleAtom::FromText("a")});
    // b holds the symbol a, which is looked up in turn and found as 1 in the outer frame.
    EXPECT_EQ(stack.Lookup("b")->Text(), "1");
    EXPECT_EQ(stack.Lookup("a")->Text(), "1");
    EXPECT_EQ(stack.Lookup("c"), nullptr);
    EXPECT_EQ(stack.Count(), 2);
    stack.Pop();
    EXPECT_EQ(stack.Count(), 1);
    EXPECT_EQ(stack.Lookup("b"), nullptr);
}

TEST(RuleSynopsis, ParametersInOrdinalOrderFirstDescriptionWins)
{
    TutlRuleSynopsis s("Gruppe");
    s.AddParameter("b", "B", 3, "int");
    s.AddParameter("a", "A", 3, "");
    s.AddParameter("c", "C", 3, "x");
    // The name a is already taken, so this description and type are ignored; "B" differs from "b"
    // by case and is a new entry.
    s.AddParameter("a", "other", 3, "y");
    s.AddParameter("B", "upper", 3, "z");
    std::vector<std::string> names;
    s.CollectNames(names);
    // Ordinal order puts upper case before lower case, whatever the order of adding.
    EXPECT_EQ(names, (std::vector<std::string>{"B", "a", "b", "c"}));
    TutlRuleList l;
    s.ToList(l);
    EXPECT_EQ(l.Text(), "(\"Gruppe\" (\"parameters\" (B \"upper -> [z]\") (a \"A -> []\") (b \"B -> [int]\") "
                        "(c \"C -> [x]\")))");
    // Without parameters the "parameters" sublist is left out altogether.
    TutlRuleList bare;
    TutlRuleSynopsis("Leer").ToList(bare);
    EXPECT_EQ(bare.Text(), "(\"Leer\")");
}
