#pragma once
// The level dimension ("Höhenbemaßung"): a vertical dimension of wall
// elevations. A vertical line at a stored x marks stored heights, each
// labelled with its absolute level in millimetres ("+" above zero) and,
// between neighbours, with the distance. The absolute level adds the height
// of the dimension's reference level, which follows the dimension's owner,
// so moving the wall up changes the level texts but not the distances.
//
// Two record versions exist: 2.0 below the linear dimension, and the older
// 1.1 directly below the visual, which carries the linear dimension's data
// itself. Both are read; 2.0 is written.

#include "Dimensions/dimLinearDimensions.h"
#include "Geometry2D/geoLevels.h"
#include "Views/visPainters.h"

#include <memory>

namespace sy
{

class Tv2dLevelDimension;

class TdimLevelDimension : public TdimLinearDimension
{
    SY_CLASS(TdimLevelDimension, TdimLinearDimension)
public:
    TdimLevelDimension();
    ~TdimLevelDimension() override;

    // A builder set up from the dimension and its depiction variant.
    std::unique_ptr<Tv2dLevelDimension> BuildDimension();

    // TdimLinearDimension
    void SetFreePoints(bool value) override;
    int GetMinPointCount() const override { return 1; }
    bool IsVoid() override;
    bool HasPointsToSpare(int n) override;
    std::unique_ptr<TgeoStraightLine2D> GetLine() const override;
    void SetDirection(double x1, double y1, double x2, double y2) override;
    void Translate(double dx, double dy) override;
    bool GetPosition(double& value) const override;
    void AddPointXY(double x, double y) override;
    void RemovePointAt(const TgeoPoint2D& point) override;
    void CollectPoints(TgeoPointList2D& list) override;
    int GetPointCount() const override;
    int GetOrientation() const override { return 2; }
    void ToLocal(const TgeoTransform2D& system) override;
    void AddBounds(TgeoBoundingBox2D& box, Tv2dCanvas* canvas) override;

    // TwObject
    void GetDescription(std::string& text) override { text = "Höhenbemaßung"; }
    void SetOwner(TwObject* owner) override;
    void Relocate(const TspRelocationTable& table) override;
    void WriteTree(TspWriter& writer) override;
    void AssignFrom(TwObject* source) override;

    TgeoLevel& GetLevel() const { return *Level; }
    std::unique_ptr<TgeoLevel>& LevelSlot() { return Level; }
    TgeoPointList2D& GetLevelPoints() { return *LevelPoints; }
    // The level read from a file takes the owner as its reference.
    void WireLevel();

    bool TextsOnLeft = false;
    double X = 0;

private:
    std::unique_ptr<TgeoPointList2D> LevelPoints;
    std::unique_ptr<TgeoLevel> Level;
};

class TdimLevelDimensionPainter : public TvisPainter
{
    SY_CLASS(TdimLevelDimensionPainter, TvisPainter)
public:
    TdimLevelDimensionPainter() : TvisPainter(TdimLevelDimension::StaticClass(), true) {}
    void PaintObject(TObject* object, Tv2dViewManager& viewManager, TObject* owner,
                     TvisPainterList& list) override;
};

// "DIM_LEVELDIMENSION" 2.0 below "DIM_LINEARDIMENSION".
class TdimLevelDimensionReader : public TdimLinearDimensionReader
{
    SY_CLASS(TdimLevelDimensionReader, TdimLinearDimensionReader)
public:
    TdimLevelDimensionReader();
    bool ReadData(TspDataBlock& block, TObject* object) override;
    bool ReadReferences(TspRefBlock& block, TObject* object) override;
};

class TdimLevelDimensionWriter : public TdimLinearDimensionWriter
{
    SY_CLASS(TdimLevelDimensionWriter, TdimLinearDimensionWriter)
public:
    TdimLevelDimensionWriter();
    void Write(TObject* object) override;
};

// "DIM_LEVELDIMENSION" 1.1 directly below "wVis" (minors 0 and 1).
class TdimLevelDimensionLegacyReader : public TwVisualReader
{
    SY_CLASS(TdimLevelDimensionLegacyReader, TwVisualReader)
public:
    TdimLevelDimensionLegacyReader();
    bool ReadData(TspDataBlock& block, TObject* object) override;
    bool ReadReferences(TspRefBlock& block, TObject* object) override;
};

class TdimLevelDimensionLegacyWriter : public TwVisualWriter
{
    SY_CLASS(TdimLevelDimensionLegacyWriter, TwVisualWriter)
public:
    TdimLevelDimensionLegacyWriter();
    void Write(TObject* object) override;
};

} // namespace sy
