#pragma once
// Wall joints: where two walls meet in plan, the joint decides how their
// shells are joined: which wall runs through and which butts with a clear
// gap, both cut on the bisector, or interlocked in alternating brick layers.
// End joints join an end of each wall (L corners), cross joints the end of
// one wall against the face of the other (T) or two crossing walls (X). Each
// joint code has a recipe that reshapes the two shells; the joint owns the
// recipe of its current code as a cache.

#include "Relations/Connectors/relConnectors.h"

#include <memory>
#include <string>
#include <vector>

namespace sy
{

class TFloor;
class TmodShellObject;
class TrelWallJointRecipe;
class Tv2dViewManager;

class TrelWallJoint : public TrelWallConnector
{
    SY_CLASS(TrelWallJoint, TrelWallConnector)
public:
    TrelWallJoint();
    ~TrelWallJoint() override;

    // --- inherited ---
    void Relocate(const TspRelocationTable& table) override;
    void AssignFrom(TwObject* source) override;
    void GetDescription(std::string& text) override;
    void Initialize() override;
    void Release(TObject* cause, bool stillComplete) override;
    void Apply(TObject* cause) override;
    bool IsOfSameKind(TrelRule* rule) override;
    int GetRulePriority() override { return 100; }
    bool IsInEffect() override;
    int GetJointCode() override { return JointCode; }
    void SetJointCode(int code) override;
    uint8_t GetConnectorKind() override;
    void GetFirstWallName(std::string& text) override;
    void GetSecondWallName(std::string& text) override;
    bool GetInterlockFlag() override { return InterlockFlag; }
    void SetInterlockFlag(bool value) override { InterlockFlag = value; }
    std::unique_ptr<TrelConnectionTie> CreateTie() override;
    std::unique_ptr<TrelConnectedPair> CreatePair(int code) override;
    std::unique_ptr<TrelConnectionContext> CreateContext() override;

    // --- introduced ---
    virtual std::string GetTypeCaption() { return "Wandverbinder"; }
    virtual void SetGap(int side, double value);
    virtual TrelWallJointRecipe* GetRecipe();
    virtual void AfterApply() {}
    virtual bool IsEndJoint() = 0;
    virtual void ResetDefaults(TwObject* context);
    virtual bool SetShells(TwObject* a, TwObject* b);
    virtual bool JoinsAtStart(TObject*) { return false; }
    virtual bool JoinsAtEnd(TObject*) { return false; }
    virtual void PaintJoint(Tv2dViewManager& manager, TObject* owner);

    double GetGap(int side) const { return side != 0 ? Gap1 : Gap0; }
    // Appends the joint's own values its recipes read (ends, sides).
    virtual void AppendRecipeValues(std::vector<double>&) const {}
    TmodShellObject* GetShellObject(int index) const;
    bool HasBothShells() const { return GetShellObject(0) && GetShellObject(1); }
    bool IsJoinable();
    bool IsBelowMitreAngle();
    std::string GetCountryCode() const { return CountryCodeAbove(this); }
    static std::string CountryCodeAbove(const TwObject* object);
    void GetDefaultGaps(int code, double& gap0, double& gap1);
    bool SharesShellWith(const TrelWallJoint& other) const;
    bool HasShellInSamePlace(const TrelWallJoint& other) const;
    // Stored fields, set by the readers.
    void LoadCode(int32_t kind);
    void FreeRecipe();

    bool Fixed = false;
    int32_t JointCode = -1;
    double Gap0 = 0;
    double Gap1 = 0;
    bool InterlockFlag = true;

protected:
    bool GetPairKey(int code, TrelPairKey& key) override;

    std::unique_ptr<TrelWallJointRecipe> fRecipe;
    // the joint's change bracket, closed also when a step fails
    template <class F> void Changing(F&& change)
    {
        BeginChange(0);
        try
        {
            change();
        }
        catch (...)
        {
            EndChange();
            throw;
        }
        EndChange();
    }

private:
    // Makes the walls stop observing each other, unless this joint did so
    // last and nobody subscribed anywhere since (a floor's rebuild applies
    // every joint: the update manager's table was read for two walls that
    // no longer observed each other since the last rebuild).
    void UnsubscribeWalls(TObject* w0, TObject* w1);
    // the walls this joint last made stop observing each other, and the
    // update manager's change count right after
    TObject* fApartWalls[2] = {};
    uint64_t fApartAt = UINT64_MAX;
};

// Options of "Rules.WallJoints" with their defaults when the cluster is missing.
double JointApproachDistance();

constexpr uint32_t kJointCodeTag = 0x10000000;
constexpr uint32_t kJointFlagTag = 0x10000002;
constexpr uint32_t kJointGapTag = 0x10000003;

class TrelWallJointReader : public TrelRuleReader
{
    SY_CLASS(TrelWallJointReader, TrelRuleReader)
public:
    TrelWallJointReader();
    using TrelRuleReader::TrelRuleReader;
    bool ReadData(TspDataBlock& block, TObject* object) override;
    bool ReadReferences(TspRefBlock&, TObject*) override { return false; }
};

class TrelWallJointWriter : public TrelRuleWriter
{
    SY_CLASS(TrelWallJointWriter, TrelRuleWriter)
public:
    TrelWallJointWriter();
    using TrelRuleWriter::TrelRuleWriter;
    void Write(TObject* object) override;
};

} // namespace sy
