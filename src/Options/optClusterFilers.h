#pragma once
// The stream records of option clusters, cluster nodes and option bases:
// "optCluster", "optClusterNode" and "optBase", version 1.0.

#include "Options/optClusters.h"
#include "Persistence/spFilers.h"

namespace sy
{

constexpr uint32_t optTagMain = 0x10000000;
constexpr uint32_t optTagDefaultGroup = 0x10000015;
constexpr uint32_t optTagNamedGroups = 0x10000016;
constexpr uint32_t optTagOwned = 0x10000014;
constexpr uint32_t optKindSingle = 0x20000000;
constexpr uint32_t optKindList = 0x20000001;
constexpr uint32_t optKindBase = 0x20000011;

// Level of ToptCluster. Concrete clusters register a reader below it that
// creates their instances (CreateClusterForReading).
class ToptClusterReader : public TspObjectReader
{
    SY_CLASS(ToptClusterReader, TspObjectReader)

public:
    ToptClusterReader(const TClassInfo& cls = ToptCluster::StaticClass(),
                      std::string signature = "optCluster", int32_t major = 1, int32_t minor = 0)
        : TspObjectReader(cls, std::move(signature), major, minor)
    {
    }
    bool ReadData(TspDataBlock& block, TObject* object) override;
    bool ReadReferences(TspRefBlock& block, TObject* object) override;
    std::unique_ptr<TObject> CreateInstance(const TspClassBlock& block) override;
    void Loaded(TObject* object) override;
};

class ToptClusterWriter : public TspObjectWriter
{
    SY_CLASS(ToptClusterWriter, TspObjectWriter)

public:
    ToptClusterWriter(const TClassInfo& cls = ToptCluster::StaticClass(),
                      std::string signature = "optCluster", int32_t major = 1, int32_t minor = 0)
        : TspObjectWriter(cls, std::move(signature), major, minor)
    {
    }
    void Write(TObject* object) override;
};

class ToptClusterNodeReader : public TspObjectReader
{
    SY_CLASS(ToptClusterNodeReader, TspObjectReader)

public:
    ToptClusterNodeReader() : TspObjectReader(ToptClusterNode::StaticClass(), "optClusterNode", 1, 0) {}
    bool ReadData(TspDataBlock& block, TObject* object) override;
    bool ReadReferences(TspRefBlock& block, TObject* object) override;
    std::unique_ptr<TObject> CreateInstance(const TspClassBlock& block) override;
};

class ToptClusterNodeWriter : public TspObjectWriter
{
    SY_CLASS(ToptClusterNodeWriter, TspObjectWriter)

public:
    ToptClusterNodeWriter() : TspObjectWriter(ToptClusterNode::StaticClass(), "optClusterNode", 1, 0) {}
    void Write(TObject* object) override;
};

class ToptBaseReader : public TspObjectReader
{
    SY_CLASS(ToptBaseReader, TspObjectReader)

public:
    ToptBaseReader() : TspObjectReader(ToptBase::StaticClass(), "optBase", 1, 0) {}
    bool ReadData(TspDataBlock& block, TObject* object) override;
    bool ReadReferences(TspRefBlock& block, TObject* object) override;
    std::unique_ptr<TObject> CreateInstance(const TspClassBlock& block) override;
};

class ToptBaseWriter : public TspObjectWriter
{
    SY_CLASS(ToptBaseWriter, TspObjectWriter)

public:
    ToptBaseWriter() : TspObjectWriter(ToptBase::StaticClass(), "optBase", 1, 0) {}
    void Write(TObject* object) override;
};

// A cluster of class T as the reader needs it: set up with a private node
// and its defaults, ready for the stored groups.
template <class T> std::unique_ptr<TObject> CreateClusterForReading()
{
    return CreatePrivateCluster<T>();
}

// Start code: the six filers.
void RegisterClusterFilers(TspFilerHierarchy& hierarchy);

} // namespace sy
