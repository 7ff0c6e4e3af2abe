#include "Samples/smpWalls.h"
#include "Samples/smpSamples.h"

#include "Geometry2D/geoSolids2D.h"
#include "Model/Segments/sgmBrickedAreas.h"
#include "Model/Segments/sgmLintels.h"
#include "Model/Segments/sgmOpenings.h"
#include "Model/Segments/sgmSegments.h"
#include "Model/Segments/sgmSlots.h"
#include "Model/modFloor.h"
#include "Model/modSite.h"
#include "Model/modWall.h"
#include "Model/modWallLayers.h"
#include "Root/wVisuals.h"

#include <map>

namespace sy::smp
{

namespace
{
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
} // namespace

const char* BrickKey(double thickness)
{
    return thickness > 0.3 ? "PZ 36,5" : "PZ 17,5";
}

const char* LevellingKey(double thickness)
{
    return TSampleFacts::LevellingKey(thickness);
}

TFloor* AddFloor(TSite& site, const std::string& ident)
{
    auto floor = wCreate<TFloor>();
    floor->SetIdent(ident);
    TFloor* raw = floor.get();
    site.GetChildren().Add(floor.release());
    return raw;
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

TsgmSegment* AddSegment(TWall& wall, std::unique_ptr<TsgmRole> role)
{
    auto segment = wCreate<TsgmSegment>();
    segment->SetRole(std::move(role));
    TsgmSegment* raw = segment.get();
    wall.GetChildren().Add(segment.release());
    return raw;
}

void AddSlot(TWall& wall, double x0, double y0, double x1, double y1, double depth, const char* label)
{
    auto role = TsgmSlot::CreateRole(nullptr);
    auto* slot = static_cast<TsgmSlot*>(role.get());
    slot->SetBounds(x0, y0, x1, y1);
    slot->SetDepth(depth);
    slot->Label = label;
    AddSegment(wall, std::move(role));
}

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

} // namespace sy::smp

namespace sy
{

TWall* AddSampleWall(TFloor& floor, const std::string& ident, double x0, double y0, double x1, double y1,
                     double thickness, double height)
{
    return smp::AddWall(floor, smp::TWallPlan{ident.c_str(), x0, y0, x1, y1, thickness}, height);
}

} // namespace sy
