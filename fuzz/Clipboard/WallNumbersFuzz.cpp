// Wall-number arithmetic on arbitrary designations and templates: the first
// byte picks the successor modes, the rest is "designation\ntemplate\nother".
// Locating the number, the next designation, the successor search, the
// order of designations (antisymmetric) and normalising must end and never
// crash.

#include "Model/modWallNumbering.h"
#include "Utils/utlCodePage.h"

#include <cstdint>
#include <cstdlib>
#include <string>

using namespace sy;

namespace
{
class TFuzzNumbering : public TmodWallNumbering
{
public:
    TFuzzNumbering(const TmodWallNumberingParameters& parameters, TmodSuccessorModes modes)
        : TmodWallNumbering("Fuzz", &parameters, nullptr), Modes(modes)
    {
    }
    TmodSuccessorModes GetModes() override { return Modes; }
    TmodSuccessorModes Modes;
};

std::string Part(const std::string& text, size_t& at)
{
    const size_t end = text.find('\n', at);
    std::string part = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
    at = end == std::string::npos ? text.size() : end + 1;
    // designations are short; a bound keeps one input from running long
    if (part.size() > 64)
        part.resize(64);
    return part;
}
// Well-formed UTF-8 in the sense of the lead byte and its continuation
// bytes (overlong forms and surrogates are not looked for).
bool WellFormedNumberText(const std::string& text)
{
    for (size_t i = 0; i < text.size();)
    {
        const auto c = static_cast<unsigned char>(text[i]);
        const size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        if (n == 0 || i + n > text.size())
            return false;
        for (size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return false;
        i += n;
    }
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    TmodSuccessorModes modes;
    modes.PrefixMode = data[0] % 3;
    modes.SuffixMode = (data[0] / 3) % 3;
    modes.IncNumber = (data[0] & 0x80) != 0;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    size_t at = 0;
    const std::string name = Part(text, at);
    const std::string pattern = Part(text, at);
    const std::string other = Part(text, at);

    TFuzzNumbering numbering(TmodWallNumberingParameters(pattern), modes);
    const TTokenizedString tokens(name), patternTokens(numbering.Parameters().Template);
    const TmodNumberLocation loc = LocateNumber(tokens, patternTokens);
    if (loc.Code != 0 && (loc.Number < 0 || loc.Number >= tokens.Count()))
        std::abort();

    std::string next;
    numbering.NextNumber(name, next);
    // normalising replaces the first character by one character of the
    // template: the number of characters stays (plan-file text is always
    // well-formed UTF-8; a stray byte has no count to keep)
    std::string normal;
    numbering.NormalizeName(name, normal);
    if (WellFormedNumberText(name) && WellFormedNumberText(numbering.Parameters().Template) &&
        Utf8CharCount(normal) != Utf8CharCount(name))
        std::abort();
    const int ab = numbering.CompareNames(name, other);
    const int ba = numbering.CompareNames(other, name);
    if ((ab > 0) != (ba < 0) || (ab == 0) != (ba == 0))
        std::abort();
    try
    {
        numbering.Successor(name, true, nullptr);
    }
    catch (const EmodWallNumberException&)
    {
    }
    return 0;
}
