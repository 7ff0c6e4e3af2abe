#pragma once
// The linear dimension chain builder: measured points projected onto a
// dimension line, a text with the length of every segment between
// consecutive projections, and a bound mark at both ends of each. It builds
// display objects into a list or a view manager.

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
class Tv2dNewText;
class Tv2dViewManager;
class Tv2dVectorFontHeight;
class TgeoBoundingBox2D;
class TObject;

class Tv2dDimLine
{
public:
    Tv2dDimLine(double x, double y);
    ~Tv2dDimLine();
    Tv2dDimLine(const Tv2dDimLine&) = delete;
    Tv2dDimLine& operator=(const Tv2dDimLine&) = delete;

    TgeoPoint2D Orientation;
    uint8_t ShiftMode = 0;
    std::vector<TgeoPoint2D> Projected;
    std::vector<TgeoPoint2D> Measured;
    std::vector<TgeoLine2D> Segments;
    TgeoStraightLine2D DimensionLine;
    TgeoLine2D OverallLine;
    uint8_t TextStyle = 0;
    int32_t Decimals = 3;
    uint8_t BoundKind = 0;
    double ValueFactor = 1.0;
    double MarkSize = 0.01;
    double Overhang = 0;
    uint8_t SlashedByDefault = 1;
    std::unique_ptr<Tv2dVectorFontHeight> FontHeight;

    void AddPoint(const TgeoPoint2D& point) { AddPointXY(point.X, point.Y); }
    void AddPointXY(double x, double y);
    void SetDirection(double x1, double y1, double x2, double y2);
    void SetDirectionPoints(const TgeoPoint2D& p1, const TgeoPoint2D& p2)
    {
        SetDirection(p1.X, p1.Y, p2.X, p2.Y);
    }
    void ClearPoints();
    int GetPointCount() const { return int(Projected.size()); }
    const TgeoPoint2D* GetProjectedPoint(int index) const;
    double GetSegmentLength(int index) const;

    void SetShiftTexts(bool flag) { ShiftMode = flag ? 1 : 0; }
    void SetTextShiftMode(uint8_t mode) { ShiftMode = mode; }
    void SetTextStyle(uint8_t style) { TextStyle = style; }
    void SetDecimals(int32_t decimals) { Decimals = decimals; }
    void SetBoundStyle(uint8_t kind) { BoundKind = kind; }
    void SetValueFactor(double factor) { ValueFactor = factor; }
    void SetMarkSize(double size) { MarkSize = size; }
    void SetOverhang(double overhang) { Overhang = overhang; }
    void SetFontHeight(std::unique_ptr<Tv2dVectorFontHeight> height);

    // The forced-bounds switch: bound kind 0 is drawn as kind 1 while it is on.
    void SetForcedBounds(bool flag) { SlashedByDefault = flag ? 1 : 0; }

    // The overall line, the texts and the bound marks of the chain.
    void BuildObjects(Tv2dList& list, const std::string& crayon, const std::string& textCrayon, int side,
                      Tv2dCanvas* canvas);
    // The bound marks alone and the segment texts alone, as BuildObjects makes
    // them (nothing below two points).
    void BuildBounds(Tv2dList& list, const std::string& crayon, int side);
    void BuildTexts(Tv2dList& list, const std::string& textCrayon, Tv2dCanvas* canvas, int side);
    void AddToView(Tv2dViewManager& viewManager, const std::string& crayon, const std::string& textCrayon,
                   int side, int viewList, TObject* owner, int32_t level, TObject* tag);
    void AddObjectBounds(TgeoBoundingBox2D& box, const std::string& crayon, const std::string& textCrayon,
                         int side, Tv2dCanvas* canvas);
    bool HasCrowdedTexts(Tv2dCanvas* canvas, const std::string& textCrayon);
    double GetLineAngle();
    double TextAngle(int side);

    // Moves a crowded text off the line; false when it fits.
    bool ShiftText(Tv2dNewText& text, Tv2dCanvas& canvas, double length, int side, bool far);

    // Texts of a value v (the length times ValueFactor, rounded half to even).
    static std::string FormatDigit(int64_t v);
    static std::string FormatMetres(int64_t v);
    std::string FormatValue(double length) const;
    // L x ValueFactor rounded half to even (what the metre style writes).
    int64_t RoundedValue(double length) const;

private:
    void Recompute();
};

} // namespace sy
