#pragma once
// The head joint dimension ("Stoßfugenbemaßung"): the vertical joints of a
// wall shell in the elevation, as a horizontal dimension line at a stored
// height with bound marks at the edges of every joint and the joint's width
// in millimetres; in chain mode also the distances between neighbouring
// joints. The joints are stored as x intervals, kept sorted.

#include "Dimensions/dimLinearDimensions.h"
#include "Geometry2D/geoIntervalls2D.h"
#include "Views/visPainters.h"

#include <memory>

namespace sy
{

class Tv2dGapDimension;

class TdimShellGapDimension : public TdimLinearDimension
{
    SY_CLASS(TdimShellGapDimension, TdimLinearDimension)
public:
    TdimShellGapDimension();
    ~TdimShellGapDimension() override;

    // A builder set up from the dimension and its depiction variant.
    std::unique_ptr<Tv2dGapDimension> BuildGapDimension();

    // TdimLinearDimension
    bool IsVoid() override;
    std::unique_ptr<TgeoStraightLine2D> GetLine() const override;
    void SetDirection(double x1, double y1, double x2, double y2) override;
    void Translate(double dx, double dy) override;
    bool GetPosition(double& value) const override;
    // Joints are the planning program's: a point adds nothing.
    void AddPointXY(double, double) override {}
    void RemovePointAt(const TgeoPoint2D& point) override;
    void CollectPoints(TgeoPointList2D& list) override;
    int GetPointCount() const override;
    void AddBounds(TgeoBoundingBox2D& box, Tv2dCanvas* canvas) override;

    // TwObject
    void GetDescription(std::string& text) override { text = "Stoßfugenbemaßung"; }
    void AssignFrom(TwObject* source) override;
    TObject* QueryFacet(int kind, TObject* argument) override;

    TgeoIntervallList2D& GetGaps() { return *Gaps; }

    double Height = 0;
    bool Chained = false;

private:
    std::unique_ptr<TgeoIntervallList2D> Gaps;
};

class TdimShellGapDimensionPainter : public TvisPainter
{
    SY_CLASS(TdimShellGapDimensionPainter, TvisPainter)
public:
    TdimShellGapDimensionPainter() : TvisPainter(TdimShellGapDimension::StaticClass(), true) {}
    void PaintObject(TObject* object, Tv2dViewManager& viewManager, TObject* owner,
                     TvisPainterList& list) override;
};

// "DIM_SHELLGAPDIMENSION" 1.0 below "DIM_LINEARDIMENSION".
class TdimShellGapDimensionReader : public TdimLinearDimensionReader
{
    SY_CLASS(TdimShellGapDimensionReader, TdimLinearDimensionReader)
public:
    TdimShellGapDimensionReader();
    bool ReadData(TspDataBlock& block, TObject* object) override;
    bool ReadReferences(TspRefBlock&, TObject*) override { return false; }
};

class TdimShellGapDimensionWriter : public TdimLinearDimensionWriter
{
    SY_CLASS(TdimShellGapDimensionWriter, TdimLinearDimensionWriter)
public:
    TdimShellGapDimensionWriter();
    void Write(TObject* object) override;
};

} // namespace sy
