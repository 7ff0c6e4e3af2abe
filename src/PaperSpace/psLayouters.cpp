#include "PaperSpace/psLayouters.h"

#include "Utils/utlAssert.h"

namespace sy
{

namespace
{
std::unique_ptr<TpsPrintTypes> gPrintTypes;
}

// ---------------------------------------------------------------- print types

TpsPrintTypes& TpsPrintTypes::Instance()
{
    if (!gPrintTypes)
        gPrintTypes = std::make_unique<TpsPrintTypes>();
    return *gPrintTypes;
}

bool TpsPrintTypes::Exists() noexcept
{
    return gPrintTypes != nullptr;
}

void TpsPrintTypes::Free()
{
    gPrintTypes.reset();
}

const TpsPrintType* TpsPrintTypes::GetItem(int index) const
{
    return index >= 0 && index < Count() ? fList[static_cast<size_t>(index)].get() : nullptr;
}

const TpsPrintType* TpsPrintTypes::Find(uint32_t key) const
{
    for (const auto& type : fList)
        if (type->Key == key)
            return type.get();
    return fDefault;
}

bool TpsPrintTypes::Contains(uint32_t key) const
{
    for (const auto& type : fList)
        if (type->Key == key)
            return true;
    return false;
}

void TpsPrintTypes::Add(std::unique_ptr<TpsPrintType> type, bool makeDefault)
{
    SY_ASSERT(type && !Contains(type->Key), "TpsPrintTypes.Add: print type key already registered");
    fList.push_back(std::move(type));
    if (makeDefault)
        fDefault = fList.back().get();
}

} // namespace sy
