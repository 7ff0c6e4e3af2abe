#pragma once
// Brick attributes: information bound to a brick's outline and material
// (joint profiles, loads, cut positions), one of each kind per brick, kept in
// the brick's list sorted by priority. The list hands every change of the
// brick to each attribute and drops the ones that cannot follow it.

#include "Persistence/spAdoption.h"
#include "Persistence/spFilers.h"
#include "Persistence/spManagedObjects.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace sy
{

class TsgmRigidSolid;
class TgeoSystem2D;
class TgeoLine2D;
class TgeoPolygon2D;
class TspBlockWriter;
class TspRefBlock;

class TsgmBrickAttrib : public TManagedObject
{
    SY_CLASS(TsgmBrickAttrib, TManagedObject)
public:
    TsgmBrickAttrib() = default;
    explicit TsgmBrickAttrib(int32_t id) : ID(id) {}

    virtual void SetOwner(TsgmRigidSolid* owner) { fOwner = owner; }
    // Same kind; the tolerance is for the lengths a kind compares.
    virtual bool IsEqual(const TsgmBrickAttrib& other, double tolerance) const;
    // A copy of the same class and content, without owner.
    virtual std::unique_ptr<TsgmBrickAttrib> Clone() const = 0;
    // The change operations answer whether the attribute is still valid; an
    // invalid one is dropped from its list.
    virtual bool Move(double, double, double) { return true; }
    virtual bool Rotate(double, double, double) { return true; }
    virtual bool Transform(const TgeoSystem2D&) { return true; }
    virtual bool MirrorAt(const TgeoLine2D&) { return true; }
    virtual bool Refit(TsgmRigidSolid&) { return true; }
    virtual bool OutlineChanged(const TgeoPolygon2D&) { return true; }
    virtual bool MaterialChanged() { return true; }
    // Lets a kind shape the outline a painter is about to draw.
    virtual void ShapePlanOutline(TgeoPolygon2D&) {}
    virtual void ShapeElevationOutline(TgeoPolygon2D&, bool) {}
    virtual int GetPriority() const { return 0; }
    virtual void MoveHandle(int, double, double) {}

    TsgmRigidSolid* GetOwner() const noexcept { return fOwner; }

    int32_t ID = 0;

private:
    TsgmRigidSolid* fOwner = nullptr;
};

// The attributes of one brick, owned; one per ID, by ascending priority
// (equal priorities in the order added).
class TsgmBrickAttribList
{
public:
    TsgmBrickAttribList() = default;
    TsgmBrickAttribList(const TsgmBrickAttribList&) = delete;
    TsgmBrickAttribList& operator=(const TsgmBrickAttribList&) = delete;
    ~TsgmBrickAttribList();

    // Takes the attribute; one with the same ID is freed first. Adding an
    // attribute the list holds already changes nothing.
    void Add(std::unique_ptr<TsgmBrickAttrib> attribute);
    TsgmBrickAttrib* Find(int32_t id) const;
    bool Contains(int32_t id) const { return Find(id) != nullptr; }
    void Remove(int32_t id);
    int Count() const noexcept { return static_cast<int>(fItems.size()); }
    TsgmBrickAttrib* GetItem(int index) const { return fItems.at(static_cast<size_t>(index)).get(); }
    bool IsEmpty() const noexcept { return fItems.empty(); }
    void Clear();
    // Clones of the source's items in its order; the caller sets the owner.
    void Assign(const TsgmBrickAttribList& source);
    void SetOwner(TsgmRigidSolid* owner);

    void Move(double dx, double dy, double dz);
    void Rotate(double cx, double cy, double angle);
    void Transform(const TgeoSystem2D& system);
    void MirrorAt(const TgeoLine2D& line);
    void Refit(TsgmRigidSolid& brick);
    // True while attributes remain.
    bool OutlineChanged(const TgeoPolygon2D& outline);
    void MaterialChanged();

    // Every named object must be an attribute, claimed for owner (a part
    // named twice, or held elsewhere, is refused); each is added.
    bool ReadReferences(TspRefBlock& block, TsgmRigidSolid* owner);
    void WriteReferences(uint32_t tag, uint32_t kind, TspBlockWriter& writer) const;

    template <class F> void Filter(F keep);

private:
    void Insert(std::unique_ptr<TsgmBrickAttrib> attribute);
    std::vector<std::unique_ptr<TsgmBrickAttrib>> fItems;
};

constexpr uint32_t kSgmAttribIdTag = 0x10000000;
constexpr uint32_t kSgmAttribOwnerTag = 0x10000000;
constexpr uint32_t kSgmAttribOwnerKind = 0x20000011;

// The level of every attribute kind; it creates no instance.
class TsgmBrickAttribReader : public TspObjectReader
{
    SY_CLASS(TsgmBrickAttribReader, TspObjectReader)
public:
    TsgmBrickAttribReader();
    using TspObjectReader::TspObjectReader;
    std::unique_ptr<TObject> CreateInstance(const TspClassBlock&) override { return nullptr; }
    bool ReadData(TspDataBlock& block, TObject* object) override;
    bool ReadReferences(TspRefBlock& block, TObject* object) override;
};

// Writes the ID (so that a reader needs no constructor default) and the owner.
class TsgmBrickAttribWriter : public TspObjectWriter
{
    SY_CLASS(TsgmBrickAttribWriter, TspObjectWriter)
public:
    TsgmBrickAttribWriter();
    using TspObjectWriter::TspObjectWriter;
    void Write(TObject* object) override;
};

void RegisterBrickAttribFilers(TspFilerHierarchy& hierarchy);

template <class F> void TsgmBrickAttribList::Filter(F keep)
{
    std::vector<std::unique_ptr<TsgmBrickAttrib>> old;
    old.swap(fItems);
    std::vector<std::unique_ptr<TsgmBrickAttrib>> kept;
    kept.reserve(old.size());
    for (auto& item : old)
    {
        if (keep(*item))
            kept.push_back(std::move(item));
        else
            FreePart(std::move(item));
    }
    fItems = std::move(kept);
}

} // namespace sy
