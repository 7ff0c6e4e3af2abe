/*
 * Checks that a byte vector is a plausible Windows BMP file and keeps it unchanged together with
 * its width and height. All checks work on local values and the members are set at the very end,
 * so a rejected image leaves the old one in place. The destructor takes the picture out of the
 * object registry.
 */
#include "Persistence/spBitmap.h"

#include "Persistence/spRefManager.h"

#include <cstring>

namespace sy
{

namespace
{
// Copies the value out because header fields need not be aligned for T. The caller must have
// checked that the bytes reach as far as at + sizeof(T).
template <class T> T Get(const std::vector<uint8_t>& b, size_t at)
{
    T v{};
    std::memcpy(&v, b.data() + at, sizeof v);
    return v;
}
} // namespace

TspBitmap::~TspBitmap()
{
    try
    {
        TspRefManager::Instance().Unregister(this);
    }
    catch (...)
    {
        // a deletion observer that raises must not take the destructor down
    }
}

void TspBitmap::LoadFromBmp(std::vector<uint8_t> bytes)
{
    const EInvalidGraphic invalid("Bitmap image is not valid");
    // The 14-byte file header plus the smallest info header of 12 bytes; the last field read for
    // that header ends exactly at byte 26.
    if (bytes.size() < 14 + 12 || bytes[0] != 'B' || bytes[1] != 'M')
        throw invalid;
    const uint32_t offset = Get<uint32_t>(bytes, 10);
    const uint32_t infoSize = Get<uint32_t>(bytes, 14);
    int64_t width = 0, height = 0;
    uint16_t planes = 0, bpp = 0;
    uint32_t compression = 0;
    if (infoSize == 12)
    {
        width = Get<uint16_t>(bytes, 18);
        height = Get<uint16_t>(bytes, 20);
        planes = Get<uint16_t>(bytes, 22);
        bpp = Get<uint16_t>(bytes, 24);
    }
    else if (infoSize >= 40 && infoSize <= 124 && bytes.size() >= 14 + 40)
    {
        width = Get<int32_t>(bytes, 18);
        height = Get<int32_t>(bytes, 22);
        planes = Get<uint16_t>(bytes, 26);
        bpp = Get<uint16_t>(bytes, 28);
        compression = Get<uint32_t>(bytes, 30);
    }
    else
        throw invalid;
    const bool knownDepth = bpp == 1 || bpp == 4 || bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32;
    if (planes != 1 || !knownDepth || width <= 0 || height == 0 || width > 65535 || height > 65535 ||
        height < -65535 || offset < 14 + infoSize || offset > bytes.size())
        throw invalid;
    // run-length compressed rows have no fixed size; the others must fit
    if (compression == 0 || compression == 3)
    {
        // Rows are padded to whole 4-byte units. For 10 pixels of 24 bits, (240 + 31) / 32 = 8
        // units, which is 32 bytes. The 64-bit arithmetic keeps the product from overflowing at
        // the largest allowed sizes.
        const int64_t row = ((width * bpp + 31) / 32) * 4;
        const int64_t rows = height < 0 ? -height : height;
        if (row * rows > static_cast<int64_t>(bytes.size() - offset))
            throw invalid;
    }
    else if (compression != 1 && compression != 2)
        throw invalid;
    fBytes = std::move(bytes);
    fWidth = static_cast<int32_t>(width);
    // A negative height marks rows stored from the top down. The stored height is positive, while
    // the sign remains in the kept bytes.
    fHeight = static_cast<int32_t>(height < 0 ? -height : height);
}

} // namespace sy
