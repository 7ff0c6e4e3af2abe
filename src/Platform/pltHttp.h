#pragma once
// HTTP for the update check: QNetworkAccessManager in the calling thread
// (the updater's worker), with its own event loop per request. Redirects are
// followed only to http(s) and never from https to http; the reply is capped
// at MaxUpdateReplySize; the read time-out and a cancel flag end a request.

#include "Shell/syWebUpdate.h"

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

void InstallHTTPTransfer();
void UninstallHTTPTransfer();

// Runs the function on the UI thread (posted to the application's event
// loop); the updater's hand-over.
void PostToUiThread(std::function<void()> function);

} // namespace sy
