/*
 * Checks the floor as a model object: defaults, its walls, its level, and reading and writing its
 * records. The reading tests fill record helpers, emit them into a byte buffer and examine the
 * objects that Read returns. A floor's size is stored twice, as integers and as doubles, and
 * several tests depend on which of the two is read last.
 */
#include "Model/modFloor.h"
#include "Model/modNumbers.h"
#include "modTestSupport.h"

#include <algorithm>
#include <cmath>

namespace sy::test
{
namespace
{

class FloorTest : public ModelTest
{
};

TEST_F(FloorTest, NewFloorDefaults)
{
    auto floor = wCreate<TFloor>();
    // Vertex 2 lies diagonally opposite vertex 0, so it shows the default width and height at
    // once.
    auto boundary = floor->GetBoundary();
    ASSERT_EQ(boundary->GetCount(), 4);
    EXPECT_EQ(boundary->Vertex(2).X, 10.0);
    EXPECT_EQ(boundary->Vertex(2).Y, 7.0);
    EXPECT_EQ(floor->SectionHeight, 10.0);
    EXPECT_EQ(floor->GetStructureLevel(), 30);
    EXPECT_EQ(floor->GetIndex(), -1);
    EXPECT_FALSE(floor->IsShownInParentView());
    std::string name;
    floor->GetTypeName(name);
    EXPECT_EQ(name, "Geschoss");
    EXPECT_EQ(std::string(TFloorBoundaryCrayon::Name), "FLOOR_BOUNDARY_CRYN");
    EXPECT_EQ(TFloorBoundaryCrayon::Color, 8421504u);
}

TEST_F(FloorTest, WallsBelongOnlyToFloors)
{
    auto floor = wCreate<TFloor>();
    auto wall = wCreate<TWall>();
    // A wall is refused as parent, and so is nullptr: a wall can't be moved out to the top level.
    EXPECT_TRUE(wall->CanMoveTo(floor.get()));
    EXPECT_FALSE(wall->CanMoveTo(wall.get()));
    EXPECT_FALSE(wall->CanMoveTo(nullptr));
}

TEST_F(FloorTest, RecordSizeFromTheBlockReadLast)
{
    // The two blocks hold different sizes on purpose, 10 x 7 as integers and 12 x 8 as doubles, so
    // the result reveals which block had the final say.
    for (bool integersLast : {true, false})
    {
        TFloorRecord r;
        r.IntegersLast = integersLast;
        Bytes b;
        r.Emit(b);
        auto read = Read(b);
        auto* floor = read.First<TFloor>();
        ASSERT_TRUE(floor);
        EXPECT_EQ(floor->Ident(), "EG");
        EXPECT_EQ(floor->Origin.X, 1.0);
        EXPECT_EQ(floor->Origin.Y, 2.0);
        EXPECT_EQ(floor->Size.X, integersLast ? 10.0 : 12.0);
        EXPECT_EQ(floor->Size.Y, integersLast ? 7.0 : 8.0);
        EXPECT_EQ(floor->PlanID, "P-01");
        EXPECT_EQ(floor->PlanDate, "12.12.2026");
    }
}

TEST_F(FloorTest, LevelReferenceMustBeALevelAndIsOwnedOnce)
{
    // Both floors refer to the same level, and the first also names it as its property list. The
    // level is emitted after the floors, so the references point forward.
    TFloorRecord a, c;
    c.Id = 61;
    a.Level = c.Level = 30;
    a.Properties = 30; // a level is no property list
    Bytes b;
    a.Emit(b);
    c.Emit(b);
    b.ClassBlock(30, 1, 1, 0, "GEO_LEVEL");
    b.DataBlock(30, 0x10000000, 1, 1, 0, Bytes().F64(3.0));
    auto read = Read(b);
    auto floors = read.All<TFloor>();
    ASSERT_EQ(floors.size(), 2u);
    EXPECT_NE(floors[0]->GetLevel(), floors[1]->GetLevel());
    // One floor gets the stored level with offset 3.0 and the other has a different one. The sum
    // of the two comparisons leaves open which floor wins.
    EXPECT_EQ((floors[0]->GetLevel()->GetOffset() == 3.0) + (floors[1]->GetLevel()->GetOffset() == 3.0), 1);
    // The reference to an object of the wrong type is not taken over, yet the floor still has a
    // property list.
    EXPECT_NE(floors[0]->GetAdditionalProperties(), nullptr);
}

TEST_F(FloorTest, WallsReadAsChildrenOfTheirFloor)
{
    TFloorRecord f;
    TWall32Record a, c;
    c.Id = 11;
    c.Ident = "W2";
    Bytes b;
    f.Emit(b);
    // The floor lists its walls before they appear in the data. The order of this list is the
    // order of the children, so "W2" is child 1.
    b.RefBlock(f.Id, kwObjTag, 1, 1, 1, kwChildrenKind, {a.Id, c.Id});
    a.Emit(b);
    c.Emit(b);
    // Each wall names its owner in its "wObj" level.
    b.RefBlock(a.Id, kwObjTag, 1, 3, 2, kwOwnerKind, {f.Id});
    b.RefBlock(c.Id, kwObjTag, 1, 3, 2, kwOwnerKind, {f.Id});
    auto read = Read(b);
    // The walls belong to the floor and don't appear as top-level objects beside it.
    ASSERT_EQ(read.Objects.size(), 1u);
    auto* floor = read.First<TFloor>();
    ASSERT_TRUE(floor);
    ASSERT_EQ(floor->GetChildCount(), 2);
    auto* wall = dynamic_cast<TWall*>(floor->GetChildren().GetItem(1));
    ASSERT_TRUE(wall);
    EXPECT_EQ(wall->Ident(), "W2");
    EXPECT_EQ(wall->GetFloor(), floor);
}

TEST_F(FloorTest, WriterRoundTrip)
{
    auto floor = wCreate<TFloor>();
    floor->SetIdent("OG 1");
    floor->Origin = TgeoPoint2D(-1, 0.5);
    // In tenths of a millimetre this is 200000.4, which is stored as 200000 and comes back as
    // exactly 20.0.
    floor->Size = TgeoPoint2D(20.00004, 9);
    floor->PlanID = "ID";
    floor->PlanDate = "D";
    floor->GetLevel()->LoadOffset(2.75);
    Bytes b;
    // The level is an object of its own and is passed to the writer together with the floor.
    b.v = Written({floor.get(), floor->GetLevel()});
    auto read = Read(b);
    auto* back = read.First<TFloor>();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Ident(), "OG 1");
    EXPECT_EQ(back->Origin.X, -1.0);
    // The integer block is read last: tenths of a millimetre win.
    EXPECT_EQ(back->Size.X, 20.0);
    EXPECT_EQ(back->PlanID, "ID");
    EXPECT_EQ(back->GetLevel()->GetOffset(), 2.75);
}

TEST_F(FloorTest, SizesOutsideTheIntegerRangeAreWrittenClamped)
{
    // Regression (fuzzing): a huge or NaN size read from a file made the
    // writer convert an out-of-range double to an integer.
    auto floor = wCreate<TFloor>();
    floor->Size = TgeoPoint2D(1.14323e+247, std::nan(""));
    Bytes b;
    b.v = Written({floor.get()});
    Bytes ints;
    // The huge value becomes the largest 32-bit integer and NaN becomes 0. Both are searched for
    // as neighbouring bytes in the output.
    ints.I32(2147483647).I32(0);
    EXPECT_NE(std::search(b.v.begin(), b.v.end(), ints.v.begin(), ints.v.end()), b.v.end());
    // The smallest 32-bit integer is written as a difference because its positive counterpart
    // doesn't fit into an int. The line below shows that a half isn't simply rounded up.
    EXPECT_EQ(RoundToInt32(-1e300), -2147483647 - 1);
    EXPECT_EQ(RoundToInt32(2.5), 2);
}

TEST_F(FloorTest, SelectWallByIdent)
{
    auto floor = wCreate<TFloor>();
    auto a = wCreate<TWall>();
    a->SetIdent("W1");
    auto c = wCreate<TWall>();
    c->SetIdent("W2");
    // Kept for the comparisons, as release() empties the smart pointers.
    TWall* wa = a.get();
    TWall* wc = c.get();
    floor->GetChildren().Add(a.release());
    floor->GetChildren().Add(c.release());
    floor->SelectWallByIdent("W2");
    EXPECT_EQ(floor->GetFirstSelectedWall(), wc);
    // An unknown name leaves the current selection as it is.
    floor->SelectWallByIdent("W9");
    EXPECT_EQ(floor->GetFirstSelectedWall(), wc);
    floor->SelectWallByIdent("W1");
    EXPECT_EQ(floor->GetFirstSelectedWall(), wa);
    // Selecting one wall deselects the other.
    EXPECT_FALSE(wc->IsSelected());
    wa->SetOwner(floor.get());
    EXPECT_EQ(wa->GetFloor(), floor.get());
    EXPECT_EQ(wa->GetFloorIdent(), floor->Ident());
}

} // namespace
} // namespace sy::test
