/*
 * Links a wall with a reference to some other wall, where the two meet at their ends, as a tee or
 * crossing each other. The finders test the geometry, fill in which ends meet, load a recipe by
 * its integer code and then let DetermineJointKind refine it from what the reference already
 * shows. The code ties everything together: captions, gaps, twin codes and stored records all
 * derive from it, while the recipe does the shaping. Check decides whether the joint holds, Apply
 * has the recipe change the wall's shell and Release takes that back; the reference itself is not
 * changed by either. A recipe holds copies of the joint's data, so SetUp has to run again before
 * the recipe is used.
 */
#include "Relations/WallReferences/relWallRefJoints.h"

#include "Framework/UpdateLocks.h"
#include "Framework/UpdateManager.h"
#include "Geometry2D/geoInterlocks2D.h"
#include "Geometry2D/geoLine2D.h"
#include "Geometry2D/geoPoint2D.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Geometry2D/geoShells2D.h"
#include "Model/modFloor.h"
#include "Model/modWall.h"
#include "Persistence/spBlocks.h"
#include "Persistence/spFilers.h"
#include "Persistence/spWriter.h"
#include "Relations/Connectors/relConnectedPairs.h"
#include "Relations/Connectors/relConnectionMementoes.h"
#include "Relations/Connectors/relConnectionRules.h"
#include "Relations/WallJoints/relWallJoints.h"
#include "Relations/WallJoints/relWallMitres.h"
#include "Relations/WallReferences/relWallReferences.h"
#include "Relations/relFloorRelations.h"
#include "Relations/relOptions.h"
#include "v2d/Render/v2dCanvas.h"
#include "v2d/v2dArrows.h"
#include "v2d/v2dViewManager.h"

#include <cmath>

namespace sy
{

namespace
{
constexpr double kWallRefJointsTol = 1e-6;
// The finders and GetReferenceStemEnd share this tolerance, so a stem end found when the joint is
// made is judged the same way later.
constexpr double kWallRefJointsTouch = 0.0005;

// The captions are also lookup keys: RefJointCodeFromText compares them byte for byte, so a
// changed wording must reach every place that passes or compares them. The escapes in
// kWallRefJointsNoJoint are the UTF-8 bytes of the sharp s.
const char* kWallRefJointsTorpid = "Stumpf licht";
const char* kWallRefJointsButtThrough = "Stumpf durchgehend";
const char* kWallRefJointsFirstLayer = "1. Lage verzahnt";
const char* kWallRefJointsSecondLayer = "2. Lage verzahnt";
const char* kWallRefJointsMidAxis = "Mittenhalbierende";
const char* kWallRefJointsNoJoint = "Kein Anschlu\xC3\x9F";
const char* kWallRefJointsUndetermined = "Unbestimmt";

// While this holds, Check skips its geometry tests. Without a lock object, updates count as
// unlocked.
bool RefGlobalLocksTaken()
{
    TUpdateLocks* locks = TUpdateLocks::Instance();
    return locks && (locks->IsLocked() || locks->IsSuspended());
}

double WallRefJointsMinimumEnclosedAngle()
{
    TrelWallJointOptions* o = TrelWallJointOptions::InstanceIfAny();
    // The fallback is 5 degrees in radians, about 0.087, because angles between axes are compared
    // in radians.
    return o ? o->GetMinimumEnclosedAngle() : 5 * 3.14159265358979323846 / 180;
}

double RefJointTolerance()
{
    TrelWallJointOptions* o = TrelWallJointOptions::InstanceIfAny();
    return o ? o->GetRefJointTolerance() : 0.001;
}

// Without options the kind is not determined from the geometry, and a joint keeps the code its
// finder gave it.
bool DeterminesRefJoint()
{
    TrelWallJointOptions* o = TrelWallJointOptions::InstanceIfAny();
    return o && o->GetDetermineRefJoint();
}

// The wall face the reference's axis crosses nearer to the reference: at
// the larger parameter for its start, the smaller for its end; the right
// face on equal parameters.
std::unique_ptr<TgeoLine2D> NearFace(const TgeoShell2D& wall, const TgeoShell2D& reference, int referenceEnd)
{
    auto mid = reference.GetMidLine(true);
    auto left = wall.GetLeftFaceLine(true), right = wall.GetRightFaceLine(true);
    // tl and tr are positions along the reference's axis and are comparable with each other; u
    // takes the position on the face, which plays no part here.
    double tl = 0, tr = 0, u = 0;
    const bool hasLeft = mid->GetIntersectionParams(*left, tl, kWallRefJointsTol, u);
    const bool hasRight = mid->GetIntersectionParams(*right, tr, kWallRefJointsTol, u);
    if (!hasLeft && !hasRight)
        return nullptr;
    if (!hasLeft)
        return right;
    if (!hasRight)
        return left;
    if (tl == tr)
        return right;
    // At the start, faces crossed at tl = -0.3 and tr = -0.05 give the right face; at the end, tl
    // = 1.05 and tr = 1.3 give the left one.
    const bool leftNearer = referenceEnd == 0 ? tl > tr : tl < tr;
    return leftNearer ? std::move(left) : std::move(right);
}

// Whether the reference's end line at the end lies on the wall's near face.
bool EndLineOnNearFace(const TgeoShell2D& wall, const TgeoShell2D& reference, int referenceEnd, double tol)
{
    auto face = NearFace(wall, reference, referenceEnd);
    auto end = reference.GetEndLineOf(referenceEnd == 1, false);
    // With no face crossed by the axis the answer is false, so callers go on to their next test.
    return face && end && end->IsCollinear(*face, tol);
}
} // namespace

// --- codes ------------------------------------------------------------------------------------

std::string RefJointCodeText(int code)
{
    // Codes 0 to 2 are for ends, 3 to 5 for tees and 6 to 8 for crossings, in the order blunt,
    // first layer, second layer; running through is 9 for ends, 11 for tees and 10 for crossings.
    // The caption drops the way of meeting, so codes 0, 3 and 6 read the same.
    switch (code)
    {
    case 0:
    case 3:
    case 6:
        return kWallRefJointsTorpid;
    case 1:
    case 4:
    case 7:
        return kWallRefJointsFirstLayer;
    case 2:
    case 5:
    case 8:
        return kWallRefJointsSecondLayer;
    case 9:
    case 10:
    case 11:
        return kWallRefJointsButtThrough;
    case 12:
        return kWallRefJointsMidAxis;
    case 13:
        return kWallRefJointsNoJoint;
    default:
        return kWallRefJointsUndetermined;
    }
}

// Turns a caption back into a code. The meeting kind supplies what the caption lacks: "1. Lage
// verzahnt" gives 1 at an end, 4 at a tee and 7 at a crossing. An unknown text gives -1.
int RefJointCodeFromText(int meetingKind, const std::string& text)
{
    // Any value other than 0 and 1 is taken as a crossing.
    const int kind = meetingKind == 0 ? 0 : meetingKind == 1 ? 1 : 2;
    auto pick = [kind](int end, int tee, int cross) { return kind == 0 ? end : kind == 1 ? tee : cross; };
    if (text == kWallRefJointsTorpid)
        return pick(0, 3, 6);
    // Only end joints have a code for no joint; for a tee or a crossing this text falls through to
    // -1.
    if (text == kWallRefJointsNoJoint && kind == 0)
        return 13;
    if (text == kWallRefJointsButtThrough)
        return pick(9, 11, 10);
    if (text == kWallRefJointsFirstLayer)
        return pick(1, 4, 7);
    if (text == kWallRefJointsSecondLayer)
        return pick(2, 5, 8);
    if (text == kWallRefJointsMidAxis)
        return 12;
    return -1;
}

// The code the same joint has when seen from the other wall: blunt swaps with running through and
// first layer with second. Applying it twice gives the code back, as in 4 to 5 to 4; 12 and 13 are
// their own twins. Entries must be changed in pairs to keep this.
int RefJointTwinCode(int code)
{
    static constexpr int kTwins[] = {9, 2, 1, 11, 5, 4, 10, 8, 7, 0, 6, 3, 12, 13};
    return code >= 0 && code <= 13 ? kTwins[code] : code;
}

// Maps codes to connector kinds: 0 runs through, 1 is blunt, 2 mid axis, 3 second layer, 4 first
// layer and 19 no joint or an unknown code. The caption tables in both RestoreMemento methods are
// indexed in this same order, so they must change together.
uint8_t RefJointConnectorKind(int code)
{
    static constexpr uint8_t kKinds[] = {1, 4, 3, 1, 4, 3, 1, 4, 3, 0, 0, 0, 2, 19};
    return code >= 0 && code <= 13 ? kKinds[code] : 19;
}

// --- the common base --------------------------------------------------------------------------

TrelWallRefJoint::TrelWallRefJoint() = default;

TrelWallRefJoint::~TrelWallRefJoint()
{
    // The options hold this joint as a client since Initialize, so it has to leave the list before
    // its memory goes. The options may not exist at this point.
    if (TrelWallJointOptions* o = TrelWallJointOptions::InstanceIfAny())
        o->RemoveClient(this);
}

void TrelWallRefJoint::Initialize()
{
    TrelWallConnector::Initialize();
    InterlockFlag = true;
    // The lookup before adding keeps the joint in the client list once even if Initialize runs
    // again.
    if (TrelWallJointOptions* o = TrelWallJointOptions::InstanceIfAny())
        if (!o->FindClient(this))
            o->AddClient(this);
}

// Gives a new joint its gap from the options, or 0 without them. Both gaps start equal; only a
// stored record sets them separately.
void TrelWallRefJoint::SetCreationGap(bool endJoint)
{
    TrelWallJointOptions* o = TrelWallJointOptions::InstanceIfAny();
    Gap = o ? o->GetDefaultGap(endJoint, std::string()) : 0.0;
    Gap2 = Gap;
}

// The order is fixed: GetReference reads adjacent object 0 and GetWall object 1. Swapped, both
// casts would yield null. Both objects are added before they are connected.
void TrelWallRefJoint::SetObjects(TrelWallReference* reference, TWall* wall)
{
    AddObject(reference);
    AddObject(wall);
    ConnectObjects();
}

TrelWallReference* TrelWallRefJoint::GetReference() const
{
    return dynamic_cast<TrelWallReference*>(AdjacentObject(0));
}

TWall* TrelWallRefJoint::GetWall() const
{
    return dynamic_cast<TWall*>(AdjacentObject(1));
}

void TrelWallRefJoint::AssignFrom(TwObject* source)
{
    TrelWallConnector::AssignFrom(source);
    if (auto* other = dynamic_cast<TrelWallRefJoint*>(source); other && other != this)
    {
        Gap = other->Gap;
        Gap2 = other->Gap2;
        // Each joint owns its recipe, so the source's is cloned rather than shared, and a source
        // without one leaves this joint without one. The clone is bound to this joint by the next
        // SetUpRecipe.
        fRecipe = other->fRecipe ? other->fRecipe->Clone() : nullptr;
    }
}

void TrelWallRefJoint::GetDescription(std::string& text)
{
    std::string a = "?", b = "?";
    if (TrelWallReference* r = GetReference())
        r->GetDescription(a);
    if (TWall* w = GetWall())
        w->GetDescription(b);
    text = "Verbinder " + a + " - " + b;
}

void TrelWallRefJoint::ReceiveMessage(TMessage* message)
{
    // twin joints never exchange codes: the reference options keep the
    // twin switch off
    TrelWallConnector::ReceiveMessage(message);
}

bool TrelWallRefJoint::IsOfSameKind(TrelRule* rule)
{
    // End and cross joints count as the same kind here, since the test is for their common base.
    return dynamic_cast<TrelWallRefJoint*>(rule) != nullptr;
}

int TrelWallRefJoint::GetJointCode()
{
    return fRecipe ? fRecipe->GetCode() : -1;
}

// Installs the recipe for a code with the gaps the joint has now, without a change bracket or an
// evaluation; finders and readers use it while the joint is still being built. If the code is
// unknown or SetUp fails, the former recipe stays. SetJointCode is the way for a joint that
// already has a recipe.
void TrelWallRefJoint::LoadCode(int code)
{
    std::unique_ptr<TrelWallRefJointRecipe> recipe = CreateWallRefJointRecipe(code);
    if (!recipe || !recipe->SetUp(this, Gap, Gap2))
        return;
    fRecipe = std::move(recipe);
}

// Copies the joint's present objects, ends and gaps into the recipe. Check, Apply, the captions
// and the painting call it first, so that they don't work with copies from an earlier state.
bool TrelWallRefJoint::SetUpRecipe()
{
    return fRecipe && fRecipe->SetUp(this, Gap, Gap2);
}

bool TrelWallRefJoint::IsAngleSufficient()
{
    TWall* wall = GetWall();
    TrelWallReference* reference = GetReference();
    TgeoShell2D* own = reference ? reference->GetShell() : nullptr;
    if (!wall || !wall->GetShell() || !own)
        return false;
    // The comparison is strict: an angle exactly at the minimum is refused. With the fallback of 5
    // degrees, axes 4 degrees apart give no joint.
    return wall->GetShell()->GetAxis().GetAngleToAxis(own->GetAxis()) > WallRefJointsMinimumEnclosedAngle();
}

// The gap the joint would have after changing to the given code. It compares with the current
// recipe, so it must be asked before that recipe is replaced.
double TrelWallRefJoint::GetDefaultGap(int code)
{
    TrelWallJointOptions* o = TrelWallJointOptions::InstanceIfAny();
    if (code == GetJointCode() || !o || o->KeepsGapOnKindChange())
        return Gap;
    const char* key = nullptr;
    // Ends and tees or crossings have separate settings: changing from 3 to 4 looks up
    // "InterlockGapTX", while changing from 0 to 1 looks up "InterlockGap".
    switch (code)
    {
    case 0:
        key = "TorpidGap";
        break;
    case 1:
    case 2:
        key = "InterlockGap";
        break;
    case 3:
    case 6:
        key = "TorpidGapTX";
        break;
    case 4:
    case 5:
    case 7:
    case 8:
        key = "InterlockGapTX";
        break;
    case 12:
        key = "MidAxisGap";
        break;
    // Running through (9, 10, 11) and no joint (13) have no setting of their own and keep the
    // current gap.
    default:
        return Gap;
    }
    return o->GetGap(key, TrelWallJoint::CountryCodeAbove(this));
}

// Looks among the reference's interlocks for one that covers the wall's shell. Such an interlock
// shows how the two walls already meet, so it outranks the other geometry tests in
// DetermineJointKind. Null means there is none or a partner lacks its shell.
TgeoInterlock2D* TrelWallRefJoint::FindMatchingInterlock(double tolerance)
{
    TrelWallReference* reference = GetReference();
    TWall* wall = GetWall();
    if (!reference || !wall || !wall->GetShell())
        return nullptr;
    TgeoInterlockList2D* interlocks = reference->GetInterlocks();
    return interlocks ? interlocks->FindCovering(*wall->GetShell(), tolerance) : nullptr;
}

double TrelWallRefJoint::GetContactDistance()
{
    TrelWallReference* reference = GetReference();
    TWall* wall = GetWall();
    TgeoShell2D* own = reference ? reference->GetShell() : nullptr;
    if (!own || !wall || !wall->GetShell())
        return 0;
    // An interlock's width stands for the distance where one covers the wall: widths of 0.10 and
    // 0.12 give 0.12. Otherwise the distance between the two outlines is measured.
    if (TgeoInterlock2D* interlock = FindMatchingInterlock(RefJointTolerance()))
        return std::max(interlock->StartWidth, interlock->EndWidth);
    return own->GetFaces().GetOutline().GetDistanceTo(wall->GetShell()->GetFaces().GetOutline(),
                                                      kWallRefJointsTol);
}

// Ends the wall's subscription to the reference. Apply and Release call this before they touch the
// wall's shell.
void TrelWallRefJoint::StopObservingReference()
{
    TWall* wall = GetWall();
    TrelWallReference* reference = GetReference();
    if (wall && reference)
        if (TUpdateManager* um = TUpdateManager::Instance())
            um->Unsubscribe(reference, wall);
}

// Tells whether the joint still holds. While updates are locked, it is enough that both partners
// exist and the code is not blocked; otherwise shells, levels, angle and recipe are tested as
// well.
bool TrelWallRefJoint::Check()
{
    if (!RefGlobalLocksTaken())
    {
        TWall* wall = GetWall();
        TrelWallReference* reference = GetReference();
        if (!wall || !reference || !reference->GetShell() || !reference->GetReferencedWall())
            return false;
        // The recipe is tested for null here because the last line of the tests dereferences it.
        if (LevelsApart(reference, wall) || !fRecipe || !IsAngleSufficient())
            return false;
        // IsApplicable judges by what SetUp copied, so the order of the two calls matters.
        if (!SetUpRecipe() || !fRecipe->IsApplicable())
            return false;
    }
    else if (!GetWall() || !GetReference())
        return false;
    return !IsBlocked(GetJointCode());
}

void TrelWallRefJoint::Apply(TObject* cause)
{
    // Derived joints can hold back here; an end joint does so when a mitre sits at the same wall
    // end.
    if (!CanApply())
        return;
    TWall* wall = GetWall();
    if (!wall)
        return;
    StopObservingReference();
    // The shell is invalidated before the recipe changes it and committed after. The recipe's work
    // must stay between these two calls.
    wall->InvalidateShell();
    // When the joint itself has changed, the wall may still carry what the former recipe did, so
    // the wall is disconnected from it before the new recipe applies.
    if (cause == this)
    {
        wall->DisconnectFrom(this);
        Notify(rmConnectorApplied);
    }
    if (fRecipe && IsAngleSufficient() && SetUpRecipe())
    {
        fRecipe->Apply();
        wall->CommitShellUpdate();
    }
    // A wall that caused the call is not sent a redraw message in return.
    if (cause != wall)
        wall->Notify(wmRedraw);
}

// Takes the joint's effect off the wall, in the same bracket of invalidating and committing as
// Apply. Nothing happens if the wall itself is the cause. The redraw is requested only while the
// joint is still complete.
void TrelWallRefJoint::Release(TObject* cause, bool stillComplete)
{
    TWall* wall = GetWall();
    if (!wall || cause == wall)
        return;
    StopObservingReference();
    wall->InvalidateShell();
    wall->DisconnectFrom(this);
    wall->CommitShellUpdate();
    if (stillComplete)
        wall->Notify(wmRedraw);
}

// Changes the kind of a joint that has a recipe; without one it does nothing, so the first recipe
// has to come from Initialize or LoadCode. The new recipe is built and tested on its own and
// replaces the old one only if it can be set up and is applicable. Otherwise the old recipe
// remains.
void TrelWallRefJoint::SetJointCode(int code)
{
    if (!fRecipe || IsBlocked(code))
        return;
    // BeginChange needs its EndChange on each way out: after success, after a refused recipe and
    // when an exception passes through.
    BeginChange(0);
    try
    {
        std::unique_ptr<TrelWallRefJointRecipe> recipe = CreateWallRefJointRecipe(code);
        if (recipe)
        {
            // Read while fRecipe is still the old one. After the swap the code would equal
            // GetJointCode() and the old gap would be returned.
            Gap = GetDefaultGap(code);
            Gap2 = Gap;
            if (recipe->SetUp(this, Gap, Gap) && recipe->IsApplicable())
            {
                fRecipe = std::move(recipe);
                EndChange();
                // Evaluation follows EndChange, so it runs with the new recipe in place and the
                // change closed.
                Evaluate(this, this);
                return;
            }
        }
    }
    catch (...)
    {
        EndChange();
        throw;
    }
    EndChange();
}

// Gives the name of the wall behind the reference, not of the reference. Together with
// GetSecondWallName it forms the key for the memento table. The text is empty when there is no
// such wall.
void TrelWallRefJoint::GetFirstWallName(std::string& text)
{
    text.clear();
    if (TrelWallReference* r = GetReference())
        if (TWall* w = r->GetReferencedWall())
            text = w->Ident();
}

void TrelWallRefJoint::GetSecondWallName(std::string& text)
{
    text.clear();
    if (TWall* w = GetWall())
        text = w->Ident();
}

std::unique_ptr<TrelConnectionTie> TrelWallRefJoint::CreateTie()
{
    if (SetUpRecipe())
        if (auto tie = fRecipe->CreateTie())
            return tie;
    // A plain tie is the fallback when the recipe can't be set up or makes none, so the caller
    // gets an object in each case.
    return std::make_unique<TrelConnectionTie>();
}

// Builds a pair for a code the joint need not have, using a temporary recipe and the gap that code
// would bring. The joint's own recipe and gaps stay as they are. Null means that the code is
// unknown or can't be set up here.
std::unique_ptr<TrelConnectedPair> TrelWallRefJoint::CreatePair(int code)
{
    std::unique_ptr<TrelWallRefJointRecipe> recipe = CreateWallRefJointRecipe(code);
    if (!recipe)
        return nullptr;
    const double gap = GetDefaultGap(code);
    if (!recipe->SetUp(this, gap, gap))
        return nullptr;
    return recipe->CreatePair();
}

void TrelWallRefJoint::FillJointTexts(int side, std::vector<std::string>& items)
{
    items.clear();
    // Side 0 is the reference, which has a single caption following from the wall's kind. Any
    // other side lists the kinds to choose from for the wall.
    if (side != 0)
    {
        for (int code : GetJointCodes())
            items.push_back(RefJointCodeText(code));
        return;
    }
    if (fRecipe)
        items.push_back(fRecipe->GetOtherCaption());
}

void TrelWallRefJoint::SetJointByText(int side, const std::string& text)
{
    // Only the wall's side can be set; a text for the reference is ignored. The meeting kind
    // decides which code the text stands for.
    if (side == 1)
        SetJointCode(RefJointCodeFromText(GetMeetingKind(), text));
}

void TrelWallRefJoint::GetJointText(int side, std::string& text)
{
    if (!SetUpRecipe())
    {
        text = "?";
        return;
    }
    text = side == 1 ? fRecipe->GetKindCaption() : fRecipe->GetOtherCaption();
}

std::unique_ptr<TrelConnectionContext> TrelWallRefJoint::CreateContext()
{
    // The reference goes first with its contact distance and the wall second with the gap.
    // RestoreMemento depends on this order when it takes the second offset as the gap.
    return std::make_unique<TrelConnectionContext>(GetReference(), GetContactDistance(), GetWall(), Gap,
                                                   InterlockFlag ? 1 : 0, this);
}

// Twins describe one meeting from both sides: a reference to wall A joined with wall B, and a
// reference to B joined with wall A. Derived joints add that the ends or the crossing points must
// agree too.
bool TrelWallRefJoint::IsTwinOf(TrelWallRefJoint* joint)
{
    if (!joint || joint == this)
        return false;
    TrelWallReference *mine = GetReference(), *theirs = joint->GetReference();
    TWall *myWall = GetWall(), *theirWall = joint->GetWall();
    if (!mine || !theirs || !myWall || !theirWall)
        return false;
    return theirWall == mine->GetReferencedWall() && theirs->GetReferencedWall() == myWall;
}

void TrelWallRefJoint::PaintJoint(Tv2dViewManager& manager, TObject* owner)
{
    TrelWallJointOptions* o = TrelWallJointOptions::InstanceIfAny();
    TrelWallReference* reference = GetReference();
    TWall* wall = GetWall();
    if (o && o->GetDepictAxes())
    {
        // The crayons are defined before AxesCrayonName is used below.
        o->DefineCrayons();
        // A partner without a shell enters the list as null and is passed over, so the other axis
        // is still drawn.
        for (TgeoShell2D* shell : {reference ? reference->GetShell() : nullptr, wall ? wall->GetShell() : nullptr})
            if (shell)
            {
                auto mid = shell->GetMidLine(false);
                auto axis = std::make_unique<Tv2dArrowedSection>(false);
                axis->SetArrowEnds(false, true);
                axis->SetArrowSize(10, 3);
                axis->SetLine(*mid);
                manager.AddSelectionObject(std::move(axis), owner, o->AxesCrayonName(), 100, -1, 1000);
            }
    }
    // The marker depends on a recipe that can be set up; the axes above are drawn without one.
    if (SetUpRecipe())
        fRecipe->PaintMarker(manager, owner);
}

// --- end joints -------------------------------------------------------------------------------

void TrelWallRefEndJoint::Initialize()
{
    TrelWallRefJoint::Initialize();
    DeliveryPriority = 40;
    Ends[0] = Ends[1] = 0;
    SetCreationGap(true);
    // Code 0 is installed right away because SetJointCode refuses to work without a recipe. It is
    // not set up here, as the objects and ends are not known yet.
    fRecipe = CreateWallRefJointRecipe(0);
}

void TrelWallRefEndJoint::AssignFrom(TwObject* source)
{
    TrelWallRefJoint::AssignFrom(source);
    if (auto* other = dynamic_cast<TrelWallRefEndJoint*>(source))
    {
        Ends[0] = other->Ends[0];
        Ends[1] = other->Ends[1];
    }
}

// Returns the partner of the given object and, in end, the end at which that object itself joins:
// Ends[0] belongs to the reference and Ends[1] to the wall. A stranger gets null and -1. The null
// test keeps a null object from matching an absent partner.
TObject* TrelWallRefEndJoint::GetEndPartner(TObject* object, int& end)
{
    end = -1;
    if (object && object == GetWall())
    {
        end = Ends[1];
        return GetReference();
    }
    if (object && object == GetReference())
    {
        end = Ends[0];
        return GetWall();
    }
    return nullptr;
}

bool TrelWallRefEndJoint::CanApply()
{
    TWall* wall = GetWall();
    TwObject* floor = wall ? wall->GetFloor() : nullptr;
    TrelFloorRelations* relations = floor ? TrelFloorRelations::Of(floor) : nullptr;
    if (!relations)
        return false;
    TrelRule* at = Ends[1] == 0 ? relations->GetStartConnection(wall) : relations->GetEndConnection(wall);
    // A mitre at the same wall end shapes that end, so this joint leaves the wall alone. An end
    // without a connection, or with one of another type, lets the joint apply.
    return !dynamic_cast<TrelWallMitre*>(at);
}

bool TrelWallRefEndJoint::JoinsAtStart(TObject* wall)
{
    return wall && wall == GetWall() && Ends[1] == 0;
}

bool TrelWallRefEndJoint::JoinsAtEnd(TObject* wall)
{
    return wall && wall == GetWall() && Ends[1] == 1;
}

// Tells whether the wall leads away past the joined end of the reference instead of back along it.
// The wall's opposite end is projected onto the reference's middle line: for a joint at the
// reference's end, t = 1.4 lies beyond and t = 0.3 does not.
bool TrelWallRefEndJoint::EndReachesBeyond()
{
    TrelWallReference* reference = GetReference();
    TWall* wall = GetWall();
    TgeoShell2D* own = reference ? reference->GetShell() : nullptr;
    TgeoShell2D* shell = wall ? wall->GetShell() : nullptr;
    if (!own || !shell)
        return false;
    auto mid = own->GetMidLine(false);
    // Corners 0 and 3 lie at a shell's start, 1 and 2 at its end. A wall joined at its end is
    // therefore measured at corner 0, its start.
    auto far = shell->GetTrapezoidPoint(Ends[1] == 1 ? 0 : 1);
    if (!mid || !far)
        return false;
    const double t = mid->GetParameterOf(*far, true);
    return Ends[0] == 1 ? t > 1 : t < 0;
}

// Reads the wall's kind off the shape the reference already has. The tests run from the most
// specific to the least: a covering interlock, then an end line on the wall's near face, then an
// end cut across the wall's axis, and blunt if none fits. A kind whose recipe doesn't apply is
// refused by SetJointCode, which leaves the former recipe.
void TrelWallRefEndJoint::DetermineJointKind()
{
    if (!DeterminesRefJoint())
        return;
    const double tol = RefJointTolerance();
    if (TgeoInterlock2D* interlock = FindMatchingInterlock(tol))
    {
        // Mode 0 gives the wall the second layer and mode 1 the first; any other mode means the
        // wall runs through.
        SetJointByText(1, interlock->Mode == 0   ? kWallRefJointsSecondLayer
                          : interlock->Mode == 1 ? kWallRefJointsFirstLayer
                                                 : kWallRefJointsButtThrough);
        return;
    }
    TrelWallReference* reference = GetReference();
    TWall* wall = GetWall();
    TgeoShell2D* own = reference ? reference->GetShell() : nullptr;
    TgeoShell2D* shell = wall ? wall->GetShell() : nullptr;
    if (!own || !shell)
        return;
    // A reference that stops flat at the wall's near face leaves the corner to the wall, which
    // therefore runs through.
    if (EndLineOnNearFace(*shell, *own, Ends[0], tol))
    {
        SetJointByText(1, kWallRefJointsButtThrough);
        return;
    }
    if (EndReachesBeyond())
    {
        auto end = own->GetEndLineOf(Ends[0] != 0, false);
        // Both corners of the joined end: 1 and 2 at the reference's end, 0 and 3 at its start.
        auto a = own->GetTrapezoidPoint(Ends[0] != 0 ? 1 : 0), b = own->GetTrapezoidPoint(Ends[0] != 0 ? 2 : 3);
        auto axis = shell->GetMidLine(true);
        double t1 = 0, t2 = 0;
        if (a && b && axis)
        {
            TgeoLine2D segment(-1, a->X, a->Y, b->X, b->Y);
            // The wall's axis is taken as a full line, but the crossing must lie between the two
            // corners. A crossing of the extended end line does not count as a mid-axis cut.
            if (segment.GetIntersectionParams(*axis, t1, kWallRefJointsTol, t2) &&
                segment.ContainsParam(t1, kWallRefJointsTol))
            {
                SetJointByText(1, kWallRefJointsMidAxis);
                return;
            }
        }
    }
    SetJointByText(1, kWallRefJointsTorpid);
}

// Brings back the settings remembered for this pair of wall names. The names alone are not enough:
// the memento must also match this joint.
void TrelWallRefEndJoint::RestoreMemento()
{
    std::string first, second;
    GetFirstWallName(first);
    GetSecondWallName(second);
    std::unique_ptr<TrelConnectionMemento> memento = TrelConnectionMementoTable::Instance().Find(first, second);
    if (!memento || !MatchesMemento(*memento))
        return;
    static const char* const kCaptions[] = {kWallRefJointsButtThrough, kWallRefJointsTorpid,
                                            kWallRefJointsMidAxis, kWallRefJointsSecondLayer,
                                            kWallRefJointsFirstLayer};
    // The flag and the gap change within one bracket. The kind follows after it, as SetJointCode
    // opens its own.
    BeginChange(0);
    InterlockFlag = memento->InterlockFlag != 0;
    // the wall is the connection's second side: its gap is the second
    // offset (the first is the reference's contact distance)
    Gap = Gap2 = memento->SecondOffset;
    EndChange();
    // A kind above 4, such as the 19 for no joint, has no caption in the table and leaves the
    // present kind in place.
    if (memento->Kind <= 4)
        SetJointByText(1, kCaptions[memento->Kind]);
}

bool TrelWallRefEndJoint::IsTwinOf(TrelWallRefJoint* joint)
{
    auto* other = dynamic_cast<TrelWallRefEndJoint*>(joint);
    // The ends change places between twins, since each wall is the other joint's reference: ends 1
    // and 0 match a twin with 0 and 1.
    return other && TrelWallRefJoint::IsTwinOf(joint) && other->Ends[1] == Ends[0] && other->Ends[0] == Ends[1];
}

// --- cross joints -----------------------------------------------------------------------------

void TrelWallRefCrossJoint::Initialize()
{
    TrelWallRefJoint::Initialize();
    DeliveryPriority = 50;
    InterlockFlag = true;
    StemIsReference = false;
    StemEnd = 0;
    CrossKind = 0;
    SetCreationGap(false);
    // Whether this is a tee or a crossing is not known yet, so no code can be chosen. Until
    // LoadCode supplies a recipe, IsTee and IsCrossing are both false and SetJointCode does
    // nothing.
    fRecipe.reset();
}

void TrelWallRefCrossJoint::AssignFrom(TwObject* source)
{
    TrelWallRefJoint::AssignFrom(source);
    if (auto* other = dynamic_cast<TrelWallRefCrossJoint*>(source))
    {
        StemEnd = other->StemEnd;
        StemIsReference = other->StemIsReference;
        CrossKind = other->CrossKind;
    }
}

// The way of meeting is read from the recipe's code and not from CrossKind, so it follows when the
// recipe changes.
bool TrelWallRefCrossJoint::IsTee() const
{
    const int code = fRecipe ? fRecipe->GetCode() : -1;
    return code == 3 || code == 4 || code == 5 || code == 11;
}

bool TrelWallRefCrossJoint::IsCrossing() const
{
    const int code = fRecipe ? fRecipe->GetCode() : -1;
    return code == 6 || code == 7 || code == 8 || code == 10;
}

// The choice stays within the present way of meeting, so choosing a kind can't turn a tee into a
// crossing. Without a recipe the crossing codes are returned.
std::vector<int> TrelWallRefCrossJoint::GetJointCodes()
{
    if (IsTee())
        return {11, 3, 4, 5};
    return {10, 6, 7, 8};
}

// Only the stem of a tee joins with an end, so the partner is given for the stem alone. The wall
// or reference that passes gets null and -1, as do both partners of a crossing.
TObject* TrelWallRefCrossJoint::GetEndPartner(TObject* object, int& end)
{
    end = -1;
    if (!IsTee() || !object)
        return nullptr;
    if (StemIsReference && object == GetReference())
    {
        end = StemEnd;
        return GetWall();
    }
    if (!StemIsReference && object == GetWall())
    {
        end = StemEnd;
        return GetReference();
    }
    return nullptr;
}

TObject* TrelWallRefCrossJoint::GetPassingPartner(TObject* object)
{
    if (!IsCrossing() || !object)
        return nullptr;
    if (object == GetReference())
        return GetWall();
    if (object == GetWall())
        return GetReference();
    return nullptr;
}

// Position of the meeting point along the wall's axis or the reference's. The value 1e10 says that
// there is no such point or that a shell is lacking.
double TrelWallRefCrossJoint::GetMidLineParameter(bool onWall)
{
    TrelWallReference* reference = GetReference();
    TWall* wall = GetWall();
    TgeoShell2D* own = reference ? reference->GetShell() : nullptr;
    TgeoShell2D* shell = wall ? wall->GetShell() : nullptr;
    if (!own || !shell)
        return 1e10;
    auto a = shell->GetMidLine(true), b = own->GetMidLine(true);
    double ta = 0, tb = 0;
    if (!a->GetIntersectionParams(*b, ta, kWallRefJointsTol, tb))
        return 1e10;
    return onWall ? ta : tb;
}

// Tells with which end the reference touches the wall's faces: corners 0 and 3 mean its start, 1
// and 2 its end. The result is -1 when no corner touches, so also when the wall is the stem.
int TrelWallRefCrossJoint::GetReferenceStemEnd()
{
    TrelWallReference* reference = GetReference();
    TWall* wall = GetWall();
    TgeoShell2D* own = reference ? reference->GetShell() : nullptr;
    TgeoShell2D* shell = wall ? wall->GetShell() : nullptr;
    int index = -1;
    bool far = false;
    if (!own || !shell || !own->FindCornerOnFaces(*shell, index, kWallRefJointsTouch, far))
        return -1;
    if (index == 0 || index == 3)
        return 0;
    if (index == 1 || index == 2)
        return 1;
    return -1;
}

// Unlike the end joint's version, this has no blunt fallback: the code loaded by the finder stays
// unless an interlock or the reference's end line says otherwise.
void TrelWallRefCrossJoint::DetermineJointKind()
{
    if (!DeterminesRefJoint())
        return;
    const double tol = RefJointTolerance();
    if (TgeoInterlock2D* interlock = FindMatchingInterlock(tol))
    {
        // An interlock with another mode than these three changes nothing, yet it still ends the
        // search.
        if (interlock->Mode == -1)
            SetJointByText(1, kWallRefJointsButtThrough);
        else if (interlock->Mode == 0)
            SetJointByText(1, kWallRefJointsSecondLayer);
        else if (interlock->Mode == 1)
            SetJointByText(1, kWallRefJointsFirstLayer);
        return;
    }
    const int end = GetReferenceStemEnd();
    TrelWallReference* reference = GetReference();
    TWall* wall = GetWall();
    TgeoShell2D* own = reference ? reference->GetShell() : nullptr;
    TgeoShell2D* shell = wall ? wall->GetShell() : nullptr;
    // This applies only if the reference is the stem. Its end lying flat on the near face shows
    // that the wall runs through.
    if (end >= 0 && own && shell && EndLineOnNearFace(*shell, *own, end, tol))
        SetJointByText(1, kWallRefJointsButtThrough);
}

void TrelWallRefCrossJoint::RestoreMemento()
{
    std::string first, second;
    GetFirstWallName(first);
    GetSecondWallName(second);
    std::unique_ptr<TrelConnectionMemento> memento = TrelConnectionMementoTable::Instance().Find(first, second);
    if (!memento || !MatchesMemento(*memento))
        return;
    // The entry for mid axis is null because that kind belongs to end joints; a memento with kind
    // 2 restores the gap and flag but not the kind.
    static const char* const kCaptions[] = {kWallRefJointsButtThrough, kWallRefJointsTorpid, nullptr,
                                            kWallRefJointsSecondLayer, kWallRefJointsFirstLayer};
    BeginChange(0);
    InterlockFlag = memento->InterlockFlag != 0;
    // the wall is the connection's second side: its gap is the second
    // offset (the first is the reference's contact distance)
    Gap = Gap2 = memento->SecondOffset;
    EndChange();
    if (memento->Kind <= 4 && kCaptions[memento->Kind])
        SetJointByText(1, kCaptions[memento->Kind]);
}

bool TrelWallRefCrossJoint::IsTwinOf(TrelWallRefJoint* joint)
{
    auto* other = dynamic_cast<TrelWallRefCrossJoint*>(joint);
    if (!other || !TrelWallRefJoint::IsTwinOf(joint))
        return false;
    if (IsTee() && other->IsTee())
    {
        // In twin tees the same wall is the stem, once as the reference and once as the wall. So
        // StemIsReference must differ while the stem end is equal.
        if (StemIsReference == other->StemIsReference || StemEnd != other->StemEnd)
            return false;
    }
    else if (!IsCrossing() || !other->IsCrossing())
        return false;
    // The parameters are compared crosswise, since one joint's wall is the other's reference. A
    // meeting at 2.0 on this wall and 1.5 on this reference needs 2.0 on the twin's reference and
    // 1.5 on its wall.
    return std::fabs(GetMidLineParameter(true) - other->GetMidLineParameter(false)) < 1e-6 &&
           std::fabs(GetMidLineParameter(false) - other->GetMidLineParameter(true)) < 1e-6;
}

// --- finders ----------------------------------------------------------------------------------

namespace
{
// The pair the reference finders take: a reference and a wall that is not
// its own, joinable and at the same height.
bool Joinable(TObject* first, TObject* second, TrelWallReference*& reference, TWall*& wall)
{
    // The arguments are taken in this order only, the same order in which the finders name their
    // classes. The outputs are set before the tests and count only when the result is true.
    reference = dynamic_cast<TrelWallReference*>(first);
    wall = dynamic_cast<TWall*>(second);
    if (!reference || !wall || reference->GetReferencedWall() == wall)
        return false;
    TgeoShell2D* own = reference->GetShell();
    TgeoShell2D* shell = wall->GetShell();
    if (!own || !shell || !TrelWallJointFinder::IsJoinable(*own, *shell))
        return false;
    return !TrelWallConnector::LevelsApart(reference, wall);
}
} // namespace

// The 40 matches the DeliveryPriority of the joints this finder makes; the cross joint finder and
// its joints share 50 in the same way.
TrelWallRefEndJointFinder::TrelWallRefEndJointFinder()
    : TrelRuleFinder(TrelWallReference::StaticClass(), TWall::StaticClass(), 40)
{
}

std::unique_ptr<TrelRule> TrelWallRefEndJointFinder::Find(TObject* first, TObject* second)
{
    TrelWallReference* reference = nullptr;
    TWall* wall = nullptr;
    if (!Joinable(first, second, reference, wall))
        return nullptr;
    int own = -1, other = -1;
    // A shared corner is what tells an end joint from the tees and crossings of the other finder.
    // own and other receive the corner's index in each shell.
    if (!reference->GetShell()->FindCommonCorner(*wall->GetShell(), own, other, kWallRefJointsTouch))
        return nullptr;
    const int referenceEnd = GetTrapezoidPointSide(own);
    if (!reference->CanJoinAtEnd(referenceEnd))
        return nullptr;
    auto joint = wCreate<TrelWallRefEndJoint>();
    joint->SetObjects(reference, wall);
    // The ends must be in place before DetermineJointKind, because its tests read them and the
    // recipes copy them.
    joint->Ends[0] = referenceEnd;
    joint->Ends[1] = GetTrapezoidPointSide(other);
    joint->DetermineJointKind();
    return joint;
}

TrelWallRefCrossJointFinder::TrelWallRefCrossJointFinder()
    : TrelRuleFinder(TrelWallReference::StaticClass(), TWall::StaticClass(), 50)
{
}

std::unique_ptr<TrelRule> TrelWallRefCrossJointFinder::Find(TObject* first, TObject* second)
{
    TrelWallReference* reference = nullptr;
    TWall* wall = nullptr;
    if (!Joinable(first, second, reference, wall))
        return nullptr;
    TgeoShell2D* own = reference->GetShell();
    TgeoShell2D* shell = wall->GetShell();
    auto joint = wCreate<TrelWallRefCrossJoint>();
    joint->SetObjects(reference, wall);
    int index = -1;
    bool far = false;
    int code = 0;
    // Three cases are tried in turn: a wall corner on the reference's faces makes the wall the
    // stem, a reference corner on the wall's faces makes the reference the stem, and then a true
    // crossing. If none holds, the new joint is discarded with the return.
    if (shell->FindCornerOnFaces(*own, index, kWallRefJointsTouch, far))
    {
        joint->StemEnd = GetTrapezoidPointSide(index);
        joint->CrossKind = 0;
        code = 3;
    }
    else if (own->FindCornerOnFaces(*shell, index, kWallRefJointsTouch, far))
    {
        joint->StemEnd = GetTrapezoidPointSide(index);
        joint->CrossKind = 11;
        joint->StemIsReference = true;
        // With the reference as the stem, the wall is the one that passes, so it starts as running
        // through.
        code = 11;
    }
    else if (shell->FacesCross(*own, kWallRefJointsTouch))
    {
        // A crossing has no stem, which -1 records; the reader accepts that value for this reason.
        joint->StemEnd = -1;
        joint->CrossKind = 1;
        code = 6;
    }
    else
        return nullptr;
    // The stem fields come first, as the recipe's SetUp reads the joint. DetermineJointKind comes
    // last, since it can only replace a recipe that is already there.
    joint->LoadCode(code);
    joint->DetermineJointKind();
    return joint;
}

// --- painter ----------------------------------------------------------------------------------

TrelWallRefJointPainter::TrelWallRefJointPainter(const TClassInfo& jointClass) : TvisPainter(jointClass, true) {}

void TrelWallRefJointPainter::PaintObject(TObject* object, Tv2dViewManager& vm, TObject* owner, TvisPainterList&)
{
    auto* joint = dynamic_cast<TrelWallRefJoint*>(object);
    // Joints are marked on the screen only, so a printout or another device shows nothing of them.
    if (!joint || !vm.Canvas || vm.Canvas->GetDeviceKind() != dkScreen)
        return;
    if (!joint->IsComplete() || !joint->IsSatisfied())
        return;
    // Selecting a joined object is enough to show the joint, but the owner is selected only when
    // the joint itself is.
    if (joint->IsObjectSelected() || joint->IsSelected())
        joint->PaintJoint(vm, owner);
    if (joint->IsSelected())
        vm.SelectOwner(owner);
}

// --- records ----------------------------------------------------------------------------------

namespace
{
// A gap is taken only when it is a number within any joint's gaps; else the
// joint keeps the gap it was made with.
bool ReadGap(TspDataBlock& block, double& value)
{
    double v = 0;
    if (!block.ReadDouble(v) || !IsSaneGap(v))
        return false;
    value = v;
    return true;
}
} // namespace

TrelWallRefJointReader::TrelWallRefJointReader()
    : TrelRuleReader(TrelWallRefJoint::StaticClass(), "REL_WALL_REF_JOINT", 1, 0)
{
}

bool TrelWallRefJointReader::ReadData(TspDataBlock& block, TObject* object)
{
    auto* joint = static_cast<TrelWallRefJoint*>(object);
    switch (block.GetTag())
    {
    case kRefJointGapTag:
        return ReadGap(block, joint->Gap);
    case kRefJointCodeTag:
    {
        int32_t code = 0;
        if (!block.ReadInteger(code))
            return false;
        // The writer puts the second gap after the code, so this recipe is set up with the Gap2
        // the joint has so far. The stored value reaches the recipe with the next SetUpRecipe. The
        // result is true even if LoadCode keeps the earlier recipe.
        joint->LoadCode(code);
        return true;
    }
    case kRefJointFlagTag:
        return block.ReadBoolean(joint->InterlockFlag);
    case kRefJointGap2Tag:
        return ReadGap(block, joint->Gap2);
    default:
        return false;
    }
}

TrelWallRefJointWriter::TrelWallRefJointWriter()
    : TrelRuleWriter(TrelWallRefJoint::StaticClass(), "REL_WALL_REF_JOINT", 1, 0)
{
}

void TrelWallRefJointWriter::Write(TObject* object)
{
    auto* joint = static_cast<TrelWallRefJoint*>(object);
    TspBlockWriter& w = *BlockWriter;
    constexpr int32_t x = IspFieldWriter::DefaultX;
    w.WriteDouble(kRefJointGapTag, joint->Gap, x);
    w.WriteInteger(kRefJointCodeTag, joint->GetRecipe() ? joint->GetRecipe()->GetCode() : 0, x);
    w.WriteBoolean(kRefJointFlagTag, joint->InterlockFlag, x);
    w.WriteDouble(kRefJointGap2Tag, joint->Gap2, x);
}

TrelWallRefEndJointReader::TrelWallRefEndJointReader()
    : TrelWallRefJointReader(TrelWallRefEndJoint::StaticClass(), "REL_WALL_REF_END_JOINT", 1, 0)
{
}

bool TrelWallRefEndJointReader::ReadData(TspDataBlock& block, TObject* object)
{
    if (block.GetTag() != kRefJointEndsTag)
        return false;
    int32_t a = 0, b = 0;
    // The two ends arrive as two integers under one tag, the reference's first. They are stored
    // only after both have been read and checked, so a bad block leaves the joint's ends as they
    // were.
    if (!block.ReadInteger(a) || !block.ReadInteger(b))
        return false;
    // an end is the start or the end, nothing else
    if ((a != 0 && a != 1) || (b != 0 && b != 1))
        return false;
    auto* joint = static_cast<TrelWallRefEndJoint*>(object);
    joint->Ends[0] = a;
    joint->Ends[1] = b;
    // the recipe copies the ends when it is set up
    joint->SetUpRecipe();
    return true;
}

TrelWallRefEndJointWriter::TrelWallRefEndJointWriter()
    : TrelWallRefJointWriter(TrelWallRefEndJoint::StaticClass(), "REL_WALL_REF_END_JOINT", 1, 0)
{
}

void TrelWallRefEndJointWriter::Write(TObject* object)
{
    auto* joint = static_cast<TrelWallRefEndJoint*>(object);
    constexpr int32_t x = IspFieldWriter::DefaultX;
    // Both values carry the same tag and the reader tells them apart by order alone, so these two
    // lines must not be swapped.
    BlockWriter->WriteInteger(kRefJointEndsTag, joint->Ends[0], x);
    BlockWriter->WriteInteger(kRefJointEndsTag, joint->Ends[1], x);
}

TrelWallRefCrossJointReader::TrelWallRefCrossJointReader()
    : TrelWallRefJointReader(TrelWallRefCrossJoint::StaticClass(), "REL_WALL_REF_CROSS_JOINT", 1, 0)
{
}

bool TrelWallRefCrossJointReader::ReadData(TspDataBlock& block, TObject* object)
{
    auto* joint = static_cast<TrelWallRefCrossJoint*>(object);
    switch (block.GetTag())
    {
    case kRefJointStemTag:
    {
        int32_t stem = 0, kind = 0;
        if (!block.ReadInteger(stem) || !block.ReadInteger(kind))
            return false;
        // The range runs from -1, for a crossing without a stem, to 1.
        if (stem < -1 || stem > 1)
            return false;
        joint->StemEnd = stem;
        // A recipe that is already loaded takes precedence over the stored kind. Without one, kind
        // 0 gives a blunt tee and kind 1 a blunt crossing, while a kind such as 11 loads nothing.
        if (!joint->GetRecipe())
        {
            joint->CrossKind = kind;
            // a stored kind without a recipe of its own stays without one
            if (kind == 0)
                joint->LoadCode(3);
            else if (kind == 1)
                joint->LoadCode(6);
        }
        joint->SetUpRecipe();
        return true;
    }
    case kRefJointStemIsRefTag:
        if (!block.ReadBoolean(joint->StemIsReference))
            return false;
        // This flag is written after the stem, so the recipe has been set up with the former value
        // and must be set up again.
        joint->SetUpRecipe();
        return true;
    case kRefJointCrossFlagTag:
        return block.ReadBoolean(joint->InterlockFlag);
    default:
        return false;
    }
}

TrelWallRefCrossJointWriter::TrelWallRefCrossJointWriter()
    : TrelWallRefJointWriter(TrelWallRefCrossJoint::StaticClass(), "REL_WALL_REF_CROSS_JOINT", 1, 0)
{
}

void TrelWallRefCrossJointWriter::Write(TObject* object)
{
    auto* joint = static_cast<TrelWallRefCrossJoint*>(object);
    constexpr int32_t x = IspFieldWriter::DefaultX;
    // The stem end and the kind share a tag, and the reader expects them in this order.
    BlockWriter->WriteInteger(kRefJointStemTag, joint->StemEnd, x);
    BlockWriter->WriteInteger(kRefJointStemTag, joint->CrossKind, x);
    BlockWriter->WriteBoolean(kRefJointStemIsRefTag, joint->StemIsReference, x);
    BlockWriter->WriteBoolean(kRefJointCrossFlagTag, joint->InterlockFlag, x);
}

// --- relation ---------------------------------------------------------------------------

TrelWallRefJointRelation::TrelWallRefJointRelation(TwObject* floor)
    : TwRelation(floor, 102, "REL_WALL_REF_RELATION")
{
}

TrelWallRefJointRelation::~TrelWallRefJointRelation() = default;

void TrelWallRefJointRelation::ObjectAdded(TwObject* object)
{
    if (!dynamic_cast<TrelWallRefJoint*>(object))
        return;
    if (TUpdateManager* um = TUpdateManager::Instance())
        um->Subscribe(object, this, false);
}

// Pairing twins and passing codes between them wait for the twin switch,
// which the reference options keep off.
void TrelWallRefJointRelation::Rebuild() {}

void TrelWallRefJointRelation::Notify(TMessage*) {}

TrelWallRefJointRelation* TrelWallRefJointRelation::Of(TwObject* floor)
{
    // The relation is found by the name its constructor passes to the base, so both strings must
    // stay equal. Null means the floor has no relations yet or none of this name.
    TwRelationList* relations = floor ? floor->RelationsIfAny() : nullptr;
    return relations ? dynamic_cast<TrelWallRefJointRelation*>(relations->FindByName("REL_WALL_REF_RELATION"))
                     : nullptr;
}

TrelWallRefJointRelationBuilder::TrelWallRefJointRelationBuilder() : TwRelationBuilder(TFloor::StaticClass())
{
}

std::unique_ptr<TwRelation> TrelWallRefJointRelationBuilder::CreateRelation(TwObject* object)
{
    return std::make_unique<TrelWallRefJointRelation>(object);
}

// Makes the joints known to the program: relation builder, class factories, record filers, finders
// and painters. Each registry takes ownership of what it is given.
void RegisterWallRefJoints(TspFilerHierarchy& hierarchy)
{
    TwRelationBuilders::Instance().Add(std::make_unique<TrelWallRefJointRelationBuilder>());
    TwClassFactories::Register<TrelWallRefEndJoint>();
    TwClassFactories::Register<TrelWallRefCrossJoint>();
    // A joint's data is split between a record for the common base and one for its own class. The
    // derived readers refuse the base tags, so the base pair has to be registered as well.
    hierarchy.RegisterReader(std::make_unique<TrelWallRefJointReader>());
    hierarchy.RegisterWriter(std::make_unique<TrelWallRefJointWriter>());
    hierarchy.RegisterReader(std::make_unique<TrelWallRefEndJointReader>());
    hierarchy.RegisterWriter(std::make_unique<TrelWallRefEndJointWriter>());
    hierarchy.RegisterReader(std::make_unique<TrelWallRefCrossJointReader>());
    hierarchy.RegisterWriter(std::make_unique<TrelWallRefCrossJointWriter>());
    TrelRuleFinders& finders = TrelRuleFinders::Instance();
    finders.Register(std::make_unique<TrelWallRefEndJointFinder>());
    finders.Register(std::make_unique<TrelWallRefCrossJointFinder>());
    TvisPainterManager& painters = TvisPainterManager::Instance();
    // Both concrete joint classes need a painter of their own, as each painter is bound to the
    // class it is constructed with.
    painters.RegisterPainter("~", std::make_unique<TrelWallRefJointPainter>(TrelWallRefCrossJoint::StaticClass()));
    painters.RegisterPainter("~", std::make_unique<TrelWallRefJointPainter>(TrelWallRefEndJoint::StaticClass()));
}

} // namespace sy
