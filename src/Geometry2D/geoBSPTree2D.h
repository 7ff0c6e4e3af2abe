#pragma once
// Binary space partition of the plane built from the edges of one polygon or
// edge list. Classifies lines into pieces inside (1), outside (-1) or on the
// boundary with (0) or against (3) its direction, classifies points and
// estimates distances to the boundary.

#include "Geometry2D/geoEdgeList2D.h"
#include "Geometry2D/geoLine2D.h"

#include <array>
#include <memory>
#include <vector>

namespace sy
{

class TgeoPolygon2D;

// A piece of a line during classification.
struct TgeoBSPPiece2D
{
    double X1, Y1, X2, Y2;
    int Kind;
};

class TgeoBSPRegion2D
{
public:
    explicit TgeoBSPRegion2D(int Code = 0) : RegionCode(Code) {}
    TgeoBSPRegion2D(const TgeoBSPRegion2D&) = delete;
    TgeoBSPRegion2D& operator=(const TgeoBSPRegion2D&) = delete;
    virtual ~TgeoBSPRegion2D() = default;

    // 1 left of the dividing edge above (inside), -1 right of it, 0 empty tree.
    int RegionCode;

    virtual std::unique_ptr<TgeoBSPRegion2D> Clone() const;
    virtual void Assign(const TgeoBSPRegion2D& Source) { RegionCode = Source.RegionCode; }
    // Returns the region that takes this one's place (a leaf turns into a node).
    virtual std::unique_ptr<TgeoBSPRegion2D> InsertEdge(std::unique_ptr<TgeoBSPRegion2D> Self,
                                                        const TgeoBSPPiece2D& Edge, double Tol);
    virtual int ClassifyPoint(const TgeoPoint2D& P, double Tol) const
    {
        (void)P, (void)Tol;
        return RegionCode;
    }
    virtual double GetDistance(const TgeoPoint2D& P, double Tol) const
    {
        (void)P, (void)Tol;
        return geoInfinite;
    }
    virtual void CollectEdgesPre(TgeoEdgeList2D&) const {}
    virtual void CollectEdgesIn(TgeoEdgeList2D&) const {}
    virtual void CollectEdgesPost(TgeoEdgeList2D&) const {}
    virtual void ClassifyPiece(const TgeoBSPPiece2D& Edge, std::vector<TgeoBSPPiece2D>& Result,
                               double Tol) const;
    void ClassifyEdge(const TgeoLine2D& Edge, TgeoEdgeList2D& Result, double Tol) const;
};

class TgeoBSPNode2D : public TgeoBSPRegion2D
{
public:
    TgeoBSPNode2D();
    explicit TgeoBSPNode2D(const TgeoBSPPiece2D& Edge);
    ~TgeoBSPNode2D() override;

    // The dividing line; its normal is the left unit normal of the creating edge.
    TgeoHNFLine2D Line;
    // Edges and pieces on the line, each in its own direction (Kind 0).
    std::vector<TgeoBSPPiece2D> Coincident;
    std::unique_ptr<TgeoEdgeList2D> CreateCoincidentList() const;
    std::unique_ptr<TgeoBSPRegion2D> PlusSide;
    std::unique_ptr<TgeoBSPRegion2D> MinusSide;

    std::unique_ptr<TgeoBSPRegion2D> Clone() const override;
    void Assign(const TgeoBSPRegion2D& Source) override;
    std::unique_ptr<TgeoBSPRegion2D> InsertEdge(std::unique_ptr<TgeoBSPRegion2D> Self,
                                                const TgeoBSPPiece2D& Edge, double Tol) override;
    int ClassifyPoint(const TgeoPoint2D& P, double Tol) const override;
    double GetDistance(const TgeoPoint2D& P, double Tol) const override;
    void CollectEdgesPre(TgeoEdgeList2D& Edges) const override;
    void CollectEdgesIn(TgeoEdgeList2D& Edges) const override;
    void CollectEdgesPost(TgeoEdgeList2D& Edges) const override;
    void ClassifyPiece(const TgeoBSPPiece2D& Edge, std::vector<TgeoBSPPiece2D>& Result,
                       double Tol) const override;

private:
    void ClassifyOnLine(const TgeoBSPPiece2D& Edge, std::vector<TgeoBSPPiece2D>& Result, double Tol) const;
};

// One coincident edge during classification: its straight line and the
// parameter interval (0, 1) on it.
struct TgeoBSPSection2D
{
    double X1, Y1, DX, DY;
    double ParamOf(double X, double Y) const;
};

// A parameter interval with its Kind; bounds pass through the zero snap.
struct TgeoBSPIntervall2D
{
    int Kind;
    double Start, End;
    TgeoBSPIntervall2D(int AKind, double AStart, double AEnd);
    int Direction() const { return Start < End ? 1 : (Start > End ? -1 : 0); }
    double Min() const { return Start < End ? Start : End; }
    double Max() const { return Start < End ? End : Start; }
};

class TgeoBSPTree2D
{
public:
    TgeoBSPTree2D();
    TgeoBSPTree2D(const TgeoBSPTree2D&) = delete;
    TgeoBSPTree2D& operator=(const TgeoBSPTree2D&) = delete;
    ~TgeoBSPTree2D();
    static std::unique_ptr<TgeoBSPTree2D> CreateFromPolygon(const TgeoPolygon2D& Polygon, double Tol);

    TgeoBSPRegion2D& GetRoot() const { return *fRoot; }
    void Reset();
    void SetSplitter(const TgeoLine2D& Line);
    void InsertEdge(const TgeoLine2D& Edge, double Tol);
    void BuildFromEdges(const TgeoEdgeList2D& Edges, double Tol);
    void AddPolygon(const TgeoPolygon2D& Polygon, double Tol);
    std::unique_ptr<TgeoEdgeList2D> ClassifyEdges(const TgeoEdgeList2D& Edges, double Tol) const;
    void ClassifyEdgesInto(const TgeoEdgeList2D& Edges, TgeoEdgeList2D& Result, double Tol) const;
    std::unique_ptr<TgeoEdgeList2D> ClassifyPolygonEdges(const TgeoPolygon2D& Polygon, double Tol) const;
    void ClassifyPolygonEdgesInto(const TgeoPolygon2D& Polygon, TgeoEdgeList2D& Result, double Tol) const;
    // Straight lines and rays are taken 100000 beyond their stored points.
    void ClipLine(const TgeoLine2D& Line, TgeoEdgeList2D& Result, double Tol) const;
    void ClassifyLine(const TgeoLine2D& Line, TgeoEdgeList2D& Result, double Tol) const
    {
        ClipLine(Line, Result, Tol);
    }
    std::unique_ptr<TgeoEdgeList2D> ClipLineToList(const TgeoLine2D& Line, double Tol) const;
    int ClassifyPoint(const TgeoPoint2D& P, double Tol) const { return fRoot->ClassifyPoint(P, Tol); }
    double GetDistance(const TgeoPoint2D& P, double Tol) const { return fRoot->GetDistance(P, Tol); }
    // Pieces with Kind 1, -1, 0 and any other Kind.
    void CountEdgeKinds(const TgeoPolygon2D& Polygon, double Tol, std::array<int, 4>& Counts) const;

    // Fast paths on raw pieces, in classification order.
    void ClassifyPiecesInto(const std::vector<TgeoBSPPiece2D>& Edges, std::vector<TgeoBSPPiece2D>& Result,
                            double Tol) const;
    void BuildFromPieces(const std::vector<TgeoBSPPiece2D>& Edges, double Tol);

private:
    std::unique_ptr<TgeoBSPRegion2D> fRoot;
};

std::unique_ptr<TgeoEdgeList2D> ClassifyPolygonPair(const TgeoPolygon2D& A, const TgeoPolygon2D& B,
                                                    double Tol);
// The same as raw pieces, for the Boolean operations. Shortcuts lets the walk
// jump over runs of nodes that provably pass a piece on unchanged; the
// pieces are the same either way (false is for checking that).
void ClassifyPolygonPairPieces(const TgeoPolygon2D& A, const TgeoPolygon2D& B, double Tol,
                               std::vector<TgeoBSPPiece2D>& Pieces, bool Shortcuts = true);
void ClassifyEdgeListPairPieces(const TgeoEdgeList2D& A, const TgeoEdgeList2D& B, double Tol,
                                std::vector<TgeoBSPPiece2D>& Pieces, bool Shortcuts = true);
std::unique_ptr<TgeoEdgeList2D> ClassifyEdgeListPair(const TgeoEdgeList2D& A, const TgeoEdgeList2D& B,
                                                     double Tol);

} // namespace sy
