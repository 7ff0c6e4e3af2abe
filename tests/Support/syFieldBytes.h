#pragma once
// Byte vectors of stored field values, built by hand from the record layout
// (little-endian int32, IEEE doubles, Booleans as one byte), and a field
// writer that records the bytes and tags it is given.

#include "Persistence/spBlocks.h"
#include "Persistence/spInterfaced.h"
#include "Persistence/spStreams.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace sy::test
{

struct TBytes
{
    std::string Data;
    TBytes& Int(int32_t v) { return Raw(&v, 4); }
    TBytes& Dbl(double v) { return Raw(&v, 8); }
    TBytes& Bool(bool v)
    {
        const uint8_t b = v ? 1 : 0;
        return Raw(&b, 1);
    }
    TBytes& Raw(const void* p, size_t n)
    {
        Data.append(static_cast<const char*>(p), n);
        return *this;
    }
};

class TRecordingWriter : public IspFieldWriter
{
public:
    virtual ~TRecordingWriter() = default;
    std::string Data;
    std::vector<uint32_t> Tags;
    std::vector<int32_t> Xs;

    void WriteByte(uint32_t tag, uint8_t value, int32_t x) override { Put(tag, x, &value, 1); }
    void WriteBoolean(uint32_t tag, bool value, int32_t x) override
    {
        const uint8_t b = value ? 1 : 0;
        Put(tag, x, &b, 1);
    }
    void WriteInteger(uint32_t tag, int32_t value, int32_t x) override { Put(tag, x, &value, 4); }
    void WriteCardinal(uint32_t tag, uint32_t value, int32_t x) override { Put(tag, x, &value, 4); }
    void WriteDouble(uint32_t tag, double value, int32_t x) override { Put(tag, x, &value, 8); }
    void WriteExtended(uint32_t tag, long double value, int32_t x) override { Put(tag, x, &value, 10); }
    void WriteEightBytes(uint32_t tag, uint64_t value, int32_t x) override { Put(tag, x, &value, 8); }
    void WriteString(uint32_t tag, const std::string& value, int32_t x) override
    {
        const int32_t n = static_cast<int32_t>(value.size());
        Put(tag, x, &n, 4);
        Data += value;
    }

private:
    void Put(uint32_t tag, int32_t x, const void* p, size_t n)
    {
        Tags.push_back(tag);
        Xs.push_back(x);
        Data.append(static_cast<const char*>(p), n);
    }
};

// A data block holding the given bytes, positioned at its start.
inline std::unique_ptr<TspDataBlock> MakeBlock(const std::string& bytes, uint32_t tag = 0x10000000)
{
    auto block = std::make_unique<TspDataBlock>(1, tag, 1);
    block->WritableData().WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    block->Rewind();
    return block;
}

} // namespace sy::test
