/*
 * Ties the life of a referable object to a counted reference: holders take it through
 * GetReference, and the Release that brings the count to 0 deletes the reference, whose destructor
 * frees the target. The query filter narrows searches by object class, owner class and owner. The
 * globals sit in one singleton slot between Create and ReleaseInstance, and the free functions
 * fall back to constants outside that time. IntersectNearest breaks line lists down into single
 * pairs and keeps the hit closest to the incoming point.
 */
#include "v2d/v2dReferences.h"

#include "v2d/v2dObjects.h"

#include "Geometry2D/geoCircle2D.h"
#include "Geometry2D/geoLine2D.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Utils/utlAssert.h"
#include "Utils/utlSingleton.h"

#include <algorithm>
#include <cmath>

namespace sy
{

// ---------------------------------------------------------------- references

Tv2dReferencedObject::~Tv2dReferencedObject()
{
    // An object deleted directly may still have holders. Their reference lives on with a null
    // Target, so the last Release then frees only the reference.
    if (Reference)
        Reference->Target = nullptr;
}

void Tv2dReferencedObject::FreeObject()
{
    // The reference is already being destroyed when it calls this; without the reset the
    // destructor would write into it.
    Reference = nullptr;
    delete this;
}

Tv2dObjectReference* Tv2dReferencedObject::GetReference()
{
    // Made on first demand with a count of 0, which AddRef turns into 1 for the caller. The
    // object's own pointer is not counted, or the count could never fall to 0.
    if (!Reference)
        Reference = new Tv2dObjectReference(*this, GetReferenceKind());
    return Reference->AddRef();
}

void Tv2dObjectReference::Release()
{
    SY_ASSERT(RefCount > 0, "Tv2dObjectReference.Release: RefCount > 0");
    if (--RefCount == 0)
        delete this;
}

Tv2dObjectReference::~Tv2dObjectReference()
{
    if (Iv2dReference* t = Target)
    {
        // Cleared first, so that nothing reached during the target's destruction finds it through
        // this reference.
        Target = nullptr;
        t->FreeObject();
    }
}

// ---------------------------------------------------------------- filter

void Tv2dQueryFilter::Reset()
{
    ObjectClasses.clear();
    Owners.clear();
    OwnerClasses.clear();
    ObjectClassMode = OwnerClassMode = OwnerMode = 2;
}

void Tv2dQueryFilter::Assign(const Tv2dQueryFilter& other)
{
    // Reset would empty the lists before they could be copied from the same object.
    if (&other == this)
        return;
    Reset();
    ObjectClassMode = other.ObjectClassMode;
    OwnerClassMode = other.OwnerClassMode;
    OwnerMode = other.OwnerMode;
    if (ObjectClassMode != 2)
        ObjectClasses = other.ObjectClasses;
    if (OwnerClassMode != 2)
        OwnerClasses = other.OwnerClasses;
    if (OwnerMode != 2)
        Owners = other.Owners;
}

void Tv2dQueryFilter::SetExcludedOwners(const std::vector<const TObject*>& owners)
{
    // Touches the owner criterion only; the class criteria stay in force. An empty list excludes
    // nobody.
    OwnerMode = 0;
    Owners = owners;
}

namespace
{
// With an empty list, mode 0 passes everything and mode 1 nothing.
template <class T> bool Passes(uint8_t mode, const std::vector<T>& items, T item)
{
    if (mode == 2)
        return true;
    const bool listed = std::find(items.begin(), items.end(), item) != items.end();
    return mode == 1 ? listed : !listed;
}
} // namespace

bool Tv2dQueryFilter::Accepts(const Tv2dObject* object, const TObject* owner) const
{
    // A missing object or owner is rejected even when all three criteria are unused.
    if (!object || !owner)
        return false;
    return Passes<const TClassInfo*>(ObjectClassMode, ObjectClasses, &object->ClassType()) &&
           Passes<const TClassInfo*>(OwnerClassMode, OwnerClasses, &owner->ClassType()) &&
           Passes<const TObject*>(OwnerMode, Owners, owner);
}

// ---------------------------------------------------------------- globals

namespace
{
TSingletonSlot<Tv2dGlobals> gGlobals;
} // namespace

Tv2dGlobals::~Tv2dGlobals()
{
    SY_ASSERT_NOTHROW(gGlobals.Get() != this || gGlobals.Releasing(),
                      "Tv2dGlobals.Destroy: Tv2dGlobals is singleton");
}

Tv2dGlobals& Tv2dGlobals::Instance()
{
    SY_ASSERT(static_cast<bool>(gGlobals), "Tv2dGlobals.Instance: the engine globals are not created");
    return *gGlobals.Get();
}

bool Tv2dGlobals::Exists() noexcept
{
    return static_cast<bool>(gGlobals);
}

void Tv2dGlobals::Create()
{
    // A second call keeps the existing instance together with its changed settings.
    if (!gGlobals)
        gGlobals.Set(std::make_unique<Tv2dGlobals>());
}

void Tv2dGlobals::ReleaseInstance()
{
    gGlobals.Release();
}

void Tv2dGlobals::Destroy()
{
    SY_ASSERT(gGlobals.Get() != this, "Tv2dGlobals.Destroy: Tv2dGlobals is singleton");
}

double Tv2dGlobals::GetClipBandFactor(int index) const
{
    // Indices outside 0 to 4 read as 0, and the setter ignores them.
    return index >= 0 && index < 5 ? ClipBandFactors[size_t(index)] : 0;
}

void Tv2dGlobals::SetClipBandFactor(int index, double value)
{
    if (index >= 0 && index < 5)
        ClipBandFactors[size_t(index)] = value;
}

double v2dClipBandFactor(int index)
{
    if (Tv2dGlobals::Exists())
        return Tv2dGlobals::Instance().GetClipBandFactor(index);
    return index >= 0 && index < 5 ? Tv2dGlobals::DefaultClipBandFactors[size_t(index)] : 0;
}

int32_t v2dPointSize()
{
    return Tv2dGlobals::Exists() ? Tv2dGlobals::Instance().PointSize : 3;
}

// ---------------------------------------------------------------- intersections

namespace
{

bool IntersectSingles(const TgeoObject2D& a, const TgeoObject2D& b, double& x, double& y)
{
    const auto* la = dynamic_cast<const TgeoLine2D*>(&a);
    const auto* lb = dynamic_cast<const TgeoLine2D*>(&b);
    const auto* ca = dynamic_cast<const TgeoCircle2D*>(&a);
    const auto* cb = dynamic_cast<const TgeoCircle2D*>(&b);
    const auto* aa = dynamic_cast<const TgeoArc2D*>(&a);
    const auto* ab = dynamic_cast<const TgeoArc2D*>(&b);
    if (la && lb)
    {
        // Two lines give at most one point, so the reference point plays no part here; without a
        // hit x and y stay as they came.
        auto p = la->CreateIntersectionPoint(*lb, 1e-6);
        if (!p)
            return false;
        x = p->X;
        y = p->Y;
        return true;
    }
    if (la || lb)
    {
        // Sorts the pair so that the line is the argument, whichever side it came from.
        const TgeoLine2D& line = la ? *la : *lb;
        const TgeoObject2D& other = la ? b : a;
        if (const auto* c = dynamic_cast<const TgeoCircle2D*>(&other))
            return c->IntersectLineNearest(line, x, y);
        if (const auto* arc = dynamic_cast<const TgeoArc2D*>(&other))
            return arc->IntersectLineNearest(line, x, y);
        return false;
    }
    if (ca && cb)
        return ca->IntersectCircleNearest(*cb, x, y);
    if ((ca && ab) || (aa && cb))
        return (aa ? aa : ab)->IntersectCircleNearest(ca ? *ca : *cb, x, y);
    if (aa && ab)
        return aa->IntersectArcNearest(*ab, x, y);
    return false;
}

} // namespace

bool IntersectNearest(const Tv2dGeometryRef& first, const Tv2dGeometryRef& second, double& x, double& y)
{
    if (first.Single && second.Single)
        return IntersectSingles(*first.Single, *second.Single, x, y);
    // Without a list on either side, one piece is empty and the loop below would have no lines to
    // read.
    if (!first.Lines && !second.Lines)
        return false;
    // x and y are overwritten by each better hit, so distances are measured from this copy. From
    // (0, 0), a hit at (3, 4) has distance 5 and gives way to a later one at (1, 0) with distance
    // 1.
    const double rx = x, ry = y;
    double best = 1e10;
    bool found = false;
    auto tryPair = [&](const Tv2dGeometryRef& a, const Tv2dGeometryRef& b)
    {
        double px = rx, py = ry;
        if (IntersectNearest(a, b, px, py))
        {
            const double d = std::hypot(px - rx, py - ry);
            // The first hit counts however far away it is; on equal distances the earlier one
            // stays.
            if (!found || d < best)
            {
                best = d;
                x = px;
                y = py;
                found = true;
            }
        }
    };
    // When both are lists, the first is split here and the second in the nested call, which ends
    // at single pairs.
    const Tv2dGeometryRef& list = first.Lines ? first : second;
    const Tv2dGeometryRef& other = first.Lines ? second : first;
    for (int i = 0; i < list.Lines->GetCount(); ++i)
        tryPair(Tv2dGeometryRef{list.Lines->GetLine(i), nullptr}, other);
    return found;
}

} // namespace sy
