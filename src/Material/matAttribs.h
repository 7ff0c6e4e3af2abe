#pragma once
// Material attribute texts: "BASE;STD=2;PRIO=0" style lists of items, the
// process-wide table that turns attribute names into small identifiers, the
// four attribute categories of a material (with inheritance from a parent
// set) and the engine properties the brick-laying engine reads from the
// "EngineAttribs" category.

#include "Persistence/spInterfaced.h"
#include "Utils/utlRtti.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace sy
{

// Identifiers of the predefined attribute names.
enum : int32_t
{
    matLNTL = 0,
    matBEARING,
    matLEVL,
    matISO,
    matSTRP,
    matSPCL,
    matBASE,
    matMAIN,
    matSTD,
    matGROUP,
    matNOPRIO,
    matIDENT,
    matROT,
    matSUPPLCUT,
    matKIND,
    matUSAGE,
    matLEVLROT,
    matPRIO,
    matPredefinedCount
};

// Attribute categories of a material or material reference.
enum : int32_t
{
    matcatMaterial = 0,
    matcatReport = 1,
    matcatEngine = 2,
    matcatDialog = 3,
    matCategoryCount = 4
};

// The names under which reports publish the four categories.
const char* MaterialAttribCategoryName(int32_t category) noexcept;

// Names to identifiers; positions never change and names are never removed.
class TMaterialAttribIDTable
{
public:
    static TMaterialAttribIDTable& Instance();
    // Program end.
    static void ReleaseInstance();
    ~TMaterialAttribIDTable();
    TMaterialAttribIDTable(const TMaterialAttribIDTable&) = delete;
    TMaterialAttribIDTable& operator=(const TMaterialAttribIDTable&) = delete;

    // Compared without regard to case; a new name is appended.
    int32_t GetID(const std::string& name);
    // Empty outside the table.
    std::string GetName(int32_t id) const;
    int32_t Count() const noexcept { return static_cast<int32_t>(fNames.size()); }

private:
    TMaterialAttribIDTable();
    std::vector<std::string> fNames;
    std::unordered_map<std::string, int32_t> fByUpperName;
};

struct TMaterialAttribEntry
{
    TMaterialAttribEntry() = default;
    TMaterialAttribEntry(int32_t id, std::string value) : ID(id), Value(std::move(value)) {}
    TMaterialAttribEntry(const std::string& name, std::string value);

    // NAME or NAME=value.
    std::string GetText() const;
    bool Equals(const TMaterialAttribEntry& other) const noexcept
    {
        return ID == other.ID && Value == other.Value;
    }
    TMaterialAttribEntry Clone() const { return *this; }

    int32_t ID = -1;
    std::string Value;
};

// The parsed items of one attribute text, in ascending order of identifier
// (equal identifiers in order of arrival).
class TMaterialAttribs
{
public:
    TMaterialAttribs() { fIndex.fill(-1); }
    explicit TMaterialAttribs(const std::string& text) : TMaterialAttribs() { Parse(text); }

    void Parse(const std::string& text);
    void SetValue(const std::string& name, const std::string& value);
    const TMaterialAttribEntry* Find(int32_t id) const noexcept;
    bool Has(int32_t id) const noexcept { return Find(id) != nullptr; }
    // Every identifier of the other list occurs here (values not compared).
    bool ContainsAll(const TMaterialAttribs& other) const noexcept;
    bool Equals(const TMaterialAttribs& other) const noexcept;
    std::string GetText() const;
    void Assign(const TMaterialAttribs& other);
    std::unique_ptr<TMaterialAttribs> Clone() const { return std::make_unique<TMaterialAttribs>(*this); }
    void Clear();
    int Count() const noexcept { return static_cast<int>(fEntries.size()); }
    const TMaterialAttribEntry& Item(int index) const;

private:
    std::vector<TMaterialAttribEntry> fEntries;
    std::array<int32_t, matPredefinedCount> fIndex;
};

class TMaterialAttribSet;

// The counted handle of an attribute set; cleared when the set dies, so a
// set inheriting from a dead parent sees no parent any more.
class TMaterialAttribSetProxy
{
public:
    TMaterialAttribSet* GetSet() const noexcept { return fSet; }
    int32_t Count() const noexcept { return fCount; }
    void AddRef() noexcept { ++fCount; }
    // Frees the handle at 0 (the set, if alive, forgets it).
    void Release() noexcept;

private:
    friend class TMaterialAttribSet;
    explicit TMaterialAttribSetProxy(TMaterialAttribSet* set) : fSet(set) {}
    ~TMaterialAttribSetProxy() = default;
    TMaterialAttribSet* fSet;
    int32_t fCount = 0;
};

class TMaterialAttribSet
{
public:
    TMaterialAttribSet() = default;
    ~TMaterialAttribSet();
    TMaterialAttribSet(const TMaterialAttribSet&) = delete;
    TMaterialAttribSet& operator=(const TMaterialAttribSet&) = delete;

    // The own handle with its count raised.
    TMaterialAttribSetProxy* GetProxy();

    // Own list, else the parent's (up the chain), else none.
    const TMaterialAttribs* GetAttribs(int32_t category) const noexcept;
    std::string GetText(int32_t category) const;
    bool HasOwn(int32_t category) const noexcept;
    bool Overrides(int32_t category) const noexcept;
    bool HasAttribute(int32_t category, int32_t id) const noexcept;
    // Only a text that differs from the effective one replaces the own list;
    // an empty text makes the category inherit again.
    void SetText(int32_t category, const std::string& text);
    void SetParent(TMaterialAttribSet* parent);
    TMaterialAttribSet* GetParent() const noexcept;
    void Assign(const TMaterialAttribSet& other);
    // Four strings, categories 0 to 3; all four or nothing is applied.
    bool ReadFrom(IspDataBlockReader& block);
    // The own texts (empty for inherited or empty categories).
    void WriteTo(uint32_t tag, IspFieldWriter& writer) const;

private:
    friend class TMaterialAttribSetProxy;
    static bool ValidCategory(int32_t category) noexcept
    {
        return category >= 0 && category < matCategoryCount;
    }
    TMaterialAttribSetProxy* fProxy = nullptr;
    TMaterialAttribSetProxy* fParent = nullptr;
    std::array<std::unique_ptr<TMaterialAttribs>, matCategoryCount> fOwn;
};

// Engine material types.
enum : int32_t
{
    mtNone = -1,
    mtBASE = 0,
    mtMAIN = 1,
    mtLEVLROT = 2,
    mtLEVL = 3,
    mtISO = 4,
    mtSTRP = 5,
    mtLNTL = 6,
    mtSPCL = 7
};

class TmatEngineProps
{
public:
    TmatEngineProps() = default;
    explicit TmatEngineProps(const std::string& text) { Parse(text); }

    void Parse(const std::string& text);
    void ApplyDefaults();
    std::string Format() const;
    bool GetStandardBit(int32_t index) const noexcept;
    std::unique_ptr<TmatEngineProps> Clone() const;

    int32_t Type = mtNone;
    int32_t Standard = 0;
    std::string Group;
    bool AutoStandard = true;
    bool Exclusive = false;
    int32_t Priority = 0;
};

} // namespace sy
