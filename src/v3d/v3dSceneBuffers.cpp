/*
 * Turns the scene tree into flat float arrays for a viewer. FlattenScene first works out the
 * absolute frame of every group and the library index of every material name. Each polygon is then
 * moved to absolute coordinates, projected onto its own plane, cut into triangles and added to the
 * batch of its material; outlines and polylines go to one common list of segments, sorted by width
 * at the end. The absolute points and the flat contours of a polygon run in the same order, so a
 * triangle's index serves for both.
 */
#include "v3d/v3dSceneBuffers.h"

#include "v3d/v3dTriangulator.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace sy
{

namespace
{

// One segment is ten floats: two end points, red, green, blue and the width. The record has to
// agree with kSegmentFloats and SegmentWidth, which the sort at the end of FlattenScene steps by;
// alpha is not carried.
void PushSegment(std::vector<float>& out, const Tv3dVector& a, const Tv3dVector& b, const Tv3dColor& c, float width)
{
    out.insert(out.end(), {static_cast<float>(a.X), static_cast<float>(a.Y), static_cast<float>(a.Z),
                           static_cast<float>(b.X), static_cast<float>(b.Y), static_cast<float>(b.Z), c.R, c.G, c.B,
                           width});
}

// A point goes to the buffers as float: a coordinate a double holds but a
// float does not would arrive as infinity, and one near the float limit
// overflows in the viewer's transforms. No building reaches this far.
constexpr double kFarthestCoordinate = 1e12;

// Asked after the group's frame is applied, because a modest local coordinate can still land far
// out through the position of its group.
bool Drawable(const Tv3dVector& v)
{
    return IsFinite(v) && std::abs(v.X) <= kFarthestCoordinate && std::abs(v.Y) <= kFarthestCoordinate &&
           std::abs(v.Z) <= kFarthestCoordinate;
}

// True when no corner turns right, that is for a convex ring wound counter-clockwise about the
// normal. The unit square gives 1 at each corner; points in a straight line give 0 and pass. A
// clockwise ring fails and goes to the triangulator.
bool IsConvexRing(const std::vector<Tv3dPoint2>& ring)
{
    const size_t n = ring.size();
    for (size_t i = 0; i < n; ++i)
    {
        const Tv3dPoint2& a = ring[i];
        const Tv3dPoint2& b = ring[(i + 1) % n];
        const Tv3dPoint2& c = ring[(i + 2) % n];
        if ((b.X - a.X) * (c.Y - b.Y) - (b.Y - a.Y) * (c.X - b.X) < 0)
            return false;
    }
    return true;
}

} // namespace

Tv3dSceneBuffers FlattenScene(const Tv3dScene& scene, const Tv3dMaterialLibrary& library,
                              const Tv3dFlattenOptions& options)
{
    Tv3dSceneBuffers out;
    // Each frame is computed once and looked up by group index, which spares every polygon the
    // walk up its parents that LocalToAbsolute makes.
    std::vector<Tv3dFrame> frames(static_cast<size_t>(scene.GroupCount()));
    for (int g = 0; g < scene.GroupCount(); ++g)
    {
        // parents come first, so their frames are ready
        const auto& group = scene.Group(g);
        const Tv3dFrame local = Tv3dScene::LocalFrame(group);
        frames[static_cast<size_t>(g)] =
            group.Parent >= 0 ? frames[static_cast<size_t>(group.Parent)].Compose(local) : local;
    }
    // scene material name to library material: the first of the name
    std::vector<int> materialOf(static_cast<size_t>(scene.MaterialNameCount()));
    // A name the library lacks gives -1, so its polygons share a batch with those that have no
    // material.
    for (int m = 0; m < scene.MaterialNameCount(); ++m)
        materialOf[static_cast<size_t>(m)] = library.Find(scene.MaterialName(m));
    std::unordered_map<int, size_t> batchOf;
    const Tv3dColor outlineColor = ColorFromRGB(options.OutlineColor);

    // Declared outside the loop so that their memory is reused from one polygon to the next.
    std::vector<Tv3dVector> absolute;
    std::vector<std::vector<Tv3dPoint2>> contours;
    for (int p = 0; p < scene.PolygonCount(); ++p)
    {
        const Tv3dScene::TPolygon& polygon = scene.Polygon(p);
        const Tv3dFrame& frame = frames[static_cast<size_t>(polygon.Group)];
        const int material = polygon.Material >= 0 ? materialOf[static_cast<size_t>(polygon.Material)] : -1;
        // The frames of LocalFrame are pure rotations with an offset, so a normal may be turned
        // like any other direction.
        Tv3dVector normal = Normalized(frame.ApplyDirection({polygon.Normal.X, polygon.Normal.Y, polygon.Normal.Z}));

        absolute.clear();
        contours.clear();
        // One undrawable point gives up the whole polygon, since leaving out just that point would
        // change its shape.
        bool finite = true;
        for (int k = 0; k < polygon.ContourCount && finite; ++k)
        {
            const Tv3dScene::TContour& c = scene.Contour(polygon.FirstContour + k);
            for (int i = 0; i < c.PointCount; ++i)
            {
                const Tv3dPoint& q = scene.Point(c.FirstPoint + i);
                const Tv3dVector v = frame.Apply({q.X, q.Y, q.Z});
                if (!Drawable(v))
                {
                    finite = false;
                    break;
                }
                absolute.push_back(v);
            }
        }
        // Polygons without an outline of at least three points are counted as skipped and add
        // nothing to the buffers.
        if (!finite || polygon.ContourCount == 0 || scene.Contour(polygon.FirstContour).PointCount < 3)
        {
            ++out.SkippedPolygons;
            continue;
        }
        if (Length(normal) == 0)
        {
            // a polygon without a usable normal gets the one of its winding
            Tv3dVector n{};
            const Tv3dScene::TContour& c0 = scene.Contour(polygon.FirstContour);
            // Summing the cross products around the outline gives a vector along the normal, twice
            // the area long. The unit square in X and Y sums to (0, 0, 2), which becomes (0, 0,
            // 1). The outline's points are the first in absolute, so i needs no offset.
            for (int i = 0; i < c0.PointCount; ++i)
                n = n + Cross(absolute[static_cast<size_t>(i)], absolute[static_cast<size_t>((i + 1) % c0.PointCount)]);
            normal = Normalized(n);
            if (Length(normal) == 0)
            {
                ++out.SkippedPolygons;
                continue;
            }
        }
        // the plane's axes: u, v with u x v = normal, so that the contours
        // wind as they do about the normal
        const Tv3dVector helper = std::abs(normal.X) < 0.9 ? Tv3dVector{1, 0, 0} : Tv3dVector{0, 1, 0};
        const Tv3dVector u = Normalized(Cross(helper, normal));
        const Tv3dVector w = Cross(normal, u);
        // Runs on across the contours and is not reset, as absolute holds the points of all of
        // them in one row.
        size_t at = 0;
        for (int k = 0; k < polygon.ContourCount; ++k)
        {
            const Tv3dScene::TContour& c = scene.Contour(polygon.FirstContour + k);
            std::vector<Tv3dPoint2> ring;
            ring.reserve(static_cast<size_t>(c.PointCount));
            for (int i = 0; i < c.PointCount; ++i, ++at)
                ring.push_back({Dot(absolute[at], u), Dot(absolute[at], w)});
            contours.push_back(std::move(ring));
        }
        std::vector<uint32_t> triangles;
        if (contours.size() == 1 && IsConvexRing(contours[0]))
        {
            // the common case of a brick's face: a fan, no search
            for (uint32_t i = 1; i + 1 < contours[0].size(); ++i)
                triangles.insert(triangles.end(), {0, i, i + 1});
        }
        else
            triangles = TriangulatePolygon(contours);

        // The map holds positions and not pointers, because push_back may move the batches.
        // Batches come in the order in which their materials are first used.
        auto it = batchOf.find(material);
        if (it == batchOf.end())
        {
            out.Batches.push_back({});
            out.Batches.back().Material = material;
            it = batchOf.emplace(material, out.Batches.size() - 1).first;
        }
        // Taken only after a possible push_back, which would leave an earlier reference dangling.
        std::vector<float>& vertices = out.Batches[it->second].Vertices;
        for (uint32_t index : triangles)
        {
            const Tv3dVector& v = absolute[index];
            // Position and normal, six floats per vertex. Corners are repeated for each triangle,
            // so a four-sided face takes 6 vertices or 36 floats.
            vertices.insert(vertices.end(), {static_cast<float>(v.X), static_cast<float>(v.Y), static_cast<float>(v.Z),
                                             static_cast<float>(normal.X), static_cast<float>(normal.Y),
                                             static_cast<float>(normal.Z)});
        }
        out.TriangleCount += static_cast<int>(triangles.size() / 3);

        // The test for material >= 0 has to come first: Item throws for an index outside the
        // library.
        if (options.Outlines && material >= 0 && library.Item(material).Shader == Tv3dShader::Outline)
        {
            // along the contours, not the triangles' inner edges
            size_t first = 0;
            for (int k = 0; k < polygon.ContourCount; ++k)
            {
                const size_t n = contours[static_cast<size_t>(k)].size();
                // The modulo joins the last point to the first, so n points give n segments and
                // the contour closes.
                for (size_t i = 0; i < n; ++i)
                    PushSegment(out.Segments, absolute[first + i], absolute[first + (i + 1) % n], outlineColor,
                                options.OutlineWidth);
                out.SegmentCount += static_cast<int>(n);
                first += n;
            }
        }
    }

    for (int l = 0; l < scene.LinesCount(); ++l)
    {
        const Tv3dScene::TLines& lines = scene.Lines(l);
        const Tv3dFrame& frame = frames[static_cast<size_t>(lines.Group)];
        const Tv3dColor color = ColorFromRGB(lines.Color);
        // A width that is zero, negative or not finite becomes 1, which also keeps NaN out of the
        // comparisons of the sort.
        const float width = std::isfinite(lines.Width) && lines.Width > 0 ? lines.Width : 1.0f;
        // The polyline is left open: n nodes give n - 1 segments, and fewer than two give none.
        for (int i = 0; i + 1 < lines.PointCount; ++i)
        {
            const Tv3dPoint& a = scene.Point(lines.FirstPoint + i);
            const Tv3dPoint& b = scene.Point(lines.FirstPoint + i + 1);
            const Tv3dVector va = frame.Apply({a.X, a.Y, a.Z});
            const Tv3dVector vb = frame.Apply({b.X, b.Y, b.Z});
            // Only the segment touching the bad point is dropped; the rest of the polyline is
            // still drawn.
            if (!Drawable(va) || !Drawable(vb))
                continue;
            PushSegment(out.Segments, va, vb, color, width);
            ++out.SegmentCount;
        }
    }
    // narrower first: a viewer sets each width once
    const size_t n = out.Segments.size() / Tv3dSceneBuffers::kSegmentFloats;
    // A single pass finds out whether the order is already right, as when all widths are equal,
    // and saves the sort and the copy.
    bool sorted = true;
    for (size_t i = 1; i < n && sorted; ++i)
        sorted = out.SegmentWidth(static_cast<int>(i - 1)) <= out.SegmentWidth(static_cast<int>(i));
    if (!sorted)
    {
        std::vector<size_t> order(n);
        for (size_t i = 0; i < n; ++i)
            order[i] = i;
        // Sorts indices instead of the ten-float records. Being stable, it keeps the order within
        // a width: widths 2, 1, 2, 1 give 1, 3, 0, 2, so outlines stay ahead of polylines of the
        // same width.
        std::stable_sort(order.begin(), order.end(), [&](size_t x, size_t y)
                         { return out.SegmentWidth(static_cast<int>(x)) < out.SegmentWidth(static_cast<int>(y)); });
        std::vector<float> sortedSegments;
        sortedSegments.reserve(out.Segments.size());
        for (size_t i : order)
        {
            // Copies whole records into a second array; out.Segments is replaced only when all
            // have been read.
            const auto first = out.Segments.begin() + static_cast<std::ptrdiff_t>(i * Tv3dSceneBuffers::kSegmentFloats);
            sortedSegments.insert(sortedSegments.end(), first, first + Tv3dSceneBuffers::kSegmentFloats);
        }
        out.Segments = std::move(sortedSegments);
    }
    return out;
}

} // namespace sy
