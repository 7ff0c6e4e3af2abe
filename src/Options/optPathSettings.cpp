/*
 * Computes a set of process-wide folder texts and exposes the user-changeable ones as an option
 * cluster. RegisterPathSettings drives the start: it fills the shared folder record first and then
 * creates the cluster, whose template default is built from that record. The getters read the
 * stored setting, add the trailing delimiter and, for templates, fall back to a folder beside the
 * program when the configured one is missing. At the end the record is emptied, while the cluster
 * pointer is reset by the cluster's own destructor.
 */
#include "Options/optPathSettings.h"

#include "Options/optTranslation.h"
#include "Utils/utlPaths.h"

#include <sys/stat.h>

namespace sy
{

namespace
{

TPathFolders gFolders;
// Does not own the cluster; it is null until RegisterPathSettings runs and again once that cluster
// is destroyed.
TPathSettings* gPathSettings = nullptr;

std::string PathWithDelimiter(std::string path)
{
    if (path.empty() || path.back() != '/')
        path += '/';
    return path;
}

bool FolderExists(const std::string& path)
{
    struct stat st
    {
    };
    // stat follows symbolic links, so a link to a directory counts as a folder, while a plain file
    // or an unreadable path does not.
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

const TPathFolders& PathFolders()
{
    return gFolders;
}

void InitPathFolders(const std::string& programFileName)
{
    std::string program = programFileName.empty() ? GetProgramFileName() : programFileName;
    size_t slash = program.rfind('/');
    // The cut keeps the slash: "/opt/app/viewer" gives "/opt/app/", and a bare "viewer" gives
    // "./", so names can be appended directly.
    gFolders.ProgramFolder = slash == std::string::npos ? std::string("./") : program.substr(0, slash + 1);
    gFolders.DataFolder = gFolders.ProgramFolder;
    gFolders.DocumentsFolder = TutlPathConfig::GetDocumentsPath("Stavoryn-Viewer");
    gFolders.DefaultDocumentFolder = gFolders.DocumentsFolder;
    gFolders.AppDataFolder = TutlPathConfig::GetAppDataPath("Stavoryn-Viewer");
    gFolders.AutosaveFolder = gFolders.AppDataFolder + "Autosave/";
}

void ClearPathFolders()
{
    gFolders = TPathFolders();
}

TPathSettings::TPathSettings(TAccessControl* control) : ToptSYCluster("Common.Path", false, control) {}

TPathSettings::~TPathSettings()
{
    // Destroying some other instance must not clear the pointer to the registered one.
    if (gPathSettings == this)
        gPathSettings = nullptr;
}

TPathSettings* TPathSettings::Instance() noexcept
{
    return gPathSettings;
}

void TPathSettings::DefineEntries()
{
    // Reads the program folder at the moment of the call, so InitPathFolders has to run earlier;
    // otherwise the default is the relative "Templates/".
    AddString("TemplatePath", gFolders.ProgramFolder + "Templates/");
    AddString("RepositoryPath", "");
    AddString("ExcelExportPath", "");
    AddString("ExcelFilenameTemplate", "%ProjectNo%.xls");
    AddBoolean("AutoSave", true);
    AddInteger("AutoSaveTime", 30);
    AddBoolean("ShowStartUp", true);
}

void TPathSettings::BuildPages(ToptPageDescriptions& pages)
{
    ToptPageDescription page;
    page.ClusterPath = fPath;
    using K = ToptEditorKind;
    // Returns the option just stored in the page so that the caller can refine it. Use the pointer
    // before the next call, because adding another option may move the stored ones.
    auto option =
        [&page](K kind, const char* entry, const char* caption, const char* group, const char* sheet)
    {
        ToptOptionDescription o;
        o.Editor = kind;
        o.Entry = entry;
        o.Caption = caption;
        o.Group = group;
        o.Sheet = sheet;
        page.Options.push_back(o);
        return &page.Options.back();
    };
    option(K::Directory, "RepositoryPath", "Dateiablagepfad", "Pfade", "Pfade");
    option(K::Directory, "TemplatePath", "Vorlagenpfad", "Pfade", "Pfade");
    option(K::Directory, "ExcelExportPath", "Excel-Exportpfad", "Excel-Export", "Pfade");
    option(K::Text, "ExcelFilenameTemplate", "Excel-Dateiname", "Excel-Export", "Pfade");
    option(K::CheckBox, "AutoSave", "Autospeichern aktiviert", "Automatisches Speichern",
           "Automatisches Speichern");
    auto* time = option(K::Integer, "AutoSaveTime", "Autospeichern alle", "Automatisches Speichern",
                        "Automatisches Speichern");
    time->Min = 5;
    time->Max = 120;
    time->Unit = "min";
    option(K::CheckBox, "ShowStartUp", "Startmenü anzeigen", "Programmstart", "Programmstart");
    pages.push_back(std::move(page));
}

void TPathSettings::GetRepositoryPath(std::string& path) const
{
    GetString("RepositoryPath", path);
    path = PathWithDelimiter(path);
}

void TPathSettings::GetTemplatePath(std::string& path) const
{
    GetString("TemplatePath", path);
    path = PathWithDelimiter(path);
    // Checked at each call, so a folder that disappears later leads to the default without
    // changing the stored setting.
    if (!FolderExists(path))
        GetDefaultTemplatePath(path);
}

void TPathSettings::GetDefaultTemplatePath(std::string& path) const
{
    path = PathWithDelimiter(gFolders.ProgramFolder) + "Templates/";
}

void RegisterPathSettings(const std::string& programFileName)
{
    RegisterOptionTranslation("Common", "Allgemein");
    RegisterOptionTranslation("Path", "Pfade");
    InitPathFolders(programFileName);
    // Comes after InitPathFolders because the entry defaults use the program folder.
    gPathSettings = ToptAppBase::Instance().CreateCluster<TPathSettings>();
}

void UnregisterPathSettings()
{
    ClearPathFolders();
}

} // namespace sy
