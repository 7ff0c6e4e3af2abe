/*
 * Turns semicolon-separated attribute texts into entries sorted by identifier and back again, lets
 * the categories of a set inherit whole lists from a parent set, and reads and writes engine
 * properties as plain fields. Names become small integers through one process-wide table that the
 * entries share, so lists are searched and compared by number. A set looks at its own list first
 * and then climbs its parents through counted handles, which may outlive the sets they stand for.
 * Engine properties are parsed without that table; ApplyDefaults relies on the AutoStandard flag
 * that Parse leaves, so it belongs between Parse and Format.
 */
#include "Material/matAttribs.h"

#include "Material/matText.h"
#include "Utils/utlAssert.h"
#include "Utils/utlSingleton.h"
#include "Utils/utlStringLists.h"
#include "Utils/utlUnits.h"

namespace sy
{

namespace
{
TSingletonSlot<TMaterialAttribIDTable> gIDTable;

// The position of a string is its identifier, so the order must match the enum from matLNTL to
// matPRIO. A string missing at the end would leave a null pointer here, which cannot be turned
// into the std::string that GetID takes.
constexpr const char* kPredefined[matPredefinedCount] = {
    "LNTL",  "BEARING", "LEVL",  "ISO", "STRP",     "SPCL", "BASE",  "MAIN",    "STD",
    "GROUP", "NOPRIO",  "IDENT", "ROT", "SUPPLCUT", "KIND", "USAGE", "LEVLROT", "PRIO"};

// The items of an attribute text: ';' separated, '"' quoting.
std::vector<std::string> SplitItems(const std::string& text)
{
    TDelimitedStringList list(';', true, '"');
    list.SetDelimitedText(text);
    // A member is not moved implicitly on return; without std::move the whole vector would be
    // copied.
    return std::move(list.Strings);
}

void SplitItem(const std::string& item, std::string& name, std::string& value)
{
    SplitAtSeparator(item, "=", name, value);
}
} // namespace

const char* MaterialAttribCategoryName(int32_t category) noexcept
{
    switch (category)
    {
    case matcatMaterial:
        return "MaterialAttribs";
    case matcatReport:
        return "ReportAttribs";
    case matcatEngine:
        return "EngineAttribs";
    case matcatDialog:
        return "DialogAttribs";
    default:
        return "";
    }
}

// ---------------------------------------------------------------- ID table

TMaterialAttribIDTable::TMaterialAttribIDTable()
{
    // Runs on an empty table, so the identifiers come out as 0, 1, 2 and so on, equal to the enum
    // values. GetID is called on this object because the slot is still empty and Instance would
    // start a second construction.
    for (const char* n : kPredefined)
        GetID(n);
}

TMaterialAttribIDTable::~TMaterialAttribIDTable()
{
    SY_ASSERT_NOTHROW(gIDTable.Releasing(), "TMaterialAttribIDTable is singleton");
}

TMaterialAttribIDTable& TMaterialAttribIDTable::Instance()
{
    if (!gIDTable)
        gIDTable.Set(std::unique_ptr<TMaterialAttribIDTable>(new TMaterialAttribIDTable()));
    return *gIDTable.Get();
}

void TMaterialAttribIDTable::ReleaseInstance()
{
    gIDTable.Release();
}

// The upper-case key finds the name, but fNames keeps the spelling that came first, and GetName
// returns that one. Identifiers beyond the predefined ones depend on the order in which names turn
// up, so they hold only for the life of this table and must not be stored in files.
int32_t TMaterialAttribIDTable::GetID(const std::string& name)
{
    std::string key = MatUpper(name);
    auto it = fByUpperName.find(key);
    if (it != fByUpperName.end())
        return it->second;
    const auto id = static_cast<int32_t>(fNames.size());
    fNames.push_back(name);
    fByUpperName.emplace(std::move(key), id);
    return id;
}

std::string TMaterialAttribIDTable::GetName(int32_t id) const
{
    if (id < 0 || id >= Count())
        return {};
    return fNames[static_cast<size_t>(id)];
}

// ---------------------------------------------------------------- entries

TMaterialAttribEntry::TMaterialAttribEntry(const std::string& name, std::string value)
    : ID(TMaterialAttribIDTable::Instance().GetID(name)), Value(std::move(value))
{
}

std::string TMaterialAttribEntry::GetText() const
{
    std::string s = TMaterialAttribIDTable::Instance().GetName(ID);
    // An empty value is written without the equals sign, so it reads back as a bare name.
    if (!Value.empty())
        s += "=" + Value;
    return s;
}

// ---------------------------------------------------------------- attribs

void TMaterialAttribs::Parse(const std::string& text)
{
    Clear();
    // A repeated name overwrites the earlier value: "STD=1;STD=2" leaves one entry with the value
    // 2.
    for (const std::string& item : SplitItems(text))
    {
        std::string name, value;
        SplitItem(item, name, value);
        SetValue(name, value);
    }
}

void TMaterialAttribs::SetValue(const std::string& name, const std::string& value)
{
    TMaterialAttribIDTable& table = TMaterialAttribIDTable::Instance();
    for (TMaterialAttribEntry& e : fEntries)
        if (table.GetName(e.ID) == name)
        {
            e.Value = value;
            return;
        }
    TMaterialAttribEntry entry(name, value);
    // insert after every entry whose identifier is not larger
    size_t pos = fEntries.size();
    // Walking back from the end keeps the list ascending. For "STD=2;BASE;PRIO=0", STD (8) goes to
    // position 0, BASE (6) moves in before it and PRIO (17) goes last, so GetText gives
    // "BASE;STD=2;PRIO=0".
    while (pos > 0 && fEntries[pos - 1].ID > entry.ID)
        --pos;
    const int32_t id = entry.ID;
    fEntries.insert(fEntries.begin() + static_cast<std::ptrdiff_t>(pos), std::move(entry));
    // Entries from the insert position on have moved up by one, so their index slots must follow
    // before the new one is set. Slots holding -1 stay untouched because pos is at least 0. In the
    // example above, inserting BASE at 0 changes the slot of STD from 0 to 1.
    for (int32_t& i : fIndex)
        if (i >= static_cast<int32_t>(pos))
            ++i;
    if (id >= 0 && id < matPredefinedCount)
        fIndex[static_cast<size_t>(id)] = static_cast<int32_t>(pos);
}

// Predefined identifiers are looked up directly through fIndex, where -1 means absent; others have
// no slot there and need the scan. The pointer refers into fEntries, so a later SetValue or Clear
// can invalidate it.
const TMaterialAttribEntry* TMaterialAttribs::Find(int32_t id) const noexcept
{
    if (id >= 0 && id < matPredefinedCount)
    {
        const int32_t i = fIndex[static_cast<size_t>(id)];
        return i >= 0 ? &fEntries[static_cast<size_t>(i)] : nullptr;
    }
    for (const TMaterialAttribEntry& e : fEntries)
        if (e.ID == id)
            return &e;
    return nullptr;
}

bool TMaterialAttribs::ContainsAll(const TMaterialAttribs& other) const noexcept
{
    for (const TMaterialAttribEntry& e : other.fEntries)
        if (!Has(e.ID))
            return false;
    return true;
}

bool TMaterialAttribs::Equals(const TMaterialAttribs& other) const noexcept
{
    if (fEntries.size() != other.fEntries.size())
        return false;
    // Comparing by position is enough because both lists are ordered by identifier, whatever order
    // their texts had.
    for (size_t i = 0; i < fEntries.size(); ++i)
        if (!fEntries[i].Equals(other.fEntries[i]))
            return false;
    return true;
}

std::string TMaterialAttribs::GetText() const
{
    std::string s;
    for (size_t i = 0; i < fEntries.size(); ++i)
    {
        if (i > 0)
            s += ';';
        s += fEntries[i].GetText();
    }
    return s;
}

void TMaterialAttribs::Assign(const TMaterialAttribs& other)
{
    // The index holds positions and not pointers, so it stays valid for the copied entries,
    // provided both are copied together.
    fEntries = other.fEntries;
    fIndex = other.fIndex;
}

void TMaterialAttribs::Clear()
{
    fEntries.clear();
    // A slot left over from the old entries would make Find read past the emptied vector.
    fIndex.fill(-1);
}

const TMaterialAttribEntry& TMaterialAttribs::Item(int index) const
{
    if (index < 0 || index >= Count())
        throw EListError("Index überschreitet das Maximum der Liste");
    return fEntries[static_cast<size_t>(index)];
}

// ---------------------------------------------------------------- set proxy

void TMaterialAttribSetProxy::Release() noexcept
{
    // The count starts at 0 and GetProxy raises it, so each GetProxy call has to be paired with
    // one Release. After the last one the handle is gone and must not be touched.
    if (--fCount > 0)
        return;
    if (fSet && fSet->fProxy == this)
        fSet->fProxy = nullptr;
    delete this;
}

// ---------------------------------------------------------------- set

TMaterialAttribSet::~TMaterialAttribSet()
{
    if (fParent)
        fParent->Release();
    // The handle is not deleted here: it exists only while someone holds a count, and the last
    // Release frees it.
    if (fProxy)
        fProxy->fSet = nullptr; // holders see no set from now on
}

TMaterialAttribSetProxy* TMaterialAttribSet::GetProxy()
{
    if (!fProxy)
        fProxy = new TMaterialAttribSetProxy(this);
    fProxy->AddRef();
    return fProxy;
}

// Null both for a set without a parent and for one whose parent has died, although fParent is
// still held in the second case.
TMaterialAttribSet* TMaterialAttribSet::GetParent() const noexcept
{
    return fParent ? fParent->GetSet() : nullptr;
}

// Inheritance works on whole categories: an own list hides the parent's list completely, and
// entries are not merged. The result belongs to the set where it was found and lasts only until
// that set changes the category.
const TMaterialAttribs* TMaterialAttribSet::GetAttribs(int32_t category) const noexcept
{
    if (!ValidCategory(category))
        return nullptr;
    // a loop instead of recursion: a chain of parents cannot exhaust the stack
    for (const TMaterialAttribSet* s = this; s; s = s->GetParent())
        if (const auto& own = s->fOwn[static_cast<size_t>(category)])
            return own.get();
    return nullptr;
}

std::string TMaterialAttribSet::GetText(int32_t category) const
{
    const TMaterialAttribs* a = GetAttribs(category);
    return a ? a->GetText() : std::string();
}

bool TMaterialAttribSet::HasOwn(int32_t category) const noexcept
{
    return ValidCategory(category) && fOwn[static_cast<size_t>(category)] != nullptr;
}

bool TMaterialAttribSet::Overrides(int32_t category) const noexcept
{
    return ValidCategory(category) && GetParent() != nullptr && HasOwn(category);
}

bool TMaterialAttribSet::HasAttribute(int32_t category, int32_t id) const noexcept
{
    if (!ValidCategory(category))
        return false;
    for (const TMaterialAttribSet* s = this; s; s = s->GetParent())
        if (const auto& own = s->fOwn[static_cast<size_t>(category)])
            return own->Has(id);
    return false;
}

void TMaterialAttribSet::SetText(int32_t category, const std::string& text)
{
    // The comparison uses the effective text, so setting "BASE" where the parent already supplies
    // "BASE" stores nothing, and later changes of the parent still show through.
    if (!ValidCategory(category) || text == GetText(category))
        return;
    auto& own = fOwn[static_cast<size_t>(category)];
    own.reset();
    if (!text.empty())
        own = std::make_unique<TMaterialAttribs>(text);
}

void TMaterialAttribSet::SetParent(TMaterialAttribSet* parent)
{
    // Null needs the extra test: when the old parent has died, GetParent is null too, but its
    // handle is still held and has to be released below.
    if (parent == GetParent() && (parent || !fParent))
        return;
    if (fParent)
        fParent->Release();
    // The old link is dropped before the ancestor check, so a rejected parent leaves the set with
    // no parent rather than with the former one.
    fParent = nullptr;
    // a set that is its own ancestor would make every lookup endless
    for (TMaterialAttribSet* s = parent; s; s = s->GetParent())
        if (s == this)
            return;
    if (parent)
        fParent = parent->GetProxy();
}

void TMaterialAttribSet::Assign(const TMaterialAttribSet& other)
{
    if (&other == this)
        return;
    // Only own lists are cloned; inherited categories stay empty here and are found through the
    // parent taken over below. If this set is itself an ancestor of the other one, SetParent
    // refuses the link and no parent remains.
    for (size_t c = 0; c < fOwn.size(); ++c)
        fOwn[c] = other.fOwn[c] ? other.fOwn[c]->Clone() : nullptr;
    SetParent(nullptr);
    SetParent(other.GetParent());
}

bool TMaterialAttribSet::ReadFrom(IspDataBlockReader& block)
{
    // All four strings are read before the first SetText, so a failed read leaves the set
    // unchanged.
    std::array<std::string, matCategoryCount> texts;
    for (std::string& t : texts)
        if (!block.ReadString(t))
            return false;
    for (int32_t c = 0; c < matCategoryCount; ++c)
        SetText(c, texts[static_cast<size_t>(c)]);
    return true;
}

void TMaterialAttribSet::WriteTo(uint32_t tag, IspFieldWriter& writer) const
{
    for (const auto& own : fOwn)
        writer.WriteString(tag, own ? own->GetText() : std::string(), IspFieldWriter::DefaultX);
}

// ---------------------------------------------------------------- engine props

void TmatEngineProps::Parse(const std::string& text)
{
    *this = TmatEngineProps();
    // Items apply from left to right and the last type wins: "BASE;MAIN" ends as mtMAIN. Names
    // must match exactly, and unknown ones are ignored. A number that does not convert, as in
    // "STD=x", leaves both Standard and AutoStandard as they were.
    for (const std::string& item : SplitItems(text))
    {
        std::string name, value;
        SplitItem(item, name, value);
        int32_t n = 0;
        if (name == "BASE")
            Type = mtBASE;
        else if (name == "MAIN")
            Type = mtMAIN;
        else if (name == "LEVLROT")
            Type = mtLEVLROT;
        else if (name == "ISO")
            Type = mtISO;
        else if (name == "STRP")
            Type = mtSTRP;
        else if (name == "LNTL")
            Type = mtLNTL;
        else if (name == "SPCL")
            Type = mtSPCL;
        else if (name == "LEVL")
        {
            Type = mtLEVL;
            Exclusive = value == "EXCL";
        }
        else if (name == "STD" && TryStrToInt(value, n))
        {
            Standard = n;
            AutoStandard = false;
        }
        else if (name == "PRIO" && TryStrToInt(value, n))
            Priority = n;
        else if (name == "GROUP")
            Group = value;
    }
}

void TmatEngineProps::ApplyDefaults()
{
    // An explicit STD item switches off all defaults, the one for the type included, so "STD=0"
    // keeps 0 and mtNone.
    if (!AutoStandard)
        return;
    if (Type == mtNone)
        Type = mtMAIN;
    if (Standard != 0)
        return;
    switch (Type)
    {
    case mtBASE:
    case mtMAIN:
    case mtLEVLROT:
        Standard = 2;
        break;
    case mtISO:
        Standard = 1;
        break;
    case mtLEVL:
        // "LEVL=EXCL" gets 1 and a plain "LEVL" gets 7, that is, all three bits that
        // GetStandardBit can read.
        Standard = Exclusive ? 1 : 7;
        break;
    default:
        break;
    }
}

std::string TmatEngineProps::Format() const
{
    TDelimitedStringList list(';', true, '"');
    switch (Type)
    {
    case mtBASE:
        list.Strings.push_back("BASE");
        break;
    case mtMAIN:
        list.Strings.push_back("MAIN");
        break;
    case mtLEVLROT:
        list.Strings.push_back("LEVLROT");
        break;
    case mtISO:
        list.Strings.push_back("ISO");
        break;
    case mtSTRP:
        list.Strings.push_back("STRP");
        break;
    case mtLNTL:
        list.Strings.push_back("LNTL");
        break;
    case mtLEVL:
        // The suffix follows Standard and not Exclusive, so "LEVL;STD=1" is also written as
        // "LEVL=EXCL".
        list.Strings.push_back(Standard == 1 ? "LEVL=EXCL" : "LEVL");
        break;
    default:
        // the engine lays a material of unknown type only as a special part
        list.Strings.push_back("SPCL");
        break;
    }
    // STD and PRIO are written even when 0, while an empty group is left out. "BASE" after
    // ApplyDefaults becomes "BASE;STD=2;PRIO=0".
    list.AddPair("STD", std::to_string(Standard));
    if (!Group.empty())
        list.AddPair("GROUP", Group);
    list.AddPair("PRIO", std::to_string(Priority));
    return list.GetDelimitedText();
}

bool TmatEngineProps::GetStandardBit(int32_t index) const noexcept
{
    // Every index other than 0 and 1 reads bit 2. For Standard 2 (binary 010) only index 1 gives
    // true.
    const int bit = index == 0 ? 0 : index == 1 ? 1 : 2;
    return (Standard >> bit) & 1;
}

std::unique_ptr<TmatEngineProps> TmatEngineProps::Clone() const
{
    // a copy keeps the priority: references cloned with their systems must
    // sort as the originals do
    return std::make_unique<TmatEngineProps>(*this);
}

} // namespace sy
