/*
 * Enters the drawing figures in the registries that the rest of the program works with.
 * RegisterDrawingFigures sets up depictions, fills the given hierarchy with readers and writers
 * and adds class factories, so that figures can be created and filled from a file.
 * RegisterDrawingFigurePainters is a separate step that touches just the painter manager and the
 * grip controllers. UnregisterDrawingFigures handles the entities and the depiction clusters, in
 * the reverse of the order in which they were set up.
 */
#include "Model/Figures/modDrawingFigures.h"

#include "Model/Figures/figCircles.h"
#include "Model/Figures/figEntities.h"
#include "Model/Figures/figOverlays.h"
#include "Model/Figures/figPainters.h"
#include "Model/Figures/figPolygons.h"
#include "Model/Figures/figRectangles.h"
#include "Model/Figures/modAngleDims2D.h"
#include "Model/Figures/modArrows.h"
#include "Model/Figures/modCircles2D.h"
#include "Model/Figures/modDimLines2D.h"
#include "Model/Figures/modGeometry2D.h"
#include "Model/Figures/modLines2D.h"
#include "Model/Figures/modPoints2D.h"
#include "Model/Figures/modPolylines2D.h"
#include "Model/Figures/modSplitters2D.h"
#include "Persistence/spFilers.h"
#include "Root/wObjects.h"

namespace sy
{

// Most kinds follow one pattern: a reader and a writer, whose ownership passes to the hierarchy,
// then the factory for the class. A new kind needs all three to be stored and loaded again.
void RegisterDrawingFigures(TspFilerHierarchy& hierarchy)
{
    RegisterArrowDepictions();
    // This level gets filers but no factory: it holds the data shared by figures derived from
    // TmodGeometry2D, such as circles and arcs.
    hierarchy.RegisterReader(std::make_unique<TmodGeometry2DReader>());
    hierarchy.RegisterWriter(std::make_unique<TmodGeometry2DWriter>());
    hierarchy.RegisterReader(std::make_unique<TmodLine2DReader>());
    hierarchy.RegisterWriter(std::make_unique<TmodLine2DWriter>());
    TwClassFactories::Register<TmodLine2D>();
    hierarchy.RegisterReader(CreatePoint2DReader());
    hierarchy.RegisterWriter(CreatePoint2DWriter());
    TwClassFactories::Register<TmodPoint2D>();
    hierarchy.RegisterReader(std::make_unique<TmodPolyline2DReader>());
    hierarchy.RegisterWriter(std::make_unique<TmodPolyline2DWriter>());
    TwClassFactories::Register<TmodPolyline2D>();
    // Circles and arcs use the same filer classes, since neither has data of its own at this
    // level. Class and tag tell them apart, so reader and writer must be given the same pair.
    hierarchy.RegisterReader(
        std::make_unique<TmodCircle2DReader>(TmodCircle2D::StaticClass(), "modCircle2D"));
    hierarchy.RegisterWriter(
        std::make_unique<TmodCircle2DWriter>(TmodCircle2D::StaticClass(), "modCircle2D"));
    TwClassFactories::Register<TmodCircle2D>();
    // The circle filers again, now bound to the arc class and its tag.
    hierarchy.RegisterReader(std::make_unique<TmodCircle2DReader>(TmodArc2D::StaticClass(), "modArc2D"));
    hierarchy.RegisterWriter(std::make_unique<TmodCircle2DWriter>(TmodArc2D::StaticClass(), "modArc2D"));
    TwClassFactories::Register<TmodArc2D>();
    hierarchy.RegisterReader(std::make_unique<TmodDimLine2DReader>());
    hierarchy.RegisterWriter(std::make_unique<TmodDimLine2DWriter>());
    TwClassFactories::Register<TmodDimLine2D>();
    hierarchy.RegisterReader(std::make_unique<TmodAngleDim2DReader>());
    hierarchy.RegisterWriter(std::make_unique<TmodAngleDim2DWriter>());
    TwClassFactories::Register<TmodAngleDim2D>();
    DefineSplitterCrayons();
    hierarchy.RegisterReader(std::make_unique<TmodSplitter2DReader>());
    hierarchy.RegisterWriter(std::make_unique<TmodSplitter2DWriter>());
    TwClassFactories::Register<TmodSplitter2D>();
    // figure objects
    TfigCircleDepictions::Instance();
    // The result is dropped on purpose: the call is made to bring the cluster into being, and
    // Release in UnregisterDrawingFigures ends it.
    TfigRectangleDepictions::Instance();
    TfigPolygonDepictions::Instance();
    // Again a shared level with filers and no factory, ahead of the concrete figure objects.
    hierarchy.RegisterReader(std::make_unique<TfigObjectReader>());
    hierarchy.RegisterWriter(std::make_unique<TfigObjectWriter>());
    hierarchy.RegisterReader(std::make_unique<TfigCircleReader>());
    hierarchy.RegisterWriter(std::make_unique<TfigCircleWriter>());
    TwClassFactories::Register<figCircles::TfigCircle>();
    hierarchy.RegisterReader(std::make_unique<TfigRectangleReader>());
    hierarchy.RegisterWriter(std::make_unique<TfigRectangleWriter>());
    TwClassFactories::Register<TfigRectangle>();
    hierarchy.RegisterReader(std::make_unique<TfigPolygonReader>());
    hierarchy.RegisterWriter(std::make_unique<TfigPolygonWriter>());
    TwClassFactories::Register<TfigPolygon>();
    // drawing overlays and their entities
    RegisterEntities();
    hierarchy.RegisterReader(std::make_unique<TfigOverlayReader>());
    hierarchy.RegisterWriter(std::make_unique<TfigOverlayWriter>());
    TwClassFactories::Register<TfigOverlay>();
    // Beyond filers and factory, the overlay also adds a rule and an originator to program-wide
    // singletons.
    TwObjectRules::Instance().Add(std::make_unique<TfigOverlayRule>());
    TcmdObtainer::Instance().AddOriginator(std::make_unique<TfigOverlayOriginator>());
}

void RegisterDrawingFigurePainters()
{
    // These painters are entered under the key "~"; each names the class it paints in its
    // constructor, as the circle, arc and dimension line painters show.
    TvisPainterManager& painters = TvisPainterManager::Instance();
    painters.RegisterPainter("~", std::make_unique<TmodLine2DPainter>());
    painters.RegisterPainter("~", std::make_unique<TmodPoint2DPainter>());
    painters.RegisterPainter("~", std::make_unique<TmodPolyline2DPainter>());
    painters.RegisterPainter("~", std::make_unique<TmodCircle2DPainter>());
    painters.RegisterPainter("~", std::make_unique<TmodArc2DPainter>());
    painters.RegisterPainter("~", std::make_unique<TmodDimLine2DPainter>());
    painters.RegisterPainter("~", std::make_unique<TmodAngleDim2DPainter>());
    painters.RegisterPainter("~", std::make_unique<TmodSplitter2DPainter>());
    painters.RegisterPainter("~", std::make_unique<TfigCirclePainter>());
    painters.RegisterPainter("~", std::make_unique<TfigRectanglePainter>());
    painters.RegisterPainter("~", std::make_unique<TfigPolygonPainter>());
    painters.RegisterPainter("~", std::make_unique<TfigOverlayPainter>());
    // Each of the three keys takes ownership of its painter, so the loop makes a new one per key
    // instead of sharing one.
    for (const char* key : {"~.Floor.Preview", "~.Elevation.Preview", "~.Paper.Preview"})
        painters.RegisterPainter(key, std::make_unique<TfigOverlayPreviewPainter>());
    TGripControllers& grips = TGripControllers::Instance();
    // Just these four kinds get a controller here. Circles, arcs and dimension lines have grips as
    // well, but nothing is registered for them.
    grips.Register<TmodLine2D, TmodLineGripController>("~");
    grips.Register<TmodPolyline2D, TmodPolylineGripController>("~");
    grips.Register<TmodAngleDim2D, TmodAngleDimGripController>("~");
    grips.Register<TmodSplitter2D, TmodSplitterGripController>("~");
}

void UnregisterDrawingFigures()
{
    // Entities go first and arrow depictions last, mirroring the start code, so what was set up
    // later is gone before what came earlier.
    UnregisterEntities();
    TfigPolygonDepictions::Release();
    TfigRectangleDepictions::Release();
    TfigCircleDepictions::Release();
    UnregisterArrowDepictions();
}

} // namespace sy
