/*
 * Moves parameters, groups, sheets and sets between memory and stream records, with one reader and
 * one writer for each of the four. A reader makes an empty object in CreateInstance, fills its own
 * fields in ReadData and takes in its parts in ReadReferences; the writer emits the fields and
 * then one reference for each part. Tags, field order and the parts kind must agree on both sides,
 * because the readers take fields by tag and position. RegisterParameterFilers hands all the pairs
 * to a filer hierarchy.
 */
#include "Options/optParameterFilers.h"

#include "Persistence/spBlocks.h"
#include "Persistence/spBoxed.h"
#include "Persistence/spWriter.h"

namespace sy
{

namespace
{

// Callers use the returned pointer without a null test, so the object handed to a filer must
// really be a T.
template <class T> T* CheckedParameterObject(TObject* object)
{
    auto* typed = dynamic_cast<T*>(object);
    SY_ASSERT(typed != nullptr, "Options\\optParameters: object of the wrong class");
    return typed;
}

// Adopts the referenced parts in order. Every referenced object must exist,
// be of the part's class and have no owner yet; the first that is not makes
// the block fail (the parts before it stay added).
template <class Part, class Owner> bool AdoptParts(TspRefBlock& block, Owner& owner)
{
    // Refuses a block of another tag or kind before any object is read from it, so such a block
    // leaves the owner unchanged.
    if (block.Tag != prmTagMain || block.Kind != prmKindParts)
        return false;
    for (block.First(); !block.Eof(); block.Next())
    {
        // ReadObject gives a plain pointer. The owner test also stops a part that is referenced
        // twice: the first reference gave it an owner, so the second fails instead of placing it
        // under two unique_ptrs.
        auto* part = dynamic_cast<Part*>(block.ReadObject());
        if (!part || part->Owner())
            return false;
        owner.Add(std::unique_ptr<Part>(part));
    }
    // A block without references gets here too and counts as success.
    return true;
}

} // namespace

// ---------------------------------------------------------------- parameter

std::unique_ptr<TObject> ToptParameterReader::CreateInstance(const TspClassBlock& block)
{
    // A null result tells that the block's signature is not the one this reader was built with.
    return block.Signature == Signature() ? std::make_unique<ToptParameter>() : nullptr;
}

// Handles one tag per call. The fields are set in place, so those read before a failure keep their
// new content.
bool ToptParameterReader::ReadData(TspDataBlock& block, TObject* object)
{
    auto* p = CheckedParameterObject<ToptParameter>(object);
    switch (block.GetTag())
    {
    case prmTagMain:
        if (!block.ReadString(p->Name))
            return false;
        // A value of another kind, or none, leaves the parameter without one.
        p->SetValue(ReadBoxedValue(block));
        return true;
    case prmTagExtra:
        // The && reads the caption before the unit, the order in which Write puts them, and stops
        // at the first failure.
        return block.ReadString(p->Caption) && block.ReadString(p->UnitText);
    default:
        return false;
    }
}

bool ToptParameterReader::ReadReferences(TspRefBlock&, TObject*)
{
    // A parameter has no parts and its writer emits no references, so a reference block is
    // refused.
    return false;
}

void ToptParameterWriter::Write(TObject* object)
{
    auto* p = CheckedParameterObject<ToptParameter>(object);
    // The order within a tag is the order in which ReadData takes the values back: name before
    // value, caption before unit.
    BlockWriter->WriteString(prmTagMain, p->Name, kFieldX);
    WriteBoxedValue(prmTagMain, p->Value(), *BlockWriter);
    BlockWriter->WriteString(prmTagExtra, p->Caption, kFieldX);
    BlockWriter->WriteString(prmTagExtra, p->UnitText, kFieldX);
}

// ---------------------------------------------------------------- group

std::unique_ptr<TObject> ToptParameterGroupReader::CreateInstance(const TspClassBlock& block)
{
    return block.Signature == Signature() ? std::make_unique<ToptParameterGroup>() : nullptr;
}

bool ToptParameterGroupReader::ReadData(TspDataBlock& block, TObject* object)
{
    auto* g = CheckedParameterObject<ToptParameterGroup>(object);
    // The tag is tested first, so a block with another tag fails without touching the name.
    return block.GetTag() == prmTagMain && block.ReadString(g->Name);
}

bool ToptParameterGroupReader::ReadReferences(TspRefBlock& block, TObject* object)
{
    return AdoptParts<ToptParameter>(block, *CheckedParameterObject<ToptParameterGroup>(object));
}

void ToptParameterGroupWriter::Write(TObject* object)
{
    auto* g = CheckedParameterObject<ToptParameterGroup>(object);
    BlockWriter->WriteString(prmTagMain, g->Name, kFieldX);
    // References go out in list order and AdoptParts appends in the order read, so the parameters
    // keep their sequence. Tag and kind are the pair that AdoptParts insists on.
    for (int i = 0; i < g->Count(); ++i)
        WriteObjectReference(*BlockWriter, prmTagMain, prmKindParts, g->Items(i));
}

// ---------------------------------------------------------------- sheet

std::unique_ptr<TObject> ToptParameterSheetReader::CreateInstance(const TspClassBlock& block)
{
    return block.Signature == Signature() ? std::make_unique<ToptParameterSheet>() : nullptr;
}

bool ToptParameterSheetReader::ReadData(TspDataBlock& block, TObject* object)
{
    auto* s = CheckedParameterObject<ToptParameterSheet>(object);
    return block.GetTag() == prmTagMain && block.ReadString(s->Name);
}

bool ToptParameterSheetReader::ReadReferences(TspRefBlock& block, TObject* object)
{
    // The part type given here decides the dynamic_cast in AdoptParts, so an object other than a
    // group makes the block fail.
    return AdoptParts<ToptParameterGroup>(block, *CheckedParameterObject<ToptParameterSheet>(object));
}

void ToptParameterSheetWriter::Write(TObject* object)
{
    auto* s = CheckedParameterObject<ToptParameterSheet>(object);
    BlockWriter->WriteString(prmTagMain, s->Name, kFieldX);
    for (int i = 0; i < s->Count(); ++i)
        WriteObjectReference(*BlockWriter, prmTagMain, prmKindParts, s->Items(i));
}

// ---------------------------------------------------------------- set

namespace
{
// The set's sheets through the interface AdoptParts expects.
struct TSetSheets
{
    // A reference only: the set must outlive this adapter, which exists because the set calls its
    // adding method AddSheet and not Add.
    ToptParameterSet& Set;
    void Add(std::unique_ptr<ToptParameterSheet> sheet) { Set.AddSheet(std::move(sheet)); }
};
} // namespace

std::unique_ptr<TObject> ToptParameterSetReader::CreateInstance(const TspClassBlock& block)
{
    return block.Signature == Signature() ? std::make_unique<ToptParameterSet>() : nullptr;
}

bool ToptParameterSetReader::ReadData(TspDataBlock& block, TObject* object)
{
    auto* set = CheckedParameterObject<ToptParameterSet>(object);
    switch (block.GetTag())
    {
    case prmTagMain:
    {
        std::string caption;
        if (!block.ReadString(caption))
            return false;
        // Goes through SetCaption and not straight into a field, as the caption is also registered
        // as a translation text that must change with it.
        set->SetCaption(caption);
        return true;
    }
    case prmTagExtra:
    {
        // Collected in a local first, so a block that fails after the signature or the major
        // number leaves the set's version as it was.
        TspVersionInfo version;
        if (!block.ReadString(version.Signature) || !block.ReadInteger(version.Major) ||
            !block.ReadInteger(version.Minor))
            return false;
        set->SetVersion(version);
        return true;
    }
    default:
        return false;
    }
}

bool ToptParameterSetReader::ReadReferences(TspRefBlock& block, TObject* object)
{
    // A named object, since AdoptParts takes its owner by non-const reference.
    TSetSheets sheets{*CheckedParameterObject<ToptParameterSet>(object)};
    return AdoptParts<ToptParameterSheet>(block, sheets);
}

void ToptParameterSetWriter::Write(TObject* object)
{
    auto* set = CheckedParameterObject<ToptParameterSet>(object);
    BlockWriter->WriteString(prmTagMain, set->Caption(), kFieldX);
    // Signature, major and minor must stay in this order, because ReadData takes them by position
    // under the one tag.
    BlockWriter->WriteString(prmTagExtra, set->Version().Signature, kFieldX);
    BlockWriter->WriteInteger(prmTagExtra, set->Version().Major, kFieldX);
    BlockWriter->WriteInteger(prmTagExtra, set->Version().Minor, kFieldX);
    for (int i = 0; i < set->SheetCount(); ++i)
        WriteObjectReference(*BlockWriter, prmTagMain, prmKindParts, set->Sheets(i));
}

void RegisterParameterFilers(TspFilerHierarchy& hierarchy)
{
    // A class needs both halves: with one left out, its records could be written but not read
    // through these filers, or the reverse.
    hierarchy.RegisterReader(std::make_unique<ToptParameterReader>());
    hierarchy.RegisterWriter(std::make_unique<ToptParameterWriter>());
    hierarchy.RegisterReader(std::make_unique<ToptParameterGroupReader>());
    hierarchy.RegisterWriter(std::make_unique<ToptParameterGroupWriter>());
    hierarchy.RegisterReader(std::make_unique<ToptParameterSheetReader>());
    hierarchy.RegisterWriter(std::make_unique<ToptParameterSheetWriter>());
    hierarchy.RegisterReader(std::make_unique<ToptParameterSetReader>());
    hierarchy.RegisterWriter(std::make_unique<ToptParameterSetWriter>());
}

} // namespace sy
