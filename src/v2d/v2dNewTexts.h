#pragma once
// Scaled texts: a string from a text provider, placed by an anchor, the
// 3 x 4 alignment grid, an angle and a reading direction, with a height per
// draw variant in world units or pixels; and the dimension value pair whose
// last digit is raised.

#include "v2d/v2dObjects.h"

#include "v2d/Attribs/v2dExtTextAttribs.h"

#include "Geometry2D/geoPoint2D.h"

#include <memory>
#include <string>

namespace sy
{

class Tv2dTextMetric;
class TgeoPolygon2D;

class Tv2dTextProvider
{
public:
    virtual ~Tv2dTextProvider() = default;
    virtual std::unique_ptr<Tv2dTextProvider> Clone() const = 0;
    virtual std::string GetText() const = 0;
};

class Tv2dStaticTextProvider : public Tv2dTextProvider
{
public:
    explicit Tv2dStaticTextProvider(std::string text) : Text(std::move(text)) {}
    std::string Text;
    std::unique_ptr<Tv2dTextProvider> Clone() const override
    {
        return std::make_unique<Tv2dStaticTextProvider>(Text);
    }
    std::string GetText() const override { return Text; }
};

class Tv2dNewText : public Tv2dObject
{
    SY_CLASS(Tv2dNewText, Tv2dObject)

public:
    // Fixed scales (pixels per world unit) of the measuring operations.
    static constexpr double MeasureScale = 10000;
    static constexpr double BoxScale = 1000;
    static constexpr double BoundsScale = 2000;

    explicit Tv2dNewText(bool pickable);
    ~Tv2dNewText() override;

    std::unique_ptr<Tv2dFontHeight> FontHeight;
    std::unique_ptr<Tv2dTextProvider> Provider;
    uint8_t VertAlign = 3;
    uint8_t HorzAlign = 0;
    TgeoPoint2D Anchor;
    double Angle = 0;
    double Direction = 1.0;

    // Direction: +1 for 0 and above, -1 below.
    void SetText(const std::string& text, double x, double y, double angle, double direction);
    void SetTextString(const std::string& text);
    std::string GetText() const;
    void SetFontHeight(std::unique_ptr<Tv2dFontHeight> height) { FontHeight = std::move(height); }
    void SetPixelHeight(int32_t pixels);
    void SetHorzAlign(uint8_t code) { HorzAlign = code; }
    void SetVertAlign(uint8_t code) { VertAlign = code; }
    // Takes the height of a screen or print text crayon (none when the
    // crayon has none); other crayons leave the height alone.
    void AdoptCrayonHeight();

    // Measures; a nil canvas answers empty (0, nullptr).
    double GetTextWidth(Tv2dCanvas* canvas);
    double GetTextHeight(Tv2dCanvas* canvas);
    std::unique_ptr<TgeoPolygon2D> GetOutline(Tv2dCanvas* canvas);
    std::unique_ptr<TgeoBoundingBox2D> GetTextBox(Tv2dCanvas* canvas);
    std::unique_ptr<Tv2dTextMetric> GetTextMetric(Tv2dCanvas* canvas);
    // The laid-out grid at a scale (0: the canvas's own).
    Tv2dTextMetric LayoutAt(Tv2dCanvas& canvas, double scale);
    // Whether the world size depends on the view scale only by pixel
    // rounding (vector heights, and every height on paper).
    bool HasWorldSize(const Tv2dCanvas& canvas) const;

    void SetAttrib(std::unique_ptr<Tv2dAttrib> attrib) override;
    void ApplyAttrib(Tv2dCanvas& canvas) override;
    void RestoreAttrib(Tv2dCanvas& canvas) override;
    bool HasExtent() const override { return false; }
    double GetDistance(Tv2dCanvas* canvas, double x, double y) override;
    bool IsInsideBox(const TgeoBoundingBox2D& box, Tv2dCanvas* canvas) override;
    bool CrossesBox(const TgeoBoundingBox2D& box, Tv2dCanvas* canvas) override;
    std::unique_ptr<Tv2dObject> Clone() const override;
    void Assign(const Tv2dObject& source) override;
    void AddBounds(TgeoBoundingBox2D& box, Tv2dCanvas* canvas) override;
    uint8_t KeepsDirtyBounds(const Tv2dCanvas& canvas) const override;
    void AddDirtyBounds(TgeoBoundingBox2D& box, Tv2dCanvas* canvas) override;
    void AddToClipRegion(Tv2dClipRegion& region, Tv2dCanvas& canvas) override;
    void Draw(Tv2dCanvas& canvas) override;
    void DrawOutline(Tv2dCanvas& canvas) override;
    void Transform(const TgeoTransform2D& transformation) override;
    void SetAttribNode(Tv2dAttribNode* node) override;
    void SetCrayon(const std::string& name) override;
    bool MatchesKind(uint16_t kindMask) const override;
    int GetDimension() const override { return 2; }
};

class Tv2dNewDimText : public Tv2dObject
{
    SY_CLASS(Tv2dNewDimText, Tv2dObject)

public:
    explicit Tv2dNewDimText(bool pickable);
    ~Tv2dNewDimText() override;

    TgeoPoint2D Anchor;
    uint8_t VertAlign = 0;
    uint8_t HorzAlign = 0;
    std::unique_ptr<Tv2dNewText> MainText;
    std::unique_ptr<Tv2dNewText> DigitText;

    void SetText(const std::string& mainText, const std::string& digitText, double x, double y, double angle,
                 double direction);
    void SetVertAlign(uint8_t code) { VertAlign = code; }
    void SetHorzAlign(uint8_t code) { HorzAlign = code; }
    void SetFontHeight(std::unique_ptr<Tv2dFontHeight> height);
    void GetExtents(Tv2dCanvas& canvas, double& width, double& height);

    void SetState(uint8_t state) override;
    void SetAttrib(std::unique_ptr<Tv2dAttrib> attrib) override;
    bool HasExtent() const override { return false; }
    double GetDistance(Tv2dCanvas* canvas, double x, double y) override;
    bool IsInsideBox(const TgeoBoundingBox2D& box, Tv2dCanvas* canvas) override;
    bool CrossesBox(const TgeoBoundingBox2D& box, Tv2dCanvas* canvas) override;
    std::unique_ptr<Tv2dObject> Clone() const override;
    void Assign(const Tv2dObject& source) override;
    void AddBounds(TgeoBoundingBox2D& box, Tv2dCanvas* canvas) override;
    void AddDirtyBounds(TgeoBoundingBox2D& box, Tv2dCanvas* canvas) override;
    void AddToClipRegion(Tv2dClipRegion& region, Tv2dCanvas& canvas) override;
    void Prepare(Tv2dCanvas& canvas) override;
    void Draw(Tv2dCanvas& canvas) override;
    void DrawOutline(Tv2dCanvas& canvas) override;
    void Transform(const TgeoTransform2D& transformation) override;
    void SetAttribNode(Tv2dAttribNode* node) override;
    void SetCrayon(const std::string& name) override;
    void ReleaseAttrib() override;
    bool MatchesKind(uint16_t kindMask) const override;
    int GetDimension() const override { return 2; }
};

// Makes the read-out texts of help lines scaled texts: the program calls it
// at start (after the engine's own registration); UnregisterNewTextFactories
// removes the factory again.
void RegisterNewTextFactories();
void UnregisterNewTextFactories();

// Direction angle under a transformation: the image of the direction,
// negated when the transformation mirrors (so a text keeps reading forward).
double v2dTransformTextAngle(const TgeoTransform2D& transformation, double angle);

} // namespace sy
