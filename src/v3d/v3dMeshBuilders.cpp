/*
 * Turns boxes and extruded polygons into triangles appended to a target's mesh. Corner points pass
 * through TransformPoint first and then go to AddTriangle or AddQuad, which work out a normal from
 * the points they receive, so normals follow the transformation without being transformed
 * themselves. The two prism methods wrap their polygon in a point function and hand it to Prism
 * for convex outlines or to GeneralPrism for the rest. Faces share no vertices, and further calls
 * add to the same lists.
 */
#include "v3d/v3dMeshBuilders.h"

#include "Geometry2D/geoPolygon2D.h"
#include "v3d/v3dTriangulator.h"

#include <cmath>
#include <functional>
#include <utility>

namespace sy
{

namespace
{

Tv3dPoint ToPoint(const Tv3dVector& v)
{
    return {static_cast<float>(v.X), static_cast<float>(v.Y), static_cast<float>(v.Z)};
}

Tv3dVector ToVector(const Tv3dPoint& p)
{
    return {p.X, p.Y, p.Z};
}

// The shoelace sum gives twice the signed area, and the turn at each corner must then have the
// sign of that area. Either winding passes: the unit square gives area 2 and turns of 1, its
// reverse -2 and -1, a product of 2 both times. Corners on a straight line are accepted, an
// outline of zero area is not.
bool IsConvexPolygon(const TgeoPolygon2D& polygon)
{
    const int n = polygon.GetCount();
    double area = 0;
    for (int i = 0; i < n; ++i)
    {
        const TgeoPoint2D& a = polygon.Vertex(i);
        const TgeoPoint2D& b = polygon.Vertex((i + 1) % n);
        area += a.X * b.Y - b.X * a.Y;
    }
    for (int i = 0; i < n; ++i)
    {
        const TgeoPoint2D& a = polygon.Vertex(i);
        const TgeoPoint2D& b = polygon.Vertex((i + 1) % n);
        const TgeoPoint2D& c = polygon.Vertex((i + 2) % n);
        const double cross = (b.X - a.X) * (c.Y - b.Y) - (b.Y - a.Y) * (c.X - b.X);
        if (cross * area < -1e-12)
            return false;
    }
    return area != 0;
}

} // namespace

int Tv3dIndexedMesh::TriangleCount() const
{
    int n = 0;
    for (const auto& g : FaceGroups)
        n += g.TriangleCount();
    return n;
}

Tv3dPoint Tv3dMeshBuilder::OffsetPoint(const Tv3dVector& centre, const Tv3dVector& size, double fx, double fy,
                                       double fz)
{
    return ToPoint({centre.X + size.X * fx, centre.Y + size.Y * fy, centre.Z + size.Z * fz});
}

Tv3dPoint Tv3dMeshBuilder::TransformPoint(const Tv3dMeshTarget& target, const Tv3dPoint& p)
{
    double x = p.X, y = p.Y, z = p.Z;
    target.Transformation.ApplyTransformations(x, y, z);
    return ToPoint({x, y, z});
}

Tv3dPoint Tv3dMeshBuilder::PlaneNormal(const Tv3dPoint& p1, const Tv3dPoint& p2, const Tv3dPoint& p3)
{
    const Tv3dVector a = ToVector(p1), b = ToVector(p2), c = ToVector(p3);
    return ToPoint(Normalized(Cross(b - a, c - a)));
}

// Indices are absolute positions in the mesh lists, so each base is read before its append. The
// order a, b, c decides which way the shared normal points.
void Tv3dMeshBuilder::AddTriangle(Tv3dMeshTarget& target, const Tv3dPoint& a, const Tv3dPoint& b, const Tv3dPoint& c)
{
    Tv3dIndexedMesh& m = target.Mesh;
    const auto f = static_cast<int32_t>(m.Vertices.size());
    m.Vertices.insert(m.Vertices.end(), {a, b, c});
    const auto n = static_cast<int32_t>(m.Normals.size());
    m.Normals.push_back(PlaneNormal(a, b, c));
    const auto t = static_cast<int32_t>(m.TexCoords.size());
    m.TexCoords.insert(m.TexCoords.end(), {{1, 1, 1}, {0, 1, 1}, {1, 0, 1}});
    Tv3dIndexedMesh::TFaceGroup g;
    g.VertexIndices = {f, f + 1, f + 2};
    g.NormalIndices = {n, n, n};
    g.TexCoordIndices = {t, t + 1, t + 2};
    m.FaceGroups.push_back(std::move(g));
}

void Tv3dMeshBuilder::AddQuad(Tv3dMeshTarget& target, const Tv3dPoint& a, const Tv3dPoint& b, const Tv3dPoint& c,
                              const Tv3dPoint& d)
{
    Tv3dIndexedMesh& m = target.Mesh;
    const auto f = static_cast<int32_t>(m.Vertices.size());
    // Corners c and a are stored twice, for the triangles a, b, c and c, d, a. One normal serves
    // both, which presumes that the four points lie in one plane.
    m.Vertices.insert(m.Vertices.end(), {a, b, c, c, d, a});
    const auto n = static_cast<int32_t>(m.Normals.size());
    m.Normals.push_back(PlaneNormal(b, c, d));
    const auto t = static_cast<int32_t>(m.TexCoords.size());
    m.TexCoords.insert(m.TexCoords.end(),
                       {{1, 1, 1}, {0, 1, 1}, {1, 0, 1}, {0, 0, 1}, {1, 1, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, 0}});
    Tv3dIndexedMesh::TFaceGroup g;
    g.VertexIndices = {f, f + 1, f + 2, f + 3, f + 4, f + 5};
    g.NormalIndices = {n, n, n, n, n, n};
    g.TexCoordIndices = {t, t + 1, t + 2, t + 1, t + 3, t + 2};
    m.FaceGroups.push_back(std::move(g));
}

// Half the size is added to or taken from the centre: centre.X 2 with size.X 4 puts corners at 0
// and 4. The table's corner orders make normals point outwards for positive sizes; a mirroring
// transformation turns them inwards.
void Tv3dMeshBuilder::AddBox(Tv3dMeshTarget& target, const Tv3dVector& centre, const Tv3dVector& size)
{
    // corner signs of x, y, z per face, as a, b, c, d
    static const int kFaces[6][4][3] = {
        {{-1, -1, -1}, {-1, 1, -1}, {1, 1, -1}, {1, -1, -1}}, {{1, -1, 1}, {1, 1, 1}, {-1, 1, 1}, {-1, -1, 1}},
        {{-1, -1, 1}, {-1, 1, 1}, {-1, 1, -1}, {-1, -1, -1}}, {{1, -1, -1}, {1, 1, -1}, {1, 1, 1}, {1, -1, 1}},
        {{-1, 1, -1}, {-1, 1, 1}, {1, 1, 1}, {1, 1, -1}},     {{-1, -1, -1}, {1, -1, -1}, {1, -1, 1}, {-1, -1, 1}}};
    for (const auto& face : kFaces)
    {
        Tv3dPoint p[4];
        for (int k = 0; k < 4; ++k)
            p[k] = TransformPoint(target, OffsetPoint(centre, size, 0.5 * face[k][0], 0.5 * face[k][1],
                                                      0.5 * face[k][2]));
        AddQuad(target, p[0], p[1], p[2], p[3]);
    }
}

namespace
{

// The zig-zag of both prisms; `at` gives the lower or upper point i, `lower`
// and `upper` the cap triangles and `side` the side quad of edge (i, j) in
// the prism's own orientation.
void Prism(Tv3dMeshTarget& target, int n, const std::function<Tv3dPoint(int, bool)>& at, bool depth)
{
    auto L = [&](int i) { return at(i, false); };
    auto U = [&](int i) { return at(i, true); };
    if (n < 2)
        return;
    // The cap is cut between i, climbing from 0, and b, falling from n - 1; each triangle comes
    // with the side quad of the outline edge it uses up. For n = 5 the triangles are (0, 1, 4),
    // (1, 3, 4) and (1, 2, 3), and the sides follow as 4-0, 0-1, 3-4, 1-2 and finally 2-3.
    int i = 0, b = n - 1;
    // A counter-clockwise polygon gets outward normals in both modes. The plan's y becomes scene
    // z, which reverses the handedness against an elevation polygon, so the corner orders are
    // reversed when depth is set.
    if (!depth)
        Tv3dMeshBuilder::AddQuad(target, L(0), L(b), U(b), U(0));
    else
        Tv3dMeshBuilder::AddQuad(target, L(b), L(0), U(0), U(b));
    while (i < b - 1)
    {
        if (!depth)
        {
            Tv3dMeshBuilder::AddTriangle(target, L(i), L(i + 1), L(b));
            Tv3dMeshBuilder::AddTriangle(target, U(i + 1), U(i), U(b));
            Tv3dMeshBuilder::AddQuad(target, L(i + 1), L(i), U(i), U(i + 1));
        }
        else
        {
            Tv3dMeshBuilder::AddTriangle(target, L(i + 1), L(i), L(b));
            Tv3dMeshBuilder::AddTriangle(target, U(i), U(i + 1), U(b));
            Tv3dMeshBuilder::AddQuad(target, L(i), L(i + 1), U(i + 1), U(i));
        }
        ++i;
        // The back end takes its turn only while a point is left between i and b; otherwise the
        // triangle would have two equal corners.
        if (i < b - 1)
        {
            if (!depth)
            {
                Tv3dMeshBuilder::AddTriangle(target, L(i), L(b - 1), L(b));
                Tv3dMeshBuilder::AddTriangle(target, U(i), U(b), U(b - 1));
                Tv3dMeshBuilder::AddQuad(target, L(b), L(b - 1), U(b - 1), U(b));
            }
            else
            {
                Tv3dMeshBuilder::AddTriangle(target, L(i), L(b), L(b - 1));
                Tv3dMeshBuilder::AddTriangle(target, U(i), U(b - 1), U(b));
                Tv3dMeshBuilder::AddQuad(target, L(b - 1), L(b), U(b), U(b - 1));
            }
            --b;
        }
    }
    // The loop ends with i and b adjacent, and the edge between them is the one side still open.
    // With two points the first quad has already covered it.
    if (n >= 3)
    {
        if (!depth)
            Tv3dMeshBuilder::AddQuad(target, L(b), L(i), U(i), U(b));
        else
            Tv3dMeshBuilder::AddQuad(target, L(i), L(b), U(b), U(i));
    }
}

// Caps of a polygon the zig-zag would get wrong (concave, or wound the
// other way): its sides one quad per edge as the zig-zag makes them, its caps
// from the triangulator.
void GeneralPrism(Tv3dMeshTarget& target, const TgeoPolygon2D& polygon,
                  const std::function<Tv3dPoint(int, bool)>& at, bool depth)
{
    const int n = polygon.GetCount();
    std::vector<Tv3dPoint2> ring;
    for (int i = 0; i < n; ++i)
        ring.push_back({polygon.Vertex(i).X, polygon.Vertex(i).Y});
    std::vector<uint32_t> triangles = TriangulatePolygon({ring});
    // the triangulator winds counter-clockwise; the caps follow the
    // polygon's own order as the zig-zag does
    const bool alongOrder = SignedArea2(ring) > 0;
    for (size_t k = 0; k + 2 < triangles.size(); k += 3)
    {
        int a = static_cast<int>(triangles[k]), b = static_cast<int>(triangles[k + 1]),
            c = static_cast<int>(triangles[k + 2]);
        // For a clockwise ring the triangles run against the polygon's order; exchanging two
        // corners reverses them, so that caps and sides face the same way.
        if (!alongOrder)
            std::swap(b, c);
        // now (a, b, c) winds as the polygon's order
        if (!depth)
        {
            Tv3dMeshBuilder::AddTriangle(target, at(a, false), at(b, false), at(c, false));
            Tv3dMeshBuilder::AddTriangle(target, at(b, true), at(a, true), at(c, true));
        }
        else
        {
            Tv3dMeshBuilder::AddTriangle(target, at(b, false), at(a, false), at(c, false));
            Tv3dMeshBuilder::AddTriangle(target, at(a, true), at(b, true), at(c, true));
        }
    }
    for (int i = 0; i < n; ++i)
    {
        const int j = (i + 1) % n;
        if (!depth)
            Tv3dMeshBuilder::AddQuad(target, at(j, false), at(i, false), at(i, true), at(j, true));
        else
            Tv3dMeshBuilder::AddQuad(target, at(i, false), at(j, false), at(j, true), at(i, true));
    }
}

} // namespace

void Tv3dMeshBuilder::AddVerticalPrism(Tv3dMeshTarget& target, const Tv3dVector& centre, const Tv3dVector& size,
                                       const TgeoPolygon2D& polygon)
{
    // Only Y of centre and size is used, because the polygon carries its own place in the plan:
    // centre.Y 1.5 with size.Y 3 runs from 0 to 3.
    const double lower = centre.Y - size.Y / 2, upper = centre.Y + size.Y / 2;
    auto at = [&](int i, bool up)
    {
        const TgeoPoint2D& p = polygon.Vertex(i);
        return TransformPoint(target, ToPoint({p.X, up ? upper : lower, p.Y}));
    };
    // Three points can't be concave and go straight to Prism, which also copes with fewer. Four or
    // more points with zero area count as not convex and take the general way.
    if (polygon.GetCount() >= 4 && !IsConvexPolygon(polygon))
        GeneralPrism(target, polygon, at, false);
    else
        Prism(target, polygon.GetCount(), at, false);
}

void Tv3dMeshBuilder::AddDepthPrism(Tv3dMeshTarget& target, const Tv3dVector& centre, const Tv3dVector& size,
                                    const TgeoPolygon2D& polygon)
{
    const double lower = centre.Z - size.Z / 2, upper = centre.Z + size.Z / 2;
    auto at = [&](int i, bool up)
    {
        const TgeoPoint2D& p = polygon.Vertex(i);
        return TransformPoint(target, ToPoint({p.X, p.Y, up ? upper : lower}));
    };
    if (polygon.GetCount() >= 4 && !IsConvexPolygon(polygon))
        GeneralPrism(target, polygon, at, true);
    else
        Prism(target, polygon.GetCount(), at, true);
}

} // namespace sy
