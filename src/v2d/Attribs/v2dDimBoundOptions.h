#pragma once
// The kind of dimension line end chosen per depiction: 0 tick, 1 tick and
// slash, 2 open circle, 3 filled circle, 4 open arrow head, 5 filled arrow
// head; its option entry and the core of its combo.

#include "v2d/Attribs/v2dOptionEditors.h"

#include "Options/optEntries.h"

#include <memory>
#include <string>

namespace sy
{

// Stored as the kind number in stores and option data; reading any value
// outside 1..5 gives 0. Always without access control.
class Tv2dDimBoundEntry : public ToptEntry
{
    SY_CLASS(Tv2dDimBoundEntry, ToptEntry)

public:
    Tv2dDimBoundEntry(std::string name, uint8_t kind) : ToptEntry(std::move(name), nullptr), Kind(Map(kind))
    {
    }
    uint8_t Kind;

    static uint8_t Map(int32_t value) { return value >= 1 && value <= 5 ? uint8_t(value) : 0; }
    void Assign(const ToptEntry& source) override;
    int32_t GetValueType() const override { return 0; }
    void WriteData(uint32_t tag, IspFieldWriter& writer) const override;
    bool ReadData(IspDataBlockReader& block) override;
    std::unique_ptr<ToptEntry> Clone() const override;
    void LoadFrom(ToptConfigFile& store) override;
    void SaveTo(ToptConfigFile& store) const override;
};

class Tv2dDimBoundOption : public Tv2dComboOption
{
public:
    // Caption always "Maßbegrenzung".
    explicit Tv2dDimBoundOption(std::string entryName);
    int GetItemCount() const override { return 6; }
    int GetItemIndex() const override;
    void SetItemIndex(int index) override;
    void DrawItem(Tv2dDeviceCanvas& canvas, int index, const Tv2dDeviceRect& rect,
                  bool selected) const override;
};

} // namespace sy
