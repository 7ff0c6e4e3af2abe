/*
 * Redraws model objects when the options that decide their look change, and offers those options
 * as editable pages. A depiction cluster enters itself in the crayon lists and in one registry
 * when it is built and leaves them when it dies. A change runs through NotifyClients, which
 * redraws the cluster's own clients and then hands on to the registry for the objects tied to no
 * single cluster. Handles kept beside the raw pointers tell dead objects from live ones.
 * Initialize must run before DefineEntries, AfterReload and the variant calls, which use the work
 * list it makes.
 */
#include "Views/visDepictions.h"

#include "Framework/UpdateLocks.h"
#include "Framework/UpdateManager.h"
#include "Options/optClusterSlot.h"
#include "Options/optObjects.h"
#include "Options/optTranslation.h"
#include "Root/wObjects.h"
#include "Utils/utlAssert.h"
#include "Utils/utlTraceLog.h"
#include "Views/visCrayons.h"
#include "v2d/Attribs/v2dAttribs.h"
#include "v2d/Attribs/v2dColors.h"
#include "v2d/Attribs/v2dExtLineAttribs.h"

#include <algorithm>
#include <iterator>

namespace sy
{

namespace
{
TModelDepictions* gModelDepictions = nullptr;

// Runs the action inside one bracket of the global update lock, closed on
// every exit path.
template <class F> void InUpdateBracket(F&& action)
{
    TUpdateLocks* locks = TUpdateLocks::Instance();
    locks->BeginUpdate();
    try
    {
        action();
    }
    catch (...)
    {
        locks->EndUpdate();
        throw;
    }
    locks->EndUpdate();
}

void SendRedraw(TObject* object)
{
    if (TUpdateManager* manager = TUpdateManager::Instance())
        manager->Notify(object, wmRedraw, mfSubjectObservers, true);
}
} // namespace

// --- client handles

void TvisClientHandles::Add(TObject* object)
{
    if (object == nullptr)
        return;
    // The handle is taken now, while the address belongs to this object; IsAlive compares against
    // it later. Adding an object again refreshes the handle but keeps its place in fItems.
    const TspId id = TspRefManager::Instance().GetId(object);
    // a known address: the object now at it
    if (auto [it, added] = fIds.try_emplace(object, id); !added)
        it->second = id;
    else
        fItems.push_back(object);
}

void TvisClientHandles::Remove(TObject* object)
{
    // fIds is asked first: it answers for unknown objects without a search through the vector, and
    // since both containers hold the same addresses, the search below finds its entry.
    if (fIds.erase(object) == 0)
        return;
    // the latest comers leave soonest
    auto it = std::find(fItems.rbegin(), fItems.rend(), object);
    // A reverse iterator's base lies one element further on, so one step first gives the element
    // itself: in {A, B, C} the hit on B has base C, and next(it).base() is B.
    fItems.erase(std::next(it).base());
}

bool TvisClientHandles::Contains(TObject* object) const
{
    return fIds.contains(object);
}

bool TvisClientHandles::IsAlive(TObject* object) const noexcept
{
    // A dead object fails here even when a new one sits at its address, because the stored handle
    // does not lead to that pointer. With handle 0 only the address is left to ask about.
    if (auto it = fIds.find(object); it != fIds.end() && it->second != 0)
        return TspRefManager::Instance().Lookup(it->second) == object;
    // added before it was registered, or never through this table
    return IsRegisteredObject(object);
}

// --- depiction clusters

TDepictions::TDepictions(std::string path, TAccessControl* control)
    : ToptSYNotificationCluster(std::move(path), true, control)
{
    TvisLineCrayonList::Instance().AddClient(this);
    TvisFillCrayonList::Instance().AddClient(this);
    TvisTextCrayonList::Instance().AddClient(this);
    TModelDepictions::Instance().AddDepictions(this);
}

TDepictions::~TDepictions()
{
    // the lists and the registry would otherwise keep a dangling client
    visCrayons::RemoveClientFromLists(this);
    // Exists is asked first because the option base may free clusters after UnregisterDepictions,
    // and Instance would then build a new registry just to leave it.
    if (TModelDepictions::Exists())
        TModelDepictions::Instance().RemoveDepictions(this);
    fWorkList.reset();
}

void TDepictions::Initialize()
{
    fWorkList = std::make_unique<ToptWorkList>(*this);
}

void TDepictions::AfterReload()
{
    fWorkList->Load();
}

void TDepictions::DefineEntries()
{
    // the defaults must be stored before the variants are read
    WorkingGroup().SetModified(true);
    WorkingGroup().Commit();
    fWorkList->Load();
}

void TDepictions::NotifyClients()
{
    InUpdateBracket(
        [this]
        {
            // While fNotified is set, the clients have had their round and the call only passes on
            // to the registry.
            if (!fNotified)
            {
                // A redraw or RemoveClient may alter the client list, so the loop walks a copy and
                // FindClient checks each entry against the present list.
                const std::vector<TObject*> snapshot = fClients.Items();
                try
                {
                    for (TObject* client : snapshot)
                    {
                        if (!FindClient(client))
                            continue; // left during this notification
                        if (fHandles.IsAlive(client))
                            NotifyClient(client);
                        else
                            RemoveClient(client);
                    }
                }
                catch (...)
                {
                    // A failed round counts as done too: clients behind the failing one are not
                    // reached by a repeated call while the flag stays set.
                    fNotified = true;
                    throw;
                }
                fNotified = true;
            }
            if (TModelDepictions::Exists())
                TModelDepictions::Instance().NotifyAll();
        });
}

void TDepictions::NotifyClient(TObject* client)
{
    InUpdateBracket([client] { SendRedraw(client); });
}

void TDepictions::BuildPages(ToptPageDescriptions& pages)
{
    ToptPageDescription page;
    page.Caption = StandardName;
    page.ClusterPath = fPath;
    page.Variant = "Default";
    page.Deletable = false;
    FillDepictionPage(page);
    pages.push_back(std::move(page));
    // Pages follow the groups stored under the option node; this version of AddVariantPage ignores
    // the work group handed over, but an override can use it.
    for (int i = 0; i < Node()->GroupCount(); ++i)
        if (ToptGroup* group = Node()->GetGroup(i))
            AddVariantPage(group->Name(), pages, fWorkList->FindWorkgroup(group->Name()));
}

void TDepictions::AddVariantPage(const std::string& name, ToptPageDescriptions& pages, ToptWorkgroup*)
{
    ToptPageDescription page;
    page.Caption = name;
    page.ClusterPath = fPath;
    page.Variant = name;
    page.Deletable = true;
    FillDepictionPage(page);
    pages.push_back(std::move(page));
}

void TDepictions::AddClient(TObject* client)
{
    if (client == nullptr)
        return;
    // Both tables must change together: NotifyClients walks the base's list and asks fHandles
    // whether each entry lives.
    ToptSYNotificationCluster::AddClient(client);
    fHandles.Add(client);
}

void TDepictions::RemoveClient(TObject* client)
{
    ToptSYNotificationCluster::RemoveClient(client);
    fHandles.Remove(client);
}

// The choice is state of the one shared work list: a reference obtained for variant A reads
// variant B after a call for B, so read the entry at once.
ToptWorkList& TDepictions::SelectDepiction(const std::string& variant)
{
    fWorkList->TrySelect(variant);
    return *fWorkList;
}

void TDepictions::GetDepictionNames(std::vector<std::string>& names) const
{
    names.push_back(StandardName);
    for (int i = 0; i < fWorkList->GetCount(); ++i)
        names.push_back(fWorkList->GetWorkgroup(i)->Name());
}

// --- registry

TModelDepictions& TModelDepictions::Instance()
{
    if (gModelDepictions == nullptr)
        gModelDepictions = new TModelDepictions();
    return *gModelDepictions;
}

bool TModelDepictions::Exists() noexcept
{
    return gModelDepictions != nullptr;
}

void TModelDepictions::DestroySingleton()
{
    // The pointer is cleared before the delete, which lets Exists answer false during destruction
    // and satisfies the check in the destructor.
    TModelDepictions* doomed = gModelDepictions;
    gModelDepictions = nullptr;
    delete doomed;
}

TModelDepictions::~TModelDepictions()
{
    SY_ASSERT_NOTHROW(gModelDepictions != this, "TModelDepictions is singleton");
}

void TModelDepictions::AddDepictions(TDepictions* cluster)
{
    if (cluster != nullptr && std::find(fClusters.begin(), fClusters.end(), cluster) == fClusters.end())
        fClusters.push_back(cluster);
}

void TModelDepictions::RemoveDepictions(TDepictions* cluster)
{
    fClusters.erase(std::remove(fClusters.begin(), fClusters.end(), cluster), fClusters.end());
}

void TModelDepictions::RegisterClient(TObject* object, TDepictions* cluster)
{
    if (cluster != nullptr)
        cluster->AddClient(object);
    else
        fClients.Add(object);
}

// Nothing records which cluster an object was registered with, so it is taken out of every one;
// not being a client there is a normal case.
void TModelDepictions::UnregisterClient(TObject* object)
{
    fClients.Remove(object);
    for (TDepictions* cluster : fClusters)
        cluster->RemoveClient(object);
}

void TModelDepictions::NotifyAll()
{
    InUpdateBracket(
        [this]
        {
            // Redraw messages may make objects register or leave, so a copy is walked and Contains
            // drops those that left meanwhile.
            std::vector<TObject*> snapshot;
            for (int i = 0; i < fClients.Count(); ++i)
                snapshot.push_back(fClients.Item(i));
            std::vector<TObject*> dead;
            for (TObject* object : snapshot)
            {
                if (!fClients.Contains(object))
                    continue;
                if (fClients.IsAlive(object))
                    SendRedraw(object);
                else
                    dead.push_back(object);
            }
            for (TObject* object : dead)
                fClients.Remove(object);
        });
}

// --- 3D depiction

TProjectionEntry::TProjectionEntry(std::string name)
    : ToptFixedComboEntry(std::move(name), {"Perspektivisch", "Orthogonal"}, 0)
{
}

TDepiction3D::TDepiction3D()
    : ToptCluster(DepictionClusterPath("Depiction3D", "3D-Darstellung"), false, nullptr)
{
}

TDepiction3D::~TDepiction3D() = default;

TDepiction3D& TDepiction3D::Instance()
{
    return ToptClusterSlot<TDepiction3D>::Instance();
}

bool TDepiction3D::Exists() noexcept
{
    return ToptClusterSlot<TDepiction3D>::Exists();
}

void TDepiction3D::Release()
{
    ToptClusterSlot<TDepiction3D>::Release();
}

// These names are keys repeated in BuildPages and, for DepthOfView, in GetDepthOfView; rename them
// together.
void TDepiction3D::DefineEntries()
{
    AddEntry(std::make_unique<TProjectionEntry>("Projection"));
    AddInteger("SnapshotImageHeight", 1800);
    AddDouble("DepthOfView", 500.0);
}

void TDepiction3D::BuildPages(ToptPageDescriptions& pages)
{
    ToptPageDescription page;
    page.ClusterPath = fPath;
    ToptOptionDescription projection;
    projection.Editor = ToptEditorKind::Enumeration;
    projection.Entry = "Projection";
    projection.Caption = "Projektion";
    projection.Group = "Allgemein";
    // A temporary entry supplies the texts, so the page lists them in the order of the stored
    // index: 0 is "Perspektivisch", 1 is "Orthogonal".
    projection.Items = TProjectionEntry("Projection").Items();
    page.Options.push_back(std::move(projection));
    ToptOptionDescription depth;
    depth.Editor = ToptEditorKind::Double;
    depth.Entry = "DepthOfView";
    depth.Caption = "Abbildungstiefe";
    depth.Group = "Allgemein";
    depth.Min = 1;
    depth.Max = 10000;
    depth.Step = 1;
    depth.Decimals = 1;
    depth.Unit = "m";
    page.Options.push_back(std::move(depth));
    ToptOptionDescription height;
    height.Editor = ToptEditorKind::Integer;
    height.Entry = "SnapshotImageHeight";
    height.Caption = "Bildhöhe";
    height.Group = "Abbild speichern";
    height.Min = 100;
    height.Max = 10000;
    height.Unit = "Pixel";
    page.Options.push_back(std::move(height));
    pages.push_back(std::move(page));
}

// --- helpers

std::string DepictionClusterPath(const std::string& key, const std::string& caption)
{
    // TDepiction3D calls this while initialising its base, so the caption is recorded before the
    // cluster exists; key "Depiction3D" gives the path "Depiction.Depiction3D".
    RegisterOptionTranslation(key, caption);
    return std::string("Depiction.").append(key);
}

TColorRef DefaultSelectionColor() noexcept
{
    return kvisDefaultSelectionColor;
}

uint8_t CodeToTriState(int32_t code) noexcept
{
    // The range test comes before the narrowing: 257 gives 0 here, while a bare cast to uint8_t
    // would turn it into 1.
    return code == 1 || code == 2 ? static_cast<uint8_t>(code) : 0;
}

int32_t TriStateToCode(uint8_t state) noexcept
{
    return state == 1 || state == 2 ? state : 0;
}

namespace
{
// Black in every schema and white in "CAD", in all three variants: outlines
// stay outlines when selected or pale.
std::unique_ptr<Tv2dAttrib> OutlineCrayon(uint8_t style)
{
    auto line = std::make_unique<Tv2dPrintLineAttrib>("");
    line->ScreenStyle->SetAll(1, style);
    line->PrintStyle->SetAll(style, 0.35);
    line->Color->UseSchemas(true);
    line->Color->SetColors(0x000000, 0x000000, 0x000000, "", true);
    line->Color->SetColors(0xFFFFFF, 0xFFFFFF, 0xFFFFFF, "CAD", false);
    line->PrintColor->SetColors(0x000000, 0x000000, 0x000000);
    return line;
}
} // namespace

void RegisterDepictions()
{
    LogDebug("init modDepictions");
    TvisLineCrayonList& lines = TvisLineCrayonList::Instance();
    lines.AddCrayon(OutlineCrayon(psSolid), "Umrandung");
    lines.AddCrayon(OutlineCrayon(psDash), "Verdeckte Kanten");
    RegisterOptionTranslation("Depiction", "Darstellung");
    TModelDepictions::Instance();
    TDepiction3D::Instance();
}

// Clusters left with the option base can die after this, since their destructor checks Exists
// before touching the registry.
void UnregisterDepictions()
{
    TDepiction3D::Release();
    TModelDepictions::DestroySingleton();
}

} // namespace sy
