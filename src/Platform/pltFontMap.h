#pragma once
// Fonts for the drawing engine on Qt. The engine names fonts the way its plan
// files and crayons do: a Windows face name ("Arial"), a height in device
// pixels whose sign tells character height (negative) from cell height
// (positive), an escapement in tenths of a degree, a weight and the three
// style flags. This unit maps those to QFont, resolving the Windows faces to
// the metric-compatible faces installed here, and caches fonts and their
// metrics so that measuring a text does not build a font every time.

#include <QFont>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QList>
#include <QString>

#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>

namespace sy
{

// The face that stands in for a face name: the name itself when the font
// database knows it, else its metric-compatible replacement ("Arial" gives
// "Liberation Sans"), else the name unchanged (fontconfig then picks).
QString pltMapFontFace(const std::string& face);

// Style of a font as the engine gives it.
struct TpltFontStyle
{
    int Weight = 0; // 0 default (normal), else 1..1000; 700 bold
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
    bool Draft = false; // draft quality: no antialiasing
    int Width = 0;      // average character width in pixels; 0 natural

    bool operator<(const TpltFontStyle& o) const
    {
        return std::tie(Weight, Italic, Underline, StrikeOut, Draft, Width) <
               std::tie(o.Weight, o.Italic, o.Underline, o.StrikeOut, o.Draft, o.Width);
    }
};

// The Qt weight of an engine weight (0 means normal; values are clamped to
// what Qt accepts).
QFont::Weight pltQtWeight(int weight);

// The font height when the engine gives none (0): the default font's
// character height of 12 pixels (9 points at 96 dpi).
inline constexpr int pltDefaultCharHeight = 12;

// A text shaped once: the glyph runs QPainter::drawText would draw, placed
// with the text's start on the baseline at (0, 0). Drawable is false where
// drawing the runs could differ from drawText (control characters, scripts
// written right to left or by their own layout rules, decorated or large
// fonts): such texts are drawn by drawText.
struct TpltShapedText
{
    bool Drawable = false;
    QList<QGlyphRun> Runs;
};

// A font with its metrics, shared by every user of the same face, pixel
// height and style.
struct TpltCachedFont
{
    QFont Font;
    QFontMetricsF Metrics;
    int CharHeight = 0; // the pixel size (character height) the font was made with
    int Ascent = 0;     // in whole pixels, as the engine counts them
    int Descent = 0;
    // Asked at every text layout: taken once, not from the engine each time.
    qreal Leading = 0;
    qreal AverageCharWidth = 0;
    // Advance of a text in whole pixels. Texts are laid out at every redraw,
    // so the widths of the texts seen last are kept (a bounded number).
    int Advance(std::string_view text) const;
    // The text shaped with this font. Plans repeat the same labels
    // thousands of times, and shaping costs far more than drawing the
    // glyphs; the texts seen last are kept (a bounded number, above the
    // wall numbers of a large floor: a store smaller than the labels of one
    // drawing shapes every one of them again at every repaint). The
    // reference stays valid until the next call.
    const TpltShapedText& Shaped(std::string_view text) const;
    // Texts of this many pixels and more are drawn as outlines, not from
    // the glyph cache: the runs are used only below it.
    static constexpr int MaxShapedPixels = 64;
    explicit TpltCachedFont(const QFont& f, int charHeight)
        : Font(f), Metrics(f), CharHeight(charHeight),
          Ascent(static_cast<int>(std::lround(Metrics.ascent()))),
          Descent(static_cast<int>(std::lround(Metrics.descent()))), Leading(Metrics.leading()),
          AverageCharWidth(Metrics.averageCharWidth())
    {
    }

private:
    mutable std::unordered_map<std::string, int> fWidths;
    static constexpr size_t MaxWidths = 4096;
    mutable std::unordered_map<std::string, TpltShapedText> fShaped;
    static constexpr size_t MaxShaped = 16384;
};

// Fonts cached by face, height and style. A negative height is the
// character height (the em size), a positive one the cell height (ascent
// plus descent), which is turned into the character height by the face's
// proportions; 0 takes the default height.
class TpltFontCache
{
public:
    // Shared, so that a caller may keep its font while the cache is emptied.
    std::shared_ptr<const TpltCachedFont> Get(const std::string& face, int height,
                                              const TpltFontStyle& style);
    // The character height (em size in pixels) a height asks for.
    int CharHeightFor(const std::string& face, int height, const TpltFontStyle& style);
    size_t Size() const { return fFonts.size(); }
    void Clear() { fFonts.clear(); }

private:
    using Key = std::tuple<std::string, int, TpltFontStyle>;
    std::map<Key, std::shared_ptr<const TpltCachedFont>> fFonts;
    std::map<std::string, double> fCellRatio; // cell height / em size per face
    // Fonts of absurd sizes are not built; the cache also stays bounded.
    static constexpr size_t MaxFonts = 512;
};

// Largest character height a font is made with; larger requests are cut to
// it (a world height mapped through a huge zoom must not build a font of
// millions of pixels).
inline constexpr int pltMaxFontPixels = 20000;

} // namespace sy
