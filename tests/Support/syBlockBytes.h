#pragma once
// Block streams built by hand from the record layout (little-endian fields,
// Windows-1252 strings with an int32 length), so that readers are tested
// against the format itself and not only against our own writer.

#include "Persistence/spStreams.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace sy::test
{

// The builder's operations answer the derived type, so that modules can add
// builders of their own sub-records and still chain.
template <class D> struct TBlockBytes
{
    std::vector<uint8_t> v;

    D& I32(int32_t x) { return Raw(&x, 4); }
    D& U32(uint32_t x) { return Raw(&x, 4); }
    D& U16(uint16_t x) { return Raw(&x, 2); }
    D& U8(uint8_t x) { return Raw(&x, 1); }
    D& F64(double x) { return Raw(&x, 8); }
    D& Str(const std::string& ansi)
    {
        I32(static_cast<int32_t>(ansi.size()));
        return Raw(ansi.data(), ansi.size());
    }
    D& Raw(const void* p, size_t n)
    {
        // grown and copied by hand: GCC 12 at -O3 takes the range insert into
        // an empty vector for a copy from a null pointer (-Wnonnull)
        // (the bound also tells GCC's range analysis that n is a real size:
        // inlined into some callers it warned of a copy of 2^64 - 4 bytes)
        if (n > 0 && n <= static_cast<size_t>(PTRDIFF_MAX) - v.size())
        {
            const size_t at = v.size();
            v.resize(at + n);
            std::memcpy(v.data() + at, p, n);
        }
        return static_cast<D&>(*this);
    }
    D& Append(const TBlockBytes& o) { return Raw(o.v.data(), o.v.size()); }
    size_t Size() const { return v.size(); }

    // One block: type, size S, the 25-byte header and the payload.
    D& Block(int32_t type, uint32_t id, uint32_t tag, int32_t level, int32_t major, int32_t minor,
             const TBlockBytes& payload)
    {
        I32(type).I32(25 + static_cast<int32_t>(payload.Size()));
        U32(id).U32(tag).I32(level).I32(major).I32(minor).U8(0).I32(static_cast<int32_t>(payload.Size()));
        return Append(payload);
    }
    D& ClassBlock(uint32_t id, int32_t level, int32_t major, int32_t minor, const std::string& sig)
    {
        return Block(0, id, 0, level, major, minor, D().Str(sig));
    }
    D& DataBlock(uint32_t id, uint32_t tag, int32_t level, int32_t major, int32_t minor, const TBlockBytes& data)
    {
        return Block(1, id, tag, level, major, minor, D().I32(major).I32(minor).Append(data));
    }
    D& RefBlock(uint32_t id, uint32_t tag, int32_t level, int32_t major, int32_t minor, uint32_t kind,
                const std::vector<uint32_t>& ids)
    {
        D p;
        p.U32(kind).I32(major).I32(minor).I32(static_cast<int32_t>(ids.size()));
        for (uint32_t i : ids)
            p.U32(i);
        return Block(2, id, tag, level, major, minor, p);
    }
    D& RootList(const std::vector<uint32_t>& ids) { return RefBlock(0, 0, -1, -1, -1, 0, ids); }
};

struct Bytes : TBlockBytes<Bytes>
{
};

// The header fields of one block of a stream (the reference kind for
// reference blocks), and where the block starts.
struct TBlockHeader
{
    int32_t Type = 0;
    uint32_t Id = 0, Tag = 0;
    int32_t Level = 0, Major = 0, Minor = 0;
    uint32_t Kind = 0;
    size_t Offset = 0;
};

// The blocks of a well-formed stream, in order.
inline std::vector<TBlockHeader> BlockHeaders(const std::vector<uint8_t>& v)
{
    auto at = [&](size_t o)
    {
        uint32_t x = 0;
        std::memcpy(&x, v.data() + o, 4);
        return x;
    };
    std::vector<TBlockHeader> blocks;
    for (size_t o = 0; o + 33 <= v.size();)
    {
        TBlockHeader h;
        h.Offset = o;
        h.Type = static_cast<int32_t>(at(o));
        h.Id = at(o + 8);
        h.Tag = at(o + 12);
        h.Level = static_cast<int32_t>(at(o + 16));
        h.Major = static_cast<int32_t>(at(o + 20));
        h.Minor = static_cast<int32_t>(at(o + 24));
        if (h.Type == 2)
            h.Kind = at(o + 33);
        blocks.push_back(h);
        o += 8 + at(o + 4);
    }
    return blocks;
}

// Stamps every block of the object with the minor, in the header and in the
// payload's copy, as streams were written before each level carried its own.
inline void StampMinor(std::vector<uint8_t>& v, uint32_t id, int32_t minor)
{
    for (const TBlockHeader& h : BlockHeaders(v))
    {
        if (h.Id != id)
            continue;
        std::memcpy(v.data() + h.Offset + 24, &minor, 4);
        if (h.Type == 1)
            std::memcpy(v.data() + h.Offset + 37, &minor, 4);
        else if (h.Type == 2)
            std::memcpy(v.data() + h.Offset + 41, &minor, 4);
    }
}

template <class D> std::unique_ptr<TspMemoryStream> StreamOf(const TBlockBytes<D>& b)
{
    return std::make_unique<TspMemoryStream>(b.v);
}

} // namespace sy::test
