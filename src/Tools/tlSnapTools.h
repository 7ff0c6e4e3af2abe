#pragma once
// Point picking with snap modes: the snap tool finds end, middle,
// intersection, grid, free, perpendicular-foot and line points under the
// cursor, shows the snap area, the cross hair and the coordinates in the
// status bar; the pick-snap tool picks points with five pick modes.

#include "Tools/tlPickTools.h"
#include "Tools/tlToolSeams.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace sy
{

class Tv2dSnapPoint;
class TtlAutoExtension;
class TGeoSnapTool;
class TPickSnapTool;

// The mode buttons of a snap or pick-snap tool on the tool-option bar.
class TtlModeButtonsOption : public TToolOption
{
    SY_CLASS(TtlModeButtonsOption, TToolOption)
public:
    // isPick: the five pick modes, else the seven snap modes.
    TtlModeButtonsOption(TTool* tool, bool isPick);
    ~TtlModeButtonsOption() override;
    void Show() override;
    void Hide() override;
    // The button of a mode; none while hidden or for mode 5 without a
    // reference point.
    ItlCheckButton* Button(int mode) const;
    void SyncButton(int mode, bool down);

private:
    void Clicked();
    bool fPick;
    std::vector<std::unique_ptr<ItlCheckButton>> fButtons;
    std::vector<int> fModes;
};

class TGeoSnapTool : public TGeoPickTool
{
    SY_CLASS(TGeoSnapTool, TGeoPickTool)
public:
    TGeoSnapTool(TObject* owner, int32_t id, std::string prompt, uint16_t kindMask);
    ~TGeoSnapTool() override;

    void Initialize() override;
    void CreateQuery() override;
    void SetupQuery(int x, int y) override;
    std::unique_ptr<Tv2dObject> GetQueryResult() override;
    bool GetCurrentPoint(double& x, double& y) override;
    void MouseMove(TObject* sender, TShiftState shift, int x, int y) override;
    void KeyDown(TObject* sender, int& key, TShiftState shift) override;
    void FillPopupMenu(TToolPopupMenu& menu) override;
    void DeliverResult(std::unique_ptr<TObject> result) override;
    // Ending (done or cancelled) stops the help lines and, unless
    // "KeepHelpLines", removes them.
    void Terminate(bool accepted, int code) override;
    // Paused under another tool: the coordinates leave the status bar and
    // the help lines the view, as a running step shows them.
    void HideOptions() override;
    void ShowOptions() override;

    // The automatic help lines of this tool; none with "UseAutoExtend" off
    // or before the tool has a view.
    TtlAutoExtension* AutoExtension() const noexcept { return fExtension.get(); }
    void SetReferencePoint(const TgeoPoint2D* point);
    const TgeoPoint2D* GetReferencePoint() const noexcept { return fReference.get(); }
    // The drag does not snap to the dragged object's own display objects.
    void ExcludeOwner(const TObject* owner);
    void ToggleSnapMode(int mode);
    void SetSnapMode(int mode, bool on);
    bool GetSnapMode(int mode) const;
    // The status text of the last move ("Endpunkt: [x=...mm y=...mm]").
    const std::string& GetCoordText() const noexcept { return fCoordText; }
    const Tv2dSnapPoint* GetSnappedPoint() const noexcept { return fSnapped.get(); }
    // The snap radius in pixels the next query uses.
    int CurrentRadius() const;

private:
    void ShowCoordinates(const std::string& prefix, double x, double y);
    void PushStatusEntry();
    void DrawCrossHair(double x, double y);
    void PrepareAutoExtension();
    std::unique_ptr<TgeoPoint2D> fReference;
    std::unique_ptr<Tv2dSnapPoint> fSnapped;
    std::unique_ptr<TtlAutoExtension> fExtension;
    Tv2dViewManager* fExtensionView = nullptr;
    bool fEnded = false;
    const TObject* fExcluded = nullptr;
    bool fExcluding = false;
    TtlModeButtonsOption* fOption = nullptr;
    std::string fCoordText;
    bool fPushed = false;
};

class TPickSnapTool : public TGeoPickTool
{
    SY_CLASS(TPickSnapTool, TGeoPickTool)
public:
    TPickSnapTool(TObject* owner, int32_t id, std::string prompt, uint16_t kindMask);
    ~TPickSnapTool() override;

    void Initialize() override;
    void CreateQuery() override;
    void SetupQuery(int x, int y) override;
    std::unique_ptr<Tv2dObject> GetQueryResult() override;
    void KeyDown(TObject* sender, int& key, TShiftState shift) override;
    void FillPopupMenu(TToolPopupMenu& menu) override;

    void SetFreePoints(bool on) noexcept { fFreePoints = on; }
    bool GetFreePoints() const noexcept { return fFreePoints; }
    void TogglePickMode(int mode);
    void SetPickMode(int mode, bool on);
    // The snap flags of the query that go with the pick modes on.
    static uint8_t PickSnapFlags();

private:
    bool fFreePoints = false;
    TtlModeButtonsOption* fOption = nullptr;
};

// The status prefix and cursor of a snap result kind.
struct TtlSnapKindInfo
{
    const char* Prefix;
    int Cursor; // -1: unchanged
};
TtlSnapKindInfo SnapKindInfo(int kind);

} // namespace sy
