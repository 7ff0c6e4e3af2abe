#pragma once
// Relations: auxiliary objects attached to one model object that keep
// derived state in step with other objects. An object holds at most one
// relation per relation class, ordered by priority. Relation builders,
// registered per exact model class, give every newly made object its
// relations. Inverse relations record which objects refer to an object and
// under which link name. Object rules are registered per model class.

#include "Framework/UpdateLocks.h"
#include "Framework/UpdateManager.h"
#include "Persistence/spFilers.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sy
{

class TspWriter;
class TwObject;
class TwReference;
class TwReferenceList;

// Identifier {C4976A43-A1D5-4C3E-BF3D-C2ABDCF1D546}.
class IwPriority
{
public:
    virtual int32_t GetPriority() = 0;

protected:
    ~IwPriority() = default;
};

class TwRelation : public TUpdateLockable, public IObserver, public IwPriority
{
    SY_CLASS(TwRelation, TUpdateLockable)
public:
    // Registers the relation with the object registry; does not add it to
    // the owner's list (SetOwner does).
    TwRelation(TwObject* owner, int32_t priority, std::string name);
    ~TwRelation() override;

    virtual void SetOwner(TwObject* owner);
    virtual void ObjectAdded(TwObject*) {}
    virtual void OwnerAttached() {}
    virtual bool BelongsToView(TObject*) { return true; }
    virtual bool IsPersistent();
    virtual void Write(TspWriter& writer);
    virtual void BeforeInsert() {}
    virtual void AfterInsert() {}
    virtual void OwnerRemoved() {}
    virtual void Rebuild() {}
    virtual void Notify(TMessage* message) = 0;

    void Update(TMessage* message) override { Notify(message); }
    int32_t GetPriority() override { return fPriority; }
    TwObject* GetOwner() const noexcept { return fOwner; }
    const std::string& GetName() const noexcept { return fName; }
    void SetName(const std::string& name) { fName = name; }
    void SetPriority(int32_t priority) { fPriority = priority; }

private:
    friend class TwRelationList;
    TwObject* fOwner;
    std::string fName;
    int32_t fPriority;
};

// The relations of one object; owns them.
class TwRelationList
{
public:
    TwRelationList() = default;
    ~TwRelationList();
    TwRelationList(const TwRelationList&) = delete;
    TwRelationList& operator=(const TwRelationList&) = delete;

    // Takes the relation; frees a relation of the same exact class.
    void Add(TwRelation* relation);
    // Takes the relation out without freeing it.
    void Extract(TwRelation* relation);
    bool Contains(const TwRelation* relation) const;
    int GetCount() const noexcept { return static_cast<int>(fItems.size()); }
    TwRelation* GetItem(int index) const;
    TwRelation* FindByName(const std::string& name) const;
    void BeforeInsert();
    void AfterInsert();
    void ObjectAdded(TwObject* object);
    void OwnerAttached();
    void OwnerRemoved();
    void Rebuild();
    void WriteRelations(TspWriter& writer);

private:
    // a snapshot of the relations, for broadcasts that may change the list
    std::vector<TwRelation*> Snapshot() const { return fItems; }
    std::vector<TwRelation*> fItems;
};

class TwRelationBuilder
{
public:
    explicit TwRelationBuilder(const TClassInfo& cls) : fClass(&cls) {}
    virtual ~TwRelationBuilder() = default;
    TwRelationBuilder(const TwRelationBuilder&) = delete;
    TwRelationBuilder& operator=(const TwRelationBuilder&) = delete;

    // A new relation for the object, or none.
    virtual std::unique_ptr<TwRelation> CreateRelation(TwObject* object) = 0;
    const TClassInfo& ModelClass() const noexcept { return *fClass; }

private:
    const TClassInfo* fClass;
};

class TwRelationBuilders
{
public:
    static TwRelationBuilders& Instance();
    static TwRelationBuilders* InstanceIfAny();
    static void ReleaseInstance();
    TwRelationBuilders() = default;
    ~TwRelationBuilders();
    TwRelationBuilders(const TwRelationBuilders&) = delete;
    TwRelationBuilders& operator=(const TwRelationBuilders&) = delete;

    void Add(std::unique_ptr<TwRelationBuilder> builder);
    void ApplyTo(TwObject* object);
    int Count() const noexcept { return static_cast<int>(fBuilders.size()); }

private:
    std::vector<std::unique_ptr<TwRelationBuilder>> fBuilders;
};

class TwObjectRule
{
public:
    explicit TwObjectRule(const TClassInfo& cls) : fClass(&cls) {}
    virtual ~TwObjectRule() = default;
    TwObjectRule(const TwObjectRule&) = delete;
    TwObjectRule& operator=(const TwObjectRule&) = delete;

    virtual void Apply(TwObject* object) = 0;
    virtual bool AppliesTo(const TwObject* object) const;
    const TClassInfo& ModelClass() const noexcept { return *fClass; }

private:
    const TClassInfo* fClass;
};

class TwObjectRules
{
public:
    static TwObjectRules& Instance();
    static void ReleaseInstance();
    TwObjectRules() = default;
    ~TwObjectRules();
    TwObjectRules(const TwObjectRules&) = delete;
    TwObjectRules& operator=(const TwObjectRules&) = delete;

    void Add(std::unique_ptr<TwObjectRule> rule);
    int Count() const noexcept { return static_cast<int>(fRules.size()); }

private:
    std::vector<std::unique_ptr<TwObjectRule>> fRules;
};

// One object referring to the owner of the inverse record, with a link name.
class TwInverse
{
public:
    TwInverse(TwObject* referrer, std::string linkName);
    ~TwInverse();
    TwInverse(const TwInverse&) = delete;
    TwInverse& operator=(const TwInverse&) = delete;

    TwObject* GetObject() const;
    std::string LinkName;

private:
    TwReference* fReference;
};

class TwInverseRelation
{
public:
    explicit TwInverseRelation(TwObject* object) : fObject(object) {}
    TwObject* GetObjectOwner() const noexcept { return fObject; }
    std::vector<std::unique_ptr<TwInverse>>& Entries() noexcept { return fEntries; }
    const std::vector<std::unique_ptr<TwInverse>>& Entries() const noexcept { return fEntries; }

private:
    TwObject* fObject;
    std::vector<std::unique_ptr<TwInverse>> fEntries;
};

constexpr uint32_t kwRelationTag = 0x10000000;
constexpr uint32_t kwRelationOwnerKind = 0x20000011;

class TwRelationReader : public TspObjectReader
{
    SY_CLASS(TwRelationReader, TspObjectReader)
public:
    TwRelationReader();
    using TspObjectReader::TspObjectReader;
    bool ReadData(TspDataBlock& block, TObject* object) override;
    bool ReadReferences(TspRefBlock& block, TObject* object) override;
};

class TwRelationWriter : public TspObjectWriter
{
    SY_CLASS(TwRelationWriter, TspObjectWriter)
public:
    TwRelationWriter();
    using TspObjectWriter::TspObjectWriter;
    void Write(TObject* object) override;
};

} // namespace sy
