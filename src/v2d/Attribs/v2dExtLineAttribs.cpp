/*
 * Sets the device pen for lines, with one look for the screen and another for printing, and keeps
 * both in option groups. Pen styles hold one value per variant, 0 to 2, and pass it to the canvas;
 * a crayon adds the colour, saves the canvas pen in Apply and puts it back in Restore, so the two
 * calls belong in pairs. The print crayon picks its look by asking the canvas whether it is
 * printing. Keys in the plain layout are gathered by LoadFrom, converted by the print crayon's
 * ReadOptions and only then dropped by v2dTakeOlderLineKeys. The combos edit just the pen style
 * entry of a group.
 */
#include "v2d/Attribs/v2dExtLineAttribs.h"

#include "v2d/Render/v2dCanvas.h"

#include "Persistence/spInterfaced.h"

#include <cmath>

namespace sy
{

namespace
{
// Readers fall back to the first variant instead of failing: 2 stays 2, while 3 and -1 both give
// 0. The range test has to come before the cast, since a negative int would turn into a huge
// size_t.
size_t LineVariantIndex(int variant)
{
    return variant >= 0 && variant <= 2 ? size_t(variant) : 0;
}

// Widths and pitches from outside: a non-finite or negative value keeps the
// old one.
void ReadLength(const ToptGroup& group, const std::string& key, double& value)
{
    double d = value;
    if (v2dReadDouble(group, key, d) && std::isfinite(d) && d >= 0)
        value = d;
}
// Zero is accepted, as it is a valid pitch and width. A stored -1 over a width of 3 leaves the 3.
void ReadPixels(const ToptGroup& group, const std::string& key, int32_t& value)
{
    int32_t n = value;
    if (v2dReadInteger(group, key, n) && n >= 0)
        value = n;
}

// The position is the style code and the text is what gets stored, so reordering or rewording
// changes how stored settings read. Code 6 has no word here; ToWord and FromWord treat it as the
// fallback.
const char* const kExtPenWords[6] = {"solid", "dash", "dot", "dashDot", "dashDotDot", "clear"};
} // namespace

// ---------------------------------------------------------------- pen styles

void Tv2dPenStyle::Assign(const Tv2dPenStyle& source)
{
    Style = source.Style;
    Pattern = source.Pattern;
}

// Unlike the reading side, which maps a bad variant to 0, a bad variant changes nothing here, so a
// wrong index cannot overwrite the first variant.
void Tv2dPenStyle::SetStyle(int variant, uint8_t style)
{
    if (variant >= 0 && variant <= 2)
        Style[size_t(variant)] = style;
}

// Writing and reading use the same entry class, so both go through kExtPenWords. The key is
// prefix, variant word, property: prefix "Screen" gives "ScreenNormalStyle" for variant 0.
void Tv2dPenStyle::WriteOptions(ToptGroup& group, const std::string& prefix) const
{
    for (size_t v = 0; v < 3; ++v)
    {
        const std::string w = v2dVariantWords[v];
        group.AddEntry(
            std::make_unique<v2dExtLineAttribs::Tv2dPenStyleEntry>(prefix + w + "Style", Style[v]));
        v2dWriteString(group, prefix + w + "Pattern", Pattern[v]);
    }
}

void Tv2dPenStyle::ReadOptions(const ToptGroup& group, const std::string& prefix)
{
    for (size_t v = 0; v < 3; ++v)
    {
        const std::string w = v2dVariantWords[v];
        v2dReadWord<v2dExtLineAttribs::Tv2dPenStyleEntry>(group, prefix + w + "Style", Style[v]);
        v2dReadString(group, prefix + w + "Pattern", Pattern[v]);
    }
}

// Style and pattern are set even when the pattern is empty, so a pattern left by an earlier pen
// does not carry over. The derived versions call this first and then add width and pitch in their
// own units.
void Tv2dPenStyle::Apply(Tv2dCanvas& canvas, int variant) const
{
    const size_t v = LineVariantIndex(variant);
    canvas.SetPenStyle(Style[v]);
    canvas.SetDashPattern(Pattern[v]);
}

void Tv2dScreenPenStyle::SetAll(int32_t width, uint8_t style)
{
    for (size_t v = 0; v < 3; ++v)
    {
        Width[v] = width;
        Style[v] = style;
        Pattern[v].clear();
        Pitch[v] = 0;
    }
}

// Only a source of the same kind hands over width and pitch. From a print style just Style and
// Pattern are taken, because its millimetres would mean nothing as pixels.
void Tv2dScreenPenStyle::Assign(const Tv2dPenStyle& source)
{
    Tv2dPenStyle::Assign(source);
    if (auto* s = dynamic_cast<const Tv2dScreenPenStyle*>(&source))
    {
        Width = s->Width;
        Pitch = s->Pitch;
    }
}

void Tv2dScreenPenStyle::WriteOptions(ToptGroup& group, const std::string& prefix) const
{
    Tv2dPenStyle::WriteOptions(group, prefix);
    for (size_t v = 0; v < 3; ++v)
    {
        const std::string w = v2dVariantWords[v];
        v2dWriteInteger(group, prefix + w + "Width", Width[v]);
        v2dWriteInteger(group, prefix + w + "Pitch", Pitch[v]);
    }
}

void Tv2dScreenPenStyle::ReadOptions(const ToptGroup& group, const std::string& prefix)
{
    Tv2dPenStyle::ReadOptions(group, prefix);
    for (size_t v = 0; v < 3; ++v)
    {
        const std::string w = v2dVariantWords[v];
        ReadPixels(group, prefix + w + "Width", Width[v]);
        ReadPixels(group, prefix + w + "Pitch", Pitch[v]);
    }
}

void Tv2dScreenPenStyle::Apply(Tv2dCanvas& canvas, int variant) const
{
    Tv2dPenStyle::Apply(canvas, variant);
    const size_t v = LineVariantIndex(variant);
    canvas.SetPenWidth(Width[v]);
    canvas.SetDashPixels(Pitch[v]);
}

// Takes the style first, while the screen version takes the width first. Both arguments are
// numbers, so a call with them swapped still compiles.
void Tv2dPrintPenStyle::SetAll(uint8_t style, double width)
{
    for (size_t v = 0; v < 3; ++v)
    {
        Style[v] = style;
        PrintWidth[v] = width;
        Pattern[v].clear();
        PrintPitch[v] = 0;
    }
}

int32_t Tv2dPrintPenStyle::DeviceWidth(const Tv2dCanvas& canvas, int variant) const
{
    const int32_t w =
        canvas.WorldToDeviceLength(v2dPrintWidthFromMillimetres(PrintWidth[LineVariantIndex(variant)]));
    // Only an exact 1 on a preview is changed: a width of 2 stays 2 there, and a 1 on any other
    // device kind stays 1.
    if (canvas.GetDeviceKind() == dkPreview && w == 1)
        return 0;
    return w;
}

void Tv2dPrintPenStyle::Assign(const Tv2dPenStyle& source)
{
    Tv2dPenStyle::Assign(source);
    if (auto* s = dynamic_cast<const Tv2dPrintPenStyle*>(&source))
    {
        PrintWidth = s->PrintWidth;
        PrintPitch = s->PrintPitch;
    }
}

// The width and pitch keys end in the same words as those of the screen style, but hold other
// units. What keeps them apart in one group is the "Screen" or "Print" that the crayon adds to the
// prefix.
void Tv2dPrintPenStyle::WriteOptions(ToptGroup& group, const std::string& prefix) const
{
    Tv2dPenStyle::WriteOptions(group, prefix);
    for (size_t v = 0; v < 3; ++v)
    {
        const std::string w = v2dVariantWords[v];
        v2dWriteDouble(group, prefix + w + "Width", PrintWidth[v]);
        v2dWriteDouble(group, prefix + w + "Pitch", PrintPitch[v]);
    }
}

void Tv2dPrintPenStyle::ReadOptions(const ToptGroup& group, const std::string& prefix)
{
    Tv2dPenStyle::ReadOptions(group, prefix);
    for (size_t v = 0; v < 3; ++v)
    {
        const std::string w = v2dVariantWords[v];
        ReadLength(group, prefix + w + "Width", PrintWidth[v]);
        ReadLength(group, prefix + w + "Pitch", PrintPitch[v]);
    }
}

// The width reaches the canvas already converted to device pixels, whereas the pitch is passed on
// as stored, through SetDashLength instead of the SetDashPixels of the screen style.
void Tv2dPrintPenStyle::Apply(Tv2dCanvas& canvas, int variant) const
{
    Tv2dPenStyle::Apply(canvas, variant);
    canvas.SetPenWidth(DeviceWidth(canvas, variant));
    canvas.SetDashLength(PrintPitch[LineVariantIndex(variant)]);
}

// ---------------------------------------------------------------- crayons

Tv2dScreenLineAttrib::Tv2dScreenLineAttrib(std::string name)
    : Tv2dAttrib(std::move(name), true), ScreenStyle(std::make_unique<Tv2dScreenPenStyle>())
{
}

std::unique_ptr<Tv2dAttrib> Tv2dScreenLineAttrib::Clone() const
{
    auto c = std::make_unique<Tv2dScreenLineAttrib>("");
    c->Assign(*this);
    return c;
}

void Tv2dScreenLineAttrib::Assign(const Tv2dAttrib& source)
{
    if (&source == this)
        return;
    Tv2dAttrib::Assign(source);
    if (auto* s = dynamic_cast<const Tv2dScreenLineAttrib*>(&source))
        ScreenStyle->Assign(*s->ScreenStyle);
}

// The pen is saved after the base class has done its part and before the first change to it here.
// There is one SavedPen per crayon, so a second Apply without a Restore in between would overwrite
// the pen to go back to.
void Tv2dScreenLineAttrib::Apply(int variant, Tv2dCanvas& canvas, const Tv2dColorBlend* blend)
{
    Tv2dAttrib::Apply(variant, canvas, blend);
    SavedPen = canvas.GetPen();
    canvas.SetPenColor(Color->GetColor(variant));
    ScreenStyle->Apply(canvas, variant);
}

// Undoes Apply in reverse order, the base class last. The pen comes back as it was saved, but
// dashes are only reset, not returned to an earlier pattern; SetsPenOnly therefore answers false
// as soon as a pattern or pitch is set.
void Tv2dScreenLineAttrib::Restore(Tv2dCanvas& canvas)
{
    canvas.SetPen(SavedPen);
    canvas.ResetDashes();
    Tv2dAttrib::Restore(canvas);
}

bool Tv2dScreenLineAttrib::SetsPenOnly(int variant, const Tv2dCanvas&) const
{
    const size_t v = LineVariantIndex(variant);
    return !Color->Blend && ScreenStyle->Pattern[v].empty() && ScreenStyle->Pitch[v] == 0;
}

void Tv2dScreenLineAttrib::WriteOptions(ToptGroup& group, const std::string& prefix)
{
    Tv2dAttrib::WriteOptions(group, prefix);
    ScreenStyle->WriteOptions(group, prefix);
}

void Tv2dScreenLineAttrib::ReadOptions(const ToptGroup& group, const std::string& prefix)
{
    Tv2dAttrib::ReadOptions(group, prefix);
    ScreenStyle->ReadOptions(group, prefix);
}

Tv2dPrintLineAttrib::Tv2dPrintLineAttrib(std::string name)
    : Tv2dScreenLineAttrib(std::move(name)), PrintStyle(std::make_unique<Tv2dPrintPenStyle>()),
      PrintColor(std::make_unique<Tv2dColor>(false))
{
}

// Creates the print class itself, so that Assign also copies the print colour and print style. The
// inherited Clone would return a screen crayon without them.
std::unique_ptr<Tv2dAttrib> Tv2dPrintLineAttrib::Clone() const
{
    auto c = std::make_unique<Tv2dPrintLineAttrib>("");
    c->Assign(*this);
    return c;
}

// A source that is only a screen crayon updates the screen half and leaves the print colour and
// print style as they are.
void Tv2dPrintLineAttrib::Assign(const Tv2dAttrib& source)
{
    if (&source == this)
        return;
    Tv2dScreenLineAttrib::Assign(source);
    if (auto* s = dynamic_cast<const Tv2dPrintLineAttrib*>(&source))
    {
        PrintColor->Assign(*s->PrintColor);
        PrintStyle->Assign(*s->PrintStyle);
    }
}

void Tv2dPrintLineAttrib::Apply(int variant, Tv2dCanvas& canvas, const Tv2dColorBlend* blend)
{
    if (!canvas.IsPrinting())
    {
        Tv2dScreenLineAttrib::Apply(variant, canvas, blend);
        return;
    }
    // The blend is pushed before the try block, so the handler pops only what was really pushed.
    // It must be in place when GetColor is called and is gone again on every way out, leaving
    // PrintColor as it was for the next use.
    PrintColor->PushBlend(blend);
    try
    {
        // Saved here as well, because the inherited Restore puts back SavedPen whichever branch
        // ran.
        SavedPen = canvas.GetPen();
        canvas.SetPenColor(PrintColor->GetColor(variant));
        PrintStyle->Apply(canvas, variant);
    }
    catch (...)
    {
        PrintColor->PopBlend();
        throw;
    }
    PrintColor->PopBlend();
}

// While printing, the pattern and pitch of the print style decide, but a blend on either of the
// two colours is enough for false.
bool Tv2dPrintLineAttrib::SetsPenOnly(int variant, const Tv2dCanvas& canvas) const
{
    if (!canvas.IsPrinting())
        return Tv2dScreenLineAttrib::SetsPenOnly(variant, canvas);
    const size_t v = LineVariantIndex(variant);
    return !Color->Blend && !PrintColor->Blend && PrintStyle->Pattern[v].empty() && PrintStyle->PrintPitch[v] == 0;
}

// The added words split one group into two sets of keys: variant 0 has its pixels in
// "ScreenNormalWidth" and its millimetres in "PrintNormalWidth". The plain layout's
// "PrinterNormalWidth" is a third, different key.
void Tv2dPrintLineAttrib::WriteOptions(ToptGroup& group, const std::string& prefix)
{
    Tv2dScreenLineAttrib::WriteOptions(group, prefix + "Screen");
    PrintColor->WriteOptions(group, prefix + "Print");
    PrintStyle->WriteOptions(group, prefix + "Print");
}

// The crayon's own keys are read first and the plain ones after them, so where both exist the
// plain values win. A group without "ScreenNormalColor" is itself taken as plain; otherwise the
// keys held by the older keys entry are used, if it has any.
void Tv2dPrintLineAttrib::ReadOptions(const ToptGroup& group, const std::string& prefix)
{
    Tv2dScreenLineAttrib::ReadOptions(group, prefix + "Screen");
    PrintColor->ReadOptions(group, prefix + "Print");
    PrintStyle->ReadOptions(group, prefix + "Print");
    // every group this crayon wrote has its screen colour
    if (group.FindEntry(prefix + "ScreenNormalColor") == nullptr)
        ReadPlainLineKeys(group, prefix);
    else if (auto* older = dynamic_cast<const Tv2dOlderLineKeysEntry*>(group.FindEntry(prefix + v2dOlderLineKeysName));
             older != nullptr && older->Keys() != nullptr)
        ReadPlainLineKeys(*older->Keys(), prefix);
}

void Tv2dPrintLineAttrib::ReadPlainLineKeys(const ToptGroup& group, const std::string& prefix)
{
    Color->ReadOptions(group, prefix);
    // one print colour served every variant
    if (auto* print = dynamic_cast<const Tv2dColorEntry*>(group.FindEntry(prefix + "PrintColor")))
        PrintColor->SetColors(print->Value, print->Value, print->Value);
    for (size_t v = 0; v < 3; ++v)
    {
        const std::string w = v2dVariantWords[v];
        // one pen style on screen and on paper
        uint8_t style = 0;
        // This is the entry class of the enclosing namespace, not the one in v2dExtLineAttribs, so
        // "Pen" keys are read with that class's words. Without the key both styles keep their
        // value.
        if (v2dReadWord<Tv2dPenStyleEntry>(group, prefix + w + "Pen", style))
        {
            ScreenStyle->Style[v] = style;
            PrintStyle->Style[v] = style;
        }
        // This key is spelled the same in both layouts. The older keys entry does not gather it,
        // so when reading from there the width already read stays.
        ReadPixels(group, prefix + "Screen" + w + "Width", ScreenStyle->Width[v]);
        // kept in world units, where the print pen style keeps millimetres
        double world = -1;
        // ReadLength refuses negative values, so -1 survives exactly when no usable width was
        // found. Otherwise 0.05 world units divided by 0.1 gives 0.5 mm. The finite test catches a
        // huge width that overflows in the division.
        ReadLength(group, prefix + "Printer" + w + "Width", world);
        if (const double mm = world / v2dPrintWidthFromMillimetres(1); world >= 0 && std::isfinite(mm))
            PrintStyle->PrintWidth[v] = mm;
    }
}

// ---------------------------------------------------------------- older keys

const char* const v2dOlderLineKeysName = "OlderLineKeys";

Tv2dOlderLineKeysEntry::Tv2dOlderLineKeysEntry(const std::string& prefix)
    : ToptEntry(prefix + v2dOlderLineKeysName, nullptr), fPrefix(prefix)
{
}

// The keys are cloned, so each entry owns its own set and forgetting them in one leaves the
// other's intact. A source without keys clears those held here.
void Tv2dOlderLineKeysEntry::Assign(const ToptEntry& source)
{
    auto* s = dynamic_cast<const Tv2dOlderLineKeysEntry*>(&source);
    if (s == nullptr || s == this)
        return;
    fPrefix = s->fPrefix;
    fKeys = s->fKeys ? s->fKeys->CloneAs(s->fKeys->Name()) : nullptr;
    CopyControl(*s);
}

void Tv2dOlderLineKeysEntry::WriteData(uint32_t tag, IspFieldWriter& writer) const
{
    writer.WriteString(tag, std::string(), IspFieldWriter::DefaultX);
}

// The text is read to consume what WriteData wrote and then dropped; keys already held stay.
bool Tv2dOlderLineKeysEntry::ReadData(IspDataBlockReader& block)
{
    std::string ignored;
    return block.ReadString(ignored);
}

std::unique_ptr<ToptEntry> Tv2dOlderLineKeysEntry::Clone() const
{
    auto c = std::make_unique<Tv2dOlderLineKeysEntry>(fPrefix);
    c->Assign(*this);
    return c;
}

// Works on a copy and swaps it in only if this section supplied at least one key. If nothing is
// found, or loading an entry throws, the earlier keys are untouched.
void Tv2dOlderLineKeysEntry::LoadFrom(ToptConfigFile& store)
{
    // Stores are loaded one over the other: a later one with the crayon's
    // own keys overrides older keys found before, one with neither leaves
    // them.
    std::string text;
    if (!CanLoadFrom(store))
        return;
    if (store.ReadString(fPrefix + "ScreenNormalColor", text))
    {
        fKeys.reset();
        return;
    }
    // Keys found before stay unless this section has them too, as the values
    // of the plain crayon's entries did: a group made from the default group
    // starts with the default's.
    auto keys = fKeys ? fKeys->CloneAs(std::string()) : std::make_unique<ToptGroup>(std::string());
    bool found = false;
    // an entry of the key's class takes the stored value, where there is one
    auto take = [&](std::unique_ptr<ToptEntry> entry, bool present)
    {
        if (!present)
            return false;
        entry->LoadFrom(store);
        keys->AddEntry(std::move(entry));
        found = true;
        return true;
    };
    // The string read only tells whether the key exists; the value itself is loaded by the entry
    // in take.
    auto color = [&](const std::string& key)
    { return take(std::make_unique<Tv2dColorEntry>(key, 0), store.ReadString(key, text)); };
    double number = 0;
    for (size_t v = 0; v < 3; ++v)
    {
        const std::string w = v2dVariantWords[v];
        color(fPrefix + w + "Color");
        // the colours of the further schemas, numbered from 1 on
        for (int i = 1; i < 64 && color(fPrefix + w + "Color" + std::to_string(i)); ++i)
        {
        }
        take(std::make_unique<Tv2dPenStyleEntry>(fPrefix + w + "Pen", psSolid),
             store.ReadString(fPrefix + w + "Pen", text));
        take(std::make_unique<ToptDoubleEntry>(fPrefix + "Printer" + w + "Width", 0.0),
             store.ReadFloat(fPrefix + "Printer" + w + "Width", number));
    }
    color(fPrefix + "PrintColor");
    if (found)
        fKeys = std::move(keys);
}

// Call this only after the crayon has read its options from the group, since the older values are
// gone afterwards. The prefix must be the one the entry was made with. A second call answers
// false.
bool v2dTakeOlderLineKeys(ToptGroup& group, const std::string& prefix)
{
    auto* older = dynamic_cast<Tv2dOlderLineKeysEntry*>(group.FindEntry(prefix + v2dOlderLineKeysName));
    if (older == nullptr || older->Keys() == nullptr)
        return false;
    older->Forget();
    return true;
}

// ---------------------------------------------------------------- entry and editors

namespace v2dExtLineAttribs
{

std::unique_ptr<ToptEntry> Tv2dPenStyleEntry::Clone() const
{
    auto c = std::make_unique<Tv2dPenStyleEntry>(Name(), Value);
    c->Assign(*this);
    return c;
}

// Codes above 5 all become "inside", which FromWord turns into 6, so a code such as 9 does not
// survive a round trip.
std::string Tv2dPenStyleEntry::ToWord(uint8_t value) const
{
    return value <= 5 ? kExtPenWords[value] : "inside";
}

// "dashDot" gives 3. The current value is ignored, so an unknown word replaces it rather than
// keeping it.
uint8_t Tv2dPenStyleEntry::FromWord(const std::string& word, uint8_t) const
{
    for (uint8_t i = 0; i < 6; ++i)
        if (word == kExtPenWords[i])
            return i;
    return psInsideFrame;
}

namespace
{
// The item order is not the code order: item 1 is dot, while word 1 is "dash". Convert with
// StyleOfItem and ItemOfStyle instead of using an item index as a style.
const uint8_t kItemStyles[5] = {psSolid, psDot, psDash, psDashDot, psDashDotDot};
}

Tv2dPenStyleOption::Tv2dPenStyleOption(std::string entryName, std::string caption)
    : Tv2dComboOption(std::move(entryName), caption.empty() ? std::string("Strichart") : std::move(caption))
{
}

uint8_t Tv2dPenStyleOption::StyleOfItem(int index)
{
    return index >= 0 && index < 5 ? kItemStyles[index] : uint8_t(psSolid);
}

int Tv2dPenStyleOption::ItemOfStyle(uint8_t style)
{
    for (int i = 0; i < 5; ++i)
        if (kItemStyles[i] == style)
            return i;
    return 0;
}

bool Tv2dPenStyleOption::ReadStyle(uint8_t& style) const
{
    return Group && v2dReadWord<Tv2dPenStyleEntry>(*Group, EntryName, style);
}

// Uses Group without a test, so callers must check it first, as SetItemIndex does.
void Tv2dPenStyleOption::WriteStyle(uint8_t style) const
{
    Group->AddEntry(std::make_unique<Tv2dPenStyleEntry>(EntryName, style));
}

// If there is no group or no readable entry, the preset solid remains and item 0 is shown. A
// stored clear style also shows as item 0, but stays stored until an item is chosen.
int Tv2dPenStyleOption::GetItemIndex() const
{
    uint8_t style = psSolid;
    ReadStyle(style);
    return ItemOfStyle(style);
}

// An index outside the list, such as -1 for no selection, stores solid.
void Tv2dPenStyleOption::SetItemIndex(int index)
{
    if (Group && IsEnabled())
        WriteStyle(StyleOfItem(index));
}

void Tv2dPenStyleOption::DrawItem(Tv2dDeviceCanvas& canvas, int index, const Tv2dDeviceRect& rect, bool) const
{
    canvas.FillRect(rect);
    Tv2dDevicePen pen;
    pen.Color = clBlack;
    pen.Width = 1;
    pen.Style = StyleOfItem(index);
    canvas.SetPen(pen);
    // The line runs at half height with 4 pixels free on each side: a row from 20 to 37 puts it at
    // 28.
    const int32_t y = (rect.Top + rect.Bottom) / 2;
    canvas.MoveTo(rect.Left + 4, y);
    canvas.LineTo(rect.Right - 4, y);
    canvas.LineTo(rect.Left + 4, y);
}

} // namespace v2dExtLineAttribs

namespace v2dPenStyleOptions
{

Tv2dPenStyleOption::Tv2dPenStyleOption(std::string entryName)
    : v2dExtLineAttribs::Tv2dPenStyleOption(std::move(entryName), "Strichart")
{
}

// Both overrides differ from the base class only in the entry class, that of namespace sy. They
// have to change together, or the combo would write words with one class and read them with the
// other.
bool Tv2dPenStyleOption::ReadStyle(uint8_t& style) const
{
    return Group && v2dReadWord<sy::Tv2dPenStyleEntry>(*Group, EntryName, style);
}

void Tv2dPenStyleOption::WriteStyle(uint8_t style) const
{
    Group->AddEntry(std::make_unique<sy::Tv2dPenStyleEntry>(EntryName, style));
}

} // namespace v2dPenStyleOptions

} // namespace sy
