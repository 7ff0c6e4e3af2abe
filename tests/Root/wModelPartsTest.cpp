// The project data joined to the model root: a model made in memory holds
// project information, additional properties and transitions of the real
// classes, and they survive writing and reading the model.

#include "wTestSupport.h"

#include "Persistence/spAdoption.h"
#include "Persistence/spWriter.h"
#include "ProjectData/modProjectData.h"
#include "ProjectData/modProjectInfo.h"
#include "ProjectData/modProperties.h"
#include "ProjectData/modTransitions.h"
#include "Root/wModelParts.h"

namespace sy::test
{

namespace
{

// Registers the project data classes with the hierarchy before the model parts that build on them,
// and undoes both in reverse order. The base fixture goes up first and comes down last, since the
// hierarchy belongs to it.
class ModelPartsTest : public TRootFixture
{
protected:
    void SetUp() override
    {
        TRootFixture::SetUp();
        RegisterProjectData(Hierarchy);
        RegisterModelParts();
    }
    void TearDown() override
    {
        UnregisterModelParts();
        ReleaseProjectData();
        TRootFixture::TearDown();
    }
};

} // namespace

TEST_F(ModelPartsTest, ProjectInformationOfAModelIsWrittenAndReadBack)
{
    auto model = wCreate<TModel>();
    // The cast succeeds only if the registered parts gave the model an object of the real class.
    auto* info = dynamic_cast<TCommonProjectInformation*>(model->GetProjectInformation());
    ASSERT_NE(info, nullptr);
    EXPECT_NE(dynamic_cast<TAdditionalPropertiesList*>(model->GetAdditionalProperties()), nullptr);
    EXPECT_NE(dynamic_cast<TModelTransitionList*>(model->GetTransitions()), nullptr);
    std::string text;
    model->GetDescription(text);
    EXPECT_EQ(text, "Modell") << "no project number yet";
    info->ProjectNo = "P-17";
    model->GetDescription(text);
    EXPECT_EQ(text, "P-17");

    TspMemoryStream out;
    {
        TspStreamWriter writer(out, &Hierarchy);
        // The tree comes first, then the objects it refers to, then the root entry; the flush must
        // precede reading the stream.
        model->WriteTree(writer);
        writer.WriteReferenced(true);
        writer.AddRoot(model.get());
        writer.Flush();
    }
    out.SetPosition(0);
    Bytes copy;
    copy.v.resize(static_cast<size_t>(out.GetSize()));
    out.ReadBuffer(copy.v.data(), static_cast<int64_t>(copy.v.size()));
    auto reader = Read(copy);
    std::unique_ptr<TModel> back;
    for (TObject* o : reader->CreatedObjects())
        if (auto* m = dynamic_cast<TModel*>(o))
            back.reset(m);
    ASSERT_TRUE(back);
    // Each object read must be the model itself, be claimed as a part, or no longer be registered
    // with the reference manager. Anything else would be left for nobody to free.
    for (TObject* o : reader->CreatedObjects())
        EXPECT_TRUE(o == back.get() || IsPartClaimed(o) || !TspRefManager::Instance().IsRegistered(o))
            << o->ClassName() << " was left without owner";
    back->GetDescription(text);
    EXPECT_EQ(text, "P-17");
}

} // namespace sy::test
