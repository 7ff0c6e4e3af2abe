/*
 * Measures text for the drawing engine: a font description becomes a cache key of name, height and
 * style, and extents and metrics are read from the cached font. The serial number ties the
 * engine's own stored measurements to one metric, whose destructor has them dropped.
 */
#include "Platform/pltTextMetric.h"

#include "v2d/Render/v2dRenders.h"

#include <QFontInfo>

#include <atomic>
#include <cmath>

namespace sy
{

TpltFontStyle pltFontStyle(const Tv2dDeviceFont& font)
{
    TpltFontStyle s;
    // An explicit weight wins over the bold flag: 400 with fsBold stays 400, 0 with fsBold gives
    // 700.
    s.Weight = font.Weight > 0 ? font.Weight : ((font.Style & fsBold) != 0 ? 700 : 0);
    s.Italic = (font.Style & fsItalic) != 0;
    s.Underline = (font.Style & fsUnderline) != 0;
    s.StrikeOut = (font.Style & fsStrikeOut) != 0;
    s.Draft = font.Quality == fqDraft;
    s.Width = font.Width > 0 ? std::min(font.Width, pltMaxFontPixels) : 0;
    return s;
}

Tv2dFontMetrics pltFontMetrics(const TpltCachedFont& font)
{
    Tv2dFontMetrics m;
    m.Ascent = font.Ascent;
    m.Descent = font.Descent;
    m.Height = m.Ascent + m.Descent;
    // Ascent 15 and descent 4 with a character height of 16 leave 3; a character height above 19
    // gives 0.
    m.InternalLeading = std::max<int32_t>(0, m.Height - font.CharHeight);
    m.ExternalLeading = static_cast<int32_t>(std::lround(std::max<qreal>(0, font.Leading)));
    m.AveCharWidth = static_cast<int32_t>(std::lround(font.AverageCharWidth));
    return m;
}

std::shared_ptr<const TpltCachedFont> TpltTextMetric::FontFor(const Tv2dDeviceFont& font)
{
    return fCache.Get(font.Name, font.Height, pltFontStyle(font));
}

Tv2dDeviceSize TpltTextMetric::TextExtent(const Tv2dDeviceFont& font, std::string_view text)
{
    auto f = FontFor(font);
    return Tv2dDeviceSize{f->Advance(text), f->Ascent + f->Descent};
}

Tv2dFontMetrics TpltTextMetric::GetMetrics(const Tv2dDeviceFont& font)
{
    return pltFontMetrics(*FontFor(font));
}

std::string TpltTextMetric::ResolvedFamily(const Tv2dDeviceFont& font)
{
    return QFontInfo(FontFor(font)->Font).family().toStdString();
}

TpltTextMetric::TpltTextMetric()
    : fSerial(
          []
          {
              static std::atomic<uint64_t> next{0};
              return ++next;
          }())
{
}

TpltTextMetric::~TpltTextMetric()
{
    v2dForgetTextMeasurer(fSerial);
}

std::shared_ptr<TpltTextMetric> pltSharedTextMetric()
{
    // Held weakly, so the metric and its cache go with their last user.
    static std::weak_ptr<TpltTextMetric> shared;
    auto metric = shared.lock();
    if (!metric)
    {
        metric = std::make_shared<TpltTextMetric>();
        shared = metric;
    }
    return metric;
}

} // namespace sy
