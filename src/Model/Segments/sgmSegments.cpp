/*
 * Wall segments hand their behaviour to two owned parts: a role, which carries the geometry and
 * optional dimensioning, and a state, which decides what may be edited. A property edit runs from
 * the segment's state to a cached property setter, which looks up the current role and changes it
 * inside a TsgmChangeBracket. Outline edits go through the state to the role's polygon interface.
 * Two registries, created on first use, turn captions into new states and roles. Replacing a role
 * drops the cached setter, because each kind of role may build its own, and the replaced part is
 * freed only after its successor is in place.
 */
#include "Model/Segments/sgmSegments.h"

#include "Geometry2D/geoBoundingBox2D.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Geometry2D/geoShells2D.h"
#include "Material/matExtents.h"
#include "Model/modWall.h"
#include "Persistence/spAdoption.h"
#include "Persistence/spBlocks.h"
#include "Persistence/spRefManager.h"
#include "Persistence/spWriter.h"
#include "Root/wRepresentations.h"
#include "Root/wSpatial.h"
#include "Utils/utlTraceLog.h"
#include "v2d/Attribs/v2dColors.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace sy
{

bool IsgmDepictionCluster::KnowsDepiction(const std::string& name) const
{
    // Accepted before the variants are asked for, so a cluster that lists no variants still knows
    // this name.
    if (name == "Standard")
        return true;
    const auto names = GetVariantNames();
    return std::find(names.begin(), names.end(), name) != names.end();
}

// --- roles ----------------------------------------------------------------------------

TsgmRole::~TsgmRole()
{
    // Instance() can return null, in which case there is nothing to deregister from.
    if (TUpdateManager* um = TUpdateManager::Instance())
        um->RemoveObject(this);
}

TsgmSegment* TsgmRole::GetOwningSegment() const noexcept
{
    // the registry knows live objects by address without touching them; a
    // segment that is freeing this role no longer lists it, so a live
    // segment is enough
    TObject* object = fSegment;
    if (!object || !TspRefManager::Instance().IsRegistered(object))
        return nullptr;
    // The cast reads the object's type information, so it must stay behind the registry check; on
    // a freed segment it would touch dead memory.
    return dynamic_cast<TsgmSegment*>(object);
}

void TsgmRole::Create(TsgmSegment* segment)
{
    // The segment is stored first so that Initialize can already reach it.
    fSegment = segment;
    Initialize();
}

// Switching on twice keeps the existing dimensioning. Switching off destroys it, so off followed
// by on starts with a new object rather than the earlier settings.
void TsgmRole::SetDimensioned(bool on)
{
    if (!on)
        fDimensioning.reset();
    else if (!fDimensioning)
        fDimensioning = std::make_unique<TsgmDimensioning>(this);
}

// Does nothing unless the role has dimensioning and its options are of the expected type; with
// both flags false it also leaves everything as it is. It opens no change bracket, unlike
// ReapplyDimensionOptions.
void TsgmRole::ApplyDimensionOptions(bool horizontal, bool vertical)
{
    auto* options = dynamic_cast<TsgmDimensionOptions*>(GetDimensionOptions());
    if (!fDimensioning || !options)
        return;
    if (horizontal && vertical)
        fDimensioning->ApplyOptions(*options);
    else if (horizontal)
        fDimensioning->ApplyHorzOptions(*options);
    else if (vertical)
        fDimensioning->ApplyVertOptions(*options);
}

void TsgmRole::ResetHorzDimensioning()
{
    if (!fDimensioning)
        return;
    fDimensioning->SetHorzDimensioned(false);
    // The flags are read again after the setter has run. If horizontal was the last direction
    // still on, both are now false and the whole dimensioning object goes; if vertical is still
    // on, the object stays.
    if (!fDimensioning->HorzDimensioned && !fDimensioning->VertDimensioned)
        SetDimensioned(false);
}

void TsgmRole::ResetVertDimensioning()
{
    if (!fDimensioning)
        return;
    fDimensioning->SetVertDimensioned(false);
    // Mirror of the horizontal case: the object survives only while one of the two directions is
    // still on.
    if (!fDimensioning->HorzDimensioned && !fDimensioning->VertDimensioned)
        SetDimensioned(false);
}

void TsgmRole::ReapplyDimensionOptions()
{
    auto* options = dynamic_cast<TsgmDimensionOptions*>(GetDimensionOptions());
    if (!fDimensioning || !options)
        return;
    // A role without a segment has nothing to bracket, so the options are applied directly.
    if (!fSegment)
    {
        fDimensioning->ApplyOptions(*options);
        return;
    }
    TsgmChangeBracket bracket(*fSegment);
    fDimensioning->ApplyOptions(*options);
}

// The two directions are handled one after the other, so with both flags true the horizontal and
// the vertical call each run, and with both false only the bracket and the notification remain.
void TsgmRole::ResetDimensioningFromOptions(bool horizontal, bool vertical)
{
    auto* options = dynamic_cast<TsgmDimensionOptions*>(GetDimensionOptions());
    if (!fDimensioning || !options)
        return;
    auto apply = [&]
    {
        if (horizontal)
            fDimensioning->ApplyHorzOptions(*options);
        if (vertical)
            fDimensioning->ApplyVertOptions(*options);
    };
    if (!fSegment)
    {
        apply();
        return;
    }
    TsgmChangeBracket bracket(*fSegment);
    apply();
    // The bracket closes when the function returns, so the wall gets this message while the
    // segment's change is still open.
    if (auto* wall = dynamic_cast<TwObject*>(fSegment->GetOwner()))
        wall->Notify(0x30000005);
}

// Ownership moves into PushCopy and the returned object becomes the current one. A role without
// dimensioning passes null along instead of skipping the call.
void TsgmRole::PushDimensioningCopy()
{
    fDimensioning = TsgmDimensioning::PushCopy(std::move(fDimensioning));
}

void TsgmRole::PopDimensioningCopy()
{
    // The counterpart of PushDimensioningCopy: the current object is given up and whatever PopCopy
    // returns takes its place.
    fDimensioning = TsgmDimensioning::PopCopy(std::move(fDimensioning));
}

void TsgmRole::Assign(TsgmRole& source)
{
    // Position and size become two corner points, read before this role is touched. A source at
    // (1, 2) with width 3 and height 0.5 gives (1, 2) and (4, 2.5).
    const double x1 = source.GetX(), y1 = source.GetY();
    const double x2 = x1 + source.GetWidth(), y2 = y1 + source.GetHeight();
    TsgmSegment* sourceSegment = source.GetSegment();
    // The setter works on its segment's current role: a role that is not yet
    // that role (a copy, or the next kind of a segment) would adapt the role
    // it is made from instead. The segment adapts such a role once it holds it.
    TWall* wall = sourceSegment ? sourceSegment->GetWall() : nullptr;
    if (wall && fSegment && fSegment->GetRole() == this)
        if (TsgmPropertySetter* setter = fSegment->GetPropertySetter())
            setter->AdaptToWall(*wall);
    SetBoundsByPoints(x1, y1, x2, y2);
    // Dimensioning is copied only into an object this role already has; a role without one does
    // not gain it here, even if the source is dimensioned.
    if (auto* options = dynamic_cast<TsgmDimensionOptions*>(GetDimensionOptions());
        options && options->GetCopyDimensioning() && fDimensioning && source.fDimensioning)
        fDimensioning->Assign(*source.fDimensioning);
}

// Strips the "Tsgm" prefix and lowercases the rest, so "TsgmPanel" gives "panel". A name without
// the prefix, or consisting of the prefix alone, comes back unchanged with its case kept.
std::string TsgmRole::TypeNameOf(const std::string& className)
{
    if (className.size() <= 4 || className.compare(0, 4, "Tsgm") != 0)
        return className;
    std::string rest = className.substr(4);
    for (char& c : rest)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return rest;
}

void TsgmRole::GetTypeName(std::string& text) const
{
    text = TypeNameOf(ClassName());
}

IsgmDepictionCluster* TsgmRole::GetDepictions()
{
    // Exists() is asked first because Instance() would create a factory just to answer this query.
    return TsgmRoleFactory::Exists() ? TsgmRoleFactory::Instance().GetDepictions(*this) : nullptr;
}

std::unique_ptr<TgeoBoundingBox2D> TsgmRole::GetBoundingBox() const
{
    return TgeoBoundingBox2D::CreateRect(Left(), Bottom(), Right(), Top());
}

void TsgmRole::GetDepictionName(std::string& name) const
{
    name.clear();
    if (fSegment)
        fSegment->GetDepiction(name);
}

// The base role has no outline. The segment's methods take null as "no polygon", so a role with a
// shape must override this; they ask for variants 0 and 1.
std::unique_ptr<TgeoPolygon2D> TsgmRole::GetPolygon(int) const
{
    return nullptr;
}

std::unique_ptr<TsgmPropertySetter> TsgmRole::CreatePropertySetter(TsgmState& state)
{
    // The setter receives the segment, not this role, and looks up the current role again on every
    // call.
    return std::make_unique<TsgmPropertySetter>(state.GetSegment());
}

// --- property setter ------------------------------------------------------------------

std::unique_ptr<Tv2dColorBlend> IsgmDepictionCluster::CreateLockedColorBlend(const std::string&) const
{
    return nullptr;
}

namespace
{
TsgmRole* SegmentsRoleOf(TsgmSegment* segment)
{
    return segment ? segment->GetRole() : nullptr;
}

// Common path of the setters. The lower limit is exclusive, and a difference of up to 1e-6 counts
// as no change: going from 2.0 to 2.0000005 differs by 5e-7, so no bracket is opened and nobody
// hears of a change.
template <class Set>
void ChangeRole(TsgmSegment* segment, double current, double value, double lower, Set set)
{
    TsgmRole* role = SegmentsRoleOf(segment);
    if (!role || value <= lower || std::abs(current - value) <= 1e-6)
        return;
    TsgmChangeBracket bracket(*segment);
    set(*role, value);
}
} // namespace

void TsgmPropertySetter::SetZ(double value)
{
    // The role is tested here as well because its current value is read before ChangeRole makes
    // its own check. With -HUGE_VAL as the limit, every finite value passes, negative ones
    // included.
    if (TsgmRole* role = SegmentsRoleOf(fSegment))
        ChangeRole(fSegment, role->GetZ(), value, -HUGE_VAL, [](TsgmRole& r, double v) { r.SetZ(v); });
}

void TsgmPropertySetter::AdaptToWall(TWall& wall)
{
    // Only the thickness follows the wall, and a wall without a shell leaves the role as it is.
    if (TgeoShell2D* shell = wall.GetShell())
        SetThickness(shell->GetThickness());
}

void TsgmPropertySetter::SetHeight(double value)
{
    // The exclusive limit of 0.0009 lets 0.001 through and silently ignores zero and negative
    // heights.
    if (TsgmRole* role = SegmentsRoleOf(fSegment))
        ChangeRole(fSegment, role->GetHeight(), value, 0.0009, [](TsgmRole& r, double v) { r.SetHeight(v); });
}

void TsgmPropertySetter::SetWidth(double value)
{
    // Same limit as for the height: a width of 0.0009 or less is ignored, not clamped.
    if (TsgmRole* role = SegmentsRoleOf(fSegment))
        ChangeRole(fSegment, role->GetWidth(), value, 0.0009, [](TsgmRole& r, double v) { r.SetWidth(v); });
}

void TsgmPropertySetter::SetX(double value)
{
    if (TsgmRole* role = SegmentsRoleOf(fSegment))
        ChangeRole(fSegment, role->GetX(), value, -HUGE_VAL, [](TsgmRole& r, double v) { r.SetX(v); });
}

void TsgmPropertySetter::SetY(double value)
{
    if (TsgmRole* role = SegmentsRoleOf(fSegment))
        ChangeRole(fSegment, role->GetY(), value, -HUGE_VAL, [](TsgmRole& r, double v) { r.SetY(v); });
}

// --- states ---------------------------------------------------------------------------

TsgmState::TsgmState(TsgmSegment* segment) : fSegment(segment)
{
    // A state stays registered from construction until its destructor, so the reference manager
    // never lists one that is gone.
    TspRefManager::Instance().Register(this);
}

TsgmState::~TsgmState()
{
    TspRefManager::Instance().Unregister(this);
}

std::vector<std::string> TsgmState::GetStateCaptions() const
{
    std::vector<const TClassInfo*> classes;
    GetNextStates(classes);
    std::vector<std::string> captions;
    // One entry is added per class even when no caption is found, so positions in the result match
    // those from GetNextStates.
    for (const TClassInfo* cls : classes)
        captions.push_back(TsgmStates::Exists() ? TsgmStates::Instance().CaptionOf(*cls) : std::string());
    return captions;
}

void TsgmChangeableState::GetNextStates(std::vector<const TClassInfo*>& classes) const
{
    // The state's own class comes first and the possible change second; the locked state keeps the
    // same convention, so the first caption is the current state's.
    classes.push_back(&TsgmChangeableState::StaticClass());
    classes.push_back(&TsgmLockedState::StaticClass());
}

void TsgmLockedState::GetNextStates(std::vector<const TClassInfo*>& classes) const
{
    classes.push_back(&TsgmLockedState::StaticClass());
    classes.push_back(&TsgmChangeableState::StaticClass());
}

// Replaces the segment's role by one of the named kind, carrying over bounds and, where the
// options allow, dimensioning. Returns false, with the segment untouched, when there is no
// segment, no factory or no role to create.
bool TsgmChangeableState::SetRoleByCaption(const std::string& caption)
{
    TsgmSegment* segment = GetSegment();
    if (!segment || !TsgmRoleFactory::Exists())
        return false;
    const TsgmRoleFactory& factory = TsgmRoleFactory::Instance();
    std::unique_ptr<TsgmRole> role = factory.CreateRoleByCaption(caption, segment);
    // An unknown caption is not an error: the factory's first entry, the one with the lowest type
    // code, is used instead.
    if (!role)
        role = factory.CreateDefaultRole(segment);
    if (!role)
        return false;
    // Opened only now that a new role exists, so a failed attempt reports no change.
    TsgmChangeBracket bracket(*segment);
    fSetter.reset();
    TsgmRole* old = segment->GetRole();
    // The wall is fetched before SetRole, because that call frees the old role and the pointer
    // must not be used afterwards.
    TWall* wall = old && old->GetSegment() ? old->GetSegment()->GetWall() : nullptr;
    if (old)
        role->Assign(*old);
    segment->SetRole(std::move(role));
    // SetRole drops the setter of the segment's installed state. Resetting here as well covers the
    // case where this object is not that state, so the call below builds a setter for the new
    // role.
    fSetter.reset();
    if (TsgmPropertySetter* setter = wall ? GetPropertySetter() : nullptr)
        setter->AdaptToWall(*wall);
    return true;
}

// Built on first use by the current role and kept until the role changes. The state keeps
// ownership, so callers must not hold the pointer across a role change. Null without a role.
TsgmPropertySetter* TsgmChangeableState::GetPropertySetter()
{
    if (!fSetter)
        if (TsgmRole* role = SegmentsRoleOf(GetSegment()))
            fSetter = role->CreatePropertySetter(*this);
    return fSetter.get();
}

std::unique_ptr<TgeoPolygon2D> TsgmChangeableState::GetEditOutline()
{
    // Casting a null role also gives null, so a missing segment, a missing role and a role without
    // a polygon shape all end the same way.
    auto* outline = dynamic_cast<IPolygonShape*>(SegmentsRoleOf(GetSegment()));
    return outline ? outline->GetEditOutline() : nullptr;
}

void TsgmChangeableState::SetEditOutline(const TgeoPolygon2D& polygon)
{
    auto* outline = dynamic_cast<IPolygonShape*>(SegmentsRoleOf(GetSegment()));
    if (!outline)
        return;
    // The segment cannot be null here, because the outline was obtained from its role.
    TsgmChangeBracket bracket(*GetSegment());
    outline->SetEditOutline(polygon);
}

bool TsgmChangeableState::AcceptsOutlineOwner(TObject* object)
{
    auto* outline = dynamic_cast<IPolygonShape*>(SegmentsRoleOf(GetSegment()));
    return outline && outline->AcceptsOutlineOwner(object);
}

std::unique_ptr<TsgmModelController> TsgmChangeableState::CreateModelController(TWall* wall)
{
    TsgmRole* role = SegmentsRoleOf(GetSegment());
    return role ? role->CreateModelController(wall) : nullptr;
}

TsgmRole* TsgmChangeableState::GetEditableRole()
{
    return GetSegment() ? GetSegment()->GetRole() : nullptr;
}

TsgmRole* TsgmLockedState::GetEditableRole()
{
    TsgmRole* role = GetSegment() ? GetSegment()->GetRole() : nullptr;
    // Locking leaves one exception: a lintel role stays editable, any other gives null.
    return role && role->IsLintel() ? role : nullptr;
}

// --- segments -------------------------------------------------------------------------

TsgmSegment::TsgmSegment() = default;

TsgmSegment::~TsgmSegment()
{
    // The role is freed first, while the state still exists.
    if (fRole)
        FreePart(std::move(fRole));
    if (fState)
        FreePart(std::move(fState));
}

void TsgmSegment::Initialize()
{
    // The base is set up first. A new segment then has no role, which is why the methods below
    // test fRole, and starts in the changeable state.
    TwBuildingPart::Initialize();
    SetRole(nullptr);
    PersistentFlag = true;
    SetSegmentState(std::make_unique<TsgmChangeableState>(this));
}

// Takes ownership of the role; null leaves the segment without one.
void TsgmSegment::SetRole(std::unique_ptr<TsgmRole> role)
{
    if (role.get() == fRole.get())
        return;
    // The old role is held aside and freed last, so while it is being freed the segment already
    // lists the new role and no longer this one.
    std::unique_ptr<TsgmRole> old = std::move(fRole);
    fRole = std::move(role);
    if (fRole)
        fRole->SetSegment(this);
    // The cached setter was created by the old role and may be of the wrong kind for the new one.
    if (fState)
        fState->DropPropertySetter();
    if (old)
        FreePart(std::move(old));
}

void TsgmSegment::SetSegmentState(std::unique_ptr<TsgmState> state)
{
    if (state.get() == fState.get())
        return;
    // Same order as in SetRole: install the new state, link it to the segment, then free the old
    // one.
    std::unique_ptr<TsgmState> old = std::move(fState);
    fState = std::move(state);
    if (fState)
        fState->SetSegment(this);
    if (old)
        FreePart(std::move(old));
}

void TsgmSegment::AttachToModel()
{
    TwBuildingPart::AttachToModel();
    // Without an owner there is nothing to subscribe to.
    if (GetOwner())
        if (TUpdateManager* um = TUpdateManager::Instance())
            um->Subscribe(this, GetOwner(), true);
}

size_t TsgmSegment::GetMemorySize()
{
    return (fRole ? fRole->GetMemorySize() : 0) + TwBuildingPart::GetMemorySize() +
           (fState ? sizeof(*fState) : 0);
}

void TsgmSegment::RemoveFromModel(bool takeOutOfOwnerList)
{
    // The role is told before the base class takes the segment out, while the segment is still in
    // place.
    if (fRole)
        fRole->BeforeRemove();
    TwBuildingPart::RemoveFromModel(takeOutOfOwnerList);
}

void TsgmSegment::AssignFrom(TwObject* source)
{
    TwBuildingPart::AssignFrom(source);
    auto* segment = AsSegment(source);
    if (!segment)
        return;
    PersistentFlag = segment->PersistentFlag;
    // The role is cloned so that each segment owns its own. The state is not taken over: a copy of
    // a locked segment keeps the state it already had.
    SetRole(segment->fRole ? segment->fRole->Clone(this) : nullptr);
}

bool TsgmSegment::CanMoveTo(TwObject* newOwner)
{
    // Only a wall can own a segment; null fails the cast and is refused too.
    return dynamic_cast<TWall*>(newOwner) != nullptr;
}

// The state decides what is handed out, so for the role kinds a locked segment answers null unless
// its role is a lintel. Unknown kinds give null.
TObject* TsgmSegment::QueryFacet(int kind, TObject*)
{
    if (!fState)
        return nullptr;
    switch (kind)
    {
    case 10:
        return fState->GetEditableSegment();
    case 5:
    case 6:
    case 7:
    case 15:
    case 16:
    case 17:
        return fState->GetEditableRole();
    default:
        return nullptr;
    }
}

void TsgmSegment::AfterUndoStep()
{
    // The wall's shell view redraws (what the wall itself does on its own
    // changes; only a wall in the model has one to redraw).
    if (TWall* wall = GetWall(); wall && wall->TwObject::GetState() == osInModel)
        if (TwObject* view = GetShellView(*wall, true))
            view->Notify(wmRedraw);
    TwBuildingPart::AfterUndoStep();
}

void TsgmSegment::GetDescription(std::string& text)
{
    if (!fRole)
    {
        text = "Segment";
        return;
    }
    std::string caption;
    fRole->GetTypeCaption(caption);
    text = "Segment (" + caption + ")";
}

// Differs from GetDescription in using the role's own caption instead of the caption of its type.
void TsgmSegment::GetCaption(std::string& text)
{
    if (!fRole)
    {
        text = "Segment";
        return;
    }
    std::string caption;
    fRole->GetCaption(caption);
    text = "Segment (" + caption + ")";
}

void TsgmSegment::WriteTree(TspWriter& writer)
{
    // The sequence is base data, state, role, then the objects the role owns. A missing state or
    // role is left out without a placeholder.
    TwBuildingPart::WriteTree(writer);
    if (fState)
        writer.WriteObject(fState.get());
    if (fRole)
    {
        writer.WriteObject(fRole.get());
        fRole->WriteOwnedObjects(writer);
    }
}

void TsgmSegment::ReceiveMessage(TMessage* message)
{
    // The role sees the message before the representations do.
    if (fRole)
        fRole->Notify(message);
    ProcessRepresentationMessage(message);
}

void TsgmSegment::Relocate(const TspRelocationTable& table)
{
    TwBuildingPart::Relocate(table);
    if (fRole)
        fRole->Relocate(table);
}

void TsgmSegment::TransformRepresentations(const TgeoTransform2D& system)
{
    // Without a role even the representations stay where they are.
    if (!fRole)
        return;
    BeginChange(0);
    // BeginChange must be matched by exactly one EndChange, so a failing transformation closes the
    // change before the exception travels on.
    try
    {
        TwBuildingPart::TransformRepresentations(system);
        fRole->Transform(system);
    }
    catch (...)
    {
        EndChange();
        throw;
    }
    EndChange();
}

void TsgmSegment::AddSpatialEntries(TwSpatialObjectLocation& location, TwVisual* owner)
{
    // Entries are made only for the segment's own wall. The separate null test matters when the
    // segment has no wall: both pointers would then be null and compare equal.
    if (!fRole || owner != GetWall() || !owner)
        return;
    if (std::unique_ptr<TgeoPolygon2D> polygon = fRole->GetPolygon(1))
        AddSpatialPolygon(location, this, *polygon);
}

TObject* TsgmSegment::GetSectionObject()
{
    auto* part = dynamic_cast<IsgmSectionPart*>(fRole.get());
    // The cast serves as the capability test: a role that is no section part, or a missing role,
    // gives null.
    return part ? part->GetSectionObject() : nullptr;
}

bool TsgmSegment::IsWallRelevantPart()
{
    auto* part = dynamic_cast<IsgmSectionPart*>(fRole.get());
    return part && part->IsWallRelevantPart();
}

std::unique_ptr<TgeoPolygon2D> TsgmSegment::GetEditOutline()
{
    // Asked of the state, not the role, so the state can refuse an outline.
    return fState ? fState->GetEditOutline() : nullptr;
}

void TsgmSegment::SetEditOutline(const TgeoPolygon2D& outline)
{
    if (fState)
        fState->SetEditOutline(outline);
}

bool TsgmSegment::AcceptsOutlineOwner(TObject* object)
{
    return fState && fState->AcceptsOutlineOwner(object);
}

void TsgmSegment::GetOwnerCaption(std::string& text)
{
    TWall* wall = GetWall();
    text = wall ? wall->Ident() : std::string();
}

// Answers for the elevation key only. The outline is moved by 0.025, outwards or inwards depending
// on grow, and this happens on a polygon owned here, which then passes to the caller.
std::unique_ptr<TgeoPolygon2D> TsgmSegment::GetViewOutline(const std::string& viewKey, bool grow)
{
    if (viewKey != "~.Elevation" || !fRole)
        return nullptr;
    std::unique_ptr<TgeoPolygon2D> outline = fRole->GetPolygon(0);
    if (outline)
        outline->Offset(true, grow ? 0.025 : -0.025);
    return outline;
}

// Shifts the role directly, bypassing the state's setter, so neither the 1e-6 threshold nor a
// change bracket applies. Representations that are not movable are left alone.
void TsgmSegment::MoveBy(double dx, double dy)
{
    if (fRole)
    {
        fRole->SetX(fRole->GetX() + dx);
        fRole->SetY(fRole->GetY() + dy);
    }
    TwRepresentationItems& items = Representations();
    for (int i = 0; i < items.GetCount(); ++i)
        if (auto* movable = dynamic_cast<IMovable*>(items.GetItem(i)))
            movable->MoveBy(dx, dy);
}

void TsgmSegment::TransformCrossSection(double a, double b)
{
    // Tested before the bracket is opened, so a role without a cross section causes no change
    // notice.
    auto* section = dynamic_cast<IsgmCrossSection*>(fRole.get());
    if (!section)
        return;
    TsgmChangeBracket bracket(*this);
    section->TransformCrossSection(a, b);
}

std::unique_ptr<TgeoPolygon2D> TsgmSegment::GetProvidedPolygon(uint32_t kind)
{
    if (!fRole)
        return nullptr;
    switch (kind)
    {
    case 0x30000000:
    {
        std::unique_ptr<TgeoPolygon2D> outline = fRole->GetPolygon(0);
        if (!outline)
            return nullptr;
        // This kind wants the enclosing rectangle: an L-shaped outline spanning (0, 0) to (2, 3)
        // gives the full 2 by 3 rectangle. The other kinds return the role's polygon itself.
        TgeoBoundingBox2D box;
        box.IncludePolygon(*outline);
        return box.CreatePolygon();
    }
    case 0x40000000:
        return fRole->GetPolygon(0);
    case 0x40000001:
        return fRole->GetPolygon(1);
    default:
        return nullptr;
    }
}

void TsgmSegment::SetStateByCaption(const std::string& caption)
{
    // An unknown caption leaves the current state in place; the redraw below is sent either way.
    if (TsgmStates::Exists())
        if (std::unique_ptr<TsgmState> state = TsgmStates::Instance().CreateByCaption(caption, this))
            SetSegmentState(std::move(state));
    Notify(wmRedraw);
}

TWall* TsgmSegment::GetWall() const
{
    // Looked up from the owner on every call, so it follows a change of owner; null when the owner
    // is not a wall.
    return dynamic_cast<TWall*>(GetOwner());
}

TsgmRole* TsgmSegment::RoleOfClass(const TClassInfo& cls) const
{
    // Compares the exact class, so a role of a derived class does not match.
    return fRole && &fRole->ClassType() == &cls ? fRole.get() : nullptr;
}

TsgmSegment* TsgmSegmentList::GetItem(int index) const
{
    return TsgmSegment::AsSegment(GetObject(index));
}

std::unique_ptr<TMessage> TsgmSegmentMessage::Clone() const
{
    auto copy = std::make_unique<TsgmSegmentMessage>(Subject, Code, Flags);
    // The constructor takes only the base fields, so the segment is set separately; both messages
    // then refer to the same one.
    copy->Segment = Segment;
    return copy;
}

void TsgmSegmentMessage::Assign(const TMessage& source)
{
    TMessage::Assign(source);
    // A source of another message type supplies only the base fields and leaves Segment unchanged.
    if (auto* s = dynamic_cast<const TsgmSegmentMessage*>(&source))
        Segment = s->Segment;
}

bool TsgmSegmentRule::Check(TwObject* object, TutlTraceLog* report)
{
    auto* segment = TsgmSegment::AsSegment(object);
    if (!segment)
        return false;
    // With a role present, its own check decides. A segment without a role fails, and the reason
    // is logged if a report was passed.
    if (TsgmRole* role = segment->GetRole())
        return role->CheckConsistency(report);
    if (report)
        report->AddProperty(".Role", "= nil", 5);
    return false;
}

// --- state registry -------------------------------------------------------------------

namespace
{
std::unique_ptr<TsgmStates>& StatesSlot()
{
    // Never destroyed with the statics: the module's end code may run from
    // an exit handler after them.
    static auto* states = new std::unique_ptr<TsgmStates>();
    return *states;
}
} // namespace

// Creates the registry on demand, also after ReleaseInstance. Callers that only want to look
// something up test Exists() first.
TsgmStates& TsgmStates::Instance()
{
    auto& slot = StatesSlot();
    if (!slot)
        slot = std::make_unique<TsgmStates>();
    return *slot;
}

bool TsgmStates::Exists()
{
    return StatesSlot() != nullptr;
}

void TsgmStates::ReleaseInstance()
{
    // The slot itself is never destroyed, so this call is what ends the registry's life; Exists()
    // is false afterwards.
    StatesSlot().reset();
}

std::unique_ptr<TsgmState> TsgmStates::CreateByCaption(const std::string& caption, TsgmSegment* segment) const
{
    // Captions must match exactly, including case, and the first match wins.
    for (const TEntry& e : fEntries)
        if (e.Caption == caption)
            return e.Create(segment);
    return nullptr;
}

std::string TsgmStates::CaptionOf(const TClassInfo& cls) const
{
    for (const TEntry& e : fEntries)
        if (e.StateClass == &cls)
            return e.Caption;
    return {};
}

// --- role factory ---------------------------------------------------------------------

namespace
{
std::unique_ptr<TsgmRoleFactory>& SegmentsFactorySlot()
{
    // Never destroyed with the statics: the module's end code may run from
    // an exit handler after them.
    static auto* factory = new std::unique_ptr<TsgmRoleFactory>();
    return *factory;
}
} // namespace

TsgmRoleFactory& TsgmRoleFactory::Instance()
{
    auto& slot = SegmentsFactorySlot();
    // A call after ReleaseInstance starts a new factory, and roles registered with the earlier one
    // are gone.
    if (!slot)
        slot = std::make_unique<TsgmRoleFactory>();
    return *slot;
}

bool TsgmRoleFactory::Exists()
{
    return SegmentsFactorySlot() != nullptr;
}

void TsgmRoleFactory::ReleaseInstance()
{
    SegmentsFactorySlot().reset();
}

// Keeps the entries sorted by type code. The class is stored by address, so it must outlive the
// entry. Registering a class twice adds a second entry, and most lookups stop at the first.
void TsgmRoleFactory::Register(const TClassInfo& cls, TCreate create, const std::string& typeCaption,
                               int typeCode, IsgmDepictionCluster* depictions, int order)
{
    fEntries.push_back({order, &cls, create, typeCaption, typeCode, depictions});
    // The new entry moves forward past larger codes: with 10 and 30 present, 20 swaps with 30 and
    // stops at 10. The comparison is strict, so equal codes keep their order of registration.
    for (size_t i = fEntries.size() - 1; i > 0 && fEntries[i].TypeCode < fEntries[i - 1].TypeCode; --i)
        std::swap(fEntries[i], fEntries[i - 1]);
}

std::unique_ptr<TsgmRole> TsgmRoleFactory::CreateRoleByCaption(const std::string& caption,
                                                               TsgmSegment* segment) const
{
    for (const auto& e : fEntries)
        if (e.TypeCaption == caption)
            return e.Create(segment);
    return nullptr;
}

std::unique_ptr<TsgmRole> TsgmRoleFactory::CreateDefaultRole(TsgmSegment* segment) const
{
    // The front entry has the lowest type code, so registering a lower one changes the default.
    return fEntries.empty() ? nullptr : fEntries.front().Create(segment);
}

bool TsgmRoleFactory::KnowsDepiction(const TClassInfo* cls, const std::string& caption,
                                     const std::string& name) const
{
    // An entry matches by class or by caption, so a null class still allows a search by caption.
    // The search continues past entries that have no cluster or do not know the name.
    for (const auto& e : fEntries)
        if ((e.RoleClass == cls || e.TypeCaption == caption) && e.Depictions &&
            e.Depictions->KnowsDepiction(name))
            return true;
    return false;
}

IsgmDepictionCluster* TsgmRoleFactory::GetDepictions(const TsgmRole& role) const
{
    for (const auto& e : fEntries)
        if (e.RoleClass == &role.ClassType())
            return e.Depictions;
    return nullptr;
}

void TsgmRoleFactory::SetDepictions(const TClassInfo& cls, IsgmDepictionCluster* depictions)
{
    // Updates all entries of the class, not just the first. Passing null detaches the cluster.
    for (auto& e : fEntries)
        if (e.RoleClass == &cls)
            e.Depictions = depictions;
}

void TsgmRoleFactory::UpdateMaterialDepictions(const IsgmDepictionCluster& cluster) const
{
    // "Standard" goes first and is then skipped among the variants, so it appears once: variants
    // A, Standard, B give Standard, A, B.
    std::vector<std::string> names{"Standard"};
    for (std::string& name : cluster.GetVariantNames())
        if (name != "Standard")
            names.push_back(std::move(name));
    std::string caption;
    cluster.GetKindCaption(caption);
    // A cluster shared by several roles is registered once per entry, with the same caption and
    // names but each entry's own order.
    for (const auto& e : fEntries)
        if (e.Depictions == &cluster)
            TmatDepictionTable::Instance().Register(caption, names, e.Order);
}

} // namespace sy

namespace sy
{

// --- controllers ----------------------------------------------------------------------

void TsgmModelController::BeginTransaction(const std::string& caption)
{
    // Without a segment both transaction calls do nothing, so begin and end stay paired as long as
    // the segment is not exchanged in between.
    if (fSegment)
        fSegment->BeginTransaction(caption);
}

void TsgmModelController::EndTransaction()
{
    if (fSegment)
        fSegment->EndTransaction();
}

TObject* TsgmModelController::GetSelectionList() const
{
    return fContext ? fContext->GetSelectionList() : nullptr;
}

} // namespace sy
