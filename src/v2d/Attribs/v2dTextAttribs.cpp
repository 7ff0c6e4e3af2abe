/*
 * Computes text heights in world units and puts a text crayon's font on the canvas. Apply saves
 * the canvas font, sets colour, style and name for the variant, and Restore puts the saved font
 * back, so the two must come in pairs. The height is not part of that font: it is asked for
 * separately through GetWorldHeight. Each height points back to its crayon, which lets a
 * measurement find the font name of its variant. ReadOptions and WriteOptions exchange the same
 * fields with an option group, mode and style as words.
 */
#include "v2d/Attribs/v2dTextAttribs.h"

#include "v2d/Render/v2dCanvas.h"

#include "Geometry2D/geoTransform2D.h"
#include "Persistence/spInterfaced.h"
#include "Utils/utlFormat.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

namespace sy
{

// ---------------------------------------------------------------- heights

void Tv2dTextHeight::SetPixels(int32_t pixels)
{
    Height = pixels;
    Mode = 0;
}

void Tv2dTextHeight::SetWorldHeight(double height)
{
    Height = height;
    Mode = 1;
}

double Tv2dTextHeight::GetWorldHeight(const Tv2dCanvas& canvas) const
{
    switch (Mode)
    {
    case 0:
        // The clamp keeps the value within 32-bit range before it is rounded to whole pixels.
        return canvas.DeviceToWorldLength(double(DelphiRound(std::clamp(Height, -1e9, 1e9))));
    case 1:
        return Height;
    case 2:
    {
        double result = Height;
        // With Height 10 and a scale of 20 the text would be 200 pixels high; a MaxPixels of 100
        // then yields the world length of 100 pixels. Both tests look at the unbounded pixel
        // height and the minimum comes last, so it wins if the bounds are crossed.
        const double pixels = Height * canvas.GetScale();
        if (pixels > MaxPixels)
            result = canvas.DeviceToWorldLength(MaxPixels);
        if (pixels < MinPixels)
            result = canvas.DeviceToWorldLength(MinPixels);
        return result;
    }
    default:
        return 0;
    }
}

void Tv2dTextHeight::Measure(Tv2dCanvas& canvas, double angle, double& ascent, double& descent)
{
    Tv2dDeviceFont font = canvas.GetFont();
    SavedFontName = font.Name;
    // Without an owner, or for a height its owner does not hold, v is -1 and the canvas's current
    // font is measured.
    const int v = Owner ? Owner->VariantOf(*this) : -1;
    if (v >= 0)
    {
        font.Name = Owner->GetFontName(v);
        canvas.SetFont(font);
    }
    int32_t a = 0, d = 0;
    canvas.GetAscentDescent(GetWorldHeight(canvas), angle, a, d);
    // The font is read again and just its name put back, so other changes made to it during the
    // measurement stay.
    font = canvas.GetFont();
    font.Name = SavedFontName;
    canvas.SetFont(font);
    ascent = canvas.DeviceToWorldLength(a);
    descent = canvas.DeviceToWorldLength(d);
}

// Runs a complete Measure with its font switch, as GetDescent does, so asking for both measures
// twice.
double Tv2dTextHeight::GetAscent(Tv2dCanvas& canvas, double angle)
{
    double a, d;
    Measure(canvas, angle, a, d);
    return a;
}

double Tv2dTextHeight::GetDescent(Tv2dCanvas& canvas, double angle)
{
    double a, d;
    Measure(canvas, angle, a, d);
    return d;
}

void Tv2dTextHeight::Transform(const TgeoTransform2D& transformation)
{
    // Pixel heights ignore the transformation, and the pixel bounds stay as they are. The absolute
    // value keeps a mirroring scale from making the height negative: a scale of -2 turns 10 into
    // 20.
    if (Mode == 1 || Mode == 2)
        Height *= std::fabs(transformation.GetScale());
}

void Tv2dTextHeight::Assign(const Tv2dTextHeight& source)
{
    // Owner is left out on purpose of identity: each height must keep pointing to the crayon that
    // holds it, or VariantOf would not find it.
    Height = source.Height;
    MinPixels = source.MinPixels;
    MaxPixels = source.MaxPixels;
    Mode = source.Mode;
}

// ---------------------------------------------------------------- entries

std::unique_ptr<ToptEntry> Tv2dHeightModeEntry::Clone() const
{
    auto c = std::make_unique<Tv2dHeightModeEntry>(fName, Value);
    c->Assign(*this);
    return c;
}

std::string Tv2dHeightModeEntry::ToWord(uint8_t value) const
{
    // Values other than 0 and 2 become "variable", and FromWord reads unknown words as 1 without
    // looking at the current value, so a stray value settles on 1 after a round trip.
    return value == 0 ? "fixed" : value == 2 ? "bounded" : "variable";
}

uint8_t Tv2dHeightModeEntry::FromWord(const std::string& word, uint8_t) const
{
    return word == "fixed" ? 0 : word == "bounded" ? 2 : 1;
}

namespace
{
// The position in the table is the bit number, in ToText and FromText alike: bold is 1, italic 2,
// underline 4, strikeout 8.
const char* const kTextStyleWords[4] = {"bold", "italic", "underline", "strikeout"};
}

// A style of 5 gives "bold,underline," and 0 gives an empty text; bits above the fourth are
// dropped.
std::string Tv2dTextStyleEntry::ToText(uint8_t style)
{
    std::string text;
    for (int i = 0; i < 4; ++i)
        if (style & (1 << i))
            text += std::string(kTextStyleWords[i]) + ",";
    return text;
}

uint8_t Tv2dTextStyleEntry::FromText(const std::string& text)
{
    uint8_t style = 0;
    size_t start = 0;
    // A word counts once a comma ends it: "bold,italic," gives 3, "bold,italic" gives 1. Matching
    // is exact, and unknown words are skipped.
    for (size_t comma = text.find(','); comma != std::string::npos; comma = text.find(',', start))
    {
        const std::string piece = text.substr(start, comma - start);
        for (int i = 0; i < 4; ++i)
            if (piece == kTextStyleWords[i])
                style |= uint8_t(1 << i);
        start = comma + 1;
    }
    return style;
}

void Tv2dTextStyleEntry::Assign(const ToptEntry& source)
{
    // An entry of another type changes nothing.
    if (auto* s = dynamic_cast<const Tv2dTextStyleEntry*>(&source))
    {
        Value = s->Value;
        CopyControl(*s);
    }
}

void Tv2dTextStyleEntry::WriteData(uint32_t tag, IspFieldWriter& writer) const
{
    writer.WriteString(tag, ToText(Value), IspFieldWriter::DefaultX);
}

bool Tv2dTextStyleEntry::ReadData(IspDataBlockReader& block)
{
    std::string text;
    // A failed read leaves Value as it was.
    if (!block.ReadString(text))
        return false;
    Value = FromText(text);
    return true;
}

std::unique_ptr<ToptEntry> Tv2dTextStyleEntry::Clone() const
{
    auto c = std::make_unique<Tv2dTextStyleEntry>(fName, Value);
    c->CopyControl(*this);
    return c;
}

void Tv2dTextStyleEntry::LoadFrom(ToptConfigFile& store)
{
    std::string text;
    if (CanLoadFrom(store) && store.ReadString(fName, text))
        Value = FromText(text);
}

void Tv2dTextStyleEntry::SaveTo(ToptConfigFile& store) const
{
    if (CanSaveTo(store))
        store.WriteString(fName, ToText(Value));
}

// ---------------------------------------------------------------- text crayon

namespace
{
size_t TextAttribsVx(int variant)
{
    // The getters clamp a variant, so -1 reads variant 0 and 7 reads variant 2, while the setters
    // ignore one out of range.
    return size_t(std::clamp(variant, 0, 2));
}
} // namespace

Tv2dTextAttrib::Tv2dTextAttrib(std::string name) : Tv2dAttrib(std::move(name))
{
    // The heights must exist from the start, since the other methods dereference them without a
    // check.
    for (auto& h : Heights)
        h = std::make_unique<Tv2dTextHeight>(this);
}

void Tv2dTextAttrib::SetVariant(TColorRef color, int variant, double height, const std::string& fontName,
                                uint8_t style)
{
    // An invalid variant changes nothing, not even the colour. A valid one ends up with a world
    // height here and a pixel height in SetPixelVariant.
    if (variant < 0 || variant > 2)
        return;
    Color->SetVariantColor(variant, color);
    Style[size_t(variant)] = style;
    FontName[size_t(variant)] = fontName;
    Heights[size_t(variant)]->SetWorldHeight(height);
}

void Tv2dTextAttrib::SetPixelVariant(TColorRef color, int32_t pixels, int variant,
                                     const std::string& fontName, uint8_t style)
{
    if (variant < 0 || variant > 2)
        return;
    Color->SetVariantColor(variant, color);
    Style[size_t(variant)] = style;
    FontName[size_t(variant)] = fontName;
    Heights[size_t(variant)]->SetPixels(pixels);
}

void Tv2dTextAttrib::SetFontName(int variant, const std::string& name)
{
    if (variant >= 0 && variant <= 2)
        FontName[size_t(variant)] = name;
}

const std::string& Tv2dTextAttrib::GetFontName(int variant) const
{
    return FontName[TextAttribsVx(variant)];
}

void Tv2dTextAttrib::SetStyle(int variant, uint8_t style)
{
    if (variant >= 0 && variant <= 2)
        Style[size_t(variant)] = style;
}

uint8_t Tv2dTextAttrib::GetStyle(int variant) const
{
    return Style[TextAttribsVx(variant)];
}

Tv2dTextHeight& Tv2dTextAttrib::GetHeight(int variant) const
{
    return *Heights[TextAttribsVx(variant)];
}

int Tv2dTextAttrib::VariantOf(const Tv2dTextHeight& height) const
{
    for (int v = 0; v < 3; ++v)
        if (Heights[size_t(v)].get() == &height)
            return v;
    return -1;
}

std::unique_ptr<Tv2dAttrib> Tv2dTextAttrib::Clone() const
{
    auto c = std::make_unique<Tv2dTextAttrib>("");
    c->Assign(*this);
    return c;
}

void Tv2dTextAttrib::Assign(const Tv2dAttrib& source)
{
    Tv2dAttrib::Assign(source);
    // A source of another class passes on its base part alone. The heights are copied value by
    // value into the existing objects, which keep their owner.
    if (auto* s = dynamic_cast<const Tv2dTextAttrib*>(&source); s && s != this)
        for (size_t v = 0; v < 3; ++v)
        {
            FontName[v] = s->FontName[v];
            Style[v] = s->Style[v];
            Heights[v]->Assign(*s->Heights[v]);
        }
}

namespace
{
// The crayon's name, style and weight of a variant given to the font.
void TakeFace(const Tv2dTextAttrib& crayon, int variant, Tv2dDeviceFont& font)
{
    font.Style = crayon.Style[TextAttribsVx(variant)];
    // Reset so that the weight of the font being replaced does not carry over.
    font.Weight = 0;
    font.Name = crayon.FontName[TextAttribsVx(variant)];
}
} // namespace

void Tv2dTextAttrib::Apply(int variant, Tv2dCanvas& canvas, const Tv2dColorBlend* blend)
{
    Color->PushBlend(blend);
    // There is one slot for the saved font: a second Apply before Restore would overwrite the
    // first font.
    SavedFont = canvas.GetFont();
    Tv2dDeviceFont font = canvas.GetFont();
    try
    {
        // Printing takes PrintColor whatever the variant. The blend stays on the colour just for
        // this query and is popped on the exception path too, so it cannot affect later users of
        // the colour.
        font.Color = canvas.IsPrinting() ? Color->PrintColor : Color->GetColor(variant);
    }
    catch (...)
    {
        Color->PopBlend();
        throw;
    }
    Color->PopBlend();
    TakeFace(*this, variant, font);
    canvas.SetFont(font);
    Tv2dAttrib::Apply(variant, canvas, blend);
}

bool Tv2dTextAttrib::GetFace(int variant, const Tv2dCanvas&, Tv2dDeviceFont& font) const
{
    // a class derived from this one answers for its own Apply
    if (typeid(*this) != typeid(Tv2dTextAttrib))
        return false;
    // Fills in the same face as Apply but leaves the colour of the font untouched.
    TakeFace(*this, variant, font);
    return true;
}

void Tv2dTextAttrib::Restore(Tv2dCanvas& canvas)
{
    canvas.SetFont(SavedFont);
    Tv2dAttrib::Restore(canvas);
}

void Tv2dTextAttrib::ReadOptions(const ToptGroup& group, const std::string& prefix)
{
    Tv2dAttrib::ReadOptions(group, prefix);
    for (size_t v = 0; v < 3; ++v)
    {
        // The variant's word goes between prefix and field name. WriteOptions builds identical
        // names, and a change on one side alone would stop stored values from being found.
        const std::string w = v2dVariantWords[v];
        Tv2dTextHeight& h = *Heights[v];
        v2dReadWord<Tv2dHeightModeEntry>(group, prefix + w + "TextHeightMode", h.Mode);
        v2dReadDouble(group, prefix + w + "TextHeight", h.Height);
        v2dReadInteger(group, prefix + w + "MinTextHeight", h.MinPixels);
        v2dReadInteger(group, prefix + w + "MaxTextHeight", h.MaxPixels);
        v2dReadString(group, prefix + w + "Font", FontName[v]);
        // A missing entry, or one of another type, keeps the current style.
        if (auto* e = dynamic_cast<Tv2dTextStyleEntry*>(group.FindEntry(prefix + w + "TextStyle")))
            Style[v] = e->Value;
    }
}

void Tv2dTextAttrib::WriteOptions(ToptGroup& group, const std::string& prefix)
{
    Tv2dAttrib::WriteOptions(group, prefix);
    for (size_t v = 0; v < 3; ++v)
    {
        const std::string w = v2dVariantWords[v];
        const Tv2dTextHeight& h = *Heights[v];
        group.AddEntry(std::make_unique<Tv2dHeightModeEntry>(prefix + w + "TextHeightMode", h.Mode));
        v2dWriteDouble(group, prefix + w + "TextHeight", h.Height);
        v2dWriteInteger(group, prefix + w + "MinTextHeight", h.MinPixels);
        v2dWriteInteger(group, prefix + w + "MaxTextHeight", h.MaxPixels);
        v2dWriteString(group, prefix + w + "Font", FontName[v]);
        group.AddEntry(std::make_unique<Tv2dTextStyleEntry>(prefix + w + "TextStyle", Style[v]));
    }
}

} // namespace sy
