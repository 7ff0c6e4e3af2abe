// The program's one locale in the toolkit's own widgets: the numbers of the
// print dialog and the file dialog's list, seen in a run of the program as
// a user starts it (under "C.UTF-8", which names no choice).

#include "Viewer/svStartList.h"

#include "Persistence/spFilers.h"
#include "Platform/pltDialogs.h"
#include "Platform/pltLocale.h"
#include "Platform/pltMainWindow.h"
#include "Platform/pltViewerForm.h"
#include "Samples/smpSamples.h"
#include "Users/usrRights.h"
#include "Utils/utlFormatSettings.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

#include <clocale>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

using namespace sy;

// a namespace of its own: the module's tests are compiled as one unit
namespace svLocale
{
namespace
{

using TSeen = std::map<std::string, std::string>;

std::string Dir()
{
    static const std::string dir = std::string("/tmp/sy-locale-").append(std::to_string(::getpid()));
    return dir;
}

// The child's side: what the program showed, noted as the user met it.
TSeen* gSeen = nullptr;

TsvMainForm* MainWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* main = qobject_cast<TsvMainForm*>(w))
            return main;
    return nullptr;
}

// Notes the row of "list.SYM" in the file dialog's list once the folder
// is read, then cancels the dialog.
void ReadFileList(int round)
{
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    auto* view = dialog ? dialog->findChild<QTreeView*>(QStringLiteral("treeView")) : nullptr;
    QAbstractItemModel* model = view ? view->model() : nullptr;
    const QModelIndex root = view ? view->rootIndex() : QModelIndex();
    for (int row = 0; model && row < model->rowCount(root); ++row)
        if (model->index(row, 0, root).data().toString() == QStringLiteral("list.SYM"))
        {
            (*gSeen)["size"] = model->index(row, 1, root).data().toString().toStdString();
            (*gSeen)["type"] = model->index(row, 2, root).data().toString().toStdString();
            (*gSeen)["time"] = model->index(row, 3, root).data().toString().toStdString();
            dialog->reject();
            return;
        }
    if (round > 400)
    {
        if (dialog)
            dialog->reject();
        return;
    }
    QTimer::singleShot(10, qApp, [round] { ReadFileList(round + 1); });
}

// The print dialog's margin is shown and typed in; the Open dialog is the
// toolkit's own, looked at and cancelled.
struct TLookingDialogs : IpltDialogs
{
    int ExecModal(QDialog& dialog) override
    {
        if (auto* margin = dialog.findChild<QDoubleSpinBox*>(QStringLiteral("dxSpinEditLeftMargin")))
        {
            margin->setValue(1.2);
            (*gSeen)["margin-shown"] = margin->text().toStdString();
            auto* edit = margin->findChild<QLineEdit*>();
            if (!edit)
                return 0;
            edit->selectAll();
            QTest::keyClicks(edit, QStringLiteral("2,5"));
            margin->interpretText();
            (*gSeen)["margin-typed"] = std::to_string(margin->value());
        }
        return 0;
    }
    void ShowMessage(QWidget*, const QString&, const QString& text, bool) override
    {
        (*gSeen)["message"] = text.toStdString();
    }
    QString GetOpenFileName(QWidget* parent, const QString&, const QString& filter) override
    {
        IpltDialogs* self = SetPlatformDialogs(nullptr);
        QTimer::singleShot(0, qApp, [] { ReadFileList(0); });
        PlatformDialogs().GetOpenFileName(parent, QString::fromStdString(Dir() + "/list"), filter);
        SetPlatformDialogs(self);
        return {};
    }
};

// Once the house is shown: its floor plan, "Drucken...", then "Öffnen...",
// then the end.
void WatchProgram()
{
    auto* timer = new QTimer(qApp);
    auto polls = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, qApp,
                     [timer, polls]
                     {
                         TsvMainForm* main = MainWindow();
                         auto* form = main ? dynamic_cast<TsvViewerForm*>(main->ActiveViewerForm()) : nullptr;
                         if (!form && ++*polls < 1200)
                             return;
                         timer->stop();
                         if (form)
                         {
                             // the floor plan: the file information prints nothing
                             form->ViewTabControl->setCurrentWidget(form->FloorPlanSheet);
                             main->PrintItem->trigger();
                             main->OpenItem->trigger();
                             main->close();
                         }
                         QTimer::singleShot(0, qApp, &QCoreApplication::quit);
                     });
    timer->start(25);
}

class LocaleTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        std::filesystem::create_directories(Dir() + "/list");
        test::WriteSampleHouse(Dir() + "/house.SYV", true);
        // 1,234 bytes, last changed on 5 March 2024 at 14:07 local time
        const std::string file = Dir() + "/list/list.SYM";
        std::ofstream(file) << std::string(1234, 'x');
        std::tm when{};
        when.tm_year = 2024 - 1900;
        when.tm_mon = 2;
        when.tm_mday = 5;
        when.tm_hour = 14;
        when.tm_min = 7;
        when.tm_isdst = -1;
        const utimbuf times{std::mktime(&when), std::mktime(&when)};
        ASSERT_EQ(::utime(file.c_str(), &times), 0);
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(Dir()); }

    // The program's entry on the house in a child process (the program's
    // filers stay registered to the process's end); what it showed.
    static TSeen RunProgram()
    {
        const std::string seenFile = Dir() + "/seen";
        std::fflush(nullptr);
        const pid_t child = ::fork();
        if (child == 0)
        {
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
            setenv("LC_ALL", "C.UTF-8", 1);
            setenv("XDG_CONFIG_HOME", (Dir() + "/config").c_str(), 1);
            setenv("XDG_DATA_HOME", (Dir() + "/data").c_str(), 1);
            setenv("SYVIEWER_MACHINE_HIVE", (Dir() + "/config/machine.reg").c_str(), 1);
            setenv("SYVIEWER_CRASH_DIR", (Dir() + "/crash").c_str(), 1);
            TLookingDialogs dialogs;
            TSeen seen;
            gSeen = &seen;
            SetPlatformDialogs(&dialogs);
            qAddPreRoutine([] { QMetaObject::invokeMethod(qApp, &WatchProgram, Qt::QueuedConnection); });
            std::string name = "syviewer", optload = "-optload:none.ini", path = Dir() + "/house.SYV";
            char* argv[] = {name.data(), optload.data(), path.data(), nullptr};
            try
            {
                seen["exit"] = std::to_string(RunViewer(3, argv));
            }
            catch (const std::exception& e)
            {
                seen["exit"] = e.what();
            }
            SetPlatformDialogs(nullptr);
            {
                std::ofstream out(seenFile);
                for (const auto& [key, value] : seen)
                    out << key << ' ' << value << '\n';
            }
            std::exit(0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        TSeen seen;
        std::ifstream in(seenFile);
        for (std::string line; std::getline(in, line);)
        {
            const size_t space = line.find(' ');
            seen[line.substr(0, space)] = space == std::string::npos ? "" : line.substr(space + 1);
        }
        seen["child"] = WIFEXITED(status) ? std::to_string(WEXITSTATUS(status)) : "signal";
        return seen;
    }
};

// The print dialog showed its margins as "1.2" and the file dialog its
// files as "unknown" of "16 Dec", where the program writes "90,04°": Qt's
// widgets followed the system's "C" locale, not the program's German one.
TEST_F(LocaleTest, TheToolkitsWidgetsWriteAndReadNumbersAndDatesAsTheProgramDoes)
{
    const TSeen seen = RunProgram();
    std::string all;
    for (const auto& [key, value] : seen)
        all += key + "=" + value + "; ";
    SCOPED_TRACE(all);
    const auto at = [&seen](const char* key) { return seen.count(key) ? seen.at(key) : "(not seen)"; };
    EXPECT_EQ(at("child"), "0");
    EXPECT_EQ(at("exit"), "0");
    EXPECT_EQ(at("message"), "(not seen)");
    EXPECT_EQ(at("margin-shown"), "1,2");
    EXPECT_EQ(at("margin-typed"), "2.500000");
    EXPECT_EQ(at("time"), "05.03.2024 14:07");
    EXPECT_EQ(at("size"), "1,21 KiB");
    EXPECT_EQ(at("type"), "Einfaches Textdokument");
}

// A user whose locale writes "1.5" gets spin boxes that read "1.5" too, in
// German; without a choice the program is German throughout.
TEST(ProgramLocale, IsGermanWithTheDecimalSeparatorOfTheFormatSettings)
{
    const struct
    {
        char Decimal;
        char Thousand;
    } cases[] = {{',', '.'}, {'.', ','}, {'.', '\''}, {',', ' '}};
    for (const auto& c : cases)
    {
        TFormatSettings settings = TFormatSettings::German();
        settings.DecimalSeparator = c.Decimal;
        settings.ThousandSeparator = c.Thousand;
        const QLocale locale = ProgramLocale(settings);
        SCOPED_TRACE(locale.name().toStdString());
        EXPECT_EQ(locale.language(), QLocale::German);
        EXPECT_EQ(locale.decimalPoint(), QString(QChar::fromLatin1(c.Decimal)));
        EXPECT_EQ(locale.toString(1.5, 'f', 1), QString::fromLatin1(c.Decimal == ',' ? "1,5" : "1.5"));
    }
    EXPECT_EQ(ProgramLocale(TFormatSettings::German()), QLocale(QLocale::German, QLocale::Germany));
}

} // namespace
} // namespace svLocale
