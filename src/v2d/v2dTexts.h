#pragma once
// The plain single-line text: a string drawn with the rotated font output at
// an insertion point and an angle, placed by a horizontal and a vertical
// alignment. Its size depends on the canvas, so it has no world extent of
// its own and is picked only inside its box.

#include "v2d/v2dObjects.h"

#include "v2d/Attribs/v2dTextAttribs.h"

#include "Geometry2D/geoPoint2D.h"

#include <array>
#include <memory>
#include <string>

namespace sy
{

class TgeoPolygon2D;

class Tv2dText : public Tv2dObject
{
    SY_CLASS(Tv2dText, Tv2dObject)

public:
    explicit Tv2dText(bool pickable);
    ~Tv2dText() override;

    int32_t Anchor = 7;
    bool FixedHeight = false;
    std::unique_ptr<Tv2dTextHeight> Height;
    std::string Text;
    uint8_t VertAlign = 3;
    uint8_t HorzAlign = 0;
    TgeoPoint2D Position;
    double Angle = 0;

    using TPoints = std::array<TgeoPoint2D, 12>;

    void SetText(const std::string& text, double x, double y, double angle);
    void SetAngle(double angle) { Angle = angle; }
    void SetX(double x) { Position.X = x; }
    void SetY(double y) { Position.Y = y; }
    void SetHorzAlign(uint8_t value);
    void SetVertAlign(uint8_t value);
    void SetHeight(double height);
    void SetUseFixedHeight(bool flag) { FixedHeight = flag; }
    Tv2dTextHeight& GetHeightObject() const;
    double GetHeightValue() const { return GetHeightObject().Height; }
    double GetFontHeight(const Tv2dCanvas& canvas) const { return GetHeightObject().GetWorldHeight(canvas); }
    void MeasureText(Tv2dCanvas& canvas, double& width, double& height);
    void GetAscentDescent(Tv2dCanvas& canvas, double& ascent, double& descent);
    TPoints Layout(Tv2dCanvas& canvas);
    void GetReferencePoint(Tv2dCanvas& canvas, double& x, double& y);
    std::unique_ptr<TgeoPolygon2D> GetOutline(Tv2dCanvas& canvas);
    double GetExtentHeight(Tv2dCanvas& canvas);

    bool HasExtent() const override { return false; }
    double GetDistance(Tv2dCanvas* canvas, double x, double y) override;
    bool IsInsideBox(const TgeoBoundingBox2D& box, Tv2dCanvas* canvas) override;
    bool CrossesBox(const TgeoBoundingBox2D& box, Tv2dCanvas* canvas) override;
    std::unique_ptr<Tv2dObject> Clone() const override;
    void Assign(const Tv2dObject& source) override;
    void AddBounds(TgeoBoundingBox2D& box, Tv2dCanvas* canvas) override;
    void AddToClipRegion(Tv2dClipRegion& region, Tv2dCanvas& canvas) override;
    void Draw(Tv2dCanvas& canvas) override;
    void DrawOutline(Tv2dCanvas& canvas) override;
    void Transform(const TgeoTransform2D& transformation) override;
    bool MatchesKind(uint16_t kindMask) const override { return IsPickable() && (kindMask & okTexts) != 0; }
    int GetDimension() const override { return 2; }

private:
    void UpdateAnchor();
};

} // namespace sy
