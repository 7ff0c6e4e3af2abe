#include "Viewer/svStartList.h"

#include "App/syApp.h"
#include "App/syStartModules.h"
#include "Controllers/ctrlCursors.h"
#include "Controllers/ctrlDocuments.h"
#include "Platform/pltApplication.h"
#include "Platform/pltAuxForms.h"
#include "Platform/pltCrashHandler.h"
#include "Platform/pltFileLock.h"
#include "Platform/pltHttp.h"
#include "Platform/pltImageStrip.h"
#include "Platform/pltMainWindow.h"
#include "Platform/pltMessageSink.h"
#include "Platform/pltPictureConverter.h"
#include "Platform/pltProgressForms.h"
#include "Platform/pltProgressWindow.h"
#include "Platform/pltViewerForm.h"
#include "Platform/pltPropTransaction.h"
#include "Platform/pltPropertyEditors.h"
#include "Platform/pltPropertyView.h"
#include "Persistence/spFilers.h"
#include "Root/wModel.h"
#include "Root/wRootSeams.h"
#include "Shell/syFileLock.h"
#include "Shell/syShellServices.h"
#include "Shell/syWebUpdate.h"
#include "Shell/syZoom.h"
#include "Utils/utlCommandLine.h"
#include "Viewer/svConfirmation.h"
#include "Utils/utlServices.h"

#include <QIcon>

#include <cstdio>
#include <memory>

namespace sy
{

namespace
{

// The version the program reports as its file version.
class TProgramInfo : public IutlPlatformInfo
{
public:
    uint32_t GetVersionValue() override { return 10; } // a current system of the NT family
    bool GetFileVersion(uint32_t& ms, uint32_t& ls) override
    {
        unsigned v[4] = {0, 0, 0, 0};
        if (std::sscanf(SY_PROGRAM_VERSION, "%u.%u.%u.%u", &v[0], &v[1], &v[2], &v[3]) < 1)
            return false;
        ms = (v[0] << 16) | (v[1] & 0xFFFFu);
        ls = (v[2] << 16) | (v[3] & 0xFFFFu);
        return true;
    }
};

TpltMessageSink gMessageSink;
TsvConfirmation gConfirmation;

// The model's file lock on the platform's: a lock that cannot be taken is no
// lock (the model opens anyway).
class TModelFileLock : public IwFileLock
{
public:
    explicit TModelFileLock(std::unique_ptr<IFileLock> lock) : fLock(std::move(lock)) {}

private:
    std::unique_ptr<IFileLock> fLock;
};

std::unique_ptr<IwFileLock> ModelFileLock(const std::string& fileName)
{
    try
    {
        std::unique_ptr<IFileLock> lock = LockFile(fileName);
        if (!lock)
            return nullptr;
        return std::make_unique<TModelFileLock>(std::move(lock));
    }
    catch (const EFileLockError&)
    {
        return nullptr;
    }
}

TViewerBaseForm* OpenDocumentWindow(const std::string& fileName)
{
    TModel* root = nullptr;
    TDocument* document = TSYApp::Instance().OpenFile(fileName, root);
    if (!document || !root)
        return nullptr;
    // held for as long as the model lives; a lock that cannot be taken is none
    root->OpenFileLock(fileName);
    return new TsvViewerForm(document);
}

} // namespace

std::string ProgramVersion()
{
    return GetSoftwareVersion();
}

void BuildStartList(TStartList& list, TspFilerHierarchy* hierarchy)
{
    TspFilerHierarchy& filers = hierarchy ? *hierarchy : TspFilerHierarchy::Instance();
    BuildCoreStartList(list, filers,
                       [](TStartSlot at, TStartList& entries)
                       {
                           switch (at)
                           {
                           case TStartSlot::Foundation:
                               // the platform's answers the foundation's start code asks for
                               entries.Add(
                                   "PlatformInfo", [] { SetPlatformInfo(std::make_unique<TProgramInfo>()); },
                                   [] { SetPlatformInfo(nullptr); });
                               entries.Add(
                                   "MessageSink", [] { SetMessageSink(&gMessageSink); },
                                   [] { SetMessageSink(nullptr); });
                               break;
                           case TStartSlot::Drawing:
                               entries.Add(
                                   "PictureConverter", [] { RegisterPictureConverter(); },
                                   [] { UnregisterPictureConverter(); });
                               entries.Add(
                                   "ImageStrips", [] { RegisterImageStrips(); },
                                   [] { UnregisterImageStrips(); });
                               break;
                           case TStartSlot::ModelFile:
                               // the model holds its file locked through the platform's lock
                               entries.Add(
                                   "ModelFileLock", [] { wRoot::SetFileLockFactory(ModelFileLock); },
                                   [] { wRoot::SetFileLockFactory({}); });
                               // deleting asks through the main window's message box
                               entries.Add(
                                   "Confirmation", [] { wRoot::SetConfirmation(&gConfirmation); },
                                   [] { wRoot::SetConfirmation(nullptr); });
                               break;
                           case TStartSlot::PropertyView:
                               entries.Add(
                                   "PropertyEditors", [] { RegisterPropertyEditors(); },
                                   [] { UnregisterPropertyEditors(); });
                               entries.Add(
                                   "PropertyTransactions", [] { RegisterPropertyTransactions(); },
                                   [] { UnregisterPropertyTransactions(); });
                               break;
                           case TStartSlot::Application:
                               // the main window opens its files through the application object
                               entries.Add(
                                   "DocumentOpener", [] { TsvMainForm::SetDocumentOpener(OpenDocumentWindow); },
                                   [] { TsvMainForm::SetDocumentOpener({}); });
                               break;
                           }
                       });
    // the shell
    list.Add(
        "ProductTexts", [] { RegisterProductTexts(GetSoftwareVersion()); }, [] { UnregisterProductTexts(); });
    list.Add("UpdateOptions", [] { RegisterUpdateOptions(); });
    list.Add("ZoomToolSettings", [] { RegisterZoomToolSettings(); });
    list.Add(
        "ToolCursors", [] { LoadToolCursors(TpltCursorTable::Instance()); },
        [] { TpltCursorTable::Instance().Clear(); });
    // the platform's side of the core's interfaces
    list.Add(
        "FileLock", [] { InstallFileLock(); }, [] { UninstallFileLock(); });
    list.Add(
        "HTTPTransfer", [] { InstallHTTPTransfer(); }, [] { UninstallHTTPTransfer(); });
    // the updater's worker ends before anything it uses goes
    list.Add("ApplicationUpdater", {}, [] { TApplicationUpdater::ReleaseInstance(); });
}

int RunViewer(int argc, char** argv)
{
    // the crash handler is in place before anything else can fail
    InstallCrashReportHandler("");
    TpltApplication app(argc, argv);
    TpltApplication::setApplicationName(QStringLiteral("StavorynViewer"));
    TpltApplication::setApplicationDisplayName(QStringLiteral("StavorynViewer"));

    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.emplace_back(argv[i]);

    TStartList start;
    BuildStartList(start);
    start.Register();
    int code = 0;
    {
        // the forms in their order; the first is the main window
        TMainFormSettings settings;
        settings.Arguments = arguments;
        TsvMainForm main(settings);
        TSYicForm about(&main);
        TwProgressForm progress(&main);
        TpltProgressWindow readerProgress(&main);
        readerProgress.Install();
        TWebUpdateDialog updateDialog(&main);
        TutlTraceLogViewer traceViewer(&main);
        TutlScaleForm scaleForm(&main);
        main.SetAboutBox(&about);
        main.SetUpdateDialog(&updateDialog);
        main.show();
        code = TpltApplication::exec();
        readerProgress.Uninstall();
    }
    start.Release();
    TCommandLineParams::ReleaseInstance();
    UninstallCrashReportHandler();
    return code;
}

} // namespace sy
