/*
 * Keeps program settings in clusters and loads and saves them through ini files and registry
 * hives. A base owns two parallel trees: option nodes, which hold the stored values, and cluster
 * nodes, which own the clusters. A cluster works on a working group made from its option node:
 * getters read the group, Commit and Revert act on it, and Reload replaces it after the node has
 * changed. Objects enter themselves in a register on construction and leave it on destruction, so
 * that a pointer can be tested before use. ToptAppBase is the application's single base and sets
 * the order in which the stores are read.
 */
#include "Options/optClusters.h"

#include "Options/optObjects.h"
#include "Utils/utlSingleton.h"
#include "Users/usrUserFilers.h"
#include "Utils/utlAssert.h"
#include "Utils/utlCommandLine.h"
#include "Utils/utlPaths.h"

#include <algorithm>
#include <unistd.h>

namespace sy
{

const char* const OptionBaseKey = "\\software\\Korventis\\Stavoryn";

namespace
{
// Resolving a control and ExportAccessControls share this key, so exported names are looked up in
// the same place.
const std::string AccessControlsKey = std::string(OptionBaseKey) + "\\Config\\AccessControls";

// Compares class identity, so an entry of a derived class does not match; the getters can then use
// static_cast.
bool IsExactly(const ToptEntry* entry, const TClassInfo& cls)
{
    return entry && &entry->ClassType() == &cls;
}
} // namespace

// ---------------------------------------------------------------- proxy

ToptClusterProxy::~ToptClusterProxy()
{
    // Lets the cluster make a new proxy on the next GetProxy instead of using the freed one.
    if (fCluster)
        fCluster->fProxy = nullptr;
}

// ---------------------------------------------------------------- cluster

ToptCluster::ToptCluster(std::string path, bool variants, TAccessControl* control)
    : fPath(std::move(path)), fVariants(variants)
{
    fControl.Set(ResolveClusterAccessControl(control));
    RegisterOptionObject(this);
}

ToptCluster::~ToptCluster()
{
    // Destroyed by someone other than its cluster node (a failed read):
    // the node must not destroy it again.
    if (fClusterNode && IsRegisteredObject(fClusterNode) && fClusterNode->fCluster.get() == this)
        (void)fClusterNode->fCluster.release();
    // The proxy may still have holders; it stays and merely loses its cluster.
    if (fProxy)
        fProxy->fCluster = nullptr;
    fWorkingGroup.reset();
    UnregisterOptionObject(this);
}

// With a base the cluster shares the base's node for its path; without one it owns a private node.
// fNode is redirected before the private node is dropped.
void ToptCluster::AttachNode(ToptBase* base)
{
    fBase = base;
    if (base)
    {
        fNode = base->GetNode(fPath);
        fPrivateNode.reset();
    }
    else
    {
        fPrivateNode = std::make_unique<ToptNode>(std::string(), nullptr);
        fNode = fPrivateNode.get();
    }
}

// Must run before entries are read or added, since it creates the working group. fBase has to be
// set by then, or the cluster gets a private node. Marking it as notified keeps the definition of
// defaults from counting as a change to report.
void ToptCluster::Setup()
{
    AttachNode(fBase);
    fNode->SetAccessControl(GetAccessControl());
    fWorkingGroup = fNode->CreateDefaultWorkgroup();
    Initialize();
    DefineEntries();
    fInUse = true;
    fNotified = true;
    fWorkingGroup->Commit();
}

void ToptCluster::Assign(ToptCluster& other)
{
    fNode->AssignFrom(*other.fNode);
    // The copied entries come from another cluster's node, so their controls are bound to this
    // one.
    fNode->BindAccessControls(this);
    Reload(false);
}

// Changes not committed are lost, and entry pointers taken from the old group must not be used
// afterwards. In fNotified, false means that a notification is still due.
void ToptCluster::Reload(bool notify)
{
    fWorkingGroup.reset();
    fWorkingGroup = fNode->CreateDefaultWorkgroup();
    AfterReload();
    fNotified = notify;
}

void ToptCluster::NotifyClients()
{
    fNotified = true;
}

void ToptCluster::Commit()
{
    fWorkingGroup->Commit();
}

void ToptCluster::BuildPages(ToptPageDescriptions&) {}

void ToptCluster::Revert()
{
    fWorkingGroup->Revert();
}

ToptEntry* ToptCluster::FindEntry(const std::string& name) const
{
    return fWorkingGroup->FindEntry(name);
}

// A missing entry and one of another class both give false; the getters below answer 0, 0.0 or an
// empty text likewise.
bool ToptCluster::GetBoolean(const std::string& name) const
{
    ToptEntry* e = FindEntry(name);
    return IsExactly(e, ToptBooleanEntry::StaticClass()) && static_cast<ToptBooleanEntry*>(e)->Value;
}

int32_t ToptCluster::GetInteger(const std::string& name) const
{
    ToptEntry* e = FindEntry(name);
    return IsExactly(e, ToptIntegerEntry::StaticClass()) ? static_cast<ToptIntegerEntry*>(e)->Value : 0;
}

double ToptCluster::GetDouble(const std::string& name) const
{
    ToptEntry* e = FindEntry(name);
    return IsExactly(e, ToptDoubleEntry::StaticClass()) ? static_cast<ToptDoubleEntry*>(e)->Value : 0.0;
}

void ToptCluster::GetString(const std::string& name, std::string& text) const
{
    ToptEntry* e = FindEntry(name);
    text = IsExactly(e, ToptStringEntry::StaticClass()) ? static_cast<ToptStringEntry*>(e)->Value
                                                        : std::string();
}

ToptEntry* ToptCluster::AddBoolean(const std::string& name, bool value, TAccessControl* control)
{
    return fWorkingGroup->AddEntry(
        std::make_unique<ToptBooleanEntry>(name, value, ResolveEntryAccessControl(name, control)));
}

ToptEntry* ToptCluster::AddInteger(const std::string& name, int32_t value, TAccessControl* control)
{
    return fWorkingGroup->AddEntry(
        std::make_unique<ToptIntegerEntry>(name, value, ResolveEntryAccessControl(name, control)));
}

ToptEntry* ToptCluster::AddDouble(const std::string& name, double value, TAccessControl* control)
{
    return fWorkingGroup->AddEntry(
        std::make_unique<ToptDoubleEntry>(name, value, ResolveEntryAccessControl(name, control)));
}

ToptEntry* ToptCluster::AddString(const std::string& name, const std::string& value, TAccessControl* control)
{
    return fWorkingGroup->AddEntry(
        std::make_unique<ToptStringEntry>(name, value, ResolveEntryAccessControl(name, control)));
}

ToptEntry* ToptCluster::AddDateTime(const std::string& name, double value, TAccessControl* control)
{
    return fWorkingGroup->AddEntry(
        std::make_unique<ToptDateTimeEntry>(name, value, ResolveEntryAccessControl(name, control)));
}

ToptEntry* ToptCluster::AddEntry(std::unique_ptr<ToptEntry> entry, TAccessControl* control)
{
    // Replaces whatever control the entry brought along, and must precede the move of the entry.
    entry->SetAccessControl(ResolveEntryAccessControl(entry->Name(), control));
    return fWorkingGroup->AddEntry(std::move(entry));
}

// A control configured in the registry beats the one passed in; with neither, the entry gets a
// delegated control that asks this cluster.
TAccessControl* ToptCluster::ResolveEntryAccessControl(const std::string& entryName, TAccessControl* control)
{
    auto& controls = TAccessControls::Instance();
    if (TAccessControl* configured = controls.FindConfiguredControl(fPath, entryName, AccessControlsKey))
        return configured;
    if (control)
        return control;
    return controls.CreateDelegated(this);
}

// Ends in the fallback, not in a delegated control: that one would ask the cluster for its control
// and so lead back to itself.
TAccessControl* ToptCluster::ResolveClusterAccessControl(TAccessControl* control)
{
    auto& controls = TAccessControls::Instance();
    if (TAccessControl* configured = controls.FindConfiguredClusterControl(fPath, AccessControlsKey))
        return configured;
    if (control)
        return control;
    return controls.GetFallback();
}

// The count is raised for each caller, who owes one Release.
ToptClusterProxy* ToptCluster::GetProxy()
{
    if (!fProxy)
        fProxy = new ToptClusterProxy(this); // counted: freed by the last Release
    fProxy->AddRef();
    return fProxy;
}

// Moves the cluster to another base or, with null, out of its base. In the second case the result
// owns the cluster, and dropping it destroys the cluster; in the first the new base owns it and
// the result is empty. The old node's values are copied to the new node, which is why the old
// private node is held until then.
std::unique_ptr<ToptCluster> ToptCluster::SetOptionBase(ToptBase* base)
{
    SY_ASSERT(fBase || !base, "ToptCluster.SetOptionBase: a private cluster enters a base by AdoptCluster");
    ToptNode* oldNode = fNode;
    std::unique_ptr<ToptNode> oldPrivate = std::move(fPrivateNode);
    std::unique_ptr<ToptCluster> self;
    if (fBase && fClusterNode)
        self = fClusterNode->ReleaseCluster();
    fBase = nullptr;
    fClusterNode = nullptr;
    if (base)
        base->RegisterCluster(fPath, std::move(self));
    AttachNode(base);
    if (oldNode && oldNode != fNode)
    {
        fNode->AssignFrom(*oldNode);
        if (fWorkingGroup)
            Reload(false);
    }
    oldPrivate.reset();
    return self; // none when the cluster went into a base
}

// Changes just the option node; ownership is left to the caller. The cluster's present values
// overwrite those in the base's node. Before Setup there is no working group, so there is nothing
// to reload.
void ToptCluster::AttachToBase(ToptBase* base)
{
    ToptNode* oldNode = fNode;
    std::unique_ptr<ToptNode> oldPrivate = std::move(fPrivateNode);
    AttachNode(base);
    if (oldNode && oldNode != fNode)
        fNode->AssignFrom(*oldNode);
    fNode->SetAccessControl(GetAccessControl());
    if (fWorkingGroup)
        Reload(false);
}

// ---------------------------------------------------------------- notification

void ToptNotificationCluster::Assign(ToptCluster& other)
{
    ToptCluster::Assign(other);
    if (auto* n = dynamic_cast<ToptNotificationCluster*>(&other))
        fClients = n->fClients;
}

void ToptNotificationCluster::Reload(bool notify)
{
    // False is passed on purpose: with true, fNotified would be set and NotifyClients would return
    // at once.
    ToptCluster::Reload(false);
    if (notify)
        NotifyClients();
}

// Runs once per Reload. The loop goes over a copy, because a client may add or remove clients
// while it is called; clients no longer registered are dropped without being touched. If a client
// throws, the round counts as done and the remaining clients wait for the next Reload.
void ToptNotificationCluster::NotifyClients()
{
    if (fNotified)
        return;
    const std::vector<TObject*> snapshot = fClients.Items();
    try
    {
        for (TObject* client : snapshot)
        {
            if (IsRegisteredObject(client))
                NotifyClient(client);
            else
                fClients.Remove(client);
        }
    }
    catch (...)
    {
        fNotified = true;
        throw;
    }
    fNotified = true;
}

void ToptNotificationCluster::AddClient(TObject* client)
{
    if (client)
        fClients.Add(client);
}

void ToptNotificationCluster::RemoveClient(TObject* client)
{
    fClients.Remove(client);
}

bool ToptNotificationCluster::FindClient(TObject* client) const
{
    return fClients.Contains(client);
}

// A client already listed keeps its place and gives false; the index maps a client to its
// position.
bool ToptNotificationCluster::TClientList::Add(TObject* client)
{
    if (!fIndex.emplace(client, fItems.size()).second)
        return false;
    fItems.push_back(client);
    return true;
}

void ToptNotificationCluster::TClientList::Remove(TObject* client)
{
    auto it = fIndex.find(client);
    if (it == fIndex.end())
        return;
    fItems[it->second] = nullptr;
    fIndex.erase(it);
    // closed up once the holes outnumber the clients, so that the list stays
    // within twice its clients and each place is moved a bounded number of
    // times
    if (fItems.size() > 16 && fItems.size() > 2 * fIndex.size())
    {
        // Example: 17 places with 8 clients left pass both tests, 17 > 16 and 17 > 2 * 8, and
        // shrink to places 0 to 7. Order is kept, and a write never gets ahead of the read.
        std::size_t to = 0;
        for (TObject* c : fItems)
            if (c)
            {
                fIndex[c] = to;
                fItems[to++] = c;
            }
        fItems.resize(to);
    }
}

std::vector<TObject*> ToptNotificationCluster::TClientList::Items() const
{
    std::vector<TObject*> items;
    items.reserve(fIndex.size());
    for (TObject* c : fItems)
        if (c)
            items.push_back(c);
    return items;
}

// A control passed in wins; otherwise the named one is looked up anew on each call.
TAccessControl* DefaultProductAccessControl(TAccessControl* control)
{
    if (control)
        return control;
    return TAccessControls::Instance().FindControl("ACDefaultOptAdminPublish");
}

// ---------------------------------------------------------------- cluster nodes

ToptClusterNode::ToptClusterNode(std::string name, ToptClusterNode* parent)
    : fName(std::move(name)), fParent(parent)
{
    RegisterOptionObject(this);
}

ToptClusterNode::~ToptClusterNode()
{
    fCluster.reset();
    // Cleared first, so that a child's destructor does not search and change fChildren while it is
    // being emptied.
    for (auto& c : fChildren)
        c->fOwnerNode = nullptr;
    fChildren.clear();
    // Reached with an owner set when someone else destroys the node: the owner's unique_ptr is
    // released, not reset, to prevent a second delete. The break is needed because erase
    // invalidates the loop's iterators.
    if (fOwnerNode)
        for (auto& c : fOwnerNode->fChildren)
            if (c.get() == this)
            {
                (void)c.release();
                std::erase(fOwnerNode->fChildren, nullptr);
                break;
            }
    if (fOwnerBase)
        for (auto& c : fOwnerBase->fRootClusterNodes)
            if (c.get() == this)
            {
                (void)c.release();
                std::erase(fOwnerBase->fRootClusterNodes, nullptr);
                break;
            }
    UnregisterOptionObject(this);
}

// Climbs from the given node through its owners. If A owns B and B owns C, A answers true for C,
// and C false for A.
bool ToptClusterNode::IsSelfOrOwnerOf(const ToptClusterNode* node) const noexcept
{
    for (const ToptClusterNode* n = node; n; n = n->fOwnerNode)
        if (n == this)
            return true;
    return false;
}

void ToptClusterNode::SetCluster(std::unique_ptr<ToptCluster> cluster)
{
    // Two unique_ptrs to one cluster would delete it twice, so the incoming one lets go.
    if (cluster.get() == fCluster.get())
    {
        (void)cluster.release(); // already held
        return;
    }
    // The old cluster dies at the end of the method, when the node already holds the new one; its
    // destructor therefore leaves the node alone.
    std::unique_ptr<ToptCluster> old = std::move(fCluster);
    fCluster = std::move(cluster);
    if (fCluster)
        fCluster->SetClusterNode(this);
}

// The cluster still points at this node; SetOptionBase clears that link itself.
std::unique_ptr<ToptCluster> ToptClusterNode::ReleaseCluster()
{
    return std::move(fCluster);
}

ToptClusterNode* ToptClusterNode::GetChild(int index) const
{
    return index >= 0 && index < ChildCount() ? fChildren[static_cast<size_t>(index)].get() : nullptr;
}

ToptClusterNode* ToptClusterNode::FindChild(const std::string& name) const
{
    for (const auto& c : fChildren)
        if (c->Name() == name)
            return c.get();
    return nullptr;
}

ToptClusterNode* ToptClusterNode::AddChild(std::unique_ptr<ToptClusterNode> child)
{
    child->fParent = this;
    child->fOwnerNode = this;
    fChildren.push_back(std::move(child));
    return fChildren.back().get();
}

// The action must not add or remove nodes, as the loop runs over the live list of children.
void ToptClusterNode::ForEachCluster(const std::function<void(ToptCluster&)>& action) const
{
    if (fCluster)
        action(*fCluster);
    for (const auto& c : fChildren)
        c->ForEachCluster(action);
}

// ---------------------------------------------------------------- base

ToptBase::ToptBase()
{
    RegisterOptionObject(this);
}

ToptBase::~ToptBase()
{
    Clear();
    UnregisterOptionObject(this);
}

ToptNode* ToptBase::RootNode(int index) const
{
    return index >= 0 && index < RootNodeCount() ? fRootNodes[static_cast<size_t>(index)].get() : nullptr;
}

ToptClusterNode* ToptBase::RootClusterNode(int index) const
{
    return index >= 0 && index < RootClusterNodeCount() ? fRootClusterNodes[static_cast<size_t>(index)].get()
                                                        : nullptr;
}

ToptClusterNode* ToptBase::AddRootClusterNode(std::unique_ptr<ToptClusterNode> node)
{
    node->fOwnerBase = this;
    fRootClusterNodes.push_back(std::move(node));
    return fRootClusterNodes.back().get();
}

// Creates the nodes missing along the path: for three parts, a root, its child and a grandchild. A
// different cluster already at that path is destroyed and replaced. With a null cluster the nodes
// are still made, and the answer is whatever cluster is there, possibly none.
ToptCluster* ToptBase::RegisterCluster(const std::string& path, std::unique_ptr<ToptCluster> cluster)
{
    TutlPath parts = TutlPath::CreateFromText(path);
    std::string first = parts.FirstPart();
    ToptClusterNode* node = nullptr;
    for (const auto& r : fRootClusterNodes)
        if (r->Name() == first)
            node = r.get();
    if (!node)
        node = AddRootClusterNode(std::make_unique<ToptClusterNode>(first, nullptr));
    for (int i = 1; i < parts.Count(); ++i)
    {
        ToptClusterNode* child = node->FindChild(parts.GetPart(i));
        if (!child)
            child = node->AddChild(std::make_unique<ToptClusterNode>(parts.GetPart(i), node));
        node = child;
    }
    ToptCluster* raw = cluster.get();
    if (raw)
    {
        raw->fBase = this;
        node->SetCluster(std::move(cluster));
    }
    return node->Cluster();
}

// The raw pointer is kept because registering takes the ownership away. AttachToBase then carries
// the private values into the base's node.
ToptCluster* ToptBase::AdoptCluster(std::unique_ptr<ToptCluster> cluster)
{
    SY_ASSERT(cluster && !cluster->fBase, "ToptBase.AdoptCluster: a private cluster expected");
    ToptCluster* raw = cluster.get();
    RegisterCluster(raw->Path(), std::move(cluster));
    raw->AttachToBase(this);
    return raw;
}

// Unlike RegisterCluster it creates nothing and gives null at the first missing part.
ToptCluster* ToptBase::FindCluster(const std::string& path) const
{
    TutlPath parts = TutlPath::CreateFromText(path);
    ToptClusterNode* node = nullptr;
    for (const auto& r : fRootClusterNodes)
        if (r->Name() == parts.FirstPart())
            node = r.get();
    for (int i = 1; node && i < parts.Count(); ++i)
        node = node->FindChild(parts.GetPart(i));
    return node ? node->Cluster() : nullptr;
}

ToptNode* ToptBase::GetNode(const std::string& path)
{
    TutlPath parts = TutlPath::CreateFromText(path);
    std::string first = parts.FirstPart();
    ToptNode* root = nullptr;
    for (const auto& r : fRootNodes)
        if (r->Name() == first)
            root = r.get();
    if (!root)
    {
        fRootNodes.push_back(std::make_unique<ToptNode>(first, nullptr));
        root = fRootNodes.back().get();
    }
    parts.First();
    return root->FindOrCreateNode(parts);
}

void ToptBase::SaveAll(ToptConfigFile& store)
{
    for (const auto& n : fRootNodes)
        n->Save(store);
}

void ToptBase::LoadAll(ToptConfigFile& store)
{
    for (const auto& n : fRootNodes)
        n->Load(store);
    // Done after the last node is loaded, so that clients called by one cluster find the others'
    // nodes up to date.
    ForEachCluster([](ToptCluster& c) { c.Reload(true); });
}

// The clusters go before the option nodes, because they hold plain pointers to them. The owner
// links are cleared first, or each node's destructor would alter the list being emptied.
void ToptBase::Clear()
{
    for (auto& n : fRootClusterNodes)
        n->fOwnerBase = nullptr;
    fRootClusterNodes.clear();
    fRootNodes.clear();
}

void ToptBase::ForEachCluster(const std::function<void(ToptCluster&)>& action) const
{
    for (const auto& r : fRootClusterNodes)
        r->ForEachCluster(action);
}

// ---------------------------------------------------------------- application root

namespace
{
TSingletonSlot<ToptAppBase> gAppBase;

const char* const DefaultColors[16] = {"ColorA=CF8A00", "ColorB=60C0FF", "ColorC=E0E0E0", "ColorD=C0FFC0",
                                       "ColorE=000000", "ColorF=000000", "ColorG=000000", "ColorH=000000",
                                       "ColorI=000000", "ColorJ=000000", "ColorK=000000", "ColorL=000000",
                                       "ColorM=000000", "ColorN=000000", "ColorO=000000", "ColorP=000000"};
} // namespace

// Saves while the user container is still registered, then clears WriteBack so that
// ReleaseInstance does not save again.
void ReleaseUserContainerModule()
{
    if (ToptAppBase::Exists() && ToptAppBase::Instance().WriteBack)
    {
        ToptAppBase::Instance().SaveUser();
        ToptAppBase::Instance().WriteBack = false;
    }
    UnregisterProgramUserContainer();
}

// readlink adds no terminating zero, so the length it returns is used; a failure gives an empty
// string.
std::string GetProgramFileName()
{
    char buffer[4096];
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
}

ToptAppBase::ToptAppBase()
{
    for (int i = 0; i < 16; ++i)
        CustomColors[static_cast<size_t>(i)] = DefaultColors[i];
}

ToptAppBase& ToptAppBase::Instance()
{
    if (!gAppBase)
        gAppBase.Set(std::unique_ptr<ToptAppBase>(new ToptAppBase()));
    return *gAppBase.Get();
}

bool ToptAppBase::Exists() noexcept
{
    return static_cast<bool>(gAppBase);
}

void ToptAppBase::ReleaseInstance()
{
    if (!gAppBase)
        return;
    if (gAppBase.Get()->WriteBack)
        gAppBase.Get()->SaveUser();
    gAppBase.Release();
}

ToptAppBase::~ToptAppBase()
{
    SY_ASSERT_NOTHROW(gAppBase.Releasing(), "ToptAppBase is singleton!");
}

TCommandLineParams& ToptAppBase::Params() const
{
    return CommandLine ? *CommandLine : TCommandLineParams::Instance();
}

std::string ToptAppBase::AppBaseKey() const
{
    return std::string(OptionBaseKey) + "\\" + AppKey;
}

// A name already set stays when the switch is absent. An empty one is derived from the program:
// "/opt/app/prog.bin" gives "/opt/app/prog.ini", while in "/opt/app.d/prog" the dot lies before
// the last slash and nothing is cut, giving "/opt/app.d/prog.ini".
void ToptAppBase::TakeIniFileName(const std::string& switchName)
{
    const TCommandLineParams& params = Params();
    if (params.HasParam(switchName, {cpkSwitch, cpkSwitchWithValue}))
        IniFileName = params.GetValue(switchName);
    if (IniFileName.empty())
    {
        std::string program = ProgramFileName.empty() ? GetProgramFileName() : ProgramFileName;
        size_t slash = program.rfind('/');
        size_t dot = program.rfind('.');
        if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
            program.erase(dot);
        IniFileName = program + ".ini";
    }
}

void ToptAppBase::LoadFromIni()
{
    ToptIniFile ini(IniFileName);
    LoadAll(ini);
}

void ToptAppBase::SaveToIni()
{
    ToptIniFile ini(IniFileName);
    SaveAll(ini);
    ini.Flush();
}

// Reads the ini file, the machine hive and the user hive in that order, so the user's values come
// after the machine's. With LoadIni the ini file is read once more at the end, and WriteBack has
// the result saved to the user hive at shutdown. LoadAll reloads the clusters on each pass, so
// clients may be called several times.
void ToptAppBase::Load(const std::string& appKey)
{
    AppKey = appKey;
    TakeIniFileName("optload");
    LoadIni = LoadIni || Params().HasParam("optload", {cpkSwitch, cpkSwitchWithValue});
    SaveIni = SaveIni || Params().HasParam("optsave", {cpkSwitch, cpkSwitchWithValue});
    LoadFromIni();
    {
        ToptRegistry machine(TRegistryRoot::LocalMachine, AppBaseKey());
        LoadAll(machine);
    }
    {
        ToptRegistry user(TRegistryRoot::CurrentUser, AppBaseKey());
        user.OpenSection("Application.LRUFiles");
        for (int i = 0; i < 4; ++i)
            user.ReadString(LRUName(i), LRUFiles[static_cast<size_t>(i)]);
        user.OpenSection("Application.CustomColors");
        for (int i = 0; i < 16; ++i)
            user.ReadString(ColorName(i), CustomColors[static_cast<size_t>(i)]);
        user.OpenSection("Application.ConfigInfo");
        bool configured = false;
        Configured = user.ReadBool("Configured", configured) && configured;
        LoadAll(user);
    }
    if (LoadIni)
    {
        LoadFromIni();
        WriteBack = true;
    }
    if (SaveIni)
    {
        TakeIniFileName("optsave");
        SaveToIni();
    }
}

void ToptAppBase::SaveUser()
{
    // Without a key, AppBaseKey would name the level above the application, so nothing is written.
    if (AppKey.empty())
        return;
    ToptRegistry user(TRegistryRoot::CurrentUser, AppBaseKey());
    user.OpenSection("Application.LRUFiles");
    for (int i = 0; i < 4; ++i)
        user.WriteString(LRUName(i), LRUFiles[static_cast<size_t>(i)]);
    user.OpenSection("Application.CustomColors");
    for (int i = 0; i < 16; ++i)
        user.WriteString(ColorName(i), CustomColors[static_cast<size_t>(i)]);
    user.OpenSection("Application.ConfigInfo");
    user.WriteBool("Configured", true);
    SaveAll(user);
}

// False means that nothing was saved: no application key, no target, or a target that gave no
// store.
bool ToptAppBase::PublishGlobal()
{
    if (AppKey.empty() || !PublishTarget)
        return false;
    std::unique_ptr<ToptConfigFile> store = PublishTarget(AppBaseKey());
    if (!store)
        return false;
    SaveAll(*store);
    return true;
}

// Writes the names of the controls now in force, one key per cluster and one value per entry. A
// key that cannot be created makes the result false, but the other clusters are still written.
bool ToptAppBase::ExportAccessControls()
{
    TRegistryHive hive;
    ToptRegistry::OpenHive(TRegistryRoot::LocalMachine, hive);
    if (hive.ReadOnly())
        return false;
    bool complete = true;
    ForEachCluster(
        [&hive, &complete](ToptCluster& cluster)
        {
            std::string key = ConvertPathSeparators(AccessControlsKey + "\\" + cluster.Path(), 1);
            if (!hive.CreateKey(key))
            {
                complete = false;
                return;
            }
            hive.WriteValue(key, THiveValue{"", THiveValueType::String, cluster.GetAccessControl()->Name});
            ToptWorkgroup& group = cluster.WorkingGroup();
            for (int i = 0; i < group.Count(); ++i)
            {
                ToptEntry* e = group.GetEntry(i);
                hive.WriteValue(key,
                                THiveValue{e->Name(), THiveValueType::String, e->GetAccessControl()->Name});
            }
        });
    // Save stands first, so that it also runs after an incomplete export.
    return hive.Save() && complete;
}

void ToptAppBase::GetCustomColors(std::vector<std::string>& list) const
{
    list.clear();
    for (const auto& c : CustomColors)
        list.push_back(c);
}

// The sixth character picks the place: "ColorC=112233" has 'C' and goes to index 2. Shorter texts
// and letters outside A to P are skipped, and places not named keep their colour.
void ToptAppBase::SetCustomColors(const std::vector<std::string>& list)
{
    for (const auto& text : list)
    {
        if (text.size() < 6)
            continue;
        char letter = text[5];
        if (letter >= 'A' && letter <= 'P')
            CustomColors[static_cast<size_t>(letter - 'A')] = text;
    }
}

} // namespace sy
