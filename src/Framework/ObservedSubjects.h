#pragma once
// A light observer mechanism for user-interface objects that are not model
// objects (selection lists, property providers, views, nodes, roles): an
// observed subject is a reference-counted interface object with a list of
// callbacks, each registered with a piece of user data that identifies the
// registration (as a rule the observing object itself). The model's own
// notifications travel through the update manager instead.
//
// The subject is counted intrusively: TInterfaceRef holds a counted
// reference, the subject lives while such references exist. The owner keeps a
// plain, uncounted link to the subject in a variable whose address it passes
// at creation; the subject empties that variable when it dies, unless the
// owner announced its own end with NotifyDestroying first (the variable may
// be gone by then).

#include "Utils/utlRtti.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace sy
{

// A counted reference on an interface with AddRef/Release.
template <class I> class TInterfaceRef
{
public:
    TInterfaceRef() noexcept = default;
    explicit TInterfaceRef(I* intf) noexcept : fIntf(intf)
    {
        if (fIntf)
            fIntf->AddRef();
    }
    TInterfaceRef(const TInterfaceRef& other) noexcept : TInterfaceRef(other.fIntf) {}
    TInterfaceRef(TInterfaceRef&& other) noexcept : fIntf(std::exchange(other.fIntf, nullptr)) {}
    TInterfaceRef& operator=(TInterfaceRef other) noexcept
    {
        std::swap(fIntf, other.fIntf);
        return *this;
    }
    ~TInterfaceRef() { reset(); }

    // Empties the reference before giving the count back, so that whatever
    // the release runs sees it empty.
    void reset() noexcept
    {
        if (auto* old = std::exchange(fIntf, nullptr))
            old->Release();
    }

    I* get() const noexcept { return fIntf; }
    I* operator->() const noexcept { return fIntf; }
    I& operator*() const noexcept { return *fIntf; }
    explicit operator bool() const noexcept { return fIntf != nullptr; }
    friend bool operator==(const TInterfaceRef& a, const TInterfaceRef& b) noexcept
    {
        return a.fIntf == b.fIntf;
    }

private:
    I* fIntf = nullptr;
};

// What a notification is about. Subclasses without further data say what
// happened; receivers test the class.
class TObservedSubjectNotification : public TObject
{
    SY_CLASS(TObservedSubjectNotification, TObject)

    explicit TObservedSubjectNotification(TObject* object) : fObject(object) {}
    TObject* Object() const noexcept { return fObject; }

private:
    TObject* fObject;
};

class TObservedSubjectChanging : public TObservedSubjectNotification
{
    SY_CLASS(TObservedSubjectChanging, TObservedSubjectNotification)
    using TObservedSubjectNotification::TObservedSubjectNotification;
};

class TObservedSubjectChanged : public TObservedSubjectNotification
{
    SY_CLASS(TObservedSubjectChanged, TObservedSubjectNotification)
    using TObservedSubjectNotification::TObservedSubjectNotification;
};

class TObservedSubjectDestroying : public TObservedSubjectNotification
{
    SY_CLASS(TObservedSubjectDestroying, TObservedSubjectNotification)
    using TObservedSubjectNotification::TObservedSubjectNotification;
};

// Called with the user data of its registration and the notification.
using TObservedSubjectCallback =
    std::function<void(TObject* userData, TObservedSubjectNotification& notification)>;

class IObservedSubject
{
public:
    virtual ~IObservedSubject() = default;
    // the counting of every interface; Release destroys at 0
    virtual std::int32_t AddRef() = 0;
    virtual std::int32_t Release() = 0;

    virtual int AddObserver(TObservedSubjectCallback callback, TObject* userData) = 0;
    virtual void RemoveObserver(TObject* userData) = 0;
    virtual void NotifyDestroying(TObject* object) = 0;
    virtual void Notify(TObservedSubjectNotification& notification) = 0;
};

namespace ObservedSubjects
{

// One registration of an observed subject.
class TObserver : public TObject
{
    SY_CLASS(TObserver, TObject)

    TObserver(TObservedSubjectCallback callback, TObject* userData)
        : Callback(std::move(callback)), UserData(userData)
    {
    }

    TObservedSubjectCallback Callback;
    TObject* UserData;
};

} // namespace ObservedSubjects

class TObservedSubject : public TObject, public IObservedSubject
{
    SY_CLASS(TObservedSubject, TObject)

    // A new subject with count 0 and no registrations. `ownerVariable` is
    // where the owner keeps its uncounted link to the subject (may be
    // nullptr); the owner stores the subject there itself.
    static TObservedSubject* Create(IObservedSubject** ownerVariable);

    TObservedSubject(const TObservedSubject&) = delete;
    TObservedSubject& operator=(const TObservedSubject&) = delete;

    std::int32_t AddRef() override { return ++fRefCount; }
    std::int32_t Release() override;
    std::int32_t RefCount() const noexcept { return fRefCount; }

    // Appends a registration and answers its index; the same user data may
    // be registered more than once.
    int AddObserver(TObservedSubjectCallback callback, TObject* userData) override;
    // Removes every registration with that user data.
    void RemoveObserver(TObject* userData) override;
    // Forgets the owner's variable, then notifies every registration with a
    // TObservedSubjectDestroying about the object.
    void NotifyDestroying(TObject* object) override;
    // Calls the registrations from the newest to the first. The notification
    // stays the caller's.
    void Notify(TObservedSubjectNotification& notification) override;

protected:
    explicit TObservedSubject(IObservedSubject** ownerVariable) : fOwnerVariable(ownerVariable) {}
    // Empties the owner's variable if the subject still knows it and the
    // variable still links to this subject.
    ~TObservedSubject() override;

private:
    std::vector<std::unique_ptr<ObservedSubjects::TObserver>> fObservers;
    IObservedSubject** fOwnerVariable;
    std::int32_t fRefCount = 0;
};

// The subjects one owner observes, counted. Destroying the list removes the
// owner's registrations (by the owner as user data) from every subject still
// listed, from the last to the first, before giving the references back.
class TObservedSubjectsList : public TObject
{
    SY_CLASS(TObservedSubjectsList, TObject)

    explicit TObservedSubjectsList(TObject* owner) : fOwner(owner) {}
    TObservedSubjectsList(const TObservedSubjectsList&) = delete;
    TObservedSubjectsList& operator=(const TObservedSubjectsList&) = delete;
    ~TObservedSubjectsList() override;

    // Appends a counted reference; answers its index.
    int Add(IObservedSubject* subject);
    // Drops the first reference to the subject; answers its former index or -1.
    int Remove(IObservedSubject* subject);
    int IndexOf(IObservedSubject* subject) const noexcept;
    int Count() const noexcept { return static_cast<int>(fItems.size()); }
    // nullptr when out of range.
    IObservedSubject* Get(int index) const noexcept;

    TObject* Owner() const noexcept { return fOwner; }

private:
    std::vector<TInterfaceRef<IObservedSubject>> fItems;
    TObject* fOwner;
};

// A method pointer: the code, called with its object as the first argument,
// and the object.
using TNotificationCode = void (*)(TObject* object, TObject* sender);

class TNotificationWrapper : public TObject
{
    SY_CLASS(TNotificationWrapper, TObject)

    TNotificationWrapper(TNotificationCode code, TObject* object) : Code(code), Object(object) {}

    TNotificationCode Code;
    TObject* Object;
};

// Method-pointer subscriptions (the main window keeps one for the handlers of
// its tool-bar edit fields).
class TNotificationList : public TObject
{
    SY_CLASS(TNotificationList, TObject)

    void Add(TNotificationCode code, TObject* object);
    // Deletes every wrapper whose code and object both match.
    void Remove(TNotificationCode code, TObject* object);
    int Count() const noexcept { return static_cast<int>(fItems.size()); }
    // nullptr when out of range.
    TNotificationWrapper* Get(int index) const noexcept;

private:
    std::vector<std::unique_ptr<TNotificationWrapper>> fItems;
};

} // namespace sy
