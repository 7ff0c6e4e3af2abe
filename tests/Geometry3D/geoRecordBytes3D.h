#pragma once
// Block streams of the 3D records built by hand from the record layout: the
// shared block builder plus the point and system sub-records, with every
// record at class level 1, version 1.0.

#include "syBlockBytes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace sy::bytes3d
{

struct TBytes : test::TBlockBytes<TBytes>
{
    using TBlockBytes::ClassBlock;
    using TBlockBytes::DataBlock;
    using TBlockBytes::RefBlock;

    // Point or vector sub-record: int32 1, X, Y, Z.
    TBytes& XYZ(double x, double y, double z) { return I32(1).F64(x).F64(y).F64(z); }
    // System sub-record: int32 1, origin, X, Y and Z axes.
    TBytes& System(const std::vector<double>& o, const std::vector<double>& x, const std::vector<double>& y,
                   const std::vector<double>& z)
    {
        return I32(1).XYZ(o[0], o[1], o[2]).XYZ(x[0], x[1], x[2]).XYZ(y[0], y[1], y[2]).XYZ(z[0], z[1], z[2]);
    }
    TBytes& GlobalSystem() { return System({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}); }

    TBytes& ClassBlock(uint32_t id, const std::string& signature) { return ClassBlock(id, 1, 1, 0, signature); }
    TBytes& DataBlock(uint32_t id, uint32_t tag, const TBytes& data) { return DataBlock(id, tag, 1, 1, 0, data); }
    TBytes& RefBlock(uint32_t id, uint32_t tag, uint32_t kind, const std::vector<uint32_t>& ids)
    {
        return RefBlock(id, tag, 1, 1, 0, kind, ids);
    }
};

using test::StreamOf;

} // namespace sy::bytes3d
