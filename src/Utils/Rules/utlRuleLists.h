#pragma once
// The rule language's syntax tree: a rule text is a sequence of parenthesised
// lists whose elements are atoms (numbers, strings, booleans, one-character
// symbols, symbols) or nested lists. This unit cuts a text into tokens,
// parses it into nodes, copies, compares, rewrites and prints trees, and
// holds the processor base with its parameter frames.
//
// Rule texts are treated as outside data: no tree deeper than
// RuleNestingLimit is parsed, every tree keeps its depth, and evaluation runs
// under a per-thread budget (depth, steps, live nodes) so that no text can
// recurse without end, loop forever or grow memory without bound.

#include "Utils/utlBoxed.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sy
{

class TObject;
class TutlRuleNode;
class TutlRuleAtom;
class TutlRuleList;
class TutlRuleProcessor;
class TutlRuleSyntaxContext;
class TutlTraceLog;

using TutlRuleNodePtr = std::unique_ptr<TutlRuleNode>;

// The deepest list nesting a parsed text may have; deeper texts do not parse.
constexpr int RuleNestingLimit = 128;
// Nested evaluations allowed at once (lambda applications and paths count).
constexpr int RuleEvaluationDepthLimit = 256;
// The budgets of an evaluation are ours, and tight: a rule of a plan file or
// of the options takes a few hundred steps and nodes, while a text that
// applies itself to itself, or copies a long list at every step, spends
// whatever it is given, each node an allocation of its own. With 100,000
// steps and a million nodes such a text ran for seconds and held half a
// gigabyte under the sanitizers, froze the window as long, and failed the
// fuzz round by chance on a busy machine. The node budgets are a few times
// the steps, so that a loop creating a node or two a step runs out of steps.
// Evaluation steps allowed to one top-level evaluation.
constexpr int64_t RuleStepBudget = 20000;
// Nodes that one top-level evaluation may keep alive beyond those it found.
constexpr int64_t RuleNodeBudget = 50000;
// Nodes that one top-level evaluation may create in all (a step may copy a
// large list, so steps alone do not bound the work).
constexpr int64_t RuleAllocationBudget = 100000;
// The text of an atom weighs one node more for every this many bytes in the
// node budgets, so that copies of a long text are bounded as copies of a
// long list are.
constexpr size_t RuleTextBytesPerNode = 256;
// A tree operation refuses to build a tree deeper than this (rewrites and
// constructions may add a few levels to a parsed tree).
constexpr int RuleTreeDepthLimit = 4 * RuleNestingLimit;

enum class TutlValueKind : uint8_t
{
    Bool,
    Double,
    Int,
    Str,
    List,
    Lambda,
    Sym,
    Other
};

// The kind named by a type text of a rule ("int", "str", ...); Other for
// anything else.
TutlValueKind ValueKindOfName(std::string_view name) noexcept;

enum : uint8_t
{
    ratSymbol = 0,
    ratInteger = 1,
    ratDouble = 2,
    ratString = 3,
    ratBoolean = 4,
    ratChar = 5
};

// The work of one top-level evaluation, per thread: evaluations nest through
// several processors (a function may hand an expression to another), so the
// limits belong to the thread, not to a processor.
class TutlRuleBudget
{
public:
    // Nodes alive on this thread.
    static int64_t LiveNodes() noexcept;
    // Answers false (and counts nothing) once the budget is spent or the
    // depth limit is reached; every true must be followed by Leave.
    static bool Enter() noexcept;
    static void Leave() noexcept;
    // Counts one step of a loop that need not evaluate anything; false once
    // the budget is spent.
    static bool Spend() noexcept;
    // Counts one turn of a built-in's loop (a collected argument, a clause,
    // a squaring, a stretch of text copied) while an evaluation runs; false
    // once the budget is spent. Outside an evaluation nothing is counted.
    static bool Turn() noexcept;
    // True from the moment a limit was hit until the top-level evaluation ends.
    static bool Exhausted() noexcept;
    static int Depth() noexcept;
    // Steps spent by the current (or last) top-level evaluation.
    static int64_t Steps() noexcept;
};

// Scope guard around Enter / Leave.
class TutlRuleBudgetScope
{
public:
    TutlRuleBudgetScope() noexcept : fEntered(TutlRuleBudget::Enter()) {}
    ~TutlRuleBudgetScope()
    {
        if (fEntered)
            TutlRuleBudget::Leave();
    }
    TutlRuleBudgetScope(const TutlRuleBudgetScope&) = delete;
    TutlRuleBudgetScope& operator=(const TutlRuleBudgetScope&) = delete;
    bool Entered() const noexcept { return fEntered; }

private:
    bool fEntered;
};

// --- scanner ----------------------------------------------------------------------

class TutlRuleScanner
{
public:
    enum TCharClass : uint8_t
    {
        ccComment,
        ccListOpen,
        ccListClose,
        ccEnd,
        ccAnnotationOpen,
        ccAnnotationClose,
        ccQuote,
        ccLineBreak,
        ccBlank,
        ccOther
    };

    explicit TutlRuleScanner(std::string_view text) : fText(text) {}

    bool AtEnd() const noexcept { return fPos >= fText.size(); }
    char Current() const noexcept { return AtEnd() ? '\0' : fText[fPos]; }
    TCharClass CurrentClass() const noexcept;
    void Advance() noexcept
    {
        if (!AtEnd())
            ++fPos;
    }
    // The 0-based offset of the current character.
    int Offset() const noexcept { return static_cast<int>(fPos); }
    void SkipBlanks() noexcept;
    std::string ReadComment();
    std::string ReadAnnotation();
    std::string ReadToken();
    bool AtListEnd() const noexcept { return AtEnd() || Current() == ')'; }

    static TCharClass ClassOf(char c) noexcept;

private:
    std::string_view fText;
    size_t fPos = 0;
};

// --- nodes ------------------------------------------------------------------------

// A numeric binding for evaluation with variables.
struct TutlRuleVariable
{
    std::string Name;
    double Value = 0;
};

class TutlRuleNode
{
public:
    TutlRuleNode() noexcept;
    TutlRuleNode(const TutlRuleNode&) = delete;
    TutlRuleNode& operator=(const TutlRuleNode&) = delete;
    virtual ~TutlRuleNode();

    // Checks the node against a syntax pattern from `position` (1-based) and
    // advances it; the annotation holds the failure message afterwards.
    virtual bool Match(std::string_view pattern, int& position, TutlRuleSyntaxContext* context);
    virtual TutlRuleNodePtr Clone() const = 0;
    // Comments, offsets and annotation.
    virtual void Assign(const TutlRuleNode& source);
    virtual TutlValueKind ValueKind() const = 0;
    bool IsAtom() const noexcept { return !fIsList; }
    bool IsList() const noexcept { return fIsList; }
    virtual bool IsObject() const { return false; }
    virtual TObject* GetObject() const { return nullptr; }
    TutlRuleAtom* AsAtom() noexcept;
    const TutlRuleAtom* AsAtom() const noexcept;
    TutlRuleList* AsList() noexcept;
    const TutlRuleList* AsList() const noexcept;
    virtual bool Equals(const TutlRuleNode& other) const = 0;
    virtual TutlRuleNodePtr Evaluate(TutlRuleProcessor* processor,
                                     const std::vector<TutlRuleVariable>* bindings = nullptr) const;
    bool HasAnnotation() const;
    virtual std::string Text() const = 0;
    virtual bool RefersToFunction(TutlRuleProcessor* processor) const = 0;
    virtual bool HasShape(std::string_view shape) const;
    // A type pattern (<int>, <any>, ...) or an equal text; the pattern atoms
    // take the matched values.
    virtual bool MatchTypes(TutlRuleNode& pattern) const = 0;
    virtual void ClearAnnotations();
    virtual std::string HeadText() const { return {}; }
    virtual TutlRuleNode* NodeAt(int offset) = 0;
    // The prefix, then the node laid out over lines; the offsets of the
    // nodes count from the prefix's start.
    std::string Format(const std::string& prefix, int indent);
    // Format appending to `out` in place: a layout that copied its text so far
    // for every child took time quadratic in the text's length.
    virtual void FormatInto(std::string& out, int indent) = 0;

    // A symbol atom (type 0 or 5).
    bool IsSymbol() const noexcept;
    // 0 for an atom, 1 + the deepest child for a list.
    int Depth() const noexcept { return fDepth; }

    // In-place rewrites: each takes the node and answers it or its
    // replacement (the replaced node is freed).
    static TutlRuleNodePtr ExpandPaths(TutlRuleNodePtr node, std::string_view getName);
    static TutlRuleNodePtr ReplaceSymbol(TutlRuleNodePtr node, std::string_view name,
                                         const TutlRuleNode& value);
    static TutlRuleNodePtr SubstituteText(TutlRuleNodePtr node, std::string_view name,
                                          std::string_view valueText, bool evaluate,
                                          TutlRuleProcessor* processor = nullptr);
    static TutlRuleNodePtr SubstituteNode(TutlRuleNodePtr node, std::string_view name,
                                          const TutlRuleNode& value, bool evaluate,
                                          TutlRuleProcessor* processor = nullptr);

    int StartOffset = 0;
    int EndOffset = 0;
    std::string Annotation;

    // The comments that stood in front of the node; created on first use.
    std::vector<std::string>& Comments();
    const std::vector<std::string>* CommentsOrNull() const noexcept { return fComments.get(); }
    void TakeComments(std::vector<std::string>& pending);

protected:
    bool fIsList = false;
    int fDepth = 0;
    std::unique_ptr<std::vector<std::string>> fComments;
};

class TutlRuleAtom : public TutlRuleNode
{
public:
    TutlRuleAtom() = default;
    ~TutlRuleAtom() override;
    TutlRuleAtom(const TutlRuleAtom&) = delete;
    TutlRuleAtom& operator=(const TutlRuleAtom&) = delete;
    static std::unique_ptr<TutlRuleAtom> FromText(std::string_view text);
    static std::unique_ptr<TutlRuleAtom> FromInteger(int32_t value);
    static std::unique_ptr<TutlRuleAtom> FromDouble(double value);
    static std::unique_ptr<TutlRuleAtom> FromString(std::string value);
    static std::unique_ptr<TutlRuleAtom> FromBoolean(bool value);
    // An integer when the text is one, otherwise a symbol holding the text
    // as it is (path parts and names built in code).
    static std::unique_ptr<TutlRuleAtom> FromName(std::string_view text);
    // From a boxed number: an integer or a double atom.
    static std::unique_ptr<TutlRuleAtom> FromNumber(const TBoxedNumber& number);

    TutlRuleNodePtr Clone() const override;
    TutlValueKind ValueKind() const override;
    bool Equals(const TutlRuleNode& other) const override;
    std::string Text() const override { return ValueText(); }
    bool RefersToFunction(TutlRuleProcessor* processor) const override;
    bool HasShape(std::string_view shape) const override { return shape == "-" || shape == "*"; }
    bool MatchTypes(TutlRuleNode& pattern) const override;
    std::string HeadText() const override { return ValueText(); }
    TutlRuleNode* NodeAt(int offset) override;
    void FormatInto(std::string& out, int indent) override;
    bool Match(std::string_view pattern, int& position, TutlRuleSyntaxContext* context) override;

    bool Parse(TutlRuleScanner& scanner);
    // The text with "." as decimal separator whatever the locale; strings
    // with their quotes, booleans as #t / #f.
    std::string ValueText() const;
    void SetText(std::string_view text);

    uint8_t AtomType() const noexcept { return fType; }
    const TBoxed* Value() const noexcept { return fValue.get(); }
    void SetValue(uint8_t type, std::unique_ptr<TBoxed> value);
    bool IsInteger() const noexcept { return fType == ratInteger; }
    bool IsDouble() const noexcept { return fType == ratDouble; }
    bool IsNumber() const noexcept { return fType == ratInteger || fType == ratDouble; }
    bool IsString() const noexcept { return fType == ratString; }
    bool IsBoolean() const noexcept { return fType == ratBoolean; }
    // The values by kind; 0, "" or false for another kind.
    int32_t IntValue() const noexcept;
    double DoubleValue() const noexcept;
    bool BoolValue() const noexcept;
    // The boxed string of a symbol, character or string; empty otherwise.
    const std::string& StringValue() const noexcept;

private:
    // Charges the nodes its text weighs (see RuleTextBytesPerNode).
    void Weigh() noexcept;

    uint8_t fType = ratSymbol;
    std::unique_ptr<TBoxed> fValue;
    int64_t fWeight = 0;
};

class TutlRuleList : public TutlRuleNode
{
public:
    TutlRuleList() noexcept { fIsList = true, fDepth = 1; }

    TutlRuleNodePtr Clone() const override;
    void Assign(const TutlRuleNode& source) override;
    TutlValueKind ValueKind() const override;
    bool Equals(const TutlRuleNode& other) const override;
    TutlRuleNodePtr Evaluate(TutlRuleProcessor* processor,
                             const std::vector<TutlRuleVariable>* bindings = nullptr) const override;
    std::string Text() const override;
    bool RefersToFunction(TutlRuleProcessor* processor) const override;
    bool HasShape(std::string_view shape) const override;
    bool MatchTypes(TutlRuleNode& pattern) const override;
    void ClearAnnotations() override;
    std::string HeadText() const override;
    TutlRuleNode* NodeAt(int offset) override;
    void FormatInto(std::string& out, int indent) override;
    bool Match(std::string_view pattern, int& position, TutlRuleSyntaxContext* context) override;
    bool HasAnyAnnotation() const;

    // Parses the list after its "("; false when the text nests deeper than
    // the limit (`depth` is this list's nesting level, 1 at the top).
    bool Parse(TutlRuleScanner& scanner, bool retainComments, int depth = 1);

    int Count() const noexcept { return static_cast<int>(fItems.size()); }
    bool IsEmpty() const noexcept { return fItems.empty(); }
    TutlRuleNode* Item(int index) const noexcept { return fItems[static_cast<size_t>(index)].get(); }
    TutlRuleNode* First() const noexcept { return fItems.empty() ? nullptr : fItems.front().get(); }
    TutlRuleNode* Last() const noexcept { return fItems.empty() ? nullptr : fItems.back().get(); }
    // A view of the children after the first (no copies).
    std::span<const TutlRuleNodePtr> RestView() const noexcept;
    std::span<const TutlRuleNodePtr> Items() const noexcept { return fItems; }
    // A new list of clones of all children but the first.
    std::unique_ptr<TutlRuleList> Rest() const;

    void Append(TutlRuleNodePtr node);
    void Prepend(TutlRuleNodePtr node);
    // Appends a pair (name atom, value).
    void AddPair(std::string_view name, TutlRuleNodePtr value);
    void Clear() noexcept;
    void Exchange(int i, int j) noexcept;
    void SetItems(std::vector<TutlRuleNodePtr> nodes);
    // Replaces the child at `index`; the old one is freed.
    void ReplaceItem(int index, TutlRuleNodePtr node);
    // Takes the child out, leaving the slot empty until ReplaceItem.
    TutlRuleNodePtr ReleaseItem(int index);

    // The list reached by walking the path (parts at "." and "\"), or nullptr.
    const TutlRuleList* FindPath(std::string_view path) const;
    // A copy of what a key or path selects, or nullptr.
    TutlRuleNodePtr GetByKeyOrPath(std::string_view key) const;

    // Lambda expressions.
    bool IsLambda(const char* signature = nullptr) const;
    TutlRuleNodePtr Apply(const TutlRuleList& arguments, TutlRuleProcessor& processor);
    TutlRuleNodePtr ApplyValues(std::span<const TutlRuleNode* const> values, TutlRuleProcessor& processor);

    // The one-line form; with a positive base column the children's offsets
    // are set to their columns.
    std::string OneLine(int baseColumn);

    void UpdateDepth() noexcept;

private:
    const TutlRuleList* WalkPath(const std::vector<std::string>& parts, size_t index) const;
    void LayoutChildren(std::string& out, int from, int indent);
    TutlRuleNodePtr EvaluateBody(TutlRuleNode& body, TutlRuleProcessor& processor);

    std::vector<TutlRuleNodePtr> fItems;
    // The paths of the body are expanded (done at the first application, so
    // that a loop applying the lambda does not walk its body every round);
    // every change of the items clears it.
    bool fPathsExpanded = false;
};

// A parsed rule text: the top-level lists in text order.
class TutlRules
{
public:
    // False when the text nests deeper than RuleNestingLimit (nothing is kept
    // then); any other text parses.
    bool Parse(std::string_view text, bool retainComments);
    int Count() const noexcept { return static_cast<int>(fLists.size()); }
    TutlRuleList* Item(int index) const noexcept { return fLists[static_cast<size_t>(index)].get(); }
    std::unique_ptr<TutlRuleList> Take(int index) { return std::move(fLists[static_cast<size_t>(index)]); }

private:
    std::vector<std::unique_ptr<TutlRuleList>> fLists;
};

// --- parameter frames ---------------------------------------------------------------

struct TutlRuleParameter
{
    std::string Name;
    TutlRuleNodePtr Value;
};

class TutlRuleStackFrame
{
public:
    std::unique_ptr<TutlRuleStackFrame> Outer;
    std::vector<TutlRuleParameter> Parameters;
    // A copy of the bound value; nullptr when the name is bound nowhere.
    TutlRuleNodePtr Lookup(std::string_view name) const;
    // The value as bound, without following symbols; nullptr when unbound.
    const TutlRuleNode* Peek(std::string_view name) const;
};

class TutlParameterStack
{
public:
    ~TutlParameterStack();
    TutlRuleStackFrame* Top() const noexcept { return fTop.get(); }
    TutlRuleStackFrame& Push();
    void Pop() noexcept;
    bool IsEmpty() const noexcept { return !fTop; }
    int Count() const noexcept;
    TutlRuleNodePtr Lookup(std::string_view name) const { return fTop ? fTop->Lookup(name) : nullptr; }

private:
    std::unique_ptr<TutlRuleStackFrame> fTop;
};

// --- processor base ----------------------------------------------------------------

// Supplies the identity written into an object's symbol; 0 means none.
using TutlObjectIdentity = uint32_t (*)(const TObject& object);

class TutlRuleProcessor
{
public:
    TutlRuleProcessor() = default;
    TutlRuleProcessor(const TutlRuleProcessor&) = delete;
    TutlRuleProcessor& operator=(const TutlRuleProcessor&) = delete;
    virtual ~TutlRuleProcessor();

    virtual TutlRuleNodePtr Evaluate(const TutlRuleNode& node) = 0;
    virtual bool IsInfixOperator(std::string_view name, int& precedence) = 0;
    virtual bool IsKnownName(std::string_view name) = 0;
    // Whether a symbol bound to a number evaluates to that number straight
    // away (nothing else, such as a variable of a scope, comes first).
    virtual bool ReadsBoundNumbers() { return true; }

    // nullptr when the text is not exactly one top-level list (or nests too
    // deep).
    TutlRuleNodePtr EvaluateText(std::string_view text);
    TutlRuleNodePtr EvaluateProperty(TObject& object, std::string_view name);
    // A symbol or a symbol-headed list goes to Evaluate, anything else is
    // cloned. nullptr only when the budget is spent.
    TutlRuleNodePtr EvaluateNode(const TutlRuleNode& node);
    std::unique_ptr<TutlRuleList> EvaluateElements(std::span<const TutlRuleNodePtr> items);
    std::unique_ptr<TBoxedNumberArray> EvaluateNumbers(std::span<const TutlRuleNodePtr> items);
    std::unique_ptr<std::vector<std::string>> EvaluateStrings(std::span<const TutlRuleNodePtr> items);
    std::unique_ptr<std::vector<std::string>> EvaluateTexts(std::span<const TutlRuleNodePtr> items);
    static TutlRuleNodePtr NumbersToNode(const TBoxedNumberArray* numbers);

    // Registers the object under "$" and eight upper-case hex digits of its
    // identity and answers the symbol.
    std::string RegisterObject(TObject& object);
    void UnregisterObject(const std::string& symbol);
    TObject* FindObject(std::string_view symbol) const;
    // The object symbol table exists only while objects are registered.
    bool HasObjectTable() const noexcept { return !fObjects.empty(); }

    TutlParameterStack& Parameters() noexcept { return fParameters; }
    bool BindParameters(const TutlRuleList& parameters, std::span<const TutlRuleNode* const> arguments);
    bool BindNames(const std::vector<std::string>& names, std::span<const TutlRuleNodePtr> values);
    void PopFrame() noexcept { fParameters.Pop(); }

    static void SetObjectIdentity(TutlObjectIdentity identity) noexcept;

private:
    TutlParameterStack fParameters;
    std::vector<std::pair<std::string, TObject*>> fObjects;
    uint32_t fNextSerial = 0;
};

} // namespace sy
