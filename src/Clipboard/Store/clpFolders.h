#pragma once
// Folders of the clipboard store: a tree of named folders holding clipboard
// groups. A folder read from a file can be named by one owner only, and
// never below itself.

#include "Clipboard/Store/clpGroups.h"
#include "Persistence/spFilers.h"

#include <memory>
#include <string>
#include <vector>

namespace sy
{

class TclpFolderTree;

// Folders nest at most this many levels (a top folder is the first): a file
// cannot build a chain that walks, or frees, without end.
constexpr int kclpMaxFolderDepth = 64;

class TclpFolder : public TObject
{
    SY_CLASS(TclpFolder, TObject)
public:
    explicit TclpFolder(std::string name = std::string(), TObject* parent = nullptr);
    ~TclpFolder() override;
    TclpFolder(const TclpFolder&) = delete;
    TclpFolder& operator=(const TclpFolder&) = delete;

    // The folder tree (a top folder made in the tree) or the parent folder
    // (as read); none once it is gone.
    TObject* GetParent() const;
    void SetParent(TObject* parent);

    int FolderCount() const noexcept { return static_cast<int>(fFolders.size()); }
    TclpFolder* Folders(int index) const;
    int GroupCount() const noexcept { return static_cast<int>(fGroups.size()); }
    TclpGroup* Groups(int index) const;
    // Takes the folder; false (the caller keeps it) for a folder that holds
    // this one, or this one, or one that would nest the folders deeper than
    // kclpMaxFolderDepth levels.
    bool AddFolder(std::unique_ptr<TclpFolder>& folder);
    void AddGroup(std::unique_ptr<TclpGroup> group);
    // Whether the folder is this one or lies above it.
    bool IsSelfOrAncestor(const TclpFolder* folder) const;
    // The levels from the top folder down to this one (1 for a top folder),
    // and the levels of this folder and the folders below it (1 without
    // subfolders); both count no further than limit + 1.
    int LevelsAbove(int limit = kclpMaxFolderDepth) const;
    int LevelsBelow(int limit = kclpMaxFolderDepth) const;

    std::string Name;

private:
    friend class TclpFolderReader;
    TspId fParentId = 0;
    TObject* fParent = nullptr;
    TclpFolder* fHolder = nullptr; // the folder that owns this one
    std::vector<std::unique_ptr<TclpFolder>> fFolders;
    std::vector<std::unique_ptr<TclpGroup>> fGroups;
};

// The top folders; a new tree holds the folder "Standard".
class TclpFolderTree : public TObject
{
    SY_CLASS(TclpFolderTree, TObject)
public:
    TclpFolderTree();
    ~TclpFolderTree() override;
    TclpFolderTree(const TclpFolderTree&) = delete;
    TclpFolderTree& operator=(const TclpFolderTree&) = delete;

    bool HasFolder(const std::string& name) const;
    int Count() const noexcept { return static_cast<int>(fFolders.size()); }
    TclpFolder* Items(int index) const;
    TclpFolder* AddFolder(const std::string& name);

private:
    std::vector<std::unique_ptr<TclpFolder>> fFolders;
};

constexpr uint32_t kclpFolderTag = 0x10000000;
constexpr uint32_t kclpParentKind = 0x20000000;
constexpr uint32_t kclpSubfolderKind = 0x20000001;
constexpr uint32_t kclpGroupsKind = 0x20000012;

// "ClpFolder" 1.0.
class TclpFolderReader : public TspObjectReader
{
    SY_CLASS(TclpFolderReader, TspObjectReader)
public:
    TclpFolderReader();
    bool ReadData(TspDataBlock& block, TObject* object) override;
    bool ReadReferences(TspRefBlock& block, TObject* object) override;
};

class TclpFolderWriter : public TspObjectWriter
{
    SY_CLASS(TclpFolderWriter, TspObjectWriter)
public:
    TclpFolderWriter();
    void Write(TObject* object) override;
};

void RegisterClipboardFolders(TspFilerHierarchy& hierarchy);

} // namespace sy
