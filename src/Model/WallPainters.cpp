/*
 * Draws walls in the floor plan, its preview, the elevation and the section strip. Each painter
 * takes the wall's shell, builds polylines, hatches and texts from its outlines, has
 * TWallDepictions style them for the wall's variant and hands them to the view manager, where the
 * level decides what lies above what. Segments and slots are reached through replaceable
 * functions, the seams, so a picture lacks them until these are set. The settings are one shared
 * instance. RegisterWallPainters must run before the views can find these painters, and
 * UnregisterWallPainters releases the settings at the end.
 */
#include "Model/WallPainters.h"

#include "Geometry2D/geoBase2D.h"
#include "Geometry2D/geoBoundingBox2D.h"
#include "Geometry2D/geoEdgeList2D.h"
#include "Geometry2D/geoInterlockVoids2D.h"
#include "Geometry2D/geoInterlocks2D.h"
#include "Geometry2D/geoIntervalls2D.h"
#include "Geometry2D/geoLine2D.h"
#include "Geometry2D/geoOBB2D.h"
#include "Geometry2D/geoPoint2D.h"
#include "Geometry2D/geoPolyLoops2D.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Geometry2D/geoShellViewports2D.h"
#include "Geometry2D/geoShells2D.h"
#include "Geometry2D/geoTransform2D.h"
#include "Model/modInterlocks.h"
#include "Model/modShellDepictions.h"
#include "Model/modShellObjects.h"
#include "Model/modShellViews.h"
#include "Model/modWall.h"
#include "Model/modWallLayers.h"
#include "Options/optTranslation.h"
#include "Root/wRepresentations.h"
#include "Utils/utlAssert.h"
#include "Utils/utlTraceLog.h"
#include "Views/dimDepictions.h"
#include "Views/visCrayons.h"
#include "v2d/Attribs/v2dAttribs.h"
#include "v2d/Attribs/v2dExtHatchAttribs.h"
#include "v2d/Attribs/v2dExtLineAttribs.h"
#include "v2d/Attribs/v2dExtTextAttribs.h"
#include "v2d/Attribs/v2dTextAttribs.h"
#include "v2d/Render/v2dCanvas.h"
#include "v2d/v2dDimLines.h"
#include "v2d/v2dGroups.h"
#include "v2d/v2dLines.h"
#include "v2d/v2dNewTexts.h"
#include "v2d/v2dPoints.h"
#include "v2d/v2dPolyHatch.h"
#include "v2d/v2dPolygons.h"
#include "v2d/v2dViewManager.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace sy
{

namespace
{
constexpr double kWallPaintersTol = 1e-6;
// A static inside the function is made at the first call, so other static objects may use it
// whatever their order of construction. Instance, Exists and DestroySingleton all work on this one
// pointer, and null means that no settings exist.
std::unique_ptr<TWallPainterSettings>& SettingsSlot()
{
    static std::unique_ptr<TWallPainterSettings> instance;
    return instance;
}

// Until SetWallPainterSeams is called this holds the default functions, which may be empty; the
// painters therefore test a function before they call it or put their own in its place.
TWallPainterSeams& WallPaintersSeams()
{
    static TWallPainterSeams seams;
    return seams;
}

std::string VariantOf(TWall& wall)
{
    std::string variant;
    wall.GetDepiction(variant);
    return variant;
}

// A null object also ends in the exception, since the cast of null is null. Callers can use the
// reference without a test of their own.
TWall& WallOf(TObject* object)
{
    auto* wall = dynamic_cast<TWall*>(object);
    if (wall == nullptr)
        throw EInvalidCast("Invalid class typecast");
    return *wall;
}

// A view manager without a canvas counts as no screen, so what is meant for the screen alone is
// left out there.
bool IsScreen(const Tv2dViewManager& vm)
{
    return vm.Canvas != nullptr && vm.Canvas->GetDeviceKind() == dkScreen;
}

// Pops a pushed transform on every exit path.
struct TPushedTransform
{
    Tv2dViewManager& Vm;
    TPushedTransform(Tv2dViewManager& vm, const TgeoTransform2D& t) : Vm(vm) { vm.PushTransform(t); }
    ~TPushedTransform() { Vm.PopTransform(); }
    // A copy would pop the same transform a second time and upset the stack of the view manager,
    // so copying is ruled out.
    TPushedTransform(const TPushedTransform&) = delete;
    TPushedTransform& operator=(const TPushedTransform&) = delete;
};

// The polyline gets its level here but no crayon; the caller applies the depiction's style before
// it gives the line to the view manager.
std::unique_ptr<Tv2dPolyline> Outline(const TgeoPolygon2D& polygon, bool closed, bool pickable, int level)
{
    auto line = std::make_unique<Tv2dPolyline>(polygon, closed, pickable);
    line->SetLevel(level);
    return line;
}

// With outlined set the hatch draws its own border; the painters that add a separate polyline for
// the border pass false.
std::unique_ptr<Tv2dPolyHatch> Hatch(const TgeoPolygon2D& polygon, bool pickable, int level, bool outlined)
{
    auto hatch = std::make_unique<Tv2dPolyHatch>(polygon, pickable);
    hatch->SetLevel(level);
    hatch->SetOutlined(outlined);
    return hatch;
}

// The loop cut into the heights of the interlock's zones.
std::unique_ptr<TgeoPolyLoops2D> ClipInterlockBands(const TgeoPolygon2D& loop, const TgeoIntervallList2D* zones)
{
    auto result = TgeoPolyLoops2D::Create();
    // No list means no limit in height, and the loop comes back whole. An empty list is different:
    // it has no zone to cut with, so the result is empty too.
    if (zones == nullptr)
    {
        result->AppendLoop(loop.CreateCopy());
        return result;
    }
    for (int i = 0; i < zones->Count(); ++i)
    {
        const TgeoIntervall2D* zone = zones->GetItem(i);
        // The band reaches 1000 to either side, so that for a loop within that width the zone's
        // heights alone do the cutting. A loop from 0 to 2 in height with the zones 0 to 0.5 and 1
        // to 1.5 gives two pieces, each 0.5 high.
        auto band = TgeoPolygon2D::CreateRect(-1000, zone->Min, 1000, zone->Max);
        auto parts = loop.Intersect(*band, kWallPaintersTol, kWallPaintersTol);
        for (int j = 0; j < parts->GetCount(); ++j)
            parts->GetLoop(j)->Mark = loop.Mark;
        result->TakeLoops(*parts);
    }
    return result;
}

// The loops united where they touch or overlap, each kept as it is when
// the union fails to close.
std::vector<std::unique_ptr<TgeoPolygon2D>> JoinedLoops(std::unique_ptr<TgeoPolyLoops2D> loops)
{
    std::vector<std::unique_ptr<TgeoPolygon2D>> joined;
    // A single loop has nothing to join and goes straight to the result, and an empty set gives an
    // empty vector.
    if (loops->GetCount() > 1)
    {
        // The union works between two sets, so the first loop moves into a set of its own and is
        // combined with all the rest. If no usable union comes back, it is appended to the others
        // again; no loop is lost, but the first is then the last.
        auto first = TgeoPolyLoops2D::Create();
        first->AppendLoop(loops->ExtractLoop(0));
        auto united = first->CombineLoops(*loops, '+', kWallPaintersTol);
        if (united && !united->IsEmpty())
            loops = std::move(united);
        else
            loops->AppendLoop(first->ExtractLoop(0));
    }
    // Extraction takes the loop out of the set, so index 0 is a new loop in each round and the set
    // runs empty.
    while (!loops->IsEmpty())
        joined.push_back(loops->ExtractLoop(0));
    return joined;
}

// The part of the interlock's zone inside the shell's outline.
std::unique_ptr<TgeoPolygon2D> InterlockPlanOutline(TgeoInterlock2D& interlock, TgeoShell2D& shell, bool withGaps)
{
    // The outline has to be of the same kind as the zone polygon below, both with gaps or both
    // without, or the cut would not follow the edges that are drawn.
    const TgeoPolygon2D& outline = withGaps ? shell.GetFaces().GetOutline() : shell.GetFaces().GetBaseOutline();
    auto zone = interlock.GetZonePolygon(shell, withGaps);
    if (!zone)
        return nullptr;
    zone->Normalize(kWallPaintersTol);
    auto parts = zone->Intersect(outline, kWallPaintersTol, kWallPaintersTol);
    // A zone that misses the outline gives no part and a zone that is cut up gives several. Both
    // yield null, which the section painter takes as nothing to outline.
    if (parts->GetCount() != 1)
        return nullptr;
    return parts->ExtractLoop(0);
}

} // namespace

void SetWallPainterSeams(const TWallPainterSeams& seams)
{
    WallPaintersSeams() = seams;
}

const TWallPainterSeams& WallPainterSeams()
{
    return WallPaintersSeams();
}

// --- settings

TWallPainterSettings& TWallPainterSettings::Instance()
{
    // The settings are made at the first request. Exists looks at the same pointer without making
    // anything, so a caller can ask without bringing the instance to life.
    auto& slot = SettingsSlot();
    if (!slot)
        slot = std::make_unique<TWallPainterSettings>();
    return *slot;
}

bool TWallPainterSettings::Exists() noexcept
{
    return SettingsSlot() != nullptr;
}

void TWallPainterSettings::DestroySingleton()
{
    // The move empties the slot before the object dies at the end of this block. The destructor
    // asserts exactly that, so the order matters. A later call of Instance makes new settings with
    // default values.
    std::unique_ptr<TWallPainterSettings> gone = std::move(SettingsSlot());
}

TWallPainterSettings::~TWallPainterSettings()
{
    // Deleting the instance while the slot still points to it would leave a dangling pointer for
    // the next call of Instance. DestroySingleton is the way to release it.
    SY_ASSERT(SettingsSlot().get() != this, "TWallPainterSettings is singleton!");
}

// --- the body in the floor plan

void TShellFloorPainter::Paint(TgeoShell2D& shell, TgeoInterlockList2D* interlocks, Tv2dViewManager& vm,
                               const std::string& variant, TObject* owner)
{
    TWallDepictions& d = TWallDepictions::Instance();
    // This one flag chooses the outline with or without gaps for the pieces as well as for the
    // plain body, so that both branches below draw the same extent.
    const bool gaps = d.GetShowGapsInFloorView(variant);
    std::unique_ptr<TgeoPolyLoops2D> loops;
    if (interlocks != nullptr)
        loops = interlocks->GetInterlockPieces(shell, gaps, kWallPaintersTol);
    else
    {
        loops = TgeoPolyLoops2D::Create();
        auto body = (gaps ? shell.GetFaces().GetOutline() : shell.GetFaces().GetBaseOutline()).CreateCopy();
        // Mark 0 makes the plain body pass as a piece of the running masonry in the loop below,
        // which reads the kind from the mark.
        body->Mark = 0;
        loops->AppendLoop(std::move(body));
    }

    // The base outline is drawn even when gaps are shown. At level 48 it lies under the fills at
    // 50 and 51, so it shows where no fill covers it.
    auto base = Outline(shell.GetFaces().GetBaseOutline(), true, true, 48);
    d.ApplyFloorBoundary(variant, *base);
    vm.AddObject(std::move(base), owner, "", 3, -1);

    // The body and the pieces the wall lays through a crossing in the course
    // the plan shows (kind 2) are one masonry: their outline is drawn round
    // them together, so that no line of the wall's own stands across the
    // joint. The pieces it leaves to the partner there (kind 1) keep their
    // outline in the hidden edges' crayon, under that of the partner's
    // running course; a cut-away piece (kind -1) keeps its outline below
    // every fill.
    auto visible = TgeoPolyLoops2D::Create();
    // Traced for the four kinds: 0 and 2 are collected for the joined outline, 1 gets a line at
    // level 61 and a fill, -1 gets a line at level 49 and no fill. The last argument of the fill
    // tells the depiction that a piece of kind 1 is meant.
    for (int i = 0; i < loops->GetCount(); ++i)
    {
        const TgeoPolygon2D& loop = *loops->GetLoop(i);
        const int kind = loop.Mark;
        if (kind == 0 || kind == 2)
            visible->AppendLoop(loop.CreateCopy());
        else
        {
            auto line = Outline(loop, true, true, kind == 1 ? 61 : 49);
            d.ApplyHiddenBoundary(variant, *line);
            vm.AddObject(std::move(line), owner, "", 3, -1);
        }
        if (kind == -1)
            continue;
        // Kind 2 is filled at level 51, one above the others, so that where two walls cross the
        // running course covers a fill at level 50 that lies under it.
        auto hatch = Hatch(loop, true, kind == 2 ? 51 : 50, false);
        d.ApplyFloorFill(variant, *hatch, kind == 1);
        vm.AddObject(std::move(hatch), owner, "", 0, -1);
    }
    // Level 62 puts the joined outline above the hidden edges at 61. The set is moved in and must
    // not be used afterwards.
    for (const auto& loop : JoinedLoops(std::move(visible)))
    {
        auto line = Outline(*loop, true, true, 62);
        d.ApplyFloorBoundary(variant, *line);
        vm.AddObject(std::move(line), owner, "", 3, -1);
    }
}

// --- the wall number of the floor plan

TFloorWallNumber::TFloorWallNumber()
    : fAnchor(std::make_unique<TgeoPoint2D>(0, 0)), fNormal(std::make_unique<TgeoPoint2D>(0, 1))
{
}

TFloorWallNumber::~TFloorWallNumber() = default;

// False means that the shell has no mid line. The ident and the variant are already set by then,
// but the anchor is not, so the caller must not paint the label.
bool TFloorWallNumber::Setup(TWall& wall, TgeoShell2D& shell, double position)
{
    fIdent = wall.Ident();
    fVariant = VariantOf(wall);
    auto mid = shell.GetMidLine(false);
    if (!mid)
        return false;
    fAngle = mid->GetAngle();
    double x = 0, y = 0;
    mid->GetPointAt(x, y, true, position);
    double nx = 0, ny = 0;
    mid->GetNormal(nx, ny, true, true);
    // Angle and normal must turn together: the triangle is placed by the angle, the text by the
    // normal. With angle 0 and normal (0, 1) the other side gives pi and (0, -1), and the
    // triangle's base at (0, h) turns to (0, -h) as well.
    if (wall.GetViewSide() == 1)
    {
        fAngle += std::numbers::pi;
        nx = -nx;
        ny = -ny;
    }
    // The anchor leaves the mid line for the face on the label's side. It uses the normal after
    // the turn above; with a thickness of 0.3 it moves by 0.15.
    if (TWallDepictions::Instance().GetDirectionOnEdge(fVariant))
    {
        const double half = shell.GetThickness() / 2;
        x += nx * half;
        y += ny * half;
    }
    fAnchor->SetXY(x, y);
    fNormal->SetXY(nx, ny);
    return true;
}

// The shape is built upright at the origin with its tip at (0, 0). A height of 0.4 and a tangent
// of 0.5 for half the tip's angle give the base corners (-0.2, 0.4) and (0.2, 0.4).
std::unique_ptr<TgeoPolygon2D> TFloorWallNumber::CreateTriangle() const
{
    TWallDepictions& d = TWallDepictions::Instance();
    const double h = d.GetDirectionHeight(fVariant);
    const double t = d.GetDirectionHalfAngleTan(fVariant);
    auto triangle = TgeoPolygon2D::Create();
    triangle->AppendXY(0, 0);
    triangle->AppendXY(-t * h, h);
    triangle->AppendXY(t * h, h);
    // the tip on the wall; the turned y axis is the label's normal
    TgeoTransform2D place;
    // The turn comes before the shift, while the tip is still at the origin. In the other order
    // the anchor itself would be swung round the origin of the plan.
    place.Rotate(fAngle);
    place.Translate(fAnchor->X, fAnchor->Y);
    triangle->Transform(place);
    return triangle;
}

void TFloorWallNumber::PaintTriangle(Tv2dViewManager& vm, TObject* owner)
{
    TWallDepictions& d = TWallDepictions::Instance();
    auto triangle = CreateTriangle();
    // The fill has no border of its own; the outline follows one level higher, so that the fill
    // does not cover the inner half of the line.
    auto hatch = Hatch(*triangle, true, fTriangleLevel, false);
    d.ApplyDirectionFilling(fVariant, *hatch);
    vm.AddObject(std::move(hatch), owner, "", 0, -1);
    auto line = Outline(*triangle, true, true, fTriangleLevel + 1);
    d.ApplyDirectionBoundary(fVariant, *line);
    vm.AddObject(std::move(line), owner, "", 0, -1);
    // The grip is added as a selection object at the anchor, the tip of the triangle, and not
    // among the ordinary objects of the drawing.
    vm.AddSelectionObject(std::make_unique<Tv2dGrip>(10, fAnchor->X, fAnchor->Y), owner, "GRIP_CRAYON", -1, -1,
                          1000);
}

void WallNumberAlignment(double angle, double viewAngle, int& horizontal, int& vertical)
{
    // One entry for each eighth of the turn between label and view, with the codes that TextRoom
    // explains. Sector 2, for instance, gives right and middle, sector 6 left and middle. The two
    // tables are read with one index and must be changed together.
    static const int kHorz[8] = {1, 2, 2, 2, 1, 0, 0, 0};
    static const int kVert[8] = {3, 3, 2, 0, 0, 0, 2, 3};
    // Minus pi and pi are the same direction, but the rest of the calculation could put them into
    // different sectors. Angles within 0.0172, about one degree, of minus pi are taken as pi, so
    // that a small rounding error does not make the number jump.
    if (std::fabs(angle + std::numbers::pi) < 0.0172)
        angle = std::numbers::pi;
    const double relative = SnapZero(NormalizeAngleSigned(angle - viewAngle));
    const int sector = CalcAngleSector(relative, std::numbers::pi / 180);
    // A sector outside 0 to 7 falls back to the first entry, which keeps the reading within the
    // tables.
    const int index = sector >= 0 && sector < 8 ? sector : 0;
    horizontal = kHorz[index];
    vertical = kVert[index];
}

void TFloorWallNumber::GetAlignment(double viewAngle, int& horizontal, int& vertical) const
{
    WallNumberAlignment(fAngle, viewAngle, horizontal, vertical);
}

// The distance runs from the anchor along the normal: over the triangle, then the free space. With
// 0.4 and 0.1 the text stands at 0.5. Text and leader both use this sum, so that the leader meets
// the number.
double WallNumberTextDistance(const std::string& variant)
{
    TWallDepictions& d = TWallDepictions::Instance();
    return d.GetDirectionHeight(variant) + d.GetDirectionTextDist(variant);
}

std::unique_ptr<Tv2dNewText> CreateWallNumberText(const std::string& ident, const std::string& variant,
                                                  const TgeoPoint2D& anchor, double angle,
                                                  const TgeoPoint2D& normal, double viewAngle, int level)
{
    TWallDepictions& d = TWallDepictions::Instance();
    const double distance = WallNumberTextDistance(variant);
    // The product with the distance is the true shift as long as the normal has length 1, which
    // the callers have to see to.
    const double x = anchor.X + normal.X * distance;
    const double y = anchor.Y + normal.Y * distance;
    auto text = std::make_unique<Tv2dNewText>(true);
    double textAngle = angle;
    int horizontal = 1, vertical = 3;
    // An aligned number follows the view and takes its anchor corner from the tables. Any other
    // number follows the wall's angle, stays centred and changes nothing but its vertical code.
    if (d.GetAlignedWallNumber(variant))
    {
        textAngle = viewAngle;
        WallNumberAlignment(angle, viewAngle, horizontal, vertical);
    }
    else
        vertical = d.GetWallNumberInDirection(variant) ? 0 : 3;
    text->SetText(ident, x, y, textAngle, -1);
    text->SetHorzAlign(static_cast<uint8_t>(horizontal));
    text->SetVertAlign(static_cast<uint8_t>(vertical));
    text->SetLevel(level);
    d.ApplyWallNumberFont(variant, *text);
    return text;
}

// The leader starts at the anchor, and t is its end as a share of the 10 m reach. It begins with
// the text distance, so 0.5 gives 0.05, and grows as far as the line crosses the label's box.
std::unique_ptr<TgeoLine2D> WallNumberLeaderThroughBox(const TgeoPoint2D& anchor, const TgeoPoint2D& normal,
                                                       double textDistance, const TgeoBoundingBox2D& box)
{
    // 10 m along the normal, far beyond any label
    constexpr double kReach = 10;
    const double x1 = anchor.X, y1 = anchor.Y;
    const double dx = normal.X * kReach, dy = normal.Y * kReach;
    const TgeoLine2D leader(-1, x1, y1, x1 + dx, y1 + dy);
    double t = textDistance / kReach;
    // Without a valid box there is nothing to run through, and the leader ends at the text
    // distance.
    if (box.IsValid())
    {
        const double corners[4][2] = {
            {box.MinX, box.MinY}, {box.MaxX, box.MinY}, {box.MaxX, box.MaxY}, {box.MinX, box.MaxY}};
        // Taking the largest crossing leads the line to the far side of the box. For the normal
        // (0, 1) and a box from 0.5 to 0.75 above the anchor the crossings are 0.05 and 0.075, and
        // the line ends at 0.75. The remainder by 4 joins the last corner to the first.
        for (int i = 0; i < 4; ++i)
        {
            const TgeoLine2D edge(-1, corners[i][0], corners[i][1], corners[(i + 1) % 4][0],
                                  corners[(i + 1) % 4][1]);
            double u = 0, v = 0;
            if (leader.GetIntersectionParams(edge, u, 1e-6, v))
                t = std::max(t, u);
        }
    }
    // A distance that is infinite or not a number would put the end point nowhere; the leader then
    // shrinks to the anchor.
    if (!std::isfinite(t))
        t = 0;
    return std::make_unique<TgeoLine2D>(-1, x1, y1, x1 + t * dx, y1 + t * dy);
}

std::unique_ptr<Tv2dNewText> TFloorWallNumber::CreateText(double viewAngle)
{
    return CreateWallNumberText(fIdent, fVariant, *fAnchor, fAngle, *fNormal, viewAngle, fTextLevel);
}

// The result is the upright box round the text as it is turned, so for a slanted text it is larger
// than the text itself.
TgeoBoundingBox2D TextRoom(Tv2dNewText& text, Tv2dCanvas& canvas)
{
    TgeoBoundingBox2D box;
    const double w = text.GetTextWidth(&canvas), h = text.GetTextHeight(&canvas);
    // Written as a negation, the test also catches a size that is not a number. The box that comes
    // back then is not valid, and callers check for that.
    if (!(w > 0) || !(h > 0))
        return box;
    // along the text from its anchor by the horizontal code (0 left, 1
    // centre, 2 right), across by the vertical one (0 bottom, 2 middle, 3
    // top), then turned by the text's angle about the anchor
    const double t0 = text.HorzAlign == 1 ? -w / 2 : text.HorzAlign == 2 ? -w : 0;
    // For a text 1 wide and 0.25 high with the codes centre and top, the room runs from -0.5 to
    // 0.5 along the text and from -0.25 to 0 across it, before the turn.
    const double s0 = text.VertAlign == 2 ? -h / 2 : text.VertAlign == 3 ? -h : 0;
    const double angle = text.Angle * text.Direction;
    const double c = std::cos(angle), sn = std::sin(angle);
    for (const double t : {t0, t0 + w})
        for (const double u : {s0, s0 + h})
            box.IncludeXY(text.Anchor.X + t * c - u * sn, text.Anchor.Y + t * sn + u * c);
    return box;
}

// The margin is a share of the glyphs' height, the room's smaller side
// whichever way the text turns: the blank beside a text's first and last
// glyph does not grow with the number of glyphs.
double TextRoomMargin(const TgeoBoundingBox2D& box)
{
    // A room of 1 by 0.25 gives 0.03, and so does the same text upright with 0.25 by 1.
    return 0.12 * std::min(box.GetWidth(), box.GetHeight());
}

// Clips the line from a to b against the room less its margin. Points on the line are a + t * (b -
// a), and t0 to t1 is the stretch still inside; it starts as 0 to 1 and each of the four sides may
// shorten it. The line strikes if a stretch is left, and a mere touch of the shrunken room counts.
bool TextRoomStruck(const TgeoBoundingBox2D& box, double ax, double ay, double bx, double by)
{
    const double m = TextRoomMargin(box);
    const double x0 = box.MinX + m, x1 = box.MaxX - m, y0 = box.MinY + m, y1 = box.MaxY - m;
    double t0 = 0, t1 = 1;
    const double dx = bx - ax, dy = by - ay;
    for (const auto& [p, q] :
         {std::pair{-dx, ax - x0}, std::pair{dx, x1 - ax}, std::pair{-dy, ay - y0}, std::pair{dy, y1 - ay}})
    {
        // The line runs parallel to this side, or has no length at all. It can then be ruled out
        // by its place alone, and the division below would fail.
        if (p == 0)
        {
            if (q < 0)
                return false;
            continue;
        }
        // A negative p means that the line enters over this side, a positive one that it leaves.
        // For a shrunken room from 0 to 1 both ways, the line from (-1, 0.5) to (1, 0.5) enters at
        // 0.5 and leaves at 1, so it strikes.
        const double t = q / p;
        if (p < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return false;
    }
    return true;
}

// An empty set of lines strikes nothing.
bool TextRoomStruck(const TgeoBoundingBox2D& room, const TLineSegments& lines)
{
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::array<double, 4>& l) { return TextRoomStruck(room, l[0], l[1], l[2], l[3]); });
}

void AddLoopEdges(const TgeoPolygon2D& loop, TLineSegments& lines)
{
    const int n = loop.GetCount();
    // The closing edge from the last point to the first is included. A loop with fewer than two
    // points adds nothing, and one with two points adds its edge there and back.
    for (int i = 0; n >= 2 && i < n; ++i)
    {
        const TgeoPoint2D& p = *loop.GetPoint(i);
        const TgeoPoint2D& q = *loop.GetPoint(loop.NextIndex(i));
        lines.push_back({p.X, p.Y, q.X, q.Y});
    }
}

std::unique_ptr<TgeoLine2D> TFloorWallNumber::CreateLeader(Tv2dViewManager& vm)
{
    // the text exactly as PaintText adds it, laid out by the canvas it is drawn on
    const double viewAngle = vm.HasTransform() ? -vm.GetTransform()->GetAngle() : 0.0;
    TgeoBoundingBox2D box;
    // Without a canvas the text cannot be measured; the box stays invalid and the leader ends at
    // the text distance.
    if (vm.Canvas)
        CreateText(viewAngle)->AddBounds(box, vm.Canvas);
    return WallNumberLeaderThroughBox(*fAnchor, *fNormal, WallNumberTextDistance(fVariant), box);
}

void TFloorWallNumber::PaintText(Tv2dViewManager& vm, TObject* owner)
{
    // The negative of the view's own turn cancels it, so that aligned numbers stay level in a
    // turned view. A view turned by 30 degrees gives -30.
    const double viewAngle = vm.HasTransform() ? -vm.GetTransform()->GetAngle() : 0.0;
    vm.AddObject(CreateText(viewAngle), owner, "", 3, -1);
}

void TFloorWallNumber::Paint(Tv2dViewManager& vm, TObject* owner)
{
    PaintTriangle(vm, owner);
    PaintText(vm, owner);
}

void TFloorWallNumber::AddTextBounds(TgeoBoundingBox2D& box, Tv2dCanvas& canvas)
{
    // The text is measured as for a view that is not turned; the view's angle does not enter these
    // bounds.
    CreateText(0)->AddBounds(box, &canvas);
}

// --- the floor plan painter

TFloorWallPainter::TFloorWallPainter(const TClassInfo& modelClass, bool exclusive)
    : TwElementPainter(modelClass, exclusive), fShellPainter(std::make_unique<TShellFloorPainter>())
{
}

TFloorWallPainter::~TFloorWallPainter() = default;

void TFloorWallPainter::PaintShell(TWall& wall, Tv2dViewManager& vm, TObject* owner)
{
    if (TgeoShell2D* shell = wall.GetShell())
        fShellPainter->Paint(*shell, wall.GetInterlocks(), vm, VariantOf(wall), owner);
}

void TFloorWallPainter::PaintSegments(TWall& wall, Tv2dViewManager& vm, TObject* owner)
{
    TgeoShell2D* shell = wall.GetShell();
    const auto& isSegment = WallPaintersSeams().IsSegment;
    TwObjectList* children = wall.ChildrenIfAny();
    if (shell == nullptr || !isSegment || children == nullptr)
        return;
    // The segments' coordinates belong to the wall. The pushed transform carries them into the
    // plan for as long as this block lasts, and its destructor takes it away again.
    auto toPlan = shell->GetLocalToPlanTransform();
    TPushedTransform pushed(vm, *toPlan);
    TvisPainterList& painters = GetPainterList();
    // The loop runs over a copy of the list, so a painter that adds or removes children does not
    // disturb it. The objects themselves have to stay alive until the loop ends.
    const std::vector<TwObject*> items = children->Items();
    for (TwObject* child : items)
        if (isSegment(child))
            painters.PaintObject(child, vm, owner);
}

void TFloorWallPainter::PaintWallNumber(TWall& wall, TgeoShell2D& shell, double position, Tv2dViewManager& vm,
                                        TObject* owner)
{
    if (!TWallPainterSettings::Instance().ShowWallNumbers())
        return;
    TFloorWallNumber label;
    // Paint relies on what Setup stores, so a label whose Setup fails is dropped here.
    if (!label.Setup(wall, shell, position))
        return;
    // Number and triangle, whose outline takes level 71, lie above the wall's outlines, which go
    // up to 62. The text is above the triangle.
    label.SetTextLevel(75);
    label.SetTriangleLevel(70);
    label.Paint(vm, owner);
}

void TFloorWallPainter::PaintPositionMarks(TWall& wall, Tv2dViewManager& vm, TObject* owner)
{
    TgeoShell2D* shell = wall.GetShell();
    if (shell == nullptr)
        return;
    TmodShellPositionPainter marks(vm, owner);
    marks.PaintPreview(shell->GetFaces().GetTrapezoid(), wall.GetPosition().GetKind(0),
                       wall.GetPosition().GetKind(1));
}

void TFloorWallPainter::PaintChangeFlag(TWall& wall, Tv2dViewManager& vm, TObject* owner)
{
    const std::string variant = VariantOf(wall);
    TWallDepictions& d = TWallDepictions::Instance();
    // The depiction decides from the variant, the pending change and the state of the parquetry
    // whether the flag appears.
    if (!d.ShowChangeFlag(variant, wall.IsChangePending(), wall.IsParquetryValid()))
        return;
    TgeoShell2D* shell = wall.GetShell();
    auto mid = shell != nullptr ? shell->GetMidLine(false) : nullptr;
    if (!mid)
        return;
    double x = 0, y = 0;
    // The flag stands at the same position on the mid line as the wall number, in axes turned with
    // the wall.
    mid->GetPointAt(x, y, true, wall.FloorNumberPosition);
    TgeoTransform2D place;
    place.Rotate(wall.GetAxisAngle());
    place.Translate(x, y);
    TPushedTransform pushed(vm, place);
    double s = d.GetAutoChangeFlagSize(variant);
    // Every corner is a multiple of s, so the negative size turns the flag half round its foot to
    // the other side of the wall. A size of 0.4 gives (0, 0), (0, 0.4), (0.4, 0.3) and (0, 0.2),
    // and -0.4 gives the same points with both signs changed.
    if (wall.GetViewSide() == 0)
        s = -s;
    auto flag = TgeoPolygon2D::Create();
    flag->AppendXY(0, 0);
    flag->AppendXY(0, s);
    flag->AppendXY(s, 0.75 * s);
    flag->AppendXY(0, 0.5 * s);

    // The flag's colour is an attribute of its own, made once per paint.
    auto attrib = std::make_unique<Tv2DFillAttrib>("");
    const TColorRef color = d.GetAutoChangeFlagColor(variant);
    // The three variants 0 to 2 share one colour, so that the flag looks alike in each of them.
    for (int v = 0; v < 3; ++v)
        attrib->SetVariant(1, 0x000000, color, v, 0, 0);
    auto polygon = std::make_unique<Tv2dPolygon>(*flag, false);
    polygon->SetAttrib(std::move(attrib));
    polygon->SetLevel(101);
    vm.AddObjectOnTop(std::move(polygon), owner, "", 3, -1);
    // The line stays open: closing it would run from the middle of the pole back to its foot,
    // where the first side has already drawn.
    auto pole = Outline(*flag, false, false, 101);
    vm.AddObjectOnTop(std::move(pole), owner, "", 3, -1);
}

void TFloorWallPainter::PaintBounds(TWall& wall, Tv2dViewManager& vm, TObject* owner, const std::string& crayon,
                                    double margin)
{
    TgeoShell2D* shell = wall.GetShell();
    if (shell == nullptr)
        return;
    // The margin widens the box beyond the shell, and the box turns with the wall. It is added on
    // top, so its level counts among the objects there and not against the fills of the same
    // level.
    auto box = shell->GetOrientedBox(margin);
    vm.AddObjectOnTop(Outline(box->GetPolygon(), true, true, 50), owner, crayon, 3, -1);
}

void TFloorWallPainter::PaintShellAndSegments(TWall& wall, Tv2dViewManager& vm, TObject* owner, bool withBounds,
                                              const std::string& crayon, double margin)
{
    PaintShell(wall, vm, owner);
    PaintSegments(wall, vm, owner);
    if (withBounds)
        PaintBounds(wall, vm, owner, crayon, margin);
}

void TFloorWallPainter::PaintObject(TObject* object, Tv2dViewManager& vm, TObject* owner, TvisPainterList&)
{
    TWall& wall = WallOf(object);
    PaintShell(wall, vm, owner);
    PaintSegments(wall, vm, owner);
    if (TgeoShell2D* shell = wall.GetShell())
        PaintWallNumber(wall, *shell, wall.FloorNumberPosition, vm, owner);
    // Position marks and flag are aids for editing. They are left out on paper and also when the
    // wall is painted on behalf of another owner.
    if (owner == &wall && IsScreen(vm))
    {
        PaintPositionMarks(wall, vm, owner);
        PaintChangeFlag(wall, vm, owner);
        if (wall.IsSelected())
            vm.SelectOwner(owner);
    }
    PaintRepresentations(&wall, vm, owner);
}

void TFloorWallPainter::AddOutlineBounds(TObject* object, const TgeoTransform2D& transform, TgeoBoundingBox2D& box)
{
    if (TgeoShell2D* shell = WallOf(object).GetShell())
    {
        // The transform works on a copy, because the outline belongs to the shell and later
        // painting reads it again. This is the outline with gaps, so the bounds include them.
        auto copy = shell->GetFaces().GetOutline().CreateCopy();
        copy->Transform(transform);
        box.IncludePolygon(*copy);
    }
}

void TFloorWallPainter::AddOutlineLoops(TObject* object, const TgeoTransform2D& transform, TgeoPolyLoops2D& loops)
{
    if (TgeoShell2D* shell = WallOf(object).GetShell())
    {
        auto copy = shell->GetFaces().GetOutline().CreateCopy();
        copy->Transform(transform);
        // The set takes over the copy and receives the tolerance for adding it.
        loops.AddLoop(std::move(copy), kWallPaintersTol);
    }
}

// --- preview

void TFloorWallPreviewPainter::PaintObject(TObject* object, Tv2dViewManager& vm, TObject* owner, TvisPainterList&)
{
    TWall& wall = WallOf(object);
    TgeoShell2D* shell = wall.GetShell();
    if (shell == nullptr)
        return;
    const std::string variant = VariantOf(wall);
    TWallDepictions& d = TWallDepictions::Instance();
    // Nothing in the preview can be picked apart from what the label adds, and crossings and
    // segments are not drawn. The fill takes the outline with gaps, the line above it the one
    // without.
    auto hatch = Hatch(shell->GetFaces().GetOutline(), false, 50, true);
    d.ApplyFloorFill(variant, *hatch, false);
    vm.AddObject(std::move(hatch), owner, "", 3, -1);
    auto base = Outline(shell->GetFaces().GetBaseOutline(), true, false, 60);
    d.ApplyFloorBoundary(variant, *base);
    vm.AddObject(std::move(base), owner, "", 3, -1);
    TFloorWallNumber label;
    if (label.Setup(wall, *shell, wall.FloorNumberPosition))
    {
        label.SetTextLevel(75);
        label.SetTriangleLevel(70);
        // The triangle alone shows the direction of the wall; the number itself is not painted
        // here.
        label.PaintTriangle(vm, owner);
    }
}

// --- elevation

std::unique_ptr<TgeoPolyLoops2D> TElevationWallPainter::GetGapLoops(const TgeoShell2D& shell)
{
    // The gaps are found as a difference: a copy of the elevation outline is widened at its ends,
    // and the original is taken away from it. A wall 4 by 2.5 with a gap of 0.01 at one end leaves
    // a strip 0.01 wide and 2.5 high.
    auto grown = shell.ElevationOutline().CreateCopy();
    grown->Normalize(kWallPaintersTol);
    if (grown->GetCount() < 3)
        return TgeoPolyLoops2D::Create();
    // The width is taken before any edge moves; the second call below still looks for the far end
    // at its old place.
    const double w = grown->GetMaxX() - grown->GetMinX();
    const bool side = shell.GetSideFlag();
    // The side flag tells which end of the wall lies at x = 0 in the elevation, so seen from the
    // other side the two offsets change places.
    const double atZero = side ? shell.GetStartOffset() : shell.GetEndOffset();
    const double atWidth = side ? shell.GetEndOffset() : shell.GetStartOffset();
    bool moved = false;
    auto moveEdges = [&](double gap, bool atStart)
    {
        if (!(gap > 0.0001))
            return;
        for (int i = 0; i < grown->GetCount(); ++i)
        {
            // An end edge must be vertical, lie at x = 0 or x = w and run the right way: down at
            // the start, up at the far end. The direction keeps other vertical edges at the same
            // x, which run the opposite way, from being moved. The test expects an outline that
            // begins at x = 0.
            const TgeoPoint2D& p = *grown->GetPoint(i);
            double dx = 0, dy = 0;
            if (!grown->GetEdgeVector(i, dx, dy, false) || std::fabs(dx) >= 0.0001)
                continue;
            const bool fits = atStart ? (dy < -0.0001 && std::fabs(p.X) < 0.0001)
                                      : (dy > 0.0001 && std::fabs(p.X - w) < 0.0001);
            if (fits)
            {
                grown->OffsetEdge(i, true, gap);
                moved = true;
            }
        }
    };
    moveEdges(atZero, true);
    moveEdges(atWidth, false);
    // With no edge moved the copy equals the original, so the costly difference is skipped. The
    // result is an empty set and not null, so the caller can loop over it at once.
    if (!moved)
        return TgeoPolyLoops2D::Create();
    return grown->Subtract(shell.ElevationOutline(), kWallPaintersTol, kWallPaintersTol);
}

void TElevationWallPainter::PaintBody(TWall& wall, const std::string& variant, Tv2dViewManager& vm, TObject* owner)
{
    // Level 10 is the lowest in the elevation, so the crossings, layer lines and outlines come to
    // lie on the body.
    auto hatch = Hatch(wall.GetShell()->ElevationOutline(), false, 10, true);
    hatch->Subject = &wall;
    TWallDepictions::Instance().ApplyElevationBody(variant, *hatch);
    vm.AddObject(std::move(hatch), owner, "", 3, -1);
}

void TElevationWallPainter::PaintInterlocks(TWall& wall, const std::string& variant, Tv2dViewManager& vm,
                                            TObject* owner)
{
    TgeoInterlockList2D* interlocks = wall.GetInterlocks();
    // The shell is taken without a test, here as in the other steps of the elevation, because
    // PaintObject returns early for a wall without one.
    TgeoShell2D& shell = *wall.GetShell();
    if (interlocks == nullptr)
        return;
    TWallDepictions& d = TWallDepictions::Instance();
    bool hasLayers = false;
    // Whether the wall has layers matters below for the filling of the voids; a missing list
    // counts as none.
    if (auto intervals = wall.GetLayers().GetLayerIntervals(0))
        hasLayers = !intervals->IsEmpty();
    for (int i = 0; i < interlocks->Count(); ++i)
    {
        TgeoInterlock2D& interlock = *interlocks->GetInterlock(i);
        // the heights, relative to the wall, in which the partner is toothed
        std::unique_ptr<TgeoIntervallList2D> zones = TmodInterlock::GetInterlockZones(interlock, false, 0.0001);
        TgeoInterlockFaces2D& faces = interlock.GetFaces();
        auto faceLoops = TgeoPolyLoops2D::Create();
        if (interlock.IsInner())
        {
            if (auto full = faces.GetElevationFull(kWallPaintersTol))
                faceLoops->TakeLoops(*full);
            if (auto slants = faces.GetElevationSlants(shell, kWallPaintersTol))
                faceLoops->TakeLoops(*slants);
        }
        else if (auto band = GetInterlockElevationBand(interlock, shell, true, kWallPaintersTol))
        {
            // The face cache needs both boundaries (it would fail on a wall
            // end, and the wall would go undrawn): at an end the band runs
            // to the wall's own end line.
            faceLoops->TakeLoops(*band);
        }
        // Each face loop is cut to the toothed heights before it is drawn. The mark is read from
        // the uncut loop, and marks 2 and 4 take the crayon for hidden edges.
        for (int j = 0; j < faceLoops->GetCount(); ++j)
        {
            const TgeoPolygon2D& faceLoop = *faceLoops->GetLoop(j);
            auto pieces = ClipInterlockBands(faceLoop, zones.get());
            for (int k = 0; k < pieces->GetCount(); ++k)
            {
                auto line = Outline(*pieces->GetLoop(k), true, true, 30);
                if (faceLoop.Mark == 2 || faceLoop.Mark == 4)
                    d.ApplyHiddenElevationEdges(variant, *line);
                else
                    d.ApplyElevationBoundary(variant, *line);
                vm.AddObject(std::move(line), owner, "", 3, -1);
            }
        }
        auto voids = GetInterlockVoidLoops(interlock, shell, kWallPaintersTol);
        // A void is filled when the crossing has mode -1 or the wall has layers, and then if the
        // depiction wants it. Its outline is drawn in either case.
        const bool fill = (interlock.Mode == -1 || hasLayers) && d.GetFillInterlockVoids(variant);
        for (int j = 0; j < voids->GetCount(); ++j)
        {
            auto pieces = ClipInterlockBands(*voids->GetLoop(j), zones.get());
            for (int k = 0; k < pieces->GetCount(); ++k)
            {
                if (fill)
                {
                    // Level 20 lies between the body at 10, which it has to cover, and the
                    // outlines at 30.
                    auto hatch = Hatch(*pieces->GetLoop(k), false, 20, false);
                    d.ApplyInterlockVoidFill(variant, *hatch);
                    vm.AddObject(std::move(hatch), owner, "", 3, -1);
                }
                auto line = Outline(*pieces->GetLoop(k), true, true, 30);
                d.ApplyElevationBoundary(variant, *line);
                vm.AddObject(std::move(line), owner, "", 3, -1);
            }
        }
    }
}

void TElevationWallPainter::PaintEndFaces(TWall& wall, const std::string& variant, Tv2dViewManager& vm,
                                          TObject* owner)
{
    TgeoInterlockList2D* interlocks = wall.GetInterlocks();
    TgeoShellFaces2D& faces = wall.GetShell()->GetFaces();
    TWallDepictions& d = TWallDepictions::Instance();
    for (bool atStart : {true, false})
    {
        // An end with a crossing is left to PaintInterlocks; drawing it here as well would put a
        // second set of lines there.
        if (interlocks != nullptr && (atStart ? interlocks->HasStartInterlock() : interlocks->HasEndInterlock()))
            continue;
        // The call below sets this flag for the whole end, and it then chooses between the visible
        // and the hidden crayon for each of its loops. It starts anew for each end.
        bool seen = false;
        auto loops = atStart ? faces.GetStartBandLoops(seen, true, true, kWallPaintersTol)
                             : faces.GetEndBandLoops(seen, true, true, kWallPaintersTol);
        if (!loops)
            continue;
        for (int i = 0; i < loops->GetCount(); ++i)
        {
            auto line = Outline(*loops->GetLoop(i), true, true, 30);
            if (seen)
                d.ApplyElevationBoundary(variant, *line);
            else
                d.ApplyHiddenElevationEdges(variant, *line);
            vm.AddObject(std::move(line), owner, "", 3, -1);
        }
    }
}

void TElevationWallPainter::PaintLayers(TWall& wall, const std::string& variant, Tv2dViewManager& vm,
                                        TObject* owner)
{
    TWallDepictions& d = TWallDepictions::Instance();
    // Layer lines are a help on the screen and do not go to paper, whatever the depiction says.
    if (!IsScreen(vm) || !d.GetShowLayers(variant))
        return;
    auto intervals = wall.GetLayers().GetLayerIntervals(0);
    if (!intervals)
        return;
    std::string handle;
    d.GetLayerCrayon(variant, handle);
    auto outline = wall.GetShell()->ElevationOutline().CreateCopy();
    for (int i = 0; i < intervals->Count(); ++i)
    {
        // A line is drawn at the lower bound of each interval. The intervals 0 to 0.25 and 0.25 to
        // 0.5 give lines at 0 and 0.25; the upper bound of the last one gets none of its own.
        const double y = intervals->GetItem(i)->Min;
        // The line is far longer than a wall and is then cut to the parts inside the outline.
        // Where the outline has a notch at this height, several shorter lines come out.
        TgeoLine2D across(-1, -1000, y, 1000, y);
        TgeoEdgeList2D parts;
        outline->GetPartsInside(across, parts, kWallPaintersTol);
        for (int j = 0; j < parts.GetCount(); ++j)
        {
            auto line = std::make_unique<Tv2dLine>(*parts.GetEdge(j), true);
            line->SetLevel(11);
            vm.AddObject(std::move(line), owner, handle, 3, -1);
        }
    }
}

void TElevationWallPainter::PaintGaps(TWall& wall, const std::string& variant, Tv2dViewManager& vm,
                                      TObject* owner)
{
    TWallDepictions& d = TWallDepictions::Instance();
    if (!d.GetDepictGaps(variant))
        return;
    // A wall without gaps gives an empty set, and nothing is drawn.
    auto loops = GetGapLoops(*wall.GetShell());
    for (int i = 0; i < loops->GetCount(); ++i)
    {
        auto hatch = Hatch(*loops->GetLoop(i), false, 10, false);
        d.ApplyGapFill(variant, *hatch);
        vm.AddObject(std::move(hatch), owner, "", 3, -1);
        // The line is left open, so the side between the last and the first point is not drawn.
        // Level 11 puts it just above the fill.
        auto line = Outline(*loops->GetLoop(i), false, true, 11);
        d.ApplyGapLine(variant, *line);
        vm.AddObject(std::move(line), owner, "", 3, -1);
    }
}

void TElevationWallPainter::PaintObject(TObject* object, Tv2dViewManager& vm, TObject* owner, TvisPainterList&)
{
    TWall& wall = WallOf(object);
    if (wall.GetShell() == nullptr)
        return;
    // From here on the shell is known to exist, and the steps below depend on it.
    const std::string variant = VariantOf(wall);
    PaintBody(wall, variant, vm, owner);
    PaintInterlocks(wall, variant, vm, owner);
    PaintEndFaces(wall, variant, vm, owner);
    PaintLayers(wall, variant, vm, owner);
    auto outline = Outline(wall.GetShell()->ElevationOutline(), true, true, 40);
    TWallDepictions::Instance().ApplyElevationBoundary(variant, *outline);
    PaintGaps(wall, variant, vm, owner);
    vm.AddObject(std::move(outline), owner, "", 3, -1);
    PaintRepresentations(&wall, vm, owner);
}

// --- the wall number of the partial floor plan

TElevationWallNumber::TElevationWallNumber(TgeoShell2D& shell, std::string ident, std::string variant,
                                           TvisShellViewport& viewport, bool withTriangle, double position)
    : fAnchor(std::make_unique<TgeoPoint2D>(0, 0)), fWithTriangle(withTriangle), fVariant(std::move(variant)),
      fIdent(std::move(ident)), fPosition(position)
{
    // If the label finds no place, fValid keeps its initial value and Paint draws nothing, so the
    // caller needs no test of its own.
    Setup(shell, viewport);
}

TElevationWallNumber::~TElevationWallNumber() = default;

void TElevationWallNumber::Setup(TgeoShell2D& shell, TvisShellViewport& viewport)
{
    SY_ASSERT(dynamic_cast<TvisShellTopViewport*>(&viewport) != nullptr,
              "TElevationWallNumber: the viewport must be a plan section");
    auto clipped = viewport.ClipPolygon(shell.GetFaces().GetBaseOutline());
    // The number needs one connected piece of wall in the strip. A wall that lies outside it, or
    // that the strip cuts into several pieces, gets none.
    if (clipped->GetCount() != 1)
        return;
    auto mid = shell.GetMidLine(false);
    if (!mid)
        return;
    // The clipped loop is already in the coordinates of the strip, so the mid line has to be
    // brought there before the two are compared.
    viewport.TransformLine(*mid);
    TgeoEdgeList2D parts;
    clipped->GetLoop(0)->GetPartsInside(*mid, parts, kWallPaintersTol);
    if (parts.GetCount() != 1)
        return;
    TgeoLine2D line = *parts.GetEdge(0);
    // With its triangle the label may sit on the lower edge instead of the mid line; a thickness
    // of 0.3 lowers it by 0.15. A label without a triangle stays in the middle of the wall.
    if (fWithTriangle && TWallDepictions::Instance().GetSectionDirectionOnEdge(fVariant))
        line.Translate(0, -shell.GetThickness() / 2);
    double x = 0, y = 0;
    // The position is taken on the part inside the strip and not on the whole mid line, so the
    // number stays in view when the wall is cut off.
    line.GetPointAt(x, y, true, fPosition);
    fAnchor->SetXY(x, y);
    fValid = true;
}

void TElevationWallNumber::ClearOfLines(Tv2dNewText& text, Tv2dViewManager& vm) const
{
    // The number stands where no line of the section runs through it: under
    // its marker, else a little lower, else a little to the side, the
    // nearest such place.
    if (fLines.empty() || !vm.Canvas)
        return;
    const TgeoBoundingBox2D box = TextRoom(text, *vm.Canvas);
    if (!box.IsValid())
        return;
    // the numbers the section shows already: none on another
    std::vector<TgeoBoundingBox2D> others;
    // Numbers are recognised by their level. Just those already added are found, so a wall painted
    // later gives way to the earlier ones and never the other way round.
    vm.Groups.ForEachGroup(
        [&](const Tv2dGroup& group)
        {
            for (const auto& node : group.Objects)
                if (auto* other = dynamic_cast<Tv2dNewText*>(node->GetObject()); other && other->Level == fTextLevel)
                    if (const TgeoBoundingBox2D room = TextRoom(*other, *vm.Canvas); room.IsValid())
                        others.push_back(room);
        });
    auto struck = [&](double dx, double dy)
    {
        // The room is moved and not measured again, since a shift changes neither the size nor the
        // turn of the text.
        TgeoBoundingBox2D moved = box;
        moved.Translate(dx, dy);
        if (TextRoomStruck(moved, fLines))
            return true;
        // a quarter of the height apart at least: the glyphs reach a little
        // beyond the font's height
        const double g = box.GetHeight() / 4;
        // Two rooms collide if they overlap in both directions once the other is widened by g.
        // With a height of 0.2 the texts keep at least 0.05 apart in one direction.
        for (const TgeoBoundingBox2D& o : others)
            if (o.MinX - g < moved.MaxX && moved.MinX < o.MaxX + g && o.MinY - g < moved.MaxY &&
                moved.MinY < o.MaxY + g)
                return true;
        return false;
    };
    if (!struck(0, 0))
        return;
    // The lower limit keeps the step above zero, so that each try is at a new place.
    const double step = std::max(box.GetHeight(), 1e-3) / 2;
    // The ident is copied first, because SetText replaces the string of the same text.
    const std::string ident = text.GetText();
    for (int k = 1; k <= 12; ++k)
    {
        // With the step s the tries are s down, s right, 2s down, s left, 3s down, 2s right and so
        // on, up to 12s down and 6s to the side. If none is free the text stays where it was.
        const double side = ((k + 1) / 2) * step * (k % 2 ? 1 : -1);
        for (const auto& [dx, dy] : {std::pair{0.0, -k * step}, std::pair{side, 0.0}})
            if (!struck(dx, dy))
            {
                text.SetText(ident, text.Anchor.X + dx, text.Anchor.Y + dy, text.Angle, text.Direction);
                return;
            }
    }
}

void TElevationWallNumber::Paint(Tv2dViewManager& vm, TObject* owner)
{
    if (!fValid)
        return;
    TWallDepictions& d = TWallDepictions::Instance();
    const double s = d.GetFloorElevationScale(fVariant);
    const double h = d.GetSectionDirectionHeight(fVariant);
    auto text = std::make_unique<Tv2dNewText>(false);
    // The text hangs from the base of the triangle, which lies s * h below the anchor: 0.2 for a
    // scale of 0.5 and a height of 0.4. Without a triangle it is centred on the anchor itself.
    text->SetText(fIdent, fAnchor->X, fAnchor->Y - (fWithTriangle ? s * h : 0.0), 0, 1);
    text->SetVertAlign(fWithTriangle ? 3 : 2);
    text->SetHorzAlign(1);
    d.ApplySectionWallNumberFont(fVariant, *text);
    text->AdoptCrayonHeight();
    // A crayon that keeps its heights to itself (world heights of a plain
    // text crayon) lends them to the text, so that they can be scaled.
    if (!text->FontHeight)
        if (auto* plain = dynamic_cast<Tv2dTextAttrib*>(text->GetAttrib());
            plain && plain->GetHeight(0).Mode == 1 && plain->GetHeight(1).Mode == 1 && plain->GetHeight(2).Mode == 1)
        {
            // The heights are copied into an object of the text's own, so that the scaling below
            // leaves the crayon, which other texts may use, as it is. This is done if all three
            // heights have mode 1.
            auto heights = std::make_unique<Tv2dVectorFontHeight>();
            heights->SetHeights(plain->GetHeight(0).Height, plain->GetHeight(1).Height, plain->GetHeight(2).Height);
            text->SetFontHeight(std::move(heights));
        }
    // screen and paper alike: the number shrinks with the triangle
    if (text->FontHeight)
        text->FontHeight->Scale(s);
    text->SetLevel(fTextLevel);
    // The text must have its font and final height by now, since its room is measured here. It
    // must also not be in the view yet, or it would find itself among the other numbers and always
    // give way.
    ClearOfLines(*text, vm);
    vm.AddObject(std::move(text), owner, "", 3, -1);
    if (!fWithTriangle)
        return;
    const double hs = s * h;
    const double t = d.GetSectionDirectionHalfAngleTan(fVariant);
    auto triangle = TgeoPolygon2D::Create();
    // The tip is at the anchor and the base lies below it, at the height where the text begins.
    // The width shrinks with the scale as well, so the shape stays the same.
    triangle->AppendXY(fAnchor->X, fAnchor->Y);
    triangle->AppendXY(fAnchor->X - t * hs, fAnchor->Y - hs);
    triangle->AppendXY(fAnchor->X + t * hs, fAnchor->Y - hs);
    // outlined: its fill alone ("Standard" is white) vanishes on the wall's body
    auto hatch = Hatch(*triangle, false, fTriangleLevel, true);
    d.ApplyDirectionFilling(fVariant, *hatch);
    vm.AddObject(std::move(hatch), owner, "", 3, -1);
}

// --- the partial floor plan

bool TWallSectionPainter::Intersects(TObject* object, const TgeoOBB2D& box, const TgeoShellViewport2D&)
{
    // Null, an object that is no wall and a wall without a shell all count as not touching the
    // box. The test uses the turned box of the shell without a margin, so it is quick but coarser
    // than the outline.
    auto* wall = dynamic_cast<TWall*>(object);
    TgeoShell2D* shell = wall != nullptr ? wall->GetShell() : nullptr;
    if (shell == nullptr)
        return false;
    return shell->GetOrientedBox(0)->Intersects(box);
}

void TWallSectionPainter::DimensionSlots(const TgeoBoundingBox2D& box, TgeoPolyLoops2D& slotLoops,
                                         const std::string& variant, TvisShellViewport& viewport, TObject* owner)
{
    // A function set from outside takes over the drawing of the chains; otherwise the one below
    // builds an ordinary dimension line. Both get the direction as a line of which the two end
    // points count.
    auto add = WallPaintersSeams().AddSlotDimChain;
    if (!add)
        add = [](const TgeoLine2D& along, const std::vector<TgeoPoint2D>& points, const std::string& dimVariant,
                 Tv2dViewManager& vm, TObject* owner)
        {
            TDimDepictions& dims = TDimDepictions::Instance();
            auto chain = dims.CreateDimLine(dimVariant, false);
            chain->SetDirectionPoints(along.P1, along.P2);
            for (const TgeoPoint2D& p : points)
                chain->AddPoint(p);
            chain->AddToView(vm, dims.GetDimLineCrayon(dimVariant), dims.GetElevationFont(dimVariant), 1, -1, owner,
                             50, nullptr);
        };
    TWallDepictions& d = TWallDepictions::Instance();
    TgeoBoundingBox2D area;
    // The chains are placed at the edges of the visible area, or of the whole plan polygon if the
    // viewport has no clip area.
    area.IncludePolygon(viewport.ClipPolygonArea() != nullptr ? *viewport.ClipPolygonArea()
                                                              : viewport.Geometry().GetPlanPolygon());
    const double mid = (area.MinX + area.MaxX) / 2;
    const double distance = d.GetSlotDimDistance(variant);
    const std::string dimVariant = d.GetSlotDimDepiction(variant);
    Tv2dViewManager& vm = viewport.ViewManager();
    auto vertices = [](const TgeoPolygon2D& loop)
    {
        std::vector<TgeoPoint2D> points;
        for (int i = 0; i < loop.GetCount(); ++i)
            points.push_back(*loop.GetPoint(i));
        return points;
    };
    if (d.GetDimSlotsVertical(variant))
    {
        // Sorting changes the order in the caller's set. It is needed because the count n below
        // splits the list into the slots left of the middle and the rest.
        slotLoops.SortByMinX();
        int n = 0;
        for (int i = 0; i < slotLoops.GetCount(); ++i)
            if (slotLoops.GetLoop(i)->GetMinX() < mid)
                ++n;
        double x = area.MinX;
        // The slot nearest the middle gets the chain at the edge, and those further out follow at
        // the set distance. For an area from 0 to 10, a distance of 0.5 and slots at 1, 3 and 7,
        // slot 3 is dimensioned at x = 0, slot 1 at -0.5 and slot 7 at 10.
        for (int i = n - 1; i >= 0; --i, x -= distance)
            add(TgeoLine2D(-1, x, 0, x, 1), vertices(*slotLoops.GetLoop(i)), dimVariant, vm, owner);
        x = area.MaxX;
        for (int i = n; i < slotLoops.GetCount(); ++i, x += distance)
            add(TgeoLine2D(-1, x, 0, x, 1), vertices(*slotLoops.GetLoop(i)), dimVariant, vm, owner);
    }
    if (d.GetDimSlotsHorizontal(variant))
    {
        // One chain along the upper edge takes the two ends of the wall and all corners of the
        // slots. It measures along x, so the ends can have the height 0.
        std::vector<TgeoPoint2D> points{TgeoPoint2D(box.MinX, 0), TgeoPoint2D(box.MaxX, 0)};
        for (int i = 0; i < slotLoops.GetCount(); ++i)
            for (const TgeoPoint2D& p : vertices(*slotLoops.GetLoop(i)))
                points.push_back(p);
        add(TgeoLine2D(-1, 0, area.MaxY, 1, area.MaxY), points, dimVariant, vm, owner);
    }
}

namespace
{
// The outlines of the floor's walls as the section strip draws them.
TLineSegments SectionWallLines(TWall& wall, TvisShellViewport& viewport)
{
    // The walls are the children of this wall's owner, so the wall's own outline is among them.
    // Without an owner the set is empty, and the number then stays at its first place.
    TLineSegments lines;
    TwObject* floor = wall.GetOwner();
    TwObjectList* walls = floor ? floor->ChildrenIfAny() : nullptr;
    if (!walls)
        return lines;
    for (TwObject* child : walls->Items())
        if (auto* other = dynamic_cast<TWall*>(child); other && other->GetShell())
            if (auto clipped = viewport.ClipPolygon(other->GetShell()->GetFaces().GetBaseOutline()))
                for (int i = 0; i < clipped->GetCount(); ++i)
                    AddLoopEdges(*clipped->GetLoop(i), lines);
    return lines;
}
} // namespace

void TWallSectionPainter::Paint(TObject* object, TvisShellViewport& viewport, TObject* owner, bool first)
{
    auto* wall = dynamic_cast<TWall*>(object);
    TgeoShell2D* shell = wall != nullptr ? wall->GetShell() : nullptr;
    if (shell == nullptr)
        return;
    Tv2dViewManager& vm = viewport.ViewManager();
    TWallDepictions& d = TWallDepictions::Instance();
    const std::string variant = VariantOf(*wall);
    const bool gaps = d.GetShowGapsInFloorView(variant);
    // The destructor clears the current layer however the function is left, so that later objects
    // do not end up on the layer set below.
    struct TLayerReset
    {
        Tv2dViewManager& Vm;
        ~TLayerReset() { Vm.ClearCurrentLayer(); }
    } reset{vm};
    if (!first)
        vm.SetCurrentLayer(viewport.PainterList().QualifyLayerName("Wände im Grundriß"));

    // body and slots
    std::unique_ptr<TgeoPolyLoops2D> body;
    if (TgeoInterlockList2D* interlocks = wall->GetInterlocks())
        body = interlocks->GetInterlockedOutline(*shell, gaps, false, kWallPaintersTol);
    else
    {
        body = TgeoPolyLoops2D::Create();
        body->AppendLoop((gaps ? shell->GetFaces().GetOutline() : shell->GetFaces().GetBaseOutline()).CreateCopy());
    }
    // The box is taken from transformed copies while the slots are still uncut, so the dimension
    // chain gets the full length of the wall. The body itself stays in plan coordinates for the
    // steps that follow.
    TgeoBoundingBox2D box;
    for (int i = 0; i < body->GetCount(); ++i)
    {
        auto copy = body->GetLoop(i)->CreateCopy();
        viewport.TransformPolygon(*copy);
        box.IncludePolygon(*copy);
    }
    auto slotLoops = TgeoPolyLoops2D::Create();
    if (WallPaintersSeams().SlotPlanPolygon)
        if (TwObjectList* children = wall->ChildrenIfAny())
        {
            auto toPlan = shell->GetLocalToPlanTransform();
            for (TwObject* child : children->Items())
            {
                auto slot = WallPaintersSeams().SlotPlanPolygon(child);
                if (!slot)
                    continue;
                // The order counts: the slot goes from the wall's coordinates into the plan, is
                // cut out of the body there, and only then goes on into the strip, where it is
                // dimensioned.
                slot->Transform(*toPlan);
                body = body->SubtractPolygon(*slot, kWallPaintersTol, kWallPaintersTol);
                viewport.TransformPolygon(*slot);
                slotLoops->AppendLoop(std::move(slot));
            }
        }
    if (first && !slotLoops->IsEmpty())
        DimensionSlots(box, *slotLoops, variant, viewport, owner);

    // hatches
    auto clipped = viewport.ClipLoops(*body);
    for (int i = 0; i < clipped->GetCount(); ++i)
    {
        auto hatch = Hatch(*clipped->GetLoop(i), true, 50, true);
        d.ApplyFloorFill(variant, *hatch, false);
        vm.AddObject(std::move(hatch), owner, "", 3, -1);
    }

    // outlines
    if (TgeoInterlockList2D* interlocks = wall->GetInterlocks())
        for (int i = 0; i < interlocks->Count(); ++i)
        {
            TgeoInterlock2D& interlock = *interlocks->GetInterlock(i);
            // cut away, or voided: nothing of it is left to outline
            if (interlock.Mode == -1 || !interlock.Active)
                continue;
            auto outline = InterlockPlanOutline(interlock, *shell, gaps);
            if (!outline)
                continue;
            // The outline of the crossing is in plan coordinates and may reach beyond the strip,
            // so it can fall into several pieces or none.
            auto pieces = viewport.ClipPolygon(*outline);
            for (int j = 0; j < pieces->GetCount(); ++j)
            {
                auto line = Outline(*pieces->GetLoop(j), true, true, 60);
                d.ApplyFloorBoundary(variant, *line);
                vm.AddObject(std::move(line), owner, "", 3, -1);
            }
        }
    if (first)
    {
        // The base outline is drawn whole, without clipping. At level 45 it lies under the hatches
        // at 50, so it shows outside them.
        auto base = shell->GetFaces().GetBaseOutline().CreateCopy();
        viewport.TransformPolygon(*base);
        auto line = Outline(*base, true, false, 45);
        d.ApplyFloorBoundary(variant, *line);
        vm.AddObject(std::move(line), owner, "", 3, -1);
    }

    // the segments' sections
    if (first && d.GetShowOpeningsInSection(variant) && WallPaintersSeams().SectionObject)
        if (TwObjectList* children = wall->ChildrenIfAny())
        {
            // The transform pushed last acts first: a segment's point goes from the wall into the
            // plan and then into the strip. The destructors take the two away in reverse order.
            TPushedTransform toView(vm, viewport.Transform());
            auto toPlan = shell->GetLocalToPlanTransform();
            TPushedTransform toPlanPushed(vm, *toPlan);
            auto painters = TvisPainterManager::Instance().CreatePainterList("~.ShellSection");
            for (TwObject* child : children->Items())
                if (TObject* section = WallPaintersSeams().SectionObject(child))
                    painters->PaintObject(section, vm, owner);
        }

    // the wall number
    if (first || TShellViewDefaults::Instance().GetDepictCWNumbers())
    {
        // Where first is set the label has its triangle; otherwise it is a bare number in the
        // middle of the wall, drawn if the defaults ask for it.
        TElevationWallNumber label(*shell, wall->Ident(), variant, viewport, first, wall->ElevationNumberPosition);
        // The lines must be set before Paint, which uses them to find a free place for the number.
        label.SetLines(SectionWallLines(*wall, viewport));
        label.SetTriangleLevel(70);
        label.SetTextLevel(75);
        label.Paint(vm, owner);
    }

    // representations through the shell view's lists
    TvisShellView& shellView = TvisShellView::Instance();
    TwRepresentationItems& items = wall->Representations();
    for (int i = 0; i < items.GetCount(); ++i)
    {
        TwRepresentation* representation = items.GetItem(i);
        if (representation == nullptr)
            continue;
        // Both lists are asked, so a representation with a painter in each is painted twice, and
        // one without a painter is passed over.
        for (TvisShellViewPainterList* list : {&shellView.SectionList(), &shellView.ElevationList()})
            if (TvisShellViewPainter* p = list->FindPainter(representation->ClassType()))
                p->Paint(representation, viewport, owner, first);
    }
}

// --- start

void DefineWallCrayons()
{
    // Sets the colours twice, for the default scheme and for "CAD". The two differ in the normal
    // colour alone; selected and pale are shared.
    auto setColors = [](Tv2dAttrib& a, TColorRef normal, TColorRef pale, TColorRef cadNormal)
    {
        a.Color->UseSchemas(true);
        a.Color->SetColors(normal, kvisDefaultSelectionColor, pale, "", true);
        a.Color->SetColors(cadNormal, kvisDefaultSelectionColor, pale, "CAD", false);
    };
    // hatch crayons: the walls' bodies are hatches, which draw with nothing else
    auto fill = [&](TColorRef normal, TColorRef cadNormal, TColorRef print, TColorRef printSelected,
                    TColorRef printPale)
    {
        // Screen and print have separate styles and colours in this crayon, so each of them has to
        // be set, or a body could look different on paper.
        auto a = std::make_unique<Tv2dPrintHatchAttrib>("");
        a->HatchStyle->SetSolid();
        a->PrintHatchStyle->SetSolid();
        setColors(*a, normal, 0xC0C0C0, cadNormal);
        a->PrintColor->SetColors(print, printSelected, printPale);
        return a;
    };
    TvisFillCrayonList::Instance().AddCrayon(fill(0xFFFFFF, 0x000000, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF), "Wandgrundriß");
    // Red is in the lowest byte: 0x8A is 138 for red and for green, and 0x75 is 117 for blue.
    const TColorRef elevation = 0x758A8A; // RGB(138,138,117)
    TvisFillCrayonList::Instance().AddCrayon(fill(elevation, elevation, elevation, 0xFFFFFF, 0xC0C0C0),
                                             "Wandansicht");

    const TColorRef layer = 0x7F9696; // RGB(150,150,127)
    // dotted, 0.15 mm on paper, printed selected and pale as on the screen
    auto layerLine = std::make_unique<Tv2dPrintLineAttrib>("");
    layerLine->ScreenStyle->SetAll(1, psDot);
    layerLine->PrintStyle->SetAll(psDot, 0.15);
    setColors(*layerLine, layer, 0xC0C0C0, layer);
    layerLine->PrintColor->SetColors(layer, kvisDefaultSelectionColor, 0xC0C0C0);
    TvisLineCrayonList::Instance().AddCrayon(std::move(layerLine), "Schichtgrenzen");

    // Wall numbers belong to the drawing: a world height of 0.25 on screen
    // and on paper (texts take their height only from such crayons; a plain
    // crayon left the printer's own font size, tiny on a sheet). Bold while
    // selected, black on paper.
    auto text = std::make_unique<Tv2dPrintTextAttrib>("");
    auto height = std::make_unique<Tv2dVectorFontHeight>();
    height->SetHeights(0.25, 0.25, 0.25);
    text->SetFontHeight(std::move(height));
    text->FontStyle->SetStyle(1, fsBold);
    text->PrintStyle->SetStyle(1, fsBold);
    setColors(*text, 0x000000, 0x808080, 0xFFFFFF);
    text->PrintColor->SetColor(0x000000, "", true);
    TvisTextCrayonList::Instance().AddCrayon(std::move(text), "Wandbeschriftung");
}

void RegisterWallPainters()
{
    LogDebug("init WallPainters");
    DefineWallCrayons();
    RegisterOptionTranslation("Walls", "Wände");
    // The results are not used; the calls create the shared objects now, at the start, and not
    // during the first painting.
    TWallPainterSettings::Instance();
    TWallDepictions::Instance();
    TvisPainterManager& painters = TvisPainterManager::Instance();
    // The first three painters are registered by the name of their view, so one wall looks
    // different in each. The section painter goes into the list of the shell view instead, which
    // TWallSectionPainter also searches for representations.
    painters.RegisterPainter("~.Floor", std::make_unique<TFloorWallPainter>(TWall::StaticClass(), true));
    painters.RegisterPainter("~.Elevation", std::make_unique<TElevationWallPainter>(TWall::StaticClass(), true));
    painters.RegisterPainter("~.Floor.Preview",
                             std::make_unique<TFloorWallPreviewPainter>(TWall::StaticClass(), true));
    TvisShellView::Instance().SectionList().Add(std::make_unique<TWallSectionPainter>(TWall::StaticClass()));
}

void UnregisterWallPainters()
{
    // The settings are released here in an orderly way, through the function that empties the slot
    // first. The registered painters and crayons are left as they are.
    TWallPainterSettings::DestroySingleton();
}

} // namespace sy
