/*
 * Builds four small dialogs and fills them from data handed in or looked up when they are shown.
 * The about box refreshes its labels on each show event; the update dialog takes its texts per
 * call and answers with the code of the button pressed. The scale form works from one stored
 * distance: setting it proposes a scale, and typing a target derives another. The trace-log viewer
 * mirrors a log it does not own as a tree whose items carry indexes into a list of entry pointers,
 * so tree, list and log pointer have to be filled and dropped together.
 */
#include "Platform/pltAuxForms.h"

#include "Platform/pltDialogs.h"
#include "Shell/syShellServices.h"
#include "Utils/utlFormat.h"
#include "Utils/utlServices.h"
#include "Utils/utlTraceLog.h"

#include <QAction>
#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace sy
{

namespace
{

QString Decimal(double value, int decimals)
{
    // the German decimal comma of the program's texts
    return QString::fromStdString(FloatToStrFixed(value, decimals, 15, ','));
}

} // namespace

// --- about box ---------------------------------------------------------------------

QString AboutNotice(int year)
{
    // The argument replaces %1, so 2024 gives the range 2003-2024.
    return QStringLiteral("Copyright © 2003-%1 Korventis. Alle Rechte vorbehalten.").arg(year);
}

TSYicForm::TSYicForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("SYicForm"));
    auto* layout = new QVBoxLayout(this);
    Picture = new QLabel(QStringLiteral("Stavoryn"), this);
    QFont f = Picture->font();
    f.setPointSize(f.pointSize() * 2);
    f.setBold(true);
    Picture->setFont(f);
    DatumLabel = new QLabel(this);
    VersionLabel = new QLabel(this);
    NoticeLabel = new QLabel(this);
    OkButton = new QPushButton(QStringLiteral("&Ok"), this);
    layout->addWidget(Picture);
    layout->addWidget(DatumLabel);
    layout->addWidget(VersionLabel);
    layout->addWidget(NoticeLabel);
    layout->addWidget(OkButton, 0, Qt::AlignRight);
    connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
}

void TSYicForm::FormActivate()
{
    const QFileInfo program(QCoreApplication::applicationFilePath());
    DatumLabel->setText(program.lastModified().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")));
    VersionLabel->setText(QString::fromStdString(GetSoftwareVersion()));
    setWindowTitle(QString::fromStdString(ProductTexts().ProductName));
    NoticeLabel->setText(AboutNotice(QDate::currentDate().year()));
}

// Fills the labels before the base class handles the event, so a box kept over New Year and opened
// again has the new year in its notice.
void TSYicForm::showEvent(QShowEvent* event)
{
    FormActivate();
    QDialog::showEvent(event);
}

// --- update dialog -----------------------------------------------------------------

TWebUpdateDialog::TWebUpdateDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("WebUpdateDialog"));
    setWindowTitle(QStringLiteral("Update Information"));
    auto* layout = new QVBoxLayout(this);
    Bevel = new QFrame(this);
    Bevel->setFrameShape(QFrame::StyledPanel);
    auto* grid = new QGridLayout(Bevel);
    MessageLabel = new QLabel(Bevel);
    MessageLabel->setWordWrap(true);
    LocalVersionLabel = new QLabel(Bevel);
    RemoteVersionLabel = new QLabel(Bevel);
    grid->addWidget(MessageLabel, 0, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Ihre Version :"), Bevel), 1, 0);
    grid->addWidget(LocalVersionLabel, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Neueste Version :"), Bevel), 2, 0);
    grid->addWidget(RemoteVersionLabel, 2, 1);
    InfoPanel = new QWidget(Bevel);
    auto* info = new QVBoxLayout(InfoPanel);
    info->addWidget(new QLabel(QStringLiteral("Information:"), InfoPanel));
    InfoMemo = new QTextEdit(InfoPanel);
    InfoMemo->setReadOnly(true);
    info->addWidget(InfoMemo);
    InfoPanel->setVisible(false);
    grid->addWidget(InfoPanel, 3, 0, 1, 2);
    layout->addWidget(Bevel);
    auto* buttons = new QHBoxLayout;
    WebsiteButton = new QPushButton(QStringLiteral("Website"), this);
    DownloadButton = new QPushButton(QStringLiteral("Download"), this);
    CancelButton = new QPushButton(QStringLiteral("Abbrechen"), this);
    buttons->addStretch();
    buttons->addWidget(WebsiteButton);
    buttons->addWidget(DownloadButton);
    buttons->addWidget(CancelButton);
    layout->addLayout(buttons);
    // 11 and 12 stay clear of QDialog's Rejected (0) and Accepted (1), so the caller can tell
    // website, download and cancel apart.
    connect(WebsiteButton, &QPushButton::clicked, this, [this] { done(mrWebsite); });
    connect(DownloadButton, &QPushButton::clicked, this, [this] { done(mrDownload); });
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

// Sets all the variable fields again from the arguments, so one dialog object can be run
// repeatedly without leftovers from the last call.
int TWebUpdateDialog::Execute(const QString& message, const QString& localVersion,
                              const QString& remoteVersion, bool downloadable, const QString& information)
{
    DownloadButton->setEnabled(downloadable);
    MessageLabel->setText(message);
    LocalVersionLabel->setText(localVersion);
    RemoteVersionLabel->setText(remoteVersion);
    InfoMemo->setPlainText(information);
    const bool withInfo = !information.isEmpty();
    InfoPanel->setVisible(withInfo);
    // Frame and dialog heights change as a pair: 280 in 370 with the information, 137 in 225
    // without it. That leaves 90 or 88 for the button row and the margins, so neither number
    // should be changed alone.
    Bevel->setFixedHeight(withInfo ? 280 : 137);
    resize(width(), withInfo ? 370 : 225);
    return PlatformDialogs().ExecModal(*this);
}

// --- scale form --------------------------------------------------------------------

TutlScaleForm::TutlScaleForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("utlScaleForm"));
    setWindowTitle(QStringLiteral("Zeichnung skalieren"));
    auto* grid = new QGridLayout(this);
    EditDistanceAct = new QLineEdit(this);
    EditDistanceAct->setReadOnly(true);
    EditDistanceScale = new QLineEdit(this);
    EditScale = new QLineEdit(this);
    EditScale->setReadOnly(true);
    grid->addWidget(new QLabel(QStringLiteral("Abstand ist"), this), 0, 0);
    grid->addWidget(EditDistanceAct, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("mm"), this), 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Abstand soll"), this), 1, 0);
    grid->addWidget(EditDistanceScale, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("mm"), this), 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Skalierung"), this), 2, 0);
    grid->addWidget(EditScale, 2, 1);
    OkButton = new QPushButton(QStringLiteral("Ok"), this);
    CancelButton = new QPushButton(QStringLiteral("Abbrechen"), this);
    grid->addWidget(OkButton, 3, 1);
    grid->addWidget(CancelButton, 3, 2);
    connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // textEdited reports typing by the user and not setText, so the proposal written by FormPaint
    // does not come back through EditDistanceScaleChange.
    connect(EditDistanceScale, &QLineEdit::textEdited, this, [this] { EditDistanceScaleChange(); });
}

// Recomputes the fields at once, which overwrites a target the user has already typed.
void TutlScaleForm::SetDistance(double distance)
{
    fDistance = distance;
    FormPaint();
}

void TutlScaleForm::FormPaint()
{
    EditDistanceAct->setText(Decimal(fDistance, 3));
    const auto scale = ProposeScale(fDistance);
    if (!scale)
    {
        // no distance to scale: nothing to propose, nothing to confirm
        EditDistanceScale->clear();
        EditScale->clear();
        OkButton->setEnabled(false);
        return;
    }
    // The proposed target is distance times scale times 1000, without decimals: a distance of 2.5
    // with a scale of 2 gives 5000.
    EditDistanceScale->setText(Decimal(fDistance * *scale * 1000, 0));
    EditScale->setText(Decimal(*scale, 3));
    OkButton->setEnabled(true);
}

// ScaleFromEntry turns the typed text and the stored distance into a scale, or answers nothing. OK
// is enabled only in the first case, so a refused entry cannot be confirmed with it.
void TutlScaleForm::EditDistanceScaleChange()
{
    if (const auto scale = ScaleFromEntry(EditDistanceScale->text().toStdString(), fDistance))
    {
        EditScale->setText(Decimal(*scale, 3));
        OkButton->setEnabled(true);
        return;
    }
    EditScale->setText(QStringLiteral("1,0"));
    OkButton->setEnabled(false);
    // With the whole text selected, the next key typed replaces the refused entry.
    EditDistanceScale->selectAll();
}

// --- trace-log viewer --------------------------------------------------------------

TutlTraceLogViewer::TutlTraceLogViewer(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("utlTraceLogViewer"));
    setWindowTitle(QStringLiteral("Trace Log"));
    auto* layout = new QVBoxLayout(this);
    auto* tools = new QHBoxLayout;
    TraceButton = new QToolButton(this);
    TraceButton->setText(QStringLiteral("Trace"));
    TraceButton->setCheckable(true);
    DebugButton = new QToolButton(this);
    DebugButton->setText(QStringLiteral("Debug"));
    DebugButton->setToolTip(QStringLiteral("Debug on/off"));
    DebugButton->setCheckable(true);
    tools->addWidget(TraceButton);
    tools->addWidget(DebugButton);
    tools->addStretch();
    layout->addLayout(tools);
    LogTree = new QTreeWidget(this);
    LogTree->setToolTip(QStringLiteral("Log tree"));
    LogTree->setHeaderHidden(true);
    LogTree->setContextMenuPolicy(Qt::ActionsContextMenu);
    ExpandAll = new QAction(QStringLiteral("&Expand all"), LogTree);
    CollapseAll = new QAction(QStringLiteral("&Collapse all"), LogTree);
    ToggleBreakpoint = new QAction(QStringLiteral("Toggle breakpoint"), LogTree);
    // Stays disabled until LogTreeChange finds a selected entry that accepts breakpoints while
    // debug is on.
    ToggleBreakpoint->setEnabled(false);
    LogTree->addActions({ExpandAll, CollapseAll, ToggleBreakpoint});
    DetailListView = new QTreeWidget(this);
    DetailListView->setToolTip(QStringLiteral("Log entry properties"));
    DetailListView->setHeaderLabels({QStringLiteral("Key"), QStringLiteral("Value")});
    DetailListView->setRootIsDecorated(false);
    layout->addWidget(LogTree, 2);
    layout->addWidget(DetailListView, 1);
    auto* buttons = new QHBoxLayout;
    ClearButton = new QPushButton(QStringLiteral("Clear"), this);
    CloseButton = new QPushButton(QStringLiteral("C&lose"), this);
    buttons->addStretch();
    buttons->addWidget(ClearButton);
    buttons->addWidget(CloseButton);
    layout->addLayout(buttons);
    connect(CloseButton, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(ClearButton, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(ExpandAll, &QAction::triggered, LogTree, &QTreeWidget::expandAll);
    connect(CollapseAll, &QAction::triggered, LogTree, &QTreeWidget::collapseAll);
    connect(ToggleBreakpoint, &QAction::triggered, this, [this] { TogglebreakpointClick(); });
    connect(LogTree, &QTreeWidget::currentItemChanged, this, [this] { LogTreeChange(); });
    connect(TraceButton, &QToolButton::toggled, this,
            [this](bool on)
            {
                if (!fLog)
                    return;
                if (on)
                    fLog->Enable();
                else
                    fLog->Disable();
            });
    // The button's checked state is the debug mode; there is no separate flag. LogTreeChange then
    // enables or disables the breakpoint action for the entry already selected.
    connect(DebugButton, &QToolButton::toggled, this, [this] { LogTreeChange(); });
}

TutlTraceLogViewer::~TutlTraceLogViewer() = default;

// Adds the entry and its subtree, parent before children; a null parent makes a top-level item. A
// root with one child, followed by a second root, gets the indexes 0, 1 and 2.
void TutlTraceLogViewer::Fill(QTreeWidgetItem* parent, const TutlTraceLogEntry& entry)
{
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(LogTree);
    item->setText(0, QString::fromStdString(entry.Name()));
    // The index is taken before push_back, while the size still equals the slot about to be
    // filled. Swapping the two steps would make the items point one entry too far.
    item->setData(0, Qt::UserRole, static_cast<int>(fEntries.size()));
    fEntries.push_back(&entry);
    for (const auto& child : entry.Children())
        Fill(item, *child);
}

// Replaces whatever was shown; a null log leaves the viewer empty. The tree is a snapshot, so
// entries logged later do not appear until this runs again.
void TutlTraceLogViewer::ShowLog(TutlTraceLog* log)
{
    fLog = log;
    LogTree->clear();
    fEntries.clear();
    DetailListView->clear();
    if (!log)
        return;
    // fLog is already the new log here, so a toggled signal from this call just repeats the state
    // that log has. With the old pointer still in place it would switch the previous log.
    TraceButton->setChecked(log->Enabled());
    for (const auto& entry : log->RootEntries())
        Fill(nullptr, *entry);
}

// Maps the current item back to its entry through the stored index, with null for no item or an
// index outside the list. The list holds const pointers, but setting a breakpoint changes the
// entry, hence the cast.
TutlTraceLogEntry* TutlTraceLogViewer::SelectedEntry() const
{
    QTreeWidgetItem* item = LogTree->currentItem();
    if (!item)
        return nullptr;
    const int index = item->data(0, Qt::UserRole).toInt();
    return index >= 0 && index < static_cast<int>(fEntries.size())
               ? const_cast<TutlTraceLogEntry*>(fEntries[index])
               : nullptr;
}

// Rebuilds the property list for the current entry and decides whether a breakpoint may be set on
// it. Without an entry the list stays empty and the action is disabled.
void TutlTraceLogViewer::LogTreeChange()
{
    DetailListView->clear();
    TutlTraceLogEntry* entry = SelectedEntry();
    bool breakable = false;
    if (entry)
    {
        std::vector<TutlListItem> items;
        entry->FillListItems(items);
        for (const auto& i : items)
        {
            auto* row = new QTreeWidgetItem(DetailListView);
            row->setText(0, QString::fromStdString(i.Caption));
            if (!i.SubItems.empty())
                row->setText(1, QString::fromStdString(i.SubItems.front()));
        }
        // The cast gives null for a missing attached object as well as for one without breakpoint
        // support, so one test covers both.
        const auto* support = dynamic_cast<const ITraceBreakpointSupport*>(entry->AttachedObject());
        breakable = support && support->CanSetBreakpoint();
    }
    ToggleBreakpoint->setEnabled(DebugButton->isChecked() && breakable);
}

void TutlTraceLogViewer::TogglebreakpointClick()
{
    TutlTraceLogEntry* entry = SelectedEntry();
    if (!entry || !DebugButton->isChecked())
        return;
    entry->SetBreakpoint(!entry->Breakpoint());
    entry->SetImageOverride(entry->Breakpoint() ? 5 : -1);
}

void TutlTraceLogViewer::Button1Click()
{
    // Hands the button's state to the log while fLog is still set: hide() leads to hideEvent,
    // which drops the pointer.
    if (fLog)
    {
        if (TraceButton->isChecked())
            fLog->Enable();
        else
            fLog->Disable();
    }
    hide();
}

// Items and entry pointers go first, so nothing in the viewer refers to entries once the log
// clears them. Updates are held off until view and log are both empty.
void TutlTraceLogViewer::Button2Click()
{
    LogTree->setUpdatesEnabled(false);
    DetailListView->clear();
    LogTree->clear();
    fEntries.clear();
    if (fLog)
        fLog->Clear();
    LogTree->setUpdatesEnabled(true);
}

// Ends the link to the log whichever way the form gets hidden, so the viewer keeps no pointers
// into a log that may be destroyed afterwards. ShowLog has to run again before the next display.
void TutlTraceLogViewer::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    fLog = nullptr;
    DetailListView->clear();
    LogTree->clear();
    fEntries.clear();
}

} // namespace sy
