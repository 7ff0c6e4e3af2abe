/*
 * Loads a stored object graph from a block stream in three passes: class blocks create the
 * objects, data blocks fill in values, and reference blocks connect objects once they all exist.
 * Read fixes the order: IndexBlocks notes where the blocks start, Pass1 fills fUsed and
 * fRelocation, and IndexObjects prepares look-ups by new id for the later passes. Flags, cleared
 * before each of these, keep a repeated block from being applied twice. ReleaseUsedReaders ends
 * the read either way, running the Loaded hooks and, after a failure, destroying what was created.
 * The progress form turns stream positions into two bars.
 */
#include "Persistence/spReader.h"

#include "Persistence/spAdoption.h"
#include "Utils/utlLongWork.h"

#include <algorithm>

namespace sy
{

namespace
{
IspProgressView*& ProgressView()
{
    static IspProgressView* view = nullptr;
    return view;
}

} // namespace

void TspProgressForm::SetView(IspProgressView* view) noexcept
{
    ProgressView() = view;
}

IspProgressView* TspProgressForm::View() noexcept
{
    return ProgressView();
}

void TspProgressForm::Changed()
{
    if (IspProgressView* v = ProgressView())
        v->ProgressChanged(*this);
}

void TspProgressForm::Start(const std::string& caption, int64_t total)
{
    fTotal = total;
    CurrentMax = 10;
    CurrentBar = 0;
    OverallMax = 9;
    OverallBar = 0;
    CurrentLabel = "Objekte werden gelesen:";
    OverallLabel = "Gesamt:";
    OverallLabel = caption;
    fCurrentThreshold = 0;
    fOverallThreshold = 0;
    Visible = true;
    Changed();
}

// Moves a bar by at most one step per call, however far the position has jumped. With step 100,
// threshold 0 and position 250, the threshold becomes 100 and the bar gains one; the next call
// catches up further. The threshold goes on rising when the bar is full.
bool TspProgressForm::Advance(int64_t position, int64_t step, int64_t& threshold, int& bar, int max) noexcept
{
    if (threshold >= position)
        return false;
    threshold += step;
    if (bar < max)
        ++bar;
    return true;
}

void TspProgressForm::Update(int64_t position)
{
    if (fTotal <= 0)
        return;
    // both bars are looked at on every block
    const bool current = Advance(position, fTotal / 10, fCurrentThreshold, CurrentBar, CurrentMax);
    const bool overall = Advance(position, fTotal / 3, fOverallThreshold, OverallBar, OverallMax);
    if (current || overall)
        Changed();
}

void TspProgressForm::UpdateScan(int64_t position)
{
    if (fTotal > 0 && Advance(position, fTotal / 10, fCurrentThreshold, CurrentBar, CurrentMax))
        Changed();
}

void TspProgressForm::EndScan()
{
    // Pass1 goes over the stream again from its start, so the current bar begins anew. The scan
    // never moved the overall bar, whose threshold stays.
    fCurrentThreshold = 0;
    if (CurrentBar == 0)
        return;
    CurrentBar = 0;
    Changed();
}

void TspProgressForm::Phase(int phase)
{
    CurrentLabel = phase == 2 ? "Daten werden gelesen:" : "Relationen werden gelesen:";
    // The thresholds begin one step in, so the bars wait for that much of the pass: with a total
    // of 900 the current bar first moves beyond 90 and the overall one beyond 300. After Start
    // they begin at 0 and the first block moves both.
    fCurrentThreshold = fTotal / 10;
    fOverallThreshold = fTotal / 3;
    CurrentBar = 0;
    Changed();
}

void TspProgressForm::Hide()
{
    Visible = false;
    Changed();
    // what the read does after its bars have gone shows the busy window
    TutlLongWork::OwnProgressHidden();
}

// ---------------------------------------------------------------------------

size_t TspReader::TspReadFlagTable::Hash(const FlagKey& k) noexcept
{
    // the blocks of one object land next to each other, objects in id order
    uint64_t rest = k.Tag;
    rest = rest * 0x9E3779B97F4A7C15ULL ^ static_cast<uint32_t>(k.Level);
    rest = rest * 0x9E3779B97F4A7C15ULL ^ k.Kind;
    rest = rest * 0x9E3779B97F4A7C15ULL ^ static_cast<uint32_t>(k.Type);
    // Only the lowest three bits of rest are used below, so the high bits are folded into them.
    // The exclusive-or then changes no more than the slot within a group of eight, which keeps the
    // blocks of one object together.
    rest ^= rest >> 31;
    return TspIdMap<int>::HashOf(uint64_t{k.Id} << 3) ^ static_cast<size_t>(rest & 7);
}

bool TspReader::TspReadFlagTable::Add(const FlagKey& key)
{
    // Grows before the table is more than half full: with 1024 slots the 513th key doubles it to
    // 2048. Adding the old keys again cannot grow it a second time, as they fill a quarter of the
    // new table.
    if ((fCount + 1) * 2 > fSlots.size())
    {
        std::vector<FlagKey> old = std::move(fSlots);
        std::vector<uint8_t> oldUsed = std::move(fUsed);
        const size_t cap = old.empty() ? 1024 : old.size() * 2;
        fSlots.assign(cap, FlagKey{});
        fUsed.assign(cap, 0);
        fCount = 0;
        for (size_t i = 0; i < old.size(); ++i)
            if (oldUsed[i])
                Add(old[i]);
    }
    // The mask works because the capacity is 1024 doubled some number of times, hence a power of
    // two. The probe ends because at least half of the slots are free.
    const size_t mask = fSlots.size() - 1;
    for (size_t i = Hash(key) & mask;; i = (i + 1) & mask)
    {
        if (!fUsed[i])
        {
            fUsed[i] = 1;
            fSlots[i] = key;
            ++fCount;
            return true;
        }
        if (fSlots[i] == key)
            return false;
    }
}

void TspReader::TspReadFlagTable::Clear()
{
    // The capacity stays for the next pass. Old keys may remain in fSlots, since a slot is read
    // only when its used mark is set.
    std::fill(fUsed.begin(), fUsed.end(), 0);
    fCount = 0;
}

// ---------------------------------------------------------------------------

TspReader::TspReader(std::unique_ptr<TspStream> stream, std::string caption, TspFilerHierarchy* hierarchy)
    : fBlocks(std::move(stream)), fCaption(std::move(caption)),
      fHierarchy(hierarchy ? hierarchy : &TspFilerHierarchy::Instance()), fRelocation(16384)
{
}

TspReader::~TspReader() = default;

namespace
{
thread_local const TspRelocationTable* tActiveRelocation = nullptr;

// Sets the active table for one read; a read nested in a hook restores the
// outer read's table when it ends.
class TspActiveRelocation
{
public:
    explicit TspActiveRelocation(const TspRelocationTable* table) noexcept : fPrevious(tActiveRelocation)
    {
        tActiveRelocation = table;
    }
    ~TspActiveRelocation() { tActiveRelocation = fPrevious; }
    TspActiveRelocation(const TspActiveRelocation&) = delete;
    TspActiveRelocation& operator=(const TspActiveRelocation&) = delete;

private:
    const TspRelocationTable* fPrevious;
};
} // namespace

// Null unless a read is running on the calling thread; within nested reads it is the table of the
// innermost one.
const TspRelocationTable* TspReader::ActiveRelocation() noexcept
{
    return tActiveRelocation;
}

// An earlier hook may have freed the object, so the registry is asked by id first, and Persists
// sees the pointer only when the id still leads to it. The order of the two tests matters.
bool TspReader::HookAllowed(const UsedReader& u) const
{
    // registered under the id it was given (the handle table answers that
    // without hashing the address)
    return TspRefManager::Instance().Lookup(u.Id) == u.Object && u.Reader->Persists(u.Object);
}

void TspReader::IndexObjects()
{
    fSlots.clear();
    fFlagCells.clear();
    if (fUsed.empty())
    {
        fRelocation.Compact();
        return;
    }
    TspId lo = 0xFFFFFFFFu, hi = 0;
    for (const UsedReader& u : fUsed)
    {
        lo = std::min(lo, u.Id);
        hi = std::max(hi, u.Id);
    }
    fRelocation.Compact();
    // Direct slots are used while the id range stays within four times the object count plus 4096:
    // 1000 objects may span up to 8096 ids. The sum is formed in 64 bits so that a full range does
    // not wrap to 0. When the ids are sparser, fSlots stays empty, which sends AddFlag and
    // ReaderFor to the hash tables.
    if (uint64_t{hi} - lo + 1 > fUsed.size() * 4 + 4096)
    {
        // sparse ids: the hash tables serve
        for (const UsedReader& u : fUsed)
            fObjectReaders.Put(u.Id, u.Reader);
        return;
    }
    fSlotBase = lo;
    fSlots.assign(hi - lo + 1, TspObjectSlot{});
    for (const UsedReader& u : fUsed)
        fSlots[u.Id - lo].Reader = u.Reader;
}

bool TspReader::AddFlag(const FlagKey& key)
{
    // The subtraction is unsigned: an id below fSlotBase wraps to a huge number and fails the same
    // test as one beyond the end.
    if (fSlots.empty() || key.Id - fSlotBase >= fSlots.size())
        return fFlags.Add(key);
    TspObjectSlot& slot = fSlots[key.Id - fSlotBase];
    // Each slot heads a chain through fFlagCells, newest cell first, ended by -1. The block type
    // is not compared, because ClearFlags runs between the passes and the chains then hold one
    // type only.
    for (int32_t i = slot.FirstFlag; i >= 0; i = fFlagCells[static_cast<size_t>(i)].Next)
    {
        const TspFlagCell& c = fFlagCells[static_cast<size_t>(i)];
        if (c.Tag == key.Tag && c.Level == key.Level && c.Kind == key.Kind)
            return false;
    }
    fFlagCells.push_back(TspFlagCell{key.Tag, key.Level, key.Kind, slot.FirstFlag});
    slot.FirstFlag = static_cast<int32_t>(fFlagCells.size() - 1);
    return true;
}

TspObjectReader* TspReader::ReaderFor(TObject* object, const TspBlock& block)
{
    TspObjectReader* recorded = nullptr;
    if (!fSlots.empty() && block.ObjectId - fSlotBase < fSlots.size())
        recorded = fSlots[block.ObjectId - fSlotBase].Reader;
    else if (TspObjectReader* const* r = fObjectReaders.Find(block.ObjectId))
        recorded = *r;
    // The reader that created the object serves only blocks of its own version; for others the
    // hierarchy searches by object and block.
    if (recorded && recorded->Major() == block.Major && recorded->Minor() == block.Minor)
        return recorded;
    return fHierarchy->FindReaderForObject(object, block);
}

void TspReader::IndexBlocks()
{
    ReleaseBlockIndex();
    fBlocks.Reset();
    // Starts are stored in 32 bits. A larger stream stays unindexed, and NextBlock then walks all
    // of it in every pass.
    if (fBlocks.GetSize() > int64_t{0xFFFFFFFF})
        return;
    while (!fBlocks.Eof())
    {
        // Taken before the header, since NextBlock seeks here and reads the header again.
        const int64_t start = fBlocks.GetPosition();
        fBlocks.ReadHeader();
        // the walk is the first look at the whole stream: the current bar
        // follows it, the overall one waits for the objects
        if (fProgress)
            fProgress->UpdateScan(fBlocks.GetPosition());
        const int32_t type = fBlocks.PendingType();
        if (type >= 0 && type <= 2)
        {
            // too short for its header: the block's own pass would fail on
            // it, so the read fails now, before the list grows with it
            if (fBlocks.PendingSize() < TspBlock::kHeaderSize)
                throw EspOutOfBlock();
            fBlockStarts[type].push_back(static_cast<uint32_t>(start));
        }
        fBlocks.SkipBlock();
        TutlLongWork::Step();
    }
    fBlocksIndexed = true;
    if (fProgress)
        fProgress->EndScan();
}

void TspReader::ReleaseBlockIndex()
{
    // Swapping with an empty vector gives the memory back, which clear would not.
    for (std::vector<uint32_t>& starts : fBlockStarts)
        std::vector<uint32_t>().swap(starts);
    fBlocksIndexed = false;
}

// On true the header of a block of this kind has been read and the caller goes on with ReadBlock.
// The caller starts a pass with at = 0 and leaves it alone: with an index it is the place in the
// list of starts, without one it only tells the first call, which rewinds the stream.
bool TspReader::NextBlock(int kind, size_t& at)
{
    // the bars move by tenths of a pass; the windows paint between them
    TutlLongWork::Step();
    if (fBlocksIndexed)
    {
        const std::vector<uint32_t>& starts = fBlockStarts[kind];
        if (at >= starts.size())
            return false;
        fBlocks.SeekBlock(starts[at++]);
        fBlocks.ReadHeader();
        if (fProgress)
            fProgress->Update(fBlocks.GetPosition());
        return true;
    }
    // the whole stream, every other kind skipped
    if (at == 0)
        fBlocks.Reset();
    ++at;
    while (!fBlocks.Eof())
    {
        fBlocks.ReadHeader();
        if (fProgress)
            fProgress->Update(fBlocks.GetPosition());
        if (fBlocks.PendingType() == kind)
            return true;
        fBlocks.SkipBlock();
        TutlLongWork::Step();
    }
    return false;
}

void TspReader::Pass1()
{
    if (fBlocksIndexed)
    {
        const size_t objects = fBlockStarts[0].size();
        fUsed.reserve(objects);
        fCreated.reserve(fCreated.size() + objects);
        fRelocation.Reserve(objects);
        TspRefManager::Instance().Reserve(objects);
    }
    // one block object serves the whole pass
    std::unique_ptr<TspBlock> b;
    for (size_t at = 0; NextBlock(0, at);)
    {
        b = fBlocks.ReadBlock(std::move(b));
        auto* block = static_cast<TspClassBlock*>(b.get());
        TspObjectReader* reader = fHierarchy->FindReaderForClassBlock(*block);
        // Without a reader no mapping is made for the stored id, so later blocks that resolve to
        // no object are passed over.
        if (!reader)
            continue;
        if (reader->Level() != block->ClassLevel)
            throw EspLevelIncompatibilty(__FILE__, __LINE__);
        std::unique_ptr<TObject> created = reader->CreateInstance(*block);
        if (!created)
            continue;
        TObject* object = created.release();
        // fCreated takes over the released pointer, and a failed read frees its objects from
        // there.
        fCreated.push_back(object);
        // RegisterRelocated, keeping the id at hand
        const TspId id = TspRefManager::Instance().RegisterId(object);
        fRelocation.AddMapping(block->ObjectId, id);
        // Recorded before the hook runs, so that a throwing ObjectCreated still leaves an entry
        // for ReleaseUsedReaders.
        fUsed.push_back(UsedReader{reader, object, id});
        if (HookAllowed(fUsed.back()))
            reader->ObjectCreated(object);
    }
}

void TspReader::Pass2()
{
    if (fBlocksIndexed)
        fFlagCells.reserve(fBlockStarts[1].size());
    // one block object serves the whole pass
    std::unique_ptr<TspBlock> b;
    for (size_t at = 0; NextBlock(1, at);)
    {
        b = fBlocks.ReadBlock(std::move(b));
        auto* block = static_cast<TspDataBlock*>(b.get());
        // ResolveId and Relocate of the block, with one look-up of the id
        const TspId newId = fRelocation.GetNewId(block->ObjectId);
        TObject* object = TspRefManager::Instance().Lookup(newId);
        if (newId != 0)
            block->ObjectId = newId;
        if (!object)
            continue;
        // The first block of an object, tag and class level wins; a repeated one is skipped even
        // if no reader was found for the first.
        if (!AddFlag(FlagKey{block->ObjectId, block->Tag, block->ClassLevel, 0, 1}))
            continue;
        if (TspObjectReader* reader = ReaderFor(object, *block))
            fHierarchy->ReadBlockAtLevel(reader, *block, object);
    }
    // Runs after the last data block, so a hook can rely on the data of the other objects having
    // been read too. The newest object comes first, and each is tested again because a hook may
    // free others.
    for (auto it = fUsed.rbegin(); it != fUsed.rend(); ++it)
    {
        if (HookAllowed(*it))
            it->Reader->DataRead(it->Object);
        TutlLongWork::Step();
    }
}

void TspReader::Pass3()
{
    if (fBlocksIndexed)
        fFlagCells.reserve(fBlockStarts[2].size());
    // one block object serves the whole pass
    std::unique_ptr<TspBlock> b;
    for (size_t at = 0; NextBlock(2, at);)
    {
        b = fBlocks.ReadBlock(std::move(b));
        auto* block = static_cast<TspRefBlock*>(b.get());
        // Object id 0 marks a list of root objects instead of the references of one object.
        if (block->ObjectId == 0)
        {
            // with several root lists the last one counts
            b.release();
            // Ownership passes from b to fRoots, so the next ReadBlock cannot reuse and overwrite
            // the list. Its ids are still the stored ones, hence the reset flag.
            fRoots.reset(block);
            fRootsRelocated = false;
            continue;
        }
        // Must come before Relocate, which replaces the stored ids by new ones; AddFlag and
        // ReaderFor below need the new id.
        TObject* object = fRelocation.ResolveId(block->ObjectId);
        block->Relocate(fRelocation);
        if (!object)
            continue;
        // The kind is part of the key here, so two blocks with the same tag but different kinds
        // are both read.
        if (!AddFlag(FlagKey{block->ObjectId, block->Tag, block->ClassLevel, block->Kind, 2}))
            continue;
        if (TspObjectReader* reader = ReaderFor(object, *block))
        {
            block->CheckResolved();
            fHierarchy->ReadRefBlockAtLevel(reader, *block, object);
        }
    }
}

void TspReader::Read(bool showProgress)
{
    if (showProgress)
    {
        fProgress = std::make_unique<TspProgressForm>();
        fProgress->Start(fCaption, fBlocks.GetSize());
    }
    fUsed.clear();
    TspActiveRelocation active(&fRelocation);
    try
    {
        IndexBlocks();
        Pass1();
        // Needs the finished fUsed of Pass1, and must come before the first flag is set because it
        // rebuilds the slots that hold the chains.
        IndexObjects();
        if (fProgress)
            fProgress->Phase(2);
        ClearFlags();
        Pass2();
        if (fProgress)
            fProgress->Phase(3);
        ClearFlags();
        Pass3();
    }
    catch (...)
    {
        ReleaseBlockIndex();
        ReleaseUsedReaders(true);
        throw;
    }
    // what only the passes need goes before the objects settle
    ReleaseBlockIndex();
    std::vector<TspFlagCell>().swap(fFlagCells);
    std::vector<TspObjectSlot>().swap(fSlots);
    ReleaseUsedReaders(false);
}

void TspReader::ClearFlags()
{
    fFlags.Clear();
    fFlagCells.clear();
    // Only the chains are reset; the readers recorded in the slots serve Pass3 as well.
    for (TspObjectSlot& s : fSlots)
        s.FirstFlag = -1;
}

void TspReader::ReleaseUsedReaders(bool failed)
{
    std::vector<UsedReader> used;
    // Taken out of the member first, so the reader keeps no entries while the hooks run.
    used.swap(fUsed);
    // Loaded, newest first; a throwing hook must not keep the others from
    // running, the first exception is passed on afterwards
    std::exception_ptr first;
    // The Loaded hooks run after a failed read too, before its objects are destroyed.
    for (auto it = used.rbegin(); it != used.rend(); ++it)
    {
        try
        {
            if (HookAllowed(*it))
                it->Reader->Loaded(it->Object);
        }
        catch (...)
        {
            if (!first)
                first = std::current_exception();
        }
        TutlLongWork::Step();
    }
    if (fProgress)
        fProgress->Hide();
    // parts an owner took are its memory from now on
    SettleClaimedParts(fCreated);
    if (failed)
    {
        TspRefManager& rm = TspRefManager::Instance();
        std::vector<TObject*> created;
        created.swap(fCreated);
        for (TObject* o : created)
        {
            // an object freed by its owner has left the registry already;
            // a claimed part is freed by its owner
            if (!rm.IsRegistered(o) || IsPartClaimed(o))
                continue;
            // Leaves the registry before it is destroyed, so the objects still to come in this
            // loop are tested against an up-to-date registry.
            rm.Unregister(o);
            std::unique_ptr<TObject> owned(o);
        }
        fRoots.reset();
        return; // the read's own exception is passed on
    }
    // Thrown only now, when the hooks have run, the bars are hidden and the claimed parts are
    // settled. The created objects stay alive in this case.
    if (first)
        std::rethrow_exception(first);
}

std::vector<TObject*> TspReader::GetRootObjects()
{
    std::vector<TObject*> result;
    if (!fRoots)
        return result;
    // Done once, on the first call: a second Relocate would take new ids for stored ones.
    if (!fRootsRelocated)
    {
        fRoots->Relocate(fRelocation);
        fRootsRelocated = true;
    }
    for (fRoots->First(); !fRoots->Eof(); fRoots->Next())
        result.push_back(fRoots->ReadObject());
    fRoots->First();
    return result;
}

// In order of creation, without the objects that have left the registry since. The stored pointers
// are only looked up there, not followed.
std::vector<TObject*> TspReader::CreatedObjects() const
{
    std::vector<TObject*> result;
    const TspRefManager& rm = TspRefManager::Instance();
    for (TObject* o : fCreated)
        if (rm.IsRegistered(o))
            result.push_back(o);
    return result;
}

} // namespace sy
