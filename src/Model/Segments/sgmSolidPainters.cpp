/*
 * Draws solid segments in elevation with the crayons of the depiction variant that the role itself
 * names. PaintBody lays down the filled outline, then the cut faces and their lines, then the
 * border, and ends with PaintExtras. PaintSlots adds the slot faces of a rigid body, clipped to
 * its outline. Crayon names that are not in their list fall back to the standard crayon. The
 * painters reach their crayons through Depictions, which must be set before anything is painted.
 */
#include "Model/Segments/sgmSolidPainters.h"

#include "Geometry2D/geoPolyLoops2D.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Geometry2D/geoSolids2D.h"
#include "Model/Segments/sgmSlots.h"
#include "Model/modWall.h"
#include "Options/optWorkList.h"
#include "Views/visCrayons.h"
#include "v2d/v2dPoints.h"
#include "v2d/v2dPolyHatch.h"
#include "v2d/v2dPolygons.h"
#include "v2d/v2dViewManager.h"

#include <cmath>

namespace sy
{

// The name selects the variant in every depiction call of the painters, so the fill, the lines and
// the cut faces of one role come from the same set.
std::string SolidVariantOf(const TsgmRole& role)
{
    std::string name;
    role.GetDepictionName(name);
    return name;
}

// --- depictions ------------------------------------------------------------------------

TsgmSolidDepictions::TsgmSolidDepictions(std::string path, TAccessControl* control)
    : TsgmDepictions(std::move(path), control)
{
}

void TsgmSolidDepictions::DefineEntries()
{
    // The entry name must match the one used in FillDepictionPage and ApplyCutFaceCrayon.
    AddString("CutFaceCrayon", fDefaultCutFaceCrayon);
    TsgmDepictions::DefineEntries();
}

void TsgmSolidDepictions::FillDepictionPage(ToptPageDescription& page)
{
    TsgmDepictions::FillDepictionPage(page);
    ToptOptionDescription o;
    o.Editor = ToptEditorKind::FillCrayon;
    o.Entry = "CutFaceCrayon";
    // The literal is split because c is a hexadecimal digit and would otherwise be read as part of
    // the escape before it.
    o.Group = "Schnittfl\xC3\xA4" "che";
    o.Sheet = "Schnittfl\xC3\xA4" "chen";
    page.Options.push_back(o);
}

void TsgmSolidDepictions::ApplyNamed(const std::string& variant, const std::string& entry, TvisCrayonList& list,
                                     Tv2dObject& object, bool writeBack)
{
    ToptWorkList& work = SelectDepiction(variant);
    std::string name;
    work.GetString(entry, name);
    // Covers an entry without a name as well as one naming a crayon that is no longer in the list.
    if (!list.Map().Contains(name))
        name = TvisCrayonList::StandardName;
    list.ApplyCrayon(name, object);
    // Stores the name actually applied, so a fallback replaces the unknown name; a missing entry
    // is not created.
    if (writeBack && work.FindEntry(entry))
        work.SetString(entry, name);
}

void TsgmSolidDepictions::ApplyCutFaceCrayon(const std::string& variant, Tv2dObject& object)
{
    ApplyNamed(variant, "CutFaceCrayon", TvisFillCrayonList::Instance(), object);
}

// --- painters --------------------------------------------------------------------------

void TsgmRolePainter::PaintGrips(TsgmRole& role, Tv2dViewManager& viewManager, TObject* owner)
{
    TsgmSegment* segment = role.GetSegment();
    // Grips are for dragging, so a segment whose state is not changeable gets none.
    if (!segment || !dynamic_cast<TsgmChangeableState*>(segment->SegmentState()))
        return;
    double x1 = role.GetX(), y1 = role.GetY();
    double x2 = x1 + role.GetWidth(), y2 = y1 + role.GetHeight();
    if (auto* solid = dynamic_cast<TsgmSolid*>(&role))
    {
        // The grips enclose the body with its gaps; index 3 is the left side, 0 the bottom, 1 the
        // right and 2 the top. A body from x 1 to 3 with gaps of 0.01 on both sides gets its grips
        // at 0.99 and 3.01.
        x1 -= solid->GetGap(3);
        y1 -= solid->GetGap(0);
        x2 += solid->GetGap(1);
        y2 += solid->GetGap(2);
    }
    const int viewList = viewManager.DefaultViewList;
    // Grip 0 sits at the lower left corner, grip 1 at the upper right.
    viewManager.AddSelectionObject(std::make_unique<Tv2dGrip>(0, x1, y1), owner, "BASEGRIP_CRAYON", -1, viewList,
                                   1000);
    viewManager.AddSelectionObject(std::make_unique<Tv2dGrip>(1, x2, y2), owner, "BASEGRIP_CRAYON", -1, viewList,
                                   1000);
}

void TsgmSolidPainter::ApplyOutlineCrayon(TsgmSolid& role, Tv2dObject& polyline)
{
    Depictions->ApplyLineCrayon(SolidVariantOf(role), polyline);
}

void TsgmSolidPainter::PaintBody(TsgmSolid& role, Tv2dViewManager& viewManager, TObject* owner)
{
    const std::string variant = SolidVariantOf(role);
    const int viewList = viewManager.DefaultViewList;
    // The faces cache switches its gap mode on every other query: keep copies.
    const auto outlineCopy = role.GetFaces(true).GetOutline().CreateCopy();
    const TgeoPolygon2D& outline = *outlineCopy;

    auto fill = std::make_unique<Tv2dPolyHatch>(outline, true);
    // The hatch draws no edge of its own, as the border follows as a separate polyline.
    fill->SetOutlined(false);
    fill->SetLevel(58);
    Depictions->ApplyFillCrayon(variant, *fill);
    viewManager.AddObject(std::move(fill), owner, std::string(), 3, viewList);

    const TgeoPolyLoops2D& loops = role.GetFaces(true).GetCutLineLoops();
    for (int i = 0; i < loops.GetCount(); ++i)
    {
        const TgeoPolygon2D& loop = *loops.GetLoop(i);
        auto line = std::make_unique<Tv2dPolyline>(loop, true, true);
        line->SetLevel(70);
        // A loop of orientation 1 gets a filled face and the normal line crayon; any other loop is
        // only traced with the hidden crayon.
        if (loop.Orientation == 1)
        {
            auto face = std::make_unique<Tv2dPolyHatch>(loop, true);
            face->SetOutlined(false);
            face->SetLevel(59);
            Depictions->ApplyCutFaceCrayon(variant, *face);
            viewManager.AddObject(std::move(face), owner, std::string(), 3, viewList);
            Depictions->ApplyLineCrayon(variant, *line);
        }
        else
            Depictions->ApplyHiddenCrayon(variant, *line);
        viewManager.AddObject(std::move(line), owner, std::string(), 3, viewList);
    }

    auto border = std::make_unique<Tv2dPolyline>(outline, true, true);
    // One level above the cut lines at 70, so the border is kept apart from them.
    border->SetLevel(71);
    ApplyOutlineCrayon(role, *border);
    viewManager.AddObject(std::move(border), owner, std::string(), 3, viewList);

    PaintExtras(role, viewManager, owner);
}

void TsgmRigidSolidPainter::PaintSlots(TsgmRigidSolid& role, Tv2dViewManager& viewManager, TObject* owner)
{
    // Collecting the wall's slots walks all its children: done only for a
    // body that is cut by a slot, so that painting every brick of a wall
    // does not walk the wall once per brick.
    TsgmSlotList wallSlots;
    bool wallSlotsFilled = false;
    const std::string variant = SolidVariantOf(role);
    const auto outline = role.GetFaces(true).GetOutline().CreateCopy();
    TgeoSlotList2D& slots = role.Slots();
    for (int i = 0; i < slots.Count(); ++i)
    {
        if (!wallSlotsFilled)
        {
            // Set before the wall is looked up, so a body without a wall does not try again for
            // each slot. Its list stays empty, nothing matches and every slot gets its outline
            // here.
            wallSlotsFilled = true;
            if (TsgmSegment* segment = role.GetSegment())
                if (TWall* wall = segment->GetWall())
                    wallSlots.FillFromWall(*wall);
        }
        const TgeoSlot2D& slot = *slots.GetItem(i);
        // A slot that still matches one of the wall's slots within 1e-4 is outlined by that slot's
        // own painter; here only its face is painted.
        const bool matched = wallSlots.AnyMatches(slot, 1e-4);
        const bool front = !slot.IsFromOppositeFace();
        auto rect = TgeoPolygon2D::CreateRect(slot.GetX(), slot.GetY(), slot.GetRight(), slot.GetTop());
        // Only the part on this body is painted: a slot from x 0 to 10 over a brick from 2 to 4
        // shows from 2 to 4. An outline with recesses can give several loops.
        auto loops = rect->Intersect(*outline, 1e-6, 1e-6);
        if (!loops)
            continue;
        for (int k = 0; k < loops->GetCount(); ++k)
        {
            const TgeoPolygon2D& loop = *loops->GetLoop(k);
            // The depth goes in without its sign; the side is passed separately as front.
            PaintSlotFace(role, loop, owner, viewManager, std::fabs(slot.GetDepth()), front);
            if (matched)
                continue;
            auto line = std::make_unique<Tv2dPolyline>(loop, true, true);
            line->SetLevel(80);
            if (front)
                Depictions->ApplyLineCrayon(variant, *line);
            else
                Depictions->ApplyHiddenCrayon(variant, *line);
            viewManager.AddObject(std::move(line), owner, std::string(), 3, viewManager.DefaultViewList);
        }
    }
}

} // namespace sy
