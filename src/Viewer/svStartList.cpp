#include "Viewer/svStartList.h"

#include "Geometry2D/geoInterlocks2D.h"
#include "App/syApp.h"
#include "Controllers/ctrlDocuments.h"
#include "Model/modModel.h"
#include "Root/wModel.h"
#include "CmdStacks/cmdStacks.h"
#include "Controllers/ctrlRegistration.h"
#include "Deprecated/wPolygons.h"
#include "Material/matDatabase.h"
#include "Material/matFilers.h"
#include "Material/matPlants.h"
#include "Model/modModel.h"
#include "Model/modViewerFile.h"
#include "Model/Segments/sgmSegmentFilers.h"
#include "ModelProperties/wModelProperties.h"
#include "Platform/pltPictureConverter.h"
#include "Platform/pltPropTransaction.h"
#include "Views/visModule.h"
#include "ViewContexts/syNodeViews.h"
#include "Model/modViewContexts.h"
#include "Model/modFramePainter.h"
#include "Model/modFrames.h"
#include "Platform/pltPropertyEditors.h"
#include "Platform/pltPropertyView.h"
#include "ProjectData/modProjectData.h"
#include "Properties/propRegistration.h"
#include "Root/wModelParts.h"
#include "Root/wRoot.h"
#include "Root/wRootSeams.h"
#include "Shell/syFileLock.h"
#include "v2d/v2dModule.h"
#include "v2d/v2dNewTexts.h"
#include "Geometry2D/geoLevels.h"
#include "Geometry3D/ACIS/satEntities.h"
#include "Geometry3D/geoPlacement3D.h"
#include "Geometry3D/geoWingedEdges3D.h"
#include "Options/optAccessControls.h"
#include "Options/optClusterFilers.h"
#include "Options/optClusters.h"
#include "Options/optParameterFilers.h"
#include "Options/optPathSettings.h"
#include "Options/optTranslation.h"
#include "Persistence/spFilers.h"
#include "Persistence/spManagedObjects.h"
#include "Platform/pltApplication.h"
#include "Platform/pltAuxForms.h"
#include "Platform/pltCrashHandler.h"
#include "Platform/pltFileLock.h"
#include "Platform/pltHttp.h"
#include "Platform/pltMainWindow.h"
#include "Platform/pltViewerForm.h"
#include "Platform/pltMessageSink.h"
#include "Platform/pltProgressForms.h"
#include "Platform/pltProgressWindow.h"
#include "Shell/syShellServices.h"
#include "Shell/syWebUpdate.h"
#include "Shell/syZoom.h"
#include "Users/usrRights.h"
#include "Users/usrUserFilers.h"
#include "Utils/utlCommandLine.h"
#include "Utils/utlServices.h"
#include "Utils/utlTranslation.h"

#include <QIcon>

#include <cstdio>
#include <memory>

namespace sy
{

// Options/optPresetOptions.h and Persistence/spWallInterfaces.h both define
// IWallShellReset, so the header cannot join the others here.
void RegisterPresetOptions();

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
    // the platform's answers the foundation's start code asks for
    list.Add(
        "PlatformInfo", [] { SetPlatformInfo(std::make_unique<TProgramInfo>()); },
        [] { SetPlatformInfo(nullptr); });
    list.Add(
        "MessageSink", [] { SetMessageSink(&gMessageSink); }, [] { SetMessageSink(nullptr); });
    list.Add(
        "SmallServices", [] { RegisterSmallServices(); }, [] { TTranslationTable::ReleaseInstance(); });
    list.Add("Persistence", [&filers] { RegisterPersistence(filers); });
    list.Add(
        "UserRights", [] { RegisterUserRights(); }, [] { UnregisterUserRights(); });
    list.Add("ProgramUsers", [&filers] { RegisterProgramUsers(filers); });
    list.Add(
        "AccessControls",
        []
        {
            RegisterAnonymousAccessControl();
            RegisterProgramAccessControls();
        },
        [] { TAccessControls::ReleaseInstance(); });
    list.Add(
        "UserContainer", [&filers] { RegisterProgramUserContainer(filers); },
        [] { ReleaseUserContainerModule(); });
    list.Add(
        "OptionTranslations", [] { RegisterProgramOptionTranslations(); },
        [] { ToptTranslation::ReleaseInstance(); });
    // the option root goes before the modules that put clusters into it
    list.Add(
        "OptionRoot", [] { ToptAppBase::Instance(); }, [] { ToptAppBase::ReleaseInstance(); });
    list.Add(
        "PathSettings", [] { RegisterPathSettings(); }, [] { UnregisterPathSettings(); });
    list.Add("PresetOptions", [] { RegisterPresetOptions(); });
    list.Add("ClusterFilers", [&filers] { RegisterClusterFilers(filers); });
    list.Add("ParameterFilers", [&filers] { RegisterParameterFilers(filers); });
    list.Add("GeoLevelFilers", [&filers] { RegisterGeoLevelFilers(filers); });
    list.Add("GeoInterlockFilers", [&filers] { RegisterGeoInterlockFilers(filers); });
    list.Add("WingedEdgeFilers", [&filers] { RegisterWingedEdgeFilers(filers); });
    list.Add("PlacementFilers", [&filers] { RegisterPlacementFilers(filers); });
    list.Add(
        "SatEntities", [] { RegisterSatEntities(); }, [] { UnregisterSatEntities(); });
    // the drawing engine's singletons
    list.Add(
        "DrawingEngine", [] { RegisterV2d(); }, [] { UnregisterV2d(); });
    list.Add(
        "DrawingTexts", [] { RegisterNewTextFactories(); }, [] { UnregisterNewTextFactories(); });
    list.Add(
        "PictureConverter", [] { RegisterPictureConverter(); }, [] { UnregisterPictureConverter(); });
    // the model: materials and project data below the model root
    list.Add(
        "Material", [&filers] { RegisterMaterial(filers); }, [] { ReleaseMaterial(); });
    list.Add(
        "ProjectData", [&filers] { RegisterProjectData(filers); }, [] { ReleaseProjectData(); });
    list.Add(
        "ModelRoot", [&filers] { RegisterRoot(filers); }, [] { UnregisterRoot(); });
    list.Add(
        "ModelParts", [] { RegisterModelParts(); }, [] { UnregisterModelParts(); });
    list.Add(
        "CommandStacks", [] { RegisterCmdStacks(); }, [] { UnregisterCmdStacks(); });
    // the model holds its file locked through the platform's lock
    list.Add(
        "ModelFileLock", [] { wRoot::SetFileLockFactory(ModelFileLock); },
        [] { wRoot::SetFileLockFactory({}); });
    list.Add(
        "Properties", [] { RegisterProperties(); }, [] { UnregisterProperties(); });
    list.Add(
        "Views", [] { RegisterViews(); }, [] { UnregisterViews(); });
    list.Add(
        "ModelProperties", [] { RegisterModelProperties(); }, [] { UnregisterModelProperties(); });
    list.Add(
        "PropertyEditors", [] { RegisterPropertyEditors(); }, [] { UnregisterPropertyEditors(); });
    list.Add(
        "PropertyTransactions", [] { RegisterPropertyTransactions(); },
        [] { UnregisterPropertyTransactions(); });
    list.Add(
        "Controllers", [] { RegisterControllers(); }, [] { UnregisterControllers(); });
    // documents show their views through the view contexts
    list.Add(
        "ViewContexts", [] { RegisterViewContexts(); }, [] { UnregisterViewContexts(); });
    list.Add("DeprecatedFilers", [&filers] { RegisterDeprecated(filers); });
    list.Add("FrameFilers", [&filers] { RegisterFrames(filers); });
    list.Add("FramePainters", [] { RegisterFramePainters(); });
    // the building model
    list.Add(
        "BuildingModel", [&filers] { RegisterModel(filers); }, [] { UnregisterModel(); });
    list.Add("ModelViewContexts", [] { RegisterModelViewContexts(); });
    list.Add(
        "ViewerFileParts",
        [] { SetViewerPartClasses({&TMaterialDatabase::StaticClass(), &TPlantList::StaticClass()}); },
        [] { SetViewerPartClasses({}); });
    list.Add(
        "WallTransitions", [&filers] { RegisterWallStateTransitions(filers); },
        [] { UnregisterWallStateTransitions(); });
    list.Add(
        "Segments", [&filers] { RegisterSegments(filers); }, [] { UnregisterSegments(); });
    // the application object opens the files the main window is given
    list.Add(
        "Application",
        [&filers]
        {
            TSYApp::CreateInstance(&filers);
            TsvMainForm::SetDocumentOpener(OpenDocumentWindow);
        },
        []
        {
            TsvMainForm::SetDocumentOpener({});
            TSYApp::DestroySingleton();
        });
    // the shell
    list.Add(
        "ProductTexts", [] { RegisterProductTexts(GetSoftwareVersion()); }, [] { UnregisterProductTexts(); });
    list.Add("UpdateOptions", [] { RegisterUpdateOptions(); });
    list.Add("ZoomToolSettings", [] { RegisterZoomToolSettings(); });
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
