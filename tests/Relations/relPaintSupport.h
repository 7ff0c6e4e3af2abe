#pragma once
// Painting one object as the screen or a printer does: a recording canvas
// of the kind, a view manager on it, and what the painter added for the
// object.

#include "Views/visPainters.h"
#include "syDisplayObjects.h"
#include "v2d/Render/v2dCanvas.h"
#include "v2d/Render/v2dRecordingCanvas.h"
#include "v2d/v2dGroups.h"
#include "v2d/v2dViewManager.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace sy::test
{

class TRecordedPainting
{
protected:
    // The display objects the painter adds for the object (its own owner) on
    // a fresh canvas of the kind: the shown objects, then the selection
    // decorations.
    std::vector<Tv2dObject*> PaintWith(TvisPainter& painter, TObject* object, int32_t deviceKind)
    {
        Device = std::make_unique<Tv2dRecordingCanvas>(deviceKind, 1000, 1000);
        Canvas = std::make_unique<Tv2dCanvas>(*Device, deviceKind);
        Canvas->SetViewport({0, 0, 1000, 1000});
        Manager = deviceKind == dkScreen ? Tv2dViewManager::CreateForScreen(*Canvas)
                                         : Tv2dViewManager::CreateForPrint(*Canvas);
        TvisPainterList list;
        painter.PaintObject(object, *Manager, object, list);
        return DisplayObjectsOf(*Manager, object, TDisplayPart::All);
    }
    // Before the test's tear-down unregisters the drawing engine.
    void ReleasePainting()
    {
        Manager.reset();
        Canvas.reset();
        Device.reset();
    }

    std::unique_ptr<Tv2dRecordingCanvas> Device;
    std::unique_ptr<Tv2dCanvas> Canvas;
    std::unique_ptr<Tv2dViewManager> Manager;
};

} // namespace sy::test
