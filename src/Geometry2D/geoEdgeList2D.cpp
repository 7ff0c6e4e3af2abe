/*
 * Adds, copies and joins the edges that the list owns. Copies are deep, so the new list can be
 * changed or freed without touching the old one. The loops over the edges dereference each slot,
 * so a slot emptied by Extract must not remain when they run.
 */
#include "Geometry2D/geoEdgeList2D.h"

#include <algorithm>

namespace sy
{

void TgeoEdgeList2D::Exchange(int I, int J)
{
    if (I < 0 || J < 0 || I >= GetCount() || J >= GetCount())
        return;
    std::swap(fEdges[static_cast<size_t>(I)], fEdges[static_cast<size_t>(J)]);
}

void TgeoEdgeList2D::AddEdge(std::unique_ptr<TgeoLine2D> Line, int Kind, double MinLength)
{
    // Written as a negated comparison so that a length that is not a number is refused as well.
    if (!Line || !(Line->GetLength() > MinLength))
        return;
    Line->Kind = Kind;
    fEdges.push_back(std::move(Line));
}

int TgeoEdgeList2D::AddEdgeXY(int Kind, double X1, double Y1, double X2, double Y2)
{
    auto l = std::make_unique<TgeoLine2D>(-1, X1, Y1, X2, Y2);
    l->Kind = Kind;
    fEdges.push_back(std::move(l));
    return GetCount() - 1;
}

void TgeoEdgeList2D::TakeEdges(TgeoEdgeList2D& Other)
{
    // Taking from itself would end with the clear below and lose the edges.
    if (&Other == this)
        return;
    fEdges = std::move(Other.fEdges);
    Other.fEdges.clear();
}

std::unique_ptr<TgeoEdgeList2D> TgeoEdgeList2D::CreateCopy() const
{
    auto r = std::make_unique<TgeoEdgeList2D>();
    r->fEdges.reserve(fEdges.size());
    for (auto& e : fEdges)
    {
        r->fEdges.push_back(e->CloneWithTag(-1));
    }
    return r;
}

std::unique_ptr<TgeoEdgeList2D> TgeoEdgeList2D::CreateReversedCopy() const
{
    auto r = std::make_unique<TgeoEdgeList2D>();
    r->fEdges.reserve(fEdges.size());
    for (auto& e : fEdges)
    {
        auto c = e->CloneWithTag(-1);
        c->Reverse();
        // Edges of at most 1e-6 are dropped here, so the count may be lower than in CreateCopy.
        // Each edge is turned round, but their order in the list stays.
        r->AddEdge(std::move(c), 0, 1e-6);
    }
    return r;
}

void TgeoEdgeList2D::MergeCollinear(double Tol)
{
    for (auto& e : fEdges)
        e->Unmark();
    std::vector<std::unique_ptr<TgeoLine2D>> result;
    for (size_t i = 0; i < fEdges.size(); ++i)
    {
        if (fEdges[i]->Marked)
            continue;
        auto c = fEdges[i]->CloneWithTag(-1);
        c->Kind = fEdges[i]->Kind;
        // Marked before the search so that the edge cannot be joined to itself. Marks also keep an
        // edge already absorbed from starting a result of its own.
        fEdges[i]->Mark();
        for (size_t j = 0; j < fEdges.size(); ++j)
        {
            TgeoLine2D& e = *fEdges[j];
            if (e.Marked)
                continue;
            if (!c->IsCollinear(e, Tol) || !c->HasSameDirection(e, 1e-6))
                continue;
            // The joined edge grows at whichever end meets: (0,0)-(1,0) and (1,0)-(3,0) give
            // (0,0)-(3,0). It keeps the Kind of the edge it started from.
            if (c->P2.IsEqualPoint(e.P1, Tol))
            {
                c->P2.SetXY(e.P2.X, e.P2.Y);
                e.Mark();
            }
            else if (c->P1.IsEqualPoint(e.P2, Tol))
            {
                c->P1.SetXY(e.P1.X, e.P1.Y);
                e.Mark();
            }
        }
        result.push_back(std::move(c));
    }
    fEdges = std::move(result);
}

double TgeoEdgeList2D::GetMinDistance(double X, double Y) const
{
    double best = geoInfinite;
    // The qualified call bypasses any override, so each entry is measured as a TgeoLine2D whatever
    // its actual type. An empty list answers geoInfinite.
    for (auto& e : fEdges)
        best = std::min(best, e->TgeoLine2D::GetDistanceTo(X, Y));
    return best;
}

} // namespace sy
