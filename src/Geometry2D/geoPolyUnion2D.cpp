/*
 * Merges many polygons into few loops and builds areas with holes. TgeoPolyUnion2D wraps each
 * polygon with its bounding box in a TgeoUnionLoop2D and unites pairs until no pair gives a single
 * loop. TgeoPolyHolesMesh2D subtracts hole loops from outer loops and sorts the result into
 * TgeoPolyHoles2D items, whose area and point tests take the holes away from the outer loop.
 */
#include "Geometry2D/geoPolyUnion2D.h"

#include "Geometry2D/geoBSPTree2D.h"

namespace sy
{

TgeoUnionLoop2D::TgeoUnionLoop2D(std::unique_ptr<TgeoPolygon2D> Polygon, std::unique_ptr<TgeoOBB2D> Box)
    : fPolygon(std::move(Polygon)), fBox(std::move(Box))
{
    if (fPolygon)
        fPolygon->Normalize(1e-6);
    if (fBox)
        fBox->Inflate(1e-6);
}

std::unique_ptr<TgeoUnionLoop2D> TgeoUnionLoop2D::CreateFitted(const TgeoPolygon2D& Polygon)
{
    auto copy = Polygon.CreateCopy();
    // The box is fitted before the constructor normalises the copy. That cleaning only drops
    // vertices and moves none, so the box still fits round the rest.
    auto box = CreateForPolygon(*copy);
    return std::make_unique<TgeoUnionLoop2D>(std::move(copy), std::move(box));
}

bool TgeoUnionLoop2D::Overlaps(const TgeoUnionLoop2D& Other) const
{
    // A missing box counts as no overlap, which spares UniteWith the full polygon operation.
    return fBox && Other.fBox && fBox->Intersects(*Other.fBox);
}

std::unique_ptr<TgeoUnionLoop2D> TgeoUnionLoop2D::UniteWith(const TgeoUnionLoop2D& Other, double Tol) const
{
    if (!Overlaps(Other))
        return nullptr;
    auto loops = fPolygon->Unite(*Other.fPolygon, 1e-6, Tol);
    // More than one loop means the two stayed apart or enclose a hole, so they are kept as
    // separate items.
    if (loops->GetCount() != 1)
        return nullptr;
    return CreateFitted(*loops->GetLoop(0));
}

std::unique_ptr<TgeoPolygon2D> TgeoUnionLoop2D::ReleasePolygon()
{
    // Without a box Overlaps answers false, so UniteWith does not reach the polygon pointer given
    // away here.
    fBox.reset();
    return std::move(fPolygon);
}

void TgeoPolyUnion2D::AddPolygon(const TgeoPolygon2D& Polygon)
{
    fItems.push_back(TgeoUnionLoop2D::CreateFitted(Polygon));
}

std::unique_ptr<TgeoPolyLoops2D> TgeoPolyUnion2D::Unite(double Tol)
{
    // Walked from the back, so an erase does not shift the items still to be checked.
    for (size_t i = fItems.size(); i-- > 0;)
        if (!fItems[i]->GetBox())
            fItems.erase(fItems.begin() + static_cast<long>(i));
    int N = GetCount() - 1;
    while (N > 0)
    {
        std::unique_ptr<TgeoUnionLoop2D> merged;
        int M = N - 1;
        for (; M >= 0; --M)
        {
            merged = fItems[static_cast<size_t>(N)]->UniteWith(*fItems[static_cast<size_t>(M)], Tol);
            if (merged)
                break;
        }
        if (merged)
        {
            // N is the larger index, so erasing it first keeps M valid. With A, B, C, D and D
            // uniting with B (N = 3, M = 1) the list becomes A, C, DB, and N restarts at 2 to try
            // the grown loop against all others.
            fItems.erase(fItems.begin() + N);
            fItems.erase(fItems.begin() + M);
            fItems.push_back(std::move(merged));
            N = GetCount() - 1;
        }
        else
            --N;
    }
    auto r = std::make_unique<TgeoPolyLoops2D>();
    for (auto& item : fItems)
        r->AddLoop(item->ReleasePolygon(), 1e-6);
    // The items are hollow once their polygons are released.
    fItems.clear();
    return r;
}

TgeoPolyHoles2D::TgeoPolyHoles2D() = default;
TgeoPolyHoles2D::~TgeoPolyHoles2D() = default;

void TgeoPolyHoles2D::Assign(const TgeoPolyHoles2D& Other)
{
    if (&Other == this)
        return;
    Outer.AssignPolygon(Other.Outer);
    Holes.AssignLoops(Other.Holes);
}

// Expects counter-clockwise holes, whose area is positive: a 10 x 10 outer loop with a 2 x 3 hole
// gives 100 - 6 = 94.
double TgeoPolyHoles2D::GetArea() const
{
    double a = Outer.GetArea();
    for (int i = 0; i < Holes.GetCount(); ++i)
        a -= Holes.GetLoop(i)->GetArea();
    return a;
}

void TgeoPolyHoles2D::Transform(const TgeoTransform2D& T)
{
    Outer.Transform(T);
    Holes.Transform(T);
}

bool TgeoPolyHoles2D::ContainsXY(double X, double Y, double Tol) const
{
    if (!Outer.ContainsXY(X, Y, Tol))
        return false;
    for (int i = 0; i < Holes.GetCount(); ++i)
        if (Holes.GetLoop(i)->ContainsXY(X, Y, Tol))
            return false;
    return true;
}

void TgeoPolyHoles2D::InsertIntoTree(TgeoBSPTree2D& Tree) const
{
    auto outer = Outer.CreateNormalizedCopy(1e-6);
    auto edges = outer->CreateEdgeList();
    for (int i = 0; i < edges->GetCount(); ++i)
        Tree.InsertEdge(*edges->GetEdge(i), 1e-6);
    for (int h = 0; h < Holes.GetCount(); ++h)
    {
        auto hole = Holes.GetLoop(h)->CreateNormalizedCopy(1e-6);
        // The outer edges run counter-clockwise and the hole edges clockwise, so the filled area
        // lies to the left of each.
        auto back = hole->CreateEdgeListReversed();
        for (int i = 0; i < back->GetCount(); ++i)
            Tree.InsertEdge(*back->GetEdge(i), 1e-6);
    }
}

std::unique_ptr<TgeoPolygon2D> TgeoPolyHoles2D::CreateOutline() const
{
    auto p = TgeoPolygon2D::Create();
    FillOutline(*p);
    return p;
}

void TgeoPolyHoles2D::FillOutline(TgeoPolygon2D& Polygon) const
{
    Polygon.AssignPolygon(Outer);
    for (int h = 0; h < Holes.GetCount(); ++h)
    {
        const TgeoPolygon2D& hole = *Holes.GetLoop(h);
        int e = 0, v = 0;
        // On success e is an edge index and the bridge starts at the foot point on that edge; in
        // the fallback e is a vertex index and no extra point is needed. Each hole is searched
        // against the outline as already extended.
        if (Polygon.FindNearestEdgeVertex(hole, e, v))
        {
            auto edge = Polygon.CreateEdge(e);
            auto bridge = edge->GetFootPoint(hole.Vertex(v), 1e-6);
            Polygon.InsertLoop(e, bridge.get(), v, hole);
        }
        else if (Polygon.FindNearestVertices(hole, e, v))
            Polygon.InsertLoop(e, nullptr, v, hole);
    }
}

double TgeoPolyHolesMesh2D::GetArea() const
{
    double a = 0;
    for (auto& i : fItems)
        a += i->GetArea();
    return a;
}

void TgeoPolyHolesMesh2D::Build(TgeoPolyLoops2D& Loops, TgeoPolyLoops2D& Holes, double Tol)
{
    Clear();
    Loops.NormalizeAll(Tol);
    Holes.NormalizeAll(Tol);
    auto combined = Loops.SubtractLoops(Holes, Tol);
    for (int i = 0; i < combined->GetCount(); ++i)
    {
        const TgeoPolygon2D* loop = combined->GetLoop(i);
        if (loop->Orientation != 1)
            continue;
        auto item = std::make_unique<TgeoPolyHoles2D>();
        item->Outer.AssignPolygon(*loop);
        for (int j = 0; j < combined->GetCount(); ++j)
        {
            const TgeoPolygon2D* other = combined->GetLoop(j);
            if (j == i || other->Orientation != -1)
                continue;
            // The normalised copy runs counter-clockwise, as GetArea needs. A hole goes to each
            // outer loop containing it, and one inside none is dropped.
            auto copy = other->CreateNormalizedCopy(Tol);
            if (item->Outer.ContainsPolygon(*copy, Tol))
                item->Holes.AddLoop(std::move(copy), 1e-6);
        }
        fItems.push_back(std::move(item));
    }
}

} // namespace sy
