/*
 * Describes a rectangle as an axis-parallel box plus a placement that maps it into the drawing.
 * Moves, turns, mirrorings and transforms change the placement inside Change, while the corners
 * and the outline are computed from both parts on request. The record holds box and placement
 * under a single tag, so their order is fixed between reader and writer.
 */
#include "Model/Figures/figRectangles.h"

#include "Geometry2D/geoBoundingBox2D.h"
#include "Geometry2D/geoLine2D.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Geometry2D/geoTransform2D.h"
#include "Persistence/spBlocks.h"
#include "Persistence/spWriter.h"
#include "Utils/utlAssert.h"

namespace sy
{

namespace
{
TfigRectangle* RectangleOf(TObject* object)
{
    auto* rectangle = dynamic_cast<TfigRectangle*>(object);
    SY_ASSERT(rectangle != nullptr, "PRE: object is TfigRectangle");
    return rectangle;
}
} // namespace

TfigRectangleDepictions::TfigRectangleDepictions()
    : TfigDepictions(DepictionClusterPath("Rectangles", "Rechtecke"))
{
}

TfigRectangle::TfigRectangle()
    : Box(std::make_unique<TgeoBoundingBox2D>()), Placement(std::make_unique<TgeoTransform2D>())
{
}

// The smart pointers need the complete geometry types here, as the header does not define the box
// type.
TfigRectangle::~TfigRectangle() = default;

// Both parts are new objects afterwards, so references from GetBox or GetPlacement taken earlier
// become invalid.
void TfigRectangle::Initialize()
{
    TfigObject::Initialize();
    Box = std::make_unique<TgeoBoundingBox2D>();
    Placement = std::make_unique<TgeoTransform2D>();
    JoinDepictions(TfigRectangleDepictions::Instance());
}

// The mask wraps the index, so 4 means corner 0 again. With a box from (0, 0) to (2, 1) and a
// placement that only shifts by (10, 5), index 2 picks (2, 1) and returns (12, 6).
void TfigRectangle::Corner(int index, double& x, double& y) const
{
    switch (index & 3)
    {
    case 0:
        x = Box->MinX, y = Box->MinY;
        break;
    case 1:
        x = Box->MaxX, y = Box->MinY;
        break;
    case 2:
        x = Box->MaxX, y = Box->MaxY;
        break;
    default:
        x = Box->MinX, y = Box->MaxY;
        break;
    }
    Placement->TransformPoint(x, y);
}

double TfigRectangle::GetCornerX(int index) const
{
    double x = 0, y = 0;
    Corner(index, x, y);
    return x;
}

double TfigRectangle::GetCornerY(int index) const
{
    double x = 0, y = 0;
    Corner(index, x, y);
    return y;
}

void TfigRectangle::ApplyTransform(const TgeoTransform2D& transform)
{
    Change([&] { Placement->Append(&transform); });
}

void TfigRectangle::MirrorAtLine(const TgeoLine2D& line)
{
    Change([&] { Placement->MirrorAtLine(line.P1.X, line.P1.Y, line.P2.X, line.P2.Y); });
}

// A null centre means a turn about the origin.
void TfigRectangle::Rotate(const TgeoPoint2D* centre, double angle)
{
    Change([&] { Placement->RotateAbout(angle, centre ? centre->X : 0.0, centre ? centre->Y : 0.0); });
}

void TfigRectangle::MoveBy(double dx, double dy)
{
    Change([&] { Placement->Translate(dx, dy); });
}

// Lists the placed corners in index order 0 to 3. A mirroring placement therefore reverses the
// turn of the outline.
std::unique_ptr<TgeoPolygon2D> TfigRectangle::GetOutline() const
{
    auto outline = std::make_unique<TgeoPolygon2D>();
    for (int i = 0; i < 4; ++i)
    {
        double x = 0, y = 0;
        Corner(i, x, y);
        outline->AddPoint(x, y, 0);
    }
    return outline;
}

// Copies the values of box and placement, so later changes to one rectangle do not reach the
// other.
void TfigRectangle::AssignFrom(TwObject* source)
{
    TfigObject::AssignFrom(source);
    auto* rectangle = dynamic_cast<TfigRectangle*>(source);
    if (!rectangle || rectangle == this)
        return;
    *Box = *rectangle->Box;
    Placement->Assign(*rectangle->Placement);
}

TfigRectangleReader::TfigRectangleReader()
    : TfigObjectReader(TfigRectangle::StaticClass(), "FIG_RECTANGLE", 1, 0)
{
}

bool TfigRectangleReader::ReadData(TspDataBlock& block, TObject* object)
{
    TfigRectangle* rectangle = RectangleOf(object);
    if (block.GetTag() != 0x10000003)
        return false;
    // Local copies take the data first: if the placement cannot be read, the rectangle does not
    // end up with a new box and its old placement.
    TgeoBoundingBox2D box;
    TgeoTransform2D placement;
    if (!box.ReadData(block) || !placement.ReadData(block))
        return false;
    rectangle->GetBox() = box;
    rectangle->GetPlacement().Assign(placement);
    return true;
}

TfigRectangleWriter::TfigRectangleWriter()
    : TfigObjectWriter(TfigRectangle::StaticClass(), "FIG_RECTANGLE", 1, 0)
{
}

// The box goes first, because ReadData reads it before the placement from the same tag.
void TfigRectangleWriter::Write(TObject* object)
{
    TfigRectangle* rectangle = RectangleOf(object);
    rectangle->GetBox().WriteData(0x10000003, *BlockWriter);
    rectangle->GetPlacement().WriteData(0x10000003, *BlockWriter);
}

} // namespace sy
