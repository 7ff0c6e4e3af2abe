/*
 * Produces the printed cut list of a wall. The template stores the wall under "CutViews" and its
 * site under "PlanInfo"; the layouter fetches them from the document again whenever it builds
 * titles, index data or views. For the drawings, the wall's bricks are merged by label, sorted,
 * filtered by their cut flags and painted one view per label. A single option cluster, reached
 * through gOptions, steers the filter, the painter and the title block. RegisterCutLists ties
 * template, layouter and options to the wall class.
 */
#include "Printing/prtCutListLayouter.h"

#include "Printing/prtCutViews.h"
#include "Printing/prtPlanInfo.h"

#include "Geometry2D/geoShells2D.h"
#include "Material/matMaterials.h"
#include "Material/matSystems.h"
#include "Model/Segments/sgmBricks.h"
#include "Model/Segments/sgmSegments.h"
#include "Model/modFloor.h"
#include "Model/modSite.h"
#include "Model/modWall.h"
#include "Options/optClusters.h"
#include "Options/optPageDescriptions.h"
#include "Utils/utlAssert.h"
#include "Utils/utlFormat.h"
#include "Utils/utlFormatSettings.h"
#include "Utils/utlTokens.h"

#include <algorithm>
#include <cmath>

namespace sy
{

// Serves as template name, registration key of the layouter and text in the titles, so these stay
// in step. The extern declaration in the header gives this const pointer external linkage.
const char* const prtCutListName = "Schnittsteinliste";

namespace
{

// Not owned: the constructor of TprtCutListOptions sets it and the destructor clears it.
TprtCutListOptions* gOptions = nullptr;

// Millimetres rounded half to even.
long long Millimetres(double metres)
{
    const double mm = std::nearbyint(metres * 1000);
    // Casting a NaN, an infinity or a value beyond the range of long long is undefined, so such
    // input becomes 0. Ties go to the even neighbour: 12.5 mm gives 12, 13.5 mm gives 14.
    return std::isfinite(mm) && std::fabs(mm) < 1e15 ? static_cast<long long>(mm) : 0;
}

double WallThickness(TWall& wall)
{
    TgeoShell2D* shell = wall.GetShell();
    return shell ? shell->GetThickness() : 0;
}

// Null when the wall has no floor or the floor's owner is not a site.
TSite* SiteOf(TWall& wall)
{
    TwObject* floor = wall.GetFloor();
    return floor ? dynamic_cast<TSite*>(floor->GetOwner()) : nullptr;
}

} // namespace

// ---------------------------------------------------------------- options

TprtAngleDimOption::TprtAngleDimOption(std::string name) : ToptComboEntry(std::move(name))
{
    // A virtual call inside a constructor runs this class's own version, even for an object of a
    // derived class.
    FillItems();
}

void TprtAngleDimOption::FillItems()
{
    // The order carries meaning: the GetGableAgainstVertical and GetMiterAgainstVertical queries
    // compare the index with 1.
    fItems = {"Gegen die Horizontale", "Gegen die Vertikale"};
    fIndex = 0;
}

// The copy must be of this class again, because the angle queries cast to it and answer false for
// any other entry type.
std::unique_ptr<ToptEntry> TprtAngleDimOption::Clone() const
{
    auto copy = std::make_unique<TprtAngleDimOption>(Name());
    copy->Assign(*this);
    return copy;
}

TprtCutListOptions& TprtCutListOptions::Instance()
{
    // The result of CreateCluster is not needed, since the constructor it runs publishes the
    // object in gOptions before the dereference below.
    if (!gOptions)
        ToptAppBase::Instance().CreateCluster<TprtCutListOptions>();
    return *gOptions;
}

bool TprtCutListOptions::Exists()
{
    return gOptions != nullptr;
}

TprtCutListOptions::TprtCutListOptions() : TprtPartViewOptions("Printing.Cutplan")
{
    SY_ASSERT(gOptions == nullptr, "TprtCutListOptions is singleton");
    gOptions = this;
}

TprtCutListOptions::~TprtCutListOptions()
{
    // Only the published instance clears the pointer; the next call of Instance then creates a new
    // cluster.
    if (gOptions == this)
        gOptions = nullptr;
}

// The names must match those used by the getters and by FillPage, since entries are found by their
// text. Milled bricks are off by default, so a brick with flags 0x20 is missing from the list
// until the user turns them on.
void TprtCutListOptions::DefineEntries()
{
    TprtPartViewOptions::DefineEntries();
    AddBoolean("PrintLogo", true);
    AddDouble("DimTextHeight", 0.1);
    AddDouble("DimDistance", 0.2);
    AddDouble("AngleDistance", 0.3);
    AddDouble("AngleRadius", 0.2);
    AddBoolean("Hatching", true);
    AddBoolean("PrintLengthCuts", true);
    AddBoolean("PrintHeightCuts", true);
    AddBoolean("ShowMaterialBox", true);
    AddBoolean("OverallDim", true);
    AddBoolean("PrintMillCuts", false);
    AddEntry(std::make_unique<TprtAngleDimOption>("GableAngle"));
    AddEntry(std::make_unique<TprtAngleDimOption>("MiterAngle"));
}

void TprtCutListOptions::FillPage(ToptPageDescription& page)
{
    TprtPartViewOptions::FillPage(page);
    using K = ToptEditorKind;
    auto option = [&page](K kind, const char* entry, const char* caption, const char* group)
    {
        ToptOptionDescription o;
        o.Editor = kind;
        o.Entry = entry;
        o.Caption = caption;
        o.Group = group;
        o.Sheet = "Darstellung";
        page.Options.push_back(o);
        // Points into the page's option container, so callers finish with it before they add the
        // next option, which could move the elements.
        return &page.Options.back();
    };
    auto metric = [&](const char* entry, const char* caption, const char* group, double min, double max)
    {
        auto* o = option(K::Metric, entry, caption, group);
        o->Unit = "cm";
        o->Min = min;
        o->Max = max;
        o->Step = 0.1;
        o->Decimals = 1;
    };
    option(K::CheckBox, "Hatching", "Schnittflächen schraffieren", "Darstellung");
    option(K::CheckBox, "PrintLogo", "Logo drucken", "Darstellung");
    option(K::CheckBox, "ShowMaterialBox", "Materialumrandung darstellen", "Darstellung");
    option(K::CheckBox, "OverallDim", "Äußere Abmessungen bemaßen", "Schnittsteinbemaßung");
    metric("DimDistance", "Abstand Maßlinien", "Schnittsteinbemaßung", 0.1, 10);
    metric("DimTextHeight", "Maßtexthöhe", "Schnittsteinbemaßung", 0, 5);
    metric("AngleRadius", "Winkelmaßradius", "Winkelbemaßungen", 0, 10);
    metric("AngleDistance", "Abstand Winkelbemaßung", "Winkelbemaßungen", 0, 10);
    // A temporary entry supplies the captions, so the page shows them in the order FillItems
    // defines. They are copied into the vector because the temporary is gone after this statement.
    const std::vector<std::string> angleItems = TprtAngleDimOption("GableAngle").Items();
    option(K::Enumeration, "GableAngle", "Giebelwinkel", "Winkelbemaßungen")->Items = angleItems;
    option(K::Enumeration, "MiterAngle", "Gehrungswinkel", "Winkelbemaßungen")->Items = angleItems;
    option(K::CheckBox, "PrintLengthCuts", "Kappschnitte drucken", "Schnitsteintypen");
    option(K::CheckBox, "PrintHeightCuts", "Höhenschnitte drucken", "Schnitsteintypen");
    option(K::CheckBox, "PrintMillCuts", "Gefräste Elemente drucken", "Schnitsteintypen");
}

bool TprtCutListOptions::GetGableAgainstVertical() const
{
    auto* e = dynamic_cast<TprtAngleDimOption*>(FindEntry("GableAngle"));
    return e && e->GetItemIndex() == 1;
}

bool TprtCutListOptions::GetMiterAgainstVertical() const
{
    auto* e = dynamic_cast<TprtAngleDimOption*>(FindEntry("MiterAngle"));
    return e && e->GetItemIndex() == 1;
}

// Compares the whole flag value instead of testing single bits. With length cuts on and height
// cuts off, 0x01 is listed and 0x03 is not, as a brick with both cuts needs both options. Any
// other combination, such as 0x22, is listed whatever the options say, and an uncut brick is not
// listed.
bool prtIsCutBrickListed(uint8_t cutFlags, const TprtCutListOptions& options)
{
    switch (cutFlags)
    {
    case 0:
        return false;
    case 0x01:
        return options.GetPrintLengthCuts();
    case 0x02:
        return options.GetPrintHeightCuts();
    case 0x03:
        return options.GetPrintLengthCuts() && options.GetPrintHeightCuts();
    case 0x20:
        return options.GetPrintMillCuts();
    default:
        return true;
    }
}

// ---------------------------------------------------------------- cut brick list

void TprtCutBrickList::AddBrick(TsgmBrick* brick)
{
    if (!brick)
        return;
    // The first brick of a label stands for all later ones: its geometry is drawn and its cut
    // flags decide the listing. Labels A1, B, A1 give A1 with count 2 and B with count 1.
    for (auto& entry : fEntries)
        if (entry->Brick->Label == brick->Label)
        {
            entry->Increment();
            return;
        }
    fEntries.push_back(std::make_unique<TprtCutBrick>(brick));
}

// Adds to what the list already holds, so collecting the same wall twice without Clear doubles the
// counts. A segment whose role is not a brick is passed over.
void TprtCutBrickList::CollectFromWall(TWall& wall)
{
    TwObjectList& children = wall.GetChildren();
    for (int i = 0; i < children.GetCount(); ++i)
        if (auto* segment = dynamic_cast<TsgmSegment*>(children.GetItem(i)))
            if (auto* brick = dynamic_cast<TsgmBrick*>(segment->GetRole()))
                AddBrick(brick);
}

void TprtCutBrickList::SortByLabel()
{
    // Labels such as "a1" and "A1" are separate entries but compare equal here; the stable sort
    // keeps them in the order they were collected.
    std::stable_sort(fEntries.begin(), fEntries.end(), [](const auto& a, const auto& b)
                     { return CompareNatural(a->Brick->Label, b->Brick->Label) < 0; });
}

// ---------------------------------------------------------------- template

TprtCutListTemplate::TprtCutListTemplate() : TprtTemplate(prtCutListName) {}

// An object that is not a wall gets only what the base class prepares; GetWall then finds no wall
// under "CutViews" unless another caller sets one.
void TprtCutListTemplate::Prepare(TObject* object)
{
    TprtTemplate::Prepare(object);
    auto* wall = dynamic_cast<TWall*>(object);
    if (!wall)
        return;
    SetItem("CutViews", wall, true, "Schnittsteine");
    SetItem("PlanInfo", SiteOf(*wall), true, "Spiegel");
}

// ---------------------------------------------------------------- layouter

TprtCutListLayouter::TprtCutListLayouter(std::string name) : TprtPartViewLayouter(std::move(name)) {}

TWall* TprtCutListLayouter::GetWall(TprtDocument& document)
{
    return dynamic_cast<TWall*>(document.GetItems().GetObject("CutViews"));
}

std::string TprtCutListLayouter::PlanTitleText(TWall& wall)
{
    // A plan without material database (a plain plan file) has neither: the
    // title stays empty instead of failing.
    TMaterial* material = wall.GetMaterial();
    TMaterialSystem* system = wall.GetMaterialSystem();
    if (!material || !system)
        return {};
    // The separator comes from the format settings, so a raw density of 1.8 prints as "1,8" or
    // "1.8" accordingly.
    const char separator = FormatSettings().DecimalSeparator;
    return Format("%s (%s-%s-%s)", {system->Name, IntToStr(Millimetres(WallThickness(wall))),
                                    FloatToStrFixed(material->CompStrength, 0, 18, separator),
                                    FloatToStrFixed(material->RawDensity, 1, 18, separator)});
}

// The carriage return separates the floor line from the wall line. Without a named floor the first
// line is empty, and a wall without a shell shows d=0.
std::string TprtCutListLayouter::TitleText(TWall& wall)
{
    std::string floor;
    if (auto* f = dynamic_cast<TwElement*>(wall.GetFloor()))
        floor = f->Ident();
    return floor + "\r" + "Wand " + wall.Ident() + " (d=" + IntToStr(Millimetres(WallThickness(wall))) + ")";
}

void TprtCutListLayouter::Layout(TprtDocument& document)
{
    TprtPartViewLayouter::Layout(document);
    // Has to follow the base layout, because the number of pages is known only once the bricks
    // have been spread over them.
    NumberPlanInfos(document, 1, document.GetPages().Count());
}

void TprtCutListLayouter::FillPage(TprtDocument& document, TprtPage& page)
{
    TprtPartViewLayouter::FillPage(document, page);
    TWall* wall = GetWall(document);
    if (!wall)
        return;
    TprtPageIndexItem& index = page.GetIndexItem();
    index.Title = Format("%s Wand %s", {std::string(prtCutListName), wall->Ident()});
    index.Kind = "cutlist";
    std::string floor;
    if (auto* f = dynamic_cast<TwElement*>(wall->GetFloor()))
        floor = f->Ident();
    index.AddProperty("floor", floor);
    index.AddProperty("wall", wall->Ident());
    // The site is optional: without the item, or when it holds no site, the index simply lacks
    // this property.
    if (document.GetItems().HasItem("PlanInfo"))
        if (auto* site = dynamic_cast<TSite*>(document.GetItems().GetObject("PlanInfo")))
            index.AddProperty("site", site->GetCaptionText());
}

void TprtCutListLayouter::CreateViews(TprtDocument& document, TprtPage& page)
{
    // This class's template sets no "PlanTitle" item, so the title is added here, ahead of the
    // base class's views; a document that does hold the item gets none from this step.
    if (!document.GetItems().HasItem("PlanTitle"))
        AddView(document, page, CreatePlanTitleView(document));
    TprtPartViewLayouter::CreateViews(document, page);
}

std::unique_ptr<TprtView> TprtCutListLayouter::CreatePlanTitleView(TprtDocument& document)
{
    TWall* wall = GetWall(document);
    if (!wall)
        return nullptr;
    auto title = std::make_unique<TprtPlanTitle>(document.GetCanvas(), PlanTitleText(*wall), prtCutListName,
                                                 "PlanTitle");
    title->SetClipped(false);
    return title;
}

std::unique_ptr<TprtView> TprtCutListLayouter::CreatePlanInfoView(TprtDocument& document)
{
    TWall* wall = GetWall(document);
    if (!wall)
        return nullptr;
    TprtCutListOptions& options = TprtCutListOptions::Instance();
    std::string scale;
    const double value = options.GetScaleValue();
    // The value is paper centimetres per model metre, so 100 divided by it is the scale's
    // denominator: 5 gives "1 : 20", and 3 gives "1 : 33" after rounding. Zero or less leaves the
    // text empty and avoids the division.
    if (value > 0)
        scale = Format("Maßstab 1 : %d", {int64_t(std::nearbyint(100 / value))});
    auto* site = dynamic_cast<TSite*>(document.GetItems().GetObject("PlanInfo"));
    // A negative page number is raised to 0 first, since converting it to unsigned would print a
    // huge number. The site may be null here.
    auto info = std::make_unique<TprtPlanInfo>(document.GetCanvas(), "PlanInfo", site, prtCutListName,
                                               TitleText(*wall), scale,
                                               Format("Seite %u", {uint64_t(std::max(GetPageNumber(), 0))}),
                                               options.GetPrintLogo());
    info->SetClipped(false);
    return info;
}

// Returns a list in every case, an empty one when the document has no wall, unlike the two view
// creators above, which return null.
std::unique_ptr<TprtPartList> TprtCutListLayouter::CreatePartList(TprtDocument& document)
{
    auto list = std::make_unique<TprtPartList>();
    TWall* wall = GetWall(document);
    if (!wall)
        return list;
    list->SetClipped(false);
    TprtCutListOptions& options = TprtCutListOptions::Instance();
    fBricks.Clear();
    // Empties fBricks on every way out, exceptions included. The entries hold bare pointers to the
    // wall's bricks, and the layouter lives on after this call, so they must not stay behind.
    struct TClear
    {
        TprtCutBrickList& l;
        ~TClear() { l.Clear(); }
    } clear{fBricks};
    fBricks.CollectFromWall(*wall);
    fBricks.SortByLabel();
    for (int i = 0; i < fBricks.Count(); ++i)
    {
        TprtCutBrick& entry = *fBricks.GetEntry(i);
        // Filtering comes after counting, so the options decide about a label as a whole and never
        // change its count.
        if (!prtIsCutBrickListed(entry.Brick->GetCutFlags(), options))
            continue;
        // A new painter for each entry, so nothing carries over between bricks. Setup supplies
        // brick and count before Paint and CreateCaption are called, and painting must be done
        // before the view is moved into the list.
        TprtBrickPainter painter(&options);
        painter.Setup(*entry.Brick, entry.Count);
        auto view = std::make_unique<TprtCutBrickView>(document.GetCanvas(), options.GetDistance(), entry.Brick);
        painter.Paint(*view);
        list->Add(std::move(view), painter.CreateCaption(document.GetCanvas()));
    }
    return list;
}

// ---------------------------------------------------------------- start code

void RegisterCutLists()
{
    RegisterCutViewCrayons();
    RegisterPlanInfoCrayons();
    // Called for its side effect: the cluster is created at start, so Exists is true before the
    // first cut list is laid out.
    TprtCutListOptions::Instance();
    TprtDocumentTemplates& templates = TprtDocumentTemplates::Instance();
    templates.RegisterTemplate(TWall::StaticClass(), std::make_unique<TprtCutListTemplate>());
    templates.RegisterLayouter(TWall::StaticClass(), prtCutListName,
                               std::make_unique<TprtCutListLayouter>("Standard Layout"));
}

// Takes nothing back: what RegisterCutLists registered stays in place.
void UnregisterCutLists() {}

} // namespace sy
