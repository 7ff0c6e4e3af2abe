#include "Geometry2D/geoShellOutline2D.h"

#include "Geometry2D/geoPolygon2D.h"
#include "Geometry2D/geoPolygonCorners2D.h"
#include "Geometry2D/geoShellAxis2D.h"
#include "Geometry2D/geoShellFaceLines2D.h"
#include "Geometry2D/geoShells2D.h"
#include "Geometry2D/geoTrapecid2D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace sy
{
namespace
{

bool ShellOutline2DSameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof(double)) == 0;
}

// Bit for bit: vertices, vertex tags, orientation and mark.
void ExpectIdentical(const TgeoPolygon2D& a, const TgeoPolygon2D& b)
{
    ASSERT_EQ(a.GetCount(), b.GetCount());
    EXPECT_EQ(a.Orientation, b.Orientation);
    EXPECT_EQ(a.Mark, b.Mark);
    for (int i = 0; i < a.GetCount(); ++i)
    {
        EXPECT_TRUE(ShellOutline2DSameBits(a.Vertex(i).X, b.Vertex(i).X))
            << i << ": " << a.Vertex(i).X << " " << b.Vertex(i).X;
        EXPECT_TRUE(ShellOutline2DSameBits(a.Vertex(i).Y, b.Vertex(i).Y))
            << i << ": " << a.Vertex(i).Y << " " << b.Vertex(i).Y;
        EXPECT_EQ(a.Vertex(i).Tag, b.Vertex(i).Tag) << i;
    }
}

struct TOutlineCase
{
    std::string Name;
    double OriginX, OriginY, DirX, DirY;
    int Alignment;
    double Thickness, Extra;
    TgeoLine2D Start, End;
};

// What the direct route answers must be what the general one builds; where
// it declines, the polygon it was given stays as it was. Returns whether the
// direct route answered.
bool CompareRoutes(const TOutlineCase& c)
{
    SCOPED_TRACE(c.Name);
    TgeoShellAxis2D axis;
    axis.Origin.SetXY(c.OriginX, c.OriginY);
    axis.Direction.SetXY(c.DirX, c.DirY);
    axis.Alignment = c.Alignment;
    TgeoPolygon2D general;
    PlaceNormalisedOutline(general, axis, c.Start, c.End, c.Extra, c.Thickness);
    // a polygon that held something else before: a mark, tags, a user's
    // orientation and more vertices than an outline has
    TgeoPolygon2D direct;
    for (int i = 0; i < 6; ++i)
        direct.AppendXY(i, -i);
    direct.SetPointTag(2, 7);
    direct.Mark = 1;
    direct.Orientation = -1;
    const bool answered = PlaceQuadOutline(direct, axis, c.Start, c.End, c.Extra, c.Thickness);
    if (answered)
        ExpectIdentical(direct, general);
    else
    {
        EXPECT_EQ(direct.GetCount(), 6);
        EXPECT_EQ(direct.Mark, 1);
        EXPECT_EQ(direct.GetPointTag(2), 7);
    }
    // and the outline the axis places is the general one whichever route
    TgeoPolygon2D placed;
    placed.Mark = -1;
    axis.PlaceOutline(placed, c.Start, c.End, c.Extra, c.Thickness);
    ExpectIdentical(placed, general);
    return answered;
}

// The four corners of a wall body, found directly, against the polygon
// normalised from the crossings: plain walls in every alignment and
// direction, end lines slanted, reversed, given backwards or at -0, faces
// moved by an extra distance, and the degenerate bodies the direct route
// must leave to the general one.
TEST(geoShellOutline2D, DirectCornersAreTheNormalisedOutline)
{
    const double n = 1 / std::sqrt(2.0);
    std::vector<TOutlineCase> cases = {
        {"plain along x", 0, 0, 1, 0, 1, 0.3, 0, {-1, 0, -1, 0, 1}, {-1, 10, -1, 10, 1}},
        {"plain, axis on the left face", 0, 0, 1, 0, 0, 0.3, 0, {-1, 0, -1, 0, 1}, {-1, 10, -1, 10, 1}},
        {"plain, axis on the right face", 0, 0, 1, 0, 2, 0.3, 0, {-1, 0, -1, 0, 1}, {-1, 10, -1, 10, 1}},
        {"against x", 10, 0, -1, 0, 1, 0.365, 0, {-1, 10, -1, 10, 1}, {-1, 0, 1, 0, -1}},
        {"along y", 2, 3, 0, 1, 1, 0.24, 0, {-1, 0, 3, 1, 3}, {-1, 0, 7, 1, 7}},
        {"against y, left face", 2, 3, 0, -1, 0, 0.24, 0, {-1, 0, 3, 1, 3}, {-1, 0, -7, 1, -7}},
        {"diagonal", 1, 1, n, n, 1, 0.175, 0, {-1, 1, 1, 2, 0}, {-1, 5, 5, 6, 4}},
        {"not of unit length", 1, 1, 3, 4, 2, 0.175, 0, {-1, 1, 1, -3, 4}, {-1, 7, 9, 3, 12}},
        {"slanted ends", 0, 0, 1, 0, 1, 0.3, 0, {-1, 0.2, -0.15, -0.2, 0.15}, {-1, 10.3, 0.15, 9.7, -0.15}},
        {"ends given backwards", 0, 0, 1, 0, 1, 0.3, 0, {-1, 0, 1, 0, -1}, {-1, 10, 1, 10, -1}},
        {"start given as an end", 0, 0, 1, 0, 1, 0.3, 0, {-1, 10, -1, 10, 1}, {-1, 0, -1, 0, 1}},
        {"ends at -0", -1, 0, 0, 1, 1, 0.3, 0, {-1, 5, -0.0, 6, 0.0}, {-1, 5, 10, 6, 10}},
        {"ends at -0, reversed", -1, 0, 0, 1, 1, 0.3, 0, {-1, 6, 0.0, 5, -0.0}, {-1, 6, 10, 5, 10}},
        {"origin at -0", -0.0, -0.0, 1, 0, 0, 0.3, 0, {-1, -0.0, -1, -0.0, 1}, {-1, 4, -1, 4, 1}},
        {"faces moved out", 0, 0, 1, 0, 1, 0.3, 0.05, {-1, 0, -1, 0, 1}, {-1, 10, -1, 10, 1}},
        {"faces moved in", 0, 0, 1, 0, 1, 0.3, -0.1, {-1, 0, -1, 0, 1}, {-1, 10, -1, 10, 1}},
        {"far from the origin", 1e5, -2e5, n, -n, 1, 0.49, 0, {-1, 1e5, -2e5, 1e5 + 1, -2e5 + 1},
         {-1, 1e5 + 30, -2e5 - 30, 1e5 + 31, -2e5 - 29}},
        {"short", 0, 0, 1, 0, 1, 0.3, 0, {-1, 0, -1, 0, 1}, {-1, 0.002, -1, 0.002, 1}},
        {"thin", 0, 0, 1, 0, 1, 0.0015, 0, {-1, 0, -1, 0, 1}, {-1, 1, -1, 1, 1}},
        {"crossed ends (a bow tie)", 0, 0, 1, 0, 1, 0.3, 0, {-1, 1, -1, -1, 1}, {-1, -1, -1, 1, 1}},
        // declined: corners missing, repeated or in line
        {"no length", 0, 0, 1, 0, 1, 0.3, 0, {-1, 5, -1, 5, 1}, {-1, 5, -1, 5, 1}},
        {"no thickness", 0, 0, 1, 0, 1, 0, 0, {-1, 0, -1, 0, 1}, {-1, 10, -1, 10, 1}},
        {"end line along the axis", 0, 0, 1, 0, 1, 0.3, 0, {-1, 0, -1, 0, 1}, {-1, 0, 0, 10, 0}},
        {"start line of no length", 0, 0, 1, 0, 1, 0.3, 0, {-1, 0, 0, 0, 0}, {-1, 10, -1, 10, 1}},
        {"no axis direction", 0, 0, 0, 0, 1, 0.3, 0, {-1, 0, -1, 0, 1}, {-1, 10, -1, 10, 1}},
        {"shorter than the tolerance", 0, 0, 1, 0, 1, 0.3, 0, {-1, 0, -1, 0, 1}, {-1, 5e-7, -1, 5e-7, 1}},
        {"not a number", 0, 0, 1, 0, 1, std::nan(""), 0, {-1, 0, -1, 0, 1}, {-1, 10, -1, 10, 1}},
    };
    // random bodies: any direction, alignment, thickness and end slant
    std::mt19937 random(20261214);
    std::uniform_real_distribution<double> coordinate(-50, 50), unit(-1, 1), thickness(1e-4, 0.6);
    for (int i = 0; i < 400; ++i)
    {
        const double ox = coordinate(random), oy = coordinate(random);
        double dx = unit(random), dy = unit(random);
        if (i % 3 != 0)
            NormalizeVector2(dx, dy);
        const double length = i % 5 == 0 ? thickness(random) * 1e-2 : 10 * (unit(random) + 1.1);
        const double s0 = unit(random), s1 = unit(random);
        // end lines through the axis points at 0 and at the length, each
        // turned from the perpendicular by a random slant
        const double ex = ox + length * dx, ey = oy + length * dy;
        cases.push_back({"random " + std::to_string(i), ox, oy, dx, dy, i % 3, thickness(random),
                         i % 4 == 0 ? unit(random) * 0.1 : 0,
                         TgeoLine2D(-1, ox, oy, ox - dy + s0 * dx, oy + dx + s0 * dy),
                         TgeoLine2D(-1, ex, ey, ex - dy + s1 * dx, ey + dx + s1 * dy)});
    }
    int answered = 0, declined = 0;
    for (const TOutlineCase& c : cases)
        (CompareRoutes(c) ? answered : declined)++;
    // both routes were exercised
    EXPECT_GT(answered, 300);
    EXPECT_GE(declined, 7);
}

// A wall body in every state a floor gives it: the outlines its faces build
// (with and without offsets) are the general route's polygons of its lines.
TEST(geoShellOutline2D, ShellOutlinesAreTheNormalisedOnes)
{
    TObject owner;
    auto wall = [](double x1, double y1, double x2, double y2, double thickness)
    {
        TgeoTrapecid2D t;
        EXPECT_TRUE(t.SetFromPoints(4, TgeoPoint2D(x1, y1), thickness, TgeoPoint2D(x2, y2), 5));
        auto shell = std::make_unique<TgeoShell2D>(nullptr, true);
        shell->SetFromTrapezoid(t, 1);
        return shell;
    };
    auto cross = wall(10, -5, 10, 5, 0.4);
    auto left = wall(0, -5, 0, 5, 0.24);
    TgeoLine2D mitre(-1, 10.3, 0.3, 9.7, -0.3);
    using TStep = std::function<void(TgeoShell2D&)>;
    const std::pair<const char*, TStep> steps[] = {
        {"plain", [](TgeoShell2D&) {}},
        {"butting at its end", [&](TgeoShell2D& s) { s.JoinWith(*cross, true, false, 0.003, &owner, 1e-6); }},
        {"running through at its end", [&](TgeoShell2D& s) { s.JoinWith(*cross, true, true, 0, &owner, 1e-6); }},
        {"joined at both ends",
         [&](TgeoShell2D& s)
         {
             s.JoinWith(*cross, true, true, 0, &owner, 1e-6);
             s.JoinWith(*left, false, false, 0.003, &owner, 1e-6);
         }},
        {"mitred", [&](TgeoShell2D& s) { s.SetEndConnection(&mitre, &owner, 0); }},
        {"mitred, clip mode", [&](TgeoShell2D& s)
         {
             s.SetEndConnection(&mitre, &owner, 0);
             s.SetMode(1, 1);
         }},
        {"offsets", [](TgeoShell2D& s)
         {
             s.SetStartOffset(0.05);
             s.SetEndOffset(0.02);
         }},
        {"shortened to nothing", [](TgeoShell2D& s) { s.SetEndLine(TgeoLine2D(-1, 0, -1, 0, 1)); }},
    };
    for (const auto& [name, step] : steps)
    {
        SCOPED_TRACE(name);
        auto shell = wall(0, 0, 10, 0, 0.3);
        step(*shell);
        for (bool withOffset : {false, true})
        {
            TgeoPolygon2D general;
            PlaceNormalisedOutline(general, shell->GetAxis(), *shell->GetStartLine(withOffset),
                                   *shell->GetEndLine(withOffset), 0, shell->GetThickness());
            const bool clipped = shell->GetStartClipLine() || shell->GetEndClipLine();
            shell->GetFaces().InvalidateAll();
            const TgeoPolygon2D& built =
                withOffset ? shell->GetFaces().GetOutline() : shell->GetFaces().GetBaseOutline();
            if (clipped)
                EXPECT_LT(built.GetCount(), 6);
            else
                ExpectIdentical(built, general);
        }
    }
}

// The corner tests shared with the polygon's normaliser: the quadrangles it
// keeps whole and those it drops a vertex of, as cleaning them shows.
TEST(geoShellOutline2D, KeptCornersAreThoseCleaningKeeps)
{
    const struct
    {
        const char* Name;
        TgeoCornerXY Q[4];
        bool Kept;
    } cases[] = {
        {"rectangle", {{0, 0}, {4, 0}, {4, 1}, {0, 1}}, true},
        {"clockwise", {{0, 0}, {0, 1}, {4, 1}, {4, 0}}, true},
        {"trapezoid", {{0, 0}, {4, 0}, {3.5, 1}, {0.5, 1}}, true},
        {"repeated vertex", {{0, 0}, {4, 0}, {4, 0}, {0, 1}}, false},
        {"first and last the same", {{0, 0}, {4, 0}, {4, 1}, {0, 0}}, false},
        {"nearly repeated", {{0, 0}, {4, 0}, {4, 5e-7}, {0, 1}}, false},
        {"vertex on an edge", {{0, 0}, {2, 0}, {4, 0}, {2, 1}}, false},
        {"nearly on an edge", {{0, 0}, {2, 5e-7}, {4, 0}, {2, 1}}, false},
        {"just off an edge", {{0, 0}, {2, 3e-6}, {4, 0}, {2, 1}}, true},
        {"all in one point", {{1, 1}, {1, 1}, {1, 1}, {1, 1}}, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(KeepsEveryCorner(c.Q, 1e-6), c.Kept);
        TgeoPolygon2D p;
        for (const TgeoCornerXY& v : c.Q)
            p.AppendXY(v.X, v.Y);
        p.Normalize(1e-6);
        bool same = p.GetCount() == 4;
        for (int i = 0; same && i < 4; ++i)
        {
            // normalising may have turned the list round
            bool found = false;
            for (const TgeoCornerXY& v : c.Q)
                found = found || (v.X == p.Vertex(i).X && v.Y == p.Vertex(i).Y);
            same = found;
        }
        EXPECT_EQ(same, c.Kept);
    }
}


// The face lines placed on plain coordinates, one at a time or both at once,
// and those the axis places, are the axis line moved by the line operation
// (Offset, and Offset again by an extra distance), bit for bit: in every
// alignment, for unit, longer, tiny and missing directions, at -0, with and
// without an extra distance.
TEST(geoShellOutline2D, FaceLinesOnPlainCoordinatesAreTheAxisOnes)
{
    const double directions[][2] = {{1, 0}, {0, -1},   {0.6, 0.8}, {3, 4},          {-1e-3, 2e-3},
                                    {0, 0}, {-0.0, 0}, {-0.0, -1}, {1e-200, 3e-201}};
    const double origins[][2] = {{0, 0}, {-0.0, 1}, {-0.0, -0.0}, {12.5, -7.25}, {1e5, 3e5}};
    const auto same = [](const TgeoLineXY& xy, const TgeoLine2D& line)
    {
        return ShellOutline2DSameBits(xy.X1, line.P1.X) && ShellOutline2DSameBits(xy.Y1, line.P1.Y) &&
               ShellOutline2DSameBits(xy.X2, line.P2.X) && ShellOutline2DSameBits(xy.Y2, line.P2.Y);
    };
    for (const auto& d : directions)
        for (const auto& o : origins)
            for (int alignment : {0, 1, 2})
                for (double thickness : {0.0, 0.24, 0.365})
                    for (double extra : {0.0, 0.05, -0.1})
                    {
                        SCOPED_TRACE(testing::Message()
                                     << d[0] << "," << d[1] << " at " << o[0] << "," << o[1] << " alignment "
                                     << alignment << " thickness " << thickness << " extra " << extra);
                        TgeoShellAxis2D axis;
                        axis.Origin.SetXY(o[0], o[1]);
                        axis.Direction.SetXY(d[0], d[1]);
                        axis.Alignment = alignment;
                        TgeoLineXY both[2];
                        PlaceFaceLinesXY(axis, extra, thickness, both[0], both[1]);
                        for (bool right : {false, true})
                        {
                            SCOPED_TRACE(right ? "right" : "left");
                            // the axis line moved by the line operation
                            TgeoStraightLine2D moved(-1, o[0], o[1], o[0] + d[0], o[1] + d[1]);
                            if (right)
                                moved.Offset(alignment == 0 ? thickness
                                                            : (alignment == 1 ? thickness / 2 : 0));
                            else
                                moved.Offset(alignment == 1 ? -thickness / 2
                                                            : (alignment == 2 ? -thickness : 0));
                            if (extra != 0)
                                moved.Offset(extra);
                            EXPECT_TRUE(same(PlaceFaceLineXY(axis, right, extra, thickness), moved));
                            EXPECT_TRUE(same(both[right ? 1 : 0], moved));
                            TgeoStraightLine2D placed(7, 9, 9, 9, 9);
                            placed.Kind = 1;
                            axis.PlaceFaceLine(placed, right, extra, thickness);
                            EXPECT_TRUE(same(PlaceFaceLineXY(axis, right, extra, thickness), placed));
                            EXPECT_EQ(placed.Tag, -1);
                            EXPECT_EQ(placed.Kind, 0);
                            auto handed = right ? axis.GetRightFaceLine(extra, thickness)
                                                : axis.GetLeftFaceLine(extra, thickness);
                            EXPECT_TRUE(same(PlaceFaceLineXY(axis, right, extra, thickness), *handed));
                        }
                    }
}

// A shell's mid line (over the outline at hand or the corners it would be
// written from) and length, found on plain coordinates, against the same
// values found with the line and point operations: the axis line's
// range over the outline's vertices (GetParameterOfXY), its points there
// (GetPointAt), moved into the middle; the reference face's range and the
// distance of its ends. For plain, joined, mitred, offset and degenerate
// walls in every alignment and on both sides.
TEST(geoShellOutline2D, MidLineAndLengthAreThoseOfTheLineOperations)
{
    TObject owner;
    auto other = std::make_unique<TgeoShell2D>(nullptr, true);
    {
        TgeoTrapecid2D t;
        ASSERT_TRUE(t.SetFromPoints(4, TgeoPoint2D(10, -5), 0.4, TgeoPoint2D(10, 5), 5));
        other->SetFromTrapezoid(t, 1);
    }
    TgeoLine2D mitre(-1, 10.3, 0.3, 9.7, -0.3);
    using TStep = std::function<void(TgeoShell2D&)>;
    const std::pair<const char*, TStep> steps[] = {
        {"plain", [](TgeoShell2D&) {}},
        {"joined", [&](TgeoShell2D& s) { s.JoinWith(*other, true, false, 0.003, &owner, 1e-6); }},
        {"mitred", [&](TgeoShell2D& s) { s.SetEndConnection(&mitre, &owner, 0); }},
        {"offsets", [](TgeoShell2D& s)
         {
             s.SetStartOffset(0.05);
             s.SetEndOffset(0.02);
         }},
        {"other side", [](TgeoShell2D& s) { s.SetSideFlag(false); }},
        {"shortened to nothing", [](TgeoShell2D& s) { s.SetEndLine(TgeoLine2D(-1, 1, -1, 1, 1)); }},
    };
    const double walls[][4] = {{0, 0, 10, 0}, {3, 4, -2, 9.5}, {-0.0, 1, -0.0, -6}};
    for (const auto& w : walls)
        for (int alignment : {0, 1, 2})
            for (const auto& [name, step] : steps)
            {
                SCOPED_TRACE(testing::Message() << name << ", alignment " << alignment << ", from " << w[0] << ","
                                                << w[1]);
                TgeoTrapecid2D t;
                ASSERT_TRUE(t.SetFromPoints(4, TgeoPoint2D(w[0], w[1]), 0.3, TgeoPoint2D(w[2], w[3]), 5));
                TgeoShell2D shell(nullptr, true);
                shell.SetFromTrapezoid(t, alignment);
                step(shell);
                const TgeoPolygon2D& outline = shell.GetFaces().GetOutline();
                const auto range = [&outline](const TgeoLine2D& line, double& lo, double& hi)
                {
                    lo = hi = 0;
                    for (int i = 0; i < outline.GetCount(); ++i)
                    {
                        const double p = line.GetParameterOfXY(true, outline.Vertex(i).X, outline.Vertex(i).Y);
                        lo = i == 0 ? p : std::min(lo, p);
                        hi = i == 0 ? p : std::max(hi, p);
                    }
                };
                // the mid line
                const TgeoShellAxis2D& axis = shell.GetAxis();
                auto line = axis.GetAxisLine();
                double lo = 0, hi = 0;
                range(*line, lo, hi);
                TgeoLine2D expected(-1);
                line->GetPointAt(expected.P1.X, expected.P1.Y, true, lo);
                line->GetPointAt(expected.P2.X, expected.P2.Y, true, hi);
                const double half = shell.GetThickness() / 2;
                const double shift = axis.Alignment == 0 ? half : (axis.Alignment == 2 ? -half : 0);
                double ux = 0, uy = 0;
                if (axis.GetUnitDirection(ux, uy))
                    expected.Translate(shift * uy, -shift * ux);
                // over the outline at hand, and over the corners it is written
                // from where it is not (as a join asks)
                for (const bool atHand : {true, false})
                {
                    SCOPED_TRACE(atHand ? "outline at hand" : "outline not at hand");
                    if (!atHand)
                        shell.GetFaces().InvalidateOutlines();
                    TgeoStraightLine2D mid(-1);
                    shell.PlaceMidLine(mid);
                    EXPECT_TRUE(ShellOutline2DSameBits(mid.P1.X, expected.P1.X) &&
                                ShellOutline2DSameBits(mid.P1.Y, expected.P1.Y) &&
                                ShellOutline2DSameBits(mid.P2.X, expected.P2.X) &&
                                ShellOutline2DSameBits(mid.P2.Y, expected.P2.Y));
                }
                // the length along the reference face
                TgeoStraightLine2D face(-1);
                axis.PlaceFaceLine(face, !shell.GetSideFlag(), 0, shell.GetThickness());
                range(face, lo, hi);
                double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
                face.GetPointAt(x0, y0, true, lo);
                face.GetPointAt(x1, y1, true, hi);
                shell.GetFaces().InvalidateAll();
                EXPECT_TRUE(
                    ShellOutline2DSameBits(shell.GetLength(), TgeoPoint2D(x0, y0).DistanceToXY(x1, y1)));
            }
}

// Writing the corners leaves the polygon as a fresh one filled corner by
// corner, bit for bit, whatever it held: four vertices with tags, marks,
// a mark and an orientation of its own (written over in place), an
// attached object (dropped), more vertices or none; -0, NaN, tiny and huge
// coordinates, either orientation.
TEST(geoShellOutline2D, WrittenCornersAreAFreshPolygonsWhateverItHeld)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct TCase
    {
        double C[8];
        int Orientation;
    };
    const TCase cases[] = {
        {{0, 0, 4, 0, 4, 0.25, 0, 0.25}, 1},
        {{-0.0, 0, 4, -0.0, 4, 0.25, -0.0, 0.25}, -1},
        {{1e-300, -1e-300, 5e-324, 0, 1, 1, 0, 1}, 1},
        {{1e300, -1e300, -1e300, 1e300, 3, 4, 5, 6}, -1},
        {{nan, 0, 4, nan, 4, 0.25, 0, 0.25}, 1},
        {{12.5, 3.75, 16.25, 7.5, 15.9, 7.85, 12.15, 4.1}, 1},
    };
    for (const TCase& c : cases)
    {
        TgeoQuadOutline quad;
        for (int i = 0; i < 4; ++i)
            quad.Corners[i] = {c.C[2 * i], c.C[2 * i + 1]};
        quad.Orientation = c.Orientation;
        TgeoPolygon2D expected;
        expected.Orientation = c.Orientation;
        for (const TgeoCornerXY& p : quad.Corners)
            expected.AppendXY(p.X, p.Y);

        TgeoPolygon2D four, attached, more, none;
        for (TgeoPolygon2D* p : {&four, &attached})
        {
            for (int i = 0; i < 4; ++i)
                p->AppendXY(9 - i, i);
            p->SetPointTag(1, 5);
            p->GetPoint(2)->Mark();
            p->Mark = -1;
            p->Orientation = -c.Orientation;
        }
        TObject object;
        attached.AttachObject(&object);
        for (int i = 0; i < 6; ++i)
            more.AppendXY(i, -i);
        more.SetPointTag(4, 2);
        more.Mark = 1;
        for (TgeoPolygon2D* p : {&four, &attached, &more, &none})
        {
            SCOPED_TRACE(std::to_string(c.C[0]) + " into " + std::to_string(p->GetCount()) + " vertices" +
                         (p == &attached ? " with an object" : ""));
            WriteQuadOutline(*p, quad);
            ExpectIdentical(*p, expected);
            EXPECT_EQ(p->GetAttachedObject(), nullptr);
            for (int i = 0; i < p->GetCount(); ++i)
                EXPECT_FALSE(p->Vertex(i).Marked) << i;
        }
    }
}
} // namespace
} // namespace sy
