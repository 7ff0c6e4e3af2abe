// Feeds outside text to everything the update check reads from the server or
// the environment: the reply lines, the file list, the proxy text, the
// request URL built from the option, and the version tokenizer with its
// comparison. The first byte picks the split point of two texts.
#include "Shell/syWebUpdate.h"
#include "Utils/utlAssert.h"
#include "Utils/utlTokenizer.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const size_t split = size == 0 ? 0 : static_cast<size_t>(data[0]) % (size + 1);
    const std::string first = text.substr(0, split);
    const std::string second = text.substr(split);

    const sy::TUpdateReply reply = sy::ParseUpdateReply(text);
    (void)sy::ParseDownloadable(reply.Version);

    sy::TFileList list;
    list.Parse(text);
    if (list.Count() > static_cast<int>(size) + 1)
        __builtin_trap(); // every entry consumes at least one separator

    sy::TWindowsProxySettings proxy;
    proxy.ParseProxyText(text);
    if (proxy.Port < 0 || proxy.Port > 65535)
        __builtin_trap();

    if (const auto url = sy::BuildUpdateURL(first, sy::ViewerUpdateURLValues(second)))
    {
        if (url->compare(0, 7, "http://") != 0 && url->compare(0, 8, "https://") != 0 &&
            url->compare(0, 7, "HTTP://") != 0 && url->compare(0, 8, "HTTPS://") != 0)
        {
            // any letter case of the schemes is fine; anything else is not
            std::string lower = url->substr(0, 8);
            for (char& c : lower)
                c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
            if (lower.compare(0, 7, "http://") != 0 && lower.compare(0, 8, "https://") != 0)
                __builtin_trap();
        }
    }

    try
    {
        const int forward = sy::CompareVersions(first, second);
        const int backward = sy::CompareVersions(second, first);
        if (forward != -backward)
            __builtin_trap(); // the comparison is antisymmetric
    }
    catch (const sy::EConvertError&)
    {
        // a number beyond 32 bits is reported, not crashed on
    }
    return 0;
}
