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
    // set while a key goes to the view: what the view leaves comes back up
    // to the frame and is handled here, not handed to the view again
    bool fForwarding = false;
};

} // namespace sy
