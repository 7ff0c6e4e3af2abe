/*
 * Checks colour handling from the bottom up: text and channel arithmetic first, then blends and
 * stacks of blends, then colours with one value per variant, and last the sets a colour keeps per
 * named schema. Colours are packed with red in the lowest byte, so 0x0000FF is red. Schemas live
 * in a process-wide registry that colour maps register with, so the tests using it run in a
 * fixture that releases it before and after.
 */
#include "v2d/Attribs/v2dColors.h"

#include "v2dAttribsSupport.h"

#include <gtest/gtest.h>

namespace sy
{
namespace
{

// A component wraps modulo 256 inside its own byte: -1 and -257 both give 255 and borrow nothing
// from the neighbouring channel. Text that does not yield three numbers ends as black, not as an
// error.
TEST(v2dColorFunctions, ParseColorText)
{
    struct Case
    {
        const char* text;
        // Blue is the high byte and red the low one: 10, 20, 30 are 0x0A, 0x14, 0x1E and pack to
        // 0x1E140A.
        TColorRef expected;
    } cases[] = {
        {"255,0,0", 0x0000FF},
        {"0,128,255", 0xFF8000},
        {"256,1,2", 0x020100}, // modulo 256
        {"1,2", 0},            // two numbers: black
        {"1,2,3,4", 0x030201}, // parts after the third ignored
        {"a,b,c", 0},
        {"", 0},
        {" 10 , 20 ,30", 0x1E140A},
        {"-1,0,0", 0x0000FF}, // a negative component stays in its channel
        {"0,-256,-257", 0xFF0000},
        {"99999999999,0,0", 0}, // out of range: no number
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseColorText(c.text), c.expected) << c.text;
    EXPECT_EQ(ColorToText(0x030201), "1,2,3");
    // The text in between is "52,171,18", red first.
    EXPECT_EQ(ParseColorText(ColorToText(0x12AB34)), 0x12AB34u);
}

TEST(v2dColorFunctions, HelpersAndMix)
{
    // Each channel becomes 255 minus itself, so 0x10 turns into 0xEF and 0xFF into 0.
    EXPECT_EQ(InvertColor(0x00FF10), 0xFF00EFu);
    EXPECT_TRUE(IsGrey(0x808080));
    EXPECT_FALSE(IsGrey(0x808081));
    // The factor is the share of the first colour: 0.8 * 255 + 0.2 * 0 = 204.
    EXPECT_EQ(MixColors(clWhite, clBlack, 0.8), ColorRef(204, 204, 204));
    EXPECT_EQ(ColorCaption(""), "Farbe");
    EXPECT_EQ(ColorCaption("Linie"), "Linie");
}

TEST(v2dHSVColor, RoundTripsPrimaryAndMixedColours)
{
    // Black, white and the primaries sit at the ends of the value and saturation ranges; the mixed
    // colours show that the floating-point detour loses no bit.
    for (TColorRef c : {0x0000FFu, 0x00FF00u, 0xFF0000u, 0x123456u, 0xFFFFFFu, 0u, 0x80FF40u})
        EXPECT_EQ(Tv2dHSVColor(c).ToColor(), c) << std::hex << c;
    Tv2dHSVColor h(0x0000FF); // red
    EXPECT_DOUBLE_EQ(h.Hue, 0);
    // Out-of-range values are clamped to 0..1, both when set directly and when reached by a shift.
    h.SetValue(2);
    EXPECT_EQ(h.Value, 1);
    h.ShiftSaturation(-5);
    EXPECT_EQ(h.Saturation, 0);
}

TEST(v2dColorBlend, ShiftFadeAndChain)
{
    Tv2dColorBlend lighter;
    lighter.SetShifts(20, 0);
    // The shift counts in percent of the full range, not of the colour: 128 + 0.2 * 255 = 179,
    // which is 0xB3.
    EXPECT_EQ(lighter.Apply(0x808080), 0xB3B3B3u);
    Tv2dColorBlend fade;
    // The percentage is what remains of the original colour: 20 % black and 80 % white make 204.
    fade.SetFade(clWhite, 20);
    EXPECT_EQ(fade.Apply(clBlack), ColorRef(204, 204, 204));
    // At 100 % nothing would change, and a negative percentage counts as no fade, so both leave
    // the blend inactive.
    for (int t : {100, -1})
    {
        Tv2dColorBlend off;
        off.SetFade(clWhite, t);
        EXPECT_FALSE(off.IsActive());
        EXPECT_EQ(off.Apply(0x123456), 0x123456u);
    }
    // the inner blend acts first: fade black to 204, then brighten by 20 %
    auto outer = std::make_unique<Tv2dColorBlend>();
    outer->SetShifts(20, 0);
    // The order shows in the result: 204 + 51 reaches white, while brightening first would give 51
    // and then about 214 after the fade. Chain takes ownership of both blends, hence the copy of
    // fade.
    auto chained = Tv2dColorBlend::Chain(std::move(outer), fade.CopyValues());
    const TColorRef expected = lighter.Apply(ColorRef(204, 204, 204));
    EXPECT_EQ(chained->Apply(clBlack), expected);
    EXPECT_EQ(chained->Clone()->Apply(clBlack), expected);
    // CopyValues takes the settings of this one blend and drops the chain, whereas Clone above
    // keeps the inner blend too.
    EXPECT_EQ(chained->CopyValues()->Inner, nullptr);
}

TEST(v2dColorBlender, PushAndPop)
{
    Tv2dColorBlender b;
    EXPECT_TRUE(b.IsEmpty());
    auto first = std::make_unique<Tv2dColorBlend>();
    first->SetShifts(10, 0);
    b.Push(std::move(first));
    auto second = std::make_unique<Tv2dColorBlend>();
    second->SetShifts(30, 0);
    b.Push(std::move(second));
    EXPECT_EQ(b.Top()->ValueShift, 30);
    EXPECT_EQ(b.TopValues()->Inner, nullptr);
    // Popping must bring the earlier blend back with its own settings, not just remove the newest.
    b.Pop();
    ASSERT_FALSE(b.IsEmpty());
    EXPECT_EQ(b.Top()->ValueShift, 10);
}

TEST(v2dColor, VariantsBlendsAndTemporaryBlends)
{
    Tv2dColor c;
    c.SetColors(1, 2, 3);
    EXPECT_EQ(c.GetColor(1), 2u);
    Tv2dColorBlend fade;
    // A fade of 0 % leaves nothing of the original, so any variant turns white while the blend
    // acts.
    fade.SetFade(clWhite, 0);
    c.PushBlend(&fade);
    EXPECT_EQ(c.GetColor(0), clWhite);
    c.PopBlend();
    EXPECT_EQ(c.GetColor(0), 1u);
    c.PopBlend(); // nothing pushed: nothing happens
    c.SetBlend(&fade);
    c.PushBlend(nullptr); // pushes a copy of the own blend
    EXPECT_EQ(c.GetColor(0), clWhite);
    c.PopBlend();
    // The pop removes only the pushed copy; the colour's own blend has to survive it.
    EXPECT_NE(c.Blend, nullptr);
    Tv2dColor copy;
    copy.Assign(c);
    c.SetBlend(nullptr);
    EXPECT_EQ(copy.GetColor(2), clWhite); // deep copy of the blend
}

struct SchemaFixture : ::testing::Test
{
    // The registry outlives a single test, so schema names left by one would give the next one's
    // maps extra sets. Colours local to a test body are destroyed before TearDown and can still
    // unregister.
    void SetUp() override { Tv2dColorSchema::ReleaseInstance(); }
    void TearDown() override { Tv2dColorSchema::ReleaseInstance(); }
};

TEST_F(SchemaFixture, MapsFollowTheCurrentSchema)
{
    Tv2dColorSchema& s = Tv2dColorSchema::Instance();
    s.AddSchema("CAD");
    s.AddSchema("cad"); // same name without regard to case
    EXPECT_EQ(s.Names.size(), 1u);
    // A colour built with true has a map, which starts with one set for each schema known by then.
    Tv2dColor c(true);
    ASSERT_EQ(c.Map->Sets.size(), 1u);
    s.AddSchema("Papierplan");
    ASSERT_EQ(c.Map->Sets.size(), 2u); // registered maps get the new set
    c.SetColors(1, 1, 1, "CAD");
    c.SetColors(2, 2, 2, "Papierplan");
    s.SetCurrentSchema("Papierplan");
    EXPECT_EQ(c.GetColor(0), 2u);
    EXPECT_EQ(s.CurrentSchemaIndex(), 1);
    s.SetCurrentSchema("Unbekannt"); // the map lacks it: first set answers
    EXPECT_EQ(c.GetColor(0), 1u);
    EXPECT_EQ(c.Map->GetCurrentName(), "CAD");
    c.SetVariantColor(2, 9); // without a current set the first one is taken
    EXPECT_EQ(c.Map->Current->Name, "CAD");
    // The write made "CAD" current and changed its variant 2 only there; "Papierplan" is not
    // touched through this path.
    EXPECT_EQ(c.GetColor(2), 9u);
}

TEST_F(SchemaFixture, MapWithoutSetsAndDestroyedRegistry)
{
    auto c = std::make_unique<Tv2dColor>(true);
    // Without any set, reading falls back to black and a default name; the first write creates the
    // set it needs.
    EXPECT_EQ(c->GetColor(0), 0u);
    EXPECT_EQ(c->Map->GetCurrentName(), "DEFAULT");
    c->SetColor(5);
    EXPECT_EQ(c->Map->Sets.size(), 1u);
    EXPECT_EQ(c->GetColor(1), 5u);
    Tv2dColorSchema::ReleaseInstance();
    c.reset(); // a map outliving the registry does not unregister
    // Destroying the live instance directly is refused by an assertion; ReleaseInstance is the way
    // to end it.
    EXPECT_THROW(Tv2dColorSchema::Instance().Destroy(), EAssertionFailed);
}

TEST_F(SchemaFixture, ColourOptionsRoundTripWithSchemaSets)
{
    Tv2dColorSchema& s = Tv2dColorSchema::Instance();
    s.AddSchema("A");
    s.AddSchema("B");
    Tv2dColor c(true);
    c.SetColors(1, 2, 3, "A");
    c.SetColors(4, 5, 6, "B");
    c.PrintColor = 7;
    ToptGroup g("G");
    c.WriteOptions(g, "P");
    EXPECT_EQ(static_cast<Tv2dColorEntry*>(g.FindEntry("PNormalColor"))->Value,
              1u); // first set on plain keys
    // The second set adds its index 1 to the key, so this is the third colour of "B".
    EXPECT_EQ(static_cast<Tv2dColorEntry*>(g.FindEntry("PPaleColor1"))->Value, 6u);
    Tv2dColor back(true);
    back.ReadOptions(g, "P");
    back.Map->SelectSet("B");
    EXPECT_EQ(back.GetColor(1), 5u);
    EXPECT_EQ(back.PrintColor, 7u);
    g.AddEntry(std::make_unique<ToptStringEntry>("PSelectColor", "1,2,3")); // wrong kind: ignored
    // A colour without a map reads the plain keys, which hold the first set; the string entry
    // under the select key must not disturb the normal one.
    Tv2dColor plain;
    plain.ReadOptions(g, "P");
    EXPECT_EQ(plain.GetColor(0), 1u);
}

TEST_F(SchemaFixture, ColourOptionKeyFollowsTheSchema)
{
    Tv2dColorSchema::Instance().AddSchema("A");
    Tv2dColorSchema::Instance().AddSchema("B");
    Tv2dColorSchema::Instance().SetCurrentSchema("B");
    Tv2dColorOption o("LineColor", "", true);
    EXPECT_EQ(o.Caption, "Farbe");
    // "B" is at index 1, and that index is appended to the key. Built with false, the option below
    // ignores the current schema.
    EXPECT_EQ(o.GetKey(), "LineColor1");
    EXPECT_EQ(o.GetColor(), clBlack); // no group
    ToptGroup g("G");
    o.Group = &g;
    o.SetColor(0x123456);
    EXPECT_EQ(o.GetColor(), 0x123456u);
    // Setting the colour creates the missing entry, under the key of the schema current at that
    // moment.
    EXPECT_NE(g.FindEntry("LineColor1"), nullptr);
    Tv2dColorOption plain("LineColor", "Linie", false);
    EXPECT_EQ(plain.GetKey(), "LineColor");
}

TEST(v2dColorEntry, StoresTextAndOptionData)
{
    test::TMemoryStore store;
    Tv2dColorEntry e("C", 0x030201);
    e.SaveTo(store);
    EXPECT_EQ(store.Values["C"], "1,2,3");
    // Unreadable text replaces the old value with black instead of keeping it.
    store.Values["C"] = "garbage";
    e.LoadFrom(store);
    EXPECT_EQ(e.Value, clBlack);
    test::TFieldRecorder out;
    Tv2dColorEntry("C", 0x00FF00).WriteData(1, out);
    // The binary form carries the packed integer, unlike the text form with its three decimal
    // parts.
    EXPECT_EQ(out.Out.v, test::Bytes().I32(0x00FF00).v);
    EXPECT_EQ(e.GetValueType(), 0);
    auto clone = e.Clone();
    EXPECT_EQ(static_cast<Tv2dColorEntry&>(*clone).Value, e.Value);
}

} // namespace
} // namespace sy
