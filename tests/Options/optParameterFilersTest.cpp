/*
 * Moves parameter sets through the block stream in both directions and checks what comes out. One
 * test reads bytes assembled by hand, one feeds single blocks straight to a group reader, and one
 * writes a set and reads the result. Readers and writers get the same TspFilerHierarchy, which the
 * fixture fills before each test. Objects refer to one another by id, so the ids in class, data,
 * reference and root blocks have to agree for the tree to be put together.
 */
#include "Options/optParameterFilers.h"
#include "Options/optTranslation.h"
#include "Persistence/spBlocks.h"
#include "Persistence/spReader.h"
#include "Persistence/spStreams.h"
#include "Persistence/spWriter.h"

#include "optTestSupport.h"

using namespace sy;
using namespace sy::test;

namespace
{

// The base SetUp runs first, then the filers are registered in a hierarchy that belongs to this
// one test. Readers and writers take its address, so it has to outlive them; as a member it does.
class optParameterFilers : public OptionsTest
{
protected:
    void SetUp() override
    {
        OptionsTest::SetUp();
        RegisterParameterFilers(Hierarchy);
    }
    TspFilerHierarchy Hierarchy;
};

// Asks the same manager that issues object ids, so a reference block filled with the result can be
// resolved to a live object without any stream.
uint32_t IdOf(const TObject* o)
{
    return TspRefManager::Instance().GetId(o);
}

} // namespace

TEST_F(optParameterFilers, ReadsAHandBuiltSet)
{
    // Object 1 is the set, 2 the sheet, 3 the group, 4 and 5 the parameters. The reference blocks
    // further down link them as 1 to 2, 2 to 3 and 3 to 4 and 5.
    Bytes s;
    s.ClassBlock(1, 1, 1, 0, "OPTPARAMETERSET");
    s.ClassBlock(2, 1, 1, 0, "OPTPARAMETERSHEET");
    s.ClassBlock(3, 1, 1, 0, "OPTPARAMETERGROUP");
    s.ClassBlock(4, 1, 1, 0, "OPTPARAMETER");
    s.ClassBlock(5, 1, 1, 0, "OPTPARAMETER");
    s.DataBlock(1, 0x10000000, 1, 1, 0, Bytes().Str("Berechnung"));
    s.DataBlock(1, 0x10000001, 1, 1, 0, Bytes().Str("CalcRule").I32(2).I32(3));
    s.DataBlock(2, 0x10000000, 1, 1, 0, Bytes().Str("Werte"));
    s.DataBlock(3, 0x10000000, 1, 1, 0, Bytes().Str("Darstellung"));
    // The integer after the name is the kind and decides how the value is encoded: 4 is followed
    // by one byte for a boolean, 1 below by eight bytes for a double.
    s.DataBlock(4, 0x10000000, 1, 1, 0, Bytes().Str("markup").I32(4).U8(1));
    s.DataBlock(4, 0x10000001, 1, 1, 0, Bytes().Str("Kalkulatorische Werte darstellen").Str(""));
    s.DataBlock(5, 0x10000000, 1, 1, 0, Bytes().Str("len").I32(1).F64(0.25));
    // The umlaut is the single byte E4 in the stream, but the caption is expected as the UTF-8
    // pair C3 A4, so reading has to convert it.
    s.DataBlock(5, 0x10000001, 1, 1, 0, Bytes().Str("L\xE4nge").Str("m"));
    s.RefBlock(1, 0x10000000, 1, 1, 0, 0x20000000, {2});
    s.RefBlock(2, 0x10000000, 1, 1, 0, 0x20000000, {3});
    s.RefBlock(3, 0x10000000, 1, 1, 0, 0x20000000, {4, 5});
    s.RootList({1});
    TspReader reader(std::make_unique<TspMemoryStream>(s.v), "Test", &Hierarchy);
    reader.Read();
    auto roots = reader.GetRootObjects();
    ASSERT_EQ(roots.size(), 1u);
    // The root comes back as a raw pointer that the caller has to delete. A root of another class
    // would give null here and fail the next check.
    std::unique_ptr<ToptParameterSet> set(dynamic_cast<ToptParameterSet*>(roots[0]));
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->Caption(), "Berechnung");
    EXPECT_EQ(ToptTranslation::Instance().GetCaption(set->Identifier()), "Berechnung");
    EXPECT_EQ(set->Version(), (TspVersionInfo{"CalcRule", 2, 3}));
    ASSERT_EQ(set->SheetCount(), 1);
    EXPECT_EQ(set->Sheets(0)->Name, "Werte");
    EXPECT_EQ(set->Sheets(0)->Items(0)->Name, "Darstellung");
    bool markup = false;
    EXPECT_TRUE(set->GetBoolean("markup", markup));
    EXPECT_TRUE(markup);
    double len = 0;
    // The stored value is multiplied by the factor: 0.25 times 1000 is exactly 250, so comparing
    // without a tolerance works.
    EXPECT_TRUE(set->GetDouble("len", len, 1000));
    EXPECT_EQ(len, 250);
    EXPECT_EQ(set->FindParameter("len")->Caption, "L\xC3\xA4nge");
    EXPECT_EQ(set->FindParameter("len")->UnitText, "m");
}

TEST_F(optParameterFilers, ForeignOrMissingPartsStopTheReferences)
{
    ToptParameterGroup group("G");
    // The group takes over what it accepts, so parameters live on the heap. The one behind the
    // foreign sheet is never added and stays with its unique_ptr.
    auto first = std::make_unique<ToptParameter>("a", "", "", nullptr);
    ToptParameterSheet foreign("S");
    auto after = std::make_unique<ToptParameter>("b", "", "", nullptr);
    TspRefBlock block(1, 0x10000000, 1);
    block.Kind = 0x20000000;
    block.Ids.Append(IdOf(first.get()));
    block.Ids.Append(IdOf(&foreign));
    block.Ids.Append(IdOf(after.get()));
    ToptParameterGroupReader reader;
    EXPECT_FALSE(reader.ReadReferences(block, &group));
    ASSERT_EQ(group.Count(), 1); // the one before the foreign object stays added
    // The group now owns this parameter; release gives up the test's claim, otherwise it would be
    // deleted twice.
    EXPECT_EQ(group.Items(0), first.release());

    TspRefBlock missing(1, 0x10000000, 1);
    missing.Kind = 0x20000000;
    missing.Ids.Append(123456789);
    EXPECT_FALSE(reader.ReadReferences(missing, &group));
    TspRefBlock otherKind(1, 0x10000000, 1);
    // The id list is left empty, so the refusal can come only from the kind.
    otherKind.Kind = 0x20000001;
    EXPECT_FALSE(reader.ReadReferences(otherKind, &group));
    TspDataBlock otherTag(1, 0x10000002, 1);
    EXPECT_FALSE(reader.ReadData(otherTag, &group));
}

TEST_F(optParameterFilers, WrittenSetsReadBack)
{
    TspMemoryStream out(0);
    {
        // The set dies with this scope, so whatever is read below comes from the bytes and not
        // from the original objects.
        ToptParameterSet set("Rule", 1, 2, "Regel");
        set.Define("markup", "Kalkulatorische Werte darstellen", std::make_unique<TBoxedBoolean>(true), "",
                   "Darstellung", "");
        set.Define("dimension", "Bemaßen", std::make_unique<TBoxedBoolean>(false), "", "Darstellung", "");
        // Enumeration items come in pairs and the index counts pairs: index 1 selects b with its
        // partner B.
        set.Define("kind", "Art",
                   std::make_unique<TBoxedEnumeration>(std::vector<std::string>{"a", "A", "b", "B"}, 1), "",
                   "", "Mehr");
        set.AddParameter(std::make_unique<ToptParameter>("none", "", "", nullptr), "G", "Mehr");
        TspStreamWriter writer(out, &Hierarchy);
        writer.WriteObject(&set);
        writer.WriteReferenced(true);
        writer.AddRoot(&set);
        writer.Flush();
    }
    // The clone is rewound explicitly, because reading has to start at the first byte.
    auto copy = out.Clone();
    copy->SetPosition(0);
    TspReader reader(std::move(copy), "Test", &Hierarchy);
    reader.Read();
    auto roots = reader.GetRootObjects();
    ASSERT_EQ(roots.size(), 1u);
    std::unique_ptr<ToptParameterSet> set(dynamic_cast<ToptParameterSet*>(roots[0]));
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->Version(), (TspVersionInfo{"Rule", 1, 2}));
    ASSERT_EQ(set->SheetCount(), 2);
    EXPECT_EQ(set->Sheets(1)->Name, "Mehr");
    // Starts as true, so the false checked below must have come from the set.
    bool b = true;
    EXPECT_TRUE(set->GetBoolean("dimension", b));
    EXPECT_FALSE(b);
    EXPECT_EQ(set->GetValue("kind")->AsEnumeration()->Index(), 1);
    ASSERT_NE(set->FindParameter("none"), nullptr);
    EXPECT_FALSE(set->FindParameter("none")->HasValue());
}
