#include "Utils/utlCommandLine.h"
#include "Utils/utlAssert.h"

#include <gtest/gtest.h>

using namespace sy;

namespace
{

struct TSplitCase
{
    const char* Text;
    TCommandLineParamKind Kind;
    const char* Name;
    const char* Value;
};

} // namespace

TEST(CommandLine, SplitsEachArgumentIntoKindNameAndValue)
{
    const TSplitCase cases[] = {
        {"-optload:C:\\cfg\\a.ini", cpkSwitchWithValue, "optload", "C:\\cfg\\a.ini"},
        {"/OPTSAVE", cpkSwitch, "OPTSAVE", ""},
        // a separator in the last position has nothing after it: part of the name
        {"/optsave=", cpkSwitch, "optsave=", ""},
        {"plan.SYV", cpkValue, "", "plan.SYV"},
        {"", cpkValue, "", ""},
        {"-", cpkSwitch, "", ""},
        {"-:x", cpkSwitchWithValue, "", "x"},
        {"-a:b=c", cpkSwitchWithValue, "a", "b=c"},
        {"-a=b:c", cpkSwitchWithValue, "a", "b:c"},
        {"-:", cpkSwitch, ":", ""},
        {"x-y", cpkValue, "", "x-y"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Text);
        TCommandLineParam p(c.Text);
        EXPECT_EQ(p.Text(), c.Text);
        EXPECT_EQ(p.Kind(), c.Kind);
        EXPECT_EQ(p.Name(), c.Name);
        EXPECT_EQ(p.Value(), c.Value);
    }
}

TEST(CommandLine, FindsSwitchesByNameWithoutCaseAndFirstOccurrenceWins)
{
    TCommandLineParams params(
        {"plan.SYV", "/OPTSAVE", "-optload:first.ini", "-OptLoad=second.ini", "/optsave="});
    ASSERT_EQ(params.Count(), 5);

    EXPECT_TRUE(params.HasParam("optsave", {cpkSwitch, cpkSwitchWithValue}));
    EXPECT_EQ(params.Find("optsave", {cpkSwitch, cpkSwitchWithValue}), &params.Items(1));
    EXPECT_EQ(params.GetValue("OPTLOAD"), "first.ini");
    // "/optsave=" is a switch named "optsave=": not found by "optsave"
    EXPECT_EQ(params.Find("optsave=", {cpkSwitch}), &params.Items(4));
    // a switch without value: present, but no value
    EXPECT_EQ(params.GetValue("optsave"), "");
    // the kind set restricts the search
    EXPECT_FALSE(params.HasParam("optload", {cpkSwitch}));
    // plain values have an empty name and are found only when asked for
    EXPECT_FALSE(params.HasParam("", {cpkSwitch, cpkSwitchWithValue}));
    EXPECT_TRUE(params.HasParam("", {cpkValue}));

    params.CaseInsensitive = false;
    EXPECT_EQ(params.GetValue("optload"), "first.ini");
    EXPECT_EQ(params.GetValue("OPTLOAD"), "");
    EXPECT_FALSE(params.HasParam("optsave", {cpkSwitch}));
}

TEST(CommandLine, NoArgumentsFindNothing)
{
    TCommandLineParams params({});
    EXPECT_EQ(params.Count(), 0);
    EXPECT_FALSE(params.HasParam("optload", {cpkSwitch, cpkSwitchWithValue, cpkValue}));
    EXPECT_EQ(params.GetValue("optload"), "");
    EXPECT_THROW(params.Items(0), EListError);
}

TEST(CommandLine, InstanceReadsTheProcessArgumentsOnce)
{
    // The test program is started without arguments of this form.
    TCommandLineParams& a = TCommandLineParams::Instance();
    EXPECT_EQ(&a, &TCommandLineParams::Instance());
    EXPECT_EQ(a.Count(), static_cast<int>(ProcessArguments().size()));
    TCommandLineParams::ReleaseInstance();
}
