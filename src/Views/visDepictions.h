#pragma once
// Depiction clusters: how one kind of model object is drawn. Each cluster is
// an option cluster under "Depiction." plus its key whose named groups are
// depiction variants ("Darstellungstyp"); an element names the variant it is
// drawn with and "Standard" (or any name without a group) reads the defaults.
// A change of a cluster, or of a crayon list it reads, redraws its clients
// and the objects registered with the registry of all clusters.

#include "Options/optClusters.h"
#include "Options/optEntries.h"
#include "Options/optWorkList.h"
#include "Persistence/spRefManager.h"
#include "v2d/Render/v2dDevice.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace sy
{

class ToptClusterProxy;

// Objects known together with the handle they had when they were added:
// an object counts as alive while the object registry still gives that
// handle for it, so an object that died and whose address a new object took
// is not mistaken for the old one.
class TvisClientHandles
{
public:
    void Add(TObject* object);
    void Remove(TObject* object);
    bool Contains(TObject* object) const;
    // Whether the object is the one added under its address; objects never
    // added here are asked of the registry by address.
    bool IsAlive(TObject* object) const noexcept;
    int Count() const noexcept { return static_cast<int>(fItems.size()); }
    TObject* Item(int index) const { return fItems[static_cast<size_t>(index)]; }

private:
    std::vector<TObject*> fItems; // in order of addition: notification order is stable
    // The handle of each: a cluster holds every opening of a floor, and a
    // painter's copy of one joins and leaves at each painting.
    std::unordered_map<const TObject*, TspId> fIds;
};

class TDepictions : public ToptSYNotificationCluster
{
    SY_CLASS(TDepictions, ToptSYNotificationCluster)

public:
    // A variant cluster at the path; becomes a client of the three crayon
    // lists and joins the registry of all clusters.
    TDepictions(std::string path, TAccessControl* control = nullptr);
    ~TDepictions() override;

    void Initialize() override;
    void AfterReload() override;
    // Subclasses add their entries to the working group first and then call
    // this version, which stores the defaults and reloads the variants.
    void DefineEntries() override;
    // Inside one global update bracket: every live client redraws once,
    // dead ones are dropped, then every object of the registry redraws.
    void NotifyClients() override;
    // Sends the redraw message to the client's observers.
    void NotifyClient(TObject* client) override;
    // A page for the defaults ("Standard") and one deletable page per stored
    // variant, each filled by FillDepictionPage.
    void BuildPages(ToptPageDescriptions& pages) override;
    void AddVariantPage(const std::string& name, ToptPageDescriptions& pages, ToptWorkgroup* group) override;
    // The cluster's editors on one page; none in the base.
    virtual void FillDepictionPage(ToptPageDescription&) {}

    // Clients are kept with their registry handle (see TvisClientHandles).
    void AddClient(TObject* client);
    void RemoveClient(TObject* client);

    // Selects the variant of exactly that name, else the defaults, and
    // answers the work list to read one entry from.
    ToptWorkList& SelectDepiction(const std::string& variant);
    // "Standard", then the stored variants in the work list's order.
    void GetDepictionNames(std::vector<std::string>& names) const;
    ToptWorkList& WorkList() const noexcept { return *fWorkList; }

    static constexpr const char* StandardName = "Standard";
    static constexpr const char* NewVariantCaption = "Neuer Darstellungstyp";

private:
    std::unique_ptr<ToptWorkList> fWorkList;
    TvisClientHandles fHandles;
};

// The registry of every depiction cluster, and of the objects that redraw
// after a change of any of them.
class TModelDepictions
{
public:
    static TModelDepictions& Instance();
    static bool Exists() noexcept;
    // Module end: the registry goes, the clusters stay with their base.
    static void DestroySingleton();
    ~TModelDepictions();
    TModelDepictions(const TModelDepictions&) = delete;
    TModelDepictions& operator=(const TModelDepictions&) = delete;

    void AddDepictions(TDepictions* cluster);
    void RemoveDepictions(TDepictions* cluster);
    // With a cluster: a client of that cluster; without: redrawn after a
    // change of any cluster.
    void RegisterClient(TObject* object, TDepictions* cluster);
    void UnregisterClient(TObject* object);
    // Redraws every live object of the registry's own table; dead ones leave it.
    void NotifyAll();

    int DepictionsCount() const noexcept { return static_cast<int>(fClusters.size()); }
    TDepictions* GetDepictions(int index) const { return fClusters[static_cast<size_t>(index)]; }
    int ClientCount() const noexcept { return fClients.Count(); }
    bool HasClient(TObject* object) const { return fClients.Contains(object); }

private:
    TModelDepictions() = default;
    TvisClientHandles fClients;
    std::vector<TDepictions*> fClusters;
};

// Items "Perspektivisch" (0) and "Orthogonal" (1); item 0 selected.
class TProjectionEntry : public ToptFixedComboEntry<TProjectionEntry>
{
    SY_CLASS(TProjectionEntry, ToptComboEntry)

public:
    explicit TProjectionEntry(std::string name);
};

// "Depiction.Depiction3D": projection, snapshot height and depth of view.
class TDepiction3D : public ToptCluster
{
    SY_CLASS(TDepiction3D, ToptCluster)

public:
    TDepiction3D();
    ~TDepiction3D() override;
    static TDepiction3D& Instance();
    static bool Exists() noexcept;
    // Takes the cluster out of the option base and frees it (module end).
    static void Release();

    void DefineEntries() override;
    void BuildPages(ToptPageDescriptions& pages) override;
    double GetDepthOfView() const { return GetDouble("DepthOfView"); }
};

// Records the caption for the key and answers "Depiction." + key.
std::string DepictionClusterPath(const std::string& key, const std::string& caption);
// RGB(0, 138, 207): the selected variant of every crayon defined in code.
TColorRef DefaultSelectionColor() noexcept;
// Three-valued codes: 1 and 2 stay, everything else is 0.
uint8_t CodeToTriState(int32_t code) noexcept;
int32_t TriStateToCode(uint8_t state) noexcept;

// Start code: the outline crayons "Umrandung" and "Verdeckte Kanten", the
// caption of "Depiction", the registry and the 3D settings.
void RegisterDepictions();
void UnregisterDepictions();

} // namespace sy
