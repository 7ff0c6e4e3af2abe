#pragma once
// The pallets the walls of a wall combination are delivered on: a capacity,
// two sizes and weak references to the loaded walls. The load state tells
// whether a pallet is empty, without capacity, within or over it; the
// pallets within capacity are the combination's pallet count.

#include "Persistence/spFilers.h"
#include "Root/wObjects.h"

#include <array>
#include <memory>
#include <vector>

namespace sy
{

class TspBlockWriter;
class TspRefBlock;

class TcmbCombiPallet : public TObject
{
    SY_CLASS(TcmbCombiPallet, TObject)

public:
    // Capacity 0, second size 0, no references. Registered with the
    // reference manager for its whole life.
    explicit TcmbCombiPallet(double firstDimension);
    ~TcmbCombiPallet() override;
    TcmbCombiPallet(const TcmbCombiPallet&) = delete;
    TcmbCombiPallet& operator=(const TcmbCombiPallet&) = delete;
    // 1.2 by 1.2 m.
    static std::unique_ptr<TcmbCombiPallet> CreateWithCapacity(int32_t capacity);

    void Assign(const TcmbCombiPallet& other);
    std::unique_ptr<TcmbCombiPallet> Clone() const;
    // References, dead ones included.
    int GetCount() const noexcept { return References.GetCount(); }
    bool IsEmpty() const noexcept { return References.IsEmpty(); }
    // 3 empty, 0 no capacity, 1 within capacity, 2 over it.
    int GetLoadState() const noexcept;

    std::array<double, 2> Dimensions{};
    TwReferenceList References;
    int32_t Capacity = 0;

    enum : int
    {
        lsNoCapacity = 0,
        lsValid = 1,
        lsOverloaded = 2,
        lsEmpty = 3
    };
};

class TcmbCombiPalletList
{
public:
    explicit TcmbCombiPalletList(bool ownsItems) : fOwns(ownsItems) {}
    TcmbCombiPalletList(const TcmbCombiPalletList&) = delete;
    TcmbCombiPalletList& operator=(const TcmbCombiPalletList&) = delete;

    // Only for an owning list (assertion), which takes the pallet.
    void Add(std::unique_ptr<TcmbCombiPallet> pallet);
    // For a list that does not own its pallets.
    void AddShared(TcmbCombiPallet* pallet);
    void Clear();
    TcmbCombiPallet* GetItem(int index) const { return fItems.at(static_cast<size_t>(index)); }
    int GetCount() const noexcept { return static_cast<int>(fItems.size()); }
    bool OwnsItems() const noexcept { return fOwns; }
    // Clones of the other's pallets in order; the list owns them.
    void Assign(const TcmbCombiPalletList& other);
    // Pallets in load state 1.
    int CountValidPallets() const noexcept;
    void WriteReferences(uint32_t tag, uint32_t kind, TspBlockWriter& writer) const;
    // Clears, owns, then takes the pallets of the block in order for the
    // owner; false at the first object that is no pallet or that another
    // owner holds.
    bool ReadReferences(TspRefBlock& block, const TObject* owner);

private:
    bool fOwns;
    std::vector<TcmbCombiPallet*> fItems;
    std::vector<std::unique_ptr<TcmbCombiPallet>> fOwned;
};

constexpr uint32_t cmbTagPalletSize = 0x10000000;
constexpr uint32_t cmbTagPalletCapacity = 0x10000001;
constexpr uint32_t cmbTagPalletReferences = 0x10000000;
constexpr uint32_t cmbKindObjects = 0x20000000;

class TcmbCombiPalletReader : public TspObjectReader
{
    SY_CLASS(TcmbCombiPalletReader, TspObjectReader)

public:
    TcmbCombiPalletReader() : TspObjectReader(TcmbCombiPallet::StaticClass(), "CMB_COMBIPALLET", 1, 0) {}
    std::unique_ptr<TObject> CreateInstance(const TspClassBlock& block) override;
    bool ReadData(TspDataBlock& block, TObject* object) override;
    bool ReadReferences(TspRefBlock& block, TObject* object) override;
};

class TcmbCombiPalletWriter : public TspObjectWriter
{
    SY_CLASS(TcmbCombiPalletWriter, TspObjectWriter)

public:
    TcmbCombiPalletWriter() : TspObjectWriter(TcmbCombiPallet::StaticClass(), "CMB_COMBIPALLET", 1, 0) {}
    void Write(TObject* object) override;
};

void RegisterCombiPallets(TspFilerHierarchy& filers);

} // namespace sy
