/*
 * Tests placements, which combine a coordinate system with an optional placed object and an
 * optional parent, both in memory and through the persistence layer. Children reach their parent
 * through one counted handle, which the parent's destruction empties, so a child may outlive its
 * parent. The stream tests check writer and reader separately against hand-built blocks, then
 * together in a round trip.
 */
#include "Geometry3D/geoPlacement3D.h"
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

struct TReadResult
{
    // Roots only points at objects that Created owns, so the root pointers are valid no longer
    // than the result itself or the matching entry in Created.
    std::vector<TObject*> Roots;
    std::vector<std::unique_ptr<TObject>> Created;
};

TReadResult ReadAll(const TBytes& bytes, TspFilerHierarchy& h)
{
    TspReader reader(StreamOf(bytes), "Test", &h);
    reader.Read(false);
    TReadResult r;
    // Both lists are collected before the local reader goes away; the created objects pass into
    // unique_ptrs here, which makes the caller responsible for their lifetime.
    r.Roots = reader.GetRootObjects();
    for (TObject* o : reader.CreatedObjects())
        r.Created.emplace_back(o);
    return r;
}

std::unique_ptr<TspFilerHierarchy> Placement3DFilers()
{
    auto h = std::make_unique<TspFilerHierarchy>();
    RegisterPlacementFilers(*h);
    return h;
}

} // namespace

TEST(Placement3D, CreatedGlobalAndRegistered)
{
    TObject thing;
    auto p = std::make_unique<TgeoPlacement3D>(&thing);
    EXPECT_EQ(p->PlacedObject, &thing);
    EXPECT_EQ(p->System->XAxis.X, 1);
    EXPECT_EQ(p->System->ZAxis.Z, 1);
    EXPECT_EQ(p->GetParent(), nullptr);
    // The id is fetched while the placement exists, because after the reset only the number can be
    // used to ask whether the registration is gone.
    const TspId id = TspRefManager::Instance().GetId(p.get());
    EXPECT_NE(id, 0u);
    p.reset();
    EXPECT_FALSE(TspRefManager::Instance().Contains(id));
}

TEST(Placement3D, ChildrenShareTheParentsHandle)
{
    // Held by pointer so that it can be destroyed while the children still exist.
    auto parent = std::make_unique<TgeoPlacement3D>(nullptr);
    TgeoPlacement3D a(nullptr), b(nullptr);
    a.SetParent(parent.get());
    b.SetParent(parent.get());
    ASSERT_NE(parent->OwnRef, nullptr);
    EXPECT_EQ(a.ParentRef, b.ParentRef);
    EXPECT_EQ(parent->OwnRef->Count, 2);
    EXPECT_EQ(a.GetParent(), parent.get());

    // Setting the same parent twice must not count twice, or the handle would never fall back to
    // zero when the children let go.
    a.SetParent(parent.get()); // again: the count stays
    EXPECT_EQ(parent->OwnRef->Count, 2);

    // Releasing the last count destroys the handle and clears the parent's
    // own handle.
    a.SetParent(nullptr);
    EXPECT_EQ(parent->OwnRef->Count, 1);
    b.SetParent(nullptr);
    EXPECT_EQ(parent->OwnRef, nullptr);

    // A child whose parent is destroyed gets none.
    a.SetParent(parent.get());
    // Child a still holds a count on the handle, so destroying the parent only clears its
    // Placement and the handle can still be read afterwards.
    TgeoPlacementRef3D* handle = a.ParentRef;
    parent.reset();
    EXPECT_EQ(handle->Placement, nullptr);
    EXPECT_EQ(a.GetParent(), nullptr);
}

TEST(Placement3D, WriterEmitsSystemObjectAndParent)
{
    auto h = Placement3DFilers();
    TgeoPlacement3D parent(nullptr);
    // The parent serves as placed object too, so both references in the stream carry the same id.
    TgeoPlacement3D child(&parent);
    child.SetParent(&parent);
    child.System->Origin.SetXYZ(1, 2, 3);
    TspMemoryStream out(0);
    TspStreamWriter w(out, h.get());
    // Writes the child alone. The parent appears in the expected bytes only as an id inside the
    // references, with no class or data block of its own.
    ASSERT_TRUE(w.WriteObject(&child));
    w.AddRoot(&child);
    w.Flush();
    const uint32_t id = TspRefManager::Instance().GetId(&child);
    const uint32_t pid = TspRefManager::Instance().GetId(&parent);
    TBytes expected;
    expected.ClassBlock(id, "GEO_PLACEMENT3D");
    expected.DataBlock(id, 0x10000000, TBytes().System({1, 2, 3}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}));
    // The two reference blocks differ only in their last code: 0x20000011 carries the placed
    // object, 0x2000001D the parent.
    expected.RefBlock(id, 0x10000000, 0x20000011, {pid});
    expected.RefBlock(id, 0x10000000, 0x2000001D, {pid});
    expected.RootList({id});
    EXPECT_EQ(out.Memory()->Bytes(), expected.v);
}

TEST(Placement3D, ReaderRebuildsSystemObjectAndParentLink)
{
    auto h = Placement3DFilers();
    TBytes b;
    b.ClassBlock(10, "GEO_PLACEMENT3D").ClassBlock(20, "GEO_PLACEMENT3D");
    b.DataBlock(10, 0x10000000, TBytes().GlobalSystem());
    b.DataBlock(20, 0x10000000, TBytes().System({5, 6, 7}, {0, 1, 0}, {-1, 0, 0}, {0, 0, 1}));
    b.RefBlock(20, 0x10000000, 0x20000011, {10});
    b.RefBlock(20, 0x10000000, 0x2000001D, {10});
    // Id 0 stands for no object. Placement 10 also has no block for a placed object, which must
    // leave that pointer null.
    b.RefBlock(10, 0x10000000, 0x2000001D, {0}); // no parent
    // The roots are listed against the order of the class blocks, so Roots[0] has to be object 20,
    // the child.
    b.RootList({20, 10});
    TReadResult r = ReadAll(b, *h);
    ASSERT_EQ(r.Roots.size(), 2u);
    auto* child = dynamic_cast<TgeoPlacement3D*>(r.Roots[0]);
    auto* parent = dynamic_cast<TgeoPlacement3D*>(r.Roots[1]);
    ASSERT_NE(child, nullptr);
    ASSERT_NE(parent, nullptr);
    EXPECT_EQ(child->System->Origin.Z, 7);
    EXPECT_EQ(child->System->YAxis.X, -1);
    EXPECT_EQ(child->PlacedObject, parent);
    EXPECT_EQ(child->GetParent(), parent);
    EXPECT_EQ(parent->GetParent(), nullptr);
    EXPECT_EQ(parent->PlacedObject, nullptr);
    // Children first in the list: destroy the parent before the child.
    r.Created.erase(r.Created.begin() + (r.Created[0].get() == parent ? 0 : 1));
    EXPECT_EQ(child->GetParent(), nullptr);
}

TEST(Placement3D, RoundTripThroughWriterAndReader)
{
    auto h = Placement3DFilers();
    TgeoPlacement3D parent(nullptr);
    TgeoPlacement3D child(&parent);
    child.SetParent(&parent);
    child.System->Translate(4, 0, -2);
    TspMemoryStream out(0);
    TspStreamWriter w(out, h.get());
    w.WriteObject(&child);
    // Adds the objects the child refers to. Without this step the stream would hold the child
    // alone and its parent link would have nothing to resolve to.
    w.WriteReferenced(true);
    w.AddRoot(&child);
    w.Flush();
    TspReader reader(std::make_unique<TspMemoryStream>(out.Memory()->Bytes()), "Test", h.get());
    reader.Read(false);
    std::vector<std::unique_ptr<TObject>> created;
    for (TObject* o : reader.CreatedObjects())
        created.emplace_back(o);
    auto roots = reader.GetRootObjects();
    ASSERT_EQ(roots.size(), 1u);
    auto* copy = dynamic_cast<TgeoPlacement3D*>(roots[0]);
    ASSERT_NE(copy, nullptr);
    // The originals are still alive and registered, so these checks make sure that reading built
    // new objects and did not link back to the existing ones.
    EXPECT_NE(copy, &child);
    EXPECT_EQ(copy->System->Origin.X, 4);
    EXPECT_EQ(copy->System->Origin.Z, -2);
    ASSERT_NE(copy->GetParent(), nullptr);
    EXPECT_NE(copy->GetParent(), &parent);
    EXPECT_EQ(copy->PlacedObject, copy->GetParent());
    // The parent is referenced twice, as parent and as placed object, but must be created once:
    // child plus parent makes 2.
    EXPECT_EQ(created.size(), 2u);
}
