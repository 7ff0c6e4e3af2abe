#pragma once
// Writing objects: TspWriter walks objects through their writers and feeds
// a block writer, a sink with one operation per block element. The base
// block writer only records which objects were written and which were
// referenced (the clipboard gathers the objects copied objects refer to);
// TspStreamBlockWriter emits the block format itself.

#include "Persistence/spBlocks.h"
#include "Persistence/spFilers.h"
#include "Persistence/spInterfaced.h"
#include "Persistence/spRefLists.h"

#include <map>
#include <memory>
#include <tuple>
#include <vector>

namespace sy
{

class TspBlockWriter : public TspInterfacedBase, public IspFieldWriter
{
    SY_CLASS(TspBlockWriter, TspInterfacedBase)
public:
    TspBlockWriter();
    ~TspBlockWriter() override = default;

    virtual bool IsNested() const { return fDepth > 0; }
    virtual void WriteClassBlock(const std::string& signature, TspId id, int32_t major, int32_t minor,
                                 int32_t classLevel);
    // Called when the outermost object is complete.
    virtual TspBlockWriter* Finish() { return this; }
    virtual void WriteReference(uint32_t tag, uint32_t kind, TspId id);
    virtual void BeginLevel(int32_t classLevel, int32_t minor);
    void WriteInteger(uint32_t tag, int32_t value, int32_t x) override;
    virtual void WriteInt64(uint32_t tag, int64_t value, int32_t x);
    void WriteCardinal(uint32_t tag, uint32_t value, int32_t x) override;
    void WriteExtended(uint32_t tag, long double value, int32_t x) override;
    void WriteDouble(uint32_t tag, double value, int32_t x) override;
    void WriteBoolean(uint32_t tag, bool value, int32_t x) override;
    void WriteString(uint32_t tag, const std::string& value, int32_t x) override;
    void WriteEightBytes(uint32_t tag, uint64_t value, int32_t x) override;
    void WriteByte(uint32_t tag, uint8_t value, int32_t x) override;
    virtual void WriteBuffer(uint32_t tag, const void* buffer, int32_t x, int32_t count);

    bool IsWritten(TspId id) const { return fWritten.Contains(id); }
    void BeginObject(const std::string& signature, TspId id, int32_t major, int32_t minor,
                     int32_t classLevel);
    void EndObject();
    // The live objects referenced but not written, in collation order; the
    // referenced ids are emptied.
    std::vector<TObject*> TakePendingReferences();

protected:
    // The object whose blocks receive field writes: the outermost open one
    // (an object written while another is open gets no blocks of its own).
    TspId CurrentObjectId() const noexcept { return fObjects.empty() ? 0 : fObjects.front().Id; }
    // The major of the object's class filer: the reader finds an object's
    // blocks only through readers of that major.
    int32_t CurrentMajor() const noexcept { return fObjects.empty() ? -1 : fObjects.front().Major; }
    // The minor of the filer of the level being written (the class filer's
    // until a level begins): readers choose a level's layout by it.
    int32_t CurrentMinor() const noexcept { return fObjects.empty() ? -1 : fObjects.back().LevelMinor; }
    int32_t CurrentLevel() const noexcept { return fObjects.empty() ? 0 : fObjects.back().Level; }

private:
    struct OpenObject
    {
        TspId Id;
        int32_t Major;
        int32_t Minor;
        int32_t Level;
        int32_t LevelMinor;
    };
    TspRefCollation fWritten;
    TspRefCollation fReferenced;
    int fDepth = 0;
    std::vector<OpenObject> fObjects;
};

// The reference of a field to an object (0 for none).
void WriteObjectReference(TspBlockWriter& writer, uint32_t tag, uint32_t kind, const TObject* object);

// Emits the block format: a class block per top-level object, then, when
// the object is complete, one data block per (tag, level) with the values in
// call order and one reference block per (tag, level, kind) with the ids in
// call order. Every block of an object carries the major of the object's class
// filer, so that the reader finds the object's readers, and the minor of the
// filer of the block's level, so that the level's reader knows the layout.
class TspStreamBlockWriter : public TspBlockWriter
{
    SY_CLASS(TspStreamBlockWriter, TspBlockWriter)
public:
    // The stream must outlive the block writer.
    explicit TspStreamBlockWriter(TspStream& output);

    void WriteClassBlock(const std::string& signature, TspId id, int32_t major, int32_t minor,
                         int32_t classLevel) override;
    TspBlockWriter* Finish() override;
    void WriteReference(uint32_t tag, uint32_t kind, TspId id) override;
    void WriteInteger(uint32_t tag, int32_t value, int32_t x) override;
    void WriteInt64(uint32_t tag, int64_t value, int32_t x) override;
    void WriteCardinal(uint32_t tag, uint32_t value, int32_t x) override;
    void WriteExtended(uint32_t tag, long double value, int32_t x) override;
    void WriteDouble(uint32_t tag, double value, int32_t x) override;
    void WriteBoolean(uint32_t tag, bool value, int32_t x) override;
    void WriteString(uint32_t tag, const std::string& value, int32_t x) override;
    void WriteEightBytes(uint32_t tag, uint64_t value, int32_t x) override;
    void WriteByte(uint32_t tag, uint8_t value, int32_t x) override;
    void WriteBuffer(uint32_t tag, const void* buffer, int32_t x, int32_t count) override;

    // Writes a root list block (object id 0).
    void WriteRootList(TspRefBlock& roots);

private:
    TspStream& Field(uint32_t tag);

    TspStream& fOutput;
    std::vector<std::unique_ptr<TspDataBlock>> fData;
    std::map<std::pair<uint32_t, int32_t>, TspDataBlock*> fDataIndex;
    std::vector<std::unique_ptr<TspRefBlock>> fRefs;
    std::map<std::tuple<uint32_t, int32_t, uint32_t>, TspRefBlock*> fRefIndex;
};

class TspWriter
{
public:
    explicit TspWriter(TspFilerHierarchy* hierarchy = nullptr);
    virtual ~TspWriter() = default;
    TspWriter(const TspWriter&) = delete;
    TspWriter& operator=(const TspWriter&) = delete;

    virtual std::unique_ptr<TspBlockWriter> CreateBlockWriter();
    // Once per writer: writes (closure) or drops the objects referenced but
    // not written, cycle after cycle until none is pending.
    virtual void WriteReferenced(bool closure);
    // Completes the stream; nothing in the base.
    virtual void Flush() {}

    bool WriteObject(TObject* object);
    bool WriteObjectVersion(TObject* object, int32_t major, int32_t minor);
    bool WriteWith(TspObjectWriter* writer, TObject* object);

    // Adds an object to the root list (object id 0, tag 0, level -1, -1.-1).
    void AddRoot(const TObject* object);
    TspRefBlock& RootList() noexcept { return fRoots; }
    TspBlockWriter& BlockWriter();
    TspFilerHierarchy& Hierarchy() noexcept { return *fHierarchy; }

private:
    TspFilerHierarchy* fHierarchy;
    bool fDone = false;
    std::unique_ptr<TspBlockWriter> fBlockWriter;
    TspRefBlock fRoots;
};

// A writer that produces a block stream on the given output stream; Flush
// appends the root list.
class TspStreamWriter : public TspWriter
{
public:
    explicit TspStreamWriter(TspStream& output, TspFilerHierarchy* hierarchy = nullptr);
    std::unique_ptr<TspBlockWriter> CreateBlockWriter() override;
    void Flush() override;

private:
    TspStream& fOutput;
};

} // namespace sy
