/*
 * Sends one GET or POST through Qt's network classes and blocks the calling thread until the
 * request has ended. Both entry points lead to Run, which builds a manager for that one request
 * and spins a local event loop. The handlers for redirects, arriving data and cancel polling share
 * the buffer and the flag `refused`, which turns an early stop into a failure. The remaining
 * functions register this transfer with the updater and queue work for the application's thread.
 */
#include "Platform/pltHttp.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

#include <memory>

namespace sy
{

namespace
{

bool IsWebScheme(const QUrl& url)
{
    const QString s = url.scheme().toLower();
    return (s == QLatin1String("http") || s == QLatin1String("https")) && !url.host().isEmpty();
}

} // namespace

bool RedirectAllowed(const QUrl& from, const QUrl& to)
{
    const QUrl target = from.resolved(to);
    const bool downgrade = from.scheme().toLower() == QLatin1String("https") &&
                           target.scheme().toLower() != QLatin1String("https");
    return IsWebScheme(target) && !downgrade;
}

bool TpltHTTPTransfer::Get(THTTPRequestData& request)
{
    return Run(false, request);
}

bool TpltHTTPTransfer::PostStream(THTTPRequestData& request)
{
    return Run(true, request);
}

bool TpltHTTPTransfer::Run(bool post, THTTPRequestData& request)
{
    // Cleared before the first return, so a failed request leaves an empty reply rather than the
    // previous one.
    request.Reply.clear();
    const QUrl url(QString::fromStdString(request.URL), QUrl::StrictMode);
    if (!url.isValid() || !IsWebScheme(url))
        return false;
    // The cancel flag is optional. One that is already set ends the call before any network work.
    if (request.Cancel && *request.Cancel)
        return false;

    QNetworkAccessManager manager;
    // The proxy comes from the environment through the options, nowhere else.
    if (!Options.Proxy.Server.empty())
        manager.setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, QString::fromStdString(Options.Proxy.Server),
                                       static_cast<quint16>(Options.Proxy.Port > 0 ? Options.Proxy.Port : 80),
                                       QString::fromStdString(Options.Proxy.UserName),
                                       QString::fromStdString(Options.Proxy.Password)));
    else
        manager.setProxy(QNetworkProxy::NoProxy);

    QNetworkRequest req(url);
    // Under this policy Qt holds a redirect back until redirectAllowed is emitted, so the handler
    // below must answer each one, by that signal or by an abort.
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    req.setMaximumRedirectsAllowed(5);
    // Qt takes milliseconds: 30 seconds become 30000.
    req.setTransferTimeout(Options.ReadTimeOutSeconds * 1000);
    req.setRawHeader("Cache-Control", "no-cache");
    req.setHeader(QNetworkRequest::UserAgentHeader,
                  QStringLiteral("Mozilla/4.0 (compatible; Korventis HTTPClient)"));
    if (Options.BasicAuthentication)
    {
        // Sent with the first request, without waiting for the server's challenge. The pair "a:b"
        // travels as "YTpi".
        const QByteArray credentials =
            QByteArray::fromStdString(Options.UserName + ":" + Options.Password).toBase64();
        req.setRawHeader("Authorization", "Basic " + credentials);
    }
    QNetworkReply* reply;
    if (post)
    {
        req.setHeader(QNetworkRequest::ContentTypeHeader, QString::fromStdString(request.ContentType));
        reply = manager.post(req, QByteArray::fromStdString(request.Content));
    }
    else
        reply = manager.get(req);

    // Declared after the manager and so destroyed before it; the reply is then gone when the
    // manager deletes its remaining children.
    const std::unique_ptr<QNetworkReply> owner(reply);
    QByteArray data;
    bool refused = false;
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::redirected, reply,
                     [&](const QUrl& to)
                     {
                         if (!RedirectAllowed(reply->url(), to))
                         {
                             refused = true;
                             reply->abort();
                         }
                         else
                             emit reply->redirectAllowed();
                     });
    QObject::connect(reply, &QNetworkReply::readyRead, reply,
                     [&]
                     {
                         data += reply->readAll();
                         // Checked with each piece, so an oversized body is cut off while it
                         // arrives and not only after it has been held in full.
                         if (static_cast<size_t>(data.size()) > MaxUpdateReplySize)
                         {
                             refused = true;
                             reply->abort();
                         }
                     });
    // An abort also emits finished, so refusals, errors and normal ends all leave the loop by this
    // one connection.
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // Setting a plain flag wakes no event loop, so a timer has to look at it while the loop waits.
    QTimer cancelPoll;
    cancelPoll.setInterval(20);
    QObject::connect(&cancelPoll, &QTimer::timeout, &loop,
                     [&]
                     {
                         if (request.Cancel && *request.Cancel)
                         {
                             refused = true;
                             reply->abort();
                         }
                     });
    cancelPoll.start();
    // A reply that has already finished would emit no further signal, and the loop would then wait
    // without end.
    if (!reply->isFinished())
        loop.exec();
    cancelPoll.stop();
    // An aborted reply is closed and is not read again. Bytes left over here bypassed the
    // readyRead handler, so the cap is applied once more.
    if (!refused && reply->isOpen())
    {
        data += reply->readAll();
        refused = static_cast<size_t>(data.size()) > MaxUpdateReplySize;
    }
    // Without an HTTP answer the attribute is empty and converts to 0, which fails the 200 to 299
    // test.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const bool ok = !refused && reply->error() == QNetworkReply::NoError && status >= 200 && status < 300;
    if (!ok)
        return false;
    request.Reply = data.toStdString();
    return true;
}

void InstallHTTPTransfer()
{
    SetHTTPTransferFactory([] { return std::make_unique<TpltHTTPTransfer>(); });
}

void UninstallHTTPTransfer()
{
    SetHTTPTransferFactory(nullptr);
}

void PostToUiThread(std::function<void()> function)
{
    // Queued even when the caller is already on the application's thread, so the function does not
    // run inside this call. Without an application object it is dropped.
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, std::move(function), Qt::QueuedConnection);
}

} // namespace sy
