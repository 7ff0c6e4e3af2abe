/*
 * Paints the items of the selectors and carries the chosen name to and from the option's group.
 * pltCreateNameComboOption picks the core for an editor kind and then binds its Group and Control;
 * from there GetItemIndex reads through GetValue and SetItemIndex writes through SetValue, both
 * forwarding to the wrapped option with that Group. DrawItem paints ground, sample and label and
 * leaves the sample to the subclass's DrawSample, which goes from the name to a registry handle
 * and its attribute and draws with that attribute applied by WithCrayon.
 */
#include "Platform/pltCrayonEditors.h"

#include "Views/dimDepictions.h"
#include "Views/visCrayonChoices.h"
#include "Views/visCrayons.h"
#include "v2d/Attribs/v2dAttribs.h"
#include "v2d/Attribs/v2dCrayons.h"
#include "v2d/Render/v2dCanvas.h"

#include <algorithm>

namespace sy
{

namespace
{

// The pointer is borrowed from the registry node, which goes on owning the attribute; callers must
// not delete it.
Tv2dAttrib* AttribOfHandle(const std::string& handle)
{
    if (handle.empty() || !Tv2dCrayons::Exists())
        return nullptr;
    Tv2dAttribNode* node = Tv2dCrayons::Instance().Find(handle);
    return node != nullptr ? node->Attrib.get() : nullptr;
}

// Kinds without a crayon list, DimDepiction among them, give nullptr, which DrawSample takes as
// nothing to draw.
TvisCrayonList* ListOfEditor(ToptEditorKind kind)
{
    switch (kind)
    {
    case ToptEditorKind::LineCrayon:
        return &TvisLineCrayonList::Instance();
    case ToptEditorKind::FillCrayon:
        return &TvisFillCrayonList::Instance();
    case ToptEditorKind::TextCrayon:
        return &TvisTextCrayonList::Instance();
    default:
        return nullptr;
    }
}

// Draws with the crayon's normal variant; the canvas gets its pen, brush and
// font back afterwards.
template <class F> void WithCrayon(Tv2dDeviceCanvas& device, Tv2dAttrib* attrib, F draw)
{
    // Without an attribute the callback is not run at all, so a sample whose crayon is not found
    // stays an empty ground.
    if (attrib == nullptr)
        return;
    Tv2dCanvas canvas(device, device.GetDeviceKind());
    attrib->Apply(0, canvas, nullptr);
    try
    {
        draw(canvas);
    }
    catch (...)
    {
        // Restoring before the rethrow matters because DrawItem swallows the exception and goes on
        // painting the label on the same device.
        attrib->Restore(canvas);
        throw;
    }
    attrib->Restore(canvas);
}

void SetFontHeight(Tv2dDeviceCanvas& canvas, int32_t pixels)
{
    // Starts from the font now set on the canvas, so the face, style and colour the crayon applied
    // survive and just the height changes. A height of 0 cannot arise: an item 20 pixels high asks
    // for 16 and gets -16, one 3 pixels high asks for -1 and gets -1 through the lower bound of 1.
    Tv2dDeviceFont font = canvas.GetFont();
    font.Height = -std::max(1, pixels);
    canvas.SetFont(font);
}

} // namespace

Tv2dAttrib* pltAttribOfHandle(const std::string& handle)
{
    return AttribOfHandle(handle);
}

void pltDrawWithAttrib(Tv2dDeviceCanvas& device, Tv2dAttrib* attrib, const std::function<void(Tv2dCanvas&)>& draw)
{
    WithCrayon(device, attrib, draw);
}

// --- TpltNameComboOption

int TpltNameComboOption::GetItemIndex() const
{
    return SelectedItemIndex(Items, GetValue());
}

void TpltNameComboOption::SetItemIndex(int index)
{
    // An index outside the list, such as -1 for no choice, leaves the entry's value untouched.
    if (index >= 0 && index < GetItemCount())
        SetValue(Items[static_cast<size_t>(index)]);
}

std::string TpltNameComboOption::GetItemCaption(int index) const
{
    return index >= 0 && index < GetItemCount() ? Items[static_cast<size_t>(index)] : std::string();
}

void TpltNameComboOption::DrawItem(Tv2dDeviceCanvas& canvas, int index, const Tv2dDeviceRect& rect,
                                   bool selected) const
{
    Tv2dDeviceBrush ground;
    ground.Color = clWhite;
    canvas.SetBrush(ground);
    canvas.FillRect(rect);
    if (index < 0 || index >= GetItemCount())
        return;
    const std::string& name = Items[static_cast<size_t>(index)];
    // In an item from 0 to 150 the sample ends at 40 and the label takes the rest; in one only 30
    // wide the split is 30 and the label has no width.
    const int32_t split = std::min(rect.Right, rect.Left + SampleWidth);
    // the sample keeps its own colours on a white ground, also when the item
    // is selected; the name shows the selection
    try
    {
        DrawSample(canvas, name, {rect.Left, rect.Top, split, rect.Bottom});
    }
    catch (...)
    {
        // a crayon that cannot be drawn leaves its sample empty; the name
        // still tells what it is
    }
    Tv2dDeviceRect label{split, rect.Top, rect.Right, rect.Bottom};
    ground.Color = selected ? ColorRef(0, 0, 128) : clWhite;
    canvas.SetBrush(ground);
    // Filled after the sample, so strokes or letters that ran past the split are covered before
    // the name is written.
    canvas.FillRect(label);
    Tv2dDeviceFont font;
    font.Color = selected ? clWhite : clBlack;
    font.Height = -std::max(1, rect.Bottom - rect.Top - 4);
    canvas.SetFont(font);
    canvas.SetTextAlign(taLeft | taTop);
    canvas.TextOut(split + 4, rect.Top + 1, name);
}

// --- crayons

TpltCrayonComboOption::TpltCrayonComboOption(std::unique_ptr<TvisCrayonOption> option)
    : TpltNameComboOption(option->Entry(), option->Caption()), fOption(std::move(option))
{
    // The names are taken once, at construction; a crayon added to the list later does not reach
    // Items by itself.
    fOption->FillItems(Items);
}

// Defined here because the header only declares TvisCrayonOption, and the unique_ptr needs the
// complete type to delete it.
TpltCrayonComboOption::~TpltCrayonComboOption() = default;

std::string TpltCrayonComboOption::GetValue() const
{
    // Group is read at each call, so it has to be set before the combo box asks for its index.
    return fOption->GetValue(Group);
}

void TpltCrayonComboOption::SetValue(const std::string& text)
{
    fOption->SetValue(Group, text);
}

void TpltCrayonComboOption::DrawSample(Tv2dDeviceCanvas& canvas, const std::string& name,
                                       const Tv2dDeviceRect& rect) const
{
    TvisCrayonList* list = ListOfEditor(fOption->Kind());
    if (list == nullptr)
        return;
    // An item shows a name, but the registry is searched by handle; the list makes the step
    // between them, also for names that are no handle themselves.
    Tv2dAttrib* attrib = AttribOfHandle(list->ResolveCrayonName(name));
    const int32_t midY = (rect.Top + rect.Bottom) / 2;
    switch (fOption->Kind())
    {
    case ToptEditorKind::LineCrayon:
        WithCrayon(canvas, attrib,
                   [&](Tv2dCanvas&)
                   {
                       canvas.MoveTo(rect.Left + 3, midY);
                       canvas.LineTo(rect.Right - 3, midY);
                   });
        break;
    case ToptEditorKind::FillCrayon:
        WithCrayon(canvas, attrib,
                   [&](Tv2dCanvas&) {
                       canvas.Rectangle({rect.Left + 3, rect.Top + 2, rect.Right - 3, rect.Bottom - 2});
                   });
        break;
    default:
        // Only TextCrayon comes here: the other kinds without a case of their own have no list and
        // returned above.
        WithCrayon(canvas, attrib,
                   [&](Tv2dCanvas&)
                   {
                       // the crayon's face, style and colour at the item's size
                       SetFontHeight(canvas, rect.Bottom - rect.Top - 4);
                       canvas.SetTextAlign(taLeft | taTop);
                       canvas.TextOut(rect.Left + 3, rect.Top + 1, "Abc");
                   });
        break;
    }
}

// --- dimension depictions

TpltDimDepictionComboOption::TpltDimDepictionComboOption(std::string entry, std::string caption)
    : TpltNameComboOption(entry, caption), fOption(std::make_unique<TdimDepictionOption>(entry, caption))
{
    // The strings are passed on by copy above because the base class and the wrapped option both
    // need them; Items then comes from that option.
    fOption->FillItems(Items);
}

TpltDimDepictionComboOption::~TpltDimDepictionComboOption() = default;

std::string TpltDimDepictionComboOption::GetValue() const
{
    return fOption->GetValue(Group);
}

void TpltDimDepictionComboOption::SetValue(const std::string& text)
{
    fOption->SetValue(Group, text);
}

// A short dimension: the line with its marks in the variant's line crayon,
// the value above it in its floor-plan text crayon.
void TpltDimDepictionComboOption::DrawSample(Tv2dDeviceCanvas& canvas, const std::string& name,
                                             const Tv2dDeviceRect& rect) const
{
    TDimDepictions& depictions = TDimDepictions::Instance();
    // A sample from (0, 0) to (40, 20) gives y 16, left 4 and right 36: the line runs from x 1 to
    // x 40, the upright strokes at 4 and 36 run from y 12 to y 19, and the value is centred at x
    // 20 with its foot at y 15.
    const int32_t y = rect.Bottom - 4;
    const int32_t left = rect.Left + 4;
    const int32_t right = rect.Right - 4;
    const bool marks = depictions.GetDimBounds(name) != 0;
    // Line and value are drawn in two separate passes, each with its own crayon applied and
    // restored; if one crayon is missing, the other part still appears.
    WithCrayon(canvas, AttribOfHandle(depictions.GetDimLineCrayon(name)),
               [&](Tv2dCanvas&)
               {
                   canvas.MoveTo(left - 3, y);
                   canvas.LineTo(right + 4, y);
                   for (int32_t x : {left, right})
                   {
                       canvas.MoveTo(x, y - 4);
                       canvas.LineTo(x, y + 3);
                       // A variant whose bounds value is 0 keeps the plain upright strokes; any
                       // other value adds a slanted stroke across each, for the left one above
                       // from (2, 18) to (7, 13).
                       if (marks)
                       {
                           canvas.MoveTo(x - 2, y + 2);
                           canvas.LineTo(x + 3, y - 3);
                       }
                   }
               });
    WithCrayon(canvas, AttribOfHandle(depictions.GetFloorFont(name)),
               [&](Tv2dCanvas&)
               {
                   SetFontHeight(canvas, (rect.Bottom - rect.Top) / 2);
                   canvas.SetTextAlign(taCenter | taBottom);
                   canvas.TextOut((left + right) / 2, y - 1, "100");
               });
}

std::unique_ptr<TpltNameComboOption> pltCreateNameComboOption(const ToptOptionDescription& description,
                                                              ToptGroup* group, TAccessControl* control)
{
    std::unique_ptr<TpltNameComboOption> option;
    switch (description.Editor)
    {
    case ToptEditorKind::LineCrayon:
        option = std::make_unique<TpltCrayonComboOption>(
            std::make_unique<TvisLineCrayonOption>(description.Entry, description.Caption));
        break;
    case ToptEditorKind::FillCrayon:
        option = std::make_unique<TpltCrayonComboOption>(
            std::make_unique<TvisFillCrayonOption>(description.Entry, description.Caption));
        break;
    case ToptEditorKind::TextCrayon:
        option = std::make_unique<TpltCrayonComboOption>(
            std::make_unique<TvisTextCrayonOption>(description.Entry, description.Caption));
        break;
    case ToptEditorKind::DimDepiction:
        option = std::make_unique<TpltDimDepictionComboOption>(description.Entry, description.Caption);
        break;
    default:
        return nullptr;
    }
    // Bound only after construction; the constructors fill Items without needing a group.
    option->Group = group;
    option->Control = control;
    return option;
}

// The holder is the first base, so Owned is already filled when the combo box base dereferences
// it. The option must not be null, so check the result of pltCreateNameComboOption before passing
// it on.
TpltOwningComboEditor::TpltOwningComboEditor(std::unique_ptr<Tv2dComboOption> option, QWidget* parent)
    : pltOwned::TOptionHolder{std::move(option)}, TpltV2dComboEditor(*Owned, parent)
{
}

} // namespace sy
