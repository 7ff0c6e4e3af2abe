/*
 * Stores the chosen kind of dimension line end as an option entry and offers it in a combo that
 * draws its own items. The option keeps no state of the choice itself: it reads the kind from the
 * entry in its group and writes a new entry on selection. Numbers arriving from data blocks,
 * config files or other entries pass through Map, so Kind stays within 0..5.
 */
#include "v2d/Attribs/v2dDimBoundOptions.h"

#include "Options/optConfigFile.h"
#include "Persistence/spInterfaced.h"

#include <vector>

namespace sy
{

void Tv2dDimBoundEntry::Assign(const ToptEntry& source)
{
    // A source of another entry type leaves the kind as it was.
    if (auto* s = dynamic_cast<const Tv2dDimBoundEntry*>(&source))
        Kind = Map(s->Kind);
}

void Tv2dDimBoundEntry::WriteData(uint32_t tag, IspFieldWriter& writer) const
{
    writer.WriteInteger(tag, Kind, IspFieldWriter::DefaultX);
}

bool Tv2dDimBoundEntry::ReadData(IspDataBlockReader& block)
{
    int32_t v = 0;
    // On a failed read the old kind is kept and the caller is told by false.
    if (!block.ReadInteger(v))
        return false;
    Kind = Map(v);
    return true;
}

std::unique_ptr<ToptEntry> Tv2dDimBoundEntry::Clone() const
{
    return std::make_unique<Tv2dDimBoundEntry>(fName, Kind);
}

void Tv2dDimBoundEntry::LoadFrom(ToptConfigFile& store)
{
    int32_t v = 0;
    // Without permission to load, or without a stored number, the present kind remains.
    if (CanLoadFrom(store) && store.ReadInteger(fName, v))
        Kind = Map(v);
}

void Tv2dDimBoundEntry::SaveTo(ToptConfigFile& store) const
{
    if (CanSaveTo(store))
        store.WriteInteger(fName, Kind);
}

Tv2dDimBoundOption::Tv2dDimBoundOption(std::string entryName)
    : Tv2dComboOption(std::move(entryName), "Maßbegrenzung")
{
}

int Tv2dDimBoundOption::GetItemIndex() const
{
    // No group, no entry or an entry of another type all show as item 0.
    if (!Group)
        return 0;
    auto* e = dynamic_cast<Tv2dDimBoundEntry*>(Group->FindEntry(EntryName));
    return e ? e->Kind : 0;
}

void Tv2dDimBoundOption::SetItemIndex(int index)
{
    // A negative index, as for no selection, is stored as 0, and the entry's constructor turns 6
    // into 0 as well.
    if (Group && IsEnabled())
        Group->AddEntry(std::make_unique<Tv2dDimBoundEntry>(EntryName, uint8_t(index < 0 ? 0 : index)));
}

void Tv2dDimBoundOption::DrawItem(Tv2dDeviceCanvas& canvas, int index, const Tv2dDeviceRect& rect,
                                  bool selected) const
{
    canvas.FillRect(rect);
    Tv2dDevicePen pen;
    pen.Color = selected ? clWhite : clBlack;
    pen.Style = psSolid;
    canvas.SetPen(pen);
    Tv2dDeviceBrush brush;
    brush.Style = bsSolid;
    brush.Color = canvas.GetBrush().Color;
    const int32_t middle = (rect.Top + rect.Bottom) / 2;
    // For a row from 0 to 16 the line runs at 8 and q is 4, so circles reach from 4 to 12.
    const int32_t q = (rect.Bottom - rect.Top) / 4;
    canvas.MoveTo(rect.Left, middle);
    canvas.LineTo(rect.Right, middle);
    const int32_t ticks[2] = {rect.Left + 8, rect.Right - 8};
    for (int side = 0; side < 2; ++side)
    {
        const int32_t t = ticks[side];
        // Mirrors the arrow heads: the tip lies on the tick and the wings point towards the middle
        // of the item, to the right on the left side and to the left on the right side.
        const int32_t inward = side == 0 ? 1 : -1;
        canvas.MoveTo(t, rect.Bottom - 2);
        canvas.LineTo(t, rect.Top);
        switch (index)
        {
        case 1:
            canvas.MoveTo(t - q, middle + q);
            canvas.LineTo(t + q, middle - q);
            break;
        case 2:
        case 3:
            // The open circle is filled with the brush colour already on the canvas, so the line
            // does not show through it.
            brush.Color = index == 3 ? pen.Color : canvas.GetBrush().Color;
            canvas.SetBrush(brush);
            canvas.Ellipse({t - q, middle - q, t + q, middle + q});
            break;
        case 4:
            canvas.MoveTo(t + inward * q, middle - q);
            canvas.LineTo(t, middle);
            canvas.LineTo(t + inward * q, middle + q);
            break;
        case 5:
            brush.Color = pen.Color;
            canvas.SetBrush(brush);
            canvas.Polygon({{t, middle}, {t + inward * 2 * q, middle - q}, {t + inward * 2 * q, middle + q}});
            break;
        default:
            break;
        }
    }
}

} // namespace sy
