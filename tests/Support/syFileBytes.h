#pragma once
// The bytes of a file, read and written whole: fixtures made from the
// sample files, cut, flipped or emptied.

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace sy::test
{

// Empty when the file cannot be read.
inline std::vector<uint8_t> ReadFileBytes(const std::string& name)
{
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Replaces the file's content.
inline void WriteFileBytes(const std::string& name, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

} // namespace sy::test
