/*
 * Makes the dimension classes known to the rest of the program, so that they can be read, written,
 * created by class and painted. RegisterDimensions does the whole start: it hands filers to the
 * hierarchy it is given, and sets up factories, painters, crayons and an extent callback outside
 * that hierarchy. It runs RegisterWallDimensionKinds as one of its steps. UnregisterDimensions
 * clears the extent callback and releases the association rules.
 */
#include "Dimensions/dimModule.h"

#include "Dimensions/dimAssociations.h"
#include "Dimensions/dimDimLines.h"
#include "Dimensions/dimGableDimensions.h"
#include "Dimensions/dimGapDimensions.h"
#include "Dimensions/dimLevelDimensions.h"
#include "Dimensions/dimPolygons.h"
#include "Dimensions/dimShellGapDimensions.h"
#include "Geometry2D/geoBoundingBox2D.h"
#include "Model/modShellViews.h"
#include "Persistence/spFilers.h"
#include "Root/wObjects.h"
#include "Views/visPainters.h"

namespace sy
{

// The hierarchy is borrowed, but each filer made here passes into its ownership. Calling
// RegisterWallDimensionKinds as well for the same hierarchy would hand over the filers of the wall
// kinds twice.
void RegisterDimensions(TspFilerHierarchy& hierarchy)
{
    hierarchy.RegisterReader(std::make_unique<TdimLinearDimensionReader>());
    hierarchy.RegisterWriter(std::make_unique<TdimLinearDimensionWriter>());
    hierarchy.RegisterReader(std::make_unique<TDimLineReader>());
    hierarchy.RegisterWriter(std::make_unique<TDimLineWriter>());
    hierarchy.RegisterReader(std::make_unique<TDimLineLegacyReader>());
    hierarchy.RegisterWriter(std::make_unique<TDimLineLegacyWriter>());
    RegisterDimensionPolygons(hierarchy);
    RegisterAssociationRecords(hierarchy);
    TwClassFactories::Register<TDimLine>();
    DefineAssociationCrayons();
    TvisPainterManager::Instance().RegisterPainter("~", std::make_unique<TDimLinePainter>());
    RegisterWallDimensionKinds(hierarchy);
    // part views leave room for the dimensions under the objects they show
    SetDimensionExtent(
        [](TwObject& child, TgeoBoundingBox2D& box)
        {
            if (auto* dimension = dynamic_cast<TdimLinearDimension*>(&child))
            {
                // No canvas exists at this point, so each AddBounds override reached from here has
                // to work with a null one.
                dimension->AddBounds(box, nullptr);
                return true;
            }
            // Gap dimensions get a test of their own, so they count even where the cast above does
            // not match them.
            if (auto* gap = dynamic_cast<TdimGapDimension*>(&child))
            {
                gap->AddBounds(box, nullptr);
                return true;
            }
            // A child of another class leaves the box as it was.
            return false;
        });
}

void RegisterWallDimensionKinds(TspFilerHierarchy& hierarchy)
{
    hierarchy.RegisterReader(std::make_unique<TdimGableDimensionReader>());
    hierarchy.RegisterWriter(std::make_unique<TdimGableDimensionWriter>());
    hierarchy.RegisterReader(std::make_unique<TdimGapDimensionReader>());
    hierarchy.RegisterWriter(std::make_unique<TdimGapDimensionWriter>());
    hierarchy.RegisterReader(std::make_unique<TdimLevelDimensionReader>());
    hierarchy.RegisterWriter(std::make_unique<TdimLevelDimensionWriter>());
    hierarchy.RegisterReader(std::make_unique<TdimLevelDimensionLegacyReader>());
    hierarchy.RegisterWriter(std::make_unique<TdimLevelDimensionLegacyWriter>());
    hierarchy.RegisterReader(std::make_unique<TdimShellGapDimensionReader>());
    hierarchy.RegisterWriter(std::make_unique<TdimShellGapDimensionWriter>());
    TwClassFactories::Register<TdimGableDimension>();
    TwClassFactories::Register<TdimGapDimension>();
    TwClassFactories::Register<TdimLevelDimension>();
    TwClassFactories::Register<TdimShellGapDimension>();
    TvisPainterManager& painters = TvisPainterManager::Instance();
    painters.RegisterPainter("~.Elevation", std::make_unique<TdimGableDimensionPainter>());
    painters.RegisterPainter("~.Elevation", std::make_unique<TdimGapDimensionPainter>());
    painters.RegisterPainter("~.Elevation", std::make_unique<TdimLevelDimensionPainter>());
    painters.RegisterPainter("~.Elevation", std::make_unique<TdimShellGapDimensionPainter>());
}

void UnregisterDimensions()
{
    // The null replaces the callback set by RegisterDimensions, so extents are no longer asked of
    // the dimensions.
    SetDimensionExtent(nullptr);
    TdimAssociationRules::Release();
}

} // namespace sy
