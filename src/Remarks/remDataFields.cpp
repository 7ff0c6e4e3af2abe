/*
 * Keeps the field descriptions of a remark list in one registry and turns them into dataset fields
 * and grid columns. Registration fills the registry, then Build lets each field add itself to both
 * sides, with the field name as the link between them. The registry also draws the two status
 * icons in its constructor, and the image field reads their number from there when it makes its
 * column.
 */
#include "Remarks/remDataFields.h"

#include "Utils/utlAssert.h"
#include "Utils/utlSingleton.h"

namespace sy
{

namespace
{

TSingletonSlot<TremDataFields>& Slot()
{
    static TSingletonSlot<TremDataFields> slot;
    return slot;
}

// 16 x 16 on the mask colour: a filled disc of the colour with a dark rim
// (0: a green "open" mark, 1: a grey "done" mark with a white tick).
TremImage StatusImage(uint32_t fill, bool tick)
{
    TremImage image;
    image.Width = 16;
    image.Height = 16;
    image.Pixels.assign(16 * 16, TremImage::kMaskColor);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
        {
            // Doubling keeps the centre, 7.5, in whole numbers. In row 7, x = 3 gives 81 + 1 = 82
            // (fill), x = 2 gives 122 (rim) and x = 0 gives 226, which stays mask colour.
            const int dx = 2 * x - 15, dy = 2 * y - 15; // twice the offset from the centre
            const int d2 = dx * dx + dy * dy;
            uint32_t& p = image.Pixels[size_t(y * 16 + x)];
            if (d2 <= 11 * 11)
                p = fill;
            else if (d2 <= 14 * 14)
                p = 0x303030;
        }
    // The short stroke runs down from (4, 8) to (6, 10), the long one up from (7, 10) to (11, 6).
    if (tick)
        for (int i = 0; i < 3; ++i)
        {
            image.Pixels[size_t((8 + i) * 16 + 4 + i)] = 0xFFFFFF;
            for (int j = 0; j < 5; ++j)
                if (10 - j >= 3)
                    image.Pixels[size_t((10 - j) * 16 + 7 + j)] = 0xFFFFFF;
        }
    return image;
}

} // namespace

void TremGenericDataField::CreateDatasetField(IremDataset& dataset)
{
    dataset.AddField(FieldName, TremFieldKind::String, Caption);
}

void TremGenericDataField::CreateGridColumn(IremGridTableView& view)
{
    IremGridColumn& column = view.CreateColumn();
    column.SetCaption(Caption);
    column.BindField(FieldName);
}

void TremImageDataField::CreateDatasetField(IremDataset& dataset)
{
    dataset.AddField("Image", TremFieldKind::Integer, "");
}

// Item values are the image indices as text, so the integer in "Image" selects the icon. The bound
// name must match the one in CreateDatasetField.
void TremImageDataField::CreateGridColumn(IremGridTableView& view)
{
    IremGridColumn& column = view.CreateColumn();
    column.SetCaption("");
    std::vector<TremImageComboItem> items;
    const int count = static_cast<int>(TremDataFields::Instance().Images().size());
    for (int i = 0; i < count; ++i)
        items.push_back({std::to_string(i), std::to_string(i), i});
    column.SetImageComboItems(items);
    column.BindField("Image");
    column.SetEditable(false);
    column.SetHorzSizable(false);
    column.SetWidth(18);
}

TremDataFields& TremDataFields::Instance()
{
    if (!Slot())
        return Slot().Set(std::make_unique<TremDataFields>());
    return *Slot().Get();
}

bool TremDataFields::Exists() noexcept
{
    return static_cast<bool>(Slot());
}

void TremDataFields::Release()
{
    Slot().Release();
}

TremDataFields::TremDataFields()
{
    fImages.push_back(StatusImage(0x2EA043, false));
    fImages.push_back(StatusImage(0x8C8C8C, true));
}

TremDataFields::~TremDataFields()
{
    // The instance held by the slot may be destroyed only while the slot is releasing it; a
    // separate instance passes.
    SY_ASSERT_NOTHROW(this != Slot().Get() || Slot().Releasing(), "TremDataFields is singleton");
}

void TremDataFields::Add(std::unique_ptr<TremDataField> field)
{
    // Null is dropped, since Build dereferences every entry.
    if (field)
        fFields.push_back(std::move(field));
}

void TremDataFields::Build(IremDataset& dataset, IremGridTableView& view) const
{
    // Two passes, so that every dataset field exists before the first column binds to one.
    for (const auto& f : fFields)
        f->CreateDatasetField(dataset);
    for (const auto& f : fFields)
        f->CreateGridColumn(view);
}

// The order here is the column order. Add does not look for duplicates, so a second call without a
// release would double the columns.
void RegisterRemarkDataFields()
{
    TremDataFields& fields = TremDataFields::Instance();
    fields.Add(std::make_unique<TremImageDataField>());
    fields.Add(std::make_unique<TremGenericDataField>("Testname1", "Referenz"));
    fields.Add(std::make_unique<TremGenericDataField>("Testname2", "Beschreibung"));
}

void UnregisterRemarkDataFields()
{
    TremDataFields::Release();
}

} // namespace sy
