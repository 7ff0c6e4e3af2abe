#pragma once
// A coordinate system in space for an object, possibly below a parent
// placement. The link to the parent goes through a counted handle shared by
// all children: when the parent is destroyed while children still point at
// it, the handle stands for no placement from then on.

#include "Geometry3D/geoPrimitives3D.h"
#include "Utils/utlRtti.h"

#include <cstdint>
#include <memory>

namespace sy
{

class TgeoPlacement3D;
class TspFilerHierarchy;

class TgeoPlacementRef3D
{
public:
    explicit TgeoPlacementRef3D(TgeoPlacement3D* placement) : Placement(placement) {}
    TgeoPlacementRef3D(const TgeoPlacementRef3D&) = delete;
    TgeoPlacementRef3D& operator=(const TgeoPlacementRef3D&) = delete;

    int Count = 0;
    TgeoPlacement3D* Placement; // nullptr once that placement is gone

    TgeoPlacementRef3D* AddRef();
    // Destroys the handle when the count drops to 0 or below.
    void Release();

private:
    ~TgeoPlacementRef3D();
};

class TgeoPlacement3D : public TObject
{
    SY_CLASS(TgeoPlacement3D, TObject)
public:
    // Registers with the object registry; the system is the global one.
    explicit TgeoPlacement3D(TObject* object);
    TgeoPlacement3D(const TgeoPlacement3D&) = delete;
    TgeoPlacement3D& operator=(const TgeoPlacement3D&) = delete;
    ~TgeoPlacement3D() override;

    std::unique_ptr<TgeoSystem3D> System;
    TgeoPlacementRef3D* ParentRef = nullptr; // one count held
    TgeoPlacementRef3D* OwnRef = nullptr;    // not counted by this placement
    TObject* PlacedObject;                   // not owned

    // The placement behind the parent handle; nullptr without a handle or
    // when the parent is gone.
    TgeoPlacement3D* GetParent() const;
    // The own handle (created on first request) with one more count.
    TgeoPlacementRef3D* AcquireRef();
    // Releases the current parent handle; a placement's handle is acquired.
    void SetParent(TgeoPlacement3D* placement);
};

// Record "GEO_PLACEMENT3D" 1.0.
constexpr uint32_t kgeoPlacementTag = 0x10000000;
constexpr uint32_t kgeoPlacementObjectKind = 0x20000011;
constexpr uint32_t kgeoPlacementParentKind = 0x2000001D;

// Registers the reader and writer of placements.
void RegisterPlacementFilers(TspFilerHierarchy& hierarchy);

} // namespace sy
