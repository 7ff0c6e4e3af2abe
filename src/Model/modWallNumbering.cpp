/*
 * Gives the walls of one scope, such as a floor, their designations and finds the next free one. A
 * designation is split into tokens, the number is located with the help of a template, and the
 * options decide what happens to the parts before and after it. A numbering works on a sorted
 * collection of the scope's walls that has to be collected again when walls come or go.
 * TmodWallNumberer keeps one numbering per scope, has the provider create it, and refreshes or
 * drops it on update messages. Pasted walls enter through TmodWallRenumberer and end in
 * TmodWallNumbering::Renumber.
 */
#include "Model/modWallNumbering.h"

#include "Model/modFloor.h"
#include "Model/modWallStates.h"
#include "Options/optClusterSlot.h"
#include "Options/optTranslation.h"
#include "Persistence/spRefManager.h"
#include "Root/wObjects.h"
#include "Utils/utlCodePage.h"
#include "Utils/utlFormat.h"

#include <unicode/uchar.h>

#include <algorithm>

namespace sy
{

namespace
{
constexpr const char* kStandard = "Standard";
constexpr const char* kDefaultTemplate = "001";
// The two limits bound the search in Successor: so many steps on from the first candidate, then
// the plain numbers from 1 up to the second limit.
constexpr int kSuccessorTries = 199;
constexpr int kPlainNumbers = 1999;

std::unique_ptr<TmodWallNumberingProvider> gProvider;
std::unique_ptr<TmodWallNumberer> gNumberer;

std::string Trim(const std::string& text)
{
    // Strips blanks and control characters at both ends. The comparison is unsigned because the
    // bytes of an umlaut are negative as signed char and would be cut off as blanks. A text of
    // blanks alone becomes empty.
    size_t b = 0, e = text.size();
    while (b < e && static_cast<unsigned char>(text[b]) <= ' ')
        ++b;
    while (e > b && static_cast<unsigned char>(text[e - 1]) <= ' ')
        --e;
    return text.substr(b, e - b);
}

// The bytes of the UTF-8 character that starts at `at`: a lead byte with the
// continuation bytes after it (at most three); a stray byte is one character,
// as the character count of the code page helpers has it.
size_t WallNumberCharBytes(const std::string& text, size_t at)
{
    size_t end = at + 1;
    while (end < text.size() && end - at < 4 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        ++end;
    return end - at;
}

// The code point of a well-formed UTF-8 character of `bytes` bytes; -1 for
// anything else.
long WallNumberCodePoint(const std::string& text, size_t at, size_t bytes)
{
    const auto lead = static_cast<unsigned char>(text[at]);
    long c = 0;
    size_t expected = 1;
    if (lead < 0x80)
        return lead;
    if ((lead & 0xE0) == 0xC0)
        expected = 2, c = lead & 0x1F;
    else if ((lead & 0xF0) == 0xE0)
        expected = 3, c = lead & 0x0F;
    else if ((lead & 0xF8) == 0xF0)
        expected = 4, c = lead & 0x07;
    else
        return -1;
    // A character cut short has fewer bytes than its lead byte announces, and one with surplus
    // continuation bytes has more. Neither is decoded.
    if (bytes != expected)
        return -1;
    // Each continuation byte adds six bits. For "ä", the bytes C3 A4, the lead gives 3 and the
    // next byte 0x24, together 0xE4.
    for (size_t i = 1; i < bytes; ++i)
        c = (c << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3F);
    return c;
}

// The reverse of WallNumberCodePoint: 0xE4 becomes C3 A4 again. The value is not checked, so the
// caller must pass a valid code point.
void AppendWallNumberUtf8(std::string& out, long c)
{
    if (c < 0x80)
        out += static_cast<char>(c);
    else if (c < 0x800)
    {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    else if (c < 0x10000)
    {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    else
    {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The designation with every letter case-folded, character by character, by
// Unicode's simple case folding as ICU keeps it, so that "Ä01" and "ä01", "Ș01"
// and "ș01", "ẞ" and "ß" or "Ａ" and "ａ" are one designation to the used list,
// as to a string list that ignores case; bytes that form no character stay as
// they are.
std::string WallNumberFoldCase(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t at = 0; at < text.size();)
    {
        const size_t bytes = WallNumberCharBytes(text, at);
        const long c = WallNumberCodePoint(text, at, bytes);
        // Surrogates and values above 0x10FFFF are no characters even when their bytes are well
        // formed, so they are copied through instead of being folded.
        if (c < 0 || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            out.append(text, at, bytes);
        else
            AppendWallNumberUtf8(out, u_foldCase(static_cast<UChar32>(c), U_FOLD_CASE_DEFAULT));
        at += bytes;
    }
    return out;
}

// Digit runs by value, of any length.
int WallNumberingCompareDigitValues(const std::string& a, const std::string& b)
{
    // Without leading zeros the longer run is the larger number, and runs of equal length compare
    // digit by digit. No conversion can overflow: "007" equals "7", "10" is above "9", and a run
    // of zeros becomes empty and equals any other.
    size_t ia = a.find_first_not_of('0'), ib = b.find_first_not_of('0');
    const std::string va = ia == std::string::npos ? std::string() : a.substr(ia);
    const std::string vb = ib == std::string::npos ? std::string() : b.substr(ib);
    if (va.size() != vb.size())
        return va.size() < vb.size() ? -1 : 1;
    const int c = va.compare(vb);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Digit tokens by value; other tokens by length, then by character codes.
int CompareTokenTexts(const TSubString& a, const TSubString& b)
{
    if (a.Kind() == tkDigits && b.Kind() == tkDigits)
        return WallNumberingCompareDigitValues(a.Text(), b.Text());
    // The length goes first, so "B" sorts before "AA", as in a count that runs through the single
    // letters before the double ones.
    if (a.Length() != b.Length())
        return a.Length() < b.Length() ? -1 : 1;
    const int c = a.Text().compare(b.Text());
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

bool IsWordToken(const TSubString& token)
{
    return token.Kind() == tkDigits || token.Kind() == tkLetters;
}

bool ContainsCI(const std::vector<std::string>& list, const std::string& name)
{
    // Both sides are folded, so neither the caller nor the list has to hold folded names.
    const std::string key = WallNumberFoldCase(name);
    return std::any_of(list.begin(), list.end(),
                       [&](const std::string& s) { return WallNumberFoldCase(s) == key; });
}

TspId IdOf(const TObject* object)
{
    return TspRefManager::Instance().GetId(object);
}
} // namespace

EmodWallNumberException::EmodWallNumberException(const std::string& designation)
    : Exception(Format("Neue Wandnummer (Nachfolger von %s) kann nicht ermittelt werden", {designation}))
{
}

// Finds the number token that matches the pattern, then the nearest digit or letter token on each
// side, passing over separators. Without a match the number index is -1 and the code keeps its
// initial value.
TmodNumberLocation LocateNumber(const TTokenizedString& name, const TTokenizedString& pattern)
{
    TmodNumberLocation loc;
    int other = -1;
    if (!name.FindMatch(pattern, loc.Number, 3, other))
    {
        loc.Number = -1;
        return loc;
    }
    for (int i = loc.Number - 1; i >= 0 && loc.Prefix < 0; --i)
        if (IsWordToken(name.Items(i)))
            loc.Prefix = i;
    for (int i = loc.Number + 1; i < name.Count() && loc.Suffix < 0; ++i)
        if (IsWordToken(name.Items(i)))
            loc.Suffix = i;
    // The code adds 2 for the number, 1 for a prefix and 4 for a suffix, so 2, 3, 6 and 7 can
    // occur. For the tokens A, -, 001, -, B the number is at 2, the prefix at 0, the suffix at 4
    // and the code is 7.
    loc.Code = 2 + (loc.Prefix >= 0 ? 1 : 0) + (loc.Suffix >= 0 ? 4 : 0);
    return loc;
}

// --- parameters and the numbering of one scope -------------------------------------------

TmodWallNumberingParameters::TmodWallNumberingParameters(const std::string& pattern)
{
    Template = Trim(pattern);
    if (Template.empty())
        Template = kDefaultTemplate;
    // Counts the digits at the end of the template only: "A-001" adds 3, "001-A" adds none.
    // NormalizeName does its work only for more than one digit.
    for (auto it = Template.rbegin(); it != Template.rend() && IsDigit(*it); ++it)
        ++Digits;
}

TmodWallNumbering::TmodWallNumbering(std::string name, const TmodWallNumberingParameters* parameters,
                                     TwObject* scope)
    : fName(std::move(name)), fParameters(parameters ? *parameters : TmodWallNumberingParameters())
{
    // The scope has to be set before the walls are collected, as CollectWalls asks for it.
    fScope.Set(scope);
    CollectWalls(nullptr);
}

TmodWallNumbering::~TmodWallNumbering() = default;

TwObject* TmodWallNumbering::Scope() const
{
    // Null when the reference yields no object. CollectWalls then simply finds no walls.
    return dynamic_cast<TwObject*>(fScope.Get());
}

TmodSuccessorModes TmodWallNumbering::GetModes()
{
    // Asks for existing options without creating them. Until they exist the initial values of the
    // modes apply.
    if (TmodWallNumberingOptions* options = TmodWallNumberingOptions::InstanceIfAny())
        return options->GetModes();
    return TmodSuccessorModes();
}

void TmodWallNumbering::SortWalls(TWallList& list)
{
    // selection sort: of equal designations the first stays first
    for (int i = 0; i < list.Count(); ++i)
    {
        int best = i;
        for (int j = i + 1; j < list.Count(); ++j)
        {
            TWall* a = list.GetWall(j);
            TWall* b = list.GetWall(best);
            // Empty places in the list take part as empty designations, so they need no treatment
            // of their own. Each comparison splits both names anew.
            const std::string na = a ? a->Ident() : std::string();
            const std::string nb = b ? b->Ident() : std::string();
            if (CompareNames(na, nb) < 0)
                best = j;
        }
        if (best != i)
            list.Exchange(i, best);
    }
}

// Builds the designation that follows a name, whether free or not. In the modes, 0 drops the
// prefix or suffix, 1 keeps it and 2 counts it up. An empty name counts on from the template.
void TmodWallNumbering::NextNumber(const std::string& name, std::string& result)
{
    TTokenizedString tokens(name.empty() ? fParameters.Template : name);
    const TTokenizedString pattern(fParameters.Template);
    const TmodNumberLocation loc = LocateNumber(tokens, pattern);
    const TmodSuccessorModes m = GetModes();
    const int p = m.PrefixMode, s = m.SuffixMode;
    switch (loc.Code)
    {
    case 2:
        tokens.Items(loc.Number).Increment();
        break;
    case 3:
        if (p == 2)
            tokens.Items(loc.Prefix).Increment();
        // The number rests only when the prefix is counted up and IncNumber is off. With A-001 and
        // mode 2, IncNumber off changes the A alone, and IncNumber on changes the A and the 001.
        if (m.IncNumber || p != 2)
            tokens.Items(loc.Number).Increment();
        // Removes everything before the number, separators included. Code 3 guarantees a prefix,
        // so the range is never empty, and the number's index is not needed afterwards.
        if (p == 0)
            tokens.DeleteRange(0, loc.Number - 1);
        break;
    case 6:
        if (s == 2)
            tokens.Items(loc.Suffix).Increment();
        if (m.IncNumber || s != 2)
            tokens.Items(loc.Number).Increment();
        // Removes everything behind the number, with the separators, so that no dash is left at
        // the end.
        if (s == 0)
            tokens.DeleteRange(loc.Number + 1, tokens.Count() - 1);
        break;
    case 7:
        if (p == 2)
            tokens.Items(loc.Prefix).Increment();
        if (s == 2)
            tokens.Items(loc.Suffix).Increment();
        // With both parts present the number rests only if at least one of them is counted up and
        // IncNumber is off.
        if (m.IncNumber || (p != 2 && s != 2))
            tokens.Items(loc.Number).Increment();
        // the tokens after the number first: the number's index stays valid
        if (s == 0)
            tokens.DeleteRange(loc.Number + 1, tokens.Count() - 1);
        if (p == 0)
            tokens.DeleteRange(0, loc.Number - 1);
        break;
    default:
    {
        // The name does not fit the template. The last digit token is counted up: of the tokens A,
        // 1, B, 22, C that is 22. Without digits it is the last token, and a name without tokens
        // stays unchanged.
        int last = -1;
        for (int i = 0; i < tokens.Count(); ++i)
            if (tokens.Items(i).Kind() == tkDigits)
                last = i;
        if (last < 0)
            last = tokens.Count() - 1;
        if (last >= 0)
            tokens.Items(last).Increment();
        break;
    }
    }
    result = tokens.ToText();
}

// Orders by number first, so B-001 comes before A-002. For equal numbers the code decides: 001,
// then A-001, then 001-A, then A-001-A. Only then do suffix and prefix count, in that order.
int TmodWallNumbering::CompareNames(const std::string& a, const std::string& b)
{
    const TTokenizedString ta(a), tb(b), pattern(fParameters.Template);
    const TmodNumberLocation la = LocateNumber(ta, pattern);
    const TmodNumberLocation lb = LocateNumber(tb, pattern);
    if (la.Code != 0 && lb.Code != 0)
    {
        int c = CompareTokenTexts(ta.Items(la.Number), tb.Items(lb.Number));
        if (c != 0)
            return c;
        if (la.Code != lb.Code)
            return la.Code < lb.Code ? -1 : 1;
        if (la.Code == 6 || la.Code == 7)
            c = CompareTokenTexts(ta.Items(la.Suffix), tb.Items(lb.Suffix));
        if (c == 0 && (la.Code == 3 || la.Code == 7))
            c = CompareTokenTexts(ta.Items(la.Prefix), tb.Items(lb.Prefix));
        if (c != 0)
            return c;
    }
    // Reached when the parts above are equal or a name does not fit the template. Only the token
    // counts are compared, so 0 does not mean that the two texts are the same.
    if (ta.Count() != tb.Count())
        return ta.Count() < tb.Count() ? -1 : 1;
    return 0;
}

// The two checks differ: names in the used list are compared without regard to case, the
// designations of the collected walls exactly. Without a used list only the walls count. Their
// designations are read at each call, so a change made meanwhile is seen.
bool TmodWallNumbering::IsFree(const std::string& name, const std::vector<std::string>* used)
{
    if (used && ContainsCI(*used, name))
        return false;
    for (int i = 0; i < fWalls.Count(); ++i)
        if (TWall* wall = fWalls.GetWall(i))
            if (wall->Ident() == name)
                return false;
    return true;
}

void TmodWallNumbering::NormalizeName(const std::string& name, std::string& result)
{
    // characters, not bytes: an umlaut is replaced whole, and counts as one
    result = name;
    // The first character is replaced by that of the template: with the template "A01", "B12"
    // becomes "A12". Different names can become the same this way, which is why callers test the
    // result and not the original.
    if (fParameters.Digits > 1 && Utf8CharCount(name) > 1 && !fParameters.Template.empty())
        result = fParameters.Template.substr(0, WallNumberCharBytes(fParameters.Template, 0)) +
                 name.substr(WallNumberCharBytes(name, 0));
}

void TmodWallNumbering::GetLastName(std::string& result)
{
    TWall* last = nullptr;
    // Relies on the order left by CollectWalls: the last wall in the list has the highest
    // designation. Without walls the template stands in.
    for (int i = fWalls.Count() - 1; i >= 0 && !last; --i)
        last = fWalls.GetWall(i);
    result = last ? last->Ident() : fParameters.Template;
}

// Replaces the collection with the walls directly below the scope; walls deeper down are not
// searched. Walls added to or removed from the scope later do not appear until the next call.
void TmodWallNumbering::CollectWalls(TObject* excluded)
{
    fWalls.Clear();
    TwObject* scope = Scope();
    TwObjectList* children = scope ? scope->ChildrenIfAny() : nullptr;
    for (int i = 0; children && i < children->GetCount(); ++i)
        if (auto* wall = dynamic_cast<TWall*>(children->GetItem(i)))
            if (wall != excluded)
                fWalls.Add(wall);
    SortWalls(fWalls);
}

std::string TmodWallNumbering::Successor(const std::string& name, bool unique,
                                         const std::vector<std::string>* used)
{
    std::string r;
    NextNumber(name, r);
    // Without the demand for uniqueness the result may be a designation already in use.
    if (!unique)
        return r;
    // The first candidate comes from the name itself, and up to 199 more each count on from the
    // one before.
    for (int i = 0; i < kSuccessorTries && !IsFree(r, used); ++i)
    {
        std::string next;
        NextNumber(r, next);
        r = next;
    }
    // When a collected wall still holds the candidate, the plain numbers "1", "2" and so on are
    // tried, without the template's leading zeros or prefix.
    if (!IsFree(r, nullptr))
        for (int i = 1; i <= kPlainNumbers && !IsFree(r, used); ++i)
            r = std::to_string(i);
    // This check covers both searches. The exception names the designation the search began with,
    // not the last candidate.
    if (!IsFree(r, used))
        throw EmodWallNumberException(name);
    return r;
}

// Counts on from the highest designation and does not fill holes: with 001 and 003 present the
// search starts after 003, and 002 stays unused. In an empty scope the template itself is the
// first name.
std::string TmodWallNumbering::FirstFreeName()
{
    bool any = false;
    for (int i = 0; i < fWalls.Count() && !any; ++i)
        any = fWalls.GetWall(i) != nullptr;
    if (!any)
        return fParameters.Template;
    std::string last;
    GetLastName(last);
    return Successor(last, true, nullptr);
}

bool TmodWallNumbering::CheckNames(TWallList& walls)
{
    // With no walls in the scope this returns before duplicates among the given walls are looked
    // for. Renumber therefore checks each name again before using it.
    if (fWalls.IsEmpty() || walls.IsEmpty())
        return true;
    std::vector<std::string> seen;
    for (int i = 0; i < walls.Count(); ++i)
    {
        TWall* wall = walls.GetWall(i);
        if (!wall)
            continue;
        std::string n;
        NormalizeName(wall->Ident(), n);
        // One name that is taken in the scope, or that occurs twice among the given walls after
        // normalizing, decides for the whole list.
        if (!IsFree(n, nullptr) || ContainsCI(seen, n))
            return false;
        seen.push_back(n);
    }
    return true;
}

void TmodWallNumbering::Assign(TWall& wall, const std::string& designation, std::vector<std::string>& used)
{
    // a locked wall's controller ignores the change: it keeps its designation
    if (TWallPropertyController* controller = wall.GetPropertyController())
        controller->SetIdent(designation);
    // The designation counts as used even if the wall did not accept it, and the one the wall
    // really has is added too. Neither is then given to a later wall.
    used.push_back(designation);
    if (wall.Ident() != designation)
        used.push_back(wall.Ident());
}

void TmodWallNumbering::Renumber(TWallList& walls, TObject* excluded)
{
    // The collection comes first, since both FirstFreeName and CheckNames work on it. Sorting
    // reorders the caller's list, so that new numbers are handed out in the order of the old
    // designations.
    CollectWalls(excluded);
    SortWalls(walls);
    std::string f = FirstFreeName();
    std::vector<std::string> used;
    if (CheckNames(walls))
    {
        // The names as a whole fit, so the walls keep them in normalized form. The test against
        // the used list catches duplicates that CheckNames passes over in an empty scope.
        for (int i = 0; i < walls.Count(); ++i)
            if (TWall* wall = walls.GetWall(i))
            {
                std::string n;
                NormalizeName(wall->Ident(), n);
                if (IsFree(n, nullptr) && !ContainsCI(used, n))
                    Assign(*wall, n, used);
                else
                {
                    f = Successor(f, true, &used);
                    Assign(*wall, f, used);
                }
            }
    }
    else if (fParameters.Mode == 1)
    {
        // Mode 1 gives up all the walls' own names and numbers them in one run from the first
        // name. A successor is sought only when another wall needs it, so nothing is searched
        // after the last one.
        bool first = true;
        for (int i = 0; i < walls.Count(); ++i)
            if (TWall* wall = walls.GetWall(i))
            {
                if (!first)
                    f = Successor(f, true, &used);
                first = false;
                Assign(*wall, f, used);
            }
    }
    else
    {
        // In the other modes a wall keeps its name where it can. If the scope has 001 and 002 and
        // the walls are 002 and 005, the first name is 003: the wall 002 becomes 003 and 005
        // stays.
        for (int i = 0; i < walls.Count(); ++i)
            if (TWall* wall = walls.GetWall(i))
            {
                std::string n;
                NormalizeName(wall->Ident(), n);
                if (IsFree(n, &used))
                    Assign(*wall, n, used);
                else
                {
                    // a wall before may have kept F as its own designation
                    if (!IsFree(f, &used))
                        f = Successor(f, true, &used);
                    Assign(*wall, f, used);
                    // Moves on at once, so that the next wall without a free name finds a fresh
                    // candidate.
                    f = Successor(f, true, &used);
                }
            }
    }
}

// --- the provider -----------------------------------------------------------------------

TmodWallNumberingProvider& TmodWallNumberingProvider::Instance()
{
    if (!gProvider)
        gProvider.reset(new TmodWallNumberingProvider());
    return *gProvider;
}

void TmodWallNumberingProvider::Release()
{
    // References obtained from Instance end here. A later Instance call starts with an empty list
    // of factories.
    gProvider.reset();
}

void TmodWallNumberingProvider::Register(TmodWallNumberingFactory factory)
{
    // A factory without a create function is dropped, so CreateNumbering can call those in the
    // list untested.
    if (factory.Create)
        fFactories.push_back(std::move(factory));
}

std::unique_ptr<TmodWallNumbering>
TmodWallNumberingProvider::CreateNumbering(const std::string& name,
                                           const TmodWallNumberingParameters* parameters, TwObject* scope)
{
    // The name decides first, then the first factory marked as default, then the built-in
    // numbering. Of several factories with the same name the one registered first is used.
    for (const auto& f : fFactories)
        if (f.Name == name)
            return f.Create(name, parameters, scope);
    for (const auto& f : fFactories)
        if (f.Default)
            return f.Create(name, parameters, scope);
    return std::make_unique<TmodWallNumbering>(kStandard, parameters, scope);
}

// --- the numberer -----------------------------------------------------------------------

TmodWallNumberer& TmodWallNumberer::Instance()
{
    if (!gNumberer)
        gNumberer.reset(new TmodWallNumberer());
    return *gNumberer;
}

TmodWallNumberer* TmodWallNumberer::InstanceIfAny() noexcept
{
    // Does not create the numberer, so the result is null before the first Instance call and after
    // Release.
    return gNumberer.get();
}

void TmodWallNumberer::Release()
{
    gNumberer.reset();
}

TmodWallNumberer::~TmodWallNumberer()
{
    // Signs off from the update manager, so that no message goes to a destroyed numberer. The
    // manager may already be gone at program end.
    if (TUpdateManager* um = TUpdateManager::Instance())
        um->RemoveObject(this);
}

// Besides looking up, this removes an entry that belongs to another scope with the same id, so a
// search can change the table.
TmodWallNumberer::TEntry* TmodWallNumberer::Find(const TwObject* scope)
{
    const TspId id = IdOf(scope);
    const auto it = fTable.find(id);
    if (it == fTable.end())
        return nullptr;
    // a handle is reused after a free: the entry counts only for its own scope
    if (it->second.Scope.Get() != scope)
    {
        fTable.erase(it);
        return nullptr;
    }
    return &it->second;
}

TmodWallNumbering& TmodWallNumberer::GetNumbering(TwObject* scope)
{
    if (TEntry* e = Find(scope))
        return *e->Numbering;
    TEntry entry;
    entry.Scope.Set(scope);
    entry.Numbering = TmodWallNumberingProvider::Instance().CreateNumbering(std::string(), nullptr, scope);
    // The numbering is held by pointer. Moving the entry into the table does not move the
    // numbering itself, so this reference stays good until the entry is dropped or replaced.
    TmodWallNumbering& numbering = *entry.Numbering;
    const TspId id = IdOf(scope);
    if (id != 0)
        fTable[id] = std::move(entry);
    else
    {
        // an unregistered scope cannot be keyed: its numbering lives until the next one
        fTable[0] = std::move(entry);
    }
    return numbering;
}

bool TmodWallNumberer::HasNumbering(const TwObject* scope) const
{
    const auto it = fTable.find(IdOf(scope));
    // The same test of the scope as in Find, but a stale entry is left in place.
    return it != fTable.end() && it->second.Scope.Get() == scope;
}

void TmodWallNumberer::Renumber(TWallList& walls, TwObject* scope)
{
    // Renumber collects the walls anew, so the result does not depend on a refresh that is still
    // pending.
    GetNumbering(scope).Renumber(walls, nullptr);
}

void TmodWallNumberer::Refresh(TwObject* scope)
{
    if (!scope)
        return;
    if (IsLocked())
    {
        // While locked the scope is only noted. It is kept as a reference and not as a bare
        // pointer because it may be gone when the lock ends.
        TmodWeakRef r;
        r.Set(scope);
        fPending.push_back(r);
        return;
    }
    GetNumbering(scope).CollectWalls(nullptr);
}

void TmodWallNumberer::DropNumbering(const TwObject* scope)
{
    // Find makes sure that the entry belongs to this scope before it is erased by its id.
    if (Find(scope))
        fTable.erase(IdOf(scope));
}

void TmodWallNumberer::BeginUpdate()
{
    // Only the outermost lock starts with an empty list. A nested one must keep the scopes noted
    // so far.
    if (!IsLocked())
        fPending.clear();
    Lock();
}

void TmodWallNumberer::EndUpdate()
{
    Unlock();
    if (IsLocked())
        return;
    // The list is moved out before the loop, because Refresh adds to fPending if a lock is set
    // again meanwhile. The clear puts the moved-from vector into a defined state.
    std::vector<TmodWeakRef> pending = std::move(fPending);
    fPending.clear();
    for (const TmodWeakRef& r : pending)
        if (auto* scope = dynamic_cast<TwObject*>(r.Get()))
            Refresh(scope);
}

void TmodWallNumberer::Update(TMessage* message)
{
    if (!message)
        return;
    const uint32_t code = message->Code;
    const bool removal = code == wmRemoved || code == wmRemovedFromDocument || code == wmBeforeRemoval;
    // When a floor goes, its numbering goes with it. The return keeps the message from the wall
    // branch below.
    if (removal && dynamic_cast<TFloor*>(message->Subject))
    {
        DropNumbering(static_cast<TFloor*>(message->Subject));
        return;
    }
    // Walls that come or go change the collection of their owner only. A wall without an owner is
    // harmless, as Refresh returns on null.
    if (removal || code == wmInserted)
        if (auto* wall = dynamic_cast<TWall*>(message->Subject))
            Refresh(wall->GetOwner());
}

// --- the renumberer of pasted walls ------------------------------------------------------

bool TmodWallRenumberer::Accepts(TwObject* object)
{
    return dynamic_cast<TWall*>(object) != nullptr;
}

void TmodWallRenumberer::Renumber(TwObject* target, TwReferenceList& objects)
{
    // Picks the walls out of the mixed objects; the others stay as they are. Without a target or
    // without walls nothing is numbered.
    TWallList walls;
    for (int i = 0; i < objects.GetCount(); ++i)
        if (auto* wall = dynamic_cast<TWall*>(objects.GetObject(i)))
            walls.Add(wall);
    if (target && !walls.IsEmpty())
        TmodWallNumberer::Instance().Renumber(walls, target);
}

// --- options ----------------------------------------------------------------------------

TmodSuccessorModeEntry::TmodSuccessorModeEntry(std::string name)
    : ToptFixedComboEntry<TmodSuccessorModeEntry>(std::move(name), {"Unterdrücken", "Beibehalten", "Erhöhen"},
                                                  0)
{
}

TmodWallNumberingOptions::TmodWallNumberingOptions(TAccessControl* control)
    : ToptSYCluster("Common.WallNumbering.Default", false, control)
{
}

TmodWallNumberingOptions::~TmodWallNumberingOptions()
{
    // Clears the shared slot, so that InstanceIfAny does not hand out a destroyed cluster.
    ToptClusterInstance<TmodWallNumberingOptions>::Forget(this);
}

TmodWallNumberingOptions& TmodWallNumberingOptions::Instance()
{
    return ToptClusterInstance<TmodWallNumberingOptions>::Instance();
}

TmodWallNumberingOptions* TmodWallNumberingOptions::InstanceIfAny() noexcept
{
    return ToptClusterInstance<TmodWallNumberingOptions>::InstanceIfAny();
}

void TmodWallNumberingOptions::DefineEntries()
{
    // The names are the keys used by the getters and by BuildPages and must stay the same in all
    // three places.
    AddEntry(std::make_unique<TmodSuccessorModeEntry>("PrefixMode"));
    AddBoolean("IncNumber", true);
    AddEntry(std::make_unique<TmodSuccessorModeEntry>("SuffixMode"));
}

void TmodWallNumberingOptions::BuildPages(ToptPageDescriptions& pages)
{
    ToptPageDescription page;
    page.ClusterPath = Path();
    const char* group = "Vergabe neuer Nummern";
    // The captions come from an entry object, so the order shown on the page is the order of the
    // stored index.
    const std::vector<std::string> items = TmodSuccessorModeEntry("").Items();
    ToptOptionDescription prefix;
    prefix.Editor = ToptEditorKind::Enumeration;
    prefix.Entry = "PrefixMode";
    prefix.Caption = "Präfix, z.B. A-001";
    prefix.Group = group;
    prefix.Items = items;
    page.Options.push_back(prefix);
    ToptOptionDescription inc;
    inc.Editor = ToptEditorKind::CheckBox;
    inc.Entry = "IncNumber";
    inc.Caption = "Nummer immer erhöhen";
    inc.Group = group;
    page.Options.push_back(inc);
    // The copy takes over editor, group and choices; only the entry name and the caption differ.
    ToptOptionDescription suffix = prefix;
    suffix.Entry = "SuffixMode";
    suffix.Caption = "Suffix, z.B. 001-A";
    page.Options.push_back(suffix);
    pages.push_back(std::move(page));
}

int TmodWallNumberingOptions::Mode(const char* key) const
{
    auto* e = dynamic_cast<TmodSuccessorModeEntry*>(FindEntry(key));
    if (!e)
        return 0;
    // The position in the list is the mode itself: 0 drop, 1 keep, 2 count up. Reordering the
    // captions would change what NextNumber does. A missing entry or an index outside this range
    // counts as 0.
    const int index = e->GetItemIndex();
    return index >= 0 && index <= 2 ? index : 0;
}

int TmodWallNumberingOptions::GetPrefixMode() const
{
    return Mode("PrefixMode");
}

int TmodWallNumberingOptions::GetSuffixMode() const
{
    return Mode("SuffixMode");
}

bool TmodWallNumberingOptions::GetIncNumber() const
{
    auto* e = dynamic_cast<ToptBooleanEntry*>(FindEntry("IncNumber"));
    // A missing entry gives true, the same value DefineEntries sets at the start.
    return e ? e->Value : true;
}

TmodSuccessorModes TmodWallNumberingOptions::GetModes() const
{
    TmodSuccessorModes m;
    m.PrefixMode = GetPrefixMode();
    m.SuffixMode = GetSuffixMode();
    m.IncNumber = GetIncNumber();
    return m;
}

void RegisterWallNumbering()
{
    ToptTranslation& captions = ToptTranslation::Instance();
    captions.Add("Common", "Allgemein");
    captions.Add("WallNumbering", "Wandnummerierung");
    captions.Add("Default", "Standard");
    // Creates the options now, because GetModes only asks whether they exist.
    TmodWallNumberingOptions::Instance();
    TUpdateLocks::Instance()->Register(&TmodWallNumberer::Instance(), TmodWallNumberer::kLockPriority);
    TclpRenumberer::Instance().Register(std::make_unique<TmodWallRenumberer>());
}

void UnregisterWallNumbering()
{
    // The numberer goes first, and with it the numberings in its table, before the provider that
    // created them.
    TmodWallNumberer::Release();
    TmodWallNumberingProvider::Release();
    // the cluster belongs to the option base, which frees it
    ToptClusterInstance<TmodWallNumberingOptions>::Forget();
}

} // namespace sy
