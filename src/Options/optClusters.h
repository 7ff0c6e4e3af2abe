#pragma once
// Option clusters (settings objects registered under a dotted path whose
// working group holds typed entries with defaults), the option base with its
// trees of cluster nodes and option nodes, and the application's option
// root with its stores: ini file, machine hive and user hive.

#include "Options/optAccessControls.h"
#include "Options/optEntries.h"
#include "Options/optPageDescriptions.h"
#include "Utils/utlObjects.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace sy
{

class ToptBase;
class ToptCluster;
class ToptClusterNode;
class TCommandLineParams;
class ToptFeatureList;

// The base key of all registry locations.
extern const char* const OptionBaseKey; // "\software\Korventis\Stavoryn"

// A counted weak handle on a cluster, cleared when the cluster goes.
class ToptClusterProxy : public TutlRefCountedObject
{
    SY_CLASS(ToptClusterProxy, TutlRefCountedObject)

public:
    explicit ToptClusterProxy(ToptCluster* cluster) : fCluster(cluster) {}
    ~ToptClusterProxy() override;
    bool IsAlive() const noexcept { return fCluster != nullptr; }
    ToptCluster* Cluster() const noexcept { return fCluster; }

private:
    friend class ToptCluster;
    ToptCluster* fCluster;
};

class ToptCluster : public TObject
{
    SY_CLASS(ToptCluster, TObject)

public:
    // Steps that need no virtual calls; Setup (called by the creating
    // functions below) registers the cluster and defines its entries.
    ToptCluster(std::string path, bool variants, TAccessControl* control);
    ~ToptCluster() override;
    ToptCluster(const ToptCluster&) = delete;
    ToptCluster& operator=(const ToptCluster&) = delete;

    virtual void Initialize() {}
    virtual void AfterReload() {}
    virtual void DefineEntries() = 0;
    virtual int32_t GetOptionFlags() const { return 0; }
    virtual void Assign(ToptCluster& other);
    virtual void Reload(bool notify);
    virtual void NotifyClients();
    virtual void Commit();
    // Appends the descriptions of the cluster's option pages.
    virtual void BuildPages(ToptPageDescriptions& pages);
    virtual void PreparePage(ToptPageDescription&) {}
    virtual void AddVariantPage(const std::string&, ToptPageDescriptions&, ToptWorkgroup*) {}
    virtual void Revert();

    // Node, working group and entries; called once after construction.
    void Setup();

    const std::string& Path() const noexcept { return fPath; }
    bool Variants() const noexcept { return fVariants; }
    bool InUse() const noexcept { return fInUse; }
    void SetInUse() noexcept { fInUse = true; }
    void ClearInUse() noexcept { fInUse = false; }
    bool Notified() const noexcept { return fNotified; }
    ToptBase* OptionBase() const noexcept { return fBase; }
    ToptClusterNode* ClusterNode() const noexcept { return fClusterNode; }
    ToptNode* Node() const noexcept { return fNode; }
    ToptWorkgroup& WorkingGroup() const noexcept { return *fWorkingGroup; }

    ToptEntry* FindEntry(const std::string& name) const;
    bool GetBoolean(const std::string& name) const;
    int32_t GetInteger(const std::string& name) const;
    double GetDouble(const std::string& name) const;
    void GetString(const std::string& name, std::string& text) const;

    ToptEntry* AddBoolean(const std::string& name, bool value, TAccessControl* control = nullptr);
    ToptEntry* AddInteger(const std::string& name, int32_t value, TAccessControl* control = nullptr);
    ToptEntry* AddDouble(const std::string& name, double value, TAccessControl* control = nullptr);
    ToptEntry* AddString(const std::string& name, const std::string& value,
                         TAccessControl* control = nullptr);
    ToptEntry* AddDateTime(const std::string& name, double value, TAccessControl* control = nullptr);
    ToptEntry* AddEntry(std::unique_ptr<ToptEntry> entry, TAccessControl* control = nullptr);

    TAccessControl* ResolveEntryAccessControl(const std::string& entryName, TAccessControl* control);
    TAccessControl* ResolveClusterAccessControl(TAccessControl* control);
    TAccessControl* GetAccessControl() const { return fControl.GetOrFallback(); }
    // The weak handle with its count raised.
    ToptClusterProxy* GetProxy();

    // Moves the cluster into another base (none: a private node). The old
    // base's cluster node hands the cluster over; the node's groups move along.
    // A cluster leaving its base for none is handed to the caller; a private
    // cluster enters a base through ToptBase::AdoptCluster.
    [[nodiscard]] std::unique_ptr<ToptCluster> SetOptionBase(ToptBase* base);
    // Used by the cluster reader before the base is known.
    void SetClusterNode(ToptClusterNode* node) noexcept { fClusterNode = node; }
    // The cluster reader's form of SetOptionBase: the cluster nodes of the
    // stream own the cluster, so it only takes the base's option node (with
    // the groups read so far).
    void AttachToBase(ToptBase* base);
    void SetPath(const std::string& path) { fPath = path; }

protected:
    std::string fPath;
    bool fVariants;
    bool fInUse = true;
    bool fNotified = true;
    ToptBase* fBase = nullptr;
    ToptClusterNode* fClusterNode = nullptr;
    ToptNode* fNode = nullptr;
    std::unique_ptr<ToptNode> fPrivateNode;
    TAccessControlRef fControl;
    std::unique_ptr<ToptWorkgroup> fWorkingGroup;
    ToptClusterProxy* fProxy = nullptr;

private:
    friend class ToptBase;
    friend class ToptClusterProxy;
    void AttachNode(ToptBase* base);
};

class ToptNotificationCluster : public ToptCluster
{
    SY_CLASS(ToptNotificationCluster, ToptCluster)

public:
    using ToptCluster::ToptCluster;

    void Assign(ToptCluster& other) override;
    void Reload(bool notify) override;
    void NotifyClients() override;
    virtual void NotifyClient(TObject* client) = 0;

    void AddClient(TObject* client);
    void RemoveClient(TObject* client);
    bool FindClient(TObject* client) const;
    int ClientCount() const noexcept { return fClients.Count(); }

protected:
    // The clients in the order they came, filed by address: every floor's
    // relations join the wall-joint options as they are made and leave as
    // they go, so a list searched at each join and leave made a file of many
    // floors take quadratic time to open and to close.
    class TClientList
    {
    public:
        // False when the client was in the list already.
        bool Add(TObject* client);
        void Remove(TObject* client);
        bool Contains(TObject* client) const { return fIndex.count(client) != 0; }
        int Count() const noexcept { return static_cast<int>(fIndex.size()); }
        // The clients in the order they came.
        std::vector<TObject*> Items() const;

    private:
        std::vector<TObject*> fItems;                     // nullptr where a client left
        std::unordered_map<TObject*, std::size_t> fIndex; // client -> its place in fItems
    };
    TClientList fClients;
};

// Product-level clusters: a missing control becomes "ACDefaultOptAdminPublish".
TAccessControl* DefaultProductAccessControl(TAccessControl* control);

class ToptSYCluster : public ToptCluster
{
    SY_CLASS(ToptSYCluster, ToptCluster)

public:
    ToptSYCluster(std::string path, bool variants, TAccessControl* control)
        : ToptCluster(std::move(path), variants, DefaultProductAccessControl(control))
    {
    }
};

class ToptSYNotificationCluster : public ToptNotificationCluster
{
    SY_CLASS(ToptSYNotificationCluster, ToptNotificationCluster)

public:
    ToptSYNotificationCluster(std::string path, bool variants, TAccessControl* control)
        : ToptNotificationCluster(std::move(path), variants, DefaultProductAccessControl(control))
    {
    }
};

class ToptClusterNode : public TObject
{
    SY_CLASS(ToptClusterNode, TObject)

public:
    ToptClusterNode(std::string name, ToptClusterNode* parent);
    ~ToptClusterNode() override;
    ToptClusterNode(const ToptClusterNode&) = delete;
    ToptClusterNode& operator=(const ToptClusterNode&) = delete;

    const std::string& Name() const noexcept { return fName; }
    void SetName(const std::string& name) { fName = name; }
    ToptClusterNode* Parent() const noexcept { return fParent; }
    void SetParent(ToptClusterNode* parent) noexcept { fParent = parent; }
    ToptCluster* Cluster() const noexcept { return fCluster.get(); }
    // Stores the cluster (a different one held before is destroyed).
    void SetCluster(std::unique_ptr<ToptCluster> cluster);
    std::unique_ptr<ToptCluster> ReleaseCluster();

    int ChildCount() const noexcept { return static_cast<int>(fChildren.size()); }
    ToptClusterNode* GetChild(int index) const;
    ToptClusterNode* FindChild(const std::string& name) const;
    ToptClusterNode* AddChild(std::unique_ptr<ToptClusterNode> child);
    // Whether the node is owned by a node or a base (a node has one owner).
    bool IsOwned() const noexcept { return fOwnerNode || fOwnerBase; }
    // Whether the node is this one or one of its owners (adopting it would
    // make a cycle).
    bool IsSelfOrOwnerOf(const ToptClusterNode* node) const noexcept;
    // Depth-first: this node's cluster, then the children's.
    void ForEachCluster(const std::function<void(ToptCluster&)>& action) const;

private:
    friend class ToptBase;
    friend class ToptCluster;
    std::string fName;
    ToptClusterNode* fParent;
    // Who owns the node; a node destroyed by someone else (a failed read
    // frees what it created) lets its owner forget it.
    ToptClusterNode* fOwnerNode = nullptr;
    ToptBase* fOwnerBase = nullptr;
    std::unique_ptr<ToptCluster> fCluster;
    std::vector<std::unique_ptr<ToptClusterNode>> fChildren;
};

class ToptBase : public TObject
{
    SY_CLASS(ToptBase, TObject)

public:
    ToptBase();
    ~ToptBase() override;
    ToptBase(const ToptBase&) = delete;
    ToptBase& operator=(const ToptBase&) = delete;

    // Stores the cluster under the path, creating missing cluster nodes; a
    // different cluster registered there before is destroyed.
    ToptCluster* RegisterCluster(const std::string& path, std::unique_ptr<ToptCluster> cluster);
    ToptCluster* FindCluster(const std::string& path) const;
    // Registers a private cluster, which takes this base's node of its path
    // (with the groups it had).
    ToptCluster* AdoptCluster(std::unique_ptr<ToptCluster> cluster);
    ToptNode* GetNode(const std::string& path);
    void SaveAll(ToptConfigFile& store);
    void LoadAll(ToptConfigFile& store);
    void Clear();
    void ForEachCluster(const std::function<void(ToptCluster&)>& action) const;

    std::unique_ptr<ToptFeatureList> CreateFeatureList() const;
    void ExportFeatures(const ToptFeatureList& features, const std::string& fileName);

    int RootNodeCount() const noexcept { return static_cast<int>(fRootNodes.size()); }
    ToptNode* RootNode(int index) const;
    int RootClusterNodeCount() const noexcept { return static_cast<int>(fRootClusterNodes.size()); }
    ToptClusterNode* RootClusterNode(int index) const;
    ToptClusterNode* AddRootClusterNode(std::unique_ptr<ToptClusterNode> node);
    // Writes the base and then every root cluster node.
    virtual void WriteTo(class TspWriter& writer);

    // Creates a cluster of class T registered in this base (which owns it).
    template <class T, class... A> T* CreateCluster(A&&... args)
    {
        auto cluster = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = cluster.get();
        RegisterCluster(raw->Path(), std::move(cluster));
        raw->Setup();
        return raw;
    }

private:
    friend class ToptClusterNode;
    std::vector<std::unique_ptr<ToptNode>> fRootNodes;
    std::vector<std::unique_ptr<ToptClusterNode>> fRootClusterNodes;
};

// A cluster with a private node, owned by the caller.
template <class T, class... A> std::unique_ptr<T> CreatePrivateCluster(A&&... args)
{
    auto cluster = std::make_unique<T>(std::forward<A>(args)...);
    cluster->Setup();
    return cluster;
}

// The application's option root.
class ToptAppBase : public ToptBase
{
    SY_CLASS(ToptAppBase, ToptBase)

public:
    static ToptAppBase& Instance();
    static bool Exists() noexcept;
    // Program end: saves to the user hive when WriteBack is set, then
    // destroys the root with all clusters.
    static void ReleaseInstance();
    ~ToptAppBase() override;
    // The application root is never written into a stream.
    void WriteTo(class TspWriter&) override {}

    // Loads ini file, machine hive and user hive in this order and handles
    // the switches "optload" and "optsave".
    void Load(const std::string& appKey);
    void SaveUser();
    void LoadFromIni();
    void SaveToIni();
    void TakeIniFileName(const std::string& switchName);
    // Both answer whether everything was written.
    bool PublishGlobal();
    bool ExportAccessControls();

    static std::string LRUName(int i) { return "LRU" + std::to_string(i + 1); }
    static std::string ColorName(int i) { return "Color" + std::to_string(i + 1); }
    void GetCustomColors(std::vector<std::string>& list) const;
    void SetCustomColors(const std::vector<std::string>& list);

    // <base key>\<AppKey>
    std::string AppBaseKey() const;

    std::string AppKey;
    std::array<std::string, 4> LRUFiles;
    bool Configured = false;
    std::array<std::string, 16> CustomColors;
    bool WriteBack = false;
    bool LoadIni = false;
    bool SaveIni = false;
    std::string IniFileName;
    // Yields the store for a key path; never installed by this program.
    std::function<std::unique_ptr<ToptConfigFile>(const std::string&)> PublishTarget;
    // The command line asked for the switches (none: the process's own).
    TCommandLineParams* CommandLine = nullptr;
    // The program file whose ".ini" is the default ini file (empty: the
    // running program).
    std::string ProgramFileName;

private:
    ToptAppBase();
    TCommandLineParams& Params() const;
};

// End of the program's user container module: the options are saved to the
// user hive when the write-back flag is set (which is then cleared), then the
// user container is released and the proxy's use given back.
void ReleaseUserContainerModule();

// The running program's file (from /proc/self/exe).
std::string GetProgramFileName();

} // namespace sy
