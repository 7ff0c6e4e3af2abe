#include "Tools/tlRegistration.h"

#include "Controllers/ctrlObjectControllers.h"
#include "Options/optTranslation.h"
#include "Tools/tlConstraintSettings.h"
#include "Tools/tlMeasureTools.h"
#include "Tools/tlRangeSelectTool.h"
#include "Tools/tlToolActions.h"
#include "Tools/tlToolSeams.h"
#include "Tools/tlToolSettings.h"
#include "Tools/tlZoomTools.h"

#include <cstdint>
#include <vector>

namespace sy
{

namespace
{

// "ORTHOSNAP": a 16 x 16 picture of a perpendicular foot (a plumb line
// standing on a base line, with its right-angle mark) as a 24-bit BMP file,
// magenta where it is transparent.
std::vector<uint8_t> OrthoSnapBitmap()
{
    constexpr int kSide = 16, kRow = kSide * 3, kPixels = kRow * kSide, kHeader = 14 + 40;
    std::vector<uint8_t> bmp;
    auto put = [&bmp](uint32_t value, int bytes)
    {
        for (int i = 0; i < bytes; ++i)
            bmp.push_back(static_cast<uint8_t>(value >> (8 * i)));
    };
    bmp.push_back('B');
    bmp.push_back('M');
    put(kHeader + kPixels, 4);
    put(0, 4);
    put(kHeader, 4);
    put(40, 4);
    put(kSide, 4);
    put(kSide, 4);
    put(1, 2);
    put(24, 2);
    put(0, 4);
    put(kPixels, 4);
    put(2835, 4);
    put(2835, 4);
    put(0, 4);
    put(0, 4);
    // rows from the bottom up, each pixel blue, green, red
    for (int row = kSide - 1; row >= 0; --row)
        for (int x = 0; x < kSide; ++x)
        {
            const bool base = row == 12 && x >= 1 && x <= 14;
            const bool plumb = x == 7 && row >= 2 && row <= 12;
            const bool mark = (row == 9 && x >= 7 && x <= 10) || (x == 10 && row >= 9 && row <= 12);
            const bool ink = base || plumb || mark;
            bmp.push_back(ink ? 0x00 : 0xFF);
            bmp.push_back(0x00);
            bmp.push_back(ink ? 0x00 : 0xFF);
        }
    return bmp;
}

} // namespace

void RegisterTools()
{
    RegisterOptionTranslation("Tools", "Werkzeuge");
    RegisterOptionTranslation("Settings", "Einstellungen");
    RegisterOptionTranslation("StandardTools", "Standardwerkzeuge");
    TtlToolSettings::Get();
    TStdToolSettings::Get();
    TBuilderToolSettings::Get();
    TtlConstraintSettings::Get();
    TtlToolDepiction::Get().Apply();
    RegisterToolActions();
    RegisterMeasureTools();
    SetOrthoSnapImage(TToolActions::Instance().AddImage(OrthoSnapBitmap()));
}

void UnregisterTools()
{
    TGeoRangeSelectTool::ResetCyclingMemory();
    SetOrthoSnapImage(-1);
    // the actions go with the module whose code they run
    TToolActions::ReleaseInstance();
    TtlToolSettings::SetInstance(nullptr);
    TStdToolSettings::SetInstance(nullptr);
    TBuilderToolSettings::SetInstance(nullptr);
    TtlConstraintSettings::SetInstance(nullptr);
    TtlToolDepiction::SetInstance(nullptr);
    tl::ResetSeams();
    tl::SetWallTest(nullptr);
}

} // namespace sy
