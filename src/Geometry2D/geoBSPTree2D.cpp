#include "Geometry2D/geoBSPTree2D.h"

#include "Geometry2D/geoPolygon2D.h"
#include "Utils/utlSideBySide.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace sy
{

namespace
{

double PieceLength(const TgeoBSPPiece2D& e)
{
    return VectorLength(e.X2 - e.X1, e.Y2 - e.Y1);
}

TgeoBSPPiece2D PieceOf(const TgeoLine2D& l, int Kind)
{
    return {l.P1.X, l.P1.Y, l.P2.X, l.P2.Y, Kind};
}

// Splits a piece at a dividing line. Returns the number of pieces written.
int SplitPiece(const TgeoHNFLine2D& L, const TgeoBSPPiece2D& e, double Tol, TgeoBSPPiece2D out[2])
{
    double d1 = L.SignedDistanceXY(e.X1, e.Y1), d2 = L.SignedDistanceXY(e.X2, e.Y2);
    int s1 = d1 > Tol ? 1 : (d1 < -Tol ? -1 : 0);
    int s2 = d2 > Tol ? 1 : (d2 < -Tol ? -1 : 0);
    if (s1 == 0)
    {
        out[0] = {e.X1, e.Y1, e.X2, e.Y2, s2};
        return 1;
    }
    if (s2 != -s1)
    {
        out[0] = {e.X1, e.Y1, e.X2, e.Y2, s1};
        return 1;
    }
    if (std::abs(d1 - d2) <= geoZeroSnap)
        return 0;
    double t = d1 / (d1 - d2);
    double x = e.X1 + t * (e.X2 - e.X1), y = e.Y1 + t * (e.Y2 - e.Y1);
    out[0] = {e.X1, e.Y1, x, y, s1};
    out[1] = {x, y, e.X2, e.Y2, s2};
    return 2;
}

void AppendPieces(const std::vector<TgeoBSPPiece2D>& pieces, TgeoEdgeList2D& Result)
{
    Result.Reserve(static_cast<size_t>(Result.GetCount()) + pieces.size());
    for (auto& p : pieces)
    {
        auto l = std::make_unique<TgeoLine2D>(-1, p.X1, p.Y1, p.X2, p.Y2);
        l->Kind = p.Kind;
        Result.Append(std::move(l));
    }
}

void CollectClones(const std::vector<TgeoBSPPiece2D>& from, TgeoEdgeList2D& to)
{
    for (auto& c : from)
        to.AddEdge(std::make_unique<TgeoLine2D>(-1, c.X1, c.Y1, c.X2, c.Y2), 0, 1e-6);
}

bool OnPiece(const TgeoBSPPiece2D& c, const TgeoPoint2D& P, double Tol)
{
    return TgeoLine2D(-1, c.X1, c.Y1, c.X2, c.Y2).ContainsPoint(P, Tol);
}

bool IsAxisParallel(const TgeoBSPPiece2D& e)
{
    return std::abs(e.X2 - e.X1) < 1e-6 || std::abs(e.Y2 - e.Y1) < 1e-6;
}

bool IsOblique(const TgeoBSPPiece2D& e)
{
    return std::abs(e.X2 - e.X1) > 1e-6 && std::abs(e.Y2 - e.Y1) > 1e-6;
}

std::vector<TgeoBSPPiece2D> PiecesOf(const TgeoEdgeList2D& Edges)
{
    std::vector<TgeoBSPPiece2D> r;
    r.reserve(static_cast<size_t>(Edges.GetCount()));
    for (int i = 0; i < Edges.GetCount(); ++i)
        r.push_back(PieceOf(*Edges.GetEdge(i), Edges.GetEdge(i)->Kind));
    return r;
}

std::vector<TgeoBSPPiece2D> PiecesOfPolygon(const TgeoPolygon2D& Polygon)
{
    std::vector<TgeoBSPPiece2D> r;
    int n = Polygon.GetCount();
    r.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
    {
        const TgeoPoint2D &a = Polygon.Vertex(i), &b = Polygon.Vertex((i + 1) % n);
        TgeoBSPPiece2D e{a.X, a.Y, b.X, b.Y, 0};
        // The polygon's edge list leaves out edges not longer than 1e-6.
        if (PieceLength(e) > 1e-6)
            r.push_back(e);
    }
    return r;
}

} // namespace

double TgeoBSPSection2D::ParamOf(double X, double Y) const
{
    return (DX * (X - X1) + DY * (Y - Y1)) / (DX * DX + DY * DY);
}

TgeoBSPIntervall2D::TgeoBSPIntervall2D(int AKind, double AStart, double AEnd)
    : Kind(AKind), Start(SnapZero(AStart)), End(SnapZero(AEnd))
{
}

namespace
{
// Cuts every undecided candidate at one coincident piece (the collinear rule
// of a node). Returns false when the piece has no length to cut against.
bool CutCandidates(const TgeoBSPPiece2D& c, const std::vector<TgeoBSPPiece2D>& cands,
                   std::vector<TgeoBSPPiece2D>& next)
{
    TgeoBSPSection2D sec{c.X1, c.Y1, c.X2 - c.X1, c.Y2 - c.Y1};
    if (sec.DX * sec.DX + sec.DY * sec.DY == 0)
        return false;
    next.clear();
    for (auto& cand : cands)
    {
        if (cand.Kind != -2)
        {
            next.push_back(cand);
            continue;
        }
        TgeoBSPIntervall2D iv(-2, sec.ParamOf(cand.X1, cand.Y1), sec.ParamOf(cand.X2, cand.Y2));
        double cmin = iv.Min(), cmax = iv.Max();
        TgeoBSPIntervall2D parts[3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
        int np = 0;
        if (0 > cmax || 1 < cmin)
            parts[np++] = TgeoBSPIntervall2D(-1, cmin, cmax);
        else
        {
            if (cmin < 0)
                parts[np++] = TgeoBSPIntervall2D(-1, cmin, 0);
            parts[np++] = TgeoBSPIntervall2D(1, std::max(cmin, 0.0), std::min(cmax, 1.0));
            if (cmax > 1)
                parts[np++] = TgeoBSPIntervall2D(-1, 1, cmax);
        }
        bool same = iv.Direction() >= 0;
        for (int i = 0; i < np; ++i)
        {
            double s = parts[i].Start, e = parts[i].End;
            int kind;
            if (same)
                kind = parts[i].Kind == 1 ? 0 : -2;
            else
            {
                std::swap(s, e);
                kind = parts[i].Kind == 1 ? 3 : -2;
            }
            next.push_back(
                {sec.X1 + s * sec.DX, sec.Y1 + s * sec.DY, sec.X1 + e * sec.DX, sec.Y1 + e * sec.DY, kind});
        }
    }
    return true;
}

} // namespace

std::unique_ptr<TgeoBSPRegion2D> TgeoBSPRegion2D::Clone() const
{
    return std::make_unique<TgeoBSPRegion2D>(RegionCode);
}

std::unique_ptr<TgeoBSPRegion2D> TgeoBSPRegion2D::InsertEdge(std::unique_ptr<TgeoBSPRegion2D> Self,
                                                             const TgeoBSPPiece2D& Edge, double Tol)
{
    (void)Self;
    (void)Tol;
    return std::make_unique<TgeoBSPNode2D>(Edge);
}

void TgeoBSPRegion2D::ClassifyPiece(const TgeoBSPPiece2D& Edge, std::vector<TgeoBSPPiece2D>& Result,
                                    double) const
{
    Result.push_back({Edge.X1, Edge.Y1, Edge.X2, Edge.Y2, RegionCode});
}

void TgeoBSPRegion2D::ClassifyEdge(const TgeoLine2D& Edge, TgeoEdgeList2D& Result, double Tol) const
{
    std::vector<TgeoBSPPiece2D> pieces;
    ClassifyPiece(PieceOf(Edge, Edge.Kind), pieces, Tol);
    AppendPieces(pieces, Result);
}

TgeoBSPNode2D::TgeoBSPNode2D() : TgeoBSPRegion2D(0) {}

TgeoBSPNode2D::TgeoBSPNode2D(const TgeoBSPPiece2D& Edge) : TgeoBSPRegion2D(0)
{
    TgeoLine2D l(-1, Edge.X1, Edge.Y1, Edge.X2, Edge.Y2);
    Line.SetFromLine(l);
    PlusSide = std::make_unique<TgeoBSPRegion2D>(1);
    MinusSide = std::make_unique<TgeoBSPRegion2D>(-1);
    if (PieceLength(Edge) > 1e-6)
        Coincident.push_back({Edge.X1, Edge.Y1, Edge.X2, Edge.Y2, 0});
}

std::unique_ptr<TgeoEdgeList2D> TgeoBSPNode2D::CreateCoincidentList() const
{
    auto r = std::make_unique<TgeoEdgeList2D>();
    for (auto& c : Coincident)
        r->AddEdgeXY(0, c.X1, c.Y1, c.X2, c.Y2);
    return r;
}

TgeoBSPNode2D::~TgeoBSPNode2D() = default;

std::unique_ptr<TgeoBSPRegion2D> TgeoBSPNode2D::Clone() const
{
    auto n = std::make_unique<TgeoBSPNode2D>();
    n->Assign(*this);
    return n;
}

void TgeoBSPNode2D::Assign(const TgeoBSPRegion2D& Source)
{
    if (&Source == this)
        return;
    RegionCode = Source.RegionCode;
    auto* n = dynamic_cast<const TgeoBSPNode2D*>(&Source);
    if (!n)
        return;
    Line = n->Line;
    Coincident = n->Coincident;
    PlusSide = n->PlusSide ? n->PlusSide->Clone() : nullptr;
    MinusSide = n->MinusSide ? n->MinusSide->Clone() : nullptr;
}

std::unique_ptr<TgeoBSPRegion2D> TgeoBSPNode2D::InsertEdge(std::unique_ptr<TgeoBSPRegion2D> Self,
                                                           const TgeoBSPPiece2D& Edge, double Tol)
{
    TgeoBSPPiece2D parts[2];
    int n = SplitPiece(Line, Edge, Tol, parts);
    for (int i = 0; i < n; ++i)
    {
        const TgeoBSPPiece2D& p = parts[i];
        if (p.Kind == -1)
        {
            TgeoBSPRegion2D* side = MinusSide.get();
            MinusSide = side->InsertEdge(std::move(MinusSide), p, Tol);
        }
        else if (p.Kind == 1)
        {
            TgeoBSPRegion2D* side = PlusSide.get();
            PlusSide = side->InsertEdge(std::move(PlusSide), p, Tol);
        }
        else
            Coincident.push_back({p.X1, p.Y1, p.X2, p.Y2, 0});
    }
    return Self;
}

int TgeoBSPNode2D::ClassifyPoint(const TgeoPoint2D& P, double Tol) const
{
    int s = Line.Side(P, Tol);
    if (s == -1)
        return MinusSide->ClassifyPoint(P, Tol);
    if (s == 1)
        return PlusSide->ClassifyPoint(P, Tol);
    for (auto& c : Coincident)
        if (OnPiece(c, P, Tol))
            return 0;
    return MinusSide->ClassifyPoint(P, Tol);
}

double TgeoBSPNode2D::GetDistance(const TgeoPoint2D& P, double Tol) const
{
    double d0 = CreateCoincidentList()->GetMinDistance(P.X, P.Y);
    int s = Line.Side(P, Tol);
    double d;
    if (s == -1)
        d = MinusSide->GetDistance(P, Tol);
    else if (s == 1)
        d = PlusSide->GetDistance(P, Tol);
    else
    {
        bool on = false;
        for (size_t i = 0; i < Coincident.size() && !on; ++i)
            on = OnPiece(Coincident[i], P, Tol);
        d = on ? 0 : std::min(MinusSide->GetDistance(P, Tol), PlusSide->GetDistance(P, Tol));
    }
    return std::min(d0, d);
}

void TgeoBSPNode2D::CollectEdgesPre(TgeoEdgeList2D& Edges) const
{
    CollectClones(Coincident, Edges);
    MinusSide->CollectEdgesPre(Edges);
    PlusSide->CollectEdgesPre(Edges);
}

void TgeoBSPNode2D::CollectEdgesIn(TgeoEdgeList2D& Edges) const
{
    MinusSide->CollectEdgesIn(Edges);
    CollectClones(Coincident, Edges);
    PlusSide->CollectEdgesIn(Edges);
}

void TgeoBSPNode2D::CollectEdgesPost(TgeoEdgeList2D& Edges) const
{
    MinusSide->CollectEdgesPost(Edges);
    PlusSide->CollectEdgesPost(Edges);
    CollectClones(Coincident, Edges);
}

void TgeoBSPNode2D::ClassifyPiece(const TgeoBSPPiece2D& Edge, std::vector<TgeoBSPPiece2D>& Result,
                                  double Tol) const
{
    TgeoBSPPiece2D parts[2];
    int n = SplitPiece(Line, Edge, Tol, parts);
    for (int i = 0; i < n; ++i)
    {
        if (parts[i].Kind == -1)
            MinusSide->ClassifyPiece(parts[i], Result, Tol);
        else if (parts[i].Kind == 1)
            PlusSide->ClassifyPiece(parts[i], Result, Tol);
        else
            ClassifyOnLine(parts[i], Result, Tol);
    }
}

void TgeoBSPNode2D::ClassifyOnLine(const TgeoBSPPiece2D& Edge, std::vector<TgeoBSPPiece2D>& Result,
                                   double Tol) const
{
    std::vector<TgeoBSPPiece2D> cands{{Edge.X1, Edge.Y1, Edge.X2, Edge.Y2, -2}};
    std::vector<TgeoBSPPiece2D> next;
    for (const TgeoBSPPiece2D& c : Coincident)
    {
        if (!CutCandidates(c, cands, next))
            continue;
        cands.swap(next);
    }
    for (auto& cand : cands)
    {
        if (cand.Kind == 0 || cand.Kind == 3)
            Result.push_back(cand);
        else
        {
            MinusSide->ClassifyPiece(cand, Result, Tol);
            PlusSide->ClassifyPiece(cand, Result, Tol);
        }
    }
}

TgeoBSPTree2D::TgeoBSPTree2D() : fRoot(std::make_unique<TgeoBSPRegion2D>(0)) {}
TgeoBSPTree2D::~TgeoBSPTree2D() = default;

std::unique_ptr<TgeoBSPTree2D> TgeoBSPTree2D::CreateFromPolygon(const TgeoPolygon2D& Polygon, double Tol)
{
    auto t = std::make_unique<TgeoBSPTree2D>();
    t->AddPolygon(Polygon, Tol);
    return t;
}

void TgeoBSPTree2D::Reset()
{
    fRoot = std::make_unique<TgeoBSPRegion2D>(0);
}

void TgeoBSPTree2D::SetSplitter(const TgeoLine2D& Line)
{
    Reset();
    fRoot = std::make_unique<TgeoBSPNode2D>(PieceOf(Line, 0));
}

void TgeoBSPTree2D::InsertEdge(const TgeoLine2D& Edge, double Tol)
{
    TgeoBSPRegion2D* r = fRoot.get();
    fRoot = r->InsertEdge(std::move(fRoot), PieceOf(Edge, Edge.Kind), Tol);
}

void TgeoBSPTree2D::BuildFromPieces(const std::vector<TgeoBSPPiece2D>& Edges, double Tol)
{
    Reset();
    for (int pass = 0; pass < 2; ++pass)
        for (auto& e : Edges)
            if (IsAxisParallel(e) == (pass == 0))
            {
                TgeoBSPRegion2D* r = fRoot.get();
                fRoot = r->InsertEdge(std::move(fRoot), e, Tol);
            }
}

void TgeoBSPTree2D::BuildFromEdges(const TgeoEdgeList2D& Edges, double Tol)
{
    BuildFromPieces(PiecesOf(Edges), Tol);
}

void TgeoBSPTree2D::AddPolygon(const TgeoPolygon2D& Polygon, double Tol)
{
    BuildFromPieces(PiecesOfPolygon(Polygon), Tol);
}

void TgeoBSPTree2D::ClassifyPiecesInto(const std::vector<TgeoBSPPiece2D>& Edges,
                                       std::vector<TgeoBSPPiece2D>& Result, double Tol) const
{
    for (int pass = 0; pass < 2; ++pass)
        for (auto& e : Edges)
            if (IsOblique(e) == (pass == 0))
                fRoot->ClassifyPiece(e, Result, Tol);
}

void TgeoBSPTree2D::ClassifyEdgesInto(const TgeoEdgeList2D& Edges, TgeoEdgeList2D& Result, double Tol) const
{
    std::vector<TgeoBSPPiece2D> pieces;
    ClassifyPiecesInto(PiecesOf(Edges), pieces, Tol);
    AppendPieces(pieces, Result);
}

std::unique_ptr<TgeoEdgeList2D> TgeoBSPTree2D::ClassifyEdges(const TgeoEdgeList2D& Edges, double Tol) const
{
    auto r = std::make_unique<TgeoEdgeList2D>();
    ClassifyEdgesInto(Edges, *r, Tol);
    return r;
}

void TgeoBSPTree2D::ClassifyPolygonEdgesInto(const TgeoPolygon2D& Polygon, TgeoEdgeList2D& Result,
                                             double Tol) const
{
    std::vector<TgeoBSPPiece2D> pieces;
    ClassifyPiecesInto(PiecesOfPolygon(Polygon), pieces, Tol);
    AppendPieces(pieces, Result);
}

std::unique_ptr<TgeoEdgeList2D> TgeoBSPTree2D::ClassifyPolygonEdges(const TgeoPolygon2D& Polygon,
                                                                    double Tol) const
{
    auto r = std::make_unique<TgeoEdgeList2D>();
    ClassifyPolygonEdgesInto(Polygon, *r, Tol);
    return r;
}

void TgeoBSPTree2D::ClipLine(const TgeoLine2D& Line, TgeoEdgeList2D& Result, double Tol) const
{
    TgeoBSPPiece2D e = PieceOf(Line, Line.Kind);
    if (Line.IsStraightLine() || Line.IsRay())
    {
        double ux, uy;
        Line.GetDirection(ux, uy, true);
        e.X1 -= 100000 * ux;
        e.Y1 -= 100000 * uy;
        e.X2 += 100000 * ux;
        e.Y2 += 100000 * uy;
    }
    std::vector<TgeoBSPPiece2D> pieces;
    fRoot->ClassifyPiece(e, pieces, Tol);
    AppendPieces(pieces, Result);
}

std::unique_ptr<TgeoEdgeList2D> TgeoBSPTree2D::ClipLineToList(const TgeoLine2D& Line, double Tol) const
{
    auto r = std::make_unique<TgeoEdgeList2D>();
    ClipLine(Line, *r, Tol);
    return r;
}

void TgeoBSPTree2D::CountEdgeKinds(const TgeoPolygon2D& Polygon, double Tol, std::array<int, 4>& Counts) const
{
    Counts = {0, 0, 0, 0};
    std::vector<TgeoBSPPiece2D> pieces;
    ClassifyPiecesInto(PiecesOfPolygon(Polygon), pieces, Tol);
    for (auto& p : pieces)
    {
        if (p.Kind == 1)
            ++Counts[0];
        else if (p.Kind == -1)
            ++Counts[1];
        else if (p.Kind == 0)
            ++Counts[2];
        else
            ++Counts[3];
    }
}

namespace
{

// The same tree in compact form for the Boolean operations, where it is the
// hot path: nodes in one array, coincident pieces chained in another, and
// explicit stacks in place of recursion. The arithmetic and the order in
// which pieces visit the nodes are those of the region classes, so the
// pieces come out identical.
class TFlatBSP
{
public:
    static constexpr int kPlus = -1, kMinus = -2, kEmpty = -3;

    void SetShortcuts(bool Shortcuts) { fShortcuts = Shortcuts; }

    void Build(const std::vector<TgeoBSPPiece2D>& Edges, double Tol)
    {
        fNodes.clear();
        fInfo.clear();
        fJump.clear();
        fCoinc.clear();
        fChains.clear();
        fLaidOut = 0;
        fRoot = kEmpty;
        // Chains cost their upkeep on every insert and pay only where walks
        // run long. From 128 nodes on, each time the tree has doubled, they
        // start when the inserts since the last look walked through more than
        // a seventh of the tree on average (chain-shaped trees, as of smooth
        // outlines; bushy ones stay near a tenth) or when the tree has 2,048
        // nodes. Either way the pieces are the same.
        bool allowed = fShortcuts && Tol >= 0;
        fSkip = false;
        size_t checkpoint = 128, inserts = 0;
        fWalkSteps = 0;
        for (int pass = 0; pass < 2; ++pass)
            for (auto& e : Edges)
                if (IsAxisParallel(e) == (pass == 0))
                {
                    Insert(e, Tol);
                    ++inserts;
                    // New nodes only extend chains that end at their parent;
                    // the layout is renewed whenever the tree has doubled.
                    if (fSkip)
                    {
                        if (fNodes.size() >= 2 * fLaidOut)
                            RebuildChains();
                    }
                    else if (allowed && fNodes.size() >= checkpoint)
                    {
                        if (fNodes.size() >= 2048 || 7 * fWalkSteps > inserts * fNodes.size())
                        {
                            fSkip = true;
                            RebuildChains();
                        }
                        checkpoint = 2 * fNodes.size();
                        fWalkSteps = 0;
                        inserts = 0;
                    }
                }
        if (fSkip && fLaidOut != fNodes.size())
            RebuildChains();
    }

    void Classify(const std::vector<TgeoBSPPiece2D>& Edges, std::vector<TgeoBSPPiece2D>& Result, double Tol)
    {
        for (int pass = 0; pass < 2; ++pass)
            for (auto& e : Edges)
                if (IsOblique(e) == (pass == 0))
                    ClassifyOne(e, Result, Tol);
    }

private:
    // The dividing line as the region tree keeps it: unit left normal and
    // distance, signed distance N.P - D.
    // What the walk reads is kept apart from the rest, two nodes to a cache
    // line; the child on the minus side is Kid[0], on the plus side Kid[1],
    // so that the walk picks it by index rather than by a branch.
    struct Node
    {
        double NX, NY, D;
        int Kid[2] = {kMinus, kPlus};
    };
    struct NodeInfo
    {
        int First = -1, Last = -1;
        // A point of the creating piece, and the node's place in its chain.
        double PX, PY;
        int Chain = -1, Pos = 0;
    };
    // A path of nodes, each the child of the one before it (on side Dir),
    // with aligned blocks of 2^l consecutive nodes (l >= kMinLevel). A block
    // holds a lower bound of Dir * (signed distance) over its nodes that holds
    // for every point P:
    //   N . (P - O) - E * |P - O| + H,
    // since each node's Dir * distance is a linear function whose unit normal
    // differs from N by at most E and whose value at O is at least H.
    // H is a proven lower bound (rounding allowed for); S is the scale of the
    // values involved, for the rounding margin of the test.
    struct Block
    {
        double OX, OY, NX, NY, E, H, S, MaxD;
    };
    struct Chain
    {
        std::vector<int> Nodes;
        std::vector<signed char> Dir;
        std::vector<std::vector<Block>> Levels;
    };
    static constexpr int kMinLevel = 3;
    struct Coinc
    {
        TgeoBSPPiece2D Piece;
        int Next;
    };
    struct InsertTask
    {
        TgeoBSPPiece2D Piece;
        int Node; // -1: the root slot
        bool PlusSide;
    };
    struct ClassifyTask
    {
        TgeoBSPPiece2D Piece;
        int Target; // node index or leaf code
        bool Emit;
    };

    int& SlotOf(int node, bool plus)
    {
        if (node < 0)
            return fRoot;
        return fNodes[static_cast<size_t>(node)].Kid[plus];
    }

    // Side of both ends and the crossing, exactly as SplitPiece computes them.
    // Returns 1 for one part (kind in k1), 2 for a crossing, 0 for none.
    static int Split(const Node& n, const TgeoBSPPiece2D& e, double Tol, int& k1, int& k2, double& x,
                     double& y)
    {
        double d1 = n.NX * e.X1 + n.NY * e.Y1 - n.D, d2 = n.NX * e.X2 + n.NY * e.Y2 - n.D;
        int s1 = d1 > Tol ? 1 : (d1 < -Tol ? -1 : 0);
        int s2 = d2 > Tol ? 1 : (d2 < -Tol ? -1 : 0);
        if (s1 == 0)
        {
            k1 = s2;
            return 1;
        }
        if (s2 != -s1)
        {
            k1 = s1;
            return 1;
        }
        if (std::abs(d1 - d2) <= geoZeroSnap)
            return 0;
        double t = d1 / (d1 - d2);
        x = e.X1 + t * (e.X2 - e.X1);
        y = e.Y1 + t * (e.Y2 - e.Y1);
        k1 = s1;
        k2 = s2;
        return 2;
    }

    // The common case of Split, settled before the rest of it: 1 when both
    // ends lie beyond Tol on the plus side, 0 when both lie beyond it on the
    // minus side (Split would take the piece whole to that side), else -1.
    static int Side(const Node& n, const TgeoBSPPiece2D& e, double Tol)
    {
        double d1 = n.NX * e.X1 + n.NY * e.Y1 - n.D, d2 = n.NX * e.X2 + n.NY * e.Y2 - n.D;
        if (d1 > Tol && d2 > Tol)
            return 1;
        if (d1 < -Tol && d2 < -Tol)
            return 0;
        return -1;
    }

    void AppendCoincident(int node, const TgeoBSPPiece2D& p)
    {
        fCoinc.push_back({{p.X1, p.Y1, p.X2, p.Y2, 0}, -1});
        int idx = static_cast<int>(fCoinc.size()) - 1;
        NodeInfo& n = fInfo[static_cast<size_t>(node)];
        if (n.Last >= 0)
            fCoinc[static_cast<size_t>(n.Last)].Next = idx;
        else
            n.First = idx;
        n.Last = idx;
    }

    int NewNode(const TgeoBSPPiece2D& e)
    {
        TgeoHNFLine2D line;
        TgeoLine2D l(-1, e.X1, e.Y1, e.X2, e.Y2);
        line.SetFromLine(l);
        Node n;
        n.NX = line.Normal.X;
        n.NY = line.Normal.Y;
        n.D = line.Distance;
        NodeInfo info;
        info.PX = 0.5 * (e.X1 + e.X2);
        info.PY = 0.5 * (e.Y1 + e.Y2);
        fNodes.push_back(n);
        fInfo.push_back(info);
        fJump.push_back(0);
        int idx = static_cast<int>(fNodes.size()) - 1;
        if (PieceLength(e) > 1e-6)
            AppendCoincident(idx, e);
        return idx;
    }

    // Puts a new node into a chain: behind its parent when the parent ends
    // its chain, else into a chain of its own; children of nodes outside
    // chains (Chain -2) stay outside until the chains are laid anew.
    // Completes the blocks that end at the new node.
    void AddToChain(int node, int parent, bool plus)
    {
        NodeInfo& n = fInfo[static_cast<size_t>(node)];
        if (parent >= 0)
        {
            const NodeInfo& pn = fInfo[static_cast<size_t>(parent)];
            if (pn.Chain >= 0 &&
                pn.Pos + 1 == static_cast<int>(fChains[static_cast<size_t>(pn.Chain)].Nodes.size()))
            {
                n.Chain = pn.Chain;
                n.Pos = pn.Pos + 1;
                Extend(fChains[static_cast<size_t>(pn.Chain)], node, plus);
                return;
            }
            if (pn.Chain < 0)
            {
                n.Chain = -2;
                return;
            }
        }
        fChains.emplace_back();
        fChains.back().Nodes.push_back(node);
        n.Chain = static_cast<int>(fChains.size()) - 1;
        n.Pos = 0;
    }

    void Extend(TFlatBSP::Chain& c, int node, bool plus)
    {
        c.Dir.push_back(plus ? 1 : -1);
        c.Nodes.push_back(node);
        size_t done = c.Nodes.size() - 1; // nodes whose Dir is known
        for (int l = kMinLevel; (size_t{1} << l) <= done; ++l)
        {
            size_t size = size_t{1} << l;
            if (done % size != 0)
                break;
            size_t lv = static_cast<size_t>(l);
            if (c.Levels.size() <= lv)
                c.Levels.resize(lv + 1);
            c.Levels[lv].push_back(MakeBlock(c, done - size, size));
            fJump[static_cast<size_t>(c.Nodes[done - size])] = 1;
        }
    }

    // Lays the chains anew along heavy paths (each node goes on with its
    // larger subtree), so that any walk from the root meets few chains.
    void RebuildChains()
    {
        size_t count = fNodes.size();
        fChains.clear();
        fSize.assign(count, 1);
        for (size_t i = count; i-- > 0;)
        {
            const Node& n = fNodes[i];
            for (int kid : n.Kid)
                if (kid >= 0)
                    fSize[i] += fSize[static_cast<size_t>(kid)];
        }
        for (NodeInfo& n : fInfo)
            n.Chain = -1;
        std::fill(fJump.begin(), fJump.end(), 0);
        // A node's children come after it, so every chain head is met before
        // the rest of its chain.
        for (size_t i = 0; i < count; ++i)
        {
            if (fInfo[i].Chain != -1)
                continue;
            // Find the path first, so that the chain's arrays are sized once.
            fPath.assign(1, static_cast<int>(i));
            fPathPlus.clear();
            for (int cur = static_cast<int>(i);;)
            {
                const Node& n = fNodes[static_cast<size_t>(cur)];
                int plus = n.Kid[1], minus = n.Kid[0];
                if (plus >= 0 &&
                    (minus < 0 || fSize[static_cast<size_t>(plus)] >= fSize[static_cast<size_t>(minus)]))
                    cur = plus;
                else if (minus >= 0)
                    cur = minus;
                else
                    break;
                fPathPlus.push_back(cur == plus);
                fPath.push_back(cur);
            }
            size_t len = fPath.size();
            // Paths too short for a block stay outside chains.
            if (len <= (size_t{1} << kMinLevel))
            {
                for (int k : fPath)
                    fInfo[static_cast<size_t>(k)].Chain = -2;
                continue;
            }
            fChains.emplace_back();
            int chain = static_cast<int>(fChains.size()) - 1;
            TFlatBSP::Chain& c = fChains.back();
            c.Nodes.reserve(len);
            c.Dir.reserve(len);
            for (size_t l = kMinLevel; (size_t{1} << l) < len; ++l)
            {
                c.Levels.resize(l + 1);
                c.Levels[l].reserve((len - 1) >> l);
            }
            c.Nodes.push_back(static_cast<int>(i));
            fInfo[i].Chain = chain;
            fInfo[i].Pos = 0;
            for (size_t k = 1; k < len; ++k)
            {
                NodeInfo& nn = fInfo[static_cast<size_t>(fPath[k])];
                nn.Chain = chain;
                nn.Pos = static_cast<int>(k);
                Extend(c, fPath[k], fPathPlus[k - 1]);
            }
        }
        fLaidOut = count;
    }

    // Rounding: each computed quantity below is off by far less than 1e-13
    // of the scale S of the values involved; E is taken a little larger and H
    // a little smaller, so that both bounds hold for the exact values.
    static void Finish(Block& b)
    {
        b.S = std::abs(b.OX) + std::abs(b.OY) + b.MaxD + std::abs(b.H) + 1;
        b.E = b.E * (1 + 1e-12) + 1e-15;
        b.H -= 1e-13 * b.S;
        // A block whose normals spread this far can hardly ever be skipped.
        if (!(b.E <= 4) || !std::isfinite(b.H) || !std::isfinite(b.S))
            b.H = -geoInfinite;
    }

    static void SetNormal(Block& b, double nx, double ny)
    {
        double len = std::sqrt(nx * nx + ny * ny);
        if (len > 1e-9)
        {
            b.NX = nx / len;
            b.NY = ny / len;
        }
        else
            b.NX = b.NY = 0;
    }

    // The bound over a run of nodes, from their lines.
    Block MakeBlock(const TFlatBSP::Chain& c, size_t from, size_t count) const
    {
        Block b{0, 0, 0, 0, 0, geoInfinite, 0, 0};
        double nx = 0, ny = 0;
        for (size_t i = from; i < from + count; ++i)
        {
            const NodeInfo& n = fInfo[static_cast<size_t>(c.Nodes[i])];
            b.OX += n.PX;
            b.OY += n.PY;
            const Node& nd = fNodes[static_cast<size_t>(c.Nodes[i])];
            nx += c.Dir[i] * nd.NX;
            ny += c.Dir[i] * nd.NY;
        }
        b.OX /= static_cast<double>(count);
        b.OY /= static_cast<double>(count);
        SetNormal(b, nx, ny);
        for (size_t i = from; i < from + count; ++i)
        {
            const Node& n = fNodes[static_cast<size_t>(c.Nodes[i])];
            double ax = c.Dir[i] * n.NX, ay = c.Dir[i] * n.NY;
            b.E = std::max(b.E, (ax - b.NX) * (ax - b.NX) + (ay - b.NY) * (ay - b.NY));
            b.H = std::min(b.H, ax * b.OX + ay * b.OY - c.Dir[i] * n.D);
            b.MaxD = std::max(b.MaxD, std::abs(n.D));
        }
        b.E = std::sqrt(b.E);
        Finish(b);
        return b;
    }

    // True when every node of the block provably sends the point to its Dir
    // side with a distance beyond Tol, as the walk computes it.
    static bool Passes(const Block& b, double X, double Y, double Tol)
    {
        double dx = X - b.OX, dy = Y - b.OY;
        double lb = b.NX * dx + b.NY * dy - b.E * std::sqrt(dx * dx + dy * dy) + b.H;
        return lb > Tol + 1e-13 * (std::abs(X) + std::abs(Y) + b.S);
    }

    // Skips the nodes below cur, along its chain, that send the whole piece
    // on along the chain: there the walk would neither split nor leave the
    // chain. Returns the first node that the walk must test.
    int Skip(int cur, const TgeoBSPPiece2D& p, double Tol) const
    {
        const NodeInfo& n = fInfo[static_cast<size_t>(cur)];
        const TFlatBSP::Chain& c = fChains[static_cast<size_t>(n.Chain)];
        size_t pos = static_cast<size_t>(n.Pos);
        if (pos % (size_t{1} << kMinLevel) != 0 || c.Levels.size() <= kMinLevel)
            return cur;
        size_t start = pos, top = c.Levels.size() - 1;
        for (;;)
        {
            // Only blocks that start at pos: levels up to its alignment.
            size_t l = pos == 0 ? top : std::min(top, static_cast<size_t>(std::countr_zero(pos)));
            for (; l >= kMinLevel; --l)
            {
                size_t at = pos >> l;
                if (at >= c.Levels[l].size())
                    continue;
                const Block& b = c.Levels[l][at];
                if (Passes(b, p.X1, p.Y1, Tol) && Passes(b, p.X2, p.Y2, Tol))
                    break;
            }
            if (l < kMinLevel)
                break;
            pos += size_t{1} << l;
        }
        return pos == start ? cur : c.Nodes[pos];
    }

    void Insert(const TgeoBSPPiece2D& e, double Tol)
    {
        fInsertStack.clear();
        fInsertStack.push_back({e, -1, false});
        while (!fInsertStack.empty())
        {
            InsertTask t = fInsertStack.back();
            fInsertStack.pop_back();
            TgeoBSPPiece2D p = t.Piece;
            int slotNode = t.Node;
            bool slotPlus = t.PlusSide;
            // Walk down while the piece stays whole; a crossing leaves the far
            // part on the stack and goes on with the near part.
            for (;;)
            {
                int cur = SlotOf(slotNode, slotPlus);
                if (cur < 0)
                {
                    int n = NewNode(p);
                    SlotOf(slotNode, slotPlus) = n;
                    if (fSkip)
                        AddToChain(n, slotNode, slotPlus);
                    break;
                }
                if (fJump[static_cast<size_t>(cur)])
                {
                    int to = Skip(cur, p, Tol);
                    if (to != cur)
                    {
                        const NodeInfo& tn = fInfo[static_cast<size_t>(to)];
                        const TFlatBSP::Chain& c = fChains[static_cast<size_t>(tn.Chain)];
                        slotNode = c.Nodes[static_cast<size_t>(tn.Pos) - 1];
                        slotPlus = c.Dir[static_cast<size_t>(tn.Pos) - 1] == 1;
                        cur = to;
                    }
                }
                const Node& n = fNodes[static_cast<size_t>(cur)];
                ++fWalkSteps;
                int side = Side(n, p, Tol);
                if (side >= 0)
                {
                    slotNode = cur;
                    slotPlus = side == 1;
                    continue;
                }
                int k1 = 0, k2 = 0;
                double x = 0, y = 0;
                int parts = Split(n, p, Tol, k1, k2, x, y);
                if (parts == 0)
                    break;
                if (parts == 2)
                {
                    fInsertStack.push_back({{x, y, p.X2, p.Y2, k2}, cur, k2 == 1});
                    p.X2 = x;
                    p.Y2 = y;
                }
                if (k1 == 0)
                {
                    AppendCoincident(cur, p);
                    break;
                }
                slotNode = cur;
                slotPlus = k1 == 1;
            }
        }
    }

    void ClassifyOne(const TgeoBSPPiece2D& e, std::vector<TgeoBSPPiece2D>& Result, double Tol)
    {
        fClassifyStack.clear();
        fClassifyStack.push_back({e, fRoot, false});
        while (!fClassifyStack.empty())
        {
            ClassifyTask t = fClassifyStack.back();
            fClassifyStack.pop_back();
            if (t.Emit)
            {
                Result.push_back(t.Piece);
                continue;
            }
            TgeoBSPPiece2D p = t.Piece;
            int cur = t.Target;
            for (;;)
            {
                if (cur < 0)
                {
                    p.Kind = cur == kPlus ? 1 : (cur == kMinus ? -1 : 0);
                    Result.push_back(p);
                    break;
                }
                if (fJump[static_cast<size_t>(cur)])
                    cur = Skip(cur, p, Tol);
                const Node& n = fNodes[static_cast<size_t>(cur)];
                int side = Side(n, p, Tol);
                if (side >= 0)
                {
                    cur = n.Kid[side];
                    continue;
                }
                int k1 = 0, k2 = 0;
                double x = 0, y = 0;
                int parts = Split(n, p, Tol, k1, k2, x, y);
                if (parts == 0)
                    break;
                if (parts == 2)
                {
                    fClassifyStack.push_back({{x, y, p.X2, p.Y2, k2}, n.Kid[k2 == 1], false});
                    p.X2 = x;
                    p.Y2 = y;
                }
                if (k1 == 0)
                {
                    PushOnLine(cur, p);
                    break;
                }
                cur = n.Kid[k1 == 1];
            }
        }
    }

    // The collinear rule of the node; the decided candidates are emitted, the
    // undecided ones go to the -1 side and then to the +1 side.
    void PushOnLine(int node, const TgeoBSPPiece2D& Edge)
    {
        const Node& n = fNodes[static_cast<size_t>(node)];
        fCands.assign(1, {Edge.X1, Edge.Y1, Edge.X2, Edge.Y2, -2});
        for (int ci = fInfo[static_cast<size_t>(node)].First; ci >= 0; ci = fCoinc[static_cast<size_t>(ci)].Next)
            if (CutCandidates(fCoinc[static_cast<size_t>(ci)].Piece, fCands, fNext))
                fCands.swap(fNext);
        for (size_t i = fCands.size(); i-- > 0;)
        {
            const TgeoBSPPiece2D& cand = fCands[i];
            if (cand.Kind == 0 || cand.Kind == 3)
                fClassifyStack.push_back({cand, 0, true});
            else
            {
                fClassifyStack.push_back({cand, n.Kid[1], false});
                fClassifyStack.push_back({cand, n.Kid[0], false});
            }
        }
    }

    std::vector<Node> fNodes;
    std::vector<NodeInfo> fInfo;
    std::vector<unsigned char> fJump;
    std::vector<Coinc> fCoinc;
    int fRoot = kEmpty;
    std::vector<InsertTask> fInsertStack;
    std::vector<ClassifyTask> fClassifyStack;
    std::vector<TgeoBSPPiece2D> fCands, fNext;
    std::vector<TFlatBSP::Chain> fChains;
    std::vector<int> fSize, fPath;
    std::vector<bool> fPathPlus;
    size_t fLaidOut = 0;
    // Nodes the inserts since the last look at the tree's shape walked through.
    size_t fWalkSteps = 0;
    bool fShortcuts = true, fSkip = false;
};

// The pieces of Classified against the tree of Divider, appended to Result.
void ClassifyAgainst(const std::vector<TgeoBSPPiece2D>& Divider, const std::vector<TgeoBSPPiece2D>& Classified,
                     double Tol, std::vector<TgeoBSPPiece2D>& Result, bool Shortcuts)
{
    // One tree per thread: its arrays keep their capacity from one operation
    // to the next instead of going back to the system and being faulted in
    // again, which costs more than the classification of small inputs.
    thread_local TFlatBSP tree;
    tree.SetShortcuts(Shortcuts);
    tree.Build(Divider, Tol);
    tree.Classify(Classified, Result, Tol);
}

// Below this many edges in both operands together, handing one half to the
// helper thread costs more than it saves.
constexpr size_t kSideBySideEdges = 1024;

void ClassifyPair(const std::vector<TgeoBSPPiece2D>& pa, const std::vector<TgeoBSPPiece2D>& pb, double Tol,
                  std::vector<TgeoBSPPiece2D>& pieces, bool Shortcuts)
{
    if (pa.size() + pb.size() < kSideBySideEdges)
    {
        ClassifyAgainst(pa, pb, Tol, pieces, Shortcuts);
        ClassifyAgainst(pb, pa, Tol, pieces, Shortcuts);
        return;
    }
    // The two halves share nothing they change; the second one's pieces
    // follow the first one's as in the sequential order.
    // (A lambda naming a thread_local reaches the running thread's own copy,
    // so the helper is handed a plain reference to this thread's.)
    thread_local std::vector<TgeoBSPPiece2D> secondScratch;
    std::vector<TgeoBSPPiece2D>& second = secondScratch;
    second.clear();
    RunSideBySide([&] { ClassifyAgainst(pa, pb, Tol, pieces, Shortcuts); },
                  [&] { ClassifyAgainst(pb, pa, Tol, second, Shortcuts); });
    pieces.insert(pieces.end(), second.begin(), second.end());
}

} // namespace

void ClassifyPolygonPairPieces(const TgeoPolygon2D& A, const TgeoPolygon2D& B, double Tol,
                               std::vector<TgeoBSPPiece2D>& Pieces, bool Shortcuts)
{
    ClassifyPair(PiecesOfPolygon(A), PiecesOfPolygon(B), Tol, Pieces, Shortcuts);
}

void ClassifyEdgeListPairPieces(const TgeoEdgeList2D& A, const TgeoEdgeList2D& B, double Tol,
                                std::vector<TgeoBSPPiece2D>& Pieces, bool Shortcuts)
{
    ClassifyPair(PiecesOf(A), PiecesOf(B), Tol, Pieces, Shortcuts);
}

std::unique_ptr<TgeoEdgeList2D> ClassifyPolygonPair(const TgeoPolygon2D& A, const TgeoPolygon2D& B,
                                                    double Tol)
{
    std::vector<TgeoBSPPiece2D> pieces;
    ClassifyPolygonPairPieces(A, B, Tol, pieces);
    auto r = std::make_unique<TgeoEdgeList2D>();
    AppendPieces(pieces, *r);
    return r;
}

std::unique_ptr<TgeoEdgeList2D> ClassifyEdgeListPair(const TgeoEdgeList2D& A, const TgeoEdgeList2D& B,
                                                     double Tol)
{
    std::vector<TgeoBSPPiece2D> pieces;
    ClassifyEdgeListPairPieces(A, B, Tol, pieces);
    auto r = std::make_unique<TgeoEdgeList2D>();
    AppendPieces(pieces, *r);
    return r;
}

} // namespace sy
