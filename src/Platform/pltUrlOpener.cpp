/*
 * Turns texts into URLs and hands them to the desktop or to an installed sink. Texts from files go
 * through MailLinkUrl or WebLinkUrl, which answer an invalid URL for what they refuse; Open then
 * returns false without reaching the sink. Help requests end as local HTML pages in the program's
 * folder. The sink and the folder override are process-wide state held in function statics.
 */
#include "Platform/pltUrlOpener.h"

#include "Shell/syShellServices.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QRegularExpression>

#include <unistd.h>

namespace sy
{

namespace
{

TUrlSink& Sink()
{
    static TUrlSink sink;
    return sink;
}

std::string& FolderOverride()
{
    static std::string folder;
    return folder;
}

bool Open(const QUrl& url)
{
    if (!url.isValid())
        return false;
    const TUrlSink& sink = Sink();
    return sink ? sink(url) : QDesktopServices::openUrl(url);
}

bool IsWeb(const QUrl& url)
{
    const QString s = url.scheme().toLower();
    return url.isValid() && (s == QLatin1String("http") || s == QLatin1String("https")) &&
           !url.host().isEmpty();
}

} // namespace

QUrl MailLinkUrl(const std::string& text)
{
    const QString address = QString::fromStdString(text).trimmed();
    if (address.isEmpty() || address.count(QLatin1Char('@')) != 1 || address.startsWith(QLatin1Char('@')) ||
        address.endsWith(QLatin1Char('@')))
        return {};
    // These characters could add header fields, further addresses or escapes to the URL, so a
    // single one rejects the whole text: "x@y?cc=z" gives an invalid URL.
    for (const QChar c : address)
        if (c == QLatin1Char('?') || c == QLatin1Char(',') || c == QLatin1Char(';') || c.isSpace() ||
            c.category() == QChar::Other_Control || c == QLatin1Char('#') || c == QLatin1Char('%'))
            return {};
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(address, QUrl::DecodedMode);
    return url.isValid() ? url : QUrl();
}

QUrl WebLinkUrl(const std::string& text)
{
    QString t = QString::fromStdString(text).trimmed();
    if (t.isEmpty())
        return {};
    for (const QChar c : t)
        if (c.isSpace() || c.category() == QChar::Other_Control)
            return {};
    // A text with a scheme of its own ("file:", "javascript:") is no web
    // link; "host:8080" is a host with a port.
    static const QRegularExpression scheme(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*):(?!\\d+(/|$))"));
    const QRegularExpressionMatch m = scheme.match(t);
    if (m.hasMatch())
    {
        const QString s = m.captured(1).toLower();
        if (s != QLatin1String("http") && s != QLatin1String("https"))
            return {};
    }
    else
        t = QStringLiteral("http://") + t;
    const QUrl url(t, QUrl::StrictMode);
    return IsWeb(url) ? url : QUrl();
}

bool OpenWebUrl(const std::string& text)
{
    // No scheme is added here, unlike in WebLinkUrl: "host/page" has none and is refused.
    const QUrl url(QString::fromStdString(text), QUrl::StrictMode);
    return IsWeb(url) && Open(url);
}

bool OpenMailLink(const std::string& text)
{
    return Open(MailLinkUrl(text));
}

bool OpenWebLink(const std::string& text)
{
    return Open(WebLinkUrl(text));
}

std::string ProgramFolder()
{
    if (!FolderOverride().empty())
        return FolderOverride();
    char buffer[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (n <= 0)
        return ".";
    // readlink writes no terminating zero, so the string is built from the returned length;
    // "/opt/viewer/app" then gives "/opt/viewer".
    const std::string path(buffer, static_cast<size_t>(n));
    return path.substr(0, path.find_last_of('/'));
}

void SetProgramFolder(const std::string& folder)
{
    FolderOverride() = folder;
}

bool OpenHelpPage(const std::string& anchor)
{
    const QString file = QString::fromStdString(ProgramFolder() + "/" + GetApplicationKey() + ".html");
    if (!QFileInfo::exists(file))
        return false;
    QUrl url = QUrl::fromLocalFile(file);
    if (!anchor.empty())
        url.setFragment(QString::fromStdString(anchor));
    return Open(url);
}

bool HandleHelpRequest(int command, int data)
{
    switch (MapHelpCommand(command))
    {
    case 18:
        return true; // close all: the browser's pages stay the user's
    case 2:
        return OpenHelpPage("index");
    default:
        // The number becomes part of the anchor: data 120 opens "topic-120".
        return OpenHelpPage("topic-" + std::to_string(data));
    }
}

TUrlSink SetUrlSink(TUrlSink sink)
{
    // The old sink is moved out before the new one goes in, so the caller can put it back later.
    // An empty sink leads Open back to the desktop's handler.
    TUrlSink old = std::move(Sink());
    Sink() = std::move(sink);
    return old;
}

} // namespace sy
