/*
 * Serves blocks in steps of 16 bytes and recycles freed ones through one free list per block size.
 * Take looks in the free list first, then in the rest of the current chunk, and starts a new chunk
 * last. Each block handed out holds a count on the store, so the owner's Release or the Free of a
 * block, whichever comes last, deletes it.
 */
#include "v2d/v2dNodeStore.h"

#ifdef SY_ADDRESS_SANITIZER
#include <sanitizer/asan_interface.h>
#define SY_NODESTORE_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define SY_NODESTORE_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define SY_NODESTORE_POISON(p, n) ((void)(p), (void)(n))
#define SY_NODESTORE_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace sy
{

Tv2dNodeStore::~Tv2dNodeStore()
{
    for (auto& chunk : fChunks)
        SY_NODESTORE_UNPOISON(chunk.get(), kChunkBytes);
}

void Tv2dNodeStore::Release()
{
    if (--fCount == 0)
        delete this;
}

void* Tv2dNodeStore::Take(std::size_t block)
{
    if (TFree*& head = fFree[block / 16]; head)
    {
        TFree* f = head;
        SY_NODESTORE_UNPOISON(f, block);
        head = f->Next;
        return f;
    }
    // A tail too short for the block, at most 496 bytes, stays unused from here on.
    if (fNext == nullptr || std::size_t(fEnd - fNext) < block)
    {
        fChunks.push_back(std::make_unique_for_overwrite<unsigned char[]>(kChunkBytes));
        fNext = fChunks.back().get();
        fEnd = fNext + kChunkBytes;
        SY_NODESTORE_POISON(fNext, kChunkBytes);
    }
    void* p = fNext;
    fNext += block;
    SY_NODESTORE_UNPOISON(p, block);
    return p;
}

void Tv2dNodeStore::Give(void* block, std::size_t blockSize) noexcept
{
    auto* f = static_cast<TFree*>(block);
    // The link overwrites the header's Store; TakeCounted writes the header anew.
    f->Next = fFree[blockSize / 16];
    fFree[blockSize / 16] = f;
    SY_NODESTORE_POISON(block, blockSize);
}

void* Tv2dNodeStore::TakeCounted(std::size_t block)
{
    auto* h = static_cast<THeader*>(Take(block));
    ++fLive;
    ++fCount;
    h->Store = this;
    h->Block = block;
    return h + 1;
}

void* Tv2dNodeStore::AllocateFromHeap(std::size_t block)
{
    auto* h = static_cast<THeader*>(::operator new(block));
    h->Store = nullptr;
    h->Block = block;
    return h + 1;
}

void Tv2dNodeStore::Free(void* p, std::size_t) noexcept
{
    if (!p)
        return;
    THeader* h = static_cast<THeader*>(p) - 1;
    Tv2dNodeStore* store = h->Store;
    if (!store)
    {
        ::operator delete(h);
        return;
    }
    // The block goes back before the count drops, because Release may delete the store.
    store->Give(h, h->Block);
    --store->fLive;
    store->Release();
}

} // namespace sy
