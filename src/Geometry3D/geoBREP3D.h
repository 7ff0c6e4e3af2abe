#pragma once
// A boundary representation with shared vertices: faces refer to vertices by
// index, vertices know the faces that use them, and an outer face may carry
// inner faces (its holes). Vertices are merged by position within the
// caller's tolerance.

#include "Geometry3D/geoPolygon3D.h"
#include "Geometry3D/geoPrimitives3D.h"
#include "Geometry3D/geoVector3D.h"
#include "Utils/utlBoxed.h"
#include "Utils/utlRtti.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace sy
{

class TgeoBREP3D;
class TgeoShell2D;
class TgeoPolyLoops2D;
class IspDataBlockReader;
class IspFieldWriter;

class TgeoBREPEntity3D : public TObject
{
    SY_CLASS(TgeoBREPEntity3D, TObject)
public:
    explicit TgeoBREPEntity3D(TgeoBREP3D& brep) : BREP(&brep) {}
    TgeoBREPEntity3D(const TgeoBREPEntity3D&) = delete;
    TgeoBREPEntity3D& operator=(const TgeoBREPEntity3D&) = delete;

    int32_t Integer = 0;
    int32_t Tag = 0;
    TgeoBREP3D* BREP;

    virtual void Translate(double dx, double dy, double dz);
    virtual void Transform(const TgeoMatrix3D& matrix);
    virtual void Assign(const TgeoBREPEntity3D& entity);
    // Each answers whether all of its fields were read.
    virtual bool ReadData(IspDataBlockReader& reader);
    virtual void WriteData(uint32_t key, IspFieldWriter& writer) const;
};

class TgeoBREPVertex3D : public TgeoBREPEntity3D
{
    SY_CLASS(TgeoBREPVertex3D, TgeoBREPEntity3D)
public:
    // Creates a vertex and appends it to the BREP's vertices.
    static TgeoBREPVertex3D* Create(TgeoBREP3D& brep, double x, double y, double z);
    TgeoBREPVertex3D(TgeoBREP3D& brep, double x, double y, double z);

    TgeoPoint3D Point;
    TBoxedIntegerArray Faces; // indices of the faces using the vertex

    // Appends the face's index.
    void AddFace(const class TgeoBREPFace3D& face);
    bool IsEqualXYZ(double x, double y, double z, double tolerance) const;
    void GetXYZ(double& x, double& y, double& z) const { Point.GetXYZ(x, y, z); }

    void Translate(double dx, double dy, double dz) override { Point.Translate(dx, dy, dz); }
    void Transform(const TgeoMatrix3D& matrix) override { Point.Transform(matrix); }
    void Assign(const TgeoBREPEntity3D& entity) override;
    bool ReadData(IspDataBlockReader& reader) override;
    void WriteData(uint32_t key, IspFieldWriter& writer) const override;
};

class TgeoBREPFace3D : public TgeoBREPEntity3D
{
    SY_CLASS(TgeoBREPFace3D, TgeoBREPEntity3D)
public:
    // Creates a face and appends it to the BREP's faces; a hole has no
    // inner-face array, any other face an empty one. With a polygon the face
    // is set from it.
    static TgeoBREPFace3D* Create(TgeoBREP3D& brep, double tolerance, bool isHole,
                                  const TgeoPolygon3D* polygon);
    TgeoBREPFace3D(TgeoBREP3D& brep, bool isHole);

    std::unique_ptr<TBoxedIntegerArray> InnerFaces; // none for a hole
    TBoxedIntegerArray Vertices;                    // vertex indices, in order
    TgeoVector3D Normal;

    void AddVertexPoint(const TgeoPoint3D& point, double tolerance);
    void SetFromPolygon(const TgeoPolygon3D& polygon, double tolerance);
    // A new hole face from the polygon, facing against this face; nothing
    // for a face without an inner-face array.
    TgeoBREPFace3D* AddInnerFace(const TgeoPolygon3D& polygon, double tolerance);

    int VertexCount() const { return Vertices.Count(); }
    TgeoBREPVertex3D* GetVertex(int index) const;
    TgeoBREPVertex3D* GetLastVertex() const;
    bool IsEmpty() const { return Vertices.IsEmpty(); }
    bool IsHole() const { return InnerFaces == nullptr; }
    bool HasInnerFaces() const { return InnerFaces != nullptr; }
    int InnerFaceCount() const { return InnerFaces ? InnerFaces->Count() : 0; }
    TgeoBREPFace3D* GetInnerFace(int index) const;
    // Copies of the vertices' points, the normal, classification 1 for a hole
    // and -1 for an outer face.
    std::unique_ptr<TgeoPolygon3D> ToPolygon() const;

    void Transform(const TgeoMatrix3D& matrix) override { Normal.Transform(matrix); }
    void Assign(const TgeoBREPEntity3D& entity) override;
    bool ReadData(IspDataBlockReader& reader) override;
    void WriteData(uint32_t key, IspFieldWriter& writer) const override;
};

class TgeoBREP3D : public TObject
{
    SY_CLASS(TgeoBREP3D, TObject)
public:
    TgeoBREP3D() = default;
    TgeoBREP3D(const TgeoBREP3D&) = delete;
    TgeoBREP3D& operator=(const TgeoBREP3D&) = delete;
    ~TgeoBREP3D() override { Clear(); }

    // Frees all faces, then all vertices.
    void Clear();
    int VertexCount() const { return static_cast<int>(fVertices.size()); }
    TgeoBREPVertex3D* GetVertex(int index) const;
    int FaceCount() const { return static_cast<int>(fFaces.size()); }
    TgeoBREPFace3D* GetFace(int index) const;
    int IndexOfFace(const TgeoBREPFace3D* face) const;
    int IndexOfVertex(const TgeoBREPVertex3D* vertex) const;

    // The first vertex within the tolerance, or a new one.
    int FindOrAddVertex(double x, double y, double z, double tolerance);
    TgeoBREPFace3D* AddFace(const TgeoPolygon3D& polygon, bool isHole, double tolerance);

    void Translate(double dx, double dy, double dz);
    // Vertices, then faces' normals (as directions, normalised).
    void Transform(const TgeoMatrix3D& matrix);
    std::unique_ptr<TgeoPolyMesh3D> ToMesh() const;
    // A wall's body from its shell, with a hole in both caps and reveal
    // faces for each opening (loops in the elevation's coordinates), placed
    // in the plan.
    void BuildFromShell(const TgeoShell2D& shell, const TgeoPolyLoops2D& openings, double tolerance);

private:
    friend class TgeoBREPVertex3D;
    friend class TgeoBREPFace3D;
    std::vector<std::unique_ptr<TgeoBREPVertex3D>> fVertices;
    std::vector<std::unique_ptr<TgeoBREPFace3D>> fFaces;
};

// Integer array record: the count (int32), then each element (int32).
void WriteIntegerArray(const TBoxedIntegerArray& array, uint32_t key, IspFieldWriter& writer);
// Clears the array, reads the count, then the elements while each read
// succeeds; false when not all were read (or the count is negative).
bool ReadIntegerArray(TBoxedIntegerArray& array, IspDataBlockReader& reader);

} // namespace sy
