#pragma once
// The circle and arc figures: their geometry only, drawn in the line crayon
// of their choice, with grips for picking and snapping (no controller drags
// them).

#include "Model/Figures/modGeometry2D.h"
#include "Views/visPainters.h"

#include <string>

namespace sy
{

class TgeoArc2D;
class TgeoCircle2D;
class TvisSingleCrayon;

class TmodCircle2D : public TmodGeometry2D
{
    SY_CLASS(TmodCircle2D, TmodGeometry2D)
public:
    TgeoCircle2D& GetCircle() const;
    TvisSingleCrayon* GetLineCrayon() const;

    // TmodFigure2D
    void GetTypeName(std::string& text) override { text = "Kreis"; }
    void GetDefaultLayer(std::string& text) override { text = "Kreise"; }
    void Initialize() override;
    bool LiesInBox(const TgeoBoundingBox2D& box) override;
    void PaintFigure(Tv2dViewManager& viewManager, TObject* owner) override;

    // TwObject, TwVisual
    void GetDescription(std::string& text) override { text = "Kreis"; }
    void AddSpatialEntries(TwSpatialObjectLocation& location, TwVisual* owner) override;
};

class TmodArc2D : public TmodGeometry2D
{
    SY_CLASS(TmodArc2D, TmodGeometry2D)
public:
    TgeoArc2D& GetArc() const;
    TvisSingleCrayon* GetLineCrayon() const;

    // TmodFigure2D
    void GetTypeName(std::string& text) override { text = "Kreisbogen"; }
    void GetDefaultLayer(std::string& text) override { text = "Kreisbögen"; }
    void Initialize() override;
    bool LiesInBox(const TgeoBoundingBox2D& box) override;
    void PaintFigure(Tv2dViewManager& viewManager, TObject* owner) override;

    // TwObject, TwVisual
    void GetDescription(std::string& text) override { text = "Kreisbogen"; }
    // The chords of one degree around the arc, as line entries.
    void AddSpatialEntries(TwSpatialObjectLocation& location, TwVisual* owner) override;
    void GeometryRead() override;
};

// Angles read from a file may be any number of turns: they are brought into
// one turn (start before end), so that walking the arc in steps ends. Arcs
// with angles that are not finite stay as they are.
void ReduceArcAngles(TgeoArc2D& arc);

class TmodCircle2DPainter : public TvisPainter
{
    SY_CLASS(TmodCircle2DPainter, TvisPainter)
public:
    TmodCircle2DPainter() : TvisPainter(TmodCircle2D::StaticClass(), true) {}
    void PaintObject(TObject* object, Tv2dViewManager& viewManager, TObject* owner,
                     TvisPainterList& list) override;
};

class TmodArc2DPainter : public TvisPainter
{
    SY_CLASS(TmodArc2DPainter, TvisPainter)
public:
    TmodArc2DPainter() : TvisPainter(TmodArc2D::StaticClass(), true) {}
    void PaintObject(TObject* object, Tv2dViewManager& viewManager, TObject* owner,
                     TvisPainterList& list) override;
};

// "modCircle2D" and "modArc2D" 1.0 below "modGeo2D": levels without data of
// their own.
class TmodCircle2DReader : public TmodGeometry2DReader
{
    SY_CLASS(TmodCircle2DReader, TmodGeometry2DReader)
public:
    TmodCircle2DReader(const TClassInfo& figureClass, const char* tag)
        : TmodGeometry2DReader(figureClass, tag, 1, 0)
    {
    }
    bool ReadData(TspDataBlock&, TObject*) override { return false; }
};

class TmodCircle2DWriter : public TmodGeometry2DWriter
{
    SY_CLASS(TmodCircle2DWriter, TmodGeometry2DWriter)
public:
    TmodCircle2DWriter(const TClassInfo& figureClass, const char* tag)
        : TmodGeometry2DWriter(figureClass, tag, 1, 0)
    {
    }
    void Write(TObject*) override {}
};

} // namespace sy
