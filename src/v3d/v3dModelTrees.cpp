/*
 * Walks a model tree and keeps the view's CurrentParent in step with it. BeginNode saves the
 * parent on the stack and lets the painter replace it, the children are then painted under the
 * replacement, and EndNode puts the saved one back, so the two must be called in pairs.
 */
#include "v3d/v3dModelTrees.h"

#include "Utils/utlAssert.h"
#include "v3d/v3dPainters.h"
#include "v3d/v3dViews.h"

namespace sy
{

Tv3dScene::TObjectId Tv3dLocalRootStack::Pop()
{
    SY_ASSERT(!fItems.empty(), "PRE: Tv3dLocalRootStack not empty");
    const Tv3dScene::TObjectId top = fItems.back();
    fItems.pop_back();
    return top;
}

// --- provider

namespace
{
Tv3dChildrenEnumeratorProvider* gModelTreesProvider = nullptr;
}

Tv3dChildrenEnumeratorProvider& Tv3dChildrenEnumeratorProvider::Instance()
{
    if (!gModelTreesProvider)
        gModelTreesProvider = new Tv3dChildrenEnumeratorProvider();
    return *gModelTreesProvider;
}

bool Tv3dChildrenEnumeratorProvider::Exists() noexcept
{
    return gModelTreesProvider != nullptr;
}

void Tv3dChildrenEnumeratorProvider::Release()
{
    Tv3dChildrenEnumeratorProvider* p = gModelTreesProvider;
    // Cleared before the delete because the destructor asserts that the global no longer points at
    // the object.
    gModelTreesProvider = nullptr;
    delete p;
}

Tv3dChildrenEnumeratorProvider::~Tv3dChildrenEnumeratorProvider()
{
    SY_ASSERT_NOTHROW(gModelTreesProvider != this, "Tv3dChildrenEnumeratorProvider is singleton");
}

// --- walker

void Tv3dTreeWalker::BeginNode(TObject* node)
{
    Tv3dPainter* painter = Tv3dPainterProvider::Instance().FindPainter(node);
    fStack.Push(fView->CurrentParent);
    Tv3dScene::TObjectId newParent = fView->CurrentParent;
    if (painter)
    {
        try
        {
            painter->Paint(*fView, node, newParent);
        }
        catch (...)
        {
            // WalkNode sets up its guard only after BeginNode returns, so a failing painter's
            // entry must be popped here or the stack would stay one too deep.
            fStack.Pop();
            throw;
        }
    }
    fView->CurrentParent = newParent;
}

void Tv3dTreeWalker::EndNode(TObject*)
{
    fView->CurrentParent = fStack.Pop();
}

void Tv3dTreeWalker::Walk(TObject* root)
{
    if (!root)
        return;
    fPath.clear();
    WalkNode(root, 0);
}

void Tv3dTreeWalker::WalkNode(TObject* node, int depth)
{
    BeginNode(node);
    // the parent is restored however the node's painting or children end
    struct TLeave
    {
        Tv3dTreeWalker& Walker;
        TObject* Node;
        ~TLeave()
        {
            Walker.fPath.erase(Node);
            Walker.EndNode(Node);
        }
    } leave{*this, node};
    fPath.insert(node);
    Visit(node);
    // A node at depth 256 is still painted, but its children are not visited.
    if (depth >= kMaxDepth || !node)
        return;
    TutlChildrenEnumerator* enumerator = Tv3dChildrenEnumeratorProvider::Instance().FindEnumerator(node->ClassType());
    if (!enumerator)
        return;
    const TutlNodeList children = enumerator->GetChildren(node);
    // fPath holds just the ancestors of the current node, so an object reached along two separate
    // branches is painted twice, while a cycle is cut.
    for (TObject* child : children)
        if (child && !fPath.count(child))
            WalkNode(child, depth + 1);
}

} // namespace sy
