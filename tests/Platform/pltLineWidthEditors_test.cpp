/*
 * Tests, on real Qt widgets, a combo box that edits a pair of line widths, the dialog that adds a
 * further pair, the painting of one item and the function that places the box on a page. The
 * fixture keeps an option on a group held in memory, so what a choice stores can be read back
 * through the option or as the raw entry of the group. German number formats are in force during
 * each test, which is why the item texts carry a decimal comma.
 */
#include "Platform/pltLineWidthEditors.h"

#include "Options/optAccessControls.h"
#include "Options/optEntries.h"
#include "Utils/utlFormatSettings.h"
#include "pltTestApp.h"
#include "v2d/Attribs/v2dAttribScopes.h"

#include <QDoubleSpinBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace sy
{
namespace
{

class LineWidthEditors : public testing::Test
{
protected:
    // Qt needs its application object before the first widget is built, and the option needs its
    // group before a box is bound to it.
    void SetUp() override
    {
        test::TestApp();
        fOption.Group = &fGroup;
    }
    // Reads the entry past the option, so the stored unit shows: 0.7 mm is kept as 0.07. A missing
    // entry or one of another type gives -1, because the cast then yields null.
    double StoredPrint()
    {
        auto* e = dynamic_cast<ToptDoubleEntry*>(fGroup.FindEntry("PrintWidth"));
        return e ? e->Value : -1;
    }
    TFormatSettingsScope fGerman{TFormatSettings::German()};
    // Declared before the option that points to it, so the group outlives the option.
    ToptGroup fGroup{"Default"};
    Tv2dLineWidthOption fOption{"PixelWidth", 0, "PrintWidth"}; // millimetres stored times 0.1
};

TEST_F(LineWidthEditors, BindListsBuiltInWidthsAndTheCurrentPair)
{
    fOption.SetPixelWidth(1);
    fOption.SetPrintWidth(0.25); // equal to a built-in item: still appended
    TpltLineWidthComboBox box;
    box.Bind(&fOption);
    ASSERT_EQ(box.Count(), 7);
    ASSERT_EQ(box.count(), 7);
    // Six built-in widths, then the option's own pair at index 6, even though 0,25 with 1 pixel is
    // already listed at index 1.
    const char* texts[] = {"0,15", "0,25", "0,35", "0,50", "0,70", "1,00", "0,25"};
    const int pixels[] = {1, 1, 2, 2, 3, 3, 1};
    for (int i = 0; i < 7; ++i)
    {
        EXPECT_EQ(box.itemText(i), texts[i]) << i;
        EXPECT_EQ(box.PixelWidth(i), pixels[i]) << i;
    }
    EXPECT_EQ(box.currentIndex(), 6);
    EXPECT_DOUBLE_EQ(box.PrintWidth(6), 0.25);

    // Choosing an item stores both widths into the option.
    box.setCurrentIndex(4);
    // Qt emits activated only for a choice made by the user, so setting the index in code has to
    // be followed by the signal.
    emit box.activated(4);
    EXPECT_EQ(fOption.GetPixelWidth(), 3);
    EXPECT_NEAR(fOption.GetPrintWidth(), 0.7, 1e-12);
    EXPECT_NEAR(StoredPrint(), 0.07, 1e-12);

    // Without entries the option's pair is 1 pixel and 0.1 mm.
    ToptGroup empty("Leer");
    Tv2dLineWidthOption fresh("P", 1, "Q");
    fresh.Group = &empty;
    // Binding again replaces the items: the count stays 7 and only the last one shows the new
    // option's pair.
    box.Bind(&fresh);
    EXPECT_EQ(box.Count(), 7);
    EXPECT_EQ(box.itemText(6), "0,10");
    EXPECT_EQ(box.PixelWidth(6), 1);
}

TEST_F(LineWidthEditors, ContextMenuAddsAWidthThroughTheDialog)
{
    TpltLineWidthComboBox box;
    box.Bind(&fOption);
    box.resize(200, 24);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    // The rejected round comes first, while the group is still empty, so that an entry written in
    // spite of the cancel would be noticed.
    for (bool accept : {false, true})
    {
        int presetPixels = -1;
        double presetPrint = -1;
        QString title;
        // Sending the event blocks while the modal dialog is open, so the code that fills and
        // closes it is queued beforehand and runs in the dialog's own event loop.
        QTimer::singleShot(0,
                           [&]
                           {
                               auto* dialog =
                                   dynamic_cast<TpltLineWidthDialog*>(QApplication::activeModalWidget());
                               ASSERT_NE(dialog, nullptr);
                               title = dialog->windowTitle();
                               presetPixels = dialog->PixelField()->value();
                               presetPrint = dialog->PrintField()->value();
                               dialog->PixelField()->setValue(4);
                               dialog->PrintField()->setValue(1.5);
                               if (accept)
                                   dialog->accept();
                               else
                                   dialog->reject();
                           });
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), box.mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(&box, &event);
        EXPECT_TRUE(event.isAccepted()); // handled in either case
        EXPECT_EQ(title, QStringLiteral("Neue Strichstärke"));
        EXPECT_EQ(presetPixels, 1);
        EXPECT_DOUBLE_EQ(presetPrint, 2.0); // the preset 1000 is cut to the field's maximum
        if (!accept)
        {
            EXPECT_EQ(box.Count(), 7);
            EXPECT_EQ(fGroup.FindEntry("PixelWidth"), nullptr);
        }
    }
    ASSERT_EQ(box.Count(), 8);
    EXPECT_EQ(box.currentIndex(), 7);
    EXPECT_EQ(box.itemText(7), "1,50");
    EXPECT_EQ(fOption.GetPixelWidth(), 4);
    EXPECT_NEAR(fOption.GetPrintWidth(), 1.5, 1e-12);
}

TEST_F(LineWidthEditors, DialogFieldsAndButtons)
{
    TpltLineWidthDialog dialog;
    EXPECT_EQ(dialog.PixelField()->maximum(), 5);
    EXPECT_EQ(dialog.PixelField()->value(), 1);
    EXPECT_DOUBLE_EQ(dialog.PrintField()->minimum(), 0.1);
    EXPECT_DOUBLE_EQ(dialog.PrintField()->maximum(), 2.0);
    EXPECT_DOUBLE_EQ(dialog.PrintField()->singleStep(), 0.1);
    EXPECT_DOUBLE_EQ(dialog.GetPrintWidth(), 0.1);
    QStringList labels, buttons;
    for (auto* l : dialog.findChildren<QLabel*>())
        labels << l->text();
    for (auto* b : dialog.findChildren<QPushButton*>())
        buttons << b->text();
    for (const char* text : {"Bildschirmdarstellung", "Pixel", "Ausdruck", "mm"})
        EXPECT_TRUE(labels.contains(text)) << text;
    EXPECT_TRUE(buttons.contains("&OK"));
    EXPECT_TRUE(buttons.contains("&Abbrechen"));
}

TEST_F(LineWidthEditors, ItemShowsItsPixelWidthAsALine)
{
    for (int width : {1, 3})
    {
        QImage image(120, TpltLineWidthComboBox::ItemHeight, QImage::Format_RGB32);
        image.fill(Qt::gray);
        {
            QPainter painter(&image);
            pltPaintLineWidthItem(painter, image.rect(), "0,70", width);
        }
        const int h = TpltLineWidthComboBox::ItemHeight, mid = h / 2;
        EXPECT_EQ(image.pixel(119, 0), qRgb(255, 255, 255)); // white ground
        EXPECT_EQ(image.pixel(2 * h + 1, mid), qRgb(0, 0, 0));
        EXPECT_EQ(image.pixel(120 - 5, mid), qRgb(0, 0, 0));
        // The line is expected to run from about twice the item height to just before the right
        // edge.
        EXPECT_EQ(image.pixel(120 - 3, mid), qRgb(255, 255, 255)); // ends 4 pixels before the right edge
        EXPECT_EQ(image.pixel(2 * h - 2, mid), qRgb(255, 255, 255));
        // A line of 3 pixels covers mid - 1 to mid + 1, one of 1 pixel only mid, so this row tells
        // them apart and mid + 2 stays white for both.
        EXPECT_EQ(image.pixel(80, mid + 1) == qRgb(0, 0, 0), width == 3) << width;
        EXPECT_EQ(image.pixel(80, mid + 2), qRgb(255, 255, 255));
    }
}

TEST_F(LineWidthEditors, EditorTakesTheRectangleAndTheAccessControl)
{
    QWidget page;
    QRect rect(10, 20, 200, 100);
    TpltLineWidthComboBox* box = pltCreateLineWidthEditor(fOption, rect, &page);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->Option(), &fOption);
    EXPECT_EQ(box->geometry().topLeft(), QPoint(10, 20));
    // The rectangle is passed in as the space for the editor and must afterwards end where the box
    // ends.
    EXPECT_EQ(rect.bottom(), box->geometry().bottom());
    EXPECT_EQ(box->isEnabled(), fOption.GetAccessControl()->CanWrite());
}

} // namespace
} // namespace sy
