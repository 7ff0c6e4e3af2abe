#include "pltTestApp.h"

#include "Platform/pltApplication.h"
#include "Platform/pltDialogs.h"
#include "Platform/pltMainWindow.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace sy;
using namespace sy::test;

namespace
{

// Runs `look` on the modal file dialog the real dialogs put up, then answers
// it with `answer` (an empty answer cancels).
void AnswerFileDialog(std::function<void(QFileDialog&)> look, QString answer)
{
    QTimer::singleShot(0,
                       [look = std::move(look), answer]
                       {
                           QFileDialog* dialog = nullptr;
                           ProcessUntil(
                               [&]
                               {
                                   dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                                   return dialog != nullptr;
                               });
                           ASSERT_NE(dialog, nullptr);
                           look(*dialog);
                           if (answer.isEmpty())
                               dialog->reject();
                           else
                           {
                               dialog->selectFile(answer);
                               // through QDialog: the file dialog hides its own
                               static_cast<QDialog*>(dialog)->accept();
                           }
                       });
}

// The names the dialog lists in its folder, once it has read them.
QStringList ListedNames(QFileDialog& dialog, int expected)
{
    auto* view = dialog.findChild<QAbstractItemView*>(QStringLiteral("listView"));
    if (!view)
        return {};
    QStringList names;
    ProcessUntil(
        [&]
        {
            names.clear();
            QAbstractItemModel* model = view->model();
            const QModelIndex root = view->rootIndex();
            for (int row = 0; row < model->rowCount(root); ++row)
                names << model->index(row, 0, root).data().toString();
            return names.size() >= expected;
        },
        3000);
    names.sort();
    return names;
}

void Touch(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

} // namespace

// The Open dialog showed its raw patterns ("*.[sS][yY][vV] ...") to the user
// as the name of the file type; it names the types and still finds plan files
// in any letter case.
TEST(FileDialogs, OpenDialogNamesThePlanFilesAndFindsThemInAnyCase)
{
    TestApp();
    QTemporaryDir folder;
    for (const char* name : {"a.SYV", "b.syv", "c.Sym", "d.sym", "e.txt"})
        Touch(folder.filePath(QString::fromLatin1(name)));
    QString shownFilter;
    QStringList listed;
    AnswerFileDialog(
        [&](QFileDialog& dialog)
        {
            shownFilter = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))->currentText();
            listed = ListedNames(dialog, 4);
        },
        {});
    EXPECT_TRUE(
        PlatformDialogs().GetOpenFileName(nullptr, folder.path(), TsvMainForm::OpenFilter()).isEmpty());
    EXPECT_EQ(shownFilter, QStringLiteral("Stavoryn-Viewer-Dateien (*.syv *.sym)"));
    EXPECT_EQ(listed, QStringList({"a.SYV", "b.syv", "c.Sym", "d.sym"}));
    EXPECT_EQ(pltFileDialogFilter(QStringLiteral("PDF-Dateien (*.pdf)|*.pdf;*.PDF|Alle Dateien (*.*)|*.*")),
              QStringLiteral("PDF-Dateien (*.pdf);;Alle Dateien (*.*)"));
}

// Every save dialog started in the program's working folder, so that a
// user saving a second PDF had to find the folder of the first again.
TEST(FileDialogs, SaveDialogStartsInTheFolderOfTheLastSave)
{
    TestApp();
    QTemporaryDir folder;
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("Pläne")));
    const QString plans = QDir(folder.filePath(QStringLiteral("Pläne"))).absolutePath();
    const QString filter = pltFileDialogFilter(QStringLiteral("PDF-Dateien (*.pdf)|*.pdf"));
    AnswerFileDialog([](QFileDialog&) {}, plans + QStringLiteral("/erste.pdf"));
    EXPECT_EQ(PlatformDialogs().ChooseFile(nullptr, QStringLiteral("PDF Export"), filter,
                                           QStringLiteral("pdf"), true),
              plans + QStringLiteral("/erste.pdf"));
    QString startedIn;
    AnswerFileDialog([&](QFileDialog& dialog) { startedIn = dialog.directory().absolutePath(); }, {});
    EXPECT_TRUE(PlatformDialogs()
                    .ChooseFile(nullptr, QStringLiteral("PDF Export"), filter, QStringLiteral("pdf"), true)
                    .isEmpty());
    EXPECT_EQ(startedIn, plans);
}

// Qt's own dialogs spoke English in the German program ("Look in:",
// "Cancel"): the program installs Qt's German translations.
TEST(FileDialogs, QtsOwnDialogsSpeakGerman)
{
    TestApp();
    ASSERT_TRUE(InstallQtTranslations(TestApp()));
    QFileDialog dialog(nullptr, QString(), QDir::tempPath());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.show();
    auto* lookIn = dialog.findChild<QLabel*>(QStringLiteral("lookInLabel"));
    ASSERT_NE(lookIn, nullptr);
    EXPECT_EQ(lookIn->text(), QStringLiteral("Suchen in:"));
    QStringList buttons;
    for (QPushButton* b : dialog.findChildren<QPushButton*>())
        buttons << b->text().remove(QLatin1Char('&'));
    EXPECT_TRUE(buttons.contains(QStringLiteral("Abbrechen")))
        << buttons.join(QLatin1Char(',')).toStdString();
}
