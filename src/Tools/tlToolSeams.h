#pragma once
// What the tools need of the program's windows: the active viewer window
// with its document node, and the redraw of a node's window after the view
// moved. The platform registers both at start; without them the tool
// actions find no window and a moved view is only redrawn into its canvas.

#include <functional>

namespace sy
{

class IViewerBaseForm;
class TDocumentNode;
class TObject;
class Tv2dViewManager;

struct TtlActiveView
{
    IViewerBaseForm* Form = nullptr;
    TDocumentNode* Node = nullptr;
};

namespace tl
{
using TActiveViewSource = std::function<TtlActiveView()>;
using TViewRefresh = std::function<void(TDocumentNode* node)>;

// Each answers the previous one.
TActiveViewSource SetActiveViewSource(TActiveViewSource source);
TViewRefresh SetViewRefresh(TViewRefresh refresh);

// The active viewer window and its node (both none without one).
TtlActiveView ActiveView();
// Redraws the node's view after its transform changed and shows it.
void RefreshView(TDocumentNode* node);
// Takes an owner's feedback off the view inside an update, so that the view
// draws its places again (a removal outside one leaves the pixels on the
// drawing until something else is drawn there). For destructors: a redraw
// that fails leaves the pixels and throws nothing.
void EraseFeedback(Tv2dViewManager* viewManager, TObject* owner) noexcept;
void ResetSeams();
} // namespace tl

} // namespace sy

#include <memory>
#include <string>

namespace sy
{

// A check-style button on the main window's tool-option bar ("ToolOptions").
// Freeing it takes it off the bar.
class ItlCheckButton
{
public:
    virtual ~ItlCheckButton() = default;
    virtual bool IsDown() const = 0;
    virtual void SetDown(bool down) = 0;
};

// The tool-option bar as the tools fill it: items are inserted at a
// position (0 = in front), the first of a run may start a group.
class ItlToolOptionBar
{
public:
    virtual std::unique_ptr<ItlCheckButton> AddCheckButton(const std::string& caption, int imageIndex, bool down,
                                                           int position, bool beginGroup,
                                                           std::function<void()> click) = 0;

protected:
    ~ItlToolOptionBar() = default;
};

namespace tl
{
// None: the tools show no option items.
ItlToolOptionBar* SetToolOptionBar(ItlToolOptionBar* bar);
ItlToolOptionBar* ToolOptionBar();
} // namespace tl

} // namespace sy
