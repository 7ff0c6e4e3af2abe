/*
 * Holds how a role is dimensioned in each direction: whether at all, on which side, in which
 * group, and whether this is suppressed. The interactive setters go through Change, which brackets
 * the segment and notifies its owner, while Assign, ApplyOptions and ReadData write the fields
 * silently. PushCopy and PopCopy keep earlier states in a chain of owned objects. The option
 * clusters in the second half supply the initial settings: DefineEntries turns defaults into
 * entries, and the getters turn entries back into the values that ApplyOptions copies.
 */
#include "Model/Segments/sgmDimensioning.h"

#include "Model/Segments/sgmSegments.h"
#include "Options/optClusterSlot.h"
#include "Persistence/spInterfaced.h"

#include <charconv>

namespace sy
{

// --- dimensioning ---------------------------------------------------------------------

bool TsgmDimensioning::IsNumericGroup(const std::string& group)
{
    if (group.empty())
        return false;
    // Only plain digits count, so a sign or a blank makes the group a name: "12" is numeric, "-5"
    // and "1 2" are not.
    for (char c : group)
        if (c < '0' || c > '9')
            return false;
    return true;
}

int32_t TsgmDimensioning::GroupNumber(const std::string& group)
{
    // Zero stands for every group without a usable number as well as for the group "0". "007"
    // gives 7, "A1" gives 0, and "3000000000" gives 0 because it does not fit into 32 bits.
    if (!IsNumericGroup(group))
        return 0;
    int32_t n = 0;
    const auto [end, error] = std::from_chars(group.data(), group.data() + group.size(), n);
    return error == std::errc() && end == group.data() + group.size() ? n : 0;
}

// Runs one modification inside a change bracket. The bracket lives until the function returns, so
// the owner is notified while it is still open; if set throws, the bracket is closed by its
// destructor and no notification is sent. Without a role or segment the fields still change, but
// nobody is notified. A setter that touches several fields should do so in one call, to give one
// bracket and one notification.
template <class F> void TsgmDimensioning::Change(F set)
{
    TsgmSegment* segment = Role ? Role->GetSegment() : nullptr;
    TsgmChangeBracket bracket(segment);
    set();
    if (auto* wall = segment ? dynamic_cast<TwObject*>(segment->GetOwner()) : nullptr)
        wall->Notify(0x30000005);
}

// Writes the two flags directly, without bracket or notification, and leaves the suppressed flags
// as they are.
void TsgmDimensioning::SetBothDimensioned()
{
    HorzDimensioned = true;
    VertDimensioned = true;
}

void TsgmDimensioning::SetVertGroupNumber(int32_t n)
{
    // The number is stored as text, so GroupNumber gives it back only when it is not negative; -5
    // becomes the named group "-5".
    SetVertGroup(std::to_string(n));
}

void TsgmDimensioning::SetHorzGroupNumber(int32_t n)
{
    SetHorzGroup(std::to_string(n));
}

void TsgmDimensioning::SetVertGroup(const std::string& text)
{
    Change([&] { VertGroup = text; });
}

void TsgmDimensioning::SetHorzGroup(const std::string& text)
{
    Change([&] { HorzGroup = text; });
}

void TsgmDimensioning::SetVertPosition(int32_t position)
{
    Change(
        [&]
        {
            // Choosing a side also switches the dimensioning on, within the same change. The
            // suppressed flag is not touched, as it is in SetVertDimensioned.
            VertDimensioned = true;
            VertPosition = position;
        });
}

void TsgmDimensioning::SetHorzPosition(int32_t position)
{
    Change(
        [&]
        {
            HorzDimensioned = true;
            HorzPosition = position;
        });
}

void TsgmDimensioning::SetHorzDimensioned(bool on)
{
    Change(
        [&]
        {
            HorzDimensioned = on;
            // Switching on lifts an earlier suppression; switching off leaves the suppressed flag
            // as it was.
            if (on)
                HorzSuppressed = false;
        });
}

void TsgmDimensioning::SetVertDimensioned(bool on)
{
    Change(
        [&]
        {
            VertDimensioned = on;
            if (on)
                VertSuppressed = false;
        });
}

// Copies the settings only. Role and fSource stay those of the target, which PushCopy relies on
// when it links the copy to its source afterwards.
void TsgmDimensioning::Assign(const TsgmDimensioning& source)
{
    HorzSuppressed = source.HorzSuppressed;
    VertSuppressed = source.VertSuppressed;
    VertGroup = source.VertGroup;
    HorzGroup = source.HorzGroup;
    VertPosition = source.VertPosition;
    HorzPosition = source.HorzPosition;
    HorzDimensioned = source.HorzDimensioned;
    VertDimensioned = source.VertDimensioned;
}

void TsgmDimensioning::ApplyOptions(const TsgmDimensionOptions& options)
{
    ApplyHorzOptions(options);
    ApplyVertOptions(options);
}

// Takes position, group and switch from the options and leaves HorzSuppressed alone, so a
// suppression outlives new options. ApplyVertOptions works the same way.
void TsgmDimensioning::ApplyHorzOptions(const TsgmDimensionOptions& options)
{
    HorzPosition = options.GetHorzPosition();
    HorzGroup = options.GetHorzDimGroup();
    HorzDimensioned = options.GetHorzDimensioned();
}

void TsgmDimensioning::ApplyVertOptions(const TsgmDimensionOptions& options)
{
    VertPosition = options.GetVertPosition();
    VertGroup = options.GetVertDimGroup();
    VertDimensioned = options.GetVertDimensioned();
}

// Reads the fields in the order WriteData puts them, vertical before horizontal. Layout 1 ends
// after the positions, layout 2 adds the dimensioned flags, layout 3 the suppressed flags; fields
// an older layout lacks keep their present values. On failure the fields read so far are already
// overwritten.
bool TsgmDimensioning::ReadData(IspDataBlockReader& block)
{
    int32_t layout = 0;
    if (!block.ReadInteger(layout) || !block.ReadString(VertGroup) || !block.ReadString(HorzGroup) ||
        !block.ReadInteger(VertPosition) || !block.ReadInteger(HorzPosition))
        return false;
    if (layout > 1 && (!block.ReadBoolean(VertDimensioned) || !block.ReadBoolean(HorzDimensioned)))
        return false;
    if (layout > 2 && (!block.ReadBoolean(VertSuppressed) || !block.ReadBoolean(HorzSuppressed)))
        return false;
    return true;
}

void TsgmDimensioning::WriteData(uint32_t tag, IspFieldWriter& writer) const
{
    constexpr int32_t x = IspFieldWriter::DefaultX;
    // The layout number leads because ReadData decides by it how many fields follow. All fields
    // are written unconditionally, so kLayout has to be at least 3; a further field belongs at the
    // end, with a higher number.
    writer.WriteInteger(tag, kLayout, x);
    writer.WriteString(tag, VertGroup, x);
    writer.WriteString(tag, HorzGroup, x);
    writer.WriteInteger(tag, VertPosition, x);
    writer.WriteInteger(tag, HorzPosition, x);
    writer.WriteBoolean(tag, VertDimensioned, x);
    writer.WriteBoolean(tag, HorzDimensioned, x);
    writer.WriteBoolean(tag, VertSuppressed, x);
    writer.WriteBoolean(tag, HorzSuppressed, x);
}

// Returns a copy that owns the original, so edits leave the earlier state intact. Calls can be
// nested: pushing A gives B holding A, pushing B gives C holding B, and each PopCopy goes back one
// step.
std::unique_ptr<TsgmDimensioning> TsgmDimensioning::PushCopy(std::unique_ptr<TsgmDimensioning> dimensioning)
{
    if (!dimensioning)
        return nullptr;
    auto copy = std::make_unique<TsgmDimensioning>(dimensioning->Role);
    copy->Assign(*dimensioning);
    copy->fSource = std::move(dimensioning);
    return copy;
}

std::unique_ptr<TsgmDimensioning> TsgmDimensioning::PopCopy(std::unique_ptr<TsgmDimensioning> dimensioning)
{
    if (!dimensioning || !dimensioning->fSource)
        return dimensioning;
    // The source is moved out before the parameter is destroyed, so the copy is freed together
    // with its edits and the original survives. An object that was never pushed comes back
    // unchanged.
    return std::move(dimensioning->fSource);
}

// --- combo entries --------------------------------------------------------------------

TsgmDimVertPositionEntry::TsgmDimVertPositionEntry(std::string name)
    : ToptFixedComboEntry(std::move(name), {"Links", "Rechts", "<Kein>"}, 0)
{
}

TsgmDimHorzPositionEntry::TsgmDimHorzPositionEntry(std::string name)
    : ToptFixedComboEntry(std::move(name), {"Unten", "Oben", "<Kein>"}, 0)
{
}

// The item order agrees with the rotation codes of PlaceRoleLabel: 0 across, 1 upright, anything
// else by the size of the box.
TsgmTextRotationEntry::TsgmTextRotationEntry(std::string name)
    : ToptFixedComboEntry(std::move(name), {"horizontal", "vertikal", "automatisch"}, 0)
{
}

// The item order agrees with the positions of PlaceRoleLabel: 0 top, 1 middle, 2 bottom.
TsgmTextPositionEntry::TsgmTextPositionEntry(std::string name)
    : ToptFixedComboEntry(std::move(name), {"Oben", "Mitte", "Unten"}, 2)
{
}

uint8_t TextRotationCode(int32_t value)
{
    // The range test comes before the narrowing cast, as 256 would otherwise turn into 0. Values
    // outside 0 to 2, such as -1 or 7, give 3.
    return value >= 0 && value <= 2 ? static_cast<uint8_t>(value) : 3;
}

// --- dimension options ----------------------------------------------------------------

TsgmDimensionOptions::TsgmDimensionOptions(std::string path, TAccessControl* control)
    : ToptSYCluster(std::move(path), false, control)
{
}

void TsgmDimensionOptions::DefineEntries()
{
    HorzDimensioned = false;
    VertDimensioned = false;
    HorzDimGroup.clear();
    VertDimGroup.clear();
    VertPosition = 1;
    HorzPosition = -1;
    // The derived cluster overrides the neutral values set above, and the entries below take the
    // result; the call must stay between the two.
    SetDefaults();
    AddString("VertDimGroup", VertDimGroup);
    AddString("HorzDimGroup", HorzDimGroup);
    auto vert = std::make_unique<TsgmDimVertPositionEntry>("VertPosition");
    // Maps the side to a combo index, the reverse of PositionOf: 1 selects item 1 and reads back
    // as 1, -1 selects item 0 and reads back as -1.
    vert->SetItemIndex(VertPosition >= 0 ? 1 : 0);
    AddEntry(std::move(vert));
    auto horz = std::make_unique<TsgmDimHorzPositionEntry>("HorzPosition");
    horz->SetItemIndex(HorzPosition >= 0 ? 1 : 0);
    AddEntry(std::move(horz));
    AddBoolean("VertDimensioned", VertDimensioned);
    AddBoolean("HorzDimensioned", HorzDimensioned);
    AddBoolean("CopyDimensioning", CopyDimensioning);
}

void TsgmDimensionOptions::BuildPages(ToptPageDescriptions& pages)
{
    using K = ToptEditorKind;
    struct TRow
    {
        K Editor;
        const char* Group;
        const char* Entry;
        const char* Caption;
    };
    // One row for each option, in page order. The entry names must match those of DefineEntries.
    static const TRow rows[] = {
        {K::CheckBox, "Horizontale Bema\xC3\x9Fung", "HorzDimensioned", "Automatisch bema\xC3\x9F"
                                                                         "en"},
        {K::Text, "Horizontale Bema\xC3\x9Fung", "HorzDimGroup", "Gruppe"},
        {K::Enumeration, "Horizontale Bema\xC3\x9Fung", "HorzPosition", "Position"},
        {K::CheckBox, "Vertikale Bema\xC3\x9Fung", "VertDimensioned", "Automatisch bema\xC3\x9F"
                                                                     "en"},
        {K::Text, "Vertikale Bema\xC3\x9Fung", "VertDimGroup", "Gruppe"},
        {K::Enumeration, "Vertikale Bema\xC3\x9Fung", "VertPosition", "Position"},
        {K::CheckBox, "Beim Kopieren", "CopyDimensioning", "Bema\xC3\x9F"
                                                           "ung kopieren"},
    };
    ToptPageDescription page;
    page.ClusterPath = fPath;
    for (const TRow& r : rows)
    {
        ToptOptionDescription o;
        o.Editor = r.Editor;
        o.Entry = r.Entry;
        o.Caption = r.Caption;
        o.Group = r.Group;
        // Only the position rows offer a choice; their items come from the entry itself, so page
        // and entry cannot disagree.
        if (r.Editor == K::Enumeration)
            if (auto* combo = dynamic_cast<ToptCustomComboEntry*>(FindEntry(r.Entry)))
                o.Items = combo->Items();
        page.Options.push_back(std::move(o));
    }
    FillPage(page);
    pages.push_back(std::move(page));
}

std::string TsgmDimensionOptions::GetHorzDimGroup() const
{
    std::string text;
    GetString("HorzDimGroup", text);
    return text;
}

std::string TsgmDimensionOptions::GetVertDimGroup() const
{
    std::string text;
    GetString("VertDimGroup", text);
    return text;
}

namespace
{
int32_t PositionOf(const ToptEntry* entry, const TClassInfo& comboClass)
{
    // The exact class is compared before the static cast below, so even a derived entry class is
    // refused. A missing or foreign entry gives 1.
    if (!entry || &entry->ClassType() != &comboClass)
        return 1;
    return static_cast<const ToptComboEntry*>(entry)->GetItemIndex() == 0 ? -1 : 1;
}

} // namespace

int32_t TsgmDimensionOptions::GetVertPosition() const
{
    return PositionOf(FindEntry("VertPosition"), TsgmDimVertPositionEntry::StaticClass());
}

int32_t TsgmDimensionOptions::GetHorzPosition() const
{
    return PositionOf(FindEntry("HorzPosition"), TsgmDimHorzPositionEntry::StaticClass());
}

TsgmSlotDimensionOptions::TsgmSlotDimensionOptions(TAccessControl* control)
    : TsgmDimensionOptions("Common.AutoDimensioning.NSlots", control)
{
}

TsgmSlotDimensionOptions::~TsgmSlotDimensionOptions()
{
    // Withdraws this object from the holder behind Instance, so that the holder does not keep a
    // destroyed cluster.
    ToptClusterInstance<TsgmSlotDimensionOptions>::Forget(this);
}

TsgmSlotDimensionOptions& TsgmSlotDimensionOptions::Instance()
{
    return ToptClusterInstance<TsgmSlotDimensionOptions>::Instance();
}

void TsgmSlotDimensionOptions::SetDefaults()
{
    // Only the vertical dimensioning starts switched on; the horizontal flag and both groups keep
    // the neutral values from DefineEntries.
    VertDimensioned = true;
    VertPosition = 1;
    HorzPosition = -1;
}

TsgmOpeningDimensionOptions::TsgmOpeningDimensionOptions(TAccessControl* control)
    : TsgmDimensionOptions("Common.AutoDimensioning.NOpenings", control)
{
}

TsgmOpeningDimensionOptions::~TsgmOpeningDimensionOptions()
{
    ToptClusterInstance<TsgmOpeningDimensionOptions>::Forget(this);
}

TsgmOpeningDimensionOptions& TsgmOpeningDimensionOptions::Instance()
{
    return ToptClusterInstance<TsgmOpeningDimensionOptions>::Instance();
}

void TsgmOpeningDimensionOptions::SetDefaults()
{
    HorzDimensioned = true;
    VertDimensioned = true;
    // Both directions share one named group. The name is not numeric, so GroupNumber gives 0 for
    // it.
    HorzDimGroup = "Ausparungen";
    VertDimGroup = "Ausparungen";
    VertPosition = 1;
    HorzPosition = -1;
}

} // namespace sy
