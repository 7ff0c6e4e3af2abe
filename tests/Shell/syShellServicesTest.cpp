/*
 * Tests the shell's free helper functions and its start list. The helpers are mostly checked with
 * tables of inputs and expected results; the scale and time functions return an empty result where
 * the input allows no answer. The start list runs its registration steps in the order they were
 * added and its release steps in reverse. Its tests write every step to a log and compare the
 * whole log, so a missing, extra or misplaced step shows up.
 */
#include "Shell/syShellServices.h"
#include "Shell/syStartList.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

using namespace sy;

TEST(syShellServices, HelpCommandsMapToHtmlHelpCommands)
{
    // Pairs of input and expected result. Values outside the mapping give 0, even 15, which is
    // itself a result for 1 and 8.
    const int cases[][2] = {{1, 15}, {8, 15}, {2, 18}, {257, 2}, {0, 0}, {3, 0}, {15, 0}, {-1, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(MapHelpCommand(c[0]), c[1]) << c[0];
}

TEST(syShellServices, CrashFieldsInTheirOrder)
{
    TCrashReport report;
    report.Executable = "/opt/syviewer";
    report.Version = "1.0.0.0";
    report.ExceptionClass = "EAccessViolation";
    report.ExceptionMessage = "boom";
    report.Text = "whole report";
    report.Checksums[0] = 1;
    // The largest 32-bit unsigned value: it must come out as 4294967295, where a signed conversion
    // would print -1.
    report.Checksums[1] = 4294967295u;
    report.Checksums[2] = 3;
    // OccurredAt is expected as a local time text, so the zone is fixed to UTC; otherwise the
    // result would depend on the machine. tzset makes the C library take over the new value.
    setenv("TZ", "UTC", 1);
    tzset();
    const std::time_t at = 1700000000; // 2023-11-14 22:13:20 UTC
    const TCrashFields withKey = BuildCrashFields(report, "KEY", at);
    const TCrashFields expected = {{"progcode", "/opt/syviewer"},
                                   {"programkey", "KEY"},
                                   {"eclass", "EAccessViolation"},
                                   {"emsg", "boom"},
                                   {"report", "whole report"},
                                   {"version", "1.0.0.0"},
                                   {"crc1", "1"},
                                   {"crc2", "4294967295"},
                                   {"crc3", "3"},
                                   {"OccurredAt", "2023-11-14 22:13:20"}};
    EXPECT_EQ(withKey, expected);
    // an empty key gets a second "programkey" with the application key
    const TCrashFields noKey = BuildCrashFields(report, "", at);
    // The empty entry stays at index 1 and the application key follows at index 2, so ten fields
    // become eleven.
    ASSERT_EQ(noKey.size(), expected.size() + 1);
    EXPECT_EQ(noKey[1], (std::pair<std::string, std::string>("programkey", "")));
    EXPECT_EQ(noKey[2], (std::pair<std::string, std::string>("programkey", "SYViewer")));
}

TEST(syShellServices, ScaleProposalAndEntry)
{
    struct Case
    {
        double Distance;
        double Scale;
    };
    // The scale is ten to the power of minus floor(log10(distance)). For 25 the floor is 1, giving
    // 0.1; for 0.25 it is -1, giving 10; for 999 it is 2, giving 0.01.
    const Case cases[] = {{2.5, 1.0}, {25.0, 0.1}, {0.25, 10.0}, {1.0, 1.0}, {999.0, 0.01}};
    for (const auto& c : cases)
    {
        auto s = ProposeScale(c.Distance);
        ASSERT_TRUE(s) << c.Distance;
        EXPECT_NEAR(*s, c.Scale, 1e-12) << c.Distance;
    }
    // log10 of, and division by, a distance that is not positive: no scale
    for (double bad : std::vector<double>{0.0, -3.0, NAN, INFINITY})
    {
        EXPECT_FALSE(ProposeScale(bad)) << bad;
        EXPECT_FALSE(ScaleFromEntry("1000", bad)) << bad;
    }
    // The entry is divided by a thousand times the distance: 2500 / 2500 is 1, and 1250.5 / 2500
    // is 0.5002. A comma is accepted as the decimal separator, but the whole text has to be a
    // number.
    EXPECT_NEAR(*ScaleFromEntry("2500", 2.5), 1.0, 1e-12);
    EXPECT_NEAR(*ScaleFromEntry("1250,5", 2.5), 0.5002, 1e-12);
    EXPECT_FALSE(ScaleFromEntry("abc", 2.5));
    EXPECT_FALSE(ScaleFromEntry("", 2.5));
    EXPECT_FALSE(ScaleFromEntry("12x", 2.5));
}

TEST(syShellServices, RemainingTimeText)
{
    // Arguments are elapsed seconds and percent done; the rest is elapsed * (100 - percent) /
    // percent. 60 seconds at 25 percent leave 60 * 75 / 25 = 180 seconds, or 03:00. At 0 percent
    // this would divide by zero.
    EXPECT_EQ(*FormatRemainingTime(30, 50), "00:30");
    EXPECT_EQ(*FormatRemainingTime(60, 25), "03:00");
    // beyond an hour the text does not start again at 00:00
    EXPECT_EQ(*FormatRemainingTime(3700, 50), "1:01:40");
    EXPECT_EQ(*FormatRemainingTime(36000, 10), "90:00:00");
    EXPECT_FALSE(FormatRemainingTime(30, 0));
    EXPECT_FALSE(FormatRemainingTime(30, 100));
    EXPECT_FALSE(FormatRemainingTime(30, -5));
}

TEST(syShellServices, PlanFileNamesAndContainers)
{
    // Case does not matter, and the extension has to belong to the last path component: the dot in
    // dir.syv/plan is part of the directory.
    const std::pair<const char*, bool> names[] = {
        {"plan.syv", true},      {"PLAN.SYM", true}, {"plan.sy", true}, {"plan.SYX", true},
        {"plan.txt", false},     {"plan.s", false},  {"plan", false},   {"dir.syv/plan", false},
        {"/a/b/plan.Sym", true}, {"", false},
    };
    for (const auto& n : names)
        EXPECT_EQ(IsPlanFileName(n.first), n.second) << n.first;
    EXPECT_TRUE(IsCompressedContainer("ZL\x78\x9c"));
    EXPECT_FALSE(IsCompressedContainer("Z"));
    EXPECT_FALSE(IsCompressedContainer(""));
    EXPECT_FALSE(IsCompressedContainer("zl"));
}

TEST(syShellServices, FirstArgumentThatIsNotASwitch)
{
    EXPECT_EQ(FirstFileArgument({"-optload:x.ini", "plan.syv", "other.syv"}), "plan.syv");
    // A leading slash may mean a switch or an absolute path. /optsave is passed over, while the
    // plan path is accepted although this test does not create that file.
    EXPECT_EQ(FirstFileArgument({"/optsave", "/tmp/plan.syv"}), "/tmp/plan.syv");
    EXPECT_EQ(FirstFileArgument({"/tmp"}), "/tmp"); // an existing absolute path is a file argument
    EXPECT_EQ(FirstFileArgument({"-a", "/b"}), "");
    EXPECT_EQ(FirstFileArgument({}), "");
}

TEST(syStartList, RegistersInOrderAndReleasesInReverse)
{
    std::vector<std::string> log;
    {
        TStartList list;
        // The steps run after the loop is over, so they keep their own copy of n; the log is
        // shared by reference.
        for (const char* n : {"a", "b", "c"})
            list.Add(
                n, [&log, n] { log.push_back(std::string("+") + n); },
                [&log, n] { log.push_back(std::string("-") + n); });
        list.Register();
        EXPECT_EQ(list.RegisteredCount(), 3);
        list.Release();
        list.Release(); // nothing left to release
    }
    EXPECT_EQ(log, (std::vector<std::string>{"+a", "+b", "+c", "-c", "-b", "-a"}));
}

TEST(syStartList, AThrowingRegistrationReleasesTheEarlierOnesInReverse)
{
    std::vector<std::string> log;
    TStartList list;
    list.Add(
        "a", [&] { log.push_back("+a"); }, [&] { log.push_back("-a"); });
    // An empty release step is allowed: b appears in the log with +b only.
    list.Add("b", [&] { log.push_back("+b"); }, {});
    list.Add(
        "c", [&] { log.push_back("+c"); }, [&] { log.push_back("-c"); });
    // As d never finished registering, its own release is not run, and e is not reached. The
    // exception still gets to the caller after the earlier entries are released.
    list.Add(
        "d", [&] { throw std::runtime_error("d failed"); }, [&] { log.push_back("-d"); });
    list.Add(
        "e", [&] { log.push_back("+e"); }, [&] { log.push_back("-e"); });
    EXPECT_THROW(list.Register(), std::runtime_error);
    EXPECT_EQ(list.RegisteredCount(), 0);
    EXPECT_EQ(log, (std::vector<std::string>{"+a", "+b", "+c", "-c", "-a"}));
}

TEST(syStartList, AThrowingReleaseDoesNotStopTheOthers)
{
    std::vector<std::string> log;
    TStartList list;
    list.Add("a", {}, [&] { log.push_back("-a"); });
    // The exception stays inside Release, which goes on with a; the empty registration steps are
    // simply passed over.
    list.Add("b", {}, [&] { throw std::runtime_error("b"); });
    list.Add("c", {}, [&] { log.push_back("-c"); });
    list.Register();
    list.Release();
    EXPECT_EQ(log, (std::vector<std::string>{"-c", "-a"}));
}
