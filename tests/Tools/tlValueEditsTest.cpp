/*
 * Checks how typed text becomes a number, which keys an edit drops, and how the repository keeps
 * boxed values by key. The fixture catches messages in its own sink and puts default format
 * settings in force, under which the comma is the decimal separator. A metric value evaluates the
 * text, converts it from its unit to metres and formats it again for GetText. The repository is a
 * singleton, so its test releases it at both ends.
 */
#include "Tools/tlValueEdits.h"

#include "Utils/utlFormatSettings.h"
#include "Utils/utlMessageSink.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace sy;

namespace
{
class TRecordingSink : public IMessageSink
{
public:
    void ShowMessage(const std::string& text) override { Messages.push_back(text); }
    void ShowError(const std::string& text) override { Errors.push_back(text); }
    std::vector<std::string> Messages;
    std::vector<std::string> Errors;
};

class ValueEdits : public ::testing::Test
{
protected:
    void SetUp() override { fPrevious = SetMessageSink(&Sink); }
    // The sink is a member of the fixture, so the previous one must be back before the fixture is
    // destroyed.
    void TearDown() override { SetMessageSink(fPrevious); }
    TRecordingSink Sink;
    TFormatSettingsScope German{TFormatSettings{}};

private:
    IMessageSink* fPrevious = nullptr;
};
} // namespace

TEST_F(ValueEdits, MetricTextsWithUnitsAndArithmetic)
{
    struct TCase
    {
        const char* Typed;
        bool Empty;
        double Metres;
        const char* Shown;
        bool Complains;
    };
    // A number without a unit counts in the value's own unit, so "1200+300" is 1500 mm or 1.5 m,
    // while "2,5m" brings its unit along and shows as 2500.
    const TCase cases[] = {
        {"2,5m", false, 2.5, "2500", false},
        {"1200+300", false, 1.5, "1500", false},
        {"12,5cm", false, 0.125, "125", false},
        {"250", false, 0.25, "250", false},
        {" 7 MM ", false, 0.007, "7", false},
        {"1/10mm", false, 0.0001, "0", false}, // "1/10" evaluated, not the unit "1/10mm"
        {"abc", true, 0, "", true},
        {"1/0", true, 0, "", true}, // no finite length
        {"1e400", true, 0, "", true},
        {"", true, 0, "", false},
        {"   ", true, 0, "", false},
        {"m", true, 0, "", false}, // a unit without a number
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.Typed);
        // One sink serves the whole loop; uncleared, the error from "abc" would still be there
        // when "1/0" is checked.
        Sink.Messages.clear();
        Sink.Errors.clear();
        TMetricEditValue value; // "mm", no decimals
        int changes = 0;
        value.OnChange = [&changes] { ++changes; };
        value.SetText(c.Typed);
        EXPECT_EQ(value.IsEmpty(), c.Empty);
        if (!c.Empty)
        {
            EXPECT_NEAR(value.Metres(), c.Metres, 1e-12);
        }
        EXPECT_EQ(value.GetText(), c.Shown);
        EXPECT_EQ(changes, 0); // parsing never reports a change
        // A refused text is an error (the error icon), never a plain message.
        EXPECT_TRUE(Sink.Messages.empty());
        if (c.Complains)
        {
            EXPECT_EQ(Sink.Errors, std::vector<std::string>{"Eingebener Ausdruck ungültig!"});
        }
        else
        {
            EXPECT_TRUE(Sink.Errors.empty());
        }
    }
}

TEST_F(ValueEdits, UnitsConvertAndAnglesKeepTheirDecimals)
{
    TMetricEditValue value;
    value.SetValue(2, 30); // 30 cm
    // Units are chosen by index: 30 at index 2 is 0.3 m, hence 300 at index 1 (mm) and 3000 at
    // index 0, tenths of a millimetre.
    EXPECT_DOUBLE_EQ(value.GetValue(1), 300);
    EXPECT_DOUBLE_EQ(value.GetValue(0), 3000);
    EXPECT_EQ(value.GetUnitText(), "mm");
    TMetricEditValue angle(5, 1);
    angle.SetText("12,25");
    EXPECT_EQ(angle.GetUnitText(), "°");
    // One decimal is kept, and the tie 12.25 rounds up to 12,3.
    EXPECT_EQ(angle.GetText(), "12,3");
    int changes = 0;
    value.OnChange = [&changes] { ++changes; };
    value.Clear();
    // The second Clear finds the value already empty and reports nothing, so the count stays at 1.
    value.Clear();
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(value.IsEmpty());
}

TEST_F(ValueEdits, CalculatingValuesShowFourDecimals)
{
    TCalculatingEditValue value;
    value.SetText("(1+2)*3/4");
    EXPECT_FALSE(value.IsEmpty());
    EXPECT_DOUBLE_EQ(value.GetValue(), 2.25);
    EXPECT_EQ(value.GetText(), "2,2500");
    EXPECT_EQ(value.GetUnitText(), "");
}

TEST(ValueEditKeys, LettersStayWithTheToolsExceptWhereTheEditNeedsThem)
{
    for (int code = 'A'; code <= 'Z'; ++code)
    {
        // C and M get through because "cm", "mm" and "m" are typed with them.
        EXPECT_EQ(EditDropsKey(TtlEditKind::Metric, code), code != 'C' && code != 'M') << char(code);
        EXPECT_TRUE(EditDropsKey(TtlEditKind::Calculating, code));
        EXPECT_TRUE(EditDropsKey(TtlEditKind::AutoFillMetric, code));
        EXPECT_FALSE(EditDropsKey(TtlEditKind::AutoFillCalculating, code));
    }
    // The letter 'a' has code 97, outside the 65 to 90 of the capitals, so it is not dropped.
    for (int code : {int('a'), int('0'), int('+'), int(','), 13, 27})
        EXPECT_FALSE(EditDropsKey(TtlEditKind::Metric, code));
}

TEST(AutoFillRepository, APutReplacesTheEntryOfItsKey)
{
    // a fresh repository: the tools of other tests fill it
    TAutoFillRepository::ReleaseInstance();
    TAutoFillRepository& r = TAutoFillRepository::Instance();
    r.Put("XVALUE", std::make_unique<TBoxedString>("250"));
    r.Put("XVALUE", std::make_unique<TBoxedString>("300"));
    ASSERT_TRUE(r.Has("XVALUE"));
    // static_cast checks nothing at run time; it holds here because both values put under this key
    // are TBoxedString objects.
    EXPECT_EQ(static_cast<const TBoxedString*>(r.Get("XVALUE"))->Value(), "300");
    EXPECT_EQ(r.Get("LENGTH"), nullptr);
    TAutoFillRepository::ReleaseInstance();
    // Instance builds a new, empty repository after the release, which is why another release
    // follows.
    EXPECT_FALSE(TAutoFillRepository::Instance().Has("XVALUE"));
    TAutoFillRepository::ReleaseInstance();
}
