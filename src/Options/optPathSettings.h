#pragma once
// The folders the program needs: fixed ones computed at start and the
// user-configurable ones of the cluster "Common.Path". Folder texts end with
// the path delimiter.

#include "Options/optClusters.h"

#include <string>

namespace sy
{

struct TPathFolders
{
    std::string ProgramFolder;
    std::string DataFolder;
    std::string DocumentsFolder;
    std::string DefaultDocumentFolder;
    std::string AppDataFolder;
    std::string AutosaveFolder;
};

// The folder variables (empty before the start code and after the end).
const TPathFolders& PathFolders();
// Computes them for the program file (the running program when empty); the
// per-user folders are created when missing.
void InitPathFolders(const std::string& programFileName = std::string());
void ClearPathFolders();

class TPathSettings : public ToptSYCluster
{
    SY_CLASS(TPathSettings, ToptSYCluster)

public:
    explicit TPathSettings(TAccessControl* control = nullptr);
    ~TPathSettings() override;

    // The cluster created by the start code (none before it).
    static TPathSettings* Instance() noexcept;

    void DefineEntries() override;
    void BuildPages(ToptPageDescriptions& pages) override;

    // "RepositoryPath" with a trailing delimiter (an empty setting gives "/",
    // which callers take as not configured).
    void GetRepositoryPath(std::string& path) const;
    // "TemplatePath" when that folder exists, else the default.
    void GetTemplatePath(std::string& path) const;
    void GetDefaultTemplatePath(std::string& path) const;
};

// Start code: captions "Common" and "Path", the folders, the cluster in the
// application option root.
void RegisterPathSettings(const std::string& programFileName = std::string());
void UnregisterPathSettings();

} // namespace sy
