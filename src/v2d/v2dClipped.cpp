/*
 * Keeps an optional clip polygon and cuts polygons, edges and lines against it, returning new
 * objects that the caller owns. Replacing, copying or transforming the polygon through these
 * methods ends in InvalidateCache, so a subclass can drop results computed from the old one.
 */
#include "v2d/v2dClipped.h"

#include "Geometry2D/geoBoundingBox2D.h"
#include "Geometry2D/geoEdgeList2D.h"
#include "Geometry2D/geoLine2D.h"
#include "Geometry2D/geoPolyLoops2D.h"
#include "Geometry2D/geoPolygon2D.h"

namespace sy
{

Tv2dClipped::Tv2dClipped(bool pickable) : Tv2dObject(pickable) {}

Tv2dClipped::~Tv2dClipped() = default;

// An invalid box removes the clipping just as null does.
void Tv2dClipped::SetClipBox(const TgeoBoundingBox2D* box)
{
    if (box && box->IsValid())
    {
        ClipPolygon = TgeoPolygon2D::CreateRect(box->MinX, box->MinY, box->MaxX, box->MaxY);
        ClipPolygon->Normalize(1e-6);
    }
    else
        ClipPolygon.reset();
    InvalidateCache();
}

void Tv2dClipped::Assign(const Tv2dObject& source)
{
    Tv2dObject::Assign(source);
    if (auto* s = dynamic_cast<const Tv2dClipped*>(&source); s && s != this)
    {
        ClipPolygon = s->ClipPolygon ? s->ClipPolygon->CreateCopy() : nullptr;
        InvalidateCache();
    }
}

void Tv2dClipped::Transform(const TgeoTransform2D& transformation)
{
    if (ClipPolygon)
    {
        // The clip area is held as a polygon because a rotated box would no longer be parallel to
        // the axes.
        ClipPolygon->Transform(transformation);
        ClipPolygon->Normalize(1e-6);
    }
    InvalidateCache();
}

std::unique_ptr<TgeoPolyLoops2D> Tv2dClipped::ClipToLoops(const TgeoPolygon2D& polygon) const
{
    if (ClipPolygon && polygon.GetCount() >= 3)
        return polygon.Intersect(*ClipPolygon, 1e-6, 1e-6);
    // Reached when unclipped, giving one copy, or when a clipped polygon has under three points,
    // giving no loops.
    auto loops = TgeoPolyLoops2D::Create();
    if (!ClipPolygon)
        loops->AppendLoop(polygon.CreateCopy());
    return loops;
}

std::unique_ptr<TgeoEdgeList2D> Tv2dClipped::ClipEdges(const TgeoEdgeList2D& edges) const
{
    if (!ClipPolygon)
        return edges.CreateCopy();
    auto result = std::make_unique<TgeoEdgeList2D>();
    // Works on a copy, so the stored polygon cannot be altered by the clipping call.
    auto clip = ClipPolygon->CreateCopy();
    clip->ClipEdgesInside(edges, *result, 1e-6);
    return result;
}

std::unique_ptr<TgeoLineList2D> Tv2dClipped::ClipLine(const TgeoLine2D& line) const
{
    auto result = std::make_unique<TgeoLineList2D>();
    if (!ClipPolygon)
    {
        result->Add(line.CloneWithTag(-1));
        return result;
    }
    TgeoEdgeList2D parts;
    auto clip = ClipPolygon->CreateCopy();
    clip->GetPartsInside(line, parts, 1e-6);
    for (int i = 0; i < parts.GetCount(); ++i)
    {
        const TgeoLine2D* p = parts.GetEdge(i);
        // Builds fresh lines from the coordinates, which gives each piece the tag -1.
        result->Add(TgeoLine2D::CreateFromCoords(-1, p->P1.X, p->P1.Y, p->P2.X, p->P2.Y));
    }
    return result;
}

} // namespace sy
