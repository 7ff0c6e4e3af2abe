/*
 * Turns walls and wall references into block entries. A selector accepts an object and makes an
 * entry, which takes a normalized copy of the shell's outline, an oriented box along the shell's
 * axis and the box around that; containment and overlap are answered from these copies. The
 * selectors also write a key from the same shell data, so whatever the entry's constructor reads
 * must be in the key as well, or a kept entry would outlive a change. AddBounds alone goes back to
 * the object's present shell.
 */
#include "Blocks/blkWallSelectors.h"

#include "Geometry2D/geoBoundingBox2D.h"
#include "Geometry2D/geoOBB2D.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Geometry2D/geoShellAxis2D.h"
#include "Geometry2D/geoShells2D.h"
#include "Geometry2D/geoTransform2D.h"
#include "Model/WallPainters.h"
#include "Model/modWall.h"
#include "Model/modWallProvider.h"
#include "Relations/WallReferences/relWallReferences.h"
#include "v2d/Render/v2dCanvas.h"
#include "v2d/v2dMeasuring.h"

#include <bit>
#include <cstdint>

namespace sy
{

namespace
{
// Used only to normalize an entry's outline. Keys hold the exact coordinates, so a vertex shifted
// by less than this still changes the key.
constexpr double kWallSelectorsTol = 1e-6;
// the wall-number label is measured as on a screen at this scale
constexpr double kLabelScale = 2000.0;
} // namespace

// ---------------------------------------------------------------- shell entries

namespace
{
// What a shell entry is made from: the shell's outline (with its tags) and
// the direction of its axis.
bool AppendShellKey(IsyWallProvider* provider, std::vector<uint64_t>& key)
{
    TgeoShell2D* shell = provider ? provider->GetShell() : nullptr;
    // A missing shell has a key of its own, the single value 0, and still returns true: such an
    // object is accepted and gets an entry without an outline.
    key.push_back(shell != nullptr);
    if (!shell)
        return true;
    const TgeoPolygon2D& outline = shell->GetFaces().GetOutline();
    key.push_back(static_cast<uint32_t>(outline.Orientation));
    key.push_back(static_cast<uint32_t>(outline.Mark));
    key.push_back(reinterpret_cast<uintptr_t>(outline.GetAttachedObject()));
    // The count precedes the vertices. An outline of four vertices gives 16 values: 1 for the
    // shell, 4 for the tags and the count, 8 coordinates and 3 for the axis.
    key.push_back(static_cast<uint64_t>(outline.GetCount()));
    for (int i = 0; i < outline.GetCount(); ++i)
    {
        // Bit patterns compare exactly: 0.0 and -0.0 count as different, which costs no more than
        // a new entry.
        key.push_back(std::bit_cast<uint64_t>(outline.Vertex(i).X));
        key.push_back(std::bit_cast<uint64_t>(outline.Vertex(i).Y));
    }
    double dx = 1, dy = 0;
    // The success flag belongs to the key because the constructor replaces a failed direction by
    // (1, 0).
    key.push_back(shell->GetAxis().GetUnitDirection(dx, dy));
    key.push_back(std::bit_cast<uint64_t>(dx));
    key.push_back(std::bit_cast<uint64_t>(dy));
    return true;
}
} // namespace

// The three members are made before the shell is looked for, so the other methods may dereference
// them without a test; an entry without a shell is told by its empty outline. Normalizing works on
// the copy and leaves the shell as it is.
TblockShellEntry::TblockShellEntry(TwObject* object, IsyWallProvider* provider)
    : TblockEntry(object), fOutline(std::make_unique<TgeoPolygon2D>()), fOBB(std::make_unique<TgeoOBB2D>()),
      fOBBBounds(std::make_unique<TgeoBoundingBox2D>())
{
    TgeoShell2D* shell = provider ? provider->GetShell() : nullptr;
    if (!shell)
        return;
    fOutline = shell->GetFaces().GetOutline().CreateCopy();
    fOutline->Normalize(kWallSelectorsTol);
    double dx = 1, dy = 0;
    // Without a usable axis direction the box is fitted along the x axis.
    if (!shell->GetAxis().GetUnitDirection(dx, dy))
        dx = 1, dy = 0;
    const TgeoPoint2D direction(dx, dy);
    if (fOutline->GetCount() > 0)
    {
        fOBB->Fit(*fOutline, &direction);
        IncludeOBB(*fOBBBounds, *fOBB);
    }
}

// Copies the geometry from the other entry instead of reading the shell again, so a clone answers
// like its source even if the object has changed since.
TblockShellEntry::TblockShellEntry(const TblockShellEntry& other)
    : TblockEntry(other.GetObject()), fOutline(other.fOutline->CreateCopy()),
      fOBB(std::make_unique<TgeoOBB2D>()), fOBBBounds(other.fOBBBounds->CreateCopy())
{
    fOBB->Assign(*other.fOBB);
}

TblockShellEntry::~TblockShellEntry() = default;

IsyWallProvider* TblockShellEntry::Provider() const
{
    return dynamic_cast<IsyWallProvider*>(GetObject());
}

// Adds the extent the object would have after the transform. The transform is applied to a clone,
// so the model's shell does not move, and it comes before the label's setup, which reads the moved
// copy.
void TblockShellEntry::AddBounds(TgeoBoundingBox2D& box, const TgeoTransform2D& transform)
{
    IsyWallProvider* provider = Provider();
    TgeoShell2D* shell = provider ? provider->GetShell() : nullptr;
    if (!shell)
        return;
    std::unique_ptr<TgeoShell2D> copy = shell->Clone(nullptr);
    copy->Transform(transform);
    // the wall-number label, as the floor plan draws it for this shell
    if (TWall* wall = provider->GetWall())
    {
        TFloorWallNumber label;
        if (label.Setup(*wall, *copy, provider->GetNumberPosition()))
        {
            std::unique_ptr<Tv2dMeasuringCanvas> measuring = CreateMeasuringCanvas(kLabelScale);
            label.AddTextBounds(box, measuring->Canvas());
            if (std::unique_ptr<TgeoPolygon2D> triangle = label.CreateTriangle())
                box.IncludePolygon(*triangle);
        }
    }
    box.IncludePolygon(copy->GetFaces().GetOutline());
}

// The count is tested first because the box of an empty outline was never fitted.
bool TblockShellEntry::IntersectsOBB(const TgeoOBB2D& box) const
{
    return fOutline->GetCount() > 0 && fOBB->Intersects(box);
}

// Full containment decides first. An outline that is not wholly contained can still belong to the
// block when the area rule for its kind is on and its percentage is met; without a settings
// instance there is no such rule. Fewer than three vertices enclose no area and are never inside.
bool TblockShellEntry::IsInside(const TblockGeometry& geometry) const
{
    if (fOutline->GetCount() < 3 || !geometry.IsBuilt())
        return false;
    if (ContainsPolygon(geometry, *fOutline))
        return true;
    int32_t percent = 0;
    TblockSelectorSettings* settings = TblockSelectorSettings::InstanceIfAny();
    if (!settings || !GetAreaRule(*settings, percent))
        return false;
    return PassesAreaRule(geometry, *fOutline, percent);
}

// The wall is passed twice, once as the object and once as the provider of its own shell.
TWallEntry::TWallEntry(TWall* wall) : TblockShellEntry(wall, wall) {}

std::unique_ptr<TblockEntry> TWallEntry::Clone() const
{
    return std::make_unique<TWallEntry>(*this);
}

bool TWallEntry::GetAreaRule(const TblockSelectorSettings& settings, int32_t& percent) const
{
    return settings.GetWallAreaRule(percent);
}

TRefEntry::TRefEntry(TrelWallReference* reference) : TblockShellEntry(reference, reference) {}

std::unique_ptr<TblockEntry> TRefEntry::Clone() const
{
    return std::make_unique<TRefEntry>(*this);
}

bool TRefEntry::GetAreaRule(const TblockSelectorSettings& settings, int32_t& percent) const
{
    return settings.GetRefAreaRule(percent);
}

// ---------------------------------------------------------------- selectors

TWallSelector::TWallSelector() : TblockSelector(TWall::StaticClass()) {}

std::unique_ptr<TblockEntry> TWallSelector::CreateEntry(TwObject* object) const
{
    auto* wall = dynamic_cast<TWall*>(object);
    if (!wall || !Accepts(wall))
        return nullptr;
    return std::make_unique<TWallEntry>(wall);
}

// Keys are read for every object of a floor at each collation: once the
// exact class is known the object is converted without a run-time cast.
bool TWallSelector::AppendEntryKey(TwObject* object, std::vector<uint64_t>& key) const
{
    // The order matters: the static_cast is valid only after Accepts has confirmed the class, and
    // a rejected object leaves the key untouched.
    return Accepts(object) && AppendShellKey(static_cast<TWall*>(object), key);
}

TRefSelector::TRefSelector() : TblockSelector(TrelWallReference::StaticClass()) {}

bool TRefSelector::AppendEntryKey(TwObject* object, std::vector<uint64_t>& key) const
{
    return Accepts(object) && AppendShellKey(static_cast<TrelWallReference*>(object), key);
}

std::unique_ptr<TblockEntry> TRefSelector::CreateEntry(TwObject* object) const
{
    auto* reference = dynamic_cast<TrelWallReference*>(object);
    if (!reference || !Accepts(reference))
        return nullptr;
    return std::make_unique<TRefEntry>(reference);
}

void RegisterBlockSelectors()
{
    TblockSelectors::Instance().Add(std::make_unique<TWallSelector>());
    TblockSelectors::Instance().Add(std::make_unique<TRefSelector>());
}

} // namespace sy
