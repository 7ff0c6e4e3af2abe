#include "Geometry2D/geoEdgeList2D.h"
#include "Geometry2D/geoShells2D.h"
#include "Model/Segments/sgmBrickedAreas.h"
#include "Model/Segments/sgmLintelRelations.h"
#include "Model/Segments/sgmLintels.h"
#include "Model/Segments/sgmOpenings.h"
#include "Model/Segments/sgmPrefabParts.h"
#include "Model/modWall.h"
#include "Persistence/spRefManager.h"
#include "Utils/utlBoxed.h"
#include "sgmBrickTestSupport.h"

#include <cmath>

namespace sy::test
{
namespace
{

// A wall 5 m long and 2.5 m high with openings and lintels as segments.
class LintelRelationTest : public SegmentTest
{
protected:
    void SetUp() override
    {
        SegmentTest::SetUp();
        RegisterSolids(Hierarchy);
        RegisterPrefabParts(Hierarchy);
        RegisterSpecialParts(Hierarchy);
        wall = wCreate<TWall>();
        wall->GetPosition().SetThickness(0.3);
        wall->GetPosition().SetBasePoint(0, 0, 0);
        wall->GetPosition().SetBasePoint(1, 5.0, 0);
        wall->RebuildShell();
        wall->GetShell()->SetHeight(2.5);
        TgeoPolygon2D rect;
        rect.SetRect(0, 0, 5.0, 2.5);
        wall->GetShell()->SetElevationOutline(rect);
    }
    void TearDown() override
    {
        wall.reset();
        UnregisterSpecialParts();
        UnregisterPrefabParts();
        SegmentTest::TearDown();
    }
    template <class T> TsgmSegment* Add(double x1, double y1, double x2, double y2)
    {
        TsgmSegment* segment = wCreate<TsgmSegment>().release();
        wall->GetChildren().Insert(wall->GetChildCount(), segment);
        segment->SetRole(T::CreateRole(segment));
        segment->GetRole()->SetBounds(x1, y1, x2, y2);
        return segment;
    }
    TsgmSegment* Opening(double x1, double y1, double x2, double y2) { return Add<TsgmOpening>(x1, y1, x2, y2); }
    TsgmSegment* Lintel(double x1, double y1, double x2, double y2) { return Add<TsgmLintel>(x1, y1, x2, y2); }
    void Remove(TsgmSegment* segment)
    {
        ASSERT_EQ(wall->GetChildren().Extract(segment), segment);
        TManagedObject::SafeFree(segment);
    }
    static double Area(const TgeoPolygon2D& p)
    {
        double a = 0;
        for (int i = 0; i < p.GetCount(); ++i)
        {
            const TgeoPoint2D& u = *p.GetPoint(i);
            const TgeoPoint2D& v = *p.GetPoint((i + 1) % p.GetCount());
            a += u.X * v.Y - v.X * u.Y;
        }
        return a / 2;
    }

    std::unique_ptr<TWall> wall;
};

// The lintel's bottom and the opening's top must lie at one height within
// 0.1 mm and share more than 0.1 mm along the wall.
TEST_F(LintelRelationTest, PairingTolerances)
{
    struct Case
    {
        const char* What;
        double X1, Y1, X2;
        bool Paired;
    } cases[] = {
        {"lying on the opening", 0.8, 2.0, 2.2, true},
        {"0.05 mm above", 0.8, 2.00005, 2.2, true},
        {"0.2 mm above", 0.8, 2.0002, 2.2, false},
        {"0.05 mm below", 0.8, 1.99995, 2.2, true},
        {"sharing 0.2 mm at the end", 1.9998, 2.0, 3.0, true},
        {"sharing 0.05 mm at the end", 1.99995, 2.0, 3.0, false},
        {"beside it", 2.5, 2.0, 3.0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.What);
        wall->GetChildren().Clear();
        TsgmSegment* opening = Opening(1, 0.8, 2, 2);
        TsgmSegment* lintel = Lintel(c.X1, c.Y1, c.X2, c.Y1 + 0.25);
        TsgmLintelOpeningRelations relations(wall.get());
        TsgmLintelOpeningRelationList* own = relations.FindList(opening);
        ASSERT_TRUE(own);
        ASSERT_EQ(own->Count(), 1);
        EXPECT_EQ(own->GetItem(0)->HasLintel(), c.Paired);
        EXPECT_EQ(own->GetItem(0)->GetOpening(), opening->GetRole());
        TsgmLintelOpeningRelationList* lintels = relations.FindList(lintel);
        ASSERT_EQ(lintels != nullptr, c.Paired);
        if (c.Paired)
        {
            EXPECT_EQ(lintels->GetItem(0), own->GetItem(0));
            EXPECT_EQ(own->GetItem(0)->GetLintel(), lintel->GetRole());
            EXPECT_EQ(own->GetItem(0)->RefCount(), 2);
        }
    }
}

// A lintel over two openings is in two relations; an opening without lintel
// has one of its own; the table lists every relation once.
TEST_F(LintelRelationTest, ListsOfAWall)
{
    TsgmSegment* left = Opening(0.5, 0.8, 1.5, 2.0);
    TsgmSegment* right = Opening(2.0, 0.8, 3.0, 2.0);
    TsgmSegment* lone = Opening(4.0, 0.0, 4.8, 1.0);
    TsgmSegment* lintel = Lintel(0.3, 2.0, 3.2, 2.25);
    TsgmLintelOpeningRelations relations(wall.get());
    EXPECT_EQ(relations.ListCount(), 4);
    TsgmLintelOpeningRelationList* spans = relations.FindList(lintel);
    ASSERT_TRUE(spans);
    ASSERT_EQ(spans->Count(), 2);
    EXPECT_EQ(spans->GetItem(0)->GetOpening(), left->GetRole());
    EXPECT_EQ(spans->GetItem(1)->GetOpening(), right->GetRole());
    TsgmLintelOpeningRelationList* alone = relations.FindList(lone);
    ASSERT_TRUE(alone && alone->Count() == 1);
    EXPECT_FALSE(alone->GetItem(0)->HasLintel());
    EXPECT_EQ(alone->GetItem(0)->GetWall(), wall.get());

    auto all = relations.GetAllRelations();
    EXPECT_EQ(all->Count(), 3);
    // the copy holds a count of its own and gives it back
    EXPECT_EQ(spans->GetItem(0)->RefCount(), 3);
    all.reset();
    EXPECT_EQ(spans->GetItem(0)->RefCount(), 2);

    // adding what is held changes nothing, nor does adding a list to itself
    spans->Add(spans->GetItem(0));
    spans->AddAll(*spans);
    EXPECT_EQ(spans->Count(), 2);

    // a segment that is no opening nor lintel gets a list on demand only
    TsgmSegment* other = Add<TsgmSpecialPart>(3.5, 0, 3.8, 0.5);
    EXPECT_EQ(relations.FindList(other), nullptr);
    ASSERT_TRUE(relations.GetList(other));
    EXPECT_TRUE(relations.GetList(other)->IsEmpty());
    EXPECT_EQ(relations.GetList(nullptr), nullptr);
    relations.Clear();
    EXPECT_EQ(relations.ListCount(), 0);
}

// Where a relation reaches the wall outline: bit 0 the bottom, bit 1 the top.
TEST_F(LintelRelationTest, ContactWithTheWallOutline)
{
    struct Case
    {
        const char* What;
        double OY1, OY2;   // the opening from x 1 to 2
        double LY1, LY2;   // the lintel from x 0.8 to 2.2; none when equal
        int Code;
    } cases[] = {
        {"window, lintel below the top", 0.8, 2.0, 2.0, 2.25, 0},
        {"door, lintel up to the top", 0.0, 2.0, 2.0, 2.5, 3},
        {"door, lintel below the top", 0.0, 2.0, 2.0, 2.25, 1},
        {"window, lintel up to the top", 0.8, 2.0, 2.0, 2.5, 2},
        {"door alone", 0.0, 2.0, 0, 0, 1},
        {"opening up to the top alone", 0.8, 2.5, 0, 0, 2},
        {"opening over the whole height alone", 0.0, 2.5, 0, 0, 3},
        {"window alone", 0.8, 2.0, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.What);
        wall->GetChildren().Clear();
        TsgmSegment* opening = Opening(1, c.OY1, 2, c.OY2);
        if (c.LY2 > c.LY1)
            Lintel(0.8, c.LY1, 2.2, c.LY2);
        TsgmLintelOpeningRelations relations(wall.get());
        TsgmLintelOpeningRelationList* list = relations.FindList(opening);
        ASSERT_TRUE(list && list->Count() == 1);
        TsgmLintelOpeningRelation& r = *list->GetItem(0);
        EXPECT_EQ(r.HasLintel(), c.LY2 > c.LY1);
        EXPECT_EQ(r.GetShellContactCode(wall->GetShell()->ElevationOutline()), c.Code);
        EXPECT_EQ(r.HasNoFirstSideContact(), (c.Code & 1) == 0);
        EXPECT_EQ(r.HasNoSecondSideContact(), (c.Code & 2) == 0);
    }
}

TEST_F(LintelRelationTest, ContactEdges)
{
    TsgmSegment* door = Opening(1, 0, 2, 2);
    Lintel(0.8, 2.0, 2.2, 2.5);
    TsgmLintelOpeningRelations relations(wall.get());
    auto edges = relations.FindList(door)->GetItem(0)->GetContactEdges();
    ASSERT_EQ(edges->GetCount(), 2);
    // the door's foot along the wall's bottom, the lintel's top along its top
    const TgeoLine2D& foot = *edges->GetEdge(0);
    const TgeoLine2D& head = *edges->GetEdge(1);
    EXPECT_NEAR(foot.P1.X, 1.0, 1e-9);
    EXPECT_NEAR(foot.P2.X, 2.0, 1e-9);
    EXPECT_NEAR(foot.P1.Y, 0.0, 1e-9);
    EXPECT_NEAR(head.P1.X, 2.2, 1e-9);
    EXPECT_NEAR(head.P2.X, 0.8, 1e-9);
    EXPECT_NEAR(head.P1.Y, 2.5, 1e-9);

    // a window under a lintel that stays below the top touches nothing
    wall->GetChildren().Clear();
    TsgmSegment* window = Opening(1, 0.8, 2, 2);
    Lintel(0.8, 2.0, 2.2, 2.25);
    relations.Build(*wall);
    EXPECT_EQ(relations.FindList(window)->GetItem(0)->GetContactEdges()->GetCount(), 0);
    // without an opening the list is empty
    TsgmLintelOpeningRelation none(nullptr, nullptr);
    EXPECT_EQ(none.GetContactEdges()->GetCount(), 0);
    EXPECT_EQ(none.GetShellContactCode(wall->GetShell()->ElevationOutline()), 0);
    EXPECT_TRUE(none.HasNoFirstSideContact() && none.HasNoSecondSideContact());
    EXPECT_EQ(none.GetOpeningFloorPolygon(), nullptr);
    EXPECT_EQ(none.GetWall(), nullptr);
}

TEST_F(LintelRelationTest, OpeningFloorPolygon)
{
    TsgmSegment* opening = Opening(1, 0.8, 2, 2);
    TsgmSegment* onTop = Lintel(0.8, 2.0, 2.2, 2.25);
    TsgmSegment* apart = Lintel(3.0, 2.0, 4.0, 2.25);
    {
        TsgmLintelOpeningRelation r(opening, onTop);
        auto floor = r.GetOpeningFloorPolygon();
        ASSERT_TRUE(floor);
        EXPECT_NEAR(Area(*floor), 1.0 * 1.2 + 1.4 * 0.25, 1e-9);
    }
    {
        // no single loop with the lintel: the opening alone
        TsgmLintelOpeningRelation r(opening, apart);
        auto floor = r.GetOpeningFloorPolygon();
        ASSERT_TRUE(floor);
        EXPECT_EQ(floor->GetCount(), 4);
        EXPECT_NEAR(Area(*floor), 1.2, 1e-9);
    }
}

// Relations hold their segments weakly: a deleted lintel leaves the opening
// alone, a deleted opening drops the relation from every list it was in.
TEST_F(LintelRelationTest, DeletedSegments)
{
    TsgmSegment* opening = Opening(1, 0.8, 2, 2);
    TsgmSegment* lintel = Lintel(0.8, 2.0, 2.2, 2.25);
    TsgmLintelOpeningRelations relations(wall.get());
    TsgmLintelOpeningRelation* r = relations.FindList(opening)->GetItem(0);
    Remove(lintel);
    EXPECT_FALSE(r->HasLintel());
    EXPECT_TRUE(r->HasOpening());
    EXPECT_EQ(relations.FindList(opening)->Count(), 1);

    TsgmSegment* other = Opening(3, 0.8, 4, 2);
    TsgmSegment* lintel2 = Lintel(2.8, 2.0, 4.2, 2.25);
    relations.Build(*wall);
    ASSERT_TRUE(relations.FindList(lintel2));
    Remove(other);
    // packed: the lintel's only relation lost its opening, and the list goes
    EXPECT_EQ(relations.FindList(lintel2), nullptr);
    EXPECT_EQ(relations.GetAllRelations()->Count(), 1);
}

// The table is keyed by handle. A handle is handed out again once its
// segment is freed; the list of the freed segment (here a lintel's, whose
// relation lives on with its opening) must not pass to the newcomer.
TEST_F(LintelRelationTest, ReusedHandleFindsNoList)
{
    TsgmSegment* opening = Opening(1, 0.8, 2, 2);
    TsgmSegment* lintel = Lintel(0.8, 2.0, 2.2, 2.25);
    TsgmLintelOpeningRelations relations(wall.get());
    TspRefManager& registry = TspRefManager::Instance();
    const TspId handle = registry.GetId(lintel);
    ASSERT_NE(handle, 0u);
    ASSERT_TRUE(relations.FindList(lintel));
    // freed handles are handed out again only while more than a few
    // thousand wait: free enough behind the lintel's
    std::vector<std::unique_ptr<TBoxedCardinal>> fillers(5000);
    for (auto& filler : fillers)
        registry.Register((filler = std::make_unique<TBoxedCardinal>(0)).get());
    Remove(lintel);
    for (auto& filler : fillers)
        registry.Unregister(filler.get());
    // the newcomer walks the queue of free handles until it holds the
    // lintel's
    auto newcomer = wCreate<TsgmSegment>();
    for (int i = 0; i < 10000000 && registry.GetId(newcomer.get()) != handle; ++i)
    {
        registry.Unregister(newcomer.get());
        registry.Register(newcomer.get());
    }
    ASSERT_EQ(registry.GetId(newcomer.get()), handle);
    newcomer->SetRole(TsgmLintel::CreateRole(newcomer.get()));
    EXPECT_EQ(relations.FindList(newcomer.get()), nullptr);
    // the opening keeps its relation, now without lintel
    TsgmLintelOpeningRelationList* own = relations.FindList(opening);
    ASSERT_TRUE(own && own->Count() == 1);
    EXPECT_FALSE(own->GetItem(0)->HasLintel());
}

} // namespace
} // namespace sy::test
