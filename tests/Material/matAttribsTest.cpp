/*
 * Tests material attributes, written as texts like "BASE;STD=2", from single names up to the
 * settings the engine works with. A shared table gives each name an identifier, attribute lists
 * sort their items by it, and attribute sets hold one list for each of four categories and fall
 * back to a parent set where they have none. Engine properties parse such a text into fields, fill
 * in defaults and format it again. The identifier table is one instance for the whole process, so
 * names added by one test are still known in the next unless it is released.
 */
#include "Material/matAttribs.h"

#include "syFieldBytes.h"

#include <gtest/gtest.h>

using namespace sy;
using namespace sy::test;

TEST(MaterialAttribIDTable, PredefinedNamesThenNewOnesInOrderOfArrival)
{
    // Without a fresh table, custom names from tests that ran earlier could already hold 18 and
    // 19. The reference is taken only after the release, since an older one would point to the
    // instance that is gone.
    TMaterialAttribIDTable::ReleaseInstance();
    TMaterialAttribIDTable& t = TMaterialAttribIDTable::Instance();
    const char* names[] = {"LNTL", "BEARING",  "LEVL", "ISO",   "STRP",    "SPCL",
                           "BASE", "MAIN",     "STD",  "GROUP", "NOPRIO",  "IDENT",
                           "ROT",  "SUPPLCUT", "KIND", "USAGE", "LEVLROT", "PRIO"};
    // The position in the array is the expected identifier, so the order of the names is part of
    // the check: LNTL is 0, BASE is 6 and PRIO is 17.
    for (int32_t i = 0; i < 18; ++i)
    {
        EXPECT_EQ(t.GetID(names[i]), i) << names[i];
        EXPECT_EQ(t.GetName(i), names[i]);
    }
    EXPECT_EQ(t.GetID("base"), matBASE);
    // The first unknown name gets 18, right after the predefined ones. Lookup ignores case, so the
    // other spellings find the same entry, and GetName keeps the spelling that came first.
    EXPECT_EQ(t.GetID("Colour"), 18);
    EXPECT_EQ(t.GetID("COLOUR"), 18);
    EXPECT_EQ(t.GetID("Texture"), 19);
    EXPECT_EQ(t.GetID("colour"), 18);
    EXPECT_EQ(t.GetName(18), "Colour");
    EXPECT_EQ(t.GetName(-1), "");
    // Only 18 and 19 were added, so 20 is just past the end and gives an empty name, as a negative
    // identifier does.
    EXPECT_EQ(t.GetName(20), "");
}

TEST(MaterialAttribs, ItemsSortByIdentifierAndKeepTheirArrivalOrder)
{
    // LEVL (2) goes before BASE (6), and names take the spelling of the table. Items with the same
    // name are both kept. Quotes around an item keep a semicolon inside its value from splitting
    // it, and GetText gives the item back without them.
    struct Case
    {
        const char* text;
        const char* normal;
    } cases[] = {
        {"BASE;LEVL", "LEVL;BASE"},
        {"LEVL;BASE", "LEVL;BASE"},
        {"base", "BASE"},
        {"base;base", "BASE;BASE"},
        {"PRIO=3;STD=2;MAIN", "MAIN;STD=2;PRIO=3"},
        {"\"GROUP=a;b\";ISO", "ISO;GROUP=a;b"},
        {"", ""},
        {"STD=1=2", "STD=1=2"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TMaterialAttribs(c.text).GetText(), c.normal) << c.text;

    TMaterialAttribs a("BASE;LEVL");
    ASSERT_NE(a.Find(matBASE), nullptr);
    ASSERT_NE(a.Find(matLEVL), nullptr);
    // Find gives the address of the stored item and not of a copy.
    EXPECT_EQ(a.Find(matLEVL), &a.Item(0));
    EXPECT_EQ(a.Find(matBASE), &a.Item(1));
    EXPECT_FALSE(a.Has(matMAIN));
    EXPECT_TRUE(TMaterialAttribs("base;base").Item(1).ID == matBASE);
}

TEST(MaterialAttribs, FastIndexFollowsEntriesMovedByLaterInsertions)
{
    TMaterialAttribs a("PRIO=1;GROUP=x;STD=4");
    // STD, GROUP and PRIO start at positions 0, 1 and 2. BASE and then LNTL are inserted before
    // them and push them to 2, 3 and 4, so remembered positions that did not move along would lead
    // Find to the wrong entry.
    a.SetValue("BASE", "");
    a.SetValue("LNTL", "");
    EXPECT_EQ(a.GetText(), "LNTL;BASE;STD=4;GROUP=x;PRIO=1");
    for (int32_t id : {matLNTL, matBASE, matSTD, matGROUP, matPRIO})
    {
        ASSERT_NE(a.Find(id), nullptr) << id;
        EXPECT_EQ(a.Find(id)->ID, id);
    }
    EXPECT_EQ(a.Find(matGROUP)->Value, "x");
    a.SetValue("GROUP", "y"); // same name as the table spells it: replaced
    EXPECT_EQ(a.Count(), 5);
    EXPECT_EQ(a.Find(matGROUP)->Value, "y");
    const int32_t custom = TMaterialAttribIDTable::Instance().GetID("Surface");
    a.SetValue("Surface", "rough");
    ASSERT_NE(a.Find(custom), nullptr);
    EXPECT_EQ(a.Find(custom)->Value, "rough");
    // A name that is not predefined gets an identifier of 18 or more, so it sorts behind PRIO with
    // 17.
    EXPECT_EQ(a.Item(a.Count() - 1).ID, custom);
}

TEST(MaterialAttribs, ContainsAllComparesIdentifiersOnlyAndEqualsComparesEntries)
{
    TMaterialAttribs a("BASE;STD=2;PRIO=0");
    EXPECT_TRUE(a.ContainsAll(TMaterialAttribs("BASE")));
    // STD=7 counts as contained although the list has STD=2, because values are not compared. An
    // empty list is contained in any list.
    EXPECT_TRUE(a.ContainsAll(TMaterialAttribs("STD=7")));
    EXPECT_FALSE(a.ContainsAll(TMaterialAttribs("BASE;MAIN")));
    EXPECT_TRUE(a.ContainsAll(TMaterialAttribs()));
    EXPECT_TRUE(a.Equals(TMaterialAttribs("PRIO=0;BASE;STD=2")));
    EXPECT_FALSE(a.Equals(TMaterialAttribs("BASE;STD=2;PRIO=1")));
    EXPECT_FALSE(a.Equals(TMaterialAttribs("BASE;STD=2")));
    TMaterialAttribs b;
    b.Assign(a);
    EXPECT_TRUE(b.Equals(a));
    EXPECT_EQ(b.Find(matSTD)->Value, "2");
}

TEST(MaterialAttribSet, InheritsUpTheChainUntilItHasItsOwnList)
{
    TMaterialAttribSet grand, parent, child;
    // Only the top set has a list. The middle one has none, so the lookup must go on past it.
    grand.SetText(matcatReport, "KIND=brick");
    parent.SetParent(&grand);
    child.SetParent(&parent);
    EXPECT_EQ(child.GetText(matcatReport), "KIND=brick");
    EXPECT_TRUE(child.HasAttribute(matcatReport, matKIND));
    EXPECT_FALSE(child.HasOwn(matcatReport));
    EXPECT_FALSE(child.Overrides(matcatReport));

    // the inherited text again keeps the category inherited
    child.SetText(matcatReport, "KIND=brick");
    EXPECT_FALSE(child.HasOwn(matcatReport));
    // An own list replaces the inherited one as a whole: KIND is gone for the child instead of
    // being merged with USAGE.
    child.SetText(matcatReport, "USAGE");
    EXPECT_TRUE(child.Overrides(matcatReport));
    EXPECT_FALSE(child.HasAttribute(matcatReport, matKIND));
    EXPECT_EQ(grand.GetText(matcatReport), "KIND=brick");
    // an empty text makes it inherit again
    child.SetText(matcatReport, "");
    EXPECT_FALSE(child.HasOwn(matcatReport));
    EXPECT_EQ(child.GetText(matcatReport), "KIND=brick");

    // Categories run from 0 to 3; both neighbours of that range must give empty answers, not an
    // access outside the lists.
    for (int32_t bad : {-1, 4})
    {
        EXPECT_FALSE(child.HasOwn(bad));
        EXPECT_EQ(child.GetText(bad), "");
        EXPECT_FALSE(child.HasAttribute(bad, matKIND));
    }
}

TEST(MaterialAttribSet, ASetWhoseParentDiedAnswersFromItsOwnLists)
{
    TMaterialAttribSet child;
    child.SetText(matcatMaterial, "IDENT=7");
    {
        // The parent dies at the end of this block while the child still refers to it. From then
        // on the child must notice that it is gone and inherit nothing.
        TMaterialAttribSet parent;
        parent.SetText(matcatEngine, "BASE");
        child.SetParent(&parent);
        EXPECT_TRUE(child.HasAttribute(matcatEngine, matBASE));
    }
    EXPECT_EQ(child.GetParent(), nullptr);
    EXPECT_EQ(child.GetText(matcatEngine), "");
    EXPECT_FALSE(child.HasAttribute(matcatEngine, matBASE));
    EXPECT_EQ(child.GetText(matcatMaterial), "IDENT=7");
    child.SetParent(nullptr); // gives back the dead parent's handle
}

TEST(MaterialAttribSet, ASetNeverBecomesItsOwnAncestor)
{
    // a loop of parents would make every inherited lookup endless
    TMaterialAttribSet a, b;
    b.SetParent(&a);
    // b already has a as its parent, so this call would close the loop. It is refused and a keeps
    // the null parent it had.
    a.SetParent(&b);
    EXPECT_EQ(a.GetParent(), nullptr);
    a.SetParent(&a);
    EXPECT_EQ(a.GetParent(), nullptr);
    EXPECT_EQ(a.GetText(matcatDialog), "");
}

TEST(MaterialAttribSet, AssignCopiesOwnListsAndTakesTheParent)
{
    TMaterialAttribSet parent, source, target;
    parent.SetText(matcatEngine, "MAIN");
    source.SetParent(&parent);
    source.SetText(matcatDialog, "ROT");
    target.SetText(matcatReport, "KIND");
    // The target loses its own Report list because the source has none. Own lists are copied, so
    // changing the source later does not reach the target, whereas the parent is shared and MAIN
    // is found through it.
    target.Assign(source);
    EXPECT_EQ(target.GetParent(), &parent);
    EXPECT_FALSE(target.HasOwn(matcatReport));
    EXPECT_EQ(target.GetText(matcatDialog), "ROT");
    EXPECT_EQ(target.GetText(matcatEngine), "MAIN");
    source.SetText(matcatDialog, "IDENT");
    EXPECT_EQ(target.GetText(matcatDialog), "ROT");
}

TEST(MaterialAttribSet, ReadFromAppliesAllFourStringsOrNone)
{
    TMaterialAttribSet set;
    set.SetText(matcatMaterial, "KIND=old");
    auto three = MakeBlock(TBytes().Int(3).Raw("a=1", 3).Int(4).Raw("USAGE", 5).Int(4).Raw("BASE", 4).Data);
    // A failed read must leave the set as it was, so the strings have to be read completely before
    // the first category is changed.
    EXPECT_FALSE(set.ReadFrom(*three));
    EXPECT_EQ(set.GetText(matcatMaterial), "KIND=old");
    EXPECT_EQ(set.GetText(matcatReport), "");

    // Each string is its length followed by its characters, in the order material, report, engine,
    // dialog. The empty first one removes the old KIND list instead of leaving it.
    auto four = MakeBlock(TBytes().Int(0).Int(5).Raw("USAGE", 5).Int(4).Raw("BASE", 4).Int(0).Data);
    EXPECT_TRUE(set.ReadFrom(*four));
    EXPECT_FALSE(set.HasOwn(matcatMaterial));
    EXPECT_EQ(set.GetText(matcatReport), "USAGE");
    EXPECT_EQ(set.GetText(matcatEngine), "BASE");

    TMaterialAttribSet child;
    child.SetParent(&set);
    child.SetText(matcatDialog, "ROT");
    TRecordingWriter w;
    child.WriteTo(0x10000012, w);
    // Only own lists are written. The report and engine texts that the child inherits go out as
    // empty strings, so they remain inherited when read back and do not become copies.
    EXPECT_EQ(w.Data, TBytes().Int(0).Int(0).Int(0).Int(3).Raw("ROT", 3).Data);
    EXPECT_EQ(w.Tags, (std::vector<uint32_t>(4, 0x10000012)));
}

TEST(MaterialEngineProps, NormalisedTexts)
{
    // Given values stay and gaps are filled by type: LEVL alone gets STD=7, but LEVL=EXCL gets
    // STD=1. Type names are case-sensitive here, unlike in the identifier table, so "base" counts
    // as no type and becomes MAIN. Values that are no numbers fall back to the defaults, and an
    // item with a space in its value is put in quotes.
    struct Case
    {
        const char* text;
        const char* normal;
    } cases[] = {
        {"LEVL", "LEVL;STD=7;PRIO=0"},
        {"LEVL=EXCL", "LEVL=EXCL;STD=1;PRIO=0"},
        {"", "MAIN;STD=2;PRIO=0"},
        {"ISO;STD=4;GROUP=A", "ISO;STD=4;GROUP=A;PRIO=0"},
        {"BASE", "BASE;STD=2;PRIO=0"},
        {"LEVLROT;PRIO=3", "LEVLROT;STD=2;PRIO=3"},
        {"ISO", "ISO;STD=1;PRIO=0"},
        {"STRP", "STRP;STD=0;PRIO=0"},
        {"LNTL", "LNTL;STD=0;PRIO=0"},
        {"SPCL", "SPCL;STD=0;PRIO=0"},
        {"BASE;MAIN", "MAIN;STD=2;PRIO=0"},
        {"MAIN;GROUP=Vorsatz schale", "MAIN;STD=2;\"GROUP=Vorsatz schale\";PRIO=0"},
        {"base", "MAIN;STD=2;PRIO=0"},
        {"MAIN;STD=x;PRIO=y", "MAIN;STD=2;PRIO=0"},
        // a standard without a type stays without one, which the engine
        // lays only as a special part
        {"STD=2", "SPCL;STD=2;PRIO=0"},
    };
    for (const Case& c : cases)
    {
        TmatEngineProps p(c.text);
        p.ApplyDefaults();
        EXPECT_EQ(p.Format(), c.normal) << c.text;
    }
}

TEST(MaterialEngineProps, ParseFlagsAndStandardBits)
{
    TmatEngineProps p("LEVL=EXCL;STD=x");
    // STD=x is no number, so the standard counts as not given and is left to ApplyDefaults.
    EXPECT_TRUE(p.AutoStandard);
    EXPECT_TRUE(p.Exclusive);
    EXPECT_EQ(p.Type, mtLEVL);
    TmatEngineProps q("LEVL;STD=5;GROUP=G;PRIO=-2");
    EXPECT_FALSE(q.AutoStandard);
    EXPECT_FALSE(q.Exclusive);
    EXPECT_EQ(q.Standard, 5);
    EXPECT_EQ(q.Group, "G");
    EXPECT_EQ(q.Priority, -2);
    q.ApplyDefaults();
    EXPECT_EQ(q.Standard, 5);
    // 5 is 101 in binary, so bits 0 and 2 are set and bit 1 is not. Bit 9 is not part of 5 and
    // still gives true, so for such an index the result is not a plain bit test.
    EXPECT_TRUE(q.GetStandardBit(0));
    EXPECT_FALSE(q.GetStandardBit(1));
    EXPECT_TRUE(q.GetStandardBit(2));
    EXPECT_TRUE(q.GetStandardBit(9));
    // LEVL with standard 1 writes the exclusive form whatever the flag
    TmatEngineProps r("LEVL;STD=1");
    EXPECT_EQ(r.Format(), "LEVL=EXCL;STD=1;PRIO=0");
}

TEST(MaterialEngineProps, CloneKeepsThePriority)
{
    // a cloned material system must sort its references by priority as the
    // original does
    TmatEngineProps p("ISO;STD=4;GROUP=A;PRIO=9");
    // The clone is taken before ApplyDefaults, so it must carry over the parsed state, including
    // whether the standard was given, and not just the formatted text.
    auto c = p.Clone();
    EXPECT_EQ(c->Priority, 9);
    EXPECT_EQ(c->Format(), p.Format());
    EXPECT_EQ(c->AutoStandard, p.AutoStandard);
}
