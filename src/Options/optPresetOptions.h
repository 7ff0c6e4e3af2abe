#pragma once
// Presets for new walls ("Common.Preset") and the level display option
// ("Tools.Levels").

#include "Options/optClusters.h"
#include "Persistence/spWallInterfaces.h"

#include <string>

namespace sy
{

class TPresetOptions : public ToptSYNotificationCluster
{
    SY_CLASS(TPresetOptions, ToptSYNotificationCluster)

public:
    explicit TPresetOptions(TAccessControl* control = nullptr);
    ~TPresetOptions() override;

    // Created on first use in the application option root.
    static TPresetOptions& Instance();
    // The instance when it exists; never creates it (for clients leaving).
    static TPresetOptions* InstanceIfAny() noexcept;

    void DefineEntries() override;
    void BuildPages(ToptPageDescriptions& pages) override;
    void NotifyClient(TObject* client) override;

    void GetMaterialSystem(std::string& text) const { GetString("MaterialSystem", text); }
    void GetDefaultMaterial(std::string& text) const { GetString("DefaultMaterial", text); }
    double GetWallThickness() const { return GetDouble("WallThickness"); }
    double GetWallHeight() const { return GetDouble("WallHeight"); }
    bool GetBaseAsSegment() const { return GetBoolean("BaseAsSegment"); }
    bool GetUseShellMidAxes() const { return GetBoolean("UseShellMidAxes"); }
};

class TLevelOptions : public ToptSYCluster
{
    SY_CLASS(TLevelOptions, ToptSYCluster)

public:
    explicit TLevelOptions(TAccessControl* control = nullptr);
    ~TLevelOptions() override;

    static TLevelOptions& Instance();

    void DefineEntries() override;
    void BuildPages(ToptPageDescriptions& pages) override;
    bool GetAbsoluteLevels() const { return GetBoolean("AbsoluteLevels"); }
};

// Start code: trace line, captions, then the level and the preset options.
void RegisterPresetOptions();

} // namespace sy
