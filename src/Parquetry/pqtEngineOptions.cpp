/*
 * Holds the brick engine's settings as named entries in an option cluster and carries them between
 * the working group, stored blocks, editor pages and the engine. Strategy combos show captions but
 * store keys, both looked up in the shared strategy registry, which may already be gone. Commit
 * copies the working group into a list of typed parameters, and that list is what the writer
 * stores. Reading runs the other way: create the cluster, read the list, apply it to the group,
 * commit. The group flags decide which settings the page offers and whether some getters answer
 * with a stored value or a neutral one.
 */
#include "Parquetry/pqtEngineOptions.h"

#include "Material/matSystems.h"
#include "Options/optTranslation.h"
#include "Parquetry/pqtStrategies.h"
#include "Persistence/spBlocks.h"
#include "Persistence/spWriter.h"
#include "Utils/utlFormat.h"

#include <cmath>

namespace sy
{

namespace
{

// A category lookup that never creates the registry at program end.
TpqtStrategies* Strategies() noexcept
{
    return TpqtStrategies::InstanceIfAny();
}

// Without a registry the list stays empty, so a combo built at program end has no items instead of
// failing.
std::vector<std::string> CaptionsOf(const char* category)
{
    std::vector<std::string> captions;
    if (TpqtStrategies* s = Strategies())
        s->GetCaptions(category, captions);
    return captions;
}

// Keys are what the stores hold and captions are what the user sees. This and CaptionOf are the
// two directions of that translation, and both give an empty string when the registry is gone.
std::string KeyOf(const char* category, const std::string& caption)
{
    TpqtStrategies* s = Strategies();
    return s ? s->KeyOfCaption(category, caption) : std::string();
}

std::string CaptionOf(const char* category, const std::string& key)
{
    TpqtStrategies* s = Strategies();
    return s ? s->CaptionOfKey(category, key) : std::string();
}

// Matches the class itself and not its descendants, so a combo or other entry derived from a plain
// one is never taken for the plain one. A null entry gives null, which lets callers pass a
// FindEntry result straight in.
template <class E> const E* Exact(const ToptEntry* entry)
{
    return entry != nullptr && &entry->ClassType() == &E::StaticClass() ? static_cast<const E*>(entry)
                                                                        : nullptr;
}

// Text of nothing but blanks gives an empty string. For "  Rule A " first is 2 and last is 7, so
// six characters from position 2 remain: "Rule A". Blanks inside the text stay.
std::string TrimBlanks(const std::string& text)
{
    size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return std::string();
    size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

} // namespace

// ---------------------------------------------------------------- combos

TRuleSetComboEntry::TRuleSetComboEntry(std::string name) : ToptValueComboEntry(std::move(name))
{
    // A virtual call in a constructor reaches this class's own FillItems, which is the one needed
    // here. The items must be there before the index is set.
    FillItems();
    SetItemIndex(0);
}

void TRuleSetComboEntry::FillItems()
{
    fItems = CaptionsOf("RULE");
}

// The new entry first fills its items from the registry as it stands now, then Assign takes over
// from this one.
std::unique_ptr<ToptEntry> TRuleSetComboEntry::Clone() const
{
    auto copy = std::make_unique<TRuleSetComboEntry>(Name());
    copy->Assign(*this);
    return copy;
}

// Leaves the items unfilled on purpose: Category is still pure virtual while this constructor
// runs, so FillItems must not be called from here. The subclasses do it through SelectFirst.
TStrategyComboEntry::TStrategyComboEntry(std::string name) : ToptValueComboEntry(std::move(name)) {}

void TStrategyComboEntry::FillItems()
{
    fItems = CaptionsOf(Category());
}

// Needs a known category, as FillItems asks for it. With no strategies registered the index
// becomes -1, so no item 0 is claimed where none exists.
void TStrategyComboEntry::SelectFirst()
{
    FillItems();
    SetItemIndex(fItems.empty() ? -1 : 0);
}

// The key is looked up from the current text at the moment of writing, so the registry must still
// be alive then; otherwise an empty key is written.
void TStrategyComboEntry::WriteData(uint32_t tag, IspFieldWriter& writer) const
{
    writer.WriteString(tag, KeyOf(Category(), fText), kFieldX);
}

// On a failed read the text keeps its former value. On success the key is turned back into the
// caption the registry has now, so a strategy whose caption has changed is still found by its key.
bool TStrategyComboEntry::ReadData(IspDataBlockReader& block)
{
    std::string key;
    if (!block.ReadString(key))
        return false;
    fText = CaptionOf(Category(), key);
    return true;
}

// The current selection stays when the store may not be read or has no value under this name.
void TStrategyComboEntry::LoadFrom(ToptConfigFile& store)
{
    std::string key;
    if (CanLoadFrom(store) && store.ReadString(fName, key))
        fText = CaptionOf(Category(), key);
}

void TStrategyComboEntry::SaveTo(ToptConfigFile& store) const
{
    if (CanSaveTo(store))
        store.WriteString(fName, KeyOf(Category(), fText));
}

// Clone needs the concrete class for make_unique, hence one body per combo class. The copy's
// constructor selects the first item, so Assign has to come after it.
#define SY_PQT_CLONE(Class)                                                                                  \
    std::unique_ptr<ToptEntry> Class::Clone() const                                                          \
    {                                                                                                        \
        auto copy = std::make_unique<Class>(Name());                                                         \
        copy->Assign(*this);                                                                                 \
        return copy;                                                                                         \
    }
SY_PQT_CLONE(TLayerStrategyComboEntry)
SY_PQT_CLONE(TSegmentComboEntry)
SY_PQT_CLONE(TSegmentGapStrategyEntry)
#undef SY_PQT_CLONE

TStructGapEntry::TStructGapEntry(std::string name)
    : ToptFixedComboEntry(std::move(name), {"Segment einkürzen", "Segment abschneiden"}, 0)
{
}

TMaterialAssignmentEntry::TMaterialAssignmentEntry(std::string name)
    : ToptFixedComboEntry(std::move(name),
                          {"Material aus Schicht übernehmen",
                           "Material neu zuweisen, wenn Schicht automatisch", "Material immer neu zuweisen"},
                          0)
{
}

// LevelAsSegment interprets these items by position, so reordering or inserting one changes the
// meaning of the selection unless the switch there is changed with it.
TLevelAsSegmentEntry::TLevelAsSegmentEntry(std::string name)
    : ToptFixedComboEntry(std::move(name), {"Nach Einstellungen/Allgemein/Vorgaben", "Segmente", "Elemente"},
                          0)
{
}

// ---------------------------------------------------------------- parameters

int32_t RBEngineTypeCodeOf(const ToptEntry& entry)
{
    // tested in this order: the strategy combos before the plain value combo
    // they derive from, the plain entries by their exact class
    if (entry.InheritsFrom(TLayerStrategyComboEntry::StaticClass()))
        return 5;
    // The rule set has its own code although it is no strategy combo: it derives directly from the
    // value combo and keeps the inherited way of storing its value.
    if (entry.InheritsFrom(TRuleSetComboEntry::StaticClass()))
        return 6;
    if (entry.InheritsFrom(TSegmentComboEntry::StaticClass()))
        return 7;
    // These four need the exact class. With an inheritance test, an entry derived from a plain one
    // would get the plain code and be recreated as the wrong class on reading.
    if (Exact<ToptIntegerEntry>(&entry))
        return 1;
    if (Exact<ToptDoubleEntry>(&entry))
        return 2;
    if (Exact<ToptStringEntry>(&entry))
        return 4;
    if (Exact<ToptBooleanEntry>(&entry))
        return 3;
    if (entry.InheritsFrom(TSegmentGapStrategyEntry::StaticClass()))
        return 8;
    if (entry.InheritsFrom(TStructGapEntry::StaticClass()))
        return 9;
    if (entry.InheritsFrom(TMaterialAssignmentEntry::StaticClass()))
        return 10;
    if (entry.InheritsFrom(TLevelAsSegmentEntry::StaticClass()))
        return 11;
    // Code 0 has no counterpart in CreateRBEngineEntry, so a list holding it could not be read
    // back. A new entry class for the cluster therefore needs a code here and a case there.
    return 0;
}

// The inverse of RBEngineTypeCodeOf. The codes stand in stored data, so an existing number must
// keep its class. The values given here are placeholders until ReadData fills the entry.
std::unique_ptr<ToptEntry> CreateRBEngineEntry(int32_t typeCode, const std::string& name)
{
    switch (typeCode)
    {
    case 1:
        return std::make_unique<ToptIntegerEntry>(name, 0);
    case 2:
        return std::make_unique<ToptDoubleEntry>(name, 0.0);
    case 3:
        return std::make_unique<ToptBooleanEntry>(name, false);
    case 4:
        return std::make_unique<ToptStringEntry>(name, std::string());
    case 5:
        return std::make_unique<TLayerStrategyComboEntry>(name);
    case 6:
        return std::make_unique<TRuleSetComboEntry>(name);
    case 7:
        return std::make_unique<TSegmentComboEntry>(name);
    case 8:
        return std::make_unique<TSegmentGapStrategyEntry>(name);
    case 9:
        return std::make_unique<TStructGapEntry>(name);
    case 10:
        return std::make_unique<TMaterialAssignmentEntry>(name);
    case 11:
        return std::make_unique<TLevelAsSegmentEntry>(name);
    default:
        return nullptr;
    }
}

// Takes a snapshot of clones: later changes to the group do not show in the list until it is
// filled again, which Commit and Reload do.
void TRBEngineParameterList::FillFromGroup(const ToptGroup& group)
{
    fItems.clear();
    for (int i = 0; i < group.Count(); ++i)
    {
        const ToptEntry* e = group.GetEntry(i);
        fItems.push_back({RBEngineTypeCodeOf(*e), e->Name(), e->Clone()});
    }
}

// Clones once more, because the group takes ownership of what it is given while the list keeps its
// own entries.
void TRBEngineParameterList::ApplyToGroup(ToptGroup& group) const
{
    for (const auto& p : fItems)
        if (p.Entry)
            group.AddEntry(p.Entry->Clone());
}

// The type code must come before the value, since it decides which class's ReadData interprets
// what follows. With a count of 3 and a failure in the second parameter, the list ends up holding
// just the first. A count of 0 is valid and gives an empty list.
bool TRBEngineParameterList::ReadFromData(IspDataBlockReader& block)
{
    fItems.clear();
    int32_t count = 0;
    if (!block.ReadInteger(count) || count < 0)
        return false;
    // no reservation by the stored count: a damaged count ends with the data
    for (int32_t i = 0; i < count; ++i)
    {
        TRBEngineParameter p;
        if (!block.ReadInteger(p.TypeCode) || !block.ReadString(p.Name))
            return false;
        p.Entry = CreateRBEngineEntry(p.TypeCode, p.Name);
        if (!p.Entry || !p.Entry->ReadData(block))
            return false;
        fItems.push_back(std::move(p));
    }
    return true;
}

// Everything goes out under one tag, so nothing but the order tells the values apart. ReadFromData
// has to consume them in exactly this sequence.
void TRBEngineParameterList::WriteToData(uint32_t tag, IspFieldWriter& writer) const
{
    writer.WriteInteger(tag, Count(), kFieldX);
    for (const auto& p : fItems)
    {
        writer.WriteInteger(tag, p.TypeCode, kFieldX);
        writer.WriteString(tag, p.Name, kFieldX);
        if (p.Entry)
            p.Entry->WriteData(tag, writer);
    }
}

// ---------------------------------------------------------------- cluster

TRBEngineOptions::TRBEngineOptions(const std::string& path, TAccessControl* control, uint8_t groupFlags)
    : ToptSYCluster(path, false, control), GroupFlags(groupFlags)
{
}

// The caption can still be read here because the base class, which holds the entries, is destroyed
// after this body.
TRBEngineOptions::~TRBEngineOptions()
{
    fParameters.Clear();
    // only a registry that still exists hears of it: options freed after
    // the module's end must not bring the registry back
    if (TpqtStrategies* s = Strategies())
        s->NotifyOptionsChanged(GetRuleSetCaption(), this);
}

std::unique_ptr<TRBEngineOptions> TRBEngineOptions::Create(const std::string& path, TAccessControl* control,
                                                           const std::string& ruleSetCaption,
                                                           uint8_t groupFlags)
{
    // The cluster is built with no groups enabled; the caller's flags are set once the rule set
    // has been chosen.
    auto options = CreatePrivateCluster<TRBEngineOptions>(path, control, uint8_t{0});
    options->SelectRuleSet(TrimBlanks(ruleSetCaption));
    options->GroupFlags = groupFlags;
    return options;
}

// The names are a contract: the getters, the page table and the stored parameters all find entries
// by them, so renaming one here cuts it off from the others. The values are the defaults, lengths
// in millimetres, while StaircaseRatio is a plain factor.
void TRBEngineOptions::DefineEntries()
{
    AddEntry(std::make_unique<TRuleSetComboEntry>("RuleSet"));
    AddEntry(std::make_unique<TLayerStrategyComboEntry>("LayerStrategy"));
    AddEntry(std::make_unique<TSegmentComboEntry>("Segmentation"));
    AddInteger("MinimOffcut", 20);
    AddInteger("MinimLength", 70);
    AddInteger("MinimDistance", 100);
    AddInteger("MaterialAllowance", 0);
    AddInteger("SawBladeGap", 7);
    AddInteger("MiterBladeGap", 9);
    AddBoolean("ReuseMaterial", true);
    AddInteger("LintelStructGap", 0);
    AddInteger("ParapetStructGap", 0);
    AddBoolean("ApplyStructGaps", false);
    AddBoolean("OverrideButtJoints", false);
    AddDouble("ButtJoint", 0);
    AddDouble("MinGapHeight", 15);
    AddDouble("MaxGapHeight", 30);
    AddBoolean("StaircaseSegments", false);
    AddDouble("StaircaseRatio", 0.75);
    AddDouble("MinStaircaseHeight", 0);
    AddDouble("MaxStaircaseHeight", 1000);
    AddBoolean("OverrideSegmentGaps", false);
    AddDouble("SegmentGap", 0);
    AddInteger("SpecPartGap", 0);
    AddBoolean("ApplySpecPartGaps", false);
    AddDouble("HeightTolerance", 0);
    AddInteger("MinHeightOffcut", 20);
    AddBoolean("TolerateBearings", false);
    AddEntry(std::make_unique<TSegmentGapStrategyEntry>("SegmentGapStrategy"));
    AddEntry(std::make_unique<TStructGapEntry>("MiteredStructGaps"));
    AddEntry(std::make_unique<TMaterialAssignmentEntry>("MaterialAssignment"));
    AddEntry(std::make_unique<TLevelAsSegmentEntry>("LoLevAsSegment"));
    AddEntry(std::make_unique<TLevelAsSegmentEntry>("UpLevAsSegment"));
    AddDouble("MinSegmentLength", 0);
    AddDouble("MinSegmentHeight", 0);
    // Gives the list its first content, so that a cluster never committed still has its defaults
    // to write.
    fParameters.FillFromGroup(WorkingGroup());
}

void TRBEngineOptions::Reload(bool notify)
{
    ToptSYCluster::Reload(notify);
    // The registry is told whatever the notify argument says; that argument goes to the base class
    // alone.
    if (TpqtStrategies* s = Strategies())
        s->NotifyOptionsChanged(GetRuleSetCaption(), this);
    // While a reader builds the cluster the counter is 1, and a reload must not replace the list
    // with a fresh copy of the group. Loaded brings the counter back to 0.
    if (ReadCounter <= 0)
        fParameters.FillFromGroup(WorkingGroup());
}

void TRBEngineOptions::Commit()
{
    ToptSYCluster::Commit();
    // Must follow the base commit, so the copy shows the group as the commit left it. The writer
    // stores this list and not the group.
    fParameters.FillFromGroup(WorkingGroup());
}

// An unknown caption or a missing registry leaves the present rule set as it is and commits
// nothing.
void TRBEngineOptions::SelectRuleSet(const std::string& caption)
{
    TpqtStrategies* s = Strategies();
    TpqtStrategy* strategy = s ? s->FindByCaption("RULE", caption) : nullptr;
    if (strategy == nullptr)
        return;
    // A fresh entry takes its items from the registry now, so the index found below fits the
    // current captions and not those of an older list.
    auto entry = std::make_unique<TRuleSetComboEntry>("RuleSet");
    // Stays 0 when no item matches, which selects the first rule set. With the items A, B, C and a
    // strategy captioned C the loop stops at index 2.
    int32_t index = 0;
    for (size_t i = 0; i < entry->Items().size(); ++i)
        if (entry->Items()[i] == strategy->Caption)
        {
            index = static_cast<int32_t>(i);
            break;
        }
    entry->SetItemIndex(index);
    WorkingGroup().AddEntry(std::move(entry));
    Commit();
}

// Empty when the entry is missing or of another class.
std::string TRBEngineOptions::GetRuleSetCaption() const
{
    std::string caption;
    if (auto* e = dynamic_cast<const TRuleSetComboEntry*>(FindEntry("RuleSet")))
        e->GetItemText(caption);
    return caption;
}

TpqtStrategy* TRBEngineOptions::GetRuleSetStrategy() const
{
    TpqtStrategies* s = Strategies();
    return s ? s->FindByCaption("RULE", GetRuleSetCaption()) : nullptr;
}

// The entry holds the caption on display. Callers get the registry key instead, so they do not
// depend on the wording shown to the user.
std::string TRBEngineOptions::GetLayerStrategyKey() const
{
    auto* e = dynamic_cast<const TLayerStrategyComboEntry*>(FindEntry("LayerStrategy"));
    if (e == nullptr)
        return std::string();
    std::string caption;
    e->GetItemText(caption);
    return KeyOf("LAYER", caption);
}

// Accepts both number classes because the lengths are mixed: MinHeightOffcut is an integer entry,
// MinGapHeight a double one. The default 15 of MinGapHeight comes out as 0.015 m. A missing entry
// or one of another class gives 0.
double TRBEngineOptions::Millimetres(const char* key) const
{
    const ToptEntry* e = FindEntry(key);
    double value = 0;
    if (auto* d = Exact<ToptDoubleEntry>(e))
        value = d->Value;
    else if (auto* i = Exact<ToptIntegerEntry>(e))
        value = i->Value;
    // a damaged file's NaN or infinity must not reach the engine's sums
    return std::isfinite(value) ? value / 1000.0 : 0.0;
}

bool TRBEngineOptions::GetOverrideButtJoints() const
{
    return GetBoolean("OverrideButtJoints");
}

double TRBEngineOptions::GetButtJoint() const
{
    return Millimetres("ButtJoint");
}

double TRBEngineOptions::GetMinGapHeight() const
{
    return Millimetres("MinGapHeight");
}

double TRBEngineOptions::GetMaxGapHeight() const
{
    return Millimetres("MaxGapHeight");
}

// The stored switch counts only while its group is enabled; without the flag the answer is false
// even if the entry holds true. The staircase heights and the ratio are returned regardless of the
// flag.
bool TRBEngineOptions::GetStaircaseSegments() const
{
    return Has(pqtGroupStaircaseSegments) && GetBoolean("StaircaseSegments");
}

// A factor and not a length, so it is not divided by 1000: the default 0.75 comes out as 0.75.
double TRBEngineOptions::GetStaircaseRatio() const
{
    double ratio = GetDouble("StaircaseRatio");
    return std::isfinite(ratio) ? ratio : 0.0;
}

double TRBEngineOptions::GetMinStaircaseHeight() const
{
    return Millimetres("MinStaircaseHeight");
}

double TRBEngineOptions::GetMaxStaircaseHeight() const
{
    return Millimetres("MaxStaircaseHeight");
}

double TRBEngineOptions::GetHeightTolerance() const
{
    return Has(pqtGroupHeightTolerance) ? Millimetres("HeightTolerance") : 0.0;
}

// The reader never sets this group's flag, so a cluster read from a file answers 0 here until the
// flag is set on it, even though the entry itself holds a value such as 20.
double TRBEngineOptions::GetMinHeightOffcut() const
{
    return Has(pqtGroupMinHeightOffcut) ? Millimetres("MinHeightOffcut") : 0.0;
}

// Item 0 refers to the general presets and gives 2, item 1 (segments) gives 0 and item 2
// (elements) gives 1. A disabled group, a missing entry and no selection also give 2, so the
// preset decides in all these cases.
int TRBEngineOptions::LevelAsSegment(const char* key) const
{
    if (!Has(pqtGroupLevellingLayers))
        return 2;
    auto* e = dynamic_cast<const ToptComboEntry*>(FindEntry(key));
    if (e == nullptr)
        return 2;
    switch (e->GetItemIndex())
    {
    case 1:
        return 0;
    case 2:
        return 1;
    default:
        return 2;
    }
}

int TRBEngineOptions::GetLoLevAsSegment() const
{
    return LevelAsSegment("LoLevAsSegment");
}

int TRBEngineOptions::GetUpLevAsSegment() const
{
    return LevelAsSegment("UpLevAsSegment");
}

// ---------------------------------------------------------------- page

namespace
{

// One row of the settings page. The rows are filled by position, so a new field belongs at the end
// with a default, or the existing initialisers shift. The defaults from Step on serve check boxes
// and combos, which have no number range.
struct TPageLine
{
    uint8_t Flags; // all of them must be set; 0: always
    const char* Sheet;
    const char* Group;
    const char* Key;
    const char* Caption;
    ToptEditorKind Editor;
    double Step = 1;
    double Min = 0;
    double Max = 0;
    int Decimals = 0;
    const char* Unit = "";
};

constexpr const char* kAll = "Allgemein";
constexpr const char* kSeg = "Segmentierung";
constexpr const char* kLay = "Schichtverteilung";
constexpr const char* kLev = "Kimm- und Ausgleichsschichten";
constexpr const char* kAuto = "Automatische Materialzuweisung";
constexpr const char* kGaps = "Zwangsfugen";
constexpr const char* kReuse = "Reststeinverwertung";
constexpr const char* kMachine = "Maschinenabhangige Einstellungen";

using K = ToptEditorKind;

// For lengths with fractions: the lower limit is always 0 and one decimal is shown unless the row
// asks for another number. The limits are in millimetres, like the entries.
TPageLine Mm(uint8_t flags, const char* sheet, const char* group, const char* key, const char* caption,
             double step, double max, int decimals = 1)
{
    return {flags, sheet, group, key, caption, K::Double, step, 0, max, decimals, "mm"};
}

// For whole millimetres from 0 to 1000 in steps of 1; these rows belong to entries defined with
// AddInteger.
TPageLine Int(uint8_t flags, const char* sheet, const char* group, const char* key, const char* caption)
{
    return {flags, sheet, group, key, caption, K::Integer, 1, 0, 1000, 0, "mm"};
}

TPageLine Flag(uint8_t flags, const char* sheet, const char* group, const char* key, const char* caption)
{
    return {flags, sheet, group, key, caption, K::CheckBox};
}

TPageLine Combo(uint8_t flags, const char* sheet, const char* group, const char* key, const char* caption)
{
    return {flags, sheet, group, key, caption, K::Enumeration};
}

const std::vector<TPageLine>& PageLines()
{
    // Built once, on first use. The order of the rows is the order of the options on the page, and
    // each key must be a name from DefineEntries. Rows with 2 | 128 need both the layer
    // distribution and the staircase group.
    static const std::vector<TPageLine> lines = {
        Combo(0, kAll, kAll, "RuleSet", "Regelwerk"),
        Combo(1, kAll, kSeg, "Segmentation", "Segmentierung"),
        Combo(1, kAll, kSeg, "SegmentGapStrategy", "Segmentfugenverteilung"),
        Flag(1, kAll, kSeg, "OverrideSegmentGaps", "Segmentfugen überschreiben"),
        Mm(1, kAll, kSeg, "SegmentGap", "Segmentanschlußfuge", 0.5, 1000),
        Combo(2, kAll, kLay, "LayerStrategy", "Schichtverteilung"),
        Mm(2, kAll, kLay, "MinGapHeight", "Minimale Kimmfuge", 0.5, 10000),
        Mm(2, kAll, kLay, "MaxGapHeight", "Maximale Kimmfuge", 0.5, 10000),
        Flag(2 | 128, kAll, kLay, "StaircaseSegments", "Treppensegmente berücksichtigen"),
        {2 | 128, kAll, kLay, "StaircaseRatio", "Max. Treppensegmentlänge", K::Double, 0.01, 0, 1, 2,
         "x Wandlänge"},
        Mm(2 | 128, kAll, kLay, "MinStaircaseHeight", "Min. Treppensegmenthöhe", 1, 100),
        Mm(2 | 128, kAll, kLay, "MaxStaircaseHeight", "Max. Treppensegmenthöhe", 1, 100),
        Combo(4, kAll, kLev, "LoLevAsSegment", "Darstellung Kimmen"),
        Combo(4, kAll, kLev, "UpLevAsSegment", "Darstellung Ausgleich"),
        Mm(0, kAll, kLev, "MinSegmentLength", "Minimale Länge", 1, 10000),
        Mm(0, kAll, kLev, "MinSegmentHeight", "Minimale Höhe", 1, 10000),
        Int(8, kAll, kAuto, "MinHeightOffcut", "Minimaler Höhenabschnitt"),
        Mm(16, kAll, kAuto, "HeightTolerance", "Schichthöhentoleranz", 0.5, 1000),
        Flag(16, kAll, kAuto, "TolerateBearings", "Höhentoleranz in Auflagern"),
        Flag(32, kGaps, "Stoßfugen", "OverrideButtJoints", "Stoßfugen überschreiben"),
        Mm(32, kGaps, "Stoßfugen", "ButtJoint", "Stoßfuge", 0.1, 1000),
        Flag(32, kGaps, kAll, "ApplyStructGaps", "Zwangsfugen verwenden"),
        Combo(32, kGaps, kAll, "MiteredStructGaps", "Bei Gehrungen:"),
        Int(32, kGaps, "Brüstung", "ParapetStructGap", "Fuge"),
        Int(32, kGaps, "Sturzübermauerung", "LintelStructGap", "Fuge"),
        Flag(32, kGaps, "Sonderbauteile", "ApplySpecPartGaps", "Fugen unter Sonderbauteilen"),
        Int(32, kGaps, "Sonderbauteile", "SpecPartGap", "Fuge"),
        Int(64, kReuse, kMachine, "MinimOffcut", "Minimaler Abschnitt"),
        Flag(64, kReuse, kAll, "ReuseMaterial", "Reststeine immer wiederverwerten"),
        Int(64, kReuse, kMachine, "MinimLength", "Minimale Länge"),
        Int(64, kReuse, kMachine, "MinimDistance", "Minimales Aufmaß"),
        Int(64, kReuse, kMachine, "MaterialAllowance", "Materialzuschlag"),
        Int(64, kReuse, kMachine, "SawBladeGap", "Standardsägefuge"),
        Int(64, kReuse, kMachine, "MiterBladeGap", "Sägefuge bei Gehrungen"),
    };
    return lines;
}

} // namespace

void TRBEngineOptions::FillPage(ToptPageDescription& page) const
{
    for (const TPageLine& line : PageLines())
    {
        // Compares with the whole mask because one shared bit is not enough. With group flags 119
        // and a row mask of 130 the result is 2, not 130, so the row is skipped. A mask of 0
        // passes for any flags.
        if ((GroupFlags & line.Flags) != line.Flags)
            continue;
        const ToptEntry* entry = FindEntry(line.Key);
        // a strategy combo is offered only when there is a choice
        if (auto* strategy = dynamic_cast<const TStrategyComboEntry*>(entry))
        {
            // The rule set is not a strategy combo in this sense, so it is offered even when just
            // one is registered. Without a registry the strategy combos are left out.
            TpqtStrategies* s = Strategies();
            if (!s || s->CountInCategory(strategy->Category()) <= 1)
                continue;
        }
        ToptOptionDescription o;
        o.Editor = line.Editor;
        o.Entry = line.Key;
        o.Caption = line.Caption;
        o.Group = line.Group;
        o.Sheet = line.Sheet;
        o.Step = line.Step;
        o.Min = line.Min;
        o.Max = line.Max;
        o.Decimals = line.Decimals;
        o.Unit = line.Unit;
        // The choices come from the entry itself, so the page shows the items it was filled with.
        // For other entries, or a missing one, the list stays empty.
        if (auto* combo = dynamic_cast<const ToptCustomComboEntry*>(entry))
            o.Items = combo->Items();
        page.Options.push_back(std::move(o));
    }
}

// The cluster's own page comes first, then whatever the selected rule set adds to the same list.
// Without a rule set strategy there is just the one page.
void TRBEngineOptions::BuildPages(ToptPageDescriptions& pages)
{
    ToptPageDescription page;
    page.ClusterPath = Path();
    FillPage(page);
    pages.push_back(std::move(page));
    if (TpqtStrategy* strategy = GetRuleSetStrategy())
        strategy->AddParameterPage(*this, WorkingGroup(), "MS1",
                                   Format("Parameter für %s", {strategy->Caption}), pages);
}

// The result is a borrowed pointer into the system's option base and may be null, so callers must
// check it and must not delete it.
TRBEngineOptions* FindRBEngineOptions(const TMaterialSystem* system)
{
    if (system == nullptr)
        return nullptr;
    ToptBase& base = system->EngineOptions();
    // The cast also rejects a cluster of another class registered under this path; the search
    // below then takes over.
    if (auto* registered = dynamic_cast<TRBEngineOptions*>(base.FindCluster(pqtEngineOptionsPath)))
        return registered;
    TRBEngineOptions* first = nullptr;
    base.ForEachCluster(
        [&first](ToptCluster& c)
        {
            // The callback has no way to end the walk, so later clusters are still visited and
            // this test keeps the first match.
            if (first == nullptr)
                first = dynamic_cast<TRBEngineOptions*>(&c);
        });
    return first;
}

// ---------------------------------------------------------------- filers

TRBEngineOptionsReader::TRBEngineOptionsReader()
    : ToptClusterReader(TRBEngineOptions::StaticClass(), "PqtRBEOpt", 1, 1)
{
}

std::unique_ptr<TObject> TRBEngineOptionsReader::CreateInstance(const TspClassBlock& block)
{
    if (block.Signature != Signature())
        return nullptr;
    // The flags given here, 119 in sum, remain in force if the data has neither a reuse nor a
    // groups block.
    auto options = TRBEngineOptions::Create(std::string(), nullptr, std::string(), pqtGroupsOfReadOptions);
    // Set before any data is read and taken back in Loaded; in between, Reload leaves the
    // parameter list alone.
    options->ReadCounter = 1;
    return options;
}

bool TRBEngineOptionsReader::ReadData(TspDataBlock& block, TObject* object)
{
    auto* options = dynamic_cast<TRBEngineOptions*>(object);
    if (options == nullptr)
        return false;
    switch (block.GetTag())
    {
    case pqtTagParameters:
        if (!options->Parameters().ReadFromData(block))
            return false;
        // The order matters: Commit refills the list from the group, so the values read must be in
        // the group by then or they would be lost. Settings absent from the data keep their
        // defaults, and the refilled list includes them too.
        options->Parameters().ApplyToGroup(options->WorkingGroup());
        options->Commit();
        return true;
    case pqtTagReuse:
    {
        bool reuse = false;
        if (!block.ReadBoolean(reuse))
            return false;
        // Both values enable groups 1, 2, 4, 16 and 32; 119 adds 64, the offcut reuse. This is a
        // coarse setting that a groups block read afterwards replaces.
        options->GroupFlags = reuse ? 119 : 55;
        return true;
    }
    case pqtTagGroups:
    {
        // Starts from nothing, so the groups block overrides the starting flags and the reuse
        // block instead of adding to them.
        options->GroupFlags = 0;
        // The booleans carry no names, so this order must match the loop in the writer. Blocks of
        // minor version 0 hold six of them; the staircase flag comes seventh from minor version 1
        // on and must not be read from older ones.
        std::vector<uint8_t> flags = {1, 2, 4, 16, 32, 64};
        if (block.Minor >= 1)
            flags.push_back(128);
        bool ok = true;
        for (uint8_t flag : flags)
        {
            bool set = false;
            // If a boolean cannot be read, the flags gathered so far stay set and the block is
            // reported as failed.
            ok = block.ReadBoolean(set);
            if (!ok)
                break;
            if (set)
                options->GroupFlags = static_cast<uint8_t>(options->GroupFlags | flag);
        }
        return ok;
    }
    default:
        return false;
    }
}

// The writer stores no references for this cluster, so there is nothing to accept here.
bool TRBEngineOptionsReader::ReadReferences(TspRefBlock&, TObject*)
{
    return false;
}

void TRBEngineOptionsReader::Loaded(TObject* object)
{
    // The base class finishes first, with the counter still positive, so a reload it may trigger
    // does not yet refill the parameter list.
    ToptClusterReader::Loaded(object);
    if (auto* options = dynamic_cast<TRBEngineOptions*>(object))
        --options->ReadCounter;
}

TRBEngineOptionsWriter::TRBEngineOptionsWriter()
    : ToptClusterWriter(TRBEngineOptions::StaticClass(), "PqtRBEOpt", 1, 1)
{
}

void TRBEngineOptionsWriter::Write(TObject* object)
{
    auto* options = dynamic_cast<TRBEngineOptions*>(object);
    if (options == nullptr)
        return;
    // The reuse flag goes out before the groups because the reader lets the later block win; in
    // reverse order the coarse reuse value would wipe out the staircase flag.
    options->Parameters().WriteToData(pqtTagParameters, *BlockWriter);
    BlockWriter->WriteBoolean(pqtTagReuse, (options->GroupFlags & pqtGroupOffcutReuse) != 0, kFieldX);
    // the minimum height offcut (8) is neither written nor read
    for (uint8_t flag : {1, 2, 4, 16, 32, 64, 128})
        BlockWriter->WriteBoolean(pqtTagGroups, (options->GroupFlags & flag) != 0, kFieldX);
}

// Reader and writer share the signature "PqtRBEOpt" and have to be registered before material
// systems with such a cluster are read or written.
void RegisterEngineOptions(TspFilerHierarchy& filers)
{
    filers.RegisterReader(std::make_unique<TRBEngineOptionsReader>());
    filers.RegisterWriter(std::make_unique<TRBEngineOptionsWriter>());
    RegisterOptionTranslation(pqtEngineOptionsPath, "Berechnung");
}

} // namespace sy
