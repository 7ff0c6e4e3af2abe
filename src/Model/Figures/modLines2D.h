#pragma once
// The line figure: a segment, a ray or a straight line, with an optional
// arrow head at either end (named arrow depiction variants), its painter,
// its record and the controller that drags its two end points.

#include "Controllers/ctrlGripControllers.h"
#include "Model/Figures/modGeometry2D.h"
#include "Views/visPainters.h"

#include <string>

namespace sy
{

class TgeoLine2D;
class TvisSingleCrayon;

class TmodLine2D : public TmodGeometry2D
{
    SY_CLASS(TmodLine2D, TmodGeometry2D)
public:
    // The kinds of the record: 0 segment, 1 ray, 2 straight line.
    enum : int
    {
        lkSegment = 0,
        lkRay = 1,
        lkStraight = 2
    };

    TmodLine2D();
    ~TmodLine2D() override;

    TgeoLine2D& GetLine() const;
    int GetKind() const;
    // A new geometry of the kind through the same two points; kinds other
    // than 0, 1 and 2 change nothing.
    void SetKind(int kind);
    TvisSingleCrayon* GetLineCrayon() const;

    // TmodFigure2D
    void GetTypeName(std::string& text) override { text = "Linie"; }
    void GetDefaultLayer(std::string& text) override { text = "Linien"; }
    void Initialize() override;
    bool LiesInBox(const TgeoBoundingBox2D& box) override;
    void PaintFigure(Tv2dViewManager& viewManager, TObject* owner) override;

    // TwObject, TwVisual
    void AssignFrom(TwObject* source) override;
    void GetDescription(std::string& text) override { text = "Linie"; }
    void AddSpatialEntries(TwSpatialObjectLocation& location, TwVisual* owner) override;

    std::string StartArrow;
    std::string EndArrow;
};

// Draws a line with its arrows, its two grips, at level 80 (arrows 81).
class TmodLine2DPainter : public TvisPainter
{
    SY_CLASS(TmodLine2DPainter, TvisPainter)
public:
    TmodLine2DPainter() : TvisPainter(TmodLine2D::StaticClass(), true) {}
    void PaintObject(TObject* object, Tv2dViewManager& viewManager, TObject* owner,
                     TvisPainterList& list) override;
};

// Drags grip 0 (the start point) or grip 1 (the end point).
class TmodLineGripController : public TGripController
{
    SY_CLASS(TmodLineGripController, TGripController)
public:
    TmodLineGripController(TObject* object, TObject* context) : TGripController(object, context) {}
    void PaintPreview() override;
    void ApplyDrag() override;
};

// Tags of "modLine2D".
constexpr uint32_t kmodLineKindTag = 0x1000000A;
constexpr uint32_t kmodLineArrowsTag = 0x10000013;

// "modLine2D" 1.0 below "modGeo2D".
class TmodLine2DReader : public TmodGeometry2DReader
{
    SY_CLASS(TmodLine2DReader, TmodGeometry2DReader)
public:
    TmodLine2DReader();
    bool ReadData(TspDataBlock& block, TObject* object) override;
};

class TmodLine2DWriter : public TmodGeometry2DWriter
{
    SY_CLASS(TmodLine2DWriter, TmodGeometry2DWriter)
public:
    TmodLine2DWriter();
    void Write(TObject* object) override;
};

// Adds the display arrows of one arrow end: the outline arrow, then the
// filled one, both in the look of the named variant. Lines, polylines and
// figure outlines share it.
void AddFigureArrow(Tv2dViewManager& viewManager, TObject* owner, const std::string& variant, double x,
                    double y, double dx, double dy, int32_t level, bool withFill);

} // namespace sy
