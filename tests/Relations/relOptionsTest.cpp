/*
 * Checks what the wall joint options answer and how joint codes map to texts, kinds and a stored
 * form. The option tests write raw values into the entries of a cluster and then call its getters,
 * so a wrong key, a missing conversion or an outdated remembered value shows as a wrong number.
 * All of them work on shared singleton clusters, so a value set in one step stays for the next.
 * The joint code tests need no options: they run small tables through the code functions in both
 * directions.
 */
#include "Relations/WallJoints/relWallJointCodes.h"
#include "Relations/relOptions.h"
#include "relTestSupport.h"

#include "Options/optPages.h"

#include <numbers>

namespace sy::test
{
namespace
{

// The setters bypass the getters and write the entry itself, in the entry's own unit. Their casts
// are unchecked, so the key must exist in the cluster and name an entry of exactly that type.
class OptionsTest : public RelationsTest
{
protected:
    static void SetDouble(ToptCluster& c, const std::string& key, double value)
    {
        static_cast<ToptDoubleEntry*>(c.FindEntry(key))->Value = value;
    }
    static void SetCombo(ToptCluster& c, const std::string& key, int index)
    {
        static_cast<ToptCustomComboEntry*>(c.FindEntry(key))->SetItemIndex(index);
    }
};

TEST_F(OptionsTest, DefaultGapByRuleAndCountry)
{
    TrelWallJointOptions& o = TrelWallJointOptions::Instance();
    // every gap key its own value, so that the key read shows in the answer
    int n = 1;
    // The counter runs through 20 keys: TorpidGap gets 1 and its GER, NLD and FRA variants 2 to 4,
    // MidAxisGap starts at 5, InterlockGap at 9, TorpidGapTX at 13 and InterlockGapTX at 17. No
    // two keys share a value, so a wrong key cannot pass by chance.
    for (const char* key : {"TorpidGap", "MidAxisGap", "InterlockGap", "TorpidGapTX", "InterlockGapTX"})
    {
        SetDouble(o, key, n++);
        for (const char* c : {"GER", "NLD", "FRA"})
            SetDouble(o, std::string(key) + c, n++);
    }
    struct TCase
    {
        // Chooses which combo receives Rule and which default is asked for: true for the end rule,
        // false for the crossing rule.
        bool End;
        int Rule;
        const char* Country;
        const char* Key;
    };
    // The same index can mean different gaps: rule 3 reads MidAxisGap at an end but InterlockGapTX
    // at a crossing. An unknown country falls back to the key without suffix: "DEF", "" and the
    // lower-case "ger" all do. For {false, 3, "NLD"} the entry InterlockGapTXNLD holds 19, so
    // 0.019 is expected.
    const TCase cases[] = {
        {true, 4, "DEF", "InterlockGap"},     {true, 4, "NLD", "InterlockGapNLD"},
        {true, 0, "GER", "TorpidGapGER"},     {true, 3, "FRA", "MidAxisGapFRA"},
        {true, 1, "", "InterlockGap"},        {false, 1, "GER", "InterlockGapTXGER"},
        {false, 0, "ger", "TorpidGapTX"},     {false, 3, "NLD", "InterlockGapTXNLD"},
    };
    for (const TCase& c : cases)
    {
        // Only the combo under test is set; the other keeps its last index. When the crossing
        // cases begin, the end rule still stands at 1, so reading the wrong combo for {false, 0,
        // "ger"} would give an interlock gap instead of TorpidGapTX.
        SetCombo(o, c.End ? "DefaultEndRule" : "DefaultCrossRule", c.Rule);
        const double expected = static_cast<ToptDoubleEntry*>(o.FindEntry(c.Key))->Value / 1000.0;
        EXPECT_DOUBLE_EQ(o.GetDefaultGap(c.End, c.Country), expected) << c.Key;
    }
}

TEST_F(OptionsTest, DefaultsInMetresAndRadians)
{
    // Nothing is set before these reads, so they hold only while the clusters still carry their
    // initial values.
    TrelWallJointOptions& o = TrelWallJointOptions::Instance();
    // The joint options and the common options each have their own approach distance, and the two
    // defaults differ by a factor of five.
    EXPECT_DOUBLE_EQ(o.GetApproachDistance(), 0.0005);
    EXPECT_DOUBLE_EQ(TrelCommonOptions::Instance().GetApproachDistance(), 0.0001);
    EXPECT_NEAR(o.GetMinimumEnclosedAngle(), 5 * 3.14159265358979 / 180, 1e-12);
    EXPECT_DOUBLE_EQ(o.GetDefaultGap(true, "DEF"), 0.003);
    EXPECT_EQ(o.GetDefaultEndRuleText(), "Stumpf licht");
    EXPECT_EQ(o.GetDefaultCrossRuleText(), "Stumpf licht");
    EXPECT_TRUE(o.KeepsGapOnKindChange());
    EXPECT_TRUE(o.IsGripRound());
    EXPECT_EQ(o.GetGripSize(), 11);
    EXPECT_EQ(o.GetGripColor(0), 0x004080FFu);
    EXPECT_EQ(o.GetAxesColor(0), 0x00800000u);
    EXPECT_TRUE(o.IsThickerWallDefault());
    // The thicker-wall answer is derived from the end rule: moving that combo to index 2 is enough
    // to turn it off.
    SetCombo(o, "DefaultEndRule", 2);
    EXPECT_FALSE(o.IsThickerWallDefault());
    // Country codes are matched with their case, and "DEF" does not count as one. This is why both
    // lead to the gap key without a suffix.
    EXPECT_TRUE(TrelWallJointOptions::IsCountryCode("NLD"));
    EXPECT_FALSE(TrelWallJointOptions::IsCountryCode("ger"));
    EXPECT_FALSE(TrelWallJointOptions::IsCountryCode("DEF"));
}

TEST_F(OptionsTest, GripShapeOfAnotherClassIsNotRound)
{
    TrelWallJointOptions& o = TrelWallJointOptions::Instance();
    // The entry has the expected name but another class. The getter has to look at the class
    // before it reads a shape, and answers false here although the default is true.
    o.AddEntry(std::make_unique<TrelEndJointEntry>("GripShape"));
    EXPECT_FALSE(o.IsGripRound());
}

TEST(JointCodes, TextsFromBothSides)
{
    struct TCase
    {
        int Code;
        const char* Side0;
        const char* Side1;
        int Kind;
    };
    // Codes 5 and 6, 9 and 10, 17 and 18 are mirror pairs: swapping the sides swaps the texts, and
    // the kind changes between 0 and 1. Kind 0 goes with "Stumpf licht" on side 0, kind 1 with it
    // on side 1. The last two rows lie outside the known codes and must answer like code 0.
    const TCase cases[] = {
        {0, "Unbestimmt", "Unbestimmt", 19},
        {1, "Mittenhalbierende", "Mittenhalbierende", 2},
        {5, "Stumpf licht", "Durchgehend", 0},
        {6, "Durchgehend", "Stumpf licht", 1},
        {9, "Stumpf licht", "Stumpf durchgehend", 0},
        {10, "Stumpf durchgehend", "Stumpf licht", 1},
        {11, "1. Lage verzahnt", "2. Lage verzahnt", 3},
        {14, "2. Lage verzahnt", "1. Lage verzahnt", 4},
        {17, "Stumpf licht", "Kein Anschluß", 0},
        {18, "Kein Anschluß", "Stumpf licht", 1},
        {-1, "Unbestimmt", "Unbestimmt", 19},
        {19, "Unbestimmt", "Unbestimmt", 19},
    };
    for (const TCase& c : cases)
    {
        EXPECT_EQ(JointCodeText(0, c.Code), c.Side0) << c.Code;
        EXPECT_EQ(JointCodeText(1, c.Code), c.Side1) << c.Code;
        EXPECT_EQ(JointCodeConnectorKind(c.Code), c.Kind) << c.Code;
    }
}

TEST(JointCodes, TextBackToCodeIsTheInverseOnEverySide)
{
    // each offered code of each meeting comes back from its own text
    const std::vector<std::pair<int, std::vector<int>>> offered = {
        {0, {9, 10, 1, 11, 12}}, {1, {5, 6, 13, 14}}, {2, {7, 8, 15, 16}}};
    // The text alone is ambiguous, so the meeting has to be passed too: "Stumpf licht" on side 0
    // is code 9 in meeting 0 but code 5 in meeting 1.
    for (const auto& [meeting, codes] : offered)
        for (int code : codes)
            for (int side : {0, 1})
                EXPECT_EQ(JointCodeFromText(side, meeting, JointCodeText(side, code)), code)
                    << "meeting " << meeting << " side " << side << " code " << code;
    // "Kein Anschluß" is in none of the offered lists, yet it is still understood. The side
    // decides the code: 17 when side 1 has no connection, 18 when side 0 has none.
    EXPECT_EQ(JointCodeFromText(1, 0, "Kein Anschluß"), 17);
    EXPECT_EQ(JointCodeFromText(0, 2, "Kein Anschluß"), 18);
    // Here the way back is not an inverse: code 0 has this text, but the text yields -1.
    EXPECT_EQ(JointCodeFromText(0, 0, "Unbestimmt"), -1);
    // End rule texts name neither a layer nor a side, so they resolve to the first code of their
    // pair: 11 rather than 12, and 9 rather than 10.
    EXPECT_EQ(JointCodeFromEndRule("Verzahnt"), 11);
    EXPECT_EQ(JointCodeFromEndRule("Mittenhalbierende"), 1);
    EXPECT_EQ(JointCodeFromEndRule("Dickere Wand durchgehend"), 9);
}

TEST(JointCodes, StoredForm)
{
    struct TCase
    {
        int Code, Kind, Side;
    };
    // Codes 9 to 16 are stored as a kind shared by two neighbours plus a side, so 13 and 14 both
    // become kind 3 with side 0 and 1. The kinds run 0, 2, 3, 4; 1 is left out because it is
    // stored for code 1 itself.
    const TCase cases[] = {{9, 0, 0},  {10, 0, 1}, {11, 2, 0}, {12, 2, 1}, {13, 3, 0},
                           {14, 3, 1}, {15, 4, 0}, {16, 4, 1}};
    for (const TCase& c : cases)
    {
        // 7 is no valid side, so the check below fails if the function does not write its output
        // argument.
        int side = 7;
        EXPECT_EQ(JointCodeToStored(c.Code, side), c.Kind);
        EXPECT_EQ(side, c.Side);
        EXPECT_EQ(JointCodeFromStored(c.Kind, c.Side), c.Code);
    }
    for (int code : {-1, 0, 1, 5, 6, 7, 8, 17, 18})
    {
        // These codes are stored unchanged and the side argument is left alone; a function that
        // reset it to 0 would be caught by the starting 1.
        int side = 1;
        EXPECT_EQ(JointCodeToStored(code, side), code);
        EXPECT_EQ(side, 1);
    }
    // Reading back ignores the side for such codes: a stored 5 stays 5 even with side 1.
    EXPECT_EQ(JointCodeFromStored(5, 1), 5);
    EXPECT_EQ(JointCodeFromStored(1, 1), 1);
}

// The clusters remember where their entries stand in the working group; the
// group may be replaced entry by entry (a copy taken over from a stored
// group) or come in another order: every answer must follow it.
TEST_F(OptionsTest, AHoldKeepsTheAnswersOfItsBeginningAndTheNextOneFollowsChanges)
{
    TrelWallJointOptions& o = TrelWallJointOptions::Instance();
    auto answers = [&o]
    {
        return std::vector<double>{o.GetApproachDistance(), o.GetMinimumEnclosedAngle(), o.GetMaxIntrusion(),
                                   o.GetMinCollisionDistance(), o.KeepsGapOnKindChange() ? 1.0 : 0.0};
    };
    // each step sets all five entries; the answers in metres and radians
    auto set = [&o](double base, int gapMode)
    {
        SetDouble(o, "ApproachDistance", base);
        // The angle entry is already in radians and is returned as it is, while the distances are
        // divided by 1000. With base 2 the answers are 0.002, 0.2, 0.003 and 0.004.
        SetDouble(o, "MinimumEnclosedAngle", base / 10);
        SetDouble(o, "MaxIntrusion", base + 1);
        SetDouble(o, "MinCollisionDistance", base + 2);
        SetCombo(o, "GapSettingMode", gapMode);
    };
    auto expect = [](double base, int gapMode)
    {
        // Comparing vectors with EXPECT_EQ allows no tolerance, so the expected values have to be
        // built with the same divisions as the getters use.
        return std::vector<double>{base / 1000, base / 10, (base + 1) / 1000, (base + 2) / 1000,
                                   gapMode == 0 ? 1.0 : 0.0};
    };
    set(1, 0);
    EXPECT_EQ(answers(), expect(1, 0));
    {
        TrelWallJointOptions::THold hold;
        set(2, 1);
        EXPECT_EQ(answers(), expect(1, 0));
        {
            // an inner hold keeps what the outer one took
            TrelWallJointOptions::THold inner;
            // The entries already hold the values of set(2, 1) when the inner hold is made, so a
            // hold that read them afresh would answer with those.
            EXPECT_EQ(answers(), expect(1, 0));
        }
        // The end of the inner hold must not release the outer one.
        EXPECT_EQ(answers(), expect(1, 0));
    }
    // released: the change shows, and the next hold takes it
    EXPECT_EQ(answers(), expect(2, 1));
    {
        // This hold begins after the second change and before the third, so it has to freeze base
        // 2 and not the base 1 of the earlier hold.
        TrelWallJointOptions::THold hold;
        set(3, 0);
        EXPECT_EQ(answers(), expect(2, 1));
    }
    EXPECT_EQ(answers(), expect(3, 0));
}

TEST_F(OptionsTest, AnswersFollowTheWorkingGroupWhenItsEntriesAreReplaced)
{
    TrelWallJointOptions& o = TrelWallJointOptions::Instance();
    ToptWorkgroup& group = o.WorkingGroup();
    // An independent copy of the starting entries; the group is restored from it twice below.
    const std::unique_ptr<ToptGroup> original = group.CloneAs("original");
    auto answers = [&o]
    {
        return std::vector<double>{o.GetApproachDistance(), o.GetMinimumEnclosedAngle(), o.GetMaxIntrusion(),
                                   o.GetMinCollisionDistance(), o.GetCopyGaps() ? 1.0 : 0.0,
                                   o.KeepsGapOnKindChange() ? 1.0 : 0.0, o.GetGap("TorpidGap", "NLD")};
    };
    const std::vector<double> before = answers(); // remembered from here on

    // the same entries with other values, in the reverse order
    ToptGroup reversed("reversed");
    // The condition tests i before decrementing it, so the body sees Count() - 1 down to 0 and an
    // empty group is skipped. After the reversal a remembered index points to a different entry.
    for (int i = group.Count(); i-- > 0;)
        reversed.AddEntry(group.GetEntry(i)->Clone());
    static_cast<ToptDoubleEntry*>(reversed.FindEntry("ApproachDistance"))->Value = 2;
    static_cast<ToptDoubleEntry*>(reversed.FindEntry("MinimumEnclosedAngle"))->Value = 0.25;
    static_cast<ToptDoubleEntry*>(reversed.FindEntry("MaxIntrusion"))->Value = 3;
    static_cast<ToptDoubleEntry*>(reversed.FindEntry("MinCollisionDistance"))->Value = 4;
    // Inverted instead of set to a fixed value, so that the answer changes whatever the default
    // is. It must be read before CopyFrom replaces the group.
    static_cast<ToptBooleanEntry*>(reversed.FindEntry("CopyGaps"))->Value = !o.GetCopyGaps();
    static_cast<ToptCustomComboEntry*>(reversed.FindEntry("GapSettingMode"))->SetItemIndex(1);
    static_cast<ToptDoubleEntry*>(reversed.FindEntry("TorpidGapNLD"))->Value = 7;
    group.CopyFrom(reversed);
    const std::vector<double> expected{0.002, 0.25, 0.003, 0.004, before[4] ? 0.0 : 1.0, 0.0, 0.007};
    EXPECT_EQ(answers(), expected);

    // the same order again, but newly made entries: the old ones are freed
    group.CopyFrom(*original);
    // Names and order match the first state, but the entries are new objects. A getter that kept a
    // pointer to an old entry would read freed memory here.
    EXPECT_EQ(answers(), before);

    // a group without the entries: the fallbacks
    group.CopyFrom(ToptGroup("empty"));
    EXPECT_DOUBLE_EQ(o.GetApproachDistance(), 0.0005);
    EXPECT_DOUBLE_EQ(o.GetMaxIntrusion(), 0.0005);
    EXPECT_TRUE(o.KeepsGapOnKindChange());
    group.CopyFrom(*original);
    // Entries once found missing must be looked up again; the fallbacks may not stick.
    EXPECT_EQ(answers(), before);
}

// The enclosed and mitre angles are held in radians: their editors showed
// the radians as degrees (5 degrees as "0.1") and stored the degrees typed in
// as radians, so that 5 made every pair of walls unjoinable.
TEST_F(OptionsTest, AngleOptionsShowAndStoreDegrees)
{
    struct TAngleCase
    {
        ToptCluster* Cluster;
        const char* Entry;
    };
    const TAngleCase cases[] = {
        {&TrelWallJointOptions::Instance(), "MinimumEnclosedAngle"},
        {&TrelWallMitreOptions::Instance(), "MinimumMitreAngle"},
    };
    for (const TAngleCase& c : cases)
    {
        SCOPED_TRACE(c.Entry);
        // The description found below is a pointer into these pages, so they have to stay alive
        // and unchanged until the option has been created.
        ToptPageDescriptions pages;
        c.Cluster->BuildPages(pages);
        const ToptOptionDescription* found = nullptr;
        for (const ToptPageDescription& page : pages)
            for (const ToptOptionDescription& d : page.Options)
                if (d.Entry == c.Entry)
                    found = &d;
        ASSERT_NE(found, nullptr);
        // The limit is in the unit of the editor, degrees, not in that of the entry.
        EXPECT_EQ(found->Max, 90);
        std::unique_ptr<ToptOption> option = CreateOption(*found);
        ASSERT_TRUE(option);
        // Binding to the working group makes the option edit the very entry the cluster reads,
        // which is what lets SetValue be checked through FindEntry.
        option->BindGroup(&c.Cluster->WorkingGroup());
        auto* angle = dynamic_cast<ToptDoubleOption*>(option.get());
        ASSERT_NE(angle, nullptr);
        EXPECT_NEAR(angle->GetValue(), 5.0, 1e-9);
        std::string text;
        angle->FormatValue(text);
        // Either decimal separator is accepted.
        EXPECT_TRUE(text == "5,0" || text == "5.0") << text;
        angle->SetValue(30);
        EXPECT_NEAR(static_cast<ToptDoubleEntry*>(c.Cluster->FindEntry(c.Entry))->Value, std::numbers::pi / 6,
                    1e-12);
        // Puts the default back in the shared cluster; the getters after the loop expect 5
        // degrees, pi / 36.
        angle->SetValue(5);
    }
    EXPECT_NEAR(TrelWallJointOptions::Instance().GetMinimumEnclosedAngle(), std::numbers::pi / 36, 1e-12);
    EXPECT_NEAR(TrelWallMitreOptions::Instance().GetMinimumMitreAngle(), std::numbers::pi / 36, 1e-12);
}

} // namespace
} // namespace sy::test
