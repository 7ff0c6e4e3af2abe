#include "Root/wProducts.h"

#include "Persistence/spBlocks.h"
#include "Persistence/spWriter.h"
#include "Utils/utlAssert.h"

namespace sy
{

// --- products ----------------------------------------------------------------------

void TwProduct::Initialize()
{
    TwElement::Initialize();
    fCategory = kDefaultProductCategory;
}

bool TwBuildingElement::CanMoveTo(TwObject* newOwner)
{
    return dynamic_cast<TwStructuralElement*>(newOwner) != nullptr;
}

bool TwBuildingPart::CanMoveTo(TwObject* newOwner)
{
    return dynamic_cast<TwBuildingElement*>(newOwner) != nullptr;
}

namespace
{
std::unique_ptr<TwProductDictionary>& DictionarySlot()
{
    static std::unique_ptr<TwProductDictionary> slot;
    return slot;
}
bool gReleasingDictionary = false;
} // namespace

TwProductDictionary& TwProductDictionary::Instance()
{
    if (!DictionarySlot())
    {
        DictionarySlot() = std::make_unique<TwProductDictionary>();
        DictionarySlot()->Add(kDefaultProductCategory, "Architektur");
    }
    return *DictionarySlot();
}

void TwProductDictionary::ReleaseInstance()
{
    gReleasingDictionary = true;
    DictionarySlot().reset();
    gReleasingDictionary = false;
}

TwProductDictionary::~TwProductDictionary()
{
    SY_ASSERT_NOTHROW(gReleasingDictionary || DictionarySlot().get() != this, "TwProductDictionary is singleton");
}

std::string TwProductDictionary::Find(uint32_t code) const
{
    auto it = fNames.find(code);
    return it == fNames.end() ? std::string() : it->second;
}

TwProductReader::TwProductReader() : TwElementReader(TwProduct::StaticClass(), "PRODUCT", 1, 0) {}

bool TwProductReader::ReadData(TspDataBlock& block, TObject* object)
{
    if (block.GetTag() != kProductTag)
        return false;
    uint32_t category = 0;
    if (!block.ReadCardinal(category))
        return false;
    static_cast<TwProduct*>(object)->SetProductCategory(category);
    return true;
}

TwProductWriter::TwProductWriter() : TwElementWriter(TwProduct::StaticClass(), "PRODUCT", 1, 0) {}

void TwProductWriter::Write(TObject* object)
{
    BlockWriter->WriteCardinal(kProductTag, static_cast<TwProduct*>(object)->GetProductCategory(),
                               IspFieldWriter::DefaultX);
}

} // namespace sy
