/*
 * Joins two wall references into a connector rule, works out how their walls meet and draws the
 * joint. The finder starts it: it rejects pairs by angle, level and mitred ends, then hands the
 * two references to a new connector. From there nearly every query rebuilds a connection context
 * from the current references, and the joint type found in it selects the connection rule that
 * makes ties, pairs and grips. A separately cached wall pair serves the connector kind and lives
 * until the rule is applied or released.
 */
#include "Relations/WallReferences/relRefConnectors.h"

#include "Framework/UpdateLocks.h"
#include "Geometry2D/geoShells2D.h"
#include "Model/modWall.h"
#include "Persistence/spFilers.h"
#include "Relations/Connectors/relConnectedPairs.h"
#include "Relations/Connectors/relConnectedWalls.h"
#include "Relations/Connectors/relConnectionRules.h"
#include "Relations/WallJoints/relWallMitres.h"
#include "Relations/WallReferences/relWallReferences.h"
#include "Relations/relFloorRelations.h"
#include "Relations/relOptions.h"
#include "Utils/utlAssert.h"
#include "v2d/Render/v2dCanvas.h"
#include "v2d/v2dArrows.h"
#include "v2d/v2dViewManager.h"

#include <cmath>

namespace sy
{

namespace
{
// Without an options instance the fixed 0.0005 applies, so a joint can still be measured.
double ApproachDistance()
{
    TrelWallJointOptions* o = TrelWallJointOptions::InstanceIfAny();
    return o ? o->GetApproachDistance() : 0.0005;
}

// In radians; the fallback of 5 degrees comes to about 0.0873.
double RefConnectorsMinimumEnclosedAngle()
{
    TrelWallJointOptions* o = TrelWallJointOptions::InstanceIfAny();
    return o ? o->GetMinimumEnclosedAngle() : 5 * 3.14159265358979323846 / 180;
}

// A missing lock object counts as not suspended.
bool GlobalLocksSuspended()
{
    TUpdateLocks* locks = TUpdateLocks::Instance();
    return locks && locks->IsSuspended();
}

// The angle between the axes of the two references' shells is enough to
// join them; false when one has no shell.
bool AngleAbove(TrelWallReference* a, TrelWallReference* b, double minimum)
{
    // A null reference yields a null shell, and the return line then answers false before it
    // touches an axis. The comparison is strict, so an angle equal to the minimum is not enough.
    TgeoShell2D* sa = a ? a->GetShell() : nullptr;
    TgeoShell2D* sb = b ? b->GetShell() : nullptr;
    return sa && sb && sa->GetAxis().GetAngleToAxis(sb->GetAxis()) > minimum;
}
} // namespace

// Starts with a default context because no references are attached yet; the real one is built on
// demand.
TrelRefConnector::TrelRefConnector() : fContext(std::make_unique<TrelConnectionContext>()) {}

TrelRefConnector::~TrelRefConnector() = default;

TrelWallReference* TrelRefConnector::GetFirstReference() const
{
    return dynamic_cast<TrelWallReference*>(AdjacentObject(0));
}

TrelWallReference* TrelRefConnector::GetSecondReference() const
{
    return dynamic_cast<TrelWallReference*>(AdjacentObject(1));
}

void TrelRefConnector::SetReferences(TrelWallReference* a, TrelWallReference* b)
{
    // a reference without its wall has no shell to connect
    SY_ASSERT(a && b && a->GetReferencedWall() && b->GetReferencedWall(), "relRefConnectors (164)");
    // The order decides which reference is first: a is expected in slot 0 and b in slot 1, where
    // the two getters look. The cache is dropped before connecting, so nothing set off by that
    // step can read a pair built from earlier references.
    AddObject(a);
    AddObject(b);
    DropCaches();
    ConnectObjects();
}

void TrelRefConnector::DropCaches()
{
    fConnectedWalls.reset();
}

// Built on first demand and owned by the connector, so the pointer is dead after DropCaches. The
// approach distance is read only at building time; a changed option has no effect here until the
// cache is dropped.
TrelConnectedWalls* TrelRefConnector::ConnectedWalls()
{
    if (!fConnectedWalls)
        fConnectedWalls = std::make_unique<TrelConnectedWalls>(GetFirstReference(), GetSecondReference(),
                                                               ApproachDistance());
    return fConnectedWalls.get();
}

std::unique_ptr<TrelConnectionContext> TrelRefConnector::CreateContext()
{
    return std::make_unique<TrelConnectionContext>(GetFirstReference(), 0.0, GetSecondReference(), 0.0, 0, this);
}

// Each call destroys the previous context, so a reference returned earlier must not be used after
// another call or after Apply.
TrelConnectionContext& TrelRefConnector::RefreshContext()
{
    fContext = CreateContext();
    return *fContext;
}

void TrelRefConnector::GetDescription(std::string& text)
{
    std::string a, b;
    if (TrelWallReference* r = GetFirstReference())
        r->GetDescription(a);
    if (TrelWallReference* r = GetSecondReference())
        r->GetDescription(b);
    text = "Verbinder " + a + " - " + b;
}

bool TrelRefConnector::IsSatisfied()
{
    return TrelWallConnector::IsSatisfied() && Count() == 2;
}

void TrelRefConnector::Release(TObject*, bool)
{
    DropCaches();
}

// Both stores are renewed: the context at once, the wall pair at the next ConnectedWalls call.
void TrelRefConnector::Apply(TObject*)
{
    fContext = CreateContext();
    DropCaches();
}

bool TrelRefConnector::Check()
{
    // While the global locks are suspended the rule passes without being measured, and the stored
    // context stays as it was.
    if (GlobalLocksSuspended())
        return true;
    TrelConnectionContext& context = RefreshContext();
    // Meeting type 9 fails here, just as FindConnector makes no connector for it.
    return context.IsValid() && context.MeetingType != 9 &&
           !LevelsApart(GetFirstReference(), GetSecondReference());
}

// Uses the same limit as FindConnector, so an existing connector and a new one are judged alike.
bool TrelRefConnector::IsAngleSufficient()
{
    return AngleAbove(GetFirstReference(), GetSecondReference(), RefConnectorsMinimumEnclosedAngle());
}

uint8_t TrelRefConnector::GetConnectorKind()
{
    // Answers 19 before a wall pair could be built, and cached, from a null reference.
    if (!GetFirstReference() || !GetSecondReference())
        return 19;
    return ConnectedWalls()->DetectJoint();
}

void TrelRefConnector::GetFirstWallName(std::string& text)
{
    text.clear();
    if (TrelWallReference* r = GetFirstReference())
        if (TWall* w = r->GetReferencedWall())
            text = w->Ident();
}

void TrelRefConnector::GetSecondWallName(std::string& text)
{
    text.clear();
    if (TrelWallReference* r = GetSecondReference())
        if (TWall* w = r->GetReferencedWall())
            text = w->Ident();
}

std::unique_ptr<TrelConnectionRule> TrelRefConnector::GetConnectionRule()
{
    TrelConnectionContext& context = RefreshContext();
    if (!context.IsValid())
        return nullptr;
    // The joint codes are folded before the rule is chosen: 5 and 7 become 3, 6 and 8 become 4, 9
    // becomes 0, and the rest pass unchanged. A detected 7 therefore asks for the same rule as a
    // 3.
    uint8_t code = context.DetectJoint();
    if (code == 5 || code == 7)
        code = 3;
    else if (code == 6 || code == 8)
        code = 4;
    else if (code == 9)
        code = 0;
    // This refresh replaces the context used above; the code survives because it was copied by
    // value.
    return CreateConnectionRule(RefreshContext().MeetingType, code);
}

std::unique_ptr<TrelConnectionTie> TrelRefConnector::CreateTie()
{
    // Falls through to a plain tie when there is no rule or the rule makes none, so callers never
    // get null. CreatePair, by contrast, can return null.
    if (std::unique_ptr<TrelConnectionRule> rule = GetConnectionRule())
        if (auto tie = rule->CreateTie(RefreshContext()))
            return tie;
    return std::make_unique<TrelConnectionTie>();
}

std::unique_ptr<TrelConnectedPair> TrelRefConnector::CreatePair(int)
{
    if (!GetFirstReference() || !GetSecondReference())
        return nullptr;
    std::unique_ptr<TrelConnectionRule> rule = GetConnectionRule();
    return rule ? rule->CreatePair(RefreshContext()) : nullptr;
}

uint8_t TrelRefConnector::GetMeetingKind()
{
    // Types 4 to 7 give 1, type 8 gives 2 and all others 0, including 9. So type 6 answers 1 and
    // type 3 answers 0.
    const uint8_t type = RefreshContext().MeetingType;
    if (type >= 4 && type <= 7)
        return 1;
    return type == 8 ? 2 : 0;
}

void TrelRefConnector::PaintJoint(Tv2dViewManager& manager, TObject* owner)
{
    TrelWallJointOptions* o = TrelWallJointOptions::InstanceIfAny();
    if (o && o->GetDepictAxes())
    {
        o->DefineCrayons();
        // A reference without a shell is skipped, so the other axis is still drawn.
        for (TrelWallReference* r : {GetFirstReference(), GetSecondReference()})
            if (TgeoShell2D* shell = r ? r->GetShell() : nullptr)
            {
                auto mid = shell->GetMidLine(false);
                auto axis = std::make_unique<Tv2dArrowedSection>(false);
                axis->SetArrowEnds(false, true);
                axis->SetArrowSize(10, 3);
                axis->SetLine(*mid);
                manager.AddSelectionObject(std::move(axis), owner, o->AxesCrayonName(), 100, -1, 1000);
            }
    }
    // The grips do not depend on the axes option.
    if (std::unique_ptr<TrelConnectionRule> rule = GetConnectionRule())
        rule->PaintGrips(RefreshContext(), manager, owner);
}

// --- finder ---------------------------------------------------------------------------------

TrelRefJointFinder::TrelRefJointFinder()
    : TrelWallJointFinder(TrelWallReference::StaticClass(), TrelWallReference::StaticClass(), 0)
{
}

std::unique_ptr<TrelRule> TrelRefJointFinder::Find(TObject* first, TObject* second)
{
    auto* a = dynamic_cast<TrelWallReference*>(first);
    auto* b = dynamic_cast<TrelWallReference*>(second);
    // A reference cannot be joined to itself, and both objects must be wall references.
    if (!a || !b || a == b)
        return nullptr;
    return FindConnector(a, b);
}

// Looks up the mitre on the referenced wall, through the relations of its floor. End 0 accepts
// only a left mitre, any other value only a right one; without a wall, floor or relations the
// answer is false.
bool TrelRefJointFinder::HasMitre(TrelWallReference* reference, int end)
{
    TWall* wall = reference ? reference->GetReferencedWall() : nullptr;
    TwObject* floor = wall ? wall->GetFloor() : nullptr;
    TrelFloorRelations* relations = floor ? TrelFloorRelations::Of(floor) : nullptr;
    if (!relations)
        return false;
    if (end == 0)
        return dynamic_cast<TrelLeftWallMitre*>(relations->GetStartConnection(wall)) != nullptr;
    return dynamic_cast<TrelRightWallMitre*>(relations->GetEndConnection(wall)) != nullptr;
}

std::unique_ptr<TrelRefConnector> TrelRefJointFinder::FindConnector(TrelWallReference* a, TrelWallReference* b)
{
    // both references must still show a wall: a connector without one has
    // no shells to join
    if (!a || !b || !a->GetReferencedWall() || !b->GetReferencedWall())
        return nullptr;
    if (!AngleAbove(a, b, RefConnectorsMinimumEnclosedAngle()) || TrelWallConnector::LevelsApart(a, b))
        return nullptr;
    const bool sa = HasMitre(a, 0), ea = HasMitre(a, 1), sb = HasMitre(b, 0), eb = HasMitre(b, 1);
    const uint8_t type = TrelConnectedWalls(a, b, ApproachDistance()).MeetingType();
    bool made = false;
    // The type tells which ends must be free of mitres: 0 to 3 test one end of each wall, 4 to 7 a
    // single end, 8 none. With type 1 and a mitre only at the end of a, the test reads the start
    // of a and the end of b, so the connector is still made.
    switch (type)
    {
    case 0:
        made = !sa && !sb;
        break;
    case 1:
        made = !sa && !eb;
        break;
    case 2:
        made = !ea && !sb;
        break;
    case 3:
        made = !ea && !eb;
        break;
    case 4:
        made = !sa;
        break;
    case 5:
        made = !ea;
        break;
    case 6:
        made = !sb;
        break;
    case 7:
        made = !eb;
        break;
    case 8:
        made = true;
        break;
    default:
        made = false;
        break;
    }
    if (!made)
        return nullptr;
    // Created only after all tests have passed, which also meets the precondition asserted in
    // SetReferences.
    auto connector = wCreate<TrelRefConnector>();
    connector->SetReferences(a, b);
    return connector;
}

// --- painter --------------------------------------------------------------------------------

TrelRefConnectorPainter::TrelRefConnectorPainter() : TvisPainter(TrelRefConnector::StaticClass(), true) {}

void TrelRefConnectorPainter::PaintObject(TObject* object, Tv2dViewManager& vm, TObject* owner, TvisPainterList&)
{
    auto* connector = dynamic_cast<TrelRefConnector*>(object);
    // Draws on screen devices only, so other output stays free of axes and grips.
    if (!connector || !vm.Canvas || vm.Canvas->GetDeviceKind() != dkScreen)
        return;
    if (!connector->IsComplete() || !connector->IsSatisfied())
        return;
    // Selecting a joined object is enough to show the joint, but the owner is selected only when
    // the connector itself is.
    if (connector->IsObjectSelected() || connector->IsSelected())
        connector->PaintJoint(vm, owner);
    if (connector->IsSelected())
        vm.SelectOwner(owner);
}

// --- record "REL_REFCONNECTOR": everything is in the rule's level ---------------------------

TrelRefConnectorReader::TrelRefConnectorReader()
    : TrelRuleReader(TrelRefConnector::StaticClass(), "REL_REFCONNECTOR", 1, 0)
{
}

// Class, record name and both numbers equal the reader's; change them together, or written records
// may no longer be read back.
TrelRefConnectorWriter::TrelRefConnectorWriter()
    : TrelRuleWriter(TrelRefConnector::StaticClass(), "REL_REFCONNECTOR", 1, 0)
{
}

// Makes the connector known to four places: class creation, filing, joint finding and painting.
// The reader, writer, finder and painter pass into the ownership of their registries.
void RegisterRefConnectors(TspFilerHierarchy& hierarchy)
{
    TwClassFactories::Register<TrelRefConnector>();
    hierarchy.RegisterReader(std::make_unique<TrelRefConnectorReader>());
    hierarchy.RegisterWriter(std::make_unique<TrelRefConnectorWriter>());
    TrelRuleFinders::Instance().Register(std::make_unique<TrelRefJointFinder>());
    TvisPainterManager::Instance().RegisterPainter("~.Floor", std::make_unique<TrelRefConnectorPainter>());
}

} // namespace sy
