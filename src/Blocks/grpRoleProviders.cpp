/*
 * Keeps the block role providers in one registry, made on first use and searched from front to
 * back, and lets the provider found make the role. The registry owns its providers, so pointers
 * handed out last only until it is released.
 */
#include "Blocks/grpRoleProviders.h"

#include "Groups/grpGroups.h"
#include "Utils/utlAssert.h"

namespace sy::grpRoleProviders
{

namespace
{
std::unique_ptr<TgrpRoleProviders> gProviders;
}

TgrpRoleProviders& TgrpRoleProviders::Instance()
{
    if (!gProviders)
        gProviders.reset(new TgrpRoleProviders);
    return *gProviders;
}

void TgrpRoleProviders::ReleaseInstance()
{
    // Moving the pointer out first leaves gProviders null while the destructor runs, as its check
    // demands. A later Instance() starts with an empty registry.
    std::unique_ptr<TgrpRoleProviders> p = std::move(gProviders);
    p.reset();
}

TgrpRoleProviders::~TgrpRoleProviders()
{
    SY_ASSERT_NOTHROW(gProviders.get() != this, "TgrpRoleProviders is singleton");
}

void TgrpRoleProviders::Add(std::unique_ptr<TgrpRoleProvider> provider)
{
    // Null is dropped here, so Find can dereference what it walks over.
    if (provider)
        fItems.push_back(std::move(provider));
}

TgrpRoleProvider* TgrpRoleProviders::GetItem(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return fItems[static_cast<size_t>(index)].get();
}

TgrpRoleProvider* TgrpRoleProviders::Find(const std::string& name) const
{
    for (const auto& p : fItems)
        if (p->Name == name)
            return p.get();
    return nullptr;
}

std::unique_ptr<TgrpRole> TgrpRoleProviders::CreateRole(const std::string& name) const
{
    TgrpRoleProvider* provider = Find(name);
    return provider ? provider->CreateRole() : nullptr;
}

} // namespace sy::grpRoleProviders
