/*
 * Builds a sample plan model and turns it into a block stream or a packed file. A TSampleSession
 * must be alive while a model or stream is made, since it sets the clock, the user name, the
 * option folder and the registrations that this work relies on. ParseSampleArguments fills the
 * options, and WriteSampleFile passes them to BuildSampleStream, which builds the model and, for a
 * house, a clipboard store copied from it. For a viewer file it also wraps the model with
 * materials, plants, a user and a logo. One writer then puts everything into a single memory
 * stream, whose bytes are compressed and saved.
 */
#include "Samples/smpSamples.h"
#include "Samples/smpHouse.h"
#include "Samples/smpScaled.h"
#include "Samples/smpToothed.h"

#include "App/syStartModules.h"
#include "Clipboard/Store/clpFolders.h"
#include "Clipboard/Store/clpGroups.h"
#include "Material/matDatabase.h"
#include "Material/matFilers.h"
#include "Material/matMaterials.h"
#include "Material/matPlants.h"
#include "Material/matSystems.h"
#include "Model/Segments/sgmLintels.h"
#include "Model/Segments/sgmOpenings.h"
#include "Model/Segments/sgmSegments.h"
#include "Model/modFloor.h"
#include "Model/modSite.h"
#include "Model/modViewerFile.h"
#include "Model/modWall.h"
#include "Options/optClusters.h"
#include "Options/optHive.h"
#include "Parquetry/pqtEngineOptions.h"
#include "Persistence/spBitmap.h"
#include "Persistence/spCompress.h"
#include "Persistence/spStreams.h"
#include "Persistence/spWriter.h"
#include "ProjectData/modProjectInfo.h"
#include "Root/wModel.h"
#include "Root/wRoot.h"
#include "Root/wVisuals.h"
#include "Shell/syStartList.h"
#include "Users/usrUsers.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace sy
{

namespace
{
// A fixed moment (2026-01-15 noon) for every time stamp a sample carries.
constexpr double kSampleClock = 46037.5;

std::unique_ptr<TModel> BuildModel(const TSampleOptions& options)
{
    auto model = wCreate<TModel>();
    auto info = std::make_unique<TCommonProjectInformation>();
    info->ProjectNo = TSampleFacts::ProjectNo;
    info->Descript = "Einfamilienhaus";
    info->DrawingJob = "Werkplanung";
    info->CreationDate = kSampleClock;
    TAddress& site = info->Address(TProjectParty::Site);
    site.Name = "Neubau Einfamilienhaus";
    site.Street = "Lindenweg 12";
    site.ZIP = "74321";
    site.City = "Musterstadt";
    site.Country.assign(1, 'D');
    TAddress& firm = info->Address(TProjectParty::BuildingFirm);
    firm.Name = "Bau GmbH";
    firm.City = "Musterstadt";
    TContact& owner = info->Contact(TProjectParty::Site);
    owner.Name = TSampleFacts::ContactName;
    owner.Phone = "07131 4711";
    owner.Email = "bauherr@example.org";
    model->SetProjectInformation(std::move(info));

    auto siteObject = wCreate<TSite>();
    siteObject->SetIdent(TSampleFacts::SiteIdent);
    // The plain pointer is taken before release(), which leaves siteObject empty; from then on the
    // model's child list holds the site and s only points at it.
    TSite* s = siteObject.get();
    model->GetChildren().Add(siteObject.release());

    // Only the scaled floor gets the options, so the counts of walls, bricks and blocks have no
    // effect on the other kinds.
    if (options.Kind == TSampleKind::Toothed)
        AddToothedFloor(*s);
    else if (options.Kind == TSampleKind::House)
        smp::AddHouse(*model, *s);
    else
        smp::AddScaledFloor(*model, *s, options);
    return model;
}

// Sizes are in metres, in the order length, thickness, height along the wall. The id serves as key
// and description alike, and a system's reference finds the material by that text. The engine mark
// stays empty for ordinary bricks and is "LEVL" for the levelling ones.
std::unique_ptr<TMaterial> Material(const char* id, double length, double thickness, double height,
                                    const TSampleBrickSheet& sheet, const char* engine = "")
{
    auto m = std::make_unique<TMaterial>();
    m->MaterialID = id;
    m->Descript = id;
    m->MGroup = "Planziegel";
    m->Extents.Set(length, thickness, height);
    m->CompStrength = sheet.CompStrength;
    m->RawDensity = sheet.RawDensity;
    m->Weight = sheet.Weight;
    m->ItemNo = sheet.ItemNo;
    m->QtyPerUnit = sheet.QtyPerUnit;
    m->Attribs.SetText(matcatEngine, engine);
    return m;
}

// The database owns the materials, while its one system names them by id text only. A brick added
// here also needs TSampleFacts::MaterialCount raised, as that states the figure the tests read
// back.
std::unique_ptr<TMaterialDatabase> BuildMaterialDatabase()
{
    auto db = std::make_unique<TMaterialDatabase>();
    auto system = std::make_unique<TMaterialSystem>();
    system->Name = "Planziegel";
    std::vector<std::unique_ptr<TMaterial>> materials;
    materials.push_back(Material("PZ 36,5", 0.248, 0.365, 0.249, TSampleFacts::OuterBrick));
    materials.push_back(Material("PZ 17,5", 0.498, 0.175, 0.249, TSampleFacts::InnerBrick));
    // the levelling brick is laid as such: a wall is named after the bricks
    // of its courses, never after its levelling course
    // as wide as the wall and as high as the levelling course on its joint
    const double levelling = TSampleFacts::LevellingHeight - TSampleFacts::LevellingJoint;
    // The height comes to 0.125 - 0.02 = 0.105 m. LevellingKey picks the name by thickness: 0.365
    // is above 0.3 and gives the 36,5 key, 0.175 the 17,5 one.
    materials.push_back(Material(TSampleFacts::LevellingKey(0.365), 0.248, 0.365, levelling,
                                 TSampleFacts::OuterLevellingBrick, "LEVL"));
    materials.push_back(Material(TSampleFacts::LevellingKey(0.175), 0.498, 0.175, levelling,
                                 TSampleFacts::InnerLevellingBrick, "LEVL"));
    for (auto& m : materials)
    {
        // The reference copies the id before the material is moved into the database; after that
        // move m is null and could no longer be asked for it.
        auto ref = std::make_unique<TMaterialRef>();
        ref->MaterialIDText = m->MaterialID;
        ref->Availability = 2;
        system->Refs().List().Add(std::move(ref));
        db->Materials().List().Add(std::move(m));
    }
    // the brick-laying engine's settings travel in the system's own options
    auto engine = TRBEngineOptions::Create(pqtEngineOptionsPath, nullptr, "", pqtGroupsOfReadOptions);
    engine->WorkingGroup().AddEntry(std::make_unique<ToptBooleanEntry>("OverrideButtJoints", true));
    engine->WorkingGroup().AddEntry(std::make_unique<ToptDoubleEntry>("ButtJoint", 10.0));
    engine->WorkingGroup().AddEntry(std::make_unique<ToptDoubleEntry>("HeightTolerance", 2.0));
    // The entries are committed while the cluster is still held here, since AdoptCluster takes the
    // pointer away on the next line.
    engine->Commit();
    system->EngineOptions().AdoptCluster(std::move(engine));
    db->Systems().List().Add(std::move(system));
    // Runs last, when the materials and the system that refers to them are both in the database.
    db->Normalize();
    return db;
}

// Appends the lowest byte first, as BMP fields are stored, whatever the byte order of the machine:
// 2835 is 0x0B13 and in four bytes becomes 13 0B 00 00. At most four bytes may be asked for,
// because shifting a 32-bit value by 32 is undefined.
void Put(std::vector<uint8_t>& b, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        b.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// An uncompressed 24-bit picture of one colour, as a BMP file holds it.
std::unique_ptr<TspBitmap> Picture(uint32_t width, uint32_t height, uint8_t r, uint8_t g, uint8_t b)
{
    // BMP rows fill whole groups of four bytes, so the integer division rounds up: a width of 5
    // needs 15 bytes and gets 16. Widths 4 and 8, as used here, give 12 and 24 and need no
    // padding.
    const uint32_t row = (width * 3 + 3) / 4 * 4;
    std::vector<uint8_t> bmp{'B', 'M'};
    // The whole file's size: 14 bytes of file header, 40 of info header, then the rows. A picture
    // of 4 x 3 takes 54 + 12 * 3 = 90 bytes. The fields that follow must keep their order and
    // widths, as a reader finds them by position alone.
    Put(bmp, 14 + 40 + row * height, 4);
    Put(bmp, 0, 4);
    Put(bmp, 14 + 40, 4);
    Put(bmp, 40, 4);
    Put(bmp, width, 4);
    // A positive height means the rows run from bottom to top, which makes no difference to a
    // picture of one colour.
    Put(bmp, height, 4);
    Put(bmp, 1, 2);
    Put(bmp, 24, 2);
    Put(bmp, 0, 4);
    Put(bmp, row * height, 4);
    // The resolution in pixels per metre, across and then down; 2835 is about 72 dots per inch.
    Put(bmp, 2835, 4);
    Put(bmp, 2835, 4);
    Put(bmp, 0, 4);
    Put(bmp, 0, 4);
    for (uint32_t y = 0; y < height; ++y)
    {
        // A BMP pixel is stored as blue, green, red, hence the reversed order of the parameters.
        for (uint32_t x = 0; x < width; ++x)
            bmp.insert(bmp.end(), {b, g, r});
        bmp.resize(bmp.size() + (row - width * 3), 0);
    }
    auto picture = std::make_unique<TspBitmap>();
    picture->LoadFromBmp(std::move(bmp));
    return picture;
}

std::unique_ptr<TPlantList> BuildPlants()
{
    auto plants = std::make_unique<TPlantList>();
    auto plant = std::make_unique<TPlant>();
    plant->TextA = TSampleFacts::PlantName;
    plant->TextB = "Werk 1";
    // The literal is split after the escape because a hex escape takes in every hex digit that
    // follows, and the "e" of the street name would be read as part of it.
    plant->TextC = "Ziegelstra\xC3\x9F"
                   "e 1, 74321 Musterstadt";
    if (auto* contact = dynamic_cast<TContact*>(plant->GetContact(0)))
        contact->Name = "Disposition";
    plants->Add(std::move(plant));
    return plants;
}

// Rewinds before reading, since writing has moved the stream's position; the vector gets its full
// size first because ReadBuffer fills it in place.
std::vector<uint8_t> StreamBytes(TspMemoryStream& out)
{
    std::vector<uint8_t> bytes(static_cast<size_t>(out.GetSize()));
    out.SetPosition(0);
    out.ReadBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    return bytes;
}

// The copies of the picked objects (selected for the copy only, as a user
// picks them) in a new group of kind T.
template <class T>
std::unique_ptr<T> StoreCopies(const std::vector<TwVisual*>& picked, TspFilerHierarchy& hierarchy,
                               const char* name, double baseX, double baseY)
{
    // Filers, name and base point are set before StoreObjects makes the copies. The picked objects
    // are deselected afterwards, so that the selection does not stay on the model, which is
    // written later.
    auto group = TclpGroup::Create<T>();
    group->Filers = &hierarchy;
    group->Name = name;
    group->BasePoint.SetXY(baseX, baseY);
    TwReferenceList objects;
    for (TwVisual* v : picked)
    {
        v->Select();
        objects.Add(v);
    }
    group->StoreObjects(objects, true);
    for (TwVisual* v : picked)
        v->Deselect();
    return group;
}

// The clipboard store written beside the house: self-contained copies made
// by the clipboard's own groups from the ground floor, as a user copies them.
std::unique_ptr<TclpFolder> BuildClipboardStore(TModel& model, TspFilerHierarchy& hierarchy)
{
    // Held as std::string so that the comparisons below compare text and not the addresses of
    // literals.
    const std::string innerIdent = TSampleFacts::ClipFloorGroupWall,
                      opening = TSampleFacts::ClipWallGroupOpening;
    // The plan tables supply the base points and the model supplies the objects. W11 starts at (0,
    // 9); F4 has wall index 1, which is W2, and starts 2.25 m along it, so its group is based at
    // 2.25 and the sill height 0.875.
    const smp::TWallPlan* innerPlan =
        std::find_if(std::begin(smp::kGroundFloor), std::end(smp::kGroundFloor),
                     [&](const smp::TWallPlan& p) { return p.Ident == innerIdent; });
    const smp::TOpeningPlan* openingPlan =
        std::find_if(std::begin(smp::kGroundOpenings), std::end(smp::kGroundOpenings),
                     [&](const smp::TOpeningPlan& p) { return p.Label == opening; });
    // The ground floor is taken to be the first child of the first site that has children, so the
    // house must add its floors from the bottom up.
    TFloor* ground = nullptr;
    for (int i = 0; i < model.GetChildCount() && !ground; ++i)
        if (auto* site = dynamic_cast<TSite*>(model.GetChildren().GetItem(i));
            site && site->GetChildCount() > 0)
            ground = dynamic_cast<TFloor*>(site->GetChildren().GetItem(0));
    TWall* inner = nullptr;
    TWall* front = nullptr;
    for (int i = 0; ground && i < ground->GetChildCount(); ++i)
        if (auto* wall = dynamic_cast<TWall*>(ground->GetChildren().GetItem(i)))
        {
            if (wall->Ident() == innerIdent)
                inner = wall;
            // The test against the end comes first, as it guards the access through openingPlan.
            if (openingPlan != std::end(smp::kGroundOpenings) &&
                wall->Ident() == smp::kGroundFloor[openingPlan->Wall].Ident)
                front = wall;
        }
    // openingPlan needs no test of its own here: front is only set when that plan was found.
    if (!inner || !front || innerPlan == std::end(smp::kGroundFloor))
        throw std::runtime_error("the house lacks the walls the clipboard copies");
    // the window and its lintel, picked in the wall's elevation
    std::vector<TwVisual*> window;
    // A lintel is recognised by its label, "S " before the opening's own, so "S F4" goes with
    // "F4". Together they are the two objects that ClipWallGroupObjects promises.
    for (int i = 0; i < front->GetChildCount(); ++i)
        if (auto* segment = dynamic_cast<TsgmSegment*>(front->GetChildren().GetItem(i)))
        {
            const TsgmRole* role = segment->GetRole();
            if (auto* o = dynamic_cast<const TsgmOpening*>(role); o && o->Label == opening)
                window.push_back(segment);
            else if (auto* l = dynamic_cast<const TsgmLintel*>(role); l && l->Label == "S " + opening)
                window.push_back(segment);
        }
    auto standard = std::make_unique<TclpFolder>(TSampleFacts::ClipFolderName);
    standard->AddGroup(StoreCopies<TclpFloorGroup>({inner}, hierarchy, TSampleFacts::ClipFloorGroupName,
                                                   innerPlan->X0, innerPlan->Y0));
    // The subfolder names the standard folder as its parent and gets its group before it is added
    // there. A refusal raises, so no store is written without it.
    auto openings = std::make_unique<TclpFolder>(TSampleFacts::ClipSubfolderName, standard.get());
    openings->AddGroup(StoreCopies<TclpWallGroup>(window, hierarchy, TSampleFacts::ClipWallGroupName,
                                                  openingPlan->X0, TSampleFacts::SillHeight));
    if (!standard->AddFolder(openings))
        throw std::runtime_error("the clipboard folder cannot hold its subfolder");
    return standard;
}

// Gives -1 and sets the error unless the whole text is a number from 0 to 10000000. "12x" fails
// because parsing stops at the x; empty text needs its own test, as it also ends at the
// terminator. The upper bound catches strtol's overflow value too and keeps the cast to int exact.
int ToCount(const std::string& text, std::string& error)
{
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || v < 0 || v > 10000000)
    {
        error = "not a count: " + text;
        return -1;
    }
    return static_cast<int>(v);
}
} // namespace

TSampleSession::TSampleSession(TspFilerHierarchy& hierarchy)
{
    // A writable array and not a pointer to a literal, because mkdtemp replaces the X's in place.
    char pattern[] = "/tmp/sy-sample-XXXXXX";
    const char* made = mkdtemp(pattern);
    if (!made)
        throw std::runtime_error("no temporary folder for the option hives");
    fDir = made;
    // The hives are redirected before the start list registers, so that options touched during
    // registration already go to the private folder.
    THiveLocations::SetUserHive(fDir + "/user.reg");
    THiveLocations::SetMachineHive(fDir + "/machine.reg");
    THiveLocations::SetMachineHiveWritable(1);
    wRoot::SetClock([] { return kSampleClock; });
    wRoot::SetUserNameSource([] { return std::string("sample"); });
    // the program's own start list: a sample is written with exactly the
    // registrations the viewer reads it with
    fStart = std::make_unique<TStartList>();
    BuildCoreStartList(*fStart, hierarchy);
    // A constructor that throws never reaches its destructor, so the clock, the user name, the
    // hives and the folder are put back by hand here. A step added to the set-up above needs its
    // counterpart in both places.
    try
    {
        fStart->Register();
    }
    catch (...)
    {
        // the list released what it had registered
        wRoot::SetClock({});
        wRoot::SetUserNameSource({});
        THiveLocations::Reset();
        // The overload with an error code does not throw on a failed removal, so the exception
        // passed on is the one from registration.
        std::error_code ignored;
        std::filesystem::remove_all(fDir, ignored);
        throw;
    }
}

TSampleSession::~TSampleSession()
{
    // the options of a sample run are never written back
    if (ToptAppBase::Exists())
        ToptAppBase::Instance().WriteBack = false;
    // The modules are released while the hives still point to the private folder; only then are
    // the locations reset and the folder removed.
    fStart->Release();
    fStart.reset();
    wRoot::SetClock({});
    wRoot::SetUserNameSource({});
    THiveLocations::Reset();
    std::error_code ignored;
    std::filesystem::remove_all(fDir, ignored);
}

std::unique_ptr<TModel> BuildSampleModel(const TSampleOptions& options)
{
    // The Viewer option has no effect here: the caller gets the bare model, without a viewer file
    // or clipboard store.
    return BuildModel(options);
}

std::vector<uint8_t> BuildSampleStream(const TSampleOptions& options, TspFilerHierarchy& hierarchy)
{
    std::unique_ptr<TModel> model = BuildModel(options);
    std::unique_ptr<TclpFolder> clipboard;
    if (options.Kind == TSampleKind::House)
        clipboard = BuildClipboardStore(*model, hierarchy);
    std::unique_ptr<TViewerFile> file;
    if (options.Viewer)
    {
        file = wCreate<TViewerFile>();
        // The file only gets a pointer; the model stays owned by this function and must outlive
        // the file. The additional data below is different: release() gives up its ownership to
        // the file.
        file->SetModel(model.get());
        auto data = std::make_unique<TViewerAdditionalData>(true);
        data->TitleText = TSampleFacts::TitleText;
        data->Number = 1;
        data->MaterialDatabase = BuildMaterialDatabase();
        data->Plants = BuildPlants();
        auto user = std::make_unique<TSYUser>();
        user->LogonName = "planer";
        user->FullName = TSampleFacts::UserName;
        user->Email = "planer@example.org";
        user->Phone = "07131 4712";
        user->SetPicture(Picture(4, 3, 0x80, 0x60, 0x40));
        data->User = std::move(user);
        data->Logo = Picture(8, 2, 0xC0, 0x20, 0x20);
        file->SetAdditionalData(data.release());
    }
    TspMemoryStream out;
    {
        // The writer has a block of its own, so that it has flushed and is gone before the
        // stream's bytes are read.
        TspStreamWriter writer(out, &hierarchy);
        if (file)
            file->WriteTree(writer);
        else
            model->WriteTree(writer);
        // a root of its own beside the model: no owner in the model takes it
        if (clipboard)
            writer.WriteObject(clipboard.get());
        // everything the written objects name goes into the same stream
        writer.WriteReferenced(true);
        // With a viewer file the model lies below it and is not a root itself. The cast gives both
        // branches of the conditional a common pointer type.
        writer.AddRoot(file ? static_cast<TObject*>(file.get()) : model.get());
        if (clipboard)
            writer.AddRoot(clipboard.get());
        writer.Flush();
    }
    std::vector<uint8_t> bytes = StreamBytes(out);
    // The file goes before the model it points at. If something throws earlier, the order of the
    // declarations has the same effect, as locals are destroyed in reverse.
    clipboard.reset();
    file.reset();
    model.reset();
    return bytes;
}

void WriteSampleFile(const std::string& fileName, const TSampleOptions& options, TspFilerHierarchy& hierarchy)
{
    // Stream and packing are finished before the target is opened, so a build that fails leaves an
    // existing file as it was.
    const std::vector<uint8_t> stream = BuildSampleStream(options, hierarchy);
    const std::vector<uint8_t> packed = TCompress_ZLIB::Encode(stream.data(), stream.size());
    std::ofstream f(fileName, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(packed.data()), static_cast<std::streamsize>(packed.size()));
    // Closing first pushes out buffered bytes, so the one test after it covers a failed open,
    // write or close.
    f.close();
    if (!f)
        throw std::runtime_error("cannot write " + fileName);
}

bool ParseSampleArguments(const std::vector<std::string>& args, TSampleOptions& options, std::string& out,
                          std::string& error)
{
    // Values left from an earlier call are cleared first. On false, options and out may be partly
    // filled and should not be used.
    options = TSampleOptions{};
    out.clear();
    if (args.empty())
    {
        error = "no sample kind (house, toothed or scaled)";
        return false;
    }
    // The kind has to come first, because the loop below decides by it which switches are allowed.
    if (args[0] == "house")
        options.Kind = TSampleKind::House;
    else if (args[0] == "toothed")
        options.Kind = TSampleKind::Toothed;
    else if (args[0] == "scaled")
        options.Kind = TSampleKind::Scaled;
    else
    {
        error = "unknown sample kind: " + args[0];
        return false;
    }
    for (size_t i = 1; i < args.size(); ++i)
    {
        const std::string& a = args[i];
        const bool scaled = options.Kind == TSampleKind::Scaled;
        // With the scaled kind this switch matches no branch and ends as an unexpected argument,
        // as the count switches do with the other kinds.
        if (a == "--viewer" && !scaled)
            options.Viewer = true;
        else if ((a == "--walls" || a == "--bricks-per-wall" || a == "--blocks") && scaled)
        {
            if (i + 1 >= args.size())
            {
                error = a + " needs a count";
                return false;
            }
            // Steps over the count, so that the loop does not take it for the output name. "scaled
            // --walls 20 --blocks 4 OUT" gives 20 walls and 4 blocks and leaves BricksPerWall at
            // 0.
            const int n = ToCount(args[++i], error);
            if (n < 0)
                return false;
            (a == "--walls" ? options.Walls : a == "--blocks" ? options.Blocks : options.BricksPerWall) = n;
        }
        else if (!a.empty() && a[0] != '-' && out.empty())
            out = a;
        else
        {
            // Reached by unknown switches, empty arguments and a second output name. An output
            // name cannot begin with a dash.
            error = "unexpected argument: " + a;
            return false;
        }
    }
    if (out.empty())
    {
        error = "no output file";
        return false;
    }
    return true;
}

} // namespace sy
