/*
 * Fills string tables with built-in defaults and lays the entries of an XML text or file over
 * them, looking ids up without regard to case. An entry replaces a default as it is read, so the
 * order in the file counts. A language template provider is checked as well.
 */
#include "Printing/prtStringTables.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

namespace sy
{
namespace
{

struct TLegendTable : TprtSpecificStringTable
{
    void DefineDefaults() override
    {
        SetString("DoorOpening", "Türöffnung");
        SetString("Window", "Fenster");
    }
};

TEST(prtStringTables, DefaultsOverlaidByAFile)
{
    auto t = TprtSpecificStringTable::Create<TLegendTable>();
    // Defined as "DoorOpening".
    EXPECT_EQ(t->GetString("DOOROPENING"), "Türöffnung");
    EXPECT_EQ(t->GetString("Missing"), "");
    const std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                            "<strings><group>"
                            "<string id=\"Window\" value=\"Fenster A\"/>"
                            "<string id=\"window\" value=\"Fenster B\"></string>"
                            "<string id=\"NoValue\"/>"
                            "<other id=\"DoorOpening\" value=\"nein\"/>"
                            "<string id=\"New\" value=\"neu\"/>"
                            "</group></strings>";
    EXPECT_TRUE(t->LoadFromText(xml));
    EXPECT_EQ(t->GetString("Window"), "Fenster B");
    EXPECT_EQ(t->GetString("DoorOpening"), "Türöffnung");
    EXPECT_EQ(t->GetString("NoValue"), "");
    EXPECT_EQ(t->GetString("new"), "neu");
    // "DoorOpening", "Window" and "New": the entry without a value and the element with another
    // name add nothing.
    EXPECT_EQ(t->Count(), 3);
}

TEST(prtStringTables, FilesThatCannotBeReadChangeNothing)
{
    auto t = TprtSpecificStringTable::Create<TLegendTable>();
    EXPECT_FALSE(t->LoadFromFile("/nonexistent/FloorLegendStr.xml"));
    // without a declaration the bytes are Windows-1252
    const std::string name = testing::TempDir() + "legend.xml";
    {
        std::ofstream out(name, std::ios::binary);
        // The literal is split because the e after \xDF would be read as another hex digit.
        out << "<strings><string id=\"Window\" value=\"Gr\xF6\xDF" "e\"/><string id=\"Broken\" value=";
    }
    // The unfinished tail makes the load fail, yet the entry read before it stays.
    EXPECT_FALSE(t->LoadFromFile(name));
    EXPECT_EQ(t->GetString("Window"), "Größe");
    EXPECT_EQ(t->GetString("Broken"), "");
    std::remove(name.c_str());
}

TEST(prtStringTables, TheProviderIsInactive)
{
    TLanguageTemplateProvider& p = TLanguageTemplateProvider::Instance();
    EXPECT_FALSE(p.IsActive());
    // Not empty at first, so the check shows that the call clears it.
    std::string path = "x";
    p.GetTemplatePath("GER", path);
    EXPECT_EQ(path, "");
    TLanguageTemplateProvider::Release();
}

} // namespace
} // namespace sy
