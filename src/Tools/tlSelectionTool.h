#pragma once
// The default tool of every 2D view. One instance serves one gesture: it
// highlights grips under the cursor, selects by click, Control-click,
// Alt-click and rectangle, drags the grip of a selected drawing object,
// pans while Shift is held and shows the context menu; then it removes
// itself and the window pushes a fresh one.

#include "Tools/tlStateTools.h"

#include <memory>

namespace sy
{

class IViewerBaseForm;
class TGripController;
class TModelController;
class TSelectionTool;
class Tv2dGrip;
class Tv2dObject;
class TtlViewPan;

// A step of the selection gesture; Step answers the context that follows
// (none: this one stays).
class TSelectionContext : public TObject
{
    SY_CLASS(TSelectionContext, TObject)
public:
    explicit TSelectionContext(TSelectionTool* tool) : fTool(tool) {}
    virtual void Accept(TObject*) {}
    virtual std::unique_ptr<TSelectionContext> Step() { return nullptr; }
    virtual int GetCursor() { return fCursor; }
    void SetCursor(int cursor);
    TSelectionTool* Tool() const noexcept { return fTool; }

private:
    TSelectionTool* fTool;
    int fCursor = -2;
};

// The rectangle of a drag, in device pixels.
class TSelectionRect : public TObject
{
    SY_CLASS(TSelectionRect, TObject)
public:
    TSelectionRect(int left, int top, int right, int bottom)
        : Left(left), Top(top), Right(right), Bottom(bottom)
    {
    }
    int Left, Top, Right, Bottom;
};

class TSelectObjectContext : public TSelectionContext
{
    SY_CLASS(TSelectObjectContext, TSelectionContext)
public:
    using TSelectionContext::TSelectionContext;
    ~TSelectObjectContext() override;
    void Accept(TObject* result) override;
    std::unique_ptr<TSelectionContext> Step() override;
    TObject* GetCandidate() const noexcept { return fCandidate.get(); }

private:
    void SelectRect(const TSelectionRect& rect);
    void SelectObject(Tv2dObject& object);
    void RemoveFeedback();
    std::unique_ptr<TObject> fCandidate;
    bool fFeedback = false;
};

class TGripControlContext : public TSelectionContext
{
    SY_CLASS(TGripControlContext, TSelectionContext)
public:
    TGripControlContext(TSelectionTool* tool, const Tv2dGrip& grip);
    ~TGripControlContext() override;
    void Accept(TObject* result) override;
    std::unique_ptr<TSelectionContext> Step() override;
    int GetCursor() override;
    TGripController* Controller() const noexcept { return fController.get(); }

private:
    std::unique_ptr<TGripController> fController;
};

class TIdleSelectionContext : public TSelectionContext
{
    SY_CLASS(TIdleSelectionContext, TSelectionContext)
public:
    using TSelectionContext::TSelectionContext;
};

class TSelectionTool : public TStateTool
{
    SY_CLASS(TSelectionTool, TStateTool)
public:
    TSelectionTool(TObject* owner, IViewerBaseForm* form, TDocumentNode* node);
    ~TSelectionTool() override;

    void Initialize() override;
    void CreateSubTools() override;
    void MouseDown(TObject* sender, int button, TShiftState shift, int x, int y) override;
    void MouseMove(TObject* sender, TShiftState shift, int x, int y) override;
    void MouseUp(TObject* sender, int button, TShiftState shift, int x, int y) override;
    void KeyDown(TObject* sender, int& key, TShiftState shift) override;
    void DblClick(TObject* sender) override;
    int GetCursor() override;
    void AcceptResult(TObject* sender, std::unique_ptr<TObject> result) override;
    void TakeSubToolResult(TObject* sender, std::unique_ptr<TObject> result) override;
    void Complete() override;
    void FillPopupMenu(TToolPopupMenu& menu) override;

    TSelectionContext* Context() const noexcept { return fContext.get(); }
    bool AltHeld() const noexcept { return fAlt; }
    bool ControlHeld() const noexcept { return fControl; }
    int DownX() const noexcept { return fDownX; }
    int DownY() const noexcept { return fDownY; }
    bool IsPanning() const noexcept { return fPan != nullptr; }
    IViewerBaseForm* Form() const noexcept { return fForm; }

private:
    bool PansOnShift(TShiftState shift) const;
    IViewerBaseForm* fForm;
    int fDownX = 0, fDownY = 0;
    bool fAlt = false;
    bool fControl = false;
    std::unique_ptr<TSelectionContext> fContext;
    std::unique_ptr<TtlViewPan> fPan;
};

} // namespace sy
