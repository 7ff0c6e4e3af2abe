#pragma once
// The controls of the page section both print dialogs show on their sheet
// "Allgemein": the printer, the copies, orientation, margins, frame and
// marks. They mirror a TprtPageSection and hand the user's changes to it.

#include <functional>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGridLayout;
class QObject;
class QPushButton;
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

} // namespace sy
