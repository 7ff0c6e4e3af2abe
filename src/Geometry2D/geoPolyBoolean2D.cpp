// Boolean operations of single polygons: intersection, union, difference,
// cuts at a line and combinations with loop sets.

#include "Geometry2D/geoPolyEdges2D.h"
#include "Geometry2D/geoPolyLoops2D.h"
#include "Geometry2D/geoPolygon2D.h"

namespace sy
{

namespace
{
enum class TBoolOp
{
    Intersect,
    Unite,
    Subtract
};

// Works on normalised copies, so neither operand changes. EdgeTol goes to the graph, which uses it
// to split and classify the edges against each other, while Tol decides which piece ends merge
// into one vertex. The traced loops are normalised once more before they are returned.
std::unique_ptr<TgeoPolyLoops2D> RunBoolean(const TgeoPolygon2D& Self, const TgeoPolygon2D& Other, TBoolOp Op,
                                            double EdgeTol, double Tol)
{
    auto a = Self.CreateNormalizedCopy(Tol);
    auto b = Other.CreateNormalizedCopy(Tol);
    TgeoPolyEdges2D graph(EdgeTol);
    std::unique_ptr<TgeoPolyLoops2D> r;
    switch (Op)
    {
    case TBoolOp::Intersect:
        r = graph.Intersect(*a, *b, Tol);
        break;
    case TBoolOp::Unite:
        r = graph.Unite(*a, *b, Tol);
        break;
    case TBoolOp::Subtract:
        r = graph.Subtract(*a, *b, Tol);
        break;
    }
    r->NormalizeAll(Tol);
    return r;
}
} // namespace

std::unique_ptr<TgeoPolyLoops2D> TgeoPolygon2D::Intersect(const TgeoPolygon2D& Other, double EdgeTol,
                                                          double Tol) const
{
    return RunBoolean(*this, Other, TBoolOp::Intersect, EdgeTol, Tol);
}

std::unique_ptr<TgeoPolyLoops2D> TgeoPolygon2D::Unite(const TgeoPolygon2D& Other, double EdgeTol,
                                                      double Tol) const
{
    return RunBoolean(*this, Other, TBoolOp::Unite, EdgeTol, Tol);
}

std::unique_ptr<TgeoPolyLoops2D> TgeoPolygon2D::Subtract(const TgeoPolygon2D& Other, double EdgeTol,
                                                         double Tol) const
{
    return RunBoolean(*this, Other, TBoolOp::Subtract, EdgeTol, Tol);
}

// The result must be exactly one loop to fit back into a polygon. With none, or with several as
// when a bar crosses both arms of a U, it returns false and this polygon stays as it was.
bool TgeoPolygon2D::IntersectWith(const TgeoPolygon2D& Other, double Tol)
{
    auto r = Intersect(Other, 1e-6, Tol);
    if (r->GetCount() != 1)
        return false;
    AssignPolygon(*r->GetLoop(0));
    return true;
}

// A cut-out lying wholly inside leaves an outline and a hole, two loops, so the call returns false
// and changes nothing.
bool TgeoPolygon2D::SubtractPolygon(const TgeoPolygon2D& Other, double Tol)
{
    auto r = Subtract(Other, 1e-6, Tol);
    if (r->GetCount() != 1)
        return false;
    AssignPolygon(*r->GetLoop(0));
    return true;
}

// Not const, because a clockwise outline is turned counter-clockwise here and stays so. What
// remains is the side to the left of the line's direction.
std::unique_ptr<TgeoPolyLoops2D> TgeoPolygon2D::CutAtLine(const TgeoLine2D& Line, double Tol)
{
    if (IsClockwise())
        Reverse();
    TgeoPolyEdges2D graph(1e-6);
    auto r = graph.LeftOfLine(*this, Line, 100000, Tol);
    r->NormalizeAll(Tol);
    return r;
}

// A false return leaves the shape alone, but CutAtLine may have turned the outline
// counter-clockwise.
bool TgeoPolygon2D::KeepLeftOfLine(const TgeoLine2D& Line, double Tol)
{
    auto r = CutAtLine(Line, Tol);
    if (r->GetCount() != 1)
        return false;
    AssignPolygon(*r->GetLoop(0));
    return true;
}

std::unique_ptr<TgeoPolyLoops2D> TgeoPolygon2D::SplitAtLine(const TgeoLine2D& Line, double Tol)
{
    // The second cut needs the line reversed, so a copy is used. For a square from x = 0 to 10 and
    // an upward line at x = 4, the loop from 0 to 4 gets Mark 1 and the loop from 4 to 10 gets
    // Mark -1.
    auto copy = Line.CloneWithTag(-1);
    auto left = CutAtLine(*copy, Tol);
    for (int i = 0; i < left->GetCount(); ++i)
        left->GetLoop(i)->Mark = 1;
    copy->Reverse();
    auto right = CutAtLine(*copy, Tol);
    for (int i = 0; i < right->GetCount(); ++i)
        right->GetLoop(i)->Mark = -1;
    left->TakeLoops(*right);
    return left;
}

std::unique_ptr<TgeoPolyLoops2D> TgeoPolygon2D::CombineWithLoops(const TgeoPolyLoops2D& Loops, char Op,
                                                                 double Tol) const
{
    // With nothing to combine, a copy of the polygon is the result whatever Op says.
    if (Loops.IsEmpty())
    {
        auto r = std::make_unique<TgeoPolyLoops2D>();
        r->AddLoop(CreateCopy(), 1e-6);
        return r;
    }
    return CombineEdgeListWithLoops(CreateEdgeList(), Loops, Op, Tol);
}

std::unique_ptr<TgeoPolyLoops2D> TgeoPolygon2D::SubtractLoops(const TgeoPolyLoops2D& Loops, double Tol) const
{
    return CombineWithLoops(Loops, '-', Tol);
}

std::unique_ptr<TgeoPolyLoops2D> TgeoPolygon2D::SubtractLoopsNormalized(const TgeoPolyLoops2D& Loops,
                                                                        double Tol) const
{
    auto r = SubtractLoops(Loops, Tol);
    r->NormalizeAll(Tol);
    return r;
}

} // namespace sy
