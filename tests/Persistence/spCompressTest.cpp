#include "Persistence/spCompress.h"

#include "spTestSupport.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <random>
#include <unistd.h>

using namespace sy;
using sy::test::Bytes;

namespace
{
std::vector<uint8_t> Zlib(const std::string& text, int level = 6)
{
    uLongf n = compressBound(static_cast<uLong>(text.size()));
    std::vector<uint8_t> out(n);
    compress2(out.data(), &n, reinterpret_cast<const Bytef*>(text.data()), static_cast<uLong>(text.size()),
              level);
    out.resize(n);
    return out;
}

Bytes Container(int32_t u, const std::vector<uint8_t>& z)
{
    return Bytes().Raw("ZL", 2).I32(u).Raw(z.data(), z.size());
}

std::vector<uint8_t> Decode(const Bytes& b)
{
    return TCompress_ZLIB::Decode(b.v.data(), b.v.size());
}
} // namespace

TEST(spCompress, DecodesTheContainer)
{
    EXPECT_EQ(Decode(Container(5, Zlib("abcde"))), Bytes().Raw("abcde", 5).v);
    // only U bytes are taken
    EXPECT_EQ(Decode(Container(3, Zlib("abcde"))), Bytes().Raw("abc", 3).v);
}

TEST(spCompress, PassThroughWhenNotAContainer)
{
    const Bytes zero = Container(0, Zlib("abcde"));
    EXPECT_EQ(Decode(zero), zero.v); // the six header bytes included
    const Bytes negative = Container(-4, Zlib("abcde"));
    EXPECT_EQ(Decode(negative), negative.v);
    const Bytes other = Bytes().Raw("ZM", 2).I32(5);
    EXPECT_EQ(Decode(other), other.v);
    EXPECT_EQ(Decode(Bytes().Raw("Z", 1)), Bytes().Raw("Z", 1).v);
}

// A flipped byte in stored data inflated to the full size and was taken,
// since the check behind it was never looked at; zlib's other failures
// reached the user in English.
TEST(spCompress, DamagedContainersFailTheOpenWithTheInflatersMessage)
{
    std::vector<uint8_t> z = Zlib("abcde");
    // level 0 stores "abcde" as it stands after a 2-byte header and a 5-byte
    // block header; the Adler-32 check follows
    std::vector<uint8_t> flippedData = Zlib("abcde", 0);
    ASSERT_EQ(flippedData.size(), 2u + 5u + 5u + 4u);
    flippedData[2 + 5 + 2] ^= 0x01;
    std::vector<uint8_t> flippedCheck = z;
    flippedCheck.back() ^= 0x80;
    const std::string early = "ZLIB: Datenstrom endet vorzeitig";
    const std::string damaged = "ZLIB: Datenstrom ist beschädigt";
    struct Case
    {
        const char* what;
        Bytes bytes;
        std::string message;
        TCompressionFailure failure; // what the program tells the user by
    };
    std::vector<uint8_t> cut(z.begin(), z.begin() + 4);
    std::vector<uint8_t> garbage(z.size(), 0xAB);
    const Case cases[] = {
        {"ends before U", Container(6, z), early, TCompressionFailure::Cut},
        {"truncated stream", Container(5, cut), early, TCompressionFailure::Cut},
        {"no zlib data", Container(5, {}), early, TCompressionFailure::Cut},
        {"not zlib", Container(5, garbage), damaged, TCompressionFailure::Damaged},
        {"stored data with a flipped byte", Container(5, flippedData), damaged, TCompressionFailure::Damaged},
        {"a flipped check", Container(5, flippedCheck), damaged, TCompressionFailure::Damaged},
        {"U far beyond the whole stream", Container(0x7FFFFFFF, z), "ZLIB: ungültige Größe im Container",
         TCompressionFailure::BadSize},
        // a file cut a few bytes after its header: its true U is beyond
        // what the bytes left can give, but the stream, not U, is at fault
        {"U far beyond a truncated stream", Container(100000, cut), early, TCompressionFailure::Cut},
    };
    for (const Case& c : cases)
    {
        std::string message = "nothing raised";
        TCompressionFailure failure = TCompressionFailure::Other;
        try
        {
            Decode(c.bytes);
        }
        catch (const ECompressionError& e)
        {
            message = e.what();
            failure = e.Failure();
        }
        EXPECT_EQ(message, c.message) << c.what;
        EXPECT_EQ(failure, c.failure) << c.what;
    }
    // the stored container as it was written opens
    EXPECT_EQ(Decode(Container(5, Zlib("abcde", 0))), Bytes().Raw("abcde", 5).v);
}

TEST(spCompress, EncodeDecodeRoundTrip)
{
    std::string text;
    for (int i = 0; i < 20000; ++i)
        text += static_cast<char>(i * 7 % 251);
    const std::vector<uint8_t> enc =
        TCompress_ZLIB::Encode(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    EXPECT_EQ(enc[0], 'Z');
    EXPECT_EQ(enc[1], 'L');
    int32_t u;
    std::memcpy(&u, enc.data() + 2, 4);
    EXPECT_EQ(u, 20000);
    EXPECT_EQ(TCompress_ZLIB::Decode(enc.data(), enc.size()), std::vector<uint8_t>(text.begin(), text.end()));
    // an empty sequence: U = 0 and a pass-through when decoded
    const std::vector<uint8_t> empty = TCompress_ZLIB::Encode(nullptr, 0);
    EXPECT_EQ(TCompress_ZLIB::Decode(empty.data(), empty.size()), empty);
}

TEST(spCompress, CodeStreamReplacesTheRegion)
{
    // encode 3 bytes in the middle of a stream, in place: what follows stays
    TspMemoryByteStream s(Bytes().Raw("xxabcyy", 7).v);
    s.Seek(2);
    TCompress_ZLIB::CodeStream(&s, nullptr, 3, 0);
    std::vector<uint8_t> bytes = s.Bytes();
    ASSERT_GT(bytes.size(), 10u);
    EXPECT_EQ(bytes[2], 'Z');
    EXPECT_EQ(std::string(bytes.end() - 2, bytes.end()), "yy");
    // decode the region back in place
    s.Seek(2);
    TCompress_ZLIB::CodeStream(&s, nullptr, static_cast<int64_t>(bytes.size()) - 4, 1);
    EXPECT_EQ(s.Bytes(), Bytes().Raw("xxabcyy", 7).v);
}

// A large container inflated for seconds with the bars standing still: the
// open through the lock's descriptor tells how far the inflation is.
TEST(spCompress, InflationTellsItsProgressByTheFilesBytes)
{
    // some megabytes that do not shrink to nothing: several pieces of output
    std::vector<uint8_t> content(size_t(5) << 20);
    std::mt19937 random(7);
    for (size_t i = 0; i < content.size(); ++i)
        content[i] = uint8_t(i % 97 < 60 ? random() % 16 : 'a');
    const std::vector<uint8_t> zl = TCompress_ZLIB::Encode(content.data(), content.size());
    const auto path = sy::test::TempPath("sy_progress.sym");
    {
        std::ofstream f(path, std::ios::binary);
        f.write(reinterpret_cast<const char*>(zl.data()), static_cast<std::streamsize>(zl.size()));
    }
    const int fd = ::open(path.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    std::vector<std::pair<int64_t, int64_t>> told;
    auto s = OpenPlanFile(fd, path.string(),
                          [&](int64_t consumed, int64_t total) { told.emplace_back(consumed, total); });
    ::close(fd);
    std::filesystem::remove(path);
    std::vector<uint8_t> back(content.size());
    s->ReadBuffer(back.data(), static_cast<int64_t>(back.size()));
    EXPECT_EQ(back, content);
    ASSERT_GE(told.size(), 3u);
    for (size_t i = 0; i < told.size(); ++i)
    {
        EXPECT_EQ(told[i].second, static_cast<int64_t>(zl.size()));
        EXPECT_LE(told[i].first, told[i].second);
        if (i > 0)
        {
            EXPECT_GE(told[i].first, told[i - 1].first);
        }
    }
    EXPECT_GT(told.back().first, told.front().first);
}

TEST(spCompress, OpenPlanFileWithAndWithoutContainer)
{
    const auto dir = sy::test::TempPath("").parent_path();
    const std::string prefix = sy::test::TempPath("").filename().string();
    const Bytes plain = Bytes().ClassBlock(1, 1, 1, 0, "X");
    const std::vector<uint8_t> zl = TCompress_ZLIB::Encode(plain.v.data(), plain.v.size());
    for (const auto& [name, content] :
         {std::pair{prefix + "sy_plain.sym", plain.v}, std::pair{prefix + "sy_zl.sym", zl}})
    {
        const auto path = dir / name;
        {
            std::ofstream f(path, std::ios::binary);
            f.write(reinterpret_cast<const char*>(content.data()),
                    static_cast<std::streamsize>(content.size()));
        }
        auto s = OpenPlanFile(path.string());
        EXPECT_EQ(s->GetSize(), static_cast<int64_t>(plain.Size())) << name;
        std::vector<uint8_t> back(plain.Size());
        s->ReadBuffer(back.data(), static_cast<int64_t>(back.size()));
        EXPECT_EQ(back, plain.v) << name;
        std::filesystem::remove(path);
    }
    EXPECT_THROW(OpenPlanFile((dir / "sy_does_not_exist.sym").string()), Exception);
    // a damaged container fails the open
    const auto damaged = sy::test::TempPath("sy_damaged.sym");
    {
        const Bytes b = Container(1000, Zlib("abc"));
        std::ofstream f(damaged, std::ios::binary);
        f.write(reinterpret_cast<const char*>(b.v.data()), static_cast<std::streamsize>(b.Size()));
    }
    EXPECT_THROW(OpenPlanFile(damaged.string()), ECompressionError);
    std::filesystem::remove(damaged);

    TDecompressingFileStream never("/dev/null");
    try
    {
        never.Write("a", 1);
        FAIL();
    }
    catch (const EAssertionFailed& e)
    {
        EXPECT_EQ(e.Text(), "Dieser Stream ist nur zum Dekomprimieren geeignet");
    }
}
