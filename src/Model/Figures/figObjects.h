#pragma once
// Figure objects: simple outlined or filled shapes placed as model objects
// in a floor plan or a wall view (circles, rectangles, polygons). Each names
// a variant of its kind's depiction cluster and a layer code that decides
// the draw level and view list of its display objects.

#include "Root/wCapabilities.h"
#include "Root/wVisuals.h"
#include "Views/visPainters.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sy
{

class TDepictions;
class TfigDepictions;
class TgeoPolygon2D;

class TfigObject : public TwVisual,
                   public ITransformable,
                   public IMirrorable,
                   public IRotatable,
                   public IMovable
{
    SY_CLASS(TfigObject, TwVisual)
public:
    TfigObject();
    ~TfigObject() override;

    virtual void Initialize();
    void Translate(double dx, double dy) { MoveBy(dx, dy); }
    // ITransformable, IMirrorable, IRotatable, IMovable: each kind changes
    // its geometry inside its change bracket.
    void ApplyTransform(const TgeoTransform2D& transform) override = 0;
    void MirrorAtLine(const TgeoLine2D& line) override = 0;
    void Rotate(const TgeoPoint2D* centre, double angle) override = 0;
    void MoveBy(double dx, double dy) override = 0;

    // The outline as a new polygon (spatial entries, selection).
    virtual std::unique_ptr<TgeoPolygon2D> GetOutline() const = 0;
    // The cluster of the kind's variants.
    virtual TfigDepictions& Depictions() const = 0;

    // TwObject, TwVisual
    void AfterConstruction(bool initialize) override;
    TObject* QueryFacet(int kind, TObject* argument) override;
    void AssignFrom(TwObject* source) override;
    void AddSpatialEntries(TwSpatialObjectLocation& location, TwVisual* owner) override;

    std::string DepictionName = "Standard";
    int32_t LayerCode = 5;

protected:
    // The figure redraws when the cluster changes; a freed figure must leave
    // the cluster's table.
    void JoinDepictions(TDepictions& cluster);
    template <class F> void Change(F&& change)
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

private:
    void LeaveDepictions();
    std::vector<TDepictions*> fClusters;
};

// The base of the figure painters.
class TfigPainter : public TvisPainter
{
    SY_CLASS(TfigPainter, TvisPainter)
public:
    using TvisPainter::TvisPainter;
    // Draw level and view list of a layer code: view list 0 up to code 3,
    // 1 for 4 to 7, 2 from 8; within a list levels 1, 30, 60 and 100.
    static void DecodeLayerCode(int32_t code, int32_t& level, int32_t& viewList);
};

// Tag of "FIG_OBJECT".
constexpr uint32_t kfigObjectTag = 0x10000000;

// "FIG_OBJECT" 1.0 below "wVis".
class TfigObjectReader : public TwVisualReader
{
    SY_CLASS(TfigObjectReader, TwVisualReader)
public:
    TfigObjectReader();
    using TwVisualReader::TwVisualReader;
    bool ReadData(TspDataBlock& block, TObject* object) override;
    bool ReadReferences(TspRefBlock&, TObject*) override { return false; }
};

class TfigObjectWriter : public TwVisualWriter
{
    SY_CLASS(TfigObjectWriter, TwVisualWriter)
public:
    TfigObjectWriter();
    using TwVisualWriter::TwVisualWriter;
    void Write(TObject* object) override;
};

} // namespace sy
