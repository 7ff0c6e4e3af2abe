/*
 * Tests the update check from its parts up to the running updater. The parts build the request
 * address, read the reply lines, split file lists and proxy texts, and compare versions. In the
 * updater tests Start prepares a check and Resume lets the worker go; it fetches replies from a
 * fake transfer and hands the outcome to Callback, by way of Dispatcher where one is set. Stop has
 * to end the worker before the data it uses is changed or destroyed.
 */
#include "Shell/syWebUpdate.h"

#include "Utils/utlMessageSink.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

using namespace sy;

TEST(syWebUpdate, OnlyTheStringDirectivesAreFilledAndEncoded)
{
    // Three of the values need encoding: a blank, reserved characters, and a letter made of two
    // UTF-8 bytes, each of which becomes its own %XX. Digits and dots pass unchanged.
    const std::vector<std::string> v = {"SY Viewer", "1.0.0.0", "a&b=c", "\xC3\xA4/?#"};
    struct Case
    {
        const char* Format;
        const char* Expected; // nullptr: the check ends
    };
    const Case cases[] = {
        {"http://h/u?a=%s&v=%s", "http://h/u?a=SY%20Viewer&v=1.0.0.0"},
        {"https://h/u?a=%s&v=%s&i=%s&x=%s",
         "https://h/u?a=SY%20Viewer&v=1.0.0.0&i=a%26b%3Dc&x=%C3%A4%2F%3F%23"},
        {"HTTP://h/?p=100%%", "HTTP://h/?p=100%"},
        {"http://h/", "http://h/"},       // fewer values used than given is fine
        {"http://h/?a=%d", nullptr},      // a stray directive
        {"http://h/?a=%20", nullptr},     // an encoded character reads as a directive
        {"http://h/?a=%", nullptr},       // a lone percent at the end
        {"http://h/%s%s%s%s%s", nullptr}, // more directives than values
        {"ftp://h/?a=%s", nullptr},       // another scheme
        {"file:///etc/passwd", nullptr},
        {"http:///path", nullptr}, // no host
        {"javascript:alert(1)", nullptr},
        {"http://h/a b", nullptr}, // blank in the format
    };
    for (const auto& c : cases)
    {
        const auto url = BuildUpdateURL(c.Format, v);
        if (c.Expected)
        {
            ASSERT_TRUE(url) << c.Format;
            EXPECT_EQ(*url, c.Expected);
        }
        else
            EXPECT_FALSE(url) << c.Format;
    }
    EXPECT_EQ(ViewerUpdateURLValues("2.1.0.5"),
              (std::vector<std::string>{"SYViewer", "2.1.0.5", "2", "", "", "0", "", ""}));
}

TEST(syWebUpdate, ReplyLines)
{
    // Names match without regard to case, as manualversion shows. Only the first equals sign
    // separates name and value, so UpdateInfo keeps a=b, and a line without one is ignored.
    const TUpdateReply r =
        ParseUpdateReply("Version=2.1.0.6\r\nInstallFile=http://h/setup.exe\r\nDownloadable=1\r\n"
                         "Page=https://h/news\r\nmanualversion=3.0\r\nUpdateInfo=a=b\r\n"
                         "Version=9.9\r\nnoise\r\n");
    EXPECT_EQ(r.Version, "2.1.0.6"); // the first line of a name counts
    EXPECT_EQ(r.InstallFile, "http://h/setup.exe");
    EXPECT_TRUE(r.Downloadable);
    EXPECT_EQ(r.Page, "https://h/news");
    EXPECT_EQ(r.ManualVersion, "3.0");
    EXPECT_EQ(r.UpdateInfo, "a=b");
    const TUpdateReply empty = ParseUpdateReply("");
    EXPECT_EQ(empty.Version, "");
    EXPECT_FALSE(empty.Downloadable);

    // A whole number other than zero counts as true, so -1 does and 00 does not; of the words only
    // "true" does, in either case. Text that is only partly a number, such as 1x, is false.
    const std::pair<const char*, bool> flags[] = {
        {"1", true},   {"0", false},   {"TRUE", true}, {"false", false}, {"-1", true},
        {"00", false}, {"yes", false}, {"", false},    {"1x", false},    {"+", false}};
    for (const auto& f : flags)
        EXPECT_EQ(ParseDownloadable(f.first), f.second) << f.first;
}

TEST(syWebUpdate, FileListEntries)
{
    TFileList list;
    list.Parse("a.txt;1<br/>b.txt;2<br/>");
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Items[1].Name, "b.txt");
    EXPECT_EQ(list.Items[1].Value, "2");
    // ";" without "<br/>" once looped for ever; the rest is the last value
    list.Parse("a;1<br/>b;2");
    // Two and not four: Parse replaces the entries of the call before.
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Items[1].Value, "2");
    list.Parse("x<br/>y;z<br/>");
    // The name runs to the first semicolon, the value to the first break. Here the break comes
    // before the semicolon, so the first value is empty; reading goes on after the break with
    // "y;z<br/>", which gives the second entry.
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Items[0].Name, "x<br/>y");
    EXPECT_EQ(list.Items[0].Value, "");
    EXPECT_EQ(list.Items[1].Name, "y");
    EXPECT_EQ(list.Items[1].Value, "z");
    list.Parse("no separator<br/>");
    EXPECT_EQ(list.Count(), 0);
}

TEST(syWebUpdate, ProxyTexts)
{
    struct Case
    {
        const char* Text;
        const char* Server;
        int Port;
    };
    // From a list by scheme the http entry is taken. Scheme, user, password and the closing slash
    // are dropped. A port that is missing, not a number or above 65535 becomes 0, but the server
    // is kept.
    const Case cases[] = {
        {"http=gate:8080 https=gate:8443", "gate", 8080},
        {"gate:3128", "gate", 3128},
        {"gate", "gate", 0},
        {"gate:abc", "gate", 0},
        {"gate:99999", "gate", 0},
        {"http://user:pw@proxy.lan:8888/", "proxy.lan", 8888},
        {"https://proxy.lan", "proxy.lan", 0},
        {"", "", 0},
    };
    for (const auto& c : cases)
    {
        TWindowsProxySettings p;
        p.ParseProxyText(c.Text);
        EXPECT_EQ(p.Server, c.Server) << c.Text;
        EXPECT_EQ(p.Port, c.Port) << c.Text;
        // Only the server name decides; a port of 0 does not switch the proxy off.
        EXPECT_EQ(p.Enabled, *c.Server != 0) << c.Text;
    }
}

namespace
{

struct StaticProvider : TVersionProvider
{
    explicit StaticProvider(std::string v) : V(std::move(v)) {}
    void GetVersion(std::string& t) override { t = V; }
    std::string V;
};

// A transfer answering from a list of replies, counting requests.
struct FakeTransfer : THTTPTransfer
{
    // Lives outside the transfer, because the factory makes new transfers and gives them away,
    // while the test needs replies and counts to outlast them. Requests is atomic since the worker
    // counts while the test reads.
    struct State
    {
        std::vector<std::string> Replies;
        std::atomic<int> Requests{0};
        std::string LastURL;
        bool BlockUntilCancelled = false;
    };
    explicit FakeTransfer(State& s) : S(s) {}
    bool Get(THTTPRequestData& r) override
    {
        // The old count is the index of the reply, so the first request gets Replies[0]. Once the
        // replies are used up a request fails, but it is still counted.
        const int i = S.Requests++;
        S.LastURL = r.URL;
        if (S.BlockUntilCancelled)
        {
            // Ends only through the cancel flag; a request without one would wait here for ever.
            while (!(r.Cancel && *r.Cancel))
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return false;
        }
        if (i >= static_cast<int>(S.Replies.size()))
            return false;
        r.Reply = S.Replies[i];
        return true;
    }
    bool PostStream(THTTPRequestData&) override { return false; }
    State& S;
};

struct UpdaterFixture : ::testing::Test
{
    FakeTransfer::State State;
    struct Call
    {
        int Comparison;
        std::string Local, Remote;
        bool Downloadable;
    };
    std::vector<Call> Calls;
    TApplicationUpdater Updater;

    void SetUp() override
    {
        // Keeps proxy settings of the machine's environment out of the tests.
        unsetenv("http_proxy");
        unsetenv("HTTP_PROXY");
        // The factory captures the fixture, so TearDown has to remove it before the fixture is
        // destroyed.
        SetHTTPTransferFactory([this] { return std::make_unique<FakeTransfer>(State); });
        Updater.LocalVersionOverride = "2.1.0.5";
        // The wait given to Start otherwise counts in seconds; this keeps tests with several tries
        // short.
        Updater.WaitInMilliseconds = true;
        Updater.Callback = [this](int c, const std::string& l, const std::string& r, bool d,
                                  const std::string&, uint8_t) {
            Calls.push_back({c, l, r, d});
        };
    }
    void TearDown() override
    {
        // Stop comes first, as a running worker may still use the factory, State and Calls.
        Updater.Stop();
        SetHTTPTransferFactory(nullptr);
    }
    void WaitUntilFinished()
    {
        // Gives up after 5000 rounds, so a worker that hangs fails the test instead of blocking
        // it. The assertion leaves only this helper; the calling test goes on.
        for (int i = 0; i < 5000 && Updater.Running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_FALSE(Updater.Running());
    }
};

} // namespace

TEST(syWebUpdate, CheckerComparesAndRejectsUnconvertibleVersions)
{
    StaticProvider local("2.1.0.5");
    StaticProvider newer("2.1.0.12"), same("2.1.0.5"), huge("2.1.0.99999999999"), none("");
    // -1 means the local version is older. The parts compare as numbers: 5 is less than 12,
    // although as text "5" would sort after "12".
    EXPECT_EQ(TVersionChecker(local, newer).Compare(), -1);
    EXPECT_EQ(TVersionChecker(local, same).Compare(), 0);
    // a long digit run once threw in the worker; it is now no answer
    TVersionChecker h(local, huge);
    EXPECT_EQ(h.RemoteVersion(), "");
    // An unusable remote version also compares as 0, just like an equal one; only the empty
    // RemoteVersion tells the two apart.
    EXPECT_EQ(h.Compare(), 0);
    EXPECT_EQ(TVersionChecker(local, none).RemoteVersion(), "");
}

TEST_F(UpdaterFixture, NewerVersionIsHandedOverOnceAndEndsTheTries)
{
    State.Replies = {"Version=2.1.0.12\nDownloadable=0\nPage=https://h/news\nInstallFile=file:///bin/sh\n"};
    // After the address come the number of tries, the wait between them and the mode.
    Updater.Start("http://h/u?v=1", 5, 1, 0);
    EXPECT_EQ(State.Requests, 0); // waits for Resume
    Updater.Resume();
    WaitUntilFinished();
    ASSERT_EQ(Calls.size(), 1u);
    EXPECT_EQ(Calls[0].Comparison, -1);
    EXPECT_EQ(Calls[0].Local, "2.1.0.5");
    EXPECT_EQ(Calls[0].Remote, "2.1.0.12");
    EXPECT_FALSE(Calls[0].Downloadable);
    EXPECT_EQ(State.Requests, 1);
    EXPECT_EQ(State.LastURL, "http://h/u?v=1");
    EXPECT_TRUE(Updater.Done());

    std::vector<std::string> opened;
    Updater.UrlOpener = [&](const std::string& u)
    {
        opened.push_back(u);
        return true;
    };
    EXPECT_TRUE(Updater.OpenPage());
    // an install file that is not a web address is never opened, let alone run
    EXPECT_FALSE(Updater.RunInstaller());
    EXPECT_EQ(opened, (std::vector<std::string>{"https://h/news"}));
    // without an opener of its own the updater takes the installed one
    Updater.UrlOpener = nullptr;
    // With no opener installed yet, OpenPage reports failure.
    EXPECT_FALSE(Updater.OpenPage());
    SetWebUrlOpener(
        [&](const std::string& u)
        {
            opened.push_back("installed " + u);
            return true;
        });
    EXPECT_TRUE(Updater.OpenPage());
    // The installed opener is shared by the whole program and refers to the local vector, so it
    // must be gone before the test ends.
    SetWebUrlOpener(nullptr);
    EXPECT_EQ(opened.back(), "installed https://h/news");
}

TEST_F(UpdaterFixture, SameVersionIsReportedAndEndsTheTries)
{
    State.Replies = {"Version=2.1.0.5\n"};
    Updater.Start("http://h/", 5, 1, 0);
    Updater.Resume();
    WaitUntilFinished();
    ASSERT_EQ(Calls.size(), 1u);
    EXPECT_EQ(Calls[0].Comparison, 0);
    EXPECT_EQ(State.Requests, 1);
}

TEST_F(UpdaterFixture, RepliesWithoutVersionUseUpTheTries)
{
    // None of these holds a usable Version, and ManualVersion does not count in mode 0. The fifth
    // request finds no reply left and fails, which uses up a try as well: four replies, five
    // requests.
    State.Replies = {"Page=x\n", "", "Version=\n", "ManualVersion=3\n"};
    Updater.Start("http://h/", 5, 1, 0);
    Updater.Resume();
    WaitUntilFinished();
    EXPECT_TRUE(Calls.empty());
    EXPECT_EQ(State.Requests, 5);
}

TEST_F(UpdaterFixture, ManualModeReadsManualVersion)
{
    State.Replies = {"Version=1.0\nManualVersion=3.0\n"};
    // The last argument, 1, selects manual mode, so 3.0 is reported and not 1.0.
    Updater.Start("http://h/", 5, 1, 1);
    Updater.Resume();
    WaitUntilFinished();
    ASSERT_EQ(Calls.size(), 1u);
    EXPECT_EQ(Calls[0].Remote, "3.0");
}

TEST_F(UpdaterFixture, StopEndsAWaitARequestAndAPendingHandOverAtOnce)
{
    using Clock = std::chrono::steady_clock;
    // a minute's wait
    Updater.WaitInMilliseconds = false;
    Updater.Start("http://h/", 5, 60, 0);
    Updater.Resume();
    auto t0 = Clock::now();
    Updater.Stop();
    // The limit lies far below the 60 seconds of the wait, so passing shows that Stop broke it
    // off.
    EXPECT_LT(Clock::now() - t0, std::chrono::seconds(5));
    EXPECT_FALSE(Updater.Running());

    // a request that hangs
    Updater.WaitInMilliseconds = true;
    State.BlockUntilCancelled = true;
    Updater.Start("http://h/", 5, 1, 0);
    Updater.Resume();
    // Stopping before the request is counted could end the wait instead of the hanging request
    // that is meant here.
    while (State.Requests == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    t0 = Clock::now();
    Updater.Stop();
    EXPECT_LT(Clock::now() - t0, std::chrono::seconds(5));

    // a hand-over the UI thread never runs: stopping does not deadlock, and
    // the late hand-over does nothing
    State.BlockUntilCancelled = false;
    // The count is also the index of the next reply: left at 1, the single reply below would never
    // be given out. Resetting it is possible because Stop has ended the worker.
    State.Requests = 0;
    State.Replies = {"Version=9.0\n"};
    std::vector<std::function<void()>> posted;
    // The worker calls the dispatcher while the test polls the list, so both take this lock.
    std::mutex m;
    Updater.Dispatcher = [&](std::function<void()> f)
    {
        std::lock_guard<std::mutex> lock(m);
        posted.push_back(std::move(f));
    };
    Updater.Start("http://h/", 5, 1, 0);
    Updater.Resume();
    for (;;)
    {
        // The lock is released at the end of each round, which gives the dispatcher its chance to
        // add the function.
        std::lock_guard<std::mutex> lock(m);
        if (!posted.empty())
            break;
    }
    t0 = Clock::now();
    Updater.Stop();
    EXPECT_LT(Clock::now() - t0, std::chrono::seconds(5));
    posted[0]();
    EXPECT_TRUE(Calls.empty());
}

TEST_F(UpdaterFixture, ASecondStartWhileRunningOnlyShowsAMessage)
{
    struct Sink : IMessageSink
    {
        std::vector<std::string> Texts;
        void ShowMessage(const std::string& t) override { Texts.push_back(t); }
    } sink;
    // The former sink is kept and put back at the end, since this one is a local object.
    IMessageSink* old = SetMessageSink(&sink);
    // Without Resume this check stays pending, so the second Start surely finds it running.
    Updater.Start("http://h/", 5, 1, 0);
    Updater.Start("http://other/", 5, 1, 0);
    ASSERT_EQ(sink.Texts.size(), 1u);
    EXPECT_EQ(
        sink.Texts[0],
        "Update-Prüfung ist gerade aktiv und kann erst wieder nach beendeter Prüfung gestartet werden.");
    // No request is made before Resume, so the replies can still be set here.
    State.Replies = {"Version=2.1.0.5\n"};
    Updater.Resume();
    WaitUntilFinished();
    // The refused Start must not have replaced the address of the first check.
    EXPECT_EQ(State.LastURL, "http://h/");
    // once finished, a new check may start
    Updater.Start("http://other/", 5, 1, 0);
    // Still one text, so the new check was accepted. It is never resumed; Stop in TearDown ends
    // it.
    EXPECT_EQ(sink.Texts.size(), 1u);
    SetMessageSink(old);
}
