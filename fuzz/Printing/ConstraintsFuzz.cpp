// Constraint texts and values from a layout script into a page of named
// views, resolved at a printer and laid out: a malformed text attaches
// nothing, non-finite values are refused, long chains stop propagating at
// their bound; never a crash or a hang.
//
// Input: lines; each line is two 8-byte values (raw bits, so NaN and
// infinities come through) followed by the constraint text.
#include "Printing/prtPages.h"
#include "Printing/prtPrinters.h"

#include "v2d/Render/v2dCanvas.h"
#include "v2d/Render/v2dRecordingCanvas.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace sy;
    Tv2dRecordingCanvas device(dkPreview, 500, 500);
    Tv2dCanvas canvas(device, dkPreview);
    TprtPageList pages(canvas);
    TprtPage& page = *pages.AppendPage();
    for (const char* name : {"Model", "PlanTitle", "PlanInfo", "Legend", "Table"})
        page.AddView(std::make_unique<TprtCustomView>(canvas, name));
    page.SetMargin(0, 1.2);
    page.SetMargin(1, 2.2);

    const std::string bytes(reinterpret_cast<const char*>(data), size);
    size_t pos = 0;
    int lines = 0;
    while (pos < bytes.size() && lines++ < 500)
    {
        size_t end = bytes.find('\n', pos);
        if (end == std::string::npos)
            end = bytes.size();
        const std::string line = bytes.substr(pos, end - pos);
        pos = end + 1;
        double values[2] = {0, 0};
        std::string text = line;
        if (line.size() >= 16)
        {
            std::memcpy(values, line.data(), 16);
            text = line.substr(16);
        }
        page.AddConstraint2(text, values[0], values[1]);
    }
    TprtRecordingPrinter printer;
    page.ResolveAtPrinter(&printer);
    for (const char* name : {"Model", "PlanTitle", "PlanInfo", "Legend", "Table"})
        page.ResolveFrame(name);
    page.UpdateLayout();
    pages.Print(&printer, "fuzz");
    return 0;
}
