/*
 * Keeps the selected objects in order, each once, beside the subject it subscribed to for each of
 * them. Adding, removing and clearing run between BeginUpdate and EndUpdate, whose shared counter
 * lets the outermost pair alone notify observers. The subscription leads back into the list: a
 * selected object that announces its end is taken out through the same Remove a caller would use.
 */
#include "Properties/propSelection.h"

#include "Utils/utlAssert.h"

namespace sy
{

TSelectionList::TSelectionList() : TUpdateLockable(0)
{
    TUpdateLocks::Instance()->Register(this, LockPriority);
    fSubject.Get();
    fSubscribed = std::make_unique<TObservedSubjectsList>(this);
}

TSelectionList::~TSelectionList()
{
    UnregisterLockable(this);
    // Emptied before the observers hear of the end, so a lookup made from their callbacks finds no
    // object.
    fItems.clear();
    // detaches from every selected object
    fSubscribed.reset();
    fSubject.NotifyDestroying(this);
}

TObject* TSelectionList::GetItem(int index) const
{
    if (index < 0 || index >= GetCount())
        throw EListError("Listenindex überschreitet das Maximum (" + std::to_string(index) + ")");
    return fItems[static_cast<std::size_t>(index)].Object;
}

int TSelectionList::IndexOf(const TObject* object) const noexcept
{
    for (std::size_t i = 0; i < fItems.size(); ++i)
        if (fItems[i].Object == object)
            return static_cast<int>(i);
    return -1;
}

void TSelectionList::BeginUpdate()
{
    if (fUpdateCount == 0)
    {
        TObservedSubjectChanging changing(this);
        fSubject.Notify(changing);
    }
    ++fUpdateCount;
}

void TSelectionList::EndUpdate()
{
    SY_ASSERT(fUpdateCount > 0, "TSelectionList invariant: fUpdateCount >= 0");
    // Lowered before Changed goes out, so observers see IsUpdating() false. Two nested pairs count
    // 1, 2, 1, 0 and notify at the first and last step.
    const auto before = fUpdateCount--;
    if (before == 1 && fUpdateCount == 0)
    {
        TObservedSubjectChanged changed(this);
        fSubject.Notify(changed);
    }
}

int TSelectionList::Add(TObject* object)
{
    if (Contains(object))
        return -1;
    BeginUpdate();
    int index = -1;
    try
    {
        IObservedSubject* subject = ObservedSubjectOf(object);
        fItems.push_back({object, subject});
        index = GetCount() - 1;
        if (subject)
        {
            subject->AddObserver(
                [this](TObject*, TObservedSubjectNotification& n) { SubjectNotification(n); }, this);
            fSubscribed->Add(subject);
        }
    }
    catch (...)
    {
        // Closes the bracket on failure too; otherwise the count would stay raised and later
        // changes would go unannounced.
        EndUpdate();
        throw;
    }
    EndUpdate();
    return index;
}

void TSelectionList::Unsubscribe(IObservedSubject* subject)
{
    if (!subject)
        return;
    subject->RemoveObserver(this);
    fSubscribed->Remove(subject);
}

void TSelectionList::Remove(TObject* object)
{
    const int index = IndexOf(object);
    if (index < 0)
        return;
    BeginUpdate();
    try
    {
        // Taken from the entry before it is erased, so an object that is just ending is not asked
        // for its subject again.
        IObservedSubject* subject = fItems[static_cast<std::size_t>(index)].Subject;
        fItems.erase(fItems.begin() + index);
        Unsubscribe(subject);
    }
    catch (...)
    {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TSelectionList::Clear()
{
    BeginUpdate();
    try
    {
        for (auto i = fItems.size(); i-- > 0;)
            Unsubscribe(fItems[i].Subject);
        fItems.clear();
    }
    catch (...)
    {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TSelectionList::SubjectNotification(TObservedSubjectNotification& notification)
{
    if (notification.InheritsFrom(TObservedSubjectDestroying::StaticClass()))
        Remove(notification.Object());
}

} // namespace sy
