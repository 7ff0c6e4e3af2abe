/*
 * Checks a tree of atoms and lists against a pattern string and leaves the outcome in each visited
 * node's Annotation. A list splits the text between the parentheses into elements and hands them
 * to its children in turn; alternatives and named patterns run Match again on the same node with a
 * pattern of their own. The context passed along supplies the named patterns and collects symbols
 * declared on the way, so an element can demand a symbol that an earlier one declared. Positions
 * are 1-based throughout, and a successful Match moves the position past the element it used.
 */
#include "Utils/Rules/utlRuleSyntax.h"

#include "Utils/Rules/utlRuleLists.h"
#include "Utils/utlFormat.h"

#include <algorithm>

namespace sy
{

// --- context ------------------------------------------------------------------------

void TutlRuleSyntaxContext::AddSyntax(std::string name, std::string pattern)
{
    // Names are not checked for duplicates. SyntaxText returns the first match, so a later pattern
    // under a known name has no effect.
    fSyntaxes.push_back({std::move(name), std::move(pattern)});
}

// The reference points into a vector and may dangle once the class of another letter is created,
// so it must not be kept across such a call.
TutlRuleSymbols& TutlRuleSyntaxContext::SymbolClass(char letter)
{
    for (auto& c : fClasses)
        if (c.Letter == letter)
            return c;
    fClasses.push_back({});
    fClasses.back().Letter = letter;
    return fClasses.back();
}

const TutlRuleSymbols* TutlRuleSyntaxContext::FindClass(char letter) const
{
    for (const auto& c : fClasses)
        if (c.Letter == letter)
            return &c;
    return nullptr;
}

void TutlRuleSyntaxContext::PushScope()
{
    auto s = std::make_unique<TutlRuleSyntaxScope>();
    s->Outer = std::move(fScope);
    fScope = std::move(s);
}

void TutlRuleSyntaxContext::PopScope()
{
    // The outer pointer is released before the old scope is deleted, so the rest of the chain
    // survives the assignment. With no scope open the call does nothing.
    if (fScope)
        fScope = std::move(fScope->Outer);
}

void TutlRuleSyntaxContext::Declare(const std::string& text, char letter)
{
    // The letter '_' makes a symbol local to the innermost scope, which the Match of a list opens
    // and closes. Other letters, and '_' when no scope is open, record it in a class that lasts as
    // long as the context.
    if (letter == '_' && fScope)
        fScope->Symbols.push_back(text);
    else
        SymbolClass(letter).Symbols.push_back(text);
}

// Local symbols count whatever letter is asked for, from the innermost scope outwards. After them
// an existing class of that letter decides alone; the letter '?' searches all classes, provided no
// class was created under '?' itself.
bool TutlRuleSyntaxContext::IsDeclared(const std::string& text, char letter) const
{
    auto holds = [&](const std::vector<std::string>& v)
    { return std::find(v.begin(), v.end(), text) != v.end(); };
    for (const TutlRuleSyntaxScope* s = fScope.get(); s; s = s->Outer.get())
        if (holds(s->Symbols))
            return true;
    if (const TutlRuleSymbols* c = FindClass(letter))
        return holds(c->Symbols);
    if (letter == '?')
        for (const auto& c : fClasses)
            if (holds(c.Symbols))
                return true;
    return false;
}

std::string TutlRuleSyntaxContext::SyntaxText(std::string_view name) const
{
    for (const auto& s : fSyntaxes)
        if (s.Name == name)
            return s.Pattern;
    return {};
}

std::string TutlRuleSyntaxContext::Resolve(std::string_view text) const
{
    if (text.empty() || text.front() != '<')
        return std::string(text);
    // Text after the '>' is dropped, and without a '>' the whole rest is the name. An unknown name
    // gives an empty pattern, which no node matches.
    size_t close = text.find('>', 1);
    return SyntaxText(text.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
}

// --- matching -----------------------------------------------------------------------

namespace
{

// Matching recurses through named patterns that need not consume anything,
// and alternatives multiply: the check of one root is bounded in depth and
// in steps.
constexpr int kMatchDepthLimit = 2 * RuleTreeDepthLimit;
constexpr int64_t kMatchStepLimit = 200000;

// Shared by the nested Match calls of one root. Being thread-local, it keeps checks on different
// threads from using up each other's steps.
struct TMatchState
{
    int Depth = 0;
    int64_t Steps = 0;
};
thread_local TMatchState gMatch;

class TMatchGuard
{
public:
    TMatchGuard() noexcept
    {
        // Depth zero means that this is the outermost Match, so each root starts with a full step
        // budget.
        if (gMatch.Depth == 0)
            gMatch.Steps = 0;
        ++gMatch.Depth;
        // A call that is too deep is refused without counting a step. Once the steps are used up,
        // every further atom or list Match under this root fails at once and the recursion
        // unwinds.
        fOk = gMatch.Depth <= kMatchDepthLimit && ++gMatch.Steps <= kMatchStepLimit;
    }
    // The constructor counts the level even when it refuses the call, so the decrement needs no
    // condition.
    ~TMatchGuard() { --gMatch.Depth; }
    TMatchGuard(const TMatchGuard&) = delete;
    TMatchGuard& operator=(const TMatchGuard&) = delete;
    bool Ok() const noexcept { return fOk; }

private:
    bool fOk;
};

// Reads the part that starts at `pos` (1-based, on the opening character)
// up to its closing character, which is consumed.
std::string ReadPart(std::string_view pattern, int& pos, char close)
{
    // the character after the opening one; an opening character at the very
    // end leaves nothing to read
    size_t start = std::min(static_cast<size_t>(pos), pattern.size());
    // The first closing character ends the part, so brackets of one kind do not nest directly; a
    // named pattern can hold the inner one instead.
    size_t end = pattern.find(close, start);
    if (end == std::string_view::npos)
        end = pattern.size();
    // The index end counts from 0 and pos from 1, hence 2 to step past the closing character: in
    // "<ab>i" from pos 1, end is 3 and pos becomes 5, the "i". An unclosed part runs to the end of
    // the pattern and puts pos beyond it.
    pos = static_cast<int>(end) + 2;
    return std::string(pattern.substr(start, end - start));
}

// Unlike ReadPart this counts levels, so inner lists stay in the returned text: "(i(s)*)b" gives
// "i(s)*" and leaves pos at 8, on the "b".
std::string ReadParenthesised(std::string_view pattern, int& pos)
{
    size_t i = static_cast<size_t>(pos);
    int level = 1;
    size_t start = i;
    for (; i < pattern.size(); ++i)
    {
        if (pattern[i] == '(')
            ++level;
        else if (pattern[i] == ')' && --level == 0)
            break;
    }
    pos = static_cast<int>(i) + 2;
    return std::string(pattern.substr(start, i - start));
}

// Splits at '|', so ".i|s." gives "i" and "s". As the next '.' ends the group, an alternative that
// holds alternatives itself has to be a named pattern.
std::vector<std::string> ReadAlternatives(std::string_view pattern, int& pos)
{
    std::string all = ReadPart(pattern, pos, '.');
    std::vector<std::string> alts;
    size_t start = 0;
    // The extra round at all.size() stores the last alternative, which has no '|' after it.
    for (size_t i = 0; i <= all.size(); ++i)
        if (i == all.size() || all[i] == '|')
        {
            alts.push_back(all.substr(start, i - start));
            start = i + 1;
        }
    return alts;
}

// Works on a position of its own, so a failed try leaves the caller's position alone. Pattern text
// beyond the first element is not looked at.
bool MatchFromStart(TutlRuleNode& node, const std::string& pattern, TutlRuleSyntaxContext* context)
{
    int p = 1;
    return node.Match(pattern, p, context);
}

bool IsSection(std::string_view pattern, int pos)
{
    // the section sign in UTF-8
    return static_cast<size_t>(pos) + 1 <= pattern.size() &&
           static_cast<unsigned char>(pattern[pos - 1]) == 0xC2 &&
           static_cast<unsigned char>(pattern[pos]) == 0xA7;
}

// Accepts digits with an optional leading minus, such as "-3"; a lone "-" or an empty part is no
// integer.
bool IsIntegerPart(std::string_view part)
{
    if (part.empty())
        return false;
    size_t i = part.front() == '-' ? 1 : 0;
    if (i == part.size())
        return false;
    for (; i < part.size(); ++i)
        if (part[i] < '0' || part[i] > '9')
            return false;
    return true;
}

} // namespace

bool TutlRuleNode::Match(std::string_view pattern, int& position, TutlRuleSyntaxContext*)
{
    bool ok =
        position <= static_cast<int>(pattern.size()) && pattern[static_cast<size_t>(position - 1)] == '*';
    if (ok)
        ++position;
    Annotation = ok ? "" : "unexpected token!";
    return ok;
}

bool TutlRuleAtom::Match(std::string_view pattern, int& position, TutlRuleSyntaxContext* context)
{
    TMatchGuard guard;
    std::string msg = "unknown syntax!";
    bool ok = false;
    const std::string text = ValueText();
    // With the budget spent nothing is read: the position stays and the node fails with the
    // general message.
    if (!guard.Ok())
        ;
    else if (position > static_cast<int>(pattern.size()) || position < 1)
        msg = "unexpected end of source!";
    else if (IsSection(pattern, position))
    {
        const char letter = static_cast<size_t>(position) + 1 < pattern.size() ? pattern[position + 1] : '\0';
        // Two bytes for the sign in UTF-8 and one for the class letter.
        position += 3;
        // The symbol must not be declared yet. It is recorded only after this test, since
        // otherwise it would find itself.
        ok = IsSymbol() && !(context && context->IsDeclared(text, '?'));
        if (ok && context)
            context->Declare(text, letter);
        if (!ok)
            msg = "<unique symbol> expected!";
    }
    else
    {
        const char c = pattern[static_cast<size_t>(position - 1)];
        // Elements of one character share this; the position moves on whether or not the atom
        // fits.
        auto single = [&](bool cond, const char* failure)
        {
            ++position;
            ok = cond;
            if (!ok)
                msg = failure;
        };
        switch (c)
        {
        case '*':
        case '#':
            single(true, "");
            break;
        case '?':
            single(IsSymbol(), "<symbol> expected!");
            break;
        case '$':
            single(!IsSymbol(), "<literal> expected!");
            break;
        case '!':
            // Without a context nothing is known about declarations, so any symbol passes.
            single(IsSymbol() && (!context || context->IsDeclared(text, '?')), "<defined symbol> expected!");
            break;
        case '%':
        {
            const char letter = static_cast<size_t>(position) < pattern.size()
                                    ? pattern[static_cast<size_t>(position)]
                                    : '\0';
            // The class letter belongs to the element, so two characters are used. Unlike the
            // section sign, '%' accepts a symbol that is declared already.
            position += 2;
            ok = IsSymbol();
            if (ok && context)
                context->Declare(text, letter);
            if (!ok)
                msg = "<symbol> expected!";
            break;
        }
        case '^':
            single(IsObject(), "<object> expected!");
            break;
        case 'b':
            single(IsBoolean(), "<bool> expected!");
            break;
        case 'd':
            single(IsDouble(), "<numeric> literal expected!");
            break;
        case 'i':
            single(IsInteger(), "<integer> literal expected!");
            break;
        case 's':
            single(IsString(), "<string> expected!");
            break;
        case '"':
        {
            // This compares with ValueText, whereas '~' below uses StringValue and admits only
            // symbols, characters and strings.
            std::string want = ReadPart(pattern, position, '"');
            ok = text == want;
            if (!ok)
                msg = sy::Format("\"%s\" expected!", {want});
            break;
        }
        case '~':
        {
            // Steps from the '~' to the quote, where ReadPart expects to start.
            ++position;
            std::string want = ReadPart(pattern, position, '"');
            ok = (AtomType() == ratSymbol || AtomType() == ratChar || AtomType() == ratString) &&
                 StringValue() == want;
            if (!ok)
                msg = sy::Format("<string value %s> expected!", {want});
            break;
        }
        case '.':
        {
            std::vector<std::string> alts = ReadAlternatives(pattern, position);
            // Alternatives are tried in order and the first that fits ends the search, so a
            // general one such as '*' belongs last.
            for (const auto& alt : alts)
                if (MatchFromStart(*this, context ? context->Resolve(alt) : alt, context))
                {
                    ok = true;
                    break;
                }
            if (!ok)
                msg = "no match found!";
            break;
        }
        case '/':
        {
            ++position;
            ok = true;
            std::string_view t = text;
            size_t start = 0;
            // Cuts the text at its dots. Integer parts pass as they are, other parts must be
            // declared: "a.0.b" needs a and b. Without a context each part passes.
            for (size_t i = 0; i <= t.size() && ok; ++i)
                if (i == t.size() || t[i] == '.')
                {
                    std::string part(t.substr(start, i - start));
                    start = i + 1;
                    if (!IsIntegerPart(part) && context && !context->IsDeclared(part, '?'))
                    {
                        ok = false;
                        msg = "<defined record path> expected!>";
                    }
                }
            break;
        }
        case '<':
        {
            std::string name = ReadPart(pattern, position, '>');
            if (context)
            {
                std::string syntax = context->SyntaxText(name);
                ok = MatchFromStart(*this, syntax, context);
                if (!ok)
                    msg = sy::Format("<%s> expected!", {syntax});
            }
            else
                msg = "<undefined syntax> expected!";
            break;
        }
        default:
            if (c >= 'A' && c <= 'Z')
            {
                ++position;
                const TutlRuleSymbols* cls = context ? context->FindClass(c) : nullptr;
                // IsDeclared also sees the symbols of open scopes, so this can succeed even when
                // no class of the letter exists.
                ok = context && context->IsDeclared(text, c);
                if (!ok)
                    msg = cls ? sy::Format("<%s> expected!", {cls->Caption})
                              : std::string("unknown symbol expected!");
            }
            else
                single(false, "unknown symbol expected!");
            break;
        }
    }
    // Written last, because nested tries on this same node have set it too: success clears their
    // messages, failure puts the outermost one in their place.
    Annotation = ok ? "" : msg;
    return ok;
}

bool TutlRuleList::Match(std::string_view pattern, int& position, TutlRuleSyntaxContext* context)
{
    TMatchGuard guard;
    std::string msg = "unknown syntax!";
    bool ok = false;
    // Opened before the checks that can fail, since the pop below runs on each way out.
    if (context)
        context->PushScope();
    // Closes the scope on leaving, so '_' symbols declared by the children end with the list,
    // while class symbols stay.
    struct TPop
    {
        TutlRuleSyntaxContext* C;
        ~TPop()
        {
            if (C)
                C->PopScope();
        }
    } pop{context};
    if (!guard.Ok())
        ;
    else if (position > static_cast<int>(pattern.size()) || position < 1)
        msg = "unexpected end of source!";
    else
    {
        const char c = pattern[static_cast<size_t>(position - 1)];
        if (c == '*')
        {
            ++position;
            ok = true;
        }
        else if (c == '.')
        {
            for (const auto& alt : ReadAlternatives(pattern, position))
                if (MatchFromStart(*this, context ? context->Resolve(alt) : alt, context))
                {
                    ok = true;
                    break;
                }
            if (!ok)
                msg = "no match found!";
        }
        else if (c == '(')
        {
            const std::string items = ReadParenthesised(pattern, position);
            const int n = static_cast<int>(items.size());
            // The index p walks the elements and child walks the list; an element may use no
            // child, one or several. With "(?[i]{s})" and a symbol followed by two strings, '?'
            // takes the symbol, "[i]" nothing and "{s}" both strings.
            int child = 0;
            int p = 1;
            ok = true;
            while (p <= n && child < Count() && ok)
            {
                TutlRuleNode& node = *Item(child);
                const char ic = items[static_cast<size_t>(p - 1)];
                if (ic == '.')
                {
                    ok = false;
                    for (const auto& alt : ReadAlternatives(items, p))
                        if (MatchFromStart(node, context ? context->Resolve(alt) : alt, context))
                        {
                            ok = true;
                            break;
                        }
                    ++child;
                    if (!ok)
                        msg = "no match found!";
                }
                else if (ic == '<')
                {
                    std::string name = ReadPart(items, p, '>');
                    if (context)
                    {
                        std::string syntax = context->SyntaxText(name);
                        ok = MatchFromStart(node, syntax, context);
                        if (!ok)
                            msg = sy::Format("%s expected!", {syntax});
                    }
                    else
                    {
                        ok = false;
                        msg = "undefined syntax expected!";
                    }
                    ++child;
                }
                else if (ic == '[')
                {
                    std::string part = ReadPart(items, p, ']');
                    // An optional part that does not fit keeps the child, which is then tried
                    // against the next element.
                    if (MatchFromStart(node, context ? context->Resolve(part) : part, context))
                        ++child;
                }
                else if (ic == '{')
                {
                    std::string part = ReadPart(items, p, '}');
                    if (context)
                        part = context->Resolve(part);
                    // Takes as many children as fit, so a later element gets only what this one
                    // refuses: "{*}i" leaves nothing for the "i", and the list fails.
                    while (child < Count() && MatchFromStart(*Item(child), part, context))
                        ++child;
                }
                else
                {
                    // The child moves p itself, past however many characters its element takes.
                    ok = node.Match(items, p, context);
                    ++child;
                }
            }
            // When the children have run out, only optional or repeated parts may be left in the
            // pattern. A single integer fits "(i[s])", as "[s]" is skipped, but not "(is)".
            while (ok && p <= n)
            {
                const char ic = items[static_cast<size_t>(p - 1)];
                if (ic == '[')
                    ReadPart(items, p, ']');
                else if (ic == '{')
                    ReadPart(items, p, '}');
                else
                    ok = false;
            }
        }
        else
            msg = "(...) list expected!";
    }
    Annotation = ok ? "" : msg;
    return ok;
}

} // namespace sy
