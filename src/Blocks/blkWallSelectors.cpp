#include "Blocks/blkWallSelectors.h"

#include "Geometry2D/geoBoundingBox2D.h"
#include "Geometry2D/geoOBB2D.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Geometry2D/geoShellAxis2D.h"
#include "Geometry2D/geoShells2D.h"
#include "Geometry2D/geoTransform2D.h"
#include "Model/modWall.h"

namespace sy
{

namespace
{
constexpr double kTol = 1e-6;
}

TWallEntry::TWallEntry(TWall* wall)
    : TblockEntry(wall), fOutline(std::make_unique<TgeoPolygon2D>()), fOBB(std::make_unique<TgeoOBB2D>())
{
    TgeoShell2D* shell = wall ? wall->GetShell() : nullptr;
    if (!shell)
        return;
    fOutline = shell->GetFaces().GetOutline().CreateCopy();
    fOutline->Normalize(kTol);
    double dx = 1, dy = 0;
    if (!shell->GetAxis().GetUnitDirection(dx, dy))
        dx = 1, dy = 0;
    const TgeoPoint2D direction(dx, dy);
    if (fOutline->GetCount() > 0)
        fOBB->Fit(*fOutline, &direction);
}

TWallEntry::~TWallEntry() = default;

std::unique_ptr<TblockEntry> TWallEntry::Clone() const
{
    return std::make_unique<TWallEntry>(dynamic_cast<TWall*>(GetObject()));
}

void TWallEntry::AddBounds(TgeoBoundingBox2D& box, const TgeoTransform2D& transform)
{
    auto* wall = dynamic_cast<TWall*>(GetObject());
    TgeoShell2D* shell = wall ? wall->GetShell() : nullptr;
    if (!shell)
        return;
    auto outline = shell->GetFaces().GetOutline().CreateCopy();
    outline->Transform(transform);
    box.IncludePolygon(*outline);
}

bool TWallEntry::IntersectsOBB(const TgeoOBB2D& box) const
{
    return fOutline->GetCount() > 0 && fOBB->Intersects(box);
}

bool TWallEntry::IsInside(const TblockGeometry& geometry) const
{
    if (fOutline->GetCount() < 3 || !geometry.IsBuilt())
        return false;
    if (ContainsPolygon(geometry, *fOutline))
        return true;
    int32_t percent = 0;
    TblockSelectorSettings* settings = TblockSelectorSettings::InstanceIfAny();
    if (!settings || !settings->GetWallAreaRule(percent))
        return false;
    return PassesAreaRule(geometry, *fOutline, percent);
}

TWallSelector::TWallSelector() : TblockSelector(TWall::StaticClass()) {}

std::unique_ptr<TblockEntry> TWallSelector::CreateEntry(TwObject* object) const
{
    auto* wall = dynamic_cast<TWall*>(object);
    if (!wall || !Accepts(wall))
        return nullptr;
    return std::make_unique<TWallEntry>(wall);
}

void RegisterBlockSelectors()
{
    TblockSelectors::Instance().Add(std::make_unique<TWallSelector>());
}

} // namespace sy
