/*
 * Reads the colour, style and alignment words of report scripts into numeric codes and puts a cell
 * format onto a drawn table cell or frame. Of the parsers only the one for colours refuses unknown
 * text; the others fall back to 0. A cell format points to text, fill and line formats and may
 * point to a base format. ApplyTo looks up text and fill along that chain, writes their values
 * into the part's attributes and then sets the crayon names, qualified with the format's scope.
 */
#include "ReportData/rptTableAttributes.h"

#include "ReportData/rptRecords.h"
#include "ReportData/rptScriptErrors.h"
#include "Utils/utlFormat.h"
#include "v2d/Attribs/v2dAttribScopes.h"
#include "v2d/v2dReportTableCells.h"

namespace sy
{

namespace
{

struct TColorName
{
    const char* Name;
    TrptColor Value;
};

constexpr TrptColor kSystem = 0xFF000000u;

// Red sits in the lowest byte, so clRed is 0xFF and clBlue 0xFF0000. The names keep their prefix
// because ParseScriptColor puts "cl" in front of the script's word. System colours carry their
// index in the low byte; index 25 has no entry.
const TColorName kColorNames[] = {
    {"clBlack", 0x0},
    {"clMaroon", 0x80},
    {"clGreen", 0x8000},
    {"clOlive", 0x8080},
    {"clNavy", 0x800000},
    {"clPurple", 0x800080},
    {"clTeal", 0x808000},
    {"clGray", 0x808080},
    {"clSilver", 0xC0C0C0},
    {"clRed", 0xFF},
    {"clLime", 0xFF00},
    {"clYellow", 0xFFFF},
    {"clBlue", 0xFF0000},
    {"clFuchsia", 0xFF00FF},
    {"clAqua", 0xFFFF00},
    {"clWhite", 0xFFFFFF},
    {"clMoneyGreen", 0xC0DCC0},
    {"clSkyBlue", 0xF0CAA6},
    {"clCream", 0xF0FBFF},
    {"clMedGray", 0xA4A0A0},
    {"clNone", 0x1FFFFFFF},
    {"clDefault", 0x20000000},
    {"clScrollBar", kSystem | 0},
    {"clBackground", kSystem | 1},
    {"clActiveCaption", kSystem | 2},
    {"clInactiveCaption", kSystem | 3},
    {"clMenu", kSystem | 4},
    {"clWindow", kSystem | 5},
    {"clWindowFrame", kSystem | 6},
    {"clMenuText", kSystem | 7},
    {"clWindowText", kSystem | 8},
    {"clCaptionText", kSystem | 9},
    {"clActiveBorder", kSystem | 10},
    {"clInactiveBorder", kSystem | 11},
    {"clAppWorkSpace", kSystem | 12},
    {"clHighlight", kSystem | 13},
    {"clHighlightText", kSystem | 14},
    {"clBtnFace", kSystem | 15},
    {"clBtnShadow", kSystem | 16},
    {"clGrayText", kSystem | 17},
    {"clBtnText", kSystem | 18},
    {"clInactiveCaptionText", kSystem | 19},
    {"clBtnHighlight", kSystem | 20},
    {"cl3DDkShadow", kSystem | 21},
    {"cl3DLight", kSystem | 22},
    {"clInfoText", kSystem | 23},
    {"clInfoBk", kSystem | 24},
    {"clHotLight", kSystem | 26},
    {"clGradientActiveCaption", kSystem | 27},
    {"clGradientInactiveCaption", kSystem | 28},
    {"clMenuHighlight", kSystem | 29},
    {"clMenuBar", kSystem | 30},
};

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The empty name of an absent format is kept away from ScopedName and stays empty.
std::string Qualified(const Tv2dAttribScope* scope, const std::string& name)
{
    if (name.empty())
        return {};
    return scope ? scope->ScopedName(name) : name;
}

} // namespace

TrptColor ParseScriptColor(const std::string& text)
{
    if (text.empty())
        return 0;
    // Digits are read as blue, green, red: "#FF0000" is blue and "#FF" is red. A lone "#", a ninth
    // digit or a character that is not hexadecimal leads to the exception at the end.
    if (text[0] == '#')
    {
        // at most eight digits: a 32-bit colour value
        if (text.size() >= 2 && text.size() <= 9)
        {
            TrptColor v = 0;
            bool ok = true;
            for (size_t i = 1; i < text.size() && ok; ++i)
            {
                const int d = HexDigit(text[i]);
                ok = d >= 0;
                v = (v << 4) | static_cast<TrptColor>(d < 0 ? 0 : d);
            }
            if (ok)
                return v;
        }
    }
    else
        for (const auto& c : kColorNames)
            if (SameTextAscii(c.Name, "cl" + text))
                return c.Value;
    throw EXMLScriptError(Format("Ungültige Farbe \"%s\" im color-Attribut angegeben", {text}));
}

// The words are searched anywhere in the text, so separators and order do not matter:
// "BOLD,ITALIC" gives 1 | 2 = 3.
uint8_t ParseTextStyle(const std::string& text)
{
    const std::string t = UpperAscii(text);
    uint8_t style = 0;
    if (t.find("BOLD") != std::string::npos)
        style |= 1;
    if (t.find("ITALIC") != std::string::npos)
        style |= 2;
    if (t.find("UNDERLINE") != std::string::npos)
        style |= 4;
    if (t.find("STRIKEOUT") != std::string::npos)
        style |= 8;
    return style;
}

// The position in kStyles is the brush code, so its order must stay that of BrushStyle: "CROSS"
// gives 6. Unknown text gives 0, the solid fill.
uint8_t ParseFillStyle(const std::string& text)
{
    static const char* const kStyles[] = {"SOLID",     "CLEAR",     "HORIZONTAL", "VERTICAL",
                                          "FDIAGONAL", "BDIAGONAL", "CROSS",      "DIAGCROSS"};
    const std::string t = UpperAscii(text);
    for (uint8_t i = 0; i < 8; ++i)
        if (t == kStyles[i])
            return i;
    return 0;
}

// Unknown words give 0 as well, which makes ApplyTo leave the cell's own alignment alone.
int ParseHorzAlign(const std::string& text)
{
    const std::string t = UpperAscii(text);
    return t == "LEFT" ? 1 : t == "CENTER" ? 2 : t == "RIGHT" ? 3 : 0;
}

int ParseVertAlign(const std::string& text)
{
    const std::string t = UpperAscii(text);
    return t == "TOP" ? 1 : t == "CENTER" ? 2 : t == "BOTTOM" ? 3 : 0;
}

// Formats and base are copied as pointers, so the objects behind them must outlive both cell
// formats. Crayon names are later qualified with the target's own scope.
void TrptCellFormatAttribs::Assign(const TrptCellFormatAttribs& other)
{
    Borders = other.Borders;
    TextFormat = other.TextFormat;
    FillFormat = other.FillFormat;
    HorzAlign = other.HorzAlign;
    VertAlign = other.VertAlign;
    WordWrap = other.WordWrap;
    Transparent = other.Transparent;
    Base = other.Base;
}

// The nearest format in the chain wins as a whole; its fields are not merged with those of the
// base. The chain must not lead back to itself, or a search that finds no format would not end.
const TrptTextFormatInfo* TrptCellFormatAttribs::GetTextFormat() const
{
    // Iterative: a chain of bases is as long as the script makes it.
    for (const TrptCellFormatAttribs* a = this; a; a = a->Base)
        if (a->TextFormat)
            return a->TextFormat;
    return nullptr;
}

const TrptFillFormatInfo* TrptCellFormatAttribs::GetFillFormat() const
{
    for (const TrptCellFormatAttribs* a = this; a; a = a->Base)
        if (a->FillFormat)
            return a->FillFormat;
    return nullptr;
}

void TrptCellFormatAttribs::ApplyTo(Tv2dReportTableCellPart& part) const
{
    if (!part.Attribs)
        part.Attribs = std::make_unique<Tv2dReportTableCellAttribs>();
    Tv2dReportTableCellAttribs& attribs = *part.Attribs;
    const TrptTextFormatInfo* text = GetTextFormat();
    const TrptFillFormatInfo* fill = GetFillFormat();
    // Without a text format the part keeps the font values it had; the fill below works alike.
    if (text)
    {
        attribs.FontName = text->FontName;
        attribs.TextHeight = text->Height;
        attribs.FontStyle = text->Style;
        attribs.TextColor = static_cast<int32_t>(text->Color);
    }
    if (fill)
    {
        attribs.FillStyle = fill->BrushStyle;
        attribs.FillColor = static_cast<int32_t>(fill->Color);
    }
    // Alignment, wrapping and background are set on cells only; a part of another class skips this
    // block.
    if (auto* cell = dynamic_cast<Tv2dReportTableCell*>(&part))
    {
        // the drawn cell's own codes: 0 left, 1 centre, 2 right; 3 top, 2 centre, 0 bottom
        if (HorzAlign >= 1 && HorzAlign <= 3)
            cell->HorzAlign = static_cast<uint8_t>(HorzAlign - 1);
        if (VertAlign == 1)
            cell->VertAlign = 3;
        else if (VertAlign == 2)
            cell->VertAlign = 2;
        else if (VertAlign == 3)
            cell->VertAlign = 0;
        cell->WordWrap = WordWrap;
        cell->NoBackground = Transparent;
    }
    auto lineName = [](const TrptLineFormatInfo* f) { return f ? f->FormatName : std::string(); };
    // Slots 0 to 3 are left, top, right, bottom, which is not the member order of TrptBorders.
    // Borders come from this format alone, not from its base. A missing format sets an empty name.
    attribs.SetCrayon(0, Qualified(fScope, lineName(Borders.Left)));
    attribs.SetCrayon(1, Qualified(fScope, lineName(Borders.Top)));
    attribs.SetCrayon(2, Qualified(fScope, lineName(Borders.Right)));
    attribs.SetCrayon(3, Qualified(fScope, lineName(Borders.Bottom)));
    attribs.SetCrayon(5, Qualified(fScope, text ? text->FormatName : std::string()));
    attribs.SetCrayon(6, Qualified(fScope, fill ? fill->FormatName : std::string()));
}

} // namespace sy
