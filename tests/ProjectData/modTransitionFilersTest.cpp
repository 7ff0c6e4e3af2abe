/*
 * Feeds hand-built blocks to the transition and transition list readers, and compares what the
 * writers emit byte by byte with expected records. Single blocks go straight to a reader, while
 * whole streams go through the fixture's Read, which returns the objects no owner took. Both
 * directions share TransitionFields and the block constants, so they are held to one layout.
 */
#include "ProjectData/modTransitionFilers.h"
#include "Persistence/spAdoption.h"
#include "ProjectData/modProjectInfo.h"
#include "prjTestSupport.h"

using namespace sy;
using namespace sy::test;

namespace
{

constexpr uint32_t kTransitionFilersMain = 0x10000000;
constexpr uint32_t kTransitionFilersItems = 0x20000001;
// Names the owner in a list's record and the subject in a transition's record.
constexpr uint32_t kOwner = 0x20000011;

// A registered object with a weak handle, standing in for a wall.
class TSubjectStub : public TutlObject
{
    SY_CLASS(TSubjectStub, TutlObject)
public:
    TSubjectStub() { TspRefManager::Instance().Register(this); }
    ~TSubjectStub() override { TspRefManager::Instance().Unregister(this); }
    // A copied stub would not be registered, as the constructor above would not run, yet its
    // destructor would unregister it.
    TSubjectStub(const TSubjectStub&) = delete;
    TSubjectStub& operator=(const TSubjectStub&) = delete;
};

class TransitionFilers : public ProjectDataTest
{
};

// The argument order is the record layout. A one-character kind takes 5 bytes, the time 8 and the
// number 4, so the text then starts at byte 17.
Bytes TransitionFields(const std::string& kind, double time, int32_t number, const std::string& text)
{
    return Bytes().Str(kind).F64(time).I32(number).Str(text);
}

} // namespace

TEST_F(TransitionFilers, TransitionDataReadsInOrderAndFailsAtTheFirstMissingField)
{
    const Bytes full = TransitionFields("5", 45000.75, -3, "an");
    struct Case
    {
        size_t Bytes; // of the full block
        bool Ok;
        const char* Kind;
        double Time;
        int32_t Number;
        const char* Text;
    } cases[] = {
        {full.Size(), true, "5", 45000.75, -3, "an"},
        {full.Size() - 1, false, "5", 45000.75, -3, ""},
        {5 + 8 + 4, false, "5", 45000.75, -3, ""},
        {5 + 8, false, "5", 45000.75, 0, ""},
        {5, false, "5", 0, 0, ""},
        {0, false, "", 0, 0, ""},
    };
    for (const Case& c : cases)
    {
        Bytes cut;
        // The cuts fall on field boundaries except the second, which takes one byte off the text:
        // the reader then leaves the text empty and does not keep the "a". With 5 + 8 bytes the
        // kind and the time are kept and the number stays 0.
        cut.Raw(full.v.data(), c.Bytes);
        TGenericTransition t;
        EXPECT_EQ(TGenericTransitionReader().ReadData(*DataBlockOf(cut), &t), c.Ok) << c.Bytes;
        EXPECT_EQ(t.GetKind(), c.Kind);
        EXPECT_EQ(t.TimeStamp, c.Time);
        EXPECT_EQ(t.Number, c.Number);
        EXPECT_EQ(t.Text, c.Text);
    }
    TGenericTransition t;
    // A foreign tag is refused before anything is read: the block is complete, yet the kind stays
    // empty.
    EXPECT_FALSE(TGenericTransitionReader().ReadData(*DataBlockOf(full, 0x10000001), &t));
    EXPECT_EQ(t.GetKind(), "");
}

TEST_F(TransitionFilers, SubjectComesFromTheReferenceBlockOfTheTag)
{
    TGenericTransitionReader reader;
    TSubjectStub wall;
    TContact contact; // registered, but no object with a weak handle
    // One transition goes through all the reads, so the null checks also show that a refused block
    // sets no subject.
    TGenericTransition t;
    EXPECT_TRUE(reader.ReadReferences(*RefBlockOf(kTransitionFilersMain, kOwner, {}), &t));
    EXPECT_EQ(t.Subject(), nullptr);
    EXPECT_FALSE(reader.ReadReferences(*RefBlockOf(0x10000001, kOwner, {&wall}), &t));
    EXPECT_FALSE(reader.ReadReferences(*RefBlockOf(kTransitionFilersMain, kOwner, {&contact}), &t));
    EXPECT_EQ(t.Subject(), nullptr);
    // the kind is not asked
    EXPECT_TRUE(reader.ReadReferences(*RefBlockOf(kTransitionFilersMain, 0x20000000, {&wall}), &t));
    EXPECT_EQ(t.Subject(), &wall);
}

TEST_F(TransitionFilers, ListAddsItsTransitionsSortedAndTakesItsOwner)
{
    Bytes stream;
    stream.ClassBlock(1, 1, 1, 0, "TransitionList");
    // With these times the sorted list holds object 3, then 4, then 2.
    const double times[] = {3.0, 1.0, 2.0};
    for (uint32_t i = 0; i < 3; ++i)
    {
        stream.ClassBlock(2 + i, 1, 1, 0, "GenTransition");
        stream.DataBlock(2 + i, kTransitionFilersMain, 1, 1, 0,
                         TransitionFields("2", times[i], int32_t(i), "t"));
    }
    stream.RefBlock(1, kTransitionFilersMain, 1, 1, 0, kTransitionFilersItems, {2, 3, 4});
    stream.RefBlock(1, kTransitionFilersMain, 1, 1, 0, kOwner, {77}); // an owner not in the file
    auto r = Read(stream);
    // The list owns its three transitions, so the read leaves just the list to the test; otherwise
    // both would delete them.
    ASSERT_EQ(r.Objects.size(), 1u);
    auto* list = r.Only<TModelTransitionList>();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->Count(), 3);
    EXPECT_EQ(list->GetItem(0)->TimeStamp, 1.0);
    EXPECT_EQ(list->GetItem(2)->TimeStamp, 3.0);
    EXPECT_EQ(list->GetItem(2)->Previous(), list->GetItem(1));
    EXPECT_EQ(list->Owner(), nullptr);

    TSubjectStub owner;
    TModelTransitionList direct;
    EXPECT_TRUE(TModelTransitionListReader().ReadReferences(
        *RefBlockOf(kTransitionFilersMain, kOwner, {&owner}), &direct));
    EXPECT_EQ(direct.Owner(), &owner);
}

// A transition named by two lists used to be owned by both.
TEST_F(TransitionFilers, ListStopsAtTheFirstObjectThatIsNoFreeTransition)
{
    TModelTransitionListReader reader;
    TModelTransitionList list, other;
    // Plain pointers, since a list takes over each transition it accepts; what it refuses stays
    // with the test.
    auto* first = new TGenericTransition("2", nullptr, 0, 1.0, "");
    auto* taken = new TGenericTransition("2", nullptr, 0, 2.0, "");
    auto* last = new TGenericTransition("2", nullptr, 0, 3.0, "");
    TContact contact;
    ASSERT_TRUE(
        reader.ReadReferences(*RefBlockOf(kTransitionFilersMain, kTransitionFilersItems, {taken}), &other));
    // The list keeps first, stops at the contact and does not reach last. What was added before
    // the stop is not taken back, hence a count of 1.
    EXPECT_FALSE(reader.ReadReferences(
        *RefBlockOf(kTransitionFilersMain, kTransitionFilersItems, {first, &contact, last}), &list));
    EXPECT_EQ(list.Count(), 1);
    EXPECT_FALSE(
        reader.ReadReferences(*RefBlockOf(kTransitionFilersMain, kTransitionFilersItems, {taken}), &list));
    // A transition already in this same list is no more free than one in another list.
    EXPECT_FALSE(
        reader.ReadReferences(*RefBlockOf(kTransitionFilersMain, kTransitionFilersItems, {first}), &list));
    EXPECT_EQ(list.Count(), 1);
    EXPECT_FALSE(IsPartClaimed(last));
    delete last;
    EXPECT_FALSE(reader.ReadReferences(*RefBlockOf(kTransitionFilersMain, kOwner, {&contact}), &list));
    // An unknown kind fails here even with no ids, whereas the transition reader accepts this same
    // kind.
    EXPECT_FALSE(reader.ReadReferences(*RefBlockOf(kTransitionFilersMain, 0x20000000, {}), &list));
    EXPECT_FALSE(reader.ReadReferences(*RefBlockOf(0x10000001, kTransitionFilersItems, {}), &list));
    EXPECT_FALSE(reader.ReadData(*DataBlockOf(Bytes()), &list));
}

TEST_F(TransitionFilers, WritersEmitTheRecordLayouts)
{
    TSubjectStub wall;
    TModelTransitionList list(&wall);
    // b goes in first but has the later time, so the expected ids are a, then b.
    TModelTransition* b = list.Add(std::make_unique<TGenericTransition>("8", nullptr, 2, 2.0, ""));
    TModelTransition* a = list.Add(std::make_unique<TGenericTransition>("5", &wall, 1, 1.0, "x"));
    Bytes expected;
    expected.ClassBlock(IdOf(&list), 1, 1, 0, "TransitionList");
    expected.RefBlock(IdOf(&list), kTransitionFilersMain, 1, 1, 0, kTransitionFilersItems,
                      {IdOf(a), IdOf(b)});
    expected.RefBlock(IdOf(&list), kTransitionFilersMain, 1, 1, 0, kOwner, {IdOf(&wall)}).RootList({});
    // The transitions appear in the list's record by id alone; their own records are not part of
    // it.
    EXPECT_EQ(Written(&list), expected.v);

    Bytes transition;
    transition.ClassBlock(IdOf(a), 1, 1, 0, "GenTransition");
    transition.DataBlock(IdOf(a), kTransitionFilersMain, 1, 1, 0, TransitionFields("5", 1.0, 1, "x"));
    transition.RefBlock(IdOf(a), kTransitionFilersMain, 1, 1, 0, kOwner, {IdOf(&wall)}).RootList({});
    EXPECT_EQ(Written(a), transition.v);
}

TEST_F(TransitionFilers, WrittenListReadsBack)
{
    TspMemoryStream out(0);
    {
        // The list ends before the read starts, so what is found afterwards can come from the
        // bytes alone.
        TModelTransitionList list;
        list.Add(std::make_unique<TGenericTransition>("8", nullptr, 4, 2.5, "geändert"));
        list.Add(std::make_unique<TGenericTransition>("2", nullptr, 3, 1.5, ""));
        TspStreamWriter writer(out, &Hierarchy);
        // Writes the transitions along with the list, unlike the single record that Written
        // produces.
        list.WriteObjects(writer);
        writer.AddRoot(&list);
        writer.Flush();
    }
    auto r = Read(Bytes{{out.Memory()->Bytes()}});
    ASSERT_EQ(r.Objects.size(), 1u);
    auto* list = r.Only<TModelTransitionList>();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->Count(), 2);
    EXPECT_EQ(list->GetItem(0)->GetKind(), "2");
    EXPECT_EQ(list->GetItem(0)->Number, 3);
    EXPECT_EQ(list->GetItem(1)->Text, "geändert");
    EXPECT_EQ(list->FindByKind("8", true)->TimeStamp, 2.5);
}
