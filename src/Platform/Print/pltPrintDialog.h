#pragma once
// The form of the print dialog "Drucken": the controls of the dialog's
// logic (TprtPrintDialog) in a Qt dialog. One instance lives from program
// start to program end and is reused for every print.

#include "Platform/Print/pltPageSection.h"
#include "Printing/prtPrintDialog.h"

#include <QComboBox>
#include <QDialog>

#include <functional>
#include <map>
#include <memory>
#include <string>

class QCheckBox;
class QDoubleSpinBox;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;

namespace sy
{

class ToptGroup;

// The option frames layouters put into the dialog, by kind name
// ("prtObjectSelection"): a widget that is also an IprtLayouterFrame.
using TpltLayouterFrameFactory = std::function<QWidget*(QWidget* parent, IprtLayouterFrame*& frame)>;
void pltRegisterLayouterFrame(const std::string& kind, TpltLayouterFrameFactory factory);
void pltUnregisterLayouterFrame(const std::string& kind);
// The frame of that kind on the parent; none for a kind nobody registered.
QWidget* pltCreateLayouterFrame(const std::string& kind, QWidget* parent, IprtLayouterFrame*& frame);
// A sheet on the tabs with the option frame of that kind, given the
// layouter and refreshed while it is the current sheet (then the sheet
// that was current is again); its index, or -1 and no sheet for a kind
// nobody registered.
int pltAddLayouterFrameSheet(QTabWidget& tabs, const std::string& kind, TprtLayouter& layouter,
                             const std::string& caption);

// The drop-down of a scale option: the offered scales, the group's current
// text appended when it is not among them; a choice writes a new scale
// entry into the group.
class TprtScaleComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit TprtScaleComboBox(QWidget* parent = nullptr);
    // Fills the list for the group's "Scale" entry; from now on a choice
    // writes the group (nothing without one).
    void Bind(ToptGroup* group, bool offerFitted);

protected:
    // Shown again, it shows the group's scale: another sheet of the print
    // dialog may have chosen one since.
    void showEvent(QShowEvent* event) override;

private:
    ToptGroup* fGroup = nullptr;
    bool fOfferFitted = true;
};

// Scale options get their drop-down (start code of the print platform).
void RegisterScaleEditor();
void UnregisterScaleEditor();

// The page options' orientation and printer choosers get their drop-downs
// ("Querformat"/"Hochformat"; the system's printers).
void RegisterPageOptionChoosers();
void UnregisterPageOptionChoosers();

class TpltPrintDialog : public QDialog,
                        public TpltPrintDialogButtons,
                        private IprtPrintDialogForm,
                        private IprtPageControl
{
    Q_OBJECT

public:
    explicit TpltPrintDialog(QWidget* parent = nullptr);
    ~TpltPrintDialog() override;

    TprtPrintDialog& Logic() { return fLogic; }

    // The controls (names as the dialog's resource gives them).
    QComboBox* TemplateEdit;
    QComboBox* LayoutEdit;
    QListWidget* ViewCheckList;
    QTabWidget* cxPageControl;
    QWidget* GeneralSheet;
    QComboBox* PrinterEdit;
    QPushButton* PrinterSettingsButton;
    QSpinBox* dxSpinEdit;
    QRadioButton* PortraitRadioButton;
    QRadioButton* LandscapeRadioButton;
    QDoubleSpinBox* dxSpinEditLeftMargin;
    QDoubleSpinBox* dxSpinEditRightMargin;
    QDoubleSpinBox* dxSpinEditTopMargin;
    QDoubleSpinBox* dxSpinEditBottomMargin;
    QCheckBox* CheckDrawFrame;
    QDoubleSpinBox* dxSpinEditWidth;
    QCheckBox* CheckDrawPunchmarks;
    QCheckBox* CheckDrawFoldmarks;

    // The printer set-up dialog; the default runs QPrintDialog on the
    // installed printer's queue. Tests replace it.
    std::function<void(QWidget* parent)> PrinterSetup;

private:
    // IprtPrintDialogForm
    int ShowModal() override;
    void UpdateControls() override;
    void RemoveOptionSheets() override;
    IprtPageControl& PageControl() override { return *this; }
    std::vector<std::string> SheetCaptions() override;
    int GetActiveSheet() override;
    void SetActiveSheet(int index) override;
    void ShowInformation(const std::string& text) override;
    void RunPrinterSetup() override;
    // IprtPageControl
    void AddConfigPages(ToptCluster& cluster) override;
    void AddFramePage(const std::string& frameKind, TprtLayouter& layouter, const std::string& caption) override;

    void BuildControls();
    void Connect();
    // Lays the dialog out at its own size, shown or not: sheets are built to
    // the width the tab widget has when they are made.
    void LayOutForSheets();

    TprtPrintDialog fLogic;
    TpltPageSectionControls fPage;
    // set while the controls are filled from the logic: their signals are
    // not the user's
    bool fFilling = false;
};

} // namespace sy
