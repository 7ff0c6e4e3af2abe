/*
 * Checks the readers and writers of single properties, property sets and the lists that can hold
 * any object. Blocks handed directly to a reader show its return value, while whole streams run
 * through Read show which objects end up inside others. Sets and lists share one rule of
 * ownership: an object is claimed by the first container that names it, and a container stops at
 * the first object it cannot take, keeping those it took before.
 */
#include "ProjectData/modPropertyFilers.h"
#include "Persistence/spAdoption.h"
#include "ProjectData/modProjectInfo.h"
#include "prjTestSupport.h"

using namespace sy;
using namespace sy::test;

namespace
{

// Tag of a property's data block and also of the reference blocks of sets and lists; the kind
// kPropertyFilersItems marks their items.
constexpr uint32_t kPropertyFilersMain = 0x10000000;
constexpr uint32_t kPropertyFilersItems = 0x20000001;

class PropertyFilers : public ProjectDataTest
{
};

// Keeps the order of the set, which the tests check along with the content.
std::vector<std::string> Names(const TutlPropertySet& set)
{
    std::vector<std::string> r;
    for (int i = 0; i < set.Count(); ++i)
        r.push_back(set.Items(i).Name());
    return r;
}

} // namespace

TEST_F(PropertyFilers, PropertyTakesWhatItsBlockHolds)
{
    struct Case
    {
        const char* What;
        // The name, then a number for the kind of value, then the value itself: 0 is followed by
        // an integer, 2 by a text. Names are stored with one byte per character, so \xF6 must
        // arrive as ö.
        Bytes Fields;
        const char* Name;
        const char* Value; // null: no value
    } cases[] = {
        {"name and value", Bytes().Str("H\xF6he").I32(0).I32(25), "Höhe", "25"},
        {"text value", Bytes().Str("Ort").I32(2).Str("Ulm"), "Ort", "Ulm"},
        {"name only", Bytes().Str("Nur Name"), "Nur Name", nullptr},
        {"unknown kind", Bytes().Str("x").I32(99).I32(1), "x", nullptr},
        {"value cut short", Bytes().Str("y").I32(1).I32(0), "y", nullptr},
        {"nothing", Bytes(), "", nullptr},
    };
    for (const Case& c : cases)
    {
        // The property starts with a name and a value, so anything the reader fails to replace or
        // clear would show.
        TmodProperty p("before", BoxInteger(7));
        // With the right tag the read succeeds however little the block holds. An unknown kind
        // such as 99, or a value with too few bytes, leaves the property without a value but with
        // its name.
        EXPECT_TRUE(TmodPropertyReader().ReadData(*DataBlockOf(c.Fields), &p)) << c.What;
        EXPECT_EQ(p.Name(), c.Name) << c.What;
        if (c.Value)
        {
            ASSERT_NE(p.Value(), nullptr) << c.What;
            EXPECT_EQ(p.Value()->ToString(), c.Value) << c.What;
        }
        else
            EXPECT_EQ(p.Value(), nullptr) << c.What;
    }
    TmodProperty p;
    // Another tag is an error, in contrast to missing content, and the name in the block is not
    // taken over.
    EXPECT_FALSE(TmodPropertyReader().ReadData(*DataBlockOf(Bytes().Str("a"), 0x10000001), &p));
    EXPECT_EQ(p.Name(), "");
    EXPECT_FALSE(
        TmodPropertyReader().ReadReferences(*RefBlockOf(kPropertyFilersMain, kPropertyFilersItems, {}), &p));
}

TEST_F(PropertyFilers, SetKeepsTheOrderOfItsBlock)
{
    Bytes stream;
    stream.ClassBlock(1, 1, 1, 0, "CPROPSET");
    for (uint32_t id : {2u, 3u, 4u})
    {
        stream.ClassBlock(id, 1, 1, 0, "CPROPERTY");
        stream.DataBlock(id, kPropertyFilersMain, 1, 1, 0,
                         Bytes().Str(std::string("p").append(std::to_string(id))).I32(0).I32(int32_t(id)));
    }
    // The ids are listed in neither numerical nor stream order, so the expected p4, p2, p3 can
    // only come from this block.
    stream.RefBlock(1, kPropertyFilersMain, 1, 1, 0, kPropertyFilersItems, {4, 2, 3});
    auto r = Read(stream);
    // The three properties now belong to the set and are no longer returned separately.
    ASSERT_EQ(r.Objects.size(), 1u);
    auto* set = r.Only<TmodPropertySet>();
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(Names(*set), (std::vector<std::string>{"p4", "p2", "p3"}));
    EXPECT_EQ(set->Items(0).Value()->ToString(), "4");
}

// A set used to take any object, and a property another set held already.
TEST_F(PropertyFilers, SetRefusesOtherClassesOtherBlocksAndTakenProperties)
{
    TmodPropertySetReader reader;
    TmodPropertySet set;
    auto contact = std::make_unique<TContact>();
    // Both properties are created without a unique_ptr because a container takes each of them
    // over: first goes to set, taken goes to other.
    auto* first = new TmodProperty("first");
    auto* taken = new TmodProperty("taken");
    TmodPropertySet other;
    ASSERT_TRUE(
        reader.ReadReferences(*RefBlockOf(kPropertyFilersMain, kPropertyFilersItems, {taken}), &other));
    // the walk stops at the first object it cannot take
    EXPECT_FALSE(reader.ReadReferences(
        *RefBlockOf(kPropertyFilersMain, kPropertyFilersItems, {first, contact.get(), taken}), &set));
    // The failed call does not give back what it took, so the first property stays in the set.
    EXPECT_EQ(Names(set), (std::vector<std::string>{"first"}));
    EXPECT_FALSE(IsPartClaimed(contact.get()));
    EXPECT_FALSE(
        reader.ReadReferences(*RefBlockOf(kPropertyFilersMain, kPropertyFilersItems, {taken}), &set));
    // Naming a property the set already holds is refused too, and it is not added again. A party
    // slot of the project information differs here: it accepts its own part.
    EXPECT_FALSE(
        reader.ReadReferences(*RefBlockOf(kPropertyFilersMain, kPropertyFilersItems, {first}), &set));
    EXPECT_EQ(set.Count(), 1);
    EXPECT_EQ(Names(other), (std::vector<std::string>{"taken"}));
    EXPECT_FALSE(reader.ReadReferences(*RefBlockOf(0x10000001, kPropertyFilersItems, {}), &set));
    EXPECT_FALSE(reader.ReadReferences(*RefBlockOf(kPropertyFilersMain, 0x2000001b, {}), &set));
    // A set consists of references alone and has no data block to read.
    EXPECT_FALSE(reader.ReadData(*DataBlockOf(Bytes()), &set));
}

// An id without an object used to add the class of nothing.
TEST_F(PropertyFilers, ObjectListsHoldAnyObjectWithItsClass)
{
    for (const char* signature : {"ADDPROPS", "PRJPROPS"})
    {
        Bytes stream;
        stream.ClassBlock(1, 1, 1, 0, signature).ClassBlock(2, 1, 1, 0, "CNTCT");
        stream.ClassBlock(3, 1, 1, 0, "CPROPERTY").ClassBlock(4, 1, 1, 0, "ADDPROPS");
        stream.ClassBlock(5, 1, 1, 0, signature);
        // No object has the id 99. It is skipped without ending the walk, so the contact and the
        // list after it are still taken and the count is 3.
        stream.RefBlock(1, kPropertyFilersMain, 1, 1, 0, kPropertyFilersItems, {3, 99, 2, 4});
        stream.RefBlock(5, kPropertyFilersMain, 1, 1, 0, kPropertyFilersItems, {});
        auto r = Read(stream);
        // the list holding three, and the empty one
        ASSERT_EQ(r.Objects.size(), 2u) << signature;
        // The cast fits both signatures, since the project list derives from the additional one;
        // ClassName below tells them apart.
        auto* list = dynamic_cast<TAdditionalPropertiesList*>(r.Objects[0].get());
        auto* empty = dynamic_cast<TAdditionalPropertiesList*>(r.Objects[1].get());
        ASSERT_TRUE(list && empty);
        EXPECT_EQ(list->ClassName(),
                  signature[0] == 'A' ? "TAdditionalPropertiesList" : "TProjectPropertiesList");
        ASSERT_EQ(list->Count(), 3) << signature;
        EXPECT_EQ(&list->Classes(0), &TmodProperty::StaticClass());
        EXPECT_EQ(&list->Classes(1), &TContact::StaticClass());
        // Object 4 is an ADDPROPS record in both rounds, so its class does not change with the
        // signature of the list around it.
        EXPECT_EQ(&list->Classes(2), &TAdditionalPropertiesList::StaticClass());
        EXPECT_EQ(&list->Items(1)->ClassType(), &TContact::StaticClass());
        EXPECT_EQ(empty->Count(), 0);
    }
}

// Lists naming each other used to own each other.
TEST_F(PropertyFilers, ObjectListsRefuseOtherBlocksTakenObjectsAndCycles)
{
    TAdditionalPropertiesListReader reader;
    TAdditionalPropertiesList list;
    EXPECT_FALSE(reader.ReadData(*DataBlockOf(Bytes()), &list));
    EXPECT_FALSE(reader.ReadReferences(*RefBlockOf(0x10000001, kPropertyFilersItems, {}), &list));
    EXPECT_FALSE(reader.ReadReferences(*RefBlockOf(kPropertyFilersMain, 0x20000000, {}), &list));
    // A list cannot contain itself, which is the shortest possible cycle.
    EXPECT_FALSE(
        reader.ReadReferences(*RefBlockOf(kPropertyFilersMain, kPropertyFilersItems, {&list}), &list));

    // two lists naming each other: the second claim would close a ring that
    // nobody frees, or that frees itself twice
    Bytes stream;
    stream.ClassBlock(1, 1, 1, 0, "ADDPROPS")
        .ClassBlock(2, 1, 1, 0, "ADDPROPS")
        .ClassBlock(3, 1, 1, 0, "CNTCT");
    stream.RefBlock(1, kPropertyFilersMain, 1, 1, 0, kPropertyFilersItems, {2});
    // List 1 has already claimed list 2 when this block is read, so the order of the blocks
    // decides which of the two becomes the owner. The contact after the refused id is left free
    // for list 4.
    stream.RefBlock(2, kPropertyFilersMain, 1, 1, 0, kPropertyFilersItems, {1, 3});
    stream.ClassBlock(4, 1, 1, 0, "ADDPROPS");
    stream.RefBlock(4, kPropertyFilersMain, 1, 1, 0, kPropertyFilersItems, {3});
    auto r = Read(stream);
    auto lists = r.All<TAdditionalPropertiesList>();
    // list 1 holds list 2, which refused list 1 and stopped; list 4 took the contact
    ASSERT_EQ(lists.size(), 2u);
    ASSERT_EQ(lists[0]->Count(), 1);
    EXPECT_EQ(static_cast<TAdditionalPropertiesList*>(lists[0]->Items(0))->Count(), 0);
    ASSERT_EQ(lists[1]->Count(), 1);
    EXPECT_EQ(&lists[1]->Classes(0), &TContact::StaticClass());
}

TEST_F(PropertyFilers, WritersEmitTheRecordLayouts)
{
    TmodPropertySet set;
    // The pointers are kept because the expected bytes need the ids of the properties.
    auto* a = static_cast<TmodProperty*>(set.Add("a", BoxInteger(3)));
    auto* b = static_cast<TmodProperty*>(set.Add("b", nullptr));
    set.Add(std::make_unique<TutlProperty>("plain", nullptr)); // no record of its own
    Bytes expected;
    expected.ClassBlock(IdOf(&set), 1, 1, 0, "CPROPSET");
    // Only a and b are listed: the plain property is left out of the references although it is in
    // the set.
    expected.RefBlock(IdOf(&set), kPropertyFilersMain, 1, 1, 0, kPropertyFilersItems, {IdOf(a), IdOf(b)})
        .RootList({});
    EXPECT_EQ(Written(&set), expected.v);

    Bytes property;
    property.ClassBlock(IdOf(a), 1, 1, 0, "CPROPERTY");
    property.DataBlock(IdOf(a), kPropertyFilersMain, 1, 1, 0, Bytes().Str("a").I32(0).I32(3)).RootList({});
    EXPECT_EQ(Written(a), property.v);
    Bytes none;
    none.ClassBlock(IdOf(b), 1, 1, 0, "CPROPERTY");
    // A property without a value is written with the kind -1 and nothing after it.
    none.DataBlock(IdOf(b), kPropertyFilersMain, 1, 1, 0, Bytes().Str("b").I32(-1)).RootList({});
    EXPECT_EQ(Written(b), none.v);

    // Both list classes write the same reference block and differ only in their signature.
    for (bool project : {false, true})
    {
        std::unique_ptr<TAdditionalPropertiesList> list = project
                                                              ? std::make_unique<TProjectPropertiesList>()
                                                              : std::make_unique<TAdditionalPropertiesList>();
        TObject* c = list->Add(std::make_unique<TContact>());
        TObject* p = list->Add(std::make_unique<TmodProperty>("p"));
        Bytes l;
        l.ClassBlock(IdOf(list.get()), 1, 1, 0, project ? "PRJPROPS" : "ADDPROPS");
        l.RefBlock(IdOf(list.get()), kPropertyFilersMain, 1, 1, 0, kPropertyFilersItems, {IdOf(c), IdOf(p)})
            .RootList({});
        EXPECT_EQ(Written(list.get()), l.v) << project;
    }
}

TEST_F(PropertyFilers, WrittenListAndSetReadBack)
{
    TspMemoryStream out(0);
    {
        // Nests two levels, properties in a set and the set in a list, next to an address that is
        // empty.
        TAdditionalPropertiesList list;
        auto set = std::make_unique<TmodPropertySet>();
        set->Add("Farbe", BoxString("rot"));
        set->Add("Anzahl", BoxInteger(12));
        list.Add(std::move(set));
        list.Add(std::make_unique<TAddress>());
        TspStreamWriter writer(out, &Hierarchy);
        // The list is written first, then what it holds, then whatever is still referenced. No
        // root is added, yet the read returns the list.
        writer.WriteObject(&list);
        list.WriteObjects(writer);
        writer.WriteReferenced(true);
        writer.Flush();
    }
    auto r = Read(Bytes{{out.Memory()->Bytes()}});
    auto* list = r.Only<TAdditionalPropertiesList>();
    ASSERT_NE(list, nullptr);
    // A set, property or address that missed its owner would appear here as a further object.
    ASSERT_EQ(r.Objects.size(), 1u);
    ASSERT_EQ(list->Count(), 2);
    auto* set = dynamic_cast<TmodPropertySet*>(list->Items(0));
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(Names(*set), (std::vector<std::string>{"Farbe", "Anzahl"}));
    EXPECT_EQ(set->Items(1).Value()->ToString(), "12");
    EXPECT_EQ(&list->Classes(1), &TAddress::StaticClass());
}
