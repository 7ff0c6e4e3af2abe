#pragma once
// Two small windows for long operations: the progress window "Fortschritt"
// with a bar and the estimated remaining time or a busy animation, and the
// waiting window with a message that closes itself or offers a close button.

#include <QDialog>

#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;
class QWidget;

namespace sy
{

class TwProgressForm : public QDialog
{
    Q_OBJECT

public:
    explicit TwProgressForm(QWidget* parent = nullptr);

    void SetCaption(const QString& caption);
    void SetMessage(const QString& message);
    // 0 bar with remaining time, 1 animation only, 2 animation with the
    // remaining-time labels; any other value is only stored.
    void SetMode(int mode);
    int Mode() const noexcept { return fMode; }
    void SetProgress(double percent);

    // Seconds of a steady clock (tests install their own).
    std::function<double()> Clock;

    QLabel* Label1;
    QLabel* DescriptionLabel;
    QLabel* ETALabel;
    QProgressBar* ProgressBar;
    QProgressBar* Animation; // a busy indicator in place of the hourglass

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QString fCaption;
    double fStart = 0;
    int fMode = 0;
};

class TCommonProgressForm : public QDialog
{
    Q_OBJECT

public:
    explicit TCommonProgressForm(QWidget* parent = nullptr);

    void StartAutoClose(const QString& message);
    void StartWithCloseButton(const QString& message);
    void Finish(const QString& message);
    // The platform has no common animations; every choice shows the busy bar.
    void SetAnimation(int animation);
    bool ClosesItself() const noexcept { return fAutoClose; }

    QWidget* MessagePanel;
    QLabel* WaitMessage;
    QProgressBar* Animation;
    QWidget* CloseButtonPanel;
    QPushButton* CloseButton;

private:
    void Start(const QString& message);
    bool fAutoClose = false;
};

} // namespace sy
