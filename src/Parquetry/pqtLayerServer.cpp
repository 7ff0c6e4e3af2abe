/*
 * Builds, for one wall, a copy of its layer list in which the layers that are not gaps have their
 * materials settled. A context is made first from the database, the system name and the wall
 * thickness; it fills three usage sets and takes over the engine options when the system has any.
 * A layer strategy then gets the copy and the context, and when there is none or it answers false,
 * the same copy goes through the default pass layer by layer. The context lives no longer than one
 * preparation, while the returned list belongs to the caller. The wall's material name is found
 * through the same path when the wall has no listed material of its own.
 */
#include "Parquetry/pqtLayerServer.h"

#include "Geometry2D/geoShells2D.h"
#include "Material/matDatabase.h"
#include "Material/matFilters.h"
#include "Material/matSystems.h"
#include "Material/matUsage.h"
#include "Model/modWall.h"
#include "Model/modWallLayers.h"
#include "Options/optPresetOptions.h"
#include "Parquetry/pqtEngineOptions.h"
#include "Parquetry/pqtStrategies.h"

#include <cmath>

namespace sy
{

namespace
{

constexpr double kTol = 0.0001;

struct TUsageSetRecipe
{
    std::vector<int32_t> MaterialTypes;
    std::vector<int32_t> SiftTypes;
    int32_t EngineType;
};

// The layer's engine type as the material choice counts it.
int32_t EngineTypeOf(const TWallLayer& layer)
{
    return layer.Kind == 0 || layer.Kind == 1 ? layer.Kind : 2;
}

// Without preset options the answer is false, and asking does not create them.
bool BaseAsSegment()
{
    TPresetOptions* preset = TPresetOptions::InstanceIfAny();
    return preset != nullptr && preset->GetBaseAsSegment();
}

// 0: as segments, 1: as elements, 2: as the preset options say.
bool AsSegment(int choice)
{
    return choice == 0 ? true : choice == 1 ? false : BaseAsSegment();
}

} // namespace

TpqtLayerContext::TpqtLayerContext(TMaterialDatabase* database, double wallThickness,
                                   const std::string& systemName)
    : Database(database), WallThickness(wallThickness)
{
    // A null database leaves System null. Prepare then returns at once, so the usage sets stay
    // uncollected and the option values keep the defaults of the class.
    System = database != nullptr ? database->FindSystem(systemName) : nullptr;
    for (auto& set : UsageSets)
        set = std::make_unique<TmatUsageSet>(database);
    // Comes last because Prepare reads System and dereferences the three usage sets.
    Prepare();
}

// Defaulted here and not in the header, because the unique pointers need the complete TmatUsageSet
// to destroy it and the header only declares that class.
TpqtLayerContext::~TpqtLayerContext() = default;

void TpqtLayerContext::Prepare()
{
    if (System == nullptr)
        return;
    // The position of a recipe is the index of the usage set it fills, so the two arrays must keep
    // the same order and length.
    static const std::array<TUsageSetRecipe, 3> recipes = {{
        {{3, 4}, {3, 4}, 0},
        {{0, 1}, {0, 1}, 1},
        {{3, 0}, {3, 3}, 2},
    }};
    for (size_t k = 0; k < recipes.size(); ++k)
    {
        const TUsageSetRecipe& r = recipes[k];
        TmatUsageSet& set = *UsageSets[k];
        set.Collect(System,
                    MakeAndMaterialFilter(std::make_unique<TThicknessFilter>(uint8_t{0}, kTol, WallThickness),
                                          std::make_unique<TAvailabilityFilter>(uint8_t{4}),
                                          std::make_unique<TEngineMaterialTypeFilter>(r.MaterialTypes),
                                          std::make_unique<TEngineFilter>(r.EngineType)));
        // The comparisons are handed over in this order, the sifting by material type first and
        // the length last.
        std::vector<std::unique_ptr<TmatCompare>> order;
        order.push_back(MakeSiftType(r.SiftTypes, true, kTol));
        order.push_back(MakeComparePrio(false, kTol));
        order.push_back(MakeCompareHeight(true, kTol));
        order.push_back(MakeCompareLength(true, kTol));
        set.Sort(std::move(order), true);
    }
    // the set of the ordinary courses always offers one choice
    TmatUsageSet& courses = *UsageSets[1];
    // Must follow the sort, because the first usage of the sorted set is the one that becomes
    // main. A main usage that is there already is kept, and an empty set stays without one.
    if (courses.FindMain() == nullptr && !courses.IsEmpty())
        courses.First()->SetMain(true);

    TRBEngineOptions* options = FindRBEngineOptions(System);
    if (options == nullptr)
        return;
    // From here on the options replace the defaults of the class. FixedValue is not among them and
    // keeps its 0.04.
    HeightTolerance = options->GetHeightTolerance();
    MinGapHeight = options->GetMinGapHeight();
    MaxGapHeight = options->GetMaxGapHeight();
    MinHeightOffcut = options->GetMinHeightOffcut();
    LayerStrategyKey = options->GetLayerStrategyKey();
    StaircaseSegments = options->GetStaircaseSegments();
    StaircaseRatio = options->GetStaircaseRatio();
    MinStaircaseHeight = options->GetMinStaircaseHeight();
    MaxStaircaseHeight = options->GetMaxStaircaseHeight();
    // A stored 0 gives true and a stored 1 gives false; with 2 the preset options decide, and the
    // result is false when there are none.
    LevellingAsSegment = AsSegment(options->GetLoLevAsSegment());
    CompensationAsSegment = AsSegment(options->GetUpLevAsSegment());
}

std::string TpqtLayerContext::GetSystemName() const
{
    return System != nullptr ? System->GetName() : std::string();
}

TLayerStrategy* TpqtLayerContext::GetLayerStrategy() const
{
    TpqtStrategies* strategies = TpqtStrategies::InstanceIfAny();
    if (strategies == nullptr)
        return nullptr;
    // FindByKey already falls back to the category's default for an unknown key. The second
    // look-up below therefore matters when the key names a strategy that is not a TLayerStrategy.
    if (auto* named = dynamic_cast<TLayerStrategy*>(strategies->FindByKey("LAYER", LayerStrategyKey)))
        return named;
    return dynamic_cast<TLayerStrategy*>(strategies->GetDefault("LAYER"));
}

void TpqtLayerContext::AssignLayerMaterials(TWallLayer& layer) const
{
    // Looked up once, before the loop. Part 1 is thus still chosen from the system the layer came
    // with, even if part 0 has changed the layer's system name by then.
    TMaterialSystem* system = Database != nullptr ? Database->FindSystem(layer.MaterialSystem) : nullptr;
    if (system == nullptr)
        return;
    for (int part = 0; part < 2; ++part)
    {
        // A material that is already set is never replaced; the one change made here is that state
        // 2, given below to a part without thickness, becomes 1.
        if (!layer.GetMaterialID(part).empty())
        {
            if (layer.GetMaterialState(part) == 2)
                layer.SetMaterialState(part, 1);
            continue;
        }
        const double thickness = layer.GetMaterialThickness(part);
        // A part this thin gets no material. Negative thicknesses end here too.
        if (thickness <= kTol)
        {
            layer.SetMaterialState(part, 2);
            continue;
        }
        TmatUsageSet candidates(Database);
        // The height tolerance and the smallest offcut come from the context, so they are the
        // engine options' values where the system has options and the class defaults otherwise.
        candidates.ChooseForLayer(system, layer.IsBottomCourse(), thickness, layer.Height,
                                  EngineTypeOf(layer), HeightTolerance, MinHeightOffcut);
        if (TmatUsage* chosen = candidates.FindMain())
        {
            layer.SetMaterialSystem(chosen->GetSystemName());
            layer.SetMaterialID(part, chosen->GetMaterialID());
            layer.SetMaterialState(part, 0);
        }
        else
        {
            // State 3 marks a part for which no main candidate was found; its material ID stays
            // empty.
            layer.SetMaterialState(part, 3);
            layer.SetMaterialSystem(GetSystemName());
        }
    }
}

std::unique_ptr<TWallLayerList> TpqtLayerServer::PrepareLayers(TMaterialDatabase* database,
                                                               const std::string& systemName,
                                                               double wallThickness,
                                                               const TWallLayerList& layers)
{
    // All changes go to the clone, so the caller's list keeps its content. The neighbours are
    // linked before a strategy gets to see the list.
    std::unique_ptr<TWallLayerList> copy = layers.Clone();
    copy->LinkNeighbours();
    TpqtLayerContext context(database, wallThickness, systemName);
    if (TLayerStrategy* strategy = context.GetLayerStrategy())
        if (strategy->PrepareLayers(*copy, context))
            return copy;
    // Also reached when a strategy answered false. The pass then works on the same copy, including
    // anything the strategy has already changed in it.
    for (int i = 0; i < copy->Count(); ++i)
    {
        TWallLayer& layer = *copy->GetItem(i);
        // gaps are mortar or levelling joints: nothing to choose for them
        if (layer.Gap)
            continue;
        if (layer.MaterialSystem.empty())
            layer.SetMaterialSystem(context.GetSystemName());
        // Only part 0 inherits the wall's thickness, and only when its own is practically zero.
        // With a wall of 0.24, a part 0 of 0 becomes 0.24, while one of 0.00005 stays and is then
        // too thin for a material in AssignLayerMaterials.
        if (std::fabs(layer.GetMaterialThickness(0)) < 1e-6)
            layer.SetMaterialThickness(0, wallThickness);
        context.AssignLayerMaterials(layer);
    }
    return copy;
}

std::unique_ptr<TWallLayerList> TpqtLayerServer::PrepareWallLayers(TWall& wall)
{
    // The cast gives null when the wall has no database or one of another class, and the context
    // accepts null. A wall without shell counts as 0 thick.
    auto* database = dynamic_cast<TMaterialDatabase*>(wall.GetMaterialDatabase());
    const TgeoShell2D* shell = wall.GetShell();
    return PrepareLayers(database, wall.MaterialSystemName(), shell != nullptr ? shell->GetThickness() : 0.0,
                         wall.GetLayers());
}

void GetWallMaterialName(TWall& wall, std::string& text)
{
    text.clear();
    TMaterialSystem* system = wall.GetMaterialSystem();
    if (system == nullptr)
        return;
    std::string own = wall.GetMaterialID();
    // The wall's own material counts only if the system still lists it; otherwise the layers are
    // prepared just to collect their material IDs, and the prepared copy is dropped at the end.
    if (!own.empty() && system->HasMaterial(own))
    {
        text = own;
        return;
    }
    std::unique_ptr<TWallLayerList> prepared = TpqtLayerServer::PrepareWallLayers(wall);
    system->PickMainMaterial(prepared->GetMaterialIDs(), text);
}

} // namespace sy
