// Opening a plan file faster must never change what is read. The files in
// data/ were written by the sample generator (the house as model and as
// viewer file, and the scaled file of 100 walls x 100 bricks) and dumped by
// sy-modeldump once; the dumps are kept beside them, gzip-compressed. Each
// file is opened here as the viewer opens it and its dump compared with the
// kept one, line by line.
//
// Dumps print new record families after the keys a line had before, so a
// kept line only has to be the start of the line printed now. When a reader
// begins to read objects of these files that it passed over before, the
// tree itself changes: make the kept dump again (sy-modeldump FILE | gzip -9n)
// and say why in the commit.

#include <gtest/gtest.h>

#include "syRunCommand.h"

#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include "syTestPaths.h"

namespace sy::test
{
namespace
{

std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The whole text of a gzip file; empty when it cannot be read.
std::string ReadGzip(const std::string& name)
{
    std::string text;
    gzFile in = gzopen(name.c_str(), "rb");
    if (!in)
        return text;
    char buffer[65536];
    int n;
    while ((n = gzread(in, buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<size_t>(n));
    if (n < 0)
        text.clear();
    gzclose(in);
    return text;
}

// The kept line is the printed one, or its start followed by further keys.
bool Matches(const std::string& kept, const std::string& now)
{
    return now == kept ||
           (now.size() > kept.size() && now.compare(0, kept.size(), kept) == 0 && now[kept.size()] == ' ');
}


// The program opens each file in a process of its own, as a user runs it.
class OpenFixtureTest : public ::testing::TestWithParam<const char*>
{
};

TEST_P(OpenFixtureTest, TheFileOpensToTheTreeItOpenedToWhenTheFixtureWasMade)
{
    const std::string file = SyTestDataDir() + "/" + GetParam();
    const std::vector<std::string> kept = SplitLines(ReadGzip(file + ".dump.gz"));
    ASSERT_GT(kept.size(), 100u) << "the kept dump of " << file << " cannot be read";

    const TRun run = RunCommand(SyBinDir() + "/sy-modeldump " + file);
    ASSERT_EQ(run.Code, 0) << run.Output.substr(0, 2000);
    const std::vector<std::string> now = SplitLines(run.Output);

    // the first difference only: one wrong object would otherwise print
    // thousands of lines
    const size_t common = std::min(kept.size(), now.size());
    for (size_t i = 0; i < common; ++i)
        if (!Matches(kept[i], now[i]))
        {
            ADD_FAILURE() << "line " << i + 1 << " differs:\n  kept: " << kept[i] << "\n  now:  " << now[i];
            return;
        }
    EXPECT_EQ(now.size(), kept.size())
        << "first extra or missing line: " << (now.size() > common ? now[common] : kept[common]);
}

INSTANTIATE_TEST_SUITE_P(KeptFiles, OpenFixtureTest,
                         ::testing::Values("house.SYM", "house.SYV", "scaled-100x100.SYM"),
                         [](const ::testing::TestParamInfo<const char*>& info)
                         {
                             std::string name = info.param;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

} // namespace
} // namespace sy::test
