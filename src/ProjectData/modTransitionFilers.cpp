/*
 * Converts transitions and transition lists to and from their records. A transition stores four
 * data fields and a reference to its subject; a list stores references to its transitions and one
 * to its owner. Transitions are parts, claimed and owned by their list, whereas subject and owner
 * are plain references held weakly. Reading a list goes through its ordinary Add, so sorting and
 * triggers take place then too.
 */
#include "ProjectData/modTransitionFilers.h"

#include "Persistence/spAdoption.h"
#include "Persistence/spBlocks.h"
#include "Persistence/spWriter.h"
#include "ProjectData/modObjects.h"
#include "Utils/utlAssert.h"

namespace sy
{

namespace
{

template <class T> T* CheckedTransitionObject(TObject* object)
{
    auto* typed = dynamic_cast<T*>(object);
    SY_ASSERT(typed != nullptr, "ProjectData\\modTransitions: object of the wrong class");
    return typed;
}
} // namespace

// ---------------------------------------------------------------- transition

bool TModelTransitionReader::ReadData(TspDataBlock& block, TObject* object)
{
    auto* t = CheckedTransitionObject<TModelTransition>(object);
    if (block.GetTag() != trnTagMain)
        return false;
    std::string kind;
    // Unlike the name of a property, the kind is required: without it the block fails and the
    // transition is left unchanged.
    if (!block.ReadString(kind))
        return false;
    t->SetKind(kind);
    // The fields must be read in the order Write puts them out. The chain stops at the first
    // failure, and fields read before it keep their new values.
    return block.ReadDouble(t->TimeStamp) && block.ReadInteger(t->Number) && block.ReadString(t->Text);
}

bool TModelTransitionReader::ReadReferences(TspRefBlock& block, TObject* object)
{
    auto* t = CheckedTransitionObject<TModelTransition>(object);
    if (block.Tag != trnTagMain)
        return false;
    block.First();
    // An empty block is no error; the transition keeps the subject it has.
    if (block.Eof())
        return true;
    // only an object with a weak handle can be a subject
    auto* subject = dynamic_cast<TutlObject*>(block.ReadObject());
    if (!subject)
        return false;
    t->SetSubject(subject);
    return true;
}

std::unique_ptr<TObject> TGenericTransitionReader::CreateInstance(const TspClassBlock& block)
{
    return block.Signature == Signature() ? std::make_unique<TGenericTransition>() : nullptr;
}

void TModelTransitionWriter::Write(TObject* object)
{
    auto* t = CheckedTransitionObject<TModelTransition>(object);
    BlockWriter->WriteString(trnTagMain, t->GetKind(), kFieldX);
    BlockWriter->WriteDouble(trnTagMain, t->TimeStamp, kFieldX);
    BlockWriter->WriteInteger(trnTagMain, t->Number, kFieldX);
    BlockWriter->WriteString(trnTagMain, t->Text, kFieldX);
    // A subject that was never set or has since been destroyed comes back as null, and then no
    // reference is written.
    if (TutlObject* subject = t->Subject())
        WriteObjectReference(*BlockWriter, trnTagMain, trnKindOwner, subject);
}

// ---------------------------------------------------------------- list

std::unique_ptr<TObject> TModelTransitionListReader::CreateInstance(const TspClassBlock& block)
{
    return block.Signature == Signature() ? std::make_unique<TModelTransitionList>() : nullptr;
}

bool TModelTransitionListReader::ReadData(TspDataBlock&, TObject*)
{
    return false;
}

bool TModelTransitionListReader::ReadReferences(TspRefBlock& block, TObject* object)
{
    auto* list = CheckedTransitionObject<TModelTransitionList>(object);
    if (block.Tag != trnTagMain)
        return false;
    // Moves to the first entry for both kinds below, so neither case has to do it before testing
    // for the end.
    block.First();
    switch (block.Kind)
    {
    case trnKindItems:
        for (; !block.Eof(); block.Next())
        {
            auto* t = ClaimPartAs<TModelTransition>(block.ReadObject(), list);
            if (!t)
                return false;
            // Each Add sorts the list again and fires the triggers. They receive a null owner
            // unless the list already has one.
            list->Add(std::unique_ptr<TModelTransition>(t));
        }
        return true;
    case trnKindOwner:
    {
        // As with a missing subject, an empty owner block succeeds and changes nothing.
        if (block.Eof())
            return true;
        auto* owner = dynamic_cast<TutlObject*>(block.ReadObject());
        if (!owner)
            return false;
        list->SetOwner(owner);
        return true;
    }
    default:
        return false;
    }
}

void TModelTransitionListWriter::Write(TObject* object)
{
    auto* list = CheckedTransitionObject<TModelTransitionList>(object);
    for (int i = 0; i < list->Count(); ++i)
        WritePartReference(*BlockWriter, trnTagMain, trnKindItems, list->GetItem(i));
    // The owner is written as an object reference, not a part reference, because the list does not
    // own it.
    if (TutlObject* owner = list->Owner())
        WriteObjectReference(*BlockWriter, trnTagMain, trnKindOwner, owner);
}

void RegisterTransitionFilers(TspFilerHierarchy& hierarchy)
{
    hierarchy.RegisterReader(std::make_unique<TModelTransitionListReader>());
    hierarchy.RegisterWriter(std::make_unique<TModelTransitionListWriter>());
    hierarchy.RegisterReader(std::make_unique<TGenericTransitionReader>());
    // The default constructor binds this writer to TGenericTransition; other transition classes
    // need a registration of their own.
    hierarchy.RegisterWriter(std::make_unique<TModelTransitionWriter>());
}

} // namespace sy
