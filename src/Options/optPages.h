#pragma once
// Generated settings pages: the page tree of the options dialog, the option
// page of one cluster variant with its tab sheets and titled groups, the
// options (one editor each, bound to an entry of the edited group) and the
// row layout that places caption, editor and unit. The controls themselves
// are made by the user interface through a control sink; this layer decides
// what is shown, where, and what a change writes.

#include "Options/optPageDescriptions.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace sy
{

class TAccessControl;
class ToptCluster;
class ToptConfigFile;
class ToptEntry;
class ToptFeatureList;
class ToptGroup;
class ToptBase;
class ToptWorkgroup;
class ToptOption;
class ToptOptionPage;
class ToptPage;

struct ToptRect
{
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    int Width() const noexcept { return Right - Left; }
    int Height() const noexcept { return Bottom - Top; }
    bool operator==(const ToptRect&) const = default;
};

// Makes the controls of a laid-out sheet (widgets on the screen, records in
// tests).
class IoptControlSink
{
public:
    virtual ~IoptControlSink() = default;
    // The navy group header with white bold text.
    virtual void CreateHeader(const ToptRect& rect, const std::string& caption) = 0;
    // Places the option's editor at the rectangle's left and top with its
    // width and sets the rectangle's bottom to the editor's bottom.
    virtual void CreateEditor(ToptOption& option, ToptRect& rect) = 0;
    virtual void CreateCaptionLabel(ToptOption& option, const ToptRect& rect) = 0;
    virtual void CreateUnitLabel(ToptOption& option, const ToptRect& rect) = 0;
    // A grey line one pixel high between two rows.
    virtual void CreateSeparator(const ToptRect& rect) = 0;
    // The width in pixels the caption label needs for its text; 0 where
    // nothing can measure it (the caption column keeps its third).
    virtual int CaptionTextWidth(const std::string& caption)
    {
        (void)caption;
        return 0;
    }
};

class ToptCustomOption
{
public:
    explicit ToptCustomOption(std::string caption) : fCaption(std::move(caption)) {}
    virtual ~ToptCustomOption() = default;
    ToptCustomOption(const ToptCustomOption&) = delete;
    ToptCustomOption& operator=(const ToptCustomOption&) = delete;

    virtual TAccessControl* GetAccessControl() const = 0;

    const std::string& Caption() const noexcept { return fCaption; }
    void SetCaption(const std::string& caption);
    ToptOptionPage* Page() const noexcept { return fPage; }
    void SetPage(ToptOptionPage* page) noexcept { fPage = page; }
    // Whether its editor is enabled.
    bool CanWrite() const;

protected:
    std::string fCaption;
    ToptOptionPage* fPage = nullptr;
};

// An option bound to the entry of its name in the edited group.
class ToptOption : public ToptCustomOption
{
public:
    ToptOption(std::string entryName, std::string caption, std::string unit);

    // The editor the user interface makes for it.
    virtual ToptEditorKind Kind() const = 0;

    const std::string& EntryName() const noexcept { return fEntryName; }
    // The edited group: the one bound directly, else the page's.
    ToptGroup* GetGroup() const;
    void BindGroup(ToptGroup* group) noexcept { fGroup = group; }
    ToptEntry* FindEntry() const;
    // The control of the entry; the fallback without group or entry.
    TAccessControl* GetAccessControl() const override;

    // " " + caption: the label keeps a blank between frame and text.
    std::string CaptionText() const { return " " + fCaption; }
    virtual std::string UnitText() const { return fUnit; }

    // Hands a new entry to the edited group, which marks it modified.
    // Nothing happens without a group.
    void Write(std::unique_ptr<ToptEntry> entry);

    // What the option was made from; drawing engine editors and colours need
    // the whole description.
    ToptOptionDescription Description;

protected:
    std::string fEntryName;
    std::string fUnit;
    ToptGroup* fGroup = nullptr;
};

class ToptBooleanOption : public ToptOption
{
public:
    using ToptOption::ToptOption;
    ToptEditorKind Kind() const override { return ToptEditorKind::CheckBox; }
    bool GetValue() const;
    void SetValue(bool value);
};

// Three states in an integer entry: -1 clear, 0 undecided (grey), 1 ticked.
class ToptLogicalOption : public ToptOption
{
public:
    using ToptOption::ToptOption;
    ToptEditorKind Kind() const override { return ToptEditorKind::Logical; }
    int32_t GetValue() const;
    void SetValue(int32_t state);
};

class ToptIntegerOption : public ToptOption
{
public:
    ToptIntegerOption(std::string entryName, std::string caption, std::string unit, int32_t minimum,
                      int32_t maximum);
    ToptEditorKind Kind() const override { return ToptEditorKind::Integer; }
    int32_t GetValue() const;
    void SetValue(int32_t value);
    int32_t Minimum, Maximum;
};

class ToptDoubleOption : public ToptOption
{
public:
    ToptDoubleOption(std::string entryName, std::string caption, std::string unit, int decimals,
                     double minimum, double maximum, double increment);
    ToptEditorKind Kind() const override { return ToptEditorKind::Double; }
    // The value as shown (0 without entry).
    virtual double GetValue() const;
    virtual void SetValue(double value);
    virtual void FormatValue(std::string& text) const;
    // Digits after the separator that the editor shows.
    virtual int GetDecimals() const { return Decimals; }
    int Decimals;
    double Minimum, Maximum, Increment;
};

// A length in m, cm or mm, or an angle shown in degrees and held in radians.
class ToptMetricOption : public ToptDoubleOption
{
public:
    enum TUnitKind : int
    {
        ukMeter = 0,
        ukCentimeter = 1,
        ukMillimeter = 2,
        ukDegree = 3
    };
    ToptMetricOption(std::string entryName, std::string caption, int unitKind, double minimum, double maximum,
                     double increment);
    ToptEditorKind Kind() const override { return ToptEditorKind::Metric; }
    double GetValue() const override;
    void SetValue(double value) override;
    void FormatValue(std::string& text) const override;
    int GetDecimals() const override;
    static std::string UnitKindText(int unitKind);
    // The kind of a unit text ("m", "cm", "mm", "°"); -1 for any other.
    static int UnitKindOf(const std::string& unit);
    int UnitKind;
};

class ToptStringOption : public ToptOption
{
public:
    using ToptOption::ToptOption;
    ToptEditorKind Kind() const override { return ToptEditorKind::Text; }
    std::string GetValue() const;
    void SetValue(const std::string& text);
    static constexpr int EditorHeight = 21;
};

// A choice among the item texts of a combo entry.
class ToptComboOption : public ToptOption
{
public:
    using ToptOption::ToptOption;
    ToptEditorKind Kind() const override { return ToptEditorKind::Enumeration; }
    // The entry's items; the description's without an entry.
    std::vector<std::string> GetItems() const;
    // -1 without entry.
    int32_t GetItemIndex() const;
    // Whether a choice can be written (a combo entry to clone exists).
    bool CanChoose() const;
    // The entry takes the index and hands its clone to the group; negative
    // indexes change nothing.
    void SetValue(int32_t index);
};

class ToptDateTimeOption : public ToptOption
{
public:
    enum TPickerKind : int
    {
        dkDate = 0,
        dkTime = 1
    };
    ToptDateTimeOption(std::string entryName, std::string caption, int kind, bool showCheckBox);
    ToptEditorKind Kind() const override { return ToptEditorKind::DateTime; }
    double GetValue() const;
    // With the check box shown, a zero value is shown unchecked.
    bool IsChecked() const;
    // Unchecked with the check box shown writes 0.
    void SetValue(double value, bool checked = true);
    int PickerKind;
    bool ShowCheckBox;
};

// A folder in a String entry; a new path gets a trailing delimiter, an empty
// one changes nothing.
class ToptDirectoryOption : public ToptOption
{
public:
    using ToptOption::ToptOption;
    ToptEditorKind Kind() const override { return ToptEditorKind::Directory; }
    std::string GetValue() const;
    void SetValue(const std::string& text);
};

// Editors made wholly by the user interface from the description (the
// drawing engine's combo boxes, crayon and colour choosers).
class ToptDescribedOption : public ToptOption
{
public:
    explicit ToptDescribedOption(const ToptOptionDescription& description);
    ToptEditorKind Kind() const override { return Description.Editor; }
};

// The option of a description's editor kind. Kinds of upper layers (the
// material system chooser) come from the factory they install.
using ToptOptionFactory = std::function<std::unique_ptr<ToptOption>(const ToptOptionDescription&)>;
void SetOptionFactory(ToptEditorKind kind, ToptOptionFactory factory);
std::unique_ptr<ToptOption> CreateOption(const ToptOptionDescription& description);

class ToptOptionGroup
{
public:
    explicit ToptOptionGroup(std::string caption) : Caption(std::move(caption)) {}
    // Lays out header and rows from `rect`, which ends as the last row's
    // rectangle moved on.
    // captionRight: where the caption column ends and the editors begin
    // (a third of the width unless a caption needs more).
    void BuildControls(ToptRect& rect, IoptControlSink& sink, bool lastGroup, int captionRight);
    int Count() const noexcept { return static_cast<int>(Options.size()); }

    std::string Caption;
    std::vector<std::unique_ptr<ToptOption>> Options;
};

class ToptCustomOptionSheet
{
public:
    explicit ToptCustomOptionSheet(std::string caption) : Caption(std::move(caption)) {}
    virtual ~ToptCustomOptionSheet() = default;
    virtual void BuildControls(int width, IoptControlSink& sink) = 0;
    std::string Caption;
};

class ToptOptionSheet : public ToptCustomOptionSheet
{
public:
    using ToptCustomOptionSheet::ToptCustomOptionSheet;
    // Rows start at 0 .. 18 over the parent's width.
    void BuildControls(int width, IoptControlSink& sink) override;
    ToptOptionGroup* FindGroup(const std::string& caption) const;
    int GroupCount() const noexcept { return static_cast<int>(Groups.size()); }
    std::vector<std::unique_ptr<ToptOptionGroup>> Groups;
};

extern const char* const AllOptionsSheet; // "Alle Optionen"

class ToptOptionPage
{
public:
    // `workgroup` none: the options edit the cluster's working group.
    ToptOptionPage(std::unique_ptr<ToptWorkgroup> workgroup, ToptCluster* cluster,
                   std::string newElementCaption, bool variants, bool deletable);
    ~ToptOptionPage();
    ToptOptionPage(const ToptOptionPage&) = delete;
    ToptOptionPage& operator=(const ToptOptionPage&) = delete;

    // Binds the option to the page; an option the user may not read is
    // dropped. No sheet caption means "Alle Optionen".
    void AddOption(std::unique_ptr<ToptOption> option, const std::string& groupCaption,
                   const std::string& sheetCaption);
    int SheetCount() const noexcept { return static_cast<int>(fSheets.size()); }
    ToptOptionSheet* GetSheet(int index) const;
    // The workgroup, else the cluster's working group, else none.
    ToptGroup* GetGroup() const;
    ToptWorkgroup* Workgroup() const noexcept { return fWorkgroup.get(); }
    bool IsModified() const;
    void DropWorkgroup();
    void LoadChanges(ToptConfigFile& store);
    // Writes the workgroup back and reloads the cluster (without notifying)
    // when forced or modified.
    void Commit(bool force);
    void CollectCluster(std::vector<ToptCluster*>& list) const;

    ToptCluster* Cluster() const noexcept { return fCluster; }
    const std::string& NewElementCaption() const noexcept { return fNewElementCaption; }
    bool Variants() const noexcept { return fVariants; }
    bool Deletable() const noexcept { return fDeletable; }

    // The description it was built from, kept so that a cluster can prepare
    // it again before it is shown.
    ToptPageDescription Description;
    // Builds the options again from Description.
    void RebuildOptions();

private:
    std::unique_ptr<ToptWorkgroup> fWorkgroup;
    ToptCluster* fCluster;
    std::string fNewElementCaption;
    bool fVariants;
    bool fDeletable;
    std::vector<std::unique_ptr<ToptOptionSheet>> fSheets;
};

// Builds the option page of a description over its own workgroup (the
// description's variant of the cluster's node; a new variant's workgroup
// when one is given).
std::unique_ptr<ToptOptionPage> BuildOptionPage(ToptCluster& cluster, const ToptPageDescription& description,
                                                std::unique_ptr<ToptWorkgroup> workgroup = nullptr);

// Tree nodes of the options dialog; the page keeps no node.
class IoptTreeNode
{
public:
    virtual ~IoptTreeNode() = default;
    virtual IoptTreeNode* AddChild(const std::string& caption, ToptPage* page) = 0;
    virtual void SetImages(int image, int selectedImage) = 0;
};

class ToptPage
{
public:
    enum TKind : int
    {
        pkDeleted = 0,
        pkNormal = 1,
        pkNew = 2,
        pkRoot = 3
    };
    static std::unique_ptr<ToptPage> CreateRoot();
    ToptPage(std::string caption, std::shared_ptr<ToptOptionPage> optionPage, ToptPage* parent);
    ~ToptPage();
    ToptPage(const ToptPage&) = delete;
    ToptPage& operator=(const ToptPage&) = delete;

    // A child holding the option page; on a root or with an empty caption
    // this page takes the option page (the one it held is let go).
    ToptPage* AddPage(const std::string& caption, std::shared_ptr<ToptOptionPage> optionPage,
                      ToptCluster* owner);
    // The child of that caption (none).
    ToptPage* FindChild(const std::string& caption) const;

    bool HasContent() const;
    void AddToTree(IoptTreeNode& parent);
    void SetTreeNodeImage(IoptTreeNode& node) const;
    int Image() const;
    int SelectedImage() const;
    void CommitPage();
    bool CanDelete() const;
    bool MarkDeleted();
    void Revert();
    // A new variant of this page's owner named `name`, copied from the
    // selected page's group; the new child page, none on failure.
    ToptPage* NewVariant(const std::string& name, ToptPage* selected);
    void Import(ToptConfigFile& store);
    void CollectClusters(std::vector<ToptCluster*>& list) const;
    void PreparePages();
    bool IsModified() const;
    const std::string& GetPath() const noexcept { return fPath; }
    int ChildCount() const noexcept { return static_cast<int>(fChildren.size()); }
    ToptPage* GetChild(int index) const;
    void SortChildren();

    int Kind = pkNormal;
    bool AcceptsVariants = false;
    const std::string& Caption() const noexcept { return fCaption; }
    ToptPage* Parent() const noexcept { return fParent; }
    ToptCluster* Owner() const noexcept { return fOwner; }
    void SetOwner(ToptCluster* owner) noexcept { fOwner = owner; }
    ToptOptionPage* OptionPage() const noexcept { return fOptionPage.get(); }
    // Shared with the tab sheets that show it.
    const std::shared_ptr<ToptOptionPage>& SharedOptionPage() const noexcept { return fOptionPage; }
    // Hands the option page over (the page then has none).
    std::shared_ptr<ToptOptionPage> ReleaseOptionPage() { return std::move(fOptionPage); }

private:
    ToptPage* FindOwnerPage(ToptCluster* owner);
    ToptPage* AddVariantPages(ToptCluster& cluster, const std::string& name,
                              std::unique_ptr<ToptWorkgroup> workgroup);

    std::string fCaption;
    std::string fPath;
    ToptCluster* fOwner = nullptr;
    ToptPage* fParent;
    std::shared_ptr<ToptOptionPage> fOptionPage;
    std::vector<std::unique_ptr<ToptPage>> fChildren;
};

// Hangs the pages a cluster describes on `node`: a page without caption
// becomes the node's own, one with a caption a child of it.
void BuildClusterPages(ToptCluster& cluster, ToptPage& node);

class ToptPageTree
{
public:
    int Count() const noexcept { return static_cast<int>(fRoots.size()); }
    ToptPage* Get(int index) const;
    ToptPage* Add(std::unique_ptr<ToptPage> root);
    void Clear() { fRoots.clear(); }
    // Sorts all pages by path and adds the roots with their content.
    void FillTree(IoptTreeNode& nodes);
    // Commits every page; with notify, each cluster met (in order of first
    // appearance) notifies its clients once.
    void Commit(bool notify);
    void Import(ToptConfigFile& store, const ToptFeatureList& features);
    // One root per top-level node of the base, captioned from the option
    // translations; each cluster's pages hang on the page of its path.
    void FillFrom(ToptBase& base);

private:
    std::vector<std::unique_ptr<ToptPage>> fRoots;
};

// The caption of a path component: its registered translation, else itself.
std::string OptionCaption(const std::string& key);

// Whether a name can be a variant: not empty, no leading or trailing blank,
// nothing that breaks an ini section or key ("[", "]", "=", ";", control
// characters) and no path separator.
bool IsValidVariantName(const std::string& name);

} // namespace sy
