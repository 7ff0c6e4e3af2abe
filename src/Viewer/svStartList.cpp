#include "Viewer/svStartList.h"

#include "App/syApp.h"
#include "App/syStartModules.h"
#include "Controllers/ctrlCursors.h"
#include "Controllers/ctrlDocuments.h"
#include "Controllers/ctrlObjectControllers.h"
#include "Framework/UpdateLocks.h"
#include "Framework/UpdateManager.h"
#include "Platform/Print/pltPrinters.h"
#include "Platform/Print/pltViewerPrinting.h"
#include "Platform/Tools/pltToolSeams.h"
#include "Platform/pltApplication.h"
#include "Platform/Options/pltArrowDepictionEditors.h"
#include "Platform/Options/pltOptionDialogs.h"
#include "Platform/Options/pltOptionPages.h"
#include "Platform/pltAuxForms.h"
#include "Platform/pltCrashHandler.h"
#include "Platform/pltHttp.h"
#include "Platform/pltImageStrip.h"
#include "Platform/pltLocale.h"
#include "Platform/pltMainWindow.h"
#include "Platform/pltMessageSink.h"
#include "Platform/pltPainterCanvas.h"
#include "Platform/pltPainterMaps.h"
#include "Platform/pltUiTimer.h"
#include "Platform/pltUrlOpener.h"
#include "Platform/pltPictureConverter.h"
#include "Platform/pltProgressForms.h"
#include "Platform/pltProgressWindow.h"
#include "Platform/pltViewerForm.h"
#include "Platform/pltWorkPacer.h"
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
#include "Views/visColorOptions.h"
#include "Utils/utlFormatSettings.h"
#include "Utils/utlServices.h"

#include <QApplication>
#include <QIcon>
#include <QPalette>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <utility>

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
                               entries.Add(
                                   "UiTimers", [] { RegisterUiTimers(); }, [] { UnregisterUiTimers(); });
                               break;
                           case TStartSlot::Drawing:
                               entries.Add(
                                   "PictureConverter", [] { RegisterPictureConverter(); },
                                   [] { UnregisterPictureConverter(); });
                               entries.Add(
                                   "MeasuringCanvas", [] { RegisterMeasuringCanvas(); },
                                   [] { UnregisterMeasuringCanvas(); });
                               // the views' default background, read when the colours are defined
                               entries.Add(
                                   "ButtonFaceColor",
                                   []
                                   {
                                       visColors::SetButtonFaceSource(
                                           []
                                           { return pltColorRef(QApplication::palette().color(QPalette::Button)); });
                                   },
                                   [] { visColors::SetButtonFaceSource({}); });
                               entries.Add(
                                   "ImageStrips", [] { RegisterImageStrips(); },
                                   [] { UnregisterImageStrips(); });
                               break;
                           case TStartSlot::ModelFile:
                               // the model holds its file locked through the platform's lock
                               entries.Add(
                                   "ModelFileLock", [] { wRoot::SetFileLockFactory(ModelFileLock); },
                                   [] { wRoot::SetFileLockFactory({}); });
                               break;
                           case TStartSlot::PropertyView:
                               entries.Add(
                                   "PropertyEditors", [] { RegisterPropertyEditors(); },
                                   [] { UnregisterPropertyEditors(); });
                               entries.Add(
                                   "PropertyTransactions", [] { RegisterPropertyTransactions(); },
                                   [] { UnregisterPropertyTransactions(); });
                               entries.Add(
                                   "OptionPageEditors", [] { RegisterPageOptionEditors(); },
                                   [] { UnregisterPageOptionEditors(); });
                               entries.Add(
                                   "ArrowDepictionEditor", [] { RegisterArrowDepictionEditor(); },
                                   [] { UnregisterArrowDepictionEditor(); });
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
        "PlatformTools", [] { RegisterPlatformTools(); }, [] { UnregisterPlatformTools(); });
    list.Add(
        "ToolCursors", [] { LoadToolCursors(TpltCursorTable::Instance()); },
        [] { TpltCursorTable::Instance().Clear(); });
    // the platform's side of the core's interfaces
    list.Add(
        "HTTPTransfer", [] { InstallHTTPTransfer(); }, [] { UninstallHTTPTransfer(); });
    // "Website" and "Download" of the update dialog open the reply's addresses
    list.Add(
        "WebUrlOpener", [] { SetWebUrlOpener(OpenWebUrl); }, [] { SetWebUrlOpener({}); });
    // the print system's queues and the PDF printer
    list.Add(
        "Printers", [] { InstallPrinters(); }, [] { UninstallPrinters(); });
    // "Drucken", "Vorschau" and "&PDF Export" of the viewer windows
    list.Add(
        "ViewerPrinting", [] { InstallViewerPrinting(); }, [] { UninstallViewerPrinting(); });
    // the updater's worker ends before anything it uses goes
    list.Add("ApplicationUpdater", {}, [] { TApplicationUpdater::ReleaseInstance(); });
}

namespace
{

// The forms of a run in their order; the first is the main window. Members
// go in reverse, as the locals of a block would.
struct TViewerForms
{
    explicit TViewerForms(const TMainFormSettings& settings)
        : Main(settings), About(&Main), Progress(&Main), ReaderProgress(&Main), OptionDialog(&Main),
          UpdateDialog(&Main), TraceViewer(&Main), ScaleForm(&Main), Pacer(&Progress)
    {
    }
    TsvMainForm Main;
    TSYicForm About;
    TwProgressForm Progress;
    TpltProgressWindow ReaderProgress;
    // made at start like the other forms; no command of the viewer shows it
    ToptOptionDialog OptionDialog;
    TWebUpdateDialog UpdateDialog;
    TutlTraceLogViewer TraceViewer;
    TutlScaleForm ScaleForm;
    // long work on the UI thread (a large view being built) paints the
    // windows as it goes and shows the progress window
    TpltWorkPacer Pacer;
};

// What a run holds until its end. The platform may end the process from
// inside the message loop (exit() when the display connection breaks); the
// exit handler then frees the documents before the modules are released, as
// after a loop that returned.
struct TViewerRun
{
    TStartList Start;
    std::unique_ptr<TViewerForms> Forms;
};

TViewerRun* gRun = nullptr;

void EndRun(TViewerRun& run)
{
    if (run.Forms)
    {
        run.Forms->ReaderProgress.Uninstall();
        run.Forms->Pacer.Uninstall();
        run.Forms.reset();
    }
    run.Start.Release();
    TCommandLineParams::ReleaseInstance();
    UninstallCrashReportHandler();
}

// The end of a run the process ends inside its message loop. The toolkit has
// destroyed its own statics made during the run by now: a form taken apart
// would reach them, so the forms are left to the process's end (no event is
// delivered any more). The documents go first, the modules after them.
void AbandonRun(TViewerRun& run)
{
    if (run.Forms)
    {
        run.Forms->ReaderProgress.Uninstall();
        run.Forms->Pacer.Uninstall();
        (void)run.Forms.release();
    }
    TSYApp::DestroySingleton();
    run.Start.Release();
    TCommandLineParams::ReleaseInstance();
    UninstallCrashReportHandler();
}

// Runs before the destructors of every static made before it was
// registered, among them the update manager's and the locks'.
void EndProcess()
{
    if (TViewerRun* run = std::exchange(gRun, nullptr))
        AbandonRun(*run);
    // nothing that observes or locks is left to reach them
    TUpdateLocks::DestroySingleton();
    TUpdateManager::DestroySingleton();
}

// The toolkit ends the process with exit() right after this warning when the
// display connection breaks. Everything still exists at that point, so the
// run ends here in its usual order rather than in the exit handler, which
// comes after the statics made during the run are gone.
QtMessageHandler gPreviousMessageHandler = nullptr;

void WatchForLostDisplay(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (gPreviousMessageHandler)
        gPreviousMessageHandler(type, context, text);
    else
        std::fprintf(stderr, "%s\n", qPrintable(text));
    if (type == QtWarningMsg && text.startsWith(QLatin1String("The X11 connection broke")))
        if (TViewerRun* run = std::exchange(gRun, nullptr))
            EndRun(*run);
}

void RegisterEndOfProcess()
{
    // the singletons the end frees exist before the handler is registered,
    // so that their statics are destroyed after it
    (void)TUpdateManager::Instance();
    (void)TUpdateLocks::Instance();
    (void)TSYApp::InstanceIfAny();
    (void)TCommandLineParams::Instance();
    (void)TApplicationUpdater::Instance();
    // made by the first tool used, released with the controllers
    (void)TToolActions::Instance();
    static const bool registered = std::atexit(EndProcess) == 0;
    (void)registered;
}

} // namespace

int RunViewer(int argc, char** argv)
{
    // the crash handler is in place before anything else can fail
    InstallCrashReportHandler("");
    // its end comes after the application object's
    const TpltPoolThreadsEnd poolThreadsEnd;
    TpltApplication app(argc, argv);
    // the user's decimal separator; the C library's number texts stay "C"
    TakeUserLocale();
    // Qt's widgets write and read numbers by the same settings
    InstallProgramLocale();
    InstallQtTranslations(app);
    // the title message boxes carry; no display name of its own, which the
    // platform would append to every window's caption
    TpltApplication::setApplicationName(QStringLiteral("StavorynViewer"));

    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.emplace_back(argv[i]);

    // left to the exit handler when the process ends inside the loop
    auto* run = new TViewerRun;
    BuildStartList(run->Start);
    try
    {
        run->Start.Register();
        TMainFormSettings settings;
        settings.Arguments = arguments;
        run->Forms = std::make_unique<TViewerForms>(settings);
        TViewerForms& forms = *run->Forms;
        forms.ReaderProgress.Install();
        forms.Pacer.Install();
        forms.Main.SetAboutBox(&forms.About);
        forms.Main.SetUpdateDialog(&forms.UpdateDialog);
    }
    catch (...)
    {
        EndRun(*run);
        delete run;
        throw;
    }
    gRun = run;
    RegisterEndOfProcess();
    gPreviousMessageHandler = qInstallMessageHandler(WatchForLostDisplay);
    // the run ends here unless the lost display ended it already
    auto finish = [run]
    {
        qInstallMessageHandler(std::exchange(gPreviousMessageHandler, nullptr));
        if (TViewerRun* current = std::exchange(gRun, nullptr))
            EndRun(*current);
        delete run;
    };
    int code = 0;
    try
    {
        run->Forms->Main.show();
        code = TpltApplication::exec();
    }
    catch (...)
    {
        finish();
        throw;
    }
    finish();
    return code;
}

} // namespace sy
