/*
 * Keeps the page settings as named entries in a work list that the getters read and the setters
 * write. Numbers are stored as given and cleaned when read. SelectPrinter makes the installed
 * printer follow the stored name and orientation, while TakeSystemPrinter copies the printer's
 * state into the entries; with a usable printer both read its paper again, and ResetMargins picks
 * the punched edge from that paper and the orientation. ApplyTo hands the cleaned values to a
 * page. Initialize must have made the work list before the settings are used. The option choosers
 * near the end edit the same entries by name.
 */
#include "Printing/prtPageDefaults.h"

#include "Printing/prtPrinters.h"

#include "Options/optAccessControls.h"
#include "Options/optPageDescriptions.h"
#include "Options/optTranslation.h"
#include "Options/optWorkList.h"
#include "Utils/utlAssert.h"
#include "Utils/utlServices.h"

#include <algorithm>
#include <cmath>

namespace sy
{

namespace
{

TprtPageDefaults* gInstance = nullptr;

constexpr double kMargin = 1.2;
constexpr double kPunchedMargin = 2.2;
constexpr double kMaxMargin = 50;
constexpr double kFrameLineWidth = 0.025;

// Indexed by the side number that GetMargin, SetMargin and ApplyTo share (0 left, 1 top, 2 right,
// 3 bottom), so the order must not change.
const char* const kMarginNames[4] = {"LeftMargin", "TopMargin", "RightMargin", "BottomMargin"};

TAccessControl* PageDefaultsAnonymous()
{
    return TAccessControls::Instance().FindControl("ACAnonymous");
}

} // namespace

TprtPageDefaults& TprtPageDefaults::Instance()
{
    // The constructor sets gInstance itself, so nothing is assigned here. Loading and selecting
    // run once, after creation, because they need the work list. Passing false keeps the system's
    // current printer if there is one, even when the stored name differs.
    if (!gInstance)
    {
        TprtPageDefaults* created = ToptAppBase::Instance().CreateCluster<TprtPageDefaults>();
        created->fWorkList->Load();
        created->SelectPrinter(false);
    }
    return *gInstance;
}

bool TprtPageDefaults::Exists()
{
    return gInstance != nullptr;
}

TprtPageDefaults::TprtPageDefaults() : ToptSYCluster("Printing.Page", true, PageDefaultsAnonymous())
{
    SY_ASSERT(gInstance == nullptr, "TprtPageDefaults is singleton");
    gInstance = this;
}

TprtPageDefaults::~TprtPageDefaults()
{
    // Both global pointers are cleared only if they still point to this object; otherwise
    // Instance() or the code that sets up new pages would go on using a destroyed cluster.
    if (gInstance == this)
        gInstance = nullptr;
    if (prtGetPageDefaults() == this)
        prtSetPageDefaults(nullptr);
}

void TprtPageDefaults::Initialize()
{
    fWorkList = std::make_unique<ToptWorkList>(*this);
}

void TprtPageDefaults::AfterReload()
{
    // A reload before Initialize finds no work list and has nothing to load.
    if (fWorkList)
        fWorkList->Load();
}

// The defaults match what ResetMargins gives for normal paper in landscape: 2.2 at the top, 1.2 on
// the other sides. Change the two together. The work list is loaded last, once the entries exist.
void TprtPageDefaults::DefineEntries()
{
    AddString("Orientation", "landscape");
    AddDouble("LeftMargin", kMargin);
    AddDouble("RightMargin", kMargin);
    AddDouble("TopMargin", kPunchedMargin);
    AddDouble("BottomMargin", kMargin);
    AddBoolean("Foldmarks", true);
    AddBoolean("Punchmarks", true);
    AddBoolean("FrameVisible", true);
    AddDouble("FrameLineWidth", kFrameLineWidth);
    AddString("Printer", TutlPrinters::GetPrinterName());
    fWorkList->Load();
}

// The printer and paper are brought in step before the plans are told, so a listener already reads
// the new values. The plans are told whatever notify says; those that are no listeners are
// skipped. PageDefaultsChanged must not register or unregister plans, because the loop runs over
// fPlans itself.
void TprtPageDefaults::Reload(bool notify)
{
    ToptSYCluster::Reload(notify);
    SelectPrinter(true);
    for (TObject* plan : fPlans)
        if (auto* listener = dynamic_cast<IPageDefaultsListener*>(plan))
            listener->PageDefaultsChanged();
}

// Commits the selected group only; Revert also goes through the base class and then sets the
// printer back to the restored name and orientation.
void TprtPageDefaults::Commit()
{
    fWorkList->Selected().Commit();
}

void TprtPageDefaults::Revert()
{
    ToptSYCluster::Revert();
    fWorkList->Selected().Revert();
    SelectPrinter(true);
}

void TprtPageDefaults::BuildPages(ToptPageDescriptions& pages)
{
    // Every page shows the same options under the same cluster path; only the caption and the
    // variant differ.
    auto page = [this](const std::string& caption, const std::string& variant)
    {
        ToptPageDescription p;
        p.Caption = caption;
        p.ClusterPath = fPath;
        p.Variant = variant;
        using K = ToptEditorKind;
        auto option = [&p](K kind, const char* entry, const char* caption, const char* group)
        {
            ToptOptionDescription o;
            o.Editor = kind;
            o.Entry = entry;
            o.Caption = caption;
            o.Group = group;
            o.Sheet = "Seiteneinstellungen";
            p.Options.push_back(o);
            // The pointer leads into p.Options and may be stale after the next option() call, so
            // callers finish with it before adding another.
            return &p.Options.back();
        };
        option(K::Printer, "Printer", "Drucker", "Druckeinstellungen");
        option(K::PageOrientation, "Orientation", "Seitenausrichtung", "Druckeinstellungen");
        for (auto [entry, caption] : {std::pair{"LeftMargin", "Linker Rand"}, std::pair{"RightMargin", "Rechter Rand"},
                                      std::pair{"TopMargin", "Oberer Rand"}, std::pair{"BottomMargin", "Unterer Rand"}})
        {
            auto* o = option(K::Metric, entry, caption, "Seitenränder");
            o->Unit = "cm";
            // The same range that GetMargin keeps to, so a value entered here is read back
            // unchanged.
            o->Min = 0;
            o->Max = kMaxMargin;
            o->Step = 0.1;
        }
        option(K::CheckBox, "Foldmarks", "Faltmarken", "Seitendarstellung");
        option(K::CheckBox, "Punchmarks", "Lochmarken", "Seitendarstellung");
        option(K::CheckBox, "FrameVisible", "Rahmen sichtbar", "Seitendarstellung");
        auto* width = option(K::Double, "FrameLineWidth", "Rahmenstärke", "Seitendarstellung");
        width->Unit = "cm";
        // Three decimals are needed to show steps of 0.005. The upper limit of 1 is also the
        // largest width GetFrameLineWidth accepts.
        width->Decimals = 3;
        width->Min = 0.005;
        width->Max = 1;
        width->Step = 0.005;
        return p;
    };
    // Only the caption is translated; the variant stays "Default" in every language. An empty
    // translation falls back to the German word.
    std::string standard = ToptTranslation::Instance().GetCaption("Standard");
    if (standard.empty())
        standard = "Standard";
    pages.push_back(page(standard, "Default"));
    for (int i = 0; i < fWorkList->GetCount(); ++i)
        if (ToptWorkgroup* w = fWorkList->GetWorkgroup(i))
            pages.push_back(page(w->Name(), w->Name()));
}

int TprtPageDefaults::GetOrientation() const
{
    // A missing entry leaves the text empty and so reads as portrait. The comparison is exact:
    // "Landscape" is portrait too.
    std::string text;
    fWorkList->GetString("Orientation", text);
    return text == "landscape" ? 1 : 0;
}

double TprtPageDefaults::GetMargin(int side) const
{
    const char* name = side == 0 ? kMarginNames[0] : side == 1 ? kMarginNames[1] : side == 3 ? kMarginNames[3]
                                                                                              : kMarginNames[2];
    const double v = fWorkList->GetDouble(name);
    // This test has to come before the limit: infinity would otherwise turn into 50, and NaN would
    // pass through std::min unchanged. Of the finite values, -3 reads as 3 and 80 as 50.
    if (!std::isfinite(v))
        return kMargin;
    return std::min(std::fabs(v), kMaxMargin);
}

void TprtPageDefaults::GetMargins(double& left, double& top, double& bottom, double& right) const
{
    // The parameters run left, top, bottom, right, but the side numbers have right as 2 and bottom
    // as 3. The same holds for GetPrinterOffsets.
    left = GetMargin(0);
    top = GetMargin(1);
    bottom = GetMargin(3);
    right = GetMargin(2);
}

void TprtPageDefaults::GetPrinterOffsets(double& left, double& top, double& bottom, double& right) const
{
    left = top = bottom = right = 0;
    if (!fPaperRead)
        return;
    left = fPaper.GetMargin(0);
    top = fPaper.GetMargin(1);
    right = fPaper.GetMargin(2);
    bottom = fPaper.GetMargin(3);
}

bool TprtPageDefaults::GetPunchmarks() const
{
    return fWorkList->GetBoolean("Punchmarks");
}

bool TprtPageDefaults::GetFoldmarks() const
{
    return fWorkList->GetBoolean("Foldmarks");
}

bool TprtPageDefaults::GetFrameVisible() const
{
    return fWorkList->GetBoolean("FrameVisible");
}

double TprtPageDefaults::GetFrameLineWidth() const
{
    const double w = fWorkList->GetDouble("FrameLineWidth");
    // A width that is too large is replaced, not cut: 1.5 reads as 0.025, not as 1.
    return std::isfinite(w) && w > 0 && w <= 1 ? w : kFrameLineWidth;
}

std::string TprtPageDefaults::GetPrinterName() const
{
    std::string name;
    fWorkList->GetString("Printer", name);
    return name;
}

void TprtPageDefaults::SetMargin(int side, double value)
{
    if (side >= 0 && side < 4)
        fWorkList->SetDouble(kMarginNames[side], value);
}

void TprtPageDefaults::SetFrameLineWidth(double width)
{
    fWorkList->SetDouble("FrameLineWidth", width);
}

void TprtPageDefaults::SetPunchmarks(bool on)
{
    fWorkList->SetBoolean("Punchmarks", on);
}

void TprtPageDefaults::SetFoldmarks(bool on)
{
    fWorkList->SetBoolean("Foldmarks", on);
}

void TprtPageDefaults::SetFrameVisible(bool on)
{
    fWorkList->SetBoolean("FrameVisible", on);
}

void TprtPageDefaults::SetOrientation(int orientation)
{
    // The entry is written first because SelectPrinter passes it on to the printer and reads the
    // paper again. ResetMargins comes last, as it needs both; margins the user had set are lost.
    fWorkList->SetString("Orientation", orientation == 1 ? "landscape" : "portrait");
    SelectPrinter(true);
    ResetMargins();
}

void TprtPageDefaults::SetPrinter(const std::string& name)
{
    // SelectPrinter looks the printer up by this entry, so it must be written first. The margins
    // stay as they are unless the name is not found and the system printer is taken instead.
    fWorkList->SetString("Printer", name);
    SelectPrinter(true);
}

void TprtPageDefaults::SelectVariant(const std::string& name, bool force)
{
    // An unknown name creates a group of that name, which the second TrySelect then selects.
    if (!fWorkList->TrySelect(name))
    {
        fWorkList->AddWorkgroup(name);
        fWorkList->TrySelect(name);
    }
    SelectPrinter(force);
}

void TprtPageDefaults::SelectDefaultVariant()
{
    fWorkList->SelectDefault();
}

void TprtPageDefaults::ReadPaper()
{
    IprtPrinter* printer = prtGetPrinter();
    // Cleared first, so that each early return leaves "no paper": offsets of 0 and no punched
    // margin.
    fPaperRead = false;
    if (!printer)
        return;
    Tv2dPaper paper;
    paper.Format = 2;
    paper.UpdateFromPrinter(printer->GetEngine(), 1);
    // Written as !(x > 0) so that NaN is refused as well. The local copy keeps an unusable reading
    // out of fPaper.
    if (!(paper.PrintableWidth > 0) || !(paper.PrintableHeight > 0))
        return;
    fPaper = paper;
    fPaperRead = true;
}

void TprtPageDefaults::SelectPrinter(bool force)
{
    IprtPrinter* printer = prtGetPrinter();
    int index = TutlPrinters::GetPrinterIndex();
    const std::vector<std::string> names = printer ? printer->GetPrinterNames() : std::vector<std::string>();
    const std::string wanted = GetPrinterName();
    // A variant that names no printer (the settings were made before any
    // printer was known) prints on the system's current one, in its own
    // orientation: taking that printer's orientation instead carried the
    // orientation of the last print into every such variant.
    const bool current = wanted.empty() && index >= 0 && index < int(names.size());
    // With printers A and B, A current and B stored, force gives index 1 and no force stays at 0.
    // A stored name that is not in the list gives -1 when looked up, and the system printer is
    // taken below.
    if (!current && (force || index < 0 || index >= int(names.size())))
    {
        auto it = std::find(names.begin(), names.end(), wanted);
        index = it == names.end() ? -1 : int(it - names.begin());
    }
    if (index < 0 || !printer)
    {
        TakeSystemPrinter();
        return;
    }
    // The order matters: the orientation is meant for the printer just chosen, and the paper is
    // read once both are set.
    printer->SetPrinterIndex(index);
    printer->SetOrientation(GetOrientation());
    ReadPaper();
}

// Overwrites the stored orientation, printer name and margins. Without a current printer nothing
// changes. Orientation and paper must be up to date before ResetMargins, which decides by them.
void TprtPageDefaults::TakeSystemPrinter()
{
    IprtPrinter* printer = prtGetPrinter();
    if (!printer || printer->GetPrinterIndex() < 0)
        return;
    fWorkList->SetString("Orientation", printer->GetOrientation() == 1 ? "landscape" : "portrait");
    ReadPaper();
    fWorkList->SetString("Printer", TutlPrinters::GetPrinterName());
    ResetMargins();
}

void TprtPageDefaults::ResetMargins()
{
    // Without a paper all four margins stay at 1.2, as the punched edge depends on the paper's
    // format.
    for (const char* name : kMarginNames)
        fWorkList->SetDouble(name, kMargin);
    if (!fPaperRead)
        return;
    const bool landscape = GetOrientation() == 1;
    const bool large = fPaper.Format == 1;
    // the punched edge: the top of normal paper in landscape, the left in
    // portrait; large paper the other way round
    const bool top = large ? !landscape : landscape;
    // For example, large paper in landscape gives top = false, so the left margin becomes 2.2.
    fWorkList->SetDouble(top ? "TopMargin" : "LeftMargin", kPunchedMargin);
}

// Uses the getters, so the page receives cleaned values. They are handed over once; later changes
// to the settings need another call.
void TprtPageDefaults::ApplyTo(TprtPage& page)
{
    page.SetOrientation(GetOrientation());
    for (int side = 0; side < 4; ++side)
        page.SetMargin(side, GetMargin(side));
    page.SetPunchMarks(GetPunchmarks());
    page.SetFoldMarks(GetFoldmarks());
    page.SetFrameVisible(GetFrameVisible());
    page.SetFrameLineWidth(GetFrameLineWidth());
}

// Null and repeated plans are ignored, so a plan is told once per reload. Plans are not owned and
// must be unregistered before they are destroyed, since Reload accesses them.
void TprtPageDefaults::RegisterPlan(TObject* plan)
{
    if (plan && !FindPlan(plan))
        fPlans.push_back(plan);
}

bool TprtPageDefaults::FindPlan(const TObject* plan) const
{
    return std::find(fPlans.begin(), fPlans.end(), plan) != fPlans.end();
}

void TprtPageDefaults::UnregisterPlan(const TObject* plan)
{
    fPlans.erase(std::remove(fPlans.begin(), fPlans.end(), plan), fPlans.end());
}

// ---------------------------------------------------------------- page option choosers

namespace
{

const char* const kLandscapeItem = "Querformat";
const char* const kPortraitItem = "Hochformat";

} // namespace

TprtOrientationOption::TprtOrientationOption() : ToptOption("Orientation", "Seitenausrichtung", {}) {}

std::vector<std::string> TprtOrientationOption::GetItems()
{
    return {kLandscapeItem, kPortraitItem};
}

std::string TprtOrientationOption::GetValue() const
{
    auto* entry = dynamic_cast<ToptStringEntry*>(FindEntry());
    return entry ? entry->Value : std::string("portrait");
}

int TprtOrientationOption::GetItemIndex() const
{
    // The numbers are positions in GetItems; change the two together.
    return GetValue() == "portrait" ? 1 : 0;
}

void TprtOrientationOption::Choose(const std::string& itemText)
{
    // The shown German text serves as the key here, while the entry gets the English word that
    // GetOrientation compares with.
    Write(std::make_unique<ToptStringEntry>(fEntryName, itemText == kLandscapeItem ? "landscape" : "portrait"));
}

TprtPrinterOption::TprtPrinterOption() : ToptOption("Printer", "Drucker", {}) {}

std::vector<std::string> TprtPrinterOption::GetItems()
{
    if (IprtPrinter* printer = prtGetPrinter())
        return printer->GetPrinterNames();
    return {};
}

int TprtPrinterOption::GetItemIndex() const
{
    const std::vector<std::string> items = GetItems();
    if (items.empty())
        return -1;
    // An entry that is missing or is no string entry is treated like an unknown name and gives the
    // first item.
    if (auto* entry = dynamic_cast<ToptStringEntry*>(FindEntry()))
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i] == entry->Value)
                return int(i);
    return 0;
}

void TprtPrinterOption::Choose(const std::string& printerName)
{
    Write(std::make_unique<ToptStringEntry>(fEntryName, printerName));
}

void RegisterPageDefaults()
{
    // Instance() creates the cluster if needed, which loads the settings and selects a printer, so
    // the application's option base must be usable by now.
    prtSetPageDefaults(&TprtPageDefaults::Instance());
    SetOptionFactory(ToptEditorKind::PageOrientation,
                     [](const ToptOptionDescription& d) -> std::unique_ptr<ToptOption>
                     {
                         auto option = std::make_unique<TprtOrientationOption>();
                         option->Description = d;
                         return option;
                     });
    SetOptionFactory(ToptEditorKind::Printer,
                     [](const ToptOptionDescription& d) -> std::unique_ptr<ToptOption>
                     {
                         auto option = std::make_unique<TprtPrinterOption>();
                         option->Description = d;
                         return option;
                     });
}

void UnregisterPageDefaults()
{
    // Empty functions take the place of the factories. The cluster itself stays; it is only no
    // longer applied to new pages.
    SetOptionFactory(ToptEditorKind::PageOrientation, {});
    SetOptionFactory(ToptEditorKind::Printer, {});
    prtSetPageDefaults(nullptr);
}

} // namespace sy
