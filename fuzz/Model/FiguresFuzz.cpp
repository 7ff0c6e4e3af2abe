// Feeds any bytes as a block stream to every reader of the program and
// paints each drawing figure and figure object read (lines, points,
// polylines, circles, arcs, dimension lines, angle dimensions, splitters,
// figure circles, rectangles and polygons, drawing overlays) into a recording floor view and a
// recording elevation view, hit by its own painter. Nothing may crash, hang,
// leak or be freed twice; what was read must be written and read back.

#include "Model/Figures/figOverlayPropHolders.h"
#include "Model/Figures/figOverlays.h"
#include "Model/Figures/figPainters.h"
#include "Model/Figures/modAngleDims2D.h"
#include "Model/Figures/modCircles2D.h"
#include "Model/Figures/modDimLines2D.h"
#include "Model/Figures/modLines2D.h"
#include "Model/Figures/modPoints2D.h"
#include "Model/Figures/modPolylines2D.h"
#include "Model/Figures/modSplitters2D.h"
#include "Persistence/spStreams.h"
#include "Properties/propStdProperties.h"
#include "Persistence/spWriter.h"
#include "Root/wSpatial.h"
#include "v2d/Render/v2dCanvas.h"
#include "v2d/Render/v2dRecordingCanvas.h"
#include "v2d/v2dViewManager.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "../fuzzCoreStart.h"

using namespace sy;

namespace
{
std::vector<std::unique_ptr<TvisPainter>>& Painters()
{
    static auto* painters = []
    {
        auto* p = new std::vector<std::unique_ptr<TvisPainter>>;
        p->push_back(std::make_unique<TmodLine2DPainter>());
        p->push_back(std::make_unique<TmodPoint2DPainter>());
        p->push_back(std::make_unique<TmodPolyline2DPainter>());
        p->push_back(std::make_unique<TmodCircle2DPainter>());
        p->push_back(std::make_unique<TmodArc2DPainter>());
        p->push_back(std::make_unique<TmodDimLine2DPainter>());
        p->push_back(std::make_unique<TmodAngleDim2DPainter>());
        p->push_back(std::make_unique<TmodSplitter2DPainter>());
        p->push_back(std::make_unique<TfigCirclePainter>());
        p->push_back(std::make_unique<TfigRectanglePainter>());
        p->push_back(std::make_unique<TfigPolygonPainter>());
        p->push_back(std::make_unique<TfigOverlayPainter>());
        p->push_back(std::make_unique<TfigOverlayPreviewPainter>());
        return p;
    }();
    return *painters;
}

// One view: a recording canvas with the axes of a floor plan or an elevation.
struct TView
{
    explicit TView(int yDir)
    {
        canvas.SetViewport({0, 0, 800, 600});
        canvas.SetAxisDirections(1, yDir);
        vm = Tv2dViewManager::CreateForScreen(canvas);
    }
    Tv2dRecordingCanvas device{dkScreen, 800, 600};
    Tv2dCanvas canvas{device, dkScreen};
    std::unique_ptr<Tv2dViewManager> vm;
    TvisPainterList list;
};

// What the property view and undo do with an overlay: its rows read, its
// placement edited and turned back by the undo mementoes of both kinds.
void EditOverlay(TfigOverlay& overlay)
{
    TfigOverlayOriginator originator;
    auto texts = originator.CreateMemento(&overlay, static_cast<int32_t>(kfigOverlayTextChange));
    auto placement = originator.CreateMemento(&overlay, static_cast<int32_t>(kfigOverlayPlacementChange));
    overlay.UpdateBounds();
    overlay.SetScale(0.5);
    overlay.SetAngle(1.0);
    overlay.SetName("Fuzz");
    originator.RestoreMemento(&overlay, placement.get());
    originator.RestoreMemento(&overlay, texts.get());
    TfigOverlayPropertyHolder holder(&overlay, nullptr);
    TCategoryList& categories = holder.GetCategories();
    for (int c = 0; c < categories.Count(); ++c)
        for (int g = 0; g < categories.GetCategory(c)->Groups().Count(); ++g)
        {
            TPropertyNodeListBase& nodes = categories.GetCategory(c)->Groups().GetGroup(g)->Nodes();
            for (int n = 0; n < nodes.Count(); ++n)
                if (auto* node = dynamic_cast<TStdPropertyNode*>(nodes.GetNode(n)))
                    (void)node->GetValueText();
        }
    overlay.ResolvePlacement();
}

void PaintTree(TObject* object, TView& floor, TView& elevation, int depth)
{
    if (!object || depth > 64)
        return;
    for (auto& painter : Painters())
        if (&painter->ModelClass() == &object->ClassType())
            for (TView* view : {&floor, &elevation})
            {
                painter->PaintObject(object, *view->vm, object, view->list);
                if (auto* visual = dynamic_cast<TwVisual*>(object))
                {
                    TwSpatialObjectList entries;
                    visual->AddSpatialEntries(entries, dynamic_cast<TwVisual*>(visual->GetOwner()));
                }
                if (auto* overlay = dynamic_cast<TfigOverlay*>(object))
                    EditOverlay(*overlay);
            }
    auto* w = dynamic_cast<TwObject*>(object);
    TwObjectList* children = w ? w->ChildrenIfAny() : nullptr;
    for (int i = 0; children && i < children->GetCount(); ++i)
        PaintTree(children->GetItem(i), floor, elevation, depth + 1);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<std::unique_ptr<TObject>> objects;
    try
    {
        objects = FuzzReadOwned(std::vector<uint8_t>(data, data + size));
    }
    catch (const Exception&)
    {
        return 0; // the reader has freed what it made
    }
    {
        TView floor(-1), elevation(1);
        for (auto& o : objects)
            PaintTree(o.get(), floor, elevation, 0);
    }
    TspMemoryStream out(0);
    {
        TspStreamWriter writer(out, &FuzzCoreStart());
        for (auto& o : objects)
            writer.WriteObject(o.get());
        writer.WriteReferenced(true);
        writer.Flush();
    }
    try
    {
        FuzzReadOwned(out.Memory()->Bytes());
    }
    catch (const Exception& e)
    {
        std::fprintf(stderr, "written stream does not read back: %s\n", e.what());
        std::abort();
    }
    return 0;
}
