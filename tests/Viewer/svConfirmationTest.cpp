/*
 * Checks how a confirmation box's result becomes an answer, without a user. A TAnswering installed
 * through SetPlatformDialogs receives the box in ExecModal, records its text and buttons and
 * returns the preset Result. The test then compares what AskYesNoCancelAll gives for each result.
 */
#include "Viewer/svConfirmation.h"

#include "Platform/pltDialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace sy;

namespace
{

// Answers the box with a fixed result and notes what it showed.
struct TAnswering : IpltDialogs
{
    int Result = 0;
    QString Text;
    QStringList Buttons;
    int ExecModal(QDialog& dialog) override
    {
        // The reference cast throws std::bad_cast for a dialog of another kind, which fails the
        // test.
        auto& box = dynamic_cast<QMessageBox&>(dialog);
        Text = box.text();
        // One object serves all five cases; without clearing, four buttons a round would add up to
        // 20.
        Buttons.clear();
        for (QAbstractButton* b : box.buttons())
            Buttons << b->text().remove(QLatin1Char('&'));
        return Result;
    }
    void ShowMessage(QWidget*, const QString&, const QString&, bool) override {}
    QString GetOpenFileName(QWidget*, const QString&, const QString&) override { return {}; }
};

} // namespace

TEST(svConfirmation, EachButtonGivesItsAnswerAndClosingTheBoxCancels)
{
    // the program's tests make their own application object later
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // QApplication refers to argc and argv throughout its life, so they are declared before it.
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    TAnswering dialogs;
    IpltDialogs* previous = SetPlatformDialogs(&dialogs);
    const struct
    {
        int Result;
        TwConfirmAnswer Answer;
    } cases[] = {
        {QMessageBox::Yes, caYes},       {QMessageBox::No, caNo},   {QMessageBox::YesToAll, caAll},
        {QMessageBox::Cancel, caCancel}, {0, caCancel}, // closed by the window's frame
    };
    TsvConfirmation confirmation;
    for (const auto& c : cases)
    {
        dialogs.Result = c.Result;
        EXPECT_EQ(confirmation.AskYesNoCancelAll("Wollen Sie W1 wirklich löschen?"), c.Answer) << c.Result;
    }
    // Restored before the local dialogs object dies; its notes still hold the last round's box.
    SetPlatformDialogs(previous);
    EXPECT_EQ(dialogs.Text, QStringLiteral("Wollen Sie W1 wirklich löschen?"));
    EXPECT_EQ(dialogs.Buttons.size(), 4);
    EXPECT_TRUE(dialogs.Buttons.contains(QStringLiteral("Alle"))) << dialogs.Buttons.join(',').toStdString();
}
