#pragma once
// The look of report table cells: text, fill and line formats, borders and
// the resolved cell format that is copied into every result cell and
// finally applied to the drawn cell and its frame. Colour values are
// 32-bit numbers with red in the lowest byte; 0x1FFFFFFF stands for no
// colour, 0x20000000 for the default colour, 0xFF0000nn for system colour nn.

#include <cstdint>
#include <string>

namespace sy
{

class Tv2dAttribScope;
class Tv2dReportTableCellPart;

using TrptColor = uint32_t;

struct TrptTextFormatInfo
{
    std::string FormatName; // also the crayon's short name
    std::string FontName;
    double Height = 0.0;
    uint8_t Style = 0; // 1 bold, 2 italic, 4 underline, 8 strikeout
    TrptColor Color = 0;
};

struct TrptFillFormatInfo
{
    std::string FormatName;
    uint8_t BrushStyle = 0; // solid, clear, horizontal, vertical, fdiagonal, bdiagonal, cross, diagcross
    TrptColor Color = 0;
};

struct TrptLineFormatInfo
{
    std::string FormatName;
    TrptColor Color = 0;
    double Width = 0.0;
};

struct TrptBorders
{
    const TrptLineFormatInfo* Left = nullptr;
    const TrptLineFormatInfo* Right = nullptr;
    const TrptLineFormatInfo* Top = nullptr;
    const TrptLineFormatInfo* Bottom = nullptr;
};

class TrptCellFormatAttribs
{
public:
    explicit TrptCellFormatAttribs(Tv2dAttribScope* scope) : fScope(scope) {}
    virtual ~TrptCellFormatAttribs() = default;
    TrptCellFormatAttribs(const TrptCellFormatAttribs&) = delete;
    TrptCellFormatAttribs& operator=(const TrptCellFormatAttribs&) = delete;

    // Copies everything but the crayon scope.
    void Assign(const TrptCellFormatAttribs& other);
    // The own format, else the base's (recursively), else nullptr.
    const TrptTextFormatInfo* GetTextFormat() const;
    const TrptFillFormatInfo* GetFillFormat() const;
    // Called by the table painter for every drawn cell and cell frame.
    virtual void ApplyTo(Tv2dReportTableCellPart& part) const;

    Tv2dAttribScope* GetScope() const noexcept { return fScope; }

    const TrptTextFormatInfo* TextFormat = nullptr;
    const TrptFillFormatInfo* FillFormat = nullptr;
    TrptBorders Borders;
    int HorzAlign = 0; // 0 not set, 1 left, 2 centre, 3 right
    int VertAlign = 0; // 0 not set, 1 top, 2 centre, 3 bottom
    const TrptCellFormatAttribs* Base = nullptr;
    bool WordWrap = true;
    bool Transparent = false;

private:
    Tv2dAttribScope* fScope;
};

// "#" and hexadecimal digits (blue, green, red) or a colour name without
// its "cl" prefix; EXMLScriptError "Ungültige Farbe \"%s\" im
// color-Attribut angegeben" otherwise. Empty gives black.
TrptColor ParseScriptColor(const std::string& text);
// Bits of the words BOLD, ITALIC, UNDERLINE, STRIKEOUT found in the text.
uint8_t ParseTextStyle(const std::string& text);
uint8_t ParseFillStyle(const std::string& text);
int ParseHorzAlign(const std::string& text);
int ParseVertAlign(const std::string& text);

} // namespace sy
