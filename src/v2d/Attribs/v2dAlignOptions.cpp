/*
 * Keeps text alignment codes in option groups and offers them as owner-drawn drop-down lists. An
 * option finds its entry in Group by EntryName, shows the code as the item index, and stores a
 * choice by adding a fresh entry under the same name. The entries carry the code to and from
 * option data and configuration stores, passing it through Map on the way in and out.
 */
#include "v2d/Attribs/v2dAlignOptions.h"

#include "Options/optConfigFile.h"
#include "Persistence/spInterfaced.h"

namespace sy
{

namespace
{
const char* const kHorzCaptions[3] = {"Linksbündig", "Zentriert", "Rechtsbündig"};
const char* const kVertCaptions[4] = {"Oberlinie", "Basislinie", "Zentriert", "Unterlinie"};
} // namespace

Tv2dAlignEntry::Tv2dAlignEntry(std::string name, TAccessControl* control, int32_t value, uint8_t last)
    : ToptEntry(std::move(name), control), Value(0), Last(last)
{
    // Map compares with Last, which is declared after Value and so is initialised after it.
    // Calling Map in the initialiser of Value would read Last too early.
    Value = Map(value);
}

void Tv2dAlignEntry::Assign(const ToptEntry& source)
{
    // The class must match exactly, because the same number means different things across the two
    // directions: 2 is right-aligned horizontally but the middle vertically.
    if (&source.ClassType() != &ClassType())
        return;
    Value = Map(static_cast<const Tv2dAlignEntry&>(source).Value);
    CopyControl(source);
}

void Tv2dAlignEntry::WriteData(uint32_t tag, IspFieldWriter& writer) const
{
    writer.WriteInteger(tag, Map(Value), IspFieldWriter::DefaultX);
}

bool Tv2dAlignEntry::ReadData(IspDataBlockReader& block)
{
    int32_t v = 0;
    if (!block.ReadInteger(v))
        return false;
    Value = Map(v);
    return true;
}

void Tv2dAlignEntry::LoadFrom(ToptConfigFile& store)
{
    // A missing key or a refused load leaves the present code in place.
    int32_t v = 0;
    if (CanLoadFrom(store) && store.ReadInteger(fName, v))
        Value = Map(v);
}

void Tv2dAlignEntry::SaveTo(ToptConfigFile& store) const
{
    if (CanSaveTo(store))
        store.WriteInteger(fName, Map(Value));
}

std::unique_ptr<ToptEntry> Tv2dHorzAlignEntry::Clone() const
{
    auto c = std::make_unique<Tv2dHorzAlignEntry>(fName, nullptr, Value);
    c->CopyControl(*this);
    return c;
}

std::unique_ptr<ToptEntry> Tv2dVertAlignEntry::Clone() const
{
    auto c = std::make_unique<Tv2dVertAlignEntry>(fName, nullptr, Value);
    c->CopyControl(*this);
    return c;
}

// Changes just the colour of the canvas font, so face and size stay. The brush, font and text
// alignment set here remain on the canvas afterwards.
void v2dDrawCaptionItem(Tv2dDeviceCanvas& canvas, const Tv2dDeviceRect& rect, const std::string& caption,
                        bool selected)
{
    Tv2dDeviceBrush brush;
    brush.Color = selected ? ColorRef(0, 0, 128) : clWhite;
    canvas.SetBrush(brush);
    canvas.FillRect(rect);
    Tv2dDeviceFont font = canvas.GetFont();
    font.Color = selected ? clWhite : clBlack;
    canvas.SetFont(font);
    canvas.SetTextAlign(taLeft | taTop);
    canvas.TextOut(rect.Left + 2, rect.Top, caption);
}

Tv2dHorzAlignOption::Tv2dHorzAlignOption(std::string name)
    : Tv2dComboOption(std::move(name), "Horizontale Textausrichtung")
{
}

int Tv2dHorzAlignOption::GetValue() const
{
    if (!Group)
        return 0;
    auto* e = dynamic_cast<Tv2dHorzAlignEntry*>(Group->FindEntry(EntryName));
    // Value is a public field, so it is mapped again here: a horizontal entry holding 9 shows item
    // 2. A missing entry, or one of another class, shows item 0.
    return e ? e->Map(e->Value) : 0;
}

void Tv2dHorzAlignOption::SetValue(int index)
{
    // The entry's constructor maps the index, so 5 is stored as 2. Without a group, or while
    // disabled, the choice is dropped.
    if (Group && IsEnabled())
        Group->AddEntry(std::make_unique<Tv2dHorzAlignEntry>(EntryName, nullptr, index));
}

std::string Tv2dHorzAlignOption::GetItemCaption(int index) const
{
    return index >= 0 && index < 3 ? kHorzCaptions[index] : "";
}

void Tv2dHorzAlignOption::DrawItem(Tv2dDeviceCanvas& canvas, int index, const Tv2dDeviceRect& rect,
                                   bool selected) const
{
    v2dDrawCaptionItem(canvas, rect, GetItemCaption(index), selected);
}

Tv2dVertAlignOption::Tv2dVertAlignOption(std::string name)
    : Tv2dComboOption(std::move(name), "Vertikale Textausrichtung")
{
}

int Tv2dVertAlignOption::GetValue() const
{
    if (!Group)
        return 0;
    auto* e = dynamic_cast<Tv2dVertAlignEntry*>(Group->FindEntry(EntryName));
    return e ? e->Map(e->Value) : 0;
}

void Tv2dVertAlignOption::SetValue(int index)
{
    if (Group && IsEnabled())
        Group->AddEntry(std::make_unique<Tv2dVertAlignEntry>(EntryName, nullptr, index));
}

std::string Tv2dVertAlignOption::GetItemCaption(int index) const
{
    return index >= 0 && index < 4 ? kVertCaptions[index] : "";
}

void Tv2dVertAlignOption::DrawItem(Tv2dDeviceCanvas& canvas, int index, const Tv2dDeviceRect& rect,
                                   bool selected) const
{
    v2dDrawCaptionItem(canvas, rect, GetItemCaption(index), selected);
}

} // namespace sy
