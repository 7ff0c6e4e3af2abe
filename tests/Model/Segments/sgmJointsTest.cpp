/*
 * Exercises the joints at the ends of a brick from the single joint up to the systems that offer
 * whole pairs. The first cases check kinds, codes, equality, fit and the cutting of outlines; the
 * record cases read pairs from hand-built bytes and write them back; the system cases check which
 * pairs a brick's form allows and how they are found, turned and mirrored. The last part checks
 * the marks drawn in elevation and plan and the settings behind them. The registry of systems and
 * the crayon lists are shared state, so the fixtures that fill the registry release it after each
 * test.
 */
#include "Geometry2D/geoLine2D.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Model/Segments/sgmJointSystems.h"
#include "Model/Segments/sgmJoints.h"
#include "Material/matMaterials.h"
#include "Model/Segments/sgmProfileDepictions.h"
#include "Model/Segments/sgmRolePages.h"
#include "Views/visCrayons.h"
#include "syDisplayObjects.h"
#include "syFieldBytes.h"
#include "v2d/Attribs/v2dCrayons.h"
#include "v2d/Render/v2dCanvas.h"
#include "v2d/Render/v2dRecordingCanvas.h"
#include "v2d/v2dCircles.h"
#include "v2d/v2dGroups.h"
#include "v2d/v2dLines.h"
#include "v2d/v2dModule.h"
#include "v2d/v2dViewManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>

namespace sy::test
{
namespace
{

using JointPtr = std::unique_ptr<TsgmJoint>;

// The corners run counterclockwise from the lower left, so the right end is an upward edge and the
// left end a downward one. The expected point lists further down rely on this order.
std::unique_ptr<TgeoPolygon2D> Rect(double x1, double y1, double x2, double y2)
{
    return TgeoPolygon2D::CreateRect(x1, y1, x2, y2);
}

// Returns the exact coordinates, meant for comparing an outline with itself before and after a
// step.
std::vector<std::pair<double, double>> PointsOf(const TgeoPolygon2D& p)
{
    std::vector<std::pair<double, double>> r;
    for (int i = 0; i < p.GetCount(); ++i)
        r.emplace_back(p.Vertex(i).X, p.Vertex(i).Y);
    return r;
}

// Order and starting vertex matter, not just the shape. The count is asserted first because the
// loop indexes the expected list by the outline's vertices; a mismatch leaves this helper but not
// the calling test.
void ExpectPoints(const TgeoPolygon2D& p, const std::vector<std::pair<double, double>>& expected)
{
    ASSERT_EQ(p.GetCount(), static_cast<int>(expected.size()));
    for (int i = 0; i < p.GetCount(); ++i)
    {
        EXPECT_NEAR(p.Vertex(i).X, expected[static_cast<size_t>(i)].first, 1e-9) << i;
        EXPECT_NEAR(p.Vertex(i).Y, expected[static_cast<size_t>(i)].second, 1e-9) << i;
    }
}

// --- joints ---------------------------------------------------------------------------

TEST(JointTest, ProfileStatesCodesAndCaptions)
{
    // The state follows from the halves: 0 regular, 1 with a milled half, 2 inverted, 3 both. So
    // Inverted holds for 2 and 3 and Milled for 1 and 3. The depth is the sum over the halves:
    // 0.01 + 0.01 gives 0.02, one milled half leaves 0.01, and a profile without halves has 0 and
    // lands in state 3. A twin shares the caption "Profil" but has its own kind and code.
    struct Case
    {
        const char* Name;
        std::function<JointPtr()> Make;
        int Kind;
        double Depth;
        int State;
        int32_t Code;
        const char* Caption;
        bool Inverted, Milled;
    } cases[] = {
        {"profile 0", [] { return std::make_unique<TsgmProfile>(0, 0.02); }, 3, 0.02, 0, 0x10000004, "Profil", false,
         false},
        {"profile 1", [] { return std::make_unique<TsgmProfile>(1, 0.02); }, 3, 0.02, 0, 0x10000004, "Profil", false,
         false},
        {"mirrored",
         []
         {
             // Mirroring changes the orientation and the halves together, so the two still match
             // and the state stays 0.
             JointPtr p = std::make_unique<TsgmProfile>(0, 0.02);
             p->Mirror();
             return p;
         },
         3, 0.02, 0, 0x10000004, "Profil", false, false},
        {"swapped",
         []
         {
             // Swapping exchanges the halves but leaves the orientation, and that mismatch is what
             // makes the profile inverted.
             JointPtr p = std::make_unique<TsgmProfile>(0, 0.02);
             p->SwapHalves();
             return p;
         },
         3, 0.02, 2, 0x10000005, "Umgedrehtes Profil", true, false},
        {"milled half",
         []
         {
             auto p = std::make_unique<TsgmProfile>(0, 0.02);
             // Replaces the tongue half. The groove half is still regular, so the profile counts
             // as milled but not as inverted.
             p->Halves[1] = std::make_unique<TsgmFlatSide>(true);
             return JointPtr(std::move(p));
         },
         3, 0.01, 1, 0x10000002, "Gefr\xC3\xA4ste Feder", false, true},
        {"no halves", [] { return JointPtr(std::make_unique<TsgmProfile>()); }, 3, 0.0, 3, 0x10000003,
         "Umgedrehtes abgefr\xC3\xA4stes Profil", true, true},
        {"twin", [] { return std::make_unique<TsgmTwin>(0, 0.01); }, 4, 0.02, 0, 0x10000001, "Profil", false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        JointPtr j = c.Make();
        // The cast must succeed for the twin too, since a twin is a kind of profile.
        auto* p = dynamic_cast<TsgmProfile*>(j.get());
        ASSERT_TRUE(p);
        EXPECT_EQ(j->GetKind(), c.Kind);
        EXPECT_NEAR(j->GetDepth(), c.Depth, 1e-12);
        EXPECT_EQ(p->GetState(), c.State);
        EXPECT_EQ(j->GetTypeCode(), c.Code);
        EXPECT_EQ(j->Caption(), c.Caption);
        EXPECT_EQ(j->IsInverted(), c.Inverted);
        EXPECT_EQ(j->IsMilled(), c.Milled);
    }
}

TEST(JointTest, ProfileHalvesFollowOrientationMirrorAndTwinDepth)
{
    // The given depth is the total and is split evenly: 0.02 makes two halves of 0.01. Orientation
    // 0 puts the groove first and the tongue second.
    TsgmProfile p(0, 0.02);
    ASSERT_TRUE(p.Halves[0] && p.Halves[1]);
    EXPECT_TRUE(p.Halves[0]->IsGroove());
    EXPECT_TRUE(p.Halves[1]->IsTongue());
    EXPECT_DOUBLE_EQ(p.Halves[0]->GetDepth(), 0.01);
    p.Mirror();
    EXPECT_EQ(p.Orientation, 1);
    EXPECT_TRUE(p.Halves[0]->IsTongue());
    EXPECT_TRUE(p.Halves[1]->IsGroove());

    // A twin takes its depth per half, so 0.01 here gives halves as deep as those of the profile
    // built with 0.02.
    TsgmTwin t(0, 0.01);
    EXPECT_DOUBLE_EQ(t.Halves[0]->GetDepth(), 0.01);
    EXPECT_DOUBLE_EQ(t.Halves[1]->GetDepth(), 0.01);
    // the twin asks for a twin, the profile takes a twin as a profile
    TsgmProfile q(0, 0.02);
    // The answer depends on which joint is asked, so the operands of this comparison cannot be
    // exchanged.
    EXPECT_TRUE(q.IsEqual(t));
    EXPECT_FALSE(t.IsEqual(q));
    EXPECT_TRUE(t.IsEqual(*t.Clone()));
    // A dynamic_cast to the profile class accepts a twin, but AsProfile does not. Code that must
    // treat the two differently has to use AsProfile or the kind.
    EXPECT_EQ(t.AsProfile(), nullptr);
    EXPECT_EQ(t.Clone()->GetKind(), 4);
}

TEST(JointTest, EqualityAndFit)
{
    // Equal compares two joints of the same side, Fits asks whether two facing joints go together.
    // Depths of 0.01 and 0.01005 still count as equal, 0.01 and 0.0102 do not. A tongue needs a
    // groove that is no shallower than itself within that tolerance; a flat side takes anything
    // here except a tongue. Profiles and twins fit their own kind when the orientations are
    // opposite.
    struct Case
    {
        const char* Name;
        std::function<JointPtr()> A, B; // B may give none
        bool Equal, Fits;
    };
    auto flat = [] { return JointPtr(std::make_unique<TsgmFlatSide>(false)); };
    auto milled = [] { return JointPtr(std::make_unique<TsgmFlatSide>(true)); };
    // Returns a factory and not a joint: std::function needs something copyable, which a
    // unique_ptr is not, and each row then builds fresh joints.
    auto groove = [](double d) { return [d] { return JointPtr(std::make_unique<TsgmGroove>(d)); }; };
    auto tongue = [](double d) { return [d] { return JointPtr(std::make_unique<TsgmTongue>(d)); }; };
    auto none = [] { return JointPtr(); };
    auto profile = [](int o) { return [o] { return JointPtr(std::make_unique<TsgmProfile>(o, 0.02)); }; };
    auto twin = [](int o) { return [o] { return JointPtr(std::make_unique<TsgmTwin>(o, 0.01)); }; };
    const Case cases[] = {
        {"milled and plain flat", milled, flat, true, true},
        {"flat against nothing", flat, none, false, true},
        {"flat against groove", flat, groove(0.01), false, true},
        {"flat against tongue", flat, tongue(0.01), false, false},
        {"groove and groove", groove(0.01), groove(0.01005), true, true},
        {"grooves of other depth", groove(0.01), groove(0.0102), false, true},
        {"groove against tongue", groove(0.01), tongue(0.01005), false, true},
        {"groove against deeper tongue", groove(0.01), tongue(0.0102), false, false},
        {"tongue against groove", tongue(0.01), groove(0.01), false, true},
        {"tongue against nothing", tongue(0.01), none, false, false},
        {"tongue against flat", tongue(0.01), flat, false, false},
        {"profiles facing", profile(0), profile(1), false, true},
        {"profiles of one side", profile(0), profile(0), true, false},
        {"profile against twin", profile(0), twin(1), false, false},
        {"twins facing", twin(0), twin(1), false, true},
        {"twin against profile", twin(0), profile(1), false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        JointPtr a = c.A();
        JointPtr b = c.B();
        // Goes through the free function because either side may be missing; two missing joints
        // are equal, one missing joint is not.
        EXPECT_EQ(JointsEqual(a.get(), b.get()), c.Equal);
        EXPECT_EQ(a->Fits(b.get()), c.Fits);
    }
    // Equality ignores the milling, but code and caption do not. Equal flat sides may therefore
    // still be stored and shown differently.
    TsgmFlatSide m(true), f(false);
    EXPECT_NE(m.GetTypeCode(), f.GetTypeCode());
    EXPECT_NE(m.Caption(), f.Caption());
    EXPECT_TRUE(JointsEqual(nullptr, nullptr));
}

TEST(JointTest, ToMilledReplacesTonguesAndProfilesButKeepsTwins)
{
    JointPtr tongue = std::make_unique<TsgmTongue>(0.01);
    // The joint is handed ownership of itself and returns either itself or a replacement. The old
    // variable is empty afterwards, so work goes on with the result.
    JointPtr m = tongue->ToMilled(std::move(tongue));
    ASSERT_TRUE(m && m->IsFlat() && m->IsMilled());
    JointPtr profile = std::make_unique<TsgmProfile>(0, 0.02);
    m = profile->ToMilled(std::move(profile));
    ASSERT_TRUE(m && m->IsFlat() && m->IsMilled());
    JointPtr groove = std::make_unique<TsgmGroove>(0.01);
    // The address is kept because a groove must come back as the same object, not as an equal
    // copy.
    TsgmJoint* raw = groove.get();
    EXPECT_EQ(raw->ToMilled(std::move(groove)).get(), raw);
    JointPtr twin = std::make_unique<TsgmTwin>(0, 0.01);
    raw = twin.get();
    // The twin itself stays and only its tongue half is exchanged for a milled flat side. The
    // groove half needs no change, and the twin as a whole now counts as milled.
    JointPtr same = raw->ToMilled(std::move(twin));
    ASSERT_EQ(same.get(), raw);
    auto* t = dynamic_cast<TsgmTwin*>(same.get());
    EXPECT_TRUE(t->Halves[0]->IsGroove());
    EXPECT_TRUE(t->Halves[1]->IsFlat() && t->Halves[1]->IsMilled());
    EXPECT_TRUE(t->IsMilled());
}

TEST(JointTest, KeyText)
{
    // The number separates the kinds, and a profile adds whether it is inverted. A milled profile
    // begins with the same 2 as a milled flat side, so it is the added part that keeps the two
    // keys apart.
    struct Case
    {
        const char* Name;
        std::function<JointPtr()> Make;
        const char* Key;
    } cases[] = {
        {"flat", [] { return JointPtr(std::make_unique<TsgmFlatSide>(false)); }, "1;"},
        {"milled", [] { return JointPtr(std::make_unique<TsgmFlatSide>(true)); }, "2;"},
        {"groove", [] { return JointPtr(std::make_unique<TsgmGroove>(0.01)); }, "4;"},
        {"tongue", [] { return JointPtr(std::make_unique<TsgmTongue>(0.01)); }, "5;"},
        {"profile", [] { return JointPtr(std::make_unique<TsgmProfile>(0, 0.02)); }, "0;INVPRF:False;"},
        {"milled profile",
         []
         {
             auto p = std::make_unique<TsgmProfile>(0, 0.02);
             p->Halves[1] = std::make_unique<TsgmFlatSide>(true);
             return JointPtr(std::move(p));
         },
         "2;INVPRF:False;"},
        {"inverted",
         []
         {
             JointPtr p = std::make_unique<TsgmProfile>(0, 0.02);
             p->SwapHalves();
             return p;
         },
         "0;INVPRF:True;"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        TcpFormatter f;
        c.Make()->AddKey(f);
        EXPECT_EQ(f.Text(), c.Key);
    }
    // Names are added by number, so renumbering them would change the keys built from them.
    TcpFormatter f;
    f.AddName(0);
    f.AddName(28);
    f.AddName(29);
    EXPECT_EQ(f.Text(), "BRICK:ROT::");
}

// --- cutting into outlines ------------------------------------------------------------

TEST(JointTest, GrooveAndTongueCutTheMiddleThirdTenMillimetresDeep)
{
    // The cut does not depend on the joint's own depth: 0.005 is given here and 0.02 below, yet
    // both go 0.01 deep. The height of 0.24 is divided into thirds, so the mouth runs from 0.08 to
    // 0.16. The bottom runs from 0.085 to 0.155, which leaves a slope of 5 mm on each flank.
    auto outline = Rect(0, 0, 0.3, 0.24);
    TsgmGroove(0.005).CutInto(*outline, 1);
    ExpectPoints(*outline, {{0, 0}, {0.3, 0}, {0.3, 0.08}, {0.29, 0.085}, {0.29, 0.155}, {0.3, 0.16}, {0.3, 0.24},
                            {0, 0.24}});
    outline = Rect(0, 0, 0.3, 0.24);
    // Side 0 is the left end, side 1 the right. The new points come after (0, 0.24) because the
    // left edge is the last one and runs down to the start.
    TsgmTongue(0.02).CutInto(*outline, 0);
    // the left end runs downward from (0, 0.24); the tongue stands out left
    ExpectPoints(*outline, {{0, 0}, {0.3, 0}, {0.3, 0.24}, {0, 0.24}, {0, 0.16}, {-0.01, 0.155}, {-0.01, 0.085},
                            {0, 0.08}});
}

TEST(JointTest, ProfileCutsQuartersOfTheEndFace)
{
    // Unlike groove and tongue, the profile cuts with its own depth. A quarter of the height is
    // 0.24 / 4 = 0.06, and the quarters are counted from the bottom.
    auto outline = Rect(0, 0, 0.3, 0.24);
    TsgmProfile(0, 0.02).CutInto(*outline, 0);
    auto points = PointsOf(*outline);
    // the left end from the top: recessed quarters 4 and 2, the top edge
    // ending on the offset line
    const std::vector<std::pair<double, double>> leftEnd = {{0.02, 0.24}, {0.02, 0.18}, {0, 0.18}, {0, 0.12},
                                                             {0.02, 0.12}, {0.02, 0.06}, {0, 0.06}, {0, 0}};
    // The test does not fix where the outline starts after the cut. It looks up the known corner
    // and compares from there, wrapping round at the end of the list.
    auto start = std::find_if(points.begin(), points.end(),
                              [](auto& p) { return std::fabs(p.first - 0.02) < 1e-9 && std::fabs(p.second - 0.24) < 1e-9; });
    ASSERT_NE(start, points.end());
    for (size_t i = 0; i < leftEnd.size(); ++i)
    {
        auto& p = points[(static_cast<size_t>(start - points.begin()) + i) % points.size()];
        EXPECT_NEAR(p.first, leftEnd[i].first, 1e-9) << i;
        EXPECT_NEAR(p.second, leftEnd[i].second, 1e-9) << i;
    }
    // Eight points on the left end and the two untouched corners on the right.
    EXPECT_EQ(points.size(), 10u);
    // Two quarters of 0.02 x 0.06 are gone: 0.072 - 0.0024 = 0.0696.
    EXPECT_NEAR(outline->GetArea(), 0.3 * 0.24 - 2 * 0.02 * 0.06, 1e-12);

    // an inverted profile on the right end pushes quarters 1 and 3 out
    outline = Rect(0, 0, 0.3, 0.24);
    auto inverted = std::make_unique<TsgmProfile>(1, 0.02);
    inverted->SwapHalves();
    inverted->CutInto(*outline, 1);
    // The same two areas are now added: 0.072 + 0.0024 = 0.0744, and the end face reaches 0.3 +
    // 0.02.
    EXPECT_NEAR(outline->GetArea(), 0.3 * 0.24 + 2 * 0.02 * 0.06, 1e-12);
    EXPECT_NEAR(outline->GetMaxX(), 0.32, 1e-12);
}

TEST(JointTest, OutlineWithoutFullHeightEndStaysUnchanged)
{
    struct Case
    {
        const char* Name;
        std::function<JointPtr()> Make;
    } cases[] = {
        {"groove", [] { return JointPtr(std::make_unique<TsgmGroove>(0.01)); }},
        {"tongue", [] { return JointPtr(std::make_unique<TsgmTongue>(0.01)); }},
        {"profile", [] { return JointPtr(std::make_unique<TsgmProfile>(0, 0.02)); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        for (int side : {0, 1})
        {
            // a notch at both upper corners: no end edge reaches the top
            auto outline = TgeoPolygon2D::Create();
            // Both end edges stop at 0.2 while the outline rises to 0.24, so no cut may be made on
            // either side.
            for (auto [x, y] : std::vector<std::pair<double, double>>{
                     {0, 0}, {0.3, 0}, {0.3, 0.2}, {0.28, 0.2}, {0.28, 0.24}, {0.02, 0.24}, {0.02, 0.2}, {0, 0.2}})
                outline->AppendXY(x, y);
            const auto before = PointsOf(*outline);
            c.Make()->CutInto(*outline, side);
            // Compared without a tolerance: no vertex may be moved, added or reordered.
            EXPECT_EQ(PointsOf(*outline), before);
        }
    }
}

// --- records --------------------------------------------------------------------------

class JointRecordTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The records below name their system by ID, and a pair read from them can find only what
        // is registered here.
        TsgmJointSystems::Instance().Register(std::make_unique<TsgmProfileSystem>(2, "Labyrinth", true, true));
    }
    // The registry is shared between tests, so it is released to keep this registration from
    // reaching the next one.
    void TearDown() override { TsgmJointSystems::ReleaseInstance(); }

    // Writes the fixed part of a profile: kind 3, depth and orientation. The caller must add the
    // two presence flags, each followed by its half if there is one.
    static TBytes& Profile(TBytes& b, double depth, int orientation)
    {
        return b.Int(3).Dbl(depth).Int(orientation);
    }
};

TEST_F(JointRecordTest, PairFromHandBuiltBytes)
{
    // A pair is the system ID followed by two sides, each a presence flag and, if set, the joint.
    // The halves of a profile are stored in the same way, which is what lets them nest.
    TBytes b;
    b.Int(2);          // system ID (Cardinal)
    b.Bool(true);      // left present
    Profile(b, 0.02, 1);
    b.Bool(true).Int(2).Dbl(0.01); // first half: tongue
    b.Bool(true).Int(1).Dbl(0.01); // second half: groove
    b.Bool(true).Int(0).Bool(true); // right: milled flat side
    auto block = MakeBlock(b.Data);
    TsgmJoints pair;
    ASSERT_TRUE(pair.ReadData(*block));
    EXPECT_EQ(pair.System, TsgmJointSystems::Instance().FindByID(2));
    ASSERT_TRUE(pair.Left && pair.Right);
    auto* p = dynamic_cast<TsgmProfile*>(pair.Left.get());
    ASSERT_TRUE(p);
    EXPECT_EQ(p->Orientation, 1);
    // Orientation 1 puts the tongue first, as the stored halves do, so the profile is regular.
    // Stored under orientation 0 the same halves would not match it.
    EXPECT_EQ(p->GetState(), 0);
    EXPECT_NEAR(p->GetDepth(), 0.02, 1e-12);
    EXPECT_TRUE(pair.Right->IsFlat() && pair.Right->IsMilled());
    // The whole block must be used up; leftover bytes would mean that a field was skipped or
    // misread.
    EXPECT_TRUE(block->Eof());

    // the same bytes come back from the writer
    TRecordingWriter w;
    pair.WriteData(0x10000000, w);
    EXPECT_EQ(w.Data, b.Data);
}

TEST_F(JointRecordTest, UnknownSystemAndKindAreNoError)
{
    TBytes b;
    b.Int(77).Bool(true).Int(9).Bool(false);
    auto block = MakeBlock(b.Data);
    // The pair starts with two grooves, so the null pointers below show that reading clears what
    // was there before.
    TsgmJoints pair(nullptr, std::make_unique<TsgmGroove>(0.01), std::make_unique<TsgmGroove>(0.01));
    ASSERT_TRUE(pair.ReadData(*block));
    EXPECT_EQ(pair.System, nullptr);
    EXPECT_EQ(pair.Left, nullptr);
    EXPECT_EQ(pair.Right, nullptr);
}

// A record may end where a presence flag is due, and the flag then counts as not set: the bare ID
// is a valid pair without joints. Once a joint has begun, its own data must be there, so a groove
// without depth fails. An empty block fails because even the ID is missing.
TEST_F(JointRecordTest, ShortRecords)
{
    struct Case
    {
        const char* Name;
        TBytes Bytes;
        bool Result;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", TBytes(), false});
    cases.push_back({"id only", TBytes().Int(2), true});
    cases.push_back({"groove without depth", TBytes().Int(2).Bool(true).Int(1), false});
    cases.push_back({"profile without orientation", TBytes().Int(2).Bool(true).Int(3).Dbl(0.02), false});
    // a profile whose half flags are missing stands with no halves
    cases.push_back({"profile without halves", TBytes().Int(2).Bool(true).Int(3).Dbl(0.02).Int(0), true});
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        auto block = MakeBlock(c.Bytes.Data);
        TsgmJoints pair;
        EXPECT_EQ(pair.ReadData(*block), c.Result);
        // The block ends up fully read after a failure as well, so the next record starts at the
        // right place.
        EXPECT_TRUE(block->Eof());
    }
}

// A stored joint depth was taken as it stood: a tongue of 1e6 lengthened its
// brick by a thousand kilometres, a groove or profile moved the end face as
// far when cut into the outline, no number made the outline no number.
TEST_F(JointRecordTest, DepthsBeyondAMetreReadAsJointsThatCutNothing)
{
    const double inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        // Depths up to and including 1.0 are kept with their sign. Anything larger in magnitude,
        // infinite or not a number becomes 0, and the joint keeps its kind.
        double Stored, Depth;
    } cases[] = {{std::numeric_limits<double>::quiet_NaN(), 0},
                 {inf, 0},
                 {-inf, 0},
                 {-1e300, 0},
                 {1e6, 0},
                 {1.0001, 0},
                 {-1.0001, 0},
                 {1.0, 1.0},
                 {-1.0, -1.0},
                 {0.01, 0.01}};
    for (const Case& c : cases)
        for (const int kind : {1, 2, 3})
        {
            SCOPED_TRACE(std::to_string(c.Stored) + " kind " + std::to_string(kind));
            TBytes b;
            b.Int(2).Bool(true).Int(kind).Dbl(c.Stored);
            if (kind == 3)
                b.Int(1).Bool(false).Bool(false); // orientation, no halves
            // The refused depth still takes up its bytes, so the joint after it must come out with
            // its own 0.01.
            b.Bool(true).Int(2).Dbl(0.01);        // the right joint reads on
            auto block = MakeBlock(b.Data);
            TsgmJoints pair;
            ASSERT_TRUE(pair.ReadData(*block));
            EXPECT_TRUE(block->Eof());
            ASSERT_TRUE(pair.Left && pair.Right);
            EXPECT_EQ(pair.Left->GetKind(), kind);
            // GetDepth adds up the halves and this profile has none, so it would give 0 in every
            // row. The stored field is compared instead.
            if (auto* profile = dynamic_cast<TsgmProfile*>(pair.Left.get()))
                EXPECT_EQ(profile->Depth, c.Depth);
            else
                EXPECT_EQ(pair.Left->GetDepth(), c.Depth);
            EXPECT_EQ(pair.Right->GetDepth(), 0.01);
        }
}

// A hostile record can nest profile halves without end; four levels of
// halves are read, a fifth is refused.
TEST_F(JointRecordTest, ProfileNestingIsBounded)
{
    for (int levels : {4, 5})
    {
        SCOPED_TRACE(levels);
        TBytes b;
        b.Int(2).Bool(true);
        // Each round writes a profile and announces its first half, which is the next profile. The
        // matching flags for the second halves follow after the innermost joint, as many as there
        // are levels.
        for (int i = 0; i < levels; ++i)
        {
            Profile(b, 0.02, 0);
            b.Bool(true);
        }
        b.Int(1).Dbl(0.01); // the innermost first half
        for (int i = 0; i < levels; ++i)
            b.Bool(false); // every second half missing
        b.Bool(false);     // no right joint
        auto block = MakeBlock(b.Data);
        TsgmJoints pair;
        // One level too many fails the whole pair and leaves the left side empty; the profiles
        // already opened are not kept.
        EXPECT_EQ(pair.ReadData(*block), levels == 4);
        if (levels == 4)
        {
            ASSERT_TRUE(pair.Left);
            const TsgmJoint* j = pair.Left.get();
            // Follows the first halves down through all the levels and must arrive at the groove
            // written last.
            for (int i = 0; i < levels; ++i)
            {
                auto* p = dynamic_cast<const TsgmProfile*>(j);
                ASSERT_TRUE(p);
                j = p->Halves[0].get();
            }
            ASSERT_TRUE(j && j->IsGroove());
            EXPECT_TRUE(block->Eof());
            // what is read is written back the same
            TRecordingWriter w;
            pair.WriteData(0x10000000, w);
            EXPECT_EQ(w.Data, b.Data);
        }
        else
            EXPECT_EQ(pair.Left, nullptr);
    }
}

TEST_F(JointRecordTest, RoundTripOfEveryKind)
{
    auto twin = std::make_unique<TsgmTwin>(1, 0.01);
    // The system has ID 2, which the fixture has registered, so the pair that is read points to
    // the same system again.
    TsgmJoints source(TsgmJointSystems::Instance().FindByID(2), std::move(twin), std::make_unique<TsgmTongue>(0.015));
    TRecordingWriter w;
    source.WriteData(0x10000000, w);
    auto block = MakeBlock(w.Data);
    TsgmJoints read;
    ASSERT_TRUE(read.ReadData(*block));
    EXPECT_TRUE(read.SameAs(source));
    // The kind is checked on its own because a profile accepts a twin as equal.
    EXPECT_EQ(read.Left->GetKind(), 4);
    EXPECT_EQ(read.Left->GetTypeCode(), 0x10000001);
    EXPECT_TRUE(block->Eof());
}

// --- pairs ----------------------------------------------------------------------------

TEST(JointPairTest, MirrorTurnDepthAndCut)
{
    TsgmJoints pair(nullptr, std::make_unique<TsgmProfile>(0, 0.02), std::make_unique<TsgmGroove>(0.01));
    // The pair's depth is that of its deeper joint: 0.02 against 0.01.
    EXPECT_DOUBLE_EQ(pair.GetMaxDepth(), 0.02);
    auto mirrored = pair.Clone();
    // Mirroring exchanges the sides and mirrors each joint as well, so the profile arrives on the
    // right with orientation 1 and stays regular.
    mirrored->Mirror();
    EXPECT_TRUE(mirrored->Left->IsGroove());
    auto* p = dynamic_cast<TsgmProfile*>(mirrored->Right.get());
    ASSERT_TRUE(p);
    EXPECT_EQ(p->Orientation, 1);
    EXPECT_EQ(p->GetState(), 0);
    auto turned = pair.Clone();
    // Turning exchanges the sides too, but the profile keeps orientation 0 and has its halves
    // swapped. It is therefore inverted afterwards, which is the difference from mirroring.
    turned->Turn();
    p = dynamic_cast<TsgmProfile*>(turned->Right.get());
    ASSERT_TRUE(p);
    EXPECT_EQ(p->Orientation, 0);
    EXPECT_EQ(p->GetState(), 2);
    EXPECT_FALSE(turned->SameAs(pair));
    EXPECT_TRUE(pair.Clone()->SameAs(pair));

    // A missing side adds nothing: the depth is 0.007 with one joint and 0 with none.
    TsgmJoints single(nullptr, nullptr, std::make_unique<TsgmTongue>(0.007));
    EXPECT_DOUBLE_EQ(single.GetMaxDepth(), 0.007);
    EXPECT_DOUBLE_EQ(TsgmJoints().GetMaxDepth(), 0.0);

    auto outline = Rect(0, 0, 0.3, 0.24);
    pair.CutInto(*outline);
    // The profile recesses two quarters only; the other two stay on the old end face, so the least
    // X does not move.
    EXPECT_NEAR(outline->GetMinX(), 0.0, 1e-12);
    // The profile takes 2 x 0.02 x 0.06 = 0.0024. The groove takes a trapezoid of 0.08 at the
    // mouth, 0.07 at the bottom and 0.01 depth, 0.00075. That leaves 0.06885 of 0.072.
    EXPECT_NEAR(outline->GetArea(), 0.3 * 0.24 - 2 * 0.02 * 0.06 - (0.08 + 0.07) / 2 * 0.01, 1e-9);
}

// --- systems --------------------------------------------------------------------------

class JointSystemTest : public ::testing::Test
{
protected:
    void TearDown() override { TsgmJointSystems::ReleaseInstance(); }

    // A brick of the given width, 0.24 high and 0.175 thick, both ends free.
    static std::unique_ptr<TsgmJointList> Candidates(const TsgmJointSystem& s, double width, double materialLength,
                                                     bool rotated = false)
    {
        // Elevation and plan share one width, so both ends are vertical in both views. A width
        // equal to the material's length makes a full brick, a smaller one a cut brick.
        return s.GetCandidates(*Rect(0, 0, width, 0.24), *Rect(0, 0, width, 0.175), rotated, materialLength, 0.01);
    }
    static std::string Describe(const TsgmJoints& j)
    {
        auto name = [](const TsgmJoint* x) { return x ? x->Caption() : std::string("-"); };
        return name(j.Left.get()) + "/" + name(j.Right.get());
    }
    // Keeps the order of the list, which matters because the first match is taken when a pair is
    // looked up.
    static std::vector<std::string> Describe(const TsgmJointList& list)
    {
        std::vector<std::string> r;
        for (int i = 0; i < list.Count(); ++i)
            r.push_back(Describe(*list.GetItem(i)));
        return r;
    }
};

TEST_F(JointSystemTest, StartRegistrationsEndWithThreeSystems)
{
    TsgmJointSystems& r = TsgmJointSystems::Instance();
    // the element joints' profile system first, then the three systems of
    // the role pages
    r.Register(std::make_unique<TsgmProfileSystem>(1, "Labyrinth", false, false));
    // This registers another system under ID 1, which takes the place of the one above. That is
    // why three systems remain and ID 1 is now "Nut und Feder".
    RegisterRoleJointSystems();
    ASSERT_EQ(r.Count(), 3);
    const std::pair<int, const char*> expected[] = {{1, "Nut und Feder"}, {2, "Labyrinth"}, {3, "Flache Seiten"}};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(r.GetItem(i)->ID, expected[i].first);
        EXPECT_EQ(r.GetItem(i)->Caption, expected[i].second);
    }
    auto* gt = dynamic_cast<TsgmGrooveAndTongueSystem*>(r.FindByID(1));
    ASSERT_TRUE(gt);
    EXPECT_TRUE(gt->AllowMilled);
    auto* profile = dynamic_cast<TsgmProfileSystem*>(r.FindByID(2));
    ASSERT_TRUE(profile);
    EXPECT_TRUE(profile->AllowMilled && profile->AllowInverted);
    // Kind and ID are different numbers: kind 0 leads to ID 3, while 1 and 2 lead to themselves.
    // Kinds without a system give null, which callers have to expect.
    EXPECT_EQ(r.FindForKind(0), r.FindByID(3));
    EXPECT_EQ(r.FindForKind(1), r.FindByID(1));
    EXPECT_EQ(r.FindForKind(2), r.FindByID(2));
    EXPECT_EQ(r.FindForKind(3), nullptr);
    EXPECT_EQ(r.FindForKind(7), nullptr);
    EXPECT_EQ(r.FindByID(4), nullptr);
    // a second registration under an ID moves it to the end
    r.Register(std::make_unique<TsgmFlatJointSystem>(1, "Flach"));
    EXPECT_EQ(r.Count(), 3);
    // The position in the list says nothing about the ID, so a system has to be looked up with
    // FindByID.
    EXPECT_EQ(r.GetItem(2)->ID, 1);
    EXPECT_TRUE(r.GetItem(2)->IsFlatSystem());
}

TEST_F(JointSystemTest, CandidatesByBrickForm)
{
    TsgmGrooveAndTongueSystem gt(1, "Nut und Feder", true);
    TsgmGrooveAndTongueSystem gtNoMill(1, "Nut und Feder", false);
    TsgmProfileSystem full(2, "Labyrinth", true, true);
    TsgmProfileSystem plain(2, "Labyrinth", false, false);
    TsgmFlatJointSystem flat(3, "Flache Seiten");
    const std::string m = "Gefr\xC3\xA4ste Feder";
    // A full brick gets a joint on both ends, and without milling the pairs with a milled end drop
    // out, leaving two of four. A cut brick, here 0.2 of 0.3, has lost one end, so each of its
    // pairs holds at least one flat side. A rotated brick gets flat sides from each system tried.
    struct Case
    {
        const char* Name;
        const TsgmJointSystem* System;
        double Width, MaterialLength;
        bool Rotated;
        std::vector<std::string> Expected;
    } cases[] = {
        // four, as the candidate rule lists them; the figure six that is also
        // quoted for this brick matches no rule of the system
        {"full brick, groove and tongue", &gt, 0.3, 0.3, false,
         {m + "/Nut", "Nut/" + m, "Nut/Feder", "Feder/Nut"}},
        {"full brick, no milling", &gtNoMill, 0.3, 0.3, false, {"Nut/Feder", "Feder/Nut"}},
        {"cut brick, groove and tongue", &gt, 0.2, 0.3, false,
         {"Flach/Nut", "Nut/Flach", "Flach/Flach", "Feder/Flach", "Flach/Feder"}},
        {"full brick, profile", &full, 0.3, 0.3, false,
         {"Profil/Profil", m + "/Profil", "Profil/" + m, "Umgedrehtes Profil/Umgedrehtes Profil",
          m + "/Umgedrehtes Profil", "Umgedrehtes Profil/" + m}},
        {"cut brick, profile", &full, 0.2, 0.3, false,
         {"Profil/Flach", "Flach/Profil", "Flach/Flach", "Umgedrehtes Profil/Flach", "Flach/Umgedrehtes Profil"}},
        {"cut brick, plain profile", &plain, 0.2, 0.3, false, {"Profil/Flach", "Flach/Profil", "Flach/Flach"}},
        {"flat", &flat, 0.2, 0.3, false, {"Flach/Flach"}},
        {"rotated, groove and tongue", &gt, 0.3, 0.3, true, {"Flach/Flach"}},
        {"rotated, profile", &full, 0.3, 0.3, true, {"Flach/Flach"}},
        {"rotated, flat", &flat, 0.3, 0.3, true, {"Flach/Flach"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        auto list = Candidates(*c.System, c.Width, c.MaterialLength, c.Rotated);
        EXPECT_EQ(Describe(*list), c.Expected);
        // The system is part of the pair and is written with it, so each candidate must name the
        // system that made it.
        for (int i = 0; i < list->Count(); ++i)
            EXPECT_EQ(list->GetItem(i)->System, c.System);
    }
    // the first full-brick candidate carries the material's depth
    auto list = Candidates(gt, 0.3, 0.3);
    ASSERT_EQ(list->Count(), 4);
    EXPECT_DOUBLE_EQ(list->GetItem(0)->Right->GetDepth(), 0.01);
}

TEST_F(JointSystemTest, SidesOfBricksWithOneFreeEnd)
{
    // a brick whose right end is slanted in plan and a brick with a notch
    // at its left end
    auto slantedPlan = TgeoPolygon2D::Create();
    // The right end runs from 0.3 at the front to 0.28 at the back, so it is not vertical in plan
    // although the elevation shows it straight.
    for (auto [x, y] : std::vector<std::pair<double, double>>{{0, 0}, {0.3, 0}, {0.28, 0.175}, {0, 0.175}})
        slantedPlan->AppendXY(x, y);
    auto leftSlantedPlan = TgeoPolygon2D::Create();
    for (auto [x, y] : std::vector<std::pair<double, double>>{{0.02, 0}, {0.3, 0}, {0.3, 0.175}, {0, 0.175}})
        leftSlantedPlan->AppendXY(x, y);
    auto notched = TgeoPolygon2D::Create();
    // The left end is split into an edge at X = 0.05 below and one at X = 0 above. It still counts
    // as free, as the results below show.
    for (auto [x, y] : std::vector<std::pair<double, double>>{{0.05, 0}, {0.3, 0}, {0.3, 0.24}, {0, 0.24}, {0, 0.1}, {0.05, 0.1}})
        notched->AppendXY(x, y);
    auto elevation = Rect(0, 0, 0.3, 0.24);
    auto plan = Rect(0, 0, 0.3, 0.175);
    // The result is a bit set, 1 for a free left end and 2 for a free right end. An end has to be
    // vertical in both views, so a slant in plan takes its bit away even if the elevation is a
    // rectangle.
    EXPECT_EQ(TsgmJointSystem::ClassifySides(*elevation, *plan), 3);
    EXPECT_EQ(TsgmJointSystem::ClassifySides(*elevation, *slantedPlan), 1);
    EXPECT_EQ(TsgmJointSystem::ClassifySides(*elevation, *leftSlantedPlan), 2);
    EXPECT_EQ(TsgmJointSystem::ClassifySides(*notched, *plan), 3);
    EXPECT_EQ(TsgmJointSystem::ClassifySides(*notched, *leftSlantedPlan), 2);

    TsgmGrooveAndTongueSystem gt(1, "Nut und Feder", true);
    TsgmProfileSystem full(2, "Labyrinth", true, true);
    // The slanted end gets no joint at all, shown as "-", which is different from a flat side.
    EXPECT_EQ(Describe(*gt.GetCandidates(*elevation, *slantedPlan, false, 0.3, 0.01)),
              (std::vector<std::string>{"Flach/-", "Nut/-", "Feder/-"}));
    // The milled end appears twice in this list; equal entries are not merged.
    EXPECT_EQ(Describe(*full.GetCandidates(*elevation, *leftSlantedPlan, false, 0.3, 0.01)),
              (std::vector<std::string>{"-/Profil", "-/Umgedrehtes Profil", "-/Gefr\xC3\xA4ste Feder",
                                        "-/Gefr\xC3\xA4ste Feder"}));
    // shorter than its material: a flat end instead of the milled ones
    EXPECT_EQ(Describe(*full.GetCandidates(*Rect(0, 0, 0.2, 0.24), *leftSlantedPlan, false, 0.4, 0.01)),
              (std::vector<std::string>{"-/Profil", "-/Umgedrehtes Profil", "-/Flach"}));
}

TEST_F(JointSystemTest, ClassesOfBricksAndVisibility)
{
    TsgmGrooveAndTongueSystem gt(1, "Nut und Feder", true);
    // Builds an upright brick whose plan has two free ends. Width and material length alone then
    // decide between full and cut.
    auto brick = [](double width, double materialLength, bool material)
    {
        TsgmJointBrickArgs a;
        a.Elevation = Rect(0, 0, width, 0.24);
        a.Plan = Rect(0, 0, width, 0.175);
        a.Width = width;
        a.HasMaterial = material;
        a.MaterialLength = materialLength;
        a.Depth = 0.01;
        return a;
    };
    // A brick without material is class 5 whatever its size; with a material, 0 is a full brick
    // and 1 a cut one.
    EXPECT_EQ(TsgmJointSystem::ClassifyBrick(brick(0.3, 0.3, false)), 5);
    EXPECT_EQ(TsgmJointSystem::ClassifyBrick(brick(0.3, 0.3, true)), 0);
    EXPECT_EQ(TsgmJointSystem::ClassifyBrick(brick(0.2, 0.3, true)), 1);
    TsgmJoints milledLeft(&gt, std::make_unique<TsgmFlatSide>(true), std::make_unique<TsgmGroove>(0.01));
    TsgmJoints milledRight(&gt, std::make_unique<TsgmGroove>(0.01), std::make_unique<TsgmFlatSide>(true));
    TsgmJoints plain(&gt, std::make_unique<TsgmGroove>(0.01), std::make_unique<TsgmTongue>(0.01));
    // Groove and tongue on a full brick show just the milled end, so the value names its side and
    // is 0 when neither is milled. A cut brick shows both ends even for a plain pair, and one
    // without material shows none.
    EXPECT_EQ(gt.GetVisibility(brick(0.3, 0.3, true), milledLeft), 1);
    EXPECT_EQ(gt.GetVisibility(brick(0.3, 0.3, true), milledRight), 2);
    EXPECT_EQ(gt.GetVisibility(brick(0.3, 0.3, true), plain), 0);
    EXPECT_EQ(gt.GetVisibility(brick(0.2, 0.3, true), plain), 3);
    EXPECT_EQ(gt.GetVisibility(brick(0.3, 0.3, false), plain), 0);
    // The flat system does not look at the material: it gives 3 for the very brick that the other
    // system answers with 0.
    EXPECT_EQ(TsgmFlatJointSystem(3, "").GetVisibility(brick(0.3, 0.3, false), plain), 3);

    // codes: a full brick gets a groove for an unknown code, a cut one a flat end
    auto full = gt.CreateJointsForCodes(0x10000011, 0x10000013, brick(0.3, 0.3, true));
    ASSERT_TRUE(full && full->Left && full->Right);
    EXPECT_TRUE(full->Left->IsGroove());
    EXPECT_TRUE(full->Right->IsMilled());
    auto cut = gt.CreateJointsForCodes(0x10000011, 0x10000014, brick(0.2, 0.3, true));
    ASSERT_TRUE(cut);
    EXPECT_TRUE(cut->Left->IsFlat());
    EXPECT_TRUE(cut->Right->IsTongue());
    // The flat system makes no pair from codes, not even from 0x10000012, the code of a groove.
    EXPECT_EQ(TsgmFlatJointSystem(3, "").CreateJointsForCodes(0x10000012, 0x10000012, brick(0.3, 0.3, true)),
              nullptr);
}

TEST_F(JointSystemTest, JointsByCaption)
{
    TsgmFlatJointSystem base(3, "Flache Seiten");
    TsgmGrooveAndTongueSystem gt(1, "Nut und Feder", true);
    TsgmProfileSystem prof(2, "Labyrinth", true, true);
    TMaterial material;
    material.ProfileDepth = 0.012;
    // The same caption can mean different things to different systems. "Twinprofil" gives a twin
    // from the flat system but an ordinary profile from the profile system. The inverted milled
    // profile becomes a milled flat side there and nothing in the flat system. A caption a system
    // does not know gives null, so the result has to be checked.
    struct Case
    {
        const TsgmJointSystem* System;
        const char* Caption;
        int Kind; // -1: none
        int32_t Code;
    } cases[] = {
        {&base, "Twinprofil", 4, 0x10000001},
        {&prof, "Twinprofil", 3, 0x10000004},
        {&base, "Umgedrehtes Profil", 3, 0x10000005},
        {&prof, "Umgedrehtes Profil", 3, 0x10000005},
        {&prof, "Umgedrehtes abgefr\xC3\xA4stes Profil", 0, 0x10000002},
        {&base, "Umgedrehtes abgefr\xC3\xA4stes Profil", -1, 0},
        {&gt, "Profil", -1, 0},
        {&gt, "Nut", 1, 0x10000012},
        {&prof, "Nut", -1, 0},
        {&gt, "Gefr\xC3\xA4ste Feder", 0, 0x10000002},
        {&base, "Labyrinth", 3, 0x10000004},
        {&gt, "Irgendwas", -1, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.Caption) + " " + c.System->Caption);
        JointPtr j = c.System->CreateJointByCaption(c.Caption, &material, 0);
        if (c.Kind < 0)
        {
            EXPECT_EQ(j, nullptr);
            continue;
        }
        ASSERT_TRUE(j);
        EXPECT_EQ(j->GetKind(), c.Kind);
        EXPECT_EQ(j->GetTypeCode(), c.Code);
    }
    // The depth comes from the material, not from the system or the caption.
    EXPECT_DOUBLE_EQ(gt.CreateJointByCaption("Nut", &material, 0)->GetDepth(), 0.012);
}

// A joint pair turns with its brick only by a half turn; the older rule
// let every angle with a negative sine through.
TEST_F(JointSystemTest, TurnOnlyByAHalfTurnMirrorOnlyAtVerticals)
{
    TsgmGrooveAndTongueSystem gt(1, "Nut und Feder", true);
    const double pi = std::numbers::pi;
    // Odd multiples of pi pass, in either direction and beyond a full turn. Zero, the quarter
    // turns and -0.5 do not, though some of them have a negative sine.
    const std::pair<double, bool> turns[] = {{pi, true},        {-pi, true},       {3 * pi, true}, {0.0, false},
                                             {-pi / 2, false},  {3 * pi / 2, false}, {pi / 2, false}, {-0.5, false}};
    TsgmJoints pair(&gt, std::make_unique<TsgmGroove>(0.01), std::make_unique<TsgmTongue>(0.01));
    for (auto [angle, ok] : turns)
    {
        SCOPED_TRACE(angle);
        EXPECT_EQ(gt.CanTurn(angle), ok);
        // Gives null exactly where CanTurn says no, so a caller may use either to find out.
        auto turned = gt.Turned(pair, angle);
        EXPECT_EQ(turned != nullptr, ok);
        if (turned)
        {
            EXPECT_TRUE(turned->Left->IsTongue());
            EXPECT_TRUE(turned->Right->IsGroove());
        }
    }
    // The first argument is no coordinate: the line runs from (0, 1) to (0.00005, 5). A deviation
    // in X of 0.05 mm over a length of 4 m still counts as vertical, one of 0.1 m does not.
    EXPECT_TRUE(gt.CanMirrorAt(TgeoLine2D(0, 0, 1, 0.00005, 5)));
    EXPECT_FALSE(gt.CanMirrorAt(TgeoLine2D(0, 0, 1, 0.1, 5)));
    auto mirrored = gt.Mirrored(TgeoLine2D(0, 0, 1, 0, 5), pair);
    ASSERT_TRUE(mirrored);
    EXPECT_TRUE(mirrored->Left->IsTongue());
    // This line runs from (0, 1) to (5, 1) and is horizontal, so there is no mirrored pair.
    EXPECT_EQ(gt.Mirrored(TgeoLine2D(0, 0, 1, 5, 1), pair), nullptr);
}

TEST_F(JointSystemTest, FindPairsAndEntries)
{
    TsgmGrooveAndTongueSystem gt(1, "Nut und Feder", true);
    auto e = Rect(0, 0, 0.3, 0.24);
    auto p = Rect(0, 0, 0.3, 0.175);
    TsgmTongue tongue(0.01);
    TsgmGroove groove(0.01);
    TsgmFlatSide flat(false);
    // both given: the matching candidate
    auto pair = gt.FindPairForLeft(*e, *p, false, 0.3, 0.01, &tongue, &groove);
    ASSERT_TRUE(pair);
    EXPECT_EQ(Describe(*pair), "Feder/Nut");
    // no candidate has (tongue, tongue): the first with that left joint
    pair = gt.FindPairForLeft(*e, *p, false, 0.3, 0.01, &tongue, &tongue);
    ASSERT_TRUE(pair);
    EXPECT_EQ(Describe(*pair), "Feder/Nut");
    // The same request as before, but here the right joint is the one that is kept. The result is
    // the first candidate with a tongue on the right, and its left joint becomes a groove.
    pair = gt.FindPairForRight(*e, *p, false, 0.3, 0.01, &tongue, &tongue);
    ASSERT_TRUE(pair);
    EXPECT_EQ(Describe(*pair), "Nut/Feder");
    // a milled end counts as flat
    pair = gt.FindPairForRight(*e, *p, false, 0.3, 0.01, &tongue, &flat);
    ASSERT_TRUE(pair);
    EXPECT_EQ(Describe(*pair), "Nut/Gefr\xC3\xA4ste Feder");
    TsgmGroove deep(0.05);
    // The candidates have grooves of 0.01, and one of 0.05 is not equal to them. With no candidate
    // for the kept side there is no pair at all.
    EXPECT_EQ(gt.FindPairForRight(*e, *p, false, 0.3, 0.01, &flat, &deep), nullptr);

    TsgmJointEntryList entries(true);
    TsgmJointEntry* entry = gt.CreateEntry(entries, 7, 8, *e, *p, false, 0.3, 0.01);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->Candidates.Count(), 4);
    // The weights fall from the number of candidates to 1, so an earlier candidate weighs more.
    // The index of -1 below means that none has been chosen yet.
    EXPECT_EQ(entry->Weights, (std::vector<double>{4, 3, 2, 1}));
    EXPECT_EQ(entry->Index, -1);
    TsgmJointEntryList borrowed(false);
    // A list created with false takes no new entry: the call gives null and the list stays empty.
    EXPECT_EQ(gt.CreateEntry(borrowed, 7, 8, *e, *p, false, 0.3, 0.01), nullptr);
    EXPECT_EQ(borrowed.Count(), 0);
}

TEST_F(JointSystemTest, FreeEnds)
{
    TsgmFlatJointSystem s(3, "");
    EXPECT_TRUE(s.HasFreeEnd(*Rect(0, 0, 0.3, 0.24)));
    auto triangle = TgeoPolygon2D::Create();
    for (auto [x, y] : std::vector<std::pair<double, double>>{{0, 0}, {0.3, 0}, {0.15, 0.24}})
        triangle->AppendXY(x, y);
    EXPECT_FALSE(s.HasFreeEnd(*triangle));
    auto right = TgeoPolygon2D::Create();
    // Slanted on the left but vertical on the right: one vertical end is enough.
    for (auto [x, y] : std::vector<std::pair<double, double>>{{0, 0}, {0.3, 0}, {0.3, 0.24}})
        right->AppendXY(x, y);
    EXPECT_TRUE(s.HasFreeEnd(*right));
}

// --- marks ----------------------------------------------------------------------------

class JointMarkTest : public ::testing::Test
{
protected:
    // The canvas is built on the device, so the device must be declared before it. The view
    // manager is created on the canvas and is released in TearDown while both still exist.
    Tv2dRecordingCanvas device{dkScreen, 1000, 1000};
    Tv2dCanvas canvas{device, dkScreen};
    std::unique_ptr<Tv2dViewManager> vm;
    TObject owner;

    void SetUp() override
    {
        RegisterV2d();
        // The mark crayons are looked up by name, so they have to be defined before anything is
        // drawn or probed.
        DefineJointCrayons();
        canvas.SetViewport({0, 0, 1000, 1000});
        vm = Tv2dViewManager::CreateForScreen(canvas);
    }
    void TearDown() override { vm.reset(); }

    std::vector<Tv2dObject*> Objects() { return DisplayObjectsOf(*vm, &owner, TDisplayPart::Shown); }
    // The line crayon node and the fill attribute the lists give a circle
    // for a crayon name.
    static Tv2dAttribNode* LineCrayon(const std::string& name)
    {
        // Applies the crayon to a throwaway circle and reads off the node it was given. The result
        // is used for comparing addresses only, after the circle is gone.
        Tv2dCircle probe(false);
        TvisLineCrayonList::Instance().ApplyCrayon(name, probe);
        return probe.AttribNode;
    }
    static Tv2dAttrib* FillCrayon(const std::string& name)
    {
        Tv2dCircle probe(false);
        TvisFillCrayonList::Instance().ApplyCrayon(name, probe);
        return probe.GetFillAttrib();
    }
};

TEST_F(JointMarkTest, ElevationAndPlanMarks)
{
    // the right end of a brick, upward: the inside is to the left (-X)
    const TgeoLine2D edge(0, 0.3, 0.0, 0.3, 0.24);
    auto swapped = [] {
        JointPtr p = std::make_unique<TsgmProfile>(0, 0.02);
        p->SwapHalves();
        return p;
    };
    // Puts the given joint in place of the tongue half, which makes a profile that is no longer a
    // regular one.
    auto profileWith = [](JointPtr second) {
        auto p = std::make_unique<TsgmProfile>(0, 0.02);
        p->Halves[1] = std::move(second);
        return JointPtr(std::move(p));
    };
    const std::string grooves = "Nuten", milled = "Gefr\xC3\xA4ste Federn";
    // A plain flat side and a tongue leave no mark, and of the kinds tried in plan only the milled
    // end is marked. A profile is drawn as a line until its second half is exchanged, and then as
    // a circle. With a milled flat side as second half it takes the groove crayons, with a second
    // groove the milled ones.
    struct Case
    {
        const char* Name;
        std::function<JointPtr()> Make;
        bool Plan;
        const char* Mark; // "circle", "line" or ""
        std::string Fill; // fill crayon of a circle
        const char* Line; // line crayon of a line
    } cases[] = {
        {"flat", [] { return JointPtr(std::make_unique<TsgmFlatSide>(false)); }, false, "", "", ""},
        {"milled", [] { return JointPtr(std::make_unique<TsgmFlatSide>(true)); }, false, "circle", milled, ""},
        {"milled in plan", [] { return JointPtr(std::make_unique<TsgmFlatSide>(true)); }, true, "circle", milled, ""},
        {"groove", [] { return JointPtr(std::make_unique<TsgmGroove>(0.01)); }, false, "circle", grooves, ""},
        {"groove in plan", [] { return JointPtr(std::make_unique<TsgmGroove>(0.01)); }, true, "", "", ""},
        {"tongue", [] { return JointPtr(std::make_unique<TsgmTongue>(0.01)); }, false, "", "", ""},
        {"profile", [] { return JointPtr(std::make_unique<TsgmProfile>(0, 0.02)); }, false, "line", "", "Profile"},
        {"profile in plan", [] { return JointPtr(std::make_unique<TsgmProfile>(0, 0.02)); }, true, "", "", ""},
        {"inverted", swapped, false, "line", "", "Umgedrehte Profile"},
        {"milled profile", [&] { return profileWith(std::make_unique<TsgmFlatSide>(true)); }, false, "circle",
         grooves, ""},
        {"inverted milled", [&] { return profileWith(std::make_unique<TsgmGroove>(0.01)); }, false, "circle", milled,
         ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        // The marks of the previous row would otherwise be counted with this one.
        vm->Clear();
        JointPtr j = c.Make();
        if (c.Plan)
            j->DrawTopViewMark(nullptr, edge, *vm, &owner);
        else
            j->DrawElevationMark(nullptr, edge, *vm, &owner);
        auto objects = Objects();
        if (std::string(c.Mark).empty())
        {
            EXPECT_TRUE(objects.empty());
            continue;
        }
        ASSERT_EQ(objects.size(), 1u);
        // level 100 lies above the display list's slots: on top
        EXPECT_GE(objects[0]->Level, 100);
        EXPECT_FALSE(objects[0]->Pickable);
        if (std::string(c.Mark) == "circle")
        {
            auto* circle = dynamic_cast<Tv2dCircle*>(objects[0]);
            ASSERT_TRUE(circle);
            EXPECT_TRUE(circle->Filled);
            // The centre lies 0.0225 inside the end face, at X = 0.2775, and halfway up the edge.
            // With a radius of 0.015 the circle keeps 0.0075 of distance to the face.
            EXPECT_NEAR(circle->Circle.Radius, 0.015, 1e-12);
            EXPECT_NEAR(circle->Circle.Center.X, 0.3 - 0.0225, 1e-12);
            EXPECT_NEAR(circle->Circle.Center.Y, 0.12, 1e-12);
            // the mark's line and fill crayons carry the same name
            EXPECT_EQ(circle->AttribNode, LineCrayon(c.Fill));
            EXPECT_EQ(circle->GetFillAttrib(), FillCrayon(c.Fill));
            // Without this check two missing attributes would also pass as equal.
            EXPECT_NE(circle->GetFillAttrib(), nullptr);
        }
        else
        {
            auto* line = dynamic_cast<Tv2dLine*>(objects[0]);
            ASSERT_TRUE(line);
            // The line keeps the same distance of 0.023 from the end face and from both ends of
            // the edge. It stands at X = 0.277 and runs from 0.023 to 0.217, which gives the
            // length of 0.194.
            EXPECT_NEAR(line->Line->P1.X, 0.3 - 0.023, 1e-12);
            EXPECT_NEAR(line->Line->P1.Y, 0.023, 1e-12);
            EXPECT_NEAR(line->Line->P2.X, 0.3 - 0.023, 1e-12);
            EXPECT_NEAR(line->Line->P2.Y, 0.24 - 0.023, 1e-12);
            EXPECT_NEAR(line->Line->GetLength(), 0.24 - 0.046, 1e-12);
            EXPECT_EQ(line->AttribNode, LineCrayon(c.Line));
            EXPECT_NE(line->AttribNode, nullptr);
        }
    }
}

TEST_F(JointMarkTest, SettingsEntriesAndPage)
{
    TsgmBrickJointDepictions& d = TsgmBrickJointDepictions::Instance();
    EXPECT_DOUBLE_EQ(d.GetRadius(), 0.015);
    EXPECT_DOUBLE_EQ(d.GetDistance(), 0.023);
    std::string name;
    d.GetProfileCrayon(name);
    // The setting goes through the crayon list, so the expected name has to be resolved in the
    // same way and not compared with the bare text.
    EXPECT_EQ(name, TvisLineCrayonList::Instance().ResolveCrayonName("Profile"));
    d.GetInvertedCrayon(name);
    EXPECT_NE(name, TvisLineCrayonList::Instance().ResolveCrayonName("Profile"));
    // kind 1 takes the tongue crayons, every kind but 0 and 1 the milled ones
    const std::pair<int, const char*> kinds[] = {
        {0, "Nuten"}, {1, "Federn"}, {2, "Gefr\xC3\xA4ste Federn"}, {7, "Gefr\xC3\xA4ste Federn"}};
    for (auto [kind, fill] : kinds)
    {
        SCOPED_TRACE(kind);
        // A fresh circle for each kind, so no crayon from the previous one can stand in for a
        // missing one.
        Tv2dCircle circle(false);
        d.ApplyMarkCrayons(kind, circle);
        EXPECT_EQ(circle.AttribNode, LineCrayon(fill));
        EXPECT_EQ(circle.GetFillAttrib(), FillCrayon(fill));
    }
    ToptPageDescriptions pages;
    d.BuildPages(pages);
    ASSERT_EQ(pages.size(), 1u);
    // The order is the one in which the page lists the settings, so moving an entry there changes
    // this test.
    const char* order[] = {"Distance",   "Profile",    "Inverted",   "Radius",     "GrooveLine",
                           "GrooveFill", "TongueLine", "TongueFill", "MilledLine", "MilledFill"};
    ASSERT_EQ(pages[0].Options.size(), 10u);
    for (size_t i = 0; i < 10; ++i)
        EXPECT_EQ(pages[0].Options[i].Entry, order[i]);
    // The indices below refer to the order above: 3 is the radius, 1 the profile line and 5 the
    // groove fill.
    EXPECT_EQ(pages[0].Options[3].Group, "Nut/Feder");
    EXPECT_EQ(pages[0].Options[1].Editor, ToptEditorKind::LineCrayon);
    EXPECT_EQ(pages[0].Options[5].Editor, ToptEditorKind::FillCrayon);
    EXPECT_FALSE(pages[0].Deletable);
}

} // namespace
} // namespace sy::test
