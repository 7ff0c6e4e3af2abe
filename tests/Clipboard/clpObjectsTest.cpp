// Clipboard objects own one detached model object until it is placed; the
// "ClpObject" record names it; numberers collect what is pasted and
// renumber it once at the outermost end.

#include "clpTestSupport.h"

#include "Clipboard/clpRenumbering.h"

namespace sy::test
{
namespace
{

using ObjectsTest = ClipboardTest;

TEST_F(ObjectsTest, ClipboardObjectFreesItsModelObjectOnlyWhileItOwnsIt)
{
    TLink* link = NewLink("a");
    // The reference is taken before the clipboard object exists and outlives it. It yields null
    // once the link is freed, which lets the test see the deletion without touching freed memory.
    TwReference* watch = link->GetReference();
    {
        TclpObject clip(link);
        EXPECT_EQ(clip.GetModelObject(), link);
        EXPECT_TRUE(TspRefManager::Instance().IsRegistered(&clip));
    }
    EXPECT_EQ(ReferencedObject(watch), nullptr);
    ReleaseObjectReference(watch);

    // freed elsewhere first: nothing is freed twice
    TLink* other = NewLink("b");
    {
        TclpObject clip(other);
        // The clipboard object still holds the link at this point. It has to notice the deletion
        // and answer null, so that its own destructor finds nothing left to free.
        delete other;
        EXPECT_EQ(clip.GetModelObject(), nullptr);
    }
}

TEST_F(ObjectsTest, PlaceIntoHandsTheObjectToTheTargetAndSelectsIt)
{
    auto target = wCreate<TLink>();
    TclpObject clip(NewLink("a"));
    // Fetched before placing, because PlaceInto empties the clipboard object. The pointer stays
    // valid afterwards, since target then owns the link.
    TLink* model = static_cast<TLink*>(clip.GetModelObject());
    EXPECT_FALSE(clip.CanPlaceInto(nullptr));
    EXPECT_TRUE(clip.CanPlaceInto(target.get()));
    TwReferenceList inserted;
    clip.PlaceInto(target.get(), &inserted);
    EXPECT_EQ(clip.GetModelObject(), nullptr);
    EXPECT_EQ(model->GetOwner(), target.get());
    EXPECT_TRUE(model->IsSelected());
    ASSERT_EQ(inserted.GetCount(), 1);
    EXPECT_EQ(inserted.GetObject(0), model);
    // an empty clipboard object places nothing
    clip.PlaceInto(target.get(), &inserted);
    EXPECT_EQ(inserted.GetCount(), 1);
}

TEST_F(ObjectsTest, CloneWithTableRecordsTheCopy)
{
    TclpObject clip(NewLink("a"));
    TspRelocationTable table;
    std::unique_ptr<TclpObject> copy = clip.CloneWithTable(table);
    ASSERT_NE(copy->GetModelObject(), nullptr);
    EXPECT_NE(copy->GetModelObject(), clip.GetModelObject());
    // The table maps the id of the source to the id of its copy. Callers use it to redirect
    // references, so copying the object without recording the pair would leave those references on
    // the source.
    EXPECT_EQ(table.GetNewId(TspRefManager::Instance().GetId(clip.GetModelObject())),
              TspRefManager::Instance().GetId(copy->GetModelObject()));
    TclpObject empty;
    // An empty clipboard object copies to another empty one; the result itself is not null.
    EXPECT_EQ(empty.CloneWithTable(table)->GetModelObject(), nullptr);
}

TEST_F(ObjectsTest, ModelObjectOfAnOwnerIsNotTaken)
{
    auto owner = wCreate<TLink>();
    TLink* child = NewLink("c", owner.get());
    TclpObject clip;
    // The link already has an owner that will free it. Taking it as well would give it two owners,
    // so the call reports false and leaves the clipboard object empty.
    EXPECT_FALSE(clip.SetModelObject(child));
    EXPECT_EQ(clip.GetModelObject(), nullptr);
}

// "ClpObject" 1.0 at level 1: one reference to the wrapped object.
Bytes ClipRecord(uint32_t id, const std::vector<uint32_t>& model, uint32_t kind = kclpObjectKind)
{
    Bytes b;
    b.ClassBlock(id, 1, 1, 0, "ClpObject");
    b.RefBlock(id, 0x10000000, 1, 1, 0, kind, model);
    return b;
}

// A class block alone: no reference block follows, so the object that is read has a null link. The
// level is 3, where "ClpObject" uses 1.
Bytes LinkRecord(uint32_t id)
{
    Bytes b;
    b.ClassBlock(id, 3, 1, 0, "ClpTestLink");
    return b;
}

TEST_F(ObjectsTest, RecordReadFromHandBuiltBytes)
{
    Bytes b;
    b.Append(ClipRecord(10, {11})).Append(LinkRecord(11)).RootList({10});
    TRead read = Read(b);
    auto clips = read.All<TclpObject>();
    ASSERT_EQ(clips.size(), 1u);
    auto* model = dynamic_cast<TLink*>(clips[0]->GetModelObject());
    ASSERT_NE(model, nullptr);
    EXPECT_TRUE(read.All<TLink>().empty()); // owned by the clipboard object
}

TEST_F(ObjectsTest, RecordRefusesWhatIsNotItsOwn)
{
    struct Case
    {
        const char* Title;
        Bytes Stream;
        // How many clipboard objects of the stream end up with a model object, not how many were
        // read. A refused reference leaves its clipboard object in place, only empty.
        int WithModel;
    };
    // In the first case 10 and 11 both name 12, and just one may have it, so the count is 1. In
    // the others the sole reference is of the wrong kind, leads back to its own record, or names
    // 99, which no record defines, so the count is 0.
    const Case cases[] = {
        {"two clipboard objects name one model object",
         Bytes().Append(ClipRecord(10, {12})).Append(ClipRecord(11, {12})).Append(LinkRecord(12)), 1},
        {"another reference kind", Bytes().Append(ClipRecord(10, {12}, 0x20000000)).Append(LinkRecord(12)),
         0},
        {"a clipboard object names itself", Bytes().Append(ClipRecord(10, {10})), 0},
        {"a dangling id", Bytes().Append(ClipRecord(10, {99})), 0},
    };
    for (const Case& c : cases)
    {
        TRead read = Read(c.Stream);
        int withModel = 0;
        for (TclpObject* clip : read.All<TclpObject>())
            withModel += clip->GetModelObject() != nullptr;
        EXPECT_EQ(withModel, c.WithModel) << c.Title;
    }
}

TEST_F(ObjectsTest, RecordRoundTripThroughTheWriter)
{
    TclpObject clip(NewLink("a"));
    // Only the clipboard object is handed over. The link it wraps reaches the stream as a
    // referenced object, and the last check fails if it does not.
    const std::vector<uint8_t> bytes = Written({&clip});
    const auto blocks = BlockHeaders(bytes);
    ASSERT_FALSE(blocks.empty());
    EXPECT_EQ(blocks[0].Type, 0);
    EXPECT_EQ(blocks[0].Level, 1);
    Bytes b;
    b.v = bytes;
    TRead read = Read(b);
    auto clips = read.All<TclpObject>();
    ASSERT_EQ(clips.size(), 1u);
    EXPECT_NE(dynamic_cast<TLink*>(clips[0]->GetModelObject()), nullptr);
}

// Collects what it is offered (only TLinks named "n...") and logs each renumbering.
class TLogNumberer : public TclpNumberer
{
public:
    // The log is kept by reference, so a numberer must not outlive the vector it was given.
    // RenumberingTest passes its own member.
    TLogNumberer(std::string prefix, std::vector<std::string>& log) : Prefix(std::move(prefix)), Log(log) {}
    bool Accepts(TwObject* object) override
    {
        auto* link = dynamic_cast<TLink*>(object);
        // Tested before the prefix, so the name fails in whichever numberer is asked first.
        if (link && link->Name == "boom")
            throw Exception("offer failed");
        // Searching backwards from position 0 can match only at the start, which makes this a test
        // for the prefix. An empty prefix matches every name, so such a numberer accepts any
        // TLink.
        return link && link->Name.rfind(Prefix, 0) == 0;
    }
    void Renumber(TwObject* target, TwReferenceList& objects) override
    {
        // Target "outer" with n1 and n2 gives "n@outer: n1 n2". Without objects the entry ends at
        // the colon, and a null target is written as "-".
        std::string entry = Prefix + "@" + (target ? static_cast<TLink*>(target)->Name : "-") + ":";
        for (int i = 0; i < objects.GetCount(); ++i)
            entry += " " + static_cast<TLink*>(objects.GetObject(i))->Name;
        Log.push_back(entry);
    }
    std::string Prefix;
    std::vector<std::string>& Log;
};

class RenumberingTest : public ClipboardTest
{
protected:
    void SetUp() override
    {
        ClipboardTest::SetUp();
        Outer = wCreate<TLink>();
        Outer->Name = "outer";
        Inner = wCreate<TLink>();
        Inner->Name = "inner";
    }
    void TearDown() override
    {
        // The numberers live in a singleton and refer to this fixture's Log, so they must be gone
        // before the fixture is destroyed. It also lets the next test start with nobody
        // registered.
        TclpRenumberer::Release();
        ClipboardTest::TearDown();
    }
    // The order matters: the prefix "n" is asked first and the empty prefix takes the rest. The
    // other way round, the second numberer would get nothing.
    void RegisterTwo()
    {
        TclpRenumberer::Instance().Register(std::make_unique<TLogNumberer>("n", Log));
        TclpRenumberer::Instance().Register(std::make_unique<TLogNumberer>("", Log));
    }
    static void Add(TclpObjectList& list, const std::string& name)
    {
        list.Add(std::make_unique<TclpObject>(NewLink(name)));
    }
    std::vector<std::string> Log;
    std::unique_ptr<TLink> Outer;
    std::unique_ptr<TLink> Inner;
};

TEST_F(RenumberingTest, EachObjectReachesOneNumbererAndEveryNumbererRunsOnce)
{
    TclpObjectList objects;
    Add(objects, "n1");
    Add(objects, "x");
    Add(objects, "n2");
    objects.Add(std::make_unique<TclpObject>());               // no model object
    TclpRenumberer::Instance().Renumber(Outer.get(), objects); // nobody registered: nothing
    EXPECT_TRUE(Log.empty());
    RegisterTwo();
    TclpRenumberer::Instance().Renumber(Outer.get(), objects);
    // The first numberer takes n1 and n2, which leaves x for the second. The entry without a model
    // object shows up in neither.
    EXPECT_EQ(Log, (std::vector<std::string>{"n@outer: n1 n2", "@outer: x"}));
    Log.clear();
    TclpObjectList none;
    TclpRenumberer::Instance().Renumber(Outer.get(), none);
    // Numberers run even when nothing was collected, so an empty list still yields one entry each.
    EXPECT_EQ(Log, (std::vector<std::string>{"n@outer:", "@outer:"}));
}

TEST_F(RenumberingTest, NestedCollectionRenumbersAtTheOutermostEndWithItsTarget)
{
    RegisterTwo();
    TclpRenumberer& r = TclpRenumberer::Instance();
    TclpObjectList objects;
    Add(objects, "n1");
    // Opens an outer collection at depth 1. The Renumber call after it only nests inside, so its
    // end returns to depth 1 and nothing is logged until EndAll.
    r.BeginAll(Outer.get());
    r.Renumber(Inner.get(), objects);
    EXPECT_TRUE(Log.empty());
    EXPECT_EQ(r.Items(0)->Depth(), 1);
    r.EndAll();
    // The objects were handed in with Inner, but the target of the outermost BeginAll wins.
    EXPECT_EQ(Log, (std::vector<std::string>{"n@outer: n1", "@outer:"}));
    EXPECT_FALSE(r.Items(0)->IsCollecting());
    // One end more than there were beginnings is an assertion failure, not a silent negative
    // depth.
    EXPECT_THROW(r.Items(0)->EndCollect(), EAssertionFailed);
    EXPECT_EQ(r.Items(5), nullptr);
}

TEST_F(RenumberingTest, AFailedOfferStillEndsEveryCollection)
{
    RegisterTwo();
    TclpObjectList objects;
    Add(objects, "n1");
    Add(objects, "boom");
    Add(objects, "n2");
    EXPECT_THROW(TclpRenumberer::Instance().Renumber(Outer.get(), objects), Exception);
    // What was collected before the failure is still renumbered: n1 came before "boom", while n2
    // was not offered any more. The exception reaches the caller all the same.
    EXPECT_EQ(Log, (std::vector<std::string>{"n@outer: n1", "@outer:"}));
    for (int i = 0; i < TclpRenumberer::Instance().Count(); ++i)
        EXPECT_FALSE(TclpRenumberer::Instance().Items(i)->IsCollecting());
}

} // namespace
} // namespace sy::test
