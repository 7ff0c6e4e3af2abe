/*
 * Reads and writes the blocks of a stream: class blocks with a signature, data blocks with raw
 * bytes and reference blocks with object ids. TspBlockStream takes a block's type and size first,
 * limits the stream to that size and then lets the block read its common header and payload
 * itself. ReadHeader must therefore come before each ReadBlock or SkipBlock, which use up the
 * pending header. A data block that was read keeps a window on the source stream, whereas one that
 * is written or assigned holds bytes of its own.
 */
#include "Persistence/spBlocks.h"

#include "Utils/utlAssert.h"
#include "Utils/utlCodePage.h"

#include <cstring>

namespace sy
{

// ---------------------------------------------------------------------------
// TspBlock

bool TspBlock::SameBlock(const TspBlock& other) const
{
    // Payload, version and flag are left out: this compares which block it is, not what it
    // contains.
    return BlockType() == other.BlockType() && ObjectId == other.ObjectId && Tag == other.Tag &&
           ClassLevel == other.ClassLevel;
}

void TspBlock::Relocate(const TspRelocationTable& table)
{
    // A 0 from the table means there is no new id, and the object keeps its old one.
    const TspId n = table.GetNewId(ObjectId);
    if (n != 0)
        ObjectId = n;
}

void TspBlock::Assign(const TspBlock& source)
{
    Flag = source.Flag;
    ObjectId = source.ObjectId;
    Tag = source.Tag;
    Major = source.Major;
    Minor = source.Minor;
    ClassLevel = source.ClassLevel;
    fPayloadSize = source.fPayloadSize;
}

std::unique_ptr<TspBlock> TspBlock::Clone() const
{
    // CreateNew and Assign work on the actual block class, so the copy includes the fields of
    // derived blocks.
    auto copy = CreateNew(ObjectId, Tag, ClassLevel);
    copy->Assign(*this);
    return copy;
}

void TspBlock::SetVersion(int32_t major, int32_t minor)
{
    Major = major;
    Minor = minor;
}

void TspBlock::ReadHeader(TspStream& stream)
{
    // one bounded read of the whole header: a header that does not fit the
    // block fails here as it would at its first field beyond the bound
    uint8_t h[kHeaderSize];
    // Type and size are not part of these bytes, because TspBlockStream::ReadHeader has consumed
    // them already. WriteHeader does write them, ahead of the same fields in the same order.
    stream.ReadBuffer(h, kHeaderSize);
    std::memcpy(&ObjectId, h, 4);
    std::memcpy(&Tag, h + 4, 4);
    std::memcpy(&ClassLevel, h + 8, 4);
    std::memcpy(&Major, h + 12, 4);
    std::memcpy(&Minor, h + 16, 4);
    Flag = h[20];
    std::memcpy(&fPayloadSize, h + 21, 4);
}

void TspBlock::ReadFrom(TspStream& stream)
{
    ReadHeader(stream);
}

void TspBlock::WriteHeader(TspStream& stream)
{
    stream.WriteInteger(BlockType());
    stream.WriteInteger(TotalSize());
    stream.WriteCardinal(ObjectId);
    stream.WriteCardinal(Tag);
    stream.WriteInteger(ClassLevel);
    stream.WriteInteger(Major);
    stream.WriteInteger(Minor);
    stream.WriteByte(Flag);
    stream.WriteInteger(PayloadSize());
}

void TspBlock::WriteTo(TspStream& stream)
{
    WriteHeader(stream);
}

// ---------------------------------------------------------------------------
// TspClassBlock

int32_t TspClassBlock::PayloadSize() const
{
    // Without a signature the size read from the stream is reported, or 4 for the bare length
    // field. Otherwise the converted text counts, not the UTF-8 form, since the two can differ in
    // length: three ANSI characters give 4 + 3 = 7.
    if (Signature.empty())
        return fPayloadSize != 0 ? fPayloadSize : 4;
    return 4 + static_cast<int32_t>(Utf8ToAnsi(Signature).size());
}

void TspClassBlock::Assign(const TspBlock& source)
{
    // A block of another class is ignored and leaves this one unchanged; the data and reference
    // blocks do the same.
    const auto* s = dynamic_cast<const TspClassBlock*>(&source);
    if (!s)
        return;
    TspBlock::Assign(source);
    Signature = s->Signature;
}

void TspClassBlock::ReadFrom(TspStream& stream)
{
    ReadHeader(stream);
    // Keeps a wrong string length from reading beyond the payload.
    stream.PushBounds(fPayloadSize);
    Signature = stream.ReadString();
    stream.PopBounds();
}

void TspClassBlock::WriteTo(TspStream& stream)
{
    WriteHeader(stream);
    stream.WriteString(Signature);
}

// ---------------------------------------------------------------------------
// TspDataBlock

TspDataBlock::TspDataBlock(TspId objectId, uint32_t tag, int32_t classLevel)
    : TspBlock(objectId, tag, classLevel), fInlineWindow(0)
{
}

int64_t TspDataBlock::DataSize() const
{
    return Data().GetSize();
}

int32_t TspDataBlock::PayloadSize() const
{
    const int64_t n = DataSize();
    if (n == 0 && fPayloadSize != 0)
        return fPayloadSize;
    // The 8 bytes are the two version copies ahead of the data, so 12 data bytes give a payload of
    // 20. A block without data that was read from a stream reports the size it was read with.
    return 8 + static_cast<int32_t>(n);
}

void TspDataBlock::SetVersion(int32_t major, int32_t minor)
{
    TspBlock::SetVersion(major, minor);
    MajorCopy = major;
    MinorCopy = minor;
}

void TspDataBlock::Assign(const TspBlock& source)
{
    const auto* s = dynamic_cast<const TspDataBlock*>(&source);
    if (!s)
        return;
    TspBlock::Assign(source);
    MajorCopy = s->MajorCopy;
    MinorCopy = s->MinorCopy;
    // Read through the source's window, so that the copy no longer depends
    // on the stream the source was read from.
    TspStream& from = s->Data();
    // The source's read position is put back afterwards, so copying a block does not disturb
    // someone who is in the middle of reading it.
    const int64_t saved = from.GetPosition();
    const int64_t n = from.GetSize();
    std::vector<uint8_t> bytes(static_cast<size_t>(n));
    from.RawSeek(0);
    if (n > 0)
        from.RawRead(bytes.data(), n);
    from.RawSeek(saved);
    fOwnData = std::make_unique<TspMemoryStream>(std::move(bytes));
    fConsumed = 0;
}

void TspDataBlock::ReadFrom(TspStream& stream)
{
    ReadHeader(stream);
    stream.PushBounds(fPayloadSize);
    MajorCopy = stream.ReadInteger();
    MinorCopy = stream.ReadInteger();
    // Computed in 64 bits, so that subtracting 8 from a very negative payload size cannot
    // overflow; the check below then rejects the negative result.
    const int64_t dataSize = int64_t{fPayloadSize} - 8;
    // A payload size that does not fit the block would let the data window
    // read the following blocks' bytes.
    if (dataSize < 0 || !stream.CurrentBound().Contains(stream.GetPosition(), dataSize))
        throw EspOutOfBlock();
    stream.PushBounds(dataSize);
    fOwnData.reset();
    // A window that is in use already is not loaded again; a fresh one takes its place.
    if (fWindow->IsAttached())
    {
        fExtraWindow = std::make_unique<TspReferenceStream>(0);
        fWindow = fExtraWindow.get();
    }
    // The data stays in the source stream and is read through the window, so that stream must
    // outlive this block's reading. Assign makes an independent copy.
    fWindow->LoadFrom(dataSize, stream);
    fWindow->RawSeek(0);
    fConsumed = 0;
    // One pop for the data bound and one for the payload bound. The skip that follows uses the
    // block's own bound, set by the block stream.
    stream.PopBounds();
    stream.PopBounds();
    stream.SkipToBoundsEnd();
}

void TspDataBlock::Recycle()
{
    fOwnData.reset();
    fExtraWindow.reset();
    fInlineWindow.Detach();
    // Needed because fWindow may have pointed to the extra window just freed. With the inline
    // window detached, the next ReadFrom can use it without allocating.
    fWindow = &fInlineWindow;
    fConsumed = 0;
}

TspStream& TspDataBlock::WritableData()
{
    if (!fOwnData)
    {
        SY_ASSERT(!fWindow->IsAttached() || fWindow->GetSize() == 0,
                  "PRE: TspDataBlock: data read from a stream cannot be written");
        fOwnData = std::make_unique<TspMemoryStream>(0);
    }
    // Writing always continues at the end, so successive calls append to what is there.
    fOwnData->SeekEnd();
    return *fOwnData;
}

void TspDataBlock::WriteTo(TspStream& stream)
{
    if (!fOwnData)
    {
        SY_ASSERT(!fWindow->IsAttached() || fWindow->GetSize() == 0,
                  "PRE: TspDataBlock: data read from a stream cannot be written");
        fOwnData = std::make_unique<TspMemoryStream>(0);
    }
    // The header contains the payload size, so all data has to be in the block before this point.
    WriteHeader(stream);
    stream.WriteInteger(MajorCopy);
    stream.WriteInteger(MinorCopy);
    TspMemoryByteStream* mem = fOwnData->Memory();
    if (mem && mem->Size() > 0)
        stream.StreamWrite(mem->Data(), mem->Size());
}

template <class F> bool TspDataBlock::Guarded(int64_t width, F&& read)
{
    TspStream& d = Data();
    // Here width is the least number of bytes the read needs. At position 10 of 12 an integer
    // fails at once, since 10 + 4 is more than 12, and nothing has been read.
    const int64_t pos = d.GetPosition();
    if (pos < 0 || pos + width > d.GetSize())
        return false;
    try
    {
        read(d);
    }
    catch (const Exception&)
    {
        // A failed read puts the position back, so the caller can go on as if it had not tried.
        d.RawSeek(pos);
        return false;
    }
    // Counts the bytes the read really moved over, which for a string is more than the width asked
    // for.
    fConsumed += d.GetPosition() - pos;
    return true;
}

bool TspDataBlock::ReadByte(uint8_t& value)
{
    return Guarded(1, [&](TspStream& d) { value = d.ReadByte(); });
}

bool TspDataBlock::ReadBoolean(bool& value)
{
    return Guarded(1, [&](TspStream& d) { value = d.ReadBoolean(); });
}

bool TspDataBlock::ReadInteger(int32_t& value)
{
    return Guarded(4, [&](TspStream& d) { value = d.ReadInteger(); });
}

bool TspDataBlock::ReadCardinal(uint32_t& value)
{
    return Guarded(4, [&](TspStream& d) { value = d.ReadCardinal(); });
}

bool TspDataBlock::ReadDouble(double& value)
{
    return Guarded(8, [&](TspStream& d) { value = d.ReadDouble(); });
}

bool TspDataBlock::ReadExtended(long double& value)
{
    return Guarded(10, [&](TspStream& d) { value = d.ReadExtended(); });
}

bool TspDataBlock::ReadEightBytes(uint64_t& value)
{
    return Guarded(8, [&](TspStream& d) { value = d.ReadEightBytes(); });
}

bool TspDataBlock::ReadInt64(int64_t& value)
{
    return Guarded(8, [&](TspStream& d) { value = d.ReadInt64(); });
}

bool TspDataBlock::ReadString(std::string& value)
{
    // Only the 4-byte length is checked up front. If the text itself does not fit, the stream's
    // exception is turned into false by Guarded.
    return Guarded(4, [&](TspStream& d) { value = d.ReadString(); });
}

bool TspDataBlock::ReadBuffer(void* buffer, int64_t n)
{
    // A negative count would pass the size check in Guarded, so it is refused here.
    if (n < 0)
        return false;
    return Guarded(n, [&](TspStream& d) { d.ReadBuffer(buffer, n); });
}

bool TspDataBlock::Eof()
{
    TspStream& d = Data();
    return d.GetPosition() >= d.GetSize();
}

void TspDataBlock::Rewind()
{
    Data().RawSeek(0);
    fConsumed = 0;
}

// ---------------------------------------------------------------------------
// TspRefBlock

int32_t TspRefBlock::PayloadSize() const
{
    if (Ids.IsEmpty() && fPayloadSize != 0)
        return fPayloadSize;
    // Kind and the two version copies take 12 bytes and the id list 4 more, plus 4 for each id:
    // three ids give 28.
    return 16 + 4 * Ids.Count();
}

bool TspRefBlock::SameBlock(const TspBlock& other) const
{
    const auto* r = dynamic_cast<const TspRefBlock*>(&other);
    return r && TspBlock::SameBlock(other) && Kind == r->Kind;
}

void TspRefBlock::Relocate(const TspRelocationTable& table)
{
    TspBlock::Relocate(table);
    for (Ids.First(); !Ids.Eof(); Ids.Next())
        Ids.SetCurrent(table.GetNewId(Ids.Current()));
    // The id list carries its own cursor, which ReadObject uses. It is set back to the start here,
    // as after reading, writing and assigning, so that the next walk begins with the first id.
    Ids.First();
}

void TspRefBlock::Assign(const TspBlock& source)
{
    const auto* s = dynamic_cast<const TspRefBlock*>(&source);
    if (!s)
        return;
    TspBlock::Assign(source);
    Kind = s->Kind;
    MajorCopy = s->MajorCopy;
    MinorCopy = s->MinorCopy;
    Ids.Assign(s->Ids);
    Ids.First();
}

void TspRefBlock::SetVersion(int32_t major, int32_t minor)
{
    TspBlock::SetVersion(major, minor);
    MajorCopy = major;
    MinorCopy = minor;
}

void TspRefBlock::ReadFrom(TspStream& stream)
{
    ReadHeader(stream);
    stream.PushBounds(fPayloadSize);
    Kind = stream.ReadCardinal();
    MajorCopy = stream.ReadInteger();
    MinorCopy = stream.ReadInteger();
    Ids.Clear();
    Ids.ReadFrom(stream);
    stream.PopBounds();
    Ids.First();
    stream.SkipToBoundsEnd();
}

void TspRefBlock::WriteTo(TspStream& stream)
{
    // Must come before the header, whose sizes depend on the number of ids. With 5, 5, 7 the
    // payload is 24 bytes; counted before this step it would be 28.
    Ids.RemoveDuplicates();
    WriteHeader(stream);
    stream.WriteCardinal(Kind);
    stream.WriteInteger(MajorCopy);
    stream.WriteInteger(MinorCopy);
    Ids.WriteTo(stream);
    Ids.First();
}

TObject* TspRefBlock::ReadObject() const noexcept
{
    // Looks up the id under the cursor and does not move on; the caller advances the list.
    return TspRefManager::Instance().Lookup(Ids.Current());
}

bool TspRefBlock::CheckResolved()
{
    const bool none = Ids.DropUnresolved();
    Ids.First();
    return none;
}

// ---------------------------------------------------------------------------
// TspBlockStream

TspBlockStream::TspBlockStream(std::unique_ptr<TspStream> stream) : fStream(std::move(stream)) {}

void TspBlockStream::Reset()
{
    fStream->Reset();
    fHeaderPending = false;
}

void TspBlockStream::SeekBlock(int64_t position)
{
    // Bounds left from an earlier block do not apply at the new position. The pending header is
    // dropped as well, because its type and size describe the old place.
    fStream->PopAllBounds();
    fStream->RawSeek(position);
    fHeaderPending = false;
}

void TspBlockStream::ReadHeader()
{
    // At the end no header becomes pending, so the next ReadBlock returns null.
    if (fStream->Eof())
        return;
    fType = fStream->ReadInteger();
    fSize = fStream->ReadInteger();
    fHeaderPending = true;
}

std::unique_ptr<TspBlock> TspBlockStream::CreateBlockOfType(int32_t type)
{
    switch (type)
    {
    case 0:
        return std::make_unique<TspClassBlock>(0, 0, 0);
    case 1:
        return std::make_unique<TspDataBlock>(0, 0, 0);
    case 2:
        return std::make_unique<TspRefBlock>(0, 0, 0);
    default:
        return nullptr;
    }
}

namespace
{
// A block must lie inside the stream: a negative size or one that runs past
// the end ends the read instead of silently swallowing the rest, and nothing
// ever moves backwards.
void PushBlockBound(TspStream& s, int32_t size)
{
    // The size counts from the first byte after the type and size fields. With 100 bytes left
    // inside the current bound, 100 is accepted and 101 raises.
    if (size < 0 || !s.CurrentBound().Contains(s.GetPosition(), size))
        throw EspOutOfBlock();
    s.PushBounds(size);
}
} // namespace

std::unique_ptr<TspBlock> TspBlockStream::ReadBlock()
{
    return ReadBlock(nullptr);
}

std::unique_ptr<TspBlock> TspBlockStream::ReadBlock(std::unique_ptr<TspBlock> spare)
{
    if (!fHeaderPending)
        return nullptr;
    fHeaderPending = false;
    // Remembered before the block's bound is pushed, so that it can be told afterwards whether the
    // block has already left that bound.
    const size_t depth = fStream->BoundsDepth();
    PushBlockBound(*fStream, fSize);
    std::unique_ptr<TspBlock> block;
    // A spare of the right type is reused to save an allocation; any other spare is freed when
    // this call ends.
    if (spare && spare->BlockType() == fType)
    {
        block = std::move(spare);
        // Only data blocks need this, because of their windows. The other two kinds overwrite
        // their signature or id list while reading.
        if (fType == 1)
            static_cast<TspDataBlock&>(*block).Recycle();
    }
    else
        block = CreateBlockOfType(fType);
    if (!block)
    {
        // A block of unknown type is passed over. The null result looks the same as a missing
        // header, but the stream now stands behind the block.
        fStream->SkipToBoundsEnd();
        return nullptr;
    }
    block->ReadFrom(*fStream);
    // Every kind leaves its block on the first byte after it, so that all
    // passes see the same sequence of blocks (a class block with bytes after
    // its signature included).
    if (fStream->BoundsDepth() > depth)
        fStream->SkipToBoundsEnd();
    return block;
}

void TspBlockStream::SkipBlock()
{
    if (!fHeaderPending)
        return;
    fHeaderPending = false;
    if (fStream->BoundsDepth() == 1)
    {
        // at the top level pushing the block's bound and skipping to its end
        // is one checked move
        const int64_t p = fStream->GetPosition();
        if (fSize < 0 || !fStream->CurrentBound().Contains(p, fSize))
            throw EspOutOfBlock();
        fStream->RawSeek(p + fSize);
        return;
    }
    PushBlockBound(*fStream, fSize);
    fStream->SkipToBoundsEnd();
}

} // namespace sy
