#include "Utils/Rules/utlFunctions.h"

#include "Utils/Rules/utlFunctionLibrary.h"
#include "Utils/utlAssert.h"
#include "Utils/utlFormat.h"
#include "Utils/utlTraceLog.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace sy
{

namespace
{

// plain pointers: what the end code does not release stays reachable
TutlFunctions* gFunctions = nullptr;
TutlStaticRuleProcessor* gShared = nullptr;

std::string Hex8(uint32_t value)
{
    char buf[12];
    std::snprintf(buf, sizeof buf, "%08X", static_cast<unsigned>(value));
    return buf;
}

// The head of a call as text, without a copy for the usual symbol head.
class THead
{
public:
    explicit THead(const TutlRuleList& list)
    {
        const TutlRuleNode* first = list.First();
        if (!first || !first->IsAtom())
            return;
        const TutlRuleAtom& a = *first->AsAtom();
        if (a.IsSymbol())
            fView = a.StringValue();
        else
        {
            fOwned = a.ValueText();
            fView = fOwned;
        }
    }
    std::string_view View() const noexcept { return fView; }

private:
    std::string fOwned;
    std::string_view fView;
};

} // namespace

// --- functions ----------------------------------------------------------------------

void TutlFunction::CollectNames()
{
    TutlRuleSynopsis synopsis;
    Describe(synopsis);
    synopsis.CollectNames(fNames);
}

bool TutlFunction::IsInfixOperator(std::string_view, int&) const
{
    return false;
}

void TutlFunction::Describe(TutlRuleSynopsis&) const {}

bool TutlFunction::AcceptsArguments(const TutlRuleList*) const
{
    return true;
}

void TutlFunction::ListNames(TutlRuleList& list, uint32_t objectIdentity) const
{
    // functions have no registry handle: their place in the registration
    // order identifies them
    uint32_t self = 0;
    if (TutlFunctions::HasInstance())
    {
        const auto& all = TutlFunctions::Instance().GlobalFunctions().Functions();
        for (size_t i = 0; i < all.size(); ++i)
            if (all[i].get() == this)
                self = static_cast<uint32_t>(i + 1);
    }
    for (const auto& n : fNames)
    {
        auto entry = std::make_unique<TutlRuleList>();
        entry->Append(TutlRuleAtom::FromText(n));
        entry->Append(TutlRuleAtom::FromName(Hex8(self)));
        entry->Append(TutlRuleAtom::FromName(Hex8(objectIdentity)));
        list.Append(std::move(entry));
    }
}

void TutlFunction::AddHelp(TutlRuleList& list) const
{
    TutlRuleSynopsis synopsis(fCaption);
    Describe(synopsis);
    auto sub = std::make_unique<TutlRuleList>();
    synopsis.ToList(*sub);
    list.Append(std::move(sub));
}

TutlRuleNodePtr TutlNumericFunction::Evaluate(std::string_view name, TutlArguments arguments,
                                              TutlRuleProcessor& processor)
{
    std::unique_ptr<TBoxedNumberArray> numbers = processor.EvaluateNumbers(arguments);
    if (!numbers)
        return nullptr;
    TBoxedNumberArray results;
    if (!Compute(name, *numbers, results))
        return nullptr;
    return TutlRuleProcessor::NumbersToNode(&results);
}

bool TutlValueFunction::AcceptsArguments(const TutlRuleList* arguments) const
{
    return !arguments || arguments->IsEmpty();
}

TutlRuleNodePtr TutlValueFunction::Evaluate(std::string_view name, TutlArguments, TutlRuleProcessor&)
{
    return Value(name);
}

void TutlValueFunction::Describe(TutlRuleSynopsis& synopsis) const
{
    synopsis.AddParameter(fCaption, fDescription, 1, "");
}

// --- function table -----------------------------------------------------------------

TutlFunctionTable::TutlFunctionTable() : fIndex(BucketCount) {}

TutlFunctionTable::~TutlFunctionTable() = default;

void TutlFunctionTable::Add(std::unique_ptr<TutlFunction> function)
{
    TutlFunction* f = function.get();
    fFunctions.push_back(std::move(function));
    for (const auto& name : f->Names())
    {
        auto& bucket = fIndex[static_cast<size_t>(TutlFunctionCache::BucketOf(name))];
        auto it = std::find_if(bucket.begin(), bucket.end(), [&](const TEntry& e) { return e.Name == name; });
        if (it == bucket.end())
        {
            bucket.push_back({name, {}});
            it = bucket.end() - 1;
        }
        it->Functions.push_back(f);
    }
}

const std::vector<TutlFunction*>* TutlFunctionTable::Find(std::string_view name) const
{
    if (fFunctions.empty())
        return nullptr;
    const auto& bucket = fIndex[static_cast<size_t>(TutlFunctionCache::BucketOf(name))];
    for (const auto& e : bucket)
        if (e.Name == name)
            return &e.Functions;
    return nullptr;
}

// --- scopes -------------------------------------------------------------------------

TutlVariable* TutlScope::FindVariable(std::string_view name) const
{
    for (const auto& v : Variables)
        if (v->Name() == name)
            return v.get();
    return nullptr;
}

void TutlScope::AddHelp(TutlRuleList& list) const
{
    for (const TutlScope* s = this; s; s = s->Outer.get())
    {
        for (const auto& f : s->Functions.Functions())
            f->AddHelp(list);
        for (const auto& v : s->Variables)
        {
            TutlRuleNodePtr value = v->GetValue();
            list.AddPair(v->Name(),
                         value ? std::move(value) : TutlRuleNodePtr(std::make_unique<TutlRuleList>()));
        }
    }
}

// --- path cache ---------------------------------------------------------------------

int TutlFunctionCache::BucketOf(std::string_view name) noexcept
{
    uint32_t h = 0;
    for (char c : name)
        h = (h >> 21) ^ (h << 3) ^ static_cast<uint8_t>(c);
    return std::abs(static_cast<int32_t>(h) % BucketCount);
}

TutlFunctionCache::TutlFunctionCache() : fBuckets(BucketCount) {}

TutlRuleNodePtr TutlFunctionCache::Lookup(std::string_view name) const
{
    if (fCount == 0)
        return nullptr;
    const auto& bucket = fBuckets[static_cast<size_t>(BucketOf(name))];
    if (bucket)
        for (const auto& e : *bucket)
            if (e.Name == name)
                return e.Value->Clone();
    return nullptr;
}

void TutlFunctionCache::Add(std::string_view name, const TutlRuleNode& value)
{
    auto& bucket = fBuckets[static_cast<size_t>(BucketOf(name))];
    if (!bucket)
        bucket = std::make_unique<std::vector<TEntry>>();
    bucket->push_back({std::string(name), value.Clone()});
    ++fCount;
}

void TutlFunctionCache::Clear() noexcept
{
    if (fCount == 0)
        return;
    for (auto& b : fBuckets)
        b.reset();
    fCount = 0;
}

// --- registry -----------------------------------------------------------------------

TutlFunctions& TutlFunctions::Instance()
{
    if (!gFunctions)
        gFunctions = new TutlFunctions();
    return *gFunctions;
}

bool TutlFunctions::HasInstance() noexcept
{
    return gFunctions != nullptr;
}

void TutlFunctions::Release()
{
    std::unique_ptr<TutlFunctions> f(gFunctions);
    gFunctions = nullptr;
}

TutlFunctions::~TutlFunctions()
{
    SY_ASSERT_NOTHROW(gFunctions != this, "utlFunctions: the function registry is destroyed while in use");
}

void TutlFunctions::Register(std::unique_ptr<TutlFunction> function)
{
    if (function->Names().empty())
        function->CollectNames();
    fGlobal.Add(std::move(function));
    for (TutlStdRuleProcessor* p : fProcessors)
        p->ClearCache();
}

bool TutlFunctions::IsInfixOperator(std::string_view name, int& precedence) const
{
    if (const auto* fs = fGlobal.Find(name))
        for (TutlFunction* f : *fs)
            if (f->IsInfixOperator(name, precedence))
                return true;
    return false;
}

void TutlFunctions::AddProcessor(TutlStdRuleProcessor* processor)
{
    fProcessors.push_back(processor);
}

void TutlFunctions::RemoveProcessor(TutlStdRuleProcessor* processor) noexcept
{
    fProcessors.erase(std::remove(fProcessors.begin(), fProcessors.end(), processor), fProcessors.end());
}

// --- standard processor ---------------------------------------------------------------

TutlStdRuleProcessor::TutlStdRuleProcessor()
{
    TutlFunctions::Instance().AddProcessor(this);
}

TutlStdRuleProcessor::~TutlStdRuleProcessor()
{
    if (TutlFunctions::HasInstance())
        TutlFunctions::Instance().RemoveProcessor(this);
}

TutlRuleDefinition& TutlStdRuleProcessor::Definition()
{
    return fDefinition ? *fDefinition : TutlFunctions::Instance().RootDefinition();
}

void TutlStdRuleProcessor::SetDefinition(std::unique_ptr<TutlRuleDefinition> definition)
{
    fDefinition = std::move(definition);
    ClearCache();
}

bool TutlStdRuleProcessor::IsDefined(std::string_view name)
{
    if (name.empty())
        return false;
    for (const TutlScope* s = &Definition().RootScope; s; s = s->Outer.get())
        if (s->Functions.Contains(name) || s->FindVariable(name))
            return true;
    return TutlFunctions::Instance().GlobalFunctions().Contains(name);
}

bool TutlStdRuleProcessor::IsInfixOperator(std::string_view name, int& precedence)
{
    for (const TutlScope* s = &Definition().RootScope; s; s = s->Outer.get())
        if (const auto* fs = s->Functions.Find(name))
            for (TutlFunction* f : *fs)
                if (f->IsInfixOperator(name, precedence))
                    return true;
    return TutlFunctions::Instance().IsInfixOperator(name, precedence);
}

bool TutlStdRuleProcessor::IsPathSegment(const TutlRuleNode& node)
{
    const auto& roots = Definition().PathRootNames;
    auto isRoot = [&](const std::string& t)
    { return std::find(roots.begin(), roots.end(), t) != roots.end(); };
    if (const TutlRuleAtom* a = node.AsAtom())
        return a->IsInteger() || isRoot(a->ValueText());
    return isRoot(node.HeadText());
}

bool TutlStdRuleProcessor::IsPathList(const TutlRuleNode& node)
{
    // walked down the chain of nested get lists, never recursively
    const TutlRuleList* l = node.AsList();
    while (l)
    {
        if (l->Count() != 3)
            return false;
        if (l->HasShape("---"))
            return true;
        if (!l->Item(1)->IsList() || !IsPathSegment(*l->Item(2)))
            return false;
        l = l->Item(1)->AsList();
    }
    return false;
}

bool TutlStdRuleProcessor::IsPath(std::string_view name)
{
    if (name.find('.') == std::string_view::npos)
        return false;
    TutlRuleNodePtr expanded = TutlRuleNode::ExpandPaths(TutlRuleAtom::FromName(name), "get");
    return IsPathList(*expanded);
}

TutlRuleNodePtr TutlStdRuleProcessor::ResolvePath(std::string_view name)
{
    if (!IsPath(name))
        return nullptr;
    if (TutlRuleNodePtr cached = fCache.Lookup(name))
        return cached;
    TutlRuleNodePtr r = ResolveDottedName(name);
    if (!r)
    {
        TutlRuleNodePtr expanded = TutlRuleNode::ExpandPaths(TutlRuleAtom::FromName(name), "get");
        r = EvaluateNode(*expanded);
    }
    if (r)
        fCache.Add(name, *r);
    return r;
}

TutlRuleNodePtr TutlStdRuleProcessor::ResolveDottedName(std::string_view name)
{
    size_t p = name.find('.');
    if (p == std::string_view::npos || p < 1)
        return nullptr;
    TutlRuleNodePtr root = EvaluateNode(*TutlRuleAtom::FromName(name.substr(0, p)));
    if (!root || !root->IsList())
        return nullptr;
    return root->AsList()->GetByKeyOrPath(name.substr(p + 1));
}

TutlRuleNodePtr TutlStdRuleProcessor::ResolveParameter(std::string_view name)
{
    if (Parameters().IsEmpty())
        return nullptr;
    TutlRuleNodePtr v = Parameters().Lookup(name);
    // a literal's text (a number, a quoted string, #t) names no function or
    // path: only a bound symbol is resolved further
    if (v && v->IsSymbol())
    {
        const std::string text = v->AsAtom()->StringValue();
        if (IsPath(text))
        {
            if (TutlRuleNodePtr r = ResolvePath(text))
                v = std::move(r);
        }
        else if (IsDefined(text))
        {
            if (TutlRuleNodePtr r = CallByName(text))
                v = std::move(r);
        }
    }
    return v;
}

TutlRuleNodePtr TutlStdRuleProcessor::CallByName(std::string_view name)
{
    if (!IsDefined(name))
        return nullptr;
    TutlRuleList call;
    call.Append(TutlRuleAtom::FromName(name));
    return EvaluateNode(call);
}

TutlRuleNodePtr TutlStdRuleProcessor::EvaluateSymbol(const TutlRuleAtom& atom)
{
    if (atom.IsSymbol())
    {
        const std::string& text = atom.StringValue();
        if (TutlRuleNodePtr r = ResolveParameter(text))
            return r;
        if (TutlRuleNodePtr r = ResolvePath(text))
            return r;
        if (TutlRuleNodePtr r = CallByName(text))
            return r;
    }
    return atom.Clone();
}

TutlRuleNodePtr TutlStdRuleProcessor::EvaluateCall(const TutlRuleList& list)
{
    if (list.Count() == 1 && list.First()->IsAtom() && !list.First()->IsSymbol())
        return list.First()->Clone();
    THead head(list);
    const bool defined = IsDefined(head.View());
    TutlRuleNodePtr result;
    if (defined)
    {
        TutlArguments args = list.RestView();
        for (const TutlScope* s = &Definition().RootScope; s && !result; s = s->Outer.get())
            if (const auto* fs = s->Functions.Find(head.View()))
                for (TutlFunction* f : *fs)
                    if ((result = f->Evaluate(head.View(), args, *this)))
                        break;
        if (!result)
            if (const auto* fs = TutlFunctions::Instance().GlobalFunctions().Find(head.View()))
                for (TutlFunction* f : *fs)
                    if ((result = f->Evaluate(head.View(), args, *this)))
                        break;
        if (!result && list.Count() == 1 && list.First()->IsAtom())
            for (const TutlScope* s = &Definition().RootScope; s && !result; s = s->Outer.get())
                if (TutlVariable* v = s->FindVariable(head.View()))
                    result = v->GetValue();
    }
    if (!result && list.Count() == 1)
    {
        const TutlRuleNode& only = *list.First();
        if (!IsDefined(THead(only.IsList() ? *only.AsList() : list).View()))
            result = EvaluateNode(only);
    }
    if (!result && list.Count() > 1 && (list.First()->IsList() || !defined))
        result = EvaluateElements(list.Items());
    if (!result)
        result = list.Count() == 1 ? list.First()->Clone() : list.Clone();
    return result;
}

TutlRuleNodePtr TutlStdRuleProcessor::Evaluate(const TutlRuleNode& node)
{
    TutlRuleBudgetScope budget;
    if (!budget.Entered())
        return nullptr;
    if (fTrace)
    {
        if (const TutlRuleAtom* a = node.AsAtom())
            fTrace->BeginEntry(a->ValueText());
        else
        {
            TutlRuleNodePtr copy = node.Clone();
            TutlRuleList& l = *copy->AsList();
            fTrace->BeginEntry(l.OneLine(0));
            fTrace->AddProperty("Function:", l.HeadText(), 10);
            for (int i = 1; i < l.Count(); ++i)
            {
                TutlRuleNode& c = *l.Item(i);
                fTrace->AddProperty(sy::Format("%d. Argument:", {i}),
                                    c.IsAtom() ? c.AsAtom()->ValueText() : c.AsList()->OneLine(0), 9);
            }
        }
    }
    TutlRuleNodePtr result;
    // A symbol's operand is what its parameter is bound to. A list bound to
    // a parameter is evaluated as if it stood in the parameter's place: a
    // call (headed by a symbol) is called, so that (lambda (x) (x)) applied
    // to (+ 1 2) gives 3; data (a record of key-value pairs, a list headed by
    // a literal or empty) stays as it is, as EvaluateNode leaves it where it
    // is written. Records bound to parameters are read by key and path, and
    // their keys may name functions (size, list, e): called as a list of
    // calls, a record would lose its values.
    TutlRuleNodePtr operand;
    if (const TutlRuleAtom* a = node.AsAtom(); a && a->IsSymbol())
        operand = ResolveParameter(a->StringValue());
    const TutlRuleNode& o = operand ? *operand : node;
    const TutlRuleList* boundList = operand ? operand->AsList() : nullptr;
    if (boundList && (boundList->IsEmpty() || !boundList->First()->IsSymbol()))
        result = std::move(operand);
    else if (const TutlRuleAtom* a = o.AsAtom())
    {
        // the root scopes' variables come first
        const TutlScope& root = Definition().RootScope;
        TutlVariable* variable = nullptr;
        if (!root.Variables.empty() || root.Outer)
            for (const TutlScope* s = &root; s && !variable; s = s->Outer.get())
                variable = s->FindVariable(a->ValueText());
        if (variable)
        {
            if (TutlRuleNodePtr value = variable->GetValue())
                result = value->IsAtom() ? EvaluateSymbol(*value->AsAtom()) : EvaluateCall(*value->AsList());
        }
        else if (operand)
            result = std::move(operand); // what EvaluateSymbol finds first
        else
            result = EvaluateSymbol(*a);
    }
    else
    {
        const TutlRuleList& l = *o.AsList();
        if (fInfixMode && IsInfixExpression(l, *this))
        {
            TutlRuleList call;
            call.Append(TutlRuleAtom::FromName("eval-infix"));
            call.Append(l.Clone());
            result = EvaluateCall(call);
        }
        if (!result)
            result = EvaluateCall(l);
    }
    // a result deeper than any tree may be is dropped before anything walks it
    if (result && result->Depth() > RuleTreeDepthLimit)
        result.reset();
    if (fTrace)
    {
        if (result)
            fTrace->AddProperty(
                "Result:", result->IsAtom() ? result->AsAtom()->ValueText() : result->AsList()->OneLine(0),
                8);
        fTrace->EndEntry(result != nullptr);
    }
    return result;
}

// --- shared processor -----------------------------------------------------------------

TutlStaticRuleProcessor& TutlStaticRuleProcessor::Instance()
{
    if (!gShared)
        gShared = new TutlStaticRuleProcessor();
    return *gShared;
}

bool TutlStaticRuleProcessor::HasInstance() noexcept
{
    return gShared != nullptr;
}

void TutlStaticRuleProcessor::Release()
{
    std::unique_ptr<TutlStaticRuleProcessor> p(gShared);
    gShared = nullptr;
}

TutlStaticRuleProcessor::~TutlStaticRuleProcessor()
{
    SY_ASSERT_NOTHROW(gShared != this, "utlFunctions: the shared rule processor is destroyed while in use");
}

TutlRuleProcessor* SharedRuleProcessor()
{
    return &TutlStaticRuleProcessor::Instance();
}

// --- property queries -----------------------------------------------------------------

TutlRuleNodePtr EvaluateRuleProperty(TObject& object, std::string_view name)
{
    return TutlStaticRuleProcessor::Instance().EvaluateProperty(object, name);
}

bool GetRuleBoolean(TutlRuleNodePtr node, bool& value)
{
    const TutlRuleAtom* a = node ? node->AsAtom() : nullptr;
    if (!a || !a->IsBoolean())
        return false;
    value = a->BoolValue();
    return true;
}

bool GetRuleInteger(TutlRuleNodePtr node, int32_t& value)
{
    const TutlRuleAtom* a = node ? node->AsAtom() : nullptr;
    if (!a || !a->IsInteger())
        return false;
    value = a->IntValue();
    return true;
}

void RegisterRuleFunctions()
{
    RegisterBuiltInRuleFunctions(TutlFunctions::Instance());
}

void ReleaseRuleFunctions()
{
    TutlStaticRuleProcessor::Release();
    TutlFunctions::Release();
}

} // namespace sy
