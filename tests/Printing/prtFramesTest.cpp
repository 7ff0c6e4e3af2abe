/*
 * Exercises rectangular frames and the constraints that hold them, singly and linked into pairs,
 * cycles and one long chain. A typical test sets starting bounds, hands a constraint over with
 * AddConstraint or Connect, starts the propagation with ApplyConstraints or a setter of the frame,
 * and compares the resulting box. The constraint moves into the frames, so a test that looks at it
 * later takes a raw pointer first. Vertical positions grow downwards: bottom is top plus height.
 */
#include "Printing/prtConstraintTexts.h"
#include "Printing/prtFrames.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace sy
{
namespace
{

struct TBox
{
    double L, T, W, H;
};

void ExpectBox(const TprtFrame& f, TBox b)
{
    EXPECT_NEAR(f.GetLeft(), b.L, 1e-9) << f.GetName();
    EXPECT_NEAR(f.GetTop(), b.T, 1e-9) << f.GetName();
    EXPECT_NEAR(f.GetWidth(), b.W, 1e-9) << f.GetName();
    EXPECT_NEAR(f.GetHeight(), b.H, 1e-9) << f.GetName();
}

// Drops the result of SetValues, so a refused, non-finite value would go unnoticed here and the
// constraint would keep its former values.
template <class C> std::unique_ptr<C> Make(int kind, double a, double b)
{
    auto c = std::make_unique<C>();
    c->SetKind(kind);
    const double v[2] = {a, b};
    c->SetValues(v, 2);
    return c;
}

TEST(prtFrame, VerticesEdgesAndOutOfRangeIndices)
{
    TprtFrame f("F");
    f.SetBounds(1, 2, 10, 20);
    // Corners run 0 top left, 1 bottom left, 2 bottom right, 3 top right; edges run 0 left, 1
    // bottom, 2 right, 3 top. With bounds 1, 2, 10, 20 the right edge is 1 + 10 = 11 and the
    // bottom 2 + 20 = 22.
    const struct
    {
        int index;
        double x, y, edge;
    } cases[] = {{0, 1, 2, 1}, {1, 1, 22, 22}, {2, 11, 22, 11}, {3, 11, 2, 2}, {4, 0, 0, 0}, {-1, 0, 0, 0}};
    for (const auto& c : cases)
    {
        // Starting from -7 shows that a bad index writes 0 into the coordinates instead of leaving
        // the caller's values.
        double x = -7, y = -7;
        f.GetVertex(c.index, x, y);
        EXPECT_EQ(x, c.x) << c.index;
        EXPECT_EQ(y, c.y) << c.index;
        EXPECT_EQ(f.GetEdge(c.index), c.edge) << c.index;
    }
    // an index out of range changes nothing
    f.MoveVertex(4, 100, 100);
    f.MoveEdge(-1, 100);
    f.ResizeVertex(7, 100, 100);
    f.ResizeEdge(4, 100);
    ExpectBox(f, {1, 2, 10, 20});
}

// A move keeps the size, a resize keeps the opposite corner or edge. Moving corner 1 to 5, 5 gives
// the top 5 - 20 = -15; resizing corner 0 to 5, 5 keeps right 11 and bottom 22, which leaves 6 by
// 17.
TEST(prtFrame, MoveAndResizeKeepTheOppositeSide)
{
    const struct
    {
        bool resize, edge;
        int index;
        double x, y;
        TBox expected;
    } cases[] = {
        {false, false, 0, 5, 5, {5, 5, 10, 20}},  {false, false, 1, 5, 5, {5, -15, 10, 20}},
        {false, false, 2, 5, 5, {-5, -15, 10, 20}}, {false, false, 3, 5, 5, {-5, 5, 10, 20}},
        {true, false, 0, 5, 5, {5, 5, 6, 17}},    {true, false, 1, 5, 30, {5, 2, 6, 28}},
        {true, false, 2, 20, 30, {1, 2, 19, 28}}, {true, false, 3, 20, 5, {1, 5, 19, 17}},
        {false, true, 0, 5, 0, {5, 2, 10, 20}},   {false, true, 1, 40, 0, {1, 20, 10, 20}},
        {false, true, 2, 40, 0, {30, 2, 10, 20}}, {false, true, 3, 40, 0, {1, 40, 10, 20}},
        {true, true, 0, 5, 0, {5, 2, 6, 20}},     {true, true, 1, 40, 0, {1, 2, 10, 38}},
        {true, true, 3, 12, 0, {1, 12, 10, 10}},
        // right edge left of Left: a negative width, stored unchanged
        {true, true, 2, -4, 0, {1, 2, -5, 20}},
    };
    for (const auto& c : cases)
    {
        TprtFrame f("F");
        f.SetBounds(1, 2, 10, 20);
        if (c.edge)
            c.resize ? f.ResizeEdge(c.index, c.x) : f.MoveEdge(c.index, c.x);
        else
            c.resize ? f.ResizeVertex(c.index, c.x, c.y) : f.MoveVertex(c.index, c.x, c.y);
        SCOPED_TRACE(testing::Message() << "resize " << c.resize << " edge " << c.edge << " index " << c.index);
        ExpectBox(f, c.expected);
    }
}

TEST(prtFrame, NoConstraintsChangesNothingAndIsSatisfied)
{
    TprtFrame f("F");
    f.SetBounds(1, 2, 3, 4);
    f.ApplyConstraints();
    ExpectBox(f, {1, 2, 3, 4});
    EXPECT_TRUE(f.IsSatisfied());
}

// The kind has a meaning of its own in each constraint class: a corner index for the fixed
// position, a reference point for the alignment, and for the sizes the choice between width and
// height.
TEST(prtFrame, UnaryConstraintsApplyAndReportSatisfaction)
{
    struct TCase
    {
        const char* what;
        std::unique_ptr<TprtConstraint> c;
        TBox expected;
    };
    std::vector<TCase> cases;
    cases.push_back({"fixed position top left", Make<TprtFixedPointConstraint>(0, 7, 8), {7, 8, 10, 20}});
    cases.push_back({"fixed position bottom right", Make<TprtFixedPointConstraint>(2, 7, 8), {-3, -12, 10, 20}});
    cases.push_back({"fixed position top right", Make<TprtFixedPointConstraint>(3, 7, 8), {-3, 8, 10, 20}});
    cases.push_back({"fixed width", Make<TprtFixedSizeConstraint>(0, 4, 4), {1, 2, 4, 20}});
    cases.push_back({"fixed height (any kind but 0)", Make<TprtFixedSizeConstraint>(-1, 4, 4), {1, 2, 10, 4}});
    // The two values span a range, here 2 to 5, and width 10 comes down to 5. In the next case
    // height 20 goes up to 25.
    cases.push_back({"variable size max, order of values free", Make<TprtSizeConstraint>(0, 5, 2), {1, 2, 5, 20}});
    cases.push_back({"variable size min", Make<TprtSizeConstraint>(1, 30, 25), {1, 2, 10, 25}});
    // The value multiplies the other side: 10 * 0.5 = 5 for the height, 20 * 2 = 40 for the width
    // below.
    cases.push_back({"aspect: height from width", Make<TprtAspectConstraint>(1, 0.5, 0), {1, 2, 10, 5}});
    cases.push_back({"aspect: width from height", Make<TprtAspectConstraint>(0, 2, 0), {1, 2, 40, 20}});
    // The right edge goes to 20, so left is 20 - 10 = 10; with the centre on 20 it is 20 - 5 = 15.
    cases.push_back({"align horz bottom right", Make<TprtHorzAlignConstraint>(4, 20, 0), {10, 2, 10, 20}});
    cases.push_back({"align horz centre", Make<TprtHorzAlignConstraint>(8, 20, 0), {15, 2, 10, 20}});
    cases.push_back({"align vert bottom centre", Make<TprtVertAlignConstraint>(3, 30, 0), {1, 10, 10, 20}});
    cases.push_back({"align vert centre left", Make<TprtVertAlignConstraint>(1, 30, 0), {1, 20, 10, 20}});
    cases.push_back({"align to reference point out of range", Make<TprtHorzAlignConstraint>(10, 30, 0),
                     {1, 2, 10, 20}});
    cases.push_back({"fixed position, vertex out of range", Make<TprtFixedPointConstraint>(-1, 30, 30),
                     {1, 2, 10, 20}});
    for (auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        TprtFrame f("F");
        f.SetBounds(1, 2, 10, 20);
        TprtConstraint* raw = c.c.get();
        f.AddConstraint(std::move(c.c));
        ASSERT_EQ(f.OwnConstraintCount(), 1u);
        f.ApplyConstraints();
        ExpectBox(f, c.expected);
        // The description decides what is checked: a case whose text contains "out of range" is
        // tested for an unchanged box alone.
        if (std::string(c.what).find("out of range") == std::string::npos)
        {
            EXPECT_TRUE(raw->IsSatisfied(f));
            f.SetBounds(-100, -100, 1000, 0.001);
            // re-established by the resize, since SetBounds propagates
            EXPECT_TRUE(f.IsSatisfied());
        }
    }
}

// Kind 9 aligns the point OriginX, OriginY, measured from the frame's top left: left is 10 - 3 =
// 7, top 10 - 4 = 6.
TEST(prtFrame, WCSOriginAlignsTheFramesOwnOrigin)
{
    TprtFrame f("F");
    f.SetBounds(0, 0, 10, 10);
    f.OriginX = 3;
    f.OriginY = 4;
    f.AddConstraint(Make<TprtHorzAlignConstraint>(9, 10, 0));
    f.AddConstraint(Make<TprtVertAlignConstraint>(9, 10, 0));
    f.ApplyConstraints();
    ExpectBox(f, {7, 6, 10, 10});
}

// With width 0 there is no ratio to compare. Apply still replaces the height 5 by 0, yet the
// constraint goes on reporting itself unsatisfied.
TEST(prtFrame, AspectOnAZeroDivisorIsNeverSatisfied)
{
    TprtFrame f("F");
    f.SetBounds(0, 0, 0, 5);
    auto a = Make<TprtAspectConstraint>(1, 2, 0);
    EXPECT_FALSE(a->IsSatisfied(f));
    a->Apply(f);
    EXPECT_EQ(f.GetHeight(), 0);
    EXPECT_FALSE(a->IsSatisfied(f));
}

// A refusal is all or nothing: with the bad number in second place, the acceptable first value 1
// must not be stored either, so GetValue stays at 3.
TEST(prtFrame, NonFiniteValuesAreRefused)
{
    for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                       -std::numeric_limits<double>::infinity()})
    {
        auto c = Make<TprtFixedSizeConstraint>(0, 3, 3);
        const double v[2] = {bad, 1};
        EXPECT_FALSE(c->SetValues(v, 2));
        EXPECT_EQ(c->GetValue(), 3);
        const double w[2] = {1, bad};
        EXPECT_FALSE(c->SetValues(w, 2));
        EXPECT_EQ(c->GetValue(), 3);
    }
}

TEST(prtFrame, FrameLockRefusesShiftsButNotSetBounds)
{
    // a frame pushing its connections refuses being shifted back, but a
    // resize (SetBounds) still reaches it
    TprtFrame a("A"), b("B");
    a.SetBounds(0, 0, 10, 10);
    b.SetBounds(50, 50, 10, 10);
    auto shiftBack = Make<TprtEdgeConstraint>(0, 0, 0);
    shiftBack->SourceIndex = prtEdge::Left;
    shiftBack->TargetIndex = prtEdge::Left;
    TprtFrame::Connect(a, b, std::move(shiftBack));
    // a second connection whose target is A, moved by a shift from B
    auto fromB = Make<TprtEdgeConstraint>(0, 0, 0);
    fromB->SourceIndex = prtEdge::Top;
    fromB->TargetIndex = prtEdge::Top;
    TprtFrame::Connect(b, a, std::move(fromB));
    a.SetLeft(3);
    EXPECT_EQ(b.GetLeft(), 3);
    // B's top pushed back to A as a shift: refused while A pushes
    EXPECT_EQ(a.GetTop(), 0);

    TprtFrame c("C"), d("D");
    c.SetBounds(0, 0, 10, 4);
    d.SetBounds(0, 0, 10, 10);
    auto toD = Make<TprtEdgeConstraint>(0, 0, 0);
    toD->SourceIndex = prtEdge::Left;
    toD->TargetIndex = prtEdge::Left;
    TprtFrame::Connect(c, d, std::move(toD));
    // Closes a cycle: C drives D's left edge and D's right edge drives C's bottom. ResizeTarget
    // lets this link change C while C itself is pushing.
    auto backResize = Make<TprtEdgeConstraint>(0, 0, 0);
    backResize->SourceIndex = prtEdge::Right;
    backResize->TargetIndex = prtEdge::Bottom;
    backResize->ResizeTarget = true;
    TprtFrame::Connect(d, c, std::move(backResize));
    c.ApplyConstraints();
    // D's right (10) reaches C's bottom by a resize despite C's frame lock
    EXPECT_EQ(c.GetBottom(), 10);
    // D follows to left 5, its right edge becomes 5 + 10 = 15, and that value comes back as C's
    // bottom.
    c.SetLeft(5);
    EXPECT_EQ(d.GetLeft(), 5);
    EXPECT_EQ(c.GetBottom(), 15);
}

TEST(prtFrame, SetLeftOnALockedFrameIsIgnoredWhileSetBoundsIsNot)
{
    // the lock is only observable from inside a propagation: a constraint
    // of the pushed frame calls back into its pusher
    struct TProbe : TprtConnectedConstraint
    {
        void Apply(TprtFrame& frame) override
        {
            if (&frame != Source)
                return;
            // The SetBounds below propagates and so leads back into this method; the counter ends
            // that after the first round.
            if (calls++ > 0)
                return;
            Source->SetLeft(99);
            leftWhileLocked = Source->GetLeft();
            Source->SetBounds(5, 6, 7, 8);
        }
        bool IsSatisfied(TprtFrame&) override { return true; }
        void DoSetValues(double, double) override {}
        double leftWhileLocked = 0;
        int calls = 0;
    };
    TprtFrame a("A"), b("B");
    a.SetBounds(1, 1, 1, 1);
    auto probe = std::make_unique<TProbe>();
    TProbe* p = probe.get();
    TprtFrame::Connect(a, b, std::move(probe));
    a.ApplyConstraints();
    EXPECT_EQ(p->leftWhileLocked, 1);
    ExpectBox(a, {5, 6, 7, 8});
}

// The paper settles from its own three constraints and then pulls the model's corner to 1 + 0.3 =
// 1.3. As the target is resized and not shifted, the model's right and bottom stay at 5 + 10 = 15.
TEST(prtFrame, PaperAndModelOneWayResizeTarget)
{
    TprtFrame paper("Paper"), model("Model");
    model.SetBounds(5, 5, 10, 10);
    paper.AddConstraint(std::make_unique<TprtFixedPointConstraint>(1, 1));
    paper.AddConstraint(TprtFixedSizeConstraint::CreateWidth(20));
    paper.AddConstraint(TprtFixedSizeConstraint::CreateHeight(28));
    auto v = Make<TprtVertexConstraint>(0, 0.3, 0.3);
    v->SourceIndex = prtVertex::TopLeft;
    v->TargetIndex = prtVertex::TopLeft;
    v->OneWay = true;
    v->ResizeTarget = true;
    TprtFrame::Connect(paper, model, std::move(v));
    paper.ApplyConstraints();
    ExpectBox(paper, {1, 1, 20, 28});
    EXPECT_NEAR(model.GetLeft(), 1.3, 1e-12);
    EXPECT_NEAR(model.GetTop(), 1.3, 1e-12);
    EXPECT_NEAR(model.GetRight(), 15, 1e-12);
    EXPECT_NEAR(model.GetBottom(), 15, 1e-12);
    EXPECT_TRUE(paper.IsSatisfied());

    // one way: moving the target does not move the source back
    model.SetPosition(4, 4);
    ExpectBox(paper, {1, 1, 20, 28});
    EXPECT_FALSE(model.IsSatisfied());
}

// Forward, B's corner lands on 10 + 1 = 11 and 10 + 2 = 12. Once B moves to 20, 20, A's bottom
// right has to be 19, 18, which puts its top left at 9, 8.
TEST(prtFrame, TwoWayConnectionPushesBack)
{
    TprtFrame a("A"), b("B");
    a.SetBounds(0, 0, 10, 10);
    b.SetBounds(0, 0, 5, 5);
    auto v = Make<TprtVertexConstraint>(0, 1, 2);
    v->SourceIndex = prtVertex::BottomRight;
    v->TargetIndex = prtVertex::TopLeft;
    TprtFrame::Connect(a, b, std::move(v));
    a.ApplyConstraints();
    ExpectBox(b, {11, 12, 5, 5});
    b.SetPosition(20, 20);
    ExpectBox(a, {9, 8, 10, 10});
    EXPECT_TRUE(a.IsSatisfied());
}

// A link written with :- is a limit, not an equality. PlanInfo's top 25 less 0.3 lets the model's
// bottom reach 24.7: a bottom of 26 is pulled back to it, one of 20 is left alone.
TEST(prtFrame, MinimumEdgeBoundsTheModelBottom)
{
    for (double bottom : {26.0, 20.0})
    {
        TprtFrame info("PlanInfo"), model("Model");
        info.SetBounds(0, 25, 10, 3);
        model.SetBounds(0, 0, 10, bottom);
        TprtConstraintParser p;
        p.Parse("ConnectEdges: Model.Bottom(resize) :- PlanInfo.Top(shift)");
        // Connect needs a connected constraint, but TakeConstraint yields the base type. The
        // static_cast holds because the parsed text names ConnectEdges.
        auto c = std::unique_ptr<TprtConnectedConstraint>(
            static_cast<TprtConnectedConstraint*>(p.TakeConstraint().release()));
        const double v[2] = {-0.3, -0.3};
        c->SetValues(v, 2);
        TprtFrame::Connect(info, model, std::move(c));
        info.ApplyConstraints();
        EXPECT_NEAR(model.GetBottom(), bottom == 26.0 ? 24.7 : 20.0, 1e-12) << bottom;
        EXPECT_EQ(model.GetTop(), 0);
    }
}

// The bound is A's bottom right plus 1: first 10 + 1 = 11, which B at 20 already meets, then 25 +
// 1 = 26, which pushes B.
TEST(prtFrame, MinimumVertexIsALowerBound)
{
    TprtFrame a("A"), b("B");
    a.SetBounds(0, 0, 10, 10);
    b.SetBounds(20, 20, 5, 5);
    auto v = Make<TprtMinVertexConstraint>(0, 1, 1);
    v->SourceIndex = prtVertex::BottomRight;
    v->TargetIndex = prtVertex::TopLeft;
    v->OneWay = true;
    TprtMinVertexConstraint* raw = v.get();
    TprtFrame::Connect(a, b, std::move(v));
    a.ApplyConstraints();
    ExpectBox(b, {20, 20, 5, 5}); // already beyond the bound
    a.SetPosition(15, 15);
    ExpectBox(b, {26, 26, 5, 5});
    EXPECT_TRUE(raw->IsSatisfied(a));
}

// Dividing by 0 skips the division but not the propagation: B's left still goes from 0 to 10. Then
// 10 / 2 = 5 and 5 * 4 = 20 follow.
TEST(prtFrame, DivideByZeroKeepsTheSizeButPropagates)
{
    TprtFrame a("A"), b("B");
    a.SetBounds(0, 0, 10, 10);
    b.SetBounds(0, 0, 1, 1);
    auto e = Make<TprtEdgeConstraint>(0, 0, 0);
    e->SourceIndex = prtEdge::Right;
    e->TargetIndex = prtEdge::Left;
    TprtFrame::Connect(a, b, std::move(e));
    a.DivideSize(0);
    EXPECT_EQ(a.GetWidth(), 10);
    EXPECT_EQ(b.GetLeft(), 10);
    a.DivideSize(2);
    EXPECT_EQ(b.GetLeft(), 5);
    a.ScaleSize(4);
    EXPECT_EQ(b.GetLeft(), 20);
}

TEST(prtFrame, DestroyingAFrameTakesItsConnectionsOutOfTheOthers)
{
    TprtFrame a("A");
    {
        TprtFrame b("B");
        auto e = std::make_unique<TprtEdgeConstraint>();
        e->SourceIndex = 0;
        e->TargetIndex = 0;
        TprtFrame::Connect(a, b, std::move(e));
        // A frame connected to itself lists the constraint as source and as target, so B counts 1
        // + 2 = 3.
        TprtFrame::Connect(b, b, std::make_unique<TprtVertexConstraint>());
        EXPECT_EQ(a.ConnectionCount(), 1u);
        EXPECT_EQ(b.ConnectionCount(), 3u);
    }
    EXPECT_EQ(a.ConnectionCount(), 0u);
    a.SetLeft(4); // would touch freed memory if the connection had stayed
    EXPECT_EQ(a.GetLeft(), 4);
}

// Ownership returns to the caller, which keeps raw valid for the second call; that one finds
// nothing and returns null.
TEST(prtFrame, DisconnectHandsAnOwnConstraintBack)
{
    TprtFrame f("F");
    auto c = TprtFixedSizeConstraint::CreateWidth(3);
    TprtConstraint* raw = c.get();
    f.AddConstraint(std::move(c));
    auto back = f.Disconnect(raw);
    EXPECT_EQ(back.get(), raw);
    EXPECT_EQ(f.OwnConstraintCount(), 0u);
    EXPECT_EQ(f.Disconnect(raw), nullptr);
}

// Each link adds 1, so frame i gets left i as far as the push reaches. The chain has to be longer
// than prtMaxPropagationDepth, or the last frame would not keep its initial 0.
TEST(prtFrame, LongChainsStopPropagatingAtTheBound)
{
    // a layout script may chain thousands of frames: propagation is bounded
    // instead of running the stack out
    const int n = 5000;
    std::vector<std::unique_ptr<TprtFrame>> frames;
    for (int i = 0; i < n; ++i)
        frames.push_back(std::make_unique<TprtFrame>("F"));
    for (int i = 0; i + 1 < n; ++i)
    {
        auto e = Make<TprtEdgeConstraint>(0, 1, 1);
        e->SourceIndex = prtEdge::Left;
        e->TargetIndex = prtEdge::Left;
        TprtFrame::Connect(*frames[size_t(i)], *frames[size_t(i) + 1], std::move(e));
    }
    frames[0]->SetLeft(0);
    EXPECT_EQ(frames[10]->GetLeft(), 10);
    EXPECT_EQ(frames[size_t(prtMaxPropagationDepth) - 1]->GetLeft(), prtMaxPropagationDepth - 1);
    EXPECT_EQ(frames[size_t(n) - 1]->GetLeft(), 0);
    frames.clear();
}

} // namespace
} // namespace sy
