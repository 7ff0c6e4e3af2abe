/*
 * Implements wall shells that live under a floor: where their base points lie, how their ends are
 * joined, and how a preview of them is drawn. A TmodShellObject owns a TmodShellPosition, which
 * stores two base points with their kinds and turns them into a trapezoid on demand. Changes to a
 * mitre line run through the shell geometry first, then the position, then modSeams, inside paired
 * begin and end calls. Links to connected objects and list items are weak references that check an
 * id before giving out a pointer, so they survive the deletion of their target.
 */
#include "Model/modShellObjects.h"

#include "Geometry2D/geoInterlocks2D.h"
#include "Geometry2D/geoLine2D.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Geometry2D/geoShells2D.h"
#include "Geometry2D/geoTransform2D.h"
#include "Geometry2D/geoTrapecid2D.h"
#include "Model/modSeams.h"
#include "Options/optPresetOptions.h"
#include "Persistence/spInterfaced.h"
#include "Root/wSpatial.h"
#include "v2d/v2dPoints.h"
#include "v2d/v2dPolygons.h"
#include "v2d/v2dViewManager.h"

#include <algorithm>
#include <cmath>

namespace sy
{

// --- weak references ----------------------------------------------------------------

void TmodWeakRef::Set(TObject* object) noexcept
{
    // Clearing the stored id matters: Relocate looks at it first, and a leftover value would
    // override the object set here.
    fObject = object;
    fId = object ? TspRefManager::Instance().GetId(object) : 0;
    fStoredId = 0;
}

// Compares pointer and id because neither is enough alone: after a deletion the address may be
// reused by a new object. The pointer is never dereferenced here, so asking for a deleted target
// is harmless and yields null.
TObject* TmodWeakRef::Get() const noexcept
{
    if (!fObject || fId == 0)
        return nullptr;
    return TspRefManager::Instance().Lookup(fId) == fObject ? fObject : nullptr;
}

// Goes through Get so that a reference to a deleted object is written as 0 and not as a stale id.
TspId TmodWeakRef::GetWriteId() const noexcept
{
    return Get() ? fId : 0;
}

void TmodWeakRef::Relocate(const TspRelocationTable& table) noexcept
{
    // A stored id names an object of the same read; anything the table does
    // not know stays nil rather than pointing at whatever holds that id now.
    if (fStoredId != 0)
    {
        TspId id = fStoredId;
        Set(table.GetNewId(id) != 0 ? table.ResolveId(id) : nullptr);
        return;
    }
    // A live reference follows its target to the mapped counterpart if the table has one;
    // otherwise it keeps the present target.
    if (TObject* o = Get())
        Set(table.IsMapped(o) ? table.Relocate(o) : o);
}

// --- floor test ---------------------------------------------------------------------

namespace
{
// Null until SetFloorTest is called. Up to then no object counts as a floor, so GetFloor returns
// null, CanMoveTo refuses and the mitre setters do nothing.
TmodFloorTest gFloorTest = nullptr;
} // namespace

void SetFloorTest(TmodFloorTest test)
{
    gFloorTest = test;
}

bool IsFloorObject(const TwObject* object)
{
    return object && gFloorTest && gFloorTest(object);
}

// --- shell position -----------------------------------------------------------------

TmodShellPosition::TmodShellPosition(TmodShellObject* owner) : fOwner(owner)
{
    // The offset starts out for a thickness of 0.2; SetThickness asks for it again with the real
    // value. Without an owner the member's default stays.
    if (owner)
        fOffset = modSeams::AbsolutePositionOffset(*owner, 0.2);
}

TmodShellPosition::~TmodShellPosition() = default;

// Owner and memento are left alone, since they belong to the particular shell object and to a
// change in progress on it.
void TmodShellPosition::Assign(const TmodShellPosition& other)
{
    fPoints[0].Assign(other.fPoints[0]);
    fPoints[1].Assign(other.fPoints[1]);
    fKinds = other.fKinds;
    fOffset = other.fOffset;
    fThickness = other.fThickness;
}

// The kind itself decides which end is set, so callers pass no end index. A kind that maps to no
// end is ignored.
void TmodShellPosition::SetBasePoint(int kind, double x, double y)
{
    int end = GetTrapezoidPointEnd(kind);
    if (end < 0)
        return;
    fKinds[Idx(end)] = kind;
    fPoints[Idx(end)].X = x;
    fPoints[Idx(end)].Y = y;
}

// With kinds 0 and 1, or 3 and 2, both points lie on the same long side and their distance is the
// length. Otherwise the distance is taken as a diagonal across the thickness: distance 5 and
// thickness 3 give sqrt(25 - 9) = 4. A thickness not below the distance gives 0, which keeps the
// root from going negative.
double TmodShellPosition::GetLength() const
{
    double d = fPoints[0].DistanceTo(fPoints[1]);
    if ((fKinds[0] == 0 && fKinds[1] == 1) || (fKinds[0] == 3 && fKinds[1] == 2))
        return d;
    double t2 = fThickness * fThickness;
    double d2 = d * d;
    return t2 >= d2 ? 0.0 : std::sqrt(d2 - t2);
}

// Swaps a corner with the one opposite across the thickness: 0 with 3, 1 with 2. Kinds 4 and 5 map
// to themselves, and applying the function twice gives back the original kind.
int TmodShellPosition::MirrorKind(int kind)
{
    switch (kind)
    {
    case 0:
        return 3;
    case 3:
        return 0;
    case 1:
        return 2;
    case 2:
        return 1;
    default:
        return kind;
    }
}

namespace
{
bool IsStartKind(int k)
{
    return k == 0 || k == 3 || k == 4;
}
bool IsEndKind(int k)
{
    return k == 1 || k == 2 || k == 5;
}
} // namespace

// Returns null when a kind belongs to the wrong end or the points do not yield a trapezoid, so
// callers must test the result.
std::unique_ptr<TgeoTrapecid2D> TmodShellPosition::BuildTrapezoid(int startKind, int endKind) const
{
    if (!IsStartKind(startKind) || !IsEndKind(endKind))
        return nullptr;
    auto t = TgeoTrapecid2D::Create();
    t->SetOffsets(fOffset, fOffset);
    if (!t->SetFromPoints(startKind, fPoints[0], fThickness, fPoints[1], endKind))
        return nullptr;
    return t;
}

std::unique_ptr<TgeoTrapecid2D> TmodShellPosition::CreateTrapezoid() const
{
    return BuildTrapezoid(fKinds[0], fKinds[1]);
}

// Builds on the opposite side of the same base points: kinds 0 and 1 are treated as 3 and 2.
// SwapSides then exchanges the sides of the result; the stored kinds stay unchanged.
std::unique_ptr<TgeoTrapecid2D> TmodShellPosition::CreateWallTrapezoid() const
{
    auto t = BuildTrapezoid(MirrorKind(fKinds[0]), MirrorKind(fKinds[1]));
    if (t)
        t->SwapSides();
    return t;
}

// The trapezoid must be built while fThickness still holds the old value, because it supplies the
// axis direction. Base points of kind 4 and 5 then shift along that axis by the change in offset.
// If the offset goes from 0.10 to 0.15 along (1, 0), a kind 4 start moves by +0.05 in x and a kind
// 5 end by -0.05.
void TmodShellPosition::SetThickness(double t)
{
    if (auto trapezoid = CreateTrapezoid())
    {
        const TgeoPoint2D& c0 = trapezoid->Corner(0);
        const TgeoPoint2D& c1 = trapezoid->Corner(1);
        double dx = c1.X - c0.X, dy = c1.Y - c0.Y;
        double len = std::hypot(dx, dy);
        // A trapezoid of zero length gets a zero direction, which avoids a division by zero and
        // leaves the points in place.
        double ux = len > 0 ? dx / len : 0.0, uy = len > 0 ? dy / len : 0.0;
        double offset = fOwner ? modSeams::AbsolutePositionOffset(*fOwner, t) : 0.0;
        double delta = offset - fOffset;
        fOffset = offset;
        if (fKinds[0] == 4)
            fPoints[0].Translate(delta * ux, delta * uy);
        if (fKinds[1] == 5)
            fPoints[1].Translate(-delta * ux, -delta * uy);
    }
    fThickness = t;
}

// A reflection turns one side of the shell into the other, so the kinds change along with the
// points: start 0 becomes 3, end 1 becomes 2. An existing memento is reflected too, or it would
// describe the old place.
void TmodShellPosition::Mirror(const TgeoLine2D& line)
{
    for (auto& p : fPoints)
        p.MirrorAtLine(line.P1.X, line.P1.Y, line.P2.X, line.P2.Y);
    fKinds[0] = fKinds[0] != 0 ? 0 : 3;
    fKinds[1] = fKinds[1] == 1 ? 2 : 1;
    if (fMemento)
        fMemento->Mirror(line);
}

void TmodShellPosition::Move(double dx, double dy)
{
    for (auto& p : fPoints)
        p.Translate(dx, dy);
    if (fMemento)
        fMemento->Move(dx, dy);
}

// A null centre means rotation about the origin.
void TmodShellPosition::Rotate(const TgeoPoint2D* centre, double angle)
{
    double cx = centre ? centre->X : 0.0, cy = centre ? centre->Y : 0.0;
    for (auto& p : fPoints)
        p.Rotate(angle, cx, cy);
    if (fMemento)
        fMemento->Rotate(centre, angle);
}

// The memento is created on the first call and reused as long as it exists, while Start runs on
// every call. Pair each call with EndPositionChange, also on error paths.
void TmodShellPosition::BeginPositionChange()
{
    if (!fMemento && fOwner)
        fMemento = modSeams::CreateMemento(*fOwner);
    if (fMemento)
        fMemento->Start();
}

// The memento is discarded only when Finish returns false; until then the transform getters keep
// asking it first.
void TmodShellPosition::EndPositionChange()
{
    if (fMemento && !fMemento->Finish())
        fMemento.reset();
}

// Sources are tried in order: the memento, then the owner's shell, then a default transform. The
// memento comes first so that its transform wins over that of the shell while it is held.
std::unique_ptr<TgeoTransform2D> TmodShellPosition::GetLocalToPlanTransform() const
{
    if (fMemento)
        if (auto t = fMemento->GetLocalToPlan())
            return t;
    if (TgeoShell2D* shell = fOwner ? fOwner->GetShell() : nullptr)
        return shell->GetLocalToPlanTransform();
    return std::make_unique<TgeoTransform2D>();
}

// Must try the same sources in the same order as GetLocalToPlanTransform, or the two directions
// could come from different states and no longer be inverse to each other.
std::unique_ptr<TgeoTransform2D> TmodShellPosition::GetPlanToLocalTransform() const
{
    if (fMemento)
        if (auto t = fMemento->GetPlanToLocal())
            return t;
    if (TgeoShell2D* shell = fOwner ? fOwner->GetShell() : nullptr)
        return shell->GetPlanToLocalTransform();
    return std::make_unique<TgeoTransform2D>();
}

// Writes kind, then point, for the start and then the end; ReadData relies on exactly this order.
// Offset and thickness are not part of the data.
void TmodShellPosition::WriteData(uint32_t tag, IspFieldWriter& writer) const
{
    for (size_t i = 0; i < 2; ++i)
    {
        writer.WriteInteger(tag, fKinds[i], IspFieldWriter::DefaultX);
        fPoints[i].WriteData(static_cast<int32_t>(tag), writer);
    }
}

// Stops at the first failed read. Values read before that stay in place, so after false the
// position may be half replaced.
bool TmodShellPosition::ReadData(IspDataBlockReader& reader)
{
    for (size_t i = 0; i < 2; ++i)
    {
        int32_t kind = 0;
        if (!reader.ReadInteger(kind))
            return false;
        fKinds[i] = kind;
        if (!fPoints[i].ReadData(reader))
            return false;
    }
    return true;
}

// --- shell object -------------------------------------------------------------------

TmodShellObject::TmodShellObject() = default;
TmodShellObject::~TmodShellObject() = default;

// Creates the position, which SetMitreLine and AssignFrom use without a null test, so this has to
// run before either of them.
void TmodShellObject::Initialize()
{
    TwBuildingElement::Initialize();
    fEndKinds = {0, 0};
    fConnections[0].Set(nullptr);
    fConnections[1].Set(nullptr);
    fPosition = std::make_unique<TmodShellPosition>(this);
}

// An unchanged kind returns early and opens no change. The end must be 0 or 1, as it indexes the
// array directly.
void TmodShellObject::SetEndKind(int end, uint8_t kind)
{
    if (fEndKinds[Idx(end)] == kind)
        return;
    BeginChange(0);
    fEndKinds[Idx(end)] = kind;
    EndChange();
}

// Setting a kind this way also cuts the link to the connected object, even if the kind stays the
// same. Use SetEndConnection to set both together.
void TmodShellObject::SetStartKind(uint8_t kind)
{
    fConnections[0].Set(nullptr);
    SetEndKind(0, kind);
}

void TmodShellObject::SetEndKindAtEnd(uint8_t kind)
{
    fConnections[1].Set(nullptr);
    SetEndKind(1, kind);
}

// The old shell is dropped before the rebuild, and the notification comes last so that receivers
// find the new geometry.
void TmodShellObject::Regenerate()
{
    ResetShell();
    RebuildShell();
    Notify(0x30000000);
}

// Leaves the work to modSeams, which needs the floor; a shell that is not under a floor ignores
// the call.
void TmodShellObject::SetStartMitre(const TgeoLine2D& line)
{
    if (TwObject* floor = GetFloor())
        modSeams::SetWallMitre(*floor, *this, line, true, 1, 0.0);
}

void TmodShellObject::SetEndMitre(const TgeoLine2D& line)
{
    if (TwObject* floor = GetFloor())
        modSeams::SetWallMitre(*floor, *this, line, false, 1, 0.0);
}

void TmodShellObject::SetStartLine(const TgeoLine2D& line)
{
    if (TgeoShell2D* shell = GetShell())
        shell->SetStartLine(line);
    UpdatePosition();
}

void TmodShellObject::SetEndLine(const TgeoLine2D& line)
{
    if (TgeoShell2D* shell = GetShell())
        shell->SetEndLine(line);
    UpdatePosition();
}

// Compares kind and connection, so a new partner with the same kind still counts as a change. A
// deleted partner reads as null, so passing null with the same kind returns early.
void TmodShellObject::SetEndConnection(int end, uint8_t kind, TObject* connection)
{
    if (end < 0 || end > 1)
        return;
    if (fEndKinds[Idx(end)] == kind && fConnections[Idx(end)].Get() == connection)
        return;
    BeginChange(0);
    fEndKinds[Idx(end)] = kind;
    fConnections[Idx(end)].Set(connection);
    EndChange();
}

// The order matters: the shell takes the line, the position is updated, and only then does
// modSeams set the mitre on the floor. The position change is nested inside the object change.
void TmodShellObject::SetMitreLine(int end, const TgeoLine2D& line)
{
    BeginChange(0);
    fPosition->BeginPositionChange();
    try
    {
        if (TgeoShell2D* shell = GetShell())
        {
            if (end == 0)
                shell->SetStartLineAt(line);
            else
                shell->SetEndLineAt(line);
        }
        UpdatePosition();
        if (TwObject* floor = GetFloor())
            modSeams::SetWallMitre(*floor, *this, line, end == 0, 0, 0.0);
    }
    catch (...)
    {
        // Closes both brackets in reverse order before passing the exception on; otherwise the
        // object would remain in an open change.
        fPosition->EndPositionChange();
        EndChange();
        throw;
    }
    fPosition->EndPositionChange();
    EndChange();
}

// The cast lets a source of another type through with just the base class data copied.
void TmodShellObject::AssignFrom(TwObject* source)
{
    TwBuildingElement::AssignFrom(source);
    if (auto* other = dynamic_cast<TmodShellObject*>(source))
        fPosition->Assign(*other->fPosition);
}

bool TmodShellObject::CanMoveTo(TwObject* newOwner)
{
    return IsFloorObject(newOwner);
}

void TmodShellObject::AfterUndoStep()
{
    Notify(0x30000003);
    TwBuildingElement::AfterUndoStep();
}

void TmodShellObject::AddSpatialEntries(TwSpatialObjectLocation& location, TwVisual* root)
{
    // An object in the model adds its outline only when the collection starts from its direct
    // owner. One outside the model is accepted for any root.
    if (root != GetOwner() && IsInModel())
        return;
    TgeoShell2D* shell = GetShell();
    if (!shell)
        return;
    location.AddEntry(new TwSpatialPolygonEntry(this, shell->GetFaces().GetOutline()));
}

void TmodShellObject::Relocate(const TspRelocationTable& table)
{
    TwBuildingElement::Relocate(table);
    // The connections are weak references held by this class, so they must be relocated here; ids
    // stored by a read become usable only through this step.
    fConnections[0].Relocate(table);
    fConnections[1].Relocate(table);
}

TwObject* TmodShellObject::GetFloor()
{
    TwObject* owner = GetOwner();
    return IsFloorObject(owner) ? owner : nullptr;
}

// --- list -----------------------------------------------------------------------------

void TmodShellObjectList::Add(TObject* object)
{
    // Null and objects without the shell interface fail the cast and are silently left out.
    if (!dynamic_cast<ImodShellObject*>(object))
        return;
    // Keeps the list free of duplicates by a linear search. Entries whose object was deleted read
    // as null and cannot match, since the object is known to be non-null here.
    for (const auto& r : fItems)
        if (r.Get() == object)
            return;
    TmodWeakRef r;
    r.Set(object);
    fItems.push_back(r);
}

// Null can mean an index out of range or a deleted object, whose slot remains and still counts.
// Loops should skip null and run to Count().
TObject* TmodShellObjectList::GetObject(int i) const
{
    if (i < 0 || i >= Count())
        return nullptr;
    return fItems[static_cast<size_t>(i)].Get();
}

ImodShellObject* TmodShellObjectList::GetShellObject(int i) const
{
    return dynamic_cast<ImodShellObject*>(GetObject(i));
}

// Null comes back if the slot is dead or out of range, and also if the object has no shell at
// present.
TgeoShell2D* TmodShellObjectList::GetShell(int i) const
{
    ImodShellObject* s = GetShellObject(i);
    return s ? s->GetShell() : nullptr;
}

// --- position painter ---------------------------------------------------------------

void TmodShellPositionPainter::PaintPreview(const TgeoTrapecid2D& trapezoid, int startKind, int endKind)
{
    PaintOutlineAndGrips(trapezoid, startKind, endKind);
    PaintCentreMarks(trapezoid);
}

void TmodShellPositionPainter::PaintOutlineAndGrips(const TgeoTrapecid2D& trapezoid, int startKind,
                                                    int endKind)
{
    auto outline = std::make_unique<Tv2dPolyline>(trapezoid, true);
    outline->SetClosed(true);
    fViewManager.AddSelectionObject(std::move(outline), fOwner, "PREVIEW_CRAYON", 55, -1, 1000);
    // Points 4 and 5 are the mid axis points and get grips only if the preset option allows it.
    // They come last in the loop, so a break is enough to leave them out.
    const bool midAxes = TPresetOptions::Instance().GetUseShellMidAxes();
    for (int i = 0; i < 6; ++i)
    {
        if (i >= 4 && !midAxes)
            break;
        const TgeoPoint2D* p = trapezoid.GetPoint(i);
        if (!p)
            continue;
        // Kinds double as point indices of the trapezoid: with start kind 3 and end kind 2, grips
        // 3 and 2 are drawn as base grips and the others as ordinary ones.
        const char* crayon = i == startKind || i == endKind ? "BASEGRIP_CRAYON" : "GRIP_CRAYON";
        fViewManager.AddSelectionObject(std::make_unique<Tv2dGrip>(i, p->X, p->Y), fOwner, crayon, -1, -1,
                                        1000);
    }
}

} // namespace sy
