#pragma once
// Print views and multi-views. A printed page is a set of named views (the
// model drawing, the plan title, legends, tables, the paper frame); each is
// a window of the engine's multi-view manager with its own scale and origin,
// and owns a layout frame of the same name that decides where the window
// sits on the paper.

#include "Printing/prtFrames.h"

#include <memory>
#include <string>
#include <vector>

namespace sy
{

class Tv2dCanvas;
class Tv2dMultiViewManager;
class Tv2dMultiViewWindow;
class Tv2dViewManager;
class TvisFoilFolder;
class TvisPainterList;
class TvisVisibility;

class TprtView
{
public:
    // Zoom modes.
    enum : int
    {
        zmFit = 0,
        zmScale = 1,
        zmRect = 2
    };

    TprtView(Tv2dCanvas& canvas, int axisCode, std::string name);
    virtual ~TprtView();
    TprtView(const TprtView&) = delete;
    TprtView& operator=(const TprtView&) = delete;

    const std::string& GetName() const { return fName; }
    Tv2dMultiViewWindow& GetWindow() const { return *fWindow; }
    Tv2dViewManager& GetViewManager() const;
    TprtFrame& GetFrame() { return fFrame; }
    Tv2dCanvas& GetCanvas() const { return *fCanvas; }

    // Adds the window to the manager inside one of its update brackets.
    virtual void AttachTo(Tv2dMultiViewManager& manager);
    // Replaces the frame's own constraints by a fixed width and height and
    // takes that size at once, so that a view placed by a shift of its
    // bottom or right side lands where its size puts it.
    virtual void SetFixedSize(double width, double height);
    // Copies the resolved frame into the window.
    virtual void ApplyFrame();
    virtual void BuildContent() {}
    virtual void MarkPrinted(double /*time*/) {}
    virtual void SetScaleText(double /*scale*/) {}
    virtual void SetPageNumber(int /*page*/, int /*pageCount*/) {}

    void SetFitMargin(double margin);
    void SetScale(double factor);
    void SetZoomRect(double x, double y, double width, double height);
    void SetAlignment(unsigned flags) { fAlignment = flags; }
    void SetCentered() { fAlignment = 16; }
    void SetClipped(bool on);
    void ApplyZoom(bool bracketed);

    int GetZoomMode() const { return fZoomMode; }
    double GetScale() const { return fScale; }
    double GetFitMargin() const { return fFitMargin; }
    unsigned GetAlignment() const { return fAlignment; }

protected:
    // A window update bracket closed on every exit.
    class TWindowUpdate
    {
    public:
        explicit TWindowUpdate(Tv2dMultiViewWindow& window);
        ~TWindowUpdate();
        TWindowUpdate(const TWindowUpdate&) = delete;
        TWindowUpdate& operator=(const TWindowUpdate&) = delete;

    private:
        Tv2dMultiViewWindow& fWindow;
    };
    void SetWindowRectFromFrame();

private:
    std::string fName;
    Tv2dCanvas* fCanvas;
    std::unique_ptr<Tv2dMultiViewWindow> fWindow;
    TprtFrame fFrame;
    int fZoomMode = zmFit;
    double fScale = 1.0;
    double fFitMargin = 0;
    double fZoomX = 0, fZoomY = 0, fZoomW = 0, fZoomH = 0;
    unsigned fAlignment = 0;
};

// Model objects drawn by the painters of one view key ("~.Floor").
class TprtObjectView : public TprtView
{
public:
    TprtObjectView(Tv2dCanvas& canvas, int axisCode, TvisFoilFolder& folder, std::string name);
    ~TprtObjectView() override;

    // Whoever takes the visibility may change what is shown: the next frame
    // paints again.
    TvisVisibility& GetVisibility() const
    {
        fFresh = false;
        return *fVisibility;
    }
    TvisPainterList* GetPainterList() const { return fPainters.get(); }
    const std::string& GetViewKey() const { return fViewKey; }
    // A new painter list for the key from the painter manager.
    void SetViewKey(const std::string& key);

    // The first frame after BuildContent keeps what it painted (objects
    // follow the window's transform; painting them again gives the same
    // drawing); every later frame paints again.
    void ApplyFrame() override;
    void BuildContent() override;
    // Every printed object that takes a print stamp gets the time.
    void MarkPrinted(double time) override;

protected:
    virtual void PaintObjects();

private:
    std::unique_ptr<TvisVisibility> fVisibility;
    std::unique_ptr<TvisPainterList> fPainters;
    std::string fViewKey;
    // painted by BuildContent and untouched since
    mutable bool fFresh = false;
};

class TprtRotatedObjectView : public TprtObjectView
{
public:
    TprtRotatedObjectView(Tv2dCanvas& canvas, int axisCode, TvisFoilFolder& folder, double angle,
                          std::string name);
    double GetAngle() const { return fAngle; }

protected:
    void PaintObjects() override;

private:
    double fAngle;
};

// A view that draws its own content once.
class TprtCustomView : public TprtView
{
public:
    TprtCustomView(Tv2dCanvas& canvas, int axisCode, std::string name);
    TprtCustomView(Tv2dCanvas& canvas, std::string name) : TprtCustomView(canvas, 0, std::move(name)) {}

    void ApplyFrame() override;
    void BuildContent() override;
    virtual void DrawContent(Tv2dViewManager& /*viewManager*/) {}

    // Builds the content once; with fitFrame the frame takes the content's
    // size (with useExtents of the displayed objects, else measured at the
    // fixed measuring scale).
    void Prepare(bool fitFrame, bool useExtents);
    void Invalidate(bool clearConstraints);
    bool IsBuilt() const { return fBuilt; }

private:
    bool fBuilt = false;
};

// Content already in paper coordinates: the window keeps an identity
// transformation and is not zoomed.
class TprtPaperSpaceView : public TprtCustomView
{
public:
    using TprtCustomView::TprtCustomView;
    void ApplyFrame() override;
};

// The page's border, punch and fold marks and captions ("PaperFrame").
class TprtPaperFrameView : public TprtCustomView
{
public:
    explicit TprtPaperFrameView(Tv2dCanvas& canvas);

    void SetFrameRect(double x, double y, double width, double height);
    void SetPunchMarks(bool alongTop, double x, double y);
    void SetFoldMarks(bool alongX, double p1, double p2, double q1, double q2);
    void SetFrameVisible(bool on) { fFrameVisible = on; }
    void SetFrameLineWidth(double width) { fLineWidth = width; }
    void SetTopCaption(const std::string& text) { fTopCaption = text; }
    void SetBottomCaption(const std::string& text) { fBottomCaption = text; }
    void SetPunchmarksOn(bool on) { fPunchmarks = on; }
    void SetFoldmarksOn(bool on) { fFoldmarks = on; }

    bool GetFrameVisible() const { return fFrameVisible; }
    bool GetPunchmarks() const { return fPunchmarks; }
    bool GetFoldmarks() const { return fFoldmarks; }
    double GetFrameLineWidth() const { return fLineWidth; }
    void GetPunchMarks(bool& alongTop, double& x, double& y) const
    {
        alongTop = fPunchAlongTop, x = fPunchX, y = fPunchY;
    }
    void GetFrameRect(double& x, double& y, double& w, double& h) const
    {
        x = fX, y = fY, w = fW, h = fH;
    }

    void DrawContent(Tv2dViewManager& viewManager) override;

private:
    double fX = 0, fY = 0, fW = 0, fH = 0;
    double fLineWidth = 0.025;
    double fPunchX = 0, fPunchY = 0;
    bool fPunchAlongTop = false;
    double fFoldX1 = 0, fFoldX2 = 0, fFoldY1 = 0, fFoldY2 = 0;
    bool fFoldAlongX = false;
    std::string fTopCaption, fBottomCaption;
    bool fFrameVisible = true;
    bool fPunchmarks = true;
    bool fFoldmarks = false;
};

// A named set of views with the constraint-text operations; a page is one.
class TprtMultiView
{
public:
    TprtMultiView() = default;
    virtual ~TprtMultiView();
    TprtMultiView(const TprtMultiView&) = delete;
    TprtMultiView& operator=(const TprtMultiView&) = delete;

    virtual TprtFrame* GetFrame(const std::string& name);
    virtual void AttachAll(Tv2dMultiViewManager& manager);
    virtual void UpdateLayout();
    virtual void ClearViews();
    // The added view, or none when the view is none or its name is taken. A
    // refused view goes to *rejected when the caller asks for it back, and
    // is freed otherwise: it never leaks.
    virtual TprtView* AddView(std::unique_ptr<TprtView> view, std::unique_ptr<TprtView>* rejected = nullptr);
    // Frees the named view after freeing the connections of its frame.
    virtual void RemoveView(const std::string& name);
    virtual void DeleteView(TprtView* view);
    virtual TprtView* FindView(const std::string& name) const;
    // Offers every view of the other to AddView in order; the refused stay
    // there in their order.
    virtual void TakeViews(TprtMultiView& other);

    // Applies the constraints of the named frame; none when there is none.
    TprtFrame* ResolveFrame(const std::string& name);
    int ViewCount() const { return int(fViews.size()); }
    TprtView* GetView(int index) const;
    bool HasView(const std::string& name) const { return FindView(name) != nullptr; }
    TprtView* AppendView(std::unique_ptr<TprtView> view);
    void MarkPrinted(double time);

    // The constraint of the text attached to its frames, or none (when the
    // text is malformed or names a frame this set does not have).
    TprtConstraint* ParseConstraint(const std::string& text);
    // Non-finite values refuse the whole constraint: nothing stays attached.
    TprtConstraint* AddConstraint2(const std::string& text, double first, double second);
    TprtConstraint* AddConstraint(const std::string& text, double value)
    {
        return AddConstraint2(text, value, value);
    }

protected:
    std::unique_ptr<TprtView> Extract(TprtView* view);
    std::vector<std::unique_ptr<TprtView>> fViews;
};

} // namespace sy
