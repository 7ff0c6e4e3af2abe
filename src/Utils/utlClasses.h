#pragma once
// Containers that hold their elements as counted references: TutlObjects
// through their weak proxies (a dead object reads as nullptr while its entry
// stays), counted objects by their count, plain objects as plain pointers
// that the container destroys on removal only when it owns them.
//
// Every container refuses structural changes while an iterator over it is
// alive: destroy iterators (or run them to their end with NextOrFree) before
// changing the container.
//
//   auto it = TutlIterator::FirstOrFree(list.CreateIterator());
//   while (it)
//   {
//       use(it->Current());
//       it = TutlIterator::NextOrFree(std::move(it));
//   }

#include "Utils/utlBoxed.h"
#include "Utils/utlChain.h"
#include "Utils/utlRtti.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace sy
{
namespace utlClasses
{

class TutlIterator;

// Holds one element reference (AcquireRef at construction, ReleaseRef without
// freeing plain objects at destruction).
class TutlObjectNode : public TObject
{
    SY_CLASS(TutlObjectNode, TObject)

public:
    explicit TutlObjectNode(TObject* element);
    TutlObjectNode(const TutlObjectNode&) = delete;
    TutlObjectNode& operator=(const TutlObjectNode&) = delete;
    ~TutlObjectNode() override;

    // The dereferenced element (nullptr for a TutlObject that died).
    TObject* Value() const noexcept;
    // Gives the element reference back now, destroying a plain element when
    // `freePlain` is set; the node is empty afterwards.
    void ReleaseElement(bool freePlain) noexcept;

private:
    TObject* fReference;
};

class TutlCollection : public TObject
{
    SY_CLASS(TutlCollection, TObject)

public:
    explicit TutlCollection(bool ownsObjects = false) : fOwnsObjects(ownsObjects) {}
    TutlCollection(const TutlCollection&) = delete;
    TutlCollection& operator=(const TutlCollection&) = delete;
    // Fails an assertion (reported, not thrown) while iterators are alive;
    // they are cut loose and read as finished from then on.
    ~TutlCollection() override;

    // The base only checks that no iterator is alive.
    virtual void Clear();
    virtual bool IsEmpty() const = 0;
    // A new, non-owning list of the values, collected with an iterator
    // (empty when the collection offers no iterator).
    virtual std::vector<TObject*> ToObjectList();
    // The base does nothing.
    virtual void Assign(const std::vector<TObject*>& objects);
    // The base offers none.
    virtual std::unique_ptr<TutlIterator> CreateIterator();

    bool OwnsObjects() const noexcept { return fOwnsObjects; }
    bool HasIterators() const noexcept { return !fIterators.empty(); }

protected:
    // For destructors of descendants: after their own check they cut the
    // iterators loose before tearing down their nodes.
    void DetachIterators() noexcept;

    bool fOwnsObjects;

private:
    friend class TutlIterator;
    std::vector<TutlIterator*> fIterators;
};

class TutlIterator : public TObject
{
    SY_CLASS(TutlIterator, TObject)

public:
    // Registers with the collection (which may be nullptr).
    explicit TutlIterator(TutlCollection* collection);
    TutlIterator(const TutlIterator&) = delete;
    TutlIterator& operator=(const TutlIterator&) = delete;
    ~TutlIterator() override;

    virtual int GetDepth() const = 0;
    virtual TObject* Current() const = 0;
    virtual void First() = 0;
    virtual void Next() = 0;
    virtual bool Eof() const = 0;

    // First / Next; an iterator then at its end is destroyed and nullptr
    // answered, otherwise the iterator itself.
    static std::unique_ptr<TutlIterator> FirstOrFree(std::unique_ptr<TutlIterator> iterator);
    static std::unique_ptr<TutlIterator> NextOrFree(std::unique_ptr<TutlIterator> iterator);

    TutlCollection* Collection() const noexcept { return fCollection; }

protected:
    // The collection is being destroyed: drop every position into it.
    virtual void CollectionGone() noexcept {}

private:
    friend class TutlCollection;
    TutlCollection* fCollection;
};

// --- linked list ------------------------------------------------------------------

class TutlLinkedListNode : public TutlObjectNode, public TutlChainLink
{
    SY_CLASS(TutlLinkedListNode, TutlObjectNode)

public:
    TutlLinkedListNode(TObject* element, const TObject* key) : TutlObjectNode(element), Key(key) {}

    // An opaque identity given by the caller, compared by address.
    const TObject* Key;
};

// A doubly linked list keyed by an owner pointer.
class TutlLinkedList : public TutlCollection
{
    SY_CLASS(TutlLinkedList, TutlCollection)

public:
    explicit TutlLinkedList(bool ownsObjects = false);
    ~TutlLinkedList() override;

    void Prepend(TObject* element, const TObject* key);
    void Append(TObject* element, const TObject* key);
    // Removes every node with the key.
    void RemoveByKey(const TObject* key);
    int Count() const noexcept { return fCount; }

    void Clear() override;
    bool IsEmpty() const override { return fNodes.IsEmpty(); }
    // The values front to back.
    std::vector<TObject*> ToObjectList() override;
    // Clears (freeing owned objects), switches owning off for good, then
    // appends every object with itself as key.
    void Assign(const std::vector<TObject*>& objects) override;
    // Positioned on the first node; GetDepth is the position.
    std::unique_ptr<TutlIterator> CreateIterator() override;

private:
    friend class TutlLinkedListIterator;
    void Remove(TutlLinkedListNode* node) noexcept;
    void RemoveAll() noexcept;

    TutlOwningChain<TutlLinkedListNode> fNodes;
    int fCount = 0;
};

class TutlLinkedListIterator : public TutlIterator
{
    SY_CLASS(TutlLinkedListIterator, TutlIterator)

public:
    explicit TutlLinkedListIterator(TutlLinkedList* list);

    int GetDepth() const override { return fPosition; }
    TObject* Current() const override;
    void First() override;
    void Next() override;
    bool Eof() const override;

protected:
    void CollectionGone() noexcept override;

private:
    TutlLinkedList* fList;
    TutlLinkedListNode* fCursor = nullptr;
    int fPosition = 0;
};

// --- hash table from boxed keys ---------------------------------------------------

// (key, bucket count) -> bucket index.
using TBoxedHashFunction = uint32_t (*)(const TBoxed& key, uint32_t bucketCount);

// Cardinals: (value div 103) mod n; strings: a shift-xor hash of the bytes;
// integers: value mod n (negative values wrap into the table); anything else
// bucket 0.
uint32_t HashBoxedKey(const TBoxed& key, uint32_t bucketCount);

// A table entry: owns its boxed key, holds the value's element reference.
class TutlBucket : public TutlObjectNode, public TutlChainLink
{
    SY_CLASS(TutlBucket, TutlObjectNode)

public:
    TutlBucket(std::unique_ptr<TBoxed> key, TObject* value) : TutlObjectNode(value), Key(std::move(key)) {}

    std::unique_ptr<TBoxed> Key;
};

// The entries of one bucket, newest first; owns them.
class TutlChain : public TObject, public TutlOwningChain<TutlBucket>
{
    SY_CLASS(TutlChain, TObject)
};

class TutlTable : public TutlCollection
{
    SY_CLASS(TutlTable, TutlCollection)

public:
    // A hash function of nullptr means HashBoxedKey; a bucket count of 0 is
    // taken as 1.
    explicit TutlTable(bool ownsObjects, TBoxedHashFunction hash = nullptr, uint32_t bucketCount = 2048);
    ~TutlTable() override;

    // Puts a new entry at the front of the key's chain; the table keeps the key.
    void Add(std::unique_ptr<TBoxed> key, TObject* value);
    // The value of the newest entry whose key Equals the given one (kinds
    // must match); nullptr when absent.
    TObject* Find(const TBoxed& key) const;
    // Removes the newest matching entry: its value is given back with the
    // owns flag, its key destroyed.
    void Remove(const TBoxed& key);
    int Count() const noexcept { return fCount; }
    // All values: buckets in index order, each chain newest first.
    std::vector<TObject*> GetValues() const;

    void Clear() override;
    bool IsEmpty() const override { return fCount == 0; }
    // Visits the entries in the order of GetValues.
    std::unique_ptr<TutlIterator> CreateIterator() override;

    uint32_t BucketCount() const noexcept { return static_cast<uint32_t>(fChains.size()); }

private:
    friend class TutlTableIterator;
    uint32_t BucketOf(const TBoxed& key) const;
    void RemoveAll() noexcept;

    TBoxedHashFunction fHash;
    std::vector<std::unique_ptr<TutlChain>> fChains;
    int fCount = 0;
};

class TutlTableIterator : public TutlIterator
{
    SY_CLASS(TutlTableIterator, TutlIterator)

public:
    explicit TutlTableIterator(TutlTable* table);

    // Always 0: entries of a table have no depth.
    int GetDepth() const override { return 0; }
    TObject* Current() const override { return fEntry ? fEntry->Value() : nullptr; }
    void First() override;
    void Next() override;
    bool Eof() const override { return fEntry == nullptr; }

protected:
    void CollectionGone() noexcept override;

private:
    void SeekFrom(uint32_t bucket) noexcept;

    TutlTable* fTable;
    uint32_t fBucket = 0;
    TutlBucket* fEntry = nullptr;
};

// --- tree iterator ----------------------------------------------------------------

class TutlTreeIteratorNode : public TutlObjectNode
{
    SY_CLASS(TutlTreeIteratorNode, TutlObjectNode)

public:
    TutlTreeIteratorNode(TObject* element, int level) : TutlObjectNode(element), Level(level) {}
    int Level;
};

// Walks any object graph from a root, breadth-first or depth-first, without
// visiting an object twice. A descendant tells the children of a node.
class TutlTreeIterator : public TutlIterator
{
    SY_CLASS(TutlTreeIterator, TutlIterator)

public:
    using TAddChildProc = std::function<void(TObject* child)>;

    TutlTreeIterator(TObject* root, TutlCollection* collection, bool depthFirst);

    // The level of the current node (root 0).
    int GetDepth() const override { return fLevel; }
    TObject* Current() const override { return fCurrent ? fCurrent->Value() : nullptr; }
    // Starts over at the root.
    void First() override;
    void Next() override;
    bool Eof() const override { return fQueue.empty() && !fCurrent; }

    TObject* Root() const noexcept { return fRoot; }
    bool DepthFirst() const noexcept { return fDepthFirst; }

protected:
    // Calls `addChild` once for every child of `node`.
    virtual void EnumerateChildren(TObject* node, const TAddChildProc& addChild) = 0;

private:
    void AddChild(TObject* child);
    void EnumerateCurrent();

    TObject* fRoot;
    bool fDepthFirst;
    std::unique_ptr<TutlTreeIteratorNode> fCurrent;
    int fLevel = 0;
    std::deque<std::unique_ptr<TutlTreeIteratorNode>> fQueue;
    // object address -> true; the root is never entered
    TutlTable fVisited{true, nullptr, 2048};
};

} // namespace utlClasses

using utlClasses::HashBoxedKey;
using utlClasses::TBoxedHashFunction;
using utlClasses::TutlCollection;
using utlClasses::TutlIterator;
using utlClasses::TutlLinkedList;
using utlClasses::TutlLinkedListIterator;
using utlClasses::TutlLinkedListNode;
using utlClasses::TutlObjectNode;
using utlClasses::TutlTable;
using utlClasses::TutlTableIterator;
using utlClasses::TutlTreeIterator;
using utlClasses::TutlTreeIteratorNode;

} // namespace sy
