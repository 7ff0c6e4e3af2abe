// Pictures (BMP bytes) drawn through Tv2dBitmap on the QPainter canvas.

#include "Persistence/spBitmap.h"
#include "Platform/pltPainterCanvas.h"
#include "Platform/pltPictureConverter.h"
#include "pltTestApp.h"
#include "v2d/Render/v2dCanvas.h"
#include "v2d/v2dBitmaps.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

namespace sy
{
namespace
{

// Passes the image through BMP bytes in memory, so the bitmap takes its size and pixels from a BMP
// header and not from the QImage. A failed save is recorded but does not stop the helper.
std::unique_ptr<TspBitmap> BmpOf(const QImage& image)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, "BMP"));
    auto bitmap = std::make_unique<TspBitmap>();
    bitmap->LoadFromBmp(std::vector<uint8_t>(data.begin(), data.end()));
    return bitmap;
}

class PictureConverter : public testing::Test
{
protected:
    void SetUp() override
    {
        test::TestApp();
        RegisterPictureConverter();
        fCanvas.SetViewport({0, 0, 100, 100});
        // With the offset at 100, device y is 100 minus world y, so the world range 10..30 lands
        // on device rows 70..90.
        fCanvas.GetTransform().SetOffsetY(100); // world y 0 at the bottom row
    }
    void TearDown() override { UnregisterPictureConverter(); }

    // A 2 x 2 picture: red, green on the top row, blue, black below.
    static QImage Quadrants()
    {
        QImage image(2, 2, QImage::Format_RGB32);
        image.setPixel(0, 0, qRgb(255, 0, 0));
        image.setPixel(1, 0, qRgb(0, 255, 0));
        image.setPixel(0, 1, qRgb(0, 0, 255));
        image.setPixel(1, 1, qRgb(0, 0, 0));
        return image;
    }
    void DrawPicture(const QImage& image)
    {
        Tv2dBitmap picture(false);
        picture.SetBitmap(BmpOf(image), false, 10, 10, 20, 20); // device x 10..30, y 70..90
        picture.Draw(fCanvas);
    }

    // Must stay declared before fCanvas, whose initializer takes it by reference.
    TpltImageCanvas fDevice{100, 100};
    Tv2dCanvas fCanvas{fDevice, dkScreen};
};

TEST_F(PictureConverter, PictureIsStretchedUprightIntoItsRectangle)
{
    // Each source pixel is stretched to 10 x 10 device pixels, so x 15 and 25 with y 75 and 85
    // probe the middle of the four quadrants.
    DrawPicture(Quadrants());
    const QImage& img = fDevice.Image();
    EXPECT_EQ(img.pixel(15, 75), qRgb(255, 0, 0));
    EXPECT_EQ(img.pixel(25, 75), qRgb(0, 255, 0));
    EXPECT_EQ(img.pixel(15, 85), qRgb(0, 0, 255));
    EXPECT_EQ(img.pixel(25, 85), qRgb(0, 0, 0));
    // The exclusive right and bottom edges stay paper.
    EXPECT_EQ(img.pixel(29, 89), qRgb(0, 0, 0));
    EXPECT_EQ(img.pixel(30, 85), qRgb(255, 255, 255));
    EXPECT_EQ(img.pixel(25, 90), qRgb(255, 255, 255));
    EXPECT_EQ(img.pixel(9, 75), qRgb(255, 255, 255));
}

TEST_F(PictureConverter, WithoutTheConverterNothingIsDrawn)
{
    // TearDown unregisters a second time after this, so the call has to tolerate an absent
    // converter.
    UnregisterPictureConverter();
    DrawPicture(Quadrants());
    // This spot turns black when the picture is drawn, so white proves that nothing was.
    EXPECT_EQ(fDevice.Image().pixel(25, 85), qRgb(255, 255, 255));
}

TEST_F(PictureConverter, RefusesEmptyPicturesAndThoseBeyondTheBounds)
{
    // A one-bit picture is small in bytes whatever width its header claims.
    QImage wide(pltMaxPictureSide + 1, 1, QImage::Format_Mono);
    wide.fill(0);
    const auto tooWide = BmpOf(wide);
    // Shows that the loader accepted the wide header, so the null below comes from the converter
    // and not from a failed load.
    ASSERT_EQ(tooWide->Width(), pltMaxPictureSide + 1);
    EXPECT_EQ(pltConvertPicture(fDevice, *tooWide), nullptr);

    // 4097 x 4097 makes 16,785,409 pixels, just over 4096 x 4096, yet at one bit each the rows
    // need only about 2 MB.
    QImage square(4097, 4097, QImage::Format_Mono);
    square.fill(0);
    const auto tooMany = BmpOf(square);
    EXPECT_EQ(pltConvertPicture(fDevice, *tooMany), nullptr);

    const TspBitmap empty;
    EXPECT_EQ(pltConvertPicture(fDevice, empty), nullptr);

    // The counter-check: a small picture converts, so the nulls above are not a general refusal.
    const auto fits = BmpOf(Quadrants());
    const auto bitmap = pltConvertPicture(fDevice, *fits);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->GetWidth(), 2);
    EXPECT_EQ(bitmap->GetHeight(), 2);
}

} // namespace
} // namespace sy
