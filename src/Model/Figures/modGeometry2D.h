#pragma once
// Figures that own exactly one geometry object (line, point, polygon,
// circle, arc): moving, scaling, rotating, mirroring and transforming the
// figure is done to its geometry inside the figure's change bracket. Each
// kind makes its own geometry when it is initialized.

#include "Model/Figures/modFigures2D.h"

#include "Geometry2D/geoBase2D.h"

#include <memory>

namespace sy
{

class TmodGeometry2D : public TmodFigure2D
{
    SY_CLASS(TmodGeometry2D, TmodFigure2D)
public:
    TmodGeometry2D();
    ~TmodGeometry2D() override;

    TgeoObject2D* GetGeometry() const noexcept { return Geometry.get(); }
    // Takes the geometry; the old one is freed.
    void SetGeometry(std::unique_ptr<TgeoObject2D> geometry);

    // TmodFigure2D
    void Translate(double dx, double dy) override;
    void ScaleXY(double sx, double sy) override;
    void Rotate(const TgeoPoint2D* centre, double angle) override;
    void MirrorAtPoint(double x, double y) override;
    void MirrorAtLine(const TgeoLine2D& line) override;
    void Transform(const TgeoTransform2D& transform) override;
    void AssignFrom(TwObject* source) override;
    // The geometry's record was read: a kind may put it in order.
    virtual void GeometryRead() {}

protected:
    // Runs the change on the geometry inside the change bracket, which is
    // closed also when the change fails.
    template <class F> void ChangeGeometry(F&& change);
    // A client of the arrow depictions redraws when they change; a freed
    // figure must leave their table.
    void JoinArrowDepictions();
    void LeaveArrowDepictions();

    std::unique_ptr<TgeoObject2D> Geometry;

private:
    bool fArrowClient = false;
};

// Tag of "modGeo2D": the geometry's own record.
constexpr uint32_t kmodGeoDataTag = 0x10000003;

// "modGeo2D" 1.0 below "modFig2D".
class TmodGeometry2DReader : public TmodFigure2DReader
{
    SY_CLASS(TmodGeometry2DReader, TmodFigure2DReader)
public:
    TmodGeometry2DReader();
    using TmodFigure2DReader::TmodFigure2DReader;
    bool ReadData(TspDataBlock& block, TObject* object) override;
    bool ReadReferences(TspRefBlock& block, TObject* object) override;
};

class TmodGeometry2DWriter : public TmodFigure2DWriter
{
    SY_CLASS(TmodGeometry2DWriter, TmodFigure2DWriter)
public:
    TmodGeometry2DWriter();
    using TmodFigure2DWriter::TmodFigure2DWriter;
    void Write(TObject* object) override;
};

} // namespace sy
