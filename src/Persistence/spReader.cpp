#include "Persistence/spReader.h"

namespace sy
{

namespace
{
IspProgressView*& ProgressView()
{
    static IspProgressView* view = nullptr;
    return view;
}

uint64_t KeyOf(const TObject* o) noexcept
{
    return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(o));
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

void TspProgressForm::Update(int64_t position)
{
    if (fTotal <= 0)
        return;
    bool changed = false;
    if (fCurrentThreshold < position)
    {
        fCurrentThreshold += fTotal / 10;
        if (CurrentBar < CurrentMax)
            ++CurrentBar;
        changed = true;
    }
    if (fOverallThreshold < position)
    {
        fOverallThreshold += fTotal / 3;
        if (OverallBar < OverallMax)
            ++OverallBar;
        changed = true;
    }
    if (changed)
        Changed();
}

void TspProgressForm::Phase(int phase)
{
    CurrentLabel = phase == 2 ? "Daten werden gelesen:" : "Relationen werden gelesen:";
    fCurrentThreshold = fTotal / 10;
    fOverallThreshold = fTotal / 3;
    CurrentBar = 0;
    Changed();
}

void TspProgressForm::Hide()
{
    Visible = false;
    Changed();
}

// ---------------------------------------------------------------------------

size_t TspReader::TspReadFlagTable::Hash(const FlagKey& k) noexcept
{
    uint64_t h = k.Id;
    h = h * 0x9E3779B97F4A7C15ULL ^ k.Tag;
    h = h * 0x9E3779B97F4A7C15ULL ^ static_cast<uint32_t>(k.Level);
    h = h * 0x9E3779B97F4A7C15ULL ^ k.Kind;
    h = h * 0x9E3779B97F4A7C15ULL ^ static_cast<uint32_t>(k.Type);
    h ^= h >> 29;
    return static_cast<size_t>(h);
}

bool TspReader::TspReadFlagTable::Add(const FlagKey& key)
{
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

bool TspReader::HookAllowed(const UsedReader& u) const
{
    return TspRefManager::Instance().IsRegistered(u.Object) && u.Reader->Persists(u.Object);
}

TspObjectReader* TspReader::ReaderFor(TObject* object, const TspBlock& block)
{
    TspObjectReader* const* recorded = fObjectReaders.Find(KeyOf(object));
    if (recorded && (*recorded)->Major() == block.Major && (*recorded)->Minor() == block.Minor)
        return *recorded;
    return fHierarchy->FindReaderForObject(object, block);
}

void TspReader::Pass1()
{
    fBlocks.Reset();
    while (!fBlocks.Eof())
    {
        fBlocks.ReadHeader();
        if (fProgress)
            fProgress->Update(fBlocks.GetPosition());
        if (fBlocks.PendingType() != 0)
        {
            fBlocks.SkipBlock();
            continue;
        }
        std::unique_ptr<TspBlock> b = fBlocks.ReadBlock();
        auto* block = static_cast<TspClassBlock*>(b.get());
        TspObjectReader* reader = fHierarchy->FindReaderForClassBlock(*block);
        if (!reader)
            continue;
        if (reader->Level() != block->ClassLevel)
            throw EspLevelIncompatibilty(__FILE__, __LINE__);
        std::unique_ptr<TObject> created = reader->CreateInstance(*block);
        if (!created)
            continue;
        TObject* object = created.release();
        fCreated.push_back(object);
        fRelocation.RegisterRelocated(block->ObjectId, object);
        fUsed.push_back(UsedReader{reader, object});
        if (HookAllowed(fUsed.back()))
            reader->ObjectCreated(object);
        fObjectReaders.Put(KeyOf(object), reader);
    }
}

void TspReader::Pass2()
{
    fBlocks.Reset();
    while (!fBlocks.Eof())
    {
        fBlocks.ReadHeader();
        if (fProgress)
            fProgress->Update(fBlocks.GetPosition());
        if (fBlocks.PendingType() != 1)
        {
            fBlocks.SkipBlock();
            continue;
        }
        std::unique_ptr<TspBlock> b = fBlocks.ReadBlock();
        auto* block = static_cast<TspDataBlock*>(b.get());
        TObject* object = fRelocation.ResolveId(block->ObjectId);
        block->Relocate(fRelocation);
        if (!object)
            continue;
        if (!fFlags.Add(FlagKey{block->ObjectId, block->Tag, block->ClassLevel, 0, 1}))
            continue;
        if (TspObjectReader* reader = ReaderFor(object, *block))
            fHierarchy->ReadBlockAtLevel(reader, *block, object);
    }
    for (auto it = fUsed.rbegin(); it != fUsed.rend(); ++it)
        if (HookAllowed(*it))
            it->Reader->DataRead(it->Object);
}

void TspReader::Pass3()
{
    fBlocks.Reset();
    while (!fBlocks.Eof())
    {
        fBlocks.ReadHeader();
        if (fProgress)
            fProgress->Update(fBlocks.GetPosition());
        if (fBlocks.PendingType() != 2)
        {
            fBlocks.SkipBlock();
            continue;
        }
        std::unique_ptr<TspBlock> b = fBlocks.ReadBlock();
        auto* block = static_cast<TspRefBlock*>(b.get());
        if (block->ObjectId == 0)
        {
            // with several root lists the last one counts
            b.release();
            fRoots.reset(block);
            fRootsRelocated = false;
            continue;
        }
        TObject* object = fRelocation.ResolveId(block->ObjectId);
        block->Relocate(fRelocation);
        if (!object)
            continue;
        if (!fFlags.Add(FlagKey{block->ObjectId, block->Tag, block->ClassLevel, block->Kind, 2}))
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
    try
    {
        Pass1();
        if (fProgress)
            fProgress->Phase(2);
        fFlags.Clear();
        Pass2();
        if (fProgress)
            fProgress->Phase(3);
        fFlags.Clear();
        Pass3();
    }
    catch (...)
    {
        ReleaseUsedReaders(true);
        throw;
    }
    ReleaseUsedReaders(false);
}

void TspReader::ReleaseUsedReaders(bool failed)
{
    std::vector<UsedReader> used;
    used.swap(fUsed);
    // Loaded, newest first; a throwing hook must not keep the others from
    // running, the first exception is passed on afterwards
    std::exception_ptr first;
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
    }
    if (fProgress)
        fProgress->Hide();
    if (failed)
    {
        TspRefManager& rm = TspRefManager::Instance();
        std::vector<TObject*> created;
        created.swap(fCreated);
        for (TObject* o : created)
        {
            // an object freed by its owner has left the registry already
            if (!rm.IsRegistered(o))
                continue;
            rm.Unregister(o);
            std::unique_ptr<TObject> owned(o);
        }
        fRoots.reset();
        return; // the read's own exception is passed on
    }
    if (first)
        std::rethrow_exception(first);
}

std::vector<TObject*> TspReader::GetRootObjects()
{
    std::vector<TObject*> result;
    if (!fRoots)
        return result;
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
