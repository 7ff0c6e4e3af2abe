/*
 * Cuts polygons and lines with a tree of planes and assembles the difference of two meshes from
 * the pieces. Insertion sends a face down from the root until it joins a coplanar node or turns a
 * leaf into a new node, splitting it where it spans a plane. Clipping walks the same planes
 * without changing the tree and puts classified copies into a list that must own its faces.
 * Subtract clips each mesh by the other's tree, selects pieces by their class and hands them to
 * the face unions, which merge what shares a plane.
 */
#include "Geometry3D/geoBSPTree3D.h"

#include "Geometry2D/geoBSPTree2D.h"
#include "Geometry2D/geoEdgeList2D.h"
#include "Geometry2D/geoPolyUnion2D.h"
#include "Utils/utlAssert.h"

#include <cmath>

namespace sy
{

namespace
{

// The planes of split pieces and node projections are compared with this
// fixed tolerance, whatever the caller passes.
constexpr double kPlaneTol = 1e-6;

} // namespace

// --- face list ----------------------------------------------------------------------

void TgeoBSPFaceList3D::Add(std::unique_ptr<TgeoPolygon3D> face)
{
    SY_ASSERT(fOwns, "PRE: the list owns its faces");
    // The raw pointer is read before the move empties face.
    TgeoPolygon3D* raw = face.get();
    fItems.push_back({raw, std::move(face)});
}

void TgeoBSPFaceList3D::Add(TgeoPolygon3D* face)
{
    SY_ASSERT(!fOwns, "PRE: the list does not own its faces");
    fItems.push_back({face, nullptr});
}

std::unique_ptr<TgeoPolygon3D> TgeoBSPFaceList3D::Extract(int index)
{
    // An index out of range throws here, a negative one too, since the cast turns it into a huge
    // number.
    TEntry& e = fItems.at(static_cast<size_t>(index));
    // The slot itself stays, so Count and the other indices do not change and a loop may extract
    // while it counts up. On a list that does not own its faces the result is null.
    e.Face = nullptr;
    return std::move(e.Owned);
}

// --- nodes --------------------------------------------------------------------------

TgeoBSPNode3D::TgeoBSPNode3D(const TgeoPolygon3D& face)
{
    // A virtual call from a constructor runs this class's own version, never an override.
    Initialize(face);
}

TgeoBSPNode3D::~TgeoBSPNode3D() = default;

void TgeoBSPNode3D::Initialize(const TgeoPolygon3D& face)
{
    LocalToGlobal = face.GetLocalToGlobal();
    GlobalToLocal = face.GetGlobalToLocal();
    Loops = std::make_unique<TgeoPolyLoops2D>();
    // Without a local system nothing can be projected, and Loops stays empty.
    if (GlobalToLocal)
    {
        auto flat = face.Project2D(*GlobalToLocal);
        flat->SnapCoordinates();
        Loops->AddLoop(std::move(flat), kPlaneTol);
    }
    // Plane can come out null, so the leaf that builds a node checks it before the node enters the
    // tree.
    Plane = face.GetPlane(false);
    Back = std::make_unique<TgeoBSPRegion3D>(-1);
    Front = std::make_unique<TgeoBSPRegion3D>(1);
}

std::unique_ptr<TgeoBSPNode3D> TgeoBSPNode3D::MakeEmpty(std::unique_ptr<TgeoBSPNode3D> self)
{
    // This destroys the object whose method is running, so nothing after it may touch a member.
    self.reset(); // with its whole subtree
    return std::make_unique<TgeoBSPRegion3D>(0);
}

std::unique_ptr<TgeoPolygon3D> TgeoBSPNode3D::FaceFrom2D(const TgeoPolygon2D& loop,
                                                         const TgeoVector3D& normal, double tolerance) const
{
    auto face = std::make_unique<TgeoPolygon3D>();
    face->SetFrom2D(loop, *LocalToGlobal);
    // The caller's normal is used and not the node's, because a face in this plane may look either
    // way.
    face->Normal->Assign(normal);
    face->Clean(tolerance);
    return face;
}

void TgeoBSPNode3D::SplitPolygon(const TgeoPolygon3D& face, TgeoBSPFaceList3D& pieces, double tolerance) const
{
    auto facePlane = face.GetPlane(false);
    if (!facePlane)
        return;
    auto cut = facePlane->IntersectPlane(*Plane, kPlaneTol);
    if (!cut)
        return;
    // The cut is found in space, but the split takes place in the face's own 2D system, not the
    // node's.
    auto toFace = face.GetGlobalToLocal();
    auto fromFace = face.GetLocalToGlobal();
    auto flat = face.To2D();
    flat->SnapCoordinates();
    auto line = cut->Project(*toFace);
    auto loops = flat->SplitAtLine(*line, kPlaneTol);
    for (int i = 0; i < loops->GetCount(); ++i)
    {
        auto piece = std::make_unique<TgeoPolygon3D>();
        piece->SetFrom2D(*loops->GetLoop(i), *fromFace);
        piece->Normal->Assign(*face.Normal);
        piece->Clean(tolerance);
        // A sliver cleaned down to a segment would classify as lying in
        // every plane.
        if (!piece->IsValid())
            continue;
        piece->FixOrientation();
        // Measured with kPlaneTol and not the caller's tolerance: with a tolerance of 0.01, a tip
        // reaching only 0.005 past the plane still gets a side here instead of 0.
        piece->SetClassification(piece->Classify(*Plane, kPlaneTol));
        pieces.Add(std::move(piece));
    }
}

// The caller's pointer is empty during the call and must be assigned the result. A node hands
// itself back; only a leaf further down is replaced.
std::unique_ptr<TgeoBSPNode3D> TgeoBSPNode3D::InsertPolygon(std::unique_ptr<TgeoBSPNode3D> self,
                                                            const TgeoPolygon3D& face, double tolerance)
{
    switch (face.Classify(*Plane, tolerance))
    {
    case 0:
    {
        // A coplanar face adds its outline to this node instead of making a new one.
        auto flat = face.Project2D(*GlobalToLocal);
        flat->SnapCoordinates();
        Loops->AddLoop(std::move(flat), kPlaneTol);
        break;
    }
    case -1:
        Back = Back->InsertPolygon(std::move(Back), face, tolerance);
        break;
    case 1:
        Front = Front->InsertPolygon(std::move(Front), face, tolerance);
        break;
    default:
    {
        TgeoBSPFaceList3D pieces(true);
        // The pieces go to the children and never through this node again, so each step down
        // leaves one plane behind and the descent ends.
        SplitPolygon(face, pieces, tolerance);
        for (int i = 0; i < pieces.Count(); ++i)
        {
            // A piece not classified as in front goes behind. ClipPolygon does the reverse and
            // sends what is not classified as behind to the front.
            const TgeoPolygon3D& piece = *pieces.GetFace(i);
            if (piece.Classification == 1)
                Front = Front->InsertPolygon(std::move(Front), piece, tolerance);
            else
                Back = Back->InsertPolygon(std::move(Back), piece, tolerance);
        }
        break;
    }
    }
    return self;
}

// A path down ends either in a leaf, which adds a copy with its own side, or on a node's faces,
// which give class 0. One face may therefore come out as several pieces of different classes.
void TgeoBSPNode3D::ClipPolygon(const TgeoPolygon3D& face, TgeoBSPFaceList3D& faces, double tolerance) const
{
    switch (face.Classify(*Plane, tolerance))
    {
    case -1:
        Back->ClipPolygon(face, faces, tolerance);
        break;
    case 1:
        Front->ClipPolygon(face, faces, tolerance);
        break;
    case 2:
    {
        TgeoBSPFaceList3D pieces(true);
        SplitPolygon(face, pieces, tolerance);
        for (int i = 0; i < pieces.Count(); ++i)
        {
            const TgeoPolygon3D& piece = *pieces.GetFace(i);
            if (piece.Classification == -1)
                Back->ClipPolygon(piece, faces, tolerance);
            else
                Front->ClipPolygon(piece, faces, tolerance);
        }
        break;
    }
    default:
    {
        // A 4 by 4 face over a node loop covering a 4 by 2 half of it gives one piece of class 0;
        // the other half gets its class from the tree behind, -1 if that is a bare leaf.
        auto flat = face.Project2D(*GlobalToLocal);
        flat->SnapCoordinates();
        // The part on the node's faces stays here ...
        auto on = Loops->IntersectPolygon(*flat, kPlaneTol, tolerance);
        for (int i = 0; i < on->GetCount(); ++i)
        {
            auto piece = FaceFrom2D(*on->GetLoop(i), *face.Normal, tolerance);
            piece->SetClassification(0);
            faces.Add(std::move(piece));
        }
        // ... the part off them goes behind.
        auto off = std::make_unique<TgeoPolyLoops2D>();
        // The outline is given away here, so the intersection has to be taken before this line.
        off->AddLoop(std::move(flat), kPlaneTol);
        // Each loop is taken off what the loops before it left. With no loops the whole face goes
        // behind.
        for (int i = 0; i < Loops->GetCount(); ++i)
            off = off->SubtractPolygon(*Loops->GetLoop(i), kPlaneTol, tolerance);
        for (int i = 0; i < off->GetCount(); ++i)
        {
            auto piece = FaceFrom2D(*off->GetLoop(i), *face.Normal, tolerance);
            Back->ClipPolygon(*piece, faces, tolerance);
        }
        break;
    }
    }
}

void TgeoBSPNode3D::ClipLine(const TgeoLine3D& line, TgeoLineList3D& lines, double tolerance) const
{
    // With a tolerance of 0.01, distances -2 and 0.005 send the whole line to Back, since an end
    // in the plane crosses nothing. Distances -2 and 3 cut it, with the head going to Back and the
    // tail to Front.
    const double d1 = Plane->SignedDistance(line.Start);
    const double d2 = Plane->SignedDistance(line.End);
    // Cuts the line at the plane: start→cut to `first`, cut→end to `second`.
    auto split = [&](const TgeoBSPNode3D& first, const TgeoBSPNode3D& second)
    {
        auto cut = Plane->IntersectLine(line);
        if (!cut)
        {
            // Without a cut point the line stays whole, on the side of its start.
            first.ClipLine(line, lines, tolerance);
            return;
        }
        TgeoLine3D head(line.Start, *cut);
        TgeoLine3D tail(*cut, line.End);
        head.Tag = tail.Tag = line.Tag;
        first.ClipLine(head, lines, tolerance);
        second.ClipLine(tail, lines, tolerance);
    };
    if (d1 < -tolerance)
    {
        if (d2 <= tolerance)
            Back->ClipLine(line, lines, tolerance);
        else
            split(*Back, *Front);
        return;
    }
    if (d1 > tolerance)
    {
        if (d2 >= -tolerance)
            Front->ClipLine(line, lines, tolerance);
        else
            split(*Front, *Back);
        return;
    }
    // From here on the start lies within the tolerance, so the end alone decides the side.
    if (d2 < -tolerance)
    {
        Back->ClipLine(line, lines, tolerance);
        return;
    }
    if (d2 > tolerance)
    {
        Front->ClipLine(line, lines, tolerance);
        return;
    }
    // In the plane: clipped against the node's faces in 2D.
    TgeoBSPTree2D tree;
    // The 2D tree is built anew for each line that lies in the plane, from all edges of the node's
    // loops.
    for (int l = 0; l < Loops->GetCount(); ++l)
    {
        const TgeoPolygon2D& loop = *Loops->GetLoop(l);
        for (int i = 0; i < loop.GetCount(); ++i)
        {
            const TgeoPoint2D& a = loop.Vertex(i);
            const TgeoPoint2D& b = loop.Vertex(loop.NextIndex(i));
            tree.InsertEdge(TgeoLine2D(-1, a.X, a.Y, b.X, b.Y), tolerance);
        }
    }
    auto flat = line.Project(*GlobalToLocal);
    TgeoEdgeList2D pieces;
    tree.ClipLine(*flat, pieces, tolerance);
    for (int i = 0; i < pieces.GetCount(); ++i)
    {
        const TgeoLine2D& p = *pieces.GetEdge(i);
        // z is 0 because the pieces lie in the node's plane; the transform puts them back into
        // space.
        double x1 = p.P1.X, y1 = p.P1.Y, z1 = 0, x2 = p.P2.X, y2 = p.P2.Y, z2 = 0;
        LocalToGlobal->TransformPoint(x1, y1, z1);
        LocalToGlobal->TransformPoint(x2, y2, z2);
        TgeoLine3D piece(TgeoPoint3D(x1, y1, z1), TgeoPoint3D(x2, y2, z2));
        // A piece of Kind -1 goes down both subtrees, so it can reach the list more than once, and
        // its tag is set again there. Other pieces end here.
        if (p.Kind == -1)
        {
            piece.Tag = -1;
            Back->ClipLine(piece, lines, tolerance);
            Front->ClipLine(piece, lines, tolerance);
        }
        else
        {
            piece.Tag = 1;
            lines.Add(piece.Clone());
        }
    }
}

// --- regions ------------------------------------------------------------------------

void TgeoBSPRegion3D::Initialize(const TgeoPolygon3D&)
{
    // A leaf holds no geometry: these members are null in it, so a child has to be used through
    // the virtual methods without reading its Plane or Loops. Value is kept.
    LocalToGlobal.reset();
    GlobalToLocal.reset();
    Plane.reset();
    Loops.reset();
    Front.reset();
    Back.reset();
}

std::unique_ptr<TgeoBSPNode3D> TgeoBSPRegion3D::MakeEmpty(std::unique_ptr<TgeoBSPNode3D> self)
{
    return self;
}

std::unique_ptr<TgeoBSPNode3D> TgeoBSPRegion3D::InsertPolygon(std::unique_ptr<TgeoBSPNode3D> self,
                                                              const TgeoPolygon3D& face, double)
{
    // A face whose points lie on a line or are not finite has no plane: it
    // divides nothing, and a node without a plane could classify nothing.
    auto node = std::make_unique<TgeoBSPNode3D>(face);
    if (!node->Plane)
        return self;
    // The old leaf is freed with self, and its value is lost: the new node brings its own leaves
    // of -1 and 1.
    return node;
}

void TgeoBSPRegion3D::ClipLine(const TgeoLine3D& line, TgeoLineList3D& lines, double) const
{
    auto copy = line.Clone();
    copy->Tag = Value >= 0 ? 1 : -1;
    lines.Add(std::move(copy));
}

void TgeoBSPRegion3D::ClipPolygon(const TgeoPolygon3D& face, TgeoBSPFaceList3D& faces, double) const
{
    auto copy = face.Clone();
    // The 0 of an empty tree counts as outside. With a cutter that has no faces, each face of the
    // body comes back as 1 and Subtract keeps it.
    copy->SetClassification(Value >= 0 ? 1 : -1);
    faces.Add(std::move(copy));
}

// --- tree ---------------------------------------------------------------------------

TgeoBSPTree3D::TgeoBSPTree3D() : Root(std::make_unique<TgeoBSPRegion3D>(0)) {}

void TgeoBSPTree3D::Clear()
{
    Root = Root->MakeEmpty(std::move(Root));
}

// The order of the faces shapes the tree: the first one with a plane becomes the root, and later
// ones are split by the planes they span. Another order may give other pieces.
void TgeoBSPTree3D::Build(const TgeoPolyMesh3D& mesh, double tolerance)
{
    Clear();
    for (int i = 0; i < mesh.Count(); ++i)
        InsertPolygon(*mesh.GetFace(i), tolerance);
}

void TgeoBSPTree3D::InsertPolygon(const TgeoPolygon3D& face, double tolerance)
{
    Root = Root->InsertPolygon(std::move(Root), face, tolerance);
}

void TgeoBSPTree3D::ClipPolygon(const TgeoPolygon3D& face, TgeoBSPFaceList3D& faces, double tolerance) const
{
    Root->ClipPolygon(face, faces, tolerance);
}

void TgeoBSPTree3D::ClipMesh(const TgeoPolyMesh3D& mesh, TgeoBSPFaceList3D& faces, double tolerance) const
{
    for (int i = 0; i < mesh.Count(); ++i)
    {
        const TgeoPolygon3D& face = *mesh.GetFace(i);
        // A list for each face keeps its pieces apart until they have taken that face's normal.
        TgeoBSPFaceList3D pieces(true);
        ClipPolygon(face, pieces, tolerance);
        for (int k = 0; k < pieces.Count(); ++k)
        {
            auto piece = pieces.Extract(k);
            piece->Normal->Assign(*face.Normal);
            faces.Add(std::move(piece));
        }
    }
}

void ClipMeshByMesh(const TgeoPolyMesh3D& a, const TgeoPolyMesh3D& b, double tolerance,
                    TgeoBSPFaceList3D& faces)
{
    TgeoBSPTree3D tree;
    tree.Build(a, tolerance);
    tree.ClipMesh(b, faces, tolerance);
}

// --- face unions --------------------------------------------------------------------

TgeoFaceUnion3D::TgeoFaceUnion3D(const TgeoPolygon3D& face)
    : GlobalToLocal(face.GetGlobalToLocal()), LocalToGlobal(face.GetLocalToGlobal()),
      Plane(face.GetPlane(false))
{
    // The first face fixes the plane, the direction and the 2D system of the whole union.
    SY_ASSERT(GlobalToLocal && Plane, "PRE: a face with vertices");
    Faces.Add(face.Clone());
}

bool TgeoFaceUnion3D::TryAdd(const TgeoPolygon3D& face, bool allowOpposite, double tolerance)
{
    auto plane = face.GetPlane(false);
    if (!plane)
        return false;
    // Compared with the first face's plane, not the last one added, so small offsets cannot add up
    // from face to face.
    const bool match =
        allowOpposite ? Plane->IsCoplanar(*plane, tolerance) : Plane->IsEqual(*plane, tolerance);
    if (match)
        Faces.Add(face.Clone());
    return match;
}

void TgeoFaceUnion3D::Emit(TgeoPolyMesh3D& mesh, double tolerance) const
{
    TgeoPolyUnion2D flat;
    // All faces are projected with the one matrix, so that their outlines share a 2D system and
    // can be united.
    for (int i = 0; i < Faces.Count(); ++i)
        flat.AddPolygon(*Faces.GetFace(i)->Project2D(*GlobalToLocal));
    auto loops = flat.Unite(tolerance);
    for (int i = 0; i < loops->GetCount(); ++i)
    {
        auto face = std::make_unique<TgeoPolygon3D>();
        face->SetFrom2D(*loops->GetLoop(i), *LocalToGlobal);
        face->Clean(tolerance);
        // The merged faces take the first face's direction, also where faces turned the other way
        // were added.
        face->Normal->Assign(Plane->N);
        // The 2D union hands back counter-clockwise loops, which wind
        // clockwise about the normal in this system.
        face->FixOrientation();
        mesh.Add(std::move(face));
    }
}

void TgeoFaceUnioning3D::Add(const TgeoPolygon3D& face, double tolerance)
{
    // The first union that accepts the face keeps it. Unions stand in the order in which their
    // planes first turned up, and their faces enter the mesh in that order.
    for (auto& u : fUnions)
        if (u->TryAdd(face, AllowOpposite, tolerance))
            return;
    if (face.Count() > 0)
        fUnions.push_back(std::make_unique<TgeoFaceUnion3D>(face));
}

// --- Boolean meshing ----------------------------------------------------------------

namespace
{

bool LiesOnFaceFacingTheSameWay(const TgeoPolygon3D& piece, const TgeoPolyMesh3D& mesh, double tolerance)
{
    // Only planes are compared, not outlines: the caller asks this for pieces of class 0, which
    // already lie on a face. IsEqual, unlike IsCoplanar, tells a plane from the same plane turned
    // round.
    auto plane = piece.GetPlane(false);
    if (!plane)
        return false;
    for (int i = 0; i < mesh.Count(); ++i)
    {
        auto other = mesh.GetFace(i)->GetPlane(false);
        if (other && other->IsEqual(*plane, tolerance))
            return true;
    }
    return false;
}

// True when every point of the mesh lies within the tolerance of the plane of
// one of its faces: such a mesh encloses no volume.
bool IsFlat(const TgeoPolyMesh3D& mesh, double tolerance)
{
    for (int i = 0; i < mesh.Count(); ++i)
    {
        auto plane = mesh.GetFace(i)->GetPlane(false);
        // A unit normal has length 1, so 0.5 tells it from one near zero. The negated test also
        // skips a length that is not a number.
        if (!plane || !(plane->N.GetLength() > 0.5))
            continue;
        // One point off the plane rules this face out. In a cube of side 10 each face's plane
        // leaves points 10 away, so the result is false, as it is for a mesh without faces.
        bool flat = true;
        for (int f = 0; f < mesh.Count() && flat; ++f)
        {
            const TgeoPolygon3D& face = *mesh.GetFace(f);
            for (int k = 0; k < face.Count() && flat; ++k)
                flat = std::fabs(plane->SignedDistance(*face.GetPoint(k))) <= tolerance;
        }
        if (flat)
            return true;
    }
    return false;
}

} // namespace

std::unique_ptr<TgeoPolyMesh3D> TgeoBooleanMeshing3D::Subtract(const TgeoPolyMesh3D& a,
                                                               const TgeoPolyMesh3D& b, double tolerance)
{
    // A cutter without volume (a box of no depth: its faces lie back to back
    // in one plane) cuts nothing. Its tree would be that one plane, and all of
    // the body behind it, however far, would count as inside the cutter.
    if (IsFlat(b, tolerance))
    {
        // The body is copied but still goes through the union, so its coplanar faces are merged as
        // in the general case.
        TgeoBSPFaceList3D faces(true);
        for (int i = 0; i < a.Count(); ++i)
            faces.Add(a.GetFace(i)->Clone());
        return UnionFaces(faces, tolerance);
    }
    TgeoBSPFaceList3D piecesOfB(true);
    // The first mesh becomes the tree and the second is clipped. Both calls use the original
    // meshes, so neither depends on the other's pieces.
    ClipMeshByMesh(a, b, tolerance, piecesOfB);
    TgeoBSPFaceList3D piecesOfA(true);
    ClipMeshByMesh(b, a, tolerance, piecesOfA);

    TgeoBSPFaceList3D result(true);
    // Pieces of A inside the cutter (-1) or on its faces (0) are dropped.
    for (int i = 0; i < piecesOfA.Count(); ++i)
        if (piecesOfA.GetFace(i)->Classification == 1)
            result.Add(piecesOfA.Extract(i));
    // The cutter's pieces inside the body become the walls of the cut. With a body from z 0 to 10
    // and a cutter from z 5 up, the cutter's bottom has class -1 and faces down; turned round, it
    // is the floor of the slot.
    for (int i = 0; i < piecesOfB.Count(); ++i)
    {
        const TgeoPolygon3D& candidate = *piecesOfB.GetFace(i);
        if (candidate.Classification == 1)
            continue;
        // A piece on a face of A that faces the same way lies where both
        // bodies end: the difference has no face there (A's piece on it is
        // dropped as well). Turned round it would close the cut.
        if (candidate.Classification == 0 && LiesOnFaceFacingTheSameWay(candidate, a, tolerance))
            continue;
        // A cutter that only touches the body gets here too: where its bottom stands on A's top,
        // A's own patch was dropped with class 0, and this one, turned to face up, takes its
        // place.
        auto piece = piecesOfB.Extract(i);
        piece->Normal->Negate();
        result.Add(std::move(piece));
    }
    return UnionFaces(result, tolerance);
}

std::unique_ptr<TgeoPolyMesh3D> TgeoBooleanMeshing3D::UnionFaces(const TgeoBSPFaceList3D& faces,
                                                                 double tolerance)
{
    // With true, coplanar faces join one union whichever way they look. The list must hold no slot
    // emptied by Extract, since each face is dereferenced below.
    TgeoFaceUnioning3D unions(true);
    for (int i = 0; i < faces.Count(); ++i)
        unions.Add(*faces.GetFace(i), tolerance);
    auto mesh = std::make_unique<TgeoPolyMesh3D>();
    for (int i = 0; i < unions.Count(); ++i)
        unions.GetUnion(i)->Emit(*mesh, tolerance);
    return mesh;
}

std::unique_ptr<TgeoPolyMesh3D> TgeoPolyMesh3D::Subtract(const TgeoPolyMesh3D& b, double tolerance) const
{
    return TgeoBooleanMeshing3D::Subtract(*this, b, tolerance);
}

} // namespace sy
