#pragma once
// The object views of the building model: a floor as a floor plan and a wall
// in its three elevation views (the whole wall, its segments, its openings),
// the rules that decide which model objects each of them contains, and the
// builders the module registers at start.

#include "Framework/UpdateManager.h"
#include "Views/visObjectViews.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace sy
{

class TwObject;
class TwRelation;
class TFloor;
class TWall;

// Further object classes let into standard views; the system registers none.
class TmodObjectVisibilityEntry
{
public:
    TmodObjectVisibilityEntry(const TClassInfo& modelClass, int32_t kind) : fClass(&modelClass), fKind(kind) {}
    virtual ~TmodObjectVisibilityEntry() = default;
    virtual bool Accepts(TObject* object, TObject* viewed, int32_t kind) const;
    const TClassInfo& ModelClass() const noexcept { return *fClass; }
    int32_t Kind() const noexcept { return fKind; }

private:
    const TClassInfo* fClass;
    int32_t fKind;
};

class TmodObjectVisibility
{
public:
    static TmodObjectVisibility& Instance();
    static bool Exists() noexcept;
    static void DestroySingleton();

    TmodObjectVisibility() = default;
    TmodObjectVisibility(const TmodObjectVisibility&) = delete;
    TmodObjectVisibility& operator=(const TmodObjectVisibility&) = delete;
    ~TmodObjectVisibility();

    void Add(std::unique_ptr<TmodObjectVisibilityEntry> entry) { fEntries.push_back(std::move(entry)); }
    bool Accepts(TObject* object, TObject* viewed, int32_t kind) const;
    int Count() const noexcept { return static_cast<int>(fEntries.size()); }

private:
    std::vector<std::unique_ptr<TmodObjectVisibilityEntry>> fEntries;
};

// What the views need to know of wall segments. The class lives in a module
// above this one; its start code fills the seam. Unfilled: nothing is a
// segment. Whether a relation belongs to a view is the relation's own answer
// (`TwRelation::BelongsToView`), asked directly.
struct TmodSegmentFacts
{
    bool HasRole = false;
    // Role type codes: 4 layer, 5 brick (others: openings, slots, parts ...).
    int RoleType = 0;
    bool VisibleInViews = false;
};
struct TmodViewSeams
{
    // True for a segment, with what is known of its role.
    std::function<bool(TObject* object, TmodSegmentFacts& facts)> SegmentFacts;
};
void SetViewSeams(const TmodViewSeams& seams);
const TmodViewSeams& ViewSeams();

class TmodStdView : public TvisObjectView
{
public:
    using TvisObjectView::TvisObjectView;

    virtual void AddSurroundings();
    virtual void AddDescendants();

    bool ContainsObject(TObject* object) override;
    std::vector<TObject*> CreateRelatedObjects(bool includeSelf) override;

protected:
    // The standard rule: visual objects of another class that some
    // visibility entry lets in.
    bool StdContains(TObject* object);
    void AddWithOwnFoil(TObject* object);

private:
    void CollectSurroundings(std::vector<TObject*>& out);
    void CollectDescendants(TwObject* parent, std::vector<TObject*>& out);
};

// Code of the message on which the floor plan repaints its subject.
constexpr uint32_t kmodFloorViewChanged = 0x60000003;

class TmodFloorView : public TmodStdView, public TObject, public IObserver
{
    SY_CLASS(TmodFloorView, TObject)
public:
    TmodFloorView(TvisView2D& view, TObject* object, int32_t kind);
    ~TmodFloorView() override;

    bool ContainsObject(TObject* object) override;
    void AddObjects() override;
    void UpdateObjects() override;
    std::string GetCaption() override { return "Grundriss"; }
    using TmodStdView::Update;
    // IObserver: the node's messages.
    void Update(TMessage* message) override;
};

class TmodElevationView : public TmodStdView
{
public:
    TmodElevationView(TvisView2D& view, TObject* object, int32_t kind, std::string caption);

    bool ContainsObject(TObject* object) override;
    void AddObjects() override;
    void UpdateObjects() override { Rebuild(2); }
    std::string GetCaption() override { return fCaption; }

protected:
    // Whether the view shows a segment of the wall with this role.
    virtual bool AcceptsRole(const TmodSegmentFacts& facts) const = 0;

private:
    std::string fCaption;
};

class TmodOpeningView : public TmodElevationView
{
public:
    TmodOpeningView(TvisView2D& view, TObject* object, int32_t kind)
        : TmodElevationView(view, object, kind, "Öffnungen")
    {
    }

protected:
    bool AcceptsRole(const TmodSegmentFacts& facts) const override { return facts.VisibleInViews; }
};

class TmodSegmentView : public TmodElevationView
{
public:
    TmodSegmentView(TvisView2D& view, TObject* object, int32_t kind)
        : TmodElevationView(view, object, kind, "Segmente")
    {
    }

protected:
    bool AcceptsRole(const TmodSegmentFacts& facts) const override
    {
        return facts.RoleType == 4 || facts.VisibleInViews;
    }
};

// Shows every brick of the wall, automatic ones too.
class TmodWallView : public TmodElevationView
{
public:
    TmodWallView(TvisView2D& view, TObject* object, int32_t kind)
        : TmodElevationView(view, object, kind, "Wandansicht")
    {
    }

protected:
    bool AcceptsRole(const TmodSegmentFacts& facts) const override
    {
        return facts.RoleType == 5 || facts.VisibleInViews;
    }
};

class TmodViewBuilder : public TvisViewBuilder
{
public:
    TmodViewBuilder(int32_t kind, int32_t priority, bool isDefault, std::string shortCut, int imageIndex)
        : TvisViewBuilder(kind, priority, isDefault), fShortCut(std::move(shortCut)), fImageIndex(imageIndex)
    {
    }
    int GetImageIndex() const override { return fImageIndex; }
    bool HasMenuItem() const override { return true; }
    bool GetShortCut(std::string& shortCut) const override
    {
        shortCut = fShortCut;
        return true;
    }

private:
    std::string fShortCut;
    int fImageIndex;
};

class TmodFloorViewBuilder : public TmodViewBuilder
{
public:
    explicit TmodFloorViewBuilder(int imageIndex) : TmodViewBuilder(kvisFloorView, 1, true, "F5", imageIndex) {}
    std::unique_ptr<TvisObjectView> CreateObjectView(TvisView2D& view, TObject* object) override;
};

class TmodOpeningViewBuilder : public TmodViewBuilder
{
public:
    explicit TmodOpeningViewBuilder(int imageIndex)
        : TmodViewBuilder(kvisOpeningView, 1, false, "F6", imageIndex)
    {
    }
    std::unique_ptr<TvisObjectView> CreateObjectView(TvisView2D& view, TObject* object) override;
    std::string GetCaption() const override { return "Öffnungen"; }
};

class TmodSegmentViewBuilder : public TmodViewBuilder
{
public:
    explicit TmodSegmentViewBuilder(int imageIndex)
        : TmodViewBuilder(kvisSegmentView, 2, false, "F7", imageIndex)
    {
    }
    std::unique_ptr<TvisObjectView> CreateObjectView(TvisView2D& view, TObject* object) override;
    std::string GetCaption() const override { return "Segmente"; }
};

class TmodWallViewBuilder : public TmodViewBuilder
{
public:
    explicit TmodWallViewBuilder(int imageIndex) : TmodViewBuilder(kvisWallView, 3, true, "F8", imageIndex) {}
    std::unique_ptr<TvisObjectView> CreateObjectView(TvisView2D& view, TObject* object) override;
    std::string GetCaption() const override { return "Wandansicht"; }
};

// The pictures of a named image strip, each an encoded 16 x 16 image. The
// platform draws them; the core only hands them to the image list and keeps
// the indices.
using TmodImageStripSource =
    std::function<std::vector<std::vector<uint8_t>>(const std::string& name)>;
// Installs the source (an empty function removes it).
void SetImageStripSource(TmodImageStripSource source);
// Adds the pictures of the strip to the tools' image list and answers the
// index of the first; -1, and nothing added, unless the source gives exactly
// `count` pictures.
int AddImageStrip(const std::string& name, int count);

// Start code: the builders of floors and walls with the four pictures of
// the strip "STDVIEW_BITMAPS" (floor plan, openings, segments, wall view).
void RegisterViewBuilders();
// The same with the images from imageBase on; a negative base: no images.
void RegisterViewBuilders(int imageBase);
// End code: the visibility registry.
void UnregisterViewBuilders();

} // namespace sy
