/*
 * Places a cut brick inside the uncut stock brick it comes from, draws the offcuts, and reads and
 * writes that placement. OutlineChanged lays a stock-sized outline around the brick's own outline;
 * the geometric methods then carry Origin, RawOutline and Direction along together, because the
 * three describe one placement. The cuts at the two ends are not stored: they are computed from
 * Origin, the owner and its material, so setting one shifts the whole stock brick and changes the
 * other too. The painter's grips lead back to the same setters through MoveHandle.
 */
#include "Model/Segments/sgmBrickCutPositions.h"

#include "Geometry2D/geoLine2D.h"
#include "Geometry2D/geoOBB2D.h"
#include "Geometry2D/geoPolyLoops2D.h"
#include "Geometry2D/geoSolids2D.h"
#include "Geometry2D/geoTransform2D.h"
#include "Material/matMaterials.h"
#include "Model/Segments/sgmBricks.h"
#include "Model/Segments/sgmSegments.h"
#include "Model/Segments/sgmSolids.h"
#include "Persistence/spBlocks.h"
#include "Persistence/spWriter.h"
#include "Views/visCrayons.h"
#include "v2d/Attribs/v2dAttribs.h"
#include "v2d/Attribs/v2dColors.h"
#include "v2d/Attribs/v2dCrayons.h"
#include "v2d/Render/v2dDevice.h"
#include "v2d/v2dPoints.h"
#include "v2d/v2dPolygons.h"
#include "v2d/v2dViewManager.h"

#include <algorithm>
#include <cmath>

namespace sy
{

namespace
{
// Lengths are in metres here, so this is 0.1 mm; MirrorAt also applies it to a direction
// component.
constexpr double kBrickCutPositionsTol = 1e-4;
// The painter gives these numbers to its grips and MoveHandle tests for them, so both ends must
// agree.
constexpr int32_t kGripLeft = 100;
constexpr int32_t kGripRight = 101;
} // namespace

// The type code goes in through the constructor, because Assign copies the placement alone. The
// clone gets no owner here, so until it has one its cuts read as 0.
std::unique_ptr<TsgmBrickAttrib> TsgmBrickCutPosition::Clone() const
{
    auto clone = std::make_unique<TsgmBrickCutPosition>(ID);
    clone->Assign(*this);
    return clone;
}

void TsgmBrickCutPosition::Assign(const TsgmBrickCutPosition& other)
{
    if (&other == this)
        return;
    Direction = other.Direction;
    Origin.SetXY(other.Origin.X, other.Origin.Y);
    RawOutline.AssignPolygon(other.RawOutline);
}

bool TsgmBrickCutPosition::Move(double dx, double dy, double)
{
    Origin.Translate(dx, dy);
    RawOutline.Translate(dx, dy);
    return true;
}

bool TsgmBrickCutPosition::Rotate(double centreX, double centreY, double angle)
{
    Origin.Rotate(angle, centreX, centreY);
    RawOutline.Rotate(angle, centreX, centreY);
    return true;
}

// Brings the placement into the local coordinates of the system. Mirroring reverses the way the
// raw brick runs, so Direction changes sign along with the points.
bool TsgmBrickCutPosition::Transform(const TgeoSystem2D& system)
{
    system.GlobalToLocal(Origin);
    RawOutline.GlobalToLocal(system);
    if (system.IsMirrored())
        Direction = -Direction;
    return true;
}

bool TsgmBrickCutPosition::MirrorAt(const TgeoLine2D& line)
{
    Origin.MirrorAtLine(line.P1.X, line.P1.Y, line.P2.X, line.P2.Y);
    RawOutline.MirrorAtLine(line.P1.X, line.P1.Y, line.P2.X, line.P2.Y);
    double dx = 0, dy = 0;
    line.GetDirection(dx, dy, true);
    // A vertical axis has a dy of 1 and swaps left and right, so Direction flips; a horizontal one
    // has a dy of 0 and leaves the run along X as it was.
    if (std::fabs(dy) > kBrickCutPositionsTol)
        Direction = -Direction;
    return true;
}

bool TsgmBrickCutPosition::Refit(TsgmRigidSolid& brick)
{
    return OutlineChanged(brick.Solid().GetOutlinePolygon());
}

// Starts the placement afresh from the brick's outline. Cuts set earlier are lost, since Origin
// returns to the lower left corner and the surplus length goes to one end.
bool TsgmBrickCutPosition::OutlineChanged(const TgeoPolygon2D& outline)
{
    // Fewer than three points enclose no area, so the previous placement stays and the call still
    // counts as handled.
    if (outline.GetCount() < 3)
        return true;
    auto box = CreateForPolygon(outline);
    Direction = 1.0;
    // Origin has to come from the box before it is inflated, so that it marks the corner of the
    // brick as cut.
    auto axisBox = box->GetBoundingBox();
    Origin.SetXY(axisBox->MinX, axisBox->MinY);
    // The box only ever grows: a brick 0.1825 wide from 0.24 stock gains 0.0575, while one longer
    // than its stock gains 0. Without a material the raw outline is just the brick's own box.
    if (const TMaterial* material = Material())
        box->InflateSides(0, 0, std::max(material->GetLength() - box->Box.GetWidth(), 0.0),
                          std::max(material->GetHeight() - box->Box.GetHeight(), 0.0));
    RawOutline.AssignPolygon(box->GetPolygon());
    return true;
}

// Turns the grip's new X into a cut length, measured outwards from the brick's edge. For a brick
// from 1.0 to 1.2, dragging the right grip to 1.25 asks for a right cut of 0.05. The setters may
// still refuse it.
void TsgmBrickCutPosition::MoveHandle(int handle, double x, double)
{
    if (!Material())
        return;
    if (handle == kGripLeft)
        SetLeftCut(ReferenceX() - x);
    else if (handle == kGripRight)
        SetRightCut(x - (OwnerWidth() + ReferenceX()));
}

const TMaterial* TsgmBrickCutPosition::Material() const
{
    TsgmRigidSolid* owner = GetOwner();
    return owner ? owner->GetMaterial() : nullptr;
}

double TsgmBrickCutPosition::ReferenceX() const
{
    TsgmRigidSolid* owner = GetOwner();
    return owner ? owner->Solid().GetReferencePoint().X : 0.0;
}

double TsgmBrickCutPosition::OwnerWidth() const
{
    TsgmRigidSolid* owner = GetOwner();
    return owner ? owner->GetWidth() : 0.0;
}

// Positive when the raw brick starts to the left of the brick's reference point.
double TsgmBrickCutPosition::GetLeftCut() const
{
    return GetOwner() ? ReferenceX() - Origin.X : 0.0;
}

double TsgmBrickCutPosition::GetRightCut() const
{
    const TMaterial* material = Material();
    TsgmRigidSolid* owner = GetOwner();
    if (!material || !owner)
        return 0.0;
    return material->GetLength() + Origin.X - (owner->GetX() + owner->GetWidth());
}

void TsgmBrickCutPosition::ShiftRawX(double newOriginX)
{
    // The outline moves first, because the distance is taken from the old Origin.X; after the
    // assignment it would be zero.
    RawOutline.Translate(newOriginX - Origin.X, 0);
    Origin.X = newOriginX;
}

// Moves the raw brick so that it begins the given length before the brick. Negative lengths beyond
// the tolerance are ignored, and so is any length without a material.
void TsgmBrickCutPosition::SetLeftCut(double length)
{
    const TMaterial* material = Material();
    if (!material || length <= -kBrickCutPositionsTol)
        return;
    const double start = ReferenceX() - length;
    // The raw brick must still reach the brick's right edge. For a brick from 0 to 0.2 and stock
    // of 0.24, a cut of 0.03 ends at 0.21 and is taken; 0.05 would end at 0.19 and changes
    // nothing.
    if (start + material->GetLength() > ReferenceX() + OwnerWidth() - kBrickCutPositionsTol)
        ShiftRawX(start);
}

// Works back from the right end to the start of the raw brick. With the same brick and stock, a
// right cut of 0.03 gives a start of 0.03 + 0.2 - 0.24 = -0.01, which lies left of the brick and
// is accepted.
void TsgmBrickCutPosition::SetRightCut(double length)
{
    const TMaterial* material = Material();
    if (!material || length <= -kBrickCutPositionsTol)
        return;
    const double start = length + OwnerWidth() + ReferenceX() - material->GetLength();
    if (ReferenceX() - kBrickCutPositionsTol > start)
        ShiftRawX(start);
}

int32_t TsgmBrickCutPosition::GetLeftCutValue() const
{
    // Rounding instead of truncating keeps 0.0575 at 575 even if the product comes out slightly
    // below it.
    return static_cast<int32_t>(std::nearbyint(GetLeftCut() * 10000));
}

int32_t TsgmBrickCutPosition::GetRightCutValue() const
{
    return static_cast<int32_t>(std::nearbyint(GetRightCut() * 10000));
}

// Runs a change inside the segment's change bracket and notifies the segment afterwards. The
// change is made even when the owner has no segment; only the notification is then left out.
template <class F> void TsgmBrickCutPosition::Changing(F change)
{
    TsgmRigidSolid* owner = GetOwner();
    TsgmSegment* segment = owner ? owner->GetSegment() : nullptr;
    {
        // The inner scope ends the bracket before Notify is called.
        TsgmChangeBracket bracket(segment);
        change();
    }
    if (segment)
        segment->Notify(0x30000000);
}

void TsgmBrickCutPosition::SetLeftCutValue(int32_t tenths)
{
    Changing([&] { SetLeftCut(tenths / 10000.0); });
}

void TsgmBrickCutPosition::SetRightCutValue(int32_t tenths)
{
    Changing([&] { SetRightCut(tenths / 10000.0); });
}

// --- painter --------------------------------------------------------------------------

TsgmBrickCutPositionPainter::TsgmBrickCutPositionPainter() : TvisPainter(TsgmBrickCutPosition::StaticClass(), true)
{
}

void TsgmBrickCutPositionPainter::PaintObject(TObject* object, Tv2dViewManager& viewManager, TObject* owner,
                                              TvisPainterList&)
{
    auto* cut = static_cast<TsgmBrickCutPosition*>(object);
    auto* brick = dynamic_cast<TsgmBrick*>(cut->GetOwner());
    // An uncut brick fills its stock, so there is nothing to show. The flags are asked for at each
    // painting and follow the current geometry.
    if (!brick || brick->GetCutFlags() == 0)
        return;
    const int list = viewManager.DefaultViewList;
    viewManager.AddSelectionObject(std::make_unique<Tv2dPolyline>(cut->RawOutline, true, true), owner,
                                   cut->GetShapeCrayon(), 100, list, 1000);
    if (cut->ShowOffcuts())
    {
        // What remains of the raw outline after the brick is taken away. The result can be null,
        // which the loop condition checks, or hold several loops, for instance one at each end.
        auto offcuts = cut->RawOutline.Subtract(brick->Solid().GetOutlinePolygon(), 1e-6, 1e-6);
        for (int i = 0; offcuts && i < offcuts->GetCount(); ++i)
            viewManager.AddSelectionObject(std::make_unique<Tv2dPolygon>(*offcuts->GetLoop(i), true), owner,
                                           cut->GetOffcutCrayon(), 90, list, 1000);
    }
    if (const TMaterial* material = brick->GetMaterial())
    {
        // The left grip sits at stock height above Origin and the right one at Origin's level, a
        // stock length away; a Direction of -1 puts it on the other side of Origin.
        const std::pair<int32_t, TgeoPoint2D> grips[] = {
            {kGripLeft, {cut->Origin.X, cut->Origin.Y + material->GetHeight()}},
            {kGripRight, {cut->Origin.X + material->GetLength() * cut->Direction, cut->Origin.Y}}};
        for (const auto& [id, p] : grips)
        {
            auto grip = std::make_unique<Tv2dGrip>(id, p.X, p.Y);
            grip->SetShape(1);
            grip->SetSize(9);
            viewManager.AddSelectionObject(std::move(grip), owner, "SGM_GRIP_CRYN", -1, list, 1000);
        }
    }
}

// --- record ---------------------------------------------------------------------------

TsgmBrickCutPositionReader::TsgmBrickCutPositionReader()
    : TsgmBrickAttribReader(TsgmBrickCutPosition::StaticClass(), "SGM_BRICKCUTPOSITION", 1, 0)
{
}

std::unique_ptr<TObject> TsgmBrickCutPositionReader::CreateInstance(const TspClassBlock& block)
{
    if (block.Signature != Signature())
        return nullptr;
    return std::make_unique<TsgmBrickCutPosition>(0);
}

// Fields whose tag is absent keep the values from construction, such as a Direction of 1.
bool TsgmBrickCutPositionReader::ReadData(TspDataBlock& block, TObject* object)
{
    auto* cut = static_cast<TsgmBrickCutPosition*>(object);
    switch (block.GetTag())
    {
    case kCutPositionDirectionTag:
        return block.ReadDouble(cut->Direction);
    case kCutPositionShapeTag:
        // Both parts share one tag, so they must be read in the order in which Write puts them
        // out: origin first, then outline.
        return cut->Origin.ReadData(block) && cut->RawOutline.ReadData(block);
    default:
        return false;
    }
}

TsgmBrickCutPositionWriter::TsgmBrickCutPositionWriter()
    : TsgmBrickAttribWriter(TsgmBrickCutPosition::StaticClass(), "SGM_BRICKCUTPOSITION", 1, 0)
{
}

void TsgmBrickCutPositionWriter::Write(TObject* object)
{
    auto* cut = static_cast<TsgmBrickCutPosition*>(object);
    BlockWriter->WriteDouble(kCutPositionDirectionTag, cut->Direction, IspFieldWriter::DefaultX);
    cut->Origin.WriteData(static_cast<int32_t>(kCutPositionShapeTag), *BlockWriter);
    cut->RawOutline.WriteData(static_cast<int32_t>(kCutPositionShapeTag), *BlockWriter);
}

// --- start code -----------------------------------------------------------------------

// Internal crayons of the selection decorations: defined by name in the
// crayon registry, where the painter's names resolve; they are no crayons a
// user picks, so they stay out of the crayon lists.
void DefineCutPositionCrayons()
{
    Tv2dCrayons& crayons = Tv2dCrayons::Instance();
    crayons.DefineLineCrayon("SGM_SHAPE_LINE_CRYN", 0x000000, 1, 0, psSolid);
    crayons.DefineFillCrayon("SGM_OFFCUT_FILL_CRYN", 1, 0x000000, 0x808080, 0, psSolid, bsSolid);
    constexpr TColorRef orange = 0x4080FF; // RGB(255, 128, 64)
    for (int v = 0; v < 3; ++v)
        crayons.DefineFillCrayon("SGM_GRIP_CRYN", 1, orange, orange, v, psSolid, bsSolid);
}

void RegisterBrickCutPositions(TspFilerHierarchy& hierarchy)
{
    DefineCutPositionCrayons();
    TvisPainterManager::Instance().RegisterPainter("~.Elevation", std::make_unique<TsgmBrickCutPositionPainter>());
    hierarchy.RegisterReader(std::make_unique<TsgmBrickCutPositionReader>());
    hierarchy.RegisterWriter(std::make_unique<TsgmBrickCutPositionWriter>());
}

} // namespace sy
