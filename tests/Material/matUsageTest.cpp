/*
 * Checks how a usage set chooses, filters, orders and revalidates material references, and how a
 * histogram of system and material names finds the reference used most. Each test builds a small
 * database in a TDatabaseFixture, adds materials and then calls Resolve, so that the references
 * are matched with the materials before a set or histogram asks for them. Where order or
 * membership matters, the results are compared as lists of identifiers. Several tests use one set
 * repeatedly, because a new collection, choice or sort must not carry over anything from the one
 * before.
 */
#include "Material/matUsage.h"

#include "matTestSupport.h"

#include <gtest/gtest.h>

using namespace sy;
using namespace sy::test;

namespace
{
// Reads the identifiers in list order, so one comparison checks content and order together.
std::vector<std::string> Ids(TmatUsageSet& set)
{
    std::vector<std::string> ids;
    for (int i = 0; i < set.Count(); ++i)
        ids.push_back(set.GetUsage(i)->GetMaterialID());
    return ids;
}

// Fills a new set on each call, in the order the materials were added, so one query cannot
// influence the next. The result belongs to the fixture's system and not to the local set, which
// is why it may be used after the set is gone.
TMaterialRef* Best(TDatabaseFixture& f, double target, double lower, double excess)
{
    TmatUsageSet set(f.Db.get());
    for (int i = 0; i < f.System->Count(); ++i)
        set.Add(f.Db.get(), f.System, f.System->GetRef(i));
    return set.FindBestByHeight(false, target, lower, excess);
}

// Turns "nothing fits" into an empty string. This stays unambiguous as long as no test adds a
// material without an identifier.
std::string BestID(TDatabaseFixture& f, double target, double lower, double excess)
{
    TMaterialRef* r = Best(f, target, lower, excess);
    return r ? r->GetMaterialID() : "";
}
} // namespace

TEST(MaterialUsage, FindBestByHeightPasses)
{
    {
        TDatabaseFixture f;
        // Both materials hit the height of 0.249 exactly and M is the longer one, so B can win
        // only if the type is compared before the length.
        f.Add(MakeMaterial("M", 0.5, 0.175, 0.249, "MAIN"));
        f.Add(MakeMaterial("B", 0.3, 0.175, 0.249, "BASE"));
        f.Resolve();
        EXPECT_EQ(BestID(f, 0.249, 0.02, 0.01), "B"); // pass 0, type 0 before type 1
    }
    {
        TDatabaseFixture f;
        f.Add(MakeMaterial("Low", 0.3, 0.175, 0.2385, "BASE"));
        f.Add(MakeMaterial("High", 0.3, 0.175, 0.26, "BASE"));
        f.Resolve();
        // Low lies 0.249 - 0.2385 = 0.0105 under the target. That is within the lower limit of
        // 0.02 but outside 0.005, so the next call falls through to High, which is 0.011 above.
        // With an excess of 0.02 those 0.011 are too little, and nothing is left.
        EXPECT_EQ(BestID(f, 0.249, 0.02, 0.0), "Low");   // pass 1
        EXPECT_EQ(BestID(f, 0.249, 0.005, 0.0), "High"); // pass 2
        EXPECT_EQ(BestID(f, 0.249, 0.005, 0.02), "");
    }
    {
        TDatabaseFixture f;
        f.Add(MakeMaterial("H", 0.3, 0.175, 0.25, "BASE"));
        f.Resolve();
        EXPECT_EQ(BestID(f, 0.249, 0.0, 0.01), ""); // 1 mm higher, 10 mm asked
        EXPECT_EQ(BestID(f, 0.249, 0.0, 0.0), "H");
    }
    {
        // equal heights: the longer only when longer by more than 1e-4
        TDatabaseFixture f;
        f.Add(MakeMaterial("First", 0.30, 0.175, 0.249, "BASE"));
        f.Add(MakeMaterial("Hair", 0.30005, 0.175, 0.249, "BASE"));
        // Longer exceeds First by 0.0002 and Hair by 0.00015, both above 1e-4, so it wins against
        // either of them.
        f.Add(MakeMaterial("Longer", 0.3002, 0.175, 0.249, "BASE"));
        f.Resolve();
        EXPECT_EQ(BestID(f, 0.249, 0.0, 0.0), "Longer");
    }
    {
        TDatabaseFixture f;
        f.Add(MakeMaterial("First", 0.30, 0.175, 0.249, "BASE"));
        // Hair is 0.00005 longer, which counts as equal, so the material added first stays the
        // best.
        f.Add(MakeMaterial("Hair", 0.30005, 0.175, 0.249, "BASE"));
        f.Resolve();
        EXPECT_EQ(BestID(f, 0.249, 0.0, 0.0), "First");
    }
    {
        // a lintel or special part is never chosen
        TDatabaseFixture f;
        // The height matches exactly, so nothing but the type can rule this material out.
        f.Add(MakeMaterial("L", 0.3, 0.175, 0.249, "LNTL"));
        f.Resolve();
        EXPECT_EQ(BestID(f, 0.249, 0.1, 0.0), "");
    }
}

TEST(MaterialUsage, AddReplacesTheSameIdentifierAndIndexFollows)
{
    TDatabaseFixture f;
    f.Add(MakeMaterial("A", 1, 1, 1));
    f.Add(MakeMaterial("B", 1, 1, 1));
    f.Resolve();
    TmatUsageSet set(f.Db.get());
    EXPECT_TRUE(set.IsEmpty());
    EXPECT_EQ(set.First(), nullptr);
    TmatUsage* first = set.Add(f.Db.get(), f.System, f.Ref("A"));
    set.Add(f.Db.get(), f.System, f.Ref("B"));
    // Adding A again drops its earlier usage and appends the new one, so the order changes from A,
    // B to B, A. The old pointer is used below for its address alone.
    TmatUsage* second = set.Add(f.Db.get(), f.System, f.Ref("A"));
    EXPECT_NE(first, second);
    EXPECT_EQ(Ids(set), (std::vector<std::string>{"B", "A"}));
    EXPECT_EQ(set.FindByID("A"), second);
    EXPECT_EQ(set.Last(), second);
    set.RemoveByID("B");
    EXPECT_EQ(Ids(set), (std::vector<std::string>{"A"}));
    EXPECT_EQ(set.FindByID("B"), nullptr);
    // One usage is left, so index 1 is just past the end; it raises an error instead of giving
    // null.
    EXPECT_THROW(set.GetUsage(1), EListError);
}

TEST(MaterialUsage, UsagesRevalidateByNameAndDieWithTheDatabase)
{
    auto f = std::make_unique<TDatabaseFixture>();
    f->Add(MakeMaterial("A", 1, 1, 1));
    f->Resolve();
    // The constructor takes the reference before the system, the other way round from
    // TmatUsageSet::Add.
    TmatUsage u(f->Db.get(), f->Ref("A"), f->System);
    EXPECT_TRUE(u.IsValid());
    EXPECT_EQ(u.GetSystemName(), "S");
    // the system is replaced by a copy: found again by name
    auto copy = f->System->Clone();
    // The raw pointer is taken now because copy is empty once it has been moved into the list.
    TMaterialSystem* replacement = static_cast<TMaterialSystem*>(copy.get());
    f->Db->Systems().List().RemoveByName("S");
    f->Db->Systems().List().Add(std::move(copy));
    EXPECT_EQ(u.GetSystem(), replacement);
    // The reference comes from the replacement too, not from the removed system it was first taken
    // from.
    EXPECT_EQ(u.GetRef(), replacement->GetRef(0));
    EXPECT_TRUE(u.IsValid());
    // The usage outlives its database here. Afterwards it gives no reference, but it still answers
    // with the names it had.
    f.reset();
    EXPECT_FALSE(u.IsValid());
    EXPECT_EQ(u.GetRef(), nullptr);
    EXPECT_EQ(u.GetMaterialID(), "A");
    EXPECT_EQ(u.GetSystemName(), "S");
}

TEST(MaterialUsage, CollectMarksBaseMaterialsAndKeepsWhatTheFilterAccepts)
{
    TDatabaseFixture f;
    f.Add(MakeMaterial("B1", 1, 0.175, 1, "BASE"), 2);
    f.Add(MakeMaterial("M1", 1, 0.175, 1, "MAIN"), 2);
    f.Add(MakeMaterial("B2", 1, 0.24, 1, "BASE"), 2);
    f.Add(MakeMaterial("B3", 1, 0.175, 1, "BASE"), 1);
    f.Resolve();
    TmatUsageSet set(f.Db.get());
    // B3 fails on its availability of 1 and B2 on its thickness of 0.24, which is 0.065 off with a
    // tolerance of 1e-4. B1 and M1 pass both filters.
    set.Collect(f.System, MakeAndMaterialFilter(std::make_unique<TAvailabilityFilter>(4),
                                                std::make_unique<TThicknessFilter>(0, 1e-4, 0.175)));
    EXPECT_EQ(Ids(set), (std::vector<std::string>{"B1", "M1"}));
    ASSERT_NE(set.FindMain(), nullptr);
    EXPECT_EQ(set.FindMain()->GetMaterialID(), "B1");
    EXPECT_FALSE(set.GetUsage(1)->Main);
    EXPECT_EQ(set.FindByID("M1"), set.GetUsage(1));
    // Without a system the set ends up empty whatever the filter is, and without a filter all four
    // references come in, including the two refused above.
    set.Collect(nullptr, std::make_unique<TEngineFilter>(1));
    EXPECT_TRUE(set.IsEmpty());
    set.Collect(f.System, nullptr);
    EXPECT_EQ(set.Count(), 4);
}

TEST(MaterialUsage, ChooseForLayerTakesTheBestAndItsEqualHeights)
{
    TDatabaseFixture f;
    f.Add(MakeMaterial("B36", 0.365, 0.175, 0.249, "BASE"), 2);
    f.Add(MakeMaterial("B30", 0.30, 0.175, 0.249, "BASE"), 2);
    f.Add(MakeMaterial("M49", 0.49, 0.175, 0.249, "MAIN"), 2);
    f.Add(MakeMaterial("B12", 0.30, 0.175, 0.124, "BASE"), 2);
    f.Add(MakeMaterial("N24", 0.30, 0.24, 0.249, "BASE"), 2);
    f.Add(MakeMaterial("U", 0.60, 0.175, 0.249, "BASE"), 1);
    f.Resolve();
    TmatUsageSet set(f.Db.get());
    // B36 is the longest BASE material of the right height and becomes the main one; B30 and M49
    // share its height and follow. B12 is dropped for its height, N24 for its thickness and U for
    // its availability.
    set.ChooseForLayer(f.System, false, 0.175, 0.249, 1, 0.02, 0.0);
    EXPECT_EQ(Ids(set), (std::vector<std::string>{"B36", "B30", "M49"}));
    EXPECT_TRUE(set.GetUsage(0)->Main);
    EXPECT_TRUE(set.GetUsage(0)->Used);
    EXPECT_FALSE(set.GetUsage(1)->Main);
    EXPECT_TRUE(set.GetUsage(2)->Used);
    // No height comes within 0.02 of 0.9, and the earlier choice is cleared rather than kept.
    set.ChooseForLayer(f.System, false, 0.175, 0.9, 1, 0.02, 0.0);
    EXPECT_TRUE(set.IsEmpty());
}

TEST(MaterialUsage, SortByComparerChain)
{
    TDatabaseFixture f;
    f.Add(MakeMaterial("Short", 0.2, 0.1, 0.3, "BASE;PRIO=5"));
    f.Add(MakeMaterial("Long", 0.5, 0.1, 0.2, "MAIN;PRIO=1"));
    f.Add(MakeMaterial("Mid", 0.3, 0.1, 0.2, "ISO;PRIO=1"));
    f.Add(MakeMaterial("Mid2", 0.30005, 0.1, 0.1, "STRP;PRIO=0"));
    f.Resolve();
    TmatUsageSet set(f.Db.get());
    set.Collect(f.System, nullptr);
    std::vector<std::unique_ptr<TmatCompare>> byLength;
    byLength.push_back(MakeCompareLength(true, 1e-4));
    byLength.push_back(MakeCompareHeight(false, 1e-4));
    // Mid and Mid2 differ by 0.00005 in length and count as equal, so the second comparer decides:
    // height descending puts 0.2 before 0.1.
    set.Sort(std::move(byLength), true);
    EXPECT_EQ(Ids(set), (std::vector<std::string>{"Short", "Mid", "Mid2", "Long"}));
    std::vector<std::unique_ptr<TmatCompare>> byPrio;
    byPrio.push_back(MakeComparePrio(true, 0));
    byPrio.push_back(MakeCompareLength(true, 1e-4));
    // The final false turns the whole chain round, not just its first comparer: priorities run 5,
    // 1, 1, 0, and of the two with 1 the longer comes first.
    set.Sort(std::move(byPrio), false);
    EXPECT_EQ(Ids(set), (std::vector<std::string>{"Short", "Long", "Mid", "Mid2"}));
    std::vector<std::unique_ptr<TmatCompare>> byType;
    byType.push_back(MakeSiftType({mtISO, mtBASE}, true, 0));
    byType.push_back(MakeCompareLength(true, 1e-4));
    // The listed types lead in the order given, ISO then BASE. Mid2 and Long have neither type and
    // follow by length.
    set.Sort(std::move(byType), true);
    EXPECT_EQ(Ids(set), (std::vector<std::string>{"Mid", "Short", "Mid2", "Long"}));
}

TEST(MaterialHistogram, CountsPairsAndFindsTheMostUsedReference)
{
    TDatabaseFixture f;
    f.Add(MakeMaterial("A", 1, 1, 1, "MAIN"));
    f.Add(MakeMaterial("B", 1, 1, 1, "BASE"));
    f.Add(MakeMaterial("C", 1, 1, 1, "MAIN"));
    f.Resolve();
    TmatHistogram h;
    h.Add("S", "A");
    h.Add("S", "B");
    h.Add("S", "A");
    h.Add("", "A");
    h.Add("S", "");
    h.Add("S", "C");
    h.Add("S", "C");
    h.Add("S", "C");
    h.Add("Other", "B");
    // Nine calls give four entries: the two with an empty name are skipped, and the repeated pairs
    // of A and C are merged.
    EXPECT_EQ(h.Count(), 4);
    h.SortByCount(false);
    EXPECT_EQ(h.GetEntry(0)->MaterialID, "C");
    EXPECT_EQ(h.GetEntry(1)->MaterialID, "A");
    EXPECT_EQ(h.GetEntry(1)->Count, 2);
    // BASE (type 0) wins although it is rarer than the MAIN materials
    EXPECT_EQ(h.FindMostUsedRef(f.Db.get()), f.Ref("B"));
    // Searched by name because B and Other both have a count of 1, so their order after the sort
    // is not relied on.
    for (int i = 0; i < h.Count(); ++i)
    {
        if (h.GetEntry(i)->SystemName == "Other")
        {
            EXPECT_EQ(h.GetEntry(i)->GetRef(f.Db.get()), nullptr);
        }
    }
    TmatHistogram onlyMain;
    onlyMain.Add("S", "A");
    onlyMain.Add("S", "C");
    onlyMain.Add("S", "C");
    // With the same type on both sides the count decides, 2 for C against 1 for A.
    EXPECT_EQ(onlyMain.FindMostUsedRef(f.Db.get()), f.Ref("C"));
    EXPECT_EQ(TmatHistogram().FindMostUsedRef(f.Db.get()), nullptr);
}
