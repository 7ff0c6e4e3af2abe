/*
 * Draws slots in the wall elevation and in the floor plan, and keeps the options that choose their
 * crayons and label placement. A painter asks for the slot's depiction variant; the depictions
 * look up a crayon name in that variant's work list and apply the crayon to the drawing object. In
 * elevation a slot gets a contour, a label if it has text, and grips. In plan it gets its
 * rectangle across the wall, filled where the floor's section height cuts it.
 */
#include "Model/Segments/sgmSlotsPainters.h"

#include "Framework/UpdateManager.h"
#include "Geometry2D/geoBoundingBox2D.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Geometry2D/geoSolids2D.h"
#include "Model/Segments/sgmBricks.h"
#include "Model/Segments/sgmDepictions.h"
#include "Model/Segments/sgmDimensioning.h"
#include "Model/Segments/sgmSegments.h"
#include "Model/WallPainters.h"
#include "Model/modFloor.h"
#include "Model/modWall.h"
#include "Options/optClusterSlot.h"
#include "Options/optEntries.h"
#include "Options/optTranslation.h"
#include "Options/optWorkList.h"
#include "Root/wObjects.h"
#include "Views/visCrayons.h"
#include "v2d/Attribs/v2dAttribs.h"
#include "v2d/Attribs/v2dColors.h"
#include "v2d/Attribs/v2dExtTextAttribs.h"
#include "v2d/v2dNewTexts.h"
#include "v2d/v2dPolygons.h"
#include "v2d/v2dViewManager.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace sy
{

// --- depictions ------------------------------------------------------------------------

TsgmSlotDepictions::TsgmSlotDepictions(TAccessControl* control)
    : TDepictions("Depiction.Segments.NSlots", control)
{
}

TsgmSlotDepictions::~TsgmSlotDepictions()
{
    // Deregisters this cluster from the instance holder, which TsgmSlot asks through Exists before
    // it adds or removes itself as a client.
    ToptClusterInstance<TsgmSlotDepictions>::Forget(this);
}

TsgmSlotDepictions& TsgmSlotDepictions::Instance()
{
    return ToptClusterInstance<TsgmSlotDepictions>::Instance();
}

bool TsgmSlotDepictions::Exists() noexcept
{
    return ToptClusterInstance<TsgmSlotDepictions>::Exists();
}

// The second strings are crayon names, which Apply looks up when something is painted. "Schlitze"
// must match the name under which RegisterSlotCrayons adds its text crayon, and the entry names
// must match those in FillDepictionPage and the Apply methods.
void TsgmSlotDepictions::DefineEntries()
{
    AddString("HiddenSlotContour", "Verdeckte Kanten");
    AddString("SlotContour", "Standard");
    AddString("FloorLineCrayon", "Umrandung");
    AddString("SlotLabelCrayon", "Schlitze");
    AddEntry(std::make_unique<TsgmTextRotationEntry>("TextRotation"));
    AddEntry(std::make_unique<TsgmTextPositionEntry>("TextPosition"));
    TDepictions::DefineEntries();
}

void TsgmSlotDepictions::FillDepictionPage(ToptPageDescription& page)
{
    using K = ToptEditorKind;
    const std::string elevation = "Wandansicht", label = "Beschriftung";
    auto& o = page.Options;
    o.push_back(DepictionOption(K::LineCrayon, "SlotContour", "", "Schlitzkanten", elevation));
    o.push_back(DepictionOption(K::LineCrayon, "HiddenSlotContour", "", "Verdeckte Schlitzkanten", elevation));
    o.push_back(DepictionOption(K::TextCrayon, "SlotLabelCrayon", "", label, elevation));
    ToptOptionDescription position = DepictionOption(K::Enumeration, "TextPosition", "Textposition", label, elevation);
    // The choices come from a temporary entry of the same class as the stored one, so the page
    // offers the same items in the same order as the index that is saved.
    position.Items = TsgmTextPositionEntry("TextPosition").Items();
    o.push_back(position);
    ToptOptionDescription rotation = DepictionOption(K::Enumeration, "TextRotation", "Textrichtung", label, elevation);
    rotation.Items = TsgmTextRotationEntry("TextRotation").Items();
    o.push_back(rotation);
    o.push_back(DepictionOption(K::LineCrayon, "FloorLineCrayon", "", "Darstellung", "Grundri\xC3\x9F"));
}

void TsgmSlotDepictions::NotifyClient(TObject* client)
{
    auto* slot = dynamic_cast<TsgmSlot*>(client);
    RedrawSegmentAndOwner(slot ? slot->GetSegment() : nullptr);
}

std::vector<std::string> TsgmSlotDepictions::GetVariantNames() const
{
    std::vector<std::string> names;
    GetDepictionNames(names);
    return names;
}

void TsgmSlotDepictions::Apply(const std::string& variant, const std::string& entry, bool line,
                               Tv2dObject& object)
{
    // The variant selects the work list, and the entry in it gives the crayon's name. The casts to
    // the common base are needed because the two arms of the conditional have different types.
    ToptWorkList& work = SelectDepiction(variant);
    std::string name;
    work.GetString(entry, name);
    TvisCrayonList& crayons = line ? static_cast<TvisCrayonList&>(TvisLineCrayonList::Instance())
                                   : static_cast<TvisCrayonList&>(TvisTextCrayonList::Instance());
    crayons.ApplyCrayon(name, object);
}

void TsgmSlotDepictions::ApplySlotContour(const std::string& variant, Tv2dObject& object)
{
    Apply(variant, "SlotContour", true, object);
}

void TsgmSlotDepictions::ApplyHiddenSlotContour(const std::string& variant, Tv2dObject& object)
{
    Apply(variant, "HiddenSlotContour", true, object);
}

void TsgmSlotDepictions::ApplyFloorLineCrayon(const std::string& variant, Tv2dObject& object)
{
    Apply(variant, "FloorLineCrayon", true, object);
}

void TsgmSlotDepictions::ApplySlotLabelCrayon(const std::string& variant, Tv2dObject& object)
{
    Apply(variant, "SlotLabelCrayon", false, object);
}

int TsgmSlotDepictions::GetTextPosition(const std::string& variant)
{
    auto* combo = dynamic_cast<TsgmTextPositionEntry*>(SelectDepiction(variant).FindEntry("TextPosition"));
    // Position 0 is the fallback when the variant has no such entry or one of another class.
    return combo ? combo->GetItemIndex() : 0;
}

// --- painters --------------------------------------------------------------------------

void TsgmSlotPainter::ClearSlotLabel(TsgmSlot& slot, Tv2dNewText& text, Tv2dViewManager& viewManager)
{
    // A slot runs through the bricks: its label slides along the slot to
    // the nearest place from where it stands at which no brick's joint runs
    // through it.
    TsgmSegment* segment = slot.GetSegment();
    TWall* wall = segment ? segment->GetWall() : nullptr;
    TwObjectList* children = wall ? wall->ChildrenIfAny() : nullptr;
    if (!children || !viewManager.Canvas)
        return;
    // Measured from the text as it now stands, so the label must have its height and place before
    // this call.
    const TgeoBoundingBox2D room = TextRoom(text, *viewManager.Canvas);
    if (!room.IsValid())
        return;
    // A square slot counts as vertical, and its label then slides up and down.
    const bool vertical = slot.GetHeight() >= slot.GetWidth();
    const double x0 = slot.GetX(), x1 = slot.GetX() + slot.GetWidth();
    const double y0 = slot.GetY(), y1 = slot.GetY() + slot.GetHeight();
    TLineSegments lines;
    for (TwObject* child : children->Items())
    {
        auto* brickSegment = dynamic_cast<TsgmSegment*>(child);
        auto* brick = brickSegment ? dynamic_cast<TsgmBrick*>(brickSegment->GetRole()) : nullptr;
        if (!brick)
            continue;
        const TgeoPolygon2D& outline = brick->GetFaces(true).GetOutline();
        TgeoBoundingBox2D box;
        box.IncludePolygon(outline);
        // Bricks are kept when they touch the box around slot and label together. The label never
        // leaves that box while it slides, so edges of bricks farther off could not strike it.
        if (!box.IsValid() || box.MaxX < std::min(x0, room.MinX) || box.MinX > std::max(x1, room.MaxX) ||
            box.MaxY < std::min(y0, room.MinY) || box.MinY > std::max(y1, room.MaxY))
            continue;
        AddLoopEdges(outline, lines);
    }
    auto struck = [&](double d)
    {
        // Each try shifts a fresh copy of the starting room, so d is the offset from the original
        // place and not from the try before.
        TgeoBoundingBox2D moved = room;
        moved.Translate(vertical ? 0 : d, vertical ? d : 0);
        return TextRoomStruck(moved, lines);
    };
    if (!struck(0))
        return;
    // A quarter of the label's smaller side: a room of 0.4 by 0.1 gives steps of 0.025. The lower
    // bound keeps the search moving when the room has no extent in one direction.
    const double step = std::max(std::min(room.GetWidth(), room.GetHeight()) / 4, 1e-3);
    // The offsets between which the label stays inside the slot. For a horizontal slot from 1 to 3
    // and a label from 1.2 to 1.6 they are -0.2 and 1.4. For a label longer than the slot, from
    // exceeds to, no offset fits and the text stays put.
    const double from = vertical ? y0 - room.MinY : x0 - room.MinX;
    const double to = vertical ? y1 - room.MaxY : x1 - room.MaxX;
    for (int k = 1; k <= 400; ++k)
    {
        // Integer division makes the tries run outwards in turn: k = 1, 2, 3, 4 give +1, -1, +2
        // and -2 steps. The first free place is therefore the nearest one on this grid, with at
        // most 200 steps each way.
        const double d = ((k + 1) / 2) * step * (k % 2 ? 1 : -1);
        if (d < from - 1e-9 || d > to + 1e-9)
        {
            // An offset beyond one end is just skipped, as the other direction may still have
            // room. The search ends once both d and its opposite lie outside: with limits -0.2 and
            // 1.4 that is at the first d above 1.4.
            if (d > to + 1e-9 && -d < from - 1e-9)
                break;
            continue;
        }
        if (!struck(d))
        {
            // Just the anchor moves, and along one axis; wording, angle and direction are handed
            // back unchanged. If the loop finds no free place, this is never reached and the label
            // keeps its first position.
            text.SetText(text.GetText(), text.Anchor.X + (vertical ? 0 : d), text.Anchor.Y + (vertical ? d : 0),
                         text.Angle, text.Direction);
            return;
        }
    }
}

void TsgmSlotPainter::PaintObject(TObject* object, Tv2dViewManager& viewManager, TObject* owner,
                                  TvisPainterList&)
{
    auto* slot = dynamic_cast<TsgmSlot*>(object);
    if (!slot)
        return;
    TsgmSlotDepictions& depictions = TsgmSlotDepictions::Instance();
    const std::string variant = DepictionVariantOf(*slot);
    // The drawing objects belong to the slot's segment; the owner passed in is used just for a
    // slot without one.
    TObject* segment = slot->GetSegment() ? static_cast<TObject*>(slot->GetSegment()) : owner;
    const int viewList = viewManager.DefaultViewList;

    auto contour = ClosedOutline(*slot->GetPolygon(0), 79);
    // A back slot lies behind the face that the elevation shows, so it gets the crayon for hidden
    // edges.
    if (slot->IsFrontSide())
        depictions.ApplySlotContour(variant, *contour);
    else
        depictions.ApplyHiddenSlotContour(variant, *contour);
    viewManager.AddObject(std::move(contour), segment, std::string(), 3, viewList);

    if (!slot->Label.empty())
    {
        auto text = std::make_unique<Tv2dNewText>(true);
        text->SetTextString(slot->Label);
        depictions.ApplySlotLabelCrayon(variant, *text);
        // The height is taken from the crayon, so the crayon has to be applied first.
        text->AdoptCrayonHeight();
        PlaceRoleLabel(*text, *slot, slot->Label, slot->TextRotation, depictions.GetTextPosition(variant),
                       viewManager);
        // Comes after PlaceRoleLabel because it slides the label from the place given there, and
        // before AddObject because that call takes the text over.
        ClearSlotLabel(*slot, *text, viewManager);
        viewManager.AddObject(std::move(text), segment, std::string(), 3, viewList);
    }
    PaintGrips(*slot, viewManager, segment);
}

void TsgmFloorSlotPainter::PaintObject(TObject* object, Tv2dViewManager& viewManager, TObject* owner,
                                       TvisPainterList&)
{
    auto* slot = dynamic_cast<TsgmSlot*>(object);
    TsgmSegment* segment = slot ? slot->GetSegment() : nullptr;
    TWall* wall = segment ? segment->GetWall() : nullptr;
    if (!wall)
        return;
    TsgmSlotDepictions& depictions = TsgmSlotDepictions::Instance();
    const std::string variant = DepictionVariantOf(*slot);
    const int viewList = viewManager.DefaultViewList;
    // Here the owner passed in takes precedence and the segment is the fallback, the reverse of
    // the elevation painter.
    TObject* paintOwner = owner ? owner : segment;

    const double depth = slot->GetDepth(), t = slot->GetWallThickness();
    const double x1 = slot->GetX(), x2 = slot->GetX() + slot->GetWidth();
    // Lateral position 0 is the front face and -t the back face. With t = 0.3 and depth 0.1, a
    // front slot covers -0.1 to 0 and a back slot -0.3 to -0.2. Unlike GetPlanPolygon, this also
    // gives a rectangle for depth 0, one without extent across the wall.
    auto rect = slot->IsFrontSide() ? TgeoPolygon2D::CreateRect(x1, -depth, x2, 0)
                                    : TgeoPolygon2D::CreateRect(x1, -t, x2, depth - t);

    auto* floor = dynamic_cast<TFloor*>(wall->GetOwner());
    const double section = floor ? floor->SectionHeight : 0.0;
    // Both comparisons are strict: a section at 1 fills a slot from 0.5 to 1.5, but one from 1 to
    // 2 gets its outline alone. A wall whose owner is no floor is cut at height 0.
    if (slot->GetY() < section && section < slot->GetY() + slot->GetHeight())
    {
        auto fill = std::make_unique<Tv2dPolygon>(*rect, true);
        // The fill carries no edge of its own; the polyline added after it draws the edge with the
        // variant's crayon.
        fill->SetOutlined(false);
        viewManager.AddObjectOnTop(std::move(fill), paintOwner, std::string(), 3, viewList);
    }
    auto outline = std::make_unique<Tv2dPolyline>(*rect, true, true);
    depictions.ApplyFloorLineCrayon(variant, *outline);
    viewManager.AddObjectOnTop(std::move(outline), paintOwner, std::string(), 3, viewList);
}

// --- start code -----------------------------------------------------------------------

void RegisterSlotCrayons()
{
    auto text = std::make_unique<Tv2dPrintTextAttrib>("");
    text->Color->SetColors(0x000000, kvisDefaultSelectionColor, 0x808080);
    text->PrintColor->SetColors(0x000000, kvisDefaultSelectionColor, 0x808080);
    auto height = std::make_unique<Tv2dVectorFontHeight>();
    height->SetHeights(0.1, 0.1, 0.1);
    text->SetFontHeight(std::move(height));
    // Added last, since the move hands the finished attribute to the list and leaves the local
    // pointer empty.
    TvisTextCrayonList::Instance().AddCrayon(std::move(text), "Schlitze");
}

void RegisterSlotPainters()
{
    TvisPainterManager& painters = TvisPainterManager::Instance();
    painters.RegisterPainter("~.Elevation", std::make_unique<TsgmSlotPainter>());
    painters.RegisterPainter("~.Floor", std::make_unique<TsgmFloorSlotPainter>());
    RegisterOptionTranslation("NSlots", "Schlitze");
    // The result is dropped; the call is there so that the depictions exist from the start, before
    // a slot asks Exists in Initialize.
    TsgmSlotDepictions::Instance();
}

void UnregisterSlotPainters() {}

} // namespace sy
