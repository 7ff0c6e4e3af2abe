#pragma once
// Products: elements that are products of the building, with a product
// category. Building elements stand directly in a structural element (walls,
// 2D shells); building parts belong to a building element (segments).

#include "Root/wElements.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace sy
{

constexpr uint32_t kDefaultProductCategory = 0x10000000;

class TwProduct : public TwElement
{
    SY_CLASS(TwProduct, TwElement)
public:
    void Initialize() override;
    virtual std::vector<uint32_t> GetProductCategories() { return {kDefaultProductCategory}; }
    virtual void SetProductOptions(int, int) {}

    void SetProductCategory(uint32_t code) noexcept { fCategory = code; }
    uint32_t GetProductCategory() const noexcept { return fCategory; }

private:
    uint32_t fCategory = 0;
};

class TwBuildingElement : public TwProduct
{
    SY_CLASS(TwBuildingElement, TwProduct)
public:
    bool CanMoveTo(TwObject* newOwner) override;
    bool MatchesKind(uint32_t kinds) override { return (kinds & ekBuildingElement) != 0; }
};

class TwBuildingPart : public TwProduct
{
    SY_CLASS(TwBuildingPart, TwProduct)
public:
    bool CanMoveTo(TwObject* newOwner) override;
    bool MatchesKind(uint32_t kinds) override { return (kinds & ekBuildingPart) != 0; }
    std::unique_ptr<TwElementList> GetPartChildren() override { return nullptr; }
    std::unique_ptr<TwElementList> GetKind3Children() override { return nullptr; }
};

// Category code -> name; "Architektur" for 0x10000000 from program start.
class TwProductDictionary
{
public:
    static TwProductDictionary& Instance();
    static void ReleaseInstance();
    TwProductDictionary() = default;
    ~TwProductDictionary();
    TwProductDictionary(const TwProductDictionary&) = delete;
    TwProductDictionary& operator=(const TwProductDictionary&) = delete;

    void Add(uint32_t code, const std::string& name) { fNames[code] = name; }
    // Empty for an unknown code.
    std::string Find(uint32_t code) const;

private:
    std::map<uint32_t, std::string> fNames;
};

// Shell positions show no marks in this program.
inline bool ShowsPositionMarks(TObject*)
{
    return false;
}
inline double GetPositionLevel(TObject*, double)
{
    return 0.0;
}
inline void StylePositionLine(TObject*) {}

constexpr uint32_t kProductTag = 0x10000000;

class TwProductReader : public TwElementReader
{
    SY_CLASS(TwProductReader, TwElementReader)
public:
    TwProductReader();
    using TwElementReader::TwElementReader;
    bool ReadData(TspDataBlock& block, TObject* object) override;
    bool ReadReferences(TspRefBlock&, TObject*) override { return false; }
};

class TwProductWriter : public TwElementWriter
{
    SY_CLASS(TwProductWriter, TwElementWriter)
public:
    TwProductWriter();
    using TwElementWriter::TwElementWriter;
    void Write(TObject* object) override;
};

} // namespace sy
