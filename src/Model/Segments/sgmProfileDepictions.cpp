/*
 * Keeps the options for drawing joint profile marks and lines, and gives them out as applied
 * crayons, crayon names and lengths in metres. RegisterProfileDepictions first puts the default
 * crayons into the line and fill lists and then creates the cluster, whose entries name those
 * crayons. The live cluster is reached through gDepictions, which the constructor sets and the
 * destructor clears. Entry and crayon names are constants shared by the definitions, the option
 * page and the getters, so that these cannot drift apart.
 */
#include "Model/Segments/sgmProfileDepictions.h"

#include "Options/optObjects.h"
#include "Options/optTranslation.h"
#include "Views/visCrayons.h"
#include "v2d/Attribs/v2dAttribs.h"
#include "v2d/Attribs/v2dColors.h"
#include "v2d/Attribs/v2dExtLineAttribs.h"
#include "v2d/Render/v2dDevice.h"
#include "v2d/v2dObjects.h"

namespace sy
{

namespace
{
// Not owned: it names the cluster that registered itself on construction, and is null before that
// and after its destruction.
TsgmBrickJointDepictions* gDepictions = nullptr;

constexpr const char* kGrooveFill = "GrooveFill";
constexpr const char* kGrooveLine = "GrooveLine";
constexpr const char* kTongueFill = "TongueFill";
constexpr const char* kTongueLine = "TongueLine";
constexpr const char* kMilledFill = "MilledFill";
constexpr const char* kMilledLine = "MilledLine";
constexpr const char* kProfile = "Profile";
constexpr const char* kInverted = "Inverted";
constexpr const char* kRadius = "Radius";
constexpr const char* kDistance = "Distance";

constexpr const char* kGrooves = "Nuten";
constexpr const char* kTongues = "Federn";
constexpr const char* kMilled = "Gefr\xC3\xA4ste Federn";
constexpr const char* kProfiles = "Profile";
constexpr const char* kInvertedProfiles = "Umgedrehte Profile";

constexpr TColorRef kProfileDepictionsBlack = 0x000000;
constexpr TColorRef kProfileDepictionsWhite = 0xFFFFFF;
constexpr TColorRef kProfileDepictionsGrey = 0x808080;
constexpr TColorRef kLightGrey = 0xC0C0C0;

// The first colour line for every schema, the second for "CAD" alone.
void SetColours(Tv2dAttrib& attrib, TColorRef normal, TColorRef pale, TColorRef cadNormal, TColorRef cadPale)
{
    attrib.Color->UseSchemas(true);
    attrib.Color->SetColors(normal, kvisDefaultSelectionColor, pale, "Stavoryn", true);
    // The "CAD" colours follow the general ones so that they are not overwritten. The print colour
    // is black whatever the screen shows.
    attrib.Color->SetColors(cadNormal, kvisDefaultSelectionColor, cadPale, "CAD", false);
    attrib.Color->PrintColor = kProfileDepictionsBlack;
}

std::unique_ptr<Tv2dLineAttrib> LineCrayon(uint8_t penStyle, TColorRef normal, TColorRef pale, TColorRef cadNormal,
                                           TColorRef cadPale)
{
    auto line = std::make_unique<Tv2dLineAttrib>("");
    for (int v = 0; v < 3; ++v)
    {
        line->SetVariant(normal, 1, v, penStyle);
        line->SetPrintPen(kProfileDepictionsBlack, v, v2dPrintWidthFromMillimetres(0.25));
    }
    SetColours(*line, normal, pale, cadNormal, cadPale);
    return line;
}

std::unique_ptr<Tv2DFillAttrib> FillCrayon(uint8_t screenBrush, TColorRef normal, TColorRef pale,
                                           TColorRef cadNormal, TColorRef cadPale)
{
    auto fill = std::make_unique<Tv2DFillAttrib>("");
    for (int v = 0; v < 3; ++v)
    {
        // screenBrush decides whether a mark is filled on screen: bsSolid fills it, bsClear leaves
        // just the outline.
        fill->SetVariant(1, normal, normal, v, psSolid, screenBrush);
        fill->SetPrintVariant(kProfileDepictionsBlack, kProfileDepictionsBlack,
                              v2dPrintWidthFromMillimetres(0.25), v);
    }
    SetColours(*fill, normal, pale, cadNormal, cadPale);
    return fill;
}

// A crayon name of the group through a list; the default crayon when the
// entry is missing.
std::string EntryText(const ToptCluster& cluster, const char* entry)
{
    std::string text;
    if (cluster.FindEntry(entry))
        cluster.GetString(entry, text);
    return text;
}
} // namespace

TsgmBrickJointDepictions::TsgmBrickJointDepictions(TAccessControl* control) : TDepictions(Key, control)
{
    // A further cluster leaves the registered one in place, and the matching test in the
    // destructor keeps it from clearing a pointer that is not its own.
    if (!gDepictions)
        gDepictions = this;
}

TsgmBrickJointDepictions::~TsgmBrickJointDepictions()
{
    if (gDepictions == this)
        gDepictions = nullptr;
}

TsgmBrickJointDepictions& TsgmBrickJointDepictions::Instance()
{
    // CreateCluster runs the constructor, which sets gDepictions; the dereference below depends on
    // that side effect. Current, in contrast, never creates a cluster and may return null.
    if (!gDepictions)
        ToptAppBase::Instance().CreateCluster<TsgmBrickJointDepictions>();
    return *gDepictions;
}

TsgmBrickJointDepictions* TsgmBrickJointDepictions::Current() noexcept
{
    return gDepictions;
}

void TsgmBrickJointDepictions::DefineEntries()
{
    // Line and fill entries can share one name because they are looked up in separate lists. The
    // names have to match those that DefineJointCrayons adds.
    AddString(kGrooveFill, kGrooves);
    AddString(kGrooveLine, kGrooves);
    AddString(kTongueFill, kTongues);
    AddString(kTongueLine, kTongues);
    AddString(kMilledFill, kMilled);
    AddString(kMilledLine, kMilled);
    AddString(kProfile, kProfiles);
    AddString(kInverted, kInvertedProfiles);
    AddInteger(kRadius, 15);
    AddInteger(kDistance, 23);
    TDepictions::DefineEntries();
}

void TsgmBrickJointDepictions::BuildPages(ToptPageDescriptions& pages)
{
    // The names are collected when the page is built, so crayons added to the lists before then
    // can be chosen.
    std::vector<std::string> lineNames, fillNames;
    TvisLineCrayonList::Instance().AddCrayonNames(lineNames);
    TvisFillCrayonList::Instance().AddCrayonNames(fillNames);
    ToptPageDescription page;
    page.ClusterPath = fPath;
    page.Deletable = false;
    auto integer = [&page](const char* entry, const char* caption, const char* group)
    {
        ToptOptionDescription o;
        o.Editor = ToptEditorKind::Integer;
        o.Entry = entry;
        o.Caption = caption;
        o.Group = group;
        o.Min = 0;
        o.Max = 1000;
        o.Unit = "mm";
        page.Options.push_back(std::move(o));
    };
    // the crayon selectors of the line and fill crayon lists
    auto crayon = [&](const char* entry, const char* group, bool line)
    {
        ToptOptionDescription o;
        o.Editor = line ? ToptEditorKind::LineCrayon : ToptEditorKind::FillCrayon;
        o.Entry = entry;
        o.Group = group;
        o.Items = line ? lineNames : fillNames;
        page.Options.push_back(std::move(o));
    };
    // The calls fill page.Options in this order, and the group argument ties the line and fill
    // selectors of one mark together.
    integer(kDistance, "Randabstand", "Allgemein");
    crayon(kProfile, kProfiles, true);
    crayon(kInverted, kInvertedProfiles, true);
    integer(kRadius, "Punktradius", "Nut/Feder");
    crayon(kGrooveLine, kGrooves, true);
    crayon(kGrooveFill, kGrooves, false);
    crayon(kTongueLine, kTongues, true);
    crayon(kTongueFill, kTongues, false);
    crayon(kMilledLine, kMilled, true);
    crayon(kMilledFill, kMilled, false);
    pages.push_back(std::move(page));
}

double TsgmBrickJointDepictions::GetRadius() const
{
    // The divisor is a double, so a stored 15 becomes 0.015; an integer division would give 0.
    return GetInteger(kRadius) / 1000.0;
}

double TsgmBrickJointDepictions::GetDistance() const
{
    return GetInteger(kDistance) / 1000.0;
}

void TsgmBrickJointDepictions::ApplyMarkCrayons(int kind, Tv2dObject& object) const
{
    // kind is not range-checked: 0 and 1 are matched, while 2, 7 or -1 all select the milled pair.
    const char* line = kind == 0 ? kGrooveLine : kind == 1 ? kTongueLine : kMilledLine;
    const char* fill = kind == 0 ? kGrooveFill : kind == 1 ? kTongueFill : kMilledFill;
    TvisLineCrayonList::Instance().ApplyCrayon(EntryText(*this, line), object);
    TvisFillCrayonList::Instance().ApplyCrayon(EntryText(*this, fill), object);
}

void TsgmBrickJointDepictions::GetProfileCrayon(std::string& name) const
{
    name = TvisLineCrayonList::Instance().ResolveCrayonName(EntryText(*this, kProfile));
}

void TsgmBrickJointDepictions::GetInvertedCrayon(std::string& name) const
{
    name = TvisLineCrayonList::Instance().ResolveCrayonName(EntryText(*this, kInverted));
}

void DefineJointCrayons()
{
    TvisLineCrayonList& lines = TvisLineCrayonList::Instance();
    TvisFillCrayonList& fills = TvisFillCrayonList::Instance();
    lines.AddCrayon(LineCrayon(psSolid, kProfileDepictionsBlack, kProfileDepictionsGrey,
                               kProfileDepictionsWhite, kLightGrey),
                    kGrooves);
    fills.AddCrayon(FillCrayon(bsSolid, kProfileDepictionsBlack, kProfileDepictionsGrey,
                               kProfileDepictionsWhite, kLightGrey),
                    kGrooves);
    lines.AddCrayon(LineCrayon(psSolid, kProfileDepictionsBlack, kProfileDepictionsGrey,
                               kProfileDepictionsWhite, kLightGrey),
                    kTongues);
    // On screen, tongues differ from grooves in the brush alone: the same black outline, but a
    // clear instead of a solid fill.
    fills.AddCrayon(FillCrayon(bsClear, kProfileDepictionsBlack, kProfileDepictionsGrey,
                               kProfileDepictionsWhite, kLightGrey),
                    kTongues);
    lines.AddCrayon(LineCrayon(psSolid, kProfileDepictionsBlack, kProfileDepictionsGrey,
                               kProfileDepictionsWhite, kLightGrey),
                    kMilled);
    // The milled fill reverses the groove's screen colours, white normally and black under "CAD",
    // so that the two filled marks can be told apart.
    fills.AddCrayon(FillCrayon(bsSolid, kProfileDepictionsWhite, kProfileDepictionsGrey,
                               kProfileDepictionsBlack, kLightGrey),
                    kMilled);
    // Both profile lines share the same greys; dotted against solid is what tells a normal profile
    // from an inverted one.
    lines.AddCrayon(LineCrayon(psDot, kProfileDepictionsGrey, kProfileDepictionsGrey, kLightGrey, kLightGrey),
                    kProfiles);
    lines.AddCrayon(
        LineCrayon(psSolid, kProfileDepictionsGrey, kProfileDepictionsGrey, kLightGrey, kLightGrey),
        kInvertedProfiles);
}

void RegisterProfileDepictions()
{
    // The crayons come first, so that the names the cluster's entries default to are already in
    // the lists when it is created.
    DefineJointCrayons();
    TsgmBrickJointDepictions::Instance();
    RegisterOptionTranslation("Profiles", "Elementprofile");
}

} // namespace sy
