/*
 * Keeps readers and writers in two trees in which a filer hangs below the filer of its base class,
 * so that node depth gives the class level found in a block. Registering inserts a filer into its
 * tree and drops the look-up tables that depended on the old set. Reading first picks a reader by
 * signature or by object class, then climbs its parents to the one at the block's level. Writing
 * picks a writer and runs its ancestors from the base down, so base levels come first in the
 * output. The trees own the filers; the flat lists and tables hold plain pointers into them.
 */
#include "Persistence/spFilers.h"

#include "Persistence/spNoDestroy.h"
#include "Persistence/spWriter.h"

#include <cstdlib>

namespace sy
{

// Signature takes no part in the order: two filers with different signatures and equal numbers
// compare 0, though operator== calls them different. Major decides before minor, so 2.0 is newer
// than 1.9.
int TspVersionInfo::Compare(const TspVersionInfo& o) const noexcept
{
    if (Major != o.Major)
        return Major < o.Major ? -1 : 1;
    if (Minor != o.Minor)
        return Minor < o.Minor ? -1 : 1;
    return 0;
}

// ---------------------------------------------------------------------------

TspFilerBase::TspFilerBase(const TClassInfo& persistedClass, std::string signature, int32_t major,
                           int32_t minor, const TClassInfo* parentFilerClass)
    : fClass(&persistedClass), fVersion{std::move(signature), major, minor},
      fParentFilerClass(parentFilerClass)
{
}

std::string TspFilerBase::GetSignature(const TObject* object) const
{
    return Persists(object) ? fVersion.Signature : std::string();
}

// Place in the tree follows the C++ class of the filer, not the class it persists, unless a parent
// filer class was given. Then that class alone answers, whatever the filer itself derives from.
bool TspFilerBase::IsDescendantOf(const TspFilerBase& other) const
{
    // Two versions of one filer class must not be each other's ancestor; they end up as siblings
    // at the same level.
    if (&ClassType() == &other.ClassType())
        return false;
    if (fParentFilerClass)
        return fParentFilerClass->InheritsFrom(other.ClassType());
    return ClassType().InheritsFrom(other.ClassType());
}

// An unregistered filer has no node and reports level 0, the same as the root, so
// WriteObjectLevels writes nothing for it.
int TspFilerBase::Level() const noexcept
{
    return fNode ? fNode->Depth() : 0;
}

TspFilerBase* TspFilerBase::ParentFiler() const noexcept
{
    return fNode && fNode->Parent() ? &fNode->Parent()->Filer() : nullptr;
}

bool TspObjectReader::ReadData(TspDataBlock&, TObject*)
{
    SY_ASSERT(false, "TspObjectReader implementiert Resolve und Rebuild nicht!");
    return false;
}

bool TspObjectReader::ReadReferences(TspRefBlock&, TObject*)
{
    // Most classes keep no references of their own: a reference block at
    // their level comes only from a damaged file and is not read. Asserting
    // here let file content reach an assertion through every such reader.
    return false;
}

std::unique_ptr<TObject> TspObjectReader::CreateInstance(const TspClassBlock&)
{
    return fFactory ? fFactory() : nullptr;
}

void TspObjectWriter::Write(TObject*)
{
    SY_ASSERT(false, "TspObjectWriter implementiert Write nicht!");
}

// ---------------------------------------------------------------------------

TspFilerNode::TspFilerNode(std::unique_ptr<TspFilerBase> filer) : fFiler(std::move(filer))
{
    // Level and ParentFiler read the tree through this back pointer.
    fFiler->fNode = this;
}

// Depth is stored, not computed on demand, so a node that moves has to pass its new depth on to
// its whole subtree.
void TspFilerNode::SetParent(TspFilerNode* parent)
{
    fParent = parent;
    fDepth = parent ? parent->fDepth + 1 : 0;
    for (auto& c : fChildren)
        c->SetParent(this);
}

// Filers may register in any order: a base filer that arrives after its derived ones is put
// between them and their former parent. A filer related to no child of the slot becomes a direct
// child of it.
void TspFilerNode::Insert(std::unique_ptr<TspFilerNode>& slot, std::unique_ptr<TspFilerNode> n,
                          TspFilerNode* parent)
{
    if (n->Filer().IsAncestorOf(slot->Filer()))
    {
        // n takes the place of the subtree root and adopts it
        n->fChildren.push_back(std::move(slot));
        slot = std::move(n);
        // Renews parent and depth below the new root too: the old root at depth 1 moves to depth
        // 2.
        slot->SetParent(parent);
        return;
    }
    for (auto& c : slot->fChildren)
        if (n->Filer().IsDescendantOf(c->Filer()))
        {
            Insert(c, std::move(n), slot.get());
            return;
        }
    // children that belong below n move there (visited from last to first)
    auto& children = slot->fChildren;
    // Going backwards, an erase shifts only entries already visited, so no child is skipped.
    for (size_t i = children.size(); i-- > 0;)
        if (n->Filer().IsAncestorOf(children[i]->Filer()))
        {
            n->fChildren.push_back(std::move(children[i]));
            children.erase(children.begin() + static_cast<std::ptrdiff_t>(i));
        }
    children.push_back(std::move(n));
    // The slot's own parent is unchanged; the call is for the nodes below it, where n and the
    // children it adopted still carry old parents and depths.
    slot->SetParent(parent);
}

// ---------------------------------------------------------------------------

TspFilerHierarchy::TspFilerHierarchy()
    : fReaderRoot(std::make_unique<TspFilerNode>(
          std::make_unique<TspObjectReader>(TObject::StaticClass(), "spObjectReaderBase", 0, 0))),
      fWriterRoot(std::make_unique<TspFilerNode>(
          std::make_unique<TspObjectWriter>(TObject::StaticClass(), "spObjectWriterBase", 0, 0)))
{
}

TspFilerHierarchy& TspFilerHierarchy::Instance()
{
    static TspNoDestroy<TspFilerHierarchy> instance;
    return instance.Value;
}

TspObjectReader* TspFilerHierarchy::RegisterReader(std::unique_ptr<TspObjectReader> reader)
{
    for (const TspObjectReader* r : fReaders)
        SY_ASSERT(!(r->Version() == reader->Version()),
                  "PRE: TspFilerHierarchy.RegisterReader: Version conflicts");
    // Taken before the move below empties the unique_ptr; the tree then owns the reader.
    TspObjectReader* raw = reader.get();
    fReaders.push_back(raw);
    // A new reader can change which one is chosen and can also push others a level deeper, so
    // cached answers are no longer valid.
    ForgetReaderIndexes();
    TspFilerNode::Insert(fReaderRoot, std::make_unique<TspFilerNode>(std::move(reader)), nullptr);
    return raw;
}

TspObjectWriter* TspFilerHierarchy::RegisterWriter(std::unique_ptr<TspObjectWriter> writer)
{
    for (const TspObjectWriter* w : fWriters)
        SY_ASSERT(!(w->Version() == writer->Version()),
                  "PRE: TspFilerHierarchy.RegisterWriter: Version conflicts");
    TspObjectWriter* raw = writer.get();
    fWriters.push_back(raw);
    TspFilerNode::Insert(fWriterRoot, std::make_unique<TspFilerNode>(std::move(writer)), nullptr);
    fWriterIndexValid = false;
    fWriterIndex.clear();
    return raw;
}

template <class Pred>
TspObjectReader* TspFilerHierarchy::ChooseReader(const std::vector<TspObjectReader*>& readers,
                                                 const TspBlock& block, Pred matches) const
{
    TspObjectReader* choice = nullptr;
    for (TspObjectReader* c : readers)
    {
        // The major version must be equal; a reader of another major is never a candidate.
        if (c->Major() != block.Major || !matches(*c))
            continue;
        if (!choice)
            choice = c;
        else if (std::llabs(int64_t{block.Minor} - c->Minor()) <
                 std::llabs(int64_t{choice->Minor()} - c->Minor()))
            choice = c;
    }
    return choice;
}

void TspFilerHierarchy::ForgetReaderIndexes()
{
    fReadersBySignature.clear();
    fReaderForObject.clear();
}

size_t TspFilerHierarchy::TspReaderKeyHash::operator()(const TspReaderKey& k) const noexcept
{
    uint64_t h = reinterpret_cast<uintptr_t>(k.Class);
    // The cast to 32 bits keeps a negative field from spreading its sign over the upper half of
    // the hash.
    for (int32_t v : {k.Major, k.Minor, k.Level})
        h = (h ^ static_cast<uint32_t>(v)) * 0x9E3779B97F4A7C15ULL;
    return static_cast<size_t>(h ^ (h >> 29));
}

TspObjectReader* TspFilerHierarchy::FindReaderForClassBlock(const TspClassBlock& block) const
{
    if (fReadersBySignature.empty())
        for (TspObjectReader* r : fReaders)
            fReadersBySignature[r->Signature()].push_back(r);
    auto it = fReadersBySignature.find(block.Signature);
    if (it == fReadersBySignature.end())
        return nullptr;
    // the readers of other signatures never match: choosing among these
    // gives what a walk over all of them gives
    return ChooseReader(it->second, block, [](const TspObjectReader&) { return true; });
}

// Although const, this fills a mutable table without a lock, as the look-up by signature does.
TspObjectReader* TspFilerHierarchy::FindReaderForObject(const TObject* object, const TspBlock& block) const
{
    if (!object)
        return nullptr;
    const TspReaderKey key{&object->ClassType(), block.Major, block.Minor, block.ClassLevel};
    if (auto it = fReaderForObject.find(key); it != fReaderForObject.end())
        return it->second;
    TspObjectReader* chosen =
        ChooseReader(fReaders, block, [&](const TspObjectReader& r) { return r.Persists(object); });
    // The chosen reader stands for the object's full class, while the block may belong to a base:
    // with a reader at depth 3 and a block of level 2, its parent is returned. The loop stops
    // short of the root, and if no depth fits, the first choice stays.
    if (chosen)
        for (TspFilerNode* n = chosen->Node(); n && n->Parent(); n = n->Parent())
            if (n->Depth() == block.ClassLevel)
            {
                chosen = static_cast<TspObjectReader*>(&n->Filer());
                break;
            }
    // a damaged file can bring any number of versions and levels: the table
    // stays small whatever it brings
    if (fReaderForObject.size() >= 4096)
        fReaderForObject.clear();
    // A null result is stored as well, so repeated blocks without a reader skip the search.
    fReaderForObject.emplace(key, chosen);
    return chosen;
}

// Wants the exact version, unlike FindWriterFor, which gives the newest one. A null object matches
// no writer.
TspObjectWriter* TspFilerHierarchy::FindWriter(const TObject* object, int32_t major, int32_t minor) const
{
    for (TspObjectWriter* w : fWriters)
        if (w->Persists(object) && w->Major() == major && w->Minor() == minor)
            return w;
    return nullptr;
}

TspObjectWriter* TspFilerHierarchy::FindWriterFor(const TObject* object)
{
    if (!object)
        return nullptr;
    if (!fWriterIndexValid)
    {
        fWriterIndex.clear();
        for (TspObjectWriter* w : fWriters)
        {
            // One entry per class name: a later writer replaces it only when strictly newer, so on
            // equal versions the first registered stays.
            auto [it, inserted] = fWriterIndex.emplace(w->PersistedClass().Name, w);
            if (!inserted && w->IsNewerThan(*it->second))
                it->second = w;
        }
        fWriterIndexValid = true;
    }
    auto it = fWriterIndex.find(object->ClassType().Name);
    return it == fWriterIndex.end() ? nullptr : it->second;
}

bool TspFilerHierarchy::CanReadBack(const TObject* object)
{
    const TspObjectWriter* w = FindWriterFor(object);
    if (!w)
        return false;
    for (const TspObjectReader* r : fReaders)
        if (r->Version() == w->Version())
            return true;
    return false;
}

bool TspFilerHierarchy::HasWriterLevel(const TClassInfo& filerClass, const TObject* object) const
{
    for (const TspObjectWriter* w : fWriters)
    {
        if (!w->Persists(object))
            continue;
        // Starts at the parent, so the writer's own class does not count as a level above itself.
        for (TspFilerNode* n = w->Node() ? w->Node()->Parent() : nullptr; n; n = n->Parent())
            if (n->Filer().InheritsFrom(filerClass))
                return true;
    }
    return false;
}

namespace
{
template <class Block, class Read> bool DispatchAtLevel(TspObjectReader* reader, Block& block, Read read)
{
    // A block below level 0 finds no reader on the way up and is not read;
    // one above the reader's level comes from a newer program. Nor is one of
    // level 0: that is the root reader's, which stands for the base of all
    // classes, has no data and asserts that it is never asked; only a
    // damaged file sends it a block.
    for (TspObjectReader* r = reader; r; r = static_cast<TspObjectReader*>(r->ParentFiler()))
    {
        // Tested before the check for a higher level. Levels fall by one per step, so a block of
        // level 1 given to a reader of level 3 passes 3 and 2 and is read at 1.
        if (r->Level() == block.ClassLevel)
            return r->ParentFiler() ? read(*r) : false;
        if (block.ClassLevel > r->Level())
            throw EspLevelIncompatibilty(__FILE__, __LINE__);
    }
    return false;
}
} // namespace

bool TspFilerHierarchy::ReadBlockAtLevel(TspObjectReader* reader, TspDataBlock& block, TObject* object)
{
    return DispatchAtLevel(reader, block, [&](TspObjectReader& r) { return r.ReadData(block, object); });
}

bool TspFilerHierarchy::ReadRefBlockAtLevel(TspObjectReader* reader, TspRefBlock& block, TObject* object)
{
    return DispatchAtLevel(reader, block,
                           [&](TspObjectReader& r) { return r.ReadReferences(block, object); });
}

void TspFilerHierarchy::WriteObjectLevels(TspObjectWriter* writer, TObject* object,
                                          TspBlockWriter& blockWriter)
{
    if (!writer || writer->Level() == 0)
        return;
    // Recursing first writes the base levels before this one: a writer at level 3 yields levels 1,
    // 2, 3.
    WriteObjectLevels(static_cast<TspObjectWriter*>(writer->ParentFiler()), object, blockWriter);
    // Must be set before Write, which sends its blocks through this pointer. It is borrowed from
    // the caller, not owned.
    writer->BlockWriter = &blockWriter;
    blockWriter.BeginLevel(writer->Level(), writer->Minor());
    writer->Write(object);
}

} // namespace sy
