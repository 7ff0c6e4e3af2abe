#pragma once
// Hatch lines of an area: parallel lines at a spacing and angle (optionally
// crossed), clipped to a boundary minus its holes, dealt into families.

#include "Geometry2D/geoPolyLoops2D.h"

#include <memory>
#include <vector>

namespace sy
{

class TgeoHatch2D
{
public:
    TgeoHatch2D();
    TgeoHatch2D(const TgeoHatch2D&) = delete;
    TgeoHatch2D& operator=(const TgeoHatch2D&) = delete;
    ~TgeoHatch2D();

    bool HasHatch = false;
    TgeoPolygon2D Boundary;
    TgeoPolyLoops2D Holes;

    void Reset();
    void BuildHatch(bool Cross, int Count, bool Absolute, double Spacing, double Angle);
    void Compute(bool Cross, int Count, double Angle, double Spacing, bool Absolute)
    {
        BuildHatch(Cross, Count, Absolute, Spacing, Angle);
    }
    void ClearHatch();
    int GetFamilyCount() const { return static_cast<int>(fFamilies.size()); }
    TgeoEdgeList2D* GetFamily(int Index) const
    {
        return Index < 0 || Index >= GetFamilyCount() ? nullptr : fFamilies[static_cast<size_t>(Index)].get();
    }
    int GetGroupCount() const { return GetFamilyCount(); }
    TgeoEdgeList2D* GetGroup(int Index) const { return GetFamily(Index); }
    // The lines of family Index (1-based) of Count, clipped, appended to Result.
    void HatchFamily(int Index, int Count, double Angle, double Spacing, TgeoEdgeList2D& Result);

private:
    std::vector<std::unique_ptr<TgeoEdgeList2D>> fFamilies;
};

} // namespace sy
