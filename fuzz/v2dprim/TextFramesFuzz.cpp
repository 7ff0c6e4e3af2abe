// Frame texts and widths come from callers (report formats, captions): any
// string and width go through the line breaking and the frame's drawing.
// The breaking ends, drops no character that is not a line mark, and never
// makes more lines than characters plus one.
#include "v2d/v2dCells.h"
#include "v2d/v2dModule.h"

#include "v2d/Render/v2dCanvas.h"
#include "v2d/Render/v2dRecordingCanvas.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace sy;
    if (size < 4)
        return 0;
    int32_t width = 0;
    std::memcpy(&width, data, 4);
    const std::string text(reinterpret_cast<const char*>(data + 4), size - 4);
    if (text.size() > 4096)
        return 0;

    const auto lines = v2dBreakLines(text, width, [](const std::string& s) { return int32_t(s.size()) * 7; });
    if (lines.size() > text.size() + 1)
        std::abort();
    std::string joined;
    for (const std::string& l : lines)
        joined += l;
    size_t kept = 0;
    for (char c : v2dStripFrameMarks(text))
        kept += c == ' ' ? 0 : 1;
    size_t got = 0;
    for (char c : joined)
        got += c == ' ' || c == '-' ? 0 : 1;
    // hyphens are added, spaces may fall at breaks; no other character goes
    size_t hyphens = 0;
    for (char c : text)
        hyphens += c == '-' ? 1 : 0;
    if (got + hyphens < kept)
        std::abort();

    RegisterV2d();
    {
        Tv2dRecordingCanvas device(dkScreen, 1000, 1000);
        Tv2dCanvas canvas(device, dkScreen);
        canvas.SetScale(100);
        Tv2dTextFrame frame(true);
        const double w = double(width % 100000) / 100.0;
        frame.SetCellWithHeight(text, 0, 0, w, 2, 0.2);
        frame.Margin = 0.05;
        frame.Draw(canvas);
        frame.WordWrap = false;
        frame.Draw(canvas);
    }
    UnregisterV2d();
    return 0;
}
