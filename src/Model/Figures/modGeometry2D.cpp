/*
 * Passes each edit of a figure on to the one geometry object it owns. The transforming methods
 * wrap their call in a lambda for ChangeGeometry, which does nothing without a geometry and
 * otherwise brackets the call with BeginChange and EndChange. Reading only fills a geometry that
 * already exists, so a figure has to be given one before its data arrives. A figure that joined
 * the arrow depictions keeps a flag, so that it leaves them exactly once.
 */
#include "Model/Figures/modGeometry2D.h"

#include "Geometry2D/geoLine2D.h"
#include "Geometry2D/geoPoint2D.h"
#include "Model/Figures/modArrows.h"
#include "Persistence/spBlocks.h"
#include "Persistence/spWriter.h"
#include "Utils/utlAssert.h"

namespace sy
{

namespace
{
TmodGeometry2D* GeometryFigureOf(TObject* object)
{
    auto* figure = dynamic_cast<TmodGeometry2D*>(object);
    SY_ASSERT(figure != nullptr, "PRE: object is TmodGeometry2D");
    return figure;
}
} // namespace

TmodGeometry2D::TmodGeometry2D() = default;

TmodGeometry2D::~TmodGeometry2D()
{
    LeaveArrowDepictions();
}

void TmodGeometry2D::SetGeometry(std::unique_ptr<TgeoObject2D> geometry)
{
    // Opens no change bracket, unlike the transforming methods.
    Geometry = std::move(geometry);
}

void TmodGeometry2D::JoinArrowDepictions()
{
    // The flag keeps a second call from adding the figure twice, so one RemoveClient is enough.
    if (fArrowClient)
        return;
    TArrowDepictions::Instance().AddClient(this);
    fArrowClient = true;
}

void TmodGeometry2D::LeaveArrowDepictions()
{
    if (!fArrowClient)
        return;
    fArrowClient = false;
    // Exists is asked first, because the depictions may already be gone when a late figure is
    // freed.
    if (TArrowDepictions::Exists())
        TArrowDepictions::Instance().RemoveClient(this);
}

template <class F> void TmodGeometry2D::ChangeGeometry(F&& change)
{
    if (!Geometry)
        return;
    BeginChange(0);
    try
    {
        change(*Geometry);
    }
    catch (...)
    {
        // Each path closes the bracket once. The geometry is not restored, so a change that fails
        // halfway leaves what it has done so far.
        EndChange();
        throw;
    }
    EndChange();
}

void TmodGeometry2D::Translate(double dx, double dy)
{
    ChangeGeometry([&](TgeoObject2D& g) { g.Translate(dx, dy); });
}

void TmodGeometry2D::ScaleXY(double sx, double sy)
{
    ChangeGeometry([&](TgeoObject2D& g) { g.ScaleXY(sx, sy); });
}

void TmodGeometry2D::Rotate(const TgeoPoint2D* centre, double angle)
{
    // Without a centre the figure turns about the origin.
    const double cx = centre ? centre->X : 0.0;
    const double cy = centre ? centre->Y : 0.0;
    ChangeGeometry([&](TgeoObject2D& g) { g.Rotate(angle, cx, cy); });
}

void TmodGeometry2D::MirrorAtPoint(double x, double y)
{
    ChangeGeometry([&](TgeoObject2D& g) { g.MirrorAtPoint(x, y); });
}

void TmodGeometry2D::MirrorAtLine(const TgeoLine2D& line)
{
    ChangeGeometry([&](TgeoObject2D& g) { g.MirrorAtLine(line.P1.X, line.P1.Y, line.P2.X, line.P2.Y); });
}

void TmodGeometry2D::Transform(const TgeoTransform2D& transform)
{
    ChangeGeometry([&](TgeoObject2D& g) { g.Transform(transform); });
}

void TmodGeometry2D::AssignFrom(TwObject* source)
{
    TmodFigure2D::AssignFrom(source);
    auto* figure = dynamic_cast<TmodGeometry2D*>(source);
    // A source without a geometry leaves this figure's own geometry as it was; only the base data
    // is taken over.
    if (!figure || figure == this || !figure->Geometry)
        return;
    // a geometry of another kind is not forced into this one's
    if (Geometry && &Geometry->ClassType() == &figure->Geometry->ClassType())
        Geometry->Assign(*figure->Geometry);
    else
        Geometry = figure->Geometry->Clone();
}

// ---------------------------------------------------------------- filer

TmodGeometry2DReader::TmodGeometry2DReader()
    : TmodFigure2DReader(TmodGeometry2D::StaticClass(), "modGeo2D", 1, 0)
{
}

bool TmodGeometry2DReader::ReadData(TspDataBlock& block, TObject* object)
{
    TmodGeometry2D* figure = GeometryFigureOf(object);
    // every block of the level is the geometry's own
    if (figure->GetGeometry() == nullptr || !figure->GetGeometry()->ReadData(block))
        return false;
    // Runs after each block the geometry accepts, not once at the end of loading.
    figure->GeometryRead();
    return true;
}

bool TmodGeometry2DReader::ReadReferences(TspRefBlock&, TObject*)
{
    return false;
}

TmodGeometry2DWriter::TmodGeometry2DWriter()
    : TmodFigure2DWriter(TmodGeometry2D::StaticClass(), "modGeo2D", 1, 0)
{
}

void TmodGeometry2DWriter::Write(TObject* object)
{
    TmodGeometry2D* figure = GeometryFigureOf(object);
    // A figure without a geometry writes nothing at this level.
    if (TgeoObject2D* geometry = figure->GetGeometry())
        geometry->WriteData(static_cast<int32_t>(kmodGeoDataTag), *BlockWriter);
}

} // namespace sy
