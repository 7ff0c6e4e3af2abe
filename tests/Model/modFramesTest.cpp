/*
 * Checks a frame's defaults, its stored form and its behaviour under translation, copying and
 * spatial indexing. The fixture registers the root and frame classes in one hierarchy, which
 * reader and writer then share. ReadBlock hands a single block straight to TFrameReader, which
 * makes truncated data easy to try, while ReadStream sends a whole stream through TspReader.
 */
#include "Model/modFrames.h"
#include "Persistence/spBlocks.h"
#include "Persistence/spReader.h"
#include "Persistence/spWriter.h"
#include "Root/wRoot.h"
#include "Root/wSpatial.h"
#include "syBlockBytes.h"

#include <gtest/gtest.h>

using namespace sy;
using namespace sy::test;

namespace
{
class FrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterRoot(Hierarchy);
        RegisterFrames(Hierarchy);
    }
    void TearDown() override { UnregisterRoot(); }
    // Returns the reader's verdict on one hand-made block. The rewind is needed because writing
    // leaves the position behind the data.
    bool ReadBlock(TFrame& frame, uint32_t tag, const Bytes& data)
    {
        TFrameReader reader;
        TspDataBlock block(1, tag, 3);
        block.WritableData().WriteBuffer(data.v.data(), static_cast<int64_t>(data.v.size()));
        block.Rewind();
        return reader.ReadData(block, &frame);
    }
    // The caller owns the frame returned, which is null if the stream held none. If it held
    // several, reset would free the earlier ones and keep the last.
    std::unique_ptr<TFrame> ReadStream(const Bytes& b)
    {
        TspReader reader(StreamOf(b), "test", &Hierarchy);
        reader.Read();
        std::unique_ptr<TFrame> frame;
        for (TObject* o : reader.CreatedObjects())
            if (auto* f = dynamic_cast<TFrame*>(o))
                frame.reset(f);
        if (frame)
            frame->GetTimeStamp().Unlock();
        return frame;
    }
    TspFilerHierarchy Hierarchy;
};
} // namespace

TEST_F(FrameTest, ANewFrameHasTheStandardDepictionAnEmptyRectAndItsFacets)
{
    auto f = wCreate<TFrame>();
    EXPECT_EQ(f->Depiction(), "Standard");
    EXPECT_TRUE(f->Text().empty());
    // Emptiness shows as a minimum above the maximum, which differs from a rectangle of zero size.
    EXPECT_GT(f->Rect().MinX, f->Rect().MaxX); // empty
    std::string d;
    f->GetDescription(d);
    EXPECT_EQ(d, "Rahmen");
    // The frame answers these facet kinds with itself; the kinds in the next loop give null.
    for (int kind : {1, 5, 10, 16})
        EXPECT_EQ(f->QueryFacet(kind, nullptr), f.get()) << kind;
    for (int kind : {0, 2, 11})
        EXPECT_EQ(f->QueryFacet(kind, nullptr), nullptr) << kind;
}

TEST_F(FrameTest, LengthsAreStoredInTenthsOfAMillimetreRoundedHalfToEven)
{
    // 2.71828 * 10000 = 27182.8 is stored as 27183 and comes back as 2.7183, so a save drops
    // digits beyond the fourth decimal.
    EXPECT_EQ(FrameLengthToStored(2.71828), 27183);
    EXPECT_DOUBLE_EQ(FrameLengthFromStored(27183), 2.7183);
    EXPECT_EQ(FrameLengthToStored(0.00005), 0);       // 0.5 goes to the even 0
    EXPECT_EQ(FrameLengthToStored(1e12), 2147483647); // clamped, not undefined
}

TEST_F(FrameTest, RectBlockSucceedsOnlyWhenComplete)
{
    auto f = wCreate<TFrame>();
    // Differs from the box read next, so a reader that set nothing would be noticed.
    f->SetRect(1, 1, 2, 2);
    // corners in either order span the same box
    EXPECT_TRUE(
        ReadBlock(*f, kFrameRectTag, Bytes().Str("Bestand").I32(30000).I32(-10000).I32(10000).I32(20000)));
    // The integers are x, y, x, y: (3, -1) and (1, 2) give x from 1 to 3 and y from -1 to 2.
    EXPECT_DOUBLE_EQ(f->Rect().MinX, 1);
    EXPECT_DOUBLE_EQ(f->Rect().MinY, -1);
    EXPECT_DOUBLE_EQ(f->Rect().MaxX, 3);
    EXPECT_DOUBLE_EQ(f->Rect().MaxY, 2);
    EXPECT_EQ(f->Depiction(), "Bestand");
    // ends after the second integer: rectangle unchanged, failure
    EXPECT_FALSE(ReadBlock(*f, kFrameRectTag, Bytes().Str("X").I32(0).I32(0)));
    // Still the 3 from the block before, not the 0 of the truncated one.
    EXPECT_DOUBLE_EQ(f->Rect().MaxX, 3);
    // A text block holds two strings and the second is the text; with one string the read fails.
    EXPECT_TRUE(ReadBlock(*f, kFrameTextTag, Bytes().Str("ignored").Str("Achse A")));
    EXPECT_EQ(f->Text(), "Achse A");
    EXPECT_FALSE(ReadBlock(*f, kFrameTextTag, Bytes().Str("only one")));
    EXPECT_FALSE(ReadBlock(*f, 0x10000002, Bytes().Str("x")));
}

TEST_F(FrameTest, WriterEmitsWhatTheReaderAccepts)
{
    Bytes b;
    b.ClassBlock(3, 3, 1, 0, "wFrame");
    b.DataBlock(3, kFrameTextTag, 3, 1, 0, Bytes().Str("").Str("Treppe"));
    b.DataBlock(3, kFrameRectTag, 3, 1, 0, Bytes().Str("Standard").I32(0).I32(0).I32(27183).I32(5000));
    b.RootList({3});
    std::unique_ptr<TFrame> read = ReadStream(b);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->Text(), "Treppe");
    EXPECT_DOUBLE_EQ(read->Rect().MaxX, 2.7183);

    // Finer than the stored resolution on purpose: the second read must show the rounded 2.7183,
    // not 2.71828.
    read->SetRect(0, 0, 2.71828, 0.5);
    TspMemoryStream out;
    {
        TspStreamWriter writer(out, &Hierarchy);
        writer.WriteObject(read.get());
        // Flushed and closed before the size of out is taken, so no buffered bytes are missing
        // from the copy.
        writer.Flush();
    }
    Bytes copy;
    copy.v.resize(static_cast<size_t>(out.GetSize()));
    // Writing left the position at the end, so it goes back to 0 before the bytes are read.
    out.SetPosition(0);
    out.ReadBuffer(copy.v.data(), static_cast<int64_t>(copy.v.size()));
    std::unique_ptr<TFrame> again = ReadStream(copy);
    ASSERT_TRUE(again);
    EXPECT_DOUBLE_EQ(again->Rect().MaxX, 2.7183);
    EXPECT_EQ(again->Text(), "Treppe");
    EXPECT_EQ(again->Depiction(), "Standard");
}

TEST_F(FrameTest, TranslationCopiesAndSpatialEntries)
{
    auto owner = wCreate<TwVisual>();
    auto f = wCreate<TFrame>();
    TFrame* frame = f.get();
    frame->SetRect(0, 0, 2, 1);
    frame->SetText("T");
    // The child list takes over the frame; from here on the raw pointer is valid as long as the
    // owner lives.
    owner->GetChildren().Add(f.release());
    frame->SetOwner(owner.get()); // as a read or an insertion sets it
    frame->Translate(1, 2);
    // Moving (0, 0)-(2, 1) by (1, 2) gives (1, 2)-(3, 3). Translate must also leave its change
    // locks balanced at 0.
    EXPECT_DOUBLE_EQ(frame->Rect().MinX, 1);
    EXPECT_DOUBLE_EQ(frame->Rect().MaxY, 3);
    EXPECT_EQ(frame->ChangeLockCount(), 0);
    EXPECT_EQ(frame->GetPolygon()->GetCount(), 4);

    auto copy = wCreate<TFrame>();
    copy->AssignFrom(frame);
    EXPECT_EQ(copy->Text(), "T");
    EXPECT_DOUBLE_EQ(copy->Rect().MaxX, 3);

    // an entry for the owner's index only
    TwSpatialObjectList mine;
    frame->AddSpatialEntries(mine, owner.get());
    EXPECT_EQ(mine.GetCount(), 1);
    TwSpatialObjectList other;
    frame->AddSpatialEntries(other, copy.get());
    EXPECT_EQ(other.GetCount(), 0);
}
