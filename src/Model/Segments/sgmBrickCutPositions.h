#pragma once
// Where a cut brick lies inside the raw brick it was cut from: the raw
// brick's outline in the elevation, its origin and the direction in which it
// extends. From it follow the offcuts at the brick's two ends, which the
// property view shows under "Abschnitte" and the wall view draws while the
// brick is selected.

#include "Geometry2D/geoPoint2D.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Model/Segments/sgmBrickAttribs.h"
#include "Views/visPainters.h"

#include <cstdint>
#include <memory>
#include <string>

namespace sy
{

class TMaterial;

class TsgmBrickCutPosition : public TsgmBrickAttrib
{
    SY_CLASS(TsgmBrickCutPosition, TsgmBrickAttrib)
public:
    explicit TsgmBrickCutPosition(int32_t typeCode = 0) : TsgmBrickAttrib(typeCode) {}

    TgeoPoint2D Origin{0, 0};
    TgeoPolygon2D RawOutline;
    // +1 the raw brick extends from Origin in +X, -1 in -X.
    double Direction = 1.0;

    // Cut positions never merge.
    bool IsEqual(const TsgmBrickAttrib&, double) const override { return false; }
    std::unique_ptr<TsgmBrickAttrib> Clone() const override;
    bool Move(double dx, double dy, double dz) override;
    bool Rotate(double centreX, double centreY, double angle) override;
    bool Transform(const TgeoSystem2D& system) override;
    bool MirrorAt(const TgeoLine2D& line) override;
    bool Refit(TsgmRigidSolid& brick) override;
    bool OutlineChanged(const TgeoPolygon2D& outline) override;
    // Grip 100 moves the raw brick's left end, 101 its right end.
    void MoveHandle(int handle, double x, double y) override;

    virtual void SetLeftCut(double length);
    virtual void SetRightCut(double length);
    virtual std::string GetShapeCrayon() const { return "SGM_SHAPE_LINE_CRYN"; }
    virtual std::string GetOffcutCrayon() const { return "SGM_OFFCUT_FILL_CRYN"; }
    virtual bool ShowOffcuts() const { return true; }
    virtual void Assign(const TsgmBrickCutPosition& other);

    double GetLeftCut() const;
    double GetRightCut() const;
    // The offcuts in tenths of a millimetre, and the values entered there
    // (applied inside the owner segment's change bracket).
    int32_t GetLeftCutValue() const;
    int32_t GetRightCutValue() const;
    void SetLeftCutValue(int32_t tenths);
    void SetRightCutValue(int32_t tenths);

private:
    const TMaterial* Material() const;
    double ReferenceX() const;
    double OwnerWidth() const;
    void ShiftRawX(double newOriginX);
    template <class F> void Changing(F change);
};

// The raw brick's shape, its offcuts and two grips, while the brick is
// selected and cut.
class TsgmBrickCutPositionPainter : public TvisPainter
{
    SY_CLASS(TsgmBrickCutPositionPainter, TvisPainter)
public:
    TsgmBrickCutPositionPainter();
    void PaintObject(TObject* object, Tv2dViewManager& viewManager, TObject* owner, TvisPainterList& list) override;
};

constexpr uint32_t kCutPositionDirectionTag = 0x10000002;
constexpr uint32_t kCutPositionShapeTag = 0x10000003;

// "SGM_BRICKCUTPOSITION" 1.0, below "SGM_BRICKATTRIB".
class TsgmBrickCutPositionReader : public TsgmBrickAttribReader
{
    SY_CLASS(TsgmBrickCutPositionReader, TsgmBrickAttribReader)
public:
    TsgmBrickCutPositionReader();
    std::unique_ptr<TObject> CreateInstance(const TspClassBlock& block) override;
    bool ReadData(TspDataBlock& block, TObject* object) override;
    bool ReadReferences(TspRefBlock&, TObject*) override { return false; }
};

class TsgmBrickCutPositionWriter : public TsgmBrickAttribWriter
{
    SY_CLASS(TsgmBrickCutPositionWriter, TsgmBrickAttribWriter)
public:
    TsgmBrickCutPositionWriter();
    void Write(TObject* object) override;
};

void DefineCutPositionCrayons();
// Start code: crayons, painter, filers.
void RegisterBrickCutPositions(TspFilerHierarchy& hierarchy);

} // namespace sy
