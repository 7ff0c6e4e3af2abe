/*
 * Turns a polygon with holes into pieces that can be filled, hatched and queried. The source
 * outline stays in AreaShape; the first query or drawing after a change clips the outer polygon,
 * combines it with the holes and keeps the result in Mesh. Hit tests, box tests, bounds and
 * drawing read that mesh, while exploding goes back to AreaShape. Code that changes the outline or
 * moves the object has to drop the mesh, or later calls go on with the old pieces.
 */
#include "v2d/v2dPolyHatch.h"

#include "v2d/v2dLines.h"
#include "v2d/v2dPoints.h"

#include "v2d/Attribs/v2dExtHatchAttribs.h"
#include "v2d/Attribs/v2dHatchRenderer.h"
#include "v2d/Render/v2dCanvas.h"
#include "v2d/Render/v2dClipRegions.h"

#include "Geometry2D/geoBoundingBox2D.h"
#include "Geometry2D/geoPolyLoops2D.h"
#include "Geometry2D/geoPolygon2D.h"

#include <functional>

namespace sy
{

namespace
{
// Runs its function when the scope is left, by an early return or an exception too. The function
// must be set: calling an empty std::function throws, and a throw out of this destructor ends the
// program.
struct THatchRestore
{
    std::function<void()> f;
    ~THatchRestore() { f(); }
};
} // namespace

Tv2dPolyHatch::Tv2dPolyHatch(const TgeoPolygon2D& polygon, bool pickable) : Tv2dClipped(pickable)
{
    // Mesh is still null in a new object, so there is nothing to invalidate here.
    AreaShape.Outer.AssignPolygon(polygon);
}

Tv2dPolyHatch::Tv2dPolyHatch(bool pickable) : Tv2dClipped(pickable) {}

Tv2dPolyHatch::~Tv2dPolyHatch() = default;

void Tv2dPolyHatch::SetOuterPolygon(const TgeoPolygon2D& polygon)
{
    AreaShape.Outer.AssignPolygon(polygon);
    InvalidateCache();
}

void Tv2dPolyHatch::AddHatchCrayon(const std::string& name)
{
    // A name that is not found adds nothing and is not reported to the caller.
    if (Tv2dAttribNode* node = Tv2dCrayons::Instance().Find(name))
        HatchCrayons.Add(node);
}

Tv2dScreenHatchAttrib* Tv2dPolyHatch::GetHatchAttrib() const
{
    // Null when the crayon's attribute is of another type; Draw then leaves out fill and hatching
    // and goes on to the outline.
    return dynamic_cast<Tv2dScreenHatchAttrib*>(FillCrayon.Attrib());
}

void Tv2dPolyHatch::BuildMesh()
{
    // Normalizing comes first because the orientation and the vertex count below go by its result.
    // It works on AreaShape itself and not on a copy, so building the mesh can alter the stored
    // outline.
    AreaShape.Outer.Normalize(1e-6);
    AreaShape.Outer.SetOrientation(1);
    for (int i = 0; i < AreaShape.GetHoleCount(); ++i)
        AreaShape.GetHole(i)->SetOrientation(-1);
    // Fewer than three vertices enclose no area, so an outline reduced to two points gives an
    // empty set of loops. Mesh is created even then, which keeps Pieces from building again on
    // each call.
    auto loops =
        AreaShape.Outer.GetCount() >= 3 ? ClipToLoops(AreaShape.Outer) : std::make_unique<TgeoPolyLoops2D>();
    auto holes = AreaShape.Holes.CreateCopy();
    Mesh = std::make_unique<TgeoPolyHolesMesh2D>();
    Mesh->Build(*loops, *holes, 1e-6);
}

const TgeoPolyHolesMesh2D& Tv2dPolyHatch::Pieces()
{
    if (!Mesh)
        BuildMesh();
    return *Mesh;
}

TgeoQuadrantSet Tv2dPolyHatch::LocatePoint(double x, double y) const
{
    TgeoQuadrantSet flags = ClearQuadrants();
    // The mesh is built on demand, so this const query may write to the object: to Mesh and,
    // through BuildMesh, to AreaShape.
    auto& self = const_cast<Tv2dPolyHatch&>(*this);
    const TgeoPolyHolesMesh2D& mesh = self.Pieces();
    for (int i = 0; i < mesh.GetCount(); ++i)
    {
        const TgeoQuadrantSet f = mesh.GetItem(i)->Outer.GetQuadrantFlags(x, y, 1e-6);
        // A quadrant counts as soon as one piece has it, so the result is the union over the
        // pieces. Only outer loops are asked; holes play no part.
        for (size_t k = 0; k < flags.size(); ++k)
            flags[k] = flags[k] || f[k];
    }
    return flags;
}

double Tv2dPolyHatch::GetDistance(Tv2dCanvas*, double x, double y)
{
    // A hit test rather than a measure: 0 when a piece contains the point within 1e-6, otherwise
    // 1e10, with no values between.
    const TgeoPolyHolesMesh2D& mesh = Pieces();
    for (int i = 0; i < mesh.GetCount(); ++i)
        if (mesh.GetItem(i)->Contains(x, y, 1e-6))
            return 0;
    return 1e10;
}

bool Tv2dPolyHatch::IsInsideBox(const TgeoBoundingBox2D& box, Tv2dCanvas*)
{
    const TgeoPolyHolesMesh2D& mesh = Pieces();
    // Without this test an empty mesh would pass the loop below and count as inside every box.
    if (mesh.GetCount() == 0)
        return false;
    for (int i = 0; i < mesh.GetCount(); ++i)
        if (!box.ContainsPolygon(mesh.GetItem(i)->Outer, 1e-6))
            return false;
    return true;
}

bool Tv2dPolyHatch::CrossesBox(const TgeoBoundingBox2D& box, Tv2dCanvas*)
{
    const TgeoPolyHolesMesh2D& mesh = Pieces();
    for (int i = 0; i < mesh.GetCount(); ++i)
    {
        const TgeoPolygon2D& outer = mesh.GetItem(i)->Outer;
        // A piece lying wholly in the box counts as well, and one matching piece is enough.
        // IntersectsBox leaves out that containment test.
        if (box.CrossesPolygon(outer, 1e-6) || box.ContainsPolygon(outer, 1e-6))
            return true;
    }
    return false;
}

bool Tv2dPolyHatch::IntersectsBox(const TgeoBoundingBox2D& box)
{
    const TgeoPolyHolesMesh2D& mesh = Pieces();
    for (int i = 0; i < mesh.GetCount(); ++i)
        if (box.CrossesPolygon(mesh.GetItem(i)->Outer, 1e-6))
            return true;
    return false;
}

std::unique_ptr<Tv2dObject> Tv2dPolyHatch::Clone() const
{
    auto c = std::make_unique<Tv2dPolyHatch>(true);
    c->Assign(*this);
    return c;
}

void Tv2dPolyHatch::Assign(const Tv2dObject& source)
{
    // Assigning to itself returns early, before anything is copied and with the mesh kept.
    if (&source == this)
        return;
    Tv2dClipped::Assign(source);
    if (auto* s = dynamic_cast<const Tv2dPolyHatch*>(&source))
    {
        AreaShape.Assign(s->AreaShape);
        HatchCrayons.Assign(s->HatchCrayons);
        FillCrayon = s->FillCrayon;
        Outlined = s->Outlined;
    }
    // Done whatever the type of the source, so the next query builds its mesh from the state just
    // assigned.
    InvalidateCache();
}

void Tv2dPolyHatch::AddBounds(TgeoBoundingBox2D& box, Tv2dCanvas*)
{
    const TgeoPolyHolesMesh2D& mesh = Pieces();
    for (int i = 0; i < mesh.GetCount(); ++i)
        box.IncludePolygon(mesh.GetItem(i)->Outer);
}

uint8_t Tv2dPolyHatch::KeepsDirtyBounds(const Tv2dCanvas&) const
{
    // the outer loops' bounds, whatever the canvas and state
    return typeid(*this) == typeid(Tv2dPolyHatch) ? dbKeptAlways : dbNotKept;
}

void Tv2dPolyHatch::AddToClipRegion(Tv2dClipRegion& region, Tv2dCanvas&)
{
    // Only outer loops are added, so the area over holes belongs to the region too. The band width
    // is 0.
    const TgeoPolyHolesMesh2D& mesh = Pieces();
    for (int i = 0; i < mesh.GetCount(); ++i)
        region.AddPolygonWithBands(mesh.GetItem(i)->Outer, rgnOr, 0);
}

void Tv2dPolyHatch::Draw(Tv2dCanvas& canvas)
{
    if (!IsVisible())
        return;
    const TgeoPolyHolesMesh2D& mesh = Pieces();
    const int variant = GetAttribVariant();
    if (Tv2dScreenHatchAttrib* hatch = GetHatchAttrib())
    {
        if (hatch->HasSolidFill(canvas, variant))
        {
            hatch->Apply(variant, canvas, Blend.get());
            // This guard ends with the block, so the fill attribute is restored before the hatch
            // renderer is set up.
            THatchRestore restore{[&] { hatch->Restore(canvas); }};
            for (int i = 0; i < mesh.GetCount(); ++i)
                canvas.FillPolyHoles(*mesh.GetItem(i));
        }
        Tv2dHatchRenderer renderer(canvas, variant);
        hatch->SetupRenderer(canvas, variant, Blend.get(), renderer);
        renderer.HatchMesh(mesh, HatchCrayons);
    }
    if (Outlined)
    {
        // The outline comes after fill and hatching, so that they do not paint over it.
        ApplyAttrib(canvas);
        THatchRestore restore{[&] { RestoreAttrib(canvas); }};
        DrawOutline(canvas);
    }
}

void Tv2dPolyHatch::DrawOutline(Tv2dCanvas& canvas)
{
    if (!IsVisible())
        return;
    const TgeoPolyHolesMesh2D& mesh = Pieces();
    canvas.BeginOutline();
    THatchRestore end{[&] { canvas.EndOutline(); }};
    for (int i = 0; i < mesh.GetCount(); ++i)
    {
        const TgeoPolyHoles2D& piece = *mesh.GetItem(i);
        canvas.DrawPolygonEdges(piece.Outer, true);
        for (int h = 0; h < piece.GetHoleCount(); ++h)
            canvas.DrawPolygonEdges(*piece.GetHole(h), true);
    }
}

void Tv2dPolyHatch::Explode(Tv2dList& list, uint8_t explodeFlags)
{
    // Takes the source loops and not the mesh, so the parts are those of the unclipped outline.
    // The pointers refer into AreaShape, which must stay unchanged during the loop.
    std::vector<const TgeoPolygon2D*> loops{&AreaShape.Outer};
    for (int h = 0; h < AreaShape.GetHoleCount(); ++h)
        loops.push_back(AreaShape.GetHole(h));
    for (const TgeoPolygon2D* loop : loops)
    {
        const int n = loop->GetCount();
        for (int i = 0; i < n; ++i)
        {
            const TgeoPoint2D& p = *loop->GetPoint(i);
            if (explodeFlags & 1)
            {
                auto point = std::make_unique<Tv2DPoint>(true, p.X, p.Y);
                point->Subject = Subject;
                list.Add(std::move(point));
            }
            if (explodeFlags & 2)
            {
                // The modulo closes the loop: with n = 4, vertex 3 is joined to vertex 0. For a
                // single vertex the segment has both ends in the same point.
                const TgeoPoint2D& q = *loop->GetPoint((i + 1) % n);
                auto seg = std::make_unique<Tv2dLine>(lkSegment, p.X, p.Y, q.X, q.Y, true);
                seg->Subject = Subject;
                list.Add(std::move(seg));
            }
        }
    }
}

void Tv2dPolyHatch::Transform(const TgeoTransform2D& transformation)
{
    Tv2dClipped::Transform(transformation);
    AreaShape.Transform(transformation);
    // Dropped last, once both the base part and the outline are transformed; the old pieces still
    // have the former position.
    InvalidateCache();
}

bool Tv2dPolyHatch::MatchesKind(uint16_t kindMask) const
{
    return Tv2dObject::MatchesKind(kindMask) && (kindMask & okAreas) != 0;
}

} // namespace sy
