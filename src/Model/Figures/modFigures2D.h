#pragma once
// Free 2D figures: lines, texts, dimension lines and the other drawing
// objects that are not part of the building. Every figure has a drawing layer
// (its kind's plural name unless it sits in a DXF block, whose name it takes
// then), an optional crayon choice, and remembers the DXF block it was
// imported into. A DXF block is a figure that owns other figures and moves,
// paints and bounds them together.

#include "Root/wCapabilities.h"
#include "Root/wVisuals.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sy
{

class TgeoBoundingBox2D;
class TgeoLine2D;
class TgeoPoint2D;
class TgeoTransform2D;
class Tv2dViewManager;
class TvisCrayon;
class TmodBlock2D;

class TmodFigure2D : public TwVisual, public ITransformable, public IMirrorable, public IRotatable, public IMovable
{
    SY_CLASS(TmodFigure2D, TwVisual)
public:
    TmodFigure2D();
    ~TmodFigure2D() override;

    // Singular name of the kind ("Bemaßung").
    virtual void GetTypeName(std::string& text) = 0;
    // Plural name of the kind, the default drawing layer ("Bemaßungen").
    virtual void GetDefaultLayer(std::string& text) = 0;
    virtual void Initialize();
    virtual bool LiesInBox(const TgeoBoundingBox2D&) { return true; }
    virtual void Translate(double dx, double dy) = 0;
    virtual void ScaleXY(double sx, double sy) = 0;
    virtual void Scale(double s) { ScaleXY(s, s); }
    void Rotate(const TgeoPoint2D* centre, double angle) override = 0;
    virtual void MirrorAtPoint(double x, double y) = 0;
    void MirrorAtLine(const TgeoLine2D& line) override = 0;
    void Transform(const TgeoTransform2D& transform) override = 0;
    // Adds the figure's display objects.
    virtual void PaintFigure(Tv2dViewManager& viewManager, TObject* owner) = 0;

    // TwObject, TwVisual
    void AfterConstruction(bool initialize) override;
    void SetOwner(TwObject* owner) override;
    // A figure is not deleted this way: it stays where it is.
    void DeleteObject() override {}
    void AssignFrom(TwObject* source) override;
    TObject* QueryFacet(int kind, TObject* argument) override;
    void GetFoilName(std::string& name) override;
    // A figure inside a DXF block leaves it through the block, never by a
    // move of its own: the block owns it.
    bool CanMoveTo(TwObject* newOwner) override;

    // ITransformable, IMovable
    void ApplyTransform(const TgeoTransform2D& transform) override { Transform(transform); }
    void MoveBy(double dx, double dy) override { Translate(dx, dy); }

    // The DXF block that owns the figure, else the figure itself.
    TmodFigure2D* GetTopFigure();
    // The change callback of a crayon: the figure is redrawn.
    void CrayonChanged();
    // The block the weak reference names while it lives.
    TmodBlock2D* GetOwnerBlock() const;

    TvisCrayon* GetCrayon() const noexcept { return Crayon.get(); }
    void SetCrayon(std::unique_ptr<TvisCrayon> crayon);

    std::string Layer;
    uint32_t SourceBlockId = 0;
    std::string SourceBlockName;

protected:
    std::unique_ptr<TvisCrayon> Crayon;

private:
    void ReleaseOwnerBlock();
    TwReference* fOwnerBlock = nullptr;
};

// Figures in order, owning them or not (fixed at creation).
class TmodFigureList2D
{
public:
    explicit TmodFigureList2D(bool ownsObjects = true) : fOwns(ownsObjects) {}
    ~TmodFigureList2D();
    TmodFigureList2D(const TmodFigureList2D&) = delete;
    TmodFigureList2D& operator=(const TmodFigureList2D&) = delete;

    // Appends the figure, or a new clone of it (the list takes the clone
    // whatever it owns: nobody else holds it).
    void Add(TmodFigure2D* figure, bool clone);
    void AddAll(const TmodFigureList2D& list, bool clone);
    // Clears, then takes clones when this list owns its figures.
    void Assign(const TmodFigureList2D& list);
    void Clear();
    // Takes the figure out without freeing it; false when it is not listed.
    bool Extract(TmodFigure2D* figure);
    int Count() const noexcept { return static_cast<int>(fItems.size()); }
    TmodFigure2D* GetItem(int index) const noexcept;
    bool OwnsObjects() const noexcept { return fOwns; }
    bool Contains(const TmodFigure2D* figure) const noexcept;

    void Translate(double dx, double dy);
    void ScaleXY(double sx, double sy);
    void MirrorAtPoint(double x, double y);
    void Transform(const TgeoTransform2D& transform);
    void Rotate(double x, double y, double angle);

private:
    bool fOwns;
    std::vector<TmodFigure2D*> fItems;
    // clones made by Add on a list that does not own its figures
    std::vector<TmodFigure2D*> fClones;
};

// Tags of "modFig2D".
constexpr uint32_t kmodFigMainTag = 0x10000000;
constexpr uint32_t kmodFigSourceTag = 0x10000001;
constexpr uint32_t kmodFigCrayonTag = 0x10000013;

// "modFig2D" 1.1 below "wVis".
class TmodFigure2DReader : public TwVisualReader
{
    SY_CLASS(TmodFigure2DReader, TwVisualReader)
public:
    TmodFigure2DReader();
    using TwVisualReader::TwVisualReader;
    bool ReadData(TspDataBlock& block, TObject* object) override;
    bool ReadReferences(TspRefBlock& block, TObject* object) override;
};

class TmodFigure2DWriter : public TwVisualWriter
{
    SY_CLASS(TmodFigure2DWriter, TwVisualWriter)
public:
    TmodFigure2DWriter();
    using TwVisualWriter::TwVisualWriter;
    void Write(TObject* object) override;
};

} // namespace sy
