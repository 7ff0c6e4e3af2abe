/*
 * Turns options into Qt widgets and lays them out on the tabs of option pages. ToptTabSheet gives
 * a sheet a control sink, through which the sheet creates headers, labels and editors;
 * pltCreateOptionEditor picks the widget by the option's type. An editor reads its option once
 * when built and writes each change of the user straight back, so options have to outlive their
 * editors. Tabs ensure that by sharing the option page, and editors made through the factory by
 * carrying their option with them. Rectangles go in with the space offered and come back with the
 * bottom edge really used.
 */
#include "Platform/Options/pltOptionPages.h"

#include "Material/matPresentation.h"
#include "Options/optAccessControls.h"
#include "Options/optEntries.h"
#include "Platform/pltColorPanel.h"
#include "Platform/pltDialogs.h"
#include "Platform/pltOptionEditors.h"
#include "Platform/pltV2dComboEditor.h"
#include "v2d/Attribs/v2dColors.h"

#include <QDateTimeEdit>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <cfloat>
#include <climits>
#include <cmath>

namespace sy
{

namespace
{

// Day 0 of the date values, which count days from here and keep the time of day as fraction, as
// OLE dates do. For example, 2.5 is noon on 1 January 1900.
const QDate kDayZero(1899, 12, 30);

QString PageQString(const std::string& text)
{
    return QString::fromStdString(text);
}

// Sets the editor at the top left of the rectangle and reports the height taken: with Top 40 and
// height 21, Bottom becomes 61, where the caller can go on. A negative width counts as 0.
void Place(QWidget* editor, ToptRect& rect, int height)
{
    editor->setGeometry(rect.Left, rect.Top, std::max(rect.Width(), 0), height);
    rect.Bottom = rect.Top + height;
}

// The property lets an editor be found by the entry it edits. Enabling is decided here once, so a
// caller with a stricter rule has to apply it afterwards.
void TagEditor(QWidget* editor, const ToptOption& option)
{
    editor->setProperty("entry", PageQString(option.EntryName()));
    editor->setEnabled(option.CanWrite());
}

// Holds an object for as long as the widget it is a child of.
template <class T> class TKeeper : public QObject
{
public:
    TKeeper(std::unique_ptr<T> object, QObject* parent) : QObject(parent), Object(std::move(object)) {}
    std::unique_ptr<T> Object;
};

// A base of its own, because bases are constructed in the order they are listed: the option exists
// before the colour panel receives a reference to it, and is destroyed after the panel. As a plain
// member it would be created too late.
struct TColorHolder
{
    std::unique_ptr<Tv2dColorOption> Owned;
};

// A colour panel that owns the colour option it edits.
class TOwningColorPanel : private TColorHolder, public TpltColorPanel
{
public:
    // The option is dereferenced at once and must not be null.
    TOwningColorPanel(std::unique_ptr<Tv2dColorOption> option, QWidget* parent)
        : TColorHolder{std::move(option)}, TpltColorPanel(*Owned, parent)
    {
    }
    Tv2dColorOption& Option() const { return *Owned; }
};

} // namespace

// ---------------------------------------------------------------- editors

ToptBooleanEdit::ToptBooleanEdit(ToptBooleanOption& option, QWidget* parent)
    : QCheckBox(parent), fOption(option)
{
    setChecked(option.GetValue());
    // clicked comes from the user only, unlike toggled, so setting the box by code writes nothing.
    // The handler keeps a reference to the option, as the other editors do.
    connect(this, &QCheckBox::clicked, this, [&option](bool checked) { option.SetValue(checked); });
}

// Reads the option again on each show, so a value changed while the box was hidden appears.
void ToptBooleanEdit::showEvent(QShowEvent* event)
{
    QCheckBox::showEvent(event);
    // setChecked does not click: nothing is written back
    setChecked(fOption.GetValue());
}

// The sign carries the meaning: negative is off, positive is on, and 0 is the undecided middle
// state.
Qt::CheckState ToptLogicalEdit::StateOf(int32_t value)
{
    return value < 0 ? Qt::Unchecked : value > 0 ? Qt::Checked : Qt::PartiallyChecked;
}

// Writes one fixed number for each state. A stored -5 shows as unchecked and remains -5 until a
// click; coming back to unchecked then stores -1.
int32_t ToptLogicalEdit::ValueOf(Qt::CheckState state)
{
    return state == Qt::Unchecked ? -1 : state == Qt::Checked ? 1 : 0;
}

ToptLogicalEdit::ToptLogicalEdit(ToptLogicalOption& option, QWidget* parent) : QCheckBox(parent)
{
    setTristate(true);
    setCheckState(StateOf(option.GetValue()));
    // Asks checkState instead of using the signal's bool, which is true for the checked and the
    // middle state alike.
    connect(this, &QCheckBox::clicked, this, [this, &option] { option.SetValue(ValueOf(checkState())); });
}

ToptIntegerEdit::ToptIntegerEdit(ToptIntegerOption& option, QWidget* parent) : QSpinBox(parent)
{
    // equal limits mean none
    if (option.Minimum < option.Maximum)
        setRange(option.Minimum, option.Maximum);
    else
        setRange(INT_MIN, INT_MAX);
    setSuffix(QString());
    setValue(option.GetValue()); // shown clamped, stored as it is
    // Connected after setValue on purpose. With limits 1 to 10 and a stored 50, the box shows 10
    // and the option keeps 50 until the user changes it; connected earlier, the 10 would be
    // written back on opening.
    connect(this, &QSpinBox::valueChanged, this, [&option](int value) { option.SetValue(value); });
}

ToptMetricEdit::ToptMetricEdit(ToptDoubleOption& option, QWidget* parent) : QDoubleSpinBox(parent)
{
    // Comes before range and value, because the spin box rounds both to its decimals. With two
    // decimals 1.234 shows as 1.23, while the option keeps 1.234 until the box is changed.
    setDecimals(std::clamp(option.GetDecimals(), 0, 12));
    if (option.Minimum < option.Maximum)
        setRange(option.Minimum, option.Maximum);
    else
        setRange(-1e12, 1e12);
    // A step of zero or less would leave the arrows without effect or turn them round, so it is
    // replaced by 1.
    setSingleStep(option.Increment > 0 ? option.Increment : 1.0);
    const double value = option.GetValue();
    // NaN and infinity cannot be shown and appear as 0. The handler is not connected yet, so the
    // option is left as it is.
    setValue(std::isfinite(value) ? value : 0.0);
    connect(this, &QDoubleSpinBox::valueChanged, this, [&option](double value) { option.SetValue(value); });
}

ToptStringEdit::ToptStringEdit(ToptStringOption& option, QWidget* parent) : QLineEdit(parent)
{
    setText(PageQString(option.GetValue()));
    // textEdited reports typing and not setText, and it does so at each keystroke, so the option
    // follows the text without waiting for the focus to leave.
    connect(this, &QLineEdit::textEdited, this,
            [&option](const QString& text) { option.SetValue(text.toStdString()); });
}

ToptComboBox::ToptComboBox(ToptComboOption& option, QWidget* parent) : QComboBox(parent)
{
    setEditable(false);
    for (const auto& item : option.GetItems())
        addItem(PageQString(item));
    const int32_t index = option.GetItemIndex();
    // The first item added becomes current by itself, so an invalid index has to be cleared
    // explicitly: with three items, a stored 3 gives -1 and an empty box. The option is not
    // corrected.
    setCurrentIndex(index >= 0 && index < count() ? index : -1);
    connect(this, &QComboBox::currentIndexChanged, this,
            [&option](int index)
            {
                // Qt reports -1 when the box has no current item; that is no choice to be stored.
                if (index >= 0)
                    option.SetValue(index);
            });
}

// Splits the value into whole days and time of day. The fraction counts forward within the day
// even for negative values: -1.25 gives day -1 and 0.25, which is 06:00 on 29 December 1899. A
// value that is not finite or too large becomes day zero at midnight.
QDateTime pltDateTimeOf(double value)
{
    if (!std::isfinite(value) || std::fabs(value) > 2.9e6) // beyond year 9999
        value = 0;
    const double days = std::trunc(value);
    const double fraction = std::fabs(value - days);
    const QDate date = kDayZero.addDays(static_cast<qint64>(days));
    // A fraction just below 1 can round up to 86400000 milliseconds, which is no valid time; it is
    // held at the last millisecond of the day.
    const int ms = std::min(static_cast<int>(std::lround(fraction * 86400000.0)), 86399999);
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(ms));
}

// The reverse of pltDateTimeOf. Before day zero the fraction is subtracted: day -1 at 06:00 gives
// -1.25. Added, it would be -0.75, which reads back as 18:00 on day zero.
double pltDateTimeValue(const QDateTime& dateTime)
{
    const double days = static_cast<double>(kDayZero.daysTo(dateTime.date()));
    const double fraction = dateTime.time().msecsSinceStartOfDay() / 86400000.0;
    return days < 0 ? days - fraction : days + fraction;
}

// Combines the picker with an optional check box that tells whether the date counts. An unchecked
// option shows the present moment, greyed out, as a starting point. The signals are connected
// after the first values are set, so opening the editor stores nothing.
ToptDateTimeEdit::ToptDateTimeEdit(ToptDateTimeOption& option, QWidget* parent)
    : QWidget(parent), fOption(option), fPicker(new QDateTimeEdit(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    const bool checked = option.IsChecked();
    if (option.ShowCheckBox)
    {
        fCheck = new QCheckBox(this);
        fCheck->setChecked(checked);
        layout->addWidget(fCheck);
    }
    layout->addWidget(fPicker, 1);
    if (option.PickerKind == ToptDateTimeOption::dkTime)
        fPicker->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    else
    {
        fPicker->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        fPicker->setCalendarPopup(true);
    }
    fPicker->setDateTime(checked ? pltDateTimeOf(option.GetValue()) : QDateTime::currentDateTime());
    fPicker->setEnabled(checked);
    connect(fPicker, &QDateTimeEdit::dateTimeChanged, this, [this] { Write(); });
    // Ticking the box stores the moment the picker shows at that time; clearing it stores the same
    // moment, marked as unchecked.
    if (fCheck)
        connect(fCheck, &QCheckBox::clicked, this,
                [this](bool on)
                {
                    fPicker->setEnabled(on);
                    Write();
                });
}

// Value and check state go to the option together. Without a check box the date counts as checked.
void ToptDateTimeEdit::Write()
{
    fOption.SetValue(pltDateTimeValue(fPicker->dateTime()), !fCheck || fCheck->isChecked());
}

ToptDirectoryEdit::ToptDirectoryEdit(ToptDirectoryOption& option, QWidget* parent)
    : QWidget(parent), fOption(option), fEdit(new QLineEdit(this)), fButton(new QToolButton(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(fEdit, 1);
    layout->addWidget(fButton);
    fButton->setText(QStringLiteral("..."));
    fEdit->setText(PageQString(option.GetValue()));
    // Typed text is stored at once and is not tested for being an existing folder.
    connect(fEdit, &QLineEdit::textEdited, this,
            [this](const QString& text) { fOption.SetValue(text.toStdString()); });
    connect(fButton, &QToolButton::clicked, this, [this] { ChooseFolder(); });
}

// An empty answer means cancelled and changes nothing. setText emits no textEdited, so the chosen
// path has to be written to the option separately.
void ToptDirectoryEdit::ChooseFolder()
{
    const QString path =
        PlatformDialogs().ChooseFolder(this, QStringLiteral("Verzeichnis auswählen"), fEdit->text());
    if (path.isEmpty())
        return;
    fEdit->setText(path);
    fOption.SetValue(path.toStdString());
}

TpltMaterialSystemBox::TpltMaterialSystemBox(TMaterialOption& option, QWidget* parent) : QComboBox(parent)
{
    setEditable(false);
    std::vector<std::string> items;
    option.FillItems(items);
    for (const auto& item : items)
        addItem(PageQString(item));
    // a stored name that is no system gives way to the first one, stored now
    setCurrentIndex(option.Bind(items));
    // Stores the name of the system, where ToptComboBox stores an index. It is connected after the
    // binding above, which has already dealt with the stored name.
    connect(this, &QComboBox::currentIndexChanged, this,
            [this, &option](int index)
            {
                if (index >= 0)
                    option.SetValue(itemText(index).toStdString());
            });
}

// Creates the editor for an option, places it and moves rect.Bottom to its lower edge. The answer
// is null if no editor exists for the kind, and rect is then unchanged. Apart from the colour
// panel, which owns its own option, the editors built here refer to the given option, so it must
// outlive them.
QWidget* pltCreateOptionEditor(ToptOption& option, ToptRect& rect, QWidget* parent)
{
    QWidget* editor = nullptr;
    int height = 0;
    // The first match wins, and dynamic_cast also accepts derived classes. A type derived from
    // another one in this chain has to be tested before its base, or it would get the plainer
    // editor.
    if (auto* o = dynamic_cast<TMaterialOption*>(&option))
        editor = new TpltMaterialSystemBox(*o, parent);
    else if (auto* o = dynamic_cast<ToptBooleanOption*>(&option))
        editor = new ToptBooleanEdit(*o, parent);
    else if (auto* o = dynamic_cast<ToptLogicalOption*>(&option))
        editor = new ToptLogicalEdit(*o, parent);
    else if (auto* o = dynamic_cast<ToptIntegerOption*>(&option))
        editor = new ToptIntegerEdit(*o, parent);
    else if (auto* o = dynamic_cast<ToptDoubleOption*>(&option))
        editor = new ToptMetricEdit(*o, parent);
    else if (auto* o = dynamic_cast<ToptStringOption*>(&option))
    {
        editor = new ToptStringEdit(*o, parent);
        height = ToptStringOption::EditorHeight;
    }
    else if (auto* o = dynamic_cast<ToptComboOption*>(&option))
    {
        editor = new ToptComboBox(*o, parent);
        TagEditor(editor, option);
        // Tightens what TagEditor has set: the box also needs something to choose from. The early
        // return keeps the common end from calling TagEditor again, which would enable it once
        // more.
        editor->setEnabled(option.CanWrite() && o->CanChoose());
        Place(editor, rect, editor->sizeHint().height());
        return editor;
    }
    else if (auto* o = dynamic_cast<ToptDateTimeOption*>(&option))
        editor = new ToptDateTimeEdit(*o, parent);
    else if (auto* o = dynamic_cast<ToptDirectoryOption*>(&option))
        editor = new ToptDirectoryEdit(*o, parent);
    else if (option.Kind() == ToptEditorKind::Color)
    {
        // The panel works on a Tv2dColorOption, so one is made for the same entry and group. Edits
        // reach the group through it and not through the option passed in.
        auto color = std::make_unique<Tv2dColorOption>(option.EntryName(), option.Caption(),
                                                       option.Description.SchemaDependent);
        color->Group = option.GetGroup();
        editor = new TOwningColorPanel(std::move(color), parent);
    }
    else
    {
        // the drawing engine's combo boxes and the crayon choosers
        QRect q(rect.Left, rect.Top, std::max(rect.Width(), 0), std::max(rect.Height(), 1));
        editor =
            CreateOptionEditor(option.Description, option.GetGroup(), option.GetAccessControl(), q, parent);
        if (!editor)
            return nullptr;
        TagEditor(editor, option);
        // QRect::bottom is the last row inside, while rect.Bottom lies one below it: an editor at
        // 10 with height 20 has bottom 29 and gives 30.
        rect.Bottom = editor->geometry().bottom() + 1;
        // crayon choosers described without a caption bring their own
        if (option.Caption().empty())
            if (auto* combo = dynamic_cast<TpltV2dComboEditor*>(editor))
                option.SetCaption(combo->Option().Caption);
        return editor;
    }
    TagEditor(editor, option);
    if (height <= 0)
        height = editor->sizeHint().height();
    // a colour panel has no height of its own: it takes a text edit's
    Place(editor, rect, height > 0 ? height : ToptStringOption::EditorHeight);
    return editor;
}

// ---------------------------------------------------------------- sink

void TpltOptionControlSink::CreateHeader(const ToptRect& rect, const std::string& caption)
{
    auto* label = new QLabel(PageQString(caption), fParent);
    label->setObjectName(QStringLiteral("GroupHeader"));
    label->setGeometry(rect.Left, rect.Top, rect.Width(), rect.Height());
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // A child label paints no background by itself; without this the blue would be missing and the
    // white text hard to read.
    label->setAutoFillBackground(true);
    QPalette p = label->palette();
    p.setColor(QPalette::Window, QColor(0, 0, 128));
    p.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(p);
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
}

// Remembers colour panels by the address of their option, so that CreateUnitLabel can tie its box
// to the right panel. For one option the editor therefore has to come before the unit label. If no
// editor was made, the cast of the null pointer gives null and nothing is recorded.
void TpltOptionControlSink::CreateEditor(ToptOption& option, ToptRect& rect)
{
    QWidget* editor = pltCreateOptionEditor(option, rect, fParent);
    if (auto* panel = dynamic_cast<TOwningColorPanel*>(editor))
    {
        fColorPanels[&option] = panel;
        fColorOptions[&option] = &panel->Option();
    }
}

void TpltOptionControlSink::CreateCaptionLabel(ToptOption& option, const ToptRect& rect)
{
    auto* label = new QLabel(PageQString(option.CaptionText()), fParent);
    label->setObjectName(QStringLiteral("CaptionLabel"));
    label->setGeometry(rect.Left, rect.Top, rect.Width(), rect.Height());
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

// Measured with the font of the parent, which the caption labels take over, so the measured width
// fits the text as drawn.
int TpltOptionControlSink::CaptionTextWidth(const std::string& caption)
{
    return fParent->fontMetrics().horizontalAdvance(PageQString(caption));
}

// A colour option gets a special box linked to its panel. Other options, and colours for which no
// such box is made, get a label with the unit's text.
void TpltOptionControlSink::CreateUnitLabel(ToptOption& option, const ToptRect& rect)
{
    auto color = fColorOptions.find(&option);
    if (color != fColorOptions.end())
    {
        auto* panel = static_cast<TpltColorPanel*>(fColorPanels[&option]);
        if (QWidget* box = pltCreateColorUnitLabel(*color->second, panel, fParent))
        {
            box->setGeometry(rect.Left, rect.Top, rect.Width(), rect.Height());
            return;
        }
    }
    auto* label = new QLabel(PageQString(option.UnitText()), fParent);
    label->setObjectName(QStringLiteral("UnitLabel"));
    label->setGeometry(rect.Left, rect.Top, rect.Width(), rect.Height());
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void TpltOptionControlSink::CreateSeparator(const ToptRect& rect)
{
    auto* line = new QFrame(fParent);
    line->setObjectName(QStringLiteral("Separator"));
    line->setGeometry(rect.Left, rect.Top, rect.Width(), rect.Height());
    line->setAutoFillBackground(true);
    QPalette p = line->palette();
    p.setColor(QPalette::Window, QColor(128, 128, 128));
    line->setPalette(p);
}

// ---------------------------------------------------------------- tabs

ToptTabSheet::ToptTabSheet(std::shared_ptr<ToptOptionPage> page, ToptCustomOptionSheet& sheet,
                           QWidget* parent)
    : QWidget(parent), fPage(std::move(page)), fScroll(new QScrollArea(this)), fContent(new QWidget)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(fScroll);
    fScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    fScroll->setFrameShape(QFrame::NoFrame);
    // The content is kept as wide as the parent less the vertical scroll bar, because sideways
    // scrolling is off. A parent of 640 with a bar of 17 gives 623; without a parent, or with a
    // narrow one, it is 200.
    const int width =
        std::max(parent ? parent->width() - fScroll->verticalScrollBar()->sizeHint().width() : 0, 200);
    fContent->resize(width, 0);
    TpltOptionControlSink sink(fContent);
    sheet.BuildControls(width, sink);
    // The height is known only after the controls exist: it reaches to the lowest of them plus a
    // small margin.
    fContent->resize(width, fContent->childrenRect().bottom() + 6);
    // Hands the content to the scroll area, so deleting fScroll deletes the editors too.
    fScroll->setWidget(fContent);
}

// Left to Qt, the child widgets would be deleted by the base class destructor, after the member
// fPage has already let go of the page.
ToptTabSheet::~ToptTabSheet()
{
    // the editors refer to the options of the page: they go first
    delete fScroll;
    fScroll = nullptr;
}

// Adds a tab for each sheet of the page's option page; a page without one adds nothing. Each tab
// holds a share of the option page. Without detach the page keeps it as well and can build tabs
// from it again; with detach the page gives it up, and the tabs carry it on after the page is
// gone.
void BuildTabs(ToptPage& page, QTabWidget& tabs, bool detach)
{
    std::shared_ptr<ToptOptionPage> optionPage = page.SharedOptionPage();
    if (!optionPage)
        return;
    if (detach)
    {
        optionPage->DropWorkgroup();
        optionPage = page.ReleaseOptionPage();
    }
    for (int i = 0; i < optionPage->SheetCount(); ++i)
    {
        ToptOptionSheet* sheet = optionPage->GetSheet(i);
        // The tab control is passed as parent already here, because the sheet derives its width
        // from it while being built.
        auto* tab = new ToptTabSheet(optionPage, *sheet, &tabs);
        tabs.addTab(tab, PageQString(sheet->Caption));
    }
}

// Shows a cluster outside the options dialog, behind the tabs already there, and answers how many
// were added. With two tabs before and three new ones it gives 3 and selects index 2; if nothing
// is added, the current tab stays.
int BuildClusterTabs(ToptCluster& cluster, QTabWidget& tabs)
{
    const int before = tabs.count();
    auto root = ToptPage::CreateRoot();
    BuildClusterPages(cluster, *root);
    // Detached, because the root is a local object that ends with this function while the tabs
    // live on.
    BuildTabs(*root, tabs, true);
    if (tabs.count() > before)
        tabs.setCurrentIndex(before);
    return tabs.count() - before;
}

// ---------------------------------------------------------------- factories

namespace
{

// Used for both registering and unregistering, so the two cannot drift apart. A kind listed here
// has to be one that pltCreateOptionEditor builds itself and does not pass on to
// CreateOptionEditor.
constexpr ToptEditorKind kPageKinds[] = {
    ToptEditorKind::CheckBox,  ToptEditorKind::Logical,        ToptEditorKind::Text,
    ToptEditorKind::Integer,   ToptEditorKind::Double,         ToptEditorKind::Metric,
    ToptEditorKind::Directory, ToptEditorKind::MaterialSystem, ToptEditorKind::Enumeration,
    ToptEditorKind::Color,     ToptEditorKind::DateTime};

// Builds an option from its description, makes the editor for it and ties their lifetimes
// together. If there is no editor, the option is freed on return.
QWidget* PageEditor(const ToptOptionDescription& description, ToptGroup* group, TAccessControl* control,
                    QRect& rect, QWidget* parent)
{
    std::unique_ptr<ToptOption> option = CreateOption(description);
    // The group has to be bound before the editor is made, since editors read the option's value
    // in their constructors.
    option->BindGroup(group);
    // Converts to edges that lie just outside: a QRect at 10, 20 sized 100 by 24 becomes 10, 20,
    // 110, 44. If the editor then takes a height of 30, Bottom is 50 and the QRect gets 49 as its
    // last row.
    ToptRect r{rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
    QWidget* editor = pltCreateOptionEditor(*option, r, parent);
    if (!editor)
        return nullptr;
    // An access control can only take the right to write away; it does not enable an editor that
    // the option has disabled.
    if (control && !control->CanWrite())
        editor->setEnabled(false);
    rect.setBottom(r.Bottom - 1);
    // The keeper is a child of the editor, which deletes it. The option thus stays valid as long
    // as the editor's handlers can refer to it.
    new TKeeper<ToptOption>(std::move(option), editor);
    return editor;
}

} // namespace

void RegisterPageOptionEditors()
{
    for (ToptEditorKind kind : kPageKinds)
        SetOptionEditorFactory(kind, PageEditor);
}

// Puts an empty factory in place of PageEditor for the same kinds.
void UnregisterPageOptionEditors()
{
    for (ToptEditorKind kind : kPageKinds)
        SetOptionEditorFactory(kind, {});
}

} // namespace sy
