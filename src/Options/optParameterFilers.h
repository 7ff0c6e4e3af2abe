/*
 * Declares a reader and a writer for each of the four parameter classes, together with the tags
 * they share. Each constructor binds its class to a record name and the version 1, 0, and both
 * halves of a pair must pass the same values to mean the same record. Readers override creation,
 * field reading and reference reading, while writers cover fields and references in a single
 * Write.
 */
#pragma once
// The stream records of parameter sets: "OPTPARAMETER", "OPTPARAMETERGROUP",
// "OPTPARAMETERSHEET" and "OPTPARAMETERSET", version 1.0.

#include "Options/optParameters.h"
#include "Persistence/spFilers.h"

namespace sy
{

// Shared by all four records. Readers compare against these numbers and writers emit them, so a
// changed number makes records written earlier unreadable. prmTagMain marks fields as well as
// references; in a reference block prmKindParts must accompany it.
constexpr uint32_t prmTagMain = 0x10000000;
constexpr uint32_t prmTagExtra = 0x10000001;
constexpr uint32_t prmKindParts = 0x20000000;

// The one reader here that refuses reference blocks, since a parameter is the lowest level of the
// tree.
class ToptParameterReader : public TspObjectReader
{
    SY_CLASS(ToptParameterReader, TspObjectReader)

public:
    ToptParameterReader() : TspObjectReader(ToptParameter::StaticClass(), "OPTPARAMETER", 1, 0) {}
    std::unique_ptr<TObject> CreateInstance(const TspClassBlock& block) override;
    bool ReadData(TspDataBlock& block, TObject* object) override;
    bool ReadReferences(TspRefBlock& block, TObject* object) override;
};

class ToptParameterWriter : public TspObjectWriter
{
    SY_CLASS(ToptParameterWriter, TspObjectWriter)

public:
    ToptParameterWriter() : TspObjectWriter(ToptParameter::StaticClass(), "OPTPARAMETER", 1, 0) {}
    void Write(TObject* object) override;
};

// Accepts parameters as parts; the group owns them once they are adopted.
class ToptParameterGroupReader : public TspObjectReader
{
    SY_CLASS(ToptParameterGroupReader, TspObjectReader)

public:
    ToptParameterGroupReader() : TspObjectReader(ToptParameterGroup::StaticClass(), "OPTPARAMETERGROUP", 1, 0)
    {
    }
    std::unique_ptr<TObject> CreateInstance(const TspClassBlock& block) override;
    bool ReadData(TspDataBlock& block, TObject* object) override;
    bool ReadReferences(TspRefBlock& block, TObject* object) override;
};

class ToptParameterGroupWriter : public TspObjectWriter
{
    SY_CLASS(ToptParameterGroupWriter, TspObjectWriter)

public:
    ToptParameterGroupWriter() : TspObjectWriter(ToptParameterGroup::StaticClass(), "OPTPARAMETERGROUP", 1, 0)
    {
    }
    void Write(TObject* object) override;
};

// Accepts groups as parts, in the same way as the group reader accepts parameters.
class ToptParameterSheetReader : public TspObjectReader
{
    SY_CLASS(ToptParameterSheetReader, TspObjectReader)

public:
    ToptParameterSheetReader() : TspObjectReader(ToptParameterSheet::StaticClass(), "OPTPARAMETERSHEET", 1, 0)
    {
    }
    std::unique_ptr<TObject> CreateInstance(const TspClassBlock& block) override;
    bool ReadData(TspDataBlock& block, TObject* object) override;
    bool ReadReferences(TspRefBlock& block, TObject* object) override;
};

class ToptParameterSheetWriter : public TspObjectWriter
{
    SY_CLASS(ToptParameterSheetWriter, TspObjectWriter)

public:
    ToptParameterSheetWriter() : TspObjectWriter(ToptParameterSheet::StaticClass(), "OPTPARAMETERSHEET", 1, 0)
    {
    }
    void Write(TObject* object) override;
};

// Besides the sheets it restores the caption and the set's own version, which is separate from the
// 1, 0 of the record.
class ToptParameterSetReader : public TspObjectReader
{
    SY_CLASS(ToptParameterSetReader, TspObjectReader)

public:
    ToptParameterSetReader() : TspObjectReader(ToptParameterSet::StaticClass(), "OPTPARAMETERSET", 1, 0) {}
    std::unique_ptr<TObject> CreateInstance(const TspClassBlock& block) override;
    bool ReadData(TspDataBlock& block, TObject* object) override;
    bool ReadReferences(TspRefBlock& block, TObject* object) override;
};

// Writes its sheets as references; their names and groups are the task of
// ToptParameterSheetWriter.
class ToptParameterSetWriter : public TspObjectWriter
{
    SY_CLASS(ToptParameterSetWriter, TspObjectWriter)

public:
    ToptParameterSetWriter() : TspObjectWriter(ToptParameterSet::StaticClass(), "OPTPARAMETERSET", 1, 0) {}
    void Write(TObject* object) override;
};

// Start code: the readers and writers of the four records.
void RegisterParameterFilers(TspFilerHierarchy& hierarchy);

} // namespace sy
