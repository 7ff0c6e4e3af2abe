/*
 * Defines the option entries that each variant of a segment depiction holds, lays out their editor
 * page, and answers painters from them. A query passes a variant name to SelectDepiction, which
 * moves the cluster's one working list to that variant, and then reads entries by name from it.
 * Selection is therefore shared state, and a list reference should be used up before another
 * variant is selected. The entry names tie DefineEntries, FillDepictionPage and the getters
 * together, so a rename has to reach all three. The free functions at the end build option rows,
 * outlines, labels and redraw notifications without touching a cluster.
 */
#include "Model/Segments/sgmDepictions.h"

#include "v2d/v2dPolygons.h"

#include "Framework/UpdateLocks.h"
#include "Framework/UpdateManager.h"
#include "Options/optEntries.h"
#include "Options/optTranslation.h"
#include "Options/optWorkList.h"
#include "Root/wObjects.h"
#include "Views/visCrayons.h"
#include "v2d/Attribs/v2dColors.h"
#include "v2d/v2dNewTexts.h"
#include "v2d/v2dViewManager.h"

#include <numbers>

namespace sy
{

namespace
{
enum : int
{
    // The header declares the parameter of ApplyCrayon as a plain int, which keeps these values
    // local here. Any value other than kLineList selects the fill crayons there.
    kLineList,
    kFillList
};

// Extends DepictionOption with the limits of a numeric editor. The default step of 1 with no
// decimals suits the integer rows; the millimetre rows pass 0.1 and 1 instead.
ToptOptionDescription Ranged(ToptEditorKind editor, const std::string& entry, const std::string& caption,
                             const std::string& group, const std::string& sheet, double min, double max,
                             const std::string& unit, double step = 1, int decimals = 0)
{
    ToptOptionDescription o = DepictionOption(editor, entry, caption, group, sheet);
    o.Min = min;
    o.Max = max;
    o.Unit = unit;
    o.Step = step;
    o.Decimals = decimals;
    return o;
}

// The colour of a colour entry of the selected variant; fallback otherwise.
TColorRef ColorOf(ToptWorkList& list, const std::string& entry, TColorRef fallback, bool* found = nullptr)
{
    // The cast gives null both for a missing entry and for one of another kind, so both cases end
    // in the fallback. Only found lets a caller tell a stored colour from a fallback of the same
    // value.
    auto* color = dynamic_cast<Tv2dColorEntry*>(list.FindEntry(entry));
    if (found)
        *found = color != nullptr;
    return color ? color->Value : fallback;
}
} // namespace

TsgmDepictions::TsgmDepictions(std::string path, TAccessControl* control)
    : TDepictions(std::move(path), control), fDefault3DColor(clWhite)
{
}

// The crayon defaults and the 3D colour come from members, so a derived cluster has to set them
// before it calls this; later changes to the members do not reach entries already added.
void TsgmDepictions::DefineEntries()
{
    AddString("LineCrayon", fDefaultLineCrayon);
    AddString("HiddenCrayon", fDefaultHiddenCrayon);
    AddString("FillCrayon", fDefaultFillCrayon);
    AddEntry(std::make_unique<Tv2dColorEntry>("V3DColor", fDefault3DColor));
    AddInteger("BrightenValue", 7);
    AddInteger("HilightSat", 0);
    AddInteger("ShadeValue", -7);
    AddInteger("ShadeSat", 0);
    AddInteger("ShadeTransparency", 100);
    AddInteger("HilightTransparency", 100);
    AddEntry(std::make_unique<Tv2dColorEntry>("ShadeColor", ColorRef(0, 0, 0)));
    AddEntry(std::make_unique<Tv2dColorEntry>("HilightColor", ColorRef(255, 255, 255)));
    AddBoolean("DepictShadows", false);
    AddBoolean("V3DOutline", false);
    AddDouble("V3DLineWidth", 0.1);
    // Kept in millimetres like the page shows it; GetV3DFaceDistance converts it for the painters.
    AddDouble("V3DFaceDistance", 0);
    AddBoolean("AlphaBlendLocked", false);
    AddEntry(std::make_unique<Tv2dColorEntry>("AlphaBlend", ColorRef(128, 128, 128)));
    AddInteger("Transparency", 100);
    AddBoolean("ChangeHSVLocked", false);
    AddInteger("LockedValue", 0);
    AddInteger("LockedSaturation", 0);
    TDepictions::DefineEntries();
}

void TsgmDepictions::NotifyClient(TObject* client)
{
    auto* role = dynamic_cast<TsgmRole*>(client);
    if (!role)
        return;
    TUpdateLocks* locks = TUpdateLocks::Instance();
    locks->BeginUpdate();
    try
    {
        // The redraw goes out for the segment, not for the role, so a role that has no segment yet
        // is passed over.
        if (TUpdateManager* um = TUpdateManager::Instance(); um && role->GetSegment())
            um->Notify(role->GetSegment(), wmRedraw, mfSubjectObservers, false);
    }
    catch (...)
    {
        // The bracket has to be closed on the error path too, or the global update lock would stay
        // held after the exception has left.
        locks->EndUpdate();
        throw;
    }
    locks->EndUpdate();
}

// In both helpers the texts after the entry name are caption, group and sheet, in that order. The
// crayon and colour rows on the general sheet have an empty caption because their group already
// names them. The order of the rows is the order in the page's option list.
void TsgmDepictions::FillDepictionPage(ToptPageDescription& page)
{
    using K = ToptEditorKind;
    const std::string general = "Allgemein", shading = "Schattierung", locked = "Gesperrter Zustand";
    const std::string view3d = "3D-Darstellung";
    auto& o = page.Options;
    o.push_back(DepictionOption(K::LineCrayon, "LineCrayon", "", "Umrandung", general));
    o.push_back(DepictionOption(K::LineCrayon, "HiddenCrayon", "", "Verdeckte Kanten", general));
    o.push_back(DepictionOption(K::FillCrayon, "FillCrayon", "", "F\xC3\xBCllung", general));
    o.push_back(DepictionOption(K::Color, "V3DColor", "", view3d, general));
    o.push_back(DepictionOption(K::CheckBox, "V3DOutline", "Konturen zeichnen", view3d, general));
    o.push_back(Ranged(K::Double, "V3DLineWidth", "Linienbreite", view3d, general, -1000, 1000, "mm", 0.1, 1));
    o.push_back(
        Ranged(K::Double, "V3DFaceDistance", "Facettenabstand", view3d, general, -1000, 1000, "mm", 0.1, 1));
    o.push_back(DepictionOption(K::CheckBox, "DepictShadows", "Schattierung darstellen", "Allgemein", shading));
    o.push_back(Ranged(K::Integer, "BrightenValue", "Farbhelligkeit", "Aufhellung", shading, -100, 100, "%"));
    o.push_back(Ranged(K::Integer, "HilightSat", "Farbs\xC3\xA4ttigung", "Aufhellung", shading, -100, 100, "%"));
    o.push_back(DepictionOption(K::Color, "HilightColor", "Maskierungsfarbe", "Aufhellung", shading));
    o.push_back(
        Ranged(K::Integer, "HilightTransparency", "Farbtransparenz", "Aufhellung", shading, 0, 100, "%"));
    o.push_back(Ranged(K::Integer, "ShadeValue", "Farbhelligkeit", "Abdunkelung", shading, -100, 100, "%"));
    o.push_back(Ranged(K::Integer, "ShadeSat", "Farbs\xC3\xA4ttigung", "Abdunkelung", shading, -100, 100, "%"));
    o.push_back(DepictionOption(K::Color, "ShadeColor", "Maskierungsfarbe", "Abdunkelung", shading));
    o.push_back(Ranged(K::Integer, "ShadeTransparency", "Farbtransparenz", "Abdunkelung", shading, 0, 100, "%"));
    // The literal is split because a hex escape swallows every hex digit that follows: without the
    // gap, the b and e of the next letters would be read as part of \x9C. Umlauts followed by
    // letters such as l or t need no split.
    const std::string blend = "\xC3\x9C" "berblenden";
    o.push_back(DepictionOption(K::CheckBox, "AlphaBlendLocked", "\xC3\x9C" "berblendung", blend, locked));
    o.push_back(DepictionOption(K::Color, "AlphaBlend", "\xC3\x9C" "berblendfarbe", blend, locked));
    o.push_back(Ranged(K::Integer, "Transparency", "Farbtransparenz", blend, locked, 0, 100, "%"));
    const std::string hsv = "Aufhellen/Abdunkeln";
    o.push_back(DepictionOption(K::CheckBox, "ChangeHSVLocked", "Farben aufhellen oder abdunkeln", hsv, locked));
    o.push_back(Ranged(K::Integer, "LockedValue", "Farbhelligkeit", hsv, locked, 0, 100, "%"));
    o.push_back(Ranged(K::Integer, "LockedSaturation", "Farbs\xC3\xA4ttigung", hsv, locked, 0, 100, "%"));
}

void TsgmDepictions::Reload(bool notify)
{
    // The base goes first, so that the factory sees the reloaded variants. The factory is only
    // told when it exists already; a reload does not create it.
    TDepictions::Reload(notify);
    if (TsgmRoleFactory::Exists())
        TsgmRoleFactory::Instance().UpdateMaterialDepictions(*this);
}

void TsgmDepictions::GetKindCaption(std::string& text) const
{
    const std::string& path = Path();
    const size_t dot = path.find_last_of('.');
    // For "Depiction.Segments.NOpenings" the last dot is at index 18, so the text from index 19
    // on, "NOpenings", is looked up. A path without a dot is looked up whole.
    const std::string last = dot == std::string::npos ? path : path.substr(dot + 1);
    text = ToptTranslation::Instance().GetCaption(last);
}

std::vector<std::string> TsgmDepictions::GetVariantNames() const
{
    std::vector<std::string> names;
    GetDepictionNames(names);
    return names;
}

// Shared by the three public crayon methods. It reads the crayon name from the variant, replaces
// it if the chosen list does not know it, applies it, and stores the name actually used. Drawing
// can therefore change the variant's working list.
void TsgmDepictions::ApplyCrayon(const std::string& variant, const std::string& entry, int list,
                                 Tv2dObject& object)
{
    ToptWorkList& work = SelectDepiction(variant);
    std::string name;
    work.GetString(entry, name);
    // The casts give both branches the common base type, which the conditional operator needs to
    // yield one reference.
    TvisCrayonList& crayons = list == kLineList ? static_cast<TvisCrayonList&>(TvisLineCrayonList::Instance())
                                                : static_cast<TvisCrayonList&>(TvisFillCrayonList::Instance());
    // A name the list does not know draws with the list's default crayon,
    // and the variant is told so.
    if (!crayons.Map().Contains(name))
        name = TvisCrayonList::StandardName;
    crayons.ApplyCrayon(name, object);
    // Only an entry that exists is written; a variant without it still draws with the standard
    // crayon. A known name is written back unchanged.
    if (work.FindEntry(entry))
        work.SetString(entry, name);
}

void TsgmDepictions::ApplyLineCrayon(const std::string& variant, Tv2dObject& object)
{
    ApplyCrayon(variant, "LineCrayon", kLineList, object);
}

void TsgmDepictions::ApplyHiddenCrayon(const std::string& variant, Tv2dObject& object)
{
    ApplyCrayon(variant, "HiddenCrayon", kLineList, object);
}

void TsgmDepictions::ApplyFillCrayon(const std::string& variant, Tv2dObject& object)
{
    ApplyCrayon(variant, "FillCrayon", kFillList, object);
}

bool TsgmDepictions::GetDepictShadows(const std::string& variant)
{
    return SelectDepiction(variant).GetBoolean("DepictShadows");
}

bool TsgmDepictions::GetV3DOutline(const std::string& variant)
{
    return SelectDepiction(variant).GetBoolean("V3DOutline");
}

double TsgmDepictions::GetV3DLineWidth(const std::string& variant)
{
    return SelectDepiction(variant).GetDouble("V3DLineWidth");
}

double TsgmDepictions::GetV3DFaceDistance(const std::string& variant)
{
    // A stored 5 mm comes back as 0.005 m.
    return SelectDepiction(variant).GetDouble("V3DFaceDistance") / 1000.0;
}

TColorRef TsgmDepictions::GetV3DColor(const std::string& variant)
{
    return ColorOf(SelectDepiction(variant), "V3DColor", clWhite);
}

// Builds the blend for one side of the shading from four entry names. Value and saturation become
// the shifts, colour and transparency the fade; a missing colour fades towards white.
std::unique_ptr<Tv2dColorBlend> TsgmDepictions::GetBlend(const std::string& variant, const char* color,
                                                         const char* value, const char* saturation,
                                                         const char* transparency)
{
    ToptWorkList& work = SelectDepiction(variant);
    auto blend = std::make_unique<Tv2dColorBlend>();
    const TColorRef fade = ColorOf(work, color, clWhite);
    blend->SetShifts(work.GetInteger(value), work.GetInteger(saturation));
    blend->SetFade(fade, work.GetInteger(transparency));
    // A blend without effect is dropped, so callers have to expect null and then draw with the
    // plain colour.
    if (!blend->IsActive())
        return nullptr;
    return blend;
}

std::unique_ptr<Tv2dColorBlend> TsgmDepictions::GetHilightBlend(const std::string& variant)
{
    return GetBlend(variant, "HilightColor", "BrightenValue", "HilightSat", "HilightTransparency");
}

std::unique_ptr<Tv2dColorBlend> TsgmDepictions::GetShadeBlend(const std::string& variant)
{
    return GetBlend(variant, "ShadeColor", "ShadeValue", "ShadeSat", "ShadeTransparency");
}

// Two independent switches fill one blend: AlphaBlendLocked adds the fade, ChangeHSVLocked the
// shifts. With both on, the same object carries both; with both off the result is null. Unlike
// GetBlend there is no IsActive test, so a switch that is on gives a blend even if its values
// change nothing.
std::unique_ptr<Tv2dColorBlend> TsgmDepictions::GetLockedBlend(const std::string& variant)
{
    ToptWorkList& work = SelectDepiction(variant);
    std::unique_ptr<Tv2dColorBlend> blend;
    if (work.GetBoolean("AlphaBlendLocked"))
    {
        blend = std::make_unique<Tv2dColorBlend>();
        bool isColor = false;
        const TColorRef color = ColorOf(work, "AlphaBlend", clWhite, &isColor);
        // With an entry that is no colour the blend stays without a fade rather than fading to the
        // white fallback.
        if (isColor)
            blend->SetFade(color, work.GetInteger("Transparency"));
    }
    if (!work.GetBoolean("ChangeHSVLocked"))
        return blend;
    // The blend exists already when the fade switch is on; creating a new one then would lose the
    // fade.
    if (!blend)
        blend = std::make_unique<Tv2dColorBlend>();
    blend->SetShifts(work.GetInteger("LockedValue"), work.GetInteger("LockedSaturation"));
    return blend;
}

std::unique_ptr<Tv2dColorBlend> TsgmDepictions::CreateLockedColorBlend(const std::string& depictionName) const
{
    // selecting the variant only moves the cluster's working list
    return const_cast<TsgmDepictions*>(this)->GetLockedBlend(depictionName);
}

void RegisterSegmentDepictions()
{
    RegisterOptionTranslation("Segments", "Segmente");
}

// Fills only the descriptive fields; limits, unit, step and decimals keep the defaults of the
// description, and Ranged sets them afterwards.
ToptOptionDescription DepictionOption(ToptEditorKind editor, const std::string& entry, const std::string& caption,
                                      const std::string& group, const std::string& sheet)
{
    ToptOptionDescription o;
    o.Editor = editor;
    o.Entry = entry;
    o.Caption = caption;
    o.Group = group;
    o.Sheet = sheet;
    return o;
}

std::string DepictionVariantOf(const TsgmRole& role)
{
    std::string name;
    role.GetDepictionName(name);
    return name;
}

std::unique_ptr<Tv2dPolyline> ClosedOutline(const TgeoPolygon2D& polygon, int32_t level)
{
    auto line = std::make_unique<Tv2dPolyline>(polygon, true, true);
    line->SetLevel(level);
    return line;
}

void PlaceRoleLabel(Tv2dNewText& text, const TsgmRole& role, const std::string& label, uint8_t rotation,
                    int position, Tv2dViewManager& viewManager)
{
    const double left = role.Left(), right = role.Right(), bottom = role.Bottom(), top = role.Top();
    bool vertical = rotation == 1;
    if (rotation != 0 && rotation != 1)
    {
        const double textWidth = text.GetTextWidth(viewManager.Canvas);
        // The tolerance of 1e-4 lets a text exactly as wide as the box count as too wide, while a
        // square box stays horizontal. With a measured width of 0.6, a box 0.4 wide and 1.0 high
        // turns the label upright; a box 0.4 by 0.4 does not.
        vertical = role.GetWidth() < textWidth + 1e-4 && role.GetHeight() > role.GetWidth() + 1e-4;
    }
    double y = bottom;
    uint8_t vert = 0, horz = 1;
    switch (position)
    {
    // The middle needs no distinction by rotation, since the label is centred in both directions.
    case 1:
        y = (bottom + top) / 2;
        vert = 2;
        horz = 1;
        break;
    case 0:
        y = top;
        // Upright text runs along the height of the box, so its horizontal alignment does the
        // anchoring at the top edge and the vertical one centres it across. The bottom case swaps
        // the two in the same way.
        vert = vertical ? 2 : 3;
        horz = vertical ? 2 : 1;
        break;
    default:
        vert = vertical ? 2 : 0;
        horz = vertical ? 0 : 1;
        break;
    }
    text.SetText(label, (left + right) / 2, y, vertical ? std::numbers::pi / 2 : 0, 1);
    text.SetVertAlign(vert);
    text.SetHorzAlign(horz);
    text.SetLevel(75);
}

void RedrawSegmentAndOwner(TsgmSegment* segment)
{
    TUpdateManager* um = TUpdateManager::Instance();
    if (!segment || !um)
        return;
    // Two separate notifications without an update bracket of their own, unlike NotifyClient. The
    // segment comes first; one without an owner gets only its own redraw.
    um->Notify(segment, wmRedraw, mfSubjectObservers, false);
    if (TwObject* owner = segment->GetOwner())
        um->Notify(owner, wmRedraw, mfSubjectObservers, false);
}

} // namespace sy
