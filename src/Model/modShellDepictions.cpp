/*
 * Holds the display options of walls and 2D shells and applies them to drawing objects. In both
 * clusters DefineEntries creates the entries with their defaults, FillDepictionPage describes
 * editors for them under the same keys, and the reading methods pick the work list of a variant
 * through SelectDepiction. Line, fill and text options store crayon names, which the crayon lists
 * apply to the object. The clusters are shared instances that register themselves on construction,
 * and RegisterShellDepictions connects them to the painters through callbacks.
 */
#include "Model/modShellDepictions.h"

#include "Model/modShellViews.h"
#include "Model/modShells2D.h"
#include "Model/modWall.h"
#include "Options/optObjects.h"
#include "Options/optTranslation.h"
#include "Options/optWorkList.h"
#include "Utils/utlTraceLog.h"
#include "Views/visCrayons.h"
#include "v2d/Attribs/v2dColors.h"
#include "v2d/v2dObjects.h"
#include "v2d/v2dPolyHatch.h"

#include <cmath>

namespace sy
{

namespace
{
// These pointers do not own the clusters; the constructors set them and the destructors clear
// them.
TWallDepictions* gWalls = nullptr;
TShellDepictions* gShells = nullptr;

// Red sits in the lowest byte: Rgb(255, 128, 0) is 255 + 128 * 256 = 33023. Parts are not clamped,
// so each must lie within 0 to 255 or it spills into its neighbour.
constexpr TColorRef Rgb(int r, int g, int b)
{
    return static_cast<TColorRef>(r | (g << 8) | (b << 16));
}

// Pi / 3, as the angles of the wall entries are held in radians.
constexpr double kSixtyDegrees = 1.0471975511965979;

// The names are a snapshot; a crayon added later shows up when the page is described again.
std::vector<std::string> CrayonNames(TvisCrayonList& list)
{
    std::vector<std::string> names;
    list.AddCrayonNames(names);
    return names;
}

// One editor of a depiction page.
struct TEditor
{
    // Borrowed, so an editor must not outlive its page. The helpers below all end in Add, which
    // appends, so the order of calls is the order of the options.
    ToptPageDescription& Page;
    void Add(ToptEditorKind kind, const char* entry, const char* caption, const char* group, const char* sheet,
             double min = 0, double max = 0, double step = 1, int decimals = 0, const char* unit = "",
             std::vector<std::string> items = {})
    {
        ToptOptionDescription o;
        o.Editor = kind;
        o.Entry = entry;
        o.Caption = caption;
        o.Group = group;
        o.Sheet = sheet;
        o.Min = min;
        o.Max = max;
        o.Step = step;
        o.Decimals = decimals;
        o.Unit = unit;
        o.Items = std::move(items);
        Page.Options.push_back(std::move(o));
    }
    void Check(const char* entry, const char* caption, const char* group, const char* sheet)
    {
        Add(ToptEditorKind::CheckBox, entry, caption, group, sheet);
    }
    // The minimum is fixed at 0 and the numbers come as step, maximum, decimals, unlike Add, which
    // takes minimum, maximum, step. A call ending in 0.001, 100, 3 means steps of 0.001 up to 100
    // with three decimals.
    void Metric(const char* entry, const char* caption, const char* group, const char* sheet, double step,
                double max, int decimals)
    {
        Add(ToptEditorKind::Metric, entry, caption, group, sheet, 0, max, step, decimals, "m");
    }
    void Crayon(TvisCrayonList& list, const char* entry, const char* group, const char* sheet)
    {
        // The kind follows from the identity of the list, compared by address. Whatever is neither
        // the line nor the fill list is treated as a text list, so a new kind of list needs its
        // own case here.
        const ToptEditorKind kind = &list == &TvisLineCrayonList::Instance()   ? ToptEditorKind::LineCrayon
                                    : &list == &TvisFillCrayonList::Instance() ? ToptEditorKind::FillCrayon
                                                                               : ToptEditorKind::TextCrayon;
        Add(kind, entry, "", group, sheet, 0, 0, 1, 0, "", CrayonNames(list));
    }
    // the colour entries hold colours, not texts: the colour panel edits them
    void Color(const char* entry, const char* group, const char* sheet)
    {
        Add(ToptEditorKind::Color, entry, "Farbe", group, sheet);
    }
};

// A missing entry and an entry of another class both fail the cast and give the fallback.
TColorRef ColorOf(ToptEntry* entry, TColorRef fallback)
{
    auto* color = dynamic_cast<Tv2dColorEntry*>(entry);
    return color != nullptr ? color->Value : fallback;
}
} // namespace

// --- change flag entry

TWallChangeFlagEntry::TWallChangeFlagEntry(std::string name)
    : ToptFixedComboEntry(
          std::move(name),
          {"nicht anzeigen", "wenn Wand automatisch geändert", "wenn Elementierung nicht mehr aktuell"}, 2)
{
}

// --- walls

TWallDepictions::TWallDepictions() : TDepictions("Depiction.Walls")
{
    // The first instance becomes the shared one. A further instance leaves the pointer alone, and
    // the test in the destructor keeps its end from clearing the pointer to the first.
    if (gWalls == nullptr)
        gWalls = this;
}

TWallDepictions::~TWallDepictions()
{
    if (gWalls == this)
        gWalls = nullptr;
}

// Relies on CreateCluster running the constructor, which sets gWalls; the pointer is read again
// afterwards instead of using a returned object.
TWallDepictions& TWallDepictions::Instance()
{
    if (gWalls == nullptr)
        ToptAppBase::Instance().CreateCluster<TWallDepictions>();
    return *gWalls;
}

// Lets callers ask for the cluster without creating it, which Instance would do.
bool TWallDepictions::Exists() noexcept
{
    return gWalls != nullptr;
}

// Keys are matched by their exact text with the page, the reading methods and the Apply methods,
// so a key such as "Ouline3D" or "DimSlotsHorozontal" has to change in all places together. The
// entries of the base class follow after the wall's own.
void TWallDepictions::DefineEntries()
{
    // ShowChangeFlag falls back on this switch when "WallChangeFlags" is not available as a flag
    // entry.
    AddBoolean("ShowAutoChangeFlags", true);
    AddDouble("AutoChangeFlagSize", 0.2);
    AddEntry(std::make_unique<Tv2dColorEntry>("AutoChangeFlagColor", Rgb(255, 0, 0)));
    AddString("FloorBoundary", "Umrandung");
    AddString("HiddenBoundary", "Verdeckte Kanten");
    AddString("FloorFilling", "Wandgrundriß");
    AddString("WallNumberFont", "Wandbeschriftung");
    // Starts with the same crayon as "WallNumberFont" but is a separate entry, so sections can be
    // lettered differently.
    AddString("SectionWallNumberFont", "Wandbeschriftung");
    AddBoolean("AlignedWallNumber", true);
    AddDouble("DirectionHeight", 0.25);
    AddDouble("DirectionTextDist", 0.0);
    AddDouble("SectionDirectionHeight", 0.25);
    // The full opening angle; GetDirectionHalfAngleTan halves it.
    AddDouble("DirectionOpeningAngle", kSixtyDegrees);
    AddDouble("SectionDirectionAngle", kSixtyDegrees);
    AddBoolean("DirectionOnEdge", false);
    AddBoolean("SectionDirectionOnEdge", false);
    AddBoolean("ShowGapsInFloorView", true);
    AddString("DirectionBoundary", "Umrandung");
    AddString("DirectionFilling", "Standard");
    AddString("ElevationBoundary", "Umrandung");
    AddString("ElevationFilling", "Wandansicht");
    AddString("HiddenElevationEdges", "Verdeckte Kanten");
    AddBoolean("WallNumberInDirection", false);
    AddDouble("FloorElevationScale", 0.5);
    AddBoolean("DimSlotsVertical", true);
    AddBoolean("DimSlotsHorozontal", true);
    AddString("SlotDimDepiction", "Standard");
    AddDouble("SlotDimDistance", 0.2);
    AddString("MiterAngleCrayon", "Standard");
    AddDouble("DistanceToWall", 0.05);
    AddDouble("TextDistance", 0.01);
    AddBoolean("ShowMiterAngles", true);
    AddBoolean("MiterAnglesAgainstLateral", true);
    AddString("MiterArcCrayon", "Standard");
    AddBoolean("ShowMiterArcs", true);
    AddDouble("MiterArcRadius", 0.1);
    AddBoolean("ShowOpeningsInSection", true);
    AddEntry(std::make_unique<TWallChangeFlagEntry>("WallChangeFlags"));
    AddBoolean("Ouline3D", false);
    AddEntry(std::make_unique<Tv2dColorEntry>("Outline3DColor", Rgb(255, 128, 0)));
    AddBoolean("ShowLayers", false);
    AddString("LayerCrayon", "Schichtgrenzen");
    AddBoolean("DepictGaps", true);
    AddString("GapFillCrayon", "Wandansicht");
    AddString("GapLineCrayon", "Umrandung");
    AddString("InterlockVoidCrayon", "Wandansicht");
    AddBoolean("FillInterlockVoids", false);
    AddBoolean("ShadeInterlocks", false);
    // Stored as a positive percentage; ApplyFloorFill turns the sign around.
    AddInteger("InterlockShade", 20);
    AddBoolean("Fill3D", true);
    AddEntry(std::make_unique<Tv2dColorEntry>("Fill3DColor", Rgb(210, 210, 210)));
    TDepictions::DefineEntries();
}

// Builds the editors from the outside in: sheet, group, then entry. Editors belong together
// through equal group and sheet texts, which is why the longer captions are held in variables.
// "ShowAutoChangeFlags" and "FloorElevationScale" are defined as entries but get no editor here.
void TWallDepictions::FillDepictionPage(ToptPageDescription& page)
{
    TvisCrayonList& lines = TvisLineCrayonList::Instance();
    TvisCrayonList& fills = TvisFillCrayonList::Instance();
    TvisCrayonList& texts = TvisTextCrayonList::Instance();
    TEditor e{page};
    const char* floor = "Grundriss";
    const char* section = "Teilgrundriss";
    const char* elevation = "Ansicht";
    const char* threeD = "3D-Darstellung";
    const char* direction = "Ansichtsrichtungdreieck";
    const char* changes = "Automatische Änderungen";
    const char* slots = "Schlitze im Grundrißausschnitt bemaßen";
    const char* miter = "Gehrungswinkel";
    e.Crayon(lines, "FloorBoundary", "Darstellung", floor);
    e.Crayon(fills, "FloorFilling", "Darstellung", floor);
    e.Crayon(lines, "HiddenBoundary", "Verdeckte Kanten", floor);
    e.Check("ShowGapsInFloorView", "Anschlußfugen darstellen", "Darstellung", floor);
    e.Check("ShadeInterlocks", "Einzahnungen schattieren", "Einzahnungen", floor);
    e.Add(ToptEditorKind::Integer, "InterlockShade", "Abschattung", "Einzahnungen", floor, 0, 100, 1, 0, "%");
    e.Crayon(texts, "WallNumberFont", "Beschriftung", floor);
    e.Check("AlignedWallNumber", "Ausgerichteter Text", "Beschriftung", floor);
    e.Check("WallNumberInDirection", "Text im Ansichtsrichtungsdreieck", "Beschriftung", floor);
    e.Add(ToptEditorKind::Metric, "DirectionHeight", "Höhe", direction, floor, 0, 10, 0.1, 0, "m");
    e.Add(ToptEditorKind::Metric, "DirectionTextDist", "Textabstand", direction, floor, 0, 10, 0.1, 0, "m");
    // held in radians like every angle, shown in degrees
    e.Add(ToptEditorKind::Metric, "DirectionOpeningAngle", "Öffnungswinkel", direction, floor, 0, 90, 1, 0, "°");
    e.Check("DirectionOnEdge", "Auf Kante platzieren", direction, floor);
    e.Crayon(lines, "DirectionBoundary", direction, floor);
    e.Crayon(fills, "DirectionFilling", direction, floor);
    // The temporary entry serves for its item texts alone, so the page offers the same texts in
    // the same order as the stored entry. ShowChangeFlag depends on that order.
    e.Add(ToptEditorKind::Enumeration, "WallChangeFlags", "Änderungsflagge", changes, floor, 0, 0, 1, 0, "",
          TWallChangeFlagEntry("WallChangeFlags").Items());
    e.Metric("AutoChangeFlagSize", "Flaggengrösse", changes, floor, 0.001, 100, 3);
    e.Color("AutoChangeFlagColor", changes, floor);

    e.Crayon(texts, "SectionWallNumberFont", "Beschriftung", section);
    e.Metric("SectionDirectionHeight", "Höhe", direction, section, 0.001, 100, 3);
    // held in radians like every angle, shown in degrees
    e.Add(ToptEditorKind::Metric, "SectionDirectionAngle", "Öffnungswinkel", direction, section, 0, 90, 1, 0, "°");
    e.Check("SectionDirectionOnEdge", "Auf Kante platzieren", direction, section);

    e.Crayon(lines, "ElevationBoundary", "Darstellung", elevation);
    e.Crayon(fills, "ElevationFilling", "Darstellung", elevation);
    e.Crayon(lines, "HiddenElevationEdges", "Verdeckte Kanten", elevation);
    e.Check("FillInterlockVoids", "Füllen", "Einzahnungen", elevation);
    e.Crayon(fills, "InterlockVoidCrayon", "Einzahnungen", elevation);
    e.Check("DepictGaps", "Stoßfugen darstellen", "Stoßfugen", elevation);
    e.Crayon(lines, "GapLineCrayon", "Stoßfugen", elevation);
    e.Crayon(fills, "GapFillCrayon", "Stoßfugen", elevation);
    e.Check("ShowOpeningsInSection", "Öffnungen im Teilgrundriß darstellen", "Darzustellende Elemente", elevation);
    e.Check("ShowLayers", "Schichtverteilung", "Darzustellende Elemente", elevation);
    e.Crayon(lines, "LayerCrayon", "Darzustellende Elemente", elevation);
    e.Check("DimSlotsVertical", "Vertikal bemaßen", slots, elevation);
    e.Check("DimSlotsHorozontal", "Horizontal bemaßen", slots, elevation);
    e.Add(ToptEditorKind::DimDepiction, "SlotDimDepiction", "Bemaßungsdarstellung", slots, elevation);
    e.Metric("SlotDimDistance", "Maßlinienabstand", slots, elevation, 0.01, 100, 3);
    e.Check("ShowMiterAngles", "Winkel anzeigen", miter, elevation);
    e.Check("MiterAnglesAgainstLateral", "Winkel gegen Laterale", miter, elevation);
    e.Crayon(texts, "MiterAngleCrayon", miter, elevation);
    e.Metric("DistanceToWall", "Abstand zur Wand", miter, elevation, 0.001, 100, 3);
    e.Check("ShowMiterArcs", "Winkelbogen darstellen", miter, elevation);
    e.Crayon(lines, "MiterArcCrayon", miter, elevation);
    e.Metric("MiterArcRadius", "Winkelbogenradius", miter, elevation, 0.001, 1000, 3);
    e.Metric("TextDistance", "Textabstand", miter, elevation, 0.001, 1000, 3);

    // The same caption names both the group and the sheet here.
    e.Check("Ouline3D", "3D-Umrandung", threeD, threeD);
    e.Color("Outline3DColor", threeD, threeD);
    e.Check("Fill3D", "3D-Darstellung füllen", "3D-Darstellung wenn nicht elementiert", threeD);
    e.Color("Fill3DColor", "3D-Darstellung wenn nicht elementiert", threeD);
}

// The variant is looked up on each call, so one cluster can serve objects with different variants
// in turn.
bool TWallDepictions::Boolean(const std::string& variant, const char* key)
{
    return SelectDepiction(variant).GetBoolean(key);
}

double TWallDepictions::Double(const std::string& variant, const char* key)
{
    return SelectDepiction(variant).GetDouble(key);
}

// Colours have an entry class of their own, so they are fetched through FindEntry and a cast
// instead of a typed getter.
TColorRef TWallDepictions::Color(const std::string& variant, const char* key, TColorRef fallback)
{
    return ColorOf(SelectDepiction(variant).FindEntry(key), fallback);
}

// The text starts empty, so an entry that GetString does not fill yields an empty string.
std::string TWallDepictions::Text(const std::string& variant, const char* key)
{
    std::string text;
    SelectDepiction(variant).GetString(key, text);
    return text;
}

// The option holds a crayon's name, not its properties. It is read again on each call, so a
// changed choice takes effect the next time the object is drawn.
void TWallDepictions::ApplyLine(const std::string& variant, const char* key, Tv2dObject& object)
{
    TvisLineCrayonList::Instance().ApplyCrayon(Text(variant, key), object);
}

void TWallDepictions::ApplyFill(const std::string& variant, const char* key, Tv2dObject& object)
{
    TvisFillCrayonList::Instance().ApplyCrayon(Text(variant, key), object);
}

void TWallDepictions::ApplyText(const std::string& variant, const char* key, Tv2dObject& object)
{
    TvisTextCrayonList::Instance().ApplyCrayon(Text(variant, key), object);
}

// Boundary and filling go onto the same hatch, and the shade comes last as a shift of its colour
// blend. With the default of 20 the call is SetShifts(-20, 0). Outside interlocks, or with shading
// switched off, the blend is not touched.
void TWallDepictions::ApplyFloorFill(const std::string& variant, Tv2dPolyHatch& hatch, bool interlock)
{
    ApplyLine(variant, "FloorBoundary", hatch);
    ApplyFill(variant, "FloorFilling", hatch);
    ToptWorkList& list = SelectDepiction(variant);
    if (interlock && list.GetBoolean("ShadeInterlocks"))
        hatch.GetColorBlend().SetShifts(-list.GetInteger("InterlockShade"), 0);
}

void TWallDepictions::ApplyFloorBoundary(const std::string& variant, Tv2dObject& object)
{
    ApplyLine(variant, "FloorBoundary", object);
}

void TWallDepictions::ApplyHiddenBoundary(const std::string& variant, Tv2dObject& object)
{
    ApplyLine(variant, "HiddenBoundary", object);
}

// Serves closed bodies, which need outline and filling together; ApplyElevationBoundary gives the
// same outline to an object without filling.
void TWallDepictions::ApplyElevationBody(const std::string& variant, Tv2dPolyHatch& hatch)
{
    ApplyLine(variant, "ElevationBoundary", hatch);
    ApplyFill(variant, "ElevationFilling", hatch);
}

void TWallDepictions::ApplyElevationBoundary(const std::string& variant, Tv2dObject& object)
{
    ApplyLine(variant, "ElevationBoundary", object);
}

void TWallDepictions::ApplyHiddenElevationEdges(const std::string& variant, Tv2dObject& object)
{
    ApplyLine(variant, "HiddenElevationEdges", object);
}

void TWallDepictions::ApplyDirectionBoundary(const std::string& variant, Tv2dObject& object)
{
    ApplyLine(variant, "DirectionBoundary", object);
}

// Together with ApplyDirectionBoundary this dresses the triangle that shows the viewing direction;
// its size and angle come from separate entries.
void TWallDepictions::ApplyDirectionFilling(const std::string& variant, Tv2dObject& object)
{
    ApplyFill(variant, "DirectionFilling", object);
}

void TWallDepictions::ApplyWallNumberFont(const std::string& variant, Tv2dObject& object)
{
    ApplyText(variant, "WallNumberFont", object);
}

void TWallDepictions::ApplySectionWallNumberFont(const std::string& variant, Tv2dObject& object)
{
    ApplyText(variant, "SectionWallNumberFont", object);
}

void TWallDepictions::ApplyGapFill(const std::string& variant, Tv2dObject& object)
{
    ApplyFill(variant, "GapFillCrayon", object);
}

void TWallDepictions::ApplyGapLine(const std::string& variant, Tv2dObject& object)
{
    ApplyLine(variant, "GapLineCrayon", object);
}

// Applies the crayon whatever "FillInterlockVoids" says; whether voids are filled is for the
// caller to ask.
void TWallDepictions::ApplyInterlockVoidFill(const std::string& variant, Tv2dObject& object)
{
    ApplyFill(variant, "InterlockVoidCrayon", object);
}

// Hands out a name instead of dressing an object. The stored text is normalized first and the
// result then resolved, and any previous content of handle is overwritten.
void TWallDepictions::GetLayerCrayon(const std::string& variant, std::string& handle)
{
    TvisCrayonList& lines = TvisLineCrayonList::Instance();
    handle = lines.ResolveCrayonName(lines.NormalizeCrayonName(Text(variant, "LayerCrayon")));
}

// Multiplied by the triangle's height this gives half its base. With the defaults, 60 degrees and
// 0.25 m, it is tan(30°) = 0.577, so half the base is about 0.144 m.
double TWallDepictions::GetDirectionHalfAngleTan(const std::string& variant)
{
    return std::tan(Double(variant, "DirectionOpeningAngle") / 2);
}

// Within the page's range of 0 to 90 degrees the result runs from 0 to 1, the latter from
// tan(45°).
double TWallDepictions::GetSectionDirectionHalfAngleTan(const std::string& variant)
{
    return std::tan(Double(variant, "SectionDirectionAngle") / 2);
}

// The fallback repeats the default from DefineEntries, as in the two colour getters below; change
// both together.
TColorRef TWallDepictions::GetAutoChangeFlagColor(const std::string& variant)
{
    return Color(variant, "AutoChangeFlagColor", Rgb(255, 0, 0));
}

TColorRef TWallDepictions::GetOutline3DColor(const std::string& variant)
{
    return Color(variant, "Outline3DColor", Rgb(255, 128, 0));
}

TColorRef TWallDepictions::GetFill3DColor(const std::string& variant)
{
    return Color(variant, "Fill3DColor", Rgb(210, 210, 210));
}

std::string TWallDepictions::GetSlotDimDepiction(const std::string& variant)
{
    return Text(variant, "SlotDimDepiction");
}

// The mode is the index of the chosen item in TWallChangeFlagEntry, so reordering its texts would
// change what is shown. Mode 2 includes mode 1: a wall not changed automatically whose
// elementation is out of date is flagged in mode 2 but not in mode 1.
bool TWallDepictions::ShowChangeFlag(const std::string& variant, bool changedAutomatically,
                                     bool elementationCurrent)
{
    ToptWorkList& list = SelectDepiction(variant);
    int mode;
    if (auto* entry = dynamic_cast<TWallChangeFlagEntry*>(list.FindEntry("WallChangeFlags")))
        mode = entry->GetItemIndex();
    else
        mode = list.GetBoolean("ShowAutoChangeFlags") ? 1 : 0;
    switch (mode)
    {
    case 1:
        return changedAutomatically;
    case 2:
        return changedAutomatically || !elementationCurrent;
    // Covers index 0, "nicht anzeigen", and an index outside the list.
    default:
        return false;
    }
}

// --- 2D shells

TShellDepictions::TShellDepictions() : TDepictions("Depiction.Shells")
{
    // Same rule as for the walls: the first instance is the shared one, and its destructor alone
    // clears the pointer.
    if (gShells == nullptr)
        gShells = this;
}

TShellDepictions::~TShellDepictions()
{
    if (gShells == this)
        gShells = nullptr;
}

// Creates the cluster on first use, so code that must not bring it to life has to ask Exists
// first.
TShellDepictions& TShellDepictions::Instance()
{
    if (gShells == nullptr)
        ToptAppBase::Instance().CreateCluster<TShellDepictions>();
    return *gShells;
}

bool TShellDepictions::Exists() noexcept
{
    return gShells != nullptr;
}

void TShellDepictions::DefineEntries()
{
    AddString("FloorContour", "Standard");
    AddString("FloorFilling", "Standard");
    // Off by default, so shells are left out of the joint outlines until their variant switches
    // this on.
    AddBoolean("UniteBoundary", false);
    AddBoolean("DepictDirection", true);
    AddInteger("DirectionAngle", 60);
    AddEntry(std::make_unique<Tv2dColorEntry>("3DColor", Rgb(255, 255, 255)));
    AddBoolean("Depict3D", true);
    TDepictions::DefineEntries();
}

// The empty sheet name puts all editors on one undivided page. "DepictDirection", "DirectionAngle"
// and "Depict3D" keep their entries but are not offered here.
void TShellDepictions::FillDepictionPage(ToptPageDescription& page)
{
    TEditor e{page};
    e.Crayon(TvisLineCrayonList::Instance(), "FloorContour", "Darstellung", "");
    e.Crayon(TvisFillCrayonList::Instance(), "FloorFilling", "Darstellung", "");
    e.Check("UniteBoundary", "Kontur vereinigen", "Darstellung", "");
    e.Color("3DColor", "3D-Ansicht", "");
}

// The variant is selected once and both names are read before either crayon is applied to the
// object.
void TShellDepictions::ApplyFloorContourAndFilling(const std::string& variant, Tv2dObject& hatch)
{
    ToptWorkList& list = SelectDepiction(variant);
    std::string line, fill;
    list.GetString("FloorContour", line);
    list.GetString("FloorFilling", fill);
    TvisLineCrayonList::Instance().ApplyCrayon(line, hatch);
    TvisFillCrayonList::Instance().ApplyCrayon(fill, hatch);
}

// For objects that need the outline alone; their filling is left as it was.
void TShellDepictions::ApplyFloorContour(const std::string& variant, Tv2dObject& object)
{
    std::string line;
    SelectDepiction(variant).GetString("FloorContour", line);
    TvisLineCrayonList::Instance().ApplyCrayon(line, object);
}

bool TShellDepictions::GetUniteBoundary(const std::string& variant)
{
    return SelectDepiction(variant).GetBoolean("UniteBoundary");
}

bool TShellDepictions::GetDepict3D(const std::string& variant)
{
    return SelectDepiction(variant).GetBoolean("Depict3D");
}

// White is both the default and the answer when the entry is missing or holds no colour.
TColorRef TShellDepictions::Get3DColor(const std::string& variant)
{
    return ColorOf(SelectDepiction(variant).FindEntry("3DColor"), Rgb(255, 255, 255));
}

// Must run before 2D shells can unite: TmodJointShells admits a shell when the uniting callback
// installed here says yes.
void RegisterShellDepictions()
{
    LogDebug("init modShellDepictions");
    RegisterOptionTranslation("Shells", "Wandschalen");
    // Creates the cluster now, because the callbacks below ask Exists and do not create it
    // themselves.
    TShellDepictions::Instance();
    // What the painters of 2D shells and part views ask of the depictions:
    // without these answers 2D shells keep the engine's default crayons,
    // never unite their outlines and part views ignore the edge placement.
    TShell2DCrayonSeams crayons;
    // Existence is tested at the time of the call, since the callback can still be installed after
    // the cluster has been destroyed. The object then keeps the crayons it has.
    crayons.ApplyFloorContourAndFilling = [](const std::string& variant, Tv2dObject& object)
    {
        if (TShellDepictions::Exists())
            TShellDepictions::Instance().ApplyFloorContourAndFilling(variant, object);
    };
    crayons.ApplyFloorContour = [](const std::string& variant, Tv2dObject& object)
    {
        if (TShellDepictions::Exists())
            TShellDepictions::Instance().ApplyFloorContour(variant, object);
    };
    SetShell2DCrayonSeams(crayons);
    // The variant is taken from the individual shell, so shells of the same floor can give
    // different answers.
    SetShellUnitesBoundary(
        [](TmodShell2D& shell)
        {
            return TShellDepictions::Exists() &&
                   TShellDepictions::Instance().GetUniteBoundary(shell.DepictionName());
        });
    // The wall cluster is not created in this function, so the answer is false until something
    // else has called TWallDepictions::Instance.
    SetSectionDirectionOnEdge(
        [](TWall& wall)
        {
            if (!TWallDepictions::Exists())
                return false;
            std::string variant;
            wall.GetDepiction(variant);
            return TWallDepictions::Instance().GetSectionDirectionOnEdge(variant);
        });
}

} // namespace sy
