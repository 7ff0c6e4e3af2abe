#pragma once
// "Tools.Constraints": how constraints apply and when automatic help lines
// are drawn; "Tools.Depiction": the pens and text of constraints, help
// lines and measurements, turned into the crayons "TL_CONSTRAINT_CRYN",
// "TL_AUTOLINE_CRYN", "TL_DIMLINE_CRYN" and "TL_DIMTEXT_CRYN". Values from
// outside are held to the ranges their editors allow.

#include "Options/optClusters.h"
#include "Options/optEntries.h"
#include "Options/optPageDescriptions.h"
#include "Views/visColorOptions.h"
#include "v2d/Attribs/v2dColors.h"

#include <array>
#include <memory>
#include <string>

namespace sy
{

// One option of a tool cluster's page; colour options follow the screen
// colour schema.
ToptOptionDescription ToolOptionDescription(ToptEditorKind kind, std::string entry, const char* caption,
                                            const char* group, const char* sheet = "", double low = 0,
                                            double high = 0, const char* unit = "");
// A style entry of a tool cluster (0..high) as its editor stores it; a plain
// number is taken too, any other entry or none gives the fallback.
int ToolSettingsWord(const ToptCluster& cluster, const char* entry, int fallback, int high);

// The application mode of a constraint kind: "Werkzeugvorgabe" (the tool's
// default), "Immer einschalten", "Ausgeschaltet".
class TtlConstraintModeEntry : public ToptFixedComboEntry<TtlConstraintModeEntry>
{
    SY_CLASS(TtlConstraintModeEntry, ToptComboEntry)
public:
    explicit TtlConstraintModeEntry(std::string name);
};

class TtlConstraintSettings : public ToptSYCluster
{
    SY_CLASS(TtlConstraintSettings, ToptSYCluster)
public:
    explicit TtlConstraintSettings(TAccessControl* control = nullptr);
    ~TtlConstraintSettings() override;
    static TtlConstraintSettings& Get();
    static void SetInstance(TtlConstraintSettings* settings);
    void DefineEntries() override;
    void BuildPages(ToptPageDescriptions& pages) override;

    // 1 always on, 2 off, anything else: the tool's default (0).
    int GetOrthoApplicationMode() const;
    bool GetExtendEdges() const { return GetBoolean("ExtendEdges"); }
    bool GetExtendOrthogonal() const { return GetBoolean("ExtendOrthogonal"); }
    bool GetExtendPerpendicular() const { return GetBoolean("ExtendPerpendicular"); }
    // Milliseconds, 1..5000.
    int GetDelayTime() const;
    // Pixels, 1..100.
    int GetExtendRadius() const;
    bool GetUseAutoExtend() const { return GetBoolean("UseAutoExtend"); }
    bool GetKeepHelpLines() const { return GetBoolean("KeepHelpLines"); }
};

// Follows the colour schema of the screen colours: it registers with them
// when it is made and defines its crayons again whenever they change.
class TtlToolDepiction : public ToptSYCluster, public IvisColorClient
{
    SY_CLASS(TtlToolDepiction, ToptSYCluster)
public:
    enum TColorIndex
    {
        ciAutoLine,
        ciConstraintLine,
        ciDimText,
        ciDimLine,
        ciCount
    };
    explicit TtlToolDepiction(TAccessControl* control = nullptr);
    ~TtlToolDepiction() override;
    static TtlToolDepiction& Get();
    static void SetInstance(TtlToolDepiction* depiction);
    void DefineEntries() override;
    void BuildPages(ToptPageDescriptions& pages) override;
    void Reload(bool notify) override;
    void ColorsChanged() override { Apply(); }
    // Defines the four crayons from the current values.
    void Apply();

    TColorRef GetColor(TColorIndex index) const;
    // Pixels, 0..100.
    int GetWidth(const char* entry) const;
    // A pen style of the drawing engine (0..5), as the pen-style editor
    // stores it (or as a plain number).
    int GetStyle(const char* entry) const;
    // Pixels, 1..500.
    int GetDimTextHeight() const;

private:
    std::array<std::unique_ptr<Tv2dColor>, ciCount> fColors;
};

} // namespace sy
