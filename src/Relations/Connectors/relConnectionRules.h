#pragma once
// The data of one connection between two shell objects: their shells and
// interlock lists (their own, or private copies), the end offsets handed to
// the shells, the interlock flag, the meeting type in the context numbering
// (end meetings 0 start/start, 1 end/end, 2 start/end, 3 end/start; 4 to 7
// tees; 8 crossing; 9 none) and where the two axes cross.

#include "Geometry2D/geoPoint2D.h"
#include "Model/modShellObjects.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace sy
{

class ImodShellObject;
class TgeoInterlockList2D;
class TgeoShell2D;
class TObject;
class TrelConnectedPair;
class TrelConnectionTie;
class TgeoPolygon2D;
class Tv2dViewManager;
class TrelWallConnector;

class TrelConnectionContext
{
public:
    // A context on the objects' own shells and interlock lists.
    TrelConnectionContext(TObject* firstObject, double firstOffset, TObject* secondObject, double secondOffset,
                          uint8_t interlockFlag, TrelWallConnector* connector);
    // An empty context owning a fresh shell and interlock list per side.
    TrelConnectionContext();
    ~TrelConnectionContext();
    TrelConnectionContext(const TrelConnectionContext&) = delete;
    TrelConnectionContext& operator=(const TrelConnectionContext&) = delete;

    void Assign(const TrelConnectionContext& source);
    std::unique_ptr<TrelConnectionContext> Clone() const;
    void ClearConnections();

    TObject* GetFirstObject() const;
    TObject* GetSecondObject() const;
    TrelWallConnector* GetConnector() const { return Connector; }
    int GetFirstEnd() const;
    int GetSecondEnd() const;
    ImodShellObject* GetFirstShellObject() const;
    ImodShellObject* GetSecondShellObject() const;
    bool IsValid() const;
    bool AppliesTo(int side) const;
    // The joint the two objects already form (codes of the connected walls);
    // 19 when their axes are too close to parallel to join.
    uint8_t DetectJoint() const;

    TgeoPoint2D MeetingPoint{0, 0};
    TrelWallConnector* Connector = nullptr;
    bool OwnsShells = false;
    double FirstParam = 1e10;
    double SecondParam = 1e10;
    uint8_t MeetingType = 9;
    TgeoInterlockList2D* FirstInterlocks = nullptr;
    TgeoInterlockList2D* SecondInterlocks = nullptr;
    TgeoShell2D* FirstShell = nullptr;
    TgeoShell2D* SecondShell = nullptr;
    double FirstOffset = 0;
    double SecondOffset = 0;
    uint8_t InterlockFlag = 0;

private:
    void Classify();
    void FreeCopies();
    // kept by registry id, so that a freed object reads as none
    TmodWeakRef fFirst;
    TmodWeakRef fSecond;
};

// One way of working a joint into the two shells of a context: butt joints
// (one side cut back, the other running through), the mid-axis mitre or
// interlocks. Stateless; everything of one connection is in the context.
class TrelConnectionRule
{
public:
    virtual ~TrelConnectionRule() = default;
    TrelConnectionRule() = default;
    TrelConnectionRule(const TrelConnectionRule&) = delete;
    TrelConnectionRule& operator=(const TrelConnectionRule&) = delete;

    virtual bool IsAngleSufficient(const TrelConnectionContext& context) const;
    virtual void Apply(TrelConnectionContext& context) const = 0;
    virtual std::unique_ptr<TrelConnectionTie> CreateTie(const TrelConnectionContext& context) const;
    // Axis-parallel square around the meeting point, half side 1.5 x the
    // thicker shell; none without a meeting point.
    virtual std::unique_ptr<TgeoPolygon2D> GetConnectionArea(const TrelConnectionContext& context) const;
    // Where the two mid lines cross; none when they are parallel.
    virtual std::unique_ptr<TgeoPoint2D> GetMeetingPoint(const TrelConnectionContext& context) const;
    // The joint built on copies of the context's shells.
    virtual std::unique_ptr<TrelConnectedPair> CreatePair(const TrelConnectionContext& context) const;
    // 1 first side cut back, 2 second side cut back, 3 mitre or interlock.
    virtual int GetTieKind() const { return 3; }
    virtual std::vector<TgeoPoint2D> GetGripPoints(const TrelConnectionContext& context) const;
    virtual void PaintConnectionArea(const TrelConnectionContext& context, Tv2dViewManager& manager,
                                     TObject* owner) const;
    virtual void PaintGrips(const TrelConnectionContext& context, Tv2dViewManager& manager, TObject* owner) const;
};

// End meetings: the first side butts against the second's near face with
// its offset, the second runs through to the first's far face.
class TrelETorpid0Rule : public TrelConnectionRule
{
public:
    void Apply(TrelConnectionContext& context) const override;
    int GetTieKind() const override { return 1; }
    std::vector<TgeoPoint2D> GetGripPoints(const TrelConnectionContext& context) const override;
};

class TrelETorpid1Rule : public TrelConnectionRule
{
public:
    void Apply(TrelConnectionContext& context) const override;
    int GetTieKind() const override { return 2; }
    std::vector<TgeoPoint2D> GetGripPoints(const TrelConnectionContext& context) const override;
};

// Tees: the ending side butts; a passed side gets a cut-only inner
// interlock where the other runs into it.
class TrelTTorpid0Rule : public TrelConnectionRule
{
public:
    void Apply(TrelConnectionContext& context) const override;
    int GetTieKind() const override { return 1; }
    std::vector<TgeoPoint2D> GetGripPoints(const TrelConnectionContext& context) const override;
};

class TrelTTorpid1Rule : public TrelConnectionRule
{
public:
    void Apply(TrelConnectionContext& context) const override;
    int GetTieKind() const override { return 2; }
    std::vector<TgeoPoint2D> GetGripPoints(const TrelConnectionContext& context) const override;
};

// Crossings: one side is cut where the other passes.
class TrelXTorpid0Rule : public TrelConnectionRule
{
public:
    void Apply(TrelConnectionContext& context) const override;
    int GetTieKind() const override { return 1; }
    std::vector<TgeoPoint2D> GetGripPoints(const TrelConnectionContext& context) const override;
};

class TrelXTorpid1Rule : public TrelConnectionRule
{
public:
    void Apply(TrelConnectionContext& context) const override;
    int GetTieKind() const override { return 2; }
    std::vector<TgeoPoint2D> GetGripPoints(const TrelConnectionContext& context) const override;
};

// Both sides cut on the line through the axes' crossing that halves the
// angle between them.
class TrelMidAxisRule : public TrelConnectionRule
{
public:
    void Apply(TrelConnectionContext& context) const override;
};

// Interlocks in alternating layers; rule 0 starts the first side's end
// interlock on the second layer, rule 1 on the first.
class TrelInterlock0Rule : public TrelConnectionRule
{
public:
    void Apply(TrelConnectionContext& context) const override;
};

class TrelInterlock1Rule : public TrelConnectionRule
{
public:
    void Apply(TrelConnectionContext& context) const override;
};

// Grip points of a joint as round or square points (the "Rules.WallJoints"
// grip settings) on top of the view, pick priority 1000, level 100.
void PaintJointGrips(const std::vector<TgeoPoint2D>& points, Tv2dViewManager& manager, TObject* owner);
// The interlocked outline of the shell, cut loop by loop to the area, as
// closed, not pickable polylines on top of the view with the
// connection-area crayon.
void PaintConnectionOutline(const TgeoShell2D& shell, TgeoInterlockList2D& interlocks,
                            const TgeoPolygon2D& area, Tv2dViewManager& manager, TObject* owner);

// The rule for a context meeting type and a connector kind (0, 1 butt
// joints, 2 mid axis, 3 and 4 interlocks); none for other kinds and for
// butt joints without a meeting.
std::unique_ptr<TrelConnectionRule> CreateConnectionRule(uint8_t meetingType, uint8_t kind);

// The context numbering of a shell meeting type (end meetings 1 and 2 and
// their neighbours differ; tees and crossings are the same).
uint8_t ContextMeetingType(uint8_t shellType);

} // namespace sy
