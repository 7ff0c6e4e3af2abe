// Damaged and foreign files opened through the program's main window, as a
// user opens them: "Öffnen" (Ctrl+O), the file chosen in the Open dialog,
// and the message boxes that follow.

#include "svProgramFixture.h"

#include "Persistence/spCompress.h"
#include "Persistence/spFilers.h"
#include "Platform/pltDialogs.h"
#include "Platform/pltMainWindow.h"
#include "Samples/smpSamples.h"
#include "Users/usrRights.h"

#include <QApplication>
#include <QMdiArea>
#include <QTest>

#include <gtest/gtest.h>

#include "syFileBytes.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace sy;

// a namespace of its own: the module's tests are compiled as one unit
namespace svDamagedFiles
{
namespace
{

// Chooses the file it is given in the Open dialog and notes every message.
struct ChoosingDialogs : IpltDialogs
{
    std::string Chosen;
    int OpenDialogs = 0;
    std::vector<std::pair<QString, bool>> Messages;
    int ExecModal(QDialog&) override { return 0; }
    void ShowMessage(QWidget*, const QString&, const QString& text, bool error) override
    {
        Messages.emplace_back(text, error);
    }
    QString GetOpenFileName(QWidget*, const QString&, const QString&) override
    {
        ++OpenDialogs;
        return QString::fromStdString(Chosen);
    }
};

std::string Dir()
{
    static const std::string dir = std::string("/tmp/sy-damaged-files-").append(std::to_string(::getpid()));
    return dir;
}

std::string PathOf(const std::string& name)
{
    return Dir() + "/" + name;
}

using sy::test::ReadFileBytes;
using sy::test::WriteFileBytes;

const char* const FormatNotRead = "Das Dateiformat konnte nicht gelesen werden!";

QString CannotOpen(const std::string& file)
{
    return QStringLiteral("Die Datei \"%1\" konnte nicht geöffnet werden, sie ist vielleicht beschädigt oder "
                          "von einem anderen Benutzer geöffnet!")
        .arg(QString::fromStdString(file));
}

class DamagedFilesTest : public test::TsvProgramFixture
{
protected:
    static void SetUpTestSuite()
    {
        std::filesystem::create_directories(Dir());
        {
            TspFilerHierarchy hierarchy;
            TSampleSession session(hierarchy);
            TSampleOptions house;
            WriteSampleFile(PathOf("house.SYM"), house, hierarchy);
            house.Viewer = true;
            WriteSampleFile(PathOf("house.SYV"), house, hierarchy);
        }
        // the rights the session's users registered go with it, as the start list registers them again
        UnregisterUserRights();

        const std::vector<uint8_t> model = ReadFileBytes(PathOf("house.SYM"));
        const std::vector<uint8_t> viewer = ReadFileBytes(PathOf("house.SYV"));
        WriteFileBytes(PathOf("half.SYM"),
                       {model.begin(), model.begin() + static_cast<long>(model.size() / 2)});
        std::vector<uint8_t> flipped = viewer;
        for (size_t i = flipped.size() / 2; i < flipped.size() / 2 + 8; ++i)
            flipped[i] ^= 0xFF;
        WriteFileBytes(PathOf("flipped.SYV"), flipped);
        // every byte inflates, the check behind them fails
        std::vector<uint8_t> badCheck = viewer;
        if (!badCheck.empty())
            badCheck.back() ^= 0x01;
        WriteFileBytes(PathOf("badcheck.SYV"), badCheck);
        // the viewer file's block stream without its container, cut inside
        // its second block
        const std::vector<uint8_t> raw = TCompress_ZLIB::Decode(viewer.data(), viewer.size());
        const size_t second = 8 + (raw[4] | raw[5] << 8 | raw[6] << 16 | size_t(raw[7]) << 24);
        WriteFileBytes(PathOf("cutblock.SYV"), {raw.begin(), raw.begin() + static_cast<long>(second + 20)});
        const std::string text = "Dies ist keine Plandatei.\nSie enthält nur Text.\n";
        WriteFileBytes(PathOf("text.SYM"), {text.begin(), text.end()});
        WriteFileBytes(PathOf("empty.SYM"), {});
        WriteFileBytes(PathOf("house.txt"), model);
        WriteFileBytes(PathOf("locked.SYM"), model);
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(Dir()); }

    void SetUp() override
    {
        StartProgram(Dialogs);
        QApplication::setActiveWindow(Main.get());
        QCoreApplication::processEvents();
    }

    // "Öffnen" by its key, the file chosen in the dialog.
    void OpenByKey(const std::string& file)
    {
        Dialogs.Chosen = file;
        const int before = Dialogs.OpenDialogs;
        QTest::keyClick(Main.get(), Qt::Key_O, Qt::ControlModifier);
        QCoreApplication::processEvents();
        ASSERT_EQ(Dialogs.OpenDialogs, before + 1) << "Ctrl+O offered no Open dialog";
    }

    ChoosingDialogs Dialogs;
};

// A text file named like a plan file and a viewer file with bytes flipped
// in its middle were told only that they "may be damaged or opened by
// another user", which sent the user after a colleague for a file that is
// no plan file; each failure now shows what its reader found, under the
// file's name, and only a file that cannot be opened at all gets the
// "cannot be opened" box.
TEST_F(DamagedFilesTest, EachDamagedFileShowsWhatItsReaderFound)
{
    // another process holds the file (a lock on a description of its own)
    const int holder = ::open(PathOf("locked.SYM").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);

    const auto reader = [](const std::string& file, const char* message)
    { return QString::fromStdString(file) + QStringLiteral("\n\n") + QString::fromUtf8(message); };
    const struct
    {
        std::string File;
        // the boxes, in the order they come, each an error box
        std::vector<QString> Boxes;
    } cases[] = {
        {PathOf("text.SYM"), {reader(PathOf("text.SYM"), FormatNotRead)}},
        {PathOf("badcheck.SYV"), {reader(PathOf("badcheck.SYV"), "ZLIB: Datenstrom ist beschädigt")}},
        {PathOf("half.SYM"), {reader(PathOf("half.SYM"), "ZLIB: Datenstrom endet vorzeitig")}},
        {PathOf("cutblock.SYV"), {reader(PathOf("cutblock.SYV"), FormatNotRead)}},
        // read without fault but without a model: the format message, then
        // the box that names the file
        {PathOf("empty.SYM"), {QString::fromUtf8(FormatNotRead), CannotOpen(PathOf("empty.SYM"))}},
        // no plan file's name: nothing is read
        {PathOf("house.txt"), {CannotOpen(PathOf("house.txt"))}},
        // never read: the one reason alone
        {PathOf("missing.SYM"),
         {QStringLiteral("Die Datei \"%1\" wurde nicht gefunden.").arg(QString::fromStdString(PathOf("missing.SYM")))}},
        {PathOf("locked.SYM"),
         {QStringLiteral("Die Datei \"%1\" wird von einem anderen Prozess verwendet.")
              .arg(QString::fromStdString(PathOf("locked.SYM")))}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.File);
        Dialogs.Messages.clear();
        ASSERT_NO_FATAL_FAILURE(OpenByKey(c.File));
        ASSERT_EQ(Dialogs.Messages.size(), c.Boxes.size());
        for (size_t i = 0; i < c.Boxes.size(); ++i)
        {
            EXPECT_EQ(Dialogs.Messages[i].first.toStdString(), c.Boxes[i].toStdString());
            EXPECT_TRUE(Dialogs.Messages[i].second) << "not an error box";
        }
        EXPECT_TRUE(Main->MdiArea()->subWindowList().isEmpty());
    }
    ::close(holder);

    // Bytes flipped in the middle of the compressed data: what the
    // inflater makes of them depends on the bytes, but it is the inflater's
    // or the block reader's finding that the user reads.
    {
        Dialogs.Messages.clear();
        ASSERT_NO_FATAL_FAILURE(OpenByKey(PathOf("flipped.SYV")));
        ASSERT_EQ(Dialogs.Messages.size(), 1u);
        const QString shown = Dialogs.Messages.front().first;
        EXPECT_TRUE(shown == reader(PathOf("flipped.SYV"), "ZLIB: Datenstrom ist beschädigt") ||
                    shown == reader(PathOf("flipped.SYV"), "ZLIB: Datenstrom endet vorzeitig") ||
                    shown == reader(PathOf("flipped.SYV"), FormatNotRead))
            << shown.toStdString();
        EXPECT_TRUE(Main->MdiArea()->subWindowList().isEmpty());
    }

    // nothing of the failures stays behind: the house opens, then the
    // file another process held once it is free
    for (const char* name : {"house.SYV", "locked.SYM"})
    {
        Dialogs.Messages.clear();
        ASSERT_NO_FATAL_FAILURE(OpenByKey(PathOf(name)));
        EXPECT_TRUE(Dialogs.Messages.empty()) << Dialogs.Messages.front().first.toStdString();
    }
    EXPECT_EQ(Main->MdiArea()->subWindowList().size(), 2);
}

} // namespace
} // namespace svDamagedFiles
