/*
 * Creates what a print test needs on first use and takes it down again. The first call of App
 * registers a gtest environment and makes one offscreen QApplication, which the environment
 * deletes after the last test. TTempDir ties a folder on disk to a scope, and TDialogs stands in
 * as the platform's dialogs for its own lifetime, then puts the previous ones back. Nested
 * TDialogs must therefore end in reverse order of their creation.
 */
#pragma once
// What the print platform's tests share: one offscreen application for the
// whole program, temporary folders and the output of poppler's tools.

#include "Platform/pltApplication.h"
#include "Platform/pltDialogs.h"

#include <gtest/gtest.h>

#include "syPdfPages.h"
#include "syRunCommand.h"

#include <QApplication>
#include <QDialog>

#include <array>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace sy::pltPrintTest
{

// The application goes before the program's statics do.
inline QApplication*& AppSlot()
{
    static QApplication* app = nullptr;
    return app;
}

class TAppEnvironment : public ::testing::Environment
{
public:
    void TearDown() override
    {
        delete AppSlot();
        AppSlot() = nullptr;
        AwaitToolkitPoolThreads();
    }
};

inline QApplication& App()
{
    if (!AppSlot())
    {
        // The static runs the registration once; gtest takes ownership of the environment and
        // deletes it itself.
        static const auto* const environment = ::testing::AddGlobalTestEnvironment(new TAppEnvironment);
        (void)environment;
        // Qt picks its platform plugin while QApplication is constructed, so this has to come
        // first.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // QApplication keeps references to argc and argv, so both must outlive it.
        static int argc = 1;
        static char name[] = "test_Platform_Print";
        static char* argv[] = {name, nullptr};
        AppSlot() = new QApplication(argc, argv);
    }
    return *AppSlot();
}

inline std::string RunCommand(const std::string& command)
{
    return test::RunCommand(command).Output;
}

using test::PdfOrientations;

struct TTempDir
{
    TTempDir()
    {
        // mkdtemp writes the unique name over the six X in place, which needs a writable array.
        char pattern[] = "/tmp/sy-print-XXXXXX";
        Path = mkdtemp(pattern);
    }
    ~TTempDir() { std::filesystem::remove_all(Path); }
    std::string Path;
};

// Answers the dialogs instead of the user.
struct TDialogs : IpltDialogs
{
    // 0 is QDialog::Rejected, so a dialog counts as cancelled unless the test sets its own answer.
    std::function<int(QDialog&)> Modal = [](QDialog&) { return 0; };
    QString FileAnswer;
    std::vector<QString> Messages;
    IpltDialogs* Previous = nullptr;
    TDialogs() { Previous = SetPlatformDialogs(this); }
    ~TDialogs() override { SetPlatformDialogs(Previous); }
    int ExecModal(QDialog& d) override { return Modal(d); }
    void ShowMessage(QWidget*, const QString&, const QString& text, bool) override { Messages.push_back(text); }
    QString GetOpenFileName(QWidget*, const QString&, const QString&) override { return {}; }
    QString ChooseFile(QWidget*, const QString&, const QString&, const QString&, bool) override
    {
        return FileAnswer;
    }
};

} // namespace sy::pltPrintTest
