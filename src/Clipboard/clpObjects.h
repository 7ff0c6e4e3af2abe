#pragma once
// Clipboard objects: a clipboard object owns one model object detached from
// every model; it neither sends nor receives model messages until it is
// placed into a target, which then owns the model object.

#include "Persistence/spFilers.h"
#include "Utils/utlRtti.h"

#include <memory>
#include <vector>

namespace sy
{

class TspRelocationTable;
class TwObject;
class TwReference;
class TwReferenceList;

constexpr uint32_t kclpObjectRefTag = 0x10000000;
constexpr uint32_t kclpObjectKind = 0x20000001;

class TclpObject : public TObject
{
    SY_CLASS(TclpObject, TObject)
public:
    // Takes the model object (detached, owned by nobody else).
    explicit TclpObject(TwObject* modelObject = nullptr);
    ~TclpObject() override;
    TclpObject(const TclpObject&) = delete;
    TclpObject& operator=(const TclpObject&) = delete;

    // The wrapped object while it lives; none once placed or freed elsewhere.
    TwObject* GetModelObject() const;
    // Takes a model object for a clipboard object that has none; false (and
    // nothing taken) when one is held already or the object belongs to an
    // owner.
    bool SetModelObject(TwObject* modelObject);

    // A new clipboard object around the model object's copy (none inside
    // without a model object); the table records source -> copy.
    std::unique_ptr<TclpObject> CloneWithTable(TspRelocationTable& table) const;
    void Relocate(const TspRelocationTable& table);
    bool CanPlaceInto(TwObject* target) const;
    // Hands the model object to the owner it accepts within the target,
    // selects a visual and lists it in inserted (when given).
    void PlaceInto(TwObject* target, TwReferenceList* inserted);

private:
    TwReference* fModelObject = nullptr;
};

// The clipboard objects of a group, owned, in order.
class TclpObjectList
{
public:
    TclpObjectList() = default;
    TclpObjectList(const TclpObjectList&) = delete;
    TclpObjectList& operator=(const TclpObjectList&) = delete;

    void Add(std::unique_ptr<TclpObject> object);
    int Count() const noexcept { return static_cast<int>(fItems.size()); }
    TclpObject* Items(int index) const;
    void Clear() { fItems.clear(); }
    std::vector<std::unique_ptr<TclpObject>>& Slots() noexcept { return fItems; }

private:
    std::vector<std::unique_ptr<TclpObject>> fItems;
};

// "ClpObject" 1.0: a reference to the wrapped model object.
class TclpObjectReader : public TspObjectReader
{
    SY_CLASS(TclpObjectReader, TspObjectReader)
public:
    TclpObjectReader();
    bool ReadData(TspDataBlock&, TObject*) override { return false; }
    bool ReadReferences(TspRefBlock& block, TObject* object) override;
};

class TclpObjectWriter : public TspObjectWriter
{
    SY_CLASS(TclpObjectWriter, TspObjectWriter)
public:
    TclpObjectWriter();
    void Write(TObject* object) override;
};

void RegisterClipboardObjects(TspFilerHierarchy& hierarchy);

} // namespace sy
