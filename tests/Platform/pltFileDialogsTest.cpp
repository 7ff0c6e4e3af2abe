#include "pltTestApp.h"

#include "Platform/pltApplication.h"
#include "Platform/pltDialogs.h"
#include "Platform/pltMainWindow.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

#include <functional>
#include <string>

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

// The Open dialog's columns kept the toolkit's widths for English texts and
// cut the German ones short even at 1,300 pixels ("670…KiB", "unb…nnt",
// "16.12.2…6 13:40"): each column is as wide as what it shows, in the Open
// dialog and in the program's other file dialogs.
TEST(FileDialogs, TheFileListShowsEverySizeTypeAndDateWhole)
{
    TestApp();
    QTemporaryDir folder;
    for (const char* name : {"Musterhaus.SYV", "ein recht langer Name eines Bauvorhabens.sym", "Plan.pdf"})
    {
        QFile file(folder.filePath(QString::fromUtf8(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(686398, 'x'));
    }
    const auto look = [](QFileDialog& dialog, int files, std::string& cut)
    {
        dialog.resize(1300, 600);
        auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
        ASSERT_NE(view, nullptr);
        QAbstractItemModel* model = view->model();
        // the sizes, types and dates come from a thread of their own
        ASSERT_TRUE(ProcessUntil(
            [&]
            {
                const QModelIndex root = view->rootIndex();
                if (model->rowCount(root) < files)
                    return false;
                for (int row = 0; row < model->rowCount(root); ++row)
                    for (int column = 1; column < 4; ++column)
                        if (model->index(row, column, root).data().toString().isEmpty())
                            return false;
                return true;
            },
            5000));
        // once the view has laid the columns out, nothing is cut
        const auto whole = [view, &cut]
        {
            cut.clear();
            const QAbstractItemView* items = view;
            for (int column = 0; column < 4; ++column)
                if (view->header()->sectionSize(column) < items->sizeHintForColumn(column))
                    cut += std::to_string(column) + ": " + std::to_string(view->header()->sectionSize(column)) +
                           " < " + std::to_string(items->sizeHintForColumn(column)) + "; ";
            return cut.empty();
        };
        ProcessUntil(whole, 2000);
    };
    // The toolkit keeps the list's columns, widths and modes, in the user's
    // settings when a dialog closes and takes them up in the next: each
    // dialog here starts from none, as on a user's first start.
    const auto forgetColumns = []
    {
        QSettings settings(QSettings::UserScope, QStringLiteral("QtProject"));
        settings.remove(QStringLiteral("FileDialog/treeViewHeader"));
    };
    const struct
    {
        const char* Dialog;
        std::function<QString()> Run;
        int Files;
    } dialogs[] = {
        {"Öffnen", [&] { return PlatformDialogs().GetOpenFileName(nullptr, folder.path(), TsvMainForm::OpenFilter()); },
         2},
        {"PDF Export",
         []
         {
             return PlatformDialogs().ChooseFile(nullptr, QStringLiteral("PDF Export"),
                                                 pltFileDialogFilter(QStringLiteral("PDF-Dateien (*.pdf)|*.pdf")),
                                                 QStringLiteral("pdf"), true);
         },
         1},
    };
    for (const auto& d : dialogs)
    {
        SCOPED_TRACE(d.Dialog);
        forgetColumns();
        std::string cut = "not looked at";
        AnswerFileDialog(
            [&](QFileDialog& dialog)
            {
                // the save dialog starts where the last one ended
                if (dialog.directory().absolutePath() != QDir(folder.path()).absolutePath())
                    dialog.setDirectory(folder.path());
                look(dialog, d.Files, cut);
            },
            {});
        EXPECT_TRUE(d.Run().isEmpty());
        EXPECT_EQ(cut, "") << "columns cut short";
    }
    forgetColumns();
}
