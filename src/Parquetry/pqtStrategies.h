#pragma once
// The strategies of the brick-laying engine, kept by category: rule sets
// ("RULE"), layer distributions ("LAYER"), segmentations ("SEGMENT") and
// segment-gap distributions ("GAP"). The engine options list them in their
// combos by caption and store their keys. This program registers none, so
// every look-up finds nothing and layers are prepared the default way; the
// registry is the place where the engine's strategies would be entered.

#include <memory>
#include <string>
#include <vector>

namespace sy
{

class ToptCluster;
class ToptGroup;
struct ToptPageDescription;
using ToptPageDescriptions = std::vector<ToptPageDescription>;
class TWallLayerList;
class TpqtLayerContext;

class TpqtStrategy
{
public:
    TpqtStrategy(std::string key, std::string caption, bool isDefault = false, bool shared = false)
        : Key(std::move(key)), Caption(std::move(caption)), IsDefault(isDefault), Shared(shared)
    {
    }
    virtual ~TpqtStrategy() = default;
    TpqtStrategy(const TpqtStrategy&) = delete;
    TpqtStrategy& operator=(const TpqtStrategy&) = delete;

    // The strategy's own parameter page; none in the base.
    virtual void AddParameterPage(ToptCluster&, ToptGroup&, const std::string&, const std::string&,
                                  ToptPageDescriptions&)
    {
    }
    // Told after the engine options were reloaded and before they go.
    virtual void OptionsChanged(const std::string&, ToptCluster*) {}

    std::string Key;     // stored in the options
    std::string Caption; // shown in the combos
    bool IsDefault;
    bool Shared; // a shared strategy is not freed by its category
};

class TLayerStrategy : public TpqtStrategy
{
public:
    using TpqtStrategy::TpqtStrategy;
    // True when the strategy has prepared the list; the base leaves it.
    virtual bool PrepareLayers(TWallLayerList&, TpqtLayerContext&) { return false; }
};

class TpqtStrategyCategory
{
public:
    explicit TpqtStrategyCategory(std::string name) : fName(std::move(name)) {}
    ~TpqtStrategyCategory() { Clear(); }
    TpqtStrategyCategory(const TpqtStrategyCategory&) = delete;
    TpqtStrategyCategory& operator=(const TpqtStrategyCategory&) = delete;

    // A strategy that is not shared belongs to the category from now on; a
    // shared one stays its maker's, who must keep it alive.
    void Add(std::unique_ptr<TpqtStrategy> strategy);
    void AddShared(TpqtStrategy& strategy);
    // Frees the strategies that are not shared and empties the list.
    void Clear();
    const std::string& Name() const noexcept { return fName; }
    int Count() const noexcept { return static_cast<int>(fItems.size()); }
    TpqtStrategy* GetItem(int index) const { return fItems.at(static_cast<size_t>(index)); }

private:
    std::string fName;
    std::vector<TpqtStrategy*> fItems;
    std::vector<std::unique_ptr<TpqtStrategy>> fOwned;
};

class TpqtStrategies
{
public:
    // Created on first use.
    static TpqtStrategies& Instance();
    // The registry when it exists; never creates it (for code that runs
    // late, such as the destructor of options freed after module end).
    static TpqtStrategies* InstanceIfAny() noexcept;
    static void ReleaseInstance();
    TpqtStrategies() = default;
    ~TpqtStrategies();
    TpqtStrategies(const TpqtStrategies&) = delete;
    TpqtStrategies& operator=(const TpqtStrategies&) = delete;

    // The category of that name (exact), created when missing.
    TpqtStrategyCategory& AddCategory(const std::string& name);
    // None when no category has the name.
    TpqtStrategyCategory* FindCategory(const std::string& name) const;
    int CountInCategory(const std::string& category) const;
    void GetCaptions(const std::string& category, std::vector<std::string>& captions) const;
    // The first with the default flag, else the first; none when empty.
    TpqtStrategy* GetDefault(const std::string& category) const;
    // The first with that key or caption, else the category's default.
    TpqtStrategy* FindByKey(const std::string& category, const std::string& key) const;
    TpqtStrategy* FindByCaption(const std::string& category, const std::string& caption) const;
    // Empty when nothing is found.
    std::string KeyOfCaption(const std::string& category, const std::string& caption) const;
    std::string CaptionOfKey(const std::string& category, const std::string& key) const;
    void NotifyOptionsChanged(const std::string& ruleSetCaption, ToptCluster* options);

private:
    std::vector<std::unique_ptr<TpqtStrategyCategory>> fCategories;
};

class TspFilerHierarchy;
// The registry and the engine options' filers.
void RegisterParquetry(TspFilerHierarchy& filers);
void UnregisterParquetry();

} // namespace sy
