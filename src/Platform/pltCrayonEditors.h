#pragma once
// The selectors of crayon names and dimension depiction variants on option
// pages: fixed-list combo boxes whose items are the names of a crayon list
// ("Standard" first) or the dimension depiction variants, each drawn as a
// sample of what it stands for (a line of the line crayon, a patch of the
// fill, a text of the text crayon, a small dimension of the variant) beside
// its name. The widget is the drawing engine's combo box; the cores below
// bind it to the String entry of the edited group.

#include "Options/optPageDescriptions.h"
#include "Platform/pltV2dComboEditor.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace sy
{

class ToptGroup;
class TAccessControl;
class TvisCrayonOption;
class TdimDepictionOption;
class Tv2dAttrib;
class Tv2dCanvas;

// The attribute of a crayon handle of the registry; none for an empty or
// unknown handle.
Tv2dAttrib* pltAttribOfHandle(const std::string& handle);
// Draws with the attribute's normal variant; the canvas gets its pen, brush
// and font back afterwards. Nothing without an attribute.
void pltDrawWithAttrib(Tv2dDeviceCanvas& device, Tv2dAttrib* attrib, const std::function<void(Tv2dCanvas&)>& draw);

// A list of names for a String entry: the item of the entry's value is
// selected (item 0 when the value is none of them), choosing an item writes
// its text.
class TpltNameComboOption : public Tv2dComboOption
{
public:
    using Tv2dComboOption::Tv2dComboOption;

    std::vector<std::string> Items;

    int GetItemCount() const override { return static_cast<int>(Items.size()); }
    int GetItemIndex() const override;
    void SetItemIndex(int index) override;
    std::string GetItemCaption(int index) const override;
    // The sample at the left, the name beside it.
    void DrawItem(Tv2dDeviceCanvas& canvas, int index, const Tv2dDeviceRect& rect,
                  bool selected) const override;

    // Width of the sample at the left of an item.
    static constexpr int SampleWidth = 40;

protected:
    virtual std::string GetValue() const = 0;
    virtual void SetValue(const std::string& text) = 0;
    virtual void DrawSample(Tv2dDeviceCanvas& canvas, const std::string& name,
                            const Tv2dDeviceRect& rect) const = 0;
};

// A crayon of the line, fill or text list.
class TpltCrayonComboOption : public TpltNameComboOption
{
public:
    // Items from the option's list.
    explicit TpltCrayonComboOption(std::unique_ptr<TvisCrayonOption> option);
    ~TpltCrayonComboOption() override;
    const TvisCrayonOption& Crayon() const { return *fOption; }

protected:
    std::string GetValue() const override;
    void SetValue(const std::string& text) override;
    void DrawSample(Tv2dDeviceCanvas& canvas, const std::string& name,
                    const Tv2dDeviceRect& rect) const override;

private:
    std::unique_ptr<TvisCrayonOption> fOption;
};

// A variant of the dimension depictions.
class TpltDimDepictionComboOption : public TpltNameComboOption
{
public:
    // Items: "Standard" and the stored variants.
    TpltDimDepictionComboOption(std::string entry, std::string caption);
    ~TpltDimDepictionComboOption() override;

protected:
    std::string GetValue() const override;
    void SetValue(const std::string& text) override;
    void DrawSample(Tv2dDeviceCanvas& canvas, const std::string& name,
                    const Tv2dDeviceRect& rect) const override;

private:
    std::unique_ptr<TdimDepictionOption> fOption;
};

// The core of a description's selector (kinds LineCrayon, FillCrayon,
// TextCrayon and DimDepiction; nullptr for other kinds), bound to the group.
std::unique_ptr<TpltNameComboOption> pltCreateNameComboOption(const ToptOptionDescription& description,
                                                              ToptGroup* group, TAccessControl* control);

namespace pltOwned
{
// Holds the option so that it is made before and freed after the combo box
// that draws it.
struct TOptionHolder
{
    std::unique_ptr<Tv2dComboOption> Owned;
};
} // namespace pltOwned

// A drawing engine combo box that owns its option.
class TpltOwningComboEditor : private pltOwned::TOptionHolder, public TpltV2dComboEditor
{
public:
    TpltOwningComboEditor(std::unique_ptr<Tv2dComboOption> option, QWidget* parent);
};

} // namespace sy
