#include "Geometry3D/geoBREP3D.h"
#include "Persistence/spInterfaced.h"
#include "geoRecordBytes3D.h"
#include "meshChecks.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace sy;
using namespace sy::bytes3d;
using namespace sy::meshtest;

namespace
{

constexpr double kBREP3DTol = 1e-6;

// Field values in write order as raw little-endian bytes (Boolean: one
// byte), to hold against vectors built by hand from the record layout.
class TFieldBytes final : public IspFieldWriter, public IspDataBlockReader
{
public:
    TFieldBytes() = default;
    virtual ~TFieldBytes() = default;
    TBytes Out;
    // Reads are served from In, starting at Pos, and never touch Out. Assigning a new In does not
    // move Pos, so a test that reuses the object has to set Pos back to 0 first.
    std::vector<uint8_t> In;
    size_t Pos = 0;

    // The first and last arguments of the write calls are dropped, so a comparison covers the
    // values and their order only.
    void WriteByte(uint32_t, uint8_t v, int32_t) override { Out.U8(v); }
    void WriteBoolean(uint32_t, bool v, int32_t) override { Out.U8(v ? 1 : 0); }
    void WriteInteger(uint32_t, int32_t v, int32_t) override { Out.I32(v); }
    void WriteCardinal(uint32_t, uint32_t v, int32_t) override { Out.U32(v); }
    void WriteDouble(uint32_t, double v, int32_t) override { Out.F64(v); }
    void WriteExtended(uint32_t, long double, int32_t) override { ADD_FAILURE() << "no extended fields"; }
    void WriteEightBytes(uint32_t, uint64_t v, int32_t) override { Out.Raw(&v, 8); }
    void WriteString(uint32_t, const std::string& v, int32_t) override { Out.Str(v); }

    // Takes all n bytes or none: when too few are left, the target and Pos stay as they were. This
    // is how a cut-off record shows up as a failed read.
    bool Take(void* p, size_t n)
    {
        if (Pos + n > In.size())
            return false;
        std::memcpy(p, In.data() + Pos, n);
        Pos += n;
        return true;
    }
    bool ReadByte(uint8_t& v) override { return Take(&v, 1); }
    bool ReadBoolean(bool& v) override
    {
        // Goes through a byte because copying a value other than 0 or 1 straight into a bool would
        // be undefined. A failed read leaves v false.
        uint8_t b = 0;
        const bool ok = Take(&b, 1);
        v = b != 0;
        return ok;
    }
    bool ReadInteger(int32_t& v) override { return Take(&v, 4); }
    bool ReadCardinal(uint32_t& v) override { return Take(&v, 4); }
    bool ReadDouble(double& v) override { return Take(&v, 8); }
    bool ReadExtended(long double&) override { return false; }
    bool ReadEightBytes(uint64_t& v) override { return Take(&v, 8); }
    bool ReadString(std::string&) override { return false; }
    uint32_t GetTag() override { return 0; }
    bool Eof() override { return Pos >= In.size(); }
    void Rewind() override { Pos = 0; }
};

// The normal is taken as given, neither derived from the points nor scaled here, so a test can
// pass one that disagrees with the winding or is not of unit length.
std::unique_ptr<TgeoPolygon3D> Face(std::initializer_list<std::array<double, 3>> points, double nx, double ny,
                                    double nz)
{
    auto f = std::make_unique<TgeoPolygon3D>();
    for (const auto& p : points)
        f->AddXYZ(p[0], p[1], p[2]);
    f->Normal->SetXYZ(nx, ny, nz);
    return f;
}

} // namespace

TEST(BREP3D, FacesShareVerticesWithinTheTolerance)
{
    TgeoBREP3D brep;
    TgeoBREPFace3D* a = brep.AddFace(*Face({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, 0, 0, 1), false, kBREP3DTol);
    // The first point lies 5e-7 from vertex 2, inside the tolerance of 1e-6, and the second is
    // vertex 1. Only (2, 0, 0) is new, which gives 3 + 1 = 4 vertices.
    TgeoBREPFace3D* b = brep.AddFace(*Face({{1, 1, 5e-7}, {1, 0, 0}, {2, 0, 0}}, 0, 0, 1), false, kBREP3DTol);
    EXPECT_EQ(brep.VertexCount(), 4);
    EXPECT_EQ(b->GetVertex(0), a->GetVertex(2));
    TgeoBREPVertex3D* shared = a->GetVertex(1);
    EXPECT_EQ(shared->Faces.Count(), 2);
    // A vertex lists the indices of the faces using it, in the order in which they were added.
    EXPECT_EQ(shared->Faces.GetInteger(0), 0);
    EXPECT_EQ(shared->Faces.GetInteger(1), 1);
    EXPECT_EQ(brep.IndexOfVertex(shared), 1);
    EXPECT_EQ(brep.IndexOfFace(b), 1);
    EXPECT_EQ(b->GetLastVertex()->Point.X, 2);
    // A known point returns its existing index 3; the point one unit above it matches nothing and
    // is appended as index 4.
    EXPECT_EQ(brep.FindOrAddVertex(2, 0, 0, kBREP3DTol), 3);
    EXPECT_EQ(brep.FindOrAddVertex(2, 0, 1, kBREP3DTol), 4);
}

TEST(BREP3D, InnerFacesAndMeshClassification)
{
    TgeoBREP3D brep;
    TgeoBREPFace3D* outer =
        brep.AddFace(*Face({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}}, 0, 0, 1), false, kBREP3DTol);
    EXPECT_TRUE(outer->HasInnerFaces());
    EXPECT_FALSE(outer->IsHole());
    // The normal of length 7 passed here has no influence: the hole gets the outer face's normal
    // turned round, so Z is -1 and not 7 or -7.
    TgeoBREPFace3D* hole =
        outer->AddInnerFace(*Face({{1, 1, 0}, {1, 2, 0}, {2, 2, 0}, {2, 1, 0}}, 0, 0, 7), kBREP3DTol);
    ASSERT_NE(hole, nullptr);
    EXPECT_TRUE(hole->IsHole());
    EXPECT_EQ(hole->Normal.Z, -1); // this face's normal negated
    EXPECT_EQ(outer->InnerFaceCount(), 1);
    EXPECT_EQ(outer->GetInnerFace(0), hole);
    // Holes do not nest. The call returns null and, as the face count of 2 below confirms, leaves
    // no stray face in the owner.
    EXPECT_EQ(hole->AddInnerFace(*Face({{1, 1, 0}, {1, 2, 0}, {2, 2, 0}}, 0, 0, 1), kBREP3DTol), nullptr);
    EXPECT_EQ(hole->InnerFaceCount(), 0);
    EXPECT_EQ(hole->GetInnerFace(0), nullptr);
    EXPECT_EQ(brep.FaceCount(), 2);

    auto mesh = brep.ToMesh();
    ASSERT_EQ(mesh->Count(), 2);
    // The mesh has one face per BREP face in the same order, and Classification tells them apart:
    // -1 for the outer face, 1 for the hole.
    EXPECT_EQ(mesh->GetFace(0)->Classification, -1);
    EXPECT_EQ(mesh->GetFace(1)->Classification, 1);
    EXPECT_EQ(mesh->GetFace(1)->Count(), 4);
    EXPECT_EQ(mesh->GetFace(1)->Normal->Z, -1);

    TgeoMatrix3D m;
    // The order matters: the rotation takes (4, 4, 0) to (4, 0, 4) and the shift then lifts it to
    // Z = 7. Shifting first would give Z = 4. The normal only turns, from +Z to -Y, and must not
    // pick up the shift.
    m.RotateX(M_PI / 2);
    m.Translate(0, 0, 3);
    brep.Transform(m);
    EXPECT_NEAR(brep.GetVertex(2)->Point.Z, 3 + 4, 1e-12);
    EXPECT_NEAR(outer->Normal.Y, -1, 1e-12);
    EXPECT_NEAR(outer->Normal.GetLength(), 1, 1e-12);
    brep.Translate(1, 0, 0);
    EXPECT_NEAR(brep.GetVertex(0)->Point.X, 1, 1e-12);
    brep.Clear();
    EXPECT_EQ(brep.FaceCount(), 0);
    EXPECT_EQ(brep.VertexCount(), 0);
}

TEST(BREP3D, EntityRecordsAgainstHandBuiltBytes)
{
    TgeoBREP3D brep;
    TgeoBREPFace3D* outer =
        brep.AddFace(*Face({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, 0, 0, 1), false, kBREP3DTol);
    outer->Tag = 5;
    // None of these points coincides with a corner of the outer face, so they become vertices 3, 4
    // and 5, and the hole becomes face 1.
    TgeoBREPFace3D* hole =
        outer->AddInnerFace(*Face({{0.2, 0.1, 0}, {0.8, 0.1, 0}, {0.8, 0.7, 0}}, 0, 0, 1), kBREP3DTol);

    TFieldBytes w;
    outer->WriteData(0x10000000, w);
    TBytes face;
    // Field order: tag 5, normal, vertex count 3 with indices 0, 1, 2, a byte saying whether an
    // inner-face array follows, then its count 1 and the face index 1. A hole writes 0 for that
    // byte and stops there.
    face.I32(5).XYZ(0, 0, 1).I32(3).I32(0).I32(1).I32(2).U8(1).I32(1).I32(1);
    EXPECT_EQ(w.Out.v, face.v);

    TFieldBytes h;
    hole->WriteData(0x10000000, h);
    TBytes holeBytes;
    holeBytes.I32(0)
        .XYZ(-0.0, -0.0, -1) // the negated normal keeps its signed zeros
        .I32(3)
        .I32(3)
        .I32(4)
        .I32(5)
        .U8(0);
    EXPECT_EQ(h.Out.v, holeBytes.v);

    TFieldBytes v;
    brep.GetVertex(1)->WriteData(0x10000000, v);
    // A vertex record holds the tag, the point and the counted list of face indices; here that is
    // the outer face 0 alone.
    EXPECT_EQ(v.Out.v, TBytes().I32(0).XYZ(1, 0, 0).I32(1).I32(0).v);

    // Reading: a hole record drops the inner-face array, an outer one gets
    // it back; a cut-off array answers false.
    TgeoBREP3D other;
    TgeoBREPFace3D target(other, false);
    TFieldBytes r;
    r.In = holeBytes.v;
    EXPECT_TRUE(target.ReadData(r));
    EXPECT_TRUE(target.IsHole());
    EXPECT_EQ(target.Normal.Z, -1);
    EXPECT_EQ(target.Vertices.GetInteger(2), 5);
    // The same target is read again on purpose, so the outer record has to restore the array that
    // the hole record removed.
    r.In = face.v;
    r.Pos = 0;
    EXPECT_TRUE(target.ReadData(r));
    ASSERT_TRUE(target.HasInnerFaces());
    EXPECT_EQ(target.InnerFaces->GetInteger(0), 1);
    EXPECT_EQ(target.Tag, 5);
    r.In = TBytes().I32(0).XYZ(0, 0, 1).I32(4).I32(7).I32(8).v; // says 4, holds 2
    r.Pos = 0;
    EXPECT_FALSE(target.ReadData(r));
    // A failed read is not rolled back: the two indices that were present stay in the list.
    EXPECT_EQ(target.Vertices.Count(), 2);
    r.In = TBytes().I32(0).XYZ(0, 0, 1).I32(-1).v;
    r.Pos = 0;
    EXPECT_FALSE(target.ReadData(r));

    TgeoBREPVertex3D vertex(other, 0, 0, 0);
    r.In = TBytes().I32(9).XYZ(1, 2, 3).I32(2).I32(4).I32(6).v;
    r.Pos = 0;
    EXPECT_TRUE(vertex.ReadData(r));
    EXPECT_EQ(vertex.Tag, 9);
    EXPECT_EQ(vertex.Point.Y, 2);
    EXPECT_EQ(vertex.Faces.GetInteger(1), 6);

    TgeoBREPFace3D copy(other, true);
    // Assign has to carry over the tag, the vertex indices and the presence of an inner-face
    // array, even between faces of different owners.
    copy.Assign(*outer);
    EXPECT_TRUE(copy.HasInnerFaces());
    EXPECT_EQ(copy.Vertices.Count(), 3);
    EXPECT_EQ(copy.Tag, 5);
}
