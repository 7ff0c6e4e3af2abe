#pragma once
// 3D painters, registered per model class: a painter adds the scene objects
// of one model object under the view's current parent and answers the group
// under which the object's children are painted. The mesh painter turns
// boundary representations and polygon meshes into scene polygons and line
// loops.

#include "Utils/utlRtti.h"
#include "v3d/v3dViews.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace sy
{

class TgeoBREP3D;
class TgeoPolyMesh3D;
class Tv3dMeshTarget;

class Tv3dPainter : public TObject
{
    SY_CLASS(Tv3dPainter, TObject)
public:
    explicit Tv3dPainter(const TClassInfo& modelClass) : fModelClass(&modelClass) {}

    const TClassInfo& ModelClass() const noexcept { return *fModelClass; }
    // Exactly the painter's class; descendants are not accepted.
    virtual bool Accepts(TObject* object);
    // Adds the object's scene objects under view.CurrentParent; newParent is
    // where the object's children go.
    virtual void Paint(Tv3dView& view, TObject* object, Tv3dScene::TObjectId& newParent) = 0;
    // The object's geometry as triangles of one indexed mesh.
    virtual void BuildMesh(Tv3dMeshTarget& target, TObject* object) = 0;

private:
    const TClassInfo* fModelClass;
};

class Tv3dMeshPainter : public Tv3dPainter
{
    SY_CLASS(Tv3dMeshPainter, Tv3dPainter)
public:
    using Tv3dPainter::Tv3dPainter;

    // Chooses the library material of a polygon made for the object.
    virtual void ApplyMaterial(Tv3dView& view, TObject* object, int32_t polygon);

    // Every face that is not a hole as a polygon, its holes as further
    // contours; the outer vertices extend the bounds.
    void PaintBREP(Tv3dView& view, const TgeoBREP3D& brep, TObject* object);
    // Every face of more than two vertices as a polygon, moved into itself
    // by faceDistance (metres) so that neighbouring bodies show a joint. The
    // bounds are not extended.
    void PaintPolyMesh(Tv3dView& view, const TgeoPolyMesh3D& mesh, TObject* object, double faceDistance);
    // Every face of more than two vertices as a closed line loop.
    void PaintMeshEdges(Tv3dView& view, const TgeoPolyMesh3D& mesh, uint32_t color, double lineWidth);
};

// The registry of painters, in registration order.
class Tv3dPainterProvider
{
public:
    static Tv3dPainterProvider& Instance();
    static bool Exists() noexcept;
    static void Release();
    ~Tv3dPainterProvider();
    Tv3dPainterProvider(const Tv3dPainterProvider&) = delete;
    Tv3dPainterProvider& operator=(const Tv3dPainterProvider&) = delete;

    void Register(std::unique_ptr<Tv3dPainter> painter);
    // The first painter that accepts the object; none for nullptr.
    Tv3dPainter* FindPainter(TObject* object) const;
    int Count() const noexcept { return static_cast<int>(fItems.size()); }

private:
    Tv3dPainterProvider() = default;
    std::vector<std::unique_ptr<Tv3dPainter>> fItems;
};

} // namespace sy
