#include "Dimensions/dimModule.h"

#include "Dimensions/dimAssociations.h"
#include "Dimensions/dimDimLines.h"
#include "Dimensions/dimPolygons.h"
#include "Geometry2D/geoBoundingBox2D.h"
#include "Model/modShellViews.h"
#include "Persistence/spFilers.h"
#include "Root/wObjects.h"
#include "Views/visPainters.h"

namespace sy
{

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
    // part views leave room for the dimensions under the objects they show
    SetDimensionExtent(
        [](TwObject& child, TgeoBoundingBox2D& box)
        {
            auto* dimension = dynamic_cast<TdimLinearDimension*>(&child);
            if (!dimension)
                return false;
            dimension->AddBounds(box, nullptr);
            return true;
        });
}

void UnregisterDimensions()
{
    SetDimensionExtent(nullptr);
    TdimAssociationRules::Release();
}

} // namespace sy
