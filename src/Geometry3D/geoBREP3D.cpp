/*
 * Keeps a solid's faces and vertices in two owning lists and links them in both directions by list
 * index. Faces hold no coordinates: a polygon's points are looked up among the vertices, merged or
 * appended, and read back through the indices when a polygon or mesh is wanted. The lists grow
 * only at the end and are emptied only as a whole, which keeps stored indices valid. A face has to
 * be in its list before it gets vertices, since each vertex records the face's index. Holes are
 * ordinary entries of the face list that an outer face also refers to.
 */
#include "Geometry3D/geoBREP3D.h"

#include "Geometry2D/geoPolyLoops2D.h"
#include "Geometry2D/geoShells2D.h"
#include "Persistence/spInterfaced.h"

#include <algorithm>

namespace sy
{

// --- arrays -----------------------------------------------------------------------

void WriteIntegerArray(const TBoxedIntegerArray& array, uint32_t key, IspFieldWriter& writer)
{
    writer.WriteInteger(key, array.Count(), IspFieldWriter::DefaultX);
    for (int i = 0; i < array.Count(); ++i)
        writer.WriteInteger(key, array.GetInteger(i), IspFieldWriter::DefaultX);
}

bool ReadIntegerArray(TBoxedIntegerArray& array, IspDataBlockReader& reader)
{
    // After a failure the array keeps the elements read so far, so callers have to go by the
    // result and not by the count.
    array.Clear();
    int32_t count = 0;
    if (!reader.ReadInteger(count) || count < 0)
        return false;
    for (int32_t i = 0; i < count; ++i)
    {
        int32_t value = 0;
        if (!reader.ReadInteger(value))
            return false;
        array.AddInteger(value);
    }
    return true;
}

// --- entity -----------------------------------------------------------------------

void TgeoBREPEntity3D::Translate(double, double, double) {}

// The base moves do nothing. A face inherits the empty Translate, since a shift leaves its normal
// unchanged, while a vertex overrides both.
void TgeoBREPEntity3D::Transform(const TgeoMatrix3D&) {}

void TgeoBREPEntity3D::Assign(const TgeoBREPEntity3D& entity)
{
    // Only Tag is taken over; Integer and the owning BREP stay those of the target.
    Tag = entity.Tag;
}

bool TgeoBREPEntity3D::ReadData(IspDataBlockReader& reader)
{
    return reader.ReadInteger(Tag);
}

void TgeoBREPEntity3D::WriteData(uint32_t key, IspFieldWriter& writer) const
{
    writer.WriteInteger(key, Tag, IspFieldWriter::DefaultX);
}

// --- vertex -----------------------------------------------------------------------

TgeoBREPVertex3D::TgeoBREPVertex3D(TgeoBREP3D& brep, double x, double y, double z)
    : TgeoBREPEntity3D(brep), Point(x, y, z)
{
}

TgeoBREPVertex3D* TgeoBREPVertex3D::Create(TgeoBREP3D& brep, double x, double y, double z)
{
    // Appending makes the new vertex's index VertexCount() - 1, which FindOrAddVertex relies on.
    // The returned pointer outlives later growth of the list, because the list holds pointers and
    // not the vertices themselves.
    brep.fVertices.push_back(std::make_unique<TgeoBREPVertex3D>(brep, x, y, z));
    return brep.fVertices.back().get();
}

void TgeoBREPVertex3D::AddFace(const TgeoBREPFace3D& face)
{
    // The face must already be in the BREP's list, otherwise -1 is stored. There is no check for
    // duplicates: a face that uses the vertex twice is recorded twice.
    Faces.AddInteger(BREP->IndexOfFace(&face));
}

bool TgeoBREPVertex3D::IsEqualXYZ(double x, double y, double z, double tolerance) const
{
    return Point.IsEqualXYZ(x, y, z, tolerance);
}

void TgeoBREPVertex3D::Assign(const TgeoBREPEntity3D& entity)
{
    TgeoBREPEntity3D::Assign(entity);
    // An entity of another kind passes on only its Tag. The face indices are copied as numbers, so
    // they make sense only in a BREP whose faces have the same order.
    if (const auto* v = dynamic_cast<const TgeoBREPVertex3D*>(&entity))
    {
        Faces.Assign(v->Faces);
        Point.Assign(v->Point);
    }
}

bool TgeoBREPVertex3D::ReadData(IspDataBlockReader& reader)
{
    // The order tag, point, faces has to match WriteData; the first failure stops the reading and
    // leaves the later fields as they were.
    return TgeoBREPEntity3D::ReadData(reader) && Point.ReadData(reader) && ReadIntegerArray(Faces, reader);
}

void TgeoBREPVertex3D::WriteData(uint32_t key, IspFieldWriter& writer) const
{
    TgeoBREPEntity3D::WriteData(key, writer);
    Point.WriteData(key, writer);
    WriteIntegerArray(Faces, key, writer);
}

// --- face -------------------------------------------------------------------------

TgeoBREPFace3D::TgeoBREPFace3D(TgeoBREP3D& brep, bool isHole)
    : TgeoBREPEntity3D(brep), InnerFaces(isHole ? nullptr : std::make_unique<TBoxedIntegerArray>())
{
}

TgeoBREPFace3D* TgeoBREPFace3D::Create(TgeoBREP3D& brep, double tolerance, bool isHole,
                                       const TgeoPolygon3D* polygon)
{
    // The face is appended before its polygon is set, because AddVertexPoint stores the face's
    // list index in each vertex.
    brep.fFaces.push_back(std::make_unique<TgeoBREPFace3D>(brep, isHole));
    TgeoBREPFace3D* face = brep.fFaces.back().get();
    if (polygon)
        face->SetFromPolygon(*polygon, tolerance);
    return face;
}

void TgeoBREPFace3D::AddVertexPoint(const TgeoPoint3D& point, double tolerance)
{
    // The index goes in first, so that GetLastVertex returns this very vertex, whether it was
    // found or newly made.
    Vertices.AddInteger(BREP->FindOrAddVertex(point.X, point.Y, point.Z, tolerance));
    GetLastVertex()->AddFace(*this);
}

void TgeoBREPFace3D::SetFromPolygon(const TgeoPolygon3D& polygon, double tolerance)
{
    Vertices.Clear();
    for (int i = 0; i < polygon.Count(); ++i)
        AddVertexPoint(*polygon.GetPoint(i), tolerance);
    Normal.Assign(*polygon.Normal);
}

TgeoBREPFace3D* TgeoBREPFace3D::AddInnerFace(const TgeoPolygon3D& polygon, double tolerance)
{
    // Holes have no inner-face array, so they cannot be nested.
    if (!InnerFaces)
        return nullptr;
    TgeoBREPFace3D* hole = Create(*BREP, tolerance, true, &polygon);
    InnerFaces->AddInteger(BREP->IndexOfFace(hole));
    // Replaces the normal that Create took from the polygon: under a face with normal (0, 0, 1)
    // the hole gets (0, 0, -1), whatever the polygon says.
    hole->Normal.Assign(Normal);
    hole->Normal.Negate();
    return hole;
}

TgeoBREPVertex3D* TgeoBREPFace3D::GetVertex(int index) const
{
    if (index < 0 || index >= Vertices.Count())
        return nullptr;
    // Translates a position within the face into an index of the BREP's vertex list; an index
    // outside that list gives null as well.
    return BREP->GetVertex(Vertices.GetInteger(index));
}

TgeoBREPVertex3D* TgeoBREPFace3D::GetLastVertex() const
{
    return IsEmpty() ? nullptr : GetVertex(VertexCount() - 1);
}

TgeoBREPFace3D* TgeoBREPFace3D::GetInnerFace(int index) const
{
    if (!InnerFaces || index < 0 || index >= InnerFaces->Count())
        return nullptr;
    return BREP->GetFace(InnerFaces->GetInteger(index));
}

std::unique_ptr<TgeoPolygon3D> TgeoBREPFace3D::ToPolygon() const
{
    auto polygon = std::make_unique<TgeoPolygon3D>();
    // Indices that lead to no vertex are skipped, so the polygon may have fewer points than the
    // face has indices.
    for (int i = 0; i < VertexCount(); ++i)
        if (const TgeoBREPVertex3D* v = GetVertex(i))
            polygon->AddPoint(v->Point);
    polygon->Normal->Assign(Normal);
    polygon->SetClassification(IsHole() ? 1 : -1);
    return polygon;
}

void TgeoBREPFace3D::Assign(const TgeoBREPEntity3D& entity)
{
    TgeoBREPEntity3D::Assign(entity);
    if (const auto* f = dynamic_cast<const TgeoBREPFace3D*>(&entity))
    {
        Vertices.Assign(f->Vertices);
        Normal.Assign(f->Normal);
        // Whether the array exists is what marks a face as outer or hole, so its absence is copied
        // too. An outer face gets an array of its own, not a shared one.
        if (f->InnerFaces)
        {
            InnerFaces = std::make_unique<TBoxedIntegerArray>();
            InnerFaces->Assign(*f->InnerFaces);
        }
        else
        {
            InnerFaces.reset();
        }
    }
}

bool TgeoBREPFace3D::ReadData(IspDataBlockReader& reader)
{
    InnerFaces.reset();
    if (!TgeoBREPEntity3D::ReadData(reader) || !Normal.ReadData(reader) ||
        !ReadIntegerArray(Vertices, reader))
        return false;
    // The flag tells a hole from an outer face without holes, which an element count of 0 could
    // not do.
    bool hasInner = false;
    if (!reader.ReadBoolean(hasInner))
        return false;
    if (!hasInner)
        return true;
    InnerFaces = std::make_unique<TBoxedIntegerArray>();
    return ReadIntegerArray(*InnerFaces, reader);
}

void TgeoBREPFace3D::WriteData(uint32_t key, IspFieldWriter& writer) const
{
    TgeoBREPEntity3D::WriteData(key, writer);
    Normal.WriteData(key, writer);
    WriteIntegerArray(Vertices, key, writer);
    writer.WriteBoolean(key, InnerFaces != nullptr, IspFieldWriter::DefaultX);
    if (InnerFaces)
        WriteIntegerArray(*InnerFaces, key, writer);
}

// --- BREP -------------------------------------------------------------------------

void TgeoBREP3D::Clear()
{
    fFaces.clear();
    fVertices.clear();
}

TgeoBREPVertex3D* TgeoBREP3D::GetVertex(int index) const
{
    if (index < 0 || index >= VertexCount())
        return nullptr;
    return fVertices[static_cast<size_t>(index)].get();
}

TgeoBREPFace3D* TgeoBREP3D::GetFace(int index) const
{
    if (index < 0 || index >= FaceCount())
        return nullptr;
    return fFaces[static_cast<size_t>(index)].get();
}

int TgeoBREP3D::IndexOfFace(const TgeoBREPFace3D* face) const
{
    // Compares addresses, not contents, in a linear search; null or a face of another BREP gives
    // -1.
    const auto it =
        std::find_if(fFaces.begin(), fFaces.end(), [face](const auto& f) { return f.get() == face; });
    return it == fFaces.end() ? -1 : static_cast<int>(it - fFaces.begin());
}

int TgeoBREP3D::IndexOfVertex(const TgeoBREPVertex3D* vertex) const
{
    const auto it = std::find_if(fVertices.begin(), fVertices.end(),
                                 [vertex](const auto& v) { return v.get() == vertex; });
    return it == fVertices.end() ? -1 : static_cast<int>(it - fVertices.begin());
}

int TgeoBREP3D::FindOrAddVertex(double x, double y, double z, double tolerance)
{
    // The first match wins, not the nearest. With tolerance 0.01 and vertices at x = 0 and x =
    // 0.015, a point at x = 0.009 joins the first although the second is closer. The stored vertex
    // keeps its coordinates.
    for (int i = 0; i < VertexCount(); ++i)
        if (fVertices[static_cast<size_t>(i)]->IsEqualXYZ(x, y, z, tolerance))
            return i;
    TgeoBREPVertex3D::Create(*this, x, y, z);
    return VertexCount() - 1;
}

TgeoBREPFace3D* TgeoBREP3D::AddFace(const TgeoPolygon3D& polygon, bool isHole, double tolerance)
{
    return TgeoBREPFace3D::Create(*this, tolerance, isHole, &polygon);
}

void TgeoBREP3D::Translate(double dx, double dy, double dz)
{
    for (auto& v : fVertices)
        v->Translate(dx, dy, dz);
}

void TgeoBREP3D::Transform(const TgeoMatrix3D& matrix)
{
    // Going through the vertex list moves a shared corner once, however many faces use it; the
    // faces then only have to turn their normals.
    for (auto& v : fVertices)
        v->Transform(matrix);
    for (auto& f : fFaces)
        f->Transform(matrix);
}

std::unique_ptr<TgeoPolyMesh3D> TgeoBREP3D::ToMesh() const
{
    auto mesh = std::make_unique<TgeoPolyMesh3D>();
    // Holes are in the face list too, so each becomes a polygon of its own, told apart by its
    // classification.
    for (const auto& f : fFaces)
        mesh->Add(f->ToPolygon());
    return mesh;
}

void TgeoBREP3D::BuildFromShell(const TgeoShell2D& shell, const TgeoPolyLoops2D& openings, double tolerance)
{
    Clear();
    // Everything up to the last step is built in the wall's local frame, where the body lies
    // between z = -t and z = 0.
    const auto placement = GetShellPlacementMatrix(shell);
    const double t = shell.GetThickness();
    TgeoPolyMesh3D body;
    body.BuildFromShellLocal(shell, &shell.ElevationOutline(), tolerance);
    // Two caps without any side face make no body; the BREP then stays empty.
    if (body.Count() <= 2)
        return;
    // The caps at z = -t and z = 0 carry the holes.
    TgeoBREPFace3D* capBack = AddFace(*body.GetFace(0), false, tolerance);
    // Both cap pointers stay usable while the calls below add more faces, since growing the list
    // does not move the faces.
    TgeoBREPFace3D* capFront = AddFace(*body.GetFace(1), false, tolerance);
    for (int i = 2; i < body.Count(); ++i)
        AddFace(*body.GetFace(i), false, tolerance);
    for (int k = 0; k < openings.GetCount(); ++k)
    {
        auto loop = openings.GetLoop(k)->CreateNormalizedCopy(1e-6);
        loop->Reverse(); // clockwise
        TgeoPolygon3D back;
        for (int i = 0; i < loop->GetCount(); ++i)
            back.AddXYZ(loop->Vertex(i).X, loop->Vertex(i).Y, -t);
        back.Normal->SetXYZ(0, 0, -1);
        capBack->AddInnerFace(back, tolerance);

        loop->Reverse(); // counter-clockwise again
        TgeoPolygon3D front;
        for (int i = 0; i < loop->GetCount(); ++i)
            front.AddXYZ(loop->Vertex(i).X, loop->Vertex(i).Y, 0);
        front.Normal->SetXYZ(0, 0, 1);
        capFront->AddInnerFace(front, tolerance);

        // Reveals, facing into the opening.
        const int n = loop->GetCount();
        // One quad for each edge of the loop, the modulo closing it from the last corner to the
        // first. Its corners coincide with those of the two hole faces and merge with them, so a
        // rectangular opening adds six faces but at most eight vertices.
        for (int i = 0; i < n; ++i)
        {
            const TgeoPoint2D& v = loop->Vertex(i);
            const TgeoPoint2D& w = loop->Vertex((i + 1) % n);
            TgeoPolygon3D reveal;
            reveal.AddXYZ(v.X, v.Y, 0);
            reveal.AddXYZ(w.X, w.Y, 0);
            reveal.AddXYZ(w.X, w.Y, -t);
            reveal.AddXYZ(v.X, v.Y, -t);
            // The edge direction turned left by 90 degrees, which points inside a
            // counter-clockwise loop. The bottom edge from (0, 0) to (2, 0) gives (0, 2, 0),
            // normalised to (0, 1, 0): up into the opening. The corner order above agrees with it.
            reveal.Normal->SetXYZ(-(w.Y - v.Y), w.X - v.X, 0);
            reveal.Normal->Normalize();
            AddFace(reveal, false, tolerance);
        }
    }
    // Has to come last: the fixed depths 0 and -t and the merging of corners hold only while all
    // vertices are in local coordinates.
    Transform(*placement);
}

} // namespace sy
