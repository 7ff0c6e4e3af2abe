#pragma once
// TspReader turns a block stream into live objects in three passes: it
// creates every object (class blocks), then fills in their data (data
// blocks), then resolves their references (reference blocks), so that a
// reference may point to any object of the stream whatever the order.
//
// When a read fails, every object it created has received Loaded and is
// then freed (oldest first; an object already freed by an owner that
// unregistered it is passed over), so a damaged file leaves nothing behind.

#include "Persistence/spBlocks.h"
#include "Persistence/spFilers.h"
#include "Persistence/spIdMap.h"

#include <memory>
#include <string>
#include <vector>

namespace sy
{

// What a progress display shows; the platform layer draws it.
class IspProgressView
{
public:
    virtual void ProgressChanged(const class TspProgressForm& form) = 0;

protected:
    ~IspProgressView() = default;
};

// The state of the progress window of a read: caption "SYM-Datei wird
// geöffnet:", the current label and bar (0..10), the overall label and bar
// (0..9). Set a view to show it.
class TspProgressForm
{
public:
    static void SetView(IspProgressView* view) noexcept;
    static IspProgressView* View() noexcept;

    void Start(const std::string& caption, int64_t total);
    void Update(int64_t position);
    // The walk over every block's type and size before the objects are made:
    // it moves the current bar alone, by the same tenths; EndScan puts the
    // current bar and its threshold back to 0 for the objects' own pass.
    void UpdateScan(int64_t position);
    void EndScan();
    void Phase(int phase);
    void Hide();

    std::string Caption = "SYM-Datei wird geöffnet:";
    std::string CurrentLabel;
    std::string OverallLabel;
    int CurrentBar = 0;
    int CurrentMax = 10;
    int OverallBar = 0;
    int OverallMax = 9;
    bool Visible = false;

private:
    void Changed();
    static bool Advance(int64_t position, int64_t step, int64_t& threshold, int& bar, int max) noexcept;
    int64_t fTotal = 0;
    int64_t fCurrentThreshold = 0;
    int64_t fOverallThreshold = 0;
};

class TspReader
{
public:
    // Takes ownership of the stream.
    TspReader(std::unique_ptr<TspStream> stream, std::string caption, TspFilerHierarchy* hierarchy = nullptr);
    ~TspReader();
    TspReader(const TspReader&) = delete;
    TspReader& operator=(const TspReader&) = delete;

    // The three passes; exceptions pass out after the clean-up.
    void Read(bool showProgress = false);
    // The objects of the root list in order (null for an entry that does not
    // resolve).
    std::vector<TObject*> GetRootObjects();
    // Every object the read created and that is still registered, in order
    // of creation. They belong to whoever takes them.
    std::vector<TObject*> CreatedObjects() const;

    TspBlockStream& BlockStream() noexcept { return fBlocks; }

    // The relocation table of the read running on this thread, null outside
    // one. Object ids kept in data items (not references) are resolved
    // through it by their readers' Loaded, when every object of the read
    // has its new id.
    static const TspRelocationTable* ActiveRelocation() noexcept;
    const TspProgressForm* Progress() const noexcept { return fProgress.get(); }

private:
    struct FlagKey
    {
        TspId Id;
        uint32_t Tag;
        int32_t Level;
        uint32_t Kind;
        int32_t Type;
        bool operator==(const FlagKey& o) const noexcept
        {
            return Id == o.Id && Tag == o.Tag && Level == o.Level && Kind == o.Kind && Type == o.Type;
        }
    };
    // The read-flag table: which blocks of an object were read.
    class TspReadFlagTable
    {
    public:
        // Answers false when the flag was there already.
        bool Add(const FlagKey& key);
        void Clear();

    private:
        static size_t Hash(const FlagKey& k) noexcept;
        std::vector<FlagKey> fSlots;
        std::vector<uint8_t> fUsed;
        size_t fCount = 0;
    };
    struct UsedReader
    {
        TspObjectReader* Reader;
        TObject* Object;
        TspId Id;
    };
    // The reader that created each object and the flags of its blocks,
    // indexed by the object's id; ids outside the range of the objects
    // created go to the hash tables.
    struct TspObjectSlot
    {
        TspObjectReader* Reader = nullptr;
        int32_t FirstFlag = -1;
    };
    // a flag of an object in the id range: the object is its slot, the
    // block kind its pass
    struct TspFlagCell
    {
        uint32_t Tag;
        int32_t Level;
        uint32_t Kind;
        int32_t Next;
    };
    bool AddFlag(const FlagKey& key);
    void ClearFlags();
    void IndexObjects();
    // One walk over the block headers: where the blocks of each kind start.
    // A stream whose blocks do not frame it ends the read here, before any
    // object exists; the passes then go straight to their own blocks.
    void IndexBlocks();
    // Makes the block at `position` pending; false at the end of the stream.
    bool NextBlock(int kind, size_t& at);
    void ReleaseBlockIndex();

    void Pass1();
    void Pass2();
    void Pass3();
    TspObjectReader* ReaderFor(TObject* object, const TspBlock& block);
    bool HookAllowed(const UsedReader& u) const;
    void ReleaseUsedReaders(bool failed);

    TspBlockStream fBlocks;
    std::string fCaption;
    TspFilerHierarchy* fHierarchy;
    TspRelocationTable fRelocation;
    TspIdMap<TspObjectReader*> fObjectReaders; // by the object's (new) id
    std::vector<TspObjectSlot> fSlots;
    TspId fSlotBase = 0;
    std::vector<TspFlagCell> fFlagCells;
    TspReadFlagTable fFlags;
    std::unique_ptr<TspRefBlock> fRoots;
    bool fRootsRelocated = false;
    // block starts by kind (class, data, reference); streams of 4 GB and
    // more are walked whole in every pass
    std::vector<uint32_t> fBlockStarts[3];
    bool fBlocksIndexed = false;
    std::vector<UsedReader> fUsed; // oldest first; walks go newest first
    std::vector<TObject*> fCreated;
    std::unique_ptr<TspProgressForm> fProgress;
};

} // namespace sy
