/*
 * Turns a picture into a device bitmap in two stages. The BMP bytes are checked, decoded, scaled
 * down if large and flattened onto white as a QImage; then runs of equal pixels are painted as
 * rectangles through the new bitmap's own canvas. A failure at either stage gives null.
 * Registering hands the function to the drawing engine, and unregistering puts an empty converter
 * in its place.
 */
#include "Platform/pltPictureConverter.h"

#include "Persistence/spBitmap.h"
#include "v2d/v2dBitmaps.h"

#include <QImage>
#include <QPainter>

#include <cmath>

namespace sy
{
namespace
{

// The sides are tested before the product, so the product is at most 8192 x 8192 and cannot
// overflow. 8192 x 2048 is exactly 16777216 pixels and passes; 8192 x 2049 is refused.
bool IsPictureSizeAllowed(int64_t width, int64_t height)
{
    return width > 0 && height > 0 && width <= pltMaxPictureSide && height <= pltMaxPictureSide &&
           width * height <= pltMaxPicturePixels;
}

// The picture flattened onto white (transparent pixels of 32-bit pictures
// show the paper), at most pltMaxCopiedPixels large.
QImage DecodePicture(const TspBitmap& picture)
{
    const auto& bytes = picture.SaveToBmp();
    // The height may be negative, so its absolute value counts, widened to 64 bits first so that
    // the lowest 32-bit value can be negated too. Claimed sizes are tested before the decoder gets
    // the bytes.
    if (bytes.empty() || !IsPictureSizeAllowed(picture.Width(), std::abs(int64_t(picture.Height()))))
        return {};
    const QImage decoded =
        QImage::fromData(reinterpret_cast<const uchar*>(bytes.data()), int(bytes.size()), "BMP");
    if (decoded.isNull() || !IsPictureSizeAllowed(decoded.width(), decoded.height()))
        return {};
    QSize size = decoded.size();
    const int64_t pixels = int64_t(size.width()) * size.height();
    if (pixels > pltMaxCopiedPixels)
    {
        // The root spreads the reduction over both sides: 8192 x 2048 is 16 times the limit, so f
        // is 0.25 and the copy is 2048 x 512.
        const double f = std::sqrt(double(pltMaxCopiedPixels) / double(pixels));
        size = QSize(std::max(1, int(size.width() * f)), std::max(1, int(size.height() * f)));
    }
    QImage flat(size, QImage::Format_RGB32);
    if (flat.isNull())
        return {};
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, size != decoded.size());
    painter.drawImage(flat.rect(), decoded);
    painter.end();
    return flat;
}

} // namespace

std::unique_ptr<Tv2dDeviceBitmap> pltConvertPicture(Tv2dDeviceCanvas& canvas, const TspBitmap& picture)
{
    const QImage image = DecodePicture(picture);
    if (image.isNull())
        return nullptr;
    auto bitmap = canvas.CreateBitmap(image.width(), image.height());
    if (!bitmap)
        return nullptr;
    // The bitmap is filled through its own device canvas, a row's run of
    // equal pixels at a time (pictures on plans are mostly flat areas).
    Tv2dDeviceCanvas& target = bitmap->GetCanvas();
    Tv2dDeviceBrush brush;
    brush.Style = bsSolid;
    for (int y = 0; y < image.height(); ++y)
    {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        int x = 0;
        while (x < image.width())
        {
            const QRgb rgb = line[x] | 0xFF000000u;
            int end = x + 1;
            while (end < image.width() && (line[end] | 0xFF000000u) == rgb)
                ++end;
            if (rgb != 0xFFFFFFFFu) // the new bitmap is white already
            {
                brush.Color = ColorRef(uint8_t(qRed(rgb)), uint8_t(qGreen(rgb)), uint8_t(qBlue(rgb)));
                target.SetBrush(brush);
                target.FillRect({x, y, end, y + 1});
            }
            x = end;
        }
    }
    return bitmap;
}

void RegisterPictureConverter()
{
    v2dSetPictureConverter(&pltConvertPicture);
}

void UnregisterPictureConverter()
{
    v2dSetPictureConverter({});
}

} // namespace sy
