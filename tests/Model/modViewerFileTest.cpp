/*
 * Turns small viewer records into bytes, reads them back and checks which object owns which. The
 * emit helpers append class, data and reference blocks to a Bytes buffer, and Read resolves the
 * ids between them. An object that another one adopts drops out of the read result, so First and
 * All show what is still unowned. The later tests leave the bytes aside and work on live objects,
 * until the round trip joins both ways.
 */
#include "Model/modViewerFile.h"
#include "Persistence/spBitmap.h"
#include "Root/wModel.h"
#include "modTestSupport.h"

namespace sy::test
{
namespace
{

class ViewerFileTest : public ModelTest
{
protected:
    // Each pair is a reference kind and the id it points to. The target may be emitted after the
    // reference, since an id is a plain number until the read resolves it.
    static void EmitFile(Bytes& b, uint32_t id, const std::vector<std::pair<uint32_t, uint32_t>>& refs)
    {
        b.ClassBlock(id, 1, 1, 0, "SYVFile");
        for (auto [kind, target] : refs)
            b.RefBlock(id, kViewerGroup, 1, 1, 0, kind, {target});
    }
    static void EmitModel(Bytes& b, uint32_t id) { b.ClassBlock(id, 2, 1, 0, "SYModel"); }
    static void EmitAdd(Bytes& b, uint32_t id, const Bytes& data)
    {
        b.ClassBlock(id, 1, 1, 1, "SYVAdd");
        b.DataBlock(id, kViewerGroup, 1, 1, 1, data);
    }
};

TEST_F(ViewerFileTest, RecordLinksTheModelAndOwnsTheData)
{
    Bytes b;
    EmitFile(b, 1, {{0x20000002, 2}, {0x20000006, 3}});
    EmitModel(b, 2);
    EmitAdd(b, 3, Bytes().Str("Firma\rPlan").I32(4));
    b.RootList({1});
    auto read = Read(b);
    auto* file = read.First<TViewerFile>();
    auto* model = read.First<TModel>();
    ASSERT_TRUE(file && model);
    EXPECT_EQ(file->GetModel(), model);
    ASSERT_TRUE(file->GetAdditionalData());
    EXPECT_EQ(file->GetAdditionalData()->TitleText, "Firma\rPlan");
    EXPECT_EQ(file->GetAdditionalData()->Number, 4);
    EXPECT_TRUE(file->GetAdditionalData()->OwnsParts);
    // Zero here proves the adoption: the data exists, as checked above, but the read no longer
    // lists it as unowned.
    EXPECT_EQ(read.All<TViewerAdditionalData>().size(), 0u);
}

TEST_F(ViewerFileTest, ASecondModelReferenceFreesNothing)
{
    // Regression: the first model was freed though the viewer file never owns it.
    Bytes b;
    EmitFile(b, 1, {{0x20000002, 2}});
    // A second reference of the same kind competes with the one from EmitFile, so the model slot
    // is filled twice, by 2 and by 4.
    b.RefBlock(1, kViewerGroup, 1, 1, 0, 0x20000002, {4});
    EmitModel(b, 2);
    EmitModel(b, 4);
    auto read = Read(b);
    auto models = read.All<TModel>();
    ASSERT_EQ(models.size(), 2u);
    auto* file = read.First<TViewerFile>();
    ASSERT_TRUE(file);
    EXPECT_TRUE(file->GetModel() == models[0] || file->GetModel() == models[1]);
}

TEST_F(ViewerFileTest, WrongClassesAreRefusedWithoutEndingTheRead)
{
    // Regression: a wrong class raised and ended the whole read.
    Bytes b;
    // The kinds are crossed: the model slot names the data 3 and the data slot names the model 2.
    EmitFile(b, 1, {{0x20000002, 3}, {0x20000006, 2}});
    EmitModel(b, 2);
    EmitAdd(b, 3, Bytes().Str("T"));
    b.RefBlock(3, kViewerGroup, 1, 1, 1, 0x20000004, {2}); // a model is no bitmap
    b.RefBlock(3, kViewerGroup, 1, 1, 1, 0x20000005, {2}); // no database class registered
    TModelRead read;
    ASSERT_NO_THROW(read = Read(b));
    auto* file = read.First<TViewerFile>();
    ASSERT_TRUE(file);
    EXPECT_EQ(file->GetModel(), nullptr);
    EXPECT_EQ(file->GetAdditionalData(), nullptr);
    // The refused data was not adopted, so it is still in the read result, unlike in the first
    // test.
    auto* data = read.First<TViewerAdditionalData>();
    ASSERT_TRUE(data);
    EXPECT_EQ(data->TitleText, "T");
    EXPECT_EQ(data->Number, 0); // missing integer: kept, item accepted
    EXPECT_EQ(data->Picture, nullptr);
    EXPECT_EQ(data->MaterialDatabase, nullptr);
}

TEST_F(ViewerFileTest, DataNamedByTwoFilesIsOwnedOnce)
{
    Bytes b;
    EmitFile(b, 1, {{0x20000006, 3}});
    EmitFile(b, 5, {{0x20000006, 3}});
    EmitAdd(b, 3, Bytes().Str("T").I32(1));
    auto read = Read(b);
    auto files = read.All<TViewerFile>();
    ASSERT_EQ(files.size(), 2u);
    // Each comparison counts as 0 or 1. A sum of 2 would mean two owners and a double delete, 0 a
    // lost object; which file wins is left open.
    EXPECT_EQ((files[0]->GetAdditionalData() != nullptr) + (files[1]->GetAdditionalData() != nullptr), 1);
}

TEST_F(ViewerFileTest, OpenerPrefersAModelRoot)
{
    auto model = wCreate<TModel>();
    auto file = wCreate<TViewerFile>();
    auto wall = wCreate<TWall>();
    // The file stands first in the list, so the model is chosen by its class and not by its place.
    EXPECT_EQ(FindFileRoot({file.get(), model.get()}), model.get());
    EXPECT_EQ(FindFileRoot({wall.get(), file.get()}), file.get());
    EXPECT_EQ(FindFileRoot({wall.get(), nullptr}), nullptr);
}

TEST_F(ViewerFileTest, HandingTheDataOverLeavesItAlive)
{
    auto file = wCreate<TViewerFile>();
    auto data = std::make_unique<TViewerAdditionalData>(true);
    data->TitleText = "kept";
    file->SetAdditionalData(data.get());
    // The opener takes the data, then unlinks it.
    TViewerAdditionalData* taken = file->GetAdditionalData();
    // Passing null unlinks the data without deleting it, and this has to come before the file is
    // destroyed.
    file->SetAdditionalData(nullptr);
    file.reset();
    EXPECT_EQ(taken->TitleText, "kept");
    (void)data.release();
    // The earlier holder has let go one line above, so exactly one unique_ptr deletes the object.
    std::unique_ptr<TViewerAdditionalData> owned(taken);
}

TEST_F(ViewerFileTest, WriterRoundTrip)
{
    auto model = wCreate<TModel>();
    auto file = wCreate<TViewerFile>();
    file->SetModel(model.get());
    auto data = std::make_unique<TViewerAdditionalData>(true);
    data->TitleText = "Title";
    data->Number = 7;
    file->SetAdditionalData(data.release());
    TspMemoryStream out(0);
    {
        // The inner scope ends the writer, after its flush, before the stream's bytes are copied
        // out.
        TspStreamWriter writer(out, &Hierarchy);
        file->WriteTree(writer);
        writer.Flush();
    }
    Bytes b;
    b.v = out.Memory()->Bytes();
    auto read = Read(b);
    auto* back = read.First<TViewerFile>();
    ASSERT_TRUE(back);
    // Just the file was handed to WriteTree, so a model here shows that linked objects are written
    // along with it.
    EXPECT_NE(back->GetModel(), nullptr);
    ASSERT_TRUE(back->GetAdditionalData());
    EXPECT_EQ(back->GetAdditionalData()->TitleText, "Title");
    EXPECT_EQ(back->GetAdditionalData()->Number, 7);
    EXPECT_EQ(back->GetAdditionalData()->Logo, nullptr);
    EXPECT_EQ(back->GetAdditionalData()->Picture, nullptr);
}

} // namespace
} // namespace sy::test
