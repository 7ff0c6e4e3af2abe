/*
 * Implements users with their rights and password digest, the container that owns them, and the
 * counted proxy in front of a container. Users and containers register with TspRefManager on
 * construction and unregister on destruction. A container owns its users through unique_ptr while
 * each of them points back to it; Append, DeleteUser, Forget and both destructors keep the two
 * directions in step. The proxy and the program's container are singletons held in slots, and the
 * proxy goes once its release was requested and its uses are given back.
 */
#include "Users/usrUsers.h"

#include "Persistence/spRefManager.h"
#include "Users/usrRights.h"
#include "Utils/utlSingleton.h"
#include "Utils/utlAssert.h"
#include "Utils/utlCodePage.h"
#include "Utils/utlMessageSink.h"

#include <algorithm>
#include <openssl/evp.h>

namespace sy
{

// Turns three bytes into four characters of six bits each: "Man" becomes "TWFu". A remainder is
// padded, so "M" gives "TQ==" and "Ma" gives "TWE=".
std::string Base64Encode(const std::string& bytes)
{
    static const char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string r;
    // The exact output size, rounded up to whole groups: 20 bytes give 22 / 3 * 4 = 28 characters.
    r.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    // The step through unsigned char keeps bytes above 127 from being sign-extended into the bits
    // of their neighbours.
    auto byte = [&](size_t k) { return static_cast<uint32_t>(static_cast<unsigned char>(bytes[k])); };
    for (; i + 3 <= bytes.size(); i += 3)
    {
        uint32_t n = byte(i) << 16 | byte(i + 1) << 8 | byte(i + 2);
        r += Alphabet[(n >> 18) & 63];
        r += Alphabet[(n >> 12) & 63];
        r += Alphabet[(n >> 6) & 63];
        r += Alphabet[n & 63];
    }
    size_t rest = bytes.size() - i;
    if (rest == 1)
    {
        uint32_t n = byte(i) << 16;
        r += Alphabet[(n >> 18) & 63];
        r += Alphabet[(n >> 12) & 63];
        r += "==";
    }
    else if (rest == 2)
    {
        uint32_t n = byte(i) << 16 | byte(i + 1) << 8;
        r += Alphabet[(n >> 18) & 63];
        r += Alphabet[(n >> 12) & 63];
        r += Alphabet[(n >> 6) & 63];
        r += '=';
    }
    return r;
}

std::string PasswordDigest(const std::string& password)
{
    // Digests were always taken over the 8-bit characters of the password.
    std::string bytes = Utf8ToAnsi(password);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    bool ok = EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_ripemd160(), nullptr) == 1;
    // The 20 digest bytes become 28 characters of text, the last one a padding sign. An OpenSSL
    // setup may lack this algorithm, in which case EVP_Digest does not return 1.
    SY_ASSERT(ok && length == 20, "RipeMD-160 not available");
    return Base64Encode(std::string(reinterpret_cast<const char*>(digest), length));
}

// ---------------------------------------------------------------- TUser

// Users and containers are registered objects, so that streams can refer to them.
TUser::TUser() : PasswordDigestText(PasswordDigest(""))
{
    TspRefManager::Instance().Register(this);
}

TUser::~TUser()
{
    // Destroyed by someone other than its container (a failed read frees
    // what it made): the container forgets it.
    if (fContainer)
        fContainer->Forget(this);
    // An exception leaving a destructor would end the program, so a failed Unregister is
    // swallowed.
    try
    {
        TspRefManager::Instance().Unregister(this);
    }
    catch (...)
    {
    }
}

// Looks in three places: the user's own rights, then the administrator right, which stands for
// every other, then the implicit names. A user holding just "administrator" therefore has "Viewer
// Benutzer" too.
bool TUser::HasRight(const std::string& name) const
{
    // The binary search relies on fRights being sorted by CompareRightNames, which AddRight
    // maintains.
    auto held = [this](const std::string& n)
    {
        auto it = std::lower_bound(fRights.begin(), fRights.end(), n,
                                   [](const std::string& a, const std::string& b)
                                   { return CompareRightNames(a, b) < 0; });
        return it != fRights.end() && CompareRightNames(*it, n) == 0;
    };
    if (held(name) || held(RightAdministrator))
        return true;
    return TImplicitUserRights::Instance().Contains(name);
}

// lower_bound yields either the equal name or the place to insert. With "Administrator" and
// "Viewer Benutzer" held, "standard benutzer" goes between them. If the right is already held, the
// spelling stored first stays.
void TUser::AddRight(const std::string& name)
{
    auto it = std::lower_bound(fRights.begin(), fRights.end(), name,
                               [](const std::string& a, const std::string& b)
                               { return CompareRightNames(a, b) < 0; });
    if (it != fRights.end() && CompareRightNames(*it, name) == 0)
        return;
    fRights.insert(it, name);
}

// Removes the stored name only; HasRight may still answer true through the administrator right or
// an implicit name.
void TUser::RemoveRight(const std::string& name)
{
    auto it = std::lower_bound(fRights.begin(), fRights.end(), name,
                               [](const std::string& a, const std::string& b)
                               { return CompareRightNames(a, b) < 0; });
    if (it != fRights.end() && CompareRightNames(*it, name) == 0)
        fRights.erase(it);
}

void TUser::SetPassword(const std::string& password)
{
    PasswordDigestText = PasswordDigest(password);
}

// ---------------------------------------------------------------- TSYUser

TSYUser::TSYUser() : fPicture(std::make_unique<TspBitmap>()) {}

TSYUser::~TSYUser() = default;

void TSYUser::GetEmail(std::string& email) const
{
    email = Email2.empty() ? Email : Email2;
}

void TSYUser::SetPicture(std::unique_ptr<TspBitmap> picture)
{
    // The picture is already owned by fPicture. Moving it in would delete the object and keep a
    // dangling pointer, so the second owner just lets go.
    if (picture.get() == fPicture.get())
    {
        (void)picture.release();
        return;
    }
    // The previous picture is destroyed here, which invalidates pointers obtained from Picture().
    fPicture = std::move(picture);
}

// ---------------------------------------------------------------- TUsersProxy

namespace
{
TSingletonSlot<TUsersProxy> gProxy;
TSingletonSlot<TSYUsers> gUsers;
} // namespace

TUsersProxy::TUsersProxy() : fContainer(std::make_unique<TUsersSentinel>()) {}

TUsersProxy::~TUsersProxy()
{
    SY_ASSERT_NOTHROW(gProxy.Releasing(), "TUsersProxy is singleton");
}

TUsersProxy& TUsersProxy::Instance()
{
    if (!gProxy)
        gProxy.Set(std::unique_ptr<TUsersProxy>(new TUsersProxy()));
    return *gProxy.Get();
}

bool TUsersProxy::Exists() noexcept
{
    return static_cast<bool>(gProxy);
}

// Works in either order. With one use, RequestRelease only sets the flag and the later ReleaseUse
// brings the count to 0 and destroys the proxy; if the use is returned first, RequestRelease
// destroys it.
void TUsersProxy::DestroyWhenDone()
{
    if (gProxy && gProxy.Get()->fReleaseRequested && gProxy.Get()->fUseCount <= 0)
        gProxy.Release();
}

void TUsersProxy::ReleaseUse()
{
    if (!gProxy)
        return;
    --gProxy.Get()->fUseCount;
    DestroyWhenDone();
}

void TUsersProxy::RequestRelease()
{
    // With no proxy there is nothing to release, and none is created for it.
    if (!gProxy)
        return;
    gProxy.Get()->fReleaseRequested = true;
    DestroyWhenDone();
}

// ---------------------------------------------------------------- TSYUsers

TSYUsers& TSYUsers::Instance()
{
    if (!gUsers)
        gUsers.Set(std::unique_ptr<TSYUsers>(new TSYUsers(false)));
    return *gUsers.Get();
}

void TSYUsers::ReleaseInstance()
{
    gUsers.Release();
}

TSYUsers::TSYUsers(bool detached) : fDetached(detached)
{
    TspRefManager::Instance().Register(this);
}

std::unique_ptr<TSYUsers> TSYUsers::CreateDetached()
{
    return std::unique_ptr<TSYUsers>(new TSYUsers(true));
}

TSYUsers::~TSYUsers()
{
    // A detached container may be destroyed by its owner at any time, the singleton only through
    // its slot.
    SY_ASSERT_NOTHROW(fDetached || gUsers.Releasing(), "");
    // The back pointers are cut first. Otherwise each user's destructor would call Forget and
    // change fUsers while clear() is running.
    for (auto& u : fUsers)
        u->fContainer = nullptr;
    fUsers.clear();
    try
    {
        TspRefManager::Instance().Unregister(this);
    }
    catch (...)
    {
    }
}

// Called from the user's destructor. The owning pointer is released rather than reset because the
// object is already being destroyed; then the empty slot is removed.
void TSYUsers::Forget(TUser* user) noexcept
{
    if (user == fCurrentUser)
        fCurrentUser = nullptr;
    for (auto& u : fUsers)
        if (u.get() == user)
        {
            (void)u.release();
            std::erase(fUsers, nullptr);
            return;
        }
}

void TSYUsers::Append(std::unique_ptr<TUser> user)
{
    if (!user)
        return;
    // The back pointer lets the user's destructor find its container. Neither logon name nor id is
    // checked for duplicates here.
    user->fContainer = this;
    fUsers.push_back(std::move(user));
}

// Deletes the first user with exactly this logon name who is not the current user. After the
// message the search goes on, so another user of the same name can still be deleted.
void TSYUsers::DeleteUser(const std::string& logonName)
{
    for (auto it = fUsers.begin(); it != fUsers.end(); ++it)
    {
        if ((*it)->LogonName != logonName)
            continue;
        if (it->get() == fCurrentUser)
        {
            MessageSink().ShowMessage("Sie können den angemeldeten Benutzer nicht löschen");
            continue;
        }
        (*it)->fContainer = nullptr;
        // With the back pointer cleared, the destructor run by erase does not reenter the vector
        // through Forget. The iterator is invalid afterwards, hence the return.
        fUsers.erase(it);
        return;
    }
}

void TSYUsers::GetUserNames(std::vector<std::string>& names)
{
    names.clear();
    for (const auto& u : fUsers)
        names.push_back(u->LogonName);
}

TUser* TSYUsers::FindByLogonName(const std::string& logonName)
{
    for (const auto& u : fUsers)
        if (u->LogonName == logonName)
            return u.get();
    return nullptr;
}

TUser* TSYUsers::FindById(const std::string& id)
{
    for (const auto& u : fUsers)
        if (u->Id == id)
            return u.get();
    return nullptr;
}

// A user without an id gets the smallest free positive number: with "1" and "3" taken it becomes
// "2". An id already set is kept without a check against the others.
void TSYUsers::AddUser(std::unique_ptr<TUser> user)
{
    if (!user)
        return;
    if (user->Id.empty())
    {
        int n = 1;
        while (FindById(std::to_string(n)))
            ++n;
        user->Id = std::to_string(n);
    }
    Append(std::move(user));
}

TUser* TSYUsers::Items(int index) const
{
    // An index outside the list yields null instead of an error.
    return index >= 0 && index < Count() ? fUsers[static_cast<size_t>(index)].get() : nullptr;
}

} // namespace sy
