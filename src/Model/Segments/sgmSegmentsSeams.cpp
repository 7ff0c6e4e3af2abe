/*
 * Connects the wall code to segments through callback slots, so that the wall can handle segment
 * messages, collect layer materials, gather VOB items, turn its cross-section and switch segment
 * states. Registration copies the current slot tables, fills in its own entries and stores the
 * tables back, which leaves the other entries as they were. Unregistering empties the same slots
 * in the same way. Once registered, the callbacks run whenever the wall side calls them and keep
 * no state between calls.
 */
#include "Model/Segments/sgmSegmentsSeams.h"

#include "Material/matUsage.h"
#include "Model/Segments/sgmBrickedAreas.h"
#include "Model/Segments/sgmLayers.h"
#include "Model/Segments/sgmSegments.h"
#include "Model/modWall.h"
#include "Model/modWallTransitions.h"

#include <cmath>

namespace sy
{

namespace
{
void RedrawShellView(TWall& wall)
{
    if (wall.TwObject::GetState() != osInModel)
        return;
    if (TwObject* view = GetShellView(wall, true))
        view->Notify(wmRedraw);
}

// A segment message about the wall.
void SendSegmentMessage(TWall& wall, TsgmSegment& segment, uint32_t code)
{
    TUpdateManager* um = TUpdateManager::Instance();
    if (!um)
        return;
    auto message = std::make_unique<TsgmSegmentMessage>(&wall, code, mfSubjectObservers);
    // Set before the dispatch, because the move hands the message over and leaves nothing here to
    // fill in.
    message->Segment = &segment;
    um->Dispatch(std::move(message), false);
}

// The segment branches of the wall's message handling; false leaves the
// message to the wall.
bool ReceiveSegmentMessage(TWall& wall, TMessage* message)
{
    // A null message, or a subject that is no segment, ends in false and so goes back to the wall.
    auto* segment = message ? TsgmSegment::AsSegment(message->Subject) : nullptr;
    if (!segment)
        return false;
    const bool inModel = wall.TwObject::GetState() == osInModel;
    switch (message->Code)
    {
    case 0x10000000:
    case 0x10000001:
        // No model check is needed in this case, since RedrawShellView makes its own. The message
        // counts as handled even when nothing is redrawn.
        if (segment->IsWallRelevantPart())
            RedrawShellView(wall);
        return true;
    case 0x10000002:
        if (inModel)
        {
            // An answer to facet 19 suppresses only the shell view notification; the segment
            // message and the redraw follow in either case.
            if (!segment->QueryFacet(19, nullptr))
                wall.Notify(wmShellViewChanged);
            SendSegmentMessage(wall, *segment, 0x6000000A);
            RedrawShellView(wall);
        }
        return true;
    case 0x10000004:
        if (inModel)
        {
            wall.Notify(wmShellViewChanged);
            SendSegmentMessage(wall, *segment, 0x60000008);
        }
        return true;
    case 0x30000000:
        if (inModel)
        {
            wall.Notify(wmShellViewChanged);
            SendSegmentMessage(wall, *segment, 0x60000009);
            RedrawShellView(wall);
        }
        return true;
    // Being about a segment is not enough: a code not listed above is still left to the wall.
    default:
        return false;
    }
}
} // namespace

void RegisterWallSegmentSeams()
{
    TWallSegmentSeams seams = WallSegmentSeams();
    seams.ReceiveSegmentMessage = &ReceiveSegmentMessage;
    // The ordinary layer segments give the wall its material, before its
    // layer list does.
    seams.LayerRoleHistogram = [](TWall& wall, TmatHistogram& histogram)
    {
        // Only layers of kind 1 count, and each adds its own entry: two such layers with the same
        // keys call Add twice.
        TwObjectList& children = wall.GetChildren();
        for (int i = 0; i < children.GetCount(); ++i)
            if (TsgmLayer* layer = TsgmLayer::SegmentRole(children.GetItem(i)))
                if (layer->GetKind() == 1)
                    histogram.Add(layer->MaterialSystemKey, layer->MaterialKey);
    };
    seams.TransformCrossSection = [](TObject& child, double thickness, double length)
    {
        // Children without the cross-section capability are passed over, so the caller may hand in
        // any child.
        if (auto* section = dynamic_cast<IsgmCrossSection*>(&child))
            section->TransformCrossSection(thickness, length);
    };
    SetWallSegmentSeams(seams);
    SetVOBItemSource(
        [](TWall& wall)
        {
            std::vector<TVOBItem> items;
            TwObjectList& children = wall.GetChildren();
            for (int i = 0; i < children.GetCount(); ++i)
                if (TsgmSegment* segment = TsgmSegment::AsSegment(children.GetItem(i)))
                {
                    TsgmRole* role = segment->GetRole();
                    // A role with this interface speaks for itself: if GetVOBItem returns false,
                    // no item is added and the special part branch is not tried.
                    if (auto* source = dynamic_cast<IsgmVOBItem*>(role))
                    {
                        if (TVOBItem item; source->GetVOBItem(item))
                            items.push_back(item);
                    }
                    else if (role && &role->ClassType() == &TsgmSpecialPart::StaticClass())
                    {
                        // The class was compared exactly, which makes the static_cast valid; a
                        // role of a derived class yields no item here.
                        auto* part = static_cast<TsgmSpecialPart*>(role);
                        TVOBItem item;
                        item.Kind = TVOBItem::SpecialPart;
                        item.Mode = part->Kind;
                        item.Width = part->GetWidth();
                        item.Height = part->GetHeight();
                        // The sign is dropped, so an area of -1.5 is listed as 1.5.
                        item.Area = std::fabs(part->Solid().GetArea());
                        items.push_back(item);
                    }
                }
            return items;
        });

    TWallStateSeams states = modWall::StateSeams();
    states.IsSegment = [](TObject& child) { return TsgmSegment::IsSegment(&child); };
    states.SetSegmentState = [](TObject& child, const std::string& name)
    {
        auto* segment = TsgmSegment::AsSegment(&child);
        if (!segment || !TsgmStates::Exists())
            return false;
        // Kept only to compare addresses, as the switch may free this state. A known caption puts
        // in a new object, even for the same class, and gives true; an unknown one keeps the state
        // and gives false.
        TsgmState* before = segment->SegmentState();
        segment->SetStateByCaption(name);
        return segment->SegmentState() != before;
    };
    modWall::SetStateSeams(states);
}

void UnregisterWallSegmentSeams()
{
    // Starts from the current table rather than an empty one, so that storing it back clears just
    // these three slots.
    TWallSegmentSeams seams = WallSegmentSeams();
    seams.ReceiveSegmentMessage = nullptr;
    seams.LayerRoleHistogram = nullptr;
    seams.TransformCrossSection = nullptr;
    SetWallSegmentSeams(seams);
    SetVOBItemSource(nullptr);
    TWallStateSeams states = modWall::StateSeams();
    states.IsSegment = nullptr;
    states.SetSegmentState = nullptr;
    modWall::SetStateSeams(states);
}

} // namespace sy
