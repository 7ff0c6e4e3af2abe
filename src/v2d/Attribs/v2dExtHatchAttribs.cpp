/*
 * Fills areas with a solid colour, hatch lines or both, with separate settings for three variants.
 * A settings object holds style, angle, distance and the relative flag per variant. The screen
 * crayon passes them to the canvas, to a hatch geometry or to a renderer, and the print crayon
 * adds a second set that is used on devices other than the screen. Settings travel to and from
 * option groups under keys built from a prefix and a key word, with the style stored as a word.
 * Two combo options let the user choose a style and share one routine for the sample picture.
 */
#include "v2d/Attribs/v2dExtHatchAttribs.h"

#include "v2d/Attribs/v2dHatchRenderer.h"
#include "v2d/Render/v2dCanvas.h"

#include "Geometry2D/geoHatch2D.h"

#include <cmath>

namespace sy
{

namespace
{
// Maps a variant outside 0..2 to 0, so reading with variant 5 gives the values of variant 0.
// SetStyle does not use it and ignores such a variant.
size_t HatchVariantIndex(int variant)
{
    return variant >= 0 && variant <= 2 ? size_t(variant) : 0;
}

// The position in the table is the style value, and the words end up in stored options. Reordering
// or renaming them would change the meaning of existing data.
const char* const kFillWords[6] = {"clear", "solid", "hatch", "crossed", "solidHatch", "solidCross"};

// Rows are kinds of setting, columns the variants 0 to 2. Some rows hold the same words, such as 1
// and 12, so a key alone does not tell its row. The hatch settings use rows 1, 7, 8 and 9.
const char* const kKeyWords[19][3] = {
    {"NormalColor", "SelectColor", "PaleColor"},
    {"NormalStyle", "SelectStyle", "PaleStyle"},
    {"NormalPattern", "SelectPattern", "PalePattern"},
    {"NormalWidth", "SelectWidth", "PaleWidth"},
    {"NormalHeight", "SelectHeight", "PaleHeight"},
    {"NormalPitch", "SelectPitch", "PalePitch"},
    {"NormalFont", "SelectFont", "PaleFont"},
    {"NormalOblique", "SelectOblique", "PaleOblique"},
    {"NormalDistance", "SelectDistance", "PaleDistance"},
    {"NormalRelative", "SelectRelative", "PaleRelative"},
    {"NormalPen", "SelectPen", "PalePen"},
    {"NormalWidth", "SelectWidth", "PaleWidth"},
    {"NormalStyle", "SelectStyle", "PaleStyle"},
    {"ScreenNormalWidth", "ScreenSelectWidth", "ScreenPaleWidth"},
    {"PrinterNormalWidth", "PrinterSelectWidth", "PrinterPaleWidth"},
    {"ScreenPatternNormalLength", "ScreenPatternSelectLength", "ScreenPatternPaleLength"},
    {"PrinterPatternNormalLength", "PrinterPatternSelectLength", "PrinterPatternPaleLength"},
    {"NormalStylePattern", "SelectStylePattern", "PaleStylePattern"},
    {"NormalBrush", "SelectBrush", "PaleBrush"},
};
} // namespace

const char* v2dAttribKeyWord(int row, int variant)
{
    // A bad row gives an empty word, which would leave a key made of the prefix alone.
    if (row < 0 || row >= 19)
        return "";
    return kKeyWords[row][HatchVariantIndex(variant)];
}

int FirstAttribVariant()
{
    return 0;
}

int NextAttribVariant(int variant)
{
    // Runs 0, 1, 2 and back to 0. Since it wraps round, a loop has to stop by IsLastAttribVariant
    // and not by waiting for a value past the end.
    return variant == 0 ? 1 : variant == 1 ? 2 : 0;
}

bool IsLastAttribVariant(int variant)
{
    return variant == 2;
}

// ---------------------------------------------------------------- style settings

void Tv2dHatchStyleAttrib::SetHatch(bool relative, bool crossed, double oblique, double distance)
{
    // Sets all three variants alike and replaces the whole style, so a solid fill chosen before is
    // gone afterwards.
    for (size_t v = 0; v < 3; ++v)
    {
        Oblique[v] = oblique;
        Distance[v] = distance;
        Relative[v] = relative;
        Style[v] = crossed ? hsCrossed : hsHatch;
    }
}

void Tv2dHatchStyleAttrib::SetSolid()
{
    // Angle, distance and the relative flag are kept, ready for a later change back to a hatched
    // style.
    Style.fill(hsSolid);
}

void Tv2dHatchStyleAttrib::SetStyle(int variant, uint8_t style)
{
    if (variant >= 0 && variant <= 2)
        Style[size_t(variant)] = style;
}

void Tv2dHatchStyleAttrib::Clear()
{
    // Angles and distances survive here too; only the styles and the relative flags are reset.
    Style.fill(hsClear);
    Relative.fill(false);
}

uint8_t Tv2dHatchStyleAttrib::GetStyle(int variant) const
{
    return Style[HatchVariantIndex(variant)];
}
double Tv2dHatchStyleAttrib::GetOblique(int variant) const
{
    return Oblique[HatchVariantIndex(variant)];
}
double Tv2dHatchStyleAttrib::GetDistance(int variant) const
{
    return Distance[HatchVariantIndex(variant)];
}
bool Tv2dHatchStyleAttrib::GetRelative(int variant) const
{
    return Relative[HatchVariantIndex(variant)];
}
bool Tv2dHatchStyleAttrib::IsCrossed(int variant) const
{
    const uint8_t s = GetStyle(variant);
    return s == hsCrossed || s == hsSolidCross;
}
bool Tv2dHatchStyleAttrib::HasSolidFill(int variant) const
{
    const uint8_t s = GetStyle(variant);
    return s == hsSolid || s == hsSolidHatch || s == hsSolidCross;
}
bool Tv2dHatchStyleAttrib::HasHatchLines(int variant) const
{
    const uint8_t s = GetStyle(variant);
    // Relies on the styles with lines having neighbouring values, from hsHatch up to hsSolidCross.
    // A new style placed between them would count as hatched.
    return s >= hsHatch && s <= hsSolidCross;
}

void Tv2dHatchStyleAttrib::ReadOptions(const ToptGroup& group, const std::string& prefix)
{
    for (int v = 0; v < 3; ++v)
    {
        const size_t i = size_t(v);
        // Keys are put together from prefix and key word: with the prefix "Screen", variant 1
        // reads its style from "ScreenSelectStyle" and its angle from "ScreenSelectOblique".
        v2dReadWord<Tv2dExtHatchStyleEntry>(group, prefix + v2dAttribKeyWord(1, v), Style[i]);
        double d = 0;
        // The value is taken only after a successful read, so the angle left in d can never slip
        // into the distance below.
        if (v2dReadDouble(group, prefix + v2dAttribKeyWord(7, v), d) && std::isfinite(d))
            Oblique[i] = d;
        // A non-finite or negative distance keeps the old one.
        if (v2dReadDouble(group, prefix + v2dAttribKeyWord(8, v), d) && std::isfinite(d) && d >= 0)
            Distance[i] = d;
        v2dReadBoolean(group, prefix + v2dAttribKeyWord(9, v), Relative[i]);
    }
}

void Tv2dHatchStyleAttrib::WriteOptions(ToptGroup& group, const std::string& prefix) const
{
    for (int v = 0; v < 3; ++v)
    {
        const size_t i = size_t(v);
        // Uses the same key rows as ReadOptions; the two must change together, or settings would
        // not be found again.
        group.AddEntry(
            std::make_unique<Tv2dExtHatchStyleEntry>(prefix + v2dAttribKeyWord(1, v), nullptr, Style[i]));
        v2dWriteDouble(group, prefix + v2dAttribKeyWord(7, v), Oblique[i]);
        v2dWriteDouble(group, prefix + v2dAttribKeyWord(8, v), Distance[i]);
        v2dWriteBoolean(group, prefix + v2dAttribKeyWord(9, v), Relative[i]);
    }
}

// ---------------------------------------------------------------- crayons

Tv2dScreenHatchAttrib::Tv2dScreenHatchAttrib(std::string name)
    : Tv2dAttrib(std::move(name), true), HatchStyle(std::make_unique<Tv2dHatchStyleAttrib>())
{
}

std::unique_ptr<Tv2dAttrib> Tv2dScreenHatchAttrib::Clone() const
{
    // Created with an empty name and then filled by Assign, so a field added to the class has to
    // be copied there to reach the clones.
    auto c = std::make_unique<Tv2dScreenHatchAttrib>("");
    c->Assign(*this);
    return c;
}

void Tv2dScreenHatchAttrib::Assign(const Tv2dAttrib& source)
{
    if (&source == this)
        return;
    Tv2dAttrib::Assign(source);
    // A crayon of another type passes on only its common part, and the hatch settings stay. The
    // settings are assigned into the own object, so the two crayons do not share one.
    if (auto* s = dynamic_cast<const Tv2dScreenHatchAttrib*>(&source))
        HatchStyle->Assign(*s->HatchStyle);
}

const Tv2dHatchStyleAttrib& Tv2dScreenHatchAttrib::StyleFor(const Tv2dCanvas&) const
{
    // The device makes no difference here. The methods below ask through StyleFor and ColorFor so
    // that the print crayon can choose by canvas.
    return *HatchStyle;
}

Tv2dColor& Tv2dScreenHatchAttrib::ColorFor(const Tv2dCanvas&) const
{
    return *Color;
}

void Tv2dScreenHatchAttrib::ApplyStyle(const Tv2dHatchStyleAttrib& style, const Tv2dColor& color, int variant,
                                       Tv2dCanvas& canvas)
{
    // Saved before the colour changes, for Restore to put back. There is one slot per crayon, so a
    // second Apply before Restore would overwrite the first brush.
    SavedBrush = canvas.GetBrush();
    canvas.SetHatchAngle(style.GetOblique(variant));
    canvas.SetHatchSpacing(style.GetDistance(variant));
    canvas.SetHatchKind(style.GetRelative(variant) ? 1 : 0);
    canvas.SetHatchMode(style.GetStyle(variant));
    canvas.SetBrushColor(color.GetColor(variant));
}

void Tv2dScreenHatchAttrib::Apply(int variant, Tv2dCanvas& canvas, const Tv2dColorBlend* blend)
{
    Tv2dAttrib::Apply(variant, canvas, blend);
    ApplyStyle(*HatchStyle, *Color, variant, canvas);
}

void Tv2dScreenHatchAttrib::Restore(Tv2dCanvas& canvas)
{
    // Undoes the steps of Apply in reverse: first brush and hatch, then the common part.
    canvas.SetBrush(SavedBrush);
    canvas.ResetHatch();
    Tv2dAttrib::Restore(canvas);
}

void Tv2dScreenHatchAttrib::WriteOptions(ToptGroup& group, const std::string& prefix)
{
    Tv2dAttrib::WriteOptions(group, prefix);
    HatchStyle->WriteOptions(group, prefix);
}

void Tv2dScreenHatchAttrib::ReadOptions(const ToptGroup& group, const std::string& prefix)
{
    Tv2dAttrib::ReadOptions(group, prefix);
    HatchStyle->ReadOptions(group, prefix);
}

void Tv2dScreenHatchAttrib::SetupHatchGeometry(Tv2dCanvas& canvas, int variant, TgeoHatch2D& hatch,
                                               int groups)
{
    const Tv2dHatchStyleAttrib& s = StyleFor(canvas);
    // The last argument is the opposite of the relative flag, so a relative hatch passes false.
    hatch.Compute(s.IsCrossed(variant), groups, s.GetOblique(variant), s.GetDistance(variant),
                  !s.GetRelative(variant));
}

bool Tv2dScreenHatchAttrib::GetHatchParams(int variant, const Tv2dCanvas& canvas, bool& crossed,
                                           bool& relative, double& distance, double& oblique) const
{
    const Tv2dHatchStyleAttrib& s = StyleFor(canvas);
    // The four results are filled in even when the answer is false, that is, when the style has no
    // lines.
    crossed = s.IsCrossed(variant);
    relative = s.GetRelative(variant);
    distance = s.GetDistance(variant);
    oblique = s.GetOblique(variant);
    return s.HasHatchLines(variant);
}

void Tv2dScreenHatchAttrib::SetupRenderer(Tv2dCanvas& canvas, int variant, const Tv2dColorBlend* blend,
                                          Tv2dHatchRenderer& renderer)
{
    const Tv2dHatchStyleAttrib& s = StyleFor(canvas);
    if (!s.HasHatchLines(variant))
    {
        // A clear or purely solid style switches the renderer off, so lines set up for an earlier
        // object are not drawn again.
        renderer.Disable();
        return;
    }
    // The renderer is told what lies behind the lines: for hsSolidHatch the crayon's own colour,
    // for hsHatch the background of the canvas.
    const TColorRef background =
        s.HasSolidFill(variant) ? ColorFor(canvas).GetColor(variant) : canvas.GetBackgroundColor();
    renderer.Setup(s.GetRelative(variant), s.IsCrossed(variant), s.GetOblique(variant),
                   s.GetDistance(variant), blend, background);
}

bool Tv2dScreenHatchAttrib::HasSolidFill(const Tv2dCanvas& canvas, int variant) const
{
    return StyleFor(canvas).HasSolidFill(variant);
}

bool Tv2dScreenHatchAttrib::HasHatchLines(const Tv2dCanvas& canvas, int variant) const
{
    return StyleFor(canvas).HasHatchLines(variant);
}

Tv2dPrintHatchAttrib::Tv2dPrintHatchAttrib(std::string name)
    : Tv2dScreenHatchAttrib(std::move(name)), PrintHatchStyle(std::make_unique<Tv2dHatchStyleAttrib>()),
      PrintColor(std::make_unique<Tv2dColor>(false))
{
}

std::unique_ptr<Tv2dAttrib> Tv2dPrintHatchAttrib::Clone() const
{
    auto c = std::make_unique<Tv2dPrintHatchAttrib>("");
    c->Assign(*this);
    return c;
}

void Tv2dPrintHatchAttrib::Assign(const Tv2dAttrib& source)
{
    if (&source == this)
        return;
    // The screen half comes from the base class. A plain screen crayon as source leaves the print
    // settings and the print colour untouched.
    Tv2dScreenHatchAttrib::Assign(source);
    if (auto* s = dynamic_cast<const Tv2dPrintHatchAttrib*>(&source))
    {
        PrintHatchStyle->Assign(*s->PrintHatchStyle);
        PrintColor->Assign(*s->PrintColor);
    }
}

const Tv2dHatchStyleAttrib& Tv2dPrintHatchAttrib::StyleFor(const Tv2dCanvas& canvas) const
{
    // Anything that is not dkScreen counts as print, so a further device kind would get the print
    // settings as well.
    return canvas.GetDeviceKind() != dkScreen ? *PrintHatchStyle : *HatchStyle;
}

Tv2dColor& Tv2dPrintHatchAttrib::ColorFor(const Tv2dCanvas& canvas) const
{
    return canvas.GetDeviceKind() != dkScreen ? *PrintColor : *Color;
}

void Tv2dPrintHatchAttrib::Apply(int variant, Tv2dCanvas& canvas, const Tv2dColorBlend* blend)
{
    if (canvas.GetDeviceKind() == dkScreen)
    {
        Tv2dScreenHatchAttrib::Apply(variant, canvas, blend);
        return;
    }
    // The blend has to be on the print colour while ApplyStyle reads it for the brush. It is taken
    // off again on both ways out, since a blend left behind would tint later uses of this crayon.
    PrintColor->PushBlend(blend);
    try
    {
        ApplyStyle(*PrintHatchStyle, *PrintColor, variant, canvas);
    }
    catch (...)
    {
        PrintColor->PopBlend();
        throw;
    }
    PrintColor->PopBlend();
}

void Tv2dPrintHatchAttrib::WriteOptions(ToptGroup& group, const std::string& prefix)
{
    // The added words keep the two sets apart, as both use the same key words. With the prefix
    // "Wall", the normal styles go to "WallScreenNormalStyle" and "WallPrintNormalStyle".
    Tv2dScreenHatchAttrib::WriteOptions(group, prefix + "Screen");
    PrintHatchStyle->WriteOptions(group, prefix + "Print");
    PrintColor->WriteOptions(group, prefix + "Print");
}

void Tv2dPrintHatchAttrib::ReadOptions(const ToptGroup& group, const std::string& prefix)
{
    Tv2dScreenHatchAttrib::ReadOptions(group, prefix + "Screen");
    PrintHatchStyle->ReadOptions(group, prefix + "Print");
    PrintColor->ReadOptions(group, prefix + "Print");
}

// ---------------------------------------------------------------- entry

std::unique_ptr<ToptEntry> Tv2dExtHatchStyleEntry::Clone() const
{
    auto c = std::make_unique<Tv2dExtHatchStyleEntry>(Name(), nullptr, Value);
    c->Assign(*this);
    return c;
}

std::string Tv2dExtHatchStyleEntry::ToWord(uint8_t value) const
{
    // A value above 5 has no word of its own and is written as "solidHatch", in line with the
    // fallback in FromWord.
    return value <= 5 ? kFillWords[value] : kFillWords[hsSolidHatch];
}

uint8_t Tv2dExtHatchStyleEntry::FromWord(const std::string& word, uint8_t) const
{
    // hsSolidHatch is missing from the list because it is the fallback: "solidHatch" gets it, and
    // so does an unknown word. The comparison respects case, so "Solid" also ends up there.
    for (uint8_t i : {hsClear, hsSolid, hsHatch, hsCrossed, hsSolidCross})
        if (word == kFillWords[i])
            return i;
    return hsSolidHatch;
}

// ---------------------------------------------------------------- editors

namespace v2dExtHatchAttribs
{

void DrawHatchSample(Tv2dDeviceCanvas& canvas, const Tv2dDeviceRect& itemRect, bool solid, bool hatched,
                     bool crossed)
{
    Tv2dDevicePen pen = canvas.GetPen();
    pen.Color = clBlack;
    canvas.SetPen(pen);
    // Leaves a margin of 2 on each side: an item from 0,0 to 20,16 gets a sample from 2,2 to
    // 18,14.
    const Tv2dDeviceRect r{itemRect.Left + 2, itemRect.Top + 2, itemRect.Right - 2, itemRect.Bottom - 2};
    Tv2dDeviceBrush brush;
    // Neither fill nor lines: a clear brush leaves just the black frame.
    if (!solid && !hatched)
    {
        brush.Style = bsClear;
        canvas.SetBrush(brush);
        canvas.Rectangle(r);
    }
    if (solid)
    {
        brush.Style = bsSolid;
        brush.Color = clGray;
        canvas.SetBrush(brush);
        canvas.Rectangle(r);
    }
    // Comes after the solid part, so that for a combined style the lines lie over the grey.
    if (hatched)
    {
        brush.Style = crossed ? bsDiagCross : bsBDiagonal;
        brush.Color = clBlack;
        canvas.SetBrush(brush);
        canvas.Rectangle(r);
    }
    // Leaves a solid white brush on the canvas for whatever is drawn next, instead of the hatch
    // brush.
    brush.Style = bsSolid;
    brush.Color = clWhite;
    canvas.SetBrush(brush);
}

Tv2dHatchStyleOption::Tv2dHatchStyleOption(std::string entryName, std::string caption)
    : Tv2dComboOption(std::move(entryName), caption.empty() ? std::string("Füllmuster") : std::move(caption))
{
}

uint8_t Tv2dHatchStyleOption::GetStyle() const
{
    // Without a group the answer is 0, the first item.
    uint8_t style = 0;
    if (Group)
        v2dReadWord<Tv2dExtHatchStyleEntry>(*Group, EntryName, style);
    return style;
}

void Tv2dHatchStyleOption::SetStyle(uint8_t style)
{
    // A disabled option, or one without a group, ignores the choice.
    if (Group && IsEnabled())
        Group->AddEntry(std::make_unique<Tv2dExtHatchStyleEntry>(EntryName, nullptr, style));
}

void Tv2dHatchStyleOption::DrawItem(Tv2dDeviceCanvas& canvas, int index, const Tv2dDeviceRect& rect,
                                    bool) const
{
    // The item index is the style value itself, so the items must keep the order of kFillWords.
    const uint8_t s = uint8_t(index);
    DrawHatchSample(canvas, rect, s == hsSolid || s == hsSolidHatch || s == hsSolidCross,
                    s >= hsHatch && s <= 5, s == hsCrossed || s == hsSolidCross);
}

} // namespace v2dExtHatchAttribs

namespace v2dHatchStyleOptions
{

Tv2dHatchStyleOption::Tv2dHatchStyleOption(std::string entryName)
    : Tv2dComboOption(std::move(entryName), "Füllmuster")
{
}

uint8_t Tv2dHatchStyleOption::GetStyle() const
{
    uint8_t style = 0;
    if (Group)
        v2dReadWord<Tv2dHatchStyleEntry>(*Group, EntryName, style);
    return style;
}

void Tv2dHatchStyleOption::SetStyle(uint8_t style)
{
    // The style goes into the entry as given, without a conversion to the values of the other
    // option.
    if (Group && IsEnabled())
        Group->AddEntry(std::make_unique<Tv2dHatchStyleEntry>(EntryName, style));
}

void Tv2dHatchStyleOption::DrawItem(Tv2dDeviceCanvas& canvas, int index, const Tv2dDeviceRect& rect,
                                    bool) const
{
    // clear, shade, hatch, hatch over shade
    v2dExtHatchAttribs::DrawHatchSample(canvas, rect, index == 1 || index == 3, index == 2 || index == 3,
                                        false);
}

} // namespace v2dHatchStyleOptions

} // namespace sy
