/*
 * Models the zone where one shell meets or crosses another: up to two boundary lines, a toothing
 * width for each, and a mode that decides how the zone is cut out of the shell's outline. A
 * boundary that is not stored is replaced by the shell's own end line. Shapes derived from the
 * boundaries are built on demand and cached in a helper object, so a change of the boundaries has
 * to drop that cache. The list owns the interlocks, replaces clashing ones on adding and runs them
 * one after another over the outline. A reader and a writer store them in tagged blocks.
 */
#include "Geometry2D/geoInterlocks2D.h"

#include "Geometry2D/geoBoundingBox2D.h"
#include "Geometry2D/geoEdgeList2D.h"
#include "Geometry2D/geoIntervalls2D.h"
#include "Geometry2D/geoLevels.h"
#include "Geometry2D/geoLine2D.h"
#include "Geometry2D/geoMiterLines2D.h"
#include "Geometry2D/geoPolyLoops2D.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Geometry2D/geoSegments2D.h"
#include "Geometry2D/geoShellBearing2D.h"
#include "Geometry2D/geoShells2D.h"
#include "Geometry2D/geoTransform2D.h"
#include "Persistence/spFilers.h"
#include "Persistence/spRefManager.h"
#include "Persistence/spWriter.h"
#include "Utils/utlAssert.h"
#include "Utils/utlStoredLengths.h"

#include <algorithm>
#include <cmath>

namespace sy
{

namespace
{

// Fixed tolerance for the steps that do not use the caller's tol, so their outcome does not vary
// with it.
constexpr double kInterlocks2DTol = 1e-6;

// Makes an independent straight line with a tag of the caller's choosing: -1 drops the source's
// tag, while SetBoundaries passes the source's own tag to keep it.
std::unique_ptr<TgeoStraightLine2D> StraightCopy(const TgeoLine2D& line, int tag)
{
    auto copy = TgeoStraightLine2D::CreateCopy(line);
    copy->Tag = tag;
    return copy;
}

// Crossing parameter on a with b (relative); false when parallel.
bool Param(const TgeoLine2D& a, const TgeoLine2D& b, double tol, double& t)
{
    // The parameter on b is required by the call but of no use here.
    double other = 0;
    return a.GetIntersectionParams(b, t, tol, other);
}

std::unique_ptr<TgeoPoint2D> Interlocks2DCross(const TgeoLine2D& a, const TgeoLine2D& b, double tol)
{
    return a.CreateIntersectionPoint(b, tol);
}

// Position along the shell: the first coordinate of p in the shell's local system. The second one
// is dropped, so points on the two faces can be compared by x alone.
double LocalX(const TgeoShell2D& shell, const TgeoPoint2D& p)
{
    double u = 0, v = 0;
    shell.GetLocalSystem()->GlobalToLocalXY(u, v, p.X, p.Y);
    return u;
}

// Takes the loop over only if the operation gave exactly one. None, several or a null list all
// answer null, and the callers then keep the shape they had, skip the piece or clear the band.
std::unique_ptr<TgeoPolygon2D> SingleLoop(std::unique_ptr<TgeoPolyLoops2D> loops)
{
    if (loops && loops->GetCount() == 1)
        return loops->ExtractLoop(0);
    return nullptr;
}

} // namespace

// --- TgeoInterlock2D ---

TgeoInterlock2D::TgeoInterlock2D(TObject* owner, bool userFlag) : UserFlag(userFlag), Owner(owner)
{
    // Paired with the Unregister in the destructor. The registry is what allows a raw object
    // pointer to be checked with IsRegistered before it is used.
    TspRefManager::Instance().Register(this);
}

TgeoInterlock2D::~TgeoInterlock2D()
{
    TspRefManager::Instance().Unregister(this);
}

std::unique_ptr<TgeoInterlock2D> TgeoInterlock2D::CreateCopy(const TgeoInterlock2D& source)
{
    auto copy = std::make_unique<TgeoInterlock2D>(nullptr, true);
    copy->Assign(source);
    return copy;
}

// Copies the definition, not the derived shapes: fFaces is dropped and built again on demand.
// Boundaries are cloned with tag -1, owner and bearers are shared as plain pointers, and this
// object keeps its own UserFlag.
void TgeoInterlock2D::Assign(const TgeoInterlock2D& source)
{
    if (&source == this)
        return;
    fFaces.reset();
    Owner = source.Owner;
    Mode = source.Mode;
    Active = source.Active;
    StartWidth = source.StartWidth;
    EndWidth = source.EndWidth;
    Bearers = source.Bearers;
    fStart = source.fStart ? StraightCopy(*source.fStart, -1) : nullptr;
    fEnd = source.fEnd ? StraightCopy(*source.fEnd, -1) : nullptr;
}

// Keeps its own copies, so the caller's lines may go away afterwards. A null argument removes that
// boundary. Unlike in Assign, the tags are kept.
void TgeoInterlock2D::SetBoundaries(const TgeoLine2D* start, const TgeoLine2D* end)
{
    fStart = start ? StraightCopy(*start, start->Tag) : nullptr;
    fEnd = end ? StraightCopy(*end, end->Tag) : nullptr;
    InvalidateFaces();
}

void TgeoInterlock2D::SetBearers(const TgeoShell2D& a, const TgeoShell2D& b, bool markPiece)
{
    Bearers[0] = a.GetOwner();
    Bearers[1] = b.GetOwner();
    // True selects mode 0, whose zone piece ApplyToLoop marks with -1; false selects mode 1, whose
    // piece is added without that mark.
    Mode = markPiece ? 0 : 1;
}

// Shared work of SetupStart and SetupEnd. The partner's faces are crossed with the mid line of a
// and ordered by the parameter along it. At the start of a the far face becomes the end boundary
// and the near one the connection: tL = 0.1 and tR = 0.3 give fEnd from the right face and a
// connection to the left. At the end of a the near face becomes the start boundary and the far one
// the connection: tL = 0.7 and tR = 0.9 give fStart from the left face and a connection to the
// right.
void TgeoInterlock2D::Connect(TgeoShell2D& a, const TgeoShell2D& b, bool atStart, bool markPiece,
                              double width, double tol)
{
    SetBearers(a, b, markPiece);
    auto mid = a.GetMidLine(true);
    auto left = b.GetLeftFaceLine(true);
    auto right = b.GetRightFaceLine(true);
    double tL = 0, tR = 0;
    // Without a crossing the boundaries, the widths and the connections of a stay as they were.
    // Only the bearers and the mode have been set by now.
    if (!Param(*mid, *left, tol, tL) || !Param(*mid, *right, tol, tR))
    {
        InvalidateFaces();
        return;
    }
    const TgeoShellAxis2D& axis = a.GetAxis();
    if (atStart)
    {
        fStart.reset();
        const bool leftFar = tL >= tR;
        fEnd = axis.OrientEndLine(leftFar ? *left : *right);
        a.SetStartConnection(leftFar ? right.get() : left.get(), Owner, 0);
    }
    else
    {
        fEnd.reset();
        const bool leftNear = tL < tR;
        fStart = axis.OrientStartLine(leftNear ? *left : *right);
        a.SetEndConnection(leftNear ? right.get() : left.get(), Owner, 0);
    }
    StartWidth = EndWidth = width;
    InvalidateFaces();
}

void TgeoInterlock2D::SetupStart(TgeoShell2D& a, const TgeoShell2D& b, bool markPiece, double width,
                                 double tol)
{
    Connect(a, b, true, markPiece, width, tol);
}

void TgeoInterlock2D::SetupEnd(TgeoShell2D& a, const TgeoShell2D& b, bool markPiece, double width, double tol)
{
    Connect(a, b, false, markPiece, width, tol);
}

// Sets both boundaries for a partner that crosses a. The face met first along the mid line becomes
// the start boundary, the other one the end boundary: tL = 0.6 and tR = 0.4 take the right face as
// the start. Neither shell is changed. If the mid line is parallel to a face, the boundaries stay
// as they were, although mode and widths are already set.
void TgeoInterlock2D::SetupInner(const TgeoShell2D& a, const TgeoShell2D& b, int mode, double startWidth,
                                 double endWidth, double tol)
{
    SetBearers(a, b, true);
    // Has to follow SetBearers, which has just set mode 0.
    Mode = mode;
    StartWidth = startWidth;
    EndWidth = endWidth;
    auto mid = a.GetMidLine(true);
    auto left = b.GetLeftFaceLine(true);
    auto right = b.GetRightFaceLine(true);
    double tL = 0, tR = 0;
    if (Param(*mid, *left, tol, tL) && Param(*mid, *right, tol, tR))
    {
        const TgeoShellAxis2D& axis = a.GetAxis();
        if (tL < tR)
        {
            fStart = axis.OrientStartLine(*left);
            fEnd = axis.OrientEndLine(*right);
        }
        else
        {
            fStart = axis.OrientStartLine(*right);
            fEnd = axis.OrientEndLine(*left);
        }
    }
    InvalidateFaces();
}

TObject* TgeoInterlock2D::GetBearer(int index) const
{
    return index == 0 || index == 1 ? Bearers[static_cast<size_t>(index)] : nullptr;
}

// Bearers are plain pointers, so a bearer may have been destroyed meanwhile. The registry is asked
// first, because dynamic_cast on a dead object is undefined behaviour. Null also results from a
// bad index, an unset bearer or a bearer without the shell interface, so callers must be ready for
// it.
TgeoShell2D* TgeoInterlock2D::GetShell(int index) const
{
    TObject* bearer = GetBearer(index);
    if (!bearer || !TspRefManager::Instance().IsRegistered(bearer))
        return nullptr;
    auto* bearing = dynamic_cast<IgeoShellBearing2D*>(bearer);
    return bearing ? bearing->GetShell() : nullptr;
}

TgeoLevel* TgeoInterlock2D::GetBearerLevel(int index) const
{
    TObject* bearer = GetBearer(index);
    // The registry comes before the cast for the same reason as in GetShell.
    if (!bearer || !TspRefManager::Instance().IsRegistered(bearer))
        return nullptr;
    auto* bearing = dynamic_cast<IgeoLevelBearing*>(bearer);
    return bearing ? bearing->GetLevel() : nullptr;
}

// Returns a fresh line that the caller may alter. Without a stored start boundary the shell's own
// start line closes the zone, and widen then has no effect, since StartWidth belongs to the stored
// boundary.
std::unique_ptr<TgeoStraightLine2D> TgeoInterlock2D::GetStartBoundary(const TgeoShell2D& shell,
                                                                      bool widen) const
{
    if (!fStart)
        return shell.GetStartLine(true);
    auto line = StraightCopy(*fStart, -1);
    // The sign relies on the direction OrientStartLine gave the line: a boundary stored the other
    // way round would shift to the opposite side.
    if (widen)
        line->Offset(-StartWidth);
    return line;
}

// Counterpart of GetStartBoundary, with the shell's end line as the unwidened substitute.
std::unique_ptr<TgeoStraightLine2D> TgeoInterlock2D::GetEndBoundary(const TgeoShell2D& shell,
                                                                    bool widen) const
{
    if (!fEnd)
        return shell.GetEndLine(true);
    auto line = StraightCopy(*fEnd, -1);
    if (widen)
        line->Offset(-EndWidth);
    return line;
}

// Builds the zone in plan by crossing four lines taken in ring order: start boundary, left face,
// end boundary, right face. Corner k is the crossing of line k with the line before it and carries
// the tag of line k, so for k = 0 the pair is right face and start boundary. A pair that does not
// cross adds no corner, so the polygon may have fewer than four points.
std::unique_ptr<TgeoPolygon2D> TgeoInterlock2D::GetZonePolygon(const TgeoShell2D& shell, bool widen) const
{
    std::unique_ptr<TgeoLine2D> lines[4];
    lines[0] = GetStartBoundary(shell, widen);
    lines[1] = shell.GetLeftFaceLine(true);
    // The two faces are shifted by one unit in opposite directions, so that the sides of the zone
    // do not coincide with outline edges running along the faces.
    lines[1]->Offset(-1.0);
    lines[2] = GetEndBoundary(shell, widen);
    lines[3] = shell.GetRightFaceLine(true);
    lines[3]->Offset(1.0);
    TgeoEdgeList2D edges;
    for (int k = 0; k < 4; ++k)
        edges.AddEdge(std::move(lines[k]), 0, 1e-6);
    auto zone = TgeoPolygon2D::Create();
    const int n = edges.GetCount();
    for (int k = 0; k < n; ++k)
    {
        const TgeoLine2D& prev = *edges.GetEdge((k + n - 1) % n);
        const TgeoLine2D& edge = *edges.GetEdge(k);
        if (auto p = Interlocks2DCross(prev, edge, kInterlocks2DTol))
        {
            zone->AppendXY(p->X, p->Y);
            zone->SetPointTag(zone->GetCount() - 1, edge.Tag);
        }
    }
    return zone;
}

// Built on first use. The helper refers back to this interlock, and pointers obtained from it
// become invalid once the cache is dropped.
TgeoInterlockFaces2D& TgeoInterlock2D::GetFaces()
{
    if (!fFaces)
        fFaces = std::make_unique<TgeoInterlockFaces2D>(*this);
    return *fFaces;
}

// Switches the interlock off but leaves it in its list: ApplyToLoop and CutLoop then return the
// loop unchanged, and GetInterlockPieces passes over it.
void TgeoInterlock2D::Void()
{
    Active = false;
    InvalidateFaces();
}

// Tests the loop's edges, the closing one included, against the widened boundaries, whatever
// widening is used for the cut later. Only meeting a boundary counts: a loop that lies between
// them without reaching either gives false, and so does an empty loop.
bool TgeoInterlock2D::TouchesLoop(const TgeoShell2D& shell, const TgeoPolygon2D& loop, double tol) const
{
    auto start = GetStartBoundary(shell, true);
    auto end = GetEndBoundary(shell, true);
    const int n = loop.GetCount();
    for (int i = 0; i < n; ++i)
    {
        const TgeoPoint2D& p = loop.Vertex(i);
        const TgeoPoint2D& q = loop.Vertex((i + 1) % n);
        const TgeoLine2D edge(-1, p.X, p.Y, q.X, q.Y);
        if (edge.IntersectsWith(*start, tol) || edge.IntersectsWith(*end, tol))
            return true;
    }
    return false;
}

// Splits the loop by the zone. Modes 0 and 1 return the remainder plus the zone as a piece of its
// own; other modes return the remainder alone. A loop from x = 0 to 10 with a zone from 4 to 5
// leaves 0 to 4 and 5 to 10, and in modes 0 and 1 the piece 4 to 5 as well.
std::unique_ptr<TgeoPolyLoops2D> TgeoInterlock2D::ApplyToLoop(const TgeoShell2D& shell,
                                                              const TgeoPolygon2D& loop, double tol,
                                                              bool widen) const
{
    auto copyOf = [](const TgeoPolygon2D& p)
    {
        auto loops = TgeoPolyLoops2D::Create();
        loops->AddLoop(p.CreateCopy(), kInterlocks2DTol);
        return loops;
    };
    if (!Active)
        return copyOf(loop);
    auto zone = GetZonePolygon(shell, widen);
    // Trims the part of the zone that reaches past the shell. If that does not give exactly one
    // loop, the untrimmed zone is used.
    if (auto clipped = SingleLoop(
            zone->Intersect(shell.GetFaces().GetBaseOutline(), kInterlocks2DTol, kInterlocks2DTol)))
        zone = std::move(clipped);
    if (Mode == 0 || Mode == 1)
    {
        auto result = Mode == 0 ? loop.Subtract(*zone, kInterlocks2DTol, tol)
                                : loop.Subtract(*zone, kInterlocks2DTol, kInterlocks2DTol);
        // Trimmed to the loop only after the subtraction, so the cut works with the larger shape
        // and the added piece is the smaller one.
        if (auto inside = SingleLoop(zone->Intersect(loop, kInterlocks2DTol, kInterlocks2DTol)))
            zone = std::move(inside);
        auto piece = zone->CreateCopy();
        if (Mode == 0)
        {
            // The count shows whether AddLoop took the piece. Without the comparison, mark -1
            // could land on a loop of the remainder.
            const int before = result->GetCount();
            result->AddLoop(std::move(piece), tol);
            if (result->GetCount() > before)
                result->GetLastLoop()->Mark = -1;
        }
        else
            result->AddLoop(std::move(piece), tol);
        return result;
    }
    return loop.Subtract(*zone, kInterlocks2DTol, tol);
}

// Removes the zone without adding a piece, whatever the mode. The zone is used as GetZonePolygon
// gives it, not trimmed to the base outline as in ApplyToLoop.
std::unique_ptr<TgeoPolyLoops2D> TgeoInterlock2D::CutLoop(const TgeoShell2D& shell, const TgeoPolygon2D& loop,
                                                          double tol, bool widen) const
{
    if (!Active)
    {
        auto loops = TgeoPolyLoops2D::Create();
        loops->AddLoop(loop.CreateCopy(), kInterlocks2DTol);
        return loops;
    }
    return loop.Subtract(*GetZonePolygon(shell, widen), kInterlocks2DTol, tol);
}

// Gives four positions in local x: for each widened boundary the earlier and the later of its
// crossings with the two faces. The side flag decides the order: x0 to x3 fill a to d when it is
// set, and d to a when it is not. On false the four outputs are left untouched.
bool TgeoInterlock2D::GetFaceExtents(double& a, double& b, double& c, double& d) const
{
    TgeoShell2D* shell = GetShell(0);
    if (!shell)
        return false;
    auto left = shell->GetLeftFaceLine(true);
    auto right = shell->GetRightFaceLine(true);
    auto sb = GetStartBoundary(*shell, true);
    auto eb = GetEndBoundary(*shell, true);
    // The crossing of a boundary with the two faces that comes first (last)
    // along the faces.
    auto pick = [&](const TgeoLine2D& boundary, bool first) -> std::unique_ptr<TgeoPoint2D>
    {
        double tl = 0, tr = 0;
        if (!Param(*left, boundary, kInterlocks2DTol, tl) || !Param(*right, boundary, kInterlocks2DTol, tr))
            return nullptr;
        // With tl = 0.2 and tr = 0.3 the first crossing lies on the left face and the last on the
        // right. On a tie the first comes from the left and the last from the right, so both faces
        // are still used.
        const bool useLeft = first ? tl <= tr : tl > tr;
        double x = 0, y = 0;
        (useLeft ? *left : *right).GetPointAt(x, y, true, useLeft ? tl : tr);
        return TgeoPoint2D::Create(x, y);
    };
    auto q0 = pick(*sb, true), q1 = pick(*sb, false), q2 = pick(*eb, true), q3 = pick(*eb, false);
    if (!q0 || !q1 || !q2 || !q3)
        return false;
    const double x0 = LocalX(*shell, *q0), x1 = LocalX(*shell, *q1), x2 = LocalX(*shell, *q2),
                 x3 = LocalX(*shell, *q3);
    if (shell->GetSideFlag())
    {
        a = x0;
        b = x1;
        c = x2;
        d = x3;
    }
    else
    {
        a = x3;
        b = x2;
        c = x1;
        d = x0;
    }
    return true;
}

bool TgeoInterlock2D::GetHeightRange(double& bottom, double& top)
{
    bottom = -1e10;
    top = 1e10;
    TgeoShell2D* shell = GetShell(0);
    const TgeoPolygon2D* quad = GetFaces().GetQuad(kInterlocks2DTol);
    if (!shell || !quad || quad->GetCount() == 0)
        return false;
    double lo = 0, hi = 0;
    if (!shell->GetElevationSpanAt(LocalX(*shell, quad->Vertex(0)), lo, hi))
        return false;
    bottom = lo;
    top = hi;
    for (int i = 1; i < quad->GetCount(); ++i)
        if (shell->GetElevationSpanAt(LocalX(*shell, quad->Vertex(i)), lo, hi))
        {
            bottom = std::min(bottom, lo);
            top = std::max(top, hi);
        }
    return true;
}

// Adds stored boundaries only; the shell's end lines do not stand in here. Tag 0 means start, tag
// 1 end. Both lines get the same height range, which comes from the widened quadrilateral even if
// widen is false. Without a height range nothing is added.
void TgeoInterlock2D::AddMitreLines(TgeoEdgeList2D& edges, bool widen)
{
    double bottom = 0, top = 0;
    if (!GetHeightRange(bottom, top))
        return;
    if (fStart)
    {
        auto line = TgeoMiterLine2D::CreateCopy(*fStart);
        if (widen)
            line->Offset(-StartWidth);
        line->Tag = 0;
        line->SetRange(bottom, top);
        edges.AddEdge(std::move(line), 0, 1e-6);
    }
    if (fEnd)
    {
        auto line = TgeoMiterLine2D::CreateCopy(*fEnd);
        if (widen)
            line->Offset(-EndWidth);
        line->Tag = 1;
        line->SetRange(bottom, top);
        edges.AddEdge(std::move(line), 0, 1e-6);
    }
}

// Compares the definition, not the derived shapes. Widths use a fixed 1e-6, while tol applies to
// the lines, which are compared for collinearity. A boundary missing on one side must be missing
// on the other too. Owner and bearers are compared by address.
bool TgeoInterlock2D::IsEqual(const TgeoInterlock2D& other, double tol) const
{
    if (Mode != other.Mode || Active != other.Active || std::fabs(StartWidth - other.StartWidth) >= 1e-6 ||
        std::fabs(EndWidth - other.EndWidth) >= 1e-6 || UserFlag != other.UserFlag || Owner != other.Owner ||
        Bearers != other.Bearers)
        return false;
    auto sameLine = [tol](const TgeoStraightLine2D* a, const TgeoStraightLine2D* b)
    { return (!a && !b) || (a && b && a->IsCollinear(*b, tol)); };
    if (!sameLine(fStart.get(), other.fStart.get()) || !sameLine(fEnd.get(), other.fEnd.get()))
        return false;
    for (int i : {0, 1})
    {
        const TgeoLevel* a = GetBearerLevel(i);
        const TgeoLevel* b = other.GetBearerLevel(i);
        if (!a && !b)
            continue;
        if (!a || !b || a->GetReference() != b->GetReference() ||
            !(std::fabs(a->GetOffset() - b->GetOffset()) < tol))
            return false;
    }
    return true;
}

// Checks that the area shared by the two shells lies within the stored boundaries, without their
// widening. The negative side of the signed distance is inside, so the direction of a boundary
// matters. With tol = 0.01, corners at -0.2 and 0.005 pass and one at 0.02 fails. A missing
// boundary sets no limit.
bool TgeoInterlock2D::CoversCrossing(const TgeoShell2D& other, double tol) const
{
    TgeoShell2D* shell = GetShell(0);
    if (!shell)
        return false;
    auto area = shell->GetCrossingArea(other, kInterlocks2DTol);
    if (!area)
        return !fStart && !fEnd; // parallel shells cannot cross inside a bounded zone
    for (const TgeoStraightLine2D* boundary : {fStart.get(), fEnd.get()})
    {
        if (!boundary)
            continue;
        TgeoHNFLine2D hnf(boundary);
        for (int i = 0; i < area->GetCount(); ++i)
            if (!(hnf.SignedDistance(area->Vertex(i)) < tol))
                return false;
    }
    return true;
}

// The smaller parameter of the two widened boundaries along the mid line: 0.4 and 0.6 give 0.4. A
// missing boundary takes part as the shell's own end line. A boundary parallel to the mid line
// counts as 1e10, so it loses against the other one, and with two such boundaries the interlock
// sorts towards the end.
double TgeoInterlock2D::GetSortKey(const TgeoShell2D& shell, const TgeoLine2D& midLine, double tol) const
{
    double ts = 1e10, te = 1e10;
    if (!Param(midLine, *GetStartBoundary(shell, true), tol, ts))
        ts = 1e10;
    if (!Param(midLine, *GetEndBoundary(shell, true), tol, te))
        te = 1e10;
    return std::min(ts, te);
}

// Adds the x-ranges taken up by the toothing: the stretch between a stored boundary and its
// widened copy, measured on the one face chosen by the side flag. Nothing is added if neither
// width is positive or if a needed crossing is missing.
void TgeoInterlock2D::AddWidthBands(TgeoIntervallList2D& intervals, double tol) const
{
    TgeoShell2D* shell = GetShell(0);
    if (!shell || !(StartWidth > 0 || EndWidth > 0))
        return;
    auto face = shell->GetFaceLine(!shell->GetSideFlag(), true);
    auto position = [&](const TgeoLine2D& line, double& x)
    {
        auto p = Interlocks2DCross(*face, line, kInterlocks2DTol);
        if (p)
            x = LocalX(*shell, *p);
        return p != nullptr;
    };
    double s0 = 0, s1 = 0, e0 = 0, e1 = 0;
    if (fStart && fEnd)
    {
        if (position(*GetStartBoundary(*shell, false), s0) && position(*GetStartBoundary(*shell, true), s1) &&
            position(*GetEndBoundary(*shell, false), e0) && position(*GetEndBoundary(*shell, true), e1))
        {
            // Lower positions are paired with each other and so are the upper ones, so it does not
            // matter which boundary has the smaller x. For s0 = 2.0, s1 = 1.9, e0 = 3.0 and e1 =
            // 3.1 the calls are Add(2.0, 1.9) and Add(3.0, 3.1), which means that the ends may
            // arrive in either order.
            intervals.Add(std::min(e0, s0), std::min(e1, s1), tol);
            intervals.Add(std::max(e0, s0), std::max(e1, s1), tol);
        }
    }
    else if (fStart)
    {
        if (position(*GetStartBoundary(*shell, false), s0) && position(*GetStartBoundary(*shell, true), s1))
            intervals.Add(s0, s1, tol);
    }
    else if (fEnd)
    {
        if (position(*GetEndBoundary(*shell, false), e0) && position(*GetEndBoundary(*shell, true), e1))
            intervals.Add(e1, e0, tol);
    }
}

// Decides whether the toothing bands of this interlock fit those of the other shell, provided the
// zone covers the crossing at all. Mode -1 compares the overall spans only. In other modes each
// own band must either join one of the others end to end or overlap none of them by tol or more.
// The neighbour checks read items i - 1 and i + 1, so own has to be in ascending order.
bool TgeoInterlock2D::MatchesBands(const TgeoShell2D& other, const TgeoIntervallList2D& own, double tol,
                                   const TgeoIntervallList2D& others) const
{
    if (!GetShell(0) || !CoversCrossing(other, tol))
        return false;
    if (Mode == -1)
    {
        if (own.IsEmpty())
            return true;
        TgeoIntervall2D ownSpan(own.GetMin(), own.GetMax());
        if (others.IsEmpty())
            return true;
        TgeoIntervall2D otherSpan(others.GetMin(), others.GetMax());
        return ownSpan.IsSeparatedFrom(otherSpan, -tol);
    }
    const int n = own.Count();
    for (int i = 0; i < n; ++i)
    {
        const TgeoIntervall2D& o = *own.GetItem(i);
        bool matched = false;
        for (int j = 0; j < others.Count() && !matched; ++j)
        {
            const TgeoIntervall2D& p = *others.GetItem(j);
            // Own bands 1.0 to 1.1 and 2.0 to 2.1 match another band of 1.1 to 2.0: it starts
            // where the first ends and must also stop where the second starts. Beyond the first
            // and the last own band there is no neighbour, so one touching end is enough.
            if (std::fabs(p.Min - o.Max) < tol)
                matched = i == n - 1 || std::fabs(p.Max - own.GetItem(i + 1)->Min) < tol;
            else if (std::fabs(p.Max - o.Min) < tol)
                matched = i == 0 || std::fabs(p.Min - own.GetItem(i - 1)->Max) < tol;
        }
        if (!matched)
            for (int k = 0; k < others.Count(); ++k)
            {
                const TgeoIntervall2D& p = *others.GetItem(k);
                // Length of the overlap, negative for a gap. Own 1.0 to 1.2 against 1.1 to 1.5
                // gives 1.2 - 1.1 = 0.1 and fails for tol = 0.01, while 1.3 to 1.5 gives -0.1 and
                // passes.
                if (!(std::min(p.Max, o.Max) - std::max(p.Min, o.Min) < tol))
                    return false;
            }
    }
    return true;
}

void TgeoInterlock2D::LimitSlants(double minSlant, double maxSlant, double tol)
{
    TgeoShell2D* shell = GetShell(0);
    if (!shell)
        return;
    auto limit = [&](std::unique_ptr<TgeoStraightLine2D>& boundary, double direction, bool atStart)
    {
        if (!boundary)
            return;
        const double m = shell->GetCrossingWidth(*boundary);
        if (!(m < minSlant - tol || m > maxSlant + tol))
            return;
        // If no squared line results, the boundary stays. The new line is oriented again, because
        // the widening and the inside test depend on its direction.
        if (auto squared = shell->CreateSquaredLine(*boundary, direction))
            boundary = atStart ? shell->GetAxis().OrientStartLine(*squared)
                               : shell->GetAxis().OrientEndLine(*squared);
    };
    limit(fStart, 1, true);
    limit(fEnd, -1, false);
    InvalidateFaces();
}

// Enters the zone under the partner, Bearers[1], the key by which CheckSegments looks it up
// afterwards. An interlock at the start stores only its end boundary and one at the end only its
// start boundary, hence the crossed use of fEnd and fStart.
void TgeoInterlock2D::AddToSegments(TgeoSegments2D& segments, double tol) const
{
    if (IsStart())
        segments.AddAtStart(*fEnd, Bearers[1], tol, true);
    else if (IsEnd())
        segments.AddAtEnd(*fStart, Bearers[1], tol, true);
    else if (IsInner())
        segments.AddSegment(*fStart, *fEnd, tol, true, Bearers[1]);
}

// Moves the stored boundaries only. The widths keep their values and the bearers' shells are not
// touched, so the shells have to be moved separately for the zone to fit them again.
void TgeoInterlock2D::Transform(const TgeoTransform2D& t)
{
    for (auto* b : {fStart.get(), fEnd.get()})
        if (b)
            b->Transform(t);
    InvalidateFaces();
}

// Turns about the origin; a rotation about another point needs translations before and after it.
void TgeoInterlock2D::Rotate(double angle)
{
    for (auto* b : {fStart.get(), fEnd.get()})
        if (b)
            b->Rotate(angle, 0, 0);
    InvalidateFaces();
}

void TgeoInterlock2D::MirrorAtLine(const TgeoLine2D& line)
{
    for (auto* b : {fStart.get(), fEnd.get()})
        if (b)
            b->MirrorAt(line);
    InvalidateFaces();
}

void TgeoInterlock2D::TranslateBy(const TgeoPoint2D& vector)
{
    for (auto* b : {fStart.get(), fEnd.get()})
        if (b)
            b->Translate(vector.X, vector.Y);
    InvalidateFaces();
}

// --- TgeoInterlockFaces2D ---

TgeoInterlockFaces2D::TgeoInterlockFaces2D(TgeoInterlock2D& interlock) : fInterlock(interlock) {}

TgeoInterlockFaces2D::~TgeoInterlockFaces2D() = default;

// Crosses the boundaries with the faces themselves, not with shifted ones as the zone polygon
// does. The corners run start-left, start-right, end-right, end-left, and FaceEdge picks them by
// these indexes. Tag 0 stands for a corner on the left face, 1 for one on the right. Without a
// shell the result is null, with a missing crossing an empty polygon.
std::unique_ptr<TgeoPolygon2D> TgeoInterlockFaces2D::BuildQuad(bool widened, double tol)
{
    TgeoShell2D* shell = fInterlock.GetShell(0);
    if (!shell)
        return nullptr;
    // A start or end interlock stores one boundary only: the shell's own
    // start or end line closes the zone there, as it does for the zone
    // polygon.
    auto sb = fInterlock.GetStartBoundary(*shell, widened);
    auto eb = fInterlock.GetEndBoundary(*shell, widened);
    SY_ASSERT(sb && eb, "TgeoInterlockFaces2D: the quadrilateral needs both boundaries");
    auto left = shell->GetLeftFaceLine(true);
    auto right = shell->GetRightFaceLine(true);
    auto a = Interlocks2DCross(*left, *sb, tol), b = Interlocks2DCross(*right, *sb, tol),
         c = Interlocks2DCross(*right, *eb, tol), d = Interlocks2DCross(*left, *eb, tol);
    auto quad = TgeoPolygon2D::Create();
    if (!a || !b || !c || !d)
        return quad;
    const TgeoPoint2D* points[4] = {a.get(), b.get(), c.get(), d.get()};
    const int tags[4] = {0, 1, 1, 0};
    for (int i = 0; i < 4; ++i)
    {
        quad->AppendXY(points[i]->X, points[i]->Y);
        quad->SetPointTag(i, tags[i]);
    }
    return quad;
}

// Caches the widened quadrilateral. fQuadBuilt is kept apart from fQuad because null is a valid
// result for boundaries that do not cross the faces, and without the flag it would be computed
// again on each call. A missing shell is not recorded, so a later call can still succeed. The tol
// of the call that builds the shape holds until the cache is dropped.
const TgeoPolygon2D* TgeoInterlockFaces2D::GetQuad(double tol)
{
    if (!fQuadBuilt)
    {
        if (!fInterlock.GetShell(0))
            return nullptr;
        fQuad = BuildQuad(true, tol);
        if (fQuad && fQuad->IsEmpty())
            fQuad.reset();
        fQuadBuilt = true;
    }
    return fQuad.get();
}

// The unwidened variant is not cached: it is built anew and belongs to the caller.
std::unique_ptr<TgeoPolygon2D> TgeoInterlockFaces2D::CreateQuad(double tol)
{
    return BuildQuad(false, tol);
}

// Follows the ring of the quadrilateral: the right edge goes from corner 1 to 2, start to end, and
// the left one from corner 3 to 0, end to start. The two edges therefore run in opposite senses.
// Without four corners the result is null.
std::unique_ptr<TgeoLine2D> TgeoInterlockFaces2D::FaceEdge(bool right, bool widened)
{
    // Keeps the unwidened quadrilateral alive while quad points to it.
    std::unique_ptr<TgeoPolygon2D> fresh;
    const TgeoPolygon2D* quad = nullptr;
    if (widened)
        quad = GetQuad(1e-6);
    else
    {
        fresh = CreateQuad(1e-6);
        quad = fresh.get();
    }
    if (!quad || quad->GetCount() != 4)
        return nullptr;
    const TgeoPoint2D& from = right ? quad->Vertex(1) : quad->Vertex(3);
    const TgeoPoint2D& to = right ? quad->Vertex(2) : quad->Vertex(0);
    return TgeoLine2D::CreateFromCoords(-1, from.X, from.Y, to.X, to.Y);
}

std::unique_ptr<TgeoLine2D> TgeoInterlockFaces2D::GetRightFaceEdge(bool widened)
{
    return FaceEdge(true, widened);
}

std::unique_ptr<TgeoLine2D> TgeoInterlockFaces2D::GetLeftFaceEdge(bool widened)
{
    return FaceEdge(false, widened);
}

// Turns the x-range of the widened quadrilateral into a rectangle in elevation coordinates:
// corners at 2.0, 2.3, 3.3 and 3.0 give a band from 2.0 to 3.3. The heights of -100 and 100 are
// provisional, as GetElevationFull cuts the band with the outline and the height range.
const TgeoPolygon2D* TgeoInterlockFaces2D::GetBand(double tol)
{
    if (!fBand)
    {
        TgeoShell2D* shell = fInterlock.GetShell(0);
        const TgeoPolygon2D* quad = GetQuad(tol);
        // Has to come before the assertion, since GetQuad gives null without a shell as well.
        if (!shell)
            return nullptr;
        SY_ASSERT(quad != nullptr, "TgeoInterlockFaces2D: the band needs the quadrilateral");
        double lo = 1e10, hi = -1e10;
        for (int i = 0; i < quad->GetCount(); ++i)
        {
            const double x = LocalX(*shell, quad->Vertex(i));
            lo = std::min(lo, x);
            hi = std::max(hi, x);
        }
        fBand = TgeoPolygon2D::Create();
        fBand->AppendXY(lo, -100);
        fBand->AppendXY(hi, -100);
        fBand->AppendXY(hi, 100);
        fBand->AppendXY(lo, 100);
    }
    return fBand.get();
}

// Collects the strip that GetEndBand returns for each widened boundary, if there is one. The list
// is cached even if it stays empty, which callers must tell apart from the null returned without a
// shell.
const TgeoPolyLoops2D* TgeoInterlockFaces2D::GetSlantStrips(double tol)
{
    if (!fSlantStrips)
    {
        TgeoShell2D* shell = fInterlock.GetShell(0);
        if (!shell)
            return nullptr;
        fSlantStrips = TgeoPolyLoops2D::Create();
        for (bool atStart : {true, false})
        {
            // at a wall end the shell's own end line stands for the missing
            // boundary
            auto boundary =
                atStart ? fInterlock.GetStartBoundary(*shell, true) : fInterlock.GetEndBoundary(*shell, true);
            SY_ASSERT(boundary != nullptr, "TgeoInterlockFaces2D: the slant strips need both boundaries");
            bool facing = false;
            if (auto strip = shell->GetEndBand(*boundary, facing, tol))
            {
                const int slantKind = strip->Mark;
                // Recodes the mark so that it also names the end: at the start 1 becomes 2 and any
                // other value 3, at the end 1 becomes 4 and any other value 5.
                strip->Mark = atStart ? (slantKind == 1 ? 2 : 3) : (slantKind == 1 ? 4 : 5);
                fSlantStrips->AddLoop(std::move(strip), tol);
            }
        }
    }
    return fSlantStrips.get();
}

// The part of the band left once the slant strips are taken away: a band from 2.0 to 3.3 with
// strips 2.0 to 2.3 and 3.0 to 3.3 keeps 2.3 to 3.0.
const TgeoPolygon2D* TgeoInterlockFaces2D::GetFullBand(double tol)
{
    if (!fFullBand)
    {
        const TgeoPolygon2D* band = GetBand(tol);
        const TgeoPolyLoops2D* strips = GetSlantStrips(tol);
        if (!fInterlock.GetShell(0))
            return nullptr;
        SY_ASSERT(band && strips, "TgeoInterlockFaces2D: the full band needs the band and the slant strips");
        fFullBand = band->CreateCopy();
        for (int i = 0; i < strips->GetCount() && !fFullBand->IsEmpty(); ++i)
        {
            // Several parts count as no full part, just as nothing left does. The band is then
            // cleared, not reset, so that the empty result stays cached and also ends the loop.
            if (auto rest = SingleLoop(fFullBand->Subtract(*strips->GetLoop(i), kInterlocks2DTol, tol)))
                fFullBand = std::move(rest);
            else
                fFullBand->Clear();
        }
    }
    return fFullBand.get();
}

// Null means there is no shell, an empty list that the zone has no full part. The outline is
// applied first and the height range after it.
std::unique_ptr<TgeoPolyLoops2D> TgeoInterlockFaces2D::GetElevationFull(double tol)
{
    TgeoShell2D* shell = fInterlock.GetShell(0);
    if (!shell)
        return nullptr;
    const TgeoPolygon2D* full = GetFullBand(tol);
    if (!full || full->IsEmpty())
        return TgeoPolyLoops2D::Create();
    return ClipToHeights(full->Intersect(shell->ElevationOutline(), kInterlocks2DTol, tol), tol);
}

// The strips come from the first bearer's shell, but the outline that cuts them from the shell
// passed in. Each part takes over the mark of its strip, so a strip split by the outline still
// tells its end and kind.
std::unique_ptr<TgeoPolyLoops2D> TgeoInterlockFaces2D::GetElevationSlants(const TgeoShell2D& shell,
                                                                          double tol)
{
    auto pieces = TgeoPolyLoops2D::Create();
    const TgeoPolyLoops2D* strips = GetSlantStrips(tol);
    if (!strips)
        return pieces;
    for (int i = 0; i < strips->GetCount(); ++i)
    {
        const TgeoPolygon2D& strip = *strips->GetLoop(i);
        auto parts = strip.Intersect(shell.ElevationOutline(), kInterlocks2DTol, tol);
        for (int j = 0; j < parts->GetCount(); ++j)
            parts->GetLoop(j)->Mark = strip.Mark;
        pieces->TakeLoops(*parts);
    }
    return ClipToHeights(std::move(pieces), tol);
}

// Cuts the loops with a rectangle so wide in x that it is meant to limit the heights only. Without
// a height range the loops go back as they came. The marks are copied to the parts, because
// callers tell the pieces apart by them.
std::unique_ptr<TgeoPolyLoops2D> TgeoInterlockFaces2D::ClipToHeights(std::unique_ptr<TgeoPolyLoops2D> loops,
                                                                     double tol)
{
    double bottom = 0, top = 0;
    if (!loops || !fInterlock.GetHeightRange(bottom, top))
        return loops;
    auto clip = TgeoPolygon2D::CreateRect(-1000000, bottom, 1000000, top);
    auto result = TgeoPolyLoops2D::Create();
    for (int i = 0; i < loops->GetCount(); ++i)
    {
        auto parts = loops->GetLoop(i)->Intersect(*clip, kInterlocks2DTol, tol);
        for (int j = 0; j < parts->GetCount(); ++j)
            parts->GetLoop(j)->Mark = loops->GetLoop(i)->Mark;
        result->TakeLoops(*parts);
    }
    return result;
}

// --- TgeoInterlockList2D ---

void TgeoInterlockList2D::RemoveAt(size_t index)
{
    fItems.erase(fItems.begin() + static_cast<std::ptrdiff_t>(index));
    fModified = true;
}

void TgeoInterlockList2D::Clear()
{
    fModified = true;
    fItems.clear();
}

std::unique_ptr<TgeoInterlockList2D> TgeoInterlockList2D::CreateSame() const
{
    return std::make_unique<TgeoInterlockList2D>();
}

std::unique_ptr<TgeoInterlockList2D> TgeoROInterlockList2D::CreateSame() const
{
    return std::make_unique<TgeoROInterlockList2D>();
}

std::unique_ptr<TgeoInterlockList2D> TgeoInterlockList2D::Clone() const
{
    // CreateSame supplies the empty list, so that a TgeoROInterlockList2D is cloned as its own
    // class.
    auto copy = CreateSame();
    copy->AssignFrom(*this);
    return copy;
}

void TgeoInterlockList2D::AssignFrom(const TgeoInterlockList2D& source)
{
    // Without this test Clear would empty the source before it is copied.
    if (&source == this)
        return;
    Clear();
    for (const auto& item : source.fItems)
        Append(TgeoInterlock2D::CreateCopy(*item));
}

void TgeoInterlockList2D::RemoveByOwner(const TObject* owner)
{
    // Runs backwards, so that a removal does not shift the items still to be visited.
    for (size_t i = fItems.size(); i-- > 0;)
        if (fItems[i]->Owner == owner)
            RemoveAt(i);
}

// Takes ownership. A null interlock, or one equal to an item already held, is discarded. Otherwise
// items with the same owner are removed first, and a start or end interlock also displaces the one
// found at that end. Null counts as an owner like any other: adding an interlock without an owner
// removes earlier ones without an owner.
void TgeoInterlockList2D::AddInterlock(std::unique_ptr<TgeoInterlock2D> interlock)
{
    if (!interlock || Contains(*interlock))
        return;
    RemoveByOwner(interlock->Owner);
    if (interlock->IsStart())
        RemoveStartInterlock();
    else if (interlock->IsEnd())
        RemoveEndInterlock();
    fItems.push_back(std::move(interlock));
    fModified = true;
}

void TgeoInterlockList2D::InvalidateFaces()
{
    for (const auto& item : fItems)
        item->InvalidateFaces();
}

// Can change the shell as well: SetupStart connects a to the partner's face before AddInterlock
// decides whether the interlock is kept.
void TgeoInterlockList2D::AddStartInterlock(TgeoShell2D& a, const TgeoShell2D& b, bool markPiece,
                                            double width, TObject* owner, bool userFlag, double tol)
{
    auto interlock = std::make_unique<TgeoInterlock2D>(owner, userFlag);
    interlock->SetupStart(a, b, markPiece, width, tol);
    AddInterlock(std::move(interlock));
}

void TgeoInterlockList2D::AddEndInterlock(TgeoShell2D& a, const TgeoShell2D& b, bool markPiece, double width,
                                          TObject* owner, bool userFlag, double tol)
{
    auto interlock = std::make_unique<TgeoInterlock2D>(owner, userFlag);
    interlock->SetupEnd(a, b, markPiece, width, tol);
    AddInterlock(std::move(interlock));
}

void TgeoInterlockList2D::AddInnerInterlock(const TgeoShell2D& a, const TgeoShell2D& b, int mode,
                                            double startWidth, double endWidth, TObject* owner, bool userFlag,
                                            double tol)
{
    auto interlock = std::make_unique<TgeoInterlock2D>(owner, userFlag);
    interlock->SetupInner(a, b, mode, startWidth, endWidth, tol);
    AddInterlock(std::move(interlock));
}

void TgeoInterlockList2D::AddInnerInterlockEven(const TgeoShell2D& a, const TgeoShell2D& b, int mode,
                                                double width, TObject* owner, bool userFlag, double tol)
{
    AddInnerInterlock(a, b, mode, width, width, owner, userFlag, tol);
}

// Voids the interlocks whose partner has an inconsistent entry among the segments; they stay in
// the list, inactive. The result tells whether the segments were free of conflicts, so it is false
// whether or not an item was voided.
bool TgeoInterlockList2D::CheckSegments(const TgeoShell2D& shell, double tol)
{
    TgeoSegments2D segments(&shell);
    AddToSegments(segments, tol);
    if (!segments.HasConflicts())
        return true;
    for (const auto& item : fItems)
    {
        const TgeoSegmentIndex2D* entry = segments.Entries().Find(item->Bearers[1]);
        if (entry && !entry->IsConsistent())
            item->Void();
    }
    return false;
}

void TgeoInterlockList2D::Transform(const TgeoTransform2D& t)
{
    for (const auto& item : fItems)
        item->Transform(t);
    fModified = true;
}

void TgeoInterlockList2D::Rotate(double angle)
{
    for (const auto& item : fItems)
        item->Rotate(angle);
    fModified = true;
}

void TgeoInterlockList2D::MirrorAtLine(const TgeoLine2D& line)
{
    for (const auto& item : fItems)
        item->MirrorAtLine(line);
    fModified = true;
}

void TgeoInterlockList2D::TranslateBy(const TgeoPoint2D& vector)
{
    for (const auto& item : fItems)
        item->TranslateBy(vector);
    fModified = true;
}

TgeoInterlock2D* TgeoInterlockList2D::GetInterlock(int index) const
{
    return index < 0 || index >= Count() ? nullptr : fItems[static_cast<size_t>(index)].get();
}

TgeoInterlock2D* TgeoInterlockList2D::GetStartInterlock() const
{
    for (const auto& item : fItems)
        if (item->IsStart())
            return item.get();
    return nullptr;
}

TgeoInterlock2D* TgeoInterlockList2D::GetEndInterlock() const
{
    for (const auto& item : fItems)
        if (item->IsEnd())
            return item.get();
    return nullptr;
}

void TgeoInterlockList2D::RemoveStartInterlock()
{
    for (size_t i = 0; i < fItems.size(); ++i)
        if (fItems[i]->IsStart())
        {
            RemoveAt(i);
            return;
        }
}

void TgeoInterlockList2D::RemoveEndInterlock()
{
    for (size_t i = 0; i < fItems.size(); ++i)
        if (fItems[i]->IsEnd())
        {
            RemoveAt(i);
            return;
        }
}

// Uses IsEqual, so an interlock with the same geometry but another owner or other bearers is not
// contained.
bool TgeoInterlockList2D::Contains(const TgeoInterlock2D& interlock) const
{
    return std::any_of(fItems.begin(), fItems.end(),
                       [&](const auto& item) { return item->IsEqual(interlock, 1e-6); });
}

bool TgeoInterlockList2D::HasOwner(const TObject* owner) const
{
    return std::any_of(fItems.begin(), fItems.end(), [&](const auto& item) { return item->Owner == owner; });
}

void TgeoInterlockList2D::SetFirstBearer(TObject* bearer)
{
    for (const auto& item : fItems)
        item->Bearers[0] = bearer;
}

bool TgeoInterlockList2D::ReadFromReferences(TspRefBlock& block)
{
    // The list takes the interlocks the block names (the reader created
    // them); interlocks it held before and the block does not name are freed.
    std::vector<TgeoInterlock2D*> named;
    // Each object is noted once, even if the block names it repeatedly: two owning pointers to one
    // interlock would delete it twice.
    for (block.First(); !block.Eof(); block.Next())
        if (auto* interlock = dynamic_cast<TgeoInterlock2D*>(block.ReadObject()))
            if (std::find(named.begin(), named.end(), interlock) == named.end())
                named.push_back(interlock);
    block.First();
    // Items that are named and already held are released first, so that clear frees only the
    // others and the pointers in named stay valid for the list to take over.
    for (auto& item : fItems)
        if (std::find(named.begin(), named.end(), item.get()) != named.end())
            (void)item.release();
    fItems.clear();
    for (TgeoInterlock2D* interlock : named)
        fItems.emplace_back(interlock);
    return true;
}

// Runs the interlocks in turn, each on the loops left by those before it: if the first one splits
// the outline into two remainders and a piece, the second is tested against all three. useOffsets
// chooses the outline and the widening of the zones together. The list itself gets sorted, so an
// index passed to GetInterlock may mean another item afterwards.
std::unique_ptr<TgeoPolyLoops2D> TgeoInterlockList2D::GetInterlockedOutline(const TgeoShell2D& shell,
                                                                            bool useOffsets, bool cutOnly,
                                                                            double tol)
{
    const TgeoPolygon2D& outline =
        useOffsets ? shell.GetFaces().GetOutline() : shell.GetFaces().GetBaseOutline();
    SortAlongShell(shell, tol);
    auto loops = TgeoPolyLoops2D::Create();
    loops->AddLoop(outline.CreateCopy(), kInterlocks2DTol);
    for (const auto& item : fItems)
    {
        auto next = TgeoPolyLoops2D::Create();
        for (int i = 0; i < loops->GetCount(); ++i)
        {
            const TgeoPolygon2D& loop = *loops->GetLoop(i);
            if (item->TouchesLoop(shell, loop, tol))
            {
                auto pieces = cutOnly ? item->CutLoop(shell, loop, tol, useOffsets)
                                      : item->ApplyToLoop(shell, loop, tol, useOffsets);
                next->TakeLoops(*pieces);
            }
            else
                next->AddLoop(loop.CreateCopy(), kInterlocks2DTol);
        }
        loops = std::move(next);
    }
    return loops->CreateCopy();
}

// Works in two passes and leaves the order of the list alone. First the zones of the active
// interlocks are subtracted from the outline, which gives the remainder with mark 0; then each
// zone is intersected with the whole outline to give its piece. As the pieces do not come from the
// remainder, overlapping zones give overlapping pieces.
std::unique_ptr<TgeoPolyLoops2D> TgeoInterlockList2D::GetInterlockPieces(const TgeoShell2D& shell,
                                                                         bool useOffsets, double tol) const
{
    auto c = (useOffsets ? shell.GetFaces().GetOutline() : shell.GetFaces().GetBaseOutline()).CreateCopy();
    c->Normalize(tol);
    auto result = TgeoPolyLoops2D::Create();
    if (fItems.empty())
    {
        c->Mark = 0;
        result->AddLoop(std::move(c), kInterlocks2DTol);
        return result;
    }
    std::vector<std::pair<std::unique_ptr<TgeoPolygon2D>, int>> zones;
    for (const auto& item : fItems)
    {
        // a voided interlock changes no outline: it has no piece either
        if (!item->Active)
            continue;
        auto zone = item->GetZonePolygon(shell, useOffsets);
        zone->Normalize(tol);
        zones.emplace_back(std::move(zone), item->Mode);
    }
    result->AddLoop(c->CreateCopy(), kInterlocks2DTol);
    for (const auto& [zone, mode] : zones)
    {
        auto rest = result->SubtractPolygon(*zone, kInterlocks2DTol, tol);
        rest->NormalizeAll(tol);
        result = std::move(rest);
    }
    for (int i = 0; i < result->GetCount(); ++i)
        result->GetLoop(i)->Mark = 0;
    // Mode -1 gives mark -1, mode 0 mark 1 and mode 1 mark 2. This differs from ApplyToLoop, where
    // -1 marks the piece of a mode 0 interlock. A zone that meets the outline in several parts, or
    // not at all, adds no piece.
    for (const auto& [zone, mode] : zones)
        if (auto piece = SingleLoop(zone->Intersect(*c, tol, tol)))
        {
            if (mode == -1)
                piece->Mark = -1;
            else if (mode == 0)
                piece->Mark = 1;
            else if (mode == 1)
                piece->Mark = 2;
            result->AddLoop(std::move(piece), kInterlocks2DTol);
        }
    return result;
}

// Selection sort by GetSortKey: keys 0.7, 0.2, 0.5 end as 0.2, 0.5, 0.7. Equal keys may change
// places: with 2, 2, 1 the first swap moves the first 2 behind the second. Keys are computed
// afresh for each comparison, so the effort grows with the square of the count.
void TgeoInterlockList2D::SortAlongShell(const TgeoShell2D& shell, double tol)
{
    auto mid = shell.GetMidLine(true);
    for (size_t i = 0; i < fItems.size(); ++i)
    {
        size_t best = i;
        double bestKey = fItems[i]->GetSortKey(shell, *mid, tol);
        for (size_t j = i + 1; j < fItems.size(); ++j)
        {
            const double key = fItems[j]->GetSortKey(shell, *mid, tol);
            if (key < bestKey)
            {
                best = j;
                bestKey = key;
            }
        }
        if (best != i)
            std::swap(fItems[i], fItems[best]);
    }
}

// Gives the first match in the present order of the list, which SortAlongShell may have changed.
// Null if no zone covers the crossing.
TgeoInterlock2D* TgeoInterlockList2D::FindCovering(const TgeoShell2D& shell, double tol) const
{
    for (const auto& item : fItems)
        if (item->CoversCrossing(shell, tol))
            return item.get();
    return nullptr;
}

void TgeoInterlockList2D::AddWidthBands(TgeoIntervallList2D& intervals, double tol) const
{
    for (const auto& item : fItems)
        item->AddWidthBands(intervals, tol);
}

void TgeoInterlockList2D::LimitSlants(double minSlant, double maxSlant, double tol)
{
    for (const auto& item : fItems)
        item->LimitSlants(minSlant, maxSlant, tol);
}

void TgeoInterlockList2D::AddToSegments(TgeoSegments2D& segments, double tol) const
{
    for (const auto& item : fItems)
        item->AddToSegments(segments, tol);
}

// --- record "GEO_INTERLOCK2D" ---

namespace
{

// Reader and writer share these values; changing one would leave blocks stored under the old value
// unrecognised.
constexpr uint32_t kTagMain = 0x10000000;
constexpr uint32_t kTagBoundaries = 0x10000003;
constexpr uint32_t kTagUserFlag = 0x10000012;
constexpr uint32_t kKindBearers = 0x20000014;
constexpr uint32_t kKindOwner = 0x20000015;

// An interlock reaches a brick's length or so past its boundary, never
// metres. A stored width beyond 10 m, or no number, would move the
// boundary and the zone it bounds that far: it reads as no widening.
constexpr double kMaxStoredWidth = 10.0;

double StoredWidth(double width)
{
    return StoredLengthOrNone(width, kMaxStoredWidth);
}

// Rebuilds an interlock from its record: CreateInstance makes an empty one, ReadData fills in the
// values by tag and ReadReferences the pointers. False reports a block that is not known or could
// not be read.
class TgeoInterlockReader : public TspObjectReader
{
    SY_CLASS(TgeoInterlockReader, TspObjectReader)
public:
    TgeoInterlockReader() : TspObjectReader(TgeoInterlock2D::StaticClass(), "GEO_INTERLOCK2D", 1, 1) {}

    std::unique_ptr<TObject> CreateInstance(const TspClassBlock&) override
    {
        return std::make_unique<TgeoInterlock2D>(nullptr, true);
    }

    // Within one tag the values must be read in the order in which Write puts them out, since they
    // are told apart by position alone.
    bool ReadData(TspDataBlock& block, TObject* object) override
    {
        auto* interlock = static_cast<TgeoInterlock2D*>(object);
        switch (block.GetTag())
        {
        case kTagMain:
        {
            int32_t mode = 0;
            if (!block.ReadBoolean(interlock->Active) || !block.ReadInteger(mode))
                return false;
            interlock->Mode = mode;
            return true;
        }
        case kTagUserFlag:
            return block.ReadBoolean(interlock->UserFlag);
        case kTagBoundaries:
        {
            std::unique_ptr<TgeoStraightLine2D> lines[2];
            bool ok = true;
            for (auto& line : lines)
            {
                bool present = false;
                // After a failed read, ok keeps the remaining reads of this loop from running,
                // because the position in the block can no longer be relied on.
                ok = ok && block.ReadBoolean(present);
                if (ok && present)
                {
                    line = std::make_unique<TgeoStraightLine2D>(-1, 0, 0, 0, 0);
                    ok = line->ReadData(block);
                }
            }
            interlock->SetBoundaries(lines[0].get(), lines[1].get());
            double width = 0;
            if (!ok || !block.ReadDouble(width))
                return false;
            interlock->StartWidth = StoredWidth(width);
            // Such a block holds one width for both ends: a stored 0.12 sets StartWidth and
            // EndWidth to 0.12.
            if (block.Minor <= 0)
            {
                interlock->EndWidth = interlock->StartWidth;
                return true;
            }
            if (!block.ReadDouble(width))
                return false;
            interlock->EndWidth = StoredWidth(width);
            return true;
        }
        default:
            return false;
        }
    }

    bool ReadReferences(TspRefBlock& block, TObject* object) override
    {
        auto* interlock = static_cast<TgeoInterlock2D*>(object);
        if (block.Tag != kTagMain)
            return false;
        block.First();
        // Both bearers are read from one block and told apart by position. An entry that is absent
        // gives null.
        if (block.Kind == kKindBearers)
        {
            interlock->Bearers[0] = block.Eof() ? nullptr : block.ReadObject();
            block.Next();
            interlock->Bearers[1] = block.Eof() ? nullptr : block.ReadObject();
            return true;
        }
        if (block.Kind == kKindOwner)
        {
            // The owner serves as a key only; ids are handles here, so the
            // key is the object the id stands for.
            interlock->Owner = block.Eof() ? nullptr : block.ReadObject();
            return true;
        }
        return false;
    }
};

class TgeoInterlockWriter : public TspObjectWriter
{
    SY_CLASS(TgeoInterlockWriter, TspObjectWriter)
public:
    TgeoInterlockWriter() : TspObjectWriter(TgeoInterlock2D::StaticClass(), "GEO_INTERLOCK2D", 1, 1) {}

    void Write(TObject* object) override
    {
        auto* interlock = static_cast<TgeoInterlock2D*>(object);
        TspBlockWriter& w = *BlockWriter;
        constexpr int32_t x = IspFieldWriter::DefaultX;
        // The reader assigns the bearers by position, so index 0 has to be written first.
        WriteObjectReference(w, kTagMain, kKindBearers, interlock->Bearers[0]);
        WriteObjectReference(w, kTagMain, kKindBearers, interlock->Bearers[1]);
        WriteObjectReference(w, kTagMain, kKindOwner, interlock->Owner);
        w.WriteBoolean(kTagMain, interlock->Active, x);
        w.WriteInteger(kTagMain, interlock->Mode, x);
        w.WriteBoolean(kTagUserFlag, interlock->UserFlag, x);
        // A flag goes ahead of each boundary, so that an absent one takes no further data and the
        // reader knows whether a line follows.
        for (const TgeoStraightLine2D* line :
             {interlock->GetStartBoundaryLine(), interlock->GetEndBoundaryLine()})
        {
            w.WriteBoolean(kTagBoundaries, line != nullptr, x);
            if (line)
                line->WriteData(static_cast<int32_t>(kTagBoundaries), w);
        }
        // Start width before end width, as the reader expects.
        w.WriteDouble(kTagBoundaries, interlock->StartWidth, x);
        w.WriteDouble(kTagBoundaries, interlock->EndWidth, x);
    }
};

} // namespace

// Hands one reader and one writer over to the hierarchy, which takes ownership of both.
void RegisterGeoInterlockFilers(TspFilerHierarchy& hierarchy)
{
    hierarchy.RegisterReader(std::make_unique<TgeoInterlockReader>());
    hierarchy.RegisterWriter(std::make_unique<TgeoInterlockWriter>());
}

} // namespace sy
