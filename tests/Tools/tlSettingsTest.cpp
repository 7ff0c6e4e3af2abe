/*
 * Checks the settings clusters behind the drawing tools: their defaults, the clamping done by the
 * getters, the rows of their options pages, and the way a stored colour or pen style reaches the
 * crayon that draws with it. Small helpers write raw entries, read crayons back from the crayon
 * table and flatten page descriptions into rows that can be compared. Clusters and crayons are
 * reached through static accessors, so a change is visible to whoever asks next. A chosen pen
 * style gets to its crayon through Apply or DefineCrayon, a chosen colour schema through the
 * reload of the colour cluster. Tests that install a private colour cluster or option bar put the
 * previous one back at their end.
 */
#include "tlTestSupport.h"

#include "Controllers/ctrlObjectControllers.h"
#include "Options/optObjects.h"
#include "Tools/tlConstraintSettings.h"
#include "Tools/tlZoomTools.h"
#include "Views/visColorOptions.h"
#include "v2d/Attribs/v2dAttribs.h"
#include "v2d/Attribs/v2dCrayons.h"
#include "v2d/Attribs/v2dEditorKinds.h"
#include "v2d/v2dQueries.h"

#include <functional>
#include <map>

using namespace sy;
using namespace sy::test;

namespace
{
// Writes the stored field directly, so that no setter can correct the value before the getter
// under test sees it. The cast is unchecked: the name must belong to an existing integer entry.
void SetInteger(const char* name, int32_t value)
{
    static_cast<ToptIntegerEntry*>(TtlToolSettings::Get().FindEntry(name))->Value = value;
}
} // namespace

TEST_F(ToolsFixture, ToolSettingsStartWithTheirDefaults)
{
    TtlToolSettings& s = TtlToolSettings::Get();
    EXPECT_EQ(s.Path(), "Tools.Settings");
    EXPECT_EQ(s.GetGripSize(), 3);
    EXPECT_EQ(s.GetSnapRadius(), 10);
    EXPECT_EQ(s.GetFreeSnapRadius(), 4);
    EXPECT_EQ(s.GetPickRadius(), 4);
    EXPECT_TRUE(s.GetStickySnap());
    EXPECT_TRUE(s.GetStickyPick());
    EXPECT_TRUE(s.GetDisplayCoords());
    EXPECT_FALSE(s.GetAutoFillControls());
    EXPECT_EQ(s.GetSnapArea(), 0);
    EXPECT_EQ(s.GetCrossHair(), 0);
    // Colours are written blue, green, red from the high byte down, as in 0xFF0000 for blue; this
    // one is a green.
    EXPECT_EQ(s.GetSnapColor(), 0x008000u);
    for (int m = 0; m < TtlToolSettings::SnapModeCount; ++m)
        EXPECT_TRUE(s.GetSnapMode(m)) << m;
    for (int m = 0; m < TtlToolSettings::PickModeCount; ++m)
        EXPECT_TRUE(s.GetPickMode(m)) << m;
}

// The getters hold a stored value to its range instead of rejecting it: a GripSize of 0 reads as 1
// and 100000 reads as 200, while a PickRadius of 7 comes back unchanged. The lower bound depends
// on the entry. Grip size and snap radius stop at 1, free snap radius and pick radius may be 0.
TEST_F(ToolsFixture, ValuesFromOutsideAreHeldToTheirEditorRanges)
{
    struct TCase
    {
        const char* Entry;
        int32_t Stored;
        // A pointer to the getter lets one loop serve entries with different accessors; it is
        // applied to the settings object with .* below.
        int (TtlToolSettings::*Get)() const;
        int Expected;
    };
    // The int32_t extremes are included because a clamp that calculated with the value before
    // comparing could overflow and land inside the range.
    const TCase cases[] = {
        {"GripSize", 0, &TtlToolSettings::GetGripSize, 1},
        {"GripSize", 100000, &TtlToolSettings::GetGripSize, 200},
        {"SnapRadius", -5, &TtlToolSettings::GetSnapRadius, 1},
        {"SnapRadius", INT32_MAX, &TtlToolSettings::GetSnapRadius, 100},
        {"FreeSnapRadius", -1, &TtlToolSettings::GetFreeSnapRadius, 0},
        {"PickRadius", INT32_MIN, &TtlToolSettings::GetPickRadius, 0},
        {"PickRadius", 101, &TtlToolSettings::GetPickRadius, 100},
        {"PickRadius", 7, &TtlToolSettings::GetPickRadius, 7},
    };
    for (const TCase& c : cases)
    {
        SetInteger(c.Entry, c.Stored);
        EXPECT_EQ((TtlToolSettings::Get().*c.Get)(), c.Expected) << c.Entry << " " << c.Stored;
    }
}

TEST(SnapModes, KeysAndQueryFlags)
{
    // Both lists are indexed by mode and are not sorted: mode 5 has key '7' and mode 6 has key
    // '6'. Each flag is a single bit and no bit occurs twice, so modes can be combined into one
    // mask; all seven together give 0x7F.
    const int keys[] = {'1', '2', '3', '4', '5', '7', '6'};
    const uint8_t flags[] = {0x01, 0x04, 0x08, 0x40, 0x20, 0x10, 0x02};
    for (int m = 0; m < TtlToolSettings::SnapModeCount; ++m)
    {
        EXPECT_EQ(SnapModeInfo(m).Key, keys[m]) << m;
        EXPECT_EQ(SnapModeInfo(m).QueryFlag, flags[m]) << m;
        // The bit can be had from the mode table and from the query's lookup by kind. If the two
        // differed, a mode would switch on another kind of snap than the one its number names.
        EXPECT_EQ(Tv2dSnapQuery::BitOfKind(m), flags[m]) << m;
    }
    EXPECT_STREQ(SnapModeInfo(5).Caption, "Fußpunkte fangen");
    EXPECT_STREQ(PickModeInfo(3).Caption, "Punkte auf Kanten fangen");
}

namespace
{
// The tool-option bar as the main window fills it: caption and image of
// every button.
class TImageBar : public ItlToolOptionBar
{
public:
    virtual ~TImageBar() = default;
    class TButton : public ItlCheckButton
    {
    public:
        bool IsDown() const override { return Down; }
        void SetDown(bool down) override { Down = down; }
        bool Down = false;
    };
    // Keeps the caption and the image index and drops the callback, so these buttons cannot be
    // clicked. A second button with the same caption would overwrite the index of the first. The
    // caller owns the button it gets.
    std::unique_ptr<ItlCheckButton> AddCheckButton(const std::string& caption, int imageIndex, bool, int,
                                                   bool, std::function<void()>) override
    {
        Images[caption] = imageIndex;
        return std::make_unique<TButton>();
    }
    std::map<std::string, int> Images;
};

// Counts the notifications it receives. Being an option object and being a colour client are
// separate things: constructor and destructor look after the registration, while AddClient and
// RemoveClient are left to the test.
class TScreenColorClient : public TObject, public IvisColorClient
{
public:
    TScreenColorClient() { RegisterOptionObject(this); }
    ~TScreenColorClient() override { UnregisterOptionObject(this); }
    void ColorsChanged() override { ++Calls; }
    int Calls = 0;
};
} // namespace

// Regression: the perpendicular-foot mode had no picture (index -1), so its
// button showed none.
TEST_F(ToolsFixture, ThePerpendicularFootModeShowsThePictureTheModuleStartAdded)
{
    // Indices from MainImageCount upwards continue into the list of added images, so the position
    // in that list is the index minus MainImageCount. Both bounds are asserted because the
    // difference is used as a subscript right after.
    const int index = SnapModeInfo(5).Image;
    ASSERT_GE(index, TToolActions::MainImageCount);
    const auto& images = TToolActions::Instance().Images();
    ASSERT_LT(size_t(index - TToolActions::MainImageCount), images.size());
    const std::vector<uint8_t>& bmp = images[size_t(index - TToolActions::MainImageCount)];
    // a 16 x 16 bitmap file, whole
    ASSERT_GE(bmp.size(), 54u);
    // A bitmap file starts with a file header of 14 bytes and an info header of 40. The size check
    // for these 54 bytes keeps every read below inside the buffer.
    EXPECT_EQ(bmp[0], 'B');
    EXPECT_EQ(bmp[1], 'M');
    // Puts four bytes together as a little-endian number, whatever the byte order of the machine:
    // 10 00 00 00 in hexadecimal gives 16. Each byte is widened to unsigned before its shift, so a
    // high top byte cannot run into a sign bit.
    auto word = [&](size_t at)
    {
        return uint32_t(bmp[at]) | uint32_t(bmp[at + 1]) << 8 | uint32_t(bmp[at + 2]) << 16 |
               uint32_t(bmp[at + 3]) << 24;
    };
    // Offset 2 holds the size of the whole file, offset 18 the width and offset 22 the height.
    // Comparing the first with the buffer length shows that nothing was cut off.
    EXPECT_EQ(word(2), bmp.size());
    EXPECT_EQ(word(18), 16u);
    EXPECT_EQ(word(22), 16u);
    // the other modes keep the main form's pictures
    const int fixed[] = {92, 96, 95, 93, 97, -2, 94};
    // The -2 at position 5 just keeps the later positions aligned with their modes; the loop skips
    // it, as the index of mode 5 was checked above.
    for (int m = 0; m < TtlToolSettings::SnapModeCount; ++m)
    {
        if (m == 5)
            continue;
        EXPECT_EQ(SnapModeInfo(m).Image, fixed[m]) << m;
    }

    TImageBar bar;
    // The bar lives on this test's stack. At the end the options are hidden, the tool is freed and
    // then the old bar goes back, so the tool does not outlive the bar its buttons came from.
    ItlToolOptionBar* previous = tl::SetToolOptionBar(&bar);
    // Create has already built the steps, so Snap() finds one although the chain is not pushed on
    // the stack.
    auto chain = TTool::Create<TSnapChain>(Stack, Node);
    const TgeoPoint2D reference(1, 1);
    chain->Snap()->SetReferencePoint(&reference);
    chain->Snap()->ShowOptions();
    EXPECT_EQ(bar.Images["Fußpunkte fangen"], index);
    // A caption that was not added would read as 0 here, because operator[] inserts a default, so
    // an absent button fails the test just as a wrong picture does.
    EXPECT_EQ(bar.Images["Linien fangen"], 94);
    chain->Snap()->HideOptions();
    chain.reset();
    tl::SetToolOptionBar(previous);
}

// Regression: reloading the tool settings left the screen colours as they
// were, so the views never heard of a new grip size or snap colour.
TEST_F(ToolsFixture, ReloadingTheToolSettingsReloadsTheScreenColoursAndTellsTheirClients)
{
    auto colors = CreatePrivateCluster<TvisColorOptions>();
    TvisColorOptions* previous = TvisColorOptions::Instance();
    // The private cluster must be the current instance before the tool settings reload, since that
    // reload has to find it and its client through Instance().
    TvisColorOptions::SetInstance(colors.get());
    TScreenColorClient client;
    colors->AddClient(&client);
    // Both values of the flag have to notify the client, and exactly once each: the count goes
    // from 0 to 1 and then to 2.
    TtlToolSettings::Get().Reload(false);
    EXPECT_EQ(client.Calls, 1);
    TtlToolSettings::Get().Reload(true);
    EXPECT_EQ(client.Calls, 2);
    // The client leaves the list before it is destroyed, and the old instance returns before the
    // private cluster is freed, so that neither the list nor the instance pointer is left
    // dangling.
    colors->RemoveClient(&client);
    TvisColorOptions::SetInstance(previous);
}

namespace
{
// Returns 0xFFFFFFFF if the crayon, its attribute or its colour is absent. The colours expected in
// these tests have a zero top byte, so that value cannot match one and the comparison fails
// instead of following a null pointer.
TColorRef CrayonColor(const std::string& name, int variant = 0)
{
    Tv2dAttribNode* n = Tv2dCrayons::Instance().Find(name);
    return n && n->Attrib && n->Attrib->Color ? n->Attrib->Color->GetColor(variant) : 0xFFFFFFFF;
}

// Returns -1 for a line crayon that cannot be found, which equals none of the styles expected
// here. The variant is used as a subscript without a check; the tests pass 0 and 1.
int CrayonStyle(const std::string& name, int variant = 0)
{
    Tv2dLineAttrib* line = Tv2dCrayons::Instance().FindLineCrayon(name);
    return line ? line->Pen.Style[size_t(variant)] : -1;
}

int CrayonWidth(const std::string& name, int variant = 0)
{
    Tv2dLineAttrib* line = Tv2dCrayons::Instance().FindLineCrayon(name);
    return line ? line->Pen.PixelWidth[size_t(variant)] : -1;
}

// One row of an options page: where it stands and how it is edited.
struct TPageRow
{
    std::string Sheet, Group, Entry;
    ToptEditorKind Editor;
    std::string Caption;
    // Limits matter for the integer editors; the rows of other editors have 0 for both.
    double Min, Max;
    std::string Unit;
};

// Collects the options of all pages in the order BuildPages delivers them, so a comparison with
// the result covers the order too. The checks inside are EXPECTs because an ASSERT returns without
// a value and would not compile in a function that returns a vector.
std::vector<TPageRow> RowsOf(ToptCluster& cluster)
{
    ToptPageDescriptions pages;
    cluster.BuildPages(pages);
    std::vector<TPageRow> rows;
    for (const ToptPageDescription& page : pages)
    {
        EXPECT_EQ(page.ClusterPath, cluster.Path());
        for (const ToptOptionDescription& o : page.Options)
        {
            rows.push_back({o.Sheet, o.Group, o.Entry, o.Editor, o.Caption, o.Min, o.Max, o.Unit});
            // every option edits an entry the cluster has
            EXPECT_NE(cluster.FindEntry(o.Entry), nullptr) << o.Entry;
            // Compares two truth values, so a colour that ignores the schema fails, and so does
            // another kind of editor that claims to depend on it.
            EXPECT_EQ(o.SchemaDependent, o.Editor == ToptEditorKind::Color) << o.Entry;
        }
    }
    return rows;
}

void ExpectRows(ToptCluster& cluster, const std::vector<TPageRow>& expected)
{
    const std::vector<TPageRow> rows = RowsOf(cluster);
    // Equal sizes are asserted first because the loop uses one index for both lists. A failed
    // ASSERT leaves this function and not the calling test.
    ASSERT_EQ(rows.size(), expected.size()) << cluster.Path();
    for (size_t i = 0; i < rows.size(); ++i)
    {
        // The first three messages name the row by its position, since the entry name may be the
        // very thing that differs; the later ones can use the name.
        EXPECT_EQ(rows[i].Sheet, expected[i].Sheet) << i;
        EXPECT_EQ(rows[i].Group, expected[i].Group) << i;
        EXPECT_EQ(rows[i].Entry, expected[i].Entry) << i;
        EXPECT_EQ(rows[i].Editor, expected[i].Editor) << expected[i].Entry;
        EXPECT_EQ(rows[i].Caption, expected[i].Caption) << expected[i].Entry;
        EXPECT_EQ(rows[i].Min, expected[i].Min) << expected[i].Entry;
        EXPECT_EQ(rows[i].Max, expected[i].Max) << expected[i].Entry;
        EXPECT_EQ(rows[i].Unit, expected[i].Unit) << expected[i].Entry;
    }
}

// The pen-style editor of an options page picks the item, as the user does.
void ChoosePenStyle(ToptCluster& cluster, const std::string& entry, uint8_t style)
{
    // Tries the items one after the other and looks at the stored value after each, so it depends
    // on neither the order nor the captions of the items. If no item fits, the last one tried
    // stays set and the helper fails.
    ToptPageDescriptions pages;
    cluster.BuildPages(pages);
    for (const ToptPageDescription& page : pages)
        for (const ToptOptionDescription& o : page.Options)
            if (o.Entry == entry)
            {
                std::unique_ptr<Tv2dComboOption> combo = v2dCreateComboOption(o);
                ASSERT_NE(combo, nullptr) << entry;
                // The combo must have its group before the first SetItemIndex, because the loop
                // looks for the written value in this same working group.
                combo->Group = &cluster.WorkingGroup();
                for (int i = 0; i < combo->GetItemCount(); ++i)
                {
                    combo->SetItemIndex(i);
                    // The cast checks the type along with the value: an entry of another class
                    // gives null and counts as no match, even if it holds the same number.
                    if (auto* word = dynamic_cast<Tv2dWordEntry*>(cluster.WorkingGroup().FindEntry(entry));
                        word && word->Value == style)
                        return;
                }
                FAIL() << "no item of style " << int(style) << " for " << entry;
            }
    FAIL() << "no editor for " << entry;
}
} // namespace

// Regression: the pens of constraints, help lines and measurements had no
// options page, so they could not be changed at all.
TEST_F(ToolsFixture, TheToolDepictionHasItsOptionsPage)
{
    using K = ToptEditorKind;
    ExpectRows(
        TtlToolDepiction::Get(),
        {
            {"Zwangsgeraden", "Stift", "ConstraintLineColorNormalColor", K::Color, "Farbe", 0, 0, ""},
            {"Zwangsgeraden", "Stift", "ConstraintLineStyle", K::ToolPenStyle, "Strichart", 0, 0, ""},
            {"Zwangsgeraden", "Stift", "ConstraintLineWidth", K::Integer, "Strichstärke", 0, 100, "Pixel"},
            {"Automatische Hilfslinien", "Stift", "AutoLineColorNormalColor", K::Color, "Farbe", 0, 0, ""},
            {"Automatische Hilfslinien", "Stift", "AutoLineStyle", K::ToolPenStyle, "Strichart", 0, 0, ""},
            {"Automatische Hilfslinien", "Stift", "AutoLineWidth", K::Integer, "Strichstärke", 0, 100,
             "Pixel"},
            {"Bemaßung", "Linie", "DimLineColorNormalColor", K::Color, "Farbe", 0, 0, ""},
            {"Bemaßung", "Linie", "DimLineStyle", K::ToolPenStyle, "Strichart", 0, 0, ""},
            {"Bemaßung", "Linie", "DimLineWidth", K::Integer, "Strichstärke", 0, 100, "Pixel"},
            {"Bemaßung", "Text", "DimTextColorNormalColor", K::Color, "Farbe", 0, 0, ""},
            {"Bemaßung", "Text", "DimTextHeight", K::Integer, "Maßtexthöhe", 0, 1000, "Pixel"},
        });
}

// Regression: a pen style chosen on the page was stored as the drawing
// engine's pen-style entry, which the depiction read as solid.
TEST_F(ToolsFixture, APenStyleChosenOnThePageReachesTheToolCrayons)
{
    // Apply brings the crayons in line with the settings first. The two checks after it make sure
    // that the styles chosen for them below are real changes, from dot to dash-dot and from solid
    // to dash.
    TtlToolDepiction& d = TtlToolDepiction::Get();
    d.Apply();
    EXPECT_EQ(CrayonStyle("TL_AUTOLINE_CRYN"), psDot);
    EXPECT_EQ(CrayonStyle("TL_DIMLINE_CRYN"), psSolid);
    struct TCase
    {
        const char* Entry;
        const char* Crayon;
        uint8_t Style;
    };
    const TCase cases[] = {
        {"AutoLineStyle", "TL_AUTOLINE_CRYN", psDashDot},
        {"DimLineStyle", "TL_DIMLINE_CRYN", psDash},
        {"ConstraintLineStyle", "TL_CONSTRAINT_CRYN", psDot},
    };
    for (const TCase& c : cases)
    {
        ChoosePenStyle(d, c.Entry, c.Style);
        d.Apply();
        // The entry and the crayon are compared separately, because a style may be stored
        // correctly and still be translated wrongly on its way to the pen.
        EXPECT_EQ(d.GetStyle(c.Entry), c.Style) << c.Entry;
        EXPECT_EQ(CrayonStyle(c.Crayon), c.Style) << c.Crayon;
    }
}

// Regression: the tool crayons kept the colours of the schema they were
// defined in; switching the colour schema left them as they were.
TEST_F(ToolsFixture, TheToolCrayonsFollowTheColourSchema)
{
    visColors::RegisterSchemas();
    auto colors = CreatePrivateCluster<TvisColorOptions>();
    TvisColorOptions* previous = TvisColorOptions::Instance();
    TvisColorOptions::SetInstance(colors.get());
    {
        // The inner scope frees both tool clusters before the old colour instance returns and the
        // private colour cluster is reset, so they do not outlive the cluster whose reload they
        // follow.
        auto depiction = CreatePrivateCluster<TtlToolDepiction>();
        auto standard = CreatePrivateCluster<TStdToolSettings>();
        // a colour of its own in "CAD" for the help lines
        Tv2dColor autoLine(true);
        autoLine.SetColors(0x646400, 0x646400, 0x646400, "", true);
        // This colour is stored under "CAD" alone. Reading 0x00FF00 from the crayon later proves
        // that the schema took effect, and 0x646400 that it did not.
        autoLine.SetColors(0x00FF00, 0x00FF00, 0x00FF00, "CAD", false);
        autoLine.WriteOptions(depiction->WorkingGroup(), "AutoLineColor");
        depiction->Apply();
        EXPECT_EQ(CrayonColor("TL_AUTOLINE_CRYN"), 0x646400u);
        EXPECT_EQ(CrayonColor("STD_TL_CONSTRUCTION_CRYN"), 0xFF0000u); // blue

        // the options dialog commits the schema chosen and reloads the colours
        static_cast<ToptCustomComboEntry*>(colors->FindEntry("ColorSchema"))->SetItemIndex(1); // "CAD"
        colors->WorkingGroup().SetModified(true);
        colors->Commit();
        colors->Reload(true);
        // Neither Apply nor DefineCrayon was called after the schema changed; the reload of the
        // colour cluster has to redefine the crayons by itself.
        EXPECT_EQ(CrayonColor("TL_AUTOLINE_CRYN"), 0x00FF00u);
        EXPECT_EQ(CrayonColor("TL_CONSTRAINT_CRYN"), 0x0000FFu);       // red in every schema
        EXPECT_EQ(CrayonColor("STD_TL_CONSTRUCTION_CRYN"), 0xFFFF00u); // aqua in "CAD"
        // A crayon has a colour for each variant, and one that was passed over would still show
        // the old blue.
        EXPECT_EQ(CrayonColor("STD_TL_CONSTRUCTION_CRYN", 1), 0xFFFF00u);

        // Going back must bring the first colour out again, which shows that the "CAD" colour was
        // chosen beside it and did not overwrite it.
        static_cast<ToptCustomComboEntry*>(colors->FindEntry("ColorSchema"))->SetItemIndex(0);
        colors->WorkingGroup().SetModified(true);
        colors->Commit();
        colors->Reload(true);
        EXPECT_EQ(CrayonColor("TL_AUTOLINE_CRYN"), 0x646400u);
        EXPECT_EQ(CrayonColor("STD_TL_CONSTRUCTION_CRYN"), 0xFF0000u);
    }
    TvisColorOptions::SetInstance(previous);
    colors.reset();
    // Schema and crayons are shared beyond this test, so the first schema is made current again
    // and the crayons are then redefined from the shared depiction; until then they hold what the
    // private one gave them.
    Tv2dColorSchema::Instance().SetCurrentSchema(TvisColorOptions::SchemaNames[0]);
    TtlToolDepiction::Get().Apply();
}

// Regression: "Tools.StandardTools" had neither the construction-line colour
// nor its crayon, and "Tools.BuilderTools" did not exist; neither had a page.
TEST_F(ToolsFixture, StandardAndBuilderToolSettingsHoldTheirEntriesAndPages)
{
    TStdToolSettings& standard = TStdToolSettings::Get();
    EXPECT_EQ(standard.Path(), "Tools.StandardTools");
    EXPECT_FALSE(standard.GetBoolean("DoPreview"));
    EXPECT_TRUE(standard.GetUseOrtho());
    EXPECT_EQ(standard.GetColor(), 0xFF0000u);
    EXPECT_EQ(standard.GetStyle(), psDot);
    for (int variant : {0, 1})
    {
        // DefineCrayon has not been called in this test so far, so the crayon must already agree
        // with the defaults in both variants.
        EXPECT_EQ(CrayonColor("STD_TL_CONSTRUCTION_CRYN", variant), 0xFF0000u) << variant;
        EXPECT_EQ(CrayonStyle("STD_TL_CONSTRUCTION_CRYN", variant), psDot) << variant;
        EXPECT_EQ(CrayonWidth("STD_TL_CONSTRUCTION_CRYN", variant), 1) << variant;
    }
    using K = ToptEditorKind;
    ExpectRows(standard,
               {
                   {"", "Vorschau", "DoPreview", K::CheckBox, "Vorschau verwenden", 0, 0, ""},
                   {"", "Objektgriffe", "UseOrtho", K::CheckBox, "Rechtwinkligen Zwang verwenden", 0, 0, ""},
                   {"", "Konstruktionslinien", "ColorNormalColor", K::Color, "Farbe", 0, 0, ""},
                   {"", "Konstruktionslinien", "Style", K::ToolPenStyle, "Strichart", 0, 0, ""},
               });
    // a style chosen on the page reaches the crayon after the reload
    ChoosePenStyle(standard, "Style", psDashDotDot);
    standard.DefineCrayon();
    EXPECT_EQ(CrayonStyle("STD_TL_CONSTRUCTION_CRYN"), psDashDotDot);

    TBuilderToolSettings& builder = TBuilderToolSettings::Get();
    EXPECT_EQ(builder.Path(), "Tools.BuilderTools");
    EXPECT_EQ(builder.GetColor(TBuilderToolSettings::bcPreviewLine), 0xFF0000u);
    EXPECT_EQ(builder.GetColor(TBuilderToolSettings::bcPreviewFill), 0xC0C0C0u);
    EXPECT_EQ(builder.GetColor(TBuilderToolSettings::bcSelectLine), 0x0000FFu);
    EXPECT_EQ(builder.GetColor(TBuilderToolSettings::bcSelectFill), 0xFF0000u);
    EXPECT_EQ(builder.GetInteger("PreviewLineWidth"), 2);
    EXPECT_EQ(builder.GetInteger("SelectLineWidth"), 2);
    // Returns -1 if the entry is absent or is no word entry, since the cast gives null for both.
    // An expected 0 can therefore not be met by an entry that does not exist.
    auto word = [&builder](const char* entry)
    {
        auto* e = dynamic_cast<Tv2dWordEntry*>(builder.FindEntry(entry));
        return e ? int(e->Value) : -1;
    };
    EXPECT_EQ(word("PreviewLineStyle"), 0);
    EXPECT_EQ(word("SelectLineStyle"), 0);
    EXPECT_EQ(word("PreviewFillStyle"), 1);
    EXPECT_EQ(word("SelectFillStyle"), 2);
    std::vector<TPageRow> rows;
    // Both kinds have the same five rows and differ in sheet and prefix, which makes ten rows with
    // the preview first. "Preview" and "LineWidth", for example, give the entry PreviewLineWidth.
    for (const char* kind : {"Preview", "Select"})
    {
        // The conversion to std::string makes this a comparison of text; two plain character
        // pointers would be compared by address.
        const std::string sheet = std::string(kind) == "Preview" ? "Vorschau" : "Auswahl";
        const std::string key = kind;
        rows.push_back({sheet, "Linie", key + "LineColorNormalColor", K::Color, "Farbe", 0, 0, ""});
        rows.push_back({sheet, "Linie", key + "LineWidth", K::Integer, "Stichstärke", 0, 100, "Pixel"});
        rows.push_back({sheet, "Linie", key + "LineStyle", K::ToolPenStyle, "Strichart", 0, 0, ""});
        rows.push_back({sheet, "Füllung", key + "FillColorNormalColor", K::Color, "Farbe", 0, 0, ""});
        rows.push_back({sheet, "Füllung", key + "FillStyle", K::ToolHatchStyle, "", 0, 0, ""});
    }
    ExpectRows(builder, rows);
}
