/*
 * Declares an area object that keeps its source outline apart from the pieces computed from it.
 * AreaShape is the input and Mesh the result, built by the first call of Pieces and dropped by
 * InvalidateCache. The crayons and the outline flag take effect only in drawing, so their setters
 * leave the mesh alone.
 */
#pragma once
// Hatched areas: a polygon with holes, filled and hatched by a hatch crayon
// and outlined in the canvas's outline colour.

#include "v2d/v2dClipped.h"

#include "v2d/Attribs/v2dCrayons.h"

#include "Geometry2D/geoPolyUnion2D.h"

#include <memory>

namespace sy
{

class Tv2dScreenHatchAttrib;

class Tv2dPolyHatch : public Tv2dClipped
{
    SY_CLASS(Tv2dPolyHatch, Tv2dClipped)

public:
    Tv2dPolyHatch(const TgeoPolygon2D& polygon, bool pickable);
    explicit Tv2dPolyHatch(bool pickable);
    ~Tv2dPolyHatch() override;

    bool Outlined = true;
    Tv2dUserAttribList HatchCrayons;
    Tv2dAttribNodeRef FillCrayon;
    TgeoPolyHoles2D AreaShape;
    // Null means not built yet or dropped since; read it through Pieces, which fills it when
    // needed.
    std::unique_ptr<TgeoPolyHolesMesh2D> Mesh;

    void SetOuterPolygon(const TgeoPolygon2D& polygon);
    // Gives direct access to the stored outline, so a caller that edits it must call
    // InvalidateCache afterwards. SetOuterPolygon does that itself.
    TgeoPolygon2D& GetOuterPolygon() { return AreaShape.Outer; }
    void SetOutlined(bool flag) { Outlined = flag; }
    void SetFillCrayonNode(Tv2dAttribNode* node) { FillCrayon.Reset(node); }
    void AddHatchCrayon(const std::string& name);
    Tv2dScreenHatchAttrib* GetHatchAttrib() const;
    // The reference holds only until the next InvalidateCache, which destroys the mesh it refers
    // to.
    const TgeoPolyHolesMesh2D& Pieces();

    TgeoQuadrantSet LocatePoint(double x, double y) const override;
    double GetDistance(Tv2dCanvas* canvas, double x, double y) override;
    bool IsInsideBox(const TgeoBoundingBox2D& box, Tv2dCanvas* canvas) override;
    bool CrossesBox(const TgeoBoundingBox2D& box, Tv2dCanvas* canvas) override;
    bool IntersectsBox(const TgeoBoundingBox2D& box) override;
    std::unique_ptr<Tv2dObject> Clone() const override;
    // Also Outlined, so that clones (query results) keep their boundary
    // choice.
    void Assign(const Tv2dObject& source) override;
    void AddBounds(TgeoBoundingBox2D& box, Tv2dCanvas* canvas) override;
    uint8_t KeepsDirtyBounds(const Tv2dCanvas& canvas) const override;
    void AddToClipRegion(Tv2dClipRegion& region, Tv2dCanvas& canvas) override;
    void Draw(Tv2dCanvas& canvas) override;
    void DrawOutline(Tv2dCanvas& canvas) override;
    void Explode(Tv2dList& list, uint8_t explodeFlags) override;
    void Transform(const TgeoTransform2D& transformation) override;
    bool MatchesKind(uint16_t kindMask) const override;
    int GetDimension() const override { return 2; }
    void InvalidateCache() override { Mesh.reset(); }

private:
    void BuildMesh();
};

} // namespace sy
