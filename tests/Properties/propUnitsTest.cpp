/*
 * Runs the property units in both directions: typed text through Parse into stored model text, and
 * model text through Format and GetUnitText into what is displayed. The fixture puts German number
 * formatting in force and records messages, so a parse is judged by its result and by what was
 * reported. The metric rows show that a model text counts tenths of a millimetre while a bare
 * typed number means millimetres.
 */
#include "Properties/propUnits.h"

#include "propFakes.h"

#include "Utils/utlAssert.h"
#include "Utils/utlFormatSettings.h"

#include <gtest/gtest.h>

using namespace sy;
using namespace sy::test;

namespace
{

constexpr const char* Invalid = "Eingebener Ausdruck ungültig!";

class UnitsTest : public ::testing::Test
{
protected:
    TFormatSettingsScope fGerman{TFormatSettings::German()};
    TRecordingSink fSink;
};

} // namespace

TEST_F(UnitsTest, MetricParseTakesSuffixesAndExpressions)
{
    struct Case
    {
        const char* Input;
        const char* Model;
        bool Message;
    };
    // With a unit suffix the expression is worked out first and scaled afterwards: (10+2)*2 cm is
    // 24 cm, or 240 mm, which is stored as 2400 tenths.
    const Case cases[] = {
        {"2400", "24000", false},
        {"240cm", "24000", false},
        {"1200+1200", "24000", false},
        {"2,4m", "24000", false},
        {" 240 cm ", "24000", false},
        {"2400MM", "24000", false},
        {"24dm", "24000", false},
        {"(10+2)*2 cm", "2400", false},
        {"0,05", "1", false}, // whole tenths, halves away from zero
        {"-0,05", "-1", false},
        {"-12", "-120", false},
        {"", "", false},
        {"   ", "", false},
        // "1/10mm" cannot be entered: the letters are read as mm, and 1/10 is
        // evaluated as an expression
        {"1/10mm", "1", false},
        {"2km", "", true},
        {"abc", "", true},
        {"1/0", "", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Input);
        // The sink is shared by all rows, so messages left from one would be counted against the
        // next.
        fSink.Messages.clear();
        fSink.Errors.clear();
        EXPECT_EQ(MetricPropertyUnit()->Parse(c.Input), c.Model);
        EXPECT_EQ(fSink.Messages, c.Message ? std::vector<std::string>{Invalid} : std::vector<std::string>{});
        // an input the user got wrong shows with the error icon
        EXPECT_EQ(fSink.Errors, fSink.Messages);
    }
}

TEST_F(UnitsTest, FormatsModelTexts)
{
    struct Case
    {
        TPropertyUnit* Unit;
        const char* Model;
        const char* Display;
        const char* UnitText;
    };
    const Case cases[] = {
        {MetricPropertyUnit(), "24000", "2400", "mm"},
        {MetricPropertyUnit(), "24005", "2401", "mm"}, // whole millimetres, halves away from zero
        {MetricPropertyUnit(), "24004", "2400", "mm"},
        {MetricPropertyUnit(), "-7", "-1", "mm"},
        {DegreePropertyUnit(), "90", "90,00", "\xC2\xB0"},
        {DegreePropertyUnit(), "12,5", "12,50", "\xC2\xB0"},
        {DefaultPropertyUnit(), "any text", "any text", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Model);
        EXPECT_EQ(c.Unit->Format(c.Model), c.Display);
        EXPECT_EQ(c.Unit->GetUnitText(), c.UnitText);
    }
    // Format throws on a bad model text, whereas Parse reports bad input and returns an empty
    // text.
    EXPECT_THROW(MetricPropertyUnit()->Format("abc"), EConvertError);
}

TEST_F(UnitsTest, DegreeAndDefaultParsePassTextThrough)
{
    EXPECT_EQ(DegreePropertyUnit()->Parse("1+1"), "1+1");
    EXPECT_EQ(DefaultPropertyUnit()->Parse("x y"), "x y");
    EXPECT_TRUE(fSink.Messages.empty());
}

TEST_F(UnitsTest, CalculatingUnitEvaluatesWithCurrentSeparator)
{
    TCalculatingUnit unit;
    EXPECT_EQ(unit.Parse("3,25"), "3,25");
    EXPECT_EQ(unit.Parse("1/4"), "0,25");
    // The unit existed before the English scope, so the separator must be looked up at each call.
    TFormatSettingsScope english(TFormatSettings::English());
    EXPECT_EQ(unit.Parse("1/4"), "0.25");
    EXPECT_EQ(MetricPropertyUnit()->Parse("2.4m"), "24000");
}
