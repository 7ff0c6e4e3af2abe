#pragma once
// Memory for the small blocks of one view: the display objects its painters
// make for it and their bookkeeping (list nodes, layer and group
// memberships, range entries). A view holds several of them for each of its
// display objects, a rebuild makes them by the hundred thousand
// and frees them all together: taken one after the other from large chunks
// they cost a few instructions each instead of a trip through the heap, and
// lie in memory in the order they are made, which is the order drawing and
// searching walk them. A freed block is kept for the next block of its size.
//
// A block carries its store in front of it, so that it can be freed without
// knowing where it came from; the store lives while its owner or any block
// taken from it does (blocks handed out by a view may outlive the view).
// Blocks made without a store come from the heap. One thread at a time.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

// Under the address sanitizer the free parts of the chunks are marked
// unusable, so that a node used after it was freed is caught as it would
// be on the heap.
#include "Utils/utlSanitizers.h"

namespace sy
{

class Tv2dNodeStore
{
public:
    // The new store, held once by the caller (Release when done).
    static Tv2dNodeStore* Create() { return new Tv2dNodeStore(); }
    Tv2dNodeStore(const Tv2dNodeStore&) = delete;
    Tv2dNodeStore& operator=(const Tv2dNodeStore&) = delete;

    void AddRef() { ++fCount; }
    void Release();

    // Memory for an object of the size, from the store when given (else
    // from the heap), to be freed with Free.
    static void* Allocate(std::size_t size, Tv2dNodeStore* store)
    {
        const std::size_t block = (size + sizeof(THeader) + 15) / 16 * 16;
        if (store && block <= kMaxBlock)
            return store->TakeBlock(block);
        return AllocateFromHeap(block);
    }
    static void Free(void* p, std::size_t size) noexcept;
    // The store a block came from (nullptr: the heap); p is a block that
    // Allocate gave (an object made with new of a Tv2dStoredBlock class,
    // not one inside another object or on the stack).
    static Tv2dNodeStore* StoreOf(const void* p) { return (static_cast<const THeader*>(p) - 1)->Store; }

    // Blocks handed out and not yet freed, and the bytes of the chunks.
    std::size_t LiveBlocks() const { return fLive; }
    std::size_t ChunkBytes() const { return fChunks.size() * kChunkBytes; }

    // Sizes (with the header) up to this come from the chunks.
    static constexpr std::size_t kMaxBlock = 512;
    static constexpr std::size_t kChunkBytes = 64 * 1024;

private:
    Tv2dNodeStore() = default;
    ~Tv2dNodeStore();

    struct TFree
    {
        TFree* Next;
    };
    // In front of every block: where it came from and its size with the
    // header.
    struct alignas(16) THeader
    {
        Tv2dNodeStore* Store;
        std::size_t Block;
    };
    static_assert(sizeof(THeader) == 16);
    // A block of the store, counted. The next one of the chunk is taken in
    // line (what a rebuild does for every node); a freed block of the size,
    // a new chunk and the sanitizer's marks are handled apart.
    void* TakeBlock(std::size_t block)
    {
#ifndef SY_ADDRESS_SANITIZER
        if (!fFree[block / 16] && std::size_t(fEnd - fNext) >= block)
        {
            auto* h = reinterpret_cast<THeader*>(fNext);
            fNext += block;
            ++fLive;
            ++fCount;
            h->Store = this;
            h->Block = block;
            return h + 1;
        }
#endif
        return TakeCounted(block);
    }
    void* TakeCounted(std::size_t block);
    static void* AllocateFromHeap(std::size_t block);
    void* Take(std::size_t block);
    void Give(void* block, std::size_t blockSize) noexcept;

    int64_t fCount = 1;
    std::size_t fLive = 0;
    std::vector<std::unique_ptr<unsigned char[]>> fChunks;
    unsigned char* fNext = nullptr;
    unsigned char* fEnd = nullptr;
    std::array<TFree*, kMaxBlock / 16 + 1> fFree{};
};

// The class operators of blocks a store may hold: a class derived from
// this one is made with new (store) T(...) or, without a store, with new T.
class Tv2dStoredBlock
{
public:
    static void* operator new(std::size_t size) { return Tv2dNodeStore::Allocate(size, nullptr); }
    static void* operator new(std::size_t size, Tv2dNodeStore* store)
    {
        return Tv2dNodeStore::Allocate(size, store);
    }
    static void operator delete(void* p, std::size_t size) noexcept { Tv2dNodeStore::Free(p, size); }
    // Frees the memory when the constructor throws.
    static void operator delete(void* p, Tv2dNodeStore*) noexcept { Tv2dNodeStore::Free(p, 0); }
};

// Holds one count on a store for its owner.
class Tv2dNodeStoreHandle
{
public:
    Tv2dNodeStoreHandle() : fStore(Tv2dNodeStore::Create()) {}
    ~Tv2dNodeStoreHandle() { fStore->Release(); }
    Tv2dNodeStoreHandle(const Tv2dNodeStoreHandle&) = delete;
    Tv2dNodeStoreHandle& operator=(const Tv2dNodeStoreHandle&) = delete;
    Tv2dNodeStore* Get() const { return fStore; }

private:
    Tv2dNodeStore* fStore;
};

} // namespace sy
