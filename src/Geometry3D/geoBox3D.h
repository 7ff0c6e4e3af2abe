#pragma once
// The axis-parallel extent of a 3D scene, and the cut segments that clipping
// a mesh by a plane leaves on the plane, from which the cap of the cut is
// chained.

#include "Geometry3D/geoPrimitives3D.h"
#include "Utils/utlRtti.h"

#include <memory>
#include <vector>

namespace sy
{

class TgeoBoundingBox3D : public TObject
{
    SY_CLASS(TgeoBoundingBox3D, TObject)
public:
    // Empty: minima 1e10, maxima -1e10.
    TgeoBoundingBox3D() { Clear(); }

    double MinX, MaxX, MinY, MaxY, MinZ, MaxZ;

    void Clear();
    void IncludeXYZ(double x, double y, double z);
    double GetSizeX() const;
    double GetSizeY() const;
    double GetSizeZ() const;
    double GetCenterX() const { return (MinX + MaxX) / 2; }
    double GetCenterY() const { return (MinY + MaxY) / 2; }
    double GetCenterZ() const { return (MinZ + MaxZ) / 2; }
    double GetDiagonal() const;
};

class TgeoSection3D : public TObject
{
    SY_CLASS(TgeoSection3D, TObject)
public:
    TgeoSection3D(const TgeoPoint3D& start, int tag, const TgeoPoint3D& end);

    int Tag;
    bool Used = false;
    std::unique_ptr<TgeoPoint3D> Start;
    std::unique_ptr<TgeoPoint3D> End;

    void SetPoints(const TgeoPoint3D& start, const TgeoPoint3D& end);
    void MarkUsed() { Used = true; }
    // The same end points, in either direction.
    bool IsSame(const TgeoSection3D& section, double tolerance) const;
};

// A list of sections that owns them or not, as chosen at creation.
class TgeoSectionList3D : public TObject
{
    SY_CLASS(TgeoSectionList3D, TObject)
public:
    explicit TgeoSectionList3D(bool ownsSections) : fOwns(ownsSections) {}
    TgeoSectionList3D(const TgeoSectionList3D&) = delete;
    TgeoSectionList3D& operator=(const TgeoSectionList3D&) = delete;

    // Appends the section unless the list holds the same one. An owning list
    // takes the section and frees a refused one; a list that does not own its
    // sections takes a plain pointer and leaves a refused one to the caller.
    bool AddUnique(std::unique_ptr<TgeoSection3D> section, double tolerance);
    bool AddUnique(TgeoSection3D* section, double tolerance);
    int Count() const { return static_cast<int>(fItems.size()); }
    bool IsEmpty() const { return fItems.empty(); }
    TgeoSection3D* GetSection(int index) const { return fItems.at(static_cast<size_t>(index)).Section; }
    TgeoSection3D* GetFirst() const { return fItems.empty() ? nullptr : fItems.front().Section; }
    // Removes every used section, freeing it when the list owns it.
    void RemoveUsed();

private:
    struct TEntry
    {
        TgeoSection3D* Section;
        std::unique_ptr<TgeoSection3D> Owned; // set when the list owns it
    };
    bool Contains(const TgeoSection3D& section, double tolerance) const;

    bool fOwns;
    std::vector<TEntry> fItems;
};

} // namespace sy
