/*
 * Declares the reader and writer pairs that move contacts, addresses and the common project
 * information between model objects and their records. Each constructor binds its filer to one
 * model class, one signature and one version, and the two halves of a pair agree in all three. A
 * reader first makes an empty instance for a class block, then fills it from data blocks (plain
 * fields) and reference blocks (links to other objects); a writer puts out the whole object in one
 * call.
 */
#pragma once
// The records of the project information: "CNTCT" (1.0), "ADDR" (1.0) and
// "CPRJINFO" (1.2, read back to 1.0).

#include "Persistence/spFilers.h"
#include "ProjectData/modProjectInfo.h"

namespace sy
{

constexpr uint32_t prjTagMain = 0x10000000;
constexpr uint32_t prjTagProperties = 0x10000012;
constexpr uint32_t prjKindParts = 0x2000001b;

class TContactReader : public TspObjectReader
{
    SY_CLASS(TContactReader, TspObjectReader)
public:
    // Class, signature and version must stay equal to those of TContactWriter, or the records
    // written would no longer be the ones this reader is bound to.
    TContactReader() : TspObjectReader(TContact::StaticClass(), "CNTCT", 1, 0) {}
    std::unique_ptr<TObject> CreateInstance(const TspClassBlock& block) override;
    bool ReadData(TspDataBlock& block, TObject* object) override;
    bool ReadReferences(TspRefBlock& block, TObject* object) override;
};

class TContactWriter : public TspObjectWriter
{
    SY_CLASS(TContactWriter, TspObjectWriter)
public:
    TContactWriter() : TspObjectWriter(TContact::StaticClass(), "CNTCT", 1, 0) {}
    void Write(TObject* object) override;
};

class TAddressReader : public TspObjectReader
{
    SY_CLASS(TAddressReader, TspObjectReader)
public:
    TAddressReader() : TspObjectReader(TAddress::StaticClass(), "ADDR", 1, 0) {}
    std::unique_ptr<TObject> CreateInstance(const TspClassBlock& block) override;
    bool ReadData(TspDataBlock& block, TObject* object) override;
    bool ReadReferences(TspRefBlock& block, TObject* object) override;
};

class TAddressWriter : public TspObjectWriter
{
    SY_CLASS(TAddressWriter, TspObjectWriter)
public:
    TAddressWriter() : TspObjectWriter(TAddress::StaticClass(), "ADDR", 1, 0) {}
    void Write(TObject* object) override;
};

class TCommonProjectInformationReader : public TspObjectReader
{
    SY_CLASS(TCommonProjectInformationReader, TspObjectReader)
public:
    TCommonProjectInformationReader()
        : TspObjectReader(TCommonProjectInformation::StaticClass(), "CPRJINFO", 1, 2)
    {
    }
    std::unique_ptr<TObject> CreateInstance(const TspClassBlock& block) override;
    // Sixteen fields at block minor 0, eighteen at 1, nineteen from 2 on.
    bool ReadData(TspDataBlock& block, TObject* object) override;
    // The parties (up to ten ids) or the property set. A party the block
    // does not name keeps the part it has.
    bool ReadReferences(TspRefBlock& block, TObject* object) override;
};

class TCommonProjectInformationWriter : public TspObjectWriter
{
    SY_CLASS(TCommonProjectInformationWriter, TspObjectWriter)
public:
    // The minor version must rise here and in the reader together when a field is added, since
    // ReadData goes by the block's minor to know how many fields follow.
    TCommonProjectInformationWriter()
        : TspObjectWriter(TCommonProjectInformation::StaticClass(), "CPRJINFO", 1, 2)
    {
    }
    void Write(TObject* object) override;
};

void RegisterProjectInformationFilers(TspFilerHierarchy& hierarchy);

} // namespace sy
