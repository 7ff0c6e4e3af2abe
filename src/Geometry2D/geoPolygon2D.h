/*
 * Declares a closed polygon in the plane with its measures, Boolean operations, clipping, offsets
 * and shape tests, along with a cleaning service and a small property view. The vertices sit in
 * one array and the edge from the last vertex back to the first is implied, so edge and vertex
 * indices wrap around. Direction matters: Normalize leaves the vertices counter-clockwise and
 * records the earlier direction in Orientation, and code that reads edge directions, such as the
 * volume integration in geoPolynoms.cpp, normalises first. Methods that produce new shapes hand
 * them over as unique_ptr, while those without const may change the polygon itself.
 */
#pragma once
// The closed plan polygon: vertices with edge tags, orientation after
// normalisation, area, centroid, point position, Boolean operations with other
// polygons and loop sets, clipping, offsets and shape tests.

#include "Geometry2D/geoEdgeList2D.h"
#include "Geometry2D/geoPoint2D.h"
#include "Utils/utlBoxed.h"

#include <memory>
#include <string>
#include <vector>

namespace sy
{

// A name is enough for types used here only by reference or inside a unique_ptr in a declaration.
// Code that calls a method returning such a pointer needs the full type, because destroying the
// unique_ptr deletes the object.
class TgeoPolyLoops2D;
class TgeoSystem2D;
class TgeoRelBBox2D;
class TgeoBSPTree2D;
class TgeoPointList2D;

// The outline closes by itself: the first vertex is not repeated at the end. Four vertices
// therefore make four edges, and edge 3 runs from vertex 3 to vertex 0.
class TgeoPolygon2D : public TgeoObject2D
{
    SY_CLASS(TgeoPolygon2D, TgeoObject2D)
    TgeoPolygon2D();
    // The user object has a single owner, so a memberwise copy is impossible; duplicates are made
    // through CreateCopy or AssignPolygon. Deleting the copy operations also leaves the class
    // without move operations, which is why polygons travel as unique_ptr.
    TgeoPolygon2D(const TgeoPolygon2D&) = delete;
    TgeoPolygon2D& operator=(const TgeoPolygon2D&) = delete;
    ~TgeoPolygon2D() override;

    // 0 never normalised; afterwards 1 (was counter-clockwise, outer loop) or
    // -1 (was clockwise, a hole) while the vertices run counter-clockwise.
    int Orientation = 0;
    // 1 left of a splitting line, -1 right of it.
    int Mark = 0;

    static std::unique_ptr<TgeoPolygon2D> Create() { return std::make_unique<TgeoPolygon2D>(); }
    static std::unique_ptr<TgeoPolygon2D> CreateRect(double X1, double Y1, double X2, double Y2);

    // TgeoObject2D
    bool IsEqual(const TgeoObject2D& Other, double Tol) const override;
    // Returns the copy through the base type, so code that holds only a TgeoObject2D still gets a
    // complete polygon that it owns.
    std::unique_ptr<TgeoObject2D> Clone() const override { return CreateCopy(); }
    void Assign(const TgeoObject2D& Source) override;
    void Translate(double DX, double DY) override;
    void Rotate(double Angle, double CX, double CY) override;
    void ScaleXY(double SX, double SY) override;
    void Transform(const TgeoTransform2D& T) override;
    void MirrorAtPoint(double X, double Y) override;
    void MirrorAtLine(double X1, double Y1, double X2, double Y2) override;
    // Mark, the vertex count, then X and Y of every vertex. Orientation and
    // tags are not stored.
    void WriteData(int32_t Key, IspFieldWriter& Writer) const override;
    bool ReadData(IspDataBlockReader& Reader) override;

    // Construction and vertex list. Vertex pointers stay valid until the
    // vertex list changes.
    void SetRect(double X1, double Y1, double X2, double Y2);
    void SetAroundLine(const TgeoLine2D& Line, double Distance);
    void AddPoint(double X, double Y, double Tol);
    void AddPointOf(const TgeoPoint2D& P, double Tol) { AddPoint(P.X, P.Y, Tol); }
    // Adds the vertex without any tolerance test, so a repeated point is kept. Growth can move the
    // whole array, which ends the life of vertex pointers and references taken earlier.
    void AppendXY(double X, double Y) { fVertices.emplace_back(X, Y); }
    // Room for this many vertices in one block, for a polygon filled vertex
    // by vertex whose count is known (no growth steps).
    void Reserve(int Count) { fVertices.reserve(Count > 0 ? static_cast<size_t>(Count) : 0); }
    int GetCount() const { return static_cast<int>(fVertices.size()); }
    // Whether a user object rides along (copies clone it).
    bool HasUserObject() const { return fUserObject != nullptr; }
    bool IsEmpty() const { return fVertices.empty(); }
    // Returns null for an index outside 0 to GetCount() - 1. The first, last and next accessors go
    // through this check.
    TgeoPoint2D* GetPoint(int Index)
    {
        return Index < 0 || Index >= GetCount() ? nullptr : &fVertices[static_cast<size_t>(Index)];
    }
    const TgeoPoint2D* GetPoint(int Index) const
    {
        return Index < 0 || Index >= GetCount() ? nullptr : &fVertices[static_cast<size_t>(Index)];
    }
    // Unchecked access for the algorithms.
    const TgeoPoint2D& Vertex(int Index) const { return fVertices[static_cast<size_t>(Index)]; }
    TgeoPoint2D* GetFirstPoint() { return GetPoint(0); }
    // On an empty polygon this asks for index -1 and so yields null.
    TgeoPoint2D* GetLastPoint() { return GetPoint(GetCount() - 1); }
    // Needs at least one vertex, because the count is the divisor. With four vertices, index 3
    // leads to 0.
    int NextIndex(int Index) const { return (Index + 1) % GetCount(); }
    // The wrap is handled separately because -1 % n stays negative in C++. With four vertices,
    // index 0 leads to 3.
    int PrevIndex(int Index) const { return Index == 0 ? GetCount() - 1 : Index - 1; }
    TgeoPoint2D* GetNextPoint(int Index) { return GetPoint(NextIndex(Index)); }
    int GetPointTag(int Index) const;
    void SetPointTag(int Index, int Tag);
    void DeletePoint(int Index);
    void Clear();
    std::unique_ptr<TgeoPolygon2D> CreateCopy() const;
    void AssignPolygon(const TgeoPolygon2D& Source);
    std::unique_ptr<TgeoPolygon2D> CreateNormalizedCopy(double Tol) const;
    std::unique_ptr<TgeoPolygon2D> CreateReversedCopy() const;
    // Passing a normalised polygon's own Orientation gives back the direction it had before: -1
    // yields a reversed, clockwise copy for a hole. A sign of 0 counts as positive.
    std::unique_ptr<TgeoPolygon2D> CreateOrientedCopy(int Sign) const
    {
        return Sign < 0 ? CreateReversedCopy() : CreateCopy();
    }
    bool IsEqualPolygon(const TgeoPolygon2D& Other, double Tol) const;
    void Reverse();
    void SnapCoordinates();
    void GlobalToLocal(const TgeoSystem2D& System);
    void LocalToGlobal(const TgeoSystem2D& System);
    void SetFromEdgeIntersections(const TgeoEdgeList2D& Edges, bool TagFromFirst, double Tol);
    size_t GetMemorySize() const;
    // Stores a plain model-object reference with the polygon.
    void AttachObject(TObject* Object);
    TObject* GetAttachedObject() const;

    // Edges
    std::unique_ptr<TgeoLine2D> CreateEdge(int Index) const;
    std::unique_ptr<TgeoStraightLine2D> GetEdgeStraightLine(int Index) const;
    std::unique_ptr<TgeoEdgeList2D> CreateEdgeList() const;
    std::unique_ptr<TgeoEdgeList2D> CreateEdgeListReversed() const;
    bool GetEdgeVector(int Index, double& DX, double& DY, bool Normalize) const;
    int GetEdgeDirectionCode(int Index, double Tol) const;

    // Orientation and normalisation
    int IndexOfLowestVertex() const;
    int GetNeighbourIndex(int Index, bool Forward) const;
    // IsClockwiseWalk in geoPolygonCorners2D.h is meant to give the same answer for a plain vertex
    // list, so a change to one has to be carried into the other. There the square (0,0), (0,1),
    // (1,1), (1,0) has its lowest vertex at index 0; the outgoing edge is (0,1), the incoming one
    // (-1,0), their cross term is 1, and the walk is clockwise.
    bool IsClockwise() const;
    // Writes the flag only; the vertices keep their order.
    void SetOrientation(int Value) { Orientation = Value; }
    // Changes this object, so vertex indices and pointers obtained before the call should be
    // fetched again.
    void Normalize(double Tol);

    // Measures
    double GetArea() const;
    bool GetCentroid(double& X, double& Y) const;
    double GetMinX() const;
    double GetMinY() const;
    double GetMaxX() const;
    double GetMaxY() const;
    // ComputeVolume uses this as the constant height of an axis-parallel rectangle.
    double GetHeightSpan() const;
    TgeoQuadrantSet GetQuadrants(double X, double Y, double Tol) const;
    TgeoQuadrantSet GetQuadrantFlags(double X, double Y, double Tol) const { return GetQuadrants(X, Y, Tol); }

    // 1 inside, 0 on a vertex, 2 on an edge, -1 outside.
    int GetPointPosition(double X, double Y, double Tol) const;
    // The boundary counts as contained: the codes 0 for a vertex and 2 for an edge pass the test
    // just as 1 does, and only -1 fails.
    bool ContainsXY(double X, double Y, double Tol) const { return GetPointPosition(X, Y, Tol) >= 0; }
    bool ContainsPoint(const TgeoPoint2D& P, double Tol) const { return ContainsXY(P.X, P.Y, Tol); }

    // Boolean operations; the results are normalised and belong to the caller.
    std::unique_ptr<TgeoPolyLoops2D> Intersect(const TgeoPolygon2D& Other, double EdgeTol, double Tol) const;
    std::unique_ptr<TgeoPolyLoops2D> Unite(const TgeoPolygon2D& Other, double EdgeTol, double Tol) const;
    std::unique_ptr<TgeoPolyLoops2D> Subtract(const TgeoPolygon2D& Other, double EdgeTol, double Tol) const;
    bool IntersectWith(const TgeoPolygon2D& Other, double Tol);
    bool SubtractPolygon(const TgeoPolygon2D& Other, double Tol);
    std::unique_ptr<TgeoPolyLoops2D> CutAtLine(const TgeoLine2D& Line, double Tol);
    bool KeepLeftOfLine(const TgeoLine2D& Line, double Tol);
    std::unique_ptr<TgeoPolyLoops2D> SplitAtLine(const TgeoLine2D& Line, double Tol);
    std::unique_ptr<TgeoPolyLoops2D> CombineWithLoops(const TgeoPolyLoops2D& Loops, char Op,
                                                      double Tol) const;
    std::unique_ptr<TgeoPolyLoops2D> SubtractLoops(const TgeoPolyLoops2D& Loops, double Tol) const;
    std::unique_ptr<TgeoPolyLoops2D> SubtractLoopsNormalized(const TgeoPolyLoops2D& Loops, double Tol) const;

    // Clipping with a BSP tree
    void ClipLine(const TgeoLine2D& Line, TgeoEdgeList2D& Edges);
    void ClipEdges(const TgeoEdgeList2D& EdgeList, TgeoEdgeList2D& Edges);
    void GetPartsInside(const TgeoLine2D& Line, TgeoEdgeList2D& Edges, double Tol);
    void GetEdgePartsInside(const TgeoEdgeList2D& EdgeList, TgeoEdgeList2D& Edges, double Tol);
    void ClipEdgesInside(const TgeoEdgeList2D& EdgeList, TgeoEdgeList2D& Edges, double Tol)
    {
        GetEdgePartsInside(EdgeList, Edges, Tol);
    }
    void GetPartsOutside(const TgeoLine2D& Line, TgeoEdgeList2D& Edges, double Tol);
    void GetEdgePartsOutside(const TgeoEdgeList2D& EdgeList, TgeoEdgeList2D& Edges, double Tol);
    bool ClipToLine(TgeoLine2D& Line, double Tol);
    bool ContainsPolygon(const TgeoPolygon2D& Other, double Tol) const;
    double GetDistanceTo(const TgeoPolygon2D& Other, double Tol) const;
    bool IsApart(TgeoPolygon2D& Other, double Distance, double MinArea, double Tol);
    std::unique_ptr<TgeoEdgeList2D> GetCommonEdges(const TgeoPolygon2D& Other, bool SameDirection,
                                                   double Tol) const;

    // Offsets
    void OffsetEdge(int Index, bool KeepDirection, double Distance);
    void ReplaceEdge(int Index, const TgeoLine2D& Line, bool KeepDirection);
    void Offset(bool KeepDirection, double Distance);
    void Inset(bool KeepDirection, double Distance);

    // Shape tests
    double GetVertexTurn(int Index) const;
    bool IsReflexVertex(int Index, double Tol) const;
    bool IsConvex(double Tol) const;
    void GetReflexVertices(TBoxedIntegerArray& Array, double Tol) const;
    std::unique_ptr<TBoxedIntegerArray> CreateReflexVertexArray(double Tol) const;
    int CountReflexRightCorners(double Tol) const;
    // ComputeVolume and ComputeCentroid skip the integration when this is true, so a true answer
    // has to mean that the height is the same over the full x range.
    bool IsAxisParallelQuad(double Tol) const;
    bool HasRightAngles(double Tol) const;
    bool HasNoDuplicateVertices(double Tol) const;
    bool IsSelfIntersecting(double Tol) const;
    void GetTouchingSides(const TgeoPolygon2D& Other, TBoxedIntegerArray& Array, double Tol) const;
    bool IsSameOutline(const TgeoPolygon2D& Other, double Tol) const;
    std::unique_ptr<TgeoRelBBox2D> GetLongestEdgeBox(bool SnapAxis, double Tol) const;
    void SetConvexHull(TgeoPointList2D& Points, double Tol);
    std::unique_ptr<TgeoPolygon2D> CreateConvexHull() const;

    // Bridging a hole into an outline
    bool FindNearestEdgeVertex(const TgeoPolygon2D& Loop, int& EdgeIndex, int& VertexIndex) const;
    bool FindNearestVertices(const TgeoPolygon2D& Loop, int& I, int& J) const;
    void InsertLoop(int EdgeIndex, const TgeoPoint2D* BridgePoint, int VertexIndex,
                    const TgeoPolygon2D& Loop);

private:
    // Held by value in one block, hence the limited life of vertex pointers.
    std::vector<TgeoPoint2D> fVertices;
    // Owned by the polygon and destroyed with it; null when there is none.
    std::unique_ptr<TgeoUserObject> fUserObject;
    // Lets CleanPolygon work on the vertex array directly instead of through the public methods.
    friend class TgeoPolyNormalizer2D;
};

int GetCornerCode(const TgeoPoint2D& Prev, const TgeoPoint2D& Vertex, const TgeoPoint2D& Next, double Tol);

// Removes repeated and collinear vertices. A process-wide stateless service.
class TgeoPolyNormalizer2D
{
public:
    static TgeoPolyNormalizer2D& Instance();
    void CleanPolygon(TgeoPolygon2D& Polygon, double Tol) const;

    // With copies deleted and the constructor and destructor private, outside code can reach the
    // service only through Instance().
    TgeoPolyNormalizer2D(const TgeoPolyNormalizer2D&) = delete;
    TgeoPolyNormalizer2D& operator=(const TgeoPolyNormalizer2D&) = delete;

private:
    TgeoPolyNormalizer2D() = default;
    ~TgeoPolyNormalizer2D() = default;
};

// Holds one polygon (normalised on creation, the caller's object changes).
class TgeoPolyProperties2D
{
public:
    // Keeps a reference to the polygon, not a copy, so the polygon must outlive this object.
    explicit TgeoPolyProperties2D(TgeoPolygon2D& Polygon);
    // Reads the live polygon, so vertices added or removed later show in the count.
    int GetCount() const { return fPolygon.GetCount(); }
    bool TouchesPolygon(const TgeoPolygon2D& Other, double Tol) const;

private:
    TgeoPolygon2D& fPolygon;
};

} // namespace sy
