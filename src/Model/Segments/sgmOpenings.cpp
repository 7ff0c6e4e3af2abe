/*
 * Gives a hole in a wall its behaviour: defaults, copying, mirroring, relocation, plan geometry
 * and storage. An opening may refer to a bearing segment and that segment's owner through two
 * counted references, and LinkBearing is the place that sets both together with Kind and the two
 * intrusion flags. The property setter fits lateral position and thickness to the wall, with the
 * change bracket open while it does so. Reader and writer share tags under which several values
 * follow each other, so the order of the calls is the stored format. The start code hooks the
 * opening area into the wall's seams, and the stop code takes it out again.
 */
#include "Model/Segments/sgmOpenings.h"

#include "Geometry2D/geoPolyLoops2D.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Geometry2D/geoShells2D.h"
#include "Geometry2D/geoSolids2D.h"
#include "Geometry2D/geoTransform2D.h"
#include "Model/Segments/sgmOpeningPainters.h"
#include "Model/Segments/sgmSegmentsSeams.h"
#include "Model/modFloor.h"
#include "Model/modWall.h"
#include "Options/optTranslation.h"
#include "Persistence/spAdoption.h"
#include "Persistence/spBlocks.h"
#include "Persistence/spRefManager.h"
#include "Persistence/spWriter.h"
#include "Utils/utlStoredLengths.h"
#include "Utils/utlTraceLog.h"

#include <cmath>
#include <utility>

namespace sy
{

namespace
{
TsgmOpeningTextRotationSource gTextRotation = nullptr;

// The caller keeps the result as a counted handle and gives it back through
// ReleaseObjectReference. A null object gives a null handle.
TwReference* ReferenceTo(TwObject* object)
{
    return object ? object->GetReference() : nullptr;
}

// A reveal is cut into the wall from one face, so no plan holds one deeper
// than the thickest wall (10 m); a stored depth beyond that, or no number,
// would move the face edges of the reveal outline that far.
constexpr double kMaxRevealDepth = 10.0;

double StoredReveal(double depth)
{
    return StoredLengthOrNone(depth, kMaxRevealDepth);
}
} // namespace

void SetOpeningTextRotationSource(TsgmOpeningTextRotationSource source)
{
    gTextRotation = source;
}

TsgmOpening::TsgmOpening() = default;

TsgmOpening::~TsgmOpening()
{
    // Exists is asked first so that an opening destroyed after the depictions does not reach for
    // their instance. The client entry must go here, as it would otherwise point at a dead
    // opening.
    if (TsgmOpeningDepictions::Exists())
        TsgmOpeningDepictions::Instance().RemoveClient(this);
    ReleaseObjectReference(fBearingSegment);
    ReleaseObjectReference(fBearingOwner);
}

std::unique_ptr<TsgmRole> TsgmOpening::CreateRole(TsgmSegment* segment)
{
    auto role = std::make_unique<TsgmOpening>();
    role->Create(segment);
    return role;
}

TsgmDimensionOptions* TsgmOpening::GetDimensionOptions()
{
    return &TsgmOpeningDimensionOptions::Instance();
}

void TsgmOpening::Initialize()
{
    TsgmSolid::Initialize();
    Hinge = 2;
    Label.clear();
    Kind = 0;
    ReleaseObjectReference(fBearingSegment);
    ReleaseObjectReference(fBearingOwner);
    ShowAsIntrusion = true;
    SecondaryIntrusion = true;
    TextRotation = 3;
    FullDepth = true;
    KindDetail = 0;
    LowerFaceReveal = 0;
    UpperFaceReveal = 0;
    RebateMode = 2;
    // Called on TsgmRole by name because the opening's own SetDimensioned is empty and would do
    // nothing.
    TsgmRole::SetDimensioned(true);
    ApplyDimensionOptions(true, true);
    // a change of the opening depictions redraws it
    if (TsgmOpeningDepictions::Exists())
        TsgmOpeningDepictions::Instance().AddClient(this);
}

bool TsgmOpening::CheckConsistency(TutlTraceLog* report)
{
    if (!TsgmSolid::CheckConsistency(report))
        return false;
    // The remaining checks concern automatic breakthroughs alone; the other kinds pass once the
    // solid is consistent.
    if (Kind != 2)
        return true;
    // Also null when the handle still exists but its object is gone or is no segment.
    if (!GetBearingSegment())
    {
        if (report)
            report->AddProperty(".Bearing", "= nil", 5);
        return false;
    }
    TwObject* owner = GetBearingOwner();
    TsgmSegment* segment = GetSegment();
    // A bearing must belong to another owner than the opening's own segment. A missing owner on
    // either side is accepted, so a bearing without a known owner still passes.
    if (owner && segment && owner == segment->GetOwner())
    {
        if (report)
            report->AddProperty(".Bearing", "Self.Parent = Bearing.Parent", 5);
        return false;
    }
    return true;
}

std::unique_ptr<TsgmRole> TsgmOpening::Clone(TsgmSegment* segment)
{
    auto copy = CreateRole(segment);
    copy->Assign(*this);
    return copy;
}

void TsgmOpening::Assign(TsgmRole& source)
{
    TsgmSolid::Assign(source);
    auto* other = dynamic_cast<TsgmOpening*>(&source);
    if (!other)
        return;
    Hinge = other->Hinge;
    Label = other->Label;
    Kind = other->Kind;
    TextRotation = other->TextRotation;
    FullDepth = other->FullDepth;
    if (GetDimensioning() && other->GetDimensioning())
        GetDimensioning()->Assign(*other->GetDimensioning());
    // Runs after Kind was copied, because a bearing sets Kind to 2 again. Without a bearing the
    // copied Kind stays and the flags take LinkBearing's defaults. New handles are taken for this
    // opening; the source keeps its own.
    LinkBearing(other->GetBearingOwner(), other->GetBearingSegment(), other->ShowAsIntrusion,
                other->SecondaryIntrusion);
    KindDetail = other->KindDetail;
    LowerFaceReveal = other->LowerFaceReveal;
    UpperFaceReveal = other->UpperFaceReveal;
    RebateMode = other->RebateMode;
}

// Its own inverse: mirroring twice gives the first value back, and 2 or an unknown code passes
// through unchanged.
int32_t TsgmOpening::MirroredHinge(int32_t hinge)
{
    switch (hinge)
    {
    case 0:
        return 4;
    case 4:
        return 0;
    case 1:
        return 3;
    case 3:
        return 1;
    default:
        return hinge;
    }
}

void TsgmOpening::MirrorHinge()
{
    Hinge = MirroredHinge(Hinge);
}

void TsgmOpening::Mirror()
{
    TsgmSolid::Mirror();
    MirrorHinge();
}

std::unique_ptr<TsgmModelController> TsgmOpening::CreateModelController(TWall*)
{
    return std::make_unique<TsgmOpeningModelController>(GetSegment());
}

std::unique_ptr<TsgmPropertySetter> TsgmOpening::CreatePropertySetter(TsgmState& state)
{
    return std::make_unique<TsgmOpeningPropSetter>(state.GetSegment());
}

void TsgmOpening::Transform(const TgeoTransform2D& system)
{
    TsgmSolid::Transform(system);
    // A mirroring system exchanges the two wall faces as well as the hinge codes. Hinge 0 with
    // reveals 0.1 lower and 0 upper leaves this block as hinge 4 with 0 lower and 0.1 upper.
    if (system.IsMirroring())
    {
        std::swap(LowerFaceReveal, UpperFaceReveal);
        MirrorHinge();
    }
}

void TsgmOpening::Relocate(const TspRelocationTable& table)
{
    TsgmSolid::Relocate(table);
    // Moves one handle to the relocated object. An object outside the table keeps its handle, so a
    // bearing that was not copied along is still referred to.
    auto relocate = [&table](TwReference*& reference, bool segmentOnly)
    {
        TwObject* old = ReferencedObject(reference);
        if (!old || !table.IsMapped(old))
            return;
        auto* moved = dynamic_cast<TwObject*>(table.Relocate(old));
        // The old handle is given up only once a usable target is known. The bearing must stay a
        // segment, while its owner may be any TwObject.
        if (!moved || moved == old || (segmentOnly && !TsgmSegment::IsSegment(moved)))
            return;
        ReleaseObjectReference(reference);
        reference = ReferenceTo(moved);
    };
    relocate(fBearingSegment, true);
    relocate(fBearingOwner, false);
}

void TsgmOpening::LinkBearing(TwObject* bearingOwner, TsgmSegment* bearingSegment, bool intrusion,
                              bool secondary)
{
    // Taken before the old handles go: the owner may be the one held now.
    TwReference* owner = bearingSegment ? ReferenceTo(bearingOwner) : nullptr;
    TwReference* segment = ReferenceTo(bearingSegment);
    ReleaseObjectReference(fBearingSegment);
    ReleaseObjectReference(fBearingOwner);
    ShowAsIntrusion = true;
    SecondaryIntrusion = false;
    // Unlinking leaves Kind as it is. A caller that wants a plain opening sets Kind itself, since
    // kind 2 without a bearing fails CheckConsistency.
    if (!bearingSegment)
        return;
    Kind = 2;
    fBearingSegment = segment;
    ShowAsIntrusion = intrusion;
    fBearingOwner = owner;
    SecondaryIntrusion = secondary;
}

void TsgmOpening::SetBearingOwner(TwObject* owner)
{
    // The new handle is taken before the old one is released, so that passing the present owner
    // does not drop its last handle in between.
    TwReference* reference = ReferenceTo(owner);
    ReleaseObjectReference(fBearingOwner);
    fBearingOwner = reference;
}

TsgmSegment* TsgmOpening::GetBearingSegment() const
{
    return TsgmSegment::AsSegment(ReferencedObject(fBearingSegment));
}

TwObject* TsgmOpening::GetBearingOwner() const
{
    return ReferencedObject(fBearingOwner);
}

bool TsgmOpening::GetVOBItem(TVOBItem& item)
{
    // The class is compared exactly, so a derived role is not counted here, although AsOpening
    // would accept it.
    if (&ClassType() != &TsgmOpening::StaticClass())
        return false;
    item.Kind = TVOBItem::Opening;
    // Codes 0 and 1 pass through and everything else becomes 2: a stored 7 or -1 both give mode 2.
    item.Mode = KindDetail == 0 || KindDetail == 1 ? static_cast<unsigned char>(KindDetail) : 2;
    item.Width = GetWidth();
    item.Height = GetHeight();
    item.Area = std::fabs(Solid().GetArea());
    return true;
}

bool TsgmOpening::HasReveals() const
{
    // Depths up to 0.0001 count as none, and the sign does not matter. One face with a reveal is
    // enough.
    return std::fabs(LowerFaceReveal) > 1e-4 || std::fabs(UpperFaceReveal) > 1e-4;
}

uint8_t TsgmOpening::GetEffectiveTextRotation() const
{
    if (TextRotation != 3)
        return TextRotation;
    // The source's answer goes through TextRotationCode too, just like a stored code.
    return TextRotationCode(gTextRotation ? gTextRotation() : 0);
}

std::unique_ptr<TgeoPolyLoops2D> TsgmOpening::GetFloorSections(bool gapMode) const
{
    // Either dimension at or below the limit gives an empty result, never null, so callers can
    // walk the loops without a test.
    if (GetHeight() <= 0.001 || GetWidth() <= 0.001)
        return std::make_unique<TgeoPolyLoops2D>();
    // Stays in force when any link of the chain from segment to wall to floor is missing.
    double height = 1000.0;
    if (TsgmSegment* segment = GetSegment())
        if (TWall* wall = segment->GetWall())
            if (auto* floor = dynamic_cast<TFloor*>(wall->GetOwner()))
                height = floor->SectionHeight;
    return GetFaces(gapMode).GetPlanSectionAt(height);
}

std::unique_ptr<TgeoPolygon2D> TsgmOpening::GetRevealOutline(bool gapMode) const
{
    // Works on a copy, because OffsetEdge below would otherwise change the polygon that belongs to
    // the faces.
    std::unique_ptr<TgeoPolygon2D> outline = GetFaces(gapMode).GetPlanPolygon().CreateCopy();
    if (!HasReveals())
        return outline;
    // Comes before the loop because the loop tells the faces apart by the direction of their
    // edges.
    outline->Normalize(1e-6);
    for (int i = 0; i < outline->GetCount(); ++i)
    {
        double dx = 0, dy = 0;
        // Edges that do not run along X are the sides of the opening and stay where they are.
        if (!outline->GetEdgeVector(i, dx, dy, false) || std::fabs(dy) >= 1e-4)
            continue;
        // An edge towards +X lies on the lower face, the others on the upper one. For a body 1.0
        // long and 0.3 thick, edge (0,0) to (1,0) has dx 1 and takes LowerFaceReveal; edge (1,0.3)
        // to (0,0.3) has dx -1 and takes UpperFaceReveal.
        outline->OffsetEdge(i, true, dx >= 1e-4 ? -LowerFaceReveal : -UpperFaceReveal);
    }
    return outline;
}

bool TsgmOpening::IsOpeningSegment(const TObject* object)
{
    auto* segment = dynamic_cast<const TsgmSegment*>(object);
    return segment && dynamic_cast<TsgmOpening*>(segment->GetRole()) != nullptr;
}

TsgmOpening* TsgmOpening::AsOpening(TObject* object)
{
    auto* segment = TsgmSegment::AsSegment(object);
    return segment ? dynamic_cast<TsgmOpening*>(segment->GetRole()) : nullptr;
}

// --- setter ---------------------------------------------------------------------------

namespace
{
// The thickness is 0 when segment, wall or shell is missing. Callers must test found before using
// it as a limit, or they would squeeze the opening to nothing.
double WallThickness(TsgmSegment* segment, bool& found)
{
    TWall* wall = segment ? segment->GetWall() : nullptr;
    TgeoShell2D* shell = wall ? wall->GetShell() : nullptr;
    found = shell != nullptr;
    return shell ? shell->GetThickness() : 0.0;
}

} // namespace

void TsgmOpeningPropSetter::SetZ(double value)
{
    TsgmSegment* segment = GetSegment();
    auto* opening = segment ? dynamic_cast<TsgmOpening*>(segment->GetRole()) : nullptr;
    // Zero, negative and tiny positions are ignored altogether; FullDepth and thickness then stay
    // untouched.
    if (!opening || value <= 1e-4)
        return;
    // Open until the method returns, so that flag, thickness and position change within one
    // bracket.
    TsgmChangeBracket bracket(*segment);
    opening->FullDepth = false;
    bool hasWall = false;
    const double t = WallThickness(segment, hasWall);
    // Shortens the body so that it ends at the wall's face. With a wall of 0.30, a thickness of
    // 0.30 and a new position of 0.10, 0.3001 is less than 0.40 and the thickness becomes 0.20.
    // The base setter is called because the override below would still reckon with the old
    // position.
    if (hasWall && t + 1e-4 < value + opening->GetThickness())
        TsgmSolidSetter::SetThickness(t - value);
    TsgmPropertySetter::SetZ(value);
}

void TsgmOpeningPropSetter::SetThickness(double value)
{
    TsgmSegment* segment = GetSegment();
    auto* opening = segment ? dynamic_cast<TsgmOpening*>(segment->GetRole()) : nullptr;
    if (!opening)
        return;
    TsgmChangeBracket bracket(*segment);
    bool hasWall = false;
    const double t = WallThickness(segment, hasWall);
    if (hasWall)
    {
        const double z = opening->GetZ();
        // Full depth means starting at the face and spanning the whole wall; missing either ends
        // it. Reaching the wall's thickness again does not switch it back on.
        if (std::fabs(t - value) > 1e-4 || std::fabs(z) > 1e-4)
            opening->FullDepth = false;
        // With a wall of 0.30 and a position of 0.10, a wanted 0.25 would end at 0.35 and is cut
        // to 0.20. At position 0 the value is not limited.
        if (std::fabs(z) > 1e-4 && value + z > t + 1e-4)
            value = t - z;
    }
    TsgmSolidSetter::SetThickness(value);
}

// --- records --------------------------------------------------------------------------

TsgmOpeningReader::TsgmOpeningReader()
    : TsgmSolidReader(TsgmOpening::StaticClass(), "SGM_OPENING", 1, 4,
                      []() -> std::unique_ptr<TsgmRole> { return std::make_unique<TsgmOpening>(); })
{
}

bool TsgmOpeningReader::ReadData(TspDataBlock& block, TObject* object)
{
    auto* opening = static_cast<TsgmOpening*>(object);
    const int32_t minor = block.Minor;
    switch (block.GetTag())
    {
    case 0x10000000:
    {
        bool dimensioned = false;
        // The boolean is read in all versions, even where it is not used, because the hinge
        // follows it under the same tag.
        if (!block.ReadBoolean(dimensioned) || !block.ReadInteger(opening->Hinge))
            return false;
        // The oldest records switched both dimension directions with it.
        if (minor == 0)
            if (TsgmDimensioning* d = opening->GetDimensioning())
            {
                d->SetHorzDimensioned(dimensioned);
                d->SetVertDimensioned(dimensioned);
            }
        return true;
    }
    case 0x10000001:
    {
        TsgmDimensioning* d = opening->GetDimensioning();
        return d && d->ReadData(block);
    }
    case 0x10000002:
        return block.ReadBoolean(opening->FullDepth);
    case 0x10000003:
    {
        // Read into locals first, so a block that breaks off leaves the opening's reveals and
        // rebate as they were.
        int32_t rebate = 0;
        double upper = 0, lower = 0;
        if (!block.ReadDouble(upper) || !block.ReadDouble(lower) || !block.ReadInteger(rebate))
            return false;
        // each depth on its own: one out of range reads as no reveal, as
        // after Initialize, and leaves the other face's reveal as it stands
        opening->UpperFaceReveal = StoredReveal(upper);
        opening->LowerFaceReveal = StoredReveal(lower);
        opening->RebateMode = rebate == 1 || rebate == 2 ? static_cast<uint8_t>(rebate) : 0;
        return true;
    }
    case 0x10000012:
        if (!block.ReadString(opening->Label))
            return false;
        // The record grew by version: minor 0 and 1 hold the label alone, minor 2 adds Kind, and
        // from minor 3 on KindDetail follows. What is absent keeps its present value.
        if (minor > 1 && !block.ReadInteger(opening->Kind))
            return false;
        return minor <= 2 || block.ReadInteger(opening->KindDetail);
    case 0x10000013:
    {
        int32_t rotation = 0;
        if (!block.ReadInteger(rotation))
            return false;
        opening->TextRotation = TextRotationCode(rotation);
        return true;
    }
    case 0x10000021:
        if (!block.ReadBoolean(opening->ShowAsIntrusion))
            return false;
        if (minor > 3)
            return block.ReadBoolean(opening->SecondaryIntrusion);
        // Up to minor 3 a single flag was stored, which stands for both.
        opening->SecondaryIntrusion = opening->ShowAsIntrusion;
        return true;
    default:
        return false;
    }
}

bool TsgmOpeningReader::ReadReferences(TspRefBlock& block, TObject* object)
{
    if (block.Tag != kSgmOpeningRefGroup)
        return false;
    auto* opening = static_cast<TsgmOpening*>(object);
    block.First();
    // Only the first object of the block is used. An empty block gives null and is refused below
    // without changing the opening.
    TObject* candidate = block.Eof() ? nullptr : block.ReadObject();
    if (block.Kind == kSgmBearingKind)
    {
        auto* bearing = TsgmSegment::AsSegment(candidate);
        // LinkBearing resets both intrusion flags, so the present ones are handed in to survive
        // the call. They may already have been read from their data block.
        if (!bearing)
            return false;
        // An owner named before the bearing stays: the blocks may come in
        // any order.
        opening->LinkBearing(opening->GetBearingOwner(), bearing, opening->ShowAsIntrusion,
                             opening->SecondaryIntrusion);
        return true;
    }
    if (block.Kind == kSgmBearingOwnerKind)
    {
        auto* owner = dynamic_cast<TwObject*>(candidate);
        if (!owner)
            return false;
        opening->SetBearingOwner(owner);
        return true;
    }
    return false;
}

TsgmOpeningWriter::TsgmOpeningWriter() : TsgmSolidWriter(TsgmOpening::StaticClass(), "SGM_OPENING", 1, 4) {}

void TsgmOpeningWriter::Write(TObject* object)
{
    auto* opening = static_cast<TsgmOpening*>(object);
    TspBlockWriter& w = *BlockWriter;
    constexpr int32_t x = IspFieldWriter::DefaultX;
    // Holds the place of the old dimension switch, which the reader passes over in records of this
    // version. The dimensioning itself goes out under its own tag below.
    w.WriteBoolean(0x10000000, false, x);
    w.WriteInteger(0x10000000, opening->Hinge, x);
    w.WriteString(0x10000012, opening->Label, x);
    w.WriteInteger(0x10000012, opening->Kind, x);
    w.WriteInteger(0x10000012, opening->KindDetail, x);
    w.WriteBoolean(0x10000021, opening->ShowAsIntrusion, x);
    w.WriteBoolean(0x10000021, opening->SecondaryIntrusion, x);
    WriteObjectReference(w, kSgmOpeningRefGroup, kSgmBearingKind, opening->GetBearingSegment());
    w.WriteBoolean(0x10000002, opening->FullDepth, x);
    w.WriteInteger(0x10000013, TextRotationCode(opening->TextRotation), x);
    // Upper before lower, then the rebate: the reader takes them in this order and could not
    // notice an exchange.
    w.WriteDouble(0x10000003, opening->UpperFaceReveal, x);
    w.WriteDouble(0x10000003, opening->LowerFaceReveal, x);
    // The same narrowing as on reading: modes other than 1 and 2 are stored as 0.
    const int32_t rebate = opening->RebateMode == 1 || opening->RebateMode == 2 ? opening->RebateMode : 0;
    w.WriteInteger(0x10000003, rebate, x);
    if (TsgmDimensioning* d = opening->GetDimensioning())
        d->WriteData(kSgmDimensioningTag, w);
    WriteObjectReference(w, kSgmOpeningRefGroup, kSgmBearingOwnerKind, opening->GetBearingOwner());
}

// --- start code -----------------------------------------------------------------------

void RegisterOpenings(TspFilerHierarchy& hierarchy)
{
    TsgmOpeningDimensionOptions::Instance();
    RegisterOptionTranslation("NOpenings", "Ausparungen");
    hierarchy.RegisterReader(std::make_unique<TsgmOpeningReader>());
    hierarchy.RegisterWriter(std::make_unique<TsgmOpeningWriter>());
    TsgmRoleFactory::Instance().Register<TsgmOpening>(nullptr, 0);
    // The present seams are fetched, changed in one member and set again, so that seams installed
    // by others survive.
    TWallSegmentSeams seams = WallSegmentSeams();
    seams.OpeningArea = [](TWall& wall)
    {
        double area = 0;
        TwObjectList& children = wall.GetChildren();
        for (int i = 0; i < children.GetCount(); ++i)
            if (TsgmSegment* segment = TsgmSegment::AsSegment(children.GetItem(i)))
                if (auto* opening =
                        dynamic_cast<TsgmOpening*>(segment->RoleOfClass(TsgmOpening::StaticClass())))
                    area += opening->GetFaces(true).GetOutline().GetArea();
        return area;
    };
    SetWallSegmentSeams(seams);
}

void UnregisterOpenings()
{
    // Clears just this one seam and leaves the wall's other seams in place.
    TWallSegmentSeams seams = WallSegmentSeams();
    seams.OpeningArea = nullptr;
    SetWallSegmentSeams(seams);
    SetOpeningTextRotationSource(nullptr);
}

} // namespace sy
