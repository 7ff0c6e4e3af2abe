/*
 * Checks the binary streams: how values are encoded, how nested bounds limit reads, and how
 * memory, window and buffered streams take over content. Bounds form a stack whose lowest entry
 * covers the whole stream; a push starts at the current position, and a read that would leave the
 * innermost bound throws EspOutOfBlock. Expected bytes are built with the Bytes helper, apart from
 * the stream under test, so an error made alike in writing and reading would still show.
 */
#include "Persistence/spStreams.h"

#include "spTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace sy;
using sy::test::Bytes;

TEST(spStreams, PrimitiveEncodingsAreLittleEndian)
{
    TspMemoryStream s(0);
    s.WriteInteger(-2);
    s.WriteCardinal(0x11223344u);
    s.WriteDouble(1.5);
    s.WriteBoolean(true);
    s.WriteInt64(-3);
    s.WriteExtended(1.0L);
    s.WriteString("ab");
    const std::vector<uint8_t> expected = []
    {
        Bytes b;
        b.I32(-2).U32(0x11223344u).F64(1.5).U8(1);
        int64_t m3 = -3;
        // Copies the value's bytes as they lie in memory, so this expectation presumes a
        // little-endian host.
        b.Raw(&m3, 8);
        // 1.0 in x87 extended: mantissa 0x8000000000000000, exponent 0x3FFF
        const uint8_t ext[10] = {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F};
        // Exactly ten bytes go out, although a long double may take up more than that in memory.
        b.Raw(ext, 10);
        b.Str("ab");
        return b.v;
    }();
    EXPECT_EQ(s.Memory()->Bytes(), expected);

    // The values carry no type marks, so they have to be read in the order in which they were
    // written.
    s.Reset();
    EXPECT_EQ(s.ReadInteger(), -2);
    EXPECT_EQ(s.ReadCardinal(), 0x11223344u);
    EXPECT_EQ(s.ReadDouble(), 1.5);
    EXPECT_TRUE(s.ReadBoolean());
    EXPECT_EQ(s.ReadInt64(), -3);
    EXPECT_EQ(s.ReadExtended(), 1.0L);
    EXPECT_EQ(s.ReadString(), "ab");
    EXPECT_TRUE(s.Eof());
    EXPECT_THROW(s.ReadByte(), EspOutOfBlock);
}

// The seven characters take seven bytes in the stream but eleven in memory as UTF-8. The expected
// literal is split after \xDF because the following e is a hex digit and would otherwise be taken
// into the escape.
TEST(spStreams, TextIsWindows1252OnTheWireAndUtf8InMemory)
{
    TspMemoryStream s(0);
    s.WriteString("Größe €");
    // ö = F6, ß = DF, € = 80 in Windows-1252
    EXPECT_EQ(s.Memory()->Bytes(), Bytes()
                                       .Str("Gr\xF6\xDF"
                                            "e \x80")
                                       .v);
    s.Reset();
    EXPECT_EQ(s.ReadString(), "Größe €");
}

TEST(spStreams, NestedBoundsStopReads)
{
    TspMemoryStream s(Bytes().I32(1).I32(2).I32(3).v);
    // Covers bytes 0 to 3. The second integer exists in the stream but lies outside the bound, so
    // reading it throws until the bound is popped.
    s.PushBounds(4);
    EXPECT_EQ(s.ReadInteger(), 1);
    EXPECT_THROW(s.ReadInteger(), EspOutOfBlock);
    s.PopBounds();
    s.SetPosition(4);
    EXPECT_EQ(s.ReadInteger(), 2);

    // a bound that does not fit is a copy of the current one
    s.SetPosition(4);
    s.PushBounds(4);
    s.PushBounds(100);
    EXPECT_EQ(s.CurrentBound().First, 4);
    // Last is the index of the final readable byte, not the one after it: four bytes from 4 end at
    // 7.
    EXPECT_EQ(s.CurrentBound().Last, 7);
    EXPECT_EQ(s.ReadInteger(), 2);
    EXPECT_THROW(s.ReadInteger(), EspOutOfBlock);
    s.PopAllBounds();
    // The bound of the whole stream always remains, hence a depth of 1 and not 0.
    EXPECT_EQ(s.BoundsDepth(), 1u);
}

TEST(spStreams, EmptyBoundReadsNothingAndSkipStaysPut)
{
    TspMemoryStream s(Bytes().I32(1).I32(2).v);
    s.SetPosition(4);
    // A bound of size 0 is valid, unlike a negative one, but has no last byte that a skip could
    // move past.
    s.PushBounds(0);
    EXPECT_THROW(s.ReadByte(), EspOutOfBlock);
    s.SkipToBoundsEnd();
    EXPECT_EQ(s.GetPosition(), 4);
    // also at the very start of the stream
    s.Reset();
    s.PushBounds(0);
    EXPECT_THROW(s.ReadByte(), EspOutOfBlock);
    s.SkipToBoundsEnd();
    EXPECT_EQ(s.GetPosition(), 0);
}

TEST(spStreams, NegativeBoundEndsTheReadInsteadOfMovingBack)
{
    TspMemoryStream s(Bytes().I32(1).I32(2).v);
    s.SetPosition(4);
    EXPECT_THROW(s.PushBounds(-8), EspOutOfBlock);
    EXPECT_EQ(s.GetPosition(), 4);
}

TEST(spStreams, SkipToBoundsEndAtAndPastTheEnd)
{
    TspMemoryStream s(Bytes().I32(1).I32(2).v);
    s.PushBounds(8);
    s.SkipToBoundsEnd();
    // One past the last byte, index 7, which is also where Eof becomes true.
    EXPECT_EQ(s.GetPosition(), 8);
    EXPECT_TRUE(s.Eof());
}

TEST(spStreams, StringLengthsAreCheckedBeforeMemoryIsTaken)
{
    struct Case
    {
        int32_t length;
        bool ok;
    };
    // Three bytes follow the length, so 3 just fits and 4 is one too many. A negative or huge
    // length has to fail the same way, not lead to a huge allocation.
    for (const Case c :
         {Case{0, true}, Case{3, true}, Case{4, false}, Case{-1, false}, Case{0x7FFFFFFF, false}})
    {
        TspMemoryStream s(Bytes().I32(c.length).Raw("abc", 3).v);
        if (c.ok)
            EXPECT_EQ(s.ReadString().size(), static_cast<size_t>(c.length)) << c.length;
        else
            EXPECT_THROW(s.ReadString(), EspOutOfBlock) << c.length;
    }
    // a length that fits the stream but not the bound
    TspMemoryStream s(Bytes().I32(3).Raw("abc", 3).v);
    // Leaves room for the four length bytes and two of the three characters.
    s.PushBounds(6);
    EXPECT_THROW(s.ReadString(), EspOutOfBlock);
}

TEST(spStreams, WritingDropsNestedBoundsAndFollowsTheSize)
{
    TspMemoryStream s(Bytes().I32(1).v);
    s.PushBounds(2);
    s.SeekEnd();
    s.WriteInteger(7);
    // The write removes the pushed bound, and the remaining one grows with the stream from 4 to 8
    // bytes.
    EXPECT_EQ(s.BoundsDepth(), 1u);
    EXPECT_EQ(s.CurrentBound().Last, 7);
    s.SetPosition(4);
    EXPECT_EQ(s.ReadInteger(), 7);
}

TEST(spStreams, ReferenceWindowReadsWithoutMovingItsTarget)
{
    // over a stream in memory (direct path) and over a file (positioning path)
    const Bytes content = Bytes().I32(10).I32(20).I32(30);
    const auto path = sy::test::TempPath("sy_window_test.bin");
    {
        std::ofstream f(path, std::ios::binary);
        f.write(reinterpret_cast<const char*>(content.v.data()),
                static_cast<std::streamsize>(content.Size()));
    }
    for (const bool onFile : {false, true})
    {
        std::unique_ptr<TspStream> target;
        if (onFile)
            target = std::make_unique<TspStream>(std::make_unique<TspFileByteStream>(path.string(), false));
        else
            target = std::make_unique<TspMemoryStream>(content.v);
        target->SetPosition(4);
        TspReferenceStream w(0);
        // The window covers bytes 4 to 9 of the target: all of the 20 and the first half of the
        // 30.
        w.LoadFrom(6, *target);
        EXPECT_EQ(target->GetPosition(), 10) << onFile; // advanced past the window
        EXPECT_EQ(w.GetSize(), 6);
        w.SetPosition(0);
        target->SetPosition(0);
        EXPECT_EQ(w.ReadInteger(), 20);
        EXPECT_EQ(target->GetPosition(), 0) << onFile;
        // 2 bytes left: a 4-byte read fails and leaves the target alone
        EXPECT_THROW(w.ReadInteger(), EspOutOfBlock);
        EXPECT_EQ(target->GetPosition(), 0) << onFile;
        w.SetPosition(5);
        // The null buffer is never written to, because the range check comes first: only one byte
        // is left at position 5.
        EXPECT_THROW(w.ReadBuffer(nullptr, 2), EspOutOfBlock);
        // the target's current bound limits the window too
        w.SetPosition(0);
        target->SetPosition(0);
        // The target may now be read up to byte 5, but the window's first integer lies in its
        // bytes 4 to 7.
        target->PushBounds(6);
        EXPECT_THROW(w.ReadInteger(), EspOutOfBlock);
        EXPECT_EQ(target->GetPosition(), 0) << onFile;
        target->PopBounds();
        // A window is read-only and can be loaded only once; both calls end in an assertion.
        EXPECT_THROW(w.WriteInteger(1), EAssertionFailed);
        EXPECT_THROW(w.LoadFrom(1, *target), EAssertionFailed);
    }
    // Each target was destroyed at the end of its loop pass, so the file is no longer open here.
    std::filesystem::remove(path);
}

TEST(spStreams, MemoryStreamCloneCopyAndLoad)
{
    TspMemoryStream a(Bytes().I32(1).I32(2).v);
    a.SetPosition(4);
    // The clone holds the whole content, although a stands at 4.
    auto b = a.Clone();
    EXPECT_EQ(b->Memory()->Bytes(), a.Memory()->Bytes());

    TspMemoryStream c(0);
    a.SetPosition(4);
    c.LoadFrom(4, a); // from a's position
    EXPECT_EQ(c.Memory()->Bytes(), Bytes().I32(2).v);
    // LoadFrom leaves c at its start, so it can be read without a Reset.
    EXPECT_EQ(c.ReadInteger(), 2);

    TspMemoryStream d(0);
    // Unlike LoadFrom, CopyTo transfers everything and not just the part from a's position.
    a.CopyTo(d);
    EXPECT_EQ(d.Memory()->Bytes(), a.Memory()->Bytes());
}

TEST(spStreams, BufferedStreamLoadsItsSource)
{
    auto src = std::make_unique<TspMemoryByteStream>(Bytes().I32(5).v);
    TspBufferedStream s(std::move(src), 1000);
    // Until the source is loaded, the size is the one given to the constructor; loading replaces
    // it with the source's four bytes.
    EXPECT_EQ(s.GetSize(), 1000);
    s.LoadFromSource();
    EXPECT_EQ(s.GetSize(), 4);
    EXPECT_EQ(s.ReadInteger(), 5);
    EXPECT_TRUE(s.Eof());
}
