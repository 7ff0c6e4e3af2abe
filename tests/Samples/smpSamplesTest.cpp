// The sample files read back through the real readers: the objects the
// generator built come back whole, and the stream names nothing it lacks.

#include "Framework/UpdateLocks.h"
#include "Framework/UpdateManager.h"
#include "Geometry2D/geoShells2D.h"
#include "Material/matDatabase.h"
#include "Material/matMaterials.h"
#include "Material/matPlants.h"
#include "Material/matSystems.h"
#include "Model/modFloor.h"
#include "Model/modSite.h"
#include "Model/modViewerFile.h"
#include "Model/modWall.h"
#include "Model/modWallLayers.h"
#include "Model/modWallStates.h"
#include "Persistence/spAdoption.h"
#include "Persistence/spBitmap.h"
#include "Persistence/spBlocks.h"
#include "Persistence/spCompress.h"
#include "Persistence/spFilers.h"
#include "Persistence/spReader.h"
#include "Persistence/spStreams.h"
#include "ProjectData/modProjectInfo.h"
#include "Root/wModel.h"
#include "Users/usrUsers.h"
#include "Samples/smpSamples.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <unistd.h>

namespace sy::test
{
namespace
{

// The filers are registered once per program, as at the program's start
// (some registrations refuse a second run), and released at its end, the
// update manager last.
TspFilerHierarchy* gHierarchy = nullptr;

class TSampleEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        gHierarchy = &fHierarchy;
        fSession = std::make_unique<TSampleSession>(fHierarchy);
    }
    void TearDown() override
    {
        fSession.reset();
        gHierarchy = nullptr;
        TUpdateLocks::DestroySingleton();
        TUpdateManager::DestroySingleton();
    }

private:
    TspFilerHierarchy fHierarchy;
    std::unique_ptr<TSampleSession> fSession;
};
const ::testing::Environment* const gEnvironment = ::testing::AddGlobalTestEnvironment(new TSampleEnvironment);

// The children of an owner that are of class T, in list order.
template <class T> std::vector<T*> Children(TwObject& owner)
{
    std::vector<T*> r;
    for (int i = 0; i < owner.GetChildren().GetCount(); ++i)
        if (auto* t = dynamic_cast<T*>(owner.GetChildren().GetItem(i)))
            r.push_back(t);
    return r;
}

// What a read built, the objects no owner took held here.
struct TOpened
{
    std::vector<std::unique_ptr<TObject>> Owned;
    TObject* Root = nullptr;
};

class SamplesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        File = "/tmp/sy-sample-test-" + std::to_string(getpid()) + ".SYM";
    }
    void TearDown() override
    {
        std::remove(File.c_str());
    }

    // Opened as the viewer opens a file: the container decoded, the three
    // passes, the file's root chosen among the roots.
    TOpened Open()
    {
        TOpened r;
        TspReader reader(OpenPlanFile(File), "sample", &Hierarchy);
        reader.Read();
        r.Root = FindFileRoot(reader.GetRootObjects());
        for (TObject* o : reader.CreatedObjects())
        {
            auto* child = dynamic_cast<TwObject*>(o);
            if (!IsPartClaimed(o) && !(child && child->Holder()))
                r.Owned.emplace_back(o);
        }
        return r;
    }

    std::vector<uint8_t> Decoded() const
    {
        std::ifstream in(File, std::ios::binary);
        std::vector<uint8_t> raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return TCompress_ZLIB::Decode(raw.data(), raw.size());
    }

    TspFilerHierarchy& Hierarchy = *gHierarchy;
    std::string File;
};

// Every id a reference block names is written as an object of the stream,
// and the stream is a container, not a bare block stream.
void ExpectStreamIsClosed(const std::vector<uint8_t>& raw, const std::vector<uint8_t>& decoded)
{
    ASSERT_GE(raw.size(), 2u);
    EXPECT_EQ(raw[0], 'Z');
    EXPECT_EQ(raw[1], 'L');
    TspBlockStream bs(std::make_unique<TspMemoryStream>(decoded));
    std::set<uint32_t> written, named;
    bs.Reset();
    while (!bs.Eof())
    {
        bs.ReadHeader();
        std::unique_ptr<TspBlock> b = bs.ReadBlock();
        ASSERT_TRUE(b) << "no foreign blocks in a sample";
        if (dynamic_cast<TspClassBlock*>(b.get()))
            written.insert(b->ObjectId);
        if (auto* ref = dynamic_cast<TspRefBlock*>(b.get()))
            for (TspId id : ref->Ids.Ids())
                if (id != 0)
                    named.insert(id);
    }
    EXPECT_FALSE(written.empty());
    EXPECT_FALSE(named.empty()) << "the model names its children and parts";
    for (uint32_t id : named)
        EXPECT_TRUE(written.count(id)) << "the stream names object " << id << " but does not hold it";
}

// The house as the generator built it, whether below a viewer file or not.
void ExpectHouse(TModel& model)
{
    auto* info = dynamic_cast<TCommonProjectInformation*>(model.GetProjectInformation());
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->ProjectNo, TSampleFacts::ProjectNo);
    EXPECT_EQ(info->Contact(TProjectParty::Site).Name, TSampleFacts::ContactName);
    EXPECT_EQ(info->Address(TProjectParty::Site).City, "Musterstadt");

    auto sites = Children<TSite>(model);
    ASSERT_EQ(sites.size(), 1u);
    EXPECT_EQ(sites[0]->Ident(), TSampleFacts::SiteIdent);
    auto floors = Children<TFloor>(*sites[0]);
    ASSERT_EQ(floors.size(), 2u);
    EXPECT_EQ(floors[0]->Ident(), "EG");
    EXPECT_EQ(floors[1]->Ident(), "OG");
    int locked = 0;
    std::set<long> thicknesses; // in millimetres
    for (int f = 0; f < TSampleFacts::HouseFloors; ++f)
    {
        auto walls = Children<TWall>(*floors[static_cast<size_t>(f)]);
        ASSERT_EQ(static_cast<int>(walls.size()), TSampleFacts::HouseWallsPerFloor[f]);
        for (TWall* w : walls)
        {
            SCOPED_TRACE(w->Ident());
            EXPECT_EQ(w->GetLayers().Count(), TSampleFacts::LayersPerWall);
            EXPECT_EQ(w->GetLayers().GetOwner(), w);
            EXPECT_EQ(w->GetLayers().GetItem(0)->GetMaterialID(0), "KS Ausgleich");
            EXPECT_GT(w->GetShell()->GetLength(), 4.9);
            ASSERT_NE(w->GetWallState(), nullptr);
            EXPECT_EQ(w->GetWallState()->Subject(), w);
            locked += dynamic_cast<TLockedWallState*>(w->GetWallState()) != nullptr;
            thicknesses.insert(std::lround(w->GetShell()->GetThickness() * 1000));
        }
    }
    EXPECT_EQ(locked, 1);
    EXPECT_EQ(thicknesses, (std::set<long>{175, 365}));
}

TEST_F(SamplesTest, HouseReadsBackWhole)
{
    WriteSampleFile(File, TSampleOptions{}, Hierarchy);
    TOpened opened = Open();
    auto* model = dynamic_cast<TModel*>(opened.Root);
    ASSERT_NE(model, nullptr);
    ExpectHouse(*model);
    std::ifstream in(File, std::ios::binary);
    std::vector<uint8_t> raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ExpectStreamIsClosed(raw, Decoded());
}

TEST_F(SamplesTest, ViewerHouseCarriesItsAdditionalData)
{
    TSampleOptions options;
    options.Viewer = true;
    WriteSampleFile(File, options, Hierarchy);
    TOpened opened = Open();
    auto* file = dynamic_cast<TViewerFile*>(opened.Root);
    ASSERT_NE(file, nullptr) << "a viewer file is its own root, not the model";
    ASSERT_NE(file->GetModel(), nullptr);
    ExpectHouse(*file->GetModel());
    TViewerAdditionalData* data = file->GetAdditionalData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->TitleText, TSampleFacts::TitleText);
    auto* db = dynamic_cast<TMaterialDatabase*>(data->MaterialDatabase.get());
    ASSERT_NE(db, nullptr);
    EXPECT_EQ(db->Materials().Count(), TSampleFacts::MaterialCount);
    ASSERT_NE(db->FindSystem("Planziegel"), nullptr);
    EXPECT_NE(db->FindMaterial("PZ 36,5"), nullptr);
    auto* plants = dynamic_cast<TPlantList*>(data->Plants.get());
    ASSERT_NE(plants, nullptr);
    ASSERT_EQ(plants->Count(), 1);
    EXPECT_EQ(plants->GetPlant(0)->TextA, TSampleFacts::PlantName);
    auto* contact = dynamic_cast<TContact*>(plants->GetPlant(0)->GetContact(0));
    ASSERT_NE(contact, nullptr);
    EXPECT_EQ(contact->Name, "Disposition");
    ASSERT_NE(data->User, nullptr);
    EXPECT_EQ(data->User->FullName, TSampleFacts::UserName);
    ASSERT_NE(data->User->Picture(), nullptr);
    EXPECT_EQ(data->User->Picture()->Width(), 4);
    ASSERT_NE(data->Logo, nullptr);
    EXPECT_EQ(data->Logo->Width(), 8);
    EXPECT_EQ(data->Logo->Height(), 2);
    std::ifstream in(File, std::ios::binary);
    std::vector<uint8_t> raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ExpectStreamIsClosed(raw, Decoded());
}

TEST_F(SamplesTest, ScaledSampleHoldsTheAskedWalls)
{
    for (int walls : {0, 1, 37})
    {
        SCOPED_TRACE(walls);
        TSampleOptions options;
        options.Kind = TSampleKind::Scaled;
        options.Walls = walls;
        WriteSampleFile(File, options, Hierarchy);
        TOpened opened = Open();
        auto* model = dynamic_cast<TModel*>(opened.Root);
        ASSERT_NE(model, nullptr);
        auto sites = Children<TSite>(*model);
        ASSERT_EQ(sites.size(), 1u);
        auto floors = Children<TFloor>(*sites[0]);
        ASSERT_EQ(floors.size(), 1u);
        auto read = Children<TWall>(*floors[0]);
        ASSERT_EQ(static_cast<int>(read.size()), walls);
        for (TWall* w : read)
            EXPECT_EQ(w->GetLayers().Count(), TSampleFacts::LayersPerWall);
        if (walls)
        {
            EXPECT_EQ(read.back()->Ident(), "W" + std::to_string(walls));
        }
    }
}

TEST(SampleProgram, SameArgumentsGiveTheSameBytes)
{
    // Benchmarks compare runs on files made at different times.
    const std::string dir = "/tmp/sy-sample-prog-" + std::to_string(getpid());
    std::filesystem::create_directories(dir);
    auto make = [&](const std::string& args, const std::string& out)
    {
        const std::string cmd = std::string(SY_BIN_DIR) + "/sy-makesample " + args + " " + dir + "/" + out;
        return std::system(cmd.c_str());
    };
    auto bytes = [&](const std::string& out)
    {
        std::ifstream in(dir + "/" + out, std::ios::binary);
        return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    for (const char* args : {"house", "house --viewer", "scaled --walls 12"})
    {
        SCOPED_TRACE(args);
        ASSERT_EQ(make(args, "a"), 0);
        ASSERT_EQ(make(args, "b"), 0);
        EXPECT_FALSE(bytes("a").empty());
        EXPECT_EQ(bytes("a"), bytes("b"));
    }
    EXPECT_NE(make("house --walls 3", "c"), 0);
    EXPECT_FALSE(std::filesystem::exists(dir + "/c")) << "a refused command line writes nothing";
    std::filesystem::remove_all(dir);
}

TEST(SampleArguments, CommandLinesAreParsedOrRefused)
{
    struct Case
    {
        std::vector<std::string> Args;
        bool Ok;
        TSampleKind Kind;
        bool Viewer;
        int Walls, Bricks;
        std::string Out;
    };
    const std::vector<Case> cases{
        {{"house", "a.SYM"}, true, TSampleKind::House, false, 100, 0, "a.SYM"},
        {{"house", "--viewer", "a.SYV"}, true, TSampleKind::House, true, 100, 0, "a.SYV"},
        {{"scaled", "--walls", "7", "--bricks-per-wall", "9", "s.SYM"}, true, TSampleKind::Scaled, false, 7, 9,
         "s.SYM"},
        {{}, false, TSampleKind::House, false, 0, 0, ""},
        {{"villa", "a.SYM"}, false, TSampleKind::House, false, 0, 0, ""},
        {{"house"}, false, TSampleKind::House, false, 0, 0, ""},
        {{"house", "a", "b"}, false, TSampleKind::House, false, 0, 0, ""},
        {{"house", "--walls", "3", "a"}, false, TSampleKind::House, false, 0, 0, ""},
        {{"scaled", "--viewer", "a"}, false, TSampleKind::House, false, 0, 0, ""},
        {{"scaled", "--walls"}, false, TSampleKind::House, false, 0, 0, ""},
        {{"scaled", "--walls", "x", "a"}, false, TSampleKind::House, false, 0, 0, ""},
        {{"scaled", "--walls", "-3", "a"}, false, TSampleKind::House, false, 0, 0, ""},
    };
    for (const Case& c : cases)
    {
        TSampleOptions options;
        std::string out, error;
        const bool ok = ParseSampleArguments(c.Args, options, out, error);
        SCOPED_TRACE(c.Args.empty() ? std::string("(none)") : c.Args.back());
        ASSERT_EQ(ok, c.Ok) << error;
        if (!ok)
        {
            EXPECT_FALSE(error.empty());
            continue;
        }
        EXPECT_EQ(options.Kind, c.Kind);
        EXPECT_EQ(options.Viewer, c.Viewer);
        EXPECT_EQ(out, c.Out);
        if (c.Kind == TSampleKind::Scaled)
        {
            EXPECT_EQ(options.Walls, c.Walls);
            EXPECT_EQ(options.BricksPerWall, c.Bricks);
        }
    }
}

} // namespace
} // namespace sy::test
