#pragma once
// Block streams built by hand from the record layout for the reader and
// writer tests of the 3D records.

#include "Persistence/spStreams.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sy::bytes3d
{

struct TBytes
{
    std::vector<uint8_t> v;

    TBytes& I32(int32_t x) { return Raw(&x, 4); }
    TBytes& U32(uint32_t x) { return Raw(&x, 4); }
    TBytes& F64(double x) { return Raw(&x, 8); }
    TBytes& U8(uint8_t x) { return Raw(&x, 1); }
    TBytes& Str(const std::string& s)
    {
        I32(static_cast<int32_t>(s.size()));
        return Raw(s.data(), s.size());
    }
    TBytes& Raw(const void* p, size_t n)
    {
        const auto* b = static_cast<const uint8_t*>(p);
        v.insert(v.end(), b, b + n);
        return *this;
    }
    TBytes& Append(const TBytes& o) { return Raw(o.v.data(), o.v.size()); }
    // Point or vector sub-record: int32 1, X, Y, Z.
    TBytes& XYZ(double x, double y, double z) { return I32(1).F64(x).F64(y).F64(z); }
    // System sub-record: int32 1, origin, X, Y and Z axes.
    TBytes& System(const std::vector<double>& o, const std::vector<double>& x, const std::vector<double>& y,
                   const std::vector<double>& z)
    {
        return I32(1).XYZ(o[0], o[1], o[2]).XYZ(x[0], x[1], x[2]).XYZ(y[0], y[1], y[2]).XYZ(z[0], z[1], z[2]);
    }
    TBytes& GlobalSystem() { return System({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}); }

    // Block: type, size, then the 25-byte header and the payload.
    TBytes& Block(int32_t type, uint32_t id, uint32_t tag, int32_t level, int32_t major, int32_t minor,
                  const TBytes& payload)
    {
        I32(type).I32(25 + static_cast<int32_t>(payload.v.size()));
        U32(id).U32(tag).I32(level).I32(major).I32(minor).U8(0).I32(static_cast<int32_t>(payload.v.size()));
        return Append(payload);
    }
    TBytes& ClassBlock(uint32_t id, const std::string& signature)
    {
        return Block(0, id, 0, 1, 1, 0, TBytes().Str(signature));
    }
    TBytes& DataBlock(uint32_t id, uint32_t tag, const TBytes& data)
    {
        return Block(1, id, tag, 1, 1, 0, TBytes().I32(1).I32(0).Append(data));
    }
    TBytes& RefBlock(uint32_t id, uint32_t tag, uint32_t kind, const std::vector<uint32_t>& ids)
    {
        TBytes p;
        p.U32(kind).I32(1).I32(0).I32(static_cast<int32_t>(ids.size()));
        for (uint32_t i : ids)
            p.U32(i);
        return Block(2, id, tag, 1, 1, 0, p);
    }
    TBytes& RootList(const std::vector<uint32_t>& ids)
    {
        TBytes p;
        p.U32(0).I32(-1).I32(-1).I32(static_cast<int32_t>(ids.size()));
        for (uint32_t i : ids)
            p.U32(i);
        return Block(2, 0, 0, -1, -1, -1, p);
    }
};

inline std::unique_ptr<TspMemoryStream> StreamOf(const TBytes& b)
{
    return std::make_unique<TspMemoryStream>(b.v);
}

} // namespace sy::bytes3d
