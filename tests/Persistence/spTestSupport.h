/*
 * Supplies objects and filers for driving the stream code. A reader creates the instance that fits
 * a class block's signature, then fills in data and references; data reads and the later callbacks
 * are added to the node's Log, so a test can check their order. A leaf is stored by class level:
 * the node filers handle the part tagged kTagNode, the leaf filers the part tagged kTagLeaf. Tags,
 * kinds and field order are shared with the writers, so a change on one side needs the same change
 * on the other.
 */
#pragma once
// Byte vectors built by hand from the record layout, and a small persistent
// class tree for the reader and writer tests.

#include "Persistence/spFilers.h"
#include "Persistence/spRefManager.h"
#include "Persistence/spStreams.h"
#include "syBlockBytes.h"

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace sy::test
{

// A file name in the temporary folder of this process alone: the test
// programs of several checkouts may run at once.
inline std::filesystem::path TempPath(const std::string& name)
{
    return std::filesystem::temp_directory_path() / (std::to_string(::getpid()) + "_" + name);
}

// A persistent base class and a derived one.
class TTestNode : public TObject
{
    SY_CLASS(TTestNode, TObject)
public:
    TTestNode() { TspRefManager::Instance().Register(this); }
    ~TTestNode() override { TspRefManager::Instance().Unregister(this); }
    // Registration goes by address. A defaulted copy would skip Register, yet its destructor would
    // still call Unregister.
    TTestNode(const TTestNode&) = delete;
    TTestNode& operator=(const TTestNode&) = delete;

    int32_t Number = 0;
    std::string Name;
    double Value = 0;
    // Link and Children are plain pointers the destructor leaves alone, so each node has to be
    // freed on its own, as FreeAll does.
    TTestNode* Link = nullptr;
    std::vector<TTestNode*> Children;
    std::vector<std::string> Log;
};

class TTestLeaf : public TTestNode
{
    SY_CLASS(TTestLeaf, TTestNode)
public:
    int32_t Extra = 0;
};

constexpr uint32_t kTagNode = 0x10000001;
constexpr uint32_t kTagLeaf = 0x10000002;
constexpr uint32_t kKindLink = 0x20000000;
constexpr uint32_t kKindChildren = 0x20000001;

// Level 1: the node's fields and references.
class TTestNodeReader : public TspObjectReader
{
    SY_CLASS(TTestNodeReader, TspObjectReader)
public:
    // The leaf reader passes its own class and signature through these parameters; the version
    // numbers let a test register a reader for something other than 1.0.
    TTestNodeReader(int32_t major = 1, int32_t minor = 0, const TClassInfo& cls = TTestNode::StaticClass(),
                    const std::string& sig = "TestNode")
        : TspObjectReader(cls, sig, major, minor)
    {
    }
    std::unique_ptr<TObject> CreateInstance(const TspClassBlock& block) override
    {
        if (block.Signature != Signature())
            return nullptr;
        // The leaf reader inherits this method, so the persisted class decides. A plain node here
        // would make the cast to TTestLeaf in the leaf's ReadData invalid.
        if (&PersistedClass() == &TTestLeaf::StaticClass())
            return std::make_unique<TTestLeaf>();
        return std::make_unique<TTestNode>();
    }
    bool ReadData(TspDataBlock& block, TObject* object) override
    {
        auto* n = static_cast<TTestNode*>(object);
        // Logged before the tag is checked, so a refused block shows up too, for example as "data
        // TestNode 1.0".
        n->Log.push_back("data " + Signature() + " " + std::to_string(Major()) + "." +
                         std::to_string(Minor()));
        if (block.GetTag() != kTagNode)
            return false;
        // The chain stops at the first failing read; fields read before it keep their new values.
        return block.ReadInteger(n->Number) && block.ReadString(n->Name) && block.ReadDouble(n->Value);
    }
    bool ReadReferences(TspRefBlock& block, TObject* object) override
    {
        auto* n = static_cast<TTestNode*>(object);
        if (block.Tag != kTagNode)
            return false;
        if (block.Kind == kKindLink)
        {
            n->Link = static_cast<TTestNode*>(block.ReadObject());
            return true;
        }
        if (block.Kind == kKindChildren)
        {
            // Children is not cleared first, so a further block of this kind adds its nodes behind
            // those already there.
            for (block.First(); !block.Eof(); block.Next())
                n->Children.push_back(static_cast<TTestNode*>(block.ReadObject()));
            return true;
        }
        return false;
    }
    void ObjectCreated(TObject* o) override { static_cast<TTestNode*>(o)->Log.push_back("created"); }
    void DataRead(TObject* o) override { static_cast<TTestNode*>(o)->Log.push_back("dataread"); }
    void Loaded(TObject* o) override
    {
        ++LoadedCount;
        static_cast<TTestNode*>(o)->Log.push_back("loaded");
    }
    // One counter for the whole process, shared with the leaf reader; it keeps its value from one
    // test to the next unless a test resets it.
    static inline int LoadedCount = 0;
};

// Level 2: the leaf's own field; its class level 1 is read by the node reader.
class TTestLeafReader : public TTestNodeReader
{
    SY_CLASS(TTestLeafReader, TTestNodeReader)
public:
    TTestLeafReader(int32_t major = 1, int32_t minor = 0)
        : TTestNodeReader(major, minor, TTestLeaf::StaticClass(), "TestLeaf")
    {
    }
    bool ReadData(TspDataBlock& block, TObject* object) override
    {
        auto* n = static_cast<TTestLeaf*>(object);
        n->Log.push_back("leafdata " + std::to_string(Major()) + "." + std::to_string(Minor()));
        return block.GetTag() == kTagLeaf && block.ReadInteger(n->Extra);
    }
    // The leaf level has no references of its own: its writer writes none, so one that arrives
    // here is refused.
    bool ReadReferences(TspRefBlock&, TObject*) override { return false; }
};

class TTestNodeWriter : public TspObjectWriter
{
    SY_CLASS(TTestNodeWriter, TspObjectWriter)
public:
    TTestNodeWriter(int32_t major = 1, int32_t minor = 0, const TClassInfo& cls = TTestNode::StaticClass(),
                    const std::string& sig = "TestNode")
        : TspObjectWriter(cls, sig, major, minor)
    {
    }
    void Write(TObject* object) override;
};

class TTestLeafWriter : public TTestNodeWriter
{
    SY_CLASS(TTestLeafWriter, TTestNodeWriter)
public:
    TTestLeafWriter(int32_t major = 1, int32_t minor = 0)
        : TTestNodeWriter(major, minor, TTestLeaf::StaticClass(), "TestLeaf")
    {
    }
    // Replaces the node version without calling it, so this writer puts out Extra alone.
    void Write(TObject* object) override;
};

// A hierarchy with the node and leaf filers at 1.0.
std::unique_ptr<TspFilerHierarchy> MakeTestHierarchy();

// Frees every object a successful read created.
void FreeAll(const std::vector<TObject*>& objects);

} // namespace sy::test
