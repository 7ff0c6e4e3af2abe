/*
 * Finds a name that no group of a table has yet, for the group a block makes for itself. NewName
 * takes the greatest block name with the default prefix and goes on to its successor until the
 * name is free; without such a name it starts from the prefix and the chosen numbering. The one
 * instance is made on first use and lives until ReleaseInstance, after which the next use makes a
 * new one.
 */
#include "Blocks/blkNameProvider.h"

#include "Blocks/blkPolygons.h"
#include "Groups/grpGroups.h"
#include "Utils/utlAssert.h"
#include "Utils/utlTokens.h"

#include <memory>

namespace sy
{

namespace
{
std::unique_ptr<TblockNameProvider> gProvider;
}

TblockNameProvider& TblockNameProvider::Instance()
{
    if (!gProvider)
        gProvider.reset(new TblockNameProvider);
    return *gProvider;
}

void TblockNameProvider::ReleaseInstance()
{
    // Moving the pointer out first leaves gProvider null while the destructor runs, which is what
    // its assertion demands.
    std::unique_ptr<TblockNameProvider> p = std::move(gProvider);
    p.reset();
}

TblockNameProvider::~TblockNameProvider()
{
    SY_ASSERT_NOTHROW(gProvider.get() != this, "TblockNameProvider is singleton!");
}

bool TblockNameProvider::StartsWith(const std::string& prefix, const std::string& text) const
{
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

bool TblockNameProvider::IsUnique(const TgrpGroupTable& table, const std::string& name) const
{
    for (int i = 0; i < table.GetGroupCount(); ++i)
        if (TgrpGroup* g = table.GetGroup(i); g && g->Name == name)
            return false;
    return true;
}

void TblockNameProvider::FindLastName(const TgrpGroupTable& table, const std::string& prefix,
                                      std::string& name) const
{
    name.clear();
    // Tells a first match from none yet; an empty name cannot do that, since an empty prefix also
    // matches a group without a name.
    bool found = false;
    for (int i = 0; i < table.GetGroupCount(); ++i)
    {
        TgrpGroup* g = table.GetGroup(i);
        if (!g || !g->BlockBound || !StartsWith(prefix, g->Name))
            continue;
        // a later name replaces the candidate only when strictly greater
        if (!found || CompareTokenized(name, g->Name, true) > 0)
            name = g->Name;
        found = true;
    }
}

void TblockNameProvider::IncrementName(const std::string& name, std::string& result) const
{
    bool changed = false;
    result = IncrementNumber(name, changed, 0, false);
    if (!changed)
        result = IncrementAfterFirstBlank(name);
}

void TblockNameProvider::NewName(const TgrpGroupTable& table, std::string& name) const
{
    TblockPolygonDefaults* defaults = TblockPolygonDefaults::InstanceIfAny();
    const std::string prefix = defaults ? defaults->GetDefaultName() : std::string("Block");
    std::string last;
    FindLastName(table, prefix, last);
    if (!last.empty())
        IncrementName(last, name);
    else
    {
        // Numbering 0 gives "Block 1", 1 gives "Block A" and 2 gives "Block a". A group "Block 1"
        // that is not bound to a block is passed over by FindLastName, but IsUnique still finds
        // it, so the loop below moves on.
        const int numbering = defaults ? defaults->GetNumbering() : 0;
        name = prefix + (numbering == 1 ? " A" : numbering == 2 ? " a" : " 1");
    }
    // A name whose successor is itself ("Block -", "Block ") would be tried
    // forever: such a name goes on with a number of its own. The number then
    // grows with every step, and the table is finite.
    while (!IsUnique(table, name))
    {
        std::string next;
        IncrementName(name, next);
        if (next == name)
            next = name + " 1";
        name = next;
    }
}

} // namespace sy
