/*
 * Lets the generic children lookup step through a drawing folder's tree one level at a time: each
 * enumerator casts the object it is handed and appends its direct children in index order, never
 * descending itself.
 */
#include "Plans/prtCompositeEnumerators.h"

#include "Printing/Composite/prtCompositeTemplates.h"
#include "Reports/rptModelQueries.h"
#include "Utils/utlAssert.h"

namespace sy
{

namespace
{

class TItemNodeChildren : public TChildrenEnumerator
{
public:
    void AddChildren(TObject* object, TModelObjectList& list) override
    {
        auto* node = dynamic_cast<TprtItemNode*>(object);
        // The next line dereferences the cast's result, so an object of another class must stop
        // here.
        SY_ASSERT(node != nullptr, "prtCompositeEnumerators: a node's children are asked of a node");
        TprtItemNodeList& children = node->GetChildren();
        for (int i = 0; i < children.Count(); ++i)
            list.push_back(children.GetNode(i));
    }
};

class TItemNodeListChildren : public TChildrenEnumerator
{
public:
    void AddChildren(TObject* object, TModelObjectList& list) override
    {
        auto* nodes = dynamic_cast<TprtItemNodeList*>(object);
        SY_ASSERT(nodes != nullptr, "prtCompositeEnumerators: a node list's nodes are asked of a node list");
        for (int i = 0; i < nodes->Count(); ++i)
            list.push_back(nodes->GetNode(i));
    }
};

} // namespace

void RegisterCompositeChildrenEnumerators()
{
    TChildrenEnumeratorProvider& provider = TChildrenEnumeratorProvider::Instance();
    // The class named here must be the one the enumerator casts to; exchanging the two would trip
    // both asserts.
    provider.Register(TprtItemNode::StaticClass(), std::make_unique<TItemNodeChildren>());
    provider.Register(TprtItemNodeList::StaticClass(), std::make_unique<TItemNodeListChildren>());
}

} // namespace sy
