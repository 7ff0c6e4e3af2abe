#include "Relations/WallJoints/relWallMitres.h"

#include "Geometry2D/geoLine2D.h"
#include "Geometry2D/geoPoint2D.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Geometry2D/geoSegments2D.h"
#include "Geometry2D/geoShells2D.h"
#include "Model/modShellObjects.h"
#include "Persistence/spBlocks.h"
#include "Persistence/spFilers.h"
#include "Persistence/spWriter.h"
#include "Relations/WallJoints/relWallJointKinds.h"
#include "Relations/WallJoints/relWallJoints.h"
#include "Relations/relFloorRelations.h"
#include "Relations/relOptions.h"
#include "Utils/utlAssert.h"
#include "v2d/Attribs/v2dCrayons.h"
#include "v2d/Render/v2dCanvas.h"
#include "v2d/v2dDimObjects.h"
#include "v2d/v2dLines.h"
#include "v2d/v2dNewTexts.h"
#include "v2d/v2dPoints.h"
#include "v2d/v2dViewManager.h"

#include <cmath>
#include <numbers>

namespace sy
{

namespace
{
constexpr double kWallMitresTol = 1e-6;

double MinimumMitreAngle()
{
    return TrelWallMitreOptions::Instance().GetMinimumMitreAngle();
}

bool AxisDirection(const TgeoShell2D& shell, double& dx, double& dy)
{
    return shell.GetAxis().GetUnitDirection(dx, dy);
}
} // namespace

// --- the common base ----------------------------------------------------------------------

void TrelWallMitre::Initialize()
{
    TrelRule::Initialize();
    DeliveryPriority = 0;
    Gap = TrelWallMitreOptions::Instance().GetJointGap();
    Angle = std::numbers::pi / 2;
    Side = 1;
}

ImodShellObject* TrelWallMitre::GetShellObject() const
{
    return dynamic_cast<ImodShellObject*>(GetMitredObject());
}

TgeoShell2D* TrelWallMitre::GetShell() const
{
    ImodShellObject* object = GetShellObject();
    return object ? object->GetShell() : nullptr;
}

bool TrelWallMitre::IsMitredObjectSelected() const
{
    auto* visual = dynamic_cast<TwVisual*>(GetMitredObject());
    return visual && visual->IsSelected();
}

bool TrelWallMitre::IsCopiedWithObjects()
{
    return TrelWallMitreOptions::Instance().GetCopyMiters();
}

void TrelWallMitre::AssignFrom(TwObject* source)
{
    TrelRule::AssignFrom(source);
    if (auto* other = dynamic_cast<TrelWallMitre*>(source))
    {
        Angle = other->Angle;
        Gap = other->Gap;
        Side = other->Side;
    }
}

void TrelWallMitre::AfterUndoStep()
{
    Evaluate(this, nullptr);
    TrelRule::AfterUndoStep();
}

void TrelWallMitre::GetDescription(std::string& text)
{
    std::string object;
    if (TwObject* mitred = GetMitredObject())
        mitred->GetDescription(object);
    text = "Gehrung " + GetSideCaption() + " an " + object;
}

void TrelWallMitre::SetCut(TwObject* object, const TgeoLine2D& line)
{
    SY_ASSERT(dynamic_cast<ImodShellObject*>(object) != nullptr, "relWallMitres (192)");
    AddObject(object);
    TgeoShell2D* shell = GetShell();
    double ax = 0, ay = 0, lx = 0, ly = 0;
    if (!shell || !AxisDirection(*shell, ax, ay))
        return;
    std::unique_ptr<TgeoLine2D> oriented = OrientCutLine(line);
    oriented->GetDirection(lx, ly, true);
    Angle = std::acos(std::clamp(ax * lx + ay * ly, -1.0, 1.0));
}

std::unique_ptr<TgeoLine2D> TrelWallMitre::GetReferenceLine() const
{
    TgeoShell2D* shell = GetShell();
    if (!shell)
        return nullptr;
    switch (Side)
    {
    case 0:
        return shell->GetRightFaceLine(true);
    case 1:
        return shell->GetMidLine(true);
    case 2:
        return shell->GetLeftFaceLine(true);
    default:
        return nullptr;
    }
}

std::unique_ptr<TgeoPoint2D> TrelWallMitre::MitrePointAt(int end) const
{
    TgeoShell2D* shell = GetShell();
    std::unique_ptr<TgeoLine2D> side = GetReferenceLine();
    if (!shell || !side)
        return nullptr;
    const TgeoLine2D& base = end == 0 ? shell->GetBaseStartLine() : shell->GetBaseEndLine();
    return side->CreateIntersectionPoint(base, kWallMitresTol);
}

std::unique_ptr<TgeoPoint2D> TrelWallMitre::AxisPointAt(int end) const
{
    TgeoShell2D* shell = GetShell();
    if (!shell)
        return nullptr;
    auto mid = shell->GetMidLine(true);
    const TgeoLine2D& base = end == 0 ? shell->GetBaseStartLine() : shell->GetBaseEndLine();
    return mid ? mid->CreateIntersectionPoint(base, kWallMitresTol) : nullptr;
}

// An angle close to 0 or to pi would cut (nearly) along the axis: such a
// mitre stays without effect.
bool TrelWallMitre::CutsAtAll() const
{
    if (!std::isfinite(Angle))
        return false;
    const double minimum = MinimumMitreAngle();
    const double a = std::fabs(Angle);
    return a > minimum && a < std::numbers::pi - minimum;
}

std::unique_ptr<TgeoStraightLine2D> TrelWallMitre::GetMitreLine()
{
    TgeoShell2D* shell = GetShell();
    if (!shell || !CutsAtAll())
        return nullptr;
    std::unique_ptr<TgeoPoint2D> point = GetMitrePoint();
    double ax = 0, ay = 0;
    if (!point || !AxisDirection(*shell, ax, ay))
        return nullptr;
    // the axis direction turned clockwise by the angle
    const double c = std::cos(-Angle), s = std::sin(-Angle);
    const double dx = ax * c - ay * s, dy = ax * s + ay * c;
    return TgeoStraightLine2D::CreateFromCoords(-1, point->X, point->Y, point->X + dx, point->Y + dy);
}

void TrelWallMitre::Mirror()
{
    BeginChange(0);
    Angle = -Angle;
    if (Side == 0)
        Side = 2;
    else if (Side == 2)
        Side = 0;
    EndChange();
}

void TrelWallMitre::ReceiveMessage(TMessage* message)
{
    if (!message)
        return;
    TrelRule::ReceiveMessage(message);
    if (message->Subject == TrelRuleLocks::InstanceIfAny() || message->Subject == this || !IsInModel() ||
        IsLeaving())
        return;
    switch (message->Code)
    {
    case wmSelected:
    case wmDeselected:
        Notify(wmRedraw);
        break;
    case wmRemoved:
        Remove(this, message->Subject);
        break;
    case 0x30000000:
    case 0x30000003:
    case 0x30000004:
        Evaluate(this, message->Subject);
        break;
    default:
        break;
    }
}

void TrelWallMitre::Apply(TObject* cause)
{
    std::unique_ptr<TgeoStraightLine2D> line = GetMitreLine();
    ImodShellObject* object = GetShellObject();
    TgeoShell2D* shell = GetShell();
    if (!line || !object || !shell)
        return;
    object->InvalidateShell();
    object->DisconnectFrom(this);
    // the object may have rebuilt its shell
    shell = object->GetShell();
    if (shell)
    {
        if (GetEnd() == 0)
        {
            shell->SetStartConnection(line.get(), this, 0);
            shell->SetStartOffset(Gap);
        }
        else
        {
            shell->SetEndConnection(line.get(), this, 0);
            shell->SetEndOffset(Gap);
        }
    }
    object->CommitShellUpdate();
    if (TwObject* mitred = GetMitredObject(); mitred && cause != mitred)
        mitred->Notify(wmRedraw);
    Changed();
}

void TrelWallMitre::Release(TObject* cause, bool stillComplete)
{
    ImodShellObject* object = GetShellObject();
    TwObject* mitred = GetMitredObject();
    if (!object || cause == mitred)
        return;
    object->InvalidateShell();
    object->DisconnectFrom(this);
    object->CommitShellUpdate();
    if (stillComplete && mitred)
        mitred->Notify(wmRedraw);
}

bool TrelWallMitre::ConflictsWith(TrelRule* rule)
{
    if (!rule || rule == this)
        return false;
    TwObject* mitred = GetMitredObject();
    if (!mitred)
        return false;
    const int end = GetEnd();
    if (IsOfSameKind(rule))
        return rule->HasObject(mitred);
    if (auto* joint = dynamic_cast<TrelWallJoint*>(rule))
    {
        if (!dynamic_cast<TmodShellObject*>(mitred))
            return false;
        if (end == 0 ? joint->JoinsAtStart(mitred) : joint->JoinsAtEnd(mitred))
            return true;
        auto* cross = dynamic_cast<TrelWallCrossJoint*>(joint);
        if (!cross || !cross->HasObject(mitred))
            return false;
        // The cut-off zone between the square end and the mitre line must
        // stay clear of the band between the other wall's faces. Both are
        // taken along the mitred shell's two faces: on each face the stretch
        // between the square end and the mitre line, and the stretch the
        // other wall's faces mark. (As a plan polygon the zone crosses itself
        // where the mitre line passes through the axis point, and a band
        // rather than the other wall's joined outline also catches a stem
        // that stops short of the cut-away part by its gap.)
        std::unique_ptr<TgeoStraightLine2D> line = GetMitreLine();
        TgeoShell2D* shell = GetShell();
        TObject* other = cross->AdjacentObject(0) == mitred ? cross->AdjacentObject(1) : cross->AdjacentObject(0);
        TgeoShell2D* otherShell = ShellOf(other);
        if (!line || !shell || !otherShell || otherShell == shell)
            return false;
        constexpr double zoneTol = 0.0005;
        TgeoSegments2D zones(shell);
        const TgeoLine2D& square = end == 0 ? shell->GetBaseStartLine() : shell->GetBaseEndLine();
        zones.AddSegment(square, *line, zoneTol, false, this);
        zones.AddShell(*otherShell, false, zoneTol);
        return zones.HasConflicts();
    }
    if (auto* connector = dynamic_cast<TrelWallConnector*>(rule))
    {
        int at = -1;
        return connector->GetEndPartner(mitred, at) && at == end;
    }
    return false;
}

// --- left and right -----------------------------------------------------------------------

namespace
{
// The cross product of the shell's unit axis and the line's unit direction.
double TurnOf(const TgeoShell2D* shell, const TgeoLine2D& line)
{
    double ax = 0, ay = 0, lx = 0, ly = 0;
    if (!shell || !AxisDirection(*shell, ax, ay))
        return 0;
    line.GetDirection(lx, ly, true);
    return ax * ly - ay * lx;
}

std::unique_ptr<TgeoLine2D> StraightCopy(const TgeoLine2D& line, int tag)
{
    auto copy = TgeoStraightLine2D::CreateFromCoords(tag, line.P1.X, line.P1.Y, line.P2.X, line.P2.Y);
    return copy;
}
} // namespace

std::unique_ptr<TgeoLine2D> TrelLeftWallMitre::OrientCutLine(const TgeoLine2D& line)
{
    std::unique_ptr<TgeoLine2D> copy = StraightCopy(line, 0);
    if (TurnOf(GetShell(), *copy) < -kWallMitresTol)
        copy->Reverse();
    copy->Reverse();
    return copy;
}

std::unique_ptr<TgeoLine2D> TrelRightWallMitre::OrientCutLine(const TgeoLine2D& line)
{
    std::unique_ptr<TgeoLine2D> copy = StraightCopy(line, 1);
    if (TurnOf(GetShell(), *copy) > 0)
        copy->Reverse();
    return copy;
}

std::string TrelLeftWallMitre::GetSideCaption()
{
    TgeoShell2D* shell = GetShell();
    if (!GetShellObject() || !shell)
        return {};
    return shell->GetSideFlag() ? "links" : "rechts";
}

std::string TrelRightWallMitre::GetSideCaption()
{
    TgeoShell2D* shell = GetShell();
    if (!GetShellObject() || !shell)
        return {};
    return shell->GetSideFlag() ? "rechts" : "links";
}

bool TrelLeftWallMitre::IsOfSameKind(TrelRule* rule)
{
    return dynamic_cast<TrelLeftWallMitre*>(rule) != nullptr;
}

bool TrelRightWallMitre::IsOfSameKind(TrelRule* rule)
{
    return dynamic_cast<TrelRightWallMitre*>(rule) != nullptr;
}

// --- painter ---------------------------------------------------------------------------------

TrelWallMitrePainter::TrelWallMitrePainter(const TClassInfo& mitreClass) : TvisPainter(mitreClass, true) {}

namespace
{
const char* kAngleLineCrayon = "REL_MITRE_ANGLE_CRYN";
const char* kAngleTextCrayon = "REL_MITRE_ANGLE_TEXT_CRYN";

void DefineAngleCrayons(TrelWallMitreOptions& options)
{
    if (!options.AngleColor || Tv2dCrayons::IsShutDown())
        return;
    Tv2dCrayons& crayons = Tv2dCrayons::Instance();
    for (int variant = 0; variant < 3; ++variant)
    {
        const TColorRef color = options.AngleColor->GetColor(variant);
        crayons.DefineLineCrayon(kAngleLineCrayon, color, 1, variant, 0);
        crayons.DefineTextCrayon(kAngleTextCrayon, color, 0.35, variant, "Arial", 0);
    }
}

std::unique_ptr<Tv2dAngleArc> AngleArc(const TgeoPoint2D& centre, double fromX, double fromY, double toX,
                                       double toY, double radius, int32_t textPixels)
{
    auto arc = std::make_unique<Tv2dAngleArc>();
    arc->SetFromPoints(centre.X, centre.Y, centre.X + fromX, centre.Y + fromY, centre.X + toX, centre.Y + toY,
                       radius);
    arc->TextPixels = textPixels;
    arc->Text->SetPixelHeight(textPixels);
    arc->Text->SetTextString(arc->AngleText());
    if (!Tv2dCrayons::IsShutDown())
        if (auto attrib = Tv2dCrayons::Instance().CloneCrayon(kAngleTextCrayon))
            arc->Text->SetAttrib(std::move(attrib));
    return arc;
}
} // namespace

void TrelWallMitrePainter::PaintObject(TObject* object, Tv2dViewManager& vm, TObject* owner, TvisPainterList&)
{
    auto* mitre = dynamic_cast<TrelWallMitre*>(object);
    if (!mitre || !vm.Canvas || vm.Canvas->GetDeviceKind() != dkScreen)
        return;
    if (!mitre->IsSelected() && !mitre->IsMitredObjectSelected())
        return;
    TrelWallMitreOptions& options = TrelWallMitreOptions::Instance();
    TgeoShell2D* shell = mitre->GetShell();
    std::unique_ptr<TgeoLine2D> reference = mitre->GetReferenceLine();
    std::unique_ptr<TgeoStraightLine2D> cut = mitre->GetMitreLine();
    std::unique_ptr<TgeoPoint2D> point = mitre->GetMitrePoint();
    if (options.GetDepictAxes() && reference && cut)
    {
        options.DefineCrayons();
        for (const TgeoLine2D* line : {static_cast<const TgeoLine2D*>(reference.get()), static_cast<const TgeoLine2D*>(cut.get())})
        {
            auto shown = std::make_unique<Tv2dLine>(*line, false);
            vm.AddSelectionObject(std::move(shown), owner, options.AxesCrayonName(), 100, -1, 1000);
        }
    }
    if (options.GetDepictAngles() && shell && point && reference && cut)
    {
        DefineAngleCrayons(options);
        double rx = 0, ry = 0, mx = 0, my = 0;
        reference->GetDirection(rx, ry, false);
        cut->GetDirection(mx, my, false);
        const double radius = 1.5 * shell->GetThickness();
        const int32_t pixels = options.GetAngleTextHeight();
        vm.AddSelectionObject(AngleArc(*point, mx, my, rx, ry, radius, pixels), owner, kAngleLineCrayon, 100, -1,
                              1000);
        vm.AddSelectionObject(AngleArc(*point, -rx, -ry, mx, my, radius, pixels), owner, kAngleLineCrayon, 100, -1,
                              1000);
    }
    TrelWallJointOptions* joints = TrelWallJointOptions::InstanceIfAny();
    const int32_t size = joints ? joints->GetGripSize() : 11;
    const bool round = options.IsGripRound();
    options.DefineCrayons();
    if (std::unique_ptr<TgeoPoint2D> axis = mitre->GetAxisPoint())
    {
        auto grip = std::make_unique<Tv2DPoint>(true, axis->X, axis->Y);
        grip->SetSize(size);
        grip->SetShape(round ? 1 : 0);
        grip->SetPickPriority(1000);
        vm.AddObjectOnTop(std::move(grip), owner, options.GripCrayonName(), 0, 1);
    }
    if (mitre->Side != 1 && point)
    {
        auto mark = std::make_unique<Tv2DPoint>(false, point->X, point->Y);
        mark->SetSize(size);
        mark->SetShape(round ? 1 : 0);
        mark->SetPickPriority(1000);
        vm.AddSelectionObject(std::move(mark), owner, options.GripCrayonName(), 100, -1, 1000);
    }
    if (mitre->IsSelected())
        vm.SelectOwner(owner);
}

// --- records ---------------------------------------------------------------------------------

TrelWallMitreReader::TrelWallMitreReader() : TrelRuleReader(TrelWallMitre::StaticClass(), "REL_WALL_MITRE", 1, 1) {}

bool TrelWallMitreReader::ReadData(TspDataBlock& block, TObject* object)
{
    if (block.GetTag() != kMitreDataTag)
        return false;
    auto* mitre = static_cast<TrelWallMitre*>(object);
    double angle = 0, gap = 0;
    int32_t side = 0;
    if (!block.ReadDouble(angle) || !block.ReadInteger(side))
        return false;
    if (block.Minor >= 1 && !block.ReadDouble(gap))
        return false;
    // Each field on its own: a value that is no number is replaced by one
    // that cuts nothing (an angle of 0 gives no mitre line, a gap of 0 no
    // shortening), so that the mitre neither cuts square nor shortens the
    // wall where the file does not say so; so is a gap beyond any joint's,
    // which would move the wall's end past its other end. A side outside
    // the three lines is kept as read: it names no line, and the mitre cuts
    // nothing.
    mitre->Angle = std::isfinite(angle) ? angle : 0.0;
    mitre->Side = side;
    mitre->Gap = IsSaneGap(gap) ? gap : 0.0;
    return true;
}

TrelWallMitreWriter::TrelWallMitreWriter() : TrelRuleWriter(TrelWallMitre::StaticClass(), "REL_WALL_MITRE", 1, 1) {}

void TrelWallMitreWriter::Write(TObject* object)
{
    auto* mitre = static_cast<TrelWallMitre*>(object);
    TspBlockWriter& w = *BlockWriter;
    constexpr int32_t x = IspFieldWriter::DefaultX;
    w.WriteDouble(kMitreDataTag, mitre->Angle, x);
    w.WriteInteger(kMitreDataTag, mitre->Side, x);
    w.WriteDouble(kMitreDataTag, mitre->Gap, x);
}

TrelLeftWallMitreReader::TrelLeftWallMitreReader()
    : TrelWallMitreReader(TrelLeftWallMitre::StaticClass(), "REL_LEFTWALL_MITRE", 1, 0)
{
}

TrelRightWallMitreReader::TrelRightWallMitreReader()
    : TrelWallMitreReader(TrelRightWallMitre::StaticClass(), "REL_RIGHTWALL_MITRE", 1, 0)
{
}

TrelLeftWallMitreWriter::TrelLeftWallMitreWriter()
    : TrelWallMitreWriter(TrelLeftWallMitre::StaticClass(), "REL_LEFTWALL_MITRE", 1, 0)
{
}

TrelRightWallMitreWriter::TrelRightWallMitreWriter()
    : TrelWallMitreWriter(TrelRightWallMitre::StaticClass(), "REL_RIGHTWALL_MITRE", 1, 0)
{
}

namespace
{
template <class TMitre> void SetMitre(TwObject& floor, TwObject& object, const TgeoLine2D& line, int32_t priority)
{
    if (!dynamic_cast<ImodShellObject*>(&object))
        return;
    if (TrelFloorRelations* relations = TrelFloorRelations::Of(&floor))
    {
        TrelRule* present = std::is_same_v<TMitre, TrelLeftWallMitre> ? relations->GetStartConnection(&object)
                                                                       : relations->GetEndConnection(&object);
        if (present)
            TrelRule::Remove(present, nullptr);
    }
    auto mitre = wCreate<TMitre>();
    mitre->SetDeliveryPriority(priority);
    mitre->SetCut(&object, line);
    TwReference* ref = mitre->GetReference();
    floor.GetChildren().Add(mitre.release());
    if (auto* inserted = dynamic_cast<TrelRule*>(ReferencedObject(ref)))
        TrelRule::Evaluate(inserted, nullptr);
    ReleaseObjectReference(ref);
}
} // namespace

void SetLeftWallMitre(TwObject& floor, TwObject& object, const TgeoLine2D& line, int32_t priority)
{
    SetMitre<TrelLeftWallMitre>(floor, object, line, priority);
}

void SetRightWallMitre(TwObject& floor, TwObject& object, const TgeoLine2D& line, int32_t priority)
{
    SetMitre<TrelRightWallMitre>(floor, object, line, priority);
}

void MirrorMitres(TObject& object)
{
    if (!dynamic_cast<TmodShellObject*>(&object))
        return;
    std::unique_ptr<TrelRuleList> rules = TrelRelations::GetRulesOf(&object);
    for (int i = 0; i < rules->GetCount(); ++i)
        if (auto* mitre = dynamic_cast<TrelWallMitre*>(rules->GetItem(i)))
            mitre->Mirror();
}

void RegisterWallMitres(TspFilerHierarchy& hierarchy)
{
    TwClassFactories::Register<TrelLeftWallMitre>();
    TwClassFactories::Register<TrelRightWallMitre>();
    hierarchy.RegisterReader(std::make_unique<TrelWallMitreReader>());
    hierarchy.RegisterWriter(std::make_unique<TrelWallMitreWriter>());
    hierarchy.RegisterReader(std::make_unique<TrelLeftWallMitreReader>());
    hierarchy.RegisterWriter(std::make_unique<TrelLeftWallMitreWriter>());
    hierarchy.RegisterReader(std::make_unique<TrelRightWallMitreReader>());
    hierarchy.RegisterWriter(std::make_unique<TrelRightWallMitreWriter>());
    TvisPainterManager& painters = TvisPainterManager::Instance();
    painters.RegisterPainter("~", std::make_unique<TrelWallMitrePainter>(TrelLeftWallMitre::StaticClass()));
    painters.RegisterPainter("~", std::make_unique<TrelWallMitrePainter>(TrelRightWallMitre::StaticClass()));
}

} // namespace sy
