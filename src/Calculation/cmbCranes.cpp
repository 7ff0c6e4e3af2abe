/*
 * Keeps crane types and placed cranes, moves a crane's geometry and stores it in two forms: an
 * embedded record of fixed field order, and tagged blocks for the stream. The user's crane types
 * live in an option cluster as integers in millimetres and kilograms, and TcmbCraneType converts
 * the lengths to metres when it loads a group. One table of entries supplies the defaults for the
 * cluster and the fields of its option pages. The cluster's work list must be created by
 * Initialize before entries are defined, reloaded or turned into pages.
 */
#include "Calculation/cmbCranes.h"

#include "Geometry2D/geoTransform2D.h"
#include "Options/optClusterSlot.h"
#include "Options/optEntries.h"
#include "Options/optTranslation.h"
#include "Options/optWorkList.h"
#include "Persistence/spBlocks.h"
#include "Persistence/spInterfaced.h"
#include "Persistence/spRefManager.h"
#include "Persistence/spWriter.h"
#include "Utils/utlUnits.h"

namespace sy
{

namespace
{
// Written at the head of both the crane record and the crane type record; the readers must take it
// off the stream to reach the fields behind it.
constexpr int32_t kRecordVersion = 1;

// One entry of the settings: stored as an integer in millimetres (or
// kilograms), shown on the page in its group.
struct TCraneEntry
{
    // Has to equal the name used in LoadFromGroup, which looks entries up by this text.
    const char* Key;
    int32_t Default;
    // Limits the input on the option page only; DefineEntries passes on nothing but the default.
    int32_t Max;
    const char* Unit;
    const char* Group;
    const char* Caption;
};

// In the order of the page.
const TCraneEntry kEntries[] = {
    {"MaxHeight", 6800, 100000, "mm", "Allgemein", "Hakenhöhe"},
    {"MinReach", 2000, 100000, "mm", "Allgemein", "Minimale Ausladung"},
    {"LoReach", 3700, 100000, "mm", "Untere Ausladung", "Ausladung"},
    {"HiCapacity", 400, 10000, "kg", "Untere Ausladung", "Tragkraft"},
    {"HiReach", 5650, 100000, "mm", "Obere Ausladung", "Ausladung"},
    {"LoCapacity", 200, 10000, "kg", "Obere Ausladung", "Tragkraft"},
    {"SwivelRadius", 1700, 10000, "mm", "Arbeitsbereich", "Drehradius"},
    {"LoStand", 1980, 100000, "mm", "Arbeitsbereich", "Radstand"},
    {"HiStand", 2250, 100000, "mm", "Arbeitsbereich", "Spurbreite"},
};

const TCraneEntry& EntryOf(const char* key)
{
    // The conversion to std::string makes this compare text instead of addresses. An unknown key
    // falls back to the first entry, so a new key in DefineEntries needs a row in the table.
    for (const TCraneEntry& e : kEntries)
        if (std::string(e.Key) == key)
            return e;
    return kEntries[0];
}
} // namespace

// --- crane type

TcmbCraneType::TcmbCraneType(const ToptGroup* group)
{
    // Comes first because loading a group changes only the fields for which it finds a fitting
    // entry.
    SetDefaults();
    if (group != nullptr)
        LoadFromGroup(*group);
}

void TcmbCraneType::SetDefaults()
{
    Designator = "NK-375B";
    MaxHeight = 6.8;
    MinReach = 0;
    Reach = {3.7, 5.65};
    // Ordered by load, not by reach: the option page shows HiCapacity beside LoReach, so the 400
    // kg at index 1 go with the 3.7 m at Reach[0].
    Capacity = {200, 400};
    Stand = {1.98, 2.25};
    SwivelRadius = 1.7;
}

void TcmbCraneType::LoadFromGroup(const ToptGroup& group)
{
    auto integer = [&group](const char* key, double& field, bool length)
    {
        // The cast gives null for an entry of another type, and the field then keeps its value.
        // MaxHeight 6800 becomes 6.8, while a capacity of 400 stays 400.
        if (auto* e = dynamic_cast<const ToptIntegerEntry*>(group.FindEntry(key)))
            field = length ? MillimetersToMeters(e->Value) : e->Value;
    };
    if (auto* e = dynamic_cast<const ToptStringEntry*>(group.FindEntry("Designator")))
        Designator = e->Value;
    integer("MaxHeight", MaxHeight, true);
    integer("MinReach", MinReach, true);
    integer("LoReach", Reach[0], true);
    integer("HiReach", Reach[1], true);
    integer("LoCapacity", Capacity[0], false);
    integer("HiCapacity", Capacity[1], false);
    integer("LoStand", Stand[0], true);
    integer("HiStand", Stand[1], true);
    integer("SwivelRadius", SwivelRadius, true);
}

bool TcmbCraneType::ReadFromData(IspDataBlockReader& reader)
{
    int32_t version = 0;
    // The fields carry no names, so their order is the format. The && chain reads strictly from
    // left to right and stops at the first failure; a change here needs the same change in
    // WriteToData.
    return reader.ReadInteger(version) && reader.ReadString(Designator) && reader.ReadDouble(Reach[0]) &&
           reader.ReadDouble(Reach[1]) && reader.ReadDouble(Capacity[0]) && reader.ReadDouble(Capacity[1]) &&
           reader.ReadDouble(Stand[0]) && reader.ReadDouble(Stand[1]) && reader.ReadDouble(SwivelRadius) &&
           reader.ReadDouble(MaxHeight);
}

void TcmbCraneType::WriteToData(uint32_t tag, IspFieldWriter& writer) const
{
    writer.WriteInteger(tag, kRecordVersion, kFieldX);
    writer.WriteString(tag, Designator, kFieldX);
    // Same sequence as in ReadFromData; swapping two values would still read without an error but
    // fill the wrong fields.
    for (double v : {Reach[0], Reach[1], Capacity[0], Capacity[1], Stand[0], Stand[1], SwivelRadius, MaxHeight})
        writer.WriteDouble(tag, v, kFieldX);
}

// --- crane

TcmbCrane::TcmbCrane()
{
    TspRefManager::Instance().Register(this);
}

TcmbCrane::~TcmbCrane()
{
    TspRefManager::Instance().Unregister(this);
}

void TcmbCrane::Assign(const TcmbCrane& other)
{
    if (&other == this)
        return;
    fBoomLine.AssignPoints(other.fBoomLine);
    fType.Assign(other.fType);
    fLocationAreas.AssignLoops(other.fLocationAreas);
}

std::unique_ptr<TcmbCrane> TcmbCrane::Clone() const
{
    // Cranes cannot be copied by constructor, so the clone is a new crane with its own
    // registration that then takes over the contents.
    auto crane = std::make_unique<TcmbCrane>();
    crane->Assign(*this);
    return crane;
}

bool TcmbCrane::ReadFromData(IspDataBlockReader& reader)
{
    int32_t version = 0;
    // The boom line is not touched and keeps what it held before the call.
    return reader.ReadInteger(version) && fType.ReadFromData(reader) && fLocationAreas.ReadData(reader);
}

void TcmbCrane::WriteToData(uint32_t tag, IspFieldWriter& writer) const
{
    writer.WriteInteger(tag, kRecordVersion, kFieldX);
    // The type writes a version of its own, so the record starts with two version numbers, the
    // crane's and then the type's.
    fType.WriteToData(tag, writer);
    fLocationAreas.WriteData(static_cast<int32_t>(tag), writer);
}

void TcmbCrane::Translate(double dx, double dy)
{
    // Areas and boom line have to move together or the crane would leave its permitted ground. The
    // type holds only sizes and needs no change. The same holds for the three methods below.
    fLocationAreas.Translate(dx, dy);
    fBoomLine.Translate(dx, dy);
}

void TcmbCrane::Rotate(double angle, double cx, double cy)
{
    fLocationAreas.Rotate(angle, cx, cy);
    fBoomLine.Rotate(angle, cx, cy);
}

void TcmbCrane::Transform(const TgeoTransform2D& transformation)
{
    fLocationAreas.Transform(transformation);
    fBoomLine.Transform(transformation);
}

void TcmbCrane::MirrorAtLine(double x1, double y1, double x2, double y2)
{
    fLocationAreas.MirrorAtLine(x1, y1, x2, y2);
    fBoomLine.MirrorAtLine(x1, y1, x2, y2);
}

// --- crane types

TcmbCraneTypes::TcmbCraneTypes() : ToptSYCluster("WallCombinations.CraneTypes", true, nullptr) {}

TcmbCraneTypes::~TcmbCraneTypes() = default;

TcmbCraneTypes& TcmbCraneTypes::Instance()
{
    return ToptClusterSlot<TcmbCraneTypes>::Instance();
}

bool TcmbCraneTypes::Exists() noexcept
{
    return ToptClusterSlot<TcmbCraneTypes>::Exists();
}

void TcmbCraneTypes::ReleaseInstance()
{
    ToptClusterSlot<TcmbCraneTypes>::Release();
}

void TcmbCraneTypes::Initialize()
{
    // Must run before DefineEntries, AfterReload, BuildPages and WorkList, all of which may
    // dereference the pointer without a check.
    fWorkList = std::make_unique<ToptWorkList>(*this);
}

void TcmbCraneTypes::AfterReload()
{
    // Reads the work list again, since the reload may have changed the groups it reflects.
    fWorkList->Load();
}

void TcmbCraneTypes::DefineEntries()
{
    // All nine keys have a row in kEntries, so the fallback in EntryOf is not reached from here.
    for (const char* key : {"MaxHeight", "SwivelRadius", "LoStand", "HiStand", "LoReach", "HiReach", "LoCapacity",
                            "HiCapacity", "MinReach"})
        AddInteger(key, EntryOf(key).Default);
    AddString("Designator", "Standard");
    fWorkList->Load();
}

// The default group comes first and cannot be deleted; each named group follows as a deletable
// page. Two named groups therefore give three pages.
void TcmbCraneTypes::BuildPages(ToptPageDescriptions& pages)
{
    ToptPageDescription page;
    page.Caption = "Standard";
    page.ClusterPath = Path();
    page.Variant = "Default";
    page.Deletable = false;
    FillCraneTypePage(page);
    pages.push_back(std::move(page));
    for (int i = 0; i < Node()->GroupCount(); ++i)
        if (ToptGroup* group = Node()->GetGroup(i))
            AddVariantPage(group->Name(), pages, fWorkList->FindWorkgroup(group->Name()));
}

void TcmbCraneTypes::AddVariantPage(const std::string& name, ToptPageDescriptions& pages, ToptWorkgroup*)
{
    ToptPageDescription page;
    page.Caption = name;
    page.ClusterPath = Path();
    // The page is tied to its group by name, so caption and variant are the same text here, unlike
    // on the default page.
    page.Variant = name;
    page.Deletable = true;
    FillCraneTypePage(page);
    pages.push_back(std::move(page));
}

void TcmbCraneTypes::FillCraneTypePage(ToptPageDescription& page) const
{
    // Added by hand because kEntries describes integers only; it comes first and shares the group
    // "Allgemein" with the first two table rows.
    ToptOptionDescription designator;
    designator.Editor = ToptEditorKind::Text;
    designator.Entry = "Designator";
    designator.Caption = "Typenbezeichnung";
    designator.Group = "Allgemein";
    page.Options.push_back(std::move(designator));
    for (const TCraneEntry& e : kEntries)
    {
        ToptOptionDescription o;
        o.Editor = ToptEditorKind::Integer;
        o.Entry = e.Key;
        o.Caption = e.Caption;
        // Captions repeat: "Ausladung" and "Tragkraft" each occur in two groups, so only the group
        // tells the user which of the two values is meant.
        o.Group = e.Group;
        o.Min = 0;
        o.Max = e.Max;
        o.Unit = e.Unit;
        page.Options.push_back(std::move(o));
    }
}

// --- stream

std::unique_ptr<TObject> TcmbCraneReader::CreateInstance(const TspClassBlock& block)
{
    return block.Signature == Signature() ? std::make_unique<TcmbCrane>() : nullptr;
}

bool TcmbCraneReader::ReadData(TspDataBlock& block, TObject* object)
{
    auto* crane = dynamic_cast<TcmbCrane*>(object);
    if (crane == nullptr)
        return false;
    // Each part has its own tag, so the blocks may come in any order, and a part whose block is
    // absent keeps its initial state.
    switch (block.GetTag())
    {
    case cmbTagCraneType:
        return crane->Type().ReadFromData(block);
    case cmbTagLocationAreas:
        return crane->LocationAreas().ReadData(block);
    case cmbTagBoomLine:
        return crane->BoomLine().ReadData(block);
    default:
        return false;
    }
}

void TcmbCraneWriter::Write(TObject* object)
{
    auto* crane = dynamic_cast<TcmbCrane*>(object);
    if (crane == nullptr)
        return;
    // Unlike the embedded record, the stream form includes the boom line and has no crane version
    // in front of the type.
    crane->Type().WriteToData(cmbTagCraneType, *BlockWriter);
    crane->LocationAreas().WriteData(static_cast<int32_t>(cmbTagLocationAreas), *BlockWriter);
    crane->BoomLine().WriteData(static_cast<int32_t>(cmbTagBoomLine), *BlockWriter);
}

void RegisterCranes(TspFilerHierarchy& filers)
{
    // The two captions belong to the two parts of the cluster's path,
    // "WallCombinations.CraneTypes".
    RegisterOptionTranslation("WallCombinations", "Wandkombinationen");
    RegisterOptionTranslation("CraneTypes", "Versetzkräne");
    // Called for its effect, to have the cluster in place; the returned reference is not needed.
    TcmbCraneTypes::Instance();
    filers.RegisterReader(std::make_unique<TcmbCraneReader>());
    filers.RegisterWriter(std::make_unique<TcmbCraneWriter>());
}

void UnregisterCranes()
{
    // Gives back the cluster only; the reader and writer were handed over to the filer hierarchy.
    TcmbCraneTypes::ReleaseInstance();
}

} // namespace sy
