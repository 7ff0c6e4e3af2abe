#pragma once
// The text metric of the drawing engine on Qt: texts measured in the real
// faces (with "Arial" and its kin resolved to their metric-compatible faces),
// fonts and their metrics cached by face, pixel height and style. Canvases
// share one metric (and its cache) through pltSharedTextMetric.

#include "Platform/pltFontMap.h"
#include "v2d/Render/v2dDevice.h"

#include <memory>

namespace sy
{

class TpltTextMetric : public Iv2dTextMetric
{
public:
    TpltTextMetric();
    // What the engine measured by this metric goes with it.
    ~TpltTextMetric() override;
    TpltTextMetric(const TpltTextMetric&) = delete;
    TpltTextMetric& operator=(const TpltTextMetric&) = delete;
    Tv2dDeviceSize TextExtent(const Tv2dDeviceFont& font, std::string_view text) override;
    Tv2dFontMetrics GetMetrics(const Tv2dDeviceFont& font) override;
    std::string ResolvedFamily(const Tv2dDeviceFont& font) override;

    // The cached font for an engine font (the escapement is not part of it).
    std::shared_ptr<const TpltCachedFont> FontFor(const Tv2dDeviceFont& font);
    TpltFontCache& Cache() { return fCache; }
    // Tells this metric from every other of the run, also from one made
    // later at the same address: what the canvases of a metric measured
    // holds for all of them.
    uint64_t Serial() const noexcept { return fSerial; }

private:
    TpltFontCache fCache;
    const uint64_t fSerial;
};

// The style part of an engine font.
TpltFontStyle pltFontStyle(const Tv2dDeviceFont& font);

// Metrics of a cached font in whole pixels, as the engine counts them.
Tv2dFontMetrics pltFontMetrics(const TpltCachedFont& font);

// The metric shared by all canvases alive; a new one once all are gone.
std::shared_ptr<TpltTextMetric> pltSharedTextMetric();

} // namespace sy
