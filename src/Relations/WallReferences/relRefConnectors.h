#pragma once
// Reference connectors: where two wall references meet, the connector shows
// which joint their walls form there (butt either way, mitre, interlocks),
// detected from the references' geometry and interlocks, through the
// connection rule of that kind: its grip points and, when the joint options
// ask for it, the two axes. It never changes a shell.

#include "Relations/Connectors/relConnectors.h"
#include "Views/visPainters.h"

#include <memory>
#include <string>
#include <vector>

namespace sy
{

class TrelConnectedWalls;
class TrelConnectionRule;
class TrelWallReference;
class TspFilerHierarchy;

class TrelRefConnector : public TrelWallConnector
{
    SY_CLASS(TrelRefConnector, TrelWallConnector)
public:
    TrelRefConnector();
    ~TrelRefConnector() override;

    // --- inherited ---
    void GetDescription(std::string& text) override;
    bool IsSatisfied() override;
    void Release(TObject* cause, bool stillComplete) override;
    void Apply(TObject* cause) override;
    void StoreMemento() override {}
    int GetRulePriority() override { return 301; }
    bool Check() override;
    bool IsInEffect() override { return IsAngleSufficient(); }
    int GetJointCode() override { return -1; }
    void SetJointCode(int) override {}
    uint8_t GetConnectorKind() override;
    void UpdateJoint() override {}
    void GetFirstWallName(std::string& text) override;
    void GetSecondWallName(std::string& text) override;
    bool GetInterlockFlag() override { return true; }
    std::unique_ptr<TrelConnectionTie> CreateTie() override;
    std::unique_ptr<TrelConnectedPair> CreatePair(int code) override;
    std::vector<int> GetJointCodes() override { return {}; }
    void SetJointByText(int, const std::string&) override {}
    uint8_t GetMeetingKind() override;
    std::unique_ptr<TrelConnectionContext> CreateContext() override;

    // --- own ---
    void SetReferences(TrelWallReference* a, TrelWallReference* b);
    TrelWallReference* GetFirstReference() const;
    TrelWallReference* GetSecondReference() const;
    TrelConnectionContext& RefreshContext();
    // The connection rule of the detected joint; none when there is none.
    std::unique_ptr<TrelConnectionRule> GetConnectionRule();
    void DropCaches();
    bool IsAngleSufficient();
    void PaintJoint(Tv2dViewManager& manager, TObject* owner);

private:
    TrelConnectedWalls* ConnectedWalls();

    std::unique_ptr<TrelConnectionContext> fContext;
    std::unique_ptr<TrelConnectedWalls> fConnectedWalls;
};

class TrelRefJointFinder : public TrelWallJointFinder
{
public:
    TrelRefJointFinder();
    std::unique_ptr<TrelRule> Find(TObject* first, TObject* second) override;
    static std::unique_ptr<TrelRefConnector> FindConnector(TrelWallReference* a, TrelWallReference* b);
    // Whether the wall of the reference carries a mitre at that end.
    static bool HasMitre(TrelWallReference* reference, int end);
};

class TrelRefConnectorPainter : public TvisPainter
{
    SY_CLASS(TrelRefConnectorPainter, TvisPainter)
public:
    TrelRefConnectorPainter();
    void PaintObject(TObject* object, Tv2dViewManager& viewManager, TObject* owner, TvisPainterList& list) override;
};

class TrelRefConnectorReader : public TrelRuleReader
{
    SY_CLASS(TrelRefConnectorReader, TrelRuleReader)
public:
    TrelRefConnectorReader();
    bool ReadData(TspDataBlock&, TObject*) override { return false; }
    bool ReadReferences(TspRefBlock&, TObject*) override { return false; }
};

class TrelRefConnectorWriter : public TrelRuleWriter
{
    SY_CLASS(TrelRefConnectorWriter, TrelRuleWriter)
public:
    TrelRefConnectorWriter();
    void Write(TObject*) override {}
};

void RegisterRefConnectors(TspFilerHierarchy& hierarchy);

} // namespace sy
