#pragma once
// Polyhedral bodies in winged-edge form: vertices with their edges, edges
// with their wings (the use of an edge by a face, with a direction sign),
// faces with their wings and normal, bodies with their faces, and one
// container that owns all of them together with a coordinate system. Every
// other link is a plain, non-owning pointer.

#include "Geometry3D/geoPrimitives3D.h"
#include "Geometry3D/geoVector3D.h"
#include "Utils/utlRtti.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace sy
{

class TgeoPolyEdge3D;
class TgeoPolyWing3D;
class TgeoPolyFace3D;
class TgeoPolyWingedEdges3D;
class TspFilerHierarchy;

// Vertices, edges, wings, faces, bodies and containers register with the
// object registry while they live, so that their records can refer to each
// other.

// The container that holds an element, or none. An element has one owner:
// a container that is handed an element another one holds must not take it,
// and an element freed by someone else (a failed read frees what it made)
// lets its container forget it.
class TgeoPolyElement3D
{
public:
    TgeoPolyWingedEdges3D* Container() const noexcept { return fContainer; }

protected:
    TgeoPolyElement3D() = default;
    ~TgeoPolyElement3D();

private:
    friend class TgeoPolyWingedEdges3D;
    TgeoPolyWingedEdges3D* fContainer = nullptr;
};
class TgeoPolyVertex3D : public TObject, public TgeoPolyElement3D
{
    SY_CLASS(TgeoPolyVertex3D, TObject)
public:
    TgeoPolyVertex3D(double x, double y, double z);
    TgeoPolyVertex3D(const TgeoPolyVertex3D&) = delete;
    TgeoPolyVertex3D& operator=(const TgeoPolyVertex3D&) = delete;
    ~TgeoPolyVertex3D() override;

    TgeoPoint3D Point;
    std::vector<TgeoPolyEdge3D*> Edges;

    // Appends the edge unless the vertex holds it.
    void AddEdge(TgeoPolyEdge3D* edge);
    bool HasEdge(const TgeoPolyEdge3D* edge) const;
};

class TgeoPolyEdge3D : public TObject, public TgeoPolyElement3D
{
    SY_CLASS(TgeoPolyEdge3D, TObject)
public:
    // Each given vertex gets the edge in its edge list (once).
    TgeoPolyEdge3D(TgeoPolyVertex3D* start, TgeoPolyVertex3D* end);
    TgeoPolyEdge3D(const TgeoPolyEdge3D&) = delete;
    TgeoPolyEdge3D& operator=(const TgeoPolyEdge3D&) = delete;
    ~TgeoPolyEdge3D() override;

    TgeoPolyVertex3D* Start;
    TgeoPolyVertex3D* End;
    std::vector<TgeoPolyWing3D*> Wings;

    // Exclusive: a first wing, or a second one of the other sign; never a
    // third. Otherwise any wing the edge does not hold yet.
    bool AddWing(TgeoPolyWing3D* wing, bool exclusive);
    int WingCount() const { return static_cast<int>(Wings.size()); }
    TgeoPolyWing3D* GetWing(int index) const { return Wings.at(static_cast<size_t>(index)); }
    bool HasWing(const TgeoPolyWing3D* wing) const;
};

class TgeoPolyWing3D : public TObject, public TgeoPolyElement3D
{
    SY_CLASS(TgeoPolyWing3D, TObject)
public:
    // sign := +1 for direction >= 0, else -1. added tells whether the edge
    // (when given) took the wing; a given face always gets it appended.
    TgeoPolyWing3D(TgeoPolyEdge3D* edge, bool& added, bool exclusive, double direction, TgeoPolyFace3D* face);
    TgeoPolyWing3D(const TgeoPolyWing3D&) = delete;
    TgeoPolyWing3D& operator=(const TgeoPolyWing3D&) = delete;
    ~TgeoPolyWing3D() override;

    double Sign;
    TgeoPolyEdge3D* Edge;
    TgeoPolyFace3D* Face;
};

class TgeoPolyFace3D : public TObject, public TgeoPolyElement3D
{
    SY_CLASS(TgeoPolyFace3D, TObject)
public:
    // A copy of the normal, (0, 0, 0) without one.
    explicit TgeoPolyFace3D(const TgeoVector3D* normal);
    TgeoPolyFace3D(const TgeoPolyFace3D&) = delete;
    TgeoPolyFace3D& operator=(const TgeoPolyFace3D&) = delete;
    ~TgeoPolyFace3D() override;

    TgeoVector3D Normal;
    std::vector<TgeoPolyWing3D*> Wings;
    int32_t Integer = -1;

    int WingCount() const { return static_cast<int>(Wings.size()); }
    TgeoPolyWing3D* GetWing(int index) const { return Wings.at(static_cast<size_t>(index)); }
};

class TgeoPolyBody3D : public TObject, public TgeoPolyElement3D
{
    SY_CLASS(TgeoPolyBody3D, TObject)
public:
    TgeoPolyBody3D(int32_t integer, TgeoPolyWingedEdges3D* owner);
    TgeoPolyBody3D(const TgeoPolyBody3D&) = delete;
    TgeoPolyBody3D& operator=(const TgeoPolyBody3D&) = delete;
    ~TgeoPolyBody3D() override;

    std::vector<TgeoPolyFace3D*> Faces;
    int32_t Integer;
    TgeoPolyWingedEdges3D* Owner;

    int FaceCount() const { return static_cast<int>(Faces.size()); }
};

class TgeoPolyWingedEdges3D : public TObject
{
    SY_CLASS(TgeoPolyWingedEdges3D, TObject)
public:
    TgeoPolyWingedEdges3D();
    TgeoPolyWingedEdges3D(const TgeoPolyWingedEdges3D&) = delete;
    TgeoPolyWingedEdges3D& operator=(const TgeoPolyWingedEdges3D&) = delete;
    // Frees bodies, system, faces, wings, edges and vertices, in this order.
    ~TgeoPolyWingedEdges3D() override;

    std::unique_ptr<TgeoSystem3D> System; // all zero at creation

    // The container takes the element; each returns it.
    TgeoPolyVertex3D* AddVertex(std::unique_ptr<TgeoPolyVertex3D> vertex);
    TgeoPolyEdge3D* AddEdge(std::unique_ptr<TgeoPolyEdge3D> edge);
    TgeoPolyWing3D* AddWing(std::unique_ptr<TgeoPolyWing3D> wing);
    TgeoPolyFace3D* AddFace(std::unique_ptr<TgeoPolyFace3D> face);
    TgeoPolyBody3D* AddBody(std::unique_ptr<TgeoPolyBody3D> body);
    // Whether the container owns the object as one of its elements.
    bool Holds(const TObject* object) const;
    // Lets go of an element without freeing it (its owner frees it).
    void Forget(const TgeoPolyElement3D* element);

    int VertexCount() const { return static_cast<int>(fVertices.size()); }
    TgeoPolyVertex3D* GetVertex(int index) const { return fVertices.at(static_cast<size_t>(index)).get(); }
    int EdgeCount() const { return static_cast<int>(fEdges.size()); }
    TgeoPolyEdge3D* GetEdge(int index) const { return fEdges.at(static_cast<size_t>(index)).get(); }
    int WingCount() const { return static_cast<int>(fWings.size()); }
    TgeoPolyWing3D* GetWing(int index) const { return fWings.at(static_cast<size_t>(index)).get(); }
    int FaceCount() const { return static_cast<int>(fFaces.size()); }
    TgeoPolyFace3D* GetFace(int index) const { return fFaces.at(static_cast<size_t>(index)).get(); }
    int BodyCount() const { return static_cast<int>(fBodies.size()); }
    TgeoPolyBody3D* GetBody(int index) const { return fBodies.at(static_cast<size_t>(index)).get(); }

private:
    std::vector<std::unique_ptr<TgeoPolyVertex3D>> fVertices;
    std::vector<std::unique_ptr<TgeoPolyEdge3D>> fEdges;
    std::vector<std::unique_ptr<TgeoPolyWing3D>> fWings;
    std::vector<std::unique_ptr<TgeoPolyFace3D>> fFaces;
    std::vector<std::unique_ptr<TgeoPolyBody3D>> fBodies;
};

// Registers the readers and writers of the six records ("POLYVERTEX3D",
// "POLYEDGE3D", "POLYWING3D", "POLYFACE3D", "POLYBODY3D",
// "POLYWINGEDEDGES3D").
void RegisterWingedEdgeFilers(TspFilerHierarchy& hierarchy);

} // namespace sy
