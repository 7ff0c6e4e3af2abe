#pragma once
// Relation polygons that compute their vertices themselves, so that a
// dimension can measure the heights of a wall elevation, the bands of wall
// layers, the gaps of a wall, or a lintel with the openings under it. Their
// vertices are point sets to be measured, not outlines to be drawn: several
// are rows of points at x = 0 (heights) or y = 0 (positions along the wall)
// in the wall's elevation coordinates.

#include "Relations/relPolygons.h"

#include <array>

namespace sy
{

class TdimWallElevation : public TrelPolygon2D
{
    SY_CLASS(TdimWallElevation, TrelPolygon2D)
public:
    TdimWallElevation(TObject* wall = nullptr, bool useBoundingBox = true, uint8_t heightMode = 3,
                      int32_t flags = 3);
    void UpdatePolygon() override;
    std::unique_ptr<TrelPolygon2D> Clone() const override;
    void Assign(const TrelPolygon2D& source) override;

    bool UseBoundingBox = true;
    // 0 first-layer height and base-layers top, 1 first-layer height, 2 base
    // layers top, 3 none.
    uint8_t HeightMode = 3;
};

class TdimLintelContour : public TrelPolygon2D
{
    SY_CLASS(TdimLintelContour, TrelPolygon2D)
public:
    static constexpr uint32_t kLintelKind = 0x40000001;
    TdimLintelContour(TObject* segment = nullptr, bool includeOpenings = true, int32_t flags = 3);
    void UpdatePolygon() override;
    std::unique_ptr<TrelPolygon2D> Clone() const override;
    void Assign(const TrelPolygon2D& source) override;

    bool IncludeOpenings = true;
};

class TdimWallLayer : public TrelPolygon2D
{
    SY_CLASS(TdimWallLayer, TrelPolygon2D)
public:
    TdimWallLayer(TObject* wall = nullptr, bool includeSpecial = false, bool includeBase = false, int32_t flags = 3);
    void UpdatePolygon() override;
    std::unique_ptr<TrelPolygon2D> Clone() const override;
    void Assign(const TrelPolygon2D& source) override;

    bool IncludeSpecial = false;
    bool IncludeBase = false;
    // By a layer's two-valued and three-valued selector.
    std::array<bool, 2> EnabledA{true, false};
    std::array<bool, 3> EnabledB{false, true, false};
};

class TdimWallGaps : public TrelPolygon2D
{
    SY_CLASS(TdimWallGaps, TrelPolygon2D)
public:
    TdimWallGaps(TObject* wall = nullptr, bool includeOutline = false, int32_t flags = 3);
    void UpdatePolygon() override;
    std::unique_ptr<TrelPolygon2D> Clone() const override;
    void Assign(const TrelPolygon2D& source) override;

    bool IncludeOutline = false;
};

// Filers of "DIM_WALLELEVATION", "DIM_LINTELCONTOUR", "DIM_WALLLAYER" and
// "DIM_WALLGAPS", below "REL_POLYGON2D".
void RegisterDimensionPolygons(TspFilerHierarchy& hierarchy);

} // namespace sy
