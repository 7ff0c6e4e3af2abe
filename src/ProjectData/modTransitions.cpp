/*
 * Implements transitions, the time-ordered lists that own them, and three singletons: the
 * triggers, the provider of transition classes and the descriptors. Adding a transition to a list
 * sorts it in, rebuilds the links to the previous ones and then fires the triggers, with the
 * transition's own ApplyTo between two phases. Subjects and owners are held through counted
 * proxies, so they may be destroyed earlier and then read as null. Each singleton is made on the
 * first call of Instance and lives until its ReleaseInstance.
 */
#include "ProjectData/modTransitions.h"

#include "Persistence/spWriter.h"
#include "ProjectData/modObjects.h"
#include "Utils/utlAssert.h"
#include "Utils/utlComparison.h"
#include "Utils/utlSingleton.h"
#include "Utils/utlSort.h"

#include <algorithm>

namespace sy
{

namespace
{
// Time stamps closer than this many days count as simultaneous.
constexpr double kTimeTolerance = 1e-6;

// Takes a counted proxy of the object (none for null) in place of the one
// held before.
void HoldProxy(TutlObjectProxy*& slot, TutlObject* object)
{
    // The new proxy is taken before the old one is released. When the same object is set again,
    // its count therefore does not drop to zero in between.
    TutlObjectProxy* next = object ? object->GetProxy() : nullptr;
    if (slot)
        slot->Release();
    slot = next;
}

// Gives null both when no proxy is held and when the object behind it is gone, so callers have a
// single case to test.
TutlObject* Referent(const TutlObjectProxy* proxy) noexcept
{
    return proxy && proxy->IsAlive() ? proxy->Referent() : nullptr;
}

TSingletonSlot<TModelTransitionTriggers> gTriggers;
TSingletonSlot<TModelTransitionProvider> gProvider;
TSingletonSlot<TModelTransitionDescriptorProvider> gDescriptors;
} // namespace

// ---------------------------------------------------------------------------

TModelTransition::TModelTransition()
{
    RegisterProjectObject(this);
}

TModelTransition::~TModelTransition()
{
    // Gives back the count taken by HoldProxy; the subject itself is not owned and stays.
    if (fSubject)
        fSubject->Release();
    UnregisterProjectObject(this);
}

void TModelTransition::Fill(const std::string& kind, TutlObject* subject, int32_t number, double timeStamp,
                            const std::string& text)
{
    SetKind(kind);
    SetSubject(subject);
    Number = number;
    TimeStamp = timeStamp;
    Text = text;
}

// Does nothing in the base class. The trigger list calls it after phase 0 and before phase 1, and
// only when there is an owner.
void TModelTransition::ApplyTo(TObject*) {}

TutlObject* TModelTransition::Subject() const noexcept
{
    return Referent(fSubject);
}

void TModelTransition::SetSubject(TutlObject* subject)
{
    HoldProxy(fSubject, subject);
}

TGenericTransition::TGenericTransition(const std::string& kind, TutlObject* subject, int32_t number,
                                       double timeStamp, const std::string& text)
{
    Fill(kind, subject, number, timeStamp, text);
}

// ---------------------------------------------------------------------------

TModelTransitionList::TModelTransitionList(TutlObject* owner)
{
    RegisterProjectObject(this);
    // A null owner is allowed and leaves the list without a proxy.
    SetOwner(owner);
}

TModelTransitionList::~TModelTransitionList()
{
    if (fOwner)
        fOwner->Release();
    UnregisterProjectObject(this);
}

TutlObject* TModelTransitionList::Owner() const noexcept
{
    return Referent(fOwner);
}

void TModelTransitionList::SetOwner(TutlObject* owner)
{
    HoldProxy(fOwner, owner);
}

TModelTransition* TModelTransitionList::Add(std::unique_ptr<TModelTransition> transition)
{
    SY_ASSERT(transition != nullptr, "PRE: TModelTransitionList.Add: transition assigned");
    // The pointer is kept because sorting may move the new transition away from the end, so the
    // last item need not be the one added.
    TModelTransition* added = transition.get();
    fItems.push_back(std::move(transition));
    Sort();
    // Fires only after sorting, so that triggers find the transition in its place and linked to
    // its predecessor.
    TModelTransitionTriggers::Instance().Fire(*added, Owner());
    return added;
}

void TModelTransitionList::Sort()
{
    // every link is rebuilt, so none can point at a transition that moved
    for (auto& t : fItems)
        t->fPrevious = nullptr;
    HeapSortList(fItems,
                 [this](size_t i, size_t j) {
                     // Stamps within the tolerance compare as equal. Two transitions 0.05 seconds
                     // apart differ by about 5.8e-7 days and count as simultaneous; one second,
                     // about 1.16e-5 days, decides the order.
                     return CompareWithTolerance(fItems[i]->TimeStamp, fItems[j]->TimeStamp, kTimeTolerance);
                 });
    // Starts at 1 because the first transition has no predecessor and keeps null. With three
    // items, the third points to the second and the second to the first; an empty list needs no
    // step.
    for (size_t i = 1; i < fItems.size(); ++i)
        fItems[i]->fPrevious = fItems[i - 1].get();
}

TModelTransition* TModelTransitionList::FindByKind(const std::string& kind, bool fromEnd) const
{
    // As the list is sorted by time, searching from the end finds the latest transition of the
    // kind and searching from the start the earliest. Null means there is none.
    if (fromEnd)
    {
        for (auto it = fItems.rbegin(); it != fItems.rend(); ++it)
            if ((*it)->GetKind() == kind)
                return it->get();
        return nullptr;
    }
    for (const auto& t : fItems)
        if (t->GetKind() == kind)
            return t.get();
    return nullptr;
}

void TModelTransitionList::WriteObjects(TspWriter& writer)
{
    // The list's own record goes out first, followed by its transitions in list order.
    WritePart(writer, this);
    for (auto& t : fItems)
        WritePart(writer, t.get());
}

// ---------------------------------------------------------------------------

TModelTransitionTrigger::TModelTransitionTrigger(const TClassInfo* objectClass, std::string kind,
                                                 uint8_t phase, int32_t priority)
    : fPriority(priority), fPhase(phase), fObjectClass(objectClass), fKind(std::move(kind))
{
}

bool TModelTransitionTrigger::Matches(const TModelTransition& transition, const TObject* owner) const
{
    // The class must match exactly, so an owner of a derived class does not pass. A trigger
    // without a class accepts any owner, even none.
    if (fObjectClass && (!owner || &owner->ClassType() != fObjectClass))
        return false;
    return transition.GetKind() == fKind;
}

void TModelTransitionTrigger::Fire(TModelTransition& transition, TObject* owner)
{
    if (Matches(transition, owner))
        Execute(transition, owner);
}

TModelTransitionTriggers& TModelTransitionTriggers::Instance()
{
    if (!gTriggers)
        gTriggers.Set(std::unique_ptr<TModelTransitionTriggers>(new TModelTransitionTriggers()));
    return *gTriggers.Get();
}

void TModelTransitionTriggers::ReleaseInstance()
{
    // References obtained from Instance must not be used after this.
    gTriggers.Release();
}

TModelTransitionTriggers::~TModelTransitionTriggers()
{
    // Checks that the object is being destroyed through its slot and not by some other owner. The
    // form that does not throw is needed because this is a destructor.
    SY_ASSERT_NOTHROW(gTriggers.Releasing(), "TModelTransitionTriggers is singleton");
}

TModelTransitionTrigger* TModelTransitionTriggers::Add(std::unique_ptr<TModelTransitionTrigger> trigger)
{
    SY_ASSERT(trigger != nullptr, "PRE: TModelTransitionTriggers.Add: trigger assigned");
    const int32_t priority = trigger->Priority();
    // Keeps the triggers in ascending priority, with equal ones in order of registration. Adding
    // priority 2 to 1, 2, 2, 5 finds the 5 as the first greater one and inserts before it, behind
    // both existing 2s.
    auto at = std::upper_bound(fItems.begin(), fItems.end(), priority,
                               [](int32_t p, const auto& t) { return p < t->Priority(); });
    return fItems.insert(at, std::move(trigger))->get();
}

// Runs the matching triggers of phase 0, lets the transition act on the owner, then runs those of
// phase 1. Within a phase, lower priority numbers come first.
void TModelTransitionTriggers::Fire(TModelTransition& transition, TObject* owner)
{
    // by index: a trigger may register another while it runs
    for (size_t i = 0; i < fItems.size(); ++i)
        if (fItems[i]->Phase() == 0)
            fItems[i]->Fire(transition, owner);
    // Without an owner there is nothing to apply to, but the triggers of both phases still run.
    if (owner)
        transition.ApplyTo(owner);
    for (size_t i = 0; i < fItems.size(); ++i)
        if (fItems[i]->Phase() == 1)
            fItems[i]->Fire(transition, owner);
}

// ---------------------------------------------------------------------------

TModelTransitionClassWrapper::TModelTransitionClassWrapper(const TClassInfo& transitionClass,
                                                           TModelTransitionFactory factory)
    : fClass(&transitionClass), fFactory(std::move(factory))
{
}

std::unique_ptr<TModelTransition> TModelTransitionClassWrapper::CreateTransition() const
{
    // Calling an empty function object would throw, so a wrapper without a factory yields null
    // instead.
    return fFactory ? fFactory() : nullptr;
}

TModelTransitionProvider& TModelTransitionProvider::Instance()
{
    if (!gProvider)
        gProvider.Set(std::unique_ptr<TModelTransitionProvider>(new TModelTransitionProvider()));
    return *gProvider.Get();
}

void TModelTransitionProvider::ReleaseInstance()
{
    gProvider.Release();
}

TModelTransitionProvider::~TModelTransitionProvider()
{
    SY_ASSERT_NOTHROW(gProvider.Releasing(), "TModelTransitionProvider is singleton");
}

std::string TModelTransitionProvider::KeyOf(const TClassInfo& ownerClass, const std::string& kind)
{
    // Joins kind and class name, so kind "Check" for a class named "TPart" gives "Check|TPart".
    // Register and Find must both build their keys here to meet.
    return kind + "|" + ownerClass.Name;
}

void TModelTransitionProvider::Register(const TClassInfo& ownerClass, const std::string& kind,
                                        const TClassInfo& transitionClass, TModelTransitionFactory factory)
{
    // An existing entry with the same key is neither replaced nor refused; Find settles which one
    // counts.
    fItems.emplace_back(KeyOf(ownerClass, kind),
                        std::make_unique<TModelTransitionClassWrapper>(transitionClass, std::move(factory)));
}

const TModelTransitionClassWrapper* TModelTransitionProvider::Find(const TClassInfo& ownerClass,
                                                                   const std::string& kind) const
{
    const std::string key = KeyOf(ownerClass, kind);
    // Searches backwards so that the latest registration for a key wins. The key holds the exact
    // class name, so a registration for a base class is not found for a derived one.
    for (auto it = fItems.rbegin(); it != fItems.rend(); ++it)
        if (it->first == key)
            return it->second.get();
    return nullptr;
}

TModelTransitionDescriptor::TModelTransitionDescriptor(std::string kind, std::string caption)
    : fKind(std::move(kind)), fCaption(std::move(caption))
{
}

bool TModelTransitionDescriptor::IsAvailableIn(const TObject*, const TObject*) const
{
    // The base descriptor sets no limit and answers yes for any arguments, null included.
    return true;
}

bool TModelTransitionDescriptor::IsAvailableFor(const TObject*) const
{
    return true;
}

TModelTransitionDescriptorProvider& TModelTransitionDescriptorProvider::Instance()
{
    if (!gDescriptors)
        gDescriptors.Set(
            std::unique_ptr<TModelTransitionDescriptorProvider>(new TModelTransitionDescriptorProvider()));
    return *gDescriptors.Get();
}

void TModelTransitionDescriptorProvider::ReleaseInstance()
{
    gDescriptors.Release();
}

TModelTransitionDescriptorProvider::~TModelTransitionDescriptorProvider()
{
    SY_ASSERT_NOTHROW(gDescriptors.Releasing(), "TModelTransitionDescriptorProvider is singleton");
}

TModelTransitionDescriptor*
TModelTransitionDescriptorProvider::Add(std::unique_ptr<TModelTransitionDescriptor> descriptor)
{
    SY_ASSERT(descriptor != nullptr, "PRE: TModelTransitionDescriptorProvider.Add: descriptor assigned");
    fItems.push_back(std::move(descriptor));
    // The pointer stays valid as more descriptors are added, since growth of the list moves the
    // owning pointers and not the descriptors.
    return fItems.back().get();
}

} // namespace sy
