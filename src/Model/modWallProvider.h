#pragma once
// {105EB3F8-D777-4490-A0BF-EA891EB0B023}: a wall, or an object shown as a wall
// (a wall reference). Blocks, reports, wall numbers and connected walls treat
// both alike through it.

#include <memory>

namespace sy
{

class TgeoLevel;
class TgeoShell2D;
class TgeoTransform2D;
class TWall;

class IsyWallProvider
{
public:
    // The wall itself, or the referenced wall; none when that is gone.
    virtual TWall* GetWall() = 0;
    // The shell where the object stands (a reference's: the wall's shell
    // moved to the reference's place).
    virtual TgeoShell2D* GetShell() = 0;
    virtual bool IsReference() = 0;
    virtual TgeoLevel* GetLevel() = 0;
    // Where along the wall its number is placed in the floor plan (0 start,
    // 1 end).
    virtual double GetNumberPosition() = 0;
    // New transforms between the plan and the wall's local system.
    virtual std::unique_ptr<TgeoTransform2D> GetPlanToLocal() = 0;
    virtual std::unique_ptr<TgeoTransform2D> GetLocalToPlan() = 0;

protected:
    ~IsyWallProvider() = default;
};

} // namespace sy
