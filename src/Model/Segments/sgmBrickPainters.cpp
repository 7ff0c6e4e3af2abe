/*
 * Draws bricks in elevation and in plan section, and keeps the options that say how. The option
 * cluster turns a depiction variant into crayons; the painters build view objects, apply those
 * crayons and hand the objects to the view manager, with levels setting what covers what. Brick
 * attributes may reshape copies of the outlines before they are drawn and then have painters of
 * their own. Both painters reach the one shared cluster through its Instance(), which creates it
 * on first use. The start code defines the crayons first, because creating the cluster redefines
 * some of them.
 */
#include "Model/Segments/sgmBrickPainters.h"

#include "Model/Segments/sgmBricks.h"
#include "Model/Segments/sgmSegments.h"
#include "Model/Segments/sgmSlots.h"
#include "Model/WallPainters.h"
#include "Model/modWall.h"

#include "Model/Segments/sgmBrickCombinations.h"
#include "Model/modGeometryValues.h"

#include "Geometry2D/geoBase2D.h"
#include "Geometry2D/geoBoundingBox2D.h"
#include "Geometry2D/geoPolyLoops2D.h"
#include "Geometry2D/geoPolyUnion2D.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Geometry2D/geoShading2D.h"
#include "Geometry2D/geoSolids2D.h"
#include "Options/optEntries.h"
#include "Options/optWorkList.h"
#include "Root/wElements.h"
#include "Utils/utlCodePage.h"
#include "Utils/utlFormat.h"
#include "Views/visCrayons.h"
#include "v2d/Attribs/v2dAttribs.h"
#include "v2d/Attribs/v2dColors.h"
#include "v2d/Attribs/v2dCrayons.h"
#include "v2d/Attribs/v2dExtHatchAttribs.h"
#include "v2d/Attribs/v2dExtLineAttribs.h"
#include "v2d/Attribs/v2dExtTextAttribs.h"
#include "v2d/Render/v2dCanvas.h"
#include "v2d/v2dCircles.h"
#include "v2d/v2dLines.h"
#include "v2d/v2dNewTexts.h"
#include "v2d/v2dPolyHatch.h"
#include "v2d/v2dPolygons.h"
#include "v2d/v2dViewManager.h"

#include <array>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

namespace sy
{

namespace
{
// Set by Instance() and cleared by the cluster's destructor, so it does not dangle once the option
// base has destroyed the cluster.
TsgmBrickDepictions* gBrickDepictions = nullptr;
// Owning pointer: Instance() releases the object into it, and ReleaseInstance() puts it back into
// a unique_ptr to delete it.
TsgmBrickShaping* gBrickShaping = nullptr;

constexpr TColorRef kBrickPaintersBlack = 0x000000;
constexpr TColorRef kBrickPaintersWhite = 0xFFFFFF;

std::unique_ptr<Tv2dColor> SchemaGapColor(TColorRef all, TColorRef cad)
{
    // One colour fills all three variants of the unnamed schema, the other those of "CAD". The
    // constructor below passes swapped pairs: a set gap is black and turns white under CAD, a zero
    // gap the reverse.
    auto color = std::make_unique<Tv2dColor>(true);
    color->SetColors(all, all, all, "", true);
    color->SetColors(cad, cad, cad, "CAD");
    return color;
}

bool OnScreen(const Tv2dViewManager& viewManager)
{
    // A view manager without a canvas counts as off screen, so plan sections and combination
    // frames are left out there.
    return viewManager.Canvas && viewManager.Canvas->GetDeviceKind() == dkScreen;
}

} // namespace

// --- depictions ------------------------------------------------------------------------

TsgmBrickDepictions::TsgmBrickDepictions(TAccessControl* control)
    : TsgmSolidDepictions("Depiction.Segments.NBricks", control),
      fGapColor(SchemaGapColor(kBrickPaintersBlack, kBrickPaintersWhite)),
      fZeroGapColor(SchemaGapColor(kBrickPaintersWhite, kBrickPaintersBlack))
{
    fDefaultCutFaceCrayon = "Elementschnittfacetten";
    fDefaultFillCrayon = "Elementf\xC3\xBCllung";
    fDefaultLineCrayon = "Umrandung";
    fDefaultHiddenCrayon = "Verdeckte Kanten";
}

TsgmBrickDepictions::~TsgmBrickDepictions()
{
    // The colour options were given this object's address in Instance(), so it has to be withdrawn
    // before the object is gone.
    if (TvisColorOptions* colors = TvisColorOptions::Instance())
        colors->RemoveClient(this);
    // Another instance being destroyed must not clear the pointer to the shared one.
    if (gBrickDepictions == this)
        gBrickDepictions = nullptr;
}

TsgmBrickDepictions& TsgmBrickDepictions::Instance()
{
    if (!gBrickDepictions)
    {
        // The pointer is assigned before the cluster is announced as a client and its crayons are
        // refreshed, so a call to Instance() during these steps finds the cluster and does not
        // create a second.
        gBrickDepictions = ToptAppBase::Instance().CreateCluster<TsgmBrickDepictions>();
        if (TvisColorOptions* colors = TvisColorOptions::Instance())
            colors->AddClient(gBrickDepictions);
        gBrickDepictions->RefreshGapCrayons();
    }
    return *gBrickDepictions;
}

bool TsgmBrickDepictions::Exists() noexcept
{
    return gBrickDepictions != nullptr;
}

void TsgmBrickDepictions::DefineEntries()
{
    // The two prefixes are used in three places: written here, read back in AfterReload, and
    // extended by "NormalColor" in FillDepictionPage to address the editable colour. They have to
    // change together.
    fGapColor->WriteOptions(WorkingGroup(), "FGapColor");
    fZeroGapColor->WriteOptions(WorkingGroup(), "OGapColor");
    AddBoolean("DepictProfile", true);
    AddBoolean("PrintProfile", false);
    AddString("LabelCrayon", "Standard");
    AddString("LengthCutsCrayon", "Elementf\xC3\xBCllung Kappschnitt");
    AddString("OtherCutsCrayon", "Elementf\xC3\xBCllung Schnittsteine");
    AddString("NotchCutsCrayon", "Elementf\xC3\xBCllung konkave Steine");
    AddString("SlotCutsCrayon", "Elementf\xC3\xBCllung geschlitzte Steine");
    AddString("RotatedBrickIndicator", "");
    AddBoolean("ShowGapDims", true);
    AddString("GapDimCrayon", "Elementfugenma\xC3\x9F");
    AddString("CentroidCrayon", "Standard");
    // In metres, as the page offers it, whereas CombiFrameDistance below is in whole millimetres.
    AddDouble("CentroidRadius", 0.02);
    AddBoolean("ShowCentroid", false);
    AddString("CombiLineCrayon", "Elementkombinationen");
    AddInteger("CombiFrameDistance", 10);
    AddString("ManualCrayon", "Manuelle Elemente");
    AddEntry(std::make_unique<Tv2dColorEntry>("LengthCut3DColor", ColorRef(255, 192, 96)));
    AddEntry(std::make_unique<Tv2dColorEntry>("OtherCut3DColor", ColorRef(255, 255, 128)));
    AddEntry(std::make_unique<Tv2dColorEntry>("NotchCut3DColor", ColorRef(176, 198, 194)));
    AddEntry(std::make_unique<Tv2dColorEntry>("SlotCut3DColor", ColorRef(168, 165, 201)));
    AddString("SectionCrayon", "Elementline im Teilgrundriss");
    AddBoolean("DepictInSections", true);
    AddBoolean("FillSection", true);
    AddBoolean("ShapeProfile", true);
    // Offered on the page and read by the painter: defined so that it has
    // its default without stored options.
    AddBoolean("DepictCombination", false);
    TsgmSolidDepictions::DefineEntries();
}

void TsgmBrickDepictions::FillDepictionPage(ToptPageDescription& page)
{
    TsgmSolidDepictions::FillDepictionPage(page);
    using K = ToptEditorKind;
    // The literal is split after \xA4 because a hex escape swallows every hex digit that follows:
    // joined, the c of "chen" would become part of the escape. The same goes for \x9F before the e
    // in the next line.
    const std::string general = "Allgemein", cuts = "Schnittfl\xC3\xA4" "chen", label = "Bezeichnung";
    const std::string gaps = "Fugenma\xC3\x9F" "e in Auswahldarstellung", centroid = "Schwerpunkt in Auswahldarstellung";
    const std::string profiles = "Elementprofile", sections = "Teilgrundrisse";
    const std::string combis = "Elementkombinationen", depiction = "Darstellung";
    auto& o = page.Options;
    o.push_back(DepictionOption(K::TextCrayon, "LabelCrayon", "", label, general));
    o.push_back(DepictionOption(K::LineCrayon, "ManualCrayon", "", "Manuelle Elemente", general));
    o.push_back(DepictionOption(K::FillCrayon, "LengthCutsCrayon", "", "Kappschnitte", cuts));
    o.push_back(DepictionOption(K::Color, "LengthCut3DColor", "", "Kappschnitte", cuts));
    o.push_back(DepictionOption(K::FillCrayon, "OtherCutsCrayon", "", "Allgemeine Schnitte", cuts));
    o.push_back(DepictionOption(K::Color, "OtherCut3DColor", "", "Allgemeine Schnitte", cuts));
    o.push_back(DepictionOption(K::FillCrayon, "NotchCutsCrayon", "", "Konkave Schnitte", cuts));
    o.push_back(DepictionOption(K::Color, "NotchCut3DColor", "", "Konkave Schnitte", cuts));
    o.push_back(DepictionOption(K::FillCrayon, "SlotCutsCrayon", "", "Schlitze", cuts));
    o.push_back(DepictionOption(K::Color, "SlotCut3DColor", "", "Schlitze", cuts));
    o.push_back(DepictionOption(K::Text, "RotatedBrickIndicator", "Hinweis auf gedrehte Elemente", label, general));
    o.push_back(DepictionOption(K::CheckBox, "ShowGapDims", "Fugenma\xC3\x9F darstellen", gaps, general));
    // the normal colours of the two gap colours, one per colour schema
    for (const auto& [entry, group] :
         {std::pair{"FGapColorNormalColor", "Gesetzte Fuge"}, std::pair{"OGapColorNormalColor", "Nullfuge"}})
    {
        ToptOptionDescription color = DepictionOption(K::Color, entry, "", group, general);
        color.SchemaDependent = true;
        o.push_back(std::move(color));
    }
    o.push_back(DepictionOption(K::TextCrayon, "GapDimCrayon", "", gaps, general));
    o.push_back(DepictionOption(K::CheckBox, "ShowCentroid", "Schwerpunkt darstellen", centroid, general));
    ToptOptionDescription radius = DepictionOption(K::Double, "CentroidRadius", "Schwerpunktradius", centroid, general);
    radius.Unit.assign(1, 'm'); // assign: GCC 12 -O3 warns falsely on a one-letter literal
    radius.Step = 0.01;
    radius.Min = 0;
    radius.Max = 1000;
    radius.Decimals = 3;
    o.push_back(radius);
    o.push_back(DepictionOption(K::LineCrayon, "CentroidCrayon", "", centroid, general));
    o.push_back(DepictionOption(K::CheckBox, "DepictProfile", "Profil auf Bildschirm darstellen", profiles, general));
    o.push_back(DepictionOption(K::CheckBox, "PrintProfile", "Profile im Ausdruck darstellen", profiles, general));
    o.push_back(DepictionOption(K::CheckBox, "ShapeProfile", "Draufsicht mit Profil", profiles, general));
    o.push_back(DepictionOption(K::CheckBox, "DepictInSections", "Element im Teilgrundriss darstellen", sections, general));
    o.push_back(DepictionOption(K::CheckBox, "FillSection", "Ansicht f\xC3\xBCllen", sections, general));
    o.push_back(DepictionOption(K::LineCrayon, "SectionCrayon", "", sections, general));
    o.push_back(DepictionOption(K::CheckBox, "DepictCombination", "Darstellen", depiction, combis));
    o.push_back(DepictionOption(K::LineCrayon, "CombiLineCrayon", "", depiction, combis));
    ToptOptionDescription distance = DepictionOption(K::Integer, "CombiFrameDistance", "Rahmenabstand", depiction, combis);
    distance.Unit = "mm";
    distance.Min = 0;
    distance.Max = 1000;
    o.push_back(distance);
}

void TsgmBrickDepictions::AfterReload()
{
    // The gap colours are objects of their own beside the option entries, so reloaded values show
    // only after three steps in this order: the base reloads, the colours are read back, and the
    // crayons are redefined from them.
    TsgmSolidDepictions::AfterReload();
    fGapColor->ReadOptions(WorkingGroup(), "FGapColor");
    fZeroGapColor->ReadOptions(WorkingGroup(), "OGapColor");
    RefreshGapCrayons();
}

void TsgmBrickDepictions::RefreshGapCrayons()
{
    // Without colour options the boundary falls back to black. All three variants get the same
    // boundary and the same colour 0 as fill, so a gap marker looks alike in each.
    const TColorRef boundary = TvisColorOptions::Instance()
                                   ? TvisColorOptions::Instance()->GetForegroundColor()
                                   : kBrickPaintersBlack;
    Tv2dCrayons& crayons = Tv2dCrayons::Instance();
    for (int variant = 0; variant < 3; ++variant)
    {
        crayons.DefineFillCrayon("SGM_FBRICKGAP_CRYN", 1, boundary, fGapColor->GetColor(0), variant, psSolid,
                                 bsSolid);
        crayons.DefineFillCrayon("SGM_OBRICKGAP_CRYN", 1, boundary, fZeroGapColor->GetColor(0), variant, psSolid,
                                 bsSolid);
    }
}

void TsgmBrickDepictions::ApplyLabelCrayon(const std::string& variant, Tv2dObject& object)
{
    // The entry holds a crayon name that is looked up in the list passed along, so it has to name
    // a crayon of that kind: text crayons for labels and gap dimensions, line crayons for manual
    // bricks, sections and combinations.
    ApplyNamed(variant, "LabelCrayon", TvisTextCrayonList::Instance(), object);
}

void TsgmBrickDepictions::ApplyManualCrayon(const std::string& variant, Tv2dObject& object)
{
    ApplyNamed(variant, "ManualCrayon", TvisLineCrayonList::Instance(), object, false);
}

void TsgmBrickDepictions::ApplyGapDimCrayon(const std::string& variant, Tv2dObject& object)
{
    ApplyNamed(variant, "GapDimCrayon", TvisTextCrayonList::Instance(), object);
}

void TsgmBrickDepictions::ApplySectionCrayon(const std::string& variant, Tv2dObject& object)
{
    ApplyNamed(variant, "SectionCrayon", TvisLineCrayonList::Instance(), object, false);
}

void TsgmBrickDepictions::ApplyCombiLineCrayon(const std::string& variant, Tv2dObject& object)
{
    ApplyNamed(variant, "CombiLineCrayon", TvisLineCrayonList::Instance(), object, false);
}

// Gives back a crayon name where the methods above apply a crayon to an object, because
// PaintCentroid passes one name on for three selection objects. The entry text is stored back
// after resolving, provided the selected depiction has that entry.
void TsgmBrickDepictions::ApplyCentroidCrayon(const std::string& variant, std::string& name)
{
    ToptWorkList& work = SelectDepiction(variant);
    std::string entry;
    work.GetString("CentroidCrayon", entry);
    name = TvisLineCrayonList::Instance().ResolveCrayonName(entry);
    if (work.FindEntry("CentroidCrayon"))
        work.SetString("CentroidCrayon", entry);
}

// Picks the first case that fits, so the order of the tests is the rule. A concave outline wins
// over every flag, then bit 0x10, then a flag byte of exactly 0x01, then any other flag. For a
// convex brick, flags 0x11 give the slot crayon, 0x03 the general cut crayon and 0 the plain fill.
const char* TsgmBrickDepictions::CutFillEntry(TsgmBrick& brick)
{
    const uint8_t flags = brick.GetCutFlags();
    if (!brick.GetFaces(false).GetOutline().IsConvex(1e-6))
        return "NotchCutsCrayon";
    if (flags & 0x10)
        return "SlotCutsCrayon";
    if (flags == 0x01)
        return "LengthCutsCrayon";
    if (flags != 0)
        return "OtherCutsCrayon";
    return "FillCrayon";
}

void TsgmBrickDepictions::ApplyCutFillCrayon(TsgmBrick& brick, Tv2dObject& hatch)
{
    ApplyNamed(SolidVariantOf(brick), CutFillEntry(brick), TvisFillCrayonList::Instance(), hatch);
}

bool TsgmBrickDepictions::GetDepictCombination(const std::string& variant)
{
    // This getter and those after it read the option on each call and keep no copy, so a changed
    // option counts from the next painting on.
    return SelectDepiction(variant).GetBoolean("DepictCombination");
}

bool TsgmBrickDepictions::GetShowCentroid(const std::string& variant)
{
    return SelectDepiction(variant).GetBoolean("ShowCentroid");
}

bool TsgmBrickDepictions::GetShowGapDims(const std::string& variant)
{
    return SelectDepiction(variant).GetBoolean("ShowGapDims");
}

bool TsgmBrickDepictions::GetDepictInSections(const std::string& variant)
{
    return SelectDepiction(variant).GetBoolean("DepictInSections");
}

bool TsgmBrickDepictions::GetFillSection(const std::string& variant)
{
    return SelectDepiction(variant).GetBoolean("FillSection");
}

bool TsgmBrickDepictions::GetShapeProfile(const std::string& variant)
{
    return SelectDepiction(variant).GetBoolean("ShapeProfile");
}

void TsgmBrickDepictions::GetRotatedBrickIndicator(std::string& text)
{
    // Read from the cluster itself and not through SelectDepiction, so one indicator text serves
    // all variants. Without the entry the caller gets an empty text, whatever it passed in.
    text.clear();
    if (FindEntry("RotatedBrickIndicator"))
        GetString("RotatedBrickIndicator", text);
}

double TsgmBrickDepictions::GetCentroidRadius(const std::string& variant)
{
    return SelectDepiction(variant).GetDouble("CentroidRadius");
}

double TsgmBrickDepictions::GetCombiFrameDistance(const std::string& variant)
{
    // Whole millimetres to metres: 10 gives 0.01. The divisor has to stay a floating-point number,
    // since integer division would turn every distance below 1000 into 0.
    return SelectDepiction(variant).GetInteger("CombiFrameDistance") / 1000.0;
}

// --- painter ---------------------------------------------------------------------------

TsgmBrickPainter::TsgmBrickPainter()
    : TsgmRigidSolidPainter(TsgmBrick::StaticClass(), TsgmBrickDepictions::Instance(), true)
{
}

void TsgmBrickPainter::PaintObject(TObject* object, Tv2dViewManager& viewManager, TObject* owner,
                                   TvisPainterList&)
{
    auto* brick = dynamic_cast<TsgmBrick*>(object);
    if (!brick)
        return;
    // The cluster lives with the option base, the painter with the registry.
    Depictions = &TsgmBrickDepictions::Instance();
    // The steps from here on cast Depictions to the brick cluster without a check, so the
    // assignment above has to come first.
    PaintBody(*brick, viewManager, owner);
    PaintSlots(*brick, viewManager, owner);
    // a view that never selects would only carry the handles along (a wall of
    // many bricks has ten of them per brick)
    const bool handles = viewManager.ShowsHandles();
    if (handles)
        PaintGrips(*brick, viewManager, owner);
    // A segment with a "Lettering" representation suppresses the labels of its bricks; a brick
    // without a segment is labelled here.
    TsgmSegment* segment = brick->GetSegment();
    if (!segment || !segment->FindRepresentation("Lettering"))
        PaintLabel(*brick, viewManager, owner);
    PaintAttributes(*brick, viewManager, owner);
    if (handles)
    {
        PaintGapMarkers(*brick, viewManager, owner);
        PaintCentroid(*brick, viewManager, owner);
    }
    PaintCombination(*brick, viewManager, owner);
}

// Turns each loop of the slot's shading into a borderless hatch. It starts from the fill the brick
// itself has, cut colours included, and is then blended with the highlight for a front face or the
// shade for any other. Level 59 lays it over the body fill at 58 and under the lines at 70.
void TsgmBrickPainter::PaintSlotFace(TsgmRigidSolid& role, const TgeoPolygon2D& loop, TObject* owner,
                                     Tv2dViewManager& viewManager, double depth, bool front)
{
    auto* brick = dynamic_cast<TsgmBrick*>(&role);
    auto& depictions = static_cast<TsgmBrickDepictions&>(*Depictions);
    const std::string variant = SolidVariantOf(role);
    if (!brick || !depictions.GetDepictShadows(variant))
        return;
    // The shading may be null, which the loop condition treats as no shadow.
    const auto shadows = TgeoShading2D::GetSlotShading(loop, depth);
    for (int i = 0; shadows && i < shadows->GetCount(); ++i)
    {
        auto shadow = std::make_unique<Tv2dPolyHatch>(*shadows->GetLoop(i), false);
        shadow->SetOutlined(false);
        shadow->SetLevel(59);
        depictions.ApplyCutFillCrayon(*brick, *shadow);
        if (auto blend = front ? depictions.GetHilightBlend(variant) : depictions.GetShadeBlend(variant))
            shadow->SetColorBlend(std::move(blend));
        viewManager.AddObject(std::move(shadow), owner, std::string(), 3, viewManager.DefaultViewList);
    }
}

// Builds the brick from four layers: the fill at level 58, cut faces at 59, cut lines and hidden
// edges at 70, and the border at 71. Fill and border use the same shaped copy of the outline, so
// they cannot drift apart when an attribute changes its shape.
void TsgmBrickPainter::PaintBody(TsgmSolid& role, Tv2dViewManager& viewManager, TObject* owner)
{
    auto& brick = static_cast<TsgmBrick&>(role);
    auto& depictions = static_cast<TsgmBrickDepictions&>(*Depictions);
    const std::string variant = SolidVariantOf(brick);
    const int viewList = viewManager.DefaultViewList;
    // The faces cache switches its gap mode on every other query: keep copies.
    // Attributes (profiles) shape what is drawn, never the model.
    const auto outlineCopy = brick.GetFaces(true).GetOutline().CreateCopy();
    // The attributes work on the copy in list order, each on what the one before left. The flag
    // false goes with the brick's outline, true with a cut line loop further down.
    const TsgmBrickAttribList& attributes = brick.Attributes();
    for (int i = 0; i < attributes.Count(); ++i)
        attributes.GetItem(i)->ShapeElevationOutline(*outlineCopy, false);
    const TgeoPolygon2D& outline = *outlineCopy;

    auto fill = std::make_unique<Tv2dPolyHatch>(outline, true);
    fill->SetOutlined(false);
    fill->SetLevel(58);
    depictions.ApplyCutFillCrayon(brick, *fill);
    viewManager.AddObject(std::move(fill), owner, std::string(), 3, viewList);

    // All loops are copied out of the cache and shaped before the first one is drawn, so neither
    // the attributes nor the drawing below touch the cached geometry.
    const TgeoPolyLoops2D& cached = role.GetFaces(true).GetCutLineLoops();
    std::vector<std::unique_ptr<TgeoPolygon2D>> loops;
    for (int i = 0; i < cached.GetCount(); ++i)
    {
        loops.push_back(cached.GetLoop(i)->CreateCopy());
        // Set on the copy explicitly, since the drawing loop tells a cut face from a hidden edge
        // by this value.
        loops.back()->Orientation = cached.GetLoop(i)->Orientation;
        for (int k = 0; k < attributes.Count(); ++k)
            attributes.GetItem(k)->ShapeElevationOutline(*loops.back(), true);
    }
    for (const auto& shaped : loops)
    {
        const TgeoPolygon2D& loop = *shaped;
        auto line = std::make_unique<Tv2dPolyline>(loop, true, true);
        line->SetLevel(70);
        // Orientation 1 gets a filled face and the normal line crayon; any other value gets just a
        // line in the crayon for hidden edges. PaintLabelGround uses the same test to find
        // hatching under a label, so the two have to agree.
        if (loop.Orientation == 1)
        {
            auto face = std::make_unique<Tv2dPolyHatch>(loop, true);
            face->SetOutlined(false);
            face->SetLevel(59);
            depictions.ApplyCutFaceCrayon(variant, *face);
            viewManager.AddObject(std::move(face), owner, std::string(), 3, viewList);
            depictions.ApplyLineCrayon(variant, *line);
        }
        else
            depictions.ApplyHiddenCrayon(variant, *line);
        viewManager.AddObject(std::move(line), owner, std::string(), 3, viewList);
    }

    auto border = std::make_unique<Tv2dPolyline>(outline, true, true);
    border->SetLevel(71);
    // A brick that is not Automatic gets its border in the manual crayon. Its fill and cut lines
    // stay as they would be for any other brick.
    if (brick.Automatic)
        depictions.ApplyLineCrayon(variant, *border);
    else
        depictions.ApplyManualCrayon(variant, *border);
    viewManager.AddObject(std::move(border), owner, std::string(), 3, viewList);
}

namespace
{
// The calculation marks a brick laid turned; the indicator is shown only
// when it is more than blanks.
bool IsMarkedRotated(TsgmBrick& brick)
{
    // Asked before Instance(), which would otherwise create the cluster just to answer this
    // question.
    if (!TsgmBrickDepictions::Exists())
        return false;
    std::string indicator;
    TsgmBrickDepictions::Instance().GetRotatedBrickIndicator(indicator);
    if (indicator.find_first_not_of(" \t") == std::string::npos)
        return false;
    bool rotated = false;
    TsgmSegment* segment = brick.GetSegment();
    // The value is looked up at the segment and not at the brick, so the bricks of one segment
    // share the mark. No segment, no such value, or a stored false all count as not rotated.
    return segment && modCalc::GetCalcValueBoolean(segment, modCalc::MakeCalcValueName("part", "rotated"), rotated) &&
           rotated;
}
} // namespace

// Finds the middle of the lowest edge that runs to the right, which on a counter-clockwise outline
// is a lower edge. For a rectangle from (0, 0) to (0.5, 0.25) the bottom edge gives the anchor
// (0.25, 0); the top edge has a negative dx and the sides have none, so they drop out. Returns
// false, with x, y and h untouched, when there is no normalised outline or no such edge.
bool TsgmBrickPainter::FindLabelAnchor(TsgmBrick& brick, double& x, double& y, uint8_t& h)
{
    auto outline = brick.GetFaces(true).GetOutline().CreateNormalizedCopy(1e-6);
    if (!outline)
        return false;
    const int n = outline->GetCount();
    double best = 1e10;
    bool found = false;
    for (int i = 0; i < n; ++i)
    {
        const TgeoPoint2D& p = *outline->GetPoint(i);
        const TgeoPoint2D& q = *outline->GetPoint(outline->NextIndex(i));
        const double dx = q.X - p.X, dy = q.Y - p.Y;
        if (dx <= 0)
            continue;
        const double m = p.Y + dy / 2;
        // The strict comparison keeps the first of several edges at the same height.
        if (m < best)
        {
            x = p.X + dx / 2;
            y = m;
            // Centred on a level edge. On an edge rising to the right the text ends at the anchor,
            // on a falling one it starts there, so that it lies over the lower half of the slope,
            // where the brick leaves more room.
            h = dy > 1e-6 ? 2 : (dy < -1e-6 ? 0 : 1);
            best = m;
            found = true;
        }
    }
    return found;
}

void TsgmBrickPainter::PaintLabel(TsgmBrick& brick, Tv2dViewManager& viewManager, TObject* owner)
{
    std::string text = brick.Label;
    // The indicator is appended before the test for an empty text, so a rotated brick without a
    // label still shows the indicator alone.
    if (IsMarkedRotated(brick))
    {
        std::string indicator;
        static_cast<TsgmBrickDepictions&>(*Depictions).GetRotatedBrickIndicator(indicator);
        text += indicator;
    }
    if (text.empty())
        return;
    double x = 0, y = 0;
    uint8_t h = 1;
    if (!FindLabelAnchor(brick, x, y, h))
        return;
    auto label = std::make_unique<Tv2dNewText>(true);
    label->SetTextString(text);
    static_cast<TsgmBrickDepictions&>(*Depictions).ApplyLabelCrayon(SolidVariantOf(brick), *label);
    // Needs the crayon to be applied already. The height has to be settled before the text room is
    // measured further down.
    label->AdoptCrayonHeight();
    double angle = 0;
    uint8_t vert = 0;
    if (Utf8CharCount(text) >= 3 && brick.GetHeight() > brick.GetWidth() + 0.001)
    {
        angle = std::numbers::pi / 2;
        h = 0;
        vert = 2;
    }
    label->SetText(text, x, y, angle, 1);
    label->SetHorzAlign(h);
    label->SetVertAlign(vert);
    label->SetLevel(80);
    // The label has to find its final place first, because PaintLabelGround measures it again and
    // puts the ground exactly there.
    ClearLabelOfLines(brick, *label, viewManager);
    PaintLabelGround(brick, *label, viewManager, owner);
    viewManager.AddObject(std::move(label), owner, std::string(), 3, viewManager.DefaultViewList);
}

void TsgmBrickPainter::ClearLabelOfLines(TsgmBrick& brick, Tv2dNewText& label, Tv2dViewManager& viewManager)
{
    // A draughtsman moves a brick's label along the brick, clear of the
    // lines drawn through the brick (a slot's edges, a hidden edge of a
    // crossing wall, a slanted end): the nearest place to the middle where
    // none crosses it, else the middle.
    if (!viewManager.Canvas)
        return;
    // Measured with the view's canvas, so how much room the label takes can differ between output
    // devices. Nothing is moved when no usable box results.
    const TgeoBoundingBox2D box = TextRoom(label, *viewManager.Canvas);
    if (!box.IsValid() || box.GetWidth() <= 0)
        return;
    // the brick's own square edges bound the label's place, its slanted
    // ones (a mitre) cross it
    TLineSegments lines;
    const TgeoPolygon2D& outline = brick.GetFaces(true).GetOutline();
    AddLoopEdges(outline, lines);
    std::erase_if(lines, [](const std::array<double, 4>& l)
                  { return std::fabs(l[0] - l[2]) < 1e-6 || std::fabs(l[1] - l[3]) < 1e-6; });
    const TgeoPolyLoops2D& loops = brick.GetFaces(true).GetCutLineLoops();
    for (int i = 0; i < loops.GetCount(); ++i)
        AddLoopEdges(*loops.GetLoop(i), lines);
    TgeoSlotList2D& slots = brick.Slots();
    for (int i = 0; i < slots.Count(); ++i)
    {
        const TgeoSlot2D& slot = *slots.GetItem(i);
        AddLoopEdges(*TgeoPolygon2D::CreateRect(slot.GetX(), slot.GetY(), slot.GetRight(), slot.GetTop()), lines);
    }
    // the wall's slots are drawn over its bricks: their edges too
    if (TsgmSegment* segment = brick.GetSegment())
        if (TWall* wall = segment->GetWall())
        {
            TsgmSlotList wallSlots;
            wallSlots.FillFromWall(*wall);
            for (int i = 0; i < wallSlots.Count(); ++i)
                if (TsgmSlot* slot = wallSlots.GetItem(i))
                    if (const auto polygon = slot->GetPolygon(0))
                        AddLoopEdges(*polygon, lines);
        }
    // A label that nothing crosses keeps its place, and the search below is not entered.
    if (!TextRoomStruck(box, lines))
        return;
    TgeoBoundingBox2D body;
    body.IncludePolygon(outline);
    // the label stays on its brick: its middle, and where it fits its box,
    // inside the brick's extent
    // (the box's margin, which the glyphs leave blank, may reach over)
    const double middle = (box.MinX + box.MaxX) / 2, spare = TextRoomMargin(box);
    // A label may be wider than its brick even without the blank margin. Then the weaker rule
    // below applies: its middle has to stay within the brick, while the ends may stick out.
    const bool fits = box.GetWidth() - 2 * spare <= body.GetWidth();
    // fine steps: beside a slot the clear room may be only a little wider
    // than the label, and coarse steps jump over it
    const double step = box.GetWidth() / 32;
    // The candidates alternate to the right and left at growing distance: k = 1 gives +1 step, 2
    // gives -1, 3 gives +2, 4 gives -2. The last pair is 160 steps away, five label widths, and
    // the first clear place found is the nearest on this grid.
    for (int k = 1; k <= 320; ++k)
    {
        const double shift = (k % 2 ? 1 : -1) * step * ((k + 1) / 2);
        const bool inside = fits ? box.MinX + shift >= body.MinX - spare && box.MaxX + shift <= body.MaxX + spare
                                 : middle + shift >= body.MinX && middle + shift <= body.MaxX;
        if (!inside)
        {
            // One direction may have left the brick while the other is still on it, so a place
            // outside is merely skipped. Beyond a full brick width neither direction can come
            // back, and the search ends.
            if (std::fabs(shift) > body.GetWidth())
                break;
            continue;
        }
        TgeoBoundingBox2D moved = box;
        moved.Translate(shift, 0);
        if (!TextRoomStruck(moved, lines))
        {
            // Just the X of the anchor changes; angle and height on the brick stay. If the loop
            // runs out without a clear place, the label has not been touched.
            label.SetText(label.GetText(), label.Anchor.X + shift, label.Anchor.Y, label.Angle, label.Direction);
            return;
        }
    }
}

void TsgmBrickPainter::PaintLabelGround(TsgmBrick& brick, Tv2dNewText& label, Tv2dViewManager& viewManager,
                                        TObject* owner)
{
    // The hatching of a cut face stops at the label, as a draughtsman leaves
    // it out round an inscription: the brick's own fill under the label,
    // over the hatch lines and under the outlines.
    if (!viewManager.Canvas)
        return;
    const TgeoBoundingBox2D box = TextRoom(label, *viewManager.Canvas);
    if (!box.IsValid())
        return;
    const TgeoPolyLoops2D& loops = brick.GetFaces(true).GetCutLineLoops();
    bool hatched = false;
    for (int i = 0; i < loops.GetCount() && !hatched; ++i)
    {
        if (loops.GetLoop(i)->Orientation != 1)
            continue;
        TgeoBoundingBox2D face;
        face.IncludePolygon(*loops.GetLoop(i));
        // Compares extents, not the loops themselves, so a label near a slanted face may get a
        // ground without lying on the hatching. Extents that merely touch do not count.
        hatched = face.IsValid() && face.MinX < box.MaxX && box.MinX < face.MaxX && face.MinY < box.MaxY &&
                  box.MinY < face.MaxY;
    }
    if (!hatched)
        return;
    TgeoBoundingBox2D body;
    body.IncludePolygon(brick.GetFaces(true).GetOutline());
    // Cut to the brick's extent so that the patch does not spill over a neighbour: a label from
    // 0.10 to 0.40 on a brick from 0.00 to 0.30 gets a ground from 0.10 to 0.30. Without a real
    // overlap none is drawn.
    const double x0 = std::max(box.MinX, body.MinX), x1 = std::min(box.MaxX, body.MaxX);
    const double y0 = std::max(box.MinY, body.MinY), y1 = std::min(box.MaxY, body.MaxY);
    if (x0 >= x1 || y0 >= y1)
        return;
    auto ground = std::make_unique<Tv2dPolyHatch>(*TgeoPolygon2D::CreateRect(x0, y0, x1, y1), true);
    ground->SetOutlined(false);
    // Has to stay above 59, the level of the cut faces, and below 70, where the cut lines begin.
    ground->SetLevel(60);
    static_cast<TsgmBrickDepictions&>(*Depictions).ApplyCutFillCrayon(brick, *ground);
    viewManager.AddObject(std::move(ground), owner, std::string(), 3, viewManager.DefaultViewList);
}

void TsgmBrickPainter::PaintAttributes(TsgmBrick& brick, Tv2dViewManager& viewManager, TObject* owner)
{
    const TsgmBrickAttribList& attributes = brick.Attributes();
    if (attributes.Count() == 0)
        return;
    // Fetched when the first brick with attributes is painted and then kept. The plan painter
    // holds a list of its own for "~.ShellSection", so an attribute can look different in the two
    // views or appear in just one.
    if (!fAttribPainters)
        fAttribPainters =
            TvisPainterManager::Instance().CreateClassPainterList(TsgmBrickAttrib::StaticClass(), "~.Elevation");
    for (int i = 0; i < attributes.Count(); ++i)
        fAttribPainters->PaintObject(attributes.GetItem(i), viewManager, owner);
}

// Aligns a text so that it grows away from the edge, with (nx, ny) pointing from the edge to the
// text. A direction along the text line (codes 0 and 4) centres it in height, an upright one
// (codes 2 and 6) centres it in width, and the slanted ones between anchor it at a corner.
void GapTextAlignment(double nx, double ny, uint8_t& horz, uint8_t& vert)
{
    const int c = CalcOctantCodeLowFirst(nx, ny, 1e-6);
    horz = (c == 2 || c == 6) ? 1 : (c == 3 || c == 4 || c == 5) ? 2 : 0;
    vert = (c == 0 || c == 4) ? 2 : (c == 1 || c == 2 || c == 3) ? 0 : 3;
}

void TsgmBrickPainter::PaintGapMarkers(TsgmBrick& brick, Tv2dViewManager& viewManager, TObject* owner)
{
    auto& depictions = static_cast<TsgmBrickDepictions&>(*Depictions);
    const std::string variant = SolidVariantOf(brick);
    const bool showDims = depictions.GetShowGapDims(variant);
    const int viewList = viewManager.DefaultViewList;
    // The edges come from the solid's own outline and not from the shaped copy PaintBody draws,
    // because gaps are looked up by the end points of these edges.
    const TgeoPolygon2D& outline = brick.Solid().GetOutlinePolygon();
    TgeoSolidGapList2D& gaps = brick.GetGaps();
    const int n = outline.GetCount();
    for (int i = 0; i < n; ++i)
    {
        const TgeoPoint2D& p = *outline.GetPoint(i);
        const TgeoPoint2D& q = *outline.GetPoint(outline.NextIndex(i));
        const double dx = q.X - p.X, dy = q.Y - p.Y;
        const double length = std::hypot(dx, dy);
        // Skips edges of no length, whose direction would need a division by zero. Written as a
        // negation, it drops a NaN length too.
        if (!(length > 0))
            continue;
        // 5 cm along the left normal: inward on a counter-clockwise outline
        const double nx = -dy / length * 0.05, ny = dx / length * 0.05;
        const double tx = dx / length * 0.025, ty = dy / length * 0.025;
        const double mx = p.X + dx / 2, my = p.Y + dy / 2;
        // A triangle with its tip on the middle of the edge and its base, 5 cm wide, 5 cm away.
        // For the edge from (0, 0) to (1, 0) the corners are (0.5, 0), (0.475, 0.05) and (0.525,
        // 0.05).
        auto marker = std::make_unique<Tv2dPolygon>(true);
        marker->AddPoint(mx, my);
        marker->AddPoint(mx + nx - tx, my + ny - ty);
        marker->AddPoint(mx + nx + tx, my + ny + ty);

        const int index = gaps.IndexOfMatching(p, q, 1e-6);
        // Being in the list makes a gap a set one, even if its width is 0. An edge without an
        // entry gets the other crayon, a reference with width 0 and no dimension text.
        if (index >= 0 && index < gaps.Count())
        {
            const double width = gaps.GetItem(index)->Width;
            if (showDims)
            {
                auto text = std::make_unique<Tv2dNewText>(false);
                uint8_t horz = 0, vert = 0;
                GapTextAlignment(nx, ny, horz, vert);
                // Metres to whole millimetres: a gap of 0.012 reads 12.
                const std::string value = Format("%1.f", {width * 1000});
                text->SetTextString(value);
                depictions.ApplyGapDimCrayon(variant, *text);
                // 1.2 times the 5 cm normal puts the text 6 cm from the edge, 1 cm past the
                // marker's base.
                text->SetText(value, mx + 1.2 * nx, my + 1.2 * ny, 0, 1);
                text->SetHorzAlign(horz);
                text->SetVertAlign(vert);
                viewManager.AddSelectionObject(std::move(text), owner, std::string(), 99, viewList, 1000);
            }
            // the reference frees itself with the marker's last reference
            marker->SetReferencedObject(std::make_unique<TsgmBrickGapReference>(i, width).release());
            viewManager.AddSelectionObject(std::move(marker), owner, "SGM_FBRICKGAP_CRYN", 100, viewList, 1000);
        }
        else
        {
            // The reference carries i, the index of the edge on the outline, in both branches; it
            // is not the index in the gap list.
            marker->SetReferencedObject(std::make_unique<TsgmBrickGapReference>(i, 0.0).release());
            viewManager.AddSelectionObject(std::move(marker), owner, "SGM_OBRICKGAP_CRYN", 100, viewList, 1000);
        }
    }
}

void TsgmBrickPainter::PaintCentroid(TsgmBrick& brick, Tv2dViewManager& viewManager, TObject* owner)
{
    auto& depictions = static_cast<TsgmBrickDepictions&>(*Depictions);
    const std::string variant = SolidVariantOf(brick);
    double x = 0, y = 0, planY = 0;
    // The option is tested first, so the centroid is not computed where it is not shown. If it
    // cannot be determined, nothing is drawn.
    if (!depictions.GetShowCentroid(variant) || !brick.Solid().GetCentroid(x, y, planY, 1e-6))
        return;
    const double r = depictions.GetCentroidRadius(variant);
    std::string crayon;
    depictions.ApplyCentroidCrayon(variant, crayon);
    const int viewList = viewManager.DefaultViewList;
    auto circle = std::make_unique<Tv2dCircle>(false);
    circle->SetCircle(x, y, r);
    circle->SetFilled(false);
    viewManager.AddSelectionObject(std::move(circle), owner, crayon, 99, viewList, 1000);
    // The two lines span the full diameter, upright and level, and cross at the centroid.
    viewManager.AddSelectionObject(std::make_unique<Tv2dLine>(lkSegment, x, y + r, x, y - r, false), owner, crayon,
                                   99, viewList, 1000);
    viewManager.AddSelectionObject(std::make_unique<Tv2dLine>(lkSegment, x + r, y, x - r, y, false), owner, crayon,
                                   99, viewList, 1000);
}

void TsgmBrickPainter::PaintCombination(TsgmBrick& brick, Tv2dViewManager& viewManager, TObject* owner)
{
    auto& depictions = static_cast<TsgmBrickDepictions&>(*Depictions);
    const std::string variant = SolidVariantOf(brick);
    TsgmBrickCombination* combination = brick.GetCombination();
    // Frames appear on screen and not on other devices, whatever the option says.
    if (!combination || !OnScreen(viewManager) || !depictions.GetDepictCombination(variant))
        return;
    const double distance = depictions.GetCombiFrameDistance(variant);
    TgeoPolyUnion2D frame;
    // The frame covers the whole combination and not this brick alone, so each painted member
    // draws it again under the owner it was called with.
    for (int i = 0; i < combination->Count(); ++i)
    {
        TsgmBrick* member = combination->GetMember(i);
        if (!member)
            continue;
        auto outline = member->GetPolygon(1);
        if (!outline || outline->GetCount() < 3)
            continue;
        // Each outline is offset before the union, not the united frame afterwards. Neighbours
        // parted by a joint can then run together: 0.01 m from either side bridges up to 0.02 m.
        outline->Offset(false, distance);
        frame.AddPolygon(*outline);
    }
    // Members that still lie apart give several loops, each drawn as a frame of its own; a null
    // result draws none.
    auto loops = frame.Unite(1e-6);
    for (int i = 0; loops && i < loops->GetCount(); ++i)
    {
        auto line = std::make_unique<Tv2dPolyline>(*loops->GetLoop(i), true, false);
        line->SetLevel(61);
        depictions.ApplyCombiLineCrayon(variant, *line);
        // without a level the frame goes on top of everything (level 101)
        viewManager.AddSelectionObject(std::move(line), owner, std::string(), 0, viewManager.DefaultViewList, 1000);
    }
}

// --- top view ----------------------------------------------------------------------------

TsgmBrickShaping& TsgmBrickShaping::Instance()
{
    if (!gBrickShaping)
        gBrickShaping = std::make_unique<TsgmBrickShaping>().release();
    return *gBrickShaping;
}

void TsgmBrickShaping::ReleaseInstance()
{
    std::unique_ptr<TsgmBrickShaping> shaping(gBrickShaping);
    gBrickShaping = nullptr;
}

TsgmBrickTopViewPainter::TsgmBrickTopViewPainter() : TvisPainter(TsgmBrick::StaticClass(), true) {}

std::unique_ptr<TgeoPolygon2D> TsgmBrickTopViewPainter::GetSectionPolygon(TsgmBrick& brick)
{
    // A copy, because slots and attributes cut into it below while the plan polygon belongs to the
    // faces cache.
    auto polygon = brick.GetFaces(false).GetPlanPolygon().CreateCopy();
    const double thickness = brick.GetThickness();
    TgeoSlotList2D& slots = brick.Slots();
    for (int i = 0; i < slots.Count(); ++i)
    {
        const TgeoSlot2D& slot = *slots.GetItem(i);
        const double depth = slot.GetDepth();
        // from the face at 0 when positive, else from the opposite face
        const double y1 = depth > 0 ? -std::fabs(depth) : -100.0;
        // The brick lies between y = 0 and y = -thickness, and 100 or -100 reaches well past it so
        // that the cut is open at the face. With a thickness of 0.24, a depth of 0.05 removes all
        // above -0.05, and a depth of -0.05 all below -0.19. A depth of 0 ends at the opposite
        // face and takes nothing away.
        const double y2 = depth > 0 ? 100.0 : std::fabs(depth) - thickness;
        auto rect = TgeoPolygon2D::CreateRect(slot.GetX(), y1, slot.GetRight(), y2);
        polygon->SubtractPolygon(*rect, 1e-6);
    }
    // Both the shared switch and the variant's option have to be on. Shaping follows the slots, so
    // the attributes receive the outline with the slots already cut out.
    if (TsgmBrickShaping::Instance().IsEnabled() &&
        TsgmBrickDepictions::Instance().GetShapeProfile(SolidVariantOf(brick)))
    {
        const TsgmBrickAttribList& attributes = brick.Attributes();
        for (int i = 0; i < attributes.Count(); ++i)
            attributes.GetItem(i)->ShapePlanOutline(*polygon);
    }
    return polygon;
}

void TsgmBrickTopViewPainter::PaintObject(TObject* object, Tv2dViewManager& viewManager, TObject* owner,
                                          TvisPainterList&)
{
    auto* brick = dynamic_cast<TsgmBrick*>(object);
    TsgmSegment* segment = brick ? brick->GetSegment() : nullptr;
    // Bricks show in the plan while their segment is selected, and on screen alone; a brick
    // without a segment is skipped.
    if (!segment || !segment->IsSelected() || !OnScreen(viewManager))
        return;
    TsgmBrickDepictions& depictions = TsgmBrickDepictions::Instance();
    const std::string variant = SolidVariantOf(*brick);
    if (!depictions.GetDepictInSections(variant))
        return;
    const int viewList = viewManager.DefaultViewList;
    const auto polygon = GetSectionPolygon(*brick);
    auto line = std::make_unique<Tv2dPolyline>(*polygon, true, true);
    depictions.ApplySectionCrayon(variant, *line);
    // Placed on top, so the line does not depend on the fill, which is added after it at level 90.
    viewManager.AddObjectOnTop(std::move(line), owner, std::string(), 3, viewList);
    if (depictions.GetFillSection(variant))
    {
        auto fill = std::make_unique<Tv2dPolyHatch>(*polygon, true);
        fill->SetOutlined(false);
        fill->SetLevel(90);
        depictions.ApplyCutFillCrayon(*brick, *fill);
        viewManager.AddObject(std::move(fill), owner, std::string(), 3, viewList);
    }
    const TsgmBrickAttribList& attributes = brick->Attributes();
    if (attributes.Count() == 0)
        return;
    if (!fAttribPainters)
        fAttribPainters =
            TvisPainterManager::Instance().CreateClassPainterList(TsgmBrickAttrib::StaticClass(), "~.ShellSection");
    for (int i = 0; i < attributes.Count(); ++i)
        fAttribPainters->PaintObject(attributes.GetItem(i), viewManager, owner);
}

// --- start code -----------------------------------------------------------------------

void RegisterBrickCrayons()
{
    // The names given to the crayons in this function are the ones the cluster's constructor and
    // DefineEntries use as defaults. Renaming one here means renaming it there, else the default
    // names a crayon this function no longer adds.
    const TColorRef grey = ColorRef(128, 128, 128), silver = ColorRef(192, 192, 192);
    const TColorRef sel = kvisDefaultSelectionColor;
    // screen colour of every schema, of "CAD", and the print colour
    auto fill = [&](const char* name, TColorRef normal, TColorRef cad, TColorRef print, bool hatched)
    {
        auto a = std::make_unique<Tv2dPrintHatchAttrib>("");
        // Screen and print styles get the same setting, solid or hatched at 45 degrees; just their
        // colours differ.
        for (Tv2dHatchStyleAttrib* style : {a->HatchStyle.get(), a->PrintHatchStyle.get()})
            if (hatched)
                style->SetHatch(true, false, std::numbers::pi / 4, 0.05);
            else
                style->SetSolid();
        a->Color->UseSchemas(true);
        a->Color->SetColors(normal, sel, grey, "", true);
        a->Color->SetColors(cad, sel, silver, "CAD", false);
        a->PrintColor->SetColors(print, sel, grey);
        TvisFillCrayonList::Instance().AddCrayon(std::move(a), name);
        // Refers to the crayon by name, so it has to follow AddCrayon.
        if (hatched)
            TvisFillCrayonList::Instance().AddHatchLine(name, 0, "Standard");
    };
    fill("Elementf\xC3\xBCllung", kBrickPaintersWhite, kBrickPaintersBlack, kBrickPaintersWhite, false);
    fill("Elementschnittfacetten", ColorRef(255, 255, 128), ColorRef(219, 189, 17), ColorRef(255, 192, 96), true);
    fill("Elementf\xC3\xBCllung Kappschnitt", ColorRef(255, 192, 96), ColorRef(176, 88, 0), ColorRef(255, 192, 96),
         false);
    fill("Elementf\xC3\xBCllung Schnittsteine", ColorRef(255, 255, 128), ColorRef(255, 255, 128),
         ColorRef(255, 255, 128), false);
    fill("Elementf\xC3\xBCllung konkave Steine", ColorRef(176, 198, 194), ColorRef(176, 198, 194),
         ColorRef(176, 198, 194), false);
    // Slotted bricks print in the colour of concave ones, as plans printed
    // so far show them.
    fill("Elementf\xC3\xBCllung geschlitzte Steine", ColorRef(168, 165, 201), ColorRef(168, 165, 201),
         ColorRef(176, 198, 194), false);

    // Screen and paper apart: each variant keeps its own print colour.
    auto line = [&](const char* name, TColorRef normal, TColorRef selected, TColorRef cad, TColorRef cadSelected,
                    int32_t pixels, TColorRef print, TColorRef printSelected, TColorRef printPale, double printWidth)
    {
        auto a = std::make_unique<Tv2dPrintLineAttrib>("");
        a->ScreenStyle->SetAll(pixels, psSolid);
        a->PrintStyle->SetAll(psSolid, printWidth);
        a->Color->UseSchemas(true);
        a->Color->SetColors(normal, selected, grey, "", true);
        a->Color->SetColors(cad, cadSelected, silver, "CAD", false);
        a->PrintColor->SetColors(print, printSelected, printPale);
        TvisLineCrayonList::Instance().AddCrayon(std::move(a), name);
    };
    // Both colours are passed for the normal and the selected state alike, in each schema, so
    // selecting does not change the colour of these lines on screen.
    const TColorRef manual = ColorRef(204, 90, 6), combi = ColorRef(255, 128, 64);
    line("Manuelle Elemente", manual, manual, manual, manual, 2, kBrickPaintersBlack, grey, grey, 0.35);
    line("Elementkombinationen", combi, combi, combi, combi, 2, combi, combi, grey, 0.5);
    // its print colour is never set: black in every variant
    line("Elementline im Teilgrundriss", kBrickPaintersBlack, sel, kBrickPaintersWhite, sel, 3,
         kBrickPaintersBlack, kBrickPaintersBlack, kBrickPaintersBlack, 0.7);

    auto text = std::make_unique<Tv2dPrintTextAttrib>("");
    text->Color->UseSchemas(true);
    // The same colour in all three variants: black on screen, white under "CAD". The print colour
    // is set apart and stays black, so dimensions remain readable on paper whichever schema is in
    // use.
    text->Color->SetColors(kBrickPaintersBlack, kBrickPaintersBlack, kBrickPaintersBlack, "", true);
    text->Color->SetColors(kBrickPaintersWhite, kBrickPaintersWhite, kBrickPaintersWhite, "CAD", false);
    text->PrintColor->SetColors(kBrickPaintersBlack, kBrickPaintersBlack, kBrickPaintersBlack);
    auto height = std::make_unique<Tv2dVectorFontHeight>();
    height->SetHeights(0.06, 0.06, 0.06);
    text->SetFontHeight(std::move(height));
    TvisTextCrayonList::Instance().AddCrayon(std::move(text), "Elementfugenma\xC3\x9F");

    // defined in the crayon registry, redefined from the cluster's colours
    Tv2dCrayons& crayons = Tv2dCrayons::Instance();
    for (int variant = 0; variant < 3; ++variant)
    {
        crayons.DefineFillCrayon("SGM_FBRICKGAP_CRYN", 1, kBrickPaintersBlack, kBrickPaintersBlack, variant,
                                 psSolid, bsSolid);
        crayons.DefineFillCrayon("SGM_OBRICKGAP_CRYN", 1, kBrickPaintersBlack, kBrickPaintersWhite, variant,
                                 psSolid, bsSolid);
    }
}

void RegisterBrickPainters()
{
    // Has to come before the cluster is created below. The cluster redefines the two gap crayons
    // from its options, and running this afterwards would put the fixed black and white back over
    // them.
    RegisterBrickCrayons();
    // bricks registered their kind before this cluster existed
    if (TsgmRoleFactory::Exists())
        TsgmRoleFactory::Instance().SetDepictions(TsgmBrick::StaticClass(), &TsgmBrickDepictions::Instance());
    else
        TsgmBrickDepictions::Instance();
    TsgmBrickShaping::Instance();
    TvisPainterManager& painters = TvisPainterManager::Instance();
    // The two names are also the ones under which the painters ask for their attribute painters,
    // so a brick and its attributes are found under the same view name.
    painters.RegisterPainter("~.Elevation", std::make_unique<TsgmBrickPainter>());
    painters.RegisterPainter("~.ShellSection", std::make_unique<TsgmBrickTopViewPainter>());
}

void UnregisterBrickPainters()
{
    // The factory was handed the cluster's plain address and has to forget it here. The cluster
    // itself is left to the option base, while the shaping object has no other owner and is freed
    // below.
    if (TsgmRoleFactory::Exists())
        TsgmRoleFactory::Instance().SetDepictions(TsgmBrick::StaticClass(), nullptr);
    TsgmBrickShaping::ReleaseInstance();
}

} // namespace sy
