#pragma once
// The directed edge graph in which the Boolean operations assemble their
// result loops: pieces classified inside the other operand (or on its boundary
// with the same direction) become edges, and loops are traced turning as far
// left as possible.

#include "Geometry2D/geoPolyLoops2D.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace sy
{

class TgeoPolyEdges2D;

// A vertex's edge indices in insertion order. Nearly every vertex of a
// Boolean result has one or two edges each way, so the first two live in the
// list itself and only busier vertices allocate.
class TgeoEdgeIndexList
{
public:
    TgeoEdgeIndexList() = default;
    TgeoEdgeIndexList(const TgeoEdgeIndexList& Other) { Append(Other); }
    TgeoEdgeIndexList(TgeoEdgeIndexList&& Other) noexcept { Take(Other); }
    TgeoEdgeIndexList& operator=(const TgeoEdgeIndexList& Other)
    {
        if (this != &Other)
        {
            fSize = 0;
            Append(Other);
        }
        return *this;
    }
    TgeoEdgeIndexList& operator=(TgeoEdgeIndexList&& Other) noexcept
    {
        if (this != &Other)
        {
            delete[] fHeap;
            fHeap = nullptr;
            Take(Other);
        }
        return *this;
    }
    ~TgeoEdgeIndexList() { delete[] fHeap; }

    int* begin() { return Data(); }
    int* end() { return Data() + fSize; }
    const int* begin() const { return Data(); }
    const int* end() const { return Data() + fSize; }
    size_t size() const { return fSize; }
    bool empty() const { return fSize == 0; }
    int& operator[](size_t I) { return Data()[I]; }
    int operator[](size_t I) const { return Data()[I]; }
    void clear() { fSize = 0; }
    void push_back(int Value)
    {
        if (fSize == fCapacity)
            Grow();
        Data()[fSize++] = Value;
    }
    // Removes the entry at It, keeping the order of the rest.
    void erase(int* It)
    {
        for (int* p = It; p + 1 < end(); ++p)
            *p = p[1];
        --fSize;
    }
    // Removes the first entry equal to Value, if there is one.
    void Remove(int Value)
    {
        for (int* p = begin(); p < end(); ++p)
            if (*p == Value)
            {
                erase(p);
                return;
            }
    }

private:
    static constexpr std::uint32_t kInline = 2;
    int* Data() { return fHeap ? fHeap : fInline; }
    const int* Data() const { return fHeap ? fHeap : fInline; }
    void Append(const TgeoEdgeIndexList& Other)
    {
        for (int v : Other)
            push_back(v);
    }
    void Take(TgeoEdgeIndexList& Other)
    {
        fSize = Other.fSize;
        fCapacity = Other.fCapacity;
        fHeap = Other.fHeap;
        if (!fHeap)
            for (std::uint32_t i = 0; i < fSize; ++i)
                fInline[i] = Other.fInline[i];
        Other.fHeap = nullptr;
        Other.fSize = 0;
        Other.fCapacity = kInline;
    }
    void Grow()
    {
        std::uint32_t capacity = fCapacity * 2;
        int* heap = new int[capacity];
        for (std::uint32_t i = 0; i < fSize; ++i)
            heap[i] = Data()[i];
        delete[] fHeap;
        fHeap = heap;
        fCapacity = capacity;
    }
    int* fHeap = nullptr;
    std::uint32_t fSize = 0, fCapacity = kInline;
    int fInline[kInline] = {};
};

struct TgeoPolyVertex2D
{
    double X, Y;
    TgeoEdgeIndexList Incoming; // edges ending here
    TgeoEdgeIndexList Outgoing; // edges starting here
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

// The order in which an exchange sort leaves positions 0 .. n-1 of Keys: for
// k = 0, 1, .. the first position at or after k holding the smallest key is
// exchanged with position k. Equal keys make the exchanges visible, so this
// is not a plain (or stable) sort. Keys compare as pairs. A NaN second part
// leaves no smallest key to find; the result is then still a permutation.
std::vector<int> ExchangeSortOrder(const std::vector<std::pair<int, double>>& Keys);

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
    void CloseGaps();
    void MergeVertex(int From, int Into);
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
    // The vertex the last look-up answered, and whether every vertex was
    // added with a merge distance of at least 0 (so no two coincide).
    int fLastVertex = -1;
    bool fNoCoincidentVertices = true;
    // The largest merge distance edges were added with.
    double fMergeTol = 0;
    // Vertices the traces of one BuildLoops may still enter before each
    // trace is held to a walk without detours (see TraceLoop), and the
    // number of edges alive when it started.
    size_t fTraceBudget = 0, fTraceEdges = 0;
};

} // namespace sy
