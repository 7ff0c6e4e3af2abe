/*
 * Asks a server over HTTP for the current program version and brings the answer to the UI thread.
 * Start creates a worker that sleeps until Resume; each try then waits, fetches a reply and
 * compares the versions in a TVersionChecker. The first usable remote version ends the tries and
 * goes through the dispatcher to Notify, which keeps it for OpenPage and RunInstaller. Worker and
 * updater share just one TShared block, held by shared_ptr. The transfer factory has to be
 * installed before a check starts, otherwise each try ends without an answer.
 */
#include "Shell/syWebUpdate.h"

#include "Options/optAccessControls.h"
#include "Options/optTranslation.h"
#include "Utils/utlAssert.h"
#include "Utils/utlMessageSink.h"
#include "Utils/utlServices.h"
#include "Utils/utlTokenizer.h"

#include <chrono>
#include <cstdlib>

namespace sy
{

// BuildUpdateURL fills the directives by position, so parameters added or moved here need the same
// change in ViewerUpdateURLValues.
const char* const DefaultWebUpdateURL =
    "https://update.stavoryn.invalid/updates/update.php?app=%s&version=%s&id=%s&cust=%s&station=%s&qpw=%s"
    "&syuser=%s&sysuser=%s";

namespace
{

// Does not own the cluster; Instance sets it and the destructor of that cluster clears it.
TUpdateOptions* gUpdateOptions = nullptr;

char LowerAscii(char c) noexcept
{
    // Works on A to Z alone, so the comparisons do not depend on the C locale.
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool StartsWithNoCase(const std::string& text, const std::string& head)
{
    if (text.size() < head.size())
        return false;
    for (size_t i = 0; i < head.size(); ++i)
        if (LowerAscii(text[i]) != LowerAscii(head[i]))
            return false;
    return true;
}

bool EqualsNoCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && StartsWithNoCase(a, b);
}

// Digits only, 1 to 65535; anything else 0.
int ParsePort(const std::string& text)
{
    // At most five digits keep the value below 100000, so the int cannot overflow before the range
    // check: "70000" passes the loop and still gives 0.
    if (text.empty() || text.size() > 5)
        return 0;
    int value = 0;
    for (char c : text)
    {
        if (c < '0' || c > '9')
            return 0;
        value = value * 10 + (c - '0');
    }
    return value <= 65535 ? value : 0;
}

THTTPTransferFactory& TransferFactory()
{
    // Constructed on first use, so a setter called during another unit's static initialization
    // already finds it.
    static THTTPTransferFactory factory;
    return factory;
}

TUrlOpenerFunc& GlobalOpener()
{
    static TUrlOpenerFunc opener;
    return opener;
}

std::unique_ptr<TApplicationUpdater>& UpdaterSlot()
{
    static std::unique_ptr<TApplicationUpdater> slot;
    return slot;
}

} // namespace

// --- options -----------------------------------------------------------------------

TUpdateOptions::TUpdateOptions(TAccessControl* control) : ToptSYCluster("Common", false, control) {}

TUpdateOptions::~TUpdateOptions()
{
    // Another TUpdateOptions object may be destroyed while the shared one lives on, so only the
    // shared one resets the pointer. The next Instance call then creates a new cluster.
    if (gUpdateOptions == this)
        gUpdateOptions = nullptr;
}

TUpdateOptions& TUpdateOptions::Instance()
{
    if (!gUpdateOptions)
        gUpdateOptions = ToptAppBase::Instance().CreateCluster<TUpdateOptions>();
    return *gUpdateOptions;
}

void TUpdateOptions::DefineEntries()
{
    AddBoolean("AutoWebUpdate", true);
    AddString("WebUpdateURL", DefaultWebUpdateURL, TAccessControls::Instance().FindControl("ACHidden"));
}

void TUpdateOptions::BuildPages(ToptPageDescriptions& pages)
{
    ToptPageDescription page;
    page.Caption = "Update";
    page.ClusterPath = fPath;
    ToptOptionDescription autoUpdate;
    autoUpdate.Editor = ToptEditorKind::CheckBox;
    // The Entry texts on this page repeat the names from DefineEntries and have to change together
    // with them.
    autoUpdate.Entry = "AutoWebUpdate";
    autoUpdate.Caption = "Auf neue Version prüfen";
    autoUpdate.Group = "Update";
    page.Options.push_back(autoUpdate);
    ToptOptionDescription url;
    url.Editor = ToptEditorKind::Text;
    url.Entry = "WebUpdateURL";
    url.Caption = "Update-URL";
    url.Group = "Update";
    page.Options.push_back(url);
    pages.push_back(std::move(page));
}

void RegisterUpdateOptions()
{
    RegisterOptionTranslation("Common", "Allgemein");
    TUpdateOptions::Instance();
}

// --- URL ---------------------------------------------------------------------------

std::string PercentEncode(const std::string& text)
{
    static const char* const Hex = "0123456789ABCDEF";
    std::string out;
    for (char ch : text)
    {
        // A signed char above 127 would be negative and index outside Hex. Encoding goes byte by
        // byte, so a UTF-8 "ü" becomes "%C3%BC".
        const auto c = static_cast<unsigned char>(ch);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
            c == '.' || c == '_' || c == '~')
            out += ch;
        else
        {
            out += '%';
            out += Hex[c >> 4];
            out += Hex[c & 15];
        }
    }
    return out;
}

// Walks the format once and takes the next value at each "%s": "a=%s&b=%s%%" with "x y" and "1"
// gives "a=x%20y&b=1%" before the URL checks. Values left over at the end are ignored.
std::optional<std::string> BuildUpdateURL(const std::string& format, const std::vector<std::string>& values)
{
    std::string out;
    size_t next = 0;
    for (size_t i = 0; i < format.size(); ++i)
    {
        if (format[i] != '%')
        {
            out += format[i];
            continue;
        }
        if (i + 1 >= format.size())
            return std::nullopt;
        const char d = format[++i];
        if (d == '%')
            out += '%';
        else if (d == 's' && next < values.size())
            out += PercentEncode(values[next++]);
        else
            return std::nullopt;
    }
    size_t hostStart;
    if (StartsWithNoCase(out, "http://"))
        hostStart = 7;
    else if (StartsWithNoCase(out, "https://"))
        hostStart = 8;
    else
        return std::nullopt;
    // The host runs to the first of these characters or to the end of the text. If it ends where
    // it starts, the scheme is followed by no host and the URL is refused.
    const size_t hostEnd = out.find_first_of("/?#", hostStart);
    if ((hostEnd == std::string::npos ? out.size() : hostEnd) == hostStart)
        return std::nullopt;
    // Encoded values cannot hold such bytes, so this catches spaces and control characters of the
    // format itself. Without the cast, UTF-8 bytes would be negative where char is signed and be
    // refused too.
    for (char c : out)
        if (static_cast<unsigned char>(c) <= ' ')
            return std::nullopt;
    return out;
}

std::vector<std::string> ViewerUpdateURLValues(const std::string& version)
{
    return {"SYViewer", version, "2", "", "", "0", "", ""};
}

// --- replies -----------------------------------------------------------------------

bool ParseDownloadable(const std::string& text)
{
    if (EqualsNoCase(text, "true"))
        return true;
    if (EqualsNoCase(text, "false") || text.empty())
        return false;
    // Digits are tested one by one and not converted, so a number of any length works: "+010"
    // gives true, "-00" and "1x" give false, and so does a sign alone.
    size_t i = (text[0] == '-' || text[0] == '+') ? 1 : 0;
    if (i >= text.size())
        return false;
    bool nonZero = false;
    for (; i < text.size(); ++i)
    {
        if (text[i] < '0' || text[i] > '9')
            return false;
        nonZero = nonZero || text[i] != '0';
    }
    return nonZero;
}

TUpdateReply ParseUpdateReply(const std::string& text)
{
    TUpdateReply reply;
    bool seen[6] = {};
    // Runs parallel to Names; the null slot marks Downloadable, the one field that is parsed to a
    // bool instead of copied.
    std::string* fields[6] = {&reply.Version, &reply.InstallFile,   nullptr,
                              &reply.Page,    &reply.ManualVersion, &reply.UpdateInfo};
    static const char* const Names[6] = {"Version", "InstallFile",   "Downloadable",
                                         "Page",    "ManualVersion", "UpdateInfo"};
    size_t pos = 0;
    // The last line needs no line feed: its end is the text size, and pos then becomes size + 1,
    // which ends the loop.
    while (pos <= text.size())
    {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(pos, end - pos);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Splits at the first "=", so a value may hold more of them, as a URL query does. Names
        // are not trimmed: "Version =1" is not recognised.
        const size_t eq = line.find('=');
        if (eq != std::string::npos)
        {
            const std::string name = line.substr(0, eq);
            for (int k = 0; k < 6; ++k)
            {
                // the first line of a name counts, as a name=value list looks it up
                if (!seen[k] && EqualsNoCase(name, Names[k]))
                {
                    seen[k] = true;
                    if (fields[k])
                        *fields[k] = line.substr(eq + 1);
                    else
                        reply.Downloadable = ParseDownloadable(line.substr(eq + 1));
                }
            }
        }
        pos = end + 1;
    }
    return reply;
}

void TFileList::Parse(const std::string& text)
{
    // Each round cuts one entry off the front of the rest: "a;1<br/>b;2" first gives a with 1,
    // then b with 2 through the branch for a missing break.
    Items.clear();
    std::string rest = text;
    static const std::string Break = "<br/>";
    while (rest.find(';') != std::string::npos)
    {
        const size_t semi = rest.find(';');
        const size_t br = rest.find(Break);
        TFileListEntry entry;
        entry.Name = rest.substr(0, semi);
        if (br == std::string::npos)
        {
            // A last entry without its line break: the rest is its value
            // (taking the text after a break that is not there never ends).
            entry.Value = rest.substr(semi + 1);
            Items.push_back(std::move(entry));
            break;
        }
        // With a break before the semicolon, br - semi - 1 would wrap around as an unsigned
        // number; the value stays empty instead.
        if (br > semi)
            entry.Value = rest.substr(semi + 1, br - semi - 1);
        Items.push_back(std::move(entry));
        rest.erase(0, br + Break.size());
    }
}

// --- proxy -------------------------------------------------------------------------

void TWindowsProxySettings::ParseProxyText(const std::string& text)
{
    std::string t = text;
    // "https=" does not contain "http=", so the search cannot stop at the entry for https. From
    // "http=gate:8080 https=gate:8443" it leaves "gate:8080".
    const size_t http = t.find("http=");
    if (http != std::string::npos)
    {
        t = t.substr(http + 5);
        const size_t space = t.find(' ');
        if (space != std::string::npos)
            t.erase(space);
    }
    else
    {
        // the URL form of the proxy variables
        const size_t scheme = t.find("://");
        if (scheme != std::string::npos)
            t.erase(0, scheme + 3);
        const size_t slash = t.find('/');
        if (slash != std::string::npos)
            t.erase(slash);
        // The credentials have to go before the colon is searched, or "user:pw@gate:8080" would
        // give the server "user". Taking the last "@" also removes a password that contains one.
        const size_t at = t.rfind('@');
        if (at != std::string::npos)
            t.erase(0, at + 1);
    }
    const size_t colon = t.find(':');
    if (colon != std::string::npos)
    {
        Server = t.substr(0, colon);
        Port = ParsePort(t.substr(colon + 1));
    }
    else
    {
        Server = t;
        Port = 0;
    }
    // The host alone decides. Port 0 stands for a missing or unreadable port and does not disable
    // the proxy.
    Enabled = !Server.empty();
}

TWindowsProxySettings TWindowsProxySettings::FromEnvironment()
{
    TWindowsProxySettings settings;
    const char* text = std::getenv("http_proxy");
    // A variable that is set but empty counts as not set.
    if (!text || !*text)
        text = std::getenv("HTTP_PROXY");
    if (text && *text)
        settings.ParseProxyText(text);
    return settings;
}

// --- transfers ---------------------------------------------------------------------

bool THTTPTransfer::PostForFileList(THTTPRequestData& request, TFileList& list)
{
    request.ContentType = "application/x-www-form-urlencoded";
    if (!PostStream(request))
        return false;
    // Reached only after a successful request, so after a failure the list keeps its earlier
    // entries.
    list.Parse(request.Reply);
    return true;
}

bool THTTPTransfer::PostToString(THTTPRequestData& request, std::string& reply)
{
    request.ContentType = "application/x-www-form-urlencoded";
    // Cleared before the request, so a failure leaves no earlier reply behind.
    reply.clear();
    if (!PostStream(request))
        return false;
    reply = request.Reply;
    return true;
}

void SetHTTPTransferFactory(THTTPTransferFactory factory)
{
    // The slot has no lock and the worker reads it through CreateHTTPTransfer, so it must not be
    // changed while a check runs.
    TransferFactory() = std::move(factory);
}

std::unique_ptr<THTTPTransfer> CreateHTTPTransfer()
{
    const THTTPTransferFactory& factory = TransferFactory();
    // Calling an empty std::function would throw; null tells the caller that no transfer is
    // available.
    return factory ? factory() : nullptr;
}

// --- versions ----------------------------------------------------------------------

TLocalVersionProvider::TLocalVersionProvider() : fVersion(GetSoftwareVersion()) {}

TWebVersionProvider::TWebVersionProvider(std::string url, uint8_t mode, const std::atomic<bool>* cancel)
    : URL(std::move(url)), Mode(mode)
{
    // This runs on the worker thread, where an exception leaving the thread function would end the
    // program.
    try
    {
        std::unique_ptr<THTTPTransfer> transfer = CreateHTTPTransfer();
        if (!transfer)
            return;
        const TWindowsProxySettings proxy = TWindowsProxySettings::FromEnvironment();
        if (proxy.Enabled)
        {
            transfer->Options.Proxy.Server = proxy.Server;
            transfer->Options.Proxy.Port = proxy.Port;
        }
        if (!transfer->IsOnline())
            return;
        THTTPRequestData request;
        request.URL = URL;
        // The flag has to outlive the request; Execute ensures this by holding its own reference
        // to the shared block.
        request.Cancel = cancel;
        if (transfer->Get(request))
            Reply = ParseUpdateReply(request.Reply);
    }
    catch (...)
    {
        // every transfer failure counts as no answer
    }
}

void TWebVersionProvider::GetVersion(std::string& text)
{
    // Mode 1 looks at ManualVersion alone, other modes at Version alone. A reply without the
    // chosen line counts as no answer, even when the other one is there.
    text = Mode == 1 ? Reply.ManualVersion : Reply.Version;
}

TVersionChecker::TVersionChecker(TVersionProvider& local, TVersionProvider& remote)
{
    local.GetVersion(fLocal);
    remote.GetVersion(fRemote);
    try
    {
        fComparison = CompareVersions(fLocal, fRemote);
    }
    catch (const EConvertError&)
    {
        // a number beyond 32 bits in the reply: no usable answer
        fRemote.clear();
        // A 0 by itself would read as equal versions, so callers have to test RemoteVersion for
        // empty first, as Execute does.
        fComparison = 0;
    }
}

// --- updater -----------------------------------------------------------------------

struct TApplicationUpdater::TShared
{
    // Guards the flags and pairs with CV: they change under this mutex before the notification, so
    // a worker about to sleep cannot miss a change.
    std::mutex M;
    std::condition_variable CV;
    bool Resumed = false;
    bool Finished = false;
    bool HandedOver = false;
    // Atomic in addition to the mutex, because it is also read without the lock, by Execute itself
    // and through the pointer in THTTPRequestData::Cancel.
    std::atomic<bool> Terminate{false};
    // Valid only while Terminate is false; the hand-over tests both under M before it uses the
    // pointer.
    TApplicationUpdater* Owner = nullptr;
};

TApplicationUpdater& TApplicationUpdater::Instance()
{
    auto& slot = UpdaterSlot();
    if (!slot)
        slot = std::make_unique<TApplicationUpdater>();
    return *slot;
}

void TApplicationUpdater::ReleaseInstance()
{
    // Moving empties the slot first, so it is already null while the destructor waits for the
    // worker.
    std::unique_ptr<TApplicationUpdater> updater = std::move(UpdaterSlot());
    updater.reset();
}

TApplicationUpdater::TApplicationUpdater() = default;

TApplicationUpdater::~TApplicationUpdater()
{
    Stop();
}

bool TApplicationUpdater::Running() const
{
    if (!fShared)
        return false;
    std::lock_guard<std::mutex> lock(fShared->M);
    // A worker that still waits for Resume counts as running, since Finished is set at the very
    // end of Execute.
    return !fShared->Finished;
}

void TApplicationUpdater::Start(const std::string& url, int tries, int waitSeconds, uint8_t mode)
{
    if (Running())
    {
        MessageSink().ShowMessage(
            "Update-Prüfung ist gerade aktiv und kann erst wieder nach beendeter Prüfung gestartet werden.");
        return;
    }
    // A finished worker still leaves a joinable thread, and assigning to a joinable std::thread
    // would end the program. Stop joins it first.
    Stop();
    fMode = mode;
    fShared = std::make_shared<TShared>();
    fShared->Owner = this;
    // Widened before the multiplication, so a large number of seconds cannot overflow an int. 3
    // gives 3000, or 3 with WaitInMilliseconds.
    const int64_t pauseMs = WaitInMilliseconds ? waitSeconds : int64_t(waitSeconds) * 1000;
    // The thread gets copies of its arguments, so changing Dispatcher or LocalVersionOverride
    // later affects only the next Start.
    fThread = std::thread(&TApplicationUpdater::Execute, fShared, url, tries, pauseMs, mode, Dispatcher,
                          LocalVersionOverride);
}

void TApplicationUpdater::Resume()
{
    if (!fShared)
        return;
    {
        std::lock_guard<std::mutex> lock(fShared->M);
        // Kept as a flag, so a Resume that comes before the worker reaches its wait is not lost.
        fShared->Resumed = true;
    }
    fShared->CV.notify_all();
}

void TApplicationUpdater::Stop()
{
    if (fShared)
    {
        {
            std::lock_guard<std::mutex> lock(fShared->M);
            fShared->Terminate = true;
        }
        fShared->CV.notify_all();
    }
    // Blocks until the worker has left its loop. fShared stays set, and Running then reads false
    // from Finished.
    if (fThread.joinable())
        fThread.join();
}

void TApplicationUpdater::Execute(std::shared_ptr<TShared> shared, std::string url, int tries,
                                  int64_t pauseMs, uint8_t mode, TUiDispatcher dispatcher,
                                  std::string localOverride)
{
    // The worker reads nothing of the updater itself: it may only reach it
    // through the hand-over on the UI thread.
    const auto pause = std::chrono::milliseconds(pauseMs);
    {
        std::unique_lock<std::mutex> lock(shared->M);
        // Terminate ends this wait too, so a check that was never resumed can still be stopped.
        shared->CV.wait(lock, [&] { return shared->Resumed || shared->Terminate.load(); });
    }
    bool answered = false;
    for (int done = 0; done < tries && !answered; ++done)
    {
        {
            std::unique_lock<std::mutex> lock(shared->M);
            // True means Terminate was set; a time-out gives false and goes on to the request. The
            // pause thus comes before the first try as well.
            if (shared->CV.wait_for(lock, pause, [&] { return shared->Terminate.load(); }))
                break;
        }
        std::unique_ptr<TLocalVersionProvider> local =
            localOverride.empty() ? std::make_unique<TLocalVersionProvider>()
                                  : std::make_unique<TLocalVersionProvider>(localOverride);
        TWebVersionProvider web(url, mode, &shared->Terminate);
        if (shared->Terminate)
            break;
        TVersionChecker checker(*local, web);
        // An empty version uses up this try, and the loop goes on after another pause.
        if (checker.RemoteVersion().empty())
            continue;
        answered = true;
        TUpdateResult result;
        result.Comparison = checker.Compare();
        result.LocalVersion = checker.LocalVersion();
        result.RemoteVersion = checker.RemoteVersion();
        result.Downloadable = web.Reply.Downloadable;
        result.UpdateInfo = web.Reply.UpdateInfo;
        result.Page = web.Reply.Page;
        result.InstallFile = web.Reply.InstallFile;
        result.Mode = mode;
        // Captures by value, because a dispatcher may run it after Stop, when Execute has
        // returned. The shared block is then still alive, and Terminate keeps the owner from being
        // touched.
        auto handOver = [shared, result]()
        {
            TApplicationUpdater* owner = nullptr;
            {
                // The lock ends before Notify is called: the callback may call Running, which
                // takes the same non-recursive mutex.
                std::lock_guard<std::mutex> lock(shared->M);
                if (!shared->Terminate)
                    owner = shared->Owner;
            }
            // The owner stops (and so sets Terminate) on the UI thread, where
            // this runs too: it cannot go away while Notify runs.
            if (owner)
                owner->Notify(result);
            {
                std::lock_guard<std::mutex> lock(shared->M);
                shared->HandedOver = true;
            }
            shared->CV.notify_all();
        };
        if (dispatcher)
            dispatcher(handOver);
        else
            handOver();
        std::unique_lock<std::mutex> lock(shared->M);
        // Holds Finished back until Notify has returned, so Running stays true during the
        // callback. Without a dispatcher HandedOver is already set and this passes at once.
        shared->CV.wait(lock, [&] { return shared->HandedOver || shared->Terminate.load(); });
    }
    std::lock_guard<std::mutex> lock(shared->M);
    shared->Finished = true;
}

void TApplicationUpdater::Notify(const TUpdateResult& result)
{
    // Stored before the callback, which may therefore call OpenPage or RunInstaller right away;
    // fDone follows only after it has returned.
    fLast = result;
    if (Callback)
        Callback(result.Comparison, result.LocalVersion, result.RemoteVersion, result.Downloadable,
                 result.UpdateInfo, fMode);
    fDone = true;
}

namespace
{

bool IsWebURL(const std::string& text)
{
    // Page and InstallFile are free text from the reply, so any other scheme, such as "file:", is
    // refused before an opener gets it.
    return StartsWithNoCase(text, "http://") || StartsWithNoCase(text, "https://");
}

} // namespace

void SetWebUrlOpener(TUrlOpenerFunc opener)
{
    GlobalOpener() = std::move(opener);
}

const TUrlOpenerFunc& WebUrlOpener()
{
    return GlobalOpener();
}

bool TApplicationUpdater::OpenPage()
{
    const TUrlOpenerFunc& open = UrlOpener ? UrlOpener : WebUrlOpener();
    // fLast is tested first because the URL test dereferences it; it is empty until a result has
    // been handed over.
    if (!fLast || !open || !IsWebURL(fLast->Page))
        return false;
    return open(fLast->Page);
}

bool TApplicationUpdater::RunInstaller()
{
    // The install file is offered to the browser as a download, never run.
    const TUrlOpenerFunc& open = UrlOpener ? UrlOpener : WebUrlOpener();
    // Downloadable is not tested here; callers get it through Callback and LastResult.
    if (!fLast || !open || !IsWebURL(fLast->InstallFile))
        return false;
    return open(fLast->InstallFile);
}

} // namespace sy
