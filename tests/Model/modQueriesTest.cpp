/*
 * Checks the collecting of a floor's children into a list and the rules by which openings and
 * special parts are deducted from a wall's area. The query tests run over a floor with named walls
 * and steer the result through an overridden mapping function. The area tests first check the rule
 * item by item and then the total for a wall whose items come from an installed source function.
 */
#include "Model/modVOBArea.h"
#include "Model/rtoObjectQueries.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Geometry2D/geoShells2D.h"
#include "Model/modFloor.h"
#include "modTestSupport.h"

namespace sy::test
{
namespace
{

class QueryTest : public ModelTest
{
};

// Maps every child to one shared object, or to nil for walls named "nil".
class TMappingQuery : public TrtoChildrenQuery
{
public:
    // The result of this function is what gets collected: null drops the child, and a set Shared
    // makes all children that are not dropped map to one object.
    TObject* Map(TObject* object) override
    {
        auto* wall = dynamic_cast<TWall*>(object);
        if (wall && wall->Ident() == "nil")
            return nullptr;
        return Shared ? Shared : object;
    }
    TObject* Shared = nullptr;
};

TEST_F(QueryTest, ChildrenQueryCollectsOnceAndAnewPerRun)
{
    auto floor = wCreate<TFloor>();
    for (const char* ident : {"A", "nil", "B"})
    {
        auto w = wCreate<TWall>();
        w->SetIdent(ident);
        floor->GetChildren().Add(w.release());
    }
    TMappingQuery q;
    // Running on null is allowed and leaves an empty list.
    q.Run(nullptr);
    EXPECT_EQ(q.Count(), 0);
    q.Run(floor.get());
    // Three walls, of which "nil" is dropped, so B moves up to index 1. An index outside the list,
    // on either side, yields null.
    ASSERT_EQ(q.Count(), 2);
    EXPECT_EQ(static_cast<TWall*>(q.GetObject(1))->Ident(), "B");
    EXPECT_EQ(q.GetItem(2), nullptr);
    EXPECT_EQ(q.GetItem(-1), nullptr);
    q.Shared = floor.get();
    q.Run(floor.get());
    // The second run starts from an empty list, and A and B now map to the same floor, which is
    // kept once.
    EXPECT_EQ(q.Count(), 1);
    TrtoChildrenQuery other;
    // ForEach feeds the collected objects to another query, which gathers the one floor.
    q.ForEach(other);
    EXPECT_EQ(other.Count(), 1);
}

TEST_F(QueryTest, VOBDeductionRule)
{
    struct Case
    {
        TVOBItem Item;
        bool Deducted;
    };
    using K = TVOBItem;
    // For openings with second field 0, 2.25 stays and 2.56 is deducted, yet 0.3 by 10 stays in
    // spite of its area of 3.0. With 1 even 0.01 is deducted, with 2 not even 9. Special parts
    // with 0 are deducted above 0.5; with 7 an area of 1 stays.
    const Case cases[] = {
        {{K::Opening, 0, 1.5, 1.5, 2.25}, false}, {{K::Opening, 0, 1.6, 1.6, 2.56}, true},
        {{K::Opening, 0, 0.3, 10, 3.0}, false},    {{K::Opening, 1, 0.1, 0.1, 0.01}, true},
        {{K::Opening, 2, 3, 3, 9}, false},          {{K::SpecialPart, 0, 1, 0.5, 0.5}, false},
        {{K::SpecialPart, 0, 1, 0.51, 0.51}, true}, {{K::SpecialPart, 7, 1, 1, 1}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TVOBArea::IsDeducted(c.Item), c.Deducted) << c.Item.Area;
}

TEST_F(QueryTest, VOBAreaIsGrossLessDeductions)
{
    auto wall = wCreate<TWall>();
    wall->GetPosition().SetBasePoint(0, 0, 0);
    wall->GetPosition().SetBasePoint(1, 5, 0);
    wall->RebuildShell();
    wall->GetShell()->SetHeight(2.0);
    wall->GetShell()->UpdateElevationOutline();
    // 5 long times 2.0 high. The later expectations build on this number, so the test stops if it
    // is wrong.
    ASSERT_NEAR(wall->GetArea(false), 10.0, 1e-9);
    EXPECT_NEAR(static_cast<double>(TVOBArea(wall.get()).Value), 10.0, 1e-9);
    SetVOBItemSource([](TWall&)
                     { return std::vector<TVOBItem>{{TVOBItem::SpecialPart, 0, 1, 1, 1.0},
                                                    {TVOBItem::Opening, 0, 1.6, 1.6, 2.56},
                                                    {TVOBItem::Opening, 0, 1.5, 1.5, 2.25}}; });
    TVOBArea area(wall.get());
    // The 2.25 opening is too small to count, so 10 - 2.56 - 1.0 = 6.44 remains; the gross area
    // ignores the items.
    EXPECT_NEAR(static_cast<double>(area.Value), 10.0 - 2.56 - 1.0, 1e-9);
    EXPECT_NEAR(area.GetGrossArea(), 10.0, 1e-9);
}

} // namespace
} // namespace sy::test
