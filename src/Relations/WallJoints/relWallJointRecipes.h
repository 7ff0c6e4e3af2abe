#pragma once
// Joint recipes: the procedure behind one joint code. Given the joint's two
// wall shells, their joined ends and the gaps, a recipe replaces end lines by
// face lines of the other wall (butt joints), cuts both walls on a common
// diagonal (mid axis) or adds interlocks that tooth the walls into each other
// in alternating layers; it marks the wall ends as connected, paints the
// joint's markers and builds the connected pair and the tie of the joint.
// Everything a recipe adds to a shell carries the joint as owner.

#include "Geometry2D/geoPoint2D.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace sy
{

class TgeoInterlockList2D;
class TgeoLine2D;
class TgeoPolygon2D;
class TgeoShell2D;
class TmodShellObject;
class TObject;
class TrelConnectedPair;
class TrelConnectionTie;
class TrelWallJoint;
class Tv2dViewManager;

class TrelWallJointRecipe
{
public:
    virtual ~TrelWallJointRecipe() = default;
    TrelWallJointRecipe() = default;
    TrelWallJointRecipe(const TrelWallJointRecipe&) = delete;
    TrelWallJointRecipe& operator=(const TrelWallJointRecipe&) = delete;
    // Every recipe of this file is made in a block of one size, reused once
    // freed: a joint makes a recipe at each pair it is asked for.
    static void* operator new(size_t size);
    static void operator delete(void* block, size_t size);

    virtual void SetEndConnections() {}
    virtual void Join(TgeoShell2D& shell0, TgeoShell2D& shell1, TgeoInterlockList2D& interlocks1,
                      TgeoInterlockList2D& interlocks0) = 0;
    // False when the joint is of the other family: such a recipe is none.
    virtual bool SetUp(TrelWallJoint* joint, double gap0, double gap1);
    virtual void Apply();
    // The points where the joint decides (none when the lines miss).
    virtual std::vector<TgeoPoint2D> GetMarkerPoints() { return GetTiePoints(); }
    // Around where the two shells' mid lines cross.
    virtual std::unique_ptr<TgeoPolygon2D> GetAreaPolygon(const TgeoShell2D& shell0,
                                                          const TgeoShell2D& shell1);
    // Whether GetAreaPolygon's area is the rectangle GetAreaRect gives (a
    // recipe that makes its area otherwise answers false).
    virtual bool HasRectArea() const { return true; }
    // The corners of the rectangle around where the mid lines cross; false
    // where they do not.
    bool GetAreaRect(const TgeoShell2D& shell0, const TgeoShell2D& shell1, double (&rect)[4]) const;
    virtual std::unique_ptr<TgeoPolygon2D> GetCrossingArea(const TgeoShell2D& shell0, const TgeoShell2D& shell1);
    virtual std::unique_ptr<TrelConnectionTie> CreateTie();
    // The tie kind and its points.
    virtual int GetTieKind() { return 3; }
    virtual std::vector<TgeoPoint2D> GetTiePoints();
    virtual bool NeedsTwoTiePoints() { return false; }

    void PaintMarker(Tv2dViewManager& manager, TObject* owner);
    std::unique_ptr<TrelConnectedPair> CreatePair();

    double GetGap(int index) const { return fGap[index != 0 ? 1 : 0]; }
    TmodShellObject* GetShellObject(int index) const;
    TgeoShell2D* GetShell(int index) const;
    TgeoInterlockList2D* GetInterlocks(int index) const;
    bool GetInterlockFlag() const;
    std::unique_ptr<TgeoPoint2D> GetMidLinesCrossing() const;
    TrelWallJoint* GetJoint() const { return fJoint; }

protected:
    TrelWallJoint* fJoint = nullptr;
    double fGap[2] = {0, 0};
};

// The recipe of a code, not yet set up; none for a code without one.
std::unique_ptr<TrelWallJointRecipe> CreateJointRecipe(int code);

class TrelWallCrossJointRecipe : public TrelWallJointRecipe
{
public:
    bool SetUp(TrelWallJoint* joint, double gap0, double gap1) override;
    virtual bool CheckContact() = 0;
    virtual bool JoinsAbuttingAtStart() { return false; }
    virtual bool JoinsAbuttingAtEnd() { return false; }
    void SetTXGaps(double g0, double g1)
    {
        fTXGap[0] = g0;
        fTXGap[1] = g1;
    }
    double GetTXGap(int index) const { return fTXGap[index != 0 ? 1 : 0]; }
    int GetAbutEndIndex() const;
    int GetSide() const;

protected:
    double fTXGap[2] = {0, 0};
};

} // namespace sy
