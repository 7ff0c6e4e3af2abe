/*
 * Keeps the font, colour and text height of a crayon for each of three variants, puts them on a
 * canvas and takes them off again, and moves them to and from option groups. Heights form a small
 * class family: print heights live in the base, and each derived class adds its own screen
 * measure. A crayon owns one font style and at most one height object, and changes only the font
 * in Apply, so the height has to be asked for separately. Apply stores the canvas font in
 * SavedFont and Restore puts it back, so the two calls belong in pairs. The combos at the end edit
 * the same option entries the crayons read.
 */
#include "v2d/Attribs/v2dExtTextAttribs.h"

#include "v2d/Render/v2dCanvas.h"

#include "Geometry2D/geoTransform2D.h"
#include "Persistence/spInterfaced.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

namespace sy
{

namespace
{
// Maps a variant to an array index. Anything outside 0 to 2 falls back to 0, so -1 and 3 both read
// the first element and the getters cannot leave their arrays.
size_t ExtTextAttribsVx(int variant)
{
    return variant >= 0 && variant <= 2 ? size_t(variant) : 0;
}

// Indexed by variant and used as the tail of the option keys, so changing a word or the order
// makes stored heights unreadable or assigns them to another variant.
const char* const kHeightWords[3] = {"NormalHeight", "SelectHeight", "PaleHeight"};

// A height from outside: a non-finite or negative one keeps the old value.
bool ReadHeight(const ToptGroup& group, const std::string& key, double& value)
{
    // The result tells whether the read succeeded, not whether the number was taken: a stored -1
    // returns true and leaves value as it was.
    double d = 0;
    if (!v2dReadDouble(group, key, d))
        return false;
    // Positive infinity would pass the sign test, hence the separate finiteness test. Zero is
    // accepted.
    if (std::isfinite(d) && d >= 0)
        value = d;
    return true;
}
bool ReadPixelHeight(const ToptGroup& group, const std::string& key, int32_t& value)
{
    int32_t n = 0;
    if (!v2dReadInteger(group, key, n))
        return false;
    if (n >= 0)
        value = n;
    return true;
}

// The word at index i belongs to bit 1 << i, so strikeOut is 8. ToText and FromText both rely on
// this order.
const char* const kStyleWords[4] = {"bold", "italic", "underline", "strikeOut"};
// Indexed by the three low style bits: 5 is bold (1) plus underline (4) and gives "Fett
// unterstrichen". Strikeout has no caption.
const char* const kStyleCaptions[8] = {"Normal",
                                       "Fett",
                                       "Kursiv",
                                       "Fett kursiv",
                                       "Unterstrichen",
                                       "Fett unterstrichen",
                                       "Kursiv unterstrichen",
                                       "Fett kursiv unterstrichen"};
} // namespace

// ---------------------------------------------------------------- heights

void Tv2dFontHeight::Assign(const Tv2dFontHeight& source)
{
    // Print heights are what all kinds of height share, so they carry over even when source is of
    // another derived class.
    PrintHeight = source.PrintHeight;
}

// With the prefix "Text" the first key becomes "TextPrintNormalHeight".
void Tv2dFontHeight::WriteOptions(ToptGroup& group, const std::string& prefix) const
{
    for (size_t v = 0; v < 3; ++v)
        v2dWriteDouble(group, prefix + "Print" + kHeightWords[v], PrintHeight[v]);
}

void Tv2dFontHeight::ReadOptions(const ToptGroup& group, const std::string& prefix)
{
    for (size_t v = 0; v < 3; ++v)
        ReadHeight(group, prefix + "Print" + kHeightWords[v], PrintHeight[v]);
}

void Tv2dFontHeight::Scale(double factor)
{
    for (double& h : PrintHeight)
        h *= factor;
}

double Tv2dFontHeight::GetHeight(const Tv2dCanvas& canvas, int variant) const
{
    // Base rule for screens: 0 means no height of its own. Both derived classes replace it.
    return canvas.IsPrinting() ? PrintHeight[ExtTextAttribsVx(variant)] : 0.0;
}

double Tv2dFontHeight::GetHeight(int variant) const
{
    return PrintHeight[ExtTextAttribsVx(variant)];
}

void Tv2dFontHeight::Transform(const TgeoTransform2D& transformation)
{
    // The qualified call bypasses overrides of Scale and touches print heights only. That suits
    // pixel heights, whose screen size does not follow a transformation; a class with screen
    // heights in world units must override Transform as well as Scale.
    Tv2dFontHeight::Scale(transformation.GetScale());
}

std::unique_ptr<Tv2dFontHeight> Tv2dPixelFontHeight::Clone() const
{
    // The base class forbids copying, so a clone is a default object filled through Assign.
    auto c = std::make_unique<Tv2dPixelFontHeight>();
    c->Assign(*this);
    return c;
}

void Tv2dPixelFontHeight::Assign(const Tv2dFontHeight& source)
{
    Tv2dFontHeight::Assign(source);
    // A source of another kind has no pixel values to give; ScreenPixels then keeps its present
    // contents.
    if (auto* s = dynamic_cast<const Tv2dPixelFontHeight*>(&source))
        ScreenPixels = s->ScreenPixels;
}

void Tv2dPixelFontHeight::WriteOptions(ToptGroup& group, const std::string& prefix) const
{
    Tv2dFontHeight::WriteOptions(group, prefix);
    for (size_t v = 0; v < 3; ++v)
        v2dWriteInteger(group, prefix + "Screen" + kHeightWords[v], ScreenPixels[v]);
}

void Tv2dPixelFontHeight::ReadOptions(const ToptGroup& group, const std::string& prefix)
{
    Tv2dFontHeight::ReadOptions(group, prefix);
    for (size_t v = 0; v < 3; ++v)
        ReadPixelHeight(group, prefix + "Screen" + kHeightWords[v], ScreenPixels[v]);
}

double Tv2dPixelFontHeight::GetHeight(const Tv2dCanvas& canvas, int variant) const
{
    if (canvas.IsPrinting())
        return PrintHeight[ExtTextAttribsVx(variant)];
    // The pixel count is converted through the canvas on each call, so a result must not be kept
    // after the canvas changes its scale.
    return canvas.DeviceToWorldLength(ScreenPixels[ExtTextAttribsVx(variant)]);
}

void Tv2dVectorFontHeight::SetHeights(double normal, double select, double pale)
{
    ScreenHeight = {normal, select, pale};
    PrintHeight = {normal, select, pale};
}

std::unique_ptr<Tv2dFontHeight> Tv2dVectorFontHeight::Clone() const
{
    auto c = std::make_unique<Tv2dVectorFontHeight>();
    c->Assign(*this);
    return c;
}

void Tv2dVectorFontHeight::Assign(const Tv2dFontHeight& source)
{
    Tv2dFontHeight::Assign(source);
    if (auto* s = dynamic_cast<const Tv2dVectorFontHeight*>(&source))
        ScreenHeight = s->ScreenHeight;
}

void Tv2dVectorFontHeight::WriteOptions(ToptGroup& group, const std::string& prefix) const
{
    Tv2dFontHeight::WriteOptions(group, prefix);
    for (size_t v = 0; v < 3; ++v)
        v2dWriteDouble(group, prefix + "Screen" + kHeightWords[v], ScreenHeight[v]);
}

void Tv2dVectorFontHeight::ReadOptions(const ToptGroup& group, const std::string& prefix)
{
    Tv2dFontHeight::ReadOptions(group, prefix);
    for (size_t v = 0; v < 3; ++v)
        ReadHeight(group, prefix + "Screen" + kHeightWords[v], ScreenHeight[v]);
}

void Tv2dVectorFontHeight::Scale(double factor)
{
    Tv2dFontHeight::Scale(factor);
    for (double& h : ScreenHeight)
        h *= factor;
}

double Tv2dVectorFontHeight::GetHeight(const Tv2dCanvas& canvas, int variant) const
{
    return canvas.IsPrinting() ? PrintHeight[ExtTextAttribsVx(variant)]
                               : ScreenHeight[ExtTextAttribsVx(variant)];
}

void Tv2dVectorFontHeight::Transform(const TgeoTransform2D& transformation)
{
    // Goes through the virtual Scale, so the screen heights follow the transformation along with
    // the print heights.
    Scale(transformation.GetScale());
}

// ---------------------------------------------------------------- font style

void Tv2dFontStyle::SetFontName(int variant, const std::string& name)
{
    // Setters ignore a variant outside 0 to 2, while getters fall back to variant 0. A stray index
    // therefore cannot overwrite the normal variant.
    if (variant >= 0 && variant <= 2)
        FontName[size_t(variant)] = name;
}

const std::string& Tv2dFontStyle::GetFontName(int variant) const
{
    return FontName[ExtTextAttribsVx(variant)];
}

void Tv2dFontStyle::SetStyle(int variant, uint8_t bits)
{
    if (variant >= 0 && variant <= 2)
        Style[size_t(variant)] = bits;
}

uint8_t Tv2dFontStyle::GetStyle(int variant) const
{
    return Style[ExtTextAttribsVx(variant)];
}

void Tv2dFontStyle::Apply(Tv2dCanvas& canvas, int variant) const
{
    // Works on a copy of the current font, so whatever ApplyTo leaves alone, such as the colour,
    // survives.
    Tv2dDeviceFont font = canvas.GetFont();
    ApplyTo(font, variant);
    canvas.SetFont(font);
}

void Tv2dFontStyle::ApplyTo(Tv2dDeviceFont& font, int variant) const
{
    font.Style = Style[ExtTextAttribsVx(variant)];
    // Clears any weight left by the previous font, so that it is not carried into this face.
    font.Weight = 0;
    font.Name = FontName[ExtTextAttribsVx(variant)];
}

void Tv2dFontStyle::ReadOptions(const ToptGroup& group, const std::string& prefix)
{
    for (size_t v = 0; v < 3; ++v)
    {
        const std::string w = v2dVariantWords[v];
        v2dReadString(group, prefix + w + "Font", FontName[v]);
        // A missing entry or one of another type yields null, and the variant keeps its style.
        if (auto* e = dynamic_cast<Tv2dFontStyleEntry*>(group.FindEntry(prefix + w + "Style")))
            Style[v] = e->Value;
    }
}

void Tv2dFontStyle::WriteOptions(ToptGroup& group, const std::string& prefix) const
{
    for (size_t v = 0; v < 3; ++v)
    {
        const std::string w = v2dVariantWords[v];
        v2dWriteString(group, prefix + w + "Font", FontName[v]);
        group.AddEntry(std::make_unique<Tv2dFontStyleEntry>(prefix + w + "Style", Style[v]));
    }
}

// ---------------------------------------------------------------- crayons

Tv2dExtTextAttrib::Tv2dExtTextAttrib(std::string name)
    : Tv2dAttrib(std::move(name), true), FontStyle(std::make_unique<Tv2dFontStyle>())
{
}

std::unique_ptr<Tv2dFontHeight> Tv2dExtTextAttrib::GetFontHeight() const
{
    // Hands out a deep copy, so two crayons never share one height object.
    return fFontHeight ? fFontHeight->Clone() : nullptr;
}

std::unique_ptr<Tv2dAttrib> Tv2dExtTextAttrib::Clone() const
{
    auto c = std::make_unique<Tv2dExtTextAttrib>("");
    c->Assign(*this);
    return c;
}

void Tv2dExtTextAttrib::Assign(const Tv2dAttrib& source)
{
    if (&source == this)
        return;
    Tv2dAttrib::Assign(source);
    if (auto* s = dynamic_cast<const Tv2dExtTextAttrib*>(&source))
    {
        // The style is overwritten in place, but the height object is replaced. Pointers obtained
        // earlier from FontHeight() are invalid after this, and a source without a height leaves
        // this crayon without one too.
        FontStyle->Assign(*s->FontStyle);
        fFontHeight = s->GetFontHeight();
    }
}

void Tv2dExtTextAttrib::Apply(int variant, Tv2dCanvas& canvas, const Tv2dColorBlend* blend)
{
    Tv2dAttrib::Apply(variant, canvas, blend);
    // There is room for one saved font only: a second Apply before Restore overwrites it, and the
    // first font is lost.
    SavedFont = canvas.GetFont();
    // colour and face in one font, handed to the canvas once
    Tv2dDeviceFont font = SavedFont;
    font.Color = Color->GetColor(variant);
    FontStyle->ApplyTo(font, variant);
    canvas.SetFont(font);
}

bool Tv2dExtTextAttrib::GetFace(int variant, const Tv2dCanvas&, Tv2dDeviceFont& font) const
{
    // a class derived from this one answers for its own Apply
    if (typeid(*this) != typeid(Tv2dExtTextAttrib))
        return false;
    // Sets style, weight and name only; colour and height in font stay as the caller had them.
    // When the result is false, font is untouched.
    FontStyle->ApplyTo(font, variant);
    return true;
}

void Tv2dExtTextAttrib::Restore(Tv2dCanvas& canvas)
{
    // Undoes Apply in reverse order: the font was set after the base class did its part, so it is
    // taken back before the base class restores.
    canvas.SetFont(SavedFont);
    canvas.ResetText();
    Tv2dAttrib::Restore(canvas);
}

void Tv2dExtTextAttrib::WriteOptions(ToptGroup& group, const std::string& prefix)
{
    Tv2dAttrib::WriteOptions(group, prefix);
    FontStyle->WriteOptions(group, prefix);
    if (fFontHeight)
        fFontHeight->WriteOptions(group, prefix);
}

void Tv2dExtTextAttrib::ReadOptions(const ToptGroup& group, const std::string& prefix)
{
    Tv2dAttrib::ReadOptions(group, prefix);
    FontStyle->ReadOptions(group, prefix);
    // Options hold the heights but not the kind of height object. A crayon must therefore be given
    // its height object before reading, or the stored heights are skipped.
    if (!fFontHeight)
        return;
    // The height without the prefix first (older files), then the height
    // under the prefix, which wins where present.
    if (!prefix.empty())
        fFontHeight->ReadOptions(group, "");
    // Example: 0.2 without the prefix and 0.3 under it end as 0.3. If the prefixed value is
    // missing or negative, the 0.2 from the first pass stays.
    fFontHeight->ReadOptions(group, prefix);
}

Tv2dPrintTextAttrib::Tv2dPrintTextAttrib(std::string name)
    : Tv2dExtTextAttrib(std::move(name)), PrintColor(std::make_unique<Tv2dColor>(false)),
      PrintStyle(std::make_unique<Tv2dFontStyle>())
{
}

std::unique_ptr<Tv2dAttrib> Tv2dPrintTextAttrib::Clone() const
{
    auto c = std::make_unique<Tv2dPrintTextAttrib>("");
    c->Assign(*this);
    return c;
}

void Tv2dPrintTextAttrib::Assign(const Tv2dAttrib& source)
{
    if (&source == this)
        return;
    Tv2dExtTextAttrib::Assign(source);
    if (auto* s = dynamic_cast<const Tv2dPrintTextAttrib*>(&source))
    {
        PrintColor->Assign(*s->PrintColor);
        PrintStyle->Assign(*s->PrintStyle);
    }
}

void Tv2dPrintTextAttrib::Apply(int variant, Tv2dCanvas& canvas, const Tv2dColorBlend* blend)
{
    // On screens the inherited settings apply unchanged; the print colour and print style matter
    // only while printing.
    if (!canvas.IsPrinting())
    {
        Tv2dExtTextAttrib::Apply(variant, canvas, blend);
        return;
    }
    // The blend must be in place while GetColor runs and must come off again on every path, hence
    // the pop both in the handler and after the block.
    PrintColor->PushBlend(blend);
    try
    {
        // The inherited Apply is not run on this path, so the font that Restore will put back has
        // to be saved here.
        SavedFont = canvas.GetFont();
        Tv2dDeviceFont font = canvas.GetFont();
        font.Color = PrintColor->GetColor(variant);
        canvas.SetFont(font);
    }
    catch (...)
    {
        PrintColor->PopBlend();
        throw;
    }
    PrintColor->PopBlend();
    // Reads the font back from the canvas and changes only the face, so the print colour set above
    // is kept.
    PrintStyle->Apply(canvas, variant);
}

bool Tv2dPrintTextAttrib::GetFace(int variant, const Tv2dCanvas& canvas, Tv2dDeviceFont& font) const
{
    // Same exact-type rule as in the base class: a further derived class must supply its own
    // GetFace or callers get false.
    if (typeid(*this) != typeid(Tv2dPrintTextAttrib))
        return false;
    (canvas.IsPrinting() ? *PrintStyle : *FontStyle).ApplyTo(font, variant);
    return true;
}

void Tv2dPrintTextAttrib::WriteOptions(ToptGroup& group, const std::string& prefix)
{
    // The inherited part goes under "Screen" as a whole, including its heights. With the prefix
    // "Text" a print height is stored as "TextScreenPrintNormalHeight", while the print style and
    // colour start with "TextPrint".
    Tv2dExtTextAttrib::WriteOptions(group, prefix + "Screen");
    PrintStyle->WriteOptions(group, prefix + "Print");
    PrintColor->WriteOptions(group, prefix + "Print");
}

void Tv2dPrintTextAttrib::ReadOptions(const ToptGroup& group, const std::string& prefix)
{
    // The prefix passed on is never empty, so the inherited method first tries the height keys
    // without a prefix even if this crayon has none.
    Tv2dExtTextAttrib::ReadOptions(group, prefix + "Screen");
    PrintStyle->ReadOptions(group, prefix + "Print");
    PrintColor->ReadOptions(group, prefix + "Print");
}

// ---------------------------------------------------------------- style entry

std::string Tv2dFontStyleEntry::ToText(uint8_t style)
{
    // Each word is followed by a comma, the last one too: 5 becomes "bold,underline," and 0 an
    // empty text. Bits above the fourth are dropped.
    std::string text;
    for (int i = 0; i < 4; ++i)
        if (style & (1 << i))
            text += std::string(kStyleWords[i]) + ",";
    return text;
}

uint8_t Tv2dFontStyleEntry::FromText(const std::string& text)
{
    uint8_t bits = 0;
    size_t start = 0;
    // The <= lets the piece after the last comma be examined. For "bold," the second round starts
    // at 5, the size of the text, takes an empty piece that matches nothing, and moves start to 6,
    // which ends the loop.
    while (start <= text.size())
    {
        size_t end = text.find(',', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string piece = text.substr(start, end - start);
        // The comparison is exact: different case or a blank after the comma makes a word unknown,
        // and unknown words are skipped.
        for (int i = 0; i < 4; ++i)
            if (piece == kStyleWords[i])
                bits = uint8_t(bits | (1 << i));
        start = end + 1;
    }
    return bits;
}

void Tv2dFontStyleEntry::Assign(const ToptEntry& source)
{
    if (auto* s = dynamic_cast<const Tv2dFontStyleEntry*>(&source))
    {
        // Value and access control are taken over together; an entry of another type changes
        // neither.
        Value = s->Value;
        CopyControl(*s);
    }
}

void Tv2dFontStyleEntry::WriteData(uint32_t tag, IspFieldWriter& writer) const
{
    writer.WriteString(tag, ToText(Value), IspFieldWriter::DefaultX);
}

bool Tv2dFontStyleEntry::ReadData(IspDataBlockReader& block)
{
    std::string text;
    // A failed read leaves Value untouched.
    if (!block.ReadString(text))
        return false;
    Value = FromText(text);
    return true;
}

std::unique_ptr<ToptEntry> Tv2dFontStyleEntry::Clone() const
{
    auto c = std::make_unique<Tv2dFontStyleEntry>(fName, Value);
    c->CopyControl(*this);
    return c;
}

void Tv2dFontStyleEntry::LoadFrom(ToptConfigFile& store)
{
    std::string text;
    // A text that was read but holds no known word sets Value to 0, whereas a refused or failed
    // read keeps the old value.
    if (CanLoadFrom(store) && store.ReadString(fName, text))
        Value = FromText(text);
}

void Tv2dFontStyleEntry::SaveTo(ToptConfigFile& store) const
{
    if (CanSaveTo(store))
        store.WriteString(fName, ToText(Value));
}

// ---------------------------------------------------------------- font list

void Tv2dFontCollation::AddFonts(const std::vector<std::string>& names)
{
    for (const std::string& n : names)
    {
        // The binary search needs fEntries sorted. Inserting at the position it finds keeps that
        // order and also reveals duplicates.
        auto it = std::lower_bound(fEntries.begin(), fEntries.end(), n,
                                   [](const auto& e, const std::string& k) { return e.first < k; });
        // A name already present is left alone together with its mark; new names start unmarked.
        if (it == fEntries.end() || it->first != n)
            fEntries.insert(it, {n, false});
    }
}

void Tv2dFontCollation::MarkFonts(const std::vector<std::string>& names)
{
    for (const std::string& n : names)
    {
        auto it = std::lower_bound(fEntries.begin(), fEntries.end(), n,
                                   [](const auto& e, const std::string& k) { return e.first < k; });
        // Names not in the list are ignored, so AddFonts must come first. Adding Arial and Courier
        // and then marking Arial and Symbol leaves only Arial marked.
        if (it != fEntries.end() && it->first == n)
            it->second = true;
    }
}

void Tv2dFontCollation::GetMarked(std::vector<std::string>& names) const
{
    // Appends in sorted order without clearing names first; the caller empties the vector if
    // needed.
    for (const auto& e : fEntries)
        if (e.second)
            names.push_back(e.first);
}

// ---------------------------------------------------------------- editors

Tv2dFontStyleOption::Tv2dFontStyleOption(std::string entryName, std::string caption)
    : Tv2dComboOption(std::move(entryName),
                      caption.empty() ? std::string("Schriftschnitt") : std::move(caption))
{
}

int Tv2dFontStyleOption::GetItemIndex() const
{
    if (!Group)
        return 0;
    auto* e = dynamic_cast<Tv2dFontStyleEntry*>(Group->FindEntry(EntryName));
    // The mask drops strikeout, which the eight items cannot show: 13 (bold, underline, strikeout)
    // selects item 5.
    return e ? e->Value & 7 : 0;
}

void Tv2dFontStyleOption::SetItemIndex(int index)
{
    // The index itself is the style value. Clamping comes before the narrowing cast, so -1 becomes
    // 0 and not 255.
    if (Group && IsEnabled())
        Group->AddEntry(std::make_unique<Tv2dFontStyleEntry>(EntryName, uint8_t(std::clamp(index, 0, 7))));
}

std::string Tv2dFontStyleOption::GetItemCaption(int index) const
{
    return index >= 0 && index < 8 ? kStyleCaptions[index] : "";
}

void Tv2dFontStyleOption::DrawItem(Tv2dDeviceCanvas& canvas, int index, const Tv2dDeviceRect& rect,
                                   bool) const
{
    Tv2dDeviceBrush brush;
    brush.Color = clWhite;
    canvas.SetBrush(brush);
    canvas.FillRect(rect);
    Tv2dDeviceFont font;
    font.Name = "Arial";
    font.Color = clBlack;
    font.Style = uint8_t(std::clamp(index, 0, 7));
    // The text is 4 units smaller than the row: a row of 20 gives -16. The max keeps the size at 1
    // or more in very low rows, so the height is never zero.
    font.Height = -std::max(1, rect.Bottom - rect.Top - 4);
    canvas.SetFont(font);
    canvas.SetTextAlign(taLeft | taTop);
    canvas.TextOut(rect.Left, rect.Top, GetItemCaption(index));
}

Tv2dFontOption::Tv2dFontOption(std::string entryName, Iv2dFontSource* source, std::string caption)
    : Tv2dComboOption(std::move(entryName), caption.empty() ? std::string("Schriftart") : std::move(caption)),
      Source(source)
{
}

void Tv2dFontOption::FillItems()
{
    // Clearing first keeps repeated calls from piling up names and leaves the list empty without a
    // source.
    fItems.clear();
    if (!Source)
        return;
    Tv2dFontCollation collation;
    // Screen fonts are added and printer fonts only marked, so the marked names are those both
    // devices have.
    collation.AddFonts(Source->ScreenFonts());
    collation.MarkFonts(Source->PrinterFonts());
    collation.GetMarked(fItems);
}

int Tv2dFontOption::GetItemIndex() const
{
    // Stands in when there is no group to read a name from.
    std::string name = "Arial";
    if (Group)
        v2dReadString(*Group, EntryName, name);
    // An exact match takes precedence over the resolved family. Before FillItems has run there is
    // nothing to match and the result is 0.
    for (size_t i = 0; i < fItems.size(); ++i)
        if (fItems[i] == name)
            return int(i);
    // A name the system draws with another family ("Arial" with a metric
    // twin) selects that family.
    if (Source)
    {
        const std::string family = Source->ResolvedFamily(name);
        for (size_t i = 0; i < fItems.size(); ++i)
            if (fItems[i] == family)
                return int(i);
    }
    // Also returned for an empty list, so 0 does not guarantee that an item exists; GetItemCaption
    // answers that case with an empty text.
    return 0;
}

void Tv2dFontOption::SetItemIndex(int index)
{
    // An index outside the list is ignored, not clamped, so the stored font name stays as it is.
    if (Group && IsEnabled() && index >= 0 && index < int(fItems.size()))
        v2dWriteString(*Group, EntryName, fItems[size_t(index)]);
}

std::string Tv2dFontOption::GetItemCaption(int index) const
{
    return index >= 0 && index < int(fItems.size()) ? fItems[size_t(index)] : "";
}

void Tv2dFontOption::DrawItem(Tv2dDeviceCanvas& canvas, int index, const Tv2dDeviceRect& rect, bool) const
{
    Tv2dDeviceBrush brush;
    brush.Color = clWhite;
    canvas.SetBrush(brush);
    canvas.FillRect(rect);
    Tv2dDeviceFont font;
    // Each row is drawn in the font it names, so the caption serves as both font name and text.
    font.Name = GetItemCaption(index);
    font.Color = clBlack;
    font.CharSet = 0;
    font.Height = -std::max(1, rect.Bottom - rect.Top - 4);
    canvas.SetFont(font);
    canvas.SetTextAlign(taLeft | taTop);
    canvas.TextOut(rect.Left, rect.Top, font.Name);
}

} // namespace sy
