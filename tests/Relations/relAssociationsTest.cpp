/*
 * Tests association tables, in which linked entries carry a key and linking entries carry the keys
 * they refer to, both on behalf of an object. Most tests lay out a byte stream with TStream, turn
 * it into objects with Read and look at the tables through the object links; others fill a table
 * by hand. Deletions are then made by freeing targets, and the tables are expected to drop the
 * matching entries. What a table owns stays out of the vector Read returns, so entry pointers are
 * borrowed and end with their table or their object.
 */
#include "Relations/relAssociations.h"

#include "Persistence/spAdoption.h"
#include "Persistence/spReader.h"
#include "Persistence/spStreams.h"
#include "Persistence/spWriter.h"
#include "syBlockBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace sy
{
namespace
{
using test::Bytes;

// A registered object that entries can name, with a record of its own so
// that hand-built streams can hold one.
class TTarget : public TObject
{
    SY_CLASS(TTarget, TObject)
public:
    TTarget() { TspRefManager::Instance().Register(this); }
    ~TTarget() override { TspRefManager::Instance().Unregister(this); }
    // A copy would not have gone through Register, yet its destructor would still call Unregister,
    // so copying is ruled out.
    TTarget(const TTarget&) = delete;
    TTarget& operator=(const TTarget&) = delete;
};

// The class name and the numbers 1 and 0 are the ones TStream::Target writes, so hand-built
// records find this reader. TTargetWriter uses the same ones, which lets written targets be read
// back.
class TTargetReader : public TspObjectReader
{
    SY_CLASS(TTargetReader, TspObjectReader)
public:
    TTargetReader() : TspObjectReader(TTarget::StaticClass(), "TestTarget", 1, 0) {}
    std::unique_ptr<TObject> CreateInstance(const TspClassBlock&) override { return std::make_unique<TTarget>(); }
};

class TTargetWriter : public TspObjectWriter
{
    SY_CLASS(TTargetWriter, TspObjectWriter)
public:
    TTargetWriter() : TspObjectWriter(TTarget::StaticClass(), "TestTarget", 1, 0) {}
    void Write(TObject*) override {}
};

constexpr uint32_t T = 0x10000000;

// The records as the format lays them out: "REL_LINKED" and "REL_LINKING"
// sit at class level 2 below their "REL_ASSOCIATED" level.
struct TStream
{
    Bytes b;
    TStream& Target(uint32_t id)
    {
        b.ClassBlock(id, 1, 1, 0, "TestTarget");
        return *this;
    }
    TStream& Link(uint32_t id, std::vector<uint32_t> table)
    {
        b.ClassBlock(id, 1, 1, 0, "REL_OBJECTLINK");
        b.RefBlock(id, T, 1, 1, 0, 0x20000001, table);
        return *this;
    }
    TStream& Table(uint32_t id, uint32_t userData, uint32_t revision, std::vector<uint32_t> entries)
    {
        b.ClassBlock(id, 1, 1, 0, "REL_ASSOCIATIONTABLE");
        b.DataBlock(id, T, 1, 1, 0, Bytes().U32(userData).U32(revision));
        b.RefBlock(id, T, 1, 1, 0, 0x20000001, entries);
        return *this;
    }
    // Writes the blocks of the base level without a class block, so it must be called after the
    // class block of Linked or Linking and before their level 2 blocks.
    TStream& Associated(uint32_t id, uint32_t stamp, uint32_t object)
    {
        b.DataBlock(id, T, 1, 1, 0, Bytes().U32(stamp));
        b.RefBlock(id, T, 1, 1, 0, 0x2000001D, {object});
        return *this;
    }
    // Linked(3, 9, 10, 7, {4}) makes entry 3 with stamp 9 for object 10, holding key 7 and listing
    // linking entry 4. Here 3, 10 and 4 are stream ids, which may name records that come later.
    TStream& Linked(uint32_t id, uint32_t stamp, uint32_t object, uint32_t key, std::vector<uint32_t> linkings)
    {
        b.ClassBlock(id, 2, 1, 0, "REL_LINKED");
        Associated(id, stamp, object);
        b.DataBlock(id, T, 2, 1, 0, Bytes().U32(key));
        b.RefBlock(id, T, 2, 1, 0, 0x20000014, linkings);
        return *this;
    }
    // count may claim more keys than follow
    TStream& Linking(uint32_t id, uint32_t stamp, uint32_t object, int32_t count, std::vector<uint32_t> keys,
                     uint32_t table)
    {
        b.ClassBlock(id, 2, 1, 0, "REL_LINKING");
        Associated(id, stamp, object);
        Bytes k;
        // The count stands ahead of the keys and is written as given, not taken from the size of
        // the list, so a test can make the two disagree.
        k.I32(count);
        for (uint32_t key : keys)
            k.U32(key);
        b.DataBlock(id, T, 2, 1, 0, k);
        b.RefBlock(id, T, 2, 1, 0, 0x20000011, {table});
        return *this;
    }
};

class relAssociations : public ::testing::Test
{
protected:
    relAssociations()
    {
        RegisterAssociationFilers(Hierarchy);
        Hierarchy.RegisterReader(std::make_unique<TTargetReader>());
        Hierarchy.RegisterWriter(std::make_unique<TTargetWriter>());
    }
    // The observer is shared through a static instance. Locals of a test body are gone before the
    // fixture is destroyed, so the targets and tables held there are freed before the release.
    ~relAssociations() override { TrelDeletionObserver::Release(); }

    // The objects no owner took, handed to the test.
    std::vector<std::unique_ptr<TObject>> Read(const Bytes& b)
    {
        TspReader reader(std::make_unique<TspMemoryStream>(b.v), "Test", &Hierarchy);
        reader.Read();
        std::vector<std::unique_ptr<TObject>> result;
        // An object claimed as part of another belongs to that owner; a second unique_ptr for it
        // would delete it twice. The order of CreatedObjects is kept, and the tests rely on it
        // when they take targets[0] for the first target in the stream.
        for (TObject* o : reader.CreatedObjects())
            if (!IsPartClaimed(o))
                result.emplace_back(o);
        return result;
    }
    template <class C> static std::vector<C*> All(const std::vector<std::unique_ptr<TObject>>& objects)
    {
        std::vector<C*> result;
        for (const auto& o : objects)
            if (auto* c = dynamic_cast<C*>(o.get()))
                result.push_back(c);
        return result;
    }
    // Frees one of the read objects as a model would delete it.
    static void Free(std::vector<std::unique_ptr<TObject>>& objects, const TObject* which)
    {
        // The ASSERT below leaves only this helper, not the calling test. Erasing destroys the
        // object at once, while raw pointers to the others stay valid.
        auto it = std::find_if(objects.begin(), objects.end(), [which](const auto& p) { return p.get() == which; });
        ASSERT_NE(it, objects.end());
        objects.erase(it);
    }

    TspFilerHierarchy Hierarchy;
};

TEST_F(relAssociations, KeyListKeepsEachKeyOnce)
{
    TrelKeyList keys;
    // Adding 5, 7, 5, 0, 7 leaves 5, 7, 0: a repeat keeps the place of its first occurrence, and 0
    // is a key like any other.
    for (uint32_t k : {5u, 7u, 5u, 0u, 7u})
        keys.Add(k);
    ASSERT_EQ(keys.GetCount(), 3);
    EXPECT_EQ(keys.GetKey(0), 5u);
    EXPECT_EQ(keys.GetKey(1), 7u);
    EXPECT_EQ(keys.GetKey(2), 0u);
    EXPECT_TRUE(keys.Contains(0));
    EXPECT_FALSE(keys.Contains(6));
}

TEST_F(relAssociations, ReadsTheLinkWithItsTableAndEntries)
{
    TStream s;
    // Entry 3 holds key 7 for target 10; entry 4, for target 11, refers to keys 7 and 8. Link 1
    // names table 2, and the table its entries, ahead of their records, so reading has to resolve
    // references forwards.
    s.Target(10).Target(11).Link(1, {2}).Table(2, 0, 5, {3, 4}).Linked(3, 9, 10, 7, {4}).Linking(4, 2, 11, 2, {7, 8}, 2);
    auto objects = Read(s.b);
    auto links = All<TrelObjectLink>(objects);
    auto targets = All<TTarget>(objects);
    ASSERT_EQ(links.size(), 1u);
    ASSERT_EQ(targets.size(), 2u);
    TrelObjectLink& link = *links[0];
    EXPECT_TRUE(link.Active);
    TrelAssociationTable& table = link.GetTable();
    EXPECT_EQ(table.UserData, 0u);
    EXPECT_EQ(table.Revision, 5u);
    ASSERT_EQ(table.GetLinkedCount(), 1);
    ASSERT_EQ(table.GetLinkingCount(), 1);
    TrelLinked* linked = table.GetLinkedOf(targets[0]);
    ASSERT_NE(linked, nullptr);
    EXPECT_EQ(linked->Key, 7u);
    EXPECT_EQ(linked->Stamp, 9u);
    EXPECT_EQ(table.GetLinkedByKey(7), linked);
    TrelLinking* linking = table.GetLinkingOf(targets[1]);
    ASSERT_NE(linking, nullptr);
    ASSERT_EQ(linked->GetLinkingCount(), 1);
    EXPECT_EQ(linked->GetLinking(0), linking);
    // An unmatched key stays in the list after reading and only yields null in GetLinked; Validate
    // is what takes it out.
    ASSERT_EQ(linking->Keys.GetCount(), 2);
    EXPECT_EQ(linking->GetLinked(0), linked);
    EXPECT_EQ(linking->GetLinked(1), nullptr);
    // key 8 has no linked entry in the table
    linking->Validate();
    EXPECT_EQ(linking->Keys.GetCount(), 1);
}

TEST_F(relAssociations, KeyCountLargerThanTheKeysReadsThoseThere)
{
    TStream s;
    // The count claims five keys but only 3, 3, 4 follow. The missing two are passed over and the
    // repeated 3 is kept once, which leaves two keys.
    s.Target(10).Link(1, {2}).Table(2, 0, 1, {4}).Linking(4, 1, 10, 5, {3, 3, 4}, 2);
    auto objects = Read(s.b);
    auto links = All<TrelObjectLink>(objects);
    ASSERT_EQ(links.size(), 1u);
    TrelLinking* linking = links[0]->GetTable().GetLinkingOf(All<TTarget>(objects)[0]);
    ASSERT_NE(linking, nullptr);
    ASSERT_EQ(linking->Keys.GetCount(), 2);
    EXPECT_EQ(linking->Keys.GetKey(0), 3u);
    EXPECT_EQ(linking->Keys.GetKey(1), 4u);
}

TEST_F(relAssociations, DeletingAnObjectFreesBothItsEntries)
{
    TStream s;
    // target 10 has a linked and a linking entry; target 11 links to key 7
    s.Target(10).Target(11).Link(1, {2}).Table(2, 0, 1, {3, 4, 5}).Linked(3, 1, 10, 7, {4, 5});
    s.Linking(4, 1, 10, 1, {7}, 2).Linking(5, 1, 11, 1, {7}, 2);
    auto objects = Read(s.b);
    TrelAssociationTable& table = All<TrelObjectLink>(objects)[0]->GetTable();
    auto targets = All<TTarget>(objects);
    ASSERT_EQ(table.GetLinkedCount(), 1);
    ASSERT_EQ(table.GetLinkingCount(), 2);
    Free(objects, targets[0]);
    // Entries 3 and 4 both stood for target 10 and go together. Entry 5 stays because its target
    // lives, but nothing holds key 7 any more, so its lookup gives null.
    EXPECT_EQ(table.GetLinkedCount(), 0);
    EXPECT_EQ(table.GetLinkingCount(), 1);
    EXPECT_EQ(table.GetLinkedByKey(7), nullptr);
    EXPECT_EQ(table.GetLinkingOf(targets[1])->GetLinked(0), nullptr);
}

// Regression: a linking entry freed when its object went away stayed in
// the linked entries' lists, and the next Validate read freed memory.
TEST_F(relAssociations, AFreedLinkingLeavesEveryLinkedList)
{
    TStream s;
    s.Target(10).Target(11).Link(1, {2}).Table(2, 0, 1, {3, 4}).Linked(3, 1, 10, 7, {4}).Linking(4, 1, 11, 1, {7}, 2);
    auto objects = Read(s.b);
    TrelAssociationTable& table = All<TrelObjectLink>(objects)[0]->GetTable();
    auto targets = All<TTarget>(objects);
    Free(objects, targets[1]);
    TrelLinked* linked = table.GetLinkedOf(targets[0]);
    ASSERT_NE(linked, nullptr);
    EXPECT_EQ(linked->GetLinkingCount(), 0);
}

// A freed linking was taken out of every linked entry of the table, one
// walk of all linked entries per linking: freeing a model with many of both
// took time in the product of their numbers. Only the linked entries that
// list it are visited, also those that took it after the table held them.
TEST_F(relAssociations, AFreedLinkingLeavesTheLinkedEntriesThatListIt)
{
    auto a = std::make_unique<TTarget>();
    auto b = std::make_unique<TTarget>();
    auto c = std::make_unique<TTarget>();
    auto d = std::make_unique<TTarget>();
    TrelAssociationTable table;
    auto add = [&table](std::unique_ptr<TrelAssociated> entry)
    {
        // The raw pointer has to be taken first, since AddEntry takes ownership out of the
        // unique_ptr when it accepts the entry. EXPECT is used because the ASSERT macros cannot
        // stand in a function that returns a value.
        TrelAssociated* raw = entry.get();
        EXPECT_TRUE(table.AddEntry(entry));
        return raw;
    };
    auto* first = static_cast<TrelLinked*>(add(std::make_unique<TrelLinked>(a.get())));
    auto* second = static_cast<TrelLinked*>(add(std::make_unique<TrelLinked>(b.get())));
    auto* linking = static_cast<TrelLinking*>(add(std::make_unique<TrelLinking>(c.get())));
    auto* other = static_cast<TrelLinking*>(add(std::make_unique<TrelLinking>(d.get())));
    first->AddLinking(linking);
    first->AddLinking(other);
    second->AddLinking(linking);
    // Offered twice to the same linked entry, so the clean-up has to cope with a repeat when
    // either side leaves.
    second->AddLinking(linking);
    // the second linked entry leaves first: the freed linking must not reach it
    b.reset();
    EXPECT_EQ(table.GetLinkedCount(), 1);
    c.reset();
    ASSERT_EQ(first->GetLinkingCount(), 1);
    EXPECT_EQ(first->GetLinking(0), other);
    first->RemoveLinking(other);
    EXPECT_EQ(first->GetLinkingCount(), 0);
    d.reset();
    EXPECT_EQ(table.GetLinkingCount(), 0);
    EXPECT_EQ(first->GetLinkingCount(), 0);
}

TEST_F(relAssociations, GetLinkedOfDropsLinkingsOfDeadObjects)
{
    auto a = std::make_unique<TTarget>();
    auto b = std::make_unique<TTarget>();
    TrelAssociationTable table;
    // Held as the base type because AddEntry binds to the unique_ptr itself; the derived pointer
    // is kept aside for use after ownership has moved.
    std::unique_ptr<TrelAssociated> linked = std::make_unique<TrelLinked>(a.get());
    static_cast<TrelLinked&>(*linked).Key = 3;
    TrelLinked* linkedEntry = static_cast<TrelLinked*>(linked.get());
    std::unique_ptr<TrelAssociated> linking = std::make_unique<TrelLinking>(b.get());
    TrelLinking* linkingEntry = static_cast<TrelLinking*>(linking.get());
    ASSERT_TRUE(table.AddEntry(linked));
    ASSERT_TRUE(table.AddEntry(linking));
    linkedEntry->AddLinking(linkingEntry);
    {
        // while the observer is busy the table does not hear of the deletion
        TrelDeletionObserver::TBusy busy(&TrelDeletionObserver::Instance());
        b.reset();
    }
    // Read through the kept pointer, since GetLinkedOf on the next line would already do the
    // clean-up. The count is still 1 because the linking of the dead object is listed.
    EXPECT_EQ(linkedEntry->GetLinkingCount(), 1);
    ASSERT_EQ(table.GetLinkedOf(a.get()), linkedEntry);
    EXPECT_EQ(linkedEntry->GetLinkingCount(), 0);
}

TEST_F(relAssociations, ADeletedTableIsNotToldAboutItself)
{
    auto kept = std::make_unique<TrelAssociationTable>(1);
    auto gone = std::make_unique<TrelAssociationTable>(2);
    auto target = std::make_unique<TTarget>();
    // the kept table links the other table itself; the other links a target
    std::unique_ptr<TrelAssociated> e1 = std::make_unique<TrelLinked>(gone.get());
    std::unique_ptr<TrelAssociated> e2 = std::make_unique<TrelLinked>(target.get());
    ASSERT_TRUE(kept->AddEntry(e1));
    ASSERT_TRUE(gone->AddEntry(e2));
    gone.reset();
    EXPECT_EQ(kept->GetLinkedCount(), 0);
    // The table that linked this target no longer exists, so the deletion must not be passed on to
    // it.
    target.reset();
    EXPECT_EQ(kept->GetLinkedCount(), 0);
}

TEST_F(relAssociations, AddEntryRefusesWhatItCannotKeep)
{
    auto a = std::make_unique<TTarget>();
    TrelAssociationTable table;
    std::unique_ptr<TrelAssociated> first = std::make_unique<TrelLinked>(a.get());
    std::unique_ptr<TrelAssociated> second = std::make_unique<TrelLinked>(a.get());
    std::unique_ptr<TrelAssociated> noObject = std::make_unique<TrelLinking>(nullptr);
    std::unique_ptr<TrelAssociated> plain = std::make_unique<TrelAssociated>(a.get());
    EXPECT_TRUE(table.AddEntry(first));
    // Refused because the table already has a linked entry for this object. The next two are
    // refused for having no object and for being neither linked nor linking.
    EXPECT_FALSE(table.AddEntry(second));
    EXPECT_FALSE(table.AddEntry(noObject));
    EXPECT_FALSE(table.AddEntry(plain));
    // A refused entry stays with the caller, who still has to free it.
    EXPECT_NE(second, nullptr);
    EXPECT_EQ(table.GetLinkedCount(), 1);
    EXPECT_EQ(table.GetLinkingCount(), 0);
}

// Hostile streams: each part is owned once, references of the wrong class
// are refused, a linked entry keeps no linking of another table.
TEST_F(relAssociations, HostileStreamsOwnEachEntryOnce)
{
    // Tables are counted in the order of their links. A value of -1 for Linked1 marks a stream
    // with a single link, for which no second table is looked at.
    struct Case
    {
        const char* Name;
        TStream Stream;
        int Linked0, Linking0, Linked1, Linking1; // counts of the tables of links 1 and 20
    };
    std::vector<Case> cases;
    {
        Case c{"entry named by two tables", {}, 1, 0, 0, 0};
        // Entry 3 is named by tables 2 and 21; the table of the first link gets it and the other
        // stays empty.
        c.Stream.Target(10).Link(1, {2}).Table(2, 0, 1, {3}).Link(20, {21}).Table(21, 0, 1, {3}).Linked(3, 1, 10, 7, {});
        cases.push_back(std::move(c));
    }
    {
        Case c{"entry named twice by one table", {}, 1, 0, -1, -1};
        c.Stream.Target(10).Link(1, {2}).Table(2, 0, 1, {3, 3}).Linked(3, 1, 10, 7, {});
        cases.push_back(std::move(c));
    }
    {
        Case c{"table under two links", {}, 1, 0, 0, 0};
        // Both links name table 2. Link 1 gets it, and link 20 still answers GetTable with a table
        // that has no entries.
        c.Stream.Target(10).Link(1, {2}).Link(20, {2}).Table(2, 0, 1, {3}).Linked(3, 1, 10, 7, {});
        cases.push_back(std::move(c));
    }
    {
        Case c{"linked lists a linking of another table", {}, 1, 0, 0, 1};
        c.Stream.Target(10).Target(11).Link(1, {2}).Table(2, 0, 1, {3}).Linked(3, 1, 10, 7, {4});
        // Linking entry 4 gives table 2 as its table, yet only table 21 lists it, so it is counted
        // there and entry 3 must not keep it.
        c.Stream.Link(20, {21}).Table(21, 0, 1, {4}).Linking(4, 1, 11, 1, {7}, 2);
        cases.push_back(std::move(c));
    }
    {
        Case c{"linked lists a table as linking", {}, 1, 0, -1, -1};
        c.Stream.Target(10).Link(1, {2}).Table(2, 0, 1, {3}).Linked(3, 1, 10, 7, {2});
        cases.push_back(std::move(c));
    }
    {
        Case c{"entry names itself as object", {}, 0, 0, -1, -1};
        // Entry 3 names itself where a target belongs, and the table ends up with no entry.
        c.Stream.Link(1, {2}).Table(2, 0, 1, {3}).Linked(3, 1, 3, 7, {});
        cases.push_back(std::move(c));
    }
    for (Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        auto objects = Read(c.Stream.b);
        auto links = All<TrelObjectLink>(objects);
        ASSERT_GE(links.size(), 1u);
        EXPECT_EQ(links[0]->GetTable().GetLinkedCount(), c.Linked0);
        EXPECT_EQ(links[0]->GetTable().GetLinkingCount(), c.Linking0);
        if (c.Linked1 >= 0)
        {
            ASSERT_EQ(links.size(), 2u);
            EXPECT_EQ(links[1]->GetTable().GetLinkedCount(), c.Linked1);
            EXPECT_EQ(links[1]->GetTable().GetLinkingCount(), c.Linking1);
            // Only the row with a linking of another table has both counts at 1; entry 3 is there
            // but lists nothing.
            if (c.Linking1 == 1 && c.Linked0 == 1)
            {
                auto* target = All<TTarget>(objects)[0];
                EXPECT_EQ(links[0]->GetTable().GetLinkedOf(target)->GetLinkingCount(), 0);
            }
        }
    }
}

TEST_F(relAssociations, WritesWhatItReadsAndCountsStampsOfModifiedEntries)
{
    TStream s;
    s.Target(10).Target(11).Link(1, {2}).Table(2, 4, 6, {3, 4}).Linked(3, 9, 10, 7, {4}).Linking(4, 2, 11, 1, {7}, 2);
    auto objects = Read(s.b);
    TrelObjectLink* link = All<TrelObjectLink>(objects)[0];
    auto targets = All<TTarget>(objects);
    // Only this entry is marked, so writing raises its stamp from 9 to 10 while the unmarked
    // linking entry keeps 2.
    link->GetTable().GetLinkedOf(targets[0])->Modified = true;

    TspMemoryStream out;
    {
        TspStreamWriter writer(out, &Hierarchy);
        for (TTarget* t : targets)
            writer.WriteObject(t);
        link->WriteTree(writer);
        writer.AddRoot(link);
        writer.Flush();
    }
    EXPECT_EQ(link->GetTable().GetLinkedOf(targets[0])->Stamp, 10u);
    link->ClearModified();
    EXPECT_FALSE(link->GetTable().GetLinkedOf(targets[0])->Modified);

    Bytes again;
    again.v = out.Memory()->Bytes();
    auto copy = Read(again);
    auto links = All<TrelObjectLink>(copy);
    auto copyTargets = All<TTarget>(copy);
    ASSERT_EQ(links.size(), 1u);
    ASSERT_EQ(copyTargets.size(), 2u);
    TrelAssociationTable& table = links[0]->GetTable();
    EXPECT_EQ(table.UserData, 4u);
    EXPECT_EQ(table.Revision, 6u);
    TrelLinked* linked = table.GetLinkedOf(copyTargets[0]);
    ASSERT_NE(linked, nullptr);
    EXPECT_EQ(linked->Stamp, 10u);
    EXPECT_EQ(linked->Key, 7u);
    ASSERT_EQ(linked->GetLinkingCount(), 1);
    // The listed linking is the very entry found in the copied table, so the reference was
    // restored and not just counted.
    EXPECT_EQ(linked->GetLinking(0), table.GetLinkingOf(copyTargets[1]));
    EXPECT_EQ(table.GetLinkingOf(copyTargets[1])->Stamp, 2u);
}

// A linking entry read every key against all keys before it: a plan file
// with a few hundred thousand keys kept the viewer busy for many minutes.
// Reading a large key list is about linear and keeps each key once.
TEST_F(relAssociations, ManyKeysReadInLinearTime)
{
    // The largest key is 399999 * 7919 + 3 = 3167592084, which fits in 32 bits, so the products do
    // not wrap and the generated keys are all different.
    constexpr uint32_t kManyKeys = 400000;
    std::vector<uint32_t> keys;
    keys.reserve(kManyKeys + 2);
    for (uint32_t k = 0; k < kManyKeys; ++k)
        keys.push_back(k * 7919u + 3u);
    // Repeats the keys of k = 0 and k = 5. The list claims 400002 keys and must come out with
    // 400000.
    keys.push_back(3u);
    keys.push_back(7919u * 5u + 3u);
    TStream s;
    s.Target(10).Link(1, {2}).Table(2, 0, 1, {4}).Linking(4, 1, 10, static_cast<int32_t>(keys.size()), keys, 2);
    auto objects = Read(s.b);
    auto links = All<TrelObjectLink>(objects);
    ASSERT_EQ(links.size(), 1u);
    TrelLinking* linking = links[0]->GetTable().GetLinkingOf(All<TTarget>(objects)[0]);
    ASSERT_NE(linking, nullptr);
    ASSERT_EQ(linking->Keys.GetCount(), static_cast<int>(kManyKeys));
    EXPECT_EQ(linking->Keys.GetKey(0), 3u);
    EXPECT_EQ(linking->Keys.GetKey(static_cast<int>(kManyKeys) - 1), (kManyKeys - 1) * 7919u + 3u);
    EXPECT_TRUE(linking->Keys.Contains(7919u * 5u + 3u));
    EXPECT_FALSE(linking->Keys.Contains(4u));
}

// Freeing the objects of a closing model searched the whole table for each
// entry, and the whole table again for the next holder of its key (40,000
// associations took 46 s to free). The key still passes to the next entry
// under it in the order the entries were added.
TEST_F(relAssociations, AKeyPassesToTheNextEntryInOrderAsObjectsLeave)
{
    TStream s;
    s.Target(10).Target(11).Target(12).Target(13);
    s.Link(1, {2}).Table(2, 0, 1, {3, 4, 5, 6});
    // Entries 3, 5 and 6 share key 7 in that order; entry 4 alone has key 8.
    s.Linked(3, 1, 10, 7, {}).Linked(4, 1, 11, 8, {}).Linked(5, 1, 12, 7, {}).Linked(6, 1, 13, 7, {});
    auto objects = Read(s.b);
    auto links = All<TrelObjectLink>(objects);
    ASSERT_EQ(links.size(), 1u);
    TrelAssociationTable& table = links[0]->GetTable();
    auto targets = All<TTarget>(objects);
    ASSERT_EQ(targets.size(), 4u);
    // These point at entries the table owns, so first and third must not be followed once their
    // targets have been freed.
    TrelLinked* first = table.GetLinkedOf(targets[0]);
    TrelLinked* third = table.GetLinkedOf(targets[2]);
    TrelLinked* fourth = table.GetLinkedOf(targets[3]);
    ASSERT_TRUE(first && third && fourth);
    EXPECT_EQ(table.GetLinkedByKey(7), first);
    EXPECT_EQ(third->Key, 7u);
    // a later entry under the key leaves: the first keeps it
    Free(objects, targets[2]);
    EXPECT_EQ(table.GetLinkedByKey(7), first);
    Free(objects, targets[0]);
    // Entry 5 left earlier, so the key skips to entry 6.
    EXPECT_EQ(table.GetLinkedByKey(7), fourth);
    EXPECT_NE(table.GetLinkedByKey(8), nullptr);
    Free(objects, targets[3]);
    EXPECT_EQ(table.GetLinkedByKey(7), nullptr);
    EXPECT_EQ(table.GetLinkedCount(), 1);
    auto left = table.GetEntries();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0], table.GetLinkedByKey(8));
}

} // namespace
} // namespace sy
