#include "Persistence/spCompress.h"

#include "Utils/utlFileOpen.h"

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace sy
{

namespace
{
constexpr int64_t kPiece = 4096;

bool IsContainer(const uint8_t* data, size_t size, int32_t& u)
{
    if (size < 6 || data[0] != 'Z' || data[1] != 'L')
        return false;
    std::memcpy(&u, data + 2, 4);
    return u >= 1;
}

// Inflates exactly u bytes from the zlib stream in [data, data + size);
// progress (when given) hears of every piece, counted in input bytes from
// the container's start (the header is done).
std::vector<uint8_t> Inflate(const uint8_t* data, size_t size, int32_t u,
                             const TspInflateProgress& progress = {})
{
    // The size field is held against what the input can give before any
    // memory is reserved: a damaged U must not exhaust memory. A U beyond
    // it is a cut file when the input runs out, else a wrong size field.
    const bool beyondInput = int64_t{u} > static_cast<int64_t>(size) * TCompress_ZLIB::kMaxRatio + 64;
    // The output grows piece by piece: filling a large one with zeros first
    // touched all of its memory before the first piece was inflated, seconds
    // of a frozen progress on a large file.
    std::vector<uint8_t> out;
    out.reserve(static_cast<size_t>(beyondInput ? static_cast<int64_t>(size) * 4 : int64_t{u}));
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        throw ECompressionError("ZLIB: inflateInit fehlgeschlagen");
    z.next_in = const_cast<Bytef*>(data);
    z.avail_in = static_cast<uInt>(size);
    int64_t produced = 0;
    int rc = Z_OK;
    while (produced < u)
    {
        // small pieces: the progress hears of each, and the windows are
        // painted between them
        const int64_t piece = std::min<int64_t>(kPiece * 16, u - produced);
        out.resize(static_cast<size_t>(produced + piece));
        z.next_out = out.data() + produced;
        z.avail_out = static_cast<uInt>(piece);
        rc = inflate(&z, Z_NO_FLUSH);
        produced += piece - static_cast<int64_t>(z.avail_out);
        out.resize(static_cast<size_t>(produced));
        if (rc == Z_STREAM_END || rc != Z_OK)
            break;
        if (progress)
            progress(6 + static_cast<int64_t>(size - z.avail_in), 6 + static_cast<int64_t>(size));
    }
    inflateEnd(&z);
    // A failure ends the open also when all U bytes came out before it: a
    // flipped byte in stored data inflates to the full size, and only the
    // check behind it tells. The messages are the user's (zlib's own texts
    // are English).
    if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR)
    {
        if (rc == Z_MEM_ERROR)
            throw ECompressionError("ZLIB: Nicht genug Speicher", TCompressionFailure::NoMemory);
        throw ECompressionError("ZLIB: Datenstrom ist beschädigt", TCompressionFailure::Damaged);
    }
    if (produced < u && beyondInput && rc == Z_STREAM_END)
        throw ECompressionError("ZLIB: ungültige Größe im Container", TCompressionFailure::BadSize);
    if (produced < u)
        throw ECompressionError("ZLIB: Datenstrom endet vorzeitig", TCompressionFailure::Cut);
    return out;
}

std::vector<uint8_t> ReadAll(TspByteStream& s, int64_t size)
{
    std::vector<uint8_t> bytes(static_cast<size_t>(size > 0 ? size : 0));
    const int64_t got = size > 0 ? s.Read(bytes.data(), size) : 0;
    bytes.resize(static_cast<size_t>(got));
    return bytes;
}
} // namespace

std::vector<uint8_t> TCompress_ZLIB::Decode(const uint8_t* data, size_t size)
{
    int32_t u = 0;
    if (!IsContainer(data, size, u))
        return std::vector<uint8_t>(data, data + size);
    return Inflate(data + 6, size - 6, u);
}

std::vector<uint8_t> TCompress_ZLIB::Encode(const uint8_t* data, size_t size)
{
    SY_ASSERT(size <= static_cast<size_t>(kMaxDecodedSize), "PRE: TCompress_ZLIB: stream too large");
    uLongf bound = compressBound(static_cast<uLong>(size));
    std::vector<uint8_t> out(6 + bound);
    out[0] = 'Z';
    out[1] = 'L';
    const int32_t u = static_cast<int32_t>(size);
    std::memcpy(out.data() + 2, &u, 4);
    const int rc = compress2(out.data() + 6, &bound, size ? data : reinterpret_cast<const Bytef*>(""),
                             static_cast<uLong>(size), 9);
    if (rc != Z_OK)
        throw ECompressionError("ZLIB: Kompression fehlgeschlagen");
    out.resize(6 + bound);
    return out;
}

void TCompress_ZLIB::CodeStream(TspByteStream* source, TspByteStream* destination, int64_t size, int action)
{
    if (!source)
        return;
    const bool inPlace = destination == nullptr || destination == source;
    if (!destination)
        destination = source;
    if (size < 0)
    {
        source->Seek(0);
        size = source->Size();
    }
    const int64_t regionStart = source->Position();
    std::vector<uint8_t> region = ReadAll(*source, size);
    std::vector<uint8_t> rest;
    if (inPlace)
        rest = ReadAll(*source, source->Size() - source->Position());

    std::vector<uint8_t> result;
    if (action == 0)
        result = Encode(region.data(), region.size());
    else if (action == 1)
        result = Decode(region.data(), region.size());
    else
        return;

    const int64_t destStart = inPlace ? regionStart : destination->Position();
    if (!inPlace)
    {
        // the region of the destination is replaced; what follows it stays
        destination->Seek(destStart + size);
        rest = ReadAll(*destination, destination->Size() - destination->Position());
    }
    destination->SetSize(destStart);
    destination->Seek(destStart);
    if (!result.empty())
        destination->Write(result.data(), static_cast<int64_t>(result.size()));
    if (!rest.empty())
        destination->Write(rest.data(), static_cast<int64_t>(rest.size()));
}

// ---------------------------------------------------------------------------

TDecompressingFileStream::TDecompressingFileStream(const std::string& fileName) : fFile(fileName, false) {}

void TDecompressingFileStream::Load()
{
    if (fLoaded)
        return;
    fLoaded = true;
    fFile.Seek(0);
    std::vector<uint8_t> raw = ReadAll(fFile, fFile.Size());
    fDecoded.Bytes() = TCompress_ZLIB::Decode(raw.data(), raw.size());
    fDecoded.Seek(0);
}

int64_t TDecompressingFileStream::Read(void* buffer, int64_t n)
{
    Load();
    return fDecoded.Read(buffer, n);
}

int64_t TDecompressingFileStream::Write(const void*, int64_t)
{
    SY_ASSERT(false, "Dieser Stream ist nur zum Dekomprimieren geeignet");
    return 0;
}

void TDecompressingFileStream::Seek(int64_t position)
{
    Load();
    fDecoded.Seek(position);
}

int64_t TDecompressingFileStream::Position() const
{
    return fDecoded.Position();
}

int64_t TDecompressingFileStream::Size()
{
    Load();
    return fDecoded.Size();
}

void TDecompressingFileStream::SetSize(int64_t)
{
    SY_ASSERT(false, "Dieser Stream ist nur zum Dekomprimieren geeignet");
}

namespace
{
// What the reader walks: the container inflated, any other file as it
// stands. Either is held once; the raw bytes go when the content is made.
std::unique_ptr<TspBufferedStream> PlanFileStream(std::vector<uint8_t> raw,
                                                  const TspInflateProgress& progress, bool* container)
{
    const bool letters = raw.size() >= 2 && raw[0] == 'Z' && raw[1] == 'L';
    if (container)
        *container = letters;
    // the container's letters without its size: a file cut inside its
    // header, not a block stream that happens to begin with "ZL"
    if (letters && raw.size() < 6)
        throw ECompressionError("ZLIB: Datenstrom endet vorzeitig", TCompressionFailure::Cut);
    int32_t u = 0;
    if (progress && IsContainer(raw.data(), raw.size(), u))
    {
        std::vector<uint8_t> content = Inflate(raw.data() + 6, raw.size() - 6, u, progress);
        raw = std::vector<uint8_t>();
        return std::make_unique<TspBufferedStream>(std::move(content));
    }
    if (letters)
    {
        std::vector<uint8_t> content = TCompress_ZLIB::Decode(raw.data(), raw.size());
        raw = std::vector<uint8_t>();
        return std::make_unique<TspBufferedStream>(std::move(content));
    }
    return std::make_unique<TspBufferedStream>(std::move(raw));
}

// A block stream addresses its positions with signed 32 bits.
void CheckPlanFileSize(int64_t size, const std::string& fileName)
{
    if (size > TCompress_ZLIB::kMaxDecodedSize)
        throw EFileOpenError(fileName, TFileOpenFailure::TooLarge);
}

// Closes the descriptor when the scope ends, also on a failure.
class TspDescriptorCloser
{
public:
    explicit TspDescriptorCloser(int descriptor) : fDescriptor(descriptor) {}
    ~TspDescriptorCloser() { ::close(fDescriptor); }
    TspDescriptorCloser(const TspDescriptorCloser&) = delete;
    TspDescriptorCloser& operator=(const TspDescriptorCloser&) = delete;

private:
    int fDescriptor;
};
} // namespace

std::unique_ptr<TspBufferedStream> OpenPlanFile(const std::string& fileName, bool* container)
{
    // the same opening and the same reasons as the program's locked read
    const int descriptor = OpenFileForReading(fileName);
    TspDescriptorCloser closer(descriptor);
    return OpenPlanFile(descriptor, fileName, {}, container);
}

std::unique_ptr<TspBufferedStream> OpenPlanFile(int descriptor, const std::string& fileName,
                                                const TspInflateProgress& progress, bool* container)
{
    std::vector<uint8_t> raw;
    struct stat info = {};
    if (::fstat(descriptor, &info) == 0)
        CheckPlanFileSize(info.st_size, fileName);
    if (info.st_size > 0)
        raw.reserve(static_cast<size_t>(std::min<int64_t>(info.st_size, TCompress_ZLIB::kMaxDecodedSize)));
    uint8_t chunk[65536];
    for (;;)
    {
        const ssize_t n = ::pread(descriptor, chunk, sizeof chunk, static_cast<off_t>(raw.size()));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw EFileOpenError(fileName, errno);
        if (n == 0)
            break;
        CheckPlanFileSize(static_cast<int64_t>(raw.size()) + n, fileName);
        raw.insert(raw.end(), chunk, chunk + n);
    }
    return PlanFileStream(std::move(raw), progress, container);
}

} // namespace sy
