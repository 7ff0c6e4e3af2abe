#pragma once
// The gap dimension ("Fugenmaß"): a small dimension symbol of wall
// elevations that shows the width of one joint at a position: a horizontal
// line through the position with bound lines at the joint's edges (one bound
// line for a joint narrower than the depiction's smallest length) and the
// width above in millimetres. Position and width are the planning program's;
// the viewer reads and draws them. The record sits directly below the
// object's level: a gap dimension has no visual level in files.

#include "Geometry2D/geoPoint2D.h"
#include "Root/wCapabilities.h"
#include "Root/wVisuals.h"
#include "Views/visPainters.h"

#include <memory>
#include <string>

namespace sy
{

class TgeoBoundingBox2D;
class Tv2dCanvas;

class TdimGapDimension : public TwVisual, public ICoordSystemConvertible, public IMovable, public IDeletable
{
    SY_CLASS(TdimGapDimension, TwVisual)
public:
    TdimGapDimension();
    ~TdimGapDimension() override;

    // TwObject
    void GetDescription(std::string& text) override { text = "Fugenmaß"; }
    void AssignFrom(TwObject* source) override;
    // An immovable gap dimension belongs to its joint and is not copied.
    std::unique_ptr<TwObject> Clone(TspRelocationTable* map) override;

    // ICoordSystemConvertible, IMovable, IDeletable
    void ToLocal(const TgeoTransform2D& system) override;
    void MoveBy(double dx, double dy) override;
    void DeleteObject() override { TwObject::DeleteObject(); }
    TwConfirmAnswer ConfirmDelete() override { return TwObject::ConfirmDelete(); }

    // The drawn symbol's extent (texts measured on the canvas, or on a
    // measuring canvas without one).
    void AddBounds(TgeoBoundingBox2D& box, Tv2dCanvas* canvas);

    TgeoPoint2D Position;
    double Width = 0;
    std::string DepictionName = "Standard";
    bool Movable = true;
};

class TdimGapDimensionPainter : public TvisPainter
{
    SY_CLASS(TdimGapDimensionPainter, TvisPainter)
public:
    TdimGapDimensionPainter() : TvisPainter(TdimGapDimension::StaticClass(), true) {}
    void PaintObject(TObject* object, Tv2dViewManager& viewManager, TObject* owner,
                     TvisPainterList& list) override;
};

// "DIM_GAPDIMENSION" 1.0 directly below "wObj".
class TdimGapDimensionReader : public TwObjectReader
{
    SY_CLASS(TdimGapDimensionReader, TwObjectReader)
public:
    TdimGapDimensionReader();
    bool ReadData(TspDataBlock& block, TObject* object) override;
    bool ReadReferences(TspRefBlock&, TObject*) override { return false; }
};

class TdimGapDimensionWriter : public TwObjectWriter
{
    SY_CLASS(TdimGapDimensionWriter, TwObjectWriter)
public:
    TdimGapDimensionWriter();
    void Write(TObject* object) override;
};

} // namespace sy
