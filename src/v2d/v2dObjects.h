#pragma once
// The display object: the base of everything a view draws (lines, polygons,
// points, grips, texts ...). It knows its owner, draw state, draw level,
// crayon and colour blend, whether it can be picked, and how to draw,
// measure, hit-test, snap and split itself. Also the weak handle of a
// display object, the links between display objects, and the collecting
// list that builders fill.

#include "v2d/v2dNodeStore.h"
#include "v2d/v2dReferences.h"

#include "Geometry2D/geoBase2D.h"
#include "Utils/utlRtti.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sy
{

class Tv2dCanvas;
class Tv2dClipRegion;
class Tv2dAttrib;
class Tv2dAttribNode;
class Tv2dColorBlend;
class Tv2dQueryFilter;
class Tv2dObjectLinks;
class Tv2dList;
class TgeoBoundingBox2D;
class TgeoTransform2D;

// Draw states.
enum : uint8_t
{
    dsNormal = 0,
    dsSelected = 1,
    dsPale = 2,
    dsHighlighted = 3,
    dsHidden = 4
};

// How long a draw may keep an object's dirty bounds
// (Tv2dObject::KeepsDirtyBounds).
enum : uint8_t
{
    dbNotKept = 0,
    dbKeptAlways = 1,
    dbKeptByCanvas = 2
};

// Kind bits of display objects, asked by the queries.
enum : uint16_t
{
    okGrips = 0x0001,
    okPoints = 0x0002,
    okEndPoints = 0x0004,
    okIntersections = 0x0008,
    okCentres = 0x0010,
    okLines = 0x0020,
    okAreas = 0x0040,
    okTexts = 0x0080,
    okPolylines = 0x0100,
    okCircles = 0x0200,
    okPictures = 0x0400
};

class Tv2dObject;

// Weak, counted handle of a display object.
class Tv2dObjectRef
{
public:
    explicit Tv2dObjectRef(Tv2dObject* object) : Object(object) {}
    Tv2dObjectRef(const Tv2dObjectRef&) = delete;
    Tv2dObjectRef& operator=(const Tv2dObjectRef&) = delete;

    int32_t Count = 0;
    Tv2dObject* Object;

    Tv2dObjectRef* AddRef()
    {
        ++Count;
        return this;
    }
    // Count must be above 0; the handle frees itself at the last release.
    void Release();
    bool IsAlive() const { return Object != nullptr; }

private:
    ~Tv2dObjectRef();
};

class Tv2dObjectLinks
{
public:
    Tv2dObjectLinks() = default;
    ~Tv2dObjectLinks() { Clear(); }
    Tv2dObjectLinks(const Tv2dObjectLinks&) = delete;
    Tv2dObjectLinks& operator=(const Tv2dObjectLinks&) = delete;

    void Add(Tv2dObject* object);
    bool Contains(const Tv2dObject* object) const;
    int Count() const { return int(fHandles.size()); }
    Tv2dObjectRef* GetHandle(int index) const;
    Tv2dObject* GetObject(int index) const;
    void Clear();
    void CopyFrom(const Tv2dObjectLinks& links);
    std::unique_ptr<Tv2dObjectLinks> Clone() const;

private:
    std::vector<Tv2dObjectRef*> fHandles;
};

// Made with new like any object, or in a view's store (Tv2dViewManager's
// Make), where it lies beside the nodes that hold it.
class Tv2dObject : public TObject, public Tv2dStoredBlock
{
    SY_CLASS(Tv2dObject, TObject)

public:
    explicit Tv2dObject(bool pickable);
    ~Tv2dObject() override;
    Tv2dObject(const Tv2dObject&) = delete;
    Tv2dObject& operator=(const Tv2dObject&) = delete;

    Tv2dObjectReference* Reference = nullptr; // counted
    uint8_t QueryMark = 0;
    uint32_t Flags = 0;
    Tv2dObjectRef* Handle = nullptr;
    std::unique_ptr<Tv2dObjectLinks> Links;
    uint8_t Exploded = 0;
    std::unique_ptr<Tv2dColorBlend> Blend;
    int32_t PickPriority = -1;
    uint8_t ExplodeFlags = 0;
    bool Pickable;
    TObject* Owner = nullptr;
    Tv2dAttribNode* AttribNode = nullptr; // counted
    int32_t Level = 50;
    uint8_t State = dsNormal;
    TObject* Subject = nullptr;
    // Taken from a counter when the object is made and kept by every copy
    // (Assign), so that copies of one display object can be recognised
    // after the original has been freed and its address reused.
    uint64_t Identity;

    // ------------------------------------------------ virtual operations
    virtual void SetState(uint8_t state) { State = state; }
    virtual int GetAttribVariant() const;
    virtual std::unique_ptr<Tv2dAttrib> CloneAttrib() const;
    // Wraps an attribute of its own in a private node.
    virtual void SetAttrib(std::unique_ptr<Tv2dAttrib> attrib);
    virtual void SetPickable(bool flag) { Pickable = flag; }
    virtual bool IsPickable() const { return Pickable && State != dsHidden && State != dsPale; }
    virtual void SetLevel(int32_t level) { Level = level; }
    virtual int32_t GetLineWidth() const;
    virtual void ApplyAttrib(Tv2dCanvas& canvas);
    virtual void RestoreAttrib(Tv2dCanvas& canvas);
    virtual bool BeginClip(Tv2dCanvas&) { return true; }
    virtual void EndClip(Tv2dCanvas&) {}
    virtual void SetOwner(TObject* owner) { Owner = owner; }
    virtual bool HasExtent() const { return true; }
    virtual bool IsInfinite() const { return false; }
    virtual TgeoQuadrantSet LocatePoint(double x, double y) const;
    virtual double GetDistance(Tv2dCanvas* canvas, double x, double y);
    virtual bool Intersect(Tv2dObject& other, double& x, double& y);
    virtual bool SnapCenter(double& x, double& y);
    virtual bool SnapEndpoint(double& x, double& y);
    virtual bool SnapNearest(double& x, double& y);
    virtual bool CanSnap(uint8_t snapFlags) const;
    virtual bool SnapPerpendicular(double baseX, double baseY, double& x, double& y);
    virtual bool IsInsideBox(const TgeoBoundingBox2D& box, Tv2dCanvas* canvas) = 0;
    virtual bool CrossesBox(const TgeoBoundingBox2D& box, Tv2dCanvas* canvas) = 0;
    virtual bool IntersectsBox(const TgeoBoundingBox2D&) { return true; }
    virtual std::unique_ptr<Tv2dObject> Clone() const = 0;
    virtual void Assign(const Tv2dObject& source);
    virtual void AddBounds(TgeoBoundingBox2D& box, Tv2dCanvas* canvas) = 0;
    virtual void AddDirtyBounds(TgeoBoundingBox2D& box, Tv2dCanvas* canvas) { AddBounds(box, canvas); }
    // Bounds that need no canvas and stay while the object is added to a
    // view (its state and preparation change nothing in them), that are
    // also its dirty bounds on any canvas, on an object with extent
    // (HasExtent): true with them added to an empty box; false, with the
    // box left alone, for every other object. A view measures such an
    // object once for its dirty area and its range entry.
    virtual bool AddFixedBounds(TgeoBoundingBox2D&) const { return false; }
    // How long a screen's draw may keep the dirty bounds it asked of the
    // object while the object stays in its list (see Tv2dObjectList::Draw):
    // dbKeptAlways, they depend on nothing of the canvas nor on the object's
    // state; dbKeptByCanvas, on the canvas's device (its text measurer),
    // font, character set, kind and axis directions only, neither on its
    // scale nor its origin nor the object's state; dbNotKept (any other
    // object): asked again at every draw.
    virtual uint8_t KeepsDirtyBounds(const Tv2dCanvas&) const { return dbNotKept; }
    virtual void AddToClipRegion(Tv2dClipRegion& region, Tv2dCanvas& canvas) = 0;
    virtual void Prepare(Tv2dCanvas&) {}
    virtual void Paint(Tv2dCanvas& canvas);
    virtual void Draw(Tv2dCanvas& canvas) = 0;
    virtual void DrawOutline(Tv2dCanvas& canvas) = 0;
    virtual void Explode(Tv2dList&, uint8_t) {}
    virtual void Transform(const TgeoTransform2D& transformation) = 0;
    virtual void SetAttribNode(Tv2dAttribNode* node);
    virtual void SetCrayon(const std::string& name);
    virtual void ReleaseAttrib();
    virtual bool MatchesKind(uint16_t) const { return IsPickable(); }
    virtual bool AcceptedBy(const Tv2dQueryFilter& filter) const;
    virtual void Hide() { SetState(dsHidden); }
    virtual void SetPale() { State = dsPale; }
    virtual void SetNormal() { SetState(dsNormal); }
    virtual void Select() { SetState(dsSelected); }
    virtual void Highlight() { SetState(dsHighlighted); }
    virtual bool IsVisible() const { return Exploded == 0 && State != dsHidden; }
    // 0 point-like, 1 line-like, 2 areas and texts.
    virtual int GetDimension() const = 0;

    // ------------------------------------------------ other operations
    int32_t GetPickRank() const { return PickPriority >= 0 ? PickPriority : Level; }
    void SetPickPriority(int32_t value) { PickPriority = value; }
    uint32_t GetReferenceFlags() const;
    Iv2dReference* GetReferencedObject() const;
    void SetReferencedObject(TObject* object);
    Tv2dColorBlend& GetColorBlend();
    // With a blend of its own, a copy of the given one is chained in front
    // of it; otherwise the given blend (or none) becomes the object's.
    void SetColorBlend(std::unique_ptr<Tv2dColorBlend> blend);
    Tv2dObjectRef* GetRef();
    Tv2dObjectLinks& GetLinks();
    static void LinkObjects(Tv2dObject& a, Tv2dObject& b);
    void SetExploded(uint8_t flag)
    {
        if (flag)
            Exploded = flag;
    }
    void SetExplodeFlags(uint8_t flags) { ExplodeFlags = flags; }
    bool IsMarked() const { return QueryMark != 0; }
    void Mark() { QueryMark = 1; }
    void Unmark() { QueryMark = 0; }
    Tv2dAttrib* GetAttrib() const;
};

// The collecting list that builders fill with new display objects.
class Tv2dList
{
public:
    Tv2dList() = default;
    virtual ~Tv2dList() { Clear(); }
    Tv2dList(const Tv2dList&) = delete;
    Tv2dList& operator=(const Tv2dList&) = delete;

    virtual void Add(std::unique_ptr<Tv2dObject> object) { Append(std::move(object)); }
    virtual void Prepend(std::unique_ptr<Tv2dObject> object);
    virtual void Append(std::unique_ptr<Tv2dObject> object);

    void First() { fCursor = 0; }
    void Next()
    {
        if (!Eof())
            ++fCursor;
    }
    bool Eof() const { return fCursor >= fItems.size(); }
    Tv2dObject* Current() const { return Eof() ? nullptr : fItems[fCursor].get(); }
    std::unique_ptr<Tv2dObject> Extract();
    int Count()
    {
        First();
        return int(fItems.size());
    }
    // Drops the nodes. Objects are handed on with Extract; one still in the
    // list goes with its node, so that nothing leaks.
    void Clear();
    void FreeAll() { fItems.clear(); }

protected:
    std::vector<std::unique_ptr<Tv2dObject>> fItems;
    size_t fCursor = 0;
};

} // namespace sy
