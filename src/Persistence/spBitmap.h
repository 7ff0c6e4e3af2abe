#pragma once
// A picture stored with a viewer file, kept as the bytes of a Windows BMP
// file. The core checks the format when loading; the platform layer turns
// the bytes into an image for display.

#include "Utils/utlAssert.h"
#include "Utils/utlRtti.h"

#include <cstdint>
#include <vector>

namespace sy
{

// Raised when bytes are not a valid BMP image.
class EInvalidGraphic : public Exception
{
public:
    using Exception::Exception;
};

class TspBitmap : public TObject
{
    SY_CLASS(TspBitmap, TObject)
public:
    TspBitmap() = default;
    TspBitmap(const TspBitmap&) = delete;
    TspBitmap& operator=(const TspBitmap&) = delete;
    // A picture read from a file was registered by the reader; whoever frees
    // it, its id must not outlive it.
    ~TspBitmap() override;

    // Checks the file and info headers and that the pixel rows fit the
    // bytes; raises EInvalidGraphic otherwise and keeps the old content.
    void LoadFromBmp(std::vector<uint8_t> bytes);
    const std::vector<uint8_t>& SaveToBmp() const noexcept { return fBytes; }
    bool IsEmpty() const noexcept { return fBytes.empty(); }
    int32_t Width() const noexcept { return fWidth; }
    int32_t Height() const noexcept { return fHeight; }

private:
    std::vector<uint8_t> fBytes;
    int32_t fWidth = 0;
    int32_t fHeight = 0;
};

} // namespace sy
