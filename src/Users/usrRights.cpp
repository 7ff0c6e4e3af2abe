/*
 * Keeps two process-wide registries: the rights that can be granted, with description and flag,
 * and the names that count as held without a grant. Both live in singleton slots, are built on the
 * first Instance() call, and have destructors that assert the slot is releasing them. The implicit
 * registry matches through CompareRightNames, which also orders the rights of a user, while the
 * list of registered rights compares exactly. The register functions fill the registries at start;
 * UnregisterUserRights empties the slots at the end.
 */
#include "Users/usrRights.h"

#include "Utils/utlSingleton.h"

#include "Utils/utlAssert.h"
#include "Utils/utlFormat.h"

namespace sy
{

const char* const RightAnonymous = "Anonymer Benutzer";
const char* const RightAdministrator = "Administrator";
const char* const RightViewerUser = "Viewer Benutzer";
const char* const RightStandardUser = "Standard Benutzer";
const char* const RightOptionsAdmin = "Options-Administrator";

// Folds only A to Z, byte by byte, so umlauts in UTF-8 compare by their raw bytes and keep their
// case. On an equal prefix the shorter name sorts first: "admin" against "Administrator" gives -1.
// Sorted right lists are searched with this order, so changing it affects them too.
int CompareRightNames(const std::string& a, const std::string& b)
{
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i)
    {
        // Without the unsigned cast, bytes above 127 would sort before ASCII where char is signed.
        auto ca = static_cast<unsigned char>(a[i]);
        auto cb = static_cast<unsigned char>(b[i]);
        if (ca >= 'A' && ca <= 'Z')
            ca = static_cast<unsigned char>(ca - 'A' + 'a');
        if (cb >= 'A' && cb <= 'Z')
            cb = static_cast<unsigned char>(cb - 'A' + 'a');
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

TAccessRight* TAccessRightList::Add(std::unique_ptr<TAccessRight> right)
{
    if (Find(right->Name))
        throw EListError(
            Format("Schlüssel des registrierten Zugriffsrechts bereits vorhanden! (%s)", {right->Name}));
    fItems.push_back(std::move(right));
    // The pointer stays valid when the vector grows, because only the owning pointers move.
    return fItems.back().get();
}

TAccessRight* TAccessRightList::Find(const std::string& name) const
{
    for (const auto& r : fItems)
        if (r->Name == name)
            return r.get();
    return nullptr;
}

TAccessRight* TAccessRightList::Items(int index) const
{
    return index >= 0 && index < Count() ? fItems[static_cast<size_t>(index)].get() : nullptr;
}

namespace
{
TSingletonSlot<TAccessRights> gRights;
TSingletonSlot<TImplicitUserRights> gImplicit;
} // namespace

TAccessRights& TAccessRights::Instance()
{
    if (!gRights)
        gRights.Set(std::unique_ptr<TAccessRights>(new TAccessRights()));
    return *gRights.Get();
}

void TAccessRights::ReleaseInstance()
{
    gRights.Release();
}

TAccessRights::~TAccessRights()
{
    SY_ASSERT_NOTHROW(gRights.Releasing(), "TAccessRights is singleton");
}

void TAccessRights::Register(const std::string& name, const std::string& description, bool flag)
{
    fList.Add(std::make_unique<TAccessRight>(name, flag, description));
}

TImplicitUserRights& TImplicitUserRights::Instance()
{
    if (!gImplicit)
        gImplicit.Set(std::unique_ptr<TImplicitUserRights>(new TImplicitUserRights()));
    return *gImplicit.Get();
}

void TImplicitUserRights::ReleaseInstance()
{
    gImplicit.Release();
}

TImplicitUserRights::~TImplicitUserRights()
{
    SY_ASSERT_NOTHROW(gImplicit.Releasing(), "TImplicitUserRights is singleton");
}

void TImplicitUserRights::Add(const std::string& name)
{
    // A name already present in another letter case is not stored again.
    if (!Contains(name))
        fNames.push_back(name);
}

bool TImplicitUserRights::Contains(const std::string& name) const
{
    for (const auto& n : fNames)
        if (CompareRightNames(n, name) == 0)
            return true;
    return false;
}

void RegisterUserRights()
{
    // The name goes into both registries: here so that TUser::HasRight grants it, below so that it
    // is listed. A second call without UnregisterUserRights in between raises EListError.
    TImplicitUserRights::Instance().Add(RightAnonymous);
    auto& rights = TAccessRights::Instance();
    rights.Register(RightAnonymous,
                    "Ohne die Verwendung von speziellen Zugriffsrechten sind alle Benutzer anonyme Benutzer, "
                    "die keine Rechte besitzen.",
                    true);
    rights.Register(RightAdministrator,
                    "Benutzer mit Administrator-Rechten haben vollen Zugriff auf alle Funktionen, ohne dass "
                    "weitere Rechte vergeben werden müssten.",
                    false);
}

void RegisterProgramUserRights()
{
    auto& rights = TAccessRights::Instance();
    rights.Register(RightViewerUser, "", true);
    rights.Register(RightStandardUser, "", false);
}

void UnregisterUserRights()
{
    // The slots are tested directly, since Instance() would create a registry just to release it.
    if (gRights)
        TAccessRights::ReleaseInstance();
    if (gImplicit)
        TImplicitUserRights::ReleaseInstance();
}

} // namespace sy
