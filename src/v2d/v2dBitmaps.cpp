/*
 * Places a picture in a world rectangle and draws it through a converter installed by the program.
 * Drawing asks that converter for a device bitmap and stretches it over the rectangle's device
 * position. Hit tests, bounds, clipping and outline work from the rectangle alone and need no
 * converter. The object owns its picture, so copying makes a second one.
 */
#include "v2d/v2dBitmaps.h"

#include "v2d/Render/v2dCanvas.h"
#include "v2d/Render/v2dClipRegions.h"

#include "Geometry2D/geoBoundingBox2D.h"
#include "Geometry2D/geoTransform2D.h"
#include "Persistence/spBitmap.h"

#include <algorithm>

namespace sy
{

namespace
{
Tv2dPictureConverter& Converter()
{
    // Created on first use, so the converter can be installed during static initialisation of
    // another source file.
    static Tv2dPictureConverter converter;
    return converter;
}
} // namespace

void v2dSetPictureConverter(Tv2dPictureConverter converter)
{
    Converter() = std::move(converter);
}

const Tv2dPictureConverter& v2dGetPictureConverter()
{
    return Converter();
}

Tv2dBitmap::Tv2dBitmap(bool pickable) : Tv2dObject(pickable) {}

Tv2dBitmap::~Tv2dBitmap() = default;

void Tv2dBitmap::SetBitmap(std::unique_ptr<TspBitmap> bitmap, bool keepAspect, double x, double y,
                           double width, double height)
{
    Bitmap = std::move(bitmap);
    KeepAspect = keepAspect;
    X = x, Y = y, Width = width, Height = height;
}

Tv2dDeviceRect Tv2dBitmap::DeviceRect(const Tv2dCanvas& canvas) const
{
    const Tv2dDevicePoint a = canvas.WorldToDevicePoint(X, Y);
    const Tv2dDevicePoint b = canvas.WorldToDevicePoint(X + Width, Y + Height);
    // The corners are sorted because a device axis may run against the world axis: corners at
    // device Y 100 and 40 give top 40 and bottom 100.
    return {std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y)};
}

double Tv2dBitmap::GetDistance(Tv2dCanvas*, double x, double y)
{
    // Strict comparisons leave points on the border outside.
    return X < x && x < X + Width && Y < y && y < Y + Height ? 0 : 1e10;
}

bool Tv2dBitmap::IsInsideBox(const TgeoBoundingBox2D& box, Tv2dCanvas*)
{
    // The 1e-6 tolerance lets a picture that exactly fills the box count as inside despite
    // rounding.
    return Bitmap && box.IsValid() && X >= box.MinX - 1e-6 && X + Width <= box.MaxX + 1e-6 &&
           Y >= box.MinY - 1e-6 && Y + Height <= box.MaxY + 1e-6;
}

bool Tv2dBitmap::CrossesBox(const TgeoBoundingBox2D& box, Tv2dCanvas*)
{
    // The two rectangles cross when they overlap on both axes; touching edges count, and so does
    // one lying within the other.
    return Bitmap && box.IsValid() && X <= box.MaxX + 1e-6 && X + Width >= box.MinX - 1e-6 &&
           Y <= box.MaxY + 1e-6 && Y + Height >= box.MinY - 1e-6;
}

std::unique_ptr<Tv2dObject> Tv2dBitmap::Clone() const
{
    auto c = std::make_unique<Tv2dBitmap>(false);
    c->Assign(*this);
    return c;
}

void Tv2dBitmap::Assign(const Tv2dObject& source)
{
    // Needed because the reset below would destroy the picture that is about to be copied.
    if (&source == this)
        return;
    Tv2dObject::Assign(source);
    if (auto* s = dynamic_cast<const Tv2dBitmap*>(&source))
    {
        Bitmap.reset();
        if (s->Bitmap)
        {
            Bitmap = std::make_unique<TspBitmap>();
            // The picture is duplicated by writing it as BMP and reading it back. An empty one
            // skips that step and yields an empty picture, not a null one.
            if (!s->Bitmap->IsEmpty())
                Bitmap->LoadFromBmp(s->Bitmap->SaveToBmp());
        }
        X = s->X, Y = s->Y, Width = s->Width, Height = s->Height;
        KeepAspect = s->KeepAspect;
    }
}

void Tv2dBitmap::AddBounds(TgeoBoundingBox2D& box, Tv2dCanvas*)
{
    if (!Bitmap)
        return;
    box.IncludeXY(X, Y);
    box.IncludeXY(X + Width, Y + Height);
}

void Tv2dBitmap::AddToClipRegion(Tv2dClipRegion& region, Tv2dCanvas&)
{
    if (Bitmap)
        region.AddBoxXY(rgnOr, X, Y, X + Width, Y + Height);
}

void Tv2dBitmap::Draw(Tv2dCanvas& canvas)
{
    if (!Bitmap || Bitmap->IsEmpty() || !v2dGetPictureConverter())
        return;
    // Conversion is repeated on each drawing, and a null result draws nothing.
    if (auto device = v2dGetPictureConverter()(canvas.Device(), *Bitmap))
        canvas.Device().StretchDraw(DeviceRect(canvas), *device);
}

void Tv2dBitmap::DrawOutline(Tv2dCanvas& canvas)
{
    if (!Bitmap)
        return;
    canvas.BeginOutline();
    struct TEnd
    {
        Tv2dCanvas& c;
        ~TEnd() { c.EndOutline(); }
    } end{canvas};
    canvas.DrawLineXY(X, Y, X + Width, Y);
    canvas.DrawLineXY(X + Width, Y, X + Width, Y + Height);
    canvas.DrawLineXY(X + Width, Y + Height, X, Y + Height);
    canvas.DrawLineXY(X, Y + Height, X, Y);
}

void Tv2dBitmap::Transform(const TgeoTransform2D& transformation)
{
    // The corner moves with the whole transformation, but the size takes just the scale, so the
    // rectangle stays parallel to the axes even under a rotation.
    transformation.TransformPoint(X, Y);
    const double f = transformation.GetScale();
    Width *= f;
    Height *= f;
}

bool Tv2dBitmap::MatchesKind(uint16_t kindMask) const
{
    // The kind mask must pass the general test and also contain the picture bit.
    return Tv2dObject::MatchesKind(kindMask) && (kindMask & okPictures) != 0;
}

} // namespace sy
