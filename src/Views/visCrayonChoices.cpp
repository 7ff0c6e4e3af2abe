/*
 * Holds the crayon names a figure has chosen and keeps them valid for the crayon lists. A choice
 * enters itself as a client of the list of its kind, or of all three, passes each new name through
 * that list's normalisation and resolves it to a handle name only when asked. NotifyChanged hands
 * a change on to the owner's callback. The selectors further down are independent of the choices:
 * they read and write a String entry of an option group and take their items from the same lists.
 */
#include "Views/visCrayonChoices.h"

#include "Persistence/spRefManager.h"
#include "Views/visCrayons.h"

namespace sy
{

// --- choices

TvisCrayon::TvisCrayon(TObject* owner, TChangeCallback onChanged) : fOwner(owner), fOnChanged(std::move(onChanged))
{
    TspRefManager::Instance().AddObject(this);
}

TvisCrayon::~TvisCrayon()
{
    // Done in the base, so one call covers a single choice in one list as well as a multi choice
    // in three.
    LeaveLists();
    TspRefManager::Instance().Unregister(this);
}

void TvisCrayon::LeaveLists()
{
    visCrayons::RemoveClientFromLists(this);
}

void TvisCrayon::NotifyChanged()
{
    // The callback is optional; without one the change is dropped.
    if (fOnChanged)
        fOnChanged(fOwner);
}

TvisCrayonList* CrayonListOfKind(uint8_t kind)
{
    // Callers with a free kind must test for null; TvisMultiCrayon passes only 1 to 3 and does
    // not.
    switch (kind)
    {
    case ckLine:
        return &TvisLineCrayonList::Instance();
    case ckFill:
        return &TvisFillCrayonList::Instance();
    case ckText:
        return &TvisTextCrayonList::Instance();
    default:
        return nullptr;
    }
}

TvisSingleCrayon::TvisSingleCrayon(TObject* owner, uint8_t kind, TChangeCallback onChanged)
    : TvisCrayon(owner, std::move(onChanged))
{
    // fKind is still ckNone here, so no old list is left and "Standard" is normalised by the new
    // one.
    SetKind(kind);
}

TvisSingleCrayon::~TvisSingleCrayon() = default;

void TvisSingleCrayon::SetKind(uint8_t kind)
{
    // Must run before fKind is overwritten, or the choice would stay a client of the old list.
    if (TvisCrayonList* old = CrayonListOfKind(fKind))
        old->RemoveClient(this);
    fKind = kind;
    if (TvisCrayonList* list = CrayonListOfKind(fKind))
        list->AddClient(this);
    // The name was valid for the old list only, so it goes through the new one.
    SetName(fName);
}

void TvisSingleCrayon::SetName(const std::string& name)
{
    if (TvisCrayonList* list = CrayonListOfKind(fKind))
        fName = list->NormalizeCrayonName(name);
}

std::string TvisSingleCrayon::GetHandleName() const
{
    TvisCrayonList* list = CrayonListOfKind(fKind);
    // Resolved at each call and not cached, so the answer follows the list's current state.
    return list != nullptr ? list->ResolveCrayonName(fName) : std::string();
}

void TvisSingleCrayon::Assign(const TvisCrayon& source)
{
    // Only the name is taken over, never the kind: a line choice assigned from a fill choice has
    // that name normalised by the line list.
    if (auto* single = dynamic_cast<const TvisSingleCrayon*>(&source))
        SetName(single->Name());
    else if (auto* multi = dynamic_cast<const TvisMultiCrayon*>(&source))
    {
        // Picks the name of this choice's own kind; if the source does not use that kind, SetName
        // receives an empty string.
        switch (fKind)
        {
        case ckLine:
            SetName(multi->GetLineName());
            break;
        case ckFill:
            SetName(multi->GetFillName());
            break;
        case ckText:
            SetName(multi->GetTextName());
            break;
        default:
            break;
        }
    }
}

bool TvisSingleCrayon::Read(IspDataBlockReader& reader)
{
    std::string name;
    // A failed read leaves the current name untouched.
    if (!reader.ReadString(name))
        return false;
    SetName(name);
    return true;
}

void TvisSingleCrayon::Write(uint32_t itemId, IspFieldWriter& writer)
{
    // The kind is not written, so the reading choice must already have the right one.
    writer.WriteString(itemId, fName, IspFieldWriter::DefaultX);
}

TvisMultiCrayon::TvisMultiCrayon(TObject* owner, TChangeCallback onChanged) : TvisCrayon(owner, std::move(onChanged))
{
    // Joins all three lists whatever the use flags say, so SetUse need not touch the client
    // tables.
    for (uint8_t kind : {ckLine, ckFill, ckText})
        CrayonListOfKind(kind)->AddClient(this);
}

TvisMultiCrayon::~TvisMultiCrayon() = default;

void TvisMultiCrayon::SetUse(bool line, bool fill, bool text) noexcept
{
    // Names stay stored when a kind is switched off and show again when it is switched back on.
    fUse[0] = line;
    fUse[1] = fill;
    fUse[2] = text;
}

void TvisMultiCrayon::SetName(int index, const std::string& name)
{
    // Index 0, 1, 2 stands for kind 1, 2, 3: index 1 asks the list of ckFill. The index itself is
    // not checked.
    if (fUse[index])
        fNames[index] = CrayonListOfKind(static_cast<uint8_t>(index + 1))->NormalizeCrayonName(name);
}

std::string TvisMultiCrayon::GetName(int index) const
{
    return fUse[index] ? fNames[index] : std::string();
}

std::string TvisMultiCrayon::GetLineHandleName() const
{
    return fUse[0] ? TvisLineCrayonList::Instance().ResolveCrayonName(fNames[0]) : std::string();
}

std::string TvisMultiCrayon::GetTextHandleName() const
{
    return fUse[2] ? TvisTextCrayonList::Instance().ResolveCrayonName(fNames[2]) : std::string();
}

void TvisMultiCrayon::Assign(const TvisCrayon& source)
{
    if (auto* multi = dynamic_cast<const TvisMultiCrayon*>(&source))
    {
        // Flags come first because SetName ignores kinds not in use: with line off here and on in
        // the source, the line name would be lost. For a kind the source does not use, the old
        // name stays.
        SetUse(multi->UseLine(), multi->UseFill(), multi->UseText());
        SetLineName(multi->GetLineName());
        SetFillName(multi->GetFillName());
        SetTextName(multi->GetTextName());
    }
    else if (auto* single = dynamic_cast<const TvisSingleCrayon*>(&source))
    {
        // Keeps the index within 0 to 2; ckNone would give -1. The flags do not change, so a name
        // for an unused kind is ignored.
        if (single->Kind() >= ckLine && single->Kind() <= ckText)
            SetName(single->Kind() - 1, single->Name());
    }
}

bool TvisMultiCrayon::Read(IspDataBlockReader& reader)
{
    // Read into locals first, so a failure halfway leaves no mixed state.
    std::string names[3];
    bool use[3] = {false, false, false};
    for (int i = 0; i < 3; ++i)
        if (!reader.ReadString(names[i]) || !reader.ReadBoolean(use[i]))
            return false;
    // Again before the names; a name whose flag is false is read but not taken over.
    SetUse(use[0], use[1], use[2]);
    for (int i = 0; i < 3; ++i)
        SetName(i, names[i]);
    return true;
}

void TvisMultiCrayon::Write(uint32_t itemId, IspFieldWriter& writer)
{
    for (int i = 0; i < 3; ++i)
    {
        // Writes the stored name, not GetName, so the name of an unused kind gets into the record
        // too. All six fields carry one itemId, so their order must match Read.
        writer.WriteString(itemId, fNames[i], IspFieldWriter::DefaultX);
        writer.WriteBoolean(itemId, fUse[i], IspFieldWriter::DefaultX);
    }
}

// --- selectors

std::string TvisCrayonOption::GetValue(const ToptGroup* group) const
{
    if (group == nullptr)
        return std::string();
    ToptEntry* entry = group->FindEntry(fEntry);
    // Compares the exact class, so even a class derived from ToptStringEntry yields an empty
    // value.
    if (entry == nullptr || &entry->ClassType() != &ToptStringEntry::StaticClass())
        return std::string();
    return static_cast<ToptStringEntry*>(entry)->Value;
}

void TvisCrayonOption::SetValue(ToptGroup* group, const std::string& text) const
{
    if (group != nullptr)
        group->AddEntry(std::make_unique<ToptStringEntry>(fEntry, text));
}

ToptOptionDescription TvisCrayonOption::Describe(const std::string& group, const std::string& sheet) const
{
    ToptOptionDescription o;
    o.Editor = Kind();
    o.Entry = fEntry;
    o.Caption = fCaption;
    o.Group = group;
    o.Sheet = sheet;
    // The items are copied at this moment; a crayon added later appears only in a new description.
    FillItems(o.Items);
    return o;
}

void TvisLineCrayonOption::FillItems(std::vector<std::string>& items) const
{
    TvisLineCrayonList::Instance().AddCrayonNames(items);
}

void TvisFillCrayonOption::FillItems(std::vector<std::string>& items) const
{
    TvisFillCrayonList::Instance().AddCrayonNames(items);
}

void TvisTextCrayonOption::FillItems(std::vector<std::string>& items) const
{
    TvisTextCrayonList::Instance().AddCrayonNames(items);
}

int SelectedItemIndex(const std::vector<std::string>& items, const std::string& value)
{
    // The comparison is exact, including case. With the items "Standard", "A", "B", the value "B"
    // gives 2 and an unknown "X" gives 0.
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i] == value)
            return static_cast<int>(i);
    return items.empty() ? -1 : 0;
}

} // namespace sy
