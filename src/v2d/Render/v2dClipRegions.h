#pragma once
// Device clipping built from world boxes and polygons: a region is a chain
// of loops, each combined with the region so far by a region operation
// (1 and, 2 or, 3 xor, 4 difference, 5 replace), selected into the canvas.
// One clipping registry knows the active region of each canvas.

#include "v2d/Render/v2dDevice.h"

#include <memory>
#include <vector>

namespace sy
{

class Tv2dCanvas;
class TgeoBoundingBox2D;
class TgeoPolygon2D;
class TgeoLine2D;
class Tv2dClipping;

class Tv2dClipLoop
{
public:
    explicit Tv2dClipLoop(int32_t mode) : Mode(mode) {}
    virtual ~Tv2dClipLoop() = default;
    int32_t Mode;
    // Combines the loop with the canvas's clip region by `mode`; false when
    // the device could not make the region.
    virtual bool Apply(Tv2dCanvas& canvas, int32_t mode) const = 0;
};

class Tv2dPolyClipLoop : public Tv2dClipLoop
{
public:
    Tv2dPolyClipLoop(std::unique_ptr<TgeoPolygon2D> polygon, int32_t mode);
    ~Tv2dPolyClipLoop() override;
    std::unique_ptr<TgeoPolygon2D> Polygon;
    bool Apply(Tv2dCanvas& canvas, int32_t mode) const override;
};

class Tv2dClipBox : public Tv2dClipLoop
{
public:
    Tv2dClipBox(const TgeoBoundingBox2D& box, int32_t mode);
    ~Tv2dClipBox() override;
    std::unique_ptr<TgeoBoundingBox2D> Box;
    bool Apply(Tv2dCanvas& canvas, int32_t mode) const override;
};

class Tv2dClipPath
{
public:
    void AddBox(const TgeoBoundingBox2D& box, int32_t mode);
    void AddPolygon(std::unique_ptr<TgeoPolygon2D> polygon, int32_t mode);
    void Clear() { fLoops.clear(); }
    void RemoveLast()
    {
        if (!fLoops.empty())
            fLoops.pop_back();
    }
    bool IsEmpty() const { return fLoops.empty(); }
    int Count() const { return int(fLoops.size()); }
    // The first loop always replaces; the next loop is applied only while
    // the previous ones succeeded.
    bool Apply(Tv2dCanvas& canvas) const;

private:
    std::vector<std::unique_ptr<Tv2dClipLoop>> fLoops;
};

class Tv2dClipRegion
{
public:
    // A region of the clipping (owner) frees itself at its outermost End.
    explicit Tv2dClipRegion(Tv2dClipping* owner = nullptr);
    ~Tv2dClipRegion();
    Tv2dClipRegion(const Tv2dClipRegion&) = delete;
    Tv2dClipRegion& operator=(const Tv2dClipRegion&) = delete;

    Tv2dClipping* Owner;
    int32_t Depth = 0;
    Tv2dClipRegion* Next = nullptr;
    bool Valid = false;
    Tv2dCanvas* Canvas = nullptr;
    Tv2dClipPath Path;

    void Begin(Tv2dCanvas& canvas);
    void End();
    bool IsActive() const { return Depth > 0; }
    void AddBox(const TgeoBoundingBox2D& box, int32_t mode);
    void AddBoxXY(int32_t mode, double x1, double y1, double x2, double y2);
    void AddPolygonWithBands(const TgeoPolygon2D& polygon, int32_t mode, double bandWidth);
    void AddEdgeBand(const TgeoLine2D& line, int32_t mode, double bandWidth);
    void Apply();
    void Reset();
    void RemoveLast();
};

class Tv2dClipping
{
public:
    Tv2dClipping() = default;
    ~Tv2dClipping();
    Tv2dClipping(const Tv2dClipping&) = delete;
    Tv2dClipping& operator=(const Tv2dClipping&) = delete;

    static Tv2dClipping& Instance();
    static bool Exists() noexcept;
    static void ReleaseInstance();
    void Destroy();

    Tv2dClipRegion* First = nullptr;

    void Register(Tv2dClipRegion& region);
    void Unregister(Tv2dClipRegion& region);
    // The active region of the canvas, begun once more for this user (so
    // that the user's End only undoes its own Begin); or a new region of
    // the clipping begun on the canvas. Either way the caller calls End.
    Tv2dClipRegion& RegionFor(Tv2dCanvas& canvas);
    // Frees a region the clipping created.
    void FreeRegion(Tv2dClipRegion& region);
    int OwnedCount() const { return int(fOwned.size()); }

private:
    std::vector<std::unique_ptr<Tv2dClipRegion>> fOwned;
};

} // namespace sy
