// Runs the sy-blockdump tool on hand-built files.
#include "Persistence/spCompress.h"

#include "spTestSupport.h"

#include <gtest/gtest.h>

#include "syRunCommand.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include "syTestPaths.h"

using namespace sy;
using sy::test::Bytes;

namespace
{
struct RunResult
{
    std::string out;
    int status;
};

// Writes the bytes to a temporary file, runs the tool on it and removes the file before handing
// back output and exit code. The inner scope closes the stream first, so the tool finds the
// complete content on disk.
RunResult Dump(const std::vector<uint8_t>& content)
{
    const auto path = sy::test::TempPath("sy_blockdump_test.sym");
    {
        std::ofstream f(path, std::ios::binary);
        f.write(reinterpret_cast<const char*>(content.data()), static_cast<std::streamsize>(content.size()));
    }
    const std::string cmd = SyBinDir() + "/sy-blockdump " + path.string();
    const sy::test::TRun run = sy::test::RunCommand(cmd);
    std::filesystem::remove(path);
    return RunResult{run.Output, run.Code};
}

// Each block takes 8 bytes for type and size, and all but the foreign one 25 more before the
// payload. The class block is 8 + 25 + 8 = 41 bytes, so the data block starts at 41, and with 45
// bytes of its own it puts the foreign block at 86.
Bytes Sample()
{
    Bytes b;
    b.ClassBlock(5, 1, 1, 2, "Wall");
    b.DataBlock(5, 0x10000001, 1, 1, 2, Bytes().I32(4));
    b.I32(7).I32(30).Raw(std::string(30, '\0').data(), 30);
    b.RefBlock(5, 0x10000001, 1, 1, 2, 0x20000001, {6, 7});
    b.RootList({});
    return b;
}

// The printed size is the payload without those 33 bytes: 12 for the data block is 8 bytes of
// version copies plus one integer, 24 for the references is 16 plus two ids of 4.
const char* const kSampleDump = "type=class offset=0 id=5 tag=0x00000000 level=1 ver=1.2 size=8 sig=Wall\n"
                                "type=data offset=41 id=5 tag=0x10000001 level=1 ver=1.2 size=12\n"
                                "type=foreign offset=86 code=7 skip=30\n"
                                "type=ref offset=124 id=5 tag=0x10000001 level=1 ver=1.2 size=24 "
                                "kind=0x20000001 ids=6,7\n"
                                "type=ref offset=181 id=0 tag=0x00000000 level=-1 ver=-1.-1 size=16 "
                                "kind=0x00000000 ids=\n";
} // namespace

TEST(spBlockDump, PrintsEveryBlockInStreamOrder)
{
    const RunResult plain = Dump(Sample().v);
    EXPECT_EQ(plain.status, 0);
    EXPECT_EQ(plain.out, kSampleDump);
    // the same stream inside the container; offsets are of the block stream
    const std::vector<uint8_t> zl = TCompress_ZLIB::Encode(Sample().v.data(), Sample().Size());
    const RunResult packed = Dump(zl);
    EXPECT_EQ(packed.status, 0);
    EXPECT_EQ(packed.out, kSampleDump);
}

TEST(spBlockDump, DamagedInputEndsWithOneErrorLine)
{
    const std::vector<std::vector<uint8_t>> inputs = {
        Bytes().ClassBlock(1, 1, 1, 0, "X").I32(1).I32(-5).v,        // negative size
        Bytes().ClassBlock(1, 1, 1, 0, "X").I32(0).I32(10).I32(0).v, // S < 25, cut
        Bytes().Raw("ZL", 2).I32(100).Raw("junk", 4).v,              // damaged container
    };
    for (const auto& in : inputs)
    {
        const RunResult r = Dump(in);
        EXPECT_EQ(r.status, 1);
        const auto pos = r.out.rfind("error: ");
        ASSERT_NE(pos, std::string::npos) << r.out;
        // The first line break after "error: " must be the last character, so the message is one
        // line and nothing follows it.
        EXPECT_EQ(r.out.find('\n', pos), r.out.size() - 1);
    }
    // Blocks ahead of the damage are still printed; size 5 is the length field plus "X".
    const RunResult first = Dump(inputs[0]);
    EXPECT_EQ(first.out.substr(0, first.out.find('\n')),
              "type=class offset=0 id=1 tag=0x00000000 level=1 ver=1.0 size=5 sig=X");
}
