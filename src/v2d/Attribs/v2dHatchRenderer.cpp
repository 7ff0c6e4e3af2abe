/*
 * Draws hatch patterns over polygon meshes and circles. Once Setup has stored the pattern,
 * HatchMesh and HatchCircle lay parallel lines across the bounding box, cut them to the shape and
 * draw what is left while cycling through the crayons. A null line list means the pattern is too
 * dense; it travels back as false, and the entry points then fill the shape with a brush instead.
 * A crossed pattern repeats the line pass a quarter turn further. Setup has to come first, because
 * both entry points return at once while Active is false.
 */
#include "v2d/Attribs/v2dHatchRenderer.h"

#include "v2d/Attribs/v2dCrayons.h"
#include "v2d/Render/v2dCanvas.h"
#include "v2d/Render/v2dRenders.h"

#include "Geometry2D/geoBSPTree2D.h"
#include "Geometry2D/geoBoundingBox2D.h"
#include "Geometry2D/geoCircle2D.h"
#include "Geometry2D/geoEdgeList2D.h"
#include "Geometry2D/geoLine2D.h"
#include "Geometry2D/geoPolyUnion2D.h"
#include "Geometry2D/geoPolygon2D.h"

#include <algorithm>
#include <cmath>

namespace sy
{

namespace
{
constexpr double kHalfPi = 1.57079632679489661923;

// A counter-clockwise convex loop of at least three vertices.
bool IsConvexLoop(const TgeoPolygon2D& polygon)
{
    const int n = polygon.GetCount();
    if (n < 3)
        return false;
    for (int i = 0; i < n; ++i)
    {
        const TgeoPoint2D& a = *polygon.GetPoint(i);
        const TgeoPoint2D& b = *polygon.GetPoint((i + 1) % n);
        const TgeoPoint2D& c = *polygon.GetPoint((i + 2) % n);
        // The cross product of two successive edges is negative at a right turn, so a dent or a
        // clockwise loop fails here and is left to the partition tree. Zero passes: collinear or
        // repeated vertices do not disqualify a loop.
        if ((b.X - a.X) * (c.Y - b.Y) - (b.Y - a.Y) * (c.X - b.X) < 0)
            return false;
    }
    return true;
}

// The part of an infinite line inside a counter-clockwise convex loop
// (Cyrus-Beck), when longer than 1e-4.
void ClipToConvex(const TgeoPolygon2D& polygon, const TgeoLine2D& line, std::vector<TgeoLine2D>& out)
{
    const double dx = line.P2.X - line.P1.X, dy = line.P2.Y - line.P1.Y;
    // The line is P1 + t x (dx, dy); lo and hi close in on the stretch of t inside the edges seen
    // so far. For a square from 0 to 10 and a line through (-5, 5) with direction (1, 0), the left
    // edge has num -50 and den 10, so lo = 5; the right edge has num 150 and den -10, so hi = 15.
    // The piece runs from (0, 5) to (10, 5).
    double lo = -1e300, hi = 1e300;
    const int n = polygon.GetCount();
    for (int i = 0; i < n; ++i)
    {
        const TgeoPoint2D& a = *polygon.GetPoint(i);
        const TgeoPoint2D& b = *polygon.GetPoint((i + 1) % n);
        // inward normal of a counter-clockwise edge
        const double nx = -(b.Y - a.Y), ny = b.X - a.X;
        const double num = nx * (line.P1.X - a.X) + ny * (line.P1.Y - a.Y);
        const double den = nx * dx + ny * dy;
        // A line parallel to the edge has no crossing to compute: outside this edge it misses the
        // loop, inside or on it the other edges decide.
        if (std::abs(den) < 1e-15)
        {
            if (num < -1e-12)
                return;
            continue;
        }
        const double t = -num / den;
        // With a positive den the line enters the inner side of the edge as t grows, with a
        // negative one it leaves.
        if (den > 0)
            lo = std::max(lo, t);
        else
            hi = std::min(hi, t);
        if (lo > hi)
            return;
    }
    // t counts in lengths of (dx, dy), not in world units, so the span is scaled before it is
    // compared.
    const double len = std::sqrt(dx * dx + dy * dy);
    if ((hi - lo) * len <= 1e-4)
        return;
    out.emplace_back(-1, line.P1.X + lo * dx, line.P1.Y + lo * dy, line.P1.X + hi * dx, line.P1.Y + hi * dy);
}

TgeoBoundingBox2D BoxOf(const TgeoPolygon2D& polygon)
{
    TgeoBoundingBox2D box;
    for (int i = 0; i < polygon.GetCount(); ++i)
    {
        const TgeoPoint2D* p = polygon.GetPoint(i);
        box.MinX = std::min(box.MinX, p->X);
        box.MinY = std::min(box.MinY, p->Y);
        box.MaxX = std::max(box.MaxX, p->X);
        box.MaxY = std::max(box.MaxY, p->Y);
        box.Valid = true;
    }
    return box;
}
} // namespace

Tv2dHatchRenderer::Tv2dHatchRenderer(Tv2dCanvas& canvas, int variant) : Variant(variant), Canvas(canvas) {}

// Defined here because Blend owns a type that the header only forward-declares; deleting it needs
// the full definition.
Tv2dHatchRenderer::~Tv2dHatchRenderer() = default;

void Tv2dHatchRenderer::Setup(bool relative, bool crossed, double angle, double spacing,
                              const Tv2dColorBlend* blend, TColorRef backgroundColor)
{
    Relative = relative;
    Crossed = crossed;
    Angle = angle;
    Spacing = spacing;
    // The renderer owns its own copy of the blend, so it does not depend on how long the caller's
    // lives. A null blend clears the one from an earlier Setup.
    Blend = blend ? blend->Clone() : nullptr;
    BackgroundColor = backgroundColor;
    Active = true;
}

// A relative hatch turns with the shape: the angle of the polygon's longest-edge box is added to
// the pattern's. Without such a box the angle stays as given.
double Tv2dHatchRenderer::AdjustAngle(const TgeoPolygon2D& polygon, double angle) const
{
    if (!Relative)
        return angle;
    if (auto box = polygon.GetLongestEdgeBox(false, 1e-6))
        return angle + box->GetAngle();
    return angle;
}

std::unique_ptr<std::vector<std::unique_ptr<TgeoLine2D>>>
Tv2dHatchRenderer::CreateHatchLines(const TgeoBoundingBox2D& box, double angle) const
{
    const Tv2dRasterizerSettings& settings = Tv2dRasterizerSettings::Instance();
    if (settings.HatchSimplification > 0 && Canvas.WorldToDeviceLength(Spacing) < settings.MinHatchPixels)
        return nullptr;
    // From here an empty list and nullptr mean different things: the empty list counts as done
    // with nothing drawn, nullptr asks the caller for the fill.
    auto lines = std::make_unique<std::vector<std::unique_ptr<TgeoLine2D>>>();
    // The negated comparison also catches a NaN spacing, which would otherwise keep the loop below
    // from ending.
    if (!(Spacing > 0) || !std::isfinite(Spacing) || !box.Valid || !std::isfinite(angle))
        return lines;
    // Lines lie 2 x Spacing apart; closer than one device pixel they only
    // paint the area, at a cost that grows without bound as the spacing
    // shrinks: fill instead.
    if (2 * Spacing * Canvas.GetScale() < 1.0)
        return nullptr;
    const double dx = box.MaxX - box.MinX, dy = box.MaxY - box.MinY;
    const double d = std::sqrt(dx * dx + dy * dy);
    if (!(d > 0) || !std::isfinite(d))
        return lines;
    const double c = std::cos(angle), s = std::sin(angle);
    const double cx = (box.MinX + box.MaxX) / 2, cy = (box.MinY + box.MaxY) / 2;
    // The sweep runs across the lines from d on one side of the box centre to d on the other. The
    // corners lie d / 2 from the centre, so the box is covered at whatever angle. For a box of 30
    // x 40 and a Spacing of 5, d = 50 and step = 0.1: eleven lines over a distance of 100, 10
    // apart.
    const double x1 = cx - d * s, y1 = cy + d * c;
    const double x2 = cx + d * s, y2 = cy - d * c;
    const double step = Spacing / d;
    for (int64_t k = 0;; ++k)
    {
        // Computed from k rather than summed up, so rounding errors do not build up over many
        // lines.
        const double t = double(k) * step;
        if (t > 1.0)
            break;
        const double px = x1 + t * (x2 - x1), py = y1 + t * (y2 - y1);
        // The second point just gives the direction; the cutting steps treat the line as
        // unbounded.
        lines->push_back(TgeoStraightLine2D::CreateFromCoords(-1, px, py, px + d * c, py + d * s));
    }
    return lines;
}

template <class DrawOne>
void Tv2dHatchRenderer::DrawCycled(const std::vector<std::unique_ptr<TgeoLine2D>>& lines,
                                   const Tv2dUserAttribList& crayons, DrawOne&& draw)
{
    // The crayon index counts every generated line; a crayon is applied only
    // around a line that has something to draw (applying and restoring
    // around nothing would change nothing on the device).
    const int n = crayons.Count();
    int k = 0;
    std::vector<TgeoLine2D> pieces;
    for (const auto& line : lines)
    {
        pieces.clear();
        draw(*line, pieces);
        if (!pieces.empty())
        {
            // With an empty crayon list n is 0 and node stays null: the lines are drawn with the
            // pen the canvas already has.
            Tv2dAttribNode* node = k < n ? crayons.GetNode(k) : nullptr;
            if (node)
                node->Apply(Variant, Canvas, Blend.get());
            try
            {
                for (const TgeoLine2D& piece : pieces)
                    Canvas.DrawLine(piece);
            }
            catch (...)
            {
                // The crayon is taken off the canvas before the exception travels on, or later
                // drawing would inherit its settings.
                if (node)
                    node->Restore(Canvas);
                throw;
            }
            if (node)
                node->Restore(Canvas);
        }
        if (++k >= n)
            k = 0;
    }
}

bool Tv2dHatchRenderer::HatchPolygonLines(const TgeoPolygon2D& polygon, const TgeoBSPTree2D& tree,
                                          const Tv2dUserAttribList& crayons, double angle)
{
    return HatchLines(polygon, &tree, crayons, angle);
}

bool Tv2dHatchRenderer::HatchLines(const TgeoPolygon2D& polygon, const TgeoBSPTree2D* tree,
                                   const Tv2dUserAttribList& crayons, double angle)
{
    const TgeoBoundingBox2D box = BoxOf(polygon);
    auto lines = CreateHatchLines(box, AdjustAngle(polygon, angle));
    // False is returned for the too-dense case alone; an empty list still ends in true.
    if (!lines)
        return false;
    DrawCycled(*lines, crayons,
               [&](const TgeoLine2D& line, std::vector<TgeoLine2D>& out)
               {
                   // A line with every corner of the piece's box on one side cannot
                   // meet the piece: no classification needed.
                   const double dx = line.P2.X - line.P1.X, dy = line.P2.Y - line.P1.Y;
                   int above = 0, below = 0;
                   for (double x : {box.MinX, box.MaxX})
                       for (double y : {box.MinY, box.MaxY})
                       {
                           // The sign tells on which side of the line a corner lies. For a box
                           // from 0 to 10 and a line pointing right at y = 12, all four values are
                           // negative and the line is dropped. A corner exactly on the line gives
                           // 0 and counts for neither side, so a touching line is kept.
                           const double side = dx * (y - line.P1.Y) - dy * (x - line.P1.X);
                           above += side > 0 ? 1 : 0;
                           below += side < 0 ? 1 : 0;
                       }
                   if (above == 4 || below == 4)
                       return;
                   if (!tree)
                   {
                       ClipToConvex(polygon, line, out);
                       return;
                   }
                   TgeoEdgeList2D pieces;
                   tree->ClassifyLine(line, pieces, 1e-6);
                   for (int i = 0; i < pieces.GetCount(); ++i)
                   {
                       const TgeoLine2D* piece = pieces.GetEdge(i);
                       // Fragments of 1e-4 or less are dropped, the same limit ClipToConvex uses.
                       if ((piece->Kind == 1 || piece->Kind == 0) && piece->GetLength() > 1e-4)
                           out.emplace_back(-1, piece->P1.X, piece->P1.Y, piece->P2.X, piece->P2.Y);
                   }
               });
    return true;
}

bool Tv2dHatchRenderer::HatchCircleLines(const TgeoCircle2D& circle, const Tv2dUserAttribList& crayons,
                                         double angle)
{
    TgeoBoundingBox2D box(circle.Center.X - circle.Radius, circle.Center.Y - circle.Radius,
                          circle.Center.X + circle.Radius, circle.Center.Y + circle.Radius);
    // The angle is used as it is, without AdjustAngle: a circle has no longest edge to follow.
    auto lines = CreateHatchLines(box, angle);
    if (!lines)
        return false;
    DrawCycled(*lines, crayons,
               [&](const TgeoLine2D& line, std::vector<TgeoLine2D>& out)
               {
                   double ax = 0, ay = 0, bx = 0, by = 0;
                   // Two intersection points make a chord; a line that misses or just touches the
                   // circle adds nothing.
                   if (circle.IntersectLine(line, ax, ay, bx, by) == 2)
                       out.emplace_back(-1, ax, ay, bx, by);
               });
    return true;
}

void Tv2dHatchRenderer::HatchMesh(const TgeoPolyHolesMesh2D& mesh, const Tv2dUserAttribList& crayons)
{
    if (!Active)
        return;
    // One convex piece without holes (a brick face) needs no partition
    // tree: its lines are clipped to the loop directly.
    if (mesh.GetCount() == 1 && mesh.GetItem(0)->GetHoleCount() == 0 && IsConvexLoop(mesh.GetItem(0)->Outer))
    {
        const TgeoPolyHoles2D& piece = *mesh.GetItem(0);
        if (!HatchLines(piece.Outer, nullptr, crayons, Angle))
            FillPieceFallback(piece, crayons);
        // The result can be ignored: the density tests depend on the spacing and the canvas, not
        // on the angle, so a pass that was too dense before is too dense again and the fill is
        // already there.
        if (Crossed)
            HatchLines(piece.Outer, nullptr, crayons, Angle + kHalfPi);
        return;
    }
    // The tree has to be complete before the first piece is hatched, because all pieces are
    // classified against this one tree.
    TgeoBSPTree2D tree;
    for (int i = 0; i < mesh.GetCount(); ++i)
        mesh.GetItem(i)->AddToTree(tree);
    for (int i = 0; i < mesh.GetCount(); ++i)
    {
        const TgeoPolyHoles2D& piece = *mesh.GetItem(i);
        if (!HatchPolygonLines(piece.Outer, tree, crayons, Angle))
            FillPieceFallback(piece, crayons);
    }
    // The second direction follows after all pieces have had their first, so its lines lie on top
    // throughout the mesh.
    if (Crossed)
        for (int i = 0; i < mesh.GetCount(); ++i)
            HatchPolygonLines(mesh.GetItem(i)->Outer, tree, crayons, Angle + kHalfPi);
}

void Tv2dHatchRenderer::HatchCircle(const TgeoCircle2D& circle, const Tv2dUserAttribList& crayons)
{
    if (!Active)
        return;
    if (!HatchCircleLines(circle, crayons, Angle))
        FillCircleFallback(circle, crayons);
    if (Crossed)
        HatchCircleLines(circle, crayons, Angle + kHalfPi);
}

TColorRef Tv2dHatchRenderer::MixFallbackColor(TColorRef crayon, TColorRef background)
{
    // A HatchFillPercent of 25 gives f = 0.75, so a crayon channel of 200 over a background of 100
    // becomes 175. The clamp below keeps a percentage outside 0 to 100 from wrapping around in the
    // byte.
    const double f = 1.0 - Tv2dRasterizerSettings::Instance().HatchFillPercent / 100.0;
    auto mix = [f](uint8_t a, uint8_t b)
    {
        const double v = std::nearbyint(f * a + (1 - f) * b);
        return uint8_t(std::clamp(v, 0.0, 255.0));
    };
    return ColorRef(mix(ColorRed(crayon), ColorRed(background)),
                    mix(ColorGreen(crayon), ColorGreen(background)),
                    mix(ColorBlue(crayon), ColorBlue(background)));
}

bool Tv2dHatchRenderer::SetFallbackBrush(const Tv2dUserAttribList& crayons)
{
    // One fill cannot cycle, so the first crayon alone gives the colour.
    Tv2dAttrib* first = crayons.FirstAttrib();
    if (!first)
        return false;
    const TColorRef color = first->Color->GetColor(Variant);
    Tv2dDeviceBrush brush = Canvas.GetBrush();
    const uint8_t hatched = Crossed ? bsDiagCross : bsFDiagonal;
    switch (Tv2dRasterizerSettings::Instance().HatchSimplification)
    {
    case 2:
        brush.Style = hatched;
        brush.Color = color;
        break;
    case 3:
        brush.Style = bsSolid;
        brush.Color = MixFallbackColor(color, BackgroundColor);
        break;
    case 4:
        brush.Style = hatched;
        brush.Color = MixFallbackColor(color, BackgroundColor);
        break;
    // Other settings keep the brush the canvas already has.
    default:
        break;
    }
    Canvas.SetBrush(brush);
    return true;
}

void Tv2dHatchRenderer::FillPieceFallback(const TgeoPolyHoles2D& piece, const Tv2dUserAttribList& crayons)
{
    if (crayons.IsEmpty())
        return;
    // Brush and pen colour are copied before the fill and put back on both the normal and the
    // exception path, so the fill leaves no trace in the canvas state.
    const Tv2dDeviceBrush savedBrush = Canvas.GetBrush();
    const TColorRef savedPenColor = Canvas.GetPen().Color;
    try
    {
        SetFallbackBrush(crayons);
        Canvas.FillPolyHoles(piece);
    }
    catch (...)
    {
        Canvas.SetBrush(savedBrush);
        Canvas.SetPenColor(savedPenColor);
        throw;
    }
    Canvas.SetBrush(savedBrush);
    Canvas.SetPenColor(savedPenColor);
}

void Tv2dHatchRenderer::FillCircleFallback(const TgeoCircle2D& circle, const Tv2dUserAttribList& crayons)
{
    if (crayons.IsEmpty())
        return;
    const Tv2dDeviceBrush savedBrush = Canvas.GetBrush();
    const uint8_t savedPenStyle = Canvas.GetPen().Style;
    try
    {
        SetFallbackBrush(crayons);
        // Without a visible pen the disc gets no outline of its own.
        Canvas.SetPenStyle(psClear);
        const Tv2dDevicePoint c = Canvas.WorldToDevicePoint(circle.Center.X, circle.Center.Y);
        const int32_t r = Canvas.WorldToDeviceLength(circle.Radius);
        // Both radial points are the same, so the pie is a full disc and not a wedge. For a centre
        // of (100, 100) and r = 20 the rectangle runs from 80 to 122 both ways.
        Canvas.Device().Pie({c.X - r, c.Y - r, c.X + r + 2, c.Y + r + 2}, c.X + r + 2, c.Y, c.X + r + 2, c.Y);
    }
    catch (...)
    {
        Canvas.SetBrush(savedBrush);
        Canvas.SetPenStyle(savedPenStyle);
        throw;
    }
    Canvas.SetBrush(savedBrush);
    Canvas.SetPenStyle(savedPenStyle);
}

} // namespace sy
