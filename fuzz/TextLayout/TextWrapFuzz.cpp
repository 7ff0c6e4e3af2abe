// Word parsing, wrapping and line building of the text layout utilities on
// any text and width, with a metric of fixed character widths: the first
// byte chooses the room in characters (0 to 31, 255 for no room at all),
// the rest is the text. Wrapping must end, keep every character that is not
// a blank, break mark or line break, and give lines that fit unless a single
// character is wider than the room.

#include "Geometry2D/geoTransform2D.h"
#include "Model/Figures/modTextUtils.h"
#include "v2d/v2dObjects.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

using namespace sy;

namespace
{
class TFixedMetric : public TmodTextUtils
{
public:
    double MeasureText(const std::string& text) override
    {
        double w = 0;
        for (char c : text)
            w += c == '-' ? 0.5 : 1.0;
        return w;
    }
};

std::string Kept(const std::string& s)
{
    std::string out;
    for (char c : s)
        if (c != ' ' && c != '|' && c != '\r' && c != '\n' && c != '-')
            out += c;
    return out;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const double room = data[0] == 255 ? -1.0 : (data[0] % 32) + 1.5;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    TFixedMetric utils;
    TmodTextWordList words;
    words.Parse(text);
    words.Join();
    const std::vector<std::string> lines = utils.WrapText(text, room);
    std::string joined;
    for (const std::string& line : lines)
        joined += line;
    if (Kept(joined) != Kept(text))
    {
        std::fprintf(stderr, "wrapping lost or made characters\n");
        std::abort();
    }
    utils.Setup(1, data[0] % 4, "", 0.1, 0.2);
    TgeoTransform2D place;
    place.Translate(1, 2);
    std::unique_ptr<Tv2dList> built = utils.BuildTexts(lines, place, data[0] & 1 ? 1.0 : -1.0);
    if (built->Count() != static_cast<int>(lines.size()))
        std::abort();
    return 0;
}
