#pragma once
// Shell connectors: joint procedures that work on the two shells of a shell
// connection (two shell-bearing objects, their shells and interlock lists,
// where their axes cross and how they meet) rather than on a connection
// context. Each connector stands for one connector kind: butt joints with
// either side running through, single butt joints, both interlocks and the
// mid-axis mitre. It resolves which end offsets apply, works the joint into
// the shells, and gives the connection area and grip points. The registry
// keeps them in the order in which they are tried (lowest priority first).

#include "Geometry2D/geoPoint2D.h"
#include "Model/modShellObjects.h"
#include "Utils/utlRtti.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace sy
{

class TgeoInterlockList2D;
class TgeoPolygon2D;
class TgeoShell2D;
class TgeoStraightLine2D;
class TrelWall;
class Tv2dViewManager;

// Shell meeting types (as the connected walls number them): 0 start/start,
// 1 start/end, 2 end/start, 3 end/end; 4 and 5 the first side's start or
// end on the second's face; 6 and 7 the second's on the first's; 8
// crossing; 9 none.
class TrelShellConnection : public TObject
{
    SY_CLASS(TrelShellConnection, TObject)
public:
    // ownsCopies: work on clones of the objects' shells and interlock lists,
    // which the connection owns; otherwise on the objects' own.
    explicit TrelShellConnection(bool ownsCopies);
    ~TrelShellConnection() override;
    TrelShellConnection(const TrelShellConnection&) = delete;
    TrelShellConnection& operator=(const TrelShellConnection&) = delete;

    // The meeting type of the two objects' shells (9 when either has none).
    uint8_t Connect(TObject* owner, TObject* first, TObject* second);
    void Clear();
    void Assign(const TrelShellConnection& source);
    std::unique_ptr<TrelShellConnection> Clone() const;
    // On: from now on clones of both sides' shells and interlock lists.
    void SetOwnsCopies(bool value);
    bool OwnsCopies() const noexcept { return fOwnsCopies; }

    TgeoShell2D* GetShell(int side) const;
    TgeoInterlockList2D* GetInterlocks(int side) const;
    // The object of the side (0 first, 1 second), none once it is freed.
    TObject* GetWall(int side) const;
    TObject* GetOwner() const { return fOwner.Get(); }
    const TgeoPoint2D* GetMeetingPoint() const { return fMeetingPoint.get(); }
    uint8_t GetMeetingType() const noexcept { return fMeetingType; }

    // 0 start, 1 end, 2 passed or crossed, -1 no meeting.
    int GetEndIndex(int side) const;
    bool EndsAtMeeting(int side) const;
    bool IsPassed(int side) const;
    bool IsCrossing() const { return fMeetingType == 8; }
    bool IsValid() const;
    bool IsEndMeeting() const { return IsValid() && fMeetingType < 4; }

    // The side's wall records (or clears) the connection at its meeting end.
    // A connection on copies leaves the walls alone.
    void MarkEndConnection(int side);
    void ClearEndConnection(int side);

    double ApproachDistance;
    uint8_t EndConnectionKind = 0;

private:
    void SetEndConnectionOf(int side, uint8_t kind);
    void TakeCopies();

    std::unique_ptr<TgeoPoint2D> fMeetingPoint;
    bool fOwnsCopies;
    std::unique_ptr<TrelWall> fFirst;
    std::unique_ptr<TrelWall> fSecond;
    std::array<TgeoShell2D*, 2> fShells{nullptr, nullptr};
    std::array<TgeoInterlockList2D*, 2> fInterlocks{nullptr, nullptr};
    std::array<std::unique_ptr<TgeoShell2D>, 2> fShellCopies;
    std::array<std::unique_ptr<TgeoInterlockList2D>, 2> fInterlockCopies;
    uint8_t fMeetingType = 9;
    TmodWeakRef fOwner;
};

// The four end offsets, first shell start and end, second shell start and
// end, each with the flag that makes it apply.
struct TrelConnectionOffsets
{
    std::array<double, 4> Offset{0, 0, 0, 0};
    std::array<bool, 4> Apply{false, false, false, false};

    void Clear();
    // The offset when its flag is set, else 0.
    double Value(int index) const;
    // The side's value at an end index: start (0), end (1), the greater of
    // the two for a passed or crossed side.
    double SideValue(int side, int end) const;
};

// Which: 1 the first side, 2 the second, 3 both.
class TrelShellConnector : public TObject
{
    SY_CLASS(TrelShellConnector, TObject)
public:
    TrelShellConnector() = default;
    TrelShellConnector(const TrelShellConnector&) = delete;
    TrelShellConnector& operator=(const TrelShellConnector&) = delete;

    virtual uint8_t GetKind() const { return 19; }
    virtual int GetPriority() const { return 0; }
    virtual bool IsApplicable(uint8_t kind, uint8_t meetingType) const;
    virtual void ResolveOffsets(TrelConnectionOffsets& offsets, uint8_t meetingType, int which) const;
    virtual bool CanConnect(const TrelShellConnection& connection) const;
    virtual void Apply(TrelShellConnection& connection, int which,
                       const TrelConnectionOffsets& offsets) const = 0;
    virtual std::unique_ptr<TgeoPolygon2D> GetConnectionArea(const TrelShellConnection& connection) const;
    virtual std::unique_ptr<TgeoPoint2D> GetMeetingPoint(const TrelShellConnection& connection) const;
    virtual std::vector<TgeoPoint2D> GetGripPoints(const TrelShellConnection& connection) const;
    // The joint worked into copies, outlined inside the connection area on
    // top of the view with the connection-area crayon.
    virtual void PaintConnectionArea(const TrelShellConnection& connection,
                                     const TrelConnectionOffsets& offsets, TObject* owner,
                                     Tv2dViewManager& manager) const;
    virtual void PaintGrips(const TrelShellConnection& connection, Tv2dViewManager& manager,
                            TObject* owner) const;
};

// Butt joint: the first side stops at the second's near face, the second
// runs through to the first's far face.
class TrelTorpid01Connector : public TrelShellConnector
{
    SY_CLASS(TrelTorpid01Connector, TrelShellConnector)
public:
    uint8_t GetKind() const override { return 0; }
    int GetPriority() const override { return 12; }
    void Apply(TrelShellConnection& connection, int which,
               const TrelConnectionOffsets& offsets) const override;
    std::unique_ptr<TgeoPolygon2D> GetConnectionArea(const TrelShellConnection& connection) const override;
    std::vector<TgeoPoint2D> GetGripPoints(const TrelShellConnection& connection) const override;
};

// Butt joint the other way round.
class TrelTorpid10Connector : public TrelShellConnector
{
    SY_CLASS(TrelTorpid10Connector, TrelShellConnector)
public:
    uint8_t GetKind() const override { return 1; }
    int GetPriority() const override { return 12; }
    void Apply(TrelShellConnection& connection, int which,
               const TrelConnectionOffsets& offsets) const override;
    std::unique_ptr<TgeoPolygon2D> GetConnectionArea(const TrelShellConnection& connection) const override;
    std::vector<TgeoPoint2D> GetGripPoints(const TrelShellConnection& connection) const override;
};

// Single butt joints at end meetings: only the first (second) side is cut
// back; the other is left as it is.
class TrelTorpid0Connector : public TrelTorpid01Connector
{
    SY_CLASS(TrelTorpid0Connector, TrelTorpid01Connector)
public:
    uint8_t GetKind() const override { return 17; }
    bool CanConnect(const TrelShellConnection& connection) const override;
    void Apply(TrelShellConnection& connection, int which,
               const TrelConnectionOffsets& offsets) const override;
    std::unique_ptr<TgeoPolygon2D> GetConnectionArea(const TrelShellConnection& connection) const override;
};

class TrelTorpid1Connector : public TrelTorpid10Connector
{
    SY_CLASS(TrelTorpid1Connector, TrelTorpid10Connector)
public:
    uint8_t GetKind() const override { return 18; }
    bool CanConnect(const TrelShellConnection& connection) const override;
    void Apply(TrelShellConnection& connection, int which,
               const TrelConnectionOffsets& offsets) const override;
    std::unique_ptr<TgeoPolygon2D> GetConnectionArea(const TrelShellConnection& connection) const override;
};

// Interlocks in alternating layers, starting with the first (01) or the
// second (10) layer at the first side's end.
class TrelInterlock01Connector : public TrelShellConnector
{
    SY_CLASS(TrelInterlock01Connector, TrelShellConnector)
public:
    uint8_t GetKind() const override { return 3; }
    int GetPriority() const override { return 2; }
    void Apply(TrelShellConnection& connection, int which,
               const TrelConnectionOffsets& offsets) const override;
    std::unique_ptr<TgeoPolygon2D> GetConnectionArea(const TrelShellConnection& connection) const override;

protected:
    void ApplyParities(TrelShellConnection& connection, int which, const TrelConnectionOffsets& offsets,
                       int firstEndParity) const;
};

class TrelInterlock10Connector : public TrelInterlock01Connector
{
    SY_CLASS(TrelInterlock10Connector, TrelInterlock01Connector)
public:
    uint8_t GetKind() const override { return 4; }
    void Apply(TrelShellConnection& connection, int which,
               const TrelConnectionOffsets& offsets) const override;
};

// Both sides cut on the diagonal of their crossing area.
class TrelMidAxisConnector : public TrelShellConnector
{
    SY_CLASS(TrelMidAxisConnector, TrelShellConnector)
public:
    uint8_t GetKind() const override { return 2; }
    int GetPriority() const override { return 0; }
    bool IsApplicable(uint8_t kind, uint8_t meetingType) const override;
    bool CanConnect(const TrelShellConnection& connection) const override;
    void Apply(TrelShellConnection& connection, int which,
               const TrelConnectionOffsets& offsets) const override;
    // The diagonal of the crossing area that the shells' contact chooses.
    static std::unique_ptr<TgeoStraightLine2D> GetMitreLine(const TrelShellConnection& connection);
};

// The program-wide list of shell connectors, lowest priority first (equal
// priorities in registration order).
class TrelShellConnectors : public TObject
{
    SY_CLASS(TrelShellConnectors, TObject)
public:
    static TrelShellConnectors& Instance();
    static TrelShellConnectors* InstanceIfAny() noexcept;
    static void ReleaseInstance();
    TrelShellConnectors() = default;
    ~TrelShellConnectors() override;
    TrelShellConnectors(const TrelShellConnectors&) = delete;
    TrelShellConnectors& operator=(const TrelShellConnectors&) = delete;

    void Register(std::unique_ptr<TrelShellConnector> connector);
    int Count() const noexcept { return static_cast<int>(fConnectors.size()); }
    // None outside 0 to Count - 1.
    const TrelShellConnector* GetItem(int index) const;

private:
    std::vector<std::unique_ptr<TrelShellConnector>> fConnectors;
};

// Start code: the seven connectors in their registration order.
void RegisterShellConnectors();

} // namespace sy
