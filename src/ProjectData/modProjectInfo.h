#pragma once
// The common project information every model carries: numbers, texts and
// dates of the project, the addresses and contact persons of the five
// parties, and a set of free properties. Addresses and contacts are records
// of their own, so that plants can reuse the contact.

#include "ProjectData/modProperties.h"
#include "Utils/utlRtti.h"

#include <array>
#include <memory>
#include <string>

namespace sy
{

class TspWriter;

// Registered with the object registry while it lives, so that streams can
// refer to it.
class TAddress : public TObject
{
    SY_CLASS(TAddress, TObject)
public:
    TAddress();
    ~TAddress() override;
    TAddress(const TAddress&) = delete;
    TAddress& operator=(const TAddress&) = delete;

    std::string ZIP;
    std::string City;
    std::string Name;
    std::string Street;
    std::string Country;
};

class TContact : public TObject
{
    SY_CLASS(TContact, TObject)
public:
    TContact();
    ~TContact() override;
    TContact(const TContact&) = delete;
    TContact& operator=(const TContact&) = delete;

    std::string Fax;
    std::string Phone;
    std::string Name;
    std::string Email;
    std::string Mobile;
};

// The five parties of a project, in declaration order.
enum class TProjectParty
{
    BuildingFirm,
    Site,
    Delivery,
    Supplier,
    Verifier
};
constexpr int kProjectPartyCount = 5;

class TCommonProjectInformation : public TObject
{
    SY_CLASS(TCommonProjectInformation, TObject)
public:
    // Every party gets an empty address and contact, the properties an empty
    // set.
    TCommonProjectInformation();
    ~TCommonProjectInformation() override;
    TCommonProjectInformation(const TCommonProjectInformation&) = delete;
    TCommonProjectInformation& operator=(const TCommonProjectInformation&) = delete;

    // The information itself, then the addresses (site, building firm,
    // delivery, supplier, verifier), the contacts (building firm, site,
    // delivery, supplier, verifier) and the property set.
    void WriteObjects(TspWriter& writer);

    // Never null: a party always has an address and a contact.
    TAddress& Address(TProjectParty party) const { return *fAddresses[Index(party)]; }
    TContact& Contact(TProjectParty party) const { return *fContacts[Index(party)]; }
    TmodPropertySet& Properties() const { return *fProperties; }
    // Each frees the part it replaces; null is refused.
    void SetAddress(TProjectParty party, std::unique_ptr<TAddress> address);
    void SetContact(TProjectParty party, std::unique_ptr<TContact> contact);
    void SetProperties(std::unique_ptr<TmodPropertySet> properties);

    std::string Section;
    std::string Descript;
    std::string ProjectNo;
    std::string Memo;
    std::string PlantID;
    std::string ExtState;
    std::string ExtMemo;
    double DraftingDate = 0;
    double RevisionDate = 0;
    double ReturnDate = 0;
    double CreationDate = 0;
    std::string ResponsibleUserID;
    // Not stored: empty after a file was read.
    std::string DrawerUserID;
    std::string ExtReference;
    std::string DrawingJob;
    std::string DrawingJobNo;
    std::string SubProjectNo;
    std::string DrawingJobExtMemo;
    std::string SubProjectExtMemo;
    std::string ReferenceDrawings;

private:
    friend class TCommonProjectInformationReader;
    static size_t Index(TProjectParty party) noexcept { return static_cast<size_t>(party); }

    std::array<std::unique_ptr<TAddress>, kProjectPartyCount> fAddresses;
    std::array<std::unique_ptr<TContact>, kProjectPartyCount> fContacts;
    std::unique_ptr<TmodPropertySet> fProperties;
};

} // namespace sy
