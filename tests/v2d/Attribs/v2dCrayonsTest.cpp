/*
 * Exercises the registry that maps crayon names to reference-counted nodes, and the lists, scopes
 * and width options built around it. A node carries the crayon itself, so replacing a crayon
 * changes what a node holds while its holders keep the same node. Removal takes the node out of
 * the registry, but a list or reference still holding it keeps it alive. The registry is a
 * singleton created on first use, and the fixture releases it around each test so that names do
 * not carry over.
 */
#include "v2d/Attribs/v2dCrayons.h"
#include "v2d/Attribs/v2dAttribScopes.h"
#include "v2d/Attribs/v2dTextAttribs.h"

#include "Options/optEntries.h"

#include <gtest/gtest.h>

#include <memory>

namespace sy
{
namespace
{

struct CrayonsFixture : ::testing::Test
{
    void SetUp() override
    {
        // Exists looks for an instance without creating one, which a call through R() would do.
        if (Tv2dCrayons::Exists())
            Tv2dCrayons::ReleaseInstance();
    }
    void TearDown() override { Tv2dCrayons::ReleaseInstance(); }
    // Fetches the instance anew on each call; a reference kept across ReleaseInstance would
    // dangle.
    static Tv2dCrayons& R() { return Tv2dCrayons::Instance(); }
};

TEST_F(CrayonsFixture, AddingAnExistingNameKeepsTheNode)
{
    R().DefineLineCrayon("A", 1, 1, 0, psSolid);
    Tv2dAttribNode* node = R().Find("A");
    ASSERT_NE(node, nullptr);
    // This reference is taken before the replacement and must see the new colour 7 afterwards: the
    // crayon is swapped inside the node, and users of the name need no update.
    Tv2dAttribNodeRef held(node);
    auto replacement = std::make_unique<Tv2dLineAttrib>("A");
    replacement->SetVariant(7, 1, 0, psSolid);
    R().AddCrayon(std::move(replacement));
    EXPECT_EQ(R().Find("A"), node);
    EXPECT_EQ(held.Attrib()->Color->GetColor(0), 7u);
    EXPECT_EQ(R().NamedCount(), 1);
}

// Painters ask for one crayon many times in a row: the kept answer must
// follow every change of the crayons in between (a freed node must never
// come back; under the address sanitizer a stale one fails loudly).
TEST_F(CrayonsFixture, RepeatedLookupFollowsEveryChange)
{
    const struct
    {
        const char* Name;
        // A plain function pointer, so the lambdas capture nothing and get the found node as their
        // argument.
        void (*Change)(Tv2dAttribNode* found);
        // 0 doubles as the mark for no crayon, so a case expecting a black crayon can't be written
        // in this table.
        TColorRef Expected; // the colour of what Find("A") gives then; 0: nothing
    } cases[] = {
        {"nothing", [](Tv2dAttribNode*) {}, 1},
        {"removed", [](Tv2dAttribNode*) { R().RemoveCrayon("A"); }, 0},
        {"removed and defined again",
         [](Tv2dAttribNode*)
         {
             R().RemoveCrayon("A");
             R().DefineLineCrayon("A", 5, 1, 0, psSolid);
         },
         5},
        {"replaced under its name",
         [](Tv2dAttribNode*)
         {
             auto replacement = std::make_unique<Tv2dLineAttrib>("A");
             replacement->SetVariant(7, 1, 0, psSolid);
             R().AddCrayon(std::move(replacement));
         },
         7},
        {"renamed in place", [](Tv2dAttribNode* found) { found->Attrib->Name = "Z"; }, 0},
        {"another crayon added", [](Tv2dAttribNode*) { R().DefineLineCrayon("C", 3, 1, 0, psSolid); }, 1},
        {"all released", [](Tv2dAttribNode*) { Tv2dCrayons::ReleaseInstance(); }, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Name);
        Tv2dCrayons::ReleaseInstance();
        R().DefineLineCrayon("A", 1, 1, 0, psSolid);
        R().DefineLineCrayon("B", 2, 1, 0, psSolid);
        Tv2dAttribNode* found = R().Find("A");
        ASSERT_NE(found, nullptr);
        // Asking for A twice, then B, then A again covers both a repeated name and a change of
        // name before the crayons are altered.
        EXPECT_EQ(R().Find("A"), found);
        EXPECT_NE(R().Find("B"), found);
        EXPECT_EQ(R().Find("A"), found);
        c.Change(found);
        // The first ask meets whatever was remembered before the change, the second what the first
        // one left behind, including the answer that nothing was found.
        for (int ask = 0; ask < 2; ++ask)
        {
            Tv2dAttribNode* now = R().Find("A");
            ASSERT_EQ(now != nullptr, c.Expected != 0) << "ask " << ask;
            // A missing crayon was expected here, and there is no node to look into.
            if (!now)
                continue;
            auto* line = dynamic_cast<Tv2dLineAttrib*>(now->Attrib.get());
            ASSERT_NE(line, nullptr);
            EXPECT_EQ(line->Name, "A");
            EXPECT_EQ(line->Color->GetColor(0), c.Expected) << "ask " << ask;
        }
    }
}

TEST_F(CrayonsFixture, LookupIsNewestFirstAndCaseSensitive)
{
    R().AddCrayon(std::make_unique<Tv2dLineAttrib>("Grid"));
    R().AddCrayon(std::make_unique<Tv2DFillAttrib>("Fill"));
    EXPECT_NE(R().FindLineCrayon("Grid"), nullptr);
    // The typed lookups check the class of the crayon as well as its name and give null on a
    // mismatch.
    EXPECT_EQ(R().FindFillCrayon("Grid"), nullptr); // another class
    EXPECT_NE(R().FindFillCrayon("Fill"), nullptr);
    EXPECT_EQ(R().Find("grid"), nullptr);
    // Cloning an unknown name gives null; a successful clone keeps the name and belongs to the
    // caller.
    EXPECT_EQ(R().CloneCrayon("none"), nullptr);
    auto clone = R().CloneCrayon("Grid");
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->Name, "Grid");
}

TEST_F(CrayonsFixture, NumericNamesReachAnonymousCrayons)
{
    std::string name;
    // The registry picks the number and returns it as text in name; the crayon's own name stays
    // empty.
    Tv2dAttribNode* node = R().RegisterAnonymous(std::make_unique<Tv2dLineAttrib>(""), name);
    EXPECT_EQ(R().Find(name), node);
    int32_t n = 0;
    ASSERT_TRUE(v2dIsNumericName(name, n));
    EXPECT_EQ(R().Find("00" + name), node); // leading zeros: the same number
    // Digits alone make a numeric name; a trailing letter turns it into an ordinary one, which
    // nobody defined.
    EXPECT_EQ(R().Find(name + "a"), nullptr);
    EXPECT_FALSE(v2dIsNumericName("12a", n));
    EXPECT_FALSE(v2dIsNumericName("", n));
    // 99999999999 exceeds the int32_t maximum of 2147483647 and is rejected rather than wrapped.
    EXPECT_FALSE(v2dIsNumericName("99999999999", n));
    ASSERT_TRUE(v2dIsNumericName("007", n));
    EXPECT_EQ(n, 7);
    // a named crayon of that name wins
    R().AddCrayon(std::make_unique<Tv2dTextAttrib>(name));
    EXPECT_NE(R().Find(name), node);
    // The named crayon hides the anonymous one with the same number, so the first removal uncovers
    // it and only the second leaves nothing.
    R().RemoveCrayon(name); // removes the named one first
    EXPECT_EQ(R().Find(name), node);
    R().RemoveCrayon(name);
    EXPECT_EQ(R().Find(name), nullptr);
    EXPECT_EQ(R().AnonymousCount(), 0);
}

TEST_F(CrayonsFixture, DefineUpdatesOneVariantAndLeavesOtherClassesAlone)
{
    R().DefineLineCrayon("L", 0x0000FF, 3, 1, psDash);
    Tv2dLineAttrib* l = R().FindLineCrayon("L");
    ASSERT_NE(l, nullptr);
    // Only variant 1 was defined; variants 0 and 2 keep the default width 1 and solid style.
    EXPECT_EQ(l->Pen.PixelWidth[0], 1);
    EXPECT_EQ(l->Pen.Style[2], psSolid);
    EXPECT_EQ(l->Pen.PixelWidth[1], 3);
    R().DefineLineCrayon("L", 0x00FF00, 5, 0, psSolid);
    // Read through the pointer fetched earlier: defining an existing line crayon again edits it in
    // place.
    EXPECT_EQ(l->Pen.PixelWidth[0], 5);
    // A definition of another class is dropped without an error, so neither the class nor the
    // values of the line crayon change.
    R().DefineFillCrayon("L", 9, 0, 0, 0, psSolid, bsSolid); // a line crayon holds the name
    EXPECT_EQ(R().FindFillCrayon("L"), nullptr);
    EXPECT_EQ(l->Pen.PixelWidth[0], 5);
    R().DefineTextCrayon("T", 0xFF, 2.5, 0, "Courier", fsBold);
    ASSERT_NE(R().FindTextCrayon("T"), nullptr);
    EXPECT_EQ(R().FindTextCrayon("T")->GetHeight(0).Height, 2.5);
}

TEST_F(CrayonsFixture, RemovedCrayonLivesOnInAUserList)
{
    R().DefineLineCrayon("A", 4, 1, 0, psSolid);
    Tv2dUserAttribList list;
    list.AddByName("A");
    list.AddByName("missing");
    // An unknown name adds no entry, not even an empty one.
    EXPECT_EQ(list.Count(), 1);
    R().RemoveCrayon("A");
    EXPECT_EQ(R().Find("A"), nullptr);
    ASSERT_NE(list.FirstAttrib(), nullptr);
    EXPECT_EQ(list.FirstAttrib()->Color->GetColor(0), 4u);
    Tv2dUserAttribList copy;
    // The copy shares the node. Its holders go from the list alone, to list and copy, to the copy
    // alone after Clear, hence a count of 1.
    copy.Assign(list);
    list.Clear();
    EXPECT_EQ(copy.GetNode(0)->RefCount, 1);
    EXPECT_EQ(copy.GetNode(1), nullptr);
    // the name defined anew finds the new crayon, not the one the list holds
    R().DefineLineCrayon("A", 5, 1, 0, psSolid);
    ASSERT_NE(R().Find("A"), nullptr);
    // Comparing the pointers is meaningful because the copy still holds the old node, so its
    // address can't have been reused.
    EXPECT_NE(R().Find("A"), copy.GetNode(0));
    EXPECT_EQ(R().FindLineCrayon("A")->Color->GetColor(0), 5u);
    EXPECT_EQ(R().NamedCount(), 1);
}

TEST_F(CrayonsFixture, ShutDownAndSingleton)
{
    // The live registry refuses to be destroyed directly, and the failed attempt must not mark it
    // as shut down.
    EXPECT_THROW(R().Destroy(), EAssertionFailed);
    EXPECT_FALSE(Tv2dCrayons::IsShutDown());
    Tv2dAttribNodeRef held(nullptr);
    R().DefineLineCrayon("A", 4, 1, 0, psSolid);
    // The reference has to be taken before the release, since the registry's own hold on the node
    // ends there.
    held.Reset(R().Find("A"));
    Tv2dCrayons::ReleaseInstance();
    EXPECT_TRUE(Tv2dCrayons::IsShutDown());
    ASSERT_TRUE(held);
    EXPECT_EQ(held.Attrib()->Name, "A"); // the holder keeps node and crayon
}

TEST_F(CrayonsFixture, ScopesDoNotCollide)
{
    // Each scope has its own prefix, which keeps the two crayons called "Rule" apart.
    Tv2dAttribScope first, second;
    EXPECT_NE(first.Prefix, second.Prefix);
    first.AddCrayon(std::make_unique<Tv2dLineAttrib>("Rule"));
    auto other = std::make_unique<Tv2dLineAttrib>("Rule");
    other->SetVariant(9, 1, 0, psSolid);
    second.AddCrayon(std::move(other));
    ASSERT_NE(first.FindLineCrayon("Rule"), nullptr);
    EXPECT_EQ(second.FindLineCrayon("Rule")->Color->GetColor(0), 9u);
    EXPECT_EQ(first.FindLineCrayon(""), nullptr);
    // An empty name gets no prefix, so it stays empty and finds nothing instead of turning into
    // the bare prefix.
    EXPECT_EQ(first.ScopedName(""), "");
    // Clearing one scope must leave the same short name in the other untouched.
    first.Clear();
    EXPECT_EQ(first.FindLineCrayon("Rule"), nullptr);
    EXPECT_NE(second.FindLineCrayon("Rule"), nullptr);
}

TEST(v2dLineWidthOption, WidthsAndUnitFactor)
{
    Tv2dLineWidthOption o("Pix", 0, "Print");
    EXPECT_EQ(o.Caption, "Strichstärke");
    // Without a group, or with a group that lacks the entries, the widths fall back to 1 and 0.1.
    EXPECT_EQ(o.GetPixelWidth(), 1);
    EXPECT_EQ(o.GetPrintWidth(), 0.1);
    ToptGroup g("G");
    o.Group = &g;
    EXPECT_EQ(o.GetPixelWidth(), 1);
    o.SetPrintWidth(0.25);
    o.SetPixelWidth(3);
    // The entry stores the width times the unit factor, 0.25 * 0.1 = 0.025, and reading divides it
    // out again.
    EXPECT_DOUBLE_EQ(static_cast<ToptDoubleEntry*>(g.FindEntry("Print"))->Value, 0.025);
    EXPECT_DOUBLE_EQ(o.GetPrintWidth(), 0.25);
    EXPECT_EQ(o.GetPixelWidth(), 3);
    EXPECT_NE(o.GetAccessControl(), nullptr);
    Tv2dLineWidthOption plain("", 1, "Print");
    EXPECT_EQ(plain.UnitFactor, 1.0);
    // Unit 1 and the unlisted unit 5 both leave the stored width unscaled.
    EXPECT_EQ(Tv2dLineWidthOption("", 5, "").UnitFactor, 1.0);
}

} // namespace
} // namespace sy
