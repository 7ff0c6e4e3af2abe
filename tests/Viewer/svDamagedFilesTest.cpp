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
#include "syRunCommand.h"
#include "syTestPaths.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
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

std::string Quoted(const std::string& file)
{
    return "\"" + file + "\"";
}

// The one sentence of a plan file whose content is damaged.
std::string Damaged(const std::string& file, const std::string& what)
{
    return "Die Datei " + Quoted(file) +
           " ist besch\xC3\xA4"
           "digt: " +
           what + ".";
}

const char* const Cut = "sie endet vorzeitig";
const char* const BadData = "ihre komprimierten Daten sind fehlerhaft";
const char* const ContentCut = "ihr Inhalt endet vorzeitig";
const char* const BadContent = "ihr Inhalt ist fehlerhaft";

// The error line sy-modeldump printed, without its "error: "; empty when none.
std::string ModelDumpError(const std::string& file)
{
    const test::TRun run =
        test::RunCommand("timeout 120 " + SyBinDir() + "/sy-modeldump '" + file + "' 2>&1");
    const std::string key = "error: ";
    const size_t at = run.Output.rfind(key);
    if (run.Code != 1 || at == std::string::npos)
        return "exit " + std::to_string(run.Code) + ": " + run.Output;
    const size_t end = run.Output.find('\n', at);
    return run.Output.substr(at + key.size(),
                             end == std::string::npos ? std::string::npos : end - at - key.size());
}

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
        test::WriteSampleHouse(PathOf("house.SYM"));
        test::WriteSampleHouse(PathOf("house.SYV"), true);

        const std::vector<uint8_t> model = ReadFileBytes(PathOf("house.SYM"));
        const std::vector<uint8_t> viewer = ReadFileBytes(PathOf("house.SYV"));
        const auto first = [](const std::vector<uint8_t>& bytes, size_t n)
        { return std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(n)); };
        // the first bytes right, the rest zeros
        const auto zeroTail = [](std::vector<uint8_t> bytes)
        {
            std::fill(bytes.begin() + static_cast<long>(bytes.size() / 2), bytes.end(), 0);
            return bytes;
        };
        // cut inside the container's header, at its first zlib bytes, at a
        // quarter, at half, and before the stream's last block ends
        WriteFileBytes(PathOf("header.SYV"), first(viewer, 4));
        WriteFileBytes(PathOf("start.SYV"), first(viewer, 10));
        WriteFileBytes(PathOf("quarter.SYV"), first(viewer, viewer.size() / 4));
        WriteFileBytes(PathOf("half.SYM"), first(model, model.size() / 2));
        WriteFileBytes(PathOf("end.SYM"), first(model, model.size() - 16));
        WriteFileBytes(PathOf("zeros.SYV"), zeroTail(viewer));
        WriteFileBytes(PathOf("zeros.SYM"), zeroTail(model));
        std::vector<uint8_t> flipped = viewer;
        for (size_t i = flipped.size() / 2; i < flipped.size() / 2 + 8; ++i)
            flipped[i] ^= 0xFF;
        WriteFileBytes(PathOf("flipped.SYV"), flipped);
        // every byte inflates, the check behind them fails
        std::vector<uint8_t> badCheck = viewer;
        if (!badCheck.empty())
            badCheck.back() ^= 0x01;
        WriteFileBytes(PathOf("badcheck.SYV"), badCheck);
        // a content size no container of this file can hold
        std::vector<uint8_t> badSize = viewer;
        std::fill(badSize.begin() + 2, badSize.begin() + 6, 0x7F);
        WriteFileBytes(PathOf("badsize.SYV"), badSize);
        // the viewer file's block stream without its container: cut inside
        // its first block, inside its second block, and its tail zeros
        const std::vector<uint8_t> raw = TCompress_ZLIB::Decode(viewer.data(), viewer.size());
        const size_t second = 8 + (raw[4] | raw[5] << 8 | raw[6] << 16 | size_t(raw[7]) << 24);
        WriteFileBytes(PathOf("firstblock.SYV"), first(raw, 20));
        WriteFileBytes(PathOf("cutblock.SYV"), first(raw, second + 20));
        WriteFileBytes(PathOf("rawzeros.SYV"), zeroTail(raw));
        const std::string text = "Dies ist keine Plandatei.\nSie enthält nur Text.\n";
        WriteFileBytes(PathOf("text.SYM"), {text.begin(), text.end()});
        WriteFileBytes(PathOf("empty.SYM"), {});
        std::filesystem::create_directories(PathOf("Ordner.SYM"));
        WriteFileBytes(PathOf("house.txt"), model);
        WriteFileBytes(PathOf("locked.SYM"), model);
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(Dir()); }

    void SetUp() override {}

    void Start()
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

// A cut plan file, or one whose first bytes are right and the rest zeros,
// was told as its path and then the inflater's "ZLIB: Datenstrom endet
// vorzeitig" or "ist beschädigt"; a viewer file cut inside its blocks or
// with bytes flipped got "Das Dateiformat konnte nicht gelesen werden!",
// which blames the format where the data is damaged; an empty file got that
// message without its name, then a second box. A text file named like a
// plan file was told only that it "may be damaged or opened by another
// user". Each failure is now one box with one sentence naming the file, and
// the tools say the same.
TEST_F(DamagedFilesTest, EachDamagedFileShowsOneSentenceNamingTheFileAndWhatIsWrong)
{
    Start();
    // another process holds the file (a lock on a description of its own)
    const int holder = ::open(PathOf("locked.SYM").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);

    const auto reader = [](const std::string& file, const char* message) { return file + "\n\n" + message; };
    const std::string anyDamage = "(damaged)";
    const struct
    {
        std::string File;
        // the boxes, in the order they come, each an error box;
        // anyDamage: one "is damaged" sentence, its reason by the bytes
        std::vector<std::string> Boxes;
        // sy-modeldump's error line (empty: the box's text)
        std::string Tool;
    } cases[] = {
        {PathOf("header.SYV"), {Damaged(PathOf("header.SYV"), Cut)}, {}},
        {PathOf("start.SYV"), {Damaged(PathOf("start.SYV"), Cut)}, {}},
        {PathOf("quarter.SYV"), {Damaged(PathOf("quarter.SYV"), Cut)}, {}},
        {PathOf("half.SYM"), {Damaged(PathOf("half.SYM"), Cut)}, {}},
        {PathOf("end.SYM"), {Damaged(PathOf("end.SYM"), Cut)}, {}},
        {PathOf("zeros.SYV"), {anyDamage}, {}},
        {PathOf("zeros.SYM"), {anyDamage}, {}},
        {PathOf("flipped.SYV"), {anyDamage}, {}},
        {PathOf("badcheck.SYV"), {Damaged(PathOf("badcheck.SYV"), BadData)}, {}},
        {PathOf("badsize.SYV"),
         {Damaged(PathOf("badsize.SYV"), "die Gr\xC3\xB6\xC3\x9F"
                                         "e ihres Inhalts ist ung\xC3\xBCltig")},
         {}},
        {PathOf("firstblock.SYV"), {Damaged(PathOf("firstblock.SYV"), ContentCut)}, {}},
        {PathOf("cutblock.SYV"), {Damaged(PathOf("cutblock.SYV"), ContentCut)}, {}},
        {PathOf("rawzeros.SYV"), {Damaged(PathOf("rawzeros.SYV"), BadContent)}, {}},
        {PathOf("empty.SYM"), {"Die Datei " + Quoted(PathOf("empty.SYM")) + " ist leer."}, {}},
        {PathOf("Ordner.SYM"), {Quoted(PathOf("Ordner.SYM")) + " ist ein Ordner und keine Datei."}, {}},
        // no plan file at all: the format is what is wrong
        {PathOf("text.SYM"),
         {reader(PathOf("text.SYM"), FormatNotRead)},
         PathOf("text.SYM") + ": " + FormatNotRead},
        // no plan file's name: nothing is read
        {PathOf("house.txt"), {CannotOpen(PathOf("house.txt")).toStdString()}, {}},
        // never read: the one reason alone
        {PathOf("missing.SYM"),
         {"Die Datei " + Quoted(PathOf("missing.SYM")) + " wurde nicht gefunden."},
         {}},
        {PathOf("locked.SYM"),
         {"Die Datei " + Quoted(PathOf("locked.SYM")) + " wird von einem anderen Prozess verwendet."},
         {}},
    };
    const std::vector<std::string> reasons = {Cut, BadData, ContentCut, BadContent};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.File);
        Dialogs.Messages.clear();
        ASSERT_NO_FATAL_FAILURE(OpenByKey(c.File));
        ASSERT_EQ(Dialogs.Messages.size(), c.Boxes.size());
        for (size_t i = 0; i < c.Boxes.size(); ++i)
        {
            const std::string shown = Dialogs.Messages[i].first.toStdString();
            if (c.Boxes[i] == anyDamage)
            {
                EXPECT_TRUE(std::any_of(reasons.begin(), reasons.end(),
                                        [&](const std::string& reason)
                                        { return shown == Damaged(c.File, reason); }))
                    << shown;
            }
            else
            {
                EXPECT_EQ(shown, c.Boxes[i]);
            }
            EXPECT_TRUE(Dialogs.Messages[i].second) << "not an error box";
        }
        EXPECT_TRUE(Main->MdiArea()->subWindowList().isEmpty());
        // the tool tells what the box told (the name-only case has no
        // reading of its own there)
        if (c.File != PathOf("house.txt") && c.File != PathOf("locked.SYM"))
        {
            EXPECT_EQ(ModelDumpError(c.File),
                      c.Tool.empty() ? Dialogs.Messages.front().first.toStdString() : c.Tool);
        }
    }
    ::close(holder);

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

// A folder named like a plan file given on the command line brought up the
// Open dialog without a word, as if the name had been overlooked; a plan
// file named at start that cannot be opened says why, then the dialog
// comes as for a start without a file. A file that opens, or fails to
// read, brings no dialog.
struct StartCase
{
    const char* Name; // in the test folder
    // the boxes' texts for the file's path
    std::vector<std::string> (*Boxes)(const std::string& file);
    int Dialogs;
    int Windows;
};

void PrintTo(const StartCase& c, std::ostream* out)
{
    *out << c.Name;
}

class NamedAtStart : public DamagedFilesTest, public ::testing::WithParamInterface<StartCase>
{
};

TEST_P(NamedAtStart, APlanFileThatIsNoFileSaysWhyBeforeTheOpenDialog)
{
    const StartCase& c = GetParam();
    const std::string file = PathOf(c.Name);
    Arguments = {"-optload:none.ini", file};
    Start();
    // the file named is opened once the window is on the screen
    EXPECT_TRUE(QTest::qWaitFor(
        [this]
        {
            return Dialogs.OpenDialogs != 0 || !Dialogs.Messages.empty() ||
                   !Main->MdiArea()->subWindowList().isEmpty();
        },
        test::kJourneyWaitMs));
    QTest::qWait(50);
    std::vector<std::string> shown;
    for (const auto& [text, error] : Dialogs.Messages)
    {
        shown.push_back(text.toStdString());
        EXPECT_TRUE(error) << "not an error box";
    }
    EXPECT_EQ(shown, c.Boxes(file));
    EXPECT_EQ(Dialogs.OpenDialogs, c.Dialogs);
    EXPECT_EQ(Main->MdiArea()->subWindowList().size(), c.Windows);
}

INSTANTIATE_TEST_SUITE_P(
    DamagedFiles, NamedAtStart,
    ::testing::Values(
        StartCase{"Ordner.SYM",
                  [](const std::string& f)
                  { return std::vector{Quoted(f) + " ist ein Ordner und keine Datei."}; },
                  1, 0},
        StartCase{"missing.SYM",
                  [](const std::string& f)
                  { return std::vector{"Die Datei " + Quoted(f) + " wurde nicht gefunden."}; },
                  1, 0},
        StartCase{"half.SYM", [](const std::string& f) { return std::vector{Damaged(f, Cut)}; }, 0, 0},
        StartCase{"house.SYV", [](const std::string&) { return std::vector<std::string>{}; }, 0, 1}),
    [](const ::testing::TestParamInfo<StartCase>& info)
    {
        std::string name = info.param.Name;
        std::replace(name.begin(), name.end(), '.', '_');
        return name;
    });

} // namespace
} // namespace svDamagedFiles
