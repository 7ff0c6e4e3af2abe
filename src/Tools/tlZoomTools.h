#pragma once
// Tools that move the view of a 2D window: a zoom frame, a pan drag and a
// pan-zoom drag, each for one gesture; and the settings "Tools.StandardTools"
// and "Tools.BuilderTools".

#include "Controllers/ctrlTools.h"
#include "Options/optClusters.h"
#include "Views/visColorOptions.h"
#include "v2d/Attribs/v2dColors.h"

#include <memory>

namespace sy
{

class TRubberBand;
class Tv2dPanTool;

// A drag that moves the view as a picture: the scene is drawn once, at the
// press, over all that a drag inside the window can bring into it, and each
// move only shows that picture where the drag put it; the end of the drag
// draws the view anew. Where no picture of that size can be made, each move
// draws the view anew.
class TtlViewPan
{
public:
    TtlViewPan(Tv2dViewManager& viewManager, TDocumentNode* node, int x, int y);
    ~TtlViewPan();
    TtlViewPan(const TtlViewPan&) = delete;
    TtlViewPan& operator=(const TtlViewPan&) = delete;
    void MoveTo(int x, int y);
    // The view stays where the drag moved it, as a step of its own.
    void End();
    bool HasPicture() const noexcept;

private:
    void ShowPicture();
    Tv2dViewManager& fViewManager;
    TDocumentNode* fNode;
    std::unique_ptr<Tv2dPanTool> fPan;
    int fLastX, fLastY;
    bool fEnded = false;
};

// A tool of one gesture on a node's view. Escape ends it (and a zoom or pan
// kept running by its button with it): it holds nothing a user could lose,
// so it asks no question. A tool started from another button takes its
// place while it waits for its gesture (PushStartedTool).
class TtlViewTool : public TTool
{
    SY_CLASS(TtlViewTool, TTool)
public:
    TDocumentNode* GetDocumentNode() override { return fNode; }
    void AddStateInfo(TToolStateInfoTree& tree, bool asChild, bool current) override;
    void GetStateText(std::string& text) override;
    void KeyDown(TObject* sender, int& key, TShiftState shift) override;
    // Ends the tool: a gesture under way is given up, the tool leaves the stack.
    void Terminate(bool accepted, int code) override;
    Tv2dViewManager* ViewManager() const;

protected:
    TtlViewTool(TObject* owner, TDocumentNode* node, std::string name, std::string instruction)
        : TTool(owner), fNode(node), fName(std::move(name)), fInstruction(std::move(instruction))
    {
    }
    // Leaves the view as the gesture made it so far.
    virtual void GiveUpGesture() {}

private:
    TDocumentNode* fNode;
    std::string fName;
    std::string fInstruction;
};

class TWindowZoomTool : public TtlViewTool
{
    SY_CLASS(TWindowZoomTool, TtlViewTool)
public:
    TWindowZoomTool(TObject* owner, TDocumentNode* node);
    ~TWindowZoomTool() override;
    int GetCursor() override { return 1; }
    void MouseDown(TObject* sender, int button, TShiftState shift, int x, int y) override;
    void MouseMove(TObject* sender, TShiftState shift, int x, int y) override;
    void MouseUp(TObject* sender, int button, TShiftState shift, int x, int y) override;

protected:
    void GiveUpGesture() override;

private:
    bool fBanding = false;
    int fAnchorX = 0, fAnchorY = 0, fCornerX = 0, fCornerY = 0;
    std::unique_ptr<TRubberBand> fBand;
};

class TPanTool : public TtlViewTool
{
    SY_CLASS(TPanTool, TtlViewTool)
public:
    TPanTool(TObject* owner, TDocumentNode* node);
    ~TPanTool() override;
    int GetCursor() override { return 7; }
    void MouseDown(TObject* sender, int button, TShiftState shift, int x, int y) override;
    void MouseMove(TObject* sender, TShiftState shift, int x, int y) override;
    void MouseUp(TObject* sender, int button, TShiftState shift, int x, int y) override;
    bool IsActive() const noexcept { return fPan != nullptr; }

protected:
    void GiveUpGesture() override;

private:
    std::unique_ptr<TtlViewPan> fPan;
};

class TPanZoomTool : public TtlViewTool
{
    SY_CLASS(TPanZoomTool, TtlViewTool)
public:
    TPanZoomTool(TObject* owner, TDocumentNode* node);
    void MouseDown(TObject* sender, int button, TShiftState shift, int x, int y) override;
    void MouseMove(TObject* sender, TShiftState shift, int x, int y) override;
    void MouseUp(TObject* sender, int button, TShiftState shift, int x, int y) override;

protected:
    void GiveUpGesture() override;

private:
    bool fActive = false;
    int fStartX = 0, fStartY = 0;
};

// The zoom steps of the tool bar.
constexpr double ToolZoomFactor = 1.5;
void ZoomViewIn(TDocumentNode& node);
void ZoomViewOut(TDocumentNode& node);
void ZoomViewBack(TDocumentNode& node);

// "Tools.StandardTools": whether grip drags offer the orthogonal
// constraint, and the pen of construction lines, which it keeps in the
// crayon "STD_TL_CONSTRUCTION_CRYN" (again after every reload and whenever
// the screen colours change).
class TStdToolSettings : public ToptSYCluster, public IvisColorClient
{
    SY_CLASS(TStdToolSettings, ToptSYCluster)
public:
    explicit TStdToolSettings(TAccessControl* control = nullptr);
    ~TStdToolSettings() override;
    static TStdToolSettings& Get();
    static void SetInstance(TStdToolSettings* settings);
    void DefineEntries() override;
    void BuildPages(ToptPageDescriptions& pages) override;
    void Reload(bool notify) override;
    void ColorsChanged() override { DefineCrayon(); }
    bool GetUseOrtho() const { return GetBoolean("UseOrtho"); }
    // The construction-line colour of the current colour schema.
    TColorRef GetColor() const;
    // The construction-line pen style; 2 when the entry is missing.
    int GetStyle() const;
    void DefineCrayon();

private:
    std::unique_ptr<Tv2dColor> fColor;
};

// "Tools.BuilderTools": the pens and fills of builder previews and
// selections. They are stored and edited; no tool draws with them.
class TBuilderToolSettings : public ToptSYCluster
{
    SY_CLASS(TBuilderToolSettings, ToptSYCluster)
public:
    explicit TBuilderToolSettings(TAccessControl* control = nullptr);
    ~TBuilderToolSettings() override;
    static TBuilderToolSettings& Get();
    static void SetInstance(TBuilderToolSettings* settings);
    void DefineEntries() override;
    void BuildPages(ToptPageDescriptions& pages) override;
    void Reload(bool notify) override;

    enum TColorIndex
    {
        bcPreviewLine,
        bcPreviewFill,
        bcSelectLine,
        bcSelectFill,
        bcCount
    };
    TColorRef GetColor(TColorIndex index) const;

private:
    std::unique_ptr<Tv2dColor> fColors[bcCount];
};

} // namespace sy
