#pragma once
// The polyline figure: an open or closed chain of vertices with optional
// arrows (at the two ends of the chain or at every edge), its painter, its
// record and the controller that drags its vertices.

#include "Controllers/ctrlGripControllers.h"
#include "Model/Figures/modGeometry2D.h"
#include "Root/wCapabilities.h"
#include "Views/visPainters.h"

#include <cstdint>
#include <memory>
#include <string>

namespace sy
{

class TgeoPolygon2D;
class TvisSingleCrayon;

class TmodPolyline2D : public TmodGeometry2D, public IPolygonShape
{
    SY_CLASS(TmodPolyline2D, TmodGeometry2D)
public:
    // Where arrows sit.
    enum : uint8_t
    {
        amEnds = 0,
        amEdges = 1,
        amNone = 2
    };

    TgeoPolygon2D& GetPolygon() const;
    int GetVertexCount() const;
    TvisSingleCrayon* GetLineCrayon() const;

    // TmodFigure2D
    void GetTypeName(std::string& text) override { text = "Polylinie"; }
    void GetDefaultLayer(std::string& text) override { text = "Polylinien"; }
    void Initialize() override;
    bool LiesInBox(const TgeoBoundingBox2D& box) override;
    void PaintFigure(Tv2dViewManager& viewManager, TObject* owner) override;

    // TwObject, TwVisual
    void AssignFrom(TwObject* source) override;
    void GetDescription(std::string& text) override { text = "Polylinie"; }
    void AddSpatialEntries(TwSpatialObjectLocation& location, TwVisual* owner) override;

    // IPolygonShape: the vertices
    std::unique_ptr<TgeoPolygon2D> GetEditOutline() override;
    void SetEditOutline(const TgeoPolygon2D& outline) override;
    bool AcceptsOutlineOwner(TObject*) override { return true; }

    bool Closed = false;
    std::string StartArrow;
    std::string EndArrow;
    uint8_t ArrowMode = amNone;
};

// The arrows of a polyline: (tip, direction) pairs with the variant to draw
// them in, in drawing order.
struct TmodPolylineArrow
{
    double X, Y, DX, DY;
    const std::string* Variant;
};
void CollectPolylineArrows(const TmodPolyline2D& polyline, std::vector<TmodPolylineArrow>& arrows);

class TmodPolyline2DPainter : public TvisPainter
{
    SY_CLASS(TmodPolyline2DPainter, TvisPainter)
public:
    TmodPolyline2DPainter() : TvisPainter(TmodPolyline2D::StaticClass(), true) {}
    void PaintObject(TObject* object, Tv2dViewManager& viewManager, TObject* owner,
                     TvisPainterList& list) override;
};

// Drags the vertex of the grip's index.
class TmodPolylineGripController : public TGripController
{
    SY_CLASS(TmodPolylineGripController, TGripController)
public:
    TmodPolylineGripController(TObject* object, TObject* context);
    ~TmodPolylineGripController() override;
    void PaintPreview() override;
    void ApplyDrag() override;

private:
    std::unique_ptr<TgeoPolygon2D> fCopy;
};

// Tags of "modPolyline2D".
constexpr uint32_t kmodPolylineClosedTag = 0x1000000A;
constexpr uint32_t kmodPolylineArrowsTag = 0x10000013;

// "modPolyline2D" 1.1 below "modGeo2D"; 1.0 records knew no arrow mode of
// their own.
class TmodPolyline2DReader : public TmodGeometry2DReader
{
    SY_CLASS(TmodPolyline2DReader, TmodGeometry2DReader)
public:
    TmodPolyline2DReader();
    bool ReadData(TspDataBlock& block, TObject* object) override;
};

class TmodPolyline2DWriter : public TmodGeometry2DWriter
{
    SY_CLASS(TmodPolyline2DWriter, TmodGeometry2DWriter)
public:
    TmodPolyline2DWriter();
    void Write(TObject* object) override;
};

} // namespace sy
