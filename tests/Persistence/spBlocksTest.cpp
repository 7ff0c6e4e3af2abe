#include "Persistence/spBlocks.h"

#include "spTestSupport.h"

#include <gtest/gtest.h>

using namespace sy;
using sy::test::Bytes;
using sy::test::StreamOf;

namespace
{
// Walks a stream block by block as every pass does; answers the block
// start offsets and the types read.
std::vector<std::pair<int64_t, int32_t>> Walk(TspBlockStream& bs, int32_t readType)
{
    std::vector<std::pair<int64_t, int32_t>> seen;
    bs.Reset();
    while (!bs.Eof())
    {
        const int64_t at = bs.GetPosition();
        bs.ReadHeader();
        seen.emplace_back(at, bs.PendingType());
        if (bs.PendingType() == readType)
            bs.ReadBlock();
        else
            bs.SkipBlock();
    }
    return seen;
}
} // namespace

TEST(spBlocks, EmptyStreamHasNoBlocks)
{
    TspBlockStream bs(StreamOf(Bytes()));
    EXPECT_TRUE(Walk(bs, 0).empty());
}

TEST(spBlocks, ForeignBlockIsSkippedBySize)
{
    // type 7, S = 30: the next block starts 38 bytes after it
    Bytes b;
    b.I32(7).I32(30).Raw(std::string(30, 'x').data(), 30);
    b.ClassBlock(5, 1, 1, 0, "Foo");
    for (int32_t readType : {0, 1, 2, 7})
    {
        TspBlockStream bs(StreamOf(b));
        const auto seen = Walk(bs, readType);
        ASSERT_EQ(seen.size(), 2u);
        EXPECT_EQ(seen[1].first, 38);
        EXPECT_EQ(seen[1].second, 0);
    }
    // ReadBlock of a foreign block yields none and skips it too
    TspBlockStream bs(StreamOf(b));
    bs.ReadHeader();
    EXPECT_EQ(bs.ReadBlock(), nullptr);
    EXPECT_EQ(bs.GetPosition(), 38);
}

TEST(spBlocks, ClassBlockLayout)
{
    TspBlockStream bs(StreamOf(Bytes().ClassBlock(0x1234, 2, 3, 4, "Wall")));
    bs.ReadHeader();
    auto b = bs.ReadBlock();
    auto* cb = dynamic_cast<TspClassBlock*>(b.get());
    ASSERT_NE(cb, nullptr);
    EXPECT_EQ(cb->ObjectId, 0x1234u);
    EXPECT_EQ(cb->ClassLevel, 2);
    EXPECT_EQ(cb->Major, 3);
    EXPECT_EQ(cb->Minor, 4);
    EXPECT_EQ(cb->Signature, "Wall");
    EXPECT_EQ(cb->PayloadSize(), 8);
    EXPECT_EQ(cb->TotalSize(), 33);
    EXPECT_TRUE(bs.Eof());
}

TEST(spBlocks, ClassBlockWithTrailingBytesEndsWhereItsSizeSays)
{
    // S covers two bytes after the signature: every pass must continue at
    // the same next block, the one that reads class blocks included.
    Bytes b;
    b.I32(0).I32(25 + 8 + 2).U32(1).U32(0).I32(1).I32(1).I32(0).U8(0).I32(8).Str("Wall").U8(0xEE).U8(0xEE);
    b.ClassBlock(2, 1, 1, 0, "Roof");
    TspBlockStream bs(StreamOf(b));
    const auto seen = Walk(bs, 0);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].first, 8 + 35);
}

TEST(spBlocks, DataBlockWithOneIntegerStopsAtItsEnd)
{
    // P = 12: one integer; the next block's bytes are not touched
    Bytes b;
    b.DataBlock(9, 0x10000001, 1, 1, 0, Bytes().I32(42));
    b.DataBlock(9, 0x10000002, 1, 1, 0, Bytes().I32(77));
    TspBlockStream bs(StreamOf(b));
    bs.ReadHeader();
    auto blk = bs.ReadBlock();
    auto* d = dynamic_cast<TspDataBlock*>(blk.get());
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->HeaderPayloadSize(), 12);
    EXPECT_EQ(d->GetTag(), 0x10000001u);
    EXPECT_EQ(d->MajorCopy, 1);
    int32_t v = 0;
    EXPECT_TRUE(d->ReadInteger(v));
    EXPECT_EQ(v, 42);
    EXPECT_TRUE(d->Eof());
    v = -5;
    EXPECT_FALSE(d->ReadInteger(v));
    EXPECT_EQ(v, -5);
    EXPECT_EQ(d->Consumed(), 4);
    // the stream stands on the next block, untouched by the failed read
    const int64_t next = bs.GetPosition();
    EXPECT_EQ(next, 8 + 25 + 12);
    bs.ReadHeader();
    EXPECT_EQ(bs.PendingType(), 1);
    auto blk2 = bs.ReadBlock();
    EXPECT_TRUE(static_cast<TspDataBlock*>(blk2.get())->ReadInteger(v));
    EXPECT_EQ(v, 77);
    // the first block still reads after rewinding
    d->Rewind();
    EXPECT_TRUE(d->ReadInteger(v));
    EXPECT_EQ(v, 42);
}

TEST(spBlocks, ASpareBlockReadsTheNextBlockWithNothingLeftOfTheLast)
{
    // a long data block, a short one, a reference block, a class block
    Bytes b;
    b.DataBlock(9, 0x10000001, 1, 1, 0, Bytes().I32(42).I32(43).Str("long"));
    b.DataBlock(8, 0x10000002, 2, 1, 3, Bytes().I32(77));
    b.RefBlock(7, 0x10000003, 1, 1, 0, 5, {1, 2});
    b.ClassBlock(6, 1, 1, 0, "Node");
    TspBlockStream bs(StreamOf(b));
    bs.ReadHeader();
    std::unique_ptr<TspBlock> first = bs.ReadBlock();
    TspBlock* const object = first.get();
    auto* d = static_cast<TspDataBlock*>(first.get());
    int32_t v = 0;
    EXPECT_TRUE(d->ReadInteger(v));

    bs.ReadHeader();
    std::unique_ptr<TspBlock> second = bs.ReadBlock(std::move(first));
    EXPECT_EQ(second.get(), object); // the same data block, read again
    d = static_cast<TspDataBlock*>(second.get());
    EXPECT_EQ(d->ObjectId, 8u);
    EXPECT_EQ(d->GetTag(), 0x10000002u);
    EXPECT_EQ(d->ClassLevel, 2);
    EXPECT_EQ(d->Minor, 3);
    EXPECT_EQ(d->DataSize(), 4);
    EXPECT_EQ(d->Consumed(), 0);
    EXPECT_TRUE(d->ReadInteger(v));
    EXPECT_EQ(v, 77);
    // the longer data before is gone: nothing more to read
    EXPECT_TRUE(d->Eof());
    EXPECT_FALSE(d->ReadInteger(v));
    EXPECT_EQ(v, 77);

    // a spare of another kind is not taken
    bs.ReadHeader();
    std::unique_ptr<TspBlock> refs = bs.ReadBlock(std::move(second));
    ASSERT_EQ(refs->BlockType(), 2);
    EXPECT_NE(refs.get(), object);
    EXPECT_EQ(static_cast<TspRefBlock&>(*refs).Ids.Count(), 2);
    bs.ReadHeader();
    std::unique_ptr<TspBlock> cls = bs.ReadBlock(std::move(refs));
    ASSERT_EQ(cls->BlockType(), 0);
    EXPECT_EQ(static_cast<TspClassBlock&>(*cls).Signature, "Node");
    EXPECT_TRUE(bs.Eof());
}

TEST(spBlocks, DataBlockTypedReadsFailInsteadOfRaising)
{
    // P = 8: no data at all
    TspBlockStream bs(StreamOf(Bytes().DataBlock(1, 1, 1, 1, 0, Bytes())));
    bs.ReadHeader();
    auto blk = bs.ReadBlock();
    auto* d = static_cast<TspDataBlock*>(blk.get());
    EXPECT_TRUE(d->Eof());
    uint8_t b8;
    bool bo;
    int32_t i;
    uint32_t c;
    double f;
    long double e;
    uint64_t q;
    int64_t l;
    std::string s;
    EXPECT_FALSE(d->ReadByte(b8));
    EXPECT_FALSE(d->ReadBoolean(bo));
    EXPECT_FALSE(d->ReadInteger(i));
    EXPECT_FALSE(d->ReadCardinal(c));
    EXPECT_FALSE(d->ReadDouble(f));
    EXPECT_FALSE(d->ReadExtended(e));
    EXPECT_FALSE(d->ReadEightBytes(q));
    EXPECT_FALSE(d->ReadInt64(l));
    EXPECT_FALSE(d->ReadString(s));
    EXPECT_FALSE(d->ReadBuffer(&q, 1));

    // a string whose length runs past the data fails and leaves the position
    TspBlockStream bs2(StreamOf(Bytes().DataBlock(1, 1, 1, 1, 0, Bytes().I32(10).Raw("abc", 3))));
    bs2.ReadHeader();
    auto blk2 = bs2.ReadBlock();
    auto* d2 = static_cast<TspDataBlock*>(blk2.get());
    EXPECT_FALSE(d2->ReadString(s));
    EXPECT_TRUE(d2->ReadInteger(i));
    EXPECT_EQ(i, 10);
}

TEST(spBlocks, DamagedSizesEndTheRead)
{
    struct Case
    {
        const char* what;
        Bytes bytes;
        int32_t readType;
    };
    std::vector<Case> cases;
    {
        Bytes b; // S below 25 in the pass that reads its type
        b.I32(0).I32(10).Raw(std::string(10, '\0').data(), 10);
        cases.push_back({"S < 25", b, 0});
    }
    {
        Bytes b; // negative S
        b.I32(5).I32(-20).I32(0);
        cases.push_back({"negative S", b, 0});
    }
    {
        Bytes b; // S beyond the end of the stream
        b.I32(1).I32(1000).I32(0);
        cases.push_back({"S past the end", b, 0});
    }
    {
        Bytes b; // stream ends inside the size field
        b.I32(1).U8(3);
        cases.push_back({"cut size", b, 0});
    }
    {
        Bytes b; // data block with P larger than the block
        b.I32(1).I32(25 + 8).U32(1).U32(1).I32(1).I32(1).I32(0).U8(0).I32(500).I32(1).I32(0);
        b.ClassBlock(1, 1, 1, 0, "X");
        cases.push_back({"P > S - 25", b, 1});
    }
    {
        Bytes b; // data block with negative P
        b.I32(1).I32(25 + 8).U32(1).U32(1).I32(1).I32(1).I32(0).U8(0).I32(-4).I32(1).I32(0);
        cases.push_back({"negative P", b, 1});
    }
    {
        Bytes b; // reference list whose count runs past the block
        Bytes p;
        p.U32(0x20000000).I32(1).I32(0).I32(0x40000000).U32(1);
        b.Block(2, 1, 1, 1, 1, 0, p);
        cases.push_back({"huge count", b, 2});
    }
    for (const Case& c : cases)
    {
        TspBlockStream bs(StreamOf(c.bytes));
        EXPECT_THROW(Walk(bs, c.readType), EspOutOfBlock) << c.what;
    }
    // a block with S < 25 is skipped without error in the other passes
    TspBlockStream bs(StreamOf(cases[0].bytes));
    EXPECT_NO_THROW(Walk(bs, 1));
}

TEST(spBlocks, ReferenceBlockLayoutAndCursor)
{
    TspBlockStream bs(StreamOf(Bytes().RefBlock(3, 7, 1, 1, 0, 0x20000001, {5, 6, 5})));
    bs.ReadHeader();
    auto blk = bs.ReadBlock();
    auto* r = dynamic_cast<TspRefBlock*>(blk.get());
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->Kind, 0x20000001u);
    EXPECT_EQ(r->Ids.Ids(), (std::vector<TspId>{5, 6, 5}));
    EXPECT_EQ(r->ReadId(), 5u);
    r->Next();
    EXPECT_EQ(r->ReadId(), 6u);

    // writing removes duplicates, keeping the first occurrence
    TspMemoryStream out(0);
    r->WriteTo(out);
    EXPECT_EQ(out.Memory()->Bytes(), Bytes().RefBlock(3, 7, 1, 1, 0, 0x20000001, {5, 6}).v);
}

TEST(spBlocks, EmptyReferenceBlockHasPayloadSixteen)
{
    TspRefBlock r(4, 1, 1);
    r.SetVersion(1, 0);
    EXPECT_EQ(r.PayloadSize(), 16);
    TspMemoryStream out(0);
    r.WriteTo(out);
    EXPECT_EQ(out.Memory()->Bytes(), Bytes().RefBlock(4, 1, 1, 1, 0, 0, {}).v);
}

TEST(spBlocks, BuiltBlocksWriteTheFormat)
{
    TspClassBlock c(1, 0, 2);
    c.SetVersion(1, 3);
    c.Signature = "Wall";
    TspDataBlock d(1, 0x10000001, 2);
    d.SetVersion(1, 3);
    d.WritableData().WriteInteger(42);
    TspMemoryStream out(0);
    c.WriteTo(out);
    d.WriteTo(out);
    Bytes expected;
    expected.ClassBlock(1, 2, 1, 3, "Wall").DataBlock(1, 0x10000001, 2, 1, 3, Bytes().I32(42));
    EXPECT_EQ(out.Memory()->Bytes(), expected.v);
}

TEST(spBlocks, CloneOfReadDataBlockIsSelfContained)
{
    std::unique_ptr<TspBlock> clone;
    {
        TspBlockStream bs(StreamOf(Bytes().DataBlock(2, 9, 1, 1, 0, Bytes().I32(11).I32(12))));
        bs.ReadHeader();
        auto blk = bs.ReadBlock();
        int32_t first;
        static_cast<TspDataBlock*>(blk.get())->ReadInteger(first);
        clone = blk->Clone();
        // writing the read block itself is a contract violation
        TspMemoryStream out(0);
        EXPECT_THROW(blk->WriteTo(out), EAssertionFailed);
    } // the stream is gone
    auto* d = dynamic_cast<TspDataBlock*>(clone.get());
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->ObjectId, 2u);
    EXPECT_EQ(d->PayloadSize(), 16);
    int32_t a = 0, b = 0;
    EXPECT_TRUE(d->ReadInteger(a));
    EXPECT_TRUE(d->ReadInteger(b));
    EXPECT_EQ(a, 11);
    EXPECT_EQ(b, 12);
    TspMemoryStream out(0);
    d->WriteTo(out);
    EXPECT_EQ(out.Memory()->Bytes(), Bytes().DataBlock(2, 9, 1, 1, 0, Bytes().I32(11).I32(12)).v);
}

TEST(spBlocks, SameBlockAndRelocate)
{
    TspRefBlock a(1, 2, 3), b(1, 2, 3);
    a.Kind = 1;
    b.Kind = 1;
    EXPECT_TRUE(a.SameBlock(b));
    b.Kind = 2;
    EXPECT_FALSE(a.SameBlock(b));
    TspDataBlock d(1, 2, 3);
    EXPECT_FALSE(d.SameBlock(a));

    TspRelocationTable t(16);
    t.AddMapping(1, 100);
    t.AddMapping(5, 500);
    a.Ids.Append(5);
    a.Ids.Append(6);
    a.Relocate(t);
    EXPECT_EQ(a.ObjectId, 100u);
    EXPECT_EQ(a.Ids.Ids(), (std::vector<TspId>{500, 0}));
    TspDataBlock unmapped(7, 0, 1);
    unmapped.Relocate(t);
    EXPECT_EQ(unmapped.ObjectId, 7u);
}

TEST(spBlocks, InterfacedBaseDoesNotCount)
{
    TspDataBlock d(1, 2, 3);
    IspDataBlockReader* reader = nullptr;
    EXPECT_TRUE(d.QueryInterface(reader));
    EXPECT_EQ(reader, static_cast<IspDataBlockReader*>(&d));
    EXPECT_EQ(d.AddRef(), 1);
    EXPECT_EQ(d.Release(), 1);
    EXPECT_EQ(d.Release(), 1);
    IspFieldWriter* writer = reinterpret_cast<IspFieldWriter*>(&d);
    EXPECT_FALSE(d.QueryInterface(writer));
    EXPECT_EQ(writer, nullptr);
}
