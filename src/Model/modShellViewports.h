#pragma once
// Shell views draw part of a wall shell with a small plan section through
// the wall and its neighbours. For every object near the shell, a shell-view
// painter registered for the object's exact class is asked whether the
// object touches the shell's box and then draws it through a viewport that
// transforms its geometry into the view and clips it to the viewport's
// polygon. These painters form lists of their own, apart from the painter
// registry, because they work on a viewport instead of a view key.

#include "Utils/utlRtti.h"

#include <memory>
#include <vector>

namespace sy
{

class TgeoEdgeList2D;
class TgeoLine2D;
class TgeoObject2D;
class TgeoOBB2D;
class TgeoPolyLoops2D;
class TgeoPolygon2D;
class TgeoShell2D;
class TgeoShellViewport2D;
class TgeoTransform2D;
class Tv2dViewManager;
class TvisPainterList;
class TvisShellViewport;

// Identifier {4FE8FDEB-F210-4F8A-B1F9-2350435A4D12}: a model object's
// outline as the shell views collect it.
class IvisSectionOutline
{
public:
    static constexpr const char* IID = "{4FE8FDEB-F210-4F8A-B1F9-2350435A4D12}";
    // A new outline, or none.
    virtual std::unique_ptr<TgeoPolygon2D> GetSectionOutline(bool elevation, TgeoShell2D& shell,
                                                             const TgeoTransform2D& transform) = 0;

protected:
    ~IvisSectionOutline() = default;
};

class TvisShellViewPainter : public TObject
{
    SY_CLASS(TvisShellViewPainter, TObject)
public:
    explicit TvisShellViewPainter(const TClassInfo& modelClass) : fModelClass(&modelClass) {}
    TvisShellViewPainter(const TvisShellViewPainter&) = delete;
    TvisShellViewPainter& operator=(const TvisShellViewPainter&) = delete;

    const TClassInfo& ModelClass() const noexcept { return *fModelClass; }
    // first: the object is the view's own (the first of the painted list).
    virtual void Paint(TObject* object, TvisShellViewport& viewport, TObject* owner, bool first) = 0;
    virtual bool Intersects(TObject* object, const TgeoOBB2D& box, const TgeoShellViewport2D& geometry) = 0;

private:
    const TClassInfo* fModelClass;
};

class TvisShellViewPainterList
{
public:
    explicit TvisShellViewPainterList(bool flag) : fFlag(flag) {}
    TvisShellViewPainterList(const TvisShellViewPainterList&) = delete;
    TvisShellViewPainterList& operator=(const TvisShellViewPainterList&) = delete;

    void Add(std::unique_ptr<TvisShellViewPainter> painter) { fPainters.push_back(std::move(painter)); }
    int Count() const noexcept { return static_cast<int>(fPainters.size()); }
    TvisShellViewPainter* GetItem(int index) const;
    // The first painter of exactly the class, or none.
    TvisShellViewPainter* FindPainter(const TClassInfo& modelClass) const;
    bool Flag() const noexcept { return fFlag; }

    // Every painter of each object's exact class whose Intersects holds paints it.
    void PaintAll(const std::vector<TObject*>& objects, const TgeoOBB2D& box, TvisShellViewport& viewport,
                  TObject* owner);
    // The outlines of the objects that offer them, added point by point.
    void CollectOutlines(TgeoPolygon2D& polygon, const std::vector<TObject*>& objects,
                         TgeoShellViewport2D& geometry);

private:
    std::vector<std::unique_ptr<TvisShellViewPainter>> fPainters;
    bool fFlag;
};

// The window through which shell-view painters draw.
class TvisShellViewport
{
public:
    // clip: none, or an empty polygon, means no clipping (a copy is kept).
    TvisShellViewport(Tv2dViewManager& viewManager, TgeoShellViewport2D& geometry, TvisPainterList& painters,
                      const TgeoPolygon2D* clip);
    TvisShellViewport(const TvisShellViewport&) = delete;
    TvisShellViewport& operator=(const TvisShellViewport&) = delete;
    virtual ~TvisShellViewport();

    virtual void TransformObject(TgeoObject2D& object);
    virtual void TransformLine(TgeoLine2D& line);
    virtual void TransformPolygon(TgeoPolygon2D& polygon);
    // The parts of a transformed copy inside the clip polygon.
    virtual std::unique_ptr<TgeoEdgeList2D> ClipLine(const TgeoLine2D& line);
    virtual std::unique_ptr<TgeoPolyLoops2D> ClipPolygon(const TgeoPolygon2D& polygon);
    virtual std::unique_ptr<TgeoPolyLoops2D> ClipLoops(const TgeoPolyLoops2D& loops);

    Tv2dViewManager& ViewManager() const noexcept { return *fViewManager; }
    TgeoShellViewport2D& Geometry() const noexcept { return *fGeometry; }
    TvisPainterList& PainterList() const noexcept { return *fPainters; }
    const TgeoPolygon2D* ClipPolygonArea() const noexcept { return fClip.get(); }
    // What the viewport maps plan (or elevation) coordinates with.
    const TgeoTransform2D& Transform() const noexcept { return *fTransform; }

protected:
    std::unique_ptr<TgeoTransform2D> fTransform;

private:
    Tv2dViewManager* fViewManager;
    TgeoShellViewport2D* fGeometry;
    TvisPainterList* fPainters;
    std::unique_ptr<TgeoPolygon2D> fClip;
};

// The plan section: clipped to the plan polygon and shifted by (0, offset)
// like it. The shift goes into a transformation of the viewport's own; the
// geometry's shared one is left as it was, so painting twice does not shift
// twice and the elevation is never drawn shifted.
class TvisShellTopViewport : public TvisShellViewport
{
public:
    TvisShellTopViewport(Tv2dViewManager& viewManager, TgeoShellViewport2D& geometry, TvisPainterList& painters);
};

class TvisShellElevationViewport : public TvisShellViewport
{
public:
    TvisShellElevationViewport(Tv2dViewManager& viewManager, TgeoShellViewport2D& geometry,
                               TvisPainterList& painters);
};

class TvisShellView
{
public:
    static TvisShellView& Instance();
    static bool Exists() noexcept;
    static void DestroySingleton();

    TvisShellView() = default;
    TvisShellView(const TvisShellView&) = delete;
    TvisShellView& operator=(const TvisShellView&) = delete;
    ~TvisShellView();

    // Empty in this system: painting into an elevation finds no painter.
    TvisShellViewPainterList& ElevationList() noexcept { return fElevation; }
    // Where every registration of the system goes.
    TvisShellViewPainterList& SectionList() noexcept { return fSection; }

    void PaintSection(const std::vector<TObject*>& objects, Tv2dViewManager& viewManager,
                      TgeoShellViewport2D& geometry, TvisPainterList& painters, TObject* owner);
    void PaintElevation(const std::vector<TObject*>& objects, Tv2dViewManager& viewManager,
                        TgeoShellViewport2D& geometry, TvisPainterList& painters, TObject* owner);
    void CollectOutlines(TgeoPolygon2D& polygon, const std::vector<TObject*>& objects,
                         TgeoShellViewport2D& geometry);

private:
    TvisShellViewPainterList fElevation{true};
    TvisShellViewPainterList fSection{false};
};

// Start and end code of the shell views.
void RegisterShellViewports();
void UnregisterShellViewports();

} // namespace sy
