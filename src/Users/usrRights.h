#pragma once
// User rights: plain names registered once at start, and the rights every
// user holds implicitly.

#include "Utils/utlRtti.h"

#include <memory>
#include <string>
#include <vector>

namespace sy
{

extern const char* const RightAnonymous;     // "Anonymer Benutzer"
extern const char* const RightAdministrator; // "Administrator"
extern const char* const RightViewerUser;    // "Viewer Benutzer"
extern const char* const RightStandardUser;  // "Standard Benutzer"
extern const char* const RightOptionsAdmin;  // "Options-Administrator"

class TAccessRight : public TObject
{
    SY_CLASS(TAccessRight, TObject)

public:
    TAccessRight(std::string name, bool flag, std::string description)
        : Name(std::move(name)), Flag(flag), Description(std::move(description))
    {
    }
    std::string Name;
    bool Flag;
    std::string Description;
};

// Rights with unique names (exact comparison).
class TAccessRightList
{
public:
    // Raises EListError when the name is taken; the right is then destroyed.
    TAccessRight* Add(std::unique_ptr<TAccessRight> right);
    TAccessRight* Find(const std::string& name) const;
    int Count() const noexcept { return static_cast<int>(fItems.size()); }
    TAccessRight* Items(int index) const;

private:
    std::vector<std::unique_ptr<TAccessRight>> fItems;
};

class TAccessRights
{
public:
    static TAccessRights& Instance();
    static void ReleaseInstance();
    ~TAccessRights();

    void Register(const std::string& name, const std::string& description, bool flag);
    const TAccessRightList& List() const noexcept { return fList; }

private:
    TAccessRights() = default;
    TAccessRightList fList;
};

// Names compared without regard to letter case.
class TImplicitUserRights
{
public:
    static TImplicitUserRights& Instance();
    static void ReleaseInstance();
    ~TImplicitUserRights();

    void Add(const std::string& name);
    bool Contains(const std::string& name) const;

private:
    TImplicitUserRights() = default;
    std::vector<std::string> fNames;
};

// Case-insensitive comparison of right names (ASCII letters).
int CompareRightNames(const std::string& a, const std::string& b);

// Start of the users module: "Anonymer Benutzer" implicit, the rights
// "Anonymer Benutzer" and "Administrator" registered.
void RegisterUserRights();
// Start of the program's user module: "Viewer Benutzer", "Standard Benutzer".
void RegisterProgramUserRights();
// End of the users module.
void UnregisterUserRights();

} // namespace sy
