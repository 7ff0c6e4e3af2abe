#pragma once
// Sample plan files for tests, benchmarks and the run command, built through
// the model's own classes and written by the real writers: the tree through
// the block-stream writer, then the "ZL" container.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace sy
{

class TFloor;
class TModel;
class TrelPolygon2D;
class TspFilerHierarchy;
class TStartList;
class TWall;
class TwObject;

enum class TSampleKind
{
    House,  // one site, two floors of walls with openings, lintels, parts and bricks
    Scaled, // one site, one floor, N walls in rows, M bricks each (benchmarks)
    Toothed // one site, one floor whose walls all meet in interlocked joints
};

struct TSampleOptions
{
    TSampleKind Kind = TSampleKind::House;
    // A viewer file (.SYV): the model below a viewer file with its
    // additional data.
    bool Viewer = false;
    int Walls = 100;       // scaled only
    int BricksPerWall = 0; // scaled only: automatic bricks in each wall (see ScaledWallLength)
    int Blocks = 0;        // scaled only: blocks over the rows (one in five nested)
};

// The reading and writing side of the program: the core's start list as the
// program runs it (so that whatever the program can read, a sample can
// write), options in a private temporary folder, and a fixed clock so that
// the same arguments give the same bytes. One at a time.
class TSampleSession
{
public:
    explicit TSampleSession(TspFilerHierarchy& hierarchy);
    ~TSampleSession();
    TSampleSession(const TSampleSession&) = delete;
    TSampleSession& operator=(const TSampleSession&) = delete;

private:
    std::string fDir;
    std::unique_ptr<TStartList> fStart;
};

// What a brick's data sheet gives beside its size: the strength class
// (N/mm²), the raw density class (kg/dm³), the weight of one piece (kg), the
// maker's article number and the pieces on a pallet. Quantity overviews and
// cut lists are headed by strength and density.
struct TSampleBrickSheet
{
    double CompStrength, RawDensity, Weight;
    const char* ItemNo;
    int32_t QtyPerUnit;
};

// The samples' fixed names and figures, for the tests that read them back.
struct TSampleFacts
{
    static constexpr const char* SiteIdent = "GER";
    static constexpr const char* ProjectNo = "2026-0815";
    static constexpr const char* ContactName = "Bauherr Mustermann";
    static constexpr const char* TitleText = "Musterhaus";
    static constexpr const char* UserName = "Paula Planer";
    static constexpr const char* PlantName = "Ziegelwerk Muster";
    static constexpr int HouseFloors = 2;
    static constexpr int HouseWallsPerFloor[2] = {12, 11};
    // Blocks of the house: four on the ground floor (its outer walls, the
    // east wing, a room, the west wing's inner walls round the room), three
    // on the upper floor (its outer walls, its inner walls, a block without a
    // group); one block plan of the ground floor's outer walls and east wing.
    // The outer walls' block (the delivery batch's group) shares W2 and W3
    // with the east wing's (a group without role): one block per role class.
    static constexpr int HouseBlocks[2] = {4, 3};
    // Paper space: a paper plan of the ground floor (its walls at 1:100, the
    // east wing's block, a frame, a title block) and a model plan of the site
    // that shows the ground floor's walls.
    static constexpr const char* PaperPlanName = "Grundriss EG";
    static constexpr const char* SitePlanName = "Lageplan";
    // The paper plan's title block (a DXF block in the frame's lower right
    // corner, in sheet metres) names the project, the plan, its scale and
    // its sheet.
    static constexpr const char* TitleBlockName = "Plankopf";
    static constexpr const char* PaperPlanScale = "1:100";
    static constexpr const char* PaperPlanSheet = "Blatt 1";
    static constexpr double TitleBlockWidth = 0.11;
    static constexpr double TitleBlockHeight = 0.036;
    // The ground floor's outer walls form delivery batch 1.
    static constexpr int LotNo = 1;
    static constexpr const char* LotName = "EG-Aussen";
    static constexpr const char* LotState = "1000";
    static constexpr int MaterialCount = 4;
    // The bricks' data sheets: the outer walls' "PZ 36,5", the inner walls'
    // "PZ 17,5" and the levelling bricks of either.
    static constexpr TSampleBrickSheet OuterBrick{8, 0.7, 15.8, "PZ-365-249", 60};
    static constexpr TSampleBrickSheet InnerBrick{12, 0.9, 19.5, "PZ-175-249", 60};
    static constexpr TSampleBrickSheet OuterLevellingBrick{20, 2.0, 19.0, "KS-365-105", 48};
    static constexpr TSampleBrickSheet InnerLevellingBrick{20, 2.0, 18.3, "KS-175-105", 96};
    // The levelling brick of a wall: as wide as the wall, as high as its
    // levelling course.
    static constexpr const char* LevellingKey(double thickness)
    {
        return thickness > 0.3 ? "KS Ausgleich 36,5" : "KS Ausgleich 17,5";
    }
    // A clipboard store written beside the house's model: the folder
    // "Standard" holding a copy of the ground floor's inner wall W11 (a floor
    // group), and below it a folder holding the window F4 of W2 with its
    // lintel (a wall group).
    static constexpr const char* ClipFolderName = "Standard";
    static constexpr const char* ClipSubfolderName = "Öffnungen";
    static constexpr const char* ClipFloorGroupName = "Innenwand W11";
    static constexpr const char* ClipFloorGroupWall = "W11";
    static constexpr const char* ClipWallGroupName = "Fenster F4";
    static constexpr const char* ClipWallGroupOpening = "F4";
    static constexpr int ClipWallGroupObjects = 2;
    // Every wall: a levelling course laid as a bricked layer on its mortar
    // bed (the levelling joint, a gap layer), a top band as a layer
    // segment, the courses between them filled with automatic bricks in a
    // running bond. Where walls are toothed, a course that yields leaves
    // the crossing to the other wall's course, so that a wall's levelling
    // course or top band may lie in several pieces. The levelling height is
    // the wall's base: the joint and the levelling course on it.
    static constexpr double LevellingHeight = 0.125;
    // The levelling joint, within the bricklaying settings' least and
    // greatest (15 and 30 mm by default).
    static constexpr double LevellingJoint = 0.02;
    static constexpr double CourseHeight = 0.25;
    // The courses of bricks between the levelling course and the top band
    // of a wall of that height; its wall layers, one for each course: the
    // levelling joint, the levelling course, the courses of bricks and the
    // top band.
    static constexpr int CoursesFor(double height)
    {
        return static_cast<int>((height - LevellingHeight) / CourseHeight + 1e-9);
    }
    static constexpr int LayersFor(double height)
    {
        return 2 + CoursesFor(height) + (height - LevellingHeight - CoursesFor(height) * CourseHeight > 1e-6);
    }
    static constexpr int SlotsPerFloor = 2;
    // Windows sit on this sill with their head at the door height; doors
    // stand on the levelling course.
    static constexpr int HouseOpeningsPerFloor[2] = {15, 10};
    static constexpr int HouseDoorsPerFloor[2] = {6, 3};
    static constexpr double SillHeight = 0.875;
    static constexpr double HeadHeight = 2.125;
    // Over every opening a lintel one course high, 12.5 cm on either side;
    // over the first window of the ground floor a roller shutter instead.
    static constexpr double LintelBearing = 0.125;
    static constexpr int RollerShutters = 1;
    // On each floor two prefabricated parts (precast pillars) and one
    // bricked area, all where no automatic brick is laid.
    static constexpr int PrefabPartsPerFloor = 2;
    static constexpr int BrickedAreasPerFloor = 1;
    // The two bricks carrying the first lintel of each floor's first wall
    // are marked as bearing.
    static constexpr int LoadAttributesPerFloor = 2;
    static constexpr const char* BearingKind = "Sturzauflager";
    // Two bricks of the first wall of each floor form a combination.
    static constexpr int CombinationsPerFloor = 1;
    // The scaled sample: corners of two walls (along a row, 36,5 cm, and
    // turned up from its end, 17,5 cm), a levelling course, the courses of
    // bricks and a top band like the house's. Its bricks are the house's,
    // whole but at the wall's ends and beside the window, every course laid
    // full: each wall is as long as its bond needs to hold the bricks asked
    // of it, or, where no length holds just that many, the fewest above
    // that a length holds. Every wall that reaches half a brick past the
    // window's lintel has the window; without bricks, the walls are
    // ScaledWallLength long and have it. The window lies on the bond's grid,
    // so the courses beside it take a whole and a half brick in turn.
    static constexpr double ScaledWallLength = 5.0;
    static constexpr double ScaledWallHeight = 2.5;
    static constexpr double ScaledWindowAt = 1.5;
    static constexpr double ScaledWindowWidth = 1.5;
};

// The model of a sample, as the stream writes it; the session must live.
std::unique_ptr<TModel> BuildSampleModel(const TSampleOptions& options);
// The block stream of a sample (no container); the session must live.
std::vector<uint8_t> BuildSampleStream(const TSampleOptions& options, TspFilerHierarchy& hierarchy);
// The sample in its container, written to fileName. Raises on failure.
void WriteSampleFile(const std::string& fileName, const TSampleOptions& options,
                     TspFilerHierarchy& hierarchy);

// The house's building blocks, for the other samples: a wall as the house
// lays it out (its layer bands, material system and base brick); its
// windows and doors with their lintels, the levelling course, the courses
// of bricks around them and the top band; the elevation dimensioned; a
// chain dimension under the owner over the polygons, its line through
// (x1, y1) and (x2, y2).
struct TSampleOpening
{
    double X0, Width;
    bool Door;
    std::string Label;
};
TWall* AddSampleWall(TFloor& floor, const std::string& ident, double x0, double y0, double x1, double y1,
                     double thickness, double height);
void FillSampleWall(TWall& wall, const std::vector<TSampleOpening>& openings, double height);
void DimensionSampleElevation(TWall& wall);
void AddSampleChain(TwObject& owner, uint8_t kind, double x1, double y1, double x2, double y2,
                    std::vector<std::unique_ptr<TrelPolygon2D>> polygons);

// Gives every joint the floor made, in child order, the code the chooser
// picks for its kind (none leaves the joint's code), fixes the first one when
// asked, and lets each joint's rule run.
enum class TSampleJointKind
{
    Corner,
    Tee,
    Cross
};
void CodeSampleJoints(TFloor& floor, const std::function<std::optional<int>(TSampleJointKind)>& code,
                      bool fixFirst);

// The arguments of sy-makesample: "house [--viewer] OUT", "toothed [--viewer]
// OUT" or "scaled --walls N [--bricks-per-wall M] [--blocks K] OUT". False
// with a message on anything else.
bool ParseSampleArguments(const std::vector<std::string>& args, TSampleOptions& options, std::string& out,
                          std::string& error);

} // namespace sy
