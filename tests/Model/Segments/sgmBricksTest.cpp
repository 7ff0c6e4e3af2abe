#include "Geometry2D/geoPolygon2D.h"
#include "Geometry2D/geoShells2D.h"
#include "Geometry2D/geoSolids2D.h"
#include "Material/matDatabase.h"
#include "Material/matMaterials.h"
#include "Material/matSystems.h"
#include "sgmBrickTestSupport.h"

#include <map>
#include <set>
#include <tuple>

namespace sy::test
{
namespace
{

// --- attribute list ------------------------------------------------------------------

std::vector<int> Priorities(const TsgmBrickAttribList& list)
{
    std::vector<int> r;
    for (int i = 0; i < list.Count(); ++i)
        r.push_back(list.GetItem(i)->GetPriority());
    return r;
}

TEST_F(BrickTest, AttributeListOrderAndReplacement)
{
    const int alive = TTestAttrib::Alive;
    {
        TsgmBrickAttribList list;
        list.Add(std::make_unique<TTestAttrib>(1, 100));
        list.Add(std::make_unique<TTestAttrib>(2, 0));
        list.Add(std::make_unique<TTestAttrib>(3, 101));
        EXPECT_EQ(Priorities(list), (std::vector<int>{0, 100, 101}));
        // equal priorities keep the order added
        list.Add(std::make_unique<TTestAttrib>(4, 100));
        EXPECT_EQ(list.GetItem(1)->ID, 1);
        EXPECT_EQ(list.GetItem(2)->ID, 4);
        // the same ID replaces (and frees) the old one
        list.Add(std::make_unique<TTestAttrib>(1, 50));
        EXPECT_EQ(list.Count(), 4);
        EXPECT_EQ(TTestAttrib::Alive, alive + 4);
        EXPECT_EQ(Priorities(list), (std::vector<int>{0, 50, 100, 101}));
        EXPECT_TRUE(list.Contains(3));
        list.Remove(3);
        EXPECT_FALSE(list.Contains(3));
        EXPECT_EQ(TTestAttrib::Alive, alive + 3);
    }
    EXPECT_EQ(TTestAttrib::Alive, alive);
}

// Adding the very attribute the list holds must neither free it nor list it
// twice.
TEST_F(BrickTest, AttributeAddedTwiceStaysOnce)
{
    const int alive = TTestAttrib::Alive;
    {
        TsgmBrickAttribList list;
        auto a = std::make_unique<TTestAttrib>(7, 0);
        TTestAttrib* raw = a.get();
        list.Add(std::move(a));
        list.Add(std::unique_ptr<TsgmBrickAttrib>(raw));
        ASSERT_EQ(list.Count(), 1);
        EXPECT_EQ(list.GetItem(0), raw);
        EXPECT_EQ(raw->ID, 7); // still alive
    }
    EXPECT_EQ(TTestAttrib::Alive, alive);
}

TEST_F(BrickTest, AttributeChangesDropInvalidItemsOnce)
{
    const int alive = TTestAttrib::Alive;
    TsgmBrickAttribList list;
    EXPECT_FALSE(list.OutlineChanged(*TgeoPolygon2D::CreateRect(0, 0, 1, 1)));
    list.Add(std::make_unique<TTestAttrib>(1, 0, true));
    list.Add(std::make_unique<TTestAttrib>(2, 0, false));
    list.Move(1, 2, 3);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.GetItem(0)->ID, 1);
    EXPECT_EQ(TTestAttrib::Alive, alive + 1);
    EXPECT_TRUE(list.OutlineChanged(*TgeoPolygon2D::CreateRect(0, 0, 1, 1)));
    static_cast<TTestAttrib*>(list.GetItem(0))->Valid = false;
    EXPECT_FALSE(list.OutlineChanged(*TgeoPolygon2D::CreateRect(0, 0, 1, 1)));
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(TTestAttrib::Alive, alive);
}

TEST_F(BrickTest, AttributeListAssignClones)
{
    TsgmBrickAttribList source, copy;
    source.Add(std::make_unique<TTestAttrib>(1, 5));
    copy.Assign(source);
    ASSERT_EQ(copy.Count(), 1);
    EXPECT_NE(copy.GetItem(0), source.GetItem(0));
    copy.Move(1, 0, 0);
    EXPECT_EQ(static_cast<TTestAttrib*>(source.GetItem(0))->Moved[0], 0.0);
    EXPECT_EQ(static_cast<TTestAttrib*>(copy.GetItem(0))->Moved[0], 1.0);
}

// Setting a coordinate moves the attributes by the difference, on its axis.
TEST_F(BrickTest, CoordinateSettersMoveAttributes)
{
    auto segment = BrickSegment(1, 2, 1.5, 2.25);
    TsgmBrick& brick = BrickOf(*segment);
    brick.Attributes().Add(std::make_unique<TTestAttrib>(1));
    brick.SetX(1.25);
    brick.SetY(1.5);
    brick.SetZ(0.1);
    auto* a = static_cast<TTestAttrib*>(brick.Attributes().GetItem(0));
    EXPECT_DOUBLE_EQ(a->Moved[0], 0.25);
    EXPECT_DOUBLE_EQ(a->Moved[1], -0.5);
    EXPECT_DOUBLE_EQ(a->Moved[2], 0.1);
}

// --- combinations --------------------------------------------------------------------

TEST_F(BrickTest, CombiningAndDissolving)
{
    auto a = BrickSegment(0, 0, 0.5, 0.25);
    auto b = BrickSegment(0.5, 0, 1, 0.25);
    auto c = BrickSegment(1, 0, 1.5, 0.25);
    TsgmBrick &x = BrickOf(*a), &y = BrickOf(*b), &z = BrickOf(*c);
    ASSERT_TRUE(x.AddToCombination(&y));
    TsgmBrickCombination* combination = x.GetCombination();
    ASSERT_TRUE(combination);
    EXPECT_EQ(y.GetCombination(), combination);
    EXPECT_EQ(combination->Count(), 2);
    EXPECT_EQ(combination->JoinCount, 2);
    EXPECT_EQ(combination->GetPartner(x), &y);
    EXPECT_FALSE(x.AddToCombination(&y)); // both belong to one already
    ASSERT_TRUE(z.AddToCombination(&x));
    EXPECT_EQ(z.GetCombination(), combination);
    EXPECT_EQ(combination->GetPartner(x), nullptr); // three members
    // a change of shape takes the brick out; two remain
    y.SetWidth(0.4);
    EXPECT_FALSE(y.HasCombination());
    EXPECT_EQ(x.GetCombination(), combination);
    EXPECT_EQ(combination->Count(), 2);
    // the next one dissolves it: the last member is let go
    z.SetOutline(*TgeoPolygon2D::CreateRect(1, 0, 1.4, 0.25));
    EXPECT_FALSE(z.HasCombination());
    EXPECT_FALSE(x.HasCombination());
}

// Freeing a brick takes it out of its combination; the partner is left
// without a dangling pointer.
TEST_F(BrickTest, FreedBrickLeavesItsCombination)
{
    auto a = BrickSegment(0, 0, 0.5, 0.25);
    auto b = BrickSegment(0.5, 0, 1, 0.25);
    ASSERT_TRUE(BrickOf(*a).AddToCombination(&BrickOf(*b)));
    a.reset();
    EXPECT_FALSE(BrickOf(*b).HasCombination());
}

// A copy of a member gets a combination of its own in which it takes the
// source's place; the source stays in the old one.
TEST_F(BrickTest, CopyOfAMember)
{
    auto a = BrickSegment(0, 0, 0.5, 0.25);
    auto b = BrickSegment(0.5, 0, 1, 0.25);
    TsgmBrick &x = BrickOf(*a), &y = BrickOf(*b);
    ASSERT_TRUE(x.AddToCombination(&y));
    auto copySegment = wCreate<TsgmSegment>();
    copySegment->SetRole(TsgmBrick::CreateRole(nullptr));
    TsgmBrick& copy = BrickOf(*copySegment);
    copy.Assign(x);
    ASSERT_TRUE(copy.HasCombination());
    EXPECT_NE(copy.GetCombination(), x.GetCombination());
    EXPECT_EQ(copy.GetCombination()->Members.GetObject(0), copySegment.get());
    EXPECT_EQ(copy.GetCombination()->Members.GetObject(1), b.get());
    EXPECT_EQ(copy.GetCombination()->JoinCount, 0);
    EXPECT_EQ(x.GetCombination()->Count(), 2);
    // the copy's combination goes at its first removal (count below zero)
    copy.LeaveCombination();
    EXPECT_FALSE(copy.HasCombination());
}

TEST_F(BrickTest, BrickListByLeftEdge)
{
    auto wall = wCreate<TWall>();
    for (double x : {1.0, 0.0, 0.5, 0.5})
    {
        auto s = BrickSegment(x, 0, x + 0.5, 0.25);
        wall->GetChildren().Add(s.release());
    }
    auto other = wCreate<TsgmSegment>();
    other->SetRole(TTestPart::CreateRole(nullptr));
    wall->GetChildren().Add(other.release());
    TsgmBrickList list(wall.get());
    ASSERT_EQ(list.Count(), 4);
    EXPECT_DOUBLE_EQ(list.GetItem(0)->GetX(), 0.0);
    EXPECT_DOUBLE_EQ(list.GetItem(3)->GetX(), 1.0);
    // ties keep their order
    EXPECT_EQ(list.GetItem(1)->GetSegment(), wall->GetChildren().GetItem(2));
    EXPECT_EQ(list.GetItem(2)->GetSegment(), wall->GetChildren().GetItem(3));
    list.Add(list.GetItem(0));
    EXPECT_EQ(list.Count(), 4);
}

// --- cut flags -----------------------------------------------------------------------

class BrickCutTest : public BrickTest
{
protected:
    void SetUp() override
    {
        BrickTest::SetUp();
        auto m = std::make_unique<TMaterial>();
        m->MaterialID = "NF";
        m->Extents.Set(0.5, 0.24, 0.25);
        Db.Materials().List().Add(std::move(m));
        Previous = wRoot::SetMaterialDatabaseSource([this] { return static_cast<TObject*>(&Db); });
    }
    void TearDown() override
    {
        wRoot::SetMaterialDatabaseSource(Previous);
        BrickTest::TearDown();
    }
    uint8_t FlagsOf(const TgeoPolygon2D& outline, bool slotted = false)
    {
        auto segment = BrickSegment(0, 0, 1, 1);
        TsgmBrick& brick = BrickOf(*segment);
        brick.Solid().SetThickness(0.24);
        brick.SetOutline(outline);
        brick.MaterialKey = "NF";
        if (slotted)
        {
            auto slot = std::make_unique<TgeoSlot2D>();
            slot->SetSize(0.05, 0.05, 0.02);
            slot->SetPosition(0.1, 0.1);
            brick.Slots().Add(std::move(slot));
        }
        return brick.GetCutFlags();
    }
    TMaterialDatabase Db;
    wRoot::TMaterialDatabaseSource Previous;
};

TEST_F(BrickCutTest, FlagsByShape)
{
    auto rect = [](double w, double h) { return TgeoPolygon2D::CreateRect(0, 0, w, h); };
    auto l = TgeoPolygon2D::Create();
    for (auto [x, y] : std::vector<std::pair<double, double>>{
             {0, 0}, {0.5, 0}, {0.5, 0.1}, {0.3, 0.1}, {0.3, 0.25}, {0, 0.25}})
        l->AddPoint(x, y, 0);
    auto trapezoid = TgeoPolygon2D::Create();
    for (auto [x, y] : std::vector<std::pair<double, double>>{{0.05, 0}, {0.45, 0}, {0.5, 0.25}, {0, 0.25}})
        trapezoid->AddPoint(x, y, 0);
    struct Case
    {
        const char* Name;
        std::unique_ptr<TgeoPolygon2D> Outline;
        bool Slotted;
        uint8_t Flags;
    };
    Case cases[] = {
        {"full stock", rect(0.5, 0.25), false, 0},
        {"2 mm shorter", rect(0.498, 0.25), false, 0x01},
        {"0.5 mm shorter", rect(0.4995, 0.25), false, 0},
        {"2 mm shorter, 3 mm lower", rect(0.498, 0.247), false, 0x03},
        {"as wide as the stock is high, 5 mm lower", rect(0.25, 0.245), false, 0x02},
        {"L-shape", std::move(l), false, 0x40},
        {"trapezoid", std::move(trapezoid), false, 0x08},
        {"slotted stock", rect(0.5, 0.25), true, 0x10},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(FlagsOf(*c.Outline, c.Slotted), c.Flags);
    }
}

class TMilledJoints : public TTestAttrib, public IsgmJointKinds
{
public:
    TMilledJoints() : TTestAttrib(10001, 101) {}
    int32_t GetJointKind(int side) const override { return side == 1 ? 0x10000002 : 0x10000003; }
};

TEST_F(BrickCutTest, MilledEndOnAFullBrick)
{
    auto segment = BrickSegment(0, 0, 0.5, 0.25);
    TsgmBrick& brick = BrickOf(*segment);
    brick.MaterialKey = "NF";
    EXPECT_EQ(brick.GetCutFlags(), 0);
    brick.Attributes().Add(std::make_unique<TMilledJoints>());
    EXPECT_TRUE(brick.HasSpecialEndJoint());
    EXPECT_EQ(brick.GetEndJointKind(), 0x10000002);
    EXPECT_EQ(brick.GetCutFlags(), 0x20);
}

// Without material the stored flags stay; a fresh brick has none; a change
// of shape clears them.
TEST_F(BrickCutTest, WithoutMaterialTheStoredFlagsStay)
{
    auto segment = BrickSegment(0, 0, 0.3, 0.25);
    TsgmBrick& brick = BrickOf(*segment);
    EXPECT_EQ(brick.GetCutFlags(), 0);
    brick.CutFlags = 0x21;
    EXPECT_EQ(brick.GetCutFlags(), 0x21);
    brick.SetWidth(0.2);
    EXPECT_EQ(brick.GetCutFlags(), 0);
}

class TFixedRule : public IsgmRuleQuery
{
public:
    bool AskBoolean(TObject&, const std::string& query, bool& answer) override
    {
        Asked = query;
        answer = true;
        return true;
    }
    std::string Asked;
};

TEST_F(BrickCutTest, IsRotated)
{
    auto segment = BrickSegment(0, 0, 0.25, 0.2);
    TsgmBrick& brick = BrickOf(*segment);
    EXPECT_FALSE(brick.IsRotated()); // no material
    brick.MaterialKey = "NF";
    EXPECT_TRUE(brick.IsRotated()); // as wide as the stock is high, lower
    brick.SetHeight(0.25);
    EXPECT_FALSE(brick.IsRotated());
    TFixedRule rule;
    SetRuleQuery(&rule);
    EXPECT_TRUE(brick.IsRotated());
    EXPECT_EQ(rule.Asked, "is-rotated");
    SetRuleQuery(nullptr);
}

// --- records -------------------------------------------------------------------------

// A wall's worth of records: two bricks in one combination, an attribute.
TEST_F(BrickTest, BrickRecordsWithCombinationAndAttribute)
{
    Bytes b;
    TSegmentBytes s1, s2;
    s1.Id = 10, s1.Role = 11;
    s2.Id = 20, s2.Role = 21;
    s1.Emit(b);
    s2.Emit(b);
    TBrickBytes b1, b2;
    b1.Id = 11, b1.Segment = 10, b1.Combination = 30, b1.Attributes = {40};
    b2.Id = 21, b2.Segment = 20, b2.Combination = 30, b2.Automatic = false;
    b1.Emit(b);
    b2.Emit(b);
    EmitCombination(b, 30, true, 2, {10, 20});
    EmitAttrib(b, 40, 10001, 21); // names the other brick as owner
    // the first brick's pair
    b.RefBlock(11, 0x10000001, 5, 1, 0, 0x20000014, {60});
    b.ClassBlock(60, 1, 1, 1, "SEGMENT_PAIR");
    b.DataBlock(60, 0x10000022, 1, 1, 1, Bytes().U32(77).U8(1));
    auto read = Read(b);
    auto segments = read.All<TsgmSegment>();
    ASSERT_EQ(segments.size(), 2u);
    auto* x = dynamic_cast<TsgmBrick*>(segments[0]->GetRole());
    auto* y = dynamic_cast<TsgmBrick*>(segments[1]->GetRole());
    ASSERT_TRUE(x && y);
    ASSERT_TRUE(x->GetCombination());
    EXPECT_EQ(x->GetCombination(), y->GetCombination());
    EXPECT_TRUE(x->GetCombination()->Flag);
    EXPECT_EQ(x->GetCombination()->GetPartner(*x), y);
    EXPECT_TRUE(x->Automatic);
    EXPECT_FALSE(y->Automatic);
    EXPECT_TRUE(x->AutoThickness);
    ASSERT_EQ(x->Attributes().Count(), 1);
    EXPECT_EQ(x->Attributes().GetItem(0)->ID, 10001);
    EXPECT_EQ(x->Attributes().GetItem(0)->GetOwner(), x); // the list's brick
    EXPECT_EQ(read.Objects.size(), 2u);                   // nothing but the segments is left over
}

// A combination read with JoinCount 0 goes at the first removal, however
// many members remain.
TEST_F(BrickTest, CombinationWithJoinCountZero)
{
    Bytes b;
    std::vector<uint32_t> segments;
    for (uint32_t i = 0; i < 3; ++i)
    {
        TSegmentBytes s;
        s.Id = 10 + 10 * i, s.Role = 11 + 10 * i;
        s.Emit(b);
        TBrickBytes brick;
        brick.Id = s.Role, brick.Segment = s.Id, brick.Combination = 50;
        brick.Emit(b);
        segments.push_back(s.Id);
    }
    EmitCombination(b, 50, false, 0, segments);
    auto read = Read(b);
    auto all = read.All<TsgmSegment>();
    ASSERT_EQ(all.size(), 3u);
    auto* first = dynamic_cast<TsgmBrick*>(all[0]->GetRole());
    ASSERT_TRUE(first && first->HasCombination());
    EXPECT_EQ(first->GetCombination()->Count(), 3);
    first->LeaveCombination();
    for (TsgmSegment* s : all)
        EXPECT_FALSE(dynamic_cast<TsgmBrick*>(s->GetRole())->HasCombination());
}

// A brick naming a combination that does not list it leaves it after the
// read; the listed brick keeps it. No brick points to a freed combination.
TEST_F(BrickTest, UnlistedBrickLeavesTheCombination)
{
    Bytes b;
    for (uint32_t i = 0; i < 2; ++i)
    {
        TSegmentBytes s;
        s.Id = 10 + 10 * i, s.Role = 11 + 10 * i;
        s.Emit(b);
        TBrickBytes brick;
        brick.Id = s.Role, brick.Segment = s.Id, brick.Combination = 50;
        brick.Emit(b);
    }
    EmitCombination(b, 50, false, 2, {10});
    auto read = Read(b);
    auto all = read.All<TsgmSegment>();
    ASSERT_EQ(all.size(), 2u);
    auto* listed = dynamic_cast<TsgmBrick*>(all[0]->GetRole());
    auto* unlisted = dynamic_cast<TsgmBrick*>(all[1]->GetRole());
    ASSERT_TRUE(listed && unlisted);
    EXPECT_TRUE(listed->HasCombination());
    EXPECT_FALSE(unlisted->HasCombination());
    // freeing the combination (its last member leaves) clears every pointer
    listed->LeaveCombination();
    EXPECT_FALSE(listed->HasCombination());
}

// References of the wrong class are refused: the combination stays nil,
// the attribute list empty, a pair is refused while no pair class is known.
TEST_F(BrickTest, BrickReferencesOfTheWrongClass)
{
    Bytes b;
    TSegmentBytes s;
    s.Id = 10, s.Role = 11;
    s.Emit(b);
    TBrickBytes brick;
    brick.Id = 11, brick.Segment = 10, brick.Combination = 10, brick.Attributes = {10};
    brick.Emit(b);
    b.RefBlock(11, 0x10000001, 5, 1, 0, 0x20000014, {10});
    b.RefBlock(11, 0x10000005, 5, 1, 0, 0x20000000, {10});
    b.DataBlock(11, 0x10000007, 5, 1, 0, Bytes().U8(1));
    auto read = Read(b);
    auto* segment = read.First<TsgmSegment>();
    ASSERT_TRUE(segment);
    auto* role = dynamic_cast<TsgmBrick*>(segment->GetRole());
    ASSERT_TRUE(role);
    EXPECT_FALSE(role->HasCombination());
    EXPECT_TRUE(role->Attributes().IsEmpty());
    EXPECT_EQ(role->GetPair(), nullptr);
    EXPECT_TRUE(role->Automatic);
}

// One attribute named by two bricks: one owner only.
TEST_F(BrickTest, AttributeNamedByTwoBricks)
{
    Bytes b;
    for (uint32_t i = 0; i < 2; ++i)
    {
        TSegmentBytes s;
        s.Id = 10 + 10 * i, s.Role = 11 + 10 * i;
        s.Emit(b);
        TBrickBytes brick;
        brick.Id = s.Role, brick.Segment = s.Id, brick.Attributes = {40, 40};
        brick.Emit(b);
    }
    EmitAttrib(b, 40, 10000, 11);
    auto read = Read(b);
    auto all = read.All<TsgmSegment>();
    ASSERT_EQ(all.size(), 2u);
    int holders = 0;
    for (TsgmSegment* s : all)
    {
        auto* brick = dynamic_cast<TsgmBrick*>(s->GetRole());
        ASSERT_TRUE(brick);
        EXPECT_LE(brick->Attributes().Count(), 1);
        holders += brick->Attributes().Count();
        if (brick->Attributes().Count())
        {
            EXPECT_EQ(brick->Attributes().GetItem(0)->GetOwner(), brick);
        }
    }
    EXPECT_EQ(holders, 1);
}

// An older joint object is converted once and freed; a second brick naming
// it reads none.
class TOldJoint : public TManagedObject
{
    SY_CLASS(TOldJoint, TManagedObject)
};

class TOldJointReader : public TspObjectReader
{
    SY_CLASS(TOldJointReader, TspObjectReader)
public:
    TOldJointReader() : TspObjectReader(TOldJoint::StaticClass(), "TEST_OLDJOINT", 1, 0) {}
    std::unique_ptr<TObject> CreateInstance(const TspClassBlock&) override
    {
        return std::make_unique<TOldJoint>();
    }
};

int gConverted = 0;
bool ConvertOld(TsgmBrick& brick, TObject&)
{
    ++gConverted;
    brick.Attributes().Add(std::make_unique<TTestAttrib>(10000, 100));
    return true;
}

TEST_F(BrickTest, OlderJointIsConvertedOnce)
{
    Hierarchy.RegisterReader(std::make_unique<TOldJointReader>());
    SetLegacyJointConverter(&ConvertOld, &TOldJoint::StaticClass());
    gConverted = 0;
    Bytes b;
    for (uint32_t i = 0; i < 2; ++i)
    {
        TSegmentBytes s;
        s.Id = 10 + 10 * i, s.Role = 11 + 10 * i;
        s.Emit(b);
        TBrickBytes brick;
        brick.Id = s.Role, brick.Segment = s.Id, brick.OldJoint = 60;
        brick.Emit(b);
    }
    b.ClassBlock(60, 1, 1, 0, "TEST_OLDJOINT");
    auto read = Read(b);
    SetLegacyJointConverter(nullptr, nullptr);
    EXPECT_EQ(gConverted, 1);
    EXPECT_TRUE(read.All<TOldJoint>().empty());
    int converted = 0;
    for (TsgmSegment* s : read.All<TsgmSegment>())
        converted += dynamic_cast<TsgmBrick*>(s->GetRole())->Attributes().Count();
    EXPECT_EQ(converted, 1);
}

// Through the real writer and back: a combination of two bricks with an
// attribute; the stream holds every object the bricks name.
TEST_F(BrickTest, RoundTripThroughTheWriter)
{
    auto a = BrickSegment(0, 0, 0.5, 0.25);
    auto c = BrickSegment(0.5, 0, 1, 0.25);
    TsgmBrick &x = BrickOf(*a), &y = BrickOf(*c);
    x.Automatic = true;
    x.Label = "E1";
    x.MaterialKey = "NF";
    x.Attributes().Add(std::make_unique<TTestAttrib>(10001, 101));
    x.Attributes().SetOwner(&x);
    ASSERT_TRUE(x.AddToCombination(&y));
    x.GetCombination()->Flag = true;
    x.SetPair(TSegmentPair::CreateFor(&x, true));
    y.SetPair(TSegmentPair::CreateFor(&x, true));
    TspMemoryStream out(0);
    {
        TspStreamWriter writer(out, &Hierarchy);
        a->WriteTree(writer);
        c->WriteTree(writer);
        writer.Flush();
    }
    Bytes copy;
    copy.v = out.Memory()->Bytes();
    auto read = Read(copy);
    auto segments = read.All<TsgmSegment>();
    ASSERT_EQ(segments.size(), 2u);
    auto* rx = dynamic_cast<TsgmBrick*>(segments[0]->GetRole());
    auto* ry = dynamic_cast<TsgmBrick*>(segments[1]->GetRole());
    ASSERT_TRUE(rx && ry);
    EXPECT_TRUE(rx->Automatic);
    EXPECT_EQ(rx->Label, "E1");
    EXPECT_EQ(rx->MaterialKey, "NF");
    EXPECT_DOUBLE_EQ(ry->GetX(), 0.5);
    ASSERT_EQ(rx->Attributes().Count(), 1);
    EXPECT_EQ(rx->Attributes().GetItem(0)->ID, 10001);
    ASSERT_TRUE(rx->HasCombination());
    EXPECT_EQ(rx->GetCombination(), ry->GetCombination());
    EXPECT_TRUE(rx->GetCombination()->Flag);
    EXPECT_EQ(rx->GetCombination()->JoinCount, 2);
    // each brick wrote its pair
    ASSERT_TRUE(rx->GetPair() && ry->GetPair());
    EXPECT_TRUE(rx->GetPair()->PairsWith(*ry->GetPair()));
    EXPECT_TRUE(rx->GetPair()->Kind);
    EXPECT_EQ(read.Objects.size(), 2u);
}

// A brick's levels carry their own filers' minors: "SGM_SOLID" is 1.1, so its
// blocks say 1 (the layout without the old cut-line refit), the other
// levels 0, all with the brick's major, exactly as the hand-built record.
TEST_F(BrickTest, WrittenBrickLevelsCarryTheMinorsOfTheHandBuiltRecord)
{
    auto segment = BrickSegment(0, 0, 0.5, 0.25);
    TsgmBrick& brick = BrickOf(*segment);
    TspMemoryStream out(0);
    {
        TspStreamWriter writer(out, &Hierarchy);
        segment->WriteTree(writer);
        writer.Flush();
    }
    const uint32_t id = TspRefManager::Instance().GetId(&brick);
    TBrickBytes hand;
    hand.Id = id;
    Bytes expected;
    hand.Emit(expected);
    std::map<std::tuple<int32_t, uint32_t, int32_t, uint32_t>, std::pair<int32_t, int32_t>> versions;
    for (const TBlockHeader& h : BlockHeaders(expected.v))
        versions[{h.Type, h.Tag, h.Level, h.Kind}] = {h.Major, h.Minor};
    std::set<int32_t> levels;
    for (const TBlockHeader& h : BlockHeaders(out.Memory()->Bytes()))
    {
        if (h.Id != id)
            continue;
        levels.insert(h.Level);
        const auto it = versions.find({h.Type, h.Tag, h.Level, h.Kind});
        ASSERT_NE(it, versions.end()) << "type " << h.Type << " tag " << h.Tag << " level " << h.Level;
        EXPECT_EQ(h.Major, it->second.first) << "level " << h.Level;
        EXPECT_EQ(h.Minor, it->second.second) << "level " << h.Level;
    }
    EXPECT_EQ(levels, (std::set<int32_t>{1, 2, 3, 4, 5}));
}

} // namespace
} // namespace sy::test

namespace sy::test
{
namespace
{

TEST_F(BrickTest, BrickOptionsCluster)
{
    ASSERT_TRUE(TsgmBrickOptions::Exists());
    TsgmBrickOptions& options = TsgmBrickOptions::Instance();
    auto* entry = dynamic_cast<ToptBooleanEntry*>(options.FindEntry("AutoThickness"));
    ASSERT_TRUE(entry);
    EXPECT_FALSE(entry->Value);
    ToptPageDescriptions pages;
    options.BuildPages(pages);
    ASSERT_EQ(pages.size(), 1u);
    ASSERT_EQ(pages[0].Options.size(), 1u);
    EXPECT_EQ(pages[0].Options[0].Caption, "Dicke automatisch");
    EXPECT_EQ(pages[0].Options[0].Group, "Manuelle Elemente");
}

// Updaters run by priority, equal priorities in registration order, and only
// for a brick whose setter is a brick setter.
TEST_F(BrickTest, UpdatersByPriority)
{
    struct TLogUpdater : TsgmBrickUpdater
    {
        TLogUpdater(int p, std::vector<int>& log) : TsgmBrickUpdater(p), Log(log) {}
        void BrickChanged(TsgmBrick&, TsgmBrickPropSetter&) override { Log.push_back(Priority); }
        std::vector<int>& Log;
    };
    std::vector<int> log;
    for (int p : {5, 1, 5, 0})
        TsgmBrickUpdaterList::Instance().Register(std::make_unique<TLogUpdater>(p, log));
    auto segment = BrickSegment(0, 0, 0.5, 0.25);
    BrickOf(*segment).SetBounds(0, 0, 0.4, 0.25);
    EXPECT_EQ(log, (std::vector<int>{0, 1, 5, 5}));
    log.clear();
    segment->SetStateByCaption(TsgmLockedState::StateCaption()); // no setter
    BrickOf(*segment).SetBounds(0, 0, 0.3, 0.25);
    EXPECT_TRUE(log.empty());
}

} // namespace
} // namespace sy::test

namespace sy::test
{
namespace
{

// A combination that dissolves clears every brick that points to it, also
// one its member list does not name (it kept a dangling pointer before).
TEST_F(BrickTest, DissolvedCombinationClearsUnlistedBricks)
{
    auto a = BrickSegment(0, 0, 0.5, 0.25);
    auto b = BrickSegment(0.5, 0, 1, 0.25);
    auto c = BrickSegment(1, 0, 1.5, 0.25);
    ASSERT_TRUE(BrickOf(*a).AddToCombination(&BrickOf(*b)));
    BrickOf(*c).SetCombinationLink(BrickOf(*a).GetCombination());
    BrickOf(*a).LeaveCombination();
    EXPECT_FALSE(BrickOf(*b).HasCombination());
    EXPECT_FALSE(BrickOf(*c).HasCombination());
}

} // namespace
} // namespace sy::test

namespace sy::test
{
namespace
{

// A pasted member whose partners were not pasted with it stands alone; one
// pasted with its partner gets a combination of the two copies.
TEST_F(BrickTest, PastedMembers)
{
    auto a = BrickSegment(0, 0, 0.5, 0.25);
    auto b = BrickSegment(0.5, 0, 1, 0.25);
    ASSERT_TRUE(BrickOf(*a).AddToCombination(&BrickOf(*b)));
    {
        auto pasted = wCreate<TsgmSegment>();
        pasted->SetRole(BrickOf(*a).Clone(pasted.get()));
        ASSERT_TRUE(BrickOf(*pasted).HasCombination());
        TspRelocationTable table;
        BrickOf(*pasted).Relocate(table);
        EXPECT_FALSE(BrickOf(*pasted).HasCombination());
        EXPECT_TRUE(BrickOf(*a).HasCombination()); // the source keeps its own
    }
    auto pa = wCreate<TsgmSegment>();
    pa->SetRole(BrickOf(*a).Clone(pa.get()));
    auto pb = wCreate<TsgmSegment>();
    pb->SetRole(BrickOf(*b).Clone(pb.get()));
    TspRelocationTable table;
    table.AddObjectMapping(a.get(), pa.get());
    table.AddObjectMapping(b.get(), pb.get());
    BrickOf(*pa).Relocate(table);
    ASSERT_TRUE(BrickOf(*pa).HasCombination());
    EXPECT_EQ(BrickOf(*pa).GetCombination(), BrickOf(*pb).GetCombination());
    EXPECT_EQ(BrickOf(*pa).GetCombination()->GetPartner(BrickOf(*pa)), &BrickOf(*pb));
    EXPECT_EQ(BrickOf(*a).GetCombination()->GetPartner(BrickOf(*a)), &BrickOf(*b));
}

} // namespace
} // namespace sy::test

namespace sy::test
{
namespace
{

// A manual element that follows the wall's thickness takes the entry of its
// material system with exactly the new thickness (same category, attributes,
// length and height); without one only its thickness changes.
TEST_F(BrickCutTest, AdaptsToTheWallThickness)
{
    auto thin = std::make_unique<TMaterial>();
    thin->MaterialID = "NF17";
    thin->Extents.Set(0.5, 0.175, 0.25);
    Db.Materials().List().Add(std::move(thin));
    auto system = std::make_unique<TMaterialSystem>();
    system->Name = "KS";
    for (const char* id : {"NF", "NF17"})
    {
        auto ref = std::make_unique<TMaterialRef>();
        ref->MaterialIDText = id;
        system->Refs().List().Add(std::move(ref));
    }
    Db.Systems().List().Add(std::move(system));
    Db.Normalize();
    for (double thickness : {0.175, 0.3})
    {
        SCOPED_TRACE(thickness);
        auto wall = wCreate<TWall>();
        wall->GetPosition().SetBasePoint(0, 0, 0);
        wall->GetPosition().SetBasePoint(1, 2.0, 0);
        wall->RebuildShell();
        auto segment = BrickSegment(0, 0, 0.5, 0.25);
        TsgmSegment* s = segment.get();
        wall->GetChildren().Add(segment.release());
        s->SetOwner(wall.get());
        TsgmBrick& brick = BrickOf(*s);
        brick.MaterialSystemKey = "KS";
        brick.MaterialKey = "NF";
        brick.SetAutoThickness(true);
        wall->GetShell()->SetThickness(thickness);
        TMessage message(wall.get(), 0x3000000f, 0);
        brick.Notify(&message);
        EXPECT_DOUBLE_EQ(brick.Solid().GetThickness(), thickness);
        EXPECT_EQ(brick.MaterialKey, thickness < 0.2 ? "NF17" : "NF");
    }
}

} // namespace
} // namespace sy::test

namespace sy::test
{
namespace
{

// A brick answers its stored part flag, and a copy keeps it; other parts
// answer true.
TEST_F(BrickTest, PartFlagOfBricks)
{
    auto segment = BrickSegment(0, 0, 0.5, 0.25);
    TsgmBrick& brick = BrickOf(*segment);
    EXPECT_FALSE(brick.GetPartFlag());
    auto copy = brick.Clone(nullptr);
    EXPECT_EQ(static_cast<TsgmBrick*>(copy.get())->PartFlag, 0);
    brick.PartFlag = 1;
    EXPECT_TRUE(brick.GetPartFlag());
    auto part = TTestPart::CreateRole(nullptr);
    EXPECT_TRUE(static_cast<TsgmPart*>(part.get())->GetPartFlag());
    // only a brick answers as a brick role
    EXPECT_EQ(dynamic_cast<IsgmBrickRole*>(part.get()), nullptr);
    auto* role = dynamic_cast<IsgmBrickRole*>(segment->GetRole());
    ASSERT_TRUE(role);
    EXPECT_EQ(role->AsBrick(), &brick);
    EXPECT_TRUE(IsBrickSegment(segment.get()));
}

} // namespace
} // namespace sy::test

namespace sy::test
{
namespace
{

// Members sort by their volume, empty entries first; the partner of the
// smaller brick is the larger.
TEST_F(BrickTest, CombinationOrderByVolume)
{
    auto big = BrickSegment(0, 0, 0.5, 0.25);
    auto small = BrickSegment(0.5, 0, 0.75, 0.25);
    for (TsgmSegment* s : {big.get(), small.get()})
        BrickOf(*s).Solid().SetThickness(0.24);
    ASSERT_TRUE(BrickOf(*big).AddToCombination(&BrickOf(*small)));
    TsgmBrickCombination* combination = BrickOf(*big).GetCombination();
    EXPECT_EQ(combination->CompareMembers(0, 1), 1);
    EXPECT_TRUE(combination->IsPartnerLarger(BrickOf(*small)));
    EXPECT_FALSE(combination->IsPartnerLarger(BrickOf(*big)));
    combination->Sort();
    EXPECT_EQ(combination->First(), &BrickOf(*small));
    EXPECT_EQ(combination->Last(), &BrickOf(*big));
}

} // namespace
} // namespace sy::test

#include "Controllers/ctrlModelControllers.h"
#include "Controllers/ctrlObjectControllers.h"
#include "Model/Segments/sgmSolidCuts.h"
#include "Model/Segments/sgmWallViewControllers.h"
#include "Properties/propSelection.h"

namespace sy::test
{
namespace
{

struct TRecordingMenu : IsgmMenuOwner
{
    virtual ~TRecordingMenu() = default;
    struct TItem
    {
        std::string Caption;
        int Image;
        std::function<void()> Command;
        bool Enabled;
    };
    void AddMenuItem(const std::string& caption, int image, std::function<void()> command,
                     bool enabled) override
    {
        Items.push_back({caption, image, std::move(command), enabled});
    }
    std::vector<std::string> Captions() const
    {
        std::vector<std::string> r;
        for (const TItem& i : Items)
            r.push_back(i.Caption);
        return r;
    }
    const TItem* Find(const std::string& caption) const
    {
        for (const TItem& i : Items)
            if (i.Caption == caption)
                return &i;
        return nullptr;
    }
    std::vector<TItem> Items;
};

// "Verbindungen l\xC3\xB6sen" was offered enabled whatever the segment held:
// there is something to disconnect only while a connector names it.
TEST_F(BrickTest, DisconnectIsEnabledOnlyWhileAConnectorNamesTheSegment)
{
    struct TAcceptAll : IsgmConnectionFinder
    {
        bool Accepts(TsgmSegment&) override { return true; }
    } finder;
    SetConnectionFinder(&finder);
    auto wall = wCreate<TWall>();
    auto brick = BrickSegment(0, 0, 0.5, 0.25);
    auto connector = wCreate<TWall>(); // stands for the connecting rule
    brick->SetState(osInModel);        // inverse relations are kept in a model only
    std::unique_ptr<TsgmModelController> controller = BrickOf(*brick).CreateModelController(wall.get());
    TSelectionList selection;
    selection.Add(brick.get());
    for (bool connected : {false, true})
    {
        SCOPED_TRACE(connected);
        if (connected)
            brick->AddInverseRelation(connector.get(), "CONNECTOR");
        TRecordingMenu menu;
        controller->FillPopupMenu(menu, &selection);
        const auto* connect = menu.Find("Verbinden");
        const auto* disconnect = menu.Find("Verbindungen l\xC3\xB6sen");
        ASSERT_TRUE(connect && disconnect);
        EXPECT_TRUE(connect->Enabled);
        EXPECT_EQ(disconnect->Enabled, connected);
    }
    brick->RemoveInverseRelation(connector.get());
    brick->SetState(osDetached);
    SetConnectionFinder(nullptr);
}

// No menu ever asked a segment's role controller: the wall view's pop-up
// offered none of the cuts, slot or pairing commands of a selected brick.
TEST_F(BrickTest, TheWallViewMenuOffersTheRoleControllersCommands)
{
    TModelControllers::Instance(); // made by the controllers' start code
    RegisterWallViewControllers();
    TWallSegmentScene scene;
    scene.Segment->SetRole(TsgmBrick::CreateRole(scene.Segment));
    scene.Segment->GetRole()->SetBounds(0, 0, 0.5, 0.25);
    TSelectionList selection;
    selection.Add(scene.Segment);

    std::unique_ptr<TModelController> inFloorPlan =
        TModelControllers::Instance().GetController(scene.Segment, "~.Floor", nullptr);
    EXPECT_EQ(inFloorPlan, nullptr);
    std::unique_ptr<TModelController> controller =
        TModelControllers::Instance().GetController(scene.Segment, "~.Elevation", nullptr);
    ASSERT_NE(controller, nullptr);
    TToolPopupMenu menu(nullptr);
    controller->FillPopupMenu(menu, &selection);
    std::vector<std::string> captions;
    for (int i = 0; i < menu.GetItemCount(); ++i)
        captions.push_back(menu.GetItem(i).Separator ? "-" : menu.GetItem(i).Caption);
    EXPECT_EQ(captions, (std::vector<std::string>{"Mit Gehrung verschneiden", "Gehrungsschnitte l\xC3\xB6schen", "-",
                                                  "Mit Giebel verschneiden", "Giebelschnitte l\xC3\xB6schen", "-",
                                                  "Mit Schlitzen verschneiden", "Schlitze l\xC3\xB6schen"}));
    for (int i = 0; i < menu.GetItemCount(); ++i)
        EXPECT_EQ(static_cast<bool>(menu.GetItem(i).Action), !menu.GetItem(i).Separator) << i;
    menu.GetItem(0).Action(); // runs on the brick while the menu holds the controller

    // several bricks selected: the segment takes the selection and offers pairing
    auto* second = wCreate<TsgmSegment>().release();
    scene.Wall->GetChildren().Insert(1, second);
    second->SetRole(TsgmBrick::CreateRole(second));
    second->GetRole()->SetBounds(0.5, 0, 1, 0.25);
    selection.Add(second);
    EXPECT_TRUE(controller->AcceptsSelection(&selection));
    TToolPopupMenu several(nullptr);
    controller->FillPopupMenu(several, &selection);
    bool pairing = false;
    for (int i = 0; i < several.GetItemCount(); ++i)
        pairing = pairing || several.GetItem(i).Caption == "Elemente paaren";
    EXPECT_TRUE(pairing);
    controller.reset();
    TModelControllers::ReleaseInstance();
}

// The brick's menu: the solid items, the slot items (bricks take slots),
// pairing while more than one brick is selected, unpairing once the first
// one is combined; no connect items while no connection finder is there.
TEST_F(BrickTest, BrickControllerPairsAndUnpairs)
{
    auto wall = wCreate<TWall>();
    auto a = BrickSegment(0, 0, 0.5, 0.25);
    auto b = BrickSegment(0.5, 0, 1, 0.25);
    auto c = BrickSegment(1, 0, 1.5, 0.25);
    std::unique_ptr<TsgmModelController> controller = BrickOf(*a).CreateModelController(wall.get());
    ASSERT_TRUE(dynamic_cast<TsgmBrickModelController*>(controller.get()));
    EXPECT_EQ(BrickOf(*a).CreateModelController(nullptr), nullptr);
    TSelectionList selection;
    selection.Add(a.get());
    TRecordingMenu single;
    controller->FillPopupMenu(single, &selection);
    EXPECT_EQ(single.Captions(),
              (std::vector<std::string>{"Mit Gehrung verschneiden", "Gehrungsschnitte l\xC3\xB6schen", "-",
                                        "Mit Giebel verschneiden", "Giebelschnitte l\xC3\xB6schen", "-",
                                        "Mit Schlitzen verschneiden", "Schlitze l\xC3\xB6schen"}));
    EXPECT_EQ(single.Items[0].Image, -1); // no image strip set
    // two bricks: each gets a pair naming the first, and they are combined
    selection.Add(b.get());
    TRecordingMenu two;
    controller->FillPopupMenu(two, &selection);
    const auto* pair = two.Find("Elemente paaren");
    ASSERT_TRUE(pair);
    EXPECT_FALSE(two.Find("Elementpaarung aufheben"));
    pair->Command();
    ASSERT_TRUE(BrickOf(*a).HasCombination());
    EXPECT_EQ(BrickOf(*a).GetCombination(), BrickOf(*b).GetCombination());
    ASSERT_TRUE(BrickOf(*a).GetPair() && BrickOf(*b).GetPair());
    EXPECT_TRUE(BrickOf(*a).GetPair()->PairsWith(*BrickOf(*b).GetPair()));
    // three bricks: all in one combination ordered by left edge
    selection.Clear();
    for (TsgmSegment* s : {c.get(), a.get(), b.get()})
        selection.Add(s);
    TsgmBrickModelController::PairBricks(&selection);
    ASSERT_TRUE(BrickOf(*c).HasCombination());
    EXPECT_EQ(BrickOf(*c).GetCombination()->Count(), 3);
    EXPECT_EQ(BrickOf(*c).GetCombination()->First(), &BrickOf(*a));
    TRecordingMenu combined;
    controller->FillPopupMenu(combined, &selection);
    const auto* unpair = combined.Find("Elementpaarung aufheben");
    ASSERT_TRUE(unpair);
    unpair->Command();
    for (TsgmSegment* s : {a.get(), b.get(), c.get()})
    {
        EXPECT_FALSE(BrickOf(*s).HasCombination());
        EXPECT_EQ(BrickOf(*s).GetPair(), nullptr);
    }
}

} // namespace
} // namespace sy::test
