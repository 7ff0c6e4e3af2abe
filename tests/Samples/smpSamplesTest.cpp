// The sample files read back through the real readers: the objects the
// generator built come back whole, and the stream names nothing it lacks.

#include "Samples/smpSamples.h"
#include "App/syApp.h"
#include "Blocks/blkPolygons.h"
#include "Clipboard/Store/clpFolders.h"
#include "Clipboard/Store/clpGroups.h"
#include "Clipboard/clpObjects.h"
#include "Dimensions/dimGableDimensions.h"
#include "Dimensions/dimGapDimensions.h"
#include "Dimensions/dimLevelDimensions.h"
#include "Dimensions/dimShellGapDimensions.h"
#include "Framework/UpdateLocks.h"
#include "Framework/UpdateManager.h"
#include "Geometry2D/geoBoundingBox2D.h"
#include "Geometry2D/geoCircle2D.h"
#include "Geometry2D/geoInterlocks2D.h"
#include "Geometry2D/geoLine2D.h"
#include "Geometry2D/geoShells2D.h"
#include "Geometry2D/geoTransform2D.h"
#include "Geometry2D/geoTrapecid2D.h"
#include "Groups/grpDeliveryLots.h"
#include "Groups/grpGroups.h"
#include "Material/matDatabase.h"
#include "Material/matMaterials.h"
#include "Material/matPlants.h"
#include "Material/matSystems.h"
#include "Model/Figures/figCircles.h"
#include "Model/Figures/figEntities.h"
#include "Model/Figures/figOverlays.h"
#include "Model/Figures/figPolygons.h"
#include "Model/Figures/figRectangles.h"
#include "Model/Figures/figScaleTexts.h"
#include "Model/Figures/modAngleDims2D.h"
#include "Model/Figures/modAnnotations.h"
#include "Model/Figures/modBlocks2D.h"
#include "Model/Figures/modCircles2D.h"
#include "Model/Figures/modDimLines2D.h"
#include "Model/Figures/modHeightIndications.h"
#include "Model/Figures/modLines2D.h"
#include "Model/Figures/modPoints2D.h"
#include "Model/Figures/modPolylines2D.h"
#include "Model/Figures/modSplitters2D.h"
#include "Model/Figures/modTexts2D.h"
#include "Model/Segments/sgmBrickCombinations.h"
#include "Model/Segments/sgmBrickLoad.h"
#include "Model/Segments/sgmBrickedAreas.h"
#include "Model/Segments/sgmBricks.h"
#include "Model/Segments/sgmLayers.h"
#include "Model/Segments/sgmLintels.h"
#include "Model/Segments/sgmOpenings.h"
#include "Model/Segments/sgmPrefabParts.h"
#include "Model/Segments/sgmSegments.h"
#include "Model/Segments/sgmSlots.h"
#include "Model/modExpansionJoints.h"
#include "Model/modFloor.h"
#include "Model/modSite.h"
#include "Model/modViewerFile.h"
#include "Model/modWall.h"
#include "Model/modWallLayers.h"
#include "Model/modWallStates.h"
#include "NameProviders/grpNameProviders.h"
#include "PaperSpace/psBlockViews.h"
#include "PaperSpace/psFrames.h"
#include "PaperSpace/psPlans.h"
#include "Parquetry/pqtEngineOptions.h"
#include "Persistence/spAdoption.h"
#include "Persistence/spBitmap.h"
#include "Persistence/spBlocks.h"
#include "Persistence/spCompress.h"
#include "Persistence/spFilers.h"
#include "Persistence/spReader.h"
#include "Persistence/spStreams.h"
#include "ProjectData/modProjectInfo.h"
#include "Relations/WallJoints/relWallJointKinds.h"
#include "Relations/WallJoints/relWallMitres.h"
#include "Relations/WallReferences/relRefConnectors.h"
#include "Relations/WallReferences/relWallRefJoints.h"
#include "Relations/WallReferences/relWallReferences.h"
#include "Root/wModel.h"
#include "Samples/smpDrawingFigures.h"
#include "Users/usrUsers.h"

#include <gtest/gtest.h>

#include "syMadeSamples.h"
#include "syTestPaths.h"
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <numeric>
#include <optional>
#include <set>
#include <sstream>
#include <unistd.h>

namespace sy::test
{
namespace
{

// The filers are registered once per program, as at the program's start
// (some registrations refuse a second run), and released at its end, the
// update manager last.
TspFilerHierarchy* gHierarchy = nullptr;
// The folder of the house files the tests share, made when first asked for.
std::string gSharedFolder;

const std::string& WrittenHouse(bool viewer);

class TSampleEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        gHierarchy = &fHierarchy;
        fSession = std::make_unique<TSampleSession>(fHierarchy);
        // Both houses are written before any test, in the state the sample
        // program writes them in: the tests compare them with the program's
        // files byte for byte, and a model built or opened before (the
        // toothed sample's, say) hands out other object handles.
        WrittenHouse(false);
        WrittenHouse(true);
    }
    void TearDown() override
    {
        fSession.reset();
        gHierarchy = nullptr;
        if (!gSharedFolder.empty())
            std::filesystem::remove_all(gSharedFolder);
        TUpdateLocks::DestroySingleton();
        TUpdateManager::DestroySingleton();
    }

private:
    TspFilerHierarchy fHierarchy;
    std::unique_ptr<TSampleSession> fSession;
};
const ::testing::Environment* const gEnvironment =
    ::testing::AddGlobalTestEnvironment(new TSampleEnvironment);

// The children of an owner that are of class T, in list order.
template <class T> std::vector<T*> Children(TwObject& owner)
{
    std::vector<T*> r;
    for (int i = 0; i < owner.GetChildren().GetCount(); ++i)
        if (auto* t = dynamic_cast<T*>(owner.GetChildren().GetItem(i)))
            r.push_back(t);
    return r;
}

const std::string& SharedHouseFolder()
{
    if (gSharedFolder.empty())
    {
        const std::string folder = "/tmp/sy-sample-shared-" + std::to_string(getpid());
        std::filesystem::create_directories(folder);
        gSharedFolder = folder;
    }
    return gSharedFolder;
}

// The house (or the viewer house) written in this process, once per
// program: generating it is the dearest step, and the tests only read the
// file.
const std::string& WrittenHouse(bool viewer)
{
    static std::string written[2];
    std::string& file = written[viewer ? 1 : 0];
    if (file.empty())
    {
        const std::string path = SharedHouseFolder() + (viewer ? "/written.SYV" : "/written.SYM");
        TSampleOptions options;
        options.Viewer = viewer;
        WriteSampleFile(path, options, *gHierarchy);
        file = path;
    }
    return file;
}

std::vector<uint8_t> HouseFileBytes(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A program's exit code, the file it wrote or the text it printed.
struct TProgramRun
{
    int Code = -1;
    std::string Path, Output;
};

// The house made by sy-makesample as a user runs it, once per program.
const TProgramRun& ProgramHouse(bool viewer)
{
    static std::optional<TProgramRun> made[2];
    std::optional<TProgramRun>& run = made[viewer ? 1 : 0];
    if (!run)
    {
        run.emplace();
        const TMadeSample& made = MadeSample(viewer ? "house --viewer" : "house", viewer ? ".SYV" : ".SYM");
        run->Path = made.File;
        run->Code = made.Code;
    }
    return *run;
}

// The model dump of ProgramHouse, run once per program.
const TProgramRun& ProgramHouseDump(bool viewer)
{
    static std::optional<TProgramRun> dumped[2];
    std::optional<TProgramRun>& run = dumped[viewer ? 1 : 0];
    if (!run)
    {
        run.emplace();
        const TProgramRun& house = ProgramHouse(viewer);
        const std::string dump = house.Path + ".txt";
        const std::string cmd = SyBinDir() + "/sy-modeldump " + house.Path + " > " + dump;
        run->Code = house.Code == 0 ? std::system(cmd.c_str()) : -1;
        std::ifstream in(dump);
        run->Output.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return *run;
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
    void SetUp() override { File = "/tmp/sy-sample-test-" + std::to_string(getpid()) + ".SYM"; }
    void TearDown() override { std::remove(File.c_str()); }

    // Opened as the viewer opens a file: the container decoded, the three
    // passes, the file's root chosen among the roots.
    TOpened Open(const std::string& file)
    {
        TOpened r;
        TspReader reader(OpenPlanFile(file), "sample", &Hierarchy);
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

    static std::vector<uint8_t> Decoded(const std::string& file)
    {
        std::ifstream in(file, std::ios::binary);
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

// The roles of class T of the wall's segments, in child order.
template <class T> std::vector<T*> Roles(TWall& wall)
{
    std::vector<T*> r;
    for (TsgmSegment* s : Children<TsgmSegment>(wall))
        if (auto* t = dynamic_cast<T*>(s->GetRole()))
            r.push_back(t);
    return r;
}

// Millimetres, so that positions compare exactly.
long Mm(double v)
{
    return std::lround(v * 1000);
}

// A brick fill as a bricklayer checks it: the bricks of each course lie
// side by side without gap or overlap inside the wall, no joint of a course
// lies on a joint of the course below (a running bond), and the courses
// stack without gap. Answers the courses by their bottom (mm) with their
// bricks' [left, right) in mm, left to right.
std::map<long, std::vector<std::pair<long, long>>>
ExpectBond(TWall& wall, const std::vector<TsgmBrick*>& bricks, double length)
{
    std::map<long, std::vector<std::pair<long, long>>> courses;
    long height = -1;
    for (TsgmBrick* b : bricks)
    {
        const long h = Mm(b->GetHeight());
        if (height < 0)
            height = h;
        EXPECT_EQ(h, height) << "one course height";
        EXPECT_GT(Mm(b->GetWidth()), 0);
        EXPECT_GE(Mm(b->Left()), 0);
        EXPECT_LE(Mm(b->Right()), Mm(length));
        EXPECT_TRUE(b->Automatic);
        EXPECT_EQ(Mm(b->GetThickness()), Mm(wall.GetShell()->GetThickness()));
        courses[Mm(b->Bottom())].emplace_back(Mm(b->Left()), Mm(b->Right()));
    }
    const std::vector<std::pair<long, long>>* below = nullptr;
    long lastBottom = -1;
    for (auto& [bottom, row] : courses)
    {
        std::sort(row.begin(), row.end());
        for (size_t i = 1; i < row.size(); ++i)
            EXPECT_GE(row[i].first, row[i - 1].second) << "bricks overlap in the course at " << bottom;
        if (below)
        {
            EXPECT_EQ(bottom, lastBottom + height) << "the courses stack without gap";
            // joints inside both courses, where both have bricks either side
            std::set<long> jointsBelow;
            for (size_t i = 1; i < below->size(); ++i)
                if ((*below)[i].first == (*below)[i - 1].second)
                    jointsBelow.insert((*below)[i].first);
            for (size_t i = 1; i < row.size(); ++i)
            {
                if (row[i].first == row[i - 1].second)
                {
                    EXPECT_FALSE(jointsBelow.count(row[i].first))
                        << "a joint over a joint at x=" << row[i].first << " in the course at " << bottom;
                }
            }
        }
        below = &row;
        lastBottom = bottom;
    }
    return courses;
}

// Where the other wall's outline reaches across the wall's body: the
// stretch along the wall (in its elevation's x) that the outline covers
// between the wall's faces; false when it does not reach into the wall.
bool CrossingAlong(TWall& wall, TWall& other, double& x0, double& x1)
{
    const TgeoShell2D& shell = *wall.GetShell();
    const double t = shell.GetThickness();
    const auto toLocal = shell.GetPlanToLocalTransform();
    const TgeoPolygon2D& outline = other.GetShell()->GetFaces().GetOutline();
    x0 = 1e9, x1 = -1e9;
    const int n = outline.GetCount();
    for (int i = 0; i < n; ++i)
    {
        double px = outline.Vertex(i).X, py = outline.Vertex(i).Y;
        double qx = outline.Vertex((i + 1) % n).X, qy = outline.Vertex((i + 1) % n).Y;
        toLocal->TransformPoint(px, py);
        toLocal->TransformPoint(qx, qy);
        // the edge clipped to the band between the faces, inside by a hair
        double t0 = 0, t1 = 1;
        const double lo = -t + 1e-4, hi = -1e-4;
        if (std::abs(qy - py) < 1e-12)
        {
            if (py < lo || py > hi)
                continue;
        }
        else
        {
            double ta = (lo - py) / (qy - py), tb = (hi - py) / (qy - py);
            if (ta > tb)
                std::swap(ta, tb);
            t0 = std::max(t0, ta), t1 = std::min(t1, tb);
            if (t0 > t1)
                continue;
        }
        for (double u : {t0, t1})
        {
            x0 = std::min(x0, px + u * (qx - px));
            x1 = std::max(x1, px + u * (qx - px));
        }
    }
    return x1 > x0 + 1e-4;
}

// The stretches along each wall of the house (by its name) where another
// wall of its floor crosses it, in millimetres, taken from the house as
// built and joined (a file read without its joints does not join them), with
// the joint's gap either side: there a course may be left to a toothed wall.
std::map<std::string, std::vector<std::pair<long, long>>>& HouseCrossings()
{
    static std::map<std::string, std::vector<std::pair<long, long>>> crossings;
    if (!crossings.empty())
        return crossings;
    // a model built in the process moves the ids the next file is written
    // with: the house file the tests compare with the program's comes first
    WrittenHouse(false);
    TSampleOptions options;
    options.Kind = TSampleKind::House;
    std::unique_ptr<TModel> model = BuildSampleModel(options);
    for (TSite* site : Children<TSite>(*model))
        for (TFloor* floor : Children<TFloor>(*site))
        {
            const std::vector<TWall*> walls = Children<TWall>(*floor);
            for (TWall* w : walls)
            {
                auto& along = crossings[w->Ident()];
                for (TWall* other : walls)
                {
                    double x0 = 0, x1 = 0;
                    if (other != w && CrossingAlong(*w, *other, x0, x1))
                        along.emplace_back(Mm(std::max(x0 - 0.005, 0.0)),
                                           Mm(std::min(x1 + 0.005, w->GetShell()->GetLength())));
                }
            }
        }
    return crossings;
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
    int locked = 0, shutters = 0;
    std::set<long> thicknesses; // in millimetres
    for (int f = 0; f < TSampleFacts::HouseFloors; ++f)
    {
        auto walls = Children<TWall>(*floors[static_cast<size_t>(f)]);
        ASSERT_EQ(static_cast<int>(walls.size()), TSampleFacts::HouseWallsPerFloor[f]);
        int slots = 0, backSlots = 0, openingCount = 0, doors = 0;
        int lintels = 0, floorShutters = 0, prefabs = 0, bricked = 0, loads = 0;
        std::set<TsgmBrickCombination*> combinations;
        for (TWall* w : walls)
        {
            SCOPED_TRACE(w->Ident());
            // the segments lie in the wall's elevation, which spans the wall
            // as joined, also while a wall read from a file waits for its
            // joints
            TgeoBoundingBox2D elevation;
            elevation.IncludePolygon(w->GetShell()->ElevationOutline());
            const double length = elevation.GetWidth();
            const double height = w->GetShell()->GetHeight();
            // every child of a wall here is a segment with a role
            for (TsgmSegment* s : Children<TsgmSegment>(*w))
            {
                ASSERT_NE(s->GetRole(), nullptr);
                EXPECT_EQ(s->GetRole()->GetSegment(), s);
                EXPECT_EQ(s->GetWall(), w);
            }
            // where other walls cross it, as built and joined: there a
            // course may be left to the other wall
            const std::vector<std::pair<long, long>>& crossings = HouseCrossings()[w->Ident()];
            // what of [0, length] the pieces leave free, each free stretch
            // lying in a crossing
            auto expectLeftToCrossings = [&](std::vector<std::pair<long, long>> row, const std::string& what)
            {
                std::sort(row.begin(), row.end());
                long at = 0;
                row.emplace_back(Mm(length), Mm(length));
                for (const auto& piece : row)
                {
                    const long from = at, to = piece.first;
                    if (to > from)
                    {
                        EXPECT_TRUE(std::any_of(crossings.begin(), crossings.end(),
                                                [&](auto c) { return c.first <= from && to <= c.second; }))
                            << what << " leaves " << from << ".." << to << " free outside a crossing";
                    }
                    at = std::max(at, piece.second);
                }
            };
            // the levelling course laid of levelling bricks on the
            // levelling joint at the bottom, the top band at the top, the bricks filling what lies between;
            // each band in one piece but where it leaves a crossing
            auto levelling = Roles<TsgmBrickedLayer>(*w);
            ASSERT_GE(levelling.size(), 1u);
            std::vector<std::pair<long, long>> levellingRow;
            for (TsgmBrickedLayer* l : levelling)
            {
                EXPECT_EQ(Mm(l->Bottom()), Mm(TSampleFacts::LevellingJoint));
                EXPECT_EQ(Mm(l->Top()), Mm(TSampleFacts::LevellingHeight));
                EXPECT_EQ(l->MaterialKey, TSampleFacts::LevellingKey(w->GetShell()->GetThickness()));
                levellingRow.emplace_back(Mm(l->Left()), Mm(l->Right()));
            }
            expectLeftToCrossings(levellingRow, "the levelling course");
            EXPECT_LE(levelling.size(), crossings.size() + 1);
            auto layers = Roles<TsgmLayer>(*w);
            ASSERT_GE(layers.size(), 1u);
            EXPECT_LE(layers.size(), crossings.size() + 1);
            std::vector<std::pair<long, long>> bandRow;
            for (TsgmLayer* l : layers)
            {
                EXPECT_EQ(Mm(l->Top()), Mm(height));
                EXPECT_EQ(Mm(l->Bottom()), Mm(layers[0]->Bottom()));
                bandRow.emplace_back(Mm(l->Left()), Mm(l->Right()));
            }
            expectLeftToCrossings(bandRow, "the top band");
            auto bricks = Roles<TsgmBrick>(*w);
            ASSERT_FALSE(bricks.empty());
            auto courses = ExpectBond(*w, bricks, length);
            ASSERT_FALSE(courses.empty());
            EXPECT_EQ(courses.begin()->first, Mm(TSampleFacts::LevellingHeight));
            EXPECT_EQ(courses.rbegin()->first + Mm(TSampleFacts::CourseHeight), Mm(layers[0]->Bottom()))
                << "the top band sits on the last course";
            // every course runs the wall's whole length but for the
            // openings, lintels, precast parts and bricked areas that cross
            // it and the crossings it leaves to toothed walls; the bricks
            // beside one are cut to its edges, and no brick reaches into one
            auto openings = Roles<TsgmOpening>(*w);
            std::vector<TsgmSolid*> obstacles(openings.begin(), openings.end());
            for (TsgmPrefabPart* p : Roles<TsgmPrefabPart>(*w))
            {
                obstacles.push_back(p);
                EXPECT_EQ(Mm(p->GetThickness()), Mm(w->GetShell()->GetThickness()));
                EXPECT_FALSE(p->Label.empty());
                if (dynamic_cast<TsgmRollerShutter*>(p))
                    ++floorShutters;
                else if (dynamic_cast<TsgmLintel*>(p))
                    ++lintels;
                else if (dynamic_cast<TsgmSpecialPart*>(p))
                    ++prefabs;
                else if (dynamic_cast<TsgmBrickedLayer*>(p))
                    EXPECT_EQ(p->Label, "Ausgleich"); // the levelling course, checked above
                else if (dynamic_cast<TsgmBrickedArea*>(p))
                    ++bricked;
                else
                    ADD_FAILURE() << "an unplanned part " << p->ClassName();
            }
            for (TsgmOpening* o : openings)
            {
                // the lintel (or roller shutter) sits on the opening's head
                // and bears on the wall on both sides
                int over = 0;
                for (TsgmLintel* l : Roles<TsgmLintel>(*w))
                    over += Mm(l->Bottom()) == Mm(o->Top()) &&
                            Mm(l->Left()) == Mm(o->Left() - TSampleFacts::LintelBearing) &&
                            Mm(l->Right()) == Mm(o->Right() + TSampleFacts::LintelBearing);
                EXPECT_EQ(over, 1) << "one lintel over the opening " << o->Label;
                ++openingCount;
                doors += Mm(o->Bottom()) == Mm(TSampleFacts::LevellingHeight);
                EXPECT_EQ(o->Kind, 0);
                EXPECT_FALSE(o->Label.empty());
                EXPECT_EQ(Mm(o->GetThickness()), Mm(w->GetShell()->GetThickness()));
                EXPECT_EQ(Mm(o->Top()), Mm(TSampleFacts::HeadHeight));
                EXPECT_GT(Mm(o->Left()), 0);
                EXPECT_LT(Mm(o->Right()), Mm(length));
            }
            long widest = 0;
            int cut = 0;
            for (auto& [bottom, row] : courses)
            {
                const long top = bottom + Mm(TSampleFacts::CourseHeight);
                std::vector<std::pair<long, long>> filled = row;
                for (auto [a, b] : row)
                    widest = std::max(widest, b - a);
                std::set<long> lefts, rights;
                for (auto [a, b] : row)
                    lefts.insert(a), rights.insert(b);
                for (TsgmSolid* o : obstacles)
                {
                    const long l = Mm(o->Left()), r = Mm(o->Right());
                    if (Mm(o->Bottom()) >= top || Mm(o->Top()) <= bottom)
                        continue;
                    filled.emplace_back(l, r);
                    EXPECT_TRUE(rights.count(l)) << "a brick ends at " << o->ClassName() << " at " << bottom;
                    EXPECT_TRUE(lefts.count(r)) << "a brick starts at " << o->ClassName() << " at " << bottom;
                    for (auto [a, b] : row)
                        EXPECT_TRUE(b <= l || a >= r) << "a brick in " << o->ClassName() << " at " << bottom;
                }
                expectLeftToCrossings(filled, "the course at " + std::to_string(bottom));
            }
            for (TsgmBrick* b : bricks)
            {
                cut += Mm(b->GetWidth()) < widest;
                EXPECT_GE(Mm(b->GetWidth()), 50)
                    << "no sliver of a brick at " << b->Left() << "," << b->Bottom();
            }
            EXPECT_GE(cut, static_cast<int>(courses.size()) / 2)
                << "every offset course starts with a cut brick";
            for (TsgmSlot* slot : Roles<TsgmSlot>(*w))
            {
                ++slots;
                backSlots += !slot->IsFrontSide();
                EXPECT_GT(slot->GetWidth(), 0);
                EXPECT_LE(slot->Right(), length);
            }
            for (TsgmBrick* b : bricks)
            {
                auto* load = dynamic_cast<TsgmBrickLoadAttrib*>(b->Attributes().Find(kBrickLoadID));
                if (!load)
                    continue;
                ++loads;
                EXPECT_EQ(load->GetOwner(), b);
                EXPECT_TRUE(load->Bearing);
                EXPECT_EQ(load->Kind, TSampleFacts::BearingKind);
                EXPECT_EQ(w, walls[0]) << "the bearing bricks lie in the first wall";
                EXPECT_EQ(Mm(b->Top()), Mm(TSampleFacts::HeadHeight)) << "right below the lintel";
            }
            for (TsgmBrick* b : bricks)
                if (b->HasCombination())
                {
                    combinations.insert(b->GetCombination());
                    EXPECT_EQ(w, walls[0]) << "the combination lies in the first wall";
                }
        }
        EXPECT_EQ(slots, TSampleFacts::SlotsPerFloor);
        EXPECT_EQ(openingCount, TSampleFacts::HouseOpeningsPerFloor[f]);
        EXPECT_EQ(doors, TSampleFacts::HouseDoorsPerFloor[f]);
        EXPECT_EQ(lintels + floorShutters, openingCount);
        shutters += floorShutters;
        EXPECT_EQ(prefabs, TSampleFacts::PrefabPartsPerFloor);
        EXPECT_EQ(bricked, TSampleFacts::BrickedAreasPerFloor);
        EXPECT_EQ(loads, TSampleFacts::LoadAttributesPerFloor);
        EXPECT_EQ(backSlots, 1);
        ASSERT_EQ(static_cast<int>(combinations.size()), TSampleFacts::CombinationsPerFloor);
        TsgmBrickCombination* combination = *combinations.begin();
        ASSERT_EQ(combination->Count(), 2);
        EXPECT_EQ(combination->GetMember(0)->GetCombination(), combination);
        EXPECT_EQ(combination->GetMember(1)->GetCombination(), combination);
        EXPECT_NE(combination->GetMember(0), combination->GetMember(1));
        for (TWall* w : walls)
        {
            SCOPED_TRACE(w->Ident());
            EXPECT_EQ(w->GetLayers().Count(), TSampleFacts::LayersFor(w->GetShell()->GetHeight()));
            EXPECT_EQ(w->GetLayers().GetOwner(), w);
            EXPECT_TRUE(w->GetLayers().GetItem(0)->Gap) << "the levelling joint";
            EXPECT_EQ(w->GetLayers().GetItem(1)->GetMaterialID(0),
                      TSampleFacts::LevellingKey(w->GetShell()->GetThickness()));
            EXPECT_GT(w->GetShell()->GetLength(), 4.9);
            ASSERT_NE(w->GetWallState(), nullptr);
            EXPECT_EQ(w->GetWallState()->Subject(), w);
            locked += dynamic_cast<TLockedWallState*>(w->GetWallState()) != nullptr;
            thicknesses.insert(std::lround(w->GetShell()->GetThickness() * 1000));
        }
    }
    EXPECT_EQ(locked, 1);
    EXPECT_EQ(shutters, TSampleFacts::RollerShutters);
    EXPECT_EQ(thicknesses, (std::set<long>{175, 365}));
}

TEST_F(SamplesTest, HouseReadsBackWhole)
{
    const std::string& file = WrittenHouse(false);
    TOpened opened = Open(file);
    auto* model = dynamic_cast<TModel*>(opened.Root);
    ASSERT_NE(model, nullptr);
    ExpectHouse(*model);
    std::ifstream in(file, std::ios::binary);
    std::vector<uint8_t> raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ExpectStreamIsClosed(raw, Decoded(file));
}

// The upper floor's front wall carries the elevation's annotations, written
// by their own writers and read back by their readers.
TEST_F(SamplesTest, HouseGableWallCarriesItsElevationAnnotations)
{
    const std::string& file = WrittenHouse(false);
    TOpened opened = Open(file);
    auto* model = dynamic_cast<TModel*>(opened.Root);
    ASSERT_NE(model, nullptr);
    TWall* gableWall = nullptr;
    for (TSite* site : Children<TSite>(*model))
        for (TFloor* floor : Children<TFloor>(*site))
            for (TWall* wall : Children<TWall>(*floor))
                if (wall->Ident() == "W21")
                    gableWall = wall;
    ASSERT_NE(gableWall, nullptr);
    auto gables = Children<TdimGableDimension>(*gableWall);
    ASSERT_EQ(gables.size(), 1u);
    EXPECT_DOUBLE_EQ(gables[0]->Height, 2.9);
    EXPECT_EQ(gables[0]->GableTops, std::vector<double>{3.5});
    ASSERT_EQ(gables[0]->Rows.Count(), 2);
    EXPECT_EQ(gables[0]->Rows.GetItem(1).Direction, -1);
    auto levels = Children<TdimLevelDimension>(*gableWall);
    ASSERT_EQ(levels.size(), 1u);
    EXPECT_EQ(levels[0]->GetLevelPoints().GetCount(), 3);
    EXPECT_TRUE(levels[0]->TextsOnLeft);
    EXPECT_EQ(levels[0]->GetLevel().GetReference(), gableWall) << "the level follows the wall";
    auto joints = Children<TdimShellGapDimension>(*gableWall);
    ASSERT_EQ(joints.size(), 1u);
    EXPECT_EQ(joints[0]->GetGaps().Count(), 2);
    EXPECT_TRUE(joints[0]->Chained);
    auto gaps = Children<TdimGapDimension>(*gableWall);
    ASSERT_EQ(gaps.size(), 1u);
    EXPECT_DOUBLE_EQ(gaps[0]->Width, 0.012);
    auto expansion = Children<TmodExpansionJoint>(*gableWall);
    ASSERT_EQ(expansion.size(), 1u);
    EXPECT_EQ(expansion[0]->GetSectionCount(), 2);
    EXPECT_TRUE(expansion[0]->GetSection(0)->JoinedToNext);
    auto marks = Children<THeightIndication>(*gableWall);
    ASSERT_EQ(marks.size(), 2u);
    EXPECT_DOUBLE_EQ(marks[0]->Point.Y, 2.5);
    EXPECT_TRUE(marks[1]->Flipped);

    // and the dump prints their keys; the program writes this very file
    const TProgramRun& house = ProgramHouse(false);
    ASSERT_EQ(house.Code, 0);
    ASSERT_EQ(HouseFileBytes(house.Path), HouseFileBytes(file));
    const TProgramRun& dump = ProgramHouseDump(false);
    ASSERT_EQ(dump.Code, 0);
    const std::string& text = dump.Output;
    for (const char* key :
         {" height=2.9000 rows=2 tops=1", " x=-1.2000 heights=3", " joints=2", " width=0.0120",
          " layer=Texte text=Erdgeschoss", " text=Mauerwerk KS 20-2,0", " text=Anschluss an Bestand pr"})
        EXPECT_NE(text.find(key), std::string::npos) << key;
}

// The ground floor's texts and text box, written by their writers and read
// back by their readers.
TEST_F(SamplesTest, HouseGroundFloorCarriesItsTexts)
{
    const std::string& file = WrittenHouse(false);
    TOpened opened = Open(file);
    auto* model = dynamic_cast<TModel*>(opened.Root);
    ASSERT_NE(model, nullptr);
    TFloor* ground = nullptr;
    for (TSite* site : Children<TSite>(*model))
        for (TFloor* floor : Children<TFloor>(*site))
            if (floor->Ident() == "EG")
                ground = floor;
    ASSERT_NE(ground, nullptr);
    auto texts = Children<TmodText2D>(*ground);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->Text, "Erdgeschoss");
    EXPECT_TRUE(texts[0]->HasOwnHeight);
    EXPECT_DOUBLE_EQ(texts[0]->TextHeight, 0.4);
    auto notes = Children<TmodMultiLineText>(*ground);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0]->Lines.size(), 2u);
    // as high as the "Freitext" crayon it was made with
    EXPECT_DOUBLE_EQ(notes[0]->TextHeight, 0.25);
    auto boxes = Children<TAnnotation>(*ground);
    ASSERT_EQ(boxes.size(), 1u);
    ASSERT_EQ(boxes[0]->Pointers.size(), 1u);
    EXPECT_DOUBLE_EQ(boxes[0]->Box.MaxX, 19.5);
}

// Every joint of a floor (by its walls' names) with its code, gaps, sides
// and ends, as text.
std::map<std::string, std::string> JointSignature(TModel& model)
{
    std::map<std::string, std::string> out;
    auto num = [](double v) { return std::to_string(std::lround(v * 10000)); };
    for (TSite* site : Children<TSite>(model))
        for (TFloor* floor : Children<TFloor>(*site))
        {
            for (TrelWallJoint* j : Children<TrelWallJoint>(*floor))
            {
                auto name = [j](int i)
                {
                    auto* w = dynamic_cast<TWall*>(j->AdjacentObject(i));
                    return w ? w->Ident() : std::string("?");
                };
                std::string key = floor->Ident() + " " + j->ClassName() + " " + name(0) + "/" + name(1);
                std::string v = "code=" + std::to_string(j->JointCode) + " gaps=" + num(j->Gap0) + "," +
                                num(j->Gap1) + " fixed=" + std::to_string(j->Fixed) +
                                " flag=" + std::to_string(j->InterlockFlag);
                if (auto* e = dynamic_cast<TrelWallEndJoint*>(j))
                    v += " ends=" + std::to_string(e->EndIndex0) + "," + std::to_string(e->EndIndex1) +
                         " side=" + std::to_string(e->GetSide());
                if (auto* x = dynamic_cast<TrelWallCrossJoint*>(j))
                    v += " abut=" + std::to_string(x->AbutEndIndex) + " side=" + std::to_string(x->Side) +
                         " tx=" + num(x->TXGap0) + "," + num(x->TXGap1);
                EXPECT_FALSE(out.count(key)) << key;
                out[key] = v;
            }
        }
    return out;
}

// Opening re-checks every stored joint and joins walls that meet without
// one: the house must come back with every joint as it was written.
TEST_F(SamplesTest, HouseJointsSurviveSavingAndOpening)
{
    std::unique_ptr<TModel> written = BuildSampleModel(TSampleOptions{});
    const std::map<std::string, std::string> before = JointSignature(*written);
    written.reset();
    int joints = 0, fixed = 0;
    std::set<int> codes;
    for (const auto& [key, value] : before)
        if (key.find("Joint") != std::string::npos)
        {
            ++joints;
            fixed += value.find("fixed=1") != std::string::npos;
            codes.insert(std::stoi(value.substr(5)));
        }
    EXPECT_GT(joints, 8);
    EXPECT_EQ(fixed, 2) << "one fixed joint per floor";
    // at a T the wall running through keeps its levelling course whole:
    // neither the stem running through it (5) nor toothed in first (14)
    for (int code : {9, 10, 1, 11, 12, 6, 13})
        EXPECT_TRUE(codes.count(code)) << "code " << code;

    const std::string& file = WrittenHouse(false);
    TOpened opened = Open(file);
    auto* model = dynamic_cast<TModel*>(opened.Root);
    ASSERT_NE(model, nullptr);
    const std::map<std::string, std::string> after = JointSignature(*model);
    for (const auto& [key, value] : before)
    {
        auto it = after.find(key);
        if (it == after.end())
            ADD_FAILURE() << "missing after opening: " << key;
        else
            EXPECT_EQ(it->second, value) << key;
    }
    for (const auto& [key, value] : after)
        EXPECT_TRUE(before.count(key)) << "added at opening: " << key << " " << value;
}

// Per floor: an inner wall shown again against the outer face of a wall and
// joined to it, shown twice more as a corner with their connector, and the
// north-west corner mitred; all of it written and read back.
void ExpectReferencesAndMitres(TModel& model, const char* when)
{
    SCOPED_TRACE(when);
    int floors = 0;
    for (TSite* site : Children<TSite>(model))
        for (TFloor* floor : Children<TFloor>(*site))
        {
            ++floors;
            SCOPED_TRACE(floor->Ident());
            const std::vector<TrelWallReference*> references = Children<TrelWallReference>(*floor);
            EXPECT_EQ(references.size(), 3u);
            for (TrelWallReference* r : references)
            {
                ASSERT_TRUE(r->GetReferencedWall());
                EXPECT_TRUE(r->GetShell());
                // groups and blocks name a reference after its wall
                std::string name;
                TgrpNameProvider::Instance().GetName(r, name);
                EXPECT_EQ(name, r->GetReferencedWall()->Ident());
            }
            EXPECT_EQ(Children<TrelWallRefJoint>(*floor).size(), 1u);
            EXPECT_EQ(Children<TrelRefConnector>(*floor).size(), 1u);
            EXPECT_EQ(Children<TrelLeftWallMitre>(*floor).size(), 1u);
            EXPECT_EQ(Children<TrelRightWallMitre>(*floor).size(), 1u);
            for (TrelWallMitre* m : Children<TrelWallMitre>(*floor))
            {
                ASSERT_TRUE(m->GetShell());
                // an opened floor is joined again only when it is rebuilt
                if (std::string(when) == "built")
                {
                    EXPECT_EQ(m->GetShell()->GetConnectionOwner(m->GetEnd()), m);
                }
            }
        }
    EXPECT_EQ(floors, 2);
}

TEST_F(SamplesTest, HouseShowsReferencesAndMitres)
{
    std::unique_ptr<TModel> built = BuildSampleModel(TSampleOptions{});
    ExpectReferencesAndMitres(*built, "built");
    built.reset();
    const std::string& file = WrittenHouse(false);
    TOpened opened = Open(file);
    auto* model = dynamic_cast<TModel*>(opened.Root);
    ASSERT_NE(model, nullptr);
    ExpectReferencesAndMitres(*model, "opened");
}

// Every wall of every floor with its connection lines (none, or their
// points in tenths of a millimetre), its interlocks, the corners of its base
// outline and those of its own trapezoid (the wall without its joints), as
// text.
std::map<std::string, std::string> WallConnections(TModel& model)
{
    std::map<std::string, std::string> out;
    auto num = [](double v) { return std::to_string(std::lround(v * 10000)); };
    for (TSite* site : Children<TSite>(model))
        for (TFloor* floor : Children<TFloor>(*site))
            for (TWall* w : Children<TWall>(*floor))
            {
                TgeoShell2D* shell = w->GetShell();
                if (!shell)
                    continue;
                std::string v;
                for (int end : {0, 1})
                {
                    const TgeoStraightLine2D* line = shell->GetConnectionLine(end);
                    v += line ? "line=" + num(line->P1.X) + "," + num(line->P1.Y) + "," + num(line->P2.X) +
                                    "," + num(line->P2.Y) + " "
                              : "line=none ";
                }
                const TgeoInterlockList2D* interlocks = w->GetInterlocks();
                v += "interlocks=" + std::to_string(interlocks ? interlocks->Count() : 0) + " outline=";
                const TgeoPolygon2D& outline = shell->GetFaces().GetBaseOutline();
                for (int i = 0; i < outline.GetCount(); ++i)
                    v += num(outline.GetPoint(i)->X) + "," + num(outline.GetPoint(i)->Y) + " ";
                v += "trapezoid=";
                const TgeoTrapecid2D& trapezoid = shell->GetFaces().GetTrapezoid();
                for (int i = 0; i < 4; ++i)
                    v += num(trapezoid.Corner(i).X) + "," + num(trapezoid.Corner(i).Y) + " ";
                out[floor->Ident() + " " + w->Ident()] = v;
            }
    return out;
}

// The trapezoid part of WallConnections' text.
std::string Trapezoid(const std::string& connections)
{
    const size_t at = connections.find("trapezoid=");
    return at == std::string::npos ? std::string() : connections.substr(at);
}

// The house opened as the viewer opens it shows its walls joined as they
// were saved. A wall's stored elevation outline spans the wall as joined;
// read back, it must not move the wall's own ends, or the joints re-checked
// when the opened model is activated find no common corner at the inner
// corner of the L (and the outer corners lose their interlocks).
TEST_F(SamplesTest, OpenedHouseWallsCarryTheirJointsConnectionLinesAndInterlocks)
{
    std::unique_ptr<TModel> built = BuildSampleModel(TSampleOptions{});
    const std::map<std::string, std::string> before = WallConnections(*built);
    built.reset();
    int lines = 0, interlocked = 0;
    for (const auto& [wall, value] : before)
    {
        for (size_t at = value.find("line="); at != std::string::npos; at = value.find("line=", at + 1))
            lines += value.compare(at, 9, "line=none") != 0;
        interlocked += value.find("interlocks=0 ") == std::string::npos;
    }
    EXPECT_GT(lines, 20) << "most wall ends of the house meet another wall";
    EXPECT_GT(interlocked, 0) << "the house has interlocked joints";

    const std::string& file = WrittenHouse(false);
    {
        // read only: the walls' own ends are those written
        TOpened opened = Open(file);
        auto* read = dynamic_cast<TModel*>(opened.Root);
        ASSERT_NE(read, nullptr);
        const std::map<std::string, std::string> shells = WallConnections(*read);
        EXPECT_EQ(shells.size(), before.size());
        for (const auto& [wall, value] : before)
        {
            if (auto it = shells.find(wall); it != shells.end())
            {
                EXPECT_EQ(Trapezoid(it->second), Trapezoid(value)) << "read: " << wall;
            }
        }
    }

    TModel* model = nullptr;
    TDocument* document = TSYApp::Instance().OpenFile(file, model);
    ASSERT_NE(document, nullptr);
    ASSERT_NE(model, nullptr);
    const std::map<std::string, std::string> after = WallConnections(*model);
    EXPECT_EQ(after.size(), before.size());
    for (const auto& [wall, value] : before)
    {
        auto it = after.find(wall);
        if (it == after.end())
            ADD_FAILURE() << "missing after opening: " << wall;
        else
            EXPECT_EQ(it->second, value) << wall;
    }
    TSYApp::Instance().RemoveDocument(document);
}

TEST_F(SamplesTest, HouseCarriesTheDeliveryBatchOfItsGroundFloorOuterWalls)
{
    const std::string& file = WrittenHouse(false);
    TOpened opened = Open(file);
    auto* model = dynamic_cast<TModel*>(opened.Root);
    ASSERT_NE(model, nullptr);
    auto* table = dynamic_cast<TgrpGroupTable*>(model->GetGroupTable());
    ASSERT_NE(table, nullptr);
    TgrpGroup* outer = table->FindGroup("Außen EG");
    ASSERT_NE(outer, nullptr);
    TDeliveryLotRole* lot = nullptr;
    for (int r = 0; r < outer->GetRoles().Count(); ++r)
        if (auto* l = dynamic_cast<TDeliveryLotRole*>(outer->GetRoles().GetItem(r)))
            lot = l;
    ASSERT_NE(lot, nullptr);
    EXPECT_EQ(lot->LotData, "LotNo=1;LotName=EG-Aussen;DelDate=03-11-2025;ReleaseDate=;State=1000");
    EXPECT_EQ(lot->GetLotNo(), TSampleFacts::LotNo);
    EXPECT_EQ(lot->Name, "Afroep");
    EXPECT_GT(outer->GetMemberCount(), 0);
}

// The block named for the ground floor's outer walls was a rectangle over the
// west wing: it held the wing's inner walls and pulled them into the outer
// walls' delivery batch, and missed the front and east walls. The upper
// floor's blocks were drawn so too ("Außenwände OG" held W24 to W26 and four
// inner walls, W21 was in no block, W22 and W23 in "Innen OG"), and a block
// named for the ground floor's inner walls stood on the upper floor.
TEST_F(SamplesTest, HouseBlocksHoldTheWallsTheirNamesSay)
{
    // opened as the program opens it: the blocks find their walls then
    TModel* model = nullptr;
    TDocument* document = TSYApp::Instance().OpenFile(WrittenHouse(false), model);
    ASSERT_NE(document, nullptr);
    ASSERT_NE(model, nullptr);
    std::vector<TSite*> sites = Children<TSite>(*model);
    ASSERT_EQ(sites.size(), 1u);
    std::vector<TFloor*> floors = Children<TFloor>(*sites[0]);
    ASSERT_EQ(floors.size(), 2u);
    auto wallsOf = [](TblockPolygon& block)
    {
        std::set<std::string> walls;
        for (int i = 0; i < block.GetEntries().Count(); ++i)
            if (auto* wall = dynamic_cast<TWall*>(block.GetEntries().GetItem(i)->GetObject()))
                walls.insert(wall->Ident());
        return walls;
    };
    using TWalls = std::set<std::string>;
    const struct
    {
        size_t Floor;
        const char* Label;
        TWalls Walls;
    } cases[] = {
        {0, "Außenwände EG", {"W1", "W2", "W3", "W4", "W5", "W6"}},
        {0, "Innen EG", {"W7", "W8", "W10"}},
        {0, "Block 1", {"W2", "W3", "W9", "W12"}},
        {0, "Block 2", {"W11"}},
        {1, "Außenwände OG", {"W21", "W22", "W23", "W24", "W25", "W26"}},
        {1, "Innen OG", {"W27", "W28", "W29", "W30", "W31"}},
        // the one without a group
        {1, "", {}},
    };
    std::map<size_t, std::vector<std::string>> labels;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Label);
        labels[c.Floor].push_back(c.Label);
        TblockPolygon* block = nullptr;
        for (TblockPolygon* b : Children<TblockPolygon>(*floors[c.Floor]))
            if (b->GetLabel() == c.Label)
                block = b;
        if (!block)
        {
            ADD_FAILURE() << "no block";
            continue;
        }
        EXPECT_EQ(wallsOf(*block), c.Walls);
        EXPECT_EQ(block->GetGroup() == nullptr, *c.Label == 0);
    }
    // every block of a floor is one of the above, and every wall of the
    // upper floor is in one
    for (size_t f = 0; f < floors.size(); ++f)
    {
        std::vector<std::string> found;
        TWalls held;
        for (TblockPolygon* b : Children<TblockPolygon>(*floors[f]))
        {
            found.push_back(b->GetLabel());
            const TWalls walls = wallsOf(*b);
            held.insert(walls.begin(), walls.end());
        }
        std::sort(found.begin(), found.end());
        std::sort(labels[f].begin(), labels[f].end());
        EXPECT_EQ(found, labels[f]) << floors[f]->Ident();
        for (TWall* wall : Children<TWall>(*floors[f]))
            EXPECT_EQ(held.count(wall->Ident()), 1u) << wall->Ident();
    }

    // A wall joins one block of each role class of the blocks' groups: the
    // delivery batch's block ("Außenwände EG", its group with the batch's
    // role) takes the outer walls whatever the plain blocks (groups without
    // a role) take, so W2 and W3 are in "Block 1" as well. No wall is in two
    // blocks of one role class.
    std::map<std::string, std::vector<const TClassInfo*>> classesOf;
    for (TFloor* floor : floors)
        for (TblockPolygon* b : Children<TblockPolygon>(*floor))
            for (const std::string& wall : wallsOf(*b))
                classesOf[wall].push_back(b->GetRole() ? &b->GetRole()->ClassType() : nullptr);
    TWalls twice;
    for (auto& [wall, classes] : classesOf)
    {
        if (classes.size() > 1)
            twice.insert(wall);
        std::sort(classes.begin(), classes.end());
        EXPECT_EQ(std::adjacent_find(classes.begin(), classes.end()), classes.end()) << wall;
    }
    EXPECT_EQ(twice, (TWalls{"W2", "W3"}));

    // and the groups the blocks stand for (the ground floor's outer walls'
    // delivery batch among them) go out with those walls only
    auto* table = dynamic_cast<TgrpGroupTable*>(model->GetGroupTable());
    ASSERT_NE(table, nullptr);
    for (const auto& [group, walls] : std::map<std::string, TWalls>{
             {"Außen EG", cases[0].Walls}, {"Außen OG", cases[4].Walls}, {"Innen OG", cases[5].Walls}})
    {
        TgrpGroup* g = table->FindGroup(group);
        ASSERT_NE(g, nullptr) << group;
        TWalls members;
        for (int i = 0; i < g->GetMemberCount(); ++i)
            if (auto* wall = dynamic_cast<TWall*>(g->GetMember(i)))
                members.insert(wall->Ident());
        EXPECT_EQ(members, walls) << group;
    }
    TSYApp::Instance().RemoveDocument(document);
}

TEST_F(SamplesTest, HouseCarriesAPaperPlanOfItsGroundFloorAndAModelPlanOfItsSite)
{
    const std::string& file = WrittenHouse(false);
    TOpened opened = Open(file);
    auto* model = dynamic_cast<TModel*>(opened.Root);
    ASSERT_NE(model, nullptr);
    std::vector<TSite*> sites = Children<TSite>(*model);
    ASSERT_EQ(sites.size(), 1u);
    std::vector<TFloor*> floors = Children<TFloor>(*sites[0]);
    ASSERT_FALSE(floors.empty());
    std::vector<TpsPlan*> plans = Children<TpsPlan>(*floors[0]);
    ASSERT_EQ(plans.size(), 1u);
    TpsPlan& plan = *plans[0];
    EXPECT_EQ(plan.Name, TSampleFacts::PaperPlanName);
    EXPECT_EQ(plan.Number, 1);
    EXPECT_TRUE(plan.IsPaperPlan());
    EXPECT_DOUBLE_EQ(plan.Page().Width(), 0.42);
    EXPECT_DOUBLE_EQ(plan.Page().Height(), 0.297);
    std::vector<TpsFrame*> frames = Children<TpsFrame>(plan);
    ASSERT_EQ(frames.size(), 1u);
    std::unique_ptr<TgeoBoundingBox2D> content = plan.GetContentBox();
    EXPECT_DOUBLE_EQ(content->MinX, 0.025);
    EXPECT_DOUBLE_EQ(content->MaxY, 0.275);

    const size_t walls = Children<TWall>(*floors[0]).size();
    TpsView* view = nullptr;
    TpsBlockView* blockView = nullptr;
    for (TpsView* v : Children<TpsView>(plan))
    {
        if (auto* b = dynamic_cast<TpsBlockView*>(v))
            blockView = b;
        else
            view = v;
    }
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->PainterKey(), "~.Floor");
    EXPECT_NEAR(view->Transformation().GetScale(), 0.01, 1e-12);
    ASSERT_EQ(static_cast<size_t>(view->References().Count()), walls);
    for (int i = 0; i < view->References().Count(); ++i)
    {
        EXPECT_TRUE(dynamic_cast<TWall*>(view->References().GetRef(i)->GetObject())) << i;
        EXPECT_EQ(view->References().GetRef(i)->GetView(), view);
    }
    ASSERT_NE(blockView, nullptr);
    ASSERT_NE(blockView->GetBlockRef(), nullptr);
    EXPECT_NE(blockView->GetBlockRef()->GetBlock(), nullptr);

    // the sheet's title block stands in the frame's lower right corner,
    // clear of the floor's view, and names the project, the plan, its scale
    // and its sheet
    std::vector<TmodBlock2D*> titles = Children<TmodBlock2D>(plan);
    ASSERT_EQ(titles.size(), 1u);
    TmodBlock2D& title = *titles[0];
    EXPECT_EQ(title.Name, TSampleFacts::TitleBlockName);
    std::set<std::string> texts;
    TgeoBoundingBox2D box;
    for (int i = 0; i < title.FigureCount(); ++i)
    {
        if (auto* text = dynamic_cast<TmodText2D*>(title.GetFigures().GetItem(i)))
            texts.insert(text->Text);
        if (auto* outline = dynamic_cast<TmodPolyline2D*>(title.GetFigures().GetItem(i)))
            for (int k = 0; k < outline->GetPolygon().GetCount(); ++k)
                box.IncludePoint(*outline->GetPolygon().GetPoint(k));
    }
    EXPECT_NEAR(box.MaxX, content->MaxX, 1e-9);
    EXPECT_NEAR(box.MaxY, content->MaxY, 1e-9);
    EXPECT_NEAR(box.MaxX - box.MinX, TSampleFacts::TitleBlockWidth, 1e-9);
    EXPECT_NEAR(box.MaxY - box.MinY, TSampleFacts::TitleBlockHeight, 1e-9);
    TgeoBoundingBox2D floorOnSheet;
    view->AddBounds(floorOnSheet);
    EXPECT_TRUE(floorOnSheet.MaxY < box.MinY || floorOnSheet.MaxX < box.MinX);
    EXPECT_EQ(texts, (std::set<std::string>{std::string("Projekt ") + TSampleFacts::ProjectNo,
                                            TSampleFacts::PaperPlanName,
                                            std::string("Maßstab ") + TSampleFacts::PaperPlanScale,
                                            TSampleFacts::PaperPlanSheet}));
    // the scale it names is the floor view's
    EXPECT_NEAR(view->Transformation().GetScale(), ParseScale(TSampleFacts::PaperPlanScale), 1e-12);

    // the site plan shows the ground floor's walls where they stand
    std::vector<TpsPlan*> sitePlans = Children<TpsPlan>(*sites[0]);
    ASSERT_EQ(sitePlans.size(), 1u);
    EXPECT_EQ(sitePlans[0]->Name, TSampleFacts::SitePlanName);
    EXPECT_EQ(sitePlans[0]->Kind, pskModelPlan);
    std::vector<TpsView*> siteViews = Children<TpsView>(*sitePlans[0]);
    ASSERT_EQ(siteViews.size(), 1u);
    EXPECT_EQ(siteViews[0]->PainterKey(), "~.Floor");
    EXPECT_NEAR(siteViews[0]->Transformation().GetScale(), 1.0, 1e-12);
    ASSERT_EQ(static_cast<size_t>(siteViews[0]->References().Count()), walls);
    for (int i = 0; i < siteViews[0]->References().Count(); ++i)
        EXPECT_TRUE(dynamic_cast<TWall*>(siteViews[0]->References().GetRef(i)->GetObject())) << i;
}

// A segment as the dump compares it: role, bounds in wall coordinates, label.
std::string SegmentKey(TsgmSegment& segment)
{
    TsgmRole* role = segment.GetRole();
    if (!role)
        return "no role";
    std::string name;
    role->GetTypeName(name);
    return name + " " + std::to_string(Mm(role->Left())) + "," + std::to_string(Mm(role->Bottom())) + "," +
           std::to_string(Mm(role->Right())) + "," + std::to_string(Mm(role->Top()));
}

std::vector<std::string> SegmentKeys(TWall& wall)
{
    std::vector<std::string> keys;
    for (TsgmSegment* s : Children<TsgmSegment>(wall))
        keys.push_back(SegmentKey(*s));
    return keys;
}

// The clipboard store beside the model: the folder "Standard" with a floor
// group holding a whole copy of W11, its subfolder with a wall group holding
// the window F4 and its lintel; the copies are detached and the house's own
// objects are neither moved nor left selected.
TEST_F(SamplesTest, HouseCarriesAClipboardStoreBesideItsModel)
{
    for (bool viewer : {false, true})
    {
        SCOPED_TRACE(viewer ? "viewer file" : "model file");
        TOpened opened = Open(WrittenHouse(viewer));
        TModel* model =
            viewer ? dynamic_cast<TViewerFile*>(opened.Root)->GetModel() : dynamic_cast<TModel*>(opened.Root);
        ASSERT_NE(model, nullptr);
        std::vector<TclpFolder*> folders;
        for (const auto& o : opened.Owned)
            if (auto* f = dynamic_cast<TclpFolder*>(o.get()))
                folders.push_back(f);
        ASSERT_EQ(folders.size(), 1u) << "one top folder, its subfolder held by it";
        TclpFolder& standard = *folders[0];
        EXPECT_EQ(standard.Name, TSampleFacts::ClipFolderName);
        EXPECT_EQ(standard.GetParent(), nullptr);
        ASSERT_EQ(standard.GroupCount(), 1);
        ASSERT_EQ(standard.FolderCount(), 1);

        TFloor* ground = Children<TFloor>(*Children<TSite>(*model).at(0)).at(0);
        std::map<std::string, TWall*> walls;
        for (TWall* w : Children<TWall>(*ground))
            walls[w->Ident()] = w;
        ASSERT_EQ(walls.size(), static_cast<size_t>(TSampleFacts::HouseWallsPerFloor[0]));

        TclpGroup& floorGroup = *standard.Groups(0);
        EXPECT_EQ(&floorGroup.ClassType(), &TclpFloorGroup::StaticClass());
        EXPECT_EQ(floorGroup.Name, TSampleFacts::ClipFloorGroupName);
        EXPECT_EQ(floorGroup.ViewKey, "~.Floor");
        EXPECT_TRUE(floorGroup.FlipY);
        EXPECT_DOUBLE_EQ(floorGroup.BasePoint.X, 0);
        EXPECT_DOUBLE_EQ(floorGroup.BasePoint.Y, 9);
        ASSERT_EQ(floorGroup.Objects.Count(), 1);
        auto* copy = dynamic_cast<TWall*>(floorGroup.Objects.Items(0)->GetModelObject());
        ASSERT_NE(copy, nullptr);
        TWall* original = walls.at(TSampleFacts::ClipFloorGroupWall);
        EXPECT_NE(copy, original);
        EXPECT_EQ(copy->Ident(), original->Ident());
        EXPECT_EQ(copy->GetOwner(), nullptr);
        EXPECT_EQ(copy->Holder(), nullptr);
        EXPECT_DOUBLE_EQ(copy->GetShell()->GetThickness(), original->GetShell()->GetThickness());
        EXPECT_EQ(copy->GetLayers().Count(), TSampleFacts::LayersFor(copy->GetShell()->GetHeight()));
        // the whole fill came along, segment for segment
        EXPECT_GT(Roles<TsgmBrick>(*copy).size(), 10u);
        EXPECT_EQ(SegmentKeys(*copy), SegmentKeys(*original));
        EXPECT_FALSE(original->IsSelected());

        TclpFolder& openings = *standard.Folders(0);
        EXPECT_EQ(openings.Name, TSampleFacts::ClipSubfolderName);
        EXPECT_EQ(openings.GetParent(), &standard);
        EXPECT_EQ(openings.FolderCount(), 0);
        ASSERT_EQ(openings.GroupCount(), 1);
        TclpGroup& wallGroup = *openings.Groups(0);
        EXPECT_EQ(&wallGroup.ClassType(), &TclpWallGroup::StaticClass());
        EXPECT_EQ(wallGroup.Name, TSampleFacts::ClipWallGroupName);
        EXPECT_EQ(wallGroup.ViewKey, "~.Elevation");
        EXPECT_FALSE(wallGroup.FlipY);
        EXPECT_DOUBLE_EQ(wallGroup.BasePoint.X, 2.25);
        EXPECT_DOUBLE_EQ(wallGroup.BasePoint.Y, TSampleFacts::SillHeight);
        ASSERT_EQ(wallGroup.Objects.Count(), TSampleFacts::ClipWallGroupObjects);
        // the copies match the window and lintel still standing in W2
        std::vector<std::string> copied, standing;
        for (int i = 0; i < wallGroup.Objects.Count(); ++i)
        {
            auto* segment = dynamic_cast<TsgmSegment*>(wallGroup.Objects.Items(i)->GetModelObject());
            ASSERT_NE(segment, nullptr) << i;
            EXPECT_EQ(segment->GetOwner(), nullptr);
            copied.push_back(SegmentKey(*segment));
        }
        for (TsgmSegment* s : Children<TsgmSegment>(*walls.at("W2")))
        {
            EXPECT_FALSE(s->IsSelected());
            if (auto* o = dynamic_cast<TsgmOpening*>(s->GetRole());
                o && o->Label == TSampleFacts::ClipWallGroupOpening)
                standing.push_back(SegmentKey(*s));
            if (auto* l = dynamic_cast<TsgmLintel*>(s->GetRole());
                l && l->Label == std::string("S ") + TSampleFacts::ClipWallGroupOpening)
                standing.push_back(SegmentKey(*s));
        }
        EXPECT_EQ(copied, standing);
        EXPECT_EQ(copied.size(), 2u);
    }
}

TEST_F(SamplesTest, ViewerHouseCarriesItsAdditionalData)
{
    const std::string& written = WrittenHouse(true);
    TOpened opened = Open(written);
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
    // each brick with its data sheet: the quality texts of the overviews
    // and the cut lists' titles read strength and density
    for (const auto& [id, sheet] : {std::pair{"PZ 36,5", TSampleFacts::OuterBrick},
                                    {"PZ 17,5", TSampleFacts::InnerBrick},
                                    {"KS Ausgleich 36,5", TSampleFacts::OuterLevellingBrick},
                                    {"KS Ausgleich 17,5", TSampleFacts::InnerLevellingBrick}})
    {
        SCOPED_TRACE(id);
        TMaterial* material = db->FindMaterial(id);
        ASSERT_NE(material, nullptr);
        EXPECT_GT(material->CompStrength, 0);
        EXPECT_EQ(material->CompStrength, sheet.CompStrength);
        EXPECT_EQ(material->RawDensity, sheet.RawDensity);
        EXPECT_EQ(material->Weight, sheet.Weight);
        EXPECT_EQ(material->ItemNo, sheet.ItemNo);
        EXPECT_EQ(material->QtyPerUnit, sheet.QtyPerUnit);
        // a piece weighs what its volume of that density weighs
        EXPECT_NEAR(material->Weight, material->GetVolume() * material->RawDensity * 1000, 0.5);
    }
    // The levelling brick was 175 mm wide and 125 mm high under the 105 mm
    // levelling course of the 365 mm walls too, so the wall plans counted one
    // row of pieces where the wall needs two: each wall's levelling brick is
    // as wide as the wall and as high as its levelling course.
    for (double thickness : {0.365, 0.175})
    {
        TMaterial* levelling = db->FindMaterial(TSampleFacts::LevellingKey(thickness));
        ASSERT_NE(levelling, nullptr);
        EXPECT_NEAR(levelling->GetThickness(), thickness, 1e-9);
        EXPECT_NEAR(levelling->GetHeight(), TSampleFacts::LevellingHeight - TSampleFacts::LevellingJoint,
                    1e-9);
    }
    // the system's engine settings come back with their group flags
    TRBEngineOptions* engine = FindRBEngineOptions(db->FindSystem("Planziegel"));
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(engine->GroupFlags, pqtGroupsOfReadOptions);
    EXPECT_TRUE(engine->GetOverrideButtJoints());
    EXPECT_DOUBLE_EQ(engine->GetButtJoint(), 0.01);
    EXPECT_DOUBLE_EQ(engine->GetHeightTolerance(), 0.002);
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
    std::ifstream in(written, std::ios::binary);
    std::vector<uint8_t> raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ExpectStreamIsClosed(raw, Decoded(written));
}

// The length of a brick of the scaled sample along its wall, in mm, as the
// house lays them: 36,5 cm bricks with their short side along the wall.
long ScaledModule(TWall& wall)
{
    const long thickness = Mm(wall.GetShell()->GetThickness());
    return thickness == 365 ? 250 : thickness == 175 ? 500 : 0;
}

TEST_F(SamplesTest, ScaledSampleHoldsTheAskedWallsAndBricks)
{
    struct Case
    {
        int Walls, Bricks;
    };
    for (Case c : {Case{0, 0}, Case{1, 0}, Case{37, 0}, Case{0, 50}, Case{3, 1}, Case{2, 9}, Case{2, 10},
                   Case{2, 11}, Case{3, 100}, Case{1, 1000}})
    {
        const int walls = c.Walls;
        SCOPED_TRACE(std::to_string(walls) + " x " + std::to_string(c.Bricks));
        TSampleOptions options;
        options.Kind = TSampleKind::Scaled;
        options.Walls = walls;
        options.BricksPerWall = c.Bricks;
        WriteSampleFile(File, options, Hierarchy);
        TOpened opened = Open(File);
        auto* model = dynamic_cast<TModel*>(opened.Root);
        ASSERT_NE(model, nullptr);
        auto sites = Children<TSite>(*model);
        ASSERT_EQ(sites.size(), 1u);
        auto floors = Children<TFloor>(*sites[0]);
        ASSERT_EQ(floors.size(), 1u);
        auto read = Children<TWall>(*floors[0]);
        ASSERT_EQ(static_cast<int>(read.size()), walls);
        // every two walls meet in a corner
        EXPECT_EQ(static_cast<int>(Children<TrelWallEndJoint>(*floors[0]).size()), walls / 2);
        for (TWall* w : read)
        {
            EXPECT_EQ(w->GetLayers().Count(), TSampleFacts::LayersFor(w->GetShell()->GetHeight()));
            // the wall as joined: its elevation
            TgeoBoundingBox2D elevation;
            elevation.IncludePolygon(w->GetShell()->ElevationOutline());
            const double length = elevation.GetWidth();
            // a wall has its window where it reaches half a brick past the
            // lintel; without bricks, every wall has it
            const long lintelEnd = Mm(TSampleFacts::ScaledWindowAt + TSampleFacts::ScaledWindowWidth +
                                      TSampleFacts::LintelBearing);
            const bool windowed = c.Bricks <= 0 || Mm(length) >= lintelEnd + ScaledModule(*w) / 2;
            ASSERT_EQ(Roles<TsgmOpening>(*w).size(), windowed ? 1u : 0u) << "a wall " << length << " m long";
            ASSERT_EQ(Roles<TsgmLintel>(*w).size(), windowed ? 1u : 0u);
            std::vector<const TsgmRole*> holes;
            if (windowed)
            {
                const TsgmOpening* window = Roles<TsgmOpening>(*w)[0];
                const TsgmLintel* lintel = Roles<TsgmLintel>(*w)[0];
                EXPECT_EQ(Mm(lintel->Bottom()), Mm(window->Top())) << "the lintel sits on the window";
                EXPECT_LT(Mm(lintel->Left()), Mm(window->Left()));
                EXPECT_GT(Mm(lintel->Right()), Mm(window->Right()));
                holes = {window, lintel};
            }
            if (c.Bricks > 0)
            {
                std::set<std::string> bands;
                for (TsgmLayer* layer : Roles<TsgmLayer>(*w))
                    bands.insert(layer->Label);
                for (TsgmBrickedLayer* layer : Roles<TsgmBrickedLayer>(*w))
                    bands.insert(layer->Label);
                EXPECT_EQ(bands, (std::set<std::string>{"Ausgleich", "Ringbalken"}));
            }
            // as many bricks as asked, or the next count whole bricks make:
            // lengthening a wall by half a brick adds a brick to every
            // other course, at most one to every course
            auto bricks = Roles<TsgmBrick>(*w);
            const int courseCount = TSampleFacts::CoursesFor(TSampleFacts::ScaledWallHeight);
            if (c.Bricks <= 0)
                ASSERT_TRUE(bricks.empty());
            else
            {
                ASSERT_GE(static_cast<int>(bricks.size()), c.Bricks);
                ASSERT_LT(static_cast<int>(bricks.size()), c.Bricks + courseCount);
            }
            auto courses = ExpectBond(*w, bricks, length);
            for (TsgmBrick* b : bricks)
            {
                EXPECT_LE(Mm(b->Top()), Mm(TSampleFacts::ScaledWallHeight))
                    << "the bricks stay inside the wall";
                for (const TsgmRole* hole : holes)
                {
                    const bool apart = b->Right() <= hole->Left() + 1e-6 ||
                                       b->Left() >= hole->Right() - 1e-6 ||
                                       b->Top() <= hole->Bottom() + 1e-6 || b->Bottom() >= hole->Top() - 1e-6;
                    EXPECT_TRUE(apart)
                        << "a brick in the window or its lintel at x=" << b->Left() << ", y=" << b->Bottom();
                }
            }
            // every course is laid, each from one end of the wall to the other
            if (c.Bricks > 0)
            {
                EXPECT_EQ(static_cast<int>(courses.size()), courseCount);
                for (const auto& [bottom, row] : courses)
                {
                    EXPECT_EQ(row.front().first, 0) << "the course at " << bottom;
                    EXPECT_EQ(row.back().second, Mm(length)) << "the course at " << bottom;
                }
            }
        }
        if (walls)
        {
            EXPECT_EQ(read.back()->Ident(), "W" + std::to_string(walls));
        }
    }
}

// The scaled sample laid its corners in rows of five, so that a large floor
// was a strip a few metres wide and more than a kilometre long: at the
// opening zoom every wall was a fraction of a pixel.
TEST_F(SamplesTest, ScaledFloorIsAboutAsWideAsDeepAndItsWallsStandApart)
{
    struct Case
    {
        int Walls, Bricks;
    };
    for (Case c : {Case{60, 20}, Case{401, 2}, Case{2000, 0}})
    {
        SCOPED_TRACE(std::to_string(c.Walls) + " x " + std::to_string(c.Bricks));
        TSampleOptions options;
        options.Kind = TSampleKind::Scaled;
        options.Walls = c.Walls;
        options.BricksPerWall = c.Bricks;
        std::unique_ptr<TModel> model = BuildSampleModel(options);
        const std::vector<TWall*> walls = Children<TWall>(*Children<TFloor>(*Children<TSite>(*model)[0])[0]);
        ASSERT_EQ(static_cast<int>(walls.size()), c.Walls);
        TgeoBoundingBox2D floor;
        std::vector<TgeoBoundingBox2D> boxes(walls.size());
        for (size_t i = 0; i < walls.size(); ++i)
        {
            boxes[i].IncludePolygon(walls[i]->GetShell()->GetFaces().GetOutline());
            floor.IncludePolygon(walls[i]->GetShell()->GetFaces().GetOutline());
        }
        const double aspect = floor.GetWidth() / floor.GetHeight();
        EXPECT_GT(aspect, 1 / 1.5) << floor.GetWidth() << " m wide, " << floor.GetHeight() << " m deep";
        EXPECT_LT(aspect, 1.5) << floor.GetWidth() << " m wide, " << floor.GetHeight() << " m deep";
        // the two walls of a corner meet; the corners keep a metre apart
        // (at least half of it is looked for), pairs found along x
        std::vector<size_t> order(walls.size());
        std::iota(order.begin(), order.end(), size_t{0});
        std::sort(order.begin(), order.end(),
                  [&](size_t a, size_t b) { return boxes[a].MinX < boxes[b].MinX; });
        int corners = 0;
        for (size_t i = 0; i < order.size(); ++i)
            for (size_t j = i + 1; j < order.size() && boxes[order[j]].MinX < boxes[order[i]].MaxX + 0.5; ++j)
            {
                const TgeoBoundingBox2D &a = boxes[order[i]], &b = boxes[order[j]];
                if (order[i] / 2 == order[j] / 2)
                    ++corners;
                else
                    EXPECT_TRUE(a.MaxY + 0.5 <= b.MinY || b.MaxY + 0.5 <= a.MinY)
                        << walls[order[i]]->Ident() << " and " << walls[order[j]]->Ident();
            }
        EXPECT_EQ(corners, c.Walls / 2);
    }
}

// The scaled sample's bricks are the house's: none longer than a brick of
// its wall, each whole
// but the first and last of a stretch (at the wall's ends, beside the
// window and its lintel), the stretches of a course parted by nothing but
// the window or its lintel. Every wall, along a row, turned up from its end
// or left alone at the end of an odd count, holds the bricks asked, or the
// fewest above that whole and half bricks make a wall of.
TEST_F(SamplesTest, ScaledSampleLaysWholeBricksAsManyAsAsked)
{
    for (int asked : {9, 40, 200, 2000})
    {
        SCOPED_TRACE(std::to_string(asked) + " bricks");
        TSampleOptions options;
        options.Kind = TSampleKind::Scaled;
        options.Walls = 3;
        options.BricksPerWall = asked;
        std::unique_ptr<TModel> model = BuildSampleModel(options);
        const std::vector<TWall*> walls = Children<TWall>(*Children<TFloor>(*Children<TSite>(*model)[0])[0]);
        ASSERT_EQ(walls.size(), 3u);
        bool windowed = false;
        for (TWall* w : walls)
        {
            SCOPED_TRACE(w->Ident());
            const long module = ScaledModule(*w);
            ASSERT_GT(module, 0) << "a wall of an unplanned thickness";
            const std::vector<TsgmBrick*> bricks = Roles<TsgmBrick>(*w);
            // whole and half bricks lengthen a wall by a brick in every
            // other course at a time: at least as many as asked, fewer than
            // a course more than that
            const int courseCount = TSampleFacts::CoursesFor(TSampleFacts::ScaledWallHeight);
            EXPECT_GE(static_cast<int>(bricks.size()), asked);
            EXPECT_LT(static_cast<int>(bricks.size()), asked + courseCount);
            std::map<long, std::vector<std::pair<long, long>>> courses;
            for (TsgmBrick* b : bricks)
            {
                EXPECT_LE(Mm(b->GetWidth()), module) << "a brick at x=" << b->Left() << ", y=" << b->Bottom();
                courses[Mm(b->Bottom())].emplace_back(Mm(b->Left()), Mm(b->Right()));
            }
            std::vector<TsgmSolid*> holes;
            for (TsgmOpening* o : Roles<TsgmOpening>(*w))
                holes.push_back(o);
            for (TsgmLintel* l : Roles<TsgmLintel>(*w))
                holes.push_back(l);
            windowed = windowed || !holes.empty();
            // the hole that parts the course at bottom from left to right
            auto parts = [&](long bottom, long left, long right)
            {
                return std::any_of(holes.begin(), holes.end(),
                                   [&](TsgmSolid* h)
                                   {
                                       return Mm(h->Bottom()) <= bottom && Mm(h->Top()) > bottom &&
                                              Mm(h->Left()) == left && Mm(h->Right()) == right;
                                   });
            };
            for (auto& [bottom, row] : courses)
            {
                std::sort(row.begin(), row.end());
                for (size_t i = 1; i < row.size(); ++i)
                    if (row[i].first != row[i - 1].second)
                    {
                        EXPECT_TRUE(parts(bottom, row[i - 1].second, row[i].first))
                            << "a gap from " << row[i - 1].second << " to " << row[i].first
                            << " in the course at " << bottom;
                    }
                for (size_t i = 1; i + 1 < row.size(); ++i)
                    if (row[i - 1].second == row[i].first && row[i].second == row[i + 1].first)
                    {
                        EXPECT_EQ(row[i].second - row[i].first, module)
                            << "a cut brick inside the course at " << bottom << ", x=" << row[i].first;
                    }
            }
        }
        EXPECT_EQ(windowed, asked >= 200) << "the walls of 200 bricks and more have their window, shorter "
                                             "ones are too short for it";
    }
}

// The model dump opens the written house the way the viewer opens it and
// lists every segment with its role: as many of each role as the reader
// builds, and every model object counted.
TEST_F(SamplesTest, ModelDumpListsEverySegmentOfTheHouse)
{
    for (bool viewer : {false, true})
    {
        SCOPED_TRACE(viewer ? "viewer file" : "model file");
        const TProgramRun& house = ProgramHouse(viewer);
        ASSERT_EQ(house.Code, 0);
        const TProgramRun& dump = ProgramHouseDump(viewer);
        ASSERT_EQ(dump.Code, 0);
        std::map<std::string, int> dumped;
        int lines = 0, objects = -1;
        {
            std::istringstream in(dump.Output);
            // the model's tree ends at the next line of depth 0: the copies
            // in the clipboard store beside it are no part of the house
            bool inModel = true;
            for (std::string line; std::getline(in, line);)
            {
                if (line.rfind("objects=", 0) == 0)
                {
                    objects = std::atoi(line.c_str() + 8);
                    continue;
                }
                if (lines > 0 && !line.empty() && line[0] != ' ')
                    inModel = false;
                ++lines;
                const size_t at = line.find(" role=");
                if (inModel && at != std::string::npos)
                    ++dumped[line.substr(at + 6, line.find(' ', at + 6) - at - 6)];
            }
        }
        EXPECT_EQ(objects, lines);

        TOpened opened = Open(house.Path);
        TModel* model = dynamic_cast<TModel*>(opened.Root);
        if (auto* file = dynamic_cast<TViewerFile*>(opened.Root))
            model = file->GetModel();
        ASSERT_NE(model, nullptr);
        std::map<std::string, int> read;
        for (TSite* site : Children<TSite>(*model))
            for (TFloor* floor : Children<TFloor>(*site))
                for (TWall* wall : Children<TWall>(*floor))
                    for (TsgmSegment* segment : Children<TsgmSegment>(*wall))
                    {
                        std::string name;
                        segment->GetRole()->GetTypeName(name);
                        ++read[name];
                    }
        EXPECT_EQ(dumped, read);
        for (const char* role :
             {"brick", "opening", "lintel", "rollershutter", "slot", "layer", "specialpart", "brickedarea"})
            EXPECT_GT(dumped[role], 0) << role;
    }
}

// The house's drawing figures come back from the file as they were made,
// and the model dump lists each with its layer.
TEST_F(SamplesTest, HouseDrawingFiguresReadBackAndAreDumped)
{
    const TProgramRun& house = ProgramHouse(false);
    ASSERT_EQ(house.Code, 0);
    const TProgramRun& dump = ProgramHouseDump(false);
    ASSERT_EQ(dump.Code, 0);
    std::map<std::string, int> dumped;
    {
        std::istringstream in(dump.Output);
        for (std::string line; std::getline(in, line);)
        {
            const size_t name = line.find_first_not_of(' ');
            const std::string cls = line.substr(name, line.find(' ', name) - name);
            const size_t layer = line.find(" layer=");
            const size_t overlay = line.find(" name=");
            if (layer != std::string::npos)
                ++dumped[cls + line.substr(layer)];
            else if (cls == "TfigOverlay" && overlay != std::string::npos)
                ++dumped[cls + line.substr(overlay)];
            else if (cls.rfind("Tfig", 0) == 0)
                ++dumped[cls];
        }
    }
    const std::map<std::string, int> expect = {
        {"TmodLine2D layer=Linien", TDrawingFigureFacts::Lines},
        {"TmodPoint2D layer=Punkte", 1},
        {"TmodPolyline2D layer=Polylinien", 1},
        {"TmodCircle2D layer=Kreise", 1},
        {"TmodArc2D layer=Kreisbögen", 1},
        {"TmodDimLine2D layer=Bemaßungen", 1},
        {"TmodAngleDim2D layer=Winkelbemaßungen", 1},
        {"TmodSplitter2D layer=Ansichtstrennlinien", 1},
        {"TfigCircle", 1},
        {"TfigRectangle", 1},
        {"TfigPolygon", 1},
        {"TfigOverlay name=Bestand layers=2 entities=7", 1},
    };
    for (const auto& [key, count] : expect)
        EXPECT_EQ(dumped[key], count) << key;

    TOpened opened = Open(house.Path);
    auto* model = dynamic_cast<TModel*>(opened.Root);
    ASSERT_NE(model, nullptr);
    TFloor* ground = nullptr;
    for (TSite* site : Children<TSite>(*model))
        for (TFloor* floor : Children<TFloor>(*site))
            if (!ground)
                ground = floor;
    ASSERT_NE(ground, nullptr);
    std::vector<TmodLine2D*> lines = Children<TmodLine2D>(*ground);
    ASSERT_EQ(static_cast<int>(lines.size()), TDrawingFigureFacts::Lines);
    EXPECT_EQ(lines[0]->EndArrow, TDrawingFigureFacts::ArrowName);
    EXPECT_DOUBLE_EQ(lines[0]->GetLine().P2.X, 12.5);
    EXPECT_EQ(lines[1]->StartArrow, TDrawingFigureFacts::ArrowName);
    EXPECT_EQ(lines[1]->EndArrow, "");
    // each line ends in the open corner of the L: none runs on past the
    // house across the sheet
    for (TmodLine2D* line : lines)
    {
        EXPECT_EQ(line->GetKind(), TmodLine2D::lkSegment);
        for (const TgeoPoint2D& p : {line->GetLine().P1, line->GetLine().P2})
            EXPECT_TRUE(p.X > 8 && p.X < 14 && p.Y > 6 && p.Y < 12) << p.X << ", " << p.Y;
    }
    auto polylines = Children<TmodPolyline2D>(*ground);
    ASSERT_EQ(polylines.size(), 1u);
    EXPECT_EQ(polylines[0]->GetVertexCount(), TDrawingFigureFacts::PolylineVertices);
    EXPECT_EQ(polylines[0]->ArrowMode, TmodPolyline2D::amEnds);
    auto dimensions = Children<TmodDimLine2D>(*ground);
    ASSERT_EQ(dimensions.size(), 1u);
    EXPECT_EQ(dimensions[0]->GetPoints().GetCount(), TDrawingFigureFacts::DimensionPoints);
    auto angles = Children<TmodAngleDim2D>(*ground);
    ASSERT_EQ(angles.size(), 1u);
    EXPECT_DOUBLE_EQ(angles[0]->Radius, 0.8);
    auto splitters = Children<TmodSplitter2D>(*ground);
    ASSERT_EQ(splitters.size(), 1u);
    EXPECT_TRUE(splitters[0]->Horizontal);
    auto arcs = Children<TmodArc2D>(*ground);
    ASSERT_EQ(arcs.size(), 1u);
    EXPECT_NEAR(arcs[0]->GetArc().GetEndAngle(), M_PI, 1e-12);
    auto rectangles = Children<TfigRectangle>(*ground);
    ASSERT_EQ(rectangles.size(), 1u);
    EXPECT_NEAR(rectangles[0]->GetPlacement().GetAngle(), 0.1, 1e-12);
    auto polygons = Children<TfigPolygon>(*ground);
    ASSERT_EQ(polygons.size(), 1u);
    EXPECT_EQ(polygons[0]->ArrowKind, 3);
    EXPECT_EQ(polygons[0]->LayerCode, 8);
    EXPECT_FALSE(polygons[0]->ArrowsFromDepiction);
    EXPECT_EQ(Children<figCircles::TfigCircle>(*ground).size(), 1u);

    auto overlays = Children<TfigOverlay>(*ground);
    ASSERT_EQ(overlays.size(), 1u);
    TfigOverlay& overlay = *overlays[0];
    EXPECT_EQ(overlay.Name, TDrawingFigureFacts::OverlayName);
    EXPECT_EQ(overlay.OriginText, "Vermessung 2025");
    ASSERT_EQ(overlay.GetGroups().Count(), TDrawingFigureFacts::OverlayLayers);
    EXPECT_EQ(overlay.GetGroups().EntityCount(), TDrawingFigureFacts::OverlayEntities);
    std::set<std::string> codes;
    for (int g = 0; g < overlay.GetGroups().Count(); ++g)
    {
        const TfigEntityList& entities = overlay.GetGroups().Items(g)->Entities;
        for (int e = 0; e < entities.Count(); ++e)
            codes.insert(TfigEntityClasses::Instance().GetCode(entities.Items(e)->ClassType()));
    }
    EXPECT_EQ(codes, (std::set<std::string>{"PNT", "LNE", "PLY", "CRC", "ARC", "DIM", "TXT"}));
    EXPECT_TRUE(IsValidOverlay(overlay));
    // placed at the east end of the open corner
    EXPECT_NEAR(overlay.GetOrigin().X, 12.9, 1e-9);
    EXPECT_LE(overlay.GetBounds().MaxX + overlay.GetPlacement().GetElement(0, 2), 14.0);
}

TEST(SampleProgram, SameArgumentsGiveTheSameBytes)
{
    // Benchmarks compare runs on files made at different times.
    const std::string dir = "/tmp/sy-sample-prog-" + std::to_string(getpid());
    std::filesystem::create_directories(dir);
    auto make = [&](const std::string& args, const std::string& out)
    {
        const std::string cmd = SyBinDir() + "/sy-makesample " + args + " " + dir + "/" + out;
        return std::system(cmd.c_str());
    };
    auto bytes = [&](const std::string& out)
    {
        std::ifstream in(dir + "/" + out, std::ios::binary);
        return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    // the houses the other tests read are the first runs
    for (bool viewer : {false, true})
    {
        const char* args = viewer ? "house --viewer" : "house";
        SCOPED_TRACE(args);
        ASSERT_EQ(ProgramHouse(viewer).Code, 0);
        ASSERT_EQ(make(args, "b"), 0);
        EXPECT_FALSE(HouseFileBytes(ProgramHouse(viewer).Path).empty());
        EXPECT_EQ(HouseFileBytes(ProgramHouse(viewer).Path), bytes("b"));
    }
    for (const char* args : {"scaled --walls 12", "scaled --walls 3 --bricks-per-wall 40"})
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
        {{"scaled", "--walls", "7", "--bricks-per-wall", "9", "s.SYM"},
         true,
         TSampleKind::Scaled,
         false,
         7,
         9,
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
