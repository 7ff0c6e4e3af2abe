// Feeds any bytes as the group names of a table (one per line; a leading '*'
// marks a block group) to the block name provider: the successor of every
// name is made, and a new block name is searched, which must end and must
// be free. Names without a digit and with a part after their first blank
// that ends in neither a letter nor a digit are their own successors.

#include "Blocks/blkNameProvider.h"
#include "Framework/UpdateManager.h"
#include "Groups/grpGroups.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

using namespace sy;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096)
        return 0;
    // the provider is released before the statics go
    static const bool registered = []
    {
        // made before the handler is registered, so that the handler runs first
        TUpdateManager::Instance();
        return std::atexit(
                   []
                   {
                       TblockNameProvider::ReleaseInstance();
                       TUpdateManager::DestroySingleton();
                   }) == 0;
    }();
    (void)registered;
    TgrpGroupTable table;
    const std::string text(reinterpret_cast<const char*>(data), size);
    TblockNameProvider& provider = TblockNameProvider::Instance();
    size_t start = 0;
    while (start <= text.size())
    {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string name = text.substr(start, end - start);
        const bool block = !name.empty() && name[0] == '*';
        if (block)
            name.erase(0, 1);
        if (!name.empty())
        {
            table.GetOrAddGroup(name)->SetBlockBound(block);
            std::string next;
            provider.IncrementName(name, next);
        }
        start = end + 1;
    }
    std::string name;
    provider.NewName(table, name);
    if (!provider.IsUnique(table, name))
    {
        std::fprintf(stderr, "new block name '%s' is taken\n", name.c_str());
        std::abort();
    }
    return 0;
}
