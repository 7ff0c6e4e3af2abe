#pragma once
// The owning list in which polygon edges and clipping pieces travel, each
// with its Kind: 0 on a boundary with its direction (or a plain polygon
// edge), 1 inside, -1 outside, 3 on a boundary against its direction, -2 not
// yet decided.

#include "Geometry2D/geoLine2D.h"

#include <memory>
#include <vector>

namespace sy
{

class TgeoEdgeList2D
{
public:
    TgeoEdgeList2D() = default;
    TgeoEdgeList2D(const TgeoEdgeList2D&) = delete;
    TgeoEdgeList2D& operator=(const TgeoEdgeList2D&) = delete;

    void Clear() { fEdges.clear(); }
    int GetCount() const { return static_cast<int>(fEdges.size()); }
    bool IsEmpty() const { return fEdges.empty(); }
    TgeoLine2D* GetEdge(int Index) const
    {
        return Index < 0 || Index >= GetCount() ? nullptr : fEdges[static_cast<size_t>(Index)].get();
    }
    TgeoLine2D* GetFirstEdge() const { return GetEdge(0); }
    void Exchange(int I, int J);
    // Appended (and owned) when longer than MinLength, else freed.
    void AddEdge(std::unique_ptr<TgeoLine2D> Line, int Kind, double MinLength);
    int AddEdgeXY(int Kind, double X1, double Y1, double X2, double Y2);
    int AddEdgeBetween(const TgeoPoint2D& P1, const TgeoPoint2D& P2, int Kind)
    {
        return AddEdgeXY(Kind, P1.X, P1.Y, P2.X, P2.Y);
    }
    void AddEdgeCopy(const TgeoLine2D* Line, int Kind)
    {
        if (Line)
            AddEdgeBetween(Line->P1, Line->P2, Kind);
    }
    // Appends without any test (internal moves of pieces).
    void Append(std::unique_ptr<TgeoLine2D> Line) { fEdges.push_back(std::move(Line)); }
    std::unique_ptr<TgeoLine2D> Extract(int Index) { return std::move(fEdges[static_cast<size_t>(Index)]); }
    void TakeEdges(TgeoEdgeList2D& Other);
    std::unique_ptr<TgeoEdgeList2D> CreateCopy() const;
    std::unique_ptr<TgeoEdgeList2D> CreateReversedCopy() const;
    std::unique_ptr<TgeoEdgeList2D> CreateOrientedCopy(int Sign) const
    {
        return Sign < 0 ? CreateReversedCopy() : CreateCopy();
    }
    void MergeCollinear(double Tol);
    double GetMinDistance(double X, double Y) const;
    void Reserve(size_t N) { fEdges.reserve(N); }

private:
    std::vector<std::unique_ptr<TgeoLine2D>> fEdges;
};

} // namespace sy
