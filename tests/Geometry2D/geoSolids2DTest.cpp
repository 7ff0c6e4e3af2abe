/*
 * Checks a solid made of an elevation outline, a plan band given by thickness and offset, optional
 * slanted cuts at both ends and a list of gaps, together with the slots cut into it. Setters
 * change the solid, and GetFaces derives the outline, box, plan polygon and cut loops from it,
 * with or without the gaps. Since those faces are kept between calls, several tests compare a
 * solid that has already answered with a freshly built one, bit for bit. Further tests read and
 * write stored records, covering older versions, cut-off data and sizes out of range.
 */
#include "Geometry2D/geoSolids2D.h"

#include "Geometry2D/geoBoundingBox2D.h"
#include "Geometry2D/geoPolyLoops2D.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Geometry2D/geoTransform2D.h"
#include "syFieldBytes.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace sy
{
namespace
{

TgeoBoundingBox2D Solids2DBoxOf(const TgeoPolygon2D& p)
{
    TgeoBoundingBox2D box;
    box.IncludePolygon(p);
    return box;
}

TEST(geoSolid2D, RectangularBodyVolumeAndCentroid)
{
    TgeoSolid2D solid;
    solid.SetThickness(0.24);
    solid.SetRect(0, 0, 1.0, 0.5);
    // The plan band starts at y = 0 and runs to minus the thickness, so plan coordinates inside
    // the body are negative.
    EXPECT_EQ(solid.GetPlanMinY(), -0.24);
    EXPECT_EQ(solid.GetPlanMaxY(), 0);
    EXPECT_NEAR(solid.GetVolume(), 0.12, 1e-12);
    double x = 0, ey = 0, py = 0;
    // The centroid has two separate heights: ey in the elevation, half of 0.5, and py in the plan,
    // the middle of the band from 0 to -0.24.
    ASSERT_TRUE(solid.GetCentroid(x, ey, py, 1e-6));
    EXPECT_NEAR(x, 0.5, 1e-12);
    EXPECT_NEAR(ey, 0.25, 1e-12);
    EXPECT_NEAR(py, -0.12, 1e-12);
    EXPECT_NEAR(solid.GetWidth(), 1, 1e-12);
    EXPECT_NEAR(solid.GetHeight(), 0.5, 1e-12);
    EXPECT_EQ(solid.GetReferencePoint().X, 0);
}

TEST(geoSolid2D, SlantedStartCutTrimsAndShapesThePlan)
{
    TgeoSolid2D solid;
    solid.SetThickness(0.24);
    // The rectangle starts at -0.5, left of the cut, so that the cut has something to trim. The
    // cut runs from x = 0 at the front of the band to x = 0.1 at its back.
    solid.SetRect(-0.5, 0, 1.0, 0.5);
    TgeoLine2D cut(-1, 0, 0, 0.1, -0.24);
    solid.SetStartCutLine(&cut);
    ASSERT_NE(solid.GetCutLine(0), nullptr);
    EXPECT_NEAR(solid.GetMinX(), 0, 1e-9); // elevation trimmed to x >= 0
    const TgeoPolygon2D& plan = solid.GetFaces(false).GetPlanPolygon();
    EXPECT_EQ(plan.GetCount(), 4);
    // The trimmed band is 1.0 by 0.24, and the cut takes off a triangle of 0.5 * 0.1 * 0.24 =
    // 0.012, which leaves 0.228. Times the height of 0.5 this gives the volume of 0.114 below.
    EXPECT_NEAR(plan.GetArea(), 0.24 * 1.0 - 0.5 * 0.1 * 0.24, 1e-9); // a trapezoid
    EXPECT_TRUE(solid.HasSlantedCutLine(1e-6));
    // The volume follows the trapezoid exactly.
    EXPECT_NEAR(solid.GetVolume(), 0.5 * (0.24 * 1.0 - 0.5 * 0.1 * 0.24), 1e-9);
    const TgeoPolyLoops2D& loops = solid.GetFaces(false).GetCutLineLoops();
    ASSERT_EQ(loops.GetCount(), 1);
    // Seen in the elevation, the slanted cut face covers a strip as wide as the cut's run in x,
    // 0.1, over the full height of 0.5.
    EXPECT_NEAR(loops.GetArea(), 0.1 * 0.5, 1e-9);

    // A cut line with a direction component of 1e-5 or less is dropped.
    TgeoLine2D straight(-1, 0, 0, 0.00001, -0.24);
    // Setting a line that is dropped does not leave the earlier cut in place: the slot is empty
    // afterwards.
    solid.SetStartCutLine(&straight);
    EXPECT_EQ(solid.GetCutLine(0), nullptr);
}

TEST(geoSolid2D, RotateKeepsOrDropsCutLines)
{
    // A cut is defined in the plan, so it only survives a turn of the elevation small enough to be
    // neglected. The limit lies between these two angles.
    for (auto [angle, kept] : {std::pair{0.01, true}, {0.02, false}})
    {
        TgeoSolid2D solid;
        solid.SetThickness(0.24);
        solid.SetRect(0, 0, 1, 0.5);
        TgeoLine2D cut(-1, 0.9, 0, 1.0, -0.24);
        solid.SetEndCutLine(&cut);
        ASSERT_NE(solid.GetCutLine(1), nullptr);
        solid.Rotate(angle, 0, 0);
        EXPECT_EQ(solid.GetCutLine(1) != nullptr, kept) << angle;
    }
}

TEST(geoSolid2D, TurnAroundMirrorsTheElevation)
{
    TgeoSolid2D solid;
    solid.SetThickness(0.24);
    auto outline = TgeoPolygon2D::Create();
    for (auto [x, y] : {std::pair{0.0, 0.0}, {0.6, 0.0}, {0.6, 0.3}, {0.2, 0.5}, {0.0, 0.5}})
        outline->AppendXY(x, y);
    solid.SetOutline(*outline);
    // Turning maps x to 1.0 - x: the range 0 to 0.6 becomes 0.4 to 1.0 and the corner at 0.2 moves
    // to 0.8. The second argument equals the thickness, so the band fills the same depth after the
    // turn and the offset stays 0.
    solid.TurnAround(1.0, 0.24);
    EXPECT_NEAR(solid.GetPlanOffset(), 0, 1e-12);
    const TgeoBoundingBox2D box = Solids2DBoxOf(solid.GetOutlinePolygon());
    EXPECT_NEAR(box.MinX, 0.4, 1e-12);
    EXPECT_NEAR(box.MaxX, 1.0, 1e-12);
    bool ridge = false;
    // The corner is searched for, because the test does not fix which index it has in the mirrored
    // outline.
    for (int i = 0; i < solid.GetOutlinePolygon().GetCount(); ++i)
        ridge = ridge || solid.GetOutlinePolygon().Vertex(i).IsEqualXY(0.8, 0.5, 1e-9);
    EXPECT_TRUE(ridge);

    // A slanted cut comes back on the other side, mirrored.
    TgeoSolid2D cut;
    cut.SetThickness(0.24);
    cut.SetRect(0, 0, 1, 0.5);
    TgeoLine2D line(-1, 0, 0, 0.1, -0.24);
    cut.SetStartCutLine(&line);
    cut.TurnAround(1.0, 0.24);
    ASSERT_NE(cut.GetCutLine(1), nullptr);
    EXPECT_EQ(cut.GetCutLine(0), nullptr);
    // The cut ran from 0 to 0.1 and now lies between 1.0 and 0.9. Taking the smaller x keeps the
    // check independent of the order of the line's end points.
    EXPECT_NEAR(std::min(cut.GetCutLine(1)->P1.X, cut.GetCutLine(1)->P2.X), 0.9, 1e-9);
}

TEST(geoSolid2D, PlanOffsetMovesTheCutsWithTheBand)
{
    TgeoSolid2D solid;
    solid.SetThickness(0.24);
    solid.SetRect(0, 0, 1, 0.5);
    TgeoLine2D cut(-1, 0, 0, 0.1, -0.24);
    solid.SetStartCutLine(&cut);
    // The band moves to -0.1 down to -0.34 and the cut is shifted with it. If the line were
    // lengthened to the new band instead, its first x would go from 0 to 0.1 * 0.1 / 0.24, about
    // 0.042, which is why the unchanged x is checked too.
    solid.SetPlanOffset(0.1);
    ASSERT_NE(solid.GetCutLine(0), nullptr);
    EXPECT_NEAR(solid.GetCutLine(0)->P1.Y, -0.1, 1e-12);
    EXPECT_NEAR(solid.GetCutLine(0)->P2.Y, -0.34, 1e-12);
    EXPECT_NEAR(solid.GetCutLine(0)->P1.X, 0, 1e-12);
    // Translating across the band keeps the cut on the band as well.
    solid.Translate(0, 0, 0.1);
    EXPECT_NEAR(solid.GetCutLine(0)->P1.Y, -0.2, 1e-12);
    EXPECT_NEAR(solid.GetCutLine(0)->P1.X, 0, 1e-12);
    EXPECT_NEAR(solid.GetCutLine(0)->P2.X, 0.1, 1e-12);
}

TEST(geoSolid2D, GapsWidenTheFloorOutline)
{
    TgeoSolid2D solid;
    solid.SetThickness(0.24);
    solid.SetRect(0, 0, 1, 0.5);
    solid.GetGaps().SetSideWidths(0.01, 0.01, 0.01, 0.01);
    EXPECT_TRUE(solid.HasFloorBox());
    // The gaps at the left and right add 0.01 each to the width of 1, but only in the faces asked
    // for with gap mode on.
    const TgeoBoundingBox2D gapped = solid.GetFaces(true).GetBoundingBox();
    EXPECT_NEAR(gapped.GetWidth(), 1.02, 1e-12);
    EXPECT_NEAR(solid.GetWidth(), 1, 1e-12); // measures switch the gaps off
    EXPECT_EQ(solid.GetGapWidth(1), 0.01);

    TgeoSolid2D right;
    right.SetThickness(0.24);
    right.SetRect(1, 0, 2, 0.5);
    // The two bodies share the line x = 1, and each answers with its own side: the first touches
    // with its right side, the second with its left. Without a common edge the answer is -1.
    EXPECT_EQ(solid.GetTouchingSide(right, false, 1e-6), 1);
    EXPECT_EQ(right.GetTouchingSide(solid, false, 1e-6), 3);
    TgeoSolid2D away;
    away.SetRect(5, 5, 6, 6);
    EXPECT_EQ(solid.GetTouchingSide(away, false, 1e-6), -1);
}

// Everything a solid's faces answer in one mode, bit for bit, with the
// measures taken from them.
std::vector<uint64_t> FacesPrint(TgeoSolid2D& solid, bool gapMode)
{
    std::vector<uint64_t> print;
    // Bit patterns are compared rather than values, because 0.0 and -0.0 compare equal as doubles
    // and a NaN is not even equal to itself.
    const auto add = [&](double v) { print.push_back(std::bit_cast<uint64_t>(v)); };
    const auto addPolygon = [&](const TgeoPolygon2D& p)
    {
        // The count goes in front of the corners, so that two lists whose corners are merely
        // divided differently among their polygons cannot give the same print.
        add(p.GetCount());
        for (int i = 0; i < p.GetCount(); ++i)
        {
            add(p.Vertex(i).X);
            add(p.Vertex(i).Y);
        }
    };
    const auto addLoops = [&](const TgeoPolyLoops2D& loops)
    {
        add(loops.GetCount());
        for (int i = 0; i < loops.GetCount(); ++i)
        {
            add(loops.GetLoop(i)->Mark);
            addPolygon(*loops.GetLoop(i));
        }
    };
    TgeoSolidFaces2D& faces = solid.GetFaces(gapMode);
    EXPECT_EQ(faces.GetGapMode(), gapMode);
    addPolygon(faces.GetOutline());
    const TgeoBoundingBox2D& box = faces.GetBoundingBox();
    add(box.IsValid());
    for (double v : {box.MinX, box.MinY, box.MaxX, box.MaxY})
        add(v);
    addPolygon(faces.GetPlanPolygon());
    addLoops(faces.GetCutLineLoops());
    addLoops(*faces.GetPlanSectionAt(0.25));
    // The measures are taken without gaps whichever mode was asked for last, so they belong to the
    // plain print. They come after everything read through the faces reference, because asking
    // them may change the mode the solid is in.
    if (gapMode)
        add(solid.HasFloorBox());
    else
        for (double v :
             {solid.GetWidth(), solid.GetHeight(), solid.GetMinX(), solid.GetMinY(), solid.GetVolume()})
            add(v);
    return print;
}

// A body with a slanted cut at each end, generic gaps on the bottom and the
// sides and a specific one on part of the top edge.
void BuildGappedSolid(TgeoSolid2D& solid)
{
    solid.SetThickness(0.24);
    solid.SetRect(0, 0, 1, 0.5);
    // The start cut widens from front to back and the end cut narrows, so the body gets shorter
    // towards its back: from 0 to 1.0 at y = 0 and from 0.1 to 0.95 at y = -0.24.
    const TgeoLine2D start(-1, 0, 0, 0.1, -0.24), end(-1, 0.95, -0.24, 1.0, 0);
    solid.SetStartCutLine(&start);
    solid.SetEndCutLine(&end);
    TgeoSolidGapList2D& gaps = solid.GetGaps();
    // The order of the AddGap calls matters: the changes in the test below address the gaps by
    // index, 0 for the bottom, 1 for the right, 2 for the left and 3 for the specific one on top.
    gaps.AddGap(0, nullptr, 0.02, true);
    gaps.AddGap(1, nullptr, 0.015, true);
    gaps.AddGap(3, nullptr, 0.01, true);
    // The line runs towards -x, as the top edge of a counter-clockwise outline does, and covers x
    // from 0.3 to 0.8 of an edge that spans 0 to 1.
    const TgeoLine2D top(-1, 0.8, 0.5, 0.3, 0.5);
    gaps.AddGap(2, &top, 0.03, false);
}

// A solid keeps the faces of both modes while asked in turn: after any
// change, through its own operations or its open gap list, both must
// answer what a solid that never built them answers.
TEST(geoSolid2D, FacesOfBothModesFollowEveryChange)
{
    using TChange = std::function<void(TgeoSolid2D&)>;
    const auto shape = []
    {
        auto p = TgeoPolygon2D::Create();
        for (auto [x, y] : {std::pair{0.0, 0.0}, {0.9, 0.0}, {0.9, 0.3}, {0.4, 0.5}, {0.0, 0.5}})
            p->AppendXY(x, y);
        return p;
    };
    // A change runs once on the kept solid and again on two fresh ones, so it must depend on
    // nothing but the solid it is given. A new operation that alters the faces should get an entry
    // here, or a stale answer after it goes unnoticed.
    const std::vector<std::pair<const char*, TChange>> changes = {
        {"SetRect", [](TgeoSolid2D& s) { s.SetRect(0.1, 0.05, 0.7, 0.45); }},
        {"SetWidth", [](TgeoSolid2D& s) { s.SetWidth(0.6); }},
        {"SetHeight", [](TgeoSolid2D& s) { s.SetHeight(0.3); }},
        {"SetMinX", [](TgeoSolid2D& s) { s.SetMinX(0.2); }},
        {"SetMinY", [](TgeoSolid2D& s) { s.SetMinY(-0.1); }},
        {"MakeRectangular",
         [&](TgeoSolid2D& s)
         {
             // The body is already a rectangle, so without a sloped outline first MakeRectangular
             // would have nothing to change.
             s.SetOutline(*shape());
             s.MakeRectangular();
         }},
        {"SetOutline", [&](TgeoSolid2D& s) { s.SetOutline(*shape()); }},
        {"SetOutlineAndFitGaps", [&](TgeoSolid2D& s) { s.SetOutlineAndFitGaps(*shape()); }},
        {"SetThickness", [](TgeoSolid2D& s) { s.SetThickness(0.3); }},
        {"SetPlanOffset", [](TgeoSolid2D& s) { s.SetPlanOffset(0.05); }},
        {"SetStartCutLine",
         [](TgeoSolid2D& s)
         {
             const TgeoLine2D cut(-1, 0, 0, 0.2, -0.24);
             s.SetStartCutLine(&cut);
         }},
        {"SetEndCutLineRaw", [](TgeoSolid2D& s) { s.SetEndCutLineRaw(nullptr); }},
        {"ClearCutLines", [](TgeoSolid2D& s) { s.ClearCutLines(); }},
        {"SwapCutLines", [](TgeoSolid2D& s) { s.SwapCutLines(); }},
        {"FlipCutLines", [](TgeoSolid2D& s) { s.FlipCutLines(); }},
        {"NormalizeCutLines",
         [](TgeoSolid2D& s)
         {
             // The line covers the plan only from -0.05 to -0.2 and not the whole band from 0 to
             // -0.24. It goes in through the raw setter so that NormalizeCutLines has something to
             // do.
             const TgeoLine2D inside(-1, 0, -0.05, 0.2, -0.2);
             s.SetStartCutLineRaw(&inside);
             s.NormalizeCutLines(1e-6);
         }},
        {"Translate", [](TgeoSolid2D& s) { s.Translate(0.25, 0.1, 0.02); }},
        {"Rotate", [](TgeoSolid2D& s) { s.Rotate(0.005, 0.5, 0.25); }},
        {"MirrorAtLine", [](TgeoSolid2D& s) { s.MirrorAtLine(TgeoLine2D(-1, 0.6, 0, 0.6, 1)); }},
        {"TurnAround", [](TgeoSolid2D& s) { s.TurnAround(1.2, 0.3); }},
        {"GapsToLocal", [](TgeoSolid2D& s) { s.GapsToLocal(*TgeoSystem2D::CreateAt(0.1, 0, 0, 1)); }},
        {"Assign",
         [](TgeoSolid2D& s)
         {
             TgeoSolid2D other;
             other.SetThickness(0.175);
             other.SetRect(0, 0, 0.5, 0.25);
             other.GetGaps().SetSideWidths(0.01, 0.01, 0.01, 0.01);
             s.Assign(other);
         }},
        {"ReadData",
         [](TgeoSolid2D& s)
         {
             TgeoSolid2D other;
             other.SetThickness(0.175);
             other.SetRect(0.2, 0, 0.5, 0.25);
             test::TRecordingWriter writer;
             other.WriteData(1, writer);
             auto block = test::MakeBlock(writer.Data);
             // ASSERT_TRUE leaves only this lambda when it fails. The test records the failure and
             // goes on with the comparisons.
             ASSERT_TRUE(s.ReadData(*block));
         }},
        {"gaps: SetSideWidths", [](TgeoSolid2D& s) { s.GetGaps().SetSideWidths(0.02, 0.0, 0.03, 0.01); }},
        {"gaps: AddGap", [](TgeoSolid2D& s) { s.GetGaps().AddGap(1, nullptr, 0.04, true); }},
        {"gaps: RemoveSide", [](TgeoSolid2D& s) { s.GetGaps().RemoveSide(0); }},
        {"gaps: Clear", [](TgeoSolid2D& s) { s.GetGaps().Clear(); }},
        {"gaps: a width", [](TgeoSolid2D& s) { s.GetGaps().GetItem(1)->Width = 0.05; }},
        {"gaps: a width too narrow to keep", [](TgeoSolid2D& s) { s.GetGaps().GetItem(1)->Width = 0.0005; }},
        {"gaps: generic or not", [](TgeoSolid2D& s) { s.GetGaps().GetItem(1)->Generic = false; }},
        {"gaps: a line moved off its edge",
         [](TgeoSolid2D& s) { s.GetGaps().GetItem(3)->Line.SetCoords(0.8, 0.7, 0.3, 0.7); }},
        {"gaps: a line turned",
         [](TgeoSolid2D& s) { s.GetGaps().GetItem(3)->Line.SetCoords(0.3, 0.5, 0.8, 0.5); }},
        {"gaps: a side", [](TgeoSolid2D& s) { s.GetGaps().GetItem(0)->Side = -1; }},
        {"gaps: Translate", [](TgeoSolid2D& s) { s.GetGaps().Translate(0, 0.6); }},
    };
    for (const auto& [name, change] : changes)
    {
        SCOPED_TRACE(name);
        TgeoSolid2D kept, untouched;
        BuildGappedSolid(kept);
        // This solid stays as built and serves as the control: a change that left both prints
        // equal to its prints would make the comparisons below say nothing.
        BuildGappedSolid(untouched);
        // both modes built and asked in turn before the change
        FacesPrint(kept, true);
        FacesPrint(kept, false);
        FacesPrint(kept, true);
        change(kept);
        for (bool firstGapMode : {true, false})
        {
            // A fresh solid for each order of asking, since one that has answered already holds
            // faces. Here the first mode asked is built from nothing, once with the gaps first and
            // once without them.
            TgeoSolid2D made;
            BuildGappedSolid(made);
            change(made);
            EXPECT_EQ(FacesPrint(kept, firstGapMode), FacesPrint(made, firstGapMode)) << firstGapMode;
            EXPECT_EQ(FacesPrint(kept, !firstGapMode), FacesPrint(made, !firstGapMode)) << firstGapMode;
        }
        // each change shows in at least one mode
        EXPECT_TRUE(FacesPrint(kept, true) != FacesPrint(untouched, true) ||
                    FacesPrint(kept, false) != FacesPrint(untouched, false));
    }
}

// A brick under a millimetre is not painted: its box, asked before its
// cleaned outline was ever built, must be the box of that cleaned outline
// (bit for bit, in both modes), also where cleaning drops corners of an
// outline read from a file.
TEST(geoSolid2D, BoxAskedFirstIsTheBoxOfTheCleanedOutline)
{
    struct TCase
    {
        const char* Name;
        std::vector<std::pair<double, double>> Corners;
        double GapWidth; // generic gaps on the four sides, 0 for none
        bool Small;      // what the painter's size guard must answer
    };
    const double c = std::cos(0.5236), s = std::sin(0.5236);
    // Turns a w by h brick by about 30 degrees and moves it to (2, 1). The size guard looks at the
    // upright box, so a sliver of 1 by 0.0005 is not small: its box is about 0.866 wide and 0.5
    // high.
    const auto turned = [&](double w, double h)
    {
        std::vector<std::pair<double, double>> p;
        for (auto [x, y] : {std::pair{0.0, 0.0}, {w, 0.0}, {w, h}, {0.0, h}})
            p.emplace_back(2 + x * c - y * s, 1 + x * s + y * c);
        return p;
    };
    // The limit counts as small, so exactly 0.001 gives true. In the spike case the corner (-1,
    // -0.0008) lies on the line through its neighbours (1, 0.0008) and (0, 0), and cleaning drops
    // it. The raw box is 0.0016 high and would pass the guard, while the cleaned one is 0.0008
    // high and does not. A box taken straight from the stored corners would therefore give the
    // wrong answer here.
    const std::vector<TCase> cases = {
        {"a millimetre high", {{0, 0}, {1, 0}, {1, 0.001}, {0, 0.001}}, 0, true},
        {"just above", {{0, 0}, {1, 0}, {1, 0.0010001}, {0, 0.0010001}}, 0, false},
        {"just below", {{0, 0}, {1, 0}, {1, 0.0009999}, {0, 0.0009999}}, 0, true},
        {"a millimetre wide", {{0, 0}, {0.001, 0}, {0.001, 1}, {0, 1}}, 0, true},
        {"a turned sliver", turned(1, 0.0005), 0, false},
        {"a turned brick", turned(0.24, 0.113), 0, false},
        {"clockwise", {{0, 0}, {0, 0.5}, {1, 0.5}, {1, 0}}, 0, false},
        {"all on one slanted line", {{0, 0}, {1, 1}, {2, 2}, {0.5, 0.5}}, 0, true},
        {"a spike on a neighbour line widens only the raw box",
         {{0, 0}, {1, 0}, {1, 0.0008}, {-1, -0.0008}},
         0,
         true},
        {"a spike in a tall brick", {{0, 0}, {1, 0}, {1, 0.2}, {-1, -0.2}}, 0, false},
        {"a repeated corner", {{0, 0}, {0, 0}, {1, 0}, {1, 0.002}}, 0, false},
        {"a corner within the tolerance", {{0, 0}, {0.0000005, 0}, {1, 0}, {1, 0.002}}, 0, false},
        {"a corner a tolerance off its neighbours' line",
         {{0, 0}, {0.5, 0.0000005}, {1, 0}, {1, 0.3}},
         0,
         false},
        {"four times one point", {{1, 1}, {1, 1}, {1, 1}, {1, 1}}, 0, true},
        {"a triangle", {{0, 0}, {1, 0}, {0.5, 0.0015}}, 0, false},
        {"five corners, one repeated", {{0, 0}, {1, 0}, {1, 0.0009}, {1, 0.0009}, {0, 0.0009}}, 0, true},
        {"a thin brick with gaps", {{0, 0}, {1, 0}, {1, 0.0009}, {0, 0.0009}}, 0.01, true},
        {"gaps too narrow to keep", {{0, 0}, {1, 0}, {1, 0.0009}, {0, 0.0009}}, 0.0005, true},
    };
    // read from a stored form, which keeps the outline as it stands (setting
    // an outline cleans it first, at a coarser tolerance)
    const auto build = [](TgeoSolid2D& solid, const TCase& cs)
    {
        test::TBytes bytes;
        // Thickness and plan offset come first, then the corners behind their count. The two false
        // flags say that no cut line follows, and the last two numbers are the reference point.
        bytes.Int(3).Dbl(0.24).Dbl(0).Int(0).Int(static_cast<int32_t>(cs.Corners.size()));
        for (auto [x, y] : cs.Corners)
            bytes.Dbl(x).Dbl(y);
        bytes.Bool(false).Bool(false).Dbl(0).Dbl(0);
        auto block = test::MakeBlock(bytes.Data);
        ASSERT_TRUE(solid.ReadData(*block));
        // Guards the purpose of the cases: if reading dropped corners, repeated ones and spikes
        // would never reach the faces.
        ASSERT_EQ(solid.GetOutlinePolygon().GetCount(), static_cast<int>(cs.Corners.size()));
        if (cs.GapWidth > 0)
            solid.GetGaps().SetSideWidths(cs.GapWidth, cs.GapWidth, cs.GapWidth, cs.GapWidth);
    };
    const auto print = [](const TgeoBoundingBox2D& box)
    {
        // The braces make this a list with one element, 0 or 1 for the validity, and not a vector
        // of that size.
        std::vector<uint64_t> p{box.IsValid()};
        for (double v : {box.MinX, box.MinY, box.MaxX, box.MaxY})
            p.push_back(std::bit_cast<uint64_t>(v));
        return p;
    };
    for (const TCase& cs : cases)
        for (bool gapMode : {false, true})
        {
            SCOPED_TRACE(std::string(cs.Name) + (gapMode ? ", gap mode" : ", plain"));
            // Two solids are needed because the order of asking is what is tested: one is asked
            // for its box before its outline exists, the other builds the outline first.
            TgeoSolid2D boxFirst, outlineFirst;
            build(boxFirst, cs);
            build(outlineFirst, cs);
            TgeoBoundingBox2D cleaned;
            cleaned.IncludePolygon(outlineFirst.GetFaces(gapMode).GetOutline());
            // This must be the first question put to boxFirst in this mode. Asking for its outline
            // earlier would hide a difference between the two ways to the box.
            EXPECT_EQ(print(boxFirst.GetFaces(gapMode).GetBoundingBox()), print(cleaned));
            EXPECT_EQ(print(outlineFirst.GetFaces(gapMode).GetBoundingBox()), print(cleaned));
            // the outline built after the box has the box's corners
            TgeoBoundingBox2D later;
            later.IncludePolygon(boxFirst.GetFaces(gapMode).GetOutline());
            EXPECT_EQ(print(later), print(cleaned));
        }
    for (const TCase& cs : cases)
    {
        SCOPED_TRACE(cs.Name);
        TgeoSolid2D solid;
        build(solid, cs);
        const bool valid = solid.GetFaces(true).GetBoundingBox().IsValid();
        // An invalid box answers the question before any measure is asked. The measures ignore
        // gaps, so the thin brick with gaps of 0.01 still counts as small at 0.0009, although its
        // outline in gap mode is 0.0209 high.
        const bool small = !valid || solid.GetHeight() <= 0.001 || solid.GetWidth() <= 0.001;
        EXPECT_EQ(small, cs.Small);
    }
}

// A box asked first in gap mode follows gaps added or changed afterwards.
TEST(geoSolid2D, BoxAskedFirstFollowsTheGaps)
{
    TgeoSolid2D solid;
    solid.SetRect(0, 0, 1, 0.5);
    // Asking here is what makes the test work: the solid now holds a box in gap mode, and the gaps
    // set next must make it outdated.
    EXPECT_EQ(solid.GetFaces(true).GetBoundingBox().GetWidth(), 1);
    solid.GetGaps().SetSideWidths(0.01, 0.01, 0.01, 0.01);
    EXPECT_NEAR(solid.GetFaces(true).GetBoundingBox().GetWidth(), 1.02, 1e-12);
    EXPECT_EQ(solid.GetFaces(false).GetBoundingBox().GetWidth(), 1);
}

TEST(geoSolid2D, StoredForms)
{
    TgeoSolid2D solid;
    solid.SetThickness(0.24);
    solid.SetRect(0, 0, 1, 0.5);
    test::TRecordingWriter writer;
    solid.WriteData(1, writer);
    test::TBytes expected;
    expected.Int(3).Dbl(0.24).Dbl(0);
    expected.Int(0).Int(4);
    // The corners are taken from the solid, so the test fixes the layout of the record but not the
    // corner the outline starts with.
    const TgeoPolygon2D& outline = solid.GetOutlinePolygon();
    for (int i = 0; i < 4; ++i)
        expected.Dbl(outline.Vertex(i).X).Dbl(outline.Vertex(i).Y);
    expected.Bool(false).Bool(false).Dbl(0).Dbl(0);
    EXPECT_EQ(writer.Data, expected.Data);

    // Version 2: four side widths become generic gaps, the reference point follows.
    test::TBytes v2;
    // The four widths stand in side order, bottom, right, top, left, unlike the arguments of
    // SetSideWidths, which begin with the left. So 0.01 belongs to side 0 and 0.04 to side 3.
    v2.Int(2).Dbl(0.3).Dbl(0.05).Dbl(0.01).Dbl(0.02).Dbl(0.03).Dbl(0.04);
    v2.Int(0).Int(3).Dbl(0).Dbl(0).Dbl(1).Dbl(0).Dbl(0).Dbl(1);
    // The first flag announces the start cut and is followed by its two points. The second is
    // false, so the reference point comes right after it.
    v2.Bool(true).Dbl(0).Dbl(0).Dbl(0.1).Dbl(-0.3).Bool(false);
    v2.Dbl(7).Dbl(8);
    TgeoSolid2D read;
    auto block = test::MakeBlock(v2.Data);
    ASSERT_TRUE(read.ReadData(*block));
    EXPECT_EQ(read.GetThickness(), 0.3);
    EXPECT_EQ(read.GetPlanOffset(), 0.05);
    ASSERT_EQ(read.GetGaps().Count(), 4);
    EXPECT_EQ(read.GetGapWidth(0), 0.01);
    EXPECT_EQ(read.GetGapWidth(3), 0.04);
    EXPECT_EQ(read.GetOutlinePolygon().GetCount(), 3);
    ASSERT_NE(read.GetCutLine(0), nullptr);
    EXPECT_EQ(read.GetCutLine(1), nullptr);
    EXPECT_EQ(read.GetReferencePoint().X, 7);

    // Version 1 has no reference point.
    test::TBytes v1;
    v1.Int(1).Dbl(0.3).Dbl(0).Dbl(0).Dbl(0).Dbl(0).Dbl(0).Int(0).Int(0).Bool(false).Bool(false);
    TgeoSolid2D old;
    auto oldBlock = test::MakeBlock(v1.Data);
    EXPECT_TRUE(old.ReadData(*oldBlock));
    // The cut falls into the reference point. A version 1 record may end before it, but in version
    // 2 its absence makes reading fail.
    auto truncated = test::MakeBlock(v2.Data.substr(0, v2.Data.size() - 8));
    EXPECT_FALSE(old.ReadData(*truncated));
}

// A solid's stored thickness, lateral position and (before version 3) side
// widths were taken as they stood: 1e6 made its floor outline a thousand
// kilometres wide or off, no number made it no number.
TEST(geoSolid2D, StoredSizesNoPlanComesNearAreNotTaken)
{
    enum Field
    {
        Thickness,
        PlanOffset,
        SideWidth
    };
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        Field Of;
        double Stored;
        bool Taken;
    } cases[] = {
        {Thickness, nan, false},     {Thickness, inf, false},      {Thickness, -1e300, false},
        {Thickness, 1e6, false},     {Thickness, 100.0, true},     {Thickness, 100.001, false},
        {PlanOffset, nan, false},    {PlanOffset, -inf, false},    {PlanOffset, 1e6, false},
        {PlanOffset, -100.0, true},  {PlanOffset, 100.001, false}, {SideWidth, nan, false},
        {SideWidth, inf, false},     {SideWidth, 1e6, false},      {SideWidth, 10.0, true},
        {SideWidth, -10.001, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.Of) + " " + std::to_string(c.Stored));
        test::TBytes v2;
        // One field at a time carries the value under test and the others stay ordinary. Thickness
        // and offset are accepted up to 100 and side widths up to 10, the limit itself included,
        // and for offsets on the negative side as well.
        v2.Int(2).Dbl(c.Of == Thickness ? c.Stored : 0.3).Dbl(c.Of == PlanOffset ? c.Stored : 0.05);
        v2.Dbl(c.Of == SideWidth ? c.Stored : 0.01).Dbl(0.02).Dbl(0.03).Dbl(0.04);
        v2.Int(0).Int(4).Dbl(0).Dbl(0).Dbl(1).Dbl(0).Dbl(1).Dbl(1).Dbl(0).Dbl(1);
        v2.Bool(false).Bool(false).Dbl(7).Dbl(8);
        // a solid that has read a record before keeps that one's thickness
        TgeoSolid2D read;
        read.SetThickness(0.24);
        ASSERT_TRUE(read.ReadData(*test::MakeBlock(v2.Data)));
        // A refused thickness keeps the 0.24 set before, while a refused offset or side width
        // reads as 0. Reading succeeds in all these cases.
        EXPECT_EQ(read.GetThickness(), c.Of == Thickness ? (c.Taken ? c.Stored : 0.24) : 0.3);
        EXPECT_EQ(read.GetPlanOffset(), c.Of == PlanOffset ? (c.Taken ? c.Stored : 0.0) : 0.05);
        EXPECT_EQ(read.GetGapWidth(0), c.Of == SideWidth ? (c.Taken ? c.Stored : 0.0) : 0.01);
        // the rest of the record reads on
        EXPECT_EQ(read.GetGapWidth(3), 0.04);
        EXPECT_EQ(read.GetReferencePoint().X, 7);
    }
}

TEST(geoSlot2D, PlanRangesAndFitting)
{
    TgeoSlot2D slot;
    // A negative depth means that the slot is cut from the opposite face: in a band of 0.24 a
    // depth of -0.05 covers the plan from -0.24 to -0.19.
    slot.SetSize(0.2, 0.3, -0.05);
    EXPECT_NEAR(slot.GetPlanLow(0.24), -0.24, 1e-12);
    EXPECT_NEAR(slot.GetPlanHigh(0.24), -0.19, 1e-12);
    const TgeoBoundingBox2D plan = Solids2DBoxOf(slot.GetPlanRectangle(0.24, 0));
    EXPECT_NEAR(plan.MinY, -0.24, 1e-12);
    EXPECT_NEAR(plan.MaxY, -0.19, 1e-12);

    TgeoSolid2D solid;
    solid.SetThickness(0.24);
    solid.SetRect(0, 0, 1, 0.5);
    auto inside = std::make_unique<TgeoSlot2D>();
    inside->SetPosition(0.2, 0.1);
    inside->SetSize(0.2, 0.2, 0.3); // deeper than the body: cut to its thickness
    // FitToSolid takes over the slot and hands it back fitted, or returns null when it lies
    // outside the body, so the caller must go on with the result and not with the pointer moved
    // from.
    auto fitted = TgeoSlot2D::FitToSolid(std::move(inside), solid, 1e-6);
    ASSERT_TRUE(fitted);
    EXPECT_NEAR(fitted->GetDepth(), 0.24, 1e-9);

    auto outside = std::make_unique<TgeoSlot2D>();
    outside->SetPosition(5, 5);
    outside->SetSize(0.2, 0.2, 0.1);
    EXPECT_EQ(TgeoSlot2D::FitToSolid(std::move(outside), solid, 1e-6), nullptr);

    // A body further inside the wall (plan offset 0.1): a slot from the
    // opposite face still lands in its band.
    solid.SetPlanOffset(0.1);
    auto back = std::make_unique<TgeoSlot2D>();
    back->SetPosition(0.2, 0.1);
    back->SetSize(0.2, 0.2, -0.05);
    auto fittedBack = TgeoSlot2D::FitToSolid(std::move(back), solid, 1e-6);
    ASSERT_TRUE(fittedBack);
    // Fitting keeps the sign of the depth, and with it the face the slot is cut from.
    EXPECT_NEAR(fittedBack->GetDepth(), -0.05, 1e-9);
}

TEST(geoSlot2D, SameSlotMirrorAndStoredForm)
{
    TgeoSlot2D a, b;
    a.SetPosition(1, 0);
    a.SetSize(0.5, 1, 0.1);
    b.Assign(a);
    b.SetSize(0.5, 0.8, 0.1);
    b.SetPosition(1, 0.1);
    // The comparison is not symmetric. Both slots have the same x range and depth, but a reaches
    // from 0 to 1 in height and b only from 0.1 to 0.9, so a contains b and not the reverse.
    EXPECT_TRUE(a.IsSameSlot(b, 0.24, 1e-6)); // a covers b in height
    EXPECT_FALSE(b.IsSameSlot(a, 0.24, 1e-6));

    a.MirrorAtLine(TgeoLine2D(-1, 0, 0, 0, 1));
    // The slot covered x from 1 to 1.5 and now covers -1.5 to -1. Its position is the corner with
    // the smaller x, so x becomes -1.5 and the width stays positive.
    EXPECT_NEAR(a.GetX(), -1.5, 1e-12);
    EXPECT_NEAR(a.GetWidth(), 0.5, 1e-12);
    a.MirrorAtLine(TgeoLine2D(-1, 0, 0, 1, 1)); // oblique: unchanged
    EXPECT_NEAR(a.GetX(), -1.5, 1e-12);

    TgeoSlotList2D list;
    auto slot = std::make_unique<TgeoSlot2D>();
    slot->SetPosition(1, 2);
    slot->SetSize(3, 4, -5);
    list.Add(std::move(slot));
    test::TRecordingWriter writer;
    list.WriteData(2, writer);
    // Within the record the size stands before the position, the reverse of the order in which
    // they were set.
    EXPECT_EQ(writer.Data, test::TBytes().Int(1).Int(1).Dbl(3).Dbl(4).Dbl(-5).Dbl(1).Dbl(2).Data);
    TgeoSlotList2D read;
    auto block = test::MakeBlock(writer.Data);
    ASSERT_TRUE(read.ReadData(*block));
    ASSERT_EQ(read.Count(), 1);
    EXPECT_EQ(read.GetItem(0)->GetDepth(), -5);
    EXPECT_EQ(read.GetItem(0)->GetY(), 2);
    TgeoSlotList2D partial;
    // A single missing byte is enough to fail, and the half-read slot does not stay in the list.
    auto truncated = test::MakeBlock(writer.Data.substr(0, writer.Data.size() - 1));
    EXPECT_FALSE(partial.ReadData(*truncated));
    EXPECT_TRUE(partial.IsEmpty());
}

// A slot's stored width, height and depth were taken as they stood: 1e6 made
// its rectangles, and the faces painted from them, a thousand kilometres long,
// no number made them no number.
TEST(geoSlot2D, StoredSizesNoPlanComesNearReadAsNone)
{
    enum Field
    {
        Width,
        Height,
        Depth
    };
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        Field Of;
        double Stored;
        bool Taken;
    } cases[] = {
        {Width, nan, false},     {Width, inf, false},      {Width, -1e300, false},    {Width, 1e6, false},
        {Width, 1000.0, true},   {Width, 1000.001, false}, {Height, nan, false},      {Height, -inf, false},
        {Height, 1e6, false},    {Height, -1000.0, true},  {Height, 1000.001, false}, {Depth, nan, false},
        {Depth, inf, false},     {Depth, -1e300, false},   {Depth, 1e6, false},       {Depth, -100.0, true},
        {Depth, 100.001, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.Of) + " " + std::to_string(c.Stored));
        test::TBytes stored;
        // As with the solid, only one field deviates per case. Width and height are accepted up to
        // 1000 and depth up to 100, limits included. Negative values within them are kept, as the
        // depth needs its sign to name the face.
        stored.Int(1).Dbl(c.Of == Width ? c.Stored : 0.5).Dbl(c.Of == Height ? c.Stored : 0.8);
        stored.Dbl(c.Of == Depth ? c.Stored : -0.1).Dbl(1).Dbl(2);
        TgeoSlot2D read;
        ASSERT_TRUE(read.ReadData(*test::MakeBlock(stored.Data)));
        // Refused sizes read as 0 and reading still succeeds, so the slot stays in place with its
        // position intact.
        EXPECT_EQ(read.GetWidth(), c.Of == Width ? (c.Taken ? c.Stored : 0.0) : 0.5);
        EXPECT_EQ(read.GetHeight(), c.Of == Height ? (c.Taken ? c.Stored : 0.0) : 0.8);
        EXPECT_EQ(read.GetDepth(), c.Of == Depth ? (c.Taken ? c.Stored : 0.0) : -0.1);
        // the rest of the record reads on
        EXPECT_EQ(read.GetX(), 1);
        EXPECT_EQ(read.GetY(), 2);
    }
}

} // namespace
} // namespace sy
