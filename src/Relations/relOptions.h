#pragma once
// The settings of the relations under "Rules": rule search, wall joints
// (default joint kinds, gaps per project country, tolerances), wall mitres,
// references, and the appearance of connection grips and axes. Lengths are
// entered in millimetres and answered in metres, angles entered in degrees
// and kept in radians.

#include "Options/optClusters.h"
#include "Options/optEntries.h"
#include "v2d/Attribs/v2dColors.h"

#include <memory>
#include <string>
#include <vector>

namespace sy
{


// The joint-kind texts that default rules are compared with.
namespace relText
{
constexpr const char* TorpidClear = "Stumpf licht";
constexpr const char* ThickerThrough = "Dickere Wand durchgehend";
constexpr const char* ThickerButts = "Dickere Wand stumpf licht";
constexpr const char* MidAxis = "Mittenhalbierende";
constexpr const char* Interlocked = "Verzahnt";
} // namespace relText

// A combo of fixed items whose clone keeps the class.
class TrelFixedComboEntry : public ToptComboEntry
{
    SY_CLASS(TrelFixedComboEntry, ToptComboEntry)
public:
    TrelFixedComboEntry(std::string name, std::vector<std::string> items, int32_t defaultIndex);
    void FillItems() override {}
};

#define SY_REL_COMBO(Class)                                                                                  \
    class Class : public TrelFixedComboEntry                                                                 \
    {                                                                                                        \
        SY_CLASS(Class, TrelFixedComboEntry)                                                                 \
    public:                                                                                                  \
        explicit Class(std::string name);                                                                    \
        std::unique_ptr<ToptEntry> Clone() const override;                                                   \
    };
SY_REL_COMBO(TrelEndJointEntry)
SY_REL_COMBO(TrelCrossJointEntry)
SY_REL_COMBO(TrelGripShapeEntry)
SY_REL_COMBO(TrelSelectionModeEntry)
SY_REL_COMBO(TrelGapSettingModeEntry)
#undef SY_REL_COMBO

// Base of the rule clusters with connection grips and axes.
class TrelOptions : public ToptSYNotificationCluster
{
    SY_CLASS(TrelOptions, ToptSYNotificationCluster)
public:
    explicit TrelOptions(const std::string& name, TAccessControl* control = nullptr);
    ~TrelOptions() override;

    void DefineEntries() override;
    void BuildPages(ToptPageDescriptions& pages) override;
    void NotifyClient(TObject* client) override;
    void Reload(bool notify) override;
    virtual void DefineGripColors() {}
    virtual void AddPageOptions(ToptPageDescription&) {}

    std::string GetConnectionAreaCrayon() const;
    double GetConnectionAreaSize() const;
    bool GetDepictAxes() const;
    int32_t GetGripSize() const;
    bool IsGripRound() const;
    // The colour of a variant (0 normal, 1 selected, 2 pale).
    TColorRef GetGripColor(int variant) const { return GripColor->GetColor(variant); }
    TColorRef GetAxesColor(int variant) const { return AxesColor->GetColor(variant); }
    // The grip fill and axis line crayons, defined from the colours on every
    // reload under the names below (the painters resolve them by name).
    void DefineCrayons() const;
    std::string GripCrayonName() const { return "REL_" + fName + "_GRIP_CRYN"; }
    std::string AxesCrayonName() const { return "REL_" + fName + "_AXES_CRYN"; }

    std::unique_ptr<Tv2dColor> GripColor;
    std::unique_ptr<Tv2dColor> AxesColor;

protected:
    std::string fName;
    // The working group's entry of that name (as FindEntry), remembered by
    // its place: a remembered entry is answered only while the group still
    // holds that very entry there under that name, so groups whose entries
    // were replaced or reordered are searched again.
    ToptEntry* KnownEntry(const char* key) const;
    bool Bool(const char* key, bool fallback) const;
    double Double(const char* key, double fallback) const;
    int32_t Integer(const char* key, int32_t fallback) const;
    std::string ComboText(const char* key, const TClassInfo& cls) const;

private:
    struct TKnownEntry
    {
        std::string Key;
        int Index;
        ToptEntry* Entry;
        // the text the key was last asked with (the getters pass literals)
        const char* Asked;
    };
    mutable std::vector<TKnownEntry> fKnown;
};

class TrelCommonOptions : public ToptSYCluster
{
    SY_CLASS(TrelCommonOptions, ToptSYCluster)
public:
    explicit TrelCommonOptions(TAccessControl* control = nullptr);
    ~TrelCommonOptions() override;
    static TrelCommonOptions& Instance();
    void DefineEntries() override;
    void BuildPages(ToptPageDescriptions& pages) override;
    // Metres.
    double GetApproachDistance() const;
    bool GetAbsPosChildren() const;
};

class TrelWallJointOptions : public TrelOptions
{
    SY_CLASS(TrelWallJointOptions, TrelOptions)
public:
    explicit TrelWallJointOptions(TAccessControl* control = nullptr);
    ~TrelWallJointOptions() override;
    static TrelWallJointOptions& Instance();
    static TrelWallJointOptions* InstanceIfAny() noexcept;

    void DefineEntries() override;
    void DefineGripColors() override;
    void AddPageOptions(ToptPageDescription& page) override;

    bool KeepsGapOnKindChange() const;
    double GetMinimumEnclosedAngle() const;
    double GetApproachDistance() const;
    std::string GetDefaultEndRuleText() const;
    std::string GetDefaultCrossRuleText() const;
    int32_t GetDefaultCrossRuleIndex() const;
    bool GetDetermineRefJoint() const;
    double GetRefJointTolerance() const;
    double GetMinCollisionDistance() const;
    bool GetAdjustToGrid() const { return false; }
    double GetGridSize() const;
    double GetMaxGap() const;
    double GetMinMiterAngle() const;
    double GetMaxIntrusion() const;
    bool GetCopyGaps() const;
    static bool IsCountryCode(const std::string& code);
    bool IsThickerWallDefault() const;
    // Metres: the gap of the default rule for the project's country.
    double GetDefaultGap(bool isEndJoint, const std::string& country) const;
    // Metres: a gap entry for the country (the plain key without a known one).
    double GetGap(const std::string& baseKey, const std::string& country) const;

    // While a hold of the options lives, the answers a floor's rebuild asks
    // for at every joint (gap mode, enclosed angle, approach distance,
    // collision distance, intrusion) are those of when the outermost hold
    // began: nothing changes options while a floor rebuilds. Holds nest; a
    // hold without options holds nothing.
    class THold
    {
    public:
        THold();
        ~THold();
        THold(const THold&) = delete;
        THold& operator=(const THold&) = delete;

    private:
        TrelWallJointOptions* fOptions;
    };

private:
    bool ReadKeepsGapOnKindChange() const;
    double ReadMinimumEnclosedAngle() const;
    double ReadApproachDistance() const;
    double ReadMinCollisionDistance() const;
    double ReadMaxIntrusion() const;

    struct THeld
    {
        bool KeepsGap = true;
        double MinimumEnclosedAngle = 0, ApproachDistance = 0, MinCollisionDistance = 0, MaxIntrusion = 0;
    };
    int fHolds = 0;
    THeld fHeld;
};

class TrelWallMitreOptions : public TrelOptions
{
    SY_CLASS(TrelWallMitreOptions, TrelOptions)
public:
    explicit TrelWallMitreOptions(TAccessControl* control = nullptr);
    ~TrelWallMitreOptions() override;
    static TrelWallMitreOptions& Instance();

    void DefineEntries() override;
    void DefineGripColors() override;
    void AddPageOptions(ToptPageDescription& page) override;
    void Reload(bool notify) override;

    double GetMinimumMitreAngle() const;
    int32_t GetAngleTextHeight() const;
    double GetJointGap() const;
    bool GetDepictAngles() const;
    bool GetCopyMiters() const;

    std::unique_ptr<Tv2dColor> AngleColor;
};

class TrelReferenceOptions : public ToptSYCluster
{
    SY_CLASS(TrelReferenceOptions, ToptSYCluster)
public:
    explicit TrelReferenceOptions(TAccessControl* control = nullptr);
    ~TrelReferenceOptions() override;
    static TrelReferenceOptions& Instance();

    void DefineEntries() override;
    void BuildPages(ToptPageDescriptions& pages) override;
    void Reload(bool notify) override;
    // Defines "REL_REFERED_CRYN" and "REL_REFERENCE_CRYN" from the colours.
    void UpdateCrayons();

    double GetFrameMargin() const;
    bool GetShowReferences() const;
    static std::string GetReferedCrayonName() { return "REL_REFERED_CRYN"; }
    static std::string GetReferenceCrayonName() { return "REL_REFERENCE_CRYN"; }

    std::unique_ptr<Tv2dColor> ReferedFrameColor;
    std::unique_ptr<Tv2dColor> ReferenceFrameColor;
};

// Section captions, module crayons and the four clusters.
void RegisterRelationOptions();
void ReleaseRelationOptions();

} // namespace sy
