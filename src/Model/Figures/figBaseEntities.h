#pragma once
// The entities of drawing overlays: plain vector objects (points, lines,
// polylines, circles, arcs, dimension lines, texts) without identity or
// owner, kept in the layers of an overlay and stored inside its record.
// Each names a variant of "Depiction.Entities" for its pens. (The circle
// figure object of figCircles has the same class name.)

#include "Geometry2D/geoCircle2D.h"
#include "Geometry2D/geoLine2D.h"
#include "Geometry2D/geoPoint2D.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Utils/utlRtti.h"

#include <cstdint>
#include <memory>
#include <string>

namespace sy
{

class IspDataBlockReader;
class IspFieldWriter;
class TgeoBoundingBox2D;
class TgeoTransform2D;
class Tv2dObject;
class Tv2dViewManager;

class TfigEntity : public TObject
{
    SY_CLASS(TfigEntity, TObject)
public:
    TfigEntity() = default;
    ~TfigEntity() override = default;
    TfigEntity(const TfigEntity&) = delete;
    TfigEntity& operator=(const TfigEntity&) = delete;

    virtual void SetDepictionName(const std::string& name) { DepictionName = name; }
    // A new entity of the same class with the defaults (the virtual constructor).
    virtual std::unique_ptr<TfigEntity> CreateNew() const = 0;
    // A new entity of the same class that took this one's fields; its flags
    // are the defaults.
    std::unique_ptr<TfigEntity> Clone() const;
    virtual void Assign(const TfigEntity& source);
    virtual bool IsValid() const { return true; }
    virtual void SetAxisDirections(double, double) {}
    virtual void MirrorAtLine(const TgeoLine2D& line) = 0;
    virtual void Transform(const TgeoTransform2D& transform) = 0;
    virtual void AddDisplayObjects(Tv2dViewManager& viewManager, TObject* owner) = 0;
    // The common part was read by the registry; this reads the kind's own.
    virtual bool ReadData(IspDataBlockReader& reader) = 0;
    // The code, the common part, then the kind's own.
    void WriteData(uint32_t tag, IspFieldWriter& writer) const;
    std::unique_ptr<TgeoBoundingBox2D> GetBounds(const TgeoTransform2D* transform) const;
    virtual void AddBounds(TgeoBoundingBox2D& box, const TgeoTransform2D& transform) const = 0;

    // The common fields after the code.
    bool ReadCommon(IspDataBlockReader& reader);

    std::string DepictionName;
    int32_t EntityFlags = 1;
    int32_t DrawLevel = 50;

protected:
    virtual void WriteOwn(uint32_t tag, IspFieldWriter& writer) const = 0;
};

// What every entity kind declares: its class, the virtual constructor, and
// the operations each kind implements for its own fields (Assign takes them
// from an entity of the same kind).
#define SY_FIG_ENTITY_KIND(Name)                                                                             \
    SY_CLASS(Name, TfigEntity)                                                                               \
    std::unique_ptr<TfigEntity> CreateNew() const override                                                   \
    {                                                                                                        \
        return std::make_unique<Name>();                                                                     \
    }                                                                                                        \
    void Assign(const TfigEntity& source) override;                                                          \
    void MirrorAtLine(const TgeoLine2D& line) override;                                                      \
    void Transform(const TgeoTransform2D& transform) override;                                               \
    void AddDisplayObjects(Tv2dViewManager& viewManager, TObject* owner) override;                           \
    bool ReadData(IspDataBlockReader& reader) override;                                                      \
    void AddBounds(TgeoBoundingBox2D& box, const TgeoTransform2D& transform) const override;                 \
                                                                                                             \
protected:                                                                                                   \
    void WriteOwn(uint32_t tag, IspFieldWriter& writer) const override;                                      \
                                                                                                             \
public:

class TfigPoint : public TfigEntity
{
    SY_FIG_ENTITY_KIND(TfigPoint)

    TgeoPoint2D Position{0, 0};
};

class TfigLine : public TfigEntity
{
    SY_FIG_ENTITY_KIND(TfigLine)
    // 0 segment, 1 straight line, 2 ray (the record's codes differ: 1 ray,
    // 2 straight line).
    enum : uint8_t
    {
        lkSegment = 0,
        lkStraight = 1,
        lkRay = 2
    };

    TgeoLine2D Line;
    uint8_t LineKind = lkSegment;

    // The display object of the line, at its level, made in the view's
    // store; it goes in with the line crayon of its depiction (an entity
    // list hands the lines of one depiction to the view in runs).
    std::unique_ptr<Tv2dObject> MakeDisplayObject(Tv2dViewManager& viewManager) const;
};

class TfigPolyline : public TfigEntity
{
    SY_FIG_ENTITY_KIND(TfigPolyline)
    bool IsValid() const override { return Polygon.GetCount() > 0; }

    TgeoPolygon2D Polygon;
    bool Closed = true;
    bool Outlined = true;
    bool Filled = false;
};

namespace figBaseEntities
{

class TfigCircle : public TfigEntity
{
    SY_FIG_ENTITY_KIND(TfigCircle)

    TgeoCircle2D Circle{0, 0, 0};
    bool Filled = false;
};

} // namespace figBaseEntities

class TfigArc : public TfigEntity
{
    SY_FIG_ENTITY_KIND(TfigArc)

    TgeoArc2D Arc;
};

class TfigDimLine : public TfigEntity
{
    SY_FIG_ENTITY_KIND(TfigDimLine)
    // Also takes the height of the variant's text crayon.
    void SetDepictionName(const std::string& name) override;

    TgeoStraightLine2D DirectionLine;
    TgeoPointList2D Points;
    double TextHeight = 0;
};

class TfigText : public TfigEntity
{
    SY_FIG_ENTITY_KIND(TfigText)
    // (MirrorAtLine keeps the text readable: a text that read rightwards
    // still does.)
    void SetAxisDirections(double x, double y) override;

    std::string Text;
    TgeoPoint2D Anchor{0, 0};
    double Angle = 0;
    double TextHeight = 0.1;
    uint8_t HorzAlign = 1;
    uint8_t VertAlign = 2;
    TgeoPoint2D AxisDirections{1, 1};

    // The display object of the text, at its level, with its crayon and
    // height, made in the view's store; it goes in without a crayon of the
    // view (texts go to the view in runs like lines).
    std::unique_ptr<Tv2dObject> MakeDisplayObject(Tv2dViewManager& viewManager) const;
};

} // namespace sy
