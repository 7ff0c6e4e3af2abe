#pragma once
// Boxed values inside a data block, self-describing by a kind code:
//   0 integer, 1 double, 2 text, 3 cardinal, 4 boolean, 5 logical
//   (1 true, -1 false, 0 undefined), 6 enumeration (count, index, then
//   name/caption pairs), 7 tuple (count, then the elements), -1 any other.
// And the bitmap filer ("bmp", 1.0).

#include "Persistence/spFilers.h"
#include "Persistence/spInterfaced.h"
#include "Utils/utlBoxed.h"

#include <memory>

namespace sy
{

// Writes the value's kind code and content under the tag (X = 15).
void WriteBoxedValue(uint32_t tag, const TBoxed* value, IspFieldWriter& writer);
// A new value, or none when the stored value cannot be read completely (what
// was consumed stays consumed). Tuples nest at most kMaxBoxedDepth deep.
std::unique_ptr<TBoxed> ReadBoxedValue(IspDataBlockReader& reader);
constexpr int kMaxBoxedDepth = 64;

constexpr uint32_t kBitmapTag = 0x10000001;

class TspBitmapReader : public TspObjectReader
{
    SY_CLASS(TspBitmapReader, TspObjectReader)
public:
    TspBitmapReader();
    std::unique_ptr<TObject> CreateInstance(const TspClassBlock& block) override;
    bool ReadData(TspDataBlock& block, TObject* object) override;
};

class TspBitmapWriter : public TspObjectWriter
{
    SY_CLASS(TspBitmapWriter, TspObjectWriter)
public:
    TspBitmapWriter();
    void Write(TObject* object) override;
};

} // namespace sy
