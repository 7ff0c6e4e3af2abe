#include "Framework/ObservedSubjects.h"

#include <algorithm>

namespace sy
{

// ---------------------------------------------------------------------------
// TObservedSubject

TObservedSubject* TObservedSubject::Create(IObservedSubject** ownerVariable)
{
    // lives by its count: the last Release destroys it
    return new TObservedSubject(ownerVariable);
}

TObservedSubject::~TObservedSubject()
{
    // A variable that meanwhile links to another subject is the owner's
    // business, not ours.
    if (fOwnerVariable && *fOwnerVariable == static_cast<IObservedSubject*>(this))
        *fOwnerVariable = nullptr;
}

std::int32_t TObservedSubject::Release()
{
    auto count = --fRefCount;
    if (count == 0)
        delete this;
    return count;
}

int TObservedSubject::AddObserver(TObservedSubjectCallback callback, TObject* userData)
{
    fObservers.push_back(std::make_unique<ObservedSubjects::TObserver>(std::move(callback), userData));
    return static_cast<int>(fObservers.size()) - 1;
}

void TObservedSubject::RemoveObserver(TObject* userData)
{
    for (auto i = fObservers.size(); i-- > 0;)
        if (fObservers[i]->UserData == userData)
            fObservers.erase(fObservers.begin() + static_cast<std::ptrdiff_t>(i));
}

void TObservedSubject::NotifyDestroying(TObject* object)
{
    fOwnerVariable = nullptr;
    TObservedSubjectDestroying notification(object);
    Notify(notification);
}

void TObservedSubject::Notify(TObservedSubjectNotification& notification)
{
    // A callback may drop the last counted reference to this subject; keep it
    // alive for the walk when it is counted at all.
    TInterfaceRef<IObservedSubject> keepAlive(fRefCount > 0 ? this : nullptr);
    // The walk goes over the live list by index: registrations removed by a
    // callback shorten it, so the index is brought back into range.
    for (auto i = static_cast<std::ptrdiff_t>(fObservers.size()) - 1; i >= 0; --i)
    {
        if (i >= static_cast<std::ptrdiff_t>(fObservers.size()))
        {
            i = static_cast<std::ptrdiff_t>(fObservers.size());
            continue;
        }
        // copies: the callback may remove its own registration
        auto callback = fObservers[static_cast<std::size_t>(i)]->Callback;
        auto* userData = fObservers[static_cast<std::size_t>(i)]->UserData;
        if (callback)
            callback(userData, notification);
    }
}

// ---------------------------------------------------------------------------
// TObservedSubjectsList

TObservedSubjectsList::~TObservedSubjectsList()
{
    for (auto i = fItems.size(); i-- > 0;)
        if (auto* subject = fItems[i].get())
            subject->RemoveObserver(fOwner);
}

int TObservedSubjectsList::Add(IObservedSubject* subject)
{
    fItems.emplace_back(subject);
    return Count() - 1;
}

int TObservedSubjectsList::Remove(IObservedSubject* subject)
{
    auto index = IndexOf(subject);
    if (index >= 0)
    {
        // out of the list before the count goes back
        auto ref = std::move(fItems[static_cast<std::size_t>(index)]);
        fItems.erase(fItems.begin() + index);
    }
    return index;
}

int TObservedSubjectsList::IndexOf(IObservedSubject* subject) const noexcept
{
    for (std::size_t i = 0; i < fItems.size(); ++i)
        if (fItems[i].get() == subject)
            return static_cast<int>(i);
    return -1;
}

IObservedSubject* TObservedSubjectsList::Get(int index) const noexcept
{
    if (index < 0 || index >= Count())
        return nullptr;
    return fItems[static_cast<std::size_t>(index)].get();
}

// ---------------------------------------------------------------------------
// TNotificationList

void TNotificationList::Add(TNotificationCode code, TObject* object)
{
    fItems.push_back(std::make_unique<TNotificationWrapper>(code, object));
}

void TNotificationList::Remove(TNotificationCode code, TObject* object)
{
    for (auto i = fItems.size(); i-- > 0;)
        if (fItems[i]->Code == code && fItems[i]->Object == object)
            fItems.erase(fItems.begin() + static_cast<std::ptrdiff_t>(i));
}

TNotificationWrapper* TNotificationList::Get(int index) const noexcept
{
    if (index < 0 || index >= Count())
        return nullptr;
    return fItems[static_cast<std::size_t>(index)].get();
}

} // namespace sy
