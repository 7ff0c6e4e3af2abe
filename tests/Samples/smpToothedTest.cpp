// The toothed sample: walls that meet only in interlocked joints, with
// dimension chains over their toothing, built in the test and written by the
// generator program, then opened as the program opens a file.

#include "Samples/smpToothed.h"
#include "Samples/smpSamples.h"
#include "smpPlanGeometry.h"

#include "App/syApp.h"
#include "Dimensions/dimDimLines.h"
#include "Geometry2D/geoEdgeList2D.h"
#include "Geometry2D/geoInterlocks2D.h"
#include "Geometry2D/geoLine2D.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Geometry2D/geoShells2D.h"
#include "Model/Segments/sgmSolidCuts.h"
#include "Model/modFloor.h"
#include "Model/modSite.h"
#include "Model/modWall.h"
#include "Relations/relPolygons.h"
#include "Root/wModel.h"

#include <gtest/gtest.h>

#include "syMadeSamples.h"
#include "syTestPaths.h"
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace sy::test
{
namespace
{

std::vector<char> Bytes(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::vector<char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TFloor* ToothedFloor(TModel& model)
{
    for (TSite* site : ChildrenOf<TSite>(model))
        for (TFloor* floor : ChildrenOf<TFloor>(*site))
            if (floor->Ident() == TToothedFacts::FloorIdent)
                return floor;
    return nullptr;
}

// What a toothed floor holds and what its toothing gives, as the viewer asks
// for it: every wall's outline with the toothing on either side, the chains
// over the toothing and each wall's mitre lines.
void ExpectToothed(TModel& model)
{
    TFloor* floor = ToothedFloor(model);
    ASSERT_NE(floor, nullptr);
    const std::vector<TWall*> walls = ChildrenOf<TWall>(*floor);
    ASSERT_EQ(static_cast<int>(walls.size()), TToothedFacts::Walls);
    int starts = 0, ends = 0, inner = 0;
    for (TWall* wall : walls)
    {
        SCOPED_TRACE(wall->Ident());
        TgeoInterlockList2D& interlocks = *wall->GetInterlocks();
        int boundaries = 0;
        for (int i = 0; i < interlocks.Count(); ++i)
        {
            const TgeoInterlock2D& interlock = *interlocks.GetInterlock(i);
            starts += interlock.IsStart();
            ends += interlock.IsEnd();
            inner += interlock.IsInner();
            boundaries += interlock.IsInner() ? 2 : 1;
        }
        const int plain = wall->GetShell()->GetFaces().GetOutline().GetCount();
        for (uint8_t side : {0, 1})
        {
            wall->LoadViewSide(side);
            std::unique_ptr<TgeoPolygon2D> outline;
            ASSERT_NO_THROW(outline = wall->GetOutlinePolygon(0x70000000)) << "side " << int(side);
            ASSERT_TRUE(outline);
            // two corners of each tooth on the face the wall is seen from
            EXPECT_EQ(outline->GetCount(), plain + 2 * interlocks.Count()) << "side " << int(side);
        }
        wall->LoadViewSide(0);
        std::unique_ptr<TsgmIntersection> cuts;
        ASSERT_NO_THROW(cuts = std::make_unique<TsgmIntersection>(wall));
        EXPECT_EQ(cuts->InterlockLines->GetCount(), boundaries);
    }
    // each corner toothes the start of one wall and the end of the other,
    // each T the abutting wall's end; the walls that T's and the cross meet
    // run through with inner interlocks
    EXPECT_EQ(starts + ends, 2 * TToothedFacts::Corners + TToothedFacts::Tees);
    EXPECT_EQ(inner, TToothedFacts::Tees + 2 * TToothedFacts::Crosses);

    const std::vector<TDimLine*> chains = ChildrenOf<TDimLine>(*floor);
    ASSERT_EQ(static_cast<int>(chains.size()), TToothedFacts::ToothingChains);
    for (TDimLine* chain : chains)
        for (int i = 0; i < chain->GetPolygons().Count(); ++i)
        {
            TrelPolygon2D& polygon = *chain->GetPolygons().GetItem(i);
            auto* wall = dynamic_cast<TWall*>(polygon.GetSource());
            ASSERT_NE(wall, nullptr);
            SCOPED_TRACE(wall->Ident());
            EXPECT_EQ(polygon.Kind, 0x70000000u);
            const TgeoPolygon2D* measured = nullptr;
            ASSERT_NO_THROW(measured = &polygon.GetPolygon());
            EXPECT_EQ(measured->GetCount(), wall->GetShell()->GetFaces().GetOutline().GetCount() +
                                                2 * wall->GetInterlocks()->Count());
        }
}

// Every start and end interlock threw from its faces, so the toothed
// walls' outlines with the toothing, the chains over them and the walls'
// mitre lines failed.
TEST(ToothedSample, BuiltWallsGiveTheirToothingToOutlinesChainsAndMitreLines)
{
    TSampleOptions options;
    options.Kind = TSampleKind::Toothed;
    std::unique_ptr<TModel> model = BuildSampleModel(options);
    ASSERT_TRUE(model);
    ExpectToothed(*model);
}

TEST(ToothedSample, TheProgramsFileOpensWithItsToothing)
{
    const std::string dir = "/tmp/sy-toothed-" + std::to_string(getpid());
    std::filesystem::create_directories(dir);
    for (const char* args : {"toothed", "toothed --viewer"})
    {
        SCOPED_TRACE(args);
        const TMadeSample& made =
            MadeSample(args, std::string(args).find("viewer") != std::string::npos ? ".SYV" : ".SYM");
        ASSERT_EQ(made.Code, 0) << made.Output;
        const std::string& file = made.File;
        // the same arguments give the same bytes
        const std::string again = dir + "/toothed.again";
        ASSERT_EQ(std::system((SyBinDir() + "/sy-makesample " + args + " " + again).c_str()), 0);
        EXPECT_EQ(Bytes(file), Bytes(again));
        // as the program opens it: the joints are evaluated again
        TModel* model = nullptr;
        TDocument* document = TSYApp::Instance().OpenFile(file, model);
        ASSERT_NE(document, nullptr);
        ASSERT_NE(model, nullptr);
        ExpectToothed(*model);
        TSYApp::Instance().RemoveDocument(document);
    }
    std::filesystem::remove_all(dir);
}

TEST(ToothedSample, CommandLines)
{
    struct Case
    {
        std::vector<std::string> Args;
        bool Ok, Viewer;
    };
    const Case cases[] = {
        {{"toothed", "t.SYM"}, true, false},
        {{"toothed", "--viewer", "t.SYV"}, true, true},
        {{"toothed"}, false, false},
        {{"toothed", "--walls", "3", "t.SYM"}, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Args.back());
        TSampleOptions options;
        std::string out, error;
        ASSERT_EQ(ParseSampleArguments(c.Args, options, out, error), c.Ok) << error;
        if (!c.Ok)
            continue;
        EXPECT_EQ(options.Kind, TSampleKind::Toothed);
        EXPECT_EQ(options.Viewer, c.Viewer);
        EXPECT_EQ(out, c.Args.back());
    }
}

} // namespace
} // namespace sy::test
