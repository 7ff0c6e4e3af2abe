#include "Platform/pltToolBars.h"

#include "Platform/pltForms.h"
#include "Tools/tlToolActions.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace sy
{

namespace
{
class TpltActionControl final : public ItlActionControl
{
public:
    TpltActionControl(QAction* action, TCustomToolAction& owner) : fAction(action), fOwner(&owner)
    {
        fOwner->AddControl(this);
    }
    ~TpltActionControl()
    {
        if (fOwner)
            fOwner->RemoveControl(this);
    }
    TpltActionControl(const TpltActionControl&) = delete;
    TpltActionControl& operator=(const TpltActionControl&) = delete;
    void ActionGone() override { fOwner = nullptr; }
    void Click()
    {
        if (fOwner)
            fOwner->Click();
    }
    void SetEnabled(bool enabled) override
    {
        if (fAction)
            fAction->setEnabled(enabled);
    }
    void SetVisible(bool visible) override
    {
        if (fAction)
            fAction->setVisible(visible);
    }
    void SetHint(const std::string& hint) override
    {
        if (fAction)
            fAction->setToolTip(QString::fromStdString(hint));
    }
    void SetChecked(bool checked) override
    {
        if (fAction)
            fAction->setChecked(checked);
    }

private:
    QPointer<QAction> fAction;
    TCustomToolAction* fOwner;
};

QToolBar* BarOf(TMainBaseForm& main, const std::string& caption)
{
    const QString wanted = QString::fromStdString(caption);
    QToolBar* fallback = nullptr;
    for (QToolBar* bar : main.findChildren<QToolBar*>())
    {
        if (bar->windowTitle() == wanted)
            return bar;
        if (bar->objectName() == QLatin1String("ToolsBar"))
            fallback = bar;
    }
    return fallback;
}

using TControls = std::vector<std::unique_ptr<TpltActionControl>>;

class TpltToolCategory final : public TToolCategory
{
public:
    TpltToolCategory(TMainBaseForm& main, TControls& controls, std::string name)
        : TToolCategory(std::move(name)), fMain(main), fControls(controls)
    {
    }
    void AddAction(TCustomToolAction& action) override
    {
        QToolBar* bar = BarOf(fMain, GetName());
        if (!bar)
            return;
        auto* item = new QAction(QString::fromStdString(action.GetText()), bar);
        item->setObjectName(QString::fromStdString(action.GetName()));
        item->setToolTip(QString::fromStdString(action.GetHint()));
        item->setCheckable(true);
        item->setData(action.GetOrder());
        fControls.push_back(std::make_unique<TpltActionControl>(item, action));
        TpltActionControl* control = fControls.back().get();
        QObject::connect(item, &QAction::triggered, item, [control] { control->Click(); });
        // in front of the first button of an equal or greater order
        QAction* before = nullptr;
        for (QAction* other : bar->actions())
            if (other->data().isValid() && other->data().toInt() >= action.GetOrder())
            {
                before = other;
                break;
            }
        bar->insertAction(before, item);
    }

private:
    TMainBaseForm& fMain;
    TControls& fControls;
};

class TpltCategoryCollection final : public TToolCategoryCollection
{
public:
    explicit TpltCategoryCollection(TMainBaseForm& main) : fMain(main) {}
    std::unique_ptr<TToolCategory> CreateCategory(const std::string& name) override
    {
        return std::make_unique<TpltToolCategory>(fMain, fControls, name);
    }

private:
    TMainBaseForm& fMain;
    // declared before the categories' users: they go last
    TControls fControls;
};

// The button "››" a bar shows when the window is too narrow for its
// buttons: checked while the bar shows the others unfolded over the window.
QToolButton* UnfoldButton(QToolBar& bar)
{
    return bar.findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"), Qt::FindDirectChildrenOnly);
}

// Lives with the main window: the categories and their idle update.
//
// A bar unfolded by its "››" button stayed unfolded over the drawing after
// one of its buttons had been used, until the mouse happened to leave it,
// and Escape did not fold it: it folds as a menu closes, once a button ran
// and on Escape (which then goes no further, to no tool).
class TpltToolBars final : public QObject
{
public:
    explicit TpltToolBars(TMainBaseForm& main) : QObject(&main), fCategories(main)
    {
        fCategories.AddActions();
        auto* timer = new QTimer(this);
        // named, so that a test can wait for an update instead of for a time
        timer->setObjectName(QStringLiteral("ButtonUpdate"));
        timer->setInterval(200);
        QObject::connect(timer, &QTimer::timeout, this, [this] { fCategories.UpdateAll(); });
        timer->start();
        fCategories.UpdateAll();
        for (QToolBar* bar : main.findChildren<QToolBar*>())
        {
            QObject::connect(bar, &QToolBar::actionTriggered, this,
                             [this, bar = QPointer<QToolBar>(bar)]
                             {
                                 // once the button's own click is over
                                 QTimer::singleShot(0, this, [bar] { Fold(bar); });
                             });
            if (QToolButton* unfold = UnfoldButton(*bar))
                QObject::connect(unfold, &QToolButton::toggled, this, [this](bool) { WatchEscape(); });
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const bool key = event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress;
        if (!key || static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape)
            return QObject::eventFilter(watched, event);
        // no shortcut: the key comes as a key press, which folds the bars
        event->accept();
        if (event->type() == QEvent::KeyPress)
            for (QToolBar* bar : Bars())
                Fold(bar);
        return true;
    }

private:
    QList<QToolBar*> Bars() const
    {
        auto* main = qobject_cast<QWidget*>(parent());
        return main ? main->findChildren<QToolBar*>() : QList<QToolBar*>();
    }
    static bool Unfolded(QToolBar& bar)
    {
        QToolButton* unfold = UnfoldButton(bar);
        return unfold && unfold->isVisible() && unfold->isChecked();
    }
    static void Fold(QToolBar* bar)
    {
        if (bar && Unfolded(*bar))
            UnfoldButton(*bar)->click();
    }
    // Escape is watched while a bar is unfolded, ahead of the window's
    // shortcuts and tools (a filter installed later is asked first).
    void WatchEscape()
    {
        QCoreApplication* app = QCoreApplication::instance();
        if (!app)
            return;
        app->removeEventFilter(this);
        for (QToolBar* bar : Bars())
            if (Unfolded(*bar))
            {
                app->installEventFilter(this);
                return;
            }
    }

    TpltCategoryCollection fCategories;
};
} // namespace

void BuildToolBars(TMainBaseForm& main)
{
    new TpltToolBars(main); // owned by the window
}

} // namespace sy
