/*
 * Grows a bounding box point by point and keeps a list of segments without duplicates. The box
 * starts inside out, so a point has to go in before its sizes mean anything. Sections marked used
 * stay in the list, and still block equal ones, until RemoveUsed is called.
 */
#include "Geometry3D/geoBox3D.h"

#include "Utils/utlAssert.h"

#include <algorithm>
#include <cmath>

namespace sy
{

void TgeoBoundingBox3D::Clear()
{
    // The limits start inverted so that the first point sets both: x = 3 gives 3 as minimum and as
    // maximum. This needs coordinates within 1e10 of zero.
    MinX = MinY = MinZ = 1e10;
    MaxX = MaxY = MaxZ = -1e10;
}

void TgeoBoundingBox3D::IncludeXYZ(double x, double y, double z)
{
    // With the old limit as first argument, a coordinate that is not a number leaves it unchanged.
    MinX = std::min(MinX, x);
    MaxX = std::max(MaxX, x);
    MinY = std::min(MinY, y);
    MaxY = std::max(MaxY, y);
    MinZ = std::min(MinZ, z);
    MaxZ = std::max(MaxZ, z);
}

double TgeoBoundingBox3D::GetSizeX() const
{
    // An empty box gives 2e10 here, not 0.
    return std::fabs(MaxX - MinX);
}

double TgeoBoundingBox3D::GetSizeY() const
{
    return std::fabs(MaxY - MinY);
}

double TgeoBoundingBox3D::GetSizeZ() const
{
    return std::fabs(MaxZ - MinZ);
}

double TgeoBoundingBox3D::GetDiagonal() const
{
    const double x = GetSizeX(), y = GetSizeY(), z = GetSizeZ();
    return std::sqrt(x * x + y * y + z * z);
}

TgeoSection3D::TgeoSection3D(const TgeoPoint3D& start, int tag, const TgeoPoint3D& end)
    : Tag(tag), Start(start.Clone()), End(end.Clone())
{
}

void TgeoSection3D::SetPoints(const TgeoPoint3D& start, const TgeoPoint3D& end)
{
    Start->Assign(start);
    End->Assign(end);
}

bool TgeoSection3D::IsSame(const TgeoSection3D& section, double tolerance) const
{
    // Tag and Used play no part, so sections with different tags can be the same.
    return (Start->IsEqual(*section.Start, tolerance) && End->IsEqual(*section.End, tolerance)) ||
           (Start->IsEqual(*section.End, tolerance) && End->IsEqual(*section.Start, tolerance));
}

bool TgeoSectionList3D::Contains(const TgeoSection3D& section, double tolerance) const
{
    return std::any_of(fItems.begin(), fItems.end(),
                       [&](const TEntry& e) { return e.Section->IsSame(section, tolerance); });
}

bool TgeoSectionList3D::AddUnique(std::unique_ptr<TgeoSection3D> section, double tolerance)
{
    SY_ASSERT(fOwns, "PRE: the list owns its sections");
    SY_ASSERT(section != nullptr, "PRE: section assigned");
    if (Contains(*section, tolerance))
        return false; // the refused section is freed with section
    TgeoSection3D* raw = section.get();
    fItems.push_back({raw, std::move(section)});
    return true;
}

bool TgeoSectionList3D::AddUnique(TgeoSection3D* section, double tolerance)
{
    SY_ASSERT(!fOwns, "PRE: the list does not own its sections");
    SY_ASSERT(section != nullptr, "PRE: section assigned");
    if (Contains(*section, tolerance))
        return false;
    fItems.push_back({section, nullptr});
    return true;
}

void TgeoSectionList3D::RemoveUsed()
{
    // Running backwards keeps the indices still to visit valid when an erase moves later items
    // down.
    for (size_t i = fItems.size(); i-- > 0;)
        if (fItems[i].Section->Used)
            fItems.erase(fItems.begin() + static_cast<std::ptrdiff_t>(i));
}

} // namespace sy
