#pragma once
// The option frames of the wall and floor plans in the print dialog
// ("Wandansicht", "Geschoss"): the scale drop-down and "Nur Inhalt des
// aktiven Rahmens drucken"; the wall plan's frame also has the cut-length
// box, which stays hidden.

#include "Printing/prtPlanOptions.h"

#include <QWidget>

#include <memory>

class QCheckBox;
class QComboBox;

namespace sy
{

class TpltPlanOptionFrame : public QWidget, private IprtModelOptionControls
{
public:
    // A wall plan's frame when wallPlan, else a floor plan's.
    TpltPlanOptionFrame(bool wallPlan, QWidget* parent = nullptr);
    ~TpltPlanOptionFrame() override;
    IprtLayouterFrame& Frame() { return *fFrame; }

    QComboBox* ScaleEdit;
    QCheckBox* PrintFrameCheckBox;
    QCheckBox* PrintCutLengthCheckBox;

protected:
    // The sheet shown again shows what the options hold: the layout sheet
    // beside it edits the same scale.
    void showEvent(QShowEvent* event) override;

private:
    // IprtModelOptionControls
    void SetScales(const std::vector<std::string>& items, const std::string& current) override;
    void SetPrintFrame(bool enabled, bool checked) override;
    bool IsPrintFrameChecked() const override;
    void SetCutLength(bool visible, bool checked) override;

    std::unique_ptr<TprtModelOptionFrame> fFrame;
    bool fFilling = false;
};

// The print dialog makes the frames for the kinds "prtWallPlanOptionFrame"
// and "prtFloorPlanOptionFrame".
void RegisterPlanOptionFrames();
void UnregisterPlanOptionFrames();

} // namespace sy
