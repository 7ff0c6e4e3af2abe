/*
 * Decides who may read, write, publish or personally set options, using named controls held in one
 * registry. Holders keep a TAccessControlRef, which points to a counted proxy and not to the
 * control itself, so a control can be replaced or destroyed while references live on; a proxy
 * without a control answers with the fallback. User controls check lists of rights, while
 * delegated ones pass the question to their cluster's control. Controls are added at start and
 * later found by name, including names configured in the registry hives. The fallback is kept
 * apart from the named list, and SetFallback swaps its initial sentinel for the real one.
 */
#include "Options/optAccessControls.h"

#include "Options/optClusters.h"
#include "Options/optConfigFile.h"
#include "Users/usrRights.h"
#include "Utils/utlSingleton.h"
#include "Users/usrUsers.h"
#include "Utils/utlAssert.h"
#include "Utils/utlFormat.h"

#include <algorithm>
#include <sys/stat.h>

namespace sy
{

// ---------------------------------------------------------------- proxies

TAccessControlProxy::~TAccessControlProxy() = default;

// The last release takes the proxy out of its control's list before deleting it, so the list holds
// no dangling pointer. A proxy whose control is already gone has nothing to leave and is just
// deleted.
void TAccessControlProxy::Release() noexcept
{
    if (--fRefCount > 0)
        return;
    if (fControl && fControl->fProxies)
        fControl->fProxies->Detach(this); // may destroy the list
    delete this;
}

TAccessControl* TAccessControlProxy::GetControl() const
{
    // The control is null once its proxy list has been destroyed. The fallback is looked up at
    // each call, so such a proxy follows a later SetFallback.
    if (fControl)
        return fControl;
    return TAccessControls::Instance().GetFallback();
}

TAccessControlProxies::~TAccessControlProxies()
{
    // The list does not own the proxies; references still count on them. Clearing the back pointer
    // turns them over to the fallback instead of leaving them with a destroyed control.
    for (auto* p : fProxies)
        p->fControl = nullptr;
}

void TAccessControlProxies::Attach(TAccessControlProxy* proxy)
{
    // A proxy appears at most once in a list, so attaching it again changes nothing.
    if (std::find(fProxies.begin(), fProxies.end(), proxy) != fProxies.end())
        return;
    TAccessControl* old = proxy->fControl;
    // Leaving the old list comes first, so that a proxy is never in two lists. This may destroy
    // the old list, which is why it is not used afterwards.
    if (old && old != fOwner && old->fProxies)
        old->fProxies->Detach(proxy);
    proxy->fControl = fOwner;
    fProxies.push_back(proxy);
}

void TAccessControlProxies::Detach(TAccessControlProxy* proxy)
{
    auto it = std::find(fProxies.begin(), fProxies.end(), proxy);
    if (it == fProxies.end())
        return;
    fProxies.erase(it);
    // A control without proxies keeps no list. The reset deletes this object, so nothing may touch
    // a member after it, and callers have to read fProxies again.
    if (fProxies.empty())
        fOwner->fProxies.reset(); // destroys this list
}

// ---------------------------------------------------------------- controls

TAccessControl::~TAccessControl() = default;

// Controls that do not depend on an owner ignore the call; TDelegatedAccessControl has its own
// version that holds on to the cluster.
void TAccessControl::Bind(TObject*) {}

TAccessControlProxy* TAccessControl::AcquireProxy()
{
    if (!fProxies)
        fProxies = std::make_unique<TAccessControlProxies>(this);
    // References to the same control share its first proxy, and a new one is made just when the
    // list is empty. A control can still have several proxies after taking over those of another.
    if (fProxies->Count() > 0)
        return fProxies->Items(0)->AddRef();
    auto* proxy = new TAccessControlProxy(this); // counted: freed by its last Release
    fProxies->Attach(proxy);
    return proxy->AddRef();
}

void TAccessControl::AttachProxy(TAccessControlProxy* proxy)
{
    if (!fProxies)
        fProxies = std::make_unique<TAccessControlProxies>(this);
    fProxies->Attach(proxy);
}

void TAccessControl::TakeOverProxies(TAccessControl& other)
{
    // Attaching moves the proxy out of the other list, so the count falls with each pass. The last
    // move destroys that list, hence the null test at the start of each pass.
    while (other.fProxies && other.fProxies->Count() > 0)
        AttachProxy(other.fProxies->Items(0));
}

TAccessControlRef::TAccessControlRef(const TAccessControlRef& other)
{
    if (other.fProxy)
        fProxy = other.fProxy->AddRef();
}

TAccessControlRef& TAccessControlRef::operator=(const TAccessControlRef& other)
{
    if (this != &other)
    {
        TAccessControlProxy* old = fProxy;
        // The new proxy is counted before the old one is released. If both references share a
        // proxy with a count of 1, releasing first would delete it before it could be taken again.
        fProxy = other.fProxy ? other.fProxy->AddRef() : nullptr;
        if (old)
            old->Release();
    }
    return *this;
}

void TAccessControlRef::Set(TAccessControl* control)
{
    TAccessControlProxy* old = fProxy;
    // Acquires before releasing for the same reason as the assignment: setting the control already
    // held raises the count of the shared proxy and lowers it again. A null control empties the
    // reference.
    fProxy = control ? control->AcquireProxy() : nullptr;
    if (old)
        old->Release();
}

TAccessControl* TAccessControlRef::Get() const
{
    // Null means that no control was set. A reference whose control has since been destroyed still
    // has its proxy and returns the fallback here.
    return fProxy ? fProxy->GetControl() : nullptr;
}

TAccessControl* TAccessControlRef::GetOrFallback() const
{
    return fProxy ? fProxy->GetControl() : TAccessControls::Instance().GetFallback();
}

// ---------------------------------------------------------------- delegated

TDelegatedAccessControl::TDelegatedAccessControl(std::string name, std::string description)
    : TAccessControl(std::move(name), std::move(description))
{
}

TDelegatedAccessControl::~TDelegatedAccessControl()
{
    if (fCluster)
        fCluster->Release();
}

void TDelegatedAccessControl::Bind(TObject* owner)
{
    // Gives back the reference from an earlier Bind first, so a control can be bound again. An
    // owner that is null or not a cluster leaves fCluster null, and GetTarget then uses the
    // fallback.
    if (fCluster)
    {
        fCluster->Release();
        fCluster = nullptr;
    }
    if (auto* cluster = dynamic_cast<ToptCluster*>(owner))
        fCluster = cluster->GetProxy();
}

TAccessControl* TDelegatedAccessControl::GetTarget()
{
    // The cluster is held by proxy and may be gone, so it is tested at each question. The target
    // is not stored, so a change of the cluster's control takes effect at the next call.
    if (fCluster && fCluster->IsAlive())
        return fCluster->Cluster()->GetAccessControl();
    return TAccessControls::Instance().GetFallback();
}

bool TDelegatedAccessControl::CanRead()
{
    return GetTarget()->CanRead();
}

bool TDelegatedAccessControl::CanWrite()
{
    return GetTarget()->CanWrite();
}

bool TDelegatedAccessControl::CanPublish()
{
    return GetTarget()->CanPublish();
}

bool TDelegatedAccessControl::CanSetPersonally()
{
    return GetTarget()->CanSetPersonally();
}

std::unique_ptr<TDelegatedAccessControl> TDelegatedAccessControl::Instantiate(TObject* ownerCluster)
{
    // Has to come before ClassName() is called on the owner below.
    SY_ASSERT(dynamic_cast<ToptCluster*>(ownerCluster) != nullptr,
              "TDelegatedAccessControl.Instantiate: OwnerCluster missing or wrong type!");
    // Called on the prototype, whose name and description carry over. An owner of class
    // ToptCluster gives the name "ACDelegated.ToptCluster".
    auto control = std::make_unique<TDelegatedAccessControl>(
        Format("%s.%s", {Name, ownerCluster->ClassName()}), Description);
    control->Bind(ownerCluster);
    return control;
}

// ---------------------------------------------------------------- user based

TUserAccessControl::TUserAccessControl(std::string name, std::string description,
                                       std::vector<std::string> readRights,
                                       std::vector<std::string> writeRights,
                                       std::vector<std::string> publishRights,
                                       std::vector<std::string> personalRights)
    : TAccessControl(std::move(name), std::move(description)), fRead(std::move(readRights)),
      fWrite(std::move(writeRights)), fPublish(std::move(publishRights)), fPersonal(std::move(personalRights))
{
}

bool TUserAccessControl::AllowsCurrentUser(const std::vector<std::string>& names) const
{
    // One matching name is enough, held either by the current user or among the implicit rights.
    // The implicit rights count even when there is no current user. An empty list yields false, so
    // it denies everyone.
    for (const auto& name : names)
    {
        TUser* user = TUsersProxy::Instance().GetCurrentUser();
        if (user && user->HasRight(name))
            return true;
        if (TImplicitUserRights::Instance().Contains(name))
            return true;
    }
    return false;
}

// ---------------------------------------------------------------- registry

namespace
{

TSingletonSlot<TAccessControls> gControls;

const char* const DelegatedDescription =
    "Automatisch erzeugtes Zugriffsrecht zum Delegieren der Zuständigkeit an den Cluster";

// The hives change rarely while controls are looked up for every entry of
// every cluster at start, so a read-only copy is kept until the file changes.
struct THiveCache
{
    std::string FileName;
    int64_t MTime = -1;
    int64_t Size = -1;
    TRegistryHive Hive;
};

const TRegistryHive& ReadOnlyHive(TRegistryRoot root)
{
    // One copy per hive file. The caller gets a reference into this cache, whose content the next
    // call for the same root may reload.
    static THiveCache user, machine, other;
    THiveCache& cache = root == TRegistryRoot::CurrentUser    ? user
                        : root == TRegistryRoot::LocalMachine ? machine
                                                              : other;
    std::string file = root == TRegistryRoot::CurrentUser    ? THiveLocations::UserHive()
                       : root == TRegistryRoot::LocalMachine ? THiveLocations::MachineHive()
                                                             : std::string();
    struct stat st
    {
    };
    // The -2 marks a file that could not be read by stat and differs from the initial -1, so the
    // first lookup loads even then. Later lookups find -2 again and skip the load until the file
    // appears.
    int64_t mtime = -2, size = -2;
    if (!file.empty() && stat(file.c_str(), &st) == 0)
    {
        // Nanoseconds in one number, so that two writes within the same second can differ: 2 s and
        // 5 ns become 2000000005.
        mtime = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
        size = static_cast<int64_t>(st.st_size);
    }
    // Tests for a difference and not for a newer time, so an older file put back in place is
    // loaded too. Roots without a hive file have an empty name and load at each call.
    if (cache.FileName != file || cache.MTime != mtime || cache.Size != size || file.empty())
    {
        cache.Hive.LoadFromFile(file, true);
        cache.FileName = file;
        cache.MTime = mtime;
        cache.Size = size;
    }
    return cache.Hive;
}

TRegistryRoot RootOf(std::string& keyPath)
{
    // A path that names no root counts as LocalMachine. The string is handed on by reference, so
    // both callers work on a copy of their argument.
    TRegistryRoot root = TRegistryRoot::LocalMachine;
    if (!RootKeyFromPath(keyPath, root))
        root = TRegistryRoot::LocalMachine;
    return root;
}

} // namespace

TAccessControls::TAccessControls()
    : fFallback(std::make_unique<TFallbackAccessControlSentinel>(
          "ACFallback", "Ausweich Zugriffsrecht (keine Einschränkungen)"))
{
}

TAccessControls& TAccessControls::Instance()
{
    if (!gControls)
    {
        // The slot is filled before the prototypes are registered, so a call of Instance() during
        // registration gets this object and does not start a second one.
        gControls.Set(std::unique_ptr<TAccessControls>(new TAccessControls()));
        gControls.Get()->RegisterPrototypes();
    }
    return *gControls.Get();
}

bool TAccessControls::Exists() noexcept
{
    return static_cast<bool>(gControls);
}

void TAccessControls::ReleaseInstance()
{
    // The reference is cleared first: holders asking for the fallback while
    // the controls go away must not reach a half-destroyed registry.
    gControls.Release();
}

TAccessControls::~TAccessControls()
{
    // Expects to run as part of ReleaseInstance. The named controls go first and the fallback
    // last.
    SY_ASSERT_NOTHROW(gControls.Releasing(), "");
    fControls.clear();
    fFallback.reset();
}

void TAccessControls::RegisterPrototypes()
{
    Add(std::make_unique<TDelegatedAccessControl>("ACDelegated", DelegatedDescription));
}

TAccessControl* TAccessControls::Add(std::unique_ptr<TAccessControl> control)
{
    // Names are unique and the first control keeps its place. A second one under the same name
    // hands over its proxies and is destroyed on return, so callers must use the returned pointer
    // and not the one they passed in.
    if (TAccessControl* existing = FindControl(control->Name))
    {
        existing->TakeOverProxies(*control);
        return existing;
    }
    fControls.push_back(std::move(control));
    return fControls.back().get();
}

TAccessControl* TAccessControls::FindControl(const std::string& name) const
{
    // Compares names exactly, including case. The fallback is not in this list, so "ACFallback" is
    // not found here unless a control of that name was also added.
    for (const auto& c : fControls)
        if (c->Name == name)
            return c.get();
    return nullptr;
}

TAccessControl* TAccessControls::Items(int index) const
{
    return index >= 0 && index < Count() ? fControls[static_cast<size_t>(index)].get() : nullptr;
}

TAccessControl* TAccessControls::CreateDelegated(TObject* cluster)
{
    try
    {
        // A missing prototype or a wrong owner that raises an Exception ends in the fallback, so
        // the caller need not handle the failure.
        auto* prototype = dynamic_cast<TDelegatedAccessControl*>(FindControl("ACDelegated"));
        SY_ASSERT(prototype != nullptr, "TAccessControls.CreateDelegated: prototype missing");
        return Add(prototype->Instantiate(cluster));
    }
    catch (const Exception&)
    {
        return GetFallback();
    }
}

TAccessControl* TAccessControls::GetFallback() const
{
    SY_ASSERT(fFallback != nullptr, "TAccessControls.GetFallback: Fallback Accesscontrol missing!");
    return fFallback.get();
}

void TAccessControls::SetFallback(std::unique_ptr<TAccessControl> control)
{
    // Compares the exact class, so the call works while the sentinel is in place and fails once a
    // control of another class has replaced it.
    SY_ASSERT(fFallback && &fFallback->ClassType() == &TFallbackAccessControlSentinel::StaticClass(),
              "TAccessControls.SetFallback: fallback already replaced");
    // The proxies move before the assignment destroys the old fallback; afterwards its list would
    // be gone and they would be left without a control.
    control->TakeOverProxies(*fFallback);
    fFallback = std::move(control);
}

TAccessControl* TAccessControls::FindConfiguredControl(const std::string& clusterPath,
                                                       const std::string& entryName,
                                                       const std::string& baseKeyPath) const
{
    std::string base = baseKeyPath;
    TRegistryRoot root = RootOf(base);
    std::string key = ConvertPathSeparators(Format("%s.%s", {base, clusterPath}), 1);
    const TRegistryHive& hive = ReadOnlyHive(root);
    // A missing key, a missing value, a value that is not a string, an empty name and an unknown
    // control name all return null, so the caller cannot tell them apart.
    if (!hive.KeyExists(key))
        return nullptr;
    const THiveValue* value = hive.FindValue(key, entryName);
    std::string name;
    if (value && (value->Type == THiveValueType::String || value->Type == THiveValueType::ExpandString))
        name = value->Data;
    return name.empty() ? nullptr : FindControl(name);
}

bool TAccessControls::ExportToRegistry(const std::string& keyPath) const
{
    std::string key = keyPath;
    TRegistryRoot root = RootOf(key);
    key = ConvertPathSeparators(key, 1);
    TRegistryHive hive;
    ToptRegistry::OpenHive(root, hive);
    // Checked before anything is changed, so a hive that cannot be written is left as it is.
    if (hive.ReadOnly())
        return false;
    // The whole new content is built in memory and reaches the disk in one
    // replacing write, so a failure keeps the old key.
    hive.DeleteKey(key);
    // The key is made anew after the deletion, so controls that are no longer registered leave no
    // values behind.
    if (!hive.CreateKey(key))
        return false;
    // One string value per named control, its name as the value name and its description as the
    // data. The fallback is not in this list and is not exported.
    for (const auto& c : fControls)
        hive.WriteValue(key, THiveValue{c->Name, THiveValueType::String, c->Description});
    return hive.Save();
}

// ---------------------------------------------------------------- start code

void RegisterAnonymousAccessControl()
{
    // The same single right fills all four lists, so whoever holds it passes each of them.
    TAccessControls::Instance().Add(std::make_unique<TUserAccessControl>(
        "ACAnonymous", "Volles Zugriffsrecht für anonyme Benutzer", std::vector<std::string>{RightAnonymous},
        std::vector<std::string>{RightAnonymous}, std::vector<std::string>{RightAnonymous},
        std::vector<std::string>{RightAnonymous}));
}

void RegisterProgramAccessControls()
{
    TAccessRights::Instance().Register(RightOptionsAdmin,
                                       "Benutzer mit Options-Administrator-Rechten haben vollen Zugriff auf "
                                       "Systemnahe Funktionen (z.B. Datenbankeinstellungen)",
                                       false);
    using L = std::vector<std::string>;
    // Each list holds a single right. The constructor takes them in the order read, write,
    // publish, personal: ACViewerDefault asks for the viewer right except for publishing, which
    // needs the options administrator right.
    const L viewer{RightViewerUser};
    const L standard{RightStandardUser};
    const L oa{RightOptionsAdmin};
    const L admin{RightAdministrator};
    auto& controls = TAccessControls::Instance();
    controls.Add(std::make_unique<TUserAccessControl>("ACViewerDefault", "Viewer Zugriffsrecht", viewer,
                                                      viewer, oa, viewer));
    controls.Add(
        std::make_unique<TUserAccessControl>("ACDefaultOptAdminPublish",
                                             "Standard Zugriffsrecht (lesen, schreiben, und persönlich "
                                             "einstellen darf jeder - veröffentlichen darf "
                                             "OptionsAdmin)",
                                             standard, standard, oa, standard));
    controls.Add(
        std::make_unique<TUserAccessControl>("ACOptAdmin",
                                             "OptionsAdmin Zugriffsrecht (lesen darf jeder - schreiben, "
                                             "veröffentlichen und persönlich einstellen darf "
                                             "OptionsAdmin)",
                                             standard, oa, oa, oa));
    controls.Add(std::make_unique<TUserAccessControl>(
        "ACOptAdminAdminPublish",
        "OptionsAdmin Zugriffsrecht (lesen, schreiben, und persönlich einstellen darf OptionsAdmin - "
        "veröffentlichen darf Admin)",
        oa, oa, admin, oa));
    controls.Add(std::make_unique<TUserAccessControl>(
        "ACAdmin",
        "Adminstrator Zugriffsrecht (lesen darf OptionsAdmin - schreiben, veröffentlichen und persönlich "
        "einstellen darf Admin)",
        oa, admin, admin, admin));
    // Four empty lists: AllowsCurrentUser finds no name to match and returns false for each.
    controls.Add(std::make_unique<TUserAccessControl>("ACHidden", "", L{}, L{}, L{}, L{}));
    // Replaces the sentinel, so this function can run once per registry; a second run would fail
    // the assertion in SetFallback.
    controls.SetFallback(std::make_unique<TUserAccessControl>(
        "ACFallback", "Ausweich Zugriffsrecht (keine Einschränkungen)", standard, standard, oa, standard));
}

} // namespace sy
