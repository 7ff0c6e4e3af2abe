/*
 * Implements three prefab roles of a wall segment, a bricked area, a bricked layer built on it and
 * a special part, together with their dimension defaults and their stored records. Each role has
 * its own option cluster, reached through GetDimensionOptions. An area that fills the wall's
 * length as a rectangle works on a copy of its dimensioning with the horizontal part suppressed,
 * and returns to the original when it no longer does; layers join in only while Dimensioned is
 * set. Quantities are piece counts, by face area for an area and by grid length for a layer. The
 * readers and writers at the end must agree on record names and tags.
 */
#include "Model/Segments/sgmBrickedAreas.h"

#include "Geometry2D/geoPolygon2D.h"
#include "Geometry2D/geoShells2D.h"
#include "Geometry2D/geoSolids2D.h"
#include "Material/matMaterials.h"
#include "Model/modGeometryValues.h"
#include "Model/modWall.h"
#include "Options/optClusterSlot.h"
#include "Options/optClusters.h"
#include "Persistence/spBlocks.h"
#include "Persistence/spFilers.h"
#include "Persistence/spWriter.h"

#include <cmath>

namespace sy
{

namespace
{
// Writer and reader share these tags. Changing one leaves the field in existing records
// unrecognized, as ReadData answers false for a tag it does not know.
constexpr uint32_t kLayerPassiveTag = 0x10000000;
constexpr uint32_t kLayerDimensionedTag = 0x10000001;
constexpr uint32_t kSpecialKindTag = 0x10000012;

// Null for a role without a segment as well as for a segment without a wall, so callers test a
// single pointer.
TWall* WallOf(const TsgmRole& role)
{
    return role.GetSegment() ? role.GetSegment()->GetWall() : nullptr;
}

} // namespace

// --- dimension defaults ----------------------------------------------------------------

TsgmBrickedAreaDimOptions::TsgmBrickedAreaDimOptions(TAccessControl* control)
    : TsgmDimensionOptions("Common.AutoDimensioning.BrickedArea", control)
{
}

TsgmBrickedAreaDimOptions::~TsgmBrickedAreaDimOptions()
{
    ToptClusterInstance<TsgmBrickedAreaDimOptions>::Forget(this);
}

TsgmBrickedAreaDimOptions& TsgmBrickedAreaDimOptions::Instance()
{
    return ToptClusterInstance<TsgmBrickedAreaDimOptions>::Instance();
}

// Sets the groups and positions only. HorzDimensioned and VertDimensioned stay as they are, unlike
// in the layer defaults below.
void TsgmBrickedAreaDimOptions::SetDefaults()
{
    HorzDimGroup = "Gemauert";
    VertDimGroup = "Gemauert";
    VertPosition = 1;
    HorzPosition = -1;
}

TsgmBrickedLayerDimensionOptions::TsgmBrickedLayerDimensionOptions(TAccessControl* control)
    : TsgmDimensionOptions("Common.AutoDimensioning.BrickedLayers", control)
{
}

TsgmBrickedLayerDimensionOptions::~TsgmBrickedLayerDimensionOptions()
{
    ToptClusterInstance<TsgmBrickedLayerDimensionOptions>::Forget(this);
}

TsgmBrickedLayerDimensionOptions& TsgmBrickedLayerDimensionOptions::Instance()
{
    return ToptClusterInstance<TsgmBrickedLayerDimensionOptions>::Instance();
}

// Both directions are switched on explicitly here. Whether a single layer takes part in the wall
// span rule still depends on its own Dimensioned flag.
void TsgmBrickedLayerDimensionOptions::SetDefaults()
{
    HorzDimensioned = true;
    VertDimensioned = true;
    HorzDimGroup = "Schichten (Ringanker)";
    VertDimGroup = "Schichten (Ringanker)";
    VertPosition = 1;
    HorzPosition = -1;
}

TsgmSpecialPartDimensionOptions::TsgmSpecialPartDimensionOptions(TAccessControl* control)
    : TsgmDimensionOptions("Common.AutoDimensioning.SpecialParts", control)
{
}

TsgmSpecialPartDimensionOptions::~TsgmSpecialPartDimensionOptions()
{
    ToptClusterInstance<TsgmSpecialPartDimensionOptions>::Forget(this);
}

TsgmSpecialPartDimensionOptions& TsgmSpecialPartDimensionOptions::Instance()
{
    return ToptClusterInstance<TsgmSpecialPartDimensionOptions>::Instance();
}

void TsgmSpecialPartDimensionOptions::SetDefaults()
{
    HorzDimGroup = "Sonderbauteile";
    VertDimGroup = "Sonderbauteile";
    VertPosition = 1;
    HorzPosition = -1;
}

// --- quantities -------------------------------------------------------------------------

int32_t PiecesForArea(double area, double faceArea) noexcept
{
    // A face area of 0 gives one piece instead of a division by zero. An area of 2.0 with faces of
    // 0.125 hands the ratio 16 to CeilPieces.
    return faceArea > 0 ? CeilPieces(area / faceArea) : 1;
}

int32_t PiecesAlong(double length, double grossLength) noexcept
{
    // The same rule by length: 4.0 at a gross length of 0.5 gives the ratio 8, and a gross length
    // of 0 gives one piece.
    return grossLength > 0 ? CeilPieces(length / grossLength) : 1;
}

// --- bricked area -----------------------------------------------------------------------

std::unique_ptr<TsgmRole> TsgmBrickedArea::CreateRole(TsgmSegment* segment)
{
    auto role = std::make_unique<TsgmBrickedArea>();
    role->Create(segment);
    return role;
}

TsgmDimensionOptions* TsgmBrickedArea::GetDimensionOptions()
{
    return &TsgmBrickedAreaDimOptions::Instance();
}

void TsgmBrickedArea::Initialize()
{
    TsgmPrefabPart::Initialize();
    // The qualified call runs the base version even if a derived class overrides SetDimensioned.
    TsgmRole::SetDimensioned(true);
    ApplyDimensionOptions(true, true);
    // Comes after the options, so that the suppression for a wall-wide area acts on the values
    // just applied.
    UpdateWallSpanDimensioning();
}

// Names the area's cluster directly instead of asking GetDimensionOptions, so the values come from
// there whatever the class of the role. Without a dimensioning nothing changes and the wall is not
// notified.
void TsgmBrickedArea::ResetFromAreaOptions(bool horizontal)
{
    TsgmDimensioning* d = GetDimensioning();
    if (!d)
        return;
    // Open until the function returns, so the wall's notification still falls inside the bracket.
    TsgmChangeBracket change(GetSegment());
    const TsgmBrickedAreaDimOptions& options = TsgmBrickedAreaDimOptions::Instance();
    if (horizontal)
        d->ApplyHorzOptions(options);
    else
        d->ApplyVertOptions(options);
    if (TWall* wall = WallOf(*this))
        wall->Notify(0x30000005);
}

void TsgmBrickedArea::ResetHorzDimensioning()
{
    ResetFromAreaOptions(true);
}

void TsgmBrickedArea::ResetVertDimensioning()
{
    ResetFromAreaOptions(false);
}

// The geometry may have changed, so the wall span rule is evaluated again once the base class has
// finished.
void TsgmBrickedArea::UpdateDependents()
{
    TsgmPrefabPart::UpdateDependents();
    UpdateWallSpanDimensioning();
}

// True when the area runs from 0 to the shell's length and its outline is an upright rectangle.
// The height is not compared: a low strip along the whole wall passes too.
bool TsgmBrickedArea::SpansWall() const
{
    TWall* wall = WallOf(*this);
    TgeoShell2D* shell = wall ? wall->GetShell() : nullptr;
    if (!shell)
        return false;
    // Written as negated comparisons so that a NaN coordinate also ends in false.
    if (!(std::fabs(Left()) < 1e-4) || !(std::fabs(shell->GetLength() - Right()) < 1e-4))
        return false;
    const TgeoPolygon2D& outline = Solid().GetOutlinePolygon();
    // With four vertices, the loop below need only check that each edge is level or upright. An
    // outline with an extra point on a straight side does not pass.
    if (outline.GetCount() != 4)
        return false;
    for (int i = 0; i < 4; ++i)
    {
        const TgeoPoint2D* a = outline.GetPoint(i);
        const TgeoPoint2D* b = outline.GetPoint(outline.NextIndex(i));
        if (!(std::fabs(b->X - a->X) < 1e-6 || std::fabs(b->Y - a->Y) < 1e-6))
            return false;
    }
    return true;
}

void TsgmBrickedArea::UpdateWallSpanDimensioning()
{
    TWall* wall = WallOf(*this);
    if (!wall || !GetDimensioning())
        return;
    if (SpansWall())
    {
        // Once on a working copy the area stays on it: a copy of a copy
        // would need one pop per run to get back to the original.
        if (!GetDimensioning()->Source())
            PushDimensioningCopy();
        // Fetches the dimensioning anew, because after the push it is the copy that must be
        // changed and not the original.
        GetDimensioning()->SuppressHorz();
    }
    else
        PopDimensioningCopy();
    wall->Notify(0x30000005);
}

// Kept apart from GetQuantity so that the layer's own GetQuantity can fall back on it. Without a
// material the count is left to the base class.
double TsgmBrickedArea::AreaQuantity() const
{
    const TMaterial* material = GetMaterial();
    if (!material)
        return TsgmPrefabPart::GetQuantity();
    return PiecesForArea(Solid().GetArea(), material->GetFaceArea());
}

double TsgmBrickedArea::GetQuantity() const
{
    return AreaQuantity();
}

// The copy is filled through Assign, so a field added to a role reaches its clones only if Assign
// copies it.
std::unique_ptr<TsgmRole> TsgmBrickedArea::Clone(TsgmSegment* segment)
{
    std::unique_ptr<TsgmRole> copy = CreateRole(segment);
    copy->Assign(*this);
    return copy;
}

// --- bricked layer ----------------------------------------------------------------------

std::unique_ptr<TsgmRole> TsgmBrickedLayer::CreateRole(TsgmSegment* segment)
{
    auto role = std::make_unique<TsgmBrickedLayer>();
    role->Create(segment);
    return role;
}

TsgmDimensionOptions* TsgmBrickedLayer::GetDimensionOptions()
{
    return &TsgmBrickedLayerDimensionOptions::Instance();
}

void TsgmBrickedLayer::Initialize()
{
    // Cleared before the base call, because that ends in UpdateWallSpanDimensioning, whose version
    // for layers tests this flag.
    Dimensioned = false;
    TsgmBrickedArea::Initialize();
    InQuantity = false;
    Passive = true;
}

// A source that is not a layer leaves both flags as they are. InQuantity is not copied, since it
// belongs to a running call and not to the layer's data.
void TsgmBrickedLayer::Assign(TsgmRole& source)
{
    TsgmBrickedArea::Assign(source);
    if (auto* layer = dynamic_cast<TsgmBrickedLayer*>(&source))
    {
        Passive = layer->Passive;
        Dimensioned = layer->Dimensioned;
    }
}

void TsgmBrickedLayer::UpdateWallSpanDimensioning()
{
    if (Dimensioned)
        TsgmBrickedArea::UpdateWallSpanDimensioning();
}

// Sources in order: the calculated value "part", "quantity", then the area count if there is no
// material, then the count along the standing or lying layer. A lying layer whose material has no
// grid length yields 0.
double TsgmBrickedLayer::GetQuantity() const
{
    const TMaterial* material = GetMaterial();
    const double grossLength = material ? material->GetGridLength() : 0.0;
    int32_t pieces = 0;
    if (grossLength > 0)
        pieces = PiecesAlong(GetWidth(), grossLength);
    // Reached when evaluating the calculated value asks this layer for its quantity again. The
    // plain count ends the recursion.
    if (InQuantity)
        return pieces;
    InQuantity = true;
    // Clears the flag on each way out, exceptions included. Left set, it would reduce all later
    // calls to the plain count.
    struct TReset
    {
        bool& Flag;
        ~TReset() { Flag = false; }
    } reset{InQuantity};
    int32_t value = 0;
    if (GetSegment() &&
        modCalc::GetCalcValueInteger(GetSegment(), modCalc::MakeCalcValueName("part", "quantity"), value))
        return value;
    if (!material)
        return AreaQuantity();
    // A layer standing on end: its width is the stock's gross height.
    if (GetWidth() < GetHeight() && std::fabs(GetWidth() - material->GetGridHeight()) < 1e-6)
        return PiecesAlong(GetHeight(), grossLength);
    return pieces;
}

std::unique_ptr<TsgmRole> TsgmBrickedLayer::Clone(TsgmSegment* segment)
{
    std::unique_ptr<TsgmRole> copy = CreateRole(segment);
    copy->Assign(*this);
    return copy;
}

// Accepts the segment object itself; a null object or a segment without a role gives false.
bool IsBrickedLayerSegment(const TObject* object)
{
    auto* segment = dynamic_cast<const TsgmSegment*>(object);
    return segment && dynamic_cast<const TsgmBrickedLayer*>(segment->GetRole());
}

// Goes through AsSegment instead of a plain cast, so the two functions need not agree on every
// object.
TsgmBrickedLayer* BrickedLayerOfObject(TObject* object)
{
    TsgmSegment* segment = TsgmSegment::AsSegment(object);
    return segment ? dynamic_cast<TsgmBrickedLayer*>(segment->GetRole()) : nullptr;
}

// --- special part -----------------------------------------------------------------------

std::unique_ptr<TsgmRole> TsgmSpecialPart::CreateRole(TsgmSegment* segment)
{
    auto role = std::make_unique<TsgmSpecialPart>();
    role->Create(segment);
    return role;
}

TsgmDimensionOptions* TsgmSpecialPart::GetDimensionOptions()
{
    return &TsgmSpecialPartDimensionOptions::Instance();
}

void TsgmSpecialPart::Initialize()
{
    TsgmPrefabPart::Initialize();
    TsgmRole::SetDimensioned(true);
    ApplyDimensionOptions(true, true);
    // Kind starts at 0 and is then set by Assign or by the record reader.
    Kind = 0;
}

void TsgmSpecialPart::ResetHorzDimensioning()
{
    ResetDimensioningFromOptions(true, false);
}

void TsgmSpecialPart::ResetVertDimensioning()
{
    ResetDimensioningFromOptions(false, true);
}

// Kind is taken over only from another special part; from a different role the present value
// stays.
void TsgmSpecialPart::Assign(TsgmRole& source)
{
    TsgmPrefabPart::Assign(source);
    if (auto* part = dynamic_cast<TsgmSpecialPart*>(&source))
        Kind = part->Kind;
}

std::unique_ptr<TsgmRole> TsgmSpecialPart::Clone(TsgmSegment* segment)
{
    std::unique_ptr<TsgmRole> copy = CreateRole(segment);
    copy->Assign(*this);
    return copy;
}

// --- records ---------------------------------------------------------------------------

TsgmBrickedAreaReader::TsgmBrickedAreaReader()
    : TsgmPrefabPartReader(TsgmBrickedArea::StaticClass(), "SGM_BRICKEDAREA", 1, 0,
                           []() -> std::unique_ptr<TsgmRole> { return std::make_unique<TsgmBrickedArea>(); })
{
}

TsgmBrickedAreaWriter::TsgmBrickedAreaWriter()
    : TsgmPrefabPartWriter(TsgmBrickedArea::StaticClass(), "SGM_BRICKEDAREA", 1, 0)
{
}

TsgmBrickedLayerReader::TsgmBrickedLayerReader()
    : TsgmBrickedAreaReader(TsgmBrickedLayer::StaticClass(), "SGM_BRICKEDLAYER", 1, 0,
                            []() -> std::unique_ptr<TsgmRole> { return std::make_unique<TsgmBrickedLayer>(); })
{
}

// Handles the two fields of the layer and answers false for any other tag. The cast is unchecked
// and relies on the class registered in the constructor.
bool TsgmBrickedLayerReader::ReadData(TspDataBlock& block, TObject* object)
{
    auto* layer = static_cast<TsgmBrickedLayer*>(object);
    switch (block.GetTag())
    {
    case kLayerDimensionedTag:
        return block.ReadBoolean(layer->Dimensioned);
    case kLayerPassiveTag:
        return block.ReadBoolean(layer->Passive);
    default:
        return false;
    }
}

TsgmBrickedLayerWriter::TsgmBrickedLayerWriter()
    : TsgmBrickedAreaWriter(TsgmBrickedLayer::StaticClass(), "SGM_BRICKEDLAYER", 1, 0)
{
}

// The fields carry tags and the reader switches on them, so it does not depend on this order.
void TsgmBrickedLayerWriter::Write(TObject* object)
{
    auto* layer = static_cast<TsgmBrickedLayer*>(object);
    constexpr int32_t x = IspFieldWriter::DefaultX;
    BlockWriter->WriteBoolean(kLayerDimensionedTag, layer->Dimensioned, x);
    BlockWriter->WriteBoolean(kLayerPassiveTag, layer->Passive, x);
}

TsgmSpecialPartReader::TsgmSpecialPartReader()
    : TsgmPrefabPartReader(TsgmSpecialPart::StaticClass(), "SGM_SPECIALPART", 1, 1,
                           []() -> std::unique_ptr<TsgmRole> { return std::make_unique<TsgmSpecialPart>(); })
{
}

bool TsgmSpecialPartReader::ReadData(TspDataBlock& block, TObject* object)
{
    if (block.GetTag() != kSpecialKindTag)
        return false;
    // Read into a local first, so a failed read leaves Kind untouched. The record holds a full
    // integer, of which the low byte is kept: 258 would become 2.
    int32_t kind = 0;
    if (!block.ReadInteger(kind))
        return false;
    static_cast<TsgmSpecialPart*>(object)->Kind = static_cast<uint8_t>(kind & 0xFF);
    return true;
}

TsgmSpecialPartWriter::TsgmSpecialPartWriter()
    : TsgmPrefabPartWriter(TsgmSpecialPart::StaticClass(), "SGM_SPECIALPART", 1, 1)
{
}

void TsgmSpecialPartWriter::Write(TObject* object)
{
    BlockWriter->WriteInteger(kSpecialKindTag, static_cast<TsgmSpecialPart*>(object)->Kind,
                              IspFieldWriter::DefaultX);
}

} // namespace sy
