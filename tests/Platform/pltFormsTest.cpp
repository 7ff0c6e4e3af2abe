/*
 * Exercises the progress windows and the small auxiliary forms by calling their methods and
 * handlers directly and reading the texts and states of their public widgets. Time and modal
 * answers are supplied by the tests: a replaceable clock drives the remaining time, and a callback
 * takes the place of the user in the update dialog. Several checks build on the state the previous
 * step left in the same form, so the order of steps inside a test matters.
 */
#include "pltTestApp.h"

#include "Platform/pltAuxForms.h"
#include "Platform/pltProgressForms.h"
#include "Platform/pltProgressWindow.h"
#include "Utils/utlTraceLog.h"

#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace sy;
using namespace sy::test;

TEST(pltProgressForms, RemainingTimeFromTheStartOfShowing)
{
    // The clock counts in seconds and is captured by reference, so adding to this variable lets
    // time pass for the form without waiting.
    double now = 1000;
    TwProgressForm form;
    form.Clock = [&] { return now; };
    form.SetCaption(QStringLiteral("Layout"));
    // Showing the form starts the measured time; the 30 s added below count from here.
    form.show();
    EXPECT_EQ(form.windowTitle(), "Layout");
    EXPECT_EQ(form.ETALabel->text(), "0:00");
    now += 30;
    form.SetProgress(50);
    EXPECT_EQ(form.ProgressBar->value(), 50);
    // 30 s for the first 50 % leave 30 * 50 / 50 = 30 s for the rest.
    EXPECT_EQ(form.ETALabel->text(), "00:30");
    // 0 and 100 move the bar but keep the remaining time
    form.SetProgress(100);
    EXPECT_EQ(form.ProgressBar->value(), 100);
    EXPECT_EQ(form.ETALabel->text(), "00:30");
    form.SetProgress(0);
    EXPECT_EQ(form.ETALabel->text(), "00:30");
    // past an hour the text goes on counting hours
    now += 3600;
    form.SetProgress(10);
    // 3630 s for 10 % leave 3630 * 90 / 10 = 32670 s, which is 9 h, 4 min and 30 s.
    EXPECT_EQ(form.ETALabel->text(), "9:04:30"); // 3630 s for 10 %
    form.hide();
    EXPECT_EQ(form.ProgressBar->value(), 0);
}

TEST(pltProgressForms, ModesShowTheirParts)
{
    TwProgressForm form;
    // The form has to be on screen first: isVisible is false for any child of a hidden window,
    // whatever the mode.
    form.show();
    struct Case
    {
        int Mode;
        bool Labels, Bar, Animation;
    };
    for (const Case c : {Case{1, false, false, true}, Case{2, true, false, true}, Case{0, true, true, false}})
    {
        form.SetMode(c.Mode);
        EXPECT_EQ(form.DescriptionLabel->isVisible(), c.Labels) << c.Mode;
        EXPECT_EQ(form.ETALabel->isVisible(), c.Labels) << c.Mode;
        EXPECT_EQ(form.ProgressBar->isVisible(), c.Bar) << c.Mode;
        EXPECT_EQ(form.Animation->isVisible(), c.Animation) << c.Mode;
    }
    // Mode 0 came last in the loop, so the bar still being visible shows that an unknown mode
    // leaves the parts as they were.
    form.SetMode(7); // only stored
    EXPECT_EQ(form.Mode(), 7);
    EXPECT_TRUE(form.ProgressBar->isVisible());
}

TEST(pltProgressForms, CommonProgressForm)
{
    TCommonProgressForm form;
    // An empty text selects the built-in message, both here and in Finish. With the close button
    // the window stays after Finish and lets the user close it; started with StartAutoClose it
    // hides itself.
    form.StartWithCloseButton(QString());
    EXPECT_EQ(form.WaitMessage->text(), "Bitte warten...");
    EXPECT_FALSE(form.CloseButton->isEnabled());
    form.Finish(QString());
    EXPECT_EQ(form.WaitMessage->text(), "Fertig.");
    EXPECT_TRUE(form.CloseButton->isEnabled());
    EXPECT_TRUE(form.isVisible());
    form.StartAutoClose(QStringLiteral("Veröffentlichen..."));
    EXPECT_EQ(form.WaitMessage->text(), "Veröffentlichen...");
    EXPECT_FALSE(form.CloseButtonPanel->isVisible());
    form.Finish(QStringLiteral("Erledigt"));
    EXPECT_FALSE(form.isVisible());
}

TEST(pltProgressWindow, ShowsTheReadersProgress)
{
    TpltProgressWindow window;
    window.Install();
    TspProgressForm progress;
    progress.Start("plan.syv", 1000);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.windowTitle(), QString::fromStdString(progress.Caption));
    progress.Update(600);
    // Compared with the reader's own fields instead of fixed numbers, so the test does not depend
    // on how the progress is scaled.
    EXPECT_EQ(window.CurrentBar->value(), progress.CurrentBar);
    EXPECT_EQ(window.OverallBar->maximum(), progress.OverallMax);
    progress.Hide();
    EXPECT_FALSE(window.isVisible());
    // Uninstalling leaves no view behind, so later progress does not reach this local window once
    // it is gone.
    window.Uninstall();
    EXPECT_EQ(TspProgressForm::View(), nullptr);
}

TEST(pltAuxForms, ScaleForm)
{
    TutlScaleForm form;
    form.SetDistance(2.5);
    // The proposed drawing distance is the actual one times 1000, 2.5 giving 2500, and the scale
    // starts at 1. Decimals are written with a comma.
    EXPECT_EQ(form.EditDistanceAct->text(), "2,500");
    EXPECT_EQ(form.EditDistanceScale->text(), "2500");
    EXPECT_EQ(form.EditScale->text(), "1,000");
    EXPECT_TRUE(form.OkButton->isEnabled());
    form.EditDistanceScale->setText(QStringLiteral("1250"));
    form.EditDistanceScaleChange();
    // 1250 entered against the proposed 2500 gives 1250 / 2500 = 0.5.
    EXPECT_EQ(form.EditScale->text(), "0,500");
    form.EditDistanceScale->setText(QStringLiteral("zwölf"));
    form.EditDistanceScaleChange();
    // Text that is no number puts the scale back to 1, blocks OK and selects the entry, so that
    // typing replaces it.
    EXPECT_EQ(form.EditScale->text(), "1,0");
    EXPECT_FALSE(form.OkButton->isEnabled());
    EXPECT_EQ(form.EditDistanceScale->selectedText(), "zwölf");
    // a distance of 0 or less proposes nothing instead of dividing by it
    for (double d : {0.0, -1.0})
    {
        form.SetDistance(d);
        EXPECT_FALSE(form.OkButton->isEnabled()) << d;
        EXPECT_TRUE(form.EditScale->text().isEmpty()) << d;
        form.EditDistanceScale->setText(QStringLiteral("1000"));
        form.EditDistanceScaleChange();
        // Even a valid entry does not bring OK back while the actual distance is unusable.
        EXPECT_FALSE(form.OkButton->isEnabled()) << d;
    }
}

TEST(pltAuxForms, UpdateDialog)
{
    TAnsweringDialogs dialogs;
    TWebUpdateDialog dialog;
    bool downloadEnabled = true, infoVisible = true;
    int height = 0;
    // Runs in place of the modal loop, so the dialog's state is recorded while Execute is still
    // under way. The returned code becomes the result of Execute.
    dialogs.Modal = [&](QDialog& d)
    {
        auto& u = static_cast<TWebUpdateDialog&>(d);
        downloadEnabled = u.DownloadButton->isEnabled();
        // isHidden asks for the panel's own flag; isVisible would also be false whenever the
        // dialog itself is not on screen.
        infoVisible = !u.InfoPanel->isHidden();
        height = u.height();
        return int(TWebUpdateDialog::mrDownload);
    };
    EXPECT_EQ(dialog.Execute("neu", "2.1.0.5", "2.1.0.12", false, QString()), 12);
    EXPECT_FALSE(downloadEnabled);
    EXPECT_FALSE(infoVisible);
    // Without information text the dialog shrinks to 225; with the panel it is 370 high.
    EXPECT_EQ(height, 225);
    EXPECT_EQ(dialog.LocalVersionLabel->text(), "2.1.0.5");
    EXPECT_EQ(dialog.RemoteVersionLabel->text(), "2.1.0.12");
    dialog.Execute("neu", "1", "2", true, QStringLiteral("Neuerungen"));
    EXPECT_TRUE(downloadEnabled);
    EXPECT_TRUE(infoVisible);
    EXPECT_EQ(height, 370);
    EXPECT_EQ(dialog.InfoMemo->toPlainText(), "Neuerungen");
    EXPECT_EQ(dialog.windowTitle(), "Update Information");
}

TEST(pltAuxForms, AboutBox)
{
    TSYicForm about;
    about.FormActivate();
    EXPECT_FALSE(about.DatumLabel->text().isEmpty());
    EXPECT_TRUE(about.NoticeLabel->text().contains(QString::number(QDate::currentDate().year())));
    EXPECT_TRUE(AboutNotice(2031).contains("2031"));
}

TEST(pltAuxForms, TraceLogViewer)
{
    TutlTraceLog log;
    log.Enable();
    log.BeginEntry("Datei lesen");
    log.AddProperty("Datei", "plan.syv", 0);
    // Begun while "Datei lesen" is still open, so it becomes that entry's child. The two EndEntry
    // calls close the inner entry first.
    log.BeginEntry("Wand W1");
    log.EndEntry(true);
    log.EndEntry(false);
    TutlTraceLogViewer viewer;
    viewer.ShowLog(&log);
    viewer.show();
    ASSERT_EQ(viewer.LogTree->topLevelItemCount(), 1);
    EXPECT_EQ(viewer.LogTree->topLevelItem(0)->childCount(), 1);
    // Selecting an entry fills the detail list; the property added above is expected in its second
    // row.
    viewer.LogTree->setCurrentItem(viewer.LogTree->topLevelItem(0));
    ASSERT_GE(viewer.DetailListView->topLevelItemCount(), 2);
    EXPECT_EQ(viewer.DetailListView->topLevelItem(1)->text(0), "Datei");
    EXPECT_EQ(viewer.DetailListView->topLevelItem(1)->text(1), "plan.syv");
    EXPECT_FALSE(viewer.ToggleBreakpoint->isEnabled());
    // Clearing empties the log itself as well as the tree that shows it.
    viewer.Button2Click(); // "Clear"
    EXPECT_TRUE(log.RootEntries().empty());
    EXPECT_EQ(viewer.LogTree->topLevelItemCount(), 0);
    viewer.TraceButton->setChecked(false);
    viewer.Button1Click(); // "C&lose" switches tracing as the button says
    EXPECT_FALSE(log.Enabled());
    EXPECT_FALSE(viewer.isVisible());
    // Closing also lets go of the log, so the viewer keeps no pointer to it.
    EXPECT_EQ(viewer.Log(), nullptr);
}
