/*
 * Connects wall segments to the views and the wall painters by storing lambdas in two shared seam
 * records. Registering and unregistering work alike: copy the current record, change just the
 * segment callbacks and store the whole record back, so that callbacks others have set in it
 * survive.
 */
#include "Model/Segments/WallPaintersSegments.h"

#include "Geometry2D/geoPolygon2D.h"
#include "Model/Segments/sgmSegments.h"
#include "Model/Segments/sgmSlots.h"
#include "Model/WallPainters.h"
#include "Model/modViewBuilders.h"
#include "Views/visClassCasts.h"

namespace sy
{

void RegisterWallPainterSegmentSeams()
{
    TmodViewSeams views = ViewSeams();
    views.SegmentFacts = [](TObject* object, TmodSegmentFacts& facts)
    {
        // An object that is no segment gets false and leaves facts untouched. A segment without a
        // role still gets true, with HasRole false and RoleType 0.
        TsgmSegment* segment = TsgmSegment::AsSegment(object);
        if (segment == nullptr)
            return false;
        TsgmRole* role = segment->GetRole();
        facts.HasRole = role != nullptr;
        facts.RoleType = role != nullptr ? role->GetTypeCode() : 0;
        facts.VisibleInViews = role != nullptr && role->IsVisibleInViews();
        return true;
    };
    SetViewSeams(views);
    TWallPainterSeams painters = WallPainterSeams();
    // by class: the floor plan asks it of every child of every wall
    painters.IsSegment = [](TObject* child) { return CastByClass<TsgmSegment>(child) != nullptr; };
    painters.SlotPlanPolygon = [](TObject* child) -> std::unique_ptr<TgeoPolygon2D>
    {
        TsgmSegment* segment = TsgmSegment::AsSegment(child);
        // A null role passes through the cast as null, so a segment without a slot role has no
        // polygon.
        auto* slot = segment ? dynamic_cast<TsgmSlot*>(segment->GetRole()) : nullptr;
        return slot ? slot->GetPlanPolygon(true) : nullptr;
    };
    painters.SectionObject = [](TObject* child) -> TObject*
    {
        auto* part = dynamic_cast<IsgmSectionPart*>(child);
        return part ? part->GetSectionObject() : nullptr;
    };
    SetWallPainterSeams(painters);
}

void UnregisterWallPainterSegmentSeams()
{
    TmodViewSeams views = ViewSeams();
    views.SegmentFacts = nullptr;
    SetViewSeams(views);
    TWallPainterSeams painters = WallPainterSeams();
    painters.IsSegment = nullptr;
    painters.SlotPlanPolygon = nullptr;
    painters.SectionObject = nullptr;
    SetWallPainterSeams(painters);
}

} // namespace sy
