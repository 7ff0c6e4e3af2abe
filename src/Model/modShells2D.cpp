/*
 * Builds, edits, stores and draws 2D wall shells. The position is the source of the plan:
 * RebuildShell turns it into a trapezoid and fits the shell body to it, while UpdatePosition
 * carries the body's corners back into the position. Moving, rotating, mirroring or reshaping runs
 * inside one change bracket and ends in a regeneration. Initialize must come before any geometry
 * work, because it makes the body and interlocks that later methods use without a check. Both
 * painters draw from the body and ask registered functions how the depiction wants it shown.
 */
#include "Model/modShells2D.h"

#include "Framework/UpdateManager.h"
#include "Geometry2D/geoEdgeList2D.h"
#include "Geometry2D/geoInterlocks2D.h"
#include "Geometry2D/geoLine2D.h"
#include "Geometry2D/geoOBB2D.h"
#include "Geometry2D/geoPolyLoops2D.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Geometry2D/geoShells2D.h"
#include "Geometry2D/geoTrapecid2D.h"
#include "Model/modFloor.h"
#include "Model/modJointShells.h"
#include "Model/modSeams.h"
#include "Model/modShellDepictions.h"
#include "Persistence/spAdoption.h"
#include "Persistence/spBlocks.h"
#include "Persistence/spWriter.h"
#include "Utils/utlMessageSink.h"
#include "Utils/utlStoredLengths.h"
#include "v2d/v2dLines.h"
#include "v2d/v2dPolyHatch.h"
#include "v2d/v2dPolygons.h"
#include "v2d/v2dViewManager.h"

#include <cmath>

namespace sy
{

namespace
{
// A function-local static exists from the first call on, so a test can be registered even while
// other globals are still being constructed.
TShellBoundaryTest& BoundaryTest()
{
    static TShellBoundaryTest test;
    return test;
}

// A shell is a storey or a gable high. A stored height beyond any (1000 m),
// or no number, would make the shell's body and every extent that takes it
// that high or no number: it is not taken, and the shell keeps the height it
// was made with. (The stored offset needs no such check: the position's
// offset is worked out anew from the thickness once the shell is read.)
constexpr double kMaxShellHeight = 1000.0;
} // namespace

void SetShellUnitesBoundary(TShellBoundaryTest test)
{
    // Replaces the earlier test; an empty function switches uniting off again.
    BoundaryTest() = std::move(test);
}

bool ShellUnitesBoundary(TObject* object)
{
    // The cast also yields null for a null object. The test is checked for being set before it is
    // called, because calling an empty std::function throws.
    auto* shell = dynamic_cast<TmodShell2D*>(object);
    return shell && BoundaryTest() && BoundaryTest()(*shell);
}

namespace
{
// Both functions start empty, so the painters check each one before calling it.
TShell2DCrayonSeams& CrayonSeams()
{
    static TShell2DCrayonSeams seams;
    return seams;
}
} // namespace

void SetShell2DCrayonSeams(const TShell2DCrayonSeams& seams)
{
    // The whole struct is replaced: a function left empty in the argument also clears the one
    // registered before.
    CrayonSeams() = seams;
}

TmodShell2D::TmodShell2D() = default;

TmodShell2D::~TmodShell2D()
{
    if (TShellDepictions::Exists())
        TShellDepictions::Instance().RemoveClient(this);
    // The level is handed to FreePart instead of being left to the member's own destructor. It is
    // null if Initialize never ran.
    if (fLevel)
        FreePart(std::move(fLevel));
}

void TmodShell2D::Initialize()
{
    TmodShellObject::Initialize();
    // a change of its depiction cluster redraws it (and regroups the
    // united outlines of its floor)
    if (TShellDepictions::Exists())
        TShellDepictions::Instance().AddClient(this);
    // This height stays in force when a stored record brings no height or an unusable one.
    Height = 2.645;
    // The level starts without a reference; WireLevel gives it the present owner, and SetOwner and
    // InsertInto pass on later ones.
    fLevel = std::make_unique<TgeoLevel>(nullptr);
    WireLevel();
    fShell = std::make_unique<TgeoShell2D>(this, true);
    fInterlocks = std::make_unique<TgeoInterlockList2D>();
}

// Ties the level to this shell: the reference is the shell's owner, the callback reports to the
// shell. Both sit on the level object, so this must run again whenever that object is replaced, as
// the reader does.
void TmodShell2D::WireLevel()
{
    if (!fLevel)
        return;
    fLevel->SetReference(GetOwner());
    fLevel->OnChange = [this] { LevelChanged(); };
}

// Only announces the change inside a change bracket; body and position are not recomputed here.
void TmodShell2D::LevelChanged()
{
    BeginChange(0);
    Notify(0x30000002);
    EndChange();
}

void TmodShell2D::SetOwner(TwObject* owner)
{
    TmodShellObject::SetOwner(owner);
    // An owner may be set before Initialize has made the level; WireLevel then picks the owner up.
    if (fLevel)
        fLevel->SetReference(owner);
}

void TmodShell2D::InsertInto(TwObject* owner)
{
    TmodShellObject::InsertInto(owner);
    // The reset comes first because RebuildShell drops the connections but not the interlocks,
    // which would otherwise stay from the former place.
    ResetShell();
    RebuildShell();
    if (fLevel)
        fLevel->SetReference(owner);
}

void TmodShell2D::AttachToModel()
{
    TmodShellObject::AttachToModel();
    // Without a floor as owner, joint shells on it or an update manager, the shell is attached but
    // not subscribed.
    if (auto* floor = dynamic_cast<TFloor*>(GetOwner()))
        if (TmodJointShells* joints = floor->GetJointShells())
            if (TUpdateManager* um = TUpdateManager::Instance())
                um->Subscribe(this, joints, false);
}

void TmodShell2D::AssignFrom(TwObject* source)
{
    TmodShellObject::AssignFrom(source);
    auto* other = dynamic_cast<TmodShell2D*>(source);
    // The base part has been taken over by now even if the source is no 2D shell; only the fields
    // below need one.
    if (!other || other == this)
        return;
    Height = other->Height;
    // Values are copied into the existing parts, so the level keeps the callback to this shell.
    // The interlocks are not copied here.
    fShell->Assign(*other->fShell);
    fLevel->LoadOffset(other->fLevel->GetOffset());
    // The level now refers to the same object as the source's level, until SetOwner or InsertInto
    // gives it this shell's owner.
    fLevel->SetReference(other->fLevel->GetReference());
}

TObject* TmodShell2D::QueryFacet(int kind, TObject*)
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
        // The shell answers for these kinds itself, as a plain TObject; the caller still has to
        // cast to the interface it wants.
        return this;
    default:
        return nullptr;
    }
}

void TmodShell2D::WriteTree(TspWriter& writer)
{
    TmodShellObject::WriteTree(writer);
    // The level is written as an object of its own, since the shell's record holds just a
    // reference to it.
    if (fLevel)
        writer.WriteObject(fLevel.get());
}

void TmodShell2D::RebuildShell()
{
    // Without a trapezoid the body keeps its former shape and connections.
    auto t = GetPosition().CreateTrapezoid();
    if (!t)
        return;
    // ShellKindToCorner and SelectBasePoint number the corners of the body's trapezoid, so they
    // depend on this swap and must change along with it.
    t->SwapSides();
    fShell->ResetConnections();
    fShell->SetHeight(Height);
    fShell->SetFromTrapezoid(*t, 0);
}

// Maps a base point kind to a corner of the body's trapezoid, for 0 to 3 as 3 minus kind; other
// values give corner 0. The mapping is its own inverse: kind 1 gives corner 2, and corner 2 gives
// kind 1.
int TmodShell2D::ShellKindToCorner(int kind)
{
    switch (kind)
    {
    case 0:
        return 3;
    case 1:
        return 2;
    case 2:
        return 1;
    default:
        return 0;
    }
}

void TmodShell2D::UpdatePosition()
{
    // The reverse way of RebuildShell: each of the two base points is put on the corner its kind
    // names, so an end of kind 2 lands on corner 1.
    const TgeoTrapecid2D& t = fShell->GetFaces().GetTrapezoid();
    for (int end = 0; end < 2; ++end)
        GetPosition().GetBasePoint(end).Assign(t.Corner(ShellKindToCorner(GetPosition().GetKind(end))));
}

void TmodShell2D::ResetShell()
{
    fShell->ResetConnections();
    fInterlocks->Clear();
}

// Unlike ResetShell, this drops neither connections nor interlocks; it only clears the modified
// state of both parts.
void TmodShell2D::InvalidateShell()
{
    fShell->ClearModified();
    fInterlocks->ClearModified();
}

void TmodShell2D::DisconnectFrom(TObject* object)
{
    // An object can be tied to the shell at an end or through an interlock, so both places are
    // cleared; IsConnectedTo looks in the same two.
    fShell->RemoveConnectionsOf(object);
    fInterlocks->RemoveByOwner(object);
}

bool TmodShell2D::IsConnectedTo(TObject* object)
{
    return fShell->GetConnectionOwner(0) == object || fShell->GetConnectionOwner(1) == object ||
           fInterlocks->HasOwner(object);
}

void TmodShell2D::CommitShellUpdate()
{
    fInterlocks->InvalidateFaces();
}

void TmodShell2D::SelectBasePoint(int corner)
{
    // The same mapping as ShellKindToCorner, read the other way: corner 0 becomes kind 3. Corners
    // outside 0 to 3 are ignored, which also keeps the table access in range.
    static constexpr int kinds[4] = {3, 2, 1, 0};
    if (corner < 0 || corner > 3)
        return;
    const TgeoPoint2D& p = fShell->GetFaces().GetTrapezoid().Corner(corner);
    GetPosition().SetBasePoint(kinds[corner], p.X, p.Y);
}

// Runs the body inside one change bracket. EndChange is reached exactly once on either path;
// without the catch, an exception would leave the change open.
template <class F> void TmodShell2D::InChange(F&& body)
{
    BeginChange(0);
    try
    {
        body();
    }
    catch (...)
    {
        EndChange();
        throw;
    }
    EndChange();
}

void TmodShell2D::Mirror(const TgeoLine2D& line)
{
    InChange(
        [&]
        {
            GetPosition().Mirror(line);
            // The body is rebuilt at once, not left to Regenerate, so that the mitres and the axis
            // are mirrored on a shell already in its new place.
            RebuildShell();
            if (TwObject* floor = GetFloor())
                modSeams::MirrorWallMitres(*floor, *this);
            fShell->MirrorAxisAtLine(line);
            Regenerate();
        });
}

void TmodShell2D::Move(double dx, double dy)
{
    InChange(
        [&]
        {
            // Only the position is moved; the body follows through Regenerate.
            GetPosition().Move(dx, dy);
            Regenerate();
        });
}

void TmodShell2D::Rotate(const TgeoPoint2D* centre, double angle)
{
    InChange(
        [&]
        {
            // The centre is passed on as it came, null included.
            GetPosition().Rotate(centre, angle);
            Regenerate();
        });
}

bool TmodShell2D::CheckElevationOutline(const TgeoPolygon2D& outline)
{
    const TgeoPolygon2D& current = fShell->ElevationOutline();
    // Only the extent along the shell is compared, not the heights. With a present extent of 0 to
    // 3.5, an end at 3.50005 passes and one at 3.501 is refused. An empty polygon on either side
    // is refused too.
    const bool ok = outline.GetCount() > 0 && current.GetCount() > 0 &&
                    std::fabs(current.GetMinX() - outline.GetMinX()) < 1e-4 &&
                    std::fabs(current.GetMaxX() - outline.GetMaxX()) < 1e-4;
    // The user is told here, so a caller has only to stop when the answer is false.
    if (!ok)
        MessageSink().ShowMessage(
            "Unzulässiger Wandschalenumriß. Länge und Lage der Wandschale darf nicht verändert werden.");
    return ok;
}

void TmodShell2D::SetElevationOutline(TgeoPolygon2D& outline)
{
    if (!CheckElevationOutline(outline))
        return;
    // Copied before the caller's polygon is normalised below; the copy is what the shell receives.
    auto copy = outline.CreateCopy();
    InChange(
        [&]
        {
            outline.Normalize(1e-6);
            const TgeoPolygon2D& current = fShell->ElevationOutline();
            // The shift is measured on the normalised outline and applied to the copy. Since X
            // already agrees to 1e-4, it mainly sets the foot: a lowest Y of 0.2 over a present
            // one of 0 moves the copy down by 0.2.
            copy->Translate(current.GetMinX() - outline.GetMinX(), current.GetMinY() - outline.GetMinY());
            fShell->SetElevationOutline(*copy);
            // The regeneration refits the outline to the plain height; the
            // accepted outline is put back as the wall does with its own.
            auto kept = fShell->ElevationOutline().CreateCopy();
            Regenerate();
            fShell->SetElevationOutline(*kept);
        });
}

// --- record ---------------------------------------------------------------------------

TmodShell2DReader::TmodShell2DReader() : TwVisualReader(TmodShell2D::StaticClass(), "MOD_SHELL2D", 1, 0) {}

// False means an unknown tag or a failed read. The tags must match those in
// TmodShell2DWriter::Write.
bool TmodShell2DReader::ReadData(TspDataBlock& block, TObject* object)
{
    auto* shell = static_cast<TmodShell2D*>(object);
    switch (block.GetTag())
    {
    case 0x10000000:
    {
        std::string depiction;
        if (!block.ReadString(depiction))
            return false;
        shell->LoadDepiction(depiction);
        return true;
    }
    case 0x10000001:
    {
        double offset = 0;
        if (!block.ReadDouble(offset))
            return false;
        shell->GetPosition().SetOffset(offset);
        return true;
    }
    case 0x10000003:
        return shell->GetShell()->ReadData(block);
    case 0x10000009:
    {
        double height = 0;
        if (!block.ReadDouble(height))
            return false;
        // A height out of range is skipped, yet the block counts as read, so loading goes on: a
        // stored 5000 leaves 2.645 in place.
        if (IsStoredLengthWithin(height, kMaxShellHeight))
            shell->Height = height;
        return true;
    }
    case 0x10000021:
        return shell->GetPosition().ReadData(block);
    default:
        return false;
    }
}

bool TmodShell2DReader::ReadReferences(TspRefBlock& block, TObject* object)
{
    auto* shell = static_cast<TmodShell2D*>(object);
    // Tag and kind must both match the level reference that the writer puts out.
    if (block.Tag != 0x10000000 || block.Kind != 0x2000001A)
        return false;
    block.First();
    // An empty block passes null on. When the part is not adopted, the method ends before any
    // wiring.
    if (!AdoptPart(block.Eof() ? nullptr : block.ReadObject(), shell, shell->LevelSlot()))
        return false;
    // The adopted level takes the slot of the one made in Initialize and still needs this shell's
    // callback and owner.
    shell->WireLevel();
    return true;
}

void TmodShell2DReader::Loaded(TObject* object)
{
    TwVisualReader::Loaded(object);
    auto* shell = static_cast<TmodShell2D*>(object);
    // Done after loading, since the thickness comes from the body, whose block may be read before
    // or after the position's.
    shell->GetPosition().SetThickness(shell->GetShell()->GetThickness());
}

TmodShell2DWriter::TmodShell2DWriter() : TwVisualWriter(TmodShell2D::StaticClass(), "MOD_SHELL2D", 1, 0) {}

void TmodShell2DWriter::Write(TObject* object)
{
    auto* shell = static_cast<TmodShell2D*>(object);
    TspBlockWriter& w = *BlockWriter;
    shell->GetPosition().WriteData(0x10000021, w);
    shell->GetShell()->WriteData(0x10000003, w);
    w.WriteDouble(0x10000009, shell->Height, IspFieldWriter::DefaultX);
    w.WriteString(0x10000000, shell->DepictionName(), IspFieldWriter::DefaultX);
    // The tag equals that of the depiction name above, but the two do not clash: references are
    // read by ReadReferences, plain values by ReadData.
    WriteObjectReference(w, 0x10000000, 0x2000001A, shell->GetLevel());
    w.WriteDouble(0x10000001, shell->GetPosition().GetOffset(), IspFieldWriter::DefaultX);
}

void RegisterShell2DFilers(TspFilerHierarchy& hierarchy)
{
    hierarchy.RegisterReader(std::make_unique<TmodShell2DReader>());
    hierarchy.RegisterWriter(std::make_unique<TmodShell2DWriter>());
}

// --- floor-plan painter --------------------------------------------------------------

TmodShell2DPainter::TmodShell2DPainter() : TvisPainter(TmodShell2D::StaticClass(), true) {}

void TmodShell2DPainter::PaintObject(TObject* object, Tv2dViewManager& viewManager, TObject* owner,
                                     TvisPainterList&)
{
    auto* shell = dynamic_cast<TmodShell2D*>(object);
    if (!shell || !shell->GetShell())
        return;
    PaintBody(*shell, viewManager, owner);
    // Drawn on behalf of another owner, the shell shows just its body; grips and selection belong
    // to its own drawing.
    if (owner != shell)
        return;
    PaintPosition(*shell, viewManager, owner);
    if (shell->IsSelected())
        viewManager.SelectOwner(owner);
}

void TmodShell2DPainter::PaintBody(TmodShell2D& shell, Tv2dViewManager& viewManager, TObject* owner)
{
    // This is the plain outline without interlocks; the section painter further down works them
    // in.
    const TgeoPolygon2D& outline = shell.GetShell()->GetFaces().GetOutline();
    const std::string& variant = shell.DepictionName();
    auto hatch = std::make_unique<Tv2dPolyHatch>(outline, true);
    hatch->SetLevel(30);
    // The crayons are applied while the painter still holds the object, because AddObject takes it
    // over.
    if (CrayonSeams().ApplyFloorContourAndFilling)
        CrayonSeams().ApplyFloorContourAndFilling(variant, *hatch);
    viewManager.AddObject(std::move(hatch), owner, std::string(), 3, -1);
    // A united shell gets no closed contour, which would draw lines across the joints to its
    // neighbours; the united edges lying at it take its place.
    if (!ShellUnitesBoundary(&shell))
    {
        auto contour = std::make_unique<Tv2dPolyline>(outline, true, true);
        contour->SetLevel(35);
        if (CrayonSeams().ApplyFloorContour)
            CrayonSeams().ApplyFloorContour(variant, *contour);
        viewManager.AddObject(std::move(contour), owner, std::string(), 3, -1);
    }
    else
        PaintJointEdges(shell, viewManager, owner);
}

void TmodShell2DPainter::PaintJointEdges(TmodShell2D& shell, Tv2dViewManager& viewManager, TObject* owner)
{
    auto* floor = dynamic_cast<TFloor*>(shell.GetOwner());
    TmodJointShells* joints = floor ? floor->GetJointShells() : nullptr;
    if (!joints)
        return;
    // These edges come from the floor's own joint shells, which are used as they stand and not
    // rebuilt here.
    auto edges = joints->GetJointEdges(shell);
    for (int i = 0; i < edges->GetCount(); ++i)
    {
        auto line = std::make_unique<Tv2dLine>(*edges->GetEdge(i), true);
        line->SetLevel(35);
        if (CrayonSeams().ApplyFloorContour)
            CrayonSeams().ApplyFloorContour(shell.DepictionName(), *line);
        viewManager.AddObject(std::move(line), owner, std::string(), 3, -1);
    }
}

void TmodShell2DPainter::PaintPosition(TmodShell2D& shell, Tv2dViewManager& viewManager, TObject* owner)
{
    // grip 0 is the only base grip
    TmodShellPositionPainter(viewManager, owner)
        .PaintPreview(shell.GetShell()->GetFaces().GetTrapezoid(), 0, -1);
}

// --- plan-section painter ------------------------------------------------------------

TmodShellSectionPainter::TmodShellSectionPainter() : TvisShellViewPainter(TmodShell2D::StaticClass()) {}

void TmodShellSectionPainter::Paint(TObject* object, TvisShellViewport& viewport, TObject* owner, bool first)
{
    auto* shell = dynamic_cast<TmodShell2D*>(object);
    if (!shell || !shell->GetShell())
        return;
    // For the first object the layer stays as the caller has set it.
    if (!first)
        viewport.ViewManager().SetCurrentLayer(viewport.PainterList().QualifyLayerName("Wände im Grundriß"));
    PaintLoops(*shell, viewport, owner);
    PaintJointEdges(*shell, viewport, owner);
}

void TmodShellSectionPainter::PaintLoops(TmodShell2D& shell, TvisShellViewport& viewport, TObject* owner)
{
    auto outline = shell.GetInterlocks()->GetInterlockedOutline(*shell.GetShell(), false, false, 1e-6);
    if (!outline)
        return;
    // Clipping can cut the outline into several loops, each hatched and outlined by itself, or
    // leave nothing to draw.
    auto loops = viewport.ClipLoops(*outline);
    if (!loops)
        return;
    const std::string& variant = shell.DepictionName();
    const bool unite = ShellUnitesBoundary(&shell);
    Tv2dViewManager& vm = viewport.ViewManager();
    for (int i = 0; i < loops->GetCount(); ++i)
    {
        const TgeoPolygon2D& loop = *loops->GetLoop(i);
        auto hatch = std::make_unique<Tv2dPolyHatch>(loop, true);
        hatch->SetLevel(30);
        if (CrayonSeams().ApplyFloorContourAndFilling)
            CrayonSeams().ApplyFloorContourAndFilling(variant, *hatch);
        vm.AddObject(std::move(hatch), owner, std::string(), 3, -1);
        // The outline of a united shell is left to PaintJointEdges.
        if (unite)
            continue;
        auto contour = std::make_unique<Tv2dPolyline>(loop, true, true);
        contour->SetLevel(35);
        if (CrayonSeams().ApplyFloorContour)
            CrayonSeams().ApplyFloorContour(variant, *contour);
        vm.AddObject(std::move(contour), owner, std::string(), 3, -1);
    }
}

void TmodShellSectionPainter::PaintJointEdges(TmodShell2D& shell, TvisShellViewport& viewport, TObject* owner)
{
    auto* floor = dynamic_cast<TFloor*>(shell.GetOwner());
    if (!floor || !ShellUnitesBoundary(&shell))
        return;
    // A keeper of its own for this drawing: subscribed to nothing, never
    // redrawing.
    TmodJointShells joints(floor);
    // The edges are worked out afresh for each united shell drawn, so the cost grows with the
    // number of such shells in the view.
    joints.Rebuild(false);
    // Asked for with 0.005, where Intersects uses 0, so that edges lying right on the shell's rim
    // are still found.
    auto box = shell.GetShell()->GetOrientedBox(0.005);
    if (!box)
        return;
    const TgeoEdgeList2D& edges = joints.GetEdges();
    for (int i = 0; i < edges.GetCount(); ++i)
    {
        const TgeoLine2D* edge = edges.GetEdge(i);
        // The floor's list holds edges of other shells as well. One with a single end in the box
        // is dropped whole, not cut at the box.
        if (!box->ContainsPoint(edge->P1, 1e-6) || !box->ContainsPoint(edge->P2, 1e-6))
            continue;
        auto pieces = viewport.ClipLine(*edge);
        // No pieces at all means the edge lies outside the window; the check stands in the loop
        // condition.
        for (int j = 0; pieces && j < pieces->GetCount(); ++j)
        {
            auto line = std::make_unique<Tv2dLine>(*pieces->GetEdge(j), true);
            line->SetLevel(35);
            if (CrayonSeams().ApplyFloorContour)
                CrayonSeams().ApplyFloorContour(shell.DepictionName(), *line);
            viewport.ViewManager().AddObject(std::move(line), owner, std::string(), 3, -1);
        }
    }
}

bool TmodShellSectionPainter::Intersects(TObject* object, const TgeoOBB2D& box, const TgeoShellViewport2D&)
{
    auto* shell = dynamic_cast<TmodShell2D*>(object);
    if (!shell || !shell->GetShell())
        return false;
    // Tests the oriented box, not the true outline, so a shell can be reported although just a
    // corner of its box touches. Without a box it does not intersect.
    auto own = shell->GetShell()->GetOrientedBox(0);
    return own && own->Intersects(box);
}

std::unique_ptr<TgeoPolygon2D> TmodShell2D::GetEditOutline()
{
    // The caller gets a polygon of its own; changes to it reach the shell through SetEditOutline.
    return fShell->GetElevationOutline();
}

void TmodShell2D::SetEditOutline(const TgeoPolygon2D& outline)
{
    // SetElevationOutline normalises its argument, so it works on a copy and the caller's polygon
    // stays as it is. A refused outline leaves the shell unchanged.
    auto copy = outline.CreateCopy();
    SetElevationOutline(*copy);
}

bool TmodShell2D::IsSameKind(TObject* object)
{
    // Null gives false, and classes derived from the 2D shell count as the same kind.
    return dynamic_cast<TmodShell2D*>(object) != nullptr;
}

} // namespace sy
