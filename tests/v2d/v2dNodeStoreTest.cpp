#include "v2d/v2dNodeStore.h"
#include "v2d/v2dLines.h"
#include "v2d/v2dNewTexts.h"
#include "v2d/v2dQueries.h"
#include "v2d/v2dViewManager.h"

#include "v2dTestSupport.h"

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

namespace sy
{
namespace
{

using namespace sy::test;

// A block of a given size that notes its destruction.
template <std::size_t N> struct TBlock : Tv2dStoredBlock
{
    explicit TBlock(int* gone = nullptr) : Gone(gone) {}
    ~TBlock()
    {
        if (Gone)
            ++*Gone;
    }
    int* Gone;
    unsigned char Bytes[N]{};
};

struct TThrowing : Tv2dStoredBlock
{
    TThrowing() { throw std::runtime_error("no"); }
    unsigned char Bytes[24]{};
};

TEST(v2dNodeStore, BlocksFollowOneAnotherAndFreedOnesAreTakenAgainBySize)
{
    Tv2dNodeStoreHandle handle;
    Tv2dNodeStore* store = handle.Get();
    std::vector<TBlock<40>*> blocks;
    for (int i = 0; i < 5; ++i)
        blocks.push_back(new (store) TBlock<40>());
    EXPECT_EQ(store->LiveBlocks(), 5u);
    // made in a row, they lie in a row: the order drawing walks them
    const auto step = reinterpret_cast<std::uintptr_t>(blocks[1]) - reinterpret_cast<std::uintptr_t>(blocks[0]);
    EXPECT_GE(step, sizeof(TBlock<40>));
    EXPECT_EQ(step % 16, 0u);
    for (size_t i = 1; i < blocks.size(); ++i)
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(blocks[i]) - reinterpret_cast<std::uintptr_t>(blocks[i - 1]),
                  step);
    TBlock<40>* freed = blocks[2];
    delete freed;
    EXPECT_EQ(store->LiveBlocks(), 4u);
    // a block of another size does not take the freed place, one of the size does
    auto* other = new (store) TBlock<100>();
    EXPECT_NE(static_cast<void*>(other), static_cast<void*>(freed));
    auto* again = new (store) TBlock<40>();
    EXPECT_EQ(static_cast<void*>(again), static_cast<void*>(freed));
    // blocks past the store's sizes and blocks without a store come from the heap
    auto* big = new (store) TBlock<Tv2dNodeStore::kMaxBlock>();
    auto* plain = new TBlock<40>();
    EXPECT_EQ(store->LiveBlocks(), 6u);
    delete big;
    delete plain;
    delete other;
    delete again;
    blocks.erase(blocks.begin() + 2);
    for (auto* b : blocks)
        delete b;
    EXPECT_EQ(store->LiveBlocks(), 0u);
    // a constructor that throws gives its block back
    EXPECT_THROW((void)new (store) TThrowing(), std::runtime_error);
    EXPECT_EQ(store->LiveBlocks(), 0u);
}

TEST(v2dNodeStore, ChunksFollowWhatIsMadeAndAStoreOutlivesItsOwnerWhileBlocksLive)
{
    int gone = 0;
    std::vector<TBlock<40>*> kept;
    {
        Tv2dNodeStoreHandle handle;
        Tv2dNodeStore* store = handle.Get();
        const size_t perChunk = Tv2dNodeStore::kChunkBytes / 64;
        for (size_t i = 0; i < 3 * perChunk; ++i)
            kept.push_back(new (store) TBlock<40>(&gone));
        EXPECT_EQ(store->ChunkBytes(), 3 * Tv2dNodeStore::kChunkBytes);
        // freed and made again: no chunk more
        for (size_t i = 0; i < perChunk; ++i)
        {
            delete kept.back();
            kept.pop_back();
        }
        for (size_t i = 0; i < perChunk; ++i)
            kept.push_back(new (store) TBlock<40>(&gone));
        EXPECT_EQ(store->ChunkBytes(), 3 * Tv2dNodeStore::kChunkBytes);
    }
    // the owner is gone; the blocks are still good (the sanitizer watches)
    for (auto* b : kept)
        b->Bytes[0] = 1;
    for (auto* b : kept)
        delete b;
    EXPECT_EQ(gone, int(Tv2dNodeStore::kChunkBytes / 64 * 4));
}

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer catches a block used after it was freed, as on the heap.
TEST(v2dNodeStoreDeathTest, ABlockUsedAfterItWasFreedIsCaught)
{
    Tv2dNodeStoreHandle handle;
    auto* freed = new (handle.Get()) TBlock<40>();
    auto* kept = new (handle.Get()) TBlock<40>();
    volatile unsigned char* bytes = freed->Bytes;
    delete freed;
    EXPECT_DEATH(bytes[3] = 1, "use-after-poison");
    delete kept;
}
#endif

using v2dNodeStoreView = V2dFixture;

// The nodes of a view's objects (list, layer, group and index nodes) come
// from the view's store and all go back when the objects go; a node a
// search still holds keeps its memory after the view is gone.
TEST_F(v2dNodeStoreView, AViewsNodesComeFromItsStoreAndGoBack)
{
    auto vm = Tv2dViewManager::CreateForScreen(canvas);
    const size_t before = vm->NodeStore().LiveBlocks();
    TOwner a, b;
    vm->SetCurrentLayer("L");
    vm->BeginUpdate();
    for (int i = 0; i < 10; ++i)
    {
        vm->AddObject(std::make_unique<Tv2dLine>(lkSegment, i * 10, 0, i * 10 + 5, 5, true), &a, "", 3, 0);
        vm->AddObject(std::make_unique<Tv2dLine>(lkSegment, i * 10, 50, i * 10 + 5, 55, true), &b, "", 3, 0);
    }
    vm->EndUpdate();
    // a list node, a layer node, a group node and an index entry each
    EXPECT_EQ(vm->NodeStore().LiveBlocks() - before, 20u * 4);
    vm->DeleteOwner(&a);
    EXPECT_EQ(vm->NodeStore().LiveBlocks() - before, 10u * 4);
    Tv2dRangeQuery q(okLines, &canvas);
    q.SetWorldBox(TgeoBoundingBox2D(-1e3, -1e3, 1e3, 1e3), true);
    vm->RunQuery(q);
    int found = 0;
    for (q.First(); !q.Eof(); q.Next())
    {
        EXPECT_EQ(q.CurrentOwner(), &b);
        ++found;
    }
    EXPECT_EQ(found, 10);
    // a reference outliving the view keeps the node and its object readable
    Tv2dObjectNode* held = nullptr;
    vm->DisplayList.GetViewList(0).ForEachNode(
        [&](Tv2dObjectNode& n)
        {
            if (!held)
                held = n.AddRef();
        });
    ASSERT_NE(held, nullptr);
    vm.reset();
    EXPECT_EQ(held->Object->Owner, &b);
    held->Release();
}

// Objects without extent (texts) are entered in the index by a reference
// of their own: it comes from the view's store too, whether the object was
// made there or on the heap, and goes back when its owner goes, also after
// a search has visited it.
TEST_F(v2dNodeStoreView, TheIndexReferencesOfObjectsWithoutExtentComeFromTheStore)
{
    auto vm = Tv2dViewManager::CreateForScreen(canvas);
    const size_t before = vm->NodeStore().LiveBlocks();
    TOwner a, b;
    auto text = [](auto made, double x)
    {
        made->SetText("T", x, 0, 0, 1);
        return made;
    };
    vm->BeginUpdate();
    std::vector<std::unique_ptr<Tv2dObject>> run;
    for (int i = 0; i < 5; ++i)
    {
        vm->AddObject(text(vm->Make<Tv2dNewText>(true), 10.0 * i), &a, "", 3, 0);
        run.push_back(text(std::make_unique<Tv2dNewText>(true), 10.0 * i));
    }
    vm->AddObjects(run, &b, "", 3, 0);
    vm->EndUpdate();
    // a's: the text, its list node, group node and index reference; b's
    // the same without the text
    EXPECT_EQ(vm->NodeStore().LiveBlocks() - before, 5u * 4 + 5u * 3);
    {
        Tv2dRangeQuery q(okTexts, &canvas);
        q.SetWorldBox(TgeoBoundingBox2D(-1e3, -1e3, 1e3, 1e3), true);
        vm->RunQuery(q);
        int found = 0;
        for (q.First(); !q.Eof(); q.Next())
            ++found;
        EXPECT_EQ(found, 10);
    }
    vm->DeleteOwner(&b);
    EXPECT_EQ(vm->NodeStore().LiveBlocks() - before, 5u * 4);
    vm->DeleteOwner(&a);
    EXPECT_EQ(vm->NodeStore().LiveBlocks(), before);
}

// The display objects a painter makes with the view's Make lie in the
// view's store beside their nodes, and go back to it however they end: freed
// alone, with their owner, with the view, or after the view is gone.
TEST_F(v2dNodeStoreView, ObjectsMadeForAViewComeFromItsStoreAndGoBackHoweverTheyEnd)
{
    auto vm = Tv2dViewManager::CreateForScreen(canvas);
    const size_t before = vm->NodeStore().LiveBlocks();
    TOwner a, b;
    vm->BeginUpdate();
    std::vector<Tv2dObjectNode*> nodes;
    for (int i = 0; i < 10; ++i)
        nodes.push_back(vm->AddObject(vm->Make<Tv2dLine>(lkSegment, i * 10, 0, i * 10 + 5, 5, true),
                                      i % 2 ? &b : &a, "", 3, 0));
    vm->EndUpdate();
    // the object and its list, group and index nodes (no layer is current)
    EXPECT_EQ(vm->NodeStore().LiveBlocks() - before, 10u * 4);
    // each object lies just before its list node (a chunk may end between
    // them once): drawing walks them in the order they were made
    int beside = 0;
    for (Tv2dObjectNode* n : nodes)
    {
        const auto object = reinterpret_cast<std::uintptr_t>(n->Object),
                   node = reinterpret_cast<std::uintptr_t>(n);
        if (object < node && node - object < 1024)
            ++beside;
    }
    EXPECT_GE(beside, 9);
    // freed alone, never added
    auto alone = vm->Make<Tv2dLine>(lkSegment, 0, 0, 1, 1, true);
    EXPECT_EQ(vm->NodeStore().LiveBlocks() - before, 10u * 4 + 1);
    alone.reset();
    EXPECT_EQ(vm->NodeStore().LiveBlocks() - before, 10u * 4);
    // with its owner
    vm->DeleteOwner(&a);
    EXPECT_EQ(vm->NodeStore().LiveBlocks() - before, 5u * 4);
    // made for the view and outliving it, and a copy on the heap
    auto kept = vm->Make<Tv2dLine>(lkSegment, 1, 2, 3, 4, true);
    vm.reset();
    EXPECT_EQ(kept->Line->P2.X, 3);
    std::unique_ptr<Tv2dObject> copy = kept->Clone();
    kept.reset();
    EXPECT_TRUE(copy->IntersectsBox(TgeoBoundingBox2D(0, 0, 10, 10)));
}

// Objects too large for the store's blocks come from the heap and are freed
// there, whatever made them.
TEST_F(v2dNodeStoreView, AnObjectPastTheStoresBlocksComesFromTheHeap)
{
    struct TBigLine : Tv2dLine
    {
        TBigLine() : Tv2dLine(lkSegment, 0, 0, 1, 1, true) {}
        unsigned char Bytes[Tv2dNodeStore::kMaxBlock]{};
    };
    auto vm = Tv2dViewManager::CreateForScreen(canvas);
    const size_t before = vm->NodeStore().LiveBlocks();
    auto big = vm->Make<TBigLine>();
    EXPECT_EQ(vm->NodeStore().LiveBlocks(), before);
    TOwner a;
    vm->AddObject(std::move(big), &a, "", 3, 0);
    EXPECT_EQ(vm->NodeStore().LiveBlocks() - before, 3u);
    vm->DeleteOwner(&a);
    EXPECT_EQ(vm->NodeStore().LiveBlocks(), before);
}

} // namespace
} // namespace sy
