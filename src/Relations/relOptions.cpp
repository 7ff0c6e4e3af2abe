/*
 * Defines the settings behind wall joints, wall mitres and object references: their default
 * values, the German-captioned settings pages, the crayons used for drawing them, and getters for
 * the rest of the program. Each cluster is created on first use and kept in a global pointer.
 * DefineEntries fills the cluster's group, BuildPages describes the same entries by key for
 * editing, and the getters look them up by key again, so a key has to be spelt alike in all three.
 * Getters fall back to a fixed value when an entry is missing and convert stored millimetres to
 * metres. Registration creates the clusters at start, and release drops the pointers at the end.
 */
#include "Relations/relOptions.h"
#include "Relations/relCasts.h"

#include "Options/optTranslation.h"
#include "Root/wRelations.h"
#include "Views/visColorOptions.h"
#include "Views/visCrayons.h"
#include "v2d/Attribs/v2dCrayons.h"

#include <cmath>
#include <numbers>

namespace sy
{

namespace
{
// Factor from degrees to radians; 5 * kDegree is about 0.0873.
constexpr double kDegree = std::numbers::pi / 180.0;

// These four pointers do not own their clusters. Instance() fills them on demand, and they are
// cleared either by the cluster's destructor or by ReleaseRelationOptions.
TrelCommonOptions* gCommon = nullptr;
TrelWallJointOptions* gWallJoints = nullptr;
TrelWallMitreOptions* gWallMitres = nullptr;
TrelReferenceOptions* gReferences = nullptr;

// Red sits in the lowest byte and blue in the third, so Rgb(255, 128, 64) gives 0x4080FF. Each
// component must lie in 0 to 255, since a larger one would spill into its neighbour.
constexpr TColorRef Rgb(int r, int g, int b)
{
    return static_cast<TColorRef>(r | (g << 8) | (b << 16));
}

// The codes double as key suffixes: "TorpidGap" plus "GER" is the stored key "TorpidGapGER". Both
// arrays are read with one index, so they must keep the same order and length, and the page loop
// in AddPageOptions has its bound of 3 written out, so a further country needs a change there too.
constexpr const char* kCountries[] = {"GER", "NLD", "FRA"};
constexpr const char* kCountryWords[] = {"deutschen", "niederländischen", "französischen"};
constexpr const char* kConnectionAreaCrayon = "Verbindungsbereich";

std::unique_ptr<Tv2dColor> SchemaColor(TColorRef normal, TColorRef select, TColorRef pale)
{
    auto color = std::make_unique<Tv2dColor>(true);
    color->SetColors(normal, select, pale, "Stavoryn", true);
    return color;
}

// Mind the argument order: step, then max, then min. A call ending in 1, 30, 1 therefore means
// step 1, at most 30, at least 1.
ToptOptionDescription Option(ToptEditorKind editor, const std::string& entry, const std::string& caption,
                             const std::string& group, const std::string& sheet, double step = 1, double max = 0,
                             double min = 0, int decimals = 0, const std::string& unit = "")
{
    ToptOptionDescription o;
    o.Editor = editor;
    o.Entry = entry;
    o.Caption = caption;
    o.Group = group;
    o.Sheet = sheet;
    o.Step = step;
    o.Max = max;
    o.Min = min;
    o.Decimals = decimals;
    o.Unit = unit;
    return o;
}

// Only the first "%s" is replaced, and a pattern without one comes back unchanged. "Standardwerte
// T/X-Verbinder in %s Projekten" with "deutschen" becomes "Standardwerte T/X-Verbinder in
// deutschen Projekten".
std::string FormatWord(const char* pattern, const char* word)
{
    std::string text = pattern;
    const size_t at = text.find("%s");
    if (at != std::string::npos)
        text.replace(at, 2, word);
    return text;
}
} // namespace

// --- combo entries ----------------------------------------------------------------------

TrelFixedComboEntry::TrelFixedComboEntry(std::string name, std::vector<std::string> items, int32_t defaultIndex)
    : ToptComboEntry(std::move(name))
{
    fItems = std::move(items);
    fIndex = defaultIndex;
}

// Generates the constructor and Clone for one combo class. The second argument is the index of the
// preselected item and the rest are the item texts. Clone builds a new object of the same class
// under the same name and then takes over the state through Assign. The order of items matters,
// because getters such as IsGripRound and ReadKeepsGapOnKindChange test the index.
#define SY_REL_COMBO_IMPL(Class, Default, ...)                                                               \
    Class::Class(std::string name) : TrelFixedComboEntry(std::move(name), {__VA_ARGS__}, Default) {}         \
    std::unique_ptr<ToptEntry> Class::Clone() const                                                          \
    {                                                                                                        \
        auto copy = std::make_unique<Class>(Name());                                                         \
        copy->Assign(*this);                                                                                 \
        return copy;                                                                                         \
    }
SY_REL_COMBO_IMPL(TrelEndJointEntry, 0, "Stumpf licht", "Dickere Wand durchgehend", "Dickere Wand stumpf licht",
                  "Mittenhalbierende", "Verzahnt")
SY_REL_COMBO_IMPL(TrelCrossJointEntry, 0, "Stumpf licht", "Dickere Wand durchgehend", "Dickere Wand stumpf licht",
                  "Verzahnt")
SY_REL_COMBO_IMPL(TrelGripShapeEntry, 1, "Quadratisch", "Kreisförmig")
SY_REL_COMBO_IMPL(TrelSelectionModeEntry, 0, "Wände auswählen", "Referenzen auswählen",
                  "Wände und Referenzen auswählen", "Nichts auswählen")
SY_REL_COMBO_IMPL(TrelGapSettingModeEntry, 0, "Stoßfuge beibehalten", "Neuen Standardwert setzen")
#undef SY_REL_COMBO_IMPL

// --- TrelOptions ------------------------------------------------------------------------

TrelOptions::TrelOptions(const std::string& name, TAccessControl* control)
    : ToptSYNotificationCluster("Rules." + name, false, control), fName(name)
{
}

TrelOptions::~TrelOptions() = default;

// Derived clusters call this from their own DefineEntries. GripColor has to exist before
// DefineGripColors runs, because the overrides dereference it, and the crayons come last because
// they need both colours.
void TrelOptions::DefineEntries()
{
    GripColor = std::make_unique<Tv2dColor>(true);
    DefineGripColors();
    AxesColor = SchemaColor(Rgb(0, 0, 128), Rgb(0, 0, 128), Rgb(0, 0, 128));
    // The axes colour is set twice, navy through SchemaColor and then green under the name "CAD".
    AxesColor->SetColors(Rgb(0, 255, 0), Rgb(0, 255, 0), Rgb(0, 255, 0), "CAD");
    GripColor->WriteOptions(WorkingGroup(), "GripColor");
    AxesColor->WriteOptions(WorkingGroup(), "AxesColor");
    AddBoolean("DepictAxes", true);
    AddInteger("GripSize", 11);
    AddEntry(std::make_unique<TrelGripShapeEntry>("GripShape"));
    AddBoolean("DepictConnectionArea", true);
    // The stored text is the name of a crayon, the one RegisterRelationOptions defines under the
    // same constant.
    AddString("ConnectionAreaCrayon", kConnectionAreaCrayon);
    AddInteger("ConnectionAreaSize", 200);
    AddBoolean("ConnectionAreaPickable", true);
    AddBoolean("ConnectionAreaVisible", false);
    AddBoolean("HilightConnection", true);
    DefineCrayons();
}

// The base reload comes first so that the colours are then read from the refreshed group, and the
// crayons are rebuilt last from those colours. The null checks let this run before DefineEntries
// has created the colours.
void TrelOptions::Reload(bool notify)
{
    ToptSYNotificationCluster::Reload(notify);
    if (GripColor)
        GripColor->ReadOptions(WorkingGroup(), "GripColor");
    if (AxesColor)
        AxesColor->ReadOptions(WorkingGroup(), "AxesColor");
    DefineCrayons();
}

// Redefines the grip and axes crayons from the current colours. It does nothing while a colour is
// missing or once the crayon store has shut down, so Instance() is not asked for after that point.
void TrelOptions::DefineCrayons() const
{
    if (!GripColor || !AxesColor || Tv2dCrayons::IsShutDown())
        return;
    Tv2dCrayons& crayons = Tv2dCrayons::Instance();
    // The outline stays 0, which is black, when no general colour options exist.
    TColorRef outline = 0;
    if (TvisColorOptions* colors = TvisColorOptions::Instance())
        outline = colors->GetForegroundColor();
    // The index serves twice: it picks the colour and it numbers the crayon variant, so each
    // variant gets its own colour.
    for (int variant = 0; variant < 3; ++variant)
    {
        crayons.DefineFillCrayon(GripCrayonName(), 1, outline, GripColor->GetColor(variant), variant, 0, 0);
        crayons.DefineLineCrayon(AxesCrayonName(), AxesColor->GetColor(variant), 1, variant, 2);
    }
}

// Builds one page for the cluster. AddPageOptions runs first, so the options of the derived
// cluster stand ahead of the shared display options added below.
void TrelOptions::BuildPages(ToptPageDescriptions& pages)
{
    using K = ToptEditorKind;
    ToptPageDescription page;
    page.ClusterPath = Path();
    AddPageOptions(page);
    const char* d = "Darstellung";
    // The key is the "GripColor" prefix used with WriteOptions and ReadOptions, followed by
    // "NormalColor". Renaming the prefix means changing it in DefineEntries, Reload and here.
    auto color = Option(K::Color, "GripColorNormalColor", "Farbe in Normaldarstellung", "Verbindungsgriffe", d);
    color.SchemaDependent = true;
    page.Options.push_back(color);
    color = Option(K::Color, "GripColorSelectColor", "Farbe in Auswahldarstellung", "Verbindungsgriffe", d);
    color.SchemaDependent = true;
    page.Options.push_back(color);
    page.Options.push_back(Option(K::Integer, "GripSize", "Griffgrösse", "Verbindungsgriffe", d, 1, 30, 1, 0, "Pixel"));
    auto shape = Option(K::Enumeration, "GripShape", "Griffform", "Verbindungsgriffe", d);
    // These texts repeat the items of TrelGripShapeEntry by hand and must stay in the same order,
    // as IsGripRound goes by the index.
    shape.Items = {"Quadratisch", "Kreisförmig"};
    page.Options.push_back(shape);
    page.Options.push_back(Option(K::CheckBox, "DepictAxes", "Achsen darstellen", "Achsen", d));
    color = Option(K::Color, "AxesColorNormalColor", "Achsfarbe", "Achsen", d);
    color.SchemaDependent = true;
    page.Options.push_back(color);
    pages.push_back(std::move(page));
}

// A relation is rebuilt directly. Other clients are told through the update manager, and if there
// is none, nothing happens.
void TrelOptions::NotifyClient(TObject* client)
{
    if (auto* relation = dynamic_cast<TwRelation*>(client))
        relation->Rebuild();
    else if (TUpdateManager* um = TUpdateManager::Instance())
        um->Notify(client, 0x20000002, mfSubjectObservers, false);
}

// Finds an entry by name and remembers its position in fKnown, so that a repeated question costs
// one index access and a name comparison instead of a scan of the group. A remembered entry counts
// only if the group still holds the same pointer at the same index and the name still matches;
// otherwise the group is searched again. Gives null when no entry has the name.
ToptEntry* TrelOptions::KnownEntry(const char* key) const
{
    const ToptGroup& group = WorkingGroup();
    // Asked with the same text as before: found without comparing keys; the
    // entry's name, checked as always, shows that the text still says the key.
    for (const TKnownEntry& k : fKnown)
        if (k.Asked == key && k.Entry && group.GetEntry(k.Index) == k.Entry && k.Entry->Name() == key)
            return k.Entry;
    // Second attempt, by the text of the key, for callers that ask with the same key from another
    // address. GetGap does so, since it builds its key in a local string. The same address may
    // also hold another key later, which is why the quick test above compares the name as well.
    TKnownEntry* known = nullptr;
    for (TKnownEntry& k : fKnown)
        if (k.Key == key)
        {
            // the remembered entry is only compared, never read, until the
            // group shows it still holds it
            k.Asked = key;
            if (k.Entry && group.GetEntry(k.Index) == k.Entry && k.Entry->Name() == key)
                return k.Entry;
            known = &k;
            break;
        }
    ToptEntry* found = nullptr;
    int index = -1;
    // The scan ends at the first match, so of two entries with the same name the lower index wins.
    for (int i = 0; i < group.Count() && !found; ++i)
        if (ToptEntry* e = group.GetEntry(i); e && e->Name() == key)
            found = e, index = i;
    if (!found)
    {
        // The record is kept but emptied. Its null Entry stops the tests above before they could
        // call GetEntry with -1, and the next question scans the group again.
        if (known)
            known->Entry = nullptr, known->Index = -1;
        return nullptr;
    }
    // An existing record is updated in place, which keeps fKnown at one record per key however
    // often entries move.
    if (known)
        known->Index = index, known->Entry = found;
    else
        fKnown.push_back(TKnownEntry{key, index, found, key});
    return found;
}

// The fallback is returned when the entry is missing or the cast yields null. Callers pass the
// same value that DefineEntries stores, so both places need changing together.
bool TrelOptions::Bool(const char* key, bool fallback) const
{
    auto* e = CastExpecting<ToptBooleanEntry, ToptBooleanEntry>(KnownEntry(key));
    return e ? e->Value : fallback;
}

// NaN and infinity are treated like a missing entry, so as long as the fallback is finite, callers
// get a finite number. The value is returned in its stored unit; conversion is up to the caller.
double TrelOptions::Double(const char* key, double fallback) const
{
    auto* e = CastExpecting<ToptDoubleEntry, ToptDoubleEntry>(KnownEntry(key));
    return e && std::isfinite(e->Value) ? e->Value : fallback;
}

int32_t TrelOptions::Integer(const char* key, int32_t fallback) const
{
    auto* e = CastExpecting<ToptIntegerEntry, ToptIntegerEntry>(KnownEntry(key));
    return e ? e->Value : fallback;
}

// Returns the text of the selected item, or an empty string if the entry is missing or is not
// exactly of the given class.
std::string TrelOptions::ComboText(const char* key, const TClassInfo& cls) const
{
    ToptEntry* e = FindEntry(key);
    // The class must be identical, not merely derived; this test is what justifies the unchecked
    // static_cast below.
    if (!e || &e->ClassType() != &cls)
        return std::string();
    std::string text;
    static_cast<ToptCustomComboEntry*>(e)->GetItemText(text);
    return text;
}

std::string TrelOptions::GetConnectionAreaCrayon() const
{
    auto* e = dynamic_cast<ToptStringEntry*>(FindEntry("ConnectionAreaCrayon"));
    return e ? e->Value : std::string(kConnectionAreaCrayon);
}

// Stored as whole millimetres and returned in metres: 200 gives 0.2.
double TrelOptions::GetConnectionAreaSize() const
{
    return Integer("ConnectionAreaSize", 200) / 1000.0;
}

bool TrelOptions::GetDepictAxes() const
{
    return Bool("DepictAxes", true);
}

int32_t TrelOptions::GetGripSize() const
{
    return Integer("GripSize", 11);
}

// Index 1 is "Kreisförmig" in TrelGripShapeEntry. A missing entry yields false, that is a square
// grip, even though a newly created entry starts as round.
bool TrelOptions::IsGripRound() const
{
    auto* e = dynamic_cast<TrelGripShapeEntry*>(FindEntry("GripShape"));
    return e && &e->ClassType() == &TrelGripShapeEntry::StaticClass() && e->GetItemIndex() == 1;
}

// --- "Rules.Common" -------------------------------------------------------------------

TrelCommonOptions::TrelCommonOptions(TAccessControl* control) : ToptSYCluster("Rules.Common", false, control) {}

// The pointer is cleared only if it still refers to this object, so destroying an older cluster
// cannot detach a newer one.
TrelCommonOptions::~TrelCommonOptions()
{
    if (gCommon == this)
        gCommon = nullptr;
}

// Creates the cluster through the option base on the first call. The base keeps ownership, so
// callers must not delete the result or hold the reference beyond the base's lifetime.
TrelCommonOptions& TrelCommonOptions::Instance()
{
    if (!gCommon)
        gCommon = ToptAppBase::Instance().CreateCluster<TrelCommonOptions>();
    return *gCommon;
}

void TrelCommonOptions::DefineEntries()
{
    AddBoolean("AbsPosChildren", false);
    AddDouble("ApproachDistance", 0.1);
}

void TrelCommonOptions::BuildPages(ToptPageDescriptions& pages)
{
    ToptPageDescription page;
    page.ClusterPath = Path();
    page.Options.push_back(
        Option(ToptEditorKind::Double, "ApproachDistance", "Einrastzone", "Regelsuche", "", 1, 1000, 0, 0, "mm"));
    pages.push_back(std::move(page));
}

// The entry is in millimetres and the result in metres, so the default 0.1 becomes 0.0001. This is
// a separate setting from the entry of the same name in the wall joint cluster.
double TrelCommonOptions::GetApproachDistance() const
{
    auto* e = CastExpecting<ToptDoubleEntry, ToptDoubleEntry>(FindEntry("ApproachDistance"));
    return (e && std::isfinite(e->Value) ? e->Value : 0.1) / 1000.0;
}

bool TrelCommonOptions::GetAbsPosChildren() const
{
    auto* e = dynamic_cast<ToptBooleanEntry*>(FindEntry("AbsPosChildren"));
    return e && e->Value;
}

// --- "Rules.WallJoints" ---------------------------------------------------------------

TrelWallJointOptions::TrelWallJointOptions(TAccessControl* control) : TrelOptions("WallJoints", control) {}

TrelWallJointOptions::~TrelWallJointOptions()
{
    if (gWallJoints == this)
        gWallJoints = nullptr;
}

TrelWallJointOptions& TrelWallJointOptions::Instance()
{
    if (!gWallJoints)
        gWallJoints = ToptAppBase::Instance().CreateCluster<TrelWallJointOptions>();
    return *gWallJoints;
}

// Unlike Instance(), this never creates the cluster; it returns null before the first Instance()
// call and after release.
TrelWallJointOptions* TrelWallJointOptions::InstanceIfAny() noexcept
{
    return gWallJoints;
}

void TrelWallJointOptions::DefineGripColors()
{
    GripColor->SetColors(Rgb(255, 128, 64), Rgb(0, 138, 207), Rgb(128, 128, 128), "Stavoryn", true);
}

// The shared entries are created first by the base. Lengths are stored in millimetres, while the
// two angles differ: MinimumEnclosedAngle is kept in radians and MinMiterAngle in degrees.
void TrelWallJointOptions::DefineEntries()
{
    TrelOptions::DefineEntries();
    AddEntry(std::make_unique<TrelGapSettingModeEntry>("GapSettingMode"));
    AddDouble("MinimumEnclosedAngle", 5 * kDegree);
    AddDouble("ApproachDistance", 0.5);
    AddDouble("JointGap", 3);
    // General gaps of 3 mm. Keys ending in TX serve T and cross joints, the others end joints;
    // there is no mid-axis key for TX.
    for (const char* key : {"TorpidGap", "InterlockGap", "MidAxisGap", "TorpidGapTX", "InterlockGapTX"})
        AddDouble(key, 3);
    AddEntry(std::make_unique<TrelEndJointEntry>("DefaultEndRule"));
    AddEntry(std::make_unique<TrelCrossJointEntry>("DefaultCrossRule"));
    AddBoolean("DetermineRefJoint", true);
    AddBoolean("KeepRefJoint", true);
    AddDouble("RefJointTolerance", 1);
    AddDouble("MinCollisionDistance", 0);
    AddBoolean("AdjustToGrid", false);
    AddDouble("GridSize", 125);
    AddDouble("MaxGap", 10);
    AddDouble("MinMiterAngle", 0);
    AddDouble("MaxIntrusion", 0.5);
    AddBoolean("CopyGaps", false);
    // Adds the five gaps again for each of the three countries, 15 entries in all, with the
    // country code at the very end, as in "TorpidGapTXNLD". GetGap composes its keys in that
    // order.
    for (const char* c : kCountries)
        for (const char* key : {"TorpidGap", "MidAxisGap", "InterlockGap", "TorpidGapTX", "InterlockGapTX"})
            AddDouble(std::string(key) + c, 3);
}

void TrelWallJointOptions::AddPageOptions(ToptPageDescription& page)
{
    using K = ToptEditorKind;
    const char* a = "Anwendung";
    const char* g = "Geometrie";
    // The radian-valued angle uses the Metric editor, whereas MinMiterAngle below, stored in
    // degrees, uses Double. Editor kind and stored unit belong together, so changing one calls for
    // a look at the other and at the getter.
    page.Options.push_back(Option(K::Metric, "MinimumEnclosedAngle", "Minimaler Schnittwinkel", g, a, 0.1, 90, 0, 1, "°"));
    page.Options.push_back(Option(K::Double, "ApproachDistance", "Einrastzone", g, a, 0.1, 100, 0, 1, "mm"));
    page.Options.push_back(
        Option(K::Double, "MinCollisionDistance", "Mindestkollisionsabstand", g, a, 1, 1000, 0, 1, "mm"));
    page.Options.push_back(Option(K::Double, "MaxIntrusion", "Maximale Intrusion", g, a, 1, 1000, 0, 1, "mm"));
    page.Options.push_back(Option(K::Double, "MinMiterAngle", "Minimaler Gehrungswinkel", g, a, 0.1, 90, 0, 1, "°"));
    auto end = Option(K::Enumeration, "DefaultEndRule", "Endverbindung", "Standardverbinder", a);
    // A temporary entry is built just to read its item list, which keeps the page in step with the
    // combo class. The name "x" plays no part in that.
    end.Items = TrelEndJointEntry("x").Items();
    page.Options.push_back(end);
    auto cross = Option(K::Enumeration, "DefaultCrossRule", "T/X-Verbindung", "Standardverbinder", a);
    cross.Items = TrelCrossJointEntry("x").Items();
    page.Options.push_back(cross);
    const char* r = "Wandreferenzverbinder";
    page.Options.push_back(Option(K::CheckBox, "DetermineRefJoint", "Verbindung geometrisch bestimmen", r, a));
    page.Options.push_back(Option(K::CheckBox, "KeepRefJoint", "Verbindungstyp erhalten", r, a));
    page.Options.push_back(Option(K::Double, "RefJointTolerance", "Verbindungstoleranz", r, a, 0.1, 100, 0, 1, "mm"));
    const char* s = "Stoßfugen";
    auto mode = Option(K::Enumeration, "GapSettingMode", "Bei Änderung Verbindungstyp:", "Allgemein", s);
    mode.Items = TrelGapSettingModeEntry("x").Items();
    page.Options.push_back(mode);
    page.Options.push_back(Option(K::CheckBox, "CopyGaps", "Fugen von vorhandenen Verbinder übernehmen", "Allgemein", s));
    const char* e = "Standardwerte Endverbinder";
    page.Options.push_back(Option(K::Double, "TorpidGap", "Stoßfuge Stumpfstoßverbindung", e, s, 1, 100, 0, 0, "mm"));
    page.Options.push_back(Option(K::Double, "InterlockGap", "Stoßfuge Einzahnungen", e, s, 1, 100, 0, 0, "mm"));
    page.Options.push_back(Option(K::Double, "MidAxisGap", "Stoßfuge Mittenhalbierende", e, s, 1, 100, 0, 0, "mm"));
    const char* t = "Standardwerte T/X-Verbinder";
    page.Options.push_back(Option(K::Double, "TorpidGapTX", "Stoßfuge Stumpfstoßverbindung", t, s, 1, 100, 0, 0, "mm"));
    page.Options.push_back(Option(K::Double, "InterlockGapTX", "Stoßfuge Einzahnungen", t, s, 1, 100, 0, 0, "mm"));
    const char* sp = "Spezifische Stoßugen";
    // One round per country, with one group for end joints and one for T/X joints. The keys must
    // match those created in DefineEntries.
    for (size_t i = 0; i < 3; ++i)
    {
        const std::string c = kCountries[i];
        const std::string ge = FormatWord("Standardwerte für Endverbinder in %s Projekten", kCountryWords[i]);
        const std::string gt = FormatWord("Standardwerte T/X-Verbinder in %s Projekten", kCountryWords[i]);
        page.Options.push_back(Option(K::Double, "TorpidGap" + c, "Stoßfuge Stumpfstoßverbindung", ge, sp, 1, 100, 0, 0, "mm"));
        page.Options.push_back(Option(K::Double, "InterlockGap" + c, "Stoßfuge Einzahnungen", ge, sp, 1, 100, 0, 0, "mm"));
        page.Options.push_back(Option(K::Double, "MidAxisGap" + c, "Stoßfuge Mittenhalbierende", ge, sp, 1, 100, 0, 0, "mm"));
        page.Options.push_back(Option(K::Double, "TorpidGapTX" + c, "Stoßfuge Stumpfstoßverbindung", gt, sp, 1, 100, 0, 0, "mm"));
        page.Options.push_back(Option(K::Double, "InterlockGapTX" + c, "Stoßfuge Einzahnungen", gt, sp, 1, 100, 0, 0, "mm"));
    }
}

// While at least one THold lives, the value comes from the snapshot in fHeld, otherwise from the
// entry. The getters for the minimum enclosed angle, approach distance, minimum collision distance
// and maximum intrusion work the same way.
bool TrelWallJointOptions::KeepsGapOnKindChange() const
{
    return fHolds > 0 ? fHeld.KeepsGap : ReadKeepsGapOnKindChange();
}

// Index 0 is "Stoßfuge beibehalten". A missing entry also counts as keeping the gap.
bool TrelWallJointOptions::ReadKeepsGapOnKindChange() const
{
    ToptEntry* entry = KnownEntry("GapSettingMode");
    auto* e = CastExpecting<TrelGapSettingModeEntry, TrelGapSettingModeEntry>(entry);
    return !e || e->GetItemIndex() == 0;
}

double TrelWallJointOptions::GetMinimumEnclosedAngle() const
{
    return fHolds > 0 ? fHeld.MinimumEnclosedAngle : ReadMinimumEnclosedAngle();
}

// No conversion here, because this entry is already stored in radians.
double TrelWallJointOptions::ReadMinimumEnclosedAngle() const
{
    return Double("MinimumEnclosedAngle", 5 * kDegree);
}

double TrelWallJointOptions::GetApproachDistance() const
{
    return fHolds > 0 ? fHeld.ApproachDistance : ReadApproachDistance();
}

double TrelWallJointOptions::ReadApproachDistance() const
{
    return Double("ApproachDistance", 0.5) / 1000.0;
}

// The text, not the index, is handed out; GetDefaultGap compares it with the relText constants, so
// the item texts and those constants have to agree.
std::string TrelWallJointOptions::GetDefaultEndRuleText() const
{
    return ComboText("DefaultEndRule", TrelEndJointEntry::StaticClass());
}

std::string TrelWallJointOptions::GetDefaultCrossRuleText() const
{
    return ComboText("DefaultCrossRule", TrelCrossJointEntry::StaticClass());
}

int32_t TrelWallJointOptions::GetDefaultCrossRuleIndex() const
{
    auto* e = dynamic_cast<TrelCrossJointEntry*>(FindEntry("DefaultCrossRule"));
    return e ? e->GetItemIndex() : 0;
}

bool TrelWallJointOptions::GetDetermineRefJoint() const
{
    return Bool("DetermineRefJoint", true);
}

double TrelWallJointOptions::GetRefJointTolerance() const
{
    return Double("RefJointTolerance", 1) / 1000.0;
}

double TrelWallJointOptions::GetMinCollisionDistance() const
{
    return fHolds > 0 ? fHeld.MinCollisionDistance : ReadMinCollisionDistance();
}

double TrelWallJointOptions::ReadMinCollisionDistance() const
{
    return Double("MinCollisionDistance", 0) / 1000.0;
}

double TrelWallJointOptions::GetGridSize() const
{
    return Double("GridSize", 125) / 1000.0;
}

double TrelWallJointOptions::GetMaxGap() const
{
    return Double("MaxGap", 10) / 1000.0;
}

// This angle is stored in degrees and converted on reading: 45 gives about 0.785.
double TrelWallJointOptions::GetMinMiterAngle() const
{
    return Double("MinMiterAngle", 0) * kDegree;
}

double TrelWallJointOptions::GetMaxIntrusion() const
{
    return fHolds > 0 ? fHeld.MaxIntrusion : ReadMaxIntrusion();
}

double TrelWallJointOptions::ReadMaxIntrusion() const
{
    return Double("MaxIntrusion", 0.5) / 1000.0;
}

bool TrelWallJointOptions::GetCopyGaps() const
{
    return Bool("CopyGaps", false);
}

// Freezes five frequently read options for the lifetime of the object, sparing the lookup on every
// call. An option changed meanwhile is not seen by those five getters until the last hold ends;
// the remaining getters still read live. Without an existing cluster the hold has no effect and
// creates none.
TrelWallJointOptions::THold::THold() : fOptions(TrelWallJointOptions::InstanceIfAny())
{
    if (!fOptions)
        return;
    // Only the outermost hold takes the snapshot. Nested ones just raise the counter, so all of
    // them work with the same values.
    if (fOptions->fHolds == 0)
    {
        THeld& held = fOptions->fHeld;
        held.KeepsGap = fOptions->ReadKeepsGapOnKindChange();
        held.MinimumEnclosedAngle = fOptions->ReadMinimumEnclosedAngle();
        held.ApproachDistance = fOptions->ReadApproachDistance();
        held.MinCollisionDistance = fOptions->ReadMinCollisionDistance();
        held.MaxIntrusion = fOptions->ReadMaxIntrusion();
    }
    // Counted up after the snapshot is complete, so the getters do not switch to fHeld before it
    // is filled.
    ++fOptions->fHolds;
}

// Holds may end in any order, since only the count matters; at 0 the getters read the entries
// again. The cluster must outlive its holds, because the pointer taken in the constructor is used
// here.
TrelWallJointOptions::THold::~THold()
{
    if (fOptions)
        --fOptions->fHolds;
}

// Exact, case-sensitive comparison: "GER" matches, "ger" does not.
bool TrelWallJointOptions::IsCountryCode(const std::string& code)
{
    for (const char* c : kCountries)
        if (code == c)
            return true;
    return false;
}

bool TrelWallJointOptions::IsThickerWallDefault() const
{
    const std::string text = GetDefaultEndRuleText();
    return text != relText::ThickerThrough && text != relText::ThickerButts;
}

// A known country code is appended to the base key, otherwise the general key is used:
// "MidAxisGap" with "FRA" reads "MidAxisGapFRA", while an unknown code reads "MidAxisGap". If the
// chosen entry is missing the result is 3 mm, returned as 0.003; the general entry is not
// consulted in that case.
double TrelWallJointOptions::GetGap(const std::string& baseKey, const std::string& country) const
{
    const std::string key = IsCountryCode(country) ? baseKey + country : baseKey;
    return Double(key.c_str(), 3) / 1000.0;
}

// Picks the gap that suits the default rule for the kind of joint, then lets GetGap apply the
// country.
double TrelWallJointOptions::GetDefaultGap(bool isEndJoint, const std::string& country) const
{
    std::string key;
    if (isEndJoint)
    {
        const std::string text = GetDefaultEndRuleText();
        // Any text other than the two tested, including the empty one ComboText gives for a
        // missing entry, leads to the interlock gap. The rules for thicker walls therefore use it
        // too.
        key = text == relText::TorpidClear ? "TorpidGap" : text == relText::MidAxis ? "MidAxisGap" : "InterlockGap";
    }
    else
        key = GetDefaultCrossRuleText() == relText::TorpidClear ? "TorpidGapTX" : "InterlockGapTX";
    return GetGap(key, country);
}

// --- "Rules.WallMitres" ---------------------------------------------------------------

TrelWallMitreOptions::TrelWallMitreOptions(TAccessControl* control) : TrelOptions("WallMitres", control) {}

TrelWallMitreOptions::~TrelWallMitreOptions()
{
    if (gWallMitres == this)
        gWallMitres = nullptr;
}

TrelWallMitreOptions& TrelWallMitreOptions::Instance()
{
    if (!gWallMitres)
        gWallMitres = ToptAppBase::Instance().CreateCluster<TrelWallMitreOptions>();
    return *gWallMitres;
}

void TrelWallMitreOptions::DefineGripColors()
{
    GripColor->SetColors(Rgb(128, 255, 0), Rgb(0, 138, 207), Rgb(128, 128, 128), "Stavoryn", true);
}

// The angle colour is written to the group before the shared entries are created; nothing in the
// base depends on it.
void TrelWallMitreOptions::DefineEntries()
{
    AngleColor = SchemaColor(Rgb(255, 0, 0), Rgb(255, 0, 0), Rgb(255, 0, 0));
    AngleColor->WriteOptions(WorkingGroup(), "AngleColor");
    TrelOptions::DefineEntries();
    AddDouble("MinimumMitreAngle", 5 * kDegree);
    AddInteger("AngleTextHeight", 10);
    AddDouble("JointGap", 3);
    AddBoolean("DepictAngles", true);
    AddBoolean("CopyMiters", true);
}

// The base has already rebuilt the crayons when AngleColor is read. That order does no harm, as
// those crayons use only the grip and axes colours.
void TrelWallMitreOptions::Reload(bool notify)
{
    TrelOptions::Reload(notify);
    if (AngleColor)
        AngleColor->ReadOptions(WorkingGroup(), "AngleColor");
}

void TrelWallMitreOptions::AddPageOptions(ToptPageDescription& page)
{
    using K = ToptEditorKind;
    const char* a = "Anwendung";
    const char* d = "Darstellung";
    page.Options.push_back(
        Option(K::Metric, "MinimumMitreAngle", "Minimaler Gehrungswinkel", "Geometrie", a, 0.1, 90, 0, 1, "°"));
    page.Options.push_back(Option(K::Double, "JointGap", "Stoßfuge", "Geometrie", a, 1, 100, 0, 0, "mm"));
    page.Options.push_back(Option(K::CheckBox, "CopyMiters", "Gehrungen kopieren", "Kopieren", a));
    page.Options.push_back(Option(K::Integer, "AngleTextHeight", "Texthöhe", "Gehrungswinkel", d, 1, 1000, 0, 0, "Pixel"));
    page.Options.push_back(Option(K::CheckBox, "DepictAngles", "Winkel darstellen", "Gehrungswinkel", d));
    auto color = Option(K::Color, "AngleColorNormalColor", "Farbe", "Gehrungswinkel", d);
    color.SchemaDependent = true;
    page.Options.push_back(color);
}

// Stored in radians like MinimumEnclosedAngle, so it is returned unconverted.
double TrelWallMitreOptions::GetMinimumMitreAngle() const
{
    return Double("MinimumMitreAngle", 5 * kDegree);
}

int32_t TrelWallMitreOptions::GetAngleTextHeight() const
{
    return Integer("AngleTextHeight", 10);
}

double TrelWallMitreOptions::GetJointGap() const
{
    return Double("JointGap", 3) / 1000.0;
}

bool TrelWallMitreOptions::GetDepictAngles() const
{
    return Bool("DepictAngles", true);
}

bool TrelWallMitreOptions::GetCopyMiters() const
{
    return Bool("CopyMiters", true);
}

// --- "Rules.References" ---------------------------------------------------------------

TrelReferenceOptions::TrelReferenceOptions(TAccessControl* control)
    : ToptSYCluster("Rules.References", false, control)
{
}

TrelReferenceOptions::~TrelReferenceOptions()
{
    if (gReferences == this)
        gReferences = nullptr;
}

TrelReferenceOptions& TrelReferenceOptions::Instance()
{
    if (!gReferences)
        gReferences = ToptAppBase::Instance().CreateCluster<TrelReferenceOptions>();
    return *gReferences;
}

// UpdateCrayons has to come last, since it needs both colours and looks up the two frame style
// entries added here.
void TrelReferenceOptions::DefineEntries()
{
    ReferedFrameColor = SchemaColor(Rgb(0, 255, 0), Rgb(0, 255, 0), Rgb(0, 255, 0));
    ReferenceFrameColor = SchemaColor(Rgb(255, 0, 0), Rgb(255, 0, 0), Rgb(255, 0, 0));
    ReferedFrameColor->WriteOptions(WorkingGroup(), "ReferedFrameColor");
    ReferenceFrameColor->WriteOptions(WorkingGroup(), "ReferenceFrameColor");
    AddInteger("ReferedFrameStyle", 0);
    AddInteger("ReferenceFrameStyle", 0);
    AddDouble("FrameMargin", 0);
    AddBoolean("ShowReferences", true);
    AddBoolean("AdjustConnectors", false);
    AddEntry(std::make_unique<TrelSelectionModeEntry>("SelectionMode"));
    UpdateCrayons();
}

void TrelReferenceOptions::Reload(bool notify)
{
    ToptSYCluster::Reload(notify);
    // the colours are read back from their stored keys
    if (ReferedFrameColor)
        ReferedFrameColor->ReadOptions(WorkingGroup(), "ReferedFrameColor");
    if (ReferenceFrameColor)
        ReferenceFrameColor->ReadOptions(WorkingGroup(), "ReferenceFrameColor");
    UpdateCrayons();
}

// Defines the line crayons for both kinds of frame from the current colours and styles. As in
// TrelOptions::DefineCrayons, missing colours or a closed crayon store end it early.
void TrelReferenceOptions::UpdateCrayons()
{
    if (!ReferedFrameColor || !ReferenceFrameColor || Tv2dCrayons::IsShutDown())
        return;
    // Looks the style up by key at each use. A missing entry gives 2, although newly created
    // entries hold 0. The narrowing to eight bits keeps only values from 0 to 255 intact; 256
    // would become 0.
    auto style = [this](const char* key)
    {
        auto* e = dynamic_cast<ToptIntegerEntry*>(FindEntry(key));
        return static_cast<uint8_t>(e ? e->Value : 2);
    };
    Tv2dCrayons& crayons = Tv2dCrayons::Instance();
    for (int variant = 0; variant < 3; ++variant)
    {
        // Colour 0 is used for all three variants, so these frames look the same in each of them,
        // unlike the grips.
        crayons.DefineLineCrayon(GetReferedCrayonName(), ReferedFrameColor->GetColor(0), 1, variant,
                                 style("ReferedFrameStyle"));
        crayons.DefineLineCrayon(GetReferenceCrayonName(), ReferenceFrameColor->GetColor(0), 1, variant,
                                 style("ReferenceFrameStyle"));
    }
}

void TrelReferenceOptions::BuildPages(ToptPageDescriptions& pages)
{
    using K = ToptEditorKind;
    ToptPageDescription page;
    page.ClusterPath = Path();
    page.Options.push_back(Option(K::CheckBox, "ShowReferences", "Referenzen anzeigen", "Allgemein", ""));
    auto mode = Option(K::Enumeration, "SelectionMode", "Auswahlmodus beim Erstellen", "Allgemein", "");
    mode.Items = TrelSelectionModeEntry("x").Items();
    page.Options.push_back(mode);
    // The margin is the one length on these pages edited in metres, which is why GetFrameMargin
    // does not divide by 1000.
    page.Options.push_back(Option(K::Double, "FrameMargin", "Rahmenabstand", "Allgemein", "", 0.01, 1, 0, 3, "m"));
    auto c1 = Option(K::Color, "ReferedFrameColorNormalColor", "Farbe", "Referenziertes Objekt", "");
    c1.SchemaDependent = true;
    page.Options.push_back(c1);
    page.Options.push_back(Option(K::PenStyle, "ReferedFrameStyle", "Strichart", "Referenziertes Objekt", ""));
    auto c2 = Option(K::Color, "ReferenceFrameColorNormalColor", "Farbe", "Referenz auf ein Objekt", "");
    c2.SchemaDependent = true;
    page.Options.push_back(c2);
    page.Options.push_back(Option(K::PenStyle, "ReferenceFrameStyle", "Strichart", "Referenz auf ein Objekt", ""));
    pages.push_back(std::move(page));
}

double TrelReferenceOptions::GetFrameMargin() const
{
    auto* e = dynamic_cast<ToptDoubleEntry*>(FindEntry("FrameMargin"));
    return e && std::isfinite(e->Value) ? e->Value : 0;
}

// A missing entry means that references are shown, matching the default.
bool TrelReferenceOptions::GetShowReferences() const
{
    auto* e = dynamic_cast<ToptBooleanEntry*>(FindEntry("ShowReferences"));
    return !e || e->Value;
}

// --- start and end --------------------------------------------------------------------

void RegisterRelationOptions()
{
    // Captions are added under the parts of the cluster names: "Rules.WallJoints" is made up of
    // "Rules" and "WallJoints".
    ToptTranslation& captions = ToptTranslation::Instance();
    captions.Add("Rules", "Verbinder");
    captions.Add("WallJoints", "Wandverbinder");
    captions.Add("WallMitres", "Wandgehrungen");
    captions.Add("Common", "Allgemein");
    captions.Add("References", "Objektreferenzen");
    Tv2dCrayons& crayons = Tv2dCrayons::Instance();
    // These two crayons have fixed colours and depend on no option, so they are defined once here
    // and not again on reload. The first must keep the name stored as default for
    // "ConnectionAreaCrayon".
    for (int variant = 0; variant < 3; ++variant)
    {
        crayons.DefineLineCrayon(kConnectionAreaCrayon, Rgb(0, 128, 0), 2, variant, 0);
        crayons.DefineFillCrayon("REL_ARROW_GAP_CRYN", 1, 0, 0, variant, 0, 0);
    }
    // Called for their effect alone: each creates its cluster if it does not exist yet and fills
    // the matching global pointer.
    TrelCommonOptions::Instance();
    TrelWallJointOptions::Instance();
    TrelWallMitreOptions::Instance();
    TrelReferenceOptions::Instance();
}

// Afterwards InstanceIfAny returns null and the cluster destructors find nothing to clear. Calling
// Instance() later would ask the option base for a new cluster, so this belongs at the end of the
// program's use of these options.
void ReleaseRelationOptions()
{
    // the clusters belong to the option base, which frees them
    gCommon = nullptr;
    gWallJoints = nullptr;
    gWallMitres = nullptr;
    gReferences = nullptr;
}

} // namespace sy
