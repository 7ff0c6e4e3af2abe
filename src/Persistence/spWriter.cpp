/*
 * Records which objects were written and which were referenced, and in the stream variant turns
 * them into blocks. A TspWriter finds the filer for an object, opens the object on its block
 * writer, lets the filer's levels push their fields, and closes it again. The stream block writer
 * emits the class block on opening, gathers values and ids in memory, and appends them when the
 * outermost object closes. References noted on the way feed WriteReferenced, which can pull in
 * further objects. Flush appends the root list, so it belongs after the last object.
 */
#include "Persistence/spWriter.h"

#include "Utils/utlAssert.h"

namespace sy
{

TspBlockWriter::TspBlockWriter() : fWritten(HashPointerKey, 16384), fReferenced(HashPointerKey, 16384) {}

void TspBlockWriter::WriteClassBlock(const std::string&, TspId, int32_t, int32_t, int32_t) {}

void TspBlockWriter::WriteReference(uint32_t, uint32_t, TspId id)
{
    // Ids of objects already written are noted too; TakePendingReferences subtracts them later.
    fReferenced.Add(id);
}

void TspBlockWriter::BeginLevel(int32_t classLevel, int32_t minor)
{
    // Changes the innermost open object, so CurrentLevel and CurrentMinor follow the level while
    // CurrentObjectId and CurrentMajor stay with the outermost one. With no object open the call
    // has no effect.
    if (!fObjects.empty())
    {
        fObjects.back().Level = classLevel;
        fObjects.back().LevelMinor = minor;
    }
}

void TspBlockWriter::WriteInteger(uint32_t, int32_t, int32_t) {}
void TspBlockWriter::WriteInt64(uint32_t, int64_t, int32_t) {}
void TspBlockWriter::WriteCardinal(uint32_t, uint32_t, int32_t) {}
void TspBlockWriter::WriteExtended(uint32_t, long double, int32_t) {}
void TspBlockWriter::WriteDouble(uint32_t, double, int32_t) {}
void TspBlockWriter::WriteBoolean(uint32_t, bool, int32_t) {}
void TspBlockWriter::WriteString(uint32_t, const std::string&, int32_t) {}
void TspBlockWriter::WriteEightBytes(uint32_t, uint64_t, int32_t) {}
void TspBlockWriter::WriteByte(uint32_t, uint8_t, int32_t) {}
void TspBlockWriter::WriteBuffer(uint32_t, const void*, int32_t, int32_t) {}

void TspBlockWriter::BeginObject(const std::string& signature, TspId id, int32_t major, int32_t minor,
                                 int32_t classLevel)
{
    // A nested object is not marked as written: if something also refers to it, it stays pending
    // and can still get blocks of its own.
    if (!IsNested())
    {
        fWritten.Add(id);
        WriteClassBlock(signature, id, major, minor, classLevel);
    }
    ++fDepth;
    // The minor goes in twice: the last one is the level minor, which BeginLevel replaces.
    fObjects.push_back(OpenObject{id, major, minor, classLevel, minor});
}

void TspBlockWriter::EndObject()
{
    SY_ASSERT(fDepth > 0, "PRE: TspBlockWriter.EndObject: no object open");
    --fDepth;
    // The object is popped before Finish runs, so Finish cannot ask for the current id or version;
    // blocks must have received them when they were created.
    fObjects.pop_back();
    if (fDepth == 0)
        Finish();
}

std::vector<TObject*> TspBlockWriter::TakePendingReferences()
{
    // Subtracting at this point rather than in WriteReference also covers objects written after
    // they were referenced. The set is then emptied, so an id is reported again only if a later
    // write refers to it. Ids without a live object drop out.
    fReferenced.RemoveAll(fWritten);
    auto ids = fReferenced.ToList();
    fReferenced.Clear();
    std::vector<TObject*> result;
    const TspRefManager& rm = TspRefManager::Instance();
    for (TspId id : ids->Ids())
        if (TObject* o = rm.Lookup(id))
            result.push_back(o);
    return result;
}

void WriteObjectReference(TspBlockWriter& writer, uint32_t tag, uint32_t kind, const TObject* object)
{
    writer.WriteReference(tag, kind, TspRefManager::Instance().GetId(object));
}

// ---------------------------------------------------------------------------

TspStreamBlockWriter::TspStreamBlockWriter(TspStream& output) : fOutput(output) {}

void TspStreamBlockWriter::WriteClassBlock(const std::string& signature, TspId id, int32_t major,
                                           int32_t minor, int32_t classLevel)
{
    TspClassBlock block(id, 0, classLevel);
    block.SetVersion(major, minor);
    block.Signature = signature;
    fOutput.SeekEnd();
    block.WriteTo(fOutput);
}

TspStream& TspStreamBlockWriter::Field(uint32_t tag)
{
    // The first value for a tag and level creates the block, later ones append to it. A filer
    // writing a text, an integer and two texts under one tag thus yields one block with four
    // values, to be read in that order.
    const int32_t level = CurrentLevel();
    auto& slot = fDataIndex[{tag, level}];
    if (!slot)
    {
        auto block = std::make_unique<TspDataBlock>(CurrentObjectId(), tag, level);
        block->SetVersion(CurrentMajor(), CurrentMinor());
        slot = block.get();
        fData.push_back(std::move(block));
    }
    return slot->WritableData();
}

void TspStreamBlockWriter::WriteReference(uint32_t tag, uint32_t kind, TspId id)
{
    // The base call keeps the id for TakePendingReferences; without it the closure would miss the
    // objects this stream refers to.
    TspBlockWriter::WriteReference(tag, kind, id);
    const int32_t level = CurrentLevel();
    auto& slot = fRefIndex[{tag, level, kind}];
    if (!slot)
    {
        auto block = std::make_unique<TspRefBlock>(CurrentObjectId(), tag, level);
        block->SetVersion(CurrentMajor(), CurrentMinor());
        block->Kind = kind;
        slot = block.get();
        fRefs.push_back(std::move(block));
    }
    slot->Ids.Append(id);
}

TspBlockWriter* TspStreamBlockWriter::Finish()
{
    fOutput.SeekEnd();
    for (auto& b : fData)
        b->WriteTo(fOutput);
    for (auto& b : fRefs)
        b->WriteTo(fOutput);
    // The indexes hold bare pointers into fData and fRefs, so they must be emptied together with
    // them. Otherwise the next object using the same tag and level would write into a destroyed
    // block.
    fData.clear();
    fDataIndex.clear();
    fRefs.clear();
    fRefIndex.clear();
    return this;
}

void TspStreamBlockWriter::WriteRootList(TspRefBlock& roots)
{
    fOutput.SeekEnd();
    roots.WriteTo(fOutput);
}

void TspStreamBlockWriter::WriteInteger(uint32_t tag, int32_t value, int32_t)
{
    Field(tag).WriteInteger(value);
}

void TspStreamBlockWriter::WriteInt64(uint32_t tag, int64_t value, int32_t)
{
    Field(tag).WriteInt64(value);
}

void TspStreamBlockWriter::WriteCardinal(uint32_t tag, uint32_t value, int32_t)
{
    Field(tag).WriteCardinal(value);
}

void TspStreamBlockWriter::WriteExtended(uint32_t tag, long double value, int32_t)
{
    Field(tag).WriteExtended(value);
}

void TspStreamBlockWriter::WriteDouble(uint32_t tag, double value, int32_t)
{
    Field(tag).WriteDouble(value);
}

void TspStreamBlockWriter::WriteBoolean(uint32_t tag, bool value, int32_t)
{
    Field(tag).WriteBoolean(value);
}

void TspStreamBlockWriter::WriteString(uint32_t tag, const std::string& value, int32_t)
{
    Field(tag).WriteString(value);
}

void TspStreamBlockWriter::WriteEightBytes(uint32_t tag, uint64_t value, int32_t)
{
    Field(tag).WriteEightBytes(value);
}

void TspStreamBlockWriter::WriteByte(uint32_t tag, uint8_t value, int32_t)
{
    Field(tag).WriteByte(value);
}

void TspStreamBlockWriter::WriteBuffer(uint32_t tag, const void* buffer, int32_t, int32_t count)
{
    // The block is fetched before the count is tested, so an empty buffer still leaves a data
    // block for its tag.
    TspStream& f = Field(tag);
    if (count > 0)
        f.WriteBuffer(buffer, count);
}

// ---------------------------------------------------------------------------

TspWriter::TspWriter(TspFilerHierarchy* hierarchy)
    : fHierarchy(hierarchy ? hierarchy : &TspFilerHierarchy::Instance()), fRoots(0, 0, -1)
{
    fRoots.SetVersion(-1, -1);
}

std::unique_ptr<TspBlockWriter> TspWriter::CreateBlockWriter()
{
    return std::make_unique<TspBlockWriter>();
}

TspBlockWriter& TspWriter::BlockWriter()
{
    // Created on first use because a virtual call in the base constructor would not reach the
    // override of a derived class.
    if (!fBlockWriter)
        fBlockWriter = CreateBlockWriter();
    return *fBlockWriter;
}

bool TspWriter::WriteObject(TObject* object)
{
    if (!TspRefManager::Instance().IsRegistered(object))
        return false;
    return WriteWith(fHierarchy->FindWriterFor(object), object);
}

bool TspWriter::WriteObjectVersion(TObject* object, int32_t major, int32_t minor)
{
    return WriteWith(fHierarchy->FindWriter(object, major, minor), object);
}

bool TspWriter::WriteWith(TspObjectWriter* writer, TObject* object)
{
    if (!writer)
        return false;
    TspBlockWriter& bw = BlockWriter();
    const TspId id = TspRefManager::Instance().GetId(object);
    // an object without an id would be written as the root list (id 0)
    if (id == 0)
        return false;
    // Counts as success without writing twice. Since BeginObject marks the id before the fields
    // are written, this also ends cycles such as A to B and back to A.
    if (bw.IsWritten(id))
        return true;
    bw.BeginObject(writer->GetSignature(object), id, writer->Major(), writer->Minor(), writer->Level());
    try
    {
        fHierarchy->WriteObjectLevels(writer, object, bw);
    }
    catch (...)
    {
        // Keeps the depth balanced; if it stayed above 0, later objects would be taken for nested
        // ones and get no class block.
        bw.EndObject();
        throw;
    }
    bw.EndObject();
    return true;
}

void TspWriter::WriteReferenced(bool closure)
{
    if (fDone)
        return;
    // Set before the loop, so a second call returns at once, whatever the closure argument was.
    fDone = true;
    for (;;)
    {
        // If A refers to B and B to C, the first pass takes B, the second takes C and the third
        // finds nothing and returns. Without closure the first batch is taken and dropped.
        const std::vector<TObject*> pending = BlockWriter().TakePendingReferences();
        if (!closure || pending.empty())
            return;
        for (TObject* o : pending)
            WriteObject(o);
    }
}

void TspWriter::AddRoot(const TObject* object)
{
    fRoots.Ids.Append(TspRefManager::Instance().GetId(object));
}

TspStreamWriter::TspStreamWriter(TspStream& output, TspFilerHierarchy* hierarchy)
    : TspWriter(hierarchy), fOutput(output)
{
}

std::unique_ptr<TspBlockWriter> TspStreamWriter::CreateBlockWriter()
{
    return std::make_unique<TspStreamBlockWriter>(fOutput);
}

void TspStreamWriter::Flush()
{
    // The cast relies on CreateBlockWriter returning a TspStreamBlockWriter, so an override in a
    // derived class must keep to that. If nothing was written yet, the block writer is created
    // here and the root list still goes out.
    static_cast<TspStreamBlockWriter&>(BlockWriter()).WriteRootList(RootList());
}

} // namespace sy
