#pragma once
// The form of "Mappe drucken": the controls of the drawing-folder dialog's
// logic (TprtCompositePrintDialog) in a Qt dialog: the folder template, the
// sheets "Allgemein" (copies, page settings, printer), "Objektauswahl" (the
// template's item tree with check boxes) and "Elemente" (the elements with
// their copy switches "K1" to "K8"), then the template's option sheets.

#include "Platform/Print/pltPageSection.h"
#include "Printing/Composite/prtCompositePrintDialog.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QTableWidgetItem;
class QTreeWidget;
class QTreeWidgetItem;

namespace sy
{

class TpltCompositePrintDialog : public QDialog,
                                 public TpltPrintDialogButtons,
                                 private IprtCompositeDialogForm,
                                 private IprtPageControl
{
    Q_OBJECT

public:
    explicit TpltCompositePrintDialog(QWidget* parent = nullptr);
    ~TpltCompositePrintDialog() override;

    TprtCompositePrintDialog& Logic() { return fLogic; }

    // The controls (names as the dialog's resource gives them).
    QComboBox* TemplateComboBox;
    QTabWidget* cxPageControl;
    QWidget* GeneralSheet;
    QWidget* ItemsSheet;
    QTreeWidget* ItemsTreeView;
    QWidget* ElementsTabSheet;
    QTableWidget* ElementsView;
    QPushButton* SelectAllElementsButton;
    QPushButton* DeselectAllElementsButton;
    TpltPageSectionControls Page;

    // The printer set-up dialog; tests replace it.
    std::function<void(QWidget* parent)> PrinterSetup;

    // The element table's columns: "Element", then "K1" to "K8".
    static constexpr int kFirstCopyColumn = 1;

private:
    // IprtCompositeDialogForm
    int ShowModal() override;
    void UpdateControls() override;
    void UpdateItemStates() override;
    void RemoveOptionSheets() override;
    IprtPageControl& PageControl() override { return *this; }
    void RunPrinterSetup() override;
    // IprtPageControl
    void AddConfigPages(ToptCluster& cluster) override;
    void AddFramePage(const std::string& frameKind, TprtLayouter& layouter,
                      const std::string& caption) override;

    void BuildControls();
    void Connect();
    void FillTree();
    void FillElements();
    void ElementChanged(QTableWidgetItem* cell);

    TprtCompositePrintDialog fLogic;
    bool fFilling = false;
};

} // namespace sy
