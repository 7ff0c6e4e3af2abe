/*
 * Connects the interactive tools to Qt: tools ask for bar buttons, value fields, pop-up menus, a
 * beep and the active view through interfaces, and the objects here answer with Qt actions and
 * widgets. RegisterPlatformTools hands pointers to the static objects at the end of the anonymous
 * namespace to the tool layer, and UnregisterPlatformTools takes them back. Bar items are made
 * under the main form, while the caller holds a wrapper whose QPointer notices when the form freed
 * the item first. Value fields also get an event filter; all filters share a lock count and a
 * flag, which the end code uses to release focus locks still held.
 */
#include "Platform/Tools/pltToolSeams.h"

#include "Platform/Tools/pltValueEdits.h"

#include "Controllers/ctrlDocumentNodes.h"
#include "Controllers/ctrlSeams.h"
#include "Controllers/ctrlTools.h"
#include "Framework/UpdateLocks.h"
#include "Platform/pltForms.h"
#include "Platform/pltImageStrip.h"
#include "Platform/pltKeys.h"
#include "Tools/tlStateTools.h"
#include "Tools/tlToolSeams.h"
#include "Tools/tlValueEditItems.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QWidgetAction>

#include <algorithm>
#include <cctype>

namespace sy
{

namespace
{
// A checkable action on the bar "ToolOptions"; it leaves the bar when freed.
class TpltCheckButton final : public ItlCheckButton
{
public:
    explicit TpltCheckButton(QAction* action) : fAction(action) {}
    ~TpltCheckButton() override
    {
        // The main form is the action's parent and may have freed it already; the QPointer is null
        // then, so the action is not deleted twice.
        if (fAction)
            delete fAction.data();
    }
    TpltCheckButton(const TpltCheckButton&) = delete;
    TpltCheckButton& operator=(const TpltCheckButton&) = delete;
    bool IsDown() const override { return fAction && fAction->isChecked(); }
    void SetDown(bool down) override
    {
        if (fAction)
            fAction->setChecked(down);
    }

private:
    QPointer<QAction> fAction;
};

class TpltToolOptionBar final : public ItlToolOptionBar
{
public:
    virtual ~TpltToolOptionBar() = default;
    // Answers null without a main form. Otherwise the caller owns the result, and the button stays
    // on the bar only as long as the caller keeps it.
    std::unique_ptr<ItlCheckButton> AddCheckButton(const std::string& caption, int imageIndex, bool down,
                                                   int position, bool beginGroup,
                                                   std::function<void()> click) override
    {
        TMainBaseForm* main = TMainBaseForm::Main();
        if (!main)
            return nullptr;
        auto* action = new QAction(QString::fromStdString(caption), main);
        action->setCheckable(true);
        action->setChecked(down);
        action->setToolTip(QString::fromStdString(caption));
        action->setData(imageIndex);
        // Without an image the action keeps its caption alone.
        if (const QPixmap image = pltMainImage(imageIndex); !image.isNull())
            action->setIcon(QIcon(image));
        // Connected to triggered and not toggled: setChecked, which SetDown uses, emits only
        // toggled, so a state set by the program does not run the click handler.
        QObject::connect(action, &QAction::triggered, action, [click] {
            if (click)
                click();
        });
        main->AddToolOptionItem(action, position, beginGroup);
        return std::make_unique<TpltCheckButton>(action);
    }
};

class TpltBeep final : public ItlBeep
{
public:
    virtual ~TpltBeep() = default;
    void Beep() override { QApplication::beep(); }
};

TpltMenuChooser gChooser;

// Shows the tools' pop-up menus at the mouse cursor.
class TpltToolMenus final : public IctrlMainWindow
{
public:
    virtual ~TpltToolMenus() = default;
    void ShowPopupMenu(TToolPopupMenu& menu) override
    {
        QMenu shown(TMainBaseForm::Main());
        pltFillToolMenu(menu, shown);
        QAction* chosen = gChooser ? gChooser(shown) : shown.exec(QCursor::pos());
        // the menu is gone before the item runs: the item may end the tool
        // whose menu this was
        const int index = chosen && chosen->data().isValid() ? chosen->data().toInt() : -1;
        shown.clear();
        if (index >= 0 && index < menu.GetItemCount())
            menu.Click(index);
    }
};

// The focus locks the value edits hold, and whether they may still take
// them: after the end code the lock is gone and nothing may bring it back.
int gFocusLocks = 0;
bool gFocusLockable = false;

// The key filter and focus lock of a value edit: the upper-case letters its
// kind leaves to the tools go to the active view's tools instead of the
// text, and while the field has the keyboard the views do not take it.
class TpltEditFilter final : public QObject
{
public:
    TpltEditFilter(TtlEditKind kind, QObject* parent) : QObject(parent), fKind(kind) {}
    // A field freed while it has the keyboard still gives its lock back.
    ~TpltEditFilter() override { ReleaseFocus(); }
    TpltEditFilter(const TpltEditFilter&) = delete;
    TpltEditFilter& operator=(const TpltEditFilter&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type())
        {
        case QEvent::FocusIn:
            // fLocked keeps each filter to one lock at most, however many FocusIn events arrive,
            // so that one release balances it.
            if (!fLocked && gFocusLockable)
            {
                TLockedFocus::Instance()->Lock();
                ++gFocusLocks;
                fLocked = true;
            }
            break;
        case QEvent::FocusOut:
            ReleaseFocus();
            break;
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        {
            auto* key = static_cast<QKeyEvent*>(event);
            const QString text = key->text();
            // Keys without text, such as the arrows or Shift alone, and texts longer than one
            // character stay with the field.
            if (text.size() != 1 || !EditDropsKey(fKind, text.at(0).unicode()))
                break;
            // Only the press is offered to the tools, but the release is swallowed too, so the
            // field sees neither half of the key.
            if (event->type() == QEvent::KeyPress)
                OfferToTools(key);
            return true;
        }
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void ReleaseFocus()
    {
        if (!fLocked)
            return;
        fLocked = false;
        // Once the end code has run, it has already undone this filter's lock. With two fields
        // locked it unlocks twice and counts to 0; a later FocusOut then only clears fLocked and
        // does not touch the singleton.
        if (!gFocusLockable || gFocusLocks == 0)
            return;
        --gFocusLocks;
        TLockedFocus::Instance()->Unlock();
    }
    static void OfferToTools(QKeyEvent* event)
    {
        const TtlActiveView view = tl::ActiveView();
        // Without an active view the letter is dropped: the filter swallows it whether or not a
        // tool could be asked.
        if (!view.Node)
            return;
        OfferKeyDown(view.Node->ToolStack(), view.Node, *event);
    }
    TtlEditKind fKind;
    bool fLocked = false;
};

// A value field on the bar "ToolOptions"; it leaves the bar when freed.
class TpltEditItem final : public ItlEditItem
{
public:
    TpltEditItem(QWidgetAction* action, QLineEdit* edit) : fAction(action), fEdit(edit) {}
    ~TpltEditItem() override
    {
        if (fAction)
            delete fAction.data();
    }
    TpltEditItem(const TpltEditItem&) = delete;
    TpltEditItem& operator=(const TpltEditItem&) = delete;
    std::string GetText() const override { return fEdit ? fEdit->text().toStdString() : std::string(); }
    void SetText(const std::string& text) override
    {
        // setText does not emit editingFinished, so showing a text does not by itself run the
        // field's Typed handler.
        if (fEdit)
            fEdit->setText(QString::fromStdString(text));
    }
    void SetFocus() override
    {
        if (fEdit)
            fEdit->setFocus(Qt::OtherFocusReason);
    }

private:
    QPointer<QWidgetAction> fAction;
    QPointer<QLineEdit> fEdit;
};

// The unit a field of the kind shows: the tools' metric edits are lengths
// in millimetres, calculating edits plain numbers.
QString UnitOfKind(TtlEditKind kind)
{
    switch (kind)
    {
    case TtlEditKind::Metric:
    case TtlEditKind::AutoFillMetric:
        return QString::fromUtf8(TMetricEditValue::UnitName(1));
    case TtlEditKind::Calculating:
    case TtlEditKind::AutoFillCalculating:
        break;
    }
    // An empty unit makes the field hide its unit label.
    return QString();
}

class TpltEditBar final : public ItlEditBar
{
public:
    virtual ~TpltEditBar() = default;
    // The field made here has no value behind it: the raw text goes to the handler, and parsing is
    // left to the caller.
    std::unique_ptr<ItlEditItem> AddEdit(const std::string& caption, bool showCaption, int width,
                                         TtlEditKind kind, int position, bool beginGroup,
                                         std::function<void(const std::string& typed)> typed) override
    {
        TMainBaseForm* main = TMainBaseForm::Main();
        if (!main)
            return nullptr;
        auto* action = new QWidgetAction(main);
        auto* field = new TpltValueField(QString::fromStdString(caption), showCaption, width, kind, UnitOfKind(kind));
        field->Typed = std::move(typed);
        // The action takes ownership of the field, so deleting the action in ~TpltEditItem also
        // frees the line edit and the filters parented to it.
        action->setDefaultWidget(field);
        action->setText(QString::fromStdString(caption));
        main->AddToolOptionItem(action, position, beginGroup);
        return std::make_unique<TpltEditItem>(action, field->Edit());
    }
};

TpltToolOptionBar gBar;
TpltEditBar gEditBar;
TpltBeep gBeep;
TpltToolMenus gMenus;
} // namespace

void pltInstallEditFilter(QLineEdit& edit, TtlEditKind kind)
{
    // The edit owns the filter. Qt asks the filter installed last first, so the TpltFieldKeys that
    // TpltValueField adds afterwards takes Return and Escape before this one sees them.
    edit.installEventFilter(new TpltEditFilter(kind, &edit));
}

void pltFillToolMenu(const TToolPopupMenu& menu, QMenu& target)
{
    for (int i = 0; i < menu.GetItemCount(); ++i)
    {
        const TToolPopupMenu::TItem& item = menu.GetItem(i);
        if (item.Separator)
        {
            target.addSeparator();
            continue;
        }
        QAction* action = target.addAction(QString::fromStdString(item.Caption));
        // Separators count as well: for item, separator, item the actions carry 0 and 2, matching
        // what TToolPopupMenu::Click expects.
        action->setData(i);
        // Qt ignores setChecked on an action that is not checkable, so a checked item is made
        // checkable even if it is not marked so.
        if (item.Checkable || item.Checked)
        {
            action->setCheckable(true);
            action->setChecked(item.Checked);
        }
        if (item.ImageIndex >= 0)
            if (QPixmap image = pltToolImage(item.ImageIndex); !image.isNull())
                action->setIcon(QIcon(image));
        int key = QtKeyOf(item.ShortCut);
        // Without a usable short cut, a one-character key text stands in: "m" is raised to "M"
        // before the lookup. The cast matters because toupper is undefined for negative char
        // values.
        if (!key && item.KeyText.size() == 1)
            key = QtKeyOf(std::toupper(static_cast<unsigned char>(item.KeyText[0])));
        if (key)
        {
            // shown beside the caption only: the tools take the keys
            // themselves while the menu is closed
            action->setShortcut(
                QKeySequence(item.ShortCutCtrl ? (Qt::CTRL | Qt::Key(key)) : QKeyCombination(Qt::Key(key))));
            action->setShortcutContext(Qt::WidgetShortcut);
            // Some platforms hide short cuts in context menus by default; this overrides that.
            action->setShortcutVisibleInContextMenu(true);
        }
        // An item with nothing to run is shown greyed, so the user cannot choose it.
        action->setEnabled(static_cast<bool>(item.Action));
    }
}

// An empty chooser brings back the choice by the user; passing the answered one back in restores
// the earlier state.
TpltMenuChooser SetToolMenuChooser(TpltMenuChooser chooser)
{
    TpltMenuChooser old = std::move(gChooser);
    gChooser = std::move(chooser);
    return old;
}

void RegisterPlatformTools()
{
    // From here on fields that gain the keyboard take the focus lock; before this their filters
    // leave it alone.
    gFocusLockable = true;
    tl::SetToolOptionBar(&gBar);
    tl::SetEditBar(&gEditBar);
    SetToolBeep(&gBeep);
    ctrl::SetMainWindow(&gMenus);
    tl::SetActiveViewSource(
        []
        {
            TtlActiveView view;
            TMainBaseForm* main = TMainBaseForm::Main();
            TViewerBaseForm* form = main ? main->ActiveViewerForm() : nullptr;
            if (form)
            {
                view.Form = form;
                view.Node = form->GetDocumentNode();
            }
            // Both members stay at their defaults when there is no main form or active viewer, so
            // callers have to test Node, as OfferToTools does.
            return view;
        });
    tl::SetViewRefresh(
        [](TDocumentNode* node)
        {
            TMainBaseForm* main = TMainBaseForm::Main();
            TViewerBaseForm* form = main ? main->ActiveViewerForm() : nullptr;
            // Only the active window is refreshed; a node shown in another window is passed over.
            if (form && form->GetDocumentNode() == node)
            {
                if (Tv2dViewManager* vm = form->GetViewManager())
                {
                    vm->Invalidate(true);
                    vm->RedrawUnlessUpdating(nullptr, 3, false);
                }
                form->InvalidatePaintBox();
            }
        });
}

void UnregisterPlatformTools()
{
    tl::SetToolOptionBar(nullptr);
    tl::SetEditBar(nullptr);
    // the edits still open let go of the views' focus; the lock goes with
    // the end code (it must not outlive the program's statics)
    if (gFocusLockable)
    {
        // Undoes one lock for each filter still holding one, before the singleton is destroyed.
        // Those filters keep fLocked set, which is why ReleaseFocus also tests the shared flag.
        for (; gFocusLocks > 0; --gFocusLocks)
            TLockedFocus::Instance()->Unlock();
        TLockedFocus::DestroySingleton();
        // Cleared so that later focus events cannot create the singleton anew through Instance(),
        // and a second call skips this block.
        gFocusLockable = false;
    }
    SetToolBeep(nullptr);
    // Cleared only while it is still the object registered here; one set by someone else in the
    // meantime stays.
    if (ctrl::MainWindow() == &gMenus)
        ctrl::SetMainWindow(nullptr);
    tl::SetActiveViewSource(nullptr);
    tl::SetViewRefresh(nullptr);
}

} // namespace sy
