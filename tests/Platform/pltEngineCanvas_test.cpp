// The engine's canvas drawing through the QPainter canvas: world coordinates,
// the text layout measured with the real fonts, and rotated texts.

#include "Platform/pltPainterCanvas.h"
#include "pltTestApp.h"
#include "v2d/Render/v2dCanvas.h"

#include <gtest/gtest.h>

#include <numbers>

namespace sy
{
namespace
{

QRect InkBox(const QImage& img)
{
    QRect box;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) != 0xFFFFFFFF)
                box = box.united(QRect(x, y, 1, 1));
    return box;
}

class EngineCanvas : public testing::Test
{
protected:
    void SetUp() override
    {
        test::TestApp();
        fCanvas.SetViewport({0, 0, 400, 200});
        fCanvas.GetTransform().SetOffsetY(200); // world y 0 at the bottom row
    }
    TpltImageCanvas fDevice{400, 200};
    Tv2dCanvas fCanvas{fDevice, dkScreen};
};

TEST_F(EngineCanvas, LinesAndRectanglesLandOnTheirDevicePixels)
{
    fCanvas.DrawLineXY(10, 190, 50, 190); // device row 10
    EXPECT_EQ(fDevice.Image().pixel(10, 10), qRgb(0, 0, 0));
    EXPECT_EQ(fDevice.Image().pixel(49, 10), qRgb(0, 0, 0));
    EXPECT_EQ(fDevice.Image().pixel(30, 11), qRgb(255, 255, 255));
}

TEST_F(EngineCanvas, LaidOutTextIsCentredOnItsAnchor)
{
    fCanvas.LayoutText("Mauerwerk", 1, 200, 100, 2, 20, 0); // centre, middle
    fCanvas.DrawLaidOutText();
    const QRect ink = InkBox(fDevice.Image());
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_NEAR(ink.center().x(), 200, 2);
    const double w = fCanvas.GetTextMetric().GetWidth();
    const double h = fCanvas.GetTextMetric().GetHeight();
    EXPECT_NEAR(ink.width(), w, 3);
    // The characters stay inside the laid-out cell around the anchor row.
    EXPECT_GE(ink.top(), 100 - h / 2 - 1);
    EXPECT_LE(ink.bottom(), 100 + h / 2 + 1);
}

TEST_F(EngineCanvas, TextAtRightAngleRunsUpwards)
{
    fCanvas.TextOut("Wandansicht", taLeft | taBaseline, 100, 20, 16, std::numbers::pi / 2);
    EXPECT_EQ(fDevice.GetFont().Escapement, 0); // the font is restored after drawing
    const QRect ink = InkBox(fDevice.Image());
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_GT(ink.height(), ink.width());
    EXPECT_LE(ink.bottom(), 181);
    EXPECT_LE(ink.right(), 101);
}

} // namespace
} // namespace sy
