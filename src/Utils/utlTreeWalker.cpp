/*
 * Walks an object structure depth first: each node gets BeginNode, then Visit, then the same for
 * its children, and EndNode last. Walk hands one enumerator down through all levels, while
 * WalkByProvider has the provider choose by the class of each node. Visited nodes are not
 * remembered, so the structure must be free of cycles.
 */
#include "Utils/utlTreeWalker.h"

namespace sy
{

TutlNodeList TutlChildrenEnumerator::GetChildren(TObject* node)
{
    TutlNodeList list;
    EnumerateChildren(node, list);
    return list;
}

void TutlChildrenEnumeratorMap::Add(std::unique_ptr<TutlChildrenEnumeratorAssociation> association)
{
    fItems.push_back(std::move(association));
}

void TutlChildrenEnumeratorProvider::Register(const TClassInfo& classInfo,
                                              std::unique_ptr<TutlChildrenEnumerator> enumerator)
{
    fMap.Add(std::make_unique<TutlChildrenEnumeratorAssociation>(classInfo, std::move(enumerator)));
}

TutlChildrenEnumerator* TutlChildrenEnumeratorProvider::FindEnumerator(const TClassInfo& classInfo) const
{
    TutlChildrenEnumerator* best = nullptr;
    int bestDistance = -1;
    for (int i = 0; i < fMap.Count(); ++i)
    {
        const TutlChildrenEnumeratorAssociation& a = fMap.Items(i);
        const int d = classInfo.DistanceTo(*a.ClassInfo);
        if (d == 0)
            return a.Enumerator.get();
        // A negative distance is passed over as no match, and the strict < keeps the earlier of
        // equally near entries: distances 3, 1, 1 yield the second entry.
        if (d > 0 && (bestDistance < 0 || d < bestDistance))
        {
            best = a.Enumerator.get();
            bestDistance = d;
        }
    }
    return best;
}

void TutlCustomTreeWalker::BeginNode(TObject*) {}

void TutlCustomTreeWalker::EndNode(TObject*) {}

void TutlCustomTreeWalker::WalkChildren(TObject* node, TutlChildrenEnumerator& enumerator,
                                        const TutlChildrenEnumeratorProvider* provider)
{
    // Gathered after the node's own Visit and before any child's. The list holds bare pointers, so
    // the children must stay alive until the loop ends.
    const TutlNodeList children = enumerator.GetChildren(node);
    for (TObject* child : children)
    {
        BeginNode(child);
        Visit(child);
        TutlChildrenEnumerator* next = &enumerator;
        // With a provider, a null child or one without an enumerator is visited but not descended
        // into; without one, the enumerator itself receives the null.
        if (provider)
            next = child ? provider->FindEnumerator(child->ClassType()) : nullptr;
        if (next)
            WalkChildren(child, *next, provider);
        EndNode(child);
    }
}

void TutlCustomTreeWalker::Walk(TObject* root, TutlChildrenEnumerator& enumerator)
{
    BeginNode(root);
    Visit(root);
    WalkChildren(root, enumerator, nullptr);
    EndNode(root);
}

void TutlCustomTreeWalker::WalkByProvider(TObject* root, const TutlChildrenEnumeratorProvider& provider)
{
    BeginNode(root);
    Visit(root);
    if (TutlChildrenEnumerator* e = root ? provider.FindEnumerator(root->ClassType()) : nullptr)
        WalkChildren(root, *e, &provider);
    EndNode(root);
}

void WalkTree(TutlCustomTreeWalker& walker, TObject* root, TutlChildrenEnumerator& enumerator)
{
    walker.Walk(root, enumerator);
}

} // namespace sy
