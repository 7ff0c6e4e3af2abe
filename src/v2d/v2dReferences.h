#pragma once
// Small services of the display objects: references through which a display
// object keeps a companion object alive, the query filter, the engine
// defaults, and the nearest intersection of two pieces of geometry.

#include "Utils/utlRtti.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace sy
{

class Tv2dObjectReference;
class Tv2dObject;
class TgeoObject2D;
class TgeoLineList2D;

// What a referable object offers: its destruction and its reference.
class Iv2dReference
{
public:
    virtual void FreeObject() = 0;
    // The object's reference with one more count, for the caller to release.
    virtual Tv2dObjectReference* GetReference() = 0;

protected:
    ~Iv2dReference() = default;
};

// Base of referable objects: the last release of its reference frees it.
class Tv2dReferencedObject : public TObject, public Iv2dReference
{
    SY_CLASS(Tv2dReferencedObject, TObject)

public:
    Tv2dReferencedObject() = default;
    ~Tv2dReferencedObject() override;
    Tv2dReferencedObject(const Tv2dReferencedObject&) = delete;
    Tv2dReferencedObject& operator=(const Tv2dReferencedObject&) = delete;

    Tv2dObjectReference* Reference = nullptr; // not counted here
    virtual int32_t GetReferenceKind() const = 0;
    // Destroys the object (it was made with new; its reference has let go).
    void FreeObject() override;
    Tv2dObjectReference* GetReference() override;
};

class Tv2dObjectReference
{
public:
    Tv2dObjectReference(Iv2dReference& target, int32_t kind) : Kind(kind), Target(&target) {}
    Tv2dObjectReference(const Tv2dObjectReference&) = delete;
    Tv2dObjectReference& operator=(const Tv2dObjectReference&) = delete;

    int32_t Kind;
    Iv2dReference* Target;
    int32_t RefCount = 0;

    Tv2dObjectReference* AddRef()
    {
        ++RefCount;
        return this;
    }
    // At 0 the reference dies and frees its target.
    void Release();

private:
    ~Tv2dObjectReference();
};

// Restricts queries to object classes and owners. Modes: 0 the listed items
// are excluded, 1 only they pass, 2 the criterion is not used.
class Tv2dQueryFilter
{
public:
    uint8_t ObjectClassMode = 2;
    uint8_t OwnerClassMode = 2;
    uint8_t OwnerMode = 2;
    std::vector<const TClassInfo*> ObjectClasses;
    std::vector<const TObject*> Owners;
    std::vector<const TClassInfo*> OwnerClasses;

    void Reset();
    void Assign(const Tv2dQueryFilter& other);
    void SetExcludedOwners(const std::vector<const TObject*>& owners);
    // Classes are compared for identity: a descendant is not the listed class.
    bool Accepts(const Tv2dObject* object, const TObject* owner) const;
};

// Engine defaults; created by the module's start and released at its end.
class Tv2dGlobals
{
public:
    static constexpr std::array<double, 5> DefaultClipBandFactors{1.0, 3.5, 3.0, 2.0, 1.0};

    Tv2dGlobals() = default;
    ~Tv2dGlobals();
    // The instance; no creation on demand (asserts when it is missing).
    static Tv2dGlobals& Instance();
    static bool Exists() noexcept;
    static void Create();
    static void ReleaseInstance();
    // Destroying the registered instance any other way fails an assertion.
    void Destroy();

    std::array<double, 5> ClipBandFactors = DefaultClipBandFactors;
    int32_t PointSize = 3;

    double GetClipBandFactor(int index) const;
    void SetClipBandFactor(int index, double value);
    void SetPointSize(int32_t pixels) { PointSize = pixels; }
};

// The factor and point size in force (the defaults while no instance exists).
double v2dClipBandFactor(int index);
int32_t v2dPointSize();

// One piece of geometry: a single line, circle or arc, or a list of lines.
struct Tv2dGeometryRef
{
    const TgeoObject2D* Single = nullptr;
    const TgeoLineList2D* Lines = nullptr;
};

// Display objects of circles and arcs hand their geometry to the
// intersection snap of lines through this.
class Iv2dRoundGeometry
{
public:
    virtual const TgeoObject2D* RoundGeometry() const = 0;

protected:
    ~Iv2dRoundGeometry() = default;
};

// The intersection of the two nearest to (x, y); (x, y) comes in as the
// reference point and goes out as the chosen intersection.
bool IntersectNearest(const Tv2dGeometryRef& first, const Tv2dGeometryRef& second, double& x, double& y);

} // namespace sy
