#pragma once
// The walk over the model that builds a 3D scene: depth first from a root
// (the selection or a floor), each object handed to its painter, the group
// a painter opens becoming the parent of everything painted for the object's
// children. The children come from enumerators registered per class (the
// nearest registered ancestor decides).

#include "Utils/utlTreeWalker.h"
#include "v3d/v3dScene.h"

#include <memory>
#include <unordered_set>
#include <vector>

namespace sy
{

class Tv3dView;

// Scene parents, last in first out; the scene owns them.
class Tv3dLocalRootStack
{
public:
    void Push(Tv3dScene::TObjectId object) { fItems.push_back(object); }
    Tv3dScene::TObjectId Pop();
    bool IsEmpty() const noexcept { return fItems.empty(); }
    int Count() const noexcept { return static_cast<int>(fItems.size()); }

private:
    std::vector<Tv3dScene::TObjectId> fItems;
};

class Tv3dChildrenEnumeratorProvider : public TutlChildrenEnumeratorProvider
{
    SY_CLASS(Tv3dChildrenEnumeratorProvider, TutlChildrenEnumeratorProvider)
public:
    static Tv3dChildrenEnumeratorProvider& Instance();
    static bool Exists() noexcept;
    static void Release();
    ~Tv3dChildrenEnumeratorProvider() override;

private:
    Tv3dChildrenEnumeratorProvider() = default;
};

class Tv3dTreeWalker : public TutlCustomTreeWalker
{
    SY_CLASS(Tv3dTreeWalker, TutlCustomTreeWalker)
public:
    // Deeper paths are not walked: no model the program reads nests this
    // deep, and a hostile file must not exhaust the stack.
    static constexpr int kMaxDepth = 256;

    explicit Tv3dTreeWalker(Tv3dView& view) : fView(&view) {}

    using TutlCustomTreeWalker::Walk;

    // Walks with the registered enumerators from root. An object already on
    // the path from the root (a wall reference among its own wall's
    // children) is not entered again.
    void Walk(TObject* root);

    void Visit(TObject*) override {}
    void BeginNode(TObject* node) override;
    void EndNode(TObject* node) override;

    const Tv3dLocalRootStack& Stack() const noexcept { return fStack; }

private:
    void WalkNode(TObject* node, int depth);

    Tv3dView* fView;
    Tv3dLocalRootStack fStack;
    std::unordered_set<const TObject*> fPath;
};

} // namespace sy
