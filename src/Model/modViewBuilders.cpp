/*
 * Decides which model objects the floor plan and the wall elevations show, and registers the
 * builders that create those views. A view collects candidates from the object tree, asks
 * ContainsObject about each, and hands the accepted ones with a foil name to ObjectAdded. The
 * floor plan falls back on the shared visibility entries for objects its own rules do not admit,
 * while the elevations rely on the segment facts supplied through the seams. Seams, visibility
 * entries and the image strip source are shared by the whole program.
 */
#include "Model/modViewBuilders.h"

#include "Controllers/ctrlTools.h"
#include "Model/modFloor.h"
#include "Model/modJointShells.h"
#include "Model/modWall.h"
#include "Root/wObjects.h"
#include "Root/wRelations.h"
#include "Root/wVisuals.h"
#include "Utils/utlAssert.h"
#include "Utils/utlTraceLog.h"
#include "Views/visClassCasts.h"
#include "v2d/Render/v2dCanvas.h"

#include <algorithm>
#include <typeinfo>
#include <unordered_map>

namespace sy
{

namespace
{
std::unique_ptr<TmodObjectVisibility>& VisibilitySlot()
{
    static std::unique_ptr<TmodObjectVisibility> instance;
    return instance;
}

TmodViewSeams& ViewBuildersSeams()
{
    static TmodViewSeams seams;
    return seams;
}

// Without a registered seam no object counts as a segment, and the elevations then treat it like
// any other visual.
bool IsSegment(TObject* object, TmodSegmentFacts& facts)
{
    const auto& seam = ViewBuildersSeams().SegmentFacts;
    return seam && seam(object, facts);
}

// The relations the holder's views show: the relation decides (wall
// combinations keep themselves out of the floor plan and the elevations).
std::vector<TwRelation*> ShownRelations(TwObject& holder)
{
    std::vector<TwRelation*> result;
    if (TwRelationList* list = holder.RelationsIfAny())
        for (int i = 0; i < list->GetCount(); ++i)
            if (TwRelation* r = list->GetItem(i); r && r->BelongsToView(&holder))
                result.push_back(r);
    return result;
}

// The relation must be owned by the holder, stand in its list and agree to be shown.
// RelationsIfAny is used so that asking does not depend on a list being there.
bool HoldsRelation(TwObject& holder, TwRelation* relation)
{
    if (relation == nullptr || relation->GetOwner() != &holder)
        return false;
    TwRelationList* list = holder.RelationsIfAny();
    return list != nullptr && list->Contains(relation) && relation->BelongsToView(&holder);
}

// Whether objects of a class are joint shells or relations. A floor asks it
// of every object under it at every show, and a cast that fails walks the
// object's whole class tree; the answer depends on the object's class alone,
// so it is kept per class.
struct TFloorClassFacts
{
    bool JointShells;
    bool Relation;
};

TFloorClassFacts FloorClassFactsOf(TObject& object)
{
    // One map per thread, so lookups need no lock. The key is the address of the dynamic type's
    // type_info; a second address for the same class would merely cost another entry.
    thread_local std::unordered_map<const std::type_info*, TFloorClassFacts> known;
    const std::type_info* type = &typeid(object);
    if (auto it = known.find(type); it != known.end())
        return it->second;
    const TFloorClassFacts facts{dynamic_cast<TmodJointShells*>(&object) != nullptr,
                                 dynamic_cast<TwRelation*>(&object) != nullptr};
    known.emplace(type, facts);
    return facts;
}

// Objects that are not visuals get an empty foil name.
std::string FoilOf(TObject* object)
{
    std::string name;
    if (auto* visual = dynamic_cast<TwVisual*>(object))
        visual->GetFoilName(name);
    return name;
}
} // namespace

void SetViewSeams(const TmodViewSeams& seams)
{
    ViewBuildersSeams() = seams;
}

const TmodViewSeams& ViewSeams()
{
    return ViewBuildersSeams();
}

// --- object visibility

bool TmodObjectVisibilityEntry::Accepts(TObject* object, TObject*, int32_t kind) const
{
    // The class must match exactly: an object of a class derived from fClass is not accepted.
    return kind == fKind && object != nullptr && &object->ClassType() == fClass;
}

TmodObjectVisibility& TmodObjectVisibility::Instance()
{
    auto& slot = VisibilitySlot();
    if (!slot)
        slot = std::make_unique<TmodObjectVisibility>();
    return *slot;
}

bool TmodObjectVisibility::Exists() noexcept
{
    return VisibilitySlot() != nullptr;
}

// Moving the instance out empties the slot before the destructor runs, which asserts that the slot
// no longer holds it. A later Instance call starts with a new object.
void TmodObjectVisibility::DestroySingleton()
{
    std::unique_ptr<TmodObjectVisibility> gone = std::move(VisibilitySlot());
}

TmodObjectVisibility::~TmodObjectVisibility()
{
    SY_ASSERT(VisibilitySlot().get() != this, "TmodObjectVisibility is singleton");
}

bool TmodObjectVisibility::Accepts(TObject* object, TObject* viewed, int32_t kind) const
{
    return std::any_of(fEntries.begin(), fEntries.end(),
                       [&](const auto& e) { return e->Accepts(object, viewed, kind); });
}

// --- standard views

bool TmodStdView::StdContains(TObject* object)
{
    // without entries nothing is let in: answered before the casts, as a
    // floor asks this of every object it holds
    if (!TmodObjectVisibility::Exists() || TmodObjectVisibility::Instance().Count() == 0)
        return false;
    auto* visual = dynamic_cast<TwVisual*>(object);
    auto* viewed = dynamic_cast<TwVisual*>(Object());
    if (visual == nullptr || viewed == nullptr || visual == viewed)
        return false;
    // Objects of the viewed object's own class are refused whatever the entries say, so a floor
    // does not let in other floors of the same class this way.
    if (&visual->ClassType() == &viewed->ClassType())
        return false;
    return TmodObjectVisibility::Exists() && TmodObjectVisibility::Instance().Accepts(object, viewed, Kind());
}

bool TmodStdView::ContainsObject(TObject* object)
{
    return StdContains(object);
}

void TmodStdView::AddWithOwnFoil(TObject* object)
{
    ObjectAdded(object, FoilOf(object));
}

// Walks from the outermost owner down to the direct one, so objects further out are added first.
// Of each owner only the direct children are asked, not their descendants; the viewed object can
// turn up here itself, as a child of its owner.
void TmodStdView::CollectSurroundings(std::vector<TObject*>& out)
{
    auto* viewed = dynamic_cast<TwObject*>(Object());
    if (viewed == nullptr)
        return;
    std::vector<TwObject*> owners;
    for (TwObject* o = viewed->GetOwner(); o != nullptr; o = o->GetOwner())
        owners.push_back(o);
    for (auto it = owners.rbegin(); it != owners.rend(); ++it)
    {
        TwObject* owner = *it;
        if (ContainsObject(owner))
            out.push_back(owner);
        if (TwObjectList* children = owner->ChildrenIfAny())
            for (TwObject* child : children->Items())
                if (ContainsObject(child))
                    out.push_back(child);
    }
}

void TmodStdView::CollectDescendants(TwObject* parent, std::vector<TObject*>& out)
{
    TwObjectList* children = parent->ChildrenIfAny();
    if (children == nullptr)
        return;
    // a copy: adding may let painters touch the model
    const std::vector<TwObject*> items = children->Items();
    for (TwObject* child : items)
    {
        if (ContainsObject(child))
            out.push_back(child);
        // The walk goes on below a refused child, so a deeper object can be shown although its
        // parent is not.
        CollectDescendants(child, out);
    }
}

void TmodStdView::AddSurroundings()
{
    std::vector<TObject*> objects;
    // Collecting is finished before the first object is added, so the walk does not run over child
    // lists while painters may be changing them.
    CollectSurroundings(objects);
    for (TObject* o : objects)
        AddWithOwnFoil(o);
}

void TmodStdView::AddDescendants()
{
    auto* viewed = dynamic_cast<TwObject*>(Object());
    if (viewed == nullptr)
        return;
    std::vector<TObject*> objects;
    CollectDescendants(viewed, objects);
    for (TObject* o : objects)
        AddWithOwnFoil(o);
}

std::vector<TObject*> TmodStdView::CreateRelatedObjects(bool includeSelf)
{
    std::vector<TObject*> objects;
    CollectSurroundings(objects);
    if (auto* viewed = dynamic_cast<TwObject*>(Object()))
        CollectDescendants(viewed, objects);
    // Both collections can touch the viewed object through ContainsObject, so every occurrence is
    // erased, not just the first.
    if (!includeSelf)
        std::erase(objects, Object());
    return objects;
}

// --- floor plan

TmodFloorView::TmodFloorView(TvisView2D& view, TObject* object, int32_t kind)
    : TmodStdView(view, object, kind, "~.Floor", true)
{
}

// The update manager must not keep a pointer to a dead view. Instance may return null, in which
// case there is nothing to leave.
TmodFloorView::~TmodFloorView()
{
    if (TUpdateManager* um = TUpdateManager::Instance())
        um->RemoveObject(this);
}

bool TmodFloorView::ContainsObject(TObject* object)
{
    if (object == nullptr)
        return false;
    TObject* floor = Object();
    if (object == floor)
        return true;
    // each cast at most once: the floor plan asks this of every object under
    // the floor, and casts that fail walk the object's whole class tree
    if (auto* visual = CastByClass<TwVisual>(object); visual && visual->GetOwner() == floor)
        return true;
    const TFloorClassFacts facts = FloorClassFactsOf(*object);
    if (facts.JointShells)
        return true;
    // The cached fact spares the cast for objects that are no relations; the relation itself still
    // has to be held by this floor.
    if (auto* relation = facts.Relation ? dynamic_cast<TwRelation*>(object) : nullptr)
        if (auto* holder = dynamic_cast<TwObject*>(floor); holder && HoldsRelation(*holder, relation))
            return true;
    return StdContains(object);
}

// Adds the floor's descendants, then its surroundings, and after them the joint shells, the floor
// and its shown relations. The last three get the foil "Standard" instead of their own foil name.
void TmodFloorView::AddObjects()
{
    auto* floor = dynamic_cast<TFloor*>(Object());
    if (floor == nullptr)
        return;
    AddDescendants();
    AddSurroundings();
    if (TmodJointShells* shells = floor->GetJointShells())
        ObjectAdded(shells, "Standard");
    ObjectAdded(floor, "Standard");
    for (TwRelation* r : ShownRelations(*floor))
        ObjectAdded(r, "Standard");
}

void TmodFloorView::UpdateObjects()
{
    View().ObjectChanged(Object());
    View().Flush();
}

// Reacts to one message code only and refreshes just the message's subject, whereas UpdateObjects
// passes on the whole floor.
void TmodFloorView::Update(TMessage* message)
{
    if (message == nullptr || message->Code != kmodFloorViewChanged)
        return;
    View().ObjectChanged(message->Subject);
    View().Flush();
}

// --- elevations

TmodElevationView::TmodElevationView(TvisView2D& view, TObject* object, int32_t kind, std::string caption)
    : TmodStdView(view, object, kind, "~.Elevation", false), fCaption(std::move(caption))
{
}

// Lets in the wall itself, its segments with an accepted role, its other direct visuals and the
// relations it holds. Unlike the floor plan it does not ask the visibility entries.
bool TmodElevationView::ContainsObject(TObject* object)
{
    auto* wall = dynamic_cast<TwObject*>(Object());
    if (object == nullptr || wall == nullptr)
        return false;
    if (object == wall)
        return true;
    TmodSegmentFacts facts;
    if (IsSegment(object, facts))
    {
        auto* segment = dynamic_cast<TwObject*>(object);
        // The answer for a segment is final: one without a role, or with a role this view refuses,
        // must not reach the next rule, which would admit it as a direct child of the wall.
        return segment != nullptr && segment->GetOwner() == wall && facts.HasRole && AcceptsRole(facts);
    }
    if (auto* visual = dynamic_cast<TwVisual*>(object); visual && visual->GetOwner() == wall)
        return true;
    return HoldsRelation(*wall, dynamic_cast<TwRelation*>(object));
}

void TmodElevationView::AddObjects()
{
    auto* wall = dynamic_cast<TWall*>(Object());
    if (wall == nullptr)
        return;
    // The view is emptied and its category and axis directions are set before anything is added,
    // so the objects are drawn with these settings.
    View().Clear();
    View().SetCategory("~.Elevation");
    Canvas().SetAxisDirections(1, 1);
    AddDescendants();
    AddWithOwnFoil(wall);
    for (TwRelation* r : ShownRelations(*wall))
        ObjectAdded(r, "Standard");
}

// --- builders

std::unique_ptr<TvisObjectView> TmodFloorViewBuilder::CreateObjectView(TvisView2D& view, TObject* object)
{
    return std::make_unique<TmodFloorView>(view, object, Kind());
}

std::unique_ptr<TvisObjectView> TmodOpeningViewBuilder::CreateObjectView(TvisView2D& view, TObject* object)
{
    return std::make_unique<TmodOpeningView>(view, object, Kind());
}

std::unique_ptr<TvisObjectView> TmodSegmentViewBuilder::CreateObjectView(TvisView2D& view, TObject* object)
{
    return std::make_unique<TmodSegmentView>(view, object, Kind());
}

std::unique_ptr<TvisObjectView> TmodWallViewBuilder::CreateObjectView(TvisView2D& view, TObject* object)
{
    return std::make_unique<TmodWallView>(view, object, Kind());
}

// --- image strips

namespace
{
// A function-local static exists from the first call on, so a source can be set regardless of the
// order in which other statics are initialised.
TmodImageStripSource& StripSource()
{
    static TmodImageStripSource source;
    return source;
}
} // namespace

void SetImageStripSource(TmodImageStripSource source)
{
    StripSource() = std::move(source);
}

// Appends a strip of pictures to the tool images and returns the index of its first one: with 20
// images present, a strip of 4 takes 20 to 23 and the result is 20. On -1 nothing has been added.
int AddImageStrip(const std::string& name, int count)
{
    if (!StripSource() || count <= 0)
        return -1;
    std::vector<std::vector<uint8_t>> pictures = StripSource()(name);
    // a strip of another length would shift every index behind it
    if (pictures.size() != static_cast<size_t>(count))
        return -1;
    TToolPopupImages& images = TToolPopupImages::Instance();
    // The count must be read before the loop, as each AddImage call raises it.
    const int first = images.GetCount();
    for (std::vector<uint8_t>& picture : pictures)
        images.AddImage(std::move(picture));
    return first;
}

void RegisterViewBuilders()
{
    RegisterViewBuilders(AddImageStrip("STDVIEW_BITMAPS", 4));
}

void RegisterViewBuilders(int imageBase)
{
    LogDebug("init modViewBuilders");
    // Without a strip every builder gets -1. Adding the offset regardless would turn -1 and 1 into
    // 0, the index of an unrelated image.
    auto image = [imageBase](int offset) { return imageBase < 0 ? -1 : imageBase + offset; };
    TvisViewBuilders& builders = TvisViewBuilders::Instance();
    builders.Register(TFloor::StaticClass(), std::make_unique<TmodFloorViewBuilder>(image(0)));
    // Three builders are registered for the same wall class; their offsets 1 to 3 follow the order
    // of the pictures in the strip, with the floor at 0.
    builders.Register(TWall::StaticClass(), std::make_unique<TmodOpeningViewBuilder>(image(1)));
    builders.Register(TWall::StaticClass(), std::make_unique<TmodSegmentViewBuilder>(image(2)));
    builders.Register(TWall::StaticClass(), std::make_unique<TmodWallViewBuilder>(image(3)));
}

// Drops only the visibility entries; the registered builders, the seams and the strip source are
// left as they are.
void UnregisterViewBuilders()
{
    TmodObjectVisibility::DestroySingleton();
}

} // namespace sy
