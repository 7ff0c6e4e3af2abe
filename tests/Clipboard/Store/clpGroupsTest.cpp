// Clipboard groups: what is stored from a floor or a wall, inserting with
// renumbering and shifted pair numbers, copies narrowed to a target, the
// selectors, the records of groups and folders, and the store.

#include "../../Model/Segments/sgmTestSupport.h"

#include "Clipboard/Store/clpClipboard.h"
#include "Clipboard/Store/clpFolders.h"
#include "Clipboard/Store/clpGroups.h"
#include "Clipboard/clpRenumbering.h"
#include "Model/Segments/sgmBricks.h"
#include "Model/Segments/sgmSegments.h"
#include "Model/modFloor.h"
#include "Model/modWallNumbering.h"
#include "Options/optTranslation.h"
#include "Relations/relRules.h"

#include <limits>

namespace sy::test
{
namespace
{

// A rule between objects that decides nothing.
class TPlainRule : public TrelRule
{
    SY_CLASS(TPlainRule, TrelRule)
public:
    void Release(TObject*, bool) override {}
    void Apply(TObject*) override {}
    bool Check() override { return true; }
    // Answers from the public flag so that a test can decide per rule whether the connector
    // selector may take it along.
    bool IsCopiedWithObjects() override { return CopiedAlong; }
    bool CopiedAlong = true;
};

// Common ground for the group tests: a target floor that exists before SetUp runs, since it is a
// member initializer, and the clipboard's classes and store registered anew for each test. Groups
// point at the fixture's Hierarchy, so they have to be gone before TearDown; as locals of the test
// body they are.
class GroupsTest : public SegmentTest
{
protected:
    void SetUp() override
    {
        SegmentTest::SetUp();
        RegisterClipboardObjects(Hierarchy);
        RegisterClipboardStore(Hierarchy);
        // The rule is a class of this test, so it is registered here; copying one along with its
        // walls has to produce another TPlainRule.
        TwClassFactories::Register<TPlainRule>();
    }
    void TearDown() override
    {
        // Released by hand because a member would otherwise live until the fixture's destructor,
        // after the registrations and the base fixture have already been torn down. Its walls and
        // rules go with it.
        Floor.reset();
        UnregisterClipboardStore();
        // Runs after each test although only one of them registers the numbering, so the call must
        // also work when there is nothing to unregister.
        UnregisterWallNumbering();
        // The renumberer is a shared instance. A numberer registered by one test, such as TFailing
        // below, must not take part in the next.
        TclpRenumberer::Release();
        SegmentTest::TearDown();
    }
    template <class T> std::unique_ptr<T> NewGroup()
    {
        auto group = TclpGroup::Create<T>();
        group->Filers = &Hierarchy;
        return group;
    }
    // The floor's child list takes over the wall; the returned pointer is only borrowed and ends
    // with Floor. Selecting comes after adding, so the wall already belongs to the floor when its
    // selection changes.
    TWall* AddWall(const std::string& ident, bool selected = false)
    {
        auto wall = wCreate<TWall>();
        wall->SetIdent(ident);
        TWall* raw = wall.release();
        Floor->GetChildren().Add(raw);
        if (selected)
            raw->Select();
        return raw;
    }
    // Skips whatever is not a wall, copied rules for example, so the result can be shorter than
    // Objects.Count(). Tests that care about rules check the count separately.
    static std::vector<std::string> Idents(const TclpGroup& group)
    {
        std::vector<std::string> r;
        for (int i = 0; i < group.Objects.Count(); ++i)
            if (auto* wall = dynamic_cast<TWall*>(group.Objects.Items(i)->GetModelObject()))
                r.push_back(wall->Ident());
        return r;
    }
    // Used as a temporary in calls such as StoreObjects(*ListOf({c}), true): the list lives until
    // the end of that full expression, which covers the call but nothing after it.
    static std::unique_ptr<TwReferenceList> ListOf(std::initializer_list<TwObject*> objects)
    {
        auto list = std::make_unique<TwReferenceList>();
        for (TwObject* o : objects)
            list->Add(o);
        return list;
    }

    std::unique_ptr<TFloor> Floor = wCreate<TFloor>();
};

TEST_F(GroupsTest, KindsDifferInFlipViewKeyAndScale)
{
    auto plain = NewGroup<TclpGroup>();
    auto floorGroup = NewGroup<TclpFloorGroup>();
    auto wallGroup = NewGroup<TclpWallGroup>();
    auto wall = wCreate<TWall>();
    EXPECT_EQ(plain->Name, "Neues Objekt");
    EXPECT_EQ(plain->ViewKey, "~");
    EXPECT_EQ(floorGroup->ViewKey, "~.Floor");
    EXPECT_EQ(wallGroup->ViewKey, "~.Elevation");
    EXPECT_FALSE(plain->FlipY);
    EXPECT_TRUE(floorGroup->FlipY);
    EXPECT_FALSE(wallGroup->FlipY);
    struct Case
    {
        TclpGroup* Group;
        TwObject* Target;
        double Sy;
    };
    // The sign depends on the pairing of group and target and not on FlipY alone: plain and
    // wallGroup both have FlipY false, yet a floor gives 1 for the first and -1 for the second.
    const Case cases[] = {
        {plain.get(), Floor.get(), 1},      {floorGroup.get(), Floor.get(), -1},
        {floorGroup.get(), wall.get(), 1},  {wallGroup.get(), wall.get(), 1},
        {wallGroup.get(), Floor.get(), -1},
    };
    for (const Case& c : cases)
    {
        double sx = 0, sy = 0;
        c.Group->GetPlacementScale(c.Target, sx, sy);
        EXPECT_EQ(sx, 1);
        EXPECT_EQ(sy, c.Sy) << c.Group->ClassName() << " into " << c.Target->ClassName();
    }
    // Without a target the flag alone decides, so setting it on a plain group turns the scale to
    // -1. The null target must be accepted.
    plain->FlipY = true;
    double sx = 0, sy = 0;
    plain->GetPlacementScale(nullptr, sx, sy);
    EXPECT_EQ(sy, -1);
}

TEST_F(GroupsTest, StoringWithNothingPickedTakesTheFloorsSelectionAndItsRules)
{
    TWall* a = AddWall("001", true);
    TWall* b = AddWall("002", true);
    TWall* c = AddWall("003");
    auto between = wCreate<TPlainRule>();
    between->AddObject(a);
    between->AddObject(b);
    TPlainRule* inside = between.release();
    Floor->GetChildren().Add(inside);
    // This rule reaches from a selected wall to one that is not. It has to stay behind, since its
    // copy would lack a partner.
    auto outwards = wCreate<TPlainRule>();
    outwards->AddObject(a);
    outwards->AddObject(c);
    Floor->GetChildren().Add(outwards.release());

    auto group = NewGroup<TclpFloorGroup>();
    group->StoreObjects(*ListOf({c}), true); // c is not selected: nothing picked
    EXPECT_EQ(Idents(*group), (std::vector<std::string>{"001", "002"}));
    // Two walls and one rule. Idents leaves rules out, so only this count shows that the outward
    // rule was not stored; the copied rule follows the walls at index 2.
    ASSERT_EQ(group->Objects.Count(), 3);
    auto* ruleCopy = dynamic_cast<TPlainRule*>(group->Objects.Items(2)->GetModelObject());
    ASSERT_NE(ruleCopy, nullptr);
    EXPECT_NE(ruleCopy, inside);
    // the copied rule joins the copied walls
    EXPECT_EQ(ruleCopy->AdjacentObject(0), group->Objects.Items(0)->GetModelObject());
    EXPECT_EQ(ruleCopy->AdjacentObject(1), group->Objects.Items(1)->GetModelObject());

    // storing into a non-empty group appends
    c->Select();
    a->Deselect();
    b->Deselect();
    group->StoreObjects(*ListOf({c}), true);
    EXPECT_EQ(Idents(*group), (std::vector<std::string>{"001", "002", "003"}));
}

TEST_F(GroupsTest, SelectorsRunByPriorityAndOwnerClass)
{
    TclpGroupSelectors& s = TclpGroupSelectors::Instance();
    ASSERT_EQ(s.Count(), 2);
    EXPECT_EQ(s.Items(0)->Name, "SELECTED");
    EXPECT_EQ(s.Items(1)->Name, "CONNECTORS");
    EXPECT_EQ(s.Items(1)->Priority, 1000);
    EXPECT_FALSE(s.Items(1)->Accepts(wCreate<TWall>().get()));
    EXPECT_TRUE(s.Items(1)->Accepts(Floor.get()));
    // Has the same priority as CONNECTORS, 1000, and so lands behind it at index 2, which is where
    // the next line renames it.
    s.Add(std::make_unique<TclpConnectorSelector>(nullptr));
    s.Items(2)->Name = "LATE";
    auto early = std::make_unique<TclpSelectionSelector>();
    early->Name = "EARLY";
    early->Priority = 500;
    s.Add(std::move(early));
    // Keeps the default priority it shares with SELECTED. Equal priorities stay in the order they
    // were added, so TIE comes second, ahead of EARLY with 500, even though it was added last.
    auto tie = std::make_unique<TclpSelectionSelector>();
    tie->Name = "TIE";
    s.Add(std::move(tie));
    std::vector<std::string> order;
    for (int i = 0; i < s.Count(); ++i)
        order.push_back(s.Items(i)->Name);
    EXPECT_EQ(order, (std::vector<std::string>{"SELECTED", "TIE", "EARLY", "CONNECTORS", "LATE"}));
    // Five selectors are present; an index past the end answers null instead of failing.
    EXPECT_EQ(s.Items(9), nullptr);
}

TEST_F(GroupsTest, ConnectorSelectorTakesOnlyRulesCopiedAlongBetweenPickedObjects)
{
    TWall* a = AddWall("001");
    TWall* b = AddWall("002");
    TWall* c = AddWall("003");
    // Builds a rule over the given objects and leaves it with Floor; the returned pointer is
    // borrowed.
    auto make = [&](std::initializer_list<TwObject*> objects, bool copied)
    {
        auto rule = wCreate<TPlainRule>();
        for (TwObject* o : objects)
            rule->AddObject(o);
        rule->CopiedAlong = copied;
        TPlainRule* raw = rule.release();
        Floor->GetChildren().Add(raw);
        return raw;
    };
    TPlainRule* ab = make({a, b}, true);
    // Three rules that must not be taken: one whose second wall is not picked, one that is not
    // copied along, and one without objects. The last would pass a bare check that all its objects
    // are picked, as there is none to fail it.
    make({a, c}, true);
    make({a, b}, false);
    make({}, true);
    TclpConnectorSelector selector(&TFloor::StaticClass());
    auto picked = ListOf({a, b});
    // The selector appends to the list it reads from, so the two walls stay in front and the rule
    // found becomes the third entry.
    selector.Select(Floor.get(), *picked);
    ASSERT_EQ(picked->GetCount(), 3);
    EXPECT_EQ(picked->GetObject(2), ab);
    // With nothing picked nothing may be added, not even the rule without objects.
    TwReferenceList none;
    selector.Select(Floor.get(), none);
    EXPECT_TRUE(none.IsEmpty());
}

TEST_F(GroupsTest, InsertingIntoAFloorRenumbersAndSelects)
{
    RegisterWallNumbering();
    // The gap between 002 and 005 is deliberate: new walls continue after the largest number,
    // giving 006 and 007, and do not fill 003 and 004.
    AddWall("001");
    AddWall("002");
    AddWall("005");
    auto source = wCreate<TFloor>();
    for (int i = 0; i < 2; ++i)
    {
        auto wall = wCreate<TWall>();
        // Both source walls carry the same number, which the floor also has, so the paste must
        // resolve clashes with the target as well as among the pasted walls.
        wall->SetIdent("001");
        TWall* raw = wall.release();
        source->GetChildren().Add(raw);
        raw->Select();
    }
    auto group = NewGroup<TclpFloorGroup>();
    group->StoreObjects(*ListOf({source->GetChildren().GetItem(0), source->GetChildren().GetItem(1)}), true);
    ASSERT_EQ(group->Objects.Count(), 2);
    EXPECT_TRUE(group->CanInsertInto(Floor.get()));
    EXPECT_FALSE(group->CanInsertInto(nullptr));

    // Inserting hands the group's objects to the floor, so a clone is inserted and the group can
    // be used again.
    auto copy = group->Clone();
    std::unique_ptr<TwReferenceList> inserted = copy->InsertInto(Floor.get(), true);
    ASSERT_EQ(inserted->GetCount(), 2);
    std::vector<std::string> idents;
    for (int i = 0; i < inserted->GetCount(); ++i)
    {
        auto* wall = static_cast<TWall*>(inserted->GetObject(i));
        idents.push_back(wall->Ident());
        EXPECT_EQ(wall->GetOwner(), Floor.get());
        EXPECT_TRUE(wall->IsSelected());
    }
    EXPECT_EQ(idents, (std::vector<std::string>{"006", "007"}));
    EXPECT_FALSE(Floor->GetChildren().IsLocked());
    EXPECT_EQ(Floor->GetChildCount(), 5);
    // the group itself still holds its copies; KeepList false answers none
    EXPECT_EQ(Idents(*group), (std::vector<std::string>{"001", "001"}));
    // Null means only that no list was asked for. The walls are still inserted, which takes the
    // floor from 5 children to 7.
    EXPECT_EQ(group->Clone()->InsertInto(Floor.get(), false), nullptr);
    EXPECT_EQ(Floor->GetChildCount(), 7);
}

// Regression: a renumbering that raised left the floor's child list
// deferring, so nothing inserted into it later reached the model.
TEST_F(GroupsTest, AFailedRenumberingStillEndsTheDeferral)
{
    // Accepts every target, so inserting the single wall is certain to reach the throwing
    // Renumber.
    class TFailing : public TclpNumberer
    {
    public:
        bool Accepts(TwObject*) override { return true; }
        void Renumber(TwObject*, TwReferenceList&) override { throw Exception("kein Platz"); }
    };
    TclpRenumberer::Instance().Register(std::make_unique<TFailing>());
    auto source = wCreate<TFloor>();
    auto wall = wCreate<TWall>();
    TWall* raw = wall.release();
    source->GetChildren().Add(raw);
    raw->Select();
    auto group = NewGroup<TclpFloorGroup>();
    group->StoreObjects(*ListOf({raw}), true);
    EXPECT_THROW(group->InsertInto(Floor.get(), true), Exception);
    EXPECT_FALSE(Floor->GetChildren().IsLocked());
    // The update lock is shared by the whole program, so it too must be released when the
    // exception leaves InsertInto.
    EXPECT_FALSE(TUpdateLocks::Instance()->IsLocked());
}

TEST_F(GroupsTest, ExtractForGivesWhatFitsTheTarget)
{
    AddWall("001", true);
    auto group = NewGroup<TclpFloorGroup>();
    group->Name = "Ecke";
    group->BasePoint.SetXY(1, 2);
    group->StoreObjects(*ListOf({Floor->GetChildren().GetItem(0)}), true);
    ASSERT_EQ(group->Objects.Count(), 1);
    auto wall = wCreate<TWall>();
    std::unique_ptr<TclpGroup> forWall = group->ExtractFor(wall.get());
    // Compares the exact class: for a wall the floor group shrinks to a plain TclpGroup, while a
    // floor gets a TclpFloorGroup again.
    EXPECT_EQ(&forWall->ClassType(), &TclpGroup::StaticClass());
    EXPECT_EQ(forWall->Name, "Ecke");
    EXPECT_EQ(forWall->BasePoint.Y, 2);
    // A plain group starts with FlipY false, so true here shows that the flag was carried over
    // from the source together with name and base point.
    EXPECT_TRUE(forWall->FlipY);
    EXPECT_EQ(forWall->Objects.Count(), 0); // a wall takes no wall
    auto floor = wCreate<TFloor>();
    std::unique_ptr<TclpGroup> forFloor = group->ExtractFor(floor.get());
    EXPECT_EQ(&forFloor->ClassType(), &TclpFloorGroup::StaticClass());
    ASSERT_EQ(forFloor->Objects.Count(), 1);
    // The extract owns copies of its own; the source group keeps its objects.
    EXPECT_NE(forFloor->Objects.Items(0)->GetModelObject(), group->Objects.Items(0)->GetModelObject());
}

// Regression: assigning a group to itself freed the objects it then copied.
TEST_F(GroupsTest, AssigningAGroupToItselfKeepsItsObjects)
{
    AddWall("001", true);
    auto group = NewGroup<TclpGroup>();
    group->StoreObjects(*ListOf({Floor->GetChildren().GetItem(0)}), true);
    TwObject* before = group->Objects.Items(0)->GetModelObject();
    group->Assign(*group);
    ASSERT_EQ(group->Objects.Count(), 1);
    EXPECT_EQ(group->Objects.Items(0)->GetModelObject(), before);
}

class PairGroupsTest : public GroupsTest
{
protected:
    // A brick segment whose pair record carries the number (none for 0).
    static TsgmSegment* Brick(uint32_t pair)
    {
        // The caller takes over the returned segment, either into a wall's child list or into a
        // TclpObject. The role is set first, which makes the cast to TsgmBrick below valid.
        auto segment = wCreate<TsgmSegment>();
        segment->SetRole(TsgmBrick::CreateRole(segment.get()));
        if (pair != 0)
        {
            auto record = std::make_unique<TSegmentPair>();
            record->PairId = pair;
            static_cast<TsgmBrick*>(segment->GetRole())->SetPair(std::move(record));
        }
        return segment.release();
    }
    static uint32_t PairOf(TwObject* object)
    {
        // Expects a segment, as the static cast does not check. Answers 0 both for a role that is
        // no brick and for a brick without a pair record, matching the 0 that Brick takes.
        auto* brick = dynamic_cast<TsgmBrick*>(static_cast<TsgmSegment*>(object)->GetRole());
        return brick && brick->GetPair() ? brick->GetPair()->PairId : 0;
    }
};

TEST_F(PairGroupsTest, PastedPairsFollowTheWallsLargestPair)
{
    struct Case
    {
        std::vector<uint32_t> Wall;
        std::vector<uint32_t> Pasted;
        std::vector<uint32_t> Expected;
    };
    const uint32_t top = std::numeric_limits<uint32_t>::max();
    // The wall's largest number is added to each pasted one: with 12 in the wall, 1 becomes 13 and
    // 2 becomes 14, while 0 stays unpaired. A wall without pairs adds nothing. In the last case
    // top - 5 plus 12 would wrap round to 6, so both of those bricks lose their pair and the
    // others still get 13.
    const Case cases[] = {
        {{12, 3, 0}, {1, 1, 2, 2, 0}, {13, 13, 14, 14, 0}},
        {{0, 0}, {1, 1}, {1, 1}},
        // past the range the brick is pasted unpaired instead of wrapping
        {{12}, {top - 5, top - 5, 1, 1}, {0, 0, 13, 13}},
    };
    for (const Case& c : cases)
    {
        auto wall = wCreate<TWall>();
        for (uint32_t p : c.Wall)
            wall->GetChildren().Add(Brick(p));
        auto group = NewGroup<TclpWallGroup>();
        for (uint32_t p : c.Pasted)
            group->Objects.Add(std::make_unique<TclpObject>(Brick(p)));
        group->OffsetPairNumbers(wall.get());
        std::vector<uint32_t> got;
        for (int i = 0; i < group->Objects.Count(); ++i)
            got.push_back(PairOf(group->Objects.Items(i)->GetModelObject()));
        EXPECT_EQ(got, c.Expected);
    }
}

TEST_F(PairGroupsTest, BricksWhosePartnerWasNotCopiedAreUnpaired)
{
    auto group = NewGroup<TclpWallGroup>();
    // 5 occurs once and is cleared. The two 6s count as a pair although another brick lies between
    // them, and a number found three times is kept on all three.
    for (uint32_t p : {5u, 6u, 0u, 6u, 7u, 7u, 7u})
        group->Objects.Add(std::make_unique<TclpObject>(Brick(p)));
    group->UnpairSingles();
    std::vector<uint32_t> got;
    for (int i = 0; i < group->Objects.Count(); ++i)
        got.push_back(PairOf(group->Objects.Items(i)->GetModelObject()));
    EXPECT_EQ(got, (std::vector<uint32_t>{0, 6, 0, 6, 7, 7, 7}));
}

TEST(PairTable, ChainsInFrontAndKeysInFirstSeenOrder)
{
    TPairTable table;
    TObject a, b, c;
    table.Add(9, &a);
    // The second value for key 9 goes to the front of its chain, giving c before a, but the key
    // keeps the place of its first appearance, ahead of 4.
    table.Add(4, &b);
    table.Add(9, &c);
    ASSERT_EQ(table.KeyCount(), 2);
    EXPECT_EQ(table.Key(0), 9u);
    EXPECT_EQ(table.Chain(0), (std::vector<TObject*>{&c, &a}));
    EXPECT_EQ(table.Key(1), 4u);

    // many keys, each seen again after all the others: every value lands in
    // its own key's chain, keys in the order first seen
    TPairTable many;
    // Sized once and never grown, because the table stores pointers into it.
    std::vector<TObject> objects(3000);
    // Each round adds one object to every key. Key index 5, for instance, receives objects 5, 1005
    // and 2005 in turn, and its chain reads them newest first. The largest key, 7919 * 1000, still
    // fits an int before the conversion.
    for (int round = 0; round < 3; ++round)
        for (int k = 0; k < 1000; ++k)
            many.Add(uint32_t(7919 * (k + 1)), &objects[size_t(round * 1000 + k)]);
    ASSERT_EQ(many.KeyCount(), 1000);
    for (int k = 0; k < 1000; ++k)
    {
        EXPECT_EQ(many.Key(k), uint32_t(7919 * (k + 1)));
        EXPECT_EQ(many.Chain(k), (std::vector<TObject*>{&objects[size_t(2000 + k)],
                                                        &objects[size_t(1000 + k)], &objects[size_t(k)]}));
    }
}

TEST_F(GroupsTest, StoreHoldsTheStandardFolder)
{
    TclpFolderTree& tree = TclpClipboard::Instance().Tree();
    ASSERT_EQ(tree.Count(), 1);
    EXPECT_EQ(tree.Items(0)->Name, "Standard");
    // The tree itself acts as parent of the top folders, so their parent is not null.
    EXPECT_EQ(tree.Items(0)->GetParent(), &tree);
    EXPECT_TRUE(tree.HasFolder("Standard"));
    // Folder names are compared with regard to case.
    EXPECT_FALSE(tree.HasFolder("standard"));
    EXPECT_EQ(tree.Items(1), nullptr);
    EXPECT_EQ(ToptTranslation::Instance().GetCaption("Clipboard"), "Zwischenablage");
}

} // namespace
} // namespace sy::test
