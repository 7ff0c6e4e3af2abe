#pragma once
// Finding the rules between objects that touch: candidate pairs of objects
// whose boxes come close, the registry of rule finders by pairs of exact
// model classes, and the queries of a relations container over the rules
// that already tie its owner's objects together.

#include "Relations/relRules.h"
#include "Root/wRelations.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sy
{

class TgeoOBB2D;

// Rules made by finders belong to the caller until they are inserted.
using TrelNewRules = std::vector<std::unique_ptr<TrelRule>>;

// The oriented box of an object's outline (the shell of a shell object);
// none for objects without one.
std::unique_ptr<TgeoOBB2D> CreateObjectOBB(TObject* object);

// A relations container owned by a model object; its rules are the owner's
// children that are rules.
class TrelRelations : public TwRelation
{
    SY_CLASS(TrelRelations, TwRelation)
public:
    TrelRelations(TwObject* owner, int32_t priority, std::string name);

    void Notify(TMessage*) override {}

    std::unique_ptr<TrelRuleList> GetRules();
    void PurgeRules();
    static std::unique_ptr<TrelRuleList> GetRulesOf(TObject* object);
    static std::unique_ptr<TrelRuleList> GetNeighbourRules(TrelRule* rule);
    // The same rules as plain pointers, appended to the list (which the
    // caller clears): valid only until something runs that may free a rule.
    static void AppendNeighbourRules(TrelRule* rule, std::vector<TrelRule*>& rules);
    static bool AreRelated(TObject* a, TObject* b);
    static bool CanRelate(TObject* a, TObject* b);
    static bool IsConflicting(TrelRule* rule);
};

// Whether the registry still holds the object under the id it answered for
// it (TspRefManager::GetId) when `removals` objects had left the registry
// (TspRefManager::RemovalCount); never for the id 0. The registry's table
// changes for the objects it holds only when one leaves it: until then the
// answer is known without reading the table.
bool StillRegisteredAs(uint32_t id, const TObject* object, uint64_t removals) noexcept;

struct TrelDisjointPair
{
    TObject* First = nullptr;
    TObject* Second = nullptr;
};

class TrelDisjointPairs
{
public:
    bool Contains(const TObject* a, const TObject* b) const;
    // Appended unless present; objects that both have oriented boxes only
    // when the boxes, grown by the approach distance, intersect.
    void AddPair(TObject* a, TObject* b);
    int GetCount() const noexcept { return static_cast<int>(fPairs.size()); }
    const TrelDisjointPair* GetItem(int index) const;
    void CollectObjects(TmodShellObjectList& list) const;
    // The approach distance in metres ("Rules.Common").
    double ApproachDistance = 0.0001;

private:
    std::vector<TrelDisjointPair> fPairs;
};

class TrelRuleFinder
{
public:
    TrelRuleFinder(const TClassInfo& first, const TClassInfo& second, int32_t priority);
    virtual ~TrelRuleFinder() = default;
    TrelRuleFinder(const TrelRuleFinder&) = delete;
    TrelRuleFinder& operator=(const TrelRuleFinder&) = delete;

    // A new rule between the objects, or none.
    virtual std::unique_ptr<TrelRule> Find(TObject* first, TObject* second) = 0;

    const TClassInfo& FirstClass() const noexcept { return *fClasses[0]; }
    const TClassInfo& SecondClass() const noexcept { return *fClasses[1]; }
    int32_t Priority() const noexcept { return fPriority; }

private:
    const TClassInfo* fClasses[2];
    int32_t fPriority;
};

struct TrelRuleFinderList
{
    const TClassInfo* FirstClass = nullptr;
    std::vector<std::unique_ptr<TrelRuleFinder>> Finders;
};

class TrelRuleFinders
{
public:
    static TrelRuleFinders& Instance();
    static void ReleaseInstance();

    void Register(std::unique_ptr<TrelRuleFinder> finder);
    std::unique_ptr<TrelRule> FindRule(TObject* a, TObject* b);
    TrelNewRules FindRules(const TrelDisjointPairs& pairs);

    int ListCount() const noexcept { return static_cast<int>(fLookup.size()); }
    const TrelRuleFinderList* FindList(const TClassInfo& cls) const;

private:
    std::vector<TrelRuleFinderList> fLookup;
};

// Connection kinds of joint codes: 0 and 1 butt, 2 mid axis, 3 and 4
// interlocked, 19 none.
int JointCodeToConnectionKind(int code, bool flag);

} // namespace sy
