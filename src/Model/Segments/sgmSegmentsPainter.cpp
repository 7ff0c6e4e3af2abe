/*
 * Draws a wall segment by passing its role to the shared painter list, so the role's own painters
 * decide the look. The segment adds two things around that call: a colour blend when it is locked
 * and shown on a screen device, and the selection afterwards. Registration must have run for a
 * view key before segments can be painted under it.
 */
#include "Model/Segments/sgmSegmentsPainter.h"

#include "Model/Segments/sgmSegments.h"
#include "Views/visClassCasts.h"
#include "v2d/Attribs/v2dColors.h"
#include "v2d/Render/v2dCanvas.h"
#include "v2d/v2dViewManager.h"

namespace sy
{

TsgmSegmentPainter::TsgmSegmentPainter() : TwElementPainter(TsgmSegment::StaticClass(), true) {}

void TsgmSegmentPainter::PaintElement(TwElement* element, Tv2dViewManager& viewManager, TwVisual*)
{
    // by class: every brick of a floor comes here at every show
    auto* segment = CastByClass<TsgmSegment>(element);
    TsgmRole* role = segment ? segment->GetRole() : nullptr;
    // A null role also covers an element that is no segment, so segment can be used freely below.
    // A role 0.001 wide is skipped, one 0.002 wide is painted.
    if (!role || role->GetHeight() <= 0.001 || role->GetWidth() <= 0.001)
        return;
    std::unique_ptr<Tv2dColorBlend> blend;
    if (CastByClass<TsgmLockedState>(segment->SegmentState()) && viewManager.Canvas &&
        viewManager.Canvas->GetDeviceKind() == dkScreen)
        if (IsgmDepictionCluster* depictions = role->GetDepictions())
        {
            std::string name;
            segment->GetDepiction(name);
            blend = depictions->CreateLockedColorBlend(name);
        }
    TvisPainterList& painters = GetPainterList();
    if (blend)
    {
        // The blend stays in force on the view manager until it is popped, so the exception path
        // has to pop it as well, or whatever is drawn next would be tinted.
        viewManager.PushColorBlend(std::move(blend));
        try
        {
            painters.PaintObject(role, viewManager, segment);
        }
        catch (...)
        {
            viewManager.PopColorBlend();
            throw;
        }
        viewManager.PopColorBlend();
    }
    else
        painters.PaintObject(role, viewManager, segment);
    if (segment->IsSelected() && GetSubCategory() == "~.Elevation")
        viewManager.SelectOwner(segment);
}

void RegisterSegmentPainters()
{
    TvisPainterManager& painters = TvisPainterManager::Instance();
    painters.RegisterPainter("~.Floor", std::make_unique<TsgmSegmentPainter>());
    painters.RegisterPainter("~.Elevation", std::make_unique<TsgmSegmentPainter>());
}

} // namespace sy
