#pragma once
// Relation polygons: a polygon borrowed from another model object. The
// polygon keeps a weak reference to its source, asks it for its polygon of
// a kind whenever the polygon is needed, and expresses it in the coordinate
// system a second object supplies. Dimensions measure the vertices of such
// polygons, so that they follow the walls, openings and layers they measure.
//
// Flags are kept for the owner; the dimensions read them as: 1 the vertices
// are measured, 2 points on it are re-fitted by vertex and edge recipes, 4 by
// moving recipes, 8 ignored by association rules.

#include "Persistence/spFilers.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace sy
{

class TgeoPointList2D;
class TgeoPolygon2D;
class TgeoSystem2D;
class TspBlockWriter;
class TspRelocationTable;
class TspWriter;
class TwObject;
class TwReference;

enum : int32_t
{
    relPolyMeasured = 1,
    relPolyVertexRecipes = 2,
    relPolyMoveRecipes = 4,
    relPolyIgnoredByRules = 8
};

class TrelPolygon2D : public TObject
{
    SY_CLASS(TrelPolygon2D, TObject)
public:
    // References are taken only of model objects (TwObject).
    TrelPolygon2D(TObject* source = nullptr, int32_t direction = 0, TObject* systemSource = nullptr,
                  int32_t flags = 0, uint32_t kind = 0);
    ~TrelPolygon2D() override;
    TrelPolygon2D(const TrelPolygon2D&) = delete;
    TrelPolygon2D& operator=(const TrelPolygon2D&) = delete;

    // Asks the source for its polygon of Kind and brings it into the
    // direction's coordinates; without source, interface or polygon the
    // current polygon stays.
    virtual void UpdatePolygon();
    // The system source's system, or the global system without one.
    virtual void UpdateSystem();
    virtual std::unique_ptr<TrelPolygon2D> Clone() const;
    virtual void Assign(const TrelPolygon2D& source);
    // Each live reference goes to the object the table maps it to (none when
    // that is no model object).
    virtual void Relocate(const TspRelocationTable& table);

    TwObject* GetSource() const;
    TwObject* GetSystemSource() const;
    void SetSource(TObject* source);
    void SetSystemSource(TObject* source);
    const TgeoSystem2D& GetSystem();
    const TgeoPolygon2D& GetPolygon();
    // The polygon as it is now, without asking the source.
    const TgeoPolygon2D& CurrentPolygon() const { return *fPolygon; }
    TgeoPolygon2D& PolygonSlot() { return *fPolygon; }
    TgeoSystem2D& SystemSlot() { return *fSystem; }
    bool IsEmpty();
    // Every vertex of the updated polygon not yet in the list (1e-6).
    bool AddVerticesTo(TgeoPointList2D& list);
    bool HasFlag(int32_t flag) const noexcept { return (Flags & flag) != 0; }

    uint32_t Kind = 0;
    int32_t Direction = 0;
    int32_t Flags = 0;

protected:
    void ReplacePolygon(std::unique_ptr<TgeoPolygon2D> polygon);

private:
    TwReference* fSource = nullptr;
    TwReference* fSystemSource = nullptr;
    std::unique_ptr<TgeoSystem2D> fSystem;
    std::unique_ptr<TgeoPolygon2D> fPolygon;
};

class TrelPolygon2DList
{
public:
    explicit TrelPolygon2DList(bool ownsItems) : fOwnsItems(ownsItems) {}
    ~TrelPolygon2DList();
    TrelPolygon2DList(const TrelPolygon2DList&) = delete;
    TrelPolygon2DList& operator=(const TrelPolygon2DList&) = delete;

    bool OwnsItems() const noexcept { return fOwnsItems; }
    // An owning list takes the polygon.
    void Add(TrelPolygon2D* polygon);
    void Add(std::unique_ptr<TrelPolygon2D> polygon) { Add(polygon.release()); }
    void Clear();
    // Clears, then holds a clone of each polygon of the other list.
    void Assign(const TrelPolygon2DList& other);
    int Count() const noexcept { return static_cast<int>(fItems.size()); }
    TrelPolygon2D* GetItem(int index) const;
    bool AllEmpty() const;
    bool Contains(const TrelPolygon2D* polygon) const;
    // An owning list adopts every polygon the block names (one named
    // elsewhere already is refused); a polygon of another class makes the
    // answer false, reading goes on.
    bool ReadReferences(TspRefBlock& block, const TObject* owner);
    void Relocate(const TspRelocationTable& table);
    // Frees every polygon whose source is the object, keeps the others in order.
    void RemoveSource(const TObject* object);
    void WriteReferences(uint32_t tag, uint32_t kind, TspBlockWriter& writer) const;
    void WriteObjects(TspWriter& writer) const;

private:
    void Free(TrelPolygon2D* polygon);
    std::vector<TrelPolygon2D*> fItems;
    bool fOwnsItems;
};

// The filer of "REL_POLYGON2D"; descendants' filers hang below it.
class TrelPolygon2DReader : public TspObjectReader
{
    SY_CLASS(TrelPolygon2DReader, TspObjectReader)
public:
    TrelPolygon2DReader() : TspObjectReader(TrelPolygon2D::StaticClass(), "REL_POLYGON2D", 1, 1) {}
    // the filers of derived polygons hang below this one
    using TspObjectReader::TspObjectReader;
    std::unique_ptr<TObject> CreateInstance(const TspClassBlock& block) override;
    bool ReadData(TspDataBlock& block, TObject* object) override;
    bool ReadReferences(TspRefBlock& block, TObject* object) override;
};

class TrelPolygon2DWriter : public TspObjectWriter
{
    SY_CLASS(TrelPolygon2DWriter, TspObjectWriter)
public:
    TrelPolygon2DWriter() : TspObjectWriter(TrelPolygon2D::StaticClass(), "REL_POLYGON2D", 1, 1) {}
    using TspObjectWriter::TspObjectWriter;
    void Write(TObject* object) override;
};

void RegisterRelationPolygons(TspFilerHierarchy& hierarchy);

} // namespace sy
