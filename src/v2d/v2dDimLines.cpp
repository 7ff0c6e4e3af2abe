/*
 * Turns measured points into a dimension chain by projecting them onto DimensionLine and creating
 * a line, texts and end marks from the result. AddPointXY and SetDirection both end in Recompute,
 * which refills Projected, Segments and OverallLine, so points and direction may be given in
 * either order. The build methods read these results, but asking for the line angle also reorients
 * DimensionLine itself. Marks follow Projected while texts follow Segments, and the two need not
 * match, because very short gaps get no segment.
 */
#include "v2d/v2dDimLines.h"

#include "v2d/v2dDimBounds.h"
#include "v2d/v2dLines.h"
#include "v2d/v2dNewTexts.h"
#include "v2d/v2dViewManager.h"

#include "v2d/Render/v2dCanvas.h"

#include "Geometry2D/geoBoundingBox2D.h"
#include "Utils/utlFormat.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sy
{

namespace
{
// TextAngle treats lines steeper than this as upright.
constexpr double k60 = std::numbers::pi / 3;
} // namespace

Tv2dDimLine::Tv2dDimLine(double x, double y) : Orientation(x, y) {}

Tv2dDimLine::~Tv2dDimLine() = default;

// A point within 1e-6 of a stored one is ignored. This compares measured places; different points
// that fall on the same projection are merged in Recompute.
void Tv2dDimLine::AddPointXY(double x, double y)
{
    for (const TgeoPoint2D& p : Measured)
        if (p.DistanceToXY(x, y) <= 1e-6)
            return;
    Measured.emplace_back(x, y);
    Recompute();
}

void Tv2dDimLine::SetDirection(double x1, double y1, double x2, double y2)
{
    DimensionLine.P1.SetXY(x1, y1);
    DimensionLine.P2.SetXY(x2, y2);
    Recompute();
}

void Tv2dDimLine::ClearPoints()
{
    Measured.clear();
    Projected.clear();
}

// The pointer leads into Projected and is good only until the points or the direction change. An
// index out of range gives null.
const TgeoPoint2D* Tv2dDimLine::GetProjectedPoint(int index) const
{
    return index >= 0 && index < int(Projected.size()) ? &Projected[size_t(index)] : nullptr;
}

// Reads neighbouring entries of Projected, not Segments, so valid indices run from 0 to
// GetPointCount() - 2. Others give -1, which no real length can be.
double Tv2dDimLine::GetSegmentLength(int index) const
{
    if (index < 0 || index + 1 >= int(Projected.size()))
        return -1;
    return Projected[size_t(index)].DistanceTo(Projected[size_t(index) + 1]);
}

// Takes ownership; BuildTexts gives each text a clone. With null the texts keep the height they
// were created with.
void Tv2dDimLine::SetFontHeight(std::unique_ptr<Tv2dVectorFontHeight> height)
{
    FontHeight = std::move(height);
}

// Clears the results first, so an early return leaves no chain: for fewer than two points, a
// direction without a finite positive length, or fewer than two distinct places on the line.
void Tv2dDimLine::Recompute()
{
    Projected.clear();
    Segments.clear();
    if (Measured.size() < 2)
        return;
    // Must come before dx and dy are read, since the direction of the line decides the order of
    // the projections.
    DimensionLine.OrientByQuadrant(Orientation.X, Orientation.Y, 1e-6);
    const double dx = DimensionLine.P2.X - DimensionLine.P1.X, dy = DimensionLine.P2.Y - DimensionLine.P1.Y;
    const double d2 = dx * dx + dy * dy;
    // Written as !(d2 > 0) so that NaN is rejected together with zero.
    if (!(d2 > 0) || !std::isfinite(d2))
        return;
    // ascending, each value once; a point with no finite place has none
    std::vector<double> params;
    params.reserve(Measured.size());
    for (const TgeoPoint2D& p : Measured)
    {
        // The place along the line as a fraction of its length. For a line from (0, 0) to (10, 0)
        // and the point (3, 4), t = 30 / 100 = 0.3 and the projection is (3, 0). Points beyond the
        // ends give t below 0 or above 1 and are kept.
        const double t = ((p.X - DimensionLine.P1.X) * dx + (p.Y - DimensionLine.P1.Y) * dy) / d2;
        if (std::isfinite(t))
            params.push_back(t);
    }
    std::sort(params.begin(), params.end());
    params.erase(std::unique(params.begin(), params.end()), params.end());
    if (params.size() < 2)
        return;
    std::vector<TgeoPoint2D> points;
    for (double t : params)
    {
        const TgeoPoint2D p(DimensionLine.P1.X + t * dx, DimensionLine.P1.Y + t * dy);
        points.push_back(p);
        // in ascending order the nearest point taken is the last one
        if (Projected.empty() || Projected.back().DistanceTo(p) > 1e-6)
            Projected.push_back(p);
    }
    OverallLine.P1.AssignPoint(Projected.front());
    OverallLine.P2.AssignPoint(Projected.back());
    // Walks points, not Projected, and drops a gap of 0.001 or less instead of joining it to its
    // neighbour. Projections at 0, 0.0005 and 2 give three entries in Projected but one segment,
    // from 0.0005 to 2.
    for (size_t i = 0; i + 1 < points.size(); ++i)
    {
        TgeoLine2D s(-1, points[i].X, points[i].Y, points[i + 1].X, points[i + 1].Y);
        if (s.GetLength() > 0.001)
            Segments.push_back(s);
    }
}

// Orients DimensionLine by (1, 1) whatever Orientation holds, which is why this is not const.
// Projected and Segments keep the order Recompute gave them.
double Tv2dDimLine::GetLineAngle()
{
    DimensionLine.OrientByQuadrant(1, 1, 1e-6);
    return DimensionLine.GetAngle();
}

// Picks the reading direction by steepness. For side 1, -80 degrees becomes 100, while 30 and 80
// stay; for side -1 the same angles become 80, -30 and 100. Side 0 acts like a positive side up to
// 60 degrees and like a negative one beyond.
double Tv2dDimLine::TextAngle(int side)
{
    const double b = GetLineAngle();
    if (b < -k60)
        return side > 0 ? b + std::numbers::pi : -b;
    if (b <= k60)
        return side >= 0 ? b : -b;
    return side > 0 ? b : std::numbers::pi - b;
}

int64_t Tv2dDimLine::RoundedValue(double length) const
{
    const double v = std::nearbyint(length * ValueFactor);
    // The limit stays below 2^53, up to which a double holds every integer exactly, and keeps the
    // cast in range. Larger, infinite or NaN values give 0.
    return std::isfinite(v) && std::abs(v) < 9e15 ? int64_t(v) : 0;
}

// The last digit of v, left out when it is zero: 1235 gives "5" and 1230 an empty string.
std::string Tv2dDimLine::FormatDigit(int64_t v)
{
    const std::string d = std::to_string(v % 10);
    return d == "0" ? std::string() : d;
}

// Writes v without its last digit, which FormatDigit supplies. 1235 is cut to 123 and written as
// 1.23; below 1 the value is written in whole hundredths, so 875 gives 87. Rounding removes the
// error that dividing and multiplying by 100 may leave.
std::string Tv2dDimLine::FormatMetres(int64_t v)
{
    const double x = double(v / 10) / 100;
    if (x >= 1)
        return FloatToStrFixed(x, 2, 18);
    return std::to_string(int64_t(std::nearbyint(x * 100)));
}

std::string Tv2dDimLine::FormatValue(double length) const
{
    return FloatToStrFixed(length * ValueFactor, std::clamp(Decimals, 0, 18), 10);
}

// The text must already have its string, height and anchor, since it is measured and moved here.
// Its height serves as margin: a text 0.5 wide and 0.1 high needs a length of 0.6. True means
// crowded, even if ShiftMode is neither 1 nor 2 and nothing moves.
bool Tv2dDimLine::ShiftText(Tv2dNewText& text, Tv2dCanvas& canvas, double length, int side, bool far)
{
    const double w = text.GetTextWidth(&canvas), h = text.GetTextHeight(&canvas);
    if (w + h <= length)
        return false;
    if (ShiftMode == 1)
    {
        const double dx = DimensionLine.P2.X - DimensionLine.P1.X,
                     dy = DimensionLine.P2.Y - DimensionLine.P1.Y;
        const double len = std::hypot(dx, dy);
        // The unit normal of the line, or zero for a line without length, which leaves the text in
        // place.
        double nx = len > 0 ? -dy / len : 0, ny = len > 0 ? dx / len : 0;
        // On an upright line ny is 0 and side has no effect, so the normal keeps its direction.
        if (std::abs(ny) > 1e-6)
            nx *= side, ny *= side;
        // The far distance adds one text height, to clear a neighbour moved by the near one. With
        // MarkSize 0.01 and a height of 0.2 the moves are 0.005 and 0.205.
        const double d = far ? MarkSize / 2 + h : MarkSize / 2;
        text.Anchor.SetXY(text.Anchor.X + nx * d, text.Anchor.Y + ny * d);
    }
    else if (ShiftMode == 2)
        text.SetVertAlign(3);
    return true;
}

void Tv2dDimLine::BuildObjects(Tv2dList& list, const std::string& crayon, const std::string& textCrayon,
                               int side, Tv2dCanvas* canvas)
{
    if (Projected.size() < 2)
        return;
    // A copy, so that the overhang lengthens the drawn line without changing OverallLine.
    TgeoLine2D overall(-1, OverallLine.P1.X, OverallLine.P1.Y, OverallLine.P2.X, OverallLine.P2.Y);
    if (Overhang > 0)
        overall.Extend(Overhang);
    auto line = std::make_unique<Tv2dLine>(overall, true);
    line->SetCrayon(crayon);
    list.Add(std::move(line));
    BuildTexts(list, textCrayon, canvas, side);
    BuildBounds(list, crayon, side);
}

void Tv2dDimLine::BuildTexts(Tv2dList& list, const std::string& textCrayon, Tv2dCanvas* canvas, int side)
{
    if (Projected.size() < 2)
        return;
    // Comes before any ShiftText, which takes its normal from DimensionLine as oriented by this
    // call.
    const double angle = TextAngle(side);
    bool shifted = false;
    for (size_t i = 0; i < Segments.size(); ++i)
    {
        const TgeoLine2D& seg = Segments[i];
        const double L = seg.GetLength();
        const double mx = (seg.P1.X + seg.P2.X) / 2, my = (seg.P1.Y + seg.P2.Y) / 2;
        if (TextStyle == 0)
        {
            const int64_t v = RoundedValue(L);
            auto t = std::make_unique<Tv2dNewDimText>(true);
            t->SetText(FormatMetres(v), FormatDigit(v), mx, my, angle, 1);
            t->SetVertAlign(0);
            t->SetHorzAlign(1);
            t->SetCrayon(textCrayon);
            if (FontHeight)
                t->SetFontHeight(FontHeight->Clone());
            list.Add(std::move(t));
        }
        else if (TextStyle == 1)
        {
            auto t = std::make_unique<Tv2dNewText>(true);
            t->SetText(FormatValue(L), mx, my, angle, 1);
            t->SetVertAlign(0);
            t->SetHorzAlign(1);
            t->SetCrayon(textCrayon);
            if (FontHeight)
                t->SetFontHeight(FontHeight->Clone());
            // Alternates crowded texts between near and far. The old flag is passed as far and
            // read again by !shifted, so three crowded texts in a row go near, far, near; one that
            // fits resets the flag.
            if (canvas && ShiftMode == 1)
                shifted = ShiftText(*t, *canvas, L, side, shifted) && !shifted;
            else if (canvas && ShiftMode == 2)
            {
                // The first and last texts are not moved, nor are two in succession: of five
                // crowded texts the second and fourth are.
                if (shifted || i == 0 || i + 1 == Segments.size())
                    shifted = false;
                else
                    shifted = ShiftText(*t, *canvas, L, side, false);
            }
            list.Add(std::move(t));
        }
    }
}

void Tv2dDimLine::BuildBounds(Tv2dList& list, const std::string& crayon, int side)
{
    if (Projected.size() < 2)
        return;
    const uint8_t kind = SlashedByDefault && BoundKind == 0 ? 1 : BoundKind;
    const double lineAngle = GetLineAngle();
    const double slant = side >= 0 ? 1 : -1;
    // Each pair of neighbours gets two marks of its own, so an inner point carries two and three
    // points give four. The opposite Side values turn the arrow heads at the two ends opposite
    // ways.
    for (size_t i = 0; i + 1 < Projected.size(); ++i)
        for (size_t k : {i, i + 1})
        {
            auto b = CreateDimBound(kind, Projected[k], lineAngle, slant, MarkSize, k == i ? -1 : 1);
            b->SetCrayon(crayon);
            list.Add(std::move(b));
        }
}

void Tv2dDimLine::AddToView(Tv2dViewManager& viewManager, const std::string& crayon,
                            const std::string& textCrayon, int side, int viewList, TObject* owner,
                            int32_t level, TObject* tag)
{
    Tv2dList list;
    BuildObjects(list, crayon, textCrayon, side, viewManager.Canvas);
    for (list.First(); !list.Eof(); list.Next())
    {
        std::unique_ptr<Tv2dObject> o = list.Extract();
        // Level and Subject are set before AddObject, because o gives the object away there.
        o->SetLevel(level);
        o->Subject = tag;
        viewManager.AddObject(std::move(o), owner, "", 3, viewList);
    }
}

// Builds a temporary chain through the same BuildObjects call as AddToView, so overhang, marks and
// shifted texts count towards the bounds.
void Tv2dDimLine::AddObjectBounds(TgeoBoundingBox2D& box, const std::string& crayon,
                                  const std::string& textCrayon, int side, Tv2dCanvas* canvas)
{
    Tv2dList list;
    BuildObjects(list, crayon, textCrayon, side, canvas);
    for (list.First(); !list.Eof(); list.Next())
        list.Current()->AddBounds(box, canvas);
}

// Applies the width plus height test of ShiftText and stops at the first text that does not fit.
// Without a canvas nothing can be measured and the answer is false.
bool Tv2dDimLine::HasCrowdedTexts(Tv2dCanvas* canvas, const std::string& textCrayon)
{
    if (!canvas)
        return false;
    const double angle = GetLineAngle();
    for (const TgeoLine2D& seg : Segments)
    {
        Tv2dNewText t(true);
        const double L = seg.GetLength();
        t.SetText(FormatValue(L), seg.P1.X, seg.P1.Y, angle, 1);
        t.SetCrayon(textCrayon);
        if (t.GetTextWidth(canvas) + t.GetTextHeight(canvas) > L)
            return true;
    }
    return false;
}

} // namespace sy
