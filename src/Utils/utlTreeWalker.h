#pragma once
// A generic pre-order walk over any object structure. A children enumerator
// tells what the children of a node are; either one enumerator serves the
// whole walk, or a provider picks one per node by the node's class (the
// nearest registered ancestor class when the class itself is not
// registered). A walker subclass says what happens at each node.

#include "Utils/utlRtti.h"

#include <memory>
#include <vector>

namespace sy
{

// A list of nodes that does not own them.
using TutlNodeList = std::vector<TObject*>;

class TutlChildrenEnumerator : public TObject
{
    SY_CLASS(TutlChildrenEnumerator, TObject)

    // Appends the node's children to the list, in walking order.
    virtual void EnumerateChildren(TObject* node, TutlNodeList& list) = 0;
    virtual TutlNodeList GetChildren(TObject* node);
};

class TutlChildrenEnumeratorAssociation : public TObject
{
    SY_CLASS(TutlChildrenEnumeratorAssociation, TObject)

    TutlChildrenEnumeratorAssociation(const TClassInfo& classInfo,
                                      std::unique_ptr<TutlChildrenEnumerator> enumerator)
        : ClassInfo(&classInfo), Enumerator(std::move(enumerator))
    {
    }

    const TClassInfo* ClassInfo;
    std::unique_ptr<TutlChildrenEnumerator> Enumerator;
};

class TutlChildrenEnumeratorMap : public TObject
{
    SY_CLASS(TutlChildrenEnumeratorMap, TObject)

    void Add(std::unique_ptr<TutlChildrenEnumeratorAssociation> association);
    int Count() const noexcept { return static_cast<int>(fItems.size()); }
    TutlChildrenEnumeratorAssociation& Items(int index) const
    {
        return *fItems.at(static_cast<size_t>(index));
    }

private:
    std::vector<std::unique_ptr<TutlChildrenEnumeratorAssociation>> fItems;
};

class TutlChildrenEnumeratorProvider : public TObject
{
    SY_CLASS(TutlChildrenEnumeratorProvider, TObject)

    // The provider owns the enumerator from then on. A class may be
    // registered again; its first registration wins.
    void Register(const TClassInfo& classInfo, std::unique_ptr<TutlChildrenEnumerator> enumerator);
    // The enumerator of the class itself, else of its nearest registered
    // ancestor (the first registered among equally near ones), else nullptr.
    TutlChildrenEnumerator* FindEnumerator(const TClassInfo& classInfo) const;

private:
    TutlChildrenEnumeratorMap fMap;
};

class TutlCustomTreeWalker : public TObject
{
    SY_CLASS(TutlCustomTreeWalker, TObject)

    virtual void Visit(TObject* node) = 0;
    virtual void BeginNode(TObject* node);
    virtual void EndNode(TObject* node);
    // A provider (may be nullptr) picks each child's enumerator; without one
    // the given enumerator serves every level.
    virtual void WalkChildren(TObject* node, TutlChildrenEnumerator& enumerator,
                              const TutlChildrenEnumeratorProvider* provider);
    virtual void Walk(TObject* root, TutlChildrenEnumerator& enumerator);
    virtual void WalkByProvider(TObject* root, const TutlChildrenEnumeratorProvider& provider);
};

class TutlTreeWalker : public TutlCustomTreeWalker
{
    SY_CLASS(TutlTreeWalker, TutlCustomTreeWalker)
};

void WalkTree(TutlCustomTreeWalker& walker, TObject* root, TutlChildrenEnumerator& enumerator);

} // namespace sy
