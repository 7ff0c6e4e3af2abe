/*
 * Holds the block itself, its list type, its defaults, its undo memento and its reader and writer.
 * On insertion a block gets a group, either one it makes and owns or an existing one no other
 * block uses. A change of the outline rebuilds the geometry, empties the entries and sends
 * blkMsgGeometry; objects come back through TryAddEntry, which ties entry, group membership and
 * message subscription together. These three must stay in step, so entries are removed through
 * RemoveEntryObject or ClearEntries. The group and the floor plan are held by references that may
 * die, and are therefore checked at each use.
 */
#include "Blocks/blkPolygons.h"

#include "Blocks/blkFloorPlans.h"
#include "Blocks/blkNameProvider.h"
#include "Blocks/blkPainters.h"
#include "Blocks/blkRelation.h"
#include "Blocks/grpRoleProviders.h"
#include "Framework/UpdateManager.h"
#include "Geometry2D/geoBSPTree2D.h"
#include "Geometry2D/geoBoundingBox2D.h"
#include "Geometry2D/geoEdgeList2D.h"
#include "Geometry2D/geoLine2D.h"
#include "Geometry2D/geoOBB2D.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Geometry2D/geoTransform2D.h"
#include "Groups/grpGroups.h"
#include "Groups/grpNameTokenizer.h"
#include "Model/modFloor.h"
#include "Model/modWall.h"
#include "Options/optPageDescriptions.h"
#include "Persistence/spBlocks.h"
#include "Relations/WallReferences/relWallReferences.h"
#include "Persistence/spWriter.h"
#include "Root/wSpatial.h"
#include "Utils/utlAssert.h"
#include "Utils/utlMessageSink.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace sy
{

namespace
{
// Shared by the edge classification and the normalising of outlines, so both treat the same
// distances as zero.
constexpr double kPolygonsTol = 1e-6;
// Not owned here: set by Instance and cleared by the cluster's destructor.
TblockPolygonDefaults* gDefaults = nullptr;

// For the reader and writer, which are registered for this class and may rely on the type.
TblockPolygon* BlockOf(TObject* object)
{
    auto* block = dynamic_cast<TblockPolygon*>(object);
    SY_ASSERT(block != nullptr, "PRE: object is TblockPolygon");
    return block;
}

std::string Trimmed(const std::string& text)
{
    size_t a = 0, b = text.size();
    // The cast matters: isspace is undefined for negative values, which a plain char may have for
    // umlauts.
    while (a < b && std::isspace(static_cast<unsigned char>(text[a])))
        ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(text[b - 1])))
        --b;
    return text.substr(a, b - a);
}

std::string Lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// 0 all pieces inside (or none), 1 none inside, 2 both.
int ClassifyEdges(const TblockGeometry& geometry, const TgeoPolygon2D& other)
{
    auto pieces = geometry.GetTree().ClassifyPolygonEdges(other, kPolygonsTol);
    int inside = 0, outside = 0;
    // The loop also covers a missing result: without pieces both counts stay 0.
    for (int i = 0; pieces && i < pieces->GetCount(); ++i)
    {
        const int kind = pieces->GetEdge(i)->Kind;
        // Kinds 0 and 1 count as inside, any other kind as outside. Pieces of kinds 1, 0 and 2
        // give two inside and one outside, so the result is 2.
        if (kind == 1 || kind == 0)
            ++inside;
        else
            ++outside;
    }
    // Asked first, so that an outline without pieces counts as inside.
    if (outside == 0)
        return 0;
    return inside == 0 ? 1 : 2;
}

TUpdateManager* Manager()
{
    // May be null; callers then go without subscriptions.
    return TUpdateManager::Instance();
}

// What lies on a block besides its members: visuals that are neither walls,
// wall references nor blocks (walls and references belong to the block that
// collected them).
bool IsOtherVisualOnBlock(TwObject* object)
{
    return dynamic_cast<TwVisual*>(object) && !dynamic_cast<TWall*>(object) &&
           !dynamic_cast<TrelWallReference*>(object) && !dynamic_cast<TblockPolygon*>(object);
}
} // namespace

// ---------------------------------------------------------------- the check

bool CheckBlockGeometry(const TgeoPolygon2D& polygon, bool report)
{
    // Without a defaults cluster the same limits apply that DefineEntries sets, so a check does
    // not depend on whether the options have been created.
    TblockPolygonDefaults* defaults = TblockPolygonDefaults::InstanceIfAny();
    const double minArea = defaults ? defaults->GetMinArea() : 0.0001;
    const double minExtents = defaults ? defaults->GetMinExtents() : 0.01;
    const double minEdge = defaults ? defaults->GetMinEdgeLength() : 0.01;
    bool valid = polygon.GetCount() >= 3;
    // an infinite or undefined vertex would pass every strict test below
    for (int i = 0; valid && i < polygon.GetCount(); ++i)
        valid = std::isfinite(polygon.GetPoint(i)->X) && std::isfinite(polygon.GetPoint(i)->Y);
    if (valid)
    {
        const double width = polygon.GetMaxX() - polygon.GetMinX();
        const double height = polygon.GetMaxY() - polygon.GetMinY();
        // All limits are strict: a width of exactly 0.01 fails with the default settings, while a
        // 0.02 by 0.02 square with area 0.0004 passes.
        valid = width > minExtents && height > minExtents && polygon.GetArea() > minArea;
    }
    for (int i = 0; valid && i < polygon.GetCount(); ++i)
    {
        const TgeoPoint2D* a = polygon.GetPoint(i);
        // NextIndex closes the ring, so the edge from the last vertex back to the first is
        // measured too. Two equal neighbouring vertices give length 0 and make the outline
        // invalid.
        const TgeoPoint2D* b = polygon.GetPoint(polygon.NextIndex(i));
        valid = std::hypot(b->X - a->X, b->Y - a->Y) > minEdge;
    }
    // The message is for outlines a user has just set; loading and internal updates ask silently.
    if (!valid && report)
        MessageSink().ShowError("Unzulässige Blockgeometrie");
    return valid;
}

// ---------------------------------------------------------------- stored forms

int32_t StoredGrouping(uint8_t grouping) noexcept
{
    // Maps the three states to 1, 0 and -1. GroupingFromStored undoes this and reads every unknown
    // number as undecided, which leaves the choice to the defaults at insertion.
    return grouping == bgAutomatic ? 1 : grouping == bgExternal ? 0 : -1;
}

uint8_t GroupingFromStored(int32_t stored) noexcept
{
    return stored == 1 ? bgAutomatic : stored == 0 ? bgExternal : bgUndecided;
}

int32_t StoredHorzAlign(uint8_t code) noexcept
{
    // Codes 0 and 1 are stored as they are and everything else as 2, so the file holds no other
    // value.
    return code <= 1 ? code : 2;
}

uint8_t HorzAlignFromStored(int32_t stored) noexcept
{
    // Negative and unknown numbers become 2, the same fallback as when writing.
    return stored == 0 || stored == 1 ? static_cast<uint8_t>(stored) : 2;
}

int32_t StoredVertAlign(uint8_t code) noexcept
{
    // The file counts the other way round: codes 3, 2, 1 are stored as 0, 1, 2, and code 0, like
    // any unknown code, as 3. VertAlignFromStored is the exact inverse, so code 1 is stored as 2
    // and read back as 1.
    return code >= 1 && code <= 3 ? 3 - code : 3;
}

uint8_t VertAlignFromStored(int32_t stored) noexcept
{
    switch (stored)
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

// ---------------------------------------------------------------- block

TblockPolygon::TblockPolygon()
    : System(std::make_unique<TgeoSystem2D>()), LabelPosition(std::make_unique<TgeoPoint2D>(0, 0)),
      Geometry(std::make_unique<TblockGeometry>()), Entries(std::make_unique<TblockEntryList>())
{
}

// Undoes what the block has signed up for: the depiction client list, the plan reference, the
// group subscription and the group reference. The update manager is told last, when no other step
// needs it any more.
TblockPolygon::~TblockPolygon()
{
    if (TblockPolygonDepictions* depictions = TblockPolygonDepictions::Current())
        depictions->RemoveClient(this);
    ReleaseObjectReference(FloorPlan);
    StopObservingGroup();
    if (Group)
        ReleaseManagedRef(Group);
    if (TUpdateManager* um = Manager())
        um->RemoveObject(this);
}

void TblockPolygon::Initialize()
{
    TwStructuralElement::Initialize();
    // told when the block depictions change
    if (TblockPolygonDepictions* depictions = TblockPolygonDepictions::Current())
        depictions->AddClient(this);
    System = std::make_unique<TgeoSystem2D>();
    LabelPosition = std::make_unique<TgeoPoint2D>(0, 0);
    LabelAngle = 0;
    LabelVertAlign = 0;
    LabelHorzAlign = 1;
    // Left open until InsertInto, where the defaults decide unless a file or a copy has set the
    // grouping by then.
    Grouping = bgUndecided;
}

// Wraps a change in BeginChange and EndChange. The pair must also close when the change throws, or
// the block would stay in a change that never ends.
template <class F> void TblockPolygon::Changing(F&& change)
{
    BeginChange(0);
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

// The reference does not keep the group alive. A deleted group gives null here, so every use of
// the group goes through this method and not through the reference.
TgrpGroup* TblockPolygon::GetGroup() const
{
    if (!Group || !Group->IsAlive())
        return nullptr;
    return dynamic_cast<TgrpGroup*>(Group->GetObject());
}

// Swaps the reference and nothing else: subscription, Grouping, entries and notifications are left
// to the caller. Null takes the group away.
void TblockPolygon::LoadGroup(TgrpGroup* group)
{
    if (Group)
        ReleaseManagedRef(Group);
    Group = group ? group->GetRef() : nullptr;
}

TgrpGroupTable* TblockPolygon::GetTable()
{
    return dynamic_cast<TgrpGroupTable*>(GetGroupTable());
}

std::string TblockPolygon::GetGroupName() const
{
    TgrpGroup* g = GetGroup();
    return g ? g->Name : std::string();
}

std::string TblockPolygon::GetLabel() const
{
    TgrpGroup* g = GetGroup();
    if (!g)
        return std::string();
    // A label of blanks counts as empty: label "  " and name "Block 1" give "Block 1". A real
    // label is returned with its own blanks.
    return Trimmed(g->Label).empty() ? g->Name : g->Label;
}

TgrpRole* TblockPolygon::GetRole() const
{
    TgrpGroup* g = GetGroup();
    // Answers only when the group has exactly one role; with none or several the block has no role
    // of its own, and GetRoleName is empty.
    return g && g->GetRoles().Count() == 1 ? g->GetRoles().GetItem(0) : nullptr;
}

std::string TblockPolygon::GetRoleName() const
{
    std::string name;
    if (TgrpRole* role = GetRole())
        role->GetName(name);
    return name;
}

// Can be called at any time to bring the subscription in line with the present group; for a group
// already observed it does nothing.
void TblockPolygon::ObserveGroup()
{
    TgrpGroup* g = GetGroup();
    if (g == fObservedGroup)
        return;
    StopObservingGroup();
    if (g)
        if (TUpdateManager* um = Manager())
        {
            um->Subscribe(g, this, false);
            // Set only after subscribing, so StopObservingGroup unsubscribes exactly from what was
            // subscribed to.
            fObservedGroup = g;
        }
}

void TblockPolygon::StopObservingGroup()
{
    if (fObservedGroup)
        if (TUpdateManager* um = Manager())
            um->Unsubscribe(fObservedGroup, this);
    fObservedGroup = nullptr;
}

// Deletes the group from the table if the block made it itself. An external group belongs to
// others and stays. A second call finds no group and does nothing, so RemoveFromModel and Delete
// may both call it.
void TblockPolygon::GiveUpAutomaticGroup()
{
    TgrpGroupTable* table = GetTable();
    TgrpGroup* g = GetGroup();
    if (!table || !g || Grouping != bgAutomatic)
        return;
    // Comes first, so that the deletion does not come back to this block as the removal of its
    // observed group.
    StopObservingGroup();
    // A copy, because the group that holds the string is about to be deleted.
    const std::string name = g->Name;
    // Sent while the group still exists. Across this code, code 0 tells of a group taken on, 1 of
    // selecting, 2 of deselecting and 3 of giving up.
    table->NotifyGroupChanged(*g, 3);
    table->DeleteGroup(name);
    LoadGroup(nullptr);
}

// Makes the block's own group and takes it over. Without a table, or if the table yields no group,
// the block stays without one and Grouping keeps its value.
void TblockPolygon::CreateAutomaticGroup()
{
    TgrpGroupTable* table = GetTable();
    if (!table)
        return;
    StopObservingGroup();
    // A key left by AssignFrom or by an earlier insertion is used again; otherwise the name
    // provider fills it with a free name.
    if (GroupKey.empty())
        TblockNameProvider::Instance().NewName(*table, GroupKey);
    TgrpGroup* g = table->GetOrAddGroup(GroupKey);
    if (!g)
        return;
    // The mark by which FindLastName recognises block groups when it looks for the next name.
    g->SetBlockBound(true);
    // The role is optional: if there are no defaults or no role comes back for the chosen name,
    // the group goes without.
    if (TblockPolygonDefaults* defaults = TblockPolygonDefaults::InstanceIfAny())
        if (std::unique_ptr<TgrpRole> role =
                grpRoleProviders::TgrpRoleProviders::Instance().CreateRole(defaults->GetDefaultRole()))
            g->GetRoles().Add(role);
    LoadGroup(g);
    table->NotifyGroupChanged(*g, 0);
    // From here on the block owns the group, and GiveUpAutomaticGroup will delete it.
    Grouping = bgAutomatic;
    ObserveGroup();
}

// Looks through the whole model from its root, not just the block's own floor, because the group
// table is shared by them.
std::vector<TblockPolygon*> TblockPolygon::GetOtherBlocks()
{
    std::vector<TblockPolygon*> blocks;
    TwObject* root = GetRoot();
    if (!root)
        return blocks;
    // the tree is walked by the model's own iterator (bounded depth)
    std::unique_ptr<TManagedIterator> it = root->CreateTreeIterator(1);
    for (it->First(); !it->Eof(); it->Next())
        if (auto* b = dynamic_cast<TblockPolygon*>(it->Current()); b && b != this)
            blocks.push_back(b);
    return blocks;
}

// Picks an existing group that no other block in the model uses. With groups A and B, and A held
// by another block, this one gets B. If all are taken, the block stays without a group.
void TblockPolygon::AssignExternalGroup()
{
    TgrpGroupTable* table = GetTable();
    if (!table)
        return;
    // Collected before choosing, so that two blocks do not end up with the same group.
    std::vector<TgrpGroup*> taken;
    for (TblockPolygon* b : GetOtherBlocks())
        if (TgrpGroup* g = b->GetGroup())
            taken.push_back(g);
    std::vector<std::string> names;
    std::vector<std::pair<std::string, std::string>> labels; // label, name
    for (int i = 0; i < table->GetGroupCount(); ++i)
    {
        TgrpGroup* g = table->GetGroup(i);
        if (!g || std::find(taken.begin(), taken.end(), g) != taken.end())
            continue;
        names.push_back(g->Name);
        labels.emplace_back(g->Label, g->Name);
    }
    // The key is compared with labels, not names, ignoring case, since AssignFrom keeps the label
    // of an external group. The first free group with that label wins.
    if (!GroupKey.empty())
        for (const auto& l : labels)
            if (Lower(l.first) == Lower(GroupKey))
            {
                AssignGroupByName(l.second);
                return;
            }
    if (names.empty())
        return;
    // Without a matching label the first name in sorted order is taken, so the result does not
    // depend on the order in the table.
    SortGroupNames(names);
    AssignGroupByName(names.front());
}

// Ties the block to a group of the table by name. An unknown name leaves it without a group but
// still marked as external.
void TblockPolygon::AssignGroupByName(const std::string& name)
{
    StopObservingGroup();
    if (TgrpGroupTable* table = GetTable())
    {
        // The block's own group would otherwise stay behind in the table without a block.
        if (Grouping == bgAutomatic && GetGroup())
            GiveUpAutomaticGroup();
        LoadGroup(table->FindGroup(name));
        Grouping = bgExternal;
        // Empties the entries and sends the geometry message, so the objects are collected anew
        // for the new group.
        UpdateGeometry();
    }
    ObserveGroup();
}

// ---------------------------------------------------------------- life cycle

void TblockPolygon::InsertInto(TwObject* owner)
{
    // The base class goes first, because the table, the root and the owner are asked for below.
    TwStructuralElement::InsertInto(owner);
    // a group the file named must be one of this model's table
    if (TgrpGroup* g = GetGroup())
    {
        TgrpGroupTable* table = GetTable();
        // Drops a group that is alive but not in this table, so the block goes on as if it had
        // none.
        if (!table || table->GetGroups().IndexOf(g) < 0)
            LoadGroup(nullptr);
    }
    if (!GetGroup())
    {
        TblockPolygonDefaults* defaults = TblockPolygonDefaults::InstanceIfAny();
        // The setting counts only while the grouping is undecided; a block read or copied with a
        // fixed grouping keeps it. Without defaults the grouping is automatic.
        const bool automatic = defaults ? defaults->IsAutomaticGrouping() : true;
        if (Grouping == bgAutomatic || (Grouping == bgUndecided && automatic))
            CreateAutomaticGroup();
        else
            AssignExternalGroup();
    }
    Entries->ResolvePending(this);
    ObserveGroup();
}

void TblockPolygon::RemoveFromModel(bool takeOutOfOwnerList)
{
    // Needed on its own, because GiveUpAutomaticGroup returns early for an external group and
    // would leave that subscription in place.
    StopObservingGroup();
    // Has to run before the base class takes the block out, while the group table can still be
    // reached.
    GiveUpAutomaticGroup();
    TwStructuralElement::RemoveFromModel(takeOutOfOwnerList);
}

void TblockPolygon::Delete()
{
    // Before the base class for the same reason as in RemoveFromModel.
    GiveUpAutomaticGroup();
    TwStructuralElement::Delete();
}

bool TblockPolygon::CanMoveTo(TwObject* newOwner)
{
    return dynamic_cast<TFloor*>(newOwner) != nullptr;
}

TObject* TblockPolygon::QueryFacet(int kind, TObject*)
{
    switch (kind)
    {
    case 1:
    case 2:
    case 3:
    case 10:
    case 15:
    case 16:
    case 17:
        return this;
    default:
        return nullptr;
    }
}

void TblockPolygon::GetDescription(std::string& text)
{
    text = "Blockpolygon " + GetGroupName();
}

// Copies shape, label and grouping, but not the group or the entries: those belong to the source.
// The copy has no group until InsertInto makes or finds one from GroupKey.
void TblockPolygon::AssignFrom(TwObject* source)
{
    TwStructuralElement::AssignFrom(source);
    auto* b = dynamic_cast<TblockPolygon*>(source);
    if (!b || b == this)
        return;
    System->Assign(*b->System);
    *LabelPosition = *b->LabelPosition;
    LabelAngle = b->LabelAngle;
    LabelVertAlign = b->LabelVertAlign;
    LabelHorzAlign = b->LabelHorzAlign;
    Geometry->Assign(*b->Geometry);
    // Must come before the group is dropped, since it takes the old objects out of the group the
    // block has at that moment.
    ClearEntries();
    // An external group is remembered by its label, which AssignExternalGroup searches for; an
    // automatic one by its name, which CreateAutomaticGroup asks the table for. A source without a
    // group hands on its own key.
    TgrpGroup* g = b->GetGroup();
    if (g && b->Grouping == bgExternal)
        GroupKey = g->Label;
    else if (g)
        GroupKey = g->Name;
    else
        GroupKey = b->GroupKey;
    StopObservingGroup();
    LoadGroup(nullptr);
    Grouping = b->Grouping;
    // The cached query still holds the old outline.
    PolygonQuery.reset();
}

// ---------------------------------------------------------------- selection, messages

void TblockPolygon::Select()
{
    // The early return keeps the group table from hearing of the same selection twice, and keeps
    // blocks on an inactive foil from being selected.
    if (IsSelected() || IsOnInactiveFoil())
        return;
    TwStructuralElement::Select();
    if (TgrpGroupTable* table = GetTable())
        if (TgrpGroup* g = GetGroup())
            table->NotifyGroupChanged(*g, 1);
}

void TblockPolygon::Deselect()
{
    if (!IsSelected())
        return;
    // The state changes first, so listeners of the group message already see the block deselected.
    TwStructuralElement::Deselect();
    if (TgrpGroupTable* table = GetTable())
        if (TgrpGroup* g = GetGroup())
            table->NotifyGroupChanged(*g, 2);
}

// Reacts to the group and the entries the block has subscribed to. Messages with other codes go on
// to the base class.
void TblockPolygon::ReceiveMessage(TMessage* message)
{
    if (!message)
        return;
    TObject* subject = message->Subject;
    switch (message->Code)
    {
    case wmRemoved:
        // The group has been removed by someone else. The block lets go of it without deleting
        // anything, collects its objects anew and stays in the model without a group.
        if (subject && subject == fObservedGroup)
        {
            StopObservingGroup();
            LoadGroup(nullptr);
            UpdateGeometry();
            Deselect();
            return;
        }
        // Any other removed object matters only if it is an entry; RemoveEntryObject passes over
        // the rest, null included.
        RemoveEntryObject(subject);
        return;
    case wmRemovedFromDocument:
        RemoveEntryObject(subject);
        return;
    case 0x30000000:
    case 0x30000001:
    case 0x30000002:
    case 0x30000003:
        // the object stays in the model with its other groups: the block's
        // relation collates it again. The relation may have heard the
        // regeneration first and found the old entry still here, so the
        // object is offered to the blocks again once it has left
        if (auto* object = dynamic_cast<TwObject*>(subject); object && Entries->Contains(object))
        {
            RemoveEntryObject(object, false);
            if (TblockRelation* relation = TblockRelation::Of(GetOwner()))
                relation->CollateAgain(object);
        }
        return;
    case blkMsgReferenceStamp:
        // Something the block refers to has changed, so the block itself counts as changed.
        GetTimeStamp().Touch();
        return;
    default:
        TwStructuralElement::ReceiveMessage(message);
        return;
    }
}

// ---------------------------------------------------------------- geometry

std::unique_ptr<TgeoPolygon2D> TblockPolygon::GetPolygonCopy() const
{
    return Geometry->GetPolygon().CreateCopy();
}

const TgeoPolygon2D& TblockPolygon::GetPolygon() const
{
    return Geometry->GetPolygon();
}

const TgeoOBB2D& TblockPolygon::GetOBB() const
{
    return Geometry->GetOBB();
}

// In radians from -pi to pi: Axis1 (1, 0) gives 0 and (0, 1) gives pi/2.
double TblockPolygon::GetAngle() const
{
    return std::atan2(System->Axis1.Y, System->Axis1.X);
}

// Has to follow every change of the outline. The entries are emptied before the message goes out,
// so whoever collects the objects again starts from an empty block.
void TblockPolygon::GeometryChanged()
{
    PolygonQuery.reset();
    ClearEntries();
    Notify(blkMsgGeometry);
}

void TblockPolygon::UpdateGeometry()
{
    // a mirrored outline runs clockwise until the update normalises it
    const TgeoPolygon2D& outline = Geometry->GetPolygon();
    // Infinite or undefined coordinates are kept away from the normalising step.
    bool finite = outline.GetCount() >= 3;
    for (int i = 0; finite && i < outline.GetCount(); ++i)
        finite = std::isfinite(outline.GetPoint(i)->X) && std::isfinite(outline.GetPoint(i)->Y);
    // The test runs on a normalised copy, so an outline that fails keeps its points as they are.
    std::unique_ptr<TgeoPolygon2D> probe = outline.CreateCopy();
    if (finite)
        probe->Normalize(kPolygonsTol);
    // An invalid outline stays without box and tree; Contains and Overlaps then answer false. The
    // entries are dropped in either case.
    if (finite && CheckBlockGeometry(*probe, false))
        Geometry->Update();
    else
        Geometry->Unbuild();
    GeometryChanged();
}

// An invalid outline is refused with a message, and the block keeps its old shape, entries and
// group.
void TblockPolygon::SetPolygon(const TgeoPolygon2D& polygon)
{
    if (!CheckBlockGeometry(polygon, true))
        return;
    Changing(
        [&]
        {
            Geometry->SetPolygon(polygon);
            GeometryChanged();
        });
}

// Outline, axes origin and label move together. Going through UpdateGeometry also empties the
// entries, since the block may now stand on other objects.
void TblockPolygon::Translate(double dx, double dy)
{
    Changing(
        [&]
        {
            Geometry->GetPolygon().Translate(dx, dy);
            System->Origin.X += dx;
            System->Origin.Y += dy;
            LabelPosition->X += dx;
            LabelPosition->Y += dy;
            UpdateGeometry();
        });
}

void TblockPolygon::Rotate(const TgeoPoint2D* centre, double angle)
{
    // Without a centre the block turns about the origin of the coordinates.
    const double cx = centre ? centre->X : 0, cy = centre ? centre->Y : 0;
    Changing(
        [&]
        {
            Geometry->GetPolygon().Rotate(angle, cx, cy);
            LabelPosition->Rotate(angle, cx, cy);
            System->Origin.Rotate(angle, cx, cy);
            LabelAngle += angle;
            // A direction, not a place: it turns about (0, 0) whatever the centre is, or it would
            // pick up a shift.
            System->Axis1.Rotate(angle, 0, 0);
            UpdateGeometry();
        });
}

void TblockPolygon::MirrorAtLine(const TgeoLine2D& line)
{
    Changing(
        [&]
        {
            Geometry->GetPolygon().MirrorAtLine(line.P1.X, line.P1.Y, line.P2.X, line.P2.Y);
            System->Origin.MirrorAtLine(line.P1.X, line.P1.Y, line.P2.X, line.P2.Y);
            LabelPosition->MirrorAtLine(line.P1.X, line.P1.Y, line.P2.X, line.P2.Y);
            UpdateGeometry();
        });
}

void TblockPolygon::SetLabelHorzAlign(uint8_t code)
{
    Changing([&] { LabelHorzAlign = code; });
}

void TblockPolygon::SetLabelVertAlign(uint8_t code)
{
    Changing([&] { LabelVertAlign = code; });
}

// Bounds in a frame turned by the angle, entries included. Everything is turned back by that angle
// first, so the box is given in turned coordinates and the caller must turn it forward again to
// place it in the plan.
std::unique_ptr<TgeoBoundingBox2D> TblockPolygon::GetAlignedBounds(double angle) const
{
    std::unique_ptr<TgeoBoundingBox2D> box = Geometry->GetRotatedBounds(-angle);
    TgeoTransform2D rotation;
    rotation.Rotate(-angle);
    Entries->AddBounds(*box, rotation);
    return box;
}

// ---------------------------------------------------------------- containment

bool TblockPolygon::Contains(const TblockPolygon& other) const
{
    // Without box and tree there is nothing to compare, so an invalid block neither contains nor
    // lies in another.
    if (!Geometry->IsBuilt() || !other.Geometry->IsBuilt())
        return false;
    // The cheap tests come first: plain bounds, then the oriented boxes, and only then the edge
    // classification with the tree.
    if (BoundsApart(Geometry->GetOBBBounds(), other.Geometry->GetOBBBounds()) ||
        !GetOBB().Intersects(other.GetOBB()))
        return false;
    return ClassifyEdges(*Geometry, other.GetPolygon()) == 0;
}

bool TblockPolygon::Overlaps(const TblockPolygon& other) const
{
    if (!Geometry->IsBuilt() || !other.Geometry->IsBuilt())
        return false;
    if (BoundsApart(Geometry->GetOBBBounds(), other.Geometry->GetOBBBounds()) ||
        !GetOBB().Intersects(other.GetOBB()))
        return false;
    // Results 0 and 2 mean that edges of the other block run inside this one. Result 1 leaves two
    // cases open: the blocks are apart, or this one lies wholly inside the other. For a 2 by 2
    // block within a 10 by 10 one no outer edge comes inside, so the question is asked the other
    // way round.
    const int c = ClassifyEdges(*Geometry, other.GetPolygon());
    return c == 2 || c == 0 || other.Contains(*this);
}

// ---------------------------------------------------------------- entries

bool TblockPolygon::IsMemberCandidate(const TblockEntry& entry) const
{
    // An object that is already an entry counts without a new geometric test.
    if (Entries->Contains(entry.GetObject()))
        return true;
    return entry.IsInside(*Geometry);
}

// Takes over the entry and returns whether its object belongs to the block afterwards. If the
// object is already listed, the new entry is discarded and the answer is still true. With
// candidate set, the caller vouches for the position and the inside test is skipped.
bool TblockPolygon::TryAddEntry(std::unique_ptr<TblockEntry> entry, bool candidate)
{
    if (!entry)
        return false;
    TwObject* object = entry->GetObject();
    if (!object)
        return false;
    if (Entries->Contains(object))
        return true;
    if (!candidate && !entry->IsInside(*Geometry))
        return false;
    Entries->Add(std::move(entry));
    TgrpGroupTable* table = GetTable();
    if (TgrpGroup* g = GetGroup(); table && g)
    {
        // Happens before joining, so the object has one group per role; the other order could take
        // it out of the group it has just joined.
        if (TgrpRole* role = GetRole())
            table->RemoveRoleGroups(object, *role);
        table->AddToGroup(object, g);
    }
    // Lets the block hear when the object is removed or regenerated; ReceiveMessage then drops the
    // entry.
    if (TUpdateManager* um = Manager())
        um->Subscribe(object, this, false);
    Redraw();
    return true;
}

// Undoes TryAddEntry for one object. With leavesModel the table treats the object as deleted;
// without it the object loses only this block's group. Objects that are not entries are passed
// over.
void TblockPolygon::RemoveEntryObject(TObject* object, bool leavesModel)
{
    auto* model = dynamic_cast<TwObject*>(object);
    if (!model || !Entries->Contains(model))
        return;
    if (TgrpGroupTable* table = GetTable())
    {
        if (leavesModel)
            table->ObjectDeleted(model);
        else
            table->RemoveFromGroup(model, GetGroup());
    }
    Entries->RemoveObject(model);
    if (TUpdateManager* um = Manager())
        um->Unsubscribe(model, this);
    Redraw();
}

void TblockPolygon::ClearEntries()
{
    // The objects leave this block's group only: the collation that follows
    // gives them back to the blocks they stand in, and their other groups (a
    // delivery batch, another block's group of another role) are none of this
    // block's business.
    TgrpGroupTable* table = GetTable();
    TgrpGroup* group = GetGroup();
    TUpdateManager* um = Manager();
    for (int i = 0; i < Entries->Count(); ++i)
        if (TwObject* object = Entries->GetItem(i)->GetObject())
        {
            if (table && group)
                table->RemoveFromGroup(object, group);
            // Matches the subscription made in TryAddEntry; without it the block would go on
            // getting messages about objects it no longer holds.
            if (um)
                um->Unsubscribe(object, this);
        }
    Entries->Clear();
}

// Adds the entries and then the members of the group to the list. An object is usually in both, so
// each is checked against the list first; what the caller had in it stays.
void TblockPolygon::CollectMembers(TwReferenceList& list) const
{
    for (int i = 0; i < Entries->Count(); ++i)
        if (TwObject* o = Entries->GetItem(i)->GetObject(); o && !list.Contains(o))
            list.Add(o);
    if (TgrpGroup* g = GetGroup())
        for (int i = 0; i < g->GetMemberCount(); ++i)
            if (auto* o = dynamic_cast<TwObject*>(g->GetMember(i)); o && !list.Contains(o))
                list.Add(o);
}

// ---------------------------------------------------------------- objects on the block

TwSpatialObjectTree* TblockPolygon::GetFloorSpatialIndex()
{
    // Null when the owner has no block relation; callers then go without the search.
    TblockRelation* relation = TblockRelation::Of(GetOwner());
    return relation ? relation->GetSpatialIndex() : nullptr;
}

std::unique_ptr<TblockPolygonList> TblockPolygon::GetNestedBlocks()
{
    TblockRelation* relation = TblockRelation::Of(GetOwner());
    return relation ? relation->GetNestedBlocks(this) : nullptr;
}

// Gathers from three sources: other visuals found under the outline, the entries and the group's
// members. The same object may be offered more than once, which CollectObjectsOnBlock evens out.
void TblockPolygon::AddOwnObjectsOnBlock(TVisualObjectList& list)
{
    // Asks for three vertices rather than for a built geometry, so an outline that failed the size
    // limits can still be searched.
    if (TwSpatialObjectTree* index = GetFloorSpatialIndex(); index && Geometry->GetPolygon().GetCount() >= 3)
    {
        auto found = index->Query(Geometry->GetPolygon(), false, kAnyOverlap, IsOtherVisualOnBlock);
        for (int i = 0; found && i < found->GetCount(); ++i)
            if (auto* v = dynamic_cast<TwVisual*>(found->GetObject(i)))
                list.Add(v);
    }
    for (int i = 0; i < Entries->Count(); ++i)
        if (auto* v = dynamic_cast<TwVisual*>(Entries->GetItem(i)->GetObject()))
            list.Add(v);
    if (TgrpGroup* g = GetGroup())
        for (int i = 0; i < g->GetMemberCount(); ++i)
            if (auto* v = dynamic_cast<TwVisual*>(g->GetMember(i)))
                list.Add(v);
    // The block counts as lying on itself. For nested blocks this brings their outlines into a
    // printout; the printout painter removes its own block again.
    list.Add(this);
}

// Returns a list in every case, empty when the owner is no visual or has no spatial index, so
// callers need no null test.
std::unique_ptr<TVisualObjectList> TblockPolygon::GetObjectsOnBlock(bool embedded)
{
    auto list = std::make_unique<TVisualObjectList>();
    if (!dynamic_cast<TwVisual*>(GetOwner()) || !GetFloorSpatialIndex())
        return list;
    if (embedded)
        if (std::unique_ptr<TblockPolygonList> nested = GetNestedBlocks())
            for (int i = 0; i < nested->Count(); ++i)
                if (TblockPolygon* b = nested->GetItem(i))
                    b->AddOwnObjectsOnBlock(*list);
    AddOwnObjectsOnBlock(*list);
    return list;
}

// Adds each object once, even if nested blocks and this one both report it.
void TblockPolygon::CollectObjectsOnBlock(TwReferenceList& list, bool embedded)
{
    std::unique_ptr<TVisualObjectList> objects = GetObjectsOnBlock(embedded);
    for (int i = 0; i < objects->GetCount(); ++i)
        if (TwVisual* v = objects->GetItem(i); v && !list.Contains(v))
            list.Add(v);
}

// ---------------------------------------------------------------- plan, stamps, spatial

void TblockPolygon::SetFloorPlan(TwVisual* plan)
{
    // An unchanged plan causes no change. The second condition lets a null plan through when a
    // reference is left whose object is gone, so that the dead reference is released.
    if (ReferencedObject(FloorPlan) == plan && (plan || !FloorPlan))
        return;
    Changing(
        [&]
        {
            ReleaseObjectReference(FloorPlan);
            FloorPlan = TwObject::GetReferenceOrNil(plan);
        });
}

TwVisual* TblockPolygon::GetFloorPlan()
{
    auto* plan = dynamic_cast<TwVisual*>(ReferencedObject(FloorPlan));
    // Reading also tidies up: a reference that no longer leads to a visual is released here.
    if (!plan && FloorPlan)
        ReleaseObjectReference(FloorPlan);
    return plan;
}

// Built on first use and kept, because many entries are tested against the same outline.
// GeometryChanged and AssignFrom discard it, so code that alters the outline directly has to call
// GeometryChanged.
TwSpatialQuery& TblockPolygon::GetPolygonQuery()
{
    if (!PolygonQuery)
    {
        PolygonQuery = std::make_unique<TwSpatialQuery>(false, kAnyOverlap, nullptr);
        PolygonQuery->SetPolygon(Geometry->GetPolygon());
    }
    return *PolygonQuery;
}

bool TblockPolygon::IntersectsEntry(TwSpatialObjectEntry& entry)
{
    // Fewer than three points enclose nothing.
    if (Geometry->GetPolygon().GetCount() < 3)
        return false;
    return entry.Intersects(GetPolygonQuery(), kAnyOverlap);
}

void TblockPolygon::TouchIfIntersects(TwSpatialObjectEntry& entry)
{
    if (IntersectsEntry(entry))
        GetTimeStamp().Touch();
}

// Passes the time on to the entries and to the other visuals on the block, then takes over any
// newer stamp they have, so the block is not older than what stands on it.
void TblockPolygon::SetTimeStamp(double time)
{
    TwStructuralElement::SetTimeStamp(time);
    for (int i = 0; i < Entries->Count(); ++i)
        if (TwObject* o = Entries->GetItem(i)->GetObject())
        {
            o->SetTimeStamp(time);
            GetTimeStamp().MergeNewer(o->GetTimeStamp());
        }
    if (!dynamic_cast<TwVisual*>(GetOwner()))
        return;
    TwSpatialObjectTree* index = GetFloorSpatialIndex();
    if (!index || Geometry->GetPolygon().GetCount() < 3)
        return;
    // The filter leaves out walls, which are reached as entries, and blocks, so the stamp does not
    // run from block to block through the index.
    auto found = index->Query(Geometry->GetPolygon(), false, kAnyOverlap, IsOtherVisualOnBlock);
    for (int i = 0; found && i < found->GetCount(); ++i)
        if (TwObject* o = found->GetObject(i))
        {
            o->SetTimeStamp(time);
            GetTimeStamp().MergeNewer(o->GetTimeStamp());
        }
}

void TblockPolygon::AddSpatialEntries(TwSpatialObjectLocation& location, TwVisual* owner)
{
    // Enters the outline in the index of the block's own owner only, and only if it encloses an
    // area.
    if (owner == GetOwner() && Geometry->GetPolygon().GetCount() >= 3)
        AddSpatialPolygon(location, this, Geometry->GetPolygon());
}

// ---------------------------------------------------------------- list

bool TblockPolygonList::Add(TblockPolygon* block)
{
    // Null and duplicates are refused. The result tells whether the list has changed.
    if (!block || fRefs.Contains(block))
        return false;
    fRefs.Add(block);
    return true;
}

bool TblockPolygonList::Remove(TblockPolygon* block)
{
    if (!block || !fRefs.Contains(block))
        return false;
    fRefs.Remove(block);
    return true;
}

TblockPolygon* TblockPolygonList::GetItem(int index) const
{
    // May be null when the referenced block is gone, so loops over the list test each item.
    return dynamic_cast<TblockPolygon*>(fRefs.GetObject(index));
}

bool TblockPolygonList::GetCommonRoleName(std::string& name)
{
    name.clear();
    // Clears out dead references first, so that item 0 is a real block where possible.
    fRefs.Pack();
    if (fRefs.IsEmpty())
        return false;
    TblockPolygon* first = GetItem(0);
    name = first ? first->GetRoleName() : std::string();
    // One block that differs or is missing ends the search with false, and name then still holds
    // the first block's role; use it only when the result is true. Blocks without a single role
    // compare as empty, so a list of such blocks gives true with an empty name.
    for (int i = 1; i < Count(); ++i)
        if (TblockPolygon* b = GetItem(i); !b || b->GetRoleName() != name)
            return false;
    return true;
}

// ---------------------------------------------------------------- defaults

TblockPolygonRoles::TblockPolygonRoles(std::string name) : ToptComboEntry(std::move(name))
{
    FillItems();
}

void TblockPolygonRoles::FillItems()
{
    // "Keine" stands at index 0 and the providers follow. The text of the chosen item is what
    // CreateRole is later given, so the items must match the provider names.
    fItems = {"Keine"};
    grpRoleProviders::TgrpRoleProviders& providers = grpRoleProviders::TgrpRoleProviders::Instance();
    for (int i = 0; i < providers.Count(); ++i)
        fItems.push_back(providers.GetItem(i)->Name);
}

std::unique_ptr<ToptEntry> TblockPolygonRoles::Clone() const
{
    // A new entry of the same name fills its own items; Assign then brings over the state of this
    // one.
    auto e = std::make_unique<TblockPolygonRoles>(fName);
    e->Assign(*this);
    return e;
}

TblockPolygonNumbering::TblockPolygonNumbering(std::string name) : ToptComboEntry(std::move(name))
{
    FillItems();
    fIndex = 0;
}

void TblockPolygonNumbering::FillItems()
{
    // The order is fixed: the index is the numbering that NewName turns into " 1", " A" or " a".
    fItems = {"Numerisch", "Großbuchstaben", "Kleinbuchstaben"};
}

std::unique_ptr<ToptEntry> TblockPolygonNumbering::Clone() const
{
    auto e = std::make_unique<TblockPolygonNumbering>(fName);
    e->Assign(*this);
    return e;
}

TblockGrouping::TblockGrouping(std::string name) : ToptComboEntry(std::move(name))
{
    FillItems();
    fIndex = 0;
}

void TblockGrouping::FillItems()
{
    // Index 0 means automatic, as IsAutomaticGrouping expects.
    fItems = {"Automatisch", "Extern"};
}

std::unique_ptr<ToptEntry> TblockGrouping::Clone() const
{
    auto e = std::make_unique<TblockGrouping>(fName);
    e->Assign(*this);
    return e;
}

TblockPolygonDefaults::TblockPolygonDefaults(TAccessControl* control)
    : ToptSYCluster("BlockPolygons.Defaults", false, control)
{
}

TblockPolygonDefaults::~TblockPolygonDefaults()
{
    // Only the shared cluster clears the pointer; destroying another instance leaves it in place.
    if (gDefaults == this)
        gDefaults = nullptr;
}

TblockPolygonDefaults& TblockPolygonDefaults::Instance()
{
    // Creates the cluster on first use. The pointer is not deleted here, only forgotten when the
    // cluster is destroyed.
    if (!gDefaults)
        gDefaults = ToptAppBase::Instance().CreateCluster<TblockPolygonDefaults>();
    return *gDefaults;
}

TblockPolygonDefaults* TblockPolygonDefaults::InstanceIfAny() noexcept
{
    // Does not create the cluster. Callers get null before the first Instance call and need a
    // fallback of their own.
    return gDefaults;
}

void TblockPolygonDefaults::DefineEntries()
{
    AddEntry(std::make_unique<TblockPolygonRoles>("DefaultRole"));
    AddString("DefaultName", "Block");
    AddEntry(std::make_unique<TblockPolygonNumbering>("DefaultNumbering"));
    AddEntry(std::make_unique<TblockGrouping>("DefaultGroup"));
    // The limits equal the fallback values in CheckBlockGeometry; change both together.
    AddDouble("MinArea", 0.0001);
    AddDouble("MinExtents", 0.01);
    AddDouble("MinEdgeLength", 0.01);
}

void TblockPolygonDefaults::BuildPages(ToptPageDescriptions& pages)
{
    using K = ToptEditorKind;
    // The second column names the entries of DefineEntries and has to match them.
    pages.push_back(BuildBlockOptionPage(
        *this, "Voreinstellungen",
        {
            {"Voreinstellungen", "DefaultGroup", K::Enumeration, "Gruppierung", 0, 0, 1, 0, ""},
            {"Voreinstellungen", "DefaultRole", K::Enumeration, "Standardrolle", 0, 0, 1, 0, ""},
            {"Voreinstellungen", "DefaultName", K::Text, "Standardname", 0, 0, 1, 0, ""},
            {"Voreinstellungen", "DefaultNumbering", K::Enumeration, "Nummerierung", 0, 0, 1, 0, ""},
            {"Geometrie", "MinExtents", K::Double, "Mindestabmessungen", 0.001, 100, 0.001, 3, "m"},
            {"Geometrie", "MinEdgeLength", K::Double, "Mindestkantenlänge", 0.001, 100, 0.001, 3, "m"},
            {"Geometrie", "MinArea", K::Double, "Mindestfläche", 0.00001, 100, 0.00001, 5, "m²"},
        }));
}

bool TblockPolygonDefaults::IsAutomaticGrouping() const
{
    auto* e = dynamic_cast<TblockGrouping*>(FindEntry("DefaultGroup"));
    // A missing entry counts as automatic, the same as missing defaults in InsertInto.
    return !e || e->GetItemIndex() == 0;
}

int TblockPolygonDefaults::GetNumbering() const
{
    auto* e = dynamic_cast<ToptComboEntry*>(FindEntry("DefaultNumbering"));
    const int index = e ? e->GetItemIndex() : 0;
    // Any index but 1 and 2, such as no selection, falls back to numbers.
    return index == 1 || index == 2 ? index : 0;
}

std::string TblockPolygonDefaults::GetDefaultName() const
{
    std::string text;
    GetString("DefaultName", text);
    return text;
}

std::string TblockPolygonDefaults::GetDefaultRole() const
{
    auto* e = dynamic_cast<TblockPolygonRoles*>(FindEntry("DefaultRole"));
    if (!e)
        return "Keine";
    std::string text;
    e->GetItemText(text);
    return text;
}

double TblockPolygonDefaults::GetMinArea() const
{
    return GetDouble("MinArea");
}

double TblockPolygonDefaults::GetMinExtents() const
{
    return GetDouble("MinExtents");
}

double TblockPolygonDefaults::GetMinEdgeLength() const
{
    return GetDouble("MinEdgeLength");
}

// ---------------------------------------------------------------- memento

TblockMemento::TblockMemento(TblockPolygon* block) : TcmdObjectMemento(block)
{
    // Names are kept instead of pointers, because an automatic group is deleted together with its
    // block; Restore looks it up or makes it again by name.
    GroupName = block->GetGroupName();
    RoleName = block->GetRoleName();
    fPlan = TwObject::GetReferenceOrNil(block->GetFloorPlan());
}

TblockMemento::~TblockMemento()
{
    ReleaseObjectReference(fPlan);
}

// Puts back the block's own state first, since the grouping decides how the group is found. An
// undecided block gets no group here.
void TblockMemento::Restore(TblockPolygon* block)
{
    RestoreTo(block);
    if (block->Grouping == bgAutomatic)
    {
        block->StopObservingGroup();
        if (TgrpGroupTable* table = block->GetTable())
        {
            // Brings the group back under its old name: a deleted block whose group was "Block 3"
            // gets "Block 3" again and not the next free name.
            TgrpGroup* g = table->GetOrAddGroup(GroupName);
            g->SetBlockBound(true);
            if (std::unique_ptr<TgrpRole> role = grpRoleProviders::TgrpRoleProviders::Instance().CreateRole(RoleName))
                g->GetRoles().Add(role);
            block->LoadGroup(g);
            table->NotifyGroupChanged(*g, 0);
        }
        block->ObserveGroup();
    }
    else if (block->Grouping == bgExternal)
        block->AssignGroupByName(GroupName);
    // A plan that no longer exists gives null, which clears the block's plan.
    block->SetFloorPlan(dynamic_cast<TwVisual*>(ReferencedObject(fPlan)));
}

std::unique_ptr<TcmdMemento> TblockOriginator::CreateMemento(TwObject* object, int32_t)
{
    auto* block = dynamic_cast<TblockPolygon*>(object);
    if (!block)
        return nullptr;
    return std::make_unique<TblockMemento>(block);
}

void TblockOriginator::RestoreMemento(TwObject* object, TcmdMemento* memento)
{
    auto* block = dynamic_cast<TblockPolygon*>(object);
    if (auto* m = dynamic_cast<TblockMemento*>(memento); m && block)
        m->Restore(block);
    // Sent even if the memento did not fit, so listeners look at the object again in any case.
    if (object)
        object->Notify(blkMsgGeometry);
}

// ---------------------------------------------------------------- filer

TblockPolygonReader::TblockPolygonReader() : TwElementReader(TblockPolygon::StaticClass(), "BLOCK_POLYGON", 1, 0) {}

// Each tag fills one part of the block, and false reports a value that could not be read or an
// unknown tag. Within a tag the values must be read in the order in which Write puts them out.
bool TblockPolygonReader::ReadData(TspDataBlock& block, TObject* object)
{
    TblockPolygon* b = BlockOf(object);
    switch (block.GetTag())
    {
    case kblkMainTag:
    {
        std::string depiction;
        if (!block.ReadString(depiction))
            return false;
        b->SetDepiction(depiction);
        int32_t horz = 0, vert = 0;
        // Both numbers are read before either is set, so a damaged block leaves the alignment
        // untouched.
        if (!block.ReadInteger(horz) || !block.ReadInteger(vert))
            return false;
        b->LabelVertAlign = VertAlignFromStored(vert);
        b->LabelHorzAlign = HorzAlignFromStored(horz);
        return true;
    }
    case kblkPolygonTag:
    {
        TgeoPolygon2D& outline = b->GetGeometry().GetPolygon();
        const bool read = outline.ReadData(block);
        // an invalid outline stays as read, without box and tree
        if (read && CheckBlockGeometry(outline, false))
            b->GetGeometry().Update();
        else
            b->GetGeometry().Unbuild();
        // Tells whether the data could be read, not whether the outline is valid; a bad shape does
        // not stop the loading.
        return read;
    }
    case kblkLabelTag:
    {
        double angle = 0;
        if (!block.ReadDouble(angle))
            return false;
        b->LabelAngle = angle;
        // Angle, label position and axes share one tag and follow each other in this order.
        return b->GetLabelPosition().ReadData(block) && b->GetSystem().ReadData(block);
    }
    case kblkGroupingTag:
        // Minor version 0 stored a yes or no, which cannot say undecided; later ones store the
        // three states as a number.
        if (block.Minor < 1)
        {
            bool automatic = false;
            if (!block.ReadBoolean(automatic))
                return false;
            b->LoadGrouping(automatic ? bgAutomatic : bgExternal);
            return true;
        }
        else
        {
            int32_t stored = 0;
            if (!block.ReadInteger(stored))
                return false;
            b->LoadGrouping(GroupingFromStored(stored));
            return true;
        }
    default:
        return false;
    }
}

bool TblockPolygonReader::ReadReferences(TspRefBlock& block, TObject* object)
{
    TblockPolygon* b = BlockOf(object);
    if (block.Tag == kblkEntriesTag && block.Kind == kblkEntriesKind)
        return b->GetEntries().ReadReferences(block);
    if (block.Tag == kblkPlanTag)
    {
        block.First();
        // only a block plan may be named here
        auto* plan = block.Eof() ? nullptr : dynamic_cast<TblockFloorPlan*>(block.ReadObject());
        // Naming the plan the block already has counts as nothing read, and no change is
        // triggered.
        if (!plan || plan == b->GetFloorPlan())
            return false;
        b->SetFloorPlan(plan);
        return true;
    }
    if (block.Tag == kblkGroupTag && block.Kind == kblkGroupKind)
    {
        block.First();
        // held weakly: a group outside the model's table is dropped at insertion
        if (auto* group = block.Eof() ? nullptr : dynamic_cast<TgrpGroup*>(block.ReadObject()))
            b->LoadGroup(group);
        return false;
    }
    return false;
}

TblockPolygonWriter::TblockPolygonWriter() : TwElementWriter(TblockPolygon::StaticClass(), "BLOCK_POLYGON", 1, 1) {}

// The order of the tags is free, since ReadData picks its part by tag, but values under the same
// tag must keep their order: depiction, horizontal and vertical alignment under the main tag.
void TblockPolygonWriter::Write(TObject* object)
{
    TblockPolygon* b = BlockOf(object);
    b->GetPolygon().WriteData(static_cast<int32_t>(kblkPolygonTag), *BlockWriter);
    BlockWriter->WriteDouble(kblkLabelTag, b->LabelAngle, kFieldX);
    b->GetLabelPosition().WriteData(static_cast<int32_t>(kblkLabelTag), *BlockWriter);
    b->GetSystem().WriteData(static_cast<int32_t>(kblkLabelTag), *BlockWriter);
    b->GetEntries().WriteReferences(kblkEntriesTag, kblkEntriesKind, *BlockWriter);
    // Needs minor version 1, which the writer is registered with; with 0 the reader would expect a
    // boolean here.
    BlockWriter->WriteInteger(kblkGroupingTag, StoredGrouping(b->Grouping), kFieldX);
    std::string depiction;
    b->GetDepictionName(depiction);
    BlockWriter->WriteString(kblkMainTag, depiction, kFieldX);
    BlockWriter->WriteInteger(kblkMainTag, StoredHorzAlign(b->LabelHorzAlign), kFieldX);
    BlockWriter->WriteInteger(kblkMainTag, StoredVertAlign(b->LabelVertAlign), kFieldX);
    // GetGroup and GetFloorPlan give null for deleted objects, so no reference to them gets into
    // the file.
    if (TgrpGroup* g = b->GetGroup())
        WriteObjectReference(*BlockWriter, kblkGroupTag, kblkGroupKind, g);
    if (TwVisual* plan = b->GetFloorPlan())
        WriteObjectReference(*BlockWriter, kblkPlanTag, kblkPlanKind, plan);
}

} // namespace sy
