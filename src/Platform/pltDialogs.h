#pragma once
// Every modal dialog and message box of the shell goes through this seam, so
// that offscreen tests can answer them.

#include <QString>

class QDialog;
class QWidget;

namespace sy
{

class IpltDialogs
{
public:
    virtual ~IpltDialogs() = default;
    // Runs the dialog modally and answers its result code.
    virtual int ExecModal(QDialog& dialog) = 0;
    // A message box with an OK button.
    virtual void ShowMessage(QWidget* parent, const QString& title, const QString& text, bool error) = 0;
    // An empty text when the user cancels.
    virtual QString GetOpenFileName(QWidget* parent, const QString& folder, const QString& filter) = 0;
};

IpltDialogs& PlatformDialogs();
// nullptr restores the real dialogs; answers the previous seam.
IpltDialogs* SetPlatformDialogs(IpltDialogs* dialogs);

} // namespace sy
