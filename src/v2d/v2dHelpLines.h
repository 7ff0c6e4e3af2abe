#pragma once
// The read-out of the measuring tool: a vertical and a horizontal measure
// line between two points, each with a text of its length, rebuilt for the
// canvas at every call.
//
// The texts are display objects of the text module that comes later; it
// registers a factory for them. While none is registered, help lines draw
// their measure lines without texts.

#include "v2d/v2dObjects.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace sy
{

class Tv2DFillAttrib;
class Tv2dLineAttrib;
class Tv2dTextAttrib;

// What a help line asks of its read-out text.
struct Tv2dHelpLineText
{
    std::string Text;
    double X = 0;
    double Y = 0;
    double Angle = 0;
    int HorzAlign = 1;
    int VertAlign = 0;
    int Direction = 1;
    Tv2dAttribNode* Crayon = nullptr; // to be held by the text
    int32_t PixelHeight = 10;
};

using Tv2dHelpLineTextFactory = std::function<std::unique_ptr<Tv2dObject>(const Tv2dHelpLineText&)>;
// nullptr removes the factory.
void RegisterHelpLineTextFactory(Tv2dHelpLineTextFactory factory);

class Tv2dHelpLine : public Tv2dObject
{
    SY_CLASS(Tv2dHelpLine, Tv2dObject)

public:
    explicit Tv2dHelpLine(bool pickable);
    ~Tv2dHelpLine() override;

    bool ShowArrows = false;
    Tv2dAttribNode* ArrowFill;
    int32_t ArrowHalfWidth = 0;
    int32_t ArrowLength = 0;
    double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
    Tv2dAttribNode* LineNode;
    int32_t TextHeight = 10;
    Tv2dAttribNode* TextNode;
    int32_t Precision = 12;
    int32_t Digits = 6;
    double Scale = 1.0;
    uint8_t VerticalTextSide = 0;
    uint8_t HorizontalTextSide = 0;

    void SetPoints(double x1, double y1, double x2, double y2);
    void SetArrows(int32_t length, int32_t halfWidth);
    void SetPrecision(int32_t n) { Precision = n; }
    void SetDigits(int32_t n) { Digits = n; }
    void SetScale(double factor) { Scale = factor; }
    void SetHorizontalTextSide(uint8_t side) { HorizontalTextSide = side; }
    void SetVerticalTextSide(uint8_t side) { VerticalTextSide = side; }
    Tv2DFillAttrib& GetArrowFillAttrib() const;
    Tv2dLineAttrib& GetLineAttrib() const;
    Tv2dTextAttrib& GetTextAttrib() const;
    // The measure lines and texts for the canvas (none without a canvas).
    std::vector<std::unique_ptr<Tv2dObject>> BuildParts(const Tv2dCanvas* canvas) const;
    std::string FormatLength(double value) const;

    bool IsInsideBox(const TgeoBoundingBox2D& box, Tv2dCanvas* canvas) override;
    bool CrossesBox(const TgeoBoundingBox2D& box, Tv2dCanvas* canvas) override;
    std::unique_ptr<Tv2dObject> Clone() const override;
    void Assign(const Tv2dObject& source) override;
    void AddBounds(TgeoBoundingBox2D& box, Tv2dCanvas* canvas) override;
    void AddToClipRegion(Tv2dClipRegion& region, Tv2dCanvas& canvas) override;
    void Draw(Tv2dCanvas& canvas) override;
    void DrawOutline(Tv2dCanvas& canvas) override;
    void Transform(const TgeoTransform2D&) override {}
    int GetDimension() const override { return 1; }

private:
    static void Hold(Tv2dAttribNode*& slot, Tv2dAttribNode* node);
};

} // namespace sy
