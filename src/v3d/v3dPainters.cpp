/*
 * Turns model geometry into scene objects and keeps the registry that finds a painter for an
 * object. The mesh methods filter out unusable faces before they touch the scene, then add a
 * polygon or line object under view.CurrentParent and fill in its nodes. For polygons,
 * ApplyMaterial is called between creation and filling, which lets a derived painter choose the
 * material. The registry is created on first use and owns its painters until Release.
 */
#include "v3d/v3dPainters.h"

#include "Geometry3D/geoBREP3D.h"
#include "Geometry3D/geoPolygon3D.h"
#include "Utils/utlAssert.h"

#include <algorithm>
#include <cmath>

namespace sy
{

namespace
{

bool FinitePoint(const TgeoPoint3D& p)
{
    return std::isfinite(p.X) && std::isfinite(p.Y) && std::isfinite(p.Z);
}

bool FiniteFace(const TgeoPolygon3D& face)
{
    for (int i = 0; i < face.Count(); ++i)
        if (!FinitePoint(*face.GetPoint(i)))
            return false;
    return true;
}

// A face without a stored normal yields the zero vector, which leaves its vertex order as it is
// and drops the backward part of the joint offset.
Tv3dVector StoredNormal(const TgeoPolygon3D& face)
{
    if (!face.Normal)
        return {};
    return {face.Normal->X, face.Normal->Y, face.Normal->Z};
}

// The normal of the vertex winding (Newell), not normalised.
Tv3dVector WindingNormal(const std::vector<Tv3dVector>& points)
{
    // Summing over all edges makes the result usable for concave outlines too. The unit square,
    // counter-clockwise in the z = 0 plane, gives (0, 0, 2): the direction of the front and twice
    // the area.
    Tv3dVector n{};
    for (size_t i = 0, c = points.size(); i < c; ++i)
    {
        const Tv3dVector& a = points[i];
        const Tv3dVector& b = points[(i + 1) % c];
        n.X += (a.Y - b.Y) * (a.Z + b.Z);
        n.Y += (a.Z - b.Z) * (a.X + b.X);
        n.Z += (a.X - b.X) * (a.Y + b.Y);
    }
    return n;
}

} // namespace

bool Tv3dPainter::Accepts(TObject* object)
{
    return object && &object->ClassType() == fModelClass;
}

// Does nothing by default, so a polygon keeps the state AddPolygon gave it.
void Tv3dMeshPainter::ApplyMaterial(Tv3dView&, TObject*, int32_t) {}

void Tv3dMeshPainter::PaintBREP(Tv3dView& view, const TgeoBREP3D& brep, TObject* object)
{
    Tv3dScene& scene = view.Scene();
    for (int f = 0; f < brep.FaceCount(); ++f)
    {
        const TgeoBREPFace3D* face = brep.GetFace(f);
        // Hole faces are skipped here because they are added below as contours of the face that
        // contains them.
        if (!face || face->IsHole() || face->VertexCount() == 0)
            continue;
        bool finite = FinitePoint({face->Normal.X, face->Normal.Y, face->Normal.Z});
        // A missing vertex counts as not finite. The loops that add nodes rely on this and use the
        // vertices without testing them again.
        for (int i = 0; i < face->VertexCount() && finite; ++i)
            finite = face->GetVertex(i) && FinitePoint(face->GetVertex(i)->Point);
        for (int k = 0; k < face->InnerFaceCount() && finite; ++k)
            if (const TgeoBREPFace3D* hole = face->GetInnerFace(k))
                for (int i = 0; i < hole->VertexCount() && finite; ++i)
                    finite = hole->GetVertex(i) && FinitePoint(hole->GetVertex(i)->Point);
        if (!finite)
            continue; // a damaged face neither paints nor extends the bounds
        const int32_t polygon = scene.AddPolygon(view.CurrentParent);
        ApplyMaterial(view, object, polygon);
        Tv3dScene::TPolygon& p = scene.Polygon(polygon);
        p.Normal = {static_cast<float>(face->Normal.X), static_cast<float>(face->Normal.Y),
                    static_cast<float>(face->Normal.Z)};
        p.FrontOnly = true;
        for (int i = 0; i < face->VertexCount(); ++i)
        {
            const TgeoPoint3D& v = face->GetVertex(i)->Point;
            scene.AddPolygonNode(polygon, 0, v.X, v.Y, v.Z);
            view.ExtendBounds(v.X, v.Y, v.Z);
        }
        // Contour 0 is the outline. The number advances only after a hole that has vertices, so
        // empty holes leave no gap in the numbering.
        int contour = 1;
        for (int k = 0; k < face->InnerFaceCount(); ++k)
        {
            const TgeoBREPFace3D* hole = face->GetInnerFace(k);
            if (!hole || hole->VertexCount() == 0)
                continue;
            for (int i = 0; i < hole->VertexCount(); ++i)
            {
                const TgeoPoint3D& v = hole->GetVertex(i)->Point;
                scene.AddPolygonNode(polygon, contour, v.X, v.Y, v.Z);
            }
            ++contour;
        }
    }
}

void Tv3dMeshPainter::PaintPolyMesh(Tv3dView& view, const TgeoPolyMesh3D& mesh, TObject* object, double d)
{
    Tv3dScene& scene = view.Scene();
    std::vector<Tv3dVector> points;
    for (int f = 0; f < mesh.Count(); ++f)
    {
        const TgeoPolygon3D* face = mesh.GetFace(f);
        if (!face || face->Count() <= 2 || !FiniteFace(*face))
            continue;
        const Tv3dVector normal = StoredNormal(*face);
        if (!IsFinite(normal))
            continue;
        points.clear();
        for (int i = 0; i < face->Count(); ++i)
        {
            const TgeoPoint3D& v = *face->GetPoint(i);
            points.push_back({v.X, v.Y, v.Z});
        }
        // Brings the vertex order into line with the stored normal, so that both agree on which
        // side is the front.
        if (Dot(WindingNormal(points), normal) < 0)
            std::reverse(points.begin(), points.end());

        const int32_t polygon = scene.AddPolygon(view.CurrentParent);
        ApplyMaterial(view, object, polygon);
        Tv3dScene::TPolygon& p = scene.Polygon(polygon);
        p.Normal = {static_cast<float>(normal.X), static_cast<float>(normal.Y), static_cast<float>(normal.Z)};
        p.FrontOnly = true;
        const size_t n = points.size();
        for (size_t j = 0; j < n; ++j)
        {
            Tv3dVector q = points[j];
            if (std::abs(d) > 1e-6)
            {
                // towards the inside of the face and back against its normal
                const Tv3dVector& prev = points[(j + n - 1) % n];
                const Tv3dVector& next = points[(j + 1) % n];
                // D adds the edges to both neighbours and subtracts the normal; scaling by d / l
                // makes the shift exactly d long. At the corner (0, 0, 0) of a unit square with
                // neighbours (0, 1, 0) and (1, 0, 0) and normal (0, 0, 1), D is (1, 1, -1), and d
                // = 0.01 moves the vertex by about (0.0058, 0.0058, -0.0058). Neighbours are read
                // from the unmoved points, so earlier shifts don't affect later ones.
                const Tv3dVector D = (prev - points[j]) + (next - points[j]) - normal;
                const double l = Length(D);
                // With D of zero length there is no direction to move in, and the vertex stays
                // where it is.
                if (l > 0 && std::isfinite(l))
                    q = q + D * (d / l);
            }
            scene.AddPolygonNode(polygon, 0, q.X, q.Y, q.Z);
        }
    }
}

void Tv3dMeshPainter::PaintMeshEdges(Tv3dView& view, const TgeoPolyMesh3D& mesh, uint32_t color, double lineWidth)
{
    Tv3dScene& scene = view.Scene();
    for (int f = 0; f < mesh.Count(); ++f)
    {
        const TgeoPolygon3D* face = mesh.GetFace(f);
        if (!face || face->Count() <= 2 || !FiniteFace(*face))
            continue;
        const int32_t lines = scene.AddLines(view.CurrentParent, color, static_cast<float>(lineWidth));
        for (int i = 0; i < face->Count(); ++i)
        {
            const TgeoPoint3D& v = *face->GetPoint(i);
            scene.AddLinesNode(lines, v.X, v.Y, v.Z);
        }
        const TgeoPoint3D& first = *face->GetPoint(0);
        // Repeating the first point closes the loop: a face of four vertices gets five nodes. An
        // edge shared by two faces is drawn once for each.
        scene.AddLinesNode(lines, first.X, first.Y, first.Z);
    }
}

// --- registry

namespace
{
Tv3dPainterProvider* gPaintersProvider = nullptr;
}

Tv3dPainterProvider& Tv3dPainterProvider::Instance()
{
    if (!gPaintersProvider)
        gPaintersProvider = new Tv3dPainterProvider();
    return *gPaintersProvider;
}

bool Tv3dPainterProvider::Exists() noexcept
{
    return gPaintersProvider != nullptr;
}

void Tv3dPainterProvider::Release()
{
    Tv3dPainterProvider* p = gPaintersProvider;
    // The global must be cleared first, as the destructor asserts it. A later Instance() starts
    // with no painters, so they have to be registered again.
    gPaintersProvider = nullptr;
    delete p;
}

Tv3dPainterProvider::~Tv3dPainterProvider()
{
    SY_ASSERT_NOTHROW(gPaintersProvider != this, "Tv3dPainterProvider is singleton");
}

void Tv3dPainterProvider::Register(std::unique_ptr<Tv3dPainter> painter)
{
    if (painter)
        fItems.push_back(std::move(painter));
}

// The earliest registered match wins, so a second painter for the same class is not reached while
// the first accepts the object. The registry keeps ownership, and the returned pointer is invalid
// after Release.
Tv3dPainter* Tv3dPainterProvider::FindPainter(TObject* object) const
{
    if (!object)
        return nullptr;
    for (const auto& p : fItems)
        if (p->Accepts(object))
            return p.get();
    return nullptr;
}

} // namespace sy
