/*
 * Keeps the user's options for constraints and for the look of construction and dimension lines,
 * as two clusters that Get() creates on first use. Each cluster defines its entries with defaults,
 * describes them for the options dialog and reads them through getters that limit the stored
 * value. Entry names are the only link between these three steps, so a name has to be changed in
 * all of them together. After a reload the depiction cluster also redefines the shared crayons,
 * and that is how changed colours, widths and styles reach the drawing code.
 */
#include "Tools/tlConstraintSettings.h"

#include "v2d/Attribs/v2dAttribs.h"
#include "v2d/Attribs/v2dCrayons.h"

#include <algorithm>

namespace sy
{

ToptOptionDescription ToolOptionDescription(ToptEditorKind kind, std::string entry, const char* caption,
                                            const char* group, const char* sheet, double low, double high,
                                            const char* unit)
{
    ToptOptionDescription o;
    o.Editor = kind;
    o.Entry = std::move(entry);
    o.Caption = caption;
    o.Group = group;
    o.Sheet = sheet;
    o.Min = low;
    o.Max = high;
    o.Unit = unit;
    // Derived from the editor kind, so colours alone are marked as depending on the schema and no
    // caller has to set it.
    o.SchemaDependent = kind == ToptEditorKind::Color;
    return o;
}

// Accepts both entry types that can hold such a number. A missing entry fails both casts and gives
// the fallback, which is not limited; a stored value is limited to 0 to high, so 9 with a high of
// 5 is read as 5.
int ToolSettingsWord(const ToptCluster& cluster, const char* entry, int fallback, int high)
{
    const ToptEntry* e = cluster.FindEntry(entry);
    if (auto* word = dynamic_cast<const Tv2dWordEntry*>(e))
        return std::clamp<int>(word->Value, 0, high);
    if (auto* number = dynamic_cast<const ToptIntegerEntry*>(e))
        return std::clamp<int>(number->Value, 0, high);
    return fallback;
}

namespace
{
// Nothing here deletes through these pointers. Each destructor clears its own, so that a later
// Get() creates a new cluster and does not return a destroyed one.
TtlConstraintSettings* gConstraints = nullptr;
TtlToolDepiction* gDepiction = nullptr;

// Red goes into the low byte, as in a Windows COLORREF: Rgb(0, 100, 100) gives 0x00646400.
constexpr TColorRef Rgb(int r, int g, int b)
{
    return TColorRef(r) | (TColorRef(g) << 8) | (TColorRef(b) << 16);
}

struct TColorDefault
{
    const char* Prefix;
    TColorRef Color;
};
// Rows are picked by TColorIndex, so their order must follow that enum. The prefix is the stem
// under which a colour's options are written and read back.
const TColorDefault kColors[TtlToolDepiction::ciCount] = {
    {"AutoLineColor", Rgb(0, 100, 100)},
    {"ConstraintLineColor", Rgb(255, 0, 0)},
    {"DimTextColor", Rgb(255, 0, 0)},
    {"DimLineColor", Rgb(255, 0, 0)},
};

// A missing entry gives the fallback, a present one is forced into the range. For the delay time,
// 9000 is read as 5000, 0 as 1, and a missing entry as 750.
int Clamped(const ToptCluster& cluster, const char* entry, int low, int high, int fallback)
{
    if (!cluster.FindEntry(entry))
        return fallback;
    return std::clamp(cluster.GetInteger(entry), low, high);
}
} // namespace

// --- TtlConstraintModeEntry

TtlConstraintModeEntry::TtlConstraintModeEntry(std::string name)
    : ToptFixedComboEntry(std::move(name), {"Werkzeugvorgabe", "Immer einschalten", "Ausgeschaltet"})
{
}

// --- TtlConstraintSettings

TtlConstraintSettings::TtlConstraintSettings(TAccessControl* control)
    : ToptSYCluster("Tools.Constraints", false, control)
{
}

TtlConstraintSettings::~TtlConstraintSettings()
{
    // Another cluster may have been installed through SetInstance in the meantime; that one must
    // stay in place.
    if (gConstraints == this)
        gConstraints = nullptr;
}

TtlConstraintSettings& TtlConstraintSettings::Get()
{
    if (!gConstraints)
        gConstraints = ToptAppBase::Instance().CreateCluster<TtlConstraintSettings>();
    return *gConstraints;
}

// The cluster that was set before is not deleted. After a null, the next Get() creates a cluster
// again.
void TtlConstraintSettings::SetInstance(TtlConstraintSettings* settings)
{
    gConstraints = settings;
}

void TtlConstraintSettings::DefineEntries()
{
    for (const char* name : {"ApplyOrthoConstraints", "ApplyRayConstraints"})
    {
        auto mode = std::make_unique<TtlConstraintModeEntry>(name);
        mode->SetItemIndex(0);
        AddEntry(std::move(mode));
    }
    AddBoolean("ExtendEdges", true);
    AddBoolean("ExtendOrthogonal", true);
    AddBoolean("ExtendPerpendicular", false);
    // The delay is in milliseconds and the radius in pixels, as their units in BuildPages show.
    // Both defaults appear again as fallbacks in the getters and should be changed there too.
    AddInteger("DelayTime", 750);
    AddInteger("ExtendRadius", 6);
    AddBoolean("UseAutoExtend", true);
    AddBoolean("KeepHelpLines", false);
}

int TtlConstraintSettings::GetOrthoApplicationMode() const
{
    auto* e = dynamic_cast<ToptCustomComboEntry*>(FindEntry("ApplyOrthoConstraints"));
    const int mode = e ? e->GetItemIndex() : 0;
    // Any index other than 1 (always on) or 2 (off), such as that of a combo box without a
    // selection, counts as 0, which leaves the choice to the tool.
    return mode == 1 || mode == 2 ? mode : 0;
}

int TtlConstraintSettings::GetDelayTime() const
{
    return Clamped(*this, "DelayTime", 1, 5000, 750);
}

int TtlConstraintSettings::GetExtendRadius() const
{
    return Clamped(*this, "ExtendRadius", 1, 100, 6);
}

void TtlConstraintSettings::BuildPages(ToptPageDescriptions& pages)
{
    ToptPageDescription page;
    page.ClusterPath = fPath;
    // The entries work with the index, not the text, so the order here must match the list in
    // TtlConstraintModeEntry.
    const std::vector<std::string> modes = {"Werkzeugvorgabe", "Immer einschalten", "Ausgeschaltet"};
    ToptOptionDescription ortho =
        ToolOptionDescription(ToptEditorKind::Enumeration, "ApplyOrthoConstraints", "Orthogonale Hilfslinien",
                              "Konstruktionshilfen", "Einstellungen");
    // Must be filled in before push_back, which stores a copy of the description.
    ortho.Items = modes;
    page.Options.push_back(ortho);
    ToptOptionDescription ray =
        ToolOptionDescription(ToptEditorKind::Enumeration, "ApplyRayConstraints",
                              "Anschluss im rechten Winkel", "Konstruktionshilfen", "Einstellungen");
    ray.Items = modes;
    page.Options.push_back(ray);
    const char* help = "Automatische Hilfslinien";
    page.Options.push_back(ToolOptionDescription(ToptEditorKind::CheckBox, "UseAutoExtend",
                                                 "Hilfslinien verwenden", "Punktbestimmung", help));
    page.Options.push_back(ToolOptionDescription(ToptEditorKind::CheckBox, "KeepHelpLines",
                                                 "Hilfslinien behalten", "Punktbestimmung", help));
    page.Options.push_back(ToolOptionDescription(ToptEditorKind::CheckBox, "ExtendEdges",
                                                 "Objektkanten als Geraden", "Automatisch erzeugen:", help));
    page.Options.push_back(ToolOptionDescription(ToptEditorKind::CheckBox, "ExtendPerpendicular", "Lotpunkte",
                                                 "Automatisch erzeugen:", help));
    page.Options.push_back(ToolOptionDescription(ToptEditorKind::CheckBox, "ExtendOrthogonal",
                                                 "Rechtwinklige Geraden", "Automatisch erzeugen:", help));
    // The limits of the radius and the delay are the same as in GetExtendRadius and GetDelayTime,
    // so the getters use what the dialog accepts unchanged.
    page.Options.push_back(ToolOptionDescription(ToptEditorKind::Integer, "ExtendRadius", "Fangradius",
                                                 "Fangradius", help, 1, 100, "Pixel"));
    page.Options.push_back(ToolOptionDescription(ToptEditorKind::Integer, "DelayTime", "Verzögerungszeit",
                                                 "Verzögerung", help, 1, 5000, "ms"));
    pages.push_back(std::move(page));
}

// --- TtlToolDepiction

TtlToolDepiction::TtlToolDepiction(TAccessControl* control) : ToptSYCluster("Tools.Depiction", false, control)
{
    // The colour options may not exist, in which case nothing is registered. The destructor has to
    // sign off again, or they would keep a pointer to a destroyed client.
    if (TvisColorOptions* colors = TvisColorOptions::Instance())
        colors->AddClient(this);
}

TtlToolDepiction::~TtlToolDepiction()
{
    if (TvisColorOptions* colors = TvisColorOptions::Instance())
        colors->RemoveClient(this);
    if (gDepiction == this)
        gDepiction = nullptr;
}

TtlToolDepiction& TtlToolDepiction::Get()
{
    if (!gDepiction)
        gDepiction = ToptAppBase::Instance().CreateCluster<TtlToolDepiction>();
    return *gDepiction;
}

void TtlToolDepiction::SetInstance(TtlToolDepiction* depiction)
{
    gDepiction = depiction;
}

void TtlToolDepiction::DefineEntries()
{
    for (int i = 0; i < ciCount; ++i)
    {
        auto color = std::make_unique<Tv2dColor>(true);
        color->SetColors(kColors[i].Color, kColors[i].Color, kColors[i].Color, "", true);
        // Writes the defaults into the working group under the prefix; the object itself stays in
        // fColors so that Apply() can later read the stored colour back into it.
        color->WriteOptions(WorkingGroup(), kColors[i].Prefix);
        fColors[size_t(i)] = std::move(color);
    }
    AddInteger("DimTextHeight", 11);
    AddInteger("DimLineWidth", 1);
    AddInteger("AutoLineWidth", 1);
    AddInteger("ConstraintLineWidth", 1);
    AddEntry(std::make_unique<Tv2dPenStyleEntry>("DimLineStyle", uint8_t(psSolid)));
    AddEntry(std::make_unique<Tv2dPenStyleEntry>("AutoLineStyle", uint8_t(psDot)));
    AddEntry(std::make_unique<Tv2dPenStyleEntry>("ConstraintLineStyle", uint8_t(psSolid)));
}

void TtlToolDepiction::BuildPages(ToptPageDescriptions& pages)
{
    ToptPageDescription page;
    page.ClusterPath = fPath;
    struct TPen
    {
        const char* Sheet;
        const char* Group;
        const char* Prefix;
        const char* Style;
        const char* Width;
    };
    // Each row gives one pen the same three options: colour, style and width.
    const TPen pens[] = {
        {"Zwangsgeraden", "Stift", "ConstraintLineColor", "ConstraintLineStyle", "ConstraintLineWidth"},
        {"Automatische Hilfslinien", "Stift", "AutoLineColor", "AutoLineStyle", "AutoLineWidth"},
        {"Bemaßung", "Linie", "DimLineColor", "DimLineStyle", "DimLineWidth"},
    };
    for (const TPen& pen : pens)
    {
        // The colour's entry name is the prefix plus "NormalColor", so ConstraintLineColor becomes
        // ConstraintLineColorNormalColor. A prefix changed in kColors must be changed in the table
        // above as well.
        page.Options.push_back(ToolOptionDescription(
            ToptEditorKind::Color, std::string(pen.Prefix) + "NormalColor", "Farbe", pen.Group, pen.Sheet));
        page.Options.push_back(ToolOptionDescription(ToptEditorKind::ToolPenStyle, pen.Style, "Strichart",
                                                     pen.Group, pen.Sheet));
        page.Options.push_back(ToolOptionDescription(ToptEditorKind::Integer, pen.Width, "Strichstärke",
                                                     pen.Group, pen.Sheet, 0, 100, "Pixel"));
    }
    page.Options.push_back(
        ToolOptionDescription(ToptEditorKind::Color, "DimTextColorNormalColor", "Farbe", "Text", "Bemaßung"));
    page.Options.push_back(ToolOptionDescription(ToptEditorKind::Integer, "DimTextHeight", "Maßtexthöhe",
                                                 "Text", "Bemaßung", 0, 1000, "Pixel"));
    pages.push_back(std::move(page));
}

// The base class has to reload first, since Apply() takes its values from the entries and would
// otherwise hand the old ones to the crayons.
void TtlToolDepiction::Reload(bool notify)
{
    ToptSYCluster::Reload(notify);
    Apply();
}

TColorRef TtlToolDepiction::GetColor(TColorIndex index) const
{
    const auto& c = fColors[size_t(std::clamp<int>(index, 0, ciCount - 1))];
    // Until DefineEntries has filled the slot, the built-in default colour is used.
    return c ? c->GetColor(0) : kColors[index].Color;
}

int TtlToolDepiction::GetWidth(const char* entry) const
{
    return Clamped(*this, entry, 0, 100, 1);
}

int TtlToolDepiction::GetStyle(const char* entry) const
{
    return ToolSettingsWord(*this, entry, 0, 5);
}

int TtlToolDepiction::GetDimTextHeight() const
{
    return Clamped(*this, "DimTextHeight", 1, 500, 11);
}

// Reads the colours back before defining the crayons, because GetColor answers from fColors and
// not from the stored options.
void TtlToolDepiction::Apply()
{
    for (int i = 0; i < ciCount; ++i)
        if (fColors[size_t(i)])
            fColors[size_t(i)]->ReadOptions(WorkingGroup(), kColors[i].Prefix);
    Tv2dCrayons& crayons = Tv2dCrayons::Instance();
    // Drawing code finds a crayon by its name alone: TSectionConstraintResult::Paint asks for
    // TL_CONSTRAINT_CRYN, for example. A crayon renamed here must be renamed there too.
    crayons.DefineLineCrayon("TL_AUTOLINE_CRYN", GetColor(ciAutoLine), GetWidth("AutoLineWidth"), 0,
                             uint8_t(GetStyle("AutoLineStyle")));
    crayons.DefineLineCrayon("TL_DIMLINE_CRYN", GetColor(ciDimLine), GetWidth("DimLineWidth"), 0,
                             uint8_t(GetStyle("DimLineStyle")));
    crayons.DefineLineCrayon("TL_CONSTRAINT_CRYN", GetColor(ciConstraintLine),
                             GetWidth("ConstraintLineWidth"), 0, uint8_t(GetStyle("ConstraintLineStyle")));
    crayons.DefineTextCrayon("TL_DIMTEXT_CRYN", GetColor(ciDimText), 0, 0, "Arial", 0);
}

} // namespace sy
