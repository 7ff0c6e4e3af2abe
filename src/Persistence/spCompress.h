#pragma once
// The "ZL" container of plan files: the letters "ZL", the uncompressed size
// U (int32, little-endian), then a zlib stream (RFC 1950) of the U bytes of
// the block stream. A file that does not start with "ZL", or whose U is 0 or
// negative, is a bare block stream and passes through unchanged.

#include "Persistence/spStreams.h"
#include "Utils/utlAssert.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace sy
{

// What went wrong in a container.
enum class TCompressionFailure : uint8_t
{
    Other,
    // the data ends before the size the container gives
    Cut,
    // the data is no zlib stream, or its check fails
    Damaged,
    // the size field cannot be the content's
    BadSize,
    NoMemory
};

// Raised when zlib fails or the container is damaged.
class ECompressionError : public Exception
{
public:
    explicit ECompressionError(const std::string& message,
                               TCompressionFailure failure = TCompressionFailure::Other)
        : Exception(message), fFailure(failure)
    {
    }
    TCompressionFailure Failure() const noexcept { return fFailure; }

private:
    TCompressionFailure fFailure;
};

class TCompress_ZLIB
{
public:
    // Largest decoded size accepted: the container's size field and the
    // positions in a block stream are signed 32-bit. A claimed size is held
    // against the compressed input (kMaxRatio) before anything is reserved.
    static constexpr int64_t kMaxDecodedSize = INT32_MAX;
    // deflate cannot expand more than about 1032:1.
    static constexpr int64_t kMaxRatio = 1100;

    // action 0 encodes, 1 decodes the size bytes at the source's position
    // (a negative size: the whole source from 0). A null destination decodes
    // in place. Raises ECompressionError on damaged data.
    static void CodeStream(TspByteStream* source, TspByteStream* destination, int64_t size, int action);

    // Decodes a whole container held in memory; bytes that are not a
    // container come back unchanged.
    static std::vector<uint8_t> Decode(const uint8_t* data, size_t size);
    static std::vector<uint8_t> Encode(const uint8_t* data, size_t size);
};

// A read-only file stream that decodes the container on first use.
class TDecompressingFileStream : public TspByteStream
{
public:
    explicit TDecompressingFileStream(const std::string& fileName);

    int64_t Read(void* buffer, int64_t n) override;
    // Not for writing: a contract violation.
    int64_t Write(const void* buffer, int64_t n) override;
    void Seek(int64_t position) override;
    int64_t Position() const override;
    int64_t Size() override;
    void SetSize(int64_t size) override;

private:
    void Load();
    TspFileByteStream fFile;
    TspMemoryByteStream fDecoded;
    bool fLoaded = false;
};

// Opens a plan file: the container is decoded when the file starts with
// "ZL"; the content is buffered whole. A file that cannot be opened or read
// (missing, a folder, too large) raises EFileOpenError, as the descriptor's
// read below does; a damaged container, and a file cut inside the
// container's header, raise ECompressionError. `container`, when given,
// tells whether the file starts with the container's letters.
std::unique_ptr<TspBufferedStream> OpenPlanFile(const std::string& fileName, bool* container = nullptr);
// The same through a descriptor that is already open (the one holding the
// file's lock), read from its start whatever its position: on network
// shares a second descriptor may not read while the lock is held. The
// descriptor stays open. The name is for messages only. A large container
// inflates for seconds: progress, when given, is told after every piece how
// many of the file's bytes are inflated and how many there are.
using TspInflateProgress = std::function<void(int64_t consumed, int64_t total)>;
std::unique_ptr<TspBufferedStream> OpenPlanFile(int descriptor, const std::string& fileName,
                                                const TspInflateProgress& progress = {},
                                                bool* container = nullptr);

} // namespace sy
