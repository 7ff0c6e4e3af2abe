/*
 * Checks that managed objects, and the references and lists pointing at them, follow the registry
 * of TspRefManager: an object counts as alive while it is registered there. References outlive
 * their objects and then answer null, which lists, relocation and SafeFree build on. The later
 * tests cover tree iteration, the texts of access faults, and states that are restored on a
 * subject, written to a stream and read back. The registry and the tracking are shared instances,
 * so what one test leaves registered stays visible to the next.
 */
#include "Persistence/spManagedObjects.h"
#include "Persistence/spBitmap.h"
#include "Persistence/spReader.h"
#include "Persistence/spWriter.h"
#include "Utils/utlMessageSink.h"

#include "spTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

using namespace sy;
using sy::test::Bytes;
using sy::test::StreamOf;

namespace
{
// "<8 or more upper-case hex digits><rest>": answers rest, or "!" when the
// digits are missing.
std::string AfterHex(const std::string& s)
{
    // For "0012ABCD (unknown)" the count stops at the blank with n = 8 and " (unknown)" is
    // returned; "12AB (unknown)" stops at 4 and gives "!". The casts are needed because the
    // character tests are undefined for negative values.
    size_t n = 0;
    while (n < s.size() && std::isxdigit(static_cast<unsigned char>(s[n])) &&
           !std::islower(static_cast<unsigned char>(s[n])))
        ++n;
    return n >= 8 ? s.substr(n) : "!";
}

class TPart : public TManagedObject
{
    SY_CLASS(TPart, TManagedObject)
};

// Installs itself as the message sink and puts the previous one back at the end, so captures must
// end in reverse order. Messages is declared before fOld and is therefore ready when
// SetMessageSink runs.
struct TSinkCapture : IMessageSink
{
    TSinkCapture() : fOld(SetMessageSink(this)) {}
    ~TSinkCapture() override { SetMessageSink(fOld); }
    void ShowMessage(const std::string& text) override { Messages.push_back(text); }
    std::vector<std::string> Messages;
    IMessageSink* fOld;
};
} // namespace

TEST(spManagedObjects, AliveMeansRegistered)
{
    TspRefManager& rm = TspRefManager::Instance();
    auto part = std::make_unique<TPart>();
    EXPECT_TRUE(rm.IsRegistered(part.get()));
    EXPECT_TRUE(part->IsAlive());
    TManagedRef* ref = part->GetRef();
    EXPECT_TRUE(ref->IsAlive());
    EXPECT_EQ(ref->GetObject(), part.get());
    EXPECT_TRUE(part->HasReferences());
    TManagedList list;
    list.Add(part.get());
    list.Add(part.get()); // already there
    list.Add(nullptr);
    // The repeated object and the null were both skipped.
    EXPECT_EQ(list.Count(), 1);
    // Destruction takes the object out of the registry, but the reference stays usable and answers
    // null.
    part.reset();
    EXPECT_FALSE(ref->IsAlive());
    EXPECT_EQ(ref->GetObject(), nullptr);
    EXPECT_FALSE(list.AllAlive());
    // A dead entry keeps its place in the list until Pack removes it.
    list.Pack();
    EXPECT_TRUE(list.IsEmpty());
    // Each GetRef here is paired with a release, which also sets the caller's pointer to null.
    ReleaseManagedRef(ref);
    EXPECT_EQ(ref, nullptr);
}

// A reference remembers that its object was registered: the memory must not
// outlive the object's leaving the registry (asked again at each step here,
// after the answer was remembered), nor miss its coming back.
TEST(spManagedObjects, ReferenceSeesItsObjectLeaveAfterItWasFoundAlive)
{
    TspRefManager& rm = TspRefManager::Instance();
    auto part = std::make_unique<TPart>();
    auto other = std::make_unique<TPart>();
    TManagedRef* ref = part->GetRef();
    // The second reference shows that one object's leaving does not change the answer for another.
    TManagedRef* otherRef = other->GetRef();
    struct TStep
    {
        const char* What;
        std::function<void()> Do;
        bool Alive, OtherAlive;
    };
    const TStep steps[] = {
        {"found alive", [] {}, true, true},
        {"asked again", [] {}, true, true},
        {"another object leaves", [&] { rm.Unregister(other.get()); }, true, false},
        {"the object leaves", [&] { rm.Unregister(part.get()); }, false, false},
        {"asked again after leaving", [] {}, false, false},
        {"the object comes back", [&] { rm.Register(part.get()); }, true, false},
        {"the other comes back", [&] { rm.Register(other.get()); }, true, true},
        {"the object leaves again", [&] { rm.Unregister(part.get()); }, false, true},
    };
    // Both references are asked after every step, so each change meets an answer remembered from
    // the step before.
    for (const TStep& step : steps)
    {
        step.Do();
        EXPECT_EQ(ref->IsAlive(), step.Alive) << step.What;
        EXPECT_EQ(otherRef->IsAlive(), step.OtherAlive) << step.What;
    }
    // The last step left the object unregistered; it is registered again so that its destruction
    // is seen by a reference that had just found it alive.
    rm.Register(part.get());
    EXPECT_TRUE(ref->IsAlive());
    part.reset();
    EXPECT_FALSE(ref->IsAlive());
    ReleaseManagedRef(ref);
    ReleaseManagedRef(otherRef);
}

TEST(spManagedObjects, SafeFreeOnlyOnce)
{
    TSinkCapture sink;
    TManagedObject::SafeFree(nullptr);
    auto part = std::make_unique<TPart>();
    // SafeFree destroys the object, so the unique_ptr must give it up first. The second call
    // passes an address whose object is gone; it must be judged by the registry, and it tells the
    // message sink instead of raising.
    TPart* raw = part.release();
    TManagedObject::SafeFree(raw);
    EXPECT_TRUE(sink.Messages.empty());
    TManagedObject::SafeFree(raw); // before any new object could take the address
    EXPECT_EQ(sink.Messages, (std::vector<std::string>{"Object already freed!"}));
}

TEST(spManagedObjects, ListOperationsAndRelocation)
{
    TPart a, b, c;
    TManagedList list;
    for (TPart* p : {&a, &b, &c})
        list.Add(p);
    EXPECT_EQ(list.IndexOf(&b), 1);
    list.Exchange(0, 2);
    EXPECT_EQ(list.First(), &c);
    // Beyond the end GetRef answers null, while GetItem raises; 3 is the first index past the
    // three entries.
    EXPECT_EQ(list.GetRef(5), nullptr);
    EXPECT_THROW(list.GetItem(3), EListError);

    // relocation: a maps to c; b cannot be resolved
    TspRelocationTable table(16);
    table.AddObjectMapping(&a, &c);
    TManagedList copy;
    copy.Assign(list); // c, b, a
    // With false, entries without a mapping become dead but keep their places, so the count stays
    // 3 and a, at index 2, turns into c.
    copy.Relocate(table, false);
    ASSERT_EQ(copy.Count(), 3);
    EXPECT_FALSE(copy.GetRef(0)->IsAlive()); // c itself is not mapped
    EXPECT_FALSE(copy.GetRef(1)->IsAlive());
    EXPECT_EQ(copy.GetItem(2), &c);
    TManagedList kept;
    kept.Assign(list);
    // With true, unmapped entries keep their object, so c, b, a becomes c, b, c. Relocation may
    // thus leave an object in the list twice, which Add would not.
    kept.Relocate(table, true);
    EXPECT_EQ(kept.GetItem(0), &c);
    EXPECT_EQ(kept.GetItem(1), &b);
    EXPECT_EQ(kept.GetItem(2), &c);
    list.Remove(&c);
    EXPECT_EQ(list.Count(), 2);
    // Removing c left b and a, so index 0 is b.
    list.Delete(0);
    EXPECT_EQ(list.First(), &a);
}

TEST(spManagedObjects, IteratorsAndForEach)
{
    TPart part;
    std::vector<TObject*> seen;
    part.ForEach([&](TObject* o) { seen.push_back(o); });
    EXPECT_EQ(seen, (std::vector<TObject*>{&part}));

    struct TTree : TManagedTreeIterator
    {
        TTree(TManagedObject* root, bool depthFirst, std::map<TObject*, std::vector<TObject*>>& kids)
            : TManagedTreeIterator(root, depthFirst), fKids(kids)
        {
            // The walk starts here and not in the base constructor, because EnumerateChildren
            // needs this class's override and the bound fKids.
            First();
        }
        void EnumerateChildren(TObject* node, const std::function<void(TObject*)>& add) override
        {
            // Indexing adds an empty entry for a node without children, so the map cannot be
            // const.
            for (TObject* k : fKids[node])
                add(k);
        }
        std::map<TObject*, std::vector<TObject*>>& fKids;
    };
    TPart a, b, c;
    std::map<TObject*, std::vector<TObject*>> kids{{&part, {&a, &b}}, {&a, {&c}}};
    for (const bool depthFirst : {false, true})
    {
        TTree it(&part, depthFirst, kids);
        std::vector<TObject*> order;
        for (; !it.Eof(); it.Next())
            order.push_back(it.Current());
        // Depth first takes the child added last first, like a stack: part adds a and b, b comes
        // off, then a, which adds c. Breadth first keeps the order of adding.
        const std::vector<TObject*> expected =
            depthFirst ? std::vector<TObject*>{&part, &b, &a, &c} : std::vector<TObject*>{&part, &a, &b, &c};
        EXPECT_EQ(order, expected) << depthFirst;
    }
}

TEST(spManagedObjects, CheckAccessMessages)
{
    TPart part;
    EXPECT_EQ(TManagedTracking::Instance().CheckAccess(&part, nullptr), &part);
    TspBitmap plain;
    try
    {
        // A bitmap is no managed object. With null as second argument the message holds just the
        // faulty object.
        TManagedTracking::Instance().CheckAccess(&plain, nullptr);
        FAIL();
    }
    catch (const EManagedTypeGenFault& e)
    {
        EXPECT_EQ(AfterHex(e.Message()), " (unknown)") << e.Message();
    }
    try
    {
        TManagedTracking::Instance().CheckAccess(&plain, &part);
        FAIL();
    }
    catch (const EManagedTypeGenFault& e)
    {
        const std::string rest = AfterHex(e.Message());
        // The prefix is 12 characters long. Asserting it first ends the test before substr(12)
        // could raise on a shorter text.
        ASSERT_EQ(rest.substr(0, 12), " (TPart) -> ") << e.Message();
        EXPECT_EQ(AfterHex(rest.substr(12)), " (unknown)") << e.Message();
    }
}

namespace
{
// A subject that owns its current state: setting a new one destroys the old, and Changes counts
// the replacements.
class TWall : public TManagedObject, public IWallState
{
    SY_CLASS(TWall, TManagedObject)
public:
    TObjectState* GetState() override { return fState.get(); }
    void SetState(TObjectState* state) override
    {
        // Null is ignored, so the current state stays.
        if (!state)
            return;
        // This may destroy the very state whose Restore is making the call, so Restore must not
        // touch itself afterwards unless it knows it is still there.
        fState.reset(state);
        ++Changes;
    }
    std::unique_ptr<TObjectState> fState;
    int Changes = 0;
};
} // namespace

TEST(spManagedObjects, RestoreEndsTheStateExactlyOnce)
{
    TWall wall;
    // a state that is not the wall's current one is destroyed by Restore
    auto* first = std::make_unique<TObjectState>(&wall).release();  // owned by the wall or by Restore
    auto* target = std::make_unique<TObjectState>(&wall).release(); // owned by the wall or by Restore
    // The wall never held first, so replacing its state cannot destroy it; Restore has to do that
    // itself.
    first->Restore(target);
    EXPECT_EQ(wall.GetState(), target);
    EXPECT_FALSE(TspRefManager::Instance().IsRegistered(first));
    // the current state is destroyed by the wall when it is replaced
    auto* next = std::make_unique<TObjectState>(&wall).release(); // owned by the wall or by Restore
    target->Restore(next);
    EXPECT_EQ(wall.GetState(), next);
    EXPECT_EQ(wall.Changes, 2);
    // without a subject: a contract violation
    TObjectState lonely;
    EXPECT_THROW(lonely.Restore(nullptr), EAssertionFailed);
    // a subject without the interface: nothing happens
    TPart part;
    TObjectState other(&part);
    // This state lives on the stack, so Restore must not destroy it when no wall takes over.
    other.Restore(nullptr);
    EXPECT_TRUE(TspRefManager::Instance().IsRegistered(&other));
    EXPECT_TRUE(other.GetStateClasses().empty());
}

TEST(spManagedObjects, ObjStateRecords)
{
    TspFilerHierarchy h;
    RegisterPersistence(h);
    // The subject is written and read along with its state, so its class needs filers too.
    h.RegisterReader(std::make_unique<sy::test::TTestNodeReader>());
    h.RegisterWriter(std::make_unique<sy::test::TTestNodeWriter>());
    sy::test::TTestNode subject;
    TObjectState state(&subject);
    TspMemoryStream out(0);
    TspStreamWriter w(out, &h);
    w.WriteObject(&state);
    w.WriteReferenced(true);
    w.AddRoot(&state);
    // The root is named before the flush, and the flush comes before the bytes are looked at.
    w.Flush();
    const TspId sid = TspRefManager::Instance().GetId(&state);
    const TspId tid = TspRefManager::Instance().GetId(&subject);
    Bytes expected;
    expected.ClassBlock(sid, 1, 1, 0, "ObjState").RefBlock(sid, kObjStateTag, 1, 1, 0, kObjStateKind, {tid});
    const std::vector<uint8_t>& bytes = out.Memory()->Bytes();
    // The subject's records follow those of the state, so the stream is longer than expected and
    // just its beginning is compared.
    ASSERT_GE(bytes.size(), expected.Size());
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(expected.Size())),
              expected.v);

    TspReader reader(std::make_unique<TspMemoryStream>(bytes), "state", &h);
    reader.Read(false);
    auto* back = dynamic_cast<TObjectState*>(reader.GetRootObjects().at(0));
    ASSERT_NE(back, nullptr);
    ASSERT_NE(back->Subject(), nullptr);
    EXPECT_EQ(back->Subject()->ClassName(), "TTestNode");
    // The original is still alive, yet reading makes a new object instead of linking to it.
    EXPECT_NE(back->Subject(), &subject);
    // The created objects are left to the caller; each temporary owner destroys its object at the
    // end of its round.
    for (TObject* o : reader.CreatedObjects())
        std::unique_ptr<TObject> owned(o);
}
