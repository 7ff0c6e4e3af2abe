#pragma once
// Wall reference joints: where a wall reference meets a real wall of the
// same floor. The reference (adjacent object 0) never changes; the joint
// works on the wall (adjacent object 1) through the recipe of its code, so
// that a wall placed against a reference can get the corner the referenced
// wall itself has there. End joints join an end of each (corners); cross
// joints the end of one against the face of the other (T) or two crossing
// shells (X).

#include "Relations/Connectors/relConnectors.h"
#include "Relations/WallReferences/relWallRefJointRecipes.h"
#include "Root/wRelations.h"
#include "Views/visPainters.h"

#include <memory>
#include <string>
#include <vector>

namespace sy
{

class TgeoInterlock2D;
class TspFilerHierarchy;
class TrelWallReference;
class TWall;

// The captions of the reference joint codes.
std::string RefJointCodeText(int code);
// Meeting kind 0 end, 1 tee, anything else crossing; -1 for a text no code
// of that kind has.
int RefJointCodeFromText(int meetingKind, const std::string& text);
int RefJointTwinCode(int code);
uint8_t RefJointConnectorKind(int code);

class TrelWallRefJoint : public TrelWallConnector
{
    SY_CLASS(TrelWallRefJoint, TrelWallConnector)
public:
    TrelWallRefJoint();
    ~TrelWallRefJoint() override;

    // --- inherited ---
    void AssignFrom(TwObject* source) override;
    void GetDescription(std::string& text) override;
    void Initialize() override;
    void ReceiveMessage(TMessage* message) override;
    void Release(TObject* cause, bool stillComplete) override;
    void Apply(TObject* cause) override;
    bool IsOfSameKind(TrelRule* rule) override;
    int GetRulePriority() override { return 300; }
    bool Check() override;
    bool IsInEffect() override { return IsAngleSufficient(); }
    int GetJointCode() override;
    void SetJointCode(int code) override;
    uint8_t GetConnectorKind() override { return RefJointConnectorKind(GetJointCode()); }
    void UpdateJoint() override {}
    void GetFirstWallName(std::string& text) override;
    void GetSecondWallName(std::string& text) override;
    bool GetInterlockFlag() override { return InterlockFlag; }
    void SetInterlockFlag(bool value) override { InterlockFlag = value; }
    std::unique_ptr<TrelConnectionTie> CreateTie() override;
    std::unique_ptr<TrelConnectedPair> CreatePair(int code) override;
    void FillJointTexts(int side, std::vector<std::string>& items) override;
    void SetJointByText(int side, const std::string& text) override;
    void GetJointText(int side, std::string& text) override;
    std::unique_ptr<TrelConnectionContext> CreateContext() override;

    // --- introduced ---
    virtual bool IsEndJoint() = 0;
    virtual bool CanApply() { return true; }
    virtual void DetermineJointKind() {}
    virtual bool JoinsAtStart(TObject*) { return false; }
    virtual bool JoinsAtEnd(TObject*) { return false; }
    virtual bool IsTwinOf(TrelWallRefJoint* joint);

    void SetObjects(TrelWallReference* reference, TWall* wall);
    TrelWallReference* GetReference() const;
    TWall* GetWall() const;
    bool IsAngleSufficient();
    double GetDefaultGap(int code);
    TgeoInterlock2D* FindMatchingInterlock(double tolerance);
    double GetContactDistance();
    void PaintJoint(Tv2dViewManager& manager, TObject* owner);
    TrelWallRefJointRecipe* GetRecipe() const { return fRecipe.get(); }
    // The reader's path: the recipe of a stored code, when it is one of this
    // joint's family; a code of the other family is no recipe.
    void LoadCode(int code);
    // Sets the recipe up with the joint's gaps; false without recipe.
    bool SetUpRecipe();

    double Gap = 0;
    double Gap2 = 0;
    bool InterlockFlag = true;

protected:
    // The finders' start value by the wall-joint options' default rules.
    void SetCreationGap(bool endJoint);
    void StopObservingReference();
    std::unique_ptr<TrelWallRefJointRecipe> fRecipe;
};

class TrelWallRefEndJoint : public TrelWallRefJoint
{
    SY_CLASS(TrelWallRefEndJoint, TrelWallRefJoint)
public:
    void AssignFrom(TwObject* source) override;
    void Initialize() override;
    void RestoreMemento() override;
    std::vector<int> GetJointCodes() override { return {9, 0, 13, 12, 1, 2}; }
    TObject* GetEndPartner(TObject* object, int& end) override;
    uint8_t GetMeetingKind() override { return 0; }
    bool IsEndJoint() override { return true; }
    bool CanApply() override;
    void DetermineJointKind() override;
    bool JoinsAtStart(TObject* wall) override;
    bool JoinsAtEnd(TObject* wall) override;
    bool IsTwinOf(TrelWallRefJoint* joint) override;

    int GetEnd(int index) const { return index == 0 ? Ends[0] : Ends[1]; }
    bool EndReachesBeyond();

    // Ends[0] the reference's meeting end, Ends[1] the wall's (0 start, 1 end).
    int Ends[2] = {0, 0};
};

class TrelWallRefCrossJoint : public TrelWallRefJoint
{
    SY_CLASS(TrelWallRefCrossJoint, TrelWallRefJoint)
public:
    void AssignFrom(TwObject* source) override;
    void Initialize() override;
    void RestoreMemento() override;
    std::vector<int> GetJointCodes() override;
    TObject* GetEndPartner(TObject* object, int& end) override;
    TObject* GetPassingPartner(TObject* object) override;
    uint8_t GetMeetingKind() override { return IsCrossing() ? 2 : 1; }
    bool IsEndJoint() override { return false; }
    void DetermineJointKind() override;
    bool IsTwinOf(TrelWallRefJoint* joint) override;

    bool IsTee() const;
    bool IsCrossing() const;
    double GetMidLineParameter(bool onWall);
    // 0 start, 1 end, -1 none.
    int GetReferenceStemEnd();

    bool StemIsReference = false;
    int StemEnd = 0;
    // 0 T with the wall ending, 11 T with the reference ending, 1 X.
    int CrossKind = 0;
};

class TrelWallRefEndJointFinder : public TrelRuleFinder
{
public:
    TrelWallRefEndJointFinder();
    std::unique_ptr<TrelRule> Find(TObject* first, TObject* second) override;
};

class TrelWallRefCrossJointFinder : public TrelRuleFinder
{
public:
    TrelWallRefCrossJointFinder();
    std::unique_ptr<TrelRule> Find(TObject* first, TObject* second) override;
};

class TrelWallRefJointPainter : public TvisPainter
{
    SY_CLASS(TrelWallRefJointPainter, TvisPainter)
public:
    explicit TrelWallRefJointPainter(const TClassInfo& jointClass);
    void PaintObject(TObject* object, Tv2dViewManager& viewManager, TObject* owner, TvisPainterList& list) override;
};

constexpr uint32_t kRefJointGapTag = 0x10000003;
constexpr uint32_t kRefJointCodeTag = 0x10000000;
constexpr uint32_t kRefJointFlagTag = 0x10000002;
constexpr uint32_t kRefJointGap2Tag = 0x10000022;
constexpr uint32_t kRefJointEndsTag = 0x10000000;
constexpr uint32_t kRefJointStemTag = 0x10000000;
constexpr uint32_t kRefJointStemIsRefTag = 0x10000001;
constexpr uint32_t kRefJointCrossFlagTag = 0x10000002;

class TrelWallRefJointReader : public TrelRuleReader
{
    SY_CLASS(TrelWallRefJointReader, TrelRuleReader)
public:
    TrelWallRefJointReader();
    using TrelRuleReader::TrelRuleReader;
    bool ReadData(TspDataBlock& block, TObject* object) override;
    bool ReadReferences(TspRefBlock&, TObject*) override { return false; }
};

class TrelWallRefJointWriter : public TrelRuleWriter
{
    SY_CLASS(TrelWallRefJointWriter, TrelRuleWriter)
public:
    TrelWallRefJointWriter();
    using TrelRuleWriter::TrelRuleWriter;
    void Write(TObject* object) override;
};

class TrelWallRefEndJointReader : public TrelWallRefJointReader
{
    SY_CLASS(TrelWallRefEndJointReader, TrelWallRefJointReader)
public:
    TrelWallRefEndJointReader();
    bool ReadData(TspDataBlock& block, TObject* object) override;
};

class TrelWallRefEndJointWriter : public TrelWallRefJointWriter
{
    SY_CLASS(TrelWallRefEndJointWriter, TrelWallRefJointWriter)
public:
    TrelWallRefEndJointWriter();
    void Write(TObject* object) override;
};

class TrelWallRefCrossJointReader : public TrelWallRefJointReader
{
    SY_CLASS(TrelWallRefCrossJointReader, TrelWallRefJointReader)
public:
    TrelWallRefCrossJointReader();
    bool ReadData(TspDataBlock& block, TObject* object) override;
};

class TrelWallRefCrossJointWriter : public TrelWallRefJointWriter
{
    SY_CLASS(TrelWallRefCrossJointWriter, TrelWallRefJointWriter)
public:
    TrelWallRefCrossJointWriter();
    void Write(TObject* object) override;
};

// The floor's watch over its reference joints ("REL_WALL_REF_RELATION",
// priority 102): it observes every reference joint added to the floor, so
// that twin joints (two references laid crosswise on each other's walls)
// could take each other's codes. The reference options keep that twin
// switch off: its rebuild and its messages change nothing.
class TrelWallRefJointRelation : public TwRelation
{
    SY_CLASS(TrelWallRefJointRelation, TwRelation)
public:
    explicit TrelWallRefJointRelation(TwObject* floor);
    ~TrelWallRefJointRelation() override;

    // TUpdateLockable: only its own count
    void BeginUpdate() override { Lock(); }
    void EndUpdate() override { Unlock(); }
    // TwRelation
    void ObjectAdded(TwObject* object) override;
    void Rebuild() override;
    void Notify(TMessage* message) override;
    bool IsPersistent() override { return false; }

    // The relation of a floor, none without one.
    static TrelWallRefJointRelation* Of(TwObject* floor);
};

class TrelWallRefJointRelationBuilder : public TwRelationBuilder
{
public:
    TrelWallRefJointRelationBuilder();
    std::unique_ptr<TwRelation> CreateRelation(TwObject* object) override;
};

void RegisterWallRefJoints(TspFilerHierarchy& hierarchy);

} // namespace sy
