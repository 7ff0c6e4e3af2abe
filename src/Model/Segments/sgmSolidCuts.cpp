/*
 * Trims the bodies of wall segments against the wall's mitre lines, its elevation outline, the
 * areas of other segments and its slots, and offers these edits as setters and popup menu items.
 * TsgmIntersection gathers the cutting data from a wall; the mitre and gable setters build a fresh
 * one per call, while the slot menu item shares one over the selection. The mitre and gable cuts
 * write straight into the body, so their caller must hold the segment's change bracket, as the
 * setters do. Menu operations run in a transaction around those brackets. The image base and the
 * connection finder are file-wide and are read when a menu is filled, so they must be set before.
 */
#include "Model/Segments/sgmSolidCuts.h"

#include "Geometry2D/geoBoundingBox2D.h"
#include "Geometry2D/geoEdgeList2D.h"
#include "Geometry2D/geoInterlocks2D.h"
#include "Geometry2D/geoMiterLines2D.h"
#include "Geometry2D/geoPolyLoops2D.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Geometry2D/geoShells2D.h"
#include "Geometry2D/geoSolids2D.h"
#include "Geometry2D/geoTransform2D.h"
#include "Model/Segments/sgmBricks.h"
#include "Model/Segments/sgmLayers.h"
#include "Model/Segments/sgmSlots.h"
#include "Model/Segments/sgmSolids.h"
#include "Model/modWall.h"
#include "Properties/propSelection.h"

#include <cmath>

namespace sy
{

namespace
{
// Whether the unbounded line meets the segment pq within tol.
bool LineMeetsSegment(const TgeoLine2D& line, double px, double py, double qx, double qy, double tol)
{
    // The cross products divided by the length are the signed distances of p and q from the line;
    // the segment is met when they lie on opposite sides or within tol. For the line (0,0)-(2,0)
    // with p (1,-1) and q (1,3) the distances are -1 and 3, so it is met; with p (1,1) they are 1
    // and 3, so it is not.
    const double dx = line.P2.X - line.P1.X, dy = line.P2.Y - line.P1.Y;
    const double sp = dx * (py - line.P1.Y) - dy * (px - line.P1.X);
    const double sq = dx * (qy - line.P1.Y) - dy * (qx - line.P1.X);
    const double length = std::hypot(dx, dy);
    // Two equal points give no direction, and the divisions below would be by zero.
    if (length <= 0)
        return false;
    return (sp / length <= tol && sq / length >= -tol) || (sp / length >= -tol && sq / length <= tol);
}

bool IsBrickOrLayer(const TsgmRole& role)
{
    return dynamic_cast<const TsgmBrick*>(&role) || dynamic_cast<const TsgmLayer*>(&role);
}

// Bricks and layers can be generated automatically and must be asked; a role of another class
// counts as manual.
bool IsManualRole(const TsgmRole& role)
{
    if (auto* brick = dynamic_cast<const TsgmBrick*>(&role))
        return !brick->Automatic;
    if (auto* layer = dynamic_cast<const TsgmLayer*>(&role))
        return layer->IsManual();
    return true;
}
} // namespace

// --- displacements -------------------------------------------------------------------

TsgmDisplacementList::TsgmDisplacementList() = default;

TsgmDisplacementList::TsgmDisplacementList(TWall* wall, bool force)
{
    // Without a wall the list stays empty and Apply changes nothing.
    if (wall)
        Collect(*wall, force);
}

TsgmDisplacementList::~TsgmDisplacementList() = default;

void TsgmDisplacementList::Clear()
{
    fItems.clear();
}

void TsgmDisplacementList::Collect(TWall& wall, bool force)
{
    // Collecting replaces the earlier content, so a list can be filled again for another wall.
    Clear();
    TwObjectList& children = wall.GetChildren();
    for (int i = 0; i < children.GetCount(); ++i)
    {
        TsgmSegment* segment = TsgmSegment::AsSegment(children.GetItem(i));
        TsgmRole* role = segment ? segment->GetRole() : nullptr;
        if (!role)
            continue;
        // Without force a brick counts when it is not Automatic and a layer when IsManual() says
        // so; with force both count. Other roles count either way.
        const bool displaces = IsBrickOrLayer(*role) ? force || IsManualRole(*role) : IsManualRole(*role);
        if (!displaces)
            continue;
        // Fewer than three points enclose no area, so there is nothing to subtract.
        std::unique_ptr<TgeoPolygon2D> polygon = role->GetPolygon(1);
        if (!polygon || polygon->GetCount() < 3)
            continue;
        polygon->Normalize(1e-6);
        // The polygon is owned by the list but the role is only pointed to, so the list must not
        // be used after the segments' roles are gone.
        fItems.push_back({std::move(polygon), role});
    }
}

void TsgmDisplacementList::Apply(TgeoPolygon2D& polygon, const TsgmRole* except) const
{
    // Works on a copy and assigns it only at the end, so giving up halfway leaves the caller's
    // polygon as it was.
    std::unique_ptr<TgeoPolygon2D> result = polygon.CreateCopy();
    std::vector<const TgeoPolygon2D*> done;
    for (const TsgmDisplacement& item : fItems)
    {
        // a body never displaces itself; equal areas count once
        if (item.Role == except)
            continue;
        bool seen = false;
        for (const TgeoPolygon2D* d : done)
            seen = seen || d->IsEqualPolygon(*item.Polygon, 1e-6);
        if (seen)
            continue;
        done.push_back(item.Polygon.get());
        std::unique_ptr<TgeoPolyLoops2D> rest = result->Subtract(*item.Polygon, 1e-6, 1e-6);
        // Nothing left, or more than one loop, ends the whole cut. A body from x 0 to 10 crossed
        // over its full height by an area from 4 to 6 would fall into two pieces, so it stays
        // uncut, even where an earlier area had already trimmed the copy.
        if (!rest || rest->GetCount() != 1)
            return;
        result = rest->GetLoop(0)->CreateCopy();
    }
    polygon.AssignPolygon(*result);
}

// --- intersection --------------------------------------------------------------------

TsgmIntersection::TsgmIntersection(TWall* wall, bool force)
    : InterlockLines(std::make_unique<TgeoEdgeList2D>())
{
    // Without a wall there are no cut lines, no outline and no displacements, but InterlockLines
    // exists as an empty list.
    if (wall)
        Init(*wall, force);
}

TsgmIntersection::~TsgmIntersection() = default;

void TsgmIntersection::Init(TWall& wall, bool force)
{
    // Must be set first, because BuildCutLines reads the wall from this member.
    Wall = &wall;
    BuildCutLines();
    Displacements.Collect(wall, force);
    TgeoShell2D* shell = wall.GetShell();
    // Without a shell a newly created polygon stands in; CutWithGable ignores an outline of fewer
    // than three points.
    WallOutline = shell ? shell->GetElevationOutline() : TgeoPolygon2D::Create();
}

void TsgmIntersection::BuildCutLines()
{
    // Dropped before the shell is checked, so that a second Init for a wall without a shell keeps
    // no lines of the previous wall.
    CutLines[0].reset();
    CutLines[1].reset();
    InterlockLines->Clear();
    TgeoShell2D* shell = Wall ? Wall->GetShell() : nullptr;
    if (!shell)
        return;
    std::unique_ptr<TgeoTransform2D> toLocal = shell->GetPlanToLocalTransform();
    std::unique_ptr<TgeoLine2D> lines[2] = {shell->GetStartLine(true), shell->GetEndLine(true)};
    for (int i = 0; i < 2; ++i)
    {
        // A line shorter than 1e-6 has no usable direction; its entry stays null and that end gets
        // no mitre cut.
        if (!lines[i] || std::hypot(lines[i]->P2.X - lines[i]->P1.X, lines[i]->P2.Y - lines[i]->P1.Y) <= 1e-6)
            continue;
        // Body coordinates are local to the wall, so the plan lines must be brought there before
        // CutWithMitre compares the two.
        if (toLocal)
            lines[i]->Transform(*toLocal);
        CutLines[i] = std::move(lines[i]);
    }
    if (TgeoInterlockList2D* interlocks = Wall->GetInterlocks())
        for (int i = 0; i < interlocks->Count(); ++i)
            if (TgeoInterlock2D* interlock = interlocks->GetInterlock(i))
                interlock->AddMitreLines(*InterlockLines, false);
    // Runs once after all interlocks have added their lines, so each line is transformed a single
    // time.
    if (toLocal)
        for (int i = 0; i < InterlockLines->GetCount(); ++i)
            InterlockLines->GetEdge(i)->Transform(*toLocal);
    // With the side flag set the two ends trade places. The interlock lines need no swap, since
    // CutWithMitre picks their end by the corner they pass.
    if (shell->GetSideFlag())
        std::swap(CutLines[0], CutLines[1]);
}

void TsgmIntersection::CutWithMitre(TsgmSegment& segment) const
{
    // The role and the setter are both needed: the setter hands out the body that belongs to the
    // role of the same segment.
    auto* role = dynamic_cast<TsgmSolid*>(segment.GetRole());
    auto* setter = dynamic_cast<TsgmSolidSetter*>(segment.GetPropertySetter());
    TgeoSolid2D* solid = setter ? setter->GetSolidGeometry() : nullptr;
    if (!role || !solid)
        return;
    // The footprint in local plan coordinates: x1 to x2 along the wall, low and high are its two
    // faces.
    const double x1 = solid->GetMinX(), x2 = x1 + solid->GetWidth();
    const double low = solid->GetPlanMinY(), high = solid->GetPlanMaxY();
    // Old cuts go first, so a body that no line meets ends up without cuts instead of keeping
    // outdated ones.
    solid->ClearCutLines();
    // The start line meets a face or the start of the footprint; the end line
    // a face or its end.
    auto meets = [&](const TgeoLine2D& line, double endX)
    {
        return LineMeetsSegment(line, x1, low, x2, low, 1e-6) ||
               LineMeetsSegment(line, x1, high, x2, high, 1e-6) ||
               LineMeetsSegment(line, endX, low, endX, high, 1e-6);
    };
    // The line is taken as unbounded. With a start line through (0,0) and (0.3,0.3) and faces at 0
    // and 0.3, a body from x 0 to 2 is met at its corner and cut; a body from x 5 to 7 is passed
    // by and stays square.
    if (CutLines[0] && meets(*CutLines[0], x1))
        solid->SetCutLine(0, CutLines[0].get());
    if (CutLines[1] && meets(*CutLines[1], x2))
        solid->SetCutLine(1, CutLines[1].get());
    // Interlocks: a slanted line over the body's height range that passes a
    // corner of the footprint cuts that end.
    const double bottom = solid->GetMinY(), top = bottom + solid->GetHeight();
    // Corners 0 and 3 belong to the start of the body, 1 and 2 to its end; the tests in the loop
    // below rely on this order.
    const TgeoPoint2D corner[4] = {{x1, low}, {x2, low}, {x2, high}, {x1, high}};
    auto passes = [&](const TgeoLine2D& line, const TgeoPoint2D& p)
    {
        const double dx = line.P2.X - line.P1.X, dy = line.P2.Y - line.P1.Y;
        const double length = std::hypot(dx, dy);
        // Distance of the corner from the unbounded line; up to 0.005 counts as passing through
        // it.
        return length > 0 && std::fabs(dx * (p.Y - line.P1.Y) - dy * (p.X - line.P1.X)) / length <= 0.005;
    };
    const TgeoLine2D* first = nullptr;
    const TgeoLine2D* second = nullptr;
    for (int i = 0; InterlockLines && i < InterlockLines->GetCount(); ++i)
    {
        auto* line = dynamic_cast<const TgeoMiterLine2D*>(InterlockLines->GetEdge(i));
        // The body must lie within the line's height range, give or take 0.002. For a range of 0
        // to 2.5 a body with its top at 2.501 still qualifies, one with its top at 2.51 does not.
        if (!line || !(bottom > line->Lower - 0.002 && top < line->Upper + 0.002))
            continue;
        // The product is zero when the line runs parallel to an axis; only slanted lines are used
        // here.
        if ((line->P2.X - line->P1.X) * (line->P2.Y - line->P1.Y) == 0)
            continue;
        // The first fitting line wins for each end; later ones are ignored.
        if (!first && (passes(*line, corner[0]) || passes(*line, corner[3])))
            first = line;
        if (!second && (passes(*line, corner[1]) || passes(*line, corner[2])))
            second = line;
    }
    // Set after the wall's own end lines, so an interlock line replaces one already set at the
    // same end.
    if (first)
        solid->SetCutLine(0, first);
    if (second)
        solid->SetCutLine(1, second);
}

void TsgmIntersection::CutWithGable(TsgmSegment& segment) const
{
    auto* role = dynamic_cast<TsgmSolid*>(segment.GetRole());
    auto* setter = dynamic_cast<TsgmSolidSetter*>(segment.GetPropertySetter());
    TgeoSolid2D* solid = setter ? setter->GetSolidGeometry() : nullptr;
    if (!role || !solid)
        return;
    // A copy, because the body's outline is replaced only by SetOutline at the end.
    std::unique_ptr<TgeoPolygon2D> outline = solid->GetOutlinePolygon().CreateCopy();
    if (WallOutline && WallOutline->GetCount() >= 3)
    {
        std::unique_ptr<TgeoPolyLoops2D> loops = outline->Intersect(*WallOutline, 1e-6, 1e-6);
        // When the overlap with the wall is empty or in several pieces, the outline is kept uncut
        // at this step and the displacements are still applied to it.
        if (loops && loops->GetCount() == 1)
            outline = loops->GetLoop(0)->CreateCopy();
    }
    // The role is passed as the exception, since its own area may be in the list and would
    // otherwise be subtracted from itself.
    Displacements.Apply(*outline, role);
    solid->SetOutline(*outline);
}

void TsgmIntersection::CutWithSlots(TsgmSegment& segment) const
{
    // Only rigid solids carry slots; other setters end the call here.
    auto* setter = dynamic_cast<TsgmRigidSolidSetter*>(segment.GetPropertySetter());
    TWall* wall = segment.GetWall();
    if (!setter || !wall)
        return;
    // The slots come from the segment's own wall, not from the Wall member, so one intersection
    // can serve segments of different walls.
    TsgmRoleList slots;
    slots.CollectRoles(*wall, TsgmSlot::StaticClass());
    // The cast relies on CollectRoles having filtered by the slot class. AddSlot decides for each
    // slot whether it fits the body.
    for (int i = 0; i < slots.Count(); ++i)
        setter->AddSlot(static_cast<TsgmSlot*>(slots.GetItem(i))->GetSlot());
}

// --- solid setter --------------------------------------------------------------------

TsgmSolid* TsgmSolidSetter::GetSolid() const
{
    return GetSegment() ? dynamic_cast<TsgmSolid*>(GetSegment()->GetRole()) : nullptr;
}

TgeoSolid2D* TsgmSolidSetter::GetSolidGeometry() const
{
    TsgmSolid* solid = GetSolid();
    // Points at the body inside the role, not at a copy, so changes through it take effect at
    // once.
    return solid ? &solid->Solid() : nullptr;
}

void TsgmSolidSetter::SetThickness(double value)
{
    // The body is looked up before Bracket, which uses the segment without a null check; a body
    // that was found implies a segment. The other setters here keep the same order.
    if (TgeoSolid2D* solid = GetSolidGeometry())
        Bracket([&] { solid->SetThickness(value); });
}

void TsgmSolidSetter::SetStartCut(const TgeoLine2D* line)
{
    if (TgeoSolid2D* solid = GetSolidGeometry())
        Bracket([&] { solid->SetCutLine(0, line); });
}

void TsgmSolidSetter::SetEndCut(const TgeoLine2D* line)
{
    // The end cut is the second cut line (the start cut the first).
    if (TgeoSolid2D* solid = GetSolidGeometry())
        Bracket([&] { solid->SetCutLine(1, line); });
}

void TsgmSolidSetter::RemoveCutLines()
{
    if (TgeoSolid2D* solid = GetSolidGeometry())
        Bracket([&] { solid->ClearCutLines(); });
}

void TsgmSolidSetter::CutWithMitre()
{
    TsgmSegment* segment = GetSegment();
    // A segment without a wall gives an intersection without lines, so the call then only clears
    // the present cuts.
    if (segment && GetSolid())
        Bracket([&] { TsgmIntersection(segment->GetWall(), false).CutWithMitre(*segment); });
}

void TsgmSolidSetter::CutWithGable()
{
    TsgmSegment* segment = GetSegment();
    // Not forced: automatic bricks and layers take no space from the body, manual ones do.
    if (segment && GetSolid())
        Bracket([&] { TsgmIntersection(segment->GetWall(), false).CutWithGable(*segment); });
}

void TsgmSolidSetter::RemoveMitreCuts()
{
    TgeoSolid2D* solid = GetSolidGeometry();
    if (!solid)
        return;
    bool slanted = false;
    for (int i = 0; i < 2; ++i)
        if (const TgeoLine2D* cut = solid->GetCutLine(i))
        {
            const double dx = cut->P2.X - cut->P1.X, dy = cut->P2.Y - cut->P1.Y;
            // Slanted means that both differences exceed 1e-6. A cut from (0,0) to (0,0.3) is
            // square and does not count; one from (0,0) to (0.3,0.3) does.
            slanted = slanted || (std::fabs(dx) > 1e-6 && std::fabs(dy) > 1e-6);
        }
    if (slanted)
        Bracket([&] { solid->ClearCutLines(); });
}

void TsgmSolidSetter::RemoveGableCuts()
{
    TgeoSolid2D* solid = GetSolidGeometry();
    // Without a slanted edge no change bracket is opened at all.
    if (solid && solid->HasSlantedEdge(1e-6))
        Bracket([&] { solid->MakeRectangular(); });
}

// --- rigid solid setter --------------------------------------------------------------

TsgmRigidSolid* TsgmRigidSolidSetter::GetRigidSolid() const
{
    return GetSegment() ? dynamic_cast<TsgmRigidSolid*>(GetSegment()->GetRole()) : nullptr;
}

void TsgmRigidSolidSetter::AdaptToWall(TWall& wall)
{
    TsgmSolidSetter::AdaptToWall(wall);
    SetMaterialSystemKey(wall.MaterialSystemName());
}

void TsgmRigidSolidSetter::SetMaterialKey(const std::string& key)
{
    if (TsgmRigidSolid* rigid = GetRigidSolid())
        Bracket([&] { rigid->SetMaterial(key); });
}

void TsgmRigidSolidSetter::SetSecondMaterialKey(const std::string& key)
{
    if (TsgmRigidSolid* rigid = GetRigidSolid())
        Bracket([&] { rigid->SetSecondMaterial(key); });
}

void TsgmRigidSolidSetter::SetMaterialSystemKey(const std::string& key)
{
    if (TsgmRigidSolid* rigid = GetRigidSolid())
        Bracket([&] { rigid->SetMaterialSystem(key); });
}

void TsgmRigidSolidSetter::AddSlot(const TgeoSlot2D& slot)
{
    TsgmRigidSolid* rigid = GetRigidSolid();
    if (!rigid || !rigid->AcceptsSlots())
        return;
    // The wall's slot stays untouched, as a clone of it is fitted. A null result means that the
    // slot gives this body nothing to store.
    std::unique_ptr<TgeoSlot2D> fitted = TgeoSlot2D::FitToSolid(slot.Clone(), rigid->Solid(), 1e-6);
    // The lambda holds the pointer by reference and moves it into the list, so it may run only
    // once.
    if (fitted)
        Bracket([&] { rigid->Slots().Add(std::move(fitted)); });
}

void TsgmRigidSolidSetter::RemoveSlots()
{
    TsgmRigidSolid* rigid = GetRigidSolid();
    // A body without slots is skipped, so no empty change is opened.
    if (rigid && rigid->AcceptsSlots() && !rigid->Slots().IsEmpty())
        Bracket([&] { rigid->Slots().Clear(); });
}

// --- part setter ---------------------------------------------------------------------

TsgmPart* TsgmPartSetter::GetPart() const
{
    return GetSegment() ? dynamic_cast<TsgmPart*>(GetSegment()->GetRole()) : nullptr;
}

void TsgmPartSetter::SetLabel(const std::string& text)
{
    // An equal value opens no change bracket; the setters for the flag and the text below follow
    // the same rule.
    if (TsgmPart* part = GetPart(); part && part->Label != text)
        Bracket([&] { part->Label = text; });
}

void TsgmPartSetter::SetPartFlag(uint8_t value)
{
    if (TsgmPart* part = GetPart(); part && part->PartFlag != value)
        Bracket([&] { part->PartFlag = value; });
}

void TsgmPartSetter::SetText(const std::string& text)
{
    if (TsgmPart* part = GetPart(); part && part->Text != text)
        Bracket([&] { part->Text = text; });
}

// --- controllers ---------------------------------------------------------------------

namespace
{
// A negative base means that no image strip has been set.
int gImageBase = -1;
// Not owned: whoever installs the finder keeps it alive until it is replaced or reset to null.
IsgmConnectionFinder* gConnectionFinder = nullptr;
} // namespace

void SetSolidToolImageBase(int base)
{
    gImageBase = base;
}

int SolidToolImage(int n)
{
    // With a base of 100 image 4 gives 104; without a base every n gives -1.
    return gImageBase < 0 ? -1 : gImageBase + n;
}

void SetConnectionFinder(IsgmConnectionFinder* finder)
{
    gConnectionFinder = finder;
}

IsgmConnectionFinder* GetConnectionFinder() noexcept
{
    return gConnectionFinder;
}

std::vector<TsgmSegment*> TsgmSolidController::SelectedSolids(TObject* selection)
{
    std::vector<TsgmSegment*> result;
    // Null for a missing selection or one of another class; the loop condition then ends at once
    // and the result is empty.
    auto* list = dynamic_cast<TSelectionList*>(selection);
    for (int i = 0; list && i < list->GetCount(); ++i)
        if (TsgmSegment* segment = TsgmSegment::AsSegment(list->GetItem(i)))
            if (dynamic_cast<TsgmSolid*>(segment->GetRole()))
                result.push_back(segment);
    return result;
}

void TsgmSolidController::FillPopupMenu(IsgmMenuOwner& menu, TObject* selection)
{
    TsgmModelController::FillPopupMenu(menu, selection);
    // The operation is a pointer to a virtual method, so a derived setter's override runs. The
    // action keeps the raw selection pointer, which must still be valid when the item is chosen.
    auto item = [&](const char* caption, int image, void (TsgmSolidSetter::*operation)())
    {
        const std::string text = caption;
        menu.AddMenuItem(
            text, SolidToolImage(image),
            [this, text, selection, operation]
            {
                RunOnSelection<TsgmSolidSetter>(
                    text, selection, [operation](TsgmSegment&, TsgmSolidSetter& s) { (s.*operation)(); });
            },
            true);
    };
    item("Mit Gehrung verschneiden", 1, &TsgmSolidSetter::CutWithMitre);
    item("Gehrungsschnitte l\xC3\xB6schen", 4, &TsgmSolidSetter::RemoveMitreCuts);
    menu.AddMenuItem("-", -1, nullptr, true);
    item("Mit Giebel verschneiden", 0, &TsgmSolidSetter::CutWithGable);
    item("Giebelschnitte l\xC3\xB6schen", 3, &TsgmSolidSetter::RemoveGableCuts);
    menu.AddMenuItem("-", -1, nullptr, true);
    TsgmSegment* segment = GetSegment();
    // These items concern the controller's own segment, not the selection. Without a finder, or
    // when it declines, they and their separator are left out.
    if (segment && gConnectionFinder && gConnectionFinder->Accepts(*segment))
    {
        std::string description;
        // Taken while the menu is being filled and captured by value, so the transaction is named
        // after the segment as it was then.
        segment->GetDescription(description);
        menu.AddMenuItem(
            "Verbinden", SolidToolImage(8),
            [this, description]
            {
                BeginTransaction(description + " verbunden");
                GetSegment()->Notify(0x70000003);
                EndTransaction();
            },
            true);
        // there is something to undo only while a connector names it
        menu.AddMenuItem(
            "Verbindungen l\xC3\xB6sen", SolidToolImage(9),
            [this, description]
            {
                BeginTransaction("Verbindungen von " + description + " gel\xC3\xB6st");
                GetSegment()->Notify(0x70000004);
                EndTransaction();
            },
            segment->HasInverseRelation("CONNECTOR"));
        menu.AddMenuItem("-", -1, nullptr, true);
    }
}

void TsgmRigidSolidController::FillPopupMenu(IsgmMenuOwner& menu, TObject* selection)
{
    TsgmSolidController::FillPopupMenu(menu, selection);
    TsgmSegment* segment = GetSegment();
    auto* rigid = segment ? dynamic_cast<TsgmRigidSolid*>(segment->GetRole()) : nullptr;
    // Only the controller's own segment decides whether the items appear. The actions run on the
    // whole selection, where AddSlot and RemoveSlots check each role again.
    if (!rigid || !rigid->AcceptsSlots())
        return;
    menu.AddMenuItem(
        "Mit Schlitzen verschneiden", SolidToolImage(2),
        [this, selection]
        {
            // Built when the item is chosen, not when the menu is filled, and shared by all
            // selected segments.
            TsgmIntersection intersection(GetSegment() ? GetSegment()->GetWall() : nullptr, false);
            RunOnSelection<TsgmRigidSolidSetter>("Mit Schlitzen verschneiden", selection,
                                                 [&intersection](TsgmSegment& s, TsgmRigidSolidSetter& setter)
                                                 {
                                                     // The outer bracket encloses the separate ones that
                                                     // AddSlot opens for each fitted slot.
                                                     if (dynamic_cast<TsgmRigidSolid*>(s.GetRole()))
                                                         setter.Bracket([&]
                                                                        { intersection.CutWithSlots(s); });
                                                 });
        },
        true);
    menu.AddMenuItem(
        "Schlitze l\xC3\xB6schen", SolidToolImage(5),
        [this, selection]
        {
            RunOnSelection<TsgmRigidSolidSetter>("Schlitze l\xC3\xB6schen", selection,
                                                 [](TsgmSegment&, TsgmRigidSolidSetter& s)
                                                 { s.RemoveSlots(); });
        },
        true);
}

} // namespace sy
