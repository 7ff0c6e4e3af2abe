/*
 * Answers questions about the anchor grid of one text: its corners as a polygon, its extent, and
 * whether it meets a point or a box. Apart from the clearing to zero, nothing here places the
 * anchors; the answers come from whatever they last held. Crossing and point tests build a new
 * outline at each call.
 */
#include "v2d/Render/v2dTextMetric.h"

#include "Geometry2D/geoBoundingBox2D.h"
#include "Geometry2D/geoPolygon2D.h"

namespace sy
{

int v2dColumnOfHorizontal(int code) noexcept
{
    return code == 0 ? 0 : code == 1 ? 1 : 2;
}

// Codes count up from the bottom and rows down from the top, so for 0 to 3 the row is 3 minus the
// code.
int v2dRowOfVertical(int code) noexcept
{
    switch (code)
    {
    case 1:
        return 2;
    case 2:
        return 1;
    case 3:
        return 0;
    default:
        return 3;
    }
}

int v2dHorizontalOfColumn(int column) noexcept
{
    return column <= 0 ? 0 : column == 1 ? 1 : 2;
}

int v2dRowToVertical(int row) noexcept
{
    switch (row)
    {
    case 0:
        return 3;
    case 1:
        return 2;
    case 2:
        return 1;
    default:
        return 0;
    }
}

TgeoPoint2D* Tv2dTextMetric::GetPoint(int column, int row)
{
    // At does no range check: its index is column * 4 + row, so (0, 4) would silently name the
    // anchor (1, 0).
    if (column < 0 || column >= ColumnCount || row < 0 || row >= RowCount)
        return nullptr;
    return &At(column, row);
}

const TgeoPoint2D* Tv2dTextMetric::GetPoint(int column, int row) const
{
    if (column < 0 || column >= ColumnCount || row < 0 || row >= RowCount)
        return nullptr;
    return &At(column, row);
}

std::unique_ptr<TgeoPolygon2D> Tv2dTextMetric::GetOutline() const
{
    auto p = TgeoPolygon2D::Create();
    p->AddPointOf(At(0, 0), 1e-6);
    p->AddPointOf(At(0, 3), 1e-6);
    p->AddPointOf(At(2, 3), 1e-6);
    p->AddPointOf(At(2, 0), 1e-6);
    return p;
}

std::unique_ptr<TgeoBoundingBox2D> Tv2dTextMetric::GetBounds() const
{
    auto box = TgeoBoundingBox2D::Create();
    AddBoundsTo(*box);
    return box;
}

void Tv2dTextMetric::AddBoundsTo(TgeoBoundingBox2D& box) const
{
    for (const TgeoPoint2D& p : fPoints)
        box.IncludeXY(p.X, p.Y);
}

double Tv2dTextMetric::GetWidth() const
{
    // Measured between corners, so a turned text keeps its own width: (0, 0) to (3, 4) gives 5.
    return At(0, 0).DistanceTo(At(2, 0));
}

double Tv2dTextMetric::GetHeight() const
{
    return At(0, 0).DistanceTo(At(0, 3));
}

bool Tv2dTextMetric::IsInsideBox(const TgeoBoundingBox2D& box) const
{
    for (const auto& cr : {std::pair{0, 0}, std::pair{0, 3}, std::pair{2, 3}, std::pair{2, 0}})
        if (!box.ContainsPoint(At(cr.first, cr.second), 1e-6))
            return false;
    return true;
}

bool Tv2dTextMetric::CrossesBox(const TgeoBoundingBox2D& box) const
{
    return box.CrossesPolygon(*GetOutline(), 1e-6);
}

bool Tv2dTextMetric::ContainsPoint(double x, double y) const
{
    auto outline = GetOutline();
    // Fewer than three points enclose no area, so the top-left anchor stands for the whole text.
    if (outline->GetCount() < 3)
        return outline->GetCount() > 0 && At(0, 0).IsEqualXY(x, y, 1e-6);
    return outline->ContainsXY(x, y, 1e-6);
}

void Tv2dTextMetric::Reset()
{
    for (TgeoPoint2D& p : fPoints)
        p.SetXY(0, 0);
    Origin.SetXY(0, 0);
}

} // namespace sy
