/*
 * Implements the slot role of a wall segment. Rectangle and signed depth live in one TgeoSlot2D,
 * on which the getters, setters, transforms and filers work. SetBounds, SetWidth and SetHeight
 * first pass CheckSize, which may refuse or adjust the size; position, depth, Transform and
 * reading go straight to the geometry. A slot joins the depictions' clients in Initialize, if the
 * depictions exist, and leaves them in its destructor. TsgmSlotList gathers the slot segments of a
 * wall, and the reader and writer exchange a slot as tagged items.
 */
#include "Model/Segments/sgmSlots.h"

#include "Model/Segments/sgmDimensioning.h"

#include "Framework/UpdateManager.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Geometry2D/geoShells2D.h"
#include "Geometry2D/geoSolids2D.h"
#include "Geometry2D/geoTransform2D.h"
#include "Model/Segments/sgmSlotsPainters.h"
#include "Model/modShellViews.h"
#include "Model/modWall.h"
#include "Persistence/spBlocks.h"
#include "Persistence/spFilers.h"
#include "Persistence/spWriter.h"
#include "Options/optTranslation.h"
#include "Root/wObjects.h"

#include <algorithm>
#include <cmath>

namespace sy
{

namespace
{
// Created at first use, so it doesn't depend on the order of static initialisation. It starts
// empty, which CheckSize takes as no check installed.
std::unique_ptr<IsgmSlotSizeCheck>& SizeCheck()
{
    static std::unique_ptr<IsgmSlotSizeCheck> check;
    return check;
}

// Tags of the items in the slot record. TsgmSlotReader and TsgmSlotWriter share them, so a changed
// value no longer matches the files already stored.
constexpr uint32_t kSlotMessageTag = 0x10000000;
constexpr uint32_t kSlotDimensioningTag = 0x10000001;
constexpr uint32_t kSlotResultTag = 0x10000002;
constexpr uint32_t kSlotGeometryTag = 0x10000003;
constexpr uint32_t kSlotLabelTag = 0x10000012;

// Thickness a slot without wall is compared with.
constexpr double kLooseThickness = 0.1;

} // namespace

void SetSlotSizeCheck(std::unique_ptr<IsgmSlotSizeCheck> check)
{
    SizeCheck() = std::move(check);
}

IsgmSlotSizeCheck* GetSlotSizeCheck() noexcept
{
    return SizeCheck().get();
}

// --- slot -----------------------------------------------------------------------------

TsgmSlot::TsgmSlot() : fSlot(std::make_unique<TgeoSlot2D>()) {}

// The view is told to redraw while the slot can still reach its segment. Exists is asked before
// Instance because the depictions may be gone already when the last slots are destroyed.
TsgmSlot::~TsgmSlot()
{
    RedrawShellView();
    if (TsgmSlotDepictions::Exists())
        TsgmSlotDepictions::Instance().RemoveClient(this);
}

std::unique_ptr<TsgmRole> TsgmSlot::CreateRole(TsgmSegment* segment)
{
    auto slot = std::make_unique<TsgmSlot>();
    slot->Create(segment);
    return slot;
}

TsgmDimensionOptions* TsgmSlot::GetDimensionOptions()
{
    return &TsgmSlotDimensionOptions::Instance();
}

void TsgmSlot::Initialize()
{
    TsgmRole::Initialize();
    CheckMessage.clear();
    CheckResult = 1;
    fSlot->SetSize(0, 0, 0);
    fSlot->SetPosition(0, 0);
    Label.clear();
    TextRotation = 3;
    // The qualified call is needed: the slot's own SetDimensioned is empty, so an unqualified call
    // would do nothing here.
    TsgmRole::SetDimensioned(true);
    ApplyDimensionOptions(true, true);
    if (TsgmSlotDepictions::Exists())
        TsgmSlotDepictions::Instance().AddClient(this);
}

double TsgmSlot::GetX() const
{
    return fSlot->GetX();
}

double TsgmSlot::GetY() const
{
    return fSlot->GetY();
}

double TsgmSlot::GetHeight() const
{
    return fSlot->GetHeight();
}

double TsgmSlot::GetWidth() const
{
    return fSlot->GetWidth();
}

double TsgmSlot::GetDepth() const
{
    // The sign says just which face is cut, so a signed depth of -0.05 is reported as 0.05. Code
    // that needs the face has to ask GetSignedDepth or IsFrontSide.
    return std::fabs(fSlot->GetDepth());
}

double TsgmSlot::GetSignedDepth() const
{
    return fSlot->GetDepth();
}

void TsgmSlot::SetDepth(double depth)
{
    fSlot->SetDepth(depth);
}

// Width and height are references that an accepting check may change, so callers must store them
// after the call and not their own input. On a refusal CheckMessage and CheckResult keep the
// values of the last accepted change. Without an installed check the code stays 1 and the message
// empty.
bool TsgmSlot::CheckSize(double& width, double& height)
{
    std::string message;
    uint8_t code = 1;
    if (IsgmSlotSizeCheck* check = GetSlotSizeCheck())
    {
        TWall* wall = GetSegment() ? GetSegment()->GetWall() : nullptr;
        std::string system;
        if (wall)
            system = wall->MaterialSystemName();
        code = check->CheckSize(wall ? &system : nullptr, width, height, message);
        if (code == 0)
            return false;
    }
    CheckMessage = message;
    CheckResult = code;
    return true;
}

// The two corners may come in either order: (3, 2) and (1, 2.5) give position (1, 2), width 2 and
// height 0.5. If the check adjusts the size, the lower left corner stays and the right and top
// edges move.
void TsgmSlot::SetBounds(double x1, double y1, double x2, double y2)
{
    double width = std::fabs(x1 - x2), height = std::fabs(y1 - y2);
    if (!CheckSize(width, height))
        return;
    fSlot->SetPosition(std::min(x1, x2), std::min(y1, y2));
    fSlot->SetWidth(width);
    fSlot->SetHeight(height);
}

void TsgmSlot::SetX(double value)
{
    fSlot->SetPosition(value, fSlot->GetY());
}

void TsgmSlot::SetY(double value)
{
    fSlot->SetPosition(fSlot->GetX(), value);
}

void TsgmSlot::SetWidth(double value)
{
    double width = value, height = fSlot->GetHeight();
    if (!CheckSize(width, height))
        return;
    fSlot->SetWidth(width);
    // The height is stored too, since the check may have adjusted it along with the width.
    // SetHeight does the same with the width.
    fSlot->SetHeight(height);
}

void TsgmSlot::SetHeight(double value)
{
    double width = fSlot->GetWidth(), height = value;
    if (!CheckSize(width, height))
        return;
    fSlot->SetWidth(width);
    fSlot->SetHeight(height);
}

void TsgmSlot::ResetHorzDimensioning()
{
    ResetDimensioningFromOptions(true, false);
}

void TsgmSlot::ResetVertDimensioning()
{
    ResetDimensioningFromOptions(false, true);
}

std::unique_ptr<TsgmRole> TsgmSlot::Clone(TsgmSegment* segment)
{
    std::unique_ptr<TsgmRole> copy = CreateRole(segment);
    copy->Assign(*this);
    return copy;
}

void TsgmSlot::Assign(TsgmRole& source)
{
    TsgmRole::Assign(source);
    auto* slot = dynamic_cast<TsgmSlot*>(&source);
    // A source of another role kind gives its base part alone; the slot's geometry, label and
    // check result then stay unchanged.
    if (!slot)
        return;
    // The dimensioning is copied by content into the one this slot already has, so neither slot
    // shares or hands over its object.
    if (slot->GetDimensioning() && GetDimensioning())
        GetDimensioning()->Assign(*slot->GetDimensioning());
    CheckResult = slot->CheckResult;
    fSlot->Assign(*slot->fSlot);
    Label = slot->Label;
    TextRotation = slot->TextRotation;
}

void TsgmSlot::AddDepictionNames(std::vector<std::string>& names)
{
    const std::vector<std::string> variants = TsgmSlotDepictions::Instance().GetVariantNames();
    names.insert(names.end(), variants.begin(), variants.end());
}

void TsgmSlot::UpdateDependents()
{
    TsgmRole::UpdateDependents();
    RedrawShellView();
}

void TsgmSlot::Mirror()
{
    TsgmRole::Mirror();
    // Turning the sign moves the slot to the other face at the same depth. A depth of 0 still
    // compares as 0 or more afterwards and so remains on the front.
    fSlot->SetDepth(-fSlot->GetDepth());
}

std::unique_ptr<TsgmPropertySetter> TsgmSlot::CreatePropertySetter(TsgmState& state)
{
    return std::make_unique<TsgmSlotPropSetter>(state.GetSegment());
}

// Rebuilds the rectangle from two transformed opposite corners. Both are read before SetPosition
// changes the slot. Minimum and absolute value put swapped corners in order again: under x to -x,
// a slot from 1 to 3 gets corners -1 and -3, thus x = -3 and width 2. A mirroring system also
// moves the slot to the other face.
void TsgmSlot::Transform(const TgeoTransform2D& system)
{
    double x1 = fSlot->GetX(), y1 = fSlot->GetY();
    double x2 = fSlot->GetRight(), y2 = fSlot->GetTop();
    system.TransformPoint(x1, y1);
    system.TransformPoint(x2, y2);
    fSlot->SetPosition(std::min(x1, x2), std::min(y1, y2));
    fSlot->SetWidth(std::fabs(x2 - x1));
    fSlot->SetHeight(std::fabs(y2 - y1));
    if (system.IsMirroring())
        fSlot->SetDepth(-fSlot->GetDepth());
}

std::unique_ptr<TgeoPolygon2D> TsgmSlot::GetPolygon(int) const
{
    return TgeoPolygon2D::CreateRect(fSlot->GetX(), fSlot->GetY(), fSlot->GetRight(), fSlot->GetTop());
}

bool TsgmSlot::ReadGeometry(IspDataBlockReader& reader)
{
    return fSlot->ReadData(reader);
}

void TsgmSlot::MoveBy(double dx, double dy)
{
    // The bracket lives until the end of the method, so the translation happens between its
    // construction and its destruction.
    TsgmChangeBracket change(GetSegment());
    fSlot->Translate(dx, dy);
}

double TsgmSlot::GetWallThickness() const
{
    TWall* wall = GetSegment() ? GetSegment()->GetWall() : nullptr;
    TgeoShell2D* shell = wall ? wall->GetShell() : nullptr;
    return shell ? shell->GetThickness() : 0.0;
}

std::unique_ptr<TgeoPolygon2D> TsgmSlot::GetPlanPolygon(bool side) const
{
    const double depth = GetDepth();
    // Written as a negated comparison so that a depth that is not a number is turned away as well
    // as 0.
    if (!(depth > 0))
        return nullptr;
    // The side mirrors the section about lateral position 0. With thickness 0.3 and depth 0.1,
    // side true gives -0.1 to 0 for a front slot and -0.3 to -0.2 for a back slot; side false
    // gives 0 to 0.1 and 0.2 to 0.3.
    const double s = side ? 1.0 : -1.0;
    const double t = GetWallThickness();
    const double x1 = GetX(), x2 = GetX() + GetWidth();
    if (IsFrontSide())
        return TgeoPolygon2D::CreateRect(x1, -s * depth, x2, 0);
    return TgeoPolygon2D::CreateRect(x1, s * (depth - t), x2, -s * t);
}

bool TsgmSlot::MatchesSlot(const TgeoSlot2D& other, double tolerance) const
{
    const bool inWall = GetSegment() && GetSegment()->GetWall();
    // The loose thickness is used just when there is no wall; a wall without a shell counts with
    // thickness 0.
    const double thickness = inWall ? GetWallThickness() : kLooseThickness;
    return fSlot->IsSameSlot(other, thickness, tolerance);
}

void TsgmSlot::RedrawShellView() const
{
    TsgmSegment* segment = GetOwningSegment();
    TWall* wall = segment ? segment->GetWall() : nullptr;
    TwObjectList* children = wall ? wall->ChildrenIfAny() : nullptr;
    if (!children)
        return;
    for (int i = 0; i < children->GetCount(); ++i)
        if (auto* view = dynamic_cast<TmodShellView*>(children->GetItem(i)))
        {
            if (TUpdateManager* um = TUpdateManager::Instance())
                um->Notify(view, wmRedraw, mfSubjectObservers, false);
            // Stops at the first shell view, whether or not an update manager was there to take
            // the message.
            return;
        }
}

// --- slot list ------------------------------------------------------------------------

void TsgmSlotList::FillFromWall(TWall& wall)
{
    // Cleared before the test for children, so a wall without any leaves an empty list and not the
    // segments of an earlier call.
    fSegments.Clear();
    TwObjectList* children = wall.ChildrenIfAny();
    if (!children)
        return;
    for (int i = 0; i < children->GetCount(); ++i)
    {
        TsgmSegment* segment = TsgmSegment::AsSegment(children->GetItem(i));
        if (segment && dynamic_cast<TsgmSlot*>(segment->GetRole()))
            fSegments.Add(segment);
    }
}

TsgmSlot* TsgmSlotList::GetItem(int index) const
{
    TsgmSegment* segment = TsgmSegment::AsSegment(fSegments.GetObject(index));
    return segment ? dynamic_cast<TsgmSlot*>(segment->GetRole()) : nullptr;
}

bool TsgmSlotList::AnyMatches(const TgeoSlot2D& slot, double tolerance) const
{
    // GetItem gives null for an entry that is gone or no longer a slot; such entries are skipped
    // and do not end the search.
    for (int i = 0; i < Count(); ++i)
        if (TsgmSlot* item = GetItem(i); item && item->MatchesSlot(slot, tolerance))
            return true;
    return false;
}

// --- record ---------------------------------------------------------------------------

int32_t EncodeSlotCheckResult(uint8_t result) noexcept
{
    // Stored codes lie one below those in memory: 1, 2 and 3 become 0, 1 and 2. Anything else, 0
    // included, is stored as -1, which DecodeSlotCheckResult turns into 0. So 0 to 3 survive
    // saving and loading, while 7 would come back as 0.
    switch (result)
    {
    case 1:
        return 0;
    case 2:
        return 1;
    case 3:
        return 2;
    default:
        return -1;
    }
}

uint8_t DecodeSlotCheckResult(int32_t code) noexcept
{
    switch (code)
    {
    case 0:
        return 1;
    case 1:
        return 2;
    case 2:
        return 3;
    default:
        return 0;
    }
}

uint8_t NormalizeTextRotation(int32_t code) noexcept
{
    // The range is tested before the cast: 256 gives 3, where a bare cast to eight bits would give
    // 0. Negative codes give 3 as well.
    return code >= 0 && code <= 2 ? static_cast<uint8_t>(code) : uint8_t{3};
}

TsgmSlotReader::TsgmSlotReader()
    : TsgmRoleReader(TsgmSlot::StaticClass(), "SGM_SLOT", 1, 0,
                     []() -> std::unique_ptr<TsgmRole> { return std::make_unique<TsgmSlot>(); })
{
}

// Returns true when the item was known and read, false for an unknown tag or a failed read. Each
// item stands alone, so the items may come in any order.
bool TsgmSlotReader::ReadData(TspDataBlock& block, TObject* object)
{
    auto* slot = static_cast<TsgmSlot*>(object);
    switch (block.GetTag())
    {
    case kSlotMessageTag:
        return block.ReadString(slot->CheckMessage);
    case kSlotDimensioningTag:
        // A slot keeps its dimensioning from its creation on.
        return slot->GetDimensioning() && slot->GetDimensioning()->ReadData(block);
    case kSlotResultTag:
    {
        int32_t code = 0;
        // Read into a local first, so a failed read leaves CheckResult unchanged.
        if (!block.ReadInteger(code))
            return false;
        slot->CheckResult = DecodeSlotCheckResult(code);
        return true;
    }
    case kSlotGeometryTag:
    {
        return slot->ReadGeometry(block);
    }
    case kSlotLabelTag:
    {
        int32_t rotation = 0;
        std::string label;
        // Rotation comes before label, as the writer puts them. Both must be read before either is
        // stored, so a short item leaves the slot's label and rotation as they were.
        if (!block.ReadInteger(rotation) || !block.ReadString(label))
            return false;
        slot->Label = std::move(label);
        slot->TextRotation = NormalizeTextRotation(rotation);
        return true;
    }
    default:
        return false;
    }
}

TsgmSlotWriter::TsgmSlotWriter() : TsgmRoleWriter(TsgmSlot::StaticClass(), "SGM_SLOT", 1, 0) {}

void TsgmSlotWriter::Write(TObject* object)
{
    auto* slot = static_cast<TsgmSlot*>(object);
    TspBlockWriter& w = *BlockWriter;
    constexpr int32_t x = IspFieldWriter::DefaultX;
    slot->GetSlot().WriteData(kSlotGeometryTag, w);
    if (const TsgmDimensioning* d = slot->GetDimensioning())
        d->WriteData(kSlotDimensioningTag, w);
    w.WriteString(kSlotMessageTag, slot->CheckMessage, x);
    w.WriteInteger(kSlotResultTag, EncodeSlotCheckResult(slot->CheckResult), x);
    // Two fields under one tag: the reader takes the rotation first and then the label, so these
    // two calls must stay together and in this order.
    w.WriteInteger(kSlotLabelTag, NormalizeTextRotation(slot->TextRotation), x);
    w.WriteString(kSlotLabelTag, slot->Label, x);
}

// --- start code -----------------------------------------------------------------------

void RegisterSlotFilers(TspFilerHierarchy& hierarchy)
{
    hierarchy.RegisterReader(std::make_unique<TsgmSlotReader>());
    hierarchy.RegisterWriter(std::make_unique<TsgmSlotWriter>());
}

void RegisterSlots(TspFilerHierarchy& hierarchy)
{
    // The crayons go first, so that the text crayon "Schlitze" is in its list before
    // RegisterSlotPainters sets up the depictions that name it.
    RegisterSlotCrayons();
    RegisterOptionTranslation("NSlots", "Schlitze");
    TsgmSlotDimensionOptions::Instance();
    RegisterSlotFilers(hierarchy);
    TsgmRoleFactory::Instance().Register<TsgmSlot>(nullptr, 0);
    RegisterSlotPainters();
    SetSlotSizeCheck(nullptr);
}

void UnregisterSlots()
{
    // Frees an installed check here, ahead of the destruction of the static that holds it.
    SetSlotSizeCheck(nullptr);
}

} // namespace sy
