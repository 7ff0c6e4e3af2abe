/*
 * Registration walks a dotted key down the category tree, creating what is missing, and the
 * category's queue takes ownership of the painter. A request for a key finds the category again
 * and puts raw pointers from its queue, then from its ancestors' queues, into a list grouped by
 * model class. Painting looks up the object's class in that list and runs its painters in order.
 * Lists must therefore not be used once the manager is destroyed. The visPainting part holds
 * global state: the error handler, the last failure with a count, and the note that something was
 * placed by scale.
 */
#include "Views/visPainters.h"

#include <utility>

#include "Utils/utlAssert.h"

#include <algorithm>

namespace sy
{

// Yields at least one component, even for an empty key, so callers may read Items[0] unchecked.
// "~.Floor" gives "~" and "Floor"; "~..Floor" has an empty component between them.
TvisPath::TvisPath(const std::string& key)
{
    std::string current;
    for (char c : key)
    {
        if (c == '.' || c == '/' || c == '\\')
        {
            Items.push_back(current);
            current.clear();
        }
        else
            current += c;
    }
    Items.push_back(current);
}

// --- painters

bool TvisPainter::IsInCategory(const std::string& name) const
{
    return fCategory != nullptr && fCategory->Name() == name;
}

void TvisPainter::Paint(TObject* object, Tv2dViewManager& viewManager, TvisPainterList& list)
{
    PaintObject(object, viewManager, object, list);
}

void TvisPainter::PaintObject(TObject*, Tv2dViewManager&, TObject*, TvisPainterList&)
{
    SY_ASSERT(false, "Painter für Kategorie nicht implementiert!");
}

// Defined here because the header only forward-declares TvisPainterList ahead of this class, and
// deleting fList needs the full type.
TvisCompositePainter::~TvisCompositePainter() = default;

std::string TvisCompositePainter::GetSubCategory() const
{
    return Category() != nullptr ? Category()->GetPath() : std::string();
}

TvisPainterList& TvisCompositePainter::GetPainterList()
{
    if (!fList)
        fList = TvisPainterManager::Instance().CreatePainterList(GetSubCategory());
    return *fList;
}

// --- painter lists

void TvisPainterClass::AddPainter(TvisPainter* painter, bool inherited)
{
    // The test also sees exclusive painters that were themselves inherited, so one from a near
    // ancestor keeps out those of farther ones.
    if (inherited &&
        std::any_of(fPainters.begin(), fPainters.end(), [](TvisPainter* p) { return p->IsExclusive(); }))
        return;
    fPainters.push_back(painter);
}

// Hands on the caller's owner, for an object painted as part of another. Painters must not add to
// or clear the list they are given, because this loop is iterating over fPainters.
void TvisPainterClass::PaintObject(TObject* object, Tv2dViewManager& viewManager, TObject* owner)
{
    for (TvisPainter* p : fPainters)
    {
        // Noted before painting, so the note is made even if the painter throws.
        if (p->PlacesByScale())
            visPainting::NotePlacedByScale();
        p->PaintObject(object, viewManager, owner, *fList);
    }
}

void TvisPainterClass::Paint(TObject* object, Tv2dViewManager& viewManager)
{
    for (TvisPainter* p : fPainters)
    {
        if (p->PlacesByScale())
            visPainting::NotePlacedByScale();
        p->Paint(object, viewManager, *fList);
    }
}

TvisPainterClass* TvisPainterList::GetItem(int index) const
{
    return index >= 0 && index < Count() ? fEntries[size_t(index)].get() : nullptr;
}

// Compares the addresses of the class infos: a painter for a base class is not found for an object
// of a derived class.
TvisPainterClass* TvisPainterList::FindClass(const TClassInfo& modelClass) const
{
    for (const auto& e : fEntries)
        if (&e->ModelClass() == &modelClass)
            return e.get();
    return nullptr;
}

TvisPainterClass* TvisPainterList::GetPainterClass(const TObject* object) const
{
    return object != nullptr ? FindClass(object->ClassType()) : nullptr;
}

// Entries sit behind unique_ptr, so a returned reference survives growth of the vector and ends
// with Clear or the list.
TvisPainterClass& TvisPainterList::GetOrAddPainterClass(TvisPainter* painter)
{
    if (TvisPainterClass* e = FindClass(painter->ModelClass()))
        return *e;
    fEntries.push_back(std::make_unique<TvisPainterClass>(painter->ModelClass(), *this));
    return *fEntries.back();
}

void TvisPainterList::AddPainter(TvisPainter* painter, bool inherited)
{
    GetOrAddPainterClass(painter).AddPainter(painter, inherited);
}

// A null object, or one whose class has no entry, is skipped without an error.
void TvisPainterList::PaintObject(TObject* object, Tv2dViewManager& viewManager, TObject* owner)
{
    if (TvisPainterClass* e = GetPainterClass(object))
        e->PaintObject(object, viewManager, owner);
}

void TvisPainterList::Paint(TObject* object, Tv2dViewManager& viewManager)
{
    if (TvisPainterClass* e = GetPainterClass(object))
        e->Paint(object, viewManager);
}

std::string TvisPainterList::QualifyLayerName(const std::string& name) const
{
    return fFoilName.empty() ? name : fFoilName + "." + name;
}

// --- categories

bool TvisPainterQueue::Add(std::unique_ptr<TvisPainter> painter)
{
    auto it = std::find_if(fItems.begin(), fItems.end(),
                           [&](const auto& p) { return &p->ModelClass() == &painter->ModelClass(); });
    if (it == fItems.end())
    {
        fItems.push_back(std::move(painter));
        return true;
    }
    if ((*it)->IsExclusive() && painter->IsExclusive())
        return false;
    // Later painters slip in right after the first of their class: [A1, B1] plus A2 becomes [A1,
    // A2, B1], and A3 then gives [A1, A3, A2, B1].
    fItems.insert(it + 1, std::move(painter));
    return true;
}

// Recurses up to the root, so the result can be fed back to FindCategory: Preview below Elevation
// gives "~.Elevation.Preview".
std::string TvisCategory::GetPath() const
{
    return fParent != nullptr ? fParent->GetPath() + "." + fName : fName;
}

TvisCategory* TvisCategory::FindChild(const std::string& name) const
{
    for (const auto& c : fChildren)
        if (c->Name() == name)
            return c.get();
    return nullptr;
}

TvisCategory& TvisCategory::FindOrAddChild(const std::string& name)
{
    if (TvisCategory* c = FindChild(name))
        return *c;
    fChildren.push_back(std::make_unique<TvisCategory>(name, this));
    return *fChildren.back();
}

// Searches this category's queue, then its children depth first. A painter for a base class of cls
// does not count.
bool TvisCategory::HasPainterFor(const TClassInfo& cls) const
{
    for (const auto& p : fQueue.Items())
        if (p->ModelClass().InheritsFrom(cls))
            return true;
    for (const auto& c : fChildren)
        if (c->HasPainterFor(cls))
            return true;
    return false;
}

// --- the manager

namespace
{
TvisPainterManager* gManager = nullptr;
}

// After DestroySingleton this builds a new manager without painters. The constructor must not call
// it, as gManager is set only once construction is done.
TvisPainterManager& TvisPainterManager::Instance()
{
    if (gManager == nullptr)
        gManager = new TvisPainterManager();
    return *gManager;
}

bool TvisPainterManager::Exists() noexcept
{
    return gManager != nullptr;
}

// The pointer is cleared before the delete because the destructor asserts that it no longer names
// this object.
void TvisPainterManager::DestroySingleton()
{
    TvisPainterManager* m = gManager;
    gManager = nullptr;
    delete m;
}

// Created up front so that these keys are found before a painter is registered for them.
TvisPainterManager::TvisPainterManager() : TvisCategory("~", nullptr)
{
    for (const char* key : {"Floor", "Elevation", "Paper"})
        FindOrAddChild(key).FindOrAddChild("Preview");
}

TvisPainterManager::~TvisPainterManager()
{
    SY_ASSERT_NOTHROW(gManager != this, "TvisPainterManager is singleton");
}

// A painter the queue rejects is destroyed by the time this returns, so a raw pointer kept by the
// caller is valid only after true. Categories created on the way stay.
bool TvisPainterManager::RegisterPainter(const std::string& path, std::unique_ptr<TvisPainter> painter)
{
    TvisPath p(path);
    SY_ASSERT(p.Items[0] == Name(), "TvisCategory.RegisterRecursive: Root category of painter invalid!");
    TvisCategory* c = this;
    for (int i = 1; i < p.Count(); ++i)
        c = &c->FindOrAddChild(p.Items[size_t(i)]);
    painter->SetCategory(c);
    return c->Queue().Add(std::move(painter));
}

TvisCategory* TvisPainterManager::FindCategory(const std::string& path) const
{
    TvisPath p(path);
    if (p.Items[0] != Name())
        return nullptr;
    const TvisCategory* c = this;
    for (int i = 1; i < p.Count() && c != nullptr; ++i)
        c = c->FindChild(p.Items[size_t(i)]);
    // The cast is needed because the walk starts at the const this.
    return const_cast<TvisCategory*>(c);
}

// For "~.Floor.Preview" and no class, the painters of Preview come first, then Floor's, then the
// root's. An exclusive painter has to be in the list before the inherited ones it keeps out.
void TvisPainterManager::Fill(const TClassInfo* modelClass, const std::string& path, TvisPainterList& list)
{
    // Done before the lookup, so an unknown key leaves the list empty. Only the class entries go;
    // the definition and foil name of a reused list stay.
    list.Clear();
    TvisCategory* leaf = FindCategory(path);
    if (leaf == nullptr)
        return;
    for (const auto& p : leaf->Queue().Items())
        if (modelClass == nullptr || p->ModelClass().InheritsFrom(*modelClass))
            list.AddPainter(p.get(), false);
    bool inherited = modelClass == nullptr;
    for (TvisCategory* c = leaf->Parent(); c != nullptr; c = c->Parent())
    {
        for (const auto& p : c->Queue().Items())
            list.AddPainter(p.get(), inherited);
        inherited = true;
    }
}

std::unique_ptr<TvisPainterList> TvisPainterManager::CreatePainterList(const std::string& path)
{
    auto list = std::make_unique<TvisPainterList>();
    FillPainterList(path, *list);
    return list;
}

void TvisPainterManager::FillPainterList(const std::string& path, TvisPainterList& list)
{
    Fill(nullptr, path, list);
}

std::unique_ptr<TvisPainterList> TvisPainterManager::CreateClassPainterList(const TClassInfo& modelClass,
                                                                            const std::string& path)
{
    auto list = std::make_unique<TvisPainterList>();
    FillClassPainterList(modelClass, path, *list);
    return list;
}

void TvisPainterManager::FillClassPainterList(const TClassInfo& modelClass, const std::string& path,
                                              TvisPainterList& list)
{
    Fill(&modelClass, path, list);
}

bool TvisPainterManager::HasPainterFor(const TClassInfo& cls)
{
    // The qualified name is needed: a plain call would find this override and recurse endlessly.
    return TvisCategory::HasPainterFor(cls);
}

// --- painting failures

namespace visPainting
{
namespace
{
TErrorHandler gHandler;
std::string gLast;
int gCount = 0;
} // namespace

TErrorHandler SetErrorHandler(TErrorHandler handler)
{
    // After the swap the parameter holds the former handler, which the caller can use to restore
    // it.
    std::swap(gHandler, handler);
    return handler;
}

void ReportError(const std::string& text)
{
    // Text and count are stored before the handler runs, so it can already read them.
    gLast = text;
    ++gCount;
    if (gHandler)
        gHandler(text);
}

std::string LastError()
{
    return gLast;
}

int ErrorCount()
{
    return gCount;
}

void ResetErrors()
{
    gLast.clear();
    gCount = 0;
}

namespace
{
// One flag for all painters, so a note made by a nested painter is still there when the outer
// object is done.
bool gPlacedByScale = false;
} // namespace

void NotePlacedByScale()
{
    gPlacedByScale = true;
}

// Reads and clears in one step. To get the answer for a single object, take it before the next one
// is painted.
bool TakePlacedByScale()
{
    return std::exchange(gPlacedByScale, false);
}
} // namespace visPainting

} // namespace sy
