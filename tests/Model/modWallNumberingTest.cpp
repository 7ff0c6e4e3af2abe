// Wall numbering: the number inside a designation, the next designation by
// the successor modes, the order of designations, free designations on a
// floor, renumbering of pasted walls and the numberer's floors.

#include "modTestSupport.h"

#include "Clipboard/clpObjects.h"
#include "Clipboard/clpRenumbering.h"
#include "Model/modFloor.h"
#include "Model/modWallNumbering.h"
#include "Model/modWallStates.h"
#include "Options/optTranslation.h"

namespace sy::test
{
namespace
{

// Modes fixed by the test instead of read from the options.
class TFixedModeNumbering : public TmodWallNumbering
{
public:
    // Params is static because it runs before the base is constructed, and the base receives the
    // address of its result.
    TFixedModeNumbering(TmodSuccessorModes modes, const std::string& pattern = "001",
                        TwObject* scope = nullptr)
        : TmodWallNumbering("Test", &Params(pattern), scope), Modes(modes)
    {
    }
    TmodSuccessorModes GetModes() override { return Modes; }
    static const TmodWallNumberingParameters& Params(const std::string& pattern)
    {
        // One object is shared by all instances and overwritten by each call. Its address stays
        // valid, but its contents are those of the latest pattern.
        static TmodWallNumberingParameters p;
        p = TmodWallNumberingParameters(pattern);
        return p;
    }
    TmodSuccessorModes Modes;
};

// For prefix and suffix, 0 drops the part, 1 keeps it and 2 advances it; inc tells whether the
// number itself goes up.
TmodSuccessorModes MakeModes(int prefix, int suffix, bool inc)
{
    TmodSuccessorModes m;
    m.PrefixMode = prefix;
    m.SuffixMode = suffix;
    m.IncNumber = inc;
    return m;
}

// A negative index marks an absent part, which becomes the empty string the tables expect.
std::string Text(const TTokenizedString& t, int index)
{
    return index < 0 ? std::string() : t.Items(index).Text();
}

TEST(WallNumberArithmetic, LocatesTheNumberPrefixAndSuffix)
{
    struct Case
    {
        const char* Name;
        const char* Pattern;
        int Code;
        const char* Number;
        const char* Prefix;
        const char* Suffix;
    };
    // The code adds up what was found: 2 for the number, 1 for a prefix and 4 for a suffix, so
    // W-005 gives 3, 12A gives 6 and A-001-B gives 7. Separators belong to no part. An empty name
    // or template gives 0.
    const Case cases[] = {
        {"W-005", "001", 3, "005", "W", ""},
        {"12A", "001", 6, "12", "", "A"},
        {"001", "001", 2, "001", "", ""},
        {"A-001-B", "001", 7, "001", "A", "B"},
        // the first name token pairs only with the template's first token
        {"AB12", "X1", 6, "AB", "", "12"},
        {"", "001", 0, "", "", ""},
        {"W-1", "", 0, "", "", ""},
    };
    for (const Case& c : cases)
    {
        const TTokenizedString name(c.Name), pattern(c.Pattern);
        const TmodNumberLocation loc = LocateNumber(name, pattern);
        EXPECT_EQ(loc.Code, c.Code) << c.Name;
        EXPECT_EQ(Text(name, loc.Number), c.Number) << c.Name;
        EXPECT_EQ(Text(name, loc.Prefix), c.Prefix) << c.Name;
        EXPECT_EQ(Text(name, loc.Suffix), c.Suffix) << c.Name;
    }
}

TEST(WallNumberArithmetic, NextNumberFollowsTheModes)
{
    struct Case
    {
        const char* Name;
        int Prefix;
        int Suffix;
        bool Inc;
        const char* Next;
    };
    // The empty name starts from the template 001 and so yields 002. A dropped part takes its
    // separator along. Digits keep the width of the name, not of the template: 009 becomes 010,
    // but 12 becomes 13, and 999 grows to 1000. Letters carry as well, Z to AA.
    const Case cases[] = {
        {"", 0, 0, true, "002"},           {"A-001", 0, 0, true, "002"},    {"A-001", 1, 0, true, "A-002"},
        {"A-001", 2, 0, true, "B-002"},    {"A-001", 2, 0, false, "B-001"}, {"W-9", 1, 0, true, "W-10"},
        {"Z-001", 2, 0, false, "AA-001"},  {"12A", 0, 0, true, "13"},       {"12A", 0, 1, true, "13A"},
        {"12A", 0, 2, false, "12B"},       {"12A", 0, 2, true, "13B"},      {"A-12-c", 1, 1, true, "A-13-c"},
        {"A-12-c", 2, 2, false, "B-12-d"}, {"A-12-c", 0, 0, true, "13"},    {"009", 0, 0, true, "010"},
        {"099", 0, 0, true, "100"},        {"999", 0, 0, true, "1000"},
    };
    for (const Case& c : cases)
    {
        TFixedModeNumbering n(MakeModes(c.Prefix, c.Suffix, c.Inc));
        std::string next;
        n.NextNumber(c.Name, next);
        EXPECT_EQ(next, c.Next) << c.Name << " P" << c.Prefix << " S" << c.Suffix << " I" << c.Inc;
    }
}

TEST(WallNumberArithmetic, CompareNamesOrdersByNumberThenStructure)
{
    struct Case
    {
        const char* A;
        const char* B;
        int Sign;
    };
    // Digits count by value, so 9 comes before 10. The long pair exceeds 64 bits, so it cannot be
    // compared by converting to a built-in integer of that size.
    const Case cases[] = {
        {"9", "10", -1},
        {"1", "A1", -1}, // structure code 2 before 3
        {"A2", "A10", -1},
        {"A1", "B1", -1}, // prefixes decide at equal numbers
        {"1A", "1B", -1},
        {"001", "1", 0},       // digit tokens by value
        {"A-1-b", "B-1-a", 1}, // code 7: suffixes before prefixes
        {"99999999999999999999", "100000000000000000000", -1},
        {"W-001", "W-001", 0},
    };
    for (const Case& c : cases)
    {
        TFixedModeNumbering n(MakeModes(0, 0, true));
        const int ab = n.CompareNames(c.A, c.B);
        const int ba = n.CompareNames(c.B, c.A);
        // The results are reduced to their sign, as their size carries no meaning here. Swapping
        // the arguments must flip it, or sorting by this comparison would have no defined order.
        EXPECT_EQ((ab > 0) - (ab < 0), c.Sign) << c.A << " " << c.B;
        EXPECT_EQ((ba > 0) - (ba < 0), -c.Sign) << c.B << " " << c.A;
    }
}

TEST(WallNumberArithmetic, NormalizeReplacesOnlyTheFirstCharacter)
{
    struct Case
    {
        const char* Pattern;
        const char* Name;
        const char* Normal;
    };
    // The first character of the template takes the place of the name's first one, so 1003 turns
    // into 0003. With a template or a name of a single character the name comes back unchanged, as
    // X5 under template 1 and 5 under 001 show.
    const Case cases[] = {
        {"001", "W-014", "0-014"},
        {"001", "1003", "0003"},
        {"001", "003", "003"},
        {"W001", "X005", "W005"},
        {"1", "X5", "X5"},
        {"001", "5", "5"},
        {"  001 ", "A12", "012"},
        // characters, not bytes: the umlaut goes whole and counts as one
        {"001", "Ä12", "012"},
        {"001", "Ä", "Ä"},
        {"Ä001", "X005", "Ä005"},
        {"€01", "ä01", "€01"},
    };
    for (const Case& c : cases)
    {
        TFixedModeNumbering n(MakeModes(0, 0, true), c.Pattern);
        std::string normal;
        n.NormalizeName(c.Name, normal);
        EXPECT_EQ(normal, c.Normal) << c.Pattern << " " << c.Name;
    }
}

TEST(WallNumberArithmetic, ParametersTrimTheTemplateAndCountTrailingDigits)
{
    EXPECT_EQ(TmodWallNumberingParameters().Template, "001");
    EXPECT_EQ(TmodWallNumberingParameters("   ").Template, "001");
    EXPECT_EQ(TmodWallNumberingParameters(" W-0001 ").Template, "W-0001");
    // Digits counts the run at the end of the trimmed template: W-0001 has 4, while A1B has 0
    // because it ends in a letter.
    EXPECT_EQ(TmodWallNumberingParameters(" W-0001 ").Digits, 4);
    EXPECT_EQ(TmodWallNumberingParameters("A1B").Digits, 0);
    EXPECT_EQ(TmodWallNumberingParameters().Mode, 0);
}

// Every designation with three or more characters is taken.
class TShortNamesFree : public TFixedModeNumbering
{
public:
    TShortNamesFree() : TFixedModeNumbering(MakeModes(0, 0, true)) {}
    // Replaces the lookup on a floor, so that Successor can be driven into its fallback without
    // any walls.
    bool IsFree(const std::string& name, const std::vector<std::string>* used) override
    {
        ++Asked;
        return name.size() < 3 && !(used && std::find(used->begin(), used->end(), name) != used->end());
    }
    int Asked = 0;
};

class TNothingFree : public TFixedModeNumbering
{
public:
    TNothingFree() : TFixedModeNumbering(MakeModes(0, 0, true)) {}
    bool IsFree(const std::string&, const std::vector<std::string>*) override { return false; }
};

TEST(WallNumberArithmetic, SuccessorFallsBackToPlainNumbersThenGivesUp)
{
    TShortNamesFree shortFree;
    EXPECT_EQ(shortFree.Successor("005", false, nullptr), "006");
    // 199 successors are tried, then the plain numbers from 1
    std::vector<std::string> used{"1"};
    // The tries run from 006 to 204, three characters each and so all taken. The plain numbers
    // then start at 1, which the used list holds, and 2 is the answer.
    EXPECT_EQ(shortFree.Successor("005", true, &used), "2");

    TNothingFree none;
    try
    {
        // Caught by hand since the message is checked as well; it names the designation the search
        // started from.
        none.Successor("005", true, nullptr);
        FAIL() << "no free designation must raise";
    }
    catch (const EmodWallNumberException& e)
    {
        EXPECT_STREQ(e.what(), "Neue Wandnummer (Nachfolger von 005) kann nicht ermittelt werden");
    }
}

class WallNumberingTest : public ModelTest
{
protected:
    // The registrations live in singletons that outlast a test. They are undone before the base
    // class tears down, and tests that registered nothing pass through here too.
    void TearDown() override
    {
        UnregisterWallNumbering();
        TclpRenumberer::Release();
        ModelTest::TearDown();
    }
    // The floor takes over the wall through release, so the raw pointer is good for as long as the
    // floor keeps the wall.
    TWall* AddWall(TFloor& floor, const std::string& ident)
    {
        auto wall = wCreate<TWall>();
        wall->SetIdent(ident);
        TWall* raw = wall.get();
        floor.GetChildren().Add(wall.release());
        return raw;
    }
    static std::unique_ptr<TWall> NewWall(const std::string& ident)
    {
        auto wall = wCreate<TWall>();
        wall->SetIdent(ident);
        return wall;
    }
    std::unique_ptr<TFloor> FloorWith(std::initializer_list<const char*> idents)
    {
        auto floor = wCreate<TFloor>();
        for (const char* id : idents)
            AddWall(*floor, id);
        return floor;
    }
    static std::vector<std::string> Idents(const std::vector<TWall*>& walls)
    {
        std::vector<std::string> r;
        for (TWall* w : walls)
            r.push_back(w->Ident());
        return r;
    }
};

TEST_F(WallNumberingTest, FirstFreeDesignationFollowsTheGreatest)
{
    auto floor = FloorWith({"002", "005", "001"});
    TmodWallNumbering n("Standard", nullptr, floor.get());
    // Numbering goes on after the greatest designation and leaves the gap at 003 alone. The walls
    // were added as 002, 005, 001, so the order checked below comes from sorting.
    EXPECT_EQ(n.FirstFreeName(), "006");
    std::string last;
    n.GetLastName(last);
    EXPECT_EQ(last, "005");
    // the walls are kept sorted
    EXPECT_EQ(n.Walls().GetWall(0)->Ident(), "001");
    EXPECT_EQ(n.Walls().GetWall(2)->Ident(), "005");

    auto empty = wCreate<TFloor>();
    TmodWallNumbering e("Standard", nullptr, empty.get());
    // An empty floor starts with the template itself, and the last name is reported as 001 too,
    // though no wall has it.
    EXPECT_EQ(e.FirstFreeName(), "001");
    e.GetLastName(last);
    EXPECT_EQ(last, "001");
}

TEST_F(WallNumberingTest, PastedWallsGetFreeDesignations)
{
    struct Case
    {
        std::vector<const char*> Pasted;
        std::vector<std::string> Expected;
    };
    // Names are normalised, so W-014 is tried as 0-014. If all are free and distinct they stay;
    // otherwise the clashing ones are replaced from 006 on. In the last row one 006 stays, its
    // twin gets 007, and the wall that had 007 moves on to 008.
    const Case cases[] = {
        {{"003"}, {"003"}},
        {{"001", "001"}, {"006", "007"}},
        {{"W-014"}, {"0-014"}},
        {{"003", "004"}, {"003", "004"}},
        // check fails on the second: the first keeps its free designation
        {{"003", "002"}, {"003", "006"}},
        // the first wall keeps the first free designation: the next one must
        // not get it as well
        {{"006", "006"}, {"006", "007"}},
        {{"007", "006", "006"}, {"008", "006", "007"}},
    };
    for (const Case& c : cases)
    {
        auto floor = FloorWith({"001", "002", "005"});
        std::vector<std::unique_ptr<TWall>> pasted;
        TWallList list;
        for (const char* id : c.Pasted)
        {
            pasted.push_back(NewWall(id));
            list.Add(pasted.back().get());
        }
        TmodWallNumberer::Instance().Renumber(list, floor.get());
        // The results are read through the owners to keep the paste order, whatever order the list
        // has.
        std::vector<TWall*> walls;
        for (auto& w : pasted)
            walls.push_back(w.get());
        EXPECT_EQ(Idents(walls), c.Expected) << c.Pasted.front();
        // The numberer is a singleton and outlives the floor of this round, so the entry is
        // dropped while the floor still exists.
        TmodWallNumberer::Instance().DropNumbering(floor.get());
    }
}

TEST_F(WallNumberingTest, ModeOneNumbersEveryWallAnew)
{
    auto floor = FloorWith({"001", "002", "005"});
    TmodWallNumbering& n = TmodWallNumberer::Instance().GetNumbering(floor.get());
    // In this mode 009 is replaced although it is free, and both walls are numbered on from 005.
    n.Parameters().Mode = 1;
    auto a = NewWall("001");
    auto b = NewWall("009");
    TWallList list;
    list.Add(a.get());
    list.Add(b.get());
    n.Renumber(list, nullptr);
    EXPECT_EQ(a->Ident(), "006");
    EXPECT_EQ(b->Ident(), "007");
}

TEST_F(WallNumberingTest, LockedWallKeepsItsDesignation)
{
    auto floor = FloorWith({"001", "002", "005"});
    auto locked = NewWall("001");
    // The designation is set before the lock. Renumbering uses up 006 for this wall, which stays
    // at 001, and the open one gets 007.
    locked->SetState(new TLockedWallState(locked.get()));
    auto open = NewWall("001");
    TWallList list;
    list.Add(locked.get());
    list.Add(open.get());
    TmodWallNumberer::Instance().Renumber(list, floor.get());
    EXPECT_EQ(locked->Ident(), "001");
    // the designation meant for the locked wall is not handed out twice
    EXPECT_EQ(open->Ident(), "007");
}

TEST_F(WallNumberingTest, SuccessorSkipsDesignationsOfTheFloorAndTheUsedList)
{
    auto floor = FloorWith({"001", "002", "003", "005"});
    TmodWallNumbering n("Standard", nullptr, floor.get());
    // With the flag false the next number is returned even though a wall on the floor has it. With
    // true the search passes 002 and 003 to reach 004; once 004 is in the used list it also passes
    // 005 and ends at 006.
    EXPECT_EQ(n.Successor("001", false, nullptr), "002");
    EXPECT_EQ(n.Successor("001", true, nullptr), "004");
    std::vector<std::string> used{"004", "W-7"};
    EXPECT_EQ(n.Successor("001", true, &used), "006");
    EXPECT_FALSE(n.IsFree("w-7", &used)); // the used list ignores case
    EXPECT_TRUE(n.IsFree("w-7", nullptr));
    EXPECT_FALSE(n.IsFree("003", nullptr));
}

// The used list ignored the case of ASCII letters only: "ä01" was free beside
// "Ä01", and two pasted walls "Ä01" and "ä01" passed the check as distinct.
TEST_F(WallNumberingTest, TheUsedListIgnoresTheCaseOfEveryLetter)
{
    // The signs ÷ and × lie as far apart in Unicode as a Latin letter pair, so folding by a fixed
    // offset would wrongly join them. Simple upper-casing leaves ß as it is, so it meets ẞ through
    // lower case. Letters map one to one, hence ss and ß differ.
    struct Case
    {
        const char* Name;
        const char* Used;
        bool Free;
    };
    // letters of every case pair are one letter; ä is no a, and ÷ and × are no letters
    const Case cases[] = {
        {"ä01", "Ä01", false}, {"é-1", "É-1", false}, {"þ", "Þ", false},    {"œ2", "Œ2", false},
        {"š3", "Š3", false},   {"ž4", "Ž4", false},   {"ÿ", "Ÿ", false},    {"ł5", "Ł5", false},
        {"ж6", "Ж6", false},   {"w-7", "W-7", false}, {"ä01", "a01", true}, {"÷", "×", true},
        {"ä01", "ä", true},
        // beyond the letters a hand-written table knew: Romanian, the capital
        // sharp s, fullwidth forms, Armenian, Georgian and Deseret letters
        {"ș01", "Ș01", false},
        {"ß", "ẞ", false},
        {"ａ", "Ａ", false},
        {"ա1", "Ա1", false},
        {"ⴀ", "Ⴀ", false},
        {"𐐨", "𐐀", false},
        {"ǆ", "Ǆ", false},
        {"ss", "ß", true},
    };
    auto floor = FloorWith({"001"});
    TmodWallNumbering n("Standard", nullptr, floor.get());
    for (const Case& c : cases)
    {
        const std::vector<std::string> used{c.Used};
        EXPECT_EQ(n.IsFree(c.Name, &used), c.Free) << c.Name << " " << c.Used;
        EXPECT_TRUE(n.IsFree(c.Name, nullptr)) << "the floor's walls compare exactly";
    }
    // two pasted walls that differ only in case are no distinct designations
    // (the case after the first character, which normalising replaces)
    auto upper = NewWall("WÄ1");
    auto lower = NewWall("Wä1");
    TWallList list;
    list.Add(upper.get());
    list.Add(lower.get());
    // Normalised, the names are 0Ä1 and 0ä1. Neither is on the floor, so it is their likeness
    // apart from case that makes the check fail.
    EXPECT_FALSE(n.CheckNames(list));
}

TEST_F(WallNumberingTest, NumbererRefreshesChangedFloorsWhenTheLockEnds)
{
    RegisterWallNumbering();
    TmodWallNumberer& numberer = TmodWallNumberer::Instance();
    bool registered = false;
    TUpdateLocks* locks = TUpdateLocks::Instance();
    for (int i = 0; i < locks->Count(); ++i)
        if (TUpdateLock* l = locks->GetLock(i); l && l->Lockable() == &numberer)
            registered = l->Priority() == 700;
    EXPECT_TRUE(registered);

    auto floor = FloorWith({"001"});
    EXPECT_EQ(numberer.GetNumbering(floor.get()).FirstFreeName(), "002");
    AddWall(*floor, "002");
    // Two nested locks show that collecting waits for the outermost end. Refresh merely queues the
    // floor meanwhile, so the answer stays 002 although a wall has that name by now.
    locks->BeginUpdate();
    locks->BeginUpdate();
    numberer.Refresh(floor.get());
    EXPECT_EQ(numberer.PendingCount(), 1);
    EXPECT_EQ(numberer.GetNumbering(floor.get()).FirstFreeName(), "002"); // not yet collected
    locks->EndUpdate();
    EXPECT_EQ(numberer.PendingCount(), 1);
    locks->EndUpdate();
    EXPECT_EQ(numberer.PendingCount(), 0);
    EXPECT_EQ(numberer.GetNumbering(floor.get()).FirstFreeName(), "003");
    EXPECT_THROW(numberer.EndUpdate(), EAssertionFailed);
}

// Regression: the numberer keyed floors by address, so a floor made where a
// freed one lay inherited the freed floor's walls.
TEST_F(WallNumberingTest, NumberingOfAFreedFloorIsNotInherited)
{
    TmodWallNumberer& numberer = TmodWallNumberer::Instance();
    // The heap may or may not hand out the freed address again, so several rounds make a reuse
    // more likely.
    for (int round = 0; round < 8; ++round)
    {
        auto floor = FloorWith({"001", "002"});
        ASSERT_EQ(numberer.GetNumbering(floor.get()).FirstFreeName(), "003");
        // The floor goes without DropNumbering, so the numberer itself has to notice that it is
        // gone.
        floor.reset();
        auto fresh = wCreate<TFloor>();
        // Asked before GetNumbering, which would create an entry for the new floor.
        EXPECT_FALSE(numberer.HasNumbering(fresh.get()));
        EXPECT_EQ(numberer.GetNumbering(fresh.get()).FirstFreeName(), "001");
        numberer.DropNumbering(fresh.get());
    }
}

TEST_F(WallNumberingTest, MessagesDropFloorsAndRefreshWallOwners)
{
    TmodWallNumberer& numberer = TmodWallNumberer::Instance();
    auto floor = FloorWith({"001"});
    // Creates the numbering, so that the messages below have something to refresh and drop.
    numberer.GetNumbering(floor.get());
    TWall* added = AddWall(*floor, "004");
    // The message carries the wall, not the floor; the numberer has to find the floor as the
    // wall's owner.
    TMessage inserted(added, wmInserted, 0);
    numberer.Update(&inserted);
    EXPECT_EQ(numberer.GetNumbering(floor.get()).FirstFreeName(), "005");
    TMessage removed(floor.get(), wmBeforeRemoval, 0);
    numberer.Update(&removed);
    EXPECT_FALSE(numberer.HasNumbering(floor.get()));
}

TEST_F(WallNumberingTest, PastedWallsReachTheNumbererThroughTheClipboardRegistry)
{
    // The pasted objects go to the clipboard renumberer, not to the wall numberer, so this
    // registration is what links the two.
    RegisterWallNumbering();
    auto floor = FloorWith({"001", "002", "005"});
    TclpObjectList objects;
    objects.Add(std::make_unique<TclpObject>(NewWall("001").release()));
    objects.Add(std::make_unique<TclpObject>(NewWall("001").release()));
    objects.Add(std::make_unique<TclpObject>(wCreate<TFloor>().release())); // not a wall: not accepted
    TclpRenumberer::Instance().Renumber(floor.get(), objects);
    EXPECT_EQ(static_cast<TWall*>(objects.Items(0)->GetModelObject())->Ident(), "006");
    EXPECT_EQ(static_cast<TWall*>(objects.Items(1)->GetModelObject())->Ident(), "007");
}

TEST_F(WallNumberingTest, OptionsAndTheirPage)
{
    RegisterWallNumbering();
    TmodWallNumberingOptions& o = TmodWallNumberingOptions::Instance();
    EXPECT_EQ(o.Path(), "Common.WallNumbering.Default");
    // The defaults are checked before the entry below changes the shared options.
    EXPECT_EQ(o.GetPrefixMode(), 0);
    EXPECT_EQ(o.GetSuffixMode(), 0);
    EXPECT_TRUE(o.GetIncNumber());
    auto* prefix = dynamic_cast<TmodSuccessorModeEntry*>(o.FindEntry("PrefixMode"));
    ASSERT_NE(prefix, nullptr);
    EXPECT_EQ(prefix->Items(), (std::vector<std::string>{"Unterdrücken", "Beibehalten", "Erhöhen"}));
    prefix->SetItemIndex(2);
    EXPECT_EQ(o.GetModes().PrefixMode, 2);
    // a numbering reads the modes of the options
    TmodWallNumbering n("Standard", nullptr, nullptr);
    std::string next;
    // A moves to B by the mode just set, and 001 to 002 by the default of IncNumber.
    n.NextNumber("A-001", next);
    EXPECT_EQ(next, "B-002");

    ToptPageDescriptions pages;
    o.BuildPages(pages);
    ASSERT_EQ(pages.size(), 1u);
    ASSERT_EQ(pages[0].Options.size(), 3u);
    for (const auto& option : pages[0].Options)
        EXPECT_EQ(option.Group, "Vergabe neuer Nummern");
    EXPECT_EQ(pages[0].Options[0].Caption, "Präfix, z.B. A-001");
    EXPECT_EQ(pages[0].Options[1].Caption, "Nummer immer erhöhen");
    EXPECT_EQ(pages[0].Options[2].Caption, "Suffix, z.B. 001-A");
    EXPECT_EQ(ToptTranslation::Instance().GetCaption("WallNumbering"), "Wandnummerierung");
    EXPECT_EQ(ToptTranslation::Instance().GetCaption("Common"), "Allgemein");
}

TEST_F(WallNumberingTest, ProviderPrefersTheNamedFactoryThenTheDefault)
{
    TmodWallNumberingProvider& p = TmodWallNumberingProvider::Instance();
    // Nothing is registered by this test yet, so even the name X gives the Standard numbering.
    EXPECT_EQ(p.CreateNumbering("X", nullptr, nullptr)->Name(), "Standard");
    auto make = [](const char* label)
    {
        // The factories ignore the requested name and use their label, so Name tells which of them
        // ran. The label is captured as a pointer, which needs a text that outlives the factory,
        // such as a string literal.
        return [label](const std::string&, const TmodWallNumberingParameters* params, TwObject* scope)
        { return std::make_unique<TmodWallNumbering>(label, params, scope); };
    };
    p.Register({"Other", true, make("fallback")});
    // Registered after the default, yet it wins for X; Y has no factory of its own and goes to the
    // default.
    p.Register({"X", false, make("named")});
    EXPECT_EQ(p.CreateNumbering("X", nullptr, nullptr)->Name(), "named");
    EXPECT_EQ(p.CreateNumbering("Y", nullptr, nullptr)->Name(), "fallback");
}

} // namespace
} // namespace sy::test
