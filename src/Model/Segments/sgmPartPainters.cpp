/*
 * Draws lintels, roller shutters, bricked areas, bricked layers and special parts in elevation,
 * and for the first two also the loops that stick out of the wall in floor plan.
 * RegisterPartPainters fetches the shared option cluster, hands the painters to the painter
 * manager and points the role factory's entries at the cluster. While painting, crayons are looked
 * up in that cluster by the variant of the part at hand, and the finished 2D objects are moved to
 * the view manager. UnregisterPartPainters takes the cluster's pointer out of the factory again.
 */
#include "Model/Segments/sgmPartPainters.h"

#include "Model/Segments/sgmBrickedAreas.h"
#include "Model/Segments/sgmLintels.h"
#include "Model/Segments/sgmSegments.h"
#include "Model/modWall.h"

#include "Geometry2D/geoPolyLoops2D.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Geometry2D/geoShells2D.h"
#include "Geometry2D/geoSolids2D.h"
#include "Geometry2D/geoTransform2D.h"
#include "Options/optClusterSlot.h"
#include "Options/optWorkList.h"
#include "Root/wElements.h"
#include "Utils/utlCodePage.h"
#include "Views/visCrayons.h"
#include "v2d/Attribs/v2dColors.h"
#include "v2d/Attribs/v2dExtTextAttribs.h"
#include "v2d/v2dNewTexts.h"
#include "v2d/v2dPolygons.h"
#include "v2d/v2dViewManager.h"

#include <numbers>
#include <utility>

namespace sy
{

namespace
{

// The classes the part cluster draws, with their painters.
const TClassInfo* const kPartClasses[] = {&TsgmLintel::StaticClass(), &TsgmRollerShutter::StaticClass(),
                                          &TsgmBrickedArea::StaticClass(), &TsgmSpecialPart::StaticClass(),
                                          &TsgmBrickedLayer::StaticClass()};
} // namespace

// --- depictions ------------------------------------------------------------------------

TsgmPrefabPartDepictions::TsgmPrefabPartDepictions(TAccessControl* control)
    : TsgmSolidDepictions("Depiction.Segments.NParts", control)
{
}

TsgmPrefabPartDepictions::~TsgmPrefabPartDepictions()
{
    // The shared instance slot drops this object here, so that Exists and Instance do not go on
    // answering with a destroyed cluster.
    ToptClusterInstance<TsgmPrefabPartDepictions>::Forget(this);
}

TsgmPrefabPartDepictions& TsgmPrefabPartDepictions::Instance()
{
    return ToptClusterInstance<TsgmPrefabPartDepictions>::Instance();
}

bool TsgmPrefabPartDepictions::Exists() noexcept
{
    return ToptClusterInstance<TsgmPrefabPartDepictions>::Exists();
}

void TsgmPrefabPartDepictions::DefineEntries()
{
    // These default members are filled before the base call at the end of the method, so that they
    // are in place when the base defines its own entries.
    fDefaultCutFaceCrayon = "Bauteilschnittfacetten";
    fDefaultFillCrayon = "Bauteilf\xC3\xBCllung";
    fDefaultLineCrayon = "Umrandung";
    fDefaultHiddenCrayon = "Verdeckte Kanten";
    fDefault3DColor = ColorRef(192, 255, 192);
    AddString("TextCrayon", "Standard");
    // The literal is split after the escaped umlaut because a hex escape takes in every hex digit
    // that follows: joined, the b and e of the next word would become part of the escape.
    AddString("PartOverhangCrayon", "Bauteil\xC3\xBC" "berstand");
    AddBoolean("DepictPartOverhang", true);
    TsgmSolidDepictions::DefineEntries();
}

void TsgmPrefabPartDepictions::FillDepictionPage(ToptPageDescription& page)
{
    TsgmSolidDepictions::FillDepictionPage(page);
    using K = ToptEditorKind;
    const std::string overhangs = "Bauteil\xC3\xBC" "berst\xC3\xA4" "nde";
    page.Options.push_back(DepictionOption(K::TextCrayon, "TextCrayon", "", "Bezeichnung", "Allgemein"));
    page.Options.push_back(
        DepictionOption(K::CheckBox, "DepictPartOverhang", "\xC3\x9C" "berst\xC3\xA4" "nde darstellen", overhangs,
                        "Geschoss"));
    page.Options.push_back(DepictionOption(K::LineCrayon, "PartOverhangCrayon", "", overhangs, "Geschoss"));
}

void TsgmPrefabPartDepictions::ApplyTextCrayon(const std::string& variant, Tv2dObject& text)
{
    ApplyNamed(variant, "TextCrayon", TvisTextCrayonList::Instance(), text);
}

bool TsgmPrefabPartDepictions::GetDepictPartOverhang(const std::string& variant)
{
    return SelectDepiction(variant).GetBoolean("DepictPartOverhang");
}

void TsgmPrefabPartDepictions::GetPartOverhangCrayon(const std::string& variant, std::string& name)
{
    std::string entry;
    SelectDepiction(variant).GetString("PartOverhangCrayon", entry);
    name = TvisLineCrayonList::Instance().ResolveCrayonName(entry);
}

// --- elevation ---------------------------------------------------------------------------

bool FindLowestEdgeAnchor(const TgeoPolygon2D& outline, double& x, double& y, uint8_t& horz)
{
    // x, y and horz are written only when an edge beats the best so far, so they keep the caller's
    // values when the result is false.
    const int n = outline.GetCount();
    double best = 1e10;
    bool found = false;
    for (int i = 0; i < n; ++i)
    {
        const TgeoPoint2D& p = *outline.GetPoint(i);
        const TgeoPoint2D& q = *outline.GetPoint(outline.NextIndex(i));
        const double dx = q.X - p.X, dy = q.Y - p.Y;
        // On a counter-clockwise loop the edges running towards +x have the interior above them,
        // so a top edge cannot win. The negated test also skips upright edges and NaN.
        if (!(dx > 0))
            continue;
        // Edges are compared by the height of their midpoint, not of their lower end: from (0, 0)
        // to (2, 0.5) gives m = 0.25, x = 1 and horz = 2, and this edge loses to a level one at y
        // = 0.2.
        const double m = p.Y + dy / 2;
        if (m < best)
        {
            x = p.X + dx / 2;
            y = m;
            horz = dy > 1e-6 ? 2 : (dy < -1e-6 ? 0 : 1);
            best = m;
            found = true;
        }
    }
    return found;
}

TsgmPrefabPartPainter::TsgmPrefabPartPainter(const TClassInfo& partClass)
    : TsgmRigidSolidPainter(partClass, TsgmPrefabPartDepictions::Instance(), true)
{
}

void TsgmPrefabPartPainter::PaintObject(TObject* object, Tv2dViewManager& viewManager, TObject* owner,
                                        TvisPainterList&)
{
    auto* part = dynamic_cast<TsgmPrefabPart*>(object);
    if (!part)
        return;
    // The cluster lives with the option base, the painter with the registry.
    Depictions = &TsgmPrefabPartDepictions::Instance();
    PaintBody(*part, viewManager, owner);
    PaintSlots(*part, viewManager, owner);
    PaintGrips(*part, viewManager, owner);
    // The painter writes its own label unless the segment has a representation named "Lettering";
    // a part without a segment is labelled too.
    TsgmSegment* segment = part->GetSegment();
    if (!segment || !segment->FindRepresentation("Lettering"))
        PaintLabel(*part, viewManager, owner);
}

void TsgmPrefabPartPainter::GetLabelText(TsgmPart& part, std::string& text)
{
    // the part's own second text (a lintel's stored text is another field)
    text = part.TsgmPart::Text;
}

void TsgmPrefabPartPainter::PaintLabel(TsgmPart& part, Tv2dViewManager& viewManager, TObject* owner)
{
    std::string first, second;
    GetLabelText(part, second);
    // Without a label the second text moves up into the first line, and the exchange empties it so
    // that it is not drawn twice.
    if (!part.Label.empty())
        first = part.Label;
    else
        first = std::exchange(second, std::string());
    if (first.empty())
        return;
    auto outline = part.GetFaces(true).GetOutline().CreateNormalizedCopy(1e-6);
    double x = 0, y = 0;
    uint8_t horz = 1;
    if (!outline || !FindLowestEdgeAnchor(*outline, x, y, horz))
        return;
    auto& depictions = static_cast<TsgmPrefabPartDepictions&>(*Depictions);
    const std::string variant = SolidVariantOf(part);
    const int viewList = viewManager.DefaultViewList;

    auto line1 = std::make_unique<Tv2dNewText>(true);
    line1->SetTextString(first);
    depictions.ApplyTextCrayon(variant, *line1);
    // A text of three or more characters on a part narrower than it is tall is turned by a quarter
    // turn to run along the height. Width 0.2 and height 1.0 with "ABC" give angle pi/2, h = 0 and
    // v = 2, whatever horz the edge gave; "AB" stays level.
    double angle = 0;
    uint8_t h = horz, v = 0;
    if (Utf8CharCount(first) >= 3 && part.GetWidth() < part.GetHeight())
    {
        angle = std::numbers::pi / 2;
        h = 0;
        v = 2;
    }
    line1->SetText(first, x, y, angle, 1);
    line1->SetHorzAlign(h);
    line1->SetVertAlign(v);
    line1->SetLevel(80);
    // The height has to be read before the move below, which leaves line1 null. Without a font
    // height it is 0, and the second line gets the same y as the first.
    const double lineHeight = line1->FontHeight ? line1->FontHeight->GetHeight(0) : 0.0;
    viewManager.AddObject(std::move(line1), owner, std::string(), 3, viewList);
    if (second.empty())
        return;

    auto line2 = std::make_unique<Tv2dNewText>(true);
    line2->SetTextString(second);
    depictions.ApplyTextCrayon(variant, *line2);
    line2->SetText(second, x, y + lineHeight, 0, 1);
    line2->SetHorzAlign(horz);
    line2->SetVertAlign(0);
    line2->SetLevel(80);
    viewManager.AddObject(std::move(line2), owner, std::string(), 3, viewList);
}

TsgmRollerShutterPainter::TsgmRollerShutterPainter() : TsgmPrefabPartPainter(TsgmRollerShutter::StaticClass()) {}

void TsgmRollerShutterPainter::GetLabelText(TsgmPart& part, std::string& text)
{
    // The fallback also applies when the part has a label: PaintLabel then shows that label first
    // and "Rollladen" as the second line. Without a label it becomes the only line.
    TsgmPrefabPartPainter::GetLabelText(part, text);
    if (text.empty())
        text = "Rollladen";
}

// --- floor plan --------------------------------------------------------------------------

TsgmPrefabPartOverhangFloorPainter::TsgmPrefabPartOverhangFloorPainter(const TClassInfo& partClass)
    : TvisPainter(partClass, false)
{
}

void TsgmPrefabPartOverhangFloorPainter::PaintObject(TObject* object, Tv2dViewManager& viewManager, TObject* owner,
                                                     TvisPainterList&)
{
    // A null pointer is carried down this chain to the single test below, so a part without
    // segment, wall or shell draws nothing.
    auto* part = dynamic_cast<TsgmPrefabPart*>(object);
    TsgmSegment* segment = part ? part->GetSegment() : nullptr;
    TWall* wall = segment ? segment->GetWall() : nullptr;
    TgeoShell2D* shell = wall ? wall->GetShell() : nullptr;
    if (!shell)
        return;
    TsgmPrefabPartDepictions& depictions = TsgmPrefabPartDepictions::Instance();
    const std::string variant = SolidVariantOf(*part);
    // Both sizes must exceed 0.005; exactly 0.005 is not enough, and the negated comparisons
    // reject NaN as well.
    if (!depictions.GetDepictPartOverhang(variant) || !(part->GetWidth() > 0.005) || !(part->GetHeight() > 0.005))
        return;
    std::string crayon;
    depictions.GetPartOverhangCrayon(variant, crayon);
    const auto plan = part->GetFaces(true).GetPlanPolygon().CreateCopy();
    // A copy is taken because the footprint is transformed in place and the shell's own outline
    // must stay as it is. The transform brings it into the frame of the part's plan, so that the
    // subtraction compares like coordinates.
    const auto footprint = shell->GetFaces().GetOutline().CreateCopy();
    if (auto toLocal = shell->GetPlanToLocalTransform())
        footprint->Transform(*toLocal);
    // What remains is the plan outside the wall: a plan from 0 to 1.5 along a wall from 0 to 1.2
    // leaves one loop from 1.2 to 1.5. A null result ends the loop at its first test.
    const auto overhang = plan->Subtract(*footprint, 1e-6, 1e-6);
    for (int i = 0; overhang && i < overhang->GetCount(); ++i)
    {
        auto line = std::make_unique<Tv2dPolyline>(*overhang->GetLoop(i), true, false);
        line->SetLevel(20);
        viewManager.AddObject(std::move(line), owner, crayon, 3, viewManager.DefaultViewList);
    }
}

// --- start code -----------------------------------------------------------------------

void RegisterPartPainters()
{
    TsgmPrefabPartDepictions& depictions = TsgmPrefabPartDepictions::Instance();
    TvisPainterManager& painters = TvisPainterManager::Instance();
    painters.RegisterPainter("~.Elevation", std::make_unique<TsgmPrefabPartPainter>(TsgmLintel::StaticClass()));
    painters.RegisterPainter("~.Elevation", std::make_unique<TsgmRollerShutterPainter>());
    painters.RegisterPainter("~.Elevation", std::make_unique<TsgmPrefabPartPainter>(TsgmBrickedArea::StaticClass()));
    painters.RegisterPainter("~.Elevation", std::make_unique<TsgmPrefabPartPainter>(TsgmSpecialPart::StaticClass()));
    painters.RegisterPainter("~.Elevation",
                             std::make_unique<TsgmPrefabPartPainter>(TsgmBrickedLayer::StaticClass()));
    painters.RegisterPainter("~.Floor", std::make_unique<TsgmPrefabPartOverhangFloorPainter>(TsgmLintel::StaticClass()));
    painters.RegisterPainter("~.Floor",
                             std::make_unique<TsgmPrefabPartOverhangFloorPainter>(TsgmRollerShutter::StaticClass()));
    // the kinds registered with the role factory before this cluster existed
    if (TsgmRoleFactory::Exists())
        for (const TClassInfo* cls : kPartClasses)
            TsgmRoleFactory::Instance().SetDepictions(*cls, &depictions);
}

void UnregisterPartPainters()
{
    // The factory holds plain pointers to the cluster, so they are set to null here and do not
    // outlive it. The test keeps Instance from being called when there is no factory.
    if (TsgmRoleFactory::Exists())
        for (const TClassInfo* cls : kPartClasses)
            TsgmRoleFactory::Instance().SetDepictions(*cls, nullptr);
}

} // namespace sy
