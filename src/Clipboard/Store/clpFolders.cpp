/*
 * Builds the tree of named clipboard folders and moves it to and from "ClpFolder" records.
 * Ownership runs downwards through lists of unique pointers, while fHolder points back up to the
 * owning folder and serves the cycle and depth checks. The parent given to SetParent is a separate
 * link that owns nothing and is verified through TspRefManager by id. The reader attaches
 * subfolders through TclpFolder::AddFolder, so records meet the same limits as calls from code.
 */
#include "Clipboard/Store/clpFolders.h"

#include "Persistence/spAdoption.h"
#include "Persistence/spBlocks.h"
#include "Persistence/spRefManager.h"
#include "Persistence/spWriter.h"

#include <algorithm>
#include <utility>

namespace sy
{

namespace
{
constexpr const char* kStandardFolder = "Standard";
}

TclpFolder::TclpFolder(std::string name, TObject* parent) : Name(std::move(name))
{
    TspRefManager::Instance().Register(this);
    SetParent(parent);
}

TclpFolder::~TclpFolder()
{
    // The subfolders and groups go first, while this folder is still known.
    // The folders below are taken out level by level and freed deepest
    // first, each without subfolders of its own left: freeing never recurses
    // along the tree, however it was made.
    std::vector<std::unique_ptr<TclpFolder>> below = std::move(fFolders);
    fFolders.clear();
    // The list grows while it is walked, hence the index instead of iterators. A folder lies
    // before its own subfolders: with B holding C the list becomes B, C, and popping from the back
    // frees C first.
    for (size_t i = 0; i < below.size(); ++i)
    {
        TclpFolder* folder = below[i].get();
        std::vector<std::unique_ptr<TclpFolder>> subfolders = std::move(folder->fFolders);
        folder->fFolders.clear();
        for (auto& sub : subfolders)
            below.push_back(std::move(sub));
    }
    while (!below.empty())
        below.pop_back();
    fGroups.clear();
    TspRefManager::Instance().Unregister(this);
}

TObject* TclpFolder::GetParent() const
{
    if (!fParent)
        return nullptr;
    // a parent named by a file may be freed before this folder
    return TspRefManager::Instance().Lookup(fParentId) == fParent ? fParent : nullptr;
}

// Pointer and id are stored together because GetParent returns the pointer only while the id still
// leads to it. An id of 0 leaves the folder without a parent. Neither fHolder nor the ownership
// changes here.
void TclpFolder::SetParent(TObject* parent)
{
    fParent = parent;
    fParentId = TspRefManager::Instance().GetId(parent);
    if (fParentId == 0)
        fParent = nullptr;
}

TclpFolder* TclpFolder::Folders(int index) const
{
    if (index < 0 || index >= FolderCount())
        return nullptr;
    return fFolders[static_cast<size_t>(index)].get();
}

TclpGroup* TclpFolder::Groups(int index) const
{
    if (index < 0 || index >= GroupCount())
        return nullptr;
    return fGroups[static_cast<size_t>(index)].get();
}

// Climbs the fHolder chain starting with this folder itself; a null argument gives false.
bool TclpFolder::IsSelfOrAncestor(const TclpFolder* folder) const
{
    for (const TclpFolder* f = this; f; f = f->fHolder)
        if (f == folder)
            return true;
    return false;
}

// A folder with two holders above it counts 1 + 2 = 3. The walk ends once the count reaches limit
// + 1, which is enough to show that the limit is exceeded.
int TclpFolder::LevelsAbove(int limit) const
{
    int levels = 1;
    for (const TclpFolder* f = fHolder; f && levels <= limit; f = f->fHolder)
        ++levels;
    return levels;
}

// Uses its own stack of folder and level pairs instead of recursion, so a deep chain costs no call
// stack. Subfolders are pushed only while the limit holds, so the result is at most limit + 1.
int TclpFolder::LevelsBelow(int limit) const
{
    int levels = 0;
    std::vector<std::pair<const TclpFolder*, int>> open{{this, 1}};
    while (!open.empty())
    {
        auto [folder, level] = open.back();
        open.pop_back();
        levels = std::max(levels, level);
        if (levels > limit)
            break;
        for (const auto& sub : folder->fFolders)
            open.emplace_back(sub.get(), level + 1);
    }
    return levels;
}

bool TclpFolder::AddFolder(std::unique_ptr<TclpFolder>& folder)
{
    if (!folder || IsSelfOrAncestor(folder.get()))
        return false;
    // With 60 levels down to this folder, 4 remain: a folder of 4 levels fits exactly, one of 5
    // gives 65 and is refused. The pointer is moved from only after all checks, so a refused
    // folder stays with the caller.
    const int above = LevelsAbove();
    if (above >= kclpMaxFolderDepth ||
        above + folder->LevelsBelow(kclpMaxFolderDepth - above) > kclpMaxFolderDepth)
        return false;
    folder->fHolder = this;
    fFolders.push_back(std::move(folder));
    return true;
}

void TclpFolder::AddGroup(std::unique_ptr<TclpGroup> group)
{
    if (group)
        fGroups.push_back(std::move(group));
}

// --- the tree ------------------------------------------------------------------------------

TclpFolderTree::TclpFolderTree()
{
    // Registration comes before the first AddFolder, which passes the tree as parent: SetParent
    // drops a parent that has no id.
    TspRefManager::Instance().Register(this);
    if (!HasFolder(kStandardFolder))
        AddFolder(kStandardFolder);
}

TclpFolderTree::~TclpFolderTree()
{
    fFolders.clear();
    TspRefManager::Instance().Unregister(this);
}

bool TclpFolderTree::HasFolder(const std::string& name) const
{
    for (const auto& f : fFolders)
        if (f->Name == name)
            return true;
    return false;
}

TclpFolder* TclpFolderTree::Items(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return fFolders[static_cast<size_t>(index)].get();
}

// Does not look for an existing folder of that name; a caller that wants unique names asks
// HasFolder first. fHolder stays null, which makes the new folder level 1 in the depth count.
TclpFolder* TclpFolderTree::AddFolder(const std::string& name)
{
    fFolders.push_back(std::make_unique<TclpFolder>(name, this));
    return fFolders.back().get();
}

// --- "ClpFolder" ---------------------------------------------------------------------------

TclpFolderReader::TclpFolderReader() : TspObjectReader(TclpFolder::StaticClass(), "ClpFolder", 1, 0)
{
    SetFactory([] { return std::make_unique<TclpFolder>(); });
}

bool TclpFolderReader::ReadData(TspDataBlock& block, TObject* object)
{
    if (block.Tag != kclpFolderTag)
        return false;
    // Read into a local first, so a failed read leaves the folder's name as it was.
    std::string name;
    if (!block.ReadString(name))
        return false;
    static_cast<TclpFolder*>(object)->Name = name;
    return true;
}

bool TclpFolderReader::ReadReferences(TspRefBlock& block, TObject* object)
{
    auto* folder = static_cast<TclpFolder*>(object);
    if (block.Tag != kclpFolderTag)
        return false;
    bool all = true;
    switch (block.Kind)
    {
    case kclpParentKind:
        block.First();
        if (block.Eof())
            return true;
        // This sets only the parent link. The folder gets its place in the tree from the subfolder
        // references of the folder that owns it.
        if (auto* parent = dynamic_cast<TclpFolder*>(block.ReadObject()); parent && parent != folder)
        {
            folder->SetParent(parent);
            return true;
        }
        return false;
    // A refused entry does not stop the loop; the others are still taken, and false reports that
    // at least one was not.
    case kclpGroupsKind:
        for (block.First(); !block.Eof(); block.Next())
        {
            auto* group = ClaimPartAs<TclpGroup>(block.ReadObject(), folder);
            if (group)
                folder->AddGroup(std::unique_ptr<TclpGroup>(group));
            else
                all = false;
        }
        return all;
    case kclpSubfolderKind:
        for (block.First(); !block.Eof(); block.Next())
        {
            // The claim is tested last, so a folder that fails the type or cycle test is not left
            // claimed.
            auto* sub = dynamic_cast<TclpFolder*>(block.ReadObject());
            // a folder above this one (or this one) would make the tree a
            // cycle; one that nests too deep stays the reader's
            if (!sub || folder->IsSelfOrAncestor(sub) || !ClaimPart(sub, folder))
            {
                all = false;
                continue;
            }
            // AddFolder leaves a refused folder in this pointer, whose destructor would then free
            // an object the reader still owns; hence the release and the return of the claim.
            std::unique_ptr<TclpFolder> taken(sub);
            if (!folder->AddFolder(taken))
            {
                taken.release(); // still the reader's
                DisownPart(sub);
                all = false;
            }
        }
        return all;
    default:
        return false;
    }
}

TclpFolderWriter::TclpFolderWriter() : TspObjectWriter(TclpFolder::StaticClass(), "ClpFolder", 1, 0) {}

void TclpFolderWriter::Write(TObject* object)
{
    auto* folder = static_cast<TclpFolder*>(object);
    BlockWriter->WriteString(kclpFolderTag, folder->Name, IspFieldWriter::DefaultX);
    // The tree itself is no TclpFolder, so for a top folder the cast yields null.
    WriteObjectReference(*BlockWriter, kclpFolderTag, kclpParentKind,
                         dynamic_cast<TclpFolder*>(folder->GetParent()));
    for (int i = 0; i < folder->GroupCount(); ++i)
        WriteObjectReference(*BlockWriter, kclpFolderTag, kclpGroupsKind, folder->Groups(i));
    for (int i = 0; i < folder->FolderCount(); ++i)
        WriteObjectReference(*BlockWriter, kclpFolderTag, kclpSubfolderKind, folder->Folders(i));
}

void RegisterClipboardFolders(TspFilerHierarchy& hierarchy)
{
    hierarchy.RegisterReader(std::make_unique<TclpFolderReader>());
    hierarchy.RegisterWriter(std::make_unique<TclpFolderWriter>());
}

} // namespace sy
