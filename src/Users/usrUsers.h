#pragma once
// Users of the planning system with their rights, and the user containers
// that the access controls ask for the current user.

#include "Persistence/spBitmap.h"
#include "Utils/utlRtti.h"

#include <memory>
#include <string>
#include <vector>

namespace sy
{

// Base64 (MIME alphabet, with padding) of the RipeMD-160 digest of the
// password's Windows-1252 bytes.
std::string PasswordDigest(const std::string& password);
std::string Base64Encode(const std::string& bytes);

class TUser : public TObject
{
    SY_CLASS(TUser, TObject)

public:
    TUser();
    ~TUser() override;
    TUser(const TUser&) = delete;
    TUser& operator=(const TUser&) = delete;

    virtual bool HasRight(const std::string& name) const;
    virtual void AddRight(const std::string& name);
    virtual void RemoveRight(const std::string& name);

    void SetPassword(const std::string& password);
    const std::vector<std::string>& Rights() const noexcept { return fRights; }
    void ClearRights() { fRights.clear(); }

    std::string Id;
    std::string PasswordDigestText;
    std::string LogonName;
    std::string FullName;

    // The container that owns the user (none while the caller owns it).
    class TSYUsers* Container() const noexcept { return fContainer; }

private:
    friend class TSYUsers;
    std::vector<std::string> fRights; // sorted, case-insensitive, no duplicates
    class TSYUsers* fContainer = nullptr;
};

// The program's user, also the contact person a viewer file carries.
class TSYUser : public TUser
{
    SY_CLASS(TSYUser, TUser)

public:
    TSYUser();
    ~TSYUser() override;

    // The second e-mail when set, else the e-mail.
    void GetEmail(std::string& email) const;

    // The picture; replaced by the record reader.
    TspBitmap* Picture() const noexcept { return fPicture.get(); }
    void SetPicture(std::unique_ptr<TspBitmap> picture);

    std::string WebSite;
    std::string Fax;
    std::string Email;
    std::string Email2;
    std::string Phone;

private:
    std::unique_ptr<TspBitmap> fPicture;
};

class TUsers : public TObject
{
    SY_CLASS(TUsers, TObject)

public:
    virtual TUser* GetCurrentUser() = 0;
    virtual void SetCurrentUser(TUser* user) = 0;
    virtual void DeleteUser(const std::string& logonName) = 0;
    virtual void GetUserNames(std::vector<std::string>& names) = 0;
    virtual bool UserExists(const std::string& logonName) = 0;
    virtual TUser* FindByLogonName(const std::string& logonName) = 0;
    virtual TUser* FindById(const std::string& id) = 0;
    // Takes ownership (containers that keep no users destroy it).
    virtual void AddUser(std::unique_ptr<TUser> user) = 0;
};

class TUsersSentinel : public TUsers
{
    SY_CLASS(TUsersSentinel, TUsers)

public:
    TUser* GetCurrentUser() override { return nullptr; }
    void SetCurrentUser(TUser*) override {}
    void DeleteUser(const std::string&) override {}
    void GetUserNames(std::vector<std::string>& names) override { names.clear(); }
    bool UserExists(const std::string&) override { return false; }
    TUser* FindByLogonName(const std::string&) override { return nullptr; }
    TUser* FindById(const std::string&) override { return nullptr; }
    void AddUser(std::unique_ptr<TUser>) override {}
};

// The container the access controls ask. It forwards to a sentinel: nothing
// in this program installs another container, so there is no current user.
class TUsersProxy : public TUsers
{
    SY_CLASS(TUsersProxy, TUsers)

public:
    static TUsersProxy& Instance();
    static bool Exists() noexcept;
    ~TUsersProxy() override;

    void AddUse() noexcept { ++fUseCount; }
    // The proxy is destroyed when release was requested and no use is left.
    static void ReleaseUse();
    static void RequestRelease();

    TUser* GetCurrentUser() override { return fContainer->GetCurrentUser(); }
    void SetCurrentUser(TUser* user) override { fContainer->SetCurrentUser(user); }
    void DeleteUser(const std::string& logonName) override { fContainer->DeleteUser(logonName); }
    void GetUserNames(std::vector<std::string>& names) override { fContainer->GetUserNames(names); }
    bool UserExists(const std::string& logonName) override { return fContainer->UserExists(logonName); }
    TUser* FindByLogonName(const std::string& logonName) override
    {
        return fContainer->FindByLogonName(logonName);
    }
    TUser* FindById(const std::string& id) override { return fContainer->FindById(id); }
    void AddUser(std::unique_ptr<TUser> user) override { fContainer->AddUser(std::move(user)); }

    int32_t UseCount() const noexcept { return fUseCount; }

private:
    TUsersProxy();
    static void DestroyWhenDone();
    std::unique_ptr<TUsers> fContainer;
    int32_t fUseCount = 0;
    bool fReleaseRequested = false;
};

// The program's user container: users in insertion order and the current user.
class TSYUsers : public TUsers
{
    SY_CLASS(TSYUsers, TUsers)

public:
    static TSYUsers& Instance();
    static void ReleaseInstance();
    // Containers read from a file are objects apart from the singleton.
    static std::unique_ptr<TSYUsers> CreateDetached();
    ~TSYUsers() override;

    TUser* GetCurrentUser() override { return fCurrentUser; }
    void SetCurrentUser(TUser* user) override { fCurrentUser = user; }
    void DeleteUser(const std::string& logonName) override;
    void GetUserNames(std::vector<std::string>& names) override;
    bool UserExists(const std::string& logonName) override { return FindByLogonName(logonName) != nullptr; }
    TUser* FindByLogonName(const std::string& logonName) override;
    TUser* FindById(const std::string& id) override;
    void AddUser(std::unique_ptr<TUser> user) override;

    int Count() const noexcept { return static_cast<int>(fUsers.size()); }
    TUser* Items(int index) const;
    // Appends without assigning an identifier (the container reader).
    void Append(std::unique_ptr<TUser> user);

private:
    friend class TUser;
    void Forget(TUser* user) noexcept;
    explicit TSYUsers(bool detached);
    std::vector<std::unique_ptr<TUser>> fUsers;
    TUser* fCurrentUser = nullptr;
    bool fDetached;
};

} // namespace sy
