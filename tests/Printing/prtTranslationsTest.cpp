#include "Printing/prtTranslations.h"

#include "Utils/utlAssert.h"

#include <gtest/gtest.h>

namespace sy
{
namespace
{

struct prtTranslations : ::testing::Test
{
    prtTranslations() { TprtTranslationTable::Instance().FillDefaults(); }
    ~prtTranslations() override { TprtTranslationTable::Release(); }
    TprtTranslationTable& Table() { return TprtTranslationTable::Instance(); }
};

TEST_F(prtTranslations, LookupByLanguage)
{
    const struct
    {
        uint32_t id;
        const char* language;
        const char* text;
    } cases[] = {
        {0x1000000f, "GER", "MAßSTAB"},
        {0x1000000f, "ENG", "SCALE"},
        {0x1000000f, "ger", "SCALE"},
        {0x1000000f, "NLD", "SCHAAL"},
        {0x100000ad, "GER", ""},
        {0x100000ad, "ENG", ""},
        {0x12345678, "GER", ""},
        {0x10000019, "GER", "dd.mm.yy"},
        {0x100000a4, "NLD", "Levering:"},
        {0x2, "NLD", "Alle Angaben nach bestem Wissen und Gewissen, jedoch ohne Gewähr. Alle Maße sind bauseits zu "
                     "prüfen"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Table().Lookup(c.id, c.language), c.text) << std::hex << c.id << " " << c.language;
    // the plan disclaimer is a format of two arguments in German for every code
    const std::string withPlan = Table().Lookup(0x1, "NLD");
    EXPECT_EQ(withPlan.rfind("Plan gilt nur in Verbindung mit Werkplan Nr. %s vom %s.", 0), 0u);
}

// The labels of wall combinations and of the preliminary and final dates were
// missing from the table: they printed as empty texts in every language.
TEST_F(prtTranslations, TheLastLabelsOfTheTableAreThere)
{
    const struct
    {
        uint32_t id;
        const char* english;
        const char* german;
        const char* dutch;
    } cases[] = {
        {0x100000d5, "Wall combinations", "Wandkombinationen", "Palletcombinaties"},
        {0x100000e0, "Date preliminary:", "Datum vorläufig:", "Datum voorlopig:"},
        {0x100000e1, "Date final:", "Datum endgültig:", "Datum definitief:"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(Table().Lookup(c.id, "ENG"), c.english) << std::hex << c.id;
        EXPECT_EQ(Table().Lookup(c.id, "GER"), c.german) << std::hex << c.id;
        EXPECT_EQ(Table().Lookup(c.id, "NLD"), c.dutch) << std::hex << c.id;
    }
}

TEST_F(prtTranslations, TranslationsAreReplacedAndMisuseIsRefused)
{
    Table().AddTranslation(0x10000001, "GER", "Stk.");
    EXPECT_EQ(Table().Lookup(0x10000001, "GER"), "Stk.");
    EXPECT_EQ(Table().Lookup(0x10000001, "NLD"), "stuks");
    EXPECT_THROW(Table().AddEntry(0x10000001, "again"), EAssertionFailed);
    EXPECT_THROW(Table().AddTranslation(0x7, "GER", "x"), EAssertionFailed);
    // filling again (a second module start) keeps one entry per id
    Table().FillDefaults();
    EXPECT_EQ(Table().Lookup(0x10000001, "GER"), "Stück");
}

} // namespace
} // namespace sy
