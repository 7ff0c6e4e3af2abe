#pragma once
// What the building model asks of the relations module (wall joints, floor
// relations, absolute positioning), which sits above it. The relations
// module registers these at start; while nothing is registered the model
// behaves as a plan without rules: no absolute-positioning offset, no mitre
// rules, no wall references (every wall counts once), nothing connected, and
// position changes keep no memento (transforms come from the shell itself).

#include "Utils/utlRtti.h"

#include <functional>
#include <memory>

namespace sy
{

class TgeoLine2D;
class TgeoPoint2D;
class TgeoTransform2D;
class TwObject;

// The snapshot a shell object keeps while its position changes.
class IrelAbsPositionMemento
{
public:
    virtual ~IrelAbsPositionMemento() = default;
    virtual void Start() = 0;
    // True while the memento is still open (the owner keeps it).
    virtual bool Finish() = 0;
    virtual void Mirror(const TgeoLine2D& line) = 0;
    virtual void Move(double dx, double dy) = 0;
    virtual void Rotate(const TgeoPoint2D* centre, double angle) = 0;
    // The transforms of the geometry before the change, none when the
    // memento holds none.
    virtual std::unique_ptr<TgeoTransform2D> GetLocalToPlan() const = 0;
    virtual std::unique_ptr<TgeoTransform2D> GetPlanToLocal() const = 0;
};

struct TmodRelationSeams
{
    // The absolute-positioning offset of an object for a thickness.
    std::function<double(TObject& owner, double thickness)> AbsolutePositionOffset;
    std::function<std::unique_ptr<IrelAbsPositionMemento>(TObject& owner)> CreateMemento;
    // The floor relations: a left (start) or right (end) wall mitre rule for
    // the shell object with the line.
    std::function<void(TwObject& floor, TObject& shellObject, const TgeoLine2D& line, bool left, int flag,
                       double value)>
        SetWallMitre;
    std::function<void(TwObject& floor, TObject& wall)> MirrorWallMitres;
    // The number of references of the wall the floor relations hold.
    std::function<int(TwObject& floor, TObject& wall)> WallReferenceCount;
    std::function<bool(TObject& a, TObject& b)> AreConnected;
};

namespace modSeams
{
void SetRelationSeams(const TmodRelationSeams& seams);
const TmodRelationSeams& RelationSeams();
void ResetSeams();

// The calls with their unregistered answers.
double AbsolutePositionOffset(TObject& owner, double thickness);
std::unique_ptr<IrelAbsPositionMemento> CreateMemento(TObject& owner);
void SetWallMitre(TwObject& floor, TObject& shellObject, const TgeoLine2D& line, bool left, int flag, double value);
void MirrorWallMitres(TwObject& floor, TObject& wall);
int WallReferenceCount(TwObject& floor, TObject& wall);
bool AreConnected(TObject& a, TObject& b);
} // namespace modSeams

} // namespace sy
