#pragma once
// The older polygon object: integer vertices in tenths of a millimetre.
// Current files do not create it; an older wall format still refers to one
// for the wall's outline, so it is read (record "wPoly") and turned into a
// geometry polygon. Changing its points notifies nobody.

#include "Geometry2D/geoPolygon2D.h"
#include "Root/wVisuals.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace sy
{

struct TwIntPoint
{
    int32_t X = 0;
    int32_t Y = 0;
    bool operator==(const TwIntPoint&) const = default;
};

// left = smallest x, top = largest y, right = largest x, bottom = smallest y.
struct TwIntRect
{
    int32_t Left, Top, Right, Bottom;
    bool operator==(const TwIntRect&) const = default;
};

class TwPolygon : public TwVisual
{
    SY_CLASS(TwPolygon, TwVisual)
public:
    TwPolygon() = default;

    virtual void Reset() { fPoints.clear(); }
    virtual void GetBounds(TwIntRect& rect) const;
    virtual void SetFromPolygon(const TgeoPolygon2D& polygon, double factor);
    virtual void Rotate(const TwIntPoint& centre, double angle);
    virtual void MirrorAtLine(const TwIntPoint& p1, const TwIntPoint& p2);

    // Silent: the object announces nothing and attaches to nothing.
    void AttachToModel() override {}
    void Changed() override {}
    void AssignFrom(TwObject* source) override;

    int GetCount() const noexcept { return static_cast<int>(fPoints.size()); }
    TwIntPoint GetPoint(int index) const;
    int32_t GetX(int index) const { return GetPoint(index).X; }
    int32_t GetY(int index) const { return GetPoint(index).Y; }
    void SetPoint(int index, const TwIntPoint& point);
    // Only for 0 <= index <= count.
    void InsertPoint(int index, const TwIntPoint& point);
    void AddPoint(const TwIntPoint& point) { InsertPoint(GetCount(), point); }
    void AssignPoints(const TwPolygon& other) { fPoints = other.fPoints; }
    void ToPolygon(TgeoPolygon2D& polygon, double factor) const;
    // In metres, normalised.
    std::unique_ptr<TgeoPolygon2D> GetPolygon() const;

    const std::vector<TwIntPoint>& Points() const noexcept { return fPoints; }
    // For the reader: the array sized to n, new points zero.
    void ResizePoints(size_t n) { fPoints.assign(n, TwIntPoint{}); }
    void LoadPoint(size_t index, const TwIntPoint& p) { fPoints[index] = p; }

private:
    std::vector<TwIntPoint> fPoints;
};

constexpr uint32_t kwPolyTag = 0x10000004;

class TPolygonReader : public TwVisualReader
{
    SY_CLASS(TPolygonReader, TwVisualReader)
public:
    TPolygonReader();
    bool ReadData(TspDataBlock& block, TObject* object) override;
    bool ReadReferences(TspRefBlock&, TObject*) override { return false; }
};

class TPolygonWriter : public TwVisualWriter
{
    SY_CLASS(TPolygonWriter, TwVisualWriter)
public:
    TPolygonWriter();
    void Write(TObject* object) override;
};

// The writer, then the reader, and the class's factory.
void RegisterDeprecated(TspFilerHierarchy& hierarchy);

} // namespace sy
