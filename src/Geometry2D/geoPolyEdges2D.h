#pragma once
// The directed edge graph in which the Boolean operations assemble their
// result loops: pieces classified inside the other operand (or on its boundary
// with the same direction) become edges, and loops are traced turning as far
// left as possible.

#include "Geometry2D/geoPolyLoops2D.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace sy
{

class TgeoPolyEdges2D;

struct TgeoPolyVertex2D
{
    double X, Y;
    std::vector<int> Incoming; // edges ending here
    std::vector<int> Outgoing; // edges starting here
    // Outgoing count when it equals the incoming count, else -1.
    int Degree() const { return Outgoing.size() == Incoming.size() ? static_cast<int>(Outgoing.size()) : -1; }
};

struct TgeoPolyEdge2D
{
    std::uint8_t Used = 0;
    std::uint8_t Visited = 0;
    int Start = -1; // vertex index, -1 once detached
    int End = -1;
    bool Alive = true;
    bool Flagged() const { return Used || Visited; }
};

// A start vertex and the path of vertices reached from it.
struct TgeoPolyVertexList2D
{
    int Start = -1;
    std::vector<int> Path;
    int Last() const { return Path.empty() ? Start : Path.back(); }
};

class TgeoPolyEdges2D
{
public:
    explicit TgeoPolyEdges2D(double AEdgeTol);
    ~TgeoPolyEdges2D();
    TgeoPolyEdges2D(const TgeoPolyEdges2D&) = delete;
    TgeoPolyEdges2D& operator=(const TgeoPolyEdges2D&) = delete;

    const double EdgeTol;

    void Clear();
    void AddEdges(const TgeoEdgeList2D& EdgeList, double Tol);
    void AddGraphEdge(const TgeoLine2D& Edge, double Tol)
    {
        AddGraphEdgeXY(Edge.P1.X, Edge.P1.Y, Edge.P2.X, Edge.P2.Y, Edge.Kind, Tol);
    }
    std::unique_ptr<TgeoPolyLoops2D> LoopsFromEdges(const TgeoEdgeList2D& EdgeList, double Tol);
    std::unique_ptr<TgeoPolyLoops2D> BuildLoops();

    std::unique_ptr<TgeoPolyLoops2D> Combine(int OrientationA, const TgeoPolygon2D& A, double Tol,
                                             const TgeoPolygon2D& B, int OrientationB);
    std::unique_ptr<TgeoPolyLoops2D> Intersect(const TgeoPolygon2D& A, const TgeoPolygon2D& B, double Tol)
    {
        return Combine(1, A, Tol, B, 1);
    }
    std::unique_ptr<TgeoPolyLoops2D> Subtract(const TgeoPolygon2D& A, const TgeoPolygon2D& B, double Tol)
    {
        return Combine(1, A, Tol, B, -1);
    }
    std::unique_ptr<TgeoPolyLoops2D> Unite(const TgeoPolygon2D& A, const TgeoPolygon2D& B, double Tol);

    std::unique_ptr<TgeoPolyLoops2D> CombineEdgeLists(int OrientationA, const TgeoEdgeList2D& A, double Tol,
                                                      const TgeoEdgeList2D& B, int OrientationB);
    std::unique_ptr<TgeoPolyLoops2D> IntersectEdges(const TgeoEdgeList2D& A, const TgeoEdgeList2D& B,
                                                    double Tol)
    {
        return CombineEdgeLists(1, A, Tol, B, 1);
    }
    std::unique_ptr<TgeoPolyLoops2D> SubtractEdges(const TgeoEdgeList2D& A, const TgeoEdgeList2D& B,
                                                   double Tol)
    {
        return CombineEdgeLists(1, A, Tol, B, -1);
    }
    std::unique_ptr<TgeoPolyLoops2D> UniteEdges(const TgeoEdgeList2D& A, const TgeoEdgeList2D& B, double Tol);
    // Op '&' intersects, '-' subtracts, anything else unites.
    std::unique_ptr<TgeoPolyLoops2D> CombineEdgesByOperator(const TgeoEdgeList2D& A, const TgeoEdgeList2D& B,
                                                            double Tol, char Op);
    std::unique_ptr<TgeoPolyLoops2D> LeftOfLine(const TgeoPolygon2D& Polygon, const TgeoLine2D& Line,
                                                double Extension, double Tol);

    int GetVertexCount() const { return static_cast<int>(fVertices.size()); }
    int GetEdgeCount() const { return static_cast<int>(fEdges.size()); }

private:
    void AddGraphEdgeXY(double X1, double Y1, double X2, double Y2, int Kind, double Tol);
    void AddPieces(const std::vector<struct TgeoBSPPiece2D>& Pieces, double Tol);
    // The loops of the classified pieces of two operands.
    std::unique_ptr<TgeoPolyLoops2D> LoopsOfPieces(const std::vector<struct TgeoBSPPiece2D>& Pieces, double Tol);
    int FindOrAddVertex(double X, double Y, double Tol);
    void Cleanup();
    void CompactGraph();
    std::vector<int> OrderVertices() const;
    bool TraceLoop(int Start, int FirstEnd, class TLoopCollector& Result);
    void SortOutgoing(int Vertex, int Prev);

    std::vector<TgeoPolyVertex2D> fVertices;
    std::vector<TgeoPolyEdge2D> fEdges;
    // Vertex look-up: a grid of cells no smaller than the merge distance; each
    // cell heads a chain of vertices through fNextInCell.
    std::unique_ptr<class TCellTable> fGrid;
    std::vector<int> fNextInCell;
    double fCell = 0;
    size_t fExpected = 0;
    // Vertices the traces of one BuildLoops may still enter before each
    // trace is held to a walk without detours (see TraceLoop), and the
    // number of edges alive when it started.
    size_t fTraceBudget = 0, fTraceEdges = 0;
};

} // namespace sy
