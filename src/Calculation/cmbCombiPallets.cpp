/*
 * Holds pallets that refer weakly to their load, rates each by comparing its reference count with
 * its capacity, and stores them through a reader and writer pair. A pallet list keeps raw pointers
 * in order for all access and, when it owns the pallets, a second vector that keeps them alive.
 * Assigning to a list or reading one from a block turns it into an owning list.
 */
#include "Calculation/cmbCombiPallets.h"

#include "Persistence/spAdoption.h"
#include "Persistence/spBlocks.h"
#include "Persistence/spRefManager.h"
#include "Persistence/spWriter.h"
#include "Utils/utlAssert.h"

namespace sy
{

namespace
{
}

TcmbCombiPallet::TcmbCombiPallet(double firstDimension) : Dimensions{firstDimension, 0}
{
    TspRefManager::Instance().Register(this);
}

TcmbCombiPallet::~TcmbCombiPallet()
{
    TspRefManager::Instance().Unregister(this);
}

std::unique_ptr<TcmbCombiPallet> TcmbCombiPallet::CreateWithCapacity(int32_t capacity)
{
    auto pallet = std::make_unique<TcmbCombiPallet>(1.2);
    pallet->Dimensions[1] = 1.2;
    pallet->Capacity = capacity;
    return pallet;
}

void TcmbCombiPallet::Assign(const TcmbCombiPallet& other)
{
    if (&other == this)
        return;
    Dimensions = other.Dimensions;
    Capacity = other.Capacity;
    References.Assign(other.References);
}

std::unique_ptr<TcmbCombiPallet> TcmbCombiPallet::Clone() const
{
    // The constructor registers the clone under its own address; the size passed here is set again
    // by Assign together with the rest.
    auto pallet = std::make_unique<TcmbCombiPallet>(Dimensions[0]);
    pallet->Assign(*this);
    return pallet;
}

int TcmbCombiPallet::GetLoadState() const noexcept
{
    // Tested before the capacity, so an empty pallet with capacity 0 reports lsEmpty. With
    // capacity 3, three references give 0 and are valid, four give 1 and are overloaded. A
    // negative capacity makes any loaded pallet overloaded.
    if (IsEmpty())
        return lsEmpty;
    if (Capacity == 0)
        return lsNoCapacity;
    // in 64 bits: a stored capacity may be anything
    return static_cast<int64_t>(GetCount()) - Capacity < 1 ? lsValid : lsOverloaded;
}

void TcmbCombiPalletList::Add(std::unique_ptr<TcmbCombiPallet> pallet)
{
    SY_ASSERT(fOwns, "PRE: the list owns its pallets");
    if (!pallet)
        return;
    // The raw pointer must be taken first, because the move leaves pallet null.
    fItems.push_back(pallet.get());
    fOwned.push_back(std::move(pallet));
}

void TcmbCombiPalletList::AddShared(TcmbCombiPallet* pallet)
{
    // An owning list ignores the call, as nothing in fOwned would keep the shared pallet alive.
    if (pallet != nullptr && !fOwns)
        fItems.push_back(pallet);
}

void TcmbCombiPalletList::Clear()
{
    fItems.clear();
    fOwned.clear();
}

void TcmbCombiPalletList::Assign(const TcmbCombiPalletList& other)
{
    if (&other == this)
        return;
    // the other list may hold the pallets this one frees
    std::vector<std::unique_ptr<TcmbCombiPallet>> clones;
    for (TcmbCombiPallet* pallet : other.fItems)
        clones.push_back(pallet->Clone());
    Clear();
    // Must precede Add, which asserts ownership.
    fOwns = true;
    for (auto& clone : clones)
        Add(std::move(clone));
}

int TcmbCombiPalletList::CountValidPallets() const noexcept
{
    int n = 0;
    for (const TcmbCombiPallet* pallet : fItems)
        if (pallet->GetLoadState() == TcmbCombiPallet::lsValid)
            ++n;
    return n;
}

void TcmbCombiPalletList::WriteReferences(uint32_t tag, uint32_t kind, TspBlockWriter& writer) const
{
    for (TcmbCombiPallet* pallet : fItems)
        WriteObjectReference(writer, tag, kind, pallet);
}

bool TcmbCombiPalletList::ReadReferences(TspRefBlock& block, const TObject* owner)
{
    Clear();
    fOwns = true;
    for (block.First(); !block.Eof(); block.Next())
    {
        auto* pallet = ClaimPartAs<TcmbCombiPallet>(block.ReadObject(), owner);
        // Pallets added before the failure stay in the list, so a caller that gets false may hold
        // a partly filled one.
        if (pallet == nullptr)
            return false;
        Add(std::unique_ptr<TcmbCombiPallet>(pallet));
    }
    return true;
}

// --- stream

std::unique_ptr<TObject> TcmbCombiPalletReader::CreateInstance(const TspClassBlock& block)
{
    // The size 0 only stands until ReadData fills it in; a block with a foreign signature yields
    // no object.
    return block.Signature == Signature() ? std::make_unique<TcmbCombiPallet>(0) : nullptr;
}

bool TcmbCombiPalletReader::ReadData(TspDataBlock& block, TObject* object)
{
    auto* pallet = dynamic_cast<TcmbCombiPallet*>(object);
    if (pallet == nullptr)
        return false;
    switch (block.GetTag())
    {
    case cmbTagPalletSize:
        // Both sizes sit under one tag and are told apart by order alone, which has to match
        // Write.
        return block.ReadDouble(pallet->Dimensions[0]) && block.ReadDouble(pallet->Dimensions[1]);
    case cmbTagPalletCapacity:
        return block.ReadInteger(pallet->Capacity);
    default:
        return false;
    }
}

bool TcmbCombiPalletReader::ReadReferences(TspRefBlock& block, TObject* object)
{
    auto* pallet = dynamic_cast<TcmbCombiPallet*>(object);
    // The tag has the same value as cmbTagPalletSize; the two do not collide because data and
    // references arrive through different methods.
    if (pallet == nullptr || block.Tag != cmbTagPalletReferences)
        return false;
    return pallet->References.ReadFromBlock(block, nullptr);
}

void TcmbCombiPalletWriter::Write(TObject* object)
{
    auto* pallet = dynamic_cast<TcmbCombiPallet*>(object);
    if (pallet == nullptr)
        return;
    BlockWriter->WriteDouble(cmbTagPalletSize, pallet->Dimensions[0], kFieldX);
    BlockWriter->WriteDouble(cmbTagPalletSize, pallet->Dimensions[1], kFieldX);
    BlockWriter->WriteInteger(cmbTagPalletCapacity, pallet->Capacity, kFieldX);
    pallet->References.WriteToBlock(cmbTagPalletReferences, cmbKindObjects, *BlockWriter);
}

void RegisterCombiPallets(TspFilerHierarchy& filers)
{
    filers.RegisterReader(std::make_unique<TcmbCombiPalletReader>());
    filers.RegisterWriter(std::make_unique<TcmbCombiPalletWriter>());
}

} // namespace sy
