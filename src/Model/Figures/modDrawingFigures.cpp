#include "Model/Figures/modDrawingFigures.h"

#include "Model/Figures/modArrows.h"
#include "Model/Figures/modGeometry2D.h"
#include "Model/Figures/modLines2D.h"
#include "Persistence/spFilers.h"
#include "Root/wObjects.h"

namespace sy
{

void RegisterDrawingFigures(TspFilerHierarchy& hierarchy)
{
    RegisterArrowDepictions();
    hierarchy.RegisterReader(std::make_unique<TmodGeometry2DReader>());
    hierarchy.RegisterWriter(std::make_unique<TmodGeometry2DWriter>());
    hierarchy.RegisterReader(std::make_unique<TmodLine2DReader>());
    hierarchy.RegisterWriter(std::make_unique<TmodLine2DWriter>());
    TwClassFactories::Register<TmodLine2D>();
}

void RegisterDrawingFigurePainters()
{
    TvisPainterManager& painters = TvisPainterManager::Instance();
    painters.RegisterPainter("~", std::make_unique<TmodLine2DPainter>());
    TGripControllers& grips = TGripControllers::Instance();
    grips.Register<TmodLine2D, TmodLineGripController>("~");
}

void UnregisterDrawingFigures()
{
    UnregisterArrowDepictions();
}

} // namespace sy
