/*
 * Checks how material and plant records travel to and from a stream, first block by block against
 * single readers, then as whole streams through a filer hierarchy. Block tests build input with
 * Data or Refs and look at both the returned flag and what the object kept. Stream tests lay out
 * class, data and reference blocks by hand, then pass them to ReadAll or compare them byte for
 * byte with what the writers produce. Ownership links the two halves: the first owner to adopt a
 * part claims it, later claimants are refused, and ReadAll's Free list holds what nobody adopted.
 */
#include "Material/matPlants.h"
#include "Options/optClusters.h"
#include "Options/optTranslation.h"

#include "matTestSupport.h"
#include "syFieldBytes.h"

#include <gtest/gtest.h>

#include <limits>

using namespace sy;
using namespace sy::test;

namespace
{

constexpr uint32_t kHead = 0x10000001;

// A data block of the given minor version holding the bytes.
std::unique_ptr<TspDataBlock> Data(uint32_t tag, const std::string& bytes, int32_t minor = 0)
{
    // MakeBlock takes the bytes before the tag, the reverse of this helper's own order.
    auto b = MakeBlock(bytes, tag);
    b->Major = 1;
    b->Minor = minor;
    return b;
}

// The block carries ids, not pointers, so the objects must stay alive until the reader has looked
// the ids up. An empty list gives a block with no ids.
std::unique_ptr<TspRefBlock> Refs(uint32_t tag, uint32_t kind, const std::vector<const TObject*>& objects)
{
    auto b = std::make_unique<TspRefBlock>(1, tag, 1);
    b->Kind = kind;
    for (const TObject* o : objects)
        b->Ids.Append(IdOf(o));
    b->First();
    return b;
}

// A string is stored as a four-byte length and then its characters, without a terminator: "EUR"
// takes 4 + 3 = 7 bytes and an empty string 4. The cut sizes used in the tests below follow from
// this.
std::string S(const std::string& s)
{
    return TBytes().Int(static_cast<int32_t>(s.size())).Raw(s.data(), s.size()).Data;
}

// Builds the ten header fields of minor version 0, in stream order. The eleventh, ReservedText, is
// left to the caller, because it belongs to minor version 1 only.
TBytes MatHeader()
{
    TBytes b;
    b.Data = S("AB12") + S("Ziegel") + S("Planstein") + S("PS") + S("");
    // The 8 bytes are the length and the four characters of "4711". The temporary string lives
    // until the end of the full expression, so its data pointer is still valid when Raw copies
    // from it.
    b.Int(255).Raw(S("4711").data(), 8).Int(40).Int(3);
    b.Data += S("EUR");
    return b;
}

// Strings in the byte vectors of whole streams.
Bytes Strs(std::initializer_list<std::string> list)
{
    // These strings go into a Bytes, so further calls such as I32 or F64 can be chained behind
    // them; S does the same job for TBytes.
    Bytes b;
    for (const std::string& s : list)
        b.Str(s);
    return b;
}

struct MatFilers : ::testing::Test
{
    // Each test gets a fixture object of its own and so a new hierarchy; a reader registered by
    // one test does not reach the next.
    std::unique_ptr<TspFilerHierarchy> H = MaterialFilers();
};

} // namespace

// ---------------------------------------------------------------- "Mat"

TEST(MatReader, HeaderAtMinorZeroAndOne)
{
    TMaterialReader reader;
    // The same ten fields are read under both minor versions, and only the presence of the
    // eleventh differs. A new material per pass keeps the first pass from hiding a field that the
    // second one missed.
    for (int32_t minor : {0, 1})
    {
        TMaterial m;
        std::string bytes = MatHeader().Data;
        if (minor == 1)
            bytes += S("reserviert");
        EXPECT_TRUE(reader.ReadData(*Data(kHead, bytes, minor), &m));
        EXPECT_EQ(m.MaterialID, "AB12");
        EXPECT_EQ(m.MGroup, "Ziegel");
        EXPECT_EQ(m.Descript, "Planstein");
        EXPECT_EQ(m.Label, "PS");
        EXPECT_EQ(m.Alias, "");
        EXPECT_EQ(m.Color, 255);
        EXPECT_EQ(m.ItemNo, "4711");
        EXPECT_EQ(m.QtyPerUnit, 40);
        EXPECT_EQ(m.FormatKey, 3);
        EXPECT_EQ(m.PalletType, "EUR");
        EXPECT_EQ(m.ReservedText, minor == 1 ? "reserviert" : "");
    }
    // minor 1 without the eleventh field fails, the ten fields kept
    TMaterial m;
    EXPECT_FALSE(reader.ReadData(*Data(kHead, MatHeader().Data, 1), &m));
    EXPECT_EQ(m.PalletType, "EUR");
}

// Cuts exactly the last field off a complete block of each kind and expects the read to fail. The
// later part checks where the fields of complete blocks end up.
TEST(MatReader, EveryBlockFailsAtItsMissingLastField)
{
    TMaterialReader reader;
    std::string extents = TBytes()
                              .Dbl(0.365)
                              .Dbl(0.175)
                              .Dbl(0.249)
                              .Dbl(0.01)
                              .Dbl(0.002)
                              .Dbl(12)
                              .Dbl(0.8)
                              .Dbl(14.5)
                              .Int(2)
                              .Dbl(7)
                              .Data;
    std::string attribs = S("KIND=Z") + S("") + S("BASE") + S("ROT");
    // A leading 1 is a complete depiction in itself; the whole-stream tests use a leading 2, which
    // is followed by a list name and a variant name.
    std::string depiction = TBytes().Int(1).Data;
    struct Case
    {
        uint32_t tag;
        std::string full;
        // Size in bytes of the final field, which is what gets cut: 7 for a three-letter string, 8
        // for a double, 4 for an integer.
        size_t lastField;
    } cases[] = {
        {kHead, MatHeader().Data, 7},
        {0x10000003, extents, 8},
        {0x10000011, TBytes().Int(2).Dbl(0.1).Dbl(0.2).Data, 8},
        {0x10000012, attribs, 7},
        {0x10000013, depiction, 4},
        {0x10000025, S("Nut"), 7},
        {0x10000022, TBytes().Dbl(0.004).Data, 8},
    };
    for (const Case& c : cases)
    {
        TMaterial full;
        // The uncut block has to pass first, or the failure below could come from a wrong layout
        // instead of the missing field.
        EXPECT_TRUE(reader.ReadData(*Data(c.tag, c.full), &full)) << std::hex << c.tag;
        TMaterial cut;
        EXPECT_FALSE(reader.ReadData(*Data(c.tag, c.full.substr(0, c.full.size() - c.lastField)), &cut))
            << std::hex << c.tag;
    }
    // One material takes the following blocks in turn, as it would in a stream.
    TMaterial m;
    ASSERT_TRUE(reader.ReadData(*Data(0x10000003, extents), &m));
    EXPECT_EQ(m.GetLength(), 0.365);
    EXPECT_EQ(m.GetThickness(), 0.175);
    EXPECT_EQ(m.GetHeight(), 0.249);
    EXPECT_EQ(m.HorzGap, 0.01);
    EXPECT_EQ(m.VertGap, 0.002);
    EXPECT_EQ(m.CompStrength, 12);
    EXPECT_EQ(m.RawDensity, 0.8);
    EXPECT_EQ(m.Weight, 14.5);
    EXPECT_EQ(m.ProfileKind, 2);
    EXPECT_EQ(m.ReservedValue, 7);
    ASSERT_TRUE(reader.ReadData(*Data(0x10000012, attribs), &m));
    // The four strings are the material, report, engine and a last text, in that order; the engine
    // text is the third.
    EXPECT_EQ(m.GetMaterialAttribs(), "KIND=Z");
    EXPECT_EQ(m.GetEngineAttribs(), "BASE");
    EXPECT_EQ(m.EngineProps.Type, mtBASE); // parsed at once, defaults later
    // Still 0 here, whereas the whole-stream test below finds STD=2 for the same BASE text once
    // the database is normalised.
    EXPECT_EQ(m.EngineProps.Standard, 0);
    ASSERT_TRUE(reader.ReadData(*Data(0x10000025, S("Nut")), &m));
    EXPECT_EQ(m.Feature, "Nut");
    ASSERT_TRUE(reader.ReadData(*Data(0x10000022, TBytes().Dbl(0.004).Data), &m));
    EXPECT_EQ(m.ProfileDepth, 0.004);

    // a cut header keeps the fields before the gap
    TMaterial partial;
    EXPECT_FALSE(reader.ReadData(*Data(kHead, S("X1") + S("G")), &partial));
    EXPECT_EQ(partial.MaterialID, "X1");
    EXPECT_EQ(partial.MGroup, "G");
    EXPECT_EQ(partial.Descript, "");
}

// A material's stored profile depth was taken as it stood; a brick copies it
// into its joints, so that 1e300 or no number overflowed the joints' depth in
// tenths of a millimetre and 1e6 widened the brick's raw box by as much.
TEST(MatReader, ProfileDepthsBeyondAMetreReadAsNoProfiling)
{
    TMaterialReader reader;
    const double inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        // The value in the block and the depth expected in the material. The accepted range is -1
        // to 1 with both ends included: 1.0 stays 1.0, while 1.0001 becomes 0.
        double Stored, Read;
    } cases[] = {{std::numeric_limits<double>::quiet_NaN(), 0},
                 {inf, 0},
                 {-inf, 0},
                 {-1e300, 0},
                 {1e6, 0},
                 {1.0001, 0},
                 {-1.0001, 0},
                 {1.0, 1.0},
                 {-1.0, -1.0},
                 {0.004, 0.004}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Stored);
        TMaterial m;
        // A depth out of range does not fail the block; the read succeeds and only the value is
        // replaced.
        ASSERT_TRUE(reader.ReadData(*Data(0x10000022, TBytes().Dbl(c.Stored).Data), &m));
        EXPECT_EQ(m.ProfileDepth, c.Read);
    }
}

TEST(MatReader, ConduitCounts)
{
    TMaterialReader reader;
    TMaterial m;
    // The block announces three conduits but holds two values. The read fails, yet the array keeps
    // the announced size, with the values that were there and 0 in the last place.
    EXPECT_FALSE(reader.ReadData(*Data(0x10000011, TBytes().Int(3).Dbl(0.1).Dbl(0.2).Data), &m));
    ASSERT_EQ(m.Conduits.Count(), 3);
    EXPECT_EQ(m.Conduits.GetValue(1), 0.2);
    EXPECT_EQ(m.Conduits.GetValue(2), 0);
    // hostile counts fail before anything is resized
    for (int32_t bad : {-1, TConduits::kMaxCount + 1, 0x7FFFFFFF})
    {
        // The block holds nothing but the count. The three conduits from the read above must
        // survive, so this loop relies on running after it.
        EXPECT_FALSE(reader.ReadData(*Data(0x10000011, TBytes().Int(bad).Data), &m)) << bad;
        EXPECT_EQ(m.Conduits.Count(), 3);
    }
    // Zero is a valid count, not an error, and it empties the array.
    EXPECT_TRUE(reader.ReadData(*Data(0x10000011, TBytes().Int(0).Data), &m));
    EXPECT_EQ(m.Conduits.Count(), 0);
}

// A reader must refuse what is not its own: unknown data tags, references on a record that has
// none, and a class block with another signature.
TEST(MatReader, ForeignTagsReferencesAndSignatures)
{
    TMaterialReader reader;
    TMaterial m;
    for (uint32_t tag : {0x10000000u, 0x10000002u, 0x10000014u, 0x20000001u})
        EXPECT_FALSE(reader.ReadData(*Data(tag, S("x")), &m)) << std::hex << tag;
    TMaterial other;
    // Tag and kind are the ones a MatRef uses for its material link, so the refusal shows that a
    // Mat takes no references even when they are well formed elsewhere.
    EXPECT_FALSE(reader.ReadReferences(*Refs(0x10000000, 0x20000015, {&other}), &m));
    TspClassBlock foreign(1, 0, 1);
    // "MatList" begins with "Mat", so a comparison of the first letters alone would wrongly accept
    // it.
    foreign.Signature = "MatList";
    EXPECT_EQ(reader.CreateInstance(foreign), nullptr);
    foreign.Signature = "Mat";
    EXPECT_NE(dynamic_cast<TMaterial*>(reader.CreateInstance(foreign).get()), nullptr);
}

// ---------------------------------------------------------------- "MatRef"

TEST(MatRefReader, BlocksAndTheMaterialLink)
{
    TMaterialRefReader reader;
    TMaterialRef r;
    // The availability number is missing: the read fails, but the id in front of the gap is kept.
    EXPECT_FALSE(reader.ReadData(*Data(kHead, S("AB12")), &r));
    EXPECT_EQ(r.MaterialIDText, "AB12");
    // 258 is 0x102, whose low byte is 2, so cutting the number to one byte would turn it into the
    // valid code 2.
    EXPECT_TRUE(reader.ReadData(*Data(kHead, S("AB12") + TBytes().Int(258).Data), &r));
    EXPECT_EQ(r.Availability, 258); // kept whole: never passes as code 2
    EXPECT_TRUE(reader.ReadData(*Data(0x10000013, TBytes().Int(1).Data), &r));
    EXPECT_TRUE(reader.ReadData(*Data(0x10000012, S("") + S("") + S("ISO") + S("")), &r));
    // Only three of the four attribute texts are present, so this block fails where the one before
    // it passed.
    EXPECT_FALSE(reader.ReadData(*Data(0x10000012, S("") + S("") + S("ISO")), &r));
    EXPECT_TRUE(r.Attribs.HasOwn(matcatEngine));
    EXPECT_TRUE(reader.ReadData(*Data(0x10000000, S("extra")), &r));
    EXPECT_EQ(r.ExtraText, "extra");
    // An empty block fails here, while a plant accepts one under the same tag.
    EXPECT_FALSE(reader.ReadData(*Data(0x10000000, ""), &r));
    EXPECT_FALSE(reader.ReadData(*Data(0x10000003, S("x")), &r));

    auto m = MakeMaterial("AB12", 1, 1, 1, "BASE");
    // The reference has no report text of its own, so this one must show through once the link is
    // made. The engine text "BASE" must not, because the reference already holds "ISO".
    m->Attribs.SetText(matcatReport, "KIND");
    TMaterialSystem wrongClass;
    // Class, kind and tag are each wrong once in these three calls while the other two are right,
    // and none of them may set the link.
    EXPECT_FALSE(reader.ReadReferences(*Refs(0x10000000, 0x20000015, {&wrongClass}), &r));
    EXPECT_FALSE(reader.ReadReferences(*Refs(0x10000000, 0x20000001, {m.get()}), &r));
    EXPECT_FALSE(reader.ReadReferences(*Refs(0x10000001, 0x20000015, {m.get()}), &r));
    EXPECT_EQ(r.GetMaterial(), nullptr);
    EXPECT_TRUE(reader.ReadReferences(*Refs(0x10000000, 0x20000015, {m.get()}), &r));
    EXPECT_EQ(r.GetMaterial(), m.get());
    EXPECT_EQ(r.Attribs.GetText(matcatReport), "KIND");
    EXPECT_EQ(r.GetEngineAttribs(), "ISO");
    // the material stays its list's: the reference only sees it die
    m.reset();
    EXPECT_EQ(r.GetMaterial(), nullptr);
}

// ---------------------------------------------------------------- lists

TEST(MatListReaders, AdoptTheirOwnClassOnceAndRefuseTheRest)
{
    TMaterialListReader reader;
    auto list = std::make_unique<TMaterialList>();
    // Raw pointers, because the list that adopts these materials becomes their owner and frees
    // them.
    auto* a = MakeMaterial("A", 1, 1, 1).release();
    auto* b = MakeMaterial("B", 1, 1, 1).release();
    auto* sys = new TMaterialSystem();
    ASSERT_TRUE(ClaimPart(sys, &reader)); // someone else's: the system is freed below
    std::unique_ptr<TMaterialSystem> sysOwner(sys);
    // The system in the middle is refused and makes the whole read report false, but the loop goes
    // on: both materials around it are adopted, which gives a count of 2.
    EXPECT_FALSE(reader.ReadReferences(*Refs(0x10000000, 0x20000001, {a, sys, b}), list.get()));
    ASSERT_EQ(list->Count(), 2);
    // The lookup ignores case, as the id was stored as "B".
    EXPECT_EQ(list->FindByID("b"), b);
    EXPECT_EQ(list->GetMaterial(0), a);
    EXPECT_EQ(PartOwner(a), list.get());

    // a second list naming the same material does not get it
    auto second = std::make_unique<TMaterialList>();
    EXPECT_FALSE(reader.ReadReferences(*Refs(0x10000000, 0x20000001, {b}), second.get()));
    EXPECT_EQ(second->Count(), 0);
    EXPECT_FALSE(reader.ReadReferences(*Refs(0x10000002, 0x20000001, {}), second.get()));
    EXPECT_FALSE(reader.ReadData(*Data(0x10000000, ""), second.get()));
    // Ends the claim made by hand above while the system still exists; sysOwner frees it at the
    // end of the test.
    DisownPart(sys);

    // freeing the list frees its materials once
    TManagedRef* watch = a->GetRef();
    list.reset();
    EXPECT_FALSE(watch->IsAlive());
    ReleaseManagedRef(watch);

    TMaterialRefListReader refReader;
    TMaterialRefList refs;
    auto* r = new TMaterialRef();
    r->MaterialIDText = "R";
    auto m = MakeMaterial("R", 1, 1, 1);
    // The material is of the wrong class for a reference list, so it is refused and stays with its
    // unique_ptr, while the reference before it is adopted.
    EXPECT_FALSE(refReader.ReadReferences(*Refs(0x10000000, 0x20000001, {r, m.get()}), &refs));
    EXPECT_EQ(refs.Count(), 1);
    EXPECT_EQ(refs.FindByID("r"), r);

    TMaterialSystemListReader sysReader;
    TMaterialSystemList systems;
    auto* s1 = new TMaterialSystem();
    s1->Name = "S1";
    EXPECT_TRUE(sysReader.ReadReferences(*Refs(0x10000000, 0x20000001, {s1}), &systems));
    EXPECT_EQ(systems.FindByName("s1"), s1);
    EXPECT_EQ(s1->OwnerList, &systems);
    // The reference is no system, so nothing is added, but by then the list has already been
    // emptied.
    EXPECT_FALSE(sysReader.ReadReferences(*Refs(0x10000000, 0x20000001, {r}), &systems));
    EXPECT_EQ(systems.Count(), 0); // the block's list replaced the old one
}

// ---------------------------------------------------------------- "MatSys"

TEST(MatSysReader, DataBlocks)
{
    TMaterialSystemReader reader;
    TMaterialSystem s;
    const std::string header =
        TBytes().Bool(false).Data + S("Planziegel") + S("Beschreibung") + S("Info") + S("RBE") + S("V2");
    // The last 6 bytes are the string "V2", 4 for the length and 2 characters. All fields up to
    // Engine are still read before the failure.
    EXPECT_FALSE(reader.ReadData(*Data(kHead, header.substr(0, header.size() - 6)), &s));
    EXPECT_EQ(s.Engine, "RBE");
    EXPECT_TRUE(reader.ReadData(*Data(kHead, header), &s));
    EXPECT_FALSE(s.Flag);
    EXPECT_EQ(s.Name, "Planziegel");
    EXPECT_EQ(s.Description, "Beschreibung");
    EXPECT_EQ(s.Info, "Info");
    EXPECT_EQ(s.EngineVariant, "V2");
    EXPECT_TRUE(reader.ReadData(*Data(0x10000013, S("x")), &s));
    EXPECT_EQ(s.ExtraText, "x");
    // An integer supplies 4 bytes where the quality needs the 8 of a double.
    EXPECT_FALSE(reader.ReadData(*Data(0x10000015, TBytes().Int(1).Data), &s));
    EXPECT_TRUE(reader.ReadData(*Data(0x10000015, TBytes().Dbl(0.75).Data), &s));
    EXPECT_EQ(s.Quality, 0.75);
    EXPECT_FALSE(reader.ReadData(*Data(0x10000000, S("x")), &s));
}

// A system starts with a reference list and an option base of its own. Reading a replacement
// adopts the new part and frees the old list; the kind in the block decides which part is meant.
TEST(MatSysReader, AdoptsOneReferenceListOptionBaseAndParameterSets)
{
    TMaterialSystemReader reader;
    TMaterialSystem s;
    auto* refs = new TMaterialRefList();
    // The cast picks the managed object's GetRef, which returns a handle. It is needed to see
    // later that the replaced list has died.
    TManagedRef* original = static_cast<TManagedObject&>(s.Refs()).GetRef();
    EXPECT_TRUE(reader.ReadReferences(*Refs(0x10000000, 0x20000000, {refs}), &s));
    EXPECT_EQ(&s.Refs(), refs);
    EXPECT_EQ(refs->System, &s);
    EXPECT_FALSE(original->IsAlive()); // the replaced list was freed
    ReleaseManagedRef(original);
    // replaced by itself: nothing happens
    EXPECT_TRUE(reader.ReadReferences(*Refs(0x10000000, 0x20000000, {refs}), &s));
    EXPECT_EQ(&s.Refs(), refs);
    // another owner's list, or an object of the wrong class: refused
    TMaterialSystem other;
    // The list already belongs to the first system, so the second refuses it and keeps the list it
    // was made with.
    EXPECT_FALSE(reader.ReadReferences(*Refs(0x10000000, 0x20000000, {refs}), &other));
    EXPECT_NE(&other.Refs(), refs);
    TMaterialList wrong;
    EXPECT_FALSE(reader.ReadReferences(*Refs(0x10000000, 0x20000000, {&wrong}), &other));

    auto* options = new ToptBase();
    // Kind 0x20000001 asks for an option base, so the reference list is refused although the same
    // system already owns it.
    EXPECT_FALSE(reader.ReadReferences(*Refs(0x10000000, 0x20000001, {refs}), &s));
    EXPECT_TRUE(reader.ReadReferences(*Refs(0x10000000, 0x20000001, {options}), &s));
    EXPECT_EQ(&s.EngineOptions(), options);
    EXPECT_FALSE(reader.ReadReferences(*Refs(0x10000000, 0x20000005, {options}), &s));
    EXPECT_FALSE(reader.ReadReferences(*Refs(0x10000001, 0x20000000, {refs}), &s));

    auto* p1 = new ToptParameterSet("A", 1, 0, "A");
    auto* p2 = new ToptParameterSet("B", 1, 0, "B");
    TMaterialRef notASet;
    // Unlike the material lists, this read stops at the first object of the wrong class: p1 is
    // added, p2 behind the intruder is not, and the count is 1.
    EXPECT_FALSE(reader.ReadReferences(*Refs(0x10000009, 0x20000001, {p1, &notASet, p2}), &s));
    EXPECT_EQ(s.ParameterSets().Count(), 1);
    // This block adds to the sets already there instead of replacing them, so p2 lands at index 1.
    // The earlier failed read had not claimed it, which is why it is still accepted.
    EXPECT_TRUE(reader.ReadReferences(*Refs(0x10000009, 0x20000001, {p2}), &s));
    EXPECT_FALSE(reader.ReadReferences(*Refs(0x10000009, 0x20000001, {p2}), &s)); // twice: refused
    EXPECT_EQ(s.ParameterSets().Count(), 2);
    EXPECT_EQ(s.ParameterSets().Items(1), p2);
    // the claims of plain parts end when their read ends; here by hand
    for (TObject* o : {static_cast<TObject*>(options), static_cast<TObject*>(p1), static_cast<TObject*>(p2)})
        DisownPart(o);
}

// ---------------------------------------------------------------- whole streams

TEST_F(MatFilers, ReadsAWholeDatabaseAndNormalisesIt)
{
    // The list and variant names must be known to the table, since the test expects the depiction
    // naming them to be resolved after the read.
    TmatDepictionTable::Instance().Register("Mauerwerk", {"Standard"}, 1);
    Bytes s;
    s.ClassBlock(1, 1, 1, 0, "MatDB");
    s.ClassBlock(2, 1, 1, 0, "MatList");
    s.ClassBlock(3, 1, 1, 1, "Mat");
    s.ClassBlock(4, 1, 1, 0, "Mat"); // an old material
    s.ClassBlock(5, 1, 1, 0, "MatSysList");
    s.ClassBlock(6, 1, 1, 0, "MatSys");
    s.ClassBlock(7, 1, 1, 0, "MatRefList");
    s.ClassBlock(8, 1, 1, 0, "MatRef");
    s.ClassBlock(9, 1, 1, 0, "MatRef");
    s.ClassBlock(10, 1, 1, 0, "MatRef");
    // Minor version 1, so the header ends with an eleventh string "r"; the second material is of
    // minor version 0 and stops at the empty pallet type.
    s.DataBlock(
        3, kHead, 1, 1, 1,
        Strs({"B36", "Ziegel", "Planziegel", "PZ", ""}).I32(0).Str("1").I32(1).I32(0).Str("").Str("r"));
    s.DataBlock(
        3, 0x10000003, 1, 1, 1,
        Bytes().F64(0.365).F64(0.175).F64(0.249).F64(0.001).F64(0).F64(12).F64(0.8).F64(20).I32(1).F64(0));
    s.DataBlock(3, 0x10000012, 1, 1, 1, Strs({"", "", "BASE", ""}));
    s.DataBlock(3, 0x10000013, 1, 1, 1, Bytes().I32(2).Str("Mauerwerk").Str("Standard"));
    s.DataBlock(4, kHead, 1, 1, 0,
                Strs({"M49", "Ziegel", "Ergaenzung", "EZ", ""}).I32(0).Str("2").I32(1).I32(0).Str(""));
    s.DataBlock(
        4, 0x10000003, 1, 1, 0,
        Bytes().F64(0.49).F64(0.175).F64(0.249).F64(0.001).F64(0).F64(12).F64(0.8).F64(20).I32(1).F64(0));
    s.DataBlock(6, kHead, 1, 1, 0, Bytes().U8(1).Str("Planziegel").Str("").Str("").Str("RBE").Str(""));
    s.DataBlock(6, 0x10000015, 1, 1, 0, Bytes().F64(1.5));
    // Written in lower case on purpose: the link must still find "B36", and the reference then
    // reports the material's spelling.
    s.DataBlock(8, kHead, 1, 1, 0, Bytes().Str("b36").I32(2));
    s.DataBlock(9, kHead, 1, 1, 0, Bytes().Str("M49").I32(2));
    // This text belongs to the reference alone. Its material has no attribute block and gets MAIN
    // by default, so the two can be told apart below.
    s.DataBlock(9, 0x10000012, 1, 1, 0, Strs({"", "", "LEVL", ""}));
    // Names a material that does not exist; the reference is dropped, which leaves 2 of the 3 in
    // the system.
    s.DataBlock(10, kHead, 1, 1, 0, Bytes().Str("gone").I32(2));
    s.RefBlock(1, 0x10000000, 1, 1, 0, 0x20000001, {2});
    s.RefBlock(1, 0x10000000, 1, 1, 0, 0x20000002, {5});
    s.RefBlock(2, 0x10000000, 1, 1, 0, 0x20000001, {3, 4});
    s.RefBlock(5, 0x10000000, 1, 1, 0, 0x20000001, {6});
    s.RefBlock(6, 0x10000000, 1, 1, 0, 0x20000000, {7});
    s.RefBlock(7, 0x10000000, 1, 1, 0, 0x20000001, {8, 9, 10});
    s.RootList({1});
    TReadResult r = ReadAll(s, *H);
    ASSERT_EQ(r.Free.size(), 1u); // everything else has its owner
    auto* db = r.Root<TMaterialDatabase>(0);
    ASSERT_NE(db, nullptr);
    ASSERT_EQ(db->Materials().Count(), 2);
    TMaterial* b36 = db->FindMaterial("B36");
    ASSERT_NE(b36, nullptr);
    EXPECT_EQ(b36->ReservedText, "r");
    // Normalising completes the text: BASE gains STD=2 and PRIO=0, a missing text becomes MAIN
    // with the same values, and LEVL gets STD=7.
    EXPECT_EQ(b36->GetEngineAttribs(), "BASE;STD=2;PRIO=0");
    EXPECT_TRUE(b36->Depiction.IsResolved());
    EXPECT_EQ(db->FindMaterial("M49")->GetEngineAttribs(), "MAIN;STD=2;PRIO=0");
    TMaterialSystem* sys = db->FindSystem("planziegel");
    ASSERT_NE(sys, nullptr);
    EXPECT_EQ(sys->Quality, 1.5);
    EXPECT_EQ(sys->OwnerList, &db->Systems());
    ASSERT_EQ(sys->Count(), 2); // "gone" has no material
    EXPECT_EQ(sys->GetRef(0)->GetMaterial(), b36);
    EXPECT_EQ(sys->GetRef(0)->GetMaterialID(), "B36");
    EXPECT_EQ(sys->GetRef(0)->System, sys);
    EXPECT_EQ(sys->GetRef(1)->GetEngineAttribs(), "LEVL;STD=7;PRIO=0");
    EXPECT_EQ(sys->GetRef(1)->GetEngineProps()->Type, mtLEVL);
    // The first reference has no engine text, so the 2 comes from its material.
    EXPECT_EQ(sys->GetRef(0)->GetEngineProps()->Standard, 2);
    std::string main;
    // The candidates are given in lower case and the answer comes back in the material's own
    // spelling.
    sys->PickMainMaterial({"b36", "m49"}, main);
    EXPECT_EQ(main, "B36");
}

// Both lists name material 3. The first adopts it and the second stays empty, so that no material
// is freed twice.
TEST_F(MatFilers, AMaterialNamedByTwoListsIsOwnedOnce)
{
    Bytes s;
    s.ClassBlock(1, 1, 1, 0, "MatList");
    s.ClassBlock(2, 1, 1, 0, "MatList");
    s.ClassBlock(3, 1, 1, 1, "Mat");
    s.DataBlock(3, kHead, 1, 1, 1, Strs({"A", "", "", "", ""}).I32(0).Str("").I32(0).I32(0).Str("").Str(""));
    s.RefBlock(1, 0x10000000, 1, 1, 0, 0x20000001, {3});
    s.RefBlock(2, 0x10000000, 1, 1, 0, 0x20000001, {3});
    // The material is named as a root too, but a root with an owner is not free: three roots leave
    // two free objects.
    s.RootList({1, 2, 3});
    TReadResult r = ReadAll(s, *H);
    auto* first = r.Root<TMaterialList>(0);
    auto* second = r.Root<TMaterialList>(1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->Count(), 1);
    EXPECT_EQ(second->Count(), 0);
    EXPECT_EQ(r.Free.size(), 2u); // the two lists; the material is the first's
}

// Database 1 takes list 3 as its materials, then is offered the same list as its systems, and
// database 2 tries to take it as well. Both later attempts fail and leave the databases with the
// lists they were made with.
TEST_F(MatFilers, ADatabaseListOfTheWrongClassOrAnotherOwnersIsRefused)
{
    Bytes s;
    s.ClassBlock(1, 1, 1, 0, "MatDB");
    s.ClassBlock(2, 1, 1, 0, "MatDB");
    s.ClassBlock(3, 1, 1, 0, "MatList");
    s.ClassBlock(4, 1, 1, 0, "MatSysList");
    s.RefBlock(1, 0x10000000, 1, 1, 0, 0x20000001, {3});
    s.RefBlock(1, 0x10000000, 1, 1, 0, 0x20000002, {3}); // a material list as system list
    s.RefBlock(2, 0x10000000, 1, 1, 0, 0x20000001, {3}); // the first's list
    s.RefBlock(2, 0x10000000, 1, 1, 0, 0x20000002, {4});
    s.RootList({1, 2});
    TReadResult r = ReadAll(s, *H);
    auto* db1 = r.Root<TMaterialDatabase>(0);
    auto* db2 = r.Root<TMaterialDatabase>(1);
    ASSERT_NE(db1, nullptr);
    ASSERT_NE(db2, nullptr);
    EXPECT_NE(&db2->Materials(), &db1->Materials());
    EXPECT_EQ(PartOwner(&db1->Materials()), db1);
    EXPECT_EQ(PartOwner(&db2->Systems()), db2);
    EXPECT_NE(PartOwner(&db1->Systems()), db1); // its own, not adopted
    EXPECT_EQ(r.Free.size(), 2u);
}

// ---------------------------------------------------------------- plants

namespace
{
// A minimal contact for the plant tests. Registering in the constructor gives it an id, so that
// reference blocks can name it, and the destructor takes it out again.
class TTestContact : public TObject
{
    SY_CLASS(TTestContact, TObject)
public:
    TTestContact() { TspRefManager::Instance().Register(this); }
    ~TTestContact() override { TspRefManager::Instance().Unregister(this); }
    // A generated copy would skip the registration that the destructor later undoes, so copying is
    // ruled out.
    TTestContact(const TTestContact&) = delete;
    TTestContact& operator=(const TTestContact&) = delete;
};

// Creates contacts for class blocks signed CNTCT at level 1, minor version 0. It only makes the
// object and reads no content of its own.
class TTestContactReader : public TspObjectReader
{
    SY_CLASS(TTestContactReader, TspObjectReader)
public:
    TTestContactReader() : TspObjectReader(TTestContact::StaticClass(), "CNTCT", 1, 0) {}
    std::unique_ptr<TObject> CreateInstance(const TspClassBlock&) override
    {
        return std::make_unique<TTestContact>();
    }
};

// Adds a contact class to the material filers. SetUp runs before the test body, so plants made
// there already get their contacts from the factory.
struct PlantFilers : MatFilers
{
    void SetUp() override
    {
        RegisterPlantContactClass(TTestContact::StaticClass(),
                                  [] { return std::make_unique<TTestContact>(); });
        H->RegisterReader(std::make_unique<TTestContactReader>());
    }
    // The registration is global and outlives the fixture, so it must be undone here: another test
    // expects plants without contacts.
    void TearDown() override { UnregisterPlantContactClass(); }
};
} // namespace

// Covers a plant's texts and its two contacts. Texts are read leniently, so short and empty blocks
// still succeed, while contacts follow the same rules of class and ownership as other parts.
TEST_F(PlantFilers, PlantTextsAndContacts)
{
    TPlantReader reader;
    TPlant p;
    ASSERT_NE(p.GetContact(0), nullptr);
    EXPECT_TRUE(reader.ReadData(*Data(kHead, S("B") + S("A")), &p)); // short: still read
    // The stream holds the texts in the order B, A, C, not alphabetically; the writer test expects
    // the same order.
    EXPECT_EQ(p.TextB, "B");
    EXPECT_EQ(p.TextA, "A");
    EXPECT_TRUE(reader.ReadData(*Data(kHead, S("b") + S("a") + S("c")), &p));
    EXPECT_EQ(p.TextC, "c");
    EXPECT_TRUE(reader.ReadData(*Data(0x10000000, ""), &p));
    EXPECT_TRUE(reader.ReadData(*Data(0x10000000, S("d")), &p));
    EXPECT_EQ(p.TextD, "d");
    EXPECT_FALSE(reader.ReadData(*Data(0x10000002, S("d")), &p));

    auto* c1 = new TTestContact();
    auto* c2 = new TTestContact();
    TObject* before2 = p.GetContact(1);
    TMaterial wrong;
    EXPECT_FALSE(reader.ReadReferences(*Refs(0x10000000, 0x2000001c, {&wrong}), &p));
    EXPECT_FALSE(reader.ReadReferences(*Refs(0x10000000, 0x20000001, {c1}), &p));
    // With one id only the first contact is replaced. The two refused calls before this one left
    // c1 unclaimed, or it could not be adopted now.
    EXPECT_TRUE(reader.ReadReferences(*Refs(0x10000000, 0x2000001c, {c1}), &p));
    EXPECT_EQ(p.GetContact(0), c1);
    EXPECT_EQ(p.GetContact(1), before2); // fewer than two ids
    // c1 is already this plant's contact, and naming it again is accepted; only the second place
    // changes.
    EXPECT_TRUE(reader.ReadReferences(*Refs(0x10000000, 0x2000001c, {c1, c2}), &p));
    EXPECT_EQ(p.GetContact(1), c2);
    TPlant other;
    // c2 belongs to the first plant, so the other plant refuses the block and keeps its own
    // contact.
    EXPECT_FALSE(reader.ReadReferences(*Refs(0x10000000, 0x2000001c, {c2, c1}), &other));
    EXPECT_NE(other.GetContact(0), c2);
}

// Without a registered class a plant has no contacts and takes none. The contact here is a local
// variable, so a claim on it would leave two owners for one object.
TEST_F(MatFilers, PlantsRefuseContactsWhileNoContactClassIsRegistered)
{
    TPlant p;
    EXPECT_EQ(p.GetContact(0), nullptr);
    EXPECT_EQ(p.GetContact(1), nullptr);
    TTestContact c;
    TPlantReader reader;
    EXPECT_FALSE(reader.ReadReferences(*Refs(0x10000000, 0x2000001c, {&c}), &p));
    EXPECT_FALSE(IsPartClaimed(&c));
}

TEST_F(PlantFilers, PlantListAdoptsPlantsOnce)
{
    Bytes s;
    s.ClassBlock(1, 1, 1, 0, "PLANTLIST");
    s.ClassBlock(2, 1, 1, 0, "PLANT");
    s.ClassBlock(3, 1, 1, 0, "PLANT");
    s.ClassBlock(4, 1, 1, 0, "CNTCT");
    s.ClassBlock(5, 1, 1, 0, "CNTCT");
    s.ClassBlock(6, 1, 1, 0, "PLANTLIST");
    s.DataBlock(2, kHead, 1, 1, 0, Strs({"Werk B", "Werk A", "Werk C"}));
    s.DataBlock(2, 0x10000000, 1, 1, 0, Strs({"Werk D"}));
    s.RefBlock(2, 0x10000000, 1, 1, 0, 0x2000001c, {4, 5});
    // Contact 5 went to plant 2 in the block before, so plant 3 is refused and keeps the contact
    // it was made with.
    s.RefBlock(3, 0x10000000, 1, 1, 0, 0x2000001c, {5}); // plant 2's contact
    // The contact between the two plants is skipped and the list goes on, which gives 2 plants.
    s.RefBlock(1, 0x10000000, 1, 1, 0, 0x20000001, {2, 4, 3});
    // Plant 2 is already adopted by list 1, so list 6 ends up empty.
    s.RefBlock(6, 0x10000000, 1, 1, 0, 0x20000001, {2});
    s.RootList({1, 6});
    TReadResult r = ReadAll(s, *H);
    auto* list = r.Root<TPlantList>(0);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->Count(), 2);
    EXPECT_EQ(list->GetPlant(0)->TextA, "Werk A");
    EXPECT_EQ(list->GetPlant(0)->TextD, "Werk D");
    EXPECT_EQ(r.Root<TPlantList>(1)->Count(), 0);
    EXPECT_NE(list->GetPlant(1)->GetContact(0), list->GetPlant(0)->GetContact(1));
    EXPECT_EQ(r.Free.size(), 2u);
}

// ---------------------------------------------------------------- writers

TEST_F(MatFilers, WritersEmitTheLayoutsTheReadersAccept)
{
    TmatDepictionTable::Instance().Register("Mauerwerk", {"Standard"}, 1);
    auto db = std::make_unique<TMaterialDatabase>();
    auto m = MakeMaterial("B36", 0.365, 0.175, 0.249, "BASE");
    m->Descript = "Planziegel";
    m->Conduits.SetCount(1);
    m->Conduits.SetValue(0, 0.05);
    m->Feature = "Nut";
    m->ProfileDepth = 0.004;
    m->Depiction.ListName = "Mauerwerk";
    m->Depiction.VariantName = "Standard";
    m->Attribs.SetText(matcatReport, "KIND=Z");
    TMaterial* mat = m.get();
    db->Materials().List().Add(std::move(m));
    auto sys = std::make_unique<TMaterialSystem>();
    sys->Name = "PZ";
    sys->Quality = 2;
    auto ref = std::make_unique<TMaterialRef>();
    ref->MaterialIDText = "B36";
    ref->Availability = 2;
    ref->Attribs.SetText(matcatEngine, "MAIN");
    TMaterialRef* rawRef = ref.get();
    sys->Refs().List().Add(std::move(ref));
    TMaterialSystem* rawSys = sys.get();
    db->Systems().List().Add(std::move(sys));
    // Fills in the defaults and links the reference to its material before anything is written;
    // the expected texts such as "BASE;STD=2;PRIO=0" depend on it.
    db->Normalize();

    // The ids are assigned at run time, so the expected bytes have to be built from the live
    // objects.
    const uint32_t mid = IdOf(mat), rid = IdOf(rawRef);
    Bytes expected;
    expected.ClassBlock(mid, 1, 1, 1, "Mat");
    expected.DataBlock(mid, kHead, 1, 1, 1,
                       Strs({"B36", "", "Planziegel", "", ""}).I32(0).Str("").I32(0).I32(0).Str("").Str(""));
    expected.DataBlock(
        mid, 0x10000003, 1, 1, 1,
        Bytes().F64(0.365).F64(0.175).F64(0.249).F64(0).F64(0).F64(0).F64(0).F64(0).I32(1).F64(0));
    expected.DataBlock(mid, 0x10000011, 1, 1, 1, Bytes().I32(1).F64(0.05));
    expected.DataBlock(mid, 0x10000012, 1, 1, 1, Strs({"", "KIND=Z", "BASE;STD=2;PRIO=0", ""}));
    expected.DataBlock(mid, 0x10000013, 1, 1, 1, Bytes().I32(2).Str("Mauerwerk").Str("Standard"));
    // Block order matters in a comparison of bytes: the feature, tag 0x10000025, comes before the
    // profile depth, tag 0x10000022. The reference below likewise writes its depiction before its
    // attributes, the reverse of a material.
    expected.DataBlock(mid, 0x10000025, 1, 1, 1, Bytes().Str("Nut"));
    expected.DataBlock(mid, 0x10000022, 1, 1, 1, Bytes().F64(0.004));
    expected.ClassBlock(rid, 1, 1, 0, "MatRef");
    expected.DataBlock(rid, kHead, 1, 1, 0, Bytes().Str("B36").I32(2));
    // an unresolved depiction writes what it shows: its material's
    expected.DataBlock(rid, 0x10000013, 1, 1, 0, Bytes().I32(2).Str("Mauerwerk").Str("Standard"));
    expected.DataBlock(rid, 0x10000012, 1, 1, 0, Strs({"", "", "MAIN;STD=2;PRIO=0", ""}));
    expected.DataBlock(rid, 0x10000000, 1, 1, 0, Strs({""}));
    // No roots were added, so the stream closes with an empty root list.
    expected.RootList({});
    const auto bytes = Written(*H, {mat, rawRef});
    EXPECT_EQ(bytes, expected.v) << FirstDifference(bytes, expected.v) << " of " << bytes.size();

    const uint32_t sid = IdOf(rawSys), dbid = IdOf(db.get());
    Bytes sysBytes;
    sysBytes.ClassBlock(sid, 1, 1, 0, "MatSys");
    // The leading 1 is the system's flag, which the test never set.
    sysBytes.DataBlock(sid, kHead, 1, 1, 0, Bytes().U8(1).Str("PZ").Str("").Str("").Str("").Str(""));
    sysBytes.DataBlock(sid, 0x10000013, 1, 1, 0, Strs({""}));
    sysBytes.DataBlock(sid, 0x10000015, 1, 1, 0, Bytes().F64(2));
    sysBytes.RefBlock(sid, 0x10000000, 1, 1, 0, 0x20000000, {IdOf(&rawSys->Refs())});
    sysBytes.RefBlock(sid, 0x10000000, 1, 1, 0, 0x20000001, {IdOf(&rawSys->EngineOptions())});
    sysBytes.ClassBlock(dbid, 1, 1, 0, "MatDB");
    sysBytes.RefBlock(dbid, 0x10000000, 1, 1, 0, 0x20000001, {IdOf(&db->Materials())});
    sysBytes.RefBlock(dbid, 0x10000000, 1, 1, 0, 0x20000002, {IdOf(&db->Systems())});
    sysBytes.ClassBlock(IdOf(&db->Materials()), 1, 1, 0, "MatList");
    // A list writes only the ids of its materials; the materials' own blocks appear only when they
    // are written themselves.
    sysBytes.RefBlock(IdOf(&db->Materials()), 0x10000000, 1, 1, 0, 0x20000001, {mid});
    sysBytes.RootList({});
    const auto sysWritten = Written(*H, {rawSys, db.get(), &db->Materials()});
    EXPECT_EQ(sysWritten, sysBytes.v) << FirstDifference(sysWritten, sysBytes.v);

    // and the whole database reads back
    TspMemoryStream out(0);
    TspStreamWriter w(out, H.get());
    // Writes the database together with its parts, unlike the calls above, which wrote just the
    // objects they were given.
    db->WriteObjects(w);
    // The root must be added before Flush, which writes the closing root list; Root(0) finds the
    // copy through it.
    w.AddRoot(db.get());
    w.Flush();
    Bytes again;
    again.v = out.Memory()->Bytes();
    TReadResult r = ReadAll(again, *H);
    auto* copy = r.Root<TMaterialDatabase>(0);
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy->FindMaterial("b36"), nullptr);
    EXPECT_EQ(copy->FindMaterial("b36")->Conduits.GetValue(0), 0.05);
    EXPECT_EQ(copy->FindMaterial("b36")->Feature, "Nut");
    EXPECT_EQ(copy->FindMaterial("b36")->Depiction.GetVariantName(), "Standard");
    ASSERT_NE(copy->FindSystem("PZ"), nullptr);
    ASSERT_EQ(copy->FindSystem("PZ")->Count(), 1);
    EXPECT_EQ(copy->FindSystem("PZ")->GetRef(0)->GetEngineProps()->Type, mtMAIN);
    EXPECT_EQ(copy->FindSystem("PZ")->GetRef(0)->GetMaterial(), copy->FindMaterial("B36"));
}

TEST_F(PlantFilers, PlantWritersUseVersionOneAndWriteTheirContacts)
{
    TPlantList list;
    auto plant = std::make_unique<TPlant>();
    plant->TextA = "A";
    plant->TextD = "D";
    TPlant* p = plant.get();
    list.Add(std::move(plant));
    const uint32_t lid = IdOf(&list), pid = IdOf(p);
    const uint32_t c1 = IdOf(p->GetContact(0)), c2 = IdOf(p->GetContact(1));
    // The contacts come from the registered factory and have ids because their constructor
    // registers them. An id of 0 would mean there is no object to refer to.
    ASSERT_NE(c1, 0u);
    TspMemoryStream out(0);
    TspStreamWriter w(out, H.get());
    list.WriteObjects(w);
    w.Flush();
    Bytes expected;
    expected.ClassBlock(lid, 1, 1, 0, "PLANTLIST");
    // The list's own blocks come first and the plants follow, so a reader meets the id before the
    // object it names.
    expected.RefBlock(lid, 0x10000000, 1, 1, 0, 0x20000001, {pid});
    expected.ClassBlock(pid, 1, 1, 0, "PLANT");
    expected.DataBlock(pid, kHead, 1, 1, 0, Strs({"", "A", ""}));
    expected.DataBlock(pid, 0x10000000, 1, 1, 0, Strs({"D"}));
    expected.RefBlock(pid, 0x10000000, 1, 1, 0, 0x2000001c, {c1, c2});
    expected.RootList({});
    // the test's contact class has no writer: only the plant's blocks
    EXPECT_EQ(out.Memory()->Bytes(), expected.v);
}

// Covers the list writers, then the refusals by records that consist of references only. The
// reference here has no material, which does not matter, as a list writes just its id.
TEST_F(MatFilers, ListWritersAndRecordsWithoutDataBlocks)
{
    TMaterialSystemList systems;
    auto sys = std::make_unique<TMaterialSystem>();
    sys->Name = "A";
    auto ref = std::make_unique<TMaterialRef>();
    TMaterialRef* r = ref.get();
    sys->Refs().List().Add(std::move(ref));
    TMaterialSystem* s = sys.get();
    systems.List().Add(std::move(sys));
    const uint32_t lid = IdOf(&systems), rlid = IdOf(&s->Refs());
    Bytes expected;
    expected.ClassBlock(lid, 1, 1, 0, "MatSysList");
    expected.RefBlock(lid, 0x10000000, 1, 1, 0, 0x20000001, {IdOf(s)});
    expected.ClassBlock(rlid, 1, 1, 0, "MatRefList");
    expected.RefBlock(rlid, 0x10000000, 1, 1, 0, 0x20000001, {IdOf(r)});
    expected.RootList({});
    const auto bytes = Written(*H, {&systems, &s->Refs()});
    EXPECT_EQ(bytes, expected.v) << FirstDifference(bytes, expected.v);

    // records that hold references only fail every data block
    TMaterialSystemListReader sysList;
    TMaterialRefListReader refList;
    TMaterialDatabaseReader dbReader;
    TPlantListReader plants;
    TMaterialDatabase db;
    TPlantList plantList;
    EXPECT_FALSE(sysList.ReadData(*Data(0x10000000, S("x")), &systems));
    EXPECT_FALSE(refList.ReadData(*Data(0x10000000, S("x")), &s->Refs()));
    EXPECT_FALSE(dbReader.ReadData(*Data(0x10000000, S("x")), &db));
    EXPECT_FALSE(plants.ReadData(*Data(0x10000000, S("x")), &plantList));
    // A wrong tag or kind is refused before the list is touched, so the system is still there at
    // the end. An object of the wrong class under the right tag empties the list instead, as seen
    // further up.
    EXPECT_FALSE(sysList.ReadReferences(*Refs(0x10000001, 0x20000001, {s}), &systems));
    EXPECT_FALSE(refList.ReadReferences(*Refs(0x10000001, 0x20000001, {r}), &s->Refs()));
    EXPECT_FALSE(dbReader.ReadReferences(*Refs(0x10000000, 0x20000003, {&systems}), &db));
    EXPECT_FALSE(plants.ReadReferences(*Refs(0x10000000, 0x20000002, {}), &plantList));
    EXPECT_EQ(systems.Count(), 1);
}

// The order of registration is part of the check: the signatures are compared as a sequence, and
// the minor version 1 tested at index 0 is that of "Mat".
TEST(MaterialStartUp, RegistersTheNineRecordsAndTheCaption)
{
    TspFilerHierarchy h;
    RegisterMaterial(h);
    std::vector<std::string> signatures;
    for (TspObjectReader* r : h.Readers())
    {
        signatures.push_back(r->Signature());
        EXPECT_EQ(r->Level(), 1) << r->Signature();
    }
    EXPECT_EQ(signatures, (std::vector<std::string>{"Mat", "MatList", "MatRef", "MatRefList", "MatSys",
                                                    "MatSysList", "MatDB", "PLANT", "PLANTLIST"}));
    EXPECT_EQ(h.Writers().size(), 9u);
    EXPECT_EQ(h.Readers()[0]->Minor(), 1);
    EXPECT_EQ(ToptTranslation::Instance().GetCaption("SpecParameters"), "Spezielle Parameter");
    // release and use again: the singletons come back on first use
    ReleaseMaterial();
    EXPECT_EQ(TMaterialDB::GetCurrentDatabase(), nullptr);
    // The id table is filled again when it comes back, while the extents table starts with an
    // empty axis.
    EXPECT_EQ(TMaterialAttribIDTable::Instance().GetID("PRIO"), matPRIO);
    EXPECT_EQ(TMaterialExtentsTable::Instance().Axis(0).Count(), 0);
}
