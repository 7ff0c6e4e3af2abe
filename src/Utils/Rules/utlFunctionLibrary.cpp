/*
 * Implements the built-in functions of the rule language. Each class lists its names for the help
 * in Describe and answers calls by name, with a null node or false meaning that the call is
 * declined. Numeric families work in Compute on numbers already evaluated and append their
 * results, while conditionals, Boolean functions and comparisons override Evaluate to decide what
 * is evaluated and when. Results pass through helpers that refuse infinite and undefined values,
 * and loops that could run long draw turns from TutlRuleBudget. RegisterBuiltInRuleFunctions hands
 * the function objects to the registry.
 */
#include "Utils/Rules/utlFunctionLibrary.h"

#include <cmath>
#include <numbers>

namespace sy
{

namespace
{

// Equals 32/33, the reciprocal of the factor 1.03125 = 33/32 used by chr->hd.
constexpr double kHdToChr = 0.9696969696969697;
// Bytes of text a concatenation copies per counted turn.
constexpr size_t kRuleTextBytesPerTurn = 256;

// One row of a static description table. The pointers refer to string literals and so outlive any
// call.
struct TDescription
{
    const char* Name;
    const char* Description;
    const char* Type;
};

// The array size N is deduced, so a row added to a table is picked up without a count to adjust.
// Kind 3 is what the functions here pass; TutlConstants passes 1 for its values.
template <size_t N> void DescribeAll(TutlRuleSynopsis& synopsis, const TDescription (&rows)[N], int kind = 3)
{
    for (const auto& r : rows)
        synopsis.AddParameter(r.Name, r.Description, kind, r.Type);
}

TutlRuleNodePtr Bool(bool value)
{
    return TutlRuleAtom::FromBoolean(value);
}

// Strict test: a null node, a list, a number or a text counts as false, just like the Boolean
// false.
bool IsTrue(const TutlRuleNodePtr& node)
{
    const TutlRuleAtom* a = node ? node->AsAtom() : nullptr;
    return a && a->IsBoolean() && a->BoolValue();
}

// Results must be finite: overflow and undefined values decline the call.
bool AddDouble(TBoxedNumberArray& results, double value)
{
    if (!std::isfinite(value))
        return false;
    results.AddDouble(value);
    return true;
}

// A null value means that the boxed operation had no result, and it declines the call like a
// non-finite double. Integers need no finiteness check.
bool AddNumber(TBoxedNumberArray& results, std::unique_ptr<TBoxedNumber> value)
{
    if (!value || (value->IsDouble() && !std::isfinite(value->DoubleValue())))
        return false;
    results.AddNumber(std::move(value));
    return true;
}

// Serves as a type test as well: callers take null to mean that the number is not an integer.
const TBoxedInteger* AsInt(const TBoxedNumberArray& numbers, int i)
{
    return numbers.GetNumber(i)->AsInteger();
}

double D(const TBoxedNumberArray& numbers, int i)
{
    return numbers.GetNumber(i)->DoubleValue();
}

// min and max: an integer when all are integers.
std::unique_ptr<TBoxedNumber> Extreme(const TBoxedNumberArray& numbers, bool maximum)
{
    // Needs at least one number; Compute asks for two. The strict comparison keeps the first of
    // equal values.
    int best = 0;
    for (int i = 1; i < numbers.Count(); ++i)
    {
        const int c = numbers.GetNumber(i)->Compare(*numbers.GetNumber(best));
        if (maximum ? c > 0 : c < 0)
            best = i;
    }
    if (numbers.AllIntegers())
        return BoxInteger(numbers.GetNumber(best)->IntValue());
    // One double among the arguments makes the result a double: min of 2 and 2.5 is 2.0, not the
    // integer 2.
    return BoxDouble(numbers.GetNumber(best)->DoubleValue());
}

} // namespace

// --- standard functions -----------------------------------------------------------------

void TutlBasicFunction::Describe(TutlRuleSynopsis& synopsis) const
{
    static const TDescription rows[] = {
        {"sgn", "Vorzeichen (signum)", "number"},
        {"abs", "Betrag", "number"},
        {"rnd", "Rundung auf ganze Zahl", "double->int"},
        {"chs", "Vorzeichenumkehr", "number"},
        {"min", "Minimaler Wert", "number"},
        {"max", "Maximaler Wert", "number"},
        {"ceil", "Kleinster ganzer Wert größer Argument", "double->int"},
        {"floor", "Größter ganzer Wert kleiner Argument", "double->int"},
        {"frac", "Nachkommaanteil", "double"},
        {"map:", "(map: <op> <list>) Wendet <op> auf alle Elemente in der List an", "list"},
    };
    DescribeAll(synopsis, rows);
}

TutlRuleNodePtr TutlBasicFunction::Evaluate(std::string_view name, TutlArguments arguments,
                                            TutlRuleProcessor& processor)
{
    // Only "map:" needs its arguments unevaluated, since its first one is an operator; the other
    // names take the numeric path to Compute.
    if (name != "map:")
        return TutlNumericFunction::Evaluate(name, arguments, processor);
    if (arguments.size() != 2 || !arguments[1]->IsList())
        return nullptr;
    std::unique_ptr<TBoxedNumberArray> numbers = processor.EvaluateNumbers(arguments[1]->AsList()->Items());
    if (!numbers)
        return nullptr;
    auto result = std::make_unique<TutlRuleList>();
    // Builds one call per number and evaluates it: (map: sqr (1 2 3)) evaluates (sqr 1), (sqr 2)
    // and (sqr 3) and collects 1, 4 and 9. A call without a result is left out, so the list can be
    // shorter than the input. When the budget refuses, the loop ends and the elements collected so
    // far are returned.
    for (int i = 0; i < numbers->Count() && TutlRuleBudget::Spend(); ++i)
    {
        TutlRuleList call;
        // The operator is cloned for every call because the argument itself stays with the caller.
        call.Append(arguments[0]->Clone());
        call.Append(TutlRuleAtom::FromNumber(*numbers->GetNumber(i)));
        if (TutlRuleNodePtr r = processor.EvaluateNode(call))
            result->Append(std::move(r));
    }
    return result;
}

bool TutlBasicFunction::Compute(std::string_view name, const TBoxedNumberArray& numbers,
                                TBoxedNumberArray& results)
{
    const int n = numbers.Count();
    if (name == "min" || name == "max")
        return n >= 2 && AddNumber(results, Extreme(numbers, name == "max"));
    // The names below take exactly one number.
    if (n != 1)
        return false;
    const double x = D(numbers, 0);
    const TBoxedInteger* i = AsInt(numbers, 0);
    // sgn, abs and chs go through AddDouble even when the argument is an integer.
    if (name == "sgn")
        return AddDouble(results, x > 0 ? 1.0 : x < 0 ? -1.0 : 0.0);
    if (name == "abs")
        return AddDouble(results, std::fabs(x));
    if (name == "chs")
        return AddDouble(results, -x);
    // trunc cuts towards zero, so the fraction keeps the sign: -2.75 gives -0.75.
    if (name == "frac")
        return AddDouble(results, i ? 0.0 : x - std::trunc(x));
    if (name == "rnd" || name == "ceil" || name == "floor")
    {
        // An integer is already whole and is passed on without a detour through double.
        if (i)
            return AddNumber(results, BoxInteger(i->Value()));
        const TBoxedDouble d(x);
        return AddNumber(results, name == "rnd" ? d.Round() : name == "ceil" ? d.Ceil() : d.Floor());
    }
    return false;
}

// --- arithmetic ---------------------------------------------------------------------

void TutlArithmeticFunction::Describe(TutlRuleSynopsis& synopsis) const
{
    static const TDescription rows[] = {
        {"+", "Addition, Konkatenierung", "number"}, {"-", "Subtraktion", "number"},
        {"*", "Multiplikation", "number"},           {"/", "Division", "number"},
        {"div", "Ganzzahlige Division", "int"},      {"mod", "Rest bei ganzzahliger Division", "int"},
        {"inc", "Ganzzahliges Inkrement", "int"},    {"dec", "Ganzzahliges Dekrement", "int"},
    };
    DescribeAll(synopsis, rows);
}

// Addition and subtraction share level 0, the multiplicative operators level 1. inc and dec take
// one argument and are not infix. For an unknown name precedence is left untouched.
bool TutlArithmeticFunction::IsInfixOperator(std::string_view name, int& precedence) const
{
    if (name == "+" || name == "-")
        precedence = 0;
    else if (name == "*" || name == "/" || name == "div" || name == "mod")
        precedence = 1;
    else
        return false;
    return true;
}

TutlRuleNodePtr TutlArithmeticFunction::Evaluate(std::string_view name, TutlArguments arguments,
                                                 TutlRuleProcessor& processor)
{
    // Numbers are tried first; only when that yields nothing does "+" try to join its arguments as
    // strings.
    if (TutlRuleNodePtr r = TutlNumericFunction::Evaluate(name, arguments, processor))
        return r;
    if (name != "+")
        return nullptr;
    std::unique_ptr<std::vector<std::string>> strings = processor.EvaluateStrings(arguments);
    if (!strings)
        return nullptr;
    // a text doubled again and again grows without bound: its bytes count
    std::string all;
    for (const auto& s : *strings)
    {
        // The division rounds up, so 600 bytes cost 3 turns, 256 bytes cost 1 and an empty string
        // none. The turns are paid before the text is appended, and a refused turn drops the whole
        // result instead of returning part of it.
        for (size_t turns = (s.size() + kRuleTextBytesPerTurn - 1) / kRuleTextBytesPerTurn; turns > 0;
             --turns)
            if (!TutlRuleBudget::Turn())
                return nullptr;
        all += s;
    }
    return TutlRuleAtom::FromString(std::move(all));
}

bool TutlArithmeticFunction::Compute(std::string_view name, const TBoxedNumberArray& numbers,
                                     TBoxedNumberArray& results)
{
    const int n = numbers.Count();
    if (name == "+")
        return AddNumber(results, numbers.Sum());
    if (name == "*")
        return AddNumber(results, numbers.Product());
    // A single argument is negated, several are subtracted through Difference.
    if (name == "-")
        return n == 1 ? AddDouble(results, -D(numbers, 0)) : AddNumber(results, numbers.Difference());
    if (name == "/")
        return AddNumber(results, numbers.Quotient());
    if (name == "div" || name == "mod")
    {
        // Both operands must be integers; a double is declined even if its value is whole, rather
        // than being cut.
        if (n != 2 || !AsInt(numbers, 0) || !AsInt(numbers, 1))
            return false;
        return AddNumber(results, name == "div" ? AsInt(numbers, 0)->IntDiv(*AsInt(numbers, 1))
                                                : AsInt(numbers, 0)->IntMod(*AsInt(numbers, 1)));
    }
    if (name == "inc" || name == "dec")
    {
        // Integers only, as with div and mod; a null from Succ or Pred is declined by AddNumber.
        if (n != 1 || !AsInt(numbers, 0))
            return false;
        return AddNumber(results, name == "inc" ? AsInt(numbers, 0)->Succ() : AsInt(numbers, 0)->Pred());
    }
    return false;
}

// --- trigonometry -------------------------------------------------------------------

void TutlTrigonometricFunction::Describe(TutlRuleSynopsis& synopsis) const
{
    static const TDescription rows[] = {
        {"sin", "Sinus", "double"},
        {"cos", "Cosinus", "double"},
        {"tan", "Tangens", "double"},
        {"arcsin", "Arcussinus", "double"},
        {"arccos", "Arcuscosinus", "double"},
        {"arctan", "Arcustangens", "double"},
        {"arctan2", "(arctan2 <Y> <X>) Arcustangens-2", "double"},
    };
    DescribeAll(synopsis, rows);
}

bool TutlTrigonometricFunction::Compute(std::string_view name, const TBoxedNumberArray& numbers,
                                        TBoxedNumberArray& results)
{
    const int n = numbers.Count();
    // The order is Y before X, as in std::atan2: (arctan2 1 0) gives pi/2.
    if (name == "arctan2")
        return n == 2 && AddDouble(results, std::atan2(D(numbers, 0), D(numbers, 1)));
    if (n != 1)
        return false;
    // Angles are in radians here; degToRad converts degrees beforehand.
    const double x = D(numbers, 0);
    if (name == "sin")
        return AddDouble(results, std::sin(x));
    if (name == "cos")
        return AddDouble(results, std::cos(x));
    if (name == "tan")
        return AddDouble(results, std::tan(x));
    // Outside -1 to 1 arcsin and arccos are undefined and give NaN, which AddDouble turns into a
    // declined call.
    if (name == "arcsin")
        return AddDouble(results, std::asin(x));
    if (name == "arccos")
        return AddDouble(results, std::acos(x));
    if (name == "arctan")
        return AddDouble(results, std::atan(x));
    return false;
}

// --- conversions --------------------------------------------------------------------

void TutlConversionFunction::Describe(TutlRuleSynopsis& synopsis) const
{
    static const TDescription rows[] = {
        {"degToRad", "Altgrad->Bogenmaß", "deg->rad"},
        {"deg->rad", "Altgrad->Bogenmaß", "deg->rad"},
        {"radToDeg", "Bogenmaß->Altgrad", "rad->deg"},
        {"rad->deg", "Bogenmaß->Altgrad", "rad->deg"},
        {"mToMM", "Meter->Millimeter", "m->mm"},
        {"m->mm", "Meter->Millimeter", "m->mm"},
        {"mmToM", "Millimeter->Meter", "mm->m"},
        {"mm->m", "Millimeter->Meter", "mm->m"},
        {"hd->chr", "Mondjahr(Hd.)->Sonnenjahr(Chr.)", "int->int"},
        {"chr->hd", "Sonnenjahr(Chr.)->Mondjahr(Hd.)", "int->int"},
    };
    DescribeAll(synopsis, rows);
}

// Converts every argument on its own, so several numbers in one call give as many results, in the
// same order.
bool TutlConversionFunction::Compute(std::string_view name, const TBoxedNumberArray& numbers,
                                     TBoxedNumberArray& results)
{
    constexpr double degree = std::numbers::pi / 180;
    for (int i = 0; i < numbers.Count(); ++i)
    {
        const double x = D(numbers, i);
        // Left without a value, as each branch below either assigns it or returns. The year
        // conversions round to whole years: 1400 hd->chr is 1400 * 32/33 + 622 = 1979.58, so 1980,
        // and back (1980 - 622) * 1.03125 = 1400.44 gives 1400.
        double r;
        if (name == "degToRad" || name == "deg->rad")
            r = x * degree;
        else if (name == "radToDeg" || name == "rad->deg")
            r = x / degree;
        else if (name == "mToMM" || name == "m->mm")
            r = x * 1000;
        else if (name == "mmToM" || name == "mm->m")
            r = x / 1000;
        else if (name == "hd->chr")
            r = std::nearbyint(x * kHdToChr + 622);
        else if (name == "chr->hd")
            r = std::nearbyint((x - 622) * 1.03125);
        else
            return false;
        // One result that is not finite fails the whole call, including the values already
        // converted.
        if (!AddDouble(results, r))
            return false;
    }
    return true;
}

// --- comparisons --------------------------------------------------------------------

void TutlCompareFunction::Describe(TutlRuleSynopsis& synopsis) const
{
    static const TDescription rows[] = {
        {"<", "kleiner als", "bool"}, {">", "größer als", "bool"},      {"=", "gleich", "bool"},
        {"#", "ungleich", "bool"},    {"<=", "kleiner gleich", "bool"}, {">=", "größer gleich", "bool"},
    };
    DescribeAll(synopsis, rows);
}

bool TutlCompareFunction::IsInfixOperator(std::string_view name, int& precedence) const
{
    // The comparisons share level 1 with the multiplicative operators of TutlArithmeticFunction.
    if (name == "<" || name == ">" || name == "=" || name == "#" || name == "<=" || name == ">=")
    {
        precedence = 1;
        return true;
    }
    return false;
}

// Tries one reading of the two arguments after the other: as numbers, as strings, as texts, and
// for "=" finally as elements of any kind. The first reading that yields two values decides, so
// the order of the attempts is part of the result.
TutlRuleNodePtr TutlCompareFunction::Evaluate(std::string_view name, TutlArguments arguments,
                                              TutlRuleProcessor& processor)
{
    if (arguments.size() != 2)
        return nullptr;
    // Maps a three-way result, negative, zero or positive, to the operator asked for. An unknown
    // name gives null.
    auto decide = [name](int c) -> TutlRuleNodePtr
    {
        if (name == "<")
            return Bool(c < 0);
        if (name == ">")
            return Bool(c > 0);
        if (name == "=")
            return Bool(c == 0);
        if (name == "#")
            return Bool(c != 0);
        if (name == "<=")
            return Bool(c <= 0);
        if (name == ">=")
            return Bool(c >= 0);
        return nullptr;
    };
    if (auto numbers = processor.EvaluateNumbers(arguments); numbers && numbers->Count() == 2)
    {
        // Integers are compared as doubles too, so 2 and 2.0 are equal.
        const double a = D(*numbers, 0), b = D(*numbers, 1);
        return decide(a < b ? -1 : a > b ? 1 : 0);
    }
    // Strings compare by character code, not by language rules or numeric value: "Z" is less than
    // "a", and "10" is less than "9".
    if (auto strings = processor.EvaluateStrings(arguments); strings && strings->size() == 2)
        return decide((*strings)[0].compare((*strings)[1]));
    if (auto texts = processor.EvaluateTexts(arguments); texts && texts->size() == 2)
        return decide((*texts)[0].compare((*texts)[1]));
    // Elements without an order can still be tested for equality. The other operators, "#"
    // included, give no result for them.
    if (name == "=")
    {
        std::unique_ptr<TutlRuleList> e = processor.EvaluateElements(arguments);
        if (e->Count() == 2)
            return Bool(e->Item(0)->Equals(*e->Item(1)));
    }
    return nullptr;
}

// --- Boolean functions --------------------------------------------------------------

void TutlBooleanFunction::Describe(TutlRuleSynopsis& synopsis) const
{
    static const TDescription rows[] = {
        {"and", "Konjunktion (logisch \"und\")", "bool"}, {"&", "Konjunktion (logisch \"und\")", "bool"},
        {"or", "Disjunktion (logisch \"oder\")", "bool"}, {"|", "Disjunktion (logisch \"oder\")", "bool"},
        {"not", "Negation (logisch \"nicht\")", "bool"},  {"~", "Negation (logisch \"nicht\")", "bool"},
        {"xor", "Exklusives \"oder\"", "bool"},
    };
    DescribeAll(synopsis, rows);
}

// and, or and xor share one level, so none of them outranks another. not and ~ take a single
// argument and are therefore not infix.
bool TutlBooleanFunction::IsInfixOperator(std::string_view name, int& precedence) const
{
    if (name == "&" || name == "and" || name == "|" || name == "or" || name == "xor")
    {
        precedence = 0;
        return true;
    }
    return false;
}

TutlRuleNodePtr TutlBooleanFunction::Evaluate(std::string_view name, TutlArguments arguments,
                                              TutlRuleProcessor& processor)
{
    const size_t n = arguments.size();
    if (n == 0)
        return nullptr;
    // every argument looked at is a turn, a literal one too
    auto truth = [&](size_t i)
    { return TutlRuleBudget::Turn() && IsTrue(processor.EvaluateNode(*arguments[i])); };
    // Stops at the first argument that is not true, leaving the rest unevaluated. The word form
    // accepts a single argument, while the sign "&" needs two or more. An argument that is not
    // Boolean counts as false and does not decline the call.
    if (name == "and" || name == "&")
    {
        if (name == "&" && n < 2)
            return nullptr;
        for (size_t i = 0; i < n; ++i)
            if (!truth(i))
                return Bool(false);
        return Bool(true);
    }
    // The mirror image: the first true argument ends the evaluation, and "|" again needs at least
    // two.
    if (name == "or" || name == "|")
    {
        if (name == "|" && n < 2)
            return nullptr;
        for (size_t i = 0; i < n; ++i)
            if (truth(i))
                return Bool(true);
        return Bool(false);
    }
    if (name == "not" || name == "~")
        return n == 1 ? Bool(!truth(0)) : nullptr;
    // The result depends on both sides, so both are evaluated, without a short cut and in no
    // guaranteed order.
    if (name == "xor")
        return n == 2 ? Bool(truth(0) != truth(1)) : nullptr;
    return nullptr;
}

// --- conditionals -------------------------------------------------------------------

void TutlConditionedFunction::Describe(TutlRuleSynopsis& synopsis) const
{
    static const TDescription rows[] = {
        {"if", "(if (<condition: list>) (<list>) [else] [(<function: list>)])", "expression"},
        {"cond", "(cond (else <list>)|((<condition: list>) (<list>))", "expression"},
    };
    DescribeAll(synopsis, rows);
}

TutlRuleNodePtr TutlConditionedFunction::Evaluate(std::string_view name, TutlArguments arguments,
                                                  TutlRuleProcessor& processor)
{
    const size_t n = arguments.size();
    if (name == "if")
    {
        // Three forms are accepted: (if c a), (if c a b) and (if c a else b).
        if (n < 2 || n > 4)
            return nullptr;
        const TutlRuleNode* elsePart = nullptr;
        if (n == 3)
            elsePart = arguments[2].get();
        else if (n == 4)
        {
            // With four arguments the third must be the word else; anything else in its place
            // declines the call before the condition is evaluated.
            if (!arguments[2]->IsAtom() || arguments[2]->AsAtom()->ValueText() != "else")
                return nullptr;
            elsePart = arguments[3].get();
        }
        TutlRuleNodePtr condition = processor.EvaluateNode(*arguments[0]);
        const TutlRuleAtom* c = condition ? condition->AsAtom() : nullptr;
        // The condition must be a real Boolean. Unlike in cond, where such a test counts as false,
        // any other value declines the call without touching either branch.
        if (!c || !c->IsBoolean())
            return nullptr;
        // Only the chosen branch is evaluated. A false condition without an else part yields null.
        if (c->BoolValue())
            return processor.EvaluateNode(*arguments[1]);
        return elsePart ? processor.EvaluateNode(*elsePart) : nullptr;
    }
    if (name == "cond")
    {
        // Clauses are tried in order, and the first one that applies and yields a result wins. A
        // clause whose test holds but whose expression gives null does not end the search.
        for (const auto& clause : arguments)
        {
            // every clause is a turn, one skipped too
            if (!TutlRuleBudget::Turn())
                break;
            const TutlRuleList* l = clause->AsList();
            // A clause that is not a list of two elements is skipped, not treated as an error.
            if (!l || l->Count() != 2)
                continue;
            const TutlRuleNode& test = *l->Item(0);
            // Only a list is evaluated as a test. Of the atoms just the word else selects its
            // clause, wherever it stands, so clauses after an else are reached only if its
            // expression gives nothing.
            if (test.IsList())
            {
                if (IsTrue(processor.EvaluateNode(test)))
                    if (TutlRuleNodePtr r = processor.EvaluateNode(*l->Item(1)))
                        return r;
            }
            else if (test.AsAtom()->ValueText() == "else")
                if (TutlRuleNodePtr r = processor.EvaluateNode(*l->Item(1)))
                    return r;
            // The evaluation above may have used up the budget, so it is checked again before the
            // next clause.
            if (TutlRuleBudget::Exhausted())
                break;
        }
    }
    return nullptr;
}

// --- polynomial ---------------------------------------------------------------------

void TutlPolynomFunction::Describe(TutlRuleSynopsis& synopsis) const
{
    synopsis.AddParameter("poly", "(poly (<Coeff>) <Argument>)", 3, "double");
    synopsis.AddNote("Wertet ein Polynom der Form an * x^n + an-1 * x^n-1 + .. a0 aus");
}

TutlRuleNodePtr TutlPolynomFunction::Evaluate(std::string_view, TutlArguments arguments,
                                              TutlRuleProcessor& processor)
{
    if (arguments.empty())
        return nullptr;
    // A lone argument is handed back as a copy, unevaluated.
    if (arguments.size() == 1)
        return arguments[0]->Clone();
    if (arguments.size() != 2 || !arguments[0]->IsList())
        return nullptr;
    // The argument must already be a number atom; it is not evaluated here, in contrast to the
    // coefficients.
    const TutlRuleAtom* x = arguments[1]->AsAtom();
    if (!x || !x->IsNumber())
        return nullptr;
    std::unique_ptr<TBoxedNumberArray> c = processor.EvaluateNumbers(arguments[0]->AsList()->Items());
    if (!c)
        return nullptr;
    // Horner's scheme, highest coefficient first: (poly (2 3 4) 5) goes from 2 to 3 + 2 * 5 = 13
    // and 4 + 13 * 5 = 69, which is 2 * 25 + 3 * 5 + 4. This needs one multiplication per step and
    // no separate powers.
    double r = D(*c, 0);
    for (int i = 1; i < c->Count(); ++i)
    {
        if (!TutlRuleBudget::Turn())
            return nullptr;
        r = D(*c, i) + r * x->DoubleValue();
    }
    // One check at the end is enough, since a value that has become infinite or NaN cannot turn
    // finite again in the steps above.
    if (!std::isfinite(r))
        return nullptr;
    return TutlRuleAtom::FromDouble(r);
}

// --- exponential functions -------------------------------------------------------------

void TutlExponentialFunction::Describe(TutlRuleSynopsis& synopsis) const
{
    static const TDescription rows[] = {
        {"sqr", "(sqr <number>) Quadrat", "double"},
        {"sqrt", "(sqrt <number) Quadratwurzel", "double"},
        {"ln", "(ln <number>) Natürlicher Logarithmus", "double"},
        {"exp", "(exp <number>) Exponentialfunktion", "double"},
        {"pow", "(pow <basis: number> <exponent: number>) Potenz", "number"},
    };
    DescribeAll(synopsis, rows);
}

namespace
{

// The integer power in 32-bit wrap-around arithmetic by squaring: the same
// residue as repeated multiplication, in at most 31 turns, each counted.
bool WrappedPower(int32_t base, int32_t exponent, int32_t& power)
{
    // Unsigned arithmetic, because overflow of signed integers is undefined. For 3 to the power 5,
    // binary 101, the result goes 3, 3, 243 while b goes 9, 81, 6561. The exponent must not be
    // negative, which Compute checks; exponent 0 gives 1 for every base.
    uint32_t result = 1, b = static_cast<uint32_t>(base);
    for (uint32_t e = static_cast<uint32_t>(exponent); e; e >>= 1)
    {
        if (!TutlRuleBudget::Turn())
            return false;
        if (e & 1)
            result *= b;
        b *= b;
    }
    // The wrapped bits are read as a signed number: 2 to the power 31 becomes -2147483648, and 2
    // to the power 32 becomes 0.
    power = static_cast<int32_t>(result);
    return true;
}

// The power of a double by squaring: repeated multiplication took a turn
// per unit of the exponent (two billion for a base near one), squaring
// takes at most 31, each counted. Every squaring doubles the relative error
// of the squares before it, so they are taken with the wider mantissa of
// long double. Left off once the value can no longer change its course:
// zero and infinity stay.
bool SquaredPower(double base, int32_t exponent, double& power)
{
    // Same scheme as in WrappedPower: 1.5 to the power 3 takes result to 1.5, then b to 2.25 and
    // result to 3.375. Here too the exponent must not be negative.
    long double result = 1, b = base;
    for (uint32_t e = static_cast<uint32_t>(exponent); e; e >>= 1)
    {
        if (!TutlRuleBudget::Turn())
            return false;
        if (e & 1)
            result *= b;
        if (result == 0 || !std::isfinite(result))
            break;
        b *= b;
    }
    // Narrowing can still overflow to infinity, which AddDouble in Compute then declines.
    power = static_cast<double>(result);
    return true;
}

} // namespace

bool TutlExponentialFunction::Compute(std::string_view name, const TBoxedNumberArray& numbers,
                                      TBoxedNumberArray& results)
{
    const int n = numbers.Count();
    if (name == "pow")
    {
        if (n != 2)
            return false;
        // Chooses among three ways. Two integers with an exponent of 0 or more give an integer
        // with wrap-around, a double base with such an exponent is squared up, and everything else
        // goes to std::pow.
        const TBoxedInteger* e = AsInt(numbers, 1);
        if (e && e->Value() >= 0)
        {
            if (const TBoxedInteger* b = AsInt(numbers, 0))
            {
                int32_t power = 0;
                return WrappedPower(b->Value(), e->Value(), power) && AddNumber(results, BoxInteger(power));
            }
            double power = 0;
            return SquaredPower(D(numbers, 0), e->Value(), power) && AddDouble(results, power);
        }
        // Covers negative and fractional exponents: (pow 2 -1) gives 0.5. (pow 0 -1) is infinite
        // and (pow -8 0.5) is NaN, so both are declined.
        return AddDouble(results, std::pow(D(numbers, 0), D(numbers, 1)));
    }
    if (n != 1)
        return false;
    const double x = D(numbers, 0);
    if (name == "sqr")
        return AddDouble(results, x * x);
    // The comparison declines negative numbers before the root is taken; ln below also excludes 0,
    // where the logarithm is minus infinity.
    if (name == "sqrt")
        return x >= 0 && AddDouble(results, std::sqrt(x));
    if (name == "ln")
        return x > 0 && AddDouble(results, std::log(x));
    // Overflows for large arguments, for instance 710, and is then declined by AddDouble.
    if (name == "exp")
        return AddDouble(results, std::exp(x));
    return false;
}

// --- type tests ---------------------------------------------------------------------

void TutlTypeFunction::Describe(TutlRuleSynopsis& synopsis) const
{
    static const TDescription rows[] = {
        {"string?", "(string? <element>) #t, wenn Element vom Typ String ist", "bool"},
        {"int?", "(int? <element>) #t, wenn Element vom Typ Integer ist", "bool"},
        {"double?", "(double? <element>) #t, wenn Element vom Typ Double ist", "bool"},
        {"bool?", "(bool? <element>) #t, wenn Element vom Typ Boolean ist", "bool"},
        {"list?", "(list? <element>) #t, wenn Element vom Typ Liste ist", "bool"},
        {"pair?", "(pair? <element>) #t, wenn Element vom Typ Pair ist", "bool"},
    };
    DescribeAll(synopsis, rows);
}

TutlRuleNodePtr TutlTypeFunction::Evaluate(std::string_view name, TutlArguments arguments, TutlRuleProcessor&)
{
    // the tests look at the call's argument list as a whole, as stored rules
    // expect: it is a list, a pair when it holds exactly two atoms
    if (name == "list?")
        return Bool(true);
    if (name == "pair?")
        return Bool(arguments.size() == 2 && arguments[0]->IsAtom() && arguments[1]->IsAtom());
    // The remaining tests ask for the type of an atom, and the argument list is none, so even
    // (int? 5) is false.
    return Bool(false);
}

// --- help ---------------------------------------------------------------------------

void TutlHelpFunction::Describe(TutlRuleSynopsis& synopsis) const
{
    synopsis.AddParameter("help", "Listet alle verfügbaren Funktionen", 3, "list");
}

TutlRuleNodePtr TutlHelpFunction::Evaluate(std::string_view, TutlArguments, TutlRuleProcessor& processor)
{
    // The result holds two lists, the names from the processor's scope first and the global
    // functions second.
    auto result = std::make_unique<TutlRuleList>();
    auto scopes = std::make_unique<TutlRuleList>();
    // Only a standard processor has a definition with a root scope. For any other the first list
    // stays empty, but it is still appended so that the functions keep their position.
    if (auto* std = dynamic_cast<TutlStdRuleProcessor*>(&processor))
        std->Definition().RootScope.AddHelp(*scopes);
    result->Append(std::move(scopes));
    auto functions = std::make_unique<TutlRuleList>();
    for (const auto& f : TutlFunctions::Instance().GlobalFunctions().Functions())
        f->AddHelp(*functions);
    result->Append(std::move(functions));
    return result;
}

// --- constants ----------------------------------------------------------------------

void TutlConstants::Describe(TutlRuleSynopsis& synopsis) const
{
    synopsis.AddParameter("pi", "Kreiszahl pi", 1, "double");
    synopsis.AddParameter("e", "Natürliche Zahl e", 1, "double");
    synopsis.AddParameter("g", "Normfallbeschleunigung", 1, "m/sec²");
}

// Answers the names listed in Describe; null tells the caller that the name is no constant of this
// class.
TutlRuleNodePtr TutlConstants::Value(std::string_view name)
{
    if (name == "pi")
        return TutlRuleAtom::FromDouble(3.141592653589793);
    if (name == "e")
        return TutlRuleAtom::FromDouble(2.718281828459045);
    if (name == "g")
        return TutlRuleAtom::FromDouble(9.80665);
    return nullptr;
}

// Ownership of each object passes to the registry. A new family of functions needs its own entry
// here to become built in.
void RegisterBuiltInRuleFunctions(TutlFunctions& registry)
{
    registry.Register(std::make_unique<TutlBasicFunction>());
    registry.Register(std::make_unique<TutlArithmeticFunction>());
    registry.Register(std::make_unique<TutlTrigonometricFunction>());
    registry.Register(std::make_unique<TutlConversionFunction>());
    registry.Register(std::make_unique<TutlCompareFunction>());
    registry.Register(std::make_unique<TutlBooleanFunction>());
    registry.Register(std::make_unique<TutlConditionedFunction>());
    registry.Register(std::make_unique<TutlPolynomFunction>());
    registry.Register(std::make_unique<TutlExponentialFunction>());
    registry.Register(std::make_unique<TutlTypeFunction>());
    registry.Register(std::make_unique<TutlListFunction>());
    registry.Register(std::make_unique<TutlHelpFunction>());
    registry.Register(std::make_unique<TutlConstants>());
    registry.Register(std::make_unique<TutlInfixFunction>());
}

} // namespace sy
