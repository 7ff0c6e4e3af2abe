#pragma once
// Merging many polygons into few loops, polygons with holes and meshes of
// them built from outer loops and hole loops.

#include "Geometry2D/geoOBB2D.h"
#include "Geometry2D/geoPolyLoops2D.h"

#include <memory>
#include <vector>

namespace sy
{

class TgeoBSPTree2D;

class TgeoUnionLoop2D
{
public:
    // Takes both over; the polygon is normalised and the box grown by 1e-6.
    TgeoUnionLoop2D(std::unique_ptr<TgeoPolygon2D> Polygon, std::unique_ptr<TgeoOBB2D> Box);
    static std::unique_ptr<TgeoUnionLoop2D> CreateFitted(const TgeoPolygon2D& Polygon);
    bool Overlaps(const TgeoUnionLoop2D& Other) const;
    std::unique_ptr<TgeoUnionLoop2D> UniteWith(const TgeoUnionLoop2D& Other, double Tol) const;
    std::unique_ptr<TgeoPolygon2D> ReleasePolygon();
    const TgeoPolygon2D* GetPolygon() const { return fPolygon.get(); }
    const TgeoOBB2D* GetBox() const { return fBox.get(); }

private:
    std::unique_ptr<TgeoPolygon2D> fPolygon;
    std::unique_ptr<TgeoOBB2D> fBox;
};

class TgeoPolyUnion2D
{
public:
    void Clear() { fItems.clear(); }
    int GetCount() const { return static_cast<int>(fItems.size()); }
    TgeoUnionLoop2D* GetItem(int Index) const
    {
        return Index < 0 || Index >= GetCount() ? nullptr : fItems[static_cast<size_t>(Index)].get();
    }
    void AddPolygon(const TgeoPolygon2D& Polygon);
    // Merges pairwise while pairs unite into one loop; the list is empty afterwards.
    std::unique_ptr<TgeoPolyLoops2D> Unite(double Tol);

private:
    std::vector<std::unique_ptr<TgeoUnionLoop2D>> fItems;
};

class TgeoPolyHoles2D
{
public:
    TgeoPolyHoles2D();
    TgeoPolyHoles2D(const TgeoPolyHoles2D&) = delete;
    TgeoPolyHoles2D& operator=(const TgeoPolyHoles2D&) = delete;
    ~TgeoPolyHoles2D();

    TgeoPolygon2D Outer;
    TgeoPolyLoops2D Holes;

    void Assign(const TgeoPolyHoles2D& Other);
    int GetHoleCount() const { return Holes.GetCount(); }
    TgeoPolygon2D* GetHole(int Index) const { return Holes.GetLoop(Index); }
    double GetArea() const;
    void Transform(const TgeoTransform2D& T);
    bool ContainsXY(double X, double Y, double Tol) const;
    bool Contains(double X, double Y, double Tol) const { return ContainsXY(X, Y, Tol); }
    // Inside the outer loop and outside all holes becomes the tree's +1 side.
    void InsertIntoTree(TgeoBSPTree2D& Tree) const;
    void AddToTree(TgeoBSPTree2D& Tree) const { InsertIntoTree(Tree); }
    // One loop drawing the area with its holes (keyhole bridges).
    std::unique_ptr<TgeoPolygon2D> CreateOutline() const;
    std::unique_ptr<TgeoPolygon2D> CreateJoinedPolygon() const { return CreateOutline(); }
    void FillOutline(TgeoPolygon2D& Polygon) const;
};

class TgeoPolyHolesMesh2D
{
public:
    void Clear() { fItems.clear(); }
    void Add(std::unique_ptr<TgeoPolyHoles2D> Item) { fItems.push_back(std::move(Item)); }
    int GetCount() const { return static_cast<int>(fItems.size()); }
    int Count() const { return GetCount(); }
    bool IsEmpty() const { return fItems.empty(); }
    TgeoPolyHoles2D* GetItem(int Index) const
    {
        return Index < 0 || Index >= GetCount() ? nullptr : fItems[static_cast<size_t>(Index)].get();
    }
    TgeoPolyHoles2D* GetFirstItem() const { return GetItem(0); }
    double GetArea() const;
    // Normalises both loop sets in place (the caller's objects change).
    void Build(TgeoPolyLoops2D& Loops, TgeoPolyLoops2D& Holes, double Tol);

private:
    std::vector<std::unique_ptr<TgeoPolyHoles2D>> fItems;
};

} // namespace sy
