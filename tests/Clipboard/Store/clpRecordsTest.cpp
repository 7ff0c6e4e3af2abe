// The records of clipboard groups and folders, read from byte vectors built
// by hand: fields, the kinds below "CLP_GROUP", folder trees, and files
// that name one group or folder from two owners or put folders in a cycle.

#include "../../Model/modTestSupport.h"

#include "Clipboard/Store/clpClipboard.h"
#include "Clipboard/Store/clpFolders.h"
#include "Clipboard/Store/clpGroups.h"

namespace sy::test
{
namespace
{

// Adds the clipboard's object and store registrations to the hierarchy it inherits, so that the
// records built below can be read and written. The base class has to be set up first, because
// Hierarchy comes from it.
class RecordsTest : public ModelTest
{
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        RegisterClipboardObjects(Hierarchy);
        RegisterClipboardStore(Hierarchy);
    }
    void TearDown() override
    {
        // Goes before the base tear-down, the reverse of the order in SetUp. It takes no
        // hierarchy, so what it undoes lies outside this fixture and would otherwise carry over
        // into the next test.
        UnregisterClipboardStore();
        ModelTest::TearDown();
    }
};

// "ClpObject" without a model object.
Bytes Clip(uint32_t id)
{
    return Bytes().ClassBlock(id, 1, 1, 0, "ClpObject");
}

// Every block repeats the id, which ties the blocks to one object. Only the class block's level
// follows the kind, 1 for "CLP_GROUP" and 2 for the kinds below it; the data and reference blocks
// keep the same numbers for each kind.
Bytes Group(uint32_t id, const std::string& signature, int level, const Bytes& fields,
            const std::vector<uint32_t>& objects)
{
    Bytes b;
    b.ClassBlock(id, level, 1, 0, signature);
    b.DataBlock(id, 0x10000000, 1, 1, 0, fields);
    b.DataBlock(id, 0x10000018, 1, 1, 0, Bytes().F64(1.5).F64(-2));
    b.RefBlock(id, 0x10000000, 1, 1, 0, 0x20000001, objects);
    return b;
}

// The bytes carry no field names, so the order name, flip, view key is the format itself. Swapping
// two calls here would make the reader take one field for another.
Bytes Fields(const std::string& name, bool flip, const std::string& viewKey)
{
    return Bytes().Str(name).U8(flip ? 1 : 0).Str(viewKey);
}

// The three reference blocks share one tag and differ only in their kind. Parent and subfolders
// state the same link from both ends, and nothing here makes them agree, so a caller can build
// contradictory trees. An empty parent list means a top folder.
Bytes Folder(uint32_t id, const std::string& name, const std::vector<uint32_t>& parent,
             const std::vector<uint32_t>& groups, const std::vector<uint32_t>& subfolders)
{
    Bytes b;
    b.ClassBlock(id, 1, 1, 0, "ClpFolder");
    b.DataBlock(id, 0x10000000, 1, 1, 0, Bytes().Str(name));
    b.RefBlock(id, 0x10000000, 1, 1, 0, 0x20000000, parent);
    b.RefBlock(id, 0x10000000, 1, 1, 0, 0x20000012, groups);
    // A group's record uses this same kind for its clipboard objects, so the kind has a meaning
    // only together with the class of the record.
    b.RefBlock(id, 0x10000000, 1, 1, 0, 0x20000001, subfolders);
    return b;
}

TEST_F(RecordsTest, GroupKindsAndFieldsFromHandBuiltBytes)
{
    struct Case
    {
        const char* Signature;
        int Level;
        const TClassInfo* Class;
    };
    const Case cases[] = {
        {"CLP_GROUP", 1, &TclpGroup::StaticClass()},
        {"CLP_FLOOR_GROUP", 2, &TclpFloorGroup::StaticClass()},
        {"CLP_WALL_GROUP", 2, &TclpWallGroup::StaticClass()},
    };
    for (const Case& c : cases)
    {
        // The group names 11 and 12 before their records appear in the stream, so its references
        // can be resolved only once the later records have been read.
        Bytes b = Group(10, c.Signature, c.Level, Fields("Ecke", true, "~.Floor"), {11, 12});
        b.Append(Clip(11)).Append(Clip(12)).RootList({10});
        TModelRead read = Read(b);
        auto groups = read.All<TclpGroup>();
        ASSERT_EQ(groups.size(), 1u) << c.Signature;
        TclpGroup* g = groups[0];
        // Compares the address of the class information, so a derived kind that was read as a
        // plain TclpGroup fails here although All would still find it.
        EXPECT_EQ(&g->ClassType(), c.Class);
        EXPECT_EQ(g->Name, "Ecke");
        EXPECT_TRUE(g->FlipY);
        EXPECT_EQ(g->ViewKey, "~.Floor");
        EXPECT_DOUBLE_EQ(g->BasePoint.X, 1.5);
        EXPECT_DOUBLE_EQ(g->BasePoint.Y, -2);
        EXPECT_EQ(g->Objects.Count(), 2);
        EXPECT_TRUE(read.All<TclpObject>().empty()); // the group holds them
    }
}

TEST_F(RecordsTest, IncompleteGroupFieldsKeepTheDefaults)
{
    // The block ends after the flip byte, so the view key is missing. Name and flip are readable,
    // yet neither may be applied: the block counts as a whole or not at all, and the expected
    // values are those of a new wall group.
    Bytes b = Group(10, "CLP_WALL_GROUP", 2, Bytes().Str("Ecke").U8(1), {});
    b.RootList({10});
    TModelRead read = Read(b);
    auto groups = read.All<TclpGroup>();
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0]->Name, "Neues Objekt");
    EXPECT_EQ(groups[0]->ViewKey, "~.Elevation");
    EXPECT_FALSE(groups[0]->FlipY);
}

TEST_F(RecordsTest, FolderTreeFromHandBuiltBytes)
{
    Bytes b;
    // Folder 1 holds group 10 and folder 2, folder 2 names 1 as its parent, and group 10 holds
    // clipboard object 11. Only folder 1 is left without an owner, hence the single result below.
    b.Append(Folder(1, "Standard", {}, {10}, {2}))
        .Append(Folder(2, "Unter", {1}, {}, {}))
        .Append(Group(10, "CLP_GROUP", 1, Fields("Ecke", false, "~"), {11}))
        .Append(Clip(11))
        .RootList({1});
    TModelRead read = Read(b);
    auto folders = read.All<TclpFolder>();
    ASSERT_EQ(folders.size(), 1u);
    TclpFolder* top = folders[0];
    EXPECT_EQ(top->Name, "Standard");
    ASSERT_EQ(top->GroupCount(), 1);
    EXPECT_EQ(top->Groups(0)->Objects.Count(), 1);
    ASSERT_EQ(top->FolderCount(), 1);
    EXPECT_EQ(top->Folders(0)->Name, "Unter");
    EXPECT_EQ(top->Folders(0)->GetParent(), top);
    // Index 1 is one past the end of a list of one. Both accessors answer that with null instead
    // of failing.
    EXPECT_EQ(top->Folders(1), nullptr);
    EXPECT_EQ(top->Groups(1), nullptr);
}

// Regression: a file that names a group or folder from two owners, or puts
// folders in a cycle, freed one object twice or recursed without end.
TEST_F(RecordsTest, HostileOwnershipIsRefused)
{
    {
        Bytes b;
        b.Append(Folder(1, "A", {}, {10}, {}))
            .Append(Folder(2, "B", {}, {10}, {}))
            .Append(Group(10, "CLP_GROUP", 1, Fields("g", false, "~"), {}));
        TModelRead read = Read(b);
        auto folders = read.All<TclpFolder>();
        ASSERT_EQ(folders.size(), 2u);
        // The sum is checked because either folder may win group 10. A sum of 2 would mean two
        // owners and a double free, and 0 would mean the group was lost.
        EXPECT_EQ(folders[0]->GroupCount() + folders[1]->GroupCount(), 1);
    }
    {
        Bytes b;
        // Each folder names the other as its parent and as its subfolder. If both links were
        // accepted, neither folder would be free, and nobody outside the cycle would own the two.
        b.Append(Folder(1, "A", {2}, {}, {2})).Append(Folder(2, "B", {1}, {}, {1}));
        TModelRead read = Read(b);
        auto folders = read.All<TclpFolder>();
        // one holds the other; the other holds nothing
        ASSERT_EQ(folders.size(), 1u);
        ASSERT_EQ(folders[0]->FolderCount(), 1);
        EXPECT_EQ(folders[0]->Folders(0)->FolderCount(), 0);
    }
    {
        Bytes b;
        b.Append(Folder(1, "A", {1}, {}, {1}));
        TModelRead read = Read(b);
        auto folders = read.All<TclpFolder>();
        ASSERT_EQ(folders.size(), 1u);
        EXPECT_EQ(folders[0]->FolderCount(), 0);
        EXPECT_EQ(folders[0]->GetParent(), nullptr);
    }
}

// The levels of a folder tree, walked without recursion.
int FolderLevels(const TclpFolder& top)
{
    int levels = 0;
    // Each entry carries its own level, and the top counts as 1, so a lone folder gives 1 and a
    // folder with one subfolder gives 2. The list of open folders takes the place of the call
    // stack.
    std::vector<std::pair<const TclpFolder*, int>> open{{&top, 1}};
    while (!open.empty())
    {
        auto [folder, level] = open.back();
        open.pop_back();
        levels = std::max(levels, level);
        for (int i = 0; i < folder->FolderCount(); ++i)
            open.emplace_back(folder->Folders(i), level + 1);
    }
    return levels;
}

// The top is counted too, so a lone folder gives 1. Added up over the free folders of a read, the
// results give the number of folders that survived it.
int FolderCountBelow(const TclpFolder& top)
{
    int count = 0;
    std::vector<const TclpFolder*> open{&top};
    while (!open.empty())
    {
        const TclpFolder* folder = open.back();
        open.pop_back();
        ++count;
        for (int i = 0; i < folder->FolderCount(); ++i)
            open.push_back(folder->Folders(i));
    }
    return count;
}

// Regression: folders nested 30,000 deep were read without a bound, and
// freeing them recursed once per level until the stack ran out. The chain is
// cut at the bound, in whatever order the file lists its links, and every
// folder is still read and freed.
TEST_F(RecordsTest, ThirtyThousandNestedFoldersAreCutAtTheBound)
{
    constexpr uint32_t n = 30000;
    for (bool topDown : {true, false})
    {
        Bytes b;
        for (uint32_t i = 0; i < n; ++i)
        {
            // folder 1 holds 2, 2 holds 3 ...: listed from the top, or from
            // the bottom, so that the chain grows downwards or upwards
            const uint32_t id = topDown ? 1 + i : n - i;
            // The last folder, 30000, gets no subfolder, since 30001 would be a dangling id.
            // Parents are left out, so the chain rests on the subfolder references alone.
            b.Append(
                Folder(id, "F", {}, {}, id < n ? std::vector<uint32_t>{id + 1} : std::vector<uint32_t>{}));
        }
        TModelRead read = Read(b);
        int folders = 0, deepest = 0;
        // Cutting the chain leaves several free folders, each the top of one piece. Their sizes
        // have to add up to n, and the longest piece gives the depth.
        for (TclpFolder* top : read.All<TclpFolder>())
        {
            folders += FolderCountBelow(*top);
            deepest = std::max(deepest, FolderLevels(*top));
        }
        EXPECT_EQ(folders, static_cast<int>(n)) << "cut, not dropped: " << topDown;
        // Equality rather than an upper limit: a chain cut earlier than necessary fails as well.
        EXPECT_EQ(deepest, kclpMaxFolderDepth) << topDown;
    }
}

TEST_F(RecordsTest, AddFolderKeepsTheTreeWithinTheBound)
{
    TclpFolder top("Standard");
    TclpFolder* deepest = &top;
    // Starts at 2 because top itself is level 1. After the last pass deepest lies exactly on the
    // bound.
    for (int level = 2; level <= kclpMaxFolderDepth; ++level)
    {
        auto sub = std::make_unique<TclpFolder>("F", deepest);
        // The plain pointer is taken first, because AddFolder receives the unique_ptr by reference
        // and empties it when it accepts the folder.
        TclpFolder* raw = sub.get();
        ASSERT_TRUE(deepest->AddFolder(sub)) << level;
        deepest = raw;
    }
    EXPECT_EQ(FolderLevels(top), kclpMaxFolderDepth);
    // LevelsAbove counts the folder itself, as FolderLevels does; otherwise the value would be one
    // less than the bound.
    EXPECT_EQ(deepest->LevelsAbove(), kclpMaxFolderDepth);
    auto one = std::make_unique<TclpFolder>("F");
    EXPECT_FALSE(deepest->AddFolder(one)) << "one level too many";
    ASSERT_NE(one, nullptr) << "a refused folder stays the caller's";
    // a tree of two levels fits one level higher up only
    auto two = std::make_unique<TclpFolder>("F");
    auto inner = std::make_unique<TclpFolder>("F", two.get());
    ASSERT_TRUE(two->AddFolder(inner));
    // Counts two itself and inner, so a tree of this height needs its new parent at least two
    // levels above the bound.
    EXPECT_EQ(two->LevelsBelow(), 2);
    TclpFolder* holder = dynamic_cast<TclpFolder*>(deepest->GetParent());
    ASSERT_NE(holder, nullptr);
    EXPECT_FALSE(deepest->AddFolder(two));
    auto third = std::make_unique<TclpFolder>("F");
    TclpFolder* thirdRaw = third.get();
    ASSERT_TRUE(holder->AddFolder(third));
    // Third now lies on the bound, next to deepest. It was built without a parent, so the refusal
    // also shows that AddFolder linked it to holder; taken as a top folder, it would have had
    // room.
    EXPECT_FALSE(thirdRaw->AddFolder(two));
    TclpFolder* grand = dynamic_cast<TclpFolder*>(holder->GetParent());
    ASSERT_NE(grand, nullptr);
    // With the bound at D, grand is at D - 2, so two lands on D - 1 and inner on D. The two
    // refusals before must have left two intact for this to succeed.
    EXPECT_TRUE(grand->AddFolder(two));
}

TEST_F(RecordsTest, RoundTripThroughTheWriters)
{
    TclpFolder top("Standard");
    auto sub = std::make_unique<TclpFolder>("Unter", &top);
    ASSERT_TRUE(top.AddFolder(sub));
    auto group = TclpGroup::Create<TclpWallGroup>();
    group->Name = "Giebel";
    group->BasePoint.SetXY(3, 4);
    group->Objects.Add(std::make_unique<TclpObject>());
    top.AddGroup(std::move(group));

    TspMemoryStream out(0);
    {
        TspStreamWriter writer(out, &Hierarchy);
        // Only top is written by name. The subfolder, the wall group and its clipboard object have
        // to follow through WriteReferenced, or the copy below would lack them.
        writer.WriteObject(&top);
        writer.WriteReferenced(true);
        writer.AddRoot(&top);
        writer.Flush();
    }
    Bytes b;
    b.v = out.Memory()->Bytes();
    TModelRead read = Read(b);
    auto folders = read.All<TclpFolder>();
    ASSERT_EQ(folders.size(), 1u);
    TclpFolder* copy = folders[0];
    EXPECT_EQ(copy->Name, "Standard");
    ASSERT_EQ(copy->FolderCount(), 1);
    EXPECT_EQ(copy->Folders(0)->Name, "Unter");
    EXPECT_EQ(copy->Folders(0)->GetParent(), copy);
    ASSERT_EQ(copy->GroupCount(), 1);
    TclpGroup* g = copy->Groups(0);
    EXPECT_EQ(&g->ClassType(), &TclpWallGroup::StaticClass());
    EXPECT_EQ(g->Name, "Giebel");
    // The test never set the view key, so this is the wall group's own default after a trip
    // through the bytes.
    EXPECT_EQ(g->ViewKey, "~.Elevation");
    EXPECT_DOUBLE_EQ(g->BasePoint.Y, 4);
    EXPECT_EQ(g->Objects.Count(), 1);
}

} // namespace
} // namespace sy::test
