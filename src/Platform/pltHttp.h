#pragma once
// HTTP for the update check: QNetworkAccessManager in the calling thread
// (the updater's worker), with its own event loop per request. Redirects are
// followed only to http(s) and never from https to http; the reply is capped
// at MaxUpdateReplySize; the read time-out and a cancel flag end a request.

#include "Shell/syWebUpdate.h"

#include <QUrl>

#include <functional>

namespace sy
{

class TpltHTTPTransfer : public THTTPTransfer
{
public:
    bool Get(THTTPRequestData& request) override;
    bool PostStream(THTTPRequestData& request) override;

private:
    bool Run(bool post, THTTPRequestData& request);
};

// Whether a request for `from` may follow a redirect to `to` (relative
// targets are resolved against `from`): only to http(s) with a host, and
// never from https to http.
bool RedirectAllowed(const QUrl& from, const QUrl& to);

void InstallHTTPTransfer();
void UninstallHTTPTransfer();

// Runs the function on the UI thread (posted to the application's event
// loop); the updater's hand-over.
void PostToUiThread(std::function<void()> function);

} // namespace sy
