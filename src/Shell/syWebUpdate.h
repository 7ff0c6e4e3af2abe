#pragma once
// The Qt-free half of the web update check: the update options, the request
// URL, the parsers of the server's replies and of the proxy setting, the
// version providers and checker, and the updater that owns the worker
// thread. The transfer itself and the hand-over to the UI thread are
// interfaces that the platform layer implements.

#include "Options/optClusters.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace sy
{

// Option cluster "Common": "AutoWebUpdate" and "WebUpdateURL".
class TUpdateOptions : public ToptSYCluster
{
    SY_CLASS(TUpdateOptions, ToptSYCluster)

public:
    explicit TUpdateOptions(TAccessControl* control = nullptr);
    ~TUpdateOptions() override;
    static TUpdateOptions& Instance();

    void DefineEntries() override;
    void BuildPages(ToptPageDescriptions& pages) override;

    bool GetAutoWebUpdate() const { return GetBoolean("AutoWebUpdate"); }
    void GetWebUpdateURL(std::string& url) const { GetString("WebUpdateURL", url); }
};

// The query part every update URL carries; the host is the server's.
extern const char* const DefaultWebUpdateURL;

// Start code of the update module: caption of "Common", the cluster.
void RegisterUpdateOptions();

// Percent-encodes everything but the unreserved characters of a URL.
std::string PercentEncode(const std::string& text);
// Fills the "%s" of the format in order with the percent-encoded values
// ("%%" stands for "%"). Nothing when the format holds any other directive or
// more "%s" than values, or when the result is not an http(s) URL with a host:
// a setting that does not fit ends the check instead of raising.
std::optional<std::string> BuildUpdateURL(const std::string& format, const std::vector<std::string>& values);
// The values of the viewer's request: "SYViewer", the version, "2", "", "",
// "0", "", "".
std::vector<std::string> ViewerUpdateURLValues(const std::string& version);

// The name=value lines of an update reply.
struct TUpdateReply
{
    std::string Version;
    std::string InstallFile;
    std::string Page;
    bool Downloadable = false;
    std::string ManualVersion;
    std::string UpdateInfo;
};
TUpdateReply ParseUpdateReply(const std::string& text);
// "true"/"false" in any case or a number (0 false); anything else false.
bool ParseDownloadable(const std::string& text);

class TFileListEntry
{
public:
    std::string Name;
    std::string Value;
};

// The entries "name;value<br/>" of a reply. A last entry without "<br/>"
// takes the rest of the text as its value.
class TFileList
{
public:
    void Parse(const std::string& text);
    int Count() const noexcept { return static_cast<int>(Items.size()); }
    std::vector<TFileListEntry> Items;
};

// A named proxy. The text is either the system form
// "http=gate:8080 https=gate:8443" or a proxy variable's URL
// "http://user:pw@gate:8080/".
class TWindowsProxySettings
{
public:
    TWindowsProxySettings() = default;
    // Reads the proxy of http requests from the environment (http_proxy,
    // then HTTP_PROXY); disabled when neither is set.
    static TWindowsProxySettings FromEnvironment();
    void ParseProxyText(const std::string& text);

    bool Enabled = false;
    std::string Server;
    int Port = 0;
};

class TProxyOptions
{
public:
    std::string Server;
    int Port = 0;
    std::string UserName;
    std::string Password;
};

class TSSLOptions
{
public:
    std::string CertificateFile;
    std::string KeyFile;
};

class THTTPClientOptions
{
public:
    bool BasicAuthentication = false;
    std::string UserName;
    std::string Password;
    std::string Host;
    int Port = 80;
    TProxyOptions Proxy;
    int ReadTimeOutSeconds = 60;
    bool StatusEvents = false;
};

// The largest reply the update check takes; a larger one counts as none.
constexpr size_t MaxUpdateReplySize = 64 * 1024;

// A request the platform's transfer runs. `Cancel` ends it at once when set
// from another thread.
class THTTPRequestData
{
public:
    std::string URL;
    std::string ContentType; // of posted content
    std::string Content;     // posted content
    std::string Reply;
    const std::atomic<bool>* Cancel = nullptr;
};

// One HTTP client of the platform. Requests follow redirects only to http(s)
// and never from https to http, take the proxy of the options, end after the
// read time-out and fail when the reply exceeds MaxUpdateReplySize.
class THTTPTransfer
{
public:
    virtual ~THTTPTransfer() = default;
    // True when the request got a complete reply of status 2xx.
    virtual bool Get(THTTPRequestData& request) = 0;
    virtual bool PostStream(THTTPRequestData& request) = 0;
    // Posts form data; the reply becomes the file list.
    bool PostForFileList(THTTPRequestData& request, TFileList& list);
    bool PostToString(THTTPRequestData& request, std::string& reply);
    // Whether the machine is online; true when the platform cannot tell.
    virtual bool IsOnline() { return true; }

    THTTPClientOptions Options;
    TSSLOptions SSLOptions;
    bool WantSSL = false;
};

// Makes a transfer for the calling thread (the worker creates and frees its
// own). Installed by the platform layer.
using THTTPTransferFactory = std::function<std::unique_ptr<THTTPTransfer>()>;
void SetHTTPTransferFactory(THTTPTransferFactory factory);
std::unique_ptr<THTTPTransfer> CreateHTTPTransfer();

class TVersionProvider
{
public:
    virtual ~TVersionProvider() = default;
    virtual void GetVersion(std::string& text) = 0;
};

// The program's own version ("%d.%d.%d.%d"); the text can be given for tests.
class TLocalVersionProvider : public TVersionProvider
{
public:
    TLocalVersionProvider();
    explicit TLocalVersionProvider(std::string version) : fVersion(std::move(version)) {}
    void GetVersion(std::string& text) override { text = fVersion; }

private:
    std::string fVersion;
};

// Asks the server at once when created: only when online; transfer errors
// leave the reply empty.
class TWebVersionProvider : public TVersionProvider
{
public:
    TWebVersionProvider(std::string url, uint8_t mode, const std::atomic<bool>* cancel = nullptr);
    void GetVersion(std::string& text) override;

    std::string URL;
    uint8_t Mode;
    TUpdateReply Reply;
};

// Both versions read once; Compare is -1 when the local version is lower.
// A remote version the tokenizer cannot convert counts as no answer.
class TVersionChecker
{
public:
    TVersionChecker(TVersionProvider& local, TVersionProvider& remote);
    int Compare() const noexcept { return fComparison; }
    const std::string& LocalVersion() const noexcept { return fLocal; }
    const std::string& RemoteVersion() const noexcept { return fRemote; }

private:
    std::string fLocal;
    std::string fRemote;
    int fComparison = 0;
};

// What the worker hands to the UI thread (a copy: nothing of it points into
// the worker's objects).
struct TUpdateResult
{
    int Comparison = 0;
    std::string LocalVersion;
    std::string RemoteVersion;
    bool Downloadable = false;
    std::string UpdateInfo;
    std::string Page;
    std::string InstallFile;
    uint8_t Mode = 0;
};

// Runs a function on the UI thread later (the platform posts it to its event
// loop). Without a dispatcher the function runs on the calling thread.
using TUiDispatcher = std::function<void(std::function<void()>)>;
// Opens an http(s) URL in the user's browser; false when it was refused.
using TUrlOpenerFunc = std::function<bool(const std::string&)>;
// The platform's opener, installed at start (none: nothing is opened).
void SetWebUrlOpener(TUrlOpenerFunc opener);
const TUrlOpenerFunc& WebUrlOpener();

class TApplicationUpdater
{
public:
    using TCallback = std::function<void(int comparison, const std::string& local, const std::string& remote,
                                         bool downloadable, const std::string& info, uint8_t mode)>;

    static TApplicationUpdater& Instance();
    // Ends a running check (at once) and frees the updater.
    static void ReleaseInstance();

    TApplicationUpdater();
    ~TApplicationUpdater();
    TApplicationUpdater(const TApplicationUpdater&) = delete;
    TApplicationUpdater& operator=(const TApplicationUpdater&) = delete;

    // Creates the worker, waiting for Resume; while one runs, shows
    // "Update-Prüfung ist gerade aktiv ..." and changes nothing.
    void Start(const std::string& url, int tries, int waitSeconds, uint8_t mode);
    void Resume();
    // Ends the worker at once and joins it: a wait, a request or a pending
    // hand-over to the UI thread all end.
    void Stop();
    bool Running() const;
    bool Done() const noexcept { return fDone; }

    // Open the reply's page and install file in the browser, only as http(s)
    // URLs; nothing downloaded is ever run.
    bool OpenPage();
    bool RunInstaller();

    TCallback Callback;
    TUiDispatcher Dispatcher;
    // Opens the page and the install file (none: the installed opener).
    TUrlOpenerFunc UrlOpener;
    // The local version used by the worker (empty: the program's version).
    std::string LocalVersionOverride;
    // The wait before each try in milliseconds instead of seconds (tests).
    bool WaitInMilliseconds = false;

    // The last result handed over (set on the UI thread).
    const std::optional<TUpdateResult>& LastResult() const noexcept { return fLast; }

private:
    struct TShared;
    static void Execute(std::shared_ptr<TShared> shared, std::string url, int tries, int64_t pauseMs,
                        uint8_t mode, TUiDispatcher dispatcher, std::string localOverride);
    void Notify(const TUpdateResult& result);

    std::shared_ptr<TShared> fShared;
    std::thread fThread;
    uint8_t fMode = 0;
    bool fDone = false;
    std::optional<TUpdateResult> fLast;
};

} // namespace sy
