#include "Relations/relFinders.h"
#include "Model/modWall.h"
#include "Relations/WallJoints/relWallJointKinds.h"
#include "Relations/relCasts.h"
#include "Relations/relFloorRelations.h"

#include "Geometry2D/geoOBB2D.h"
#include "Geometry2D/geoShells2D.h"
#include "Persistence/spRefManager.h"
#include "Utils/utlPrefetch.h"
#include <algorithm>
#include <typeinfo>
#include <utility>

namespace sy
{

namespace
{
TrelRuleFinders* gRuleFinders = nullptr;
} // namespace

std::unique_ptr<TgeoOBB2D> CreateObjectOBB(TObject* object)
{
    auto* bearer = dynamic_cast<ImodShellObject*>(object);
    TgeoShell2D* shell = bearer ? bearer->GetShell() : nullptr;
    return shell ? shell->GetOrientedBox(0.0) : nullptr;
}

// --- TrelRelations ----------------------------------------------------------------------

namespace
{
// What the check of a rule reads (the rule, its list of objects and their
// handles), asked for a few rules ahead, one link per stage: each stage
// reads the lines the stage before asked for. Only while no object left the
// registry since the ids were taken: a rule registered then is alive (it
// would have left the registry when freed).
void PrefetchRuleCheck(const std::vector<std::pair<TrelRule*, TspId>>& rules, size_t current)
{
    auto at = [&](size_t stage)
    { return current + stage < rules.size() ? rules[current + stage] : std::pair<TrelRule*, TspId>{}; };
    PrefetchBytes<sizeof(TrelWallEndJoint)>(at(6).first);
    if (auto [rule, id] = at(4); id != 0 && rule->Count() > 0)
        PrefetchObject(&rule->GetAdjacentObjects());
    if (auto [rule, id] = at(2); id != 0 && rule->Count() > 0)
    {
        const TwReferenceList& adjacent = rule->GetAdjacentObjects();
        for (int i = 0; i < adjacent.GetCount(); ++i)
            PrefetchObject(adjacent.GetReference(i));
    }
}
} // namespace

TrelRelations::TrelRelations(TwObject* owner, int32_t priority, std::string name)
    : TwRelation(owner, priority, std::move(name))
{
}

std::unique_ptr<TrelRuleList> TrelRelations::GetRules()
{
    auto list = std::make_unique<TrelRuleList>();
    // an owner's children are each listed once: the list need not be asked
    // whether it holds a rule already
    if (TwObject* owner = GetOwner())
        if (TwObjectList* children = owner->ChildrenIfAny())
            for (TwObject* child : children->Items())
                if (auto* rule =
                        CastExpectingNot<TrelRule, TWall, TrelWallEndJoint, TrelWallCrossJoint>(child))
                    list->AddUnlisted(rule);
    return list;
}

bool StillRegisteredAs(uint32_t id, const TObject* object, uint64_t removals) noexcept
{
    if (id == 0)
        return false;
    return removals == TspRefManager::RemovalCount() || TspRefManager::Instance().Lookup(id) == object;
}

void TrelRelations::PurgeRules()
{
    // the rules with their registry handles, without a list of handles: a
    // rule is asked only while its handle still names it (deleting one may
    // take others along)
    std::vector<std::pair<TrelRule*, TspId>> rules;
    TspRefManager& registry = TspRefManager::Instance();
    const uint64_t removals = TspRefManager::RemovalCount();
    if (TwObject* owner = GetOwner())
        if (TwObjectList* children = owner->ChildrenIfAny())
        {
            const std::vector<TwObject*>& items = children->Items();
            for (size_t k = 0; k < items.size(); ++k)
            {
                // each child's class is read; the walk has left the cache
                // since the floor's last one
                if (k + 8 < items.size())
                    PrefetchBytes<sizeof(void*)>(items[k + 8]);
                if (auto* rule =
                        CastExpectingNot<TrelRule, TWall, TrelWallEndJoint, TrelWallCrossJoint>(items[k]))
                    rules.emplace_back(rule, registry.GetId(rule));
            }
        }
    for (size_t k = 0; k < rules.size(); ++k)
    {
        // the rules ahead are read only while none left the registry (a
        // deleted rule may take others along): then each is alive
        if (removals == TspRefManager::RemovalCount())
            PrefetchRuleCheck(rules, k);
        const auto& [rule, id] = rules[k];
        if (StillRegisteredAs(id, rule, removals) && (!rule->IsComplete() || rule->FailureCount > 0))
            rule->Delete();
    }
}

namespace
{
// An observer of a shell object that is a rule. Its floor's relations watch
// every shell too: skipped at once, as the walls are.
TrelRule* RuleAmongObservers(TObject* observer)
{
    if (observer && &typeid(*observer) == &typeid(TrelFloorRelations))
        return nullptr;
    return CastExpectingNot<TrelRule, TWall, TrelWallEndJoint, TrelWallCrossJoint>(observer);
}

// The rules observing the object, in the order they subscribed, each once.
void AppendRulesOf(TUpdateManager& um, TObject* object, const TrelRule* skipped, std::vector<TrelRule*>& rules)
{
    // asked for both objects of every joint a rebuild checks: the list and
    // its room are kept (nothing runs while it is walked that could ask
    // again; a nested ask would add behind this one's part and take it off)
    thread_local std::vector<TObject*> observers;
    const size_t from = observers.size();
    um.AppendObservers(object, observers);
    for (size_t i = from; i < observers.size(); ++i)
        if (TrelRule* rule = RuleAmongObservers(observers[i]))
            if (rule != skipped && std::find(rules.begin(), rules.end(), rule) == rules.end())
                rules.push_back(rule);
    observers.resize(from);
}
} // namespace

std::unique_ptr<TrelRuleList> TrelRelations::GetRulesOf(TObject* object)
{
    auto list = std::make_unique<TrelRuleList>();
    TUpdateManager* um = TUpdateManager::Instance();
    if (!um || !object)
        return list;
    std::vector<TrelRule*> rules;
    AppendRulesOf(*um, object, nullptr, rules);
    for (TrelRule* rule : rules)
        list->Add(rule);
    return list;
}

std::unique_ptr<TrelRuleList> TrelRelations::GetNeighbourRules(TrelRule* rule)
{
    auto list = std::make_unique<TrelRuleList>();
    // gathered as plain pointers first (nothing runs meanwhile that could
    // free a rule): the list makes one handle per rule, not one per object
    // and rule
    std::vector<TrelRule*> rules;
    AppendNeighbourRules(rule, rules);
    for (TrelRule* r : rules)
        list->Add(r);
    return list;
}

void TrelRelations::AppendNeighbourRules(TrelRule* rule, std::vector<TrelRule*>& rules)
{
    TUpdateManager* um = TUpdateManager::Instance();
    if (!rule || !um)
        return;
    // a rule joins few objects: the ones seen are kept in place
    const int n = rule->Count();
    TwObject* few[4] = {};
    std::vector<TwObject*> many(n > 4 ? static_cast<size_t>(n) : 0);
    TwObject** seen = n > 4 ? many.data() : few;
    int seenCount = 0;
    for (int i = 0; i < n; ++i)
    {
        TwObject* o = rule->AdjacentObject(i);
        if (!o || std::find(seen, seen + seenCount, o) != seen + seenCount)
            continue;
        seen[seenCount++] = o;
        AppendRulesOf(*um, o, rule, rules);
    }
}

bool TrelRelations::AreRelated(TObject* a, TObject* b)
{
    TUpdateManager* um = TUpdateManager::Instance();
    if (!um || !a || !b)
        return false;
    // asked as the rules come, without a list of handles: asking whether a
    // rule holds frees none
    for (TObject* x : {a, b})
    {
        TObject* other = x == a ? b : a;
        std::vector<TrelRule*> rules;
        AppendRulesOf(*um, x, nullptr, rules);
        for (TrelRule* rule : rules)
            if (rule->IsSatisfied() && rule->HasObject(other))
                return true;
    }
    return false;
}

bool TrelRelations::CanRelate(TObject* a, TObject* b)
{
    return a != b && !AreRelated(a, b);
}

bool TrelRelations::IsConflicting(TrelRule* rule)
{
    std::unique_ptr<TrelRuleList> neighbours = GetNeighbourRules(rule);
    for (int i = 0; i < neighbours->GetCount(); ++i)
    {
        TrelRule* other = neighbours->GetItem(i);
        if (other && other->IsSatisfied() && other->ConflictsWith(rule))
            return true;
    }
    return false;
}

// --- TrelDisjointPairs ------------------------------------------------------------------

bool TrelDisjointPairs::Contains(const TObject* a, const TObject* b) const
{
    for (const TrelDisjointPair& p : fPairs)
        if ((p.First == a && p.Second == b) || (p.First == b && p.Second == a))
            return true;
    return false;
}

void TrelDisjointPairs::AddPair(TObject* a, TObject* b)
{
    if (Contains(a, b))
        return;
    std::unique_ptr<TgeoOBB2D> boxA = CreateObjectOBB(a);
    std::unique_ptr<TgeoOBB2D> boxB = CreateObjectOBB(b);
    if (boxA && boxB)
    {
        const double d = ApproachDistance;
        boxA->InflateSides(d, d, d, d);
        boxB->InflateSides(d, d, d, d);
        if (!boxA->Intersects(*boxB))
            return;
    }
    fPairs.push_back({a, b});
}

const TrelDisjointPair* TrelDisjointPairs::GetItem(int index) const
{
    return index >= 0 && index < GetCount() ? &fPairs[static_cast<size_t>(index)] : nullptr;
}

void TrelDisjointPairs::CollectObjects(TmodShellObjectList& list) const
{
    for (const TrelDisjointPair& p : fPairs)
    {
        if (dynamic_cast<TwObject*>(p.First))
            list.Add(p.First);
        if (dynamic_cast<TwObject*>(p.Second))
            list.Add(p.Second);
    }
}

// --- finders ----------------------------------------------------------------------------

TrelRuleFinder::TrelRuleFinder(const TClassInfo& first, const TClassInfo& second, int32_t priority)
    : fClasses{&first, &second}, fPriority(priority)
{
}

TrelRuleFinders& TrelRuleFinders::Instance()
{
    if (!gRuleFinders)
        gRuleFinders = new TrelRuleFinders();
    return *gRuleFinders;
}

void TrelRuleFinders::ReleaseInstance()
{
    TrelRuleFinders* finders = gRuleFinders;
    gRuleFinders = nullptr;
    delete finders;
}

void TrelRuleFinders::Register(std::unique_ptr<TrelRuleFinder> finder)
{
    if (!finder)
        return;
    TrelRuleFinderList* list = nullptr;
    for (TrelRuleFinderList& l : fLookup)
        if (l.FirstClass == &finder->FirstClass())
        {
            list = &l;
            break;
        }
    if (!list)
    {
        fLookup.push_back({&finder->FirstClass(), {}});
        list = &fLookup.back();
    }
    // before the first of greater or equal priority: a later finder of the
    // same priority is asked first
    auto at = list->Finders.begin();
    while (at != list->Finders.end() && (*at)->Priority() < finder->Priority())
        ++at;
    list->Finders.insert(at, std::move(finder));
}

const TrelRuleFinderList* TrelRuleFinders::FindList(const TClassInfo& cls) const
{
    for (const TrelRuleFinderList& l : fLookup)
        if (l.FirstClass == &cls)
            return &l;
    return nullptr;
}

std::unique_ptr<TrelRule> TrelRuleFinders::FindRule(TObject* a, TObject* b)
{
    if (!a || !b)
        return nullptr;
    if (const TrelRuleFinderList* list = FindList(a->ClassType()))
        for (const auto& finder : list->Finders)
            if (std::unique_ptr<TrelRule> rule = finder->Find(a, b))
                return rule;
    if (const TrelRuleFinderList* list = FindList(b->ClassType()))
        for (const auto& finder : list->Finders)
            if (std::unique_ptr<TrelRule> rule = finder->Find(b, a))
                return rule;
    return nullptr;
}

TrelNewRules TrelRuleFinders::FindRules(const TrelDisjointPairs& pairs)
{
    TrelNewRules rules;
    for (int i = 0; i < pairs.GetCount(); ++i)
        if (std::unique_ptr<TrelRule> rule = FindRule(pairs.GetItem(i)->First, pairs.GetItem(i)->Second))
            rules.push_back(std::move(rule));
    return rules;
}

int JointCodeToConnectionKind(int code, bool flag)
{
    switch (code)
    {
    case 0:
        return flag ? 1 : 0;
    case 1:
        return 2;
    case 2:
    case 3:
    case 4:
        return flag ? 4 : 3;
    case 5:
    case 7:
    case 9:
        return 0;
    case 6:
    case 8:
    case 10:
        return 1;
    case 11:
    case 13:
    case 15:
        return 3;
    case 12:
    case 14:
    case 16:
        return 4;
    default:
        return 19;
    }
}

} // namespace sy
