#pragma once
// Object queries: collect the model objects that satisfy a condition into a
// result list that owns none of them.

#include "Utils/utlRtti.h"

#include <vector>

namespace sy
{

class TwObject;

class TrtoObjectQuery
{
public:
    TrtoObjectQuery() = default;
    virtual ~TrtoObjectQuery() { Clear(); }
    TrtoObjectQuery(const TrtoObjectQuery&) = delete;
    TrtoObjectQuery& operator=(const TrtoObjectQuery&) = delete;

    // Appends the object unless it is nil or listed already.
    virtual void Add(TObject* object);
    virtual TObject* Map(TObject* object) { return object; }
    virtual bool Accepts(TObject* object) = 0;
    virtual void Visit(TObject* object);
    virtual void ForEach(TrtoObjectQuery& other);
    virtual void Clear() { fResults.clear(); }

    TObject* GetItem(int i) const;
    int Count() const { return static_cast<int>(fResults.size()); }

private:
    std::vector<TObject*> fResults;
};

// A query over the direct children of one model object.
class TrtoChildrenQuery : public TrtoObjectQuery
{
public:
    bool Accepts(TObject* object) override;
    TwObject* GetObject(int i) const;
    void Run(TwObject* parent);
};

} // namespace sy
