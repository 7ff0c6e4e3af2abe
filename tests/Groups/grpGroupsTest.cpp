/*
 * Exercises a table of named groups, the rules by which objects join them, the roles attached to
 * groups, and how the whole is read and written. The fixture registers readers and writers for
 * small test classes on one shared hierarchy before a test touches a stream, and takes the group
 * registrations back afterwards. Some tests build a table in memory; others put records together
 * with TGroupStream, read them back through ReadOwned and check which object ended up owning what.
 * The last test goes the full way, from a model through a stream to a second model.
 */
#include "Groups/grpGroups.h"

#include "../Root/wTestSupport.h"

#include "Geometry2D/geoPolygon2D.h"
#include "Persistence/spAdoption.h"
#include "Persistence/spWriter.h"
#include "Root/wCapabilities.h"

#include <algorithm>

namespace sy::test
{
namespace
{

// A model object with an outline, as walls and segments are.
class TOutlined : public TTestObject, public IsyOutlinedObject
{
    SY_CLASS(TOutlined, TTestObject)
public:
    // A group member needs no caption in these tests, so the text is emptied and nothing of the
    // caller's old string remains.
    void GetOwnerCaption(std::string& text) override { text.clear(); }
    bool HasOutline() override { return true; }
    std::unique_ptr<TgeoPolygon2D> GetViewOutline(const std::string&, bool) override
    {
        // The shape does not matter here, since no test looks at its coordinates; a unit square is
        // enough to have an outline to give.
        return TgeoPolygon2D::CreateRect(0, 0, 1, 1);
    }
};

// The name "TestOutlined" has to be the same here, in the writer and in TGroupStream::Outlined,
// since a record finds its reader by it. The object has no data of its own, so both read methods
// leave their blocks alone.
class TOutlinedReader : public TwObjectReader
{
    SY_CLASS(TOutlinedReader, TwObjectReader)
public:
    TOutlinedReader() : TwObjectReader(TOutlined::StaticClass(), "TestOutlined", 1, 0) {}
    bool ReadData(TspDataBlock&, TObject*) override { return false; }
    bool ReadReferences(TspRefBlock&, TObject*) override { return false; }
};

class TOutlinedWriter : public TwObjectWriter
{
    SY_CLASS(TOutlinedWriter, TwObjectWriter)
public:
    TOutlinedWriter() : TwObjectWriter(TOutlined::StaticClass(), "TestOutlined", 1, 0) {}
    void Write(TObject*) override {}
};

// Roles: what they do to objects does not matter here.
class TLotRole : public TgrpRole
{
    SY_CLASS(TLotRole, TgrpRole)
public:
    explicit TLotRole(std::string name = "Lot") { Name = std::move(name); }
    // The list is replaced and not extended, so Applied shows just what the latest call was given.
    void ApplyToObjects(const std::vector<TManagedObject*>& objects, TObject*) override { Applied = objects; }
    std::vector<TManagedObject*> Applied;
};

// Derived from TLotRole on purpose: a check that accepted derived classes would confuse the two,
// which the RemoveRoleGroups test would notice. Made without a name, it is called "Lot" like its
// base.
class TOtherRole : public TLotRole
{
    SY_CLASS(TOtherRole, TLotRole)
public:
    using TLotRole::TLotRole;
};

class TLotRoleReader : public TgrpRoleReader
{
    SY_CLASS(TLotRoleReader, TgrpRoleReader)
public:
    TLotRoleReader() : TgrpRoleReader(TLotRole::StaticClass(), "TestLot", 1, 0) {}
    // The role starts with an empty name instead of the default "Lot", so a name found after
    // reading can only have come from the stream.
    std::unique_ptr<TObject> CreateInstance(const TspClassBlock&) override { return std::make_unique<TLotRole>(""); }
    bool ReadData(TspDataBlock&, TObject*) override { return false; }
    bool ReadReferences(TspRefBlock&, TObject*) override { return false; }
};

class TLotRoleWriter : public TgrpRoleWriter
{
    SY_CLASS(TLotRoleWriter, TgrpRoleWriter)
public:
    TLotRoleWriter() : TgrpRoleWriter(TLotRole::StaticClass(), "TestLot", 1, 0) {}
    void Write(TObject*) override {}
};

class grpGroups : public TRootFixture
{
protected:
    // The base fixture is set up first because the registrations below need its Hierarchy.
    // TearDown runs in the opposite order and unregisters the groups while the base is still up.
    void SetUp() override
    {
        TRootFixture::SetUp();
        RegisterGroups(Hierarchy);
        Hierarchy.RegisterReader(std::make_unique<TOutlinedReader>());
        Hierarchy.RegisterWriter(std::make_unique<TOutlinedWriter>());
        Hierarchy.RegisterReader(std::make_unique<TLotRoleReader>());
        Hierarchy.RegisterWriter(std::make_unique<TLotRoleWriter>());
        TwClassFactories::Register<TOutlined>();
    }
    void TearDown() override
    {
        UnregisterGroups();
        TRootFixture::TearDown();
    }

    // Gives the named group, made if need be, with the role added. The role is passed on as an
    // lvalue because Add takes the pointer by reference. EXPECT is used since gtest's ASSERT
    // macros cannot return from a function with a result, so the group comes back even if the role
    // was refused.
    static TgrpGroup* WithRole(TgrpGroupTable& table, const std::string& group, std::unique_ptr<TgrpRole> role)
    {
        TgrpGroup* g = table.GetOrAddGroup(group);
        EXPECT_TRUE(g->GetRoles().Add(role));
        return g;
    }

    // The objects no owner took, handed to the test.
    std::vector<std::unique_ptr<TObject>> ReadOwned(const Bytes& b)
    {
        // The reader lives only until this function returns, whereas the objects it created live
        // on, either in their owners or in the returned vector.
        auto reader = Read(b);
        std::vector<std::unique_ptr<TObject>> owned;
        for (TObject* o : reader->CreatedObjects())
        {
            auto* w = dynamic_cast<TwObject*>(o);
            // An object that a part owner claimed or that sits in a holder is deleted by that
            // owner; putting it into a unique_ptr as well would delete it twice. Objects that are
            // no TwObject have no holder to ask, so the claim alone decides for them.
            if (!IsPartClaimed(o) && !(w && w->Holder()))
                owned.emplace_back(o);
        }
        return owned;
    }
    // The pointer is borrowed from the vector and is valid only as long as that lives. It is null
    // if no object has the class, so callers check it before use.
    template <class C> static C* First(const std::vector<std::unique_ptr<TObject>>& objects)
    {
        for (const auto& o : objects)
            if (auto* c = dynamic_cast<C*>(o.get()))
                return c;
        return nullptr;
    }
};

TEST_F(grpGroups, IdsCountUpAndTheHighestIsReused)
{
    TgrpGroupTable table;
    for (const char* name : {"A", "B", "C"})
        table.GetOrAddGroup(name);
    EXPECT_EQ(table.GetOrAddGroup("B")->Id, 2u) << "an existing name gives its group";
    EXPECT_EQ(table.GetGroupCount(), 3);
    // A, B and C had 1, 2 and 3, so removing C frees the highest id and D gets 3 again. Removing A
    // then leaves a gap at 1 below B and D, which stays open, and E continues with 4.
    table.DeleteGroup("C");
    EXPECT_EQ(table.GetOrAddGroup("D")->Id, 3u);
    table.DeleteGroup("A");
    EXPECT_EQ(table.GetOrAddGroup("E")->Id, 4u) << "only the highest id is used again";
    EXPECT_EQ(table.FindGroup("A"), nullptr);
}

TEST_F(grpGroups, MembersMustOfferAnOutlineAndJoinOnce)
{
    TgrpGroupTable table;
    TgrpGroup* g = table.GetOrAddGroup("W");
    auto plain = wCreate<TTestObject>();
    auto wall = wCreate<TOutlined>();
    // The plain object is turned down for lacking an outline, and the second attempt with the wall
    // because it is a member already. Neither refusal may change the member count.
    EXPECT_FALSE(table.AddToGroup(plain.get(), g));
    EXPECT_TRUE(table.AddToGroup(wall.get(), g));
    EXPECT_FALSE(table.AddToGroup(wall.get(), g));
    EXPECT_EQ(g->GetMemberCount(), 1);
    EXPECT_EQ(g->GetMember(0), wall.get());
    // An index past the last member gives null instead of failing.
    EXPECT_EQ(g->GetMember(1), nullptr);
    ASSERT_NE(table.GetGroupsOf(wall.get()), nullptr);
    EXPECT_EQ(table.GetGroupsOf(wall.get())->GetCount(), 1);
    // An object in no group has no list at all, so GetGroupsOf gives null. CreateGroupsOfCopy
    // gives an empty list in the same situation, which a caller can use without a null check.
    EXPECT_EQ(table.GetGroupsOf(plain.get()), nullptr);
    EXPECT_EQ(table.CreateGroupsOfCopy(plain.get())->GetCount(), 0);
    EXPECT_EQ(table.CreateGroupsOfCopy(wall.get())->GetItem(0), g);
}

TEST_F(grpGroups, RolesOfOneNameDoNotShareAnObjectItsOwnerOrChildren)
{
    TgrpGroupTable table;
    auto floor = wCreate<TOutlined>();
    auto wall = wCreate<TOutlined>();
    auto segment = wCreate<TOutlined>();
    // The child list takes over the object, which is why the pointer is fetched again from the
    // list. The result is a chain of three: the floor owns the wall and the wall owns the segment.
    floor->GetChildren().Add(wall.release());
    TwObject* w = floor->GetChildren().GetItem(0);
    w->GetChildren().Add(segment.release());
    TwObject* s = w->GetChildren().GetItem(0);

    TgrpGroup* lot1 = WithRole(table, "Lot 1", std::make_unique<TLotRole>());
    ASSERT_TRUE(table.AddToGroup(floor.get(), lot1));
    struct Case
    {
        const char* Group;
        const char* Role; // none: a group without roles
        TwObject* Object;
        bool Admitted;
    };
    // The cases build on each other in one table, so their order matters. The wall must be refused
    // by "Lot 2" first: were it in a lot, "Lot 3" would have to refuse the segment because of its
    // direct owner. The floor fails at "Lot 4" because it is itself in "Lot 1".
    const Case cases[] = {
        {"Lot 2", "Lot", w, false},      // its owner is in a lot
        {"Plain", nullptr, w, true},     // a group without roles takes everything
        {"Other", "Other", w, true},     // another role name
        {"Lot 3", "Lot", s, true},       // the owner's owner does not count
        {"Lot 4", "Lot", floor.get(), false},
    };
    for (const Case& c : cases)
    {
        TgrpGroup* g = c.Role ? WithRole(table, c.Group, std::make_unique<TLotRole>(c.Role)) : table.GetOrAddGroup(c.Group);
        EXPECT_EQ(table.AddToGroup(c.Object, g), c.Admitted) << c.Group;
    }
    // a child in a lot keeps its parent out of another lot
    TgrpGroupTable second;
    // A fresh table leaves the segment as the only possible reason for the refusal. In the first
    // table the wall would be refused anyway, because its owner, the floor, is in "Lot 1" there.
    TgrpGroup* a = WithRole(second, "A", std::make_unique<TLotRole>());
    TgrpGroup* b = WithRole(second, "B", std::make_unique<TLotRole>());
    ASSERT_TRUE(second.AddToGroup(s, a));
    EXPECT_FALSE(second.AddToGroup(w, b));
}

TEST_F(grpGroups, ObjectListsTakeEachGroupOnceAndRoleGroupsGo)
{
    TgrpGroupTable table;
    auto wall = wCreate<TOutlined>();
    TgrpGroup* lot = WithRole(table, "L", std::make_unique<TLotRole>());
    TgrpGroup* other = WithRole(table, "O", std::make_unique<TOtherRole>("Other"));
    ASSERT_TRUE(table.AddToGroup(wall.get(), lot));
    // The wall may be in both groups because their roles are named "Lot" and "Other"; that one
    // role class derives from the other plays no part in admission.
    ASSERT_TRUE(table.AddToGroup(wall.get(), other));
    TgrpGroupList* groups = table.GetGroupsOf(wall.get());
    EXPECT_FALSE(groups->AddUnique(lot));
    EXPECT_EQ(groups->GetCount(), 2);
    // Removal goes by the class of the role passed in and not by its name. TLotRole() takes away L
    // but not O, although O's role class derives from it. TOtherRole() below is named "Lot" while
    // O's role is named "Other", and still removes O.
    table.RemoveRoleGroups(wall.get(), TLotRole());
    ASSERT_EQ(table.GetGroupsOf(wall.get())->GetCount(), 1);
    EXPECT_EQ(table.GetGroupsOf(wall.get())->GetItem(0), other);
    EXPECT_FALSE(lot->Contains(wall.get()));
    table.RemoveRoleGroups(wall.get(), TOtherRole());
    // The list goes with its last group, so the earlier groups pointer must not be used any more
    // and the test asks the table again.
    EXPECT_EQ(table.GetGroupsOf(wall.get()), nullptr);
    EXPECT_FALSE(table.IsGrouped(wall.get()));
}

TEST_F(grpGroups, ADeletedObjectLeavesItsGroups)
{
    TgrpGroupTable table;
    TgrpGroup* g1 = table.GetOrAddGroup("1");
    TgrpGroup* g2 = table.GetOrAddGroup("2");
    auto a = wCreate<TOutlined>();
    auto b = wCreate<TOutlined>();
    for (TgrpGroup* g : {g1, g2})
        ASSERT_TRUE(table.AddToGroup(a.get(), g));
    ASSERT_TRUE(table.AddToGroup(b.get(), g2));
    // The address is kept only as a key for the lookups below; after the reset nothing may be read
    // through it.
    const TObject* gone = a.get();
    // Nobody tells the table: deleting the object must by itself take it out of both groups and
    // drop its list, or the groups would keep a dangling member.
    a.reset();
    EXPECT_EQ(g1->GetMemberCount(), 0);
    EXPECT_EQ(g2->GetMemberCount(), 1);
    EXPECT_EQ(table.GetGroupsOf(gone), nullptr);
    EXPECT_FALSE(table.IsGrouped(gone));
    EXPECT_TRUE(table.IsGrouped(b.get()));
    // a deleted group leaves the lists of its members
    table.DeleteGroup("2");
    // Deleting a group empties the member's list but leaves the list in place, so this is a count
    // of 0 and not null as after RemoveRoleGroups.
    EXPECT_EQ(table.GetGroupsOf(b.get())->GetCount(), 0);
}

TEST_F(grpGroups, DistinctMembersOfOneTraversal)
{
    TgrpGroupTable table;
    TgrpGroup* g = table.GetOrAddGroup("G");
    auto a = wCreate<TOutlined>();
    auto b = wCreate<TOutlined>();
    ASSERT_TRUE(table.AddToGroup(a.get(), g));
    ASSERT_TRUE(table.AddToGroup(b.get(), g));
    std::vector<TManagedObject*> list = g->CreateMemberList(true);
    EXPECT_EQ(list.size(), 2u);
    // a second collection in the same traversal adds nothing
    g->CollectMembers(list);
    EXPECT_EQ(list.size(), 2u);
    auto role = std::make_unique<TLotRole>();
    // The plain pointer is kept because Add takes the role over. Add wants a reference to a
    // unique_ptr of TgrpRole, to which one of TLotRole cannot bind, hence the detour through
    // release.
    TLotRole* lot = role.get();
    std::unique_ptr<TgrpRole> r(role.release());
    ASSERT_TRUE(g->GetRoles().Add(r));
    // Both members must arrive although the traversal above has already collected them, so
    // ApplyToGroup may not carry on with that traversal.
    lot->ApplyToGroup(*g, nullptr);
    EXPECT_EQ(lot->Applied.size(), 2u);
}

// The records of a table with its list, three groups and a role, as the
// format lays them out.
struct TGroupStream
{
    // Each call appends its records, so the order of calls is the order in the stream. References
    // are plain ids and may name a record that comes later.
    Bytes b;
    void Table(uint32_t id, uint32_t nextId, uint32_t list, uint32_t model)
    {
        b.ClassBlock(id, 1, 1, 0, "grpGRPTBL");
        b.DataBlock(id, 0x10000000, 1, 1, 0, Bytes().U32(nextId));
        b.RefBlock(id, 0x10000000, 1, 1, 0, 0x20000001, {list});
        // A model of 0 means that the table has no model, and the reference block is left out.
        if (model)
            b.RefBlock(id, 0x10000001, 1, 1, 0, 0x20000011, {model});
    }
    void List(uint32_t id, std::vector<uint32_t> groups)
    {
        b.ClassBlock(id, 1, 1, 0, "grpGRPLST");
        b.RefBlock(id, 0x10000000, 1, 1, 0, 0x20000001, groups);
    }
    void Group(uint32_t id, int32_t minor, const std::string& name, uint32_t gid, std::vector<uint32_t> members,
               std::vector<uint32_t> roles, uint32_t table, const std::string& label = "", bool bound = false)
    {
        b.ClassBlock(id, 1, 1, minor, "grpGRP");
        // This text comes back as the group's GetProjectKey().
        b.DataBlock(id, 0x10000020, 1, 1, minor, Bytes().Str("P1"));
        Bytes main;
        main.Str(name).U32(gid);
        // Minor 0 ends after the name and the id, so label and bound are lost with it and the
        // reader has to fall back to its defaults. From minor 1 on come two flag bytes, the second
        // being 1 whatever the arguments, and then the label.
        if (minor >= 1)
            main.U8(bound ? 1 : 0).U8(1).Str(label);
        b.DataBlock(id, 0x10000000, 1, 1, minor, main);
        if (table)
            b.RefBlock(id, 0x10000000, 1, 1, minor, 0x20000000, {table});
        // The member list is written even when empty, while the table and the roles get a block
        // only if there are some.
        b.RefBlock(id, 0x10000000, 1, 1, minor, 0x20000001, members);
        if (!roles.empty())
            b.RefBlock(id, 0x10000000, 1, 1, minor, 0x20000013, roles);
    }
    void Role(uint32_t id, const std::string& name, const std::string& value)
    {
        b.ClassBlock(id, 2, 1, 0, "TestLot");
        b.DataBlock(id, 0x10000020, 1, 1, 0, Bytes().Str("K"));
        b.DataBlock(id, 0x10000000, 1, 1, 0, Bytes().Str(name).Str(value));
    }
    void Outlined(uint32_t id) { b.ClassBlock(id, 2, 1, 0, "TestOutlined"); }
    void Plain(uint32_t id) { b.ClassBlock(id, 2, 1, 0, "TestObj"); }
};

TEST_F(grpGroups, ReadingRenumbersGroupsAndAdmitsTheirMembers)
{
    TGroupStream s;
    // The stored next id of 12 must not survive: the groups are numbered anew as 1, 2 and 3 in
    // list order, which makes the next one 4.
    s.Table(1, 12, 2, 0);
    s.List(2, {3, 4, 5, 30});
    // ids 3, 7, 9; minors 0 and 1
    s.Group(3, 0, "A1", 3, {20, 21}, {}, 1);
    s.Group(4, 1, "A2", 7, {20}, {40}, 1, "Erster", true);
    s.Group(5, 1, "B", 9, {21}, {41, 42}, 1);
    s.Role(40, "Lot", "0");
    // Both 41 and 42 are named "Lot" and belong to group B. The first one stays, so the value
    // found later is "1" and not "dup".
    s.Role(41, "Lot", "1");
    s.Role(42, "Lot", "dup");
    s.Outlined(20);
    s.Outlined(21);
    s.Plain(30);
    auto objects = ReadOwned(s.b);
    auto* table = First<TgrpGroupTable>(objects);
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->GetGroupCount(), 3) << "an entry of another class is skipped";
    EXPECT_EQ(table->NextId, 4u);
    TgrpGroup* a1 = table->GetGroup(0);
    TgrpGroup* a2 = table->GetGroup(1);
    TgrpGroup* b = table->GetGroup(2);
    EXPECT_EQ(a1->Id, 1u);
    EXPECT_EQ(a2->Id, 2u);
    EXPECT_EQ(b->Id, 3u);
    EXPECT_EQ(a1->Name, "A1");
    EXPECT_EQ(a1->Label, "");
    EXPECT_FALSE(a1->BlockBound);
    EXPECT_FALSE(a1->SecondFlag);
    EXPECT_EQ(a2->Label, "Erster");
    EXPECT_TRUE(a2->BlockBound);
    EXPECT_TRUE(a2->SecondFlag);
    EXPECT_EQ(a2->GetProjectKey(), "P1");
    ASSERT_EQ(b->GetRoles().Count(), 1) << "a second role of one name is refused";
    EXPECT_EQ(b->GetRoles().GetItem(0)->Value, "1");
    EXPECT_EQ(b->GetRoles().GetItem(0)->Group, b);
    // Object 20 is in A1 and A2, and only A2 has a role, so both admit it.
    EXPECT_EQ(a1->GetMemberCount(), 2);
    EXPECT_EQ(a2->GetMemberCount(), 1);
    // object 21 is in A1 and would join B: no role conflict, A1 has no role
    EXPECT_EQ(b->GetMemberCount(), 1);
    auto* o20 = a1->GetMember(0);
    ASSERT_NE(table->GetGroupsOf(o20), nullptr);
    EXPECT_EQ(table->GetGroupsOf(o20)->GetCount(), 2);
}

TEST_F(grpGroups, MembersReadAreAdmittedByTheRoleRulesInListOrder)
{
    // object 20 is named by two lots: the first in list order keeps it,
    // whatever the order of the records
    for (bool reversed : {false, true})
    {
        TGroupStream s;
        if (reversed)
        {
            // Here L2 is read first, before the table and its list. Admitting members as each
            // group record arrives would give object 20 to L2, so admission has to wait until the
            // list order {4, 5} is known.
            s.Group(5, 1, "L2", 2, {20}, {41}, 1);
            s.Group(4, 1, "L1", 1, {20}, {40}, 1);
        }
        s.Table(1, 3, 2, 0);
        s.List(2, {4, 5});
        if (!reversed)
        {
            s.Group(4, 1, "L1", 1, {20}, {40}, 1);
            s.Group(5, 1, "L2", 2, {20}, {41}, 1);
        }
        s.Role(40, "Lot", "0");
        s.Role(41, "Lot", "0");
        s.Outlined(20);
        auto objects = ReadOwned(s.b);
        auto* table = First<TgrpGroupTable>(objects);
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->FindGroup("L1")->GetMemberCount(), 1) << reversed;
        EXPECT_EQ(table->FindGroup("L2")->GetMemberCount(), 0) << reversed;
    }
}

TEST_F(grpGroups, HostileStreamsOwnEachPartOnce)
{
    TGroupStream s;
    // two tables name one list; two lists name one group; the second table's
    // model is no model
    s.Table(1, 2, 2, 0);
    s.Table(10, 2, 2, 20);
    s.List(2, {3});
    s.List(11, {3});
    // The group names table 10 as its own, and both its member and its role twice. After reading
    // it must belong to the table whose list took it, with one member and one role.
    s.Group(3, 1, "G", 1, {20, 20}, {40, 40}, 10);
    s.Role(40, "Lot", "0");
    s.Outlined(20);
    auto objects = ReadOwned(s.b);
    std::vector<TgrpGroupTable*> tables;
    for (const auto& o : objects)
        if (auto* t = dynamic_cast<TgrpGroupTable*>(o.get()))
            tables.push_back(t);
    ASSERT_EQ(tables.size(), 2u);
    EXPECT_EQ(tables[0]->GetGroupCount(), 1);
    // Table 1 took the shared list, so the second table is left without groups instead of sharing
    // an owned part.
    EXPECT_EQ(tables[1]->GetGroupCount(), 0);
    EXPECT_EQ(tables[1]->GetModel(), nullptr);
    TgrpGroup* g = tables[0]->GetGroup(0);
    EXPECT_EQ(g->Table, tables[0]);
    EXPECT_EQ(g->GetMemberCount(), 1);
    EXPECT_EQ(g->GetRoles().Count(), 1);
    // The list found here is 11, which no table owns. It is empty because list 2 had already taken
    // group 3.
    auto* list = First<TgrpGroupList>(objects);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetCount(), 0);
}

TEST_F(grpGroups, TheModelWritesItsTableWithGroupsAndRoles)
{
    auto model = wCreate<TModel>();
    auto* table = dynamic_cast<TgrpGroupTable*>(model->GetGroupTable());
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->GetModel(), model.get());
    auto wall = wCreate<TOutlined>();
    // The model's child list takes over the wall, so the plain pointer is kept for adding it to
    // the group.
    TOutlined* w = wall.get();
    model->GetChildren().Add(wall.release());
    TgrpGroup* g = WithRole(*table, "Haus A", std::make_unique<TLotRole>());
    g->Label = "Ost";
    ASSERT_TRUE(table->AddToGroup(w, g));
    // A group with neither members nor roles must survive the round trip too, hence the count of
    // two below.
    table->GetOrAddGroup("Leer");

    TspMemoryStream out;
    {
        // The inner scope ends the writer before the bytes of the stream are taken.
        TspStreamWriter writer(out, &Hierarchy);
        model->WriteTree(writer);
        writer.WriteReferenced(true);
        writer.AddRoot(model.get());
        writer.Flush();
    }
    Bytes again;
    again.v = out.Memory()->Bytes();
    auto reader = Read(again);
    auto roots = reader->GetRootObjects();
    // Only the model is a root. The table, the groups and the wall hang below it, so the one
    // unique_ptr on the copy is enough to delete them.
    ASSERT_EQ(roots.size(), 1u);
    std::unique_ptr<TModel> copy(dynamic_cast<TModel*>(roots[0]));
    ASSERT_NE(copy, nullptr);
    auto* t = dynamic_cast<TgrpGroupTable*>(copy->GetGroupTable());
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->GetGroupCount(), 2);
    TgrpGroup* h = t->FindGroup("Haus A");
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->Label, "Ost");
    ASSERT_EQ(h->GetRoles().Count(), 1);
    EXPECT_EQ(h->GetRoles().GetItem(0)->Name, "Lot");
    ASSERT_EQ(h->GetMemberCount(), 1);
    // The member must be the copied model's own child, the same object and not a second instance
    // made for the group.
    EXPECT_EQ(h->GetMember(0), copy->GetChildren().GetItem(0));
    EXPECT_EQ(t->NextId, 3u);
}

} // namespace
} // namespace sy::test
