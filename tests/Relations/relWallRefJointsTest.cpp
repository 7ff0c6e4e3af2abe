/*
 * Tests the joints that a floor forms between a wall reference and a wall, or between two
 * references. A typical test adds walls to a floor and places a reference so that it touches one
 * of them, which makes the floor's relations create the joint. It then looks the joint up among
 * the floor's children and checks its code, its ends and its effect on the wall. The fixtures
 * build on one another, so a derived SetUp must run its base first to have the floor and the
 * referenced wall. Other tests work without that geometry: they query the code tables, or read
 * hand-built record streams and inspect the joints that result.
 */
#include "Relations/WallReferences/relWallRefJoints.h"
#include "Geometry2D/geoInterlocks2D.h"
#include "Geometry2D/geoLine2D.h"
#include "Geometry2D/geoPoint2D.h"
#include "Model/modSeams.h"
#include "Relations/WallJoints/relWallMitres.h"
#include "Relations/Connectors/relConnectedPairs.h"
#include "Relations/WallReferences/relRefConnectors.h"
#include "Relations/WallReferences/relWallReferences.h"
#include "Relations/relFloorRelations.h"
#include "Relations/relOptions.h"
#include "relPaintSupport.h"
#include "relTestSupport.h"
#include "v2d/Render/v2dCanvas.h"
#include "v2d/Render/v2dRecordingCanvas.h"
#include "v2d/v2dModule.h"
#include "v2d/v2dPoints.h"
#include "v2d/v2dViewManager.h"

#include <algorithm>

#include <cmath>

namespace sy::test
{
namespace
{

// Joints are not remembered by the fixture but searched for among the floor's children at each
// lookup, so a result reflects what the floor holds at that moment.
class RefJointTest : public RelationsTest
{
protected:
    void SetUp() override
    {
        RelationsTest::SetUp();
        Floor = MakeFloor();
        // the referenced wall stands apart from everything else
        Referenced = AddWall(*Floor, "R1", 0, 40, 4, 40, 0.24);
    }
    // Inserts a reference of the wall and returns it, or null if it did not survive insertion,
    // which is why callers assert the result. The placement line gives the start and the
    // direction, not the length: a reference of a 4 long wall placed from -4 to -3 still reaches
    // 0.
    TrelWallReference* Place(TWall* wall, double x1, double y1, double x2, double y2)
    {
        auto r = wCreate<TrelWallReference>();
        r->AddObject(wall);
        r->LoadPlacementLine(TgeoLine2D(-1, x1, y1, x2, y2));
        // Taken while the reference is still owned here. Once ownership has passed to the floor,
        // the plain pointer may no longer be valid, so the object is looked up again through this
        // handle.
        TwReference* ref = r->GetReference();
        r.release()->InsertInto(Floor);
        auto* alive = static_cast<TrelWallReference*>(ReferencedObject(ref));
        // The handle is given back whether or not the object survived, and only after the lookup
        // that needs it.
        ReleaseObjectReference(ref);
        // the floor relations look for its neighbours as for an inserted wall
        if (alive)
            alive->Notify(0x10000004);
        return alive;
    }
    // The axis of the reference's shell (bounded).
    static TgeoLine2D Axis(TrelWallReference& r)
    {
        // The end points are copied into a line of its own, so the result keeps the old position
        // when the reference is moved or reshaped later.
        auto mid = r.GetShell()->GetMidLine(false);
        return TgeoLine2D(-1, mid->P1.X, mid->P1.Y, mid->P2.X, mid->P2.Y);
    }
    // Matching is by dynamic_cast, so asking for a base class also finds its subclasses. Only
    // direct children of the floor are searched.
    template <class T> std::vector<T*> All()
    {
        std::vector<T*> found;
        for (TwObject* child : Floor->GetChildren().Items())
            if (auto* t = dynamic_cast<T*>(child))
                found.push_back(t);
        return found;
    }
    // Returns the first T that holds both objects, in either order, or null when there is none.
    // Tests rely on the null to show that no joint was formed.
    template <class T> T* Between(TObject* a, TObject* b)
    {
        for (T* t : All<T>())
            if (t->HasObject(a) && t->HasObject(b))
                return t;
        return nullptr;
    }
    TFloor* Floor = nullptr;
    TWall* Referenced = nullptr;
};

TEST_F(RefJointTest, CodeTablesAnswerByCode)
{
    // One row per code: the expected text, the code seen from the other partner and the connector
    // kind. Codes 12, 13, 14 and -1 are their own twins.
    struct Case
    {
        int Code;
        const char* Text;
        int Twin;
        int Kind;
    };
    // Texts are not unique: "Stumpf licht" stands for 0, 3 and 6, whose twins are 9, 11 and 10.
    // The interlocked codes pair among themselves, as 1 with 2. The two escaped bytes are the
    // UTF-8 form of the sharp s, so the comparison does not depend on the source encoding.
    const Case cases[] = {
        {0, "Stumpf licht", 9, 1},          {1, "1. Lage verzahnt", 2, 4},  {2, "2. Lage verzahnt", 1, 3},
        {3, "Stumpf licht", 11, 1},         {4, "1. Lage verzahnt", 5, 4},  {5, "2. Lage verzahnt", 4, 3},
        {6, "Stumpf licht", 10, 1},         {7, "1. Lage verzahnt", 8, 4},  {8, "2. Lage verzahnt", 7, 3},
        {9, "Stumpf durchgehend", 0, 0},    {10, "Stumpf durchgehend", 6, 0}, {11, "Stumpf durchgehend", 3, 0},
        {12, "Mittenhalbierende", 12, 2},   {13, "Kein Anschlu\xC3\x9F", 13, 19}, {14, "Unbestimmt", 14, 19},
        {-1, "Unbestimmt", -1, 19},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Code);
        EXPECT_EQ(RefJointCodeText(c.Code), c.Text);
        EXPECT_EQ(RefJointTwinCode(c.Code), c.Twin);
        EXPECT_EQ(RefJointConnectorKind(c.Code), c.Kind);
        // the twin of the twin is the code
        EXPECT_EQ(RefJointTwinCode(RefJointTwinCode(c.Code)), c.Code);
    }
    // Because a text is shared by several codes, the kind of meeting has to select among them on
    // the way back.
    struct TextCase
    {
        int Meeting;
        const char* Text;
        int Code;
    };
    // Meeting 0 is two ends, 1 a T and 2 a crossing, so "Stumpf licht" gives 0, 3 or 6. An
    // unlisted meeting such as 7 is answered like a crossing. "Kein Anschluß" has a code only
    // between two ends and gives -1 elsewhere, as does an unknown text.
    const TextCase texts[] = {
        {0, "Stumpf licht", 0},       {1, "Stumpf licht", 3},       {2, "Stumpf licht", 6},
        {7, "Stumpf licht", 6},       {0, "Kein Anschlu\xC3\x9F", 13}, {1, "Kein Anschlu\xC3\x9F", -1},
        {2, "Kein Anschlu\xC3\x9F", -1}, {0, "Stumpf durchgehend", 9}, {1, "Stumpf durchgehend", 11},
        {2, "Stumpf durchgehend", 10}, {1, "1. Lage verzahnt", 4},  {2, "2. Lage verzahnt", 8},
        {1, "Mittenhalbierende", 12}, {0, "Durchgehend", -1},
    };
    for (const TextCase& t : texts)
        EXPECT_EQ(RefJointCodeFromText(t.Meeting, t.Text), t.Code) << t.Meeting << " " << t.Text;

    // These joints belong to no floor and have no partners, so the checks show their starting
    // values: an end joint begins with code 0, a cross joint with none (-1).
    auto end = wCreate<TrelWallRefEndJoint>();
    EXPECT_EQ(end->GetJointCodes(), (std::vector<int>{9, 0, 13, 12, 1, 2}));
    EXPECT_EQ(end->DeliveryPriority, 40);
    EXPECT_EQ(end->GetRulePriority(), 300);
    EXPECT_EQ(end->GetJointCode(), 0);
    auto cross = wCreate<TrelWallRefCrossJoint>();
    EXPECT_EQ(cross->DeliveryPriority, 50);
    EXPECT_EQ(cross->GetJointCode(), -1);
    // The codes a cross joint offers follow from the one it holds: 3 brings the T family, 7 the
    // crossing family.
    cross->LoadCode(3);
    EXPECT_EQ(cross->GetJointCodes(), (std::vector<int>{11, 3, 4, 5}));
    cross->LoadCode(7);
    EXPECT_EQ(cross->GetJointCodes(), (std::vector<int>{10, 6, 7, 8}));
    // a code of the other family is no recipe for the joint
    cross->LoadCode(12);
    EXPECT_EQ(cross->GetJointCode(), 7);
    end->LoadCode(4);
    EXPECT_EQ(end->GetJointCode(), 0);
    // A number outside the table is refused like a code of the wrong family, and the joint keeps
    // what it had.
    end->LoadCode(99);
    EXPECT_EQ(end->GetJointCode(), 0);
}

// A wall whose start meets the reference's end: an end joint that shapes
// the wall and leaves the reference as it is.
TEST_F(RefJointTest, CornerJoinsTheWallAgainstTheReference)
{
    // The placement runs along the x axis, so the reference's end is free for the wall that is
    // added next.
    TrelWallReference* r = Place(Referenced, 0, 0, 1, 0);
    ASSERT_TRUE(r);
    const TgeoLine2D axis = Axis(*r);
    // Copied by value, because the later comparison must be against the shell as it was before the
    // wall arrived, not against the same point again.
    const TgeoPoint2D own0 = *r->GetShell()->GetTrapezoidPoint(0);
    // B starts exactly on the end of the reference's axis and leaves it at a right angle, so two
    // ends meet and an end joint is due rather than a cross joint.
    TWall* b = AddWall(*Floor, "B", axis.P2.X, axis.P2.Y, axis.P2.X, axis.P2.Y + 3, 0.24);
    auto* joint = Between<TrelWallRefEndJoint>(r, b);
    ASSERT_TRUE(joint);
    EXPECT_TRUE(joint->IsSatisfied());
    EXPECT_EQ(joint->GetReference(), r);
    EXPECT_EQ(joint->GetWall(), b);
    // Index 0 is the reference's end and index 1 the wall's. The value 1 means the end of the axis
    // and 0 its start.
    EXPECT_EQ(joint->Ends[0], 1);
    EXPECT_EQ(joint->Ends[1], 0);
    // Starts with a value that is no end, so the 0 checked below must have been written by the
    // call.
    int end = -1;
    EXPECT_EQ(joint->GetEndPartner(b, end), r);
    EXPECT_EQ(end, 0);
    EXPECT_TRUE(joint->JoinsAtStart(b));
    EXPECT_FALSE(joint->JoinsAtEnd(b));
    // the reference shell is untouched
    EXPECT_TRUE(r->GetShell()->GetTrapezoidPoint(0)->IsEqual(own0, 1e-9));
    std::string text;
    joint->GetDescription(text);
    EXPECT_EQ(text, "Verbinder Referenz auf Wand R1 - " + [&] { std::string d; b->GetDescription(d); return d; }());

    // every end code the geometry takes reshapes the wall's start by the joint
    for (int code : {0, 12, 1, 2})
    {
        SCOPED_TRACE(code);
        joint->SetJointCode(code);
        // A code that the joint refuses leaves the previous one in force, and the checks below
        // would then judge the wrong code, so it is skipped.
        if (joint->GetJointCode() != code)
            continue;
        EXPECT_TRUE(joint->IsSatisfied());
        // The joint can leave its mark in two places, as owner of the shell's connection at the
        // start or as owner of interlocks. Which one applies depends on the code, so either
        // counts.
        const bool joined = b->GetShell()->GetConnectionOwner(0) == joint || b->GetInterlocks()->HasOwner(joint);
        // the mid axis cuts along the reference's end line only where that
        // line crosses the wall's axis: here both run parallel, so the wall
        // keeps its end and only the end is marked as connected
        EXPECT_EQ(joined, code != 12);
        if (code == 0 || code == 12)
        {
            EXPECT_EQ(b->GetEndConnection(0), joint);
        }
    }
    // "Kein Anschluß" leaves the wall alone
    joint->SetJointByText(1, "Kein Anschlu\xC3\x9F");
    EXPECT_EQ(joint->GetJointCode(), 13);
    EXPECT_NE(b->GetShell()->GetConnectionOwner(0), joint);
    EXPECT_FALSE(b->GetInterlocks()->HasOwner(joint));
}

// Every floor watches its reference joints: the relation observes each one
// added, counts only its own lock, and (the twin switch being off) leaves
// the joints' codes alone when rebuilt or told of a change.
TEST_F(RefJointTest, FloorRelationObservesItsReferenceJoints)
{
    // The relation is fetched from the floor, not created by the test; asking a wall for one gives
    // null.
    TrelWallRefJointRelation* relation = TrelWallRefJointRelation::Of(Floor);
    ASSERT_NE(relation, nullptr);
    EXPECT_EQ(relation->GetPriority(), 102);
    EXPECT_FALSE(relation->IsPersistent());
    EXPECT_EQ(TrelWallRefJointRelation::Of(Referenced), nullptr) << "floors only";
    TrelWallReference* r = Place(Referenced, 0, 0, 1, 0);
    ASSERT_TRUE(r);
    const TgeoLine2D axis = Axis(*r);
    TWall* b = AddWall(*Floor, "B", axis.P2.X, axis.P2.Y, axis.P2.X, axis.P2.Y + 3, 0.24);
    auto* joint = Between<TrelWallRefEndJoint>(r, b);
    ASSERT_TRUE(joint);
    auto observers = TUpdateManager::Instance()->GetObservers(joint);
    EXPECT_NE(std::find(observers.begin(), observers.end(), relation), observers.end());
    auto ofWall = TUpdateManager::Instance()->GetObservers(b);
    EXPECT_EQ(std::find(ofWall.begin(), ofWall.end(), relation), ofWall.end())
        << "walls are not its business";
    const int code = joint->GetJointCode();
    // Locks are counted: two BeginUpdate calls give 2, and the relation is free again only after
    // the second EndUpdate.
    relation->BeginUpdate();
    relation->BeginUpdate();
    EXPECT_EQ(relation->LockCount(), 2);
    relation->EndUpdate();
    relation->EndUpdate();
    EXPECT_FALSE(relation->IsLocked());
    // Both ways that could make the relation act on its joints are tried, a full rebuild and a
    // change notice from the joint. The code noted above must survive both.
    relation->Rebuild();
    joint->Notify(0x70000001);
    EXPECT_EQ(joint->GetJointCode(), code);
    EXPECT_TRUE(joint->IsSatisfied());
}

TEST_F(RefJointTest, TeeAgainstTheReferenceJoinsTheWallsEnd)
{
    TrelWallReference* r = Place(Referenced, 0, 0, 1, 0);
    ASSERT_TRUE(r);
    auto face = r->GetShell()->GetLeftFaceLine(false);
    // The middle of the face is far from both ends of the reference, so the contact counts as a T
    // and not as a corner.
    const double mx = (face->P1.X + face->P2.X) / 2, my = (face->P1.Y + face->P2.Y) / 2;
    // the wall's axis ends on the reference's left face, from outside
    double nx = 0, ny = 0;
    face->GetNormal(nx, ny, true, true);
    // The wall runs inwards from three normal lengths outside, so it is its end that touches the
    // face. This is why StemEnd is expected to be 1.
    TWall* b = AddWall(*Floor, "B", mx + nx * 3, my + ny * 3, mx, my, 0.175);
    auto* joint = Between<TrelWallRefCrossJoint>(r, b);
    ASSERT_TRUE(joint);
    EXPECT_TRUE(joint->IsTee());
    EXPECT_FALSE(joint->StemIsReference);
    EXPECT_EQ(joint->StemEnd, 1);
    // CrossKind tells the three situations apart: 0 when the wall is the stem, 11 when the
    // reference is, and 1 for a crossing.
    EXPECT_EQ(joint->CrossKind, 0);
    EXPECT_EQ(joint->GetMeetingKind(), 1);
    EXPECT_EQ(b->GetShell()->GetConnectionOwner(1), joint);
    // "Kein Anschluß" is no T code: nothing changes
    const int before = joint->GetJointCode();
    // The same call gives an end joint code 13. Here the text has no code for a T, so the joint
    // must keep its code instead of falling to -1.
    joint->SetJointByText(1, "Kein Anschlu\xC3\x9F");
    EXPECT_EQ(joint->GetJointCode(), before);
}

// The reference ending at the wall: code 11 leaves the wall unchanged, code
// 3 interlocks the wall over the reference's width and marks its end.
TEST_F(RefJointTest, TeeOfTheReferenceEndingAtTheWall)
{
    TWall* bar = AddWall(*Floor, "Bar", 0, 0, 8, 0, 0.3);
    auto face = bar->GetShell()->GetLeftFaceLine(false);
    double nx = 0, ny = 0;
    face->GetNormal(nx, ny, true, true);
    // a reference placed so that its shell ends on the bar's left face
    TrelWallReference* r = Place(Referenced, 4, 0, 4 + nx, ny);
    ASSERT_TRUE(r);
    const TgeoLine2D axis = Axis(*r);
    // move it so that its start lies on the face
    auto start = r->GetShell()->GetTrapezoidPoint(0);
    // The reference's start is projected at a right angle onto the bar's face. Shifting by the
    // difference puts the start on the face and leaves the direction unchanged.
    auto onFace = face->GetFootPoint(*start, 1e-9);
    ASSERT_TRUE(onFace);
    r->TranslateBy(onFace->X - start->X, onFace->Y - start->Y);
    // Sent after the move, as Place does after insertion, so that the neighbours are looked for at
    // the final position.
    r->Notify(0x10000004);
    (void)axis;
    auto* joint = Between<TrelWallRefCrossJoint>(r, bar);
    ASSERT_TRUE(joint);
    EXPECT_TRUE(joint->StemIsReference);
    EXPECT_EQ(joint->CrossKind, 11);
    EXPECT_EQ(joint->GetJointCode(), 11);
    // With code 11 the bar runs through, so it gets neither interlocks nor a connection at its
    // start.
    EXPECT_FALSE(bar->GetInterlocks()->HasOwner(joint));
    EXPECT_EQ(bar->GetShell()->GetConnectionOwner(0), nullptr);
    // Code 3 is the twin of 11: now the bar is the partner that changes, which shows in the
    // interlocks owned by the joint.
    joint->SetJointCode(3);
    ASSERT_EQ(joint->GetJointCode(), 3);
    EXPECT_TRUE(bar->GetInterlocks()->HasOwner(joint));
}

TEST_F(RefJointTest, CrossingInterlocksTheWall)
{
    TrelWallReference* r = Place(Referenced, 0, 0, 1, 0);
    ASSERT_TRUE(r);
    const TgeoLine2D axis = Axis(*r);
    const double mx = (axis.P1.X + axis.P2.X) / 2;
    // The wall passes through the middle of the reference and extends 2 to either side. Neither
    // wall end is near the reference, hence no stem and StemEnd -1.
    TWall* b = AddWall(*Floor, "B", mx, axis.P1.Y - 2, mx, axis.P1.Y + 2, 0.175);
    auto* joint = Between<TrelWallRefCrossJoint>(r, b);
    ASSERT_TRUE(joint);
    EXPECT_TRUE(joint->IsCrossing());
    EXPECT_EQ(joint->CrossKind, 1);
    EXPECT_EQ(joint->StemEnd, -1);
    EXPECT_EQ(joint->GetJointCode(), 6);
    EXPECT_EQ(joint->GetMeetingKind(), 2);
    EXPECT_TRUE(b->GetInterlocks()->HasOwner(joint));
    EXPECT_EQ(joint->GetPassingPartner(r), b);
    EXPECT_EQ(joint->GetPassingPartner(b), r);
    // Code 10 is the twin of 6 and lets the wall run through, so switching to it must also take
    // back the interlocks made under 6.
    joint->SetJointCode(10);
    EXPECT_EQ(joint->GetJointCode(), 10);
    EXPECT_FALSE(b->GetInterlocks()->HasOwner(joint));
}

TEST_F(RefJointTest, NoJointWithItsOwnWallOrNearlyParallel)
{
    // at the end of its own wall
    TrelWallReference* own = Place(Referenced, 4, 40, 5, 40);
    // The reference begins at (4, 40), exactly where its own wall ends. With any other wall this
    // contact would be a candidate for a joint.
    ASSERT_TRUE(own);
    EXPECT_TRUE(All<TrelWallRefJoint>().empty());
    // a wall continuing the reference's axis at 3 degrees
    TrelWallReference* r = Place(Referenced, 0, 0, 1, 0);
    ASSERT_TRUE(r);
    const TgeoLine2D axis = Axis(*r);
    // The ends do meet, so only the angle can prevent the joint. Over a length of 4, three degrees
    // move the far end sideways by about 0.21.
    const double a = 3 * 3.14159265358979323846 / 180;
    AddWall(*Floor, "B", axis.P2.X, axis.P2.Y, axis.P2.X + 4 * std::cos(a), axis.P2.Y + 4 * std::sin(a), 0.24);
    EXPECT_TRUE(All<TrelWallRefJoint>().empty());
}

TEST_F(RefJointTest, EndJointStaysIdleAtAMitredWallEnd)
{
    TrelWallReference* r = Place(Referenced, 0, 0, 1, 0);
    ASSERT_TRUE(r);
    const TgeoLine2D axis = Axis(*r);
    TWall* b = AddWall(*Floor, "B", axis.P2.X, axis.P2.Y, axis.P2.X, axis.P2.Y + 3, 0.24);
    auto* joint = Between<TrelWallRefEndJoint>(r, b);
    ASSERT_TRUE(joint);
    // Checked first, so that the refusal at the end can only come from the mitre added in between.
    EXPECT_TRUE(joint->CanApply());
    // a mitre at the wall's start, put there directly
    auto mitre = wCreate<TrelLeftWallMitre>();
    // The cut passes through the wall's start at 45 degrees, the same end that the joint uses.
    mitre->SetCut(b, TgeoLine2D(-1, axis.P2.X, axis.P2.Y, axis.P2.X + 1, axis.P2.Y + 1));
    mitre.release()->InsertInto(Floor);
    EXPECT_FALSE(joint->CanApply());
}

TEST_F(RefJointTest, DefaultGapFollowsTheGapSettingMode)
{
    auto joint = wCreate<TrelWallRefEndJoint>();
    // Code 13 is the joint's current code and 0.123 its own gap. Both matter below, since the
    // current code answers with the joint's gap in either mode.
    joint->LoadCode(13);
    joint->Gap = 0.123;
    TrelWallJointOptions& o = TrelWallJointOptions::Instance();
    auto* mode = dynamic_cast<TrelGapSettingModeEntry*>(o.FindEntry("GapSettingMode"));
    ASSERT_TRUE(mode);
    // With entry 0 the options are not consulted: whatever code is asked for, the joint's own gap
    // comes back.
    mode->SetItemIndex(0);
    for (int code : {0, 1, 3, 12})
        EXPECT_DOUBLE_EQ(joint->GetDefaultGap(code), 0.123);
    // With entry 1 the gap comes from the options, by code. Butt and interlocked codes have
    // separate settings, and the crossing codes 6 and 8 read the TX variants of them.
    mode->SetItemIndex(1);
    EXPECT_DOUBLE_EQ(joint->GetDefaultGap(0), o.GetGap("TorpidGap", "DEF"));
    EXPECT_DOUBLE_EQ(joint->GetDefaultGap(2), o.GetGap("InterlockGap", "DEF"));
    EXPECT_DOUBLE_EQ(joint->GetDefaultGap(6), o.GetGap("TorpidGapTX", "DEF"));
    EXPECT_DOUBLE_EQ(joint->GetDefaultGap(8), o.GetGap("InterlockGapTX", "DEF"));
    EXPECT_DOUBLE_EQ(joint->GetDefaultGap(12), o.GetGap("MidAxisGap", "DEF"));
    EXPECT_DOUBLE_EQ(joint->GetDefaultGap(13), 0.123);
    // the current code keeps its gap
    EXPECT_DOUBLE_EQ(joint->GetDefaultGap(joint->GetJointCode()), 0.123);
    // The options are a single shared instance that outlives this test, so the mode is put back to
    // 0 for the tests that follow.
    mode->SetItemIndex(0);
}

// Two references laid crosswise on each other's walls: the joints change
// the walls, which move the references, which re-evaluate the joints; the
// evaluation ends.
TEST_F(RefJointTest, ReferencesOnEachOthersWallsSettle)
{
    // Both walls are 4 long. A reference of B that starts at x = -4 therefore reaches A's start at
    // 0, and one of A that starts at (20, 4) stands on B's end.
    TWall* a = AddWall(*Floor, "A", 0, 0, 4, 0, 0.24);
    TWall* b = AddWall(*Floor, "B", 20, 0, 20, 4, 0.24);
    // a reference of B whose end meets A's start, one of A whose start meets B's end
    TrelWallReference* rb = Place(b, -4, 0.0, -3, 0.0);
    TrelWallReference* ra = Place(a, 20, 4, 20, 5);
    ASSERT_TRUE(rb && ra);
    // The important result is that these calls return. An endless exchange between walls and
    // references would show as a hang, not as a failed expectation.
    a->Regenerate();
    b->Regenerate();
    EXPECT_TRUE(a->GetShell() && b->GetShell());
    for (TrelWallRefJoint* j : All<TrelWallRefJoint>())
    {
        TrelRule::Evaluate(j, j);
        EXPECT_TRUE(j->GetWall());
    }
}

// --- records --------------------------------------------------------------------------------

// wObj 1, wVis 2, ELEMENT 3, REL_RULE 4, REL_WALL_REF_JOINT 5, end or cross 6.
Bytes RefJointRecord(uint32_t id, const char* tag, const Bytes& own, bool withCode, int code, double gap = 0.01)
{
    // Builds the stream of one joint, with the class block first and then one data block per
    // value, each carrying the level it belongs to. The blocks of the end or cross level come from
    // the caller and are appended last.
    Bytes b;
    b.ClassBlock(id, 6, 1, 0, tag);
    b.DataBlock(id, 0x10000001, 4, 1, 1, Bytes().I32(0).I32(0));
    b.DataBlock(id, 0x10000003, 5, 1, 0, Bytes().F64(gap));
    // Leaving the code block out is a case of its own: a cross joint must then find its code from
    // its kind.
    if (withCode)
        b.DataBlock(id, 0x10000000, 5, 1, 0, Bytes().I32(code));
    b.DataBlock(id, 0x10000002, 5, 1, 0, Bytes().U8(0));
    // The second gap is written as twice the first, 0.01 and 0.02 by default, so a reader that
    // mixed up the two would be noticed.
    b.DataBlock(id, 0x10000022, 5, 1, 0, Bytes().F64(gap * 2));
    b.Append(own);
    return b;
}

TEST_F(RefJointTest, RecordsCarryCodeGapsAndTheirLevel)
{
    Bytes endOwn;
    // The reference's end comes first and the wall's second, matching the order of Ends.
    endOwn.DataBlock(5, 0x10000000, 6, 1, 0, Bytes().I32(1).I32(0));
    TRead read = Read(RefJointRecord(5, "REL_WALL_REF_END_JOINT", endOwn, true, 12));
    auto* end = read.First<TrelWallRefEndJoint>();
    ASSERT_TRUE(end);
    EXPECT_EQ(end->GetJointCode(), 12);
    EXPECT_DOUBLE_EQ(end->Gap, 0.01);
    EXPECT_DOUBLE_EQ(end->Gap2, 0.02);
    EXPECT_FALSE(end->InterlockFlag);
    EXPECT_EQ(end->Ends[0], 1);
    EXPECT_EQ(end->Ends[1], 0);
    Bytes again;
    // The joint just read is written out and read once more, so that writing is held to the same
    // layout as reading.
    again.v = Written({end});
    TRead back = Read(again);
    ASSERT_TRUE(back.First<TrelWallRefEndJoint>());
    EXPECT_EQ(back.First<TrelWallRefEndJoint>()->GetJointCode(), 12);
    EXPECT_EQ(back.First<TrelWallRefEndJoint>()->Ends[0], 1);

    // a cross record without code takes its recipe from its kind
    struct Case
    {
        int Kind;
        int Code;
    };
    // Kind 0 gives code 3 and kind 1 gives code 6. Kind 11 gives no recipe, so the code stays -1.
    for (const Case& c : {Case{0, 3}, Case{1, 6}, Case{11, -1}})
    {
        SCOPED_TRACE(c.Kind);
        Bytes own;
        // A crossing has no stem, so kind 1 stores -1 as its stem end, while the other kinds store
        // 1. The next block marks the reference as the stem only for kind 11.
        own.DataBlock(6, 0x10000000, 6, 1, 0, Bytes().I32(c.Kind == 1 ? -1 : 1).I32(c.Kind));
        own.DataBlock(6, 0x10000001, 6, 1, 0, Bytes().U8(c.Kind == 11 ? 1 : 0));
        own.DataBlock(6, 0x10000002, 6, 1, 0, Bytes().U8(1));
        TRead cross = Read(RefJointRecord(6, "REL_WALL_REF_CROSS_JOINT", own, false, 0));
        auto* joint = cross.First<TrelWallRefCrossJoint>();
        ASSERT_TRUE(joint);
        EXPECT_EQ(joint->GetJointCode(), c.Code);
        EXPECT_EQ(joint->CrossKind, c.Kind);
        EXPECT_EQ(joint->StemIsReference, c.Kind == 11);
    }
}

TEST_F(RefJointTest, HostileRecordsNeverTakeTheirValues)
{
    Bytes badEnds;
    // Only 0 and 1 name an end, so both numbers lie outside the range, one above and one below it.
    badEnds.DataBlock(1, 0x10000000, 6, 1, 0, Bytes().I32(2).I32(-7));
    Bytes crossStem;
    crossStem.DataBlock(2, 0x10000000, 6, 1, 0, Bytes().I32(5).I32(0));
    Bytes none;
    struct Case
    {
        const char* Name;
        Bytes Stream;
    };
    const Case cases[] = {
        {"ends out of range", RefJointRecord(1, "REL_WALL_REF_END_JOINT", badEnds, true, 0)},
        {"stem end out of range", RefJointRecord(2, "REL_WALL_REF_CROSS_JOINT", crossStem, true, 3)},
        {"gap no number", RefJointRecord(3, "REL_WALL_REF_END_JOINT", none, true, 0, NAN)},
        {"gap of metres", RefJointRecord(3, "REL_WALL_REF_END_JOINT", none, true, 0, 5.0)},
        {"gap of kilometres", RefJointRecord(3, "REL_WALL_REF_END_JOINT", none, true, 0, -1e6)},
        {"code of the other family", RefJointRecord(4, "REL_WALL_REF_END_JOINT", none, true, 7)},
        {"code out of range", RefJointRecord(5, "REL_WALL_REF_CROSS_JOINT", none, true, 1000)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        TRead read = Read(c.Stream);
        // The reader may drop the whole joint or just the bad value; both pass, because the checks
        // apply only to joints that were actually read. For a cross record this loop finds
        // nothing, and the next one does the work.
        for (TrelWallRefEndJoint* j : read.All<TrelWallRefEndJoint>())
        {
            EXPECT_TRUE(j->Ends[0] == 0 || j->Ends[0] == 1);
            EXPECT_TRUE(j->Ends[1] == 0 || j->Ends[1] == 1);
            // This also catches a gap that is not a number: a comparison with NaN is false, so the
            // expectation would fail.
            EXPECT_LE(std::fabs(j->Gap), RuleGapLimit);
            EXPECT_NE(j->GetJointCode(), 7);
        }
        for (TrelWallRefCrossJoint* j : read.All<TrelWallRefCrossJoint>())
        {
            // Unlike the ends of an end joint, the stem end may be -1, which stands for no stem.
            EXPECT_TRUE(j->StemEnd >= -1 && j->StemEnd <= 1);
            EXPECT_LE(j->GetJointCode(), 13);
        }
    }
}

// --- painter --------------------------------------------------------------------------------

class RefJointPainterTest : public RefJointTest, protected TRecordedPainting
{
protected:
    // The base creates the floor and the referenced wall, so it has to run first. The corner is
    // the same as in the end joint test, and Joint is null if none formed, so a test asserts it
    // before painting.
    void SetUp() override
    {
        RefJointTest::SetUp();
        RegisterV2d();
        Reference = Place(Referenced, 0, 0, 1, 0);
        const TgeoLine2D axis = Axis(*Reference);
        Wall = AddWall(*Floor, "B", axis.P2.X, axis.P2.Y, axis.P2.X, axis.P2.Y + 3, 0.24);
        Joint = Between<TrelWallRefEndJoint>(Reference, Wall);
    }
    void TearDown() override
    {
        // The recorded painting is released while the floor and its joint still exist, before the
        // base takes its turn.
        ReleasePainting();
        RefJointTest::TearDown();
    }
    // Each call uses a new painter on the same joint, so differences between two results come from
    // the device kind or from the selection.
    std::vector<Tv2dObject*> Paint(int32_t deviceKind)
    {
        TrelWallRefJointPainter painter(TrelWallRefEndJoint::StaticClass());
        return PaintWith(painter, Joint, deviceKind);
    }
    TrelWallReference* Reference = nullptr;
    TWall* Wall = nullptr;
    TrelWallRefEndJoint* Joint = nullptr;
};

TEST_F(RefJointPainterTest, MarkersOnScreenWhileTheReferenceIsSelected)
{
    ASSERT_TRUE(Joint);
    EXPECT_TRUE(Paint(dkScreen).empty());
    // It is the reference that is selected, not the joint, yet the joint's markers depend on it.
    // Printer and preview must stay empty even now.
    Reference->Select();
    EXPECT_TRUE(Paint(dkPrinter).empty());
    EXPECT_TRUE(Paint(dkPreview).empty());
    std::vector<Tv2dObject*> shown = Paint(dkScreen);
    // Only points count as grips. Other shapes may be painted beside them, so the total is checked
    // merely as a lower bound.
    int grips = 0;
    for (Tv2dObject* o : shown)
        if (dynamic_cast<Tv2DPoint*>(o))
            ++grips;
    EXPECT_EQ(grips, 1);
    EXPECT_GE(shown.size(), 1u);
}


// Regression: a joint restored from the memento its predecessor left took
// the reference's contact distance as the wall's gap (0 for an interlock).
TEST_F(RefJointTest, ARemovedJointsSettingsComeBackWithTheWallsGap)
{
    TrelWallReference* r = Place(Referenced, 0, 0, 1, 0);
    ASSERT_TRUE(r);
    const TgeoLine2D axis = Axis(*r);
    TWall* b = AddWall(*Floor, "B", axis.P2.X, axis.P2.Y, axis.P2.X, axis.P2.Y + 3, 0.24);
    auto* joint = Between<TrelWallRefEndJoint>(r, b);
    ASSERT_TRUE(joint);
    // An interlocked code and a butt code are both run, since the two treat the contact distance
    // differently.
    for (int code : {1, 0})
    {
        SCOPED_TRACE(code);
        joint->SetJointCode(code);
        ASSERT_EQ(joint->GetJointCode(), code);
        // A value that is neither 0 nor likely to be a default, so finding it in the new joint
        // shows that it was carried over.
        joint->Gap = joint->Gap2 = 0.0125;
        joint->SetInterlockFlag(false);
        // Evaluated after the changes and before the removal, because the settings are filed only
        // by a joint that still holds.
        TrelRule::Evaluate(joint, joint);
        // a joint that still holds files its settings when it leaves
        TrelRule::Remove(joint, nullptr);
        ASSERT_FALSE(Between<TrelWallRefEndJoint>(r, b));
        // The old pointer is of no use after the removal. Updating the wall's relations forms a
        // new joint, which has to be looked up again and serves the next round too.
        TrelFloorRelations::Of(Floor)->UpdateRelations(b);
        joint = Between<TrelWallRefEndJoint>(r, b);
        ASSERT_TRUE(joint);
        EXPECT_EQ(joint->GetJointCode(), code);
        EXPECT_DOUBLE_EQ(joint->Gap, 0.0125);
        EXPECT_DOUBLE_EQ(joint->Gap2, 0.0125);
        EXPECT_FALSE(joint->GetInterlockFlag());
    }
}

} // namespace
} // namespace sy::test

// --- reference connectors -----------------------------------------------------------------------

namespace sy::test
{
namespace
{

// Adds a second reference to the same floor, so that two references meet instead of a reference
// and a wall.
class RefConnectorTest : public RefJointTest
{
protected:
    // A second reference whose axis starts where the first one's ends, at
    // the angle (degrees) to it.
    TrelWallReference* Corner(TrelWallReference& first, TWall* wall, double degrees)
    {
        const TgeoLine2D axis = Axis(first);
        const double a = degrees * 3.14159265358979323846 / 180;
        // It is first placed 50 away, clear of the first reference, in the wanted direction: 90
        // degrees gives a step of (0, 1). The contact then arises from the move alone.
        TrelWallReference* second =
            Place(wall, axis.P2.X + 50, axis.P2.Y, axis.P2.X + 50 + std::cos(a), axis.P2.Y + std::sin(a));
        if (!second)
            return nullptr;
        // The shift is computed from the shell's real axis and not from the placement line, so the
        // start lands on the first one's end even if the two differ.
        const TgeoLine2D own = Axis(*second);
        // moving the reference is enough for the floor to look again
        second->TranslateBy(axis.P2.X - own.P1.X, axis.P2.Y - own.P1.Y);
        return second;
    }
};

TEST_F(RefConnectorTest, ReferencesMeetingAtACornerAreConnected)
{
    TWall* other = AddWall(*Floor, "R2", 0, 60, 3, 60, 0.24);
    TrelWallReference* a = Place(Referenced, 0, 0, 1, 0);
    ASSERT_TRUE(a);
    TrelWallReference* b = Corner(*a, other, 90);
    ASSERT_TRUE(b);
    auto* connector = Between<TrelRefConnector>(a, b);
    ASSERT_TRUE(connector);
    EXPECT_TRUE(connector->IsSatisfied());
    EXPECT_EQ(connector->GetRulePriority(), 301);
    // A connector has no recipe to choose, so its code stays -1 and it offers no codes.
    EXPECT_EQ(connector->GetJointCode(), -1);
    EXPECT_TRUE(connector->GetJointCodes().empty());
    EXPECT_EQ(connector->GetMeetingKind(), 0);
    std::string first, second;
    connector->GetFirstWallName(first);
    connector->GetSecondWallName(second);
    // Which reference comes first is left open; the names only have to follow the order the
    // connector itself reports.
    EXPECT_EQ(first + "/" + second, connector->GetFirstReference() == a ? "R1/R2" : "R2/R1");
    // the connector shapes nothing
    EXPECT_FALSE(Referenced->GetShell()->IsConnectedTo(connector));
    EXPECT_FALSE(other->GetShell()->IsConnectedTo(connector));
    EXPECT_TRUE(connector->CreateTie() != nullptr);
}

TEST_F(RefConnectorTest, NearlyParallelReferencesAreNotConnected)
{
    TWall* other = AddWall(*Floor, "R2", 0, 60, 3, 60, 0.24);
    TrelWallReference* a = Place(Referenced, 0, 0, 1, 0);
    ASSERT_TRUE(a);
    TrelWallReference* b = Corner(*a, other, 3);
    ASSERT_TRUE(b);
    // The floor's children and the finder are both asked, so the refusal is seen in the rule
    // itself as well as in its outcome.
    EXPECT_EQ(Between<TrelRefConnector>(a, b), nullptr);
    EXPECT_EQ(TrelRefJointFinder::FindConnector(a, b), nullptr);
}

// Where the referenced wall is mitred, that end of every reference of it
// takes no connector.
TEST_F(RefConnectorTest, MitredEndTakesNoConnector)
{
    TWall* other = AddWall(*Floor, "R2", 0, 60, 3, 60, 0.24);
    TrelWallReference* a = Place(Referenced, 0, 0, 1, 0);
    ASSERT_TRUE(a);
    TrelWallReference* b = Corner(*a, other, 90);
    ASSERT_TRUE(b);
    // The connector must be found before the mitre is set, otherwise the null at the end would
    // prove nothing.
    ASSERT_TRUE(TrelRefJointFinder::FindConnector(a, b));
    EXPECT_FALSE(TrelRefJointFinder::HasMitre(a, 1));
    // The cut goes through (4, 40), the end of the referenced wall. The mitre lies on the wall,
    // yet it blocks the same end of the reference and leaves end 0 free.
    SetRightWallMitre(*Floor, *Referenced, TgeoLine2D(-1, 4, 40, 5, 41), 0);
    EXPECT_TRUE(TrelRefJointFinder::HasMitre(a, 1));
    EXPECT_FALSE(TrelRefJointFinder::HasMitre(a, 0));
    EXPECT_EQ(TrelRefJointFinder::FindConnector(a, b), nullptr);
}

TEST_F(RefConnectorTest, CrossingReferencesAreAlwaysConnected)
{
    TWall* other = AddWall(*Floor, "R2", 0, 60, 3, 60, 0.24);
    TrelWallReference* a = Place(Referenced, 0, 0, 1, 0);
    ASSERT_TRUE(a);
    const TgeoLine2D axis = Axis(*a);
    const double mx = (axis.P1.X + axis.P2.X) / 2;
    // The referenced wall is 3 long, so starting 1.5 below the axis makes the second reference
    // cross it at its own middle.
    TrelWallReference* b = Place(other, mx, axis.P1.Y - 1.5, mx, axis.P1.Y - 0.5);
    ASSERT_TRUE(b);
    auto connector = TrelRefJointFinder::FindConnector(a, b);
    ASSERT_TRUE(connector);
    EXPECT_EQ(connector->GetMeetingKind(), 2);
}

// "REL_REFCONNECTOR": the rule's level only.
TEST_F(RefConnectorTest, StoredConnectorIsCompleteWithItsReferences)
{
    TWall* other = AddWall(*Floor, "R2", 0, 60, 3, 60, 0.24);
    TrelWallReference* a = Place(Referenced, 0, 0, 1, 0);
    ASSERT_TRUE(a);
    TrelWallReference* b = Corner(*a, other, 90);
    ASSERT_TRUE(b);
    auto* connector = Between<TrelRefConnector>(a, b);
    ASSERT_TRUE(connector);
    Bytes b1;
    // The walls and both references are written along with the connector, since it can only be
    // complete again if its partners can be found in the same stream.
    b1.v = Written({Referenced, other, a, b, connector});
    TRead read = Read(b1);
    auto* back = read.First<TrelRefConnector>();
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->IsComplete());
    EXPECT_EQ(back->Count(), 2);
    EXPECT_TRUE(back->GetFirstReference() && back->GetSecondReference());
    // a stored connector with its own data block fails that block
    Bytes own;
    own.ClassBlock(9, 5, 1, 0, "REL_REFCONNECTOR");
    own.DataBlock(9, 0x10000001, 4, 1, 1, Bytes().I32(0).I32(0));
    TRead bare = Read(own);
    ASSERT_TRUE(bare.First<TrelRefConnector>());
    // Without its references the connector still loads, but it reports kind 19, as the codes
    // without a connection do, and has no pair to create.
    EXPECT_EQ(bare.First<TrelRefConnector>()->GetConnectorKind(), 19);
    EXPECT_EQ(bare.First<TrelRefConnector>()->CreatePair(0), nullptr);
}


// Regression: two references in one line, meeting end to end, got a
// connector at about a third of all directions: rounding made their
// opposite axes meet at 180 degrees instead of none.
TEST_F(RefConnectorTest, ReferencesInOneLineAreNotConnected)
{
    TWall* other = AddWall(*Floor, "R2", 0, 60, 3, 60, 0.24);
    for (int i = 0; i < 120; ++i)
    {
        // Steps of 3 degrees cover the full turn in 120 rounds. The small offset keeps the
        // directions off the exact axes, where rounding would hardly show.
        const double a = i * 3.14159265358979323846 / 60 + 0.013;
        SCOPED_TRACE(a);
        const double c = std::cos(a), s = std::sin(a);
        // The pairs of earlier rounds stay in the floor, so each round moves another 20 to the
        // left to keep clear of them.
        const double x = -20.0 * (i + 1);
        TrelWallReference* first = Place(Referenced, x, 0, x + c, s);
        ASSERT_TRUE(first);
        const TgeoLine2D axis = Axis(*first);
        // the second runs back along the same line and ends where the first ends
        TrelWallReference* second = Place(other, x, -10, x - c, -10 - s);
        ASSERT_TRUE(second);
        const TgeoLine2D own = Axis(*second);
        // Both axes now end in the same point and run in opposite directions, which is the 180
        // degree case that must count as one line.
        second->TranslateBy(axis.P2.X - own.P2.X, axis.P2.Y - own.P2.Y);
        EXPECT_FALSE(TrelRefJointFinder::FindConnector(first, second));
        EXPECT_FALSE(Between<TrelRefConnector>(first, second));
    }
}

} // namespace
} // namespace sy::test
