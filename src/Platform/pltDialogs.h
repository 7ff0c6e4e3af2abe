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
    // A file to open or to save, chosen in a dialog with a title; the
    // default suffix is added to a name typed without one. Empty when the
    // user cancels (and in seams that do not answer it).
    virtual QString ChooseFile(QWidget* parent, const QString& title, const QString& filter,
                               const QString& defaultSuffix, bool save);
    // A folder, starting at `start`; empty when the user cancels.
    virtual QString ChooseFolder(QWidget* parent, const QString& title, const QString& start);
};

// A filter of description and pattern pairs separated by "|" ("Texte
// (*.txt)|*.TXT") as the file dialogs take it ("Texte (*.txt)"); the
// dialogs match its patterns in any case.
QString pltFileDialogFilter(const QString& pairs);

IpltDialogs& PlatformDialogs();
// nullptr restores the real dialogs; answers the previous seam.
IpltDialogs* SetPlatformDialogs(IpltDialogs* dialogs);

} // namespace sy
