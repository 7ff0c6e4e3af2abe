// The check buttons the tools put on the bar "ToolOptions" show their
// pictures: the snap modes', the pick modes' and the construction buttons'.

#include "Platform/Tools/pltToolSeams.h"
#include "Platform/pltApplication.h"

#include "Controllers/ctrlObjectControllers.h"
#include "Platform/pltForms.h"
#include "Platform/pltImageStrip.h"
#include "Tools/tlToolSeams.h"
#include "Tools/tlToolSettings.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <memory>
#include <vector>

namespace sy
{
namespace
{

// A main window with nothing but the bar the tools fill.
class TBarOnlyMain final : public TMainBaseForm
{
public:
    TBarOnlyMain() : Bar(new QToolBar(this)) { addToolBar(Bar); }
    QWidget* GetFoilCombo() override { return nullptr; }
    QWidget* GetPropertyFrame() override { return nullptr; }
    QWidget* GetBottomDockSite() override { return this; }
    QAction* AddToolOptionItem(QAction* item, int, bool) override
    {
        Bar->addAction(item);
        return item;
    }
    bool OpenFile(const std::string&) override { return false; }
    void BeginToolOptions() override {}
    void EndToolOptions() override {}
    void SetStatusText(int, const std::string&) override {}
    QToolBar* Bar;
};

// The offscreen application of this program when no other test made it
// first. It goes at the end of the tests, before the program's statics:
// left to the process's end, the font database it filled was reported as
// leaked whenever these tests ran before the others.
class TOptionButtonsApp : public ::testing::Environment
{
public:
    explicit TOptionButtonsApp(std::unique_ptr<QApplication> app) : fApp(std::move(app)) {}
    void TearDown() override
    {
        fApp.reset();
        AwaitToolkitPoolThreads();
    }

private:
    std::unique_ptr<QApplication> fApp;
};

void EnsureApp()
{
    if (QCoreApplication::instance())
        return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "test_Platform_Tools";
    static char* argv[] = {name, nullptr};
    ::testing::AddGlobalTestEnvironment(new TOptionButtonsApp(std::make_unique<QApplication>(argc, argv)));
}

// A 16 x 16 picture as a 24-bit BMP: magenta (transparent) with a black
// square in the middle.
std::vector<uint8_t> SquareBitmap()
{
    QImage image(16, 16, QImage::Format_RGB888);
    image.fill(QColor(255, 0, 255));
    for (int y = 6; y < 10; ++y)
        for (int x = 6; x < 10; ++x)
            image.setPixelColor(x, y, Qt::black);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return {bytes.begin(), bytes.end()};
}

// The snap-mode buttons kept their image index on the action and showed no
// picture at all; the foot-point mode's picture, added to the tools' image
// list at start, never showed either, and "Lotpunktkonstruktion" had none
// (a button of its caption's width).
TEST(ToolOptionButtons, SnapPickAndConstructionButtonsShowTheirPictures)
{
    EnsureApp();
    RegisterPlatformTools();
    {
        TBarOnlyMain main;
        ItlToolOptionBar* bar = tl::ToolOptionBar();
        ASSERT_NE(bar, nullptr);
        const int added = TToolActions::Instance().AddImage(SquareBitmap());
        std::vector<int> images;
        for (int mode = 0; mode < TtlToolSettings::SnapModeCount; ++mode)
            if (SnapModeInfo(mode).Image >= 0)
                images.push_back(SnapModeInfo(mode).Image);
        for (int mode = 0; mode < TtlToolSettings::PickModeCount; ++mode)
            images.push_back(PickModeInfo(mode).Image);
        // the axis-parallel, constraint-line, intersection and perpendicular
        // foot constructions
        images.insert(images.end(), {33, 41, 42, 44, added});
        std::vector<std::unique_ptr<ItlCheckButton>> buttons;
        for (int image : images)
            buttons.push_back(bar->AddCheckButton("Modus", image, false, -1, false, {}));
        main.show();
        QApplication::processEvents();
        const QList<QAction*> actions = main.Bar->actions();
        ASSERT_EQ(actions.size(), static_cast<qsizetype>(images.size()));
        std::vector<QImage> pictures;
        for (qsizetype i = 0; i < actions.size(); ++i)
        {
            SCOPED_TRACE(images[size_t(i)]);
            const QIcon icon = actions[i]->icon();
            ASSERT_FALSE(icon.isNull());
            auto* button = qobject_cast<QToolButton*>(main.Bar->widgetForAction(actions[i]));
            ASSERT_NE(button, nullptr);
            EXPECT_NE(button->toolButtonStyle(), Qt::ToolButtonTextOnly);
            const QImage picture = icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
            pictures.push_back(picture);
        }
        // one picture per mode: the pick modes share theirs with the snap
        // modes of the same meaning
        std::vector<QImage> distinct;
        for (const QImage& p : pictures)
            if (std::find(distinct.begin(), distinct.end(), p) == distinct.end())
                distinct.push_back(p);
        EXPECT_EQ(distinct.size(), 12u);
        // the added picture is the core's, magenta transparent
        const QImage& square = pictures.back();
        EXPECT_EQ(square.pixelColor(8, 8), QColor(Qt::black));
        EXPECT_EQ(square.pixelColor(1, 1).alpha(), 0);
    }
    UnregisterPlatformTools();
    TToolActions::ReleaseInstance();
}

} // namespace
} // namespace sy
