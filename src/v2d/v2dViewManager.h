#pragma once
// The scene of one 2D view: every display object shown on one canvas in
// drawing order, the groups by owner, the layers, the range index for
// picking, the transformations applied to added objects and the colour
// blends. Painters add objects inside BeginUpdate/EndUpdate; the outermost
// EndUpdate redraws only what the bracket touched.

#include "v2d/v2dGroups.h"
#include "v2d/v2dRange.h"
#include "v2d/v2dViewLists.h"

#include "v2d/Attribs/v2dColors.h"
#include "v2d/Render/v2dClipRegions.h"

#include "Geometry2D/geoBoundingBox2D.h"
#include "Geometry2D/geoTransform2D.h"

#include <memory>
#include <span>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace sy
{

class Tv2dCanvas;
class Tv2dObject;
class Tv2dQuery;

class Tv2dViewManager
{
public:
    Tv2dViewManager(Tv2dCanvas& canvas, bool keepIndex, bool pushIdentity, int32_t slotCount);
    static std::unique_ptr<Tv2dViewManager> CreateForScreen(Tv2dCanvas& canvas);
    static std::unique_ptr<Tv2dViewManager> CreateForPrint(Tv2dCanvas& canvas);
    ~Tv2dViewManager();
    Tv2dViewManager(const Tv2dViewManager&) = delete;
    Tv2dViewManager& operator=(const Tv2dViewManager&) = delete;

private:
    // First: released after everything that holds nodes from it.
    Tv2dNodeStoreHandle fNodeStore;

public:
    uint8_t RedrawMode = 4;
    int32_t UpdateCount = 0;
    Tv2dRange Range;
    TgeoBoundingBox2D BoundsBox;
    Tv2dGroupList Groups;
    Tv2dClipRegion ClipRegion;
    Tv2dCanvas* Canvas;
    TgeoTransformStack2D Transforms;
    uint8_t DefaultRedrawMode = 4;
    TgeoBoundingBox2D DirtyBox;
    bool Changed = false;
    Tv2dDisplayList DisplayList;
    Tv2dVisibility Visibility;
    int32_t DefaultViewList = 0;
    bool IgnoreSelection = false;
    std::unique_ptr<Tv2dColorBlender> Blender;

    // Where the view makes the nodes of its objects.
    const Tv2dNodeStore& NodeStore() const { return *fNodeStore.Get(); }

    // A display object made in the view's store, where the nodes that hold
    // it will lie beside it: what a painter makes for this view (a rebuild
    // makes them by the hundred thousand). It is freed like any other, also
    // when it is never added or outlives the view.
    template <class T, class... A> std::unique_ptr<T> Make(A&&... args)
    {
        static_assert(std::is_base_of_v<Tv2dObject, T>);
        return std::unique_ptr<T>(new (fNodeStore.Get()) T(std::forward<A>(args)...));
    }
    // About this many objects with extent are coming (a painter that knows
    // its count says so first): the range index takes room for them at once.
    void Reserve(size_t count) { Range.Reserve(count); }

    int AddViewList(int32_t slotCount, bool buffered) { return DisplayList.AddViewList(slotCount, buffered); }

    // Adding display objects; the manager owns them from then on.
    Tv2dObjectNode* AddObject(std::unique_ptr<Tv2dObject> obj, TObject* owner, const std::string& crayon,
                              uint8_t snapFlags, int viewList);
    // A run of objects of one owner with one crayon, snap flags and view
    // list, each at its own level, added as that many AddObject calls in
    // the order given would add them; what cannot differ between them (the
    // crayon, the transformation, the list, the layer, the group) is looked
    // up once. A painter that makes such objects by the thousand (the lines
    // of a drawing) hands them over so. The objects added leave the span;
    // when adding throws, the ones not yet added stay in it.
    void AddObjects(std::span<std::unique_ptr<Tv2dObject>> objects, TObject* owner, const std::string& crayon,
                    uint8_t snapFlags, int viewList);
    Tv2dObjectNode* AddObjectOnTop(std::unique_ptr<Tv2dObject> obj, TObject* owner, const std::string& crayon,
                                   uint8_t snapFlags, int viewList);
    Tv2dObjectNode* AddObjectAtBottom(std::unique_ptr<Tv2dObject> obj, TObject* owner,
                                      const std::string& crayon, uint8_t snapFlags, int viewList);
    Tv2dObjectNode* AddSelectionObject(std::unique_ptr<Tv2dObject> obj, TObject* owner,
                                       const std::string& crayon, int32_t level, int viewList,
                                       int32_t pickPriority);
    Tv2dObjectNode* AddInvisibleObject(std::unique_ptr<Tv2dObject> obj, TObject* owner, int viewList);

    // Owners, layers and redraw
    void SelectOwner(TObject* owner);
    void DeselectOwner(TObject* owner) { SetOwnerNormal(owner); }
    void SetOwnerNormal(TObject* owner);
    void PaleOwner(TObject* owner);
    void HideOwner(TObject* owner);
    void HighlightOwner(TObject* owner);
    void DeleteOwner(TObject* owner);
    void RemoveOwner(TObject* owner) { DeleteOwner(owner); }
    void SetCurrentLayer(const std::string& name) { Visibility.SetCurrent(name); }
    void ClearCurrentLayer() { Visibility.ClearCurrent(); }
    void ShowLayer(const std::string& name) { SetLayerState(name, 0); }
    void LockLayer(const std::string& name) { SetLayerState(name, 2); }
    void HideLayer(const std::string& name) { SetLayerState(name, 4); }
    void BeginUpdate(uint8_t mode = 0, bool rebuildIndex = false);
    void EndUpdate(Tv2dCanvas* canvas = nullptr, bool clipToBounds = false);
    bool IsUpdating() const { return UpdateCount > 0; }
    void Redraw(Tv2dCanvas* canvas, uint8_t mode, bool clipToBounds);
    void RedrawUnlessUpdating(Tv2dCanvas* canvas, uint8_t mode, bool clipToBounds);
    void Invalidate(bool eraseBackground);
    void Clear();
    bool IsEmpty() const { return Groups.IsEmpty(); }
    // Grips, gap markers and the like appear only on a selected owner: a view
    // that never selects (print, preview, paper) has no use for them.
    bool ShowsHandles() const { return !IgnoreSelection; }

    // Geometry and queries
    std::unique_ptr<TgeoBoundingBox2D> GetBounds(Tv2dCanvas* canvas, bool withoutCanvas);
    std::unique_ptr<TgeoBoundingBox2D> GetBoundsAtScale(double scale);
    std::unique_ptr<TgeoBoundingBoxList2D> GetBoundsList(Tv2dCanvas* canvas);
    // The box of each shown object, measured on the canvas (the view's own
    // when none): what GetBounds unites, one by one.
    std::unique_ptr<TgeoBoundingBoxList2D> GetShownBoundsList(Tv2dCanvas* canvas);
    void ZoomToExtents(const Tv2dDeviceRect& viewportRect, const TgeoBoundingBox2D* box);
    void RunQuery(Tv2dQuery& query);
    // The same query over every object of the view lists and the invisible
    // list, without the range index: the reference the index is measured
    // and checked against.
    void RunQueryBruteForce(Tv2dQuery& query);
    std::unique_ptr<Tv2dDeviceBitmap> RenderRect(const Tv2dDeviceRect& rect, int32_t& left, int32_t& top,
                                                 bool clipToViewport, bool directBuffered);

    // Transforms and blends
    void PushTransform(const TgeoTransform2D& transform) { Transforms.Push(transform); }
    void PopTransform() { Transforms.Pop(); }
    TgeoTransform2D* GetTransform() const { return Transforms.Top(); }
    bool HasTransform() const { return !Transforms.IsEmpty(); }
    void TransformAll();
    void UntransformAll();
    void PushColorBlend(std::unique_ptr<Tv2dColorBlend> blend);
    void PopColorBlend();

    // Range index control
    void SuspendRange(bool keep);
    void ResumeRange();
    void ResetDefaultViewList() { DefaultViewList = 0; }

private:
    enum class TAddKind
    {
        ByLevel,
        OnTop,
        AtBottom
    };
    Tv2dObjectNode* Add(std::unique_ptr<Tv2dObject> obj, TObject* owner, const std::string& crayon,
                        uint8_t snapFlags, int viewList, TAddKind kind);
    void PrepareAdd(Tv2dObject& obj, TObject* owner, const std::string& crayon, bool withCrayon);
    int ResolveViewList(int viewList) const { return viewList == -1 ? DefaultViewList : viewList; }
    void Register(Tv2dObject& obj);
    void Register(Tv2dListInterface& set);
    // The dirty bounds of one changed object: into the union and, while
    // the bracket has changed few objects, as a part of its own.
    // fixed: the object's fixed bounds (AddFixedBounds), when it has them.
    void AddDirty(Tv2dObject& obj, const TgeoBoundingBox2D* fixed = nullptr);
    void MarkListsDirty(Tv2dGroup& group);
    void Raise(Tv2dGroup& group);
    // The raised objects of the group back to their places in their levels.
    void Lower(Tv2dGroup& group);
    // The order of a new object of the owner in the level of the list: the
    // next place of a former object of the owner there when it was deleted
    // in the open bracket (a repaint), else a new place after all.
    uint32_t OrderFor(const TObject* owner, int viewList, int32_t level);
    // The places of the objects of an owner deleted in the open bracket.
    void KeepPlaces(const Tv2dGroup& group);
    void SetLayerState(const std::string& name, uint8_t state);
    void RedrawMode1(Tv2dCanvas& canvas, bool clipToBounds);
    void RedrawMode2(Tv2dCanvas& canvas, bool clipToBounds);
    void RedrawMode3(Tv2dCanvas& canvas);
    void RedrawMode4(Tv2dCanvas& canvas);
    void ApplyToAll(const TgeoTransform2D& transformation);

    // The lists below the top one (where tools add their feedback), drawn
    // on the whole viewport and kept while nothing below the top list
    // changes: a redraw of what only the feedback touched copies them
    // instead of walking every object under the dirty rectangle.
    struct TUnderKey
    {
        double XSign = 0, YSign = 0, OffsetX = 0, OffsetY = 0, Scale = 0;
        Tv2dDeviceRect Viewport;
        Tv2dDeviceBrush Brush;
        TColorRef Background = 0, Outline = 0;
        friend bool operator==(const TUnderKey&, const TUnderKey&) = default;
    };
    static TUnderKey UnderKeyOf(const Tv2dCanvas& canvas);
    // A change to the list with this index (-1: to any).
    void Touch(int viewList);
    void Touch(Tv2dListInterface& set);
    // Whether a redraw may copy the lists below the top one from the kept
    // picture (made or remade here as needed).
    bool KeepUnderPicture(Tv2dCanvas& canvas);
    // Draws the part (bitmap pixels of a picture of the whole viewport) as a
    // redraw of everything would; nullptr when no picture can be made.
    Tv2dDeviceBitmap* RenderParts(Tv2dCanvas& canvas, const std::vector<Tv2dDeviceRect>& parts);
    // The device rectangles a partial redraw draws: one per changed object
    // (overlapping ones joined where that adds little), or the one
    // rectangle around them all when there were too many or they cover
    // more than half the view.
    std::vector<Tv2dDeviceRect> DirtyParts(const Tv2dCanvas& canvas) const;
    // Changed objects past which a bracket redraws the union of their
    // bounds only.
    static constexpr size_t kMaxDirtyParts = 16;
    std::vector<TgeoBoundingBox2D> fDirtyParts;
    bool fTooManyParts = false;
    // Device pixels the parts cover (overlaps counted twice).
    double fPartsArea = 0;
    // The parts (or, past their number, their union) cover more than half
    // the view: the bracket ends in a whole redraw, and the bounds of
    // further objects need not be taken (a rebuild of the view adds every
    // object in one bracket).
    bool fWholeView = false;
    // Device pixels of the view the box covers with the redraw's margin.
    double AreaOnView(const TgeoBoundingBox2D& box) const;
    bool MoreThanHalfTheView(double area) const;
    void ResetDirty();
    struct TPlace
    {
        int32_t ViewList;
        int32_t Level;
        uint32_t Order;
    };
    // By owner, in order; forgotten at the end of the bracket.
    std::unordered_map<const TObject*, std::vector<TPlace>> fVacated;
    uint32_t fLastOrder = 0;
    std::unique_ptr<Tv2dDeviceBitmap> fScratch;
    std::unique_ptr<Tv2dDeviceBitmap> fUnder;
    TUnderKey fUnderKey;
    // Something below the top list changed since the last redraw.
    bool fBelowTopTouched = true;
    // Redraws in a row of what only the top list changed: the picture is
    // made at the second, so that feedback between changes below (a hover
    // that highlights as it goes) never pays for a whole picture.
    int fQuietRedraws = 0;

public:
    // For tests: whether the lists below the top one are kept as a picture.
    bool HoldsUnderPicture() const noexcept { return fUnder != nullptr; }
};

} // namespace sy
