/*
 * Checks how object state is saved for undo and put back, from the value stream of a single
 * memento up to the singleton that picks an originator for an object. An originator makes a
 * memento for an object and a kind, a caretaker holds the mementoes of one object, and a caretaker
 * list holds the caretakers. Time stamps take a separate path: a recorder copies them while its
 * lock count is above zero and hands the copies over as a set. The obtainer and the recorder are
 * reached as singletons, so each Begin on the recorder needs its End before the set can be taken.
 */
#include "CmdStacks/cmdMementoes.h"
#include "CmdStacks/cmdTimeStamps.h"
#include "CmdStacks/wElementOriginator.h"
#include "Utils/utlAssert.h"
#include "cmdTestSupport.h"

#include <gmock/gmock.h>

#include <limits>

using namespace sy;
using namespace sy::test;
using ::testing::HasSubstr;

namespace
{
// Answers a data memento for the kinds it is told, none for the others.
class TCountingOriginator : public TcmdOriginator
{
    SY_CLASS(TCountingOriginator, TcmdOriginator)
public:
    // Ties the originator to TPlainObject alone. The obtainer compares the exact class, so a
    // TDerivedObject does not come here although it is a TPlainObject.
    TCountingOriginator() : TcmdOriginator(&TPlainObject::StaticClass()) {}
    std::unique_ptr<TcmdMemento> CreateMemento(TwObject* object, int32_t kind) override
    {
        // Counts before the kind is examined, so a refused kind 99 raises the count too. Made
        // therefore tells how often the obtainer asked, not how many mementoes came out.
        ++Made;
        if (kind == 99)
            return nullptr;
        auto m = std::make_unique<TcmdDataMemento>(kind);
        m->WriteInteger(0, static_cast<TPlainObject*>(object)->Value, 15);
        return m;
    }
    void RestoreMemento(TwObject* object, TcmdMemento* memento) override
    {
        auto* m = dynamic_cast<TcmdDataMemento*>(memento);
        int32_t v = 0;
        // Starts at the first value again, so that one memento can be restored more than once.
        // Without it a second restore would find the stream exhausted and leave Value as it is.
        m->Rewind();
        if (m->ReadInteger(v))
            static_cast<TPlainObject*>(object)->Value = v;
    }
    int Made = 0;
};

// A representation that keeps its own memento, and one that does not.
class TOwnRepresentation : public TwRepresentation
{
    SY_CLASS(TOwnRepresentation, TwRepresentation)
public:
    // This flag decides whether the element originator makes a memento for the representation's
    // id. TPlainRepresentation answers 0 and gets none.
    uint32_t GetFlags() override { return rfOwnMemento; }
};
class TPlainRepresentation : public TwRepresentation
{
    SY_CLASS(TPlainRepresentation, TwRepresentation)
public:
    uint32_t GetFlags() override { return 0; }
};
} // namespace

using CmdMementoes = CmdFixture;

TEST_F(CmdMementoes, DataMementoReadsBackInWriteOrderAndRefusesPastItsEnd)
{
    TcmdDataMemento m(7);
    // The reads further down pass neither the leading number nor the trailing 15, so values are
    // matched by order and type alone. A new write in the middle needs its read at the same place.
    m.WriteByte(1, 0xAB, 15);
    m.WriteBoolean(2, true, 15);
    m.WriteInteger(3, -5, 15);
    // 4294967294 does not fit a signed 32-bit integer, so a signed detour would show up as soon as
    // the value is widened.
    m.WriteCardinal(4, 0xFFFFFFFEu, 15);
    // 2.5 here and 1.25 below are exact in binary, which is why the test may compare them for
    // equality without a tolerance.
    m.WriteDouble(5, 2.5, 15);
    m.WriteExtended(6, 1.25L, 15);
    m.WriteInt64(-1234567890123LL);
    m.WriteString(8, "Wand ä", 15);
    EXPECT_EQ(m.GetTag(), 7u);
    uint8_t b = 0;
    bool flag = false;
    int32_t i = 0;
    uint32_t c = 0;
    double d = 0;
    long double e = 0;
    int64_t l = 0;
    std::string s;
    // The second pass shows that reading consumes nothing for good: after Rewind the same eight
    // values come back, and the end is reached at the same place.
    for (int pass = 0; pass < 2; ++pass)
    {
        m.Rewind();
        ASSERT_TRUE(m.ReadByte(b));
        ASSERT_TRUE(m.ReadBoolean(flag));
        ASSERT_TRUE(m.ReadInteger(i));
        ASSERT_TRUE(m.ReadCardinal(c));
        ASSERT_TRUE(m.ReadDouble(d));
        ASSERT_TRUE(m.ReadExtended(e));
        ASSERT_TRUE(m.ReadInt64(l));
        ASSERT_TRUE(m.ReadString(s));
        EXPECT_EQ(b, 0xAB);
        EXPECT_TRUE(flag);
        EXPECT_EQ(i, -5);
        EXPECT_EQ(c, 0xFFFFFFFEu);
        EXPECT_EQ(d, 2.5);
        EXPECT_EQ(e, 1.25L);
        EXPECT_EQ(l, -1234567890123LL);
        EXPECT_EQ(s, "Wand ä");
        EXPECT_TRUE(m.Eof());
        EXPECT_FALSE(m.ReadInteger(i)); // exhausted: false, nothing raised
        EXPECT_EQ(i, -5);
    }
    // The size has to exceed the bare stream, because the memento accounts for itself as well as
    // for its payload.
    EXPECT_GT(m.GetMemorySize(), static_cast<size_t>(m.Stream().GetSize()));
}

TEST_F(CmdMementoes, DataMementoWithADamagedStringLengthAnswersFalse)
{
    TcmdDataMemento m(1);
    m.WriteInteger(0, 1000, 15); // read back as a string length with 2 bytes behind it
    m.WriteByte(0, 'a', 15);
    m.WriteByte(0, 'b', 15);
    std::string s = "keep";
    EXPECT_FALSE(m.ReadString(s));
    EXPECT_EQ(s, "keep");
    int32_t n = 0;
    EXPECT_TRUE(m.ReadInteger(n)); // the failed read moved nothing
    EXPECT_EQ(n, 1000);
    // A comparison with the bytes that remain would let a negative length pass, since -4 is
    // smaller than any remainder. The sign needs a check of its own.
    TcmdDataMemento negative(1);
    negative.WriteInteger(0, -4, 15);
    EXPECT_FALSE(negative.ReadString(s));
}

TEST_F(CmdMementoes, ObtainerKeepsTheFirstStatePerKindAndServesExactClassesOnly)
{
    auto owned = std::make_unique<TCountingOriginator>();
    // The obtainer takes ownership in the next step, so the raw pointer is what remains for
    // reading the counter and restoring by hand.
    TCountingOriginator* originator = owned.get();
    TcmdObtainer::Instance().AddOriginator(std::move(owned));
    auto plain = wCreate<TPlainObject>();
    auto derived = wCreate<TDerivedObject>();
    plain->Value = 1;
    TcmdCaretakerList list;
    TcmdObtainer::Instance().RecordMemento(plain.get(), 5, list);
    plain->Value = 2;
    TcmdObtainer::Instance().RecordMemento(plain.get(), 5, list); // same kind: the first state stays
    TcmdObtainer::Instance().RecordMemento(plain.get(), 6, list); // another kind: second memento
    // Three recordings for one object give one caretaker with two mementoes, one for kind 5 and
    // one for kind 6.
    ASSERT_EQ(list.Count(), 1);
    TcmdCaretaker* caretaker = list.Find(plain.get());
    ASSERT_NE(caretaker, nullptr);
    ASSERT_EQ(caretaker->Count(), 2);
    // Item 0 is the memento of kind 5, taken while Value was 1. Kind 6 was recorded after Value
    // became 2, so a result of 2 would mean that the order or the first state was lost.
    originator->RestoreMemento(plain.get(), caretaker->GetItem(0));
    EXPECT_EQ(plain->Value, 1);
    // Two and not three: for the repeated kind 5 the originator is not even asked, which spares
    // the cost of a memento that would be thrown away.
    EXPECT_EQ(originator->Made, 2);

    // a subclass goes to the fallback, which copies the whole object
    EXPECT_EQ(&TcmdObtainer::Instance().FindOriginator(derived.get()),
              &TcmdObtainer::Instance().FindOriginator(nullptr));
    derived->Value = 3;
    TcmdObtainer::Instance().RecordMemento(derived.get(), 5, list);
    auto* whole = dynamic_cast<TcmdObjectMemento*>(list.Find(derived.get())->GetItem(0));
    ASSERT_NE(whole, nullptr);
    derived->Value = 4;
    whole->RestoreTo(derived.get());
    EXPECT_EQ(derived->Value, 3);
    // The count has not moved, so the memento of the derived object was made by the fallback and
    // not by this originator.
    EXPECT_EQ(originator->Made, 2);

    // no memento, no caretaker
    auto other = wCreate<TPlainObject>();
    TcmdObtainer::Instance().RecordMemento(other.get(), 99, list);
    EXPECT_EQ(list.Find(other.get()), nullptr);
    // The two entries are those of plain and derived. The refused kind 99 left no empty caretaker
    // behind for the third object.
    EXPECT_EQ(list.Count(), 2);
}

TEST_F(CmdMementoes, CaretakersOutliveTheirObjectsAndCompactingDropsThem)
{
    TcmdCaretakerList list;
    EXPECT_FALSE(list.AllValid()); // an empty list is not valid
    auto a = wCreate<TPlainObject>();
    auto b = wCreate<TPlainObject>();
    list.GetOrCreate(a.get()).Add(std::make_unique<TcmdDataMemento>(1));
    // A null memento is ignored, but GetOrCreate has already made the caretaker. The list counts
    // 2, this caretaker holds 0 mementoes, and it is still valid because validity depends on the
    // object and not on the contents.
    list.GetOrCreate(b.get()).Add(nullptr);
    EXPECT_EQ(&list.GetOrCreate(a.get()), list.Find(a.get()));
    EXPECT_EQ(list.Count(), 2);
    EXPECT_TRUE(list.AllValid());
    EXPECT_EQ(list.Find(b.get())->Count(), 0);
    TcmdCaretaker* first = list.GetItem(0);
    // The caretaker does not keep its object alive. Once the object is freed it answers null, and
    // this single dead entry makes the whole list invalid until Compact removes it.
    a.reset();
    EXPECT_EQ(first->GetObject(), nullptr);
    EXPECT_FALSE(first->IsValid());
    EXPECT_FALSE(list.AllValid());
    list.Compact();
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(list.GetItem(0)->GetObject(), b.get());
}

TEST_F(CmdMementoes, SingletonsAreDestroyedOnlyByTheirRelease)
{
    std::vector<std::string> reports;
    // The handler refers to a local vector, so the previous one is kept and put back before the
    // test returns. Otherwise a later failed assertion would write into a vector that no longer
    // exists.
    auto old = SetAssertionReportHandler([&](const EAssertionFailed& e) { reports.push_back(e.what()); });
    {
        // The inner scope makes both destructors run while the handler is still installed, so a
        // complaint from either would land in reports.
        TcmdObtainer stray; // not the instance: may go
        TcmdTimeStampTransaction strayStamps;
    }
    EXPECT_TRUE(reports.empty());
    SetAssertionReportHandler(old);
}

TEST_F(CmdMementoes, StampTransactionKeepsOneCopyPerObjectAndOnlyWhileLocked)
{
    TcmdTimeStampTransaction& t = TcmdTimeStampTransaction::Instance();
    EXPECT_EQ(wRoot::TimeStampRecorder(), &t); // registered at start
    auto a = wCreate<TPlainObject>();
    a->GetTimeStamp().Touch(); // not locked: nothing kept
    EXPECT_EQ(t.Current(), nullptr);
    // Begin only raises a count. Take gives nothing until the second End has brought it back to
    // zero, so an inner bracket cannot hand out a half-finished set.
    t.Begin();
    t.Begin();
    // Two changes to the same stamp leave one copy in the set. The later change finds the object
    // already recorded.
    a->GetTimeStamp().SetModified(100);
    a->GetTimeStamp().SetModified(200);
    EXPECT_EQ(t.Take(), nullptr); // still locked
    t.End();
    t.End();
    std::unique_ptr<TcmdTimeStampMementoes> set = t.Take();
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->Count(), 1);
    EXPECT_EQ(set->GetItem(0)->GetObject(), a.get());
    EXPECT_EQ(t.Current(), nullptr);
    try
    {
        // The set is taken and the count is zero, so one more End would bring it to -1 and has to
        // fail the invariant.
        t.End();
        FAIL();
    }
    catch (const EAssertionFailed& e)
    {
        EXPECT_THAT(e.what(), HasSubstr("TcmdTimeStampTransaction.invariant: fLockCount >= 0"));
    }
}

TEST_F(CmdMementoes, NestedStampSetsComeBackInsideOut)
{
    TcmdTimeStampTransaction& t = TcmdTimeStampTransaction::Instance();
    auto a = wCreate<TPlainObject>();
    auto b = wCreate<TPlainObject>();
    t.Begin();
    a->GetTimeStamp().Touch();
    t.End();
    // the first set stays current; a new outermost level encloses it
    t.Begin();
    b->GetTimeStamp().Touch();
    t.End();
    // The newest set comes out first: b was touched in the second bracket, a in the first. Callers
    // that leave sets untaken get them back in reverse order.
    std::unique_ptr<TcmdTimeStampMementoes> inner = t.Take();
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->GetItem(0)->GetObject(), b.get());
    // Taking a set cuts its link to the enclosing one, which becomes the current set and is what
    // the next Take returns.
    EXPECT_EQ(inner->Outer(), nullptr);
    std::unique_ptr<TcmdTimeStampMementoes> outer = t.Take();
    ASSERT_NE(outer, nullptr);
    EXPECT_EQ(outer->GetItem(0)->GetObject(), a.get());
}

TEST_F(CmdMementoes, ElementOriginatorChoosesTheMementoByKind)
{
    TwElementOriginator originator(&TwElement::StaticClass());
    auto element = wCreate<TwElement>();
    element->LoadAttributes("W1", "Wand");
    auto plain = wCreate<TPlainObject>();
    // The originator is bound to TwElement, so an object of another class gets no memento,
    // whatever the kind.
    EXPECT_EQ(originator.CreateMemento(plain.get(), static_cast<int32_t>(mkAttributes)), nullptr);

    std::unique_ptr<TcmdMemento> attributes =
        originator.CreateMemento(element.get(), static_cast<int32_t>(mkAttributes));
    ASSERT_NE(dynamic_cast<TwElementMemento*>(attributes.get()), nullptr);
    element->LoadAttributes("W2", "anders");
    originator.RestoreMemento(element.get(), attributes.get());
    EXPECT_EQ(element->Ident(), "W1");
    EXPECT_EQ(element->Description(), "Wand");

    // Kinds without a cheaper memento fall back to a copy of the whole object, and so does the
    // unknown 0x1234. An unrecognised kind thus costs memory but does not lose state.
    for (uint32_t kind : {uint32_t(mkElement), uint32_t(mkTransform), 0x1234u})
        EXPECT_NE(dynamic_cast<TcmdObjectMemento*>(
                      originator.CreateMemento(element.get(), static_cast<int32_t>(kind)).get()),
                  nullptr)
            << std::hex << kind;
    // a representation id that the element does not have: none
    EXPECT_EQ(originator.CreateMemento(element.get(), 0x50000000), nullptr);
    EXPECT_TRUE(originator.Handles(element.get()));
}

TEST_F(CmdMementoes, RepresentationsWithTheirOwnMementoAreCopiedAndRestored)
{
    TwRepresentation::RegisterClass<TOwnRepresentation>();
    TwRepresentation::RegisterClass<TPlainRepresentation>();
    TwElementOriginator originator(&TwElement::StaticClass());
    auto element = wCreate<TwElement>();
    // release() gives up ownership here, so the element has to take the representation over.
    element->AddRepresentation(std::make_unique<TOwnRepresentation>().release(), "Achse", 10);
    element->AddRepresentation(std::make_unique<TPlainRepresentation>().release(), "Kontur", 20);
    TwRepresentation* own = element->FindRepresentation("Achse");
    TwRepresentation* plain = element->FindRepresentation("Kontur");
    ASSERT_TRUE(own && plain);
    // The kind doubles as a selector: the id of a representation asks for a memento of just that
    // representation, and the same id is stored as the memento's kind to find it again on restore.
    std::unique_ptr<TcmdMemento> m =
        originator.CreateMemento(element.get(), static_cast<int32_t>(own->GetId()));
    auto* rm = dynamic_cast<TwRepresentationMemento*>(m.get());
    ASSERT_NE(rm, nullptr);
    EXPECT_EQ(static_cast<uint32_t>(rm->GetKind()), own->GetId());
    ASSERT_NE(rm->Copy(), nullptr);
    EXPECT_EQ(rm->Copy()->GetElement(), nullptr); // copied without element
    own->SetName("geändert");
    originator.RestoreMemento(element.get(), m.get());
    EXPECT_EQ(own->Name(), "Achse");
    // The id belongs to a representation of this element, so the refusal comes from its flags and
    // not from a failed lookup.
    EXPECT_EQ(originator.CreateMemento(element.get(), static_cast<int32_t>(plain->GetId())), nullptr);
}
