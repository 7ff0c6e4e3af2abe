#pragma once
// The registry of block role providers: the roles that new automatic block
// groups may be given, by name. The program registers none, so the default
// role offers only "Keine"; the registry's contract is lookup by exact name
// and the making of a new role.
//
// Not the prototype-role registry of the groups module, whose class has the
// same name: each lives in its unit's namespace.

#include <memory>
#include <string>
#include <vector>

namespace sy
{

class TgrpRole;

namespace grpRoleProviders
{

class TgrpRoleProvider
{
public:
    explicit TgrpRoleProvider(std::string name) : Name(std::move(name)) {}
    virtual ~TgrpRoleProvider() = default;
    TgrpRoleProvider(const TgrpRoleProvider&) = delete;
    TgrpRoleProvider& operator=(const TgrpRoleProvider&) = delete;

    virtual std::unique_ptr<TgrpRole> CreateRole() const = 0;

    std::string Name;
};

class TgrpRoleProviders
{
public:
    static TgrpRoleProviders& Instance();
    static void ReleaseInstance();
    ~TgrpRoleProviders();
    TgrpRoleProviders(const TgrpRoleProviders&) = delete;
    TgrpRoleProviders& operator=(const TgrpRoleProviders&) = delete;

    void Add(std::unique_ptr<TgrpRoleProvider> provider);
    int Count() const noexcept { return static_cast<int>(fItems.size()); }
    TgrpRoleProvider* GetItem(int index) const;
    // The first provider of exactly that name (case-sensitive).
    TgrpRoleProvider* Find(const std::string& name) const;
    // None for a name no provider has ("Keine", empty).
    std::unique_ptr<TgrpRole> CreateRole(const std::string& name) const;

private:
    TgrpRoleProviders() = default;
    std::vector<std::unique_ptr<TgrpRoleProvider>> fItems;
};

} // namespace grpRoleProviders
} // namespace sy
