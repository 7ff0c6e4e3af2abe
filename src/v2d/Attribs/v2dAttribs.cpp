/*
 * Sets canvas pens and brushes from named crayons and puts the former ones back after drawing.
 * Apply saves the canvas's tool in the crayon, then sets colour, width and style for the variant;
 * Restore returns the saved tool and drops the kept colour blend, so the two calls must come in
 * pairs. A fill crayon hands its outline to a line crayon it owns. Options travel through group
 * entries whose keys are built from a prefix and the variant word, and dash settings are derived
 * from the pen when options are read or written.
 */
#include "v2d/Attribs/v2dAttribs.h"

#include "v2d/Render/v2dCanvas.h"

#include "Persistence/spInterfaced.h"

#include <algorithm>
#include <cstdint>
#include <typeinfo>

namespace sy
{

// These words are parts of the option keys, in the order of the variant numbers. Changing one
// would make stored settings unreachable under the new key.
const char* const v2dVariantWords[3] = {"Normal", "Select", "Pale"};

namespace
{
// Brings a variant number into the arrays' range for reading: -1 gives 0 and 7 gives 2. The
// setters differ, as they ignore a number out of range.
size_t VariantIndex(int variant)
{
    return size_t(std::clamp(variant, 0, 2));
}
} // namespace

// ---------------------------------------------------------------- base

Tv2dAttrib::Tv2dAttrib(std::string name, bool withSchemaMap)
    : Color(std::make_unique<Tv2dColor>(withSchemaMap)), Name(std::move(name))
{
}

Tv2dAttrib::~Tv2dAttrib() = default;

// The name is copied as well, so a crayon known under another name must get it back from the
// caller after this.
void Tv2dAttrib::Assign(const Tv2dAttrib& source)
{
    if (&source == this)
        return;
    Name = source.Name;
    Color->Assign(*source.Color);
}

void Tv2dAttrib::Apply(int, Tv2dCanvas&, const Tv2dColorBlend* blend)
{
    // Nothing to copy and nothing to drop for the objects drawn without a
    // blend, by far the most.
    if (blend || Color->Blend)
        Color->SetBlend(blend);
}

void Tv2dAttrib::WriteOptions(ToptGroup& group, const std::string& prefix)
{
    Color->WriteOptions(group, prefix);
}

void Tv2dAttrib::ReadOptions(const ToptGroup& group, const std::string& prefix)
{
    Color->ReadOptions(group, prefix);
}

void Tv2dAttrib::Restore(Tv2dCanvas&)
{
    // Every object drawn restores its crayon, and most crayons never had a
    // blend to drop.
    if (Color->Blend)
        Color->SetBlend(nullptr);
}

// A crayon without a line of its own reports 0; the line and fill crayons override this.
int32_t Tv2dAttrib::GetLineWidth(int) const
{
    return 0;
}

bool Tv2dAttrib::GetFace(int, const Tv2dCanvas&, Tv2dDeviceFont&) const
{
    // A class of its own may set a font in Apply: only the classes that
    // answer for themselves are trusted.
    return false;
}

// ---------------------------------------------------------------- entries

void Tv2dWordEntry::Assign(const ToptEntry& source)
{
    // Pen, brush and hatch codes share the byte but not its meaning, so an entry of another class
    // is ignored and Value stays.
    if (&source.ClassType() != &ClassType())
        return;
    Value = static_cast<const Tv2dWordEntry&>(source).Value;
    CopyControl(source);
}

void Tv2dWordEntry::WriteData(uint32_t tag, IspFieldWriter& writer) const
{
    writer.WriteInteger(tag, Value, IspFieldWriter::DefaultX);
}

bool Tv2dWordEntry::ReadData(IspDataBlockReader& block)
{
    int32_t v = 0;
    if (!block.ReadInteger(v))
        return false;
    Value = uint8_t(v);
    return true;
}

void Tv2dWordEntry::LoadFrom(ToptConfigFile& store)
{
    std::string text;
    // The present value goes along because a class may keep it for an unknown word, as the hatch
    // style does.
    if (CanLoadFrom(store) && store.ReadString(fName, text))
        Value = FromWord(text, Value);
}

void Tv2dWordEntry::SaveTo(ToptConfigFile& store) const
{
    if (CanSaveTo(store))
        store.WriteString(fName, ToWord(Value));
}

namespace
{
// The position of a word in these tables is its stored code, so reordering a table would change
// the meaning of integers already written by WriteData.
const char* const kPenWords[7] = {"solid", "dash", "dot", "dashDot", "dashDotDot", "clear", "inside"};
const char* const kBrushWords[8] = {"solid",     "clear",     "horizontal", "vertical",
                                    "fDiagonal", "bDiagonal", "cross",      "diagonalCross"};
const char* const kHatchWords[4] = {"clear", "shade", "hatch", "hatchshade"};

// Compares exactly, so "Dash" is not found among the pen words. The array is taken by reference to
// let the compiler supply its length; -1 means no match.
template <size_t N> int IndexOfWord(const char* const (&words)[N], const std::string& word)
{
    for (size_t i = 0; i < N; ++i)
        if (word == words[i])
            return int(i);
    return -1;
}

// The copy starts without an access control and receives it through Assign, which accepts the
// source because E is the class of both.
template <class E> std::unique_ptr<ToptEntry> CloneWordEntry(const E& e)
{
    auto c = std::make_unique<E>(e.Name(), e.Value);
    c->Assign(e);
    return c;
}
} // namespace

std::unique_ptr<ToptEntry> Tv2dPenStyleEntry::Clone() const
{
    return CloneWordEntry(*this);
}

std::string Tv2dPenStyleEntry::ToWord(uint8_t value) const
{
    // A code beyond the table is saved as "default". That word is not in the table, so loading it
    // gives psSolid.
    return value <= 6 ? kPenWords[value] : "default";
}

uint8_t Tv2dPenStyleEntry::FromWord(const std::string& word, uint8_t) const
{
    const int i = IndexOfWord(kPenWords, word);
    return i < 0 ? uint8_t(psSolid) : uint8_t(i);
}

std::unique_ptr<ToptEntry> Tv2dBrushStyleEntry::Clone() const
{
    return CloneWordEntry(*this);
}

std::string Tv2dBrushStyleEntry::ToWord(uint8_t value) const
{
    return value <= 7 ? kBrushWords[value] : "default";
}

uint8_t Tv2dBrushStyleEntry::FromWord(const std::string& word, uint8_t) const
{
    const int i = IndexOfWord(kBrushWords, word);
    // An unknown word, "default" included, becomes solid whatever the value was before.
    return i < 0 ? uint8_t(bsSolid) : uint8_t(i);
}

std::unique_ptr<ToptEntry> Tv2dHatchStyleEntry::Clone() const
{
    return CloneWordEntry(*this);
}

std::string Tv2dHatchStyleEntry::ToWord(uint8_t value) const
{
    // A code above 3 is saved as an empty word, which FromWord does not find and therefore answers
    // with the current value.
    return value <= 3 ? kHatchWords[value] : "";
}

uint8_t Tv2dHatchStyleEntry::FromWord(const std::string& word, uint8_t current) const
{
    const int i = IndexOfWord(kHatchWords, word);
    return i < 0 ? current : uint8_t(i);
}

// The four readers leave value untouched when they return false. Callers rely on this: they pass
// their fields directly, and a group lacking a key leaves the field at its present setting.
bool v2dReadInteger(const ToptGroup& group, const std::string& key, int32_t& value)
{
    if (auto* e = dynamic_cast<ToptIntegerEntry*>(group.FindEntry(key)))
    {
        value = e->Value;
        return true;
    }
    return false;
}

bool v2dReadDouble(const ToptGroup& group, const std::string& key, double& value)
{
    if (auto* e = dynamic_cast<ToptDoubleEntry*>(group.FindEntry(key)))
    {
        value = e->Value;
        return true;
    }
    return false;
}

bool v2dReadBoolean(const ToptGroup& group, const std::string& key, bool& value)
{
    if (auto* e = dynamic_cast<ToptBooleanEntry*>(group.FindEntry(key)))
    {
        value = e->Value;
        return true;
    }
    return false;
}

bool v2dReadString(const ToptGroup& group, const std::string& key, std::string& value)
{
    if (auto* e = dynamic_cast<ToptStringEntry*>(group.FindEntry(key)))
    {
        value = e->Value;
        return true;
    }
    return false;
}

void v2dWriteInteger(ToptGroup& group, const std::string& key, int32_t value)
{
    group.AddEntry(std::make_unique<ToptIntegerEntry>(key, value));
}

void v2dWriteDouble(ToptGroup& group, const std::string& key, double value)
{
    group.AddEntry(std::make_unique<ToptDoubleEntry>(key, value));
}

void v2dWriteBoolean(ToptGroup& group, const std::string& key, bool value)
{
    group.AddEntry(std::make_unique<ToptBooleanEntry>(key, value));
}

void v2dWriteString(ToptGroup& group, const std::string& key, const std::string& value)
{
    group.AddEntry(std::make_unique<ToptStringEntry>(key, value));
}

// ---------------------------------------------------------------- pens

std::string v2dLineStylePattern(uint8_t penStyle)
{
    switch (penStyle)
    {
    case psDash:
        return "- -";
    case psDot:
        return ". ";
    case psDashDot:
        return "- . ";
    case psDashDotDot:
        return "- . . ";
    // Solid, clear and inside pens end here, as does any code without a pattern of its own.
    default:
        return "-";
    }
}

// Chooses between the two stored widths. Print widths are world lengths that the canvas converts
// to device units; they count on printer and preview when UsePrinterWidths is set. Otherwise the
// pixel width is used.
int32_t Tv2dPen::DeviceWidth(const Tv2dCanvas& canvas, int variant) const
{
    const size_t v = VariantIndex(variant);
    switch (canvas.GetDeviceKind())
    {
    case dkPrinter:
        return UsePrinterWidths ? canvas.WorldToDeviceLength(PrintWidth[v]) : PixelWidth[v];
    case dkPreview:
        if (UsePrinterWidths)
            return canvas.WorldToDeviceLength(PrintWidth[v]);
        // In a preview with pixel widths, 1 becomes 0 while other widths such as 3 pass unchanged.
        return PixelWidth[v] == 1 ? 0 : PixelWidth[v];
    default:
        return PixelWidth[v];
    }
}

void Tv2dPen::Apply(Tv2dCanvas& canvas, int variant) const
{
    const size_t v = VariantIndex(variant);
    // Starts from the canvas's pen to keep its colour, which the line crayon has set just before
    // on its blend path.
    Tv2dDevicePen pen = canvas.GetPen();
    pen.Width = DeviceWidth(canvas, variant);
    pen.Style = Style[v];
    pen.Mode = Mode[v];
    canvas.SetPen(pen);
}

// With the prefix "X" the Select variant reads "XSelectPen", "XPrinterSelectWidth" and
// "XScreenSelectWidth". WriteOptions must build the same keys.
void Tv2dPen::ReadOptions(const ToptGroup& group, const std::string& prefix)
{
    for (size_t v = 0; v < 3; ++v)
    {
        const std::string w = v2dVariantWords[v];
        v2dReadWord<Tv2dPenStyleEntry>(group, prefix + w + "Pen", Style[v]);
        v2dReadDouble(group, prefix + "Printer" + w + "Width", PrintWidth[v]);
        v2dReadInteger(group, prefix + "Screen" + w + "Width", PixelWidth[v]);
    }
    v2dReadBoolean(group, prefix + "UsePrinterWidths", UsePrinterWidths);
}

void Tv2dPen::WriteOptions(ToptGroup& group, const std::string& prefix) const
{
    for (size_t v = 0; v < 3; ++v)
    {
        const std::string w = v2dVariantWords[v];
        group.AddEntry(std::make_unique<Tv2dPenStyleEntry>(prefix + w + "Pen", Style[v]));
        v2dWriteDouble(group, prefix + "Printer" + w + "Width", PrintWidth[v]);
        v2dWriteInteger(group, prefix + "Screen" + w + "Width", PixelWidth[v]);
    }
    v2dWriteBoolean(group, prefix + "UsePrinterWidths", UsePrinterWidths);
}

// The variant word stands in the middle of the length keys but before "StylePattern", as in
// "ScreenPatternPaleLength" and "PaleStylePattern". Keep this in step with WriteOptions.
void Tv2dLineStyle::ReadOptions(const ToptGroup& group, const std::string& prefix)
{
    for (size_t v = 0; v < 3; ++v)
    {
        const std::string w = v2dVariantWords[v];
        v2dReadDouble(group, prefix + "PrinterPattern" + w + "Length", PrintDashLength[v]);
        v2dReadInteger(group, prefix + "ScreenPattern" + w + "Length", PixelDashLength[v]);
        v2dReadString(group, prefix + w + "StylePattern", Pattern[v]);
    }
    v2dReadBoolean(group, prefix + "UsePrinterPatterns", UsePrinterPatterns);
}

void Tv2dLineStyle::WriteOptions(ToptGroup& group, const std::string& prefix) const
{
    for (size_t v = 0; v < 3; ++v)
    {
        const std::string w = v2dVariantWords[v];
        v2dWriteDouble(group, prefix + "PrinterPattern" + w + "Length", PrintDashLength[v]);
        v2dWriteInteger(group, prefix + "ScreenPattern" + w + "Length", PixelDashLength[v]);
        v2dWriteString(group, prefix + w + "StylePattern", Pattern[v]);
    }
    v2dWriteBoolean(group, prefix + "UsePrinterPatterns", UsePrinterPatterns);
}

// ---------------------------------------------------------------- line crayon

Tv2dLineAttrib::Tv2dLineAttrib(std::string name) : Tv2dAttrib(std::move(name)) {}

void Tv2dLineAttrib::SetVariant(TColorRef color, int32_t pixelWidth, int variant, uint8_t penStyle)
{
    if (variant < 0 || variant > 2)
        return;
    Color->SetVariantColor(variant, color);
    Pen.PixelWidth[size_t(variant)] = pixelWidth;
    Pen.Style[size_t(variant)] = penStyle;
}

void Tv2dLineAttrib::SetPrintPen(TColorRef printColor, int variant, double printWidth)
{
    // The print colour is shared by the three variants and is set even when the variant is out of
    // range; the width then stays as it was.
    Color->PrintColor = printColor;
    if (variant < 0 || variant > 2)
        return;
    Pen.PrintWidth[size_t(variant)] = printWidth;
    // The switch holds for the whole pen: after this the other variants also print with their
    // print widths.
    Pen.UsePrinterWidths = true;
}

std::unique_ptr<Tv2dAttrib> Tv2dLineAttrib::Clone() const
{
    auto c = std::make_unique<Tv2dLineAttrib>(Name);
    c->Assign(*this);
    return c;
}

// From a crayon of another class just the name and colour are taken over. SavedPen is not copied,
// since it belongs to a running Apply and Restore of the source.
void Tv2dLineAttrib::Assign(const Tv2dAttrib& source)
{
    Tv2dAttrib::Assign(source);
    if (auto* s = dynamic_cast<const Tv2dLineAttrib*>(&source); s && s != this)
    {
        OverrideStyle = s->OverrideStyle;
        Pen.Assign(s->Pen);
        LineStyle.Assign(s->LineStyle);
    }
}

void Tv2dLineAttrib::Apply(int variant, Tv2dCanvas& canvas, const Tv2dColorBlend* blend)
{
    // There is one slot for the saved pen. Applying the same crayon again before Restore would
    // replace the canvas's original pen with the crayon's own.
    SavedPen = canvas.GetPen();
    // Every line of a drawing applies its crayon: without a blend (given or
    // left on the colour) the pen is made in one step, colour, width, style
    // and mode together, and handed to the canvas once.
    if (!blend && !Color->Blend)
    {
        Tv2dDevicePen pen = SavedPen;
        pen.Color = canvas.IsPrinting() ? Color->PrintColor : Color->GetColor(variant);
        const size_t v = VariantIndex(variant);
        pen.Width = Pen.DeviceWidth(canvas, variant);
        pen.Style = Pen.Style[v];
        pen.Mode = Pen.Mode[v];
        canvas.SetPen(pen);
        return;
    }
    // The blend is in force just while the colour is looked up. It must be popped on both ways
    // out, or a failing canvas call would leave it on the colour.
    Color->PushBlend(blend);
    try
    {
        Tv2dDevicePen pen = canvas.GetPen();
        // When printing, PrintColor is used as it stands, without going through GetColor, so the
        // variant makes no difference to the colour.
        pen.Color = canvas.IsPrinting() ? Color->PrintColor : Color->GetColor(variant);
        canvas.SetPen(pen);
    }
    catch (...)
    {
        Color->PopBlend();
        throw;
    }
    Color->PopBlend();
    // Must follow the colour step: it reads the pen back from the canvas and adds width, style and
    // mode.
    Pen.Apply(canvas, variant);
    // Keeps a copy of the blend on the colour until Restore, or drops an older one when no blend
    // was given.
    Tv2dAttrib::Apply(variant, canvas, blend);
}

void Tv2dLineAttrib::Restore(Tv2dCanvas& canvas)
{
    canvas.SetPen(SavedPen);
    Tv2dAttrib::Restore(canvas);
}

int32_t Tv2dLineAttrib::GetLineWidth(int variant) const
{
    // Answers with the screen width even when print widths are in use; DeviceWidth is the one that
    // looks at the canvas.
    return Pen.PixelWidth[VariantIndex(variant)];
}

// Recomputes what follows from the pen. The result depends on Pen alone, so repeated calls change
// nothing further, but values set by hand in these fields are lost.
void Tv2dLineAttrib::UpdateDerived()
{
    auto styled = [](uint8_t s) { return s != psSolid && s != psClear; };
    // Normal and Select decide this; a dashed Pale variant by itself does not set it.
    OverrideStyle = styled(Pen.Style[0]) || styled(Pen.Style[1]);
    for (size_t v = 0; v < 3; ++v)
    {
        // widths come from option texts: any integer
        const int64_t dash = 3 * int64_t(Pen.PixelWidth[v]);
        // A dash is three line widths: width 2 gives 6. The product is formed in 64 bits, so a
        // width of 1000000000 gives 3000000000 and is then held at 2147483647 instead of
        // overflowing.
        LineStyle.PixelDashLength[v] = int32_t(std::clamp<int64_t>(dash, INT32_MIN, INT32_MAX));
        LineStyle.Pattern[v] = v2dLineStylePattern(Pen.Style[v]);
    }
    // A print width of 0.025 gives a dash of 0.075. The loop covers Normal and Select; the Pale
    // length keeps the value it was read or set to.
    for (size_t v = 0; v < 2; ++v)
        LineStyle.PrintDashLength[v] = 3 * Pen.PrintWidth[v];
    LineStyle.UsePrinterPatterns = true;
    Pen.UsePrinterWidths = true;
}

bool Tv2dLineAttrib::SetsPenOnly(int, const Tv2dCanvas&) const
{
    // typeid looks at the object's actual class, so a derived crayon gets false here unless it
    // overrides the method.
    return typeid(*this) == typeid(Tv2dLineAttrib) && !Color->Blend;
}

void Tv2dLineAttrib::ReadOptions(const ToptGroup& group, const std::string& prefix)
{
    Tv2dAttrib::ReadOptions(group, prefix);
    Pen.ReadOptions(group, prefix);
    LineStyle.ReadOptions(group, prefix);
    v2dReadBoolean(group, prefix + "OverrideStyle", OverrideStyle);
    // Has to come last, as it needs the pen styles and widths just read. It replaces the patterns,
    // pixel dash lengths and OverrideStyle from the group, and both printer switches end up true.
    UpdateDerived();
}

void Tv2dLineAttrib::WriteOptions(ToptGroup& group, const std::string& prefix)
{
    Tv2dAttrib::WriteOptions(group, prefix);
    // Runs before the pen and line style are written so that the entries agree with the pen. This
    // changes the crayon, which is why the method is not const.
    UpdateDerived();
    Pen.WriteOptions(group, prefix);
    LineStyle.WriteOptions(group, prefix);
    v2dWriteBoolean(group, prefix + "OverrideStyle", OverrideStyle);
}

// ---------------------------------------------------------------- fill crayon

void Tv2dBrush::SetStyle(int variant, uint8_t style)
{
    if (variant >= 0 && variant <= 2)
        Style[size_t(variant)] = style;
}

void Tv2dBrush::Apply(Tv2dCanvas& canvas, int variant) const
{
    // Changes the style alone; the fill colour already on the canvas's brush stays.
    Tv2dDeviceBrush brush = canvas.GetBrush();
    brush.Style = Style[VariantIndex(variant)];
    canvas.SetBrush(brush);
}

void Tv2dBrush::ReadOptions(const ToptGroup& group, const std::string& prefix)
{
    for (size_t v = 0; v < 3; ++v)
        v2dReadWord<Tv2dBrushStyleEntry>(group, prefix + v2dVariantWords[v] + "Brush", Style[v]);
}

void Tv2dBrush::WriteOptions(ToptGroup& group, const std::string& prefix) const
{
    for (size_t v = 0; v < 3; ++v)
        group.AddEntry(
            std::make_unique<Tv2dBrushStyleEntry>(prefix + v2dVariantWords[v] + "Brush", Style[v]));
}

// The name is copied to the base, not moved, because the boundary crayon is built from it
// afterwards.
Tv2DFillAttrib::Tv2DFillAttrib(std::string name)
    : Tv2dAttrib(name), Boundary(std::make_unique<Tv2dLineAttrib>(name))
{
    Color->SetColors(clWhite, clWhite, clWhite);
}

void Tv2DFillAttrib::SetVariant(int32_t pixelWidth, TColorRef boundaryColor, TColorRef fillColor, int variant,
                                uint8_t penStyle, uint8_t brushStyle)
{
    Boundary->SetVariant(boundaryColor, pixelWidth, variant, penStyle);
    Brush.SetStyle(variant, brushStyle);
    Color->SetVariantColor(variant, fillColor);
}

void Tv2DFillAttrib::SetPrintVariant(TColorRef printColor, TColorRef fillColor, double printWidth,
                                     int variant)
{
    // The print colour goes to the outline. The fill colour is stored as the variant's colour,
    // since Apply takes the fill from GetColor on a printer too.
    Boundary->SetPrintPen(printColor, variant, printWidth);
    Color->SetVariantColor(variant, fillColor);
}

std::unique_ptr<Tv2dAttrib> Tv2DFillAttrib::Clone() const
{
    auto c = std::make_unique<Tv2DFillAttrib>(Name);
    c->Assign(*this);
    return c;
}

void Tv2DFillAttrib::Assign(const Tv2dAttrib& source)
{
    Tv2dAttrib::Assign(source);
    if (auto* s = dynamic_cast<const Tv2DFillAttrib*>(&source); s && s != this)
    {
        Brush.Assign(s->Brush);
        // Copies into the boundary this crayon already owns, so the two fill crayons never share
        // one. The boundary's name is taken over as well.
        Boundary->Assign(*s->Boundary);
    }
}

void Tv2DFillAttrib::Apply(int variant, Tv2dCanvas& canvas, const Tv2dColorBlend* blend)
{
    Color->PushBlend(blend);
    // As with the line crayon there is a single slot, so Restore must come before the next Apply
    // of this crayon.
    SavedBrush = canvas.GetBrush();
    try
    {
        Tv2dDeviceBrush brush = canvas.GetBrush();
        brush.Color = Color->GetColor(variant);
        canvas.SetBrush(brush);
    }
    catch (...)
    {
        Color->PopBlend();
        throw;
    }
    Color->PopBlend();
    // The boundary saves and sets the pen itself and keeps its own copy of the blend, so Restore
    // has to reach it too.
    Boundary->Apply(variant, canvas, blend);
    // Reads the brush back from the canvas, so the colour set above survives while the style is
    // added.
    Brush.Apply(canvas, variant);
    Tv2dAttrib::Apply(variant, canvas, blend);
}

void Tv2DFillAttrib::Restore(Tv2dCanvas& canvas)
{
    Tv2dAttrib::Restore(canvas);
    canvas.SetBrush(SavedBrush);
    Boundary->Restore(canvas);
}

int32_t Tv2DFillAttrib::GetLineWidth(int variant) const
{
    // The outline is the line of a filled shape, so its screen width is the answer.
    return Boundary->GetLineWidth(variant);
}

void Tv2DFillAttrib::ReadOptions(const ToptGroup& group, const std::string& prefix)
{
    Tv2dAttrib::ReadOptions(group, prefix);
    // The longer prefix keeps the outline's keys apart from the fill's: with "X" the outline reads
    // "XBoundaryNormalPen" and the brush "XNormalBrush".
    Boundary->ReadOptions(group, prefix + "Boundary");
    Brush.ReadOptions(group, prefix);
    Boundary->UpdateDerived();
}

void Tv2DFillAttrib::WriteOptions(ToptGroup& group, const std::string& prefix)
{
    Tv2dAttrib::WriteOptions(group, prefix);
    Boundary->UpdateDerived();
    Boundary->WriteOptions(group, prefix + "Boundary");
    Brush.WriteOptions(group, prefix);
}

} // namespace sy
