/*
 * Declares the filers for properties, property sets and the two kinds of object list. Properties
 * and sets have a reader and writer of their own, while both list records inherit their reading
 * and writing from a common pair and differ in class, signature and the instance created. Readers
 * and writers share the tag and kind constants, which tell a reader whether a block is meant for
 * it.
 */
#pragma once
// The records of properties and object lists: "CPROPERTY", "CPROPSET",
// "ADDPROPS" and "PRJPROPS" (each 1.0).

#include "Persistence/spFilers.h"
#include "ProjectData/modProperties.h"

namespace sy
{

// Written into the records and compared on reading, so changing the value would make existing
// blocks unreadable to these filers.
constexpr uint32_t propTagMain = 0x10000000;
// Marks references to the parts of a set or list; their readers refuse a block of another kind,
// even under the right tag.
constexpr uint32_t propKindItems = 0x20000001;

class TmodPropertyReader : public TspObjectReader
{
    SY_CLASS(TmodPropertyReader, TspObjectReader)
public:
    TmodPropertyReader() : TspObjectReader(TmodProperty::StaticClass(), "CPROPERTY", 1, 0) {}
    std::unique_ptr<TObject> CreateInstance(const TspClassBlock& block) override;
    // Succeeds for its tag even when name or value are missing.
    bool ReadData(TspDataBlock& block, TObject* object) override;
    // Returns false for every block, since a property record has no references.
    bool ReadReferences(TspRefBlock& block, TObject* object) override;
};

class TmodPropertyWriter : public TspObjectWriter
{
    SY_CLASS(TmodPropertyWriter, TspObjectWriter)
public:
    TmodPropertyWriter() : TspObjectWriter(TmodProperty::StaticClass(), "CPROPERTY", 1, 0) {}
    void Write(TObject* object) override;
};

class TmodPropertySetReader : public TspObjectReader
{
    SY_CLASS(TmodPropertySetReader, TspObjectReader)
public:
    TmodPropertySetReader() : TspObjectReader(TmodPropertySet::StaticClass(), "CPROPSET", 1, 0) {}
    std::unique_ptr<TObject> CreateInstance(const TspClassBlock& block) override;
    // Returns false for every block: the content of a set lies in its references alone.
    bool ReadData(TspDataBlock& block, TObject* object) override;
    // Adds the properties in block order. An empty block succeeds and adds nothing; a reference
    // that is no claimable TmodProperty gives false.
    bool ReadReferences(TspRefBlock& block, TObject* object) override;
};

class TmodPropertySetWriter : public TspObjectWriter
{
    SY_CLASS(TmodPropertySetWriter, TspObjectWriter)
public:
    TmodPropertySetWriter() : TspObjectWriter(TmodPropertySet::StaticClass(), "CPROPSET", 1, 0) {}
    void Write(TObject* object) override;
};

// The reading of both object-list records; each record's reader derives
// from it (it is registered for neither, so both stay at class level 1).
class TmodObjectListReader : public TspObjectReader
{
    SY_CLASS(TmodObjectListReader, TspObjectReader)
public:
    using TspObjectReader::TspObjectReader;
    bool ReadData(TspDataBlock& block, TObject* object) override;
    // Adds objects of any class in block order, and gives false at one that cannot be claimed or
    // that already holds this list, directly or through other parts.
    bool ReadReferences(TspRefBlock& block, TObject* object) override;
};

class TmodObjectListWriter : public TspObjectWriter
{
    SY_CLASS(TmodObjectListWriter, TspObjectWriter)
public:
    using TspObjectWriter::TspObjectWriter;
    // Writes one part reference for each item, in list order, which is the order the reader
    // restores.
    void Write(TObject* object) override;
};

class TAdditionalPropertiesListReader : public TmodObjectListReader
{
    SY_CLASS(TAdditionalPropertiesListReader, TmodObjectListReader)
public:
    TAdditionalPropertiesListReader()
        : TmodObjectListReader(TAdditionalPropertiesList::StaticClass(), "ADDPROPS", 1, 0)
    {
    }
    std::unique_ptr<TObject> CreateInstance(const TspClassBlock& block) override;
};

class TAdditionalPropertiesListWriter : public TmodObjectListWriter
{
    SY_CLASS(TAdditionalPropertiesListWriter, TmodObjectListWriter)
public:
    TAdditionalPropertiesListWriter()
        : TmodObjectListWriter(TAdditionalPropertiesList::StaticClass(), "ADDPROPS", 1, 0)
    {
    }
};

class TProjectPropertiesListReader : public TmodObjectListReader
{
    SY_CLASS(TProjectPropertiesListReader, TmodObjectListReader)
public:
    TProjectPropertiesListReader()
        : TmodObjectListReader(TProjectPropertiesList::StaticClass(), "PRJPROPS", 1, 0)
    {
    }
    // Must make the derived class: a plain TAdditionalPropertiesList would be bound to the
    // "ADDPROPS" record when saved again.
    std::unique_ptr<TObject> CreateInstance(const TspClassBlock& block) override;
};

class TProjectPropertiesListWriter : public TmodObjectListWriter
{
    SY_CLASS(TProjectPropertiesListWriter, TmodObjectListWriter)
public:
    TProjectPropertiesListWriter()
        : TmodObjectListWriter(TProjectPropertiesList::StaticClass(), "PRJPROPS", 1, 0)
    {
    }
};

void RegisterPropertyFilers(TspFilerHierarchy& hierarchy);

} // namespace sy
