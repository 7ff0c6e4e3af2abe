#include "Platform/pltImageStrip.h"

#include "Controllers/ctrlTools.h"
#include "Model/modFloor.h"
#include "Model/modViewBuilders.h"
#include "Model/modWall.h"
#include "Views/visObjectViews.h"
#include "pltTestApp.h"

#include <QImage>

#include <gtest/gtest.h>

namespace sy
{
namespace
{

QImage Decode(const std::vector<uint8_t>& bytes)
{
    QImage image;
    image.loadFromData(bytes.data(), static_cast<int>(bytes.size()));
    return image;
}

// The brick menus' strip was never drawn: its commands went without pictures.
TEST(pltImageStrip, EachStripHasItsCountOfDistinctPictures)
{
    test::TestApp();
    const std::pair<const char*, size_t> strips[] = {{"STDVIEW_BITMAPS", 4}, {"SGM_SOLIDTOOLS", 10}};
    for (const auto& [name, count] : strips)
    {
        SCOPED_TRACE(name);
        const std::vector<std::vector<uint8_t>> strip = pltImageStrip(name);
        ASSERT_EQ(strip.size(), count);
        std::vector<QImage> images;
        for (size_t i = 0; i < strip.size(); ++i)
        {
            SCOPED_TRACE(i);
            const QImage image = Decode(strip[i]);
            ASSERT_EQ(image.size(), QSize(16, 16));
            // something is drawn, and not over the whole square
            int opaque = 0;
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x)
                    opaque += image.pixelColor(x, y).alpha() > 0 ? 1 : 0;
            EXPECT_GT(opaque, 16);
            EXPECT_LT(opaque, 256);
            for (const QImage& earlier : images)
                EXPECT_NE(image, earlier);
            images.push_back(image);
        }
    }
    EXPECT_TRUE(pltImageStrip("FOILVISIBLE").empty());
}

// The start code of the view builders takes the strip through the source
// the platform installs; the builders' indices then show our pictures.
TEST(pltImageStrip, ViewBuildersShowTheStripThroughTheToolImages)
{
    test::TestApp();
    TToolPopupImages::ReleaseInstance();
    TToolPopupImages::Instance().AddImage({1, 2, 3}); // no picture
    RegisterImageStrips();
    RegisterViewBuilders();
    UnregisterImageStrips();
    const std::vector<std::vector<uint8_t>> strip = pltImageStrip("STDVIEW_BITMAPS");
    TvisViewBuilderSet* floors = TvisViewBuilders::Instance().FindSet(TFloor::StaticClass());
    TvisViewBuilderSet* walls = TvisViewBuilders::Instance().FindSet(TWall::StaticClass());
    ASSERT_TRUE(floors != nullptr && walls != nullptr && walls->Count() == 3);
    const TvisViewBuilder* builders[] = {floors->GetItem(0), walls->GetItem(0), walls->GetItem(1),
                                         walls->GetItem(2)};
    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        const QPixmap pixmap = pltToolImage(builders[i]->GetImageIndex());
        ASSERT_FALSE(pixmap.isNull());
        EXPECT_EQ(pixmap.toImage().convertToFormat(QImage::Format_ARGB32),
                  Decode(strip[size_t(i)]).convertToFormat(QImage::Format_ARGB32));
    }
    // bytes that are no picture and indices out of range give no pixmap
    EXPECT_TRUE(pltToolImage(0).isNull());
    EXPECT_TRUE(pltToolImage(-1).isNull());
    EXPECT_TRUE(pltToolImage(TToolPopupImages::Instance().GetCount()).isNull());
    UnregisterViewBuilders();
    TvisViewBuilders::DestroySingleton();
    TToolPopupImages::ReleaseInstance();
}

} // namespace
} // namespace sy
