// Feeds any bytes through the program's readers (the core's start list, the
// three passes) and walks what the clipboard records built: every folder
// tree down to its groups and their clipboard objects, asking each group
// what a paste would ask before it places anything. What no owner took is
// freed. Nothing may crash, loop, leak or free twice.

#include "../fuzzCoreStart.h"

#include "Clipboard/Store/clpFolders.h"
#include "Clipboard/Store/clpGroups.h"
#include "Clipboard/clpObjects.h"
#include "Model/modFloor.h"
#include "Model/modWall.h"
#include "Root/wObjects.h"

#include <cstdint>
#include <vector>

using namespace sy;

namespace
{

void AskGroup(TclpGroup& group)
{
    for (int i = 0; i < group.Objects.Count(); ++i)
        if (TclpObject* clip = group.Objects.Items(i))
            if (TwObject* model = clip->GetModelObject())
                model->GetChildCount();
    auto floor = wCreate<TFloor>();
    group.CanInsertInto(floor.get());
    double sx = 0, sy = 0;
    group.GetPlacementScale(floor.get(), sx, sy);
    // a copy narrowed to a wall: the copies are made, relocated and freed
    auto wall = wCreate<TWall>();
    std::unique_ptr<TclpGroup> extract = group.ExtractFor(wall.get());
    extract.reset();
    group.Assign(group);
}

void WalkFolder(TclpFolder& folder, int depth)
{
    // claims keep the tree a tree; the depth bound only guards the walk
    if (depth > 10000)
        return;
    folder.GetParent();
    for (int i = 0; i < folder.GroupCount(); ++i)
        AskGroup(*folder.Groups(i));
    for (int i = 0; i < folder.FolderCount(); ++i)
        WalkFolder(*folder.Folders(i), depth + 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzCoreStart();
    std::vector<std::unique_ptr<TObject>> owned;
    try
    {
        owned = FuzzReadOwned(std::vector<uint8_t>(data, data + size));
    }
    catch (const Exception&)
    {
        return 0;
    }
    for (const auto& o : owned)
    {
        if (auto* folder = dynamic_cast<TclpFolder*>(o.get()))
            WalkFolder(*folder, 0);
        else if (auto* group = dynamic_cast<TclpGroup*>(o.get()))
            AskGroup(*group);
    }
    owned.clear();
    return 0;
}
