/*
 * Exercises the dimensioning a segment role carries: the value object with its groups, positions
 * and suppression, the option clusters that supply its defaults, and the combo entries behind
 * those options. The plain cases work on a free-standing dimensioning. The SegmentTest cases
 * mostly go through a role, where defaults flow from the options into its dimensioning and changes
 * flow out through the segment to the wall. The two role kinds at the top differ in the options
 * they return, and those options decide whether an assignment copies the dimensioning or leaves
 * the target its own.
 */
#include "Model/Segments/sgmDimensioning.h"
#include "sgmTestSupport.h"

#include <algorithm>

namespace sy::test
{
namespace
{

// A role kind with the opening defaults that keeps its dimensioning.
class TDimRole : public TTestRole
{
    SY_CLASS(TDimRole, TTestRole)
public:
    // Both directions on and the group "Ausparungen" come from here, which is what the apply and
    // reset cases expect to find in the role.
    TsgmDimensionOptions* GetDimensionOptions() override { return &TsgmOpeningDimensionOptions::Instance(); }
    // The callers pass null and attach the finished role to its segment later with SetRole.
    static std::unique_ptr<TsgmRole> CreateRole(TsgmSegment* segment)
    {
        auto r = std::make_unique<TDimRole>();
        r->Create(segment);
        return r;
    }
};

// A role kind whose defaults copy the dimensioning (the base default).
class TCopyOptions : public TsgmDimensionOptions
{
    SY_CLASS(TCopyOptions, TsgmDimensionOptions)
public:
    // A path apart from "NOpenings" and "NSlots" keeps the value changed by the assignment test
    // out of those two clusters.
    TCopyOptions() : TsgmDimensionOptions("Common.AutoDimensioning.NTests") {}
};

class TCopyRole : public TTestRole
{
    SY_CLASS(TCopyRole, TTestRole)
public:
    // Borrowed, and null until the test sets it, so Create runs while GetDimensionOptions still
    // returns null.
    TsgmDimensionOptions* Options = nullptr;
    TsgmDimensionOptions* GetDimensionOptions() override { return Options; }
};

TEST(DimensioningGroups, NumericGroups)
{
    // A group is numeric when it holds digits alone; an empty text, a sign, a leading blank or a
    // trailing letter rules it out. Being numeric does not mean the number fits: "99999999999"
    // passes the test but exceeds int32 and reads as 0, while 2147483647, the largest int32, is
    // still read.
    struct Case
    {
        const char* Group;
        bool Numeric;
        int32_t Number;
    } cases[] = {{"", false, 0},     {"007", true, 7},          {"7a", false, 0},
                 {"12", true, 12},   {"-1", false, 0},          {" 1", false, 0},
                 {"2147483647", true, 2147483647}, {"99999999999", true, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Group);
        TsgmDimensioning d;
        // Both directions get the same text, so a row also shows that the two parsers agree.
        d.VertGroup = c.Group;
        d.HorzGroup = c.Group;
        EXPECT_EQ(d.IsVertGroupNumeric(), c.Numeric);
        EXPECT_EQ(d.IsHorzGroupNumeric(), c.Numeric);
        EXPECT_EQ(d.GetVertGroupNumber(), c.Number);
        EXPECT_EQ(d.GetHorzGroupNumber(), c.Number);
    }
}

TEST(DimensioningSwitches, PositionLeavesSuppressionDimensionedClearsIt)
{
    TsgmDimensioning d; // without role: values change silently
    EXPECT_EQ(d.VertPosition, 1);
    EXPECT_EQ(d.HorzPosition, -1);
    EXPECT_FALSE(d.IsHorzActive() || d.IsVertActive());
    d.SuppressHorz();
    // Setting a position switches the direction on but does not lift the suppression, and a
    // direction is active only when it is dimensioned and not suppressed. So HorzDimensioned is
    // true here while IsHorzActive stays false until SetHorzDimensioned(true).
    d.SetHorzPosition(-1);
    EXPECT_TRUE(d.HorzDimensioned);
    EXPECT_FALSE(d.IsHorzActive());
    d.SetHorzDimensioned(true);
    EXPECT_TRUE(d.IsHorzActive());
    d.SuppressVert();
    d.SetVertDimensioned(false); // off keeps the suppression
    EXPECT_TRUE(d.VertSuppressed);
    // The number is stored as its decimal text, so the text getter and the number getter must
    // agree.
    d.SetVertGroupNumber(42);
    EXPECT_EQ(d.GetVertGroup(), "42");
    EXPECT_EQ(d.GetVertGroupNumber(), 42);
}

TEST(DimensioningCopies, PushAndPop)
{
    auto d = std::make_unique<TsgmDimensioning>();
    TsgmDimensioning* original = d.get();
    d->HorzGroup = "A";
    // The copy takes over the original and keeps it as its source, so the raw pointer stays valid
    // while the copy lives.
    auto copy = TsgmDimensioning::PushCopy(std::move(d));
    EXPECT_NE(copy.get(), original);
    EXPECT_EQ(copy->Source(), original);
    EXPECT_EQ(copy->HorzGroup, "A");
    copy->HorzGroup = "B";
    // Popping discards the copy with its "B" and hands back the original object, whose group was
    // never touched.
    auto back = TsgmDimensioning::PopCopy(std::move(copy));
    EXPECT_EQ(back.get(), original);
    EXPECT_EQ(back->HorzGroup, "A");
    // a dimensioning that is no copy comes back as it is
    auto same = TsgmDimensioning::PopCopy(std::move(back));
    EXPECT_EQ(same.get(), original);
}

TEST_F(SegmentTest, DimensionOptionDefaultsAndPositions)
{
    TsgmOpeningDimensionOptions& openings = TsgmOpeningDimensionOptions::Instance();
    TsgmSlotDimensionOptions& slots = TsgmSlotDimensionOptions::Instance();
    EXPECT_EQ(openings.Path(), "Common.AutoDimensioning.NOpenings");
    EXPECT_EQ(slots.Path(), "Common.AutoDimensioning.NSlots");
    // Openings are dimensioned both ways under one group, slots vertically only and without a
    // group. The start positions and the copy rule are the same for both.
    struct Case
    {
        TsgmDimensionOptions* Options;
        bool Horz, Vert;
        const char* Group;
    } cases[] = {{&openings, true, true, "Ausparungen"}, {&slots, false, true, ""}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Options->Path());
        EXPECT_EQ(c.Options->GetHorzDimensioned(), c.Horz);
        EXPECT_EQ(c.Options->GetVertDimensioned(), c.Vert);
        EXPECT_EQ(c.Options->GetHorzDimGroup(), c.Group);
        EXPECT_EQ(c.Options->GetVertDimGroup(), c.Group);
        EXPECT_EQ(c.Options->GetVertPosition(), 1);
        EXPECT_EQ(c.Options->GetHorzPosition(), -1);
        EXPECT_FALSE(c.Options->GetCopyDimensioning());
    }
    // every combo item but the first gives 1, "<Kein>" as well
    auto* horz = dynamic_cast<TsgmDimHorzPositionEntry*>(openings.FindEntry("HorzPosition"));
    ASSERT_TRUE(horz);
    EXPECT_EQ(horz->Items(), (std::vector<std::string>{"Unten", "Oben", "<Kein>"}));
    for (int32_t index : {0, 1, 2})
    {
        horz->SetItemIndex(index);
        EXPECT_EQ(openings.GetHorzPosition(), index == 0 ? -1 : 1);
    }
    ToptPageDescriptions pages;
    openings.BuildPages(pages);
    ASSERT_EQ(pages.size(), 1u);
    ASSERT_EQ(pages[0].Options.size(), 7u);
    EXPECT_EQ(pages[0].Options[0].Entry, "HorzDimensioned");
    // C3 9F is the sharp s in UTF-8, so the caption is compared byte by byte in that encoding.
    EXPECT_EQ(pages[0].Options[6].Caption, "Bema\xC3\x9F"
                                           "ung kopieren");
    EXPECT_EQ(pages[0].Options[2].Items.size(), 3u);
}

TEST(DimensionCombos, ItemsAndDefaults)
{
    TsgmTextRotationEntry rotation("R");
    TsgmTextPositionEntry position("P");
    TsgmDimVertPositionEntry vert("V");
    EXPECT_EQ(rotation.Items(), (std::vector<std::string>{"horizontal", "vertikal", "automatisch"}));
    EXPECT_EQ(rotation.GetItemIndex(), 0);
    EXPECT_EQ(position.Items(), (std::vector<std::string>{"Oben", "Mitte", "Unten"}));
    EXPECT_EQ(position.GetItemIndex(), 2);
    EXPECT_EQ(vert.Items(), (std::vector<std::string>{"Links", "Rechts", "<Kein>"}));
    // The last item is selected before cloning, so the copy has to carry the selection as well as
    // the concrete type.
    vert.SetItemIndex(2);
    auto copy = vert.Clone();
    ASSERT_TRUE(dynamic_cast<TsgmDimVertPositionEntry*>(copy.get()));
    EXPECT_EQ(static_cast<TsgmDimVertPositionEntry*>(copy.get())->GetItemIndex(), 2);
    // Codes 0 to 2 pass through unchanged; the values tried outside that range, -1, 3 and 255,
    // fall to 3.
    for (int32_t v : {0, 1, 2})
        EXPECT_EQ(TextRotationCode(v), v);
    for (int32_t v : {-1, 3, 255})
        EXPECT_EQ(TextRotationCode(v), 3);
}

// A setter changes the segment inside its change bracket and tells the wall
// that its dimension chains changed.
TEST_F(SegmentTest, SettersBracketTheSegmentAndTellTheWall)
{
    auto wall = wCreate<TWall>();
    auto owned = wCreate<TsgmSegment>();
    TsgmSegment* segment = owned.get();
    // The wall's child list takes ownership, so from here on the segment is reached through the
    // raw pointer.
    wall->GetChildren().Add(owned.release());
    segment->SetOwner(wall.get());
    segment->SetRole(TDimRole::CreateRole(nullptr));
    TsgmDimensioning* d = segment->GetRole()->GetDimensioning();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->Role, segment->GetRole());
    TCodeLog wallLog, segmentLog;
    // Watching starts after the setup, so the messages from building the wall are not counted.
    wallLog.Watch(wall.get());
    segmentLog.Watch(segment);
    d->SetHorzGroup("7");
    d->SetVertPosition(-1);
    // Two setter calls, so the code arrives twice, once for each. The position setter has also
    // switched the vertical direction on, although nothing else asked for it.
    EXPECT_EQ(std::count(wallLog.Codes.begin(), wallLog.Codes.end(), 0x30000005u), 2);
    EXPECT_EQ(d->HorzGroup, "7");
    EXPECT_EQ(d->VertPosition, -1);
    EXPECT_TRUE(d->VertDimensioned);
    // the suppressing calls open no bracket
    wallLog.Codes.clear();
    d->SuppressHorz();
    d->SetBothDimensioned();
    EXPECT_TRUE(wallLog.Codes.empty());
}

TEST_F(SegmentTest, ApplyResetAndReapply)
{
    auto segment = wCreate<TsgmSegment>();
    segment->SetRole(TDimRole::CreateRole(nullptr));
    TsgmRole* role = segment->GetRole();
    TsgmDimensioning* d = role->GetDimensioning();
    ASSERT_TRUE(d);
    // The two flags pick the horizontal and the vertical direction. A direction that is not picked
    // keeps its values, so VertGroup stays empty until the second call.
    role->ApplyDimensionOptions(true, false);
    EXPECT_TRUE(d->HorzDimensioned);
    EXPECT_EQ(d->HorzGroup, "Ausparungen");
    EXPECT_FALSE(d->VertDimensioned);
    EXPECT_EQ(d->VertGroup, "");
    role->ApplyDimensionOptions(false, true);
    EXPECT_EQ(d->VertGroup, "Ausparungen");
    // the base reset: one direction off keeps it, both off free it
    role->ResetHorzDimensioning();
    ASSERT_TRUE(role->HasDimensioning());
    EXPECT_FALSE(d->HorzDimensioned);
    // With both directions off the dimensioning is freed and d no longer points to a live object,
    // so the rest of the test asks the role each time.
    role->ResetVertDimensioning();
    EXPECT_FALSE(role->HasDimensioning());
    // reapplying needs a dimensioning
    role->ReapplyDimensionOptions();
    EXPECT_FALSE(role->HasDimensioning());
    role->SetDimensioned(true);
    role->ReapplyDimensionOptions();
    EXPECT_TRUE(role->GetDimensioning()->IsHorzActive() && role->GetDimensioning()->IsVertActive());
    // kinds that keep theirs reset to their defaults
    role->GetDimensioning()->HorzGroup = "X";
    role->GetDimensioning()->HorzDimensioned = false;
    role->ResetDimensioningFromOptions(true, false);
    EXPECT_EQ(role->GetDimensioning()->HorzGroup, "Ausparungen");
    EXPECT_TRUE(role->GetDimensioning()->HorzDimensioned);
}

TEST_F(SegmentTest, AssignCopiesTheDimensioningOnlyWhenTheKindSaysSo)
{
    TCopyOptions* options = ToptAppBase::Instance().CreateCluster<TCopyOptions>();
    for (bool copy : {true, false})
    {
        SCOPED_TRACE(copy);
        // Source and target share this cluster, so one change sets the rule for both in this pass.
        static_cast<ToptBooleanEntry*>(options->FindEntry("CopyDimensioning"))->Value = copy;
        TCopyRole source, target;
        source.Create(nullptr);
        target.Create(nullptr);
        source.Options = target.Options = options;
        source.GetDimensioning()->VertGroup = "G";
        target.Assign(source);
        EXPECT_EQ(target.GetDimensioning()->VertGroup, copy ? "G" : "");
        // Whether or not the values were copied, the back pointer must name the target. Were it
        // copied along, later changes would be reported through the source role.
        EXPECT_EQ(target.GetDimensioning()->Role, &target);
    }
}

TEST_F(SegmentTest, DimensioningPushedCopyIsTheRolesUntilPopped)
{
    TTestRole role;
    role.Create(nullptr);
    TsgmDimensioning* original = role.GetDimensioning();
    // The role's dimensioning is now a copy whose source is the original. Popping restores the
    // same object and not an equal one, so pointers taken before the push are good again.
    role.PushDimensioningCopy();
    ASSERT_NE(role.GetDimensioning(), original);
    EXPECT_EQ(role.GetDimensioning()->Source(), original);
    role.PopDimensioningCopy();
    EXPECT_EQ(role.GetDimensioning(), original);
}

} // namespace
} // namespace sy::test
