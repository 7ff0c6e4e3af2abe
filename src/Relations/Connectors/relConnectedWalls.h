#pragma once
// How two shell-bearing objects meet in plan: the meeting type (ends meet,
// tee, crossing, none; fixed when made), whether they are apart in height,
// whether crossing outlines keep clear, and the butt distances of their end
// lines. A short-lived object: made, asked and freed within one operation.

#include "Geometry2D/geoIntervalls2D.h"
#include "Model/modShellObjects.h"

#include <cstdint>
#include <memory>

namespace sy
{

class IsyWallProvider;
class TgeoInterlock2D;
class TgeoInterlockList2D;
class TgeoIntervallList2D;
class TgeoLevel;
class TgeoLine2D;
class TgeoShell2D;
class TWall;

class TrelWall
{
public:
    explicit TrelWall(TObject* object) { fObject.Set(object); }
    TObject* GetObject() const { return fObject.Get(); }
    TgeoLevel* GetLevel() const;
    ImodShellObject* GetShellObject() const;
    TgeoShell2D* GetShell() const;
    TgeoInterlockList2D* GetInterlocks() const;
    // The wall behind the object: itself, or the wall a reference shows.
    TWall* GetWall() const;
    // The height intervals (absolute) in which the wall's courses take part
    // in the interlock: its voiding segments covering the interlock's span,
    // else the layers of the interlock's parity (all without an interlock).
    std::unique_ptr<TgeoIntervallList2D> GetInterlockHeights(TgeoInterlock2D* interlock) const;

private:
    TmodWeakRef fObject;
};

class TrelConnectedWalls
{
public:
    TrelConnectedWalls(TObject* first, TObject* second, double approachDistance);

    // Shell meeting types: 0 start/start, 1 start/end, 2 end/start, 3
    // end/end, 4 and 5 the first's start or end on the second's face, 6 and 7
    // the second's start or end on the first's face, 8 crossing, 9 none.
    uint8_t MeetingType() const noexcept { return fMeetingType; }
    TgeoShell2D* GetShell(int side) const { return (side == 0 ? fFirst : fSecond).GetShell(); }
    TgeoLevel* GetLevel(int side) const { return (side == 0 ? fFirst : fSecond).GetLevel(); }
    TgeoInterlockList2D* GetInterlocks(int side) const { return (side == 0 ? fFirst : fSecond).GetInterlocks(); }
    std::unique_ptr<TgeoIntervallList2D> GetInterlockHeights(int side, TgeoInterlock2D* interlock) const
    {
        return (side == 0 ? fFirst : fSecond).GetInterlockHeights(interlock);
    }
    // The interlock of the side at the meeting: its start or end interlock
    // by the end that meets, the one joining the other shell when the side
    // is passed; none without a meeting.
    TgeoInterlock2D* GetMeetingInterlock(int side) const;

    // The joint the shells and interlocks already form: 0 the second runs
    // through, 1 the first, 2 mitre, 3 to 9 interlocks, 16 interlocks whose
    // heights do not fit, 24 colliding crossing, 26 nothing recognised.
    uint8_t DetectJoint() const;
    uint8_t DetectInterlockJoint() const;

    bool IsVerticallyApart() const;
    bool IsCrossingClear() const;
    // 0, 1, 2, 3, 9 or 26 (nothing recognised) with the two distances.
    uint8_t DetectEndOffsets(double& firstDistance, double& secondDistance) const;
    // Lines 0 to 3 start and end lines (with offsets), 4 to 7 faces.
    std::unique_ptr<TgeoLine2D> GetLine(int code) const;
    bool GetParallelDistance(int a, int b, double& distance) const;

    static int GetCornerPairing(int p, int q);

private:
    bool HeightRange(int side, double& bottom, double& top) const;

    double fApproachDistance;
    TrelWall fFirst;
    TrelWall fSecond;
    uint8_t fMeetingType = 9;
};

} // namespace sy
