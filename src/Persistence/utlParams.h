#pragma once
// Persistent parameters: a value with a small code and three texts, and an
// ordered list that owns them, stored under "PARAM" and "PARAMS" (1.0). The
// program makes none itself; they are read from plan files and written back
// unchanged.

#include "Persistence/spFilers.h"
#include "Persistence/spManagedObjects.h"
#include "Utils/utlBoxed.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sy
{

constexpr uint32_t prmParamTagMain = 0x10000000;
constexpr uint32_t prmParamTagText0 = 0x10000001;
constexpr uint32_t prmParamsTagItems = 0x10000000;
constexpr uint32_t prmParamsKindItems = 0x20000001;

class TutlParam : public TManagedObject
{
    SY_CLASS(TutlParam, TManagedObject)

public:
    std::string Text0;
    // Written as its text; read back it is always a text.
    std::unique_ptr<TBoxed> Value;
    uint8_t Code = 0;
    std::string Text1;
    std::string Text2;

    std::string ValueText() const { return Value ? Value->ToString() : std::string(); }
};

class TutlParams : public TManagedObject
{
    SY_CLASS(TutlParams, TManagedObject)

public:
    ~TutlParams() override;
    // Appends; the list owns the parameter.
    void Add(std::unique_ptr<TutlParam> param);
    int Count() const noexcept { return static_cast<int>(fItems.size()); }
    TutlParam* GetItem(int index) const { return fItems.at(static_cast<size_t>(index)).get(); }

private:
    std::vector<std::unique_ptr<TutlParam>> fItems;
};

class TutlParamReader : public TspObjectReader
{
    SY_CLASS(TutlParamReader, TspObjectReader)

public:
    TutlParamReader() : TspObjectReader(TutlParam::StaticClass(), "PARAM", 1, 0) {}
    std::unique_ptr<TObject> CreateInstance(const TspClassBlock& block) override;
    bool ReadData(TspDataBlock& block, TObject* object) override;
    bool ReadReferences(TspRefBlock& block, TObject* object) override;
};

class TutlParamWriter : public TspObjectWriter
{
    SY_CLASS(TutlParamWriter, TspObjectWriter)

public:
    TutlParamWriter() : TspObjectWriter(TutlParam::StaticClass(), "PARAM", 1, 0) {}
    void Write(TObject* object) override;
};

class TutlParamsReader : public TspObjectReader
{
    SY_CLASS(TutlParamsReader, TspObjectReader)

public:
    TutlParamsReader() : TspObjectReader(TutlParams::StaticClass(), "PARAMS", 1, 0) {}
    std::unique_ptr<TObject> CreateInstance(const TspClassBlock& block) override;
    bool ReadData(TspDataBlock& block, TObject* object) override;
    bool ReadReferences(TspRefBlock& block, TObject* object) override;
};

class TutlParamsWriter : public TspObjectWriter
{
    SY_CLASS(TutlParamsWriter, TspObjectWriter)

public:
    TutlParamsWriter() : TspObjectWriter(TutlParams::StaticClass(), "PARAMS", 1, 0) {}
    void Write(TObject* object) override;
};

void RegisterParamFilers(TspFilerHierarchy& hierarchy);

} // namespace sy
