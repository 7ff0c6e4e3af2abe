#pragma once
// The settings of the rule-based brick-laying engine that a material system
// carries in its own option base under "PqtRBEOpt": rule set, layer
// distribution, segmentation, gaps, tolerances and offcut reuse. Which groups
// of settings a cluster offers is fixed by its group flags. The layer
// preparation reads gap heights, tolerances and the layer strategy from
// them; the report scripts show the butt-joint settings.

#include "Options/optClusterFilers.h"
#include "Options/optClusters.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sy
{

class TMaterialSystem;
class TpqtStrategy;

// Group flags of the engine options.
enum : uint8_t
{
    pqtGroupSegmentation = 1,
    pqtGroupLayerDistribution = 2,
    pqtGroupLevellingLayers = 4,
    pqtGroupMinHeightOffcut = 8,
    pqtGroupHeightTolerance = 16,
    pqtGroupStructuralGaps = 32,
    pqtGroupOffcutReuse = 64,
    pqtGroupStaircaseSegments = 128
};

// What a read cluster starts with: every group but the minimum height offcut
// (which is never stored) and the staircase segments.
constexpr uint8_t pqtGroupsOfReadOptions = 1 | 2 | 4 | 16 | 32 | 64;

constexpr const char* pqtEngineOptionsPath = "PqtRBEOpt";

// The rule set: a value combo over the captions of the rule-set strategies.
class TRuleSetComboEntry : public ToptValueComboEntry
{
    SY_CLASS(TRuleSetComboEntry, ToptValueComboEntry)

public:
    explicit TRuleSetComboEntry(std::string name);
    void FillItems() override;
    std::unique_ptr<ToptEntry> Clone() const override;
};

// A value combo over the captions of one strategy category whose stores hold
// the strategy's key, never its caption.
class TStrategyComboEntry : public ToptValueComboEntry
{
    SY_CLASS(TStrategyComboEntry, ToptValueComboEntry)

public:
    explicit TStrategyComboEntry(std::string name);
    virtual const char* Category() const = 0;
    void FillItems() override;
    void WriteData(uint32_t tag, IspFieldWriter& writer) const override;
    bool ReadData(IspDataBlockReader& block) override;
    void LoadFrom(ToptConfigFile& store) override;
    void SaveTo(ToptConfigFile& store) const override;

protected:
    // Item 0 when there is one, else no selection; called by the subclasses'
    // constructors once their category is known.
    void SelectFirst();
};

#define SY_PQT_STRATEGY_COMBO(Class, CategoryName)                                                           \
    class Class : public TStrategyComboEntry                                                                 \
    {                                                                                                        \
        SY_CLASS(Class, TStrategyComboEntry)                                                                 \
                                                                                                             \
    public:                                                                                                  \
        explicit Class(std::string name) : TStrategyComboEntry(std::move(name)) { SelectFirst(); }           \
        const char* Category() const override { return CategoryName; }                                       \
        std::unique_ptr<ToptEntry> Clone() const override;                                                   \
    };
SY_PQT_STRATEGY_COMBO(TLayerStrategyComboEntry, "LAYER")
SY_PQT_STRATEGY_COMBO(TSegmentComboEntry, "SEGMENT")
SY_PQT_STRATEGY_COMBO(TSegmentGapStrategyEntry, "GAP")
#undef SY_PQT_STRATEGY_COMBO

class TStructGapEntry : public ToptFixedComboEntry<TStructGapEntry>
{
    SY_CLASS(TStructGapEntry, ToptComboEntry)

public:
    explicit TStructGapEntry(std::string name);
};

class TMaterialAssignmentEntry : public ToptFixedComboEntry<TMaterialAssignmentEntry>
{
    SY_CLASS(TMaterialAssignmentEntry, ToptComboEntry)

public:
    explicit TMaterialAssignmentEntry(std::string name);
};

class TLevelAsSegmentEntry : public ToptFixedComboEntry<TLevelAsSegmentEntry>
{
    SY_CLASS(TLevelAsSegmentEntry, ToptComboEntry)

public:
    explicit TLevelAsSegmentEntry(std::string name);
};

// One stored setting: the type code of its entry class, its name and a copy
// of the entry.
struct TRBEngineParameter
{
    int32_t TypeCode = 0;
    std::string Name;
    std::unique_ptr<ToptEntry> Entry;
};

// The type code of an entry's class (0 for a class the list does not store).
int32_t RBEngineTypeCodeOf(const ToptEntry& entry);
// A fresh entry of the class of a type code; none for 0 or an unknown code.
std::unique_ptr<ToptEntry> CreateRBEngineEntry(int32_t typeCode, const std::string& name);

class TRBEngineParameterList
{
public:
    int Count() const noexcept { return static_cast<int>(fItems.size()); }
    const TRBEngineParameter& GetItem(int index) const { return fItems.at(static_cast<size_t>(index)); }
    void Clear() { fItems.clear(); }
    // One parameter per entry of the group, in order.
    void FillFromGroup(const ToptGroup& group);
    // A copy of every parameter's entry into the group; an entry of the same
    // name takes the value.
    void ApplyToGroup(ToptGroup& group) const;
    // Count, then per parameter type code, name and the entry's value. Stops
    // at the first parameter that fails (dropped; the answer is false).
    bool ReadFromData(IspDataBlockReader& block);
    void WriteToData(uint32_t tag, IspFieldWriter& writer) const;

private:
    std::vector<TRBEngineParameter> fItems;
};

class TRBEngineOptions : public ToptSYCluster
{
    SY_CLASS(TRBEngineOptions, ToptSYCluster)

public:
    TRBEngineOptions(const std::string& path, TAccessControl* control, uint8_t groupFlags);
    ~TRBEngineOptions() override;

    // A cluster set up with its entries: the rule set selected by caption
    // (blanks trimmed), the group flags set.
    static std::unique_ptr<TRBEngineOptions> Create(const std::string& path, TAccessControl* control,
                                                    const std::string& ruleSetCaption, uint8_t groupFlags);

    void DefineEntries() override;
    void Reload(bool notify) override;
    void Commit() override;
    void BuildPages(ToptPageDescriptions& pages) override;
    // The editors of the settings the group flags offer.
    void FillPage(ToptPageDescription& page) const;

    void SelectRuleSet(const std::string& caption);
    std::string GetRuleSetCaption() const;
    TpqtStrategy* GetRuleSetStrategy() const;
    std::string GetLayerStrategyKey() const;
    bool GetOverrideButtJoints() const;
    // Lengths in metres (the entries hold millimetres).
    double GetButtJoint() const;
    double GetMinGapHeight() const;
    double GetMaxGapHeight() const;
    bool GetStaircaseSegments() const;
    double GetStaircaseRatio() const;
    double GetMinStaircaseHeight() const;
    double GetMaxStaircaseHeight() const;
    double GetHeightTolerance() const;
    double GetMinHeightOffcut() const;
    // 0 for segments, 1 for elements, 2 for the preset default.
    int GetLoLevAsSegment() const;
    int GetUpLevAsSegment() const;

    uint8_t GroupFlags = 0;
    // Positive while a reader builds the cluster.
    int ReadCounter = 0;
    TRBEngineParameterList& Parameters() noexcept { return fParameters; }
    const TRBEngineParameterList& Parameters() const noexcept { return fParameters; }

private:
    bool Has(uint8_t flag) const noexcept { return (GroupFlags & flag) != 0; }
    double Millimetres(const char* key) const;
    int LevelAsSegment(const char* key) const;
    TRBEngineParameterList fParameters;
};

// The engine options of a material system: the cluster under "PqtRBEOpt"
// when it is one, else the first engine-options cluster of its base.
TRBEngineOptions* FindRBEngineOptions(const TMaterialSystem* system);

constexpr uint32_t pqtTagParameters = 0x10000000;
constexpr uint32_t pqtTagReuse = 0x10000001;
constexpr uint32_t pqtTagGroups = 0x1000000b;

class TRBEngineOptionsReader : public ToptClusterReader
{
    SY_CLASS(TRBEngineOptionsReader, ToptClusterReader)

public:
    TRBEngineOptionsReader();
    std::unique_ptr<TObject> CreateInstance(const TspClassBlock& block) override;
    bool ReadData(TspDataBlock& block, TObject* object) override;
    bool ReadReferences(TspRefBlock& block, TObject* object) override;
    void Loaded(TObject* object) override;
};

class TRBEngineOptionsWriter : public ToptClusterWriter
{
    SY_CLASS(TRBEngineOptionsWriter, ToptClusterWriter)

public:
    TRBEngineOptionsWriter();
    void Write(TObject* object) override;
};

void RegisterEngineOptions(TspFilerHierarchy& filers);

} // namespace sy
