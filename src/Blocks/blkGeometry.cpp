/*
 * Decides which model objects lie inside a block and keeps the list of those collected.
 * TblockGeometry turns an outline into an oriented box, the bounds of that box and a
 * classification tree, and entries are tested against these, cheap boxes first. Entries come from
 * the TblockSelectors registry, where the first selector that accepts an object makes its entry.
 * After a read, TblockEntryList holds objects as pending until ResolvePending sends them through
 * that registry, so the selectors have to be registered by then. The settings supply the widening
 * of the tree and the percentages for the area rule.
 */
#include "Blocks/blkGeometry.h"

#include "Framework/UpdateManager.h"
#include "Geometry2D/geoBSPTree2D.h"
#include "Geometry2D/geoBoundingBox2D.h"
#include "Geometry2D/geoEdgeList2D.h"
#include "Geometry2D/geoOBB2D.h"
#include "Geometry2D/geoPolyLoops2D.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Options/optClusterSlot.h"
#include "Options/optEntries.h"
#include "Options/optPageDescriptions.h"
#include "Persistence/spBlocks.h"
#include "Persistence/spWriter.h"
#include "Root/wObjects.h"
#include "Utils/utlAssert.h"

#include <cmath>

namespace sy
{

namespace
{
// Shared by normalising, tree building, edge classification and intersection, so a change shifts
// all these tests at once.
constexpr double kGeometryTol = 1e-6;
constexpr double kDefaultWidening = 0.05; // millimetres
// Filled by the first TblockSelectors::Instance call and emptied by ReleaseInstance. An Instance
// call after that starts an empty registry, and its selectors have to be added again.
std::unique_ptr<TblockSelectors> gSelectors;
} // namespace

// ---------------------------------------------------------------- geometry

TblockGeometry::TblockGeometry()
    : OBB(std::make_unique<TgeoOBB2D>()), OBBBounds(std::make_unique<TgeoBoundingBox2D>()),
      Tree(std::make_unique<TgeoBSPTree2D>()), Polygon(std::make_unique<TgeoPolygon2D>())
{
}

// Defaulted here because the header only forward-declares the member types, and unique_ptr needs
// the complete types to delete them.
TblockGeometry::~TblockGeometry() = default;

void TblockGeometry::SetPolygon(const TgeoPolygon2D& polygon)
{
    Polygon = polygon.CreateCopy();
    Update();
}

// Has to run again after the outline is changed through GetPolygon or the widening setting
// changes, as box and tree do not follow by themselves.
void TblockGeometry::Update()
{
    Polygon->Normalize(kGeometryTol);
    // Only the tree sees the grown copy, so edges lying on the block's border classify as inside.
    // The oriented box and the area rule keep the true outline.
    auto grown = Polygon->CreateCopy();
    grown->Offset(false, BlockSelectionWidening());
    OBB = std::make_unique<TgeoOBB2D>();
    OBB->Fit(*Polygon, nullptr);
    FitOBBBounds();
    Tree = std::make_unique<TgeoBSPTree2D>();
    Tree->AddPolygon(*grown, kGeometryTol);
    fBuilt = true;
}

void TblockGeometry::FitOBBBounds()
{
    OBBBounds = std::make_unique<TgeoBoundingBox2D>();
    IncludeOBB(*OBBBounds, *OBB);
}

// The outline stays, so a later Update can build again. Until then ContainsPolygon answers false
// for everything.
void TblockGeometry::Unbuild()
{
    OBB = std::make_unique<TgeoOBB2D>();
    FitOBBBounds();
    Tree = std::make_unique<TgeoBSPTree2D>();
    fBuilt = false;
}

void TblockGeometry::Assign(const TblockGeometry& source)
{
    // Without this test a self-assignment would replace OBB by an empty box and then copy that
    // empty box onto itself.
    if (&source == this)
        return;
    Polygon = source.Polygon->CreateCopy();
    OBB = std::make_unique<TgeoOBB2D>();
    OBB->Assign(*source.OBB);
    FitOBBBounds();
    Tree = std::make_unique<TgeoBSPTree2D>();
    // The flag decides whether the tree is filled: a source that is not built yields a copy with
    // an empty tree that is not built either.
    fBuilt = source.fBuilt;
    if (fBuilt)
        Tree->AddPolygon(*Polygon, kGeometryTol);
}

std::unique_ptr<TgeoBoundingBox2D> TblockGeometry::GetRotatedBounds(double angle) const
{
    // The rotation works on a copy, so the block's own outline, box and tree stay in step.
    auto copy = Polygon->CreateCopy();
    copy->Rotate(angle, 0, 0);
    auto box = std::make_unique<TgeoBoundingBox2D>();
    box->IncludePolygon(*copy);
    return box;
}

void CountEdgeClasses(const TblockGeometry& geometry, const TgeoEdgeList2D& edges, int& inside, int& outside)
{
    inside = outside = 0;
    auto pieces = geometry.GetTree().ClassifyEdges(edges, kGeometryTol);
    for (int i = 0; pieces && i < pieces->GetCount(); ++i)
    {
        const int kind = pieces->GetEdge(i)->Kind;
        if (kind == 1 || kind == 0)
            ++inside;
        else
            ++outside;
    }
}

bool ContainsPolygon(const TblockGeometry& geometry, const TgeoPolygon2D& polygon)
{
    if (!geometry.IsBuilt())
        return false;
    TgeoEdgeList2D edges;
    for (int i = 0; i < polygon.GetCount(); ++i)
    {
        // One edge per point, the last one running back to the first point, so the closing side is
        // tested too: four corners give four edges.
        const TgeoPoint2D* a = polygon.GetPoint(i);
        const TgeoPoint2D* b = polygon.GetPoint(polygon.NextIndex(i));
        edges.AddEdge(std::make_unique<TgeoLine2D>(-1, a->X, a->Y, b->X, b->Y), 0, kGeometryTol);
    }
    int inside = 0, outside = 0;
    CountEdgeClasses(geometry, edges, inside, outside);
    return outside == 0;
}

void IncludeOBB(TgeoBoundingBox2D& bounds, const TgeoOBB2D& box)
{
    // An empty oriented box leaves the bounds as they were, so several boxes can be gathered into
    // one.
    if (box.Box.IsValid())
        box.IncludeInBox(bounds);
}

TblockQuickBounds::TblockQuickBounds(const TgeoBoundingBox2D& box)
    : MinX(box.MinX), MinY(box.MinY), MaxX(box.MaxX), MaxY(box.MaxY),
      Usable(box.IsValid() && box.HasFiniteBounds())
{
}

bool BoundsApart(const TgeoBoundingBox2D& a, const TgeoBoundingBox2D& b)
{
    return TblockQuickBounds(a).Apart(TblockQuickBounds(b));
}

bool PassesAreaRule(const TblockGeometry& geometry, const TgeoPolygon2D& outline, int32_t percent)
{
    const double area = std::abs(outline.GetArea());
    // Written as a negated comparison so that NaN fails as well as 0. This also keeps the division
    // below from dividing by zero.
    if (!(area > 0) || !std::isfinite(area))
        return false;
    auto loops = geometry.GetPolygon().Intersect(outline, kGeometryTol, kGeometryTol);
    const double overlap = loops ? std::abs(loops->GetArea()) : 0.0;
    // The share is rounded to a whole percent before the comparison. With area 10 and 90 percent
    // required, an overlap of 8.96 gives 89.6, rounds to 90 and passes, while 8.94 rounds to 89
    // and fails.
    return std::nearbyint(overlap * 100.0 / area) >= percent;
}

// ---------------------------------------------------------------- entries

TblockEntry::TblockEntry(TwObject* object) : fObject(TwObject::GetReferenceOrNil(object)) {}

// Gives back the reference taken in the constructor. Entries cannot be copied, so it is released
// once.
TblockEntry::~TblockEntry()
{
    ReleaseObjectReference(fObject);
}

// Runs from cheap to exact: bounds apart answer false, a centre inside the block's box answers
// true, and only the remaining cases reach IntersectsOBB. Entries without bounds go straight to
// the exact test.
bool TblockEntry::MeetsBlock(const TblockGeometry& geometry) const
{
    if (const TgeoBoundingBox2D* bounds = GetOBBBounds())
    {
        const TblockQuickBounds quick(*bounds);
        if (quick.Apart(TblockQuickBounds(geometry.GetOBBBounds())))
            return false;
        // a point of both boxes: no axis separates them
        const TgeoOBB2D& box = geometry.GetOBB();
        // Bounds from (0, 0) to (4, 2) give the centre (2, 1). It is used only when the bounds are
        // usable, as the middle of an invalid or infinite box means nothing.
        const TgeoPoint2D centre((quick.MinX + quick.MaxX) / 2, (quick.MinY + quick.MaxY) / 2);
        if (quick.Usable && box.Box.IsValid() && box.ContainsPoint(centre, kGeometryTol))
            return true;
    }
    return IntersectsOBB(geometry.GetOBB());
}

TwObject* TblockEntry::GetObject() const
{
    return ReferencedObject(fObject);
}

TblockEntryList::TblockEntryList() = default;
TblockEntryList::~TblockEntryList() = default;

TblockEntry* TblockEntryList::GetItem(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return Items[static_cast<size_t>(index)].get();
}

bool TblockEntryList::Add(std::unique_ptr<TblockEntry> entry)
{
    // An entry whose object is already gone is refused too, since it could never be found again.
    if (!entry || !entry->GetObject() || Contains(entry->GetObject()))
        return false;
    Items.push_back(std::move(entry));
    return true;
}

TblockEntry* TblockEntryList::Find(const TObject* object) const
{
    return Find(dynamic_cast<const TutlObject*>(object));
}

TblockEntry* TblockEntryList::Find(const TutlObject* object) const
{
    // compared by handle, one per object (entry lists are searched once per
    // block and object); an object that never had a handle has no entry
    const TutlObjectProxy* handle = object ? object->Proxy() : nullptr;
    if (!handle)
        return nullptr;
    // The handle outlives its object, so a matching handle is not enough: an entry whose object is
    // gone counts as not found.
    for (const auto& e : Items)
        if (static_cast<const TutlObjectProxy*>(e->GetReference()) == handle)
            return e->GetObject() == object ? e.get() : nullptr;
    return nullptr;
}

void TblockEntryList::RemoveObject(const TObject* object)
{
    const TblockEntry* found = Find(object);
    for (auto it = Items.begin(); found && it != Items.end(); ++it)
        if (it->get() == found)
        {
            // Erasing invalidates the iterator, so the loop has to end here. With at most one
            // entry per object there is nothing further to find.
            Items.erase(it);
            return;
        }
}

void TblockEntryList::Clear()
{
    Items.clear();
}

bool TblockEntryList::ReadReferences(TspRefBlock& block)
{
    // Clears the entries only. Objects still pending from an earlier read stay, and the new ones
    // join them without duplicates.
    Clear();
    if (!Pending)
        Pending = std::make_unique<TwReferenceList>();
    for (block.First(); !block.Eof(); block.Next())
    {
        auto* object = dynamic_cast<TwObject*>(block.ReadObject());
        // Stops at the first failure; objects read before it remain pending.
        if (!object)
            return false;
        if (!Pending->Contains(object))
            Pending->Add(object);
    }
    return true;
}

int TblockEntryList::PendingCount() const
{
    return Pending ? Pending->GetCount() : 0;
}

void TblockEntryList::ResolvePending(TObject* observer)
{
    if (!Pending)
        return;
    // Taken out of the member first, so PendingCount is 0 from here on and a second call finds
    // nothing to do.
    std::unique_ptr<TwReferenceList> pending = std::move(Pending);
    for (int i = 0; i < pending->GetCount(); ++i)
    {
        TwObject* object = pending->GetObject(i);
        if (!object)
            continue;
        std::unique_ptr<TblockEntry> entry = TblockSelectors::Instance().CreateEntry(object);
        // Checked before subscribing, so the observer is not subscribed to objects that no
        // selector accepts or that already have an entry.
        if (!entry || Contains(object))
            continue;
        if (observer)
            if (TUpdateManager* um = TUpdateManager::Instance())
                um->Subscribe(object, observer, false);
        Items.push_back(std::move(entry));
    }
}

void TblockEntryList::WriteReferences(uint32_t tag, uint32_t kind, TspBlockWriter& writer) const
{
    // Entries whose object is gone are left out of the file.
    for (const auto& e : Items)
        if (TwObject* object = e->GetObject())
            WriteObjectReference(writer, tag, kind, object);
}

void TblockEntryList::AddBounds(TgeoBoundingBox2D& box, const TgeoTransform2D& transform) const
{
    for (const auto& e : Items)
        if (e->IsAlive())
            e->AddBounds(box, transform);
}

// ---------------------------------------------------------------- selectors

bool TblockSelector::Accepts(const TObject* object) const
{
    // Compares the address of the class info, which is why a descendant of ModelClass is refused.
    return object && &object->ClassType() == ModelClass;
}

bool TblockSelector::AppendEntryKey(TwObject*, std::vector<uint64_t>&) const
{
    return false;
}

TblockSelectors& TblockSelectors::Instance()
{
    // The constructor is private, so make_unique cannot be used here.
    if (!gSelectors)
        gSelectors.reset(new TblockSelectors);
    return *gSelectors;
}

void TblockSelectors::ReleaseInstance()
{
    // the slot is cleared before the registry goes
    std::unique_ptr<TblockSelectors> s = std::move(gSelectors);
    s.reset();
}

TblockSelectors::~TblockSelectors()
{
    // Holds when the registry goes through ReleaseInstance, which empties the slot before
    // destroying it.
    SY_ASSERT_NOTHROW(gSelectors.get() != this, "TblockSelectors is singleton");
}

void TblockSelectors::Add(std::unique_ptr<TblockSelector> selector)
{
    if (selector)
        fItems.push_back(std::move(selector));
}

TblockSelector* TblockSelectors::GetItem(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return fItems[static_cast<size_t>(index)].get();
}

bool TblockSelectors::Accepts(const TObject* object) const
{
    for (const auto& s : fItems)
        if (s->Accepts(object))
            return true;
    return false;
}

bool TblockSelectors::GetEntryKey(TwObject* object, std::vector<uint64_t>& key) const
{
    key.clear();
    for (size_t i = 0; object && i < fItems.size(); ++i)
        if (fItems[i]->Accepts(object))
        {
            // The selector's position leads the key, so equal data from two selectors still gives
            // different keys: the third selector's keys start with 2. The position depends on the
            // order of registration, so keys are comparable only while that order stays.
            key.push_back(i);
            return fItems[i]->AppendEntryKey(object, key);
        }
    return false;
}

std::unique_ptr<TblockEntry> TblockSelectors::CreateEntry(TObject* object) const
{
    auto* model = dynamic_cast<TwObject*>(object);
    if (!model)
        return nullptr;
    // The first accepting selector decides alone, even if it returns no entry, so the order of Add
    // matters when two accept the same class.
    for (const auto& s : fItems)
        if (s->Accepts(object))
            return s->CreateEntry(model);
    return nullptr;
}

// ---------------------------------------------------------------- settings

TblockSelectorSettings::TblockSelectorSettings(TAccessControl* control)
    : ToptSYCluster("BlockPolygons.Selection", false, control)
{
}

TblockSelectorSettings::~TblockSelectorSettings()
{
    ToptClusterInstance<TblockSelectorSettings>::Forget(this);
}

ToptPageDescription BuildBlockOptionPage(const ToptCluster& cluster, const std::string& sheet,
                                         const std::vector<TblockOptionRow>& rows)
{
    ToptPageDescription page;
    page.ClusterPath = cluster.Path();
    for (const TblockOptionRow& r : rows)
    {
        ToptOptionDescription o;
        o.Editor = r.Editor;
        o.Entry = r.Entry;
        o.Caption = r.Caption;
        o.Group = r.Group;
        o.Sheet = sheet;
        // Only enumeration rows need a list of texts. If the cluster has no combo entry of that
        // name, the list stays empty.
        if (r.Editor == ToptEditorKind::Enumeration)
            if (auto* combo = dynamic_cast<ToptCustomComboEntry*>(cluster.FindEntry(r.Entry)))
                o.Items = combo->Items();
        o.Min = r.Min;
        o.Max = r.Max;
        o.Step = r.Step;
        o.Decimals = r.Decimals;
        o.Unit = r.Unit;
        page.Options.push_back(std::move(o));
    }
    return page;
}

TblockSelectorSettings& TblockSelectorSettings::Instance()
{
    return ToptClusterInstance<TblockSelectorSettings>::Instance();
}

TblockSelectorSettings* TblockSelectorSettings::InstanceIfAny() noexcept
{
    return ToptClusterInstance<TblockSelectorSettings>::InstanceIfAny();
}

// The names must match those used in BuildPages and in the getters below. Both area rules start
// switched off.
void TblockSelectorSettings::DefineEntries()
{
    AddBoolean("SelectWallIfIntersected", false);
    AddBoolean("SelectRefIfIntersected", false);
    AddInteger("PercentageOfWallArea", 90);
    AddInteger("PercentageOfRefArea", 90);
    AddDouble("SelectionWidening", kDefaultWidening);
}

void TblockSelectorSettings::BuildPages(ToptPageDescriptions& pages)
{
    using K = ToptEditorKind;
    pages.push_back(BuildBlockOptionPage(
        *this, "Objektauswahl",
        {
            {"Allgemein", "SelectionWidening", K::Double, "Aufweitung", 0, 100, 0.1, 1, "mm"},
            {"Wände", "SelectWallIfIntersected", K::CheckBox, "Reguläre Schnitte auswählen", 0, 0, 1, 0, ""},
            {"Wände", "PercentageOfWallArea", K::Integer, "Flächenanteil bei Auswahl", 0, 100, 1, 0, "%"},
            {"Wandreferenzen", "SelectRefIfIntersected", K::CheckBox, "Reguläre Schnitte auswählen", 0, 0, 1,
             0, ""},
            {"Wandreferenzen", "PercentageOfRefArea", K::Integer, "Flächenanteil bei Auswahl", 0, 100, 1, 0,
             "%"},
        }));
}

// The default of 0.05 mm becomes 0.00005 m.
double TblockSelectorSettings::GetWidening() const
{
    return GetDouble("SelectionWidening") / 1000.0;
}

bool TblockSelectorSettings::GetWallAreaRule(int32_t& percent) const
{
    // Set before the switch is read, so the caller gets a defined 0 even when the rule is off.
    percent = 0;
    if (!GetBoolean("SelectWallIfIntersected"))
        return false;
    percent = GetInteger("PercentageOfWallArea");
    return true;
}

bool TblockSelectorSettings::GetRefAreaRule(int32_t& percent) const
{
    percent = 0;
    if (!GetBoolean("SelectRefIfIntersected"))
        return false;
    percent = GetInteger("PercentageOfRefArea");
    return true;
}

// Asks for an existing instance only, so computing a geometry does not create the settings cluster
// as a side effect.
double BlockSelectionWidening()
{
    if (TblockSelectorSettings* s = TblockSelectorSettings::InstanceIfAny())
        return s->GetWidening();
    return kDefaultWidening / 1000.0;
}

} // namespace sy
