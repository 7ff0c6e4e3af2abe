#pragma once
// Typed little-endian streams with a stack of nested read bounds. Every byte
// of a plan file, a clipboard stream or an undo memento passes through
// TspStream. The block stream pushes one bound per block and one per header
// or payload, so a reader can never consume the next block's bytes, and the
// end of a block can be found again whatever the reader consumed.

#include "Utils/utlAssert.h"
#include "Utils/utlRtti.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace sy
{

// Raised for every read outside the current bound and for every short read.
// It carries no message text; callers decide what the failure means.
class EspOutOfBlock : public Exception
{
public:
    EspOutOfBlock() : Exception("") {}
};

// A seekable byte stream, the carrier TspStream wraps.
class TspByteStream
{
public:
    virtual ~TspByteStream() = default;
    // Reads up to n bytes at the position; answers the count read.
    virtual int64_t Read(void* buffer, int64_t n) = 0;
    // Writes n bytes at the position, growing the stream; answers the count.
    virtual int64_t Write(const void* buffer, int64_t n) = 0;
    virtual void Seek(int64_t position) = 0;
    virtual int64_t Position() const = 0;
    virtual int64_t Size() = 0;
    virtual void SetSize(int64_t size) = 0;
};

// Bytes in memory.
class TspMemoryByteStream : public TspByteStream
{
public:
    TspMemoryByteStream() = default;
    explicit TspMemoryByteStream(std::vector<uint8_t> bytes) : fBytes(std::move(bytes)) {}

    int64_t Read(void* buffer, int64_t n) override;
    int64_t Write(const void* buffer, int64_t n) override;
    void Seek(int64_t position) override { fPosition = position < 0 ? 0 : position; }
    int64_t Position() const override { return fPosition; }
    int64_t Size() override { return static_cast<int64_t>(fBytes.size()); }
    void SetSize(int64_t size) override;

    std::vector<uint8_t>& Bytes() noexcept { return fBytes; }
    const uint8_t* Data() const noexcept { return fBytes.data(); }
    int64_t FastPosition() const noexcept { return fPosition; }
    int64_t FastSize() const noexcept { return static_cast<int64_t>(fBytes.size()); }
    void FastSeek(int64_t p) noexcept { fPosition = p < 0 ? 0 : p; }

private:
    std::vector<uint8_t> fBytes;
    int64_t fPosition = 0;
};

// A file opened for reading (the plan file opener) or writing.
class TspFileByteStream : public TspByteStream
{
public:
    // Raises Exception when the file cannot be opened.
    TspFileByteStream(const std::string& fileName, bool forWriting);
    ~TspFileByteStream() override;
    TspFileByteStream(const TspFileByteStream&) = delete;
    TspFileByteStream& operator=(const TspFileByteStream&) = delete;

    int64_t Read(void* buffer, int64_t n) override;
    int64_t Write(const void* buffer, int64_t n) override;
    void Seek(int64_t position) override;
    int64_t Position() const override;
    int64_t Size() override;
    void SetSize(int64_t size) override;

private:
    std::FILE* fFile = nullptr;
};

// A read bound: the inclusive absolute positions First .. Last.
struct TspBlockDescriptor
{
    int64_t First = 0;
    int64_t Last = -1;
    bool StreamBound = false;

    bool IsStreamBound() const noexcept { return StreamBound; }
    bool Contains(int64_t p, int64_t n) const noexcept
    {
        return n >= 0 && p >= First && p + n - 1 <= Last && (n > 0 || p <= Last + 1);
    }
};

// The stack of bounds: a few levels inline (a block, its header or payload,
// the data inside), more on the heap.
class TspBoundStack
{
public:
    size_t size() const noexcept { return fSize; }
    TspBlockDescriptor& front() noexcept { return fInline[0]; }
    const TspBlockDescriptor& back() const noexcept { return At(fSize - 1); }
    void clear() noexcept
    {
        fSize = 0;
        fMore.clear();
    }
    void push_back(const TspBlockDescriptor& d)
    {
        if (fSize < kInline)
            fInline[fSize] = d;
        else
            fMore.push_back(d);
        ++fSize;
    }
    void pop_back() noexcept
    {
        --fSize;
        if (fSize >= kInline)
            fMore.pop_back();
    }
    void resize(size_t n) noexcept
    {
        // shrinking only
        while (fSize > n)
            pop_back();
    }

private:
    static constexpr size_t kInline = 6;
    const TspBlockDescriptor& At(size_t i) const noexcept
    {
        return i < kInline ? fInline[i] : fMore[i - kInline];
    }
    std::array<TspBlockDescriptor, kInline> fInline{};
    std::vector<TspBlockDescriptor> fMore;
    size_t fSize = 0;
};

class TspStream : public TObject
{
    SY_CLASS(TspStream, TObject)
public:
    explicit TspStream(std::unique_ptr<TspByteStream> stream);
    ~TspStream() override = default;
    TspStream(const TspStream&) = delete;
    TspStream& operator=(const TspStream&) = delete;

    // Virtual operations.
    virtual void WriteString(const std::string& utf8);
    virtual void SeekEnd();
    virtual void SetPosition(int64_t p);
    virtual bool IsAtStart();
    virtual bool Eof();
    virtual int64_t GetPosition();
    virtual int64_t GetSize();
    virtual bool IsSpStream() const noexcept { return true; }

    // Bounds.
    void PushBounds(int64_t n);
    void PopBounds();
    void PopAllBounds();
    void SkipToBoundsEnd();
    void Reset();
    const TspBlockDescriptor& CurrentBound() const noexcept { return fBounds.back(); }
    size_t BoundsDepth() const noexcept { return fBounds.size(); }

    // Typed reads; each raises EspOutOfBlock outside the current bound.
    uint8_t ReadByte();
    bool ReadBoolean();
    uint32_t ReadCardinal();
    int32_t ReadInteger();
    double ReadDouble();
    long double ReadExtended();
    int64_t ReadInt64();
    uint64_t ReadEightBytes();
    // Windows-1252 on the wire, UTF-8 in memory.
    std::string ReadString();
    void ReadBuffer(void* buffer, int64_t n);

    // Typed writes.
    void WriteByte(uint8_t v);
    void WriteBoolean(bool v);
    void WriteCardinal(uint32_t v);
    void WriteInteger(int32_t v);
    void WriteDouble(double v);
    void WriteExtended(long double v);
    void WriteEightBytes(uint64_t v);
    void WriteInt64(int64_t v) { WriteEightBytes(static_cast<uint64_t>(v)); }
    void WriteBuffer(const void* buffer, int64_t n) { StreamWrite(buffer, n); }

    // Low-level transfers (overridable).
    virtual int64_t RawRead(void* buffer, int64_t n);
    virtual int64_t RawWrite(const void* buffer, int64_t n);
    virtual void BoundedRead(void* buffer, int64_t n);
    virtual void StreamWrite(const void* buffer, int64_t n);
    virtual void RawSeek(int64_t p);

    TspByteStream* Inner() noexcept { return fStream.get(); }
    // The inner stream when it is memory, else null.
    TspMemoryByteStream* FastMemory() const noexcept { return fMem; }

protected:
    // Resets the whole-stream bound to 0 .. size - 1 and drops nested bounds.
    void ResetStreamBound(int64_t size);

    std::unique_ptr<TspByteStream> fStream;
    // The inner stream when it is memory: typed reads then go straight to
    // the bytes (three passes over a whole plan file read every header).
    TspMemoryByteStream* fMem = nullptr;
    TspBoundStack fBounds;
};

// Extended (x87 80-bit) conversion, for platforms where long double differs.
long double ExtendedFromBytes(const uint8_t bytes[10]);
void ExtendedToBytes(long double v, uint8_t bytes[10]);

class TspMemoryStream : public TspStream
{
    SY_CLASS(TspMemoryStream, TspStream)
public:
    explicit TspMemoryStream(int64_t size = 0);
    // Takes the bytes as the stream's content.
    explicit TspMemoryStream(std::vector<uint8_t> bytes);

    virtual std::unique_ptr<TspByteStream> CreateInnerStream(int64_t size);
    virtual void CopyFrom(TspStream& source);
    virtual void LoadFrom(int64_t count, TspStream& source);
    virtual void SetSize(int64_t size);

    std::unique_ptr<TspMemoryStream> Clone();
    void CopyTo(TspStream& destination);
    // The content, for streams that wrap memory (nullptr otherwise).
    TspMemoryByteStream* Memory() noexcept { return dynamic_cast<TspMemoryByteStream*>(fStream.get()); }

protected:
    struct NoInner
    {
    };
    explicit TspMemoryStream(NoInner);
};

// A read-only window of Length bytes of another stream, starting at Base.
// The payload of a data block read from a stream is such a window: its data
// is never copied.
class TspReferenceStream : public TspMemoryStream
{
    SY_CLASS(TspReferenceStream, TspMemoryStream)
public:
    explicit TspReferenceStream(int64_t size = 0);

    std::unique_ptr<TspByteStream> CreateInnerStream(int64_t) override { return nullptr; }
    void LoadFrom(int64_t count, TspStream& target) override;
    void CopyFrom(TspStream& source) override;
    void SetSize(int64_t size) override { fLength = size; }

    void SeekEnd() override { fPos = fLength; }
    void SetPosition(int64_t p) override { fPos = p; }
    bool IsAtStart() override { return fPos == 0; }
    bool Eof() override { return fPos >= fLength; }
    int64_t GetPosition() override { return fPos; }
    int64_t GetSize() override { return fLength; }

    int64_t RawRead(void* buffer, int64_t n) override;
    int64_t RawWrite(const void* buffer, int64_t n) override;
    void BoundedRead(void* buffer, int64_t n) override;
    void StreamWrite(const void* buffer, int64_t n) override;
    void RawSeek(int64_t p) override { fPos = p; }

    bool IsAttached() const noexcept { return fTarget != nullptr; }
    // Lets go of the target, so that LoadFrom can attach the window again.
    void Detach()
    {
        fTarget = nullptr;
        fBase = fLength = fPos = 0;
        ResetStreamBound(0);
    }
    TspStream* Target() const noexcept { return fTarget; }

private:
    TspStream* fTarget = nullptr;
    int64_t fBase = 0;
    int64_t fLength = 0;
    int64_t fPos = 0;
};

// The whole plan file in memory.
class TspBufferedStream : public TspStream
{
    SY_CLASS(TspBufferedStream, TspStream)
public:
    TspBufferedStream(std::unique_ptr<TspByteStream> source, int64_t capacity);
    // The content as given, without a source: a plan file read and inflated
    // whole is held once, not copied into a second buffer.
    explicit TspBufferedStream(std::vector<uint8_t> content);
    // Replaces the content by the whole source stream, from its start.
    void LoadFromSource();

private:
    std::unique_ptr<TspByteStream> fSource;
};

} // namespace sy
