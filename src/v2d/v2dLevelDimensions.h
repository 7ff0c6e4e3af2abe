#pragma once
// The vertical height dimension of wall elevations: a vertical line with a
// tick at every measured height, a signed level text at each tick and the
// height between consecutive ticks turned upright along the line.

#include "Geometry2D/geoLine2D.h"
#include "Geometry2D/geoPoint2D.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sy
{

class Tv2dCanvas;
class Tv2dList;
class Tv2dViewManager;
class TgeoBoundingBox2D;
class TObject;

class Tv2dLevelDimension
{
public:
    Tv2dLevelDimension();
    ~Tv2dLevelDimension();
    Tv2dLevelDimension(const Tv2dLevelDimension&) = delete;
    Tv2dLevelDimension& operator=(const Tv2dLevelDimension&) = delete;

    std::string LineCrayon;
    std::string LevelTextCrayon;
    std::string HeightTextCrayon;
    double TickLength = 0;
    double Overhang = 0;
    uint8_t Side = 0;
    uint8_t ShiftHeights = 0;
    TgeoPoint2D Reference;
    std::vector<TgeoPoint2D> Measured;
    std::vector<TgeoPoint2D> Projected;
    TgeoLine2D OverallLine;
    double ValueFactor = 0;
    double HeightTextSize = 0;
    double LevelTextSize = 0;
    int32_t Decimals = 0;
    std::vector<TgeoLine2D> Segments;

    void SetPoints(const TgeoPoint2D& reference, const std::vector<TgeoPoint2D>& points, double tolerance);
    void Reset();
    void SetSide(uint8_t side) { Side = side; }
    void SetTickLength(double length) { TickLength = length; }
    void SetValueFactor(double factor) { ValueFactor = factor; }
    void SetOverhang(double overhang) { Overhang = overhang; }
    void SetLineCrayon(const std::string& name) { LineCrayon = name; }
    void SetDecimals(int32_t decimals) { Decimals = decimals; }
    void SetLevelTextCrayon(const std::string& name) { LevelTextCrayon = name; }
    void SetHeightTextCrayon(const std::string& name) { HeightTextCrayon = name; }
    void SetShiftHeights(uint8_t flag) { ShiftHeights = flag; }
    bool IsEmpty() const { return Projected.empty(); }

    std::unique_ptr<Tv2dList> BuildLines();
    std::unique_ptr<Tv2dList> BuildLevelTexts(Tv2dCanvas* canvas);
    std::unique_ptr<Tv2dList> BuildHeightTexts(Tv2dCanvas* canvas);
    void AddToView(Tv2dViewManager& viewManager, TObject* owner, int32_t level, bool withHeightTexts,
                   bool withLevelTexts);
    void AddObjectBounds(TgeoBoundingBox2D& box, bool withHeightTexts, bool withLevelTexts,
                         Tv2dCanvas* canvas);

    // "+" and the value for a level above zero, the value alone otherwise.
    // The sign follows the written number: a level that rounds to zero
    // reads "0", never "+0".
    std::string LevelText(double level) const;
    std::string HeightText(double height) const;

private:
    void Recompute(double tolerance);
};

} // namespace sy
