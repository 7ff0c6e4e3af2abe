/*
 * Gives lintel segments their default dimensioning, copies them, finds the openings they touch,
 * compares them with their material's size, and reads and writes their records. CreateRole binds a
 * new role to its segment, and Clone builds on it before Assign copies the values across. The
 * roller shutter reuses the lintel's code and differs here in the role it creates and its record
 * name. RegisterSpecialParts makes these and the related wall parts known to the options, the file
 * readers and writers, and the role factory.
 */
#include "Model/Segments/sgmLintels.h"

#include "Geometry2D/geoPolyLoops2D.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Geometry2D/geoSolids2D.h"
#include "Material/matMaterials.h"
#include "Model/Segments/sgmOpenings.h"
#include "Model/modWall.h"
#include "Model/Segments/sgmBrickedAreas.h"
#include "Options/optClusterSlot.h"
#include "Options/optClusters.h"
#include "Options/optTranslation.h"
#include "Persistence/spBlocks.h"
#include "Persistence/spFilers.h"
#include "Persistence/spWriter.h"

namespace sy
{

namespace
{
// These tags identify the fields in saved files, so changing a value would make existing files
// unreadable for that field. The first is only read; the writer uses the other three.
constexpr uint32_t kLintelOldDimensionedTag = 0x10000000;
constexpr uint32_t kLintelDimensioningTag = 0x10000001;
constexpr uint32_t kLintelTextTag = 0x10000012;
constexpr uint32_t kLintelFlagsTag = 0x10000025;
} // namespace

// --- dimension defaults ----------------------------------------------------------------

TsgmLintelDimensionOptions::TsgmLintelDimensionOptions(TAccessControl* control)
    : TsgmDimensionOptions("Common.AutoDimensioning.Lintels", control)
{
}

TsgmLintelDimensionOptions::~TsgmLintelDimensionOptions()
{
    // Tells the holder of the shared instance that this object is going, so that it does not keep
    // pointing at it.
    ToptClusterInstance<TsgmLintelDimensionOptions>::Forget(this);
}

TsgmLintelDimensionOptions& TsgmLintelDimensionOptions::Instance()
{
    return ToptClusterInstance<TsgmLintelDimensionOptions>::Instance();
}

void TsgmLintelDimensionOptions::SetDefaults()
{
    HorzDimensioned = true;
    VertDimensioned = true;
    // The escapes are the two UTF-8 bytes of ü, which keeps the text independent of the source
    // file's encoding. Both directions share one group.
    HorzDimGroup = "St\xC3\xBCrze";
    VertDimGroup = "St\xC3\xBCrze";
    VertPosition = -1;
    HorzPosition = 1;
}

// --- lintel ----------------------------------------------------------------------------

std::unique_ptr<TsgmRole> TsgmLintel::CreateRole(TsgmSegment* segment)
{
    auto role = std::make_unique<TsgmLintel>();
    role->Create(segment);
    return role;
}

TsgmDimensionOptions* TsgmLintel::GetDimensionOptions()
{
    return &TsgmLintelDimensionOptions::Instance();
}

void TsgmLintel::Initialize()
{
    TsgmPrefabPart::Initialize();
    // The qualified call runs the base version even where a derived class overrides it.
    TsgmRole::SetDimensioned(true);
    // The first argument stands for horizontal, the second for vertical, as in the two reset
    // methods below, which pass one of them each.
    ApplyDimensionOptions(true, true);
    // Sets the four low bits, the same four that the reader keeps.
    FlagSet = 0x0F;
}

std::unique_ptr<TsgmPropertySetter> TsgmLintel::CreatePropertySetter(TsgmState& state)
{
    return std::make_unique<TsgmLintelPropSetter>(state.GetSegment());
}

void TsgmLintel::ResetHorzDimensioning()
{
    ResetDimensioningFromOptions(true, false);
}

void TsgmLintel::ResetVertDimensioning()
{
    ResetDimensioningFromOptions(false, true);
}

std::unique_ptr<TsgmRole> TsgmLintel::Clone(TsgmSegment* segment)
{
    std::unique_ptr<TsgmRole> copy = CreateRole(segment);
    copy->Assign(*this);
    return copy;
}

void TsgmLintel::Assign(TsgmRole& source)
{
    // The base part is copied from a role of any kind; the fields below only if the source is a
    // lintel too.
    TsgmPrefabPart::Assign(source);
    auto* lintel = dynamic_cast<TsgmLintel*>(&source);
    if (!lintel)
        return;
    FlagSet = lintel->FlagSet;
    // Either side may be without dimensioning. The values are then not copied and this role keeps
    // its own state.
    if (GetDimensioning() && lintel->GetDimensioning())
        GetDimensioning()->Assign(*lintel->GetDimensioning());
    Text = lintel->Text;
}

// Collects the wall's openings that touch this lintel on any side or overlap its face, so it asks
// for less than LintelStandsOnOpening, which wants the opening's top under the lintel's bottom.
// Without a segment, wall or children the list is empty, not null.
std::unique_ptr<TsgmSegmentList> TsgmLintel::GetCoveredOpenings() const
{
    auto covered = std::make_unique<TsgmSegmentList>();
    TsgmSegment* own = GetSegment();
    TWall* wall = own ? own->GetWall() : nullptr;
    TwObjectList* children = wall ? wall->ChildrenIfAny() : nullptr;
    if (!children)
        return covered;
    constexpr double tol = 0.001;
    for (int i = 0; i < children->GetCount(); ++i)
    {
        TsgmSegment* segment = TsgmSegment::AsSegment(children->GetItem(i));
        auto* opening = segment ? dynamic_cast<TsgmOpening*>(segment->GetRole()) : nullptr;
        if (!opening || segment == own)
            continue;
        // Any side code from 0 up counts as contact, within 1 mm. The costlier intersection below
        // runs only when no touching side was found.
        bool contact = Solid().GetTouchingSide(opening->Solid(), true, tol) >= 0;
        if (!contact)
        {
            auto mine = GetFaces(true).GetOutline().CreateCopy();
            auto theirs = opening->GetFaces(true).GetOutline().CreateCopy();
            auto overlap = mine->Intersect(*theirs, 1e-6, tol);
            // Catches an opening that reaches into the lintel, where the two need not have
            // touching sides.
            contact = overlap && overlap->GetCount() > 0;
        }
        if (contact)
            covered->Add(segment);
    }
    return covered;
}

std::unique_ptr<TsgmRole> TsgmRollerShutter::CreateRole(TsgmSegment* segment)
{
    auto role = std::make_unique<TsgmRollerShutter>();
    role->Create(segment);
    return role;
}

// Needs its own version: the inherited Clone would call the lintel's CreateRole and turn a copied
// shutter into a plain lintel.
std::unique_ptr<TsgmRole> TsgmRollerShutter::Clone(TsgmSegment* segment)
{
    std::unique_ptr<TsgmRole> copy = CreateRole(segment);
    copy->Assign(*this);
    return copy;
}

bool IsLintelSegment(const TObject* object)
{
    auto* segment = dynamic_cast<const TsgmSegment*>(object);
    // A null object fails the first cast and gives false. Roles derived from TsgmLintel pass as
    // well.
    return segment && dynamic_cast<const TsgmLintel*>(segment->GetRole());
}

TsgmLintel* LintelOfObject(TObject* object)
{
    TsgmSegment* segment = TsgmSegment::AsSegment(object);
    return segment ? dynamic_cast<TsgmLintel*>(segment->GetRole()) : nullptr;
}

// Bit 0 is set when the material is longer than the lintel is wide, bit 1 when it is higher.
// Material 1.25 long for a lintel 1.00 wide, with equal heights, gives 1; both larger gives 3.
// Material that is too small sets no bit, and no material gives 0.
int32_t GetLintelCutType(const TsgmLintel& lintel)
{
    const TMaterial* material = lintel.GetMaterial();
    if (!material)
        return 0;
    int32_t type = 0;
    // The margin keeps rounding differences between equal sizes from counting as a cut.
    if (material->GetLength() - lintel.GetWidth() > 1e-6)
        type |= 0x01;
    if (material->GetHeight() - lintel.GetHeight() > 1e-6)
        type |= 0x02;
    return type;
}

// --- records ---------------------------------------------------------------------------

TsgmLintelReader::TsgmLintelReader()
    : TsgmPrefabPartReader(TsgmLintel::StaticClass(), "SGM_LINTEL", 1, 2,
                           []() -> std::unique_ptr<TsgmRole> { return std::make_unique<TsgmLintel>(); })
{
}

bool TsgmLintelReader::ReadData(TspDataBlock& block, TObject* object)
{
    auto* lintel = static_cast<TsgmLintel*>(object);
    switch (block.GetTag())
    {
    case kLintelOldDimensionedTag:
    {
        // Older files kept one switch for both directions.
        bool on = false;
        if (!block.ReadBoolean(on))
            return false;
        // A stored "off" changes nothing, so both directions keep the state they had. The field
        // still counts as read.
        if (on && lintel->GetDimensioning())
        {
            lintel->GetDimensioning()->SetVertDimensioned(true);
            lintel->GetDimensioning()->SetHorzDimensioned(true);
        }
        return true;
    }
    case kLintelDimensioningTag:
        // Without a dimensioning object there is nowhere to put the data, and the field is
        // reported as not read.
        return lintel->GetDimensioning() && lintel->GetDimensioning()->ReadData(block);
    case kLintelFlagsTag:
    {
        int32_t flags = 0;
        if (!block.ReadInteger(flags))
            return false;
        // Only the four low bits are kept, so a stored 0x1F becomes 0x0F.
        lintel->FlagSet = static_cast<uint8_t>(flags & 0x0F);
        return true;
    }
    case kLintelTextTag:
        return block.ReadString(lintel->Text);
    default:
        return false;
    }
}

TsgmLintelWriter::TsgmLintelWriter() : TsgmPrefabPartWriter(TsgmLintel::StaticClass(), "SGM_LINTEL", 1, 2) {}

void TsgmLintelWriter::Write(TObject* object)
{
    auto* lintel = static_cast<TsgmLintel*>(object);
    TspBlockWriter& w = *BlockWriter;
    constexpr int32_t x = IspFieldWriter::DefaultX;
    // Left out when the lintel has no dimensioning. The reader goes by tag, so it depends neither
    // on this field being there nor on the order of the fields.
    if (const TsgmDimensioning* d = lintel->GetDimensioning())
        d->WriteData(kLintelDimensioningTag, w);
    w.WriteInteger(kLintelFlagsTag, lintel->FlagSet, x);
    w.WriteString(kLintelTextTag, lintel->Text, x);
}

TsgmRollerShutterReader::TsgmRollerShutterReader()
    : TsgmLintelReader(TsgmRollerShutter::StaticClass(), "SGM_ROLLERSHUTTER", 1, 0,
                       []() -> std::unique_ptr<TsgmRole> { return std::make_unique<TsgmRollerShutter>(); })
{
}

TsgmRollerShutterWriter::TsgmRollerShutterWriter()
    : TsgmLintelWriter(TsgmRollerShutter::StaticClass(), "SGM_ROLLERSHUTTER", 1, 0)
{
}

// --- start code of the special parts module -----------------------------------------------

void RegisterSpecialParts(TspFilerHierarchy& hierarchy)
{
    // Links the names used in option paths, such as the last part of
    // "Common.AutoDimensioning.Lintels", with their German captions.
    RegisterOptionTranslation("Lintels", "St\xC3\xBCrze");
    RegisterOptionTranslation("SpecialParts", "Sonderbauteile");
    RegisterOptionTranslation("BrickedLayers", "Schichten (Ringanker)");
    RegisterOptionTranslation("BrickedArea", "Gemauert");

    // Called for their effect alone: asking for the instance brings the option cluster into being
    // at start, before a lintel first needs it.
    TsgmLintelDimensionOptions::Instance();
    TsgmSpecialPartDimensionOptions::Instance();
    TsgmBrickedLayerDimensionOptions::Instance();
    TsgmBrickedAreaDimOptions::Instance();

    // Reader and writer of a kind go in together and must agree on the record name, as both lintel
    // classes do with "SGM_LINTEL"; otherwise a saved part would not find its reader.
    hierarchy.RegisterReader(std::make_unique<TsgmLintelReader>());
    hierarchy.RegisterWriter(std::make_unique<TsgmLintelWriter>());
    hierarchy.RegisterReader(std::make_unique<TsgmRollerShutterReader>());
    hierarchy.RegisterWriter(std::make_unique<TsgmRollerShutterWriter>());
    hierarchy.RegisterReader(std::make_unique<TsgmBrickedAreaReader>());
    hierarchy.RegisterWriter(std::make_unique<TsgmBrickedAreaWriter>());
    hierarchy.RegisterReader(std::make_unique<TsgmSpecialPartReader>());
    hierarchy.RegisterWriter(std::make_unique<TsgmSpecialPartWriter>());
    hierarchy.RegisterReader(std::make_unique<TsgmBrickedLayerReader>());
    hierarchy.RegisterWriter(std::make_unique<TsgmBrickedLayerWriter>());

    // The prefabricated parts' depiction cluster joins these entries once it
    // is built on the solid depictions.
    TsgmRoleFactory& factory = TsgmRoleFactory::Instance();
    // Each role class is entered with a number of its own, from 2 to 6; a newly added class must
    // not reuse one of them.
    factory.Register<TsgmLintel>(nullptr, 2);
    factory.Register<TsgmRollerShutter>(nullptr, 6);
    factory.Register<TsgmBrickedArea>(nullptr, 4);
    factory.Register<TsgmSpecialPart>(nullptr, 5);
    factory.Register<TsgmBrickedLayer>(nullptr, 3);
}

void UnregisterSpecialParts() {}

} // namespace sy
