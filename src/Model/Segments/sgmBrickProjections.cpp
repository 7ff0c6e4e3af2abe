/*
 * Computes the front, top and side view of a brick and places each in the raw brick it is cut
 * from. Build first settles the raw size, the joints and the left cut. It then sets the three
 * outlines, takes the slots out of the top view, and finally turns slanted edges into face loops.
 * That order matters: SetOutline clears everything in its view, and the slanted edges of the top
 * view come from the outline that the slots have already reduced. A slanted edge seen in one view
 * gives a strip that is intersected with the outline of another view.
 */
#include "Model/Segments/sgmBrickProjections.h"

#include "Geometry2D/geoLine2D.h"
#include "Geometry2D/geoSolids2D.h"
#include "Material/matMaterials.h"
#include "Model/Segments/sgmBrickCutPositions.h"
#include "Model/Segments/sgmBrickJoints.h"
#include "Model/Segments/sgmBricks.h"
#include "Model/Segments/sgmElementJoints.h"

#include <algorithm>
#include <cmath>

namespace sy
{

namespace
{
// Length differences below this count as zero: such an edge is level or upright, and such a brick
// is uncut.
constexpr double kBrickProjectionsTol = 1e-4;
constexpr double kBoolTol = 1e-6;
// Reach of the strips past a view's outline, so that their open ends never coincide with one of
// its edges.
constexpr double kFar = 100;

// Sorting the coordinates lets callers pass the ends of an edge in running order, also for edges
// that run left or down. The tag travels in the polygon's Orientation.
std::unique_ptr<TgeoPolygon2D> Strip(double x1, double y1, double x2, double y2, int tag = 0)
{
    auto p = TgeoPolygon2D::CreateRect(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2));
    p->Orientation = tag;
    return p;
}

// A boolean operation may return null instead of loops, which adds nothing.
void AddLoops(TgeoPolyLoops2D& target, std::unique_ptr<TgeoPolyLoops2D> loops)
{
    if (loops)
        target.TakeLoops(*loops);
}

void IncludeBox(TgeoBoundingBox2D& box, const TgeoPolygon2D& p)
{
    for (int i = 0; i < p.GetCount(); ++i)
        box.IncludePoint(p.Vertex(i));
}
} // namespace

// --- faces ----------------------------------------------------------------------------

void TsgmBrickFaces::Clear()
{
    Outline.Clear();
    Box.Clear();
    SlantedEdges.Clear();
    FaceLoopsA.Clear();
    FaceLoopsB.Clear();
    SlotLoops.Clear();
    RawBox.Clear();
}

void TsgmBrickFaces::SetOutline(const TgeoPolygon2D& polygon)
{
    Clear();
    Outline.AssignPolygon(polygon);
    DeriveEdges();
}

void TsgmBrickFaces::Subtract(const TgeoPolygon2D& polygon)
{
    auto loops = Outline.Subtract(polygon, kBoolTol, kBoolTol);
    if (loops && loops->GetCount() == 1)
        Outline.AssignPolygon(*loops->GetLoop(0));
    DeriveEdges();
}

void TsgmBrickFaces::Translate(double dx, double dy)
{
    Outline.Translate(dx, dy);
    Box.Translate(dx, dy);
    FaceLoopsA.Translate(dx, dy);
    FaceLoopsB.Translate(dx, dy);
    for (int i = 0; i < SlantedEdges.GetCount(); ++i)
        SlantedEdges.GetEdge(i)->Translate(dx, dy);
    RawBox.Translate(dx, dy);
}

// Reruns after every change of the outline, as the box and the slanted edges are derived from it.
// An edge from (0, 0.2) to (0.1, 0) has dx 0.1 and dy -0.2 and gets kind 0; an edge from (0, 0) to
// (0.5, 0) keeps -1 and is not stored.
void TsgmBrickFaces::DeriveEdges()
{
    Box.Clear();
    IncludeBox(Box, Outline);
    SlantedEdges.Clear();
    Outline.Normalize(kBoolTol);
    const int n = Outline.GetCount();
    for (int i = 0; n >= 2 && i < n; ++i)
    {
        const TgeoPoint2D& a = Outline.Vertex(i);
        const TgeoPoint2D& b = Outline.Vertex(Outline.NextIndex(i));
        const double dx = b.X - a.X, dy = b.Y - a.Y;
        int kind = -1;
        if (dx > kBrickProjectionsTol && dy < -kBrickProjectionsTol)
            kind = 0;
        else if (dx > kBrickProjectionsTol && dy > kBrickProjectionsTol)
            kind = 1;
        else if (dx < -kBrickProjectionsTol && dy > kBrickProjectionsTol)
            kind = 2;
        else if (dx < -kBrickProjectionsTol && dy < -kBrickProjectionsTol)
            kind = 3;
        if (kind >= 0)
            SlantedEdges.AddEdgeXY(kind, a.X, a.Y, b.X, b.Y);
    }
}

// --- projection -----------------------------------------------------------------------

TsgmBrickFaces& TsgmBrickProjection::GetFaces(int kind)
{
    return kind == 1 ? Top : kind == 2 ? Side : Front;
}

// Can be called again on the same object: the scalar members are reset here and the views through
// SetOutline. A gapMode other than 1 means without gaps.
void TsgmBrickProjection::Build(TsgmBrick& brick, int gapMode)
{
    LeftCut = 0;
    RawBox.Clear();
    Conduits.clear();
    TgeoSolid2D& solid = brick.Solid();
    const bool gaps = gapMode == 1;

    // the joints at the two ends of an uncut length widen the raw brick
    TsgmBrickJoints* joints = nullptr;
    double startT = 0, endT = 0;
    if (const TMaterial* material = brick.GetMaterial())
    {
        for (int32_t i = 0; i < material->Conduits.Count(); ++i)
            Conduits.push_back(material->Conduits.GetValue(i));
        if (auto* j = dynamic_cast<TsgmBrickJoints*>(brick.Attributes().Find(kBrickJointsID)))
        {
            // A milled end lies within the brick's own length, so it adds no thickness.
            auto thickness = [j](int32_t code)
            { return code == kJointMilledGroove || code == kJointMilled ? 0.0 : j->Depth; };
            startT = thickness(j->GetLeftCode());
            endT = thickness(j->GetRightCode());
            // Joints count only while the brick still has the full material length. Otherwise both
            // thicknesses go back to 0, so that the raw box below is not widened either.
            if (std::fabs(material->GetLength() - brick.GetWidth()) < kBrickProjectionsTol)
                joints = j;
            else
                startT = endT = 0;
        }
        RawBox.SetCoords(0, 0, material->GetLength() + startT + endT, material->GetHeight());
    }
    else
        IncludeBox(RawBox, solid.GetOutlinePolygon());
    for (int i = 0; i < brick.Attributes().Count(); ++i)
        if (auto* cut = dynamic_cast<TsgmBrickCutPosition*>(brick.Attributes().GetItem(i)))
        {
            // The first cut position among the attributes decides; later ones are ignored.
            LeftCut = cut->GetLeftCut();
            break;
        }

    // places an outline inside the raw brick, with its joints
    auto place = [&](TgeoPolygon2D& p)
    {
        // The box is taken before the move, so its width still holds for the right edge further
        // down.
        TgeoBoundingBox2D b;
        IncludeBox(b, p);
        p.Translate(LeftCut - b.MinX, -b.MinY);
        if (!joints || LeftCut >= kBrickProjectionsTol)
            return;
        const double left = LeftCut, right = LeftCut + b.GetWidth();
        // Pushes the upright edges at x outwards. On a counter-clockwise outline the left side
        // runs down and the right side runs up, so the direction tells the two apart.
        auto moveEdges = [&p](bool down, double x, double by)
        {
            const int n = p.GetCount();
            std::vector<int> moved;
            for (int i = 0; i < n; ++i)
            {
                const TgeoPoint2D& a = p.Vertex(i);
                const TgeoPoint2D& c = p.Vertex(p.NextIndex(i));
                const double dx = c.X - a.X, dy = c.Y - a.Y;
                if (std::fabs(dx) < kBrickProjectionsTol && std::fabs(a.X - x) < kBrickProjectionsTol &&
                    (down ? dy < -kBrickProjectionsTol : dy > kBrickProjectionsTol))
                {
                    moved.push_back(i);
                    moved.push_back(p.NextIndex(i));
                }
            }
            // Two consecutive upright edges share a vertex, which would otherwise be moved twice.
            std::sort(moved.begin(), moved.end());
            moved.erase(std::unique(moved.begin(), moved.end()), moved.end());
            for (int i : moved)
                p.GetPoint(i)->X += down ? -by : by;
        };
        switch (joints->Mode)
        {
        // One joint at each end. With a length of 0.5 and thicknesses of 0.01 the outline becomes
        // -0.01 to 0.51, and the shift brings it to 0 to 0.52, the width of the raw box.
        case 1:
            if (startT > 0)
                moveEdges(true, left, startT);
            if (endT > 0)
                moveEdges(false, right, endT);
            p.Translate(startT, 0);
            break;
        // Both thicknesses on the left: 0 to 0.5 becomes -0.02 to 0.5, then 0 to 0.52.
        case 2:
            if (startT + endT > 0)
            {
                moveEdges(true, left, startT + endT);
                p.Translate(startT + endT, 0);
            }
            break;
        // Both thicknesses on the right, where no shift is needed as the left edge stays at 0.
        default:
            if (startT + endT > kBrickProjectionsTol)
                moveEdges(false, right, startT + endT);
            break;
        }
    };

    // front view
    TgeoSolidFaces2D& faces = brick.GetFaces(gaps);
    // Works on a copy, because place moves the points and the faces belong to the brick.
    auto front = faces.GetOutline().CreateCopy();
    place(*front);
    Front.SetOutline(*front);
    // top view: the cross section seen from above, kept counter-clockwise
    auto top = faces.GetPlanPolygon().CreateCopy();
    const double mid = solid.GetPlanMidY();
    // Mirroring turns the winding round, and Reverse restores it. Both moveEdges and the quadrant
    // kinds depend on the winding.
    top->MirrorAtLine(0, mid, 1, mid);
    top->Reverse();
    place(*top);
    Top.SetOutline(*top);
    // side view
    const double thickness = solid.GetThickness();
    TgeoBoundingBox2D outlineBox;
    IncludeBox(outlineBox, faces.GetOutline());
    Side.SetOutline(*TgeoPolygon2D::CreateRect(0, 0, thickness, outlineBox.GetHeight()));
    // The raw boxes can be set only now, since SetOutline clears them.
    Top.RawBox.SetCoords(0, 0, RawBox.GetWidth(), thickness);
    Front.RawBox = RawBox;
    Side.RawBox.SetCoords(0, 0, thickness, RawBox.GetHeight());

    // Takes x from the brick's surroundings to the raw brick, whose left end is 0.
    const double shiftX = LeftCut - brick.GetX();
    TgeoSlotList2D& slots = brick.Slots();
    for (int i = 0; i < slots.Count(); ++i)
    {
        TgeoSlot2D& slot = *slots.GetItem(i);
        // The sign of the depth selects the face. With a thickness of 0.24, a depth of 0.05
        // removes y up to 0.05 from the top view, and -0.05 removes y from 0.19 upwards.
        const double d = slot.GetDepth();
        const double x1 = slot.GetX() + shiftX, x2 = slot.GetRight() + shiftX;
        // top view
        auto strip = d > 0 ? Strip(x1, -kFar, x2, std::fabs(d), -1) : Strip(x1, thickness - std::fabs(d), x2, kFar, 1);
        Top.Subtract(*strip);
        bool known = false;
        // Slots above one another with the same x range and depth give the same strip, which is
        // listed once.
        for (int k = 0; k < Top.SlotLoops.GetCount() && !known; ++k)
            known = Top.SlotLoops.GetLoop(k)->IsEqualPolygon(*strip, kBoolTol);
        if (!known)
            Top.SlotLoops.AppendLoop(std::move(strip));
        // front view
        auto rect = Strip(slot.GetX() + shiftX, slot.GetY() - brick.GetY(), slot.GetRight() + shiftX,
                          slot.GetTop() - brick.GetY(), d >= 0 ? -1 : 1);
        // The face loops get the part of the slot inside the outline, while SlotLoops keeps the
        // full rectangle.
        auto inside = Front.Outline.Intersect(*rect, kBoolTol, kBoolTol);
        if (inside)
        {
            for (int k = 0; k < inside->GetCount(); ++k)
                inside->GetLoop(k)->Orientation = 1;
            AddLoops(d >= 0 ? Front.FaceLoopsB : Front.FaceLoopsA, std::move(inside));
        }
        Front.SlotLoops.AppendLoop(std::move(rect));
        // side view
        auto sideStrip = d > 0 ? Strip(thickness - std::fabs(d), -kFar, thickness, kFar, -1)
                               : Strip(0, -kFar, std::fabs(d), kFar, 1);
        auto sideLoops = Side.Outline.Intersect(*sideStrip, kBoolTol, kBoolTol);
        if (sideLoops && sideLoops->GetCount() == 1)
        {
            Side.FaceLoopsA.AppendLoop(sideLoops->GetLoop(0)->CreateCopy());
            auto tagged = sideLoops->GetLoop(0)->CreateCopy();
            tagged->Orientation = sideStrip->Orientation;
            Side.SlotLoops.AppendLoop(std::move(tagged));
        }
    }

    // faces of slanted edges
    auto kindOf = [](const TgeoLine2D& e) { return e.Kind; };
    // Kinds 2 and 3 run left, which on a counter-clockwise outline means an upper edge; 0 and 1
    // are lower edges. An edge from x 0.1 to 0.3 marks that x range of the top view.
    for (int i = 0; i < Front.SlantedEdges.GetCount(); ++i)
    {
        const TgeoLine2D& e = *Front.SlantedEdges.GetEdge(i);
        auto loops = Top.Outline.Intersect(*Strip(e.P1.X, -kFar, e.P2.X, kFar), kBoolTol, kBoolTol);
        const int k = kindOf(e);
        AddLoops(k == 2 || k == 3 ? Top.FaceLoopsB : Top.FaceLoopsA, std::move(loops));
    }
    // The same by x range for oblique cuts in plan. Low y is the front in the top view, so edges
    // running right go to FaceLoopsB, as the slots with positive depth do.
    for (int i = 0; i < Top.SlantedEdges.GetCount(); ++i)
    {
        const TgeoLine2D& e = *Top.SlantedEdges.GetEdge(i);
        auto loops = Front.Outline.Intersect(*Strip(e.P1.X, -kFar, e.P2.X, kFar), kBoolTol, kBoolTol);
        const int k = kindOf(e);
        AddLoops(k == 2 || k == 3 ? Front.FaceLoopsA : Front.FaceLoopsB, std::move(loops));
    }
    // Here the y range of the edge counts. Kinds 1 and 2 rise and so bound the outline on the
    // right, the others on the left.
    for (int i = 0; i < Front.SlantedEdges.GetCount(); ++i)
    {
        const TgeoLine2D& e = *Front.SlantedEdges.GetEdge(i);
        auto loops = Side.Outline.Intersect(*Strip(-kFar, e.P1.Y, kFar, e.P2.Y), kBoolTol, kBoolTol);
        const int k = kindOf(e);
        AddLoops(k == 1 || k == 2 ? Side.FaceLoopsA : Side.FaceLoopsB, std::move(loops));
    }
    for (int i = 0; i < Top.SlantedEdges.GetCount(); ++i)
    {
        const TgeoLine2D& e = *Top.SlantedEdges.GetEdge(i);
        const double h = std::fabs(e.P2.Y - e.P1.Y);
        const int k = kindOf(e);
        auto strip = k == 2 || k == 3 ? Strip(Side.Box.MaxX - h, -kFar, Side.Box.MaxX, kFar)
                                      : Strip(0, -kFar, h, kFar);
        auto loops = Side.Outline.Intersect(*strip, kBoolTol, kBoolTol);
        AddLoops(k == 3 ? Side.FaceLoopsB : Side.FaceLoopsA, std::move(loops));
    }
}

} // namespace sy
