/*
 * Holds closed polygons in one owning list and passes most geometry calls on to each of them in
 * turn. The Boolean combination works on edges instead: CombineLoops breaks its own loops into an
 * edge list, CombineEdgeListWithLoops runs that list against one loop of the other operand after
 * another, and LoopsToEdgeList turns each intermediate result back into edges for the next pass.
 * MarkHoleLoops fixes the winding in between, because a hole is told from an outer loop by running
 * clockwise with Orientation -1.
 */
#include "Geometry2D/geoPolyLoops2D.h"

#include "Geometry2D/geoPolyEdges2D.h"

#include <algorithm>

namespace sy
{

// Loops are compared position by position, so the same loops in another order count as different.
// Orientation is not looked at.
bool TgeoPolyLoops2D::IsEqual(const TgeoObject2D& Other, double Tol) const
{
    auto* o = dynamic_cast<const TgeoPolyLoops2D*>(&Other);
    if (!o || o->GetCount() != GetCount())
        return false;
    for (size_t i = 0; i < fLoops.size(); ++i)
        if (!fLoops[i]->IsEqualPolygon(*o->fLoops[i], Tol))
            return false;
    return true;
}

void TgeoPolyLoops2D::Assign(const TgeoObject2D& Source)
{
    // A source of another type leaves this list as it was, without a signal to the caller.
    if (auto* o = dynamic_cast<const TgeoPolyLoops2D*>(&Source))
        AssignLoops(*o);
}

void TgeoPolyLoops2D::Translate(double DX, double DY)
{
    for (auto& l : fLoops)
        l->Translate(DX, DY);
}

void TgeoPolyLoops2D::Rotate(double Angle, double CX, double CY)
{
    for (auto& l : fLoops)
        l->Rotate(Angle, CX, CY);
}

void TgeoPolyLoops2D::ScaleXY(double SX, double SY)
{
    for (auto& l : fLoops)
        l->ScaleXY(SX, SY);
}

void TgeoPolyLoops2D::Transform(const TgeoTransform2D& T)
{
    for (auto& l : fLoops)
        l->Transform(T);
}

void TgeoPolyLoops2D::MirrorAtPoint(double X, double Y)
{
    for (auto& l : fLoops)
        l->MirrorAtPoint(X, Y);
}

void TgeoPolyLoops2D::MirrorAtLine(double X1, double Y1, double X2, double Y2)
{
    for (auto& l : fLoops)
        l->MirrorAtLine(X1, Y1, X2, Y2);
}

void TgeoPolyLoops2D::WriteData(int32_t Key, IspFieldWriter& Writer) const
{
    WriteGeoInteger(Writer, Key, GetCount());
    for (auto& l : fLoops)
        l->WriteData(Key, Writer);
}

bool TgeoPolyLoops2D::ReadData(IspDataBlockReader& Reader)
{
    Clear();
    int32_t count = 0;
    if (!Reader.ReadInteger(count))
        return false;
    for (int32_t i = 0; i < count; ++i)
    {
        auto loop = std::make_unique<TgeoPolygon2D>();
        bool ok = loop->ReadData(Reader);
        // The loop is stored before its result is checked, so a failed read leaves the earlier
        // loops and the partly filled one in the list.
        fLoops.push_back(std::move(loop));
        if (!ok)
            return false;
    }
    return true;
}

void TgeoPolyLoops2D::AddLoop(std::unique_ptr<TgeoPolygon2D> Polygon, double Tol)
{
    if (!Polygon)
        return;
    for (auto& l : fLoops)
        if (Polygon->IsEqualPolygon(*l, Tol))
            return;
    fLoops.push_back(std::move(Polygon));
}

void TgeoPolyLoops2D::TakeLoops(TgeoPolyLoops2D& Other)
{
    // Taking from itself would push into the vector being walked and then clear it.
    if (&Other == this)
        return;
    for (auto& l : Other.fLoops)
        fLoops.push_back(std::move(l));
    // The moved-from entries are null pointers by now and must not stay in Other.
    Other.fLoops.clear();
}

std::unique_ptr<TgeoPolygon2D> TgeoPolyLoops2D::ExtractLoop(int Index)
{
    if (Index < 0 || Index >= GetCount())
        return nullptr;
    // Moved out first, as the erase would destroy the polygon. Later loops move down by one index.
    auto p = std::move(fLoops[static_cast<size_t>(Index)]);
    fLoops.erase(fLoops.begin() + Index);
    return p;
}

std::unique_ptr<TgeoPolyLoops2D> TgeoPolyLoops2D::CreateCopy() const
{
    auto r = std::make_unique<TgeoPolyLoops2D>();
    r->AssignLoops(*this);
    return r;
}

void TgeoPolyLoops2D::AssignLoops(const TgeoPolyLoops2D& Source)
{
    // Without this test Clear would empty the source too.
    if (&Source == this)
        return;
    Clear();
    // The copies pass through AddLoop, so loops equal within 1e-6 collapse into one and the count
    // can end below that of Source.
    for (auto& l : Source.fLoops)
        AddLoop(l->CreateCopy(), 1e-6);
}

void TgeoPolyLoops2D::NormalizeAll(double Tol)
{
    for (auto& l : fLoops)
        l->Normalize(Tol);
}

// Adds signed areas, so the winding decides. A counter-clockwise 4 x 4 loop with a clockwise 1 x 1
// hole gives 16 - 1 = 15, but after NormalizeAll both run counter-clockwise and the sum is 17.
double TgeoPolyLoops2D::GetArea() const
{
    double a = 0;
    for (auto& l : fLoops)
        a += l->GetArea();
    return a;
}

std::unique_ptr<TgeoEdgeList2D> TgeoPolyLoops2D::CreateEdgeList(bool Straight) const
{
    auto r = std::make_unique<TgeoEdgeList2D>();
    for (auto& l : fLoops)
        for (int i = 0; i < l->GetCount(); ++i)
        {
            if (Straight)
                r->AddEdge(l->GetEdgeStraightLine(i), 0, 1e-6);
            else
                r->AddEdge(l->CreateEdge(i), 0, 1e-6);
        }
    return r;
}

void TgeoPolyLoops2D::SortByMinX()
{
    std::stable_sort(fLoops.begin(), fLoops.end(),
                     [](const std::unique_ptr<TgeoPolygon2D>& a, const std::unique_ptr<TgeoPolygon2D>& b)
                     { return a->GetMinX() < b->GetMinX(); });
}

// Smallest x decides, then smallest y. A loop without vertices reports geoInfinite for both and so
// sorts behind finite ones.
void TgeoPolyLoops2D::SortLoops(bool Ascending)
{
    auto less = [](const std::unique_ptr<TgeoPolygon2D>& a, const std::unique_ptr<TgeoPolygon2D>& b)
    {
        double ax = a->GetMinX(), bx = b->GetMinX();
        if (ax != bx)
            return ax < bx;
        return a->GetMinY() < b->GetMinY();
    };
    // A heap sort, not stable, as the loop order of equal keys is not promised.
    std::make_heap(fLoops.begin(), fLoops.end(), less);
    std::sort_heap(fLoops.begin(), fLoops.end(), less);
    if (!Ascending)
        std::reverse(fLoops.begin(), fLoops.end());
}

std::unique_ptr<TgeoPolyLoops2D> TgeoPolyLoops2D::IntersectPolygon(const TgeoPolygon2D& Polygon,
                                                                   double EdgeTol, double Tol) const
{
    auto r = std::make_unique<TgeoPolyLoops2D>();
    for (auto& l : fLoops)
    {
        auto part = l->Intersect(Polygon, EdgeTol, Tol);
        r->TakeLoops(*part);
    }
    return r;
}

std::unique_ptr<TgeoPolyLoops2D> TgeoPolyLoops2D::SubtractPolygon(const TgeoPolygon2D& Polygon,
                                                                  double EdgeTol, double Tol) const
{
    auto r = std::make_unique<TgeoPolyLoops2D>();
    for (auto& l : fLoops)
    {
        auto part = l->Subtract(Polygon, EdgeTol, Tol);
        r->TakeLoops(*part);
    }
    return r;
}

std::unique_ptr<TgeoPolyLoops2D> TgeoPolyLoops2D::UnitePolygon(const TgeoPolygon2D& Polygon, double EdgeTol,
                                                               double Tol) const
{
    auto r = std::make_unique<TgeoPolyLoops2D>();
    if (fLoops.empty())
    {
        // With nothing to unite with, the polygon itself is the result, marked as an outer loop.
        auto c = Polygon.CreateCopy();
        c->Orientation = 1;
        r->fLoops.push_back(std::move(c));
        return r;
    }
    for (auto& l : fLoops)
    {
        // Adding area makes a hole smaller, so the polygon is subtracted from it, and what remains
        // is marked as a hole again.
        if (l->Orientation == -1)
        {
            auto part = l->Subtract(Polygon, EdgeTol, Tol);
            for (int i = 0; i < part->GetCount(); ++i)
                part->GetLoop(i)->Orientation = -1;
            r->TakeLoops(*part);
        }
        else
        {
            auto part = l->Unite(Polygon, EdgeTol, Tol);
            r->TakeLoops(*part);
        }
    }
    return r;
}

// Each pass combines Running with one loop of Others, and its result is the left operand of the
// next pass, so with '-' the loops are taken away one after another. An empty result ends the run
// at once. Others must hold at least one loop, since result is set only inside the loop;
// CombineLoops answers the empty case itself.
std::unique_ptr<TgeoPolyLoops2D> CombineEdgeListWithLoops(std::unique_ptr<TgeoEdgeList2D> Running,
                                                          const TgeoPolyLoops2D& Others, char Op, double Tol)
{
    TgeoPolyEdges2D graph(1e-6);
    std::unique_ptr<TgeoPolyLoops2D> result;
    for (int i = 0; i < Others.GetCount(); ++i)
    {
        auto loopEdges = Others.GetLoop(i)->CreateEdgeList();
        result = graph.CombineEdgesByOperator(*Running, *loopEdges, Tol, Op);
        if (result->IsEmpty())
            return result;
        if (i + 1 < Others.GetCount())
            Running = LoopsToEdgeList(std::move(result), Tol);
    }
    MarkHoleLoops(*result, Tol);
    return result;
}

std::unique_ptr<TgeoPolyLoops2D> TgeoPolyLoops2D::CombineLoops(const TgeoPolyLoops2D& Others, char Op,
                                                               double Tol) const
{
    if (Others.IsEmpty())
        return CreateCopy();
    return CombineEdgeListWithLoops(CreateEdgeList(false), Others, Op, Tol);
}

void MarkHoleLoops(TgeoPolyLoops2D& Loops, double Tol)
{
    for (int i = 0; i < Loops.GetCount(); ++i)
    {
        TgeoPolygon2D* l = Loops.GetLoop(i);
        l->Orientation = l->IsClockwise() ? -1 : 1;
        // Normalize leaves the loop counter-clockwise and records in Orientation how it ran
        // before, so a loop that came in clockwise has to be turned back afterwards.
        l->Normalize(Tol);
        if (l->Orientation == -1)
            l->Reverse();
    }
}

std::unique_ptr<TgeoEdgeList2D> LoopsToEdgeList(std::unique_ptr<TgeoPolyLoops2D> Loops, double Tol)
{
    // Must come before the edges are made, so that those of holes run against those of outer
    // loops.
    MarkHoleLoops(*Loops, Tol);
    auto r = std::make_unique<TgeoEdgeList2D>();
    for (int i = 0; i < Loops->GetCount(); ++i)
    {
        TgeoPolygon2D* l = Loops->GetLoop(i);
        for (int k = 0; k < l->GetCount(); ++k)
            r->AddEdge(l->CreateEdge(k), 0, 1e-6);
    }
    return r;
}

} // namespace sy
