/*
 * Defines the tool options with their defaults, reads them back within fixed ranges and describes
 * the page that edits them. DefineEntries must run before the stored values count: until then the
 * radius, size and colour getters answer built-in defaults. Reload takes the stored values in and
 * passes them on to the drawing engine and the screen colours. The snap and pick modes lie beside
 * the options in plain arrays, and two tables give their captions, keys and images.
 */
#include "Tools/tlToolSettings.h"

#include "Views/visColorOptions.h"
#include "v2d/Attribs/v2dCrayons.h"
#include "v2d/v2dReferences.h"

#include <algorithm>

namespace sy
{

namespace
{
// Not owned here: set by Get or SetInstance and cleared when that settings object is destroyed.
TtlToolSettings* gInstance = nullptr;

constexpr TColorRef kSnapGreen = 0x008000;
constexpr TColorRef kGrey = 0x808080;
constexpr TColorRef kSilver = 0xC0C0C0;

// Mode 5 shows the image the module start adds for it.
TtlSnapModeInfo gSnapModes[TtlToolSettings::SnapModeCount] = {
    {"Endpunkte fangen", '1', 92, 0x01},     {"Schnittpunkte fangen", '2', 96, 0x04},
    {"Mittelpunkte fangen", '3', 95, 0x08},  {"Rasterpunkte fangen", '4', 93, 0x40},
    {"Freie Punkte fangen", '5', 97, 0x20},  {"Fußpunkte fangen", '7', -1, 0x10},
    {"Linien fangen", '6', 94, 0x02},
};

// The same keys stand for other modes than in the snap table: '4' is points on edges here but grid
// points there, and lines are on '5' instead of '6'.
const TtlSnapModeInfo kPickModes[TtlToolSettings::PickModeCount] = {
    {"Endpunkte fangen", '1', 92, 0},         {"Schnittpunkte fangen", '2', 96, 0},
    {"Mittelpunkte fangen", '3', 95, 0},      {"Punkte auf Kanten fangen", '4', 107, 0},
    {"Linien fangen", '5', 94, 0},
};
} // namespace

const TtlSnapModeInfo& SnapModeInfo(int mode)
{
    // The argument is the table index, not the key: mode 5 has key '7' and mode 6 has key '6'. An
    // index outside the table takes the nearest row, so -1 gives row 0 and 9 gives row 6.
    return gSnapModes[std::clamp(mode, 0, TtlToolSettings::SnapModeCount - 1)];
}

void SetOrthoSnapImage(int index)
{
    // This write is why the snap table is not const while the pick table is.
    gSnapModes[5].Image = index;
}

const TtlSnapModeInfo& PickModeInfo(int mode)
{
    return kPickModes[std::clamp(mode, 0, TtlToolSettings::PickModeCount - 1)];
}

// --- combos

TtlSnapAreaEntry::TtlSnapAreaEntry(std::string name)
    : ToptFixedComboEntry(std::move(name), {"<Kein>", "Kreisförmig", "Rechteckig"})
{
}

TtlCrossHairEntry::TtlCrossHairEntry(std::string name)
    : ToptFixedComboEntry(std::move(name), {"<Kein>", "Auf Cursor", "Auf gefangenen Punkt"})
{
}

// --- TtlToolSettings

TtlToolSettings::TtlToolSettings(TAccessControl* control) : ToptSYCluster("Tools.Settings", false, control)
{
    // Every mode starts switched on. The modes are no option entries, so a new settings object
    // forgets what the user switched.
    fSnapModes.fill(true);
    fPickModes.fill(true);
}

TtlToolSettings::~TtlToolSettings()
{
    // Another settings object may have been registered meanwhile; only the registered one clears
    // the pointer.
    if (gInstance == this)
        gInstance = nullptr;
}

TtlToolSettings* TtlToolSettings::Instance()
{
    return gInstance;
}

TtlToolSettings& TtlToolSettings::Get()
{
    // Created on the first call only; later calls answer the same object until it is destroyed or
    // SetInstance replaces it.
    if (!gInstance)
        gInstance = ToptAppBase::Instance().CreateCluster<TtlToolSettings>();
    return *gInstance;
}

void TtlToolSettings::SetInstance(TtlToolSettings* settings)
{
    gInstance = settings;
}

void TtlToolSettings::DefineEntries()
{
    AddInteger("GripSize", 3);
    AddInteger("SnapRadius", 10);
    AddInteger("FreeSnapRadius", 4);
    AddBoolean("StickySnap", true);
    auto area = std::make_unique<TtlSnapAreaEntry>("SnapArea");
    // Index 0 is "<Kein>", so no snap area is drawn by default; the cross hair below starts the
    // same way.
    area->SetItemIndex(0);
    AddEntry(std::move(area));
    fSnapColor = std::make_unique<Tv2dColor>(true);
    fSnapColor->SetColors(kSnapGreen, kSnapGreen, kSnapGreen, "", true);
    // Writes the colour under the prefix "SnapColor", the same one Reload reads it with; the two
    // must stay equal, as must those of "CrossHairColor".
    fSnapColor->WriteOptions(WorkingGroup(), "SnapColor");
    AddBoolean("DisplayCoords", true);
    auto cross = std::make_unique<TtlCrossHairEntry>("CrossHair");
    cross->SetItemIndex(0);
    AddEntry(std::move(cross));
    fCrossHairColor = std::make_unique<Tv2dColor>(true);
    fCrossHairColor->SetColors(kGrey, kGrey, kGrey, "", true);
    // The cross hair has a second set of colours under "CAD", silver instead of grey.
    fCrossHairColor->SetColors(kSilver, kSilver, kSilver, "CAD", false);
    fCrossHairColor->WriteOptions(WorkingGroup(), "CrossHairColor");
    AddInteger("PickRadius", 4);
    AddBoolean("StickyPick", true);
    AddBoolean("AutoFillControls", false);
}

void TtlToolSettings::Reload(bool notify)
{
    // The base class goes first, so that the grip size passed to the engine further down comes
    // from the reloaded entries.
    ToptSYCluster::Reload(notify);
    // The colour objects exist only once DefineEntries has run, and a reload may come before that.
    if (fSnapColor)
        fSnapColor->ReadOptions(WorkingGroup(), "SnapColor");
    if (fCrossHairColor)
        fCrossHairColor->ReadOptions(WorkingGroup(), "CrossHairColor");
    // the engine draws grips and points at this size
    if (Tv2dGlobals::Exists())
        Tv2dGlobals::Instance().SetPointSize(GetGripSize());
    // the views take the grip size and snap colours with the screen colours
    if (TvisColorOptions* colors = TvisColorOptions::Instance())
        colors->Reload(true);
}

int TtlToolSettings::Ranged(const char* entry, int low, int high, int fallback) const
{
    // A missing entry gives the fallback, a stored value out of range the nearest limit: for the
    // snap radius no entry gives 10, a stored 500 gives 100 and a stored 0 gives 1.
    if (!FindEntry(entry))
        return fallback;
    return std::clamp(GetInteger(entry), low, high);
}

int TtlToolSettings::GetGripSize() const
{
    return Ranged("GripSize", 1, 200, 3);
}

int TtlToolSettings::GetSnapRadius() const
{
    return Ranged("SnapRadius", 1, 100, 10);
}

int TtlToolSettings::GetFreeSnapRadius() const
{
    // Unlike the snap radius, this one may be 0, as may the pick radius.
    return Ranged("FreeSnapRadius", 0, 100, 4);
}

int TtlToolSettings::GetPickRadius() const
{
    return Ranged("PickRadius", 0, 100, 4);
}

int TtlToolSettings::GetSnapArea() const
{
    auto* e = dynamic_cast<ToptCustomComboEntry*>(FindEntry("SnapArea"));
    const int i = e ? e->GetItemIndex() : 0;
    // An index out of range is not clamped but means none: 3 gives 0, not 2. A missing entry, or
    // one that is no combo, gives 0 as well.
    return i >= 0 && i <= 2 ? i : 0;
}

int TtlToolSettings::GetCrossHair() const
{
    auto* e = dynamic_cast<ToptCustomComboEntry*>(FindEntry("CrossHair"));
    const int i = e ? e->GetItemIndex() : 0;
    // Same rule as for the snap area: whatever is not 0, 1 or 2 counts as no cross hair.
    return i >= 0 && i <= 2 ? i : 0;
}

TColorRef TtlToolSettings::GetSnapColor() const
{
    // Before DefineEntries there is no colour object, and the default green stands in.
    return fSnapColor ? fSnapColor->GetColor(0) : kSnapGreen;
}

TColorRef TtlToolSettings::GetCrossHairColor() const
{
    return fCrossHairColor ? fCrossHairColor->GetColor(0) : kGrey;
}

bool TtlToolSettings::GetSnapMode(int mode) const
{
    // The range is tested before the array is touched, so an unknown mode reads as off;
    // SetSnapMode ignores such a mode.
    return mode >= 0 && mode < SnapModeCount && fSnapModes[size_t(mode)];
}

void TtlToolSettings::SetSnapMode(int mode, bool on)
{
    if (mode >= 0 && mode < SnapModeCount)
        fSnapModes[size_t(mode)] = on;
}

bool TtlToolSettings::GetPickMode(int mode) const
{
    return mode >= 0 && mode < PickModeCount && fPickModes[size_t(mode)];
}

void TtlToolSettings::SetPickMode(int mode, bool on)
{
    if (mode >= 0 && mode < PickModeCount)
        fPickModes[size_t(mode)] = on;
}

// Entry names and limits are repeated here by hand. They have to agree with DefineEntries and with
// the ranges in the getters, or the editor would accept a value that the getter then changes.
void TtlToolSettings::BuildPages(ToptPageDescriptions& pages)
{
    // Low and high matter for the integer editors; the other kinds leave both at 0.
    auto option = [](ToptEditorKind kind, const char* entry, const char* caption, const char* group,
                     const char* sheet, double low = 0, double high = 0)
    {
        ToptOptionDescription o;
        o.Editor = kind;
        o.Entry = entry;
        o.Caption = caption;
        o.Group = group;
        o.Sheet = sheet;
        o.Min = low;
        o.Max = high;
        return o;
    };
    ToptPageDescription page;
    page.ClusterPath = fPath;
    page.Options.push_back(option(ToptEditorKind::Integer, "GripSize", "Griffgröße", "Griffe", "Griffe", 1, 200));
    page.Options.push_back(
        option(ToptEditorKind::Integer, "SnapRadius", "Fangradius", "Fangradien", "Punktfang", 1, 100));
    page.Options.push_back(
        option(ToptEditorKind::Integer, "FreeSnapRadius", "Freifangradius", "Fangradien", "Punktfang", 0, 100));
    page.Options.push_back(
        option(ToptEditorKind::CheckBox, "StickySnap", "\"Klebende\" Fangmodi", "Fangmodi", "Punktfang"));
    ToptOptionDescription area =
        option(ToptEditorKind::Enumeration, "SnapArea", "Fangbereich", "Darstellung", "Punktfang");
    // Same texts in the same order as in TtlSnapAreaEntry, since the position is the number
    // GetSnapArea answers. The cross hair list below follows TtlCrossHairEntry likewise.
    area.Items = {"<Kein>", "Kreisförmig", "Rechteckig"};
    page.Options.push_back(area);
    // The entry name starts with the prefix given to WriteOptions, so renaming that prefix means
    // changing it here too.
    ToptOptionDescription snapColor =
        option(ToptEditorKind::Color, "SnapColorNormalColor", "Fangbereichsfarbe", "Darstellung", "Punktfang");
    snapColor.SchemaDependent = true;
    page.Options.push_back(snapColor);
    page.Options.push_back(
        option(ToptEditorKind::CheckBox, "DisplayCoords", "Koordinaten anzeigen", "Darstellung", "Punktfang"));
    ToptOptionDescription cross =
        option(ToptEditorKind::Enumeration, "CrossHair", "Fadenkreuz", "Fadenkreuz", "Punktfang");
    cross.Items = {"<Kein>", "Auf Cursor", "Auf gefangenen Punkt"};
    page.Options.push_back(cross);
    ToptOptionDescription crossColor =
        option(ToptEditorKind::Color, "CrossHairColorNormalColor", "Farbe", "Fadenkreuz", "Punktfang");
    crossColor.SchemaDependent = true;
    page.Options.push_back(crossColor);
    page.Options.push_back(
        option(ToptEditorKind::Integer, "PickRadius", "Fangradius", "Fangradien", "Objektfang", 0, 100));
    page.Options.push_back(
        option(ToptEditorKind::CheckBox, "StickyPick", "\"Klebende\" Fangmodi", "Fangmodi", "Objektfang"));
    page.Options.push_back(option(ToptEditorKind::CheckBox, "AutoFillControls", "Werte automatisch setzen",
                                  "Eingabefelder", "Eingabefelder"));
    pages.push_back(std::move(page));
}

} // namespace sy
