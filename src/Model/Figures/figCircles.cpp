/*
 * Keeps the geometry of a circle figure and stores it in a data block. Moving, rotating, mirroring
 * and transforming run inside Change, while copying and reading write the circle directly. Reader
 * and writer share the block name and one tag for the circle's data.
 */
#include "Model/Figures/figCircles.h"

#include "Geometry2D/geoCircle2D.h"
#include "Geometry2D/geoLine2D.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Persistence/spBlocks.h"
#include "Persistence/spWriter.h"
#include "Utils/utlAssert.h"

namespace sy
{

TfigCircleDepictions::TfigCircleDepictions() : TfigDepictions(DepictionClusterPath("Circles", "Kreise")) {}

namespace figCircles
{

TfigCircle::TfigCircle() : Circle(std::make_unique<TgeoCircle2D>(0, 0, 0)) {}

TfigCircle::~TfigCircle() = default;

void TfigCircle::Initialize()
{
    TfigObject::Initialize();
    // Replaces the circle object, so references taken from GetCircle before this call dangle.
    Circle = std::make_unique<TgeoCircle2D>(0, 0, 0);
    JoinDepictions(TfigCircleDepictions::Instance());
}

double TfigCircle::GetRadius() const
{
    return Circle->Radius;
}

void TfigCircle::ApplyTransform(const TgeoTransform2D& transform)
{
    Change([&] { Circle->Transform(transform); });
}

void TfigCircle::MirrorAtLine(const TgeoLine2D& line)
{
    Change([&] { Circle->MirrorAtLine(line.P1.X, line.P1.Y, line.P2.X, line.P2.Y); });
}

void TfigCircle::Rotate(const TgeoPoint2D* centre, double angle)
{
    // A null centre means the origin.
    Change([&] { Circle->Rotate(angle, centre ? centre->X : 0.0, centre ? centre->Y : 0.0); });
}

void TfigCircle::MoveBy(double dx, double dy)
{
    Change([&] { Circle->Translate(dx, dy); });
}

std::unique_ptr<TgeoPolygon2D> TfigCircle::GetOutline() const
{
    return Circle->ToPolygon(36, false);
}

void TfigCircle::AssignFrom(TwObject* source)
{
    TfigObject::AssignFrom(source);
    auto* circle = dynamic_cast<TfigCircle*>(source);
    // Copies the value into the existing circle, so both figures keep their own object. A source
    // of another class gives just what TfigObject takes from it.
    if (circle && circle != this)
        *Circle = *circle->Circle;
}

} // namespace figCircles

namespace
{
figCircles::TfigCircle* CircleOf(TObject* object)
{
    auto* circle = dynamic_cast<figCircles::TfigCircle*>(object);
    SY_ASSERT(circle != nullptr, "PRE: object is TfigCircle");
    return circle;
}
} // namespace

TfigCircleReader::TfigCircleReader()
    : TfigObjectReader(figCircles::TfigCircle::StaticClass(), "FIG_CIRCLE", 1, 0)
{
}

bool TfigCircleReader::ReadData(TspDataBlock& block, TObject* object)
{
    figCircles::TfigCircle* circle = CircleOf(object);
    if (block.GetTag() != 0x10000003)
        return false;
    // Read into a local first, so a failed read leaves the figure's circle as it was.
    TgeoCircle2D read(0, 0, 0);
    if (!read.ReadData(block))
        return false;
    circle->GetCircle() = read;
    return true;
}

TfigCircleWriter::TfigCircleWriter()
    : TfigObjectWriter(figCircles::TfigCircle::StaticClass(), "FIG_CIRCLE", 1, 0)
{
}

void TfigCircleWriter::Write(TObject* object)
{
    // The tag must match the one ReadData tests, or the block is refused on reading.
    CircleOf(object)->GetCircle().WriteData(0x10000003, *BlockWriter);
}

} // namespace sy
