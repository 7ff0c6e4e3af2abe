#pragma once
// Free texts of floor plans and wall elevations: a single-line text and a
// multi-line text, both figures with an anchor, an angle, a text height, a
// text crayon and a horizontal and vertical alignment. Moved into another
// coordinate system, mirrored or scaled, a text stays readable: it never
// runs from right to left or downwards. Multi-line texts lay out their lines
// with the text layout utilities.

#include "Geometry2D/geoPoint2D.h"
#include "Model/Figures/modFigures2D.h"
#include "Persistence/spFilers.h"
#include "Views/visPainters.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sy
{

class TgeoPolygon2D;
class Tv2dCanvas;
class Tv2dList;
class TvisSingleCrayon;

class TmodTextBase : public TmodFigure2D, public ICoordSystemConvertible
{
    SY_CLASS(TmodTextBase, TmodFigure2D)
public:
    TmodTextBase();
    ~TmodTextBase() override;

    void Initialize() override;
    void GetDefaultLayer(std::string& text) override { text = "Texte"; }
    bool LiesInBox(const TgeoBoundingBox2D& box) override;
    void Translate(double dx, double dy) override;
    void ScaleXY(double sx, double sy) override;
    void Rotate(const TgeoPoint2D* centre, double angle) override;
    void MirrorAtPoint(double x, double y) override;
    void MirrorAtLine(const TgeoLine2D& line) override;
    void Transform(const TgeoTransform2D& transform) override;

    virtual void SetCrayonName(const std::string& name);
    std::string GetCrayonName() const;
    virtual void SetTextHeight(double height);
    virtual std::string GetText() const = 0;
    virtual void SetText(const std::string& text) = 0;
    virtual double GetLineSpacing() const { return 0; }
    virtual void SetLineSpacing(double) {}
    // The outline of the laid-out text at the scale (pixels per unit), for
    // picking; none for an empty text.
    virtual std::unique_ptr<TgeoPolygon2D> GetOutline(double scale) = 0;
    // The laid-out width, on the canvas or a measuring one at the scale.
    virtual double GetTextWidth(Tv2dCanvas* canvas, double scale) = 0;
    virtual std::vector<std::string> GetLines() const = 0;
    virtual void SetLines(const std::vector<std::string>& lines) = 0;

    // The sign of the y axis the owner draws the text in: plans -1,
    // elevations +1; the canvas's (or +1) without such an owner.
    double GetYDirection(const Tv2dCanvas* canvas);

    // ICoordSystemConvertible: never right to left, never downwards; a
    // mirroring system swaps left and right alignment.
    void ToLocal(const TgeoTransform2D& system) override;

    // TwObject
    void AssignFrom(TwObject* source) override;
    void AddSpatialEntries(TwSpatialObjectLocation& location, TwVisual* container) override;

    double Angle = 0;
    TgeoPoint2D Anchor;
    double TextHeight = 0.2;
    uint8_t HorzAlign = 0;
    uint8_t VertAlign = 0;

protected:
    TvisSingleCrayon* TextCrayon() const;
    // The anchor and angle mirrored through the direction point's image.
    void MirrorDirection(const TgeoPoint2D& a, const TgeoPoint2D& b);
    template <class F> void Changing(F&& change)
    {
        BeginChange(0);
        try
        {
            change();
        }
        catch (...)
        {
            EndChange();
            throw;
        }
        EndChange();
    }
};

class TmodText2D : public TmodTextBase
{
    SY_CLASS(TmodText2D, TmodTextBase)
public:
    void GetTypeName(std::string& text) override { text = "Text"; }
    void GetDescription(std::string& text) override { text = "Text"; }
    void Initialize() override;
    void PaintFigure(Tv2dViewManager& viewManager, TObject* owner) override;
    void SetTextHeight(double height) override;
    std::string GetText() const override { return Text; }
    void SetText(const std::string& text) override;
    std::unique_ptr<TgeoPolygon2D> GetOutline(double scale) override;
    double GetTextWidth(Tv2dCanvas* canvas, double scale) override;
    std::vector<std::string> GetLines() const override { return {Text}; }
    void SetLines(const std::vector<std::string>& lines) override;
    void AssignFrom(TwObject* source) override;

    std::string Text = "Text";
    bool HasOwnHeight = false;
};

class TmodCustomMultiLineText : public TmodTextBase
{
    SY_CLASS(TmodCustomMultiLineText, TmodTextBase)
public:
    void Initialize() override;
    // Inside a block: the lines and the two grips.
    void PaintFigure(Tv2dViewManager& viewManager, TObject* owner) override;
    // One text display object per line (what the painter draws).
    void AddLineObjects(Tv2dViewManager& viewManager, TObject* owner);
    // A crayon with a world height gives the text its height.
    void SetCrayonName(const std::string& name) override;
    // Every line followed by one blank.
    std::string GetText() const override;
    void SetText(const std::string& text) override;
    double GetLineSpacing() const override { return LineSpacing; }
    void SetLineSpacing(double spacing) override;
    std::unique_ptr<TgeoPolygon2D> GetOutline(double scale) override;
    double GetTextWidth(Tv2dCanvas* canvas, double scale) override;
    std::vector<std::string> GetLines() const override { return Lines; }
    void SetLines(const std::vector<std::string>& lines) override;
    void AssignFrom(TwObject* source) override;

    // One text per line, laid out by the text layout utilities (the caller
    // owns the list).
    std::unique_ptr<Tv2dList> BuildTextObjects(const Tv2dCanvas* canvas);

    virtual void AddDefaultLines() {}
    virtual void SetDefaultCrayon() {}

    double LineSpacing = 0;
    std::vector<std::string> Lines;
};

class TmodMultiLineText : public TmodCustomMultiLineText
{
    SY_CLASS(TmodMultiLineText, TmodCustomMultiLineText)
public:
    void GetTypeName(std::string& text) override { text = "Mehrzeiliger Text"; }
    void GetDescription(std::string& text) override { text = "Mehrzeiliger Text"; }
    void AddDefaultLines() override { Lines = {"Text"}; }
    void SetDefaultCrayon() override { SetCrayonName(FreeTextCrayon); }

    static constexpr const char* FreeTextCrayon = "Freitext";
};

class TmodText2DPainter : public TvisPainter
{
    SY_CLASS(TmodText2DPainter, TvisPainter)
public:
    TmodText2DPainter() : TvisPainter(TmodText2D::StaticClass(), true) {}
    void PaintObject(TObject* object, Tv2dViewManager& viewManager, TObject* owner,
                     TvisPainterList& list) override;
};

class TmodMultiLineTextPainter : public TvisPainter
{
    SY_CLASS(TmodMultiLineTextPainter, TvisPainter)
public:
    TmodMultiLineTextPainter() : TvisPainter(TmodMultiLineText::StaticClass(), true) {}
    void PaintObject(TObject* object, Tv2dViewManager& viewManager, TObject* owner,
                     TvisPainterList& list) override;
};

// "modText2D" 1.1 and "MOD_MULTILINE_TEXT" 1.0 below "modFig2D".
class TmodText2DReader : public TmodFigure2DReader
{
    SY_CLASS(TmodText2DReader, TmodFigure2DReader)
public:
    TmodText2DReader();
    bool ReadData(TspDataBlock& block, TObject* object) override;
};

class TmodText2DWriter : public TmodFigure2DWriter
{
    SY_CLASS(TmodText2DWriter, TmodFigure2DWriter)
public:
    TmodText2DWriter();
    void Write(TObject* object) override;
};

class TmodMultiLineTextReader : public TmodFigure2DReader
{
    SY_CLASS(TmodMultiLineTextReader, TmodFigure2DReader)
public:
    TmodMultiLineTextReader();
    bool ReadData(TspDataBlock& block, TObject* object) override;
};

class TmodMultiLineTextWriter : public TmodFigure2DWriter
{
    SY_CLASS(TmodMultiLineTextWriter, TmodFigure2DWriter)
public:
    TmodMultiLineTextWriter();
    void Write(TObject* object) override;
};

// The text angle a direction (dx, dy) gives, kept readable: east and west
// 0, north and south pi/2, otherwise the direction turned into the right
// half, never pointing down.
double ReadableTextAngle(double dx, double dy);

// A text crayon of free texts and text boxes: the height in world units,
// black (white in "CAD"), bold in the selection colour while selected,
// black on paper.
std::unique_ptr<class Tv2dAttrib> CreateFreeTextCrayon(double height);

// The "Freitext" crayon, filers, classes and painters.
void RegisterTexts2D(TspFilerHierarchy& hierarchy);

} // namespace sy
