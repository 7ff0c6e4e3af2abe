#pragma once
// The frame the main window docks in its properties panel: it holds the one
// property view, showing the one provider, and scrolls it sideways when the
// panel is narrower than the view's least width.

#include <QScrollArea>

namespace sy
{

class TCustomPropertyProvider;
class TPropertyView;

class TPropViewerFrame : public QScrollArea
{
public:
    // The view never gets narrower than this.
    static constexpr int MinViewWidth = 150;

    // The view shows TPropertyProvider::Instance().
    explicit TPropViewerFrame(QWidget* parent = nullptr);
    ~TPropViewerFrame() override;

    // nullptr when there is no view.
    TCustomPropertyProvider* GetProvider() const;
    TPropertyView* View() const noexcept { return fView; }

    // The view's width follows the frame, down to MinViewWidth.
    void FormResize();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    TPropertyView* fView;
};

} // namespace sy
