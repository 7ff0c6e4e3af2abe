/*
 * Evaluates named numeric operators for rule expressions through one process-wide registry of
 * operator groups. RegisterRuleOperators has to run first; each group's Describe then fills a
 * synopsis from which its list of names is taken. A call goes by name through Find to the first
 * group listing it, and that group's Evaluate compares the name again to choose the formula. An
 * operator therefore has to appear both in the group's description and in its Evaluate. The result
 * is meaningful only when Evaluate returns true, since a failing call may already have written a
 * partial value.
 */
#include "Utils/Rules/utlRuleEvaluators.h"

#include "Utils/utlAssert.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sy
{

namespace
{

// Owning pointer: Instance creates the registry and Release deletes it. Being a raw pointer, it
// destroys nothing by itself at program exit.
TutlRuleOperators* gOperators = nullptr;

// Multiply by this to turn degrees into radians, divide by it to go back: 180 * kDegree is pi.
constexpr double kDegree = std::numbers::pi / 180;

struct TRow
{
    const char* Name;
    const char* Description;
};

// The array is taken by reference so that N follows from the table, and a new row needs no count
// to be adjusted.
template <size_t N> void Entries(TutlRuleSynopsis& synopsis, const TRow (&rows)[N])
{
    for (const auto& r : rows)
        synopsis.AddParameter(r.Name, r.Description, 1, "");
}

// The index is not checked here, so each Evaluate tests Count before it reads an argument.
double Arg(const TBoxedArray& args, int i)
{
    return args.GetItem(i)->AsNumber()->DoubleValue();
}

double Truth(bool value)
{
    return value ? 1.0 : -1.0;
}

} // namespace

// --- base -----------------------------------------------------------------------------

void TutlRuleOperator::Initialize()
{
    // Describe is virtual, so the names can't be gathered in the base constructor, where the
    // derived override is not yet reachable. That is why this is a separate step after
    // construction.
    TutlRuleSynopsis synopsis;
    Describe(synopsis);
    // Clearing first lets a repeated call start from an empty list.
    fNames.clear();
    synopsis.CollectNames(fNames);
}

// A group that doesn't override this describes no operators and so offers no name to look up.
void TutlRuleOperator::Describe(TutlRuleSynopsis&) const {}

void TutlMappedPairList::Add(double x, double y)
{
    if (std::isnan(x))
        return;
    // upper_bound places a new pair behind those with an equal X, so duplicates stay in the order
    // they were added. Adding X = 1, 3, 1 gives both 1s in their given order, then 3.
    auto pos = std::upper_bound(fPairs.begin(), fPairs.end(), x,
                                [](double v, const TutlMappedPair& p) { return v < p.X; });
    fPairs.insert(pos, {x, y});
}

// --- groups ---------------------------------------------------------------------------

void TutlBasicOperator::Describe(TutlRuleSynopsis& synopsis) const
{
    static const TRow rows[] = {
        {"sgn", "Vorzeichen (signum)"},
        {"abs", "Betrag"},
        {"rnd", "Rundung auf ganze Zahl"},
        {"chs", "Vorzeichenumkehr"},
        {"min", "Minimaler Wert"},
        {"max", "Maximaler Wert"},
        {"ceil", "Kleinster ganzer Wert größer Argument"},
        {"floor", "Größter ganzer Wert kleiner Argument"},
        {"frac", "Nachkommaanteil"},
    };
    Entries(synopsis, rows);
}

bool TutlBasicOperator::Evaluate(std::string_view name, const TBoxedArray& args, double& result) const
{
    const int n = args.Count();
    if (n == 0)
        return false;
    // These two take one or more arguments, so they are handled before the check that admits
    // exactly one.
    if (name == "min" || name == "max")
    {
        result = Arg(args, 0);
        for (int i = 1; i < n; ++i)
            result = name == "min" ? std::min(result, Arg(args, i)) : std::max(result, Arg(args, i));
        return true;
    }
    if (n != 1)
        return false;
    const double x = Arg(args, 0);
    // Zero counts as positive here, so sgn yields +1 or -1 and never 0. The rnd branch follows the
    // current rounding mode; in the default mode halves go to the even neighbour, so 2.5 gives 2
    // and 3.5 gives 4. The frac branch keeps the sign: -1.25 gives -0.25.
    if (name == "sgn")
        result = x >= 0 ? 1.0 : -1.0;
    else if (name == "abs")
        result = std::fabs(x);
    else if (name == "rnd")
        result = std::nearbyint(x);
    else if (name == "chs")
        result = -x;
    else if (name == "ceil")
        result = std::ceil(x);
    else if (name == "floor")
        result = std::floor(x);
    else if (name == "frac")
        result = x - std::trunc(x);
    else
        return false;
    return true;
}

void TutlArithmeticOperator::Describe(TutlRuleSynopsis& synopsis) const
{
    static const TRow rows[] = {
        {"+", "Addition"}, {"-", "Subtraktion"}, {"*", "Multiplikation"}, {"/", "Division"}};
    Entries(synopsis, rows);
}

bool TutlArithmeticOperator::Evaluate(std::string_view name, const TBoxedArray& args, double& result) const
{
    const int n = args.Count();
    if (n == 0)
        return false;
    // The first argument seeds the result and the rest are applied from left to right: (- 10 3 2)
    // gives 5 and (/ 12 3 2) gives 2.
    result = Arg(args, 0);
    if (name == "+")
    {
        for (int i = 1; i < n; ++i)
            result += Arg(args, i);
        return true;
    }
    if (name == "-")
    {
        // A single argument is negated; the loop below then has nothing to subtract.
        if (n == 1)
            result = -result;
        for (int i = 1; i < n; ++i)
            result -= Arg(args, i);
        return true;
    }
    // Unlike + and -, multiplication and division need at least two arguments.
    if (n < 2)
        return false;
    for (int i = 1; i < n; ++i)
    {
        const double a = Arg(args, i);
        if (name == "*")
            result *= a;
        else if (name == "/")
        {
            // A zero divisor at any position fails the whole call, although result already holds
            // the quotient so far.
            if (a == 0)
                return false;
            result /= a;
        }
        else
            return false;
    }
    return true;
}

void TutlTrigonometricOperator::Describe(TutlRuleSynopsis& synopsis) const
{
    static const TRow rows[] = {
        {"sin", "Sinus"},
        {"cos", "Cosinus"},
        {"tan", "Tangens"},
        {"arcsin", "Arcussinus"},
        {"arccos", "Arcuscosinus"},
        {"arctan", "Arcustangens"},
        {"arctan2", "(arctan2 <Y> <X>) Arcustangens-2"},
    };
    Entries(synopsis, rows);
}

bool TutlTrigonometricOperator::Evaluate(std::string_view name, const TBoxedArray& args, double& result) const
{
    const int n = args.Count();
    if (name == "arctan2")
    {
        // The operand order is Y first, then X, as in std::atan2.
        if (n != 2)
            return false;
        result = std::atan2(Arg(args, 0), Arg(args, 1));
        return true;
    }
    if (n != 1)
        return false;
    const double x = Arg(args, 0);
    // The sine, cosine and tangent branches take degrees; arcsin, arccos and arctan return
    // degrees. An arcsin or arccos argument outside -1 to 1 gives NaN, and the call still returns
    // true.
    if (name == "sin")
        result = std::sin(x * kDegree);
    else if (name == "cos")
        result = std::cos(x * kDegree);
    else if (name == "tan")
        result = std::tan(x * kDegree);
    else if (name == "arcsin")
        result = std::asin(x) / kDegree;
    else if (name == "arccos")
        result = std::acos(x) / kDegree;
    else if (name == "arctan")
        result = std::atan(x) / kDegree;
    else
        return false;
    return true;
}

void TutlConversionOperator::Describe(TutlRuleSynopsis& synopsis) const
{
    static const TRow rows[] = {
        {"degToRad", "Altgrad->Bogenmaß"},
        {"radToDeg", "Bogenmaß->Altgrad"},
        {"mToMM", "Meter->Millimeter"},
        {"mmToM", "Millimeter->Meter"},
        {"hdToChr", "Mondjahr(Hd.)->Sonnenjahr(Chr.)"},
        {"chrToHd", "Sonnenjahr(Chr.)->Mondjahr(Hd.)"},
    };
    Entries(synopsis, rows);
}

bool TutlConversionOperator::Evaluate(std::string_view name, const TBoxedArray& args, double& result) const
{
    if (args.Count() != 1)
        return false;
    const double x = Arg(args, 0);
    // The two year conversions use reciprocal factors, 32/33 and 33/32, around the offset 622 and
    // round to whole years. 1400 becomes 1357.58 + 622 = 1979.58, so 1980; back again, 1358 *
    // 1.03125 = 1400.44, so 1400.
    if (name == "degToRad")
        result = x * kDegree;
    else if (name == "radToDeg")
        result = x / kDegree;
    else if (name == "mToMM")
        result = x * 1000;
    else if (name == "mmToM")
        result = x / 1000;
    else if (name == "hdToChr")
        result = std::nearbyint(x * 0.9696969696969697 + 622);
    else if (name == "chrToHd")
        result = std::nearbyint((x - 622) * 1.03125);
    else
        return false;
    return true;
}

void TutlCompareOperator::Describe(TutlRuleSynopsis& synopsis) const
{
    synopsis.AddNote("Liefert -1 für #f und +1 für #t");
    static const TRow rows[] = {
        {"<", "kleiner als"},
        {">", "größer als"},
        {"=", "gleich"},
        {"#", "ungleich"},
        {"&", "Konjunktion (logisch \"und\")"},
        {"and", "Konjunktion (logisch \"und\")"},
        {"|", "Disjunktion (logisch \"oder\")"},
        {"or", "Disjunktion (logisch \"oder\")"},
        {"~", "Negation (logisch \"nicht\")"},
        {"not", "Negation (logisch \"nicht\")"},
        {"xor", "Exklusives \"oder\""},
    };
    Entries(synopsis, rows);
}

bool TutlCompareOperator::Evaluate(std::string_view name, const TBoxedArray& args, double& result) const
{
    const int n = args.Count();
    if (n == 0)
        return false;
    // Zero and NaN count as false, because only a value above 0 is true.
    auto truth = [&](int i) { return Arg(args, i) > 0; };
    if (name == "<" || name == ">" || name == "=" || name == "#")
    {
        if (n != 2)
            return false;
        const double a = Arg(args, 0), b = Arg(args, 1);
        // The comparison is exact, without a tolerance, and # is the case left over at the end of
        // the chain.
        result = Truth(name == "<" ? a < b : name == ">" ? a > b : name == "=" ? a == b : a != b);
        return true;
    }
    if (name == "&" || name == "and" || name == "|" || name == "or")
    {
        if (n < 2)
            return false;
        const bool all = name == "&" || name == "and";
        // The start value is the neutral one: true for a conjunction, false for a disjunction.
        // Once the outcome is settled, the short-circuit leaves the remaining arguments unread.
        bool r = all;
        for (int i = 0; i < n; ++i)
            r = all ? (r && truth(i)) : (r || truth(i));
        result = Truth(r);
        return true;
    }
    if (name == "~" || name == "not")
    {
        if (n != 1)
            return false;
        result = Truth(!truth(0));
        return true;
    }
    if (name == "xor")
    {
        if (n != 2)
            return false;
        // The truth values are compared, not the numbers, so 2 and 5 are both true and give -1.
        result = Truth(truth(0) != truth(1));
        return true;
    }
    return false;
}

void TutlMapSelOperator::Describe(TutlRuleSynopsis& synopsis) const
{
    synopsis.AddNote("Wählt einen Wert aus einer paarweise definierten Liste aus");
    static const TRow rows[] = {
        {"map-sel", "(map-sel <Auswahlwert> ((<Abszisse0> <Ordinate0>)..(<AbszisseN> <OrdinateN>)))"},
        {"map-sel-int", "(map-sel-int <Auswahlwert> ((<Abszisse0> <Ordinate0>)..(<AbszisseN> <OrdinateN>))) "
                        "mit Interpolation"},
        {"map-sel-lin", "(map-sel-lin <Auswahlwert> ((<Abszisse0> <Ordinate0>)..(<AbszisseN> <OrdinateN>))) "
                        "Lineare Funktion"},
        {"map-sel-pro", "(map-sel-pro <Auswahlwert> ((<Abszisse0> <Ordinate0>)..(<AbszisseN> <OrdinateN>))) "
                        "Quadratisch-progressive Funktion"},
        {"map-sel-deg", "(map-sel-deg <Auswahlwert> ((<Abszisse0> <Ordinate0>)..(<AbszisseN> <OrdinateN>))) "
                        "Quadratisch-degressive Funktion"},
    };
    Entries(synopsis, rows);
}

bool TutlMapSelOperator::Evaluate(std::string_view name, const TBoxedArray& args, double& result) const
{
    const int n = args.Count();
    // The arguments arrive flat, as the selector followed by X Y X Y and so on. The count must
    // therefore be odd and at least 3.
    if (n < 3 || n % 2 == 0)
        return false;
    const double s = Arg(args, 0);
    TutlMappedPairList pairs;
    for (int i = 1; i + 1 < n; i += 2)
        pairs.Add(Arg(args, i), Arg(args, i + 1));
    const int m = pairs.Count();
    // Pairs with a NaN X were dropped by Add, so the list can be empty despite the count check.
    if (m == 0)
        return false;
    if (name == "map-sel" || name == "map-sel-int")
    {
        // Hits on a support point are settled first because the interval test below is strict on
        // both sides; without this pass, a selector equal to an inner X would fall through to the
        // last Y. Among equal X values the first one given wins.
        for (int j = 0; j < m; ++j)
            if (std::fabs(pairs.Item(j).X - s) < 1e-6)
            {
                result = pairs.Item(j).Y;
                return true;
            }
        for (int j = 0; j + 1 < m; ++j)
        {
            const TutlMappedPair& a = pairs.Item(j);
            const TutlMappedPair& b = pairs.Item(j + 1);
            if (a.X < s && s < b.X)
            {
                // Between two points map-sel holds the left Y as a step, while map-sel-int draws a
                // straight line. With (0 0) (10 100) and selector 4, map-sel gives 0 and
                // map-sel-int gives 40.
                if (name == "map-sel-int" && b.X - a.X != 0)
                {
                    const double f = (b.Y - a.Y) / (b.X - a.X);
                    result = s * f + (a.Y - a.X * f);
                }
                else
                    result = a.Y;
                return true;
            }
        }
        // Outside the range the nearest end value is held.
        result = s < pairs.Item(0).X ? pairs.Item(0).Y : pairs.Item(m - 1).Y;
        return true;
    }
    // The remaining variants fit one curve through the pairs with the smallest and largest X and
    // ignore those between. They don't clamp, so a selector outside the range is extrapolated.
    const TutlMappedPair& f = pairs.Item(0);
    const TutlMappedPair& l = pairs.Item(m - 1);
    const double e = l.X - f.X;
    const double d = l.Y - f.Y;
    // A single pair, or pairs that all share one X, span no width to divide by.
    if (e == 0)
        return false;
    double c2, c1, c0;
    if (name == "map-sel-lin")
    {
        c2 = 0;
        c1 = d / e;
        c0 = f.Y - f.X * c1;
    }
    else if (name == "map-sel-pro")
    {
        // Parabola with its vertex at the first point: flat there and steeper towards the last.
        // With (0 0) (10 100) and selector 5 this gives 25, where map-sel-lin gives 50.
        c2 = d / (e * e);
        c1 = -2 * c2 * f.X;
        c0 = c2 * f.X * f.X + f.Y;
    }
    else if (name == "map-sel-deg")
    {
        // Parabola with its vertex at the last point: steep at first and flat at the end. The same
        // example has c2 = -1, c1 = 20, c0 = 0 and gives 75.
        c2 = -d / (e * e);
        c1 = -2 * c2 * l.X;
        c0 = c2 * l.X * l.X + l.Y;
    }
    else
        return false;
    result = s * (s * c2 + c1) + c0;
    return true;
}

void TutlPolynomOperator::Describe(TutlRuleSynopsis& synopsis) const
{
    synopsis.AddNote("Wertet ein Polynom der Form an * x^n + an-1 * x^n-1 + .. a0 aus");
    synopsis.AddParameter("poly", "(poly {<Coeff>} <Argument>)", 1, "");
}

bool TutlPolynomOperator::Evaluate(std::string_view name, const TBoxedArray& args, double& result) const
{
    const int n = args.Count();
    if (name != "poly" || n == 0)
        return false;
    result = Arg(args, 0);
    // The last argument is the variable; those before it are coefficients, highest power first.
    const double x = Arg(args, n - 1);
    // Horner's scheme, which needs no powers of x. For (poly 2 3 4 5), x is 5 and the result goes
    // 2, then 3 + 5 * 2 = 13, then 4 + 5 * 13 = 69.
    for (int i = 1; i <= n - 2; ++i)
        result = Arg(args, i) + x * result;
    return true;
}

void TutlSelectOperator::Describe(TutlRuleSynopsis& synopsis) const
{
    synopsis.AddNote("Bedingungsoperator, gibt den folgenden Wert für einen Wert > 0.0 aus.");
    synopsis.AddNote("Der letzte angegebene Wert ist der Defaultwert");
    synopsis.AddParameter("when", "(when <Bedingungsvariable> <Wert>)", 1, "");
}

bool TutlSelectOperator::Evaluate(std::string_view name, const TBoxedArray& args, double& result) const
{
    const int n = args.Count();
    if (name != "when" || n < 2)
        return false;
    // Conditions sit at even positions, each followed by its value, and the first one above 0
    // wins: (when -1 10 1 20 30) gives 20.
    for (int i = 0; i < n - 1; i += 2)
        if (Arg(args, i) > 0)
        {
            result = Arg(args, i + 1);
            return true;
        }
    // With an odd count this is the separate default. With an even count it is the last pair's
    // value, returned even though its condition did not hold.
    result = Arg(args, n - 1);
    return true;
}

// --- registry -------------------------------------------------------------------------

TutlRuleOperators& TutlRuleOperators::Instance()
{
    // Created empty on first use, also after a Release; the groups come only from registering
    // them.
    if (!gOperators)
        gOperators = new TutlRuleOperators();
    return *gOperators;
}

bool TutlRuleOperators::HasInstance() noexcept
{
    return gOperators != nullptr;
}

void TutlRuleOperators::Release()
{
    // The global is cleared before r goes out of scope and deletes the registry, because the
    // destructor asserts that it is no longer the current instance. With no registry this does
    // nothing. Pointers obtained from Find are invalid afterwards.
    std::unique_ptr<TutlRuleOperators> r(gOperators);
    gOperators = nullptr;
}

TutlRuleOperators::~TutlRuleOperators()
{
    SY_ASSERT_NOTHROW(gOperators != this,
                      "utlRuleEvaluators: the operator registry is destroyed while in use");
}

void TutlRuleOperators::Register(std::unique_ptr<TutlRuleOperator> op)
{
    // The index is dropped so that the next Find rebuilds it with the new group's names.
    fIndex.reset();
    // The names must be filled before the group can be found, since the index copies them from
    // Names.
    op->Initialize();
    fOperators.push_back(std::move(op));
}

TutlRuleOperator* TutlRuleOperators::Find(std::string_view name)
{
    if (!fIndex)
    {
        fIndex = std::make_unique<std::vector<std::pair<std::string, TutlRuleOperator*>>>();
        // Entries follow registration order, so the earlier group wins if two list the same name.
        // The stored pointers stay valid when fOperators grows, because only the unique_ptrs move,
        // not the groups they own.
        for (const auto& op : fOperators)
            for (const auto& n : op->Names())
                fIndex->emplace_back(n, op.get());
    }
    for (const auto& [n, op] : *fIndex)
        if (n == name)
            return op;
    return nullptr;
}

bool TutlRuleOperators::Evaluate(std::string_view name, const TBoxedArray& args, double& result)
{
    TutlRuleOperator* op = Find(name);
    // An unknown name and a group that rejects the arguments both give false; no later group is
    // tried.
    return op && op->Evaluate(name, args, result);
}

void RegisterRuleOperators()
{
    // Each call appends another set of groups, so this is meant to run once per registry. The
    // tables share no names, so the order here decides no lookup at present.
    TutlRuleOperators& r = TutlRuleOperators::Instance();
    r.Register(std::make_unique<TutlBasicOperator>());
    r.Register(std::make_unique<TutlArithmeticOperator>());
    r.Register(std::make_unique<TutlTrigonometricOperator>());
    r.Register(std::make_unique<TutlConversionOperator>());
    r.Register(std::make_unique<TutlCompareOperator>());
    r.Register(std::make_unique<TutlMapSelOperator>());
    r.Register(std::make_unique<TutlPolynomOperator>());
    r.Register(std::make_unique<TutlSelectOperator>());
}

void ReleaseRuleOperators()
{
    TutlRuleOperators::Release();
}

} // namespace sy
