#pragma once
// Dimension line ends: a tick across the dimension line, optionally with a
// slash, a circle or an arrow head, at a measured point.

#include "v2d/v2dObjects.h"

#include "Geometry2D/geoPoint2D.h"

#include <memory>
#include <vector>

namespace sy
{

class Tv2dDimBound : public Tv2dObject
{
    SY_CLASS(Tv2dDimBound, Tv2dObject)

public:
    explicit Tv2dDimBound(bool pickable);
    ~Tv2dDimBound() override;

    TgeoPoint2D Position;
    double Angle = 0;
    double Size = 0;
    double Slant = 1;
    int32_t Side = 1;

    void SetPlacement(double x, double y, double angle, double slant);
    void SetSize(double size) { Size = size; }
    void SetSide(int32_t side) { Side = side; }
    // A new axis-parallel box around the mark.
    virtual std::unique_ptr<TgeoBoundingBox2D> GetMarkBox(const Tv2dCanvas* canvas) const;

    bool HasExtent() const override { return true; }
    double GetDistance(Tv2dCanvas* canvas, double x, double y) override;
    bool IsInsideBox(const TgeoBoundingBox2D& box, Tv2dCanvas* canvas) override;
    bool CrossesBox(const TgeoBoundingBox2D& box, Tv2dCanvas* canvas) override;
    std::unique_ptr<Tv2dObject> Clone() const override;
    void Assign(const Tv2dObject& source) override;
    void AddBounds(TgeoBoundingBox2D& box, Tv2dCanvas* canvas) override;
    void AddToClipRegion(Tv2dClipRegion& region, Tv2dCanvas& canvas) override;
    void Draw(Tv2dCanvas& canvas) override;
    void DrawOutline(Tv2dCanvas& canvas) override;
    void Transform(const TgeoTransform2D& transformation) override;
    int GetDimension() const override { return 1; }

    // The world point of local (u along, v across) coordinates.
    void Local(double u, double v, double& x, double& y) const;

protected:
    void DrawTick(Tv2dCanvas& canvas) const;
    // The strokes of the mark besides the tick, in world coordinates.
    virtual void DrawMark(Tv2dCanvas& canvas, bool outline);
};

class Tv2dSlashedDimBound : public Tv2dDimBound
{
    SY_CLASS(Tv2dSlashedDimBound, Tv2dDimBound)

public:
    using Tv2dDimBound::Tv2dDimBound;
    // The lean: Slant, but -1 for a positive slant on a downward canvas.
    double EffectiveSlant(const Tv2dCanvas* canvas) const;
    std::unique_ptr<TgeoBoundingBox2D> GetMarkBox(const Tv2dCanvas* canvas) const override;
    std::unique_ptr<Tv2dObject> Clone() const override;

protected:
    void DrawMark(Tv2dCanvas& canvas, bool outline) override;
};

class Tv2dCircledDimBound : public Tv2dDimBound
{
    SY_CLASS(Tv2dCircledDimBound, Tv2dDimBound)

public:
    Tv2dCircledDimBound(bool pickable, bool filled) : Tv2dDimBound(pickable), Filled(filled) {}
    uint8_t Filled;
    double Radius() const { return (Filled ? 0.15 : 0.2) * Size; }
    std::unique_ptr<TgeoBoundingBox2D> GetMarkBox(const Tv2dCanvas* canvas) const override;
    std::unique_ptr<Tv2dObject> Clone() const override;
    void Assign(const Tv2dObject& source) override;

protected:
    void DrawMark(Tv2dCanvas& canvas, bool outline) override;
};

class Tv2dArrowedDimBound : public Tv2dDimBound
{
    SY_CLASS(Tv2dArrowedDimBound, Tv2dDimBound)

public:
    Tv2dArrowedDimBound(bool pickable, bool filled) : Tv2dDimBound(pickable), Filled(filled) {}
    uint8_t Filled;
    // Wing, tip, wing in world coordinates.
    std::vector<TgeoPoint2D> HeadPoints() const;
    std::unique_ptr<TgeoBoundingBox2D> GetMarkBox(const Tv2dCanvas* canvas) const override;
    std::unique_ptr<Tv2dObject> Clone() const override;
    void Assign(const Tv2dObject& source) override;

protected:
    void DrawMark(Tv2dCanvas& canvas, bool outline) override;
};

// The bound of a kind (any kind outside 0..5 gives a plain tick), pickable.
std::unique_ptr<Tv2dDimBound> CreateDimBound(uint8_t kind, const TgeoPoint2D& position, double angle,
                                             double slant, double size, int32_t side);

} // namespace sy
