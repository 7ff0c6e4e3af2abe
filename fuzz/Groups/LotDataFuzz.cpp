// The lot data of delivery batches as any text: every value is read, a
// value is written (the first input line is its name, the second its value,
// the rest the stored lot data), and the normalised text must read back to
// the values it was made of; quoting must survive a split and a join.

#include "Framework/UpdateManager.h"
#include "Groups/grpDeliveryLots.h"

#include <cstdint>
#include <cstdlib>
#include <string>

using namespace sy;

namespace
{
std::string Line(const std::string& text, size_t& at)
{
    const size_t end = text.find('\n', at);
    std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
    at = end == std::string::npos ? text.size() : end + 1;
    return line;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // the roles reach the update manager: it goes at exit before the statics,
    // as at the program's end, or its destructor reports it was still in use
    static const bool registered = []
    {
        // made before the handler is registered, so that the handler runs first
        TUpdateManager::Instance();
        return std::atexit([] { TUpdateManager::DestroySingleton(); }) == 0;
    }();
    (void)registered;
    const std::string text(reinterpret_cast<const char*>(data), size);
    size_t at = 0;
    const std::string name = Line(text, at);
    const std::string value = Line(text, at);
    TDeliveryLotRole role;
    role.LotData = text.substr(at);
    role.GetLotNo();
    role.GetLotName();
    role.GetDelDate();
    role.GetReleaseDate();
    role.GetState();
    role.GetValue(name);

    role.SetValue(name, value);
    const int32_t lotNo = role.GetLotNo();
    const std::string lotName = role.GetLotName();
    const double delDate = role.GetDelDate();
    const std::string state = role.GetState();
    const std::string normal = role.LotData;
    if (SplitLotItems(normal).size() != 5)
        std::abort();
    // normalising again changes nothing
    role.Normalize();
    if (role.LotData != normal || role.GetLotNo() != lotNo || role.GetLotName() != lotName ||
        role.GetDelDate() != delDate || role.GetState() != state)
        std::abort();
    const std::vector<std::string> items = SplitLotItems(text);
    if (SplitLotItems(JoinLotItems(items)) != items)
        std::abort();
    return 0;
}
