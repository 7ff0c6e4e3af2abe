/*
 * Stores option bases, cluster nodes and clusters as stream records and rebuilds them from such
 * records. CreateInstance makes an empty object, ReadData fills in names, paths and groups, and
 * ReadReferences links it to other objects; Loaded then settles a cluster's access controls.
 * Ownership runs from the base through the nodes to the clusters, and a reader claims a part
 * before it wraps the raw pointer in a unique_ptr. Tags and kinds tell the links apart, so a
 * writer and its reader must use the same pairs.
 */
#include "Options/optClusterFilers.h"

#include "Persistence/spAdoption.h"
#include "Persistence/spBlocks.h"
#include "Persistence/spWriter.h"
#include "Utils/utlAssert.h"

namespace sy
{

namespace
{

// A null object fails the check as one of the wrong class does, so callers use the result without
// testing it.
template <class T> T* CheckedClusterObject(TObject* object)
{
    auto* typed = dynamic_cast<T*>(object);
    SY_ASSERT(typed != nullptr, "Options\\optClusters: object of the wrong class");
    return typed;
}

} // namespace

// ---------------------------------------------------------------- cluster

std::unique_ptr<TObject> ToptClusterReader::CreateInstance(const TspClassBlock&)
{
    // An option cluster is abstract: the readers of concrete clusters create them.
    return nullptr;
}

// The groups go straight into the option node; the working group is rebuilt from them later, in
// Loaded.
bool ToptClusterReader::ReadData(TspDataBlock& block, TObject* object)
{
    auto* cluster = CheckedClusterObject<ToptCluster>(object);
    switch (block.GetTag())
    {
    case optTagMain:
    {
        std::string path;
        if (!block.ReadString(path))
            return false;
        cluster->SetPath(path);
        return true;
    }
    case optTagDefaultGroup:
        return cluster->Node()->ReadDefaultData(block);
    case optTagNamedGroups:
        return cluster->Node()->ReadNamedData(block);
    default:
        return false;
    }
}

bool ToptClusterReader::ReadReferences(TspRefBlock& block, TObject* object)
{
    auto* cluster = CheckedClusterObject<ToptCluster>(object);
    if (block.Tag != optTagMain)
        return false;
    block.First();
    TObject* target = block.ReadObject();
    if (block.Kind == optKindSingle)
    {
        // A target that is missing or of another class leaves the link unset, yet the block still
        // counts as read.
        if (auto* node = dynamic_cast<ToptClusterNode*>(target))
            cluster->SetClusterNode(node);
        return true;
    }
    if (block.Kind == optKindBase)
    {
        if (auto* base = dynamic_cast<ToptBase*>(target))
            cluster->AttachToBase(base);
        return true;
    }
    return false;
}

// Settles the control of the entries in the default and named groups: a configured one wins, then
// the one the entry already has, then a delegated one. This must come before Reload, which builds
// the new working group from the node and lets a notification cluster call its clients.
void ToptClusterReader::Loaded(TObject* object)
{
    auto* cluster = CheckedClusterObject<ToptCluster>(object);
    ToptNode* node = cluster->Node();
    auto resolve = [cluster](ToptGroup& group)
    {
        for (int i = 0; i < group.Count(); ++i)
        {
            ToptEntry* e = group.GetEntry(i);
            e->SetAccessControl(cluster->ResolveEntryAccessControl(e->Name(), e->GetAccessControl()));
        }
    };
    resolve(node->DefaultGroup());
    for (int i = 0; i < node->GroupCount(); ++i)
        resolve(*node->GetGroup(i));
    node->BindAccessControls(cluster);
    cluster->Reload(true);
}

// The groups are taken from the node, not from the working group, so changes that are not yet
// committed are left out.
void ToptClusterWriter::Write(TObject* object)
{
    auto* cluster = CheckedClusterObject<ToptCluster>(object);
    BlockWriter->WriteString(optTagMain, cluster->Path(), 15);
    WriteObjectReference(*BlockWriter, optTagMain, optKindBase, cluster->OptionBase());
    WriteObjectReference(*BlockWriter, optTagMain, optKindSingle, cluster->ClusterNode());
    cluster->Node()->WriteDefaultData(optTagDefaultGroup, *BlockWriter);
    cluster->Node()->WriteNamedData(optTagNamedGroups, *BlockWriter);
}

// ---------------------------------------------------------------- cluster node

std::unique_ptr<TObject> ToptClusterNodeReader::CreateInstance(const TspClassBlock& block)
{
    if (block.Signature != Signature())
        return nullptr;
    return std::make_unique<ToptClusterNode>(std::string(), nullptr);
}

bool ToptClusterNodeReader::ReadData(TspDataBlock& block, TObject* object)
{
    auto* node = CheckedClusterObject<ToptClusterNode>(object);
    if (block.GetTag() != optTagMain)
        return false;
    std::string name;
    if (!block.ReadString(name))
        return false;
    node->SetName(name);
    return true;
}

bool ToptClusterNodeReader::ReadReferences(TspRefBlock& block, TObject* object)
{
    auto* node = CheckedClusterObject<ToptClusterNode>(object);
    if (block.Tag == optTagMain && block.Kind == optKindSingle)
    {
        block.First();
        if (auto* parent = dynamic_cast<ToptClusterNode*>(block.ReadObject()))
            node->SetParent(parent);
        return true;
    }
    if (block.Tag == optTagMain && block.Kind == optKindList)
    {
        for (block.First(); !block.Eof(); block.Next())
        {
            // ClaimPart stands last, so that a child failing an earlier test is not claimed.
            // Without the owner test, a stream with A below B and B below A would close a ring of
            // owners that nothing frees.
            auto* child = dynamic_cast<ToptClusterNode*>(block.ReadObject());
            // A node has one owner, and a node cannot own its own owner.
            if (!child || child->IsOwned() || child->IsSelfOrOwnerOf(node) || !ClaimPart(child, node))
                return false;
            node->AddChild(std::unique_ptr<ToptClusterNode>(child));
        }
        return true;
    }
    if (block.Tag == optTagOwned && block.Kind == optKindList)
    {
        for (block.First(); !block.Eof(); block.Next())
        {
            auto* cluster = dynamic_cast<ToptCluster*>(block.ReadObject());
            if (!cluster || cluster == node->Cluster())
                continue;
            // A cluster that merely points back at another node is accepted; it is refused when
            // that node really holds it.
            if (cluster->ClusterNode() && cluster->ClusterNode() != node &&
                cluster->ClusterNode()->Cluster() == cluster)
                return false; // owned by another node
            // the claim tells the read's clean-up that the node frees it
            if (!ClaimPart(cluster, node))
                return false;
            node->SetCluster(std::unique_ptr<ToptCluster>(cluster));
        }
        return true;
    }
    return false;
}

void ToptClusterNodeWriter::Write(TObject* object)
{
    auto* node = CheckedClusterObject<ToptClusterNode>(object);
    BlockWriter->WriteString(optTagMain, node->Name(), 15);
    WriteObjectReference(*BlockWriter, optTagMain, optKindSingle, node->Parent());
    // Parent and children share the main tag and differ by kind, while the cluster has the owned
    // tag; ToptClusterNodeReader::ReadReferences relies on this.
    if (node->Cluster())
        WriteObjectReference(*BlockWriter, optTagOwned, optKindList, node->Cluster());
    for (int i = 0; i < node->ChildCount(); ++i)
        WriteObjectReference(*BlockWriter, optTagMain, optKindList, node->GetChild(i));
}

// ---------------------------------------------------------------- base

std::unique_ptr<TObject> ToptBaseReader::CreateInstance(const TspClassBlock& block)
{
    if (block.Signature != Signature())
        return nullptr;
    return std::make_unique<ToptBase>();
}

// A base has no data of its own, so each data block is refused after the class check.
bool ToptBaseReader::ReadData(TspDataBlock& block, TObject* object)
{
    (void)block;
    CheckedClusterObject<ToptBase>(object);
    return false;
}

// Root nodes accepted before a refused one stay in the base, which frees them.
bool ToptBaseReader::ReadReferences(TspRefBlock& block, TObject* object)
{
    auto* base = CheckedClusterObject<ToptBase>(object);
    if (block.Tag != optTagOwned || block.Kind != optKindList)
        return false;
    for (block.First(); !block.Eof(); block.Next())
    {
        auto* node = dynamic_cast<ToptClusterNode*>(block.ReadObject());
        if (!node || node->IsOwned() || !ClaimPart(node, base))
            return false;
        base->AddRootClusterNode(std::unique_ptr<ToptClusterNode>(node));
    }
    return true;
}

void ToptBaseWriter::Write(TObject* object)
{
    auto* base = CheckedClusterObject<ToptBase>(object);
    for (int i = 0; i < base->RootClusterNodeCount(); ++i)
        WriteObjectReference(*BlockWriter, optTagOwned, optKindList, base->RootClusterNode(i));
}

// The base's own record holds just references to its root nodes, so the nodes themselves are
// passed to the writer after it.
void ToptBase::WriteTo(TspWriter& writer)
{
    writer.WriteObject(this);
    for (int i = 0; i < RootClusterNodeCount(); ++i)
        writer.WriteObject(RootClusterNode(i));
}

void RegisterClusterFilers(TspFilerHierarchy& hierarchy)
{
    hierarchy.RegisterReader(std::make_unique<ToptClusterReader>());
    hierarchy.RegisterWriter(std::make_unique<ToptClusterWriter>());
    hierarchy.RegisterReader(std::make_unique<ToptClusterNodeReader>());
    hierarchy.RegisterWriter(std::make_unique<ToptClusterNodeWriter>());
    hierarchy.RegisterReader(std::make_unique<ToptBaseReader>());
    hierarchy.RegisterWriter(std::make_unique<ToptBaseWriter>());
}

} // namespace sy
