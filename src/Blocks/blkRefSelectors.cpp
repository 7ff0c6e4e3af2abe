/*
 * Turns a wall reference into an entry that the block selection can test against blocks. The
 * registered selector makes an entry for a reference it accepts, and the entry takes the outline
 * of the reference's shell and fits an oriented box around it. The box serves the quick
 * intersection test, and the outline serves the membership test. Drawn bounds go another way: they
 * are measured on a transformed copy of the shell, together with the wall number label.
 */
#include "Blocks/blkRefSelectors.h"

#include "Geometry2D/geoBoundingBox2D.h"
#include "Geometry2D/geoOBB2D.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Geometry2D/geoShellAxis2D.h"
#include "Geometry2D/geoShells2D.h"
#include "Geometry2D/geoTransform2D.h"
#include "Model/WallPainters.h"
#include "Model/modWall.h"
#include "Relations/WallReferences/relWallReferences.h"
#include "v2d/v2dMeasuring.h"

namespace sy
{

namespace
{
constexpr double kTol = 1e-6;
// the scale of the screen canvas labels are measured on
constexpr double kLabelScale = 2000;

TgeoShell2D* ShellOf(TObject* object)
{
    auto* reference = dynamic_cast<TrelWallReference*>(object);
    return reference ? reference->GetShell() : nullptr;
}
} // namespace

TRefEntry::TRefEntry(TrelWallReference* reference)
    : TblockEntry(reference), fOutline(std::make_unique<TgeoPolygon2D>()), fOBB(std::make_unique<TgeoOBB2D>())
{
    // a reference without a shell (its wall is gone) has an empty outline
    TgeoShell2D* shell = ShellOf(reference);
    // Outline and box were allocated empty in the initializer list, so the tests can still
    // dereference both after this early return; they then answer false.
    if (!shell)
        return;
    fOutline = shell->GetFaces().GetOutline().CreateCopy();
    fOutline->Normalize(kTol);
    double dx = 1, dy = 0;
    // A failed call may have left partial values, so both components are set back to the x axis
    // before the box is fitted along them.
    if (!shell->GetAxis().GetUnitDirection(dx, dy))
        dx = 1, dy = 0;
    const TgeoPoint2D direction(dx, dy);
    if (fOutline->GetCount() > 0)
        fOBB->Fit(*fOutline, &direction);
}

TRefEntry::~TRefEntry() = default;

std::unique_ptr<TblockEntry> TRefEntry::Clone() const
{
    // The copy is built anew from the reference's current shell, so it can differ from this entry
    // if the shell changed in between.
    return std::make_unique<TRefEntry>(dynamic_cast<TrelWallReference*>(GetObject()));
}

void AddMemberBounds(TWall* wall, const TgeoShell2D& shell, double numberPosition, TgeoBoundingBox2D& box,
                     const TgeoTransform2D& transform)
{
    std::unique_ptr<TgeoShell2D> copy = shell.Clone(nullptr);
    if (!copy)
        return;
    copy->Transform(transform);
    // the wall number label as the screen lays it out at the plans' scale
    if (wall)
    {
        // The label is set up on the transformed copy, so its text bounds lie in the same
        // coordinates as the outline added below. Without a wall only the outline counts.
        std::unique_ptr<Tv2dMeasuringCanvas> canvas = CreateMeasuringCanvas(kLabelScale);
        TFloorWallNumber label;
        if (canvas && label.Setup(*wall, *copy, numberPosition))
            label.AddTextBounds(box, canvas->Canvas());
    }
    box.IncludePolygon(copy->GetFaces().GetOutline());
}

void TRefEntry::AddBounds(TgeoBoundingBox2D& box, const TgeoTransform2D& transform)
{
    auto* reference = dynamic_cast<TrelWallReference*>(GetObject());
    TgeoShell2D* shell = reference ? reference->GetShell() : nullptr;
    if (!shell)
        return;
    AddMemberBounds(reference->GetReferencedWall(), *shell, reference->GetNumberPosition(), box, transform);
}

bool TRefEntry::IntersectsOBB(const TgeoOBB2D& box) const
{
    return fOutline->GetCount() > 0 && fOBB->Intersects(box);
}

bool TRefEntry::IsInside(const TblockGeometry& geometry) const
{
    if (fOutline->GetCount() < 3 || !geometry.IsBuilt())
        return false;
    // Full containment settles the matter without the settings; the percentage is a second chance
    // for an outline that is only partly inside.
    if (ContainsPolygon(geometry, *fOutline))
        return true;
    int32_t percent = 0;
    TblockSelectorSettings* settings = TblockSelectorSettings::InstanceIfAny();
    if (!settings || !settings->GetRefAreaRule(percent))
        return false;
    return PassesAreaRule(geometry, *fOutline, percent);
}

TRefSelector::TRefSelector() : TblockSelector(TrelWallReference::StaticClass()) {}

std::unique_ptr<TblockEntry> TRefSelector::CreateEntry(TwObject* object) const
{
    auto* reference = dynamic_cast<TrelWallReference*>(object);
    if (!reference || !Accepts(reference))
        return nullptr;
    return std::make_unique<TRefEntry>(reference);
}

void RegisterRefSelector()
{
    TblockSelectors::Instance().Add(std::make_unique<TRefSelector>());
}

} // namespace sy
