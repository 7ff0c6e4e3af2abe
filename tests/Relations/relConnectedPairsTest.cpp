#include "Relations/Connectors/relConnectedPairs.h"
#include "Geometry2D/geoLine2D.h"
#include "Geometry2D/geoOBB2D.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Geometry2D/geoShellBearing2D.h"
#include "Geometry2D/geoShells2D.h"
#include "Options/optEntries.h"
#include "Relations/WallJoints/relWallJointKinds.h"
#include "Relations/WallJoints/relWallJointRecipes.h"
#include "Relations/WallReferences/relWallReferences.h"
#include "Relations/relFloorRelations.h"
#include "Relations/relOptions.h"
#include "relTestSupport.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <limits>
#include <map>
#include <new>
#include <random>
#include <string>
#include <thread>

namespace sy::test
{
namespace
{

// Bears a shell 2.5 high and no level: it has no height range.
class TShellWithoutLevel : public TObject, public IgeoShellBearing2D
{
    SY_CLASS(TShellWithoutLevel, TObject)
public:
    TShellWithoutLevel() : Shell(this, true) { Shell.SetHeight(2.5); }
    TgeoShell2D* GetShell() override { return &Shell; }
    TgeoShell2D Shell;
};

// What a pair's side kept of its shell, bit for bit: a pair found in the
// cache made from an older state of its wall shows in these.
std::vector<uint64_t> KeptBits(const TrelConnectedWall& side)
{
    const TgeoShell2D& s = *side.Shell;
    const TgeoShellAxis2D& axis = s.GetAxis();
    std::vector<double> v = {s.GetThickness(), s.GetHeight(), s.GetSideFlag() ? 1.0 : 0.0, axis.Origin.X,
                             axis.Origin.Y, axis.Direction.X, axis.Direction.Y, double(axis.Alignment),
                             s.GetFaces().TrapezoidStartOffset, s.GetFaces().TrapezoidEndOffset,
                             s.GetStartOffset(), s.GetEndOffset()};
    for (const TgeoLine2D* line : {&s.GetBaseStartLine(), &s.GetBaseEndLine()})
        v.insert(v.end(), {line->P1.X, line->P1.Y, line->P2.X, line->P2.Y});
    double bottom = 0, top = 0;
    v.push_back(side.GetHeightRange(bottom, top) ? 1.0 : 0.0);
    v.insert(v.end(), {bottom, top});
    std::vector<uint64_t> bits;
    for (double d : v)
        bits.push_back(std::bit_cast<uint64_t>(d));
    return bits;
}

class PairCacheTest : public RelationsTest
{
protected:
    // Leaves the scratch key's values taken away (no room left) or holding
    // these values in room of their own.
    static void SetScratch(std::vector<double>& scratch, bool taken, const std::vector<double>& values)
    {
        if (taken)
            std::vector<double>().swap(scratch);
        else
        {
            scratch.reserve(7);
            scratch = values;
        }
    }

    void SetUp() override
    {
        RelationsTest::SetUp();
        Floor = MakeFloor();
        // a U: A along x, B up from A's end, C up from A's start
        A = AddWall(*Floor, "A", 0, 0, 4, 0, 0.24);
        B = AddWall(*Floor, "B", 4, 0, 4, 4, 0.24);
        C = AddWall(*Floor, "C", 0, 0, 0, 4, 0.365);
        for (TwObject* child : Floor->GetChildren().Items())
            if (auto* j = dynamic_cast<TrelWallEndJoint*>(child))
                (j->HasObject(B) ? AB : AC) = j;
    }

    // The key of AB's pair made with the one value i.
    TrelPairKey KeyOf(int i) const
    {
        TrelPairKey k;
        k.Connector = AB;
        k.First = A;
        k.Second = B;
        k.Values = {double(i)};
        return k;
    }

    static void ExpectSamePolygon(const TgeoPolygon2D* a, const TgeoPolygon2D* b)
    {
        ASSERT_EQ(a != nullptr, b != nullptr);
        if (!a)
            return;
        ASSERT_EQ(a->GetCount(), b->GetCount());
        for (int i = 0; i < a->GetCount(); ++i)
        {
            EXPECT_EQ(a->Vertex(i).X, b->Vertex(i).X) << i;
            EXPECT_EQ(a->Vertex(i).Y, b->Vertex(i).Y) << i;
        }
    }
    static bool SamePolygon(const TgeoPolygon2D& a, const TgeoPolygon2D& b)
    {
        if (a.GetCount() != b.GetCount())
            return false;
        for (int i = 0; i < a.GetCount(); ++i)
            if (a.Vertex(i).X != b.Vertex(i).X || a.Vertex(i).Y != b.Vertex(i).Y)
                return false;
        return true;
    }
    static void ExpectSameSide(const TrelConnectedWall& a, const TrelConnectedWall& b)
    {
        EXPECT_EQ(a.Object, b.Object);
        EXPECT_EQ(a.HasInterlocks, b.HasInterlocks);
        EXPECT_EQ(a.HasConnectionLines, b.HasConnectionLines);
        ExpectSamePolygon(&a.Shell->GetFaces().GetOutline(), &b.Shell->GetFaces().GetOutline());
        ExpectSamePolygon(&a.GetOutline(), &b.GetOutline());
    }
    // Bit for bit: a kept pair must be what a new one would be.
    static void ExpectSamePair(const TrelConnectedPair& a, const TrelConnectedPair& b)
    {
        EXPECT_EQ(a.Connector, b.Connector);
        ExpectSamePolygon(a.CrossingArea.get(), b.CrossingArea.get());
        ExpectSamePolygon(a.GetConnectionArea(), b.GetConnectionArea());
        ExpectSameSide(*a.First, *b.First);
        ExpectSameSide(*a.Second, *b.Second);
    }
    static void MoveWall(TWall* wall, double x0, double y0, double x1, double y1)
    {
        wall->GetPosition().SetBasePoint(0, x0, y0);
        wall->GetPosition().SetBasePoint(1, x1, y1);
        wall->RebuildShell();
    }

public:
    // Asks both joints for their pairs by a few codes, each held against a
    // pair made anew; counts those found in the cache and those made.
    void AskAll()
    {
        for (TrelWallEndJoint* joint : {AB, AC})
            for (int code : {9, 10, 1, 11})
            {
                SCOPED_TRACE(::testing::Message() << (joint == AB ? "AB" : "AC") << " code " << code);
                std::unique_ptr<TrelConnectedPair> holder;
                const TrelConnectedPair* pair = joint->GetPair(code, holder);
                std::unique_ptr<TrelConnectedPair> fresh = joint->CreatePair(code);
                ASSERT_EQ(pair != nullptr, fresh != nullptr);
                if (!pair)
                    continue;
                ExpectSamePair(*pair, *fresh);
                for (bool first : {true, false})
                {
                    const TrelConnectedWall& a = first ? *pair->First : *pair->Second;
                    const TrelConnectedWall& b = first ? *fresh->First : *fresh->Second;
                    EXPECT_EQ(KeptBits(a), KeptBits(b)) << (first ? "first" : "second");
                }
                // the pair handed out last for these is held: no other
                // pair takes its place in memory, and handed out again it
                // was found
                TrelPairCache* cache = TrelPairCache::Active();
                const TrelConnectedPair*& last = Handed[{joint, code}];
                (pair == last ? Found : Made) += 1;
                if (pair != last)
                {
                    cache->Release(last);
                    cache->Hold(pair);
                    last = pair;
                }
            }
    }

public:
    TFloor* Floor = nullptr;
    TWall *A = nullptr, *B = nullptr, *C = nullptr;
    TrelWallEndJoint *AB = nullptr, *AC = nullptr;
    std::map<std::pair<const TrelWallEndJoint*, int>, const TrelConnectedPair*> Handed;
    int Found = 0, Made = 0;
};

// The cache rests on this: a joint's pair is made from its walls as if they
// were joined nowhere else, so joining them elsewhere leaves it as it was.
TEST_F(PairCacheTest, APairDoesNotDependOnHowItsWallsAreJoinedElsewhere)
{
    ASSERT_TRUE(AB && AC);
    for (int code : {9, 10, 1, 11})
    {
        SCOPED_TRACE(code);
        std::unique_ptr<TrelConnectedPair> before = AB->CreatePair(code);
        ASSERT_TRUE(before);
        // A's other end changes its joint with C, to a mitre and to interlocks
        for (int other : {1, 12, 10})
        {
            AC->SetJointCode(other);
            TrelRule::Evaluate(AC, AC);
            ASSERT_EQ(AC->JointCode, other);
            std::unique_ptr<TrelConnectedPair> after = AB->CreatePair(code);
            ASSERT_TRUE(after);
            ExpectSamePair(*before, *after);
        }
    }
}

// Within a scope a pair is made once; every value the pair is made from
// makes a new one when it changes, equal to a pair made anew.
TEST_F(PairCacheTest, EachChangeOfWhatAPairIsMadeOfMakesANewPair)
{
    ASSERT_TRUE(AB && AC);
    using TStep = std::function<void(PairCacheTest&)>;
    const TStep none = [](PairCacheTest&) {};
    struct TChange
    {
        const char* What;
        TStep Prepare; // before the first pair is made
        TStep Do;
        bool PairChanges;
    };
    const TChange changes[] = {
        {"nothing", none, none, false},
        {"the code", none, [](PairCacheTest& t) { t.AB->LoadCode(t.AB->JointCode == 9 ? 10 : 9); }, true},
        // code 0 butts the wall its side names
        {"the side of code 0", [](PairCacheTest& t) { t.AB->LoadCode(0), t.AB->Side = 0; },
         [](PairCacheTest& t) { t.AB->Side = 1; }, true},
        {"the ends", none, [](PairCacheTest& t) { t.AB->SwapShells(); }, true},
        {"a wall's place", none, [](PairCacheTest& t) { MoveWall(t.B, 4, 0, 4.5, 4); }, true},
        {"a wall's thickness", none, [](PairCacheTest& t) { t.B->GetShell()->SetThickness(0.3); }, true},
        {"the interlock flag", none, [](PairCacheTest& t) { t.AB->InterlockFlag = !t.AB->InterlockFlag; },
         false},
        {"the gaps kept on a code change", [](PairCacheTest& t) { t.AB->LoadCode(9); },
         [](PairCacheTest& t)
         {
             static_cast<ToptCustomComboEntry*>(TrelWallJointOptions::Instance().FindEntry("GapSettingMode"))
                 ->SetItemIndex(0);
             t.AB->Gap0 = t.AB->Gap1 = 0.02;
         },
         true},
    };
    TrelPairCacheScope scope;
    ASSERT_TRUE(TrelPairCache::Active());
    for (const TChange& change : changes)
    {
        SCOPED_TRACE(change.What);
        change.Prepare(*this);
        const int code = AB->JointCode;
        std::unique_ptr<TrelConnectedPair> holder;
        const TrelConnectedPair* first = AB->GetPair(code, holder);
        ASSERT_TRUE(first);
        EXPECT_FALSE(holder) << "the cache holds the pair";
        EXPECT_EQ(AB->GetPair(code, holder), first) << "asked again: the same pair";
        std::unique_ptr<TrelConnectedPair> before = AB->CreatePair(code);
        change.Do(*this);
        // the pair of the joint's code as it is now
        const TrelConnectedPair* second = AB->GetPair(AB->JointCode, holder);
        ASSERT_TRUE(second);
        std::unique_ptr<TrelConnectedPair> fresh = AB->CreatePair(AB->JointCode);
        ASSERT_TRUE(fresh && before);
        ExpectSamePair(*second, *fresh);
        if (change.PairChanges)
        {
            EXPECT_NE(second, first);
            // and the change shows in the pair itself
            EXPECT_FALSE(SamePolygon(before->First->Shell->GetFaces().GetOutline(),
                                     fresh->First->Shell->GetFaces().GetOutline()) &&
                         SamePolygon(before->Second->Shell->GetFaces().GetOutline(),
                                     fresh->Second->Shell->GetFaces().GetOutline()) &&
                         before->First->Object == fresh->First->Object);
        }
    }
}

// A rule whose conflict answer the test decides, and that may act while it
// is asked (once: it is asked again while it acts).
class TConflictRule : public TTestRule
{
public:
    bool Conflicts = false;
    std::function<void()> WhileAsked;
    bool ConflictsWith(TrelRule*) override
    {
        if (WhileAsked)
        {
            std::function<void()> act = std::move(WhileAsked);
            WhileAsked = nullptr;
            act();
        }
        return Conflicts;
    }
};

// A joint's collision check asks the rules on its walls one by one; a rule
// asked may check another joint meanwhile, or free a rule not yet asked. The
// check goes on with the rules it gathered, and skips the freed one.
TEST_F(PairCacheTest, ACollisionCheckGoesOnAfterANestedCheckOrAFreedNeighbour)
{
    ASSERT_TRUE(AB && AC);
    TrelFloorRelations* relations = TrelFloorRelations::Of(Floor);
    ASSERT_TRUE(relations);
    // a corner far away, whose joint has no other rule near it
    AddWall(*Floor, "D", 50, 0, 54, 0, 0.24);
    TWall* e = AddWall(*Floor, "E", 54, 0, 54, 4, 0.24);
    TrelWallEndJoint* far = nullptr;
    for (TwObject* child : Floor->GetChildren().Items())
        if (auto* j = dynamic_cast<TrelWallEndJoint*>(child); j && j->HasObject(e))
            far = j;
    ASSERT_TRUE(far);
    EXPECT_FALSE(relations->HasCollision(AB, nullptr, nullptr));
    auto insert = [this](bool conflicts)
    {
        auto rule = wCreate<TConflictRule>();
        rule->Conflicts = conflicts;
        rule->AddObject(A);
        rule->AddObject(B);
        TwReference* ref = rule->GetReference();
        rule.release()->InsertInto(Floor);
        auto* alive = static_cast<TConflictRule*>(ReferencedObject(ref));
        ReleaseObjectReference(ref);
        return alive;
    };
    // asked first, then the one that conflicts
    TConflictRule* first = insert(false);
    TConflictRule* second = insert(true);
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(relations->HasCollision(AB, nullptr, nullptr));
    bool nestedAnswer = true;
    first->WhileAsked = [&] { nestedAnswer = relations->HasCollision(far, nullptr, nullptr); };
    EXPECT_TRUE(relations->HasCollision(AB, nullptr, nullptr)) << "the second rule was still asked";
    EXPECT_FALSE(nestedAnswer);
    first->WhileAsked = [&] { second->Delete(); };
    EXPECT_FALSE(relations->HasCollision(AB, nullptr, nullptr)) << "the freed rule was not asked";
    first->WhileAsked = nullptr;
    EXPECT_FALSE(relations->HasCollision(AB, nullptr, nullptr));
}

TEST_F(PairCacheTest, OnlyAnOpenScopeKeepsPairsAndTheOuterScopeKeepsThem)
{
    ASSERT_TRUE(AB);
    std::unique_ptr<TrelConnectedPair> holder;
    EXPECT_EQ(TrelPairCache::Active(), nullptr);
    ASSERT_TRUE(AB->GetPair(9, holder));
    EXPECT_TRUE(holder) << "without a scope the caller holds the pair";
    {
        TrelPairCacheScope outer;
        TrelPairCache* cache = TrelPairCache::Active();
        ASSERT_TRUE(cache);
        const TrelConnectedPair* kept = AB->GetPair(9, holder);
        {
            TrelPairCacheScope inner;
            EXPECT_EQ(TrelPairCache::Active(), cache);
            EXPECT_EQ(AB->GetPair(9, holder), kept);
        }
        EXPECT_EQ(TrelPairCache::Active(), cache);
        EXPECT_EQ(cache->GetCount(), 1);
    }
    EXPECT_EQ(TrelPairCache::Active(), nullptr);
}

TEST_F(PairCacheTest, TheCacheKeepsTheLatestPairsOnly)
{
    ASSERT_TRUE(AB);
    TrelPairCache cache;
    const int n = static_cast<int>(TrelPairCache::kCapacity) + 1;
    for (int i = 0; i < n; ++i)
        ASSERT_TRUE(cache.Add(KeyOf(i), AB->CreatePair(9)));
    EXPECT_EQ(cache.GetCount(), n - 1);
    EXPECT_EQ(cache.Find(KeyOf(0)), nullptr);
    EXPECT_NE(cache.Find(KeyOf(1)), nullptr);
    EXPECT_NE(cache.Find(KeyOf(n - 1)), nullptr);
    // a value that is no number matches nothing, not even itself
    TrelPairKey odd = KeyOf(0);
    odd.Values[0] = std::nan("");
    ASSERT_TRUE(cache.Add(odd, AB->CreatePair(9)));
    EXPECT_EQ(cache.Find(odd), nullptr);
}

// A pair whose connection area is the rectangle around the mid lines'
// crossing makes it when first asked for: the area, and the outlines cut to
// it, are those of the pair made with the rectangle at once, for straight
// and slanted corners and every code whose area is that rectangle.
TEST_F(PairCacheTest, ARectangleConnectionAreaMadeWhenAskedIsTheOneMadeAtOnce)
{
    ASSERT_TRUE(AB && AC);
    for (bool slanted : {false, true})
    {
        if (slanted)
            MoveWall(B, 4, 0, 6.5, 3.25);
        for (TrelWallEndJoint* joint : {AB, AC})
            for (int code : {0, 9, 10, 2, 11, 12, 17, 18})
            {
                SCOPED_TRACE(::testing::Message() << (slanted ? "slanted, " : "") << (joint == AB ? "AB" : "AC")
                                                  << ", code " << code);
                std::unique_ptr<TrelConnectedPair> lazy = joint->CreatePair(code);
                ASSERT_TRUE(lazy && lazy->CrossingArea);
                auto* w0 = static_cast<TWall*>(lazy->First->Object);
                auto* w1 = static_cast<TWall*>(lazy->Second->Object);
                // the rectangle made at once from the unjoined copies
                std::unique_ptr<TrelWallJointRecipe> recipe = CreateJointRecipe(code);
                ASSERT_TRUE(recipe);
                std::unique_ptr<TgeoShell2D> c0 = UnjoinedCopy(*w0->GetShell(), w0);
                std::unique_ptr<TgeoShell2D> c1 = UnjoinedCopy(*w1->GetShell(), w1);
                std::unique_ptr<TgeoPolygon2D> rect = recipe->GetAreaPolygon(*c0, *c1);
                ASSERT_TRUE(rect);
                TrelConnectedPair eager(w0, joint, lazy->CrossingArea->CreateCopy(), std::move(rect),
                                        lazy->First->Shell->Clone(w0), lazy->First->HasInterlocks,
                                        lazy->Second->Shell->Clone(w1), w1, lazy->Second->HasInterlocks, true);
                ASSERT_TRUE(eager.GetConnectionArea());
                EXPECT_GE(eager.GetConnectionArea()->GetCount(), 3);
                ExpectSamePair(*lazy, eager);
            }
    }
}

// A key whose pair leaves hands its room to the scratch key once that was
// taken away (the next ask describes its pair without a new block); a
// scratch key that still holds room, or values, stays as it is. The keys
// kept are untouched either way.
TEST_F(PairCacheTest, ALeavingKeyHandsItsRoomOnlyToATakenScratchKey)
{
    ASSERT_TRUE(AB);
    struct TCase
    {
        const char* Name;
        std::vector<double> Scratch; // what the scratch key holds when a pair leaves
        bool Taken;                  // taken away: no room left
    };
    const TCase cases[] = {
        {"taken away", {}, true},
        {"cleared, with its room", {}, false},
        {"describing a pair", {1.5, -2, 3}, false},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        TrelPairCache cache;
        const int n = static_cast<int>(TrelPairCache::kCapacity);
        for (int i = 0; i < n; ++i)
        {
            TrelPairKey key = KeyOf(i);
            key.Values.reserve(40);
            ASSERT_TRUE(cache.Add(std::move(key), AB->CreatePair(9)));
        }
        std::vector<double>& scratch = cache.ScratchKey().Values;
        SetScratch(scratch, c.Taken, c.Scratch);
        const size_t room = scratch.capacity();
        ASSERT_TRUE(cache.Add(KeyOf(n), AB->CreatePair(9)));
        EXPECT_EQ(cache.ScratchKey().Values, c.Scratch);
        if (c.Taken)
            EXPECT_GE(cache.ScratchKey().Values.capacity(), 40u);
        else
            EXPECT_EQ(cache.ScratchKey().Values.capacity(), room);
        EXPECT_EQ(cache.Find(KeyOf(0)), nullptr);
        for (int i : {1, n / 2, n})
            EXPECT_NE(cache.Find(KeyOf(i)), nullptr) << i;
    }
}

// A side's plan box, taken once and kept, is the box of its oriented box's
// corners as they are when first asked for; none without a box, with an
// empty one, or with a corner that is not finite (the collision test then
// asks the oriented boxes themselves).
TEST_F(PairCacheTest, ASidesPlanBoxIsTheBoxOfItsOrientedBoxCorners)
{
    ASSERT_TRUE(AB && AC);
    struct TCase
    {
        const char* Name;
        std::function<void(TrelConnectedWall&)> Change;
        bool Has;
    };
    std::vector<TCase> cases = {
        {"as made", [](TrelConnectedWall&) {}, true},
        {"turned", [](TrelConnectedWall& w) { w.Box->Box.Reset(1, 2, 0.6, 0.8); w.Box->Box.AddXY(3, -1); w.Box->Box.AddXY(-2, 5); }, true},
        {"no box", [](TrelConnectedWall& w) { w.Box.reset(); }, false},
        {"empty box", [](TrelConnectedWall& w) { w.Box->Box.Clear(); }, false},
        {"a side at infinity", [](TrelConnectedWall& w) { w.Box->Box.MaxU = HUGE_VAL; }, false},
    };
    // boxes at odd angles and places: their corners' sums round, each in
    // its own way
    for (int k = 1; k <= 12; ++k)
        cases.push_back({"turned at an odd angle",
                         [k](TrelConnectedWall& w)
                         {
                             w.Box->Box.Reset(k / 3.0, -k / 7.0, std::cos(0.37 * k), std::sin(0.37 * k));
                             w.Box->Box.AddXY(3.3 + k / 9.0, -1.1 / k);
                             w.Box->Box.AddXY(-2.2 / k, 5.5 + k / 11.0);
                         },
                         true});
    // B slanted as well: boxes that are not parallel to the plan's axes
    for (bool slanted : {false, true})
        for (const TCase& c : cases)
            for (TrelWallEndJoint* joint : {AB, AC})
                for (int code : {9, 1, 11})
                    for (int side : {0, 1})
                    {
                        SCOPED_TRACE(::testing::Message() << c.Name << (slanted ? ", slanted" : "") << ", code "
                                                          << code << ", side " << side);
                        if (slanted)
                            MoveWall(B, 4, 0, 6.5, 3.25);
                        std::unique_ptr<TrelConnectedPair> pair = joint->CreatePair(code);
                        ASSERT_TRUE(pair);
                        TrelConnectedWall& w = side == 0 ? *pair->First : *pair->Second;
                        c.Change(w);
                        double expected[4] = {1e300, 1e300, -1e300, -1e300};
                        bool finite = w.Box && w.Box->Box.IsValid();
                        for (int i = 0; finite && i < 4; ++i)
                        {
                            const double x = w.Box->Box.GetCornerX(i), y = w.Box->Box.GetCornerY(i);
                            finite = std::isfinite(x) && std::isfinite(y);
                            expected[0] = std::min(expected[0], x), expected[1] = std::min(expected[1], y);
                            expected[2] = std::max(expected[2], x), expected[3] = std::max(expected[3], y);
                        }
                        ASSERT_EQ(finite, c.Has);
                        double box[4] = {0, 0, 0, 0};
                        ASSERT_EQ(w.GetPlanBox(box[0], box[1], box[2], box[3]), c.Has);
                        if (!c.Has)
                            continue;
                        for (int k = 0; k < 4; ++k)
                            EXPECT_EQ(box[k], expected[k]) << k;
                        // kept: asked again it is the same
                        double again[4] = {0, 0, 0, 0};
                        ASSERT_TRUE(w.GetPlanBox(again[0], again[1], again[2], again[3]));
                        for (int k = 0; k < 4; ++k)
                            EXPECT_EQ(again[k], box[k]) << k;
                    }
}

// Connectors come and go in the cache: a connector whose pairs all left
// gives way to the next one, and the cache still keeps exactly the latest
// pairs, each found by its own key and no other (runs of one connector
// long enough to empty another's list, then mixed ones).
TEST_F(PairCacheTest, ConnectorsWhosePairsAllLeftGiveWayToNewOnes)
{
    ASSERT_TRUE(AB && AC);
    const TrelWallConnector* connectors[] = {AB, AC, nullptr};
    TrelPairCache cache;
    std::deque<TrelPairKey> latest;
    std::deque<const TrelConnectedPair*> pairs;
    const size_t capacity = TrelPairCache::kCapacity;
    int made = 0;
    const auto add = [&](const TrelWallConnector* connector)
    {
        TrelPairKey key;
        key.Connector = connector;
        key.First = A;
        key.Values = {double(++made), 0.5};
        const TrelConnectedPair* kept = cache.Add(key, AB->CreatePair(9));
        ASSERT_TRUE(kept);
        latest.push_back(key);
        pairs.push_back(kept);
        if (latest.size() > capacity)
        {
            EXPECT_EQ(cache.Find(latest.front()), nullptr) << "the oldest left, made " << made;
            latest.pop_front();
            pairs.pop_front();
        }
    };
    const auto expectLatest = [&]
    {
        ASSERT_EQ(cache.GetCount(), static_cast<int>(latest.size()));
        for (size_t i = 0; i < latest.size(); ++i)
        {
            EXPECT_EQ(cache.Find(latest[i]), pairs[i]) << "made " << made << ", latest " << i;
            TrelPairKey other = latest[i];
            other.Connector = connectors[(std::find(std::begin(connectors), std::end(connectors),
                                                    latest[i].Connector) - connectors + 1) % 3];
            EXPECT_EQ(cache.Find(other), nullptr) << "made " << made << ", latest " << i;
        }
    };
    for (size_t run : {capacity + 20, capacity, capacity + 1, size_t(1), size_t(3), capacity / 2, capacity + 7})
    {
        for (int c = 0; c < 3; ++c)
        {
            for (size_t i = 0; i < run; ++i)
                add(connectors[c]);
            expectLatest();
        }
    }
    // mixed: every connector keeps pairs all along
    for (int i = 0; i < 300; ++i)
        add(connectors[(i * 7 + i / 5) % 3]);
    expectLatest();
}

// A closed cache's kept keys leave their room, emptied, to the next cache:
// its scratch key, taken away while no pair leaves (the cache fills), takes
// one, and a scratch key that kept its room or describes a pair keeps what
// it holds.
TEST_F(PairCacheTest, AClosedCachesKeysHandTheirRoomToATakenScratchKey)
{
    ASSERT_TRUE(AB);
    struct TCase
    {
        const char* Name;
        std::vector<double> Scratch; // what the scratch key holds when a pair is added
        bool Taken;                  // taken away: no room left
    };
    const TCase cases[] = {
        {"taken away", {}, true},
        {"cleared, with its room", {}, false},
        {"describing a pair", {1.5, -2, 3}, false},
    };
    const int n = static_cast<int>(TrelPairCache::kCapacity);
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        {
            TrelPairCacheScope closing;
            for (int i = 0; i < n; ++i)
            {
                TrelPairKey key = KeyOf(1000 + i);
                key.Values.reserve(40);
                key.Values.insert(key.Values.end(), {-7.0, 8.0, 9.5});
                ASSERT_TRUE(TrelPairCache::Active()->Add(std::move(key), AB->CreatePair(9)));
            }
        }
        TrelPairCacheScope scope;
        TrelPairCache* cache = TrelPairCache::Active();
        ASSERT_TRUE(cache);
        for (int i = 0; i < 3; ++i)
        {
            SCOPED_TRACE(::testing::Message() << "pair " << i);
            std::vector<double>& scratch = cache->ScratchKey().Values;
            SetScratch(scratch, c.Taken, c.Scratch);
            const size_t room = scratch.capacity();
            ASSERT_TRUE(cache->Add(KeyOf(i), AB->CreatePair(9)));
            EXPECT_EQ(cache->ScratchKey().Values, c.Scratch);
            // (the room of any kept key: rooms a cache did not use pass on
            // before the keys it kept)
            if (c.Taken)
                EXPECT_GT(cache->ScratchKey().Values.capacity(), 0u);
            else
                EXPECT_EQ(cache->ScratchKey().Values.capacity(), room);
            for (int k = 0; k <= i; ++k)
                EXPECT_NE(cache->Find(KeyOf(k)), nullptr) << k;
            EXPECT_EQ(cache->Find(KeyOf(1000 + i)), nullptr);
            EXPECT_EQ(cache->GetCount(), i + 1);
        }
    }
}

// A closed cache leaves its table and its connectors' nodes, emptied, to
// the next one: the next cache starts empty, finds none of the closed one's
// keys, not even under a connector whose node it takes, and finds each of
// its own pairs by its key and no other, through as many rounds as nodes
// are passed on (closed full, closed with a few, closed empty).
TEST_F(PairCacheTest, ACacheFindsNoneOfTheClosedOnesPairsInTheNodesItLeft)
{
    ASSERT_TRUE(AB && AC);
    const TrelWallConnector* connectors[] = {AB, AC, nullptr};
    const size_t capacity = TrelPairCache::kCapacity;
    std::vector<TrelPairKey> closed;
    int round = 0;
    for (size_t count : {capacity + 5, size_t(2), capacity, size_t(0), size_t(7), capacity + 1})
    {
        SCOPED_TRACE(::testing::Message() << "round " << ++round << ", " << count << " pairs");
        TrelPairCacheScope scope;
        TrelPairCache* cache = TrelPairCache::Active();
        ASSERT_TRUE(cache);
        EXPECT_EQ(cache->GetCount(), 0);
        for (const TrelPairKey& key : closed)
            EXPECT_EQ(cache->Find(key), nullptr) << "before any pair, values " << key.Values[1];
        // a pair under each connector first: they take the closed cache's
        // nodes, which must carry none of its entries
        std::vector<TrelPairKey> keys;
        std::vector<const TrelConnectedPair*> pairs;
        for (size_t i = 0; i < std::max<size_t>(count, 3); ++i)
        {
            TrelPairKey key;
            key.Connector = connectors[(i + static_cast<size_t>(round)) % 3];
            key.First = A;
            key.Values = {double(round), double(i)};
            const TrelConnectedPair* kept = cache->Add(key, AB->CreatePair(i % 2 ? 1 : 9));
            ASSERT_TRUE(kept);
            keys.push_back(key);
            pairs.push_back(kept);
            if (i == 2)
            {
                for (const TrelPairKey& old : closed)
                    EXPECT_EQ(cache->Find(old), nullptr) << "after a pair a connector, values " << old.Values[1];
            }
        }
        const size_t kept = std::min(keys.size(), capacity);
        ASSERT_EQ(cache->GetCount(), static_cast<int>(kept));
        for (size_t i = 0; i < keys.size(); ++i)
        {
            EXPECT_EQ(cache->Find(keys[i]), i + kept < keys.size() ? nullptr : pairs[i]) << "pair " << i;
            TrelPairKey other = keys[i];
            other.Connector = connectors[(i + static_cast<size_t>(round) + 1) % 3];
            EXPECT_EQ(cache->Find(other), nullptr) << "pair " << i << " under another connector";
        }
        for (const TrelPairKey& old : closed)
            EXPECT_EQ(cache->Find(old), nullptr) << "at the end, values " << old.Values[1];
        // the keys of the round before repeat this round's values: none of
        // them may be found unless this round made its pair
        closed = keys;
        if (count == 0)
            closed.clear();
    }
}

// A check holds its own pair while it asks for its neighbours', and each
// ask may make room: the oldest pair, when held, stays (it counts as the
// latest) and the next oldest goes; released, it goes in its turn.
TEST_F(PairCacheTest, AHeldPairStaysWhenTheCacheMakesRoom)
{
    ASSERT_TRUE(AB);
    TrelPairCache cache;
    const int n = static_cast<int>(TrelPairCache::kCapacity);
    for (int i = 0; i < n; ++i)
        ASSERT_TRUE(cache.Add(KeyOf(i), AB->CreatePair(9)));
    const TrelConnectedPair* oldest = cache.Find(KeyOf(0));
    ASSERT_TRUE(oldest);
    cache.Hold(oldest);
    cache.Hold(oldest); // held twice, released once below: still held
    cache.Hold(nullptr);
    ASSERT_TRUE(cache.Add(KeyOf(n), AB->CreatePair(9)));
    EXPECT_EQ(cache.GetCount(), n);
    EXPECT_EQ(cache.Find(KeyOf(0)), oldest);
    EXPECT_EQ(cache.Find(KeyOf(1)), nullptr);
    EXPECT_EQ(oldest->Connector, AB); // alive
    cache.Release(oldest);
    ASSERT_TRUE(cache.Add(KeyOf(n + 1), AB->CreatePair(9)));
    EXPECT_EQ(cache.Find(KeyOf(0)), oldest);
    EXPECT_EQ(cache.Find(KeyOf(2)), nullptr);
    cache.Release(oldest);
    cache.Release(nullptr);
    // released: it went behind the pairs it was held among, and leaves when
    // they have left
    for (int i = 0; i < n; ++i)
        ASSERT_TRUE(cache.Add(KeyOf(n + 2 + i), AB->CreatePair(9)));
    EXPECT_EQ(cache.Find(KeyOf(0)), nullptr);
    EXPECT_EQ(cache.GetCount(), n);
}

// The shells of pairs that leave the cache serve the copies of the next
// pairs: a pair made in them is the pair made anew, whatever the shells held
// (the other joint's pairs, other codes, walls joined elsewhere).
TEST_F(PairCacheTest, PairsMadeInTheShellsOfLeftPairsAreNewPairs)
{
    ASSERT_TRUE(AB && AC);
    TrelPairCacheScope scope;
    TrelPairCache* cache = TrelPairCache::Active();
    ASSERT_TRUE(cache);
    int filled = 0;
    auto fill = [&](TrelWallEndJoint* joint, int code)
    {
        TrelPairKey key;
        key.Connector = joint;
        key.Values = {double(++filled)};
        ASSERT_TRUE(cache->Add(key, joint->CreatePair(code)));
    };
    for (size_t i = 0; i < TrelPairCache::kCapacity; ++i)
        fill(i % 2 ? AC : AB, i % 3 ? 11 : 1);
    for (int code : {9, 10, 1, 11, 12, 17})
        for (int other : {10, 12, 1})
        {
            SCOPED_TRACE(::testing::Message() << "code " << code << ", other joint " << other);
            AC->SetJointCode(other);
            TrelRule::Evaluate(AC, AC);
            // a pair leaves, and its shells are kept for the next copies
            fill(AC, other);
            ASSERT_GE(cache->GetSpareShellCount(), 2);
            const int spare = cache->GetSpareShellCount();
            std::unique_ptr<TrelConnectedPair> reused = AB->CreatePair(code);
            ASSERT_TRUE(reused);
            EXPECT_EQ(cache->GetSpareShellCount(), spare - 2);
            // with no shell left to reuse, the pair is made in new shells
            while (cache->GetSpareShellCount() > 0)
                cache->UnjoinedCopy(*A->GetShell(), A);
            std::unique_ptr<TrelConnectedPair> fresh = AB->CreatePair(code);
            ASSERT_TRUE(fresh);
            EXPECT_EQ(cache->GetSpareShellCount(), 0);
            ExpectSamePair(*reused, *fresh);
        }
}

// A plain shell is described, after the values already there, by its
// address and its unjoined generation, each as two halves of 32 bits. A
// read-only shell, whose copy keeps its joins, is not described and leaves
// the values as they were.
TEST_F(PairCacheTest, AShellIsDescribedByItsAddressAndUnjoinedGeneration)
{
    ASSERT_TRUE(AB);
    const auto described = [](const TgeoShell2D& s, std::vector<double> values)
    {
        for (uint64_t bits : {uint64_t{reinterpret_cast<std::uintptr_t>(&s)}, s.GetUnjoinedGeneration()})
            values.insert(values.end(), {double(uint32_t(bits >> 32)), double(uint32_t(bits))});
        return values;
    };
    using TMake = std::function<std::unique_ptr<TgeoShell2D>()>;
    const std::pair<const char*, TMake> cases[] = {
        {"joined wall", [this] { return A->GetShell()->Clone(A); }},
        {"other side, offsets, centred",
         [this]
         {
             auto s = C->GetShell()->Clone(C);
             s->SetSideFlag(false);
             s->SetAxisAlignment(1);
             s->SetStartOffset(0.05);
             s->GetFaces().TrapezoidStartOffset = 0.125;
             s->GetFaces().TrapezoidEndOffset = -0.5;
             s->SetHeight(3.125);
             return s;
         }},
        {"moved base lines",
         [this]
         {
             auto s = B->GetShell()->Clone(B);
             s->SetStartLine(TgeoLine2D(-1, 3.5, -0.25, 4.5, 0.25));
             s->SetEndLine(TgeoLine2D(-1, 3.75, 4.125, 4.25, 3.875));
             return s;
         }},
        {"new", [] { return std::make_unique<TgeoShell2D>(nullptr, true); }},
        {"read-only", [this] { auto s = std::make_unique<TgeoROShell2D>(A, true); s->Assign(*A->GetShell()); return s; }},
    };
    for (const auto& [name, make] : cases)
        for (const std::vector<double>& before : {std::vector<double>{}, std::vector<double>{7, -0.0, 1e-300}})
        {
            SCOPED_TRACE(::testing::Message() << name << ", after " << before.size() << " values");
            std::unique_ptr<TgeoShell2D> shell = make();
            // a plain pointer to ask the class: typeid would evaluate the
            // smart pointer's dereference
            const TgeoShell2D* made = shell.get();
            const bool plain = typeid(*made) == typeid(TgeoShell2D);
            std::vector<double> values = before;
            EXPECT_EQ(AppendUnjoinedShell(*shell, values), plain);
            const std::vector<double> expected = plain ? described(*shell, before) : before;
            ASSERT_EQ(values.size(), expected.size());
            for (size_t i = 0; i < values.size(); ++i)
                EXPECT_EQ(std::memcmp(&values[i], &expected[i], sizeof(double)), 0) << i;
        }
}

// Over random runs of every kind of change a wall's shell goes through
// (each to a few values, so that many write what is there already, and
// moves taken back), a pair found in the cache is the pair a new one would
// be; and the runs find pairs in the cache as well as make new ones.
TEST_F(PairCacheTest, APairFoundInTheCacheIsTheOneMadeAnewOverRandomChanges)
{
    ASSERT_TRUE(AB && AC);
    using TChange = std::function<void(PairCacheTest&, TWall&, std::mt19937&)>;
    const auto pick = [](std::mt19937& random, std::initializer_list<double> values)
    { return values.begin()[std::uniform_int_distribution<size_t>(0, values.size() - 1)(random)]; };
    const std::pair<const char*, TChange> changes[] = {
        {"nothing", [](PairCacheTest&, TWall&, std::mt19937&) {}},
        {"thickness", [&](PairCacheTest&, TWall& w, std::mt19937& r)
         { w.GetShell()->SetThickness(pick(r, {0.24, 0.365, 0.3})); }},
        {"height", [&](PairCacheTest&, TWall& w, std::mt19937& r)
         { w.GetShell()->SetHeight(pick(r, {2.5, 2.75, 3.0})); }},
        {"side flag", [&](PairCacheTest&, TWall& w, std::mt19937& r)
         { w.GetShell()->SetSideFlag(pick(r, {0, 1}) != 0); }},
        {"alignment", [&](PairCacheTest&, TWall& w, std::mt19937& r)
         { w.GetShell()->SetAxisAlignment(int(pick(r, {0, 1, 2}))); }},
        {"start offset", [&](PairCacheTest&, TWall& w, std::mt19937& r)
         { w.GetShell()->SetStartOffset(pick(r, {0, 0.05, -0.0})); }},
        {"end offset", [&](PairCacheTest&, TWall& w, std::mt19937& r)
         { w.GetShell()->SetEndOffset(pick(r, {0, 0.125})); }},
        {"start line turned", [&](PairCacheTest&, TWall& w, std::mt19937& r)
         {
             const TgeoLine2D& l = w.GetShell()->GetBaseStartLine();
             const double d = pick(r, {0, 0.25, -0.25});
             w.GetShell()->SetStartLine(TgeoLine2D(-1, l.P1.X + d, l.P1.Y, l.P2.X - d, l.P2.Y));
         }},
        {"end line turned", [&](PairCacheTest&, TWall& w, std::mt19937& r)
         {
             const TgeoLine2D& l = w.GetShell()->GetBaseEndLine();
             const double d = pick(r, {0, 0.125});
             w.GetShell()->SetEndLine(TgeoLine2D(-1, l.P1.X, l.P1.Y + d, l.P2.X, l.P2.Y - d));
         }},
        {"moved and moved back", [&](PairCacheTest& t, TWall& w, std::mt19937& r)
         {
             const double d = pick(r, {0.5, 0.25});
             w.GetShell()->Translate(d, 0);
             t.AskAll();
             w.GetShell()->Translate(-d, 0);
         }},
        {"turned about a point", [&](PairCacheTest&, TWall& w, std::mt19937& r)
         { w.GetShell()->RotateAbout(0, 0, pick(r, {0.0, 0.01, -0.01})); }},
        {"mirrored and mirrored back", [](PairCacheTest& t, TWall& w, std::mt19937&)
         {
             const TgeoLine2D line(-1, 2, -1, 2, 5);
             w.GetShell()->MirrorAtLine(line);
             t.AskAll();
             w.GetShell()->MirrorAtLine(line);
         }},
        // alone, as a shell object's mirror turns it
        {"axis mirrored and mirrored back", [](PairCacheTest& t, TWall& w, std::mt19937&)
         {
             const TgeoLine2D line(-1, -1, 2, 5, 2);
             w.GetShell()->MirrorAxisAtLine(line);
             t.AskAll();
             w.GetShell()->MirrorAxisAtLine(line);
         }},
        {"connections reset", [](PairCacheTest&, TWall& w, std::mt19937&) { w.GetShell()->ResetConnections(); }},
        {"wall placed anew", [&](PairCacheTest&, TWall& w, std::mt19937& r)
         {
             w.RebuildShell();
             if (pick(r, {0, 1}) != 0)
                 w.ResetShell();
         }},
        // joined as the joint stands (an evaluation may find it broken by
        // the changes and free it)
        {"a joint applied", [&](PairCacheTest& t, TWall&, std::mt19937& r)
         {
             TrelWallEndJoint* j = pick(r, {0, 1}) != 0 ? t.AB : t.AC;
             j->Apply(j);
         }},
        {"a wall moved", [&](PairCacheTest& t, TWall&, std::mt19937& r)
         { MoveWall(t.B, 4, 0, pick(r, {4.0, 4.5}), 4); }},
    };
    TrelPairCacheScope scope;
    ASSERT_TRUE(TrelPairCache::Active());
    for (unsigned seed : {1u, 2u, 3u, 4u})
    {
        std::mt19937 random(seed);
        for (int step = 0; step < 120; ++step)
        {
            const size_t c = std::uniform_int_distribution<size_t>(0, std::size(changes) - 1)(random);
            TWall* walls[] = {A, B, C};
            TWall& wall = *walls[std::uniform_int_distribution<int>(0, 2)(random)];
            SCOPED_TRACE(::testing::Message() << "seed " << seed << ", step " << step << ": "
                                              << changes[c].first << " of " << wall.Ident());
            changes[c].second(*this, wall, random);
            AskAll();
            if (HasFatalFailure())
                return;
        }
    }
    // the runs asked again for pairs their changes left as they were, and
    // for pairs that changed
    EXPECT_GT(Found, 100);
    EXPECT_GT(Made, 100);
}

// Equal descriptions name one state of one shell: a shell written with
// the values it has keeps its description, any change of what its copy
// keeps gives another (taken back too), and so does a shell made anew where
// one was freed, with the same values, or another shell with them.
TEST_F(PairCacheTest, ADescriptionNamesOneStateOfOneShell)
{
    ASSERT_TRUE(A);
    const auto describe = [](const TgeoShell2D& s)
    {
        std::vector<double> values;
        EXPECT_TRUE(AppendUnjoinedShell(s, values));
        return values;
    };
    using TChange = std::function<void(TgeoShell2D&)>;
    struct TCase
    {
        const char* What;
        TChange Change;
        bool Differs;
    };
    const TCase cases[] = {
        {"nothing", [](TgeoShell2D&) {}, false},
        {"the same thickness", [](TgeoShell2D& s) { s.SetThickness(s.GetThickness()); }, false},
        {"the same height", [](TgeoShell2D& s) { s.SetHeight(s.GetHeight()); }, false},
        {"connections reset", [](TgeoShell2D& s) { s.ResetConnections(); }, false},
        {"thickness", [](TgeoShell2D& s) { s.SetThickness(s.GetThickness() + 0.01); }, true},
        {"height", [](TgeoShell2D& s) { s.SetHeight(s.GetHeight() + 0.25); }, true},
        {"side flag", [](TgeoShell2D& s) { s.SetSideFlag(!s.GetSideFlag()); }, true},
        {"start line", [](TgeoShell2D& s)
         {
             const TgeoLine2D& l = s.GetBaseStartLine();
             s.SetStartLine(TgeoLine2D(-1, l.P1.X + 0.125, l.P1.Y, l.P2.X, l.P2.Y));
         },
         true},
        {"moved and moved back", [](TgeoShell2D& s) { s.Translate(0.5, 0), s.Translate(-0.5, 0); }, true},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.What);
        std::unique_ptr<TgeoShell2D> shell = A->GetShell()->Clone(A);
        const std::vector<double> before = describe(*shell);
        c.Change(*shell);
        EXPECT_EQ(describe(*shell) != before, c.Differs);
    }
    // with the same values: a copy elsewhere, and a shell made anew in the
    // storage of one freed
    std::unique_ptr<TgeoShell2D> first = A->GetShell()->Clone(A);
    std::unique_ptr<TgeoShell2D> second = A->GetShell()->Clone(A);
    EXPECT_NE(describe(*first), describe(*second));
    alignas(TgeoShell2D) unsigned char storage[sizeof(TgeoShell2D)];
    auto* freed = new (storage) TgeoShell2D(A, true);
    freed->Assign(*first);
    const std::vector<double> old = describe(*freed);
    freed->~TgeoShell2D();
    auto* made = new (storage) TgeoShell2D(A, true);
    made->Assign(*first);
    EXPECT_EQ(static_cast<void*>(made), static_cast<void*>(storage));
    EXPECT_NE(describe(*made), old);
    made->~TgeoShell2D();
}

// A closing cache leaves the spare shells it did not use with its pairs'
// shells, whether it used none, some or all of them.
TEST_F(PairCacheTest, ACacheLeavesItsUnusedSpareShellsWithItsPairs)
{
    ASSERT_TRUE(AB && AC);
    int filled = 0;
    const auto fill = [&](TrelPairCache& cache, TrelWallEndJoint* joint)
    {
        TrelPairKey key;
        key.Connector = joint;
        key.Values = {double(++filled)};
        return cache.Add(key, joint->CreatePair(9)) != nullptr;
    };
    for (int used : {0, 1, 4})
        for (int pairs : {0, 1, 2})
        {
            SCOPED_TRACE(::testing::Message() << used << " spare shells used, " << pairs << " pairs kept");
            {
                TrelPairCache drained;
                while (drained.GetSpareShellCount() > 0)
                    drained.UnjoinedCopy(*A->GetShell(), A);
            }
            {
                TrelPairCache closing;
                ASSERT_TRUE(fill(closing, AB) && fill(closing, AC));
            }
            int expected = 0;
            {
                TrelPairCache cache;
                ASSERT_EQ(cache.GetSpareShellCount(), 4);
                for (int i = 0; i < used; ++i)
                    cache.UnjoinedCopy(*A->GetShell(), A);
                for (int i = 0; i < pairs; ++i)
                    ASSERT_TRUE(fill(cache, i ? AC : AB));
                EXPECT_EQ(cache.GetSpareShellCount(), 4 - used);
                expected = 4 - used + 2 * pairs;
            }
            TrelPairCache next;
            EXPECT_EQ(next.GetSpareShellCount(), expected);
        }
}

// The shells of the pairs a closed cache kept (and its spare ones) serve
// the next cache's first copies: a pair made in them is the pair made anew,
// whatever pairs they held; a closed cache leaves at most kPooledShells.
TEST_F(PairCacheTest, ANewCacheMakesItsFirstPairsInTheShellsTheClosedOneLeft)
{
    ASSERT_TRUE(AB && AC);
    const auto drain = [this]
    {
        TrelPairCache drained;
        while (drained.GetSpareShellCount() > 0)
            drained.UnjoinedCopy(*A->GetShell(), A);
    };
    drain();
    {
        TrelPairCache empty;
        EXPECT_EQ(empty.GetSpareShellCount(), 0) << "a drained cache leaves nothing";
    }
    int filled = 0;
    const auto fill = [&](TrelPairCache& cache, TrelWallEndJoint* joint, int code)
    {
        TrelPairKey key;
        key.Connector = joint;
        key.Values = {double(++filled)};
        ASSERT_TRUE(cache.Add(key, joint->CreatePair(code)));
    };
    for (int code : {9, 10, 1, 11, 12, 17})
        for (int other : {10, 12, 1})
        {
            SCOPED_TRACE(::testing::Message() << "code " << code << ", the closed cache's pairs " << other);
            AC->SetJointCode(other);
            TrelRule::Evaluate(AC, AC);
            {
                TrelPairCacheScope closing;
                fill(*TrelPairCache::Active(), AC, other);
                fill(*TrelPairCache::Active(), AB, other == 1 ? 11 : 1);
            }
            TrelPairCacheScope scope;
            TrelPairCache* cache = TrelPairCache::Active();
            ASSERT_TRUE(cache);
            ASSERT_EQ(cache->GetSpareShellCount(), 4);
            std::unique_ptr<TrelConnectedPair> reused = AB->CreatePair(code);
            ASSERT_TRUE(reused);
            EXPECT_EQ(cache->GetSpareShellCount(), 2);
            while (cache->GetSpareShellCount() > 0)
                cache->UnjoinedCopy(*A->GetShell(), A);
            std::unique_ptr<TrelConnectedPair> fresh = AB->CreatePair(code);
            ASSERT_TRUE(fresh);
            ExpectSamePair(*reused, *fresh);
        }
    // a full cache leaves as many as the bound, spare ones included
    {
        TrelPairCache full;
        for (size_t i = 0; i < TrelPairCache::kCapacity + 3; ++i)
            fill(full, i % 2 ? AC : AB, 9);
        EXPECT_GT(full.GetSpareShellCount(), 0);
    }
    TrelPairCache next;
    EXPECT_EQ(next.GetSpareShellCount(), static_cast<int>(TrelPairCache::kPooledShells));
}

// Asking the memory for what a joint's check will read of two shells builds
// nothing of theirs: a shell's outlines and trapezoid are made only when
// first asked for, whether one or both are built already or none is.
TEST_F(PairCacheTest, PrefetchingShellsBuildsNothing)
{
    // nothing built: a locked shell does not refit its elevation, which
    // would build the outlines, and a new start line drops the trapezoid
    const auto unbuilt = [](TWall* wall)
    {
        auto s = std::make_unique<TgeoShell2D>(wall, true);
        s->BeginUpdate();
        s->Assign(*wall->GetShell());
        s->ResetConnections();
        const TgeoLine2D& start = s->GetBaseStartLine();
        s->SetStartLine(TgeoLine2D(-1, start.P1.X, start.P1.Y, start.P2.X, start.P2.Y));
        return s;
    };
    const auto state = [](const TgeoShell2D& s)
    {
        const TgeoShellFaces2D& f = s.GetFaces();
        return std::vector<bool>{f.HasOutline(), f.HasBaseOutline(), f.HasTrapezoid()};
    };
    // what is built before the prefetch: nothing, the outline only, or all
    for (int built : {0, 1, 2})
        for (bool firstOnly : {false, true})
        {
            SCOPED_TRACE(::testing::Message() << "built " << built << (firstOnly ? ", first shell only" : ""));
            std::unique_ptr<TgeoShell2D> shells[2] = {unbuilt(A), unbuilt(C)};
            for (const auto& shell : shells)
                ASSERT_EQ(state(*shell), std::vector<bool>(3, false));
            for (int i = 0; i < (firstOnly ? 1 : 2); ++i)
            {
                if (built >= 1)
                    shells[i]->GetFaces().GetOutline();
                if (built >= 2)
                {
                    shells[i]->GetFaces().GetBaseOutline();
                    shells[i]->GetFaces().GetTrapezoid();
                }
            }
            const std::vector<bool> before[2] = {state(*shells[0]), state(*shells[1])};
            EXPECT_EQ(before[0], std::vector<bool>({built >= 1, built >= 2, built >= 2}));
            PrefetchShells(*shells[0], *shells[1]);
            EXPECT_EQ(state(*shells[0]), before[0]);
            EXPECT_EQ(state(*shells[1]), before[1]);
            PrefetchShells(*shells[1], *shells[0]);
            EXPECT_EQ(state(*shells[0]), before[0]);
            EXPECT_EQ(state(*shells[1]), before[1]);
        }
}

// A shell near a joint's crossing area collides when it overlaps the area or
// comes closer than the collision distance at a common height; the boxes
// that keep clear are skipped before heights are looked up, and a pair cache
// answers heights as without one.
TEST_F(PairCacheTest, ShellsNearTheCrossingAreaCollideAsTheyStand)
{
    ASSERT_TRUE(AB);
    std::unique_ptr<TrelConnectedPair> pair = AB->CreatePair(9);
    ASSERT_TRUE(pair && pair->CrossingArea);
    double maxX = -1e300, minY = 1e300, maxY = -1e300;
    for (int i = 0; i < pair->CrossingArea->GetCount(); ++i)
    {
        maxX = std::max(maxX, pair->CrossingArea->Vertex(i).X);
        minY = std::min(minY, pair->CrossingArea->Vertex(i).Y);
        maxY = std::max(maxY, pair->CrossingArea->Vertex(i).Y);
    }
    std::vector<std::unique_ptr<TWall>> loose;
    // a wall along y beside the area, its near face `gap` to the right of
    // the area's (negative: into it); raised by `lift`
    auto beside = [&](double gap, double lift)
    {
        auto make = [&](double x)
        {
            auto wall = wCreate<TWall>();
            wall->GetPosition().SetThickness(0.1);
            wall->GetPosition().SetBasePoint(0, x, minY);
            wall->GetPosition().SetBasePoint(1, x, maxY);
            wall->RebuildShell();
            wall->GetShell()->SetHeight(2.5);
            wall->GetLevel()->SetOffset(lift);
            return wall;
        };
        double nearX = 1e300;
        {
            auto probe = make(100);
            const TgeoPolygon2D& o = probe->GetShell()->GetFaces().GetOutline();
            for (int i = 0; i < o.GetCount(); ++i)
                nearX = std::min(nearX, o.Vertex(i).X);
        }
        loose.push_back(make(100 + (maxX + gap - nearX)));
        return static_cast<TObject*>(loose.back().get());
    };
    auto setDistance = [](double mm)
    {
        static_cast<ToptDoubleEntry*>(TrelWallJointOptions::Instance().FindEntry("MinCollisionDistance"))
            ->Value = mm;
    };
    struct TCase
    {
        double Gap, Lift, DistanceMM;
        bool Collides;
    };
    const TCase cases[] = {
        {-0.05, 0, 0, true},    // into the area
        {0.02, 0, 0, false},    // clear
        {0.005, 0, 10, true},   // clear, but closer than 10 mm
        {0.015, 0, 10, false},  // farther than 10 mm
        {-0.05, 3.0, 0, false}, // into the area, above the walls
        {-0.05, 2.0, 0, true},  // into the area, half a metre shared
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "gap " << c.Gap << " lift " << c.Lift << " mm " << c.DistanceMM);
        setDistance(c.DistanceMM);
        const std::vector<TObject*> list{A, B, beside(c.Gap, c.Lift)};
        EXPECT_EQ(CollidesWithShells(*pair, list), c.Collides);
        TrelPairCacheScope scope;
        EXPECT_EQ(CollidesWithShells(*pair, list), c.Collides) << "with heights kept";
    }
}

// The floor first looks around the whole joined walls and cuts their
// outlines to the connection area only when something there collides: the
// answer is the one of the cut outlines alone.
TEST_F(PairCacheTest, ALookAroundTheWholeWallsAnswersAsTheConnectionArea)
{
    ASSERT_TRUE(AB);
    TrelFloorRelations* relations = TrelFloorRelations::Of(Floor);
    ASSERT_TRUE(relations);
    struct TCase
    {
        const char* What;
        double X0, Y0, X1, Y1;
        double DistanceMM;
    };
    // D stands beside the corner or beside the far parts of A and B
    const TCase cases[] = {
        {"nothing more", 50, 50, 54, 50, 0},
        {"a wall through the corner", 3.2, -1, 4.6, 0.9, 0},
        {"a wall across A far from the corner", 2, -1, 2.4, 1, 0},
        {"a wall across B far from the corner", 3, 3, 5, 3.4, 0},
        // within the distance of the crossing area, but not beside the
        // walls' parts in the connection area: no collision
        {"a wall across A within a metre of the corner", 3, -1, 3, 1, 1000},
    };
    bool someCollide = false, someNot = false;
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.What);
        static_cast<ToptDoubleEntry*>(TrelWallJointOptions::Instance().FindEntry("MinCollisionDistance"))
            ->Value = c.DistanceMM;
        TWall* d = AddWall(*Floor, "D", c.X0, c.Y0, c.X1, c.Y1, 0.2);
        std::unique_ptr<TrelConnectedPair> pair = AB->CreatePair(AB->JointCode);
        ASSERT_TRUE(pair);
        std::vector<TObject*> nearArea;
        relations->CollectNearbyShells(*pair, nearArea);
        const bool exact = CollidesWithShells(*pair, nearArea);
        std::vector<TObject*> none;
        const bool neighbours = relations->HasCollision(AB, pair.get(), &none, pair.get());
        EXPECT_EQ(relations->HasCollision(AB, pair.get(), nullptr, pair.get()), exact || neighbours);
        (exact ? someCollide : someNot) = true;
        d->Delete();
    }
    EXPECT_TRUE(someCollide && someNot) << "both answers are tried";
}

// Keys compare value by value as doubles do, several values at a time: the
// answer is std::equal's for keys of every length (those that leave values
// after the last full step too), whichever value differs, for zeros of either sign and for
// values that are no number (which match nothing, not even themselves).
TEST_F(PairCacheTest, KeysCompareTheirValuesAsDoublesDo)
{
    ASSERT_TRUE(AB && AC);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    using TChange = std::function<void(TrelPairKey&, size_t)>;
    const std::pair<const char*, TChange> changes[] = {
        {"none", [](TrelPairKey&, size_t) {}},
        {"next double", [](TrelPairKey& k, size_t i) { k.Values[i] = std::nextafter(k.Values[i], 1e300); }},
        {"other sign of zero", [](TrelPairKey& k, size_t i) { k.Values[i] = k.Values[i] == 0 ? -0.0 : k.Values[i]; }},
        {"no number", [nan](TrelPairKey& k, size_t i) { k.Values[i] = nan; }},
        {"one more value", [](TrelPairKey& k, size_t) { k.Values.push_back(0); }},
        {"one value less", [](TrelPairKey& k, size_t) { k.Values.pop_back(); }},
        {"other connector", [this](TrelPairKey& k, size_t) { k.Connector = AC; }},
        {"other first", [this](TrelPairKey& k, size_t) { k.First = C; }},
        {"other second", [this](TrelPairKey& k, size_t) { k.Second = C; }},
    };
    // what the keys' comparison stands for
    const auto reference = [](const TrelPairKey& a, const TrelPairKey& b)
    {
        return a.Connector == b.Connector && a.First == b.First && a.Second == b.Second &&
               a.Values.size() == b.Values.size() && std::equal(a.Values.begin(), a.Values.end(), b.Values.begin());
    };
    int equalSeen = 0, differentSeen = 0;
    std::vector<size_t> positions;
    for (size_t n : {1u, 2u, 3u, 7u, 8u, 9u, 16u, 17u, 46u, 47u})
        for (size_t at : (positions = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, n / 2, n - 1}))
            for (bool zeroAt : {false, true})
                for (const auto& [name, change] : changes)
                    for (bool bothChanged : {false, true})
                    {
                        if (at >= n)
                            continue;
                        SCOPED_TRACE(::testing::Message() << n << " values, " << name << " at " << at
                                                          << (zeroAt ? ", a zero there" : "")
                                                          << (bothChanged ? ", in both" : ""));
                        TrelPairKey a = KeyOf(0);
                        a.Values.clear();
                        for (size_t i = 0; i < n; ++i)
                            a.Values.push_back(0.1 * double(i + 1) - 2.0);
                        if (zeroAt)
                            a.Values[at] = 0.0;
                        TrelPairKey b = a;
                        change(b, at);
                        if (bothChanged)
                            change(a, at);
                        const bool expected = reference(a, b);
                        EXPECT_EQ(a == b, expected);
                        EXPECT_EQ(b == a, expected);
                        EXPECT_EQ(a == a, reference(a, a));
                        (expected ? equalSeen : differentSeen)++;
                    }
    EXPECT_GT(equalSeen, 0);
    EXPECT_GT(differentSeen, 0);
    // the empty key and the cache's answer
    TrelPairKey empty = KeyOf(0), one = KeyOf(0);
    empty.Values.clear();
    EXPECT_TRUE(empty == empty);
    EXPECT_FALSE(empty == one);
    TrelPairCache cache;
    TrelPairKey zero = KeyOf(0), negativeZero = KeyOf(0);
    zero.Values.assign(5, 0.0);
    negativeZero.Values.assign(5, -0.0);
    const TrelConnectedPair* kept = cache.Add(zero, AB->CreatePair(9));
    ASSERT_TRUE(kept);
    EXPECT_EQ(cache.Find(negativeZero), kept);
    negativeZero.Values[4] = 1e-300;
    EXPECT_EQ(cache.Find(negativeZero), nullptr);
}

// An open cache answers each object's height range as the objects give it
// without a cache: for many walls on levels of their own (the table grows
// and is asked again after), for objects without one (a shell without a
// level too), and in a later cache that starts with the room the last one
// needed. A shell's height is read at each ask, a level's height once.
TEST_F(PairCacheTest, ACachesHeightRangesAreTheObjectsOwn)
{
    ASSERT_TRUE(TrelPairCache::Active() == nullptr);
    TShellWithoutLevel levelless;
    std::vector<TObject*> objects = {A, B, C, Floor, AB, nullptr};
    for (int i = 0; i < 300; ++i)
    {
        // apart from each other: no joints
        TWall* wall = AddWall(*Floor, "W" + std::to_string(i), 10.0 * i, 20, 10.0 * i + 2, 20, 0.24,
                              2.0 + 0.01 * (i % 17));
        wall->GetLevel()->SetOffset(0.25 * (i % 5) - 0.5);
        objects.push_back(wall);
    }
    // bearers of a shell and a level that are no walls: their shells are
    // asked through the bearer (a wall's is read as the wall's own)
    int references = 0;
    for (int i = 0; i < 3; ++i)
    {
        auto r = wCreate<TrelWallReference>();
        r->AddObject(static_cast<TWall*>(objects[6 + 40 * i]));
        r->LoadPlacementLine(TgeoLine2D(-1, 5.0 * i, -30, 5.0 * i + 1, -30));
        TwReference* ref = r->GetReference();
        r.release()->InsertInto(Floor);
        auto* alive = static_cast<TrelWallReference*>(ReferencedObject(ref));
        ReleaseObjectReference(ref);
        ASSERT_TRUE(alive) << i;
        double bottom = 0, top = 0;
        ASSERT_TRUE(HeightRangeOf(alive, bottom, top)) << i;
        objects.push_back(alive);
        ++references;
    }
    objects.push_back(&levelless);
    const auto expectOwn = [&objects, references](TrelPairCache& cache, bool reversed)
    {
        std::vector<TObject*> order = objects;
        if (reversed)
            std::reverse(order.begin(), order.end());
        int ranges = 0;
        for (size_t i = 0; i < order.size(); ++i)
        {
            TObject* object = order[i];
            double b0 = -1, t0 = -1, b1 = -2, t1 = -2;
            const bool own = HeightRangeOf(object, b0, t0);
            SCOPED_TRACE(::testing::Message() << "object " << i << (reversed ? " from the end" : ""));
            ASSERT_EQ(cache.HeightRangeOf(object, b1, t1), own);
            if (own)
            {
                EXPECT_EQ(b1, b0);
                EXPECT_EQ(t1, t0);
                ++ranges;
            }
        }
        EXPECT_EQ(ranges, 303 + references);
    };
    {
        TrelPairCache cache;
        expectOwn(cache, false);
        // each wall's level is looked up once: raised now, the open cache
        // still answers the height it found for every wall (each is found
        // again, wherever the table's growth put it)
        std::vector<double> bottoms;
        double bottom = 0, top = 0;
        for (TObject* object : objects)
            if (auto* wall = dynamic_cast<TWall*>(object))
            {
                ASSERT_TRUE(HeightRangeOf(wall, bottom, top));
                bottoms.push_back(bottom);
                wall->GetLevel()->SetOffset(wall->GetLevel()->GetOffset() + 1);
            }
        for (size_t pass = 0; pass < 2; ++pass)
            for (size_t i = objects.size(), next = bottoms.size(); i-- > 0;)
                if (auto* wall = dynamic_cast<TWall*>(objects[i]))
                {
                    --next;
                    ASSERT_TRUE(HeightRangeOf(wall, bottom, top));
                    EXPECT_EQ(bottom, bottoms[next] + 1) << next;
                    ASSERT_TRUE(cache.HeightRangeOf(wall, bottom, top));
                    EXPECT_EQ(bottom, bottoms[next]) << next;
                    EXPECT_EQ(top, bottom + wall->GetShell()->GetHeight()) << next;
                }
        A->GetShell()->SetHeight(3.75);
        ASSERT_TRUE(cache.HeightRangeOf(A, bottom, top));
        EXPECT_EQ(top, bottom + 3.75);
    }
    TrelPairCache later;
    expectOwn(later, true);
    expectOwn(later, false);
}

// A shelf hands back its latest freed block first and keeps at most its
// limit, of its own size only (others pass through); sanitizer builds keep
// none. Pairs and recipes made in reused blocks are made as new ones.
TEST_F(PairCacheTest, AShelfKeepsFreedBlocksOfItsSizeUpToItsLimit)
{
    ASSERT_TRUE(AB);
    struct TCase
    {
        size_t Limit;
        size_t Freed;
        size_t OtherSize; // 0: all blocks of the shelf's size
    };
    const TCase cases[] = {{4, 0, 0}, {4, 1, 0}, {4, 3, 0}, {4, 4, 0}, {4, 9, 0}, {0, 2, 0}, {4, 3, 48}, {4, 3, 8}};
    constexpr size_t kSize = 32;
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "limit " << c.Limit << ", " << c.Freed << " freed, other size "
                                          << c.OtherSize);
        TrelBlockShelf shelf(kSize, c.Limit);
        const size_t size = c.OtherSize ? c.OtherSize : kSize;
        std::vector<void*> blocks;
        for (size_t i = 0; i < c.Freed; ++i)
            blocks.push_back(shelf.Take(size));
        for (void* block : blocks)
        {
            std::memset(block, 0xa5, size);
            shelf.Put(block, size);
        }
        const size_t kept = TrelBlockShelf::kKeeps && size == kSize ? std::min(c.Freed, c.Limit) : 0;
        EXPECT_EQ(shelf.GetCount(), kept);
        // the latest kept comes back first, then the one before
        for (size_t i = 0; i < kept; ++i)
        {
            void* block = shelf.Take(size);
            EXPECT_EQ(block, blocks[kept - 1 - i]) << i;
            ::operator delete(block);
        }
        EXPECT_EQ(shelf.GetCount(), 0u);
        // an empty shelf makes a new block; put back, it is the next taken
        void* fresh = shelf.Take(size);
        ASSERT_NE(fresh, nullptr);
        shelf.Put(fresh, size);
        const bool keptAgain = TrelBlockShelf::kKeeps && size == kSize && c.Limit > 0;
        EXPECT_EQ(shelf.GetCount(), keptAgain ? 1u : 0u);
        if (keptAgain)
        {
            EXPECT_EQ(shelf.Take(size), fresh);
            ::operator delete(fresh);
        }
    }
    // pairs and recipes made again and again in reused blocks
    std::unique_ptr<TrelConnectedPair> first = AB->CreatePair(9);
    ASSERT_TRUE(first);
    for (int round = 0; round < 3; ++round)
        for (int code : {9, 10, 1, 11, 9})
        {
            SCOPED_TRACE(::testing::Message() << "round " << round << ", code " << code);
            std::unique_ptr<TrelConnectedPair> again = AB->CreatePair(code);
            std::unique_ptr<TrelConnectedPair> fresh = AB->CreatePair(code);
            ASSERT_TRUE(again && fresh);
            ExpectSamePair(*again, *fresh);
            if (code == 9)
                ExpectSamePair(*again, *first);
        }
}

// A pair's crossing box is the box of its crossing area's points, taken
// once: for the areas the codes make, straight and slanted, and for areas
// put in their place; none without an area, for fewer than three points or
// a point that is not finite.
TEST_F(PairCacheTest, APairsCrossingBoxIsTheBoxOfItsCrossingArea)
{
    ASSERT_TRUE(AB && AC);
    const double inf = HUGE_VAL, nan = std::numeric_limits<double>::quiet_NaN();
    using TPoints = std::vector<std::pair<double, double>>;
    struct TCase
    {
        const char* Name;
        bool Replace;
        TPoints Points;
    };
    const TCase cases[] = {
        {"as made", false, {}},
        {"a triangle", true, {{0.5, -1.25}, {3.75, 0.125}, {-2.5, 2.0}}},
        {"a long one", true, {{1, 1}, {2, 1}, {3, 1.5}, {2.5, 4}, {-0.75, 3}, {0, 2}}},
        {"two points", true, {{0, 0}, {1, 1}}},
        {"a point at infinity", true, {{0, 0}, {1, 0}, {inf, 1}}},
        {"a point that is no number", true, {{0, 0}, {1, nan}, {1, 1}}},
        {"no number first", true, {{nan, 0}, {1, 0}, {1, 1}}},
        {"none", true, {}},
        // the bounds start at +-1e300: points beyond them leave a start standing
        {"beyond the starts", true, {{2e300, -3e300}, {4e300, -5e300}, {3e300, -2e300}}},
        // min and max keep the first of equal values: the zeros' signs tell
        {"signed zeros", true, {{-0.0, 0.0}, {0.0, -0.0}, {-0.0, 1}, {1, -0.0}}},
        {"zeros the other way", true, {{0.0, -0.0}, {-0.0, 0.0}, {0.0, -1}, {-1, 0.0}}},
    };
    for (bool slanted : {false, true})
        for (const TCase& c : cases)
            for (TrelWallEndJoint* joint : {AB, AC})
                for (int code : {9, 1, 11})
                {
                    SCOPED_TRACE(::testing::Message() << c.Name << (slanted ? ", slanted" : "") << ", code " << code);
                    if (slanted)
                        MoveWall(B, 4, 0, 6.5, 3.25);
                    std::unique_ptr<TrelConnectedPair> pair = joint->CreatePair(code);
                    ASSERT_TRUE(pair);
                    if (c.Replace)
                    {
                        pair->CrossingArea.reset();
                        if (!c.Points.empty())
                        {
                            pair->CrossingArea = TgeoPolygon2D::Create();
                            for (const auto& [x, y] : c.Points)
                                pair->CrossingArea->AddPoint(x, y, 0);
                        }
                    }
                    double expected[4] = {1e300, 1e300, -1e300, -1e300};
                    const TgeoPolygon2D* area = pair->CrossingArea.get();
                    bool has = area && area->GetCount() >= 3;
                    for (int i = 0; has && i < area->GetCount(); ++i)
                    {
                        const TgeoPoint2D& p = area->Vertex(i);
                        has = std::isfinite(p.X) && std::isfinite(p.Y);
                        expected[0] = std::min(expected[0], p.X), expected[1] = std::min(expected[1], p.Y);
                        expected[2] = std::max(expected[2], p.X), expected[3] = std::max(expected[3], p.Y);
                    }
                    for (int ask = 0; ask < 2; ++ask)
                    {
                        double box[4] = {0, 0, 0, 0};
                        ASSERT_EQ(pair->GetCrossingBox(box[0], box[1], box[2], box[3]), has) << ask;
                        for (int k = 0; has && k < 4; ++k)
                            EXPECT_EQ(std::bit_cast<uint64_t>(box[k]), std::bit_cast<uint64_t>(expected[k]))
                                << ask << ", " << k << ": " << box[k] << " for " << expected[k];
                    }
                }
}

// The blocks of freed pairs are kept for the thread that freed them: a pair
// made on another thread meanwhile does not take them, the next one made
// here does.
TEST_F(PairCacheTest, EachThreadKeepsTheBlocksOfItsOwnPairs)
{
    if (!TrelBlockShelf::kKeeps)
        GTEST_SKIP() << "sanitizer builds keep no blocks";
    ASSERT_TRUE(AB);
    const void* freed = nullptr;
    {
        std::unique_ptr<TrelConnectedPair> pair = AB->CreatePair(9);
        ASSERT_TRUE(pair);
        freed = pair.get();
    }
    const void* there = nullptr;
    std::thread(
        [this, &there]
        {
            std::unique_ptr<TrelConnectedPair> pair = AB->CreatePair(9);
            there = pair.get();
        })
        .join();
    ASSERT_NE(there, nullptr);
    EXPECT_NE(there, freed);
    std::unique_ptr<TrelConnectedPair> again = AB->CreatePair(9);
    EXPECT_EQ(again.get(), freed);
}

// A floor's rebuild with the cache joins the walls as the joints say.
TEST_F(PairCacheTest, RebuildJoinsAsEachJointAlone)
{
    ASSERT_TRUE(AB && AC);
    TrelFloorRelations* relations = TrelFloorRelations::Of(Floor);
    ASSERT_TRUE(relations);
    for (int code : {9, 10, 11, 1})
    {
        SCOPED_TRACE(code);
        AB->SetJointCode(code);
        relations->Rebuild();
        EXPECT_TRUE(AB->IsSatisfied());
        EXPECT_TRUE(AC->IsSatisfied());
        EXPECT_EQ(AB->JointCode, code);
        EXPECT_TRUE(A->IsConnectedTo(AB) || B->IsConnectedTo(AB));
        EXPECT_TRUE(A->IsConnectedTo(AC) || C->IsConnectedTo(AC));
    }
    EXPECT_EQ(TrelPairCache::Active(), nullptr);
}

} // namespace
} // namespace sy::test
