#include "Platform/Tools/pltToolSeams.h"

#include "Controllers/ctrlDocumentNodes.h"
#include "Platform/pltForms.h"
#include "Tools/tlStateTools.h"
#include "Tools/tlToolSeams.h"

#include <QAction>
#include <QApplication>
#include <QPointer>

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

TpltToolOptionBar gBar;
TpltBeep gBeep;
} // namespace

void RegisterPlatformTools()
{
    tl::SetToolOptionBar(&gBar);
    SetToolBeep(&gBeep);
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
    tl::SetActiveViewSource(nullptr);
    tl::SetViewRefresh(nullptr);
}

} // namespace sy
