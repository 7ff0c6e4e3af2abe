/*
 * Keeps a vector drawing in its own coordinates and places it in a view through one transform.
 * Bounds is the extent before placing, Placement carries it into the view, and Groups holds the
 * layers of entities. Edits run inside Change, whose kind decides how much an undo memento saves.
 * Moves, turns and scalings alter Placement alone, while ResolvePlacement and MirrorAtLine rewrite
 * the entities and then have to refresh Bounds. The painters push Placement and draw in own
 * coordinates; reader and originator fill the members directly, without opening a change.
 */
#include "Model/Figures/figOverlays.h"

#include "Geometry2D/geoBoundingBox2D.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Geometry2D/geoTransform2D.h"
#include "Model/Figures/figEntityDepictions.h"
#include "Persistence/spBlocks.h"
#include "Persistence/spWriter.h"
#include "Root/wSpatial.h"
#include "Utils/utlAssert.h"
#include "Utils/utlTraceLog.h"
#include "v2d/v2dPoints.h"
#include "v2d/v2dPolygons.h"
#include "v2d/v2dViewManager.h"

#include <cmath>

namespace sy
{

namespace
{

// The painters, the reader and the writer dereference the result without a test of their own, so
// they must be registered for TfigOverlay, as their constructors do.
TfigOverlay* OverlayOf(TObject* object)
{
    auto* overlay = dynamic_cast<TfigOverlay*>(object);
    SY_ASSERT(overlay != nullptr, "PRE: object is TfigOverlay");
    return overlay;
}

// Gives the rectangle in the overlay's own coordinates; callers apply the placement themselves and
// test the box with HasRect first.
std::unique_ptr<TgeoPolygon2D> OverlaysRectOf(const TgeoBoundingBox2D& box)
{
    return TgeoPolygon2D::CreateRect(box.MinX, box.MinY, box.MaxX, box.MaxY);
}

bool HasRect(const TgeoBoundingBox2D& box)
{
    return box.IsValid() && box.HasFiniteBounds();
}
} // namespace

// The three parts are created here and later altered in place, so the getters can hand out
// references without a null test.
TfigOverlay::TfigOverlay()
    : Bounds(std::make_unique<TgeoBoundingBox2D>()), Placement(std::make_unique<TgeoTransform2D>()),
      Groups(std::make_unique<TfigEntityGroupList>())
{
}

TfigOverlay::~TfigOverlay() = default;

// The kind must cover every member the callback alters: CreateMemento saves name and origin text,
// or placement and bounds, for the two special kinds and the whole overlay otherwise. BeginChange
// comes first, while the old state is still in place, and stands outside the try because a change
// that failed to begin must not be ended.
template <class F> void TfigOverlay::Change(uint32_t kind, F&& change)
{
    BeginChange(kind);
    try
    {
        change();
    }
    catch (...)
    {
        EndChange();
        throw;
    }
    EndChange();
}

void TfigOverlay::SetName(const std::string& name)
{
    if (name == Name)
        return;
    Change(kfigOverlayTextChange, [&] { Name = name; });
}

void TfigOverlay::SetOriginText(const std::string& text)
{
    Change(kfigOverlayTextChange, [&] { OriginText = text; });
}

std::string TfigOverlay::GetDepictionName() const
{
    return Groups->GetDepictionName();
}

void TfigOverlay::SetDepictionName(const std::string& name)
{
    // While the entities differ, GetDepictionName gives a text for mixed names; a field handing
    // that same text back must not overwrite them.
    if (name == GetDepictionName())
        return;
    // Kind 0, since the names belong to the entities, which neither of the small mementos holds.
    Change(0, [&] { Groups->SetDepictionName(name); });
}

void TfigOverlay::UpdateBounds()
{
    *Bounds = TgeoBoundingBox2D();
    // The axis directions have to be set before AddBounds measures. No change is opened here;
    // ResolvePlacement and MirrorAtLine call this inside their own.
    double x = 1, y = 1;
    wCapabilities::AxisFactorsOf(GetOwner(), x, y);
    Groups->SetAxisDirections(x, y);
    Groups->AddBounds(*Bounds, nullptr);
}

double TfigOverlay::GetAngle() const
{
    return Placement->GetAngle();
}

double TfigOverlay::GetScale() const
{
    return Placement->GetScale();
}

// Follows the corner (MinX, MinY) through the placement, so after a turn it need not be the
// leftmost point. A box from (0, 0) to (4, 2) turned counterclockwise by 90 degrees about (0, 0)
// keeps the origin (0, 0), though it now spans x from -2 to 0.
TgeoPoint2D TfigOverlay::GetOrigin() const
{
    double x = Bounds->MinX, y = Bounds->MinY;
    Placement->TransformPoint(x, y);
    return TgeoPoint2D(x, y);
}

void TfigOverlay::SetAngle(double angle)
{
    const double current = GetAngle();
    // 0.0172 rad is about 0.985 degrees, so a step of one full degree passes and half a degree is
    // ignored. The finiteness test is needed because a NaN would slip through the comparison.
    if (!std::isfinite(angle) || std::fabs(current - angle) <= 0.0172)
        return;
    const TgeoPoint2D origin = GetOrigin();
    Change(kfigOverlayPlacementChange, [&] { Placement->RotateAbout(angle - current, origin.X, origin.Y); });
}

void TfigOverlay::SetOrigin(double x, double y)
{
    const TgeoPoint2D origin = GetOrigin();
    // With the origin at (12, 6), a call with (15, 6) becomes MoveBy(3, 0).
    MoveBy(x - origin.X, y - origin.Y);
}

void TfigOverlay::SetScale(double scale)
{
    const double current = GetScale();
    // The current scale is the divisor below, so one near zero is refused. Zero and negative
    // targets are refused too, as they would collapse or flip the drawing.
    if (!std::isfinite(scale) || std::fabs(current - scale) <= 1e-6 || std::fabs(current) <= 1e-6 ||
        scale <= 1e-6)
        return;
    Change(kfigOverlayPlacementChange,
           [&]
           {
               // Read before scaling, because ScaleUniform takes no centre and can shift the
               // corner; SetOrigin then brings it back. Going from 0.5 to 2 the factor is 4.
               // SetOrigin opens a change inside this one, so the two nest.
               const TgeoPoint2D origin = GetOrigin();
               Placement->ScaleUniform(scale / current);
               SetOrigin(origin.X, origin.Y);
           });
}

void TfigOverlay::ResolvePlacement()
{
    Change(0,
           [&]
           {
               // The order matters: the entities must take the placement while it still holds its
               // values, and the bounds are measured from the moved entities. With a shift by (10,
               // 5), a point at (1, 0) becomes (11, 5) and is still seen at the same spot once the
               // placement is the identity.
               Groups->Transform(*Placement);
               Placement->SetIdentity();
               UpdateBounds();
           });
}

void TfigOverlay::ApplyTransform(const TgeoTransform2D& transform)
{
    // Appended after the present placement, so it works in view coordinates; SetOrigin relies on
    // this when it passes a distance between placed points.
    Change(kfigOverlayPlacementChange, [&] { Placement->Append(&transform); });
}

void TfigOverlay::MirrorAtLine(const TgeoLine2D& line)
{
    Change(0,
           [&]
           {
               Groups->MirrorAtLine(line);
               UpdateBounds();
           });
}

void TfigOverlay::Rotate(const TgeoPoint2D* centre, double angle)
{
    TgeoTransform2D rotation;
    rotation.RotateAbout(angle, centre ? centre->X : 0.0, centre ? centre->Y : 0.0);
    ApplyTransform(rotation);
}

void TfigOverlay::MoveBy(double dx, double dy)
{
    TgeoTransform2D move;
    move.Translate(dx, dy);
    ApplyTransform(move);
}

TObject* TfigOverlay::QueryFacet(int kind, TObject*)
{
    switch (kind)
    {
    case 1:
    case 2:
    case 3:
    case 5:
    case 6:
    case 7:
    case 10:
    case 15:
    case 16:
    case 17:
        return this;
    default:
        return nullptr;
    }
}

void TfigOverlay::GetDescription(std::string& text)
{
    text = "Zeichnung " + Name;
}

void TfigOverlay::AssignFrom(TwObject* source)
{
    // The base copies its part first, even from a source of another class; the steps below need an
    // overlay other than this one.
    TwVisual::AssignFrom(source);
    auto* overlay = dynamic_cast<TfigOverlay*>(source);
    if (!overlay || overlay == this)
        return;
    std::string foil, own;
    overlay->GetFoilName(foil);
    GetFoilName(own);
    if (foil != own)
        SetFoilName(foil);
    Groups->Assign(*overlay->Groups);
    *Bounds = *overlay->Bounds;
    Name = overlay->Name;
    Placement->Assign(*overlay->Placement);
    OriginText = overlay->OriginText;
}

void TfigOverlay::AddSpatialEntries(TwSpatialObjectLocation& location, TwVisual* owner)
{
    if (owner != GetOwner() || !HasRect(*Bounds))
        return;
    std::unique_ptr<TgeoPolygon2D> rect = OverlaysRectOf(*Bounds);
    // A turned overlay is entered as a turned rectangle, not as the larger upright box around it.
    rect->Transform(*Placement);
    AddSpatialPolygon(location, this, *rect);
}

bool IsValidOverlay(const TfigOverlay& overlay)
{
    return overlay.GetBounds().IsValid() && overlay.GetGroups().IsValid();
}

void TfigOverlayRule::Apply(TwObject* object)
{
    TutlTraceLogProperty property("", "", 0);
    Check(object, property);
}

bool TfigOverlayRule::Check(TwObject* object, TutlTraceLogProperty& property)
{
    auto* overlay = dynamic_cast<TfigOverlay*>(object);
    // A null object or one of another class passes as having nothing to report; property is filled
    // on failure alone.
    if (overlay == nullptr || IsValidOverlay(*overlay))
        return true;
    std::string description;
    overlay->GetDescription(description);
    property.SetValues(description, "invalid (empty)", 5);
    return false;
}

// ---------------------------------------------------------------- painters

void TfigOverlayPainter::PaintObject(TObject* object, Tv2dViewManager& viewManager, TObject* owner,
                                     TvisPainterList& list)
{
    TfigOverlay* overlay = OverlayOf(object);
    std::string prefix;
    if (overlay->LayersAsFoils)
        prefix = list.FoilName();
    else
        viewManager.SetCurrentLayer(list.QualifyLayerName(overlay->Name));
    viewManager.DefaultViewList = 2;
    viewManager.PushTransform(overlay->GetPlacement());
    // Undoes the settings made above, on the normal and on the throwing path; without it later
    // objects would inherit this placement. It reads LayersAsFoils again, so the flag must not
    // change during painting.
    auto restore = [&]
    {
        viewManager.PopTransform();
        viewManager.ResetDefaultViewList();
        if (!overlay->LayersAsFoils)
            viewManager.ClearCurrentLayer();
    };
    try
    {
        {
            TfigCrayonNameScope names;
            viewManager.Reserve(static_cast<size_t>(overlay->GetGroups().EntityCount()));
            overlay->GetGroups().AddDisplayObjects(viewManager, owner, prefix);
        }
        const TgeoBoundingBox2D& box = overlay->GetBounds();
        // Frame and grips appear when the overlay is painted for itself, not for another owner.
        // The placement is still pushed, so own coordinates are right here.
        if (owner == overlay && HasRect(box))
        {
            viewManager.AddSelectionObject(std::make_unique<Tv2dPolyline>(*OverlaysRectOf(box), true, false),
                                           owner, "PREVIEW_CRAYON", 90, -1, 1000);
            // Grip 0 marks the corner that GetOrigin places. A box from (0, 0) to (4, 2) gives (0,
            // 0), (4, 0) and (4, 2).
            const double corners[3][2] = {{box.MinX, box.MinY}, {box.MaxX, box.MinY}, {box.MaxX, box.MaxY}};
            for (int i = 0; i < 3; ++i)
                viewManager.AddSelectionObject(std::make_unique<Tv2dGrip>(i, corners[i][0], corners[i][1]),
                                               owner, i == 0 ? "BASEGRIP_CRAYON" : "GRIP_CRAYON", 90, -1,
                                               1000);
        }
    }
    catch (...)
    {
        restore();
        throw;
    }
    restore();
    if (owner == overlay && overlay->IsSelected())
        viewManager.SelectOwner(overlay);
}

void TfigOverlayPreviewPainter::PaintObject(TObject* object, Tv2dViewManager& viewManager, TObject* owner,
                                            TvisPainterList&)
{
    TfigOverlay* overlay = OverlayOf(object);
    const TgeoBoundingBox2D& box = overlay->GetBounds();
    // Tested before the transform is pushed, so leaving here needs no pop.
    if (!HasRect(box))
        return;
    viewManager.PushTransform(overlay->GetPlacement());
    try
    {
        viewManager.AddObjectOnTop(std::make_unique<Tv2dPolyline>(*OverlaysRectOf(box), true, true), owner,
                                   "", 0, 4);
    }
    catch (...)
    {
        viewManager.PopTransform();
        throw;
    }
    viewManager.PopTransform();
}

// --- undo ---------------------------------------------------------------------------

std::unique_ptr<TcmdMemento> TfigOverlayOriginator::CreateMemento(TwObject* object, int32_t kind)
{
    auto* overlay = dynamic_cast<TfigOverlay*>(object);
    if (!overlay)
        return nullptr;
    if (kind == static_cast<int32_t>(kfigOverlayTextChange))
    {
        auto memento = std::make_unique<TcmdDataMemento>(kind);
        // RestoreMemento reads in this order; as both values are strings, a swap on one side would
        // go unnoticed.
        memento->WriteString(0, overlay->Name, kFieldX);
        memento->WriteString(0, overlay->OriginText, kFieldX);
        return memento;
    }
    if (kind == static_cast<int32_t>(kfigOverlayPlacementChange))
    {
        auto memento = std::make_unique<TcmdDataMemento>(kind);
        overlay->Placement->WriteData(0, *memento);
        overlay->Bounds->WriteData(0, *memento);
        return memento;
    }
    return std::make_unique<TcmdObjectMemento>(object);
}

void TfigOverlayOriginator::RestoreMemento(TwObject* object, TcmdMemento* memento)
{
    auto* overlay = dynamic_cast<TfigOverlay*>(object);
    if (!overlay || !memento)
        return;
    if (auto* whole = dynamic_cast<TcmdObjectMemento*>(memento))
    {
        whole->RestoreTo(object);
        return;
    }
    auto* data = dynamic_cast<TcmdDataMemento*>(memento);
    if (!data)
        return;
    data->Rewind();
    if (data->GetKind() == static_cast<int32_t>(kfigOverlayTextChange))
    {
        std::string name, origin;
        // Both texts go into locals first, so a failed second read cannot pair a new name with an
        // old origin text. The fields are then set directly, as SetName would open another change.
        if (data->ReadString(name) && data->ReadString(origin))
        {
            overlay->Name = std::move(name);
            overlay->OriginText = std::move(origin);
        }
    }
    else if (data->GetKind() == static_cast<int32_t>(kfigOverlayPlacementChange))
    {
        TgeoTransform2D placement;
        TgeoBoundingBox2D bounds;
        if (placement.ReadData(*data) && bounds.ReadData(*data))
        {
            overlay->Placement->Assign(placement);
            *overlay->Bounds = bounds;
        }
    }
}

// ---------------------------------------------------------------- filer

TfigOverlayReader::TfigOverlayReader() : TwVisualReader(TfigOverlay::StaticClass(), "FIG_OVERLAY", 1, 0) {}

// Handles one tagged block per call; an unknown tag or a failed read gives false.
bool TfigOverlayReader::ReadData(TspDataBlock& block, TObject* object)
{
    TfigOverlay* overlay = OverlayOf(object);
    switch (block.GetTag())
    {
    case kfigOverlayNameTag:
        return block.ReadString(overlay->Name);
    case kfigOverlayFoilsTag:
    {
        int32_t foils = 0;
        if (!block.ReadInteger(foils))
            return false;
        overlay->LayersAsFoils = foils != 0;
        return true;
    }
    case kfigOverlayGroupsTag:
        return overlay->GetGroups().ReadData(block);
    case kfigOverlayPlacementTag:
    {
        // Both parts are read before either is assigned, so a failed read leaves a matching pair
        // in the overlay.
        TgeoTransform2D placement;
        TgeoBoundingBox2D bounds;
        if (!placement.ReadData(block) || !bounds.ReadData(block))
            return false;
        overlay->GetPlacement().Assign(placement);
        overlay->GetBounds() = bounds;
        return true;
    }
    case kfigOverlayOriginTag:
        return block.ReadString(overlay->OriginText);
    default:
        return false;
    }
}

TfigOverlayWriter::TfigOverlayWriter() : TwVisualWriter(TfigOverlay::StaticClass(), "FIG_OVERLAY", 1, 0) {}

// Each tag written here needs its case in ReadData, which returns false for tags it does not know.
void TfigOverlayWriter::Write(TObject* object)
{
    TfigOverlay* overlay = OverlayOf(object);
    BlockWriter->WriteString(kfigOverlayNameTag, overlay->Name, kFieldX);
    BlockWriter->WriteInteger(kfigOverlayFoilsTag, overlay->LayersAsFoils ? 1 : 0, kFieldX);
    overlay->GetGroups().WriteData(kfigOverlayGroupsTag, *BlockWriter);
    overlay->GetPlacement().WriteData(static_cast<int32_t>(kfigOverlayPlacementTag), *BlockWriter);
    overlay->GetBounds().WriteData(static_cast<int32_t>(kfigOverlayPlacementTag), *BlockWriter);
    BlockWriter->WriteString(kfigOverlayOriginTag, overlay->OriginText, kFieldX);
}

} // namespace sy
