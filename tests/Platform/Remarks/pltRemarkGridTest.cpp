/*
 * Checks the remark grid as built from the registered data fields: columns, captions, the image
 * column's delegate, the order on screen and rows filled by field name. Tests address a field by
 * its number and let FieldColumn translate it into the model's column, so they assume no model
 * order. A second test turns a registered picture into an icon and looks at its transparency. Both
 * make the application first and release the registry last.
 */
#include "Platform/Remarks/pltRemarkGrid.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QImage>

namespace sy
{
namespace
{

// One offscreen application for the program, freed after the last test
// (before the program's statics go).
QApplication*& AppSlot()
{
    static QApplication* app = nullptr;
    return app;
}

class TAppEnvironment : public ::testing::Environment
{
public:
    void TearDown() override
    {
        delete AppSlot();
        AppSlot() = nullptr;
    }
};

QApplication& App()
{
    if (!AppSlot())
    {
        // The static keeps this to one registration; gtest owns the environment from then on.
        static const auto* const environment = ::testing::AddGlobalTestEnvironment(new TAppEnvironment);
        (void)environment;
        // Has to be set before the QApplication below, whose constructor chooses the platform
        // plugin.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // Static because QApplication goes on using argc and argv after its constructor returns.
        static int argc = 1;
        static char name[] = "test_Platform_Remarks";
        static char* argv[] = {name, nullptr};
        AppSlot() = new QApplication(argc, argv);
    }
    return *AppSlot();
}

TEST(RemarkGrid, AnImageColumnAndTwoTextColumnsFromTheRegistry)
{
    App();
    RegisterRemarkDataFields();
    {
        // The grid lives in an inner scope so that it is gone before its fields are unregistered.
        TpltRemarkGrid grid;
        grid.BuildFromRegistry();
        ASSERT_EQ(grid.GridColumnCount(), 3);
        EXPECT_EQ(grid.Caption(0), "");
        EXPECT_EQ(grid.Caption(1), "Referenz");
        EXPECT_EQ(grid.Caption(2), "Beschreibung");
        // the image column: 18 pixels, fixed, read-only, two items "0" and "1"
        const int image = grid.FieldColumn(0);
        // Stops the test here, because the column serves as an index in the checks below.
        ASSERT_GE(image, 0);
        EXPECT_EQ(grid.columnWidth(image), 18);
        EXPECT_EQ(grid.horizontalHeader()->sectionResizeMode(image), QHeaderView::Fixed);
        EXPECT_FALSE(grid.IsEditable(0));
        TpltRemarkImageDelegate* delegate = grid.ImageDelegate(0);
        ASSERT_NE(delegate, nullptr);
        ASSERT_EQ(delegate->Items().size(), 2u);
        EXPECT_EQ(delegate->Items()[0].Value, "0");
        EXPECT_EQ(delegate->Items()[1].Value, "1");
        EXPECT_FALSE(delegate->IconOf("0").isNull());
        EXPECT_FALSE(delegate->IconOf("1").isNull());
        // A value without an item gives a null icon, not one of the other two pictures.
        EXPECT_TRUE(delegate->IconOf("2").isNull());
        // the view shows the image column first, the texts after it
        EXPECT_EQ(grid.horizontalHeader()->visualIndex(image), 0);
        EXPECT_EQ(grid.horizontalHeader()->visualIndex(grid.FieldColumn(2)), 2);
        // The keys are field names: "Testname1" fills field 1 and "Testname2" field 2.
        grid.AddRow({{"Image", "1"}, {"Testname1", "W1"}, {"Testname2", "Sturz fehlt"}});
        EXPECT_EQ(grid.Model().item(0, grid.FieldColumn(1))->text(), "W1");
        EXPECT_FALSE(grid.Model().item(0, image)->isEditable());
        EXPECT_TRUE(grid.Model().item(0, grid.FieldColumn(2))->isEditable());
    }
    UnregisterRemarkDataFields();
}

TEST(RemarkGrid, TheMaskColourIsTransparent)
{
    App();
    const TremImage& picture = TremDataFields::Instance().Images()[0];
    // Asked for at the picture's own size, so nothing is scaled and blended at the edges of the
    // mask.
    const QImage image = RemarkImageIcon(picture).pixmap(picture.Width, picture.Height).toImage();
    // The corner carries the mask colour and must be fully transparent; the middle belongs to the
    // drawing and stays opaque.
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(image.pixel(8, 8)), 255);
    TremDataFields::Release();
}

} // namespace
} // namespace sy
