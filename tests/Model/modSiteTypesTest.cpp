/*
 * Checks the parser that turns an XML list of types into ids and names, and the table that loads
 * such a list from a file. Ids flattens a result to "id=name" strings, so one comparison covers
 * content and order. Entries come out by ascending sort order, and input that cannot be used
 * yields fewer entries or none.
 */
#include "Model/modSiteTypes.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

namespace sy::test
{
namespace
{

std::vector<std::string> Ids(const std::vector<TBuildingType>& types)
{
    std::vector<std::string> ids;
    for (const auto& t : types)
        ids.push_back(t.Id + "=" + t.Name);
    return ids;
}

TEST(SiteTypes, ElementsCountOnlyWithStartAndEndTagAndValidAttributes)
{
    // The accepted sort orders are -2147483647, 3, 10, 20 and 30, which gives the expected
    // sequence. An empty id is accepted, a missing one is not. 2147483648 is one more than a
    // signed 32-bit number holds, so "big" is dropped. Text behind a child element is not taken as
    // the name, hence "nested=".
    const char* xml = R"(<?xml version="1.0" encoding="utf-8"?>
<Types>
  <BuildingType ID="empty" SortOrder="1"/>
  <BuildingType ID="slash" SortOrder="2" Note="a/b>c"/>
  <BuildingType ID="quoted" SortOrder="3" Note="x/">Quoted</BuildingType>
  <BuildingType ID="nosort">No</BuildingType>
  <BuildingType ID="badsort" SortOrder="1x">Bad</BuildingType>
  <BuildingType ID="big" SortOrder="2147483648">Big</BuildingType>
  <BuildingType SortOrder="5">No id</BuildingType>
  <Group><BuildingType ID="EFH" SortOrder="30">Einfamilienhaus</BuildingType></Group>
  <BuildingType ID="MFH" SortOrder="10">Mehrfamilienhaus</BuildingType>
  <BuildingType ID="nested" SortOrder="20"><b>x</b>tail</BuildingType>
  <BuildingType ID="" SortOrder="-2147483647"></BuildingType>
  <MaterialType ID="KS" SortOrder="1">Kalksandstein</MaterialType>
  <buildingtype ID="lower" SortOrder="1">lower</buildingtype>
</Types>)";
    auto types = ParseSiteTypes(xml, "BuildingType");
    EXPECT_EQ(Ids(types), (std::vector<std::string>{"=", "quoted=Quoted", "MFH=Mehrfamilienhaus", "nested=",
                                                    "EFH=Einfamilienhaus"}));
    auto materials = ParseSiteTypes(xml, "MaterialType");
    EXPECT_EQ(Ids(materials), (std::vector<std::string>{"KS=Kalksandstein"}));
}

TEST(SiteTypes, EmptyElementAfterANamedOneHasAnEmptyName)
{
    // The name "A" must not carry over to the next element, which has no text of its own.
    auto types = ParseSiteTypes(
        "<r><BuildingType ID=\"a\" SortOrder=\"1\">A</BuildingType><BuildingType ID=\"b\" SortOrder=\"2\"></BuildingType></r>",
        "BuildingType");
    EXPECT_EQ(Ids(types), (std::vector<std::string>{"a=A", "b="}));
}

TEST(SiteTypes, UndeclaredEncodingIsWindows1252)
{
    // The single byte E4 is "ä" in Windows-1252 and would not be valid UTF-8 at this place.
    auto types = ParseSiteTypes("<r><BuildingType ID=\"R\" SortOrder=\"1\">Reihenh\xE4user</BuildingType></r>",
                                "BuildingType");
    ASSERT_EQ(types.size(), 1u);
    EXPECT_EQ(types[0].Name, "Reihenhäuser");
}

TEST(SiteTypes, DamagedOrCutDocumentsGiveWhatWasParsed)
{
    EXPECT_TRUE(ParseSiteTypes("", "BuildingType").empty());
    // An element whose end tag never comes is not listed, even though its attributes are complete.
    EXPECT_TRUE(ParseSiteTypes("<r><BuildingType ID=\"a\" SortOrder=\"1\">", "BuildingType").empty());
    EXPECT_TRUE(ParseSiteTypes("<BuildingType ID=\"a\" SortOrder=\"1\"", "BuildingType").empty());
}

TEST(SiteTypes, LoadedFromAFileLookupIsCaseSensitive)
{
    // The inner block closes the stream, so the text is on disk before the table loads it.
    const std::string name = testing::TempDir() + "sy-model-types.xml";
    {
        std::ofstream out(name, std::ios::binary);
        out << "<r><BuildingType ID=\"EFH\" SortOrder=\"2\">E</BuildingType>"
               "<BuildingType ID=\"EFH\" SortOrder=\"1\">first</BuildingType></r>";
    }
    TBuildingTypes types(name);
    ASSERT_TRUE(types.FindById("EFH"));
    // Both entries share one id; the lookup gives the one with sort order 1, although it stands
    // second in the file.
    EXPECT_EQ(types.FindById("EFH")->Name, "first");
    EXPECT_EQ(types.FindById("efh"), nullptr);
    std::remove(name.c_str());
    // The file has just been removed: a missing file gives an empty table.
    TBuildingTypes missing(name);
    EXPECT_TRUE(missing.Types().empty());
}

} // namespace
} // namespace sy::test
