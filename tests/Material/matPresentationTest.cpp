/*
 * Checks the conversion between a stored material identifier and its shown text in both
 * directions, and the option that stores the chosen material system. The option fills its items
 * from the current database, which a process-wide holder owns, and keeps its value as an entry in
 * its group. Its test therefore runs in order: no database, a database with two systems, none
 * again.
 */
#include "Material/matPresentation.h"
#include "Options/optEntries.h"

#include "matTestSupport.h"

#include <gtest/gtest.h>

using namespace sy;
using namespace sy::test;

// The identifier's spelling comes from the database, so ab12 appears as AB12. Without a database
// or a match the identifier stays and (unbekannt) replaces the description.
TEST(MaterialPropertyTexts, ShownTextOfAStoredIdentifier)
{
    TDatabaseFixture f;
    f.Add(MakeMaterial("AB12", 1, 1, 1))->Descript = "Planstein";
    struct Case
    {
        const char* value;
        bool withDatabase;
        const char* shown;
    } cases[] = {
        {"AB12", true, "AB12 - Planstein"},
        {"ab12", true, "AB12 - Planstein"},
        {"AB12", false, "AB12 - (unbekannt)"},
        {"XY", true, "XY - (unbekannt)"},
        {"", true, "(leer)"},
        {"(automatisch)", true, "(automatisch)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MaterialValueText(c.value, c.withDatabase ? f.Db.get() : nullptr), c.shown) << c.value;
}

// The text is cut at the first hyphen with a space on both sides, so AB12 - Plan - stein still
// gives AB12.
TEST(MaterialPropertyTexts, StoredIdentifierOfAShownText)
{
    struct Case
    {
        const char* shown;
        const char* stored;
    } cases[] = {
        {"AB12 - Planstein", "AB12"},
        {"AB12 - Plan - stein", "AB12"},
        {"(leer)", ""},
        // a text without the separator is kept instead of turning into no
        // material at all
        {"(automatisch)", "(automatisch)"},
        {"AB12", "AB12"},
        {"AB12-Planstein", "AB12-Planstein"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MaterialStoredValue(c.shown), c.stored) << c.shown;
}

TEST(MaterialOption, ValueLogicOfTheSystemChoice)
{
    ToptGroup group("Preset");
    TMaterialOption option("MaterialSystem", &group);
    std::vector<std::string> items{"stale"};
    option.FillItems(items);
    EXPECT_TRUE(items.empty()); // no current database
    EXPECT_EQ(option.Bind(items), -1);
    EXPECT_EQ(group.FindEntry("MaterialSystem"), nullptr);

    auto f = std::make_unique<TDatabaseFixture>();
    auto second = std::make_unique<TMaterialSystem>();
    second->Name = "Kalksand";
    f->Db->Systems().List().Add(std::move(second));
    TMaterialDB::Instance().SetCurrentDatabase(std::move(f->Db));
    option.FillItems(items);
    EXPECT_EQ(items, (std::vector<std::string>{"S", "Kalksand"}));

    option.SetValue("Kalksand");
    EXPECT_EQ(option.GetValue(), "Kalksand");
    EXPECT_EQ(option.Bind(items), 1);
    // a stored name that no longer exists gives way to the first system
    option.SetValue("Gone");
    // Bind also writes its fallback to the entry, so the value reads S afterwards.
    EXPECT_EQ(option.Bind(items), 0);
    EXPECT_EQ(option.GetValue(), "S");
    // Frees the database too, so that tests expecting no current one do not find it.
    TMaterialDB::Instance().SetCurrentDatabase(nullptr);

    // An entry of another type is not converted: the integer 3 reads as an empty text.
    group.AddEntry(std::make_unique<ToptIntegerEntry>("Other", 3));
    TMaterialOption wrongType("Other", &group);
    EXPECT_EQ(wrongType.GetValue(), "");
    TMaterialOption pageless("MaterialSystem", nullptr);
    pageless.SetValue("x");
    EXPECT_EQ(pageless.GetValue(), "");
}
