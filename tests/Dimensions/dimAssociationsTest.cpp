/*
 * Checks how an association turns the polygons of model objects into a chain of points and
 * sections along a dimension line. Build projects the vertices onto the line, and the tests look
 * at the points, their neighbours and the polygons noted at them. Others move a point and apply
 * the recipes that let a polygon follow, match polygon lists against registered rules, or read
 * stored associations with crossing references. Polygon entries refer to their source by plain
 * pointer, so the tests create the source first and keep it until the end.
 */
#include "Dimensions/dimAssociations.h"
#include "Dimensions/dimDimLines.h"
#include "Dimensions/dimModule.h"

#include "../Model/modTestSupport.h"

#include "Geometry2D/geoPolygon2D.h"
#include "Relations/relPolygons.h"
#include "Views/dimDepictions.h"
#include "Views/visModule.h"
#include "v2d/Attribs/v2dAttribs.h"
#include "v2d/Attribs/v2dCrayons.h"
#include "v2d/v2dModule.h"

namespace sy::test
{
namespace
{

// Provides one rectangle, whatever number is asked for. The caller gets a copy of its own and can
// change it without touching Outline.
class TAssociationsRectSource : public TwVisual, public IPolygonProvider
{
    SY_CLASS(TAssociationsRectSource, TwVisual)
public:
    std::unique_ptr<TgeoPolygon2D> GetProvidedPolygon(uint32_t) override { return Outline.CreateCopy(); }
    TgeoPolygon2D Outline;
};

// Behaves like its base but has its own class info, which lets the rule test tell an exact class
// match from a derived one.
class TOtherSource : public TAssociationsRectSource
{
    SY_CLASS(TOtherSource, TAssociationsRectSource)
};

class AssociationTest : public ModelTest
{
protected:
    void SetUp() override
    {
        // The base comes first because the later registrations use its Hierarchy. TearDown goes
        // the opposite way and ends with the base.
        ModelTest::SetUp();
        RegisterV2d();
        RegisterViews();
        RegisterDimDepictions();
        RegisterRelationPolygons(Hierarchy);
        RegisterDimensions(Hierarchy);
    }
    void TearDown() override
    {
        UnregisterDimensions();
        UnregisterDimDepictions();
        UnregisterViews();
        UnregisterV2d();
        ModelTest::TearDown();
    }
    // The result has to be kept by the caller for as long as polygon entries made from it are in
    // use.
    std::unique_ptr<TAssociationsRectSource> Source(double x1, double y1, double x2, double y2)
    {
        auto s = wCreate<TAssociationsRectSource>();
        s->Outline.SetRect(x1, y1, x2, y2);
        return s;
    }
    // X alone is enough, as the dimension lines built here are horizontal. The order is that of
    // the chain, so a comparison checks the sorting too.
    static std::vector<double> PointXs(const TdimAssociation& a)
    {
        std::vector<double> xs;
        for (int i = 0; i < a.GetPointCount(); ++i)
            xs.push_back(a.GetPoint(i)->Position.X);
        return xs;
    }
};

TEST_F(AssociationTest, SharedVerticesGiveOnePointAndNoEmptySection)
{
    auto a = Source(0, 0, 2, 1);
    auto b = Source(2, 0, 3, 1);
    TrelPolygon2DList polygons(true);
    polygons.Add(std::make_unique<TrelPolygon2D>(a.get(), 0, nullptr, 3, 0));
    polygons.Add(std::make_unique<TrelPolygon2D>(b.get(), 0, nullptr, 3, 0));
    TdimAssociation association;
    // The line runs from (0, -1) to (1, -1), below both rectangles. Their sides project to 0, 2, 2
    // and 3; the two at 2 fall together, which leaves three points and sections of 2 and 1. The
    // line gives place and direction but no limits: 3 lies beyond its end.
    association.Build(nullptr, TgeoLine2D(-1, 0, -1, 1, -1), 1.0, polygons);
    EXPECT_EQ(PointXs(association), (std::vector<double>{0, 2, 3}));
    ASSERT_EQ(association.GetSectionCount(), 2);
    EXPECT_DOUBLE_EQ(association.GetSection(0)->GetLength(), 2);
    EXPECT_DOUBLE_EQ(association.GetSection(1)->GetLength(), 1);
    TdimAssociatedPoint* middle = association.GetPoint(1);
    EXPECT_EQ(middle->GetPreviousPoint(), association.GetPoint(0));
    EXPECT_EQ(middle->GetNextPoint(), association.GetPoint(2));
    // both rectangles touch the perpendicular through x = 2
    EXPECT_EQ(middle->Polygons.Count(), 2);
    // The outer point at x = 0 belongs to the left rectangle alone.
    EXPECT_EQ(association.GetPoint(0)->Polygons.Count(), 1);
}

TEST_F(AssociationTest, AChainOfOnePositionHasOnePointAndNoSection)
{
    // A rectangle of no width: its four vertices project to x = 1.
    auto a = Source(1, 0, 1, 5);
    TrelPolygon2DList polygons(true);
    polygons.Add(std::make_unique<TrelPolygon2D>(a.get(), 0, nullptr, 1, 0));
    TdimAssociation association;
    association.Build(nullptr, TgeoLine2D(-1, 0, -1, 1, -1), 1.0, polygons);
    EXPECT_EQ(association.GetPointCount(), 1);
    EXPECT_EQ(association.GetSectionCount(), 0);
    double dx = 0, dy = 0;
    // Without a section the point has no neighbour to give a direction, and the return value says
    // so.
    EXPECT_FALSE(association.GetPoint(0)->GetDirection(dx, dy));
}

// The line runs from x = 5 to x = 4. If its own sense decided, the chain would read 2, 0.
TEST_F(AssociationTest, TheChainReadsInTheDrawingsDirection)
{
    auto a = Source(0, 0, 2, 1);
    TrelPolygon2DList polygons(true);
    polygons.Add(std::make_unique<TrelPolygon2D>(a.get(), 0, nullptr, 1, 0));
    TdimAssociation association;
    // a line given right to left still reads left to right
    association.Build(nullptr, TgeoLine2D(-1, 5, -1, 4, -1), 1.0, polygons);
    EXPECT_EQ(PointXs(association), (std::vector<double>{0, 2}));
}

TEST_F(AssociationTest, RecipesFollowAMovedPointByTheirFlags)
{
    struct Case
    {
        int32_t Flags;
        const TClassInfo* Expected; // none: no recipes
    };
    // Bit 1 alone gives no recipes. Bit 2 asks for the edge recipe and bit 4 for the move recipe;
    // with both set, the edge recipe wins and there is still a single recipe.
    const Case cases[] = {
        {1, nullptr},
        {1 | 2, &TdimAssociatedEdgeRecipe::StaticClass()},
        {1 | 4, &TdimAssociatedEdgeMoveRecipe::StaticClass()},
        {1 | 2 | 4, &TdimAssociatedEdgeRecipe::StaticClass()},
    };
    for (const Case& c : cases)
    {
        auto a = Source(0, 0, 2, 1);
        auto polygon = std::make_unique<TrelPolygon2D>(a.get(), 0, nullptr, c.Flags, 0);
        TdimAssociatedPoint first;
        first.Position.SetXY(0, 0);
        TgeoPoint2D at(2, 0);
        // The constructor's point is the original place. Setting Position to 2.5 later leaves 2 as
        // the place to compare with, a move of 0.5.
        TdimAssociatedPoint moved(&at);
        // Links the two points by hand, as Build does for a chain, so the moved point has a
        // neighbour.
        TdimAssociatedSection section(&first, &moved);
        moved.Polygons.Add(polygon.get());
        moved.Position.SetXY(2.5, 0);
        moved.BuildRecipes();
        const TdimAssociatedRecipeList* recipes = moved.GetRecipes();
        if (!c.Expected)
        {
            EXPECT_EQ(recipes, nullptr) << c.Flags;
            continue;
        }
        ASSERT_NE(recipes, nullptr) << c.Flags;
        ASSERT_EQ(recipes->Count(), 1) << "the edge at x = 2, its vertices noted";
        const TdimAssociatedRecipe& r = *recipes->GetItem(0);
        EXPECT_EQ(&r.ClassType(), c.Expected);
        // Both kinds of recipe bring the right side from 2 to 2.5, so the left side is what tells
        // them apart.
        std::unique_ptr<TgeoPolygon2D> applied = r.Apply(nullptr);
        EXPECT_NEAR(applied->GetMaxX(), 2.5, 1e-9) << c.Flags;
        // moving shifts the whole rectangle, the edge recipe stretches it
        EXPECT_NEAR(applied->GetMinX(), (c.Flags & 2) ? 0.0 : 0.5, 1e-9) << c.Flags;
    }
}

TEST_F(AssociationTest, AnUnmovedPointHasNoRecipes)
{
    auto a = Source(0, 0, 2, 1);
    auto polygon = std::make_unique<TrelPolygon2D>(a.get(), 0, nullptr, 3, 0);
    TdimAssociatedPoint first;
    TgeoPoint2D at(2, 0);
    TdimAssociatedPoint p(&at);
    TdimAssociatedSection section(&first, &p);
    p.Polygons.Add(polygon.get());
    // A shift of 0.00005 lies within the tolerance and counts as no move. Flags 3 would otherwise
    // give an edge recipe, so a null list can mean either unsuitable flags or too small a move.
    p.Position.SetXY(2.00005, 0);
    p.BuildRecipes();
    EXPECT_EQ(p.GetRecipes(), nullptr);
}

TEST_F(AssociationTest, RulesMatchByExactClassKeyAndOrientation)
{
    auto wall = Source(0, 0, 2, 1);
    auto other = wCreate<TOtherSource>();
    other->Outline.SetRect(0, 0, 2, 1);
    TrelPolygon2DList polygons(true);
    polygons.Add(std::make_unique<TrelPolygon2D>(wall.get(), 0, nullptr, 3, 0));
    TrelPolygon2DList ignored(true);
    // The same source and flags as the matching list, with bit 8 added, so a refusal can come from
    // that bit alone.
    ignored.Add(std::make_unique<TrelPolygon2D>(wall.get(), 0, nullptr, 3 | 8, 0));
    TrelPolygon2DList descendant(true);
    descendant.Add(std::make_unique<TrelPolygon2D>(other.get(), 0, nullptr, 3, 0));
    TdimAssociationRules& rules = TdimAssociationRules::Instance();
    EXPECT_FALSE(rules.Matches(polygons, "~.Floor", 0)) << "an empty registry matches nothing";
    // The last argument limits the orientation: the rule with 4 accepts a query for 0, while the
    // one with 1 accepts 1 and refuses 0.
    rules.Register(
        std::make_unique<TdimAssociationRule>(&TAssociationsRectSource::StaticClass(), "~.Floor", 4));
    rules.Register(
        std::make_unique<TdimAssociationRule>(&TAssociationsRectSource::StaticClass(), "~.Elevation", 1));
    EXPECT_TRUE(rules.Matches(polygons, "~.Floor", 0));
    EXPECT_FALSE(rules.Matches(polygons, "~.floor", 0)) << "keys are case-sensitive";
    EXPECT_TRUE(rules.Matches(polygons, "~.Elevation", 1));
    EXPECT_FALSE(rules.Matches(polygons, "~.Elevation", 0));
    EXPECT_FALSE(rules.Matches(ignored, "~.Floor", 0)) << "bit 8: ignored by rules";
    EXPECT_FALSE(rules.Matches(descendant, "~.Floor", 0)) << "exact class only";
    // The registry is shared by the whole process, and the check for an empty one above relies on
    // nobody leaving rules behind. The checks before this are EXPECTs, which carry on after a
    // failure, so the release is still reached.
    TdimAssociationRules::Release();
}

// Regression: points and sections kept raw links to what the file named,
// which could belong to another association and die first.
TEST_F(AssociationTest, RecordsLinkOnlyWithinTheirAssociation)
{
    Bytes b;
    // Writes a point record with its sections, the previous one first and the next one second.
    auto point = [&](uint32_t id, double x, std::vector<uint32_t> sections)
    {
        b.ClassBlock(id, 1, 1, 0, "DIM_ASSOC_POINT");
        // Two places are stored, 0.5 apart at every point, so the distance between two points is
        // the same from either pair.
        b.DataBlock(id, 0x10000003, 1, 1, 0, Bytes().F64(x).F64(0).F64(x + 0.5).F64(0));
        if (!sections.empty())
            b.RefBlock(id, 0x10000003, 1, 1, 0, 0x20000002, sections);
    };
    // association 1 owns points 11, 12 and section 13; association 2 owns
    // point 21 and a section 22 between a point of its own and one of 1
    b.ClassBlock(1, 1, 1, 0, "DIM_ASSOCIATION");
    b.RefBlock(1, 0x10000000, 1, 1, 0, 0x20000002, {11, 12});
    b.RefBlock(1, 0x10000000, 1, 1, 0, 0x20000003, {13});
    b.ClassBlock(2, 1, 1, 0, "DIM_ASSOCIATION");
    // Point 11 is listed by both associations. The first one read keeps it, so the second is left
    // with 21.
    b.RefBlock(2, 0x10000000, 1, 1, 0, 0x20000002, {21, 11});
    b.RefBlock(2, 0x10000000, 1, 1, 0, 0x20000003, {22});
    // Point 11 names section 22 as its next one, and 22 does refer to point 11. The link is still
    // dropped, because 22 is listed by the other association.
    point(11, 0, {13, 22});
    point(12, 2, {13, 13});
    // Both links of this point end up empty: 22 goes because it needs point 11, and 13 belongs to
    // association 1.
    point(21, 5, {22, 13});
    b.ClassBlock(13, 1, 1, 0, "DIM_ASSOC_SECTION");
    b.RefBlock(13, 0x10000000, 1, 1, 0, 0x20000002, {11, 12});
    b.ClassBlock(22, 1, 1, 0, "DIM_ASSOC_SECTION");
    b.RefBlock(22, 0x10000000, 1, 1, 0, 0x20000002, {21, 11});
    TModelRead read = Read(b);
    auto associations = read.All<TdimAssociation>();
    ASSERT_EQ(associations.size(), 2u);
    TdimAssociation& one = *associations[0];
    TdimAssociation& two = *associations[1];
    ASSERT_EQ(one.GetPointCount(), 2);
    EXPECT_EQ(one.GetSectionCount(), 1);
    EXPECT_EQ(two.GetPointCount(), 1) << "a point already owned is refused";
    EXPECT_EQ(two.GetSectionCount(), 0) << "a section to a point of another association goes";
    EXPECT_EQ(one.GetPoint(0)->NextSection, nullptr) << "not a section of its own";
    // Point 12 names section 13 on both sides. It is the section's second end, and the link to the
    // previous section holds.
    EXPECT_EQ(one.GetPoint(1)->PreviousSection, one.GetSection(0));
    EXPECT_EQ(two.GetPoint(0)->PreviousSection, nullptr);
    EXPECT_EQ(two.GetPoint(0)->NextSection, nullptr);
    EXPECT_DOUBLE_EQ(one.GetSection(0)->GetLength(), 2.0);
}

TEST_F(AssociationTest, TheLoopCrayonIsDefined)
{
    // The crayon is looked up by name and has to exist once the registrations in SetUp have run;
    // an unknown name would give null.
    Tv2dLineAttrib* crayon = Tv2dCrayons::Instance().FindLineCrayon("DIM_LOOP_CRYN");
    ASSERT_NE(crayon, nullptr);
}

} // namespace
} // namespace sy::test
