#pragma once
// The one locale of the program in Qt's widgets: numbers and dates read and
// typed in Qt's own widgets and dialogs (spin boxes, the file dialog's
// lists) follow the process's format settings, as the program's own texts
// do.

#include <QLocale>
#include <QString>

class QDateTime;
class QFileDialog;

namespace sy
{

struct TFormatSettings;

// A German locale whose decimal separator (and, where one has it, thousand
// separator) is the settings' one; Germany's when none is closer.
QLocale ProgramLocale(const TFormatSettings& settings);

// Makes ProgramLocale of the process's settings Qt's default; widgets made
// afterwards read and write numbers by it. At start, once the user's
// locale has been taken, before the first window is made.
void InstallProgramLocale();

// A file's time as the program writes date and time: the format settings'
// short date and short time.
QString FileTimeText(const QDateTime& time);

// The file dialog's lists show a file's size and time by the program's
// locale (the toolkit's file list writes them by the system's, "C" when
// the user set none).
void FollowProgramLocale(QFileDialog& dialog);

} // namespace sy
