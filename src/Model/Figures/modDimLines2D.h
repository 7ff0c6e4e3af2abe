#pragma once
// The free dimension chain of a floor plan or a wall view: measured points
// projected onto a straight dimension line, drawn by the chain builder in a
// variant of "Depiction.DimLines" (floor-plan or elevation crayons and sizes
// by the owner), with a grip on the foot of every measured point.

#include "Model/Figures/modFigures2D.h"
#include "Views/visPainters.h"

#include <memory>
#include <string>

namespace sy
{

class TgeoLine2D;
class TgeoPointList2D;
class TgeoStraightLine2D;
class Tv2dDimLine;
class TvisMultiCrayon;

class TmodDimLine2D : public TmodFigure2D
{
    SY_CLASS(TmodDimLine2D, TmodFigure2D)
public:
    TmodDimLine2D();
    ~TmodDimLine2D() override;

    TgeoPointList2D& GetPoints() const noexcept { return *Points; }
    TgeoStraightLine2D& GetLine() const noexcept { return *Line; }
    Tv2dDimLine& GetBuilder() const noexcept { return *Builder; }
    TvisMultiCrayon* GetMultiCrayon() const;

    // The owner is a floor plan (else an elevation: a wall, a block ...).
    bool IsFloorContext() const;
    // Loads the builder from the figure.
    void ConfigureBuilder();
    std::string GetLineCrayon() const;
    std::string GetTextCrayon() const;
    // The foot of the point on the dimension line.
    TgeoPoint2D FootPoint(const TgeoPoint2D& point) const;
    // From the first to the last foot point along the line; none without
    // points or on a line without direction.
    std::unique_ptr<TgeoLine2D> GetExtent() const;

    // TmodFigure2D
    void GetTypeName(std::string& text) override { text = "Bemaßung"; }
    void GetDefaultLayer(std::string& text) override { text = "Bemaßungen"; }
    void Initialize() override;
    bool LiesInBox(const TgeoBoundingBox2D& box) override;
    void Translate(double dx, double dy) override;
    void ScaleXY(double sx, double sy) override;
    void Rotate(const TgeoPoint2D* centre, double angle) override;
    void MirrorAtPoint(double x, double y) override;
    void MirrorAtLine(const TgeoLine2D& line) override;
    void Transform(const TgeoTransform2D& transform) override;
    void PaintFigure(Tv2dViewManager& viewManager, TObject* owner) override;

    // TwObject, TwVisual
    void AssignFrom(TwObject* source) override;
    void GetDescription(std::string& text) override { text = "Bemaßungslinie"; }
    void AddSpatialEntries(TwSpatialObjectLocation& location, TwVisual* owner) override;

    std::string DepictionName = "Standard";
    // Not stored: the crayons come from the figure's own choice.
    bool OwnCrayons = false;

private:
    template <class F> void ChangeGeometry(F&& change);
    // A mirrored line points east, north-east, north or south-east again.
    void Reorient();

    std::unique_ptr<Tv2dDimLine> Builder;
    std::unique_ptr<TgeoPointList2D> Points;
    std::unique_ptr<TgeoStraightLine2D> Line;
    bool fClient = false;
};

class TmodDimLine2DPainter : public TvisPainter
{
    SY_CLASS(TmodDimLine2DPainter, TvisPainter)
public:
    TmodDimLine2DPainter() : TvisPainter(TmodDimLine2D::StaticClass(), true) {}
    void PaintObject(TObject* object, Tv2dViewManager& viewManager, TObject* owner,
                     TvisPainterList& list) override;
};

// Tags of "modDimLine2D".
constexpr uint32_t kmodDimLineNameTag = 0x10000013;
constexpr uint32_t kmodDimLinePointsTag = 0x10000006;
constexpr uint32_t kmodDimLineLineTag = 0x10000003;

// "modDimLine2D" 1.0 below "modFig2D".
class TmodDimLine2DReader : public TmodFigure2DReader
{
    SY_CLASS(TmodDimLine2DReader, TmodFigure2DReader)
public:
    TmodDimLine2DReader();
    bool ReadData(TspDataBlock& block, TObject* object) override;
};

class TmodDimLine2DWriter : public TmodFigure2DWriter
{
    SY_CLASS(TmodDimLine2DWriter, TmodFigure2DWriter)
public:
    TmodDimLine2DWriter();
    void Write(TObject* object) override;
};

} // namespace sy
