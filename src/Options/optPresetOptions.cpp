/*
 * Defines two option clusters, one with preset values for walls, miters and lintels and one with a
 * single switch for level values. Each cluster declares its entries with their defaults and
 * separately describes a page whose options refer back to those entries by name under the
 * cluster's path. The preset cluster also passes notifications on to clients that can reset their
 * shell connections. Both are reached through a shared instance holder, which their destructors
 * tell to forget them, and RegisterPresetOptions requests both instances at start.
 */
#include "Options/optPresetOptions.h"

#include "Options/optClusterSlot.h"
#include "Options/optTranslation.h"
#include "Utils/utlTraceLog.h"

namespace sy
{

namespace
{

// One line of the preset page table, copied field by field into an option description. The texts
// are plain pointers, which suits the string literals used here because they live as long as the
// program.
struct TOptionRow
{
    ToptEditorKind Editor;
    const char* Entry;
    const char* Caption;
    const char* Group;
    const char* Sheet;
    double Min, Max, Step;
    int Decimals;
    const char* Unit;
};

} // namespace

TPresetOptions::TPresetOptions(TAccessControl* control)
    : ToptSYNotificationCluster("Common.Preset", false, control)
{
}

TPresetOptions::~TPresetOptions()
{
    // Keeps the holder from handing out this object after its destruction.
    ToptClusterInstance<TPresetOptions>::Forget(this);
}

TPresetOptions& TPresetOptions::Instance()
{
    return ToptClusterInstance<TPresetOptions>::Instance();
}

// Lets a caller look for the cluster without demanding one; the result is a pointer, so test it
// for null before use, unlike the reference from Instance.
TPresetOptions* TPresetOptions::InstanceIfAny() noexcept
{
    return ToptClusterInstance<TPresetOptions>::InstanceIfAny();
}

void TPresetOptions::DefineEntries()
{
    // These names are the keys that the page rows repeat, so a renamed entry must be renamed there
    // too. BaseHeight and Material2Selection have no row in BuildPages and therefore get no editor
    // on this page.
    AddString("MaterialSystem", "");
    AddDouble("WallThickness", 100);
    AddDouble("WallHeight", 2640);
    AddDouble("BaseHeight", 140);
    AddString("DefaultMaterial", "");
    AddBoolean("BaseAsSegment", true);
    AddBoolean("CompensationAsSegment", true);
    AddDouble("VerticalExpansion", 0);
    AddDouble("HorizontalExpansion", 0);
    AddInteger("MinMiterDeviation", 0);
    // The default equals the upper limit of its editor row, 0 to 1000, just as MaxMiterAngle
    // starts at its limit of 90. Lowering a limit in the table means checking the default here.
    AddInteger("MaxMiterDeviation", 1000);
    AddDouble("MinMiterAngle", 0);
    AddDouble("MaxMiterAngle", 90);
    AddBoolean("Material2Selection", false);
    AddBoolean("UseShellMidAxes", false);
    AddInteger("VertLintelGap", 0);
    AddInteger("HorzLintelGap", 0);
    AddInteger("DefaultLintelBearing", 115);
    AddInteger("DefaultLintelBearingLong", 250);
    AddInteger("LintelBearingLengthLimit", 1260);
    AddString("DefaultLintelType", "");
}

void TPresetOptions::BuildPages(ToptPageDescriptions& pages)
{
    using K = ToptEditorKind;
    // Built once, on the first call, and shared by later calls. Columns follow the field order of
    // TOptionRow: editor, entry, caption, group, sheet, minimum, maximum, step, decimals, unit.
    // WallHeight, for example, gets the range 0 to 10000 in "mm", which contains its default of
    // 2640. Check box and text rows carry 0 for both limits.
    static const TOptionRow Rows[] = {
        {K::MaterialSystem, "MaterialSystem", "Steinsystem", "Material", "Material", 0, 0, 1, 0, ""},
        {K::Text, "DefaultMaterial", "Grundstein", "Material", "Material", 0, 0, 1, 0, ""},
        {K::CheckBox, "UseShellMidAxes", "Mittelachse für Wände verwenden", "Allgemein", "Geometrie", 0, 0, 1,
         0, ""},
        {K::Metric, "WallHeight", "Wandhöhe", "Geometrie", "Geometrie", 0, 10000, 0.1, 0, "mm"},
        {K::Metric, "WallThickness", "Wanddicke", "Geometrie", "Geometrie", 0, 10000, 0.1, 0, "mm"},
        {K::Double, "MinMiterAngle", "Kleinster Gehrungswinkel", "Gehrungen", "Geometrie", 0, 90, 0.1, 1,
         "°"},
        {K::Integer, "MinMiterDeviation", "Minimaler Gehrungsabschnitt", "Gehrungen", "Geometrie", 0, 1000, 1,
         0, "mm"},
        {K::Double, "MaxMiterAngle", "Größter Gehrungswinkel", "Gehrungen", "Geometrie", 0, 90, 0.1, 1, "°"},
        {K::Integer, "MaxMiterDeviation", "Maximaler Gehrungsabschnitt", "Gehrungen", "Geometrie", 0, 1000, 1,
         0, "mm"},
        {K::CheckBox, "BaseAsSegment", "Kimmschicht als Segment", "Darstellung", "Darstellung", 0, 0, 1, 0,
         ""},
        {K::CheckBox, "CompensationAsSegment", "Ausgleichsschicht als Segment", "Darstellung", "Darstellung",
         0, 0, 1, 0, ""},
        {K::Metric, "HorizontalExpansion", "Horizontale Aufdehnung", "Automatische Aufdehnung", "Öffnungen",
         0, 100, 0.1, 0, "mm"},
        {K::Metric, "VerticalExpansion", "Vertikale Aufdehnung", "Automatische Aufdehnung", "Öffnungen", 0,
         100, 0.1, 0, "mm"},
        {K::Integer, "HorzLintelGap", "Horizontale Fuge", "Standard Fugen", "Stürze", 0, 100, 1, 0, "mm"},
        {K::Integer, "VertLintelGap", "Vertikale Fuge", "Standard Fugen", "Stürze", 0, 100, 1, 0, "mm"},
        {K::Integer, "DefaultLintelBearing", "Standard Sturzauflager kurz", "Stürze", "Stürze", 0, 1000, 1, 0,
         "mm"},
        {K::Integer, "DefaultLintelBearingLong", "Standard Sturzauflager lang", "Stürze", "Stürze", 0, 1000,
         1, 0, "mm"},
        {K::Integer, "LintelBearingLengthLimit", "Mind. Öffnungsbreite langes Aufl.", "Stürze", "Stürze", 0,
         5000, 1, 0, "mm"},
        {K::Text, "DefaultLintelType", "Standard Sturztyp", "Stürze", "Stürze", 0, 0, 1, 0, ""},
    };
    ToptPageDescription page;
    page.ClusterPath = fPath;
    // Options are appended in table order, so moving a row moves its option within the page
    // description.
    for (const auto& r : Rows)
    {
        ToptOptionDescription o;
        o.Editor = r.Editor;
        o.Entry = r.Entry;
        o.Caption = r.Caption;
        o.Group = r.Group;
        o.Sheet = r.Sheet;
        o.Min = r.Min;
        o.Max = r.Max;
        o.Step = r.Step;
        o.Decimals = r.Decimals;
        o.Unit = r.Unit;
        page.Options.push_back(std::move(o));
    }
    pages.push_back(std::move(page));
}

void TPresetOptions::NotifyClient(TObject* client)
{
    // The cast asks at run time whether the client also implements the reset interface. Clients of
    // other types, and a null client, yield null and are passed over, so mixed clients can be
    // notified alike.
    if (auto* wall = dynamic_cast<IWallShellReset*>(client))
        wall->ResetShellConnections();
}

TLevelOptions::TLevelOptions(TAccessControl* control) : ToptSYCluster("Tools.Levels", false, control) {}

TLevelOptions::~TLevelOptions()
{
    ToptClusterInstance<TLevelOptions>::Forget(this);
}

TLevelOptions& TLevelOptions::Instance()
{
    return ToptClusterInstance<TLevelOptions>::Instance();
}

void TLevelOptions::DefineEntries()
{
    // The only entry of this cluster; the Entry text in BuildPages has to match it.
    AddBoolean("AbsoluteLevels", false);
}

void TLevelOptions::BuildPages(ToptPageDescriptions& pages)
{
    ToptPageDescription page;
    page.ClusterPath = fPath;
    ToptOptionDescription o;
    o.Editor = ToptEditorKind::CheckBox;
    o.Entry = "AbsoluteLevels";
    o.Caption = "Absolute Höhen";
    // No sheet is assigned, so that field keeps whatever a new description starts with, as do the
    // limits and the unit.
    o.Group = "Höhenwerte";
    page.Options.push_back(std::move(o));
    pages.push_back(std::move(page));
}

void RegisterPresetOptions()
{
    LogDebug("init PresetOptions");
    RegisterOptionTranslation("Common", "Allgemein");
    RegisterOptionTranslation("Preset", "Vorgaben");
    RegisterOptionTranslation("Levels", "Höhenwerte");
    // Both calls are made for their effect alone and the returned references are dropped. The
    // captions are registered before the clusters are requested.
    TLevelOptions::Instance();
    TPresetOptions::Instance();
}

} // namespace sy
