#include "Platform/pltDialogs.h"

#include "Platform/pltLocale.h"

#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QMessageBox>
#include <QTreeView>

namespace sy
{

namespace
{

// The toolkit sizes the file list's columns for English texts of its own
// ("128.88 GB", "10/29/81 02:02PM"), which cut the program's German ones
// ("670,5 KiB", "16.12.2026 13:40") short even in a wide dialog. Size,
// type and date take the width of what they show; the name has the rest.
void FitFileListColumns(QFileDialog& dialog)
{
    auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!view)
        return;
    QHeaderView* header = view->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int column = 1; column < header->count(); ++column)
        header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
}

class TQtDialogs : public IpltDialogs
{
public:
    int ExecModal(QDialog& dialog) override { return dialog.exec(); }
    void ShowMessage(QWidget* parent, const QString& title, const QString& text, bool error) override
    {
        if (error)
            QMessageBox::critical(parent, title, text, QMessageBox::Ok);
        else
            QMessageBox::information(parent, title, text, QMessageBox::Ok);
    }
    QString GetOpenFileName(QWidget* parent, const QString& folder, const QString& filter) override
    {
        QFileDialog dialog(parent, QString(), folder, filter);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        FollowProgramLocale(dialog);
        FitFileListColumns(dialog);
        return Run(dialog);
    }
    QString ChooseFile(QWidget* parent, const QString& title, const QString& filter,
                       const QString& defaultSuffix, bool save) override
    {
        // a dialog chosen again starts where the last one of its kind ended
        QString& last = save ? fLastSaveFolder : fLastOpenFolder;
        QFileDialog dialog(parent, title, last, filter);
        dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        dialog.setDefaultSuffix(defaultSuffix);
        FollowProgramLocale(dialog);
        FitFileListColumns(dialog);
        const QString chosen = Run(dialog);
        if (!chosen.isEmpty())
            last = QFileInfo(chosen).absolutePath();
        return chosen;
    }
    QString ChooseFolder(QWidget* parent, const QString& title, const QString& start) override
    {
        return QFileDialog::getExistingDirectory(parent, title, start);
    }

private:
    QString fLastOpenFolder, fLastSaveFolder;

    // The filters name the types as the user reads them ("*.pdf"): the
    // file system tells upper and lower case apart, the dialog must not.
    static QString Run(QFileDialog& dialog)
    {
        dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return {};
        return dialog.selectedFiles().front();
    }
};

TQtDialogs gQtDialogs;
IpltDialogs* gDialogs = nullptr;

} // namespace

QString IpltDialogs::ChooseFile(QWidget*, const QString&, const QString&, const QString&, bool)
{
    return {};
}

QString IpltDialogs::ChooseFolder(QWidget*, const QString&, const QString&)
{
    return {};
}

QString pltFileDialogFilter(const QString& pairs)
{
    const QStringList parts = pairs.split(QLatin1Char('|'));
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2)
    {
        QString description = parts[i];
        // the dialogs match without regard to case: each pattern once, as
        // the user reads it
        QStringList patterns;
        for (const QString& p : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts))
            if (!patterns.contains(p.toLower()))
                patterns << p.toLower();
        const int open = description.lastIndexOf(QLatin1Char('('));
        if (open > 0)
            description = description.left(open).trimmed();
        filters << description + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return filters.join(QStringLiteral(";;"));
}

IpltDialogs& PlatformDialogs()
{
    return gDialogs ? *gDialogs : gQtDialogs;
}

IpltDialogs* SetPlatformDialogs(IpltDialogs* dialogs)
{
    IpltDialogs* old = gDialogs;
    gDialogs = dialogs;
    return old;
}

} // namespace sy
