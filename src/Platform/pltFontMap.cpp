#include "Platform/pltFontMap.h"

#include <QFontDatabase>
#include <QStringList>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace sy
{

namespace
{

// Windows faces the plans name, and the faces of the same metrics that the
// setup installs.
struct TFaceReplacement
{
    const char* Face;
    const char* Replacement;
};

constexpr TFaceReplacement FaceReplacements[] = {
    {"Arial", "Liberation Sans"},       {"Arial Narrow", "Liberation Sans Narrow"},
    {"Helvetica", "Liberation Sans"},   {"Times New Roman", "Liberation Serif"},
    {"Courier New", "Liberation Mono"},
};

bool FaceInstalled(const QString& face)
{
    // The font database is asked once per face; the answer does not change
    // while the program runs.
    static std::map<QString, bool> known;
    auto it = known.find(face);
    if (it == known.end())
        it = known.emplace(face, QFontDatabase::families().contains(face, Qt::CaseInsensitive)).first;
    return it->second;
}

} // namespace

QString pltMapFontFace(const std::string& face)
{
    QString name = QString::fromStdString(face);
    if (name.isEmpty())
        name = QStringLiteral("Arial");
    if (FaceInstalled(name))
        return name;
    for (const auto& r : FaceReplacements)
        if (name.compare(QLatin1String(r.Face), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(r.Replacement);
    return name;
}

QFont::Weight pltQtWeight(int weight)
{
    if (weight <= 0)
        return QFont::Normal;
    return static_cast<QFont::Weight>(std::clamp(weight, 1, 1000));
}

static QFont MakeFont(const std::string& face, int charHeight, const TpltFontStyle& style)
{
    QFont font(pltMapFontFace(face));
    font.setPixelSize(charHeight);
    font.setWeight(pltQtWeight(style.Weight));
    font.setItalic(style.Italic);
    font.setUnderline(style.Underline);
    font.setStrikeOut(style.StrikeOut);
    // Plans are measured in whole pixels as on the original device: no
    // hinting differences between screen and measuring canvases.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(false);
    font.setStyleStrategy(style.Draft ? QFont::NoAntialias : QFont::PreferDefault);
    if (style.Width > 0)
    {
        // A given average width stretches the face horizontally.
        const qreal natural = QFontMetricsF(font).averageCharWidth();
        if (natural > 0)
            font.setStretch(
                std::clamp(static_cast<int>(std::lround(style.Width * 100.0 / natural)), 1, 4000));
    }
    return font;
}

int TpltCachedFont::Advance(std::string_view text) const
{
    std::string key(text);
    auto it = fWidths.find(key);
    if (it != fWidths.end())
        return it->second;
    if (fWidths.size() >= MaxWidths)
        fWidths.clear();
    const qreal w =
        Metrics.horizontalAdvance(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    const int width = static_cast<int>(std::lround(w));
    fWidths.emplace(std::move(key), width);
    return width;
}

namespace
{

// Characters whose runs are known to land where drawText puts them: none
// below the space (tabs and breaks are laid out differently), none of the
// scripts from Hebrew to the Indic ones (written right to left or shaped
// across syllables), no direction marks or embeddings, and no surrogates.
bool PlainForRuns(const QString& text)
{
    for (const QChar c : text)
    {
        const char16_t u = c.unicode();
        if (u < 0x20 || (u >= 0x7F && u < 0xA0) || (u >= 0x0590 && u < 0x1E00) || (u >= 0x200B && u <= 0x200F) ||
            (u >= 0x2028 && u <= 0x202E) || (u >= 0x2060 && u <= 0x206F) || (u >= 0xD800 && u < 0xE000) ||
            u >= 0xFB1D)
            return false;
    }
    return true;
}

} // namespace

const TpltShapedText& TpltCachedFont::Shaped(std::string_view text) const
{
    std::string key(text);
    auto it = fShaped.find(key);
    if (it != fShaped.end())
        return it->second;
    if (fShaped.size() >= MaxShaped)
        fShaped.clear();
    TpltShapedText shaped;
    const QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    if (CharHeight < MaxShapedPixels && !Font.underline() && !Font.strikeOut() && !Font.overline() &&
        PlainForRuns(s))
    {
        QTextLayout layout(s, Font);
        QTextOption option;
        option.setTextDirection(Qt::LeftToRight);
        option.setWrapMode(QTextOption::NoWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        layout.endLayout();
        if (line.isValid() && line.textLength() == s.size())
        {
            // The runs stand on the line's baseline at its ascent: moved up
            // onto y 0 (exact, both are multiples of 1/64).
            const qreal ascent = line.ascent();
            for (QGlyphRun run : layout.glyphRuns())
            {
                QList<QPointF> positions = run.positions();
                for (QPointF& p : positions)
                    p.ry() -= ascent;
                run.setPositions(positions);
                shaped.Runs.append(run);
            }
            shaped.Drawable = true;
        }
    }
    return fShaped.emplace(std::move(key), std::move(shaped)).first->second;
}

int TpltFontCache::CharHeightFor(const std::string& face, int height, const TpltFontStyle& style)
{
    long long h;
    if (height < 0)
        h = -static_cast<long long>(height);
    else if (height == 0)
        h = pltDefaultCharHeight;
    else
    {
        // A cell height: ascent plus descent of the face. The proportion is
        // measured once per face at a large size.
        auto it = fCellRatio.find(face);
        if (it == fCellRatio.end())
        {
            QFontMetricsF m(MakeFont(face, 1000, style));
            double ratio = (m.ascent() + m.descent()) / 1000.0;
            if (!(ratio > 0.1) || !std::isfinite(ratio))
                ratio = 1.0;
            it = fCellRatio.emplace(face, ratio).first;
        }
        h = std::llround(height / it->second);
    }
    return static_cast<int>(std::clamp<long long>(h, 1, pltMaxFontPixels));
}

std::shared_ptr<const TpltCachedFont> TpltFontCache::Get(const std::string& face, int height,
                                                         const TpltFontStyle& style)
{
    int charHeight = CharHeightFor(face, height, style);
    Key key{face, charHeight, style};
    auto it = fFonts.find(key);
    if (it != fFonts.end())
        return it->second;
    if (fFonts.size() >= MaxFonts)
        fFonts.clear();
    auto font = std::make_shared<const TpltCachedFont>(MakeFont(face, charHeight, style), charHeight);
    fFonts.emplace(key, font);
    return font;
}

} // namespace sy
