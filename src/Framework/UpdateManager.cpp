#include "Framework/UpdateManager.h"

#include "Framework/CachedCasts.h"
#include "Utils/utlAssert.h"

#include <algorithm>
#include <utility>

namespace sy
{

namespace
{

std::unique_ptr<TUpdateManager>& ManagerSingleton()
{
    static std::unique_ptr<TUpdateManager> instance;
    return instance;
}

bool& ManagerDestroyed()
{
    static bool destroyed = false;
    return destroyed;
}

// Lists a message on the message stack for the time of its dispatch and
// notes on the way out whether the message survived it (a message with the
// keep flag may be destroyed by its owner meanwhile; its entry then forgets
// it, and nobody may touch it again).
class TDispatchEntry
{
public:
    TDispatchEntry(TMessageNode*& top, TMessage* message, bool& survived)
        : fNode(top, message), fSurvived(survived)
    {
    }
    TDispatchEntry(const TDispatchEntry&) = delete;
    TDispatchEntry& operator=(const TDispatchEntry&) = delete;
    ~TDispatchEntry() { fSurvived = Alive(); }

    bool Alive() const noexcept { return fNode.Message() != nullptr; }

private:
    TMessageNode fNode;
    bool& fSurvived;
};

} // namespace

// ---------------------------------------------------------------------------
// TObserver

UpdateManager::TObserver::~TObserver()
{
    // never creates the manager: at program end it may be gone already
    if (ManagerDestroyed())
        return;
    if (auto& manager = ManagerSingleton())
        manager->RemoveObject(this);
}

// ---------------------------------------------------------------------------
// Messages

TMessage::~TMessage()
{
    for (auto* entry = fStackEntries; entry; entry = entry->fNextOfMessage)
        entry->fMessage = nullptr;
}

std::unique_ptr<TMessage> TMessage::Clone() const
{
    auto clone = std::make_unique<TMessage>(nullptr, 0, 0);
    clone->Assign(*this);
    return clone;
}

void TMessage::Assign(const TMessage& source)
{
    Subject = source.Subject;
    Flags = source.Flags;
    Code = source.Code;
}

void TMessage::Release()
{
    if (!Keep)
        delete this;
}

std::unique_ptr<TMessage> TStringMessage::Clone() const
{
    auto clone = std::make_unique<TStringMessage>(nullptr, std::string());
    clone->Assign(*this);
    return clone;
}

void TStringMessage::Assign(const TMessage& source)
{
    TMessage::Assign(source);
    if (auto* text = dynamic_cast<const TStringMessage*>(&source))
        Text = text->Text;
}

TMessageNode::TMessageNode(TMessageNode*& top, TMessage* message) : fTop(top), fBelow(top), fMessage(message)
{
    top = this;
    if (fMessage)
    {
        fNextOfMessage = fMessage->fStackEntries;
        fMessage->fStackEntries = this;
    }
}

TMessageNode::TMessageNode(TMessageNode*& top) : fTop(top), fBelow(top), fMessage(nullptr)
{
    top = this;
}

TMessageNode::~TMessageNode()
{
    // entries are popped in the order they were pushed
    SY_ASSERT_NOTHROW(fTop == this, "");
    fTop = fBelow;
    if (fMessage)
        for (auto** link = &fMessage->fStackEntries; *link; link = &(*link)->fNextOfMessage)
            if (*link == this)
            {
                *link = fNextOfMessage;
                break;
            }
}

void TMessageList::Clear()
{
    auto items = std::move(fItems);
    fItems.clear();
    for (auto* message : items)
        message->Release();
}

TMessage* TMessageList::Get(int index) const noexcept
{
    if (index < 0 || index >= Count())
        return nullptr;
    return fItems[static_cast<std::size_t>(index)];
}

// ---------------------------------------------------------------------------
// Locks and references

void TSuspensionLock::Unlock()
{
    --fLockCount;
    SY_ASSERT(fLockCount >= 0, ClassName() + " invariant: fLockCount >= 0");
}

std::int32_t TReference::GetPriority() const
{
    if (auto* priority = CachedCast<IObserverPriority>(fReferent))
        return priority->GetPriority();
    return 0;
}

TReference* TReference::AddRef()
{
    ++fRefCount;
    return this;
}

void TReference::Release()
{
    // counted references are the only owners
    if (--fRefCount == 0)
        delete this;
}

void TReferenceQueue::Add(TReference* reference)
{
    if (!reference)
        return;
    if (fIndex)
    {
        if (!fIndex->Find(reference))
            fIndex->Add(reference, reference);
    }
    else if (fItems.size() + 1 >= kIndexedFrom)
    {
        fIndex = std::make_unique<TAddressMap<TReference>>();
        for (auto* listed : fItems)
            if (!fIndex->Find(listed))
                fIndex->Add(listed, listed);
        if (!fIndex->Find(reference))
            fIndex->Add(reference, reference);
    }
    fItems.push_back(reference->AddRef());
    auto priority = reference->GetPriority();
    for (auto i = fItems.size() - 1; i > 0 && priority < fItems[i - 1]->GetPriority(); --i)
        std::swap(fItems[i], fItems[i - 1]);
}

void TReferenceQueue::Dropped(TReference* reference) noexcept
{
    // every listing of a reference leaves together (they share the
    // referent), so the index forgets it at the first
    if (fIndex)
        fIndex->Remove(reference);
}

void TReferenceQueue::Clear() noexcept
{
    auto items = std::move(fItems);
    fItems.clear();
    fIndex.reset();
    for (auto* reference : items)
        reference->Release();
}

TReference* TReferenceQueue::GetItem(int index) const noexcept
{
    if (index < 0 || index >= Count())
        return nullptr;
    return fItems[static_cast<std::size_t>(index)];
}

bool TReferenceQueue::RemoveObject(TObject* object) noexcept
{
    if (!object)
        return false;
    // the common case holds none: no allocation then
    if (std::none_of(fItems.begin(), fItems.end(), [object](TReference* r) { return r->Referent() == object; }))
        return false;
    std::vector<TReference*> dropped;
    std::erase_if(fItems,
                  [&](TReference* reference)
                  {
                      if (reference->Referent() != object)
                          return false;
                      Dropped(reference);
                      dropped.push_back(reference);
                      return true;
                  });
    for (auto* reference : dropped)
        reference->Release();
    return true;
}

bool TReferenceQueue::Remove(TReference* reference) noexcept
{
    if (!reference || !Contains(reference))
        return false;
    Dropped(reference);
    for (auto count = std::erase(fItems, reference); count > 0; --count)
        reference->Release();
    return true;
}

bool TReferenceQueue::Contains(const TReference* reference) const noexcept
{
    if (fIndex)
        return reference && fIndex->Find(reference) != nullptr;
    return std::find(fItems.begin(), fItems.end(), reference) != fItems.end();
}

TReferenceQueue TReferenceQueue::Snapshot() const
{
    TReferenceQueue snapshot;
    snapshot.AssignLive(*this);
    return snapshot;
}

void TReferenceQueue::Purge() noexcept
{
    // the common case has nothing to drop: no allocation then
    if (std::none_of(fItems.begin(), fItems.end(), [](TReference* r) { return r->IsEmpty(); }))
        return;
    std::vector<TReference*> dropped;
    std::erase_if(fItems,
                  [&](TReference* reference)
                  {
                      if (!reference->IsEmpty())
                          return false;
                      Dropped(reference);
                      dropped.push_back(reference);
                      return true;
                  });
    for (auto* reference : dropped)
        reference->Release();
}

void TReferenceQueue::AssignLive(const TReferenceQueue& source)
{
    if (&source == this)
    {
        Purge();
        return;
    }
    Clear();
    fItems.reserve(source.fItems.size());
    for (auto* reference : source.fItems)
        if (!reference->IsEmpty())
            fItems.push_back(reference->AddRef());
    // a snapshot is walked, never searched: its index, should it need one,
    // comes with its next Add
}

void TObserverNode::CreateLock()
{
    if (!fLock)
        fLock = std::make_unique<TSuspensionLock>();
}

// ---------------------------------------------------------------------------
// TObservedSubjects

TObservedSubjects::TObservedSubjects() = default;

TObservedSubjects::~TObservedSubjects()
{
    Clear();
}

TObserverQueue* TObservedSubjects::Find(const TObject* subject) const noexcept
{
    return fTable.Find(subject);
}

TObserverQueue* TObservedSubjects::Obtain(const TObject* subject)
{
    if (auto* queue = Find(subject))
        return queue;
    auto queue = std::make_unique<TObserverQueue>();
    fTable.Add(subject, queue.get());
    return queue.release(); // the table's now
}

bool TObservedSubjects::Remove(const TObject* subject) noexcept
{
    auto* queue = fTable.Remove(subject);
    if (!queue)
        return false;
    Dispose(queue);
    return true;
}

void TObservedSubjects::Clear() noexcept
{
    for (TObserverQueue* queue : fTable.ExtractAll())
        Dispose(queue);
}

int TObservedSubjects::Count() const noexcept
{
    return static_cast<int>(fTable.Count());
}

void TObservedSubjects::Dispose(TObserverQueue* queue) noexcept
{
    queue->Queue.Clear();
    if (queue->fBusy > 0)
        queue->fDoomed = true;
    else
        std::unique_ptr<TObserverQueue> doomed(queue);
}

// ---------------------------------------------------------------------------
// TSentStringStack

TSentStringStack::~TSentStringStack()
{
    // unlinked one by one: no recursion over a long stack
    while (fTop)
        Pop();
}

void TSentStringStack::Pop()
{
    if (fTop)
        fTop = std::move(fTop->Next);
}

int TSentStringStack::Count() const noexcept
{
    int count = 0;
    for (auto* entry = fTop.get(); entry; entry = entry->Next.get())
        ++count;
    return count;
}

// ---------------------------------------------------------------------------
// TUpdateManager

TUpdateManager* TUpdateManager::CreateInstance()
{
    if (ManagerDestroyed())
        return nullptr;
    auto& instance = ManagerSingleton();
    if (!instance)
        instance = std::make_unique<TUpdateManager>();
    sInstance = instance.get();
    return sInstance;
}

void TUpdateManager::DestroySingleton()
{
    ManagerDestroyed() = true;
    sInstance = nullptr;
    auto doomed = std::move(ManagerSingleton());
    doomed.reset();
}

TUpdateManager::TUpdateManager()
    : fIdleNode(fMessageTop)
{
    ++sObserversChanged;
}

TUpdateManager::~TUpdateManager()
{
    SY_ASSERT_NOTHROW(ManagerSingleton().get() != this, "");
    // destroyed as a static at exit: observers released after it must not
    // reach it
    if (ManagerSingleton().get() == this)
    {
        ManagerDestroyed() = true;
        sInstance = nullptr;
    }
    ++sObserversChanged;
    fSubjects.Clear();
    for (TObserverNode* node : fObserverNodes.ExtractAll())
    {
        node->Clear();
        node->Release();
    }
    fBroadcastQueue.Queue.Clear();
}

TObserverNode* TUpdateManager::FindNode(const TObject* observer) const noexcept
{
    return fObserverNodes.Find(observer);
}

int TUpdateManager::ObserverNodeCount() const noexcept
{
    return static_cast<int>(fObserverNodes.Count());
}

int TUpdateManager::ListingCount(const TObject* subject) const noexcept
{
    const auto* queue = fSubjects.Find(subject);
    return queue ? queue->Queue.Count() : 0;
}

void TUpdateManager::PurgeListings(const TObject* subject) noexcept
{
    // a delivery running over the queue walks its own snapshot
    if (auto* queue = fSubjects.Find(subject))
        queue->Queue.Purge();
}

void TUpdateManager::Notify(TObject* subject, std::uint32_t code, TMessageFlag flags, bool guard)
{
    // While suspended a message would only be made to be freed again (a
    // floor's rebuild notifies many thousand times under suspension).
    if (IsSuspended())
        return;
    Dispatch(std::make_unique<TMessage>(subject, code, flags), guard);
}

void TUpdateManager::Dispatch(std::unique_ptr<TMessage> message, bool guard)
{
    if (message)
        message->Keep = false;
    Dispatch(message.release(), guard);
}

void TUpdateManager::ReleaseAfterDispatch(TMessage* message) noexcept
{
    // An observer may dispatch the very message it is handling; it is then
    // released by the outermost dispatch, never under a running delivery.
    if (message && !message->IsDispatching())
        message->Release();
}

void TUpdateManager::Dispatch(TMessage* message, bool guard)
{
    if (!message)
        return;
    if (IsSuspended())
    {
        ReleaseAfterDispatch(message);
        return;
    }
    bool survived = true;
    try
    {
        TDispatchEntry entry(fMessageTop, message, survived);
        auto flags = message->Flags;
        if (flags & mfAllObservers)
            DeliverToAll(message, guard);
        else
        {
            if (flags & mfSubjectObservers)
                if (auto* queue = fSubjects.Find(message->Subject))
                    Deliver(*queue, message, guard);
            if ((flags & mfBroadcast) && entry.Alive())
                Deliver(fBroadcastQueue, message, guard);
        }
    }
    catch (...)
    {
        if (survived)
            ReleaseAfterDispatch(message);
        throw;
    }
    if (survived)
        ReleaseAfterDispatch(message);
}

void TUpdateManager::DeliverToAll(TMessage* message, bool guard)
{
    TObserverQueue all;
    fObserverNodes.ForEach([&all](TObserverNode* node) { all.Queue.Add(node); });
    Deliver(all, message, guard);
}

void TUpdateManager::NotifySubjectObservers(TObject* subject, TMessage* message, bool guard)
{
    if (!message || IsSuspended())
        return;
    if (auto* queue = fSubjects.Find(subject))
    {
        bool survived = true; // the caller's business
        TDispatchEntry entry(fMessageTop, message, survived);
        Deliver(*queue, message, guard);
    }
}

void TUpdateManager::SendToObserver(TObject* observer, TMessage* message)
{
    if (!message)
        return;
    bool survived = true;
    try
    {
        if (!IsSuspended())
            if (auto* node = FindNode(observer))
            {
                TDispatchEntry entry(fMessageTop, message, survived);
                // counted for the call: the observer may remove itself
                node->AddRef();
                struct TRelease
                {
                    TObserverNode* Node;
                    ~TRelease() { Node->Release(); }
                } release{node};
                DeliverToNode(*node, message);
            }
    }
    catch (...)
    {
        if (survived)
            ReleaseAfterDispatch(message);
        throw;
    }
    if (survived)
        ReleaseAfterDispatch(message);
}

void TUpdateManager::SendToObserver(TObject* observer, std::unique_ptr<TMessage> message)
{
    if (message)
        message->Keep = false;
    SendToObserver(observer, message.release());
}

void TUpdateManager::NotifyObserver(TObject* subject, TObject* observer, std::uint32_t code)
{
    SendToObserver(observer, std::make_unique<TMessage>(subject, code, mfSubjectObservers));
}

void TUpdateManager::Deliver(TObserverQueue& queue, TMessage* message, bool guard)
{
    // Keeps the queue alive should its subject be removed by an observer.
    struct TBusy
    {
        TObserverQueue& Queue;
        explicit TBusy(TObserverQueue& queue) : Queue(queue) { ++Queue.fBusy; }
        ~TBusy()
        {
            if (--Queue.fBusy == 0 && Queue.fDoomed)
                std::unique_ptr<TObserverQueue> doomed(&Queue);
        }
    } busy(queue);

    if (guard && !queue.Guard)
        queue.Guard = std::make_unique<TSuspensionLock>();
    bool held = false;
    if (queue.Guard)
    {
        held = queue.Guard->IsLocked();
        queue.Guard->Lock();
    }
    // Gives the guard back, and a guarded delivery destroys it, whether or
    // not it created it: so the first nested delivery to this queue is
    // dropped, and after a guarded one the later ones go through.
    struct TGiveBack
    {
        TObserverQueue& Queue;
        bool Guarded;
        ~TGiveBack()
        {
            if (Queue.Guard && Queue.Guard->IsLocked())
                Queue.Guard->Unlock();
            if (Guarded)
                Queue.Guard.reset();
        }
    } giveBack{queue, guard};

    if (held)
        return;
    queue.Queue.Purge();
    auto snapshot = queue.Queue.Snapshot();
    for (int i = 0; i < snapshot.Count(); ++i)
        DeliverToNode(*static_cast<TObserverNode*>(snapshot.GetItem(i)), message);
}

void TUpdateManager::DeliverToNode(TObserverNode& node, TMessage* message)
{
    // looked up at its turn: an observer removed meanwhile gets nothing
    auto* observer = node.Observer();
    if (!observer)
        return;
    auto* lock = node.Lock();
    if (lock && lock->IsLocked())
        return; // still busy with an earlier message
    if (!lock)
    {
        observer->Update(message);
        return;
    }
    lock->Lock();
    struct TUnlock
    {
        TSuspensionLock* Lock;
        ~TUnlock() { Lock->Unlock(); }
    } unlock{lock};
    observer->Update(message);
}

bool TUpdateManager::SupportsObserver(TObject* observer) noexcept
{
    return CachedCast<IObserver>(observer) != nullptr;
}

void TUpdateManager::Subscribe(TObject* subject, TObject* observer, bool withLock)
{
    if (!subject || !observer)
        return;
    SY_ASSERT(subject != observer, "");
    auto* intf = CachedCast<IObserver>(observer);
    if (!intf)
        return;
    auto* node = FindNode(observer);
    if (!node)
    {
        auto created = std::make_unique<TObserverNode>(observer, intf);
        fObserverNodes.Add(observer, created.get());
        node = created.release(); // counted by the node table from here on
        node->AddRef();
    }
    if (withLock)
        node->CreateLock();
    auto* queue = fSubjects.Obtain(subject);
    if (!queue->Queue.Contains(node))
    {
        ++sObserversChanged;
        queue->Queue.Add(node);
    }
}

void TUpdateManager::Unsubscribe(TObject* subject, TObject* observer) noexcept
{
    // a joint applied asks that its walls stop observing each other, which
    // they mostly do not
    // every live listing of the observer is its node's (a node cleared when
    // its observer left has no observer to match)
    if (auto* queue = fSubjects.Find(subject))
        if (auto* node = FindNode(observer))
            if (queue->Queue.Remove(node))
                ++sObserversChanged;
}

void TUpdateManager::RemoveObject(TObject* object) noexcept
{
    if (!object)
        return;
    // every freed object is forgotten here: most never were a subject
    if (fSubjects.Remove(object))
        ++sObserversChanged;
    RemoveObserverNode(object);
}

void TUpdateManager::RemoveObserverNode(TObject* observer) noexcept
{
    if (auto* node = fObserverNodes.Remove(observer))
    {
        ++sObserversChanged;
        node->Clear();
        node->Release();
    }
}

std::vector<TObject*> TUpdateManager::GetObservers(TObject* subject) const
{
    std::vector<TObject*> result;
    AppendObservers(subject, result);
    return result;
}

void TUpdateManager::AppendObservers(TObject* subject, std::vector<TObject*>& observers) const
{
    if (auto* queue = fSubjects.Find(subject))
        for (int i = 0; i < queue->Queue.Count(); ++i)
            if (auto* observer = queue->Queue.GetItem(i)->Referent())
                observers.push_back(observer);
}

void TUpdateManager::Resume()
{
    --fSuspendCount;
    SY_ASSERT(fSuspendCount >= 0, ClassName() + " invariant: fLockCount >= 0");
}

void TUpdateManager::PushStatusText(const std::string& text)
{
    TStringMessage message(this, text);
    message.Keep = true; // ours, on this frame
    fStatusTexts.Push(text);
    Deliver(fBroadcastQueue, &message, true);
}

void TUpdateManager::PopStatusText()
{
    fStatusTexts.Pop();
    TStringMessage message(this, fStatusTexts.Top());
    message.Keep = true;
    Deliver(fBroadcastQueue, &message, true);
}

} // namespace sy
