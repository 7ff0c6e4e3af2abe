/*
 * Turns a delimited text into items and back, cuts and counts substrings, and keeps names, objects
 * and boxed values in small vector-backed collections searched from the front. In the delimited
 * list, SetDelimitedText cuts the text and hands each piece to Unquote, while GetDelimitedText
 * joins what FormatItem writes, so the two directions must agree on the quoting rules. The string
 * map and the multi-object map each keep two parallel vectors in which one index stands for one
 * entry, and their changes must touch both. Ownership flags given to the maps decide whether
 * stored objects are deleted with them.
 */
#include "Utils/utlStringLists.h"

#include "Utils/utlAssert.h"
#include "Utils/utlFormat.h"

#include <algorithm>

namespace sy
{

namespace
{

// Works on its own copy and shifts a to z only, so the result does not depend on the locale and
// bytes above 127 stay as they are.
std::string UpperAsciiName(std::string s)
{
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return s;
}

} // namespace

// --- TDelimitedStringList ------------------------------------------------------------

TDelimitedStringList::TDelimitedStringList(char delimiter, bool quoting, char quoteChar)
    : fDelimiter(delimiter), fQuoting(quoting), fQuoteChar(quoteChar)
{
}

const std::string& TDelimitedStringList::Item(int index) const
{
    if (index < 0 || index >= Count())
        throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    return Strings[static_cast<size_t>(index)];
}

// The name ends at the first '=': "a=b=c" has the name "a" and the value "b=c". Without a '=' find
// gives npos, and substr then returns the whole item as the name, while GetValue returns an empty
// text.
std::string TDelimitedStringList::GetName(int index) const
{
    const std::string& s = Item(index);
    return s.substr(0, s.find('='));
}

std::string TDelimitedStringList::GetValue(int index) const
{
    const std::string& s = Item(index);
    const size_t p = s.find('=');
    return p == std::string::npos ? std::string() : s.substr(p + 1);
}

int TDelimitedStringList::IndexOfName(const std::string& name) const
{
    const std::string n = UpperAsciiName(name);
    for (int i = 0; i < Count(); ++i)
        if (UpperAsciiName(GetName(i)) == n)
            return i;
    return -1;
}

// GetName checks the index through Item, which is why the write below can index directly. The name
// is a copy taken before the item is overwritten. An item without '=' keeps its whole text as the
// name: "abc" set to "1" becomes "abc=1".
void TDelimitedStringList::SetValue(int index, const std::string& value)
{
    const std::string name = GetName(index);
    Strings[static_cast<size_t>(index)] = Format("%s=%s", {name, value});
}

void TDelimitedStringList::AddPair(const std::string& name, const std::string& value)
{
    Strings.push_back(Format("%s=%s", {name, value}));
}

std::string TDelimitedStringList::Unquote(const std::string& piece) const
{
    // Only a piece with the quote character at both ends is unquoted. The size check keeps a piece
    // that is one single quote character from counting as its own opening and closing quote.
    if (!fQuoting || piece.size() < 2 || piece.front() != fQuoteChar || piece.back() != fQuoteChar)
        return piece;
    const std::string inner = piece.substr(1, piece.size() - 2);
    std::string out;
    for (size_t i = 0; i < inner.size(); ++i)
    {
        out += inner[i];
        // A doubled quote character stands for one, so the second is skipped: the piece "a""b"
        // yields a"b. A quote character that is not doubled is kept.
        if (inner[i] == fQuoteChar && i + 1 < inner.size() && inner[i + 1] == fQuoteChar)
            ++i;
    }
    return out;
}

void TDelimitedStringList::SetDelimitedText(const std::string& text)
{
    Strings.clear();
    std::string piece;
    size_t quotes = 0;
    for (char c : text)
    {
        // With quoting on, a delimiter cuts only after an even number of quote characters in the
        // current piece. In "a,b",c the first comma comes after one quote and stays in the piece;
        // the second comes after two and ends it. Doubled quotes add two and leave the parity
        // unchanged.
        if (c == fDelimiter && (!fQuoting || quotes % 2 == 0))
        {
            Strings.push_back(Unquote(piece));
            piece.clear();
            quotes = 0;
            continue;
        }
        if (c == fQuoteChar)
            ++quotes;
        piece += c;
    }
    // Text after the last delimiter counts only when there is some: "a," gives one item, but
    // "a,,b" gives three. An empty last item has to be written as a pair of quote characters,
    // which is not an empty piece and which Unquote turns into an empty item.
    if (!piece.empty())
        Strings.push_back(Unquote(piece));
}

std::string TDelimitedStringList::FormatItem(int index) const
{
    const std::string& s = Item(index);
    if (!fQuoting)
        return s;
    // Quoted when it holds a blank - and also when it holds the delimiter or
    // the quote character, or is an empty last item, which would otherwise
    // not read back as written.
    const bool quote = s.find(' ') != std::string::npos || s.find(fDelimiter) != std::string::npos ||
                       s.find(fQuoteChar) != std::string::npos || (s.empty() && index == Count() - 1);
    if (!quote)
        return s;
    std::string out(1, fQuoteChar);
    for (char c : s)
    {
        // Inner quote characters are doubled, the form Unquote folds back to one.
        if (c == fQuoteChar)
            out += fQuoteChar;
        out += c;
    }
    out += fQuoteChar;
    return out;
}

std::string TDelimitedStringList::GetDelimitedText() const
{
    std::string out;
    for (int i = 0; i < Count(); ++i)
    {
        if (i > 0)
            out += fDelimiter;
        out += FormatItem(i);
    }
    return out;
}

// --- text helpers ----------------------------------------------------------------------

void SplitAtSeparator(const std::string& text, const std::string& separator, std::string& before,
                      std::string& after)
{
    // An empty separator is treated as not found, since find would otherwise match it at position
    // 0 and leave before empty.
    const size_t p = separator.empty() ? std::string::npos : text.find(separator);
    if (p == std::string::npos)
    {
        // The copy comes before the clear because after may be the same string as text.
        before = text;
        after.clear();
        return;
    }
    // copies first: before or after may be the text itself
    std::string b = text.substr(0, p);
    std::string a = text.substr(p + separator.size());
    before = std::move(b);
    after = std::move(a);
}

int TStringUtilities::CountOccurrences(const std::string& text, const std::string& part)
{
    // An empty part would be found at the same position again and again, as the search moves on by
    // the part's size, so the loop would not end.
    if (part.empty())
        return 0;
    // The search resumes behind each hit, so "aa" occurs twice in "aaaa", not three times.
    int n = 0;
    for (size_t p = text.find(part); p != std::string::npos; p = text.find(part, p + part.size()))
        ++n;
    return n;
}

std::vector<std::string> TStringUtilities::SplitDelimited(const std::string& text, char delimiter)
{
    TDelimitedStringList list(delimiter, false, '"');
    list.SetDelimitedText(text);
    // Each item as a line: line breaks inside items (CR, LF, CR LF) start
    // new items; a break at an item's end adds an empty one.
    std::vector<std::string> lines;
    for (const std::string& item : list.Strings)
    {
        // The added line break ends the last line of every item, so an empty item still yields one
        // empty line. "a\nb" gives "a" and "b"; "a\n" gives "a" and an empty line.
        std::string all = item + "\r\n";
        size_t i = 0;
        while (i < all.size())
        {
            size_t e = i;
            while (e < all.size() && all[e] != '\r' && all[e] != '\n')
                ++e;
            lines.push_back(all.substr(i, e - i));
            // CR is tested before LF so that a CR LF pair is passed as one break.
            if (e < all.size() && all[e] == '\r')
                ++e;
            if (e < all.size() && all[e] == '\n')
                ++e;
            i = e;
        }
    }
    return lines;
}

// --- TutlStringMap -------------------------------------------------------------------------

void TutlStringMap::Add(const std::string& name, TObject* object)
{
    fNames.push_back(name);
    // Each stored pointer carries its own copy of the ownership flag in its deleter, so erasing
    // the entry or destroying the map deletes the object only in an owning map.
    fObjects.emplace_back(object, detail::TOptionalOwner{fOwnsObjects});
}

void TutlStringMap::Add(const std::string& name, std::unique_ptr<TObject> object)
{
    // The call below releases the object from its smart pointer. A map that does not own would
    // never delete it.
    SY_ASSERT(fOwnsObjects, "PRE: the map owns its objects");
    Add(name, object.release());
}

int TutlStringMap::IndexOf(const std::string& name) const
{
    const std::string n = UpperAsciiName(name);
    // Names may repeat, and the lowest index wins, so Find and Remove act on the earliest entry of
    // that name.
    for (size_t i = 0; i < fNames.size(); ++i)
        if (UpperAsciiName(fNames[i]) == n)
            return static_cast<int>(i);
    return -1;
}

TObject* TutlStringMap::Find(const std::string& name) const
{
    const int i = IndexOf(name);
    // nullptr comes back both for an unknown name and for a name stored with a null object;
    // Contains tells the two apart.
    return i < 0 ? nullptr : fObjects[static_cast<size_t>(i)].get();
}

bool TutlStringMap::Remove(const std::string& name)
{
    const int i = IndexOf(name);
    if (i < 0)
        return false;
    // Both vectors lose the same index, which keeps the later names lined up with their objects.
    // Further entries of the same name stay.
    fNames.erase(fNames.begin() + i);
    fObjects.erase(fObjects.begin() + i);
    return true;
}

// --- TutlMultiObjectMap -------------------------------------------------------------------

TutlMultiObjectMap::~TutlMultiObjectMap()
{
    // The vectors hold plain pointers, so owned objects are deleted here, each key after its
    // values. A value is deleted once for every time it was added, so an owning map must be given
    // each value only once.
    for (size_t i = 0; i < fKeys.size(); ++i)
    {
        for (TObject* v : fValues[i])
            detail::TOptionalOwner{fOwnsValues}(v);
        detail::TOptionalOwner{fOwnsKeys}(fKeys[i]);
    }
}

void TutlMultiObjectMap::Add(TObject* key, TObject* value)
{
    // Keys are matched by address, not by content, so a key has one entry however often it is
    // added.
    const auto it = std::find(fKeys.begin(), fKeys.end(), key);
    if (it == fKeys.end())
    {
        fKeys.push_back(key);
        fValues.push_back({value});
    }
    else
        fValues[static_cast<size_t>(it - fKeys.begin())].push_back(value);
}

const std::vector<TObject*>* TutlMultiObjectMap::Find(const TObject* key) const
{
    const auto it = std::find(fKeys.begin(), fKeys.end(), key);
    // The result points into fValues, so it must not be kept across an Add, which can move the
    // lists when a new key makes the vector grow.
    return it == fKeys.end() ? nullptr : &fValues[static_cast<size_t>(it - fKeys.begin())];
}

// --- TutlDictionary ------------------------------------------------------------------------

void TutlDictionary::RemoveEqual(const TBoxed* key)
{
    std::erase_if(fPairs,
                  [key](const std::unique_ptr<TutlDictionaryPair>& p)
                  {
                      // A null key equals only another null key. Settling this first keeps Equals
                      // from being called through a null pointer.
                      if (!key || !p->Key)
                          return !key && !p->Key;
                      return p->Key->Equals(key);
                  });
}

void TutlDictionary::Add(std::unique_ptr<TBoxed> key, std::unique_ptr<TBoxed> value)
{
    // Equal pairs go before the new one is appended, otherwise the new pair would be removed with
    // them. The key is also still needed here, before it is moved into the pair.
    RemoveEqual(key.get());
    fPairs.push_back(std::make_unique<TutlDictionaryPair>(std::move(key), std::move(value)));
}

void TutlDictionary::RemoveKey(std::unique_ptr<TBoxed> key)
{
    RemoveEqual(key.get());
}

// --- TutlPropertySet ------------------------------------------------------------------------

std::unique_ptr<TutlProperty> TutlPropertySet::CreateProperty(const std::string& name,
                                                              std::unique_ptr<TBoxed> value)
{
    return std::make_unique<TutlProperty>(name, std::move(value));
}

TutlProperty* TutlPropertySet::Add(std::unique_ptr<TutlProperty> property)
{
    SY_ASSERT(property != nullptr, "PRE: property assigned");
    fItems.push_back(std::move(property));
    // The pointer refers to the property itself, not to its slot in the vector, so it stays valid
    // when fItems grows. Names are not checked for duplicates.
    return fItems.back().get();
}

TutlProperty* TutlPropertySet::Add(const std::string& name, std::unique_ptr<TBoxed> value)
{
    // CreateProperty is virtual, so a derived set's own property class is used here without
    // overriding Add.
    return Add(CreateProperty(name, std::move(value)));
}

} // namespace sy
