/*
 * Gathers candidate materials from a material system and picks those that best fit a layer height.
 * Each candidate holds proxies to its database, system and reference, and looks a lost system or
 * reference up again by its remembered name. A set owns its candidates and keeps an index of raw
 * pointers to them, so both must change together. Comparer chains order a set, while a histogram
 * counts pairs of system and material and turns the most used one back into a reference.
 */
#include "Material/matUsage.h"

#include "Persistence/spRefManager.h"
#include "Utils/utlAssert.h"
#include "Utils/utlSort.h"

#include <algorithm>
#include <cmath>

namespace sy
{

namespace
{
constexpr double kTol = 1e-4;

// The cast is unchecked, so P must be the class of the proxy that the object really has.
template <class P> P* ProxyOf(TMaterialBaseClass* object)
{
    return object ? static_cast<P*>(object->GetProxy()) : nullptr;
}

// Takes a mutable reference because GetEngineProps may create properties on demand. A missing
// reference or missing properties give mtNone.
int32_t EngineType(TMaterialRef* r)
{
    const TmatEngineProps* p = r ? r->GetEngineProps() : nullptr;
    return p ? p->Type : mtNone;
}
} // namespace

// ---------------------------------------------------------------- usage

TmatUsage::TmatUsage(TMaterialDatabase* database, TMaterialRef* reference, TMaterialSystem* system)
    : fDatabase(ProxyOf<TMaterialDBProxy>(database)), fRef(ProxyOf<TMaterialRefProxy>(reference)),
      fSystem(ProxyOf<TMaterialSystemProxy>(system)),
      fMaterialID(reference ? reference->GetMaterialID() : ""), fSystemName(system ? system->Name : "")
{
    TspRefManager::Instance().Register(this);
}

TmatUsage::~TmatUsage()
{
    TspRefManager::Instance().Unregister(this);
}

// The system comes first because the reference is looked up through it. Handles that still lead to
// an object are kept, and without a live database nothing is restored.
void TmatUsage::Revalidate()
{
    TMaterialDatabase* db = fDatabase ? fDatabase->GetDatabase() : nullptr;
    if (!db)
        return;
    if (!fSystem || !fSystem->GetSystem())
        fSystem.Reset(ProxyOf<TMaterialSystemProxy>(db->FindSystem(fSystemName)));
    TMaterialSystem* s = fSystem ? fSystem->GetSystem() : nullptr;
    if (s && (!fRef || !fRef->GetRef()))
        fRef.Reset(ProxyOf<TMaterialRefProxy>(s->FindReference(fMaterialID)));
}

TMaterialDatabase* TmatUsage::GetDatabase()
{
    Revalidate();
    return fDatabase ? fDatabase->GetDatabase() : nullptr;
}

TMaterialSystem* TmatUsage::GetSystem()
{
    Revalidate();
    return fSystem ? fSystem->GetSystem() : nullptr;
}

TMaterialRef* TmatUsage::GetRef()
{
    Revalidate();
    return fRef ? fRef->GetRef() : nullptr;
}

TMaterial* TmatUsage::GetMaterial()
{
    TMaterialRef* r = GetRef();
    return r ? r->GetMaterial() : nullptr;
}

const TmatEngineProps* TmatUsage::GetEngineProps()
{
    TMaterialRef* r = GetRef();
    return r ? r->GetEngineProps() : nullptr;
}

// Prefers the identifier the live material has now and falls back to the one remembered at
// construction, so the usage keeps a name when its material is gone.
std::string TmatUsage::GetMaterialID()
{
    TMaterial* m = GetMaterial();
    return m ? m->MaterialID : fMaterialID;
}

std::string TmatUsage::GetSystemName()
{
    TMaterialSystem* s = GetSystem();
    return s ? s->Name : fSystemName;
}

bool TmatUsage::IsValid()
{
    return GetDatabase() && GetSystem() && GetMaterial();
}

bool TmatUsage::Accepts(TMaterialFilter& filter)
{
    return IsValid() && TMaterialFilter::Accepts(filter, GetRef(), GetMaterial());
}

// ---------------------------------------------------------------- comparers

int TmatCompare::Result(TmatUsage& u1, TmatUsage& u2)
{
    const int r = Compare(u1, u2, Tolerance);
    return Ascending ? r : -r;
}

namespace
{
int CompareValues(double v1, double v2, double tolerance)
{
    if (v2 - tolerance > v1)
        return -1;
    if (v1 > v2 + tolerance)
        return 1;
    return 0;
}
} // namespace

int TmatCompareLength::Compare(TmatUsage& u1, TmatUsage& u2, double tolerance)
{
    TMaterial* m1 = u1.GetMaterial();
    TMaterial* m2 = u2.GetMaterial();
    return m1 && m2 ? CompareValues(m1->GetLength(), m2->GetLength(), tolerance) : 0;
}

int TmatCompareHeight::Compare(TmatUsage& u1, TmatUsage& u2, double tolerance)
{
    TMaterial* m1 = u1.GetMaterial();
    TMaterial* m2 = u2.GetMaterial();
    return m1 && m2 ? CompareValues(m1->GetHeight(), m2->GetHeight(), tolerance) : 0;
}

int TmatComparePrio::Compare(TmatUsage& u1, TmatUsage& u2, double)
{
    const TmatEngineProps* p1 = u1.GetEngineProps();
    const TmatEngineProps* p2 = u2.GetEngineProps();
    if (!p1 || !p2)
        return 0;
    return p1->Priority < p2->Priority ? -1 : p1->Priority > p2->Priority ? 1 : 0;
}

// Orders by position in Types, not by the type's number. With Types {3, 0}, type 3 comes before
// type 0, and an unlisted type 5 after both. A descending link reverses this, so unlisted types
// then come first.
int TmatSiftType::Compare(TmatUsage& u1, TmatUsage& u2, double)
{
    auto position = [this](TmatUsage& u)
    {
        const TmatEngineProps* p = u.GetEngineProps();
        if (!p)
            return -1;
        auto it = std::find(Types.begin(), Types.end(), p->Type);
        return it == Types.end() ? -1 : static_cast<int>(it - Types.begin());
    };
    const int p1 = position(u1);
    const int p2 = position(u2);
    if (p1 < 0 && p2 < 0)
        return 0;
    if (p1 < 0)
        return 1;
    if (p2 < 0)
        return -1;
    return p1 < p2 ? -1 : p1 > p2 ? 1 : 0;
}

std::unique_ptr<TmatCompare> MakeCompareLength(bool ascending, double tolerance)
{
    return std::make_unique<TmatCompareLength>(ascending, tolerance);
}

std::unique_ptr<TmatCompare> MakeCompareHeight(bool ascending, double tolerance)
{
    return std::make_unique<TmatCompareHeight>(ascending, tolerance);
}

std::unique_ptr<TmatCompare> MakeComparePrio(bool ascending, double tolerance)
{
    return std::make_unique<TmatComparePrio>(ascending, tolerance);
}

std::unique_ptr<TmatCompare> MakeSiftType(std::vector<int32_t> types, bool ascending, double tolerance)
{
    return std::make_unique<TmatSiftType>(std::move(types), ascending, tolerance);
}

int TmatComparison::Compare(TmatUsage& u1, TmatUsage& u2)
{
    // Links are asked in the order they were added: with length before priority, priority decides
    // when the lengths tie.
    for (const auto& l : fLinks)
        if (const int r = l->Result(u1, u2))
            return r;
    return 0;
}

// ---------------------------------------------------------------- usage set

TmatUsageSet::TmatUsageSet(TMaterialDatabase* database) : fDatabase(ProxyOf<TMaterialDBProxy>(database))
{
    TspRefManager::Instance().Register(this);
}

TmatUsageSet::~TmatUsageSet()
{
    TspRefManager::Instance().Unregister(this);
}

TmatUsage* TmatUsageSet::GetUsage(int index) const
{
    if (index < 0 || index >= Count())
        throw EListError("Index überschreitet das Maximum der Liste");
    return fUsages[static_cast<size_t>(index)].get();
}

void TmatUsageSet::Clear()
{
    // The index holds raw pointers to the usages, so it is emptied before they are destroyed.
    fIndex.clear();
    fUsages.clear();
}

TmatUsage* TmatUsageSet::Add(TMaterialDatabase* database, TMaterialSystem* system, TMaterialRef* reference)
{
    auto usage = std::make_unique<TmatUsage>(database, reference, system);
    // Older usages with this identifier go before the new one is stored; the other way round, the
    // new one would be removed as well.
    RemoveByID(usage->GetMaterialID());
    TmatUsage* u = usage.get();
    fUsages.push_back(std::move(usage));
    fIndex[u->GetMaterialID()] = u;
    return u;
}

void TmatUsageSet::RemoveByID(const std::string& id)
{
    fIndex.erase(id);
    std::erase_if(fUsages, [&id](const auto& u) { return u->GetMaterialID() == id; });
}

void TmatUsageSet::Collect(TMaterialSystem* system, std::unique_ptr<TMaterialFilter> filter)
{
    Clear();
    if (!system)
        return;
    TMaterialDatabase* db = GetDatabase();
    for (int i = 0; i < system->Count(); ++i)
    {
        TMaterialRef* r = system->GetRef(i);
        auto u = std::make_unique<TmatUsage>(db, r, system);
        u->SetMain(EngineType(r) == mtBASE);
        fUsages.push_back(std::move(u));
    }
    // Walking backwards keeps the positions still to be visited unchanged after an erase. Usages
    // without a live database, system or material fail here too; without a filter they stay.
    if (filter)
        for (size_t i = fUsages.size(); i-- > 0;)
            if (!fUsages[i]->Accepts(*filter))
                fUsages.erase(fUsages.begin() + static_cast<std::ptrdiff_t>(i));
    Reindex();
}

TmatUsage* TmatUsageSet::FindMain() const
{
    for (const auto& u : fUsages)
        if (u->Main)
            return u.get();
    return nullptr;
}

TMaterialRef* TmatUsageSet::FindBestByHeight(bool withJoint, double targetHeight, double lowerTolerance,
                                             double minimumExcess) const
{
    // Closeness outranks type: a pass tries the types in order before the next pass starts, so an
    // exact fit of the last type beats a slightly low one of the first.
    for (int pass = 0; pass < 3; ++pass)
        for (int32_t type = mtBASE; type <= mtSTRP; ++type)
        {
            TMaterialRef* best = nullptr;
            double bestDistance = 1e10;
            double bestLength = 0;
            for (const auto& u : fUsages)
            {
                const TmatEngineProps* p = u->GetEngineProps();
                TMaterial* m = u->GetMaterial();
                if (!p || !m || p->Type != type)
                    continue;
                // Positive when the layer stays below the target, negative when it rises above.
                // For a target of 0.25, a layer of 0.24 gives 0.01 and passes the second test with
                // a lower tolerance of 0.02; one of 0.27 gives -0.02 and passes the third with a
                // minimum excess of 0.01.
                const double d = targetHeight - m->GetLayerHeight(withJoint);
                bool candidate = false;
                switch (pass)
                {
                case 0:
                    candidate = std::fabs(d) < kTol;
                    break;
                case 1:
                    candidate = d > 0 && d < lowerTolerance + kTol;
                    break;
                default:
                    candidate = d < 0 && std::fabs(d) > minimumExcess - kTol;
                    break;
                }
                if (!candidate)
                    continue;
                // A candidate must be nearer by more than kTol to replace the best one. At about
                // the same distance the longer material wins, and if the lengths match too, the
                // earlier usage stays.
                if (!best || std::fabs(d) < bestDistance - kTol ||
                    (std::fabs(d - bestDistance) < kTol && m->GetLength() > bestLength + kTol))
                {
                    best = u->GetRef();
                    bestDistance = std::fabs(d);
                    bestLength = m->GetLength();
                }
            }
            if (best)
                return best;
        }
    return nullptr;
}

TmatUsageSet& TmatUsageSet::ChooseForLayer(TMaterialSystem* system, bool withJoint, double thickness,
                                           double targetHeight, int32_t standardBit, double lowerTolerance,
                                           double minimumExcess)
{
    auto filter = MakeAndMaterialFilter(std::make_unique<TAvailabilityFilter>(uint8_t{1u << 2}),
                                        std::make_unique<TThicknessFilter>(uint8_t{0}, kTol, thickness),
                                        std::make_unique<TEngineFilter>(standardBit));
    Clear();
    if (!system)
        return *this;
    TMaterialDatabase* db = GetDatabase();
    // Candidates are judged in a separate set, so this one receives just the final choice and
    // stays empty when nothing fits. Where references share an identifier, the later one replaces
    // the earlier.
    TmatUsageSet temp(db);
    for (int i = 0; i < system->Count(); ++i)
    {
        TMaterialRef* r = system->GetRef(i);
        if (r && TMaterialFilter::Accepts(*filter, r, r->GetMaterial()))
            temp.Add(db, system, r);
    }
    TMaterialRef* chosen = temp.FindBestByHeight(withJoint, targetHeight, lowerTolerance, minimumExcess);
    TMaterial* chosenMaterial = chosen ? chosen->GetMaterial() : nullptr;
    if (!chosenMaterial)
        return *this;
    // Besides the chosen reference, others join as used but not main if their plain height, not
    // the layer height of the search, is within kTol of the chosen one: beside 0.24, another 0.24
    // joins and 0.115 is left out.
    for (const auto& u : temp.fUsages)
    {
        TMaterialRef* r = u->GetRef();
        TMaterial* m = u->GetMaterial();
        if (r == chosen)
        {
            TmatUsage* added = Add(db, system, r);
            added->SetMain(true);
            added->SetUsed(true);
        }
        else if (m && std::fabs(m->GetHeight() - chosenMaterial->GetHeight()) < kTol)
        {
            TmatUsage* added = Add(db, system, r);
            added->SetMain(false);
            added->SetUsed(true);
        }
    }
    return *this;
}

// The order of the comparers sets their rank, and the flag here goes to SortList on top of each
// comparer's own Ascending. The index needs no rebuild, as it points to usages, not positions.
void TmatUsageSet::Sort(std::vector<std::unique_ptr<TmatCompare>> comparers, bool ascending)
{
    TmatComparison chain;
    for (auto& c : comparers)
        chain.Add(std::move(c));
    SortList(fUsages, ascending, [&](size_t i, size_t j) { return chain.Compare(*fUsages[i], *fUsages[j]); });
}

void TmatUsageSet::Reindex()
{
    fIndex.clear();
    for (const auto& u : fUsages)
        fIndex[u->GetMaterialID()] = u.get();
}

TmatUsage* TmatUsageSet::FindByID(const std::string& id) const
{
    auto it = fIndex.find(id);
    return it == fIndex.end() ? nullptr : it->second;
}

// ---------------------------------------------------------------- histogram

TMaterialRef* TmatHistogramEntry::GetRef(TMaterialDatabase* database) const
{
    TMaterialSystem* s = database ? database->FindSystem(SystemName) : nullptr;
    return s ? s->FindReference(MaterialID) : nullptr;
}

void TmatHistogram::Add(const std::string& systemName, const std::string& id)
{
    // Pairs with an empty name are dropped. Adding (A, x) twice and (B, x) once leaves two
    // entries, with counts 2 and 1.
    if (systemName.empty() || id.empty())
        return;
    for (const auto& e : fEntries)
        if (e->SystemName == systemName && e->MaterialID == id)
        {
            ++e->Count;
            return;
        }
    fEntries.push_back(std::make_unique<TmatHistogramEntry>(id, systemName));
}

void TmatHistogram::SortByCount(bool ascending)
{
    SortList(fEntries, ascending,
             [this](size_t i, size_t j)
             {
                 const int32_t a = fEntries[i]->Count, b = fEntries[j]->Count;
                 return a < b ? -1 : a > b ? 1 : 0;
             });
}

TMaterialRef* TmatHistogram::FindMostUsedRef(TMaterialDatabase* database)
{
    // Sorting in place changes which entry GetEntry returns for an index. Type outranks count: a
    // type 0 entry met twice is chosen over a type 1 entry met 40 times. Entries no longer found
    // in the database are skipped.
    SortByCount(false);
    for (int32_t type = mtBASE; type <= mtSTRP; ++type)
        for (const auto& e : fEntries)
        {
            TMaterialRef* r = e->GetRef(database);
            if (r && EngineType(r) == type)
                return r;
        }
    return nullptr;
}

TmatHistogramEntry* TmatHistogram::GetEntry(int index) const
{
    if (index < 0 || index >= Count())
        throw EListError("Index überschreitet das Maximum der Liste");
    return fEntries[static_cast<size_t>(index)].get();
}

} // namespace sy
