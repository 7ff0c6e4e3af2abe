/*
 * Tests the depiction options of a segment kind from the stored entries to what callers get:
 * colours, widths, colour blends, crayons, the captions and pages for the options, and the list of
 * material depictions. Tests obtain a cluster by its option path through the fixture, write
 * entries into the work list of the variant "Standard" where needed, and check what the cluster
 * derives from them. Options, crayon lists, role factory and material table are reached through
 * singletons, so the order of registering, reloading and releasing matters.
 */
#include "Model/Segments/sgmDepictions.h"
#include "Material/matExtents.h"
#include "Options/optEntries.h"
#include "Options/optTranslation.h"
#include "Views/visCrayons.h"
#include "sgmTestSupport.h"
#include "v2d/Attribs/v2dColors.h"
#include "v2d/Attribs/v2dCrayons.h"
#include "v2d/v2dModule.h"
#include "v2d/v2dPolygons.h"

namespace sy::test
{
namespace
{

// A kind's cluster as the concrete ones make it: default crayon names set
// before the base defines its entries.
class TKindDepictions : public TsgmDepictions
{
    SY_CLASS(TKindDepictions, TsgmDepictions)
public:
    explicit TKindDepictions(const std::string& path = "Depiction.Segments.NTests") : TsgmDepictions(path) {}
    void DefineEntries() override
    {
        // EntriesAndTheirDefaults expects these names and the colour below literally, so a change
        // here has to be made there too.
        fDefaultFillCrayon = "Bauteilfüllung";
        fDefaultLineCrayon = "Umrandung";
        fDefaultHiddenCrayon = "Verdeckte Kanten";
        fDefault3DColor = ColorRef(192, 255, 192);
        TsgmDepictions::DefineEntries();
    }
};

class DepictionTest : public SegmentTest
{
protected:
    void SetUp() override
    {
        SegmentTest::SetUp();
        RegisterV2d();
        RegisterSegmentDepictions();
    }
    // The result is dereferenced and not kept, so the cluster must be held elsewhere for as long
    // as a test uses the reference. The last part of the path is the key under which the kind's
    // caption is looked up.
    TKindDepictions& Cluster(const std::string& path = "Depiction.Segments.NTests")
    {
        return *ToptAppBase::Instance().CreateCluster<TKindDepictions>(path);
    }
};

TEST_F(DepictionTest, EntriesAndTheirDefaults)
{
    TKindDepictions& d = Cluster();
    std::string text;
    d.GetString("FillCrayon", text);
    EXPECT_EQ(text, "Bauteilfüllung");
    d.GetString("HiddenCrayon", text);
    EXPECT_EQ(text, "Verdeckte Kanten");
    const std::pair<const char*, int32_t> integers[] = {{"BrightenValue", 7},     {"HilightSat", 0},
                                                        {"ShadeValue", -7},       {"ShadeSat", 0},
                                                        {"ShadeTransparency", 100}, {"HilightTransparency", 100},
                                                        {"Transparency", 100},    {"LockedValue", 0}};
    for (const auto& [key, value] : integers)
        EXPECT_EQ(d.GetInteger(key), value) << key;
    EXPECT_EQ(d.GetV3DColor("Standard"), ColorRef(192, 255, 192));
    EXPECT_DOUBLE_EQ(d.GetV3DLineWidth("Standard"), 0.1);
    EXPECT_FALSE(d.GetDepictShadows("Standard"));
    EXPECT_FALSE(d.GetV3DOutline("Standard"));
    // The entry holds 25 and the getter returns 0.025, so the stored value is divided by 1000 on
    // the way out.
    d.SelectDepiction("Standard").SetDouble("V3DFaceDistance", 25);
    EXPECT_DOUBLE_EQ(d.GetV3DFaceDistance("Standard"), 0.025);
    std::vector<std::string> names = d.GetVariantNames();
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.front(), "Standard");
    EXPECT_TRUE(d.KnowsDepiction("Standard"));
    EXPECT_FALSE(d.KnowsDepiction("Sichtmauerwerk"));
}

// With the defaults the shading shifts by +7 and -7 without fading, and a
// locked segment looks like a changeable one.
TEST_F(DepictionTest, Blends)
{
    TKindDepictions& d = Cluster();
    auto hilight = d.GetHilightBlend("Standard");
    ASSERT_TRUE(hilight);
    EXPECT_EQ(hilight->ValueShift, 7);
    EXPECT_FALSE(hilight->HasFade());
    auto shade = d.GetShadeBlend("Standard");
    ASSERT_TRUE(shade);
    EXPECT_EQ(shade->ValueShift, -7);
    EXPECT_EQ(d.GetLockedBlend("Standard"), nullptr);

    ToptWorkList& work = d.SelectDepiction("Standard");
    // Writes straight into the entry. The key must name an existing integer entry, because the
    // cast gives null for anything else.
    auto set = [&](const char* key, int32_t value)
    { dynamic_cast<ToptIntegerEntry*>(work.FindEntry(key))->Value = value; };
    set("BrightenValue", 0);
    // No shift is left and the transparency is still 100, so there is nothing to blend and the
    // result is null, not an empty blend.
    EXPECT_EQ(d.GetHilightBlend("Standard"), nullptr);
    set("HilightTransparency", 40);
    // A transparency of 40 is enough for a blend without any shift; highlights fade towards white,
    // the locked state further down towards grey.
    auto faded = d.GetHilightBlend("Standard");
    ASSERT_TRUE(faded);
    EXPECT_TRUE(faded->HasFade());
    EXPECT_EQ(faded->FadeColor, ColorRef(255, 255, 255));

    struct Case
    {
        bool Alpha, Hsv;
        bool Blend, Fade, Shift;
    } cases[] = {{true, false, true, true, false}, {false, true, true, false, true}, {true, true, true, true, true}};
    set("Transparency", 30);
    set("LockedValue", 20);
    // The values 30 and 20 stay set for all rows, so only the two flags decide: the first row
    // fades without shifting, although LockedValue is 20. The case with both flags off is covered
    // by the null check on the defaults above.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.Alpha << c.Hsv);
        // Both flags are written in each pass, since the work list keeps those of the row before.
        work.SetBoolean("AlphaBlendLocked", c.Alpha);
        work.SetBoolean("ChangeHSVLocked", c.Hsv);
        auto locked = d.GetLockedBlend("Standard");
        // Stops before a null blend is dereferenced. This relies on Blend being true in each row;
        // one expecting no blend would have to skip the checks below.
        ASSERT_EQ(locked != nullptr, c.Blend);
        EXPECT_EQ(locked->HasFade(), c.Fade);
        EXPECT_EQ(locked->HasShift(), c.Shift);
        if (c.Fade)
        {
            EXPECT_EQ(locked->FadeColor, ColorRef(128, 128, 128));
        }
    }
}

// The segment painter asks a kind's cluster for the locked blend through the
// factory's interface; the clusters never answered, so locked segments kept
// their colours whatever the sheet "Gesperrter Zustand" said.
TEST_F(DepictionTest, TheSegmentPainterGetsTheLockedBlendOfTheVariant)
{
    TKindDepictions& d = Cluster();
    // Calls go through the const interface, so the test covers the override and not just the
    // cluster's own getter.
    const IsgmDepictionCluster& asked = d;
    EXPECT_EQ(asked.CreateLockedColorBlend("Standard"), nullptr);
    ToptWorkList& work = d.SelectDepiction("Standard");
    work.SetBoolean("ChangeHSVLocked", true);
    dynamic_cast<ToptIntegerEntry*>(work.FindEntry("LockedValue"))->Value = 20;
    auto blend = asked.CreateLockedColorBlend("Standard");
    ASSERT_NE(blend, nullptr);
    EXPECT_EQ(blend->ValueShift, 20);
}

TEST_F(DepictionTest, KindCaptionFromTheOptionCaptions)
{
    RegisterOptionTranslation("NTests", "Testteile");
    // The caption comes back through an out parameter; the lambda called on the spot turns it into
    // a value to compare.
    EXPECT_EQ([&] { std::string t; Cluster().GetKindCaption(t); return t; }(), "Testteile");
    std::string none;
    Cluster("Depiction.Segments.NUnknownKind").GetKindCaption(none);
    EXPECT_EQ(none, "");
}

// A crayon name the list does not know is applied as the default and
// written back into the variant.
TEST_F(DepictionTest, CrayonsAreResolvedAndWrittenBack)
{
    TKindDepictions& d = Cluster();
    d.SelectDepiction("Standard").SetString("LineCrayon", "Gibt es nicht");
    Tv2dPolyline line(true);
    d.ApplyLineCrayon("Standard", line);
    TvisLineCrayonList& lines = TvisLineCrayonList::Instance();
    // "Standard" is here the name of a crayon, while in the calls on the cluster it names the
    // variant.
    EXPECT_EQ(line.AttribNode, Tv2dCrayons::Instance().Find(lines.ResolveCrayonName("Standard")));
    std::string stored;
    d.SelectDepiction("Standard").GetString("LineCrayon", stored);
    EXPECT_EQ(stored, "Standard");
}

TEST_F(DepictionTest, OnlyRolesAreNotified)
{
    TKindDepictions& d = Cluster();
    auto segment = wCreate<TsgmSegment>();
    segment->SetRole(TTestRole::CreateRole(segment.get()));
    TCodeLog log;
    // Watching starts after the role is set, so the log holds only what the two calls below send.
    // The single code comes from passing the role; passing the segment itself adds none.
    log.Watch(segment.get());
    d.NotifyClient(segment->GetRole());
    d.NotifyClient(segment.get());
    EXPECT_EQ(log.Codes, std::vector<uint32_t>{0x20000002});
}

TEST_F(DepictionTest, PageSheetsAndGroups)
{
    ToptPageDescription page;
    Cluster().FillDepictionPage(page);
    // Guards the fixed indexes below, of which 21 is the last. An option inserted earlier in the
    // page shifts them.
    ASSERT_EQ(page.Options.size(), 22u);
    EXPECT_EQ(page.Sheets(), (std::vector<std::string>{"Allgemein", "Schattierung", "Gesperrter Zustand"}));
    EXPECT_EQ(page.Options[0].Entry, "LineCrayon");
    EXPECT_EQ(page.Options[5].Entry, "V3DLineWidth");
    EXPECT_EQ(page.Options[5].Unit, "mm");
    EXPECT_DOUBLE_EQ(page.Options[5].Step, 0.1);
    EXPECT_EQ(page.Options[21].Entry, "LockedSaturation");
    EXPECT_EQ(page.Options[21].Max, 100);
}

// A reload of a kind's cluster lists its variants among the material
// depictions under the kind's caption, ordered by the kinds' order numbers;
// a cluster no kind is registered with lists nothing.
TEST_F(DepictionTest, ReloadListsTheVariantsAsMaterialDepictions)
{
    // Starts from a new table, so that the count of 2 covers only the clusters reloaded here.
    TmatDepictionTable::ReleaseInstance();
    RegisterOptionTranslation("NTests", "Testteile");
    RegisterOptionTranslation("NFirst", "Erste");
    TKindDepictions& late = Cluster();
    TKindDepictions& early = Cluster("Depiction.Segments.NFirst");
    TKindDepictions& loose = Cluster("Depiction.Segments.NLoose");
    TsgmRoleFactory::Instance().Register<TTestRole>(&late, 5);
    TsgmRoleFactory::Instance().Register<TKeepRole>(&early, 2);
    // A group added under the cluster's node counts as a further variant, listed after "Standard".
    late.Node()->FindOrAddGroup("Sichtmauerwerk")->AddEntry(std::make_unique<ToptStringEntry>("LineCrayon", ""));
    // Reloaded with order number 5 before 2, so the expected sequence cannot come from the order
    // of the calls.
    for (TKindDepictions* d : {&late, &early, &loose})
        d->Reload(false);
    TmatDepictionTable& table = TmatDepictionTable::Instance();
    ASSERT_EQ(table.Count(), 2);
    EXPECT_EQ(table.List(0)->Name(), "Erste");
    EXPECT_EQ(table.List(1)->Name(), "Testteile");
    EXPECT_EQ(table.List(0)->VariantNames(), std::vector<std::string>{"Standard"});
    EXPECT_EQ(table.List(1)->VariantNames(), (std::vector<std::string>{"Standard", "Sichtmauerwerk"}));
    // Removes the added variant again: EntriesAndTheirDefaults uses the same path and expects
    // "Sichtmauerwerk" to be unknown.
    for (TKindDepictions* d : {&late, &early})
        d->Node()->ClearGroups();
    TmatDepictionTable::ReleaseInstance();
}

} // namespace
} // namespace sy::test
