#pragma once
// How two shell-bearing objects meet in plan: the meeting type (ends meet,
// tee, crossing, none; fixed when made), whether they are apart in height,
// whether crossing outlines keep clear, and the butt distances of their end
// lines. A short-lived object: made, asked and freed within one operation.

#include "Model/modShellObjects.h"

#include <cstdint>
#include <memory>

namespace sy
{

class TgeoLevel;
class TgeoLine2D;
class TgeoShell2D;

class TrelWall
{
public:
    explicit TrelWall(TObject* object) { fObject.Set(object); }
    TObject* GetObject() const { return fObject.Get(); }
    TgeoLevel* GetLevel() const;
    ImodShellObject* GetShellObject() const;
    TgeoShell2D* GetShell() const;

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
