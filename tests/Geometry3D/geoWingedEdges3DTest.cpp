/*
 * Exercises the winged-edge graph, whose container owns vertices, edges, wings, faces and bodies
 * that point at one another, together with its storage as blocks. Elements are known to the
 * process-wide TspRefManager while they live, and the ids it gives them are what reference blocks
 * name. Some tests build the graph in memory, others write blocks by hand and let TspReader
 * rebuild it. A read hands back raw pointers, so a test wraps the root container in a unique_ptr,
 * which frees the elements with it. As the registry is shared, a test that registers an object
 * itself has to take it out again.
 */
#include "Geometry3D/geoWingedEdges3D.h"
#include "Persistence/spBlocks.h"
#include "Persistence/spFilers.h"
#include "Persistence/spReader.h"
#include "Persistence/spRefManager.h"
#include "Persistence/spWriter.h"
#include "geoRecordBytes3D.h"

#include <gtest/gtest.h>

using namespace sy;
using namespace sy::bytes3d;

namespace
{

// The readers and writers get a raw pointer to this hierarchy, so the tests declare it first and
// it outlives them.
std::unique_ptr<TspFilerHierarchy> WingedEdges3DFilers()
{
    auto h = std::make_unique<TspFilerHierarchy>();
    RegisterWingedEdgeFilers(*h);
    return h;
}

// Returns null when no reader has the signature.
TspObjectReader* ReaderOf(const TspFilerHierarchy& h, const std::string& signature)
{
    for (TspObjectReader* r : h.Readers())
        if (r->Signature() == signature)
            return r;
    return nullptr;
}

TspId IdOf(const TObject* o)
{
    return TspRefManager::Instance().GetId(o);
}

// A triangle's worth of elements: three vertices, one edge with the face's
// wing, one face and one body, all owned by the container.
struct TTriangle
{
    // The pointers below refer to elements owned by C and are valid only as long as this struct
    // lives.
    TgeoPolyWingedEdges3D C;
    TgeoPolyVertex3D *A, *B, *D;
    TgeoPolyEdge3D* E;
    TgeoPolyFace3D* F;
    TgeoPolyWing3D *W1, *W2;
    TgeoPolyBody3D* Body;

    TTriangle()
    {
        A = C.AddVertex(std::make_unique<TgeoPolyVertex3D>(0, 0, 0));
        B = C.AddVertex(std::make_unique<TgeoPolyVertex3D>(1, 0, 0));
        D = C.AddVertex(std::make_unique<TgeoPolyVertex3D>(0, 1, 0));
        // The vertices have to exist first, because the edge's constructor enters the edge in both
        // of them.
        E = C.AddEdge(std::make_unique<TgeoPolyEdge3D>(A, B));
        const TgeoVector3D up(0, 0, 1);
        F = C.AddFace(std::make_unique<TgeoPolyFace3D>(&up));
        F->Integer = 42;
        // Receives whether the edge took the wing. The constructor needs it, but nothing here
        // depends on the answer.
        bool added = false;
        W1 = C.AddWing(std::make_unique<TgeoPolyWing3D>(E, added, true, 1, F));
        // A wing without an edge, and with a direction of -0.5 that is reduced to the sign -1. The
        // round trip below relies on both.
        W2 = C.AddWing(std::make_unique<TgeoPolyWing3D>(nullptr, added, true, -0.5, F));
        Body = C.AddBody(std::make_unique<TgeoPolyBody3D>(7, &C));
        Body->Faces.push_back(F);
        C.System->Reset();
    }
};

} // namespace

TEST(WingedEdges3D, ExclusiveWingsPerEdge)
{
    // Vertices come first, then edges, then wings. Locals are destroyed in reverse order, so the
    // elements pointed at outlive those pointing at them.
    TgeoPolyVertex3D a(0, 0, 0), b(1, 0, 0);
    TgeoPolyEdge3D e(&a, &b);
    EXPECT_TRUE(a.HasEdge(&e));
    EXPECT_TRUE(b.HasEdge(&e));
    TgeoPolyEdge3D loop(&a, &a); // the same vertex gets the edge once
    EXPECT_EQ(a.Edges.size(), 2u);

    bool added = false;
    // The constructor offers the wing to the edge and reports through added whether it was taken.
    // With the exclusive flag set, an edge takes one wing for each sign.
    TgeoPolyWing3D w1(&e, added, true, 1, nullptr);
    EXPECT_TRUE(added);
    // Refused because w1 already holds the +1 side. The wing object still exists and has its sign,
    // but the edge does not list it.
    TgeoPolyWing3D w2(&e, added, true, 0, nullptr); // direction 0 counts as +1
    EXPECT_FALSE(added);
    EXPECT_EQ(w2.Sign, 1);
    // Only the sign of the direction counts, so -2 becomes -1, and that side is still free.
    TgeoPolyWing3D w3(&e, added, true, -2, nullptr);
    EXPECT_TRUE(added);
    EXPECT_EQ(w3.Sign, -1);
    TgeoPolyWing3D w4(&e, added, true, -1, nullptr);
    EXPECT_FALSE(added); // a third wing
    EXPECT_EQ(e.WingCount(), 2);
    EXPECT_EQ(e.GetWing(1), &w3);

    // Not exclusive: anything the edge does not hold yet.
    EXPECT_TRUE(e.AddWing(&w4, false));
    // The edge got w4 in the call before, so a second offer is refused and the count stays at 3.
    EXPECT_FALSE(e.AddWing(&w4, false));
    EXPECT_EQ(e.WingCount(), 3);

    // Starts as false, so the check shows that a wing with no edge to join is reported as added.
    bool noEdge = false;
    TgeoPolyWing3D free(nullptr, noEdge, true, 1, nullptr);
    EXPECT_TRUE(noEdge);
}

TEST(WingedEdges3D, ElementsAreRegisteredWhileTheyLive)
{
    // The ids are kept outside the block because the pointers dangle once the container has freed
    // its elements. Only the ids can still be looked up then.
    TspId vertexId, bodyId;
    {
        TTriangle t;
        vertexId = IdOf(t.A);
        bodyId = IdOf(t.Body);
        EXPECT_NE(vertexId, 0u);
        EXPECT_NE(bodyId, 0u);
        EXPECT_NE(IdOf(&t.C), 0u);
        // Constructing a wing with a face also enters it in that face, in the order of
        // construction.
        EXPECT_EQ(t.F->WingCount(), 2);
        EXPECT_EQ(t.F->GetWing(1), t.W2);
        EXPECT_EQ(t.Body->FaceCount(), 1);
    }
    EXPECT_FALSE(TspRefManager::Instance().Contains(vertexId));
    EXPECT_FALSE(TspRefManager::Instance().Contains(bodyId));
}

TEST(WingedEdges3D, FaceWriterBytes)
{
    auto h = WingedEdges3DFilers();
    TTriangle t;
    TspMemoryStream out(0);
    TspStreamWriter w(out, h.get());
    ASSERT_TRUE(w.WriteObject(t.F));
    // The writer is still alive when the bytes are compared, so whatever it holds back must reach
    // the stream first.
    w.Flush();
    const TspId id = IdOf(t.F);
    TBytes expected;
    expected.ClassBlock(id, "POLYFACE3D");
    expected.DataBlock(id, 0x10000000, TBytes().I32(42));
    expected.DataBlock(id, 0x10000003, TBytes().XYZ(0, 0, 1));
    // The wings appear only as ids, in the face's order; their own records are not written,
    // because WriteReferenced is not called. For lack of an AddRoot call the root list is empty.
    expected.RefBlock(id, 0x10000003, 0x20000013, {IdOf(t.W1), IdOf(t.W2)});
    expected.RootList({});
    EXPECT_EQ(out.Memory()->Bytes(), expected.v);
}

TEST(WingedEdges3D, ReaderBuildsTheGraphFromHandBuiltBlocks)
{
    auto h = WingedEdges3DFilers();
    TBytes b;
    // Ids in this file: 1 and 2 are the vertices, 3 the edge, 4 the face, 5 the wing, 6 the body
    // and 7 the container.
    b.ClassBlock(1, "POLYVERTEX3D").ClassBlock(2, "POLYVERTEX3D").ClassBlock(3, "POLYEDGE3D");
    b.ClassBlock(4, "POLYFACE3D").ClassBlock(5, "POLYWING3D").ClassBlock(6, "POLYBODY3D");
    b.ClassBlock(7, "POLYWINGEDEDGES3D");
    b.DataBlock(1, 0x10000003, TBytes().XYZ(1, 2, 3));
    b.DataBlock(2, 0x10000003, TBytes().XYZ(4, 5, 6));
    b.DataBlock(4, 0x10000000, TBytes().I32(9));
    b.DataBlock(4, 0x10000003, TBytes().XYZ(0, 0, -1));
    // The wing stores its direction as a floating-point number, and -1 comes back as Sign -1.
    b.DataBlock(5, 0x10000000, TBytes().F64(-1));
    b.DataBlock(6, 0x10000000, TBytes().I32(3));
    b.DataBlock(7, 0x10000003, TBytes().System({1, 1, 1}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}));
    b.RefBlock(1, 0x10000003, 0x20000014, {3});
    b.RefBlock(2, 0x10000003, 0x20000014, {3});
    // The order matters: the first id becomes Start and the second End. The edge's wings follow in
    // a block with a different tag.
    b.RefBlock(3, 0x10000003, 0x20000013, {1, 2});
    b.RefBlock(3, 0x1000000E, 0x20000013, {5});
    b.RefBlock(4, 0x10000003, 0x20000013, {5});
    // A wing names its face and its edge in separate blocks, told apart by the tag alone.
    b.RefBlock(5, 0x10000000, 0x20000013, {4});
    b.RefBlock(5, 0x10000003, 0x20000013, {3});
    b.RefBlock(6, 0x10000000, 0x20000011, {7});
    b.RefBlock(6, 0x10000003, 0x20000013, {4});
    // One mixed list for the elements of all kinds. The reader sorts them into the container's
    // lists by their type, so the wing may stand before the face.
    b.RefBlock(7, 0x10000003, 0x20000013, {1, 2, 3, 5, 4, 6});
    b.RootList({7});
    TspReader reader(StreamOf(b), "Test", h.get());
    reader.Read(false);
    auto roots = reader.GetRootObjects();
    ASSERT_EQ(roots.size(), 1u);
    // The cast gives null for a root of another type, which the next check catches. From here on
    // the container frees the whole graph.
    std::unique_ptr<TgeoPolyWingedEdges3D> c(dynamic_cast<TgeoPolyWingedEdges3D*>(roots[0]));
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(c->VertexCount(), 2);
    ASSERT_EQ(c->EdgeCount(), 1);
    ASSERT_EQ(c->WingCount(), 1);
    ASSERT_EQ(c->FaceCount(), 1);
    ASSERT_EQ(c->BodyCount(), 1);
    // One object for each of the seven class blocks.
    EXPECT_EQ(reader.CreatedObjects().size(), 7u);
    TgeoPolyEdge3D* e = c->GetEdge(0);
    EXPECT_EQ(e->Start, c->GetVertex(0));
    EXPECT_EQ(e->End, c->GetVertex(1));
    EXPECT_EQ(c->GetVertex(1)->Point.Z, 6);
    EXPECT_EQ(c->GetVertex(0)->Edges, std::vector<TgeoPolyEdge3D*>{e}); // from its own record only
    TgeoPolyWing3D* w = c->GetWing(0);
    EXPECT_EQ(w->Sign, -1);
    EXPECT_EQ(w->Edge, e);
    EXPECT_EQ(w->Face, c->GetFace(0));
    EXPECT_EQ(e->Wings, std::vector<TgeoPolyWing3D*>{w});
    EXPECT_EQ(c->GetFace(0)->Integer, 9);
    EXPECT_EQ(c->GetFace(0)->Normal.Z, -1);
    EXPECT_EQ(c->GetFace(0)->Wings, std::vector<TgeoPolyWing3D*>{w});
    EXPECT_EQ(c->GetBody(0)->Owner, c.get());
    EXPECT_EQ(c->GetBody(0)->Integer, 3);
    EXPECT_EQ(c->GetBody(0)->Faces, std::vector<TgeoPolyFace3D*>{c->GetFace(0)});
    EXPECT_EQ(c->System->Origin.Y, 1);
    // The container owns every element the read created.
}

TEST(WingedEdges3D, RoundTripKeepsTheWingOrder)
{
    auto h = WingedEdges3DFilers();
    auto t = std::make_unique<TTriangle>();
    TspMemoryStream out(0);
    TspStreamWriter w(out, h.get());
    w.WriteObject(&t->C);
    // The call before writes the container alone; this one adds the elements it refers to. The
    // root entry is what lets GetRootObjects return the container later.
    w.WriteReferenced(true);
    w.AddRoot(&t->C);
    w.Flush();
    const TspId w1 = IdOf(t->W1);
    // Frees the original graph and its registrations, so the objects checked below can come only
    // from the stream.
    t.reset();
    TspReader reader(std::make_unique<TspMemoryStream>(out.Memory()->Bytes()), "Test", h.get());
    reader.Read(false);
    auto roots = reader.GetRootObjects();
    ASSERT_EQ(roots.size(), 1u);
    std::unique_ptr<TgeoPolyWingedEdges3D> c(dynamic_cast<TgeoPolyWingedEdges3D*>(roots[0]));
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(c->FaceCount(), 1);
    ASSERT_EQ(c->WingCount(), 2);
    TgeoPolyFace3D* f = c->GetFace(0);
    ASSERT_EQ(f->WingCount(), 2);
    EXPECT_EQ(f->GetWing(0), c->GetWing(0));
    EXPECT_EQ(f->GetWing(1), c->GetWing(1));
    EXPECT_EQ(f->GetWing(0)->Sign, 1);
    EXPECT_EQ(f->GetWing(1)->Sign, -1);
    EXPECT_EQ(f->GetWing(0)->Edge, c->GetEdge(0));
    // The missing edge survives the trip as null and the wing keeps its second place in the face.
    EXPECT_EQ(f->GetWing(1)->Edge, nullptr);
    EXPECT_EQ(f->Integer, 42);
    EXPECT_EQ(c->GetBody(0)->Integer, 7);
    EXPECT_EQ(c->GetEdge(0)->Start, c->GetVertex(0));
    EXPECT_EQ(c->GetEdge(0)->End, c->GetVertex(1));
    EXPECT_EQ(c->VertexCount(), 3);
    (void)w1;
}

TEST(WingedEdges3D, ContainerWithAForeignObjectReadsTheRestAndReportsFalse)
{
    auto h = WingedEdges3DFilers();
    TspObjectReader* reader = ReaderOf(*h, "POLYWINGEDEDGES3D");
    ASSERT_NE(reader, nullptr);
    auto c = std::make_unique<TgeoPolyWingedEdges3D>();
    auto v = std::make_unique<TgeoPolyVertex3D>(1, 1, 1);
    auto f = std::make_unique<TgeoPolyFace3D>(nullptr);
    TgeoPolyVertex3D foreignHolder(0, 0, 0);
    TObject foreign;
    // A plain TObject needs registering by hand to get an id the block can name. It is taken out
    // again before it leaves scope.
    TspRefManager::Instance().Register(&foreign);
    TspRefBlock block(IdOf(c.get()), 0x10000003, 1);
    block.Kind = 0x20000013;
    block.Ids.Append(IdOf(v.get()));
    block.Ids.Append(IdOf(&foreign));
    block.Ids.Append(IdOf(f.get()));
    // The result is false because of the foreign object, yet the face listed after it is still
    // taken.
    EXPECT_FALSE(reader->ReadReferences(block, c.get()));
    // The container now owns the vertex. Leaving it in the unique_ptr as well would free it twice.
    TgeoPolyVertex3D* vertex = v.release(); // now the container's
    TgeoPolyFace3D* face = f.release();
    ASSERT_EQ(c->VertexCount(), 1);
    EXPECT_EQ(c->GetVertex(0), vertex);
    ASSERT_EQ(c->FaceCount(), 1);
    EXPECT_EQ(c->GetFace(0), face);
    // Reading the same block again takes nothing twice.
    block.Ids.Clear();
    block.Ids.Append(IdOf(vertex));
    // The vertex already has an owner, so it is skipped and the call reports false.
    EXPECT_FALSE(reader->ReadReferences(block, c.get()));
    EXPECT_EQ(c->VertexCount(), 1);
    TspRefManager::Instance().Unregister(&foreign);

    // The vertex reader accepts only its tag and kind, and drops foreign ids.
    TspObjectReader* vr = ReaderOf(*h, "POLYVERTEX3D");
    // The tag is the one vertex records use, but the kind is that of other records: a vertex lists
    // its edges under 0x20000014.
    TspRefBlock wrongKind(IdOf(&foreignHolder), 0x10000003, 1);
    wrongKind.Kind = 0x20000013;
    EXPECT_FALSE(vr->ReadReferences(wrongKind, &foreignHolder));
}

// The container took every element its record named without asking whether another container
// held it already, and left its elements to the clean-up of a failed read, which freed them a
// second time: a damaged file freed one element twice.
TEST(WingedEdges3D, AnElementIsOwnedByOneContainerOnly)
{
    auto h = WingedEdges3DFilers();
    // Elements register themselves, so a count that returns to this value shows that what the read
    // created is gone.
    const size_t before = TspRefManager::Instance().Count();
    struct Case
    {
        const char* What;
        bool Damaged;
    } cases[] = {{"two containers name one vertex", false}, {"a read that fails after the adoption", true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.What);
        // the elements come before their containers, so a clean-up meets them first
        TBytes b;
        b.ClassBlock(1, "POLYVERTEX3D").ClassBlock(2, "POLYVERTEX3D");
        b.ClassBlock(7, "POLYWINGEDEDGES3D").ClassBlock(8, "POLYWINGEDEDGES3D");
        b.DataBlock(1, 0x10000003, TBytes().XYZ(1, 2, 3));
        b.DataBlock(2, 0x10000003, TBytes().XYZ(4, 5, 6));
        b.RefBlock(7, 0x10000003, 0x20000013, {1, 2});
        if (c.Damaged)
        {
            // a reference block that claims more ids than it holds ends the read
            b.Block(2, 8, 0x10000003, 1, 1, 0, TBytes().U32(0x20000013).I32(1).I32(0).I32(1000).U32(1));
            // The first container's block precedes the damaged one, so it has adopted both
            // vertices by the time the read fails on 1000 claimed ids with one present.
            TspReader reader(StreamOf(b), "Test", h.get());
            EXPECT_ANY_THROW(reader.Read(false));
            // Checked while the reader still exists, so the clean-up has to be finished when Read
            // throws.
            EXPECT_EQ(TspRefManager::Instance().Count(), before);
            continue;
        }
        // The second container names the same vertices in reverse order. The first keeps both and
        // the second ends up empty.
        b.RefBlock(8, 0x10000003, 0x20000013, {2, 1});
        b.RootList({7, 8});
        // Declared outside the reader's block, because the containers are used after the reader is
        // gone.
        std::vector<TObject*> roots;
        {
            TspReader reader(StreamOf(b), "Test", h.get());
            reader.Read(false);
            roots = reader.GetRootObjects();
        }
        ASSERT_EQ(roots.size(), 2u);
        std::unique_ptr<TgeoPolyWingedEdges3D> first(dynamic_cast<TgeoPolyWingedEdges3D*>(roots[0]));
        std::unique_ptr<TgeoPolyWingedEdges3D> second(dynamic_cast<TgeoPolyWingedEdges3D*>(roots[1]));
        ASSERT_TRUE(first && second);
        EXPECT_EQ(first->VertexCount(), 2);
        EXPECT_EQ(second->VertexCount(), 0);
        // every element is freed once (ASan reports a second free)
        first.reset();
        second.reset();
        EXPECT_EQ(TspRefManager::Instance().Count(), before);
    }
}

