/*
 * Sends option bases and clusters through the persistence layer and back, and checks the byte
 * layout in both directions. A small cluster class with its own reader and writer is registered in
 * a filer hierarchy next to the library's cluster filers; these add the class name and the
 * creation of instances, while the data blocks come from the other levels. Some tests write a base
 * and read it again, others feed hand-built bytes to the reader or compare the writer's output
 * with them. The tests also check who owns the objects after reading.
 */
#include "Options/optClusterFilers.h"
#include "Persistence/spAdoption.h"
#include "Persistence/spReader.h"
#include "Persistence/spStreams.h"
#include "Persistence/spWriter.h"

#include "optTestSupport.h"

using namespace sy;
using namespace sy::test;

namespace
{

class TStoredCluster : public ToptCluster
{
    SY_CLASS(TStoredCluster, ToptCluster)

public:
    TStoredCluster() : ToptCluster("Printing.Page", false, nullptr) {}
    void DefineEntries() override
    {
        // The order of these two calls is the order of the entries in the stream, which the byte
        // comparison at the end depends on. The controls are named explicitly so that a test can
        // check them again after loading.
        AddInteger("Copies", 1, TAccessControls::Instance().FindControl("ACAnonymous"));
        AddString("Paper", "A4", TAccessControls::Instance().FindControl("ACAnonymous"));
    }
};

// The concrete cluster's level: it creates the instances and has no blocks of its own.
class TStoredClusterReader : public ToptClusterReader
{
    SY_CLASS(TStoredClusterReader, ToptClusterReader)

public:
    TStoredClusterReader() : ToptClusterReader(TStoredCluster::StaticClass(), "TestCluster") {}
    // Called with the class block of a record. A signature other than the reader's own gives
    // nullptr instead of a cluster of the wrong class.
    std::unique_ptr<TObject> CreateInstance(const TspClassBlock& block) override
    {
        return block.Signature == Signature() ? CreateClusterForReading<TStoredCluster>() : nullptr;
    }
    // False says that this level did not handle the block. The path and groups of a cluster still
    // arrive, as the hand-built record shows, because other levels take them.
    bool ReadData(TspDataBlock&, TObject*) override { return false; }
    bool ReadReferences(TspRefBlock&, TObject*) override { return false; }
};

class TStoredClusterWriter : public ToptClusterWriter
{
    SY_CLASS(TStoredClusterWriter, ToptClusterWriter)

public:
    TStoredClusterWriter() : ToptClusterWriter(TStoredCluster::StaticClass(), "TestCluster") {}
    void Write(TObject*) override {}
};

// Builds a fresh hierarchy for each test. Readers and writers get it as a raw pointer, so it is
// kept in the fixture, where it outlives the ones local to a test.
class optClusterFilers : public OptionsTest
{
protected:
    void SetUp() override
    {
        OptionsTest::SetUp();
        Hierarchy = std::make_unique<TspFilerHierarchy>();
        RegisterClusterFilers(*Hierarchy);
        Hierarchy->RegisterReader(std::make_unique<TStoredClusterReader>());
        Hierarchy->RegisterWriter(std::make_unique<TStoredClusterWriter>());
    }
    std::unique_ptr<TspFilerHierarchy> Hierarchy;
};

int32_t CopiesOf(ToptCluster* c)
{
    return c->GetInteger("Copies");
}

} // namespace

TEST_F(optClusterFilers, ABaseWithItsClustersRoundTrips)
{
    TspMemoryStream out(0);
    {
        ToptBase base;
        auto* cluster = base.CreateCluster<TStoredCluster>();
        // Changes the value in the node's group, which is what gets written. The 3 differs from
        // the default 1, so a cluster merely recreated from its defaults would fail below.
        static_cast<ToptIntegerEntry*>(cluster->Node()->DefaultGroup().FindEntry("Copies"))->Value = 3;
        ToptGroup* a = cluster->Node()->FindOrAddGroup("Draft");
        static_cast<ToptStringEntry*>(a->FindEntry("Paper"))->Value = "A3";
        TspStreamWriter writer(out, Hierarchy.get());
        base.WriteTo(writer);
        // Makes the writer include the objects the base refers to, here its nodes and clusters.
        // Without it references are written as bare ids, as in WriterEmitsTheRecordLayout. AddRoot
        // puts the base in the root list, from which the reader hands it out.
        writer.WriteReferenced(true);
        writer.AddRoot(&base);
        writer.Flush();
    }
    // The original base is destroyed by now, so the objects checked below can only come from the
    // stream. The clone has to be set back to position 0 before the reader takes it over.
    auto copy = out.Clone();
    copy->SetPosition(0);
    TspReader reader(std::move(copy), "Test", Hierarchy.get());
    reader.Read();
    auto roots = reader.GetRootObjects();
    ASSERT_EQ(roots.size(), 1u);
    // The root objects come back as raw pointers, and the test takes over the base here. Nodes and
    // clusters belong to the base and must not be deleted separately.
    std::unique_ptr<ToptBase> base(dynamic_cast<ToptBase*>(roots[0]));
    ASSERT_NE(base, nullptr);
    ToptCluster* cluster = base->FindCluster("Printing.Page");
    ASSERT_NE(cluster, nullptr);
    EXPECT_EQ(cluster->ClassName(), "TStoredCluster");
    EXPECT_EQ(cluster->OptionBase(), base.get());
    EXPECT_EQ(cluster->Node(), base->GetNode("Printing.Page"));
    EXPECT_EQ(CopiesOf(cluster), 3);
    ToptGroup* draft = cluster->Node()->FindGroup("Draft");
    ASSERT_NE(draft, nullptr);
    EXPECT_EQ(static_cast<ToptStringEntry*>(draft->FindEntry("Paper"))->Value, "A3");
    // entries resolve their controls again after loading
    EXPECT_EQ(cluster->FindEntry("Paper")->GetAccessControl()->Name, "ACAnonymous");
}

TEST_F(optClusterFilers, ABasesNodesAndClustersAreClaimedByTheirOwners)
{
    // An opened file frees every object of the read that no owner claimed; the
    // nodes and clusters of an option base (a material system carries one)
    // belong to the base and must not be among them.
    TspMemoryStream out(0);
    {
        ToptBase base;
        base.CreateCluster<TStoredCluster>();
        TspStreamWriter writer(out, Hierarchy.get());
        base.WriteTo(writer);
        writer.WriteReferenced(true);
        writer.AddRoot(&base);
        writer.Flush();
    }
    auto copy = out.Clone();
    copy->SetPosition(0);
    TspReader reader(std::move(copy), "Test", Hierarchy.get());
    reader.Read();
    ASSERT_EQ(reader.GetRootObjects().size(), 1u);
    std::unique_ptr<ToptBase> base(dynamic_cast<ToptBase*>(reader.GetRootObjects()[0]));
    ASSERT_NE(base, nullptr);
    std::vector<std::string> unclaimed;
    // Collects class names rather than a count, so a failure tells which kind of object was left
    // unclaimed. The base itself is left out because the test owns it.
    for (TObject* o : reader.CreatedObjects())
        if (o != base.get() && !IsPartClaimed(o) && TspRefManager::Instance().IsRegistered(o))
            unclaimed.push_back(o->ClassName());
    EXPECT_EQ(unclaimed, std::vector<std::string>{});
    EXPECT_NE(base->FindCluster("Printing.Page"), nullptr);
}

TEST_F(optClusterFilers, ReadsAHandBuiltClusterRecord)
{
    Bytes defaultGroup;
    // A group is its version, the number of entries and then name, type number and value for each.
    // Here Copies has type 0 and the value 5, and Paper has type 3 and the value "Letter".
    defaultGroup.Str("1.0").I32(2).Str("Copies").I32(0).I32(5).Str("Paper").I32(3).Str("Letter");
    Bytes named;
    // Named groups start with their number, and each has its name in front of the same layout.
    // "Draft" lists Copies alone, so a group may hold fewer entries than the cluster defines.
    named.I32(1).Str("Draft").Str("1.1").I32(1).Str("Copies").I32(0).I32(2);
    Bytes stream;
    // The id 7 ties the class block, the three data blocks and the root list together. The data
    // blocks carry the path, the default group and the named groups.
    stream.ClassBlock(7, 2, 1, 0, "TestCluster");
    stream.DataBlock(7, 0x10000000, 1, 1, 0, Bytes().Str("Printing.Page"));
    stream.DataBlock(7, 0x10000015, 1, 1, 0, defaultGroup);
    stream.DataBlock(7, 0x10000016, 1, 1, 0, named);
    stream.RootList({7});
    TspReader reader(std::make_unique<TspMemoryStream>(stream.v), "Test", Hierarchy.get());
    reader.Read();
    auto roots = reader.GetRootObjects();
    ASSERT_EQ(roots.size(), 1u);
    std::unique_ptr<TStoredCluster> cluster(dynamic_cast<TStoredCluster*>(roots[0]));
    ASSERT_NE(cluster, nullptr);
    EXPECT_EQ(cluster->Path(), "Printing.Page");
    EXPECT_EQ(CopiesOf(cluster.get()), 5);
    std::string paper;
    cluster->GetString("Paper", paper);
    EXPECT_EQ(paper, "Letter");
    ASSERT_TRUE(cluster->Node()->HasGroup("Draft"));
    EXPECT_EQ(cluster->Node()->FindGroup("Draft")->Version, (ToptVersion{1, 1}));
}

TEST_F(optClusterFilers, NodesReferringToEachOtherAreRefused)
{
    // Two nodes that each claim the other as child: the second claim would
    // make a cycle and is refused, and nothing is left behind.
    Bytes stream;
    stream.ClassBlock(1, 1, 1, 0, "optClusterNode");
    stream.ClassBlock(2, 1, 1, 0, "optClusterNode");
    // Object 1 names 2 as its child and object 2 names 1. Both outcomes are accepted below: the
    // read may throw, or it may go on with the second claim dropped.
    stream.RefBlock(1, 0x10000000, 1, 1, 0, 0x20000001, {2});
    stream.RefBlock(2, 0x10000000, 1, 1, 0, 0x20000001, {1});
    stream.RootList({1});
    TspReader reader(std::make_unique<TspMemoryStream>(stream.v), "Test", Hierarchy.get());
    try
    {
        reader.Read();
    }
    catch (const Exception&)
    {
        return; // the reader gave up: it freed what it made
    }
    // or it went on: the refused claim did not form a cycle
    auto roots = reader.GetRootObjects();
    ASSERT_EQ(roots.size(), 1u);
    auto* first = dynamic_cast<ToptClusterNode*>(roots[0]);
    ASSERT_NE(first, nullptr);
    // The first claim stands, so node 1 has node 2 as its child and node 2 has none. A cycle would
    // make the deletion below run into the same nodes again.
    ASSERT_EQ(first->ChildCount(), 1);
    EXPECT_EQ(first->GetChild(0)->ChildCount(), 0);
    delete first; // owns the second
}

TEST_F(optClusterFilers, WriterEmitsTheRecordLayout)
{
    ToptBase base;
    auto* cluster = base.CreateCluster<TStoredCluster>();
    TspMemoryStream out(0);
    TspStreamWriter writer(out, Hierarchy.get());
    // Writes the single cluster with neither WriteReferenced nor AddRoot. The base and the node
    // therefore appear only as ids in the reference blocks, and the root list is empty.
    writer.WriteObject(cluster);
    writer.Flush();
    // The ids are assigned at run time, so they are asked from the reference manager instead of
    // being fixed numbers in the expected bytes.
    const uint32_t id = TspRefManager::Instance().GetId(cluster);
    const uint32_t baseId = TspRefManager::Instance().GetId(&base);
    const uint32_t nodeId = TspRefManager::Instance().GetId(cluster->ClusterNode());
    Bytes group;
    group.Str("1.0").I32(2).Str("Copies").I32(0).I32(1).Str("Paper").I32(3).Str("A4");
    Bytes expected;
    expected.ClassBlock(id, 2, 1, 0, "TestCluster");
    expected.DataBlock(id, 0x10000000, 1, 1, 0, Bytes().Str("Printing.Page"));
    expected.DataBlock(id, 0x10000015, 1, 1, 0, group);
    expected.DataBlock(id, 0x10000016, 1, 1, 0, Bytes().I32(0));
    expected.RefBlock(id, 0x10000000, 1, 1, 0, 0x20000011, {baseId});
    expected.RefBlock(id, 0x10000000, 1, 1, 0, 0x20000000, {nodeId});
    expected.RootList({});
    // Compares the whole buffer, so a change in the order of blocks or entries fails as well as a
    // change in their content.
    EXPECT_EQ(out.Memory()->Bytes(), expected.v);
}
