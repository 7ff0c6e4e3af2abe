/*
 * Checks how contacts, addresses and the project information that owns them are read from stream
 * blocks and written back. A reader is either handed one block through DataBlockOf or RefBlockOf,
 * which shows its return value, or run by Read over a whole stream built with Bytes, where the
 * resulting objects show who owns what. FieldValue and kOrder give the reading and the writing
 * tests the same values and slot order. A part has one owner: the first slot to name it takes it,
 * and a later slot is refused and keeps its own empty part.
 */
#include "ProjectData/modProjectInfoFilers.h"
#include "Persistence/spAdoption.h"
#include "ProjectData/modPropertyFilers.h"
#include "prjTestSupport.h"

#include <string>

using namespace sy;
using namespace sy::test;

namespace
{

using P = TProjectParty;

// The data block and the block naming the ten parties share this tag. The property set comes in a
// reference block of its own under kProps, and both reference blocks carry the kind kParts.
constexpr uint32_t kProjectInfoFilersMain = 0x10000000;
constexpr uint32_t kProps = 0x10000012;
constexpr uint32_t kParts = 0x2000001b;

// The nineteen fields of the record in their order; the dates are fields
// 7 to 10.
bool IsDate(int field)
{
    return field >= 7 && field <= 10;
}
std::string FieldValue(int field)
{
    // The value contains the field number, so two swapped fields show up. Dates are compared as
    // text in the form RecordFields produces: field 7 holds 40007.25 and becomes "40007.250000".
    // The quarter is exact in binary, so no rounding gets in the way.
    return IsDate(field) ? std::to_string(40000.25 + field) : "v" + std::to_string(field);
}
Bytes InfoFields(int count)
{
    // Holds the first count fields and nothing after them, which lets a test cut the record short
    // at a chosen field. Dates go in as doubles and the others as strings.
    Bytes b;
    for (int i = 0; i < count; ++i)
        IsDate(i) ? b.F64(40000.25 + i) : b.Str(FieldValue(i));
    return b;
}
std::vector<std::string> RecordFields(const TCommonProjectInformation& i)
{
    auto d = [](double v) { return std::to_string(v); };
    // The sequence must stay that of the record, because the result is compared index by index
    // with ExpectedFields. DrawerUserID is missing on purpose: the record does not store it, and
    // the tests check it separately.
    return {i.ProjectNo,         i.Section,           i.Descript,         i.Memo,
            i.PlantID,           i.ExtState,          i.ExtMemo,          d(i.CreationDate),
            d(i.DraftingDate),   d(i.RevisionDate),   d(i.ReturnDate),    i.ResponsibleUserID,
            i.ExtReference,      i.DrawingJob,        i.SubProjectNo,     i.DrawingJobNo,
            i.SubProjectExtMemo, i.DrawingJobExtMemo, i.ReferenceDrawings};
}
std::vector<std::string> ExpectedFields(int count)
{
    std::vector<std::string> r;
    // Fields from count on are expected at their defaults. With a count of 16, fields 0 to 15 have
    // their values and 16 to 18 are empty strings. A date that was not read would be the text of
    // 0.0, not an empty string.
    for (int i = 0; i < 19; ++i)
        r.push_back(i < count ? FieldValue(i) : IsDate(i) ? std::to_string(0.0) : "");
    return r;
}

// The parties in the order of the reference block.
struct TSlot
{
    P Party;
    // True for the party's address, false for its contact; it also decides between an ADDR and a
    // CNTCT object when a test builds the slot.
    bool IsAddress;
};
// The position in this table is the position in the reference block, so the entries must not be
// sorted. The three leading addresses go site, building firm, delivery, but their contacts go
// building firm, site, delivery. Supplier and verifier follow, each with the address before the
// contact.
const TSlot kOrder[] = {{P::Site, true},          {P::BuildingFirm, true}, {P::Delivery, true},
                        {P::BuildingFirm, false}, {P::Site, false},        {P::Delivery, false},
                        {P::Supplier, true},      {P::Supplier, false},    {P::Verifier, true},
                        {P::Verifier, false}};

const std::string& PartName(const TCommonProjectInformation& info, const TSlot& s)
{
    // The result refers to the name inside info, so it is valid only as long as that part stays in
    // its slot.
    return s.IsAddress ? info.Address(s.Party).Name : info.Contact(s.Party).Name;
}

class ProjectInfoFilers : public ProjectDataTest
{
};

} // namespace

TEST_F(ProjectInfoFilers, ContactAndAddressReadTheirStringsInRecordOrder)
{
    // Each string differs from the others in its record, so a wrong order in either reader is
    // noticed. Nothing names the two objects, so each remains in the result by itself.
    Bytes stream;
    stream.ClassBlock(1, 1, 1, 0, "CNTCT").ClassBlock(2, 1, 1, 0, "ADDR");
    stream.DataBlock(1, kProjectInfoFilersMain, 1, 1, 0,
                     Bytes().Str("name").Str("phone").Str("fax").Str("mail").Str("mobile"));
    stream.DataBlock(2, kProjectInfoFilersMain, 1, 1, 0,
                     Bytes().Str("name").Str("street").Str("zip").Str("city").Str("country"));
    auto r = Read(stream);
    TContact* c = r.Only<TContact>();
    TAddress* a = r.Only<TAddress>();
    ASSERT_TRUE(c && a);
    EXPECT_EQ((std::vector<std::string>{c->Name, c->Phone, c->Fax, c->Email, c->Mobile}),
              (std::vector<std::string>{"name", "phone", "fax", "mail", "mobile"}));
    EXPECT_EQ((std::vector<std::string>{a->Name, a->Street, a->ZIP, a->City, a->Country}),
              (std::vector<std::string>{"name", "street", "zip", "city", "country"}));
}

TEST_F(ProjectInfoFilers, ContactAndAddressFailOnAnotherTagOrAMissingString)
{
    // Both records consist of five strings, so one set of bytes serves the contact and the address
    // alike.
    struct Case
    {
        uint32_t Tag;
        int Strings;
        bool Ok;
    } cases[] = {{kProjectInfoFilersMain, 5, true},
                 {kProjectInfoFilersMain, 4, false},
                 {kProjectInfoFilersMain, 0, false},
                 {0x10000001, 5, false}};
    for (const Case& c : cases)
    {
        Bytes fields;
        for (int i = 0; i < c.Strings; ++i)
            fields.Str(std::string("s").append(std::to_string(i)));
        TContact contact;
        TAddress address;
        EXPECT_EQ(TContactReader().ReadData(*DataBlockOf(fields, c.Tag), &contact), c.Ok)
            << c.Tag << c.Strings;
        EXPECT_EQ(TAddressReader().ReadData(*DataBlockOf(fields, c.Tag), &address), c.Ok)
            << c.Tag << c.Strings;
        // what was read before the missing string stays
        const bool read = c.Tag == kProjectInfoFilersMain && c.Strings >= 4;
        // Email and City are the fourth strings of their records. With four strings, s0 to s3,
        // both are filled although the read fails, and Mobile, the fifth, stays empty. With the
        // other tag nothing is read at all, even though all five strings are there.
        EXPECT_EQ(contact.Email, read ? "s3" : "");
        EXPECT_EQ(address.City, read ? "s3" : "");
        EXPECT_EQ(contact.Mobile, c.Ok ? "s4" : "");
    }
    TContact contact;
    // Neither record has references, so a reference block is refused even when it has the main tag
    // and names nothing.
    EXPECT_FALSE(
        TContactReader().ReadReferences(*RefBlockOf(kProjectInfoFilersMain, 0x20000001, {}), &contact));
    TAddress address;
    EXPECT_FALSE(
        TAddressReader().ReadReferences(*RefBlockOf(kProjectInfoFilersMain, 0x20000001, {}), &address));
}

TEST_F(ProjectInfoFilers, DataBlockCallsForItsMinorsFields)
{
    // The minor decides how many fields must be present: 16 for minor 0, 18 for minor 1, and 19
    // from minor 2 on. A block with fewer fails, one with more passes.
    struct Case
    {
        int32_t Minor;
        int Fields;
        bool Ok;
    } cases[] = {
        {0, 16, true}, {0, 15, false}, {1, 18, true}, {1, 17, false}, {1, 16, false},
        {2, 19, true}, {2, 18, false}, {0, 19, true}, // a newer block's extra fields are not read
        {3, 19, true},
    };
    for (const Case& c : cases)
    {
        TCommonProjectInformation info;
        EXPECT_EQ(TCommonProjectInformationReader().ReadData(
                      *DataBlockOf(InfoFields(c.Fields), kProjectInfoFilersMain, c.Minor), &info),
                  c.Ok)
            << c.Minor << " " << c.Fields;
        // The number of fields that should have arrived, whether or not the read succeeds. Minor 0
        // with 19 fields stops at 16; minor 1 with 16 fields fails at the seventeenth but keeps
        // the 16 it has read.
        const int read = c.Minor == 0   ? std::min(c.Fields, 16)
                         : c.Minor == 1 ? std::min(c.Fields, 18)
                                        : c.Fields;
        EXPECT_EQ(RecordFields(info), ExpectedFields(read)) << c.Minor << " " << c.Fields;
        EXPECT_EQ(info.DrawerUserID, "");
    }
    TCommonProjectInformation info;
    // This tag belongs to the record's property set block, so it is valid for references but not
    // for data. ProjectNo is the first field, and finding it empty shows that the tag is checked
    // before anything is read.
    EXPECT_FALSE(
        TCommonProjectInformationReader().ReadData(*DataBlockOf(InfoFields(19), 0x10000012, 2), &info));
    EXPECT_EQ(info.ProjectNo, "");
}

TEST_F(ProjectInfoFilers, RecordOfEachMinorReadsWithItsPartiesAndProperties)
{
    for (int32_t minor : {0, 1, 2})
    {
        const int fields = minor == 0 ? 16 : minor == 1 ? 18 : 19;
        Bytes stream;
        stream.ClassBlock(1, 1, 1, minor, "CPRJINFO");
        std::vector<uint32_t> ids;
        // Object 10 + i goes into slot i and is named after it, so a part in the wrong slot can be
        // traced. Object 13, for example, is the contact of the building firm and must come back
        // as "party3".
        for (uint32_t i = 0; i < 10; ++i)
        {
            const uint32_t id = 10 + i;
            ids.push_back(id);
            const bool address = kOrder[i].IsAddress;
            stream.ClassBlock(id, 1, 1, 0, address ? "ADDR" : "CNTCT");
            stream.DataBlock(id, kProjectInfoFilersMain, 1, 1, 0,
                             Bytes().Str("party" + std::to_string(i)).Str("").Str("").Str("").Str(""));
        }
        stream.ClassBlock(30, 1, 1, 0, "CPROPSET").ClassBlock(31, 1, 1, 0, "CPROPERTY");
        // The number 2 announces a text value, which follows it. The property belongs to set 30,
        // and the set in turn is handed to the information through the kProps block.
        stream.DataBlock(31, kProjectInfoFilersMain, 1, 1, 0, Bytes().Str("Bauherr").I32(2).Str("Muster"));
        stream.RefBlock(30, kProjectInfoFilersMain, 1, 1, 0, 0x20000001, {31});
        stream.DataBlock(1, kProjectInfoFilersMain, 1, 1, minor, InfoFields(fields));
        // The ten ids must be listed in the order of kOrder, since the block does not say which
        // party an id is meant for.
        stream.RefBlock(1, kProjectInfoFilersMain, 1, 1, minor, kParts, ids);
        stream.RefBlock(1, kProps, 1, 1, minor, kParts, {30});
        stream.RootList({1});
        auto r = Read(stream);
        // the parties and the set belong to the information now
        ASSERT_EQ(r.Objects.size(), 1u) << minor;
        auto* info = r.Only<TCommonProjectInformation>();
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(RecordFields(*info), ExpectedFields(fields)) << minor;
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(PartName(*info, kOrder[i]), "party" + std::to_string(i)) << minor << " " << i;
        ASSERT_EQ(info->Properties().Count(), 1);
        EXPECT_EQ(info->Properties().Items(0).Name(), "Bauherr");
        EXPECT_EQ(info->Properties().Items(0).Value()->ToString(), "Muster");
    }
}

// The first five parties used to be replaced whether or not the block named
// them, which left a party without address or contact.
TEST_F(ProjectInfoFilers, PartiesTheBlockDoesNotNameKeepTheirEmptyParts)
{
    // The counts end the block at different points of kOrder: before the first slot, after the
    // three addresses, after the site contact, and just before the verifier's contact.
    for (size_t named : {0u, 3u, 5u, 9u})
    {
        TCommonProjectInformation info;
        std::vector<const TObject*> parts;
        for (size_t i = 0; i < named; ++i)
        {
            if (kOrder[i].IsAddress)
            {
                auto a = std::make_unique<TAddress>();
                a->Name = "named";
                // The information takes ownership of the parts it is given, so the unique_ptr has
                // to let go here.
                parts.push_back(a.release());
            }
            else
            {
                auto c = std::make_unique<TContact>();
                c->Name = "named";
                parts.push_back(c.release());
            }
        }
        EXPECT_TRUE(TCommonProjectInformationReader().ReadReferences(
            *RefBlockOf(kProjectInfoFilersMain, kParts, parts), &info));
        // Asking for all ten names also proves that the slots beyond the block still have a part
        // to ask.
        for (size_t i = 0; i < 10; ++i)
            EXPECT_EQ(PartName(info, kOrder[i]), i < named ? "named" : "") << named << " " << i;
    }
    TCommonProjectInformation info;
    TmodPropertySet* set = &info.Properties();
    // An empty block of the right tag and kind is valid. It must leave the existing set in place,
    // which the pointer comparison checks.
    EXPECT_TRUE(TCommonProjectInformationReader().ReadReferences(*RefBlockOf(kProps, kParts, {}), &info));
    EXPECT_EQ(&info.Properties(), set);
}

// Parties used to be taken whatever their class.
TEST_F(ProjectInfoFilers, ReferenceBlocksOfAnotherTagKindOrClassFail)
{
    TCommonProjectInformation info;
    // The pointer is kept to show that a refused block does not replace the part already in the
    // slot.
    TAddress* site = &info.Address(P::Site);
    auto contact = std::make_unique<TContact>();
    auto address = std::make_unique<TAddress>();
    TCommonProjectInformationReader reader;
    // The first three calls vary one thing at a time: an unknown tag, the wrong kind under the
    // main tag, and the wrong kind under kProps. The last of them names no object, so the kind
    // alone is enough to fail.
    EXPECT_FALSE(reader.ReadReferences(*RefBlockOf(0x10000001, kParts, {address.get()}), &info));
    EXPECT_FALSE(
        reader.ReadReferences(*RefBlockOf(kProjectInfoFilersMain, 0x20000001, {address.get()}), &info));
    EXPECT_FALSE(reader.ReadReferences(*RefBlockOf(kProps, 0x20000001, {}), &info));
    // a contact where the site address belongs, a contact as property set
    EXPECT_FALSE(reader.ReadReferences(*RefBlockOf(kProjectInfoFilersMain, kParts, {contact.get()}), &info));
    EXPECT_FALSE(reader.ReadReferences(*RefBlockOf(kProps, kParts, {contact.get()}), &info));
    EXPECT_EQ(&info.Address(P::Site), site);
    // A refused part must stay unclaimed, because here the unique_ptr still owns it and will free
    // it.
    EXPECT_FALSE(IsPartClaimed(contact.get()));
    EXPECT_FALSE(IsPartClaimed(address.get()));
    EXPECT_FALSE(reader.ReadData(*DataBlockOf(Bytes(), 0x10000001), &info));
}

// A part named twice used to be owned, and freed, twice.
TEST_F(ProjectInfoFilers, APartIsTakenOnceAndItsOwnSlotKeepsIt)
{
    TCommonProjectInformation info;
    TCommonProjectInformationReader reader;
    // the slot's own part: nothing changes
    TAddress* site = &info.Address(P::Site);
    // The block names the very address the slot already holds. This counts as success, and the
    // part must neither be freed nor replaced.
    EXPECT_TRUE(reader.ReadReferences(*RefBlockOf(kProjectInfoFilersMain, kParts, {site}), &info));
    EXPECT_EQ(&info.Address(P::Site), site);
    // one address for site and building firm: the second slot refuses it
    auto* shared = new TAddress();
    shared->Name = "shared";
    // The site takes the address, then the building firm is refused, so the call fails as a whole.
    // What was taken before the failure is not undone: the site keeps the shared address.
    EXPECT_FALSE(reader.ReadReferences(*RefBlockOf(kProjectInfoFilersMain, kParts, {shared, shared}), &info));
    EXPECT_EQ(info.Address(P::Site).Name, "shared");
    EXPECT_NE(&info.Address(P::BuildingFirm), shared);
    // another information may not take it either
    TCommonProjectInformation other;
    EXPECT_FALSE(reader.ReadReferences(*RefBlockOf(kProjectInfoFilersMain, kParts, {shared}), &other));
    EXPECT_NE(&other.Address(P::Site), shared);
}

// Two owners naming one part used to free it twice.
TEST_F(ProjectInfoFilers, OneObjectNamedByTwoOwnersInAFileIsFreedOnce)
{
    Bytes stream;
    stream.ClassBlock(1, 1, 1, 2, "CPRJINFO").ClassBlock(2, 1, 1, 2, "CPRJINFO");
    stream.ClassBlock(3, 1, 1, 0, "ADDR").ClassBlock(4, 1, 1, 0, "CPROPSET");
    stream.DataBlock(3, kProjectInfoFilersMain, 1, 1, 0,
                     Bytes().Str("shared").Str("").Str("").Str("").Str(""));
    for (uint32_t id : {1u, 2u})
    {
        // Both informations name address 3 and set 4. Blocks are handled in stream order, so
        // information 1 gets both parts and information 2 falls back on its own empty ones. The
        // refusal does not end the read, and both informations are returned.
        stream.RefBlock(id, kProjectInfoFilersMain, 1, 1, 2, kParts, {3});
        stream.RefBlock(id, kProps, 1, 1, 2, kParts, {4});
    }
    stream.RootList({1, 2});
    auto r = Read(stream);
    auto infos = r.All<TCommonProjectInformation>();
    ASSERT_EQ(infos.size(), 2u);
    // The address and the set no longer count as objects of their own, because information 1 owns
    // them.
    ASSERT_EQ(r.Objects.size(), 2u);
    EXPECT_EQ(infos[0]->Address(P::Site).Name, "shared");
    EXPECT_EQ(infos[1]->Address(P::Site).Name, "");
    EXPECT_NE(&infos[0]->Properties(), &infos[1]->Properties());
}

TEST_F(ProjectInfoFilers, AFailedReadFreesEveryPartOnce)
{
    Bytes stream;
    // the parts come first, so that the clean-up meets them before their owner
    stream.ClassBlock(3, 1, 1, 0, "ADDR").ClassBlock(4, 1, 1, 0, "CNTCT").ClassBlock(5, 1, 1, 0, "CPROPSET");
    stream.ClassBlock(1, 1, 1, 2, "CPRJINFO");
    // The information has already taken its parts when the read breaks off, so the clean-up may
    // free them through their owner only.
    stream.RefBlock(1, kProjectInfoFilersMain, 1, 1, 2, kParts, {3, 4});
    stream.RefBlock(1, kProps, 1, 1, 2, kParts, {5});
    stream.I32(2).I32(500); // a block that runs past the end
    const size_t before = TspRefManager::Instance().Count();
    EXPECT_THROW(Read(stream), Exception);
    // An object left behind by the failed read would raise this count above the one taken before.
    EXPECT_EQ(TspRefManager::Instance().Count(), before);
}

TEST_F(ProjectInfoFilers, WritersEmitTheRecordLayouts)
{
    // The values are those FieldValue gives for the fields 0 to 18, so InfoFields(19) can serve as
    // the expected data block.
    TCommonProjectInformation info;
    info.ProjectNo = "v0";
    info.Section = "v1";
    info.Descript = "v2";
    info.Memo = "v3";
    info.PlantID = "v4";
    info.ExtState = "v5";
    info.ExtMemo = "v6";
    info.CreationDate = 40007.25;
    info.DraftingDate = 40008.25;
    info.RevisionDate = 40009.25;
    info.ReturnDate = 40010.25;
    info.ResponsibleUserID = "v11";
    info.ExtReference = "v12";
    info.DrawingJob = "v13";
    info.SubProjectNo = "v14";
    info.DrawingJobNo = "v15";
    info.SubProjectExtMemo = "v16";
    info.DrawingJobExtMemo = "v17";
    info.ReferenceDrawings = "v18";
    info.DrawerUserID = "not stored";
    const std::vector<uint8_t> bytes = Written(&info);
    std::vector<uint32_t> partIds;
    // The writer must list the ids in the same slot order the reader expects.
    for (const TSlot& s : kOrder)
        partIds.push_back(s.IsAddress ? IdOf(&info.Address(s.Party)) : IdOf(&info.Contact(s.Party)));
    const uint32_t id = IdOf(&info);
    Bytes expected;
    // Writing uses minor 2, the layout with all 19 fields. The parts appear as ids only; their own
    // records are not among these bytes, and the root list is empty because no root was added.
    expected.ClassBlock(id, 1, 1, 2, "CPRJINFO");
    expected.DataBlock(id, kProjectInfoFilersMain, 1, 1, 2, InfoFields(19));
    expected.RefBlock(id, kProjectInfoFilersMain, 1, 1, 2, kParts, partIds);
    expected.RefBlock(id, kProps, 1, 1, 2, kParts, {IdOf(&info.Properties())});
    expected.RootList({});
    EXPECT_EQ(bytes, expected.v);

    // A part is written by itself here, as a record with its own id, although the information owns
    // it.
    TContact& c = info.Contact(P::Site);
    c.Name = "n";
    c.Phone = "p";
    c.Fax = "f";
    c.Email = "e";
    c.Mobile = "m";
    Bytes contact;
    contact.ClassBlock(IdOf(&c), 1, 1, 0, "CNTCT");
    contact
        .DataBlock(IdOf(&c), kProjectInfoFilersMain, 1, 1, 0,
                   Bytes().Str("n").Str("p").Str("f").Str("e").Str("m"))
        .RootList({});
    EXPECT_EQ(Written(&c), contact.v);

    TAddress& a = info.Address(P::Verifier);
    a.Name = "n";
    a.Street = "s";
    a.ZIP = "z";
    a.City = "c";
    a.Country = "l";
    Bytes address;
    address.ClassBlock(IdOf(&a), 1, 1, 0, "ADDR");
    address
        .DataBlock(IdOf(&a), kProjectInfoFilersMain, 1, 1, 0,
                   Bytes().Str("n").Str("s").Str("z").Str("c").Str("l"))
        .RootList({});
    EXPECT_EQ(Written(&a), address.v);
}

TEST_F(ProjectInfoFilers, WrittenInformationReadsBack)
{
    TspMemoryStream out(0);
    {
        // The inner scope destroys the original before the stream is read, so the objects checked
        // below can only come from the bytes.
        TCommonProjectInformation info;
        info.ProjectNo = "P-1";
        // The umlaut tests that text beyond ASCII survives the way into the stream and back.
        info.ReferenceDrawings = "Plan ä";
        info.CreationDate = 45000.5;
        for (int p = 0; p < kProjectPartyCount; ++p)
        {
            info.Address(static_cast<P>(p)).City = "city" + std::to_string(p);
            info.Contact(static_cast<P>(p)).Email = "mail" + std::to_string(p);
        }
        info.Properties().Add("Bauherr", BoxString("Muster"));
        TspStreamWriter writer(out, &Hierarchy);
        info.WriteObjects(writer);
        // The information's record holds only the ids of its parts, so their records have to be in
        // the stream as well for the read to find them.
        writer.WriteReferenced(true);
        writer.AddRoot(&info);
        writer.Flush();
    }
    auto r = Read(Bytes{{out.Memory()->Bytes()}});
    ASSERT_EQ(r.Objects.size(), 1u);
    auto* info = r.Only<TCommonProjectInformation>();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->ProjectNo, "P-1");
    EXPECT_EQ(info->ReferenceDrawings, "Plan ä");
    EXPECT_EQ(info->CreationDate, 45000.5);
    for (int p = 0; p < kProjectPartyCount; ++p)
    {
        EXPECT_EQ(info->Address(static_cast<P>(p)).City, "city" + std::to_string(p));
        EXPECT_EQ(info->Contact(static_cast<P>(p)).Email, "mail" + std::to_string(p));
    }
    ASSERT_EQ(info->Properties().Count(), 1);
    EXPECT_EQ(info->Properties().Items(0).Value()->ToString(), "Muster");

    // written again after the read: the parts taken over get ids anew
    TspMemoryStream again(0);
    TspStreamWriter writer(again, &Hierarchy);
    info->WriteObjects(writer);
    writer.WriteReferenced(true);
    writer.AddRoot(info);
    writer.Flush();
    auto copy = Read(Bytes{{again.Memory()->Bytes()}});
    auto* second = copy.Only<TCommonProjectInformation>();
    ASSERT_NE(second, nullptr);
    // The loop above gave each party a text with its index; the verifier has index 4.
    EXPECT_EQ(second->Address(P::Verifier).City, "city4");
    EXPECT_EQ(second->Properties().Count(), 1);
}
