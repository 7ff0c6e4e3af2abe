/*
 * Walks the model from a root object and hands the objects a query accepts to that query. The
 * walker visits an object, asks the shared provider for the enumerator of its class, and recurses
 * into the children listed. An object whose class finds no enumerator is a leaf. Enumerators must
 * therefore be registered before a walk.
 */
#include "Reports/rptModelQueries.h"

#include "ReportData/rptScriptErrors.h"
#include "Utils/utlAssert.h"
#include "Utils/utlFormat.h"

#include <algorithm>

namespace sy
{

namespace
{

std::unique_ptr<TChildrenEnumeratorProvider>& ModelQueriesSlot()
{
    static std::unique_ptr<TChildrenEnumeratorProvider> instance;
    return instance;
}
bool gModelQueriesReleasing = false;

} // namespace

TChildrenEnumeratorProvider& TChildrenEnumeratorProvider::Instance()
{
    auto& slot = ModelQueriesSlot();
    if (!slot)
        slot = std::make_unique<TChildrenEnumeratorProvider>();
    return *slot;
}

bool TChildrenEnumeratorProvider::Exists() noexcept
{
    return ModelQueriesSlot() != nullptr;
}

void TChildrenEnumeratorProvider::Release()
{
    // Tells the destructor's assertion that the shared instance is meant to end here.
    gModelQueriesReleasing = true;
    ModelQueriesSlot().reset();
    gModelQueriesReleasing = false;
}

TChildrenEnumeratorProvider::~TChildrenEnumeratorProvider()
{
    SY_ASSERT_NOTHROW(this != ModelQueriesSlot().get() || gModelQueriesReleasing,
                      "TChildrenEnumeratorProvider is singleton");
}

void TChildrenEnumeratorProvider::Register(const TClassInfo& cls, std::unique_ptr<TChildrenEnumerator> enumerator)
{
    if (!enumerator)
        return;
    // The two vectors run in parallel: an enumerator shares its class's index.
    fClasses.push_back(&cls);
    fEnumerators.push_back(std::move(enumerator));
}

TChildrenEnumerator* TChildrenEnumeratorProvider::FindEnumerator(const TClassInfo& cls) const
{
    for (size_t i = 0; i < fClasses.size(); ++i)
        if (fClasses[i] == &cls)
            return fEnumerators[i].get();
    // An exact match has already returned above; here later matches overwrite earlier ones.
    TChildrenEnumerator* found = nullptr;
    for (size_t i = 0; i < fClasses.size(); ++i)
        if (cls.InheritsFrom(*fClasses[i]))
            found = fEnumerators[i].get();
    return found;
}

namespace rptModelQueries
{

void TModelTreeWalker::WalkChildren(TModelObjectList& list)
{
    for (TObject* object : list)
        WalkNode(object);
}

// Only the current path is compared, so an object reached through two parents is visited twice.
void TModelTreeWalker::WalkNode(TObject* object)
{
    // a cycle in the children relation is walked once round, not for ever
    if (std::find(fPath.begin(), fPath.end(), object) != fPath.end())
        return;
    // The root has a path of 0; an object with 256 ancestors throws.
    if (static_cast<int>(fPath.size()) >= kMaxDepth)
        throw EXMLScriptError(Format("Die Objektstruktur ist tiefer als %d Ebenen", {kMaxDepth}));
    // The object may be null here, so Visit must cope with that.
    Visit(object);
    TChildrenEnumerator* enumerator =
        object && TChildrenEnumeratorProvider::Exists()
            ? TChildrenEnumeratorProvider::Instance().FindEnumerator(object->ClassType())
            : nullptr;
    if (!enumerator)
        return;
    TModelObjectList children = enumerator->GetChildren(object);
    AdjustChildren(object, children);
    fPath.push_back(object);
    // Pops the path even when a child's walk throws.
    struct TPop
    {
        std::vector<TObject*>& path;
        ~TPop() { path.pop_back(); }
    } pop{fPath};
    WalkChildren(children);
}

} // namespace rptModelQueries

void TModelQueryTreeWalker::Visit(TObject* object)
{
    if (fQuery->AcceptsObject(object))
        fQuery->ProcessObject(object);
}

} // namespace sy
