#pragma once
// The controls of the page section both print dialogs show on their sheet
// "Allgemein": the printer, the copies, orientation, margins, frame and
// marks. They mirror a TprtPageSection and hand the user's changes to it.
// Also what else the two dialogs share: their row of buttons, the printer
// set-up and the guard of their filling.

#include <QDialog>
#include <QPushButton>

#include <functional>

class QBoxLayout;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGridLayout;
class QObject;
class QRadioButton;
class QSpinBox;
class QWidget;

namespace sy
{

class TprtPageSection;

struct TpltPageSectionControls
{
    QComboBox* PrinterEdit = nullptr;
    QPushButton* PrinterSettingsButton = nullptr;
    QSpinBox* CopiesEdit = nullptr;
    QRadioButton* PortraitRadioButton = nullptr;
    QRadioButton* LandscapeRadioButton = nullptr;
    // Left, right, top, bottom.
    QDoubleSpinBox* MarginEdits[4] = {};
    QCheckBox* CheckDrawFrame = nullptr;
    QDoubleSpinBox* FrameWidthEdit = nullptr;
    QCheckBox* CheckDrawPunchmarks = nullptr;
    QCheckBox* CheckDrawFoldmarks = nullptr;

    // The groups "Drucker", "Kopien" and "Standard Seitenformat" in the
    // sheet's grid from the row on.
    void Build(QWidget* sheet, QGridLayout* grid, int row);
    // The user's changes (while user() says the signal is the user's) go to
    // the logic.
    void Connect(QObject* owner, TprtPageSection& logic, std::function<bool()> user);
    // The controls show the logic's state; the caller keeps the signals
    // from reaching the logic meanwhile.
    void Update(const TprtPageSection& logic);
};

// The buttons under either print dialog: "Als Standard" and "Zurücksetzen"
// on the left, print, PDF export, preview and abort on the right. The
// dialogs derive from it, so the buttons are their own members.
struct TpltPrintDialogButtons
{
    QPushButton* CommitButton = nullptr;
    QPushButton* RevertButton = nullptr;
    QPushButton* PrintButton = nullptr;
    QPushButton* PDFExportButton = nullptr;
    QPushButton* PreviewButton = nullptr;
    QPushButton* AbortButton = nullptr;

    // The row at the bottom of the dialog's layout.
    void BuildButtons(QWidget* dialog, QBoxLayout* root);

    // Commit and revert go to the logic; the others end the dialog with the
    // logic's modal results.
    template <class TLogic>
    void ConnectButtons(QDialog* dialog, TLogic& logic)
    {
        TLogic* l = &logic;
        QObject::connect(CommitButton, &QPushButton::clicked, dialog, [l] { l->CommitDefaults(); });
        QObject::connect(RevertButton, &QPushButton::clicked, dialog, [l] { l->RevertClicked(); });
        QObject::connect(PrintButton, &QPushButton::clicked, dialog, [dialog] { dialog->done(TLogic::mrPrint); });
        QObject::connect(PreviewButton, &QPushButton::clicked, dialog,
                         [dialog] { dialog->done(TLogic::mrPreview); });
        QObject::connect(PDFExportButton, &QPushButton::clicked, dialog,
                         [dialog] { dialog->done(TLogic::mrExport); });
        QObject::connect(AbortButton, &QPushButton::clicked, dialog, [dialog] { dialog->done(TLogic::mrCancel); });
    }

    // Which of the buttons the logic allows, and which is the default one.
    void UpdateButtons(const TprtPageSection& logic);
};

// The printer set-up both dialogs run by default: QPrintDialog on the
// installed printer's queue, whose orientation the user's answer sets. The
// PDF printer has nothing to set up.
void pltRunPrinterSetup(QWidget* owner);

// Sets a flag for as long as it lives: while a dialog fills its controls
// from the logic, their signals are not the user's.
class TpltFilling
{
public:
    explicit TpltFilling(bool& flag) : fFlag(flag), fOld(flag) { flag = true; }
    ~TpltFilling() { fFlag = fOld; }
    TpltFilling(const TpltFilling&) = delete;
    TpltFilling& operator=(const TpltFilling&) = delete;

private:
    bool& fFlag;
    bool fOld;
};

} // namespace sy
