/*
 * Checks how a TspFilerHierarchy stores readers and writers and picks one for an object or block.
 * Some tests fill an empty hierarchy with chosen versions, others take the one from
 * MakeTestHierarchy; both compare the answers with the raw pointers of registered filers.
 * Registration takes over a unique_ptr, so those pointers are good while the hierarchy lives. The
 * tests then go on to dispatch by class level, writing from base to own class, and what the base
 * filers do when nothing overrides them.
 */
#include "Persistence/spFilers.h"
#include "Persistence/spWriter.h"

#include "spTestSupport.h"

#include <gtest/gtest.h>

using namespace sy;
using namespace sy::test;

namespace
{
// Class and signature are fixed and the version is free, so lookups among these readers differ by
// version alone. It overrides no reading, because the tests just compare addresses.
class TSigReader : public TspObjectReader
{
    SY_CLASS(TSigReader, TspObjectReader)
public:
    TSigReader(int32_t major, int32_t minor) : TspObjectReader(TTestNode::StaticClass(), "Sig", major, minor)
    {
    }
};

std::unique_ptr<TspClassBlock> ClassBlock(const std::string& sig, int32_t major, int32_t minor)
{
    // The callers dereference the returned pointer within the call; the temporary lives until the
    // end of that full expression.
    auto b = std::make_unique<TspClassBlock>(1, 0, 1);
    b->Signature = sig;
    b->SetVersion(major, minor);
    return b;
}
} // namespace

TEST(spFilers, ReaderChosenByVersion)
{
    TspFilerHierarchy h;
    auto* r10 = h.RegisterReader(std::make_unique<TSigReader>(1, 0));
    auto* r12 = h.RegisterReader(std::make_unique<TSigReader>(1, 2));
    auto* r15 = h.RegisterReader(std::make_unique<TSigReader>(1, 5));
    auto* r20 = h.RegisterReader(std::make_unique<TSigReader>(2, 0));
    struct Case
    {
        int32_t major, minor;
        TspObjectReader* expected;
    };
    // The major version must match. Within it the lowest minor that is not below the block's wins,
    // so 1.1 goes to 1.2 and 1.4 to 1.5. If there is none, the highest minor is taken, so 1.9 goes
    // to 1.5 and 2.3 to 2.0. Major 3 has no reader at all.
    for (const Case c : {Case{1, 0, r10}, Case{1, 1, r12}, Case{1, 2, r12}, Case{1, 4, r15}, Case{1, 5, r15},
                         Case{1, 9, r15}, Case{2, 3, r20}, Case{3, 0, nullptr}})
    {
        EXPECT_EQ(h.FindReaderForClassBlock(*ClassBlock("Sig", c.major, c.minor)), c.expected)
            << c.major << "." << c.minor;
    }
    EXPECT_EQ(h.FindReaderForClassBlock(*ClassBlock("sig", 1, 0)), nullptr); // case-sensitive

    TTestNode node;
    TspDataBlock d(1, 0, 1);
    d.SetVersion(1, 4);
    // For an object the version comes from the data block, and the same rule applies: 1.4 goes to
    // 1.5.
    EXPECT_EQ(h.FindReaderForObject(&node, d), r15);
    EXPECT_EQ(h.FindReaderForObject(nullptr, d), nullptr);
    // A second reader for the same class, signature and version would make the choice ambiguous,
    // so registration raises.
    EXPECT_THROW(h.RegisterReader(std::make_unique<TSigReader>(1, 2)), EAssertionFailed);
}

TEST(spFilers, ReadersRegisteredLaterAreFoundByTheSameQuestions)
{
    // the answers are kept between questions: a reader registered after a
    // question must still be found by the next one
    TspFilerHierarchy h;
    auto* r10 = h.RegisterReader(std::make_unique<TSigReader>(1, 0));
    TTestNode node;
    TspDataBlock d(1, 0, 1);
    d.SetVersion(1, 4);
    for (int round = 0; round < 2; ++round)
    {
        // With 1.0 alone registered, 1.4 falls back to it. The second round repeats the questions
        // so that kept answers are used too, the nullptr for 2.0 among them.
        EXPECT_EQ(h.FindReaderForClassBlock(*ClassBlock("Sig", 1, 4)), r10);
        EXPECT_EQ(h.FindReaderForObject(&node, d), r10);
        EXPECT_EQ(h.FindReaderForClassBlock(*ClassBlock("Sig", 2, 0)), nullptr);
    }
    auto* r14 = h.RegisterReader(std::make_unique<TSigReader>(1, 4));
    auto* r20 = h.RegisterReader(std::make_unique<TSigReader>(2, 0));
    // Registering must drop both kinds of kept answer: the fallback r10, now beaten by an exact
    // 1.4, and the nullptr for 2.0.
    EXPECT_EQ(h.FindReaderForClassBlock(*ClassBlock("Sig", 1, 4)), r14);
    EXPECT_EQ(h.FindReaderForObject(&node, d), r14);
    EXPECT_EQ(h.FindReaderForClassBlock(*ClassBlock("Sig", 2, 0)), r20);
    // another class asks its own question
    TTestLeaf leaf;
    EXPECT_EQ(h.FindReaderForObject(&leaf, d), nullptr);
}

TEST(spFilers, ReaderRegisteredBeforeItsBaseEndsUpBelowIt)
{
    TspFilerHierarchy h;
    auto* leaf = h.RegisterReader(std::make_unique<TTestLeafReader>());
    // With no reader for its base known yet, the leaf reader hangs directly below the root.
    // Registering the node reader moves it down, so a level is not final while readers are still
    // being added.
    EXPECT_EQ(leaf->Level(), 1);
    auto* node = h.RegisterReader(std::make_unique<TTestNodeReader>());
    EXPECT_EQ(node->Level(), 1);
    EXPECT_EQ(leaf->Level(), 2);
    EXPECT_EQ(leaf->ParentFiler(), node);
    EXPECT_EQ(node->ParentFiler(), &h.RootReader());
}

TEST(spFilers, LevelDispatch)
{
    auto h = MakeTestHierarchy();
    TTestLeaf leaf;
    // Index 1 is the leaf reader and index 0 the node reader; this rests on the order in
    // MakeTestHierarchy.
    auto* leafReader = h->Readers()[1];
    TspDataBlock level1(1, kTagNode, 1), level2(1, kTagLeaf, 2), level3(1, kTagLeaf, 3);
    level1.WritableData().WriteInteger(5);
    level1.WritableData().WriteString("n");
    level1.WritableData().WriteDouble(2.5);
    level2.WritableData().WriteInteger(9);
    // Writing leaves the position behind the last value, so reading needs the blocks rewound.
    level1.Rewind();
    level2.Rewind();
    // The leaf reader is passed for both blocks; level 1 is handed up to its parent, as the log
    // below shows.
    EXPECT_TRUE(h->ReadBlockAtLevel(leafReader, level1, &leaf));
    EXPECT_TRUE(h->ReadBlockAtLevel(leafReader, level2, &leaf));
    EXPECT_EQ(leaf.Number, 5);
    EXPECT_EQ(leaf.Extra, 9);
    EXPECT_EQ(leaf.Log, (std::vector<std::string>{"data TestNode 1.0", "leafdata 1.0"}));
    try
    {
        // The leaf reader stands at level 2, so a block of level 3 lies deeper than its chain and
        // raises.
        h->ReadBlockAtLevel(leafReader, level3, &leaf);
        FAIL() << "no exception";
    }
    catch (const EspLevelIncompatibilty& e)
    {
        EXPECT_EQ(e.Text(), "Reader nicht kompatibel mit Block.ClassLevel!");
    }
    // a block of level 0 would reach the root reader, whose reading is a
    // broken contract: from a damaged file it reached the assertion; it is
    // not read, data or references
    TspDataBlock level0(1, 0, 0);
    EXPECT_FALSE(h->ReadBlockAtLevel(leafReader, level0, &leaf));
    TspRefBlock refs0(1, 0, 0);
    EXPECT_FALSE(h->ReadRefBlockAtLevel(leafReader, refs0, &leaf));
    // below level 0 nothing reads it
    TspDataBlock below(1, 0, -1);
    EXPECT_FALSE(h->ReadBlockAtLevel(leafReader, below, &leaf));
}

TEST(spFilers, FindReaderForObjectWalksUpToTheBlockLevel)
{
    auto h = MakeTestHierarchy();
    TTestLeaf leaf;
    TspDataBlock d(1, kTagNode, 1);
    d.SetVersion(1, 0);
    EXPECT_EQ(h->FindReaderForObject(&leaf, d), h->Readers()[0]);
    d.ClassLevel = 2;
    EXPECT_EQ(h->FindReaderForObject(&leaf, d), h->Readers()[1]);
    // A level deeper than the object's class still answers the class's own reader; it is
    // ReadBlockAtLevel that refuses such a block.
    d.ClassLevel = 7;
    EXPECT_EQ(h->FindReaderForObject(&leaf, d), h->Readers()[1]);
}

TEST(spFilers, NewestWriterWinsWhateverTheOrder)
{
    for (bool newerFirst : {false, true})
    {
        TspFilerHierarchy h;
        std::unique_ptr<TspObjectWriter> w10 = std::make_unique<TTestNodeWriter>(1, 0);
        std::unique_ptr<TspObjectWriter> w11 = std::make_unique<TTestNodeWriter>(1, 1);
        // Taken before the move, which leaves w11 empty.
        TspObjectWriter* expected = w11.get();
        if (newerFirst)
        {
            h.RegisterWriter(std::move(w11));
            h.RegisterWriter(std::move(w10));
        }
        else
        {
            h.RegisterWriter(std::move(w10));
            h.RegisterWriter(std::move(w11));
        }
        TTestNode node;
        EXPECT_EQ(h.FindWriterFor(&node), expected);
        // A lookup with a version is exact: 1.0 stays reachable beside 1.1, and 1.2 gets nullptr
        // instead of the nearest writer.
        EXPECT_EQ(h.FindWriter(&node, 1, 0)->Minor(), 0);
        EXPECT_EQ(h.FindWriter(&node, 1, 2), nullptr);
        // No reader is registered yet, so what the 1.1 writer produces could not be read back.
        EXPECT_FALSE(h.CanReadBack(&node));
        h.RegisterReader(std::make_unique<TTestNodeReader>(1, 1));
        EXPECT_TRUE(h.CanReadBack(&node));
    }
}

TEST(spFilers, WriterLevelsFromBaseToOwnClass)
{
    auto h = MakeTestHierarchy();
    TTestLeaf leaf;
    EXPECT_TRUE(h->HasWriterLevel(TTestNodeWriter::StaticClass(), &leaf));
    TTestNode node;
    EXPECT_FALSE(h->HasWriterLevel(TTestLeafWriter::StaticClass(), &node));

    // Notes levels and integer tags and drops the values, so the order of the calls can be
    // compared without a stream.
    struct TRecordingWriter : TspBlockWriter
    {
        void BeginLevel(int32_t level, int32_t minor) override
        {
            TspBlockWriter::BeginLevel(level, minor);
            Levels.push_back(level);
        }
        void WriteInteger(uint32_t tag, int32_t, int32_t) override { Tags.push_back(tag); }
        std::vector<int32_t> Levels;
        std::vector<uint32_t> Tags;
    } bw;
    h->WriteObjectLevels(h->FindWriterFor(&leaf), &leaf, bw);
    // The base level comes first, and each level writes its integer under its own tag.
    EXPECT_EQ(bw.Levels, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(bw.Tags, (std::vector<uint32_t>{kTagNode, kTagLeaf}));
}

TEST(spFilers, BaseFilersAreContractViolations)
{
    TspObjectReader r(TTestNode::StaticClass(), "X", 1, 0);
    TspDataBlock d(1, 0, 1);
    TspRefBlock rb(1, 0, 1);
    TTestNode node;
    try
    {
        r.ReadData(d, &node);
        FAIL();
    }
    catch (const EAssertionFailed& e)
    {
        EXPECT_EQ(e.Text(), "TspObjectReader implementiert Resolve und Rebuild nicht!");
    }
    // a reader with no references of its own does not read a damaged
    // file's reference block at its level: no assertion for file content
    EXPECT_FALSE(r.ReadReferences(rb, &node));
    EXPECT_EQ(r.CreateInstance(TspClassBlock(1, 0, 1)), nullptr);
    TspObjectWriter w(TTestNode::StaticClass(), "X", 1, 0);
    try
    {
        w.Write(&node);
        FAIL();
    }
    catch (const EAssertionFailed& e)
    {
        EXPECT_EQ(e.Text(), "TspObjectWriter implementiert Write nicht!");
    }
    EXPECT_EQ(r.GetSignature(&node), "X");
    TTestLeaf leaf;
    EXPECT_EQ(r.GetSignature(&leaf), ""); // exact class only
}
