#pragma once
// The gap dimension of wall elevations: the gaps between shells get bound
// marks and their widths, narrow gaps a single mark; the chained mode also
// dimensions the pieces between gaps and extra points.

#include "Geometry2D/geoPoint2D.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace sy
{

class Tv2dCanvas;
class Tv2dList;
class Tv2dViewManager;
class TgeoBoundingBox2D;
class TObject;

class Tv2dGapDimension
{
public:
    Tv2dGapDimension() { Reset(); }

    double Overhang = 0.2;
    double MarkSize = 0.2;
    double MinGapWidth = 0.01;
    std::string LineCrayon;
    std::string TextCrayon;
    double LineY = 0;
    uint8_t Chained = 0;
    std::vector<TgeoPoint2D> Points;
    std::vector<std::pair<double, double>> Gaps;
    uint8_t BoundKind = 0;

    void Reset();
    void SetOverhang(double v) { Overhang = v; }
    void SetMarkSize(double v) { MarkSize = v; }
    void SetMinGapWidth(double v) { MinGapWidth = v; }
    void SetLineCrayon(const std::string& v) { LineCrayon = v; }
    void SetTextCrayon(const std::string& v) { TextCrayon = v; }
    void SetLineY(double v) { LineY = v; }
    void SetChained(uint8_t v) { Chained = v; }
    void SetBoundKind(uint8_t v) { BoundKind = v; }

    // The chained mode's ascending parameters (unique within 0.001).
    std::vector<double> ChainParameters() const;
    // At least MinGapWidth wide, up to the rounding of the subtraction.
    bool IsWide(double a, double b) const;
    std::unique_ptr<Tv2dList> BuildObjects();
    void AddToView(Tv2dViewManager& viewManager, TObject* owner, int32_t level);
    void AddObjectBounds(TgeoBoundingBox2D& box, Tv2dCanvas* canvas);
};

} // namespace sy
