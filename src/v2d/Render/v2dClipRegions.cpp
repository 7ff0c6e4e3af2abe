/*
 * Builds a canvas's clip from world-coordinate boxes and polygons and hands it to the device. A
 * region collects loops in its path; an added loop has no effect on the device until Apply, which
 * removes the old clip and runs the loops in order. Begin and End are counted, so nested users of
 * one canvas can share a region, and only the outermost End drops the clip. The clipping singleton
 * links the begun regions in a list and owns those made by RegionFor, which are destroyed in that
 * last End.
 */
#include "v2d/Render/v2dClipRegions.h"

#include "v2d/Render/v2dCanvas.h"

#include "Geometry2D/geoBoundingBox2D.h"
#include "Geometry2D/geoLine2D.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Utils/utlAssert.h"
#include "Utils/utlSingleton.h"

#include <algorithm>

namespace sy
{

// ---------------------------------------------------------------- loops

Tv2dPolyClipLoop::Tv2dPolyClipLoop(std::unique_ptr<TgeoPolygon2D> polygon, int32_t mode)
    : Tv2dClipLoop(mode), Polygon(std::move(polygon))
{
}

// Defaulted here because the header only forward-declares TgeoPolygon2D, and unique_ptr needs the
// complete type to delete it.
Tv2dPolyClipLoop::~Tv2dPolyClipLoop() = default;

bool Tv2dPolyClipLoop::Apply(Tv2dCanvas& canvas, int32_t mode) const
{
    std::vector<Tv2dDevicePoint> points;
    points.reserve(size_t(Polygon->GetCount()));
    for (int i = 0; i < Polygon->GetCount(); ++i)
        points.push_back(canvas.WorldToDevicePoint(Polygon->Vertex(i).X, Polygon->Vertex(i).Y));
    return canvas.Device().CombineClipPolygon(points, true, mode);
}

Tv2dClipBox::Tv2dClipBox(const TgeoBoundingBox2D& box, int32_t mode)
    : Tv2dClipLoop(mode), Box(TgeoBoundingBox2D::CreateCopyOf(box))
{
}

Tv2dClipBox::~Tv2dClipBox() = default;

bool Tv2dClipBox::Apply(Tv2dCanvas& canvas, int32_t mode) const
{
    const Tv2dDevicePoint a = canvas.WorldToDevicePoint(Box->MinX, Box->MinY);
    const Tv2dDevicePoint b = canvas.WorldToDevicePoint(Box->MaxX, Box->MaxY);
    // The corners are sorted because the mapping may flip an axis, then moved out by one pixel.
    // Corners (10,20) and (30,5) give (9,4)-(31,21); as Right is exclusive, pixel column 30 is
    // still inside.
    const Tv2dDeviceRect r{std::min(a.X, b.X) - 1, std::min(a.Y, b.Y) - 1, std::max(a.X, b.X) + 1,
                           std::max(a.Y, b.Y) + 1};
    return canvas.Device().CombineClipRect(r, mode);
}

// ---------------------------------------------------------------- path

void Tv2dClipPath::AddBox(const TgeoBoundingBox2D& box, int32_t mode)
{
    fLoops.push_back(std::make_unique<Tv2dClipBox>(box, mode));
}

void Tv2dClipPath::AddPolygon(std::unique_ptr<TgeoPolygon2D> polygon, int32_t mode)
{
    if (polygon)
        fLoops.push_back(std::make_unique<Tv2dPolyClipLoop>(std::move(polygon), mode));
}

bool Tv2dClipPath::Apply(Tv2dCanvas& canvas) const
{
    bool ok = true;
    // The first loop's own Mode is ignored. After a failure the loops already applied stay in the
    // device's clip.
    for (size_t i = 0; i < fLoops.size() && ok; ++i)
        ok = fLoops[i]->Apply(canvas, i == 0 ? rgnCopy : fLoops[i]->Mode);
    return ok;
}

// ---------------------------------------------------------------- region

Tv2dClipRegion::Tv2dClipRegion(Tv2dClipping* owner) : Owner(owner) {}

Tv2dClipRegion::~Tv2dClipRegion()
{
    // Canvas is set from the outermost Begin to its End, so this covers a region destroyed in
    // between; the canvas must still exist then.
    if (Canvas)
    {
        Path.Clear();
        Canvas->Device().RemoveClip();
    }
    if (Tv2dClipping::Exists())
        Tv2dClipping::Instance().Unregister(*this);
}

void Tv2dClipRegion::Begin(Tv2dCanvas& canvas)
{
    // Only the outermost Begin takes the canvas and registers; Reset then drops whatever clip the
    // device had.
    if (Depth == 0)
    {
        Canvas = &canvas;
        Tv2dClipping::Instance().Register(*this);
        Reset();
    }
    ++Depth;
}

void Tv2dClipRegion::End()
{
    --Depth;
    if (Depth > 0)
        return;
    Depth = 0;
    // Reset needs Canvas to remove the device's clip, so the pointer is cleared afterwards. It
    // must be null before FreeRegion, or the destructor would remove the clip once more.
    Reset();
    Canvas = nullptr;
    if (Tv2dClipping::Exists())
        Tv2dClipping::Instance().Unregister(*this);
    Next = nullptr;
    if (Owner)
        Owner->FreeRegion(*this); // this region is gone now
}

void Tv2dClipRegion::AddBox(const TgeoBoundingBox2D& box, int32_t mode)
{
    Path.AddBox(box, mode);
}

void Tv2dClipRegion::AddBoxXY(int32_t mode, double x1, double y1, double x2, double y2)
{
    Path.AddBox(TgeoBoundingBox2D(x1, y1, x2, y2), mode);
}

// Each edge, including the closing one from the last vertex to the first, gets a band polygon. The
// bands are built before the copy moves into the path because they read its vertices. Polygon and
// bands become separate loops, so RemoveLast takes away only the last of them.
void Tv2dClipRegion::AddPolygonWithBands(const TgeoPolygon2D& polygon, int32_t mode, double bandWidth)
{
    auto copy = polygon.CreateCopy();
    if (copy->IsClockwise())
        copy->Reverse();
    const int n = copy->GetCount();
    std::vector<std::unique_ptr<TgeoPolygon2D>> bands;
    for (int i = 0; i < n && n > 1; ++i)
    {
        const TgeoPoint2D& a = copy->Vertex(i);
        const TgeoPoint2D& b = copy->Vertex((i + 1) % n);
        auto band = TgeoPolygon2D::Create();
        band->SetAroundLine(TgeoLine2D(-1, a.X, a.Y, b.X, b.Y), bandWidth);
        if (band->IsClockwise())
            band->Reverse();
        if (band->GetCount() > 0)
            bands.push_back(std::move(band));
    }
    Path.AddPolygon(std::move(copy), mode);
    for (auto& b : bands)
        Path.AddPolygon(std::move(b), mode);
}

void Tv2dClipRegion::AddEdgeBand(const TgeoLine2D& line, int32_t mode, double bandWidth)
{
    auto band = TgeoPolygon2D::Create();
    band->SetAroundLine(line, bandWidth);
    if (band->IsClockwise())
        band->Reverse();
    if (band->GetCount() > 0)
        Path.AddPolygon(std::move(band), mode);
}

void Tv2dClipRegion::Apply()
{
    if (!Canvas)
    {
        Valid = false;
        return;
    }
    Canvas->Device().RemoveClip();
    // An empty path counts as not valid, although Path.Apply would answer true for it; the device
    // is then unclipped.
    Valid = Path.IsEmpty() ? false : Path.Apply(*Canvas);
}

void Tv2dClipRegion::Reset()
{
    Path.Clear();
    Apply();
}

void Tv2dClipRegion::RemoveLast()
{
    Path.RemoveLast();
    Apply();
}

// ---------------------------------------------------------------- clipping

namespace
{
TSingletonSlot<Tv2dClipping> gClipping;
} // namespace

Tv2dClipping::~Tv2dClipping()
{
    SY_ASSERT_NOTHROW(gClipping.Get() != this || gClipping.Releasing(), "Tv2dClipping is singleton");
    for (Tv2dClipRegion* r = First; r;)
    {
        Tv2dClipRegion* next = r->Next;
        r->Next = nullptr;
        r = next;
    }
    First = nullptr;
    // Owned regions die with the clipping; they must not unregister then.
    auto owned = std::move(fOwned);
    for (auto& r : owned)
        r->Canvas = nullptr;
}

Tv2dClipping& Tv2dClipping::Instance()
{
    // Created on first use. Exists creates nothing, which is why End and the region destructor ask
    // it before calling Instance.
    if (!gClipping)
        gClipping.Set(std::make_unique<Tv2dClipping>());
    return *gClipping.Get();
}

bool Tv2dClipping::Exists() noexcept
{
    return static_cast<bool>(gClipping) && !gClipping.Releasing();
}

void Tv2dClipping::ReleaseInstance()
{
    gClipping.Release();
}

void Tv2dClipping::Destroy()
{
    SY_ASSERT(gClipping.Get() != this, "Tv2dClipping is singleton");
}

void Tv2dClipping::Register(Tv2dClipRegion& region)
{
    for (Tv2dClipRegion* r = First; r; r = r->Next)
        if (r == &region)
            return;
    region.Next = nullptr;
    if (!First)
    {
        First = &region;
        return;
    }
    Tv2dClipRegion* last = First;
    while (last->Next)
        last = last->Next;
    last->Next = &region;
}

void Tv2dClipping::Unregister(Tv2dClipRegion& region)
{
    // Holds the address of the pointer leading to the current region, so unlinking the first one
    // needs no special case. A region not in the list is left alone.
    Tv2dClipRegion** link = &First;
    while (*link)
    {
        if (*link == &region)
        {
            *link = region.Next;
            region.Next = nullptr;
            return;
        }
        link = &(*link)->Next;
    }
}

// Two nested calls on a fresh canvas take Depth to 1 and then 2. The first End brings it back to
// 1, the second to 0, which frees the region and ends the life of the returned reference.
Tv2dClipRegion& Tv2dClipping::RegionFor(Tv2dCanvas& canvas)
{
    for (Tv2dClipRegion* r = First; r; r = r->Next)
        if (r->Canvas == &canvas && r->IsActive())
        {
            ++r->Depth; // the nested user's End undoes only this
            return *r;
        }
    fOwned.push_back(std::make_unique<Tv2dClipRegion>(this));
    Tv2dClipRegion& region = *fOwned.back();
    region.Begin(canvas);
    return region;
}

void Tv2dClipping::FreeRegion(Tv2dClipRegion& region)
{
    auto it = std::find_if(fOwned.begin(), fOwned.end(), [&](const auto& p) { return p.get() == &region; });
    if (it != fOwned.end())
    {
        // The pointer leaves the vector before the region dies, so fOwned is already consistent
        // while the destructor runs.
        std::unique_ptr<Tv2dClipRegion> doomed = std::move(*it);
        fOwned.erase(it);
    }
}

} // namespace sy
