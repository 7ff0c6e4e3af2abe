#pragma once
// Planar faces in space and meshes of them: what the 3D view draws. A face
// has vertices, a unit normal, a classification code and an optional user
// object; a mesh is a set of faces with a coordinate system of its own. The
// mesh builders make closed bodies from 2D outlines (prisms and extrusions);
// clipping a mesh by a plane keeps the part in front of it and closes the
// cut with a cap.
//
// The 3D frame of the builders has x and z in the plan and y upwards.

#include "Geometry2D/geoBase2D.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Geometry3D/geoBox3D.h"
#include "Geometry3D/geoPrimitives3D.h"
#include "Geometry3D/geoVector3D.h"
#include "Utils/utlRtti.h"

#include <memory>
#include <vector>

namespace sy
{

class TgeoShell2D;
class TgeoSlot2D;
class TgeoSolid2D;

class TgeoPolygon3D : public TObject
{
    SY_CLASS(TgeoPolygon3D, TObject)
public:
    TgeoPolygon3D();
    TgeoPolygon3D(const TgeoPolygon3D&) = delete;
    TgeoPolygon3D& operator=(const TgeoPolygon3D&) = delete;
    ~TgeoPolygon3D() override;

    std::unique_ptr<TgeoVector3D> Normal;
    // -1 behind, 0 on, 1 in front, 2 spanning, as the BSP trees set it.
    int Classification = 0;
    int Reserved = 0;
    std::unique_ptr<TgeoUserObject> UserObject;
    bool Flag = false;

    // Building
    void AddXYZ(double x, double y, double z);
    void AddPoint(const TgeoPoint3D& point);
    // Frees the vertices and the user object, classification 0; the normal
    // stays.
    void Clear();
    void Assign(const TgeoPolygon3D& face);
    std::unique_ptr<TgeoPolygon3D> Clone() const;
    void Reverse();
    void SetClassification(int value) { Classification = value; }
    void Translate(double dx, double dy, double dz);
    void Transform(const TgeoMatrix3D& matrix);

    // Queries
    int Count() const { return static_cast<int>(fVertices.size()); }
    TgeoPoint3D* GetPoint(int index) const;
    bool IsValid() const { return Count() > 2; }
    int NextIndex(int index) const { return (index + 1) % Count(); }
    int PrevIndex(int index) const { return index == 0 ? Count() - 1 : index - 1; }
    // Vertex next(index) minus vertex index.
    void GetEdge(int index, double& dx, double& dy, double& dz) const;
    std::unique_ptr<TgeoVector3D> GetEdgeVector(int index) const;
    bool ContainsXYZ(double x, double y, double z, double tolerance) const;
    bool ContainsPoint(const TgeoPoint3D& point, double tolerance) const;

    // nullptr for fewer than 2 vertices. From the vertices: through vertex 0
    // spanned by (last - vertex 0) and (vertex 1 - vertex 0); otherwise the
    // stored normal with D = normal·vertex 0.
    std::unique_ptr<TgeoPlane3D> GetPlane(bool fromVertices) const;
    // 2 spanning, 1 all in front, -1 all behind, 0 all within the tolerance.
    int Classify(const TgeoPlane3D& plane, double tolerance) const;
    int ClassifyBySides(const TgeoPlane3D& plane, double tolerance) const;

    // The face's own system: its Z axis is the negated normal, so a face
    // winding counter-clockwise about its normal projects clockwise.
    std::unique_ptr<TgeoSystem3D> GetSystem() const;
    std::unique_ptr<TgeoMatrix3D> GetLocalToGlobal() const;
    std::unique_ptr<TgeoMatrix3D> GetGlobalToLocal() const;
    std::unique_ptr<TgeoPolygon2D> To2D() const;
    std::unique_ptr<TgeoPolygon2D> Project2D(const TgeoMatrix3D& matrix) const;
    // Vertices (x, y, 0) moved by the matrix; the caller sets the normal.
    void SetFrom2D(const TgeoPolygon2D& polygon, const TgeoMatrix3D& matrix);
    // Axis 0 places (x, y) as (x, y, offset), 1 as (x, offset, y), 2 as
    // (offset, x, y); the normal is the sign of direction along Z, Y or X.
    void SetFromPolygon2D(const TgeoPolygon2D& polygon, int axis, double offset, double direction);
    // P1 at A, P2 at A, P2 at B, P1 at B, placed by axis; the normal is the
    // outward normal of the edge P1→P2 of a counter-clockwise outline.
    void SetQuad(const TgeoPoint2D& p1, const TgeoPoint2D& p2, double a, double b, int axis);

    // Cleaning
    void RemoveDuplicates(double tolerance);
    void RemoveCollinear(double tolerance);
    void Clean(double tolerance);

    // Orientation: the face's own vertex indices of its reflex corners.
    std::vector<int> GetReflexVertices(double tolerance) const;
    // The normal of the vertex winding at the first convex corner; nullptr
    // for fewer than 3 vertices or when no corner is convex.
    std::unique_ptr<TgeoVector3D> ComputeNormal(double tolerance) const;
    // Makes the vertices wind counter-clockwise about the stored normal,
    // which is never changed.
    void FixOrientation();

    // Keeps the part in front of the plane and adds the cut segment to
    // sections.
    void ClipByPlane(const TgeoPlane3D& plane, TgeoSectionList3D& sections, double tolerance);
    // Chains sections into the face, marking the sections used.
    void SetFromSections(TgeoSectionList3D& sections, double tolerance);

private:
    std::vector<std::unique_ptr<TgeoPoint3D>> fVertices;
};

class TgeoPolyMesh3D : public TObject
{
    SY_CLASS(TgeoPolyMesh3D, TObject)
public:
    TgeoPolyMesh3D();
    TgeoPolyMesh3D(const TgeoPolyMesh3D&) = delete;
    TgeoPolyMesh3D& operator=(const TgeoPolyMesh3D&) = delete;
    ~TgeoPolyMesh3D() override;

    std::unique_ptr<TgeoSystem3D> System;
    int Integer = 0;

    void Add(std::unique_ptr<TgeoPolygon3D> face);
    TgeoPolygon3D* AddNewFace();
    void Clear() { fFaces.clear(); }
    int Count() const { return static_cast<int>(fFaces.size()); }
    TgeoPolygon3D* GetFace(int index) const;

    void Translate(double dx, double dy, double dz);
    // The system and every face, each face made to wind counter-clockwise
    // about its normal again.
    void Transform(const TgeoMatrix3D& matrix);
    int Classify(const TgeoPlane3D& plane, double tolerance) const;
    // Keeps the part in front of the plane, closing the cut with caps facing
    // against the plane's normal.
    void ClipByPlane(const TgeoPlane3D& plane, double tolerance);
    // A new mesh: this mesh minus b (both unchanged), by the Boolean meshing.
    std::unique_ptr<TgeoPolyMesh3D> Subtract(const TgeoPolyMesh3D& b, double tolerance) const;

    // Builders. Each leaves every face winding counter-clockwise about its
    // outward normal, so that every edge of a closed body is used once in
    // each direction.
    void BuildPrism(const TgeoPolygon2D& outline, double depth);
    // Adds a prism between Z1 and Z2 without clearing the mesh.
    void ExtrudeZ(const TgeoPolygon2D& outline, double z1, double z2);
    // Normalises outline in place.
    void Extrude(TgeoPolygon2D& outline, int axis, double z1, double z2, double tolerance);
    // Kind 0 to 5: axis kind div 2, from A - L to A for even kinds and from
    // A to A + L for odd ones.
    void ExtrudeRange(TgeoPolygon2D& outline, int kind, double start, double length, double tolerance);
    // The cutter of a slot: its elevation rectangle, lengthened by 1 mm at
    // the bottom and the top, extruded along z from the slot's face far
    // beyond the body's open side.
    void BuildFromSlot(const TgeoSlot2D& slot, double thickness);
    // The body of a solid: its outline as a prism over the plan band (z from
    // the band's minimum to its maximum), cut at the solid's cut lines.
    void BuildFromSolid(const TgeoSolid2D& solid, double tolerance);
    // The body of a wall shell in the shell's own frame (x along the axis, y
    // up, z from -thickness to 0), cut at its end connections; from the given
    // elevation outline, or the shell's own when none is given.
    void BuildFromShellLocal(const TgeoShell2D& shell, const TgeoPolygon2D* outline, double tolerance);
    // The shell's body placed in the plan: x becomes plan X, z plan Y.
    void BuildFromShell(const TgeoShell2D& shell, double tolerance);

private:
    void FixAllOrientations();

    std::vector<std::unique_ptr<TgeoPolygon3D>> fFaces;
};

// The matrix that places a shell's local body in the plan.
std::unique_ptr<TgeoMatrix3D> GetShellPlacementMatrix(const TgeoShell2D& shell);

} // namespace sy
