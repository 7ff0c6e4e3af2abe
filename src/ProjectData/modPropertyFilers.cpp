/*
 * Converts properties, property sets and object lists to and from their records. A property stores
 * its name and boxed value as data, while sets and lists store nothing but references to their
 * parts. On reading, each referenced object is claimed for its container and only then handed over
 * as an owned pointer; the first one that cannot be claimed ends the block with false, and the
 * parts added before it stay. The registration function at the end enters the filers of the four
 * record types.
 */
#include "ProjectData/modPropertyFilers.h"

#include "Persistence/spAdoption.h"
#include "Persistence/spBlocks.h"
#include "Persistence/spBoxed.h"
#include "Persistence/spRefManager.h"
#include "Persistence/spWriter.h"
#include "ProjectData/modObjects.h"
#include "Utils/utlAssert.h"

namespace sy
{

namespace
{

// Gives the untyped object of the filer interface its real class. Null and an object of another
// class both come out of the cast as null, so the one assertion covers both.
template <class T> T* CheckedPropertyObject(TObject* object)
{
    auto* typed = dynamic_cast<T*>(object);
    SY_ASSERT(typed != nullptr, "ProjectData\\modProperties: object of the wrong class");
    return typed;
}

// Whether owner is held, directly or through other parts, by candidate.
bool OwnsIndirectly(const TObject* candidate, const TObject* owner)
{
    // The walk starts at owner itself, so an object also counts as holding itself. With list A
    // inside B inside C and A as owner, the candidates A, B and C all give true. A null candidate
    // gives false, because the loop ends before comparing null.
    for (const TObject* o = owner; o; o = PartOwner(o))
        if (o == candidate)
            return true;
    return false;
}
} // namespace

// ---------------------------------------------------------------- property

std::unique_ptr<TObject> TmodPropertyReader::CreateInstance(const TspClassBlock& block)
{
    // A block with another signature gets no instance.
    return block.Signature == Signature() ? std::make_unique<TmodProperty>() : nullptr;
}

bool TmodPropertyReader::ReadData(TspDataBlock& block, TObject* object)
{
    auto* p = CheckedPropertyObject<TmodProperty>(object);
    if (block.GetTag() != propTagMain)
        return false;
    // a missing name leaves the name empty
    std::string name;
    block.ReadString(name);
    p->SetName(std::move(name));
    // none, or one that cannot be read, leaves the property without value
    p->SetValue(ReadBoxedValue(block));
    return true;
}

bool TmodPropertyReader::ReadReferences(TspRefBlock&, TObject*)
{
    // A property has no links to other objects, so no reference block is accepted.
    return false;
}

void TmodPropertyWriter::Write(TObject* object)
{
    auto* p = CheckedPropertyObject<TmodProperty>(object);
    // The name goes out before the value because ReadData takes them in that order under the same
    // tag.
    BlockWriter->WriteString(propTagMain, p->Name(), kFieldX);
    WriteBoxedValue(propTagMain, p->Value(), *BlockWriter);
}

// ---------------------------------------------------------------- property set

std::unique_ptr<TObject> TmodPropertySetReader::CreateInstance(const TspClassBlock& block)
{
    return block.Signature == Signature() ? std::make_unique<TmodPropertySet>() : nullptr;
}

bool TmodPropertySetReader::ReadData(TspDataBlock&, TObject*)
{
    return false;
}

bool TmodPropertySetReader::ReadReferences(TspRefBlock& block, TObject* object)
{
    auto* set = CheckedPropertyObject<TmodPropertySet>(object);
    if (block.Tag != propTagMain || block.Kind != propKindItems)
        return false;
    for (block.First(); !block.Eof(); block.Next())
    {
        // The claim must succeed before the pointer is wrapped below: a second owning pointer to
        // the same object would destroy it twice.
        auto* p = ClaimPartAs<TmodProperty>(block.ReadObject(), set);
        if (!p)
            return false;
        set->Add(std::unique_ptr<TutlProperty>(p));
    }
    return true;
}

void TmodPropertySetWriter::Write(TObject* object)
{
    auto* set = CheckedPropertyObject<TmodPropertySet>(object);
    for (int i = 0; i < set->Count(); ++i)
    {
        // a plain property has no record (and no id) of its own
        TutlProperty& p = set->Items(i);
        // Skipped properties leave no gap or marker, so a set read back can be shorter than the
        // one written.
        if (dynamic_cast<TmodProperty*>(&p))
            WritePartReference(*BlockWriter, propTagMain, propKindItems, &p);
    }
}

// ---------------------------------------------------------------- object lists

bool TmodObjectListReader::ReadData(TspDataBlock&, TObject*)
{
    return false;
}

bool TmodObjectListReader::ReadReferences(TspRefBlock& block, TObject* object)
{
    // The cast also accepts TProjectPropertiesList, which derives from this class; that lets both
    // list records share the method.
    auto* list = CheckedPropertyObject<TAdditionalPropertiesList>(object);
    if (block.Tag != propTagMain || block.Kind != propKindItems)
        return false;
    for (block.First(); !block.Eof(); block.Next())
    {
        // The candidate is tested before it is claimed. If a ring of owners came into being, the
        // walk in OwnsIndirectly would never reach null for a candidate outside the ring.
        TObject* candidate = block.ReadObject();
        // lists may hold lists, but none may end up inside itself
        if (OwnsIndirectly(candidate, list))
            return false;
        auto* o = ClaimPartAs<TObject>(candidate, list);
        if (!o)
            return false;
        list->Add(std::unique_ptr<TObject>(o));
    }
    return true;
}

void TmodObjectListWriter::Write(TObject* object)
{
    // The classes of the items are not written; Add takes them again from the objects when the
    // list is read.
    auto* list = CheckedPropertyObject<TAdditionalPropertiesList>(object);
    for (int i = 0; i < list->Count(); ++i)
        WritePartReference(*BlockWriter, propTagMain, propKindItems, list->Items(i));
}

std::unique_ptr<TObject> TAdditionalPropertiesListReader::CreateInstance(const TspClassBlock& block)
{
    return block.Signature == Signature() ? std::make_unique<TAdditionalPropertiesList>() : nullptr;
}

std::unique_ptr<TObject> TProjectPropertiesListReader::CreateInstance(const TspClassBlock& block)
{
    return block.Signature == Signature() ? std::make_unique<TProjectPropertiesList>() : nullptr;
}

// Hands the hierarchy a reader and a writer for each of the four classes. The shared
// TmodObjectList filers serve as base classes and are not entered themselves.
void RegisterPropertyFilers(TspFilerHierarchy& hierarchy)
{
    hierarchy.RegisterReader(std::make_unique<TmodPropertyReader>());
    hierarchy.RegisterWriter(std::make_unique<TmodPropertyWriter>());
    hierarchy.RegisterReader(std::make_unique<TmodPropertySetReader>());
    hierarchy.RegisterWriter(std::make_unique<TmodPropertySetWriter>());
    hierarchy.RegisterReader(std::make_unique<TAdditionalPropertiesListReader>());
    hierarchy.RegisterWriter(std::make_unique<TAdditionalPropertiesListWriter>());
    hierarchy.RegisterReader(std::make_unique<TProjectPropertiesListReader>());
    hierarchy.RegisterWriter(std::make_unique<TProjectPropertiesListWriter>());
}

} // namespace sy
