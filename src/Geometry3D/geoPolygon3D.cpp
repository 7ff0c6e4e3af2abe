/*
 * Builds planar faces and meshes from 2D outlines, clips them by planes and keeps vertex winding
 * in step with the stored normals. The stored normal is the reference: it has to be set before
 * FixOrientation, which compares it with the normal computed from a convex corner and reverses the
 * vertices if the two disagree. When a mesh is clipped, its faces trim themselves and leave their
 * cut segments in one shared section list, which is then chained into caps. The solid and shell
 * builders extrude an outline, shift the body to its place in depth and only then cut it with
 * vertical planes.
 */
#include "Geometry3D/geoPolygon3D.h"

#include "Geometry2D/geoLine2D.h"
#include "Geometry2D/geoShellAxis2D.h"
#include "Geometry2D/geoShells2D.h"
#include "Geometry2D/geoSolids2D.h"
#include "Geometry2D/geoTransform2D.h"

#include <algorithm>
#include <cmath>

namespace sy
{

namespace
{

// Used wherever no caller's tolerance applies: normalising outlines, testing normal components and
// comparing orientations.
constexpr double kTol = 1e-6;

// (x, y) of a 2D outline at level placed by axis.
void Place(int axis, double x, double y, double level, double& X, double& Y, double& Z)
{
    switch (axis)
    {
    case 0:
        X = x, Y = y, Z = level;
        break;
    case 1:
        X = x, Y = level, Z = y;
        break;
    default:
        X = level, Y = x, Z = y;
        break;
    }
}

std::unique_ptr<TgeoVector3D> Between(const TgeoPoint3D& from, const TgeoPoint3D& to)
{
    return std::make_unique<TgeoVector3D>(to.X - from.X, to.Y - from.Y, to.Z - from.Z);
}

} // namespace

// --- TgeoPolygon3D ----------------------------------------------------------------

TgeoPolygon3D::TgeoPolygon3D() : Normal(std::make_unique<TgeoVector3D>()) {}

TgeoPolygon3D::~TgeoPolygon3D() = default;

void TgeoPolygon3D::AddXYZ(double x, double y, double z)
{
    fVertices.push_back(std::make_unique<TgeoPoint3D>(x, y, z));
}

void TgeoPolygon3D::AddPoint(const TgeoPoint3D& point)
{
    fVertices.push_back(point.Clone());
}

void TgeoPolygon3D::Clear()
{
    fVertices.clear();
    Classification = 0;
    UserObject.reset();
}

void TgeoPolygon3D::Assign(const TgeoPolygon3D& face)
{
    // Without this test, assigning a face to itself would clear the vertices before they could be
    // copied.
    if (&face == this)
        return;
    fVertices.clear();
    for (const auto& v : face.fVertices)
        fVertices.push_back(v->Clone());
    Normal->Assign(*face.Normal);
    // Reserved and Flag are not taken over, so a clone starts with their default values.
    Classification = face.Classification;
    UserObject = face.UserObject ? face.UserObject->Clone() : nullptr;
}

std::unique_ptr<TgeoPolygon3D> TgeoPolygon3D::Clone() const
{
    auto copy = std::make_unique<TgeoPolygon3D>();
    copy->Assign(*this);
    return copy;
}

void TgeoPolygon3D::Reverse()
{
    std::reverse(fVertices.begin(), fVertices.end());
}

void TgeoPolygon3D::Translate(double dx, double dy, double dz)
{
    for (auto& v : fVertices)
        v->Translate(dx, dy, dz);
}

void TgeoPolygon3D::Transform(const TgeoMatrix3D& matrix)
{
    // A face without vertices keeps its normal untouched, whatever the matrix.
    if (fVertices.empty())
        return;
    Normal->Transform(matrix);
    for (auto& v : fVertices)
        v->Transform(matrix);
}

TgeoPoint3D* TgeoPolygon3D::GetPoint(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return fVertices[static_cast<size_t>(index)].get();
}

// The index must be valid: GetPoint answers nullptr outside the range and the result is
// dereferenced unchecked. The last index pairs with vertex 0, so the closing edge is included.
void TgeoPolygon3D::GetEdge(int index, double& dx, double& dy, double& dz) const
{
    const TgeoPoint3D& a = *GetPoint(index);
    const TgeoPoint3D& b = *GetPoint(NextIndex(index));
    dx = b.X - a.X;
    dy = b.Y - a.Y;
    dz = b.Z - a.Z;
}

std::unique_ptr<TgeoVector3D> TgeoPolygon3D::GetEdgeVector(int index) const
{
    auto v = std::make_unique<TgeoVector3D>();
    GetEdge(index, v->X, v->Y, v->Z);
    return v;
}

// Compares with the vertices only; a point inside the face or along an edge is not found.
bool TgeoPolygon3D::ContainsXYZ(double x, double y, double z, double tolerance) const
{
    return std::any_of(fVertices.begin(), fVertices.end(),
                       [&](const auto& v) { return v->IsEqualXYZ(x, y, z, tolerance); });
}

bool TgeoPolygon3D::ContainsPoint(const TgeoPoint3D& point, double tolerance) const
{
    return ContainsXYZ(point.X, point.Y, point.Z, tolerance);
}

std::unique_ptr<TgeoPlane3D> TgeoPolygon3D::GetPlane(bool fromVertices) const
{
    if (Count() < 2)
        return nullptr;
    auto plane = std::make_unique<TgeoPlane3D>();
    const TgeoPoint3D& p0 = *fVertices.front();
    if (fromVertices)
    {
        plane->SetFromPointAndVectors(p0, *Between(p0, *fVertices.back()), *Between(p0, *fVertices[1]));
    }
    else
    {
        plane->N.Assign(*Normal);
        plane->SetDistance(p0.DotProduct(*Normal));
    }
    return plane;
}

namespace
{

int CodeOf(bool front, bool back)
{
    if (front && back)
        return 2;
    if (front)
        return 1;
    return back ? -1 : 0;
}

} // namespace

// Distances within the tolerance count for neither side, so a face with distances 0, 0 and 5 is in
// front (1), and one with -5, 0 and 5 spans (2). A face without vertices gives 0.
int TgeoPolygon3D::Classify(const TgeoPlane3D& plane, double tolerance) const
{
    bool front = false, back = false;
    for (const auto& v : fVertices)
    {
        const double d = plane.SignedDistance(*v);
        front = front || d > tolerance;
        back = back || d < -tolerance;
    }
    return CodeOf(front, back);
}

int TgeoPolygon3D::ClassifyBySides(const TgeoPlane3D& plane, double tolerance) const
{
    bool front = false, back = false;
    for (const auto& v : fVertices)
    {
        const int side = plane.Side(*v, tolerance);
        front = front || side > 0;
        back = back || side < 0;
    }
    return CodeOf(front, back);
}

// Picks a direction u in the face, then takes v as u × normal, which makes u × v the negated
// normal. For the normal (0, 0, 1), u is (1, 0, 0) and v is (0, -1, 0), and their product is (0,
// 0, -1). Vertex 0 becomes the origin; a face without vertices gets the system as constructed.
std::unique_ptr<TgeoSystem3D> TgeoPolygon3D::GetSystem() const
{
    auto system = std::make_unique<TgeoSystem3D>();
    if (fVertices.empty())
        return system;
    const TgeoVector3D& n = *Normal;
    std::unique_ptr<TgeoVector3D> u;
    // A unit axis is perpendicular to the normal exactly when the normal has no component along
    // it, so a near-zero component names an axis that lies in the face. A slanted normal with
    // three non-zero components has none, and an edge of the face serves instead.
    if (std::fabs(n.X) < kTol)
        u = std::make_unique<TgeoVector3D>(1, 0, 0);
    else if (std::fabs(n.Y) < kTol)
        u = std::make_unique<TgeoVector3D>(0, 1, 0);
    else if (std::fabs(n.Z) < kTol)
        u = std::make_unique<TgeoVector3D>(0, 0, 1);
    else
    {
        // The longest edge; the first of equally long ones.
        double best = -1;
        for (int i = 0; i < Count(); ++i)
        {
            auto e = GetEdgeVector(i);
            const double len = e->GetLength();
            if (len > best)
            {
                // Moving the edge into u frees the previous best; the strict comparison above
                // keeps the first of equal lengths.
                best = len;
                u = std::move(e);
            }
        }
    }
    auto v = u->CrossProduct(n);
    u->Normalize();
    v->Normalize();
    system->SetAxes(*u, *v);
    system->Origin.Assign(*fVertices.front());
    return system;
}

std::unique_ptr<TgeoMatrix3D> TgeoPolygon3D::GetLocalToGlobal() const
{
    if (fVertices.empty())
        return nullptr;
    return GetSystem()->GetLocalToGlobal();
}

std::unique_ptr<TgeoMatrix3D> TgeoPolygon3D::GetGlobalToLocal() const
{
    if (fVertices.empty())
        return nullptr;
    return GetSystem()->GetGlobalToLocal();
}

std::unique_ptr<TgeoPolygon2D> TgeoPolygon3D::Project2D(const TgeoMatrix3D& matrix) const
{
    auto result = std::make_unique<TgeoPolygon2D>();
    for (const auto& v : fVertices)
    {
        double x = v->X, y = v->Y, z = v->Z;
        // The transformed z is dropped, so the matrix should bring the face into a plane of
        // constant z, as GetGlobalToLocal does.
        matrix.TransformPoint(x, y, z);
        result->AddPoint(x, y, kTol);
    }
    return result;
}

std::unique_ptr<TgeoPolygon2D> TgeoPolygon3D::To2D() const
{
    auto matrix = GetGlobalToLocal();
    // A face without vertices has no matrix; the caller gets an empty polygon here, not nullptr.
    if (!matrix)
        return std::make_unique<TgeoPolygon2D>();
    auto result = Project2D(*matrix);
    result->Normalize(kTol);
    return result;
}

void TgeoPolygon3D::SetFrom2D(const TgeoPolygon2D& polygon, const TgeoMatrix3D& matrix)
{
    Clear();
    for (int i = 0; i < polygon.GetCount(); ++i)
        AddXYZ(polygon.Vertex(i).X, polygon.Vertex(i).Y, 0);
    // Transform also runs the matrix over whatever normal the face still has from before, so the
    // final normal has to be set after this call.
    Transform(matrix);
}

void TgeoPolygon3D::SetFromPolygon2D(const TgeoPolygon2D& polygon, int axis, double offset, double direction)
{
    Clear();
    // Works on a normalised copy, so the caller's outline stays as it is and the face may have a
    // different number of vertices.
    auto normalized = polygon.CreateNormalizedCopy(kTol);
    for (int i = 0; i < normalized->GetCount(); ++i)
    {
        double x, y, z;
        Place(axis, normalized->Vertex(i).X, normalized->Vertex(i).Y, offset, x, y, z);
        AddXYZ(x, y, z);
    }
    // A direction of 0 counts as positive here and in the reversal below, so normal and vertex
    // order are chosen by the same rule.
    const double sign = direction >= 0 ? 1 : -1;
    switch (axis)
    {
    case 0:
        Normal->SetXYZ(0, 0, sign);
        break;
    case 1:
        Normal->SetXYZ(0, sign, 0);
        break;
    default:
        Normal->SetXYZ(sign, 0, 0);
        break;
    }
    if (direction < 0)
        Reverse();
}

void TgeoPolygon3D::SetQuad(const TgeoPoint2D& p1, const TgeoPoint2D& p2, double a, double b, int axis)
{
    Clear();
    double x, y, z;
    Place(axis, p1.X, p1.Y, a, x, y, z);
    AddXYZ(x, y, z);
    Place(axis, p2.X, p2.Y, a, x, y, z);
    AddXYZ(x, y, z);
    Place(axis, p2.X, p2.Y, b, x, y, z);
    AddXYZ(x, y, z);
    Place(axis, p1.X, p1.Y, b, x, y, z);
    AddXYZ(x, y, z);
    // The edge (dx, dy) turned clockwise is (dy, -dx), which points out of a counter-clockwise
    // outline; each axis then places it as Place does its points. The edge from (0, 0) to (2, 0)
    // gives (0, -2), which for axis 1 becomes (0, 0, -1) after normalising.
    const double dx = p2.X - p1.X, dy = p2.Y - p1.Y;
    switch (axis)
    {
    case 0:
        Normal->SetXYZ(dy, -dx, 0);
        break;
    case 1:
        Normal->SetXYZ(dy, 0, -dx);
        break;
    default:
        Normal->SetXYZ(0, dy, -dx);
        break;
    }
    Normal->Normalize();
}

void TgeoPolygon3D::RemoveDuplicates(double tolerance)
{
    std::vector<std::unique_ptr<TgeoPoint3D>> kept;
    for (auto& v : fVertices)
        if (kept.empty() || !v->IsEqual(*kept.back(), tolerance))
            kept.push_back(std::move(v));
    fVertices = std::move(kept);
}

void TgeoPolygon3D::RemoveCollinear(double tolerance)
{
    int i = 0;
    while (i < Count() && Count() > 2)
    {
        auto in = Between(*GetPoint(PrevIndex(i)), *GetPoint(i));
        auto out = Between(*GetPoint(i), *GetPoint(NextIndex(i)));
        in->Normalize();
        out->Normalize();
        // Equal unit directions mean the outline runs straight through vertex i. After erasing, i
        // is not advanced because the next vertex has moved into its place and needs the same
        // test. The loop condition stops the removal at two vertices.
        if (in->IsEqual(*out, tolerance))
            fVertices.erase(fVertices.begin() + i);
        else
            ++i;
    }
}

void TgeoPolygon3D::Clean(double tolerance)
{
    // Duplicates go first: an edge of zero length has no direction that RemoveCollinear could
    // compare.
    RemoveDuplicates(tolerance);
    RemoveCollinear(tolerance);
}

// Flattens the face into its own system and tests the turn at each corner there. Flipping a
// clockwise projection first makes the answer independent of how the face winds, which
// ComputeNormal needs because it is called to find out that winding.
std::vector<int> TgeoPolygon3D::GetReflexVertices(double tolerance) const
{
    std::vector<int> result;
    auto matrix = GetGlobalToLocal();
    if (!matrix)
        return result;
    TgeoPolygon2D flat;
    for (int i = 0; i < Count(); ++i)
    {
        double x = fVertices[static_cast<size_t>(i)]->X, y = fVertices[static_cast<size_t>(i)]->Y,
               z = fVertices[static_cast<size_t>(i)]->Z;
        matrix->TransformPoint(x, y, z);
        flat.AppendXY(x, y);
        // The tag remembers the face's own index, since Reverse below changes the positions in the
        // flat outline.
        flat.SetPointTag(i, i);
    }
    if (flat.IsClockwise())
        flat.Reverse();
    // the winding is the outline's, the same for every vertex: asked once,
    // not once per vertex over the whole outline
    const bool clockwise = flat.IsClockwise();
    for (int i = 0; i < flat.GetCount(); ++i)
    {
        const double turn = flat.GetVertexTurn(i);
        if (clockwise ? turn < tolerance : turn > tolerance)
            result.push_back(flat.GetPointTag(i));
    }
    return result;
}

// At a convex corner, (next - v) × (previous - v) points to the side from which the vertices run
// counter-clockwise. For the square (0,0), (1,0), (1,1), (0,1) the first corner gives (1,0,0) ×
// (0,1,0) = (0,0,1). A reflex corner would give the opposite sign, so those are skipped.
std::unique_ptr<TgeoVector3D> TgeoPolygon3D::ComputeNormal(double tolerance) const
{
    if (Count() < 3)
        return nullptr;
    const std::vector<int> reflex = GetReflexVertices(tolerance);
    for (int i = 0; i < Count(); ++i)
    {
        if (std::find(reflex.begin(), reflex.end(), i) != reflex.end())
            continue;
        const TgeoPoint3D& v = *GetPoint(i);
        auto out = Between(v, *GetPoint(NextIndex(i)));
        auto in = Between(v, *GetPoint(PrevIndex(i)));
        auto n = out->CrossProduct(*in);
        // A corner on the straight line of its neighbours turns neither way:
        // its null product would read as the wrong winding.
        if (!(n->GetLength() > tolerance * out->GetLength() * in->GetLength()))
            continue;
        n->Normalize();
        return n;
    }
    return nullptr;
}

void TgeoPolygon3D::FixOrientation()
{
    auto n = ComputeNormal(kTol);
    // Without a computable normal the vertices stay as they are. The stored normal must already be
    // perpendicular to the face, because the projection behind ComputeNormal is built from it.
    if (n && n->DotProduct(*Normal) < kTol)
        Reverse();
}

// Walks the edges, collecting the surviving pieces in kept and the points on the plane in cuts.
// The square (0,0), (2,0), (2,2), (0,2) clipped to x ≥ 1 keeps (1,0), (2,0), (2,2), (1,2) and adds
// the section from (1,0) to (1,2). Consecutive pieces share end points, so they are added with
// AddUnique.
void TgeoPolygon3D::ClipByPlane(const TgeoPlane3D& plane, TgeoSectionList3D& sections, double tolerance)
{
    TgeoPointList3D kept(true);
    TgeoPointList3D cuts(true);
    for (int i = 0; i < Count(); ++i)
    {
        const TgeoPoint3D& a = *GetPoint(i);
        const TgeoPoint3D& b = *GetPoint(NextIndex(i));
        int code = -1;
        auto piece = plane.ClipSegment(a, b, code, tolerance);
        if (piece)
        {
            kept.AddUnique(piece->Start.Clone().release(), tolerance);
            kept.AddUnique(piece->End.Clone().release(), tolerance);
            // As used here, code 0 means the start was cut, 1 the end and 2 both; only such new
            // points lie on the cut.
            if (code == 0 || code == 2)
                cuts.AddUnique(piece->Start.Clone().release(), tolerance);
            if (code == 1 || code == 2)
                cuts.AddUnique(piece->End.Clone().release(), tolerance);
        }
        else
        {
            // An edge with no piece in front can still touch the plane with an end point, which
            // then belongs to the cut.
            const bool aOn = std::fabs(plane.SignedDistance(a)) < tolerance;
            const bool bOn = std::fabs(plane.SignedDistance(b)) < tolerance;
            if (!aOn && bOn)
                cuts.AddUnique(b.Clone().release(), tolerance);
            if (aOn)
                cuts.AddUnique(a.Clone().release(), tolerance);
        }
    }
    fVertices.clear();
    for (int i = 0; i < kept.Count(); ++i)
        AddPoint(*kept.GetPoint(i));
    // Sections need pairs of points. With an odd number, such as a single touching corner, the
    // face is trimmed but adds no section.
    if (cuts.Count() % 2 != 0)
        return;
    for (int i = 0; i + 1 < cuts.Count(); i += 2)
        sections.AddUnique(std::make_unique<TgeoSection3D>(*cuts.GetPoint(i), 0, *cuts.GetPoint(i + 1)),
                           tolerance);
}

// Starts with the first section and keeps looking for an unused one that touches the current end.
// For A-B, C-B, C-A it takes A and B, then finds C-B from its far end and adds C; C-A leads back
// to A, which is already there and closes the outline. Fewer than three sections leave the face
// empty and nothing marked.
void TgeoPolygon3D::SetFromSections(TgeoSectionList3D& sections, double tolerance)
{
    Clear();
    const int n = sections.Count();
    if (n < 3)
        return;
    TgeoSection3D* first = sections.GetSection(0);
    first->MarkUsed();
    AddPoint(*first->Start);
    AddPoint(*first->End);
    TgeoPoint3D current(first->End->X, first->End->Y, first->End->Z);
    for (int pass = 0; pass < n - 1; ++pass)
    {
        TgeoSection3D* found = nullptr;
        const TgeoPoint3D* next = nullptr;
        // Sections that start at the current point are preferred; the second loop accepts one
        // lying the other way round and walks it backwards.
        for (int i = 0; i < n && !found; ++i)
        {
            TgeoSection3D* s = sections.GetSection(i);
            if (!s->Used && s->Start->IsEqual(current, tolerance))
                found = s, next = s->End.get();
        }
        for (int i = 0; i < n && !found; ++i)
        {
            TgeoSection3D* s = sections.GetSection(i);
            if (!s->Used && s->End->IsEqual(current, tolerance))
                found = s, next = s->Start.get();
        }
        if (!found)
            continue;
        if (!ContainsPoint(*next, tolerance))
            AddPoint(*next);
        found->MarkUsed();
        current.Assign(*next);
    }
}

// --- TgeoPolyMesh3D ---------------------------------------------------------------

TgeoPolyMesh3D::TgeoPolyMesh3D() : System(std::make_unique<TgeoSystem3D>()) {}

TgeoPolyMesh3D::~TgeoPolyMesh3D() = default;

void TgeoPolyMesh3D::Add(std::unique_ptr<TgeoPolygon3D> face)
{
    fFaces.push_back(std::move(face));
}

// The mesh owns the face. The returned pointer survives later additions, because the vector moves
// only the owning pointers, but not Clear or a clip that drops the face.
TgeoPolygon3D* TgeoPolyMesh3D::AddNewFace()
{
    fFaces.push_back(std::make_unique<TgeoPolygon3D>());
    return fFaces.back().get();
}

TgeoPolygon3D* TgeoPolyMesh3D::GetFace(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return fFaces[static_cast<size_t>(index)].get();
}

void TgeoPolyMesh3D::Translate(double dx, double dy, double dz)
{
    System->Translate(dx, dy, dz);
    for (auto& f : fFaces)
        f->Translate(dx, dy, dz);
}

void TgeoPolyMesh3D::Transform(const TgeoMatrix3D& matrix)
{
    System->Transform(matrix);
    for (auto& f : fFaces)
    {
        f->Transform(matrix);
        // Normal and vertices are transformed separately, so a mirroring matrix can leave the
        // winding opposed to the normal.
        f->FixOrientation();
    }
}

int TgeoPolyMesh3D::Classify(const TgeoPlane3D& plane, double tolerance) const
{
    bool front = false, back = false;
    for (const auto& f : fFaces)
    {
        const int code = f->ClassifyBySides(plane, tolerance);
        // One spanning face settles the result. Without any, faces lying wholly on different sides
        // still make the mesh span.
        if (code == 2)
            return 2;
        front = front || code == 1;
        back = back || code == -1;
    }
    return CodeOf(front, back);
}

void TgeoPolyMesh3D::ClipByPlane(const TgeoPlane3D& plane, double tolerance)
{
    const int code = Classify(plane, tolerance);
    if (code == -1)
    {
        Clear();
        return;
    }
    // Only a spanning mesh is cut. One wholly in front, or one within the tolerance of the plane,
    // stays unchanged.
    if (code != 2)
        return;
    TgeoSectionList3D sections(true);
    std::vector<std::unique_ptr<TgeoPolygon3D>> kept;
    for (auto& f : fFaces)
    {
        f->ClipByPlane(plane, sections, tolerance);
        // A face reduced to a point or an edge is dropped, though any section it added still
        // counts for the cap.
        if (f->Count() >= 3)
            kept.push_back(std::move(f));
    }
    fFaces = std::move(kept);
    // One cut can leave several separate outlines, each needing its own cap. SetFromSections marks
    // at least the first section and RemoveUsed takes it out, so the list shrinks with every pass
    // and the loop ends, even when a chain gives no usable cap.
    while (sections.Count() > 2)
    {
        auto cap = std::make_unique<TgeoPolygon3D>();
        cap->SetFromSections(sections, tolerance);
        sections.RemoveUsed();
        if (cap->Count() < 3)
            continue;
        // The kept part lies in front of the plane, so its outside at the cut is against the
        // plane's normal. The normal must be in place before FixOrientation.
        cap->Normal->Assign(plane.N);
        cap->Normal->Negate();
        cap->Normal->Normalize();
        cap->FixOrientation();
        cap->SetClassification(0);
        Add(std::move(cap));
    }
}

void TgeoPolyMesh3D::FixAllOrientations()
{
    for (auto& f : fFaces)
        f->FixOrientation();
}

void TgeoPolyMesh3D::BuildPrism(const TgeoPolygon2D& outline, double depth)
{
    Clear();
    AddNewFace()->SetFromPolygon2D(outline, 0, 0, -1);
    AddNewFace()->SetFromPolygon2D(outline, 0, depth, 1);
    const int n = outline.GetCount();
    for (int i = 0; i < n; ++i)
    {
        const TgeoPoint2D& p = outline.Vertex(i);
        const TgeoPoint2D& q = outline.Vertex((i + 1) % n);
        TgeoPolygon3D* side = AddNewFace();
        side->AddXYZ(p.X, p.Y, 0);
        side->AddXYZ(p.X, p.Y, depth);
        side->AddXYZ(q.X, q.Y, depth);
        side->AddXYZ(q.X, q.Y, 0);
        // Points outwards for a counter-clockwise outline: the edge from (0, 0) to (1, 0) gives
        // (0, -1, 0).
        side->Normal->SetXYZ(q.Y - p.Y, -(q.X - p.X), 0);
        side->Normal->Normalize();
        side->Reverse();
    }
    FixAllOrientations();
    System->Reset();
    double cx = 0, cy = 0;
    outline.GetCentroid(cx, cy);
    System->Origin.SetXYZ(cx, cy, depth / 2);
}

void TgeoPolyMesh3D::ExtrudeZ(const TgeoPolygon2D& outline, double z1, double z2)
{
    auto shape = outline.CreateNormalizedCopy(kTol);
    const double lo = std::min(z1, z2), hi = std::max(z1, z2);
    const int n = shape->GetCount();
    TgeoPolygon3D* bottom = AddNewFace();
    // Listed backwards, so that a counter-clockwise outline winds counter-clockwise about the
    // downward normal.
    for (int i = n - 1; i >= 0; --i)
        bottom->AddXYZ(shape->Vertex(i).X, shape->Vertex(i).Y, lo);
    bottom->Normal->SetXYZ(0, 0, -1);
    TgeoPolygon3D* top = AddNewFace();
    for (int i = 0; i < n; ++i)
        top->AddXYZ(shape->Vertex(i).X, shape->Vertex(i).Y, hi);
    top->Normal->SetXYZ(0, 0, 1);
    // The mesh may already hold faces, so only the sides added from here on are checked.
    const size_t firstSide = fFaces.size();
    for (int i = 0; i < n; ++i)
    {
        const TgeoPoint2D& p = shape->Vertex(i);
        const TgeoPoint2D& q = shape->Vertex((i + 1) % n);
        TgeoPolygon3D* side = AddNewFace();
        side->AddXYZ(p.X, p.Y, z1);
        side->AddXYZ(q.X, q.Y, z1);
        side->AddXYZ(q.X, q.Y, z2);
        side->AddXYZ(p.X, p.Y, z2);
        side->Normal->SetXYZ(q.Y - p.Y, -(q.X - p.X), 0);
        side->Normal->Normalize();
    }
    // With Z1 above Z2 the sides are listed clockwise about their normals.
    for (size_t i = firstSide; i < fFaces.size(); ++i)
        fFaces[i]->FixOrientation();
}

void TgeoPolyMesh3D::Extrude(TgeoPolygon2D& outline, int axis, double z1, double z2, double tolerance)
{
    (void)tolerance; // the outline is always normalised with the fixed 1e-6
    Clear();
    outline.Normalize(kTol);
    AddNewFace()->SetFromPolygon2D(outline, axis, std::max(z1, z2), 1);
    const int n = outline.GetCount();
    for (int i = 0; i < n; ++i)
        AddNewFace()->SetQuad(outline.Vertex(i), outline.Vertex((i + 1) % n), z2, z1, axis);
    AddNewFace()->SetFromPolygon2D(outline, axis, std::min(z1, z2), -1);
    // Needed above all for axis 1: x × z is -Y, so a counter-clockwise outline placed there winds
    // against a +Y normal until it is reversed.
    FixAllOrientations();
}

// With start 10 and length 5, kind 2 extrudes along axis 1 from 5 to 10 and kind 3 from 10 to 15.
void TgeoPolyMesh3D::ExtrudeRange(TgeoPolygon2D& outline, int kind, double start, double length,
                                  double tolerance)
{
    if (kind % 2 == 0)
        Extrude(outline, kind / 2, start - length, start, tolerance);
    else
        Extrude(outline, kind / 2, start, start + length, tolerance);
}

void TgeoPolyMesh3D::BuildFromSlot(const TgeoSlot2D& slot, double thickness)
{
    auto rect = TgeoPolygon2D::CreateRect(slot.GetX(), slot.GetY() - 0.001, slot.GetX() + slot.GetWidth(),
                                          slot.GetY() + slot.GetHeight() + 0.001);
    // The body lies between z = -thickness and 0. With a thickness of 0.2, a depth of 0.05 cuts
    // from z = -0.05 upwards, and a depth of -0.05 cuts from z = -0.15 downwards.
    if (slot.GetDepth() > 0)
        ExtrudeRange(*rect, 1, -slot.GetDepth(), 100, kTol);
    else if (slot.GetDepth() < 0)
        ExtrudeRange(*rect, 0, -slot.GetDepth() - thickness, 100, kTol);
    else
    {
        // Through the whole thickness: the cutter reaches beyond both faces.
        // Ending at the far face (as for a slot from that face with depth 0)
        // would only touch the body and cut nothing.
        ExtrudeRange(*rect, 1, -thickness - 1, 100, kTol);
    }
}

void TgeoPolyMesh3D::BuildFromSolid(const TgeoSolid2D& solid, double tolerance)
{
    BuildPrism(solid.GetOutlinePolygon(), -solid.GetThickness());
    if (Count() > 2)
    {
        // The prism runs towards -z: its caps face inwards.
        fFaces[0]->Normal->Negate();
        fFaces[1]->Normal->Negate();
        FixAllOrientations();
    }
    // Must come before the cuts, whose lines are in plan coordinates; plan Y is z here.
    Translate(0, 0, -solid.GetPlanOffset());
    for (int i = 0; i < 2; ++i)
    {
        const TgeoLine2D* cut = solid.GetCutLine(i);
        if (!cut)
            continue;
        TgeoPlane3D plane;
        // The plane stands upright on the cut line. Nothing flips it afterwards, so the order of
        // P1 and P2 decides which side remains.
        plane.SetFromPointAndVectors(TgeoPoint3D(cut->P1.X, 0, cut->P1.Y),
                                     TgeoVector3D(cut->P2.X - cut->P1.X, 0, cut->P2.Y - cut->P1.Y),
                                     TgeoVector3D(0, 1, 0));
        ClipByPlane(plane, tolerance);
    }
}

void TgeoPolyMesh3D::BuildFromShellLocal(const TgeoShell2D& shell, const TgeoPolygon2D* outline,
                                         double tolerance)
{
    Clear();
    const double t = shell.GetThickness();
    if (outline)
        ExtrudeZ(*outline, 0, t);
    else
        ExtrudeZ(*shell.GetElevationOutline(), 0, t);
    // Brings the body from 0..t to -t..0, the range in which the connection planes are applied.
    Translate(0, 0, -t);
    const auto toLocal = shell.GetPlanToLocalTransform();
    for (int end = 0; end < 2; ++end)
    {
        const TgeoLine2D* connection = shell.GetConnectionLine(end);
        if (!connection)
            continue;
        // The transformation works in place, so a copy keeps the shell's own connection line in
        // plan coordinates.
        auto line = TgeoLine2D::CreateCopy(*connection);
        line->Tag = -1;
        line->Transform(*toLocal);
        TgeoPlane3D plane;
        plane.SetFromPointAndVectors(TgeoPoint3D(line->P1.X, 0, line->P1.Y),
                                     TgeoVector3D(line->P2.X - line->P1.X, 0, line->P2.Y - line->P1.Y),
                                     TgeoVector3D(0, 1, 0));
        // Keep the part between the connections: beyond the start line and
        // before the end line.
        if ((end == 0 && plane.N.X < kTol) || (end == 1 && plane.N.X > kTol))
            plane.Flip();
        ClipByPlane(plane, tolerance);
    }
}

// Without the side flag the body is turned by a further half turn and starts at the last point
// instead of the first. The rotation comes before the translation, so it turns about the local
// origin and that origin lands on the chosen point.
std::unique_ptr<TgeoMatrix3D> GetShellPlacementMatrix(const TgeoShell2D& shell)
{
    auto matrix = std::make_unique<TgeoMatrix3D>();
    const double angle = shell.GetAxis().GetAngle();
    matrix->RotateY(shell.GetSideFlag() ? -angle : M_PI - angle);
    const auto p = shell.GetSideFlag() ? shell.GetFirstPoint() : shell.GetLastPoint();
    matrix->Translate(p->X, 0, p->Y);
    return matrix;
}

void TgeoPolyMesh3D::BuildFromShell(const TgeoShell2D& shell, double tolerance)
{
    // The end cuts are made in the local frame, where x runs along the shell, so the matrix is
    // applied only afterwards.
    BuildFromShellLocal(shell, nullptr, tolerance);
    Transform(*GetShellPlacementMatrix(shell));
}

} // namespace sy
