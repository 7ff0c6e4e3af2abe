#pragma once
// The polygon figure object: an open or closed polygon with an optional
// hatched fill and direction arrows (at its end point or at all corners,
// counter-clockwise, clockwise or in construction sense), its record and
// "Depiction.Polygons".

#include "Model/Figures/figDepictions.h"
#include "Model/Figures/figObjects.h"
#include "Options/optEntries.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sy
{

class TgeoPolygon2D;
class Tv2dArrow;

// The arrow kinds as a combo entry: the item index is the kind.
class TfigPolyArrowsOption : public ToptFixedComboEntry<TfigPolyArrowsOption>
{
    SY_CLASS(TfigPolyArrowsOption, ToptComboEntry)
public:
    explicit TfigPolyArrowsOption(std::string name);
};

class TfigPolygonDepictions : public TfigDepictions
{
    SY_CLASS(TfigPolygonDepictions, TfigDepictions)
public:
    TfigPolygonDepictions();
    static TfigPolygonDepictions& Instance() { return TfigDepictionSlot<TfigPolygonDepictions>::Instance(); }
    static bool Exists() noexcept { return TfigDepictionSlot<TfigPolygonDepictions>::Exists(); }
    static void Release() { TfigDepictionSlot<TfigPolygonDepictions>::Release(); }

    void DefineEntries() override;
    void FillDepictionPage(ToptPageDescription& page) override;

    // The kind of the variant's arrows: 1 to 6, else 0.
    uint8_t GetPolyArrows(const std::string& variant);
    // The variant's arrow depiction on the arrow, outline and fill.
    void ApplyArrowDepiction(const std::string& variant, Tv2dArrow& arrow);
};

class TfigPolygon : public TfigObject, public IPolygonShape
{
    SY_CLASS(TfigPolygon, TfigObject)
public:
    TfigPolygon();
    ~TfigPolygon() override;

    TgeoPolygon2D& GetPolygon() const noexcept { return *Polygon; }
    int GetPointCount() const;
    // The figure's own kind, or the variant's.
    uint8_t GetArrowKind() const;
    // The edges (from, to) that carry an arrow at their end, in the view of
    // the owner (floor plans are mirrored).
    void CollectArrowEdges(std::vector<std::pair<int, int>>& edges) const;

    // TfigObject
    void Initialize() override;
    void ApplyTransform(const TgeoTransform2D& transform) override;
    void MirrorAtLine(const TgeoLine2D& line) override;
    void Rotate(const TgeoPoint2D* centre, double angle) override;
    void MoveBy(double dx, double dy) override;
    std::unique_ptr<TgeoPolygon2D> GetOutline() const override;
    TfigDepictions& Depictions() const override { return TfigPolygonDepictions::Instance(); }

    // TwObject
    void AssignFrom(TwObject* source) override;
    void GetDescription(std::string& text) override { text = "Polygon"; }

    // IPolygonShape
    std::unique_ptr<TgeoPolygon2D> GetEditOutline() override;
    void SetEditOutline(const TgeoPolygon2D& outline) override;
    bool AcceptsOutlineOwner(TObject*) override { return true; }

    bool Closed = true;
    uint8_t ArrowKind = 0;
    bool ArrowsFromDepiction = true;
    uint8_t ConstructionSense = 1;

private:
    std::unique_ptr<TgeoPolygon2D> Polygon;
};

// "FIG_POLYGON" 1.0 below "FIG_OBJECT".
class TfigPolygonReader : public TfigObjectReader
{
    SY_CLASS(TfigPolygonReader, TfigObjectReader)
public:
    TfigPolygonReader();
    bool ReadData(TspDataBlock& block, TObject* object) override;
};

class TfigPolygonWriter : public TfigObjectWriter
{
    SY_CLASS(TfigPolygonWriter, TfigObjectWriter)
public:
    TfigPolygonWriter();
    void Write(TObject* object) override;
};

} // namespace sy
