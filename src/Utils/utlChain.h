#pragma once
// An owning doubly linked list between a head and a tail sentinel. The
// chains of both hash tables and the linked list of the collections share it:
// entries derive from TutlChainLink and are handed in and out as unique_ptr.

#include <memory>

namespace sy
{

class TutlChainLink
{
    template <class> friend class TutlOwningChain;
    TutlChainLink* fPrev = nullptr;
    TutlChainLink* fNext = nullptr;
};

template <class E> class TutlOwningChain
{
public:
    TutlOwningChain() noexcept
    {
        fHead.fNext = &fTail;
        fTail.fPrev = &fHead;
    }
    TutlOwningChain(const TutlOwningChain&) = delete;
    TutlOwningChain& operator=(const TutlOwningChain&) = delete;
    ~TutlOwningChain() { Clear(); }

    bool IsEmpty() const noexcept { return fHead.fNext == &fTail; }
    // The first entry, nullptr when empty.
    E* First() const noexcept { return IsEmpty() ? nullptr : static_cast<E*>(fHead.fNext); }
    // The entry after `entry`, nullptr at the end.
    E* NextOf(const E* entry) const noexcept
    {
        return entry->fNext == &fTail ? nullptr : static_cast<E*>(entry->fNext);
    }

    void PushFront(std::unique_ptr<E> entry) noexcept { InsertBefore(entry.release(), fHead.fNext); }
    void PushBack(std::unique_ptr<E> entry) noexcept { InsertBefore(entry.release(), &fTail); }

    // Unlinks the entry and hands it back to the caller.
    std::unique_ptr<E> Unlink(E* entry) noexcept
    {
        TutlChainLink* link = entry;
        link->fPrev->fNext = link->fNext;
        link->fNext->fPrev = link->fPrev;
        link->fPrev = link->fNext = nullptr;
        return std::unique_ptr<E>(entry);
    }

    // Destroys every entry.
    void Clear() noexcept
    {
        while (!IsEmpty())
            Unlink(First());
    }

private:
    void InsertBefore(E* entry, TutlChainLink* before) noexcept
    {
        TutlChainLink* link = entry;
        link->fNext = before;
        link->fPrev = before->fPrev;
        before->fPrev->fNext = link;
        before->fPrev = link;
    }

    mutable TutlChainLink fHead;
    mutable TutlChainLink fTail;
};

} // namespace sy
