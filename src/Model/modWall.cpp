/*
 * Keeps a wall's parts consistent while it is edited, joined, cloned, stored and removed.
 * Initialize creates the parts, and most methods rely on it having run. The position data is the
 * source: RebuildShell derives the shell from it, while neighbours add connections and interlocks
 * between InvalidateShell and CommitShellUpdate. Property changes run between BeginChange and
 * EndChange and, where they affect the brick layout, invalidate the parquetry stamps.
 * ReceiveMessage turns incoming messages into redraws, further messages and invalidations.
 * Knowledge of segments and of the shell view comes through replaceable functions, which are
 * tested before use.
 */
#include "Model/modWall.h"

#include "Framework/UpdateLocks.h"
#include "Framework/UpdateManager.h"
#include "Geometry2D/geoInterlocks2D.h"
#include "Geometry2D/geoIntervalls2D.h"
#include "Geometry2D/geoLine2D.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Geometry2D/geoShells2D.h"
#include "Geometry2D/geoTransform2D.h"
#include "Geometry2D/geoTrapecid2D.h"
#include "Material/matDatabase.h"
#include "Material/matFilters.h"
#include "Material/matMaterials.h"
#include "Material/matSystems.h"
#include "Material/matUsage.h"
#include "Model/modExpansionJoints.h"
#include "Model/modSeams.h"
#include "Model/modShellDepictions.h"
#include "Model/modWallLayers.h"
#include "Model/modWallStates.h"
#include "Options/optPresetOptions.h"
#include "Persistence/spAdoption.h"
#include "Persistence/spInterfaced.h"
#include "Persistence/spWriter.h"
#include "ProjectData/modProperties.h"
#include "ProjectData/modTransitions.h"
#include "Root/wModel.h"
#include "Root/wRootSeams.h"
#include "Root/wSpatial.h"
#include "Utils/utlAssert.h"
#include "ViewContexts/syViewContexts.h"

#include <cmath>

namespace sy
{

// --- parquetry information ------------------------------------------------------------

namespace
{
// EncodeTime(0, 0, 1, 0) as a date-time.
constexpr double kOneSecond = 1.0 / 86400.0;
} // namespace

// The change stamp starts at the present, so an older parquetry time does not count as valid.
TParquetryInformation::TParquetryInformation() : ChangeTime(wRoot::Now()) {}

void TParquetryInformation::Invalidate()
{
    // An invalidation that arrives under a lock is dropped, not postponed: Unlock does not catch
    // up on it.
    if (IsLocked())
        return;
    Valid = false;
    ChangeTime = wRoot::Now();
}

void TParquetryInformation::Unlock()
{
    SY_ASSERT(IsLocked(), "PRE: TParquetryInformation.IsLocked");
    --fLockCount;
}

// Times are in days, and one second of slack lets a parquetry finished just before the last change
// stamp still count. With a change at 12:00:05, a parquetry of 12:00:04.5 is valid and one of
// 12:00:03 is not. The flag must be set as well.
bool TParquetryInformation::IsValid() const
{
    return Valid && ChangeTime - kOneSecond <= ParquetryTime;
}

void TParquetryInformation::MarkFresh()
{
    ParquetryTime = wRoot::Now();
    Valid = true;
}

void TParquetryInformation::Assign(const TParquetryInformation& other)
{
    Valid = other.Valid;
    ParquetryTime = other.ParquetryTime;
    ChangeTime = other.ChangeTime;
    fLockCount = other.fLockCount;
}

// ReadData expects this order. The lock count is a matter of the running session and is not
// stored.
void TParquetryInformation::WriteData(uint32_t tag, IspFieldWriter& writer) const
{
    writer.WriteDouble(tag, ParquetryTime, IspFieldWriter::DefaultX);
    writer.WriteBoolean(tag, Valid, IspFieldWriter::DefaultX);
    writer.WriteDouble(tag, ChangeTime, IspFieldWriter::DefaultX);
}

bool TParquetryInformation::ReadData(IspDataBlockReader& reader)
{
    if (!reader.ReadDouble(ParquetryTime) || !reader.ReadBoolean(Valid))
        return false;
    // The change time is optional: a record that ends after the flag is accepted, and ChangeTime
    // keeps the value it had.
    double change = 0;
    if (reader.ReadDouble(change))
        ChangeTime = change;
    return true;
}

// --- seams ----------------------------------------------------------------------------

namespace
{
// A local static exists from the first call on, so the seam can be filled at start regardless of
// initialisation order.
TShellViewSource& ShellViewSource()
{
    static TShellViewSource source;
    return source;
}
TWallSegmentSeams& SegmentSeams()
{
    static TWallSegmentSeams seams;
    return seams;
}

// The view registry's update bracket, closed in every case.
template <class F> void InViewUpdate(F&& body)
{
    // Without a registry the body runs without a bracket. An exception passes on to the caller
    // once the bracket is closed.
    IwViewRegistry* views = wRoot::ViewRegistry();
    if (views)
        views->BeginUpdate();
    try
    {
        body();
    }
    catch (...)
    {
        if (views)
            views->EndUpdate();
        throw;
    }
    if (views)
        views->EndUpdate();
}

bool NotificationsSuspended()
{
    // A missing update manager counts as not suspended.
    TUpdateManager* um = TUpdateManager::Instance();
    return um && um->IsSuspended();
}

bool GlobalLocksHeld()
{
    // Without a lock object nothing is held, so callers go ahead with their resets.
    TUpdateLocks* locks = TUpdateLocks::Instance();
    return locks && locks->IsLocked();
}
} // namespace

void SetShellViewSource(TShellViewSource source)
{
    ShellViewSource() = std::move(source);
}

TwObject* GetShellView(TWall& wall, bool create)
{
    // With no source installed the answer is null even when create is true, so callers must test
    // the result.
    return ShellViewSource() ? ShellViewSource()(wall, create) : nullptr;
}

void SetWallSegmentSeams(const TWallSegmentSeams& seams)
{
    SegmentSeams() = seams;
}

const TWallSegmentSeams& WallSegmentSeams()
{
    return SegmentSeams();
}

// --- wall -----------------------------------------------------------------------------

TWall::TWall() = default;

// The wall leaves both client lists before its parts go, so that no notification from them meets a
// half-destroyed wall. Exists() keeps the destructor from creating the depictions anew at program
// end.
TWall::~TWall()
{
    LeavePresetClients();
    if (TWallDepictions::Exists())
        TWallDepictions::Instance().RemoveClient(this);
    fAttributes.reset();
    if (fLayers)
        FreePart(std::move(fLayers));
    if (fState)
        FreePart(std::move(fState));
    if (fLevel)
        FreePart(std::move(fLevel));
    if (fTransitions)
        FreePart(std::move(fTransitions));
}

void TWall::Initialize()
{
    TmodShellObject::Initialize();
    // The callback lets the wall react when its time stamp is committed; see StampCommitted.
    GetTimeStamp().SetOwner(this, [this] { StampCommitted(); });
    fState = std::make_unique<TChangeableWallState>(this);
    fLevel = std::make_unique<TgeoLevel>(nullptr);
    WireLevel();
    fShell = std::make_unique<TgeoShell2D>(this, true);
    fInterlocks = std::make_unique<TgeoInterlockList2D>();
    fTransitions = std::make_unique<TModelTransitionList>(this);
    fChangeMarker = false;
    // A change of the wall depictions redraws the wall.
    TWallDepictions::Instance().AddClient(this);
    TPresetOptions& presets = TPresetOptions::Instance();
    // The options hold millimetres, the model metres: 365 becomes 0.365.
    GetPosition().SetThickness(presets.GetWallThickness() / 1000.0);
    // The shell takes its shape from the position, which has just received its thickness. As
    // RebuildShell does nothing without a trapezoid, the thickness is also set on the shell
    // directly.
    RebuildShell();
    fShell->SetThickness(GetPosition().GetThickness());
    MarkerFlag = false;
    fViewSide = 0;
    fLayers = std::make_unique<TWallLayerList>();
    fLayers->SetOwner(this);
    FloorNumberPosition = 0.5;
    ElevationNumberPosition = 0.5;
    presets.GetMaterialSystem(fMaterialSystem);
    presets.GetDefaultMaterial(fBaseBrick);
    fShell->SetHeight(presets.GetWallHeight() / 1000.0);
    fEndKindOverrides = {0, 0};
    fAdditionalProperties = std::make_unique<TAdditionalPropertiesList>();
    fAttributes = std::make_unique<TmodWallAttribList>(this);
    MinMitreDeviation = 0.0;
    MaxMitreDeviation = 1.0;
    fParquetry = TParquetryInformation();
}

// Reference and callback live in the level object, so this has to run again whenever fLevel is
// replaced.
void TWall::WireLevel()
{
    if (!fLevel)
        return;
    fLevel->SetReference(GetOwner());
    fLevel->OnChange = [this] { LevelChanged(); };
}

void TWall::WireLayers()
{
    if (fLayers)
        fLayers->SetOwner(this);
}

TObjectState* TWall::GetState()
{
    return fState.get();
}

TWallPropertyController* TWall::GetPropertyController()
{
    // A wall without a state has no controller; callers test for null.
    return fState ? fState->GetPropertyController() : nullptr;
}

void TWall::GetDescription(std::string& text)
{
    text = "Wand " + Ident();
}

double TWall::GetArea(bool excludeOpenings)
{
    double area = fShell ? fShell->ElevationOutline().GetArea() : 0.0;
    if (excludeOpenings && SegmentSeams().OpeningArea)
        area -= SegmentSeams().OpeningArea(*this);
    return area;
}

double TWall::GetAxisAngle() const
{
    // The axis itself: the local system of the shell turns with the view side.
    return fShell ? fShell->GetAxis().GetAngle() : 0.0;
}

std::string TWall::GetFloorIdent()
{
    auto* floor = dynamic_cast<TwElement*>(GetFloor());
    return floor ? floor->Ident() : std::string();
}

// The wall itself counts as one, so two references on its floor give 3. Off a floor the answer is
// 1.
int TWall::GetAmount()
{
    TwObject* floor = GetFloor();
    return floor ? 1 + modSeams::WallReferenceCount(*floor, *this) : 1;
}

bool TWall::HasWallReferences()
{
    TwObject* floor = GetFloor();
    return floor && modSeams::WallReferenceCount(*floor, *this) > 0;
}

// Both are needed: the marker says that the shell changed, the stamp that the change is not yet
// committed.
bool TWall::IsChangePending() const
{
    return fChangeMarker && GetTimeStamp().IsTouched();
}

// The bottom layer counts only if it is a gap in position mode 0; in other cases, and without
// layers, the height is 0.
double TWall::GetFirstLayerHeight() const
{
    const TWallLayer* first = fLayers ? fLayers->GetItem(0) : nullptr;
    return first && first->PositionMode == 0 && first->Gap ? first->Height : 0.0;
}

// Climbs from the bottom while the layers have position mode 0 and are of kind 0 or gaps, and
// keeps the top of the last one. A gap up to 0.01, a kind 0 layer up to 0.125 and then an ordinary
// layer give 0.125. If the first layer does not qualify, the result is 0.
double TWall::GetBaseHeight() const
{
    double result = 0;
    for (int i = 0; fLayers && i < fLayers->Count(); ++i)
    {
        const TWallLayer* l = fLayers->GetItem(i);
        if (l->PositionMode != 0 || !(l->Kind == 0 || l->Gap))
            break;
        result = l->GetTop();
    }
    return result;
}

double TWall::GetStaircaseLevel(double maxLength, double minHeight, double maxHeight) const
{
    double result = fShell->GetHeight();
    auto outline = fShell->ElevationOutline().CreateNormalizedCopy(1e-6);
    // The test below recognises upper edges by their direction, so the outline must run
    // counter-clockwise.
    if (outline->IsClockwise())
        outline->Reverse();
    const int n = outline->GetCount();
    if (n < 3)
        return result;
    const double top = outline->GetMaxY();
    const double width = outline->GetMaxX() - outline->GetMinX();
    double s = 0;
    std::vector<int> lower;
    for (int i = 0; i < n; ++i)
    {
        const TgeoPoint2D& a = outline->Vertex(i);
        const TgeoPoint2D& b = outline->Vertex(outline->NextIndex(i));
        double dx = b.X - a.X, dy = b.Y - a.Y;
        // In this orientation an upper edge is level and runs towards smaller x; lower edges run
        // the other way. Those at full height add to s, the rest are remembered as steps.
        if (std::fabs(dy) < 0.0001 && dx < -0.0001)
        {
            if (std::fabs(a.Y - top) < 0.0001)
                s += std::fabs(dx);
            else
                lower.push_back(i);
        }
    }
    if (lower.empty())
        return result;
    const double d = outline->Vertex(lower.front()).Y;
    // The lower upper edges must share one height within 0.0001. Steps at different heights do not
    // form a single level, and the full height stands.
    for (int i : lower)
        if (std::fabs(outline->Vertex(i).Y - d) >= 0.0001)
            return result;
    const double step = top - d;
    if (minHeight - 0.0001 < step && step < maxHeight + 0.0001 && s < maxLength * width + 0.0001)
        result = d;
    return result;
}

// Gives the caller a polygon of its own for the requested kind, or null for an unknown one. Some
// kinds are not closed outlines but collections of points, so the result must be read according to
// the kind asked for.
std::unique_ptr<TgeoPolygon2D> TWall::GetOutlinePolygon(uint32_t kind) const
{
    // An empty polygon gives an empty result, not a rectangle of undefined size.
    auto bounds = [](const TgeoPolygon2D& p)
    {
        auto r = std::make_unique<TgeoPolygon2D>();
        if (p.GetCount() > 0)
            r->SetRect(p.GetMinX(), p.GetMinY(), p.GetMaxX(), p.GetMaxY());
        return r;
    };
    switch (kind)
    {
    case 0x10000000:
        return bounds(fShell->GetFaces().GetBaseOutline());
    case 0x20000000:
        return fShell->GetFaces().GetOutline().CreateCopy();
    case 0x30000000:
    {
        auto r = bounds(fShell->ElevationOutline());
        // The base height travels as an extra vertex at x = 0 after the corners of the bounding
        // rectangle.
        r->AddPoint(0, GetBaseHeight(), -1);
        return r;
    }
    case 0x30000001:
    {
        // The outline is turned into the wall's own system first and bounded afterwards. Bounding
        // it in the plan would give a slanting wall a box that is too large.
        auto base = fShell->GetFaces().GetBaseOutline().CreateCopy();
        auto t = fShell->GetPlanToLocalTransform();
        base->Transform(*t);
        return bounds(*base);
    }
    case 0x40000000:
        return fShell->ElevationOutline().CreateCopy();
    case 0x70000000:
    case 0x80000000:
    {
        auto r = fShell->GetFaces().GetOutline().CreateCopy();
        for (int i = 0; i < fInterlocks->Count(); ++i)
        {
            // Adds the ends of the interlock's face edge on the side being viewed: left for side
            // 0, otherwise right. Interlocks without such an edge are passed over.
            TgeoInterlock2D* lock = fInterlocks->GetInterlock(i);
            auto line = fViewSide == 0 ? lock->GetFaces().GetLeftFaceEdge(false)
                                       : lock->GetFaces().GetRightFaceEdge(false);
            if (!line)
                continue;
            for (const TgeoPoint2D* p : {&line->P1, &line->P2})
            {
                // Compares with the last vertex alone, which removes immediate repeats; an equal
                // point further back remains.
                const TgeoPoint2D* last = r->GetCount() > 0 ? &r->Vertex(r->GetCount() - 1) : nullptr;
                if (!last || last->DistanceTo(*p) > 1e-6)
                    r->AddPoint(p->X, p->Y, -1);
            }
        }
        return r;
    }
    case 0x80000001:
    {
        // Lists the layer boundaries as points on x = 0. Neighbouring layers share a boundary,
        // which is written once: layers 0 to 0.25 and 0.25 to 0.5 give 0, 0.25 and 0.5. Gaps and
        // layers with SecondFlag are left out.
        auto r = std::make_unique<TgeoPolygon2D>();
        for (int i = 0; fLayers && i < fLayers->Count(); ++i)
        {
            const TWallLayer* l = fLayers->GetItem(i);
            if (l->Gap || l->SecondFlag)
                continue;
            for (double y : {l->GetPosition(), l->GetTop()})
            {
                const TgeoPoint2D* last = r->GetCount() > 0 ? &r->Vertex(r->GetCount() - 1) : nullptr;
                if (!last || last->DistanceToXY(0, y) > 1e-6)
                    r->AddPoint(0, y, -1);
            }
        }
        return r;
    }
    default:
        return nullptr;
    }
}

std::unique_ptr<TgeoPolygon2D> TWall::GetFloorOutline(const std::string& viewKey, bool grow) const
{
    // The key must match exactly here, whereas AddToVisibility compares only its beginning.
    if (viewKey != "~.Floor")
        return nullptr;
    auto outline = fShell->GetFaces().GetOutline().CreateCopy();
    if (grow)
        outline->Offset(true, 0.05);
    return outline;
}

std::unique_ptr<TgeoTransform2D> TWall::GetPlanToLocal()
{
    return GetPosition().GetPlanToLocalTransform();
}

std::unique_ptr<TgeoTransform2D> TWall::GetLocalToPlan()
{
    return GetPosition().GetLocalToPlanTransform();
}

std::unique_ptr<TgeoSystem2D> TWall::GetProvidedSystem()
{
    return fShell->GetLocalSystem();
}

std::unique_ptr<TgeoPolygon2D> TWall::GetEditOutline()
{
    return fShell->GetElevationOutline();
}

void TWall::SetEditOutline(const TgeoPolygon2D& outline)
{
    // The change goes through the state's property controller. Without a controller the outline is
    // ignored.
    if (TWallPropertyController* controller = GetPropertyController())
        controller->SetElevationOutline(outline);
}

bool TWall::AcceptsOutlineOwner(TObject* object)
{
    TWallPropertyController* controller = GetPropertyController();
    return controller && controller->IsApplicable(object);
}

TMaterialSystem* TWall::GetMaterialSystem()
{
    auto* database = dynamic_cast<TMaterialDatabase*>(GetMaterialDatabase());
    return database ? database->FindSystem(fMaterialSystem) : nullptr;
}

// Looks for the material in three steps: the most used one by the roles of the segments, or by the
// layers if the histogram is empty, and failing that a fitting material of the system. Without a
// database or a known system the answer is null.
TMaterialRef* TWall::GetMaterialRef()
{
    auto* database = dynamic_cast<TMaterialDatabase*>(GetMaterialDatabase());
    if (!database || !database->FindSystem(fMaterialSystem))
        return nullptr;
    TmatHistogram histogram;
    if (SegmentSeams().LayerRoleHistogram)
        SegmentSeams().LayerRoleHistogram(*this, histogram);
    TMaterialRef* chosen =
        histogram.IsEmpty() ? fLayers->GetMostUsedMaterial(database) : histogram.FindMostUsedRef(database);
    if (chosen)
        return chosen;
    // The largest material of the system that fits the wall: highest first,
    // then longest, the earlier one on a tie.
    auto candidates = database->GetSystemMaterials(
        fMaterialSystem, MakeAndMaterialFilter(std::make_unique<TThicknessFilter>(0, 1e-4, fShell->GetThickness()),
                                               std::make_unique<TAvailabilityFilter>(4),
                                               std::make_unique<TEngineMaterialTypeFilter>(std::vector<int32_t>{0})));
    TMaterial* best = nullptr;
    for (int i = 0; candidates && i < candidates->GetCount(); ++i)
    {
        TMaterialAssociation* a = candidates->GetItem(i);
        if (!a || !a->Reference || !a->Material)
            continue;
        const TMaterial* m = a->Material;
        // The first usable candidate is taken because chosen is still null, which also keeps best
        // from being dereferenced too early. From then on both are set together. Of the sizes
        // (height, length) 0.238 x 0.498, 0.249 x 0.248 and 0.249 x 0.373, the second wins by
        // height and the third then by length.
        if (!chosen || m->GetHeight() > best->GetHeight() + 0.0001 ||
            (std::fabs(m->GetHeight() - best->GetHeight()) <= 0.0001 && m->GetLength() > best->GetLength() + 0.0001))
        {
            chosen = a->Reference;
            best = a->Material;
        }
    }
    return chosen;
}

TMaterial* TWall::GetMaterial()
{
    TMaterialRef* ref = GetMaterialRef();
    return ref ? ref->GetMaterial() : nullptr;
}

std::string TWall::GetMaterialID()
{
    TMaterial* material = GetMaterial();
    return material ? material->MaterialID : std::string();
}

std::unique_ptr<TgeoIntervallList2D> TWall::GetEndGapIntervals() const
{
    auto list = std::make_unique<TgeoIntervallList2D>();
    fShell->AddOffsetIntervals(*list, 1e-6);
    fInterlocks->AddWidthBands(*list, 1e-6);
    return list;
}

void TWall::AddToVisibility(IwVisibility& visibility, TwVisual* object, const std::string& viewKey)
{
    // Compares the first seven characters, so keys that continue after "~.Floor" match too. In
    // such views the wall adds itself alone, on its own foil or on "Standard", and the base class
    // is not asked.
    if (viewKey.compare(0, 7, "~.Floor") == 0)
    {
        visibility.AddObject(this, FoilName().empty() ? std::string("Standard") : FoilName());
        return;
    }
    TmodShellObject::AddToVisibility(visibility, object, viewKey);
}

void TWall::AddSpatialEntries(TwSpatialObjectLocation& location, TwVisual* root)
{
    TmodShellObject::AddSpatialEntries(location, root);
    // The elevation outline and the children belong to a location rooted at the wall itself. For
    // another root the entries of the base class suffice.
    if (root != this)
        return;
    location.AddEntry(new TwSpatialPolygonEntry(this, fShell->ElevationOutline()));
    if (TwObjectList* children = ChildrenIfAny())
        for (TwObject* child : children->Items())
            if (auto* visual = dynamic_cast<TwVisual*>(child))
                visual->AddSpatialEntries(location, this);
}

// The stored override is not the end kind itself: 1 forces kind 1, 2 forces kind 0, and other
// values leave the decision to the base class.
uint8_t TWall::GetEndKind(int end)
{
    switch (fEndKindOverrides[Idx(end)])
    {
    case 1:
        return 1;
    case 2:
        return 0;
    default:
        return TmodShellObject::GetEndKind(end);
    }
}

void TWall::SetIdentText(const std::string& text)
{
    // An unchanged text returns before the change bracket opens, so no messages are sent.
    if (text == Ident())
        return;
    BeginChange(0);
    SetIdent(text);
    Notify(wmIdentChanged);
    Notify(wmIdentChangedView);
    EndChange();
}

void TWall::SetMaterialSystem(const std::string& name)
{
    if (name == fMaterialSystem)
        return;
    BeginChange(0);
    // The parquetry is invalidated in each case, but the message goes out only if the wall has
    // interlocks.
    fParquetry.Invalidate();
    fMaterialSystem = name;
    if (!fInterlocks->IsEmpty())
        Notify(wmMaterialChanged);
    EndChange();
}

void TWall::SetBaseBrick(const std::string& id)
{
    if (id == fBaseBrick)
        return;
    BeginChange(0);
    fParquetry.Invalidate();
    fBaseBrick = id;
    if (!fInterlocks->IsEmpty())
        Notify(wmMaterialChanged);
    EndChange();
}

void TWall::SetEndKindOverride(int end, uint8_t value)
{
    BeginChange(0);
    fEndKindOverrides[Idx(end)] = value;
    fParquetry.Invalidate();
    EndChange();
}

void TWall::SetViewSide(uint8_t side)
{
    if (side == fViewSide)
        return;
    TUpdateLocks* locks = TUpdateLocks::Instance();
    locks->BeginUpdate();
    BeginChange(0);
    try
    {
        // Children and representations live in elevation coordinates, which
        // the side flag mirrors about the middle of the wall's length, as it
        // mirrors the elevation outline: x becomes length - x, heights stay,
        // and what lay on one face now lies on the other. (Taken into the
        // plan from one side and back from the other, the two make a half
        // turn instead, which turns heights upside down.)
        const double length = fShell->GetLength();
        TgeoTransform2D mirror;
        // The scaling comes first, then the shift: in a wall of length 5, x = 1 becomes -1 and
        // then 4. The other order would give -6.
        mirror.Scale(-1, 1);
        mirror.Translate(length, 0);
        TransformRepresentations(mirror);
        if (TwObjectList* children = ChildrenIfAny())
            for (int i = 0; i < children->GetCount(); ++i)
                if (auto* v = dynamic_cast<TwVisual*>(children->GetItem(i)))
                    v->Transform(mirror);
        // the bodies of the segments turn round to the other face
        if (TwObjectList* children = ChildrenIfAny(); children && SegmentSeams().TransformCrossSection)
            for (int i = 0; i < children->GetCount(); ++i)
                SegmentSeams().TransformCrossSection(*children->GetItem(i), fShell->GetThickness(), length);
        // fViewSide still holds the old side here. Going from 0 to 1 clears the flag and from 1 to
        // 0 sets it, which agrees with RebuildShell once the new side is stored. This relies on
        // the sides being 0 and 1.
        fShell->SetSideFlag(fViewSide == 1);
        fInterlocks->InvalidateFaces();
        Notify(wmViewSideChanged);
        fViewSide = side;
        RedrawShellView();
        Notify(wmShellViewChanged);
    }
    catch (...)
    {
        // Both brackets are closed, the inner one first, before the exception goes on; otherwise
        // the global lock would stay held.
        EndChange();
        locks->EndUpdate();
        throw;
    }
    EndChange();
    locks->EndUpdate();
}

void TWall::RebuildShell()
{
    // Without a trapezoid from the position the shell keeps its previous shape and side flag.
    auto trapezoid = GetPosition().CreateWallTrapezoid();
    if (!trapezoid)
        return;
    fShell->SetFromTrapezoid(*trapezoid, 2);
    fShell->SetSideFlag(fViewSide == 0);
}

// The reverse of RebuildShell: the base point at each end is read back from the shell corner named
// by its kind. An end without such a corner keeps its point.
void TWall::UpdatePosition()
{
    for (int end = 0; end < 2; ++end)
        if (auto p = fShell->GetTrapezoidPoint(GetPosition().GetKind(end)))
            GetPosition().GetBasePoint(end).Assign(*p);
    fInterlocks->InvalidateFaces();
}

// Makes a corner of the trapezoid the base point of the end it belongs to. The kind is stored with
// it so that UpdatePosition later reads the same corner. Numbers that belong to no end are
// ignored.
void TWall::SelectBasePoint(int pointNumber)
{
    int end = GetTrapezoidPointEnd(pointNumber);
    if (end < 0)
        return;
    // read in place: every joint applied sets two base points
    const TgeoPoint2D* p = fShell->GetFaces().GetTrapezoid().GetPoint(pointNumber);
    if (!p)
        return;
    GetPosition().GetBasePoint(end).AssignPoint(*p);
    GetPosition().SetKind(end, pointNumber);
}

void TWall::ResetShell()
{
    // Under global locks the connections stay as they are, so a larger operation does not lose its
    // joints halfway.
    if (GlobalLocksHeld())
        return;
    fShell->ResetConnections();
    fInterlocks->Clear();
    LoadEndKind(0, 0);
    LoadEndKind(1, 0);
}

// Joints are dropped first and the shape is then derived from the position alone, so that nothing
// of the old neighbours remains in it. The message follows when the new shell is in place.
void TWall::Regenerate()
{
    InViewUpdate(
        [this]
        {
            ResetShell();
            RebuildShell();
            Notify(wmShellRegenerated);
            fChangeMarker = false;
            // While notifications are suspended the parquetry keeps its validity;
            // CommitShellUpdate follows the same rule.
            if (!NotificationsSuspended())
                fParquetry.Invalidate();
            RunAttributeUpdaters();
            NotifyRepresentations(wmShellRegenerated);
        });
}

void TWall::SetStartLine(const TgeoLine2D& line)
{
    BeginChange(0);
    TmodShellObject::SetStartLine(line);
    EndChange();
    // Comes after the new line is stored, since the shell is derived from the position.
    Regenerate();
}

void TWall::SetEndLine(const TgeoLine2D& line)
{
    BeginChange(0);
    TmodShellObject::SetEndLine(line);
    EndChange();
    Regenerate();
}

// Opens a round of joint updates. Clearing the flags lets CommitShellUpdate see whether the round
// changed anything, and the position change opened here is closed there, so the two calls must be
// paired.
void TWall::InvalidateShell()
{
    GetPosition().BeginPositionChange();
    fShell->ClearModified();
    fInterlocks->ClearModified();
}

void TWall::CommitShellUpdate()
{
    // Nothing was joined or cut differently: the bracket is closed and no message, redraw or
    // change mark results.
    if (!fShell->IsModified() && !fInterlocks->IsModified())
    {
        GetPosition().EndPositionChange();
        return;
    }
    // The limits are applied before the first message, so that listeners see the final shell.
    fShell->SquareConnections(MinMitreDeviation, MaxMitreDeviation, 0.0001);
    fInterlocks->LimitSlants(MinMitreDeviation, MaxMitreDeviation, 0.0001);
    Notify(wmShellCommitted);
    fInterlocks->InvalidateFaces();
    RedrawShellView();
    Notify(wmShellViewChanged);
    fChangeMarker = true;
    RunAttributeUpdaters();
    NotifyRepresentations(wmShellCommitted);
    Changed();
    if (!NotificationsSuspended())
        fParquetry.Invalidate();
    GetPosition().EndPositionChange();
}

// A joint can be recorded in the shell, in the interlocks and in the end references, so it is
// removed from all three. The loop does not stop at a hit: a wall joined to the object at both
// ends loses both.
void TWall::DisconnectFrom(TObject* object)
{
    fShell->RemoveConnectionsOf(object);
    fInterlocks->RemoveByOwner(object);
    for (int end = 0; end < 2; ++end)
        if (GetEndConnection(end) == object)
        {
            EndConnectionRef(end).Set(nullptr);
            LoadEndKind(end, 0);
        }
}

bool TWall::IsConnectedTo(TObject* object)
{
    return fShell->GetConnectionOwner(0) == object || fShell->GetConnectionOwner(1) == object ||
           fInterlocks->HasOwner(object);
}

// Takes over the given state and exchanges shell and interlocks for the variants that suit it,
// read-only ones when it is locked. Their content is copied before the old ones go. An object that
// is no wall state is ignored and not taken over.
void TWall::SetState(TObjectState* state)
{
    auto* wallState = dynamic_cast<TWallState*>(state);
    if (!wallState)
        return;
    const bool locked = dynamic_cast<TLockedWallState*>(state) != nullptr;
    std::unique_ptr<TgeoShell2D> shell = locked ? std::make_unique<TgeoROShell2D>(this, true)
                                                : std::make_unique<TgeoShell2D>(this, true);
    shell->Assign(*fShell);
    fShell = std::move(shell);
    std::unique_ptr<TgeoInterlockList2D> interlocks =
        locked ? std::make_unique<TgeoROInterlockList2D>() : std::make_unique<TgeoInterlockList2D>();
    interlocks->AssignFrom(*fInterlocks);
    fInterlocks = std::move(interlocks);
    // Setting the current state again only renews shell and interlocks. Going on would free the
    // very state that is in use.
    if (wallState == fState.get())
        return;
    std::unique_ptr<TWallState> old = std::move(fState);
    fState.reset(wallState);
    if (old)
        FreePart(std::move(old));
}

// In contrast to ResetShell this ignores global locks and leaves the end kinds alone.
void TWall::ResetShellConnections()
{
    fShell->ResetConnections();
    fInterlocks->Clear();
    Notify(wmPresetsChanged);
    Notify(wmRedraw);
}

std::unique_ptr<TwObject> TWall::Clone(TspRelocationTable* map)
{
    std::unique_ptr<TwObject> copy = CreateSameClass();
    auto* wall = dynamic_cast<TWall*>(copy.get());
    if (!wall)
        return nullptr;
    if (map)
        map->AddObjectMapping(this, wall);
    if (TwObjectList* children = ChildrenIfAny(); children && children->GetCount() > 0)
    {
        std::unique_ptr<TwObject> tmp = TwObject::Clone(map);
        // The base copy carries the cloned children; take them over.
        copy = std::move(tmp);
        wall = static_cast<TWall*>(copy.get());
    }
    wall->fShell = fShell->Clone(wall);
    wall->GetPosition().BeginPositionChange();
    wall->AssignFrom(this);
    wall->GetPosition().EndPositionChange();
    // The copy has no neighbours yet: the joints taken over with the shell are dropped and its
    // shape is built anew from the position, without their cuts.
    wall->fShell->ResetConnections();
    wall->fInterlocks->Clear();
    wall->RebuildShell();
    return copy;
}

void TWall::AssignFrom(TwObject* source)
{
    TmodShellObject::AssignFrom(source);
    auto* other = dynamic_cast<TWall*>(source);
    if (!other || other == this)
        return;
    fAttributes->Assign(*other->fAttributes);
    // The attribute list, the shell and the layers refer back to their wall, so they are bound to
    // this one and not to the source.
    fAttributes->SetWall(this);
    fViewSide = other->fViewSide;
    fMaterialSystem = other->fMaterialSystem;
    fBaseBrick = other->fBaseBrick;
    fShell = other->fShell->Clone(this);
    fLayers->Assign(*other->fLayers);
    fLayers->SetOwner(this);
    FloorNumberPosition = other->FloorNumberPosition;
    ElevationNumberPosition = other->ElevationNumberPosition;
    fEndKindOverrides = other->fEndKindOverrides;
    fLevel->LoadOffset(other->fLevel->GetOffset());
    // The level still refers to the source's reference here; SetOwner or InsertInto later directs
    // it to the new owner.
    fLevel->SetReference(other->fLevel->GetReference());
    MinMitreDeviation = other->MinMitreDeviation;
    MaxMitreDeviation = other->MaxMitreDeviation;
    fParquetry.Assign(other->fParquetry);
}

void TWall::AttachToModel()
{
    TmodShellObject::AttachToModel();
    // the views built for the wall go when it leaves the model
    TsyNotificationProxy::WatchIfExists(this);
}

void TWall::InsertInto(TwObject* owner)
{
    // State and validity are read before the base class inserts the wall, as both can change on
    // the way.
    const uint8_t state = TwObject::GetState();
    const bool valid = IsParquetryValid();
    TmodShellObject::InsertInto(owner);
    if (!GlobalLocksHeld())
    {
        ResetShell();
        RebuildShell();
    }
    fChangeMarker = false;
    Notify(wmShellViewChanged);
    RedrawShellView();
    fLevel->SetReference(owner);
    // The wall is in the registry for its whole life (as a managed object);
    // being a preset client is only its place in the clients' list.
    TPresetOptions& presets = TPresetOptions::Instance();
    // A wall inserted a second time must not appear twice in the list.
    if (!presets.FindClient(this))
        presets.AddClient(this);
    fPresetClient = true;
    // Inserting a detached wall does not alter its bricks, so a parquetry that was valid before is
    // stamped as fresh again.
    if (state == osDetached && valid)
        fParquetry.MarkFresh();
}

void TWall::LeavePresetClients() noexcept
{
    // Leaving the registry here would free the id of a live object, which then
    // counts as freed when its owner list frees it.
    if (!fPresetClient)
        return;
    // The flag goes first, so the destructor does nothing more after RemoveFromModel.
    // InstanceIfAny avoids creating the options merely to leave them.
    fPresetClient = false;
    if (TPresetOptions* presets = TPresetOptions::InstanceIfAny())
        presets->RemoveClient(this);
}

// The level is measured from the owner and has to follow it.
void TWall::SetOwner(TwObject* owner)
{
    TmodShellObject::SetOwner(owner);
    if (fLevel)
        fLevel->SetReference(owner);
}

void TWall::Relocate(const TspRelocationTable& table)
{
    TmodShellObject::Relocate(table);
    if (fLevel)
        fLevel->Relocate(table);
}

void TWall::Activate()
{
    TmodShellObject::Activate();
    fChangeMarker = false;
}

void TWall::BeforeUndoStep()
{
    TmodShellObject::BeforeUndoStep();
    // Messages sent during the undo step would otherwise invalidate the parquetry. AfterUndoStep
    // unlocks as its last act, since its redraw and the base class may still send some.
    fParquetry.Lock();
}

void TWall::AfterUndoStep()
{
    RedrawShellView();
    TmodShellObject::AfterUndoStep();
    fParquetry.Unlock();
}

void TWall::Delete()
{
    // Sent first, while the wall is still in its place and observers can reach it.
    Notify(wmDeleting);
    TmodShellObject::Delete();
}

void TWall::RemoveFromModel(bool takeOutOfOwnerList)
{
    LeavePresetClients();
    TmodShellObject::RemoveFromModel(takeOutOfOwnerList);
}

void TWall::WriteTree(TspWriter& writer)
{
    // The base tree comes first, then the parts that are objects of their own. Shell and
    // interlocks are not written at this point.
    TmodShellObject::WriteTree(writer);
    if (fLevel)
        writer.WriteObject(fLevel.get());
    if (fLayers)
        writer.WriteObject(fLayers.get());
    if (fState)
        writer.WriteObject(fState.get());
    if (fTransitions)
        fTransitions->WriteObjects(writer);
    fAttributes->WriteTree(writer);
    if (fAdditionalProperties)
        fAdditionalProperties->WriteObjects(writer);
}

TObject* TWall::QueryFacet(int kind, TObject* argument)
{
    switch (kind)
    {
    case 1:
    case 2:
    case 3:
    case 15:
    case 16:
    case 17:
        return fState ? fState->GetTransformationController() : nullptr;
    // The wall answers for this facet only in a changeable state; otherwise the null tells the
    // caller that it is not available.
    case 10:
        return dynamic_cast<TChangeableWallState*>(fState.get()) ? this : nullptr;
    default:
        (void)argument;
        return nullptr;
    }
}

// Called by the time stamp: the pending change is over, so the mark goes and the wall is drawn
// without it.
void TWall::StampCommitted()
{
    if (!fChangeMarker)
        return;
    fChangeMarker = false;
    Notify(wmRedraw);
}

void TWall::SetTimeStamp(double time)
{
    // Cleared before the base class sets the stamp. Should that lead to StampCommitted, it finds
    // nothing to do, and the redraw is sent from here.
    fChangeMarker = false;
    const bool touched = GetTimeStamp().IsTouched();
    TmodShellObject::SetTimeStamp(time);
    if (touched)
        Notify(wmRedraw);
}

size_t TWall::GetMemorySize()
{
    return TmodShellObject::GetMemorySize() + GetPosition().GetMemorySize() +
           fShell->ElevationOutline().GetMemorySize();
}

void TWall::LevelChanged()
{
    BeginChange(0);
    Notify(wmLevelChanged);
    // A wall without interlocks keeps its parquetry when its level changes.
    if (!fInterlocks->IsEmpty())
        fParquetry.Invalidate();
    EndChange();
}

void TWall::ReceiveMessage(TMessage* message)
{
    // A message the segment module has dealt with skips the wall's own reactions, but the base
    // class still receives it.
    if (SegmentSeams().ReceiveSegmentMessage && SegmentSeams().ReceiveSegmentMessage(*this, message))
    {
        TmodShellObject::ReceiveMessage(message);
        return;
    }
    // Several reactions below apply only inside the model; a detached wall passes those messages
    // on without acting.
    const bool inModel = TwObject::GetState() == osInModel;
    switch (message->Code)
    {
    case 0x10000002:
        if (inModel)
        {
            auto* subject = dynamic_cast<TwObject*>(message->Subject);
            // A subject that answers facet 19 triggers the redraw but not the message about a
            // changed shell view.
            if (!subject || !subject->QueryFacet(19, nullptr))
                Notify(wmShellViewChanged);
            RedrawShellView();
        }
        break;
    case 0x10000004:
        if (inModel)
        {
            Notify(wmShellViewChanged);
            // An expansion joint affects the bricks and so the parquetry; other subjects affect
            // the drawing.
            if (TmodExpansionJoint::IsExpansionJoint(message->Subject))
                fParquetry.Invalidate();
            else
                RedrawShellView();
        }
        break;
    case 0x30000000:
        if (inModel)
        {
            Notify(wmShellViewChanged);
            RedrawShellView();
        }
        break;
    case 0x30000002:
        fChangeMarker = true;
        fParquetry.Invalidate();
        Redraw();
        break;
    case 0x50000007:
        RedrawShellView();
        break;
    case 0x6000000E:
        if (inModel)
        {
            // The incoming message is passed on to the wall's own observers as two others.
            Notify(0x6000000F);
            Notify(0x6000000B);
        }
        break;
    case 0x60000011:
    {
        fParquetry.Invalidate();
        auto* subject = dynamic_cast<TwObject*>(message->Subject);
        // A subject without an owner, or an expansion joint, causes no redraw; the parquetry is
        // invalid in either case.
        if (subject && subject->GetOwner() && !TmodExpansionJoint::IsExpansionJoint(subject))
            Redraw();
        break;
    }
    default:
        break;
    }
    TmodShellObject::ReceiveMessage(message);
}

void TWall::RedrawShellView()
{
    // Outside the model no view is wanted, and asking for one with create set could bring it into
    // being.
    if (TwObject::GetState() != osInModel)
        return;
    if (TwObject* view = GetShellView(*this, true))
        view->Notify(wmRedraw);
}

void TWall::RunAttributeUpdaters()
{
    // The list is purged before the registered updaters work on it.
    fAttributes->Purge();
    TmodWallAttribUpdaterList::Instance().UpdateWall(*this);
}

// --- wall list ------------------------------------------------------------------------

void TWallList::Add(TWall* wall)
{
    // The list keeps weak references: it does not own its walls, and GetWall can answer null for a
    // valid index.
    TmodWeakRef r;
    r.Set(wall);
    fItems.push_back(r);
}

// Removes the first matching entry only; a wall added twice stays in the list once.
void TWallList::Remove(TWall* wall)
{
    for (size_t i = 0; i < fItems.size(); ++i)
        if (fItems[i].Get() == wall)
        {
            fItems.erase(fItems.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
}

void TWallList::Exchange(int i, int j)
{
    if (i < 0 || j < 0 || i >= Count() || j >= Count())
        return;
    std::swap(fItems[static_cast<size_t>(i)], fItems[static_cast<size_t>(j)]);
}

TWall* TWallList::GetWall(int i) const
{
    if (i < 0 || i >= Count())
        return nullptr;
    return dynamic_cast<TWall*>(fItems[static_cast<size_t>(i)].Get());
}

// Replaces the content with the direct children that are walls, without going deeper. A null owner
// leaves the list empty.
void TWallList::Fill(TwObject* owner, bool onlySelected)
{
    Clear();
    TwObjectList* children = owner ? owner->ChildrenIfAny() : nullptr;
    for (int i = 0; children && i < children->GetCount(); ++i)
        if (auto* wall = dynamic_cast<TWall*>(children->GetItem(i)))
            if (!onlySelected || wall->IsSelected())
                Add(wall);
}

} // namespace sy
