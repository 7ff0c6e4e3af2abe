#pragma once
// The chain dimension ("Maßlinie"): a linear dimension whose dimension line
// is a straight line of its own and which may carry extra measured points
// besides those of its relation polygons, and its painter: bound marks, the
// line with its overhang, one text per segment and grips. The geometry of the
// chain is the drawing engine's dimension chain builder; this unit sets it up
// from the dimension and its depiction.

#include "Dimensions/dimLinearDimensions.h"
#include "Geometry2D/geoLine2D.h"
#include "Views/visPainters.h"

#include <cstdint>
#include <memory>

namespace sy
{

class Tv2dDimLine;
class Tv2dMeasuringCanvas;

class TDimLine : public TdimLinearDimension
{
    SY_CLASS(TDimLine, TdimLinearDimension)
public:
    TDimLine();
    ~TDimLine() override;

    void AssignFrom(TwObject* source) override;
    void GetDescription(std::string& text) override { text = "Maßlinie"; }
    void SetFreePoints(bool value) override;
    bool IsVoid() override;
    void ToLocal(const TgeoTransform2D& system) override;
    void AddBounds(TgeoBoundingBox2D& box, Tv2dCanvas* canvas) override;
    std::unique_ptr<TgeoStraightLine2D> GetLine() const override;
    void CollectPoints(TgeoPointList2D& list) override;
    bool CanRemovePoint() override;
    bool HasPointsToSpare(int n) override;
    bool GetPosition(double& value) const override;
    void AddPointXY(double x, double y) override;
    void RemovePointAt(const TgeoPoint2D& point) override;
    void Translate(double dx, double dy) override;
    int GetPointCount() const override;
    int GetOrientation() const override;
    void SetDirection(double x1, double y1, double x2, double y2) override;

    // A chain builder set up for this dimension (the caller frees it), over
    // its points or over points collected already.
    std::unique_ptr<Tv2dDimLine> CreateBuilder();
    std::unique_ptr<Tv2dDimLine> CreateBuilder(const TgeoPointList2D& points);

    const TgeoStraightLine2D& GetOwnLine() const { return Line; }
    TgeoPointList2D& GetExtraPoints() { return *ExtraPoints; }

    bool ShowMillimetres = false;

protected:
    friend class TDimLineReader;
    friend class TDimLineLegacyReader;
    TgeoStraightLine2D Line;
    std::unique_ptr<TgeoPointList2D> ExtraPoints;
};

class TDimLinePainter : public TvisPainter
{
    SY_CLASS(TDimLinePainter, TvisPainter)
public:
    TDimLinePainter();
    ~TDimLinePainter() override;
    void PaintObject(TObject* object, Tv2dViewManager& viewManager, TObject* owner, TvisPainterList& list) override;

private:
    // The canvas texts are laid out on off paper, kept from one dimension to
    // the next while the measuring device stays the same.
    Tv2dCanvas* TextLayoutCanvas(Tv2dCanvas* canvas, double sign);
    std::unique_ptr<Tv2dMeasuringCanvas> fLayout;
    uint64_t fLayoutDevice = 0;
};

// "DIM_CHAINDIMENSION" 2.0 below "DIM_LINEARDIMENSION".
class TDimLineReader : public TdimLinearDimensionReader
{
    SY_CLASS(TDimLineReader, TdimLinearDimensionReader)
public:
    TDimLineReader();
    bool ReadData(TspDataBlock& block, TObject* object) override;
    bool ReadReferences(TspRefBlock& block, TObject* object) override;
};

class TDimLineWriter : public TdimLinearDimensionWriter
{
    SY_CLASS(TDimLineWriter, TdimLinearDimensionWriter)
public:
    TDimLineWriter();
    void Write(TObject* object) override;
};

// The chain of older files, "wDimLine" 1.1, directly below "wVis": lengths
// in tenths of a millimetre, the line as a point and an angle.
class TDimLineLegacyReader : public TwVisualReader
{
    SY_CLASS(TDimLineLegacyReader, TwVisualReader)
public:
    TDimLineLegacyReader();
    bool ReadData(TspDataBlock& block, TObject* object) override;
    bool ReadReferences(TspRefBlock& block, TObject* object) override;
    void DataRead(TObject* object) override;
};

class TDimLineLegacyWriter : public TwVisualWriter
{
    SY_CLASS(TDimLineLegacyWriter, TwVisualWriter)
public:
    TDimLineLegacyWriter();
    void Write(TObject* object) override;
};

// Metres to tenths of a millimetre (a half to the even neighbour, clamped).
int32_t DimLengthToStored(double metres);

} // namespace sy
