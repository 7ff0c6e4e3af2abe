/*
 * Models how the two ends of a brick are shaped: flat, grooved, tongued, or profiled from two
 * halves that are joints themselves. A record is read by taking the kind number, building the
 * matching joint and letting it read its own fields; writing emits the same fields in the same
 * order. The other operations compare joints, test whether two ends fit, cut the shape into a
 * brick outline and draw marks. Profiles and twins pass most questions to their halves. A left and
 * right joint are held as one pair, and the cutting relies on a counter-clockwise outline whose
 * end edge spans the full height.
 */
#include "Model/Segments/sgmJoints.h"

#include "Geometry2D/geoLine2D.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Model/Segments/sgmJointSystems.h"
#include "Model/Segments/sgmProfileDepictions.h"
#include "Persistence/spInterfaced.h"
#include "Utils/utlStoredLengths.h"
#include "v2d/v2dCircles.h"
#include "v2d/v2dLines.h"
#include "v2d/v2dViewManager.h"

#include <cmath>

namespace sy
{

namespace
{
// Serves both as the depth tolerance when joints are compared and as the position tolerance when
// the end edges are searched. Depths 0.01 and 0.01005 count as equal, 0.01 and 0.0102 do not.
constexpr double kJointsTol = 1e-4;
// Snap flags {0, 1} of joint marks.
constexpr uint8_t kMarkSnap = 3;
constexpr int32_t kMarkLevel = 100;

// The position is the key index that callers pass to AddName, so entries must not be reordered:
// TsgmProfile::AddKey passes 21 and gets "INVPRF".
const char* const kKeyNames[TcpFormatter::kNameCount] = {
    "BRICK",   "MATREF", "MATERIAL", "GROOVE",  "EXTENTS", "GABLE",  "LATERAL", "LMITER", "RMITER", "TYPE",
    "WALLID",  "THICK",  "SYSTEM",   "ID",      "FLOOR",   "JOINTS", "PAIR",    "LJOINT", "RJOINT", "KEYCUT",
    "PROFDPT", "INVPRF", "POS",      "PRQTYPE", "DENS",    "JNTPR",  "SLOT",    "NOTCH",  "ROT"};

int KindOf(const TsgmJoint* joint)
{
    // -100 is none of the kinds that GetState compares with, so a missing half never matches a
    // named pattern and ends in state 3.
    return joint ? joint->GetKind() : -100;
}

// Grooves, tongues and profiles are milled a few millimetres to centimetres
// into a brick's end; a metre is far beyond any. A stored depth past it, or
// no number, would move the end face that far when the joint is cut into the
// outline: it reads as a joint that cuts nothing.
constexpr double kMaxJointDepth = 1.0;

double StoredDepth(double depth)
{
    return StoredLengthOrNone(depth, kMaxJointDepth);
}
} // namespace

// --- key text -------------------------------------------------------------------------

const char* TcpFormatter::KeyName(int index)
{
    // An index outside the table gives an empty name instead of reading past the array; AddName
    // then adds a lone colon.
    return index >= 0 && index < kNameCount ? kKeyNames[index] : "";
}

void TcpFormatter::AddName(int index)
{
    // Names end in a colon and values in a semicolon, so a regular profile yields
    // "0;INVPRF:False;".
    fText.append(KeyName(index)).append(":");
}

void TcpFormatter::AddInteger(int32_t value)
{
    fText.append(std::to_string(value)).append(";");
}

void TcpFormatter::AddBoolean(bool value)
{
    fText.append(value ? "True;" : "False;");
}

// --- base -----------------------------------------------------------------------------

bool TsgmJoint::ReadData(IspDataBlockReader&, int)
{
    // The kind number has already been consumed by Read, and the base has no further fields.
    return true;
}

void TsgmJoint::WriteData(uint32_t tag, IspFieldWriter& writer) const
{
    // The kind has to come first because Read picks the class from it. Overrides call this before
    // writing their own fields.
    writer.WriteInteger(tag, GetKind(), kFieldX);
}

void TsgmJoint::DrawElevationMark(TObject*, const TgeoLine2D&, Tv2dViewManager&, TObject*) const {}

void TsgmJoint::DrawTopViewMark(TObject*, const TgeoLine2D&, Tv2dViewManager&, TObject*) const {}

bool TsgmJoint::Read(IspDataBlockReader& reader, std::unique_ptr<TsgmJoint>& result, int nesting)
{
    // True with an empty result means the kind number is not a known one, and the caller sees an
    // empty side or half. False means that the record is refused. Callers have to tell these two
    // apart.
    result.reset();
    int32_t kind = -1;
    if (!reader.ReadInteger(kind))
        return false;
    std::unique_ptr<TsgmJoint> joint;
    switch (kind)
    {
    case 0:
        joint = std::make_unique<TsgmFlatSide>(false);
        break;
    case 1:
        joint = std::make_unique<TsgmGroove>(0.0);
        break;
    case 2:
        joint = std::make_unique<TsgmTongue>(0.0);
        break;
    case 3:
        joint = std::make_unique<TsgmProfile>();
        break;
    case 4:
        joint = std::make_unique<TsgmTwin>();
        break;
    default:
        return true;
    }
    // A profile at the deepest level may not hold further halves: its own
    // record is refused.
    if ((kind == 3 || kind == 4) && nesting >= kMaxProfileNesting)
        return false;
    // The nesting level is passed on because a profile hands nesting + 1 to its halves, which is
    // what ends the recursion on deeply nested records.
    if (!joint->ReadData(reader, nesting))
        return false;
    // Handed over only after the fields were read, so a refused record never leaves a half-filled
    // joint in the result.
    result = std::move(joint);
    return true;
}

namespace
{
// Centre at the edge's midpoint plus 0.0225 along its left normal.
void MarkCentre(const TgeoLine2D& edge, double& x, double& y)
{
    double nx = 0, ny = 0;
    edge.GetNormal(nx, ny, true, true);
    x = (edge.P1.X + edge.P2.X) / 2 + 0.0225 * nx;
    y = (edge.P1.Y + edge.P2.Y) / 2 + 0.0225 * ny;
}
} // namespace

void TsgmJoint::DrawPointMark(int kind, const TgeoLine2D& edge, Tv2dViewManager& viewManager, TObject* owner)
{
    TsgmBrickJointDepictions& settings = TsgmBrickJointDepictions::Instance();
    double x = 0, y = 0;
    MarkCentre(edge, x, y);
    auto circle = std::make_unique<Tv2dCircle>(false);
    circle->SetCircle(x, y, settings.GetRadius());
    circle->SetFilled(true);
    circle->SetLevel(kMarkLevel);
    settings.ApplyMarkCrayons(kind, *circle);
    // The circle is fully set up before this call because its ownership moves away here.
    viewManager.AddObject(std::move(circle), owner, "", kMarkSnap, viewManager.DefaultViewList);
}

void TsgmJoint::DrawProfileLine(bool inverted, const TgeoLine2D& edge, Tv2dViewManager& viewManager,
                                TObject* owner)
{
    TsgmBrickJointDepictions& settings = TsgmBrickJointDepictions::Instance();
    const double distance = settings.GetDistance();
    double dx = 0, dy = 0, nx = 0, ny = 0;
    edge.GetDirection(dx, dy, true);
    edge.GetNormal(nx, ny, true, true);
    // The line is the edge shortened by the distance at both ends and shifted by the same distance
    // along the left normal. With distance 0.02, an edge from (0, 0) to (1, 0) gives a line from
    // (0.02, 0.02) to (0.98, 0.02). On an edge shorter than twice the distance the two ends pass
    // each other.
    const double x1 = edge.P1.X + distance * dx + distance * nx;
    const double y1 = edge.P1.Y + distance * dy + distance * ny;
    const double x2 = edge.P2.X - distance * dx + distance * nx;
    const double y2 = edge.P2.Y - distance * dy + distance * ny;
    auto line = std::make_unique<Tv2dLine>(lkSegment, x1, y1, x2, y2, false);
    line->SetLevel(kMarkLevel);
    std::string crayon;
    if (inverted)
        settings.GetInvertedCrayon(crayon);
    else
        settings.GetProfileCrayon(crayon);
    viewManager.AddObject(std::move(line), owner, crayon, kMarkSnap, viewManager.DefaultViewList);
}

bool JointsEqual(const TsgmJoint* a, const TsgmJoint* b)
{
    // Two missing joints are equal, one missing joint equals nothing. Otherwise the first
    // argument's test decides, so the argument order matters: a profile accepts a twin with equal
    // halves, a twin does not accept a plain profile.
    if (!a || !b)
        return !a && !b;
    return a->IsEqual(*b);
}

std::unique_ptr<TsgmJoint> CloneJoint(const TsgmJoint* joint)
{
    // Copies the joint through its own class, so the caller owns an independent object; a missing
    // joint stays missing.
    return joint ? joint->Clone() : nullptr;
}

// --- flat side ------------------------------------------------------------------------

bool TsgmFlatSide::ReadData(IspDataBlockReader& reader, int)
{
    return reader.ReadBoolean(Milled);
}

void TsgmFlatSide::WriteData(uint32_t tag, IspFieldWriter& writer) const
{
    TsgmJoint::WriteData(tag, writer);
    writer.WriteBoolean(tag, Milled, kFieldX);
}

void TsgmFlatSide::AddKey(TcpFormatter& f) const
{
    // Plain and milled flat sides must give different keys: "1;" and "2;".
    f.AddInteger(Milled ? 2 : 1);
}

bool TsgmFlatSide::Fits(const TsgmJoint* opposite) const
{
    // A flat side may also stand at a free end, where there is no opposite joint.
    return !opposite || opposite->IsFlat() || opposite->IsGroove();
}

void TsgmFlatSide::Assign(const TsgmJoint& source)
{
    // Any other kind of source leaves the flag unchanged.
    if (const TsgmFlatSide* flat = source.AsFlatSide())
        Milled = flat->Milled;
}

void TsgmFlatSide::DrawElevationMark(TObject*, const TgeoLine2D& edge, Tv2dViewManager& viewManager,
                                     TObject* owner) const
{
    // A plain flat side gets no mark at all.
    if (Milled)
        DrawPointMark(kMarkMilled, edge, viewManager, owner);
}

void TsgmFlatSide::DrawTopViewMark(TObject* brick, const TgeoLine2D& edge, Tv2dViewManager& viewManager,
                                   TObject* owner) const
{
    DrawElevationMark(brick, edge, viewManager, owner);
}

// --- groove and tongue ----------------------------------------------------------------

bool TsgmFeaturedJoint::ReadData(IspDataBlockReader& reader, int)
{
    double depth = 0;
    if (!reader.ReadDouble(depth))
        return false;
    Depth = StoredDepth(depth);
    return true;
}

void TsgmFeaturedJoint::WriteData(uint32_t tag, IspFieldWriter& writer) const
{
    TsgmJoint::WriteData(tag, writer);
    writer.WriteDouble(tag, Depth, kFieldX);
}

void TsgmFeaturedJoint::Assign(const TsgmJoint& source)
{
    // The cast accepts every joint with a stored depth, so a groove can take its depth from a
    // tongue. A flat source changes nothing.
    if (auto* featured = dynamic_cast<const TsgmFeaturedJoint*>(&source))
        Depth = featured->Depth;
}

void TsgmGroove::AddKey(TcpFormatter& f) const
{
    // The depth is not part of this text: grooves of different depth share the key "4;", although
    // IsEqual tells them apart.
    f.AddInteger(4);
}

bool TsgmGroove::IsEqual(const TsgmJoint& other) const
{
    return other.IsGroove() && std::fabs(other.GetDepth() - GetDepth()) < kJointsTol;
}

bool TsgmGroove::Fits(const TsgmJoint* opposite) const
{
    // Only a tongue has to match in depth. Nothing, a flat side or another groove is accepted
    // whatever the depth.
    if (!opposite || opposite->IsFlat() || opposite->IsGroove())
        return true;
    return opposite->IsTongue() && std::fabs(opposite->GetDepth() - GetDepth()) < kJointsTol;
}

void TsgmGroove::DrawElevationMark(TObject*, const TgeoLine2D& edge, Tv2dViewManager& viewManager,
                                   TObject* owner) const
{
    DrawPointMark(kMarkGroove, edge, viewManager, owner);
}

void TsgmTongue::AddKey(TcpFormatter& f) const
{
    f.AddInteger(5);
}

bool TsgmTongue::IsEqual(const TsgmJoint& other) const
{
    return other.IsTongue() && std::fabs(other.GetDepth() - GetDepth()) < kJointsTol;
}

bool TsgmTongue::Fits(const TsgmJoint* opposite) const
{
    // Stricter than the groove: a tongue needs a groove of its own depth opposite, so a free end
    // or a flat side is refused.
    return opposite && opposite->IsGroove() && std::fabs(opposite->GetDepth() - GetDepth()) < kJointsTol;
}

std::unique_ptr<TsgmJoint> TsgmTongue::ToMilled(std::unique_ptr<TsgmJoint>)
{
    // The unnamed parameter owns the old tongue and releases it when the call is over; the caller
    // must use only the returned joint.
    return std::make_unique<TsgmFlatSide>(true);
}

namespace
{
// The groove or tongue shape: always 10 mm deep and 5 mm narrower at its
// bottom than at its mouth on each side, whatever the joint's depth. inward
// +1 for a groove (into the brick), -1 for a tongue.
void CutTrapezoid(TgeoPolygon2D& outline, int side, double inward)
{
    // An outline without a full-height vertical edge on this side is left as it is.
    const int k = FindSideEdge(outline, side);
    if (k < 0)
        return;
    const TgeoPoint2D a = outline.Vertex(k);
    const TgeoPoint2D b = outline.Vertex(outline.NextIndex(k));
    // Cannot be zero, because FindSideEdge only returns edges whose height difference exceeds the
    // tolerance.
    const double length = std::hypot(b.X - a.X, b.Y - a.Y);
    const double dx = (b.X - a.X) / length, dy = (b.Y - a.Y) / length;
    // left normal of a counter-clockwise outline points into the brick
    const double nx = -dy, ny = dx;
    // The mouth takes the middle third of the edge. For a groove in a right end from (0.5, 0) to
    // (0.5, 0.3), the new points are (0.5, 0.1), (0.49, 0.105), (0.49, 0.195) and (0.5, 0.2). A
    // tongue has the same heights with x = 0.51.
    const double p1x = a.X + (b.X - a.X) / 3, p1y = a.Y + (b.Y - a.Y) / 3;
    const double p4x = a.X + 2 * (b.X - a.X) / 3, p4y = a.Y + 2 * (b.Y - a.Y) / 3;
    const double off = 0.01 * inward;
    std::vector<TgeoPoint2D> points;
    points.reserve(static_cast<size_t>(outline.GetCount()) + 4);
    // The four new points go between vertex k and its successor. If k is the last vertex, the loop
    // after them adds nothing and the outline closes back to vertex 0.
    for (int i = 0; i <= k; ++i)
        points.push_back(outline.Vertex(i));
    points.emplace_back(p1x, p1y);
    points.emplace_back(p1x + 0.005 * dx + off * nx, p1y + 0.005 * dy + off * ny);
    points.emplace_back(p4x - 0.005 * dx + off * nx, p4y - 0.005 * dy + off * ny);
    points.emplace_back(p4x, p4y);
    for (int i = k + 1; i < outline.GetCount(); ++i)
        points.push_back(outline.Vertex(i));
    // Cleared only now, since the points above were still being read from this outline.
    outline.Clear();
    for (const TgeoPoint2D& p : points)
        outline.AppendXY(p.X, p.Y);
}
} // namespace

void TsgmGroove::CutInto(TgeoPolygon2D& outline, int side) const
{
    CutTrapezoid(outline, side, 1.0);
}

void TsgmTongue::CutInto(TgeoPolygon2D& outline, int side) const
{
    CutTrapezoid(outline, side, -1.0);
}

// --- profiles -------------------------------------------------------------------------

TsgmProfile::TsgmProfile(int orientation, double depth) : TsgmFeaturedJoint(depth), Orientation(orientation)
{
    // Each half gets half the depth, so that GetDepth adds up to the full value: 0.05 becomes
    // 0.025 and 0.025. Both arrangements are the regular profile, state 0, for their orientation.
    if (orientation == 0)
    {
        Halves[0] = std::make_unique<TsgmGroove>(depth / 2);
        Halves[1] = std::make_unique<TsgmTongue>(depth / 2);
    }
    else
    {
        Halves[0] = std::make_unique<TsgmTongue>(depth / 2);
        Halves[1] = std::make_unique<TsgmGroove>(depth / 2);
    }
}

double TsgmProfile::GetDepth() const
{
    // Summed from the halves and not taken from the Depth field, which is only stored and copied.
    // A missing half adds nothing.
    double depth = 0;
    for (const auto& half : Halves)
        if (half)
            depth += half->GetDepth();
    return depth;
}

void TsgmProfile::SetDepth(double depth)
{
    Depth = depth;
    for (auto& half : Halves)
        if (half)
            half->SetDepth(depth);
}

bool TsgmProfile::ReadData(IspDataBlockReader& reader, int nesting)
{
    int32_t orientation = 0;
    double depth = 0;
    // Depth comes before orientation, matching the order in WriteData.
    if (!reader.ReadDouble(depth) || !reader.ReadInteger(orientation))
        return false;
    Depth = StoredDepth(depth);
    Orientation = orientation;
    for (auto& half : Halves)
    {
        bool present = false;
        if (!reader.ReadBoolean(present))
            return true; // the profile stands; the halves it has stay
        // Clears any half set at construction, so that a record saying "not present" really leaves
        // the half empty.
        half.reset();
        if (!present)
            continue;
        // A half that is present but unreadable leaves the rest of the
        // record unaligned: the profile is refused.
        if (!TsgmJoint::Read(reader, half, nesting + 1))
            return false;
    }
    return true;
}

void TsgmProfile::WriteData(uint32_t tag, IspFieldWriter& writer) const
{
    TsgmJoint::WriteData(tag, writer);
    writer.WriteDouble(tag, Depth, kFieldX);
    writer.WriteInteger(tag, Orientation, kFieldX);
    for (const auto& half : Halves)
    {
        // The flag goes before each half, even a missing one, so that ReadData knows whether a
        // nested record follows.
        writer.WriteBoolean(tag, half != nullptr, kFieldX);
        if (half)
            half->WriteData(tag, writer);
    }
}

void TsgmProfile::AddKey(TcpFormatter& f) const
{
    // 2 stands for a profile without any tongue half, the same number a milled flat side uses; the
    // inversion entry that follows keeps the two apart.
    f.AddInteger(IsMilled() ? 2 : 0);
    f.AddName(21);
    f.AddBoolean(IsInverted());
}

void TsgmProfile::Mirror()
{
    // The orientation has to flip together with the halves for the state to survive. Groove and
    // tongue with orientation 0 is state 0, and so is tongue and groove with orientation 1; tongue
    // and groove with orientation 0 would read as state 2, inverted.
    Orientation = Orientation == 0 ? 1 : 0;
    SwapHalves();
}

bool TsgmProfile::HalvesEqual(const TsgmProfile& other) const
{
    // The Depth field is not compared; depth differences count only through the halves.
    return Orientation == other.Orientation && JointsEqual(Halves[0].get(), other.Halves[0].get()) &&
           JointsEqual(Halves[1].get(), other.Halves[1].get());
}

bool TsgmProfile::HalvesFit(const TsgmProfile& other) const
{
    // Halves are matched by index and the orientation is ignored: groove and tongue fit tongue and
    // groove of equal depths. If this half is missing, the opposite one must be missing too; if it
    // is present, its own test decides about a missing opposite.
    for (int i = 0; i < 2; ++i)
    {
        const TsgmJoint* own = Halves[i].get();
        const TsgmJoint* opposite = other.Halves[i].get();
        if (own ? !own->Fits(opposite) : opposite != nullptr)
            return false;
    }
    return true;
}

bool TsgmProfile::IsEqual(const TsgmJoint& other) const
{
    // a twin is a profile here (the twin's own test is stricter)
    auto* profile = dynamic_cast<const TsgmProfile*>(&other);
    return profile && HalvesEqual(*profile);
}

bool TsgmProfile::Fits(const TsgmJoint* opposite) const
{
    if (!opposite || !opposite->IsProfile())
        return false;
    // The cast is unchecked, so IsProfile may return true only for classes derived from
    // TsgmProfile.
    return HalvesFit(static_cast<const TsgmProfile&>(*opposite));
}

std::unique_ptr<TsgmJoint> TsgmProfile::ToMilled(std::unique_ptr<TsgmJoint>)
{
    // The whole profile becomes one flat side and both halves go with the old object, whereas a
    // twin mills each half separately.
    return std::make_unique<TsgmFlatSide>(true);
}

std::unique_ptr<TsgmJoint> TsgmProfile::Clone() const
{
    // The start values do not matter, since Assign replaces the depth, the orientation and both
    // halves.
    auto clone = std::make_unique<TsgmProfile>(0, 0.0);
    clone->Assign(*this);
    return clone;
}

void TsgmProfile::Assign(const TsgmJoint& source)
{
    // A groove or tongue as source changes only the depth field here; the halves are replaced only
    // when the source is a profile.
    TsgmFeaturedJoint::Assign(source);
    if (auto* profile = dynamic_cast<const TsgmProfile*>(&source))
    {
        if (profile == this)
            return;
        Orientation = profile->Orientation;
        for (int i = 0; i < 2; ++i)
            Halves[i] = CloneJoint(profile->Halves[i].get());
    }
}

bool TsgmProfile::IsMilled() const
{
    // Means that no half is a tongue, so a profile without any halves counts as milled too.
    for (const auto& half : Halves)
        if (half && half->IsTongue())
            return false;
    return true;
}

bool TsgmProfile::IsInverted() const
{
    // State 3 is the fallback, so unrecognised combinations and missing halves also count as
    // inverted.
    const int state = GetState();
    return state == 2 || state == 3;
}

double TsgmProfile::AddToLength(double length) const
{
    // Only a tongue and groove pair with orientation 1 changes the length; the same shape with
    // orientation 0 returns it as given.
    if (Orientation == 1 && Halves[0] && Halves[0]->IsTongue() && Halves[1] && Halves[1]->IsGroove())
        return Halves[0]->AddToLength(length) + Halves[1]->AddToLength(length);
    return length;
}

int TsgmProfile::GetState() const
{
    const int first = KindOf(Halves[0].get());
    const int second = KindOf(Halves[1].get());
    // These values must stay equal to the kind numbers that Read switches on. State 0 is the
    // regular profile, 1 has its tongue milled flat, 2 is inverted and 3 is everything else. The
    // orientation picks the table: tongue and groove is state 0 with orientation 1, but state 2
    // with orientation 0.
    constexpr int flat = 0, groove = 1, tongue = 2;
    if (Orientation != 0)
    {
        if (first == tongue && second == groove)
            return 0;
        if (first == flat && second == groove)
            return 1;
        if (first == groove && second == tongue)
            return 2;
    }
    else
    {
        if (first == groove && second == tongue)
            return 0;
        if (first == groove && second == flat)
            return 1;
        if (first == tongue && second == groove)
            return 2;
    }
    return 3;
}

int32_t TsgmProfile::GetTypeCode() const
{
    switch (GetState())
    {
    case 0:
        return GetBaseTypeCode();
    case 1:
        return kJointMilled;
    case 2:
        return kJointInvertedProfile;
    default:
        return kJointFlat;
    }
}

void TsgmProfile::GetCaption(std::string& text) const
{
    switch (GetState())
    {
    case 0:
        text = "Profil";
        break;
    case 1:
        // The escapes are the UTF-8 bytes of the umlaut. A hex escape runs on as long as hex
        // digits follow, so a letter from a to f directly after it would need a split literal.
        text = "Gefr\xC3\xA4ste Feder";
        break;
    case 2:
        text = "Umgedrehtes Profil";
        break;
    default:
        text = "Umgedrehtes abgefr\xC3\xA4stes Profil";
        break;
    }
}

void TsgmProfile::CutInto(TgeoPolygon2D& outline, int side) const
{
    const int k = FindSideEdge(outline, side);
    if (k < 0)
        return;
    // The end is divided into four bands of equal height. At height 0.2 and depth 0.04, a regular
    // right end at x = 0.5 reaches 0.54 between 0.05 and 0.10 and between 0.15 and 0.20. A left
    // end at x = 0 is cut back to 0.04 at those same heights, so neighbouring bricks interlock.
    double q = outline.GetHeightSpan() / 4;
    double d = GetDepth();
    if (side == 0)
    {
        // The left edge runs downwards from the top corner, so both steps change sign and one list
        // of points serves both sides.
        q = -q;
        d = -d;
    }
    TgeoPoint2D b = outline.Vertex(k);
    // With d negative this moves the start into the brick by the depth. The left end is therefore
    // cut in and never passes the old edge, while the right end grows outwards.
    if (side == 0)
        b.X -= d;
    std::vector<TgeoPoint2D> steps;
    // The regular shape starts on the line of b and steps over after one band; the inverted one
    // steps over at once, which exchanges the bands.
    if (!IsInverted())
        steps = {{b.X, b.Y + q},     {b.X + d, b.Y + q},     {b.X + d, b.Y + 2 * q}, {b.X, b.Y + 2 * q},
                 {b.X, b.Y + 3 * q}, {b.X + d, b.Y + 3 * q}, {b.X + d, b.Y + 4 * q}};
    else
        steps = {{b.X + d, b.Y},         {b.X + d, b.Y + q},     {b.X, b.Y + q},     {b.X, b.Y + 2 * q},
                 {b.X + d, b.Y + 2 * q}, {b.X + d, b.Y + 3 * q}, {b.X, b.Y + 3 * q}, {b.X, b.Y + 4 * q}};
    std::vector<TgeoPoint2D> points;
    for (int i = 0; i < k; ++i)
        points.push_back(outline.Vertex(i));
    // Takes the place of vertex k, which is why the copy loop before it stops short of k.
    points.push_back(b);
    points.insert(points.end(), steps.begin(), steps.end());
    for (int i = k + 1; i < outline.GetCount(); ++i)
        points.push_back(outline.Vertex(i));
    outline.Clear();
    for (const TgeoPoint2D& p : points)
        outline.AppendXY(p.X, p.Y);
    // In the regular shape on the left, the last step lands on the old corner k + 1, so the
    // outline holds that corner twice when it reaches this call.
    outline.Normalize(1e-6);
}

void TsgmProfile::DrawElevationMark(TObject*, const TgeoLine2D& edge, Tv2dViewManager& viewManager,
                                    TObject* owner) const
{
    // State 1 still has a groove in one half, so it is marked like a groove; the fallback state
    // gets the milled mark.
    switch (GetState())
    {
    case 0:
        DrawProfileLine(false, edge, viewManager, owner);
        break;
    case 2:
        DrawProfileLine(true, edge, viewManager, owner);
        break;
    case 1:
        DrawPointMark(kMarkGroove, edge, viewManager, owner);
        break;
    default:
        DrawPointMark(kMarkMilled, edge, viewManager, owner);
        break;
    }
}

// --- twins ----------------------------------------------------------------------------

bool TsgmTwin::IsEqual(const TsgmJoint& other) const
{
    // Only another twin can be equal here, while TsgmProfile::IsEqual also accepts a twin.
    auto* twin = other.AsTwin();
    return twin && HalvesEqual(*twin);
}

bool TsgmTwin::Fits(const TsgmJoint* opposite) const
{
    auto* twin = opposite ? opposite->AsTwin() : nullptr;
    return twin && HalvesFit(*twin);
}

std::unique_ptr<TsgmJoint> TsgmTwin::ToMilled(std::unique_ptr<TsgmJoint> self)
{
    // The twin keeps its two-part form and only the halves are exchanged. The parameter owns this
    // very object, so returning it keeps the twin alive.
    for (auto& half : Halves)
        if (half)
            half = half->ToMilled(std::move(half));
    return self;
}

std::unique_ptr<TsgmJoint> TsgmTwin::Clone() const
{
    auto clone = std::make_unique<TsgmTwin>();
    clone->Orientation = Orientation;
    for (int i = 0; i < 2; ++i)
        clone->Halves[i] = CloneJoint(Halves[i].get());
    return clone;
}

double TsgmTwin::AddToLength(double length) const
{
    // Both halves get the same length and their results are added, whatever the orientation. A
    // twin without halves gives 0, not the length passed in.
    double sum = 0;
    for (const auto& half : Halves)
        if (half)
            sum += half->AddToLength(length);
    return sum;
}

// --- pairs ----------------------------------------------------------------------------

std::unique_ptr<TsgmJoints> TsgmJoints::Clone() const
{
    // The joints are copied, but the system is only pointed to and stays shared between both
    // pairs.
    return std::make_unique<TsgmJoints>(System, CloneJoint(Left.get()), CloneJoint(Right.get()));
}

void TsgmJoints::Assign(const TsgmJoints& source)
{
    if (&source == this)
        return;
    System = source.System;
    Left = CloneJoint(source.Left.get());
    Right = CloneJoint(source.Right.get());
}

bool TsgmJoints::SameAs(const TsgmJoints& other) const
{
    // Systems are compared by address, not by content.
    return System == other.System && Matches(other.Left.get(), other.Right.get());
}

bool TsgmJoints::Matches(const TsgmJoint* left, const TsgmJoint* right) const
{
    // On the right side the passed joint's test decides, on the left side this pair's own. That
    // matters only where a profile meets a twin, because their equality tests differ.
    return JointsEqual(Left.get(), left) && JointsEqual(right, Right.get());
}

double TsgmJoints::GetMaxDepth() const
{
    if (Left && Right)
        return std::max(Left->GetDepth(), Right->GetDepth());
    if (Left)
        return Left->GetDepth();
    if (Right)
        return Right->GetDepth();
    return 0.0;
}

void TsgmJoints::Mirror()
{
    // Seen from the other side, the left end becomes the right one, and each joint is mirrored in
    // itself as well.
    std::swap(Left, Right);
    if (Left)
        Left->Mirror();
    if (Right)
        Right->Mirror();
}

void TsgmJoints::Turn()
{
    // Unlike Mirror, this does not flip the orientation of a profile, so its state can change, for
    // instance from regular to inverted.
    std::swap(Left, Right);
    if (Left)
        Left->SwapHalves();
    if (Right)
        Right->SwapHalves();
}

void TsgmJoints::CutInto(TgeoPolygon2D& outline) const
{
    // Each call searches its edge anew, as the first cut adds vertices and shifts the indices.
    if (Left)
        Left->CutInto(outline, 0);
    if (Right)
        Right->CutInto(outline, 1);
}

bool TsgmJoints::ReadData(IspDataBlockReader& reader)
{
    uint32_t id = 0;
    if (!reader.ReadCardinal(id))
        return false;
    // The record holds only the ID. Without a system table, or for a pair to be read before the
    // table exists, the pair ends up without a system.
    System = TsgmJointSystems::Exists() ? TsgmJointSystems::Instance().FindByID(static_cast<int32_t>(id))
                                        : nullptr;
    for (std::unique_ptr<TsgmJoint>* slot : {&Left, &Right})
    {
        bool present = false;
        if (!reader.ReadBoolean(present))
            return true;
        // Reset only once the flag was read: if the record ends early, the remaining side keeps
        // its joint and the pair still counts as read.
        slot->reset();
        if (!present)
            continue;
        if (!TsgmJoint::Read(reader, *slot))
            return false;
    }
    return true;
}

void TsgmJoints::WriteData(uint32_t tag, IspFieldWriter& writer) const
{
    // A pair without a system is written with ID 0. ReadData expects the order ID, left flag and
    // joint, right flag and joint.
    writer.WriteCardinal(tag, System ? static_cast<uint32_t>(System->ID) : 0u, kFieldX);
    for (const TsgmJoint* joint : {Left.get(), Right.get()})
    {
        writer.WriteBoolean(tag, joint != nullptr, kFieldX);
        if (joint)
            joint->WriteData(tag, writer);
    }
}

// --- side edges -----------------------------------------------------------------------

int FindSideEdge(const TgeoPolygon2D& outline, int side)
{
    // Returns the index of the edge's first vertex, or -1. In the rectangle (0, 0), (0.5, 0),
    // (0.5, 0.2), (0, 0.2) the right side is edge 1 and the left side is edge 3, which ends at
    // vertex 0.
    const int n = outline.GetCount();
    if (n < 3)
        return -1;
    const double minX = outline.GetMinX(), maxX = outline.GetMaxX();
    const double minY = outline.GetMinY(), maxY = outline.GetMaxY();
    auto near = [](double a, double b) { return std::fabs(a - b) < kJointsTol; };
    for (int i = 0; i < n; ++i)
    {
        const TgeoPoint2D& a = outline.Vertex(i);
        const TgeoPoint2D& b = outline.Vertex(outline.NextIndex(i));
        const double dx = b.X - a.X, dy = b.Y - a.Y;
        if (std::fabs(dx) >= kJointsTol)
            continue;
        // In a counter-clockwise outline the left edge runs down and the right one up, so a
        // clockwise outline finds nothing. Both ends must reach the full height, which rules out
        // slanted or already notched ends.
        if (side == 0 && dy < -kJointsTol && near(a.X, minX) && near(a.Y, maxY) && near(b.Y, minY))
            return i;
        if (side != 0 && dy > kJointsTol && near(a.X, maxX) && near(a.Y, minY) && near(b.Y, maxY))
            return i;
    }
    return -1;
}

} // namespace sy
