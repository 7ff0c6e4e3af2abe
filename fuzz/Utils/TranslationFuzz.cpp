// Loads any bytes as a translation file, then looks up and translates with
// what was loaded: a file that cannot be parsed answers false, never a crash.
#include "Utils/utlTranslation.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    sy::TTranslationTable table;
    table.LoadFromText(bytes);
    std::string text;
    table.Lookup("k", "GER", text);
    table.Translate("[[k]] [[GAPNOTE]] [[x", "GER", text, "Print");
    table.Translate(bytes.substr(0, 256), "NLD", text);
    table.PopScope();
    table.PopScope();
    sy::TStringArgumentReplacer args(true);
    const size_t half = bytes.size() / 2;
    args.SetArgument(bytes.substr(0, std::min<size_t>(half, 8)), bytes.substr(half, 8));
    args.Replace(bytes.substr(0, 256));
    return 0;
}
