/*
 * Turns registered rule classes into evaluated results. A function keeps TclcClass entries, each
 * with a class name and parameters; RebuildRules makes fresh rules from them, and Evaluate passes
 * an object to the rules that accept it. A rule opens an item in the result, which Compute fills
 * through the protected helpers. Changed options travel from TclcOptions::Reload into the classes'
 * sets and on into new rules, after which the value cache is emptied. Classes must be registered
 * before functions name them, and an added class takes part only after a rebuild.
 */
#include "Calculation/clcRules.h"

#include "Calculation/clcCache.h"
#include "Geometry2D/geoLine2D.h"
#include "Model/Segments/sgmSegments.h"
#include "Model/Segments/sgmSolids.h"
#include "Model/modWall.h"
#include "Model/modWallProvider.h"
#include "Options/optTranslation.h"
#include "Persistence/spRefManager.h"
#include "Utils/utlAssert.h"
#include "Utils/utlFormat.h"
#include "Utils/utlSingleton.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace sy
{

std::string MakeCalcRuleName(const std::string& group, const std::string& function, const std::string& item)
{
    return group + ":" + function + "." + item;
}

// ---------------------------------------------------------------- rule

void TclcRule::InitDefaults()
{
    Markup = true;
    Dimension = true;
}

std::string TclcRule::GetItemName() const
{
    // Example: "Std:part.area" gives "area", which becomes the name of the term in the item.
    const std::string name = GetName();
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(dot + 1);
}

std::string TclcRule::ParamKey(const std::string& name) const
{
    std::string lower = name;
    // Only the parameter's word is lowered: "Std:part.area" with "Markup" gives
    // "Std:part.area.markup". The lambda takes unsigned char because std::tolower is undefined for
    // negative char values.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return GetName() + "." + lower;
}

void TclcRule::DescribeParameters(std::vector<TclcParameter>& list)
{
    // The entries hold addresses of the rule's own fields, which lets ReadParameters write through
    // them; a list must therefore not outlive its rule.
    list.push_back(
        TclcParameter::Switch("markup", Markup, "Kalkulatorische Werte darstellen", "Darstellung"));
    list.push_back(TclcParameter::Switch("dimension", Dimension, "Bemaßen", "Darstellung"));
}

std::unique_ptr<ToptParameterSet> TclcRule::CreateParameterSet()
{
    std::vector<TclcParameter> list;
    DescribeParameters(list);
    auto set = std::make_unique<ToptParameterSet>(GetName(), 1, 0, GetCaption());
    for (const TclcParameter& p : list)
    {
        std::unique_ptr<TBoxed> value;
        // An entry carries either a number or a switch, so without NumberValue the SwitchValue
        // must be set. The values boxed are the rule's present ones, which for a rule fresh from
        // its factory are the defaults.
        if (p.NumberValue)
            value = BoxDouble(*p.NumberValue);
        else
            value = BoxBoolean(*p.SwitchValue);
        set->Define(ParamKey(p.Word), p.Caption, std::move(value), p.Unit, p.Group, GetCaption());
    }
    return set;
}

void TclcRule::ReadParameters(ToptParameterSet& set)
{
    std::vector<TclcParameter> list;
    DescribeParameters(list);
    for (const TclcParameter& p : list)
        if (p.NumberValue)
            set.GetDouble(ParamKey(p.Word), *p.NumberValue, 1.0);
        else
            set.GetBoolean(ParamKey(p.Word), *p.SwitchValue);
}

void TclcRule::Leave() noexcept
{
    // runs from the evaluation's guard, so it reports instead of throwing
    SY_ASSERT_NOTHROW(fBusyCount > 0, "Calculation\\clcRules: Leave without Enter");
    // Tested again so that the count cannot go below zero; from -1 the next Enter would leave a
    // computing rule looking idle.
    if (fBusyCount > 0)
        --fBusyCount;
}

void TclcRule::Evaluate(TObject* object, TclcResult& result, int context)
{
    // Reached when Compute asks its own function for a value; without this test that would recurse
    // without end. No item is added, not even an empty one.
    if (IsBusy())
    {
        result.SetPartial();
        return;
    }
    Enter();
    fContext = context;
    // Resets the rule on every way out, also when Compute throws; otherwise it would stay busy and
    // be left out of later evaluations. Plain null and 0 will do, since the busy test keeps
    // Evaluate from nesting on one rule.
    struct TGuard
    {
        TclcRule& Rule;
        ~TGuard()
        {
            Rule.fCurrentItem = nullptr;
            Rule.fContext = 0;
            Rule.Leave();
        }
    } guard{*this};
    // The item joins the result before Compute runs, so a rule that sets no term still leaves an
    // item behind.
    fCurrentItem = result.AddItem(GetName());
    fCurrentItem->AddObject(object);
    Compute(object);
}

void TclcRule::ComputeInto(TObject* object, TclcItem& item)
{
    // The former item is put back because the rule may already be computing for another one, to
    // which its helpers must then return.
    TclcItem* previous = std::exchange(fCurrentItem, &item);
    struct TRestore
    {
        TclcItem*& Slot;
        TclcItem* Previous;
        ~TRestore() { Slot = Previous; }
    } restore{fCurrentItem, previous};
    Compute(object);
}

void TclcRule::AddTerm(std::unique_ptr<TBoxed> value)
{
    // The setters end here, and the item sums equal names: SetDouble(1.5) followed by
    // SetDouble(2.0) in one Compute leaves 3.5, not 2.0.
    if (fCurrentItem && value)
        fCurrentItem->AddTerm(GetItemName(), std::move(value), GetUnit());
}

void TclcRule::SetDouble(double value)
{
    AddTerm(BoxDouble(value));
}

void TclcRule::SetInteger(int32_t value)
{
    AddTerm(BoxInteger(value));
}

void TclcRule::SetBoolean(bool value)
{
    AddTerm(BoxBoolean(value));
}

void TclcRule::SetLogical(TLogical value)
{
    AddTerm(BoxLogical(value));
}

void TclcRule::AddObject(TObject* object)
{
    if (fCurrentItem)
        fCurrentItem->AddObject(object);
}

void TclcRule::AddDimension(double x1, double y1, double x2, double y2)
{
    if (fCurrentItem && Dimension)
        fCurrentItem->AddDimensionMarkup(x1, y1, x2, y2);
}

void TclcRule::AddDimensionPoints(const TgeoPoint2D& p1, const TgeoPoint2D& p2)
{
    AddDimension(p1.X, p1.Y, p2.X, p2.Y);
}

void TclcRule::AddDimensionLine(std::unique_ptr<TgeoLine2D> line)
{
    // Only the end points are taken over; the line itself is freed on return.
    if (line)
        AddDimension(line->P1.X, line->P1.Y, line->P2.X, line->P2.Y);
}

void TclcRule::AddFactorText(int side, double factor, double length, double x, double y)
{
    if (!fCurrentItem || !Markup)
        return;
    // Example: side 1, factor 2 and length 0.24 at x = 3.0 give "+ 2.0 x 0.24m", left-aligned at x
    // = 3.1 with the leader back to 3.0. Side 0 or below puts it right-aligned at x = 2.9.
    const std::string text = Format("+ %.1f x %.2fm", {factor, length});
    if (side > 0)
        fCurrentItem->AddTextMarkup(text, 0, 2, x + 0.1, y, x, y);
    else
        fCurrentItem->AddTextMarkup(text, 2, 2, x - 0.1, y, x, y);
}

void TclcRule::AddSurchargeText(double value, double x, double y)
{
    if (!fCurrentItem || !Markup)
        return;
    fCurrentItem->AddTextMarkup(Format("+ %.2fm", {value}), 0, 2, x + 0.1, y, x, y);
}

// ---------------------------------------------------------------- rule bases

bool TclcWallRule::Accepts(TObject* object)
{
    // A reference whose wall is gone is still accepted, so Evaluate leaves an item without terms
    // for it.
    return dynamic_cast<IsyWallProvider*>(object) != nullptr;
}

void TclcWallRule::Compute(TObject* object)
{
    // a wall reference computes with its wall; one whose wall is gone, nothing
    if (auto* provider = dynamic_cast<IsyWallProvider*>(object))
        if (TWall* wall = provider->GetWall())
            ComputeWall(*wall);
}

bool TclcSegmentRule::Accepts(TObject* object)
{
    return dynamic_cast<TsgmSegment*>(object) != nullptr;
}

void TclcSegmentRule::Compute(TObject* object)
{
    // Cast again because ComputeInto calls Compute without asking Accepts.
    if (auto* segment = dynamic_cast<TsgmSegment*>(object))
        ComputeSegment(*segment);
}

bool TclcPartRule::Accepts(TObject* object)
{
    // Narrower than the base: a segment with no role, or one that is not a part, is turned down
    // here and gets no item.
    auto* segment = dynamic_cast<TsgmSegment*>(object);
    return segment && dynamic_cast<TsgmPart*>(segment->GetRole());
}

void TclcPartRule::ComputeSegment(TsgmSegment& segment)
{
    if (auto* part = dynamic_cast<TsgmPart*>(segment.GetRole()))
        ComputePart(*part);
}

// ---------------------------------------------------------------- rules

void TclcRules::Add(std::unique_ptr<TclcRule> rule)
{
    // A class of unknown name delivers nullptr. It is dropped here, so a rule's position can
    // differ from that of its class.
    if (rule)
        fItems.push_back(std::move(rule));
}

std::unique_ptr<TclcResult> TclcRules::Evaluate(TObject* object, int context)
{
    auto result = std::make_unique<TclcResult>();
    // A null object yields an empty result rather than nullptr, so EvaluateList can merge it
    // without a test.
    if (!object)
        return result;
    for (const auto& rule : fItems)
        if (rule->Accepts(object))
            rule->Evaluate(object, *result, context);
    return result;
}

std::unique_ptr<TclcResult> TclcRules::EvaluateList(const TwReferenceList& list, int context)
{
    auto result = std::make_unique<TclcResult>();
    for (int i = 0; i < list.GetCount(); ++i)
    {
        auto one = Evaluate(list.GetObject(i), context);
        // The single result dies at the end of each turn, but its items live on through the
        // references taken here. An object listed twice counts twice.
        result->AddResult(*one);
    }
    return result;
}

// ---------------------------------------------------------------- classes

namespace
{
TSingletonSlot<TclcClasses>& ClassesSlot()
{
    // A local static is built on first use, so even a call during static initialisation finds the
    // slot ready.
    static TSingletonSlot<TclcClasses> slot;
    return slot;
}

TSingletonSlot<TclcCalculation>& CalculationSlot()
{
    static TSingletonSlot<TclcCalculation> slot;
    return slot;
}
} // namespace

TclcClasses& TclcClasses::Instance()
{
    if (!ClassesSlot())
        ClassesSlot().Set(std::make_unique<TclcClasses>());
    return *ClassesSlot().Get();
}

bool TclcClasses::Exists() noexcept
{
    return static_cast<bool>(ClassesSlot());
}

void TclcClasses::ReleaseInstance()
{
    ClassesSlot().Release();
}

TclcClasses::~TclcClasses()
{
    // The instance in the slot may be destroyed only while the slot releases it; an instance that
    // is not in the slot passes.
    SY_ASSERT_NOTHROW(ClassesSlot().Get() != this || ClassesSlot().Releasing(), "TclcClasses is singleton");
}

void TclcClasses::Register(const TclcRuleClass& cls)
{
    // Only the address is stored, so the descriptor must live as long as the registry uses it;
    // RuleClassOf supplies a static one.
    fClasses.push_back(&cls);
}

const TclcRuleClass* TclcClasses::FindClass(const std::string& name) const
{
    for (const TclcRuleClass* cls : fClasses)
        if (cls->Name == name)
            return cls;
    return nullptr;
}

std::unique_ptr<TclcRule> TclcClasses::CreateRule(const std::string& name) const
{
    const TclcRuleClass* cls = FindClass(name);
    return cls ? cls->Make() : nullptr;
}

TclcClass::TclcClass(std::string ruleName) : fRuleName(std::move(ruleName))
{
    // Exists is asked first because Instance would create an empty registry. If the name is
    // registered only later, the set stays null and rules made then run on their defaults.
    if (TclcClasses::Exists())
        if (auto rule = TclcClasses::Instance().CreateRule(fRuleName))
            fParameterSet = rule->CreateParameterSet();
    TspRefManager::Instance().Register(this);
}

TclcClass::~TclcClass()
{
    TspRefManager::Instance().Unregister(this);
}

std::unique_ptr<TclcRule> TclcClass::CreateRule() const
{
    if (!TclcClasses::Exists())
        return nullptr;
    auto rule = TclcClasses::Instance().CreateRule(fRuleName);
    // The factory has already run InitDefaults, so the stored parameters are read over the
    // defaults.
    if (rule && fParameterSet)
        rule->ReadParameters(*fParameterSet);
    return rule;
}

// ---------------------------------------------------------------- function

TclcFunction::TclcFunction(std::string name, bool hasOptions, std::string caption)
    : fName(std::move(name)), fCaption(std::move(caption)), fHasOptions(hasOptions)
{
    TspRefManager::Instance().Register(this);
}

TclcFunction::~TclcFunction()
{
    TspRefManager::Instance().Unregister(this);
}

void TclcFunction::AddClass(const std::string& ruleName)
{
    fClasses.push_back(std::make_unique<TclcClass>(ruleName));
}

void TclcFunction::AdoptClass(std::unique_ptr<TclcClass> cls)
{
    if (cls)
        fClasses.push_back(std::move(cls));
}

void TclcFunction::RebuildRules()
{
    // Destroys the present rules, so it must not be reached while one of them computes. The
    // parameters survive in the classes.
    fRules.Clear();
    for (const auto& cls : fClasses)
        fRules.Add(cls->CreateRule());
}

std::unique_ptr<TclcResult> TclcFunction::Evaluate(TObject* object, int context)
{
    return fRules.Evaluate(object, context);
}

std::unique_ptr<TclcResult> TclcFunction::EvaluateList(const TwReferenceList& list, int context)
{
    return fRules.EvaluateList(list, context);
}

void TclcFunction::CreateOptions(ToptBase& base)
{
    std::unique_ptr<ToptParameterSet> merged;
    for (const auto& cls : fClasses)
    {
        if (!cls->ParameterSet())
            continue;
        // The first set is cloned so that the cluster gets a set of its own and the classes keep
        // theirs; ApplyParameters later carries the values back.
        merged = merged ? cls->ParameterSet()->MergedWith(std::move(merged)) : cls->ParameterSet()->Clone();
    }
    if (!merged || merged->IsEmpty())
        return;
    RegisterOptionTranslation(fName, fCaption);
    base.CreateCluster<TclcOptions>(fName, std::move(merged));
}

void TclcFunction::ApplyParameters(const ToptParameterSet* set)
{
    if (!set)
        return;
    // Keys begin with the rule name, so each class finds its own values in the merged set. The
    // rebuild is needed because rules read their parameters only when created.
    for (const auto& cls : fClasses)
        if (ToptParameterSet* own = cls->ParameterSet())
            own->TakeValuesFrom(*set);
    RebuildRules();
}

// ---------------------------------------------------------------- options

TclcOptions::TclcOptions(const std::string& functionName, std::unique_ptr<ToptParameterSet> set)
    : ToptParameterCluster("Calculation." + functionName, set.get()), fOwnedSet(std::move(set)),
      fFunctionName(functionName)
{
}

void TclcOptions::Reload(bool notify)
{
    // The base was given fOwnedSet to work on, so its reload comes before the set is passed to the
    // function.
    ToptParameterCluster::Reload(notify);
    // the function is asked by name: the option root outlives the registry
    if (TclcCalculation::Exists())
        if (TclcFunction* function = TclcCalculation::Instance().FindFunction(fFunctionName))
            function->ApplyParameters(fOwnedSet.get());
    // Done last, as cached values may stem from the former parameters; the whole cache goes, not
    // just this function's share.
    if (TclcCache::Exists())
        TclcCache::Instance().Clear();
}

// ---------------------------------------------------------------- calculation

TclcCalculation& TclcCalculation::Instance()
{
    if (!CalculationSlot())
        CalculationSlot().Set(std::make_unique<TclcCalculation>());
    return *CalculationSlot().Get();
}

bool TclcCalculation::Exists() noexcept
{
    return static_cast<bool>(CalculationSlot());
}

void TclcCalculation::ReleaseInstance()
{
    CalculationSlot().Release();
}

TclcCalculation::~TclcCalculation()
{
    SY_ASSERT_NOTHROW(CalculationSlot().Get() != this || CalculationSlot().Releasing(),
                      "TclcCalculation is singleton");
}

TclcFunction* TclcCalculation::AddFunction(const std::string& name, const std::string& caption, bool hasOptions)
{
    if (TclcFunction* f = FindFunction(name))
        return f;
    fFunctions.push_back(std::make_unique<TclcFunction>(name, hasOptions, caption));
    // The pointer stays valid as the list grows, because each function is allocated on its own.
    return fFunctions.back().get();
}

TclcFunction* TclcCalculation::FindFunction(const std::string& name) const
{
    for (const auto& f : fFunctions)
        if (f->Name() == name)
            return f.get();
    return nullptr;
}

std::unique_ptr<TclcResult> TclcCalculation::EvaluateOn(const std::string& function, TObject* object)
{
    TclcFunction* f = FindFunction(function);
    // Callers get a result object in either case, so an unknown function looks the same as one
    // whose rules all declined.
    return f ? f->Evaluate(object, fContext) : std::make_unique<TclcResult>();
}

std::unique_ptr<TclcResult> TclcCalculation::EvaluateOnList(const std::string& function,
                                                            const TwReferenceList& list)
{
    TclcFunction* f = FindFunction(function);
    return f ? f->EvaluateList(list, fContext) : std::make_unique<TclcResult>();
}

void TclcCalculation::RebuildAll()
{
    for (const auto& f : fFunctions)
        f->RebuildRules();
}

void TclcCalculation::CreateOptions()
{
    // Covers functions without options as well; the loop below builds no rules, since a function's
    // CreateOptions only reads its classes' sets.
    RebuildAll();
    for (const auto& f : fFunctions)
        if (f->HasOptions())
            f->CreateOptions(ToptAppBase::Instance());
}

} // namespace sy
