#pragma once
// Filers: the reader and the writer of each persistent class, registered
// once at start-up. The filer of a derived class hangs below the filer of
// its base class; a filer's depth in that tree is the class level stamped
// into every block it writes. The hierarchy answers which reader reads a
// class or data block and which writer writes an object, and hands a block
// to the reader of the block's level.

#include "Persistence/spBlocks.h"
#include "Utils/utlAssert.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace sy
{

class TspBlockWriter;
class TspFilerNode;

// A reader older than the file: the block's class level is above its own.
class EspLevelIncompatibilty : public EAssertionFailed
{
public:
    EspLevelIncompatibilty(const char* file, int line)
        : EAssertionFailed("Reader nicht kompatibel mit Block.ClassLevel!", file, line)
    {
    }
};

struct TspVersionInfo
{
    std::string Signature;
    int32_t Major = 0;
    int32_t Minor = 0;

    bool operator==(const TspVersionInfo& o) const
    {
        return Signature == o.Signature && Major == o.Major && Minor == o.Minor;
    }
    // By major, then minor: -1, 0 or 1.
    int Compare(const TspVersionInfo& o) const noexcept;
    void Assign(const TspVersionInfo& o) { *this = o; }
    TspVersionInfo Clone() const { return *this; }
    bool MatchesBlock(const TspBlock& block) const noexcept
    {
        return block.Major == Major && block.Minor == Minor;
    }
};

class TspFilerBase : public TObject
{
    SY_CLASS(TspFilerBase, TObject)
public:
    // persistedClass: objects are matched by this exact class. parentFilerClass
    // (optional) overrides the filer's place in the tree.
    TspFilerBase(const TClassInfo& persistedClass, std::string signature, int32_t major, int32_t minor,
                 const TClassInfo* parentFilerClass = nullptr);
    TspFilerBase(const TspFilerBase&) = delete;
    TspFilerBase& operator=(const TspFilerBase&) = delete;

    // The signature when the object's exact class is the persisted class.
    virtual std::string GetSignature(const TObject* object) const;
    virtual bool IsNewerThan(const TspFilerBase& other) const { return fVersion.Compare(other.fVersion) > 0; }
    virtual bool IsOlderThan(const TspFilerBase& other) const { return fVersion.Compare(other.fVersion) < 0; }
    virtual bool IsDescendantOf(const TspFilerBase& other) const;
    virtual bool IsAncestorOf(const TspFilerBase& other) const { return other.IsDescendantOf(*this); }

    int Level() const noexcept;
    const TspVersionInfo& Version() const noexcept { return fVersion; }
    const std::string& Signature() const noexcept { return fVersion.Signature; }
    int32_t Major() const noexcept { return fVersion.Major; }
    int32_t Minor() const noexcept { return fVersion.Minor; }
    const TClassInfo& PersistedClass() const noexcept { return *fClass; }
    bool Persists(const TObject* object) const noexcept { return object && &object->ClassType() == fClass; }
    TspFilerNode* Node() const noexcept { return fNode; }
    // The filer of the parent node (none at the root or when unregistered).
    TspFilerBase* ParentFiler() const noexcept;

private:
    friend class TspFilerNode;
    const TClassInfo* fClass;
    TspVersionInfo fVersion;
    const TClassInfo* fParentFilerClass;
    TspFilerNode* fNode = nullptr;
};

class TspObjectReader : public TspFilerBase
{
    SY_CLASS(TspObjectReader, TspFilerBase)
public:
    using TFactory = std::function<std::unique_ptr<TObject>()>;
    using TspFilerBase::TspFilerBase;

    // Reads one data block into the object; false for blocks it does not know.
    virtual bool ReadData(TspDataBlock& block, TObject* object);
    virtual bool ReadReferences(TspRefBlock& block, TObject* object);
    // The base makes a bare instance through the factory (none without one)
    // without looking at the block.
    virtual std::unique_ptr<TObject> CreateInstance(const TspClassBlock& block);
    virtual void ObjectCreated(TObject*) {}
    virtual void DataRead(TObject*) {}
    virtual void Loaded(TObject*) {}

    void SetFactory(TFactory factory) { fFactory = std::move(factory); }

private:
    TFactory fFactory;
};

class TspObjectWriter : public TspFilerBase
{
    SY_CLASS(TspObjectWriter, TspFilerBase)
public:
    using TspFilerBase::TspFilerBase;

    // Writes this class level's blocks of the object through BlockWriter.
    virtual void Write(TObject* object);

    TspBlockWriter* BlockWriter = nullptr;
};

class TspFilerNode
{
public:
    explicit TspFilerNode(std::unique_ptr<TspFilerBase> filer);

    TspFilerBase& Filer() const noexcept { return *fFiler; }
    TspFilerNode* Parent() const noexcept { return fParent; }
    int Depth() const noexcept { return fDepth; }
    const std::vector<std::unique_ptr<TspFilerNode>>& Children() const noexcept { return fChildren; }

    // Inserts n into the subtree held by slot (whose parent is parent).
    static void Insert(std::unique_ptr<TspFilerNode>& slot, std::unique_ptr<TspFilerNode> n,
                       TspFilerNode* parent);

private:
    void SetParent(TspFilerNode* parent);
    std::unique_ptr<TspFilerBase> fFiler;
    TspFilerNode* fParent = nullptr;
    std::vector<std::unique_ptr<TspFilerNode>> fChildren;
    int fDepth = 0;
};

class TspFilerHierarchy
{
public:
    // The program's registry, created on first use and kept to program end.
    static TspFilerHierarchy& Instance();

    // Tests build hierarchies of their own.
    TspFilerHierarchy();
    TspFilerHierarchy(const TspFilerHierarchy&) = delete;
    TspFilerHierarchy& operator=(const TspFilerHierarchy&) = delete;

    TspObjectReader* RegisterReader(std::unique_ptr<TspObjectReader> reader);
    TspObjectWriter* RegisterWriter(std::unique_ptr<TspObjectWriter> writer);

    TspObjectReader* FindReaderForClassBlock(const TspClassBlock& block) const;
    TspObjectReader* FindReaderForObject(const TObject* object, const TspBlock& block) const;
    TspObjectWriter* FindWriter(const TObject* object, int32_t major, int32_t minor) const;
    TspObjectWriter* FindWriterFor(const TObject* object);
    bool CanReadBack(const TObject* object);
    bool HasWriterLevel(const TClassInfo& filerClass, const TObject* object) const;

    bool ReadBlockAtLevel(TspObjectReader* reader, TspDataBlock& block, TObject* object);
    bool ReadRefBlockAtLevel(TspObjectReader* reader, TspRefBlock& block, TObject* object);
    void WriteObjectLevels(TspObjectWriter* writer, TObject* object, TspBlockWriter& blockWriter);

    const std::vector<TspObjectReader*>& Readers() const noexcept { return fReaders; }
    const std::vector<TspObjectWriter*>& Writers() const noexcept { return fWriters; }
    TspObjectReader& RootReader() const { return static_cast<TspObjectReader&>(fReaderRoot->Filer()); }
    TspObjectWriter& RootWriter() const { return static_cast<TspObjectWriter&>(fWriterRoot->Filer()); }

private:
    template <class Pred>
    TspObjectReader* ChooseReader(const std::vector<TspObjectReader*>& readers, const TspBlock& block,
                                  Pred matches) const;
    void ForgetReaderIndexes();

    // What a read asks for every block, answered from tables made on first
    // use and dropped when a reader is registered: the readers of each
    // signature in the order of registration, and the reader chosen for
    // each class, block version and level.
    struct TspReaderKey
    {
        const TClassInfo* Class;
        int32_t Major, Minor, Level;
        bool operator==(const TspReaderKey& o) const noexcept
        {
            return Class == o.Class && Major == o.Major && Minor == o.Minor && Level == o.Level;
        }
    };
    struct TspReaderKeyHash
    {
        size_t operator()(const TspReaderKey& k) const noexcept;
    };
    mutable std::unordered_map<std::string, std::vector<TspObjectReader*>> fReadersBySignature;
    mutable std::unordered_map<TspReaderKey, TspObjectReader*, TspReaderKeyHash> fReaderForObject;

    std::vector<TspObjectReader*> fReaders;
    std::vector<TspObjectWriter*> fWriters;
    std::unique_ptr<TspFilerNode> fReaderRoot;
    std::unique_ptr<TspFilerNode> fWriterRoot;
    std::map<std::string, TspObjectWriter*> fWriterIndex;
    bool fWriterIndexValid = false;
};

} // namespace sy
