#pragma once
// The painter registry. A painter turns instances of exactly one model class
// into display objects of a view manager. Painters are registered at start
// under dotted view keys ("~.Floor", "~.Elevation.Preview") in a tree of
// categories rooted at "~"; a view asks for the painter list of its key,
// which holds per exact model class the painters of the key's category
// followed by those of its ancestors. An exclusive painter hides the
// ancestors' painters of its class.

#include "Root/wRootSeams.h"
#include "Utils/utlRtti.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace sy
{

class Tv2dViewManager;
class TvisCategory;
class TvisPainterList;

// The components of a dotted key; each ".", "/" or "\" ends a component.
struct TvisPath
{
    std::vector<std::string> Items;
    explicit TvisPath(const std::string& key);
    int Count() const noexcept { return static_cast<int>(Items.size()); }
};

class TvisPainter : public TObject
{
    SY_CLASS(TvisPainter, TObject)

    TvisPainter(const TClassInfo& modelClass, bool exclusive)
        : fExclusive(exclusive), fModelClass(&modelClass)
    {
    }
    TvisPainter(const TvisPainter&) = delete;
    TvisPainter& operator=(const TvisPainter&) = delete;

    bool IsExclusive() const noexcept { return fExclusive; }
    const TClassInfo& ModelClass() const noexcept { return *fModelClass; }
    TvisCategory* Category() const noexcept { return fCategory; }
    void SetCategory(TvisCategory* category) noexcept { fCategory = category; }

    // True when registered in a category of that (own, not path) name.
    virtual bool IsInCategory(const std::string& name) const;
    // Paints the object as its own owner.
    virtual void Paint(TObject* object, Tv2dViewManager& viewManager, TvisPainterList& list);
    // The painter's work; the base fails "Painter für Kategorie nicht implementiert!".
    virtual void PaintObject(TObject* object, Tv2dViewManager& viewManager, TObject* owner,
                             TvisPainterList& list);
    virtual bool HasOutline() const { return false; }
    // What it paints is placed for the canvas's scale at painting time (it
    // measures a text laid out in pixels): the view paints it again when the
    // shown scale changes.
    virtual bool PlacesByScale() const { return false; }

private:
    bool fExclusive;
    const TClassInfo* fModelClass;
    TvisCategory* fCategory = nullptr;
};

// Paints an object through the painters of a sub-category (by default its own).
class TvisCompositePainter : public TvisPainter
{
    SY_CLASS(TvisCompositePainter, TvisPainter)

    using TvisPainter::TvisPainter;
    ~TvisCompositePainter() override;

    virtual std::string GetSubCategory() const;
    // Fetched on first use and kept: later registrations do not reach it.
    TvisPainterList& GetPainterList();

private:
    std::unique_ptr<TvisPainterList> fList;
};

// What painters may ask about the view they paint for.
struct TvisViewDefinition2D
{
    std::string ViewKey;
    bool Printing = false;
    bool MirrorY = false;
    bool MirrorX = false;
    std::string Caption;
    void SetAxisSigns(int x, int y)
    {
        MirrorX = x < 0;
        MirrorY = y < 0;
    }
};

// The painters of one exact model class in a list, in painting order (not owned).
class TvisPainterClass
{
public:
    TvisPainterClass(const TClassInfo& modelClass, TvisPainterList& list)
        : fModelClass(&modelClass), fList(&list)
    {
    }
    const TClassInfo& ModelClass() const noexcept { return *fModelClass; }
    const std::vector<TvisPainter*>& Painters() const noexcept { return fPainters; }
    // An inherited painter is not added when the entry holds an exclusive one.
    void AddPainter(TvisPainter* painter, bool inherited);
    void PaintObject(TObject* object, Tv2dViewManager& viewManager, TObject* owner);
    void Paint(TObject* object, Tv2dViewManager& viewManager);

private:
    const TClassInfo* fModelClass;
    TvisPainterList* fList;
    std::vector<TvisPainter*> fPainters;
};

class TvisPainterList
{
public:
    TvisPainterList() = default;
    TvisPainterList(const TvisPainterList&) = delete;
    TvisPainterList& operator=(const TvisPainterList&) = delete;

    TvisViewDefinition2D& Definition() noexcept { return fDefinition; }
    int Count() const noexcept { return static_cast<int>(fEntries.size()); }
    TvisPainterClass* GetItem(int index) const;

    void PaintObject(TObject* object, Tv2dViewManager& viewManager, TObject* owner);
    void Paint(TObject* object, Tv2dViewManager& viewManager);
    TvisPainterClass* GetPainterClass(const TObject* object) const;
    TvisPainterClass* FindClass(const TClassInfo& modelClass) const;
    TvisPainterClass& GetOrAddPainterClass(TvisPainter* painter);
    void AddPainter(TvisPainter* painter, bool inherited);
    void Clear() { fEntries.clear(); }

    void SetFoilName(const std::string& name) { fFoilName = name; }
    const std::string& FoilName() const noexcept { return fFoilName; }
    // Foil name, "." and the name; the name alone outside foil painting.
    std::string QualifyLayerName(const std::string& name) const;

private:
    TvisViewDefinition2D fDefinition;
    std::string fFoilName;
    std::vector<std::unique_ptr<TvisPainterClass>> fEntries;
};

// The painters of one category in queue order (owned).
class TvisPainterQueue
{
public:
    // A second exclusive painter of a class is dropped (false); otherwise the
    // painter goes right after the first one of its class, or at the end.
    bool Add(std::unique_ptr<TvisPainter> painter);
    const std::vector<std::unique_ptr<TvisPainter>>& Items() const noexcept { return fItems; }
    void Clear() { fItems.clear(); }

private:
    std::vector<std::unique_ptr<TvisPainter>> fItems;
};

class TvisCategory
{
public:
    TvisCategory(std::string name, TvisCategory* parent) : fName(std::move(name)), fParent(parent) {}
    TvisCategory(const TvisCategory&) = delete;
    TvisCategory& operator=(const TvisCategory&) = delete;
    virtual ~TvisCategory() = default;

    const std::string& Name() const noexcept { return fName; }
    TvisCategory* Parent() const noexcept { return fParent; }
    std::string GetPath() const;
    TvisPainterQueue& Queue() noexcept { return fQueue; }
    TvisCategory* FindChild(const std::string& name) const;
    TvisCategory& FindOrAddChild(const std::string& name);
    int ChildCount() const noexcept { return static_cast<int>(fChildren.size()); }
    bool HasPainterFor(const TClassInfo& cls) const;

private:
    std::string fName;
    TvisPainterQueue fQueue;
    std::vector<std::unique_ptr<TvisCategory>> fChildren;
    TvisCategory* fParent;
};

class TvisPainterManager : public TvisCategory, public IwPainterRegistry
{
public:
    static TvisPainterManager& Instance();
    static bool Exists() noexcept;
    // Clears the singleton and destroys it (module end).
    static void DestroySingleton();

    TvisPainterManager();
    ~TvisPainterManager() override;

    // Takes the painter. False when the painter was dropped (second exclusive one).
    bool RegisterPainter(const std::string& path, std::unique_ptr<TvisPainter> painter);
    std::unique_ptr<TvisPainterList> CreatePainterList(const std::string& path);
    void FillPainterList(const std::string& path, TvisPainterList& list);
    std::unique_ptr<TvisPainterList> CreateClassPainterList(const TClassInfo& modelClass,
                                                            const std::string& path);
    void FillClassPainterList(const TClassInfo& modelClass, const std::string& path, TvisPainterList& list);
    // Some category holds a painter for the class or a descendant of it.
    bool HasPainterFor(const TClassInfo& cls) override;

    // The category of a key, or none when one of its components is missing.
    TvisCategory* FindCategory(const std::string& path) const;

private:
    void Fill(const TClassInfo* modelClass, const std::string& path, TvisPainterList& list);
};

// Painters that throw leave their object undrawn; the failure is reported
// here (default: kept only as last text and count) and painting goes on.
namespace visPainting
{
using TErrorHandler = std::function<void(const std::string& text)>;
TErrorHandler SetErrorHandler(TErrorHandler handler);
void ReportError(const std::string& text);
std::string LastError();
int ErrorCount();
void ResetErrors();
// Painters that place by scale say so while they paint, also when another
// painter paints them within its object (a block's members); the paintable
// table keeps per object whether its painting did.
void NotePlacedByScale();
// Whether a painter that places by scale painted since the last call.
bool TakePlacedByScale();
} // namespace visPainting

} // namespace sy
