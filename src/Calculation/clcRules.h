#pragma once
// The calculation framework. Calculated values of model objects (cut
// lengths, areas, volumes, weights, cut types, report groups) come from
// small rule objects grouped into named functions; a function evaluates all
// its rules for one object into a result with one item per rule that
// applies. Rule classes are registered by name when the program starts;
// functions name their rules by class name and carry the rules' parameters
// as options under "Calculation.<function>".

#include "Calculation/clcResults.h"
#include "Options/optParameters.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace sy
{

class TgeoLine2D;
class TgeoPoint2D;
class TWall;
class TsgmSegment;
class TsgmPart;

// One option of a rule: a number or a switch the rule holds, with the
// caption, group and unit the options dialog shows. Defining a rule's
// options and reading them back walk one list, so the two cannot disagree.
struct TclcParameter
{
    static TclcParameter Number(const char* word, double& value, const char* caption, const char* group,
                                const char* unit = "")
    {
        return {word, &value, nullptr, caption, group, unit};
    }
    static TclcParameter Switch(const char* word, bool& value, const char* caption, const char* group)
    {
        return {word, nullptr, &value, caption, group, ""};
    }
    const char* Word;
    double* NumberValue;
    bool* SwitchValue;
    const char* Caption;
    const char* Group;
    const char* Unit;
};

// "%s:%s.%s": group, function word, item (Std:part.area).
std::string MakeCalcRuleName(const std::string& group, const std::string& function, const std::string& item);

class TclcRule
{
public:
    TclcRule() = default;
    virtual ~TclcRule() = default;
    TclcRule(const TclcRule&) = delete;
    TclcRule& operator=(const TclcRule&) = delete;

    // Sets the parameters to their defaults; the base turns Markup and
    // Dimension on. Run by the class's factory right after construction.
    virtual void InitDefaults();
    virtual void Compute(TObject* object) = 0;
    // The text after the last "." of the name; the whole name without one.
    virtual std::string GetItemName() const;
    virtual std::string GetUnit() const { return {}; }
    virtual std::string GetRuleName() const { return GetName(); }
    // The rule's parameters, as DescribeParameters lists them. Rules
    // without options answer nullptr.
    virtual std::unique_ptr<ToptParameterSet> CreateParameterSet();
    virtual void ReadParameters(ToptParameterSet& set);
    // The options the rule holds; the base lists the markup and dimension
    // switches. Rules whose sheet leaves those out do not call it.
    virtual void DescribeParameters(std::vector<TclcParameter>& list);
    virtual bool Accepts(TObject*) { return false; }
    // Adds the rule's item for the object to the result. A rule reached
    // again while it computes adds nothing and marks the result partial.
    void Evaluate(TObject* object, TclcResult& result, int context);
    // Compute with the given item as current item, without busy guard,
    // result or cache: the bare work of the rule.
    void ComputeInto(TObject* object, TclcItem& item);
    virtual std::string GetName() const = 0;
    // The caption of the rule's sheet among the options.
    virtual std::string GetCaption() const { return {}; }

    bool IsBusy() const noexcept { return fBusyCount > 0; }
    int Context() const noexcept { return fContext; }
    TclcItem* CurrentItem() const noexcept { return fCurrentItem; }
    // The key of a parameter: the rule name, ".", the name in lower case.
    std::string ParamKey(const std::string& name) const;

    bool Markup = true;
    bool Dimension = true;

protected:
    // What Compute uses; all act on the current item and do nothing without
    // one.
    void SetDouble(double value);
    void SetInteger(int32_t value);
    void SetBoolean(bool value);
    void SetLogical(TLogical value);
    void AddTerm(std::unique_ptr<TBoxed> value);
    void AddObject(TObject* object);
    void AddDimension(double x1, double y1, double x2, double y2);
    void AddDimensionPoints(const TgeoPoint2D& p1, const TgeoPoint2D& p2);
    void AddDimensionLine(std::unique_ptr<TgeoLine2D> line);
    // "+ %.1f x %.2fm" beside (x, y): to the right for side > 0, else to the
    // left, with a leader back to the point.
    void AddFactorText(int side, double factor, double length, double x, double y);
    // "+ %.2fm" to the right of (x, y).
    void AddSurchargeText(double value, double x, double y);

private:
    void Enter() noexcept { ++fBusyCount; }
    void Leave() noexcept;
    int fBusyCount = 0;
    int fContext = 0;
    TclcItem* fCurrentItem = nullptr;
};

// The name of a rule class from its three words, as a class function and as
// the rule's virtual answer.
#define SY_CLC_RULE_NAME(Group, Function, Item)                                                    \
    static std::string RuleName() { return MakeCalcRuleName(Group, Function, Item); }             \
    std::string GetName() const override { return RuleName(); }

// Accepts walls (and objects standing for a wall); computes from the wall.
class TclcWallRule : public TclcRule
{
public:
    bool Accepts(TObject* object) override;
    void Compute(TObject* object) override;
    virtual void ComputeWall(TWall& wall) = 0;
};

class TclcSegmentRule : public TclcRule
{
public:
    bool Accepts(TObject* object) override;
    void Compute(TObject* object) override;
    virtual void ComputeSegment(TsgmSegment& segment) = 0;
};

// Accepts a segment whose role is a part and computes from the part.
class TclcPartRule : public TclcSegmentRule
{
public:
    bool Accepts(TObject* object) override;
    void ComputeSegment(TsgmSegment& segment) override;
    virtual void ComputePart(TsgmPart& part) = 0;
};

// A rule class: its name and its virtual constructor (which runs
// InitDefaults).
struct TclcRuleClass
{
    std::string Name;
    std::function<std::unique_ptr<TclcRule>()> Make;
};

// The descriptor of a rule class T with a static RuleName().
template <class T> const TclcRuleClass& RuleClassOf()
{
    static const TclcRuleClass cls{T::RuleName(), []
                                   {
                                       std::unique_ptr<TclcRule> rule = std::make_unique<T>();
                                       rule->InitDefaults();
                                       return rule;
                                   }};
    return cls;
}

class TclcRules
{
public:
    void Add(std::unique_ptr<TclcRule> rule);
    void Clear() { fItems.clear(); }
    int Count() const noexcept { return static_cast<int>(fItems.size()); }
    TclcRule* GetItem(int index) const { return fItems.at(static_cast<size_t>(index)).get(); }
    std::unique_ptr<TclcResult> Evaluate(TObject* object, int context);
    // One evaluation per entry in order; a dead entry adds nothing.
    std::unique_ptr<TclcResult> EvaluateList(const TwReferenceList& list, int context);

private:
    std::vector<std::unique_ptr<TclcRule>> fItems;
};

// The registry of rule classes, filled at program start by the rule units.
class TclcClasses
{
public:
    static TclcClasses& Instance();
    static bool Exists() noexcept;
    static void ReleaseInstance();
    ~TclcClasses();

    // Appends (no duplicate test).
    void Register(const TclcRuleClass& cls);
    template <class T> void Register() { Register(RuleClassOf<T>()); }
    // The first class of that name (exact), nullptr when none.
    const TclcRuleClass* FindClass(const std::string& name) const;
    std::unique_ptr<TclcRule> CreateRule(const std::string& name) const;
    int Count() const noexcept { return static_cast<int>(fClasses.size()); }

private:
    std::vector<const TclcRuleClass*> fClasses;
};

// One rule class of a function with the class's parameters. Registered with
// the object registry for its whole life, so that a stored function can
// refer to it.
class TclcClass : public TObject
{
    SY_CLASS(TclcClass, TObject)

public:
    // Takes the parameter set of a temporary rule of the named class; none
    // for an unknown name.
    explicit TclcClass(std::string ruleName);
    ~TclcClass() override;
    TclcClass(const TclcClass&) = delete;
    TclcClass& operator=(const TclcClass&) = delete;

    // A rule of the class with the class's parameters read; nullptr when no
    // class has the name.
    std::unique_ptr<TclcRule> CreateRule() const;
    const std::string& RuleName() const noexcept { return fRuleName; }
    void SetRuleName(std::string name) { fRuleName = std::move(name); }
    ToptParameterSet* ParameterSet() const noexcept { return fParameterSet.get(); }
    void SetParameterSet(std::unique_ptr<ToptParameterSet> set) { fParameterSet = std::move(set); }
    // For the reader's adoption.
    std::unique_ptr<ToptParameterSet>& ParameterSetSlot() noexcept { return fParameterSet; }

private:
    std::string fRuleName;
    std::unique_ptr<ToptParameterSet> fParameterSet;
};

class TclcFunction : public TObject
{
    SY_CLASS(TclcFunction, TObject)

public:
    TclcFunction(std::string name, bool hasOptions, std::string caption);
    ~TclcFunction() override;
    TclcFunction(const TclcFunction&) = delete;
    TclcFunction& operator=(const TclcFunction&) = delete;

    void AddRule(const TclcRuleClass& cls) { AddClass(cls.Name); }
    template <class T> void AddRule() { AddRule(RuleClassOf<T>()); }
    void AddClass(const std::string& ruleName);
    // Takes a class read from a stream.
    void AdoptClass(std::unique_ptr<TclcClass> cls);
    // New rules from the classes, in order.
    void RebuildRules();
    std::unique_ptr<TclcResult> Evaluate(TObject* object, int context);
    std::unique_ptr<TclcResult> EvaluateList(const TwReferenceList& list, int context);
    // The classes' parameter sets merged, as a cluster in the option base,
    // when some parameter holds a value.
    void CreateOptions(ToptBase& base);
    // Every class's set takes the values of the same keys and kinds, then
    // the rules are built anew.
    void ApplyParameters(const ToptParameterSet* set);

    const std::string& Name() const noexcept { return fName; }
    void SetName(std::string name) { fName = std::move(name); }
    const std::string& Caption() const noexcept { return fCaption; }
    void SetCaption(std::string caption) { fCaption = std::move(caption); }
    bool HasOptions() const noexcept { return fHasOptions; }
    int ClassCount() const noexcept { return static_cast<int>(fClasses.size()); }
    TclcClass* GetClass(int index) const { return fClasses.at(static_cast<size_t>(index)).get(); }
    const TclcRules& Rules() const noexcept { return fRules; }

private:
    TclcRules fRules;
    std::vector<std::unique_ptr<TclcClass>> fClasses;
    std::string fName;
    std::string fCaption;
    bool fHasOptions;
};

// The options of one function: a copy of its merged parameter set under
// "Calculation.<function>". Reloading applies the values to the function's
// rules and empties the value cache.
class TclcOptions : public ToptParameterCluster
{
    SY_CLASS(TclcOptions, ToptParameterCluster)

public:
    TclcOptions(const std::string& functionName, std::unique_ptr<ToptParameterSet> set);
    void Reload(bool notify) override;
    const std::string& FunctionName() const noexcept { return fFunctionName; }

private:
    // the base cluster presents this set
    std::unique_ptr<ToptParameterSet> fOwnedSet;
    std::string fFunctionName;
};

// The process-wide registry of functions and the cached value queries.
class TclcCalculation
{
public:
    static TclcCalculation& Instance();
    static bool Exists() noexcept;
    static void ReleaseInstance();
    ~TclcCalculation();

    // The function of that name, created and appended when missing (an
    // existing one keeps its caption and flag).
    TclcFunction* AddFunction(const std::string& name, const std::string& caption, bool hasOptions);
    TclcFunction* FindFunction(const std::string& name) const;
    int FunctionCount() const noexcept { return static_cast<int>(fFunctions.size()); }
    TclcFunction* GetFunction(int index) const { return fFunctions.at(static_cast<size_t>(index)).get(); }
    // Fresh evaluations, never cached; empty for an unknown function.
    std::unique_ptr<TclcResult> EvaluateOn(const std::string& function, TObject* object);
    std::unique_ptr<TclcResult> EvaluateOnList(const std::string& function, const TwReferenceList& list);
    void RebuildAll();
    // Rebuilds every function's rules, then gives each function with options
    // its cluster in the application's option base.
    void CreateOptions();

    // Cached queries. The tuple of the function for the object (a copy).
    std::unique_ptr<TclcTuple> GetTuple(const std::string& function, TObject* object);
    // A copy of the item's value, or nullptr.
    std::unique_ptr<TBoxed> GetItemValue(const std::string& function, const std::string& item, TObject* object);
    // Over a list of objects, not cached.
    std::unique_ptr<TBoxed> GetListItemValue(const std::string& function, const std::string& item,
                                             const TwReferenceList& list);
    // nullptr when there is no result.
    std::unique_ptr<TclcTuple> GetListTuple(const std::string& function, const TwReferenceList& list);

    int Context() const noexcept { return fContext; }

private:
    // complete: false when a busy rule was left out (nothing was cached)
    std::unique_ptr<TclcTuple> GetTuple(const std::string& function, TObject* object, bool& complete);
    int fContext = 0;
    std::vector<std::unique_ptr<TclcFunction>> fFunctions;
};

} // namespace sy
