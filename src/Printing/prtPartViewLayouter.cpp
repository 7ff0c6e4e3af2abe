/*
 * Spreads the part views of a plan over as many pages as they need. Layout gets the part list,
 * scales it by the tiling option and then calls LayoutPage until the list is empty; each call
 * creates a page and moves onto it the parts that fit into its "Remain" frame. The option cluster
 * defines the entries with their defaults, describes their editors and supplies the values the
 * layout reads. A layout that cannot be done ends in an EprtAbort with a message for the user.
 */
#include "Printing/prtPartViewLayouter.h"

#include "Printing/prtPrinters.h"
#include "Printing/prtScales.h"

#include "Options/optAccessControls.h"
#include "Options/optPageDescriptions.h"

#include <cmath>

namespace sy
{

// Used both for too many parts and for a page that cannot take a single one.
const char* const prtLayoutImpossibleText =
    "Das Layout ist leider nicht möglich.\rBitte wählen Sie einen kleineren Maßstab oder andere Abmessungen oder "
    "ein anderes Seitenformat.";

namespace
{

// Parts per document at most: plan data decide how many parts there are,
// and each is a view with its own drawing.
constexpr int kMaxParts = 10000;

// The access control for options that are constructed without one.
TAccessControl* PartViewLayouterAnonymous()
{
    return TAccessControls::Instance().FindControl("ACAnonymous");
}

int ComboIndex(const ToptCluster& cluster, const std::string& name, const TClassInfo& cls)
{
    ToptEntry* entry = cluster.FindEntry(name);
    // The class is checked before the static_cast; a missing entry or one of another class counts
    // as index 0, the first item.
    if (!entry || !entry->ClassType().InheritsFrom(cls))
        return 0;
    return static_cast<ToptComboEntry*>(entry)->GetItemIndex();
}

} // namespace

// ---------------------------------------------------------------- combo entries

TprtAlignmentEntry::TprtAlignmentEntry(std::string name) : ToptComboEntry(std::move(name))
{
    FillItems();
}

void TprtAlignmentEntry::FillItems()
{
    // The position is the meaning: Layout takes index 1 as aligned. Texts may change, their order
    // may not.
    fItems = {"Zentriert", "Ausgerichtet"};
    fIndex = 0;
}

std::unique_ptr<ToptEntry> TprtAlignmentEntry::Clone() const
{
    auto copy = std::make_unique<TprtAlignmentEntry>(Name());
    copy->Assign(*this);
    return copy;
}

TprtTilingEntry::TprtTilingEntry(std::string name) : ToptComboEntry(std::move(name))
{
    FillItems();
}

void TprtTilingEntry::FillItems()
{
    // GetTiling answers the position in this list, and the layout compares it with the tm
    // constants, so the order has to follow them.
    fItems = {"Nach Teilansichten", "Nach Größe", "Nach Maßstab"};
    fIndex = 0;
}

std::unique_ptr<ToptEntry> TprtTilingEntry::Clone() const
{
    auto copy = std::make_unique<TprtTilingEntry>(Name());
    copy->Assign(*this);
    return copy;
}

// ---------------------------------------------------------------- options

TprtPartViewOptions::TprtPartViewOptions(std::string path, TAccessControl* control)
    : ToptSYCluster(std::move(path), true, control ? control : PartViewLayouterAnonymous())
{
}

void TprtPartViewOptions::DefineEntries()
{
    AddEntry(std::make_unique<TprtScaleEntry>(prtFittedScaleText));
    // Layout and LayoutPage repeat the defaults for view size, rows, columns and caption height
    // for the case without options; a change here belongs there too.
    AddDouble("ViewWidth", 6.6);
    AddDouble("ViewHeight", 5.5);
    AddBoolean("ViewFrame", true);
    AddBoolean("TileFrame", true);
    AddEntry(std::make_unique<TprtAlignmentEntry>("Positioning"));
    AddEntry(std::make_unique<TprtTilingEntry>("Tiling"));
    AddDouble("LineWidth", 0.025);
    AddInteger("Rows", 2);
    AddInteger("Columns", 3);
    AddDouble("CaptionHeight", 0.5);
    AddBoolean("IndivAutoscale", false);
    AddDouble("Distance", 0.5);
}

void TprtPartViewOptions::BuildPages(ToptPageDescriptions& pages)
{
    ToptPageDescription page;
    page.ClusterPath = fPath;
    FillPage(page);
    pages.push_back(std::move(page));
}

void TprtPartViewOptions::FillPage(ToptPageDescription& page)
{
    using K = ToptEditorKind;
    // The pointer returned leads into page.Options and is used up before the next option is added,
    // because a growing container may move its elements.
    auto option = [&page](K kind, const char* entry, const char* caption, const char* group)
    {
        ToptOptionDescription o;
        o.Editor = kind;
        o.Entry = entry;
        o.Caption = caption;
        o.Group = group;
        o.Sheet = "Layout";
        page.Options.push_back(o);
        return &page.Options.back();
    };
    auto range = [](ToptOptionDescription* o, double min, double max, double step, const char* unit)
    {
        o->Min = min;
        o->Max = max;
        o->Step = step;
        o->Unit = unit;
    };
    // A temporary entry supplies the texts, so the editor and the stored entry share one list.
    option(K::Enumeration, "Tiling", "Sichtaufteilung", "Sichtaufteilung")->Items =
        TprtTilingEntry("Tiling").Items();
    range(option(K::Integer, "Rows", "Zeilen", "Teilansichten"), 1, 100, 1, "");
    range(option(K::Integer, "Columns", "Spalten", "Teilansichten"), 1, 100, 1, "");
    range(option(K::Metric, "Distance", "Randabstand", "Teilansichten"), 0, 10, 0.1, "cm");
    // The scale brings its own description; just the sheet is set, so that it appears with the
    // other layout options.
    ToptOptionDescription scale = prtScaleOptionDescription(true, "Maßstab");
    scale.Sheet = "Layout";
    page.Options.push_back(scale);
    option(K::CheckBox, "IndivAutoscale", "Autom. Skalierung für jede Sicht", "Maßstab");
    range(option(K::Metric, "ViewWidth", "Breite", "Abmessungen"), 0.2, 10, 0.1, "cm");
    range(option(K::Metric, "ViewHeight", "Höhe", "Abmessungen"), 0.2, 10, 0.1, "cm");
    option(K::Enumeration, "Positioning", "Sichtanordnung", "Sichtanordnung")->Items =
        TprtAlignmentEntry("Positioning").Items();
    auto* caption = option(K::Double, "CaptionHeight", "Beschriftungshöhe", "Beschriftung");
    range(caption, 0.1, 100, 0.1, "cm");
    caption->Decimals = 1;
    option(K::CheckBox, "ViewFrame", "Sichtrahmen", "Umrandungen zeichnen");
    option(K::CheckBox, "TileFrame", "Unterteilung", "Umrandungen zeichnen");
    auto* width = option(K::Double, "LineWidth", "Linienstärke", "Umrandungen zeichnen");
    range(width, 0.005, 1, 0.005, "cm");
    // Three decimals, because the step is 0.005 and the default 0.025.
    width->Decimals = 3;
}

int TprtPartViewOptions::GetPositioning() const
{
    return ComboIndex(*this, "Positioning", TprtAlignmentEntry::StaticClass());
}

int TprtPartViewOptions::GetTiling() const
{
    return ComboIndex(*this, "Tiling", TprtTilingEntry::StaticClass());
}

double TprtPartViewOptions::GetScaleValue() const
{
    auto* entry = dynamic_cast<TprtScaleEntry*>(FindEntry("Scale"));
    // Answers 0 without a scale entry, which Layout takes as no fixed scale.
    return entry ? entry->GetFactor() * 100 : 0;
}

// ---------------------------------------------------------------- layouter

void TprtPartViewLayouter::CreateOptionPages(IprtPageControl& pages, TprtItemList& /*items*/)
{
    CreateConfigPage(pages);
}

void TprtPartViewLayouter::CreateViews(TprtDocument& document, TprtPage& page)
{
    TprtPageTemplateLayout::CreateViews(document, page);
    TprtPartViewOptions* options = GetOptions();
    // "Remain" is the area left for the parts. The constraints and LayoutPage find it by this
    // name, so the three places must agree.
    auto remain = std::make_unique<TprtPartViewFrame>(document.GetCanvas(), "Remain");
    if (options)
    {
        remain->SetTileFrame(options->GetTileFrame());
        remain->SetLineWidth(options->GetLineWidth() * 10);
        remain->SetBorder(options->GetViewFrame(), options->GetLineWidth());
    }
    page.AddView(std::move(remain));
}

void TprtPartViewLayouter::AddConstraints(TprtPage& page)
{
    TprtPageTemplateLayout::AddConstraints(page);
    // Remain is tied to the paper's top left corner, right and bottom, then its bottom to the top
    // of PlanInfo and its top to the bottom of PlanTitle, at a distance of 0.3. In each line it is
    // Remain that resizes.
    page.AddConstraint2("ConnectVertices: Remain.TopLeft(resize) := Paper.TopLeft(shift)", 0, 0);
    page.AddConstraint("ConnectEdges: Remain.Right(resize) := Paper.Right(shift)", 0);
    page.AddConstraint("ConnectEdges: Remain.Bottom(resize) := Paper.Bottom(shift)", 0);
    page.AddConstraint("ConnectEdges: Remain.Bottom(resize) := PlanInfo.Top(shift)", 0);
    page.AddConstraint("ConnectEdges: Remain.Top(resize) := PlanTitle.Bottom(shift)", 0.3);
}

void TprtPartViewLayouter::ResolveFrames(TprtPage& page)
{
    TprtPageTemplateLayout::ResolveFrames(page);
    page.ResolveFrame("PlanInfo");
    page.ResolveFrame("PlanTitle");
}

TprtPage* TprtPartViewLayouter::CreatePage(TprtDocument& document)
{
    TprtPage* page = TprtPageTemplateLayout::CreatePage(document);
    // Counted up after the base class has built the page, so during creation it is still that
    // page's number. Layout starts it one past the document's pages: 3 when there are two.
    ++fPageNumber;
    return page;
}

void TprtPartViewLayouter::Layout(TprtDocument& document)
{
    fPageNumber = document.GetPages().Count() + 1;
    std::unique_ptr<TprtPartList> list = CreatePartList(document);
    // Nothing to show is no error: the document simply gets no pages from here.
    if (!list || list->IsEmpty())
        return;
    // Tested before the first page is created; exactly 10000 parts are still accepted.
    if (list->Count() > kMaxParts)
        throw EprtAbort(prtLayoutImpossibleText);
    TprtPartViewOptions* options = GetOptions();
    const int tiling = options ? options->GetTiling() : 0;
    const bool aligned = options && options->GetPositioning() == 1;
    const double width = options ? options->GetViewWidth() : 6.6;
    const double height = options ? options->GetViewHeight() : 5.5;
    const bool individual = options && options->GetIndivAutoscale();
    // Fits the parts to the view size of the options, either each with its own scale or with one
    // in common. Also the fallback when no fixed scale is given.
    auto bySize = [&]
    {
        if (individual)
            list->FitEach(width, height);
        else
            list->FitCommon(aligned, width, height);
    };
    // Tiling by part views has no branch here: its cell size depends on the Remain frame, which
    // exists once LayoutPage has created the first page.
    if (tiling == TprtPartViewOptions::tmBySize)
        bySize();
    else if (tiling == TprtPartViewOptions::tmByScale)
    {
        const double scale = options ? options->GetScaleValue() : 0;
        if (scale != 0)
            list->SetCommonScale(aligned, scale);
        else
            bySize();
    }
    list->ApplyFrames();
    // Set for each run, so that a layouter used again fits the parts to the cells anew.
    fFirstPagePending = true;
    // The loop ends because a successful LayoutPage takes at least one part from the list; a page
    // that takes none answers false and aborts.
    while (!list->IsEmpty())
        if (!LayoutPage(document, *list))
            throw EprtAbort(prtLayoutImpossibleText);
}

bool TprtPartViewLayouter::LayoutPage(TprtDocument& document, TprtPartList& list)
{
    TprtPage* page = CreatePage(document);
    // A missing page, a missing view and a view of another class all end as null here and make the
    // layout fail.
    auto* remain = page ? dynamic_cast<TprtPartViewFrame*>(page->FindView("Remain")) : nullptr;
    if (!remain)
        return false;
    TprtPartViewOptions* options = GetOptions();
    if (fFirstPagePending && (!options || options->GetTiling() == TprtPartViewOptions::tmByPartViews))
    {
        fFirstPagePending = false;
        // Zero or negative counts become 1, which keeps the divisions below valid.
        const int columns = options ? std::max(options->GetColumns(), 1) : 3;
        const int rows = options ? std::max(options->GetRows(), 1) : 2;
        const double captionHeight = options ? options->GetCaptionHeight() : 0.5;
        // The cells divide the Remain frame, and the caption comes off the height: 18 x 12 with 3
        // columns and 2 rows gives cells of 6 x 6, and a caption of 0.5 leaves 6 x 5.5 for the
        // part. Done for the first page; later pages keep these scales.
        const double cellWidth = remain->GetFrame().GetWidth() / columns;
        const double cellHeight = remain->GetFrame().GetHeight() / rows;
        if (options && options->GetIndivAutoscale())
            list.FitEach(cellWidth, cellHeight - captionHeight);
        else
            list.FitCommon(false, cellWidth, cellHeight - captionHeight);
        list.ApplyFrames();
    }
    // Moves the parts that fit from the list into a list of their own. None taken means that not
    // even the next part fits an empty page, and another page would not help.
    std::unique_ptr<TprtPartList> placed = list.TakePage(*remain);
    if (placed->IsEmpty())
        return false;
    // The page becomes the owner of the placed views.
    for (std::unique_ptr<TprtView>& view : placed->TakeViews())
        page->AppendView(std::move(view));
    return true;
}

} // namespace sy
