/*
 * Moves typed values between callers and a byte carrier (memory or a file) and checks each typed
 * read against the innermost bound on a stack. A typed read goes through BoundedRead, which raises
 * EspOutOfBlock instead of giving a partial value; a typed write goes through StreamWrite, which
 * drops nested bounds and stretches the whole-stream bound. The Raw functions of the base stream
 * skip the bounds. Memory streams add copying between streams, while a reference stream keeps no
 * bytes and reads through another stream. Code that changes a carrier's size directly must reset
 * the stream bound afterwards.
 */
#include "Persistence/spStreams.h"

#include "Utils/utlCodePage.h"

#include <cfloat>
#include <cstring>

namespace sy
{

// ---------------------------------------------------------------------------
// Byte streams

int64_t TspMemoryByteStream::Read(void* buffer, int64_t n)
{
    const int64_t size = static_cast<int64_t>(fBytes.size());
    if (n <= 0 || fPosition >= size)
        return 0;
    // A read near the end is cut short: with 10 bytes held and the position at 8, a request for 5
    // copies 2 and answers 2.
    const int64_t count = std::min(n, size - fPosition);
    std::memcpy(buffer, fBytes.data() + fPosition, static_cast<size_t>(count));
    fPosition += count;
    return count;
}

int64_t TspMemoryByteStream::Write(const void* buffer, int64_t n)
{
    if (n <= 0)
        return 0;
    // Seek may leave the position past the end. The resize then fills the gap with zeros: 4 bytes
    // held, position 10, 2 written gives size 12 with bytes 4 to 9 zero.
    if (fPosition + n > static_cast<int64_t>(fBytes.size()))
        fBytes.resize(static_cast<size_t>(fPosition + n));
    std::memcpy(fBytes.data() + fPosition, buffer, static_cast<size_t>(n));
    fPosition += n;
    return n;
}

void TspMemoryByteStream::SetSize(int64_t size)
{
    fBytes.resize(static_cast<size_t>(size < 0 ? 0 : size));
    // Shrinking pulls the position back to the new end; growing leaves it where it was.
    if (fPosition > static_cast<int64_t>(fBytes.size()))
        fPosition = static_cast<int64_t>(fBytes.size());
}

TspFileByteStream::TspFileByteStream(const std::string& fileName, bool forWriting)
{
    // Opening for writing empties an existing file at once; the plus also lets the stream read
    // back what it wrote.
    fFile = std::fopen(fileName.c_str(), forWriting ? "w+b" : "rb");
    if (!fFile)
        throw Exception("Datei kann nicht geöffnet werden: " + fileName);
}

TspFileByteStream::~TspFileByteStream()
{
    if (fFile)
        std::fclose(fFile);
}

int64_t TspFileByteStream::Read(void* buffer, int64_t n)
{
    if (n <= 0)
        return 0;
    return static_cast<int64_t>(std::fread(buffer, 1, static_cast<size_t>(n), fFile));
}

int64_t TspFileByteStream::Write(const void* buffer, int64_t n)
{
    if (n <= 0)
        return 0;
    return static_cast<int64_t>(std::fwrite(buffer, 1, static_cast<size_t>(n), fFile));
}

void TspFileByteStream::Seek(int64_t position)
{
    std::fseek(fFile, static_cast<long>(position < 0 ? 0 : position), SEEK_SET);
}

int64_t TspFileByteStream::Position() const
{
    return std::ftell(fFile);
}

int64_t TspFileByteStream::Size()
{
    // The size is found by seeking to the end, so the position is saved and put back for the
    // caller's next read or write.
    const long here = std::ftell(fFile);
    std::fseek(fFile, 0, SEEK_END);
    const long size = std::ftell(fFile);
    std::fseek(fFile, here, SEEK_SET);
    return size;
}

void TspFileByteStream::SetSize(int64_t)
{
    SY_ASSERT(false, "TspFileByteStream.SetSize is not supported");
}

// ---------------------------------------------------------------------------
// Extended precision

long double ExtendedFromBytes(const uint8_t bytes[10])
{
    // The ten bytes are copied as they stand, which only works where long double has the 64-bit
    // x87 mantissa; other platforms must fail to build here.
    static_assert(LDBL_MANT_DIG == 64, "long double must be the x87 80-bit format");
    long double v = 0;
    std::memcpy(&v, bytes, 10);
    return v;
}

void ExtendedToBytes(long double v, uint8_t bytes[10])
{
    std::memcpy(bytes, &v, 10);
}

// ---------------------------------------------------------------------------
// TspStream

TspStream::TspStream(std::unique_ptr<TspByteStream> stream) : fStream(std::move(stream))
{
    // The cached pointer refers into fStream and does not own it, so whoever replaces fStream must
    // set fMem again. A null stream is accepted and gets an empty bound.
    fMem = dynamic_cast<TspMemoryByteStream*>(fStream.get());
    ResetStreamBound(fStream ? fStream->Size() : 0);
}

void TspStream::ResetStreamBound(int64_t size)
{
    fBounds.clear();
    // Last is inclusive, so size 0 gives 0 .. -1, a bound that admits only zero-byte reads at
    // position 0.
    fBounds.push_back(TspBlockDescriptor{0, size - 1, true});
}

void TspStream::SeekEnd()
{
    RawSeek(GetSize());
}

void TspStream::SetPosition(int64_t p)
{
    // Asking for zero bytes also admits the position just behind the bound: 20 .. 29 accepts 20 to
    // 30.
    if (!CurrentBound().Contains(p, 0))
        throw EspOutOfBlock();
    RawSeek(p);
}

bool TspStream::IsAtStart()
{
    return GetPosition() == 0;
}

bool TspStream::Eof()
{
    // This tests the end of the whole stream, not of the current bound.
    return GetPosition() >= GetSize();
}

int64_t TspStream::GetPosition()
{
    return fMem ? fMem->FastPosition() : fStream->Position();
}

int64_t TspStream::GetSize()
{
    return fMem ? fMem->FastSize() : fStream->Size();
}

void TspStream::PushBounds(int64_t n)
{
    // A negative count only comes from a damaged stream; letting it through
    // would put the bound's end before the position and move the reader
    // backwards, which can repeat the same blocks without end.
    if (n < 0)
        throw EspOutOfBlock();
    const int64_t p = GetPosition();
    const TspBlockDescriptor& current = CurrentBound();
    // At position 20 a count of 10 pushes 20 .. 29, and a count of 0 pushes the empty bound 20 ..
    // 19. A count that does not fit repeats the current bound, so the push still adds one level
    // for the matching PopBounds.
    if (current.Contains(p, n))
        fBounds.push_back(TspBlockDescriptor{p, p + n - 1, false});
    else
        fBounds.push_back(TspBlockDescriptor{current.First, current.Last, false});
}

void TspStream::PopBounds()
{
    // The whole-stream bound at the bottom stays, because CurrentBound needs at least one entry.
    if (fBounds.size() > 1)
        fBounds.pop_back();
}

void TspStream::PopAllBounds()
{
    fBounds.resize(1);
}

void TspStream::SkipToBoundsEnd()
{
    // The end is taken before the pop, since afterwards CurrentBound is the enclosing one. Leaving
    // 20 .. 29 moves to 30, which SetPosition then checks against that enclosing bound.
    const int64_t e = CurrentBound().Last + 1;
    PopBounds();
    const int64_t size = GetSize();
    if (e < GetPosition())
        throw EspOutOfBlock(); // never move backwards
    if (e < size)
        SetPosition(e);
    else if (e != size)
        throw EspOutOfBlock();
    else
        RawSeek(e);
}

void TspStream::Reset()
{
    PopAllBounds();
    RawSeek(0);
}

int64_t TspStream::RawRead(void* buffer, int64_t n)
{
    return fStream->Read(buffer, n);
}

int64_t TspStream::RawWrite(const void* buffer, int64_t n)
{
    return fStream->Write(buffer, n);
}

void TspStream::BoundedRead(void* buffer, int64_t n)
{
    if (fMem)
    {
        const int64_t p = fMem->FastPosition();
        // The bound may reach past the bytes really held, so both are checked. Both checks come
        // before the copy, so a failed read leaves the position unchanged.
        if (!CurrentBound().Contains(p, n) || p + n > fMem->FastSize())
            throw EspOutOfBlock();
        if (n > 0)
            std::memcpy(buffer, fMem->Data() + p, static_cast<size_t>(n));
        fMem->FastSeek(p + n);
        return;
    }
    if (!CurrentBound().Contains(GetPosition(), n))
        throw EspOutOfBlock();
    // A carrier may deliver fewer bytes than asked for; that counts as a failure too, though its
    // position may have moved by then.
    if (n > 0 && RawRead(buffer, n) != n)
        throw EspOutOfBlock();
}

void TspStream::StreamWrite(const void* buffer, int64_t n)
{
    RawWrite(buffer, n);
    // A write ends all nested bounds, so one pushed earlier does not survive it. Last follows the
    // new size, which makes the bytes just written readable: 4 bytes written to an empty stream
    // give 0 .. 3.
    PopAllBounds();
    fBounds.front().Last = GetSize() - 1;
}

void TspStream::RawSeek(int64_t p)
{
    if (fMem)
        fMem->FastSeek(p);
    else
        fStream->Seek(p);
}

uint8_t TspStream::ReadByte()
{
    uint8_t v = 0;
    BoundedRead(&v, 1);
    return v;
}

bool TspStream::ReadBoolean()
{
    return ReadByte() != 0;
}

uint32_t TspStream::ReadCardinal()
{
    uint32_t v = 0;
    // The bytes are copied in the host's order, so the little-endian format relies on a
    // little-endian host.
    BoundedRead(&v, 4);
    return v;
}

int32_t TspStream::ReadInteger()
{
    int32_t v = 0;
    BoundedRead(&v, 4);
    return v;
}

double TspStream::ReadDouble()
{
    double v = 0;
    BoundedRead(&v, 8);
    return v;
}

long double TspStream::ReadExtended()
{
    uint8_t b[10];
    BoundedRead(b, 10);
    return ExtendedFromBytes(b);
}

int64_t TspStream::ReadInt64()
{
    int64_t v = 0;
    BoundedRead(&v, 8);
    return v;
}

uint64_t TspStream::ReadEightBytes()
{
    uint64_t v = 0;
    BoundedRead(&v, 8);
    return v;
}

std::string TspStream::ReadString()
{
    const int32_t n = ReadInteger();
    if (n == 0)
        return {};
    // The length is checked against the bound before any memory is taken,
    // so a damaged length cannot make us reserve gigabytes.
    if (n < 0 || !CurrentBound().Contains(GetPosition(), n))
        throw EspOutOfBlock();
    std::string ansi(static_cast<size_t>(n), '\0');
    BoundedRead(ansi.data(), n);
    // Bytes below 0x80 are the same in both encodings, so plain text is returned without
    // conversion.
    for (unsigned char c : ansi)
        if (c >= 0x80)
            return AnsiToUtf8(ansi);
    return ansi;
}

void TspStream::ReadBuffer(void* buffer, int64_t n)
{
    if (!CurrentBound().Contains(GetPosition(), n))
        throw EspOutOfBlock();
    BoundedRead(buffer, n);
}

void TspStream::WriteByte(uint8_t v)
{
    StreamWrite(&v, 1);
}

void TspStream::WriteBoolean(bool v)
{
    WriteByte(v ? 1 : 0);
}

void TspStream::WriteCardinal(uint32_t v)
{
    StreamWrite(&v, 4);
}

void TspStream::WriteInteger(int32_t v)
{
    StreamWrite(&v, 4);
}

void TspStream::WriteDouble(double v)
{
    StreamWrite(&v, 8);
}

void TspStream::WriteExtended(long double v)
{
    uint8_t b[10];
    ExtendedToBytes(v, b);
    StreamWrite(b, 10);
}

void TspStream::WriteEightBytes(uint64_t v)
{
    StreamWrite(&v, 8);
}

void TspStream::WriteString(const std::string& utf8)
{
    bool plain = true;
    for (unsigned char c : utf8)
        if (c >= 0x80)
        {
            plain = false;
            break;
        }
    const std::string ansi = plain ? utf8 : Utf8ToAnsi(utf8);
    // The length counts the converted bytes, not the UTF-8 ones: "Größe" takes 7 bytes in memory
    // and is written as length 5 and 5 bytes.
    WriteInteger(static_cast<int32_t>(ansi.size()));
    if (!ansi.empty())
        StreamWrite(ansi.data(), static_cast<int64_t>(ansi.size()));
}

// ---------------------------------------------------------------------------
// TspMemoryStream

TspMemoryStream::TspMemoryStream(int64_t size) : TspStream(std::make_unique<TspMemoryByteStream>())
{
    fStream->SetSize(size);
    // The base constructor saw an empty carrier, so the bound has to be set again for the new
    // size.
    ResetStreamBound(size);
}

TspMemoryStream::TspMemoryStream(std::vector<uint8_t> bytes)
    : TspStream(std::make_unique<TspMemoryByteStream>(std::move(bytes)))
{
}

// Without a carrier fMem stays null too, so a derived class must override every function that
// would reach fStream.
TspMemoryStream::TspMemoryStream(NoInner) : TspStream(nullptr) {}

std::unique_ptr<TspByteStream> TspMemoryStream::CreateInnerStream(int64_t size)
{
    auto s = std::make_unique<TspMemoryByteStream>();
    s->SetSize(size);
    return s;
}

void TspMemoryStream::CopyFrom(TspStream& source)
{
    // The source is rewound and copied whole, and the bytes land at this stream's current
    // position. LoadFrom instead reads from where the source stands and replaces the content from
    // 0.
    source.Reset();
    const int64_t n = source.GetSize();
    std::vector<uint8_t> buffer(static_cast<size_t>(n > 0 ? n : 0));
    const int64_t got = n > 0 ? source.RawRead(buffer.data(), n) : 0;
    if (got > 0)
        StreamWrite(buffer.data(), got);
}

void TspMemoryStream::LoadFrom(int64_t count, TspStream& source)
{
    Reset();
    SetSize(count);
    std::vector<uint8_t> buffer(static_cast<size_t>(count > 0 ? count : 0));
    const int64_t got = count > 0 ? source.RawRead(buffer.data(), count) : 0;
    RawSeek(0);
    if (got > 0)
        RawWrite(buffer.data(), got);
    RawSeek(0);
}

void TspMemoryStream::SetSize(int64_t size)
{
    fStream->SetSize(size);
    ResetStreamBound(GetSize());
}

std::unique_ptr<TspMemoryStream> TspMemoryStream::Clone()
{
    // Copying goes through the virtual GetSize and RawRead, so cloning a reference stream yields a
    // stream with its own bytes. The original loses its nested bounds.
    Reset();
    auto copy = std::make_unique<TspMemoryStream>(0);
    copy->CopyFrom(*this);
    copy->Reset();
    return copy;
}

void TspMemoryStream::CopyTo(TspStream& destination)
{
    Reset();
    const int64_t n = GetSize();
    if (n <= 0)
        return;
    std::vector<uint8_t> buffer(static_cast<size_t>(n));
    const int64_t got = RawRead(buffer.data(), n);
    destination.StreamWrite(buffer.data(), got);
}

// ---------------------------------------------------------------------------
// TspReferenceStream

TspReferenceStream::TspReferenceStream(int64_t) : TspMemoryStream(NoInner{})
{
    ResetStreamBound(0);
}

void TspReferenceStream::LoadFrom(int64_t count, TspStream& target)
{
    SY_ASSERT(fTarget == nullptr, "PRE: TspReferenceStream.LoadFrom: target already attached");
    fTarget = &target;
    // The window starts where the target stands, and the target moves on behind it: at 100 with
    // count 40, the window covers 100 .. 139 and the target continues at 140. The target is not
    // owned and must outlive the window or be detached.
    fBase = target.GetPosition();
    target.RawSeek(fBase + count);
    fLength = count;
    fPos = 0;
    ResetStreamBound(count);
}

void TspReferenceStream::CopyFrom(TspStream& source)
{
    source.Reset();
    LoadFrom(source.GetSize(), source);
    // LoadFrom left the source at its end, so it is rewound once more.
    source.Reset();
}

int64_t TspReferenceStream::RawRead(void* buffer, int64_t n)
{
    // Unlike the base version this respects the bounds and answers the full count or raises.
    BoundedRead(buffer, n);
    return n;
}

void TspReferenceStream::BoundedRead(void* buffer, int64_t n)
{
    // Positions and bounds here count from the window's start, not the target's. The target's own
    // current bound applies as well further down, so a window cannot be read while the target is
    // confined to a bound elsewhere.
    if (n < 0 || fPos + n > fLength || !CurrentBound().Contains(fPos, n) || fTarget == nullptr)
        throw EspOutOfBlock();
    if (n == 0)
        return;
    if (const TspMemoryByteStream* m = fTarget->FastMemory())
    {
        // the same checks as positioning the target and reading there,
        // without moving the target at all
        const int64_t at = fBase + fPos;
        if (!fTarget->CurrentBound().Contains(at, n) || at + n > m->FastSize())
            throw EspOutOfBlock();
        std::memcpy(buffer, m->Data() + at, static_cast<size_t>(n));
        fPos += n;
        return;
    }
    // This path serves targets without direct memory, such as a file or another window. The target
    // is moved for the read and put back, and fPos advances only once the read has succeeded.
    const int64_t saved = fTarget->GetPosition();
    try
    {
        fTarget->SetPosition(fBase + fPos);
        fTarget->BoundedRead(buffer, n);
    }
    catch (...)
    {
        // the target is the stream the block passes walk: it must not move
        fTarget->RawSeek(saved);
        throw;
    }
    fPos += n;
    fTarget->RawSeek(saved);
}

int64_t TspReferenceStream::RawWrite(const void*, int64_t)
{
    SY_ASSERT(false, "PRE: TspReferenceStream is read-only");
    return 0;
}

void TspReferenceStream::StreamWrite(const void*, int64_t)
{
    SY_ASSERT(false, "PRE: TspReferenceStream is read-only");
}

// ---------------------------------------------------------------------------
// TspBufferedStream

TspBufferedStream::TspBufferedStream(std::unique_ptr<TspByteStream> source, int64_t capacity)
    : TspStream(std::make_unique<TspMemoryByteStream>()), fSource(std::move(source))
{
    fStream->SetSize(capacity);
    ResetStreamBound(capacity);
}

TspBufferedStream::TspBufferedStream(std::vector<uint8_t> content)
    : TspStream(std::make_unique<TspMemoryByteStream>(std::move(content)))
{
}

void TspBufferedStream::LoadFromSource()
{
    // Both constructors create a memory carrier, which makes the static cast valid.
    auto* memory = static_cast<TspMemoryByteStream*>(fStream.get());
    std::vector<uint8_t>& bytes = memory->Bytes();
    bytes.clear();
    if (fSource)
    {
        fSource->Seek(0);
        const int64_t size = fSource->Size();
        bytes.resize(static_cast<size_t>(size > 0 ? size : 0));
        const int64_t got = size > 0 ? fSource->Read(bytes.data(), size) : 0;
        // The content shrinks to what the source delivered. Without a source it ends up empty.
        bytes.resize(static_cast<size_t>(got));
    }
    // The bytes were changed behind the stream's back, so the position and the bounds must be set
    // anew.
    memory->Seek(0);
    ResetStreamBound(static_cast<int64_t>(bytes.size()));
}

} // namespace sy
