#include "RuleTestSupport.h"

#include "Utils/Rules/utlFunctionLibrary.h"
#include "Utils/utlFormatSettings.h"
#include "Utils/utlTraceLog.h"

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

using namespace sy;
using sy::test::RuleTest;

namespace
{

struct TCase
{
    const char* Text;
    const char* Result;
};

} // namespace

using RuleEvaluation = RuleTest;
using RuleLibrary = RuleTest;
using RuleLists = RuleTest;
using RuleLambdas = RuleTest;
using RuleHardening = RuleTest;
using RuleProperties = RuleTest;

TEST_F(RuleEvaluation, TextsCallsAndData)
{
    const TCase cases[] = {
        {"(pi)", "double 3.14159265358979"},
        {"(+ pi 1)", "double 4.14159265358979"},
        {"(g)", "double 9.80665"},
        {"(pi 7)", "double 3.14159265358979"},
        {"(foo 1 (+ 1 2))", "list (foo 1 3)"},
        {"(5 (+ 1 2))", "list (5 (+ 1 2))"},
        {"((+ 1 2))", "list ((+ 1 2))"},
        {"(x)", "sym x"},
        {"(7)", "list (7)"},
        {"()", "list ()"},
        {"(a) (b)", "nil"},
        {"no list", "nil"},
        {";only a comment;", "nil"},
        {"(+ 1 2", "int 3"},
        // a declined call yields itself
        {"(/ 7 0)", "list (/ 7 0)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Typed(c.Text), c.Result) << c.Text;
    EXPECT_EQ(EvalNode("(pi)")->AsAtom()->DoubleValue(), 3.141592653589793);
    EXPECT_EQ(EvalNode("(e)")->AsAtom()->DoubleValue(), 2.718281828459045);
}

TEST_F(RuleLibrary, Numbers)
{
    const TCase cases[] = {
        {"(+ 1 2)", "int 3"},
        {"(+ 1 2.5)", "double 3.5"},
        {"(+ \"a\" \"b\")", "str ab"},
        {"(+ \"a\" 1)", "list (+ \"a\" 1)"},
        {"(- 5)", "double -5"},
        {"(- 10 3 2)", "int 5"},
        {"(* 2 3 4)", "int 24"},
        {"(/ 7 2)", "double 3.5"},
        {"(/ 7)", "list (/ 7)"},
        {"(div 7 2)", "int 3"},
        {"(div -7 2)", "int -3"},
        {"(mod -7 2)", "int -1"},
        {"(div 7 2.0)", "list (div 7 2)"},
        {"(div -2147483648 -1)", "int -2147483648"},
        {"(+ 2147483647 1)", "int -2147483648"},
        {"(* 65536 65536)", "int 0"},
        {"(inc 2147483647)", "int -2147483648"},
        {"(dec 3)", "int 2"},
        {"(rnd 2.5)", "int 2"},
        {"(rnd 3.5)", "int 4"},
        {"(rnd 1e20)", "list (rnd 1E20)"},
        {"(abs -3)", "double 3"},
        {"(sgn -2)", "double -1"},
        {"(chs 2)", "double -2"},
        {"(min 3 1 2)", "int 1"},
        {"(max 3 1.5)", "double 3"},
        {"(min 3)", "list (min 3)"},
        {"(ceil 1.2)", "int 2"},
        {"(floor -1.2)", "int -2"},
        {"(frac -1.25)", "double -0.25"},
        {"(frac 3)", "double 0"},
        {"(map: sqr (1 2 3))", "list (1 4 9)"},
        {"(sin 0)", "double 0"},
        {"(arctan2 1 1)", "double 0.785398163397448"},
        {"(arcsin 2)", "list (arcsin 2)"},
        {"(deg->rad 180 90)", "list (3.14159265358979 1.5707963267949)"},
        {"(hd->chr 1400)", "double 1980"},
        {"(chr->hd 1980)", "double 1400"},
        {"(m->mm 1.5)", "double 1500"},
        {"(poly (2 3) 10)", "double 23"},
        {"(poly (1 0 0) 3)", "double 9"},
        {"(poly (1 0 0) x)", "list (poly (1 0 0) x)"},
        {"(poly 4)", "int 4"},
        {"(pow 2 3)", "int 8"},
        {"(pow 2 -1)", "double 0.5"},
        {"(pow 2.0 3)", "double 8"},
        {"(pow -8 0.5)", "list (pow -8 0.5)"},
        {"(sqrt -1)", "list (sqrt -1)"},
        {"(ln 0)", "list (ln 0)"},
        {"(exp 1000)", "list (exp 1000)"},
        {"(sqr 1.5)", "double 2.25"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Typed(c.Text), c.Result) << c.Text;
}

TEST_F(RuleLibrary, ComparisonsBooleansConditions)
{
    const TCase cases[] = {
        {"(< 1 2.0)", "bool #t"},
        {"(< \"a\" \"b\")", "bool #t"},
        {"(> \"b\" \"a\")", "bool #t"},
        {"(= a a)", "bool #t"},
        // atom texts compare with the string's quotes
        {"(> a \"a\")", "bool #t"},
        {"(= (1 2) (1 2))", "bool #t"},
        {"(# (1 2) (1 2))", "list (# (1 2) (1 2))"},
        {"(<= 2 2)", "bool #t"},
        {"(>= 1 2)", "bool #f"},
        {"(# 1 2)", "bool #t"},
        {"(< 1)", "list (< 1)"},
        {"(and #t 1)", "bool #f"},
        {"(and #t)", "bool #t"},
        {"(& #t)", "list (& #t)"},
        {"(& #t #t)", "bool #t"},
        {"(or #f (< 1 2))", "bool #t"},
        {"(| #f)", "list (| #f)"},
        {"(xor #t #f)", "bool #t"},
        {"(not #f)", "bool #t"},
        {"(~ #t #t)", "list (~ #t #t)"},
        {"(if (< 1 2) 10 20)", "int 10"},
        {"(if (< 2 1) 10 20)", "int 20"},
        {"(if (< 2 1) 10 else 30)", "int 30"},
        {"(if (< 2 1) 10 or 30)", "list (if (< 2 1) 10 or 30)"},
        {"(if (< 2 1) 10)", "list (if (< 2 1) 10)"},
        {"(if 1 10 20)", "list (if 1 10 20)"},
        {"(cond ((< 2 1) 1) (else 2))", "int 2"},
        {"(cond ((< 1 2) 1) (else 2))", "int 1"},
        {"(cond ((< 2 1) 1))", "list (cond ((< 2 1) 1))"},
        // the type tests look at the whole argument list
        {"(list? 5)", "bool #t"},
        {"(pair? a b)", "bool #t"},
        {"(pair? a)", "bool #f"},
        {"(int? 5)", "bool #f"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Typed(c.Text), c.Result) << c.Text;
}

TEST_F(RuleLists, ConstructionAccessAndIteration)
{
    const TCase cases[] = {
        {"(cons 1 2)", "list (1 2)"},
        {"(cons 1)", "list (cons 1)"},
        {"(list 1 2 3)", "list (1 2 3)"},
        {"(list 5)", "list ()"},
        {"(list (' (a b)))", "list (a b)"},
        {"(' (+ 1 2))", "list (+ 1 2)"},
        {"(' a b)", "list (a b)"},
        {"(car (' (a b c)))", "sym a"},
        {"(cdr (' (a b c)))", "list (b c)"},
        {"(car 5)", "list (car 5)"},
        {"(size 1 2 3)", "int 3"},
        {"(size 5)", "int 0"},
        {"(size (' (a b)))", "int 2"},
        {"(atom? 5)", "bool #t"},
        {"(empty? (' ()))", "bool #t"},
        {"(append 0 (' (1 2)))", "list (0 1 2)"},
        {"(append (' (1 2)) 3)", "list (1 2 3)"},
        {"(append (' (1)) (' (2 3)))", "list (1 2 3)"},
        {"(append 1 2)", "list (1 2)"},
        {"(get (' (a b c)) 1)", "sym b"},
        {"(get (' (a b c)) 5)", "list (get (' (a b c)) 5)"},
        {"(get (' ((k 1) (m 2 3))) m)", "list (2 3)"},
        {"(select (' (1 2 3 4)) (lambda (x) (> x 2)))", "list (3 4)"},
        {"(select-single (' (1 2 3 4)) (lambda (x) (> x 2)))", "int 3"},
        {"(select-single (' (1 2)) (lambda (x) (> x 2)))", "list ()"},
        {"(contains? (' (1 2)) (lambda (x) (= x 5)))", "bool #f"},
        {"(contains? (' (1 2)) (lambda (x) (= x 2)))", "bool #t"},
        {"(contains? 5 (lambda (x) x))", "bool #f"},
        {"(for 1 3 (lambda (i) (* i i)))", "list (1 4 9)"},
        {"(for 3 1 (lambda (i) i))", "list ()"},
        {"(for (' (1 2)) (lambda (i) (+ i 10)))", "list (11 12)"},
        {"(sort (' (3 1 2)) (lambda (a b) (- a b)))", "list (1 2 3)"},
        {"(sort (' (3 1 2)) (lambda (a b) #t))", "list (3 1 2)"},
        {"(unique (' (1 2 1 3)) (lambda (a b) (= a b)))", "list (1 2 3)"},
        {"(inject 0 (' (1 2 3)) (lambda (acc x) (+ acc x)))", "int 6"},
        {"(inject (+ 1 1) 5 (lambda (acc x) x))", "int 2"},
        {"(eval (lambda (x) (* x 2)) 5)", "int 10"},
        {"(eval (lambda (x y) (- x y)) (7 2))", "int 5"},
        {"(eval (' (+ 1 2)))", "int 3"},
        {"(eval (lambda (+ 1 2)))", "int 3"},
        {"(eval (lambda (x) x))", "list (eval (lambda (x) x))"},
        {"(apply-infix (1 + 2 * 3))", "list (+ 1 (* 2 3))"},
        {"(eval-infix (1 + 2 * 3))", "int 7"},
        {"(apply-infix (a < b + 1))", "list (+ (< a b) 1)"},
        {"(apply-infix (2 * f (x + 1)))", "list (* 2 (f (+ x 1)))"},
        {"(apply-infix (f x))", "list (f x)"},
        {"(infix? (f x))", "bool #f"},
        {"(infix? (1 and 2))", "bool #t"},
        {"(eval-infix ((1 + 2) * 3))", "int 9"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Typed(c.Text), c.Result) << c.Text;
}

TEST_F(RuleLambdas, ParametersLetAndPaths)
{
    const TCase cases[] = {
        // a list headed by a list is data, not an application
        {"((lambda (x) (+ x 1)) 2)", "list ((lambda (x) (+ x 1)) 2)"},
        {"(eval (lambda ((int n)) n) 2.5)", "sym n"},
        {"(eval (lambda ((double x)) (* x 2)) 2)", "int 4"},
        {"(eval (lambda ((double x)) (* x 2)) 2.5)", "double 5"},
        {"(eval (lambda ((str s)) (+ s \"!\")) \"a\")", "str a!"},
        {"(eval (lambda ((foo x)) x) 1)", "list (lambda ((foo x)) x)"},
        // let bindings do not see each other
        {"(eval (lambda (let (a 1) (b a) (+ a b))))", "list (+ a b)"},
        {"(eval (lambda (let (a 1) (b 2) (+ a b))))", "int 3"},
        // a list as second argument is the argument list
        {"(eval (lambda (r) r.size) ((' ((name \"s\") (size 3)))))", "int 3"},
        {"(eval (lambda (r) (get r 0)) ((' ((name \"s\") (size 3)))))", "list (name \"s\")"},
        // a key that names a function is still the key, not the function's value
        {"(eval (lambda (r) (get r size)) ((' ((name \"s\") (size 3)))))", "int 3"},
        {"(eval (lambda (r k) (get r k)) ((' ((name \"s\") (size 3))) name))", "str s"},
        // a lambda made inside another keeps the outer value
        {"(eval (lambda (k) (eval (lambda (x) (+ x k)) 1)) 10)", "int 11"},
        {"(eval (lambda (f) (eval f 4)) ((lambda (x) (* x x))))", "int 16"},
        {"(for 1 2 (lambda (i) (for 1 2 (lambda (j) (* i j)))))", "list ((1 2) (2 4))"},
        // outside a lambda a three-part symbol is no path and stays
        {"(a.b.c)", "sym a.b.c"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Typed(c.Text), c.Result) << c.Text;
}

// A parameter bound to a call was handed back as the list itself instead of
// being evaluated as the call.
TEST_F(RuleLambdas, AParameterBoundToACallIsCalledAndBoundDataStays)
{
    const TCase cases[] = {
        {"(eval (lambda (x) (x)) ((' (+ 1 2))))", "int 3"},
        {"(eval (lambda (x) (+ x 1)) ((' (+ 1 2))))", "int 4"},
        {"(eval (lambda (x) (* (x) 2)) ((' (+ 1 2))))", "int 6"},
        {"(eval (lambda (f) (eval f 3)) ((' (lambda (y) (* y y)))))", "int 9"},
        // data stays data: a record whose keys name functions, a list headed
        // by a literal, the empty list
        {"(eval (lambda (r) r) ((' ((size 3) (list 4) (e 5)))))", "list ((size 3) (list 4) (e 5))"},
        {"(eval (lambda (r) r.e) ((' ((size 3) (list 4) (e 5)))))", "int 5"},
        {"(eval (lambda (l) (size l)) ((' (1 2 3))))", "int 3"},
        {"(eval (lambda (l) (empty? l)) ((' ())))", "bool #t"},
        // a call bound to a parameter that calls itself ends at the depth limit
        {"(eval (lambda (x) (x)) ((' (x))))", "nil"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Typed(c.Text), c.Result) << c.Text;
}

TEST_F(RuleEvaluation, PathsAndTheirCache)
{
    auto& p = TutlStaticRuleProcessor::Instance();
    EXPECT_TRUE(p.IsPath("a.b"));
    EXPECT_TRUE(p.IsPath("a.b.2"));
    EXPECT_FALSE(p.IsPath("a.b.c"));
    EXPECT_FALSE(p.IsPath("ab"));
    // bucket: h := (h shr 21) xor (h shl 3) xor c, |signed h mod 2048|
    EXPECT_EQ(TutlFunctionCache::BucketOf("a"), 97);
    EXPECT_EQ(TutlFunctionCache::BucketOf("ab"), (97 * 8 ^ 98) % 2048);
    EXPECT_EQ(TutlFunctionCache::BucketOf("zzzzzzzzzzz"), 46);
    // h is negative as a signed value here: |h mod 2048|, not h mod 2048 (398)
    EXPECT_EQ(TutlFunctionCache::BucketOf("~~~~~~~~~~"), 1650);

    // a dotted symbol outside a lambda body is resolved as a path and cached
    auto bind = [&p](const char* record)
    {
        p.Parameters().Pop();
        TutlRules rules;
        rules.Parse(record, false);
        p.Parameters().Push().Parameters.push_back({"r", rules.Take(0)});
    };
    p.Parameters().Push();
    bind("((k 1))");
    EXPECT_EQ(p.EvaluateText("(+ r.k 0)")->Text(), "1");
    EXPECT_EQ(p.Cache().Count(), 1);
    // a cached path keeps its first value until the cache is cleared
    bind("((k 2))");
    EXPECT_EQ(p.EvaluateText("(+ r.k 0)")->Text(), "1");
    TutlFunctions::Instance().Register(std::make_unique<TutlConstants>());
    EXPECT_EQ(p.Cache().Count(), 0);
    EXPECT_EQ(p.EvaluateText("(+ r.k 0)")->Text(), "2");
    p.Parameters().Pop();
}

TEST_F(RuleLibrary, HelpAndRegistrationOrder)
{
    TutlRuleNodePtr help = EvalNode("(help)");
    ASSERT_TRUE(help && help->IsList());
    const TutlRuleList& l = *help->AsList();
    ASSERT_EQ(l.Count(), 2);
    EXPECT_EQ(l.Item(0)->Text(), "()");
    const TutlRuleList& families = *l.Item(1)->AsList();
    const std::vector<std::string> captions = {"Standardfunktionen",
                                               "Arithmetische Funktionen",
                                               "Trigonometrische Funktionen",
                                               "Umrechnungsfunktionen",
                                               "Vergleichsfunktionen",
                                               "Boolesche Funktionen",
                                               "Bedingte Funktion",
                                               "Polynomfunktion",
                                               "Exponential- und Wurzelfunktionen",
                                               "Typkonvertierungsfunktionen",
                                               "Listenfunktionen",
                                               "Hilfefunktion",
                                               "Konstanten",
                                               "Infix-Ausdrücke"};
    ASSERT_EQ(families.Count(), static_cast<int>(captions.size()));
    for (size_t i = 0; i < captions.size(); ++i)
        EXPECT_EQ(families.Item(static_cast<int>(i))->AsList()->Item(0)->AsAtom()->StringValue(),
                  captions[i]);
    const TutlRuleList& arithmetic = *families.Item(1)->AsList()->Item(1)->AsList();
    EXPECT_EQ(
        arithmetic.Text(),
        "(\"parameters\" (* \"Multiplikation -> [number]\") (+ \"Addition, Konkatenierung -> [number]\") "
        "(- \"Subtraktion -> [number]\") (/ \"Division -> [number]\") (dec \"Ganzzahliges Dekrement -> "
        "[int]\") "
        "(div \"Ganzzahlige Division -> [int]\") (inc \"Ganzzahliges Inkrement -> [int]\") "
        "(mod \"Rest bei ganzzahliger Division -> [int]\"))");
    int precedence = -1;
    EXPECT_TRUE(TutlFunctions::Instance().IsInfixOperator("and", precedence));
    EXPECT_EQ(precedence, 0);
    EXPECT_TRUE(TutlFunctions::Instance().IsInfixOperator("<=", precedence));
    EXPECT_EQ(precedence, 1);
    EXPECT_FALSE(TutlFunctions::Instance().IsInfixOperator("inc", precedence));
    EXPECT_FALSE(TutlFunctions::Instance().IsInfixOperator("not", precedence));
}

TEST_F(RuleEvaluation, DecimalPointWhateverTheLocale)
{
    TFormatSettingsScope german(TFormatSettings::German());
    EXPECT_EQ(Eval("(+ 1.25 1)"), "2.25");
    EXPECT_EQ(Eval("(list 1,5 2)"), "(1,5 2)");
}

TEST_F(RuleEvaluation, TraceRecordsCallsArgumentsAndResults)
{
    TutlTraceLog log;
    log.Enable();
    TutlStdRuleProcessor p;
    p.AttachTraceLog(&log);
    TutlRuleNodePtr r = p.EvaluateText("(+ 1 (* 2 3))");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Text(), "7");
    ASSERT_EQ(log.RootEntries().size(), 1u);
    const TutlTraceLogEntry& e = *log.RootEntries()[0];
    EXPECT_EQ(e.Name(), "(+ 1 (* 2 3))");
    ASSERT_EQ(e.Properties().size(), 4u);
    EXPECT_EQ(e.Properties()[0]->Name, "Function:");
    EXPECT_EQ(e.Properties()[2]->Name, "2. Argument:");
    EXPECT_EQ(e.Properties()[2]->Value, "(* 2 3)");
    EXPECT_EQ(e.Properties()[3]->Name, "Result:");
    EXPECT_EQ(e.Properties()[3]->Value, "7");
    EXPECT_EQ(e.State(), TTraceState::Succeeded);
    ASSERT_EQ(e.Children().size(), 1u);
}

TEST_F(RuleEvaluation, InfixModeEvaluatesInfixLists)
{
    TutlStdRuleProcessor p;
    EXPECT_EQ(p.EvaluateText("(a + 1)")->Text(), "(a + 1)");
    p.SetInfixMode(true);
    EXPECT_EQ(p.EvaluateText("(2 * 3 + 1)")->Text(), "(2 * 3 + 1)");
    EXPECT_EQ(p.EvaluateText("(sqr (3) + 1)")->Text(), "10");
    // a call in infix form is written f (arguments)
    EXPECT_EQ(p.EvaluateText("(sqr 3 + 1)")->Text(), "sqr");
}

// Self-application used to recurse until the stack overflowed.
TEST_F(RuleHardening, SelfApplicationEndsWithinTheDepthLimit)
{
    EXPECT_EQ(Eval("(eval (lambda (f) (eval f f)) ((lambda (f) (eval f f))))"), "nil");
    EXPECT_EQ(Eval("(+ 1 2)"), "3");
}

// A parameter bound to a dotted symbol of its own name resolved itself forever.
TEST_F(RuleHardening, ParameterBoundToItsOwnPathEnds)
{
    EXPECT_EQ(Eval("(eval (lambda (a) (+ a 1)) ((car (' (a.b)))))"), "nil");
    EXPECT_TRUE(Processor().Parameters().IsEmpty());
}

// Loops over two billion values and powers by repeated multiplication ran for hours.
TEST_F(RuleHardening, LongLoopsAndPowersStopOrTakeLogarithmicTime)
{
    EXPECT_EQ(Eval("(pow 2 2147483647)"), "0");
    EXPECT_EQ(Eval("(pow 3 2147483647)"), "-1431655765");
    EXPECT_EQ(Eval("(pow 1.001 2147483647)"), "(pow 1.001 2147483647)") << "infinite: declined";
    EXPECT_EQ(Eval("(pow 0.5 2147483647)"), "0");
    EXPECT_EQ(Eval("(pow -1.0 2147483647)"), "-1");
    EXPECT_EQ(Eval("(for 1 2147483647 (lambda (i) i))"), "nil");
    // a lambda that declines every value evaluates nothing: the rounds count
    EXPECT_EQ(Eval("(for 1 2147483647 (lambda (i j)))"), "nil");
    EXPECT_TRUE(TutlRuleBudget::Exhausted());
    EXPECT_EQ(Eval("(size (for 1 1000 (lambda (i) i)))"), "1000");
}

// Sorting and unifying long lists is quadratic: the step budget ends them.
TEST_F(RuleHardening, QuadraticIterationsStopAtTheBudget)
{
    std::string list = "(' (";
    for (int i = 0; i < 3000; ++i)
        list += std::to_string(3000 - i) + " ";
    list += "))";
    EXPECT_EQ(Eval("(sort " + list + " (lambda (a b) (- a b)))"), "nil");
    EXPECT_EQ(Eval("(unique " + list + " (lambda (a b) (= a b)))"), "nil");
    EXPECT_EQ(Eval("(size (sort (' (5 3 9 1)) (lambda (a b) (- a b))))"), "4");
}

// Built-ins that loop without evaluating anything ran outside the step
// budget: a power of a double by repeated multiplication took two billion
// turns, and long argument lists, clause lists, key searches and doubled
// texts were walked uncounted, so that a loop around them froze the viewer.
TEST_F(RuleHardening, EveryLoopingBuiltInCountsItsTurns)
{
    // more turns than the budget has steps
    const int64_t many = RuleStepBudget + 10;
    auto repeat = [](const char* item, int64_t count)
    {
        std::string r;
        for (int64_t i = 0; i < count; ++i)
            r += item;
        return r;
    };
    // the worst input of each: spent budget, stopped at its last step
    const std::string exhausting[] = {
        "(cond " + repeat("1 ", many) + ")",
        "(and " + repeat("#t ", many) + ")",
        "(or " + repeat("#f ", many) + ")",
        "(+ " + repeat("1 ", many) + ")",
        "(max " + repeat("1 ", many) + ")",
        "(deg->rad " + repeat("1 ", many) + ")",
        "(list " + repeat("a ", many) + ")",
        "(poly (" + repeat("1 ", many) + ") 1)",
        "(map: sqr (" + repeat("1 ", many) + "))",
        "(get (' (" + repeat("1 ", many) + ")) k)",
        "(infix? (" + repeat("1 ", many) + "))",
        "(select (' (" + repeat("1 ", many) + ")) (lambda (x) #f))",
        "(for 1 2147483647 (lambda (i j)))",
        // a text doubled 24 times: 16 MB copied in the last round alone
        "(inject \"x\" (for 1 24 (lambda (i) i)) (lambda (acc e) (+ acc acc)))",
    };
    for (const std::string& text : exhausting)
    {
        const std::string head = text.substr(0, 24);
        // (the result, when there is one, is too long to print)
        EXPECT_TRUE(Eval(text) == "nil") << head;
        EXPECT_TRUE(TutlRuleBudget::Exhausted()) << head;
        EXPECT_EQ(TutlRuleBudget::Steps(), RuleStepBudget + 1) << head;
    }

    // powers by squaring: each of the 31 turns counted, no more
    const struct
    {
        const char* Text;
        double Value;
    } powers[] = {
        {"(pow 1.0000001 2147483647)", std::pow(1.0000001, 2147483647.0)},
        {"(pow 0.9999999 2147483647)", std::pow(0.9999999, 2147483647.0)},
        {"(pow 3 2147483647)", -1431655765.0},
        {"(pow -1.0000001 2147483647)", -std::pow(1.0000001, 2147483647.0)},
    };
    for (const auto& c : powers)
    {
        TutlRuleNodePtr r = EvalNode(c.Text);
        ASSERT_TRUE(r && r->IsAtom()) << c.Text;
        EXPECT_NEAR(r->AsAtom()->DoubleValue(), c.Value, std::fabs(c.Value) * 1e-9) << c.Text;
        EXPECT_FALSE(TutlRuleBudget::Exhausted()) << c.Text;
        EXPECT_GE(TutlRuleBudget::Steps(), 31) << c.Text;
        EXPECT_LE(TutlRuleBudget::Steps(), 40) << c.Text;
    }
    EXPECT_EQ(Typed("(pow 2.0 10)"), "double 1024");
    EXPECT_EQ(Typed("(pow 1.5 0)"), "double 1");
    // four of the worst powers in a loop stay far within the budget
    EXPECT_EQ(Eval("(size (for 1 4 (lambda (i) (pow 1.0000001 2147483647))))"), "4");
}

// Every application of a lambda walked its whole body for paths to expand,
// uncounted: a loop over a lambda with a long body that it never evaluates
// took minutes within its step budget.
TEST_F(RuleHardening, ApplyingALambdaCostsNoMoreThanWhatItEvaluates)
{
    std::string body = "(";
    for (int i = 0; i < 40000; ++i)
        body += "a ";
    body += ")";
    struct TCase
    {
        const char* Head;
        const char* Tail;
    } cases[] = {
        {"(for 1 100000 (lambda (i) (and #f ", ")))"},
        {"(size (for (' (1 2 3 4 5 6 7 8 9 10)) (lambda (i) (if #t i ", "))))"},
        {"(inject 0 (for 1 3000 (lambda (i) i)) (lambda (acc e) (if #t (+ acc e) ", ")))"},
    };
    for (const TCase& c : cases)
    {
        const auto start = std::chrono::steady_clock::now();
        Eval(c.Head + body + c.Tail);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // the walks of the old code took minutes
        EXPECT_LT(seconds, 20.0) << c.Head;
    }
    // a path in the body is still followed, on every application
    EXPECT_EQ(Eval("(for (' (((a 1)) ((a 2)))) (lambda (x) x.a))"), "(1 2)");
    EXPECT_EQ(Eval("(eval (lambda (x) (+ x.b 1)) ((' ((b 41)))))"), "42");
}

// Doubling a list in a loop grew memory without bound.
TEST_F(RuleHardening, NodeBudgetBoundsMemory)
{
    const int64_t before = TutlRuleBudget::LiveNodes();
    EXPECT_EQ(Eval("(inject (' (1)) (for 1 40 (lambda (i) i)) (lambda (acc x) (append acc acc)))"), "nil");
    EXPECT_EQ(TutlRuleBudget::LiveNodes(), before);
}

// A lambda made inside another copied the outer values into its body
// uncounted: a body naming a large value many times grew memory without
// bound before the budget was next looked at.
TEST_F(RuleHardening, CapturingOuterValuesCountsEveryCopy)
{
    const int64_t before = TutlRuleBudget::LiveNodes();
    std::string names;
    for (int i = 0; i < 100; ++i)
        names += "x ";
    // twice the nodes one evaluation may create: 100 copies of 20000 numbers
    // (the result, when there is one, is too long to print)
    EXPECT_TRUE(Eval("(eval (lambda (x) (lambda (" + names + "))) ((for 1 20000 (lambda (i) i))))") == "nil");
    EXPECT_TRUE(TutlRuleBudget::Exhausted());
    EXPECT_EQ(TutlRuleBudget::LiveNodes(), before);
    // within the budget the values are still captured
    EXPECT_EQ(Eval("(eval (lambda (x) (lambda (+ x 1))) 2)"), "(lambda (+ 2 1))");
    EXPECT_EQ(Eval("(eval (eval (lambda (k) (lambda (y) (* y k))) 3) 5)"), "15");
}

// Looking a name up scans the frames from the innermost outwards: a
// recursion through a record, each level binding hundreds of parameters
// and looking up names bound nowhere, spent minutes within its step budget.
TEST_F(RuleHardening, LookupsThroughDeepFramesCountAgainstTheBudget)
{
    std::string params;
    std::string args;
    for (int i = 0; i < 350; ++i)
    {
        params += " p" + std::to_string(i);
        args += " zz";
    }
    const std::string lambda = "(lambda (r" + params + ") (eval r.f (r" + args + ")))";
    const std::string text = "(eval (' " + lambda + ") ((' ((f " + lambda + ")))" + args + "))";
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Eval(text), "nil");
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_TRUE(TutlRuleBudget::Exhausted());
    EXPECT_LT(seconds, 10.0);
    // names bound a few frames out are still found
    EXPECT_EQ(Eval("(for 1 2 (lambda (i) (for 1 2 (lambda (j) (for 1 1 (lambda (k) (+ i j k)))))))"),
              "(((3) (4)) ((4) (5)))");
}

// Every copy of a text counted as one node whatever its length: a loop
// holding thousands of copies of a long text grew memory without bound.
TEST_F(RuleHardening, CopiesOfLongTextsWeighByTheirLength)
{
    const int64_t before = TutlRuleBudget::LiveNodes();
    // a text of 64 KB, then copies of it kept in a list
    auto copies = [](int count)
    {
        return "(eval (lambda (s) (size (for 1 " + std::to_string(count) +
               " (lambda (i) s)))) ((inject \"x\" (for 1 16 (lambda (i) i)) (lambda (a e) (+ a a)))))";
    };
    EXPECT_EQ(Eval(copies(2000)), "nil");
    EXPECT_TRUE(TutlRuleBudget::Exhausted());
    EXPECT_EQ(TutlRuleBudget::LiveNodes(), before);
    EXPECT_EQ(Eval(copies(20)), "20");
    EXPECT_EQ(TutlRuleBudget::LiveNodes(), before);
}

// Left-nested infix chains and constructions must not build trees deeper
// than the recursive tree operations allow.
TEST_F(RuleHardening, ResultsStayWithinTheTreeDepthLimit)
{
    std::string chain = "(apply-infix (1";
    for (int i = 0; i < 2000; ++i)
        chain += " + 1";
    chain += "))";
    TutlRuleNodePtr declined = EvalNode(chain);
    ASSERT_TRUE(declined && declined->IsList());
    EXPECT_EQ(declined->HeadText(), "apply-infix");
    TutlRuleNodePtr nested = EvalNode("(inject 0 (for 1 600 (lambda (i) i)) (lambda (acc x) (cons acc x)))");
    EXPECT_TRUE(!nested || nested->Depth() <= RuleTreeDepthLimit);

    // a function whose result nests deeper than any tree may: dropped
    class TDeep : public TutlFunction
    {
    public:
        TDeep() : TutlFunction("Test") {}
        void Describe(TutlRuleSynopsis& s) const override { s.AddParameter("deep", "", 3, ""); }
        TutlRuleNodePtr Evaluate(std::string_view, TutlArguments args, TutlRuleProcessor&) override
        {
            TutlRuleNodePtr n = TutlRuleAtom::FromInteger(1);
            const int levels = args.empty() ? RuleTreeDepthLimit + 1 : RuleTreeDepthLimit;
            for (int i = 0; i < levels; ++i)
            {
                auto l = std::make_unique<TutlRuleList>();
                l->Append(std::move(n));
                n = std::move(l);
            }
            return n;
        }
    };
    TutlFunctions::Instance().Register(std::make_unique<TDeep>());
    EXPECT_EQ(Eval("(deep)"), "nil");
    TutlRuleNodePtr limit = EvalNode("(deep 1)");
    ASSERT_TRUE(limit);
    EXPECT_EQ(limit->Depth(), RuleTreeDepthLimit);
}

TEST_F(RuleProperties, QueriesGiveNoBooleanAndLeaveNoSymbols)
{
    TObject object;
    for (const char* property : {"is-rotated", "is-interlock-voiding"})
    {
        bool value = true;
        EXPECT_FALSE(GetRuleBoolean(EvaluateRuleProperty(object, property), value));
        EXPECT_TRUE(value);
        EXPECT_FALSE(Processor().HasObjectTable());
    }
    TutlRuleNodePtr r = EvaluateRuleProperty(object, "is-rotated");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->AsList()->Item(0)->Text(), "with");
    EXPECT_EQ(r->AsList()->Item(1)->Text().size(), 9u);
    EXPECT_EQ(r->AsList()->Item(1)->Text()[0], '$');

    bool b = false;
    EXPECT_FALSE(GetRuleBoolean(nullptr, b));
    EXPECT_TRUE(GetRuleBoolean(TutlRuleAtom::FromBoolean(true), b));
    EXPECT_TRUE(b);
    int32_t i = 0;
    EXPECT_TRUE(GetRuleInteger(TutlRuleAtom::FromInteger(5), i));
    EXPECT_EQ(i, 5);
    EXPECT_FALSE(GetRuleInteger(TutlRuleAtom::FromDouble(5), i));
}

TEST_F(RuleProperties, SymbolsCarryTheRegistryIdentity)
{
    TutlRuleProcessor::SetObjectIdentity([](const TObject&) -> uint32_t { return 0xBEEF; });
    TObject object;
    auto& p = Processor();
    const std::string symbol = p.RegisterObject(object);
    EXPECT_EQ(symbol, "$0000BEEF");
    EXPECT_EQ(p.FindObject(symbol), &object);
    p.UnregisterObject(symbol);
    EXPECT_FALSE(p.HasObjectTable());
    TutlRuleProcessor::SetObjectIdentity(nullptr);
}
