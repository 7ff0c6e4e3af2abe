/*
 * Keeps phrases with their texts per language in a chain of nested scopes, loads them from XML and
 * puts them into texts in place of [[key]]. The current scope owns the one enclosing it, down to a
 * root that is never removed; lookups walk the same way, so inner phrases hide outer ones. Loading
 * decodes the bytes to a pugixml tree, flattens it to a list of tags and stores each phrase in the
 * current scope. The %name% replacer at the end is independent of the table, while the XML tag
 * scan shares the loader's parsing.
 */
#include "Utils/utlTranslation.h"

#include "Utils/utlAssert.h"
#include "Utils/utlCodePage.h"
#include "Utils/utlFormat.h"
#include "Utils/utlXmlParts.h"

#include <pugixml.hpp>

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace sy
{

// --- phrases and scopes ------------------------------------------------------

namespace
{
// Languages a phrase holds before it indexes them.
constexpr size_t kPhraseIndexFrom = 16;
} // namespace

// The index counts live entries and skips replaced slots. With slots A, replaced, C, index 1 gives
// C: A lowers the index to 0, the replaced slot leaves it alone, and C meets 0.
const TTranslationEntry& TTranslationPhrase::Items(int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= fSlots.size() - fHoles)
        throw std::out_of_range("TTranslationPhrase::Items");
    if (fHoles == 0)
        return fSlots[static_cast<size_t>(index)].Entry;
    for (const TSlot& slot : fSlots)
        if (!slot.Replaced && index-- == 0)
            return slot.Entry;
    throw std::out_of_range("TTranslationPhrase::Items");
}

// An empty fPlaces means that no index has been built, not that there are no translations, so the
// slots are then searched one by one.
size_t TTranslationPhrase::Place(const std::string& language) const
{
    if (!fPlaces.empty())
    {
        const auto it = fPlaces.find(language);
        return it == fPlaces.end() ? std::string::npos : it->second;
    }
    for (size_t i = 0; i < fSlots.size(); ++i)
        if (!fSlots[i].Replaced && fSlots[i].Entry.Language == language)
            return i;
    return std::string::npos;
}

// Erasing slots shifts the later ones, so the positions in fPlaces are rebuilt from scratch. With
// fewer than 16 live entries the index stays empty and Place searches linearly.
void TTranslationPhrase::Compact()
{
    std::erase_if(fSlots, [](const TSlot& slot) { return slot.Replaced; });
    fHoles = 0;
    fPlaces.clear();
    if (fSlots.size() >= kPhraseIndexFrom)
        for (size_t i = 0; i < fSlots.size(); ++i)
            fPlaces.emplace(fSlots[i].Entry.Language, i);
}

void TTranslationPhrase::AddTranslation(const std::string& language, const std::string& text,
                                        bool makeDefault)
{
    if (makeDefault)
        fDefault = text;
    const size_t place = Place(language);
    // the last entry stays where it is
    if (place != std::string::npos && place + 1 == fSlots.size())
    {
        fSlots[place].Entry.Text = text;
        return;
    }
    if (place != std::string::npos)
    {
        // A language translated again moves to the end. Its old slot is only marked, since erasing
        // it would shift the positions the index holds; the index names this slot until the
        // assignment below overwrites it.
        fSlots[place] = TSlot{{}, true};
        ++fHoles;
    }
    fSlots.push_back(TSlot{{language, text}, false});
    if (!fPlaces.empty())
        fPlaces[language] = fSlots.size() - 1;
    // Compacting waits until replaced slots outnumber live ones (4 against 3, for example), which
    // spreads its cost over many calls. The second condition gives a phrase without an index the
    // chance to build one at 16 slots.
    if (fHoles > fSlots.size() - fHoles || (fPlaces.empty() && fSlots.size() >= kPhraseIndexFrom))
        Compact();
}

void TTranslationPhrase::GetText(const std::string& language, std::string& text) const
{
    const size_t place = Place(language);
    text = place == std::string::npos ? fDefault : fSlots[place].Entry.Text;
}

TTranslationScope::TTranslationScope(std::string name, std::unique_ptr<TTranslationScope> enclosing)
    : fName(std::move(name)), fEnclosing(std::move(enclosing))
{
}

TTranslationScope::~TTranslationScope()
{
    // Files may open any number of scopes; free the chain iteratively so that
    // a long chain cannot exhaust the stack.
    std::unique_ptr<TTranslationScope> next = std::move(fEnclosing);
    // Each step takes the next scope out before the old one is destroyed, so that one's destructor
    // finds no chain left to free.
    while (next)
        next = std::move(next->fEnclosing);
}

TTranslationPhrase* TTranslationScope::Find(const std::string& key) const
{
    const auto it = fIndex.find(key);
    return it == fIndex.end() ? nullptr : fPhrases[it->second].get();
}

// Takes ownership. A phrase with the same key is destroyed, so pointers to it from an earlier Find
// must not be used afterwards; the phrases around it keep their positions.
TTranslationPhrase* TTranslationScope::Put(std::unique_ptr<TTranslationPhrase> phrase)
{
    if (const auto it = fIndex.find(phrase->Key()); it != fIndex.end())
    {
        // the new phrase takes the old one's place; the index is keyed by the
        // old phrase's text, which goes with it
        const size_t place = it->second;
        fIndex.erase(it);
        fPhrases[place] = std::move(phrase);
        fIndex.emplace(fPhrases[place]->Key(), place);
        return fPhrases[place].get();
    }
    fPhrases.push_back(std::move(phrase));
    // The key comes from the stored phrase, because the parameter is null after the move.
    fIndex.emplace(fPhrases.back()->Key(), fPhrases.size() - 1);
    return fPhrases.back().get();
}

// --- table ---------------------------------------------------------------------

namespace
{

std::unique_ptr<TTranslationTable>& TranslationInstanceSlot()
{
    static std::unique_ptr<TTranslationTable> instance;
    return instance;
}

bool gTranslationReleasing = false;

} // namespace

TTranslationTable& TTranslationTable::Instance()
{
    // Created on demand: the first call after ReleaseInstance starts a new table holding just an
    // empty root scope.
    auto& slot = TranslationInstanceSlot();
    if (!slot)
        slot = std::make_unique<TTranslationTable>();
    return *slot;
}

void TTranslationTable::ReleaseInstance()
{
    // The flag must be set before the reset, since the destructor's assertion reads it.
    gTranslationReleasing = true;
    TranslationInstanceSlot().reset();
    gTranslationReleasing = false;
}

// The root scope has an empty name and nothing enclosing it. PopScope and RemoveScope both keep
// it, so fCurrent is never null and the walks below need no check for that.
TTranslationTable::TTranslationTable() : fCurrent(std::make_unique<TTranslationScope>("", nullptr)) {}

TTranslationTable::~TTranslationTable()
{
    // The singleton is destroyed only by ReleaseInstance.
    SY_ASSERT_NOTHROW(this != TranslationInstanceSlot().get() || gTranslationReleasing, "");
}

void TTranslationTable::PushScope(const std::string& name)
{
    fCurrent = std::make_unique<TTranslationScope>(name, std::move(fCurrent));
}

void TTranslationTable::PopScope()
{
    if (fCurrent->Enclosing() == nullptr)
        return;
    // The enclosing scope is detached before the assignment destroys the popped one, which would
    // otherwise take the whole chain with it.
    fCurrent = fCurrent->ReleaseEnclosing();
}

void TTranslationTable::RemoveScope(const TTranslationScope* scope)
{
    if (!scope)
        return;
    if (scope == fCurrent.get())
    {
        PopScope();
        return;
    }
    // The walk looks one scope ahead, because the scope in front of the removed one has to be
    // relinked.
    for (TTranslationScope* s = fCurrent.get(); s->Enclosing(); s = s->Enclosing())
        if (s->Enclosing() == scope)
        {
            if (scope->Enclosing() == nullptr)
                return; // the root scope stays
            std::unique_ptr<TTranslationScope> removed = s->ReleaseEnclosing();
            // With C enclosed by B and B by A, removing B makes A the scope around C; B and its
            // phrases are destroyed on return.
            s->SetEnclosing(removed->ReleaseEnclosing());
            return;
        }
}

int TTranslationTable::ScopeDepth() const noexcept
{
    int n = 0;
    for (const TTranslationScope* s = fCurrent.get(); s; s = s->Enclosing())
        ++n;
    return n;
}

// Searches from the current scope outwards and answers the first hit. An empty scope name matches
// every scope.
TTranslationPhrase* TTranslationTable::FindPhrase(const std::string& key, const std::string& scopeName) const
{
    for (const TTranslationScope* s = fCurrent.get();; s = s->Enclosing())
    {
        if (scopeName.empty() || scopeName == s->Name())
            if (TTranslationPhrase* p = s->Find(key))
                return p;
        // phrases of the root scope are found whatever scope is named
        if (s->Enclosing() == nullptr)
            return s->Find(key);
    }
}

TTranslationPhrase* TTranslationTable::FindOrCreatePhrase(const std::string& key,
                                                          const std::string& scopeName)
{
    if (TTranslationPhrase* p = FindPhrase(key, scopeName))
        return p;
    // A phrase found further out is returned as it is, without a copy in the current scope. New
    // phrases go to the current scope only, so naming a different one answers null when nothing
    // was found.
    if (!scopeName.empty() && scopeName != fCurrent->Name())
        return nullptr;
    return fCurrent->Put(std::make_unique<TTranslationPhrase>(key));
}

void TTranslationTable::Lookup(const std::string& key, const std::string& language, std::string& text,
                               const std::string& scopeName) const
{
    // Cleared first, so an unknown phrase gives an empty text, which Translate takes as the sign
    // to show the key.
    text.clear();
    if (const TTranslationPhrase* p = FindPhrase(key, scopeName))
        p->GetText(language, text);
}

void TTranslationTable::Translate(const std::string& text, const std::string& language, std::string& result,
                                  const std::string& scopeName) const
{
    // The shortest complete placeholder, "[[x]]", has five characters, so a shorter text is copied
    // unchanged.
    if (text.size() < 5)
    {
        result = text;
        return;
    }
    std::string out;
    const size_t n = text.size();
    size_t i = 0;
    while (i < n)
    {
        if (text[i] != '[' || i + 1 >= n || text[i + 1] != '[')
        {
            out += text[i++];
            continue;
        }
        size_t j = i + 2;
        while (j < n && text[j] != ']')
            ++j;
        const std::string key = text.substr(i + 2, j - (i + 2));
        if (j + 1 < n && text[j + 1] == ']')
        {
            // With "Hi" stored for the key a, "[[a]]!" becomes "Hi!"; without a phrase it becomes
            // "a!".
            std::string phrase;
            Lookup(key, language, phrase, scopeName);
            out += phrase.empty() ? key : phrase;
            i = j + 2;
        }
        else
        {
            // an unclosed placeholder: its key stays as text, "[[" is dropped
            out += key;
            // Scanning resumes at the single ']' or at the end, so "[[ab]c" becomes "ab]c".
            i = j;
        }
    }
    // The output is assembled separately, so result may be the same string as text.
    result = std::move(out);
}

// --- loading -------------------------------------------------------------------

namespace
{

enum class TTranslationPartKind
{
    Declaration,
    StartTag,
    EmptyTag,
    EndTag
};

struct TTranslationPart
{
    TTranslationPartKind Kind;
    pugi::xml_node Node;
};

// Whether the element was written as an empty element ("<a/>") rather than
// as a start and an end tag with nothing between them. `text` is the buffer
// the document was parsed from; empty when that is not known (the tree then
// decides: an element without content counts as empty).
bool WrittenAsEmptyElement(const pugi::xml_node& node, std::string_view text)
{
    if (node.first_child())
        return false;
    // offset_debug gives the position of the element's name in the parsed buffer, or a negative
    // number when it is not available.
    const ptrdiff_t name = node.offset_debug();
    if (text.empty() || name < 0 || static_cast<size_t>(name) >= text.size())
        return true;
    size_t behind = 0;
    return IsEmptyElementTag(text, static_cast<size_t>(name), behind);
}

// The document as the sequence of parts a scanner reports: the declaration,
// start tags, empty elements and end tags, in document order. Iterative, so
// that deep nesting cannot exhaust the stack.
std::vector<TTranslationPart> ScanParts(const pugi::xml_document& doc, std::string_view text)
{
    std::vector<TTranslationPart> parts;
    struct TFrame
    {
        pugi::xml_node Node;
        bool Closing;
    };
    std::vector<TFrame> stack;
    // Pushed last to first, so that the first node is popped first.
    for (pugi::xml_node n = doc.last_child(); n; n = n.previous_sibling())
        stack.push_back({n, false});
    while (!stack.empty())
    {
        TFrame f = stack.back();
        stack.pop_back();
        if (f.Closing)
        {
            parts.push_back({TTranslationPartKind::EndTag, f.Node});
            continue;
        }
        if (f.Node.type() == pugi::node_declaration)
        {
            parts.push_back({TTranslationPartKind::Declaration, f.Node});
            continue;
        }
        if (f.Node.type() != pugi::node_element)
            continue;
        if (WrittenAsEmptyElement(f.Node, text))
        {
            parts.push_back({TTranslationPartKind::EmptyTag, f.Node});
            continue;
        }
        parts.push_back({TTranslationPartKind::StartTag, f.Node});
        // The closing frame lies beneath the children and is popped after them: "<a><b/></a>"
        // gives start a, empty b, end a.
        stack.push_back({f.Node, true});
        for (pugi::xml_node c = f.Node.last_child(); c; c = c.previous_sibling())
            stack.push_back({c, false});
    }
    return parts;
}

// Only A to Z change, so the bytes of multi-byte UTF-8 characters pass through and the length
// stays the same. ReplaceBounded needs this to use positions from the lowered text in the
// original.
char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The encoding named in the XML declaration, in lower case; empty when there
// is no declaration or it names none.
std::string DeclaredEncoding(std::string_view bytes)
{
    // Bytes with a UTF-8 mark in front fail this test and give an empty name; ParseDocument checks
    // for the mark itself.
    if (bytes.substr(0, 5) != "<?xml")
        return {};
    const size_t end = bytes.find("?>");
    const std::string_view decl = bytes.substr(0, end);
    size_t p = decl.find("encoding");
    if (p == std::string_view::npos)
        return {};
    p += 8;
    while (p < decl.size() && (decl[p] == ' ' || decl[p] == '\t' || decl[p] == '\r' || decl[p] == '\n'))
        ++p;
    if (p >= decl.size() || decl[p] != '=')
        return {};
    ++p;
    while (p < decl.size() && (decl[p] == ' ' || decl[p] == '\t' || decl[p] == '\r' || decl[p] == '\n'))
        ++p;
    if (p >= decl.size() || (decl[p] != '"' && decl[p] != '\''))
        return {};
    // The value ends at the same kind of quote that opened it.
    const char quote = decl[p++];
    const size_t q = decl.find(quote, p);
    if (q == std::string_view::npos)
        return {};
    std::string enc(decl.substr(p, q - p));
    for (char& c : enc)
        c = LowerAscii(c);
    return enc;
}

bool BytesStartWith(std::string_view s, std::string_view prefix)
{
    return s.substr(0, prefix.size()) == prefix;
}

// Parses the bytes by their declared encoding: UTF-8 (also with a byte-order
// mark), UTF-16 and UTF-32 with a byte-order mark, and Windows-1252 for
// everything else, including files that declare no encoding. `text` receives
// the buffer the document was parsed from, where its positions are those of
// the document (empty for UTF-16 and UTF-32, which the parser converts).
pugi::xml_parse_result ParseDocument(pugi::xml_document& doc, std::string_view bytes, std::string& text)
{
    const unsigned flags = pugi::parse_default | pugi::parse_declaration;
    text.clear();
    // Besides the byte-order marks, a '<' next to a zero byte shows UTF-16 without a mark. The
    // explicit length 2 is needed because a plain literal would end at its zero byte.
    if (BytesStartWith(bytes, "\xFE\xFF") || BytesStartWith(bytes, "\xFF\xFE") ||
        BytesStartWith(bytes, std::string_view("\0<", 2)) ||
        BytesStartWith(bytes, std::string_view("<\0", 2)))
        return doc.load_buffer(bytes.data(), bytes.size(), flags, pugi::encoding_auto);
    const std::string enc = DeclaredEncoding(bytes);
    if (BytesStartWith(bytes, "\xEF\xBB\xBF") || enc == "utf-8" || enc == "utf8")
        text.assign(bytes);
    else
        text = AnsiToUtf8(bytes);
    return doc.load_buffer(text.data(), text.size(), flags, pugi::encoding_utf8);
}

} // namespace

bool TTranslationTable::LoadFromFile(const std::string& fileName)
{
    std::ifstream in(fileName, std::ios::binary);
    if (!in)
        return false;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A read error loads nothing, whereas a parse error still loads what came before it.
    if (in.bad())
        return false;
    return LoadFromText(bytes);
}

bool TTranslationTable::LoadFromText(std::string_view bytes)
{
    pugi::xml_document doc;
    std::string text;
    const pugi::xml_parse_result parsed = ParseDocument(doc, bytes, text);
    // What was parsed before an error is loaded all the same; the answer is
    // False then.
    const std::vector<TTranslationPart> parts = ScanParts(doc, text);
    // Tags count only after an XML declaration; a text without one adds no scopes or phrases, even
    // when it parses well.
    bool declarationSeen = false;
    for (size_t i = 0; i < parts.size(); ++i)
    {
        const TTranslationPart& part = parts[i];
        if (part.Kind == TTranslationPartKind::Declaration)
        {
            declarationSeen = true;
            continue;
        }
        if (!declarationSeen ||
            (part.Kind != TTranslationPartKind::StartTag && part.Kind != TTranslationPartKind::EmptyTag))
            continue;
        const std::string name = part.Node.name();
        // No end tag pops the scope, so it stays current after loading and takes the phrases that
        // follow until PopScope or RemoveScope.
        if (name == "scope")
            PushScope(part.Node.attribute("name").value());
        else if (name == "phrase")
        {
            // A missing attribute reads as an empty string. The inner loop advances the outer
            // index too, so the tags it consumes are not looked at again as scopes or phrases.
            auto phrase = std::make_unique<TTranslationPhrase>(part.Node.attribute("key").value(),
                                                               part.Node.attribute("default").value());
            // The translations are the empty elements up to the next end tag,
            // whatever their names.
            for (++i; i < parts.size() && parts[i].Kind != TTranslationPartKind::EndTag; ++i)
                if (parts[i].Kind == TTranslationPartKind::EmptyTag)
                    phrase->AddTranslation(parts[i].Node.attribute("language").value(),
                                           parts[i].Node.attribute("translation").value(), false);
            // Put replaces a phrase with the same key in the current scope, so the later
            // definition wins; an equal key in an outer scope is merely hidden.
            fCurrent->Put(std::move(phrase));
        }
    }
    return static_cast<bool>(parsed);
}

// --- argument replacer ------------------------------------------------------------

namespace
{

std::string LowerText(std::string s)
{
    for (char& c : s)
        c = LowerAscii(c);
    return s;
}

} // namespace

int TStringArgumentReplacer::IndexOf(const std::string& name) const
{
    // Names match without regard to case whatever fIgnoreCase says; that setting affects only the
    // search in the text.
    const std::string n = LowerText(name);
    for (size_t i = 0; i < fNames.size(); ++i)
        if (LowerText(fNames[i]) == n)
            return static_cast<int>(i);
    return -1;
}

void TStringArgumentReplacer::Register(const std::string& name, const std::string& value)
{
    if (Contains(name))
        throw Exception(Format("Stringargument %s bereits registriert!", {name}));
    fNames.push_back(name);
    fValues.push_back(value);
}

void TStringArgumentReplacer::SetArgument(const std::string& name, const std::string& value)
{
    const int i = IndexOf(name);
    // A known name keeps its position and first spelling. The position decides when it is
    // replaced, and the spelling matters when case counts.
    if (i >= 0)
        fValues[static_cast<size_t>(i)] = value;
    else
    {
        fNames.push_back(name);
        fValues.push_back(value);
    }
}

void TStringArgumentReplacer::Clear()
{
    fNames.clear();
    fValues.clear();
}

std::string TStringArgumentReplacer::Replace(const std::string& text) const
{
    std::string result;
    // No length can exceed npos, so the call cannot fail and its answer is not needed.
    ReplaceBounded(text, std::string::npos, result);
    return result;
}

bool TStringArgumentReplacer::ReplaceBounded(const std::string& text, size_t maxLength,
                                             std::string& result) const
{
    result = text;
    // Each argument works on the result of those before it, so order matters. With A = "%B%" and B
    // = "x", "%A%" becomes "x" when A was added first, but "%B%" when B was.
    for (size_t a = 0; a < fNames.size(); ++a)
    {
        const std::string pattern = "%" + fNames[a] + "%";
        const std::string searchPattern = fIgnoreCase ? LowerText(pattern) : pattern;
        if (!fIgnoreCase && result.find(searchPattern) == std::string::npos)
            continue;
        std::string out;
        // Matches are found in the lowered copy, but the pieces are taken from result, so the
        // surrounding text keeps its case.
        const std::string haystack = fIgnoreCase ? LowerText(result) : result;
        size_t from = 0;
        for (;;)
        {
            const size_t p = haystack.find(searchPattern, from);
            if (p == std::string::npos)
                break;
            out.append(result, from, p - from);
            out += fValues[a];
            // Going on behind the placeholder keeps an inserted value from being searched for the
            // same argument, so a value containing its own name cannot loop.
            from = p + pattern.size();
            // Checked after each insertion, so a text that grows too much stops early. On failure
            // result holds the text as the previous arguments left it.
            if (out.size() > maxLength)
                return false;
        }
        out.append(result, from, std::string::npos);
        if (out.size() > maxLength)
            return false;
        result = std::move(out);
    }
    return true;
}

bool ScanXmlTags(
    std::string_view bytes,
    const std::function<void(const std::string& name, const TXmlAttributeLookup& attribute)>& tag)
{
    pugi::xml_document doc;
    std::string text;
    const pugi::xml_parse_result parsed = ParseDocument(doc, bytes, text);
    for (const TTranslationPart& part : ScanParts(doc, text))
    {
        if (part.Kind != TTranslationPartKind::StartTag && part.Kind != TTranslationPartKind::EmptyTag)
            continue;
        const pugi::xml_node node = part.Node;
        // The lookup answers null for a missing attribute and "" for an empty one. Its pointers
        // lead into doc, which ends with this function, so the callback must copy what it wants to
        // keep.
        tag(node.name(),
            [node](const char* name) -> const char*
            {
                const pugi::xml_attribute a = node.attribute(name);
                return a ? a.value() : nullptr;
            });
    }
    // False tells of a parse error, but the tags read before it have already been passed to the
    // callback.
    return bool(parsed);
}

} // namespace sy
