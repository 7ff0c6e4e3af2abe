#pragma once
// Wall connectors: the rules between exactly two shell objects whose shells
// are joined (wall joints, reference joints, reference connectors). They share
// a joint code with its German texts, the connector kind that picks a
// connection rule, the connected pair on which collisions are tested, the tie
// that painting and picking use, and whether a code is blocked on the floor.

#include "Relations/relFinders.h"
#include "Relations/relRules.h"

#include <memory>
#include <string>
#include <vector>

namespace sy
{

class TgeoShell2D;
class TrelConnectedPair;
class TrelConnectionContext;
class TrelConnectionTie;
struct TrelPairKey;

// Messages of wall connectors.
enum : uint32_t
{
    rmConnectorApplied = 0x70000001
};

class TrelWallConnector : public TrelRule
{
    SY_CLASS(TrelWallConnector, TrelRule)
public:
    virtual int GetJointCode() = 0;
    virtual void SetJointCode(int code) = 0;
    // 0 first side cut back, 1 second, 2 mitre, 3 and 4 interlocks, 19 none.
    virtual uint8_t GetConnectorKind() = 0;
    virtual void UpdateJoint() {}
    virtual void GetFirstWallName(std::string& text) { text.clear(); }
    virtual void GetSecondWallName(std::string& text) { text.clear(); }
    virtual bool GetInterlockFlag() { return false; }
    virtual void SetInterlockFlag(bool) {}
    virtual std::unique_ptr<TrelConnectionTie> CreateTie() = 0;
    // The pair the connector would make with the code; none when it cannot.
    virtual std::unique_ptr<TrelConnectedPair> CreatePair(int code) = 0;
    virtual std::vector<int> GetJointCodes() = 0;
    virtual TObject* GetEndPartner(TObject*, int& end)
    {
        end = -1;
        return nullptr;
    }
    virtual TObject* GetPassingPartner(TObject*) { return nullptr; }
    virtual int GetCrossingRole(TObject*, TObject*) { return 0; }
    virtual bool MatchesMemento(const class TrelConnectionMemento& memento);
    virtual void FillJointTexts(int side, std::vector<std::string>& items);
    virtual void SetJointByText(int side, const std::string& text);
    virtual void GetJointText(int side, std::string& text);
    // 0 end meeting, 1 tee, 2 crossing.
    virtual uint8_t GetMeetingKind() = 0;
    virtual std::unique_ptr<TrelConnectionContext> CreateContext() = 0;

    void AfterUndoStep() override;
    void ReceiveMessage(TMessage* message) override;
    bool IsSatisfied() override;
    int GetRequiredObjectCount() override { return 2; }
    void StoreMemento() override;
    bool ConflictsWith(TrelRule* rule) override;

    bool IsBlocked(int code);
    // The pair of the code: while a pair cache is open the cache holds it and
    // makes it once; otherwise it is made into holder. None when it cannot be
    // made.
    const TrelConnectedPair* GetPair(int code, std::unique_ptr<TrelConnectedPair>& holder);
    bool IsObjectSelected();
    static bool ClashesAtSharedEnd(const TrelConnectedPair& a, const TrelConnectedPair& b);
    // Whether the height ranges of the two objects are apart by more than
    // 0.0001; false unless both have a shell and a level.
    static bool LevelsApart(TObject* a, TObject* b);
    // The rules sharing an object with this one (as AppendNeighbourRules
    // finds them, in its order) and their registry ids. A floor's rebuild
    // asks at every check of the connector; the answer is kept while nothing
    // changed who observes what, no object left the registry and the
    // connector's objects are the same.
    void GetNeighbourRules(std::vector<TrelRule*>& rules, std::vector<uint32_t>& ids);

protected:
    // What the pair of the code is made from; false when the connector cannot
    // name it all (its pairs are then made anew each time).
    virtual bool GetPairKey(int, TrelPairKey&) { return false; }

private:
    // a rule that hands the question back must not recurse without end
    bool fAskingConflict = false;
    // the neighbour rules found last, kept in the connector (the observer
    // table and the registry are read through several blocks each)
    struct TNeighbourMemo
    {
        static constexpr int kRoom = 8;
        // none kept while negative
        int8_t Count = -1;
        uint32_t Ids[kRoom] = {};
        uint64_t ObserversAt = 0, RemovalsAt = 0;
        TObject* Objects[2] = {};
        TrelRule* Rules[kRoom] = {};
    } fNeighbours;
};

class TrelWallJointFinder : public TrelRuleFinder
{
public:
    using TrelRuleFinder::TrelRuleFinder;
    static bool IsJoinable(const TgeoShell2D& a, const TgeoShell2D& b);
};

// The shell of an object that offers one; none otherwise.
TgeoShell2D* ShellOf(TObject* object);
// [absolute level, absolute level + shell height]; false without level or shell.
bool HeightRangeOf(TObject* object, double& bottom, double& top);

} // namespace sy
