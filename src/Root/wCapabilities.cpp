/*
 * Answers view questions about an owner object, falling back to fixed defaults when it is null or
 * lacks IsyVisibleObject.
 */
#include "Root/wCapabilities.h"

namespace sy::wCapabilities
{

IsyVisibleObject* VisibleObjectOf(TObject* object)
{
    return dynamic_cast<IsyVisibleObject*>(object);
}

void AxisFactorsOf(TObject* owner, double& x, double& y)
{
    x = 1.0;
    y = 1.0;
    if (IsyVisibleObject* visible = VisibleObjectOf(owner))
        visible->GetAxisFactors(x, y);
}

double AxisSignOf(TObject* owner)
{
    double x = 1.0;
    double y = 1.0;
    AxisFactorsOf(owner, x, y);
    // Factors (1, -1) give -1, the defaults 1.
    return x * y;
}

bool IsElevationOwner(TObject* owner)
{
    IsyVisibleObject* visible = VisibleObjectOf(owner);
    return !visible || visible->IsElevation();
}

} // namespace sy::wCapabilities
