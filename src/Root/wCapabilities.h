#pragma once
// Capabilities of model objects. Each is a small interface that any model
// object may or may not offer; a caller asks with Supports<I>(object) (or a
// dynamic_cast) and gets none when the object lacks it. None of them owns or
// counts the object. Every operation forwards to the object's own operation,
// so that a class answers the same whether it is called directly or through
// the capability.
//
// The identifiers are the ones the plan files and the older program used;
// they are kept beside each interface so that a reader can match the two.

#include "Root/wRootSeams.h"

#include <memory>
#include <string>

namespace sy
{

class TgeoLine2D;
class TgeoPoint2D;
class TgeoPolygon2D;
class TgeoSystem2D;
class TgeoTransform2D;

// {D208675B-EA6C-48CF-B746-74A5C6D74976}: transformed as a whole by a 3 by 3
// transform. (Not the same as TwVisual::Transform, which converts a subtree
// into a coordinate system through ICoordSystemConvertible.)
class ITransformable
{
public:
    virtual void ApplyTransform(const TgeoTransform2D& transform) = 0;

protected:
    ~ITransformable() = default;
};

// {A9E76406-8DB5-4143-96F4-13530EE94CD2}: mirrored at the line through the
// two points of the given line.
class IMirrorable
{
public:
    virtual void MirrorAtLine(const TgeoLine2D& line) = 0;

protected:
    ~IMirrorable() = default;
};

// {4DC4710A-8429-4F33-88FB-04CDF587BFB1}: rotated by the angle (radians,
// counter-clockwise) about the centre, or about the origin without one.
class IRotatable
{
public:
    virtual void Rotate(const TgeoPoint2D* centre, double angle) = 0;

protected:
    ~IRotatable() = default;
};

// {E30509FF-8003-4EF7-9DAA-9E54B8201C7C}: moved by (dx, dy).
class IMovable
{
public:
    virtual void MoveBy(double dx, double dy) = 0;

protected:
    ~IMovable() = default;
};

// {390ACB84-92D9-437C-8E2C-0D8CE0C816F6}: deleted by the user. Both forward to
// the model object's own operations (TwObject::Delete, ConfirmDelete); the
// caller must not use the object after DeleteObject.
class IDeletable
{
public:
    virtual void DeleteObject() = 0;
    virtual TwConfirmAnswer ConfirmDelete() = 0;

protected:
    ~IDeletable() = default;
};

// {20A53F5C-33B8-4A0D-9BFA-9F192D32F165}: converted into the local coordinates
// of a system. TwVisual::Transform calls it for every visual of a subtree;
// elements convert their representations, dimensions their points.
class ICoordSystemConvertible
{
public:
    virtual void ToLocal(const TgeoTransform2D& system) = 0;

protected:
    ~ICoordSystemConvertible() = default;
};

// {DCBCB4C2-68CB-4350-A9A6-E2BA3711C91C}: an editable outline (a wall's or 2D
// shell's elevation outline, a segment role's outline, a figure's points).
class IPolygonShape
{
public:
    // A copy the caller owns; none when the object has no outline to edit.
    virtual std::unique_ptr<TgeoPolygon2D> GetEditOutline() = 0;
    // Replaces the outline inside the object's change bracket (an object that
    // cannot be changed now ignores it).
    virtual void SetEditOutline(const TgeoPolygon2D& outline) = 0;
    // Whether the outline may be edited in the view of that object (a wall,
    // a shell of the same kind ...).
    virtual bool AcceptsOutlineOwner(TObject* object) = 0;

protected:
    ~IPolygonShape() = default;
};

// {13659563-754E-47EF-A3C6-479ED72500C0}: polygons of an object by kind (the
// kinds are the object's own). The caller owns the answer; none for a kind the
// object does not know.
class IPolygonProvider
{
public:
    virtual std::unique_ptr<TgeoPolygon2D> GetProvidedPolygon(uint32_t kind) = 0;

protected:
    ~IPolygonProvider() = default;
};

// {347F0EFE-7710-420F-9360-35E3E04CBC36}: the object's local coordinate
// system (a wall's: its shell's). The caller owns the answer.
class ISystemProvider
{
public:
    virtual std::unique_ptr<TgeoSystem2D> GetProvidedSystem() = 0;

protected:
    ~ISystemProvider() = default;
};

// {5F3D5320-53CF-48F8-81A0-2C0488334633}: an object with an outline of its
// own in a view: walls, wall references and wall segments. Groups take only
// such objects as members.
class IsyOutlinedObject
{
public:
    // The caption of what holds the object: a wall's floor, a segment's wall
    // (empty without one).
    virtual void GetOwnerCaption(std::string& text) = 0;
    virtual bool HasOutline() = 0;
    // A new outline for the view key ("~.Floor", "~.Elevation"), grown when
    // asked; none for a view the object has no outline in.
    virtual std::unique_ptr<TgeoPolygon2D> GetViewOutline(const std::string& viewKey, bool grow) = 0;

protected:
    ~IsyOutlinedObject() = default;
};

// {8F5CCFC2-5436-47BF-9A3C-ED596A836A9C}: objects that have views of their
// own (floors, walls, 2D shells, paper-space plans). The view contexts ask
// the first, second and fourth answer; drawing objects placed under such an
// object ask the axis factors and whether it is an elevation.
class IsyVisibleObject
{
public:
    // Shown inside the owner's view (and pulled into its visibility), so the
    // object gets no tabs of its own. Floors answer false.
    virtual bool IsShownInParentView() = 0;
    virtual std::string GetViewCaption() = 0;
    // The signs of the x and y axes of the object's view: a floor's plan
    // (1, -1), a wall's or 2D shell's elevation (1, 1).
    virtual void GetAxisFactors(double& x, double& y) = 0;
    // Tabs are laid out by ascending order (the sort key).
    virtual int GetViewOrder() = 0;
    // The depiction variant the object's view is drawn in; empty for the
    // building model's objects.
    virtual std::string GetViewDepictionName() = 0;
    // The view is an elevation (walls, 2D shells), not a plan.
    virtual bool IsElevation() = 0;
    // The view is a sheet of paper (paper-space plans).
    virtual bool IsPaperView() = 0;
    // The view is a floor plan (floors).
    virtual bool IsFloorPlan() = 0;

protected:
    ~IsyVisibleObject() = default;
};

// What drawing objects ask of the object they hang under; an owner without
// the interface (or none) counts as an elevation with axes (1, 1).
namespace wCapabilities
{
IsyVisibleObject* VisibleObjectOf(TObject* object);
// The product of the owner's two axis factors; 1 without the interface.
double AxisSignOf(TObject* owner);
void AxisFactorsOf(TObject* owner, double& x, double& y);
bool IsElevationOwner(TObject* owner);
} // namespace wCapabilities

} // namespace sy
