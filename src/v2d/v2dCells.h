#pragma once
// Table cells: a filled background, any of four border sides and one text
// placed inside by alignment codes, a margin and an indent, clipped to the
// cell; and text frames, cells whose text is broken into lines that fit the
// width and stacked by the frame's alignment and line spacing.

#include "v2d/v2dObjects.h"

#include "Geometry2D/geoPoint2D.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace sy
{

class Tv2dText;
class Tv2DFillAttrib;

// Breaks a frame text into lines of at most `available` pixels measured by
// `measure`. A carriage return ends a line, "|" marks where a word may be
// split with a hyphen; neither is drawn. The last character is never
// measured. A frame narrower than one character gets one character per
// line.
std::vector<std::string> v2dBreakLines(const std::string& text, int32_t available,
                                       const std::function<int32_t(const std::string&)>& measure);
// The text without carriage returns and "|".
std::string v2dStripFrameMarks(const std::string& text);

class Tv2dCell : public Tv2dObject
{
    SY_CLASS(Tv2dCell, Tv2dObject)

public:
    explicit Tv2dCell(bool pickable);
    ~Tv2dCell() override;

    bool NoBackground = false;
    bool ClipText = true;
    double Margin = 0;
    double Indent = 0;
    std::unique_ptr<Tv2dText> Text;
    TgeoPoint2D Origin;
    std::unique_ptr<Tv2DFillAttrib> Fill;
    double Width = 0;
    double Height = 0;
    std::array<bool, 4> Borders{false, false, false, false};

    void SetCell(const std::string& text, double x, double y, double w, double h);
    void SetCellWithHeight(const std::string& text, double x, double y, double w, double h,
                           double textHeight);
    // Top, left, bottom, right: sides 2, 3, 0, 1.
    void SetBorders(bool top, bool left, bool bottom, bool right);
    bool GetBorder(int side) const { return side >= 0 && side < 4 && Borders[size_t(side)]; }
    void SetNoBackground(bool flag) { NoBackground = flag; }

    virtual uint8_t GetVertAlign() const;
    virtual uint8_t GetHorzAlign() const;
    virtual void SetVertAlign(uint8_t code);
    virtual void SetHorzAlign(uint8_t code);
    virtual void DrawText(Tv2dCanvas& canvas);
    virtual void DrawBorders(Tv2dCanvas& canvas);
    virtual void DrawBackground(Tv2dCanvas& canvas);

    void SetAttrib(std::unique_ptr<Tv2dAttrib> attrib) override;
    bool HasExtent() const override { return true; }
    double GetDistance(Tv2dCanvas*, double, double) override { return 1e10; }
    bool IsInsideBox(const TgeoBoundingBox2D& box, Tv2dCanvas* canvas) override;
    bool CrossesBox(const TgeoBoundingBox2D& box, Tv2dCanvas* canvas) override;
    std::unique_ptr<Tv2dObject> Clone() const override;
    void Assign(const Tv2dObject& source) override;
    void AddBounds(TgeoBoundingBox2D& box, Tv2dCanvas* canvas) override;
    void AddToClipRegion(Tv2dClipRegion& region, Tv2dCanvas& canvas) override;
    void Draw(Tv2dCanvas& canvas) override;
    void DrawOutline(Tv2dCanvas& canvas) override;
    void Transform(const TgeoTransform2D& transformation) override;
    void SetAttribNode(Tv2dAttribNode* node) override;
    bool MatchesKind(uint16_t) const override { return false; }
    int GetDimension() const override { return 2; }

protected:
    // Runs the drawing clipped to the cell when ClipText is set.
    void WithTextClip(Tv2dCanvas& canvas, const std::function<void()>& draw);
};

class Tv2dTextFrame : public Tv2dCell
{
    SY_CLASS(Tv2dTextFrame, Tv2dCell)

public:
    explicit Tv2dTextFrame(bool pickable);

    double LineSpacing = 0.02;
    uint8_t HorzAlign = 0;
    uint8_t VertAlign = 3;
    bool WordWrap = true;

    void SetFixedTextHeight(bool flag);
    // New texts, one per line.
    std::vector<std::unique_ptr<Tv2dText>> BreakLines(Tv2dCanvas& canvas);
    void LayoutLine(Tv2dCanvas& canvas, Tv2dText& text, const std::string& line, int index);
    void DrawLines(Tv2dCanvas& canvas);
    void DrawSingle(Tv2dCanvas& canvas);

    uint8_t GetVertAlign() const override { return VertAlign; }
    uint8_t GetHorzAlign() const override { return HorzAlign; }
    void SetVertAlign(uint8_t code) override { VertAlign = code; }
    void SetHorzAlign(uint8_t code) override { HorzAlign = code; }
    void DrawText(Tv2dCanvas& canvas) override;
    void SetAttrib(std::unique_ptr<Tv2dAttrib> attrib) override;
    std::unique_ptr<Tv2dObject> Clone() const override;
    void Assign(const Tv2dObject& source) override;
    void Transform(const TgeoTransform2D& transformation) override;
    void SetAttribNode(Tv2dAttribNode* node) override;
};

} // namespace sy
