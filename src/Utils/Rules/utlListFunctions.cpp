// The list, lambda and infix families of the built-in rule functions.

#include "Utils/Rules/utlFunctionLibrary.h"

#include <algorithm>

namespace sy
{

namespace
{

TutlRuleNodePtr ListBoolean(bool value)
{
    return TutlRuleAtom::FromBoolean(value);
}

// A missing node, a list and a non-Boolean atom all count as false, so a lambda that declines is
// treated as "no match" and callers need no null check.
bool ListArgIsTrue(const TutlRuleNodePtr& node)
{
    const TutlRuleAtom* a = node ? node->AsAtom() : nullptr;
    return a && a->IsBoolean() && a->BoolValue();
}

std::unique_ptr<TutlRuleList> EmptyList()
{
    return std::make_unique<TutlRuleList>();
}

// Replaces, in place, every atom that names a bound parameter by its value,
// so that a lambda made inside another keeps the values it saw. Every copy
// counts against the budget: a body naming a large value many times would
// otherwise copy it without bound before the budget is next looked at.
TutlRuleNodePtr Capture(TutlRuleNodePtr node, TutlRuleProcessor& processor)
{
    // An atom is looked up by its text whatever its kind. The budget is charged only when a value
    // was found; once it refuses, the atom stays as written.
    if (TutlRuleAtom* a = node->AsAtom())
    {
        if (TutlRuleNodePtr v = processor.Parameters().Lookup(a->ValueText()); v && TutlRuleBudget::Turn())
            return v;
        return node;
    }
    // The recursion changes the tree it was given instead of building a new one. Each child is
    // taken out of its slot, captured and put back, so its ownership passes through the call. When
    // the budget runs out, the remaining children are left as they are and the list is still
    // complete.
    TutlRuleList& l = *node->AsList();
    for (int i = 0; i < l.Count() && !TutlRuleBudget::Exhausted(); ++i)
        l.ReplaceItem(i, Capture(l.ReleaseItem(i), processor));
    // A captured value can be a list that is deeper than the atom it replaced, so the stored depth
    // is refreshed. Children have already done the same by the time their parent gets here.
    l.UpdateDepth();
    return node;
}

// The lambda of an iteration: written in place, or what the argument names.
std::unique_ptr<TutlRuleList> LambdaOf(const TutlRuleNode& argument, TutlRuleProcessor& processor)
{
    // A lambda written in place is cloned without being evaluated. The copy belongs to the caller,
    // so applying it does not touch the rule text.
    if (const TutlRuleList* l = argument.AsList(); l && l->IsLambda())
        return std::unique_ptr<TutlRuleList>(static_cast<TutlRuleList*>(l->Clone().release()));
    // Other arguments, such as a parameter that holds a lambda or a call that builds one, are
    // evaluated first. If the result is not a lambda, the caller gets nullptr and chooses its own
    // fallback.
    TutlRuleNodePtr v = processor.EvaluateNode(argument);
    if (v && v->IsList() && v->AsList()->IsLambda())
        return std::unique_ptr<TutlRuleList>(static_cast<TutlRuleList*>(v.release()));
    return nullptr;
}

// The span only views the braced list at the call site, which lives until the full expression
// ends. The value nodes stay owned by the caller.
TutlRuleNodePtr Apply(TutlRuleList& lambda, TutlRuleProcessor& processor,
                      std::initializer_list<const TutlRuleNode*> values)
{
    return lambda.ApplyValues(std::span<const TutlRuleNode* const>(values.begin(), values.size()), processor);
}

// Every round of a loop counts against the budget, also when the lambda
// declines without evaluating anything.
bool Stopped()
{
    // Calling this is itself a charge, so it is not a free query: each test in a loop condition
    // spends from the budget.
    return !TutlRuleBudget::Spend();
}

// Shared engine of the functions that take a lambda. The caller has already checked the argument
// count, which the fixed indexes below depend on. The lambda is the last argument and is resolved
// before the list. When the budget runs out midway, the loops end and the result gathered so far
// is returned.
TutlRuleNodePtr Iterate(std::string_view name, TutlArguments args, TutlRuleProcessor& processor)
{
    const size_t n = args.size();
    // Used when the lambda or the list is unusable: contains? answers false, inject gives its
    // start argument evaluated, and the others give an empty list. These calls therefore do not
    // decline.
    auto fallback = [&]() -> TutlRuleNodePtr
    {
        if (name == "contains?")
            return ListBoolean(false);
        if (name == "inject")
            return processor.EvaluateNode(*args[0]);
        return EmptyList();
    };
    std::unique_ptr<TutlRuleList> lambda = LambdaOf(*args[n - 1], processor);
    // Range form with both ends included: bounds 2 and 4 apply the lambda to 2, 3 and 4. A low
    // bound above the high one gives an empty list.
    if (name == "for" && n == 3)
    {
        TutlRuleNodePtr lo = processor.EvaluateNode(*args[0]);
        TutlRuleNodePtr hi = processor.EvaluateNode(*args[1]);
        if (!lambda || !lo || !hi || !lo->IsAtom() || !hi->IsAtom() || !lo->AsAtom()->IsInteger() ||
            !hi->AsAtom()->IsInteger())
            return EmptyList();
        auto result = EmptyList();
        // The counter is 64 bits wide so that it can step past a high bound equal to the largest
        // 32-bit integer; a 32-bit counter would overflow there instead of ending the loop.
        for (int64_t i = lo->AsAtom()->IntValue(); i <= hi->AsAtom()->IntValue() && !Stopped(); ++i)
        {
            auto value = TutlRuleAtom::FromInteger(static_cast<int32_t>(i));
            // Declined rounds add nothing, so the result can be shorter than the range and its
            // positions need not match the counter.
            if (TutlRuleNodePtr r = Apply(*lambda, processor, {value.get()}))
                result->Append(std::move(r));
        }
        return result;
    }
    if (name == "for" && n != 2)
        return EmptyList();
    // For inject the start value comes first and the list second; the other functions have the
    // list first.
    TutlRuleNodePtr listNode = processor.EvaluateNode(*args[name == "inject" ? 1 : 0]);
    // This pointer borrows from listNode, which has to stay alive until the loops below are done.
    const TutlRuleList* list = listNode ? listNode->AsList() : nullptr;
    if (!lambda || !list)
        return fallback();
    if (name == "select" || name == "select-single" || name == "contains?")
    {
        auto result = EmptyList();
        for (const auto& e : list->Items())
        {
            if (Stopped())
                break;
            // The test runs before the three functions part ways: contains? and select-single stop
            // at the first match, while select goes on and copies each match in list order.
            if (!ListArgIsTrue(Apply(*lambda, processor, {e.get()})))
                continue;
            if (name == "contains?")
                return ListBoolean(true);
            if (name == "select-single")
                return e->Clone();
            result->Append(e->Clone());
        }
        if (name == "contains?")
            return ListBoolean(false);
        // Also reached by select-single without a match, which then gives an empty list and not
        // nullptr.
        return result;
    }
    if (name == "for")
    {
        auto result = EmptyList();
        for (const auto& e : list->Items())
        {
            if (Stopped())
                break;
            if (TutlRuleNodePtr r = Apply(*lambda, processor, {e.get()}))
                result->Append(std::move(r));
        }
        return result;
    }
    if (name == "sort")
    {
        // Selection sort on a copy, so the evaluated list keeps its order. The lambda gets two
        // elements and a positive integer means the first belongs after the second. With a
        // difference lambda, (3 1 2) becomes (1 3 2) after the first pass and (1 2 3) after the
        // second. Equal elements may change their relative order, because a swap can carry one
        // past the other.
        auto result = std::unique_ptr<TutlRuleList>(static_cast<TutlRuleList*>(list->Clone().release()));
        const int count = result->Count();
        for (int i = 0; i < count && !Stopped(); ++i)
        {
            int best = i;
            for (int j = i + 1; j < count && !Stopped(); ++j)
            {
                int32_t c;
                // The value c is read only if the lambda gave an integer; a declined or
                // non-integer answer leaves the current best in place.
                if (GetRuleInteger(Apply(*lambda, processor, {result->Item(best), result->Item(j)}), c) &&
                    c > 0)
                    best = j;
            }
            // Elements are only exchanged, so a sort cut short by the budget still holds each
            // element once, though perhaps not in full order.
            if (best != i)
                result->Exchange(i, best);
        }
        return result;
    }
    if (name == "unique")
    {
        // Keeps the first of several equal elements. The lambda sees the kept element first and
        // the candidate second. With an equality lambda, (1 2 1) keeps 1, then 2, and drops the
        // last 1 on its first comparison. Without duplicates the number of comparisons grows with
        // the square of the length.
        auto result = EmptyList();
        for (const auto& e : list->Items())
        {
            bool duplicate = false;
            for (int k = 0; k < result->Count() && !duplicate && !Stopped(); ++k)
                duplicate = ListArgIsTrue(Apply(*lambda, processor, {result->Item(k), e.get()}));
            // The inner loop may have ended because the budget ran out, leaving the element only
            // partly compared. Stopping here keeps a possible duplicate out of the result.
            if (Stopped())
                break;
            if (!duplicate)
                result->Append(e->Clone());
        }
        return result;
    }
    if (name == "inject")
    {
        TutlRuleNodePtr acc = args[0]->Clone();
        for (const auto& e : list->Items())
        {
            if (Stopped())
                break;
            // The lambda gets the running value first and the element second. With a sum lambda,
            // start 0 and list (1 2 3), the value goes 0, 1, 3, 6. A declined round keeps the
            // previous value.
            if (TutlRuleNodePtr r = Apply(*lambda, processor, {acc.get(), e.get()}))
                acc = std::move(r);
        }
        return acc;
    }
    return nullptr;
}

// (get L k) with L a chain of gets: the chain's root and its path.
TutlRuleNodePtr GetByChain(const TutlRuleList& chain, const TutlRuleAtom& key, TutlRuleProcessor& processor)
{
    // Keys are gathered from the outermost get inwards, so they end up in reverse. For (get (get
    // (get x a) b) c) the parts are c, b, a, the root is x and the path becomes a.b.c.
    std::vector<std::string> parts{key.ValueText()};
    const TutlRuleList* cur = &chain;
    const TutlRuleNode* root = nullptr;
    while (!root)
    {
        // A link with another shape makes the whole chain decline, and Get then goes on with its
        // ordinary lookup.
        if (cur->Count() != 3 || cur->HeadText() != "get" || !cur->Item(2)->IsAtom())
            return nullptr;
        parts.push_back(cur->Item(2)->AsAtom()->ValueText());
        const TutlRuleNode* inner = cur->Item(1);
        // The root is the first inner node that is not itself a get, either an atom or some other
        // list.
        if (inner->IsAtom() || inner->AsList()->HeadText() != "get")
            root = inner;
        else
            cur = inner->AsList();
    }
    std::string path;
    for (auto it = parts.rbegin(); it != parts.rend(); ++it)
    {
        // Testing the iterator as well as the text keeps the dot after a first part that is empty.
        if (!path.empty() || it != parts.rbegin())
            path += '.';
        path += *it;
    }
    // Only the root is evaluated; the nested gets are replaced by a single path lookup on its
    // value.
    TutlRuleNodePtr r = processor.EvaluateNode(*root);
    if (!r || !r->IsList())
        return nullptr;
    return r->AsList()->GetByKeyOrPath(path);
}

TutlRuleNodePtr Get(TutlArguments args, TutlRuleProcessor& processor)
{
    // The chain is recognised in the argument as written, before evaluation. If the path finds
    // nothing, control falls through to the general case.
    if (args.size() == 2 && args[0]->IsList() && args[1]->IsAtom() && args[0]->AsList()->HeadText() == "get")
        if (TutlRuleNodePtr r = GetByChain(*args[0]->AsList(), *args[1]->AsAtom(), processor))
            return r;
    // A symbol key is the key as written unless a parameter binds it: a key
    // such as size must not turn into the value of the function of that name.
    std::unique_ptr<TutlRuleList> e;
    if (args.size() == 2 && args[1]->IsSymbol())
    {
        e = std::make_unique<TutlRuleList>();
        TutlRuleNodePtr list = processor.EvaluateNode(*args[0]);
        // A list argument that does not evaluate is used as written, so literal data can be
        // searched directly.
        e->Append(list ? std::move(list) : args[0]->Clone());
        TutlRuleNodePtr key = processor.Parameters().Lookup(args[1]->AsAtom()->StringValue());
        e->Append(key ? std::move(key) : args[1]->Clone());
    }
    else
        e = processor.EvaluateElements(args);
    // The shape check requires a list followed by an atom; the two dereferences below depend on
    // it.
    if (!e->HasShape("+-"))
        return nullptr;
    const TutlRuleList& list = *e->Item(0)->AsList();
    const TutlRuleAtom& key = *e->Item(1)->AsAtom();
    if (key.IsInteger())
    {
        // Integer keys count from zero: in (a b c), key 1 gives b, while 3 and -1 decline.
        const int32_t k = key.IntValue();
        return k >= 0 && k < list.Count() ? list.Item(k)->Clone() : nullptr;
    }
    const std::string text = key.ValueText();
    for (const auto& c : list.Items())
    {
        if (!TutlRuleBudget::Turn())
            return nullptr;
        // Other keys select the first sub-list whose head has the same text; later entries with
        // that head are not reached.
        if (c->IsList() && c->HeadText() == text)
        {
            const TutlRuleList& l = *c->AsList();
            // An entry of two items gives its bare value, a longer one everything after the head:
            // (size 5) gives 5, (pos 3 4) gives (3 4).
            return l.Count() == 2 ? l.Item(1)->Clone() : TutlRuleNodePtr(l.Rest());
        }
    }
    return nullptr;
}

TutlRuleNodePtr Eval(TutlArguments args, TutlRuleProcessor& processor)
{
    if (args.empty())
        return nullptr;
    // The first argument is evaluated to obtain either a lambda to apply or an expression, which
    // is then evaluated once more at the end.
    TutlRuleNodePtr first = args[0]->Evaluate(&processor);
    if (!first)
        return nullptr;
    if (TutlRuleList* lambda = first->AsList(); lambda && lambda->IsLambda())
    {
        if (args.size() == 2)
        {
            // The items of a list argument are handed over as separate values, so (1 2) supplies
            // two. An atom is passed as the one value.
            if (const TutlRuleList* values = args[1]->AsList())
                return lambda->Apply(*values, processor);
            return Apply(*lambda, processor, {args[1].get()});
        }
        return lambda->Apply(TutlRuleList(), processor);
    }
    return processor.EvaluateNode(*first);
}

TutlRuleNodePtr MakeLambda(TutlArguments args, TutlRuleProcessor& processor)
{
    // Accepts a parameter list with a body, or a body alone. Both have to be lists, otherwise the
    // call declines.
    const bool withParameters = args.size() == 2 && args[0]->IsList() && args[1]->IsList();
    if (!withParameters && !(args.size() == 1 && args[0]->IsList()))
        return nullptr;
    auto lambda = EmptyList();
    lambda->Append(TutlRuleAtom::FromName("lambda"));
    if (withParameters)
        lambda->Append(args[0]->Clone());
    TutlRuleNodePtr body = args.back()->Clone();
    // Only the body is captured, and only when some parameter is bound; outside a running lambda
    // there is nothing to replace.
    if (!processor.Parameters().IsEmpty())
        body = Capture(std::move(body), processor);
    lambda->Append(std::move(body));
    return lambda;
}

} // namespace

void TutlListFunction::Describe(TutlRuleSynopsis& synopsis) const
{
    struct TRow
    {
        const char* Name;
        const char* Description;
        const char* Type;
    };
    // The registered names are collected from this description, so a name handled in Evaluate also
    // needs a row here to be found.
    static const TRow rows[] = {
        {"cons", "(cons <element> <element>) Konstruktion einer Liste aus 2 Elementen", "list"},
        {"car", "(car <list>) Car einer Liste", "atom"},
        {"cdr", "(cdr <list>) Cudder einer Liste", "list"},
        {"list", "(list {<element>}), Erzeugt eine Liste von Elementen", "list"},
        {"get", "(get <list> <index>) Index.tes Element einer Liste (index: <symbol>|<int>)", "node"},
        {"append", "(append <atom> <list>) | (:: <list> <atom>) Fügt ein Atom zu einer Liste hinzu", "list"},
        {"'", "(' <list>) Liefert <list>", "list"},
        {"eval", "(eval <list> [<args>]) Auswertung des Ausdrucks list mit args", "node"},
        {"lambda", "(lambda [<args>] <list>) Definiert lambda-Ausdruck", "list"},
        {"size", "(size <list>) Größe einer Liste", "int"},
        {"atom?", "(atom? <element>) Prüft, ob <element> ein Atom ist", "bool"},
        {"empty?", "(empty? <list>) Prüft, ob <list> leer", "bool"},
        {"select", "(select <list> <lambda>) Wählt Elemente mit Lambdaausdruck", "list"},
        {"select-single", "(select-single <list> <lambda>) Wählt genau ein Element mit Lambdaausdruck",
         "node"},
        {"contains?", "(contains? <list> <lambda>) Prüft, ob ein Element mit Lambdaausdruck zu #t auswertet",
         "bool"},
        {"for", "(for [<lo> <hi>]|<list> <lambda>) Iteriert mit Lambdaausdruck von lo nach hi", "list"},
        {"sort", "(sort <list> <lambda>) Sortiert Liste mit Lambdaausdruck", "list"},
        {"unique",
         "(unique <list> <lambda>) Liste mit eindeutigen Elementen. Lambda-Ausdruck prüft, ob zwei Elemente "
         "gleich sind",
         "list"},
        {"inject", "(inject <node> <list> <lambda>) Aggregation der Elemente einer Liste auf <node>", "list"},
    };
    for (const auto& r : rows)
        synopsis.AddParameter(r.Name, r.Description, 3, r.Type);
}

// The branches up to inject receive their arguments unevaluated and evaluate what they need
// themselves. They must stay ahead of the general evaluation below, which would otherwise run
// quoted data or a lambda body too early.
TutlRuleNodePtr TutlListFunction::Evaluate(std::string_view name, TutlArguments args,
                                           TutlRuleProcessor& processor)
{
    if (name == "eval")
        return Eval(args, processor);
    if (name == "get")
        return Get(args, processor);
    if (name == "'")
    {
        // A single list is returned as it stands, and anything else is gathered into a list: both
        // (' (a b)) and (' a b) give (a b).
        if (args.size() == 1 && args[0]->IsList())
            return args[0]->Clone();
        auto all = EmptyList();
        for (const auto& a : args)
            all->Append(a->Clone());
        return all;
    }
    if (name == "lambda")
        return MakeLambda(args, processor);
    // The exact counts are checked here because Iterate indexes its arguments without checking
    // them again.
    if (name == "select" || name == "select-single" || name == "contains?" || name == "sort" ||
        name == "unique")
        return args.size() == 2 ? Iterate(name, args, processor) : nullptr;
    if (name == "for")
        return args.size() >= 2 ? Iterate(name, args, processor) : nullptr;
    if (name == "inject")
        return args.size() == 3 ? Iterate(name, args, processor) : nullptr;

    std::unique_ptr<TutlRuleList> e = processor.EvaluateElements(args);
    // A single argument stands for itself, several stand for the list of them. So size gives 3
    // both for one argument with the value (1 2 3) and for the three arguments 1 2 3. After the
    // move, e is empty and must not be used.
    TutlRuleNodePtr q = e->Count() == 1 ? e->Item(0)->Clone() : TutlRuleNodePtr(std::move(e));
    const TutlRuleList* ql = q->AsList();
    if (name == "cons")
    {
        // Accepts two arguments or one list of two items, since both look the same after the
        // unwrapping above. The result is a flat list of the two, not the second extended by the
        // first.
        if (!ql || ql->Count() != 2)
            return nullptr;
        auto r = EmptyList();
        r->Append(ql->Item(0)->Clone());
        r->Append(ql->Item(1)->Clone());
        return r;
    }
    if (name == "list")
        return ql ? q->Clone() : TutlRuleNodePtr(EmptyList());
    if (name == "atom?")
        return ListBoolean(q->IsAtom());
    if (name == "empty?")
        return ListBoolean(ql && ql->IsEmpty());
    // An atom has size 0, as does a call without arguments.
    if (name == "size")
        return TutlRuleAtom::FromInteger(ql ? ql->Count() : 0);
    if (name == "car")
        return ql && !ql->IsEmpty() ? ql->First()->Clone() : nullptr;
    if (name == "cdr")
        return ql && !ql->IsEmpty() ? TutlRuleNodePtr(ql->Rest()) : nullptr;
    // The kinds of the two operands decide the result: atom and list puts the atom in front, list
    // and atom puts it at the end, two lists are joined, and two atoms form a new list. For
    // example a with (b c) gives (a b c), and (b c) with a gives (b c a).
    if (name == "append" && ql && ql->Count() == 2)
    {
        const TutlRuleNode& a = *ql->Item(0);
        const TutlRuleNode& b = *ql->Item(1);
        if (a.IsAtom() && b.IsList())
        {
            TutlRuleNodePtr r = b.Clone();
            r->AsList()->Prepend(a.Clone());
            return r;
        }
        TutlRuleNodePtr r = a.IsList() ? a.Clone() : TutlRuleNodePtr(EmptyList());
        if (a.IsAtom())
            r->AsList()->Append(a.Clone());
        if (b.IsAtom())
            r->AsList()->Append(b.Clone());
        else
            for (const auto& c : b.AsList()->Items())
                r->AsList()->Append(c->Clone());
        return r;
    }
    return nullptr;
}

// --- infix ----------------------------------------------------------------------------

namespace
{

// Recursive descent over one list with a single forward cursor. Level 0 binds loosest, level 1
// tighter, and Factor reads an operand. With + at precedence 0 and * at 1, 1 + 2 * 3 becomes (+ 1
// (* 2 3)). It keeps references, so the list and the processor must outlive it.
class TInfixConverter
{
public:
    TInfixConverter(const TutlRuleList& list, TutlRuleProcessor& processor)
        : fList(list), fProcessor(processor)
    {
    }

    // nullptr when the form would nest deeper than a tree may.
    TutlRuleNodePtr Expression() { return Level(0); }

private:
    // Reads the item at the cursor without a bounds check; Level tests the position first.
    // Starting p at -1 keeps it from matching a level unless the processor sets it.
    bool IsOperator(int precedence) const
    {
        const TutlRuleNode& c = *fList.Item(fPos);
        int p = -1;
        return c.IsAtom() && fProcessor.IsInfixOperator(c.AsAtom()->ValueText(), p) && p == precedence;
    }

    TutlRuleNodePtr Level(int precedence)
    {
        TutlRuleNodePtr left = precedence == 0 ? Level(1) : Factor();
        // The bound requires an item after the operator, so there is something to read as right
        // operand. Each round wraps the result so far as the left operand, which makes operators
        // group to the left: 8 - 3 - 2 becomes (- (- 8 3) 2).
        while (left && fPos < fList.Count() - 1 && IsOperator(precedence))
        {
            auto call = EmptyList();
            call->Append(fList.Item(fPos)->Clone());
            ++fPos;
            TutlRuleNodePtr right = precedence == 0 ? Level(1) : Factor();
            if (!right)
                return nullptr;
            call->Append(std::move(left));
            call->Append(std::move(right));
            // a long chain of operators nests one level per operator
            if (call->Depth() > RuleTreeDepthLimit)
                return nullptr;
            left = std::move(call);
        }
        return left;
    }

    TutlRuleNodePtr Factor()
    {
        // Covers an empty list, whose conversion is again an empty list.
        if (fPos >= fList.Count())
            return EmptyList();
        const TutlRuleNode& c = *fList.Item(fPos);
        TutlRuleNodePtr r;
        // A nested list is converted only if it is infix itself; a prefix call used as an operand
        // is copied unchanged.
        if (const TutlRuleList* l = c.AsList())
            r = IsInfixExpression(*l, fProcessor) ? InfixToPrefix(*l, fProcessor) : l->Clone();
        else if (fPos + 1 < fList.Count() && fList.Item(fPos + 1)->IsList())
        {
            // An atom directly before a list is read as a call with that list as its one argument:
            // sin (x + 1) becomes (sin (+ x 1)). The inner list is converted without an infix test
            // so that a single item loses its brackets, and sin (x) becomes (sin x).
            TutlRuleNodePtr inner = TInfixConverter(*fList.Item(fPos + 1)->AsList(), fProcessor).Expression();
            if (!inner)
                return nullptr;
            auto call = EmptyList();
            call->Append(c.Clone());
            call->Append(std::move(inner));
            r = std::move(call);
            // Steps over the argument list; the increment shared by all branches then steps over
            // one more item.
            ++fPos;
        }
        else
            r = c.Clone();
        ++fPos;
        return r;
    }

    const TutlRuleList& fList;
    TutlRuleProcessor& fProcessor;
    int fPos = 0;
};

} // namespace

bool IsInfixExpression(const TutlRuleList& list, TutlRuleProcessor& processor)
{
    // The search starts at the second item because an operator in front marks a prefix call: (1 +
    // 2) is infix, (+ 1 2) is not.
    for (int i = 1; i < list.Count(); ++i)
    {
        // An exhausted budget gives the answer false, so the list is then handled as ordinary
        // prefix form.
        if (!TutlRuleBudget::Turn())
            return false;
        int p;
        if (list.Item(i)->IsAtom() && processor.IsInfixOperator(list.Item(i)->AsAtom()->ValueText(), p))
            return true;
    }
    return false;
}

TutlRuleNodePtr InfixToPrefix(const TutlRuleList& list, TutlRuleProcessor& processor)
{
    return TInfixConverter(list, processor).Expression();
}

void TutlInfixFunction::Describe(TutlRuleSynopsis& synopsis) const
{
    synopsis.AddParameter("infix?", "(infix? <list>) Liefert #t, wenn <list> infix-Ausdruck ist", 3, "bool");
    synopsis.AddParameter("eval-infix", "(eval-infx <list>), Wertet infix-Ausdruck in <list> aus", 3, "list");
    synopsis.AddParameter("apply-infix",
                          "(eval-infx <list>), Konvertiert infix-Ausdruck in <list> zu einem prefix-Ausdruck",
                          3, "list");
}

TutlRuleNodePtr TutlInfixFunction::Evaluate(std::string_view name, TutlArguments args,
                                            TutlRuleProcessor& processor)
{
    // The list is examined as written; evaluating it first would run it as a call before the
    // operators could be rearranged.
    if (args.size() != 1 || !args[0]->IsList())
        return nullptr;
    const TutlRuleList& list = *args[0]->AsList();
    const bool infix = IsInfixExpression(list, processor);
    if (name == "infix?")
        return ListBoolean(infix);
    // A list that is not infix passes through as a copy, so apply-infix returns it unchanged and
    // eval-infix evaluates it as it stands.
    TutlRuleNodePtr prefix = infix ? InfixToPrefix(list, processor) : list.Clone();
    // The conversion fails when the result would nest too deeply, and the call then declines.
    if (!prefix)
        return nullptr;
    if (name == "apply-infix")
        return prefix;
    if (name == "eval-infix")
        return prefix->Evaluate(&processor);
    return nullptr;
}

} // namespace sy
