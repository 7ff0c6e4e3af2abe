/*
 * Applies property edits to a wall through a controller that depends on the wall's state. Each
 * state makes its controller at the first request and keeps it: the changeable one edits the wall,
 * while the locked one frees a new attribute instead of adding it. Geometry edits run inside
 * InGeometryChange, which holds the wall and its position in an open change while the body sets
 * points, thickness or outline and then regenerates or notifies. Outlines supplied by a caller
 * must first pass CheckOutline.
 */
#include "Model/modWallStates.h"

#include "Geometry2D/geoLine2D.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Geometry2D/geoShells2D.h"
#include "Geometry2D/geoTrapecid2D.h"
#include "Model/modNumbers.h"
#include "Model/modSeams.h"
#include "Model/modWall.h"
#include "Model/modWallAttribs.h"
#include "Persistence/spAdoption.h"
#include "Utils/utlMessageSink.h"

#include <cmath>

namespace sy
{

namespace
{
const char* const kOutlineRefused = "Unzulässiger Wandumriß. Länge und Lage der Wand darf nicht verändert werden.";

// The polygon moved so that its bounding box's minimum corner lies on that
// of the reference.
void AlignMinCorner(TgeoPolygon2D& polygon, const TgeoPolygon2D& reference)
{
    // An empty polygon has no minimum corner to align, so it stays as it is.
    if (polygon.GetCount() == 0 || reference.GetCount() == 0)
        return;
    // With minimum corners (1, 2) for the polygon and (0, 0.5) for the reference, the shift is
    // (-1, -1.5).
    polygon.Translate(reference.GetMinX() - polygon.GetMinX(), reference.GetMinY() - polygon.GetMinY());
}
} // namespace

// --- changeable controller ------------------------------------------------------------

template <class F> void TWallPropertyControllerChangeableState::InGeometryChange(F&& body)
{
    // The wall is used without a test: the states create a controller only when they have a wall.
    TWall& wall = *fWall;
    wall.BeginChange(0);
    wall.GetPosition().BeginPositionChange();
    try
    {
        body(wall);
    }
    catch (...)
    {
        // The changes close in the reverse order of their opening, on this path as on the normal
        // one, so a body that throws leaves neither open.
        wall.GetPosition().EndPositionChange();
        wall.EndChange();
        throw;
    }
    wall.GetPosition().EndPositionChange();
    wall.EndChange();
}

// Takes position and thickness from the trapezoid. With a thickness list, the nearest listed value
// replaces the measured one and widthMode decides how far the base points move to make up the
// difference. With adjustEndLines, the slanted ends are carried over to the shell and, on a floor,
// to the mitres.
void TWallPropertyControllerChangeableState::SetFromTrapezoid(TgeoTrapecid2D& t, bool adjustEndLines,
                                                              const std::vector<double>* thicknesses, int widthMode)
{
    InGeometryChange(
        [&](TWall& wall)
        {
            // The trapezoid belongs to the caller, so it is swapped for the work and swapped again
            // on both ways out. Corner numbers in between refer to the swapped order.
            t.SwapSides();
            try
            {
                const TgeoPoint2D& p0 = t.Corner(0);
                const TgeoPoint2D& p1 = t.Corner(1);
                TmodShellPosition& pos = wall.GetPosition();
                pos.SetBasePoint(0, p0.X, p0.Y);
                pos.SetBasePoint(1, p1.X, p1.Y);
                const double dx = p1.X - p0.X, dy = p1.Y - p0.Y;
                const double len = std::hypot(dx, dy);
                const double w = t.GetThickness();
                // A zero length has no direction to shift along and would divide by zero below, so
                // the measured thickness is then taken unchanged.
                if (thicknesses && !thicknesses->empty() && len > 0)
                {
                    // The strict comparison keeps the first of two equally near values. For a
                    // measured 0.24 and the list 0.175, 0.30 the distances are 0.065 and 0.06, so
                    // 0.30 is chosen and delta is 0.06.
                    double best = 1e10, chosen = w;
                    for (double v : *thicknesses)
                        if (std::fabs(v - w) < best)
                        {
                            best = std::fabs(v - w);
                            chosen = v;
                        }
                    const double delta = chosen - w;
                    pos.SetThickness(chosen);
                    // The share of the difference by which the base line moves along its normal
                    // (-dy, dx). For a wall along +x and delta 0.06, mode -1 moves it by 0.06 in
                    // y, mode 0 by 0.03, and other modes leave it in place.
                    double f = widthMode == -1 ? 1.0 : widthMode == 0 ? 0.5 : 0.0;
                    double mx = f * delta * -dy / len, my = f * delta * dx / len;
                    pos.GetBasePoint(0).Translate(mx, my);
                    pos.GetBasePoint(1).Translate(mx, my);
                }
                else
                    pos.SetThickness(w);
                // Comes after the base points and thickness are final, since the shell is to
                // follow them.
                wall.RebuildShell();
                if (adjustEndLines)
                {
                    wall.ResetShell();
                    // The start line runs from corner 0 to 3 and the end line from corner 2 to 1,
                    // so they cross the wall in opposite directions.
                    auto startLine = TgeoStraightLine2D::CreateFromCoords(0, t.Corner(0).X, t.Corner(0).Y,
                                                                          t.Corner(3).X, t.Corner(3).Y);
                    auto endLine = TgeoStraightLine2D::CreateFromCoords(0, t.Corner(2).X, t.Corner(2).Y,
                                                                        t.Corner(1).X, t.Corner(1).Y);
                    wall.GetShell()->SetStartLineAt(*startLine);
                    wall.GetShell()->SetEndLineAt(*endLine);
                    wall.UpdatePosition();
                    if (TwObject* floor = wall.GetFloor())
                    {
                        // A zero direction makes the product below 0, so a wall without length
                        // gets no mitres.
                        const double ux = len > 0 ? dx / len : 0, uy = len > 0 ? dy / len : 0;
                        // The product is the cosine between wall and end line, and its sign does
                        // not matter. For a wall along x, a line with the offset (0, 0.3) gives 0
                        // and is square; (0.1, 0.3) gives about 0.32 and gets a mitre.
                        auto oblique = [&](const TgeoLine2D& l)
                        {
                            double lx = l.P2.X - l.P1.X, ly = l.P2.Y - l.P1.Y;
                            double ll = std::hypot(lx, ly);
                            return ll > 0 && std::fabs((ux * lx + uy * ly) / ll) > 1e-6;
                        };
                        if (oblique(*startLine))
                            modSeams::SetWallMitre(*floor, wall, *startLine, true, 0, 0.0);
                        if (oblique(*endLine))
                            modSeams::SetWallMitre(*floor, wall, *endLine, false, 0, 0.0);
                    }
                }
                wall.Regenerate();
            }
            catch (...)
            {
                t.SwapSides();
                throw;
            }
            t.SwapSides();
        });
}

// Sets kind and place of both ends within one change, so the shell is rebuilt once from the
// complete pair and not from one new and one old end.
void TWallPropertyControllerChangeableState::SetBasePoints(int startKind, const TgeoPoint2D& start, int endKind,
                                                           const TgeoPoint2D& end)
{
    InGeometryChange(
        [&](TWall& wall)
        {
            TmodShellPosition& pos = wall.GetPosition();
            pos.SetKind(0, startKind);
            pos.GetBasePoint(0).Assign(start);
            pos.SetKind(1, endKind);
            pos.GetBasePoint(1).Assign(end);
            wall.RebuildShell();
            wall.Regenerate();
        });
}

void TWallPropertyControllerChangeableState::AddAttribute(std::unique_ptr<TmodWallAttrib> attribute)
{
    if (!attribute)
        return;
    // Must precede the move into the list, after which the local pointer is empty.
    attribute->SetWall(fWall);
    fWall->GetAttributes().Add(std::move(attribute));
}

void TWallPropertyControllerChangeableState::SetBasePoint(int pointNumber, const TgeoPoint2D& point)
{
    // Point numbers that belong to no end are dropped before a change is opened.
    if (GetTrapezoidPointEnd(pointNumber) < 0)
        return;
    InGeometryChange(
        [&](TWall& wall)
        {
            wall.GetPosition().SetBasePoint(pointNumber, point.X, point.Y);
            wall.Regenerate();
        });
}

bool TWallPropertyControllerChangeableState::CheckOutline(const TgeoPolygon2D& polygon)
{
    const TgeoPolygon2D& current = fWall->GetShell()->ElevationOutline();
    // Only the extent in x is compared, with a tolerance of 0.0001; heights may differ. Against a
    // wall from 0 to 4, an outline ending at 4.00005 passes and one ending at 4.001 is refused. An
    // empty outline on either side is refused too.
    const bool ok = polygon.GetCount() > 0 && current.GetCount() > 0 &&
                    std::fabs(polygon.GetMinX() - current.GetMinX()) <= 0.0001 &&
                    std::fabs(polygon.GetMaxX() - current.GetMaxX()) <= 0.0001;
    if (!ok)
        MessageSink().ShowMessage(kOutlineRefused);
    return ok;
}

void TWallPropertyControllerChangeableState::SetElevationOutline(const TgeoPolygon2D& polygon)
{
    if (!CheckOutline(polygon))
        return;
    InGeometryChange(
        [&](TWall& wall)
        {
            auto copy = polygon.CreateCopy();
            // Aligned before the shell takes the copy, because the present outline is the
            // reference. An outline drawn higher or lower therefore lands with its lowest point on
            // the present one.
            AlignMinCorner(*copy, wall.GetShell()->ElevationOutline());
            wall.GetShell()->SetElevationOutline(*copy);
            // The outline is read back as the shell holds it and set again after Regenerate, so it
            // stands at the end whatever regenerating does to it.
            copy->AssignPolygon(wall.GetShell()->ElevationOutline());
            wall.Regenerate();
            wall.GetShell()->SetElevationOutline(*copy);
        });
}

void TWallPropertyControllerChangeableState::PlaceElevationOutline(const TgeoPolygon2D& polygon)
{
    if (!CheckOutline(polygon))
        return;
    InGeometryChange(
        [&](TWall& wall)
        {
            // Differs from SetElevationOutline in normalising the copy and in not regenerating the
            // wall; the notification alone announces the new outline.
            auto copy = polygon.CreateNormalizedCopy(1e-6);
            AlignMinCorner(*copy, wall.GetShell()->ElevationOutline());
            wall.GetShell()->SetElevationOutline(*copy);
            wall.Notify(wmShellRegenerated);
        });
}

bool TWallPropertyControllerChangeableState::IsApplicable(TObject* object)
{
    return dynamic_cast<TWall*>(object) != nullptr;
}

void TWallPropertyControllerChangeableState::ResetElevationOutline()
{
    InGeometryChange(
        [&](TWall& wall)
        {
            TgeoPolygon2D rect;
            // Length and height are read from the shell, so the rectangle discards the edited
            // outline but keeps the wall's size.
            rect.SetRect(0, 0, wall.GetShell()->GetLength(), wall.GetShell()->GetHeight());
            wall.GetShell()->SetElevationOutline(rect);
            wall.Regenerate();
            wall.Notify(wmLevelChanged);
        });
}

// Goes straight to the wall without the geometry change, as do material system, base brick, view
// side, marker flag and end kind override.
void TWallPropertyControllerChangeableState::SetIdent(const std::string& text)
{
    fWall->SetIdentText(text);
}

void TWallPropertyControllerChangeableState::SetMaterialSystem(const std::string& name)
{
    fWall->SetMaterialSystem(name);
}

void TWallPropertyControllerChangeableState::SetThickness(int32_t value)
{
    // The value counts ten-thousandths, so 3650 stands for 0.365. Comparing rounded integers lets
    // an unchanged entry return without opening a change or notifying.
    if (value == RoundToInt32(fWall->GetShell()->GetThickness() * 10000))
        return;
    InGeometryChange(
        [&](TWall& wall)
        {
            // Position and shell each hold a thickness, and both are set before regenerating so
            // that they agree.
            wall.GetPosition().SetThickness(value / 10000.0);
            wall.GetShell()->SetThickness(value / 10000.0);
            wall.Regenerate();
            wall.Notify(wmThicknessChanged);
        });
}

void TWallPropertyControllerChangeableState::SetBaseBrick(const std::string& id)
{
    fWall->SetBaseBrick(id);
}

void TWallPropertyControllerChangeableState::SetHeight(int32_t value)
{
    // Same scale and same early return as for the thickness; here the shell alone holds the value.
    if (value == RoundToInt32(fWall->GetShell()->GetHeight() * 10000))
        return;
    InGeometryChange(
        [&](TWall& wall)
        {
            wall.GetShell()->SetHeight(value / 10000.0);
            wall.Regenerate();
            wall.Notify(wmLevelChanged);
        });
}

void TWallPropertyControllerChangeableState::SetViewSide(uint8_t side)
{
    fWall->SetViewSide(side);
}

namespace
{
// Keeps the start point and puts the end point at the given length and angle, in radians. From (1,
// 1), length 2 and angle pi/2 give (1, 3). A start kind of 0 pairs with end kind 1, any other with
// 2.
void PlaceEnd(TWall& wall, double length, double angle)
{
    TmodShellPosition& pos = wall.GetPosition();
    // Both base points on the same face.
    pos.SetKind(1, pos.GetKind(0) != 0 ? 2 : 1);
    const TgeoPoint2D& s = pos.GetBasePoint(0);
    TgeoPoint2D& e = pos.GetBasePoint(1);
    e.X = s.X + length * std::cos(angle);
    e.Y = s.Y + length * std::sin(angle);
    wall.Regenerate();
}
} // namespace

void TWallPropertyControllerChangeableState::SetLength(int32_t value)
{
    // The present axis angle is read before the end point moves, so only the length changes; 40000
    // gives 4.0.
    InGeometryChange([&](TWall& wall) { PlaceEnd(wall, value / 10000.0, wall.GetAxisAngle()); });
}

void TWallPropertyControllerChangeableState::SetAngle(double angle)
{
    // The counterpart of SetLength: the present length is kept and the end point turns about the
    // start point.
    InGeometryChange([&](TWall& wall) { PlaceEnd(wall, wall.GetPosition().GetLength(), angle); });
}

void TWallPropertyControllerChangeableState::SetMarkerFlag(bool value)
{
    fWall->MarkerFlag = value;
}

void TWallPropertyControllerChangeableState::SetEndKindOverride(int end, uint8_t value)
{
    fWall->SetEndKindOverride(end, value);
}

// Takes ownership as the changeable controller does, so callers need not know which state the wall
// is in.
void TWallPropertyControllerLockedState::AddAttribute(std::unique_ptr<TmodWallAttrib> attribute)
{
    // Refused: the attribute is freed so that nothing leaks.
    if (attribute)
        FreePart(std::move(attribute));
}

// --- states ---------------------------------------------------------------------------

TWallState::~TWallState() = default;

TWall* TWallState::GetWall() const
{
    // Null when the subject is missing or is no wall; the methods below test for it.
    return dynamic_cast<TWall*>(Subject());
}

void TWallState::ChangeTo(TObjectState* newState)
{
    // The subject's SetState frees this state when it is the current one;
    // Restore frees it otherwise. Either way exactly once.
    Restore(newState);
}

void TChangeableWallState::ChangeTo(TObjectState* newState)
{
    // SetState builds the read-only shell and interlocks itself.
    TWallState::ChangeTo(newState);
}

std::vector<const TClassInfo*> TChangeableWallState::GetStateClasses() const
{
    // The state's own class comes first, then the one it can change to; the locked state lists
    // them the other way round.
    return {&TChangeableWallState::StaticClass(), &TLockedWallState::StaticClass()};
}

TmodWallAttrib* TChangeableWallState::FindAttribute(uint32_t key)
{
    TWall* wall = GetWall();
    // The attribute stays the wall's; the caller only borrows it.
    return wall ? wall->GetAttributes().Find(key) : nullptr;
}

TWallPropertyController* TChangeableWallState::GetPropertyController()
{
    if (!GetWall())
        return nullptr;
    // The state owns the controller and returns the same one on later calls. The pointer is valid
    // only as long as this state, so it must be fetched again after a change of state.
    if (!fController)
        fController = std::make_unique<TWallPropertyControllerChangeableState>(GetWall());
    return fController.get();
}

void TLockedWallState::ChangeTo(TObjectState* newState)
{
    TWallState::ChangeTo(newState);
}

std::vector<const TClassInfo*> TLockedWallState::GetStateClasses() const
{
    return {&TLockedWallState::StaticClass(), &TChangeableWallState::StaticClass()};
}

TWallPropertyController* TLockedWallState::GetPropertyController()
{
    if (!GetWall())
        return nullptr;
    // Made once and kept as in the changeable state, but of the locked class.
    if (!fController)
        fController = std::make_unique<TWallPropertyControllerLockedState>(GetWall());
    return fController.get();
}

} // namespace sy
