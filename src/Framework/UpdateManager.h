#pragma once
// The notification backbone. Every change of a model object travels as a
// message (subject, code, routing flags) through the update manager, which
// delivers it at once, on the calling thread, to the observers subscribed to
// that subject in ascending order of their priority. There is no queueing:
// a message is delivered completely before the sender's call returns, and
// while the manager is suspended messages are dropped, not kept.
//
// Observers may notify, subscribe and unsubscribe while being notified. Three
// things make that safe: each delivery walks a snapshot of the subject's
// queue; each observer node has a lock of its own, so an observer still busy
// with a message does not receive another; and a guarded delivery holds a
// guard on the queue, so that a message sent to the same subject from within
// the delivery is dropped.

#include "Framework/AddressMap.h"
#include "Utils/utlRtti.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sy
{

class TMessage;
class TUpdateManager;

// An object that offers interfaces and does no reference counting: its
// lifetime belongs to its owner.
class TInterfaced : public TObject
{
    SY_CLASS(TInterfaced, TObject)
};

class IObserver
{
public:
    virtual ~IObserver() = default;
    virtual void Update(TMessage* message) = 0;
};

// Lower numbers are served first. The document uses 400, the joint shells
// 200, every other observer 0.
class IObserverPriority
{
public:
    virtual ~IObserverPriority() = default;
    virtual std::int32_t GetPriority() = 0;
};

namespace UpdateManager
{

// Base class of the update manager's observers.
class TObserver : public TInterfaced, public IObserverPriority, public IObserver
{
    SY_CLASS(TObserver, TInterfaced)

    explicit TObserver(std::int32_t priority = 0) : fPriority(priority) {}
    TObserver(const TObserver&) = delete;
    TObserver& operator=(const TObserver&) = delete;
    // Removes the object from the manager (both as subject and as observer)
    // while the manager exists.
    ~TObserver() override;

    std::int32_t GetPriority() override { return fPriority; }
    // No base behaviour.
    void Update(TMessage*) override {}

private:
    std::int32_t fPriority;
};

} // namespace UpdateManager

class TMessageNode;

// Routing flags of a message. A message without one reaches nobody:
// Notify takes the flags by this type, so that no number (a 0 among them)
// can stand in their place.
enum TMessageFlag : std::uint8_t
{
    mfSubjectObservers = 1, // the observers of the subject
    mfBroadcast = 2,        // the broadcast queue
    mfAllObservers = 4,     // every registered observer; excludes the other two
};

class TMessage : public TObject
{
    SY_CLASS(TMessage, TObject)

    TMessage(TObject* subject, std::uint32_t code, std::uint8_t flags)
        : Subject(subject), Code(code), Flags(flags)
    {
    }
    TMessage(const TMessage&) = delete;
    TMessage& operator=(const TMessage&) = delete;
    // Tells the message-stack entries that still refer to it to forget it.
    ~TMessage() override;

    // A new message with the same subject, code and flags; keep flag clear.
    virtual std::unique_ptr<TMessage> Clone() const;
    // Copies subject, flags and code, not the keep flag.
    virtual void Assign(const TMessage& source);
    // Destroys the message unless its keep flag is set. Only for messages
    // whose ownership was handed over (keep flag clear, created on the heap).
    void Release();

    TObject* Subject; // not owned
    std::uint32_t Code;
    // Set: whoever created the message destroys it. Clear: the manager
    // destroys it after dispatch.
    bool Keep = false;
    std::uint8_t Flags;

    // True while the message is being dispatched (listed on the message stack).
    bool IsDispatching() const noexcept { return fStackEntries != nullptr; }

private:
    friend class TMessageNode;
    TMessageNode* fStackEntries = nullptr; // linked through TMessageNode
};

// The status-text message: subject the update manager, code 0x80000001,
// routed to the broadcast queue.
class TStringMessage : public TMessage
{
    SY_CLASS(TStringMessage, TMessage)

    static constexpr std::uint32_t StatusTextCode = 0x80000001u;

    TStringMessage(TObject* manager, std::string text)
        : TMessage(manager, StatusTextCode, mfBroadcast), Text(std::move(text))
    {
    }

    std::unique_ptr<TMessage> Clone() const override;
    void Assign(const TMessage& source) override;

    std::string Text;
};

// One entry of the manager's message stack: the message being dispatched.
// Entries live on the dispatching call's stack frame and link themselves in
// and out, so that an exception cannot leave one behind.
class TMessageNode : public TObject
{
    SY_CLASS(TMessageNode, TObject)

    TMessageNode(TMessageNode*& top, TMessage* message);
    TMessageNode(const TMessageNode&) = delete;
    TMessageNode& operator=(const TMessageNode&) = delete;
    ~TMessageNode() override;

    // nullptr when the message was destroyed while being dispatched.
    TMessage* Message() const noexcept { return fMessage; }
    TMessageNode* Below() const noexcept { return fBelow; }

protected:
    // the bottom entry
    explicit TMessageNode(TMessageNode*& top);

private:
    friend class TMessage;
    TMessageNode*& fTop;
    TMessageNode* fBelow;
    TMessage* fMessage;
    TMessageNode* fNextOfMessage = nullptr;
};

// The bottom of the message stack: no message.
class TIdleMessageNode : public TMessageNode
{
    SY_CLASS(TIdleMessageNode, TMessageNode)
    explicit TIdleMessageNode(TMessageNode*& top) : TMessageNode(top) {}
};

// A list of message clones; clearing it releases each message.
class TMessageList : public TObject
{
    SY_CLASS(TMessageList, TObject)

    TMessageList() = default;
    TMessageList(const TMessageList&) = delete;
    TMessageList& operator=(const TMessageList&) = delete;
    ~TMessageList() override { Clear(); }

    void Add(std::unique_ptr<TMessage> message) { fItems.push_back(message.release()); }
    void Clear();
    int Count() const noexcept { return static_cast<int>(fItems.size()); }
    TMessage* Get(int index) const noexcept;

private:
    std::vector<TMessage*> fItems;
};

class TSuspensionLock : public TObject
{
    SY_CLASS(TSuspensionLock, TObject)

    void Lock() { ++fLockCount; }
    // Decrements in any case; a count that was not above 0 fails the
    // invariant "<ClassName> invariant: fLockCount >= 0".
    void Unlock();
    bool IsLocked() const noexcept { return fLockCount > 0; }

private:
    std::int32_t fLockCount = 0;
};

// A counted handle on an observer object. Lives while counted: Release
// destroys it when the count drops from 1 to 0.
class TReference : public TObject
{
    SY_CLASS(TReference, TObject)

    explicit TReference(TObject* referent) : fReferent(referent) {}
    TReference(const TReference&) = delete;
    TReference& operator=(const TReference&) = delete;

    virtual bool IsEmpty() const { return fReferent == nullptr; }
    // The referent's priority; 0 when it is gone or has none.
    virtual std::int32_t GetPriority() const;
    virtual TReference* AddRef();
    virtual void Release();
    virtual void Clear() { fReferent = nullptr; }

    TObject* Referent() const noexcept { return fReferent; }
    std::int32_t RefCount() const noexcept { return fRefCount; }

protected:
    ~TReference() override = default;

private:
    TObject* fReferent;
    std::int32_t fRefCount = 0;
};

// References in ascending priority, each counted once by the queue.
class TReferenceQueue : public TObject
{
    SY_CLASS(TReferenceQueue, TObject)

    TReferenceQueue() = default;
    TReferenceQueue(TReferenceQueue&& other) noexcept
        : TObject(), fItems(std::move(other.fItems)), fIndex(std::move(other.fIndex))
    {
    }
    TReferenceQueue& operator=(TReferenceQueue&&) = delete;
    TReferenceQueue(const TReferenceQueue&) = delete;
    TReferenceQueue& operator=(const TReferenceQueue&) = delete;
    ~TReferenceQueue() override { Clear(); }

    // Appends the reference (counting it) and moves it towards the front
    // while its priority is smaller than its predecessor's: equal priorities
    // keep their insertion order. Priorities are read now.
    void Add(TReference* reference);
    void Clear() noexcept;
    int Count() const noexcept { return static_cast<int>(fItems.size()); }
    TReference* GetItem(int index) const noexcept;
    // Releases and drops every reference to the object.
    // false when the queue held no reference to the object
    bool RemoveObject(TObject* object) noexcept;
    // Releases and drops the reference wherever it is listed; false when it
    // was not.
    bool Remove(TReference* reference) noexcept;
    bool Contains(const TReference* reference) const noexcept;
    // A new queue with the live references, same order, each counted once more.
    TReferenceQueue Snapshot() const;
    // Releases and drops every reference whose referent was removed.
    void Purge() noexcept;
    // Replaces the contents with the live references of the source, same
    // order, each counted.
    void AssignLive(const TReferenceQueue& source);

private:
    // From this many references on, the queue keeps an index of them: a wall
    // observed by each of its thousand bricks asked the whole list at every
    // subscription whether it was there already.
    static constexpr std::size_t kIndexedFrom = 32;
    void Dropped(TReference* reference) noexcept;

    std::vector<TReference*> fItems;
    // every listed reference once, while there are many
    std::unique_ptr<TAddressMap<TReference>> fIndex;
};

// The manager's one record per observer object.
class TObserverNode : public TReference
{
    SY_CLASS(TObserverNode, TReference)

    TObserverNode(TObject* observer, IObserver* intf) : TReference(observer), fObserver(intf) {}

    // The observer's interface; nullptr once the node was cleared.
    IObserver* Observer() const noexcept { return IsEmpty() ? nullptr : fObserver; }
    // nullptr unless a subscription asked for it.
    TSuspensionLock* Lock() const noexcept { return fLock.get(); }
    void CreateLock();

private:
    IObserver* fObserver;
    std::unique_ptr<TSuspensionLock> fLock;
};

// A queue of observer nodes plus the guard that exists only while a guarded
// delivery runs.
class TObserverQueue : public TObject
{
    SY_CLASS(TObserverQueue, TObject)

    TObserverQueue() = default;
    TObserverQueue(const TObserverQueue&) = delete;
    TObserverQueue& operator=(const TObserverQueue&) = delete;

    TReferenceQueue Queue;
    std::unique_ptr<TSuspensionLock> Guard;

private:
    friend class TUpdateManager;
    friend class TObservedSubjects;
    // Deliveries running over this queue. A queue removed meanwhile (its
    // subject died in an observer's Update) is destroyed when the last of
    // them ends.
    int fBusy = 0;
    bool fDoomed = false;
};

// Subject object -> its observer queue, keyed by address. Owns the queues.
class TObservedSubjects : public TObject
{
    SY_CLASS(TObservedSubjects, TObject)

    TObservedSubjects();
    TObservedSubjects(const TObservedSubjects&) = delete;
    TObservedSubjects& operator=(const TObservedSubjects&) = delete;
    ~TObservedSubjects() override;

    TObserverQueue* Find(const TObject* subject) const noexcept;
    // The subject's queue, created on first use.
    TObserverQueue* Obtain(const TObject* subject);
    // Destroys the subject's queue (giving back its counts on the nodes);
    // false when it had none.
    bool Remove(const TObject* subject) noexcept;
    void Clear() noexcept;
    int Count() const noexcept;

    // Destroys a queue that left the table, or dooms it while a delivery
    // still runs over it.
    static void Dispose(TObserverQueue* queue) noexcept;

private:
    TAddressMap<TObserverQueue> fTable;
};

class TSentString : public TObject
{
    SY_CLASS(TSentString, TObject)

    TSentString(std::string text, std::unique_ptr<TSentString> next)
        : Text(std::move(text)), Next(std::move(next))
    {
    }

    std::string Text;
    std::unique_ptr<TSentString> Next;
};

// A singly linked stack of texts, top first.
class TSentStringStack : public TObject
{
    SY_CLASS(TSentStringStack, TObject)

    TSentStringStack() = default;
    TSentStringStack(const TSentStringStack&) = delete;
    TSentStringStack& operator=(const TSentStringStack&) = delete;
    ~TSentStringStack() override;

    void Push(std::string text) { fTop = std::make_unique<TSentString>(std::move(text), std::move(fTop)); }
    // Drops the top text, if any.
    void Pop();
    bool IsEmpty() const noexcept { return fTop == nullptr; }
    // The top text; empty when the stack is.
    std::string Top() const { return fTop ? fTop->Text : std::string(); }
    int Count() const noexcept;

private:
    std::unique_ptr<TSentString> fTop;
};

class TUpdateManager : public TObject
{
    SY_CLASS(TUpdateManager, TObject)

    // The singleton, created on first use; nullptr once DestroySingleton ran
    // (it is never recreated), and callers then skip their call.
    // (asked on every notification: the made one is read without a call)
    static TUpdateManager* Instance() { return sInstance ? sInstance : CreateInstance(); }
    // Destroys the singleton (program end).
    static void DestroySingleton();

    TUpdateManager();
    TUpdateManager(const TUpdateManager&) = delete;
    TUpdateManager& operator=(const TUpdateManager&) = delete;
    // Only DestroySingleton may destroy the singleton.
    ~TUpdateManager() override;

    // Builds a message (keep flag clear) and dispatches it. The model's
    // senders all route to the observers of the subject (mfSubjectObservers).
    void Notify(TObject* subject, std::uint32_t code, TMessageFlag flags, bool guard);
    // Delivers by the routing flags, then releases the message (also when
    // the manager is suspended and nothing was delivered). A message with the
    // keep flag clear must have been created on the heap and is destroyed here.
    void Dispatch(TMessage* message, bool guard);
    // The same for a message handed over: it is destroyed after dispatch.
    void Dispatch(std::unique_ptr<TMessage> message, bool guard);
    // Delivers to the observers of the subject regardless of the flags; the
    // caller keeps the message. Nothing while suspended.
    void NotifySubjectObservers(TObject* subject, TMessage* message, bool guard);
    // Delivers to that one observer if it is registered, it is not busy and
    // the manager is not suspended; then releases the message.
    void SendToObserver(TObject* observer, TMessage* message);
    void SendToObserver(TObject* observer, std::unique_ptr<TMessage> message);
    void NotifyObserver(TObject* subject, TObject* observer, std::uint32_t code);

    static bool SupportsObserver(TObject* observer) noexcept;
    // Makes the observer observe the subject. Nothing when either is missing
    // or the observer does not offer IObserver; subject and observer must
    // differ.
    void Subscribe(TObject* subject, TObject* observer, bool withLock);
    // Takes the observer out of the subject's queue; the queue stays.
    void Unsubscribe(TObject* subject, TObject* observer) noexcept;
    // Forgets the object as subject (its queue goes) and as observer.
    void RemoveObject(TObject* object) noexcept;
    // Removes the observer's node: it receives nothing further.
    void RemoveObserverNode(TObject* observer) noexcept;
    // The live observers of the subject in delivery order (not owned).
    std::vector<TObject*> GetObservers(TObject* subject) const;
    // The same appended to the list: a caller that asks often keeps the
    // list and its room from ask to ask.
    void AppendObservers(TObject* subject, std::vector<TObject*>& observers) const;
    // Counts the changes of who observes what, in any manager (a
    // subscription made or ended, a subject or an observer forgotten, a
    // manager made or gone): an answer taken from the observers holds while
    // the count stands, as long as no observer was freed unannounced.
    static std::uint64_t ObserversChangeCount() noexcept { return sObserversChanged; }

    void Suspend() { ++fSuspendCount; }
    // Decrements in any case; fails the invariant when not suspended.
    void Resume();
    bool IsSuspended() const noexcept { return fSuspendCount > 0; }

    void PushStatusText(const std::string& text);
    void PopStatusText();
    // The current status text; empty when none was pushed.
    std::string StatusText() const { return fStatusTexts.Top(); }
    int StatusTextCount() const noexcept { return fStatusTexts.Count(); }

    // The message being dispatched innermost; nullptr when none.
    TMessage* CurrentMessage() const noexcept { return fMessageTop->Message(); }
    int ObserverNodeCount() const noexcept;
    int SubjectCount() const noexcept { return fSubjects.Count(); }
    // The listings in the subject's queue, those of observers that left
    // and wait there for the queue's next delivery included; 0 when the
    // subject has no queue.
    int ListingCount(const TObject* subject) const noexcept;
    // Drops the subject's listings of observers that left, as its next
    // delivery would: a subject that seldom delivers and outlives many of
    // its observers calls it.
    void PurgeListings(const TObject* subject) noexcept;

private:
    // Makes the singleton unless it was destroyed (then nullptr).
    static TUpdateManager* CreateInstance();
    // the singleton while it lives
    static inline TUpdateManager* sInstance = nullptr;
    static inline std::uint64_t sObserversChanged = 0;

    TObserverNode* FindNode(const TObject* observer) const noexcept;
    void Deliver(TObserverQueue& queue, TMessage* message, bool guard);
    static void DeliverToNode(TObserverNode& node, TMessage* message);
    void DeliverToAll(TMessage* message, bool guard);
    void ReleaseAfterDispatch(TMessage* message) noexcept;

    TSentStringStack fStatusTexts;
    TMessageNode* fMessageTop = nullptr;
    TIdleMessageNode fIdleNode;
    std::int32_t fSuspendCount = 0;
    TObservedSubjects fSubjects;
    // observer object -> its node, one count on each node
    TAddressMap<TObserverNode> fObserverNodes;
    TObserverQueue fBroadcastQueue;
};

} // namespace sy
