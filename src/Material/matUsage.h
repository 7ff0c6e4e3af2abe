#pragma once
// Candidate lists of materials for a wall or layer: usages (weakly held
// database, system and reference with selection flags), best fit by layer
// height, sorting by comparer chains, and the histogram of (system,
// material) pairs met in a wall.

#include "Material/matDatabase.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace sy
{

class TmatUsage : public TObject
{
    SY_CLASS(TmatUsage, TObject)
public:
    TmatUsage(TMaterialDatabase* database, TMaterialRef* reference, TMaterialSystem* system);
    ~TmatUsage() override;
    TmatUsage(const TmatUsage&) = delete;
    TmatUsage& operator=(const TmatUsage&) = delete;

    // Finds lost system and reference handles again by the remembered names.
    void Revalidate();
    TMaterialDatabase* GetDatabase();
    TMaterialSystem* GetSystem();
    TMaterialRef* GetRef();
    TMaterial* GetMaterial();
    const TmatEngineProps* GetEngineProps();
    std::string GetMaterialID();
    std::string GetSystemName();
    bool IsValid();
    // Valid and accepted by the filter.
    bool Accepts(TMaterialFilter& filter);
    void SetMain(bool flag) noexcept { Main = flag; }
    void SetUsed(bool flag) noexcept { Used = flag; }

    bool Main = false;
    bool Used = false;

private:
    TProxyHolder<TMaterialDBProxy> fDatabase;
    TProxyHolder<TMaterialRefProxy> fRef;
    TProxyHolder<TMaterialSystemProxy> fSystem;
    std::string fMaterialID;
    std::string fSystemName;
};

class TmatCompare
{
public:
    TmatCompare(bool ascending, double tolerance) : Ascending(ascending), Tolerance(tolerance) {}
    virtual ~TmatCompare() = default;
    // -1, 0 or 1.
    virtual int Compare(TmatUsage& u1, TmatUsage& u2, double tolerance) = 0;
    // The link's result with the ascending flag applied.
    int Result(TmatUsage& u1, TmatUsage& u2);

    bool Ascending;
    double Tolerance;
};

class TmatCompareLength : public TmatCompare
{
public:
    using TmatCompare::TmatCompare;
    int Compare(TmatUsage& u1, TmatUsage& u2, double tolerance) override;
};

class TmatCompareHeight : public TmatCompare
{
public:
    using TmatCompare::TmatCompare;
    int Compare(TmatUsage& u1, TmatUsage& u2, double tolerance) override;
};

class TmatComparePrio : public TmatCompare
{
public:
    using TmatCompare::TmatCompare;
    int Compare(TmatUsage& u1, TmatUsage& u2, double tolerance) override;
};

class TmatSiftType : public TmatCompare
{
public:
    TmatSiftType(std::vector<int32_t> types, bool ascending, double tolerance)
        : TmatCompare(ascending, tolerance), Types(std::move(types))
    {
    }
    int Compare(TmatUsage& u1, TmatUsage& u2, double tolerance) override;
    std::vector<int32_t> Types;
};

std::unique_ptr<TmatCompare> MakeCompareLength(bool ascending, double tolerance);
std::unique_ptr<TmatCompare> MakeCompareHeight(bool ascending, double tolerance);
std::unique_ptr<TmatCompare> MakeComparePrio(bool ascending, double tolerance);
std::unique_ptr<TmatCompare> MakeSiftType(std::vector<int32_t> types, bool ascending, double tolerance);

class TmatComparison
{
public:
    void Add(std::unique_ptr<TmatCompare> link) { fLinks.push_back(std::move(link)); }
    // The first non-zero result of the links, or 0.
    int Compare(TmatUsage& u1, TmatUsage& u2);

private:
    std::vector<std::unique_ptr<TmatCompare>> fLinks;
};

class TmatUsageSet : public TObject
{
    SY_CLASS(TmatUsageSet, TObject)
public:
    explicit TmatUsageSet(TMaterialDatabase* database = nullptr);
    ~TmatUsageSet() override;
    TmatUsageSet(const TmatUsageSet&) = delete;
    TmatUsageSet& operator=(const TmatUsageSet&) = delete;

    int Count() const noexcept { return static_cast<int>(fUsages.size()); }
    TmatUsage* GetUsage(int index) const;
    TmatUsage* First() const noexcept { return fUsages.empty() ? nullptr : fUsages.front().get(); }
    TmatUsage* Last() const noexcept { return fUsages.empty() ? nullptr : fUsages.back().get(); }
    bool IsEmpty() const noexcept { return fUsages.empty(); }
    TMaterialDatabase* GetDatabase() const noexcept { return fDatabase ? fDatabase->GetDatabase() : nullptr; }
    void Clear();
    // Replaces any usage with the same material identifier.
    TmatUsage* Add(TMaterialDatabase* database, TMaterialSystem* system, TMaterialRef* reference);
    void RemoveByID(const std::string& id);
    // One usage per reference of the system, then those the filter accepts.
    void Collect(TMaterialSystem* system, std::unique_ptr<TMaterialFilter> filter);
    TmatUsage* FindMain() const;
    TMaterialRef* FindBestByHeight(bool withJoint, double targetHeight, double lowerTolerance,
                                   double minimumExcess) const;
    TmatUsageSet& ChooseForLayer(TMaterialSystem* system, bool withJoint, double thickness,
                                 double targetHeight, int32_t standardBit, double lowerTolerance,
                                 double minimumExcess);
    void Sort(std::vector<std::unique_ptr<TmatCompare>> comparers, bool ascending);
    void Reindex();
    // The usage of the identifier (exact), none when absent.
    TmatUsage* FindByID(const std::string& id) const;

private:
    std::vector<std::unique_ptr<TmatUsage>> fUsages;
    std::unordered_map<std::string, TmatUsage*> fIndex;
    TProxyHolder<TMaterialDBProxy> fDatabase;
};

struct TmatHistogramEntry
{
    TmatHistogramEntry(std::string id, std::string systemName)
        : MaterialID(std::move(id)), SystemName(std::move(systemName))
    {
    }
    // The reference of the pair in the database, none when absent.
    TMaterialRef* GetRef(TMaterialDatabase* database) const;

    int32_t Count = 1;
    std::string MaterialID;
    std::string SystemName;
};

class TmatHistogram
{
public:
    void Add(const std::string& systemName, const std::string& id);
    void SortByCount(bool ascending);
    // The most frequent reference, preferring engine types 0 to 5 in order.
    TMaterialRef* FindMostUsedRef(TMaterialDatabase* database);
    int Count() const noexcept { return static_cast<int>(fEntries.size()); }
    bool IsEmpty() const noexcept { return fEntries.empty(); }
    TmatHistogramEntry* GetEntry(int index) const;

private:
    std::vector<std::unique_ptr<TmatHistogramEntry>> fEntries;
};

} // namespace sy
