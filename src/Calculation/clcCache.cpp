/*
 * Keeps calculated tuples per object and function and answers queries from them before evaluating
 * anything. Lists are kept under the object's handle id, with a map from object to id for dropping
 * them and a memory of the list found last for runs of queries on one object. Opening a list
 * subscribes the cache to the object, whose later messages or deletion drop the whole list. The
 * model's queries enter through CalcValueSource, which peeks into the cache and otherwise goes on
 * to TclcCalculation, where complete results are stored.
 */
#include "Calculation/clcCache.h"

#include "Calculation/clcRules.h"
#include "Model/modGeometryValues.h"
#include "Options/optTranslation.h"
#include "Root/wObjects.h"
#include "Utils/utlAssert.h"
#include "Utils/utlSingleton.h"

namespace sy
{

namespace
{
TSingletonSlot<TclcCache>& CacheSlot()
{
    static TSingletonSlot<TclcCache> slot;
    return slot;
}
} // namespace

TclcCache& TclcCache::Instance()
{
    if (!CacheSlot())
        CacheSlot().Set(std::make_unique<TclcCache>());
    return *CacheSlot().Get();
}

// Asks without making the cache, which Instance() would do.
bool TclcCache::Exists() noexcept
{
    return static_cast<bool>(CacheSlot());
}

void TclcCache::ReleaseInstance()
{
    CacheSlot().Release();
}

TclcCache::TclcCache() = default;

TclcCache::~TclcCache()
{
    // The slot's current cache may be destroyed only while the slot itself is releasing it.
    SY_ASSERT_NOTHROW(CacheSlot().Get() != this || CacheSlot().Releasing(), "TclcCache is singleton");
}

const TclcCache::TList* TclcCache::FindList(const TObject* object) const
{
    // an object leaving the registry is invalidated (ObjectDeleted), so the
    // list found last stays its list until the cache changes
    if (object && object == fLastObject)
        return fLastList;
    const TspId id = TspRefManager::Instance().GetId(object);
    if (id == 0)
        return nullptr;
    auto it = fLists.find(id);
    // An id can be handed out again, so the stored object is compared too; a list left by an
    // earlier holder counts as not found.
    if (it == fLists.end() || it->second.Object != object)
        return nullptr;
    fLastObject = object;
    // This pointer leads into fLists, so ObtainEntry, Invalidate and Clear call ForgetLastList
    // before they change the lists. Misses are not remembered.
    fLastList = &it->second;
    return fLastList;
}

const TclcCache::TEntry* TclcCache::FindEntry(const TObject* object, std::string_view function) const
{
    const TList* list = FindList(object);
    if (!list)
        return nullptr;
    for (const TEntry& e : list->Entries)
        if (e.Function == function)
            return &e;
    return nullptr;
}

// Finds the entry for writing or opens it; null when the object has no handle id. The pointer
// leads into the object's list, so callers use it at once and do not keep it.
TclcCache::TEntry* TclcCache::ObtainEntry(TObject* object, const std::string& function)
{
    ForgetLastList();
    const TspId id = TspRefManager::Instance().GetId(object);
    if (id == 0)
        return nullptr;
    auto [it, added] = fLists.try_emplace(id, TList{object, {}});
    if (!added && it->second.Object != object)
    {
        // a handle handed out again: whatever was kept under it is stale
        fHandleOf.erase(it->second.Object);
        it->second = TList{object, {}};
        // Treats the new holder of the id like a first-time object, so that it is entered in
        // fHandleOf and subscribed below.
        added = true;
    }
    if (added)
    {
        // Invalidate finds the list through this map. Both steps are taken once per list, not for
        // each further function of the object.
        fHandleOf[object] = id;
        if (TUpdateManager* um = TUpdateManager::Instance())
            um->Subscribe(object, this, false);
    }
    for (TEntry& e : it->second.Entries)
        if (e.Function == function)
            return &e;
    // A new entry starts with an empty tuple, which StoreTuple replaces and StoreItem extends.
    it->second.Entries.push_back({function, std::make_unique<TclcTuple>()});
    return &it->second.Entries.back();
}

// Hands out a copy, which stays valid when the object's list is dropped.
std::unique_ptr<TclcTuple> TclcCache::FindTuple(TObject* object, const std::string& function) const
{
    const TEntry* e = FindEntry(object, function);
    return e ? e->Tuple->Clone() : nullptr;
}

void TclcCache::StoreTuple(TObject* object, const std::string& function, const TclcTuple& tuple)
{
    if (TEntry* e = ObtainEntry(object, function))
        e->Tuple = tuple.Clone();
}

std::unique_ptr<TBoxed> TclcCache::FindItem(TObject* object, const std::string& function,
                                            const std::string& item) const
{
    const TEntry* e = FindEntry(object, function);
    if (!e)
        return nullptr;
    const TclcTerm* term = e->Tuple->FindTerm(item);
    return term ? term->Value().Clone() : nullptr;
}

// The value still belongs to the cache: use it before anything is stored or invalidated, or take
// FindItem for a copy.
const TBoxed* TclcCache::PeekItem(const TObject* object, std::string_view function, std::string_view item) const
{
    const TEntry* e = FindEntry(object, function);
    if (!e)
        return nullptr;
    const TclcTerm* term = e->Tuple->FindTermView(item);
    return term ? &term->Value() : nullptr;
}

const TclcTuple* TclcCache::PeekTuple(const TObject* object, std::string_view function) const
{
    const TEntry* e = FindEntry(object, function);
    return e ? e->Tuple.get() : nullptr;
}

void TclcCache::StoreItem(TObject* object, const std::string& function, const TclcTerm& term)
{
    if (TEntry* e = ObtainEntry(object, function))
        e->Tuple->AddTerm(term.Name(), term.Value().Clone(), term.Unit());
}

// Looks the object up by its address alone, without dereferencing it or asking the registry for
// its id. An object with nothing kept is ignored.
void TclcCache::Invalidate(TObject* object)
{
    auto it = fHandleOf.find(object);
    if (it == fHandleOf.end())
        return;
    ForgetLastList();
    // The list goes first, since its id is read through the iterator that the next line erases.
    fLists.erase(it->second);
    fHandleOf.erase(it);
}

void TclcCache::Clear()
{
    ForgetLastList();
    fLists.clear();
    fHandleOf.clear();
}

void TclcCache::Update(TMessage* message)
{
    if (!message || !dynamic_cast<TwObject*>(message->Subject))
        return;
    // Selecting an object leaves its calculated values as they are. Any other message about it
    // drops all its functions, whatever the change was.
    if (message->Code == wmSelected || message->Code == wmDeselected)
        return;
    Invalidate(message->Subject);
}

void TclcCache::ObjectDeleted(TObject* object)
{
    Invalidate(object);
}

// ---------------------------------------------------------------- queries

std::string MakeCalcValueName(const std::string& function, const std::string& item)
{
    return modCalc::MakeCalcValueName(function, item);
}

// The name is split at its first dot: "part.slotlength" asks function "part" for item
// "slotlength", and "a.b.c" asks "a" for "b.c".
std::unique_ptr<TBoxed> EvaluateCalcValue(TObject* object, const std::string& name)
{
    if (!object)
        return nullptr;
    const size_t dot = name.find('.');
    // no "." or one in the first place: the name of a whole function
    if (dot == std::string::npos || dot == 0)
    {
        auto tuple = TclcCalculation::Instance().GetTuple(name, object);
        // A whole function stands for a value only when it has exactly one term; with several it
        // would be open which one is meant.
        if (tuple->Count() != 1)
            return nullptr;
        return tuple->First()->Value().Clone();
    }
    return TclcCalculation::Instance().GetItemValue(name.substr(0, dot), name.substr(dot + 1), object);
}

std::unique_ptr<TclcTuple> TclcCalculation::GetTuple(const std::string& function, TObject* object)
{
    bool complete = true;
    return GetTuple(function, object, complete);
}

std::unique_ptr<TclcTuple> TclcCalculation::GetTuple(const std::string& function, TObject* object, bool& complete)
{
    // A tuple from the cache is reported as complete.
    complete = true;
    TclcCache& cache = TclcCache::Instance();
    if (auto cached = cache.FindTuple(object, function))
        return cached;
    auto result = EvaluateOn(function, object);
    auto tuple = result->ToTuple();
    // an evaluation that left out a busy rule is incomplete: caching it would
    // keep that rule's value missing until the object changes
    complete = !result->IsPartial();
    // An empty tuple is not stored either, so a function that yields nothing is evaluated again at
    // the next query.
    if (!tuple->IsEmpty() && complete)
        cache.StoreTuple(object, function, *tuple);
    return tuple;
}

// Tries the cache, then evaluates the whole function, which normally stores its tuple and so
// serves the next items of the same function too.
std::unique_ptr<TBoxed> TclcCalculation::GetItemValue(const std::string& function, const std::string& item,
                                                      TObject* object)
{
    TclcCache& cache = TclcCache::Instance();
    if (auto value = cache.FindItem(object, function, item))
        return value;
    bool complete = true;
    auto tuple = GetTuple(function, object, complete);
    if (auto value = cache.FindItem(object, function, item))
        return value;
    // Reached when the function has no such item or its tuple was not stored, as after an
    // incomplete evaluation. The item is then taken from the tuple just made.
    const TclcTerm* term = tuple->FindTerm(item);
    if (!term)
        return nullptr;
    // a term of an incomplete evaluation would open an entry that later
    // queries take for the whole tuple
    if (complete)
        cache.StoreItem(object, function, *term);
    return term->Value().Clone();
}

// Values over a list are evaluated at each call, since the cache keeps its entries by single
// object.
std::unique_ptr<TBoxed> TclcCalculation::GetListItemValue(const std::string& function, const std::string& item,
                                                          const TwReferenceList& list)
{
    auto result = EvaluateOnList(function, list);
    auto tuple = result->ToTuple();
    const TclcTerm* term = tuple->FindTerm(item);
    return term ? term->Value().Clone() : nullptr;
}

std::unique_ptr<TclcTuple> TclcCalculation::GetListTuple(const std::string& function, const TwReferenceList& list)
{
    auto result = EvaluateOnList(function, list);
    // No result at all is null here, while GetTuple hands out an empty tuple.
    if (result->Count() == 0)
        return nullptr;
    return result->ToTuple();
}

// ---------------------------------------------------------------- start

namespace
{
// Leaves the value untouched and returns false when nothing is boxed or the type is none of those
// tested.
bool ToCalcValue(const TBoxed* boxed, TCalcValue& value)
{
    if (!boxed)
        return false;
    if (const auto* i = boxed->AsInteger())
        value = i->Value();
    else if (const auto* d = boxed->AsDouble())
        value = d->Value();
    else if (const auto* c = boxed->AsCardinal())
        value = c->Value();
    else if (const auto* b = boxed->AsBoolean())
        value = b->Value();
    else if (const auto* l = boxed->AsLogical())
        value = l->Value();
    else if (const auto* s = boxed->AsString())
        value = s->Value();
    else
        return false;
    return true;
}

// The model asks its calculated values through its value source. A value
// the cache holds is answered from there without a copy: reports and
// painters ask the same values of every object again and again. An item
// missing from a function the cache holds is missing: the calculation
// would answer it from that same tuple (after copying it whole), and
// reports ask such items of every object ("part.slotlength").
bool CalcValueSource(TObject& object, const std::string& name, TCalcValue& value)
{
    const size_t dot = name.find('.');
    // Testing Exists() first avoids making a cache only to find it empty.
    if (dot != std::string::npos && dot != 0 && TclcCache::Exists())
    {
        // The view cuts the name without new strings: in "part.slotlength" the dot is at 4, so the
        // function is the first 4 characters and the item starts at 5.
        const std::string_view view(name);
        if (const TclcTuple* tuple = TclcCache::Instance().PeekTuple(&object, view.substr(0, dot)))
        {
            const TclcTerm* term = tuple->FindTermView(view.substr(dot + 1));
            return term && ToCalcValue(&term->Value(), value);
        }
    }
    // Names of whole functions and functions not yet held are evaluated, which may fill the cache
    // for the next query.
    auto boxed = EvaluateCalcValue(&object, name);
    return ToCalcValue(boxed.get(), value);
}
} // namespace

void RegisterCalculationCore()
{
    RegisterOptionTranslation("Calculation", "Kalkulation");
    TclcClasses::Instance();
    TclcCalculation::Instance();
    TclcCache::Instance();
    // Set last, when the instances its queries use exist.
    modCalc::SetCalcValueSource(&CalcValueSource);
}

void UnregisterCalculationCore()
{
    // Taken off before the releases: a query arriving between them would make the instances anew
    // through Instance().
    modCalc::SetCalcValueSource(nullptr);
    TclcClasses::ReleaseInstance();
    TclcCalculation::ReleaseInstance();
    TclcCache::ReleaseInstance();
}

} // namespace sy
