/*
 * Exercises wall attributes in painting, in the keyed list of a wall, in updates and in reading. A
 * small attribute class with its own reader stands in for an extension, and the fixture registers
 * that reader so that a "TEST_ATTRIB" class block becomes a live object. A painter and an updater
 * that merely note their calls show what the shared managers invoke. The record tests then follow
 * an attribute from its blocks into the wall that owns it.
 */
#include "Model/modWallAttribPainters.h"
#include "Model/modWallAttribs.h"
#include "Model/modWallFilers.h"
#include "modTestSupport.h"
#include "v2d/Render/v2dCanvas.h"
#include "v2d/Render/v2dRecordingCanvas.h"
#include "v2d/v2dViewManager.h"

namespace sy::test
{
namespace
{

// A concrete attribute, as an extension would define one.
class TTestAttrib : public TmodWallAttrib
{
    SY_CLASS(TTestAttrib, TmodWallAttrib)
public:
    // The copy takes over the key alone. Taken starts again at 0, and the copy is not attached to
    // a wall here.
    std::unique_ptr<TmodWallAttrib> Clone() const override
    {
        auto c = std::make_unique<TTestAttrib>();
        c->Key = Key;
        return c;
    }
    // The tag is tested first, so a block with another tag is turned down before anything is read
    // from it.
    bool ReadItem(uint32_t tag, IspDataBlockReader& reader) override
    {
        return tag == 0x10000077 && reader.ReadInteger(Taken);
    }
    int32_t Taken = 0;
};

// Ties the class name in the stream to TTestAttrib. Both read methods answer false because the
// class adds no blocks of its own: the key and the wall reference in the tests are level 1 blocks,
// while the class block says level 2.
class TTestAttribReader : public TmodWallAttribReader
{
    SY_CLASS(TTestAttribReader, TmodWallAttribReader)
public:
    TTestAttribReader() : TmodWallAttribReader(TTestAttrib::StaticClass(), "TEST_ATTRIB", 1, 0) {}
    std::unique_ptr<TObject> CreateInstance(const TspClassBlock&) override
    {
        return std::make_unique<TTestAttrib>();
    }
    bool ReadData(TspDataBlock&, TObject*) override { return false; }
    bool ReadReferences(TspRefBlock&, TObject*) override { return false; }
};

class TCountingUpdater : public TmodWallAttribUpdater
{
public:
    explicit TCountingUpdater(int& runs) : fRuns(runs) {}
    void Update(TmodShellObject& wall) override
    {
        // Counted before the nested call, so a nested run that did get through would push the
        // count past 1.
        ++fRuns;
        // A nested run does nothing.
        TmodWallAttribUpdaterList::Instance().UpdateWall(wall);
    }

private:
    int& fRuns;
};

class WallAttribsTest : public ModelTest
{
protected:
    void SetUp() override
    {
        // The base fixture comes first, then the extra reader joins its hierarchy. Without it
        // "TEST_ATTRIB" would have no reader.
        ModelTest::SetUp();
        Hierarchy.RegisterReader(std::make_unique<TTestAttribReader>());
    }
};

// Notes every attribute it is asked to paint, with the owner it was given.
class TTestAttribPainter : public TvisPainter
{
    SY_CLASS(TTestAttribPainter, TvisPainter)
public:
    explicit TTestAttribPainter(std::vector<std::pair<TObject*, TObject*>>& painted)
        : TvisPainter(TTestAttrib::StaticClass(), true), fPainted(painted)
    {
    }
    void PaintObject(TObject* object, Tv2dViewManager&, TObject* owner, TvisPainterList&) override
    {
        fPainted.emplace_back(object, owner);
    }

private:
    std::vector<std::pair<TObject*, TObject*>>& fPainted;
};

// Walls had no painter for their attributes: an attribute with a painter of
// its own under the wall's key was never drawn.
TEST_F(WallAttribsTest, TheAttributePainterPaintsEachAttributeWithTheWallAsOwner)
{
    // Static because the registered painter keeps a reference to the vector and belongs to the
    // manager, which outlives this test. It is cleared in case the test runs more than once in a
    // process.
    static std::vector<std::pair<TObject*, TObject*>> painted;
    painted.clear();
    const char* const key = "~.AttribProbe";
    TvisPainterManager::Instance().RegisterPainter(key, std::make_unique<TTestAttribPainter>(painted));
    // Both painters share one key: this one handles the wall and passes its attributes on, and the
    // probe above notes them.
    TvisPainterManager::Instance().RegisterPainter(key, std::make_unique<TmodWallAttribsPainter>(key));

    auto wall = wCreate<TWall>();
    std::vector<TmodWallAttrib*> attributes;
    for (uint32_t k : {3u, 7u})
    {
        auto a = std::make_unique<TTestAttrib>();
        a->Key = k;
        // The raw pointer is noted before the move, since the list owns the attribute afterwards.
        // The keys 3 and 7 must differ, or the second attribute would replace the first.
        attributes.push_back(a.get());
        wall->GetAttributes().Add(std::move(a));
    }
    Tv2dRecordingCanvas device(dkScreen, 100, 100);
    Tv2dCanvas canvas(device, dkScreen);
    auto vm = Tv2dViewManager::CreateForScreen(canvas);
    auto list = TvisPainterManager::Instance().CreatePainterList(key);
    list->Paint(wall.get(), *vm);
    ASSERT_EQ(painted.size(), 2u);
    for (size_t i = 0; i < 2; ++i)
    {
        EXPECT_EQ(painted[i].first, attributes[i]);
        EXPECT_EQ(painted[i].second, wall.get());
    }
}

TEST_F(WallAttribsTest, AddReplacesTheAttributeOfTheSameKeyAndPurgeDropsUnattached)
{
    auto wall = wCreate<TWall>();
    TmodWallAttribList& list = wall->GetAttributes();
    auto a = std::make_unique<TTestAttrib>();
    a->Key = 5;
    list.Add(std::move(a));
    auto b = std::make_unique<TTestAttrib>();
    b->Key = 5;
    TTestAttrib* second = b.get();
    list.Add(std::move(b));
    // Key 5 was added twice, yet one entry is left and it is the later one.
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Find(5), second);
    EXPECT_EQ(second->GetWall(), wall.get());
    // Detaching does not take the attribute out of the list; it stays there until Purge drops it.
    second->SetWall(nullptr);
    list.Purge();
    EXPECT_EQ(list.Count(), 0);
}

TEST_F(WallAttribsTest, UpdatersRunOnceAndNotNested)
{
    int runs = 0;
    TmodWallAttribUpdaterList::Instance().Add(std::make_unique<TCountingUpdater>(runs));
    auto wall = wCreate<TWall>();
    TmodWallAttribUpdaterList::Instance().UpdateWall(*wall);
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(TmodWallAttribUpdaterList::Instance().IsUpdating());
    // With no update open, EndUpdate has nothing to close and asserts, so begin and end must be
    // balanced.
    EXPECT_THROW(TmodWallAttribUpdaterList::Instance().EndUpdate(), EAssertionFailed);
}

TEST_F(WallAttribsTest, AttributesTravelWithTheWallRecord)
{
    TWall32Record r;
    r.Attributes = {50};
    Bytes b;
    r.Emit(b);
    // The tag is the one TTestAttrib::ReadItem accepts. The block belongs to the wall's record and
    // carries its level 3 and version 3.2.
    b.DataBlock(r.Id, 0x10000077, 3, 3, 2, Bytes().I32(42));
    b.ClassBlock(50, 2, 1, 0, "TEST_ATTRIB");
    // The key 9 arrives in a block of its own, and the lookup with Find(9) below depends on it.
    b.DataBlock(50, kWallAttribTag, 1, 1, 0, Bytes().U32(9));
    b.RefBlock(50, kWallAttribTag, 1, 1, 0, kWallAttribWallKind, {r.Id});
    auto read = Read(b);
    auto* wall = read.First<TWall>();
    ASSERT_TRUE(wall);
    ASSERT_EQ(wall->GetAttributes().Count(), 1);
    auto* attribute = dynamic_cast<TTestAttrib*>(wall->GetAttributes().Find(9));
    ASSERT_TRUE(attribute);
    EXPECT_EQ(attribute->GetWall(), wall);
    EXPECT_EQ(read.All<TTestAttrib>().size(), 0u); // owned by the wall
    // The data block arrived before the reference: no attribute took it then.
    EXPECT_EQ(attribute->Taken, 0);
}

TEST_F(WallAttribsTest, AnAttributeNamedByTwoWallsIsOwnedOnce)
{
    // Regression: both walls appended the same attribute and freed it.
    TWall32Record a, c;
    // The second wall needs its own id, or the two records would describe the same object.
    c.Id = 11;
    a.Attributes = c.Attributes = {50};
    Bytes b;
    a.Emit(b);
    c.Emit(b);
    b.ClassBlock(50, 2, 1, 0, "TEST_ATTRIB");
    b.DataBlock(50, kWallAttribTag, 1, 1, 0, Bytes().U32(9));
    auto read = Read(b);
    auto walls = read.All<TWall>();
    ASSERT_EQ(walls.size(), 2u);
    // The counts must be 1 and 0 in either order; 2 in total would mean two owners for one
    // attribute.
    EXPECT_EQ(walls[0]->GetAttributes().Count() + walls[1]->GetAttributes().Count(), 1);
}

TEST_F(WallAttribsTest, AttributeReferenceToAnythingButAShellObjectFails)
{
    TmodWallAttribReader reader;
    TTestAttrib attribute;
    auto level = std::make_unique<TgeoLevel>(nullptr);
    auto block = std::make_unique<TspRefBlock>(1, kWallAttribTag, 1);
    block->Kind = kWallAttribWallKind;
    // The id belongs to a live level, so the refusal concerns its class and not an id that names
    // nothing.
    block->Ids.Append(IdOf(level.get()));
    EXPECT_FALSE(reader.ReadReferences(*block, &attribute));
    EXPECT_EQ(attribute.GetWall(), nullptr);
}

} // namespace
} // namespace sy::test
