#pragma once
// The layer server prepares a wall's horizontal layers for the brick-laying
// engine: a copy of the wall's layer list, prepared by the layer strategy the
// engine options name or, without one, given materials from the wall's
// material system layer by layer. The drawing folder's overview names a
// wall's material through it.

#include <array>
#include <memory>
#include <string>

namespace sy
{

class TMaterialDatabase;
class TMaterialSystem;
class TmatUsageSet;
class TLayerStrategy;
class TWall;
class TWallLayer;
class TWallLayerList;

// What one preparation knows: the database and system, the wall's thickness
// and the engine options' values (lengths in metres).
class TpqtLayerContext
{
public:
    TpqtLayerContext(TMaterialDatabase* database, double wallThickness, const std::string& systemName);
    ~TpqtLayerContext();
    TpqtLayerContext(const TpqtLayerContext&) = delete;
    TpqtLayerContext& operator=(const TpqtLayerContext&) = delete;

    std::string GetSystemName() const;
    // The layer strategy the options name, else the category's default;
    // none when neither is a layer strategy.
    TLayerStrategy* GetLayerStrategy() const;
    // The materials of parts 0 and 1 of a layer chosen from the layer's
    // material system.
    void AssignLayerMaterials(TWallLayer& layer) const;

    TMaterialDatabase* Database;
    TMaterialSystem* System = nullptr;
    double WallThickness;
    double HeightTolerance = 0.0001;
    double MinGapHeight = 0.015;
    double MaxGapHeight = 0.03;
    bool LevellingAsSegment = false;
    bool CompensationAsSegment = false;
    double MinHeightOffcut = 0.0001;
    double FixedValue = 0.04;
    std::string LayerStrategyKey = "SingleLayerHeightStrategy";
    bool StaircaseSegments = false;
    double StaircaseRatio = 0;
    double MinStaircaseHeight = 0;
    double MaxStaircaseHeight = 0;
    std::array<std::unique_ptr<TmatUsageSet>, 3> UsageSets;

private:
    void Prepare();
};

class TpqtLayerServer
{
public:
    // A prepared copy of the layers (the caller owns it).
    static std::unique_ptr<TWallLayerList> PrepareLayers(TMaterialDatabase* database,
                                                         const std::string& systemName, double wallThickness,
                                                         const TWallLayerList& layers);
    static std::unique_ptr<TWallLayerList> PrepareWallLayers(TWall& wall);
};

// The wall's own material when its system lists it, else the material the
// system picks among those of the prepared layers; empty without system.
void GetWallMaterialName(TWall& wall, std::string& text);

} // namespace sy
