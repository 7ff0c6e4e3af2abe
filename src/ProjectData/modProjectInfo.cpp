/*
 * Builds, swaps and writes the project information and its parts. Each object registers itself in
 * its constructor and unregisters in its destructor, while the information owns its addresses,
 * contacts and property set through unique pointers filled from the start. The setters assert a
 * non-null part because the accessors dereference without a check.
 */
#include "ProjectData/modProjectInfo.h"

#include "Persistence/spWriter.h"
#include "ProjectData/modObjects.h"
#include "Utils/utlAssert.h"

namespace sy
{

TAddress::TAddress()
{
    RegisterProjectObject(this);
}

TAddress::~TAddress()
{
    UnregisterProjectObject(this);
}

TContact::TContact()
{
    RegisterProjectObject(this);
}

TContact::~TContact()
{
    UnregisterProjectObject(this);
}

// ---------------------------------------------------------------------------

TCommonProjectInformation::TCommonProjectInformation()
{
    RegisterProjectObject(this);
    for (auto& a : fAddresses)
        a = std::make_unique<TAddress>();
    for (auto& c : fContacts)
        c = std::make_unique<TContact>();
    fProperties = std::make_unique<TmodPropertySet>();
}

TCommonProjectInformation::~TCommonProjectInformation()
{
    // This body runs before the members are destroyed, so the information leaves the registry
    // first and its addresses and contacts follow from their own destructors.
    UnregisterProjectObject(this);
}

void TCommonProjectInformation::SetAddress(TProjectParty party, std::unique_ptr<TAddress> address)
{
    SY_ASSERT(address != nullptr, "PRE: TCommonProjectInformation.SetAddress: address assigned");
    // The move assignment destroys the former address, which unregisters itself; references to it
    // obtained earlier from Address dangle afterwards.
    fAddresses[Index(party)] = std::move(address);
}

void TCommonProjectInformation::SetContact(TProjectParty party, std::unique_ptr<TContact> contact)
{
    SY_ASSERT(contact != nullptr, "PRE: TCommonProjectInformation.SetContact: contact assigned");
    fContacts[Index(party)] = std::move(contact);
}

void TCommonProjectInformation::SetProperties(std::unique_ptr<TmodPropertySet> properties)
{
    SY_ASSERT(properties != nullptr, "PRE: TCommonProjectInformation.SetProperties: set assigned");
    fProperties = std::move(properties);
}

void TCommonProjectInformation::WriteObjects(TspWriter& writer)
{
    using P = TProjectParty;
    WritePart(writer, this);
    for (P p : {P::Site, P::BuildingFirm, P::Delivery, P::Supplier, P::Verifier})
        WritePart(writer, &Address(p));
    for (P p : {P::BuildingFirm, P::Site, P::Delivery, P::Supplier, P::Verifier})
        WritePart(writer, &Contact(p));
    WritePart(writer, fProperties.get());
}

} // namespace sy
