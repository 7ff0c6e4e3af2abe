/*
 * Keeps drawing entities in lists, groups and lists of groups, and creates them from records
 * through a registry of prototypes. Reading goes down the levels: a group list reads a count and
 * its groups, a group its name and entity list, and the list has the registry turn codes into
 * entities; writing follows the same order. Mirroring, transforming, display and bounds are passed
 * down the same way. RegisterEntities must run before entities are read or written.
 */
#include "Model/Figures/figEntities.h"

#include "Geometry2D/geoBoundingBox2D.h"
#include "Geometry2D/geoTransform2D.h"
#include "Model/Figures/figEntityDepictions.h"
#include "Persistence/spInterfaced.h"
#include "Utils/utlAssert.h"
#include "Utils/utlSingleton.h"
#include "v2d/v2dObjects.h"
#include "v2d/v2dViewManager.h"

namespace sy
{

namespace
{
TSingletonSlot<TfigEntityClasses>& EntitiesSlot()
{
    static TSingletonSlot<TfigEntityClasses> slot;
    return slot;
}
} // namespace

// ---------------------------------------------------------------- registry

TfigEntityClasses& TfigEntityClasses::Instance()
{
    // The registry starts empty and RegisterEntities fills it. A call after ReleaseInstance
    // therefore makes a new one without kinds.
    if (!EntitiesSlot())
        EntitiesSlot().Set(std::unique_ptr<TfigEntityClasses>(new TfigEntityClasses));
    return *EntitiesSlot().Get();
}

bool TfigEntityClasses::Exists() noexcept
{
    return static_cast<bool>(EntitiesSlot());
}

void TfigEntityClasses::ReleaseInstance()
{
    EntitiesSlot().Release();
}

TfigEntityClasses::~TfigEntityClasses() = default;

void TfigEntityClasses::RegisterClass(std::unique_ptr<TfigEntity> prototype, const std::string& code)
{
    // A code belongs to one prototype: registering it again drops the earlier entry, so repeating
    // RegisterEntities leaves no duplicates.
    std::erase_if(fEntries, [&](const TEntry& e) { return e.Code == code; });
    fEntries.push_back({std::move(prototype), code});
}

// Class infos are compared by address, so a class derived from a registered one is not found and
// gives an empty string.
std::string TfigEntityClasses::GetCode(const TClassInfo& entityClass) const
{
    for (const TEntry& e : fEntries)
        if (&e.Prototype->ClassType() == &entityClass)
            return e.Code;
    return std::string();
}

// The prototype supplies a fresh entity, which reads the common part and then its own. An unknown
// code gives null like a failed read, because the record does not tell how many fields to skip. A
// half-read entity is destroyed, not returned.
std::unique_ptr<TfigEntity> TfigEntityClasses::ReadEntity(IspDataBlockReader& reader) const
{
    std::string code;
    if (!reader.ReadString(code))
        return nullptr;
    for (const TEntry& e : fEntries)
        if (e.Code == code)
        {
            std::unique_ptr<TfigEntity> entity = e.Prototype->CreateNew();
            if (!entity->ReadCommon(reader) || !entity->ReadData(reader))
                return nullptr;
            return entity;
        }
    return nullptr;
}

// ---------------------------------------------------------------- list

TfigEntityList::~TfigEntityList()
{
    Clear();
}

// Ignores null. In an owning list Clear deletes the entity, so it must come from new and have no
// other owner.
void TfigEntityList::Add(TfigEntity* entity)
{
    if (entity)
        fItems.push_back(entity);
}

void TfigEntityList::Add(std::unique_ptr<TfigEntity> entity)
{
    if (!entity)
        return;
    // In a list that does not own, the released entity would be left without an owner.
    SY_ASSERT(fOwns, "PRE: only an owning entity list takes entities");
    fItems.push_back(entity.release());
}

void TfigEntityList::Clear()
{
    std::vector<TfigEntity*> items;
    // The list is emptied before the entities are deleted, so it holds no dangling pointers while
    // their destructors run.
    items.swap(fItems);
    if (fOwns)
        for (TfigEntity* e : items)
            delete e;
}

TfigEntity* TfigEntityList::Items(int index) const
{
    return index < 0 || index >= Count() ? nullptr : fItems[static_cast<size_t>(index)];
}

// An owning list clones the entities; one that does not own shares the pointers and depends on the
// source keeping them alive. The self test comes first, since Clear would empty the source as
// well.
void TfigEntityList::Assign(const TfigEntityList& source)
{
    if (&source == this)
        return;
    Clear();
    for (TfigEntity* e : source.fItems)
    {
        if (fOwns)
            fItems.push_back(e->Clone().release());
        else
            fItems.push_back(e);
    }
}

void TfigEntityList::MirrorAtLine(const TgeoLine2D& line)
{
    for (TfigEntity* e : fItems)
        e->MirrorAtLine(line);
}

void TfigEntityList::SetAxisDirections(double x, double y)
{
    for (TfigEntity* e : fItems)
        e->SetAxisDirections(x, y);
}

void TfigEntityList::SetDepictionName(const std::string& name)
{
    for (TfigEntity* e : fItems)
        e->SetDepictionName(name);
}

void TfigEntityList::Transform(const TgeoTransform2D& transform)
{
    for (TfigEntity* e : fItems)
        e->Transform(transform);
}

// For example, 600 lines of one depiction reach the view as runs of 256, 256 and 88. An entity of
// another kind adds itself after a flush, so the view receives the objects in list order.
void TfigEntityList::AddDisplayObjects(Tv2dViewManager& viewManager, TObject* owner)
{
    // A drawing has its lines and texts by the thousand, mostly one kind and
    // depiction after the other: such a run goes to the view in one call,
    // with its crayon resolved once (a line's is the one of its depiction; a
    // text carries its own). Runs are cut short so that each object is added
    // soon after it was made, as the other entities are.
    constexpr size_t kRun = 256;
    std::vector<std::unique_ptr<Tv2dObject>> run;
    const TClassInfo* runKind = nullptr;
    // Points into the entity that last joined the run, so that entity must stay unchanged until
    // the flush.
    const std::string* depiction = nullptr;
    auto flush = [&]
    {
        if (run.empty())
            return;
        const bool lines = runKind == &TfigLine::StaticClass();
        viewManager.AddObjects(run, owner,
                               lines ? TfigEntityDepictions::Instance().GetLineCrayon(*depiction) : std::string(),
                               3, -1);
        run.clear();
    };
    for (TfigEntity* e : fItems)
    {
        // The exact class is compared, which the static_casts below rely on. A class derived from
        // a line goes through its own AddDisplayObjects.
        const TClassInfo* kind = &e->ClassType();
        const bool line = kind == &TfigLine::StaticClass();
        if (!line && kind != &TfigText::StaticClass())
        {
            flush();
            e->AddDisplayObjects(viewManager, owner);
            continue;
        }
        // The order of the tests matters: the depiction is compared after the kind has matched
        // runKind, and by then an earlier line has set the pointer.
        if (run.size() == kRun || kind != runKind || (line && *depiction != e->DepictionName))
            flush();
        if (run.empty())
            run.reserve(kRun);
        runKind = kind;
        depiction = &e->DepictionName;
        run.push_back(line ? static_cast<TfigLine*>(e)->MakeDisplayObject(viewManager)
                           : static_cast<TfigText*>(e)->MakeDisplayObject(viewManager));
    }
    flush();
}

void TfigEntityList::AddBounds(TgeoBoundingBox2D& box, const TgeoTransform2D* transform) const
{
    const TgeoTransform2D used = transform ? *transform : TgeoTransform2D();
    for (TfigEntity* e : fItems)
        e->AddBounds(box, used);
}

// Appends to what the list holds, so the group clears it first. On failure the entities read so
// far stay. A list that does not own reads past its entities and drops them, since it would not
// free them.
bool TfigEntityList::ReadData(IspDataBlockReader& reader)
{
    int32_t count = 0;
    if (!reader.ReadInteger(count))
        return false;
    // the count comes from the file: entities are read one by one until it
    // or the data ends, nothing is reserved for it
    for (int32_t i = 0; i < count; ++i)
    {
        std::unique_ptr<TfigEntity> entity = TfigEntityClasses::Instance().ReadEntity(reader);
        if (!entity)
            return false;
        if (fOwns)
            Add(std::move(entity));
    }
    return true;
}

void TfigEntityList::WriteData(uint32_t tag, IspFieldWriter& writer) const
{
    writer.WriteInteger(tag, Count(), IspFieldWriter::DefaultX);
    for (TfigEntity* e : fItems)
        e->WriteData(tag, writer);
}

// ---------------------------------------------------------------- group

std::unique_ptr<TfigEntityGroup> TfigEntityGroup::Clone() const
{
    auto copy = std::make_unique<TfigEntityGroup>();
    copy->Assign(*this);
    return copy;
}

void TfigEntityGroup::Assign(const TfigEntityGroup& source)
{
    if (&source == this)
        return;
    Name = source.Name;
    Entities.Assign(source.Entities);
}

void TfigEntityGroup::AddDisplayObjects(Tv2dViewManager& viewManager, TObject* owner,
                                        const std::string& layerPrefix)
{
    if (layerPrefix.empty())
    {
        Entities.AddDisplayObjects(viewManager, owner);
        return;
    }
    // Prefix "Plan" and name "Walls" give the layer "Plan.Walls"; an unnamed group sets an empty
    // layer name.
    viewManager.SetCurrentLayer(Name.empty() ? std::string() : layerPrefix + "." + Name);
    try
    {
        Entities.AddDisplayObjects(viewManager, owner);
    }
    catch (...)
    {
        // Cleared on an exception too, so objects added later do not land in this group's layer.
        viewManager.ClearCurrentLayer();
        throw;
    }
    viewManager.ClearCurrentLayer();
}

std::string TfigEntityGroup::GetDepictionName() const
{
    if (Entities.IsEmpty())
        return kfigNoDepiction;
    const std::string& first = Entities.First()->DepictionName;
    for (int i = 1; i < Entities.Count(); ++i)
        if (Entities.Items(i)->DepictionName != first)
            return kfigMixedDepictions;
    return first;
}

// An empty group counts as invalid, and one invalid entity is enough, for instance a polyline
// without vertices.
bool TfigEntityGroup::IsValid() const
{
    if (Entities.IsEmpty())
        return false;
    for (int i = 0; i < Entities.Count(); ++i)
        if (!Entities.Items(i)->IsValid())
            return false;
    return true;
}

bool TfigEntityGroup::ReadData(IspDataBlockReader& reader)
{
    Entities.Clear();
    return reader.ReadString(Name) && Entities.ReadData(reader);
}

void TfigEntityGroup::WriteData(uint32_t tag, IspFieldWriter& writer) const
{
    writer.WriteString(tag, Name, IspFieldWriter::DefaultX);
    Entities.WriteData(tag, writer);
}

// ---------------------------------------------------------------- group list

void TfigEntityGroupList::Assign(const TfigEntityGroupList& source)
{
    if (&source == this)
        return;
    fGroups.clear();
    for (const auto& g : source.fGroups)
        fGroups.push_back(g->Clone());
}

TfigEntityGroup* TfigEntityGroupList::Items(int index) const
{
    return index < 0 || index >= Count() ? nullptr : fGroups[static_cast<size_t>(index)].get();
}

int TfigEntityGroupList::EntityCount() const
{
    int count = 0;
    for (const auto& g : fGroups)
        count += g->Entities.Count();
    return count;
}

// Groups are compared by the names they report, markers included, so an empty group beside one
// with a real depiction gives the mixed result.
std::string TfigEntityGroupList::GetDepictionName() const
{
    if (fGroups.empty())
        return kfigNoDepiction;
    const std::string first = fGroups.front()->GetDepictionName();
    for (size_t i = 1; i < fGroups.size(); ++i)
        if (fGroups[i]->GetDepictionName() != first)
            return kfigMixedDepictions;
    return first;
}

bool TfigEntityGroupList::IsValid() const
{
    if (fGroups.empty())
        return false;
    for (const auto& g : fGroups)
        if (!g->IsValid())
            return false;
    return true;
}

void TfigEntityGroupList::MirrorAtLine(const TgeoLine2D& line)
{
    for (auto& g : fGroups)
        g->Entities.MirrorAtLine(line);
}

void TfigEntityGroupList::SetAxisDirections(double x, double y)
{
    for (auto& g : fGroups)
        g->Entities.SetAxisDirections(x, y);
}

void TfigEntityGroupList::SetDepictionName(const std::string& name)
{
    for (auto& g : fGroups)
        g->Entities.SetDepictionName(name);
}

void TfigEntityGroupList::Transform(const TgeoTransform2D& transform)
{
    for (auto& g : fGroups)
        g->Entities.Transform(transform);
}

void TfigEntityGroupList::AddDisplayObjects(Tv2dViewManager& viewManager, TObject* owner,
                                            const std::string& layerPrefix)
{
    for (auto& g : fGroups)
        g->AddDisplayObjects(viewManager, owner, layerPrefix);
}

void TfigEntityGroupList::AddBounds(TgeoBoundingBox2D& box, const TgeoTransform2D* transform) const
{
    for (const auto& g : fGroups)
        g->Entities.AddBounds(box, transform);
}

bool TfigEntityGroupList::ReadData(IspDataBlockReader& reader)
{
    // The old groups go before the count is read, so pointers from Items become invalid even if
    // reading fails.
    fGroups.clear();
    int32_t count = 0;
    if (!reader.ReadInteger(count))
        return false;
    for (int32_t i = 0; i < count; ++i)
    {
        auto group = std::make_unique<TfigEntityGroup>();
        const bool read = group->ReadData(reader);
        // a group cut short keeps the entities read before it stopped
        fGroups.push_back(std::move(group));
        if (!read)
            return false;
    }
    return true;
}

void TfigEntityGroupList::WriteData(uint32_t tag, IspFieldWriter& writer) const
{
    writer.WriteInteger(tag, Count(), IspFieldWriter::DefaultX);
    for (const auto& g : fGroups)
        g->WriteData(tag, writer);
}

// ---------------------------------------------------------------- start

void RegisterEntities()
{
    // The codes are stored in records, so changing one makes entities written with the old code
    // unreadable.
    TfigEntityClasses& classes = TfigEntityClasses::Instance();
    classes.RegisterClass(std::make_unique<TfigPoint>(), "PNT");
    classes.RegisterClass(std::make_unique<TfigLine>(), "LNE");
    classes.RegisterClass(std::make_unique<TfigPolyline>(), "PLY");
    classes.RegisterClass(std::make_unique<figBaseEntities::TfigCircle>(), "CRC");
    classes.RegisterClass(std::make_unique<TfigArc>(), "ARC");
    classes.RegisterClass(std::make_unique<TfigDimLine>(), "DIM");
    classes.RegisterClass(std::make_unique<TfigText>(), "TXT");
    RegisterEntityDepictions();
}

void UnregisterEntities()
{
    // Undone in the reverse order of RegisterEntities.
    UnregisterEntityDepictions();
    TfigEntityClasses::ReleaseInstance();
}

} // namespace sy
