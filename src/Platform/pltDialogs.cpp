#include "Platform/pltDialogs.h"

#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>

namespace sy
{

namespace
{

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
        return QFileDialog::getOpenFileName(parent, QString(), folder, filter);
    }
    QString ChooseFile(QWidget* parent, const QString& title, const QString& filter, const QString& defaultSuffix,
                       bool save) override
    {
        QFileDialog dialog(parent, title, QString(), filter);
        dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        dialog.setDefaultSuffix(defaultSuffix);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return {};
        return dialog.selectedFiles().front();
    }
    QString ChooseFolder(QWidget* parent, const QString& title, const QString& start) override
    {
        return QFileDialog::getExistingDirectory(parent, title, start);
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
        QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        // the file system tells upper and lower case apart; the pattern of
        // the pair is taken in both
        QStringList both;
        for (const QString& p : patterns)
            for (const QString& c : {p.toLower(), p.toUpper()})
                if (!both.contains(c))
                    both << c;
        const int open = description.lastIndexOf(QLatin1Char('('));
        if (open > 0)
            description = description.left(open).trimmed();
        filters << description + QStringLiteral(" (") + both.join(QLatin1Char(' ')) + QLatin1Char(')');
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
