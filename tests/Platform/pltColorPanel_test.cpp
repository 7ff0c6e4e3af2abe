/*
 * Checks the text form of custom colours, their way between the application's list and the colour
 * dialog, and the panel that shows and edits an option's colour. Schema box and panel share one
 * Tv2dColorOption: the box sets its SchemaIndex, and the panel then shows the entry which that
 * index selects in the group. The click test answers the modal dialog from a timer queued
 * beforehand, because the simulated click does not return until the dialog is closed.
 */
#include "Platform/pltColorPanel.h"

#include "Options/optClusters.h"
#include "Options/optEntries.h"
#include "pltTestApp.h"

#include <QColorDialog>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace sy
{
namespace
{

class ColorEditors : public testing::Test
{
protected:
    void SetUp() override
    {
        test::TestApp();
        auto& schema = Tv2dColorSchema::Instance();
        // The order of adding gives the indices: "CAD" is 0 and "Papierplan" is 1, which the
        // schema test relies on.
        schema.AddSchema("CAD");
        schema.AddSchema("Papierplan");
        schema.SetCurrentSchema("Papierplan");
    }
    void TearDown() override
    {
        // Both are singletons, so schemas and custom colours set by one test would otherwise reach
        // the next.
        Tv2dColorSchema::ReleaseInstance();
        ToptAppBase::ReleaseInstance();
    }
    TColorRef Stored(const std::string& key)
    {
        auto* e = dynamic_cast<Tv2dColorEntry*>(fGroup.FindEntry(key));
        // A missing entry, or one of another type, gives a value with the top byte set, which no
        // colour made from three bytes can equal.
        return e ? e->Value : 0xFFFFFFFFu;
    }
    ToptGroup fGroup{"Default"};
};

TEST_F(ColorEditors, CustomColorTexts)
{
    const struct
    {
        const char* Text;
        // Empty means the text is refused, which keeps a bad text apart from black, whose value is
        // 0.
        std::optional<TColorRef> Value;
    } cases[] = {
        {"ColorA=CF8A00", 0xCF8A00},   {"ColorP=000000", 0},
        {"ColorB=60c0ff", 0x60C0FF},   {"ColorC=", std::nullopt},
        {"ColorD=12G4", std::nullopt}, {"ColorE=123456789", std::nullopt},
        {"nonsense", std::nullopt},    {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pltParseCustomColor(c.Text), c.Value) << c.Text;
    EXPECT_EQ(pltCustomColorText(0, 0xCF8A00), "ColorA=CF8A00");
    // Index 15 becomes the letter P, and ColorRef(1, 2, 3) is 0x030201, so the text names blue
    // first and red last.
    EXPECT_EQ(pltCustomColorText(15, ColorRef(1, 2, 3)), "ColorP=030201");

    // The dialog gets the stored colours: red in the low byte.
    pltLoadCustomColors();
    EXPECT_EQ(QColorDialog::customColor(0), QColor(0x00, 0x8A, 0xCF));
    QColorDialog::setCustomColor(4, QColor(10, 20, 30));
    pltStoreCustomColors();
    std::vector<std::string> list;
    ToptAppBase::Instance().GetCustomColors(list);
    // All sixteen colours are written back, not only the changed one.
    ASSERT_EQ(list.size(), 16u);
    EXPECT_EQ(list[4], pltCustomColorText(4, ColorRef(10, 20, 30)));
    EXPECT_EQ(list[0], "ColorA=CF8A00");
}

TEST_F(ColorEditors, SchemaBoxChoosesWhichColourThePanelEdits)
{
    fGroup.AddEntry(std::make_unique<Tv2dColorEntry>("Wand", ColorRef(255, 0, 0)));
    fGroup.AddEntry(std::make_unique<Tv2dColorEntry>("Wand1", ColorRef(0, 0, 255)));
    Tv2dColorOption option("Wand", "", true);
    option.Group = &fGroup;
    QWidget page;
    TpltColorPanel* panel = pltCreateColorEditor(option, &page);
    QWidget* label = pltCreateColorUnitLabel(option, panel, &page);
    auto* box = dynamic_cast<TpltSchemaBox*>(label);
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->count(), 2);
    EXPECT_EQ(box->itemText(0), "CAD");
    // Starts at the current schema, whose colour is stored under "Wand1".
    EXPECT_EQ(box->currentIndex(), 1);
    EXPECT_EQ(option.SchemaIndex, 1);
    EXPECT_EQ(panel->Color(), ColorRef(0, 0, 255));
    EXPECT_EQ(panel->palette().color(QPalette::Window), QColor(0, 0, 255));
    // QComboBox emits activated only when a user picks an item, so the test sends the signal
    // itself after moving the index.
    box->setCurrentIndex(0);
    emit box->activated(0);
    EXPECT_EQ(option.SchemaIndex, 0);
    EXPECT_EQ(panel->Color(), ColorRef(255, 0, 0));

    // A colour that does not depend on the schema has the page's plain label.
    Tv2dColorOption plain("Decke", "Deckenfarbe", false);
    EXPECT_EQ(pltCreateColorUnitLabel(plain, panel, &page), nullptr);
}

TEST_F(ColorEditors, ClickOnThePanelOpensTheColourDialog)
{
    fGroup.AddEntry(std::make_unique<Tv2dColorEntry>("Wand", ColorRef(255, 0, 0)));
    Tv2dColorOption option("Wand", "", false);
    option.Group = &fGroup;
    TpltColorPanel panel(option);
    panel.resize(40, 20);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));

    // Cancelling comes first, while the entry is still red; accepting afterwards turns it green.
    for (bool accept : {false, true})
    {
        QColor preloaded;
        QTimer::singleShot(0,
                           [&]
                           {
                               auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
                               ASSERT_NE(dialog, nullptr);
                               // Read while the dialog is open, so the stored colours must have
                               // been handed over before it was shown.
                               preloaded = QColorDialog::customColor(1);
                               dialog->setCurrentColor(QColor(0, 128, 0));
                               if (accept)
                                   dialog->accept();
                               else
                                   dialog->reject();
                           });
        QTest::mouseClick(&panel, Qt::LeftButton, {}, QPoint(10, 10));
        EXPECT_EQ(preloaded, QColor(0xFF, 0xC0, 0x60)); // "ColorB=60C0FF"
        if (!accept)
        {
            EXPECT_EQ(Stored("Wand"), ColorRef(255, 0, 0));
            EXPECT_EQ(panel.Color(), ColorRef(255, 0, 0));
        }
    }
    EXPECT_EQ(Stored("Wand"), ColorRef(0, 128, 0));
    EXPECT_EQ(panel.Color(), ColorRef(0, 128, 0));
}

} // namespace
} // namespace sy
