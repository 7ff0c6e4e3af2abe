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
};

TQtDialogs gQtDialogs;
IpltDialogs* gDialogs = nullptr;

} // namespace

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
