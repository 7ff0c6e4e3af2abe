#pragma once
// Report data: typed fields and schemas, records of (field, value) pairs,
// the names of the fields a script asked for, and the attribute providers
// that turn one model object into a record of its requested attributes.

#include "ReportData/rptValues.h"
#include "Utils/utlRtti.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace sy
{

class TrptField
{
public:
    TrptField(std::string name, std::string typeName, int size = -1, int precision = -1)
        : Name(std::move(name)), Precision(precision), Size(size), TypeName(std::move(typeName))
    {
    }
    std::unique_ptr<TrptField> Clone() const { return std::make_unique<TrptField>(*this); }

    std::string Name;
    int Precision;
    int Size;
    std::string TypeName;
};

// Owns its fields; lookup by name ignores letter case and finds the first.
class TrptFieldList
{
public:
    TrptField* Add(std::unique_ptr<TrptField> field);
    TrptField* Find(std::string_view name) const;
    int IndexOf(std::string_view name) const;
    TrptField& Items(int index) const { return *fItems.at(static_cast<size_t>(index)); }
    int Count() const noexcept { return static_cast<int>(fItems.size()); }
    void Delete(int index);
    void Clear();

private:
    std::vector<std::unique_ptr<TrptField>> fItems;
};

class TrptTableSchema
{
public:
    TrptFieldList& Fields() noexcept { return fFields; }
    const TrptFieldList& Fields() const noexcept { return fFields; }
    // Appends a clone of every field of the other schema, in order.
    void AddFields(const TrptTableSchema& other);

private:
    TrptFieldList fFields;
};

// A value and the schema field it belongs to (not owned; may be nullptr).
class TrptRecordField
{
public:
    TrptRecordField(const TrptField* field, TrptValue value) : Field(field), Value(std::move(value)) {}
    std::unique_ptr<TrptRecordField> Clone() const { return std::make_unique<TrptRecordField>(*this); }

    const TrptField* Field;
    TrptValue Value;
};

// The fields are held by value (a record is made per enumerated object, so
// per field heap blocks would cost more than the values); a reference from
// Items lasts until the next Add.
class TrptRecordFieldList
{
public:
    void Add(std::unique_ptr<TrptRecordField> field) { fItems.push_back(std::move(*field)); }
    void Add(const TrptField* field, TrptValue value) { fItems.emplace_back(field, std::move(value)); }
    void Reserve(int count) { fItems.reserve(count > 0 ? static_cast<size_t>(count) : 0); }
    TrptRecordField& Items(int index) { return fItems.at(static_cast<size_t>(index)); }
    const TrptRecordField& Items(int index) const { return fItems.at(static_cast<size_t>(index)); }
    int Count() const noexcept { return static_cast<int>(fItems.size()); }

private:
    std::vector<TrptRecordField> fItems;
};

class TrptTableRecord
{
public:
    TrptRecordFieldList& Fields() noexcept { return fFields; }
    const TrptRecordFieldList& Fields() const noexcept { return fFields; }
    // Appends a clone of every record field of the other record; the clones
    // refer to the same schema fields.
    void AddFields(const TrptTableRecord& other);
    // The same, the values moved from the other record.
    void TakeFields(TrptTableRecord&& other);

private:
    TrptRecordFieldList fFields;
};

class TrptFieldNames
{
public:
    void Add(const std::string& name)
    {
        fNames.push_back(name);
        fFolded.clear();
        fSerial = NextSerial();
    }
    const std::string& Get(int index) const { return fNames.at(static_cast<size_t>(index)); }
    int Count() const noexcept { return static_cast<int>(fNames.size()); }
    // Letter case ignored.
    bool Contains(std::string_view name) const;
    // Different for every list of different names (changes with Add).
    uint64_t Serial() const noexcept { return fSerial; }

private:
    static uint64_t NextSerial() noexcept;

    uint64_t fSerial = NextSerial();
    std::vector<std::string> fNames;
    // The names folded to lower case and sorted, made on the first look-up:
    // a provider asks once per attribute and object.
    mutable std::vector<std::string> fFolded;
};

class TrptAttributeProvider : public TObject
{
    SY_CLASS(TrptAttributeProvider, TObject)

    virtual const TrptTableSchema& GetSchema() const = 0;
    // A new record with one field for every attribute of the object whose
    // name is requested, in the provider's own order.
    virtual std::unique_ptr<TrptTableRecord> CreateRecord(TObject* object, const TrptFieldNames& requested) = 0;
};

class TrptCustomAttributeProvider : public TrptAttributeProvider
{
    SY_CLASS(TrptCustomAttributeProvider, TrptAttributeProvider)

    const TrptTableSchema& GetSchema() const override { return fSchema; }

protected:
    // Derived constructors call DefineFields once, right after the base is
    // built (a virtual call from the base constructor would not reach them).
    virtual void DefineFields(TrptTableSchema& schema) = 0;
    void Define()
    {
        fAdded.clear();
        fAddedNext = 0;
        DefineFields(fSchema);
    }
    // Appends the value under the schema field of that name when the name
    // is requested; a name the schema lacks gives a field without schema.
    void AddValue(std::string_view name, const TrptValue& value, TrptTableRecord& record,
                  const TrptFieldNames& requested) const;
    // The same with the value made by `compute` only when the name is
    // requested: most scripts ask a few of many attributes, and some cost a
    // calculation or a walk.
    template <class F>
    void AddComputed(std::string_view name, TrptTableRecord& record, const TrptFieldNames& requested,
                     F&& compute) const
    {
        const TAddedName& added = LookUpAdded(name, requested);
        if (added.Requested)
            record.Fields().Add(added.Field, TrptValue(std::forward<F>(compute)()));
    }

private:
    // What AddValue found for each name, in the order a provider adds its
    // attributes (the same for every object): a provider answers its record
    // without searching the requested names and its schema per attribute.
    struct TAddedName
    {
        std::string Name;
        bool Requested;
        const TrptField* Field;
    };
    const TAddedName& LookUpAdded(std::string_view name, const TrptFieldNames& requested) const;

    TrptTableSchema fSchema;
    mutable std::vector<TAddedName> fAdded;
    mutable size_t fAddedNext = 0;
    mutable uint64_t fAddedSerial = 0;
};

// Letter case ignored, ASCII only (names and type names are ASCII).
bool SameTextAscii(std::string_view a, std::string_view b) noexcept;
std::string UpperAscii(std::string s);

} // namespace sy
