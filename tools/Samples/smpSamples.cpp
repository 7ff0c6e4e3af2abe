#include "Samples/smpSamples.h"
#include "Samples/smpDrawingFigures.h"
#include "Samples/smpToothed.h"

#include "App/syStartModules.h"
#include "Blocks/blkFloorPlans.h"
#include "Blocks/blkPolygons.h"
#include "Calculation/clcWallCutValues.h"
#include "Calculation/cmbWallCombinations.h"
#include "Clipboard/Store/clpFolders.h"
#include "Clipboard/Store/clpGroups.h"
#include "Dimensions/dimDimLines.h"
#include "Dimensions/dimGableDimensions.h"
#include "Dimensions/dimGapDimensions.h"
#include "Dimensions/dimLevelDimensions.h"
#include "Dimensions/dimPolygons.h"
#include "Dimensions/dimShellGapDimensions.h"
#include "Geometry2D/geoInterlocks2D.h"
#include "Geometry2D/geoIntervalls2D.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Geometry2D/geoShells2D.h"
#include "Geometry2D/geoSolids2D.h"
#include "Geometry2D/geoTransform2D.h"
#include "Groups/grpDeliveryLots.h"
#include "Groups/grpGroups.h"
#include "Material/matDatabase.h"
#include "Material/matFilers.h"
#include "Material/matMaterials.h"
#include "Material/matPlants.h"
#include "Material/matSystems.h"
#include "Model/Figures/modAnnotations.h"
#include "Model/Figures/modBlocks2D.h"
#include "Model/Figures/modHeightIndications.h"
#include "Model/Figures/modLines2D.h"
#include "Model/Figures/modPolylines2D.h"
#include "Model/Figures/modTexts2D.h"
#include "Model/Segments/sgmBrickCombinations.h"
#include "Model/Segments/sgmBrickLoad.h"
#include "Model/Segments/sgmBrickedAreas.h"
#include "Model/Segments/sgmBricks.h"
#include "Model/Segments/sgmLayers.h"
#include "Model/Segments/sgmLintels.h"
#include "Model/Segments/sgmOpenings.h"
#include "Model/Segments/sgmSegments.h"
#include "Model/Segments/sgmSlots.h"
#include "Model/modExpansionJoints.h"
#include "Model/modFloor.h"
#include "Model/modInterlocks.h"
#include "Model/modSite.h"
#include "Model/modViewerFile.h"
#include "Model/modWall.h"
#include "Model/modWallLayers.h"
#include "Model/modWallStates.h"
#include "Options/optClusters.h"
#include "Options/optHive.h"
#include "PaperSpace/psBlockViews.h"
#include "PaperSpace/psFrames.h"
#include "PaperSpace/psPlans.h"
#include "PaperSpace/psViews.h"
#include "Parquetry/pqtEngineOptions.h"
#include "Persistence/spBitmap.h"
#include "Persistence/spCompress.h"
#include "Persistence/spStreams.h"
#include "Persistence/spWriter.h"
#include "ProjectData/modProjectInfo.h"
#include "Relations/WallJoints/relWallJointKinds.h"
#include "Relations/WallJoints/relWallMitres.h"
#include "Relations/WallReferences/relWallReferences.h"
#include "Relations/relAssociations.h"
#include "Relations/relPolygons.h"
#include "Root/wModel.h"
#include "Root/wRoot.h"
#include "Root/wVisuals.h"
#include "Shell/syStartList.h"
#include "Users/usrUsers.h"
#include "Utils/utlDateTime.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <stdexcept>

namespace sy
{

namespace
{
// A fixed moment (2026-01-15 noon) for every time stamp a sample carries.
constexpr double kSampleClock = 46037.5;

struct TWallPlan
{
    const char* Ident;
    double X0, Y0, X1, Y1;
    double Thickness;
};

// A window or door in the wall with that index of the floor's plan, from x0
// along the wall.
struct TOpeningPlan
{
    int Wall;
    double X0, Width;
    bool Door;
    const char* Label;
};

// On the bond's grid along the wall, as a planner coordinates openings with
// the bricks: beside each jamb the courses take a whole and a half brick in
// turn, so their joints lap, the whole one under the lintel, which it
// carries (off the grid, a stretch of one course would end with a piece its
// neighbours cannot lap). Clear, with their lintels, of the places where
// other walls meet the wall: a wall that ends against another meets masonry
// in every course, never a window.
constexpr TOpeningPlan kGroundOpenings[] = {
    {0, 1.5, 1.0, false, "F1"},   {0, 3.75, 1.0, true, "T1"},   {0, 7.0, 1.5, false, "F2"},
    {0, 10.75, 1.25, false, "F3"}, {1, 2.25, 1.25, false, "F4"}, {2, 1.75, 1.0, false, "F5"},
    {3, 2.5, 1.0, false, "F6"},   {4, 0.875, 2.0, false, "F7"}, {4, 5.25, 1.0, false, "F8"},
    {5, 1.5, 1.25, false, "F9"},  {5, 8.5, 1.0, true, "T2"},    {6, 2.5, 1.0, true, "T3"},
    {7, 1.0, 1.0, true, "T4"},    {8, 4.0, 1.0, true, "T5"},    {9, 1.25, 1.0, true, "T6"},
};
constexpr TOpeningPlan kUpperOpenings[] = {
    {0, 1.5, 1.25, false, "F11"}, {0, 7.0, 1.25, false, "F12"}, {0, 10.75, 1.0, false, "F13"},
    {1, 2.25, 1.0, false, "F14"}, {3, 2.5, 1.0, false, "F15"},  {4, 1.75, 1.25, false, "F16"},
    {5, 1.75, 1.0, false, "F17"}, {6, 2.5, 1.0, true, "T11"},   {7, 1.0, 1.0, true, "T12"},
    {9, 1.25, 1.0, true, "T13"},
};

// A precast part or a bricked area in the wall with that index.
struct TPartPlan
{
    int Wall;
    double X0, Y0, X1, Y1;
    bool Bricked;
    const char* Label;
};

// Two precast pillars and a bricked area per floor, clear of the openings
// and their lintels, on the bond's grid like them.
constexpr TPartPlan kGroundParts[] = {
    {5, 5.5, 0.125, 5.75, 2.375, false, "St1"},
    {4, 4.0, 0.125, 4.25, 2.375, false, "St2"},
    {1, 4.0, 0.125, 5.0, 1.125, true, "M1"},
};
constexpr TPartPlan kUpperParts[] = {
    {5, 5.5, 0.125, 5.75, 2.125, false, "St11"},
    {4, 4.0, 0.125, 4.25, 2.125, false, "St12"},
    {1, 4.0, 0.125, 5.0, 1.125, true, "M11"},
};

// An L-shaped house of 14 m x 12 m: the outline in outer walls of 36.5 cm,
// laid counter-clockwise so that their thickness lies outside, the rooms
// parted by inner walls of 17.5 cm. The upper floor lacks the last inner
// wall of the ground floor. The inner wall between the wings (W8, W28)
// lines up with the inner face of W3 and meets W4 at the inner corner of
// the L, where W4 begins on the line of W8's north face: W8 runs on to W4's
// outer face, since stopping at its inner face would leave the square
// before W4's foot open, a notch in the room's wall.
constexpr TWallPlan kGroundFloor[] = {
    {"W1", 0, 0, 14, 0, 0.365},  {"W2", 14, 0, 14, 6, 0.365},   {"W3", 14, 6, 8, 6, 0.365},
    {"W4", 8, 6, 8, 12, 0.365},  {"W5", 8, 12, 0, 12, 0.365},   {"W6", 0, 12, 0, 0, 0.365},
    {"W7", 5, 0, 5, 6, 0.175},   {"W8", 0, 6, 8.365, 6, 0.175}, {"W9", 10, 0, 10, 6, 0.175},
    {"W10", 5, 6, 5, 12, 0.175}, {"W11", 0, 9, 5, 9, 0.175},    {"W12", 9, 2, 14, 2, 0.175},
};
constexpr TWallPlan kUpperFloor[] = {
    {"W21", 0, 0, 14, 0, 0.365}, {"W22", 14, 0, 14, 6, 0.365},   {"W23", 14, 6, 8, 6, 0.365},
    {"W24", 8, 6, 8, 12, 0.365}, {"W25", 8, 12, 0, 12, 0.365},   {"W26", 0, 12, 0, 0, 0.365},
    {"W27", 5, 0, 5, 6, 0.175},  {"W28", 0, 6, 8.365, 6, 0.175}, {"W29", 10, 0, 10, 6, 0.175},
    {"W30", 5, 6, 5, 12, 0.175}, {"W31", 0, 9, 5, 9, 0.175},
};

// The line of a wall's shell that carries a mitre's point: the left face,
// on which the wall's base line lies (its thickness lies to the right).
constexpr int32_t kReferenceFaceSide = 2;

const char* BrickKey(double thickness)
{
    return thickness > 0.3 ? "PZ 36,5" : "PZ 17,5";
}

const char* LevellingKey(double thickness)
{
    return TSampleFacts::LevellingKey(thickness);
}

// Where a wall's number sits along it in the partial floor plans, its own
// and its neighbours'. The middle, unless another wall meets it there or a
// neighbour's stub ends where this one's does: a planner moves such numbers
// apart by hand. (In the plan of W8 the stubs of W3 and W4 end together at
// the inner corner of the L; W3's reaches farther, so its number goes to
// its far end.)
double ElevationNumberPosition(const std::string& ident)
{
    static const std::map<std::string, double> moved = {
        {"W2", 0.65}, {"W3", 0.2},   {"W6", 0.35}, {"W7", 0.2},  {"W8", 0.2},
        {"W10", 0.3}, {"W26", 0.35}, {"W27", 0.2}, {"W28", 0.2}, {"W30", 0.8},
    };
    const auto it = moved.find(ident);
    return it == moved.end() ? 0.5 : it->second;
}

TWall* AddWall(TFloor& floor, const TWallPlan& plan, double height)
{
    auto wall = wCreate<TWall>();
    wall->SetIdent(plan.Ident);
    wall->GetPosition().SetThickness(plan.Thickness);
    wall->GetPosition().SetBasePoint(0, plan.X0, plan.Y0);
    wall->GetPosition().SetBasePoint(1, plan.X1, plan.Y1);
    wall->RebuildShell();
    wall->GetShell()->SetHeight(height);
    wall->GetShell()->UpdateElevationOutline();
    wall->LoadMaterialSystem("Planziegel");
    wall->LoadBaseBrick(BrickKey(plan.Thickness));
    wall->ElevationNumberPosition = ElevationNumberPosition(plan.Ident);
    // one layer for every course, bottom up, as the wall is laid: the
    // levelling joint and the levelling course on it (together the wall's
    // base), each course of bricks, the top band over the last course.
    // Where two walls are toothed their courses pair and alternate by these
    // layers; the joint is a gap, no course, and takes no part in that.
    TWallLayerList& layers = wall->GetLayers();
    auto addLayer = [&](double h, const char* material, uint8_t kind) -> TWallLayer&
    {
        TWallLayer& layer = layers.AddLayer();
        layer.Height = h;
        layer.Kind = kind;
        layer.SetMaterialID(0, material);
        layer.SetMaterialSystem("Planziegel");
        return layer;
    };
    addLayer(TSampleFacts::LevellingJoint, "", 0).Gap = true;
    addLayer(TSampleFacts::LevellingHeight - TSampleFacts::LevellingJoint, LevellingKey(plan.Thickness), 0);
    const int courses = TSampleFacts::CoursesFor(height);
    for (int c = 0; c < courses; ++c)
        addLayer(TSampleFacts::CourseHeight, BrickKey(plan.Thickness), 1);
    const double band = height - TSampleFacts::LevellingHeight - courses * TSampleFacts::CourseHeight;
    if (band > 1e-6)
        addLayer(band, BrickKey(plan.Thickness), 2);
    layers.TotalHeight = height;
    TWall* raw = wall.get();
    floor.GetChildren().Add(wall.release());
    return raw;
}

// A new segment of the wall holding role.
TsgmSegment* AddSegment(TWall& wall, std::unique_ptr<TsgmRole> role)
{
    auto segment = wCreate<TsgmSegment>();
    segment->SetRole(std::move(role));
    TsgmSegment* raw = segment.get();
    wall.GetChildren().Add(segment.release());
    return raw;
}

// A slot; a negative depth cuts it into the back face.
void AddSlot(TWall& wall, double x0, double y0, double x1, double y1, double depth, const char* label)
{
    auto role = TsgmSlot::CreateRole(nullptr);
    auto* slot = static_cast<TsgmSlot*>(role.get());
    slot->SetBounds(x0, y0, x1, y1);
    slot->SetDepth(depth);
    slot->Label = label;
    AddSegment(wall, std::move(role));
}

// Where no brick is laid: an opening with what sits above it, in wall
// coordinates.
struct THole
{
    double X0, Y0, X1, Y1;
};

// A window or door through the whole wall with its lintel (or a roller
// shutter) one course high above it; answers both holes.
std::vector<THole> AddOpening(TWall& wall, const TOpeningPlan& plan, double thickness, bool shutter)
{
    const THole hole{plan.X0, plan.Door ? TSampleFacts::LevellingHeight : TSampleFacts::SillHeight,
                     plan.X0 + plan.Width, TSampleFacts::HeadHeight};
    auto role = TsgmOpening::CreateRole(nullptr);
    auto* opening = static_cast<TsgmOpening*>(role.get());
    opening->SetBounds(hole.X0, hole.Y0, hole.X1, hole.Y1);
    opening->Solid().SetThickness(thickness);
    opening->Kind = 0;
    opening->Label = plan.Label;
    // doors open inwards, hinged at their left end
    opening->Hinge = plan.Door ? 1 : 2;
    AddSegment(wall, std::move(role));
    const THole over{hole.X0 - TSampleFacts::LintelBearing, hole.Y1, hole.X1 + TSampleFacts::LintelBearing,
                     hole.Y1 + TSampleFacts::CourseHeight};
    auto lintelRole = shutter ? TsgmRollerShutter::CreateRole(nullptr) : TsgmLintel::CreateRole(nullptr);
    auto* lintel = static_cast<TsgmLintel*>(lintelRole.get());
    lintel->SetBounds(over.X0, over.Y0, over.X1, over.Y1);
    lintel->Solid().SetThickness(thickness);
    lintel->MaterialSystemKey = "Planziegel";
    lintel->Label = std::string(shutter ? "RL " : "S ").append(plan.Label);
    AddSegment(wall, std::move(lintelRole));
    return {hole, over};
}

// A precast part or a bricked area.
THole AddPart(TWall& wall, const TPartPlan& plan, double thickness)
{
    auto role = plan.Bricked ? TsgmBrickedArea::CreateRole(nullptr) : TsgmSpecialPart::CreateRole(nullptr);
    auto* part = static_cast<TsgmPrefabPart*>(role.get());
    part->SetBounds(plan.X0, plan.Y0, plan.X1, plan.Y1);
    part->Solid().SetThickness(thickness);
    part->MaterialSystemKey = "Planziegel";
    if (plan.Bricked)
        part->MaterialKey = BrickKey(thickness);
    part->Label = plan.Label;
    AddSegment(wall, std::move(role));
    return THole{plan.X0, plan.Y0, plan.X1, plan.Y1};
}

// The bricks beside the opening in the course below its lintel carry it.
void MarkBearingBricks(const std::vector<TsgmBrick*>& bricks, const THole& opening)
{
    constexpr double tol = 1e-6;
    for (TsgmBrick* b : bricks)
    {
        if (std::abs(b->Top() - opening.Y1) > tol)
            continue;
        if (std::abs(b->Right() - opening.X0) > tol && std::abs(b->Left() - opening.X1) > tol)
            continue;
        auto load = std::make_unique<TsgmBrickLoadAttrib>();
        load->Bearing = true;
        load->Kind = TSampleFacts::BearingKind;
        load->SetOwner(b);
        b->Attributes().Add(std::move(load));
    }
}

// A wall's end in its own plane (x along the wall, y across it from the
// reference face at 0 to the other face at -thickness): where the joint
// cut it on a slant (a mitre, a mid-axis joint), the line of the cut and
// the stretch along the wall it spans; a square end has none.
struct TSlantedEnd
{
    bool Slanted = false;
    double X0 = 0, X1 = 0;
    double Ax = 0, Ay = 0, Bx = 0, By = 0;
};

// The courses of a wall's brick fill: courses of one height from a bottom
// up, bricks of one module length, holes left free. The holes are the
// openings and parts and, course by course, the crossings the wall leaves
// to the walls toothed into it.
struct TBrickFill
{
    double Length = 0;
    double Bottom = 0;
    int Courses = 0;
    double CourseHeight = TSampleFacts::CourseHeight;
    double Module = 0.25;
    double Thickness = 0.365;
    std::string MaterialKey;
    std::vector<THole> Holes;
    // the holes among them that are crossings left to a toothed wall, whose
    // course goes on through them
    std::vector<THole> Crossings;
    TSlantedEnd Start, End;
    // where the bond's grid starts along the wall
    double Origin = 0;
};

// The stretches of [0, length] that no hole crossing the band [y0, y1]
// takes, left to right.
std::vector<std::pair<double, double>> FreeStretches(double length, double y0, double y1,
                                                     const std::vector<THole>& holes)
{
    constexpr double eps = 1e-6;
    std::vector<std::pair<double, double>> stretches{{0.0, length}};
    for (const THole& h : holes)
    {
        if (h.Y0 >= y1 - eps || h.Y1 <= y0 + eps)
            continue;
        std::vector<std::pair<double, double>> rest;
        for (auto [a, b] : stretches)
        {
            if (h.X0 > a + eps)
                rest.emplace_back(a, std::min(b, h.X0));
            if (h.X1 < b - eps)
                rest.emplace_back(std::max(a, h.X1), b);
        }
        stretches = std::move(rest);
    }
    return stretches;
}

// A piece that reaches into a slanted end is cut on the end's line, so that
// it keeps to the wall's outline and leaves the rest to the wall beyond.
void CutAtEnds(TsgmSolid& piece, const TBrickFill& fill, double x0, double x1)
{
    constexpr double eps = 1e-6;
    if (fill.Start.Slanted && x0 < fill.Start.X1 - eps)
    {
        const TgeoLine2D line(-1, fill.Start.Ax, fill.Start.Ay, fill.Start.Bx, fill.Start.By);
        piece.Solid().SetStartCutLine(&line);
    }
    if (fill.End.Slanted && x1 > fill.End.X0 + eps)
    {
        const TgeoLine2D line(-1, fill.End.Ax, fill.End.Ay, fill.End.Bx, fill.End.By);
        piece.Solid().SetEndCutLine(&line);
    }
}

TsgmBrick* AddBrick(TWall& wall, const TBrickFill& fill, double x0, double y0, double x1, double y1)
{
    auto role = TsgmBrick::CreateRole(nullptr);
    auto* brick = static_cast<TsgmBrick*>(role.get());
    brick->SetBounds(x0, y0, x1, y1);
    brick->Solid().SetThickness(fill.Thickness);
    CutAtEnds(*brick, fill, x0, x1);
    brick->MaterialSystemKey = "Planziegel";
    brick->MaterialKey = fill.MaterialKey;
    brick->Automatic = true;
    // the part label names the size, as a planner labels cut bricks: bricks
    // of one length (in millimetres, to a tenth where a cut needs it) share
    // their label
    const long tenths = std::lround((x1 - x0) * 10000);
    brick->Label = std::to_string(tenths / 10) + (tenths % 10 ? "," + std::to_string(tenths % 10) : "");
    AddSegment(wall, std::move(role));
    return brick;
}

// A band of the wall's elevation laid in one piece between the holes that
// cross it: the levelling course, laid of levelling bricks as a bricked
// layer, or the top band as a layer segment. Layer segments are the bands
// no brick is laid in; an ordinary one gives the wall its material, which a
// levelling course must not.
void AddBand(TWall& wall, const TBrickFill& fill, double y0, double y1, bool levelling)
{
    for (auto [x0, x1] : FreeStretches(fill.Length, y0, y1, fill.Holes))
    {
        std::unique_ptr<TsgmRole> role;
        if (levelling)
        {
            role = TsgmBrickedLayer::CreateRole(nullptr);
            auto* course = static_cast<TsgmBrickedLayer*>(role.get());
            course->MaterialKey = LevellingKey(fill.Thickness);
            course->Label = "Ausgleich";
        }
        else
        {
            role = TsgmLayer::CreateRole(nullptr);
            auto* layer = static_cast<TsgmLayer*>(role.get());
            layer->MaterialKey = fill.MaterialKey;
            layer->Automatic = true;
            layer->Label = "Ringbalken";
        }
        auto* band = static_cast<TsgmRigidSolid*>(role.get());
        band->SetBounds(x0, y0, x1, y1);
        band->Solid().SetThickness(fill.Thickness);
        CutAtEnds(*band, fill, x0, x1);
        band->MaterialSystemKey = "Planziegel";
        AddSegment(wall, std::move(role));
    }
}

// A head joint along the wall's axis and the lap the joints of the courses
// above and below keep from it.
struct TBondJoint
{
    double X, Lap;
    // the courses above and below run on beyond it to either side (not so
    // at a lintel's end, under which the jamb's courses stop)
    bool Through = true;
    bool operator<(const TBondJoint& o) const { return X < o.X; }
};

// The lap a running bond keeps between the head joints of consecutive
// courses: 0.4 of the course height, 45 mm at the least.
double BondLap(double courseHeight)
{
    return std::max(0.4 * courseHeight, 0.045);
}

// Whether the crossing a wall leaves to a wall toothed into it is spanned
// by one brick, centred, in the courses that run through it: narrower than
// a brick, but too wide for one to lap both its edges by the lap, and not
// at the wall's end (there the wall runs into the other); the lap that
// brick keeps from its edges.
bool SpannedByOneBrick(const THole& crossing, double length, double module, double lap, double& reach)
{
    const double width = crossing.X1 - crossing.X0;
    reach = (module - width) / 2;
    return width < module && width + 2 * lap > module && crossing.X0 - reach > 1e-6 &&
           crossing.X1 + reach < length - 1e-6;
}

// The head joints a course keeps to: where masonry goes on beyond the end
// of a stretch (a lintel's end, the edge of a crossing left to a toothed
// wall) and the wall's square ends. A slanted end is the joint of the two
// walls, set by its kind; the pieces beside it are cut from whole bricks, so
// their joints follow the slant and take no lap from it. A crossing
// narrower than a brick is spanned by one brick in the courses that run
// through it, centred, so its edges are lapped as far as that brick reaches
// past them where it cannot reach the full lap.
std::vector<TBondJoint> FixedJoints(const TBrickFill& fill, double y0, double y1, double lap)
{
    constexpr double eps = 1e-6;
    std::vector<TBondJoint> joints;
    if (!fill.Start.Slanted)
        joints.push_back({0.0, lap});
    if (!fill.End.Slanted)
        joints.push_back({fill.Length, lap});
    for (const THole& h : fill.Holes)
    {
        if (h.Y0 >= y1 - eps || h.Y1 <= y0 + eps)
            continue;
        // a lintel lies in one course; a crossing is taken by the other
        // wall's course; an opening or a part stands higher than a course
        const bool crossing = std::any_of(fill.Crossings.begin(), fill.Crossings.end(), [&](const THole& c)
                                          { return c.X0 == h.X0 && c.X1 == h.X1 && c.Y0 == h.Y0; });
        if (!crossing && h.Y1 - h.Y0 > fill.CourseHeight + eps)
            continue;
        double reach = 0;
        const bool spanned = crossing && SpannedByOneBrick(h, fill.Length, fill.Module, lap, reach);
        if (!spanned)
            reach = lap;
        for (double x : {h.X0, h.X1})
            if (x > eps && x < fill.Length - eps)
                joints.push_back({x, reach, crossing});
        // and no joint over the crossing itself
        if (spanned)
            joints.push_back({(h.X0 + h.X1) / 2, (h.X1 - h.X0) / 2 + reach - 1e-4});
    }
    std::sort(joints.begin(), joints.end());
    return joints;
}

// What ends a stretch of a course: a joint the courses above and below run
// through (a piece beside it must leave them room to lap it), an end they
// share (an opening's jamb, a part's edge, the wall's end: the pieces beside
// it alternate from course to course between a long and a short one, so
// their joints lap), or an end that asks neither (a slanted end, the edge
// of a tooth spanned by one brick above and below).
enum class TStretchEnd
{
    Joint,
    Shared,
    Slanted
};

struct TStretchSide
{
    TStretchEnd Kind;
    bool Long; // a shared end: the piece beside it is a long one
};

// The joints of one stretch [a, b] of a course: the cheapest row of pieces
// from whole bricks, cut where it must, none shorter than half a brick
// (a piece that short has no room for its label), each joint lapping the
// joints kept to (those of the courses below and above) by their lap.
// Where no row keeps every lap, the one that breaks the fewest. A joint on
// the course's own grid (the bond of whole bricks) costs less than one
// beside it, so that a stretch is laid from whole bricks where it can.
std::vector<double> StretchJoints(double a, double b, double module, double offset, double lap,
                                  const std::vector<TBondJoint>& keep, TStretchSide left, TStretchSide right,
                                  const std::vector<std::pair<double, double>>& slivers)
{
    constexpr double eps = 1e-6, step = 0.01;
    if (b - a <= module + eps)
        return {a, b};
    const double shortest = std::min(0.125, module / 2);
    // the long and the short piece beside a shared end lie a lap apart
    const double spread = std::max(0.0, (module - shortest - lap) / 2);
    std::vector<double> at;
    for (double x = a + shortest; x < b - shortest + eps; x += step)
        at.push_back(x);
    for (double x = b - shortest; x > a + shortest - eps; x -= step)
        at.push_back(x);
    for (double k = std::ceil((a + shortest - offset) / module - eps); offset + k * module < b - shortest + eps; ++k)
        at.push_back(offset + k * module);
    for (const TBondJoint& f : keep)
        for (double x : {f.X - f.Lap, f.X + f.Lap})
            if (x > a + shortest - eps && x < b - shortest + eps)
                at.push_back(x);
    for (double d : {shortest, shortest + spread, shortest + spread + lap, module})
        at.push_back(a + d), at.push_back(b - d);
    at.push_back(a);
    at.push_back(b);
    std::sort(at.begin(), at.end());
    at.erase(std::remove_if(at.begin(), at.end(), [&](double x) { return x < a || x > b; }), at.end());
    at.erase(std::unique(at.begin(), at.end(), [](double p, double q) { return q - p < 1e-7; }), at.end());
    at.front() = a;
    at.back() = b;

    // the widest lap a joint kept to asks for: how far to look either side
    double reach = lap;
    for (const TBondJoint& f : keep)
        reach = std::max(reach, f.Lap);
    auto jointCost = [&](double x)
    {
        double cost = 0;
        const double k = (x - offset) / module;
        if (std::abs(k - std::round(k)) * module > 1e-6)
            cost += 3;
        // a joint just short of or past where a slanted end reaches leaves
        // a piece with a sliver of a face or a small chamfer there, too
        // short to take its cut's dimensions and angle apart
        for (auto [lo, hi] : slivers)
            if (x > lo + eps && x < hi - eps)
                cost += 300;
        auto it = std::lower_bound(keep.begin(), keep.end(), TBondJoint{x - reach - 1e-4, 0});
        for (; it != keep.end() && it->X < x + reach + 1e-4; ++it)
            if (std::abs(it->X - x) < it->Lap - 1e-4)
                cost += 1000;
        return cost;
    };
    auto endCost = [&](TStretchSide side, double length)
    {
        if (side.Kind != TStretchEnd::Shared)
            return 0.0;
        const bool fits = side.Long ? length > shortest + spread + lap - eps : length < shortest + spread + eps;
        return fits ? 0.0 : 20.0;
    };
    constexpr double none = std::numeric_limits<double>::infinity();
    const size_t n = at.size();
    std::vector<double> best(n, none);
    std::vector<size_t> from(n, 0);
    best[0] = 0;
    for (size_t i = 1; i < n; ++i)
    {
        const double own = i + 1 < n ? jointCost(at[i]) : 0.0;
        for (size_t j = i; j-- > 0;)
        {
            const double length = at[i] - at[j];
            if (length > module + eps)
                break;
            if (length < shortest - eps || best[j] == none)
                continue;
            // a piece between two joints, with the courses above and below
            // running through over it, leaves them no room to lap both its
            // joints unless it is at least two laps long
            const bool tight = (j > 0 || left.Kind == TStretchEnd::Joint) &&
                               (i + 1 < n || right.Kind == TStretchEnd::Joint) &&
                               length < std::min(module, 2 * lap) - eps;
            // a piece a few millimetres short of a brick is no cut a mason
            // makes: a whole brick or a clear cut
            const bool nearlyWhole = length < module - eps && length > module - 0.01;
            double cost = best[j] + 10 + (std::abs(length - module) > eps ? 4 : 0) + own + (tight ? 50 : 0) +
                          (nearlyWhole ? 100 : 0);
            if (j == 0)
                cost += endCost(left, length);
            if (i + 1 == n)
                cost += endCost(right, length);
            if (cost < best[i] - 1e-9)
                best[i] = cost, from[i] = j;
        }
    }
    std::vector<double> joints;
    for (size_t i = n - 1;; i = from[i])
    {
        joints.push_back(at[i]);
        if (i == 0)
            break;
    }
    std::reverse(joints.begin(), joints.end());
    return joints;
}

// The pieces of a running bond: the joints of every second course lie half
// a module over, so that the first course and every second one start with
// a half brick (and the course under the openings' heads with a whole one);
// a course a hole reaches into is interrupted over the hole's width, and its
// pieces are cut where a stretch ends. Each course's joints lap those of the courses below
// and above by 0.4 of the course height and never less than 45 mm: laid
// from the bottom against the course below and the fixed joints of the
// course above (a lintel's ends, a toothed wall's crossing), then each
// course laid again against both its neighbours as they now lie, until no
// course changes. In laying order.
std::vector<THole> BondPieces(const TBrickFill& fill)
{
    constexpr double eps = 1e-9;
    const double lap = BondLap(fill.CourseHeight);
    const double shortest = std::min(0.125, fill.Module / 2);
    const double spread = std::max(0.0, (fill.Module - shortest - lap) / 2);
    const int courses = std::max(fill.Courses, 0);
    // per course: its stretches' joints, and its joints along the wall
    // (the fixed ones with them)
    std::vector<std::vector<std::vector<double>>> rows(courses);
    std::vector<std::vector<TBondJoint>> joints(courses), fixed(courses);
    // a crossing narrower than a brick but too wide for one to lap both its
    // edges is spanned, in the courses over and under it, by one brick laid
    // first, centred; the rest of those courses is laid around it
    std::vector<std::vector<THole>> holes(courses, fill.Holes);
    std::vector<THole> spanning;
    auto inCourse = [&](const THole& h, int c)
    {
        const double y0 = fill.Bottom + c * fill.CourseHeight;
        return c >= 0 && c < courses && h.Y0 < y0 + fill.CourseHeight - 1e-6 && h.Y1 > y0 + 1e-6;
    };
    for (int c = 0; c < courses; ++c)
    {
        const double y0 = fill.Bottom + c * fill.CourseHeight;
        fixed[c] = FixedJoints(fill, y0, y0 + fill.CourseHeight, lap);
        for (const THole& h : fill.Crossings)
        {
            double reach = 0;
            if (!SpannedByOneBrick(h, fill.Length, fill.Module, lap, reach) || inCourse(h, c) ||
                !(inCourse(h, c - 1) || inCourse(h, c + 1)))
                continue;
            const THole piece{h.X0 - reach, y0, h.X1 + reach, y0 + fill.CourseHeight};
            if (std::any_of(spanning.begin(), spanning.end(), [&](const THole& p)
                            { return p.Y0 == piece.Y0 && std::abs(p.X0 - piece.X0) < 1e-9; }))
                continue;
            spanning.push_back(piece);
            holes[c].push_back(piece);
            fixed[c].push_back({piece.X0, lap});
            fixed[c].push_back({piece.X1, lap});
        }
        std::sort(fixed[c].begin(), fixed[c].end());
    }
    std::vector<std::pair<double, double>> slivers;
    if (fill.Start.Slanted)
        slivers.emplace_back(fill.Start.X1 - shortest, fill.Start.X1 + shortest);
    if (fill.End.Slanted)
        slivers.emplace_back(fill.End.X0 - shortest, fill.End.X0 + shortest);
    // a shared end takes the long piece in the courses whose own bond
    // (whole bricks from the wall's start) gives a long one there, so that
    // a stretch keeps its whole bricks where it can
    auto side = [&](int c, double x, bool left) -> TStretchSide
    {
        if (x < eps ? fill.Start.Slanted : x > fill.Length - eps ? fill.End.Slanted : false)
            return {TStretchEnd::Slanted, false};
        // the edge of a tooth the courses above and below span with one
        // brick asks no more than that brick's lap of the piece beside it
        for (const TBondJoint& f : fixed[c])
            if (x > eps && x < fill.Length - eps && std::abs(f.X - x) < eps)
                return {f.Lap < lap - eps || !f.Through ? TStretchEnd::Slanted : TStretchEnd::Joint, false};
        // beside an opening (or a part) the course under its head takes the
        // long piece, the brick that carries a lintel laid whole; the
        // courses below it alternate
        const double y0 = fill.Bottom + c * fill.CourseHeight;
        for (const THole& h : fill.Holes)
            if ((left ? std::abs(h.X1 - x) : std::abs(h.X0 - x)) < eps && h.Y0 < y0 + eps &&
                h.Y1 > y0 + fill.CourseHeight - eps && h.Y1 - h.Y0 > fill.CourseHeight + eps)
            {
                const long under = std::lround((h.Y1 - fill.Bottom) / fill.CourseHeight) - 1;
                return {TStretchEnd::Shared, (under - c) % 2 == 0};
            }
        // elsewhere the piece the courses without offset (the odd ones)
        // take there decides: long or short in those, the other in the
        // courses between them
        double piece = std::fmod(left ? fill.Origin - x : x - fill.Origin, fill.Module);
        if (piece < 0)
            piece += fill.Module;
        if (piece < eps)
            piece = fill.Module;
        const bool longWithoutOffset = piece > shortest + spread + lap / 2;
        return {TStretchEnd::Shared, c % 2 ? longWithoutOffset : !longWithoutOffset};
    };
    auto lay = [&](int c, const std::vector<TBondJoint>& keep)
    {
        const double y0 = fill.Bottom + c * fill.CourseHeight, y1 = y0 + fill.CourseHeight;
        const double offset = fill.Origin + (c % 2 ? 0.0 : fill.Module / 2);
        std::vector<std::vector<double>> row;
        std::vector<TBondJoint> at = fixed[c];
        for (auto [a, b] : FreeStretches(fill.Length, y0, y1, holes[c]))
        {
            row.push_back(
                StretchJoints(a, b, fill.Module, offset, lap, keep, side(c, a, true), side(c, b, false), slivers));
            for (size_t i = 1; i + 1 < row.back().size(); ++i)
                at.push_back({row.back()[i], lap});
        }
        std::sort(at.begin(), at.end());
        const bool changed = row != rows[c];
        rows[c] = std::move(row);
        joints[c] = std::move(at);
        return changed;
    };
    auto merged = [&](int below, int above, bool aboveWhole)
    {
        std::vector<TBondJoint> keep;
        if (below >= 0 && below < courses)
            keep = joints[below];
        if (above >= 0 && above < courses)
            keep.insert(keep.end(), (aboveWhole ? joints : fixed)[above].begin(),
                        (aboveWhole ? joints : fixed)[above].end());
        std::sort(keep.begin(), keep.end());
        return keep;
    };
    // the pairs of joints of consecutive courses that do not lap
    auto unlapped = [&]
    {
        int n = 0;
        for (int c = 0; c + 1 < courses; ++c)
            for (const TBondJoint& a : joints[c])
                for (const TBondJoint& b : joints[c + 1])
                    n += std::abs(a.X - b.X) < std::min(a.Lap, b.Lap) - 1e-4;
        return n;
    };
    // laid from one side, then again in sweeps up and down until no course
    // changes; where joints still do not lap, laid once more from the other
    // side, and the better kept
    auto layFrom = [&](bool up)
    {
        for (int k = 0; k < courses; ++k)
        {
            const int c = up ? k : courses - 1 - k;
            lay(c, up ? merged(c - 1, c + 1, false) : merged(c + 1, c - 1, false));
        }
        for (int pass = 0; pass < 12; ++pass)
        {
            bool changed = false;
            for (int k = 0; k < courses; ++k)
            {
                const int c = (pass % 2 == 0) == up ? k : courses - 1 - k;
                changed = lay(c, merged(c - 1, c + 1, true)) || changed;
            }
            if (!changed)
                break;
        }
        return unlapped();
    };
    if (layFrom(true) > 0)
    {
        auto keptRows = rows;
        auto keptJoints = joints;
        const int before = unlapped();
        for (auto& r : rows)
            r.clear();
        if (layFrom(false) >= before)
        {
            rows = std::move(keptRows);
            joints = std::move(keptJoints);
        }
    }
    std::vector<THole> pieces;
    for (int c = 0; c < courses; ++c)
    {
        const double y0 = fill.Bottom + c * fill.CourseHeight, y1 = y0 + fill.CourseHeight;
        const size_t first = pieces.size();
        for (const std::vector<double>& at : rows[c])
            for (size_t i = 0; i + 1 < at.size(); ++i)
                pieces.push_back({at[i], y0, at[i + 1], y1});
        for (const THole& p : spanning)
            if (std::abs(p.Y0 - y0) < 1e-9)
                pieces.push_back(p);
        std::sort(pieces.begin() + static_cast<std::ptrdiff_t>(first), pieces.end(),
                  [](const THole& p, const THole& q) { return p.X0 < q.X0; });
    }
    return pieces;
}

// Lays the bond's pieces as bricks; answers the bricks laid, in laying
// order. A piece cut on a
// slanted end is no brick of its length: each of its shapes (where it lies
// on the slant) is labelled apart, "G1", "G2", ... in laying order, so that
// a cut list grouping the wall's bricks by label counts every one.
std::vector<TsgmBrick*> LayBricks(TWall& wall, const TBrickFill& fill)
{
    constexpr double eps = 1e-6;
    auto tenths = [](double v) { return std::lround(v * 1e4); };
    std::map<std::array<long, 4>, int> shapes;
    std::vector<TsgmBrick*> laid;
    for (const THole& piece : BondPieces(fill))
    {
        TsgmBrick* brick = AddBrick(wall, fill, piece.X0, piece.Y0, piece.X1, piece.Y1);
        const bool start = fill.Start.Slanted && piece.X0 < fill.Start.X1 - eps;
        const bool end = fill.End.Slanted && piece.X1 > fill.End.X0 + eps;
        if (start || end)
        {
            const std::array<long, 4> shape{start ? tenths(piece.X0 - fill.Start.X0) : -1,
                                            start ? tenths(piece.X1 - fill.Start.X0) : -1,
                                            end ? tenths(fill.End.X1 - piece.X0) : -1,
                                            end ? tenths(fill.End.X1 - piece.X1) : -1};
            const int number = shapes.emplace(shape, static_cast<int>(shapes.size()) + 1).first->second;
            brick->Label = "G" + std::to_string(number);
        }
        laid.push_back(brick);
    }
    return laid;
}

// The stretch of the wall's band [-thickness, 0] that the polygon (in the
// wall's plane) covers along the wall; false when it covers none.
bool StretchInBand(const TgeoPolygon2D& local, double thickness, double& x0, double& x1)
{
    x0 = std::numeric_limits<double>::max();
    x1 = std::numeric_limits<double>::lowest();
    const int n = local.GetCount();
    for (int i = 0; i < n; ++i)
    {
        const TgeoPoint2D& p = local.Vertex(i);
        const TgeoPoint2D& q = local.Vertex((i + 1) % n);
        // the edge clipped to the band
        double t0 = 0, t1 = 1;
        const double dy = q.Y - p.Y;
        if (std::abs(dy) < 1e-12)
        {
            if (p.Y < -thickness - 1e-9 || p.Y > 1e-9)
                continue;
        }
        else
        {
            double ta = (-thickness - p.Y) / dy, tb = (0 - p.Y) / dy;
            if (ta > tb)
                std::swap(ta, tb);
            t0 = std::max(t0, ta);
            t1 = std::min(t1, tb);
            if (t0 > t1)
                continue;
        }
        for (double t : {t0, t1})
        {
            const double x = p.X + t * (q.X - p.X);
            x0 = std::min(x0, x);
            x1 = std::max(x1, x);
        }
    }
    return x1 > x0;
}

// Where the wall leaves its crossing with a wall toothed into it to that
// wall: for every interlock with another wall, the crossing's stretch along
// this wall (widened by the joint's gap) at the heights at which the other
// wall's courses take it, as the interlock's courses alternate. A reference
// shows a wall again elsewhere and takes no room of its own.
std::vector<THole> YieldedCrossings(TWall& wall)
{
    std::vector<THole> yielded;
    TgeoInterlockList2D* interlocks = wall.GetInterlocks();
    TgeoShell2D* shell = wall.GetShell();
    if (!interlocks || !shell)
        return yielded;
    const auto toLocal = shell->GetPlanToLocalTransform();
    const double length = shell->GetLength(), thickness = shell->GetThickness();
    for (int i = 0; i < interlocks->Count(); ++i)
    {
        TgeoInterlock2D& interlock = *interlocks->GetInterlock(i);
        if (!interlock.Active || !dynamic_cast<TWall*>(interlock.GetBearer(1)))
            continue;
        auto zone = interlock.GetZonePolygon(*shell, true);
        if (!zone)
            continue;
        zone->Transform(*toLocal);
        double x0 = 0, x1 = 0;
        if (!StretchInBand(*zone, thickness, x0, x1))
            continue;
        x0 = std::max(x0, 0.0);
        x1 = std::min(x1, length);
        if (x1 - x0 < 1e-6)
            continue;
        const auto heights = TmodInterlock::GetInterlockZones(interlock, false, 0.0001);
        for (int k = 0; k < heights->Count(); ++k)
            yielded.push_back({x0, heights->GetItem(k)->Min, x1, heights->GetItem(k)->Max});
    }
    return yielded;
}

// The wall's ends in its plane, from its outline as joined.
void SlantedEnds(TWall& wall, TSlantedEnd& start, TSlantedEnd& end)
{
    start = end = TSlantedEnd{};
    TgeoShell2D* shell = wall.GetShell();
    if (!shell)
        return;
    auto outline = shell->GetFaces().GetOutline().CreateCopy();
    outline->Transform(*shell->GetPlanToLocalTransform());
    const double t = shell->GetThickness();
    // where the outline meets the two faces, first and last along the wall
    double lo[2] = {0, 0}, hi[2] = {0, 0};
    for (int f = 0; f < 2; ++f)
    {
        const double y = f == 0 ? 0.0 : -t;
        double a = std::numeric_limits<double>::max(), b = std::numeric_limits<double>::lowest();
        for (int i = 0; i < outline->GetCount(); ++i)
        {
            const TgeoPoint2D& p = outline->Vertex(i);
            const TgeoPoint2D& q = outline->Vertex((i + 1) % outline->GetCount());
            if ((p.Y - y) * (q.Y - y) > 1e-12)
                continue;
            const double dy = q.Y - p.Y;
            // an edge along the face gives both its ends
            const bool along = std::abs(dy) < 1e-12;
            const double x = along ? p.X : p.X + (y - p.Y) / dy * (q.X - p.X);
            a = std::min({a, x, along ? q.X : x});
            b = std::max({b, x, along ? q.X : x});
        }
        if (a > b)
            return;
        lo[f] = a;
        hi[f] = b;
    }
    constexpr double eps = 1e-6;
    if (std::abs(lo[0] - lo[1]) > eps)
        start = TSlantedEnd{true, std::min(lo[0], lo[1]), std::max(lo[0], lo[1]), lo[0], 0.0, lo[1], -t};
    if (std::abs(hi[0] - hi[1]) > eps)
        end = TSlantedEnd{true, std::min(hi[0], hi[1]), std::max(hi[0], hi[1]), hi[0], 0.0, hi[1], -t};
}

// Where the wall's bond grid starts along it: where the brick lies that
// spans a wall toothed into it (one narrower than a brick), in the courses
// that run through, so that the courses keep their whole bricks up to it on
// either side and lap its edges; else where a toothed corner at its start
// ends, else at its start. Openings and parts are placed on this grid.
double BondOrigin(const std::vector<THole>& crossings, double length, double module)
{
    const double lap = BondLap(TSampleFacts::CourseHeight);
    for (const THole& h : crossings)
    {
        double reach = 0;
        if (h.Y1 <= TSampleFacts::LevellingHeight + 1e-6 || !SpannedByOneBrick(h, length, module, lap, reach))
            continue;
        const long tooth = std::lround((h.Y0 - TSampleFacts::LevellingHeight) / TSampleFacts::CourseHeight);
        // the courses that run through it take no offset when odd
        const double through = (tooth + 1) % 2 ? 0.0 : module / 2;
        const double origin = std::fmod(h.X0 - reach - through, module);
        return origin < 0 ? origin + module : origin;
    }
    // else where the corner a wall toothed into its start takes from it ends
    for (const THole& h : crossings)
        if (h.Y1 > TSampleFacts::LevellingHeight + 1e-6 && h.X0 < 1e-6 && h.X1 < length)
            return std::fmod(h.X1, module);
    return 0.0;
}

// The same for the wall as joined.
double BondOrigin(TWall& wall, double module)
{
    return BondOrigin(YieldedCrossings(wall), wall.GetShell()->GetLength(), module);
}

// The fill of a wall as joined: its length, its courses over the levelling
// course, its holes and the crossings it leaves to toothed walls, its ends.
TBrickFill FillOf(TWall& wall, double thickness, double height, double module,
                  const std::vector<THole>& holes)
{
    TBrickFill fill;
    fill.Length = wall.GetShell()->GetLength();
    fill.Bottom = TSampleFacts::LevellingHeight;
    fill.Courses = TSampleFacts::CoursesFor(height);
    fill.Module = module;
    fill.Thickness = thickness;
    fill.MaterialKey = BrickKey(thickness);
    fill.Holes = holes;
    fill.Crossings = YieldedCrossings(wall);
    fill.Holes.insert(fill.Holes.end(), fill.Crossings.begin(), fill.Crossings.end());
    SlantedEnds(wall, fill.Start, fill.End);
    fill.Origin = BondOrigin(fill.Crossings, fill.Length, module);
    return fill;
}

// The layer segments and the brick fill of a wall: the levelling course on
// its joint (the mortar bed, where nothing is laid), the courses of bricks (stopped after limit bricks;
// negative: no limit), the top band. Each laid course by course around the holes.
std::vector<TsgmBrick*> FillWall(TWall& wall, const TBrickFill& fill, double height)
{
    const double top = fill.Bottom + fill.Courses * fill.CourseHeight;
    AddBand(wall, fill, TSampleFacts::LevellingJoint, fill.Bottom, true);
    std::vector<TsgmBrick*> bricks = LayBricks(wall, fill);
    AddBand(wall, fill, top, height, false);
    return bricks;
}

// The length of a brick along its wall, as the house lays it: 36,5 cm
// bricks with their short side along the wall.
double ModuleOf(double thickness)
{
    return thickness > 0.3 ? 0.25 : 0.5;
}

// A house wall.
std::vector<TsgmBrick*> FillHouseWall(TWall& wall, const TWallPlan& plan, double height,
                                      const std::vector<THole>& holes)
{
    return FillWall(wall, FillOf(wall, plan.Thickness, height, ModuleOf(plan.Thickness), holes), height);
}

// A chain dimension under the owner over the polygons, its line through
// (x1, y1) and (x2, y2).
TDimLine* AddChain(TwObject& owner, uint8_t kind, double x1, double y1, double x2, double y2,
                   std::vector<std::unique_ptr<TrelPolygon2D>> polygons)
{
    auto chain = wCreate<TDimLine>();
    TDimLine* raw = chain.get();
    owner.GetChildren().Add(chain.release());
    raw->Kind = kind;
    raw->SetDirection(x1, y1, x2, y2);
    for (auto& p : polygons)
        raw->GetPolygons().Add(std::move(p));
    return raw;
}

// The elevation of a wall dimensioned: its heights with the layer bands on
// the left, its length below.
void DimensionElevation(TWall& wall)
{
    std::vector<std::unique_ptr<TrelPolygon2D>> heights;
    heights.push_back(std::make_unique<TdimWallElevation>(&wall, true, 0, 3));
    heights.push_back(std::make_unique<TdimWallLayer>(&wall, true, true, 3));
    AddChain(wall, 0, -0.6, 0, -0.6, 1, std::move(heights));
    std::vector<std::unique_ptr<TrelPolygon2D>> length;
    length.push_back(std::make_unique<TdimWallElevation>(&wall, true, 3, 3));
    AddChain(wall, 3, 0, -0.6, 1, -0.6, std::move(length));
}

// The annotations of a wall's elevation that the planner places by hand or
// that the planning program computes: a gable dimension over stepped
// positions with its tops, the heights of the wall at its end, its head
// joints, a single joint's width and an expansion joint with a support.
void AnnotateElevation(TWall& wall)
{
    auto gable = wCreate<TdimGableDimension>();
    gable->Height = 2.9;
    gable->GableTops = {3.5};
    gable->AddValue(1.0, 1, 0.0);
    gable->AddValue(2.0, 1, 0.0);
    gable->AddValue(5.0, -1, 7.0);
    wall.GetChildren().Add(gable.release());

    auto level = wCreate<TdimLevelDimension>();
    level->SetFreePoints(true);
    level->X = -1.2;
    for (double h : {0.0, 1.25, 2.5})
        level->AddPointXY(0, h);
    level->TextsOnLeft = true;
    wall.GetChildren().Add(level.release());

    auto joints = wCreate<TdimShellGapDimension>();
    joints->Height = -0.3;
    joints->Chained = true;
    joints->GetGaps().Add(4.0, 4.01, 1e-6);
    joints->GetGaps().Add(8.0, 8.012, 1e-6);
    wall.GetChildren().Add(joints.release());

    auto gap = wCreate<TdimGapDimension>();
    gap->Position = TgeoPoint2D(6.0, 1.0);
    gap->Width = 0.012;
    wall.GetChildren().Add(gap.release());

    auto joint = wCreate<TmodExpansionJoint>();
    joint->GapWidth = 0.02;
    auto lower = std::make_unique<TmodJointSection>(0, 10.0, 0.0, 10.0, 1.2);
    lower->SetSide(1);
    lower->JoinedToNext = true;
    auto upper = std::make_unique<TmodJointSection>(0, 10.5, 1.2, 10.5, 2.5);
    joint->AddSection(std::move(lower));
    joint->AddSection(std::move(upper));
    wall.GetChildren().Add(joint.release());

    // the wall's top and, hanging below the foot, its base
    for (auto [y, flipped] : {std::pair{2.5, false}, std::pair{0.0, true}})
    {
        auto mark = wCreate<THeightIndication>();
        mark->Point = TgeoPoint2D(13.0, y);
        mark->Flipped = flipped;
        wall.GetChildren().Add(mark.release());
    }
}

// The texts of a floor plan: the floor's name, a note of two lines and a
// text box pointing at the corner of the house.
void AnnotateFloor(TFloor& floor)
{
    auto name = wCreate<TmodText2D>();
    name->Text = "Erdgeschoss";
    name->Anchor.SetXY(1.0, -2.5);
    name->SetTextHeight(0.4);
    floor.GetChildren().Add(name.release());

    auto note = wCreate<TmodMultiLineText>();
    note->Anchor.SetXY(9.0, 10.5);
    note->Lines = {"Mauerwerk KS 20-2,0", "Fugen 10 mm"};
    note->LineSpacing = 0.05;
    floor.GetChildren().Add(note.release());

    auto box = wCreate<TAnnotation>();
    box->Box.IncludeXY(15.5, 7.0);
    box->Box.IncludeXY(19.5, 8.5);
    box->Lines = {"Anschluss an Bestand prüfen"};
    box->Pointers = {TgeoPoint2D(14.0, 6.0)};
    floor.GetChildren().Add(box.release());
}

TFloor* AddFloor(TSite& site, const std::string& ident)
{
    auto floor = wCreate<TFloor>();
    floor->SetIdent(ident);
    TFloor* raw = floor.get();
    site.GetChildren().Add(floor.release());
    return raw;
}

// Walls W1 and W2 delivered together on two pallets and set by a crane
// standing beside the corner; a combination the planner's program marked
// invalid; the cut length of W3 with its height cut, that of W4 set by hand.
void AddCalculationData(TFloor& floor, const std::vector<TWall*>& walls)
{
    auto rect = [](double x1, double y1, double x2, double y2)
    {
        auto loop = std::make_unique<TgeoPolygon2D>();
        loop->SetRect(x1, y1, x2, y2);
        return loop;
    };
    auto corner = wCreate<TcmbWallCombination>();
    corner->Walls().Add(walls[0]);
    corner->Walls().Add(walls[1]);
    // the floor plan joins the two walls' numbers by a leader: a planner
    // puts them by the corner the walls share (W1's at its east end, W2's at
    // its south end), so that the leader stays short
    walls[0]->FloorNumberPosition = 0.9;
    walls[1]->FloorNumberPosition = 0.2;
    corner->Outline().AppendLoop(rect(9, -0.9, 14.9, 4));
    auto crane = std::make_unique<TcmbCrane>();
    crane->BoomLine().SetCoords(17, -3, 14.2, -0.2);
    crane->LocationAreas().AppendLoop(rect(16, -4.5, 18, -2));
    corner->SetCrane(std::move(crane));
    for (int i = 0; i < 2; ++i)
    {
        auto pallet = TcmbCombiPallet::CreateWithCapacity(1);
        pallet->References.Add(walls[static_cast<size_t>(i)]);
        corner->Pallets().Add(std::move(pallet));
    }
    corner->SetCounts(nullptr, 2, 2, 2);
    floor.GetChildren().Add(corner.release());

    auto invalid = wCreate<TcmbWallCombination>();
    invalid->Walls().Add(walls[5]);
    invalid->Outline().AppendLoop(rect(-0.9, 1, 0.5, 11));
    invalid->Valid = false;
    floor.GetChildren().Add(invalid.release());

    if (TclcWallCutValues* values = FindWallCutValues(*walls[2]))
        values->SetIsHeightCut(true);
    if (TclcWallCutValues* values = FindWallCutValues(*walls[3]))
        values->SetCutLength(7.5);
}

// Every joint kind once: the corners take the butt joints of either side,
// the mid axis and both interlocks; the T's the butt joint and the
// interlock that keep the wall running through whole in its first course,
// the levelling course, which a mason lays unbroken along the floor (the
// stem running through it, or toothed in with that first course, would cut
// it at the T); the first joint of the floor is kept fixed.
// The counts go on from floor to floor, so that a floor with fewer corners
// than codes leaves the rest to the next.
void VaryJoints(TFloor& floor, size_t& corners, size_t& tees)
{
    // no single butt joint: it leaves its second wall as it is, and where
    // two walls' base lines meet at the corner neither reaches into the
    // corner's square, which would stay open
    static constexpr int kCornerCodes[] = {9, 10, 1, 11, 12, 10};
    static constexpr int kTeeCodes[] = {13, 6};
    CodeSampleJoints(
        floor,
        [&](TSampleJointKind kind) -> std::optional<int>
        {
            if (kind == TSampleJointKind::Corner)
                return kCornerCodes[corners++ % std::size(kCornerCodes)];
            if (kind == TSampleJointKind::Tee)
                return kTeeCodes[tees++ % std::size(kTeeCodes)];
            return std::nullopt;
        },
        true);
}

// A reference of the wall on the floor, placed on the line.
TrelWallReference* AddReference(TFloor& floor, TWall& wall, double x1, double y1, double x2, double y2)
{
    auto reference = wCreate<TrelWallReference>();
    reference->AddObject(&wall);
    reference->LoadPlacementLine(TgeoLine2D(-1, x1, y1, x2, y2));
    TwReference* handle = reference->GetReference();
    floor.GetChildren().Add(reference.release());
    auto* alive = dynamic_cast<TrelWallReference*>(ReferencedObject(handle));
    ReleaseObjectReference(handle);
    return alive;
}

// Moves the reference so that its trapezoid point lands on the point.
void MovePointTo(TrelWallReference& reference, int point, double x, double y)
{
    TgeoShell2D* shell = reference.GetShell();
    std::unique_ptr<TgeoPoint2D> at = shell ? shell->GetTrapezoidPoint(point) : nullptr;
    if (at)
        reference.TranslateBy(x - at->X, y - at->Y);
}

// In the open north-east corner of the plan, inside the house's extent: the
// inner wall of the west rooms shown again three times, once starting on
// the outer face of the wall that closes the corner, twice as an L corner.
// Placed on the walls as they are joined.
void AddReferences(TFloor& floor, const std::vector<TWall*>& walls)
{
    TWall& inner = *walls[10];
    TWall& closing = *walls[3];
    auto left = closing.GetShell()->GetLeftFaceLine(false);
    auto right = closing.GetShell()->GetRightFaceLine(false);
    const double outerX = std::max({left->P1.X, left->P2.X, right->P1.X, right->P2.X});
    if (TrelWallReference* r = AddReference(floor, inner, 9, 9.5, 10, 9.5))
        if (TgeoShell2D* shell = r->GetShell())
        {
            // its start corners on the face, the start square to it
            const double startX = std::min(shell->GetTrapezoidPoint(0)->X, shell->GetTrapezoidPoint(3)->X);
            r->TranslateBy(outerX - startX, 0);
        }
    TrelWallReference* first = AddReference(floor, inner, 8.4, 6.6, 9.4, 6.6);
    TrelWallReference* second = AddReference(floor, inner, 30, 0, 30, 1);
    if (first && second && first->GetShell())
    {
        // the second's start axis point on the first's end axis point
        std::unique_ptr<TgeoPoint2D> end = first->GetShell()->GetTrapezoidPoint(5);
        MovePointTo(*second, 4, end->X, end->Y);
    }
}

// The north-west corner mitred on its bisector instead of jointed. A mitre
// cuts its wall on the line through the point where the line it names (by
// default the wall's axis) crosses the wall's base end; the two walls' base
// lines meet in the corner's inner point on their reference faces, and
// their axes cross nowhere near a base end, so both mitres take their point
// on the reference face: the two walls are then cut on one line and close
// the corner.
void AddMitre(TFloor& floor, const std::vector<TWall*>& walls)
{
    const TgeoLine2D bisector(-1, 0, 12, 1, 11);
    SetRightWallMitre(floor, *walls[4], bisector, 0);
    SetLeftWallMitre(floor, *walls[5], bisector, 0);
    const std::vector<TwObject*> children = floor.GetChildren().Items();
    for (TwObject* child : children)
        if (auto* mitre = dynamic_cast<TrelWallMitre*>(child))
        {
            mitre->Side = kReferenceFaceSide;
            TrelRule::Evaluate(mitre, nullptr);
        }
}

// A block over the polygon with its axes at the origin and its label at the
// label point, holding the group (none: left without).
TblockPolygon* AddBlock(TFloor& floor, const TgeoPolygon2D& polygon, const TgeoPoint2D& origin,
                        const TgeoPoint2D& label, TgrpGroup* group, uint8_t grouping)
{
    auto block = wCreate<TblockPolygon>();
    block->GetGeometry().SetPolygon(polygon);
    block->GetSystem().Origin = origin;
    block->GetLabelPosition() = label;
    block->Grouping = grouping;
    block->LoadGroup(group);
    if (group)
        block->GroupKey = grouping == bgExternal ? group->Label : group->Name;
    TblockPolygon* raw = block.get();
    floor.GetChildren().Add(block.release());
    return raw;
}

// A block over the rectangle with its axes at the lower left corner and its
// label in the middle.
TblockPolygon* AddBlock(TFloor& floor, double x0, double y0, double x1, double y1, TgrpGroup* group,
                        uint8_t grouping)
{
    return AddBlock(floor, *TgeoPolygon2D::CreateRect(x0, y0, x1, y1), TgeoPoint2D(x0, y0),
                    TgeoPoint2D((x0 + x1) / 2, (y0 + y1) / 2), group, grouping);
}

// A polygon through the points.
std::unique_ptr<TgeoPolygon2D> PolygonOf(std::initializer_list<std::pair<double, double>> points)
{
    auto polygon = std::make_unique<TgeoPolygon2D>();
    for (auto [x, y] : points)
        polygon->AddPoint(x, y, 0);
    return polygon;
}

// A floor's outer walls' block: a band half a metre either side of their
// axes round the house, open at the north-west corner, where a slit of a
// millimetre and a half runs along the mitre, inside the joint between the
// ends of the west and the north wall. A block of the outer walls' delivery batch takes every
// wall its outline holds, whatever the blocks of the wings take: the inner
// walls meet the outer ones and reach past the band's inner edge, so they
// stay out.
std::unique_ptr<TgeoPolygon2D> OuterWallBand()
{
    // clang-format off
    return PolygonOf({{-0.5, 12.499}, {-0.5, -0.5}, {14.5, -0.5}, {14.5, 6.5}, {8.5, 6.5}, {8.5, 12.5},
                      {-0.499, 12.5}, {0.501, 11.5}, {7.5, 11.5}, {7.5, 5.5}, {13.5, 5.5}, {13.5, 0.5},
                      {0.5, 0.5}, {0.5, 11.499}});
    // clang-format on
}

// The inner walls lie within the outer walls' axes, which are the rooms'
// faces, and pass through the outer walls where their joints make them:
// each block of inner walls runs five centimetres into the outer walls
// along their faces, never through one of them, and reaches through them
// only where an inner wall does.

// The ground floor's inner walls of the west wing: those the wings' blocks
// leave (W7, W8, W10); it holds the room block round W11, which therefore
// keeps its wall, and leaves the east wing's walls to its block. With W8,
// which runs on to W4's outer face, it reaches past W4's inner face.
std::unique_ptr<TgeoPolygon2D> GroundInnerWalls()
{
    // clang-format off
    return PolygonOf({{-0.05, -0.05}, {4.95, -0.05}, {4.95, -0.4}, {5.225, -0.4}, {5.225, -0.05},
                      {8.05, -0.05}, {8.05, 5.775}, {8.4, 5.775}, {8.4, 6.05}, {8.05, 6.05}, {8.05, 12.05},
                      {5.4, 12.05}, {5.4, 12.5}, {-0.5, 12.5}, {-0.5, 8.5}, {-0.05, 8.5}});
    // clang-format on
}

// The upper floor's rooms with all its inner walls, W27 to W31.
std::unique_ptr<TgeoPolygon2D> UpperInnerWalls()
{
    // clang-format off
    return PolygonOf({{-0.05, -0.05}, {4.95, -0.05}, {4.95, -0.4}, {5.225, -0.4}, {5.225, -0.05},
                      {14.05, -0.05}, {14.05, 6.05}, {10.225, 6.05}, {10.225, 6.4}, {9.95, 6.4},
                      {9.95, 6.05}, {8.05, 6.05}, {8.05, 12.05}, {5.225, 12.05}, {5.225, 12.4},
                      {4.95, 12.4}, {4.95, 12.05}, {-0.05, 12.05}, {-0.05, 6.05}, {-0.4, 6.05},
                      {-0.4, 5.775}, {-0.05, 5.775}});
    // clang-format on
}

// The walls of the floor collected as the floor's block relation collects
// them: each into the first block of the list that takes it (inner blocks
// are listed before the blocks that hold them).
void CollectIntoBlocks(TFloor& floor, const std::vector<TblockPolygon*>& blocks)
{
    const std::vector<TwObject*> children = floor.GetChildren().Items();
    for (TwObject* child : children)
        for (TblockPolygon* block : blocks)
            if (block->TryAddEntry(TblockSelectors::Instance().CreateEntry(child)))
                break;
}

TgrpGroup* BlockGroup(TgrpGroupTable& table, const std::string& name)
{
    TgrpGroup* group = table.GetOrAddGroup(name);
    group->SetBlockBound(true);
    return group;
}

// The blocks of the house, each over the walls its name stands for. Every
// group of the table ends up held by a block, so that the upper floor's last
// block finds none to take when the file is opened and stays red. A wall
// joins one block of each role class of the blocks' groups: the outer
// walls' block, whose group carries the delivery batch's role, shares W2
// and W3 with "Block 1", a plain block of the east wing; so the folder
// prints their wall plans in both blocks and its overview counts them in
// both. Plain blocks (and the batch's blocks among themselves) never share
// a wall.
void AddHouseBlocks(TgrpGroupTable& table, TFloor& ground, TFloor& upper)
{
    TblockPolygon* outer = AddBlock(ground, *OuterWallBand(), TgeoPoint2D(-0.5, -0.5), TgeoPoint2D(4, 0.27),
                                    table.FindGroup("Außen EG"), bgExternal);
    TblockPolygon* east = AddBlock(ground, 7.9, -0.5, 14.5, 6.5, BlockGroup(table, "Block 1"), bgAutomatic);
    TblockPolygon* room = AddBlock(ground, -0.5, 8.5, 5.4, 12.5, BlockGroup(table, "Block 2"), bgAutomatic);
    TblockPolygon* inner = AddBlock(ground, *GroundInnerWalls(), TgeoPoint2D(-0.05, -0.05),
                                    TgeoPoint2D(2.5, 3), table.FindGroup("Innen EG"), bgExternal);
    CollectIntoBlocks(ground, {room, outer, east, inner});
    auto plan = wCreate<TblockFloorPlan>();
    TblockFloorPlan* p = plan.get();
    ground.GetChildren().Add(plan.release());
    p->AddBlock(outer);
    p->AddBlock(east);

    TblockPolygon* upperOuter = AddBlock(upper, *OuterWallBand(), TgeoPoint2D(-0.5, -0.5),
                                         TgeoPoint2D(4, 0.27), table.FindGroup("Außen OG"), bgExternal);
    TblockPolygon* upperInner = AddBlock(upper, *UpperInnerWalls(), TgeoPoint2D(-0.05, -0.05),
                                         TgeoPoint2D(2.5, 3), table.FindGroup("Innen OG"), bgExternal);
    AddBlock(upper, 10.5, 0.5, 13.5, 2.5, nullptr, bgExternal);
    CollectIntoBlocks(upper, {upperOuter, upperInner});
}

// A text of the title block, in sheet metres.
std::unique_ptr<TmodText2D> TitleText(const std::string& text, double x, double y, double height)
{
    auto t = wCreate<TmodText2D>();
    t->Text = text;
    t->Anchor.SetXY(x, y);
    t->SetTextHeight(height);
    return t;
}

// The title block a planner puts in the lower right corner of a sheet's
// frame, as the DXF block "Plankopf": a box of three rows (the project, the
// plan's name, its scale and sheet number) with their texts. The sheet's y
// axis runs down the page, so the block's bottom is its greatest y.
std::unique_ptr<TmodBlock2D> TitleBlock(const TgeoBoundingBox2D& box, const std::string& planName,
                                        const std::string& scale, const std::string& sheet)
{
    auto block = wCreate<TmodBlock2D>();
    block->Name = TSampleFacts::TitleBlockName;
    const double x0 = box.MinX, y0 = box.MinY, x1 = box.MaxX, y1 = box.MaxY;
    const double row = (y1 - y0) / 3, middle = (x0 + x1) / 2;
    std::vector<std::unique_ptr<TmodFigure2D>> figures;
    auto outline = wCreate<TmodPolyline2D>();
    for (const auto& [x, y] : {std::pair{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}})
        outline->GetPolygon().AddPoint(x, y, 0);
    outline->Closed = true;
    figures.push_back(std::move(outline));
    auto line = [&figures](double ax, double ay, double bx, double by)
    {
        auto l = wCreate<TmodLine2D>();
        l->GetLine().SetCoords(ax, ay, bx, by);
        figures.push_back(std::move(l));
    };
    line(x0, y0 + row, x1, y0 + row);
    line(x0, y0 + 2 * row, x1, y0 + 2 * row);
    line(middle, y0 + 2 * row, middle, y1);
    // each text sits on the lower line of its row, a little in
    const double in = 0.003, small = 0.0035, large = 0.006;
    figures.push_back(
        TitleText(std::string("Projekt ") + TSampleFacts::ProjectNo, x0 + in, y0 + row - in, small));
    figures.push_back(TitleText(planName, x0 + in, y0 + 2 * row - in, large));
    figures.push_back(TitleText("Maßstab " + scale, x0 + in, y1 - in, small));
    figures.push_back(TitleText(sheet, middle + in, y1 - in, small));
    for (auto& figure : figures)
        block->AddFigure(figure.release());
    block->RecalcBounds();
    return block;
}

// Paper space: a paper plan of the ground floor on an A3 sheet (its walls at
// 1:100, the east wing's block in a block view of the same place, a frame and
// the title block in the frame's lower right corner) and a model plan of the
// site, which shows the ground floor's walls where they stand. (Site axes
// have no record of their own yet, so the sample cannot carry a site-axis
// view.)
void AddHousePlans(TSite& site, TFloor& ground)
{
    std::vector<TWall*> walls;
    std::vector<TblockPolygon*> blocks;
    for (int i = 0; i < ground.GetChildCount(); ++i)
    {
        TwObject* child = ground.GetChildren().GetItem(i);
        if (auto* wall = dynamic_cast<TWall*>(child))
            walls.push_back(wall);
        if (auto* block = dynamic_cast<TblockPolygon*>(child))
            blocks.push_back(block);
    }

    auto plan = wCreate<TpsPlan>();
    plan->Name = TSampleFacts::PaperPlanName;
    plan->Number = 1;
    plan->Page().SetPaperSize(0.42, 0.297);
    plan->Page().LargeFormat = pslfLarge;
    TpsPlan* p = plan.get();
    ground.GetChildren().Add(plan.release());

    auto frame = wCreate<TpsFrame>();
    frame->Rectangle().SetCoords(0.02, 0.03, 0.40, 0.28);
    frame->Margin = 0.005;
    p->GetChildren().Add(frame.release());

    // model to sheet: 1:100, the house (its outer walls' faces included,
    // 14.73 m x 12.73 m) in the middle of the frame; at 1:50 it would not fit
    // the frame of an A3 sheet. The sheet of a floor's plan has the floor's
    // axes (y down the page), so the floor shows as its own print shows it.
    auto placeAt100 = [](TpsView& view)
    {
        view.Transformation().ScaleUniform(0.01);
        view.Transformation().Translate(0.14, 0.095);
        view.Boundary().SetRect(-0.5, -0.5, 14.5, 12.5);
        view.SetPainterKey("~.Floor");
    };
    auto view = wCreate<TpsView>();
    placeAt100(*view);
    for (TWall* wall : walls)
        view->AddReference(std::make_unique<TpsViewRef>(wall));
    p->GetChildren().Add(view.release());

    if (blocks.size() >= 2)
    {
        auto blockView = wCreate<TpsBlockView>();
        placeAt100(*blockView);
        blockView->SetBlockRef(std::make_unique<TpsBlockViewRef>(blocks[1]));
        p->GetChildren().Add(blockView.release());
    }

    // the title block below the house, in the frame's lower right corner
    TgeoBoundingBox2D titleBox;
    titleBox.IncludeXY(0.395 - TSampleFacts::TitleBlockWidth, 0.275 - TSampleFacts::TitleBlockHeight);
    titleBox.IncludeXY(0.395, 0.275);
    p->GetChildren().Add(TitleBlock(titleBox, TSampleFacts::PaperPlanName, TSampleFacts::PaperPlanScale,
                                    TSampleFacts::PaperPlanSheet)
                             .release());

    // the site plan shows the ground floor's walls in the site's own
    // coordinates; the print fits it or scales it as asked
    auto sitePlan = wCreate<TpsPlan>();
    sitePlan->Name = TSampleFacts::SitePlanName;
    sitePlan->Kind = pskModelPlan;
    auto footprint = wCreate<TpsView>();
    footprint->Boundary().SetRect(-0.5, -0.5, 14.5, 12.5);
    footprint->SetPainterKey("~.Floor");
    for (TWall* wall : walls)
        footprint->AddReference(std::make_unique<TpsViewRef>(wall));
    sitePlan->GetChildren().Add(footprint.release());
    sitePlan->GetChildren().Add(TitleText(TSampleFacts::SitePlanName, -0.5, -1.5, 0.5).release());
    site.GetChildren().Add(sitePlan.release());
}

// The scaled sample's walls: a wall along the row (36,5 cm) with one turned
// up from its end (17,5 cm) in a corner, and the last wall of an odd count
// alone. Each is as long as the bond of whole bricks, in the house's module
// for its thickness, holds the bricks asked of it.
enum TScaledRole
{
    srAlong,
    srUp,
    srAlone
};

// A wall of the scaled sample as a probe of it lays it: its fill as joined
// (with the window and its lintel, and without), and what its joint adds to
// its length.
struct TScaledProbe
{
    TBrickFill Windowed, Plain;
    double Joined = 0;
    double LintelEnd = 0;
};

// The window of the scaled sample's walls, where the wall is long enough.
TOpeningPlan ScaledWindow()
{
    return TOpeningPlan{0, TSampleFacts::ScaledWindowAt, TSampleFacts::ScaledWindowWidth, false, "F1"};
}

// The probe walls' ends and the window where the sample puts them, on a
// floor of a model of their own that joins them as the sample's floor does.
std::vector<TScaledProbe> ProbeScaledWalls()
{
    auto model = wCreate<TModel>();
    auto site = wCreate<TSite>();
    TSite& s = *site;
    model->GetChildren().Add(site.release());
    TFloor* floor = AddFloor(s, "EG");
    const double length = TSampleFacts::ScaledWallLength, far = 2 * length;
    const TWallPlan plans[] = {
        {"W1", 0, 0, length, 0, 0.365},
        {"W2", length, 0, length, length, 0.175},
        {"W3", 0, far, length, far, 0.365},
    };
    std::vector<TWall*> walls;
    for (const TWallPlan& plan : plans)
        walls.push_back(AddWall(*floor, plan, TSampleFacts::ScaledWallHeight));
    std::vector<TScaledProbe> probes;
    for (size_t i = 0; i < walls.size(); ++i)
    {
        TWall& wall = *walls[i];
        const double thickness = plans[i].Thickness, module = ModuleOf(thickness);
        const std::vector<THole> holes = AddOpening(wall, ScaledWindow(), thickness, false);
        TScaledProbe probe;
        for (const THole& h : holes)
            probe.LintelEnd = std::max(probe.LintelEnd, h.X1);
        probe.Windowed = FillOf(wall, thickness, TSampleFacts::ScaledWallHeight, module, holes);
        probe.Plain = FillOf(wall, thickness, TSampleFacts::ScaledWallHeight, module, {});
        probe.Joined = probe.Plain.Length - length;
        probes.push_back(std::move(probe));
    }
    return probes;
}

// The fill of the wall as long as that once joined: its end, and what
// reaches it, moves along.
TBrickFill Stretched(TBrickFill fill, double length)
{
    constexpr double eps = 1e-6;
    const double by = length - fill.Length;
    for (THole& h : fill.Holes)
        if (h.X1 > fill.Length - eps)
        {
            h.X1 += by;
            if (h.X0 > 0)
                h.X0 += by;
        }
    if (fill.End.Slanted)
    {
        fill.End.X0 += by;
        fill.End.X1 += by;
        fill.End.Ax += by;
        fill.End.Bx += by;
    }
    fill.Length = length;
    return fill;
}

// The joined length, no shorter than shortest, at which the fill's bond
// holds count bricks; where no length holds that many, the next count a
// length holds (the bond grows a brick in every other course at each half
// module, up to one brick a course). Of the lengths that hold as many, the
// longest. Lengths in steps of half a brick, so that the courses end on a
// whole or a half brick, found by halving: a long wall is counted some
// forty times, not once a step.
double JoinedLengthFor(const TBrickFill& fill, int count, double shortest)
{
    const double step = fill.Module / 2;
    auto bricksAt = [&](long k) { return static_cast<int>(BondPieces(Stretched(fill, k * step)).size()); };
    // the first step at which the bricks reach at least, and the first at
    // which they pass, the count: between two steps that do not and do
    auto firstAbove = [&](long lo, int bricks)
    {
        if (bricksAt(lo) > bricks)
            return lo;
        long hi = lo + 1;
        for (long span = 1; bricksAt(hi) <= bricks; span *= 2)
            lo = hi, hi += span;
        while (hi - lo > 1)
        {
            const long mid = lo + (hi - lo) / 2;
            (bricksAt(mid) > bricks ? hi : lo) = mid;
        }
        return hi;
    };
    const long first = std::max(1L, std::lround(std::ceil(shortest / step - 1e-9)));
    const long reaches = firstAbove(first, count - 1);
    return (firstAbove(reaches, bricksAt(reaches)) - 1) * step;
}

// The scaled sample's wall in its role: its length along the floor and
// whether it keeps its window. Without bricks, the walls keep their length
// and window.
struct TScaledWall
{
    double Length = TSampleFacts::ScaledWallLength;
    double Thickness = 0;
    bool Window = true;
};

TScaledWall ScaledWall(const TScaledProbe& probe, int bricks)
{
    TScaledWall wall;
    wall.Thickness = probe.Plain.Thickness;
    if (bricks <= 0)
        return wall;
    // the window needs the lintel to bear on the wall at both ends and half
    // a brick of the course beside the lintel beyond it
    const double shortest = probe.LintelEnd + probe.Windowed.Module / 2;
    wall.Window = bricks >= static_cast<int>(BondPieces(Stretched(probe.Windowed, shortest)).size());
    const TBrickFill& shape = wall.Window ? probe.Windowed : probe.Plain;
    const double joined = JoinedLengthFor(shape, bricks, wall.Window ? shortest : 0.0);
    wall.Length = joined - probe.Joined;
    return wall;
}

// Blocks over the rows of the scaled sample, its corners that far apart
// along and across the rows: one over every row, and every fifth one with a
// block nested over the row's walls along it.
void AddScaledBlocks(TgrpGroupTable& table, TFloor& floor, int count, double pitchX, double pitchY)
{
    int made = 0;
    const double width = 5 * pitchX;
    std::vector<std::pair<TblockPolygon*, TblockPolygon*>> pairs;
    for (int i = 0; made < count; ++i)
    {
        const double y0 = i * pitchY - 1.0;
        TblockPolygon* outer = AddBlock(floor, -1, y0, width + 1, y0 + pitchY,
                                        BlockGroup(table, "Block " + std::to_string(++made)), bgAutomatic);
        TblockPolygon* inner = nullptr;
        if (made < count && i % 4 == 0)
            inner = AddBlock(floor, -0.5, y0 + 0.5, width + 0.5, y0 + 2.5,
                             BlockGroup(table, "Block " + std::to_string(++made)), bgAutomatic);
        pairs.emplace_back(outer, inner);
    }
    std::vector<TblockPolygon*> order;
    for (auto [outer, inner] : pairs)
    {
        if (inner)
            order.push_back(inner);
        order.push_back(outer);
    }
    CollectIntoBlocks(floor, order);
}

std::unique_ptr<TModel> BuildModel(const TSampleOptions& options)
{
    auto model = wCreate<TModel>();
    auto info = std::make_unique<TCommonProjectInformation>();
    info->ProjectNo = TSampleFacts::ProjectNo;
    info->Descript = "Einfamilienhaus";
    info->DrawingJob = "Werkplanung";
    info->CreationDate = kSampleClock;
    TAddress& site = info->Address(TProjectParty::Site);
    site.Name = "Neubau Einfamilienhaus";
    site.Street = "Lindenweg 12";
    site.ZIP = "74321";
    site.City = "Musterstadt";
    site.Country.assign(1, 'D');
    TAddress& firm = info->Address(TProjectParty::BuildingFirm);
    firm.Name = "Bau GmbH";
    firm.City = "Musterstadt";
    TContact& owner = info->Contact(TProjectParty::Site);
    owner.Name = TSampleFacts::ContactName;
    owner.Phone = "07131 4711";
    owner.Email = "bauherr@example.org";
    model->SetProjectInformation(std::move(info));

    auto siteObject = wCreate<TSite>();
    siteObject->SetIdent(TSampleFacts::SiteIdent);
    TSite* s = siteObject.get();
    model->GetChildren().Add(siteObject.release());

    if (options.Kind == TSampleKind::Toothed)
        AddToothedFloor(*s);
    else if (options.Kind == TSampleKind::House)
    {
        TWall* last = nullptr;
        bool shutterLeft = true;
        size_t cornerCount = 0, teeCount = 0;
        auto addFloor =
            [&](const char* ident, const auto& plans, const auto& openings, const auto& parts, double height)
        {
            TFloor* floor = AddFloor(*s, ident);
            std::vector<TWall*> walls;
            std::vector<TsgmBrick*> firstBricks;
            // all walls first: the floor joins them where they meet, and the
            // courses are laid on the joined walls
            std::vector<TWall*> placed;
            for (const TWallPlan& p : plans)
                placed.push_back(AddWall(*floor, p, height));
            AddMitre(*floor, placed);
            VaryJoints(*floor, cornerCount, teeCount);
            AddReferences(*floor, placed);
            for (const TWallPlan& p : plans)
            {
                const int index = static_cast<int>(walls.size());
                TWall* wall = placed[static_cast<size_t>(index)];
                std::vector<THole> holes;
                const double origin = BondOrigin(*wall, ModuleOf(p.Thickness));
                for (TOpeningPlan o : openings)
                {
                    if (o.Wall != index)
                        continue;
                    const bool shutter = shutterLeft && !o.Door;
                    shutterLeft = shutterLeft && !shutter;
                    o.X0 += origin;
                    for (const THole& h : AddOpening(*wall, o, p.Thickness, shutter))
                        holes.push_back(h);
                }
                for (TPartPlan part : parts)
                    if (part.Wall == index)
                    {
                        part.X0 += origin;
                        part.X1 += origin;
                        holes.push_back(AddPart(*wall, part, p.Thickness));
                    }
                std::vector<TsgmBrick*> bricks = FillHouseWall(*wall, p, height, holes);
                if (index == 0)
                    MarkBearingBricks(bricks, holes.front());
                if (walls.empty())
                    firstBricks = bricks;
                walls.push_back(wall);
                last = wall;
            }
            // a vertical slot for cables in the front face of the first
            // wall, a horizontal one in the back face of the second
            AddSlot(*walls[0], 0.6, 0.3, 0.65, 2.3, 0.03, "E1");
            AddSlot(*walls[1], 0.3, 1.0, 1.6, 1.04, -0.02, "E2");
            // the first two bricks of the first wall laid as one piece
            if (firstBricks.size() >= 2)
                firstBricks[0]->AddToCombination(firstBricks[1]);
            return std::make_pair(floor, walls);
        };
        auto [ground, groundWalls] = addFloor("EG", kGroundFloor, kGroundOpenings, kGroundParts, 2.75);
        AddCalculationData(*ground, groundWalls);
        AnnotateFloor(*ground);
        addFloor("OG", kUpperFloor, kUpperOpenings, kUpperParts, 2.5);
        auto* groups = dynamic_cast<TgrpGroupTable*>(model->GetGroupTable());
        auto* link = dynamic_cast<TrelObjectLink*>(model->GetObjectLink());
        for (int f = 0; f < s->GetChildCount(); ++f)
        {
            auto* floor = dynamic_cast<TFloor*>(s->GetChildren().GetItem(f));
            if (!floor)
                continue;
            std::vector<TWall*> walls;
            for (int i = 0; i < floor->GetChildCount(); ++i)
                if (auto* wall = dynamic_cast<TWall*>(floor->GetChildren().GetItem(i)))
                    walls.push_back(wall);
            for (TWall* wall : walls)
                DimensionElevation(*wall);
            // the upper floor's front wall carries the gable
            if (f == 1 && !walls.empty())
                AnnotateElevation(*walls[0]);
            if (groups)
            {
                // the outer walls and the inner walls of each floor
                TgrpGroup* outer = groups->GetOrAddGroup(std::string("Außen ") + floor->Ident());
                outer->Label = "Außenwände " + floor->Ident();
                TgrpGroup* inner = groups->GetOrAddGroup(std::string("Innen ") + floor->Ident());
                for (size_t i = 0; i < walls.size(); ++i)
                    groups->AddToGroup(walls[i], i < 6 ? outer : inner);
                // the ground floor's outer walls go as one delivery batch
                if (floor == ground)
                {
                    auto lot = std::make_unique<TDeliveryLotRole>();
                    lot->SetLotNo(TSampleFacts::LotNo);
                    lot->SetLotName(TSampleFacts::LotName);
                    lot->SetDelDate(EncodeDate(2025, 11, 3));
                    lot->SetState(TSampleFacts::LotState);
                    std::unique_ptr<TgrpRole> role(lot.release());
                    outer->GetRoles().Add(role);
                }
            }
            if (link && walls.size() >= 3)
            {
                // the first wall carries key 1; the next two link to it
                TrelAssociationTable& table = link->GetTable();
                std::unique_ptr<TrelAssociated> linked = std::make_unique<TrelLinked>(walls[0]);
                static_cast<TrelLinked&>(*linked).Key = static_cast<uint32_t>(f + 1);
                TrelLinked* key = static_cast<TrelLinked*>(linked.get());
                if (table.AddEntry(linked))
                    for (TWall* other : {walls[1], walls[2]})
                    {
                        std::unique_ptr<TrelAssociated> linking = std::make_unique<TrelLinking>(other);
                        auto* l = static_cast<TrelLinking*>(linking.get());
                        l->Keys.Add(key->Key);
                        if (table.AddEntry(linking))
                            key->AddLinking(l);
                    }
            }
        }
        // the ground floor's outer walls measured along the front, in the plan
        if (ground)
        {
            std::vector<std::unique_ptr<TrelPolygon2D>> outer;
            for (int i = 0; i < ground->GetChildCount() && outer.size() < 6; ++i)
                if (auto* wall = dynamic_cast<TWall*>(ground->GetChildren().GetItem(i)))
                    outer.push_back(std::make_unique<TrelPolygon2D>(wall, 0, nullptr, 1, 0x10000000));
            AddChain(*ground, 3, 0, -1.5, 1, -1.5, std::move(outer));
            AddDrawingFigures(*ground);
        }
        if (groups && s->GetChildCount() >= 2)
            AddHouseBlocks(*groups, *dynamic_cast<TFloor*>(s->GetChildren().GetItem(0)),
                           *dynamic_cast<TFloor*>(s->GetChildren().GetItem(1)));
        AddHousePlans(*s, *ground);
        // one wall locked, the others keep their changeable state
        last->SetState(new TLockedWallState(last));
    }
    else
    {
        TFloor* floor = AddFloor(*s, "EG");
        // rows of five corners, a metre apart either way: a wall along the
        // row and one turned up from its end, each as long as its bricks
        // need; all walls first, so that the floor joins each corner before
        // the courses are laid on the joined walls
        TScaledWall scaled[3];
        if (options.Walls > 0)
        {
            const std::vector<TScaledProbe> probes = ProbeScaledWalls();
            for (int r : {srAlong, srUp, srAlone})
                scaled[r] = ScaledWall(probes[static_cast<size_t>(r)], options.BricksPerWall);
        }
        const double pitchX = std::max(scaled[srAlong].Length, scaled[srAlone].Length) + 1.0;
        const double pitchY = scaled[srUp].Length + 1.0;
        std::vector<TWall*> walls;
        std::vector<const TScaledWall*> roles;
        for (int i = 0; i < options.Walls; ++i)
        {
            const std::string ident = std::string("W").append(std::to_string(i + 1));
            const double x = ((i % 10) / 2) * pitchX, y = (i / 10) * pitchY;
            const TScaledWall& wall = scaled[i % 2 ? srUp : i + 1 < options.Walls ? srAlong : srAlone];
            const double along = i % 2 ? scaled[srAlong].Length : wall.Length;
            const TWallPlan plan =
                i % 2 ? TWallPlan{ident.c_str(), x + along, y, x + along, y + wall.Length, wall.Thickness}
                      : TWallPlan{ident.c_str(), x, y, x + wall.Length, y, wall.Thickness};
            walls.push_back(AddWall(*floor, plan, TSampleFacts::ScaledWallHeight));
            roles.push_back(&wall);
        }
        for (size_t i = 0; i < walls.size(); ++i)
        {
            TWall& wall = *walls[i];
            const double thickness = roles[i]->Thickness;
            const std::vector<THole> holes =
                roles[i]->Window ? AddOpening(wall, ScaledWindow(), thickness, false) : std::vector<THole>{};
            if (options.BricksPerWall <= 0)
                continue;
            FillWall(wall, FillOf(wall, thickness, TSampleFacts::ScaledWallHeight, ModuleOf(thickness), holes),
                     TSampleFacts::ScaledWallHeight);
        }
        if (auto* groups = dynamic_cast<TgrpGroupTable*>(model->GetGroupTable());
            groups && options.Blocks > 0)
            AddScaledBlocks(*groups, *floor, options.Blocks, pitchX, pitchY);
    }
    return model;
}

std::unique_ptr<TMaterial> Material(const char* id, double length, double thickness, double height,
                                    const TSampleBrickSheet& sheet, const char* engine = "")
{
    auto m = std::make_unique<TMaterial>();
    m->MaterialID = id;
    m->Descript = id;
    m->MGroup = "Planziegel";
    m->Extents.Set(length, thickness, height);
    m->CompStrength = sheet.CompStrength;
    m->RawDensity = sheet.RawDensity;
    m->Weight = sheet.Weight;
    m->ItemNo = sheet.ItemNo;
    m->QtyPerUnit = sheet.QtyPerUnit;
    m->Attribs.SetText(matcatEngine, engine);
    return m;
}

std::unique_ptr<TMaterialDatabase> BuildMaterialDatabase()
{
    auto db = std::make_unique<TMaterialDatabase>();
    auto system = std::make_unique<TMaterialSystem>();
    system->Name = "Planziegel";
    std::vector<std::unique_ptr<TMaterial>> materials;
    materials.push_back(Material("PZ 36,5", 0.248, 0.365, 0.249, TSampleFacts::OuterBrick));
    materials.push_back(Material("PZ 17,5", 0.498, 0.175, 0.249, TSampleFacts::InnerBrick));
    // the levelling brick is laid as such: a wall is named after the bricks
    // of its courses, never after its levelling course
    // as wide as the wall and as high as the levelling course on its joint
    const double levelling = TSampleFacts::LevellingHeight - TSampleFacts::LevellingJoint;
    materials.push_back(Material(TSampleFacts::LevellingKey(0.365), 0.248, 0.365, levelling,
                                 TSampleFacts::OuterLevellingBrick, "LEVL"));
    materials.push_back(Material(TSampleFacts::LevellingKey(0.175), 0.498, 0.175, levelling,
                                 TSampleFacts::InnerLevellingBrick, "LEVL"));
    for (auto& m : materials)
    {
        auto ref = std::make_unique<TMaterialRef>();
        ref->MaterialIDText = m->MaterialID;
        ref->Availability = 2;
        system->Refs().List().Add(std::move(ref));
        db->Materials().List().Add(std::move(m));
    }
    // the brick-laying engine's settings travel in the system's own options
    auto engine = TRBEngineOptions::Create(pqtEngineOptionsPath, nullptr, "", pqtGroupsOfReadOptions);
    engine->WorkingGroup().AddEntry(std::make_unique<ToptBooleanEntry>("OverrideButtJoints", true));
    engine->WorkingGroup().AddEntry(std::make_unique<ToptDoubleEntry>("ButtJoint", 10.0));
    engine->WorkingGroup().AddEntry(std::make_unique<ToptDoubleEntry>("HeightTolerance", 2.0));
    engine->Commit();
    system->EngineOptions().AdoptCluster(std::move(engine));
    db->Systems().List().Add(std::move(system));
    db->Normalize();
    return db;
}

void Put(std::vector<uint8_t>& b, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        b.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// An uncompressed 24-bit picture of one colour, as a BMP file holds it.
std::unique_ptr<TspBitmap> Picture(uint32_t width, uint32_t height, uint8_t r, uint8_t g, uint8_t b)
{
    const uint32_t row = (width * 3 + 3) / 4 * 4;
    std::vector<uint8_t> bmp{'B', 'M'};
    Put(bmp, 14 + 40 + row * height, 4);
    Put(bmp, 0, 4);
    Put(bmp, 14 + 40, 4);
    Put(bmp, 40, 4);
    Put(bmp, width, 4);
    Put(bmp, height, 4);
    Put(bmp, 1, 2);
    Put(bmp, 24, 2);
    Put(bmp, 0, 4);
    Put(bmp, row * height, 4);
    Put(bmp, 2835, 4);
    Put(bmp, 2835, 4);
    Put(bmp, 0, 4);
    Put(bmp, 0, 4);
    for (uint32_t y = 0; y < height; ++y)
    {
        for (uint32_t x = 0; x < width; ++x)
            bmp.insert(bmp.end(), {b, g, r});
        bmp.resize(bmp.size() + (row - width * 3), 0);
    }
    auto picture = std::make_unique<TspBitmap>();
    picture->LoadFromBmp(std::move(bmp));
    return picture;
}

std::unique_ptr<TPlantList> BuildPlants()
{
    auto plants = std::make_unique<TPlantList>();
    auto plant = std::make_unique<TPlant>();
    plant->TextA = TSampleFacts::PlantName;
    plant->TextB = "Werk 1";
    plant->TextC = "Ziegelstra\xC3\x9F"
                   "e 1, 74321 Musterstadt";
    if (auto* contact = dynamic_cast<TContact*>(plant->GetContact(0)))
        contact->Name = "Disposition";
    plants->Add(std::move(plant));
    return plants;
}

std::vector<uint8_t> StreamBytes(TspMemoryStream& out)
{
    std::vector<uint8_t> bytes(static_cast<size_t>(out.GetSize()));
    out.SetPosition(0);
    out.ReadBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    return bytes;
}

// The copies of the picked objects (selected for the copy only, as a user
// picks them) in a new group of kind T.
template <class T>
std::unique_ptr<T> StoreCopies(const std::vector<TwVisual*>& picked, TspFilerHierarchy& hierarchy,
                               const char* name, double baseX, double baseY)
{
    auto group = TclpGroup::Create<T>();
    group->Filers = &hierarchy;
    group->Name = name;
    group->BasePoint.SetXY(baseX, baseY);
    TwReferenceList objects;
    for (TwVisual* v : picked)
    {
        v->Select();
        objects.Add(v);
    }
    group->StoreObjects(objects, true);
    for (TwVisual* v : picked)
        v->Deselect();
    return group;
}

// The clipboard store written beside the house: self-contained copies made
// by the clipboard's own groups from the ground floor, as a user copies them.
std::unique_ptr<TclpFolder> BuildClipboardStore(TModel& model, TspFilerHierarchy& hierarchy)
{
    const std::string innerIdent = TSampleFacts::ClipFloorGroupWall,
                      opening = TSampleFacts::ClipWallGroupOpening;
    const TWallPlan* innerPlan = std::find_if(std::begin(kGroundFloor), std::end(kGroundFloor),
                                              [&](const TWallPlan& p) { return p.Ident == innerIdent; });
    const TOpeningPlan* openingPlan = std::find_if(std::begin(kGroundOpenings), std::end(kGroundOpenings),
                                                   [&](const TOpeningPlan& p) { return p.Label == opening; });
    TFloor* ground = nullptr;
    for (int i = 0; i < model.GetChildCount() && !ground; ++i)
        if (auto* site = dynamic_cast<TSite*>(model.GetChildren().GetItem(i));
            site && site->GetChildCount() > 0)
            ground = dynamic_cast<TFloor*>(site->GetChildren().GetItem(0));
    TWall* inner = nullptr;
    TWall* front = nullptr;
    for (int i = 0; ground && i < ground->GetChildCount(); ++i)
        if (auto* wall = dynamic_cast<TWall*>(ground->GetChildren().GetItem(i)))
        {
            if (wall->Ident() == innerIdent)
                inner = wall;
            if (openingPlan != std::end(kGroundOpenings) &&
                wall->Ident() == kGroundFloor[openingPlan->Wall].Ident)
                front = wall;
        }
    if (!inner || !front || innerPlan == std::end(kGroundFloor))
        throw std::runtime_error("the house lacks the walls the clipboard copies");
    // the window and its lintel, picked in the wall's elevation
    std::vector<TwVisual*> window;
    for (int i = 0; i < front->GetChildCount(); ++i)
        if (auto* segment = dynamic_cast<TsgmSegment*>(front->GetChildren().GetItem(i)))
        {
            const TsgmRole* role = segment->GetRole();
            if (auto* o = dynamic_cast<const TsgmOpening*>(role); o && o->Label == opening)
                window.push_back(segment);
            else if (auto* l = dynamic_cast<const TsgmLintel*>(role); l && l->Label == "S " + opening)
                window.push_back(segment);
        }
    auto standard = std::make_unique<TclpFolder>(TSampleFacts::ClipFolderName);
    standard->AddGroup(StoreCopies<TclpFloorGroup>({inner}, hierarchy, TSampleFacts::ClipFloorGroupName,
                                                   innerPlan->X0, innerPlan->Y0));
    auto openings = std::make_unique<TclpFolder>(TSampleFacts::ClipSubfolderName, standard.get());
    openings->AddGroup(StoreCopies<TclpWallGroup>(window, hierarchy, TSampleFacts::ClipWallGroupName,
                                                  openingPlan->X0, TSampleFacts::SillHeight));
    if (!standard->AddFolder(openings))
        throw std::runtime_error("the clipboard folder cannot hold its subfolder");
    return standard;
}

int ToCount(const std::string& text, std::string& error)
{
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || v < 0 || v > 10000000)
    {
        error = "not a count: " + text;
        return -1;
    }
    return static_cast<int>(v);
}
} // namespace

TSampleSession::TSampleSession(TspFilerHierarchy& hierarchy)
{
    char pattern[] = "/tmp/sy-sample-XXXXXX";
    const char* made = mkdtemp(pattern);
    if (!made)
        throw std::runtime_error("no temporary folder for the option hives");
    fDir = made;
    THiveLocations::SetUserHive(fDir + "/user.reg");
    THiveLocations::SetMachineHive(fDir + "/machine.reg");
    THiveLocations::SetMachineHiveWritable(1);
    wRoot::SetClock([] { return kSampleClock; });
    wRoot::SetUserNameSource([] { return std::string("sample"); });
    // the program's own start list: a sample is written with exactly the
    // registrations the viewer reads it with
    fStart = std::make_unique<TStartList>();
    BuildCoreStartList(*fStart, hierarchy);
    try
    {
        fStart->Register();
    }
    catch (...)
    {
        // the list released what it had registered
        wRoot::SetClock({});
        wRoot::SetUserNameSource({});
        THiveLocations::Reset();
        std::error_code ignored;
        std::filesystem::remove_all(fDir, ignored);
        throw;
    }
}

TSampleSession::~TSampleSession()
{
    // the options of a sample run are never written back
    if (ToptAppBase::Exists())
        ToptAppBase::Instance().WriteBack = false;
    fStart->Release();
    fStart.reset();
    wRoot::SetClock({});
    wRoot::SetUserNameSource({});
    THiveLocations::Reset();
    std::error_code ignored;
    std::filesystem::remove_all(fDir, ignored);
}

std::unique_ptr<TModel> BuildSampleModel(const TSampleOptions& options)
{
    return BuildModel(options);
}

TWall* AddSampleWall(TFloor& floor, const std::string& ident, double x0, double y0, double x1, double y1,
                     double thickness, double height)
{
    return AddWall(floor, TWallPlan{ident.c_str(), x0, y0, x1, y1, thickness}, height);
}

void FillSampleWall(TWall& wall, const std::vector<TSampleOpening>& openings, double height)
{
    const TWallPlan plan{"", 0, 0, 0, 0, wall.GetShell()->GetThickness()};
    std::vector<THole> holes;
    const double origin = BondOrigin(wall, ModuleOf(plan.Thickness));
    for (const TSampleOpening& o : openings)
        for (const THole& h : AddOpening(
                 wall, TOpeningPlan{0, o.X0 + origin, o.Width, o.Door, o.Label.c_str()}, plan.Thickness, false))
            holes.push_back(h);
    FillHouseWall(wall, plan, height, holes);
}

void DimensionSampleElevation(TWall& wall)
{
    DimensionElevation(wall);
}

void CodeSampleJoints(TFloor& floor, const std::function<std::optional<int>(TSampleJointKind)>& code,
                      bool fixFirst)
{
    bool fixed = !fixFirst;
    const std::vector<TwObject*> children = floor.GetChildren().Items();
    for (TwObject* child : children)
    {
        auto* joint = dynamic_cast<TrelWallJoint*>(child);
        if (!joint)
            continue;
        TSampleJointKind kind = TSampleJointKind::Cross;
        if (dynamic_cast<TrelWallEndJoint*>(joint))
            kind = TSampleJointKind::Corner;
        else if (static_cast<TrelWallCrossJoint*>(joint)->IsTShaped())
            kind = TSampleJointKind::Tee;
        if (const std::optional<int> c = code(kind))
            joint->SetJointCode(*c);
        if (!fixed)
            joint->Fixed = fixed = true;
        TrelRule::Evaluate(joint, joint);
    }
}

void AddSampleChain(TwObject& owner, uint8_t kind, double x1, double y1, double x2, double y2,
                    std::vector<std::unique_ptr<TrelPolygon2D>> polygons)
{
    AddChain(owner, kind, x1, y1, x2, y2, std::move(polygons));
}

std::vector<uint8_t> BuildSampleStream(const TSampleOptions& options, TspFilerHierarchy& hierarchy)
{
    std::unique_ptr<TModel> model = BuildModel(options);
    std::unique_ptr<TclpFolder> clipboard;
    if (options.Kind == TSampleKind::House)
        clipboard = BuildClipboardStore(*model, hierarchy);
    std::unique_ptr<TViewerFile> file;
    if (options.Viewer)
    {
        file = wCreate<TViewerFile>();
        file->SetModel(model.get());
        auto data = std::make_unique<TViewerAdditionalData>(true);
        data->TitleText = TSampleFacts::TitleText;
        data->Number = 1;
        data->MaterialDatabase = BuildMaterialDatabase();
        data->Plants = BuildPlants();
        auto user = std::make_unique<TSYUser>();
        user->LogonName = "planer";
        user->FullName = TSampleFacts::UserName;
        user->Email = "planer@example.org";
        user->Phone = "07131 4712";
        user->SetPicture(Picture(4, 3, 0x80, 0x60, 0x40));
        data->User = std::move(user);
        data->Logo = Picture(8, 2, 0xC0, 0x20, 0x20);
        file->SetAdditionalData(data.release());
    }
    TspMemoryStream out;
    {
        TspStreamWriter writer(out, &hierarchy);
        if (file)
            file->WriteTree(writer);
        else
            model->WriteTree(writer);
        // a root of its own beside the model: no owner in the model takes it
        if (clipboard)
            writer.WriteObject(clipboard.get());
        // everything the written objects name goes into the same stream
        writer.WriteReferenced(true);
        writer.AddRoot(file ? static_cast<TObject*>(file.get()) : model.get());
        if (clipboard)
            writer.AddRoot(clipboard.get());
        writer.Flush();
    }
    std::vector<uint8_t> bytes = StreamBytes(out);
    clipboard.reset();
    file.reset();
    model.reset();
    return bytes;
}

void WriteSampleFile(const std::string& fileName, const TSampleOptions& options, TspFilerHierarchy& hierarchy)
{
    const std::vector<uint8_t> stream = BuildSampleStream(options, hierarchy);
    const std::vector<uint8_t> packed = TCompress_ZLIB::Encode(stream.data(), stream.size());
    std::ofstream f(fileName, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(packed.data()), static_cast<std::streamsize>(packed.size()));
    f.close();
    if (!f)
        throw std::runtime_error("cannot write " + fileName);
}

bool ParseSampleArguments(const std::vector<std::string>& args, TSampleOptions& options, std::string& out,
                          std::string& error)
{
    options = TSampleOptions{};
    out.clear();
    if (args.empty())
    {
        error = "no sample kind (house, toothed or scaled)";
        return false;
    }
    if (args[0] == "house")
        options.Kind = TSampleKind::House;
    else if (args[0] == "toothed")
        options.Kind = TSampleKind::Toothed;
    else if (args[0] == "scaled")
        options.Kind = TSampleKind::Scaled;
    else
    {
        error = "unknown sample kind: " + args[0];
        return false;
    }
    for (size_t i = 1; i < args.size(); ++i)
    {
        const std::string& a = args[i];
        const bool scaled = options.Kind == TSampleKind::Scaled;
        if (a == "--viewer" && !scaled)
            options.Viewer = true;
        else if ((a == "--walls" || a == "--bricks-per-wall" || a == "--blocks") && scaled)
        {
            if (i + 1 >= args.size())
            {
                error = a + " needs a count";
                return false;
            }
            const int n = ToCount(args[++i], error);
            if (n < 0)
                return false;
            (a == "--walls" ? options.Walls : a == "--blocks" ? options.Blocks : options.BricksPerWall) = n;
        }
        else if (!a.empty() && a[0] != '-' && out.empty())
            out = a;
        else
        {
            error = "unexpected argument: " + a;
            return false;
        }
    }
    if (out.empty())
    {
        error = "no output file";
        return false;
    }
    return true;
}

} // namespace sy
