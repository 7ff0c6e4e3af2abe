// Any bytes as a string table file over a table with defaults: a file that
// cannot be parsed keeps what was read before the fault; never a crash.
#include "Printing/prtStringTables.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace
{
struct TTable : sy::TprtSpecificStringTable
{
    void DefineDefaults() override
    {
        SetString("DoorOpening", "Türöffnung");
        SetString("Window", "Fenster");
    }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto table = sy::TprtSpecificStringTable::Create<TTable>();
    table->LoadFromText(std::string_view(reinterpret_cast<const char*>(data), size));
    std::string text;
    table->GetString("window", text);
    table->GetString(std::string(reinterpret_cast<const char*>(data), size < 16 ? size : 16), text);
    return 0;
}
