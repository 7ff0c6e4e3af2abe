#pragma once
// Enumerators: named record sources registered once at program start. An
// enumerator walks a part of the model, or a list, from a root object of
// the report context and makes one record per accepted object from its
// attribute providers. The script element "dbenumerator" picks one by
// name, with a root and the fields wanted; "dbtable" then asks it for the
// schema and the records.

#include "ReportData/rptRecords.h"
#include "Reports/rptEnumeratorInstances.h"
#include "Utils/utlTreeWalker.h"

#include <memory>
#include <string>
#include <vector>

namespace sy
{

class TrptContext;
class TrptObjectIds;
class TrptEnumerator;
class TrptRootContextItem;

// What one "dbenumerator" asks: the fields, the enumerator, the root.
class TrptEnumeratorContext
{
public:
    TrptFieldNames FieldNames;
    // Not owned: the registry's enumerator and the report context's item.
    TrptEnumerator* Enumerator = nullptr;
    TrptRootContextItem* Root = nullptr;
    // The script's context (not owned; may be nullptr): its id table
    // identifies objects outside the registry.
    TrptContext* ReportContext = nullptr;

    TObject* GetRootObject() const;
};

class TrptEnumerator : public TObject
{
    SY_CLASS(TrptEnumerator, TObject)

    TrptEnumerator();
    ~TrptEnumerator() override;

    // Builds and emits the record of one object.
    virtual void EnumerateRecord(TObject* object) = 0;
    virtual void GetName(std::string& name) const = 0;
    // Fills the full schema: every field the enumerator can supply.
    virtual void BuildSchema() = 0;
    // Copies, in the requested order, the full schema's field of every
    // requested name into the target.
    virtual void SelectFields(TrptTableSchema& target, const TrptFieldNames& requested);
    virtual void Prepare() { BuildSchema(); }
    virtual void Enumerate(TrptEnumeratorContext& context, const TrptRecordCallback& callback) = 0;

    // A new schema of the requested fields.
    std::unique_ptr<TrptTableSchema> GetSchema(TrptEnumeratorContext& context);
    TrptTableSchema& FullSchema() noexcept { return *fSchema; }
    std::string Name() const
    {
        std::string name;
        GetName(name);
        return name;
    }

protected:
    std::unique_ptr<TrptTableSchema> fSchema;
};

class TrptExtensibleEnumerator : public TrptEnumerator
{
    SY_CLASS(TrptExtensibleEnumerator, TrptEnumerator)

    // The enumerator owns the provider; providers answer in the order added.
    void AddProvider(std::unique_ptr<TrptAttributeProvider> provider);
    int ProviderCount() const noexcept { return static_cast<int>(fProviders.size()); }

    void EnumerateRecord(TObject* object) override;
    void BuildSchema() override;
    void Enumerate(TrptEnumeratorContext& context, const TrptRecordCallback& callback) override;
    void EmitRecord(std::unique_ptr<TrptTableRecord> record);

protected:
    virtual void EnumerateObjects() = 0;
    TrptEnumeratorContext* GetContext() const noexcept { return fContext; }

private:
    std::vector<std::unique_ptr<TrptAttributeProvider>> fProviders;
    TrptEnumeratorContext* fContext = nullptr;
    const TrptRecordCallback* fCallback = nullptr;
};

class TrptTreeEnumerator;

// Carries a tree enumerator through the model: a node before its children,
// the root included. Walks are outside data's: a node already on the path
// (a cycle) is not entered again, and the depth is bounded.
class TrptTreeWalker : public TutlTreeWalker
{
    SY_CLASS(TrptTreeWalker, TutlTreeWalker)

    static constexpr int kMaxDepth = 256;

    explicit TrptTreeWalker(TrptTreeEnumerator& enumerator) : fEnumerator(&enumerator) {}
    void Visit(TObject* node) override;
    void Walk(TObject* root, TutlChildrenEnumerator& enumerator) override;
    void WalkChildren(TObject* node, TutlChildrenEnumerator& enumerator,
                      const TutlChildrenEnumeratorProvider* provider) override;

private:
    TrptTreeEnumerator* fEnumerator;
    std::vector<TObject*> fPath;
};

class TrptTreeEnumerator : public TrptExtensibleEnumerator
{
    SY_CLASS(TrptTreeEnumerator, TrptExtensibleEnumerator)

    virtual std::unique_ptr<TrptTreeWalker> CreateWalker();
    virtual std::unique_ptr<TutlChildrenEnumerator> CreateChildrenEnumerator() = 0;
    virtual bool AcceptsObject(TObject*) { return true; }
    virtual void VisitObject(TObject* object);

protected:
    void EnumerateObjects() override;
};

// A root that is a list of objects (the materials of a viewer file, the
// members of a block ...).
class IrptObjectList
{
public:
    virtual int Count() const = 0;
    virtual TObject* GetItem(int index) const = 0;

protected:
    ~IrptObjectList() = default;
};

class TrptListEnumerator : public TrptExtensibleEnumerator
{
    SY_CLASS(TrptListEnumerator, TrptExtensibleEnumerator)

    virtual bool AcceptsItem(TObject*) { return true; }

protected:
    void EnumerateObjects() override;
};

class TrptCustomListIterator
{
public:
    virtual ~TrptCustomListIterator() = default;
    virtual int Count() const = 0;
    virtual TObject* GetItem(int index) const = 0;
};

class TrptCustomListEnumerator : public TrptExtensibleEnumerator
{
    SY_CLASS(TrptCustomListEnumerator, TrptExtensibleEnumerator)

    virtual std::unique_ptr<TrptCustomListIterator> CreateIterator(TObject* root) = 0;
    virtual bool AcceptsItem(TObject*) { return true; }

protected:
    void EnumerateObjects() override;
};

class TrptEnumerators
{
public:
    static TrptEnumerators& Instance();
    static bool Exists() noexcept;
    static void Release();

    TrptEnumerators() = default;
    ~TrptEnumerators();
    TrptEnumerators(const TrptEnumerators&) = delete;
    TrptEnumerators& operator=(const TrptEnumerators&) = delete;

    // Stored under its name; the registry owns it.
    void Register(std::unique_ptr<TrptEnumerator> enumerator);
    // Letter case ignored; the first registration of a name wins.
    TrptEnumerator* Find(const std::string& name) const;
    int Count() const noexcept { return static_cast<int>(fItems.size()); }
    TrptEnumerator* Get(int index) const { return fItems.at(static_cast<size_t>(index)).second.get(); }

private:
    std::vector<std::pair<std::string, std::unique_ptr<TrptEnumerator>>> fItems;
};

// "dbenumerator".
class TrptEnumeratorInstance : public TrptCustomEnumeratorInstance
{
    SY_CLASS(TrptEnumeratorInstance, TrptCustomEnumeratorInstance)

    void ReadAttributes(TReportScriptScanner& scanner) override;
    std::unique_ptr<TrptTableSchema> GetSchema() override;
    void Enumerate(const TrptRecordCallback& callback) override;
    TrptEnumeratorContext& GetEnumeratorContext() noexcept { return fContext; }

private:
    TrptEnumeratorContext fContext;
};

// The identity of an object for joining report tables: its registry handle;
// outside the registry an id from the id table of the enumeration running
// (0 when none runs). Never an address: addresses do not fit 32 bits and
// are reused.
int64_t ReportObjectAddr(const TObject* object);

// While it lives, ReportObjectAddr takes ids for objects outside the
// registry from that table (nullptr: none). Scopes nest.
class TrptObjectIdScope
{
public:
    explicit TrptObjectIdScope(TrptObjectIds* ids);
    ~TrptObjectIdScope();
    TrptObjectIdScope(const TrptObjectIdScope&) = delete;
    TrptObjectIdScope& operator=(const TrptObjectIdScope&) = delete;

private:
    TrptObjectIds* fPrevious;
};

// Gives the enumerator its provider (it owns it), builds the schema from it
// and registers the enumerator.
void RegisterEnumeratorWith(std::unique_ptr<TrptExtensibleEnumerator> enumerator,
                            std::unique_ptr<TrptAttributeProvider> provider);

// The field kinds of the common providers, with their size numbers.
namespace rptFields
{
inline std::unique_ptr<TrptField> Text(const std::string& name, int length)
{
    return std::make_unique<TrptField>(name, "text", length, -1);
}
inline std::unique_ptr<TrptField> Integer(const std::string& name)
{
    return std::make_unique<TrptField>(name, "integer", -1, -1);
}
inline std::unique_ptr<TrptField> Float(const std::string& name, int size = 10, int precision = 16)
{
    return std::make_unique<TrptField>(name, "float", size, precision);
}
inline std::unique_ptr<TrptField> DateTime(const std::string& name)
{
    return std::make_unique<TrptField>(name, "datetime", -1, -1);
}
} // namespace rptFields

void RegisterEnumeratorEntities();

} // namespace sy
