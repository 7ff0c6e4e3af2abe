#pragma once
// Display objects of printed report tables: a cell (background and text
// lines made by the text service) and its frame (border lines drawn above
// the cells). They keep crayon names only and build what they draw at every
// draw. Report pages have y growing downward.

#include "v2d/v2dObjects.h"

#include "Geometry2D/geoPoint2D.h"

#include <array>
#include <memory>
#include <string>

namespace sy
{

class Tv2dPolygon;

class Tv2dReportTableCellAttribs
{
public:
    double TextHeight = 0;
    std::string FontName;
    uint8_t FillStyle = 0;
    int32_t TextColor = 0;
    int32_t FillColor = 0;
    uint8_t FontStyle = 0;
    // 0 left, 1 top, 2 right, 3 bottom border, 4 unused, 5 text, 6 fill.
    std::array<std::string, 7> Crayons;

    void Assign(const Tv2dReportTableCellAttribs& source) { *this = source; }
    std::string GetCrayon(int index) const;
    void SetCrayon(int index, const std::string& name);
};

class Tv2dReportTableCellPart : public Tv2dObject
{
    SY_CLASS(Tv2dReportTableCellPart, Tv2dObject)

public:
    Tv2dReportTableCellPart();
    ~Tv2dReportTableCellPart() override;

    double Height = 0;
    double Width = 0;
    std::unique_ptr<Tv2dReportTableCellAttribs> Attribs;
    TgeoPoint2D Origin;

    void SetBounds(double x, double y, double width, double height);

    bool HasExtent() const override { return true; }
    double GetDistance(Tv2dCanvas*, double, double) override { return 1e10; }
    bool IsInsideBox(const TgeoBoundingBox2D& box, Tv2dCanvas* canvas) override;
    bool CrossesBox(const TgeoBoundingBox2D& box, Tv2dCanvas* canvas) override;
    void Assign(const Tv2dObject& source) override;
    void AddBounds(TgeoBoundingBox2D& box, Tv2dCanvas* canvas) override;
    void AddToClipRegion(Tv2dClipRegion& region, Tv2dCanvas& canvas) override;
    void Transform(const TgeoTransform2D& transformation) override;
    bool MatchesKind(uint16_t) const override { return false; }
    int GetDimension() const override { return 2; }
};

class Tv2dReportTableCellFrame : public Tv2dReportTableCellPart
{
    SY_CLASS(Tv2dReportTableCellFrame, Tv2dReportTableCellPart)

public:
    // Sides left, right, bottom, top; a side without crayon name is skipped.
    void DrawFrame(Tv2dCanvas& canvas);
    std::unique_ptr<Tv2dObject> Clone() const override;
    void Draw(Tv2dCanvas& canvas) override;
    void DrawOutline(Tv2dCanvas& canvas) override { Draw(canvas); }
};

class Tv2dReportTableCell : public Tv2dReportTableCellPart
{
    SY_CLASS(Tv2dReportTableCell, Tv2dReportTableCellPart)

public:
    Tv2dReportTableCell();
    ~Tv2dReportTableCell() override;

    std::unique_ptr<Tv2dPolygon> Background;
    std::string Text;
    double Margin = 0.1;
    uint8_t HorzAlign = 0;
    uint8_t VertAlign = 2;
    double LineDistance = 0.1;
    bool WordWrap = true;
    bool NoBackground = false;

    void SetCell(const std::string& text, double x, double y, double width, double height);
    void DrawBackground(Tv2dCanvas& canvas);
    // Needs the text service; without it nothing is drawn.
    void DrawText(Tv2dCanvas& canvas);

    std::unique_ptr<Tv2dObject> Clone() const override;
    void Assign(const Tv2dObject& source) override;
    void Draw(Tv2dCanvas& canvas) override;
    void DrawOutline(Tv2dCanvas& canvas) override { Draw(canvas); }
};

} // namespace sy
