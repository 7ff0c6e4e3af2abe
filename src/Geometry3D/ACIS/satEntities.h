#pragma once
// One class per SAT entity kind that this reader understands (body, lump,
// shell, face, loop, coedge, edge, vertex, point, straight curve, plane
// surface). Each reads its record, resolves its "$" pointers against the
// table of all entities of a file and says whether it is complete. Entities
// refer to each other through counted handles, so they may be destroyed in
// any order: a handle outlives its entity and then stands for nothing.

#include "Geometry2D/geoIntervalls2D.h"
#include "Geometry3D/ACIS/satScanners.h"
#include "Geometry3D/geoPrimitives3D.h"
#include "Geometry3D/geoVector3D.h"
#include "Utils/utlRtti.h"

#include <memory>
#include <string>
#include <vector>

namespace sy
{

class TsatEntity;

// A counted handle on one entity. Created with count 0; freed by the
// Release that brings the count to 0.
class TsatReference
{
public:
    explicit TsatReference(TsatEntity* entity) : Entity(entity) {}
    TsatReference(const TsatReference&) = delete;
    TsatReference& operator=(const TsatReference&) = delete;

    TsatEntity* Entity; // nullptr once the entity is gone
    int Count = 0;

    TsatReference* AddRef();
    void Release();

private:
    ~TsatReference();
};

// Holds one count of a handle (or none) and releases it when replaced or
// destroyed.
class TsatRefHolder
{
public:
    TsatRefHolder() = default;
    // Takes over one count that the caller already holds.
    explicit TsatRefHolder(TsatReference* adopted) : fRef(adopted) {}
    TsatRefHolder(const TsatRefHolder&) = delete;
    TsatRefHolder& operator=(const TsatRefHolder&) = delete;
    ~TsatRefHolder() { Reset(); }

    // Releases the handle held and takes over one count of adopted.
    void Reset(TsatReference* adopted = nullptr);
    TsatReference* Get() const { return fRef; }
    TsatEntity* Entity() const { return fRef ? fRef->Entity : nullptr; }
    explicit operator bool() const { return fRef != nullptr; }

private:
    TsatReference* fRef = nullptr;
};

// A list of handles with one count each.
class TsatReferenceList
{
public:
    TsatReferenceList() = default;
    TsatReferenceList(const TsatReferenceList&) = delete;
    TsatReferenceList& operator=(const TsatReferenceList&) = delete;
    ~TsatReferenceList() { Clear(); }

    // Appends the entity's handle with one count.
    void Add(TsatEntity& entity);
    void Clear();
    int Count() const { return static_cast<int>(fItems.size()); }
    TsatReference* Get(int index) const;
    TsatReference* First() const { return fItems.empty() ? nullptr : fItems.front(); }
    TsatReference* Last() const { return fItems.empty() ? nullptr : fItems.back(); }
    bool IsEmpty() const { return fItems.empty(); }

private:
    std::vector<TsatReference*> fItems;
};

// The entities of one file by their index; slots of records this reader
// does not understand stay empty.
class TsatEntityTable
{
public:
    int Count() const { return static_cast<int>(fEntities.size()); }
    // nullptr outside 0 .. Count - 1.
    TsatEntity* Get(int index) const;
    void Add(std::unique_ptr<TsatEntity> entity) { fEntities.push_back(std::move(entity)); }
    void Clear() { fEntities.clear(); }

private:
    std::vector<std::unique_ptr<TsatEntity>> fEntities;
};

class TsatEntity : public TObject
{
    SY_CLASS(TsatEntity, TObject)
public:
    explicit TsatEntity(int index);
    TsatEntity(const TsatEntity&) = delete;
    TsatEntity& operator=(const TsatEntity&) = delete;
    ~TsatEntity() override;

    int Index;
    TsatRefHolder Parent;
    std::unique_ptr<TsatRecord> Record;
    TsatReference* OwnReference = nullptr; // not counted by the entity

    static std::string TypeName() { return ""; }
    virtual std::string GetTypeName() const { return TypeName(); }
    virtual bool ResolveReferences(const TsatEntityTable& table);
    virtual bool ReadData(TutlScanner& scanner);
    virtual bool IsComplete() const { return true; }
    virtual void Dump(std::vector<std::string>& lines) const;

    // The entity's own handle with one more count.
    TsatReference* GetReference();
    // Releases the parent held and takes over one count of reference.
    void SetParent(TsatReference* reference) { Parent.Reset(reference); }

    // The handle (one count) of the entity behind the first pointer item of
    // the record whose target is exactly of class T; that item is labelled
    // and marked used. nullptr when no pointer matches.
    template <class T>
    static TsatReference* FindReference(const TsatEntityTable& table, TsatRecord& record,
                                        const std::string& label)
    {
        return FindReference(table, T::StaticClass(), T::TypeName(), record, label);
    }
    // Handles (one count each) for every pointer item whose target is exactly
    // of class T, in record order; the k-th is labelled names[k] (empty
    // beyond the names given); all are marked used.
    template <class T>
    static std::unique_ptr<TsatReferenceList> FindReferences(const TsatEntityTable& table, TsatRecord& record,
                                                             const std::vector<std::string>& names)
    {
        return FindReferences(table, T::StaticClass(), T::TypeName(), record, names);
    }

    static TsatReference* FindReference(const TsatEntityTable& table, const TClassInfo& cls,
                                        const std::string& typeName, TsatRecord& record,
                                        const std::string& label);
    static std::unique_ptr<TsatReferenceList> FindReferences(const TsatEntityTable& table,
                                                             const TClassInfo& cls,
                                                             const std::string& typeName, TsatRecord& record,
                                                             const std::vector<std::string>& names);

protected:
    // The entity behind a held handle when it is of class T, else nullptr.
    template <class T> static T* Referred(const TsatRefHolder& holder)
    {
        return dynamic_cast<T*>(holder.Entity());
    }
    // Sense flags from the words "forward" and "reversed" (marked used).
    void ReadSense(bool& sense);
};

class TsatLump;
class TsatShell;
class TsatFace;
class TsatLoop;
class TsatCoedge;
class TsatEdge;
class TsatVertex;
class TsatPoint;
class TsatCurve;
class TsatSurface;

class TsatBody : public TsatEntity
{
    SY_CLASS(TsatBody, TsatEntity)
public:
    using TsatEntity::TsatEntity;
    TsatRefHolder Lump;

    static std::string TypeName() { return "body"; }
    std::string GetTypeName() const override { return TypeName(); }
    bool ResolveReferences(const TsatEntityTable& table) override;
    bool IsComplete() const override;
    TsatLump* GetLump() const;
};

class TsatLump : public TsatEntity
{
    SY_CLASS(TsatLump, TsatEntity)
public:
    using TsatEntity::TsatEntity;
    TsatRefHolder Shell;

    static std::string TypeName() { return "lump"; }
    std::string GetTypeName() const override { return TypeName(); }
    bool ResolveReferences(const TsatEntityTable& table) override;
    bool IsComplete() const override;
    TsatShell* GetShell() const;
    TsatBody* GetBody() const;
};

class TsatShell : public TsatEntity
{
    SY_CLASS(TsatShell, TsatEntity)
public:
    using TsatEntity::TsatEntity;
    TsatRefHolder Face;

    static std::string TypeName() { return "shell"; }
    std::string GetTypeName() const override { return TypeName(); }
    bool ResolveReferences(const TsatEntityTable& table) override;
    bool IsComplete() const override;
    TsatFace* GetFace() const;
    TsatLump* GetLump() const;
};

class TsatFace : public TsatEntity
{
    SY_CLASS(TsatFace, TsatEntity)
public:
    using TsatEntity::TsatEntity;
    TsatRefHolder Next;
    TsatRefHolder Loop;
    TsatRefHolder Surface;
    bool SingleSided = false;
    bool Sense = false;

    static std::string TypeName() { return "face"; }
    std::string GetTypeName() const override { return TypeName(); }
    bool ResolveReferences(const TsatEntityTable& table) override;
    bool ReadData(TutlScanner& scanner) override;
    bool IsComplete() const override;
    TsatFace* GetNext() const;
    TsatLoop* GetLoop() const;
    TsatSurface* GetSurface() const;
    TsatShell* GetShell() const;
};

class TsatLoop : public TsatEntity
{
    SY_CLASS(TsatLoop, TsatEntity)
public:
    using TsatEntity::TsatEntity;
    TsatRefHolder Next;
    TsatRefHolder Coedge;

    static std::string TypeName() { return "loop"; }
    std::string GetTypeName() const override { return TypeName(); }
    bool ResolveReferences(const TsatEntityTable& table) override;
    bool IsComplete() const override;
    TsatLoop* GetNext() const;
    TsatCoedge* GetCoedge() const;
    TsatFace* GetFace() const;
};

class TsatCoedge : public TsatEntity
{
    SY_CLASS(TsatCoedge, TsatEntity)
public:
    using TsatEntity::TsatEntity;
    TsatRefHolder Next;
    TsatRefHolder Previous;
    TsatRefHolder Edge;
    bool Sense = false;
    TsatRefHolder Partner;

    static std::string TypeName() { return "coedge"; }
    std::string GetTypeName() const override { return TypeName(); }
    bool ResolveReferences(const TsatEntityTable& table) override;
    bool ReadData(TutlScanner& scanner) override;
    bool IsComplete() const override;
    TsatCoedge* GetNext() const;
    TsatCoedge* GetPrevious() const;
    TsatCoedge* GetPartner() const;
    TsatEdge* GetEdge() const;
    TsatLoop* GetLoop() const;
};

class TsatEdge : public TsatEntity
{
    SY_CLASS(TsatEdge, TsatEntity)
public:
    using TsatEntity::TsatEntity;
    TsatRefHolder Start;
    TsatRefHolder End;
    TsatRefHolder Curve;
    bool Sense = false;

    static std::string TypeName() { return "edge"; }
    std::string GetTypeName() const override { return TypeName(); }
    bool ResolveReferences(const TsatEntityTable& table) override;
    bool ReadData(TutlScanner& scanner) override;
    bool IsComplete() const override;
    TsatVertex* GetStart() const;
    TsatVertex* GetEnd() const;
    TsatCurve* GetCurve() const;
    TsatCoedge* GetCoedge() const;
};

class TsatVertex : public TsatEntity
{
    SY_CLASS(TsatVertex, TsatEntity)
public:
    using TsatEntity::TsatEntity;
    TsatRefHolder Point;

    static std::string TypeName() { return "vertex"; }
    std::string GetTypeName() const override { return TypeName(); }
    bool ResolveReferences(const TsatEntityTable& table) override;
    bool IsComplete() const override;
    TsatPoint* GetPoint() const;
    TsatEdge* GetEdge() const;
};

class TsatPoint : public TsatEntity
{
    SY_CLASS(TsatPoint, TsatEntity)
public:
    explicit TsatPoint(int index);
    std::unique_ptr<TgeoPoint3D> Position;

    static std::string TypeName() { return "point"; }
    std::string GetTypeName() const override { return TypeName(); }
    bool ReadData(TutlScanner& scanner) override;
};

class TsatCurve : public TsatEntity
{
    SY_CLASS(TsatCurve, TsatEntity)
public:
    explicit TsatCurve(int index);
    std::unique_ptr<TgeoPoint3D> Origin;
    std::unique_ptr<TgeoVector3D> Direction;
    std::unique_ptr<TgeoIntervall2D> Range; // not filled by reading

    static std::string TypeName() { return "straight-curve"; }
    std::string GetTypeName() const override { return TypeName(); }
    bool ReadData(TutlScanner& scanner) override;
};

class TsatSurface : public TsatEntity
{
    SY_CLASS(TsatSurface, TsatEntity)
public:
    explicit TsatSurface(int index);
    std::unique_ptr<TgeoPoint3D> Center;
    std::unique_ptr<TgeoVector3D> Normal;
    std::unique_ptr<TgeoVector3D> Direction;
    bool Sense = true;
    std::unique_ptr<TgeoIntervall2D> URange; // not filled by reading
    std::unique_ptr<TgeoIntervall2D> VRange; // not filled by reading

    static std::string TypeName() { return "plane-surface"; }
    std::string GetTypeName() const override { return TypeName(); }
    bool ReadData(TutlScanner& scanner) override;
};

// A class reference of an entity kind: what a driver needs to create an
// entity of the kind named by a record's first word.
struct TsatEntityClass
{
    const TClassInfo* Info;
    std::string (*TypeName)();
    std::unique_ptr<TsatEntity> (*Create)(int index);

    template <class T> static TsatEntityClass Of()
    {
        return {&T::StaticClass(), &T::TypeName,
                [](int index) -> std::unique_ptr<TsatEntity> { return std::make_unique<T>(index); }};
    }
};

// The entity kinds known to the reader; one instance for the program.
class TsatEntityClasses : public TObject
{
    SY_CLASS(TsatEntityClasses, TObject)
public:
    TsatEntityClasses() = default;
    ~TsatEntityClasses() override;

    // Created on first use.
    static TsatEntityClasses& Instance();
    // Clears the instance, then frees it.
    static void ReleaseInstance();

    void Add(const TsatEntityClass& cls) { fClasses.push_back(cls); }
    int Count() const { return static_cast<int>(fClasses.size()); }
    const TsatEntityClass& Get(int index) const { return fClasses.at(static_cast<size_t>(index)); }
    // The class whose type name is name, or nullptr.
    const TsatEntityClass* FindByTypeName(const std::string& name) const;

private:
    std::vector<TsatEntityClass> fClasses;
};

// Adds the eleven entity classes (body, lump, shell, face, loop, coedge,
// edge, vertex, point, straight curve, plane surface) to the registry;
// called once at program start.
void RegisterSatEntities();
// Releases the registry at program end.
void UnregisterSatEntities();

} // namespace sy
