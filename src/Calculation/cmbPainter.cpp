/*
 * Draws a wall combination into a view and holds the settings that steer the drawing. PaintObject
 * takes the combination's name as the variant, asks the settings cluster which parts are switched
 * on, and hands over to PaintOutline, PaintConnection and PaintCrane. Each of these builds view
 * objects, gives them a crayon through ApplyLineCrayon or ApplyFillCrayon and passes them to the
 * view manager. The bends of the connection line are worked out separately in ConnectionPoints,
 * from label ends and directions alone. The entry keys are plain strings shared by kGroups,
 * DefineEntries, the getters and the painter, so a renamed key has to change in all of them.
 */
#include "Calculation/cmbPainter.h"

#include "Calculation/cmbWallCombinations.h"
#include "Geometry2D/geoCircle2D.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Options/optClusterSlot.h"
#include "Options/optEntries.h"
#include "Views/visCrayonChoices.h"
#include "Views/visCrayons.h"
#include "v2d/Attribs/v2dColors.h"
#include "v2d/Attribs/v2dExtHatchAttribs.h"
#include "v2d/v2dCircles.h"
#include "v2d/v2dPoints.h"
#include "v2d/v2dPolyHatch.h"
#include "v2d/v2dPolygons.h"
#include "v2d/v2dViewManager.h"

#include <algorithm>
#include <cmath>

namespace sy
{

namespace
{
constexpr double kFarFromLabels = 3.5;  // beyond this the line turns before the labels
constexpr double kStepOut = 0.1;        // first bend beyond a label's end
// Added on top of kStepOut, so the bend then lies 0.1 + 0.25 = 0.35 beyond the label's end.
constexpr double kFurtherOut = 0.25;    // further out when the meeting point is far
constexpr double kParallel = 0.0172;    // about one degree
constexpr double kBoomHalfWidth = 0.015;

// One group on the option page: a switch and up to two crayon choices. Switch and Key must be
// names that DefineEntries declares.
struct TGroupEditors
{
    const char* Caption;
    const char* Switch;
    struct
    {
        // Null marks a slot without a crayon; FillDepictionPage skips it.
        const char* Key;
        // Chooses between the editor for fill crayons and the one for line crayons. It has to
        // agree with the Apply method the painter uses for the same key.
        bool Fill;
    } Crayons[2];
};

// The order here is the order of the groups on the page.
const TGroupEditors kGroups[] = {
    {"Hevorhebung", "DepictOutline", {{"OutlineCrayon", false}, {"FillCrayon", true}}},
    {"Ungültige Kombinationen", "DepictInvalid", {{"InvalidFillCrayon", true}, {nullptr, false}}},
    {"Verbindung", "DepictConnection", {{"LineCrayon", false}, {nullptr, false}}},
    {"Kranstellbereich", "DepictCraneLocation", {{"CraneLocationCrayon", true}, {nullptr, false}}},
    {"Kranauslegerradius", "DepictCraneRadius", {{"CraneRadiusCrayon", false}, {nullptr, false}}},
    {"Kranausleger", "DepictCraneBoom", {{"CraneBoomCrayon", false}, {nullptr, false}}},
    {"Kranschwenkradius", "DepictCraneSwivel", {{"CraneSwivelCrayon", false}, {nullptr, false}}},
};

// Also turns away NaN and infinity, which a plain comparison with zero would not do for infinity.
bool Usable(double value)
{
    return std::isfinite(value) && value > 0;
}

double Distance(const TgeoPoint2D& a, const TgeoPoint2D& b)
{
    return std::hypot(a.X - b.X, a.Y - b.Y);
}

// Where a + s u meets b + t v; false for parallel lines.
bool Meet(const TgeoPoint2D& a, const TgeoPoint2D& u, const TgeoPoint2D& b, const TgeoPoint2D& v, double& s,
          double& t)
{
    // Solves s u - t v = b - a by Cramer's rule. With a = (0,0), u = (1,0), b = (2,-1), v = (0,1)
    // the determinant is -1, s is 2 and t is 1, so the lines meet at (2,0).
    const double det = u.X * (-v.Y) - u.Y * (-v.X);
    // Guards the divisions below. On this exit s and t keep what the caller put in them.
    if (std::abs(det) < 1e-12)
        return false;
    const double rx = b.X - a.X, ry = b.Y - a.Y;
    s = (rx * (-v.Y) - ry * (-v.X)) / det;
    t = (u.X * ry - u.Y * rx) / det;
    return std::isfinite(s) && std::isfinite(t);
}

bool AreParallel(const TgeoPoint2D& u, const TgeoPoint2D& v)
{
    double diff = std::fmod(std::abs(std::atan2(u.Y, u.X) - std::atan2(v.Y, v.X)), M_PI);
    return diff <= kParallel || M_PI - diff <= kParallel;
}

} // namespace

// --- settings

TcmbWallCombinationDepictions::TcmbWallCombinationDepictions()
    : TDepictions(DepictionClusterPath("WallCombinations", "Wandkombinationen"))
{
}

TcmbWallCombinationDepictions::~TcmbWallCombinationDepictions() = default;

TcmbWallCombinationDepictions& TcmbWallCombinationDepictions::Instance()
{
    return ToptClusterSlot<TcmbWallCombinationDepictions>::Instance();
}

// The destructor of a combination asks this before it calls Instance, because the cluster may
// already have been released.
bool TcmbWallCombinationDepictions::Exists() noexcept
{
    return ToptClusterSlot<TcmbWallCombinationDepictions>::Exists();
}

void TcmbWallCombinationDepictions::Release()
{
    ToptClusterSlot<TcmbWallCombinationDepictions>::Release();
}

void TcmbWallCombinationDepictions::DefineEntries()
{
    // InvalidFillCrayon is left out of this list because it starts with a crayon name of its own.
    for (const char* key : {"LineCrayon", "FillCrayon", "OutlineCrayon", "CraneBoomCrayon", "CraneLocationCrayon",
                            "CraneRadiusCrayon", "CraneSwivelCrayon"})
        AddString(key, StandardName);
    AddBoolean("DepictOutline", true);
    AddBoolean("DepictConnection", true);
    // The four crane switches start off, so a crane shows up only after a variant's settings ask
    // for it.
    AddBoolean("DepictCraneRadius", false);
    AddBoolean("DepictCraneLocation", false);
    AddBoolean("DepictCraneSwivel", false);
    AddBoolean("DepictCraneBoom", false);
    AddBoolean("DepictInvalid", true);
    // RegisterInvalidFillCrayon puts a crayon of exactly this name into the fill list.
    AddString("InvalidFillCrayon", InvalidFillName);
    TDepictions::DefineEntries();
}

// Walks kGroups and adds, for each group, first the checkbox and then its crayon choices, all
// under the same group caption.
void TcmbWallCombinationDepictions::FillDepictionPage(ToptPageDescription& page)
{
    for (const TGroupEditors& g : kGroups)
    {
        ToptOptionDescription shown;
        shown.Editor = ToptEditorKind::CheckBox;
        shown.Entry = g.Switch;
        shown.Caption = "Darstellen";
        shown.Group = g.Caption;
        page.Options.push_back(std::move(shown));
        for (const auto& c : g.Crayons)
        {
            if (c.Key == nullptr)
                continue;
            page.Options.push_back(c.Fill ? TvisFillCrayonOption(c.Key).Describe(g.Caption, "")
                                          : TvisLineCrayonOption(c.Key).Describe(g.Caption, ""));
        }
    }
}

// The variant's entry holds only a crayon name; the attributes come from the crayon list, which
// looks the name up when the object is painted.
void TcmbWallCombinationDepictions::ApplyLineCrayon(const std::string& variant, const char* key, Tv2dObject& object)
{
    std::string name;
    SelectDepiction(variant).GetString(key, name);
    TvisLineCrayonList::Instance().ApplyCrayon(name, object);
}

void TcmbWallCombinationDepictions::ApplyFillCrayon(const std::string& variant, const char* key, Tv2dObject& object)
{
    std::string name;
    SelectDepiction(variant).GetString(key, name);
    TvisFillCrayonList::Instance().ApplyCrayon(name, object);
}

// --- connection line

std::vector<TgeoPoint2D> ConnectionPoints(const TgeoPoint2D& e0, const TgeoPoint2D& d0, const TgeoPoint2D& e1,
                                          const TgeoPoint2D& d1)
{
    // Distances along d0 and d1 are true lengths only because both are unit vectors.
    TgeoPoint2D p0(e0.X + kStepOut * d0.X, e0.Y + kStepOut * d0.Y);
    TgeoPoint2D p1(e1.X + kStepOut * d1.X, e1.Y + kStepOut * d1.Y);
    // Changes p0 and p1 themselves, so it may run only once and only as the last step before
    // returning.
    auto outward = [&]
    {
        p0.SetXY(p0.X + kFurtherOut * d0.X, p0.Y + kFurtherOut * d0.Y);
        p1.SetXY(p1.X + kFurtherOut * d1.X, p1.Y + kFurtherOut * d1.Y);
        return std::vector<TgeoPoint2D>{e0, p0, p1, e1};
    };
    // Needed twice: parallel leaders have no usable meeting point, and neither have the lines
    // across them.
    const bool parallel = AreParallel(d0, d1);
    double s = 0, t = 0;
    // Negative parameters mean that the leaders meet behind a label, where the line would run back
    // through the text. The small tolerance keeps a meeting point that lies right at a label's
    // end.
    if (!parallel && Meet(e0, d0, e1, d1, s, t) && s >= -1e-6 && t >= -1e-6)
    {
        // With e0 = (0,0), d0 = (1,0), e1 = (2,-1), d1 = (0,1) the meeting point is (2,0), at
        // distances 2 and 1, and becomes the only bend. With e1 = (5,-1) it lies 5 away from e0,
        // so the line takes the bends (0.35,0) and (5,-0.65) instead.
        const TgeoPoint2D x(e0.X + s * d0.X, e0.Y + s * d0.Y);
        if (std::max(Distance(x, e0), Distance(x, e1)) > kFarFromLabels)
            return outward();
        return {e0, x, e1};
    }
    // the lines across the leaders, through the first bends
    const TgeoPoint2D c0(-d0.Y, d0.X), c1(-d1.Y, d1.X);
    // For parallel leaders the two first bends are joined directly: ends (0,0) and (0,2) with
    // direction (1,0) give bends at (0.1,0) and (0.1,2).
    if (parallel || !Meet(p0, c0, p1, c1, s, t))
        return {e0, p0, p1, e1};
    const TgeoPoint2D y(p0.X + s * c0.X, p0.Y + s * c0.Y);
    if (std::max(Distance(y, e0), Distance(y, e1)) > kFarFromLabels)
        return outward();
    // Projects y onto the stretch from p0 to p1, where u is 0 at p0 and 1 at p1. The extra corner
    // is kept only if it falls strictly between them; otherwise the line would fold back.
    // Coinciding bends give u = 0, which avoids the division and drops the corner. For e0 = (0,0),
    // d0 = (1,0), e1 = (1,1), d1 = (0,1) y is (0.1,1.1) and u is about 0.6, so it stays.
    const double dx = p1.X - p0.X, dy = p1.Y - p0.Y, length2 = dx * dx + dy * dy;
    const double u = length2 > 0 ? ((y.X - p0.X) * dx + (y.Y - p0.Y) * dy) / length2 : 0;
    if (u <= 1e-6 || u >= 0.999999)
        return {e0, p0, p1, e1};
    return {e0, p0, y, p1, e1};
}

// --- painter

void TcmbWallCombinationPainter::PaintObject(TObject* object, Tv2dViewManager& viewManager, TObject* owner,
                                            TvisPainterList&)
{
    auto* combination = dynamic_cast<TcmbWallCombination*>(object);
    if (combination == nullptr)
        return;
    TcmbWallCombinationDepictions& d = TcmbWallCombinationDepictions::Instance();
    const std::string& variant = combination->Name;
    // An invalid combination can be shown even while outlines are switched off. PaintOutline then
    // picks the fill by IsInvalid.
    if (d.GetDepictOutline(variant) || (combination->IsInvalid() && d.GetDepictInvalid(variant)))
        PaintOutline(*combination, viewManager, owner);
    if (d.GetDepictConnection(variant))
        PaintConnection(*combination, viewManager, owner);
    PaintCrane(*combination, viewManager, owner);
    // Selection is handled only when the combination is painted as its own owner, not when it is
    // drawn on behalf of another object.
    if (owner == combination && combination->IsSelected())
        viewManager.SelectOwner(owner);
}

void TcmbWallCombinationPainter::PaintOutline(TcmbWallCombination& combination, Tv2dViewManager& vm,
                                              TObject* owner)
{
    TcmbWallCombinationDepictions& d = TcmbWallCombinationDepictions::Instance();
    const std::string& variant = combination.Name;
    // Each loop yields two objects, a border line and a hatch, so that both can have their own
    // crayon and level. The hatch has its own outline turned off, or the border would be drawn
    // twice.
    for (int i = 0; i < combination.Outline().GetCount(); ++i)
    {
        const TgeoPolygon2D& loop = *combination.Outline().GetLoop(i);
        auto outline = std::make_unique<Tv2dPolyline>(loop, true, true);
        outline->SetLevel(OutlineLevel);
        d.ApplyLineCrayon(variant, "OutlineCrayon", *outline);
        vm.AddObject(std::move(outline), owner, std::string(), 3, -1);
        auto area = std::make_unique<Tv2dPolyHatch>(loop, true);
        area->SetOutlined(false);
        area->SetLevel(AreaLevel);
        d.ApplyFillCrayon(variant, combination.IsInvalid() ? "InvalidFillCrayon" : "FillCrayon", *area);
        vm.AddObject(std::move(area), owner, std::string(), 3, -1);
    }
}

void TcmbWallCombinationPainter::PaintConnection(TcmbWallCombination& combination, Tv2dViewManager& vm,
                                                 TObject* owner)
{
    // GetWall is also null when an entry provides no wall, so a pair with a missing partner gets
    // no line.
    if (combination.GetCount() != 2 || combination.GetWall(0) == nullptr || combination.GetWall(1) == nullptr)
        return;
    TgeoPoint2D ends[2], directions[2];
    for (int i = 0; i < 2; ++i)
    {
        std::unique_ptr<TgeoLine2D> leader = GetWallNumberLeader(combination.GetObject(i), vm);
        // Written as a negated comparison so that a NaN length is turned away as well. A leader
        // without length has no direction to continue in.
        if (!leader || !(leader->GetLength() > 0))
            return;
        double dx = 0, dy = 0;
        leader->GetDirection(dx, dy, true);
        // P2 is the far border of the label text, where the connection line begins.
        ends[i] = leader->P2;
        directions[i].SetXY(dx, dy);
    }
    auto line = std::make_unique<Tv2dPolyline>(true);
    for (const TgeoPoint2D& p : ConnectionPoints(ends[0], directions[0], ends[1], directions[1]))
        line->AddPoint(p.X, p.Y);
    line->Open();
    TcmbWallCombinationDepictions::Instance().ApplyLineCrayon(combination.Name, "LineCrayon", *line);
    vm.AddObject(std::move(line), owner, std::string(), 3, -1);
}

void TcmbWallCombinationPainter::PaintCrane(TcmbWallCombination& combination, Tv2dViewManager& vm, TObject* owner)
{
    TcmbCrane* crane = combination.Crane();
    if (crane == nullptr)
        return;
    TcmbWallCombinationDepictions& d = TcmbWallCombinationDepictions::Instance();
    const std::string& variant = combination.Name;
    const TgeoLine2D& boom = crane->BoomLine();
    // P1 is the centre of the circles drawn here; P2 is the other end of the boom.
    const TgeoPoint2D& s = boom.P1;
    const TgeoPoint2D& h = boom.P2;
    // Radii that are zero, negative or not finite are skipped one by one, so a crane type with
    // MinReach 0 still gets its outer circle.
    auto circles = [&](std::initializer_list<double> radii, const char* crayon)
    {
        for (double r : radii)
        {
            if (!Usable(r))
                continue;
            auto circle = std::make_unique<Tv2dCircle>(TgeoCircle2D(s.X, s.Y, r), false);
            circle->Filled = false;
            circle->SetLevel(CraneCircleLevel);
            d.ApplyLineCrayon(variant, crayon, *circle);
            vm.AddObject(std::move(circle), owner, std::string(), 3, -1);
        }
    };
    // The outer radius is the current length of the boom, not a value of the crane type.
    if (d.GetDepictCraneRadius(variant))
        circles({boom.GetLength(), crane->Type().MinReach}, "CraneRadiusCrayon");
    if (d.GetDepictCraneBoom(variant))
    {
        // The boom is drawn as a narrow closed shape around its line; if no shape results, nothing
        // is added.
        TgeoPolygon2D around;
        around.SetAroundLine(boom, kBoomHalfWidth);
        if (around.GetCount() > 0)
        {
            auto outline = std::make_unique<Tv2dPolyline>(around, true, true);
            outline->SetLevel(CraneBoomLevel);
            d.ApplyLineCrayon(variant, "CraneBoomCrayon", *outline);
            vm.AddObject(std::move(outline), owner, std::string(), 3, -1);
        }
        // The grips depend on the boom switch too, so a hidden boom offers none. Grip 0 sits at P1
        // and grip 1 at P2.
        if (owner == &combination)
        {
            vm.AddSelectionObject(std::make_unique<Tv2dGrip>(0, s.X, s.Y), owner, "BASEGRIP_CRAYON", -1, -1, 1000);
            vm.AddSelectionObject(std::make_unique<Tv2dGrip>(1, h.X, h.Y), owner, "GRIP_CRAYON", -1, -1, 1000);
        }
    }
    if (d.GetDepictCraneSwivel(variant))
        circles({crane->Type().SwivelRadius}, "CraneSwivelCrayon");
    if (d.GetDepictCraneLocation(variant))
        for (int i = 0; i < crane->LocationAreas().GetCount(); ++i)
        {
            auto area = std::make_unique<Tv2dPolyHatch>(*crane->LocationAreas().GetLoop(i), true);
            area->SetOutlined(false);
            area->SetLevel(CraneLocationLevel);
            d.ApplyFillCrayon(variant, "CraneLocationCrayon", *area);
            vm.AddObject(std::move(area), owner, std::string(), 3, -1);
        }
}

void RegisterInvalidFillCrayon()
{
    TvisFillCrayonList& fills = TvisFillCrayonList::Instance();
    // A crayon already stored under this name wins, so repeated calls change nothing.
    if (fills.Map().Contains(TcmbWallCombinationDepictions::InvalidFillName))
        return;
    // TColorRef keeps red in the lowest byte, hence 0x0000FF.
    constexpr TColorRef red = 0x0000FF, silver = 0xC0C0C0;
    auto hatch = std::make_unique<Tv2dPrintHatchAttrib>("");
    hatch->HatchStyle->SetSolid();
    hatch->PrintHatchStyle->SetSolid();
    hatch->Color->UseSchemas(true);
    hatch->Color->SetColors(red, red, silver, "", true);
    hatch->PrintColor->SetColors(red, red, red);
    fills.AddCrayon(std::move(hatch), TcmbWallCombinationDepictions::InvalidFillName);
}

} // namespace sy
