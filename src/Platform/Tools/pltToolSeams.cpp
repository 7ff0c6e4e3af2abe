#include "Platform/Tools/pltToolSeams.h"

#include "Controllers/ctrlDocumentNodes.h"
#include "Controllers/ctrlSeams.h"
#include "Controllers/ctrlTools.h"
#include "Platform/pltForms.h"
#include "Platform/pltImageStrip.h"
#include "Tools/tlStateTools.h"
#include "Tools/tlToolSeams.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QKeySequence>
#include <QMenu>
#include <QPointer>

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

// The key of a tool menu's short cut as Qt names it; 0 for none.
int QtKeyOf(int code)
{
    if (code >= 'A' && code <= 'Z')
        return Qt::Key_A + (code - 'A');
    if (code >= '0' && code <= '9')
        return Qt::Key_0 + (code - '0');
    switch (code)
    {
    case tkEnter:
        return Qt::Key_Return;
    case tkEscape:
        return Qt::Key_Escape;
    case tkDelete:
        return Qt::Key_Delete;
    default:
        return 0;
    }
}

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

TpltToolOptionBar gBar;
TpltBeep gBeep;
TpltToolMenus gMenus;
} // namespace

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
        action->setData(i);
        if (item.Checkable || item.Checked)
        {
            action->setCheckable(true);
            action->setChecked(item.Checked);
        }
        if (item.ImageIndex >= 0)
            if (QPixmap image = pltToolImage(item.ImageIndex); !image.isNull())
                action->setIcon(QIcon(image));
        int key = QtKeyOf(item.ShortCut);
        if (!key && item.KeyText.size() == 1)
            key = QtKeyOf(std::toupper(static_cast<unsigned char>(item.KeyText[0])));
        if (key)
        {
            // shown beside the caption only: the tools take the keys
            // themselves while the menu is closed
            action->setShortcut(
                QKeySequence(item.ShortCutCtrl ? (Qt::CTRL | Qt::Key(key)) : QKeyCombination(Qt::Key(key))));
            action->setShortcutContext(Qt::WidgetShortcut);
            action->setShortcutVisibleInContextMenu(true);
        }
        action->setEnabled(static_cast<bool>(item.Action));
    }
}

TpltMenuChooser SetToolMenuChooser(TpltMenuChooser chooser)
{
    TpltMenuChooser old = std::move(gChooser);
    gChooser = std::move(chooser);
    return old;
}

void RegisterPlatformTools()
{
    tl::SetToolOptionBar(&gBar);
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
            return view;
        });
    tl::SetViewRefresh(
        [](TDocumentNode* node)
        {
            TMainBaseForm* main = TMainBaseForm::Main();
            TViewerBaseForm* form = main ? main->ActiveViewerForm() : nullptr;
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
    SetToolBeep(nullptr);
    if (ctrl::MainWindow() == &gMenus)
        ctrl::SetMainWindow(nullptr);
    tl::SetActiveViewSource(nullptr);
    tl::SetViewRefresh(nullptr);
}

} // namespace sy
