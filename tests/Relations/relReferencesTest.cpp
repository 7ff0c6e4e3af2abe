/*
 * Checks two relations between model objects: a reference that carries a placement line, and a
 * path connector that joins two objects. The reference tests follow the line through its
 * transform, the geometric operations, the life of its object and a stored record. The connector
 * tests cover when it holds, which messages evaluate it, and the registry of finders that decides
 * what may be connected. Once inserted, a relation belongs to the floor and may be removed by it,
 * so tests that need to know whether it survived keep a counted handle instead of a plain pointer.
 */
#include "Framework/UpdateLocks.h"
#include "Model/Segments/sgmSegments.h"
#include "Model/Segments/sgmSolidCuts.h"
#include "Relations/relPathConnectors.h"
#include "Relations/relReferences.h"
#include "relTestSupport.h"

#include <cmath>
#include <numbers>

namespace sy::test
{
namespace
{

class ReferenceTest : public RelationsTest
{
protected:
    void SetUp() override
    {
        RelationsTest::SetUp();
        Floor = MakeFloor();
    }
    // A new reference, out of any model.
    static std::unique_ptr<TrelReference> NewReference(double x1, double y1, double x2, double y2)
    {
        auto r = wCreate<TrelReference>();
        r->LoadPlacementLine(TgeoLine2D(-1, x1, y1, x2, y2));
        return r;
    }
    // A reference of the object inserted into the floor; none when it left.
    TrelReference* Insert(TwObject* object)
    {
        // Insertion may remove the reference at once, when its check fails. The handle is
        // therefore taken before ownership passes to the floor, and the pointer is fetched back
        // through it, which gives null if the object is gone. The handle is released at the end,
        // so the caller gets a plain pointer that is valid only while the floor keeps the
        // reference.
        auto r = wCreate<TrelReference>();
        if (object)
            r->AddObject(object);
        TwReference* ref = r->GetReference();
        r.release()->InsertInto(Floor);
        auto* alive = static_cast<TrelReference*>(ReferencedObject(ref));
        ReleaseObjectReference(ref);
        return alive;
    }
    static void Map(const TrelReference& r, double x, double y, double& ox, double& oy)
    {
        // The transform changes its arguments in place, so the input is copied to the outputs
        // first.
        ox = x;
        oy = y;
        r.GetPlacementTransform().TransformPoint(ox, oy);
    }
    static void ExpectLine(const TgeoLine2D& l, double x1, double y1, double x2, double y2)
    {
        // The end points are compared in order, so a reversed line fails; the tag is not compared.
        EXPECT_NEAR(l.P1.X, x1, 1e-9);
        EXPECT_NEAR(l.P1.Y, y1, 1e-9);
        EXPECT_NEAR(l.P2.X, x2, 1e-9);
        EXPECT_NEAR(l.P2.Y, y2, 1e-9);
    }
    TFloor* Floor = nullptr;
};

TEST_F(ReferenceTest, TransformTurnsByTheLineThenMovesToItsFirstPoint)
{
    auto fresh = wCreate<TrelReference>();
    // The initial line is the unit step along X from the origin, which stands for no turn and no
    // move.
    ExpectLine(fresh->GetPlacementLine(), 0, 0, 1, 0);
    EXPECT_EQ(fresh->GetPlacementLine().Tag, -1);
    EXPECT_EQ(fresh->GetRulePriority(), 200);
    EXPECT_FALSE(fresh->IsCopiedWithObjects());

    // The line points straight up, a quarter turn. (1, 0) turns to (0, 1) and moves by (2, 3) to
    // (2, 4); moving first and turning afterwards would give (-3, 3).
    auto r = NewReference(2, 3, 2, 4);
    double x = 0, y = 0;
    Map(*r, 1, 0, x, y);
    EXPECT_NEAR(x, 2, 1e-9);
    EXPECT_NEAR(y, 4, 1e-9);
    // The origin is not affected by the turn, so it shows the move alone.
    Map(*r, 0, 0, x, y);
    EXPECT_NEAR(x, 2, 1e-9);
    EXPECT_NEAR(y, 3, 1e-9);
}

TEST_F(ReferenceTest, GeometricOperationsMoveOnlyTheLine)
{
    struct Case
    {
        const char* Name;
        // A plain function pointer, so the lambdas in the table cannot capture anything; each
        // works on the reference it is handed.
        void (*Run)(TrelReference&);
        double X1, Y1, X2, Y2;
    };
    // Every case starts from the line (1, 1) to (2, 1). A quarter turn about the origin takes it
    // to (-1, 1) and (-1, 2); a half turn about (1, 1) keeps the first point and sends the second
    // to (0, 1).
    const Case cases[] = {
        {"translate", [](TrelReference& r) { r.TranslateBy(1, -2); }, 2, -1, 3, -1},
        // without a centre: about the origin, not about the line's first point
        {"rotate", [](TrelReference& r) { r.RotateBy(nullptr, std::numbers::pi / 2); }, -1, 1, -1, 2},
        {"rotate about", [](TrelReference& r)
         {
             TgeoPoint2D centre(1, 1);
             r.RotateBy(&centre, std::numbers::pi);
         },
         1, 1, 0, 1},
        {"mirror", [](TrelReference& r) { r.MirrorAtLine(TgeoLine2D(0, 0, 0, 1, 0)); }, 1, -1, 2, -1},
        {"transform", [](TrelReference& r)
         {
             TgeoTransform2D t;
             t.Translate(0, 5);
             r.TransformBy(t);
         },
         1, 6, 2, 6},
        {"reset", [](TrelReference& r) { r.Reset(); }, 0, 0, 1, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        // Each case gets its own reference, so the operations do not add up.
        auto r = NewReference(1, 1, 2, 1);
        c.Run(*r);
        ExpectLine(r->GetPlacementLine(), c.X1, c.Y1, c.X2, c.Y2);
        // the transform follows the line
        double x = 0, y = 0;
        // Mapping the origin has to give the line's new first point; a transform kept from before
        // the operation would still give (1, 1).
        Map(*r, 0, 0, x, y);
        EXPECT_NEAR(x, c.X1, 1e-9);
        EXPECT_NEAR(y, c.Y1, 1e-9);
    }
}

TEST_F(ReferenceTest, ReferenceLivesWithItsObject)
{
    TWall* wall = AddWall(*Floor, "A", 0, 0, 4, 0, 0.24);
    TrelReference* r = Insert(wall);
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->IsSatisfied());
    EXPECT_EQ(r->GetReferencedObject(), wall);
    // The link can be seen from the wall as well, under the relation's name.
    EXPECT_TRUE(wall->HasInverseRelation("REFERENCE"));

    // selecting the wall does not select the reference
    wall->Select();
    EXPECT_FALSE(r->IsSelected());
    wall->Deselect();

    // removed with its wall, after the rule lock when one is held
    TwReference* ref = r->GetReference();
    // Inside the update lock the wall's deletion leaves the reference alive; it goes when the lock
    // ends. Only the handle may be used to ask for it after that, since r then points to a deleted
    // object.
    TUpdateLocks::Instance()->BeginUpdate();
    wall->Delete();
    EXPECT_TRUE(ReferencedObject(ref));
    TUpdateLocks::Instance()->EndUpdate();
    EXPECT_FALSE(ReferencedObject(ref));
    ReleaseObjectReference(ref);

    // without an object the check fails and the reference never holds
    TrelReference* lone = Insert(nullptr);
    EXPECT_TRUE(!lone || !lone->IsSatisfied());
}

// "REL_REFERENCE": wObj 1, wVis 2, ELEMENT 3, REL_RULE 4, the reference 5.
Bytes ReferenceRecord(uint32_t id, const Bytes& line, uint32_t lineTag = 0x10000003)
{
    Bytes b;
    b.ClassBlock(id, 5, 1, 0, "REL_REFERENCE");
    // The rule's block holds two zero integers, the reference's own block the line as x1, y1, x2,
    // y2. The tag of the latter is a parameter so that the same bytes can also be sent under a tag
    // the reference does not take.
    b.DataBlock(id, 0x10000001, 4, 1, 1, Bytes().I32(0).I32(0));
    b.DataBlock(id, lineTag, 5, 1, 0, line);
    return b;
}

TEST_F(ReferenceTest, RecordCarriesThePlacementLine)
{
    TRead read = Read(ReferenceRecord(7, Bytes().F64(2).F64(3).F64(2).F64(4)));
    auto* r = read.First<TrelReference>();
    ASSERT_TRUE(r);
    ExpectLine(r->GetPlacementLine(), 2, 3, 2, 4);
    // The transform is not in the record; it has to come from the line that was read.
    double x = 0, y = 0;
    Map(*r, 1, 0, x, y);
    EXPECT_NEAR(x, 2, 1e-9);
    EXPECT_NEAR(y, 4, 1e-9);

    // written and read back
    Bytes again;
    again.v = Written({r});
    TRead back = Read(again);
    ASSERT_TRUE(back.First<TrelReference>());
    ExpectLine(back.First<TrelReference>()->GetPlacementLine(), 2, 3, 2, 4);

    // a line that is no number, or a block of another tag, places nothing
    for (const Bytes& bad : {ReferenceRecord(8, Bytes().F64(NAN).F64(0).F64(1).F64(0)),
                             ReferenceRecord(9, Bytes().F64(5).F64(5).F64(6).F64(5), 0x10000000)})
    {
        TRead hostile = Read(bad);
        // The loop also passes when nothing was loaded: dropping the record is as acceptable as
        // keeping a reference without the bad line. Both checks are needed, because NaN is unequal
        // to 5 and would pass the second one.
        for (TrelReference* h : hostile.All<TrelReference>())
        {
            EXPECT_TRUE(std::isfinite(h->GetPlacementLine().P1.X));
            EXPECT_NE(h->GetPlacementLine().P1.X, 5.0);
        }
    }
}

// --- path connectors ----------------------------------------------------------------------

class TCountingConnector : public TrelPathConnector
{
    // Counts evaluations instead of acting on the objects, so a test can see exactly which
    // messages reach Apply.
    SY_CLASS(TCountingConnector, TrelPathConnector)
public:
    int Applied = 0;
    void Apply(TObject*) override { ++Applied; }
};

TEST_F(ReferenceTest, PathConnectorHoldsBetweenExactlyTwoObjects)
{
    TWall* a = AddWall(*Floor, "A", 0, 0, 4, 0, 0.24);
    TWall* b = AddWall(*Floor, "B", 0, 5, 4, 5, 0.24);
    TWall* c = AddWall(*Floor, "C", 0, 10, 4, 10, 0.24);

    auto three = wCreate<TrelPathConnector>();
    three->AddObject(a);
    three->AddObject(b);
    three->AddObject(c);
    // Three objects are one too many, so the connector does not hold and its description names
    // none of them.
    EXPECT_FALSE(three->IsSatisfied());
    std::string text;
    three->GetDescription(text);
    EXPECT_EQ(text, "Verbinder");

    auto ab = wCreate<TrelPathConnector>();
    ab->Connect(a, b);
    auto ba = wCreate<TrelPathConnector>();
    ba->Connect(b, a);
    auto ac = wCreate<TrelPathConnector>();
    ac->Connect(a, c);
    EXPECT_TRUE(ab->IsSatisfied());
    // Two connectors conflict when they join the same pair, in whichever order it was given.
    // Sharing one wall is not enough, as ab and ac show.
    EXPECT_TRUE(ab->ConflictsWith(ba.get()));
    EXPECT_TRUE(ba->ConflictsWith(ab.get()));
    EXPECT_FALSE(ab->ConflictsWith(ac.get()));
    std::string da, db;
    a->GetDescription(da);
    b->GetDescription(db);
    ab->GetDescription(text);
    EXPECT_EQ(text, "Verbinder " + da + " - " + db);
    // These connectors were never inserted into the floor, so the test undoes their links itself
    // while the walls still exist.
    ab->DisconnectObjects();
    ba->DisconnectObjects();
    ac->DisconnectObjects();
}

TEST_F(ReferenceTest, PathConnectorEvaluatesOnItsOwnMessagesOnly)
{
    TWall* a = AddWall(*Floor, "A", 0, 0, 4, 0, 0.24);
    TWall* b = AddWall(*Floor, "B", 0, 5, 4, 5, 0.24);
    TwClassFactories::Register<TCountingConnector>();
    auto made = wCreate<TCountingConnector>();
    made->AddObject(a);
    made->AddObject(b);
    // The plain pointer is taken before release() hands the connector to the floor. It stays
    // usable because a connector between two walls holds.
    TCountingConnector* p = made.get();
    made.release()->InsertInto(Floor);
    // Insertion itself evaluates once, so the counts below start from 1.
    ASSERT_EQ(p->Applied, 1);
    // The first message must leave the count alone; the next two each raise it by one, and they
    // may come from either of the joined walls.
    a->Notify(0x30000001);
    EXPECT_EQ(p->Applied, 1);
    a->Notify(0x30000004);
    EXPECT_EQ(p->Applied, 2);
    b->Notify(0x30000003);
    EXPECT_EQ(p->Applied, 3);
}

class TWallFinder : public TrelPathConnectionFinder
{
public:
    TWallFinder() : TrelPathConnectionFinder(TWall::StaticClass(), TWall::StaticClass()) {}
    // The registry tests only ask what matches, so no connector has to be made.
    std::unique_ptr<TrelPathConnector> CreateConnector(TwObject*, TwObject*) override { return nullptr; }
};

TEST_F(ReferenceTest, PathConnectionRegistryAnswersByExactClass)
{
    TWall* a = AddWall(*Floor, "A", 0, 0, 4, 0, 0.24);
    TrelPathConnectionFinders& finders = TrelPathConnectionFinders::Instance();
    // The registry is a singleton, so this also requires that earlier tests left nothing in it.
    EXPECT_EQ(finders.GetCount(), 0);
    EXPECT_FALSE(finders.IsConnectable(a));
    finders.Add(std::make_unique<TWallFinder>());
    EXPECT_TRUE(finders.IsConnectable(a));
    EXPECT_FALSE(finders.IsConnectable(Floor));
    // Both objects have to fit the finder's pair of classes; the floor as second object fails
    // although the first one fits.
    EXPECT_TRUE(finders.GetItem(0)->Matches(a, a));
    EXPECT_FALSE(finders.GetItem(0)->Matches(a, Floor));
    // An index one past the last finder gives null instead of failing.
    EXPECT_EQ(finders.GetItem(1), nullptr);
}

class TSegmentFinder : public TrelPathConnectionFinder
{
public:
    TSegmentFinder() : TrelPathConnectionFinder(TsgmSegment::StaticClass(), TWall::StaticClass()) {}
    std::unique_ptr<TrelPathConnector> CreateConnector(TwObject*, TwObject*) override { return nullptr; }
};

// The solid controller offers "Verbinden" only for segments the registry
// takes; the relations install that question at start and remove it at end.
TEST_F(ReferenceTest, SegmentsAskTheRegistryWhetherTheyConnect)
{
    IsgmConnectionFinder* finder = GetConnectionFinder();
    ASSERT_TRUE(finder);
    auto segment = wCreate<TsgmSegment>();
    // The same finder object is asked before and after the registration, so its answer has to come
    // from the registry at the time of the call.
    EXPECT_FALSE(finder->Accepts(*segment));
    TrelPathConnectionFinders::Instance().Add(std::make_unique<TSegmentFinder>());
    EXPECT_TRUE(finder->Accepts(*segment));
    // After this there is no finder at all, so code that asks for one has to expect null.
    UnregisterPathConnectors();
    EXPECT_EQ(GetConnectionFinder(), nullptr);
}

// "REL_PATHCONNECTOR": the rule's level only; a block of its own level fails.
TEST_F(ReferenceTest, StoredPathConnectorLoads)
{
    Bytes b;
    b.ClassBlock(5, 5, 1, 0, "REL_PATHCONNECTOR");
    b.DataBlock(5, 0x10000001, 4, 1, 1, Bytes().I32(0).I32(0));
    TRead read = Read(b);
    ASSERT_TRUE(read.First<TrelPathConnector>());
    // The record names no objects, yet the connector is loaded and passes its check.
    EXPECT_TRUE(read.First<TrelPathConnector>()->Check());

    // between two walls, written and read back: still joined
    TWall* wa = AddWall(*Floor, "A", 0, 0, 4, 0, 0.24);
    TWall* wb = AddWall(*Floor, "B", 0, 5, 4, 5, 0.24);
    auto made = wCreate<TrelPathConnector>();
    made->AddObject(wa);
    made->AddObject(wb);
    TrelPathConnector* p = made.get();
    made.release()->InsertInto(Floor);
    Bytes written;
    // The walls are written along with the connector, so that its links can be resolved among the
    // objects read back. Those are new objects, which is why only their presence is checked and
    // not their identity with wa and wb.
    written.v = Written({wa, wb, p});
    TRead back = Read(written);
    auto* q = back.First<TrelPathConnector>();
    ASSERT_TRUE(q);
    EXPECT_EQ(q->Count(), 2);
    EXPECT_TRUE(q->GetFirstObject() && q->GetSecondObject());
}

} // namespace
} // namespace sy::test
