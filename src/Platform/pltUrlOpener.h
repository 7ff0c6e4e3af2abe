#pragma once
// Opening addresses in the user's programs. Web addresses only as http(s)
// URLs built with QUrl; links from file texts as "mailto:" with one address
// or as web addresses; help pages from the program's folder. Nothing that
// was downloaded is ever run.

#include <QUrl>

#include <functional>
#include <string>

namespace sy
{

// "mailto:" plus the text when it is one address: one "@", no "?", no line
// break, no blank, no "," or ";". An invalid URL otherwise.
QUrl MailLinkUrl(const std::string& text);
// The text when it has an http(s) scheme, else "http://" plus the text; an
// invalid URL when the result is not an http(s) URL with a host.
QUrl WebLinkUrl(const std::string& text);

// Opens an http(s) URL; false for anything else.
bool OpenWebUrl(const std::string& text);
// Opens a file text as mail or web link; false when it is neither.
bool OpenMailLink(const std::string& text);
bool OpenWebLink(const std::string& text);

// The help file "SYViewer.html" in the program's folder; the anchor selects a
// topic (empty: the table of contents). False when the page is missing.
bool OpenHelpPage(const std::string& anchor = std::string());
// The platform's help requests (command, data) as the HTML help commands of
// MapHelpCommand: context and topic open the page at the number, index the
// index anchor, close-all does nothing.
bool HandleHelpRequest(int command, int data);
// The program's folder (of the running executable) or the override.
std::string ProgramFolder();
void SetProgramFolder(const std::string& folder);

// Where URLs go (QDesktopServices::openUrl unless a test installs another);
// answers the previous one.
using TUrlSink = std::function<bool(const QUrl&)>;
TUrlSink SetUrlSink(TUrlSink sink);

} // namespace sy
