#pragma once
// Rule evaluation: the function framework, the process-wide function
// registry, scopes, the standard and the shared rule processor with its path
// cache and trace, and the property queries the model asks.
//
// Evaluation never raises: a function that cannot handle its arguments
// declines (nullptr) and the call stays as it is. Every operation that takes
// an optional processor uses the shared one when none is given.

#include "Utils/Rules/utlRuleLists.h"
#include "Utils/Rules/utlRuleSynopsis.h"

#include <array>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sy
{

class TutlTraceLog;
class TutlStdRuleProcessor;

using TutlArguments = std::span<const TutlRuleNodePtr>;

class TutlFunction
{
public:
    explicit TutlFunction(std::string caption) : fCaption(std::move(caption)) {}
    TutlFunction(const TutlFunction&) = delete;
    TutlFunction& operator=(const TutlFunction&) = delete;
    virtual ~TutlFunction() = default;

    // Fills the names from Describe; called once the object is complete.
    virtual void CollectNames();
    virtual bool IsInfixOperator(std::string_view name, int& precedence) const;
    virtual void Describe(TutlRuleSynopsis& synopsis) const;
    virtual bool AcceptsArguments(const TutlRuleList* arguments) const;
    // nullptr declines.
    virtual TutlRuleNodePtr Evaluate(std::string_view name, TutlArguments arguments,
                                     TutlRuleProcessor& processor) = 0;
    // Appends (name, this identity, object identity) per name.
    virtual void ListNames(TutlRuleList& list, uint32_t objectIdentity) const;
    virtual bool IsValue() const { return false; }

    // The synopsis named with the caption, appended as a sub-list.
    void AddHelp(TutlRuleList& list) const;

    const std::string& Caption() const noexcept { return fCaption; }
    const std::vector<std::string>& Names() const noexcept { return fNames; }

protected:
    std::string fCaption;
    std::vector<std::string> fNames;
};

class TutlNumericFunction : public TutlFunction
{
public:
    using TutlFunction::TutlFunction;
    TutlRuleNodePtr Evaluate(std::string_view name, TutlArguments arguments,
                             TutlRuleProcessor& processor) override;
    virtual bool Compute(std::string_view name, const TBoxedNumberArray& numbers,
                         TBoxedNumberArray& results) = 0;
};

class TutlValueFunction : public TutlFunction
{
public:
    TutlValueFunction(std::string caption, std::string description)
        : TutlFunction(std::move(caption)), fDescription(std::move(description))
    {
    }
    bool IsValue() const override { return true; }
    bool AcceptsArguments(const TutlRuleList* arguments) const override;
    TutlRuleNodePtr Evaluate(std::string_view name, TutlArguments arguments,
                             TutlRuleProcessor& processor) override;
    void Describe(TutlRuleSynopsis& synopsis) const override;
    virtual TutlRuleNodePtr Value(std::string_view name) = 0;

protected:
    std::string fDescription;
};

// The functions that answer to each name, found through a fixed hash index.
class TutlFunctionTable
{
public:
    static constexpr uint32_t BucketCount = 2048;

    TutlFunctionTable();
    ~TutlFunctionTable();
    TutlFunctionTable(const TutlFunctionTable&) = delete;
    TutlFunctionTable& operator=(const TutlFunctionTable&) = delete;

    void Add(std::unique_ptr<TutlFunction> function);
    // The functions registered under the name, in registration order; nullptr
    // when none.
    const std::vector<TutlFunction*>* Find(std::string_view name) const;
    bool Contains(std::string_view name) const { return Find(name) != nullptr; }
    const std::vector<std::unique_ptr<TutlFunction>>& Functions() const noexcept { return fFunctions; }
    bool IsEmpty() const noexcept { return fFunctions.empty(); }

private:
    struct TEntry
    {
        std::string Name;
        std::vector<TutlFunction*> Functions;
    };
    std::vector<std::unique_ptr<TutlFunction>> fFunctions;
    std::vector<std::vector<TEntry>> fIndex;
};

// A named value of a scope; no concrete kind exists yet.
class TutlVariable
{
public:
    virtual ~TutlVariable() = default;
    virtual const std::string& Name() const = 0;
    virtual TutlRuleNodePtr GetValue() = 0;
    virtual TutlRuleNodePtr GetValueOf(std::string_view name) = 0;
};

class TutlScope
{
public:
    TObject* Owner = nullptr;
    std::unique_ptr<TutlScope> Outer;
    std::vector<std::unique_ptr<TutlVariable>> Variables;
    TutlFunctionTable Functions;

    TutlVariable* FindVariable(std::string_view name) const;
    // Help lists of the functions, (name value) of the variables, then the
    // outer scope's.
    void AddHelp(TutlRuleList& list) const;
};

class TutlRuleDefinition
{
public:
    std::vector<std::string> PathRootNames;
    TutlScope RootScope;
};

// Resolved dotted paths of a processor.
class TutlFunctionCache
{
public:
    static constexpr int BucketCount = 2048;
    static int BucketOf(std::string_view name) noexcept;

    TutlFunctionCache();
    // A copy of the cached value, or nullptr.
    TutlRuleNodePtr Lookup(std::string_view name) const;
    void Add(std::string_view name, const TutlRuleNode& value);
    void Clear() noexcept;
    int Count() const noexcept { return fCount; }

private:
    struct TEntry
    {
        std::string Name;
        TutlRuleNodePtr Value;
    };
    std::vector<std::unique_ptr<std::vector<TEntry>>> fBuckets;
    int fCount = 0;
};

// The function registry of the process.
class TutlFunctions
{
public:
    static TutlFunctions& Instance();
    static bool HasInstance() noexcept;
    static void Release();

    void Register(std::unique_ptr<TutlFunction> function);
    bool IsInfixOperator(std::string_view name, int& precedence) const;

    TutlRuleDefinition& RootDefinition() noexcept { return fRoot; }
    TutlFunctionTable& GlobalFunctions() noexcept { return fGlobal; }
    void AddProcessor(TutlStdRuleProcessor* processor);
    void RemoveProcessor(TutlStdRuleProcessor* processor) noexcept;

    ~TutlFunctions();

private:
    TutlFunctions() = default;
    TutlRuleDefinition fRoot;
    TutlFunctionTable fGlobal;
    std::vector<TutlStdRuleProcessor*> fProcessors;
};

class TutlStdRuleProcessor : public TutlRuleProcessor
{
public:
    TutlStdRuleProcessor();
    ~TutlStdRuleProcessor() override;

    TutlRuleNodePtr Evaluate(const TutlRuleNode& node) override;
    bool IsInfixOperator(std::string_view name, int& precedence) override;
    bool IsKnownName(std::string_view name) override { return IsDefined(name); }
    bool ReadsBoundNumbers() override
    {
        const TutlScope& root = Definition().RootScope;
        return root.Variables.empty() && !root.Outer;
    }
    virtual void ClearCache() noexcept { fCache.Clear(); }

    bool IsDefined(std::string_view name);
    bool IsPath(std::string_view name);
    TutlRuleNodePtr ResolvePath(std::string_view name);
    TutlRuleNodePtr ResolveDottedName(std::string_view name);
    TutlRuleNodePtr ResolveParameter(std::string_view name);
    TutlRuleNodePtr CallByName(std::string_view name);
    TutlRuleNodePtr EvaluateSymbol(const TutlRuleAtom& atom);
    TutlRuleNodePtr EvaluateCall(const TutlRuleList& list);

    // Whether an infix list is evaluated as such (off unless set).
    void SetInfixMode(bool on) noexcept { fInfixMode = on; }
    bool InfixMode() const noexcept { return fInfixMode; }
    // Records every evaluation when set (not owned).
    void AttachTraceLog(TutlTraceLog* log) noexcept { fTrace = log; }
    TutlRuleDefinition& Definition();
    void SetDefinition(std::unique_ptr<TutlRuleDefinition> definition);
    const TutlFunctionCache& Cache() const noexcept { return fCache; }

private:
    bool IsPathList(const TutlRuleNode& node);
    bool IsPathSegment(const TutlRuleNode& node);

    TutlFunctionCache fCache;
    TutlTraceLog* fTrace = nullptr;
    bool fInfixMode = false;
    std::unique_ptr<TutlRuleDefinition> fDefinition;
};

class TutlStaticRuleProcessor : public TutlStdRuleProcessor
{
public:
    static TutlStaticRuleProcessor& Instance();
    static bool HasInstance() noexcept;
    static void Release();
    ~TutlStaticRuleProcessor() override;

private:
    TutlStaticRuleProcessor() = default;
};

// The shared processor (created on first use).
TutlRuleProcessor* SharedRuleProcessor();

// The property of a model object by rule: the shared processor's answer to
// (with <object> <name>), owned by the caller, or nullptr.
TutlRuleNodePtr EvaluateRuleProperty(TObject& object, std::string_view name);
// True with the value when the node is a Boolean atom; the node is freed.
bool GetRuleBoolean(TutlRuleNodePtr node, bool& value);
// True with the value when the node is an integer atom; the node is freed.
bool GetRuleInteger(TutlRuleNodePtr node, int32_t& value);

// Start: the registry and the built-in families in their order. End: the
// shared processor, then the registry.
void RegisterRuleFunctions();
void ReleaseRuleFunctions();

} // namespace sy
