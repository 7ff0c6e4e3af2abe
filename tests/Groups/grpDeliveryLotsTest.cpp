// Delivery batches: the lot data items, their normalised form, dates, the
// observers of the role, copies, and the "DelLot" record read from byte
// vectors built by hand.

#include "Groups/grpDeliveryLots.h"

#include "../Root/wTestSupport.h"

#include "Persistence/spAdoption.h"
#include "Persistence/spWriter.h"
#include "ProjectData/modProjectData.h"
#include "ProjectData/modTransitions.h"
#include "Utils/utlDateTime.h"

namespace sy::test
{
namespace
{

// The normalised form: five items in this order. A new role starts with State=0000, whereas a
// State missing from existing data is filled in as empty.
constexpr const char* kNewLot = "LotNo=0;LotName=;DelDate=;ReleaseDate=;State=0000";

TEST(DeliveryLots, NewRoleAndNormalisedItems)
{
    TDeliveryLotRole role;
    EXPECT_EQ(role.LotData, kNewLot);
    EXPECT_EQ(role.Name, "Afroep");
    EXPECT_EQ(role.Value, "0");

    struct Case
    {
        const char* Data;
        const char* Name;
        const char* Value;
        const char* Result;
    };
    // Unknown items such as Extra are dropped and missing ones added. A LotNo that is no whole
    // 32-bit number becomes 0: 12a is not cut to 12, and 2147483648 is one above the largest
    // value. A date that does not exist, such as 31-02-2025, becomes empty.
    const Case cases[] = {
        {"LotNo=7;Extra=1", "State", "1000", "LotNo=7;LotName=;DelDate=;ReleaseDate=;State=1000"},
        {"LotNo=12a", "LotName", "Nord", "LotNo=0;LotName=Nord;DelDate=;ReleaseDate=;State="},
        {"", "DelDate", "03-11-2025", "LotNo=0;LotName=;DelDate=03-11-2025;ReleaseDate=;State="},
        {"ReleaseDate=31-02-2025", "LotNo", "-5", "LotNo=-5;LotName=;DelDate=;ReleaseDate=;State="},
        {"LotNo=2147483648", "State", "1", "LotNo=0;LotName=;DelDate=;ReleaseDate=;State=1"},
    };
    for (const Case& c : cases)
    {
        // Assigning the field directly skips normalisation; SetValue then rewrites the whole text.
        role.LotData = c.Data;
        role.SetValue(c.Name, c.Value);
        EXPECT_EQ(role.LotData, c.Result) << c.Data;
    }
}

TEST(DeliveryLots, ValuesAndDates)
{
    TDeliveryLotRole role;
    // Set directly, so the getters meet the raw text with its items out of order and two unusable
    // values.
    role.LotData = "LotNo=12a;DelDate=03-11-2025;ReleaseDate=00-13-2025;LotName=Süd";
    EXPECT_EQ(role.GetLotNo(), 0);
    EXPECT_EQ(role.GetLotName(), "Süd");
    // Dates are stored as day-month-year: 03-11-2025 is 3 November.
    EXPECT_DOUBLE_EQ(role.GetDelDate(), EncodeDate(2025, 11, 3));
    // a text that is no date reads as no date instead of failing
    EXPECT_EQ(role.GetReleaseDate(), 0);
    EXPECT_EQ(role.GetValue("Missing"), "");
    role.SetDelDate(EncodeDate(2025, 11, 3));
    EXPECT_EQ(role.GetValue("DelDate"), "03-11-2025");
    // The value 0 stands for no date and is stored as an empty item, which reads back as 0 again.
    role.SetReleaseDate(0);
    EXPECT_EQ(role.GetValue("ReleaseDate"), "");
    role.SetLotNo(42);
    EXPECT_EQ(role.GetLotNo(), 42);
}

// Regression: values were written unquoted, so a name holding ";" broke
// the items after it.
TEST(DeliveryLots, ValuesHoldingSeparatorsOrQuotesKeepTheOtherItems)
{
    TDeliveryLotRole role;
    role.SetState("1000");
    // Written without quotes, this name would split into two items and bring in a second State.
    role.SetLotName("Nord;State=9 \"A\"");
    EXPECT_EQ(role.GetLotName(), "Nord;State=9 \"A\"");
    EXPECT_EQ(role.GetState(), "1000");
    // Still the five items of the normalised form, as the separator inside the name does not
    // count.
    EXPECT_EQ(SplitLotItems(role.LotData).size(), 5u);
    // Quotes around an item protect its separators, and a quote inside is doubled. JoinLotItems is
    // the reverse: it quotes the items that need it and leaves "a" bare.
    EXPECT_EQ(SplitLotItems("a;\"b;c\";\"d\"\"e\""), (std::vector<std::string>{"a", "b;c", "d\"e"}));
    EXPECT_EQ(JoinLotItems({"a", "b;c", "d\"e"}), "a;\"b;c\";\"d\"\"e\"");
}

// A quote in the middle of an item switched quoting on, so the items after a
// name like 12" Batch were swallowed, and the next write lost them for good.
TEST(DeliveryLots, AQuoteIsSpecialOnlyAtTheStartOfAnItem)
{
    struct Case
    {
        const char* Text;
        std::vector<std::string> Items;
    };
    // In an item that does not begin with a quote, quotes are ordinary characters and a semicolon
    // ends the item, so x";y" gives two items.
    const Case cases[] = {
        {"LotName=12\" Batch;DelDate=03-11-2025", {"LotName=12\" Batch", "DelDate=03-11-2025"}},
        {"a\"b\"c;d", {"a\"b\"c", "d"}},
        {"x\";y\"", {"x\"", "y\""}},
        {"\"a;b\";c", {"a;b", "c"}},
        {"\"a\"\"b\"", {"a\"b"}},
        // what follows a closing quote stays with its item
        {"\"a;b\"c;d", {"a;bc", "d"}},
        // an open quote at an item's start runs to the end
        {"a;\"b;c", {"a", "b;c"}},
        {";", {"", ""}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitLotItems(c.Text), c.Items) << c.Text;

    TDeliveryLotRole role;
    role.LotData = "LotNo=7;LotName=12\" Batch;DelDate=03-11-2025;ReleaseDate=04-11-2025;State=1000";
    EXPECT_EQ(role.GetLotName(), "12\" Batch");
    EXPECT_DOUBLE_EQ(role.GetDelDate(), EncodeDate(2025, 11, 3));
    EXPECT_EQ(role.GetState(), "1000");
    // Rewrites the whole text from the items it has read. The checks that follow show that the
    // name with its quote and the items after it survive both the write and the next read.
    role.SetLotNo(8);
    EXPECT_EQ(role.GetLotNo(), 8);
    EXPECT_EQ(role.GetLotName(), "12\" Batch");
    EXPECT_DOUBLE_EQ(role.GetDelDate(), EncodeDate(2025, 11, 3));
    EXPECT_DOUBLE_EQ(role.GetReleaseDate(), EncodeDate(2025, 11, 4));
    EXPECT_EQ(role.GetState(), "1000");
}

TEST(DeliveryLots, ObserversHearOfChangesAndOfTheEnd)
{
    std::vector<std::string> heard;
    auto role = std::make_unique<TDeliveryLotRole>();
    // Happens before the first GetSubject call, so it leaves no entry in heard.
    role->SetState("1"); // nobody asked for the subject yet: nothing to tell
    TObject tag;
    role->GetSubject()->AddObserver(
        [&heard](TObject*, TObservedSubjectNotification& n)
        { heard.push_back(dynamic_cast<TObservedSubjectDestroying*>(&n) ? "end" : "changed"); },
        &tag);
    role->SetData("LotNo=3");
    role->SetLotNo(4);
    // Destroying the role sends the last notification. The list it writes to is declared before
    // the role and so is still alive.
    role.reset();
    EXPECT_EQ(heard, (std::vector<std::string>{"changed", "changed", "end"}));
}

TEST(DeliveryLots, CopyHasItsOwnEmptyTransitions)
{
    TDeliveryLotRole role("Charge");
    role.SetLotName("Nord");
    // Gives the original one transition, so that the count of 0 in the copy means something.
    role.Transitions().Add(std::make_unique<TGenericTransition>("Saw", nullptr, 1, 46000.0, ""));
    std::unique_ptr<TDeliveryLotRole> copy = role.Copy();
    EXPECT_EQ(copy->LotData, role.LotData);
    EXPECT_EQ(copy->Name, "Charge");
    EXPECT_EQ(copy->Value, "0");
    EXPECT_EQ(copy->Transitions().Count(), 0);
    // Each role has a list of its own, so adding to one does not change the other.
    EXPECT_NE(&copy->Transitions(), &role.Transitions());
}

// Reads delivery lot records from bytes, with the filers of the project data, the groups and the
// lots registered for each test. Role and List build the blocks, Owned reads them and takes over
// the objects, and All picks those of one type.
class DeliveryLotRecords : public TRootFixture
{
protected:
    void SetUp() override
    {
        // Comes first, because the registrations below use the Hierarchy of the base fixture.
        // TearDown runs the other way round, with the base last.
        TRootFixture::SetUp();
        RegisterProjectData(Hierarchy);
        RegisterGroups(Hierarchy);
        RegisterDeliveryLots(Hierarchy);
    }
    void TearDown() override
    {
        UnregisterGroups();
        ReleaseProjectData();
        TRootFixture::TearDown();
    }
    // Builds one role record: project key, then name and value, then the lot data. The last two
    // blocks share a tag and differ in the third argument. Without transitions the reference block
    // is left out.
    static Bytes Role(uint32_t id, const std::string& data, const std::vector<uint32_t>& transitions)
    {
        Bytes b;
        b.ClassBlock(id, 2, 1, 0, "DelLot");
        b.DataBlock(id, 0x10000020, 1, 1, 0, Bytes().Str("P7"));
        b.DataBlock(id, 0x10000000, 1, 1, 0, Bytes().Str("Afroep").Str("0"));
        b.DataBlock(id, 0x10000000, 2, 1, 0, Bytes().Str(data));
        if (!transitions.empty())
            b.RefBlock(id, 0x10000001, 2, 1, 0, 0x20000019, transitions);
        return b;
    }
    static Bytes List(uint32_t id) { return Bytes().ClassBlock(id, 1, 1, 0, "TransitionList"); }
    // Takes ownership of the created objects, except those already claimed by another object, such
    // as a transition list held by its role. Owning these here too would free them twice. The
    // reader itself ends with this call.
    std::vector<std::unique_ptr<TObject>> Owned(const Bytes& b)
    {
        std::unique_ptr<TspReader> reader = Read(b);
        std::vector<std::unique_ptr<TObject>> owned;
        for (TObject* o : reader->CreatedObjects())
            if (!IsPartClaimed(o))
                owned.emplace_back(o);
        return owned;
    }
    // The pointers stay owned by the vector passed in, and are valid only as long as it lives.
    template <class T> static std::vector<T*> All(const std::vector<std::unique_ptr<TObject>>& owned)
    {
        std::vector<T*> r;
        for (const auto& o : owned)
            if (auto* t = dynamic_cast<T*>(o.get()))
                r.push_back(t);
        return r;
    }
};

TEST_F(DeliveryLotRecords, RecordFromHandBuiltBytesIsTakenAsStored)
{
    Bytes b = Role(10, "LotNo=7;Extra=1", {11});
    b.Append(List(11)).RootList({10});
    auto owned = Owned(b);
    auto roles = All<TDeliveryLotRole>(owned);
    ASSERT_EQ(roles.size(), 1u);
    // Reading keeps even the unknown item Extra; it would go with the next SetValue.
    EXPECT_EQ(roles[0]->LotData, "LotNo=7;Extra=1"); // not normalised
    EXPECT_EQ(roles[0]->Name, "Afroep");
    EXPECT_EQ(roles[0]->GetProjectKey(), "P7");
    // The list is claimed and so left out by Owned. An unclaimed one would turn up here.
    EXPECT_TRUE(All<TModelTransitionList>(owned).empty()); // the role holds it
}

// Regression: the transition reference freed the role's list and took any
// list, also one another role held already.
TEST_F(DeliveryLotRecords, TransitionListIsAdoptedOnce)
{
    // Roles 10 and 11 both name list 12. One of them can take it, and the other keeps a list of
    // its own, so the two addresses differ.
    Bytes b = Role(10, "LotNo=1", {12});
    b.Append(Role(11, "LotNo=2", {12})).Append(List(12));
    auto owned = Owned(b);
    auto roles = All<TDeliveryLotRole>(owned);
    ASSERT_EQ(roles.size(), 2u);
    EXPECT_NE(&roles[0]->Transitions(), &roles[1]->Transitions());
    // Here the reference leads to an object that is no transition list, namely another role. It is
    // not taken, and both roles still answer with an empty list.
    Bytes wrong = Role(10, "LotNo=1", {11});
    wrong.Append(Bytes().ClassBlock(11, 2, 1, 0, "DelLot"));
    auto owned2 = Owned(wrong);
    for (TDeliveryLotRole* r : All<TDeliveryLotRole>(owned2))
        EXPECT_EQ(r->Transitions().Count(), 0);
}

TEST_F(DeliveryLotRecords, RoundTripThroughTheWriter)
{
    TDeliveryLotRole role;
    // The separator in the name makes the stored text depend on quoting, so the trip covers that
    // as well.
    role.SetLotName("Nord;Ost");
    role.SetDelDate(EncodeDate(2025, 11, 3));
    TspMemoryStream out(0);
    {
        TspStreamWriter writer(out, &Hierarchy);
        writer.WriteObject(&role);
        // Also writes the objects the role refers to. The inner block ends the writer before its
        // bytes are read.
        writer.WriteReferenced(true);
        writer.AddRoot(&role);
        writer.Flush();
    }
    Bytes b;
    b.v = out.Memory()->Bytes();
    auto owned = Owned(b);
    auto roles = All<TDeliveryLotRole>(owned);
    ASSERT_EQ(roles.size(), 1u);
    EXPECT_EQ(roles[0]->LotData, role.LotData);
    EXPECT_EQ(roles[0]->GetLotName(), "Nord;Ost");
}

TEST_F(DeliveryLotRecords, PrototypeRoleRegisteredOnce)
{
    // The provider is one shared instance, and SetUp registers the lots before each test. Finding
    // a single prototype shows that repeated registration does not pile up.
    grpGroups::TgrpRoleProvider& p = grpGroups::TgrpRoleProvider::Instance();
    int lots = 0;
    for (int i = 0; i < p.Count(); ++i)
        lots += dynamic_cast<TDeliveryLotRole*>(p.GetItem(i)) != nullptr;
    EXPECT_EQ(lots, 1);
    // A second prototype of the same kind is refused.
    EXPECT_FALSE(p.Register(std::make_unique<TDeliveryLotRole>()));
}

} // namespace
} // namespace sy::test
