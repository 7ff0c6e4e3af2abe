#include "Relations/WallJoints/relWallJoints.h"
#include "Relations/relCasts.h"

#include "Geometry2D/geoShells2D.h"
#include "Model/modFloor.h"
#include "Model/modShellObjects.h"
#include "Model/modSite.h"
#include "Model/modWall.h"
#include "Persistence/spBlocks.h"
#include "Persistence/spWriter.h"
#include "Relations/Connectors/relConnectedPairs.h"
#include "Relations/Connectors/relConnectionRules.h"
#include "Relations/WallJoints/relWallJointCodes.h"
#include "Relations/WallJoints/relWallJointRecipes.h"
#include "Relations/relOptions.h"
#include "v2d/v2dArrows.h"
#include "v2d/v2dViewManager.h"

#include <cmath>

namespace sy
{

double JointApproachDistance()
{
    TrelWallJointOptions* o = TrelWallJointOptions::InstanceIfAny();
    return o ? o->GetApproachDistance() : 0.0005;
}

TrelWallJoint::TrelWallJoint() = default;

TrelWallJoint::~TrelWallJoint()
{
    if (TrelWallJointOptions* o = TrelWallJointOptions::InstanceIfAny())
        o->RemoveClient(this);
}

void TrelWallJoint::Initialize()
{
    TrelWallConnector::Initialize();
    InterlockFlag = true;
    Fixed = false;
    Gap0 = Gap1 = 0;
    JointCode = -1;
    fRecipe.reset();
    if (TrelWallJointOptions* o = TrelWallJointOptions::InstanceIfAny())
        if (!o->FindClient(this))
            o->AddClient(this);
}

void TrelWallJoint::FreeRecipe()
{
    fRecipe.reset();
}

void TrelWallJoint::Relocate(const TspRelocationTable& table)
{
    TrelWallConnector::Relocate(table);
    FreeRecipe();
}

void TrelWallJoint::AssignFrom(TwObject* source)
{
    TrelWallConnector::AssignFrom(source);
    if (auto* joint = dynamic_cast<TrelWallJoint*>(source))
    {
        Gap0 = joint->Gap0;
        Gap1 = joint->Gap1;
        JointCode = joint->JointCode;
        Fixed = joint->Fixed;
        FreeRecipe();
    }
}

void TrelWallJoint::GetDescription(std::string& text)
{
    std::string a = "?", b = "?";
    if (TwObject* w = AdjacentObject(0))
        w->GetDescription(a);
    if (TwObject* w = AdjacentObject(1))
        w->GetDescription(b);
    text = "Verbinder " + a + " - " + b;
}

TmodShellObject* TrelWallJoint::GetShellObject(int index) const
{
    if (index != 0 && index != 1)
        return nullptr;
    return CastExpecting<TmodShellObject, TWall>(AdjacentObject(index));
}

bool TrelWallJoint::IsJoinable()
{
    TmodShellObject *a = GetShellObject(0), *b = GetShellObject(1);
    // a joint on one wall twice joins nothing
    if (!a || !b || a == b || !a->GetShell() || !b->GetShell())
        return false;
    double minAngle = 5 * 3.14159265358979323846 / 180;
    if (TrelWallJointOptions* o = TrelWallJointOptions::InstanceIfAny())
        minAngle = o->GetMinimumEnclosedAngle();
    return a->GetShell()->GetAxis().GetAngleToAxis(b->GetShell()->GetAxis()) > minAngle - 1e-6;
}

bool TrelWallJoint::IsBelowMitreAngle()
{
    TmodShellObject *a = GetShellObject(0), *b = GetShellObject(1);
    if (!a || !b || !a->GetShell() || !b->GetShell())
        return false;
    double acute = 0, obtuse = 0;
    a->GetShell()->GetAxis().GetAngleRange(b->GetShell()->GetAxis(), acute, obtuse);
    double minMitre = 0;
    if (TrelWallJointOptions* o = TrelWallJointOptions::InstanceIfAny())
        minMitre = o->GetMinMiterAngle();
    return acute < minMitre - 0.008726;
}

bool TrelWallJoint::IsInEffect()
{
    if (!IsComplete() || !IsJoinable())
        return false;
    TmodShellObject *a = GetShellObject(0), *b = GetShellObject(1);
    return a->IsConnectedTo(this) || b->IsConnectedTo(this);
}

bool TrelWallJoint::IsOfSameKind(TrelRule* rule)
{
    return dynamic_cast<TrelWallJoint*>(rule) != nullptr;
}

uint8_t TrelWallJoint::GetConnectorKind()
{
    return static_cast<uint8_t>(JointCodeConnectorKind(JointCode));
}

void TrelWallJoint::GetFirstWallName(std::string& text)
{
    auto* wall = dynamic_cast<TWall*>(AdjacentObject(0));
    text = wall ? wall->Ident() : std::string();
}

void TrelWallJoint::GetSecondWallName(std::string& text)
{
    auto* wall = dynamic_cast<TWall*>(AdjacentObject(1));
    text = wall ? wall->Ident() : std::string();
}

std::string TrelWallJoint::CountryCodeAbove(const TwObject* object)
{
    for (const TwObject* o = object; o; o = o->GetOwner())
        if (auto* site = dynamic_cast<const TSite*>(o))
            return site->Country;
    return "DEF";
}

void TrelWallJoint::GetDefaultGaps(int code, double& gap0, double& gap1)
{
    gap0 = Gap0;
    gap1 = Gap1;
    TrelWallJointOptions* o = TrelWallJointOptions::InstanceIfAny();
    if (!o || o->KeepsGapOnKindChange())
        return;
    const char* key = nullptr;
    switch (code)
    {
    case 0:
    case 9:
    case 10:
        key = "TorpidGap";
        break;
    case 1:
        key = "MidAxisGap";
        break;
    case 2:
    case 11:
    case 12:
        key = "InterlockGap";
        break;
    case 5:
    case 6:
    case 7:
    case 8:
        key = "TorpidGapTX";
        break;
    case 3:
    case 4:
    case 13:
    case 14:
    case 15:
    case 16:
        key = "InterlockGapTX";
        break;
    default:
        gap0 = gap1 = Gap0;
        return;
    }
    gap0 = gap1 = o->GetGap(key, GetCountryCode());
}

void TrelWallJoint::SetJointCode(int code)
{
    if (IsBlocked(code))
        return;
    Changing(
        [&]
        {
            JointCode = IsEndJoint() && IsBelowMitreAngle() ? 1 : code;
            FreeRecipe();
            GetDefaultGaps(code, Gap0, Gap1);
        });
}

void TrelWallJoint::SetGap(int side, double value)
{
    if (!std::isfinite(value))
        return;
    Changing(
        [&]
        {
            const uint8_t kind = GetConnectorKind();
            const bool butt = kind == 0 || kind == 1;
            if (side != 0)
            {
                if (butt)
                    Gap0 = value;
                Gap1 = value;
            }
            else
            {
                if (butt)
                    Gap1 = value;
                Gap0 = value;
            }
            if (fRecipe && !fRecipe->SetUp(this, Gap0, Gap1))
                fRecipe.reset();
        });
}

TrelWallJointRecipe* TrelWallJoint::GetRecipe()
{
    if (!fRecipe)
    {
        std::unique_ptr<TrelWallJointRecipe> recipe = CreateJointRecipe(JointCode);
        // a code of the other family (from a file) has no recipe here
        if (recipe && recipe->SetUp(this, Gap0, Gap1))
            fRecipe = std::move(recipe);
    }
    return fRecipe.get();
}

void TrelWallJoint::ResetDefaults(TwObject* context)
{
    double gap = 0.003;
    if (TrelWallJointOptions* o = TrelWallJointOptions::InstanceIfAny())
        gap = o->GetDefaultGap(IsEndJoint(), CountryCodeAbove(context));
    Gap0 = Gap1 = gap;
    FreeRecipe();
}

bool TrelWallJoint::SetShells(TwObject* a, TwObject* b)
{
    AddObject(a);
    AddObject(b);
    ConnectObjects();
    return a != b;
}

void TrelWallJoint::UnsubscribeWalls(TObject* w0, TObject* w1)
{
    TUpdateManager* um = TUpdateManager::Instance();
    if (!um || !w0 || !w1)
        return;
    if (fApartAt == TUpdateManager::ObserversChangeCount() && fApartWalls[0] == w0 && fApartWalls[1] == w1)
        return;
    um->Unsubscribe(w0, w1);
    um->Unsubscribe(w1, w0);
    fApartWalls[0] = w0;
    fApartWalls[1] = w1;
    fApartAt = TUpdateManager::ObserversChangeCount();
}

void TrelWallJoint::Apply(TObject* cause)
{
    TmodShellObject *w0 = GetShellObject(0), *w1 = GetShellObject(1);
    UnsubscribeWalls(w0, w1);
    for (TmodShellObject* w : {w0, w1})
        if (w)
            w->InvalidateShell();
    if (cause == this)
    {
        for (TmodShellObject* w : {w0, w1})
            if (w)
                w->DisconnectFrom(this);
        Notify(rmConnectorApplied);
    }
    if (TrelWallJointRecipe* recipe = GetRecipe())
        if (IsJoinable())
            recipe->Apply();
    for (TmodShellObject* w : {w0, w1})
        if (w)
            w->CommitShellUpdate();
    for (TmodShellObject* w : {w0, w1})
        if (w && w != cause)
            w->Notify(0x20000002);
    AfterApply();
}

void TrelWallJoint::Release(TObject* cause, bool stillComplete)
{
    TmodShellObject *w0 = GetShellObject(0), *w1 = GetShellObject(1);
    TUpdateManager* um = TUpdateManager::Instance();
    if (um && w0 && w1)
    {
        um->Unsubscribe(w0, w1);
        um->Unsubscribe(w1, w0);
    }
    for (TmodShellObject* w : {w0, w1})
        if (w && w != cause)
        {
            w->InvalidateShell();
            w->DisconnectFrom(this);
            w->CommitShellUpdate();
            if (stillComplete)
                w->Notify(0x20000002);
        }
    if (stillComplete && cause != this)
        Redraw();
}

std::unique_ptr<TrelConnectionTie> TrelWallJoint::CreateTie()
{
    if (TrelWallJointRecipe* recipe = GetRecipe())
        if (auto tie = recipe->CreateTie())
            return tie;
    return std::make_unique<TrelConnectionTie>();
}

std::unique_ptr<TrelConnectedPair> TrelWallJoint::CreatePair(int code)
{
    std::unique_ptr<TrelWallJointRecipe> recipe = CreateJointRecipe(code);
    if (!recipe)
        return nullptr;
    double g0 = 0, g1 = 0;
    GetDefaultGaps(code, g0, g1);
    if (!recipe->SetUp(this, g0, g1))
        return nullptr;
    // an end joint never sets up a recipe of the cross family: the class
    // graph is walked for cross joints only
    if (!IsEndJoint())
        if (auto* cross = dynamic_cast<TrelWallCrossJointRecipe*>(recipe.get()))
            cross->SetTXGaps(g0, g1);
    return recipe->CreatePair();
}

bool TrelWallJoint::GetPairKey(int code, TrelPairKey& key)
{
    TmodShellObject *w0 = GetShellObject(0), *w1 = GetShellObject(1);
    if (!w0 || !w1 || !w0->GetShell() || !w1->GetShell())
        return false;
    // what CreatePair hands the recipe, and what the recipe reads of the joint
    double g0 = 0, g1 = 0;
    GetDefaultGaps(code, g0, g1);
    key.Connector = this;
    key.First = w0;
    key.Second = w1;
    // room for every value at once: the key is made at each check of a
    // joint and of its neighbours
    key.Values.clear();
    key.Values.reserve(48);
    key.Values.insert(key.Values.end(), {static_cast<double>(code), static_cast<double>(JointCode), g0, g1,
                                         InterlockFlag ? 1.0 : 0.0, JointApproachDistance()});
    AppendRecipeValues(key.Values);
    return AppendUnjoinedShell(*w0->GetShell(), key.Values) &&
           AppendUnjoinedShell(*w1->GetShell(), key.Values);
}

std::unique_ptr<TrelConnectionContext> TrelWallJoint::CreateContext()
{
    return std::make_unique<TrelConnectionContext>(AdjacentObject(0), Gap0, AdjacentObject(1), Gap1,
                                                   InterlockFlag ? 1 : 0, this);
}

bool TrelWallJoint::SharesShellWith(const TrelWallJoint& other) const
{
    TObject *a0 = AdjacentObject(0), *a1 = AdjacentObject(1);
    TObject *b0 = other.AdjacentObject(0), *b1 = other.AdjacentObject(1);
    auto same = [](TObject* x, TObject* y) { return x && x == y; };
    return same(a0, b0) || same(a0, b1) || same(a1, b0) || same(a1, b1);
}

bool TrelWallJoint::HasShellInSamePlace(const TrelWallJoint& other) const
{
    TObject *a0 = AdjacentObject(0), *a1 = AdjacentObject(1);
    return (a0 && a0 == other.AdjacentObject(0)) || (a1 && a1 == other.AdjacentObject(1));
}

void TrelWallJoint::LoadCode(int32_t kind)
{
    JointCode = kind;
    FreeRecipe();
}

void TrelWallJoint::PaintJoint(Tv2dViewManager& manager, TObject* owner)
{
    TrelWallJointOptions* o = TrelWallJointOptions::InstanceIfAny();
    if (!o || o->GetDepictAxes())
        for (int i = 0; i < 2; ++i)
            if (TmodShellObject* w = GetShellObject(i))
                if (TgeoShell2D* shell = w->GetShell())
                {
                    auto mid = shell->GetMidLine(false);
                    auto axis = std::make_unique<Tv2dArrowedSection>(true);
                    axis->SetArrowEnds(false, true);
                    axis->SetArrowSize(10, 3);
                    axis->SetLine(*mid);
                    manager.AddSelectionObject(std::move(axis), owner, o ? o->AxesCrayonName() : std::string(), 100,
                                               -1, 1000);
                }
    // only the cached recipe: painting must not re-derive the joint
    if (fRecipe)
        fRecipe->PaintMarker(manager, owner);
}

// --- "REL_WALL_JOINT" -----------------------------------------------------------------

TrelWallJointReader::TrelWallJointReader() : TrelRuleReader(TrelWallJoint::StaticClass(), "REL_WALL_JOINT", 1, 1) {}

bool TrelWallJointReader::ReadData(TspDataBlock& block, TObject* object)
{
    auto* joint = static_cast<TrelWallJoint*>(object);
    switch (block.GetTag())
    {
    case kJointCodeTag:
    {
        int32_t kind = 0;
        if (!block.ReadInteger(kind))
            return false;
        joint->LoadCode(kind);
        if (block.Minor > 0)
            return block.ReadBoolean(joint->Fixed);
        return true;
    }
    case kJointGapTag:
    {
        double g0 = 0, g1 = 0;
        if (!block.ReadDouble(g0) || !block.ReadDouble(g1))
            return false;
        // a gap that is no number, or one wider than any joint's, reads as none
        joint->Gap0 = IsSaneGap(g0) ? g0 : 0;
        joint->Gap1 = IsSaneGap(g1) ? g1 : 0;
        return true;
    }
    case kJointFlagTag:
        return block.ReadBoolean(joint->InterlockFlag);
    default:
        return false;
    }
}

TrelWallJointWriter::TrelWallJointWriter() : TrelRuleWriter(TrelWallJoint::StaticClass(), "REL_WALL_JOINT", 1, 1) {}

void TrelWallJointWriter::Write(TObject* object)
{
    auto* joint = static_cast<TrelWallJoint*>(object);
    TspBlockWriter& w = *BlockWriter;
    constexpr int32_t x = IspFieldWriter::DefaultX;
    int side = 0;
    w.WriteInteger(kJointCodeTag, JointCodeToStored(joint->JointCode, side), x);
    w.WriteBoolean(kJointCodeTag, joint->Fixed, x);
    w.WriteDouble(kJointGapTag, joint->Gap0, x);
    w.WriteDouble(kJointGapTag, joint->Gap1, x);
    w.WriteBoolean(kJointFlagTag, joint->InterlockFlag, x);
}

} // namespace sy
