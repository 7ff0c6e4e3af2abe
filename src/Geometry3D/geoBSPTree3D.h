#pragma once
// Space partition trees of faces and the Boolean meshing built on them: the
// 3D view cuts the slots of a brick out of the brick's body. Every face of
// each mesh is classified against a tree built from the other mesh; the
// difference keeps what lies outside the cutter and the cutter's faces
// inside the body turned round, then merges coplanar pieces into larger
// faces. All 2D work in a node is done in the node's own plane system.

#include "Geometry2D/geoPolyLoops2D.h"
#include "Geometry3D/geoPolygon3D.h"
#include "Utils/utlRtti.h"

#include <memory>
#include <vector>

namespace sy
{

// A list of faces that owns them or not, as chosen at creation.
class TgeoBSPFaceList3D
{
public:
    explicit TgeoBSPFaceList3D(bool ownsFaces) : fOwns(ownsFaces) {}
    TgeoBSPFaceList3D(const TgeoBSPFaceList3D&) = delete;
    TgeoBSPFaceList3D& operator=(const TgeoBSPFaceList3D&) = delete;

    bool OwnsFaces() const { return fOwns; }
    // An owning list takes the face; a list that does not own its faces
    // stores the pointer and the caller keeps the face alive.
    void Add(std::unique_ptr<TgeoPolygon3D> face);
    void Add(TgeoPolygon3D* face);
    void Clear() { fItems.clear(); }
    int Count() const { return static_cast<int>(fItems.size()); }
    TgeoPolygon3D* GetFace(int index) const { return fItems.at(static_cast<size_t>(index)).Face; }
    // Hands an owned face to the caller; its slot then holds no face.
    std::unique_ptr<TgeoPolygon3D> Extract(int index);

private:
    struct TEntry
    {
        TgeoPolygon3D* Face;
        std::unique_ptr<TgeoPolygon3D> Owned;
    };
    bool fOwns;
    std::vector<TEntry> fItems;
};

class TgeoLine3D;
class TgeoLineList3D;

class TgeoBSPNode3D : public TObject
{
    SY_CLASS(TgeoBSPNode3D, TObject)
public:
    // A node of the face's plane, with a region -1 behind and +1 in front.
    explicit TgeoBSPNode3D(const TgeoPolygon3D& face);
    TgeoBSPNode3D(const TgeoBSPNode3D&) = delete;
    TgeoBSPNode3D& operator=(const TgeoBSPNode3D&) = delete;
    ~TgeoBSPNode3D() override;

    std::unique_ptr<TgeoMatrix3D> LocalToGlobal;
    std::unique_ptr<TgeoMatrix3D> GlobalToLocal;
    std::unique_ptr<TgeoPlane3D> Plane;
    // The faces lying in the node's plane, in the node's 2D system.
    std::unique_ptr<TgeoPolyLoops2D> Loops;
    // The front side is where the plane's signed distance is positive.
    std::unique_ptr<TgeoBSPNode3D> Front;
    std::unique_ptr<TgeoBSPNode3D> Back;

    virtual void Initialize(const TgeoPolygon3D& face);
    // Each returns the node that takes self's place (self itself, or a
    // replacement when self is destroyed).
    virtual std::unique_ptr<TgeoBSPNode3D> MakeEmpty(std::unique_ptr<TgeoBSPNode3D> self);
    virtual std::unique_ptr<TgeoBSPNode3D> InsertPolygon(std::unique_ptr<TgeoBSPNode3D> self,
                                                         const TgeoPolygon3D& face, double tolerance);
    virtual void ClipLine(const TgeoLine3D& line, TgeoLineList3D& lines, double tolerance) const;
    virtual void ClipPolygon(const TgeoPolygon3D& face, TgeoBSPFaceList3D& faces, double tolerance) const;

    // The pieces of a face spanning the node's plane, each classified
    // against that plane; nothing when the planes do not meet.
    void SplitPolygon(const TgeoPolygon3D& face, TgeoBSPFaceList3D& pieces, double tolerance) const;

protected:
    TgeoBSPNode3D() = default;

private:
    std::unique_ptr<TgeoPolygon3D> FaceFrom2D(const TgeoPolygon2D& loop, const TgeoVector3D& normal,
                                              double tolerance) const;
};

// A leaf: -1 inside (behind the faces), +1 outside, 0 for the single leaf of
// an empty tree.
class TgeoBSPRegion3D : public TgeoBSPNode3D
{
    SY_CLASS(TgeoBSPRegion3D, TgeoBSPNode3D)
public:
    explicit TgeoBSPRegion3D(double value) : Value(value) {}

    double Value;

    void Initialize(const TgeoPolygon3D& face) override;
    std::unique_ptr<TgeoBSPNode3D> MakeEmpty(std::unique_ptr<TgeoBSPNode3D> self) override;
    std::unique_ptr<TgeoBSPNode3D> InsertPolygon(std::unique_ptr<TgeoBSPNode3D> self,
                                                 const TgeoPolygon3D& face, double tolerance) override;
    void ClipLine(const TgeoLine3D& line, TgeoLineList3D& lines, double tolerance) const override;
    void ClipPolygon(const TgeoPolygon3D& face, TgeoBSPFaceList3D& faces, double tolerance) const override;
};

class TgeoBSPTree3D : public TObject
{
    SY_CLASS(TgeoBSPTree3D, TObject)
public:
    TgeoBSPTree3D();

    std::unique_ptr<TgeoBSPNode3D> Root;

    void Clear();
    void Build(const TgeoPolyMesh3D& mesh, double tolerance);
    void InsertPolygon(const TgeoPolygon3D& face, double tolerance);
    void ClipPolygon(const TgeoPolygon3D& face, TgeoBSPFaceList3D& faces, double tolerance) const;
    // Every piece takes a copy of its face's normal.
    void ClipMesh(const TgeoPolyMesh3D& mesh, TgeoBSPFaceList3D& faces, double tolerance) const;
};

// The pieces of B classified against a tree built from A.
void ClipMeshByMesh(const TgeoPolyMesh3D& a, const TgeoPolyMesh3D& b, double tolerance,
                    TgeoBSPFaceList3D& faces);

// Faces of one plane, merged into as few faces as their 2D union allows.
class TgeoFaceUnion3D : public TObject
{
    SY_CLASS(TgeoFaceUnion3D, TObject)
public:
    explicit TgeoFaceUnion3D(const TgeoPolygon3D& face);

    std::unique_ptr<TgeoMatrix3D> GlobalToLocal;
    std::unique_ptr<TgeoMatrix3D> LocalToGlobal;
    std::unique_ptr<TgeoPlane3D> Plane;
    TgeoBSPFaceList3D Faces{true};

    // Adds a copy of the face when its plane is the union's (or, with
    // allowOpposite, the union's plane turned round).
    bool TryAdd(const TgeoPolygon3D& face, bool allowOpposite, double tolerance);
    void Emit(TgeoPolyMesh3D& mesh, double tolerance) const;
};

class TgeoFaceUnioning3D : public TObject
{
    SY_CLASS(TgeoFaceUnioning3D, TObject)
public:
    explicit TgeoFaceUnioning3D(bool allowOpposite) : AllowOpposite(allowOpposite) {}

    bool AllowOpposite;

    void Add(const TgeoPolygon3D& face, double tolerance);
    int Count() const { return static_cast<int>(fUnions.size()); }
    TgeoFaceUnion3D* GetUnion(int index) const { return fUnions.at(static_cast<size_t>(index)).get(); }

private:
    std::vector<std::unique_ptr<TgeoFaceUnion3D>> fUnions;
};

class TgeoBooleanMeshing3D
{
public:
    // A new mesh: A minus B.
    static std::unique_ptr<TgeoPolyMesh3D> Subtract(const TgeoPolyMesh3D& a, const TgeoPolyMesh3D& b,
                                                    double tolerance);
    // A new mesh with the coplanar faces of the list merged.
    static std::unique_ptr<TgeoPolyMesh3D> UnionFaces(const TgeoBSPFaceList3D& faces, double tolerance);
};

} // namespace sy
