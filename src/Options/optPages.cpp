/*
 * Turns page descriptions into option pages and a page tree, lays out their rows and carries edits
 * back to the configuration. FillFrom walks the clusters, BuildClusterPages and BuildOptionPage
 * make the pages over a workgroup, and CreateOption picks the option class by editor kind. Options
 * store no value themselves: they read and write the entry of their name in the group found
 * through their page, so an edit on a page with a workgroup stays there until the commit. Page
 * kind and workgroup mode are set together for new and deleted variants, and Commit gathers the
 * clusters to notify before it touches the pages.
 */
#include "Options/optPages.h"

#include "Options/optClusters.h"
#include "Options/optEntries.h"
#include "Options/optTranslation.h"
#include "Utils/utlFormat.h"
#include "Utils/utlPaths.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>

namespace sy
{

const char* const AllOptionsSheet = "Alle Optionen";

// ---------------------------------------------------------------- options

bool ToptCustomOption::CanWrite() const
{
    TAccessControl* control = GetAccessControl();
    // No access control at all means the option may be written.
    return control == nullptr || control->CanWrite();
}

ToptOption::ToptOption(std::string entryName, std::string caption, std::string unit)
    : ToptCustomOption(std::move(caption)), fEntryName(std::move(entryName)), fUnit(std::move(unit))
{
    // CreateOption replaces this whole description later; these three fields serve options that
    // are constructed directly.
    Description.Entry = fEntryName;
    Description.Caption = fCaption;
    Description.Unit = fUnit;
}

ToptGroup* ToptOption::GetGroup() const
{
    // A directly bound group wins over the page's. With neither, the result is null and the
    // callers below fall back to default values or drop the write.
    if (fGroup)
        return fGroup;
    return fPage ? fPage->GetGroup() : nullptr;
}

ToptEntry* ToptOption::FindEntry() const
{
    // The entry is looked up afresh on each call, so an option keeps no pointer that a replaced
    // entry would leave dangling.
    ToptGroup* group = GetGroup();
    return group ? group->FindEntry(fEntryName) : nullptr;
}

TAccessControl* ToptOption::GetAccessControl() const
{
    if (ToptEntry* entry = FindEntry())
        return entry->GetAccessControl();
    return TAccessControls::Instance().GetFallback();
}

void ToptOption::Write(std::unique_ptr<ToptEntry> entry)
{
    // The entry is owned here, so without a group it is destroyed on return.
    if (ToptGroup* group = GetGroup())
        group->AddEntry(std::move(entry));
}

namespace
{

std::string WithDelimiter(std::string path)
{
    // Needs a non-empty path, since back() on an empty string is undefined; the caller checks
    // this. "/data" becomes "/data/", while "/data/" stays as it is.
    if (path.back() != '/')
        path += '/';
    return path;
}

template <class E> E* EntryAs(const ToptOption& option)
{
    // Null both for a missing entry and for one of another type, because dynamic_cast passes null
    // through. The getters therefore show their default in either case.
    return dynamic_cast<E*>(option.FindEntry());
}

} // namespace

bool ToptBooleanOption::GetValue() const
{
    auto* e = EntryAs<ToptBooleanEntry>(*this);
    return e ? e->Value : false;
}

void ToptBooleanOption::SetValue(bool value)
{
    Write(std::make_unique<ToptBooleanEntry>(fEntryName, value));
}

int32_t ToptLogicalOption::GetValue() const
{
    auto* e = EntryAs<ToptIntegerEntry>(*this);
    // A stored value outside the three states is pulled to the nearest one, so 7 reads as 1; a
    // missing entry reads as undecided.
    return e ? std::clamp(e->Value, -1, 1) : 0;
}

void ToptLogicalOption::SetValue(int32_t state)
{
    Write(std::make_unique<ToptIntegerEntry>(fEntryName, std::clamp(state, -1, 1)));
}

ToptIntegerOption::ToptIntegerOption(std::string entryName, std::string caption, std::string unit,
                                     int32_t minimum, int32_t maximum)
    : ToptOption(std::move(entryName), std::move(caption), std::move(unit)), Minimum(minimum),
      Maximum(maximum)
{
}

int32_t ToptIntegerOption::GetValue() const
{
    auto* e = EntryAs<ToptIntegerEntry>(*this);
    return e ? e->Value : 0;
}

void ToptIntegerOption::SetValue(int32_t value)
{
    // Minimum and Maximum are not applied here; the value is written as given.
    Write(std::make_unique<ToptIntegerEntry>(fEntryName, value));
}

ToptDoubleOption::ToptDoubleOption(std::string entryName, std::string caption, std::string unit, int decimals,
                                   double minimum, double maximum, double increment)
    : ToptOption(std::move(entryName), std::move(caption), std::move(unit)), Decimals(decimals),
      Minimum(minimum), Maximum(maximum), Increment(increment)
{
}

double ToptDoubleOption::GetValue() const
{
    auto* e = EntryAs<ToptDoubleEntry>(*this);
    return e ? e->Value : 0.0;
}

void ToptDoubleOption::SetValue(double value)
{
    Write(std::make_unique<ToptDoubleEntry>(fEntryName, value));
}

void ToptDoubleOption::FormatValue(std::string& text) const
{
    // GetValue is virtual, so a derived option formats its shown value and not the stored one.
    text = FloatToStrFixed(GetValue(), Decimals, 12);
}

ToptMetricOption::ToptMetricOption(std::string entryName, std::string caption, int unitKind, double minimum,
                                   double maximum, double increment)
    : ToptDoubleOption(std::move(entryName), std::move(caption), UnitKindText(unitKind), 3, minimum, maximum,
                       increment),
      UnitKind(unitKind)
{
}

std::string ToptMetricOption::UnitKindText(int unitKind)
{
    // UnitKindOf searches through these texts, so a new unit needs its text here and a place
    // within the ukMeter to ukDegree range. The degree sign is spelled as its two UTF-8 bytes, and
    // a description's unit has to match it byte for byte.
    switch (unitKind)
    {
    case ukMeter:
        return "m";
    case ukCentimeter:
        return "cm";
    case ukMillimeter:
        return "mm";
    case ukDegree:
        return "\xC2\xB0";
    default:
        return {};
    }
}

int ToptMetricOption::UnitKindOf(const std::string& unit)
{
    for (int kind = ukMeter; kind <= ukDegree; ++kind)
        if (UnitKindText(kind) == unit)
            return kind;
    return -1;
}

double ToptMetricOption::GetValue() const
{
    const double value = ToptDoubleOption::GetValue();
    // Only angles are converted: a stored pi/2 is shown as 90. Lengths pass through unscaled,
    // whatever their unit.
    return UnitKind == ukDegree ? value * 180.0 / std::numbers::pi : value;
}

void ToptMetricOption::SetValue(double value)
{
    // The exact inverse of the conversion in GetValue; change both together, or an angle would
    // shift each time it is read and written back.
    ToptDoubleOption::SetValue(UnitKind == ukDegree ? value * std::numbers::pi / 180.0 : value);
}

int ToptMetricOption::GetDecimals() const
{
    // The digits depend on the unit so that a length is shown to the millimetre in all three:
    // 1.234 m, 123.4 cm, 1234 mm. The Decimals member, set to 3 by the constructor, is not
    // consulted.
    switch (UnitKind)
    {
    case ukMeter:
        return 3;
    case ukCentimeter:
        return 1;
    case ukMillimeter:
        return 0;
    case ukDegree:
        return 1;
    default:
        return 3;
    }
}

void ToptMetricOption::FormatValue(std::string& text) const
{
    text = FloatToStrFixed(GetValue(), GetDecimals(), UnitKind == ukDegree ? 10 : 12);
}

std::string ToptStringOption::GetValue() const
{
    auto* e = EntryAs<ToptStringEntry>(*this);
    return e ? e->Value : std::string();
}

void ToptStringOption::SetValue(const std::string& text)
{
    Write(std::make_unique<ToptStringEntry>(fEntryName, text));
}

std::vector<std::string> ToptComboOption::GetItems() const
{
    // A combo entry brings its own items; a plain text entry has none, so the description supplies
    // them.
    if (auto* e = EntryAs<ToptCustomComboEntry>(*this))
        return e->Items();
    return Description.Items;
}

int32_t ToptComboOption::GetItemIndex() const
{
    if (auto* e = EntryAs<ToptCustomComboEntry>(*this))
        return e->GetItemIndex();
    // An enumeration of a parameter holds its choice as text.
    if (auto* e = EntryAs<ToptStringEntry>(*this))
    {
        const auto& items = Description.Items;
        // Compares the whole text, case included. With the items "A", "B", "C" a stored "B" gives
        // 1, and a text that is not among them gives -1, which means no selection.
        const auto it = std::find(items.begin(), items.end(), e->Value);
        return it == items.end() ? -1 : static_cast<int32_t>(it - items.begin());
    }
    return -1;
}

bool ToptComboOption::CanChoose() const
{
    return EntryAs<ToptCustomComboEntry>(*this) != nullptr || EntryAs<ToptStringEntry>(*this) != nullptr;
}

void ToptComboOption::SetValue(int32_t index)
{
    // An index of -1 is what GetItemIndex reports for no selection, so handing it back must not
    // overwrite the entry.
    if (index < 0)
        return;
    if (auto* e = EntryAs<ToptCustomComboEntry>(*this))
    {
        // The existing entry is changed in place first, so that the clone taken next already
        // carries the new index.
        e->SetItemIndex(index);
        // the clone carries the same value: handing it over is what marks
        // the group modified
        std::unique_ptr<ToptEntry> clone = e->Clone();
        clone->SetAccessControl(nullptr);
        Write(std::move(clone));
        return;
    }
    // For an enumeration the item text is stored and not its index, so reordering the items keeps
    // the choice but renaming one loses it. An index past the last item writes nothing.
    if (EntryAs<ToptStringEntry>(*this) && index < static_cast<int32_t>(Description.Items.size()))
        Write(std::make_unique<ToptStringEntry>(EntryName(), Description.Items[static_cast<size_t>(index)]));
}

ToptDateTimeOption::ToptDateTimeOption(std::string entryName, std::string caption, int kind,
                                       bool showCheckBox)
    : ToptOption(std::move(entryName), std::move(caption), std::string()), PickerKind(kind),
      ShowCheckBox(showCheckBox)
{
}

double ToptDateTimeOption::GetValue() const
{
    auto* e = EntryAs<ToptDateTimeEntry>(*this);
    return e ? e->Value : 0.0;
}

bool ToptDateTimeOption::IsChecked() const
{
    // Zero doubles as the mark for unchecked, so with the check box shown a stored 0.0 can't be
    // told from no choice. Without the box the value counts as checked even when it is 0.
    return !ShowCheckBox || GetValue() != 0.0;
}

void ToptDateTimeOption::SetValue(double value, bool checked)
{
    Write(std::make_unique<ToptDateTimeEntry>(fEntryName, ShowCheckBox && !checked ? 0.0 : value));
}

std::string ToptDirectoryOption::GetValue() const
{
    auto* e = EntryAs<ToptStringEntry>(*this);
    return e ? e->Value : std::string();
}

void ToptDirectoryOption::SetValue(const std::string& text)
{
    // Clearing the field keeps the old folder, and the test also meets WithDelimiter's need for a
    // non-empty path.
    if (text.empty())
        return;
    Write(std::make_unique<ToptStringEntry>(fEntryName, WithDelimiter(text)));
}

ToptDescribedOption::ToptDescribedOption(const ToptOptionDescription& description)
    : ToptOption(description.Entry, description.Caption, description.Unit)
{
}

void ToptCustomOption::SetCaption(const std::string& caption)
{
    // Changes the option's own caption but not Description.Caption. RebuildOptions makes new
    // options from the page description, so a caption set here does not survive it.
    fCaption = caption;
}

// ---------------------------------------------------------------- factories

namespace
{

std::map<ToptEditorKind, ToptOptionFactory>& OptionFactories()
{
    // A local static is built on first use, so a factory can be installed even from another file's
    // static initialisation.
    static std::map<ToptEditorKind, ToptOptionFactory> factories;
    return factories;
}

int32_t ClampedInt(double value)
{
    // Both tests are negated so that NaN, which fails every comparison, ends here as INT32_MIN.
    // Converting an out-of-range double to an integer is undefined, hence the limits: 3e9 gives
    // INT32_MAX, while 2.9 is merely cut to 2.
    if (!(value > -2147483648.0))
        return INT32_MIN;
    if (!(value < 2147483647.0))
        return INT32_MAX;
    return static_cast<int32_t>(value);
}

std::unique_ptr<ToptOption> CreateBuiltinOption(const ToptOptionDescription& d)
{
    using K = ToptEditorKind;
    // Kinds without a class of their own end in ToptDescribedOption, so this function returns an
    // option for every kind.
    switch (d.Editor)
    {
    case K::CheckBox:
        return std::make_unique<ToptBooleanOption>(d.Entry, d.Caption, d.Unit);
    case K::Logical:
        return std::make_unique<ToptLogicalOption>(d.Entry, d.Caption, d.Unit);
    case K::Text:
        return std::make_unique<ToptStringOption>(d.Entry, d.Caption, d.Unit);
    case K::Integer:
        return std::make_unique<ToptIntegerOption>(d.Entry, d.Caption, d.Unit, ClampedInt(d.Min),
                                                   ClampedInt(d.Max));
    case K::Double:
        return std::make_unique<ToptDoubleOption>(d.Entry, d.Caption, d.Unit, d.Decimals, d.Min, d.Max,
                                                  d.Step);
    case K::Metric:
        return std::make_unique<ToptMetricOption>(d.Entry, d.Caption, ToptMetricOption::UnitKindOf(d.Unit),
                                                  d.Min, d.Max, d.Step);
    case K::Enumeration:
        return std::make_unique<ToptComboOption>(d.Entry, d.Caption, d.Unit);
    case K::DateTime:
        return std::make_unique<ToptDateTimeOption>(d.Entry, d.Caption, d.PickerKind, d.ShowCheckBox);
    case K::Directory:
        return std::make_unique<ToptDirectoryOption>(d.Entry, d.Caption, d.Unit);
    default:
        return std::make_unique<ToptDescribedOption>(d);
    }
}

} // namespace

void SetOptionFactory(ToptEditorKind kind, ToptOptionFactory factory)
{
    // An empty function removes the installed factory, which brings the built-in option of that
    // kind back.
    if (factory)
        OptionFactories()[kind] = std::move(factory);
    else
        OptionFactories().erase(kind);
}

std::unique_ptr<ToptOption> CreateOption(const ToptOptionDescription& description)
{
    std::unique_ptr<ToptOption> option;
    auto it = OptionFactories().find(description.Editor);
    // An installed factory goes before the built-in options, even for a kind listed there. It may
    // return null to decline, and the built-in option is then made instead.
    if (it != OptionFactories().end())
        option = it->second(description);
    if (!option)
        option = CreateBuiltinOption(description);
    // Has to follow the construction, since the constructors fill just entry, caption and unit.
    // Until this copy a ToptDescribedOption does not report the editor kind asked for, and a combo
    // option has no items.
    option->Description = description;
    return option;
}

// ---------------------------------------------------------------- layout

namespace
{
// The room a caption label keeps between its text and the editor, and the
// narrowest an editor becomes for a long caption.
constexpr int kCaptionPadding = 6;
constexpr int kMinEditorWidth = 100;
} // namespace

void ToptOptionGroup::BuildControls(ToptRect& rect, IoptControlSink& sink, bool lastGroup, int captionRight)
{
    sink.CreateHeader(rect, Caption);
    int h = rect.Height();
    // Moves the rectangle from the header to the first row, two pixels below it: 0 to 18 becomes
    // 20 to 38.
    rect.Top += h + 2;
    rect.Bottom += h + 2;
    const int left = rect.Left;
    const int width = rect.Width();
    for (size_t i = 0; i < Options.size(); ++i)
    {
        ToptOption& option = *Options[i];
        ToptRect editor = rect;
        editor.Left = captionRight;
        // The right sixth of the width is the unit column. At a width of 600 the editor ends at
        // 500 and the unit label runs from 500 to 600.
        editor.Right = width - width / 6;
        sink.CreateEditor(option, editor);
        // The sink has set the editor's real bottom, and the row takes its height from it. The
        // labels come after the editor for this reason; made earlier, they would have the height
        // of the row before.
        rect.Bottom = editor.Bottom;
        h = rect.Height();
        sink.CreateCaptionLabel(option, ToptRect{left, rect.Top, captionRight, rect.Bottom});
        sink.CreateUnitLabel(option, ToptRect{width - width / 6, rect.Top, width, rect.Bottom});
        // Below the last row of a group the next header does the separating, so the line is left
        // out there; the last group of the sheet still ends with one.
        const bool lastOption = i + 1 == Options.size();
        if (!(lastOption && !lastGroup))
            sink.CreateSeparator(ToptRect{left, rect.Bottom + 2, rect.Right, rect.Bottom + 3});
        // The five pixels hold the separator with two above and two below it. A row from 20 to 41
        // has its line at 43 to 44, and the next row begins at 46.
        rect.Top += h + 5;
        rect.Bottom += h + 5;
    }
}

void ToptOptionSheet::BuildControls(int width, IoptControlSink& sink)
{
    ToptRect rect{0, 0, width, 18};
    // The caption column is a third of the page, wider where a caption of
    // the sheet needs it ("Hinweis auf verschiedene Wanddicken" was cut at
    // its third), as long as the editors keep half the page or their
    // narrowest width.
    int widest = 0;
    for (const auto& group : Groups)
        for (const auto& option : group->Options)
            widest = std::max(widest, sink.CaptionTextWidth(option->CaptionText()));
    // The furthest right the caption column may reach. At a width of 600 this is max(300, 600 -
    // 100 - 100) = 400, so a caption 250 wide puts the editors at 256 and a short one leaves them
    // at 200. At 240 the half wins, max(120, 100) = 120.
    const int widestRight = std::max(width / 2, width - width / 6 - kMinEditorWidth);
    const int captionRight = std::max(width / 3, std::min(widest + kCaptionPadding, widestRight));
    for (size_t i = 0; i < Groups.size(); ++i)
        Groups[i]->BuildControls(rect, sink, i + 1 == Groups.size(), captionRight);
}

ToptOptionGroup* ToptOptionSheet::FindGroup(const std::string& caption) const
{
    for (const auto& g : Groups)
        if (g->Caption == caption)
            return g.get();
    return nullptr;
}

// ---------------------------------------------------------------- option page

ToptOptionPage::ToptOptionPage(std::unique_ptr<ToptWorkgroup> workgroup, ToptCluster* cluster,
                               std::string newElementCaption, bool variants, bool deletable)
    : fWorkgroup(std::move(workgroup)), fCluster(cluster), fNewElementCaption(std::move(newElementCaption)),
      fVariants(variants), fDeletable(deletable)
{
}

ToptOptionPage::~ToptOptionPage() = default;

void ToptOptionPage::AddOption(std::unique_ptr<ToptOption> option, const std::string& groupCaption,
                               const std::string& sheetCaption)
{
    if (!option)
        return;
    // Must come before the access control is asked for, because the option finds its entry through
    // the page's group.
    option->SetPage(this);
    TAccessControl* control = option->GetAccessControl();
    // A delegated control leaves the decision to the cluster, so the cluster's control replaces it
    // for the read test.
    if (dynamic_cast<TDelegatedAccessControl*>(control) && fCluster)
        control = fCluster->GetAccessControl();
    if (control && !control->CanRead())
        return; // the option is dropped with its pointer
    // Sheet and group are looked up or made only after the read test. A page whose options are all
    // unreadable therefore has no sheets, and HasContent can keep it out of the tree.
    const std::string sheetName = sheetCaption.empty() ? std::string(AllOptionsSheet) : sheetCaption;
    ToptOptionSheet* sheet = nullptr;
    for (const auto& s : fSheets)
        if (s->Caption == sheetName)
            sheet = s.get();
    if (!sheet)
        sheet = fSheets.emplace_back(std::make_unique<ToptOptionSheet>(sheetName)).get();
    ToptOptionGroup* group = sheet->FindGroup(groupCaption);
    if (!group)
        group = sheet->Groups.emplace_back(std::make_unique<ToptOptionGroup>(groupCaption)).get();
    group->Options.push_back(std::move(option));
}

ToptOptionSheet* ToptOptionPage::GetSheet(int index) const
{
    return index >= 0 && index < SheetCount() ? fSheets[static_cast<size_t>(index)].get() : nullptr;
}

ToptGroup* ToptOptionPage::GetGroup() const
{
    // Options reach their entries through this, so with a workgroup their edits are held back
    // until Commit, and without one they go straight into the cluster's working group.
    if (fWorkgroup)
        return fWorkgroup.get();
    return fCluster ? &fCluster->WorkingGroup() : nullptr;
}

bool ToptOptionPage::IsModified() const
{
    // Without a workgroup this is false even after edits, since those have gone into the cluster's
    // working group.
    return fWorkgroup && fWorkgroup->Modified();
}

void ToptOptionPage::DropWorkgroup()
{
    // From here on GetGroup yields the cluster's working group, IsModified is false and Commit
    // does nothing.
    fWorkgroup.reset();
}

void ToptOptionPage::LoadChanges(ToptConfigFile& store)
{
    if (fWorkgroup)
        fWorkgroup->LoadChanges(store);
}

void ToptOptionPage::Commit(bool force)
{
    if (!fWorkgroup || !(force || fWorkgroup->Modified()))
        return;
    // The workgroup is written first, so that the reload of the cluster can pick up what was
    // committed.
    fWorkgroup->Commit();
    if (fCluster)
        fCluster->Reload(false);
}

void ToptOptionPage::CollectCluster(std::vector<ToptCluster*>& list) const
{
    // Several pages can belong to one cluster; the search keeps it in the list once, so its
    // clients are notified once.
    if (fCluster && std::find(list.begin(), list.end(), fCluster) == list.end())
        list.push_back(fCluster);
}

void ToptOptionPage::RebuildOptions()
{
    // Destroys the options, groups and sheets, so pointers to them taken before are invalid
    // afterwards. The values survive, as they live in the group's entries.
    fSheets.clear();
    for (const auto& d : Description.Options)
        AddOption(CreateOption(d), d.Group, d.Sheet);
}

std::unique_ptr<ToptOptionPage> BuildOptionPage(ToptCluster& cluster, const ToptPageDescription& description,
                                                std::unique_ptr<ToptWorkgroup> workgroup)
{
    // A workgroup passed in is used as it is, whatever variant the description names. A cluster
    // without a node gets none, and its page then edits the cluster's working group.
    if (!workgroup && cluster.Node())
    {
        if (description.Variant.empty() || description.Variant == "Default")
            workgroup = cluster.Node()->CreateDefaultWorkgroup();
        else
            workgroup = cluster.Node()->CreateWorkgroup(description.Variant);
    }
    auto page = std::make_unique<ToptOptionPage>(std::move(workgroup), &cluster, std::string(),
                                                 cluster.Variants(), description.Deletable);
    // RebuildOptions reads the page's own description, so the copy has to be in place first.
    page->Description = description;
    page->RebuildOptions();
    return page;
}

// ---------------------------------------------------------------- page tree

std::unique_ptr<ToptPage> ToptPage::CreateRoot()
{
    auto root = std::make_unique<ToptPage>(std::string(), nullptr, nullptr);
    root->Kind = pkRoot;
    // The constructor has made "/" from the empty caption; a root has an empty path instead.
    root->fPath.clear();
    return root;
}

ToptPage::ToptPage(std::string caption, std::shared_ptr<ToptOptionPage> optionPage, ToptPage* parent)
    : fCaption(std::move(caption)), fParent(parent), fOptionPage(std::move(optionPage))
{
    // Fixed at construction from the parent's path, for example "/A" and "B" give "/A/B". Sorting
    // relies on it.
    fPath = (fParent ? fParent->fPath : std::string()) + "/" + fCaption;
}

ToptPage::~ToptPage() = default;

ToptPage* ToptPage::AddPage(const std::string& caption, std::shared_ptr<ToptOptionPage> optionPage,
                            ToptCluster* owner)
{
    // The return value tells the two cases apart: this page itself when it took the option page
    // over, the new child otherwise. AddVariantPages depends on that.
    if (Kind == pkRoot || caption.empty())
    {
        // tab sheets that show the old page hold it until they close
        fOptionPage = std::move(optionPage);
        fOwner = owner;
        return this;
    }
    auto child = std::make_unique<ToptPage>(caption, std::move(optionPage), this);
    child->fOwner = owner;
    fChildren.push_back(std::move(child));
    // The children are held by pointer, so the returned page stays put when the vector grows or is
    // sorted.
    return fChildren.back().get();
}

ToptPage* ToptPage::FindChild(const std::string& caption) const
{
    for (const auto& c : fChildren)
        if (c->fCaption == caption)
            return c.get();
    return nullptr;
}

ToptPage* ToptPage::GetChild(int index) const
{
    return index >= 0 && index < ChildCount() ? fChildren[static_cast<size_t>(index)].get() : nullptr;
}

bool ToptPage::HasContent() const
{
    // A page without sheets of its own still counts when something below it has some, so the way
    // down to that page stays in the tree.
    if (fOptionPage && fOptionPage->SheetCount() > 0)
        return true;
    for (const auto& c : fChildren)
        if (c->HasContent())
            return true;
    return false;
}

void ToptPage::AddToTree(IoptTreeNode& parent)
{
    if (!HasContent())
        return;
    // A null node from the user interface leaves out this page and all below it.
    IoptTreeNode* node = parent.AddChild(fCaption, this);
    if (!node)
        return;
    SetTreeNodeImage(*node);
    for (const auto& c : fChildren)
        c->AddToTree(*node);
}

int ToptPage::Image() const
{
    // Deleted and new go before the modified state: a new page keeps its image however often it is
    // edited. A page without an option page just groups others and gets 0.
    switch (Kind)
    {
    case pkDeleted:
        return 3;
    case pkNew:
        return 1;
    default:
        if (!fOptionPage)
            return 0;
        return fOptionPage->IsModified() ? 5 : 4;
    }
}

int ToptPage::SelectedImage() const
{
    return Kind == pkDeleted ? 3 : 2;
}

void ToptPage::SetTreeNodeImage(IoptTreeNode& node) const
{
    node.SetImages(Image(), SelectedImage());
}

void ToptPage::CommitPage()
{
    if (fOptionPage)
    {
        // New and deleted pages are forced, because an unedited new variant or a deletion has to
        // be written even where the workgroup does not report a change.
        fOptionPage->Commit(Kind == pkDeleted || Kind == pkNew);
        // A deleted page lets its option page go and stays marked deleted; without sheets it drops
        // out of the tree at the next fill unless a child has content.
        if (Kind == pkDeleted)
            fOptionPage.reset();
        else if (Kind != pkRoot)
            Kind = pkNormal;
    }
    for (const auto& c : fChildren)
        c->CommitPage();
}

bool ToptPage::CanDelete() const
{
    if (!fOptionPage || !fOptionPage->Deletable())
        return false;
    // A page that edits the cluster's working group has no workgroup and can't be deleted; one
    // already marked deleted can't be marked again.
    ToptWorkgroup* group = fOptionPage->Workgroup();
    return group && group->Mode != ToptWorkgroup::wmDeleted;
}

bool ToptPage::MarkDeleted()
{
    if (!CanDelete())
        return false;
    // The option page is kept until CommitPage, which is what allows Revert to bring the page
    // back.
    Kind = pkDeleted;
    fOptionPage->Workgroup()->Delete();
    return true;
}

void ToptPage::Revert()
{
    if (Kind != pkRoot)
        Kind = pkNormal;
    if (fOptionPage)
        if (ToptWorkgroup* group = fOptionPage->Workgroup())
        {
            // a deleted page comes back as the group it was
            if (group->Mode == ToptWorkgroup::wmDeleted)
                group->Mode = ToptWorkgroup::wmExisting;
            group->Revert();
        }
    for (const auto& c : fChildren)
        c->Revert();
}

ToptPage* ToptPage::FindOwnerPage(ToptCluster* owner)
{
    // Compares the cluster of the option page and not fOwner, so a page that is found has an
    // option page. NewVariant relies on this when it reads the page's group.
    if (fOptionPage && fOptionPage->Cluster() == owner)
        return this;
    for (const auto& c : fChildren)
        if (ToptPage* found = c->FindOwnerPage(owner))
            return found;
    return nullptr;
}

ToptPage* ToptPage::AddVariantPages(ToptCluster& cluster, const std::string& name,
                                    std::unique_ptr<ToptWorkgroup> workgroup)
{
    ToptPageDescriptions descriptions;
    // Has to run before the loop, which gives the workgroup away with the first page.
    cluster.AddVariantPage(name, descriptions, workgroup.get());
    ToptPage* added = nullptr;
    for (auto& d : descriptions)
    {
        // With an empty caption AddPage would replace this page's own option page instead of
        // adding a child, so the variant's name steps in.
        if (d.Caption.empty())
            d.Caption = name;
        d.Variant = name;
        auto page = BuildOptionPage(cluster, d, std::move(workgroup));
        ToptPage* child = AddPage(d.Caption, std::move(page), nullptr);
        // On a root AddPage returns the page itself, which is no new child and must not be marked
        // new.
        if (!added && child != this)
            added = child;
    }
    if (added)
        added->Kind = pkNew;
    return added;
}

ToptPage* ToptPage::NewVariant(const std::string& name, ToptPage* selected)
{
    if (!AcceptsVariants || !fOwner || !fOwner->Node() || !IsValidVariantName(name))
        return nullptr;
    // The selected page's group is the template; without a selection or a group there, the owner
    // page's group is copied instead.
    ToptGroup* source = selected && selected->fOptionPage ? selected->fOptionPage->GetGroup() : nullptr;
    ToptPage* ownerPage = FindOwnerPage(fOwner);
    if (!ownerPage)
        return nullptr;
    ToptNode* node = fOwner->Node();
    // a variant made in this run and not yet committed counts as existing
    if (node->HasGroup(name) || name == "Default" || FindChild(name))
        return nullptr;
    std::unique_ptr<ToptWorkgroup> group = node->CreateWorkgroup(name);
    group->Mode = ToptWorkgroup::wmNew;
    if (ToptGroup* from = source ? source : ownerPage->fOptionPage->GetGroup())
        group->CopyFrom(*from);
    return AddVariantPages(*fOwner, name, std::move(group));
}

void ToptPage::Import(ToptConfigFile& store)
{
    if (fOptionPage)
        fOptionPage->LoadChanges(store);
    else if (AcceptsVariants && fOwner && fOwner->Node() && store.SectionExists(fOwner->Node()->GetPath()))
    {
        std::unique_ptr<ToptWorkgroupList> list = fOwner->Node()->ReadNewWorkgroups(store);
        while (list && list->Count() > 0)
        {
            // Extract takes the workgroup out of the list, so the loop also moves on when a name
            // is rejected below.
            std::unique_ptr<ToptWorkgroup> group = list->Extract(0);
            const std::string name = group->Name();
            if (!IsValidVariantName(name) || FindChild(name))
                continue; // a hostile file's names never become sections
            group->Mode = ToptWorkgroup::wmNew;
            AddVariantPages(*fOwner, name, std::move(group));
        }
    }
    // the pages this import added have read their values already
    const size_t count = fChildren.size();
    for (size_t i = 0; i < count; ++i)
        fChildren[i]->Import(store);
}

void ToptPage::CollectClusters(std::vector<ToptCluster*>& list) const
{
    if (fOptionPage)
        fOptionPage->CollectCluster(list);
    for (const auto& c : fChildren)
        c->CollectClusters(list);
}

void ToptPage::PreparePages()
{
    if (fOwner && fOptionPage)
    {
        // The cluster may change the description here, so the options are rebuilt from it
        // afterwards. Pages without an owner keep the options they have.
        fOwner->PreparePage(fOptionPage->Description);
        fOptionPage->RebuildOptions();
    }
    for (const auto& c : fChildren)
        c->PreparePages();
}

bool ToptPage::IsModified() const
{
    return fOptionPage && fOptionPage->IsModified();
}

void ToptPage::SortChildren()
{
    // Siblings share the parent's path, so this orders them by caption, comparing bytes: "/B"
    // comes before "/a". Pages with equal paths keep the order in which they were added.
    std::stable_sort(fChildren.begin(), fChildren.end(),
                     [](const auto& a, const auto& b) { return a->fPath < b->fPath; });
    for (const auto& c : fChildren)
        c->SortChildren();
}

void BuildClusterPages(ToptCluster& cluster, ToptPage& node)
{
    ToptPageDescriptions descriptions;
    cluster.BuildPages(descriptions);
    // Of several descriptions without a caption the last one stays, as each replaces the node's
    // option page.
    for (const auto& d : descriptions)
        node.AddPage(d.Caption, BuildOptionPage(cluster, d), nullptr);
}

// ---------------------------------------------------------------- tree

ToptPage* ToptPageTree::Get(int index) const
{
    return index >= 0 && index < Count() ? fRoots[static_cast<size_t>(index)].get() : nullptr;
}

ToptPage* ToptPageTree::Add(std::unique_ptr<ToptPage> root)
{
    fRoots.push_back(std::move(root));
    return fRoots.back().get();
}

void ToptPageTree::FillTree(IoptTreeNode& nodes)
{
    // The roots are reordered in place, so an index for Get taken before this call may name
    // another page after it.
    std::stable_sort(fRoots.begin(), fRoots.end(),
                     [](const auto& a, const auto& b) { return a->GetPath() < b->GetPath(); });
    for (const auto& r : fRoots)
        r->SortChildren();
    for (const auto& r : fRoots)
        r->AddToTree(nodes);
}

void ToptPageTree::Commit(bool notify)
{
    std::vector<ToptCluster*> clusters;
    // Collected before the commit, because CommitPage lets the option pages of deleted variants go
    // and their clusters could no longer be found through them.
    if (notify)
        for (const auto& r : fRoots)
            r->CollectClusters(clusters);
    for (const auto& r : fRoots)
        r->CommitPage();
    // Runs after the last page is committed, so no client is told while other pages still wait to
    // be written.
    for (ToptCluster* c : clusters)
        c->NotifyClients();
}

void ToptPageTree::Import(ToptConfigFile& store, const ToptFeatureList& features)
{
    // Matches the root's caption, which FillFrom has already translated, and not its key.
    for (const auto& r : fRoots)
        if (features.IsSelectedByCaption(r->Caption()))
            r->Import(store);
}

std::string OptionCaption(const std::string& key)
{
    std::string caption;
    if (ToptTranslation::Exists())
        ToptTranslation::Instance().GetCaption(key, caption);
    // An empty result counts as no translation, so a page made from a non-empty key does not end
    // up without a caption.
    return caption.empty() ? key : caption;
}

void ToptPageTree::FillFrom(ToptBase& base)
{
    // Keyed by the untranslated path, so two components that happen to share a translation still
    // get separate pages.
    std::map<std::string, ToptPage*> pages; // by dotted key path
    base.ForEachCluster(
        [&](ToptCluster& cluster)
        {
            TutlPath path;
            path.Split(cluster.Path(), '.');
            ToptPage* page = nullptr;
            std::string key;
            // Walks the path from the top and makes the pages that are missing. For "A.B" the keys
            // are "A" and "A.B"; a later "A.C" finds the page of "A" and adds just its own below
            // it.
            for (int i = 0; i < path.Count(); ++i)
            {
                const std::string component = path.GetPart(i);
                key += (i ? "." : "") + component;
                // A reference into the map: a new key starts out null, and assigning to known
                // below records the page for later clusters.
                ToptPage*& known = pages[key];
                if (!known)
                {
                    if (!page)
                    {
                        // a root page is captioned by its first component
                        auto root = std::make_unique<ToptPage>(OptionCaption(component), nullptr, nullptr);
                        known = Add(std::move(root));
                    }
                    else
                        known = page->AddPage(OptionCaption(component), nullptr, nullptr);
                }
                page = known;
            }
            // Stays null for a path without components, and such a cluster gets no pages.
            if (page)
                BuildClusterPages(cluster, *page);
        });
}

bool IsValidVariantName(const std::string& name)
{
    // The test for empty has to come first, as front() and back() are undefined on an empty
    // string.
    if (name.empty() || name.front() == ' ' || name.back() == ' ')
        return false;
    // Read as unsigned, since with a signed char the bytes of UTF-8 letters such as umlauts would
    // be negative and fail the test for control characters. "Wand 2" passes, "A.B" and "A[1]" do
    // not.
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7F || c == '[' || c == ']' || c == '=' || c == ';' || c == '.' || c == '\\' ||
            c == '/')
            return false;
    return true;
}

} // namespace sy
