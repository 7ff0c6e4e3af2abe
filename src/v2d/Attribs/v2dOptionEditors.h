#pragma once
// The core side of the owner-drawn option combo boxes of the crayon options:
// which entry of which group an editor edits, whether it may write, and the
// item samples drawn through the engine canvas. The widgets themselves live
// in the platform layer and only forward to these classes.

#include "v2d/Render/v2dDevice.h"

#include <cstdint>
#include <string>
#include <vector>

namespace sy
{

class ToptGroup;
class TAccessControl;

class Tv2dComboOption
{
public:
    Tv2dComboOption(std::string entryName, std::string caption)
        : EntryName(std::move(entryName)), Caption(std::move(caption))
    {
    }
    virtual ~Tv2dComboOption() = default;

    std::string EntryName;
    std::string Caption;
    // The group the option edits; nullptr when it is on no page.
    ToptGroup* Group = nullptr;
    // Write right of the page; nullptr: everybody may write.
    TAccessControl* Control = nullptr;

    // Whether the option's access control allows writing.
    bool CanWrite() const;
    // Whether the editor is enabled (the rule differs per option).
    virtual bool IsEnabled() const { return CanWrite(); }
    virtual int GetItemCount() const = 0;
    // The item selected when the editor opens.
    virtual int GetItemIndex() const = 0;
    // The user chose an item: a new entry goes into the group (nothing
    // without a group).
    virtual void SetItemIndex(int index) = 0;
    // Caption of an item ("" for items shown by their sample only).
    virtual std::string GetItemCaption(int index) const;
    // Draws the sample of an item into the rectangle on a device canvas.
    virtual void DrawItem(Tv2dDeviceCanvas& canvas, int index, const Tv2dDeviceRect& rect,
                          bool selected) const = 0;
};

} // namespace sy
