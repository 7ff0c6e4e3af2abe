#include "Persistence/spReader.h"
#include "Persistence/spWriter.h"

#include "spTestSupport.h"

#include <gtest/gtest.h>

using namespace sy;
using namespace sy::test;

namespace
{
Bytes NodeData(int32_t number, const std::string& name, double value)
{
    return Bytes().I32(number).Str(name).F64(value);
}

// Old ids 100 (node) and 200 (leaf): the node links to the leaf and has it
// and an id that is not in the stream as children.
Bytes ClassBlocks()
{
    return Bytes().ClassBlock(100, 1, 1, 0, "TestNode").ClassBlock(200, 2, 1, 0, "TestLeaf");
}
Bytes DataBlocks()
{
    return Bytes()
        .DataBlock(100, kTagNode, 1, 1, 0, NodeData(1, "root", 1.5))
        .DataBlock(200, kTagNode, 1, 1, 0, NodeData(2, "leaf", 2.5))
        .DataBlock(200, kTagLeaf, 2, 1, 0, Bytes().I32(33));
}
Bytes RefBlocks()
{
    return Bytes()
        .RefBlock(100, kTagNode, 1, 1, 0, kKindLink, {200})
        .RefBlock(100, kTagNode, 1, 1, 0, kKindChildren, {200, 999, 0})
        .RootList({100});
}

struct ReadResult
{
    std::vector<TObject*> roots;
    std::vector<TObject*> created;
};

ReadResult ReadAll(const Bytes& b, TspFilerHierarchy& h)
{
    TspReader reader(StreamOf(b), "Test", &h);
    reader.Read(false);
    return {reader.GetRootObjects(), reader.CreatedObjects()};
}

void CheckGraph(const ReadResult& r)
{
    ASSERT_EQ(r.roots.size(), 1u);
    auto* root = dynamic_cast<TTestNode*>(r.roots[0]);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->ClassName(), "TTestNode");
    EXPECT_EQ(root->Number, 1);
    EXPECT_EQ(root->Name, "root");
    EXPECT_EQ(root->Value, 1.5);
    auto* leaf = dynamic_cast<TTestLeaf*>(root->Link);
    ASSERT_NE(leaf, nullptr);
    EXPECT_EQ(leaf->Number, 2);
    EXPECT_EQ(leaf->Name, "leaf");
    EXPECT_EQ(leaf->Extra, 33);
    // the id not in the stream and the null id were dropped
    EXPECT_EQ(root->Children, (std::vector<TTestNode*>{leaf}));
    EXPECT_EQ(r.created.size(), 2u);
}
} // namespace

TEST(spReader, ThreePassesOnAHandBuiltStream)
{
    auto h = MakeTestHierarchy();
    const ReadResult r = ReadAll(Bytes().Append(ClassBlocks()).Append(DataBlocks()).Append(RefBlocks()), *h);
    CheckGraph(r);
    auto* root = static_cast<TTestNode*>(r.roots[0]);
    EXPECT_EQ(root->Log, (std::vector<std::string>{"created", "data TestNode 1.0", "dataread", "loaded"}));
    FreeAll(r.created);
}

TEST(spReader, BlockOrderDoesNotMatter)
{
    auto h = MakeTestHierarchy();
    const ReadResult r = ReadAll(Bytes().Append(RefBlocks()).Append(DataBlocks()).Append(ClassBlocks()), *h);
    CheckGraph(r);
    FreeAll(r.created);
}

TEST(spReader, TheLastRootListCounts)
{
    auto h = MakeTestHierarchy();
    Bytes b = Bytes().Append(ClassBlocks()).Append(DataBlocks()).Append(RefBlocks()).RootList({200, 100});
    const ReadResult r = ReadAll(b, *h);
    ASSERT_EQ(r.roots.size(), 2u);
    EXPECT_EQ(r.roots[0]->ClassName(), "TTestLeaf");
    EXPECT_EQ(r.roots[1]->ClassName(), "TTestNode");
    FreeAll(r.created);
}

TEST(spReader, UnknownClassesAndDuplicateBlocks)
{
    auto h = MakeTestHierarchy();
    Bytes b;
    b.ClassBlock(100, 1, 1, 0, "TestNode").ClassBlock(300, 1, 1, 0, "Unknown");
    b.DataBlock(100, kTagNode, 1, 1, 0, NodeData(1, "first", 0));
    b.DataBlock(100, kTagNode, 1, 1, 0, NodeData(2, "second", 0)); // same identity: ignored
    b.DataBlock(300, kTagNode, 1, 1, 0, NodeData(3, "nobody", 0)); // object never created
    b.RefBlock(100, kTagNode, 1, 1, 0, kKindLink, {300});          // a single reference reads null
    b.I32(42).I32(3).Raw("abc", 3);                                // a foreign block
    b.RootList({300, 100});
    const ReadResult r = ReadAll(b, *h);
    ASSERT_EQ(r.roots.size(), 2u);
    EXPECT_EQ(r.roots[0], nullptr);
    auto* n = static_cast<TTestNode*>(r.roots[1]);
    EXPECT_EQ(n->Name, "first");
    EXPECT_EQ(n->Link, nullptr);
    FreeAll(r.created);
}

TEST(spReader, OlderBlockVersionIsReadByTheMatchingReader)
{
    TspFilerHierarchy h;
    h.RegisterReader(std::make_unique<TTestNodeReader>(1, 3));
    h.RegisterReader(std::make_unique<TTestNodeReader>(1, 1));
    Bytes b;
    b.ClassBlock(1, 1, 1, 3, "TestNode");
    b.DataBlock(1, kTagNode, 1, 1, 1, NodeData(5, "x", 0));
    b.RootList({1});
    const ReadResult r = ReadAll(b, h);
    auto* n = static_cast<TTestNode*>(r.roots.at(0));
    EXPECT_EQ(n->Log.at(1), "data TestNode 1.1");
    EXPECT_EQ(n->Number, 5);
    FreeAll(r.created);
}

TEST(spReader, FailedReadCallsLoadedAndFreesWhatItCreated)
{
    auto h = MakeTestHierarchy();
    TspRefManager& rm = TspRefManager::Instance();
    struct Case
    {
        const char* what;
        Bytes bytes;
    };
    std::vector<Case> cases;
    // a data block above its reader's level ends the read in pass 2
    cases.push_back(
        {"level", Bytes().Append(ClassBlocks()).DataBlock(100, kTagNode, 5, 1, 0, NodeData(1, "", 0))});
    // a damaged reference block ends it in pass 3
    cases.push_back({"damaged", Bytes()
                                    .Append(ClassBlocks())
                                    .Append(DataBlocks())
                                    .Block(2, 100, kTagNode, 1, 1, 0,
                                           Bytes().U32(kKindLink).I32(1).I32(0).I32(1000).U32(200))});
    for (const Case& c : cases)
    {
        const size_t before = rm.Count();
        TTestNodeReader::LoadedCount = 0;
        TspReader reader(StreamOf(c.bytes), "Test", h.get());
        EXPECT_ANY_THROW(reader.Read(false)) << c.what;
        EXPECT_EQ(TTestNodeReader::LoadedCount, 2) << c.what;
        EXPECT_TRUE(reader.CreatedObjects().empty()) << c.what;
        EXPECT_EQ(rm.Count(), before) << c.what;
    }
    // a class block whose level is not its reader's ends the read in pass 1
    TspReader reader(StreamOf(Bytes().ClassBlock(1, 3, 1, 0, "TestNode")), "Test", h.get());
    try
    {
        reader.Read(false);
        FAIL();
    }
    catch (const EspLevelIncompatibilty& e)
    {
        EXPECT_EQ(e.Text(), "Reader nicht kompatibel mit Block.ClassLevel!");
    }
}

TEST(spReader, AStreamWhoseBlocksDoNotFrameItCreatesNothing)
{
    auto h = MakeTestHierarchy();
    TspRefManager& rm = TspRefManager::Instance();
    const Bytes whole = Bytes().Append(ClassBlocks()).Append(DataBlocks()).Append(RefBlocks());
    struct Case
    {
        const char* what;
        Bytes bytes;
    };
    const Case cases[] = {
        // a data or reference block too short for its header, after every
        // class block
        {"short data block", Bytes().Append(whole).I32(1).I32(10).Raw("0123456789", 10)},
        {"short reference block", Bytes().Append(whole).I32(2).I32(0)},
        // the last block runs past the end of the stream
        {"cut block", Bytes().Append(whole).I32(1).I32(40).Raw("0123456789", 10)},
        // the stream ends inside a block's type and size
        {"cut size", Bytes().Append(whole).I32(0).Raw("ab", 2)},
        {"negative size", Bytes().Append(whole).I32(7).I32(-8)},
    };
    for (const Case& c : cases)
    {
        const size_t before = rm.Count();
        TTestNodeReader::LoadedCount = 0;
        TspReader reader(StreamOf(c.bytes), "Test", h.get());
        EXPECT_THROW(reader.Read(false), EspOutOfBlock) << c.what;
        // found before the first object was made: none was created, none
        // had to be loaded and freed again
        EXPECT_EQ(TTestNodeReader::LoadedCount, 0) << c.what;
        EXPECT_TRUE(reader.CreatedObjects().empty()) << c.what;
        EXPECT_EQ(rm.Count(), before) << c.what;
    }
    // the same stream whole reads as before
    const ReadResult r = ReadAll(whole, *h);
    CheckGraph(r);
    FreeAll(r.created);
}

TEST(spReader, ProgressFollowsThePasses)
{
    auto h = MakeTestHierarchy();
    TspReader reader(StreamOf(Bytes().Append(ClassBlocks()).Append(DataBlocks()).Append(RefBlocks())),
                     "Plan.sym", h.get());
    reader.Read(true);
    const TspProgressForm* p = reader.Progress();
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(p->Visible);
    EXPECT_EQ(p->Caption, "SYM-Datei wird geöffnet:");
    EXPECT_EQ(p->CurrentLabel, "Relationen werden gelesen:");
    EXPECT_EQ(p->OverallLabel, "Plan.sym");
    EXPECT_GT(p->CurrentBar, 0);
    EXPECT_GT(p->OverallBar, 0);
    FreeAll(reader.CreatedObjects());
}

namespace
{
// What the progress window shows while the read runs.
struct TShown
{
    std::string Label;
    int Current, Overall;
    bool operator==(const TShown&) const = default;
    friend void PrintTo(const TShown& s, std::ostream* os)
    {
        *os << "{" << s.Label << " " << s.Current << " " << s.Overall << "}";
    }
};
} // namespace

// The window stood at 0 % while the read walked every block of a large
// stream before its first object: the walk moves the current bar by the
// stream's tenths, which starts again at 0 for the objects' own pass; the
// overall bar waits for the objects.
TEST(spReader, TheCurrentBarFollowsTheWalkOverTheBlocksThenThePasses)
{
    struct TRecording final : IspProgressView
    {
        std::vector<TShown> Shown;
        void ProgressChanged(const TspProgressForm& form) override
        {
            if (form.Visible)
                Shown.push_back({form.CurrentLabel, form.CurrentBar, form.OverallBar});
        }
    } view;
    TspProgressForm::SetView(&view);
    struct TUninstall
    {
        ~TUninstall() { TspProgressForm::SetView(nullptr); }
    } uninstall;
    // ten class blocks of 45 bytes, then ten data blocks of 58: 1030 bytes,
    // a bar's tenth is 103 bytes, the overall bar's third 343; every bar
    // looks at the position after the block's type and size
    auto h = MakeTestHierarchy();
    Bytes b;
    for (uint32_t id = 1; id <= 10; ++id)
        b.ClassBlock(id, 1, 1, 0, "TestNode");
    for (uint32_t id = 1; id <= 10; ++id)
        b.DataBlock(id, kTagNode, 1, 1, 0, NodeData(static_cast<int32_t>(id), "n", 0.5));
    ASSERT_EQ(b.Size(), 1030u);
    TspReader reader(StreamOf(b), "Plan.sym", h.get());
    reader.Read(true);
    FreeAll(reader.CreatedObjects());

    const std::string objects = "Objekte werden gelesen:", data = "Daten werden gelesen:",
                      references = "Relationen werden gelesen:";
    // clang-format off
    const std::vector<TShown> expected = {
        {objects, 0, 0},
        // the walk over all twenty blocks, at 8, 143, 233, 323, 413, 516,
        // 632, 748, 864 and 980, then back to 0
        {objects, 1, 0}, {objects, 2, 0}, {objects, 3, 0}, {objects, 4, 0}, {objects, 5, 0},
        {objects, 6, 0}, {objects, 7, 0}, {objects, 8, 0}, {objects, 9, 0}, {objects, 10, 0},
        {objects, 0, 0},
        // the class blocks: the current bar at 8, 143, 233, 323 and 413, the
        // overall one at 8 and 368
        {objects, 1, 1}, {objects, 2, 1}, {objects, 3, 1}, {objects, 4, 1}, {objects, 4, 2}, {objects, 5, 2},
        // the data blocks from the thresholds 103 and 343 on
        {data, 0, 2}, {data, 1, 3}, {data, 2, 3}, {data, 3, 3}, {data, 4, 3}, {data, 5, 4},
        {data, 6, 4}, {data, 7, 4}, {data, 8, 4}, {data, 9, 4},
        // no reference blocks
        {references, 0, 4}};
    // clang-format on
    EXPECT_EQ(view.Shown, expected);
    EXPECT_FALSE(reader.Progress()->Visible);
}

// ---------------------------------------------------------------------------

TEST(spWriter, WritesTheBlockFormat)
{
    auto h = MakeTestHierarchy();
    TTestLeaf leaf;
    leaf.Number = 7;
    leaf.Name = "ä";
    leaf.Value = 0.5;
    leaf.Extra = 9;
    leaf.Link = &leaf;
    TspMemoryStream out(0);
    TspStreamWriter w(out, h.get());
    EXPECT_TRUE(w.WriteObject(&leaf));
    EXPECT_TRUE(w.WriteObject(&leaf)); // written once
    w.AddRoot(&leaf);
    w.Flush();
    const uint32_t id = TspRefManager::Instance().GetId(&leaf);
    Bytes expected;
    expected.ClassBlock(id, 2, 1, 0, "TestLeaf");
    expected.DataBlock(id, kTagNode, 1, 1, 0, Bytes().I32(7).Str("\xE4").F64(0.5));
    expected.DataBlock(id, kTagLeaf, 2, 1, 0, Bytes().I32(9));
    expected.RefBlock(id, kTagNode, 1, 1, 0, kKindLink, {id});
    expected.RootList({id});
    EXPECT_EQ(out.Memory()->Bytes(), expected.v);
}

// Each level's blocks carry the minor of that level's filer (the major stays
// the class's): a reader that chooses a base level's layout by the block's
// minor would otherwise take the class's minor for the level's.
TEST(spWriter, EachLevelCarriesItsOwnFilersMinor)
{
    TspFilerHierarchy h;
    h.RegisterReader(std::make_unique<TTestNodeReader>(1, 3));
    h.RegisterReader(std::make_unique<TTestLeafReader>(1, 0));
    h.RegisterWriter(std::make_unique<TTestNodeWriter>(1, 3));
    h.RegisterWriter(std::make_unique<TTestLeafWriter>(1, 0));
    TTestLeaf leaf;
    leaf.Number = 4;
    leaf.Name = "W";
    leaf.Value = 2.0;
    leaf.Extra = 12;
    leaf.Link = &leaf;
    TspMemoryStream out(0);
    {
        TspStreamWriter w(out, &h);
        EXPECT_TRUE(w.WriteObject(&leaf));
        w.AddRoot(&leaf);
        w.Flush();
    }
    const uint32_t id = TspRefManager::Instance().GetId(&leaf);
    Bytes expected;
    expected.ClassBlock(id, 2, 1, 0, "TestLeaf");
    expected.DataBlock(id, kTagNode, 1, 1, 3, Bytes().I32(4).Str("W").F64(2.0));
    expected.DataBlock(id, kTagLeaf, 2, 1, 0, Bytes().I32(12));
    expected.RefBlock(id, kTagNode, 1, 1, 3, kKindLink, {id});
    expected.RootList({id});
    EXPECT_EQ(out.Memory()->Bytes(), expected.v);
    // and the levels are read back by their own readers
    TspReader reader(std::make_unique<TspMemoryStream>(out.Memory()->Bytes()), "Test", &h);
    reader.Read(false);
    std::vector<TObject*> created = reader.CreatedObjects();
    ASSERT_EQ(created.size(), 1u);
    auto* copy = dynamic_cast<TTestLeaf*>(created[0]);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Number, 4);
    EXPECT_EQ(copy->Extra, 12);
    EXPECT_EQ(copy->Link, copy);
    EXPECT_EQ(copy->Log, (std::vector<std::string>{"created", "data TestNode 1.3", "leafdata 1.0", "dataread", "loaded"}));
    FreeAll(created);
}

TEST(spWriter, RoundTripGivesTheSameGraph)
{
    auto h = MakeTestHierarchy();
    TTestNode root;
    root.Number = 1;
    root.Name = "root";
    root.Value = 1.5;
    TTestLeaf leaf;
    leaf.Number = 2;
    leaf.Name = "leaf";
    leaf.Value = 2.5;
    leaf.Extra = 33;
    root.Link = &leaf;
    root.Children = {&leaf};
    TspMemoryStream out(0);
    TspStreamWriter w(out, h.get());
    w.WriteObject(&root);
    w.WriteReferenced(true);
    w.AddRoot(&root);
    w.Flush();
    auto copy = std::make_unique<TspMemoryStream>(out.Memory()->Bytes());
    TspReader reader(std::move(copy), "Test", h.get());
    reader.Read(false);
    ReadResult r{reader.GetRootObjects(), reader.CreatedObjects()};
    CheckGraph(r);
    EXPECT_NE(r.roots[0], &root);
    FreeAll(r.created);
}

TEST(spWriter, WriteReferencedFollowsCyclesOnce)
{
    auto h = MakeTestHierarchy();
    TTestNode a, b, c;
    a.Link = &b;
    b.Link = &c;
    struct TLogWriter : TspWriter
    {
        using TspWriter::TspWriter;
    } w(h.get());
    w.WriteObject(&a);
    EXPECT_TRUE(w.BlockWriter().IsWritten(TspRefManager::Instance().GetId(&a)));
    w.WriteReferenced(true);
    for (TTestNode* n : {&b, &c})
        EXPECT_TRUE(w.BlockWriter().IsWritten(TspRefManager::Instance().GetId(n)));
    TTestNode d;
    c.Link = &d;
    w.WriteReferenced(true); // a second call does nothing
    EXPECT_FALSE(w.BlockWriter().IsWritten(TspRefManager::Instance().GetId(&d)));

    // without closure the pending references are only dropped
    TspWriter w2(h.get());
    w2.WriteObject(&a);
    w2.WriteReferenced(false);
    EXPECT_FALSE(w2.BlockWriter().IsWritten(TspRefManager::Instance().GetId(&b)));
    EXPECT_TRUE(w2.BlockWriter().TakePendingReferences().empty());
}

TEST(spWriter, UnregisteredOrUnknownObjectsAreNotWritten)
{
    auto h = MakeTestHierarchy();
    struct TOther : TObject{SY_CLASS(TOther, TObject)} other;
    TspWriter w(h.get());
    EXPECT_FALSE(w.WriteObject(&other));
    TspRefManager::Instance().Register(&other);
    EXPECT_FALSE(w.WriteObject(&other));
    TspRefManager::Instance().Unregister(&other);
    TTestNode node;
    EXPECT_FALSE(w.WriteObjectVersion(&node, 1, 7));
    EXPECT_TRUE(w.WriteObjectVersion(&node, 1, 0));
}

TEST(spReader, ProgressThresholds)
{
    TspProgressForm p;
    p.Start("Plan", 100);
    EXPECT_EQ(p.CurrentLabel, "Objekte werden gelesen:");
    struct Step
    {
        int64_t position;
        int current, overall;
    };
    // thresholds start at 0 and grow by T div 10 and T div 3 per step
    for (const Step s : {Step{5, 1, 1}, Step{8, 1, 1}, Step{12, 2, 1}, Step{34, 3, 2}, Step{35, 4, 2}})
    {
        p.Update(s.position);
        EXPECT_EQ(p.CurrentBar, s.current) << s.position;
        EXPECT_EQ(p.OverallBar, s.overall) << s.position;
    }
    p.Phase(2);
    EXPECT_EQ(p.CurrentLabel, "Daten werden gelesen:");
    EXPECT_EQ(p.CurrentBar, 0);
    p.Update(10); // threshold is T div 10 again: not passed
    EXPECT_EQ(p.CurrentBar, 0);
    p.Update(11);
    EXPECT_EQ(p.CurrentBar, 1);
    TspProgressForm empty;
    empty.Start("x", 0);
    empty.Update(50);
    EXPECT_EQ(empty.CurrentBar, 0);
}
