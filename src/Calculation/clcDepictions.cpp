/*
 * Turns the markups of a calculation result into display objects, styled by a named variant of the
 * settings. Each Build method takes a variant name, reads from it a crayon name, a dimension
 * depiction or a distance, and hands back a fresh list in which every object already has its
 * level. The variant stores only crayon names; the crayons themselves sit in the line, fill and
 * text lists, where the start code puts them before it creates the settings cluster. The entry
 * keys tie the stored defaults, the editor page and the getters together, so all three must use
 * the same constants.
 */
#include "Calculation/clcDepictions.h"

#include "Geometry2D/geoPolygon2D.h"
#include "Options/optClusterSlot.h"
#include "Options/optTranslation.h"
#include "Views/dimDepictions.h"
#include "Views/visColorOptions.h"
#include "Views/visCrayonChoices.h"
#include "Views/visCrayons.h"
#include "v2d/Attribs/v2dAttribs.h"
#include "v2d/Attribs/v2dColors.h"
#include "v2d/Attribs/v2dExtHatchAttribs.h"
#include "v2d/Attribs/v2dExtLineAttribs.h"
#include "v2d/Attribs/v2dExtTextAttribs.h"
#include "v2d/v2dDimLines.h"
#include "v2d/v2dLines.h"
#include "v2d/v2dNewTexts.h"
#include "v2d/v2dPolygons.h"

#include <cmath>

namespace sy
{

namespace
{
constexpr const char* kDimension = "Dimension";
constexpr const char* kFillCrayon = "FillCrayon";
constexpr const char* kLineCrayon = "LineCrayon";
constexpr const char* kTextCrayon = "TextCrayon";
constexpr const char* kDimDistance = "DimDistance";
constexpr double kDefaultDimDistance = 100; // mm
constexpr double kMaxDimDistance = 1000;    // mm, the editor's range

constexpr TColorRef kNormal = 0x800000;
constexpr TColorRef kPale = 0x808080;
constexpr TColorRef kFill = 0xD2D2D2; // RGB(210, 210, 210)
constexpr const char* kSchema = "Stavoryn";

// The variant colours on screen, in the product's schema and in every other
// one, and on paper.
void SetCalcColors(Tv2dColor& screen, Tv2dColor& print, TColorRef normal)
{
    // Schemas are switched on for the screen colour alone; the print colour gets the same three
    // colours without that switch.
    screen.UseSchemas(true);
    screen.SetColors(normal, kvisDefaultSelectionColor, kPale, kSchema, true);
    print.SetColors(normal, kvisDefaultSelectionColor, kPale, kSchema, true);
}
} // namespace

TclcDepictions::TclcDepictions() : TDepictions(DepictionClusterPath("Calculation2", "Kalkulation")) {}

TclcDepictions::~TclcDepictions() = default;

TclcDepictions& TclcDepictions::Instance()
{
    return ToptClusterSlot<TclcDepictions>::Instance();
}

bool TclcDepictions::Exists() noexcept
{
    return ToptClusterSlot<TclcDepictions>::Exists();
}

void TclcDepictions::Release()
{
    ToptClusterSlot<TclcDepictions>::Release();
}

void TclcDepictions::DefineEntries()
{
    // Each key needs its default here, because the getters below read the entries by these keys.
    // The three crayon entries start with the name under which RegisterCalcCrayons adds its
    // crayons, so an untouched variant finds them.
    AddString(kDimension, TDepictions::StandardName);
    AddString(kFillCrayon, CrayonName);
    AddString(kLineCrayon, CrayonName);
    AddString(kTextCrayon, CrayonName);
    AddDouble(kDimDistance, kDefaultDimDistance);
    TDepictions::DefineEntries();
}

void TclcDepictions::FillDepictionPage(ToptPageDescription& page)
{
    page.Options.push_back(TvisLineCrayonOption(kLineCrayon).Describe("Darstellung", "Allgemein"));
    page.Options.push_back(TvisFillCrayonOption(kFillCrayon).Describe("Darstellung", "Allgemein"));
    page.Options.push_back(TvisTextCrayonOption(kTextCrayon).Describe("Darstellung", "Allgemein"));
    page.Options.push_back(TdimDepictionOption(kDimension, "Darstellung").Describe("Maßlinie", "Bemaßung"));
    ToptOptionDescription distance;
    distance.Editor = ToptEditorKind::Double;
    distance.Entry = kDimDistance;
    distance.Caption = "Maßlinienabstand";
    distance.Unit = "mm";
    distance.Min = 0;
    // The limits apply to the editor only. GetDimDistance does not enforce this maximum when it
    // reads the entry.
    distance.Max = kMaxDimDistance;
    distance.Step = 1;
    distance.Decimals = 1;
    distance.Group = "Allgemein";
    distance.Sheet = "Bemaßung";
    page.Options.push_back(std::move(distance));
}

// Works in two steps: the variant yields a crayon name, and the line crayon list applies the
// crayon of that name. The same object is returned, so calls can be chained.
Tv2dObject& TclcDepictions::ApplyLineCrayon(Tv2dObject& object, const std::string& depiction)
{
    std::string name;
    SelectDepiction(depiction).GetString(kLineCrayon, name);
    TvisLineCrayonList::Instance().ApplyCrayon(name, object);
    return object;
}

Tv2dNewText& TclcDepictions::ApplyTextCrayon(Tv2dNewText& text, const std::string& depiction)
{
    std::string name;
    SelectDepiction(depiction).GetString(kTextCrayon, name);
    TvisTextCrayonList::Instance().ApplyCrayon(name, text);
    return text;
}

double TclcDepictions::GetDimDistance(const std::string& depiction)
{
    // A stored distance is taken as it stands, also beyond the editor's
    // range; only a value that is no distance (not a number, infinite or
    // negative, from a damaged settings file) takes the default.
    const double mm = SelectDepiction(depiction).GetDouble(kDimDistance);
    // The division turns millimetres into the metres of the model: 100 gives 0.1, and 1500 gives
    // 1.5 although the editor stops at 1000. Zero counts as a distance and leaves the dimension
    // line on the edge, while -5 or NaN gives 0.1.
    return (std::isfinite(mm) && mm >= 0 ? mm : kDefaultDimDistance) / 1000.0;
}

std::string TclcDepictions::GetDimensionDepiction(const std::string& depiction)
{
    std::string name;
    SelectDepiction(depiction).GetString(kDimension, name);
    return name;
}

// Builds up to four objects, stacked by level from the bottom: leader at level, background patch
// at level + 1, box at level + 2 and text at level + 3. With level 90 these are 90 to 93, so the
// patch hides the part of the leader that runs beneath the text. The order in which they enter the
// list differs from this stacking.
std::unique_ptr<Tv2dList> TclcDepictions::BuildText(const TclcTextMarkup& markup, const std::string& depiction,
                                                    Tv2dCanvas* canvas, int32_t level)
{
    const TgeoLine2D& line = markup.Line();
    auto text = std::make_unique<Tv2dNewText>(false);
    // Crayon, wording and alignment have to be set before GetOutline is called, since the box is
    // measured from the finished text.
    ApplyTextCrayon(*text, depiction);
    text->SetText(markup.Text, line.P1.X, line.P1.Y, 0, 1);
    text->SetVertAlign(markup.VertAlign);
    text->SetHorzAlign(markup.HorzAlign);
    text->SetLevel(level + 3);

    // Without an outline there is neither patch nor box, and the list holds just the text and its
    // leader.
    std::unique_ptr<TgeoPolygon2D> box = text->GetOutline(canvas);
    if (box)
        box->Offset(false, TextBoxMargin);

    auto list = std::make_unique<Tv2dList>();
    if (box)
    {
        // the text stands on a patch of the view's background
        const TvisColorOptions* colors = TvisColorOptions::Instance();
        // The colour is read once, while the list is built, so a later change of the background
        // needs a new list. White stands in when no colour options exist.
        const TColorRef background = colors != nullptr ? colors->GetBackgroundColor() : 0xFFFFFF;
        auto fill = std::make_unique<Tv2DFillAttrib>("");
        fill->SetVariant(0, background, background, 0, psSolid, bsSolid);
        auto patch = std::make_unique<Tv2dPolygon>(*box, false);
        patch->SetAttrib(std::move(fill));
        patch->SetLevel(level + 1);
        list->Add(std::move(patch));
    }
    // The list takes over the text here and the local pointer is empty afterwards, so anything
    // that needs the text must come earlier.
    list->Add(std::move(text));
    auto leader = std::make_unique<Tv2dLine>(false);
    leader->SetLine(line);
    ApplyLineCrayon(*leader, depiction);
    leader->SetLevel(level);
    list->Add(std::move(leader));
    if (box)
    {
        auto outline = std::make_unique<Tv2dPolyline>(false);
        outline->SetPoints(*box, true);
        ApplyLineCrayon(*outline, depiction);
        outline->SetLevel(level + 2);
        list->Add(std::move(outline));
    }
    return list;
}

// Moves a copy of the measured edge sideways by the variant's distance and builds a dimension
// chain with one point at each end. The markup's own line stays where it is.
std::unique_ptr<Tv2dList> TclcDepictions::BuildDimension(const TclcDimensionMarkup& markup,
                                                         const std::string& depiction, Tv2dCanvas* canvas,
                                                         int32_t level)
{
    TgeoLine2D line(-1, markup.Line().P1.X, markup.Line().P1.Y, markup.Line().P2.X, markup.Line().P2.Y);
    const double d = GetDimDistance(depiction);
    double dx = 0, dy = 0;
    line.GetDirection(dx, dy, true);
    // to the right of the direction: outside an outline measured
    // counter-clockwise
    line.Translate(d * dy, -d * dx);

    Tv2dDimLine chain(1, 1);
    chain.SetDirection(line.P1.X, line.P1.Y, line.P2.X, line.P2.Y);
    chain.AddPointXY(line.P1.X, line.P1.Y);
    chain.AddPointXY(line.P2.X, line.P2.Y);
    std::unique_ptr<Tv2dList> list =
        TDimDepictions::Instance().BuildDimLine(chain, GetDimensionDepiction(depiction), false, canvas);
    // The loop moves the list's own cursor to the end, so it is set back to the first object
    // before the caller gets the list.
    for (list->First(); !list->Eof(); list->Next())
        list->Current()->SetLevel(level);
    list->First();
    return list;
}

// --- start

void RegisterCalcCrayons()
{
    auto line = std::make_unique<Tv2dPrintLineAttrib>("");
    line->ScreenStyle->SetAll(2, psSolid);
    line->PrintStyle->SetAll(psSolid, 0.35);
    SetCalcColors(*line->Color, *line->PrintColor, kNormal);
    TvisLineCrayonList::Instance().AddCrayon(std::move(line), TclcDepictions::CrayonName);

    auto fill = std::make_unique<Tv2dPrintHatchAttrib>("");
    fill->HatchStyle->SetSolid();
    fill->PrintHatchStyle->SetSolid();
    SetCalcColors(*fill->Color, *fill->PrintColor, kFill);
    TvisFillCrayonList::Instance().AddCrayon(std::move(fill), TclcDepictions::CrayonName);

    auto text = std::make_unique<Tv2dPrintTextAttrib>("");
    auto height = std::make_unique<Tv2dVectorFontHeight>();
    height->SetHeights(0.1, 0.1, 0.1);
    text->SetFontHeight(std::move(height));
    SetCalcColors(*text->Color, *text->PrintColor, kNormal);
    TvisTextCrayonList::Instance().AddCrayon(std::move(text), TclcDepictions::CrayonName);
}

// The crayons come first because the default entries of the cluster refer to them by name.
// Instance is called here only for its effect of creating the cluster; the reference is not
// needed.
void RegisterCalcDepictions()
{
    RegisterCalcCrayons();
    TclcDepictions::Instance();
}

// Releases the settings cluster only; the crayons given to the three lists are not taken back
// here.
void UnregisterCalcDepictions()
{
    TclcDepictions::Release();
}

} // namespace sy
