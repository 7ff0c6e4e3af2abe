/*
 * Keeps the settings by which dimensions are drawn, in named variants, and hands them out as
 * checked numbers, crayon handles or configured dimension lines. DefineEntries sets the defaults,
 * and the getters select the variant by name on each call and read it through a few typed helpers.
 * The editor table serves twice: it describes the option page, and it supplies the ranges to which
 * stored lengths are clamped when read. Entries hold crayon names, so the crayons defined at the
 * start must carry the same names as the defaults. A small selector option lets other option
 * groups store which variant they use.
 */
#include "Views/dimDepictions.h"

#include "Options/optClusterSlot.h"
#include "Options/optTranslation.h"
#include "Utils/utlTraceLog.h"
#include "Views/visCrayonChoices.h"
#include "Views/visCrayons.h"
#include "v2d/Attribs/v2dAttribs.h"
#include "v2d/Attribs/v2dColors.h"
#include "v2d/Attribs/v2dDimBoundOptions.h"
#include "v2d/Attribs/v2dExtLineAttribs.h"
#include "v2d/Attribs/v2dExtTextAttribs.h"
#include "v2d/Attribs/v2dTextAttribs.h"
#include "v2d/v2dDimLines.h"
#include "v2d/v2dObjects.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace sy
{

namespace
{
// These keys appear in the editor table, in DefineEntries and in the getters. Entries are found by
// this text, so one shared constant keeps the three places in step.
constexpr const char* kFloorFont = "FloorFont";
constexpr const char* kElevationFont = "ElevationFont";
constexpr const char* kDimLine = "DimLine";
constexpr const char* kDimBounds = "DimBounds";
constexpr const char* kSheetGeneral = "Allgemein";
constexpr const char* kSheetLines = "Maßlinien";
constexpr const char* kSheetLevels = "Höhenmaße";
constexpr const char* kSheetAngles = "Winkelmaße";
constexpr const char* kSheetGable = "Giebelbemaßung";
constexpr const char* kFloor = "Darstellung im Grundriß";
constexpr const char* kElevation = "Darstellung in Ansichten";

// One editor of the page: the kind decides which fields matter.
struct TEditor
{
    // LineCrayon and TextCrayon rows use just the entry, group and sheet; the other kinds pass all
    // their fields on to the page.
    ToptEditorKind Kind;
    // Must equal the key used in DefineEntries. For Metric rows it is also what Double compares
    // with to find the range.
    const char* Entry;
    const char* Caption;
    const char* Group;
    const char* Sheet;
    // A Metric row has to fill Min and Max: Double clamps to them on reading, so a row left at 0
    // and 0 would turn its stored value into 0.
    double Min = 0, Max = 0, Step = 0;
    int Decimals = 0;
    // A text for the page only. It converts nothing: MinLength is stored in millimetres as its
    // unit says, and GetMinLength does the conversion.
    const char* Unit = "";
};

// Short names that keep the table rows readable. FillDepictionPage also branches on the two crayon
// kinds, and Double on the metric kind.
constexpr ToptEditorKind kLine = ToptEditorKind::LineCrayon;
constexpr ToptEditorKind kText = ToptEditorKind::TextCrayon;
constexpr ToptEditorKind kBool = ToptEditorKind::CheckBox;
constexpr ToptEditorKind kMetric = ToptEditorKind::Metric;

// In the order in which the page shows them.
const TEditor kEditors[] = {
    {kLine, kDimLine, "", "Darstellung", kSheetGeneral},
    {kText, kFloorFont, "", kFloor, kSheetGeneral},
    {kText, kElevationFont, "", kElevation, kSheetGeneral},
    {ToptEditorKind::DimBound, kDimBounds, "Maßbegrenzung", "Darstellung", kSheetLines},
    {kBool, "DimensionInMM", "Maße in [mm]", "Darstellung", kSheetLines},
    {kBool, "MoveOutDimTexts", "Kurze relative Maße ausstellen", "Darstellung", kSheetLines},
    {kMetric, "FloorBoundsLength", "Maßbegrenzungslänge", kFloor, kSheetLines, 0, 5, 0.1, 0, "m"},
    {kMetric, "FloorExtensionLength", "Maßlinienüberhang", kFloor, kSheetLines, 0, 5, 0.1, 0, "m"},
    {kMetric, "ElevationBoundsLength", "Maßbegrenzungslänge", kElevation, kSheetLines, 0, 5, 0.1, 0, "m"},
    {kMetric, "ElevationExtensionLength", "Maßlinienüberhang", kElevation, kSheetLines, 0, 5, 0.1, 0, "m"},
    {kMetric, "MinLength", "Mindestfugenmaß", "Fugenmaße", kSheetLines, 0, 1000, 0.1, 0, "mm"},
    {kBool, "RelLevelDimensions", "Relative Höhenmaße", "Höhenmaße", kSheetLevels},
    {kBool, "DimensionAbsLevels", "Absolute Höhenmaße darstellen", "Höhenmaße", kSheetLevels},
    {kText, "RelLevelTextCrayon", "", "Höhenmaße", kSheetLevels},
    {kMetric, "FloorAngleExtension", "Maßschenkelüberhang", kFloor, kSheetAngles, 0, 5, 0.1, 0, "m"},
    {kMetric, "ArcExtension", "Bogenüberhang", kFloor, kSheetAngles, 0, 5, 0.1, 0, "m"},
    {kMetric, "ElevationAngleExtension", "Maßschenkelüberhang", kElevation, kSheetAngles, 0, 5, 0.1, 0, "m"},
    {kMetric, "ElevationArcExtension", "Bogenüberhang", kElevation, kSheetAngles, 0, 5, 0.1, 0, "m"},
    {kLine, "GableDimLineCrayon", "", "Darstellung", kSheetGable},
    {kText, "GableDimTextCrayon", "", "Darstellung", kSheetGable},
    {kBool, "AlignGableTextTop", "Maßtext oben", "Darstellung", kSheetGable},
    {kBool, "UseGableLines", "Hilfslinien verwenden", "Maßhilfslinien", kSheetGable},
    {kLine, "GableLineCrayon", "", "Maßhilfslinien", kSheetGable},
    {kBool, "UseGableDimLine", "Maßlinie verwenden", "Maßlinien", kSheetGable},
    {kBool, "UseGableBounds", "Maßbegrenzung darstellen", "Maßlinien", kSheetGable},
    {kMetric, "GableBoundsLength", "Maßbegrenzungslänge", "Maßlinien", kSheetGable, 0, 5, 0.05, 0, "m"},
    {kBool, "GableTopDepictLine", "Trennlinie darstellen", "Giebelspitze", kSheetGable},
    {kMetric, "GableTopLineLength", "Linienlänge", "Giebelspitze", kSheetGable, 0, 10, 0.01, 3, "m"},
    {kLine, "GableTopLineCrayon", "", "Giebelspitze", kSheetGable},
    {kBool, "GableTopDepictSymbol", "Symbol darstellen", "Giebelspitzensymbol", kSheetGable},
    {kMetric, "GableTopSymbolDistance", "Symbolabstand", "Giebelspitzensymbol", kSheetGable, 0, 10, 0.01, 3, "m"},
    {kMetric, "GableTopSymbolSize", "Symbolgröße", "Giebelspitzensymbol", kSheetGable, 0, 10, 0.01, 3, "m"},
    {kLine, "GableTopSymbolCrayon", "", "Giebelspitzensymbol", kSheetGable},
};
} // namespace

// The same pair of names is registered as an option translation in RegisterDimDepictions; change
// both together.
TDimDepictions::TDimDepictions() : TDepictions(DepictionClusterPath("DimLines", "Bemaßungen")) {}

TDimDepictions::~TDimDepictions() = default;

// The object is held by the cluster slot, and Instance, Exists and Release merely forward to it.
// References obtained here must not be used after Release.
TDimDepictions& TDimDepictions::Instance()
{
    return ToptClusterSlot<TDimDepictions>::Instance();
}

bool TDimDepictions::Exists() noexcept
{
    return ToptClusterSlot<TDimDepictions>::Exists();
}

void TDimDepictions::Release()
{
    ToptClusterSlot<TDimDepictions>::Release();
}

// Defaults of a variant. Each length lies inside the range of its editor row, otherwise Double
// would hand out a clamped number instead of the default. Crayon entries store names, which are
// resolved at reading.
void TDimDepictions::DefineEntries()
{
    AddString(kFloorFont, "Maßtext Grundriß");
    AddString(kElevationFont, "Maßtext Ansicht");
    AddString(kDimLine, "Maßlinie");
    AddDouble("FloorBoundsLength", 0.1);
    AddDouble("ElevationBoundsLength", 0.1);
    AddDouble("FloorExtensionLength", 0.05);
    AddDouble("ElevationExtensionLength", 0.05);
    // Has no row in the editor table, so the page offers no editor for it; BuildDimLine still
    // reads it.
    AddBoolean("DashedBounds", true);
    AddBoolean("DimensionInMM", true);
    AddDouble("FloorAngleExtension", 0.1);
    AddDouble("ArcExtension", 0.1);
    AddDouble("ElevationAngleExtension", 0.1);
    AddDouble("ElevationArcExtension", 0.1);
    AddString("GableDimTextCrayon", "Maßtext Ansicht");
    AddString("GableDimLineCrayon", "Maßlinie");
    AddBoolean("UseGableDimLine", true);
    AddDouble("GableBoundsLength", 0.05);
    AddBoolean("UseGableBounds", true);
    // In millimetres, unlike the other lengths here: GetMinLength turns this 10.0 into 0.01.
    AddDouble("MinLength", 10.0);
    AddBoolean("RelLevelDimensions", true);
    AddString("RelLevelTextCrayon", "Maßtext Ansicht");
    AddBoolean("MoveOutDimTexts", true);
    // An entry of its own class, so the plain typed readers do not apply; GetDimBounds looks it up
    // and checks the class first.
    AddEntry(std::make_unique<Tv2dDimBoundEntry>(kDimBounds, 1));
    AddBoolean("DimensionAbsLevels", true);
    AddBoolean("UseGableLines", true);
    AddString("GableLineCrayon", "Maßhilfslinien");
    AddBoolean("GableTopDepictSymbol", true);
    AddDouble("GableTopSymbolSize", 0.1);
    AddString("GableTopSymbolCrayon", "Standard");
    AddString("GableTopLineCrayon", "Giebelspitze");
    AddDouble("GableTopLineLength", 1.5);
    AddBoolean("GableTopDepictLine", true);
    AddDouble("GableTopSymbolDistance", 0.2);
    AddBoolean("AlignGableTextTop", false);
    TDepictions::DefineEntries();
}

// Walks the table from top to bottom, so the order of the rows is the order of the options on the
// page.
void TDimDepictions::FillDepictionPage(ToptPageDescription& page)
{
    for (const TEditor& e : kEditors)
    {
        if (e.Kind == kLine)
        {
            // Crayon options describe themselves. The row's caption and range are not passed on,
            // which is why those rows leave them empty.
            page.Options.push_back(TvisLineCrayonOption(e.Entry).Describe(e.Group, e.Sheet));
            continue;
        }
        if (e.Kind == kText)
        {
            page.Options.push_back(TvisTextCrayonOption(e.Entry).Describe(e.Group, e.Sheet));
            continue;
        }
        // Check boxes, the bound style and metric values share this path. Rows without a range
        // simply carry their zeros along.
        ToptOptionDescription o;
        o.Editor = e.Kind;
        o.Entry = e.Entry;
        o.Caption = e.Caption;
        o.Group = e.Group;
        o.Sheet = e.Sheet;
        o.Min = e.Min;
        o.Max = e.Max;
        // Rows that give no step, such as the check boxes, get 1 rather than 0; a metric row keeps
        // its own, for example 0.05 for GableBoundsLength.
        o.Step = e.Step == 0 ? 1 : e.Step;
        o.Decimals = e.Decimals;
        o.Unit = e.Unit;
        page.Options.push_back(std::move(o));
    }
}

// Shared by all the yes/no getters. No range or other check is applied to the value.
bool TDimDepictions::Boolean(const std::string& variant, const char* key)
{
    return SelectDepiction(variant).GetBoolean(key);
}

// Reads a length and forces it into the range of its Metric row. For FloorBoundsLength, with the
// range 0 to 5, a stored 7 reads as 5 and a stored -1 as 0. NaN needs its own test, because clamp
// compares and would let it through; it reads as the minimum. The stored entry itself is not
// corrected.
double TDimDepictions::Double(const std::string& variant, const char* key)
{
    const double value = SelectDepiction(variant).GetDouble(key);
    // Stored values come from files: a length outside its editor's range
    // would stretch dimensions without bound.
    for (const TEditor& e : kEditors)
        if (e.Kind == kMetric && std::string_view(e.Entry) == key)
            return std::isnan(value) ? e.Min : std::clamp(value, e.Min, e.Max);
    // Reached only for a key without a Metric row, whose value comes back unchanged. The length
    // getters below all use keys that have one.
    return value;
}

// Turns the crayon name stored in the variant into a handle from the line crayon list. Resolving
// at each call means that no handle is cached here which could grow stale.
std::string TDimDepictions::LineHandle(const std::string& variant, const char* key)
{
    std::string name;
    SelectDepiction(variant).GetString(key, name);
    return TvisLineCrayonList::Instance().ResolveCrayonName(name);
}

// The counterpart for text crayons. The two lists are separate, so an entry naming a line crayon
// must go through LineHandle and one naming a text crayon through here.
std::string TDimDepictions::TextHandle(const std::string& variant, const char* key)
{
    std::string name;
    SelectDepiction(variant).GetString(key, name);
    return TvisTextCrayonList::Instance().ResolveCrayonName(name);
}

// In this and the next three getters, floor chooses between the entries for the plan and those for
// elevations.
double TDimDepictions::GetAngleExtension(const std::string& variant, bool floor)
{
    return Double(variant, floor ? "FloorAngleExtension" : "ElevationAngleExtension");
}

// The plan's key is plain ArcExtension, without the Floor prefix that the neighbouring plan
// entries have.
double TDimDepictions::GetArcExtension(const std::string& variant, bool floor)
{
    return Double(variant, floor ? "ArcExtension" : "ElevationArcExtension");
}

// Becomes the mark size of a dimension line in CreateDimLine and BuildDimLine.
double TDimDepictions::GetBoundsLength(const std::string& variant, bool floor)
{
    return Double(variant, floor ? "FloorBoundsLength" : "ElevationBoundsLength");
}

// Becomes the overhang of a dimension line in CreateDimLine and BuildDimLine.
double TDimDepictions::GetExtensionLength(const std::string& variant, bool floor)
{
    return Double(variant, floor ? "FloorExtensionLength" : "ElevationExtensionLength");
}

// Only BuildDimLine hands this to a dimension line; CreateDimLine leaves it out.
bool TDimDepictions::GetDashedBounds(const std::string& variant)
{
    return Boolean(variant, "DashedBounds");
}

// Decides the text style and the decimals of a dimension line, not its value factor.
bool TDimDepictions::GetDimensionInMM(const std::string& variant)
{
    return Boolean(variant, "DimensionInMM");
}

std::string TDimDepictions::GetDimLineCrayon(const std::string& variant)
{
    return LineHandle(variant, kDimLine);
}

std::string TDimDepictions::GetFloorFont(const std::string& variant)
{
    return TextHandle(variant, kFloorFont);
}

std::string TDimDepictions::GetElevationFont(const std::string& variant)
{
    return TextHandle(variant, kElevationFont);
}

// The gable has line and text crayons of its own, so changing the general dimension line leaves it
// alone.
std::string TDimDepictions::GetGableDimLineCrayon(const std::string& variant)
{
    return LineHandle(variant, "GableDimLineCrayon");
}

std::string TDimDepictions::GetGableDimTextCrayon(const std::string& variant)
{
    return TextHandle(variant, "GableDimTextCrayon");
}

bool TDimDepictions::GetUseGableDimLine(const std::string& variant)
{
    return Boolean(variant, "UseGableDimLine");
}

double TDimDepictions::GetGableBoundsLength(const std::string& variant)
{
    return Double(variant, "GableBoundsLength");
}

bool TDimDepictions::GetUseGableBounds(const std::string& variant)
{
    return Boolean(variant, "UseGableBounds");
}

// Stored and edited in millimetres, answered in metres. Clamping to 0 to 1000 comes before the
// division, so the result lies between 0 and 1.
double TDimDepictions::GetMinLength(const std::string& variant)
{
    return Double(variant, "MinLength") / 1000.0;
}

std::string TDimDepictions::GetRelLevelTextCrayon(const std::string& variant)
{
    return TextHandle(variant, "RelLevelTextCrayon");
}

bool TDimDepictions::GetRelLevelDimensions(const std::string& variant)
{
    return Boolean(variant, "RelLevelDimensions");
}

bool TDimDepictions::GetMoveOutDimTexts(const std::string& variant)
{
    return Boolean(variant, "MoveOutDimTexts");
}

// Answers 0 when the variant has no such entry or has one of another class under this name.
uint8_t TDimDepictions::GetDimBounds(const std::string& variant)
{
    ToptEntry* entry = SelectDepiction(variant).FindEntry(kDimBounds);
    // Comparing the class objects by address is what makes the cast below valid. The match is
    // exact: an entry of a derived class is answered with 0 as well.
    if (entry == nullptr || &entry->ClassType() != &Tv2dDimBoundEntry::StaticClass())
        return 0;
    return static_cast<Tv2dDimBoundEntry*>(entry)->Kind;
}

bool TDimDepictions::GetDimensionAbsLevels(const std::string& variant)
{
    return Boolean(variant, "DimensionAbsLevels");
}

// The handle is answered whether or not the help lines are switched on; a caller has to ask
// GetUseGableLines as well.
std::string TDimDepictions::GetGableLineCrayon(const std::string& variant)
{
    return LineHandle(variant, "GableLineCrayon");
}

bool TDimDepictions::GetUseGableLines(const std::string& variant)
{
    return Boolean(variant, "UseGableLines");
}

bool TDimDepictions::GetGableTopDepictLine(const std::string& variant)
{
    return Boolean(variant, "GableTopDepictLine");
}

bool TDimDepictions::GetGableTopDepictSymbol(const std::string& variant)
{
    return Boolean(variant, "GableTopDepictSymbol");
}

// Independent of GetGableTopDepictLine, which alone says whether the line is wanted. The symbol's
// crayon, size and distance relate to GetGableTopDepictSymbol in the same way.
std::string TDimDepictions::GetGableTopLineCrayon(const std::string& variant)
{
    return LineHandle(variant, "GableTopLineCrayon");
}

double TDimDepictions::GetGableTopLineLength(const std::string& variant)
{
    return Double(variant, "GableTopLineLength");
}

std::string TDimDepictions::GetGableTopSymbolCrayon(const std::string& variant)
{
    return LineHandle(variant, "GableTopSymbolCrayon");
}

double TDimDepictions::GetGableTopSymbolSize(const std::string& variant)
{
    return Double(variant, "GableTopSymbolSize");
}

double TDimDepictions::GetGableTopSymbolDistance(const std::string& variant)
{
    return Double(variant, "GableTopSymbolDistance");
}

bool TDimDepictions::GetAlignGableTextTop(const std::string& variant)
{
    return Boolean(variant, "AlignGableTextTop");
}

// Makes a new dimension line with the settings of a variant; the caller owns it. No crayon is
// attached yet: BuildDimLine passes the handles when it creates the drawing objects.
std::unique_ptr<Tv2dDimLine> TDimDepictions::CreateDimLine(const std::string& variant, bool floor)
{
    auto chain = std::make_unique<Tv2dDimLine>(1, 1);
    chain->SetBoundStyle(GetDimBounds(variant));
    chain->SetShiftTexts(GetMoveOutDimTexts(variant));
    // The same factor in both modes; only text style and decimals differ between them.
    chain->SetValueFactor(1000.0);
    if (GetDimensionInMM(variant))
    {
        chain->SetTextStyle(1);
        // Millimetres are written as whole numbers, while the other mode shows three decimals.
        chain->SetDecimals(0);
    }
    else
    {
        chain->SetTextStyle(0);
        chain->SetDecimals(3);
    }
    chain->SetOverhang(GetExtensionLength(variant, floor));
    chain->SetMarkSize(GetBoundsLength(variant, floor));
    return chain;
}

// Applies the variant to a chain the caller already has, then builds its drawing objects into a
// new list that the caller owns. The chain is changed for good: bound style, overhang, mark size,
// factor and text settings from an earlier variant are overwritten. All of them are set before
// BuildObjects, which works from the chain as it then stands.
std::unique_ptr<Tv2dList> TDimDepictions::BuildDimLine(Tv2dDimLine& chain, const std::string& variant, bool floor,
                                                       Tv2dCanvas* canvas)
{
    chain.SetBoundStyle(GetDimBounds(variant));
    chain.SetOverhang(GetExtensionLength(variant, floor));
    chain.SetMarkSize(GetBoundsLength(variant, floor));
    chain.SlashedByDefault = GetDashedBounds(variant) ? 1 : 0;
    chain.SetValueFactor(1000.0);
    // Millimetres force the decimals to 0. Otherwise the chain's own number holds, for example the
    // 3 that CreateDimLine sets when the variant does not use millimetres.
    if (GetDimensionInMM(variant))
    {
        chain.SetTextStyle(1);
        chain.SetDecimals(0);
    }
    else
        chain.SetTextStyle(0); // the chain's decimals stay
    // From here on these are resolved handles, not the names stored in the variant.
    const std::string line = GetDimLineCrayon(variant);
    const std::string text = floor ? GetFloorFont(variant) : GetElevationFont(variant);
    // Plan and elevation pass opposite signs, so the two views cannot share one value.
    const int side = floor ? -1 : 1;
    chain.SetShiftTexts(GetMoveOutDimTexts(variant));
    auto list = std::make_unique<Tv2dList>();
    chain.BuildObjects(*list, line, text, side, canvas);
    return list;
}

// --- selector of a variant

void TdimDepictionOption::FillItems(std::vector<std::string>& items) const
{
    // The names come from the one shared settings object, so the choice follows the variants that
    // exist at the time of the call.
    TDimDepictions::Instance().GetDepictionNames(items);
}

// Answers an empty text for a null group, a missing entry and an entry that is not exactly a
// string entry. A caller cannot tell these cases apart, nor from a stored empty text.
std::string TdimDepictionOption::GetValue(const ToptGroup* group) const
{
    if (group == nullptr)
        return std::string();
    ToptEntry* entry = group->FindEntry(fEntry);
    if (entry == nullptr || &entry->ClassType() != &ToptStringEntry::StaticClass())
        return std::string();
    return static_cast<ToptStringEntry*>(entry)->Value;
}

// Hands the group a new string entry instead of changing a found one in place. A null group is
// ignored, matching GetValue.
void TdimDepictionOption::SetValue(ToptGroup* group, const std::string& text) const
{
    if (group != nullptr)
        group->AddEntry(std::make_unique<ToptStringEntry>(fEntry, text));
}

ToptOptionDescription TdimDepictionOption::Describe(const std::string& group, const std::string& sheet) const
{
    ToptOptionDescription o;
    o.Editor = ToptEditorKind::DimDepiction;
    o.Entry = fEntry;
    o.Caption = fCaption;
    o.Group = group;
    o.Sheet = sheet;
    // A snapshot: variants added after this call are not in the description, so it has to be made
    // again to offer them.
    FillItems(o.Items);
    return o;
}

// --- start

namespace
{
// Gives a crayon its screen colours in two schemas, each with a normal, a selected and a pale
// colour. Only the normal one differs: black in the first, white in "CAD". The selection colour
// and the grey are the same in both.
void SetDimensionColors(Tv2dAttrib& attrib)
{
    attrib.Color->UseSchemas(true);
    attrib.Color->SetColors(0x000000, kvisDefaultSelectionColor, 0x808080, "", true);
    attrib.Color->SetColors(0xFFFFFF, kvisDefaultSelectionColor, 0x808080, "CAD", false);
}

// One pixel on the screen, the print width in millimetres on paper. Help
// lines and gable tops print selected and pale in the screen's colours of
// those variants; dimension lines print black in all.
std::unique_ptr<Tv2dAttrib> DimensionLine(uint8_t style, double printWidth, bool printVariants)
{
    auto line = std::make_unique<Tv2dPrintLineAttrib>("");
    // Mind the argument order: the screen style takes the width before the line style, the print
    // style takes the line style before the width.
    line->ScreenStyle->SetAll(1, style);
    line->PrintStyle->SetAll(style, printWidth);
    SetDimensionColors(*line);
    // Print colours are set apart from the screen's. With three times black, a selected or pale
    // dimension line looks on paper like any other.
    if (printVariants)
        line->PrintColor->SetColors(0x000000, kvisDefaultSelectionColor, 0x808080);
    else
        line->PrintColor->SetColors(0x000000, 0x000000, 0x000000);
    return line;
}

// A text crayon with a height in world units, on screen and on paper alike
// (texts take their height only from such crayons): dimension texts belong
// to the drawing and grow and shrink with it. Bold while selected.
std::unique_ptr<Tv2dAttrib> DimensionText(double height)
{
    auto text = std::make_unique<Tv2dPrintTextAttrib>("");
    auto h = std::make_unique<Tv2dVectorFontHeight>();
    // The same height for all three states, so selecting a text does not change its size or the
    // room it needs.
    h->SetHeights(height, height, height);
    // The crayon takes ownership of the height here; h is empty afterwards.
    text->SetFontHeight(std::move(h));
    // Index 1 is the selected state. It is set for screen and print separately, since each has its
    // own style object.
    text->FontStyle->SetStyle(1, fsBold);
    text->PrintStyle->SetStyle(1, fsBold);
    SetDimensionColors(*text);
    text->PrintColor->SetColor(0x000000, "", true);
    return text;
}
} // namespace

// Creates the crayons that the defaults in DefineEntries refer to by name. The name is the only
// link, so renaming one here means renaming it there too. "Standard", the default of the gable
// symbol, is not among those made here.
void DefineDimensionCrayons()
{
    TvisLineCrayonList& lines = TvisLineCrayonList::Instance();
    lines.AddCrayon(DimensionLine(psDot, 0.25, true), "Maßhilfslinien");
    lines.AddCrayon(DimensionLine(psDash, 0.35, true), "Giebelspitze");
    // The last argument is false for this crayon alone, so it prints black in every state.
    lines.AddCrayon(DimensionLine(psSolid, 0.25, false), "Maßlinie");
    TvisTextCrayonList& texts = TvisTextCrayonList::Instance();
    // Plan texts are half as high again as elevation texts. The heights are in world units: at a
    // scale of 1:50, 0.15 comes out as 0.003 units on paper.
    texts.AddCrayon(DimensionText(0.15), "Maßtext Grundriß");
    texts.AddCrayon(DimensionText(0.1), "Maßtext Ansicht");
}

// Sets up the crayons and the translation before the settings object is first asked for here, so
// the names used by its defaults and its path are already known.
void RegisterDimDepictions()
{
    LogDebug("init dimDepictions");
    DefineDimensionCrayons();
    RegisterOptionTranslation("DimLines", "Bemaßungen");
    // The result is dropped on purpose: the call is there so that the settings exist from the
    // start and not from the first getter on.
    TDimDepictions::Instance();
}

// Gives up the settings object only; the crayons and the option translation registered at the
// start are not withdrawn here.
void UnregisterDimDepictions()
{
    TDimDepictions::Release();
}

} // namespace sy
