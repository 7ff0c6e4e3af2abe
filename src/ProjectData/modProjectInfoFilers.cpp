/*
 * Reads and writes contacts, addresses and the project information as sequences of fields without
 * a check of which field comes next, so each reader must take them in the order its writer emits
 * them. The project information also refers to its addresses, contacts and property set; its
 * reader adopts those objects into the owning pointers. One slot table drives both directions for
 * the parties.
 */
#include "ProjectData/modProjectInfoFilers.h"

#include "Persistence/spAdoption.h"
#include "Persistence/spBlocks.h"
#include "Persistence/spWriter.h"
#include "ProjectData/modObjects.h"
#include "Utils/utlAssert.h"

namespace sy
{

namespace
{

// A null object also fails the cast and trips the assertion, which is why the callers use the
// result without a check of their own.
template <class T> T* CheckedProjectInfoObject(TObject* object)
{
    auto* typed = dynamic_cast<T*>(object);
    SY_ASSERT(typed != nullptr, "ProjectData\\modProjectInfo: object of the wrong class");
    return typed;
}

using P = TProjectParty;

// The parties in the order of the reference block: which party, and whether
// its address (true) or its contact.
struct TPartySlot
{
    P Party;
    bool IsAddress;
};
// A slot's position is part of the file format: moving or inserting one would put the parts of
// existing files into the wrong members. The order is irregular. Three addresses come first, then
// three contacts with the building firm before the site, and from the supplier on address and
// contact alternate. The fifth reference, for example, is the site's contact.
constexpr TPartySlot kPartyOrder[] = {
    {P::Site, true},     {P::BuildingFirm, true}, {P::Delivery, true}, {P::BuildingFirm, false},
    {P::Site, false},    {P::Delivery, false},    {P::Supplier, true}, {P::Supplier, false},
    {P::Verifier, true}, {P::Verifier, false},
};
} // namespace

// ---------------------------------------------------------------- contact

std::unique_ptr<TObject> TContactReader::CreateInstance(const TspClassBlock& block)
{
    // A foreign signature gives null. A matching one gives a contact that has already registered
    // itself in its constructor.
    return block.Signature == Signature() ? std::make_unique<TContact>() : nullptr;
}

bool TContactReader::ReadData(TspDataBlock& block, TObject* object)
{
    auto* c = CheckedProjectInfoObject<TContact>(object);
    if (block.GetTag() != prjTagMain)
        return false;
    // The chain stops at the first string that fails, and the fields before it keep what they
    // received. The order is that of TContactWriter, not of the declaration, where Fax comes
    // first.
    return block.ReadString(c->Name) && block.ReadString(c->Phone) && block.ReadString(c->Fax) &&
           block.ReadString(c->Email) && block.ReadString(c->Mobile);
}

bool TContactReader::ReadReferences(TspRefBlock&, TObject*)
{
    // A contact refers to no other objects, so a reference block is refused.
    return false;
}

void TContactWriter::Write(TObject* object)
{
    auto* c = CheckedProjectInfoObject<TContact>(object);
    for (const std::string* s : {&c->Name, &c->Phone, &c->Fax, &c->Email, &c->Mobile})
        BlockWriter->WriteString(prjTagMain, *s, kFieldX);
}

// ---------------------------------------------------------------- address

std::unique_ptr<TObject> TAddressReader::CreateInstance(const TspClassBlock& block)
{
    return block.Signature == Signature() ? std::make_unique<TAddress>() : nullptr;
}

bool TAddressReader::ReadData(TspDataBlock& block, TObject* object)
{
    auto* a = CheckedProjectInfoObject<TAddress>(object);
    if (block.GetTag() != prjTagMain)
        return false;
    // Name and Street come before ZIP, as in TAddressWriter; the declaration starts with ZIP
    // instead.
    return block.ReadString(a->Name) && block.ReadString(a->Street) && block.ReadString(a->ZIP) &&
           block.ReadString(a->City) && block.ReadString(a->Country);
}

bool TAddressReader::ReadReferences(TspRefBlock&, TObject*)
{
    return false;
}

void TAddressWriter::Write(TObject* object)
{
    auto* a = CheckedProjectInfoObject<TAddress>(object);
    for (const std::string* s : {&a->Name, &a->Street, &a->ZIP, &a->City, &a->Country})
        BlockWriter->WriteString(prjTagMain, *s, kFieldX);
}

// ---------------------------------------------------------------- project information

std::unique_ptr<TObject> TCommonProjectInformationReader::CreateInstance(const TspClassBlock& block)
{
    return block.Signature == Signature() ? std::make_unique<TCommonProjectInformation>() : nullptr;
}

bool TCommonProjectInformationReader::ReadData(TspDataBlock& block, TObject* object)
{
    auto* info = CheckedProjectInfoObject<TCommonProjectInformation>(object);
    if (block.GetTag() != prjTagMain)
        return false;
    // These sixteen fields are read whatever the minor version. SubProjectNo comes before
    // DrawingJobNo here, the reverse of the declaration.
    const bool base = block.ReadString(info->ProjectNo) && block.ReadString(info->Section) &&
                      block.ReadString(info->Descript) && block.ReadString(info->Memo) &&
                      block.ReadString(info->PlantID) && block.ReadString(info->ExtState) &&
                      block.ReadString(info->ExtMemo) && block.ReadDouble(info->CreationDate) &&
                      block.ReadDouble(info->DraftingDate) && block.ReadDouble(info->RevisionDate) &&
                      block.ReadDouble(info->ReturnDate) && block.ReadString(info->ResponsibleUserID) &&
                      block.ReadString(info->ExtReference) && block.ReadString(info->DrawingJob) &&
                      block.ReadString(info->SubProjectNo) && block.ReadString(info->DrawingJobNo);
    if (!base)
        return false;
    // the memos of sub-project and drawing job came with 1.1, the reference
    // drawings with 1.2
    if (block.Minor >= 1 &&
        !(block.ReadString(info->SubProjectExtMemo) && block.ReadString(info->DrawingJobExtMemo)))
        return false;
    // Minor 0 thus reads 16 fields, minor 1 reads 18, and 2 or higher reads 19. Fields an older
    // file lacks keep the empty string from construction.
    if (block.Minor >= 2 && !block.ReadString(info->ReferenceDrawings))
        return false;
    return true;
}

bool TCommonProjectInformationReader::ReadReferences(TspRefBlock& block, TObject* object)
{
    auto* info = CheckedProjectInfoObject<TCommonProjectInformation>(object);
    if (block.Kind != prjKindParts)
        return false;
    block.First();
    // An empty properties block counts as read and leaves the set made by the constructor in
    // place.
    if (block.Tag == prjTagProperties)
        return block.Eof() || AdoptPart(block.ReadObject(), info, info->fProperties);
    if (block.Tag != prjTagMain)
        return false;
    // A party the block does not reach keeps its (empty) part, so that a
    // party is never without one.
    for (const TPartySlot& s : kPartyOrder)
    {
        // With three references in the block, the addresses of site, building firm and delivery
        // are replaced and the other seven slots stay as constructed.
        if (block.Eof())
            return true;
        const size_t i = TCommonProjectInformation::Index(s.Party);
        // The owning pointer itself is handed over, which takes the friend access to the private
        // arrays; the setters are not involved.
        const bool taken = s.IsAddress ? AdoptPart(block.ReadObject(), info, info->fAddresses[i])
                                       : AdoptPart(block.ReadObject(), info, info->fContacts[i]);
        // Parts adopted before the failing one remain in the object; nothing here puts the earlier
        // ones back.
        if (!taken)
            return false;
        block.Next();
    }
    return true;
}

void TCommonProjectInformationWriter::Write(TObject* object)
{
    auto* info = CheckedProjectInfoObject<TCommonProjectInformation>(object);
    const uint32_t t = prjTagMain;
    for (const std::string* s : {&info->ProjectNo, &info->Section, &info->Descript, &info->Memo,
                                 &info->PlantID, &info->ExtState, &info->ExtMemo})
        BlockWriter->WriteString(t, *s, kFieldX);
    for (double d : {info->CreationDate, info->DraftingDate, info->RevisionDate, info->ReturnDate})
        BlockWriter->WriteDouble(t, d, kFieldX);
    // The last three strings are those the reader takes depending on the minor version, so they
    // must stay at the end, with both memos before the reference drawings. A further field belongs
    // after them, under a higher minor.
    for (const std::string* s :
         {&info->ResponsibleUserID, &info->ExtReference, &info->DrawingJob, &info->SubProjectNo,
          &info->DrawingJobNo, &info->SubProjectExtMemo, &info->DrawingJobExtMemo, &info->ReferenceDrawings})
        BlockWriter->WriteString(t, *s, kFieldX);
    for (const TPartySlot& s : kPartyOrder)
    {
        // The casts give both branches one type: TAddress and TContact pointers have no implicit
        // conversion to each other.
        TObject* part = s.IsAddress ? static_cast<TObject*>(&info->Address(s.Party))
                                    : static_cast<TObject*>(&info->Contact(s.Party));
        // All ten parts go under the main tag, so only their position tells the reader which party
        // and which kind a reference belongs to.
        WritePartReference(*BlockWriter, t, prjKindParts, part);
    }
    // The separate tag lets ReadReferences tell the property set from the parties.
    WritePartReference(*BlockWriter, prjTagProperties, prjKindParts, &info->Properties());
}

void RegisterProjectInformationFilers(TspFilerHierarchy& hierarchy)
{
    // The hierarchy receives ownership of each filer. A class needs both its reader and its writer
    // here to make the round trip.
    hierarchy.RegisterReader(std::make_unique<TContactReader>());
    hierarchy.RegisterWriter(std::make_unique<TContactWriter>());
    hierarchy.RegisterReader(std::make_unique<TAddressReader>());
    hierarchy.RegisterWriter(std::make_unique<TAddressWriter>());
    hierarchy.RegisterReader(std::make_unique<TCommonProjectInformationReader>());
    hierarchy.RegisterWriter(std::make_unique<TCommonProjectInformationWriter>());
}

} // namespace sy
