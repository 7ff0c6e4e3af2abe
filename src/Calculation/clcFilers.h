#pragma once
// The stream records of calculation functions and their rule classes,
// "CLC_FUNCTION" and "CLC_CLASS", version 1.0. A function read from a stream
// stands alone: it is not entered into the registry of functions.

#include "Calculation/clcRules.h"
#include "Persistence/spFilers.h"

namespace sy
{

constexpr uint32_t clcTagMain = 0x10000000;
constexpr uint32_t clcKindParts = 0x20000000;

class TclcClassReader : public TspObjectReader
{
    SY_CLASS(TclcClassReader, TspObjectReader)

public:
    TclcClassReader() : TspObjectReader(TclcClass::StaticClass(), "CLC_CLASS", 1, 0) {}
    std::unique_ptr<TObject> CreateInstance(const TspClassBlock& block) override;
    bool ReadData(TspDataBlock& block, TObject* object) override;
    bool ReadReferences(TspRefBlock& block, TObject* object) override;
};

class TclcClassWriter : public TspObjectWriter
{
    SY_CLASS(TclcClassWriter, TspObjectWriter)

public:
    TclcClassWriter() : TspObjectWriter(TclcClass::StaticClass(), "CLC_CLASS", 1, 0) {}
    void Write(TObject* object) override;
};

class TclcFunctionReader : public TspObjectReader
{
    SY_CLASS(TclcFunctionReader, TspObjectReader)

public:
    TclcFunctionReader() : TspObjectReader(TclcFunction::StaticClass(), "CLC_FUNCTION", 1, 0) {}
    std::unique_ptr<TObject> CreateInstance(const TspClassBlock& block) override;
    bool ReadData(TspDataBlock& block, TObject* object) override;
    bool ReadReferences(TspRefBlock& block, TObject* object) override;
};

class TclcFunctionWriter : public TspObjectWriter
{
    SY_CLASS(TclcFunctionWriter, TspObjectWriter)

public:
    TclcFunctionWriter() : TspObjectWriter(TclcFunction::StaticClass(), "CLC_FUNCTION", 1, 0) {}
    void Write(TObject* object) override;
};

void RegisterCalculationFilers(TspFilerHierarchy& filers);

} // namespace sy
