/*
 * Keeps a rule between two shell objects up to date and decides whether it collides with other
 * rules. Messages about the observed objects or about other connectors end in Evaluate, Notify or
 * Remove, while questions of blocking and conflict are answered on connected pairs, which carry a
 * shell and an object per side. A pair comes from the open pair cache when the connector can name
 * a key for it, and is made anew otherwise. The neighbour rules found last are kept in the
 * connector and hold only while two global change counters and the two object pointers stay the
 * same.
 */
#include "Relations/Connectors/relConnectors.h"
#include "Relations/relCasts.h"

#include "Framework/UpdateManager.h"
#include "Geometry2D/geoLevels.h"
#include "Geometry2D/geoShells2D.h"
#include "Model/modFloor.h"
#include "Model/modWall.h"
#include "Persistence/spRefManager.h"
#include "Relations/Connectors/relConnectedPairs.h"
#include "Relations/Connectors/relConnectionMementoes.h"
#include "Relations/Connectors/relConnectionRules.h"
#include "Relations/WallJoints/relWallJointCodes.h"
#include "Relations/relFloorRelations.h"
#include "Relations/relOptions.h"
#include "Relations/relPrefetch.h"

#include <algorithm>
#include <cmath>

namespace sy
{

TgeoShell2D* ShellOf(TObject* object)
{
    // a wall (of that class itself) is asked as the wall
    if (TWall* wall = AsExactWall(object))
        return ShellOfWall(wall);
    auto* bearer = CastExpecting<IgeoShellBearing2D, TWall>(object);
    return bearer ? bearer->GetShell() : nullptr;
}

// An open pair cache answers in place of the objects. On the direct way bottom and top are written
// before the finite test, so they may be used only after a true result.
bool HeightRangeOf(TObject* object, double& bottom, double& top)
{
    if (TrelPairCache* cache = TrelPairCache::Active())
        return cache->HeightRangeOf(object, bottom, top);
    auto* levelBearer = dynamic_cast<IgeoLevelBearing*>(object);
    TgeoShell2D* shell = ShellOf(object);
    TgeoLevel* level = levelBearer ? levelBearer->GetLevel() : nullptr;
    if (!shell || !level)
        return false;
    bottom = level->GetAbsoluteHeight();
    top = bottom + shell->GetHeight();
    return std::isfinite(bottom) && std::isfinite(top);
}

bool TrelWallConnector::LevelsApart(TObject* a, TObject* b)
{
    double b0 = 0, t0 = 0, b1 = 0, t1 = 0;
    if (!HeightRangeOf(a, b0, t0) || !HeightRangeOf(b, b1, t1))
        return false;
    // Walls that merely touch are not apart: ranges 0 to 2.5 and 2.5 to 5 give 2.5 - 2.5 = 0,
    // which is not above 0.0001.
    return b1 - t0 > 0.0001 || b0 - t1 > 0.0001;
}

void TrelWallConnector::AfterUndoStep()
{
    Evaluate(this, this);
    TrelRule::AfterUndoStep();
}

void TrelWallConnector::ReceiveMessage(TMessage* message)
{
    if (!message)
        return;
    TrelRule::ReceiveMessage(message);
    if (message->Subject == TrelRuleLocks::InstanceIfAny() || !IsInModel())
        return;
    // A message about a wall connector ends in this block whatever its code, so a 0x10000002 about
    // another connector does not reach Remove below.
    if (dynamic_cast<TrelWallConnector*>(message->Subject))
    {
        if (message->Code == rmConnectorApplied)
            Evaluate(this, message->Subject);
        return;
    }
    switch (message->Code)
    {
    case 0x10000000:
    case 0x10000001:
        Notify(0x20000002);
        break;
    case 0x10000002:
        Remove(this, message->Subject);
        break;
    case 0x30000000:
    case 0x30000002:
    case 0x30000003:
    case 0x30000004:
        Evaluate(this, message->Subject);
        break;
    default:
        break;
    }
}

bool TrelWallConnector::IsSatisfied()
{
    // asked many times per joint while a floor rebuilds: when every object
    // is alive, packing the list would change nothing, and the list is
    // walked once
    if (IsComplete())
        return AdjacentObjects->GetCount() == 2 && FailureCount == 0;
    // Some object is gone here; its entry must leave the list before the count says anything about
    // live objects.
    AdjacentObjects->Pack();
    if (AdjacentObjects->GetCount() != 2)
        return false;
    return TrelRule::IsSatisfied();
}

void TrelWallConnector::StoreMemento()
{
    std::unique_ptr<TrelConnectionContext> context = CreateContext();
    if (!context || !context->IsValid())
        return;
    // Kinds above 4, such as 19 for no joint, are all stored as 5.
    const uint8_t kind = GetConnectorKind();
    TrelConnectionMementoTable::Instance().Add(
        std::make_unique<TrelConnectionMemento>(this, context.get(), kind <= 4 ? kind : 5));
}

bool TrelWallConnector::MatchesMemento(const TrelConnectionMemento& memento)
{
    std::unique_ptr<TrelConnectionContext> context = CreateContext();
    return context && context->IsValid() && memento.Matches(*context);
}

void TrelWallConnector::FillJointTexts(int side, std::vector<std::string>& items)
{
    for (int code : GetJointCodes())
        items.push_back(JointCodeText(side, code));
}

void TrelWallConnector::SetJointByText(int side, const std::string& text)
{
    SetJointCode(JointCodeFromText(side, GetMeetingKind(), text));
}

void TrelWallConnector::GetJointText(int side, std::string& text)
{
    text = JointCodeText(side, GetJointCode());
}

// A connector that is not satisfied or has no floor relations blocks nothing, whereas a code for
// which no pair can be made counts as blocked.
bool TrelWallConnector::IsBlocked(int code)
{
    if (!IsSatisfied())
        return false;
    TrelFloorRelations* relations = TrelFloorRelations::Of(GetOwner());
    if (!relations)
        return false;
    std::unique_ptr<TrelConnectedPair> holder;
    const TrelConnectedPair* pair = GetPair(code, holder);
    if (!pair)
        return true;
    // the pair of the joint's own code is the same pair: made once
    return relations->HasCollision(this, pair, nullptr, code == GetJointCode() ? pair : nullptr);
}

// The result belongs to the cache or to holder, and holder stays untouched when the cache serves
// the pair. The caller must therefore keep holder alive for as long as it uses the pointer.
const TrelConnectedPair* TrelWallConnector::GetPair(int code, std::unique_ptr<TrelConnectedPair>& holder)
{
    TrelPairCache* cache = TrelPairCache::Active();
    if (!cache || !GetPairKey(code, cache->ScratchKey()))
    {
        holder = CreatePair(code);
        return holder.get();
    }
    if (const TrelConnectedPair* found = cache->Find(cache->ScratchKey()))
        return found;
    // taken before the pair is made: nothing made meanwhile writes into it
    TrelPairKey key = std::move(cache->ScratchKey());
    // A moved-from container has unspecified contents, so the shared scratch key is emptied before
    // CreatePair can lead to another use of it.
    cache->ScratchKey().Values.clear();
    std::unique_ptr<TrelConnectedPair> pair = CreatePair(code);
    return cache->Add(std::move(key), std::move(pair));
}

bool TrelWallConnector::IsObjectSelected()
{
    if (!AdjacentObjects->AllAlive() || !IsInModel() || !IsSatisfied())
        return false;
    for (int i = 0; i < Count(); ++i)
        if (auto* visual = dynamic_cast<TwVisual*>(AdjacentObject(i)))
            if (visual->IsSelected())
                return true;
    return false;
}

void TrelWallConnector::GetNeighbourRules(std::vector<TrelRule*>& rules, std::vector<uint32_t>& ids)
{
    rules.clear();
    ids.clear();
    // Both counters are read before the search, so that a change made during it shows up in the
    // comparison at the end and the result is not kept.
    const uint64_t observers = TUpdateManager::ObserversChangeCount();
    const uint64_t removals = TspRefManager::RemovalCount();
    const int n = Count();
    TObject* objects[2] = {n > 0 ? AdjacentObject(0) : nullptr, n > 1 ? AdjacentObject(1) : nullptr};
    TNeighbourMemo& memo = fNeighbours;
    // The kept rules are plain pointers. The unchanged removal count is what allows handing them
    // out again without asking the registry about each one.
    if (memo.Count >= 0 && n <= 2 && memo.ObserversAt == observers && memo.RemovalsAt == removals &&
        memo.Objects[0] == objects[0] && memo.Objects[1] == objects[1])
    {
        rules.assign(memo.Rules, memo.Rules + memo.Count);
        ids.assign(memo.Ids, memo.Ids + memo.Count);
        return;
    }
    TrelRelations::AppendNeighbourRules(this, rules);
    const TspRefManager& registry = TspRefManager::Instance();
    for (TrelRule* rule : rules)
        ids.push_back(registry.GetId(rule));
    // Marked as empty first, so that the early return below cannot leave an older answer behind.
    memo.Count = -1;
    // kept only when the ask changed nothing it depends on
    if (n > 2 || rules.size() > static_cast<size_t>(TNeighbourMemo::kRoom) ||
        TUpdateManager::ObserversChangeCount() != observers || TspRefManager::RemovalCount() != removals)
        return;
    std::copy(rules.begin(), rules.end(), memo.Rules);
    std::copy(ids.begin(), ids.end(), memo.Ids);
    memo.ObserversAt = observers;
    memo.RemovalsAt = removals;
    memo.Objects[0] = objects[0];
    memo.Objects[1] = objects[1];
    memo.Count = static_cast<int8_t>(rules.size());
}

bool TrelWallConnector::ConflictsWith(TrelRule* rule)
{
    if (!rule || rule == this)
        return false;
    auto* other = dynamic_cast<TrelWallConnector*>(rule);
    if (!other)
    {
        // the other rule decides, unless it hands the question back to us
        if (fAskingConflict)
            return false;
        fAskingConflict = true;
        bool answer = false;
        try
        {
            answer = rule->ConflictsWith(this);
        }
        catch (...)
        {
            // Without this reset an exception would leave the flag set, and each later question to
            // a rule of another class would be answered with false.
            fAskingConflict = false;
            throw;
        }
        fAskingConflict = false;
        return answer;
    }
    // A connector about to be removed no longer competes for the place, so its joint must not keep
    // another one out.
    if (IsPendingRemoval() || other->IsPendingRemoval())
        return false;
    std::unique_ptr<TrelConnectedPair> p = CreatePair(GetJointCode());
    std::unique_ptr<TrelConnectedPair> q = other->CreatePair(other->GetJointCode());
    if (!p || !q)
        return false;
    if (PairsCollide(*p, *q))
        return true;
    return SharesObjectWith(other) && ClashesAtSharedEnd(*p, *q);
}

// Tells whether two end meetings use the same end of a wall they share. When both pairs hold the
// same two walls, only the first match in the order below is compared.
bool TrelWallConnector::ClashesAtSharedEnd(const TrelConnectedPair& a, const TrelConnectedPair& b)
{
    const int m1 = a.First->Shell->ClassifyConnection(*a.Second->Shell, 1e-6);
    const int m2 = b.First->Shell->ClassifyConnection(*b.Second->Shell, 1e-6);
    if (m1 > 3 || m2 > 3)
        return false;
    // which side of each pair holds the shared wall
    int sideA = -1, sideB = -1;
    if (a.First->Object == b.First->Object)
        sideA = 0, sideB = 0;
    else if (a.First->Object == b.Second->Object)
        sideA = 0, sideB = 1;
    else if (a.Second->Object == b.First->Object)
        sideA = 1, sideB = 0;
    else if (a.Second->Object == b.Second->Object)
        sideA = 1, sideB = 1;
    else
        return false;
    // In the shell numbering bit 1 is the first side's end and bit 0 the second's. Type 2 gives 1
    // (end) for side 0 and 0 (start) for side 1.
    auto endOf = [](int type, int side) { return side == 0 ? (type >> 1) & 1 : type & 1; };
    return endOf(m1, sideA) == endOf(m2, sideB);
}

bool TrelWallJointFinder::IsJoinable(const TgeoShell2D& a, const TgeoShell2D& b)
{
    // Five degrees, about 0.0873 in radians, apply while no joint options exist.
    double minAngle = 5 * 3.14159265358979323846 / 180;
    if (TrelWallJointOptions* o = TrelWallJointOptions::InstanceIfAny())
        minAngle = o->GetMinimumEnclosedAngle();
    // Written as a negated comparison so that an angle that is not a number is refused too.
    if (!(a.GetAxis().GetAngleToAxis(b.GetAxis()) > minAngle))
        return false;
    // One direction is enough, since in a tee the mid line of the passed wall need not reach the
    // faces of the other.
    return a.MidLineCrossesFaces(b, 1e-6) || b.MidLineCrossesFaces(a, 1e-6);
}

} // namespace sy
