#pragma once
// The ordered set of selected objects of a view node (or of a tool's
// prototype objects). Every change is bracketed by one Changing and one
// Changed notification to the list's observers; nested brackets, including
// the global update lock, announce only the outermost one. A selected object
// that is an observed subject leaves the selection on its own when it
// announces its end.

#include "Framework/ObservedSubjects.h"
#include "Framework/UpdateLocks.h"
#include "Properties/propModel.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace sy
{

class TSelectionList : public TUpdateLockable, public IObservedSubjectAggregate
{
    SY_CLASS(TSelectionList, TUpdateLockable)

    // After relation rules (10), floor relations (100), block relations
    // (150), views (500) and the wall numberer (700).
    static constexpr std::int32_t LockPriority = 1000;

    TSelectionList();
    ~TSelectionList() override;

    // The new index, or -1 (and no notification) when already selected.
    int Add(TObject* object);
    // Nothing when the object is not selected.
    void Remove(TObject* object);
    // Notifies even when the list is empty.
    void Clear();

    int GetCount() const noexcept { return static_cast<int>(fItems.size()); }
    TObject* GetItem(int index) const;
    bool IsEmpty() const noexcept { return fItems.empty(); }
    // The only object when exactly one is selected, else nullptr.
    TObject* GetSingle() const noexcept { return fItems.size() == 1 ? fItems.front().Object : nullptr; }
    bool Contains(TObject* object) const noexcept { return IndexOf(object) >= 0; }
    bool IsUpdating() const noexcept { return fUpdateCount != 0; }

    void BeginUpdate() override;
    void EndUpdate() override;

    IObservedSubject* GetObservedSubject() override { return fSubject.Get(); }

private:
    struct TItem
    {
        TObject* Object;
        // the object's subject we registered with, not counted here
        IObservedSubject* Subject;
    };

    int IndexOf(const TObject* object) const noexcept;
    void Unsubscribe(IObservedSubject* subject);
    void SubjectNotification(TObservedSubjectNotification& notification);

    std::vector<TItem> fItems;
    TAggregatedSubject fSubject;
    std::unique_ptr<TObservedSubjectsList> fSubscribed;
    std::int32_t fUpdateCount = 0;
};

} // namespace sy
