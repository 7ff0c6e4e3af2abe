/*
 * Keeps the installed device factory and builds measuring canvases from it. CreateMeasuringCanvas
 * asks the factory for a device and falls back to a recording canvas when no factory is installed
 * or it answers null.
 */
#include "v2d/v2dMeasuring.h"

#include "v2d/Render/v2dRecordingCanvas.h"

#include <cmath>

namespace sy
{

namespace
{

Tv2dMeasuringDeviceFactory& Factory()
{
    // Made on the first call, so a factory can be installed even from another file's static
    // initializer, whatever the order of initialization.
    static Tv2dMeasuringDeviceFactory factory;
    return factory;
}

uint64_t gGeneration = 0;

} // namespace

Tv2dMeasuringCanvas::Tv2dMeasuringCanvas(std::unique_ptr<Tv2dDeviceCanvas> device, double scale)
    : fDevice(std::move(device))
{
    fCanvas = std::make_unique<Tv2dCanvas>(*fDevice, dkScreen);
    fCanvas->SetScale(scale);
}

Tv2dMeasuringCanvas::~Tv2dMeasuringCanvas() = default;

Tv2dMeasuringDeviceFactory SetMeasuringDeviceFactory(Tv2dMeasuringDeviceFactory factory)
{
    Tv2dMeasuringDeviceFactory previous = std::move(Factory());
    Factory() = std::move(factory);
    ++gGeneration;
    return previous;
}

uint64_t MeasuringDeviceGeneration() noexcept
{
    return gGeneration;
}

std::unique_ptr<Tv2dMeasuringCanvas> CreateMeasuringCanvas(double scale)
{
    if (!std::isfinite(scale) || scale <= 0)
        scale = 1.0;
    std::unique_ptr<Tv2dDeviceCanvas> device;
    if (Factory())
        device = Factory()();
    if (!device)
        device = std::make_unique<Tv2dRecordingCanvas>(dkScreen);
    return std::make_unique<Tv2dMeasuringCanvas>(std::move(device), scale);
}

} // namespace sy
