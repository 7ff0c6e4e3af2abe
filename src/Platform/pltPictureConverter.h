#pragma once
// Turns the pictures the drawing engine holds (BMP file bytes) into device
// bitmaps of the QPainter canvases, so that Tv2dBitmap objects are drawn.

#include "v2d/Render/v2dDevice.h"

#include <memory>

namespace sy
{

class TspBitmap;

// Pictures wider or higher than this, or with more pixels than
// pltMaxPicturePixels, are refused (nothing is drawn): plan files are outside
// data and their headers may claim any size.
inline constexpr int32_t pltMaxPictureSide = 8192;
inline constexpr int64_t pltMaxPicturePixels = int64_t(4096) * 4096;
// A larger picture is scaled down to at most this many pixels before it is
// copied into the device bitmap; the canvas stretches it to its place anyway.
inline constexpr int64_t pltMaxCopiedPixels = int64_t(1024) * 1024;

// The device bitmap of a picture for a canvas of this platform layer; null
// when the picture is empty, cannot be decoded, is too large or the canvas
// cannot make a bitmap.
std::unique_ptr<Tv2dDeviceBitmap> pltConvertPicture(Tv2dDeviceCanvas& canvas, const TspBitmap& picture);

// Sets and clears the drawing engine's picture converter (start-up list).
void RegisterPictureConverter();
void UnregisterPictureConverter();

} // namespace sy
