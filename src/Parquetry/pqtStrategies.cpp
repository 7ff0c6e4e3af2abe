/*
 * Keeps the registry of strategies as a single instance in a singleton slot, with the strategies
 * grouped into named categories. A category lists its strategies in the order they were added and
 * separately owns those that are not shared. Look-ups by key or caption scan that order and fall
 * back to the category's default, so they come back empty-handed only for a missing or empty
 * category. RegisterParquetry creates the registry and UnregisterParquetry releases it.
 */
#include "Parquetry/pqtStrategies.h"

#include "Parquetry/pqtEngineOptions.h"

#include "Utils/utlAssert.h"
#include "Utils/utlSingleton.h"

namespace sy
{

namespace
{
// The slot is a function-local static, so it exists from its first use on, whatever the order in
// which other globals are initialised.
TSingletonSlot<TpqtStrategies>& Slot()
{
    static TSingletonSlot<TpqtStrategies> slot;
    return slot;
}
} // namespace

void TpqtStrategyCategory::Add(std::unique_ptr<TpqtStrategy> strategy)
{
    if (!strategy)
        return;
    SY_ASSERT(!strategy->Shared, "PRE: a shared strategy is added by reference");
    // The raw pointer must be listed before the move, which leaves strategy null. Both lists then
    // refer to the same object, and fOwned is the one that frees it.
    fItems.push_back(strategy.get());
    fOwned.push_back(std::move(strategy));
}

void TpqtStrategyCategory::AddShared(TpqtStrategy& strategy)
{
    SY_ASSERT(strategy.Shared, "PRE: the strategy is shared");
    fItems.push_back(&strategy);
}

void TpqtStrategyCategory::Clear()
{
    // The raw pointers go first, so the list never holds pointers to strategies that fOwned has
    // already freed.
    fItems.clear();
    fOwned.clear();
}

TpqtStrategies& TpqtStrategies::Instance()
{
    if (!Slot())
        Slot().Set(std::make_unique<TpqtStrategies>());
    return *Slot().Get();
}

TpqtStrategies* TpqtStrategies::InstanceIfAny() noexcept
{
    return Slot() ? Slot().Get() : nullptr;
}

void TpqtStrategies::ReleaseInstance()
{
    Slot().Release();
}

TpqtStrategies::~TpqtStrategies()
{
    // The instance in the slot may be destroyed only through the slot's release; an object that is
    // not in the slot passes the check.
    SY_ASSERT_NOTHROW(Slot().Get() != this || Slot().Releasing(), "TpqtStrategies is singleton");
}

TpqtStrategyCategory& TpqtStrategies::AddCategory(const std::string& name)
{
    if (TpqtStrategyCategory* found = FindCategory(name))
        return *found;
    // Categories are held by pointer, so a reference returned here stays valid when the vector
    // grows.
    fCategories.push_back(std::make_unique<TpqtStrategyCategory>(name));
    return *fCategories.back();
}

TpqtStrategyCategory* TpqtStrategies::FindCategory(const std::string& name) const
{
    for (const auto& c : fCategories)
        if (c->Name() == name)
            return c.get();
    return nullptr;
}

int TpqtStrategies::CountInCategory(const std::string& category) const
{
    const TpqtStrategyCategory* c = FindCategory(category);
    return c != nullptr ? c->Count() : 0;
}

void TpqtStrategies::GetCaptions(const std::string& category, std::vector<std::string>& captions) const
{
    // Captions are appended and the vector is not cleared, so a caller can collect several
    // categories in one list.
    if (const TpqtStrategyCategory* c = FindCategory(category))
        for (int i = 0; i < c->Count(); ++i)
            captions.push_back(c->GetItem(i)->Caption);
}

TpqtStrategy* TpqtStrategies::GetDefault(const std::string& category) const
{
    const TpqtStrategyCategory* c = FindCategory(category);
    if (c == nullptr || c->Count() == 0)
        return nullptr;
    // With several flagged strategies the one added first wins. Without any flag the first entry
    // serves as default, so a category that is not empty always has one.
    for (int i = 0; i < c->Count(); ++i)
        if (c->GetItem(i)->IsDefault)
            return c->GetItem(i);
    return c->GetItem(0);
}

TpqtStrategy* TpqtStrategies::FindByKey(const std::string& category, const std::string& key) const
{
    const TpqtStrategyCategory* c = FindCategory(category);
    if (c == nullptr)
        return nullptr;
    for (int i = 0; i < c->Count(); ++i)
        if (c->GetItem(i)->Key == key)
            return c->GetItem(i);
    return GetDefault(category);
}

TpqtStrategy* TpqtStrategies::FindByCaption(const std::string& category, const std::string& caption) const
{
    const TpqtStrategyCategory* c = FindCategory(category);
    if (c == nullptr)
        return nullptr;
    for (int i = 0; i < c->Count(); ++i)
        if (c->GetItem(i)->Caption == caption)
            return c->GetItem(i);
    return GetDefault(category);
}

std::string TpqtStrategies::KeyOfCaption(const std::string& category, const std::string& caption) const
{
    // An unknown caption gives the key of the default strategy, not an empty string; empty means
    // that the category is missing or has no strategies.
    const TpqtStrategy* s = FindByCaption(category, caption);
    return s != nullptr ? s->Key : std::string();
}

std::string TpqtStrategies::CaptionOfKey(const std::string& category, const std::string& key) const
{
    const TpqtStrategy* s = FindByKey(category, key);
    return s != nullptr ? s->Caption : std::string();
}

void TpqtStrategies::NotifyOptionsChanged(const std::string& ruleSetCaption, ToptCluster* options)
{
    for (const auto& c : fCategories)
        for (int i = 0; i < c->Count(); ++i)
            c->GetItem(i)->OptionsChanged(ruleSetCaption, options);
}

void RegisterParquetry(TspFilerHierarchy& filers)
{
    // Called for its side effect: it creates the registry, which InstanceIfAny would otherwise
    // report as missing.
    TpqtStrategies::Instance();
    RegisterEngineOptions(filers);
}

void UnregisterParquetry()
{
    TpqtStrategies::ReleaseInstance();
}

} // namespace sy
