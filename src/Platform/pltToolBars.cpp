#include "Platform/pltToolBars.h"

#include "Platform/pltForms.h"
#include "Tools/tlToolActions.h"

#include <QAction>
#include <QPointer>
#include <QTimer>
#include <QToolBar>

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

// Lives with the main window: the categories and their idle update.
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
    }

private:
    TpltCategoryCollection fCategories;
};
} // namespace

void BuildToolBars(TMainBaseForm& main)
{
    new TpltToolBars(main); // owned by the window
}

} // namespace sy
