#pragma once
// "Tools.Settings": the screen tolerances of picking and snapping, the grip
// size, the snap display and, in memory only, the snap and pick modes the
// user switched. Values read from an ini file or the registry are held to
// the ranges their editors allow.

#include "Options/optClusters.h"
#include "Options/optEntries.h"
#include "v2d/Attribs/v2dColors.h"

#include <array>
#include <memory>

namespace sy
{

// The combo of the snap-area display: "<Kein>", "Kreisförmig", "Rechteckig".
class TtlSnapAreaEntry : public ToptFixedComboEntry<TtlSnapAreaEntry>
{
    SY_CLASS(TtlSnapAreaEntry, ToptComboEntry)
public:
    explicit TtlSnapAreaEntry(std::string name);
};

// The combo of the cross hair: "<Kein>", "Auf Cursor", "Auf gefangenen Punkt".
class TtlCrossHairEntry : public ToptFixedComboEntry<TtlCrossHairEntry>
{
    SY_CLASS(TtlCrossHairEntry, ToptComboEntry)
public:
    explicit TtlCrossHairEntry(std::string name);
};

class TtlToolSettings : public ToptSYCluster
{
    SY_CLASS(TtlToolSettings, ToptSYCluster)
public:
    static constexpr int SnapModeCount = 7;
    static constexpr int PickModeCount = 5;

    explicit TtlToolSettings(TAccessControl* control = nullptr);
    ~TtlToolSettings() override;
    // The one created by the module start; none before.
    static TtlToolSettings* Instance();
    // The instance, created in the program's option base when missing.
    static TtlToolSettings& Get();
    static void SetInstance(TtlToolSettings* settings);

    void DefineEntries() override;
    void Reload(bool notify) override;
    void BuildPages(ToptPageDescriptions& pages) override;

    int GetGripSize() const;
    int GetSnapRadius() const;
    int GetFreeSnapRadius() const;
    int GetPickRadius() const;
    bool GetStickySnap() const { return GetBoolean("StickySnap"); }
    bool GetStickyPick() const { return GetBoolean("StickyPick"); }
    bool GetDisplayCoords() const { return GetBoolean("DisplayCoords"); }
    bool GetAutoFillControls() const { return GetBoolean("AutoFillControls"); }
    // 0 none, 1 circle, 2 square.
    int GetSnapArea() const;
    // 0 none, 1 at the cursor, 2 at the snapped point.
    int GetCrossHair() const;
    TColorRef GetSnapColor() const;
    TColorRef GetCrossHairColor() const;

    bool GetSnapMode(int mode) const;
    void SetSnapMode(int mode, bool on);
    void ResetSnapModes() { fSnapModes.fill(true); }
    bool GetPickMode(int mode) const;
    void SetPickMode(int mode, bool on);
    void ResetPickModes() { fPickModes.fill(true); }

private:
    int Ranged(const char* entry, int low, int high, int fallback) const;
    std::unique_ptr<Tv2dColor> fSnapColor;
    std::unique_ptr<Tv2dColor> fCrossHairColor;
    std::array<bool, SnapModeCount> fSnapModes{};
    std::array<bool, PickModeCount> fPickModes{};
};

// The snap modes: caption, key and the drawing engine's query flag.
struct TtlSnapModeInfo
{
    const char* Caption;
    int Key;
    int Image; // mode 5: the image the module start added for it, else -1
    uint8_t QueryFlag;
};
const TtlSnapModeInfo& SnapModeInfo(int mode);
const TtlSnapModeInfo& PickModeInfo(int mode);
// The index of the image "ORTHOSNAP" in the tool actions' image list, which
// mode 5 shows (-1: none).
void SetOrthoSnapImage(int index);

} // namespace sy
