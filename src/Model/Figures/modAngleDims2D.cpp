/*
 * Implements an angle dimension: an arc gives the centre and the directions of the two legs, and a
 * separate Radius says where the dimension arc is drawn. A Tv2dAngleDim builder, filled by
 * ConfigureBuilder, turns these into lines and text both for the painted figure and for the drag
 * preview. The grip controller works on its own copy of arc and radius and writes them back only
 * in ApplyDrag. An associated dimension also refers to a measured object; the reader notes whether
 * the record named one, and Loaded releases the tie if it cannot be found.
 */
#include "Model/Figures/modAngleDims2D.h"

#include "Geometry2D/geoCircle2D.h"
#include "Geometry2D/geoEdgeList2D.h"
#include "Geometry2D/geoLine2D.h"
#include "Geometry2D/geoTransform2D.h"
#include "Model/Figures/modCircles2D.h"
#include "Persistence/spBlocks.h"
#include "Persistence/spWriter.h"
#include "Root/wSpatial.h"
#include "Utils/utlAssert.h"
#include "Views/dimDepictions.h"
#include "v2d/v2dAngleDims.h"
#include "v2d/v2dCircles.h"
#include "v2d/v2dLines.h"
#include "v2d/v2dNewTexts.h"
#include "v2d/v2dPoints.h"
#include "v2d/v2dViewManager.h"

#include <cmath>

namespace sy
{

namespace
{
// Pi / 180, the chord step in radians for the spatial entries.
constexpr double kAngleDims2DOneDegree = 0.017453292519943295;

TmodAngleDim2D* AngleDimOf(TObject* object)
{
    auto* figure = dynamic_cast<TmodAngleDim2D*>(object);
    SY_ASSERT(figure != nullptr, "PRE: object is TmodAngleDim2D (Model\\modAngleDims2D)");
    return figure;
}

// The arc's own radius is not tested, because the caller draws with the separate radius passed in
// here.
bool IsFiniteArc(const TgeoArc2D& arc, double radius)
{
    return std::isfinite(arc.GetStartAngle()) && std::isfinite(arc.GetEndAngle()) && std::isfinite(radius) &&
           std::isfinite(arc.GetCenterX()) && std::isfinite(arc.GetCenterY());
}
} // namespace

TmodAngleDim2D::TmodAngleDim2D() : Arc(std::make_unique<TgeoArc2D>()) {}

// Exists is asked before Instance because the depictions may already have been released when a
// late figure is destroyed.
TmodAngleDim2D::~TmodAngleDim2D()
{
    ReleaseObjectReference(fReference);
    if (fClient && TDimDepictions::Exists())
        TDimDepictions::Instance().RemoveClient(this);
}

void TmodAngleDim2D::Initialize()
{
    TmodFigure2D::Initialize();
    Arc = std::make_unique<TgeoArc2D>();
    Radius = 0.5;
    TextPlacement = 0;
    DepictionName = TDepictions::StandardName;
    ReleaseObjectReference(fReference);
    ReferenceIndex = -1;
    Associated = false;
    CentreLocked = false;
    // Initialize can run more than once on a figure; the flag keeps it from registering as a
    // client twice, and tells the destructor that there is something to remove.
    if (!fClient)
    {
        TDimDepictions::Instance().AddClient(this);
        fClient = true;
    }
}

bool TmodAngleDim2D::IsElevationContext() const
{
    return wCapabilities::IsElevationOwner(GetOwner());
}

double TmodAngleDim2D::GetAxisFactor() const
{
    return wCapabilities::AxisSignOf(GetOwner());
}

TwObject* TmodAngleDim2D::GetReferencedObject() const
{
    return ReferencedObject(fReference);
}

// The old reference is released before a new one is taken; passing null just clears it.
void TmodAngleDim2D::SetReferencedObject(TwObject* object)
{
    ReleaseObjectReference(fReference);
    if (object)
        fReference = object->GetReference();
}

// Returns the figure to a free dimension when its object is gone. Without this, a set Associated
// flag would keep the leg grips hidden and make Clone return null, though nothing is measured any
// more. A figure that neither named an object nor is associated is left as it is.
void TmodAngleDim2D::DropLostReference()
{
    if ((!fReferenceNamed && !Associated) || GetReferencedObject())
        return;
    fReferenceNamed = false;
    ReleaseObjectReference(fReference);
    ReferenceIndex = -1;
    Associated = false;
    CentreLocked = false;
}

// Grip 0 is the centre, 1 the end of the start leg and 2 that of the end leg. The points lie on a
// copy of the arc with Radius set, so they sit on the drawn arc: centre (0, 0), Radius 2 and start
// angle 0 put grip 1 at (2, 0). Other indexes return false and leave x and y unchanged.
bool TmodAngleDim2D::GetGripPoint(int index, double& x, double& y) const
{
    TgeoArc2D arc;
    arc.AssignArc(*Arc);
    arc.SetRadius(Radius);
    switch (index)
    {
    case 0:
        x = arc.GetCenterX();
        y = arc.GetCenterY();
        return true;
    case 1:
        arc.PointAtAngle(x, y, arc.GetStartAngle());
        return true;
    case 2:
        arc.PointAtAngle(x, y, arc.GetEndAngle());
        return true;
    default:
        return false;
    }
}

// Used by PaintFigure and by the preview, so both show the same extensions and text placement.
// Floor plan and elevation have their own extension values in the depiction.
void TmodAngleDim2D::ConfigureBuilder(Tv2dAngleDim& builder) const
{
    TDimDepictions& depictions = TDimDepictions::Instance();
    const bool floor = !IsElevationContext();
    builder.Arc.AssignArc(*Arc);
    builder.SetRadius(Radius);
    builder.SetArcExtension(depictions.GetArcExtension(DepictionName, floor));
    builder.SetLegExtension(depictions.GetAngleExtension(DepictionName, floor));
    builder.SetTextAtEnd(TextPlacement);
}

// Runs the edit between BeginChange and EndChange and closes the change on an exception as well,
// so the two calls stay paired. The exception still reaches the caller.
template <class F> void TmodAngleDim2D::ChangeArc(F&& change)
{
    BeginChange(0);
    try
    {
        change(*Arc);
    }
    catch (...)
    {
        EndChange();
        throw;
    }
    EndChange();
}

void TmodAngleDim2D::Translate(double dx, double dy)
{
    ChangeArc([&](TgeoArc2D& a) { a.Translate(dx, dy); });
}

void TmodAngleDim2D::ScaleXY(double sx, double sy)
{
    ChangeArc([&](TgeoArc2D& a) { a.ScaleXY(sx, sy); });
}

void TmodAngleDim2D::Rotate(const TgeoPoint2D* centre, double angle)
{
    const double cx = centre ? centre->X : 0.0, cy = centre ? centre->Y : 0.0;
    ChangeArc([&](TgeoArc2D& a) { a.Rotate(angle, cx, cy); });
}

void TmodAngleDim2D::MirrorAtPoint(double x, double y)
{
    ChangeArc([&](TgeoArc2D& a) { a.MirrorAtPoint(x, y); });
}

void TmodAngleDim2D::MirrorAtLine(const TgeoLine2D& line)
{
    ChangeArc([&](TgeoArc2D& a) { a.MirrorAtLine(line.P1.X, line.P1.Y, line.P2.X, line.P2.Y); });
}

// Radius is kept apart from the arc and must be scaled here: 0.5 under a scale of 2 becomes 1. A
// mirroring transform exchanges text placements 0 and 1, as the legs change sides; higher values
// stay.
void TmodAngleDim2D::Transform(const TgeoTransform2D& transform)
{
    ChangeArc(
        [&](TgeoArc2D& a)
        {
            a.Transform(transform);
            Radius *= transform.GetScale();
            if (transform.IsMirroring() && TextPlacement <= 1)
                TextPlacement = TextPlacement == 0 ? 1 : 0;
        });
}

// Maps the centre and one point on each leg, then measures the leg angles again from the mapped
// points. This carries any turn of the system into the angles: if it turns points by 90 degrees, a
// start angle of 0 becomes pi / 2.
void TmodAngleDim2D::ToLocal(const TgeoTransform2D& system)
{
    ChangeArc(
        [&](TgeoArc2D& a)
        {
            double sx = 0, sy = 0, ex = 0, ey = 0;
            a.PointAtAngle(sx, sy, a.GetStartAngle());
            a.PointAtAngle(ex, ey, a.GetEndAngle());
            double cx = a.GetCenterX(), cy = a.GetCenterY();
            system.TransformPoint(sx, sy);
            system.TransformPoint(ex, ey);
            system.TransformPoint(cx, cy);
            // Mirrored at the x axis, legs at 0 and 90 degrees come out at 0 and -90. Swapped, the
            // arc runs from -90 to 0 and still spans 90 degrees; unswapped it would span 270.
            const double start = std::atan2(sy - cy, sx - cx);
            const double end = std::atan2(ey - cy, ex - cx);
            // a left-handed system swaps the legs, so the angle keeps its size
            if (system.IsMirroring())
                a.Set(cx, cy, Radius, end, start);
            else
                a.Set(cx, cy, Radius, start, end);
        });
}

void TmodAngleDim2D::PaintFigure(Tv2dViewManager& viewManager, TObject* owner)
{
    Tv2dAngleDim builder;
    ConfigureBuilder(builder);
    TDimDepictions& depictions = TDimDepictions::Instance();
    const std::string text = IsElevationContext() ? depictions.GetElevationFont(DepictionName)
                                                  : depictions.GetFloorFont(DepictionName);
    // A negative axis factor means a mirrored view, and the builder is told which side to use.
    const int side = GetAxisFactor() < 0 ? -1 : 1;
    builder.AddToView(viewManager, depictions.GetDimLineCrayon(DepictionName), text, side, 1, owner, true);
}

// Callers must expect null: an associated dimension is not copied.
std::unique_ptr<TwObject> TmodAngleDim2D::Clone(TspRelocationTable* map)
{
    // an associated dimension belongs to what it measures
    if (Associated)
        return nullptr;
    return TmodFigure2D::Clone(map);
}

// Kind 19 is answered by the figure itself while it is associated; in other cases the base class
// decides.
TObject* TmodAngleDim2D::QueryFacet(int kind, TObject* argument)
{
    if (kind == 19 && Associated)
        return this;
    return TmodFigure2D::QueryFacet(kind, argument);
}

// The reference goes through SetReferencedObject, so the old one is released and the copy holds
// its own. The association flags are taken over with it.
void TmodAngleDim2D::AssignFrom(TwObject* source)
{
    TmodFigure2D::AssignFrom(source);
    auto* figure = dynamic_cast<TmodAngleDim2D*>(source);
    if (!figure || figure == this)
        return;
    Arc->AssignArc(*figure->Arc);
    Radius = figure->Radius;
    TextPlacement = figure->TextPlacement;
    DepictionName = figure->DepictionName;
    SetReferencedObject(figure->GetReferencedObject());
    ReferenceIndex = figure->ReferenceIndex;
    Associated = figure->Associated;
    CentreLocked = figure->CentreLocked;
}

// Enters the drawn arc, without its legs, and only for the figure's direct owner. Arcs with values
// that are not finite add nothing.
void TmodAngleDim2D::AddSpatialEntries(TwSpatialObjectLocation& location, TwVisual* owner)
{
    if (owner != GetOwner() || !IsFiniteArc(*Arc, Radius))
        return;
    // the drawn arc in chords of one degree
    TgeoArc2D arc;
    arc.AssignArc(*Arc);
    arc.SetRadius(Radius);
    // A quarter circle yields about 90 chords at this step.
    std::unique_ptr<TgeoEdgeList2D> edges = arc.ToEdgeList(false, kAngleDims2DOneDegree);
    if (!edges)
        return;
    // The chords are filed under the top figure, so a hit on a nested dimension leads to the
    // outermost figure.
    TwVisual* entry = GetTopFigure();
    for (int i = 0; i < edges->GetCount(); ++i)
        AddSpatialLine(location, entry, *edges->GetEdge(i));
}

// ---------------------------------------------------------------- painter

void TmodAngleDim2DPainter::PaintObject(TObject* object, Tv2dViewManager& viewManager, TObject* owner,
                                        TvisPainterList& list)
{
    // The layer and the default view list are state of the shared view manager. They are reset on
    // both the normal and the exception path, or later painters would draw into this figure's
    // layer.
    TmodAngleDim2D* figure = AngleDimOf(object);
    viewManager.SetCurrentLayer(list.QualifyLayerName(figure->Layer));
    viewManager.DefaultViewList = 1;
    try
    {
        figure->PaintFigure(viewManager, owner);
        // A free dimension shows all three grips. An associated one shows at most the centre grip,
        // and none when the centre is locked too, since its legs follow the measured object.
        for (int index = 0; index < 3; ++index)
        {
            const char* crayon = nullptr;
            if (index == 0 && !figure->CentreLocked)
                crayon = "BASEGRIP_CRAYON";
            else if (!figure->Associated)
                crayon = "GRIP_CRAYON";
            double x = 0, y = 0;
            if (!crayon || !figure->GetGripPoint(index, x, y))
                continue;
            viewManager.AddSelectionObject(std::make_unique<Tv2dGrip>(index, x, y), owner, crayon, 1, -1,
                                           1000);
        }
    }
    catch (...)
    {
        viewManager.ResetDefaultViewList();
        viewManager.ClearCurrentLayer();
        throw;
    }
    viewManager.ResetDefaultViewList();
    viewManager.ClearCurrentLayer();
    // Comes last, when the figure and its grips have been added under the owner.
    if (figure->IsSelected())
        viewManager.SelectOwner(owner);
}

// ---------------------------------------------------------------- grips

TmodAngleDimGripController::TmodAngleDimGripController(TObject* object, TObject* context)
    : TGripController(object, context), fArc(std::make_unique<TgeoArc2D>())
{
    // Takes copies, so dragging leaves the figure untouched until ApplyDrag.
    if (auto* figure = dynamic_cast<TmodAngleDim2D*>(object))
    {
        fArc->AssignArc(figure->GetArc());
        fRadius = figure->Radius;
    }
}

// The value text is registered under the address of fArc, so it has to go before that arc is
// destroyed with the members.
TmodAngleDimGripController::~TmodAngleDimGripController()
{
    RemoveValueText();
}

// Changes only the controller's copy, and may run again for the same grip point with the same
// result. That matters because both the preview and ApplyDrag call it. Moving the centre keeps the
// angles and the drawn radius.
void TmodAngleDimGripController::ApplyGripPoint()
{
    const TgeoPoint2D& p = GetGripPoint();
    const double cx = fArc->GetCenterX(), cy = fArc->GetCenterY();
    switch (GetGripId())
    {
    case 0:
        fArc->Set(p.X, p.Y, fArc->GetRadius(), fArc->GetStartAngle(), fArc->GetEndAngle());
        break;
    case 1:
    case 2:
    {
        // the leg follows the grip, and the arc is drawn through it
        const double radius = std::hypot(p.X - cx, p.Y - cy);
        // With the centre at (0, 0) and the grip at (3, 4) the radius is 5 and the angle about
        // 0.927. Only the dragged leg takes the new angle; the other keeps its own.
        const double angle = std::atan2(p.Y - cy, p.X - cx);
        if (!std::isfinite(radius) || !std::isfinite(angle))
            break;
        fRadius = radius;
        if (GetGripId() == 1)
            fArc->Set(cx, cy, radius, angle, fArc->GetEndAngle());
        else
            fArc->Set(cx, cy, radius, fArc->GetStartAngle(), angle);
        break;
    }
    default:
        break;
    }
}

void TmodAngleDimGripController::PaintPreview()
{
    if (Tv2dViewManager* vm = ViewManager())
        PaintPreviewOn(*vm);
}

void TmodAngleDimGripController::PaintPreviewOn(Tv2dViewManager& viewManager)
{
    auto* figure = dynamic_cast<TmodAngleDim2D*>(GetObject());
    if (!figure)
        return;
    ApplyGripPoint();
    Tv2dAngleDim builder;
    figure->ConfigureBuilder(builder);
    // Must follow ConfigureBuilder, which fills in the figure's stored arc and radius; these lines
    // replace them with the dragged state.
    builder.Arc.AssignArc(*fArc);
    builder.SetRadius(fRadius);
    // Written as a negation so that a radius that is not a number is turned away along with zero
    // and negative ones.
    if (!(builder.Radius > 0))
        return;
    // The value is owned by the copy of the arc: the controller's own group is
    // highlighted while the grip moves, and a highlighted text shows only the
    // frame of its box.
    TDimDepictions& depictions = TDimDepictions::Instance();
    const std::string font = figure->IsElevationContext() ? depictions.GetElevationFont(figure->DepictionName)
                                                          : depictions.GetFloorFont(figure->DepictionName);
    viewManager.AddObject(builder.CreateText(false, figure->GetAxisFactor() < 0 ? -1 : 1), fArc.get(), font,
                          0, 4);
    viewManager.AddObject(builder.CreateStartLeg(false), this, std::string(), 0, 4);
    viewManager.AddObject(builder.CreateEndLeg(false), this, std::string(), 0, 4);
    viewManager.AddObject(builder.CreateArc(false), this, std::string(), 0, 4);
}

// The value text belongs to fArc and not to the controller, so it needs its own removal.
void TmodAngleDimGripController::HideGrips()
{
    TGripController::HideGrips();
    RemoveValueText();
}

// Deletes by owner, so it may be called repeatedly, and does nothing without a view manager.
void TmodAngleDimGripController::RemoveValueText()
{
    if (Tv2dViewManager* vm = ViewManager())
    {
        vm->BeginUpdate();
        vm->DeleteOwner(fArc.get());
        vm->EndUpdate();
    }
}

// Applies the grip point once more, so the final position counts even if no preview was painted
// for it. Arc and Radius are then stored within one change.
void TmodAngleDimGripController::ApplyDrag()
{
    TGripController::ApplyDrag();
    auto* figure = dynamic_cast<TmodAngleDim2D*>(GetObject());
    if (!figure)
        return;
    figure->BeginChange(0);
    ApplyGripPoint();
    figure->GetArc().AssignArc(*fArc);
    figure->Radius = fRadius;
    figure->EndChange();
}

// ---------------------------------------------------------------- filer

TmodAngleDim2DReader::TmodAngleDim2DReader()
    : TmodFigure2DReader(TmodAngleDim2D::StaticClass(), "modAngleDim2D", 1, 1)
{
}

bool TmodAngleDim2DReader::ReadData(TspDataBlock& block, TObject* object)
{
    TmodAngleDim2D* figure = AngleDimOf(object);
    switch (block.GetTag())
    {
    case kmodAngleArcTag:
    {
        // Arc and radius are read into locals, so a failed read leaves the figure's geometry
        // alone. The angles are reduced before the figure receives the arc.
        TgeoArc2D arc;
        double radius = 0;
        if (!arc.ReadData(block) || !block.ReadDouble(radius))
            return false;
        ReduceArcAngles(arc);
        figure->GetArc().AssignArc(arc);
        figure->Radius = radius;
        return true;
    }
    case kmodAngleTextTag:
    {
        // The writer puts three zeros before the placement; they must be consumed in order to
        // reach it.
        double unused = 0;
        int32_t placement = 0;
        if (!block.ReadDouble(unused) || !block.ReadDouble(unused) || !block.ReadDouble(unused) ||
            !block.ReadInteger(placement))
            return false;
        figure->TextPlacement = static_cast<uint8_t>(placement);
        return true;
    }
    case kmodAngleNameTag:
        return block.ReadString(figure->DepictionName);
    case kmodAngleFlagsTag:
    {
        // Locked comes before associated, in the order of the writer; neither is stored unless
        // both were read.
        bool locked = false, associated = false;
        if (!block.ReadBoolean(locked) || !block.ReadBoolean(associated))
            return false;
        figure->CentreLocked = locked;
        figure->Associated = associated;
        return true;
    }
    case kmodAngleIndexTag:
        return block.ReadInteger(figure->ReferenceIndex);
    default:
        return false;
    }
}

// An id other than 0 counts as named even when no TwObject can be obtained for it. That note lets
// DropLostReference tell a lost object from a dimension that had none.
bool TmodAngleDim2DReader::ReadReferences(TspRefBlock& block, TObject* object)
{
    TmodAngleDim2D* figure = AngleDimOf(object);
    if (block.Tag != kmodAngleReferenceTag || block.Kind != kmodAngleReferenceKind)
        return false;
    block.First();
    const bool named = !block.Eof() && block.ReadId() != 0;
    figure->NoteReferenceNamed(named);
    figure->SetReferencedObject(named ? dynamic_cast<TwObject*>(block.ReadObject()) : nullptr);
    return true;
}

// Waits for the end of loading because the reference, the flags and the index arrive in separate
// items; dropped earlier, the tie could be set again by a later item.
void TmodAngleDim2DReader::Loaded(TObject* object)
{
    TmodFigure2DReader::Loaded(object);
    // an object the file does not hold cannot be measured
    AngleDimOf(object)->DropLostReference();
}

TmodAngleDim2DWriter::TmodAngleDim2DWriter()
    : TmodFigure2DWriter(TmodAngleDim2D::StaticClass(), "modAngleDim2D", 1, 1)
{
}

// Values under the same tag are told apart by position alone: radius after the arc, placement
// after three zeros, associated after locked. ReadData depends on this order.
void TmodAngleDim2DWriter::Write(TObject* object)
{
    TmodAngleDim2D* figure = AngleDimOf(object);
    figure->GetArc().WriteData(static_cast<int32_t>(kmodAngleArcTag), *BlockWriter);
    BlockWriter->WriteDouble(kmodAngleArcTag, figure->Radius, kFieldX);
    for (int i = 0; i < 3; ++i)
        BlockWriter->WriteDouble(kmodAngleTextTag, 0.0, kFieldX);
    BlockWriter->WriteInteger(kmodAngleTextTag, figure->TextPlacement, kFieldX);
    BlockWriter->WriteString(kmodAngleNameTag, figure->DepictionName, kFieldX);
    WriteObjectReference(*BlockWriter, kmodAngleReferenceTag, kmodAngleReferenceKind,
                         figure->GetReferencedObject());
    BlockWriter->WriteBoolean(kmodAngleFlagsTag, figure->CentreLocked, kFieldX);
    BlockWriter->WriteBoolean(kmodAngleFlagsTag, figure->Associated, kFieldX);
    BlockWriter->WriteInteger(kmodAngleIndexTag, figure->ReferenceIndex, kFieldX);
}

} // namespace sy
