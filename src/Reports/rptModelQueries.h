#pragma once
// Model queries: a walk from a root object through the children of every
// object, the children listed by the enumerator registered for the
// object's class, and a query that picks the objects it wants.

#include "Utils/utlRtti.h"

#include <memory>
#include <vector>

namespace sy
{

using TModelObjectList = std::vector<TObject*>;

class TChildrenEnumerator
{
public:
    virtual ~TChildrenEnumerator() = default;
    // Appends the object's children to the list.
    virtual void AddChildren(TObject* object, TModelObjectList& list) = 0;
    TModelObjectList GetChildren(TObject* object)
    {
        TModelObjectList list;
        AddChildren(object, list);
        return list;
    }
};

// Children enumerators by class. Unlike the tree walker's provider, a class
// not registered itself takes the enumerator of the registered ancestor
// registered last (not the nearest one).
class TChildrenEnumeratorProvider
{
public:
    static TChildrenEnumeratorProvider& Instance();
    static bool Exists() noexcept;
    static void Release();

    TChildrenEnumeratorProvider() = default;
    ~TChildrenEnumeratorProvider();
    TChildrenEnumeratorProvider(const TChildrenEnumeratorProvider&) = delete;
    TChildrenEnumeratorProvider& operator=(const TChildrenEnumeratorProvider&) = delete;

    // The provider owns the enumerator from then on.
    void Register(const TClassInfo& cls, std::unique_ptr<TChildrenEnumerator> enumerator);
    TChildrenEnumerator* FindEnumerator(const TClassInfo& cls) const;
    int Count() const noexcept { return static_cast<int>(fClasses.size()); }

private:
    std::vector<const TClassInfo*> fClasses;
    std::vector<std::unique_ptr<TChildrenEnumerator>> fEnumerators;
};

namespace rptModelQueries
{

// Depth first, an object before its children, the root included. The
// children relation comes from registered enumerators, so a walk is
// guarded: an object already on the path is not entered again, and the
// depth is bounded.
class TModelTreeWalker
{
public:
    static constexpr int kMaxDepth = 256;

    virtual ~TModelTreeWalker() = default;
    // After an object's children were listed, before they are walked.
    virtual void AdjustChildren(TObject* /*object*/, TModelObjectList& /*children*/) {}
    virtual void Visit(TObject* object) = 0;
    virtual void WalkChildren(TModelObjectList& list);
    virtual void WalkNode(TObject* object);
    void Walk(TObject* root) { WalkNode(root); }

private:
    std::vector<TObject*> fPath;
};

} // namespace rptModelQueries

using rptModelQueries::TModelTreeWalker;

class TModelQuery
{
public:
    virtual ~TModelQuery() = default;
    virtual bool AcceptsObject(TObject* /*object*/) { return true; }
    virtual void ProcessObject(TObject* object) = 0;
};

class TModelQueryTreeWalker : public TModelTreeWalker
{
public:
    explicit TModelQueryTreeWalker(std::unique_ptr<TModelQuery> query) : fQuery(std::move(query)) {}
    void Visit(TObject* object) override;
    TModelQuery& GetQuery() const { return *fQuery; }

private:
    std::unique_ptr<TModelQuery> fQuery;
};

} // namespace sy
