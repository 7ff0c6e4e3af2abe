#pragma once
// Text alignment codes in option groups: the horizontal (0 left, 1 centre,
// 2 right) and the vertical code (0 bottom, 1 baseline, 2 middle, 3 top),
// stored as integers, with the cores of their drop-down lists.

#include "v2d/Attribs/v2dOptionEditors.h"

#include "Options/optEntries.h"

#include <memory>
#include <string>

namespace sy
{

// A byte code kept within its range: any other number read or written
// becomes the range's last code.
class Tv2dAlignEntry : public ToptEntry
{
    SY_CLASS(Tv2dAlignEntry, ToptEntry)

public:
    Tv2dAlignEntry(std::string name, TAccessControl* control, int32_t value, uint8_t last);
    uint8_t Value;
    const uint8_t Last;

    uint8_t Map(int32_t value) const { return value >= 0 && value <= Last ? uint8_t(value) : Last; }
    void Assign(const ToptEntry& source) override;
    int32_t GetValueType() const override { return 0; }
    void WriteData(uint32_t tag, IspFieldWriter& writer) const override;
    bool ReadData(IspDataBlockReader& block) override;
    void LoadFrom(ToptConfigFile& store) override;
    void SaveTo(ToptConfigFile& store) const override;
};

class Tv2dHorzAlignEntry : public Tv2dAlignEntry
{
    SY_CLASS(Tv2dHorzAlignEntry, Tv2dAlignEntry)

public:
    Tv2dHorzAlignEntry(std::string name, TAccessControl* control, int32_t value)
        : Tv2dAlignEntry(std::move(name), control, value, 2)
    {
    }
    std::unique_ptr<ToptEntry> Clone() const override;
};

class Tv2dVertAlignEntry : public Tv2dAlignEntry
{
    SY_CLASS(Tv2dVertAlignEntry, Tv2dAlignEntry)

public:
    Tv2dVertAlignEntry(std::string name, TAccessControl* control, int32_t value)
        : Tv2dAlignEntry(std::move(name), control, value, 3)
    {
    }
    std::unique_ptr<ToptEntry> Clone() const override;
};

// "Linksbündig", "Zentriert", "Rechtsbündig"; item = stored code.
class Tv2dHorzAlignOption : public Tv2dComboOption
{
public:
    explicit Tv2dHorzAlignOption(std::string name);
    int GetValue() const;
    void SetValue(int index);
    int GetItemCount() const override { return 3; }
    int GetItemIndex() const override { return GetValue(); }
    void SetItemIndex(int index) override { SetValue(index); }
    std::string GetItemCaption(int index) const override;
    void DrawItem(Tv2dDeviceCanvas& canvas, int index, const Tv2dDeviceRect& rect,
                  bool selected) const override;
};

// "Oberlinie", "Basislinie", "Zentriert", "Unterlinie"; item = stored code.
// The list has always stored 0 for "Oberlinie" and 3 for "Unterlinie",
// which texts draw as bottom and top; stored settings rely on these codes,
// so they stay.
class Tv2dVertAlignOption : public Tv2dComboOption
{
public:
    explicit Tv2dVertAlignOption(std::string name);
    int GetValue() const;
    void SetValue(int index);
    int GetItemCount() const override { return 4; }
    int GetItemIndex() const override { return GetValue(); }
    void SetItemIndex(int index) override { SetValue(index); }
    std::string GetItemCaption(int index) const override;
    void DrawItem(Tv2dDeviceCanvas& canvas, int index, const Tv2dDeviceRect& rect,
                  bool selected) const override;
};

// Draws a caption item of a plain drop-down list.
void v2dDrawCaptionItem(Tv2dDeviceCanvas& canvas, const Tv2dDeviceRect& rect, const std::string& caption,
                        bool selected);

} // namespace sy
