/*
 * Checks the byte layout of boxed values and bitmaps in both directions. For boxed values,
 * ReadBlock wraps hand-built bytes in a data block for ReadBoxedValue, while Written sends a value
 * through the stream block writer and cuts off what surrounds it, so both sides compare against
 * the same bytes. The bitmap tests go through whole files with a reader, a writer and the
 * process-wide reference registry. Objects from a successful read are freed by the test, and
 * objects registered by hand must be unregistered by it.
 */
#include "Persistence/spBoxed.h"
#include "Persistence/spBitmap.h"
#include "Persistence/spManagedObjects.h"
#include "Persistence/spReader.h"
#include "Persistence/spWriter.h"

#include "spTestSupport.h"

#include <gtest/gtest.h>

using namespace sy;
using sy::test::Bytes;
using sy::test::StreamOf;

namespace
{
// A data block holding the given data bytes, as read from a stream.
struct ReadBlock
{
    // The block is read at once, so a test can start on the first data byte. Members are destroyed
    // in reverse order, which frees the block before the stream it came from.
    explicit ReadBlock(const Bytes& data) : bs(StreamOf(Bytes().DataBlock(1, 5, 1, 1, 0, data)))
    {
        bs.ReadHeader();
        owned = bs.ReadBlock();
        block = static_cast<TspDataBlock*>(owned.get());
    }
    TspBlockStream bs;
    std::unique_ptr<TspBlock> owned;
    // Borrowed from owned. The cast needs no check because the constructor itself built a data
    // block.
    TspDataBlock* block;
};

// The data bytes a value is written as, through the stream block writer.
std::vector<uint8_t> Written(const TBoxed* value)
{
    TspMemoryStream out(0);
    TspStreamBlockWriter w(out);
    // The one-letter name matters: it makes the class block 38 bytes long, and the fixed cut of 38
    // + 33 + 8 = 79 bytes below relies on that.
    w.BeginObject("X", 1, 1, 0, 1);
    w.BeginLevel(1, 0);
    WriteBoxedValue(5, value, w);
    w.EndObject();
    // class block (8 + 25 + 5), then the data block header (8 + 25) and copies (8)
    const std::vector<uint8_t>& all = out.Memory()->Bytes();
    return std::vector<uint8_t>(all.begin() + 38 + 33 + 8, all.end());
}

std::unique_ptr<TBoxedTuple> Tuple3A()
{
    auto t = std::make_unique<TBoxedTuple>();
    t->AddElement(BoxInteger(3));
    t->AddElement(BoxString("a"));
    return t;
}
} // namespace

TEST(spBoxed, TupleLayout)
{
    // Kind 7 and a count of 2, then each element with its own kind in front: 0 and the integer 3,
    // 2 and the text "a".
    const Bytes expected = Bytes().I32(7).I32(2).I32(0).I32(3).I32(2).Str("a");
    auto t = Tuple3A();
    EXPECT_EQ(Written(t.get()), expected.v);
    ReadBlock rb(expected);
    std::unique_ptr<TBoxed> back = ReadBoxedValue(*rb.block);
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->Equals(t.get()));
    EXPECT_TRUE(rb.block->Eof());
}

TEST(spBoxed, EveryKindReadsFromItsLayout)
{
    struct Case
    {
        const char* what;
        Bytes bytes;
        std::unique_ptr<TBoxed> expected;
    };
    std::vector<Case> cases;
    cases.push_back({"integer", Bytes().I32(0).I32(-9), BoxInteger(-9)});
    cases.push_back({"double", Bytes().I32(1).F64(2.5), BoxDouble(2.5)});
    // The file holds one byte per character, F6 for ö and DF for ß, while the boxed text is
    // compared with the literal "Größe". The literal is split because an "e" straight after \xDF
    // would be taken as another hex digit.
    cases.push_back({"text",
                     Bytes().I32(2).Str("Gr\xF6\xDF"
                                        "e"),
                     BoxString("Größe")});
    // Too large for a signed 32-bit integer, so a mix-up with the integer kind would show.
    cases.push_back(
        {"cardinal", Bytes().I32(3).U32(0xFFFFFFFEu), std::make_unique<TBoxedCardinal>(0xFFFFFFFEu)});
    cases.push_back({"boolean", Bytes().I32(4).U8(1), BoxBoolean(true)});
    // Reading goes by the sign: 5 gives True, -7 False and 0 Undefined.
    cases.push_back({"logical 5", Bytes().I32(5).I32(5), BoxLogical(TLogical::True)});
    cases.push_back({"logical -7", Bytes().I32(5).I32(-7), BoxLogical(TLogical::False)});
    cases.push_back({"logical 0", Bytes().I32(5).I32(0), BoxLogical(TLogical::Undefined)});
    // The count is of pairs, so 2 stands for four strings; the index 1 comes before them.
    cases.push_back({"enumeration", Bytes().I32(6).I32(2).I32(1).Str("a").Str("A").Str("b").Str("B"),
                     std::make_unique<TBoxedEnumeration>(std::vector<std::string>{"a", "A", "b", "B"}, 1)});
    for (const Case& c : cases)
    {
        ReadBlock rb(c.bytes);
        std::unique_ptr<TBoxed> back = ReadBoxedValue(*rb.block);
        ASSERT_NE(back, nullptr) << c.what;
        EXPECT_EQ(back->ClassName(), c.expected->ClassName()) << c.what;
        EXPECT_EQ(back->ToString(), c.expected->ToString()) << c.what;
        EXPECT_TRUE(rb.block->Eof()) << c.what;
        // Logicals do not keep their number, a 5 comes back as 1, so they are left out here and
        // checked below.
        if (std::string(c.what).rfind("logical", 0) != 0)
        {
            EXPECT_EQ(Written(c.expected.get()), c.bytes.v) << c.what;
        }
    }
    // the logicals are written as 1, -1 and 0
    auto t = BoxLogical(TLogical::True), f = BoxLogical(TLogical::False), u = BoxLogical(TLogical::Undefined);
    EXPECT_EQ(Written(t.get()), Bytes().I32(5).I32(1).v);
    EXPECT_EQ(Written(f.get()), Bytes().I32(5).I32(-1).v);
    EXPECT_EQ(Written(u.get()), Bytes().I32(5).I32(0).v);
}

TEST(spBoxed, EmptyEnumerationKeepsItsIndex)
{
    // Index 4 has no entry to point at, yet it is neither clamped nor refused.
    ReadBlock rb(Bytes().I32(6).I32(0).I32(4));
    std::unique_ptr<TBoxed> back = ReadBoxedValue(*rb.block);
    ASSERT_NE(back, nullptr);
    ASSERT_TRUE(back->IsEnumeration());
    EXPECT_TRUE(back->AsEnumeration()->Entries().empty());
    EXPECT_EQ(back->AsEnumeration()->Index(), 4);
    EXPECT_EQ(Written(back.get()), Bytes().I32(6).I32(0).I32(4).v);
}

TEST(spBoxed, DamagedValuesReadAsNone)
{
    const Bytes cases[] = {
        Bytes(),                                                 // no kind
        Bytes().I32(-1),                                         // any other value
        Bytes().I32(9),                                          // unknown kind
        Bytes().I32(0).U8(1),                                    // short integer
        Bytes().I32(6).I32(2).I32(0).Str("a").Str("A").Str("b"), // pair cut
        Bytes().I32(7).I32(2).I32(0).I32(3).I32(-1),             // tuple with an unlisted value
        Bytes().I32(7).I32(0x7FFFFFFF).I32(0).I32(1),            // tuple count far beyond the data
    };
    for (const Bytes& b : cases)
    {
        ReadBlock rb(b);
        // Damage is answered with null and not with an exception, even where part of a tuple was
        // already read.
        EXPECT_EQ(ReadBoxedValue(*rb.block), nullptr);
    }
    // an unlisted kind (none at all) is written as -1
    EXPECT_EQ(Written(nullptr), Bytes().I32(-1).v);
}

TEST(spBoxed, DeeplyNestedTuplesStop)
{
    Bytes b;
    for (int i = 0; i < 100000; ++i)
        b.I32(7).I32(1);
    // The innermost value is complete, so it is the depth that makes the read fail and not missing
    // data.
    b.I32(0).I32(1);
    ReadBlock rb(b);
    EXPECT_EQ(ReadBoxedValue(*rb.block), nullptr);

    Bytes ok;
    // Exactly the permitted number of tuples around one integer must still be read, which pins the
    // limit from below.
    for (int i = 0; i < kMaxBoxedDepth; ++i)
        ok.I32(7).I32(1);
    ok.I32(0).I32(1);
    ReadBlock rb2(ok);
    EXPECT_NE(ReadBoxedValue(*rb2.block), nullptr);
}

namespace
{
// A 2 x 1 bitmap of 24 bits.
std::vector<uint8_t> TinyBmp()
{
    Bytes b;
    // The file size is 62 bytes and the pixels start at 54, after the two headers.
    b.Raw("BM", 2).U32(14 + 40 + 8).U32(0).U32(14 + 40);
    b.U32(40)
        .I32(2)
        .I32(1)
        .Raw("\x01\x00", 2)
        .Raw("\x18\x00", 2)
        .U32(0)
        .U32(8)
        .I32(2835)
        .I32(2835)
        .U32(0)
        .U32(0);
    // One row of two pixels in blue, green, red order, red then white. Its 6 bytes are padded to
    // 8, as BMP rows end on a multiple of four. The length is passed because the data contains
    // zero bytes.
    b.Raw("\x00\x00\xFF\xFF\xFF\xFF\x00\x00", 8);
    return b.v;
}
} // namespace

TEST(spBoxed, BitmapFilerRoundTripAndDamage)
{
    TspFilerHierarchy h;
    RegisterPersistence(h);
    TspBitmap bmp;
    bmp.LoadFromBmp(TinyBmp());
    EXPECT_EQ(bmp.Width(), 2);
    TspRefManager::Instance().Register(&bmp);
    TspMemoryStream out(0);
    TspStreamWriter w(out, &h);
    ASSERT_TRUE(w.WriteObject(&bmp));
    w.AddRoot(&bmp);
    w.Flush();
    // The bitmap lives on the stack, so its entry is removed by hand once the writer is done with
    // it.
    TspRefManager::Instance().Unregister(&bmp);

    TspReader reader(std::make_unique<TspMemoryStream>(out.Memory()->Bytes()), "bmp", &h);
    reader.Read(false);
    auto roots = reader.GetRootObjects();
    ASSERT_EQ(roots.size(), 1u);
    auto* back = dynamic_cast<TspBitmap*>(roots[0]);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->SaveToBmp(), TinyBmp());
    // The reader leaves its created objects to the caller after a successful read; each temporary
    // owner frees one. This has to come after the last use of back.
    for (TObject* o : reader.CreatedObjects())
        std::unique_ptr<TObject> owned(o);

    // hand-built: a count beyond the data answers false; bytes that are not
    // a BMP image end the read
    auto read = [&](const Bytes& data)
    {
        Bytes b;
        b.ClassBlock(1, 1, 1, 0, "bmp").DataBlock(1, kBitmapTag, 1, 1, 0, data).RootList({1});
        TspReader r(StreamOf(b), "bmp", &h);
        r.Read(false);
        auto* bm = static_cast<TspBitmap*>(r.GetRootObjects().at(0));
        // Taken before the loop, which frees the bitmap along with the other objects.
        const bool empty = bm->IsEmpty();
        for (TObject* o : r.CreatedObjects())
            std::unique_ptr<TObject> owned(o);
        return empty;
    };
    EXPECT_TRUE(read(Bytes().I32(1000).Raw("BM", 2)));
    EXPECT_TRUE(read(Bytes().I32(-1)));
    // an empty picture, as written for a user without a photo, reads back empty
    EXPECT_TRUE(read(Bytes().I32(0)));
    // The count matches the data here, so the four bytes get as far as the BMP loader, whose
    // exception passes out through Read.
    EXPECT_THROW(read(Bytes().I32(4).Raw("XXXX", 4)), EInvalidGraphic);
}

TEST(spBoxed, BitmapLoaderChecksTheHeader)
{
    std::vector<uint8_t> good = TinyBmp();
    TspBitmap b;
    EXPECT_NO_THROW(b.LoadFromBmp(good));
    // Works on a fresh copy each time, so every case has exactly one wrong byte.
    auto broken = [&](size_t at, uint8_t v)
    {
        std::vector<uint8_t> x = good;
        x[at] = v;
        return x;
    };
    // In turn: the signature, 7 bits per pixel, width 0, height 9 with pixels for one row only,
    // and an image one byte short.
    for (const auto& bad : {broken(0, 'X'), broken(28, 7), broken(18, 0), broken(22, 9),
                            std::vector<uint8_t>(good.begin(), good.end() - 1)})
        EXPECT_THROW(b.LoadFromBmp(bad), EInvalidGraphic);
    EXPECT_EQ(b.SaveToBmp(), good); // unchanged by the failures
}

// A bitmap read from a file is registered by the reader; freeing it used to
// leave its id pointing at freed memory.
TEST(spBoxed, FreedBitmapLeavesTheRegistry)
{
    TspFilerHierarchy h;
    RegisterPersistence(h);
    // The registry is shared by the whole process, so the count is compared with its earlier value
    // and not with zero.
    const size_t before = TspRefManager::Instance().Count();
    Bytes b;
    b.ClassBlock(1, 1, 1, 0, "bmp").DataBlock(1, kBitmapTag, 1, 1, 0, Bytes().I32(-1)).RootList({1});
    TspReader r(StreamOf(b), "bmp", &h);
    r.Read(false);
    TObject* bm = r.GetRootObjects().at(0);
    ASSERT_TRUE(TspRefManager::Instance().IsRegistered(bm));
    // The id is fetched while the bitmap is alive; after the loop the pointer dangles and only the
    // id may be used.
    const TspId id = TspRefManager::Instance().GetId(bm);
    for (TObject* o : r.CreatedObjects())
        std::unique_ptr<TObject> owned(o);
    EXPECT_EQ(TspRefManager::Instance().Lookup(id), nullptr);
    EXPECT_EQ(TspRefManager::Instance().Count(), before);
}
