/*
 * Gives products a category code, stores it in model files and maps codes to names. Initialize
 * sets the default category, which ReadData replaces with the stored one. The dictionary is one
 * shared instance, built on demand with that default already named.
 */
#include "Root/wProducts.h"

#include "Persistence/spBlocks.h"
#include "Persistence/spWriter.h"
#include "Utils/utlAssert.h"
#include "Utils/utlSingleton.h"

namespace sy
{

// --- products ----------------------------------------------------------------------

void TwProduct::Initialize()
{
    TwElement::Initialize();
    fCategory = kDefaultProductCategory;
}

// A null owner fails the cast, so it is refused like one of the wrong class.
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
TSingletonSlot<TwProductDictionary>& DictionarySlot()
{
    // Constructed at the first call, so use during static initialisation elsewhere finds it ready.
    static TSingletonSlot<TwProductDictionary> slot;
    return slot;
}
} // namespace

TwProductDictionary& TwProductDictionary::Instance()
{
    if (!DictionarySlot())
        DictionarySlot()
            .Set(std::make_unique<TwProductDictionary>())
            .Add(kDefaultProductCategory, "Architektur");
    return *DictionarySlot().Get();
}

void TwProductDictionary::ReleaseInstance()
{
    DictionarySlot().Release();
}

TwProductDictionary::~TwProductDictionary()
{
    // Passes while the slot is releasing, or for an instance the slot doesn't hold.
    SY_ASSERT_NOTHROW(DictionarySlot().Releasing() || DictionarySlot().Get() != this,
                      "TwProductDictionary is singleton");
}

std::string TwProductDictionary::Find(uint32_t code) const
{
    // Looked up without inserting; an unknown code yields an empty string.
    auto it = fNames.find(code);
    return it == fNames.end() ? std::string() : it->second;
}

TwProductReader::TwProductReader() : TwElementReader(TwProduct::StaticClass(), "PRODUCT", 1, 0) {}

bool TwProductReader::ReadData(TspDataBlock& block, TObject* object)
{
    // A foreign tag is declined before anything is consumed.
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
    // Tag and field type must match what ReadData expects.
    BlockWriter->WriteCardinal(kProductTag, static_cast<TwProduct*>(object)->GetProductCategory(),
                               IspFieldWriter::DefaultX);
}

} // namespace sy
