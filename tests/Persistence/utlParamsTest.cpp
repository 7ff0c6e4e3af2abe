/*
 * Checks the filers for parameters and parameter lists against hand-built records and against
 * their own output. The fixture registers the filers in Hierarchy, which the stream readers and
 * writers use; Read turns bytes into owned roots and Written turns an object into bytes. The tests
 * cover reading, the refusal of unfitting blocks, the ownership of a parameter named twice, exact
 * output bytes and a round trip. Ids come from the process-wide reference manager, so expected
 * bytes look them up instead of fixing them.
 */
#include "Persistence/utlParams.h"

#include "Persistence/spAdoption.h"
#include "Persistence/spBlocks.h"
#include "Persistence/spReader.h"
#include "Persistence/spRefManager.h"
#include "Persistence/spWriter.h"
#include "syBlockBytes.h"

#include <gtest/gtest.h>

using namespace sy;
using namespace sy::test;

namespace
{

class ParamFilers : public ::testing::Test
{
protected:
    void SetUp() override { RegisterParamFilers(Hierarchy); }

    // Reads the bytes; the roots are handed over, what nobody took is freed.
    std::vector<std::unique_ptr<TObject>> Read(const Bytes& b)
    {
        TspReader reader(StreamOf(b), "Test", &Hierarchy);
        reader.Read();
        std::vector<std::unique_ptr<TObject>> roots;
        for (TObject* o : reader.GetRootObjects())
            roots.emplace_back(o);
        // The created objects include the roots, which the vector already owns, and parts claimed
        // by an owner. Deleting either here would free it twice, so just the rest goes.
        for (TObject* o : reader.CreatedObjects())
        {
            bool root = false;
            for (const auto& r : roots)
                root = root || r.get() == o;
            if (!root && !IsPartClaimed(o))
                std::unique_ptr<TObject> unowned(o);
        }
        return roots;
    }

    std::vector<uint8_t> Written(TObject& root)
    {
        TspMemoryStream out(0);
        TspStreamWriter writer(out, &Hierarchy);
        EXPECT_TRUE(writer.WriteObject(&root));
        // Writes the objects the root refers to. Without this step a list's stream holds its ids
        // but not its parameters, as the exact bytes in WritersProduceTheRecordLayout show.
        writer.WriteReferenced(true);
        writer.AddRoot(&root);
        writer.Flush();
        return out.Memory()->Bytes();
    }

    TspFilerHierarchy Hierarchy;
};

TspId IdOf(const TObject* o)
{
    return TspRefManager::Instance().GetId(o);
}

} // namespace

TEST_F(ParamFilers, ReadsHandBuiltRecords)
{
    Bytes s;
    s.ClassBlock(1, 1, 1, 0, "PARAMS");
    s.ClassBlock(2, 1, 1, 0, "PARAM");
    s.ClassBlock(3, 1, 1, 0, "PARAM");
    // the code keeps its low 8 bits
    s.DataBlock(2, 0x10000000, 1, 1, 0, Bytes().Str("12,5").I32(0x1234).Str("a").Str("b"));
    // Text0 has a block of its own with the next tag; the four fields above are value, code, Text1
    // and Text2.
    s.DataBlock(2, 0x10000001, 1, 1, 0, Bytes().Str("Breite"));
    // no Text0 block: Text0 stays empty
    s.DataBlock(3, 0x10000000, 1, 1, 0, Bytes().Str("x").I32(7).Str("").Str("\xE4"));
    // an id that names nothing is skipped
    s.RefBlock(1, 0x10000000, 1, 1, 0, 0x20000001, {3, 99, 2});
    s.RootList({1});
    auto roots = Read(s);
    ASSERT_EQ(roots.size(), 1u);
    auto* params = dynamic_cast<TutlParams*>(roots[0].get());
    ASSERT_NE(params, nullptr);
    // The list names 3, 99 and 2. With 99 dropped the order stays, so item 0 is object 3 and item
    // 1 is object 2.
    ASSERT_EQ(params->Count(), 2);
    const TutlParam& x = *params->GetItem(0);
    EXPECT_EQ(x.ValueText(), "x");
    EXPECT_EQ(x.Code, 7);
    EXPECT_EQ(x.Text0, "");
    // The single byte E4 in the record becomes the two UTF-8 bytes C3 A4 in memory.
    EXPECT_EQ(x.Text2, "\xC3\xA4");
    const TutlParam& p = *params->GetItem(1);
    ASSERT_TRUE(p.Value && p.Value->IsString());
    EXPECT_EQ(p.ValueText(), "12,5");
    // 0x1234 is cut to 0x34.
    EXPECT_EQ(p.Code, 0x34);
    EXPECT_EQ(p.Text0, "Breite");
    EXPECT_EQ(p.Text1, "a");
}

TEST_F(ParamFilers, ShortBlocksAndForeignTagsAreRefused)
{
    TutlParam p;
    p.Value = BoxString("old");
    p.Code = 3;
    TutlParamReader reader;
    TspDataBlock shortBlock(1, 0x10000000, 1);
    // Value, code and Text1 are there, but the string for Text2 is missing.
    const Bytes shortData = Bytes().Str("new").I32(9).Str("t1");
    shortBlock.WritableData().WriteBuffer(shortData.v.data(), static_cast<int64_t>(shortData.v.size()));
    // Writing leaves the position at the end, so the block has to go back to its start before it
    // is read.
    shortBlock.Rewind();
    EXPECT_FALSE(reader.ReadData(shortBlock, &p));
    // A refused block keeps Value and Code as they were, although both could be read; Text1 is
    // already replaced by then.
    EXPECT_EQ(p.ValueText(), "old");
    EXPECT_EQ(p.Code, 3);
    EXPECT_EQ(p.Text1, "t1");
    TspDataBlock other(1, 0x10000002, 1);
    EXPECT_FALSE(reader.ReadData(other, &p));
    // A parameter has no references, so even an empty reference block with its usual tag is
    // refused.
    TspRefBlock refs(1, 0x10000000, 1);
    EXPECT_FALSE(reader.ReadReferences(refs, &p));

    TutlParams list;
    TutlParamsReader listReader;
    TspRefBlock otherKind(1, 0x10000000, 1);
    // The tag fits here and just the kind differs from the 0x20000001 that lists use for their
    // items.
    otherKind.Kind = 0x20000000;
    EXPECT_FALSE(listReader.ReadReferences(otherKind, &list));
    TspDataBlock data(1, 0x10000000, 1);
    EXPECT_FALSE(listReader.ReadData(data, &list));
}

// A list took any referenced object as a parameter, and two lists naming one
// parameter both owned it.
TEST_F(ParamFilers, ListsTakeOnlyParametersNoOtherListHolds)
{
    Bytes s;
    s.ClassBlock(1, 1, 1, 0, "PARAMS");
    s.ClassBlock(2, 1, 1, 0, "PARAMS");
    s.ClassBlock(3, 1, 1, 0, "PARAM");
    s.ClassBlock(4, 1, 1, 0, "PARAMS");
    s.DataBlock(3, 0x10000000, 1, 1, 0, Bytes().Str("v").I32(1).Str("").Str(""));
    s.RefBlock(1, 0x10000000, 1, 1, 0, 0x20000001, {3});
    s.RefBlock(2, 0x10000000, 1, 1, 0, 0x20000001, {3});
    // Object 1 is itself a list, so list 4 names an existing object of the wrong class.
    s.RefBlock(4, 0x10000000, 1, 1, 0, 0x20000001, {1});
    s.RootList({1, 2, 4});
    auto roots = Read(s);
    int holding = 0;
    for (const auto& r : roots)
        if (auto* l = dynamic_cast<TutlParams*>(r.get()))
            holding += l->Count();
    // Lists 1 and 2 both name parameter 3. One of them gets it and the other stays empty, so the
    // counts add up to 1.
    EXPECT_EQ(holding, 1);
    EXPECT_EQ(dynamic_cast<TutlParams&>(*roots[2]).Count(), 0) << "a list is no parameter";
}

TEST_F(ParamFilers, WritersProduceTheRecordLayout)
{
    TutlParam p;
    p.Value = BoxInteger(42);
    p.Code = 200;
    p.Text0 = "T0";
    p.Text1 = "T1";
    p.Text2 = "\xC3\xA4";
    TspMemoryStream out(0);
    TspStreamWriter writer(out, &Hierarchy);
    ASSERT_TRUE(writer.WriteObject(&p));
    writer.Flush();
    const TspId id = IdOf(&p);
    Bytes expected;
    expected.ClassBlock(id, 1, 1, 0, "PARAM");
    // The boxed integer 42 is stored as the text "42", and Text2 goes back to the single byte E4.
    expected.DataBlock(id, 0x10000000, 1, 1, 0, Bytes().Str("42").I32(200).Str("T1").Str("\xE4"));
    expected.DataBlock(id, 0x10000001, 1, 1, 0, Bytes().Str("T0"));
    // AddRoot was not called, so the root list is written but empty.
    expected.RootList({});
    EXPECT_EQ(out.Memory()->Bytes(), expected.v);

    TutlParams list;
    auto a = std::make_unique<TutlParam>();
    auto b = std::make_unique<TutlParam>();
    // The ids are taken before the pointers are moved away; the objects stay at their addresses,
    // so the ids still hold inside the list.
    const TspId ida = IdOf(a.get()), idb = IdOf(b.get());
    list.Add(std::move(a));
    list.Add(std::move(b));
    TspMemoryStream listOut(0);
    TspStreamWriter listWriter(listOut, &Hierarchy);
    ASSERT_TRUE(listWriter.WriteObject(&list));
    listWriter.Flush();
    const TspId idl = IdOf(&list);
    Bytes expectedList;
    expectedList.ClassBlock(idl, 1, 1, 0, "PARAMS");
    expectedList.RefBlock(idl, 0x10000000, 1, 1, 0, 0x20000001, {ida, idb});
    expectedList.RootList({});
    EXPECT_EQ(listOut.Memory()->Bytes(), expectedList.v);
}

TEST_F(ParamFilers, WrittenListsReadBackWithTextValues)
{
    std::vector<uint8_t> bytes;
    {
        // This scope ends before the bytes are read, so the list read below cannot lean on the one
        // that was written.
        TutlParams list;
        auto a = std::make_unique<TutlParam>();
        a->Value = BoxInteger(5);
        a->Text0 = "first";
        list.Add(std::move(a));
        bytes = Written(list);
        TutlParams empty;
        TspMemoryStream out(0);
        TspStreamWriter writer(out, &Hierarchy);
        writer.WriteObject(&empty);
        writer.AddRoot(&empty);
        writer.Flush();
        TspReader reader(std::make_unique<TspMemoryStream>(out.Memory()->Bytes()), "Test", &Hierarchy);
        reader.Read();
        auto roots = reader.GetRootObjects();
        ASSERT_EQ(roots.size(), 1u);
        // Takes over the root, since this test uses the reader directly and not the fixture's
        // Read.
        std::unique_ptr<TObject> back(roots[0]);
        EXPECT_EQ(dynamic_cast<TutlParams&>(*back).Count(), 0);
    }
    TspReader reader(std::make_unique<TspMemoryStream>(bytes), "Test", &Hierarchy);
    reader.Read();
    auto roots = reader.GetRootObjects();
    ASSERT_EQ(roots.size(), 1u);
    std::unique_ptr<TObject> back(roots[0]);
    auto& list = dynamic_cast<TutlParams&>(*back);
    ASSERT_EQ(list.Count(), 1);
    // The integer 5 comes back as a string, because the record holds values as text.
    ASSERT_TRUE(list.GetItem(0)->Value->IsString());
    EXPECT_EQ(list.GetItem(0)->ValueText(), "5");
    EXPECT_EQ(list.GetItem(0)->Text0, "first");
}
