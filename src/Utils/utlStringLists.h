#pragma once
// Small containers and text helpers: a string list that reads and writes
// itself as one delimited text (optionally quoted; items "name=value"), text
// splitting and counting, a map from names to objects, a map from key objects
// to lists of objects, a dictionary of boxed key/value pairs and named boxed
// properties.

#include "Utils/utlBoxed.h"
#include "Utils/utlRtti.h"

#include <memory>
#include <string>
#include <vector>

namespace sy
{

class TDelimitedStringList
{
public:
    TDelimitedStringList(char delimiter, bool quoting, char quoteChar = '"');

    // Items of the form name=value are read and written through these.
    std::string GetName(int index) const;
    std::string GetValue(int index) const;
    // The first item whose name equals `name` without regard to ASCII case;
    // -1 when none.
    int IndexOfName(const std::string& name) const;
    void SetValue(int index, const std::string& value);
    void AddPair(const std::string& name, const std::string& value);

    void SetDelimitedText(const std::string& text);
    std::string GetDelimitedText() const;
    // The item as GetDelimitedText writes it.
    std::string FormatItem(int index) const;

    int Count() const noexcept { return static_cast<int>(Strings.size()); }
    char Delimiter() const noexcept { return fDelimiter; }
    bool Quoting() const noexcept { return fQuoting; }
    char QuoteChar() const noexcept { return fQuoteChar; }

    // The items; open to callers.
    std::vector<std::string> Strings;

private:
    const std::string& Item(int index) const;
    std::string Unquote(const std::string& piece) const;

    char fDelimiter;
    bool fQuoting;
    char fQuoteChar;
};

// At the first occurrence of `separator`; without one, before is the whole
// text and after is empty.
void SplitAtSeparator(const std::string& text, const std::string& separator, std::string& before,
                      std::string& after);

class TStringUtilities
{
public:
    TStringUtilities() = delete;
    // Non-overlapping occurrences, searched from the left (0 for an empty part).
    static int CountOccurrences(const std::string& text, const std::string& part);
    // The items of the delimited text (no quoting); an item holding a line
    // break becomes several items, as lines.
    static std::vector<std::string> SplitDelimited(const std::string& text, char delimiter);
};

namespace detail
{
// Deletes only when the container owns its objects (fixed at construction).
struct TOptionalOwner
{
    bool Owns = false;
    void operator()(TObject* object) const noexcept
    {
        if (Owns)
            std::default_delete<TObject>()(object);
    }
};
using TMaybeOwned = std::unique_ptr<TObject, TOptionalOwner>;
} // namespace detail

// Names (unsorted, duplicates allowed, compared without regard to ASCII case)
// with an object each.
class TutlStringMap : public TObject
{
    SY_CLASS(TutlStringMap, TObject)

public:
    explicit TutlStringMap(bool ownsObjects) : fOwnsObjects(ownsObjects) {}
    TutlStringMap(const TutlStringMap&) = delete;
    TutlStringMap& operator=(const TutlStringMap&) = delete;

    // With an owning map, the map takes the object.
    void Add(const std::string& name, TObject* object);
    // For owning maps only.
    void Add(const std::string& name, std::unique_ptr<TObject> object);
    bool Contains(const std::string& name) const { return IndexOf(name) >= 0; }
    int IndexOf(const std::string& name) const;
    TObject* Find(const std::string& name) const;
    // Removes the first match (destroying its object when owning).
    bool Remove(const std::string& name);
    int Count() const noexcept { return static_cast<int>(fNames.size()); }
    const std::string& Names(int index) const { return fNames.at(static_cast<size_t>(index)); }
    TObject* Objects(int index) const { return fObjects.at(static_cast<size_t>(index)).get(); }
    bool OwnsObjects() const noexcept { return fOwnsObjects; }

private:
    bool fOwnsObjects;
    std::vector<std::string> fNames;
    std::vector<detail::TMaybeOwned> fObjects;
};

// Key objects (compared by identity) with a list of value objects each.
class TutlMultiObjectMap : public TObject
{
    SY_CLASS(TutlMultiObjectMap, TObject)

public:
    TutlMultiObjectMap(bool ownsValues, bool ownsKeys) : fOwnsValues(ownsValues), fOwnsKeys(ownsKeys) {}
    TutlMultiObjectMap(const TutlMultiObjectMap&) = delete;
    TutlMultiObjectMap& operator=(const TutlMultiObjectMap&) = delete;
    ~TutlMultiObjectMap() override;

    // A new key is appended with a list holding the value; otherwise the
    // value is appended to the key's list. Owning maps take what they own.
    void Add(TObject* key, TObject* value);
    // The key's values, or nullptr for an unknown key.
    const std::vector<TObject*>* Find(const TObject* key) const;
    int Count() const noexcept { return static_cast<int>(fKeys.size()); }
    TObject* Keys(int index) const { return fKeys.at(static_cast<size_t>(index)); }

private:
    bool fOwnsValues;
    bool fOwnsKeys;
    std::vector<TObject*> fKeys;
    std::vector<std::vector<TObject*>> fValues;
};

class TutlDictionaryPair : public TObject
{
    SY_CLASS(TutlDictionaryPair, TObject)

public:
    TutlDictionaryPair(std::unique_ptr<TBoxed> key, std::unique_ptr<TBoxed> value)
        : Key(std::move(key)), Value(std::move(value))
    {
    }
    std::unique_ptr<TBoxed> Key;
    std::unique_ptr<TBoxed> Value;
};

class TutlDictionary : public TObject
{
    SY_CLASS(TutlDictionary, TObject)

public:
    // Every pair with an equal key is removed first; the new pair goes to
    // the end. The dictionary takes both.
    void Add(std::unique_ptr<TBoxed> key, std::unique_ptr<TBoxed> value);
    // Removes every pair with an equal key; the given key is destroyed too.
    void RemoveKey(std::unique_ptr<TBoxed> key);
    int Count() const noexcept { return static_cast<int>(fPairs.size()); }
    TutlDictionaryPair& Items(int index) const { return *fPairs.at(static_cast<size_t>(index)); }

private:
    void RemoveEqual(const TBoxed* key);
    std::vector<std::unique_ptr<TutlDictionaryPair>> fPairs;
};

class TutlProperty : public TObject
{
    SY_CLASS(TutlProperty, TObject)

public:
    TutlProperty() = default;
    TutlProperty(std::string name, std::unique_ptr<TBoxed> value)
        : fName(std::move(name)), fValue(std::move(value))
    {
    }

    const std::string& Name() const noexcept { return fName; }
    void SetName(std::string name) { fName = std::move(name); }
    // May be nullptr (no value).
    TBoxed* Value() const noexcept { return fValue.get(); }
    // Destroys the previous value and takes the new one.
    void SetValue(std::unique_ptr<TBoxed> value) { fValue = std::move(value); }

private:
    std::string fName;
    std::unique_ptr<TBoxed> fValue;
};

class TutlPropertySet : public TObject
{
    SY_CLASS(TutlPropertySet, TObject)

public:
    // The factory of the set's properties; derived sets make their own kind.
    virtual std::unique_ptr<TutlProperty> CreateProperty(const std::string& name,
                                                         std::unique_ptr<TBoxed> value);
    TutlProperty* Add(std::unique_ptr<TutlProperty> property);
    // A property made by CreateProperty, appended.
    TutlProperty* Add(const std::string& name, std::unique_ptr<TBoxed> value);
    int Count() const noexcept { return static_cast<int>(fItems.size()); }
    TutlProperty& Items(int index) const { return *fItems.at(static_cast<size_t>(index)); }

private:
    std::vector<std::unique_ptr<TutlProperty>> fItems;
};

} // namespace sy
