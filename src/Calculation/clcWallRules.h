#pragma once
// The rules of a whole wall: its area and volume, the length and volume of
// its low-level gap (the levelling gap below its lowest layers), and a
// simple estimate of its saw-cut length.

#include "Calculation/clcRules.h"

#include <memory>
#include <vector>

namespace sy
{

class TgeoLine2D;
class TgeoPolyHolesMesh2D;

class TclcPlainWallRule : public TclcWallRule
{
public:
    std::unique_ptr<ToptParameterSet> CreateParameterSet() override { return nullptr; }
};

// The wall's area with its openings excluded.
class TclcWallArea : public TclcPlainWallRule
{
public:
    SY_CLC_RULE_NAME("Std", "wall", "area")
    std::string GetUnit() const override { return "m2"; }
    void ComputeWall(TWall& wall) override;
};

class TclcWallVolume : public TclcPlainWallRule
{
public:
    SY_CLC_RULE_NAME("Std", "wall", "volume")
    std::string GetUnit() const override { return "m3"; }
    void ComputeWall(TWall& wall) override;
};

class TclcWallLoLevGapVol : public TclcPlainWallRule
{
public:
    SY_CLC_RULE_NAME("Std", "wall", "lolevgapvol")
    std::string GetUnit() const override { return "m3"; }
    void ComputeWall(TWall& wall) override;
};

class TclcWallLoLevGapLen : public TclcPlainWallRule
{
public:
    SY_CLC_RULE_NAME("Std", "wall", "lolevgaplen")
    std::string GetUnit() const override { return "m"; }
    void ComputeWall(TWall& wall) override;
};

// The estimate: the height once per wall and once per joined end, the
// sloped edges, each opening's height and width, each lintel's twice height
// and width.
class TclcWallCutLength : public TclcPlainWallRule
{
public:
    SY_CLC_RULE_NAME("Std", "wall", "cutlength")
    std::string GetUnit() const override { return "m"; }
    void ComputeWall(TWall& wall) override;
};

// Which layers the gap lies below: 0 bricked layers with their first option
// flag clear, 1 any bricked layer, 2 any layer or bricked layer.
bool IsGapLayerSegment(TObject* segment, int kind);
// For every band between neighbouring bottom-edge x values, the lowest
// bottom edge of the chosen layers over it (y = 1000 where no layer is);
// collinear touching edges joined.
std::vector<std::unique_ptr<TgeoLine2D>> GetLowestLayerEdges(TWall& wall);
// The part of the elevation outline below those edges, without the solids
// that reach down into it; a band without a layer has no gap.
std::unique_ptr<TgeoPolyHolesMesh2D> BuildLowLevelGapMesh(TWall& wall);

void RegisterWallRules();

} // namespace sy
