#include "Model/Segments/sgmBrickPainters.h"

#include "Model/Segments/sgmBricks.h"
#include "Model/Segments/sgmSegments.h"

#include "Geometry2D/geoPolyLoops2D.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Geometry2D/geoShading2D.h"
#include "Geometry2D/geoSolids2D.h"
#include "Options/optEntries.h"
#include "Options/optWorkList.h"
#include "Root/wElements.h"
#include "Views/visCrayons.h"
#include "v2d/Attribs/v2dAttribs.h"
#include "v2d/Attribs/v2dColors.h"
#include "v2d/v2dNewTexts.h"
#include "v2d/v2dPolyHatch.h"
#include "v2d/v2dPolygons.h"
#include "v2d/v2dViewManager.h"

#include <cmath>

namespace sy
{

namespace
{
TsgmBrickDepictions* gBrickDepictions = nullptr;

constexpr double kPi = 3.14159265358979323846;

} // namespace

// --- depictions ------------------------------------------------------------------------

TsgmBrickDepictions::TsgmBrickDepictions(TAccessControl* control)
    : TsgmSolidDepictions("Depiction.Segments.NBricks", control)
{
    fDefaultCutFaceCrayon = "Elementschnittfacetten";
    fDefaultFillCrayon = "Elementf\xC3\xBCllung";
    fDefaultLineCrayon = "Umrandung";
    fDefaultHiddenCrayon = "Verdeckte Kanten";
}

TsgmBrickDepictions::~TsgmBrickDepictions()
{
    if (gBrickDepictions == this)
        gBrickDepictions = nullptr;
}

TsgmBrickDepictions& TsgmBrickDepictions::Instance()
{
    if (!gBrickDepictions)
        gBrickDepictions = ToptAppBase::Instance().CreateCluster<TsgmBrickDepictions>();
    return *gBrickDepictions;
}

bool TsgmBrickDepictions::Exists() noexcept
{
    return gBrickDepictions != nullptr;
}

void TsgmBrickDepictions::DefineEntries()
{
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
    o.push_back(DepictionOption(K::TextCrayon, "GapDimCrayon", "", gaps, general));
    o.push_back(DepictionOption(K::CheckBox, "ShowCentroid", "Schwerpunkt darstellen", centroid, general));
    ToptOptionDescription radius = DepictionOption(K::Double, "CentroidRadius", "Schwerpunktradius", centroid, general);
    radius.Unit = "m";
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

void TsgmBrickDepictions::ApplyLabelCrayon(const std::string& variant, Tv2dObject& object)
{
    ApplyNamed(variant, "LabelCrayon", TvisTextCrayonList::Instance(), object);
}

void TsgmBrickDepictions::ApplyManualCrayon(const std::string& variant, Tv2dObject& object)
{
    ApplyNamed(variant, "ManualCrayon", TvisLineCrayonList::Instance(), object, false);
}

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

double TsgmBrickDepictions::GetCentroidRadius(const std::string& variant)
{
    return SelectDepiction(variant).GetDouble("CentroidRadius");
}

double TsgmBrickDepictions::GetCombiFrameDistance(const std::string& variant)
{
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
    PaintBody(*brick, viewManager, owner);
    PaintSlots(*brick, viewManager, owner);
    PaintGrips(*brick, viewManager, owner);
    TsgmSegment* segment = brick->GetSegment();
    if (!segment || !segment->FindRepresentation("Lettering"))
        PaintLabel(*brick, viewManager, owner);
}

void TsgmBrickPainter::PaintSlotFace(TsgmRigidSolid& role, const TgeoPolygon2D& loop, TObject* owner,
                                     Tv2dViewManager& viewManager, double depth, bool front)
{
    auto* brick = dynamic_cast<TsgmBrick*>(&role);
    auto& depictions = static_cast<TsgmBrickDepictions&>(*Depictions);
    const std::string variant = SolidVariantOf(role);
    if (!brick || !depictions.GetDepictShadows(variant))
        return;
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

void TsgmBrickPainter::PaintBody(TsgmSolid& role, Tv2dViewManager& viewManager, TObject* owner)
{
    auto& brick = static_cast<TsgmBrick&>(role);
    auto& depictions = static_cast<TsgmBrickDepictions&>(*Depictions);
    const std::string variant = SolidVariantOf(brick);
    const int viewList = viewManager.DefaultViewList;
    // The faces cache switches its gap mode on every other query: keep copies.
    const auto outlineCopy = brick.GetFaces(true).GetOutline().CreateCopy();
    const TgeoPolygon2D& outline = *outlineCopy;

    auto fill = std::make_unique<Tv2dPolyHatch>(outline, true);
    fill->SetOutlined(false);
    fill->SetLevel(58);
    depictions.ApplyCutFillCrayon(brick, *fill);
    viewManager.AddObject(std::move(fill), owner, std::string(), 3, viewList);

    const TgeoPolyLoops2D& loops = role.GetFaces(true).GetCutLineLoops();
    for (int i = 0; i < loops.GetCount(); ++i)
    {
        const TgeoPolygon2D& loop = *loops.GetLoop(i);
        auto line = std::make_unique<Tv2dPolyline>(loop, true, true);
        line->SetLevel(70);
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
    if (brick.Automatic)
        depictions.ApplyLineCrayon(variant, *border);
    else
        depictions.ApplyManualCrayon(variant, *border);
    viewManager.AddObject(std::move(border), owner, std::string(), 3, viewList);
}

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
        if (m < best)
        {
            x = p.X + dx / 2;
            y = m;
            h = dy > 1e-6 ? 2 : (dy < -1e-6 ? 0 : 1);
            best = m;
            found = true;
        }
    }
    return found;
}

void TsgmBrickPainter::PaintLabel(TsgmBrick& brick, Tv2dViewManager& viewManager, TObject* owner)
{
    // The rotated-brick indicator needs the calculation value "part.rotated",
    // which no module answers yet: the label is the brick's own.
    const std::string text = brick.Label;
    if (text.empty())
        return;
    double x = 0, y = 0;
    uint8_t h = 1;
    if (!FindLabelAnchor(brick, x, y, h))
        return;
    auto label = std::make_unique<Tv2dNewText>(true);
    label->SetTextString(text);
    static_cast<TsgmBrickDepictions&>(*Depictions).ApplyLabelCrayon(SolidVariantOf(brick), *label);
    label->AdoptCrayonHeight();
    double angle = 0;
    uint8_t vert = 0;
    if (text.size() >= 3 && brick.GetHeight() > brick.GetWidth() + 0.001)
    {
        angle = kPi / 2;
        h = 0;
        vert = 2;
    }
    label->SetText(text, x, y, angle, 1);
    label->SetHorzAlign(h);
    label->SetVertAlign(vert);
    label->SetLevel(80);
    viewManager.AddObject(std::move(label), owner, std::string(), 3, viewManager.DefaultViewList);
}

// --- start code -----------------------------------------------------------------------

void RegisterBrickCrayons()
{
    const TColorRef grey = ColorRef(128, 128, 128), silver = ColorRef(192, 192, 192);
    auto fill = [&](const char* name, TColorRef normal, TColorRef cad)
    {
        auto a = std::make_unique<Tv2DFillAttrib>("");
        for (int v = 0; v < 3; ++v)
            a->SetVariant(1, normal, normal, v, 0, 0);
        a->Color->UseSchemas(true);
        a->Color->SetColors(normal, kvisDefaultSelectionColor, grey, "", true);
        a->Color->SetColors(cad, kvisDefaultSelectionColor, silver, "CAD", false);
        TvisFillCrayonList::Instance().AddCrayon(std::move(a), name);
    };
    fill("Elementf\xC3\xBCllung", ColorRef(255, 255, 255), ColorRef(0, 0, 0));
    fill("Elementschnittfacetten", ColorRef(255, 255, 128), ColorRef(219, 189, 17));
    fill("Elementf\xC3\xBCllung Kappschnitt", ColorRef(255, 192, 96), ColorRef(176, 88, 0));
    fill("Elementf\xC3\xBCllung Schnittsteine", ColorRef(255, 255, 128), ColorRef(255, 255, 128));
    fill("Elementf\xC3\xBCllung konkave Steine", ColorRef(176, 198, 194), ColorRef(176, 198, 194));
    fill("Elementf\xC3\xBCllung geschlitzte Steine", ColorRef(168, 165, 201), ColorRef(168, 165, 201));

    auto line = [&](const char* name, TColorRef color, int32_t pixels, double printWidth)
    {
        auto a = std::make_unique<Tv2dLineAttrib>("");
        for (int v = 0; v < 3; ++v)
        {
            a->SetVariant(color, pixels, v, 0);
            a->SetPrintPen(color, v, printWidth);
        }
        a->Color->UseSchemas(true);
        a->Color->SetColors(color, color, grey, "", true);
        a->Color->SetColors(color, color, silver, "CAD", false);
        TvisLineCrayonList::Instance().AddCrayon(std::move(a), name);
    };
    line("Manuelle Elemente", ColorRef(204, 90, 6), 2, 0.35);
    line("Elementkombinationen", ColorRef(255, 128, 64), 2, 0.5);
}

void RegisterBrickPainters()
{
    RegisterBrickCrayons();
    // bricks registered their kind before this cluster existed
    if (TsgmRoleFactory::Exists())
        TsgmRoleFactory::Instance().SetDepictions(TsgmBrick::StaticClass(), &TsgmBrickDepictions::Instance());
    else
        TsgmBrickDepictions::Instance();
    TvisPainterManager::Instance().RegisterPainter("~.Elevation", std::make_unique<TsgmBrickPainter>());
}

void UnregisterBrickPainters()
{
    if (TsgmRoleFactory::Exists())
        TsgmRoleFactory::Instance().SetDepictions(TsgmBrick::StaticClass(), nullptr);
}

} // namespace sy
