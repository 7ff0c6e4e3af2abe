#pragma once
// The block format of plan files and clipboard streams, the in-memory blocks
// with the reading operations the per-class readers use, and the sequential
// block reader.
//
// One block: type (int32: 0 class, 1 data, 2 reference, other: foreign),
// size S (int32, bytes after this field = 25 + P), then the 25-byte header:
// object id (uint32), tag (uint32), class level, major, minor (int32), flag
// (byte), payload size P (int32); then P payload bytes.

#include "Persistence/spInterfaced.h"
#include "Persistence/spRefLists.h"
#include "Persistence/spStreams.h"

#include <memory>
#include <string>

namespace sy
{

class TspBlock : public TspInterfacedBase
{
    SY_CLASS(TspBlock, TspInterfacedBase)
public:
    static constexpr int32_t kHeaderSize = 25;

    TspBlock(TspId objectId, uint32_t tag, int32_t classLevel)
        : ObjectId(objectId), Tag(tag), ClassLevel(classLevel)
    {
    }
    TspBlock(const TspBlock&) = delete;
    TspBlock& operator=(const TspBlock&) = delete;

    virtual int32_t HeaderSize() const { return kHeaderSize; }
    virtual int32_t PayloadSize() const { return fPayloadSize; }
    int32_t TotalSize() const { return HeaderSize() + PayloadSize(); }
    virtual int32_t BlockType() const { return -1; }
    virtual std::unique_ptr<TspBlock> CreateNew(TspId objectId, uint32_t tag, int32_t classLevel) const = 0;
    virtual bool SameBlock(const TspBlock& other) const;
    virtual void Relocate(const TspRelocationTable& table);
    virtual void Assign(const TspBlock& source);
    std::unique_ptr<TspBlock> Clone() const;
    virtual void SetVersion(int32_t major, int32_t minor);
    void MarkFlag() noexcept { Flag = 1; }
    // The stream stands on the header; the block stream has consumed type
    // and size and pushed a bound of S bytes.
    virtual void ReadFrom(TspStream& stream);
    virtual void WriteTo(TspStream& stream);

    // The payload size as read from the header (the block's own when built).
    int32_t HeaderPayloadSize() const noexcept { return fPayloadSize; }

    uint8_t Flag = 0;
    TspId ObjectId = 0;
    uint32_t Tag = 0;
    int32_t Major = -1;
    int32_t Minor = -1;
    int32_t ClassLevel = 0;

protected:
    void ReadHeader(TspStream& stream);
    void WriteHeader(TspStream& stream);
    int32_t fPayloadSize = 0;
};

class TspClassBlock : public TspBlock
{
    SY_CLASS(TspClassBlock, TspBlock)
public:
    using TspBlock::TspBlock;
    int32_t PayloadSize() const override;
    int32_t BlockType() const override { return 0; }
    std::unique_ptr<TspBlock> CreateNew(TspId objectId, uint32_t tag, int32_t classLevel) const override
    {
        return std::make_unique<TspClassBlock>(objectId, tag, classLevel);
    }
    void Assign(const TspBlock& source) override;
    void ReadFrom(TspStream& stream) override;
    void WriteTo(TspStream& stream) override;

    std::string Signature;
};

// The values of one (object, tag, class level). A block read from a stream
// reads its data through a window onto that stream, which must stay open and
// unchanged while the block is used.
class TspDataBlock : public TspBlock, public IspDataBlockReader
{
    SY_CLASS(TspDataBlock, TspBlock)
public:
    TspDataBlock(TspId objectId, uint32_t tag, int32_t classLevel);
    int32_t PayloadSize() const override;
    int32_t BlockType() const override { return 1; }
    std::unique_ptr<TspBlock> CreateNew(TspId objectId, uint32_t tag, int32_t classLevel) const override
    {
        return std::make_unique<TspDataBlock>(objectId, tag, classLevel);
    }
    void Assign(const TspBlock& source) override;
    void SetVersion(int32_t major, int32_t minor) override;
    void ReadFrom(TspStream& stream) override;
    void WriteTo(TspStream& stream) override;

    // Typed reads: true and the value, or false and the value untouched;
    // never raise, and never read past the block's data.
    bool ReadByte(uint8_t& value) override;
    bool ReadBoolean(bool& value) override;
    bool ReadInteger(int32_t& value) override;
    bool ReadCardinal(uint32_t& value) override;
    bool ReadDouble(double& value) override;
    bool ReadExtended(long double& value) override;
    bool ReadEightBytes(uint64_t& value) override;
    bool ReadString(std::string& value) override;
    bool ReadInt64(int64_t& value);
    bool ReadBuffer(void* buffer, int64_t n);
    uint32_t GetTag() override { return Tag; }
    bool Eof() override;
    void Rewind() override;

    // The data as an own memory stream (a new block's empty window is
    // replaced first); the block writer appends field values here.
    TspStream& WritableData();
    int64_t DataSize() const;
    int64_t Consumed() const noexcept { return fConsumed; }
    // Forgets what the block read, so that it can read the next block of a
    // stream; nobody may still read from it.
    void Recycle();

    int32_t MajorCopy = 0;
    int32_t MinorCopy = 0;

private:
    template <class F> bool Guarded(int64_t width, F&& read);
    TspStream& Data() const { return fOwnData ? static_cast<TspStream&>(*fOwnData) : *fWindow; }

    // the window of a block read from a stream lives inside the block; a
    // block read twice gets a fresh one
    mutable TspReferenceStream fInlineWindow;
    std::unique_ptr<TspReferenceStream> fExtraWindow;
    TspReferenceStream* fWindow = &fInlineWindow;
    std::unique_ptr<TspMemoryStream> fOwnData;
    int64_t fConsumed = 0;
};

class TspRefBlock : public TspBlock
{
    SY_CLASS(TspRefBlock, TspBlock)
public:
    using TspBlock::TspBlock;
    int32_t PayloadSize() const override;
    int32_t BlockType() const override { return 2; }
    std::unique_ptr<TspBlock> CreateNew(TspId objectId, uint32_t tag, int32_t classLevel) const override
    {
        return std::make_unique<TspRefBlock>(objectId, tag, classLevel);
    }
    bool SameBlock(const TspBlock& other) const override;
    void Relocate(const TspRelocationTable& table) override;
    void Assign(const TspBlock& source) override;
    void SetVersion(int32_t major, int32_t minor) override;
    void ReadFrom(TspStream& stream) override;
    void WriteTo(TspStream& stream) override;

    void First() noexcept { Ids.First(); }
    bool Eof() const noexcept { return Ids.Eof(); }
    void Next() noexcept { Ids.Next(); }
    // The live object under the cursor (the cursor stays).
    TObject* ReadObject() const noexcept;
    TspId ReadId() const noexcept { return Ids.Current(); }
    // Drops ids that are 0 or not registered, then rewinds; true when none.
    bool CheckResolved();

    uint32_t Kind = 0;
    int32_t MajorCopy = -1;
    int32_t MinorCopy = -1;
    TspRefList Ids;
};

class TspBlockStream
{
public:
    explicit TspBlockStream(std::unique_ptr<TspStream> stream);

    void Reset();
    bool Eof() { return fStream->Eof(); }
    // Reads type and size; raises EspOutOfBlock when the stream ends inside.
    void ReadHeader();
    // Reads the block whose header is pending; a foreign block is skipped
    // and yields none. The block belongs to the caller.
    std::unique_ptr<TspBlock> ReadBlock();
    // The same, reading into `spare` when it is a block of the pending type
    // (a pass reads thousands of blocks one after the other and hands each
    // back when done with it).
    std::unique_ptr<TspBlock> ReadBlock(std::unique_ptr<TspBlock> spare);
    void SkipBlock();
    // Goes to a block's start found by an earlier walk (its type field), at
    // the top level; the next ReadHeader reads that block.
    void SeekBlock(int64_t position);
    int64_t GetPosition() { return fStream->GetPosition(); }
    int64_t GetSize() { return fStream->GetSize(); }

    int32_t PendingType() const noexcept { return fType; }
    int32_t PendingSize() const noexcept { return fSize; }
    bool HeaderPending() const noexcept { return fHeaderPending; }
    TspStream& Stream() noexcept { return *fStream; }

    static std::unique_ptr<TspBlock> CreateBlockOfType(int32_t type);

private:
    std::unique_ptr<TspStream> fStream;
    int32_t fType = -1;
    int32_t fSize = 0;
    bool fHeaderPending = false;
};

} // namespace sy
