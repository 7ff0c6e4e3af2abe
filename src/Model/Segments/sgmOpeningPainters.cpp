/*
 * Draws wall openings in elevation, floor plan and shell section, and supplies the settings and
 * crayons this drawing reads. The painters ask the TsgmOpeningDepictions cluster with the
 * opening's variant; it looks up the entry there and either applies the crayon the entry names or
 * returns the resolved name. The shell section painter filters by kind and then reuses the floor
 * plan drawing. RegisterOpeningPainters has to run first: it adds crayons and painters, binds the
 * cluster to the opening role and sets the shared shading function. UnregisterOpeningPainters
 * takes back the role binding, the text rotation source and that function.
 */
#include "Model/Segments/sgmOpeningPainters.h"

#include "Model/Segments/sgmOpenings.h"
#include "Model/Segments/sgmSegments.h"

#include "Framework/UpdateManager.h"
#include "Geometry2D/geoBoundingBox2D.h"
#include "Geometry2D/geoEdgeList2D.h"
#include "Geometry2D/geoPolyLoops2D.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Geometry2D/geoShading2D.h"
#include "Geometry2D/geoShells2D.h"
#include "Geometry2D/geoSolids2D.h"
#include "Model/Segments/sgmDimensioning.h"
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
#include "v2d/Attribs/v2dExtHatchAttribs.h"
#include "v2d/Attribs/v2dExtLineAttribs.h"
#include "v2d/v2dCircles.h"
#include "v2d/v2dLines.h"
#include "v2d/v2dNewTexts.h"
#include "v2d/v2dPolyHatch.h"
#include "v2d/v2dPolygons.h"
#include "v2d/v2dViewManager.h"

#include <cmath>
#include <numbers>

namespace sy
{

namespace
{
// Null until RegisterOpeningPainters sets it and again after UnregisterOpeningPainters; the
// elevation painter tests it and leaves out the shading while it is null.
TsgmShadeAreaService gShadeArea = nullptr;

// Tolerance for clipping lines against polygons and for normalizing the reveal outline before it
// is clipped against.
constexpr double kOpeningPaintersTol = 1e-6;
constexpr int kOpeningLineList = 0, kOpeningFillList = 1, kOpeningTextList = 2;

// Maps the list numbers above to the crayon singletons. Any number other than the line and fill
// ones ends at the text list, so a new list needs its own test here.
TvisCrayonList& CrayonList(int list)
{
    if (list == kOpeningLineList)
        return TvisLineCrayonList::Instance();
    if (list == kOpeningFillList)
        return TvisFillCrayonList::Instance();
    return TvisTextCrayonList::Instance();
}

// Builds a hatch without an outline of its own, because the painters draw the contour as a
// separate object with a line crayon. The caller still has to apply a fill crayon and hand the
// object to the view manager.
std::unique_ptr<Tv2dPolyHatch> Hatch(const TgeoPolygon2D& polygon, int32_t level)
{
    auto hatch = std::make_unique<Tv2dPolyHatch>(polygon, true);
    hatch->SetLevel(level);
    hatch->SetOutlined(false);
    return hatch;
}

// The pieces of the line from (x1, y1) to (x2, y2) inside the polygon.
void PartsInside(TgeoPolygon2D& polygon, double x1, double y1, double x2, double y2, TgeoEdgeList2D& parts)
{
    // Callers pass the same list for both diagonals and then draw its whole content, so this
    // relies on GetPartsInside adding to the list instead of clearing it.
    TgeoLine2D line(-1, x1, y1, x2, y2);
    polygon.GetPartsInside(line, parts, kOpeningPaintersTol);
}
} // namespace

void SetShadeAreaService(TsgmShadeAreaService service)
{
    gShadeArea = service;
}

// --- depictions ------------------------------------------------------------------------

TsgmOpeningDepictions::TsgmOpeningDepictions(TAccessControl* control)
    : TsgmDepictions("Depiction.Segments.NOpenings", control)
{
}

// Takes this object out of the slot that Instance() and Exists() consult, so that neither refers
// to a destroyed cluster.
TsgmOpeningDepictions::~TsgmOpeningDepictions()
{
    ToptClusterInstance<TsgmOpeningDepictions>::Forget(this);
}

TsgmOpeningDepictions& TsgmOpeningDepictions::Instance()
{
    return ToptClusterInstance<TsgmOpeningDepictions>::Instance();
}

bool TsgmOpeningDepictions::Exists() noexcept
{
    return ToptClusterInstance<TsgmOpeningDepictions>::Exists();
}

// The default crayon names are assigned first and the base is called last, so the names are in
// place when the base defines its own entries. The keys added here are looked up as plain strings
// by the getters and the option page; renaming one means changing it in all these places.
void TsgmOpeningDepictions::DefineEntries()
{
    // The literals are split after the escape because a hex escape takes in every hex digit that
    // follows: written in one piece, the letters f, c or e after it would become part of the
    // number.
    fDefaultFillCrayon = "\xC3\x96" "ffnungen";
    fDefaultLineCrayon = "Umrandung";
    fDefaultHiddenCrayon = "Verdeckte Kanten";
    fDefaultCutFacetCrayon = "Schnittfacetten \xC3\x96" "ffnungen";
    AddBoolean("DepictDoorHinges", false);
    AddString("DoorRadiusCrayon", "Standard");
    AddBoolean("CrossedOpenings", false);
    AddBoolean("CrossedDoorOpenings", true);
    AddString("CrossLineCrayon", "Umrandung");
    AddString("FloorLineCrayon", "Umrandung");
    AddString("OpeningText", "Standard");
    AddEntry(std::make_unique<TsgmTextPositionEntry>("OpeningTextPos"));
    AddBoolean("DepictAutoByRole", true);
    AddBoolean("DepictAutoInFloor", false);
    AddBoolean("MarkCrossSections", true);
    AddString("CrossSectionCrayon", "Querschnitte");
    AddBoolean("IndicateAutoIntrusions", true);
    AddString("AutoIntrusionCrayon", "Automatische Durchbr\xC3\xBC" "che");
    AddEntry(std::make_unique<TsgmTextRotationEntry>("OpeningTextRotation"));
    AddBoolean("DepictBreakThroughs", true);
    AddString("RevealCrayon", "\xC3\x96" "ffnungsleibungen");
    TsgmDepictions::DefineEntries();
}

// Puts the base options first and then adds two sheets, one for the elevation settings and one for
// the floor plan. Each option is tied to its entry by the key from DefineEntries, and the editor
// kind has to suit the entry: check boxes for booleans, crayon editors for crayon names.
void TsgmOpeningDepictions::FillDepictionPage(ToptPageDescription& page)
{
    TsgmDepictions::FillDepictionPage(page);
    using K = ToptEditorKind;
    const std::string sheet = "Ausparungen", floor = "Grundri\xC3\x9F";
    const std::string text = "Textdarstellung", automatic = "Automatische Durchbr\xC3\xBC" "che";
    auto& o = page.Options;
    o.push_back(DepictionOption(K::CheckBox, "CrossedOpenings", "\xC3\x96" "ffnungen durchkreuzen", "Darstellung", sheet));
    o.push_back(DepictionOption(K::CheckBox, "CrossedDoorOpenings", "T\xC3\xBCr\xC3\xB6" "ffnungen im Grundriss durchkreuzen",
                       "Darstellung", sheet));
    o.push_back(DepictionOption(K::LineCrayon, "CrossLineCrayon", "", "Darstellung", sheet));
    o.push_back(DepictionOption(K::TextCrayon, "OpeningText", "", text, sheet));
    ToptOptionDescription position = DepictionOption(K::Enumeration, "OpeningTextPos", "Textposition", text, sheet);
    // A temporary entry of the same class supplies the choices, so the page offers the same items
    // in the same order as the stored entry, whose item index is what gets evaluated.
    position.Items = TsgmTextPositionEntry("OpeningTextPos").Items();
    o.push_back(position);
    ToptOptionDescription rotation = DepictionOption(K::Enumeration, "OpeningTextRotation", "Textrichtung", text, sheet);
    rotation.Items = TsgmTextRotationEntry("OpeningTextRotation").Items();
    o.push_back(rotation);
    o.push_back(DepictionOption(K::CheckBox, "DepictAutoByRole", "Wie Bauteil darstellen", automatic, sheet));
    o.push_back(DepictionOption(K::CheckBox, "IndicateAutoIntrusions", "Durchbr\xC3\xBC" "che hevorheben", automatic, sheet));
    o.push_back(DepictionOption(K::FillCrayon, "AutoIntrusionCrayon", "", automatic, sheet));
    o.push_back(DepictionOption(K::CheckBox, "MarkCrossSections", "Querschnitte markieren", automatic, sheet));
    o.push_back(DepictionOption(K::FillCrayon, "CrossSectionCrayon", "", automatic, sheet));
    o.push_back(DepictionOption(K::CheckBox, "DepictBreakThroughs", "Durchbr\xC3\xBC" "che darstellen", "Allgemein", floor));
    o.push_back(DepictionOption(K::LineCrayon, "FloorLineCrayon", "", "Umrandung", floor));
    o.push_back(DepictionOption(K::LineCrayon, "RevealCrayon", "", "\xC3\x96" "ffnungsleibungen", floor));
    o.push_back(DepictionOption(K::CheckBox, "DepictDoorHinges", "T\xC3\xBCranschl\xC3\xA4ge darstellen",
                       "T\xC3\xBCranschl\xC3\xA4ge", floor));
    o.push_back(DepictionOption(K::LineCrayon, "DoorRadiusCrayon", "", "T\xC3\xBCr\xC3\xB6" "ffnungsradius", floor));
    o.push_back(DepictionOption(K::CheckBox, "DepictAutoInFloor", "Durchbruch darstellen", automatic, floor));
}

// A change of the settings redraws the segment of the opening along with its owner. A client that
// is not an opening passes on a null segment.
void TsgmOpeningDepictions::NotifyClient(TObject* client)
{
    auto* opening = dynamic_cast<TsgmOpening*>(client);
    RedrawSegmentAndOwner(opening ? opening->GetSegment() : nullptr);
}

// Reads the crayon name from the depiction chosen by the variant, then lets the matching list
// apply it to the object. The list number must fit the entry, since the name is looked up only in
// that one list.
void TsgmOpeningDepictions::Apply(const std::string& variant, const std::string& entry, int list,
                                  Tv2dObject& object)
{
    std::string name;
    SelectDepiction(variant).GetString(entry, name);
    CrayonList(list).ApplyCrayon(name, object);
}

// Does the same lookup as Apply but returns the resolved name, for callers that hand a crayon name
// to the view manager instead of styling the object themselves.
std::string TsgmOpeningDepictions::Resolve(const std::string& variant, const std::string& entry, int list)
{
    std::string name;
    SelectDepiction(variant).GetString(entry, name);
    return CrayonList(list).ResolveCrayonName(name);
}

// Each wrapper fixes the pair of entry and crayon list, which has to agree with the editor kind
// given in FillDepictionPage: the line entries go to the line list, the cross section and
// intrusion entries to the fill list.
void TsgmOpeningDepictions::ApplyCrossLineCrayon(const std::string& v, Tv2dObject& o) { Apply(v, "CrossLineCrayon", kOpeningLineList, o); }
void TsgmOpeningDepictions::ApplyFloorLineCrayon(const std::string& v, Tv2dObject& o) { Apply(v, "FloorLineCrayon", kOpeningLineList, o); }
void TsgmOpeningDepictions::ApplyCrossSectionCrayon(const std::string& v, Tv2dObject& o) { Apply(v, "CrossSectionCrayon", kOpeningFillList, o); }
void TsgmOpeningDepictions::ApplyAutoIntrusionCrayon(const std::string& v, Tv2dObject& o) { Apply(v, "AutoIntrusionCrayon", kOpeningFillList, o); }

void TsgmOpeningDepictions::ApplyCutFacetCrayon(const std::string&, Tv2dObject& object)
{
    // Cut facets have no entry among those added here; the fixed default name is used, so the
    // variant makes no difference.
    TvisFillCrayonList::Instance().ApplyCrayon(fDefaultCutFacetCrayon, object);
}

std::string TsgmOpeningDepictions::GetDoorRadiusCrayon(const std::string& v) { return Resolve(v, "DoorRadiusCrayon", kOpeningLineList); }
std::string TsgmOpeningDepictions::GetRevealCrayon(const std::string& v) { return Resolve(v, "RevealCrayon", kOpeningLineList); }
std::string TsgmOpeningDepictions::GetOpeningTextCrayon(const std::string& v) { return Resolve(v, "OpeningText", kOpeningTextList); }

bool TsgmOpeningDepictions::GetCrossedOpenings(const std::string& v) { return SelectDepiction(v).GetBoolean("CrossedOpenings"); }
bool TsgmOpeningDepictions::GetCrossedDoorOpenings(const std::string& v) { return SelectDepiction(v).GetBoolean("CrossedDoorOpenings"); }
bool TsgmOpeningDepictions::GetDepictDoorHinges(const std::string& v) { return SelectDepiction(v).GetBoolean("DepictDoorHinges"); }
bool TsgmOpeningDepictions::GetDepictAutoByRole(const std::string& v) { return SelectDepiction(v).GetBoolean("DepictAutoByRole"); }
bool TsgmOpeningDepictions::GetDepictAutoInFloor(const std::string& v) { return SelectDepiction(v).GetBoolean("DepictAutoInFloor"); }
bool TsgmOpeningDepictions::GetMarkCrossSections(const std::string& v) { return SelectDepiction(v).GetBoolean("MarkCrossSections"); }
bool TsgmOpeningDepictions::GetIndicateAutoIntrusions(const std::string& v) { return SelectDepiction(v).GetBoolean("IndicateAutoIntrusions"); }
bool TsgmOpeningDepictions::GetDepictBreakThroughs(const std::string& v) { return SelectDepiction(v).GetBoolean("DepictBreakThroughs"); }

int TsgmOpeningDepictions::GetOpeningTextPos(const std::string& variant)
{
    // Falls back to index 0 when the entry is missing or of another class, since the cast then
    // yields null.
    auto* combo = dynamic_cast<TsgmTextPositionEntry*>(SelectDepiction(variant).FindEntry("OpeningTextPos"));
    return combo ? combo->GetItemIndex() : 0;
}

uint8_t TsgmOpeningDepictions::GetOpeningTextRotation(const std::string& variant)
{
    // The stored value is a position in the list of choices, so it is translated by
    // TextRotationCode before it is returned; a missing entry gives 0.
    auto* combo = dynamic_cast<TsgmTextRotationEntry*>(SelectDepiction(variant).FindEntry("OpeningTextRotation"));
    return combo ? TextRotationCode(combo->GetItemIndex()) : 0;
}

// --- elevation -------------------------------------------------------------------------

void TsgmOpeningPainter::PaintObject(TObject* object, Tv2dViewManager& vm, TObject* owner, TvisPainterList&)
{
    auto* opening = dynamic_cast<TsgmOpening*>(object);
    if (!opening || !opening->IsValid())
        return;
    TsgmOpeningDepictions& d = TsgmOpeningDepictions::Instance();
    const std::string variant = DepictionVariantOf(*opening);
    // The drawn objects are attached to the opening's own segment; the owner passed in serves only
    // when there is none. The floor plan painter prefers them the other way round.
    TObject* segment = opening->GetSegment() ? static_cast<TObject*>(opening->GetSegment()) : owner;
    const int viewList = vm.DefaultViewList;
    TgeoSolidFaces2D& faces = opening->GetFaces(true);
    // A copy, because PartsInside takes a polygon it may change, and the cached faces have to stay
    // as they are.
    auto outline = faces.GetOutline().CreateCopy();

    // body
    TsgmSegment* bearing = opening->Kind == 2 ? opening->GetBearingSegment() : nullptr;
    // An opening of kind 2 whose bearing segment has a role is drawn in the look of that role.
    // With the setting off, or without such a segment, it gets the ordinary opening body below.
    if (bearing && bearing->GetRole() && d.GetDepictAutoByRole(variant))
    {
        // Cluster and depiction name belong together and are replaced as a pair: a name from the
        // bearing role means nothing in the opening cluster. If the factory has no suitable
        // cluster for the role, both stay with the opening.
        TsgmDepictions* cluster = &d;
        std::string name = variant;
        if (auto* kind = dynamic_cast<TsgmDepictions*>(TsgmRoleFactory::Instance().GetDepictions(*bearing->GetRole())))
        {
            cluster = kind;
            bearing->GetRole()->GetDepictionName(name);
        }
        auto line = ClosedOutline(*outline, 0);
        cluster->ApplyLineCrayon(name, *line);
        vm.AddObjectOnTop(std::move(line), segment, std::string(), 3, viewList);
        auto fill = std::make_unique<Tv2dPolygon>(*outline, true);
        fill->SetLevel(58);
        cluster->ApplyFillCrayon(name, *fill);
        vm.AddObject(std::move(fill), segment, std::string(), 3, viewList);
        // The cross section mark takes precedence over the intrusion mark, and at most one is
        // drawn. With MarkCrossSections on and ShowAsIntrusion false the hatch is a cross section
        // even if IndicateAutoIntrusions is off; with ShowAsIntrusion true it is an intrusion
        // hatch, and only if IndicateAutoIntrusions is on.
        const bool cross = !opening->ShowAsIntrusion && d.GetMarkCrossSections(variant);
        if (cross || d.GetIndicateAutoIntrusions(variant))
        {
            auto hatch = Hatch(*outline, 59);
            if (cross)
                d.ApplyCrossSectionCrayon(variant, *hatch);
            else
                d.ApplyAutoIntrusionCrayon(variant, *hatch);
            vm.AddObjectOnTop(std::move(hatch), segment, std::string(), 3, viewList);
        }
    }
    else
    {
        // Levels rise from the body fill (58) through the cut facets (59), the loop lines (70) and
        // the contour (71) to the crosses (72). A new element has to be fitted into this sequence.
        auto hatch = Hatch(*outline, 58);
        d.ApplyFillCrayon(variant, *hatch);
        vm.AddObject(std::move(hatch), segment, std::string(), 3, viewList);
        const TgeoPolyLoops2D& loops = faces.GetCutLineLoops();
        for (int i = 0; i < loops.GetCount(); ++i)
        {
            const TgeoPolygon2D& loop = *loops.GetLoop(i);
            auto line = ClosedOutline(loop, 70);
            // Loops with orientation -1 are filled as cut facets and edged with the normal line
            // crayon; the others get only an edge, in the crayon for hidden lines.
            if (loop.Orientation == -1)
            {
                auto facet = Hatch(loop, 59);
                d.ApplyCutFacetCrayon(variant, *facet);
                vm.AddObject(std::move(facet), segment, std::string(), 3, viewList);
                d.ApplyLineCrayon(variant, *line);
            }
            else
                d.ApplyHiddenCrayon(variant, *line);
            vm.AddObject(std::move(line), segment, std::string(), 3, viewList);
        }
        auto contour = ClosedOutline(*outline, 71);
        d.ApplyLineCrayon(variant, *contour);
        vm.AddObject(std::move(contour), segment, std::string(), 3, viewList);
    }

    // crosses
    if (d.GetCrossedOpenings(variant))
    {
        // The cross consists of the two diagonals of the bounding box, cut back to the outline. A
        // rectangle keeps both whole, while in a concave outline one diagonal can fall into
        // several pieces, hence the loop over parts.
        const TgeoBoundingBox2D& box = faces.GetBoundingBox();
        TgeoEdgeList2D parts;
        PartsInside(*outline, box.MinX, box.MinY, box.MaxX, box.MaxY, parts);
        PartsInside(*outline, box.MinX, box.MaxY, box.MaxX, box.MinY, parts);
        for (int i = 0; i < parts.GetCount(); ++i)
        {
            auto line = std::make_unique<Tv2dLine>(*parts.GetEdge(i), true);
            line->SetLevel(72);
            d.ApplyCrossLineCrayon(variant, *line);
            vm.AddObject(std::move(line), segment, std::string(), 3, viewList);
        }
    }

    // label
    if (!opening->Label.empty())
    {
        auto text = std::make_unique<Tv2dNewText>(true);
        text->SetTextString(opening->Label);
        // The resolved name is used twice: applied here so that AdoptCrayonHeight and the
        // placement find the text styled, and passed on when the text is added to the view. The
        // crayon therefore has to be applied before the two calls that follow.
        const std::string crayon = d.GetOpeningTextCrayon(variant);
        TvisTextCrayonList::Instance().ApplyCrayon(crayon, *text);
        text->AdoptCrayonHeight();
        PlaceRoleLabel(*text, *opening, opening->Label, opening->GetEffectiveTextRotation(),
                       d.GetOpeningTextPos(variant), vm);
        vm.AddObject(std::move(text), segment, crayon, 3, viewList);
    }

    PaintGrips(*opening, vm, segment);

    // shading
    if (gShadeArea && opening->Kind == 0 && d.GetDepictShadows(variant))
    {
        // The opening's thickness is the depth given to the shading function. The result may be
        // null, which the loop condition checks before asking for the count.
        auto loops = gShadeArea(*outline, opening->GetThickness());
        for (int i = 0; loops && i < loops->GetCount(); ++i)
        {
            auto shade = std::make_unique<Tv2dPolyHatch>(*loops->GetLoop(i), false);
            shade->SetLevel(59);
            shade->SetOutlined(false);
            d.ApplyFillCrayon(variant, *shade);
            // The blend is optional; without one the shade keeps the plain fill crayon colour.
            if (auto blend = d.GetShadeBlend(variant))
                shade->SetColorBlend(std::move(blend));
            vm.AddObject(std::move(shade), segment, std::string(), 3, viewList);
        }
    }
}

// --- floor plan ------------------------------------------------------------------------

void TsgmFloorOpeningPainter::PaintObject(TObject* object, Tv2dViewManager& vm, TObject* owner, TvisPainterList&)
{
    auto* model = dynamic_cast<TsgmOpening*>(object);
    TsgmSegment* segment = model ? model->GetSegment() : nullptr;
    TWall* wall = segment ? segment->GetWall() : nullptr;
    // A wall can only have been found through a valid model and segment, so testing the wall also
    // covers the two pointers before model is used.
    if (!wall || !model->IsValid())
        return;
    // A full-depth opening (or one without thickness) spans the wall; the
    // drawing works on a copy so that painting never changes the model.
    std::unique_ptr<TsgmRole> copy;
    // From here on, opening is what gets drawn and model is the original. They are the same object
    // unless the block below swaps in the copy, which lives until the end of the function.
    TsgmOpening* opening = model;
    if (model->FullDepth || model->GetThickness() < 1e-4)
    {
        // Without segment: a copy bound to the segment would adapt the
        // segment's own role to the wall.
        copy = model->Clone(nullptr);
        opening = static_cast<TsgmOpening*>(copy.get());
        // The copy takes the full thickness of the wall shell, or 0 when the wall has no shell,
        // and starts at plan offset 0.
        opening->Solid().SetThickness(wall->GetShell() ? wall->GetShell()->GetThickness() : 0.0);
        opening->Solid().SetPlanOffset(0);
        // The faces must be invalidated after the thickness and offset have changed; otherwise the
        // sections and the plan polygon could come from geometry computed for the old values.
        opening->GetFaces(true).Invalidate();
    }
    TsgmOpeningDepictions& d = TsgmOpeningDepictions::Instance();
    // Taken from the model, as is the bearing segment further down, because the copy is bound to
    // no segment.
    const std::string variant = DepictionVariantOf(*model);
    // Openings of kind 0 are drawn whatever DepictBreakThroughs says; the setting hides only the
    // other kinds.
    if (!d.GetDepictBreakThroughs(variant) && opening->Kind != 0)
        return;
    TObject* paintOwner = owner ? owner : segment;
    const int viewList = vm.DefaultViewList;

    // sections
    std::unique_ptr<TgeoPolyLoops2D> sections;
    if (opening->GetHeight() > 0.001 && opening->GetWidth() > 0.001)
    {
        // The cut is made at the section height of the floor that owns the wall, or at 1000.0 if
        // the owner is not a floor. Openings not larger than 0.001 in height or width get no
        // section, and the null pointer then skips the loop.
        auto* floor = dynamic_cast<TFloor*>(wall->GetOwner());
        sections = opening->GetFaces(true).GetPlanSectionAt(floor ? floor->SectionHeight : 1000.0);
    }
    for (int i = 0; sections && i < sections->GetCount(); ++i)
    {
        // The fill is added before its line, both on top, so that the line is not covered by its
        // own fill.
        auto fill = std::make_unique<Tv2dPolygon>(*sections->GetLoop(i), true);
        fill->SetOutlined(false);
        vm.AddObjectOnTop(std::move(fill), paintOwner, std::string(), 3, viewList);
        auto line = std::make_unique<Tv2dPolyline>(*sections->GetLoop(i), true, true);
        d.ApplyFloorLineCrayon(variant, *line);
        vm.AddObjectOnTop(std::move(line), paintOwner, std::string(), 3, viewList);
    }

    // outline
    if (opening->Kind == 2 && model->GetBearingSegment() && !d.GetDepictAutoInFloor(variant))
        return;
    // An opening whose lower edge lies at 0 or below counts as a door here: y = 0 gives a door, y
    // = 0.9 does not. An opening of kind 2 with a bearing segment gets this far only with
    // DepictAutoInFloor on; otherwise it shows just its sections.
    const bool door = opening->GetY() <= 1e-6;
    auto plan = std::make_unique<Tv2dPolyline>(opening->GetFaces(true).GetPlanPolygon(), true, true);
    d.ApplyFloorLineCrayon(variant, *plan);
    vm.AddObjectOnTop(std::move(plan), paintOwner, std::string(), 3, viewList);
    // Needed even for openings without reveals, because its extent and shape also carry the cross
    // or centre line below. HasReveals decides only whether the outline itself is drawn.
    auto reveal = opening->GetRevealOutline(true);
    reveal->Normalize(kOpeningPaintersTol);
    if (opening->HasReveals())
        vm.AddObjectOnTop(std::make_unique<Tv2dPolyline>(*reveal, true, true), paintOwner, d.GetRevealCrayon(variant),
                          3, viewList);
    const double minX = reveal->GetMinX(), maxX = reveal->GetMaxX();
    const double minY = reveal->GetMinY(), maxY = reveal->GetMaxY();
    TgeoEdgeList2D parts;
    // Doors are crossed with both diagonals if the setting asks for it. Everything else, including
    // doors with the setting off, gets one line at mid-depth: with minY = -0.3 and maxY = 0 it
    // runs at y = -0.15 from minX to maxX. Both forms are clipped to the reveal outline.
    if (door && d.GetCrossedDoorOpenings(variant))
    {
        PartsInside(*reveal, minX, minY, maxX, maxY, parts);
        PartsInside(*reveal, minX, maxY, maxX, minY, parts);
    }
    else
        PartsInside(*reveal, minX, (minY + maxY) / 2, maxX, (minY + maxY) / 2, parts);
    for (int i = 0; i < parts.GetCount(); ++i)
    {
        auto line = std::make_unique<Tv2dLine>(*parts.GetEdge(i), true);
        d.ApplyFloorLineCrayon(variant, *line);
        vm.AddObjectOnTop(std::move(line), paintOwner, std::string(), 3, viewList);
    }

    PaintDoorHinge(*opening, vm, paintOwner);
}

// Draws the open leaf as a line perpendicular to the wall and its swing as a quarter circle around
// the hinge. The opening width w is both leaf length and radius, so the arc links the leaf's end
// with the opposite jamb. The plan faces lie at y = 0 and y = -t.
void TsgmFloorOpeningPainter::PaintDoorHinge(TsgmOpening& opening, Tv2dViewManager& vm, TObject* owner)
{
    TsgmOpeningDepictions& d = TsgmOpeningDepictions::Instance();
    const std::string variant = DepictionVariantOf(opening);
    if (opening.Kind != 0 || !d.GetDepictDoorHinges(variant))
        return;
    const TgeoBoundingBox2D& box = opening.GetFaces(true).GetBoundingBox();
    const double w = box.MaxX - box.MinX, t = opening.GetThickness();
    double x = 0, y = 0, sign = 1, from = 0;
    switch (opening.Hinge)
    {
    case 0: x = box.MinX; y = 0; sign = 1; from = 0; break;
    // With MinX = 1, MaxX = 2 and t = 0.3 the hinge sits at (1, -0.3), and sign -1 takes the leaf
    // to (1, -1.3). The arc runs from -90 to 0 degrees, from that end to (2, -0.3) at the other
    // jamb.
    case 1:
        x = box.MinX;
        y = -t;
        sign = -1;
        from = -std::numbers::pi / 2;
        break;
    // Hinged at the far jamb and opening towards positive y: the arc from 90 to 180 degrees starts
    // at the leaf's end and closes at MinX.
    case 3:
        x = box.MaxX;
        y = 0;
        sign = 1;
        from = std::numbers::pi / 2;
        break;
    case 4:
        x = box.MaxX;
        y = -t;
        sign = -1;
        from = std::numbers::pi;
        break;
    // Every other value, 2 included, draws neither leaf nor arc.
    default: return;
    }
    const std::string crayon = d.GetDoorRadiusCrayon(variant);
    vm.AddObjectOnTop(std::make_unique<Tv2dLine>(lkSegment, x, y, x, y + sign * w, true), owner, crayon, 3,
                      vm.DefaultViewList);
    auto arc = std::make_unique<Tv2dArc>(true);
    arc->SetArc(x, y, w, from, from + std::numbers::pi / 2);
    vm.AddObjectOnTop(std::move(arc), owner, crayon, 3, vm.DefaultViewList);
}

void TsgmShellSectionOpeningPainter::PaintObject(TObject* object, Tv2dViewManager& vm, TObject* owner,
                                                 TvisPainterList& list)
{
    auto* opening = dynamic_cast<TsgmOpening*>(object);
    if (!opening || opening->Kind == 2)
        return;
    // Kind 0 is always passed on, other kinds only with DepictBreakThroughs; kind 2 has already
    // been dropped. The call must stay qualified with the base class, since an unqualified one
    // would enter this same override again without end.
    if (opening->Kind == 0 || TsgmOpeningDepictions::Instance().GetDepictBreakThroughs(DepictionVariantOf(*opening)))
        TsgmFloorOpeningPainter::PaintObject(object, vm, owner, list);
}

// --- start code -----------------------------------------------------------------------

namespace
{
constexpr TColorRef kOpeningPaintersBlack = 0x000000;
constexpr TColorRef kOpeningPaintersWhite = 0xFFFFFF;
constexpr TColorRef kOpeningPaintersGrey = 0x808080;
constexpr TColorRef kOpeningPaintersSilver = 0xC0C0C0;

// Fills two colour schemas, the unnamed default and "CAD", each with a normal, a selection and a
// pale colour. Both share the default selection colour.
void SetColors(Tv2dColor& color, TColorRef normal, TColorRef pale, TColorRef cadNormal, TColorRef cadPale)
{
    color.UseSchemas(true);
    color.SetColors(normal, kvisDefaultSelectionColor, pale, "", true);
    color.SetColors(cadNormal, kvisDefaultSelectionColor, cadPale, "CAD", false);
}

// Gives the screen and the print style the same pattern, so paper matches the view. The angle, in
// radians, counts only when hatched is true. The pale colour of the default schema and of printing
// is fixed to grey; cadPale affects the "CAD" schema alone. The style pointers in the loop are
// borrowed, the attribute keeps ownership.
std::unique_ptr<Tv2dPrintHatchAttrib> Fill(TColorRef normal, TColorRef cadNormal, TColorRef cadPale, bool hatched,
                                           double angle)
{
    auto hatch = std::make_unique<Tv2dPrintHatchAttrib>("");
    for (Tv2dHatchStyleAttrib* style : {hatch->HatchStyle.get(), hatch->PrintHatchStyle.get()})
        if (hatched)
            style->SetHatch(true, false, angle, 0.05);
        else
            style->SetSolid();
    SetColors(*hatch->Color, normal, kOpeningPaintersGrey, cadNormal, cadPale);
    hatch->PrintColor->SetColors(normal, kvisDefaultSelectionColor, kOpeningPaintersGrey);
    return hatch;
}
} // namespace

// The crayon names must match, byte for byte, the defaults in DefineEntries, because the settings
// find crayons by name. Crayons that are only referred to there, such as "Umrandung", are not
// created here.
void RegisterOpeningCrayons()
{
    auto line = std::make_unique<Tv2dLineAttrib>("");
    // All three variants get the same black solid pen.
    for (int v = 0; v < 3; ++v)
        line->SetVariant(kOpeningPaintersBlack, 2, v, psSolid);
    SetColors(*line->Color, kOpeningPaintersBlack, kOpeningPaintersGrey, kOpeningPaintersWhite,
              kOpeningPaintersSilver);
    const double width = v2dPrintWidthFromMillimetres(0.5);
    // Print pens are set per index, 0 normal, 1 selected and 2 pale, in the order of the colours
    // above and all with the 0.5 mm width.
    line->SetPrintPen(kOpeningPaintersBlack, 0, width);
    line->SetPrintPen(kvisDefaultSelectionColor, 1, width);
    line->SetPrintPen(kOpeningPaintersGrey, 2, width);
    TvisLineCrayonList::Instance().AddCrayon(std::move(line), "\xC3\x96" "ffnungsleibungen");

    const TColorRef light = ColorRef(224, 224, 224);
    TvisFillCrayonList& fills = TvisFillCrayonList::Instance();
    fills.AddCrayon(Fill(light, kOpeningPaintersBlack, kOpeningPaintersSilver, false, 0), "\xC3\x96"
                                                                                          "ffnungen");
    fills.AddCrayon(
        Fill(kOpeningPaintersBlack, kOpeningPaintersBlack, kOpeningPaintersGrey, true, std::numbers::pi / 4),
        "Querschnitte");
    // The hatch line is attached through the crayon's name, so the crayon has to be in the list
    // already. The same order holds for the other hatched crayons below; the solid one gets no
    // hatch line.
    fills.AddHatchLine("Querschnitte", 0, "Standard");
    // Slanted at -45 degrees against +45 for the cross sections, which keeps the two marks apart
    // even though their colours are equal.
    fills.AddCrayon(
        Fill(kOpeningPaintersBlack, kOpeningPaintersBlack, kOpeningPaintersGrey, true, -std::numbers::pi / 4),
        "Automatische Durchbr\xC3\xBC"
        "che");
    fills.AddHatchLine("Automatische Durchbr\xC3\xBC" "che", 0, "Standard");
    fills.AddCrayon(Fill(light, kOpeningPaintersBlack, kOpeningPaintersSilver, true, std::numbers::pi / 4),
                    "Schnittfacetten \xC3\x96"
                    "ffnungen");
    fills.AddHatchLine("Schnittfacetten \xC3\x96" "ffnungen", 0, "Standard");
}

// Crayons are registered before the painters that use them. The role factory receives a plain
// pointer to the cluster, which is why UnregisterOpeningPainters resets it to null.
void RegisterOpeningPainters()
{
    RegisterOpeningCrayons();
    TvisPainterManager& painters = TvisPainterManager::Instance();
    painters.RegisterPainter("~.Elevation", std::make_unique<TsgmOpeningPainter>());
    painters.RegisterPainter("~.Floor", std::make_unique<TsgmFloorOpeningPainter>());
    painters.RegisterPainter("~.ShellSection", std::make_unique<TsgmShellSectionOpeningPainter>());
    // openings registered their kind before this cluster existed
    if (TsgmRoleFactory::Exists())
        TsgmRoleFactory::Instance().SetDepictions(TsgmOpening::StaticClass(), &TsgmOpeningDepictions::Instance());
    else
        TsgmOpeningDepictions::Instance();
    SetShadeAreaService(&TgeoShading2D::GetShadeArea);
    SetOpeningTextRotationSource(
        []() -> uint8_t
        {
            // Checked first so that a question about the text rotation does not bring the cluster
            // into being. The value is read from the cluster itself, without choosing a depiction
            // by variant.
            if (!TsgmOpeningDepictions::Exists())
                return 0;
            auto* combo = dynamic_cast<TsgmTextRotationEntry*>(
                TsgmOpeningDepictions::Instance().FindEntry("OpeningTextRotation"));
            return combo ? static_cast<uint8_t>(combo->GetItemIndex()) : 0;
        });
}

// The factory is touched only if it still exists, so that shutting down does not create it anew.
// Clearing the shading function makes the elevation painter skip its shading step from then on.
void UnregisterOpeningPainters()
{
    if (TsgmRoleFactory::Exists())
        TsgmRoleFactory::Instance().SetDepictions(TsgmOpening::StaticClass(), nullptr);
    SetOpeningTextRotationSource(nullptr);
    SetShadeAreaService(nullptr);
}

} // namespace sy
