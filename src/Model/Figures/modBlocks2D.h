#pragma once
// DXF blocks: a figure that holds the figures of one block of an imported
// DXF file. It owns them, moves and transforms them together, paints them
// into a layer of its own name and keeps their common bounding box.
//
// Blocks nest (a DXF block may insert another). A block never holds itself,
// one of its own holders, or a figure another owner holds; and nesting is
// bounded, so that painting, bounding and freeing a nest stay short.

#include "Model/Figures/modFigures2D.h"
#include "Views/visPainters.h"

#include <memory>
#include <string>

namespace sy
{

class TgeoBoundingBox2D;
class TvisMultiCrayon;

// How deep DXF blocks may nest inside one another.
constexpr int kmodMaxBlockNesting = 32;

class TmodBlock2D : public TmodFigure2D
{
    SY_CLASS(TmodBlock2D, TmodFigure2D)
public:
    TmodBlock2D();
    ~TmodBlock2D() override;

    void Initialize() override;
    // Takes the figure: it gets the block as owner, the block's identity
    // and name as its source. The figure must be acceptable (CanAddFigure).
    void AddFigure(TmodFigure2D* figure);
    // Whether the figure may join: not the block, not a block that holds
    // this one, held by no other owner, and the nest no deeper than
    // kmodMaxBlockNesting with it.
    bool CanAddFigure(const TmodFigure2D* figure) const;
    int FigureCount() const noexcept { return Figures->Count(); }
    TmodFigureList2D& GetFigures() noexcept { return *Figures; }
    void RecalcBounds();
    const TgeoBoundingBox2D& GetBounds() const noexcept { return *Bounds; }
    TgeoBoundingBox2D& GetBounds() noexcept { return *Bounds; }
    // Levels of nested blocks below this one (0 without nested blocks).
    int NestHeight() const noexcept { return fNestHeight; }
    TvisMultiCrayon* GetMultiCrayon() const;

    // TmodFigure2D
    void GetTypeName(std::string& text) override { text = "Block"; }
    void GetDefaultLayer(std::string& text) override { text.clear(); }
    void Translate(double dx, double dy) override;
    void ScaleXY(double sx, double sy) override;
    void Rotate(const TgeoPoint2D* centre, double angle) override;
    void MirrorAtPoint(double x, double y) override;
    void MirrorAtLine(const TgeoLine2D& line) override;
    void Transform(const TgeoTransform2D& transform) override;
    void PaintFigure(Tv2dViewManager& viewManager, TObject* owner) override;

    // TwObject, TwVisual
    void AddSpatialEntries(TwSpatialObjectLocation& location, TwVisual* owner) override;
    void WriteTree(TspWriter& writer) override;
    void AssignFrom(TwObject* source) override;
    void GetDescription(std::string& text) override;

    bool NeedsBounds = false;
    std::string Name;

private:
    template <class F> void ChangeAll(F&& change);
    void UpdateNestHeights();

    std::unique_ptr<TmodFigureList2D> Figures;
    std::unique_ptr<TgeoBoundingBox2D> Bounds;
    int fNestHeight = 0;
};

// Paints a DXF block in every view: its figures into the block's layer, and
// while it is selected the rectangle of its bounds.
class TmodBlock2DPainter : public TvisPainter
{
    SY_CLASS(TmodBlock2DPainter, TvisPainter)
public:
    TmodBlock2DPainter() : TvisPainter(TmodBlock2D::StaticClass(), true) {}
    void PaintObject(TObject* object, Tv2dViewManager& viewManager, TObject* owner,
                     TvisPainterList& list) override;
};

// In previews a DXF block is only the rectangle of its bounds.
class TmodBlock2DPreviewPainter : public TvisPainter
{
    SY_CLASS(TmodBlock2DPreviewPainter, TvisPainter)
public:
    TmodBlock2DPreviewPainter() : TvisPainter(TmodBlock2D::StaticClass(), true) {}
    void PaintObject(TObject* object, Tv2dViewManager& viewManager, TObject* owner,
                     TvisPainterList& list) override;
};

// Tags and kinds of "modBlck2D".
constexpr uint32_t kmodBlockNameTag = 0x10000000;
constexpr uint32_t kmodBlockBoundsTag = 0x10000002;
constexpr uint32_t kmodBlockFiguresTag = 0x10000003;
constexpr uint32_t kmodBlockFiguresKind = 0x2000000A;

// "modBlck2D" 1.2 below "modFig2D"; reads 1.1, whose bounds are recomputed.
class TmodBlock2DReader : public TmodFigure2DReader
{
    SY_CLASS(TmodBlock2DReader, TmodFigure2DReader)
public:
    TmodBlock2DReader();
    std::unique_ptr<TObject> CreateInstance(const TspClassBlock& block) override;
    bool ReadData(TspDataBlock& block, TObject* object) override;
    bool ReadReferences(TspRefBlock& block, TObject* object) override;
    void Loaded(TObject* object) override;
};

class TmodBlock2DWriter : public TmodFigure2DWriter
{
    SY_CLASS(TmodBlock2DWriter, TmodFigure2DWriter)
public:
    TmodBlock2DWriter();
    void Write(TObject* object) override;
};

// Filers, factory and painters of the figures (start) and their release (end).
void RegisterFigures(TspFilerHierarchy& hierarchy);
void RegisterFigurePainters();
void UnregisterFigures();

} // namespace sy
