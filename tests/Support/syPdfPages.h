#pragma once

// What the printing tests read back from a PDF file with poppler's tools.

#include "syRunCommand.h"

#include <sstream>
#include <string>

namespace sy::test
{

// "PPLP": the orientation of every page of a PDF file, from pdfinfo.
inline std::string PdfOrientations(const std::string& file)
{
    const std::string info = RunCommand("pdfinfo -f 1 -l 1000 '" + file + "' 2>&1").Output;
    std::string sizes;
    std::istringstream lines(info);
    for (std::string line; std::getline(lines, line);)
    {
        // "Page    1 size: 595.28 x 841.89 pts (A4)"
        const size_t at = line.find(" size: ");
        if (line.rfind("Page ", 0) != 0 || at == std::string::npos)
            continue;
        double w = 0, h = 0;
        char x = 0;
        std::istringstream(line.substr(at + 7)) >> w >> x >> h;
        sizes += w < h ? "P" : "L";
    }
    return sizes;
}

} // namespace sy::test
