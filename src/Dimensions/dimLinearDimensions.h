#pragma once
// Linear dimensions: a chain of measured points projected onto one
// dimension line, drawn as a row of texts between bound marks. A dimension
// lives under a wall (elevation) or a floor (plan). It usually keeps no
// points of its own: it keeps relation polygons borrowed from model objects,
// and their vertices are the measured points, so that the dimension follows
// the walls, openings and layers it measures. Switched to free points, it
// keeps the points it shows.
//
// Kinds: 0 vertical on the left, 1 vertical on the right, 2 horizontal at the
// top, 3 horizontal at the bottom, 4 aligned with the line's own direction.

#include "Geometry2D/geoPoint2D.h"
#include "Relations/relPolygons.h"
#include "Root/wCapabilities.h"
#include "Root/wVisuals.h"
#include "v2d/v2dReferences.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace sy
{

class TdimAssociation;
class TgeoBoundingBox2D;
class TgeoLine2D;
class TgeoStraightLine2D;
class Tv2dCanvas;

enum : uint32_t
{
    // a dimension deleted through its disposer; after an undo step; its free
    // points switched
    dimMsgDisposed = 0x1000000a,
    dimMsgAfterUndo = 0x1000000b,
    dimMsgFreePoints = 0x30000007,
    dimMsgLineMoved = 0x30000000
};

// Tells whether a point lies within the tolerance of a point noted before
// (per coordinate, as TgeoPointList2D::AddUnique compares, or by distance),
// without comparing it with every point noted: points are filed by their cell
// of the tolerance's size and only the neighbouring cells are searched. A
// coordinate too large for a cell is filed by its value, since no other value
// lies within the tolerance of it; a point with an infinite or undefined
// coordinate lies within the tolerance of none.
class TdimPointSieve
{
public:
    explicit TdimPointSieve(double tolerance, bool byDistance = false);
    // True, and the point noted, when no noted point lies within the tolerance.
    bool Take(double x, double y);
    bool Take(const TgeoPoint2D& point) { return Take(point.X, point.Y); }
    // Notes the points of a list as they are.
    void NoteAll(const TgeoPointList2D& points);

private:
    struct TKey
    {
        int64_t X = 0, Y = 0;
        bool ExactX = false, ExactY = false;
        bool operator==(const TKey&) const = default;
    };
    struct TKeyHash
    {
        size_t operator()(const TKey& key) const noexcept;
    };
    bool KeyOf(double x, double y, TKey& key) const;
    bool Near(const TgeoPoint2D& noted, double x, double y) const;
    void Note(double x, double y);

    double fTolerance;
    bool fByDistance;
    std::vector<TgeoPoint2D> fNoted;
    std::unordered_map<TKey, std::vector<size_t>, TKeyHash> fCells;
};

// The stored kind of a dimension (0..3 as 1..4, any other as 0) and back
// (1..4 as 0..3, any other as 4).
int32_t StoredDimensionKind(uint8_t kind);
uint8_t DimensionKindFromStored(int32_t stored);
// Kind and rank of the dimension type codes of old files (4 and 0 for an
// unknown code).
uint8_t LegacyDimensionKind(uint32_t legacyType);
int32_t LegacyDimensionRank(uint32_t legacyType);

class TdimLinearDimension : public TwVisual,
                            public ICoordSystemConvertible,
                            public IMovable,
                            public IDeletable
{
    SY_CLASS(TdimLinearDimension, TwVisual)
public:
    TdimLinearDimension();
    ~TdimLinearDimension() override;

    virtual void SetFreePoints(bool value);
    virtual void SetEditable(bool value);
    virtual int GetMinPointCount() const { return 2; }
    virtual bool IsAssociative() const { return !FreePoints; }
    virtual bool IsVoid();
    // Every point converted by the transform into the local system.
    void ToLocal(const TgeoTransform2D& system) override;
    std::unique_ptr<TgeoBoundingBox2D> GetBounds(Tv2dCanvas* canvas);
    virtual void AddBounds(TgeoBoundingBox2D& box, Tv2dCanvas* canvas) = 0;
    std::unique_ptr<TgeoStraightLine2D> GetDirectionLine();
    virtual std::unique_ptr<TgeoStraightLine2D> GetLine() const = 0;
    // From the line point of the largest parameter to that of the smallest;
    // none with fewer than two distinct parameters.
    virtual std::unique_ptr<TgeoLine2D> GetMeasuredSegment();
    // The same over points collected already (as CreatePointList gives them).
    std::unique_ptr<TgeoLine2D> MeasuredSegmentOf(const TgeoPointList2D& points);
    virtual void CollectPoints(TgeoPointList2D& list);
    virtual void CollectParameters(std::vector<double>& parameters);
    virtual void SetKind(uint8_t kind);
    virtual bool CanRemovePoint() { return HasPointsToSpare(1); }
    virtual bool HasPointsToSpare(int n);
    virtual bool GetPosition(double& value) const;
    void AddPoint(const TgeoPoint2D& point) { AddPointXY(point.X, point.Y); }
    virtual void AddPointXY(double x, double y) = 0;
    virtual void RemovePointAt(const TgeoPoint2D& point);
    virtual void Translate(double dx, double dy) = 0;
    // Drops what belongs to the object; a dimension left with nothing to
    // measure deletes itself and answers none.
    virtual TdimLinearDimension* RemoveReferencesTo(TObject* object);
    virtual int GetPointCount() const { return Points->GetCount(); }
    virtual int GetOrientation() const { return 3; }
    virtual void SetDirection(double x1, double y1, double x2, double y2) = 0;

    // TwObject
    void Relocate(const TspRelocationTable& table) override;
    std::unique_ptr<TwObject> Clone(TspRelocationTable* map) override;
    void AssignFrom(TwObject* source) override;
    TObject* QueryFacet(int kind, TObject* argument) override;
    void AfterUndoStep() override;
    void WriteTree(TspWriter& writer) override;
    void AddSpatialEntries(TwSpatialObjectLocation& location, TwVisual* container) override;

    // IMovable, IDeletable
    void MoveBy(double dx, double dy) override { Translate(dx, dy); }
    void DeleteObject() override { TwObject::DeleteObject(); }
    TwConfirmAnswer ConfirmDelete() override { return TwObject::ConfirmDelete(); }

    // The sign of the owner's y axis on the drawing (plans -1, elevations 1).
    double GetAxisSign();
    bool IsElevation();
    std::unique_ptr<TgeoPointList2D> CreatePointList();
    // The feet of the measured points on the line (on it within 1e-6, no
    // duplicates).
    std::unique_ptr<TgeoPointList2D> CreateProjectedPoints();
    std::unique_ptr<TdimAssociation> CreateAssociation();
    // The association a painting reads while a polygon pass runs (none
    // outside a pass or where CreateAssociation gives none). It is kept from
    // one pass to the next and built again only when what it is built from
    // differs: the line, the axis sign, the polygons of the list and their
    // flags and vertices as the pass holds them, compared bit for bit.
    const TdimAssociation* GetPassAssociation();

    // The relation's polygon: asked of its source anew, or while a polygon
    // pass runs, as its source gave it when the pass began.
    const TgeoPolygon2D& PolygonOf(TrelPolygon2D& relation);

    TwReferenceList& GetReferences() { return *References; }
    TrelPolygon2DList& GetPolygons() { return *Polygons; }
    TgeoPointList2D& GetPoints() { return *Points; }

    uint32_t LegacyType = 0;
    std::string Depiction = "Standard";
    uint8_t Kind = 4;
    int32_t Rank = 0;
    bool Editable = false;
    bool FreePoints = false;

protected:
    // BeginChange ... EndChange, closed also on failure.
    template <class F> void Changing(uint32_t kind, F&& change)
    {
        BeginChange(kind);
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

    std::unique_ptr<TwReferenceList> References;
    std::unique_ptr<TrelPolygon2DList> Polygons;
    std::unique_ptr<TgeoPointList2D> Points;

private:
    friend class TdimPolygonPass;
    bool PolygonsEmpty();
    int fPolygonPasses = 0;
    // taken when the outermost pass begins (the owner stays while it runs)
    double fPassAxisSign = 1.0;
    bool fPassElevation = false;
    std::unique_ptr<TdimAssociation> fPassAssociation;
    std::vector<uint64_t> fPassAssociationKey;
    std::vector<uint64_t> fPassAssociationScratch;
};

// Painting a dimension asks for its relation polygons many times over (its
// association, its points, its measured segment), and each time the source
// builds its polygon anew. While a pass lives, each source has been asked
// once, when the pass began, and the dimension answers from those polygons;
// the owner's axis sign and whether it is an elevation are taken once too.
// Passes nest. Nothing may change the sources, the list or the owner while
// one runs.
class TdimPolygonPass
{
public:
    explicit TdimPolygonPass(TdimLinearDimension& dimension);
    ~TdimPolygonPass();
    TdimPolygonPass(const TdimPolygonPass&) = delete;
    TdimPolygonPass& operator=(const TdimPolygonPass&) = delete;

private:
    TdimLinearDimension& fDimension;
};

// Traces a drawn dimension text back to its segment of the chain.
class TdimLinearDimensionRef : public Tv2dReferencedObject
{
    SY_CLASS(TdimLinearDimensionRef, Tv2dReferencedObject)
public:
    TdimLinearDimensionRef(int index, double x, double y, bool marked, double length)
        : Index(index), Position(x, y), Marked(marked), Length(length)
    {
    }
    int32_t GetReferenceKind() const override { return 1; }

    int Index;
    TgeoPoint2D Position;
    bool Marked;
    double Length;
};

// The deletion facet of a dimension.
class TdimLinearDimensionDisposer : public TManagedObject, public IDeletable
{
    SY_CLASS(TdimLinearDimensionDisposer, TManagedObject)
public:
    explicit TdimLinearDimensionDisposer(TdimLinearDimension* dimension);
    ~TdimLinearDimensionDisposer() override;
    // Posts 0x1000000a, deletes the dimension and frees the disposer.
    void DeleteObject() override;
    TwConfirmAnswer ConfirmDelete() override;
    bool CanDelete() { return ConfirmDelete() == caYes; }

private:
    TwReference* fDimension = nullptr;
};

// "DIM_LINEARDIMENSION" 1.1 below "wVis".
class TdimLinearDimensionReader : public TwVisualReader
{
    SY_CLASS(TdimLinearDimensionReader, TwVisualReader)
public:
    TdimLinearDimensionReader();
    using TwVisualReader::TwVisualReader;
    bool ReadData(TspDataBlock& block, TObject* object) override;
    bool ReadReferences(TspRefBlock& block, TObject* object) override;
    void DataRead(TObject* object) override;
};

class TdimLinearDimensionWriter : public TwVisualWriter
{
    SY_CLASS(TdimLinearDimensionWriter, TwVisualWriter)
public:
    TdimLinearDimensionWriter();
    using TwVisualWriter::TwVisualWriter;
    void Write(TObject* object) override;
};

} // namespace sy
