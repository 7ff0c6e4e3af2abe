#pragma once
// Access controls: named objects that answer for the current user whether a
// setting may be read, written, published (machine hive) or set personally
// (user hive). Holders keep counted proxies, never the controls themselves,
// so that a control can be replaced or destroyed while entries refer to it.

#include "Utils/utlPaths.h"
#include "Utils/utlRtti.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sy
{

class TAccessControl;
class TAccessControlProxies;
class ToptCluster;
class ToptClusterProxy;

class TAccessControlProxy
{
public:
    explicit TAccessControlProxy(TAccessControl* control) : fControl(control) {}
    TAccessControlProxy(const TAccessControlProxy&) = delete;
    TAccessControlProxy& operator=(const TAccessControlProxy&) = delete;

    TAccessControlProxy* AddRef() noexcept
    {
        ++fRefCount;
        return this;
    }
    // At a count of 0 or below the proxy is destroyed.
    void Release() noexcept;
    // The control, or the registry's fallback when the control is gone.
    TAccessControl* GetControl() const;
    TAccessControl* Control() const noexcept { return fControl; }
    int32_t RefCount() const noexcept { return fRefCount; }

private:
    friend class TAccessControlProxies;
    ~TAccessControlProxy();
    TAccessControl* fControl;
    int32_t fRefCount = 0;
};

class TAccessControlProxies
{
public:
    explicit TAccessControlProxies(TAccessControl* owner) : fOwner(owner) {}
    ~TAccessControlProxies();
    TAccessControlProxies(const TAccessControlProxies&) = delete;
    TAccessControlProxies& operator=(const TAccessControlProxies&) = delete;

    void Attach(TAccessControlProxy* proxy);
    void Detach(TAccessControlProxy* proxy);
    int Count() const noexcept { return static_cast<int>(fProxies.size()); }
    TAccessControlProxy* Items(int index) const { return fProxies[static_cast<size_t>(index)]; }

private:
    TAccessControl* fOwner;
    std::vector<TAccessControlProxy*> fProxies;
};

class TAccessControl : public TObject
{
    SY_CLASS(TAccessControl, TObject)

public:
    TAccessControl(std::string name, std::string description)
        : Name(std::move(name)), Description(std::move(description))
    {
    }
    ~TAccessControl() override;
    TAccessControl(const TAccessControl&) = delete;
    TAccessControl& operator=(const TAccessControl&) = delete;

    virtual void Bind(TObject* owner);
    virtual bool CanRead() = 0;
    virtual bool CanWrite() = 0;
    virtual bool CanPublish() = 0;
    virtual bool CanSetPersonally() = 0;

    // The shared proxy with its count raised (created with count 1 when none).
    TAccessControlProxy* AcquireProxy();
    void AttachProxy(TAccessControlProxy* proxy);
    // Every proxy of the other control now points here.
    void TakeOverProxies(TAccessControl& other);
    int ProxyCount() const noexcept { return fProxies ? fProxies->Count() : 0; }

    std::string Name;
    std::string Description;

private:
    friend class TAccessControlProxies;
    friend class TAccessControlProxy;
    std::unique_ptr<TAccessControlProxies> fProxies;
};

// A counted hold on a control through its proxy (what entries and clusters keep).
class TAccessControlRef
{
public:
    TAccessControlRef() = default;
    explicit TAccessControlRef(TAccessControl* control) { Set(control); }
    TAccessControlRef(const TAccessControlRef& other);
    TAccessControlRef& operator=(const TAccessControlRef& other);
    ~TAccessControlRef() { Set(nullptr); }

    // Releases the old proxy and binds the new control's (none: nothing held).
    void Set(TAccessControl* control);
    bool IsSet() const noexcept { return fProxy != nullptr; }
    // The control; the fallback when the held control is gone; nullptr when
    // nothing is held.
    TAccessControl* Get() const;
    // As Get, but the fallback also when nothing is held.
    TAccessControl* GetOrFallback() const;
    TAccessControlProxy* Proxy() const noexcept { return fProxy; }

private:
    TAccessControlProxy* fProxy = nullptr;
};

// Answers True to everything; the fallback until the real one is installed.
class TFallbackAccessControlSentinel : public TAccessControl
{
    SY_CLASS(TFallbackAccessControlSentinel, TAccessControl)

public:
    using TAccessControl::TAccessControl;
    bool CanRead() override { return true; }
    bool CanWrite() override { return true; }
    bool CanPublish() override { return true; }
    bool CanSetPersonally() override { return true; }
};

// Answers with the bound cluster's own control.
class TDelegatedAccessControl : public TAccessControl
{
    SY_CLASS(TDelegatedAccessControl, TAccessControl)

public:
    TDelegatedAccessControl(std::string name, std::string description);
    ~TDelegatedAccessControl() override;

    void Bind(TObject* owner) override;
    bool CanRead() override;
    bool CanWrite() override;
    bool CanPublish() override;
    bool CanSetPersonally() override;

    // A new delegated control "ACDelegated.<class name>" bound to the cluster.
    std::unique_ptr<TDelegatedAccessControl> Instantiate(TObject* ownerCluster);
    // The bound cluster's control while it lives, else the fallback.
    TAccessControl* GetTarget();

private:
    ToptClusterProxy* fCluster = nullptr;
};

class TUserAccessControl : public TAccessControl
{
    SY_CLASS(TUserAccessControl, TAccessControl)

public:
    TUserAccessControl(std::string name, std::string description, std::vector<std::string> readRights,
                       std::vector<std::string> writeRights, std::vector<std::string> publishRights,
                       std::vector<std::string> personalRights);

    bool CanRead() override { return AllowsCurrentUser(fRead); }
    bool CanWrite() override { return AllowsCurrentUser(fWrite); }
    bool CanPublish() override { return AllowsCurrentUser(fPublish); }
    bool CanSetPersonally() override { return AllowsCurrentUser(fPersonal); }

    // True at the first name the current user holds or that is implicit.
    bool AllowsCurrentUser(const std::vector<std::string>& names) const;

private:
    std::vector<std::string> fRead, fWrite, fPublish, fPersonal;
};

class TAccessControls
{
public:
    static TAccessControls& Instance();
    static bool Exists() noexcept;
    static void ReleaseInstance();
    ~TAccessControls();

    // Registers the control; a control of a registered name is destroyed and
    // the registered one, now holding its proxies, answered.
    TAccessControl* Add(std::unique_ptr<TAccessControl> control);
    TAccessControl* FindControl(const std::string& name) const;
    int Count() const noexcept { return static_cast<int>(fControls.size()); }
    TAccessControl* Items(int index) const;

    TAccessControl* CreateDelegated(TObject* cluster);
    TAccessControl* GetFallback() const;
    void SetFallback(std::unique_ptr<TAccessControl> control);

    TAccessControl* FindConfiguredControl(const std::string& clusterPath, const std::string& entryName,
                                          const std::string& baseKeyPath) const;
    TAccessControl* FindConfiguredClusterControl(const std::string& clusterPath,
                                                 const std::string& baseKeyPath) const
    {
        return FindConfiguredControl(clusterPath, std::string(), baseKeyPath);
    }

    // Writes one string value per control (name = control name, data = its
    // description) into the key, replacing its old content. The new content
    // is complete before the old key is given up; false when the hive cannot
    // be written (the old key then stays as it was).
    bool ExportToRegistry(const std::string& keyPath) const;

private:
    TAccessControls();
    void RegisterPrototypes();

    std::vector<std::unique_ptr<TAccessControl>> fControls;
    std::unique_ptr<TAccessControl> fFallback;
};

// Start code: "ACAnonymous".
void RegisterAnonymousAccessControl();
// Start code of the program's access-control module: the right
// "Options-Administrator", the built-in controls and "ACFallback".
void RegisterProgramAccessControls();

} // namespace sy
