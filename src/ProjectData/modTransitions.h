#pragma once
// Transitions record that an object went through a step of its life in the
// planning process (preliminary, final, changed, sent to the saw). A list
// keeps them in time order; adding one lets the registered triggers react
// before and after the transition acts on the list's owner.
//
// Subject and owner are held through weak proxies: a transition outlives
// neither its list nor, safely, the object it concerns, and a file may name
// any object as either.

#include "Utils/utlObjects.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace sy
{

class TspWriter;

class TModelTransition : public TutlObject
{
    SY_CLASS(TModelTransition, TutlObject)
public:
    // Registers the transition with the object registry.
    TModelTransition();
    ~TModelTransition() override;
    TModelTransition(const TModelTransition&) = delete;
    TModelTransition& operator=(const TModelTransition&) = delete;

    virtual std::string GetKind() const = 0;
    virtual void SetKind(const std::string& kind) = 0;
    // Fills kind and fields.
    void Fill(const std::string& kind, TutlObject* subject, int32_t number, double timeStamp,
              const std::string& text);
    // What the transition does to its list's owner; nothing here.
    virtual void ApplyTo(TObject* owner);

    // The subject while it lives; null when none was set or it died.
    TutlObject* Subject() const noexcept;
    void SetSubject(TutlObject* subject);

    // The transition before this one in its list's time order (set by the
    // list's sort; not owned).
    TModelTransition* Previous() const noexcept { return fPrevious; }

    std::string Text;
    int32_t Number = 0;
    double TimeStamp = 0;

private:
    friend class TModelTransitionList;
    TModelTransition* fPrevious = nullptr;
    TutlObjectProxy* fSubject = nullptr; // one count held
};

class TGenericTransition : public TModelTransition
{
    SY_CLASS(TGenericTransition, TModelTransition)
public:
    TGenericTransition() = default;
    TGenericTransition(const std::string& kind, TutlObject* subject, int32_t number, double timeStamp,
                       const std::string& text);

    std::string GetKind() const override { return fKind; }
    void SetKind(const std::string& kind) override { fKind = kind; }

private:
    std::string fKind;
};

// Transitions in time order, owned; registered while it lives.
class TModelTransitionList : public TObject
{
    SY_CLASS(TModelTransitionList, TObject)
public:
    explicit TModelTransitionList(TutlObject* owner = nullptr);
    ~TModelTransitionList() override;
    TModelTransitionList(const TModelTransitionList&) = delete;
    TModelTransitionList& operator=(const TModelTransitionList&) = delete;

    // Appends (the list owns it), sorts by time stamp and lets the triggers
    // fire for the transition and the owner.
    TModelTransition* Add(std::unique_ptr<TModelTransition> transition);
    int Count() const noexcept { return static_cast<int>(fItems.size()); }
    TModelTransition* GetItem(int index) const { return fItems.at(static_cast<size_t>(index)).get(); }
    // The first transition of exactly that kind, counted from the first or,
    // with fromEnd, from the last (the latest of a kind); null when none.
    TModelTransition* FindByKind(const std::string& kind, bool fromEnd) const;
    // The list, then every transition.
    void WriteObjects(TspWriter& writer);

    // The owner while it lives (null when none was set or it died).
    TutlObject* Owner() const noexcept;
    void SetOwner(TutlObject* owner);

private:
    void Sort();
    std::vector<std::unique_ptr<TModelTransition>> fItems;
    TutlObjectProxy* fOwner = nullptr; // one count held
};

class TModelTransitionTrigger : public TObject
{
    SY_CLASS(TModelTransitionTrigger, TObject)
public:
    // objectClass: the exact class the owner must have, or null for any.
    // phase: 0 before the transition is applied, 1 after; others never fire.
    TModelTransitionTrigger(const TClassInfo* objectClass, std::string kind, uint8_t phase, int32_t priority);

    virtual void Execute(TModelTransition& transition, TObject* owner) = 0;
    // An object class needs an owner of exactly that class; then the kinds
    // must be equal.
    virtual bool Matches(const TModelTransition& transition, const TObject* owner) const;
    // Execute when Matches holds.
    void Fire(TModelTransition& transition, TObject* owner);

    int32_t Priority() const noexcept { return fPriority; }
    uint8_t Phase() const noexcept { return fPhase; }
    const TClassInfo* ObjectClass() const noexcept { return fObjectClass; }
    const std::string& Kind() const noexcept { return fKind; }

private:
    int32_t fPriority;
    uint8_t fPhase;
    const TClassInfo* fObjectClass;
    std::string fKind;
};

// The process-wide triggers in ascending priority.
class TModelTransitionTriggers
{
public:
    static TModelTransitionTriggers& Instance();
    static void ReleaseInstance();
    ~TModelTransitionTriggers();
    TModelTransitionTriggers(const TModelTransitionTriggers&) = delete;
    TModelTransitionTriggers& operator=(const TModelTransitionTriggers&) = delete;

    // After the triggers of equal priority.
    TModelTransitionTrigger* Add(std::unique_ptr<TModelTransitionTrigger> trigger);
    int Count() const noexcept { return static_cast<int>(fItems.size()); }
    TModelTransitionTrigger* Items(int index) const { return fItems.at(static_cast<size_t>(index)).get(); }
    // Phase 0 triggers, then the transition applied to the owner (when one is
    // given), then phase 1 triggers.
    void Fire(TModelTransition& transition, TObject* owner);

private:
    TModelTransitionTriggers() = default;
    std::vector<std::unique_ptr<TModelTransitionTrigger>> fItems;
};

using TModelTransitionFactory = std::function<std::unique_ptr<TModelTransition>()>;

// A transition class: its descriptor and how to make one.
class TModelTransitionClassWrapper : public TObject
{
    SY_CLASS(TModelTransitionClassWrapper, TObject)
public:
    TModelTransitionClassWrapper(const TClassInfo& transitionClass, TModelTransitionFactory factory);
    const TClassInfo& TransitionClass() const noexcept { return *fClass; }
    std::unique_ptr<TModelTransition> CreateTransition() const;

private:
    const TClassInfo* fClass;
    TModelTransitionFactory fFactory;
};

// Transition classes by kind and owner class ("kind|owner class name").
class TModelTransitionProvider
{
public:
    static TModelTransitionProvider& Instance();
    static void ReleaseInstance();
    ~TModelTransitionProvider();
    TModelTransitionProvider(const TModelTransitionProvider&) = delete;
    TModelTransitionProvider& operator=(const TModelTransitionProvider&) = delete;

    void Register(const TClassInfo& ownerClass, const std::string& kind, const TClassInfo& transitionClass,
                  TModelTransitionFactory factory);
    // The newest registration under the key; null when none.
    const TModelTransitionClassWrapper* Find(const TClassInfo& ownerClass, const std::string& kind) const;
    int Count() const noexcept { return static_cast<int>(fItems.size()); }
    static std::string KeyOf(const TClassInfo& ownerClass, const std::string& kind);

private:
    TModelTransitionProvider() = default;
    std::vector<std::pair<std::string, std::unique_ptr<TModelTransitionClassWrapper>>> fItems;
};

class TModelTransitionDescriptor : public TObject
{
    SY_CLASS(TModelTransitionDescriptor, TObject)
public:
    TModelTransitionDescriptor(std::string kind, std::string caption);

    // Whether the transition may be offered for the object in this context;
    // always here.
    virtual bool IsAvailableIn(const TObject* object, const TObject* context) const;
    virtual bool IsAvailableFor(const TObject* object) const;

    const std::string& Kind() const noexcept { return fKind; }
    const std::string& Caption() const noexcept { return fCaption; }

private:
    std::string fKind;
    std::string fCaption;
};

class TModelTransitionDescriptorProvider
{
public:
    static TModelTransitionDescriptorProvider& Instance();
    static void ReleaseInstance();
    ~TModelTransitionDescriptorProvider();
    TModelTransitionDescriptorProvider(const TModelTransitionDescriptorProvider&) = delete;
    TModelTransitionDescriptorProvider& operator=(const TModelTransitionDescriptorProvider&) = delete;

    TModelTransitionDescriptor* Add(std::unique_ptr<TModelTransitionDescriptor> descriptor);
    int Count() const noexcept { return static_cast<int>(fItems.size()); }
    TModelTransitionDescriptor* Items(int index) const { return fItems.at(static_cast<size_t>(index)).get(); }

private:
    TModelTransitionDescriptorProvider() = default;
    std::vector<std::unique_ptr<TModelTransitionDescriptor>> fItems;
};

} // namespace sy
