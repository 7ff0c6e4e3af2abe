/*
 * Implements the list, the hash table and their iterators, plus a graph walker that uses the table
 * to remember what it has queued. Elements enter through a node that takes a reference, and
 * removal unlinks the node, gives the reference back under the container's owns flag and then lets
 * the node die. Iterators register with their collection, and the structural changes assert that
 * none is registered, so cursors can be raw node pointers. A destructor cuts surviving iterators
 * loose before it frees nodes.
 */
#include "Utils/utlClasses.h"

#include "Utils/utlAssert.h"
#include "Utils/utlObjects.h"

#include <algorithm>
#include <cstdlib>

namespace sy::utlClasses
{

// --- TutlObjectNode ---------------------------------------------------------------

TutlObjectNode::TutlObjectNode(TObject* element) : fReference(TutlRefCountedObject::AcquireRef(element)) {}

TutlObjectNode::~TutlObjectNode()
{
    // Destroying a node never frees a plain element; a container that owns its objects must call
    // ReleaseElement(true) first, after which this call finds the node empty.
    ReleaseElement(false);
}

TObject* TutlObjectNode::Value() const noexcept
{
    return DereferenceProxy(fReference);
}

void TutlObjectNode::ReleaseElement(bool freePlain) noexcept
{
    fReference = TutlRefCountedObject::ReleaseRef(fReference, freePlain);
}

// --- TutlCollection ---------------------------------------------------------------

TutlCollection::~TutlCollection()
{
    SY_ASSERT_NOTHROW(!HasIterators(), "");
    DetachIterators();
}

// Clearing fCollection keeps a surviving iterator's destructor from touching the fIterators vector
// of a dead collection. CollectionGone then lets the iterator drop its own cursor.
void TutlCollection::DetachIterators() noexcept
{
    auto iterators = std::move(fIterators);
    fIterators.clear();
    for (TutlIterator* it : iterators)
    {
        it->fCollection = nullptr;
        it->CollectionGone();
    }
}

void TutlCollection::Clear()
{
    SY_ASSERT(!HasIterators(), "");
}

// An entry whose object has died still contributes a nullptr, so the result can contain nulls.
// NextOrFree destroys the iterator at the end, which also unregisters it.
std::vector<TObject*> TutlCollection::ToObjectList()
{
    std::vector<TObject*> list;
    auto it = TutlIterator::FirstOrFree(CreateIterator());
    while (it)
    {
        list.push_back(it->Current());
        it = TutlIterator::NextOrFree(std::move(it));
    }
    return list;
}

void TutlCollection::Assign(const std::vector<TObject*>&) {}

std::unique_ptr<TutlIterator> TutlCollection::CreateIterator()
{
    return nullptr;
}

// --- TutlIterator -----------------------------------------------------------------

TutlIterator::TutlIterator(TutlCollection* collection) : fCollection(collection)
{
    if (fCollection != nullptr)
        fCollection->fIterators.push_back(this);
}

TutlIterator::~TutlIterator()
{
    if (fCollection != nullptr)
    {
        auto& list = fCollection->fIterators;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
}

// Ownership passes through the call: at the end the by-value parameter goes out of scope,
// destroying the iterator and lifting its block on structural changes.
std::unique_ptr<TutlIterator> TutlIterator::FirstOrFree(std::unique_ptr<TutlIterator> iterator)
{
    if (!iterator)
        return nullptr;
    iterator->First();
    if (iterator->Eof())
        return nullptr;
    return iterator;
}

std::unique_ptr<TutlIterator> TutlIterator::NextOrFree(std::unique_ptr<TutlIterator> iterator)
{
    if (!iterator)
        return nullptr;
    iterator->Next();
    if (iterator->Eof())
        return nullptr;
    return iterator;
}

// --- TutlLinkedList ---------------------------------------------------------------

TutlLinkedList::TutlLinkedList(bool ownsObjects) : TutlCollection(ownsObjects) {}

// Detaching has to happen here, before RemoveAll, because cursors point into the nodes. The base
// destructor runs too late for that, after fNodes is gone.
TutlLinkedList::~TutlLinkedList()
{
    SY_ASSERT_NOTHROW(!HasIterators(), "");
    DetachIterators();
    RemoveAll();
}

void TutlLinkedList::Remove(TutlLinkedListNode* node) noexcept
{
    std::unique_ptr<TutlLinkedListNode> doomed = fNodes.Unlink(node);
    // The owns flag must be applied before `doomed` goes out of scope, since the node's destructor
    // would leave a plain object alive.
    doomed->ReleaseElement(fOwnsObjects);
    --fCount;
}

void TutlLinkedList::RemoveAll() noexcept
{
    while (!IsEmpty())
        Remove(fNodes.First());
}

void TutlLinkedList::Prepend(TObject* element, const TObject* key)
{
    SY_ASSERT(!HasIterators(), "");
    fNodes.PushFront(std::make_unique<TutlLinkedListNode>(element, key));
    ++fCount;
}

void TutlLinkedList::Append(TObject* element, const TObject* key)
{
    SY_ASSERT(!HasIterators(), "");
    fNodes.PushBack(std::make_unique<TutlLinkedListNode>(element, key));
    ++fCount;
}

void TutlLinkedList::RemoveByKey(const TObject* key)
{
    SY_ASSERT(!HasIterators(), "");
    TutlLinkedListNode* node = fNodes.First();
    while (node != nullptr)
    {
        // The successor is read first because Remove destroys the node.
        TutlLinkedListNode* next = fNodes.NextOf(node);
        if (node->Key == key)
            Remove(node);
        node = next;
    }
}

void TutlLinkedList::Clear()
{
    SY_ASSERT(!HasIterators(), "");
    RemoveAll();
}

// Walks the nodes directly instead of registering an iterator.
std::vector<TObject*> TutlLinkedList::ToObjectList()
{
    std::vector<TObject*> list;
    list.reserve(static_cast<size_t>(fCount));
    for (TutlLinkedListNode* n = fNodes.First(); n != nullptr; n = fNodes.NextOf(n))
        list.push_back(n->Value());
    return list;
}

void TutlLinkedList::Assign(const std::vector<TObject*>& objects)
{
    SY_ASSERT(!HasIterators(), "");
    // The objects it held so far go as the list owned them; from now on the
    // list refers to objects someone else owns.
    Clear();
    fOwnsObjects = false;
    // With the object as its own key, RemoveByKey(o) takes it out again, including every
    // repetition if the input named it more than once.
    for (TObject* o : objects)
        Append(o, o);
}

std::unique_ptr<TutlIterator> TutlLinkedList::CreateIterator()
{
    return std::make_unique<TutlLinkedListIterator>(this);
}

TutlLinkedListIterator::TutlLinkedListIterator(TutlLinkedList* list) : TutlIterator(list), fList(list)
{
    First();
}

TObject* TutlLinkedListIterator::Current() const
{
    return Eof() ? nullptr : fCursor->Value();
}

void TutlLinkedListIterator::First()
{
    fCursor = fList ? fList->fNodes.First() : nullptr;
    fPosition = 0;
}

// At the end the cursor is null and the position equals the number of nodes, 3 for a list of
// three; further calls leave both unchanged.
void TutlLinkedListIterator::Next()
{
    if (Eof())
        return;
    fCursor = fList->fNodes.NextOf(fCursor);
    ++fPosition;
}

bool TutlLinkedListIterator::Eof() const
{
    return fCursor == nullptr || fList == nullptr;
}

void TutlLinkedListIterator::CollectionGone() noexcept
{
    fList = nullptr;
    fCursor = nullptr;
}

// --- HashBoxedKey -----------------------------------------------------------------

uint32_t HashBoxedKey(const TBoxed& key, uint32_t bucketCount)
{
    // Guards the remainders below against division by zero.
    if (bucketCount == 0)
        return 0;
    // Neighbouring values share a bucket: 0 to 102 all give 0, and 1000 gives 9 with 2048 buckets.
    if (auto* c = key.AsCardinal())
        return (c->Value() / 103u) % bucketCount;
    if (auto* s = key.AsString())
    {
        uint32_t h = 0;
        // For "ab" h is 97 after the first byte, then 776 ^ 98 = 874, which is also the bucket
        // when there are 2048.
        for (unsigned char ch : s->Value())
            h = (h << 3) ^ (h >> 21) ^ ch;
        // The hash is read as signed and a negative remainder loses its sign, unlike integers
        // below, where it is shifted up. Widening to 64 bits keeps a large bucket count positive.
        const int64_t r = static_cast<int64_t>(static_cast<int32_t>(h)) % static_cast<int64_t>(bucketCount);
        return static_cast<uint32_t>(r < 0 ? -r : r);
    }
    if (auto* i = key.AsInteger())
    {
        // C++ remainders take the sign of the dividend: -1 with 2048 buckets gives -1, which
        // becomes 2047.
        const int64_t r = static_cast<int64_t>(i->Value()) % static_cast<int64_t>(bucketCount);
        return static_cast<uint32_t>(r < 0 ? r + bucketCount : r);
    }
    return 0;
}

// --- TutlTable --------------------------------------------------------------------

TutlTable::TutlTable(bool ownsObjects, TBoxedHashFunction hash, uint32_t bucketCount)
    : TutlCollection(ownsObjects), fHash(hash ? hash : &HashBoxedKey),
      fChains(bucketCount == 0 ? 1 : bucketCount)
{
}

TutlTable::~TutlTable()
{
    SY_ASSERT_NOTHROW(!HasIterators(), "");
    DetachIterators();
    RemoveAll();
}

// The second remainder keeps a caller's hash function inside fChains even if it ignores the bucket
// count. The constructor guarantees at least one bucket.
uint32_t TutlTable::BucketOf(const TBoxed& key) const
{
    return fHash(key, BucketCount()) % BucketCount();
}

// Does not look for an equal key. A second Add hides the older entry from Find, and Remove brings
// it back into view.
void TutlTable::Add(std::unique_ptr<TBoxed> key, TObject* value)
{
    SY_ASSERT(!HasIterators(), "");
    SY_ASSERT(key != nullptr, "");
    auto& chain = fChains[BucketOf(*key)];
    if (!chain)
        chain = std::make_unique<TutlChain>();
    chain->PushFront(std::make_unique<TutlBucket>(std::move(key), value));
    ++fCount;
}

// A nullptr result does not prove absence: an entry holding a null or dead object gives the same
// answer.
TObject* TutlTable::Find(const TBoxed& key) const
{
    const auto& chain = fChains[BucketOf(key)];
    if (!chain)
        return nullptr;
    for (TutlBucket* e = chain->First(); e != nullptr; e = chain->NextOf(e))
        if (e->Key->Equals(&key))
            return e->Value();
    return nullptr;
}

void TutlTable::Remove(const TBoxed& key)
{
    SY_ASSERT(!HasIterators(), "");
    const uint32_t bucket = BucketOf(key);
    auto& chain = fChains[bucket];
    if (!chain)
        return;
    for (TutlBucket* e = chain->First(); e != nullptr; e = chain->NextOf(e))
    {
        if (e->Key->Equals(&key))
        {
            // Once unlinked, the entry dies at the end of this block, so the loop must break
            // before NextOf(e) would read it.
            auto entry = chain->Unlink(e);
            entry->ReleaseElement(fOwnsObjects);
            --fCount;
            break;
        }
    }
    if (chain->IsEmpty())
        chain.reset();
}

void TutlTable::RemoveAll() noexcept
{
    for (auto& chain : fChains)
    {
        if (!chain)
            continue;
        // The unique_ptr returned by Unlink is a temporary, so each entry and its key are
        // destroyed at the end of the statement, after the value was released.
        while (TutlBucket* e = chain->First())
            chain->Unlink(e)->ReleaseElement(fOwnsObjects);
        chain.reset();
    }
    fCount = 0;
}

void TutlTable::Clear()
{
    SY_ASSERT(!HasIterators(), "");
    RemoveAll();
}

std::vector<TObject*> TutlTable::GetValues() const
{
    std::vector<TObject*> values;
    values.reserve(static_cast<size_t>(fCount));
    for (const auto& chain : fChains)
        if (chain)
            for (TutlBucket* e = chain->First(); e != nullptr; e = chain->NextOf(e))
                values.push_back(e->Value());
    return values;
}

std::unique_ptr<TutlIterator> TutlTable::CreateIterator()
{
    return std::make_unique<TutlTableIterator>(this);
}

TutlTableIterator::TutlTableIterator(TutlTable* table) : TutlIterator(table), fTable(table)
{
    First();
}

// With entries only in buckets 3 and 9, First stops at 3, the end of that chain leads to
// SeekFrom(4), which stops at 9, and SeekFrom(10) runs out with fEntry null, which is what Eof
// tests.
void TutlTableIterator::SeekFrom(uint32_t bucket) noexcept
{
    fEntry = nullptr;
    if (fTable == nullptr)
        return;
    for (fBucket = bucket; fBucket < fTable->BucketCount(); ++fBucket)
    {
        const auto& chain = fTable->fChains[fBucket];
        if (chain && !chain->IsEmpty())
        {
            fEntry = chain->First();
            return;
        }
    }
}

void TutlTableIterator::First()
{
    SeekFrom(0);
}

void TutlTableIterator::Next()
{
    if (fEntry == nullptr)
        return;
    if (TutlBucket* next = fTable->fChains[fBucket]->NextOf(fEntry))
        fEntry = next;
    else
        SeekFrom(fBucket + 1);
}

void TutlTableIterator::CollectionGone() noexcept
{
    fTable = nullptr;
    fEntry = nullptr;
}

// --- TutlTreeIterator -------------------------------------------------------------

TutlTreeIterator::TutlTreeIterator(TObject* root, TutlCollection* collection, bool depthFirst)
    : TutlIterator(collection), fRoot(root), fDepthFirst(depthFirst)
{
}

// Queues a child one level below the current node. Pushing to the front makes the walk depth-first
// with siblings in reverse: if the root lists A then B, and A lists C, the order is root, B, A, C.
// Pushing to the back gives root, A, B, C.
void TutlTreeIterator::AddChild(TObject* child)
{
    if (child == nullptr)
        return;
    if (fVisited.Find(*TBoxedCardinal::CreateForObject(child)) != nullptr)
        return;
    auto node = std::make_unique<TutlTreeIteratorNode>(child, fLevel + 1);
    if (fDepthFirst)
        fQueue.push_front(std::move(node));
    else
        fQueue.push_back(std::move(node));
    // Marked when queued rather than when visited, so a child reached through two parents is
    // queued once. The value must be non-null because the Find above tests for that; the owning
    // table takes over the released box.
    fVisited.Add(TBoxedCardinal::CreateForObject(child), BoxBoolean(true).release());
}

void TutlTreeIterator::EnumerateCurrent()
{
    TObject* node = Current();
    if (node != nullptr)
        EnumerateChildren(node, [this](TObject* child) { AddChild(child); });
}

// The constructor does not position the iterator, as EnumerateChildren belongs to the descendant
// and cannot be called from there. Until First runs, Eof reads true.
void TutlTreeIterator::First()
{
    fQueue.clear();
    fVisited.Clear();
    fCurrent = fRoot ? std::make_unique<TutlTreeIteratorNode>(fRoot, 0) : nullptr;
    fLevel = 0;
    EnumerateCurrent();
}

void TutlTreeIterator::Next()
{
    fCurrent.reset();
    if (fQueue.empty())
        return;
    fCurrent = std::move(fQueue.front());
    fQueue.pop_front();
    // Must be set before EnumerateCurrent, because AddChild derives the children's level from it.
    fLevel = fCurrent->Level;
    EnumerateCurrent();
}

} // namespace sy::utlClasses
