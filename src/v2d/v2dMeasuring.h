#pragma once
// Where layouts measure their texts before anything is drawn: "a screen
// canvas on the main window at scale s". Printed plans, dimension texts and
// report tables lay out their texts on such a canvas so that the layout is
// the one the screen would show. The platform installs a factory for its
// measuring device (fixed resolution, real fonts); programs without one
// (tests, dump tools) measure with the deterministic text metric, so that
// their layouts do not depend on the fonts installed.

#include "v2d/Render/v2dCanvas.h"
#include "v2d/Render/v2dDevice.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace sy
{

class Tv2dMeasuringCanvas
{
public:
    // Takes the device; a screen canvas at the scale (pixels per world unit).
    Tv2dMeasuringCanvas(std::unique_ptr<Tv2dDeviceCanvas> device, double scale);
    ~Tv2dMeasuringCanvas();
    Tv2dMeasuringCanvas(const Tv2dMeasuringCanvas&) = delete;
    Tv2dMeasuringCanvas& operator=(const Tv2dMeasuringCanvas&) = delete;

    Tv2dCanvas& Canvas() noexcept { return *fCanvas; }
    Tv2dDeviceCanvas& Device() noexcept { return *fDevice; }

private:
    std::unique_ptr<Tv2dDeviceCanvas> fDevice;
    std::unique_ptr<Tv2dCanvas> fCanvas;
};

using Tv2dMeasuringDeviceFactory = std::function<std::unique_ptr<Tv2dDeviceCanvas>()>;
// Installs the platform's factory (empty: the deterministic metric) and
// answers the previous one.
Tv2dMeasuringDeviceFactory SetMeasuringDeviceFactory(Tv2dMeasuringDeviceFactory factory);
// Counts the factories installed: a measuring canvas kept for reuse is made
// anew once this differs from the count it was made at.
uint64_t MeasuringDeviceGeneration() noexcept;
// A new measuring canvas at the scale; a scale that is not positive and
// finite gives scale 1.
std::unique_ptr<Tv2dMeasuringCanvas> CreateMeasuringCanvas(double scale);

} // namespace sy
