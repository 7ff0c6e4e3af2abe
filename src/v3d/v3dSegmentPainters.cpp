/*
 * Draws wall segments as solid bodies and defines the materials that colour them. Paint places the
 * segment in its wall's frame and calls PaintSolid, which builds the body, cuts a brick's slots
 * out and passes faces and edges on; ApplyMaterial then names the material of a polygon. Looks are
 * cached per scene build and the material name per object, and Paint is what resets both. Material
 * names are put together twice, in Tv3dSegmentMaterialAttrib::Apply and in MaterialNameOf, and the
 * two must match to the letter.
 */
#include "v3d/v3dSegmentPainters.h"

#include "Geometry2D/geoLine2D.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Geometry2D/geoSolids2D.h"
#include "Geometry3D/geoPolygon3D.h"
#include "Model/Segments/sgmBrickPainters.h"
#include "Model/Segments/sgmBricks.h"
#include "Model/Segments/sgmDepictions.h"
#include "Model/Segments/sgmLayers.h"
#include "Model/Segments/sgmPartPainters.h"
#include "Model/Segments/sgmPrefabParts.h"
#include "Model/Segments/sgmSegments.h"
#include "Model/Segments/sgmSolids.h"
#include "Model/modWall.h"
#include "Root/wElements.h"
#include "Root/wRepresentations.h"
#include "v2d/Attribs/v2dColors.h"
#include "v3d/v3dMeshBuilders.h"
#include "v3d/v3dShellObjectPainters.h"

#include <cmath>
#include <memory>
#include <vector>

namespace sy
{

namespace
{

// One absolute tolerance serves the slant test, the building of the body and the subtraction of
// slots, so a change here affects all three.
constexpr double kTol = 1e-6;
// Runs parallel to kCutColorEntries: index 3 pairs "NotchCut" with "NotchCut3DColor". The words
// must equal those BrickCutKind returns, or MaterialNameOf looks for names that Apply never
// defined.
const char* const kCutKinds[5] = {"Default", "LengthCut", "OtherCut", "NotchCut", "SlotCut"};
const char* const kCutColorEntries[5] = {"V3DColor", "LengthCut3DColor", "OtherCut3DColor", "NotchCut3DColor",
                                         "SlotCut3DColor"};

// An entry that is missing or is not a colour gives white, so that the material is still defined.
TColorRef EntryColor(TDepictions& depictions, const std::string& variant, const char* entry)
{
    auto* color = dynamic_cast<Tv2dColorEntry*>(depictions.SelectDepiction(variant).FindEntry(entry));
    return color ? color->Value : ColorRef(255, 255, 255);
}

// Any role that is not a brick, a layer or null included, gets the depictions of the prefabricated
// parts. The result is null when the set concerned does not exist, so callers have to test it.
TsgmDepictions* DepictionsOf(const TsgmRole* role)
{
    if (dynamic_cast<const TsgmBrick*>(role))
        return TsgmBrickDepictions::Exists() ? &TsgmBrickDepictions::Instance() : nullptr;
    return TsgmPrefabPartDepictions::Exists() ? &TsgmPrefabPartDepictions::Instance() : nullptr;
}

// Both differences must exceed the tolerance: (0.5, 0.2) is slanted, while (0.5, 0), (0, 0.5) and
// a line of no length are not.
bool IsSlanted(double dx, double dy)
{
    return std::abs(dx) > kTol && std::abs(dy) > kTol;
}

} // namespace

// An entry name not listed here counts as "Default", so the result is one of the words in
// kCutKinds. The strings are literals: the caller neither frees nor copies them.
const char* BrickCutKind(TsgmBrick& brick)
{
    // the elevation's choice of the cut fill, named as the 3D materials are
    const std::string entry = TsgmBrickDepictions::CutFillEntry(brick);
    if (entry == "NotchCutsCrayon")
        return "NotchCut";
    if (entry == "SlotCutsCrayon")
        return "SlotCut";
    if (entry == "LengthCutsCrayon")
        return "LengthCut";
    if (entry == "OtherCutsCrayon")
        return "OtherCut";
    return "Default";
}

// Registered for the segment class as a whole; which segments are really drawn depends on their
// role, which Accepts tests.
Tv3dSegmentPainter::Tv3dSegmentPainter() : Tv3dMeshPainter(TsgmSegment::StaticClass()) {}

// A null role fails every cast and is refused.
bool Tv3dSegmentPainter::AcceptsRole(const TsgmRole* role)
{
    if (dynamic_cast<const TsgmBrick*>(role) || dynamic_cast<const TsgmPrefabPart*>(role))
        return true;
    // A band of a wall laid in pieces (its top band, a course cast in one)
    // is a body of its own: such a wall shows no faces of its own, so the
    // band would be missing. A wall shown as a whole shows it already.
    if (!dynamic_cast<const TsgmLayer*>(role) || !role->GetSegment())
        return false;
    // A layer whose segment is not owned by a wall is refused too, as the cast then gives null.
    auto* wall = dynamic_cast<TWall*>(role->GetSegment()->GetOwner());
    return wall && Tv3dShellObjectPainter::HasBricks(*wall);
}

bool Tv3dSegmentPainter::Accepts(TObject* object)
{
    auto* segment = dynamic_cast<TsgmSegment*>(object);
    return segment && AcceptsRole(segment->GetRole());
}

// The key holds the brick flag besides the variant because bricks and parts have separate
// depiction sets, in which the same name may stand for different looks. The reference stays valid
// while other looks are added, since a std::map does not move its elements, but not beyond the
// clear in Paint.
const Tv3dSegmentPainter::TLook& Tv3dSegmentPainter::LookOf(TsgmSegment& segment)
{
    TsgmRole* role = segment.GetRole();
    const bool brick = dynamic_cast<TsgmBrick*>(role) != nullptr;
    const std::string variant = role ? DepictionVariantOf(*role) : std::string();
    auto key = std::make_pair(brick, variant);
    auto it = fLooks.find(key);
    if (it != fLooks.end())
        return it->second;
    TLook look;
    // Without a depiction set the defaults of TLook are cached: no outline, no face distance, a
    // line width of 0.1.
    if (TsgmDepictions* d = DepictionsOf(role))
    {
        look.Outline = d->GetV3DOutline(variant);
        look.FaceDistance = d->GetV3DFaceDistance(variant);
        look.LineWidth = d->GetV3DLineWidth(variant);
    }
    return fLooks.emplace(key, look).first->second;
}

// This and the two getters below answer from the cache without looking at the build id. Settings
// changed since the last scene show only after Paint has cleared the looks.
bool Tv3dSegmentPainter::HasOutline(TsgmSegment& segment)
{
    return LookOf(segment).Outline;
}

double Tv3dSegmentPainter::GetFaceDistance(TsgmSegment& segment)
{
    return LookOf(segment).FaceDistance;
}

double Tv3dSegmentPainter::GetLineWidth(TsgmSegment& segment)
{
    return LookOf(segment).LineWidth;
}

void Tv3dSegmentPainter::Paint(Tv3dView& view, TObject* object, Tv3dScene::TObjectId& newParent)
{
    // Set before any test, so that a refused object leaves the caller a parent as well. The frame
    // opened below is for this segment alone and is not handed on.
    newParent = view.CurrentParent;
    auto* segment = dynamic_cast<TsgmSegment*>(object);
    if (!segment || !AcceptsRole(segment->GetRole()))
        return;
    if (fBuild != view.BuildId())
    {
        // settings may have changed since the last scene
        fLooks.clear();
        fBuild = view.BuildId();
    }
    // The cached name is recognised by the object's address only, so it is dropped before each
    // segment: the same object may have another depiction by now.
    fMaterialObject = nullptr;
    // A segment selected on its own is reached without its wall: it goes
    // into its wall's frame all the same, so that it shows where it stands.
    const Tv3dScene::TObjectId outer = view.CurrentParent;
    // With no wall or no shell to take a frame from, the segment is painted directly under the
    // root.
    if (view.CurrentParent == view.Root())
        if (TWall* wall = segment->GetWall())
            if (TgeoShell2D* shell = wall->GetShell())
            {
                const Tv3dScene::TObjectId frame = view.Scene().AddGroup(view.CurrentParent);
                Tv3dShellObjectPainter::SetElevationFrame(view.Scene().Group(frame), *shell,
                                                          Tv3dShellObjectPainter::LevelHeight(wall));
                view.CurrentParent = frame;
            }
    // The parent was saved before the frame was opened, so the destructor gives the caller its own
    // parent back however the function is left, by an exception from a painter too.
    struct TRestore
    {
        Tv3dView& View;
        Tv3dScene::TObjectId Parent;
        ~TRestore() { View.CurrentParent = Parent; }
    } restore{view, outer};
    PaintSolid(view, *segment);
    auto* solid = dynamic_cast<TsgmSolid*>(segment->GetRole());
    if (solid && solid->IsValid())
    {
        // the body's extent in the wall's frame: the elevation box over the
        // plan band the body is extruded across
        const TgeoSolid2D& s = solid->Solid();
        view.ExtendBounds(solid->Left(), solid->Bottom(), s.GetPlanMaxY());
        view.ExtendBounds(solid->Right(), solid->Top(), s.GetPlanMinY());
    }
    // Cleared again once the body is done, so that the painter keeps no pointer to the segment.
    fMaterialObject = nullptr;
    Tv3dPainterProvider& painters = Tv3dPainterProvider::Instance();
    // Runs before the parent is restored, so the representations share the segment's frame. What a
    // painter hands back as new parent is dropped; one without a painter is passed over.
    for (TwRepresentation* r : segment->Representations().Items())
        if (Tv3dPainter* painter = painters.FindPainter(r))
        {
            Tv3dScene::TObjectId ignored = view.CurrentParent;
            painter->Paint(view, r, ignored);
        }
}

void Tv3dSegmentPainter::PaintSolid(Tv3dView& view, TsgmSegment& segment)
{
    auto* solid = dynamic_cast<TsgmSolid*>(segment.GetRole());
    if (!solid || !solid->IsValid())
        return;
    // Held by pointer because each subtraction yields a new mesh that takes the place of the one
    // before.
    auto mesh = std::make_unique<TgeoPolyMesh3D>();
    mesh->BuildFromSolid(solid->Solid(), kTol);
    if (auto* brick = dynamic_cast<TsgmBrick*>(solid))
    {
        // A brick of a real plan has a handful of slots; one of thousands, as
        // a damaged file may carry, shows the first of them that reach its
        // body, each cut from the body the ones before have left.
        constexpr int kMaxSlotsCut = 32;
        const TgeoSlotList2D& slots = brick->Slots();
        int cut = 0;
        for (int i = 0; i < slots.Count() && cut < kMaxSlotsCut; ++i)
        {
            // The overlap test below is a negated conjunction because a comparison with NaN is
            // false, which makes the slot be skipped. Touching sides do not overlap: for a body
            // from x 0 to 0.5, a slot starting at 0.5 is passed over.
            const TgeoSlot2D* slot = slots.GetItem(i);
            // a slot beside the body cuts nothing (the cutter reaches 1 mm
            // beyond the slot's foot and head); one of sizes that are not
            // numbers cuts nothing either
            if (!slot || !(slot->GetRight() > solid->Left() && slot->GetX() < solid->Right() &&
                           slot->GetTop() + 0.001 > solid->Bottom() && slot->GetY() - 0.001 < solid->Top()))
                continue;
            // Only slots that reach the body count towards the limit: of 40 slots with 10 beside
            // the body, the other 30 are all cut.
            ++cut;
            TgeoPolyMesh3D cutter;
            cutter.BuildFromSlot(*slot, solid->Solid().GetThickness());
            mesh = mesh->Subtract(cutter, kTol);
        }
    }
    PaintPolyMesh(view, *mesh, &segment, GetFaceDistance(segment));
    // The edges come from the same mesh as the faces, after the subtraction, so the outline
    // follows the slots too.
    if (HasOutline(segment))
        PaintMeshEdges(view, *mesh, 0, GetLineWidth(segment));
}

// Goes from the particular name to the general one. A notched brick of depiction "A" tries
// "Brick:A:NotchCut", then "Brick:Default:NotchCut", then "Fallback:Default"; a part has no step
// in between. Without a library the result is "Fallback:Default".
std::string Tv3dSegmentPainter::MaterialNameOf(Tv3dView& view, TsgmSegment& segment)
{
    TsgmRole* role = segment.GetRole();
    Tv3dMaterialLibrary* library = view.Context().Library;
    std::string name;
    if (dynamic_cast<TsgmSolid*>(role))
    {
        const std::string depiction = DepictionVariantOf(*role);
        if (auto* brick = dynamic_cast<TsgmBrick*>(role))
        {
            const std::string kind = BrickCutKind(*brick);
            name = "Brick:" + depiction + ":" + kind;
            if (!library || !library->Contains(name))
                name = "Brick:Default:" + kind;
        }
        else if (dynamic_cast<TsgmPrefabPart*>(role))
            name = "Part:" + depiction;
        else
            name = "LibMaterial";
    }
    // a name no attribute adds: the polygon keeps the default look
    if (!library || !library->Contains(name))
        name = "Fallback:Default";
    return name;
}

void Tv3dSegmentPainter::ApplyMaterial(Tv3dView& view, TObject* object, int32_t polygon)
{
    auto* segment = dynamic_cast<TsgmSegment*>(object);
    if (!segment)
    {
        view.Scene().SetPolygonMaterial(polygon, "Fallback:Default");
        return;
    }
    // the same for every face of the body: chosen once
    if (fMaterialObject != object)
    {
        // The name is made before the object is noted, so an exception here cannot leave this
        // object paired with the name of another.
        fMaterialName = MaterialNameOf(view, *segment);
        fMaterialObject = object;
    }
    view.Scene().SetPolygonMaterial(polygon, fMaterialName);
}

// Describes the segment by one plain shape, a box or a prism, and leaves slots out, unlike
// PaintSolid.
void Tv3dSegmentPainter::BuildMesh(Tv3dMeshTarget& target, TObject* object)
{
    target.Transformation.AddTranslation(0, 0, 0);
    target.Transformation.AddTranslation(0, 0, 0);
    auto* segment = dynamic_cast<TsgmSegment*>(object);
    if (!segment || !AcceptsRole(segment->GetRole()))
        return;
    auto* solid = dynamic_cast<TsgmSolid*>(segment->GetRole());
    if (!solid || !solid->IsValid())
        return;
    TgeoSolid2D& s = solid->Solid();
    const TgeoPolygon2D& outline = s.GetOutlinePolygon();
    if (outline.GetCount() < 3)
        return;
    double minX = outline.Vertex(0).X, minY = outline.Vertex(0).Y;
    for (int i = 1; i < outline.GetCount(); ++i)
    {
        minX = std::min(minX, outline.Vertex(i).X);
        minY = std::min(minY, outline.Vertex(i).Y);
    }
    const Tv3dVector size{s.GetWidth(), s.GetHeight(), s.GetThickness()};
    // The centre is the outline's lowest corner plus half the size: with minX 1 and a width of 2
    // it lies at x 2. Its depth comes from the middle of the plan band.
    const Tv3dVector centre{minX + size.X / 2, minY + size.Y / 2, s.GetPlanMidY()};
    bool cutSlanted = false;
    // There are up to two cut lines, and either may be null; one slanted line is enough.
    for (int c = 0; c < 2; ++c)
        if (const TgeoLine2D* line = s.GetCutLine(c))
            cutSlanted = cutSlanted || IsSlanted(line->P2.X - line->P1.X, line->P2.Y - line->P1.Y);
    bool edgeSlanted = false;
    for (int i = 0; i < outline.GetCount(); ++i)
    {
        const TgeoPoint2D& a = outline.Vertex(i);
        // The modulo closes the outline: with four vertices the last edge runs from vertex 3 back
        // to vertex 0.
        const TgeoPoint2D& b = outline.Vertex((i + 1) % outline.GetCount());
        edgeSlanted = edgeSlanted || IsSlanted(b.X - a.X, b.Y - a.Y);
    }
    // A slanted cut with an outline of level and upright edges shows in the plan only, so the plan
    // polygon is extruded upwards. A slanted outline edge shows in the elevation, so the outline
    // is extruded across the wall instead. With neither, a box is enough.
    if (cutSlanted && !edgeSlanted)
    {
        // the plan rectangle of the band, already cut by the cut lines
        auto plan = solid->GetFaces(false).GetPlanPolygon().CreateCopy();
        Tv3dMeshBuilder::AddVerticalPrism(target, centre, size, *plan);
    }
    else if (cutSlanted || edgeSlanted)
        Tv3dMeshBuilder::AddDepthPrism(target, centre, size, outline);
    else
        Tv3dMeshBuilder::AddBox(target, centre, size);
}

// --- materials

void Tv3dSegmentMaterialAttrib::AddMaterial(const std::string& kind, const std::string& name,
                                            const std::string& cutKind, uint32_t colour,
                                            Tv3dMaterialLibrary& library, Tv3dShader shader)
{
    // The + binds tighter than the ?:, so the choice is between two whole names.
    library.Define(cutKind.empty() ? kind + ":" + name : kind + ":" + name + ":" + cutKind, colour, shader);
}

// A depiction set that does not exist defines nothing, and its segments end up with the fallback
// in MaterialNameOf.
void Tv3dSegmentMaterialAttrib::Apply(Tv3dMaterialLibrary& library, Tv3dShader shader)
{
    if (TsgmBrickDepictions::Exists())
    {
        TsgmBrickDepictions& bricks = TsgmBrickDepictions::Instance();
        std::vector<std::string> names;
        bricks.GetDepictionNames(names);
        // Three depictions make 20 definitions: five defaults from the first name and five for
        // each name.
        for (size_t n = 0; n < names.size(); ++n)
        {
            // the first name's colours stand for bricks of unknown depictions
            if (n == 0)
                for (int k = 0; k < 5; ++k)
                    AddMaterial("Brick", "Default", kCutKinds[k],
                                EntryColor(bricks, names[n], kCutColorEntries[k]), library, shader);
            for (int k = 0; k < 5; ++k)
                AddMaterial("Brick", names[n], kCutKinds[k],
                            EntryColor(bricks, names[n], kCutColorEntries[k]), library, shader);
        }
    }
    if (TsgmPrefabPartDepictions::Exists())
    {
        TsgmPrefabPartDepictions& parts = TsgmPrefabPartDepictions::Instance();
        std::vector<std::string> names;
        parts.GetDepictionNames(names);
        // No default is added for parts, so one of an unknown depiction takes "Fallback:Default".
        for (const std::string& n : names)
            AddMaterial("Part", n, "", EntryColor(parts, n, "V3DColor"), library, shader);
    }
}

// Both registries take ownership. Each call hands over a new pair, so one call at start is enough.
void RegisterSegmentPainters3D()
{
    Tv3dMaterialAttribs::Instance().Register(std::make_unique<Tv3dSegmentMaterialAttrib>());
    Tv3dPainterProvider::Instance().Register(std::make_unique<Tv3dSegmentPainter>());
}

} // namespace sy
