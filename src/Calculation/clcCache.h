#pragma once
// The per-object cache of calculation results and the value queries by name
// ("part.cutlength", "wall.area"; a name without "." names a whole function
// and has a value only when its result holds exactly one term).
//
// Objects are keyed by their registry handle, never by address: a later
// object at a freed address must not inherit values. An entry also leaves
// when its object leaves the registry, and on any message of the object but
// selection and deselection.

#include "Calculation/clcResults.h"
#include "Framework/UpdateManager.h"
#include "Persistence/spRefManager.h"

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace sy
{

class TclcCache : public UpdateManager::TObserver, private TspDeletionObserver
{
    SY_CLASS(TclcCache, UpdateManager::TObserver)

public:
    static TclcCache& Instance();
    static bool Exists() noexcept;
    static void ReleaseInstance();
    TclcCache();
    ~TclcCache() override;

    // A copy of the cached tuple, or nullptr.
    std::unique_ptr<TclcTuple> FindTuple(TObject* object, const std::string& function) const;
    // Keeps a copy. Objects outside the registry are not cached.
    void StoreTuple(TObject* object, const std::string& function, const TclcTuple& tuple);
    // A copy of the cached value of the item, or nullptr.
    std::unique_ptr<TBoxed> FindItem(TObject* object, const std::string& function, const std::string& item) const;
    // The cached value itself, valid until the cache changes; nullptr when
    // it holds none. Neither copies nor builds a name.
    const TBoxed* PeekItem(const TObject* object, std::string_view function, std::string_view item) const;
    // The cached tuple of the function itself, valid until the cache
    // changes; nullptr when it holds none.
    const TclcTuple* PeekTuple(const TObject* object, std::string_view function) const;
    // Adds a copy of the term to the function's cached tuple.
    void StoreItem(TObject* object, const std::string& function, const TclcTerm& term);
    void Invalidate(TObject* object);
    void Clear();
    // The number of objects with cached results.
    size_t Count() const noexcept { return fLists.size(); }

    void Update(TMessage* message) override;

private:
    struct TEntry
    {
        std::string Function;
        std::unique_ptr<TclcTuple> Tuple;
    };
    struct TList
    {
        TObject* Object; // identity only: the handle is reused after a free
        std::vector<TEntry> Entries;
    };
    const TList* FindList(const TObject* object) const;
    const TEntry* FindEntry(const TObject* object, std::string_view function) const;
    // nullptr for an object outside the registry
    TEntry* ObtainEntry(TObject* object, const std::string& function);
    void ObjectDeleted(TObject* object) override;

    // The list found last: a report or painter asks one object for several
    // items in a row. Forgotten whenever a list is made, dropped or changed.
    void ForgetLastList() const noexcept
    {
        fLastObject = nullptr;
        fLastList = nullptr;
    }
    mutable const TObject* fLastObject = nullptr;
    mutable const TList* fLastList = nullptr;

    std::unordered_map<TspId, TList> fLists;
    // the handle each cached object had, so that an object leaving the
    // registry (whose handle is gone by then) takes its results along
    std::unordered_map<const TObject*, TspId> fHandleOf;
};

std::string MakeCalcValueName(const std::string& function, const std::string& item);
// A new value that the caller owns, or nullptr.
std::unique_ptr<TBoxed> EvaluateCalcValue(TObject* object, const std::string& name);

// Start and end of the calculation's core: the value source of the model's
// geometry queries, the singletons.
void RegisterCalculationCore();
void UnregisterCalculationCore();

} // namespace sy
