// Feeds any bytes as a block stream to every reader of the program, aimed at
// the paper-space records (plans, views, view references, frames, block
// views, site-axis references). What a read builds is put to work: every
// plan and what lies on it painted on a recording sheet with the painters of
// "~.Paper" (so every view paints its references with its own painters),
// bounds, content boxes, captions, the site-axis ranges; then it is written
// and read back. Nothing may crash, hang, leak or be freed twice.

#include "Geometry2D/geoBoundingBox2D.h"
#include "PaperSpace/psBlockViews.h"
#include "PaperSpace/psFrames.h"
#include "PaperSpace/psPlans.h"
#include "PaperSpace/psSiteAxes.h"
#include "PaperSpace/psViews.h"
#include "Persistence/spStreams.h"
#include "Persistence/spWriter.h"
#include "Root/wObjects.h"
#include "Views/visPainters.h"
#include "v2d/Render/v2dCanvas.h"
#include "v2d/Render/v2dRecordingCanvas.h"
#include "v2d/v2dViewManager.h"

#include <cstdio>
#include <cstdlib>

#include "../fuzzCoreStart.h"

using namespace sy;

namespace
{

void PaintOnPaper(TObject* o)
{
    static Tv2dRecordingCanvas device(dkScreen, 800, 600);
    static Tv2dCanvas canvas(device, dkScreen);
    static std::unique_ptr<TvisPainterList> painters =
        TvisPainterManager::Instance().CreatePainterList("~.Paper");
    canvas.SetViewport({0, 0, 800, 600});
    canvas.SetScale(2000);
    std::unique_ptr<Tv2dViewManager> vm = Tv2dViewManager::CreateForScreen(canvas);
    painters->PaintObject(o, *vm, o);
}

void Exercise(TObject* o, int depth)
{
    if (depth > 64)
        return;
    if (auto* plan = dynamic_cast<TpsPlan*>(o))
    {
        plan->GetPlanCaption();
        plan->GetContentBox();
        plan->GetViewDepictionName();
        plan->GetSortKey();
    }
    if (auto* view = dynamic_cast<TpsView*>(o))
    {
        for (int i = 0; i < view->References().Count(); ++i)
            view->References().GetRef(i)->Update();
        TgeoBoundingBox2D box;
        view->AddBounds(box);
    }
    if (auto* frame = dynamic_cast<TpsFrame*>(o))
        frame->GetInnerBox();
    if (dynamic_cast<TpsPlan*>(o) || dynamic_cast<TpsView*>(o) || dynamic_cast<TpsFrame*>(o))
        PaintOnPaper(o);
    if (auto* w = dynamic_cast<TwObject*>(o))
        if (TwObjectList* children = w->ChildrenIfAny())
            for (int i = 0; i < children->GetCount(); ++i)
                Exercise(children->GetItem(i), depth + 1);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzCoreStart();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzReadExerciseWriteBack(
        data, size, [](TObject* o) { Exercise(o, 0); }, FuzzWriteTree);
    return 0;
}
