/*
 * Collects model objects in the order they are first met. Visit tests the original object with
 * Accepts, and Add receives what Map makes of it, so a Map that returns null drops the object. The
 * results are plain pointers and must not be used after their objects are freed.
 */
#include "Model/rtoObjectQueries.h"

#include "Root/wObjects.h"

#include <algorithm>

namespace sy
{

void TrtoObjectQuery::Add(TObject* object)
{
    if (!object || std::find(fResults.begin(), fResults.end(), object) != fResults.end())
        return;
    fResults.push_back(object);
}

void TrtoObjectQuery::Visit(TObject* object)
{
    if (Accepts(object))
        Add(Map(object));
}

void TrtoObjectQuery::ForEach(TrtoObjectQuery& other)
{
    // A copy: the other query may be this one.
    const std::vector<TObject*> results = fResults;
    for (TObject* o : results)
        other.Visit(o);
}

TObject* TrtoObjectQuery::GetItem(int i) const
{
    return i >= 0 && i < Count() ? fResults[static_cast<size_t>(i)] : nullptr;
}

bool TrtoChildrenQuery::Accepts(TObject* object)
{
    return dynamic_cast<TwObject*>(object) != nullptr;
}

TwObject* TrtoChildrenQuery::GetObject(int i) const
{
    // Add can be called without Accepts, so the cast may yield null.
    return dynamic_cast<TwObject*>(GetItem(i));
}

void TrtoChildrenQuery::Run(TwObject* parent)
{
    Clear();
    TwObjectList* children = parent ? parent->ChildrenIfAny() : nullptr;
    for (int i = 0; children && i < children->GetCount(); ++i)
        Visit(children->GetItem(i));
}

} // namespace sy
