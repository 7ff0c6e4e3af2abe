/*
 * Reads, prints, rewrites and evaluates a small Lisp-like rule language. Text runs through
 * TutlRuleScanner into trees of TutlRuleAtom and TutlRuleList, and TutlRuleProcessor evaluates
 * such a tree into a new node that the caller owns. Steps, nesting, allocated nodes and name
 * lookups draw on one per-thread budget, which the outermost Enter resets; a successful Enter has
 * to be paired with a Leave. Names live in a chain of stack frames: BindParameters and BindNames
 * push a frame, and their caller pops it once the body has been evaluated.
 */
#include "Utils/Rules/utlRuleLists.h"

#include "Utils/utlFormat.h"
#include "Utils/utlFormatSettings.h"
#include "Utils/utlPaths.h"
#include "Utils/utlTypes.h"

#include <algorithm>
#include <cstdio>

namespace sy
{

TutlRuleProcessor* SharedRuleProcessor();

namespace
{

// State of one outermost evaluation on this thread. The baselines hold the node counters as they
// stood when it began, so trees that were already alive are not charged to it.
struct TBudgetState
{
    int Depth = 0;
    int64_t Steps = 0;
    int64_t Baseline = 0;
    int64_t CreatedBaseline = 0;
    bool Exhausted = false;
};

// These three are thread-local, so the counts stay right when a node is destroyed on the thread
// that created it.
thread_local TBudgetState gBudget;
thread_local int64_t gLiveNodes = 0;
thread_local int64_t gCreatedNodes = 0;

// One hook for the whole process, shared by processors on all threads, unlike the counters above.
// While it is null, RegisterObject falls back to serial numbers.
TutlObjectIdentity gIdentity = nullptr;

// Gives StringValue something with static lifetime to refer to when an atom holds no text.
const std::string kEmpty;

// A negative count is clamped to zero; cast to size_t unclamped it would ask for an enormous
// string.
std::string Blanks(int n)
{
    return std::string(static_cast<size_t>(std::max(n, 0)), ' ');
}

bool IsTypeName(std::string_view t)
{
    return t == "str" || t == "double" || t == "int" || t == "bool" || t == "sym" || t == "list";
}

} // namespace

// --- budget -------------------------------------------------------------------------

int64_t TutlRuleBudget::LiveNodes() noexcept
{
    return gLiveNodes;
}

// At depth 0 the counters are reset and new baselines taken, so a budget spent by an earlier
// evaluation does not carry over. Nested calls fail at once when the budget is spent. A false
// return leaves Depth unchanged, so Leave belongs after a true return and nowhere else.
bool TutlRuleBudget::Enter() noexcept
{
    TBudgetState& b = gBudget;
    if (b.Depth == 0)
    {
        b.Steps = 0;
        b.Baseline = gLiveNodes;
        b.CreatedBaseline = gCreatedNodes;
        b.Exhausted = false;
    }
    else if (b.Exhausted)
        return false;
    // The live count bounds memory held at one moment, while the created count also catches work
    // that allocates and frees in a loop. Breaking any one limit marks the whole evaluation as
    // exhausted, not just this level.
    if (b.Depth >= RuleEvaluationDepthLimit || ++b.Steps > RuleStepBudget ||
        gLiveNodes - b.Baseline > RuleNodeBudget || gCreatedNodes - b.CreatedBaseline > RuleAllocationBudget)
    {
        b.Exhausted = true;
        return false;
    }
    ++b.Depth;
    return true;
}

// Charges one step without going a level deeper, for loops inside an evaluation. Once it has
// failed, it keeps failing until the next outermost Enter.
bool TutlRuleBudget::Spend() noexcept
{
    TBudgetState& b = gBudget;
    if (b.Exhausted)
        return false;
    if (++b.Steps > RuleStepBudget || gLiveNodes - b.Baseline > RuleNodeBudget ||
        gCreatedNodes - b.CreatedBaseline > RuleAllocationBudget)
        b.Exhausted = true;
    return !b.Exhausted;
}

bool TutlRuleBudget::Turn() noexcept
{
    // At depth 0 no evaluation is running, so nothing is charged. Calling Spend there would also
    // see the Exhausted flag left over from the previous evaluation.
    return gBudget.Depth == 0 || Spend();
}

void TutlRuleBudget::Leave() noexcept
{
    --gBudget.Depth;
}

bool TutlRuleBudget::Exhausted() noexcept
{
    // The flag outlives the outermost Leave, which lets EvaluateNode test it after its top-level
    // call has returned.
    return gBudget.Exhausted;
}

int TutlRuleBudget::Depth() noexcept
{
    return gBudget.Depth;
}

int64_t TutlRuleBudget::Steps() noexcept
{
    return gBudget.Steps;
}

// Unknown names map to Other, which BindParameters takes as "accept any value" instead of as an
// error.
TutlValueKind ValueKindOfName(std::string_view name) noexcept
{
    if (name == "bool")
        return TutlValueKind::Bool;
    if (name == "double")
        return TutlValueKind::Double;
    if (name == "int")
        return TutlValueKind::Int;
    if (name == "str")
        return TutlValueKind::Str;
    if (name == "list")
        return TutlValueKind::List;
    if (name == "lambda")
        return TutlValueKind::Lambda;
    if (name == "sym")
        return TutlValueKind::Sym;
    return TutlValueKind::Other;
}

// --- scanner ------------------------------------------------------------------------

TutlRuleScanner::TCharClass TutlRuleScanner::ClassOf(char c) noexcept
{
    // Blanks are just space, tab and the two line-break characters. Whatever is not listed here,
    // control characters included, becomes part of a token.
    switch (c)
    {
    case ';':
        return ccComment;
    case '(':
        return ccListOpen;
    case ')':
        return ccListClose;
    case '[':
        return ccAnnotationOpen;
    case ']':
        return ccAnnotationClose;
    case '"':
        return ccQuote;
    case '\r':
    case '\n':
        return ccLineBreak;
    case ' ':
    case '\t':
        return ccBlank;
    default:
        return ccOther;
    }
}

TutlRuleScanner::TCharClass TutlRuleScanner::CurrentClass() const noexcept
{
    return AtEnd() ? ccEnd : ClassOf(fText[fPos]);
}

void TutlRuleScanner::SkipBlanks() noexcept
{
    while (!AtEnd())
    {
        TCharClass c = ClassOf(fText[fPos]);
        if (c != ccBlank && c != ccLineBreak)
            break;
        ++fPos;
    }
}

// A comment runs from one semicolon to the next, not to the end of the line, and may span lines.
// Both semicolons are kept, so "; a ; (b)" yields "; a ;" and leaves the scanner on the bracket.
// Without a closing semicolon the rest of the text is taken.
std::string TutlRuleScanner::ReadComment()
{
    size_t start = fPos;
    Advance();
    while (!AtEnd() && fText[fPos] != ';')
        ++fPos;
    Advance();
    std::string text(fText.substr(start, fPos - start));
    SkipBlanks();
    return text;
}

// Returns the text between the brackets without them. The first closing bracket ends it, so
// annotations do not nest.
std::string TutlRuleScanner::ReadAnnotation()
{
    Advance();
    size_t start = fPos;
    while (!AtEnd() && fText[fPos] != ']')
        ++fPos;
    std::string text(fText.substr(start, fPos - start));
    Advance();
    SkipBlanks();
    return text;
}

// The quotes stay in the token, because SetText tells a string from a symbol by them. There are no
// escapes: the next quote ends the string, while brackets and semicolons inside it are plain text.
// An unquoted token stops at any character with a class of its own, so ab"c" is read as two
// tokens. On such a character the result is empty and nothing is consumed.
std::string TutlRuleScanner::ReadToken()
{
    size_t start = fPos;
    if (Current() == '"')
    {
        ++fPos;
        while (!AtEnd() && fText[fPos] != '"')
            ++fPos;
        Advance();
    }
    else
        while (!AtEnd() && ClassOf(fText[fPos]) == ccOther)
            ++fPos;
    return std::string(fText.substr(start, fPos - start));
}

// --- node base ----------------------------------------------------------------------

TutlRuleNode::TutlRuleNode() noexcept
{
    // Both counters rise here, but the destructor lowers just the live one. A node that is created
    // and freed again therefore still uses up part of the allocation budget.
    ++gLiveNodes;
    ++gCreatedNodes;
}

TutlRuleNode::~TutlRuleNode()
{
    --gLiveNodes;
}

// Copies comments, offsets and annotation. An atom's value is not touched here; Clone copies that
// separately.
void TutlRuleNode::Assign(const TutlRuleNode& source)
{
    if (source.fComments)
        fComments = std::make_unique<std::vector<std::string>>(*source.fComments);
    else
        fComments.reset();
    StartOffset = source.StartOffset;
    EndOffset = source.EndOffset;
    Annotation = source.Annotation;
}

// The casts in this group rest on fIsList alone: a node that is not a list has to be a
// TutlRuleAtom.
TutlRuleAtom* TutlRuleNode::AsAtom() noexcept
{
    return fIsList ? nullptr : static_cast<TutlRuleAtom*>(this);
}

const TutlRuleAtom* TutlRuleNode::AsAtom() const noexcept
{
    return fIsList ? nullptr : static_cast<const TutlRuleAtom*>(this);
}

TutlRuleList* TutlRuleNode::AsList() noexcept
{
    return fIsList ? static_cast<TutlRuleList*>(this) : nullptr;
}

const TutlRuleList* TutlRuleNode::AsList() const noexcept
{
    return fIsList ? static_cast<const TutlRuleList*>(this) : nullptr;
}

// Serves nodes without their own evaluation. A symbol is resolved by the processor, any other atom
// evaluates to a copy of itself, and the bindings are ignored. With neither a given nor a shared
// processor a symbol is copied as well.
TutlRuleNodePtr TutlRuleNode::Evaluate(TutlRuleProcessor* processor,
                                       const std::vector<TutlRuleVariable>*) const
{
    if (!processor)
        processor = SharedRuleProcessor();
    if (IsSymbol() && processor)
        return processor->EvaluateNode(*this);
    return Clone();
}

bool TutlRuleNode::HasAnnotation() const
{
    if (const TutlRuleList* l = AsList())
        return l->HasAnyAnnotation();
    return !Annotation.empty();
}

// An atom has no items, so it matches no shape, not even an empty one.
bool TutlRuleNode::HasShape(std::string_view) const
{
    return false;
}

void TutlRuleNode::ClearAnnotations()
{
    Annotation.clear();
}

bool TutlRuleNode::IsSymbol() const noexcept
{
    if (fIsList)
        return false;
    uint8_t t = static_cast<const TutlRuleAtom*>(this)->AtomType();
    // SetText stores one-character names such as + or x as ratChar, so both types have to count as
    // symbols for such names to be looked up.
    return t == ratSymbol || t == ratChar;
}

// The vector is created on first use, so merely calling this allocates. Readers test fComments
// instead.
std::vector<std::string>& TutlRuleNode::Comments()
{
    if (!fComments)
        fComments = std::make_unique<std::vector<std::string>>();
    return *fComments;
}

// Moves the waiting comments behind those the node already has and leaves pending empty for the
// next node. The early return avoids allocating a vector for nothing.
void TutlRuleNode::TakeComments(std::vector<std::string>& pending)
{
    if (pending.empty())
        return;
    auto& c = Comments();
    for (auto& s : pending)
        c.push_back(std::move(s));
    pending.clear();
}

// --- atoms --------------------------------------------------------------------------

std::unique_ptr<TutlRuleAtom> TutlRuleAtom::FromText(std::string_view text)
{
    auto a = std::make_unique<TutlRuleAtom>();
    a->SetText(text);
    return a;
}

std::unique_ptr<TutlRuleAtom> TutlRuleAtom::FromInteger(int32_t value)
{
    auto a = std::make_unique<TutlRuleAtom>();
    a->SetValue(ratInteger, BoxInteger(value));
    return a;
}

std::unique_ptr<TutlRuleAtom> TutlRuleAtom::FromDouble(double value)
{
    auto a = std::make_unique<TutlRuleAtom>();
    a->SetValue(ratDouble, BoxDouble(value));
    return a;
}

std::unique_ptr<TutlRuleAtom> TutlRuleAtom::FromString(std::string value)
{
    auto a = std::make_unique<TutlRuleAtom>();
    a->SetValue(ratString, BoxString(std::move(value)));
    return a;
}

std::unique_ptr<TutlRuleAtom> TutlRuleAtom::FromBoolean(bool value)
{
    auto a = std::make_unique<TutlRuleAtom>();
    a->SetValue(ratBoolean, BoxBoolean(value));
    return a;
}

// Recognises integers and takes everything else as a symbol, unlike FromText: "#t" stays a name
// here. ExpandPaths uses it for path parts, so a part "3" becomes the integer 3 and can serve as
// an index.
std::unique_ptr<TutlRuleAtom> TutlRuleAtom::FromName(std::string_view text)
{
    auto a = std::make_unique<TutlRuleAtom>();
    int32_t v;
    if (IsIntegerLiteral(text) && TryParseInteger(text, v))
        a->SetValue(ratInteger, BoxInteger(v));
    else
        a->SetValue(ratSymbol, BoxString(std::string(text)));
    return a;
}

std::unique_ptr<TutlRuleAtom> TutlRuleAtom::FromNumber(const TBoxedNumber& number)
{
    if (number.IsInteger())
        return FromInteger(number.IntValue());
    return FromDouble(number.DoubleValue());
}

TutlRuleAtom::~TutlRuleAtom()
{
    // Returns the extra weight of the text; the base destructor then returns the one unit for the
    // node itself.
    gLiveNodes -= fWeight;
}

// Charges long text as if it were extra nodes, one for each full RuleTextBytesPerNode bytes, so
// short text and numbers weigh nothing. The live count moves by the difference and the created
// count by the full weight: going from weight 3 to weight 5 adds 2 live and 5 created.
void TutlRuleAtom::Weigh() noexcept
{
    const int64_t weight = static_cast<int64_t>(StringValue().size() / RuleTextBytesPerNode);
    gLiveNodes += weight - fWeight;
    gCreatedNodes += weight;
    fWeight = weight;
}

// Takes ownership of value. The type and the boxed class must agree, since the getters cast by
// fType without checking. Weigh comes last because it reads both fields.
void TutlRuleAtom::SetValue(uint8_t type, std::unique_ptr<TBoxed> value)
{
    fType = type;
    fValue = std::move(value);
    Weigh();
}

// The order of the tests decides the type. An integer literal that does not parse, for instance
// because it is too large, goes on to the later tests. The size check keeps a lone quote from
// being taken as a string; it becomes a ratChar. For "ab" with its quotes, size 4, the two
// characters from position 1 are stored. The text must not be a view of this atom's own value,
// which is released first.
void TutlRuleAtom::SetText(std::string_view text)
{
    fValue.reset();
    int32_t i;
    double d;
    if (IsIntegerLiteral(text) && TryParseInteger(text, i))
        SetValue(ratInteger, BoxInteger(i));
    else if (IsFloatLiteral(text) && TryParseFloat(text, d))
        SetValue(ratDouble, BoxDouble(d));
    else if (text == "#t" || text == "#f")
        SetValue(ratBoolean, BoxBoolean(text == "#t"));
    else if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
        SetValue(ratString, BoxString(std::string(text.substr(1, text.size() - 2))));
    else if (text.size() == 1)
        SetValue(ratChar, BoxString(std::string(text)));
    else
        SetValue(ratSymbol, BoxString(std::string(text)));
}

// Gives the value as it is written in rule text, with strings in quotes again. Equals compares
// these texts, so the string "a" and the symbol a differ, while ratChar and ratSymbol atoms with
// the same name are equal.
std::string TutlRuleAtom::ValueText() const
{
    if (!fValue)
        return {};
    switch (fType)
    {
    case ratString:
        return '"' + static_cast<const TBoxedString*>(fValue.get())->Value() + '"';
    case ratBoolean:
        return BoolValue() ? "#t" : "#f";
    case ratSymbol:
    case ratChar:
        return StringValue();
    case ratDouble:
    {
        std::string s = fValue->ToString();
        // the boxed text follows the user's separator; rule texts always use "."
        const char sep = FormatSettings().DecimalSeparator;
        if (sep != '.')
            std::replace(s.begin(), s.end(), sep, '.');
        return s;
    }
    default:
        return fValue->ToString();
    }
}

// A double is not truncated but gives 0, the same as any other type, so callers must check the
// type when 0 matters.
int32_t TutlRuleAtom::IntValue() const noexcept
{
    return fType == ratInteger ? static_cast<const TBoxedInteger*>(fValue.get())->Value() : 0;
}

// Integers are widened; other types give 0.
double TutlRuleAtom::DoubleValue() const noexcept
{
    if (fType == ratDouble)
        return static_cast<const TBoxedDouble*>(fValue.get())->Value();
    if (fType == ratInteger)
        return static_cast<const TBoxedInteger*>(fValue.get())->Value();
    return 0;
}

bool TutlRuleAtom::BoolValue() const noexcept
{
    return fType == ratBoolean && static_cast<const TBoxedBoolean*>(fValue.get())->Value();
}

// The reference is into the boxed value and ends with the next SetValue, SetText or destruction of
// the atom.
const std::string& TutlRuleAtom::StringValue() const noexcept
{
    if ((fType == ratSymbol || fType == ratChar || fType == ratString) && fValue)
        return static_cast<const TBoxedString*>(fValue.get())->Value();
    return kEmpty;
}

TutlRuleNodePtr TutlRuleAtom::Clone() const
{
    auto a = std::make_unique<TutlRuleAtom>();
    a->fType = fType;
    if (fValue)
        a->fValue = fValue->Clone();
    // The copied text is charged to the budget like newly set text.
    a->Weigh();
    a->Assign(*this);
    return a;
}

TutlValueKind TutlRuleAtom::ValueKind() const
{
    switch (fType)
    {
    case ratInteger:
        return TutlValueKind::Int;
    case ratDouble:
        return TutlValueKind::Double;
    case ratString:
        return TutlValueKind::Str;
    case ratBoolean:
        return TutlValueKind::Bool;
    default:
        return TutlValueKind::Sym;
    }
}

bool TutlRuleAtom::Equals(const TutlRuleNode& other) const
{
    const TutlRuleAtom* o = other.AsAtom();
    return o && ValueText() == o->ValueText();
}

bool TutlRuleAtom::RefersToFunction(TutlRuleProcessor* processor) const
{
    if (!processor)
        processor = SharedRuleProcessor();
    return processor && processor->IsKnownName(ValueText());
}

// Besides comparing, this fills in the pattern: a matching placeholder is overwritten with this
// atom's type and value. Matching 3 against <int> leaves 3 in the pattern. Text other than a
// placeholder must be equal to this atom's text.
bool TutlRuleAtom::MatchTypes(TutlRuleNode& pattern) const
{
    TutlRuleAtom* p = pattern.AsAtom();
    if (!p)
        return false;
    const std::string t = p->ValueText();
    bool ok;
    if (t == "<int>")
        ok = fType == ratInteger;
    else if (t == "<double>")
        ok = fType == ratDouble;
    else if (t == "<string>")
        ok = fType == ratString;
    else if (t == "<bool>")
        ok = fType == ratBoolean;
    else if (t == "<any>")
        ok = true;
    else
        return t == ValueText();
    if (ok)
        p->SetValue(fType, fValue ? fValue->Clone() : nullptr);
    return ok;
}

// Both ends are exclusive. With offsets 5 to 8 the atom answers for 6 and 7; at 5 or 8 the
// enclosing list answers itself unless another child claims the position.
TutlRuleNode* TutlRuleAtom::NodeAt(int offset)
{
    return StartOffset < offset && offset < EndOffset ? this : nullptr;
}

// Formatting overwrites the offsets from parsing. The new ones count from the start of the
// returned string, prefix included, so NodeAt then works on the formatted text.
std::string TutlRuleNode::Format(const std::string& prefix, int indent)
{
    std::string r = prefix;
    FormatInto(r, indent);
    return r;
}

void TutlRuleAtom::FormatInto(std::string& r, int indent)
{
    // Taken before the blanks are added, so the atom's range covers its indent as well as its
    // annotation.
    StartOffset = static_cast<int>(r.size());
    r += Blanks(indent);
    r += ValueText();
    if (!Annotation.empty())
        r += " [" + Annotation + "]";
    EndOffset = static_cast<int>(r.size());
}

bool TutlRuleAtom::Parse(TutlRuleScanner& scanner)
{
    StartOffset = scanner.Offset();
    std::string token = scanner.ReadToken();
    // An annotation belongs to the atom only when it follows without a blank: in (a[x] b) it goes
    // to a, in (a [x] b) to the list.
    if (scanner.Current() == '[')
        Annotation = scanner.ReadAnnotation();
    EndOffset = scanner.Offset();
    if (!token.empty())
        SetText(token);
    return !token.empty();
}

// --- lists --------------------------------------------------------------------------

void TutlRuleList::UpdateDepth() noexcept
{
    // A list is one deeper than its deepest child, and an empty list has depth 1. So (()) has
    // depth 2 and (() (())) has depth 3.
    int d = 0;
    // Slots emptied by ReleaseItem are null until they are refilled.
    for (const auto& n : fItems)
        if (n && n->Depth() > d)
            d = n->Depth();
    fDepth = d + 1;
}

// The node must not be null. Adding can only deepen the list, so one comparison keeps fDepth
// right. Clearing fPathsExpanded makes ApplyValues look for paths again, since the last item,
// which it takes as the body, has changed.
void TutlRuleList::Append(TutlRuleNodePtr node)
{
    if (node->Depth() + 1 > fDepth)
        fDepth = node->Depth() + 1;
    fItems.push_back(std::move(node));
    fPathsExpanded = false;
}

void TutlRuleList::Prepend(TutlRuleNodePtr node)
{
    if (node->Depth() + 1 > fDepth)
        fDepth = node->Depth() + 1;
    fItems.insert(fItems.begin(), std::move(node));
    fPathsExpanded = false;
}

// The name goes through FromText, so a name that reads as a number or boolean is stored as that
// type.
void TutlRuleList::AddPair(std::string_view name, TutlRuleNodePtr value)
{
    auto pair = std::make_unique<TutlRuleList>();
    pair->Append(TutlRuleAtom::FromText(name));
    pair->Append(std::move(value));
    Append(std::move(pair));
}

void TutlRuleList::Clear() noexcept
{
    fItems.clear();
    fDepth = 1;
    fPathsExpanded = false;
}

// Order does not affect depth, but a swap may bring another item into the body's place, so the
// expansion flag is cleared.
void TutlRuleList::Exchange(int i, int j) noexcept
{
    std::swap(fItems[static_cast<size_t>(i)], fItems[static_cast<size_t>(j)]);
    fPathsExpanded = false;
}

void TutlRuleList::SetItems(std::vector<TutlRuleNodePtr> nodes)
{
    fItems = std::move(nodes);
    fPathsExpanded = false;
    UpdateDepth();
}

void TutlRuleList::ReplaceItem(int index, TutlRuleNodePtr node)
{
    TutlRuleNodePtr& slot = fItems[static_cast<size_t>(index)];
    // A released slot counts as depth 0, so the check below cannot notice that its new content is
    // shallower than the old. Callers that release items and put back something shallower must
    // call UpdateDepth afterwards.
    const int oldDepth = slot ? slot->Depth() : 0;
    const int newDepth = node->Depth();
    slot = std::move(node);
    fPathsExpanded = false;
    // a full pass only when the deepest child got shallower
    if (newDepth + 1 > fDepth)
        fDepth = newDepth + 1;
    else if (newDepth < oldDepth && oldDepth + 1 == fDepth)
        UpdateDepth();
}

// Leaves a null slot and keeps both count and depth. The slot has to be refilled, or the list
// discarded, before methods that dereference their items run.
TutlRuleNodePtr TutlRuleList::ReleaseItem(int index)
{
    fPathsExpanded = false;
    return std::move(fItems[static_cast<size_t>(index)]);
}

// Shows the items after the first without copying them, in contrast to Rest. The view is valid
// until the list's items change.
std::span<const TutlRuleNodePtr> TutlRuleList::RestView() const noexcept
{
    if (fItems.empty())
        return {};
    return std::span<const TutlRuleNodePtr>(fItems).subspan(1);
}

std::unique_ptr<TutlRuleList> TutlRuleList::Rest() const
{
    auto r = std::make_unique<TutlRuleList>();
    for (size_t i = 1; i < fItems.size(); ++i)
        r->Append(fItems[i]->Clone());
    return r;
}

TutlRuleNodePtr TutlRuleList::Clone() const
{
    auto l = std::make_unique<TutlRuleList>();
    l->Assign(*this);
    return l;
}

// The source must not lie inside this list, because the old children are freed before the copying
// starts. When the source is an atom, the items stay and just comments, offsets and annotation are
// taken over; ExpandPaths depends on that.
void TutlRuleList::Assign(const TutlRuleNode& source)
{
    TutlRuleNode::Assign(source);
    if (const TutlRuleList* s = source.AsList(); s && s != this)
    {
        fItems.clear();
        fItems.reserve(s->fItems.size());
        for (const auto& n : s->fItems)
            fItems.push_back(n->Clone());
        fDepth = s->fDepth;
        fPathsExpanded = false;
    }
}

TutlValueKind TutlRuleList::ValueKind() const
{
    return IsLambda() ? TutlValueKind::Lambda : TutlValueKind::List;
}

// Compares structure and values; comments, annotations and offsets do not count.
bool TutlRuleList::Equals(const TutlRuleNode& other) const
{
    const TutlRuleList* o = other.AsList();
    if (!o || o->Count() != Count())
        return false;
    for (size_t i = 0; i < fItems.size(); ++i)
        if (!fItems[i]->Equals(*o->fItems[i]))
            return false;
    return true;
}

std::string TutlRuleList::Text() const
{
    std::string s;
    if (fComments)
        for (const auto& c : *fComments)
            s += c + "\r\n";
    s += '(';
    for (size_t i = 0; i < fItems.size(); ++i)
    {
        if (i)
            s += ' ';
        s += fItems[i]->Text();
    }
    s += ')';
    return s;
}

// A lambda is not searched, so the answer is false for it even when its body uses known names.
bool TutlRuleList::RefersToFunction(TutlRuleProcessor* processor) const
{
    if (IsLambda())
        return false;
    for (const auto& n : fItems)
        if (n->RefersToFunction(processor))
            return true;
    return false;
}

// Checks the item count and the kind of each item: + wants a list, - wants an atom, and any other
// character, by custom *, accepts both. So "-*" is an atom followed by one item of either kind.
bool TutlRuleList::HasShape(std::string_view shape) const
{
    if (shape.size() != fItems.size())
        return false;
    for (size_t i = 0; i < shape.size(); ++i)
    {
        if (shape[i] == '+' && !fItems[i]->IsList())
            return false;
        if (shape[i] == '-' && !fItems[i]->IsAtom())
            return false;
    }
    return true;
}

// Placeholders are filled in from left to right, so a mismatch further on leaves the earlier ones
// already overwritten. Pass a clone if the pattern is needed again.
bool TutlRuleList::MatchTypes(TutlRuleNode& pattern) const
{
    TutlRuleList* p = pattern.AsList();
    if (!p || p->Count() != Count())
        return false;
    for (size_t i = 0; i < fItems.size(); ++i)
        if (!fItems[i]->MatchTypes(*p->fItems[i]))
            return false;
    return true;
}

void TutlRuleList::ClearAnnotations()
{
    Annotation.clear();
    for (auto& n : fItems)
        n->ClearAnnotations();
}

bool TutlRuleList::HasAnyAnnotation() const
{
    if (!Annotation.empty())
        return true;
    for (const auto& n : fItems)
        if (n->HasAnnotation())
            return true;
    return false;
}

// Empty when the list has no items or begins with a list. A string at the head keeps its quotes,
// so it does not pass for a keyword such as lambda.
std::string TutlRuleList::HeadText() const
{
    if (!fItems.empty() && fItems.front()->IsAtom())
        return static_cast<const TutlRuleAtom*>(fItems.front().get())->ValueText();
    return {};
}

// The ends are inclusive here, unlike for atoms. A position within the list that no child claims
// yields the list itself.
TutlRuleNode* TutlRuleList::NodeAt(int offset)
{
    if (offset < StartOffset || offset > EndOffset)
        return nullptr;
    for (auto& n : fItems)
        if (TutlRuleNode* found = n->NodeAt(offset))
            return found;
    return this;
}

// The caller has already consumed the opening bracket. The depth limit bounds the recursion, and
// exceeding it fails the parse at every level above.
bool TutlRuleList::Parse(TutlRuleScanner& scanner, bool retainComments, int depth)
{
    if (depth > RuleNestingLimit)
        return false;
    // The range starts right after the opening bracket and, as set below, ends at the closing one.
    StartOffset = scanner.Offset();
    scanner.SkipBlanks();
    std::vector<std::string> pending;
    bool ok = true;
    while (ok && !scanner.AtListEnd())
    {
        switch (scanner.CurrentClass())
        {
        case TutlRuleScanner::ccComment:
        {
            std::string c = scanner.ReadComment();
            if (retainComments)
                pending.push_back(std::move(c));
            break;
        }
        case TutlRuleScanner::ccListOpen:
        {
            scanner.Advance();
            auto child = std::make_unique<TutlRuleList>();
            ok = child->Parse(scanner, true, depth + 1);
            // Waiting comments go to the next child list. Atoms take none, so comments in front of
            // an atom wait on, and those still waiting at the end of the list are dropped.
            child->TakeComments(pending);
            if (ok)
                Append(std::move(child));
            break;
        }
        case TutlRuleScanner::ccAnnotationOpen:
            // An annotation standing among the items belongs to this list; a later one replaces an
            // earlier one.
            Annotation = scanner.ReadAnnotation();
            break;
        case TutlRuleScanner::ccQuote:
        case TutlRuleScanner::ccOther:
        {
            auto atom = std::make_unique<TutlRuleAtom>();
            ok = atom->Parse(scanner);
            if (ok)
                Append(std::move(atom));
            break;
        }
        default:
            scanner.Advance();
            break;
        }
    }
    EndOffset = scanner.Offset();
    // Steps over the closing bracket and the blanks after it, so the caller's loop resumes at the
    // next item.
    scanner.Advance();
    scanner.SkipBlanks();
    return ok;
}

// Writes the list on one line. A baseColumn above zero is the position the text will take in the
// output, and the children get offsets relative to it. With baseColumn 10, (ab c) gives ab the
// range 11 to 13 and c the range 14 to 15. A child's annotation is added after its range is closed
// and lies outside it.
std::string TutlRuleList::OneLine(int baseColumn)
{
    std::string s = "(";
    for (size_t i = 0; i < fItems.size(); ++i)
    {
        if (i)
            s += ' ';
        TutlRuleNode& c = *fItems[i];
        if (baseColumn > 0)
            c.StartOffset = baseColumn + static_cast<int>(s.size());
        if (TutlRuleList* l = c.AsList())
            s += l->OneLine(baseColumn + static_cast<int>(s.size()));
        else
            s += c.Text();
        if (baseColumn > 0)
            c.EndOffset = baseColumn + static_cast<int>(s.size());
        if (!c.Annotation.empty())
            s += " [" + c.Annotation + "]";
    }
    s += ')';
    return s;
}

// Writes the items from index from onwards and relies on a list's FormatInto ending with a line
// break. The item before from must already be written, because it decides whether a separator is
// needed.
void TutlRuleList::LayoutChildren(std::string& out, int from, int indent)
{
    const int n = Count();
    for (int i = from; i < n; ++i)
    {
        TutlRuleNode& c = *fItems[static_cast<size_t>(i)];
        if (c.IsList())
        {
            // After another list the line is already broken, so a break is added just for a first
            // item or one after an atom.
            if (i == 0 || fItems[static_cast<size_t>(i - 1)]->IsAtom())
                out += "\r\n";
            c.FormatInto(out, indent + 2);
            if (i + 1 < n && fItems[static_cast<size_t>(i + 1)]->IsList())
                continue;
            // Indents whatever continues on the new line: the closing bracket by indent, a
            // following atom by one more. A following list writes its own indent.
            out += Blanks(i + 1 == n ? indent : indent + 1);
        }
        else
        {
            if (i > 0 && fItems[static_cast<size_t>(i - 1)]->IsAtom())
                out += ' ';
            c.FormatInto(out, 0);
        }
    }
}

void TutlRuleList::FormatInto(std::string& r, int indent)
{
    if (fComments)
        for (const auto& c : *fComments)
            r += Blanks(indent) + c + "\r\n";
    StartOffset = static_cast<int>(r.size()) - 1;
    r += Blanks(indent);
    if (!Annotation.empty())
        r += " [" + Annotation + "]";
    // Records the children's offsets as a side effect. They hold if the line is used; otherwise
    // formatting the children one by one below replaces them.
    std::string one = OneLine(static_cast<int>(r.size()));
    // The limit is on the list's own text; the indent is not counted.
    if (one.size() <= 120)
        r += one;
    else
    {
        const std::string head = HeadText();
        const int n = Count();
        auto item = [this](int i) { return fItems[static_cast<size_t>(i)].get(); };
        // Keeps the second item on the line of the head. That item is a list in every branch using
        // this, so its FormatInto ends the line.
        auto opening = [&]
        {
            r += "(" + head + " ";
            item(1)->FormatInto(r, 0);
        };
        if ((head == "?" || head == "lambda" || head == "define" || head == "unit") && n > 1 &&
            item(1)->IsList())
        {
            opening();
            LayoutChildren(r, 2, indent);
            r += ')';
        }
        else if ((head == "if" || head == "case") && n >= 2 && item(1)->IsList())
        {
            // A condition this long would not fit beside the head, so the general layout breaks it
            // up too.
            if (item(1)->Text().size() > 120)
            {
                r += '(';
                LayoutChildren(r, 0, indent);
                // Five items, such as (if (c) x else y): the branches are indented by two, the
                // word between them by one, and the closing bracket stands on a line of its own.
                // Lists end their own lines, hence the breaks added after atoms alone.
                r += ')';
            }
            else if (HasShape("-+*-*"))
            {
                opening();
                item(2)->FormatInto(r, indent + 2);
                if (item(2)->IsAtom())
                    r += "\r\n";
                item(3)->FormatInto(r, indent + 1);
                r += "\r\n";
                item(4)->FormatInto(r, indent + 2);
                if (item(4)->IsAtom())
                    r += "\r\n";
                r += Blanks(indent) + ")";
            }
            else
            {
                opening();
                LayoutChildren(r, 2, indent);
                r += ')';
            }
        }
        else
        {
            r += '(';
            LayoutChildren(r, 0, indent);
            r += ')';
        }
    }
    // Set before the trailing line break, which is not part of the list's range.
    EndOffset = static_cast<int>(r.size());
    r += "\r\n";
}

// Follows parts from index on and returns the list reached, or null. For path a.b in ((a ((b
// 1)))), part a finds (a ((b 1))), whose shape "-+" is replaced by its value ((b 1)); part b then
// finds (b 1), which is returned.
const TutlRuleList* TutlRuleList::WalkPath(const std::vector<std::string>& parts, size_t index) const
{
    if (index >= parts.size())
        return this;
    const std::string& part = parts[index];
    auto follow = [&](const TutlRuleNode* child) -> const TutlRuleList*
    {
        const TutlRuleList* l = child->AsList();
        if (!l)
            return nullptr;
        if (l->HasShape("-+"))
            l = l->Item(1)->AsList();
        return l->WalkPath(parts, index + 1);
    };
    int32_t k;
    // An integer within range selects by position, with no second try by name. One out of range is
    // still compared with the heads.
    if (IsIntegerLiteral(part) && TryParseInteger(part, k) && k >= 0 && k < Count())
        return follow(Item(k));
    // Heads may repeat: if the rest of the path fails in one match, the next one is tried.
    for (const auto& c : fItems)
        if (c->IsList() && c->HeadText() == part)
            if (const TutlRuleList* r = follow(c.get()))
                return r;
    return nullptr;
}

const TutlRuleList* TutlRuleList::FindPath(std::string_view path) const
{
    // a path cannot be walked deeper than the tree reaches
    std::vector<std::string> parts;
    // Dot and backslash both separate parts. The loop runs one position past the end so that the
    // last part is stored too.
    size_t start = 0;
    for (size_t i = 0; i <= path.size(); ++i)
        if (i == path.size() || path[i] == '.' || path[i] == '\\')
        {
            parts.emplace_back(path.substr(start, i - start));
            start = i + 1;
            if (static_cast<int>(parts.size()) > fDepth)
                return nullptr;
        }
    return WalkPath(parts, 0);
}

// The result is a copy owned by the caller, or null when nothing matches. A list of the form (name
// value) is reduced to its value unless that list has another number of items: with the pair (b 1)
// found, the result is 1.
TutlRuleNodePtr TutlRuleList::GetByKeyOrPath(std::string_view key) const
{
    const TutlRuleList* found = nullptr;
    int32_t k;
    if (IsIntegerLiteral(key) && TryParseInteger(key, k) && k >= 0 && k < Count())
    {
        const TutlRuleNode* c = Item(k);
        if (c->IsAtom())
            return c->Clone();
        found = c->AsList();
    }
    else
        found = FindPath(key);
    if (!found)
        return nullptr;
    if (found->HasShape("-+") || found->HasShape("--"))
        return found->Item(1)->Clone();
    return found->Clone();
}

TutlRuleNodePtr TutlRuleList::Evaluate(TutlRuleProcessor* processor,
                                       const std::vector<TutlRuleVariable>* bindings) const
{
    if (!processor)
        processor = SharedRuleProcessor();
    // A list that does not start with a symbol is data and evaluates to a copy of itself.
    if (!processor || fItems.empty() || !fItems.front()->IsSymbol())
        return Clone();
    if (!bindings || bindings->empty())
        return processor->EvaluateNode(*this);
    // Bindings are replaced in a copy, so this expression can be evaluated again with other
    // values. One carrier atom serves them all, because ReplaceSymbol inserts clones of it.
    TutlRuleNodePtr expr = Clone();
    TutlRuleAtom carrier;
    carrier.SetValue(ratDouble, BoxDouble(0));
    for (const auto& v : *bindings)
    {
        static_cast<TBoxedDouble*>(const_cast<TBoxed*>(carrier.Value()))->SetValue(v.Value);
        expr = ReplaceSymbol(std::move(expr), v.Name, carrier);
        // A one-item list such as (x) collapses to a number when x is bound. The untouched
        // expression is then evaluated as a call instead, without any of the bindings.
        if (!expr->IsList())
        {
            expr = Clone();
            break;
        }
    }
    return processor->EvaluateNode(*expr);
}

// --- rewrites -----------------------------------------------------------------------

TutlRuleNodePtr TutlRuleNode::ExpandPaths(TutlRuleNodePtr node, std::string_view getName)
{
    // Rewrites dotted symbols into nested calls. Children are taken out, rewritten and put back,
    // as the function consumes its argument and returns the replacement.
    if (TutlRuleList* l = node->AsList())
    {
        for (int i = 0; i < l->Count(); ++i)
        {
            TutlRuleNodePtr c = l->ReleaseItem(i);
            l->ReplaceItem(i, ExpandPaths(std::move(c), getName));
        }
        return node;
    }
    if (!node->IsSymbol())
        return node;
    const std::string& text = node->AsAtom()->StringValue();
    if (text.find('.') == std::string::npos)
        return node;
    // The parts are views into the node's own text, so node has to stay alive until the new tree
    // is built.
    std::vector<std::string_view> parts;
    std::string_view t = text;
    size_t start = 0;
    for (size_t i = 0; i <= t.size(); ++i)
        if (i == t.size() || t[i] == '.')
        {
            parts.push_back(t.substr(start, i - start));
            start = i + 1;
        }
    // a path of more parts than a tree may nest stays a plain symbol
    if (parts.size() < 2 || static_cast<int>(parts.size()) > RuleNestingLimit)
        return node;
    // Builds from the left: with getName "get", a.b.2 becomes (get a b) first and then (get (get a
    // b) 2), the last part being an integer.
    TutlRuleNodePtr acc = TutlRuleAtom::FromName(parts[0]);
    for (size_t i = 1; i < parts.size(); ++i)
    {
        auto get = std::make_unique<TutlRuleList>();
        get->Append(TutlRuleAtom::FromName(getName));
        get->Append(std::move(acc));
        get->Append(TutlRuleAtom::FromName(parts[i]));
        acc = std::move(get);
    }
    // The source is an atom, so this carries over comments, offsets and annotation and leaves the
    // new items in place.
    acc->Assign(*node);
    if (TutlRuleList* l = acc->AsList())
        l->UpdateDepth();
    return acc;
}

TutlRuleNodePtr TutlRuleNode::ReplaceSymbol(TutlRuleNodePtr node, std::string_view name,
                                            const TutlRuleNode& value)
{
    // Replaces bare symbols, in contrast to Substitute, which looks for one-item lists.
    auto isName = [&](const TutlRuleNode& n) { return n.IsSymbol() && n.AsAtom()->StringValue() == name; };
    if (isName(*node))
        return value.Clone();
    TutlRuleList* l = node->AsList();
    if (!l)
        return node;
    // A list holding nothing but the name gives way as a whole, so (x) becomes the value and not a
    // list around it.
    if (l->Count() == 1 && isName(*l->Item(0)))
        return value.Clone();
    // The sum is the greatest depth the result could reach. Beyond the limit the subtree is
    // returned unchanged.
    if (l->Depth() + value.Depth() > RuleTreeDepthLimit)
        return node;
    for (int i = 0; i < l->Count(); ++i)
        l->ReplaceItem(i, ReplaceSymbol(l->ReleaseItem(i), name, value));
    // Needed because the slots were empty when refilled, so ReplaceItem could not see a child
    // getting shallower.
    l->UpdateDepth();
    return node;
}

namespace
{

// Replaces each list of the form (name) by a new value and evaluates from the inside outwards.
// With x standing for 2, (+ 1 (x)) becomes (+ 1 2) before that list is handed to the processor. A
// replacement is returned as it is, without being evaluated itself.
template <class MakeValue>
TutlRuleNodePtr Substitute(TutlRuleNodePtr node, std::string_view name, bool evaluate,
                           TutlRuleProcessor* processor, const MakeValue& make, int depth)
{
    TutlRuleList* l = node->AsList();
    if (!l)
        return node;
    if (l->Count() == 1 && l->Item(0)->IsAtom() && l->Item(0)->AsAtom()->ValueText() == name)
        return make();
    if (depth > RuleTreeDepthLimit)
        return node;
    for (int i = 0; i < l->Count(); ++i)
    {
        TutlRuleNodePtr c = l->ReleaseItem(i);
        const bool sub = c->IsList();
        // Nested lists are evaluated regardless of the flag, which thus decides about the
        // outermost list alone.
        c = Substitute(std::move(c), name, sub ? true : evaluate, processor, make, depth + 1);
        l->ReplaceItem(i, std::move(c));
    }
    l->UpdateDepth();
    if (evaluate)
    {
        TutlRuleProcessor* p = processor ? processor : SharedRuleProcessor();
        // When evaluation gives null, the substituted list is kept as the result.
        if (p)
            if (TutlRuleNodePtr r = p->EvaluateNode(*l))
                return r;
    }
    return node;
}

} // namespace

TutlRuleNodePtr TutlRuleNode::SubstituteText(TutlRuleNodePtr node, std::string_view name,
                                             std::string_view valueText, bool evaluate,
                                             TutlRuleProcessor* processor)
{
    return Substitute(
        std::move(node), name, evaluate, processor,
        [&] { return TutlRuleNodePtr(TutlRuleAtom::FromText(valueText)); }, node ? node->Depth() : 0);
}

TutlRuleNodePtr TutlRuleNode::SubstituteNode(TutlRuleNodePtr node, std::string_view name,
                                             const TutlRuleNode& value, bool evaluate,
                                             TutlRuleProcessor* processor)
{
    // Read before the call, because node is moved from within its argument list. Starting at the
    // combined depth makes the recursion stop earlier for trees that are already deep.
    int depth = node->Depth() + value.Depth();
    return Substitute(
        std::move(node), name, evaluate, processor, [&] { return value.Clone(); }, depth);
}

// --- lambda expressions ---------------------------------------------------------------

bool TutlRuleList::IsLambda(const char* signature) const
{
    // Accepts (lambda body) and (lambda (parameters) body). A requested signature needs the second
    // form.
    if (fItems.empty() || !fItems.front()->IsAtom() || HeadText() != "lambda")
        return false;
    if (HasShape("-++") || HasShape("-+-"))
    {
        const TutlRuleList& params = *Item(1)->AsList();
        std::string sig;
        // Builds one letter per parameter, with - for an untyped one. For ((int a) b) that is
        // "i-", which fits "i*" and "id" but not "d*": both - here and * in the request accept
        // anything.
        for (const auto& p : params.fItems)
        {
            if (p->IsAtom())
            {
                sig += '-';
                continue;
            }
            const TutlRuleList& pair = *p->AsList();
            // A parameter given as a list must be a known type followed by a name; otherwise the
            // whole list is not a lambda.
            if (!pair.HasShape("--") || !IsTypeName(pair.HeadText()))
                return false;
            const std::string t = pair.HeadText();
            sig += t == "bool"     ? 'b'
                   : t == "double" ? 'd'
                   : t == "int"    ? 'i'
                   : t == "str"    ? 's'
                   : t == "list"   ? 'l'
                                   : 't';
        }
        if (!signature)
            return true;
        std::string_view want(signature);
        if (want.size() != sig.size())
            return false;
        for (size_t i = 0; i < sig.size(); ++i)
            if (want[i] != '*' && sig[i] != '-' && want[i] != sig[i])
                return false;
        return true;
    }
    return (HasShape("-+") || HasShape("--")) && !signature;
}

// Handles (let (a 1) (b 2) expr): the items between head and last are bindings, and ones without a
// leading atom and one value are skipped. BindNames evaluates the values before pushing the frame,
// so one binding cannot refer to another of the same let.
TutlRuleNodePtr TutlRuleList::EvaluateBody(TutlRuleNode& body, TutlRuleProcessor& processor)
{
    TutlRuleList* l = body.AsList();
    if (l && l->Count() > 2 && l->HeadText() == "let")
    {
        std::vector<std::string> names;
        std::vector<TutlRuleNodePtr> values;
        for (int i = 1; i < l->Count() - 1; ++i)
        {
            const TutlRuleList* b = l->Item(i)->AsList();
            if (b && b->HasShape("-*"))
            {
                names.push_back(b->Item(0)->AsAtom()->ValueText());
                values.push_back(b->Item(1)->Clone());
            }
        }
        processor.BindNames(names, values);
        // BindNames pushes a frame whatever it returns, so exactly one has to be popped, also when
        // evaluation throws.
        struct TPop
        {
            TutlRuleProcessor& P;
            ~TPop() { P.PopFrame(); }
        } pop{processor};
        return processor.EvaluateNode(*l->Last());
    }
    return body.Evaluate(&processor);
}

TutlRuleNodePtr TutlRuleList::Apply(const TutlRuleList& arguments, TutlRuleProcessor& processor)
{
    std::vector<const TutlRuleNode*> values;
    values.reserve(static_cast<size_t>(arguments.Count()));
    for (const auto& a : arguments.Items())
        values.push_back(a.get());
    return ApplyValues(values, processor);
}

TutlRuleNodePtr TutlRuleList::ApplyValues(std::span<const TutlRuleNode* const> values,
                                          TutlRuleProcessor& processor)
{
    if (fItems.empty())
        return nullptr;
    const size_t last = fItems.size() - 1;
    // Done on the first call and remembered, so repeated calls do not scan the body again. This
    // changes the lambda itself; methods that alter its items clear the flag.
    if (!fPathsExpanded)
    {
        fItems[last] = ExpandPaths(std::move(fItems[last]), "get");
        UpdateDepth();
        fPathsExpanded = true;
    }
    // A lambda without a parameter list takes no values, and one with such a list needs at least
    // one. Any other combination gives null.
    if (Count() == 2 && values.empty())
        return EvaluateBody(*fItems[last], processor);
    if (Count() == 3 && Item(1)->IsList() && !values.empty())
    {
        // the values are evaluated where they are bound, as written
        processor.BindParameters(*Item(1)->AsList(), values);
        // BindParameters leaves a frame behind even when it returns false, so the pop is
        // unconditional.
        struct TPop
        {
            TutlRuleProcessor& P;
            ~TPop() { P.PopFrame(); }
        } pop{processor};
        return EvaluateBody(*fItems[last], processor);
    }
    return nullptr;
}

// --- parsed texts -------------------------------------------------------------------

bool TutlRules::Parse(std::string_view text, bool retainComments)
{
    // Previous results are discarded first, and a failed parse leaves the object empty instead of
    // half filled.
    fLists.clear();
    TutlRuleScanner scanner(text);
    std::vector<std::string> pending;
    bool ok = true;
    while (ok && !scanner.AtEnd())
    {
        switch (scanner.CurrentClass())
        {
        case TutlRuleScanner::ccComment:
        {
            std::string c = scanner.ReadComment();
            if (retainComments)
                pending.push_back(std::move(c));
            break;
        }
        case TutlRuleScanner::ccListOpen:
        {
            scanner.Advance();
            auto list = std::make_unique<TutlRuleList>();
            ok = list->Parse(scanner, retainComments, 1);
            // Top-level comments go to the list that follows them.
            list->TakeComments(pending);
            fLists.push_back(std::move(list));
            break;
        }
        // Outside a list everything but comments is skipped character by character, so a text
        // holding just an atom parses to no lists at all.
        default:
            scanner.Advance();
            break;
        }
    }
    if (!ok)
        fLists.clear();
    return ok;
}

// --- frames -------------------------------------------------------------------------

namespace
{

// A lookup scans the frames from the innermost outwards. What it passes over
// counts against the evaluation budget, one turn for every so many frames
// and parameters, so that a deep recursion binding long parameter lists
// cannot make a single step arbitrarily dear.
constexpr int64_t kRuleLookupScansPerTurn = 64;
// The remainder carries over between lookups, so many short ones are charged too.
thread_local int64_t gRuleLookupScans = 0;

// False once the budget is spent.
bool CountRuleLookupScan(size_t parameters) noexcept
{
    // A frame costs its parameters plus one. With 60 already counted, a frame of 9 parameters
    // makes 70: one turn is charged and 6 remain.
    gRuleLookupScans += static_cast<int64_t>(parameters) + 1;
    while (gRuleLookupScans >= kRuleLookupScansPerTurn)
    {
        gRuleLookupScans -= kRuleLookupScansPerTurn;
        if (!TutlRuleBudget::Turn())
            return false;
    }
    return true;
}

} // namespace

const TutlRuleNode* TutlRuleStackFrame::Peek(std::string_view name) const
{
    // Returns the frame's own node without copying it, so the pointer is valid just as long as the
    // frame and its value. Unlike Lookup it does not follow a value that is itself a symbol. Null
    // means either an unknown name or a spent budget.
    for (const TutlRuleStackFrame* f = this; f; f = f->Outer.get())
    {
        if (!CountRuleLookupScan(f->Parameters.size()))
            return nullptr;
        for (const auto& p : f->Parameters)
            if (p.Name == name)
                return p.Value.get();
    }
    return nullptr;
}

// Returns a copy of the innermost binding of the name; within a frame the first of two equal names
// wins.
TutlRuleNodePtr TutlRuleStackFrame::Lookup(std::string_view name) const
{
    for (const TutlRuleStackFrame* f = this; f; f = f->Outer.get())
    {
        if (!CountRuleLookupScan(f->Parameters.size()))
            return nullptr;
        for (const auto& p : f->Parameters)
            if (p.Name == name)
            {
                TutlRuleNodePtr value = p.Value->Clone();
                // A value that is a symbol is resolved from the next frame outwards, so a
                // parameter x bound to the symbol x does not find itself. With x bound to y inside
                // and y to 5 outside, the result is 5. If nothing is found the symbol is kept.
                if (value->IsSymbol() && f->Outer)
                    if (TutlRuleNodePtr outer = f->Outer->Lookup(value->AsAtom()->StringValue()))
                        value = std::move(outer);
                return value;
            }
    }
    return nullptr;
}

TutlParameterStack::~TutlParameterStack()
{
    while (fTop)
        Pop();
}

// Each frame is allocated on its own, so the reference stays valid while further frames are pushed
// on top.
TutlRuleStackFrame& TutlParameterStack::Push()
{
    auto f = std::make_unique<TutlRuleStackFrame>();
    f->Outer = std::move(fTop);
    fTop = std::move(f);
    return *fTop;
}

void TutlParameterStack::Pop() noexcept
{
    // frames are freed one by one: a long chain never recurses
    if (fTop)
        fTop = std::move(fTop->Outer);
}

int TutlParameterStack::Count() const noexcept
{
    int n = 0;
    for (const TutlRuleStackFrame* f = fTop.get(); f; f = f->Outer.get())
        ++n;
    return n;
}

// --- processor ----------------------------------------------------------------------

TutlRuleProcessor::~TutlRuleProcessor() = default;

void TutlRuleProcessor::SetObjectIdentity(TutlObjectIdentity identity) noexcept
{
    gIdentity = identity;
}

// The text must hold exactly one list. A lone atom such as 5 gives null, since TutlRules skips
// atoms outside lists.
TutlRuleNodePtr TutlRuleProcessor::EvaluateText(std::string_view text)
{
    TutlRules rules;
    if (!rules.Parse(text, true) || rules.Count() != 1)
        return nullptr;
    return EvaluateNode(*rules.Item(0));
}

TutlRuleNodePtr TutlRuleProcessor::EvaluateProperty(TObject& object, std::string_view name)
{
    const std::string symbol = RegisterObject(object);
    // Removes the temporary symbol on every way out, exceptions included. It refers to symbol,
    // which therefore has to be declared before it.
    struct TUnregister
    {
        TutlRuleProcessor& P;
        const std::string& S;
        ~TUnregister() { P.UnregisterObject(S); }
    } guard{*this, symbol};
    std::string text;
    // The 8 is the fixed part: six characters for "(with ", one blank and the closing bracket.
    text.reserve(symbol.size() + name.size() + 8);
    text.append("(with ").append(symbol).append(" ").append(name).append(")");
    return EvaluateText(text);
}

TutlRuleNodePtr TutlRuleProcessor::EvaluateNode(const TutlRuleNode& node)
{
    const TutlRuleList* l = node.AsList();
    // Data evaluates to a copy of itself and does not touch the budget.
    if (!node.IsSymbol() && !(l && !l->IsEmpty() && l->First()->IsSymbol()))
        return node.Clone();
    // Only the outermost call turns a spent budget into null. Nested calls hand partial results
    // upwards, where they are discarded.
    const bool topLevel = TutlRuleBudget::Depth() == 0;
    TutlRuleNodePtr result = Evaluate(node);
    // whatever a spent budget left behind is no answer
    if (topLevel && TutlRuleBudget::Exhausted())
        return nullptr;
    return result;
}

std::unique_ptr<TutlRuleList> TutlRuleProcessor::EvaluateElements(std::span<const TutlRuleNodePtr> items)
{
    auto r = std::make_unique<TutlRuleList>();
    for (const auto& c : items)
    {
        // a spent budget leaves the rest: its result is no answer anyway
        if (!TutlRuleBudget::Turn())
            break;
        TutlRuleNodePtr v = EvaluateNode(*c);
        // An element that gives no result is kept as written, so the counts match unless the
        // budget ran out.
        r->Append(v ? std::move(v) : c->Clone());
    }
    return r;
}

// All or nothing: a single element that is not a number makes the result null, as does an empty
// list.
std::unique_ptr<TBoxedNumberArray> TutlRuleProcessor::EvaluateNumbers(std::span<const TutlRuleNodePtr> items)
{
    if (items.empty())
        return nullptr;
    auto r = std::make_unique<TBoxedNumberArray>();
    for (const auto& c : items)
    {
        if (!TutlRuleBudget::Turn())
            return nullptr;
        const TutlRuleAtom* a = c->AsAtom();
        // Keeps an evaluated node alive while a points into it, so it must be declared outside the
        // inner block.
        TutlRuleNodePtr v;
        // a parameter bound to a number is read where it is bound
        if (a && a->IsSymbol() && !fParameters.IsEmpty() && ReadsBoundNumbers())
            if (const TutlRuleNode* bound = fParameters.Top()->Peek(a->StringValue());
                bound && bound->IsAtom() && bound->AsAtom()->IsNumber())
                a = bound->AsAtom();
        // Literal numbers and bound ones found above are used directly, without evaluating or
        // copying.
        if (!a || a->IsSymbol())
        {
            v = EvaluateNode(*c);
            a = v ? v->AsAtom() : nullptr;
        }
        if (!a)
            return nullptr;
        if (a->IsInteger())
            r->AddInteger(a->IntValue());
        else if (a->IsDouble())
            r->AddDouble(a->DoubleValue());
        else
            return nullptr;
    }
    return r;
}

// Accepts string values alone and returns them without quotes. As with the numbers, one misfit or
// no items at all gives null.
std::unique_ptr<std::vector<std::string>>
TutlRuleProcessor::EvaluateStrings(std::span<const TutlRuleNodePtr> items)
{
    if (items.empty())
        return nullptr;
    auto r = std::make_unique<std::vector<std::string>>();
    for (const auto& c : items)
    {
        if (!TutlRuleBudget::Turn())
            return nullptr;
        TutlRuleNodePtr v = EvaluateNode(*c);
        const TutlRuleAtom* a = v ? v->AsAtom() : nullptr;
        if (!a || !a->IsString())
            return nullptr;
        r->push_back(a->StringValue());
    }
    return r;
}

// Accepts any atom and returns its rule text, so strings come back with their quotes.
std::unique_ptr<std::vector<std::string>>
TutlRuleProcessor::EvaluateTexts(std::span<const TutlRuleNodePtr> items)
{
    if (items.empty())
        return nullptr;
    auto r = std::make_unique<std::vector<std::string>>();
    for (const auto& c : items)
    {
        if (!TutlRuleBudget::Turn())
            return nullptr;
        TutlRuleNodePtr v = EvaluateNode(*c);
        const TutlRuleAtom* a = v ? v->AsAtom() : nullptr;
        if (!a)
            return nullptr;
        r->push_back(a->ValueText());
    }
    return r;
}

// One number becomes an atom and several become a list; an empty array gives null, not an empty
// list.
TutlRuleNodePtr TutlRuleProcessor::NumbersToNode(const TBoxedNumberArray* numbers)
{
    if (!numbers || numbers->IsEmpty())
        return nullptr;
    if (numbers->Count() == 1)
        return TutlRuleAtom::FromNumber(*numbers->GetNumber(0));
    auto l = std::make_unique<TutlRuleList>();
    for (int i = 0; i < numbers->Count(); ++i)
        l->Append(TutlRuleAtom::FromNumber(*numbers->GetNumber(i)));
    return l;
}

// The object is stored as a plain pointer, so it must outlive its registration.
std::string TutlRuleProcessor::RegisterObject(TObject& object)
{
    uint32_t id = gIdentity ? gIdentity(object) : 0;
    // Id 0 stands for an unknown object, which is why the serial skips 0 when it wraps round.
    if (id == 0)
    {
        // an object the registry does not know gets a serial of this processor
        if (++fNextSerial == 0)
            ++fNextSerial;
        id = fNextSerial;
    }
    static const char digits[] = "0123456789ABCDEF";
    std::string symbol(9, '$');
    // Fills in eight hexadecimal digits from the right behind the $, so id 42 gives $0000002A.
    for (int i = 8; i >= 1; --i, id >>= 4)
        symbol[static_cast<size_t>(i)] = digits[id & 0xF];
    fObjects.emplace_back(symbol, &object);
    return symbol;
}

void TutlRuleProcessor::UnregisterObject(const std::string& symbol)
{
    // Removes one entry per call, so registering an object twice under the same symbol takes two
    // calls to undo.
    for (auto it = fObjects.begin(); it != fObjects.end(); ++it)
        if (it->first == symbol)
        {
            fObjects.erase(it);
            break;
        }
}

TObject* TutlRuleProcessor::FindObject(std::string_view symbol) const
{
    for (const auto& [s, o] : fObjects)
        if (s == symbol)
            return o;
    return nullptr;
}

bool TutlRuleProcessor::BindParameters(const TutlRuleList& parameters,
                                       std::span<const TutlRuleNode* const> arguments)
{
    // The arguments are evaluated before the new frame is pushed, so they still see the caller's
    // names.
    auto values = std::make_unique<TutlRuleList>();
    for (const TutlRuleNode* a : arguments)
    {
        TutlRuleNodePtr v = EvaluateNode(*a);
        values->Append(v ? std::move(v) : a->Clone());
    }
    // Pushed before the checks, so the caller pops one frame whether binding succeeds or fails.
    TutlRuleStackFrame& frame = fParameters.Push();
    if (values->Count() != parameters.Count())
        return false;
    // All types are checked before anything is bound, so a mismatch leaves the frame empty and not
    // half filled.
    for (int i = 0; i < parameters.Count(); ++i)
    {
        const TutlRuleNode& p = *parameters.Item(i);
        if (const TutlRuleList* typed = p.AsList())
        {
            if (!typed->HasShape("--"))
                return false;
            TutlValueKind want = ValueKindOfName(typed->HeadText());
            TutlValueKind have = values->Item(i)->ValueKind();
            // An integer is accepted for a double parameter, though it stays an integer: (double
            // x) takes 3, while (int x) refuses 3.5.
            if (want != TutlValueKind::Other && want != have &&
                !(want == TutlValueKind::Double && have == TutlValueKind::Int))
                return false;
        }
    }
    for (int i = 0; i < parameters.Count(); ++i)
    {
        const TutlRuleNode& p = *parameters.Item(i);
        // The cast to an atom holds for typed parameters because the shape "--" was checked in the
        // loop above.
        std::string name = p.IsList() ? p.AsList()->Item(1)->AsAtom()->ValueText() : p.AsAtom()->ValueText();
        frame.Parameters.push_back({std::move(name), values->ReleaseItem(i)});
    }
    return true;
}

bool TutlRuleProcessor::BindNames(const std::vector<std::string>& names,
                                  std::span<const TutlRuleNodePtr> values)
{
    // Evaluated before the push for the same reason as in BindParameters.
    std::unique_ptr<TutlRuleList> evaluated = EvaluateElements(values);
    TutlRuleStackFrame& frame = fParameters.Push();
    // The counts differ when EvaluateElements stopped early on a spent budget; the frame then
    // stays empty but still has to be popped.
    if (static_cast<int>(names.size()) != evaluated->Count())
        return false;
    for (size_t i = 0; i < names.size(); ++i)
        frame.Parameters.push_back({names[i], evaluated->ReleaseItem(static_cast<int>(i))});
    return true;
}

} // namespace sy
