/*
 * Tests the HTTP transfer and the updater built on it against a small server inside the test
 * process. The server's sockets live on the test's thread and need its event loop, so a blocking
 * transfer runs on a worker thread while ProcessUntil keeps events going here. Replies are stored
 * per path as raw bytes, and a path without one leaves the client waiting, which serves the
 * time-out and cancel cases. The updater reaches the transfer through InstallHTTPTransfer, which
 * has to come before it starts.
 */
#include "pltTestApp.h"

#include "Platform/pltHttp.h"
#include "Shell/syWebUpdate.h"

#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <chrono>
#include <map>

using namespace sy;
using namespace sy::test;

namespace
{

// A tiny HTTP server on 127.0.0.1 answering by path; a path without answer
// never gets one.
class TLocalServer
{
public:
    TLocalServer()
    {
        // Port 0 lets the system pick a free port, so parallel runs do not collide; Url reads the
        // chosen one back.
        EXPECT_TRUE(fServer.listen(QHostAddress::LocalHost, 0));
        QObject::connect(&fServer, &QTcpServer::newConnection, [this] { Accept(); });
    }
    QString Url(const QString& path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(fServer.serverPort()).arg(path);
    }
    // The bytes go out exactly as given, status line and headers included. A second answer for the
    // same path replaces the first.
    void Answer(const QString& path, const QByteArray& raw) { fAnswers[path] = raw; }
    static QByteArray Ok(const QByteArray& body)
    {
        return "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " +
               QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    }
    static QByteArray Redirect(const QByteArray& location)
    {
        return "HTTP/1.1 302 Found\r\nLocation: " + location +
               "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    }
    // Counts requests whose headers arrived completely, including those that get no answer, so a
    // test can wait until a request is really under way.
    int Requests = 0;

private:
    void Accept()
    {
        // One newConnection signal may stand for several waiting connections, so the queue is
        // emptied.
        while (QTcpSocket* s = fServer.nextPendingConnection())
        {
            // A request can arrive in pieces; the buffer is shared with the handler and collects
            // them until the headers are complete.
            auto buffer = std::make_shared<QByteArray>();
            QObject::connect(s, &QTcpSocket::readyRead, s,
                             [this, s, buffer]
                             {
                                 *buffer += s->readAll();
                                 // An empty line ends the headers. Until it has come, the path may
                                 // still be cut off.
                                 if (!buffer->contains("\r\n\r\n"))
                                     return;
                                 ++Requests;
                                 // "GET /v HTTP/1.1" split at the blanks gives "/v" as the second
                                 // word.
                                 const QList<QByteArray> words = buffer->split(' ');
                                 const QString path =
                                     words.size() > 1 ? QString::fromLatin1(words[1]) : QString();
                                 auto it = fAnswers.find(path);
                                 if (it != fAnswers.end())
                                 {
                                     s->write(it->second);
                                     // Closes after the written bytes have gone out, so the reply
                                     // is not cut short. Without an answer the connection stays
                                     // open and silent.
                                     s->disconnectFromHost();
                                 }
                                 buffer->clear();
                             });
        }
    }
    QTcpServer fServer;
    std::map<QString, QByteArray> fAnswers;
};

struct HttpFixture : ::testing::Test
{
    void SetUp() override
    {
        // the test talks to 127.0.0.1 directly, never through a proxy
        for (const char* v :
             {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
            unsetenv(v);
    }
};

// Runs the transfer on a worker thread (as the updater does) while the
// server answers on this one.
bool Fetch(TpltHTTPTransfer& transfer, THTTPRequestData& request)
{
    // The worker sets this last, after the result. The plain bool is read after join, so the two
    // threads do not touch it at the same time.
    std::atomic<bool> finished{false};
    bool ok = false;
    std::thread worker(
        [&]
        {
            ok = transfer.Get(request);
            finished = true;
        });
    ProcessUntil([&] { return finished.load(); }, 20000);
    // Runs no events while it waits, so a transfer still going after the 20 s has to end through
    // its own time-outs.
    worker.join();
    return ok;
}

} // namespace

TEST_F(HttpFixture, RepliesLimitsAndRedirects)
{
    TLocalServer server;
    server.Answer("/v", TLocalServer::Ok("Version=2.1.0.5\r\n"));
    server.Answer("/big", TLocalServer::Ok(QByteArray(70 * 1024, 'x')));
    // Exactly the largest size allowed, to show that the limit itself still passes.
    server.Answer("/limit", TLocalServer::Ok(QByteArray(static_cast<int>(MaxUpdateReplySize), 'y')));
    server.Answer("/missing", "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    server.Answer("/to-ftp", TLocalServer::Redirect("ftp://127.0.0.1/x"));
    server.Answer("/to-file", TLocalServer::Redirect("file:///etc/passwd"));
    server.Answer("/to-v", TLocalServer::Redirect(server.Url("/v").toLatin1()));
    struct Case
    {
        const char* Path;
        bool Ok;
        size_t Size;
    };
    const Case cases[] = {
        {"/v", true, 17},      {"/limit", true, MaxUpdateReplySize},
        {"/big", false, 0},    {"/missing", false, 0},
        {"/to-ftp", false, 0}, {"/to-file", false, 0},
        {"/to-v", true, 17},
    };
    for (const auto& c : cases)
    {
        TpltHTTPTransfer transfer;
        THTTPRequestData request;
        request.URL = server.Url(c.Path).toStdString();
        EXPECT_EQ(Fetch(transfer, request), c.Ok) << c.Path;
        EXPECT_EQ(request.Reply.size(), c.Size) << c.Path;
    }
    // other schemes never leave the machine
    TpltHTTPTransfer transfer;
    THTTPRequestData request;
    request.URL = "file:///etc/passwd";
    // Called on this thread without a worker, since the scheme is refused before any reply would
    // have to be waited for.
    EXPECT_FALSE(transfer.Get(request));
}

// Redirects may go to http or https with a host, but not from https down to http. A relative
// target such as "/y" takes scheme and host from the address it came from, so from https it stays
// https and is allowed.
TEST(pltHttp, RedirectTargets)
{
    struct Case
    {
        const char* From;
        const char* To;
        bool Allowed;
    };
    const Case cases[] = {
        {"http://a/x", "http://b/y", true},
        {"http://a/x", "https://b/y", true},
        {"https://a/x", "https://b/y", true},
        {"https://a/x", "http://b/y", false}, // never less safe
        {"https://a/x", "/y", true},
        {"http://a/x", "ftp://b/y", false},
        {"http://a/x", "file:///etc/passwd", false},
        {"http://a/x", "data:text/plain,x", false},
        {"http://a/x", "http:///nohost", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RedirectAllowed(QUrl(c.From), QUrl(c.To)), c.Allowed) << c.From << " -> " << c.To;
}

TEST_F(HttpFixture, TimeOutAndCancelEndARequest)
{
    TLocalServer server; // "/hang" gets no answer
    using Clock = std::chrono::steady_clock;
    TpltHTTPTransfer transfer;
    // One second keeps the test short; the bound of 10 s below leaves room for a slow machine
    // while still catching a transfer that hangs.
    transfer.Options.ReadTimeOutSeconds = 1;
    THTTPRequestData request;
    request.URL = server.Url("/hang").toStdString();
    auto t0 = Clock::now();
    EXPECT_FALSE(Fetch(transfer, request));
    EXPECT_LT(Clock::now() - t0, std::chrono::seconds(10));

    TpltHTTPTransfer patient; // 60 s: the cancel flag ends it
    std::atomic<bool> cancel{false};
    // The flag is read by the worker while this thread sets it, hence atomic, and it has to live
    // until the worker has been joined.
    request.Cancel = &cancel;
    std::atomic<bool> finished{false};
    // Starts as true, so the check at the end proves that Get really returned false.
    bool ok = true;
    std::thread worker(
        [&]
        {
            ok = patient.Get(request);
            finished = true;
        });
    // The timed-out request above was the first, so a count of 2 means the second has reached the
    // server and the cancel hits a running transfer.
    ProcessUntil([&] { return server.Requests >= 2; });
    // Measured from the cancel; ending within 5 s cannot be the work of the 60 s time-out.
    t0 = Clock::now();
    cancel = true;
    ProcessUntil([&] { return finished.load(); });
    worker.join();
    EXPECT_FALSE(ok);
    EXPECT_LT(Clock::now() - t0, std::chrono::seconds(5));
}

TEST_F(HttpFixture, UpdaterAgainstALocalServer)
{
    TLocalServer server;
    InstallHTTPTransfer();
    struct Case
    {
        const char* Reply;
        bool Called;
        int Comparison;
        bool Downloadable;
    };
    const Case cases[] = {
        {"Version=2.1.0.5\r\n", true, 0, false},                    // same version
        {"Version=2.1.0.12\r\nDownloadable=1\r\n", true, -1, true}, // newer
        {"Version=2.1.0.12\r\nDownloadable=0\r\n", true, -1, false},
        {"InstallFile=http://h/x\r\n", false, 0, false},    // no "Version"
        {"Version=2.1.0.99999999999\r\n", false, 0, false}, // no number of 32 bits
    };
    for (const auto& c : cases)
    {
        server.Answer("/u", TLocalServer::Ok(c.Reply));
        TApplicationUpdater updater;
        updater.LocalVersionOverride = "2.1.0.5";
        updater.WaitInMilliseconds = true;
        // Hands the callback to the UI thread, which is why this thread has to keep processing
        // events until the updater has finished.
        updater.Dispatcher = &PostToUiThread;
        bool called = false;
        // A value no comparison gives, so a callback that never came cannot pass for "same
        // version".
        int comparison = 99;
        bool downloadable = false;
        std::thread::id thread;
        updater.Callback =
            [&](int cmp, const std::string&, const std::string&, bool d, const std::string&, uint8_t)
        {
            called = true;
            comparison = cmp;
            downloadable = d;
            thread = std::this_thread::get_id();
        };
        updater.Start(server.Url("/u").toStdString(), 2, 1, 0);
        updater.Resume();
        ASSERT_TRUE(ProcessUntil([&] { return !updater.Running(); }, 20000)) << c.Reply;
        EXPECT_EQ(called, c.Called) << c.Reply;
        if (c.Called)
        {
            EXPECT_EQ(comparison, c.Comparison) << c.Reply;
            EXPECT_EQ(downloadable, c.Downloadable) << c.Reply;
            EXPECT_EQ(thread, std::this_thread::get_id()); // handed over to the UI thread
        }
    }
    UninstallHTTPTransfer();
}
