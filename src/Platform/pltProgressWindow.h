#pragma once
// The window that shows the reader's progress while a plan file is opened:
// the caption, the current and the overall step with their bars. It repaints
// itself at every change, so that a large file never looks like a hung
// program although it is read on the UI thread.

#include "Persistence/spReader.h"

#include <QDialog>

class QLabel;
class QProgressBar;

namespace sy
{

class TpltProgressWindow : public QDialog, public IspProgressView
{
    Q_OBJECT

public:
    explicit TpltProgressWindow(QWidget* parent = nullptr);
    ~TpltProgressWindow() override;
    void ProgressChanged(const TspProgressForm& form) override;

    // Shows the reader's progress here until uninstalled or destroyed.
    void Install();
    void Uninstall();

    QLabel* CurrentLabel;
    QLabel* OverallLabel;
    QProgressBar* CurrentBar;
    QProgressBar* OverallBar;

private:
    // Until the window system shows the window just shown, bounded.
    void WaitUntilOnScreen();
};

} // namespace sy
