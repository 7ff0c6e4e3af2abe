#pragma once
// View splitters: where a drawing is split into separate views, a
// horizontal or vertical straight line through a point with a small arrow,
// shown on screen only and dragged by its one grip.

#include "Controllers/ctrlGripControllers.h"
#include "Model/Figures/modFigures2D.h"
#include "Views/visPainters.h"

#include <memory>
#include <string>

namespace sy
{

class TmodSplitter2D : public TmodFigure2D
{
    SY_CLASS(TmodSplitter2D, TmodFigure2D)
public:
    TmodSplitter2D();
    ~TmodSplitter2D() override;

    TgeoPoint2D& GetPosition() const noexcept { return *Position; }

    // TmodFigure2D
    void GetTypeName(std::string& text) override { text = "Ansichtstrennlinie"; }
    void GetDefaultLayer(std::string& text) override { text = "Ansichtstrennlinien"; }
    void Initialize() override;
    void Translate(double dx, double dy) override;
    void ScaleXY(double sx, double sy) override;
    void Rotate(const TgeoPoint2D* centre, double angle) override;
    void MirrorAtPoint(double x, double y) override;
    void MirrorAtLine(const TgeoLine2D& line) override;
    void Transform(const TgeoTransform2D& transform) override;
    void PaintFigure(Tv2dViewManager& viewManager, TObject* owner) override;

    // TwObject
    void AssignFrom(TwObject* source) override;
    void GetDescription(std::string& text) override { text = "Ansichtstrenner"; }

    bool Horizontal = false;

private:
    template <class F> void ChangePosition(F&& change);
    std::unique_ptr<TgeoPoint2D> Position;
};

// The line and the arrow of a splitter at a point, for the figure and the
// preview of its drag.
void AddSplitterObjects(Tv2dViewManager& viewManager, TObject* owner, double x, double y, bool horizontal,
                        bool withCrayons, bool onTop);

class TmodSplitter2DPainter : public TvisPainter
{
    SY_CLASS(TmodSplitter2DPainter, TvisPainter)
public:
    TmodSplitter2DPainter() : TvisPainter(TmodSplitter2D::StaticClass(), true) {}
    void PaintObject(TObject* object, Tv2dViewManager& viewManager, TObject* owner,
                     TvisPainterList& list) override;
};

class TmodSplitterGripController : public TGripController
{
    SY_CLASS(TmodSplitterGripController, TGripController)
public:
    TmodSplitterGripController(TObject* object, TObject* context) : TGripController(object, context) {}
    void PaintPreview() override;
    void ApplyDrag() override;
};

// Tags of "modSplitter2D".
constexpr uint32_t kmodSplitterPointTag = 0x10000003;
constexpr uint32_t kmodSplitterHorizontalTag = 0x10000002;

// "modSplitter2D" 1.0 below "modFig2D".
class TmodSplitter2DReader : public TmodFigure2DReader
{
    SY_CLASS(TmodSplitter2DReader, TmodFigure2DReader)
public:
    TmodSplitter2DReader();
    bool ReadData(TspDataBlock& block, TObject* object) override;
};

class TmodSplitter2DWriter : public TmodFigure2DWriter
{
    SY_CLASS(TmodSplitter2DWriter, TmodFigure2DWriter)
public:
    TmodSplitter2DWriter();
    void Write(TObject* object) override;
};

// "modSplitterLine" and "modSplitterArrow", unless defined.
void DefineSplitterCrayons();

} // namespace sy
