#pragma once
// The gable dimension ("Giebelsteinbemaßung"): the stepped bricks of a gable
// in the wall elevation. One horizontal dimension line at a stored height
// marks rows of stored positions, each labelled with its distance from the
// row's reference in millimetres; markers above the line show the gable
// tops, and vertical lines from the wall's foot up to the line, clipped to
// the wall's elevation outline, lead to the marks. All positions are the
// planning program's; the viewer reads, converts and draws them.

#include "Dimensions/dimLinearDimensions.h"
#include "Views/visPainters.h"
#include "v2d/v2dGableDimLines.h"

#include <memory>
#include <vector>

namespace sy
{

class TdimGableDimension : public TdimLinearDimension
{
    SY_CLASS(TdimGableDimension, TdimLinearDimension)
public:
    TdimGableDimension() = default;

    // Adds a position with its side and reference: a position held by any
    // row already (within 0.001) moves here, rows left empty go.
    void AddValue(double value, int32_t side, double reference);
    // A builder set up from the depiction variant (the caller frees it).
    std::unique_ptr<Tv2dGableDimLine> BuildDimLine();

    // TdimLinearDimension
    bool IsVoid() override;
    std::unique_ptr<TgeoStraightLine2D> GetLine() const override;
    void SetDirection(double x1, double y1, double x2, double y2) override;
    void Translate(double dx, double dy) override;
    bool GetPosition(double& value) const override;
    void AddPointXY(double x, double y) override;
    void RemovePointAt(const TgeoPoint2D& point) override;
    void CollectPoints(TgeoPointList2D& list) override;
    int GetPointCount() const override;
    void ToLocal(const TgeoTransform2D& system) override;
    void AddBounds(TgeoBoundingBox2D& box, Tv2dCanvas* canvas) override;

    // TwObject
    void GetDescription(std::string& text) override { text = "Giebelsteinbemaßung"; }
    void AssignFrom(TwObject* source) override;
    TObject* QueryFacet(int kind, TObject* argument) override;

    double Height = 0;
    std::vector<double> GableTops;
    Tv2dGableDimPointList Rows;
};

// Adds many positions as AddValue does one by one, without a scan of all
// rows per position: file-chosen counts stay cheap.
class TdimGableRowLoader
{
public:
    explicit TdimGableRowLoader(const Tv2dGableDimPointList& rows);
    ~TdimGableRowLoader();
    TdimGableRowLoader(const TdimGableRowLoader&) = delete;
    TdimGableRowLoader& operator=(const TdimGableRowLoader&) = delete;

    void Add(double value, int32_t side, double reference);
    // The rows in their order, empty ones dropped.
    void StoreInto(Tv2dGableDimPointList& rows) const;

private:
    struct TState;
    std::unique_ptr<TState> fState;
};

class TdimGableDimensionPainter : public TvisPainter
{
    SY_CLASS(TdimGableDimensionPainter, TvisPainter)
public:
    TdimGableDimensionPainter() : TvisPainter(TdimGableDimension::StaticClass(), true) {}
    void PaintObject(TObject* object, Tv2dViewManager& viewManager, TObject* owner,
                     TvisPainterList& list) override;
};

// "DIM_GABLEDIMENSION" 1.3 below "DIM_LINEARDIMENSION"; reads the minors 0 to 3.
class TdimGableDimensionReader : public TdimLinearDimensionReader
{
    SY_CLASS(TdimGableDimensionReader, TdimLinearDimensionReader)
public:
    TdimGableDimensionReader();
    bool ReadData(TspDataBlock& block, TObject* object) override;
    bool ReadReferences(TspRefBlock&, TObject*) override { return false; }
};

class TdimGableDimensionWriter : public TdimLinearDimensionWriter
{
    SY_CLASS(TdimGableDimensionWriter, TdimLinearDimensionWriter)
public:
    TdimGableDimensionWriter();
    void Write(TObject* object) override;
};

} // namespace sy
