/*
 * Measures one wall at a time for its saw-cut length and its net area, working from the shell's
 * elevation outline, the lintel-opening relations and the wall's children. A rule's ComputeWall
 * gathers lengths or areas, adds dimensions, texts and objects that explain them, and hands over
 * one number with SetDouble at the end. A return before SetDouble leaves the rule without a value,
 * which differs from a value of 0. The rules don't call each other: the total reads the summed
 * length back by its name, so it depends on the value lookup and not on the contributing classes.
 * Edges are classed by direction and small tolerances, so much of the code relies on outlines
 * running counter-clockwise with Y upwards.
 */
#include "Calculation/clcCutLengthRules.h"

#include "Geometry2D/geoBoundingBox2D.h"
#include "Geometry2D/geoEdgeList2D.h"
#include "Geometry2D/geoInterlocks2D.h"
#include "Geometry2D/geoLine2D.h"
#include "Geometry2D/geoPolyLoops2D.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Geometry2D/geoShellEnds.h"
#include "Geometry2D/geoShells2D.h"
#include "Model/Segments/sgmLayers.h"
#include "Model/Segments/sgmLintelRelations.h"
#include "Model/Segments/sgmLintels.h"
#include "Model/Segments/sgmOpenings.h"
#include "Model/Segments/sgmSegments.h"
#include "Model/modExpansionJoints.h"
#include "Model/modGeometryValues.h"
#include "Model/modWall.h"

#include <algorithm>
#include <cmath>

namespace sy
{

namespace
{
// Shared by the common rule and the mitre rule, so both judge a wall end alike. With both ends
// oblique the common rule gives nothing and the mitre rule counts Shell twice; separate limits
// could count such a wall in both rules or in neither.
constexpr double kOblique = 0.0172;

struct TBox
{
    double MinX = 0, MinY = 0, MaxX = 0, MaxY = 0;
    double Height() const { return MaxY - MinY; }
    double MidY() const { return (MinY + MaxY) / 2; }
};

// An empty polygon gives a box of zeros, so the height is 0 and the extents of a polygon without
// points are not asked for.
TBox BoxOf(const TgeoPolygon2D& p)
{
    if (p.GetCount() == 0)
        return {};
    return {p.GetMinX(), p.GetMinY(), p.GetMaxX(), p.GetMaxY()};
}

// The lintel-opening relations of the wall, in order; the list holds them.
std::unique_ptr<TsgmLintelOpeningRelationList> Relations(TWall& wall)
{
    TsgmLintelOpeningRelations relations(&wall);
    return relations.GetAllRelations();
}

// The list lives in this function for the whole loop. A visitor gets a reference that must not be
// kept after the call, because the relations go with the list.
template <class F> void ForEachRelation(TWall& wall, F visit)
{
    auto list = Relations(wall);
    if (!list)
        return;
    for (int i = 0; i < list->Count(); ++i)
        if (TsgmLintelOpeningRelation* r = list->GetItem(i))
            visit(*r);
}

} // namespace

// ---------------------------------------------------------------- common

void TclcCalcCommonWallRule::InitDefaults()
{
    // The inherited defaults come first, so the values set here win. They repeat the member
    // initialisers in the header; change both together.
    TclcCalcWallRule::InitDefaults();
    DimLeft = false;
}

void TclcCalcCommonWallRule::DescribeParameters(std::vector<TclcParameter>& list)
{
    TclcCalcWallRule::DescribeParameters(list);
    list.push_back(TclcParameter::Switch("dimleft", DimLeft, "Linke Seite bemaßen", "Darstellung"));
}

// Gives one full height of the outline's bounding box, whatever the shape of the top edge: an
// outline from Y 0 to Y 2.75 gives 2.75. One oblique end still leaves this cut in place; only two
// oblique ends drop it.
void TclcCalcCommonWallRule::ComputeWall(TWall& wall)
{
    TgeoShell2D* shell = wall.GetShell();
    if (!shell || (IsEndOblique(*shell, 0, kOblique) && IsEndOblique(*shell, 1, kOblique)))
        return;
    const TBox box = BoxOf(shell->ElevationOutline());
    // The option only moves the dimension to the other side and turns its direction; the value
    // stays the same.
    if (DimLeft)
        AddDimension(box.MinX, box.MaxY, box.MinX, box.MinY);
    else
        AddDimension(box.MaxX, box.MinY, box.MaxX, box.MaxY);
    SetDouble(box.Height());
}

// ---------------------------------------------------------------- gables

void TclcCalcGableRule::InitDefaults()
{
    TclcCalcWallRule::InitDefaults();
    Factor = 0.0;
}

void TclcCalcGableRule::DescribeParameters(std::vector<TclcParameter>& list)
{
    TclcCalcWallRule::DescribeParameters(list);
    list.push_back(TclcParameter::Number("factor", Factor, "Faktor", "Zuschläge"));
}

// Cuts the openings out one after another, each from the result of the one before. When a
// subtraction leaves no loop or several, it is dropped and the outline stays as it was, so the
// caller always deals with a single polygon.
std::unique_ptr<TgeoPolygon2D> TclcCalcGableRule::GetOutlineWithoutOpenings(TWall& wall)
{
    TgeoShell2D* shell = wall.GetShell();
    if (!shell)
        return nullptr;
    auto outline = shell->ElevationOutline().CreateNormalizedCopy(1e-6);
    if (!outline)
        return nullptr;
    ForEachRelation(wall,
                    [&outline](TsgmLintelOpeningRelation& r)
                    {
                        auto opening = r.GetOpeningFloorPolygon();
                        if (!opening)
                            return;
                        auto rest = outline->Subtract(*opening, 1e-6, 1e-6);
                        // The loop is copied because it belongs to the subtraction's result, which
                        // ends with this call.
                        if (rest && rest->GetCount() == 1)
                            outline = rest->GetLoop(0)->CreateCopy();
                    });
    return outline;
}

// Adds up the edges that are neither vertical nor horizontal, then a surcharge of height times
// Factor for each of them. An edge from (0, 2) to (3, 6) is 5 long; with a shell height of 3 and a
// Factor of 0.1 the result is 5 + 3 * 1 * 0.1 = 5.3. Sloped edges left by a cut-out opening count
// as well.
void TclcCalcGableRule::ComputeWall(TWall& wall)
{
    auto outline = GetOutlineWithoutOpenings(wall);
    if (!outline)
        return;
    double sloped = 0;
    int count = 0;
    for (int i = 0; i < outline->GetCount(); ++i)
    {
        const TgeoPoint2D& a = *outline->GetPoint(i);
        const TgeoPoint2D& b = *outline->GetPoint(outline->NextIndex(i));
        // Both differences must exceed the tolerance, so nearly upright or nearly level edges
        // don't count as slopes.
        if (std::fabs(b.X - a.X) > 1e-4 && std::fabs(b.Y - a.Y) > 1e-4)
        {
            ++count;
            sloped += std::hypot(b.X - a.X, b.Y - a.Y);
            AddDimensionPoints(a, b);
        }
    }
    // The shell needs no check here: without one there is no outline and the method has already
    // returned.
    SetDouble(sloped + wall.GetShell()->GetHeight() * count * Factor);
}

// ---------------------------------------------------------------- mitres

void TclcCalcMiterRule::InitDefaults()
{
    TclcCalcWallRule::InitDefaults();
    Shell = 2.0;
    Interlock = 2.0;
    Miter = 2.0;
}

void TclcCalcMiterRule::DescribeParameters(std::vector<TclcParameter>& list)
{
    TclcCalcWallRule::DescribeParameters(list);
    list.push_back(TclcParameter::Number("shell", Shell, "Wandgehrung", "Faktoren"));
    list.push_back(TclcParameter::Number("interlock", Interlock, "Verzahnung", "Faktoren"));
    list.push_back(TclcParameter::Number("miter", Miter, "Verzahnung mit Gehrung", "Faktoren"));
}

// Collects factors first and multiplies their sum by the box height once. With a height of 2.5,
// two oblique ends and one square interlock, the defaults give 2 + 2 + 2 = 6 and a length of 15. A
// wall with none of these gets the value 0.
void TclcCalcMiterRule::ComputeWall(TWall& wall)
{
    TgeoShell2D* shell = wall.GetShell();
    if (!shell)
        return;
    const TBox box = BoxOf(shell->ElevationOutline());
    const double h = box.Height();
    const double cy = box.MidY();
    double f = 0;
    if (IsEndOblique(*shell, 0, kOblique))
    {
        f += Shell;
        AddFactorText(1, Shell, h, box.MinX, cy);
    }
    if (IsEndOblique(*shell, 1, kOblique))
    {
        f += Shell;
        AddFactorText(-1, Shell, h, box.MaxX, cy);
    }
    if (TgeoInterlockList2D* interlocks = wall.GetInterlocks())
        for (int i = 0; i < interlocks->Count(); ++i)
        {
            double a1 = 0, a2 = 0, b1 = 0, b2 = 0;
            TgeoInterlock2D* interlock = interlocks->GetInterlock(i);
            // An interlock that can't give its extents on the faces adds neither a factor nor a
            // text.
            if (!interlock || !interlock->GetFaceExtents(a1, a2, b1, b2))
                continue;
            // square: both boundaries cross the faces at one position
            const double factor = std::fabs(a2 - a1) <= 1e-4 && std::fabs(b2 - b1) <= 1e-4 ? Interlock : Miter;
            f += factor;
            AddFactorText(1, factor, h, b2, cy);
        }
    SetDouble(h * f);
}

// ---------------------------------------------------------------- joints

void TclcCalcJointRule::InitDefaults()
{
    TclcCalcWallRule::InitDefaults();
    Factor = 1.5;
    Segments = true;
}

void TclcCalcJointRule::DescribeParameters(std::vector<TclcParameter>& list)
{
    TclcCalcWallRule::DescribeParameters(list);
    list.push_back(TclcParameter::Number("factor", Factor, "Faktor", "Zuschläge"));
    list.push_back(TclcParameter::Switch("segments", Segments, "Segmentweise auswerten", "Auswertung"));
}

void TclcCalcJointRule::ComputeWall(TWall& wall)
{
    TgeoShell2D* shell = wall.GetShell();
    if (!shell)
        return;
    const TBox box = BoxOf(shell->ElevationOutline());
    const double h = box.Height();
    // The texts show only the share above the plain length, Factor - 1, so they are left out when
    // there is practically no such share.
    const bool showText = Factor > 1.001;
    double sum = 0;
    TwObjectList* children = wall.ChildrenIfAny();
    for (int i = 0; children && i < children->GetCount(); ++i)
    {
        auto* joint = dynamic_cast<TmodExpansionJoint*>(children->GetItem(i));
        if (!joint)
            continue;
        if (!Segments)
        {
            // a joint without sections has no position: it is counted, but
            // not dimensioned far outside the wall
            if (joint->IsEmpty())
            {
                sum += h;
                continue;
            }
            // Ends up as the leftmost end of the joint's sections, hidden ones included; the large
            // start value gives way to the first section.
            double x = 1e10;
            for (int s = 0; s < joint->GetSectionCount(); ++s)
                x = std::min({x, joint->GetSection(s)->P1.X, joint->GetSection(s)->P2.X});
            AddDimension(x, box.MaxY, x, box.MinY);
            if (showText)
                AddFactorText(1, Factor - 1, h, joint->GetFirstSection()->P1.X, box.MidY());
            sum += h;
            continue;
        }
        for (int s = 0; s < joint->GetSectionCount(); ++s)
        {
            const TmodJointSection& section = *joint->GetSection(s);
            if (section.Hidden)
                continue;
            const double length = section.GetLength();
            sum += length;
            AddDimension(section.P2.X, section.P2.Y, section.P1.X, section.P1.Y);
            if (showText)
                AddFactorText(1, Factor - 1, length, section.P1.X, (section.P1.Y + section.P2.Y) / 2);
        }
    }
    // The factor is applied once to the whole sum, while the dimensions above show the plain
    // lengths.
    SetDouble(Factor * sum);
}

// ---------------------------------------------------------------- openings

void TclcCalcOpeningRule::InitDefaults()
{
    TclcCalcWallRule::InitDefaults();
    Lintel0 = 1.7;
    Lintel1 = 3.1;
    Parapet = 1.0;
}

void TclcCalcOpeningRule::DescribeParameters(std::vector<TclcParameter>& list)
{
    TclcCalcWallRule::DescribeParameters(list);
    list.push_back(TclcParameter::Number("lintel0", Lintel0, "Sturz ohne Übermauerung", "Zuschläge", "m"));
    list.push_back(TclcParameter::Number("lintel1", Lintel1, "Übermauerter Sturz", "Zuschläge", "m"));
    list.push_back(TclcParameter::Number("parapet", Parapet, "Brüstungen", "Zuschläge", "m"));
}

// Builds the outline to be sawn, raised by the lintel height and clipped to the wall, and takes
// one line from it. An opening top at 2.2 with a lintel of 0.25 rises to 2.45; in a wall ending at
// 2.4 the cut stops at 2.4. Returns nullptr for an incomplete relation, a side other than 0, 1 or
// 2, or when no fitting vertical edge exists.
std::unique_ptr<TgeoLine2D> TclcCalcOpeningRule::GetCutLine(const TsgmLintelOpeningRelation& relation, int side)
{
    TsgmOpening* opening = relation.GetOpening();
    TWall* wall = relation.GetWall();
    if (!opening || !wall || !wall->GetShell())
        return nullptr;
    auto outline = opening->GetPolygon(0);
    if (!outline || outline->GetCount() < 3)
        return nullptr;
    if (TsgmLintel* lintel = relation.GetLintel())
    {
        // the outline grown over the lintel: its top edges move up
        outline->Normalize(1e-6);
        const double lift = lintel->GetHeight();
        const int n = outline->GetCount();
        // Points are marked first and moved in a second pass. Moving them at once would tilt the
        // neighbouring edges before their level test, and a point shared by two top edges would be
        // lifted twice.
        std::vector<bool> top(static_cast<size_t>(n), false);
        for (int i = 0; i < n; ++i)
        {
            const TgeoPoint2D& a = *outline->GetPoint(i);
            const TgeoPoint2D& b = *outline->GetPoint(outline->NextIndex(i));
            if (b.X - a.X < -1e-4 && std::fabs(b.Y - a.Y) < 1e-4)
                top[static_cast<size_t>(i)] = top[static_cast<size_t>(outline->NextIndex(i))] = true;
        }
        for (int i = 0; i < n; ++i)
            if (top[static_cast<size_t>(i)])
                outline->GetPoint(i)->Y += lift;
    }
    // The clipped shape is used only when it is a single loop; otherwise the unclipped outline
    // stays in use.
    if (auto inside = outline->Intersect(wall->GetShell()->ElevationOutline(), 1e-6, 1e-6);
        inside && inside->GetCount() == 1)
        outline = inside->GetLoop(0)->CreateCopy();
    outline->Normalize(1e-6);
    const TBox b = BoxOf(*outline);
    if (side == 1)
    {
        const double cx = (b.MinX + b.MaxX) / 2;
        return std::make_unique<TgeoLine2D>(-1, cx, b.MinY, cx, b.MaxY);
    }
    if (side != 0 && side != 2)
        return nullptr;
    // In a counter-clockwise outline the left side runs down and the right side runs up. The first
    // matching edge is returned, so a side broken into several edges gives only that piece.
    for (int i = 0; i < outline->GetCount(); ++i)
    {
        const TgeoPoint2D& a = *outline->GetPoint(i);
        const TgeoPoint2D& c = *outline->GetPoint(outline->NextIndex(i));
        const double dx = c.X - a.X, dy = c.Y - a.Y;
        if (std::fabs(dx) < 1e-4 && ((side == 0 && dy < -1e-4) || (side == 2 && dy > 1e-4)))
            return std::make_unique<TgeoLine2D>(-1, a.X, a.Y, c.X, c.Y);
    }
    return nullptr;
}

// Picks the side from the first contact edge that runs towards smaller X. From (2, 2) to (1, 2) it
// is level and gives the middle; to (1, 1.5) it falls and gives the left side; from (2, 1.5) to
// (1, 2) it rises and gives the right side. A sloped contact is thus cut at its lower end.
std::unique_ptr<TgeoLine2D> TclcCalcOpeningRule::GetOpeningCutLine(const TsgmLintelOpeningRelation& relation)
{
    TsgmOpening* opening = relation.GetOpening();
    if (!opening)
        return nullptr;
    // Without contact on the second side the cut is the box height of the opening's own outline,
    // with no lintel height added.
    if (relation.HasNoSecondSideContact())
    {
        auto outline = opening->GetPolygon(1);
        if (!outline || outline->GetCount() == 0)
            return nullptr;
        const TBox b = BoxOf(*outline);
        const double cx = (b.MinX + b.MaxX) / 2;
        return std::make_unique<TgeoLine2D>(-1, cx, b.MinY, cx, b.MaxY);
    }
    // Stays -1 when no contact edge runs that way; GetCutLine then returns nullptr and the opening
    // adds no vertical cut.
    int side = -1;
    if (auto edges = relation.GetContactEdges())
        for (int i = 0; i < edges->GetCount() && side < 0; ++i)
        {
            const TgeoLine2D& e = *edges->GetEdge(i);
            const double dx = e.P2.X - e.P1.X, dy = e.P2.Y - e.P1.Y;
            if (dx < -1e-4)
                side = std::fabs(dy) < 1e-4 ? 1 : dy <= 1e-4 ? 0 : 2;
        }
    return GetCutLine(relation, side);
}

// Adds up to four parts per opening. Take a cut of 2.0, a width of 1.0, a lintel and no contact on
// the first side: with contact on the second side the sum is 2.0 + (1.0 + 1.0) + 1.7 = 5.7,
// without it 2.0 + (1.0 + 1.0) + 3.1 + 1.0 = 8.1.
void TclcCalcOpeningRule::ComputeWall(TWall& wall)
{
    double sum = 0;
    ForEachRelation(wall,
                    [&](TsgmLintelOpeningRelation& r)
                    {
                        TsgmOpening* opening = r.GetOpening();
                        if (!opening)
                            return;
                        if (auto line = GetOpeningCutLine(r))
                        {
                            // The length must be read before the line is moved away in the next
                            // step.
                            sum += line->GetLength();
                            AddDimensionLine(std::move(line));
                        }
                        AddObject(opening->GetSegment());
                        const bool reachesTop = !r.HasNoSecondSideContact();
                        if (r.HasNoFirstSideContact())
                        {
                            // a parapet below the opening
                            sum += Parapet + opening->GetWidth();
                            AddSurchargeText(Parapet, opening->Right(), opening->Bottom());
                            AddDimension(opening->Left(), opening->Bottom(), opening->Right(), opening->Bottom());
                        }
                        if (TsgmLintel* lintel = r.GetLintel())
                        {
                            AddObject(lintel->GetSegment());
                            const double s = reachesTop ? Lintel0 : Lintel1;
                            sum += s;
                            AddSurchargeText(s, lintel->Right(), lintel->Top());
                        }
                        // Does not depend on a lintel: the level cut along the opening's top is
                        // added whenever the second side has no contact.
                        if (!reachesTop)
                        {
                            sum += opening->GetWidth();
                            AddDimension(opening->Right(), opening->Top(), opening->Left(), opening->Top());
                        }
                    });
    SetDouble(sum);
}

// ---------------------------------------------------------------- top layers

void TclcCalcTopSegmentRule::InitDefaults()
{
    TclcCalcWallRule::InitDefaults();
    Grid = 0.65;
}

void TclcCalcTopSegmentRule::DescribeParameters(std::vector<TclcParameter>& list)
{
    TclcCalcWallRule::DescribeParameters(list);
    list.push_back(TclcParameter::Number("grid", Grid, "Rasterlänge", "Rasterlänge", "m"));
}

// Rounds the layer's width up to whole grid steps and adds its height for the end cut. With a grid
// of 0.65, a width of 2.0 takes four steps, 2.6; a height of 0.2 makes it 2.8, and the text shows
// the 0.8 beyond the width.
void TclcCalcTopSegmentRule::ComputeWall(TWall& wall)
{
    double sum = 0;
    TwObjectList* children = wall.ChildrenIfAny();
    for (int i = 0; children && i < children->GetCount(); ++i)
    {
        TsgmLayer* layer = TsgmLayer::SegmentRole(children->GetItem(i));
        if (!layer || !layer->OverlapsWallShell())
            continue;
        const double width = layer->GetWidth();
        double cut = width;
        // without a usable grid the layer is cut to its own length
        if (Grid > 1e-9 && std::isfinite(Grid))
        {
            // The small addition tips exact multiples upwards: a width of 1.3 gives 2.0001 and so
            // three steps, 1.95.
            const double n = std::ceil(width / Grid + 0.0001);
            if (std::isfinite(n))
                cut = n * Grid;
        }
        const double part = cut + layer->GetHeight();
        sum += part;
        AddObject(layer->GetSegment());
        AddDimension(layer->Right(), layer->Top(), layer->Left(), layer->Top());
        AddSurchargeText(part - width, layer->Right(), layer->Top());
    }
    SetDouble(sum);
}

// ---------------------------------------------------------------- totals

void TclcCalcCutLength::ComputeWall(TWall& wall)
{
    double value = 0;
    // When the lookup fails no value is set, so a missing length is not reported as 0.
    if (modCalc::GetCalcValueDouble(&wall, "cutlength.length", value))
        SetDouble(value);
}

// Stretches the opening's top far beyond the wall and intersects it with the elevation, so the
// result covers the opening itself and everything above it. An opening 1 wide from Y 1 to Y 2
// under a wall top at 3 gives 2, not 1. All resulting loops count, since a stepped or gabled top
// may split the area.
double TclcCalcWallArea::GetAreaAboveOpening(TWall& wall, const TgeoPolygon2D& opening)
{
    auto outline = opening.CreateNormalizedCopy(1e-6);
    if (!outline || !wall.GetShell())
        return 0;
    const int n = outline->GetCount();
    std::vector<bool> top(static_cast<size_t>(n), false);
    for (int i = 0; i < n; ++i)
    {
        const TgeoPoint2D& a = *outline->GetPoint(i);
        const TgeoPoint2D& b = *outline->GetPoint(outline->NextIndex(i));
        if (b.X - a.X < -1e-4 && std::fabs(b.Y - a.Y) < 1e-4)
            top[static_cast<size_t>(i)] = top[static_cast<size_t>(outline->NextIndex(i))] = true;
    }
    // The lift only has to exceed the height of the wall; the intersection cuts off the excess.
    // Marking and moving stay separate passes, as in GetCutLine.
    for (int i = 0; i < n; ++i)
        if (top[static_cast<size_t>(i)])
            outline->GetPoint(i)->Y += 100000;
    double area = 0;
    if (auto loops = outline->Intersect(wall.GetShell()->ElevationOutline(), 1e-6, 1e-6))
        for (int i = 0; i < loops->GetCount(); ++i)
            area += loops->GetLoop(i)->GetArea();
    return area;
}

// Starts from the gross elevation area, takes off the openings and adds protruding layers. A wall
// of 5 by 3 with an opening 1 by 1 from Y 1 to Y 2 gives 14, or 13 when its lintel has contact on
// the second side and the strip above goes too.
void TclcCalcWallArea::ComputeWall(TWall& wall)
{
    TgeoShell2D* shell = wall.GetShell();
    if (!shell)
        return;
    double a = shell->ElevationOutline().GetArea();
    ForEachRelation(wall,
                    [&](TsgmLintelOpeningRelation& r)
                    {
                        TsgmOpening* opening = r.GetOpening();
                        if (!opening)
                            return;
                        auto outline = opening->GetPolygon(0);
                        if (!outline)
                            return;
                        if (!r.HasLintel() || r.HasNoSecondSideContact())
                            a -= outline->GetArea();
                        else
                            a -= GetAreaAboveOpening(wall, *outline);
                    });
    // layers standing out of the wall add their outside part
    TwObjectList* children = wall.ChildrenIfAny();
    for (int i = 0; children && i < children->GetCount(); ++i)
    {
        TsgmLayer* layer = TsgmLayer::SegmentRole(children->GetItem(i));
        if (!layer || !layer->OverlapsWallShell())
            continue;
        auto outline = layer->GetPolygon(1);
        if (!outline)
            continue;
        // Only the part outside the elevation is added; the part inside is already in the gross
        // area and would count twice.
        if (auto outside = outline->Subtract(shell->ElevationOutline(), 1e-6, 1e-6))
            for (int l = 0; l < outside->GetCount(); ++l)
                a += outside->GetLoop(l)->GetArea();
    }
    SetDouble(a);
}

// Makes the rule classes known to the class registry. The total names its source only by a string,
// so the compiler won't notice a contribution missing from this list.
void RegisterCutLengthRules()
{
    TclcClasses& classes = TclcClasses::Instance();
    classes.Register<TclcCalcCommonWallRule>();
    classes.Register<TclcCalcGableRule>();
    classes.Register<TclcCalcMiterRule>();
    classes.Register<TclcCalcJointRule>();
    classes.Register<TclcCalcOpeningRule>();
    classes.Register<TclcCalcTopSegmentRule>();
    classes.Register<TclcCalcCutLength>();
    classes.Register<TclcCalcWallArea>();
}

} // namespace sy
