#pragma once
// Language-dependent texts: one table of phrases (key, default text and one
// text per language code such as "GER", "NLD", "ENG") in nested scopes, and
// "[[key]]" placeholders in texts replaced by the phrases' texts. Report
// scripts load translation files into a scope of their own for as long as
// they run. The argument replacer substitutes "%NAME%" placeholders.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace sy
{

struct TTranslationEntry
{
    std::string Language;
    std::string Text;
};

class TTranslationPhrase
{
public:
    TTranslationPhrase(std::string key, std::string defaultText = {})
        : fKey(std::move(key)), fDefault(std::move(defaultText))
    {
    }

    const std::string& Key() const noexcept { return fKey; }
    const std::string& DefaultText() const noexcept { return fDefault; }
    int Count() const noexcept { return static_cast<int>(fSlots.size() - fHoles); }
    // The entries in the order their languages were last translated.
    const TTranslationEntry& Items(int index) const;

    // Replaces any entry of that language, which then comes last; with
    // makeDefault the text also becomes the default text.
    void AddTranslation(const std::string& language, const std::string& text, bool makeDefault);
    // The text for exactly that language, otherwise the default text.
    void GetText(const std::string& language, std::string& text) const;

private:
    struct TSlot
    {
        TTranslationEntry Entry;
        // a later translation of its language replaced it
        bool Replaced = false;
    };
    // The slot of the language's entry; npos when it has none.
    size_t Place(const std::string& language) const;
    void Compact();

    std::string fKey;
    std::string fDefault;
    // A file may give one phrase thousands of languages, each added by a
    // search for its language. A replaced entry leaves a hole rather than
    // moving all later ones up; the holes go once they outnumber the
    // entries.
    std::vector<TSlot> fSlots;
    size_t fHoles = 0;
    // language -> slot, once the phrase has more languages than a scan
    // finds quickly; most phrases have a handful and no index
    std::unordered_map<std::string, size_t> fPlaces;
};

class TTranslationScope
{
public:
    TTranslationScope(std::string name, std::unique_ptr<TTranslationScope> enclosing);
    ~TTranslationScope();
    TTranslationScope(const TTranslationScope&) = delete;
    TTranslationScope& operator=(const TTranslationScope&) = delete;

    const std::string& Name() const noexcept { return fName; }
    TTranslationScope* Enclosing() const noexcept { return fEnclosing.get(); }
    std::unique_ptr<TTranslationScope> ReleaseEnclosing() { return std::move(fEnclosing); }
    void SetEnclosing(std::unique_ptr<TTranslationScope> enclosing) { fEnclosing = std::move(enclosing); }

    TTranslationPhrase* Find(const std::string& key) const;
    // Takes the phrase; a phrase with the same key is replaced in its place.
    TTranslationPhrase* Put(std::unique_ptr<TTranslationPhrase> phrase);
    int Count() const noexcept { return static_cast<int>(fPhrases.size()); }
    // The phrases in the order their keys first came.
    const TTranslationPhrase& Items(int index) const { return *fPhrases.at(static_cast<size_t>(index)); }

private:
    std::string fName;
    std::vector<std::unique_ptr<TTranslationPhrase>> fPhrases;
    // key -> place in fPhrases: a translation file brings tens of thousands
    // of phrases, each put (and looked up) by key. The keys are those of the
    // phrases themselves.
    std::unordered_map<std::string_view, size_t> fIndex;
    std::unique_ptr<TTranslationScope> fEnclosing;
};

class TTranslationTable
{
public:
    static TTranslationTable& Instance();
    static void ReleaseInstance();

    // A table with its unnamed root scope. The program uses the one Instance;
    // separate tables serve tests and tools.
    TTranslationTable();
    ~TTranslationTable();
    TTranslationTable(const TTranslationTable&) = delete;
    TTranslationTable& operator=(const TTranslationTable&) = delete;

    TTranslationScope& CurrentScope() const noexcept { return *fCurrent; }
    void PushScope(const std::string& name);
    // The root scope is never removed.
    void PopScope();
    // Removes that scope wherever it stands in the chain (a script freed out
    // of order must not take another script's scope with it); the root scope
    // and scopes not in the chain are left alone.
    void RemoveScope(const TTranslationScope* scope);
    int ScopeDepth() const noexcept;

    TTranslationPhrase* FindPhrase(const std::string& key, const std::string& scopeName = {}) const;
    TTranslationPhrase* FindOrCreatePhrase(const std::string& key, const std::string& scopeName = {});
    void Lookup(const std::string& key, const std::string& language, std::string& text,
                const std::string& scopeName = {}) const;

    // False when the file cannot be opened or read, or is not well-formed XML;
    // phrases read before an error stay in the table.
    bool LoadFromFile(const std::string& fileName);
    // The same for the bytes of a translation file.
    bool LoadFromText(std::string_view bytes);

    void Translate(const std::string& text, const std::string& language, std::string& result,
                   const std::string& scopeName = {}) const;

private:
    std::unique_ptr<TTranslationScope> fCurrent;
};

class TStringArgumentReplacer
{
public:
    explicit TStringArgumentReplacer(bool ignoreCase) : fIgnoreCase(ignoreCase) {}

    // Raises Exception "Stringargument %s bereits registriert!" for a name
    // that is already there.
    void Register(const std::string& name, const std::string& value);
    void SetArgument(const std::string& name, const std::string& value);
    bool Contains(const std::string& name) const { return IndexOf(name) >= 0; }
    void Clear();
    int Count() const noexcept { return static_cast<int>(fNames.size()); }
    // The arguments in registration order.
    const std::string& Name(int index) const { return fNames.at(static_cast<size_t>(index)); }
    const std::string& Value(int index) const { return fValues.at(static_cast<size_t>(index)); }
    // Every "%name%" replaced by its value, argument by argument in
    // registration order, each step working on the result of the one before.
    std::string Replace(const std::string& text) const;
    // Replace, stopping with False as soon as a step's result would grow
    // beyond maxLength characters (values that refer to later arguments
    // can double a text with every argument).
    bool ReplaceBounded(const std::string& text, size_t maxLength, std::string& result) const;

private:
    int IndexOf(const std::string& name) const;

    bool fIgnoreCase;
    std::vector<std::string> fNames;
    std::vector<std::string> fValues;
};

// Reads XML bytes by their declared encoding, as every XML file of the
// program is read, and calls `tag` for each start and empty tag in document
// order with its name and a look-up of its attributes (none gives nullptr).
// What was parsed before an error is scanned all the same; the answer is
// false then.
using TXmlAttributeLookup = std::function<const char*(const char* name)>;
bool ScanXmlTags(
    std::string_view bytes,
    const std::function<void(const std::string& name, const TXmlAttributeLookup& attribute)>& tag);

} // namespace sy
