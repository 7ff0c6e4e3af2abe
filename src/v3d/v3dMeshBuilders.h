#pragma once
// The painters' second output: an object's geometry as triangles of one
// indexed mesh, with one normal and texture coordinates per face, every
// point passed through the target's chain of transformations first. The
// builders make boxes, prisms standing on a plan polygon or lying on an
// elevation polygon, triangles and quads.

#include "Geometry3D/geoVector3D.h"
#include "v3d/v3dScene.h"

#include <cstdint>
#include <vector>

namespace sy
{

class TgeoPolygon2D;

// An indexed mesh: vertex, normal and texture-coordinate lists and face
// groups of vertex-normal-texture index triples in triangles mode.
struct Tv3dIndexedMesh
{
    struct TFaceGroup
    {
        std::vector<int32_t> VertexIndices;
        std::vector<int32_t> NormalIndices;
        std::vector<int32_t> TexCoordIndices;
        int TriangleCount() const { return static_cast<int>(VertexIndices.size() / 3); }
    };
    std::vector<Tv3dPoint> Vertices;
    std::vector<Tv3dPoint> Normals;
    std::vector<Tv3dPoint> TexCoords; // s, t, r
    std::vector<TFaceGroup> FaceGroups;
    int TriangleCount() const;
};

class Tv3dMeshTarget
{
public:
    Tv3dIndexedMesh Mesh;
    // Applied to every point the box and prism builders make, oldest first.
    TgeoTransformationHolder3D Transformation;
};

class Tv3dMeshBuilder
{
public:
    static Tv3dPoint OffsetPoint(const Tv3dVector& centre, const Tv3dVector& size, double fx, double fy, double fz);
    static Tv3dPoint TransformPoint(const Tv3dMeshTarget& target, const Tv3dPoint& p);
    // The points are already transformed.
    static void AddTriangle(Tv3dMeshTarget& target, const Tv3dPoint& a, const Tv3dPoint& b, const Tv3dPoint& c);
    static void AddQuad(Tv3dMeshTarget& target, const Tv3dPoint& a, const Tv3dPoint& b, const Tv3dPoint& c,
                        const Tv3dPoint& d);
    static void AddBox(Tv3dMeshTarget& target, const Tv3dVector& centre, const Tv3dVector& size);
    // The polygon in the plan (x to scene x, y to scene z), from centre.y -
    // size.y / 2 to centre.y + size.y / 2.
    static void AddVerticalPrism(Tv3dMeshTarget& target, const Tv3dVector& centre, const Tv3dVector& size,
                                 const TgeoPolygon2D& polygon);
    // The polygon in the elevation (x, y), from centre.z - size.z / 2 to
    // centre.z + size.z / 2.
    static void AddDepthPrism(Tv3dMeshTarget& target, const Tv3dVector& centre, const Tv3dVector& size,
                              const TgeoPolygon2D& polygon);
    // The unit normal of (p2 - p1) x (p3 - p1); (0, 0, 0) for three points
    // on a line.
    static Tv3dPoint PlaneNormal(const Tv3dPoint& p1, const Tv3dPoint& p2, const Tv3dPoint& p3);
};

} // namespace sy
