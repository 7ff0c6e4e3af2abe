/*
 * Checks the settings for dimension lines from the stored option entry up to the font that reaches
 * a printer canvas. Where a test needs a variant of its own, a TVariant stores the entries as it
 * goes out of scope, Reload makes the depictions read them, and the getters, CreateDimLine or
 * BuildDimLine show what was read. The depictions, the crayon lists and the crayons are singletons
 * shared by the tests, so the fixture registers the modules before a test and clears the stored
 * variants after it.
 */
#include "Views/dimDepictions.h"

#include "Options/optEntries.h"
#include "Views/visCrayons.h"
#include "Views/visModule.h"
#include "v2d/Attribs/v2dAttribs.h"
#include "v2d/Attribs/v2dCrayons.h"
#include "v2d/Attribs/v2dDimBoundOptions.h"
#include "v2d/Attribs/v2dExtLineAttribs.h"
#include "v2d/Attribs/v2dExtTextAttribs.h"
#include "v2d/Attribs/v2dTextAttribs.h"
#include "v2d/Render/v2dCanvas.h"
#include "v2d/Render/v2dRecordingCanvas.h"
#include "v2d/v2dViewManager.h"
#include "v2d/v2dDimLines.h"
#include "v2d/v2dLines.h"
#include "v2d/v2dModule.h"
#include "v2d/v2dNewTexts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace sy
{
namespace
{

struct dimDepictions : ::testing::Test
{
    dimDepictions()
    {
        RegisterV2d();
        RegisterViews();
        RegisterDimDepictions();
    }
    ~dimDepictions() override
    {
        // The variants hang under the node of the shared depictions, so they go first, while
        // everything is still registered. The modules then leave in the reverse of the order in
        // which they came.
        ClearVariants();
        UnregisterDimDepictions();
        UnregisterViews();
        UnregisterV2d();
    }
    static TDimDepictions& Dims() { return TDimDepictions::Instance(); }
    // The getters give handle names, not the names a user sees. Resolving the visible name through
    // the list gives the expected value without fixing in the tests how a handle name is formed.
    static std::string Line(const char* name) { return TvisLineCrayonList::Instance().ResolveCrayonName(name); }
    static std::string Text(const char* name) { return TvisTextCrayonList::Instance().ResolveCrayonName(name); }
    // A stored variant holding only the given entries, as a file may hold
    // it; the caller reloads the cluster as the option loading does.
    struct TVariant
    {
        // Group must stay declared before Name: members are initialised in the order of their
        // declaration, and Group reads the constructor's argument before Name moves it away.
        ToptGroup Group;
        std::string Name;
        explicit TVariant(std::string name) : Group(name), Name(std::move(name)) {}
        // Storing happens here and not in AddEntry. A test therefore closes the variant's scope
        // before it calls Reload, or the reload would not find the entries.
        ~TVariant() { Dims().Node()->FindOrAddGroup(Name)->CopyFrom(Group); }
        ToptEntry* AddEntry(std::unique_ptr<ToptEntry> entry) { return Group.AddEntry(std::move(entry)); }
    };
    static void ClearVariants() { Dims().Node()->ClearGroups(); }
};

// The default variant, an empty name and a name that was never stored must all give the same
// values. A view that refers to a variant which no longer exists is thus still drawn with the
// standard look.
TEST_F(dimDepictions, DefaultsAndUnknownVariantsReadTheTable)
{
    for (const char* variant : {"Standard", "", "Gibt es nicht"})
    {
        SCOPED_TRACE(variant);
        TDimDepictions& d = Dims();
        EXPECT_DOUBLE_EQ(d.GetBoundsLength(variant, true), 0.1);
        EXPECT_DOUBLE_EQ(d.GetExtensionLength(variant, false), 0.05);
        EXPECT_DOUBLE_EQ(d.GetMinLength(variant), 0.01); // stored 10.0 mm
        EXPECT_DOUBLE_EQ(d.GetGableTopLineLength(variant), 1.5);
        EXPECT_DOUBLE_EQ(d.GetGableTopSymbolDistance(variant), 0.2);
        EXPECT_TRUE(d.GetDimensionInMM(variant));
        EXPECT_TRUE(d.GetDashedBounds(variant));
        EXPECT_FALSE(d.GetAlignGableTextTop(variant));
        EXPECT_EQ(d.GetDimBounds(variant), 1);
        EXPECT_EQ(d.GetDimLineCrayon(variant), Line("Maßlinie"));
        EXPECT_EQ(d.GetFloorFont(variant), Text("Maßtext Grundriß"));
        EXPECT_EQ(d.GetElevationFont(variant), Text("Maßtext Ansicht"));
        EXPECT_EQ(d.GetGableLineCrayon(variant), Line("Maßhilfslinien"));
        EXPECT_EQ(d.GetGableTopLineCrayon(variant), Line("Giebelspitze"));
        EXPECT_EQ(d.GetGableTopSymbolCrayon(variant), TvisLineCrayonList::Instance().DefaultHandleName());
    }
    // the crayons are distinct from the defaults of their lists
    EXPECT_NE(Line("Maßlinie"), TvisLineCrayonList::Instance().DefaultHandleName());
    // If both names resolved to one handle, the two font checks above would pass even with floor
    // plan and elevation swapped.
    EXPECT_NE(Text("Maßtext Grundriß"), Text("Maßtext Ansicht"));
}

// The dimension line crayons were plain line crayons with one print colour:
// help lines and gable tops printed black when selected or pale, where they
// print in the colours of those variants.
TEST_F(dimDepictions, StartCrayonsHaveTheirStylesAndHeights)
{
    // The arrays below are indexed by the variant drawn: 0 normal, 1 selected, 2 pale. On screen
    // all three crayons use black, the selection colour and grey; on paper the dimension line
    // itself stays black in all three variants.
    const TColorRef sel = kvisDefaultSelectionColor, grey = 0x808080;
    struct LineCase
    {
        const char* Name;
        uint8_t Style;
        double Millimetres; // on paper
        std::array<TColorRef, 3> Print;
    } lines[] = {{"Maßhilfslinien", psDot, 0.25, {0x000000, sel, grey}},
                 {"Giebelspitze", psDash, 0.35, {0x000000, sel, grey}},
                 {"Maßlinie", psSolid, 0.25, {0x000000, 0x000000, 0x000000}}};
    for (const LineCase& c : lines)
    {
        SCOPED_TRACE(c.Name);
        auto* a = dynamic_cast<Tv2dPrintLineAttrib*>(Tv2dCrayons::Instance().Find(Line(c.Name))->Attrib.get());
        // The lines below read through the pointer, so a crayon of another attribute class has to
        // end the test here.
        ASSERT_NE(a, nullptr);
        for (int v = 0; v < 3; ++v)
        {
            SCOPED_TRACE(v);
            EXPECT_EQ(a->ScreenStyle->Style[size_t(v)], c.Style);
            EXPECT_EQ(a->ScreenStyle->Width[size_t(v)], 1);
            EXPECT_EQ(a->PrintStyle->Style[size_t(v)], c.Style);
            EXPECT_DOUBLE_EQ(a->PrintStyle->PrintWidth[size_t(v)], c.Millimetres);
            // on paper the pen takes the print colour of the variant drawn
            Tv2dRecordingCanvas device(dkPrinter);
            Tv2dCanvas printer(device, dkPrinter);
            // Apply sets the pen on the canvas and Restore takes it back. Device and canvas are
            // made anew for each variant, so a colour left from the variant before cannot satisfy
            // the check.
            a->Apply(v, printer, nullptr);
            EXPECT_EQ(device.GetPen().Color, c.Print[size_t(v)]);
            a->Restore(printer);
        }
        EXPECT_EQ(a->Color->GetColor(0), 0x000000u);
        EXPECT_EQ(a->Color->GetColor(1), kvisDefaultSelectionColor);
        EXPECT_EQ(a->Color->GetColor(2), 0x808080u);
    }
    EXPECT_DOUBLE_EQ(TvisTextCrayonList::Instance().GetFontHeight("Maßtext Grundriß", false), 0.15);
    EXPECT_DOUBLE_EQ(TvisTextCrayonList::Instance().GetFontHeight("Maßtext Ansicht", true), 0.1);
    for (const char* name : {"Maßtext Grundriß", "Maßtext Ansicht"})
    {
        SCOPED_TRACE(name);
        auto* text = dynamic_cast<Tv2dPrintTextAttrib*>(Tv2dCrayons::Instance().Find(Text(name))->Attrib.get());
        ASSERT_NE(text, nullptr);
        // only the selected variant is bold, on screen and on paper
        for (const Tv2dFontStyle* style : {text->FontStyle.get(), text->PrintStyle.get()})
            EXPECT_EQ(std::vector<uint8_t>(style->Style.begin(), style->Style.end()),
                      (std::vector<uint8_t>{0, fsBold, 0}));
        EXPECT_EQ(text->PrintColor->GetColor(0), 0x000000u);
        // the height is a world height on screen too
        EXPECT_NE(dynamic_cast<const Tv2dVectorFontHeight*>(text->FontHeight()), nullptr);
    }
}

// The variant stores three entries and leaves out the rest, which shows both halves of the rule: a
// stored entry is used as it is, and a missing one does not fall back to the table of the standard
// variant. The bounds length, for example, reads 0.0 here and 0.1 in "Standard".
TEST_F(dimDepictions, VariantsAreReadByName)
{
    {
        TVariant fine("Fein");
        fine.AddEntry(std::make_unique<ToptBooleanEntry>("DimensionInMM", false));
        fine.AddEntry(std::make_unique<ToptDoubleEntry>("MinLength", 2.5));
        fine.AddEntry(std::make_unique<ToptStringEntry>("DimLine", "Giebelspitze"));
    }
    Dims().Reload(false);
    EXPECT_FALSE(Dims().GetDimensionInMM("Fein"));
    // MinLength is stored in millimetres and read in metres: 2.5 / 1000 = 0.0025.
    EXPECT_DOUBLE_EQ(Dims().GetMinLength("Fein"), 0.0025);
    EXPECT_EQ(Dims().GetDimLineCrayon("Fein"), Line("Giebelspitze"));
    // what the variant does not store reads as the typed default
    EXPECT_DOUBLE_EQ(Dims().GetBoundsLength("Fein", true), 0.0);
    // A missing crayon name ends at the default crayon of its list, so the caller still gets a
    // handle that can be drawn with.
    EXPECT_EQ(Dims().GetFloorFont("Fein"), TvisTextCrayonList::Instance().DefaultHandleName());
    EXPECT_EQ(Dims().GetDimBounds("Fein"), 0);
    EXPECT_TRUE(Dims().GetDimensionInMM("Standard"));
}

// The entry's class counts as well as its name. The plain integer 3 under "DimBounds" is ignored
// and reads 0, while the 4 in an entry of the proper class comes through.
TEST_F(dimDepictions, BoundsOfAnotherClassReadAsKindZero)
{
    {
        TVariant odd("Anders");
        odd.AddEntry(std::make_unique<ToptIntegerEntry>("DimBounds", 3));
    }
    {
        TVariant fine("Bogen");
        fine.AddEntry(std::make_unique<Tv2dDimBoundEntry>("DimBounds", 4));
    }
    Dims().Reload(false);
    EXPECT_EQ(Dims().GetDimBounds("Anders"), 0);
    EXPECT_EQ(Dims().GetDimBounds("Bogen"), 4);
}

// DimensionInMM decides how the value is written: text style 1 without decimals for millimetres,
// style 0 with three decimals for metres. The value factor is 1000 in both cases, so the choice
// lies in the text style and not in the factor.
TEST_F(dimDepictions, CreatedChainsWriteMillimetresOrMetres)
{
    {
        // One length is stored for floor plans and another for elevations, so that a mix-up shows.
        // The floor chain gets the overhang 0.3 and the mark size 0.0, the elevation chain the
        // overhang 0.0 and the mark size 0.4.
        TVariant metres("Meter");
        metres.AddEntry(std::make_unique<ToptBooleanEntry>("DimensionInMM", false));
        metres.AddEntry(std::make_unique<ToptDoubleEntry>("FloorExtensionLength", 0.3));
        metres.AddEntry(std::make_unique<ToptDoubleEntry>("ElevationBoundsLength", 0.4));
    }
    Dims().Reload(false);
    struct Case
    {
        const char* Variant;
        bool Floor;
        uint8_t TextStyle;
        int32_t Decimals;
        double Overhang;
        double MarkSize;
        uint8_t Bounds;
        uint8_t Shift;
    } cases[] = {
        {"Standard", true, 1, 0, 0.05, 0.1, 1, 1},
        {"Standard", false, 1, 0, 0.05, 0.1, 1, 1},
        {"Meter", true, 0, 3, 0.3, 0.0, 0, 0},
        {"Meter", false, 0, 3, 0.0, 0.4, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.Variant) + (c.Floor ? " floor" : " elevation"));
        std::unique_ptr<Tv2dDimLine> chain = Dims().CreateDimLine(c.Variant, c.Floor);
        EXPECT_DOUBLE_EQ(chain->Orientation.X, 1.0);
        EXPECT_DOUBLE_EQ(chain->Orientation.Y, 1.0);
        EXPECT_DOUBLE_EQ(chain->ValueFactor, 1000.0);
        EXPECT_EQ(chain->TextStyle, c.TextStyle);
        EXPECT_EQ(chain->Decimals, c.Decimals);
        EXPECT_DOUBLE_EQ(chain->Overhang, c.Overhang);
        EXPECT_DOUBLE_EQ(chain->MarkSize, c.MarkSize);
        EXPECT_EQ(chain->BoundKind, c.Bounds);
        EXPECT_EQ(chain->ShiftMode, c.Shift);
    }
}

// BuildDimLine also changes the chain it is given: decimals, text style and the slashed default
// are set from the variant, and the objects to draw come back in a list. The flag for floor or
// elevation picks the text crayon and the side, which turns the text to -0.5 or 0.5 for the same
// line.
TEST_F(dimDepictions, BuiltChainsTakeTheFloorOrElevationCrayonsAndSide)
{
    const double b = 0.5; // the line's angle: the side decides the texts' angle
    struct Case
    {
        bool Floor;
        const char* Font;
        double Angle;
    } cases[] = {{true, "Maßtext Grundriß", -b}, {false, "Maßtext Ansicht", b}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Font);
        Tv2dDimLine chain(0, 0);
        chain.SetDirection(0, 0, std::cos(b), std::sin(b));
        chain.AddPointXY(0, 0);
        // The second point lies 1.25 along the slanted line, since cosine and sine of one angle
        // form a unit vector. Times the factor 1000 this gives the text "1250".
        chain.AddPointXY(1.25 * std::cos(b), 1.25 * std::sin(b));
        // Two decimals are set on purpose: the standard variant writes millimetres and must bring
        // them down to 0.
        chain.SetDecimals(2);
        std::unique_ptr<Tv2dList> list = Dims().BuildDimLine(chain, "Standard", c.Floor, nullptr);
        EXPECT_EQ(chain.SlashedByDefault, 1);
        EXPECT_EQ(chain.Decimals, 0);
        int texts = 0, lines = 0;
        for (list->First(); !list->Eof(); list->Next())
        {
            Tv2dObject* o = list->Current();
            if (auto* t = dynamic_cast<Tv2dNewText*>(o))
            {
                ++texts;
                EXPECT_EQ(t->GetText(), "1250");
                EXPECT_EQ(t->AttribNode, Tv2dCrayons::Instance().Find(Text(c.Font)));
                EXPECT_NEAR(t->Angle, c.Angle, 1e-9);
            }
            else if (dynamic_cast<Tv2dLine*>(o) != nullptr && o->AttribNode == Tv2dCrayons::Instance().Find(Line("Maßlinie")))
                ++lines;
        }
        EXPECT_EQ(texts, 1);
        EXPECT_GE(lines, 1);
    }
    // without millimetres the text style turns to metres and the chain keeps its decimals
    {
        TVariant metres("Meter");
        metres.AddEntry(std::make_unique<ToptBooleanEntry>("DimensionInMM", false));
        metres.AddEntry(std::make_unique<ToptBooleanEntry>("DashedBounds", false));
    }
    Dims().Reload(false);
    Tv2dDimLine chain(0, 0);
    // Decimals and text style start at values that differ from the defaults for metres. The style
    // must change from 1 to 0, while the 2 must stay: unlike CreateDimLine, which gives a new
    // chain three decimals, BuildDimLine leaves the count to the chain.
    chain.SetDecimals(2);
    chain.TextStyle = 1;
    Dims().BuildDimLine(chain, "Meter", true, nullptr);
    EXPECT_EQ(chain.TextStyle, 0);
    EXPECT_EQ(chain.Decimals, 2);
    EXPECT_EQ(chain.SlashedByDefault, 0);
}

// On paper a dimension text is as high as its crayon says, in world units
// (0.15 in floor plans, 0.1 in elevations): a crayon without a text height
// left the printer's own font size, a fraction of that on a sheet at 1:50.
TEST_F(dimDepictions, PrintedDimensionTextsAreAsHighAsTheirCrayon)
{
    struct Case
    {
        bool Floor;
        double Height;
    } cases[] = {{true, 0.15}, {false, 0.1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Floor ? "floor" : "elevation");
        Tv2dRecordingCanvas paper(dkPrinter, 4000, 4000);
        Tv2dCanvas canvas(paper, dkPrinter);
        canvas.SetViewport({0, 0, 4000, 4000});
        // With 1000 pixels to the world unit the expected font sizes are whole pixels: 0.15 gives
        // 150 in the floor plan and 0.1 gives 100 in the elevation.
        canvas.SetScale(1000); // pixels per world unit
        auto print = Tv2dViewManager::CreateForPrint(canvas);
        Tv2dDimLine chain(0, 0);
        chain.SetDirection(0, 0, 1, 0);
        chain.AddPointXY(0, 0);
        chain.AddPointXY(1.25, 0);
        std::unique_ptr<Tv2dList> list = Dims().BuildDimLine(chain, "Standard", c.Floor, &canvas);
        TObject owner;
        // The objects are taken out of the list and handed to the print view, which then draws
        // them through the recording canvas.
        for (list->First(); !list->Eof(); list->Next())
            print->AddObject(list->Extract(), &owner, "", 0, 0);
        print->Redraw(&canvas, 1, false);
        const std::vector<Tv2dRecordedCall> texts = paper.CallsOf("TextOut");
        // Without this check the loop below would pass when no text was drawn at all.
        ASSERT_FALSE(texts.empty());
        for (const Tv2dRecordedCall& t : texts)
        {
            EXPECT_EQ(t.Text, "1250");
            // Rounding keeps the comparison between whole numbers, as 0.15 has no exact binary
            // form and its product need not be exactly 150.
            EXPECT_EQ(Tv2dFakeTextMetric::EmOf(t.Font), std::lround(c.Height * 1000));
        }
    }
}

// The order of sheets and options is part of what is checked, because the rows below find their
// options by index. They are samples, picked to cover the line crayon, text crayon, bound and
// metric editors.
TEST_F(dimDepictions, PageListsTheEditorsSheetBySheet)
{
    ToptPageDescriptions pages;
    Dims().BuildPages(pages);
    ASSERT_EQ(pages.size(), 1u);
    const ToptPageDescription& page = pages[0];
    EXPECT_EQ(page.Sheets(),
              (std::vector<std::string>{"Allgemein", "Maßlinien", "Höhenmaße", "Winkelmaße", "Giebelbemaßung"}));
    EXPECT_EQ(page.Options.size(), 33u); // every entry but "DashedBounds"
    struct Row
    {
        size_t Index;
        const char* Entry;
        ToptEditorKind Kind;
        const char* Item; // one item the selector must offer; "" for none
    } rows[] = {
        {0, "DimLine", ToptEditorKind::LineCrayon, "Maßlinie"},
        {1, "FloorFont", ToptEditorKind::TextCrayon, "Maßtext Grundriß"},
        {3, "DimBounds", ToptEditorKind::DimBound, ""},
        {10, "MinLength", ToptEditorKind::Metric, ""},
        {32, "GableTopSymbolCrayon", ToptEditorKind::LineCrayon, "Standard"},
    };
    for (const Row& r : rows)
    {
        const ToptOptionDescription& o = page.Options[r.Index];
        SCOPED_TRACE(o.Entry);
        EXPECT_EQ(o.Entry, r.Entry);
        EXPECT_EQ(o.Editor, r.Kind);
        // An empty item marks an editor that has no list to choose from, so the search is left out
        // for it.
        if (*r.Item != 0)
        {
            EXPECT_NE(std::find(o.Items.begin(), o.Items.end(), r.Item), o.Items.end());
        }
    }
    EXPECT_EQ(page.Options[10].Unit, "mm");
    // This is the same limit that a value read from a file meets: 1000 mm, read as 1.0.
    EXPECT_EQ(page.Options[10].Max, 1000);
    // text crayon selectors offer text crayons only
    const auto& fonts = page.Options[1].Items;
    EXPECT_EQ(std::find(fonts.begin(), fonts.end(), "Maßlinie"), fonts.end());
}

TEST_F(dimDepictions, DepictionSelectorOffersTheVariantsAndWritesTheChoice)
{
    // The temporary variant is destroyed at the end of this statement, and that is what stores it.
    // Giving it a name would keep it alive past the Reload below, and "Fein" would be missing from
    // the items.
    TVariant("Fein").AddEntry(std::make_unique<ToptDoubleEntry>("MinLength", 1.0));
    Dims().Reload(false);
    TdimDepictionOption option("DimDepiction", "Bemaßung");
    ToptOptionDescription d = option.Describe("Maße", "Allgemein");
    EXPECT_EQ(d.Editor, ToptEditorKind::DimDepiction);
    EXPECT_EQ(d.Items, (std::vector<std::string>{"Standard", "Fein"}));
    ToptGroup group("Default");
    // A group without the entry and no group at all both read as an empty name, so a caller need
    // not check first.
    EXPECT_EQ(option.GetValue(&group), "");
    EXPECT_EQ(option.GetValue(nullptr), "");
    // The group has no such entry yet, so writing has to create it.
    option.SetValue(&group, "Fein");
    EXPECT_EQ(option.GetValue(&group), "Fein");
    option.SetValue(nullptr, "Fein"); // nothing to write to
    ToptGroup other("Default");
    other.AddEntry(std::make_unique<ToptIntegerEntry>("DimDepiction", 4));
    EXPECT_EQ(option.GetValue(&other), ""); // an entry of another type
}

TEST_F(dimDepictions, StartCodeNamesTheKey)
{
    EXPECT_EQ(Dims().Path(), "Depiction.DimLines");
    EXPECT_EQ(&Dims(), &TDimDepictions::Instance());
}

} // namespace
} // namespace sy

namespace sy
{
namespace
{

// A file may hold numbers that the editor would never accept, so reading limits them: 1e300
// becomes the largest MinLength, 1000 mm or 1.0, the negative length becomes 0.0, and 1e9 becomes
// 10.0.
TEST_F(dimDepictions, LengthsFromFilesStayInsideTheirEditorRanges)
{
    {
        TVariant wild("Wild");
        wild.AddEntry(std::make_unique<ToptDoubleEntry>("MinLength", 1e300));
        wild.AddEntry(std::make_unique<ToptDoubleEntry>("FloorBoundsLength", -3.0));
        // Not-a-number fails every comparison of order, so a limit made of "less than" and
        // "greater than" alone would let it pass. It has to read as 0.0.
        wild.AddEntry(std::make_unique<ToptDoubleEntry>("FloorExtensionLength", std::nan("")));
        wild.AddEntry(std::make_unique<ToptDoubleEntry>("GableTopLineLength", 1e9));
    }
    Dims().Reload(false);
    EXPECT_DOUBLE_EQ(Dims().GetMinLength("Wild"), 1.0); // 1000 mm
    EXPECT_DOUBLE_EQ(Dims().GetBoundsLength("Wild", true), 0.0);
    EXPECT_DOUBLE_EQ(Dims().GetExtensionLength("Wild", true), 0.0);
    EXPECT_DOUBLE_EQ(Dims().GetGableTopLineLength("Wild"), 10.0);
    std::unique_ptr<Tv2dDimLine> chain = Dims().CreateDimLine("Wild", true);
    // The overhang of a floor chain is taken from the floor extension length, the entry that holds
    // not-a-number here. Were it passed on, the coordinates computed from it would be useless too.
    EXPECT_TRUE(std::isfinite(chain->Overhang));
}

} // namespace
} // namespace sy
