/*
 * Gathers the points a linear dimension measures, drops coinciding ones, places them on the
 * dimension's line and reads and writes the dimension's record. FreePoints picks the source: the
 * dimension's own Points, or the vertices of related polygons flagged as measured. Segments,
 * parameters and projected feet are derived from CollectPoints and GetLine, which a subclass can
 * override. TdimPointSieve finds duplicates through a grid of tolerance-sized cells. While a
 * TdimPolygonPass lives, the polygons, axis sign and elevation flag it fetched at its start are
 * reused, and an association can be cached. The reader also derives kind and rank from older type
 * codes.
 */
#include "Dimensions/dimLinearDimensions.h"

#include "Dimensions/dimAssociations.h"
#include "Geometry2D/geoBoundingBox2D.h"
#include "Geometry2D/geoLine2D.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Geometry2D/geoTransform2D.h"
#include "Geometry2D/geoTrapecid2D.h"
#include "Persistence/spAdoption.h"
#include "Persistence/spBlocks.h"
#include "Persistence/spWriter.h"
#include "Root/wSpatial.h"
#include "Utils/utlAssert.h"
#include "Views/dimDepictions.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <set>

namespace sy
{

namespace
{
constexpr uint32_t kLinearDimensionsTagMain = 0x10000000;
constexpr uint32_t kLinearDimensionsTagKind = 0x10000002;
constexpr uint32_t kLinearDimensionsTagPoints = 0x10000003;
// Reference blocks are matched by tag and kind together, in ReadReferences. kTagPolygons has the
// same number as kLinearDimensionsTagPoints without a clash, since data blocks go through ReadData
// instead.
constexpr uint32_t kTagReferences = 0x10000001;
constexpr uint32_t kKindReferences = 0x20000000;
constexpr uint32_t kTagPolygons = 0x10000003;
constexpr uint32_t kKindPolygons = 0x20000001;
constexpr double kLinearDimensionsPointTol = 1e-6;

TdimLinearDimension* CheckedLinearDimension(TObject* object)
{
    auto* d = dynamic_cast<TdimLinearDimension*>(object);
    SY_ASSERT(d != nullptr, "Dimensions\\dimLinearDimensions: object of the wrong class");
    return d;
}
} // namespace

// ---------------------------------------------------------------- point sieve

namespace
{
// Beyond this many tolerances from 0 the spacing of doubles exceeds the
// tolerance: a value lies within the tolerance of itself only.
constexpr double kSieveCellRange = 18014398509481984.0; // 2^54

// Turns one coordinate into a grid key, or returns false for NaN and infinity. With a tolerance of
// 1e-6, 2.5e-6 falls into cell 2 and -0.5e-6 into cell -1.
bool SieveCoordinate(double value, double tolerance, int64_t& key, bool& exact)
{
    if (!std::isfinite(value))
        return false;
    // Rounding down rather than towards zero keeps the cells around 0 as wide as the others;
    // truncation would merge cells -1 and 0.
    const double cell = std::floor(value / tolerance);
    // The negated comparison also turns exact on when the division overflows to infinity, so the
    // integer cast below sees only values that fit.
    exact = !(std::fabs(cell) < kSieveCellRange);
    key = exact ? std::bit_cast<int64_t>(value) : static_cast<int64_t>(cell);
    return true;
}
} // namespace

// The exact flags enter the hash because a bit pattern and a cell number can be the same integer
// while meaning different places. The final shift folds high bits into the low ones.
size_t TdimPointSieve::TKeyHash::operator()(const TKey& key) const noexcept
{
    uint64_t h = static_cast<uint64_t>(key.X) * 0x9E3779B97F4A7C15ull;
    h ^= (static_cast<uint64_t>(key.Y) + (key.ExactX ? 0x51ull : 0) + (key.ExactY ? 0xA3ull : 0)) *
         0xC2B2AE3D27D4EB4Full;
    return static_cast<size_t>(h ^ (h >> 31));
}

TdimPointSieve::TdimPointSieve(double tolerance, bool byDistance)
    : fTolerance(tolerance), fByDistance(byDistance)
{
}

bool TdimPointSieve::KeyOf(double x, double y, TKey& key) const
{
    return SieveCoordinate(x, fTolerance, key.X, key.ExactX) && SieveCoordinate(y, fTolerance, key.Y, key.ExactY);
}

// The two measures differ at the corners: a point 0.8 tolerances away in both x and y is about
// 1.13 away by distance, so it is near per coordinate but not by distance.
bool TdimPointSieve::Near(const TgeoPoint2D& noted, double x, double y) const
{
    return fByDistance ? noted.DistanceToXY(x, y) <= fTolerance : noted.IsEqualXY(x, y, fTolerance);
}

// Records a point without looking for neighbours, so coinciding points can be noted side by side.
// A point that is not finite has no cell and is left out.
void TdimPointSieve::Note(double x, double y)
{
    TKey key;
    if (!KeyOf(x, y, key))
        return;
    fNoted.emplace_back(x, y);
    fCells[key].push_back(fNoted.size() - 1);
}

void TdimPointSieve::NoteAll(const TgeoPointList2D& points)
{
    for (int i = 0; i < points.GetCount(); ++i)
        Note(points.GetPoint(i)->X, points.GetPoint(i)->Y);
}

// Returns true for a point that is new and notes it; returns false if a noted point is near.
// Comparison is with noted points, not with dropped ones: of x = 0, 0.8 and 1.6 tolerances the
// second is dropped and the third taken, being 1.6 away from the first.
bool TdimPointSieve::Take(double x, double y)
{
    TKey key;
    // A point that is not finite counts as new each time and is not noted, so repeated ones all
    // pass.
    if (!KeyOf(x, y, key))
        return true;
    // within the tolerance per coordinate means within one cell
    for (int64_t dx = key.ExactX ? 0 : -1; dx <= (key.ExactX ? 0 : 1); ++dx)
        for (int64_t dy = key.ExactY ? 0 : -1; dy <= (key.ExactY ? 0 : 1); ++dy)
        {
            // Near points can lie on either side of a cell border: with 1e-6, x = 0.9e-6 is in
            // cell 0 and 1.1e-6 in cell 1. Hence up to nine cells are searched. The copy keeps the
            // exact flags, and an exact coordinate is not shifted, since its key is a bit pattern
            // without neighbours.
            TKey cell = key;
            cell.X += dx;
            cell.Y += dy;
            auto it = fCells.find(cell);
            if (it != fCells.end())
                for (size_t index : it->second)
                    if (Near(fNoted[index], x, y))
                        return false;
        }
    fNoted.emplace_back(x, y);
    fCells[key].push_back(fNoted.size() - 1);
    return true;
}

// ---------------------------------------------------------------- codes

int32_t StoredDimensionKind(uint8_t kind)
{
    // Shifts kinds 0 to 3 up by one so that 0 in the record can stand for any other kind: 2 is
    // stored as 3, 4 as 0.
    return kind <= 3 ? kind + 1 : 0;
}

uint8_t DimensionKindFromStored(int32_t stored)
{
    // Inverse of StoredDimensionKind: 3 gives 2, while 0, negative numbers and anything above 4
    // give kind 4.
    return stored >= 1 && stored <= 4 ? static_cast<uint8_t>(stored - 1) : 4;
}

// Maps an old type code to the kinds SetKind knows: 0 and 1 run vertically, 2 and 3 horizontally.
// An unknown code becomes 4, the kind that keeps its line's direction.
uint8_t LegacyDimensionKind(uint32_t legacyType)
{
    switch (legacyType)
    {
    case 0x10000001:
    case 0x10000003:
    case 0x10000005:
    case 0x20000001:
        return 3;
    case 0x10000002:
    case 0x10000004:
    case 0x10000006:
    case 0x10000009:
    case 0x20000002:
        return 1;
    case 0x10000007:
    case 0x10000008:
    case 0x20000003:
    case 0x30000001:
    case 0x30000002:
        return 2;
    case 0x20000004:
        return 0;
    default:
        return 4;
    }
}

// Companion of LegacyDimensionKind over the same codes; both must be extended together. Code
// 0x10000001, for example, gives kind 3 and rank 4003, and an unknown code gives rank 0.
int32_t LegacyDimensionRank(uint32_t legacyType)
{
    switch (legacyType)
    {
    case 0x10000001:
    case 0x10000002:
        return 4003;
    case 0x10000003:
    case 0x10000005:
        return 4001;
    case 0x10000004:
    case 0x10000009:
        return 4002;
    case 0x10000006:
    case 0x10000008:
        return 1000;
    case 0x10000007:
    case 0x20000001:
    case 0x20000002:
    case 0x20000003:
    case 0x20000004:
        return 2000;
    case 0x30000001:
    case 0x30000002:
        return 3000;
    default:
        return 0;
    }
}

// ---------------------------------------------------------------- dimension

TdimLinearDimension::TdimLinearDimension()
    : References(std::make_unique<TwReferenceList>()), Polygons(std::make_unique<TrelPolygon2DList>(true)),
      Points(std::make_unique<TgeoPointList2D>())
{
    // told when the dimension depictions change
    if (TDimDepictions::Exists())
        TDimDepictions::Instance().AddClient(this);
}

TdimLinearDimension::~TdimLinearDimension()
{
    // a freed dimension must not stay among the depictions' clients
    if (TDimDepictions::Exists())
        TDimDepictions::Instance().RemoveClient(this);
}

// Switches the point source. Turning free points on copies the measured polygon vertices into
// Points, so the dimension starts with what it measured before; turning them off drops the copies,
// as the polygons supply the points again.
void TdimLinearDimension::SetFreePoints(bool value)
{
    // Without this return, setting true twice would replace points edited in the meantime by the
    // polygon vertices.
    if (value == FreePoints)
        return;
    Changing(0,
             [&]
             {
                 Points->Clear();
                 if (value)
                 {
                     // Neighbouring polygons often share corners; the sieve lets each such place
                     // in once.
                     TdimPointSieve taken(kLinearDimensionsPointTol);
                     for (int i = 0; i < Polygons->Count(); ++i)
                         if (TrelPolygon2D* p = Polygons->GetItem(i); p->HasFlag(relPolyMeasured))
                         {
                             const TgeoPolygon2D& polygon = p->GetPolygon();
                             for (int k = 0; k < polygon.GetCount(); ++k)
                                 if (taken.Take(polygon.Vertex(k)))
                                     Points->AddPointAt(polygon.Vertex(k), 0);
                         }
                 }
                 FreePoints = value;
                 Editable = value;
             });
    // Sent after the change is complete, so a listener that asks back finds the new points and
    // flags.
    Notify(dimMsgFreePoints);
}

void TdimLinearDimension::SetEditable(bool value)
{
    if (value == Editable)
        return;
    Changing(0, [&] { Editable = value; });
}

// Judges the source in use only: leftover polygons do not keep a free dimension from being void.
// RemoveReferencesTo deletes a dimension on this answer.
bool TdimLinearDimension::IsVoid()
{
    return FreePoints ? Points->IsEmpty() : PolygonsEmpty();
}

// Inside a pass the polygons were updated at its start, so the current one is taken as it is;
// outside, the relation is asked through GetPolygon.
const TgeoPolygon2D& TdimLinearDimension::PolygonOf(TrelPolygon2D& relation)
{
    return fPolygonPasses > 0 ? relation.CurrentPolygon() : relation.GetPolygon();
}

// True for an empty list as well. The measured flag is not looked at, so a polygon that
// contributes no points still counts here.
bool TdimLinearDimension::PolygonsEmpty()
{
    for (int i = 0; i < Polygons->Count(); ++i)
        if (!PolygonOf(*Polygons->GetItem(i)).IsEmpty())
            return false;
    return true;
}

// Moves the stored points only; the related polygons are left as they are.
void TdimLinearDimension::ToLocal(const TgeoTransform2D& system)
{
    Changing(0,
             [&]
             {
                 for (int i = 0; i < Points->GetCount(); ++i)
                     Points->GetPoint(i)->Transform(system);
             });
}

std::unique_ptr<TgeoBoundingBox2D> TdimLinearDimension::GetBounds(Tv2dCanvas* canvas)
{
    auto box = std::make_unique<TgeoBoundingBox2D>();
    AddBounds(*box, canvas);
    return box;
}

// Gives the line's direction through the origin, so that parameters of different dimensions with
// the same direction share a zero. Without a line the x direction is used.
std::unique_ptr<TgeoStraightLine2D> TdimLinearDimension::GetDirectionLine()
{
    std::unique_ptr<TgeoStraightLine2D> line = GetLine();
    double dx = 1, dy = 0;
    if (line)
        line->GetDirection(dx, dy, false);
    return TgeoStraightLine2D::CreateFromCoords(-1, 0, 0, dx, dy);
}

// Appends to the caller's list. Free points are added as they stand, duplicates included; polygon
// vertices pass the sieve first.
void TdimLinearDimension::CollectPoints(TgeoPointList2D& list)
{
    if (FreePoints)
    {
        for (int i = 0; i < Points->GetCount(); ++i)
            list.AddPointAt(*Points->GetPoint(i), -1);
        return;
    }
    TdimPointSieve taken(kLinearDimensionsPointTol);
    // Seeds the sieve with what the list already holds, so a vertex coinciding with a point
    // collected earlier is not added again.
    taken.NoteAll(list);
    for (int i = 0; i < Polygons->Count(); ++i)
        if (TrelPolygon2D* p = Polygons->GetItem(i); p->HasFlag(relPolyMeasured))
        {
            const TgeoPolygon2D& polygon = PolygonOf(*p);
            for (int k = 0; k < polygon.GetCount(); ++k)
                if (taken.Take(polygon.Vertex(k)))
                    list.AddPointAt(polygon.Vertex(k), 0);
        }
}

// Adds one parameter per collected point, in collection order, neither sorted nor freed of
// duplicates.
void TdimLinearDimension::CollectParameters(std::vector<double>& parameters)
{
    std::unique_ptr<TgeoStraightLine2D> line = GetDirectionLine();
    auto points = CreatePointList();
    for (int i = 0; i < points->GetCount(); ++i)
        parameters.push_back(line->GetParameterOfXY(true, points->GetPoint(i)->X, points->GetPoint(i)->Y));
}

std::unique_ptr<TgeoLine2D> TdimLinearDimension::GetMeasuredSegment()
{
    if (IsVoid())
        return nullptr;
    return MeasuredSegmentOf(*CreatePointList());
}

// Returns the stretch between the outermost points on the line, or null without a line or with
// fewer than two distinct parameters. Parameters 0, 3, 3.0000005 and 5 reduce to 0, 3 and 5, and
// the segment runs from 5 to 0.
std::unique_ptr<TgeoLine2D> TdimLinearDimension::MeasuredSegmentOf(const TgeoPointList2D& points)
{
    std::unique_ptr<TgeoStraightLine2D> line = GetLine();
    if (!line)
        return nullptr;
    // Ascending, a value dropped within the tolerance of one taken before, as
    // a parameter list takes them, but each looked up among its neighbours
    // only. A point with no finite place on the line has none in the chain.
    std::multiset<double> parameters;
    for (int i = 0; i < points.GetCount(); ++i)
    {
        const double t = line->GetParameterOfXY(true, points.GetPoint(i)->X, points.GetPoint(i)->Y);
        if (!std::isfinite(t))
            continue;
        bool near = false;
        // The window is two tolerances wide to either side so that rounding of its limits cannot
        // hide a candidate; the comparison inside applies the real tolerance.
        for (auto it = parameters.lower_bound(t - 2 * kLinearDimensionsPointTol);
             !near && it != parameters.end() && *it <= t + 2 * kLinearDimensionsPointTol; ++it)
            near = std::fabs(*it - t) <= kLinearDimensionsPointTol;
        if (!near)
            parameters.insert(t);
    }
    if (parameters.size() < 2)
        return nullptr;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    // The segment starts at the highest parameter and ends at the lowest, against the direction of
    // the line.
    line->GetPointAt(x1, y1, true, *parameters.rbegin());
    line->GetPointAt(x2, y2, true, *parameters.begin());
    return TgeoLine2D::CreateFromCoords(-1, x1, y1, x2, y2);
}

// Sets the kind and turns the line to match. Any kind above 3 passes the line's present direction
// back to SetDirection, or the x direction if there is no line.
void TdimLinearDimension::SetKind(uint8_t kind)
{
    Kind = kind;
    if (kind == 0 || kind == 1)
        SetDirection(0, 0, 0, 1);
    else if (kind == 2 || kind == 3)
        SetDirection(0, 0, 1, 0);
    else
    {
        double dx = 1, dy = 0;
        if (std::unique_ptr<TgeoStraightLine2D> line = GetLine())
            line->GetDirection(dx, dy, false);
        SetDirection(0, 0, dx, dy);
    }
}

// Tells whether n points can go. With three free points and a minimum of two, n = 1 is accepted
// and n = 2 refused. For polygon points n plays no part.
bool TdimLinearDimension::HasPointsToSpare(int n)
{
    if (FreePoints)
        return Points->GetCount() - n >= GetMinPointCount();
    return !PolygonsEmpty();
}

bool TdimLinearDimension::GetPosition(double&) const
{
    return false;
}

// Removes the free points whose foot on the line is the given point, so the caller passes a place
// on the line and points at different distances from it go together.
void TdimLinearDimension::RemovePointAt(const TgeoPoint2D& point)
{
    Changing(0,
             [&]
             {
                 std::unique_ptr<TgeoStraightLine2D> line = GetLine();
                 if (!line)
                     return;
                 // Runs backwards because deleting shifts the later points down.
                 for (int i = Points->GetCount(); i-- > 0;)
                 {
                     const TgeoPoint2D* p = Points->GetPoint(i);
                     std::unique_ptr<TgeoPoint2D> foot =
                         line->CreateFootPointXY(p->X, p->Y, kLinearDimensionsPointTol);
                     // The count is asked again for each hit, so deletion stops at two points even
                     // when several share the foot; an associative dimension is exempt.
                     if (foot && foot->IsEqualPoint(point, kLinearDimensionsPointTol) &&
                         (GetPointCount() > 2 || IsAssociative()))
                         Points->Delete(i);
                 }
             });
}

// Returns null when the dimension lost its last content and was deleted, so a caller must go on
// with the returned pointer and not with the old one.
TdimLinearDimension* TdimLinearDimension::RemoveReferencesTo(TObject* object)
{
    if (auto* w = dynamic_cast<TwObject*>(object))
        References->Remove(w);
    Polygons->RemoveSource(object);
    if (IsVoid())
    {
        Delete();
        return nullptr;
    }
    return this;
}

void TdimLinearDimension::Relocate(const TspRelocationTable& table)
{
    TwVisual::Relocate(table);
    References->Relocate(table, true);
    Polygons->Relocate(table);
}

std::unique_ptr<TwObject> TdimLinearDimension::Clone(TspRelocationTable* map)
{
    // an associative dimension follows objects that a copy does not have
    if (IsAssociative())
        return nullptr;
    return TwVisual::Clone(map);
}

void TdimLinearDimension::AssignFrom(TwObject* source)
{
    TwVisual::AssignFrom(source);
    // A source of another class hands over only what the base class copies.
    auto* other = dynamic_cast<TdimLinearDimension*>(source);
    if (!other || other == this)
        return;
    // The fields are copied directly, not through the setters: SetKind would turn the line and
    // SetFreePoints would clear the points.
    LegacyType = other->LegacyType;
    Depiction = other->Depiction;
    References->Assign(*other->References);
    Polygons->Assign(*other->Polygons);
    Points->AssignList(*other->Points);
    Editable = other->Editable;
    FreePoints = other->FreePoints;
    Rank = other->Rank;
    Kind = other->Kind;
}

// Answers by facet number: some are granted only while the dimension is editable, 19 only if it is
// associative, and null means not offered.
TObject* TdimLinearDimension::QueryFacet(int kind, TObject*)
{
    switch (kind)
    {
    case 1:
    case 5:
    case 16:
        return Editable ? this : nullptr;
    case 10:
        // the caller frees the disposer (it frees itself when it deletes)
        return new TdimLinearDimensionDisposer(this);
    case 19:
        return IsAssociative() ? this : nullptr;
    default:
        return nullptr;
    }
}

void TdimLinearDimension::AfterUndoStep()
{
    Notify(dimMsgAfterUndo);
    TwVisual::AfterUndoStep();
}

void TdimLinearDimension::WriteTree(TspWriter& writer)
{
    TwVisual::WriteTree(writer);
    // The record itself holds just references to the polygon relations, so the relation objects
    // have to be written along with the tree.
    Polygons->WriteObjects(writer);
}

void TdimLinearDimension::AddSpatialEntries(TwSpatialObjectLocation& location, TwVisual* container)
{
    // Entries are made for the direct owner only; other containers get none.
    if (!container || container != GetOwner())
        return;
    if (std::unique_ptr<TgeoLine2D> segment = GetMeasuredSegment())
        AddSpatialLine(location, this, *segment);
    std::unique_ptr<TgeoBoundingBox2D> box = GetBounds(nullptr);
    // A box that nothing was added to can have its minimum above its maximum; such a box gives no
    // rectangle.
    if (box && box->MinX <= box->MaxX && box->MinY <= box->MaxY)
        AddSpatialPolygon(location, this, *TgeoPolygon2D::CreateRect(box->MinX, box->MinY, box->MaxX, box->MaxY));
}

double TdimLinearDimension::GetAxisSign()
{
    return fPolygonPasses > 0 ? fPassAxisSign : wCapabilities::AxisSignOf(GetOwner());
}

bool TdimLinearDimension::IsElevation()
{
    return fPolygonPasses > 0 ? fPassElevation : wCapabilities::IsElevationOwner(GetOwner());
}

std::unique_ptr<TgeoPointList2D> TdimLinearDimension::CreatePointList()
{
    auto list = std::make_unique<TgeoPointList2D>();
    CollectPoints(*list);
    return list;
}

// Returns the distinct feet on the line, or an empty list without a line. The sieve works on the
// feet because different points can share one: on the x axis, (2, 0) and (2, 5) both give (2, 0).
std::unique_ptr<TgeoPointList2D> TdimLinearDimension::CreateProjectedPoints()
{
    auto result = std::make_unique<TgeoPointList2D>();
    std::unique_ptr<TgeoStraightLine2D> line = GetLine();
    if (!line)
        return result;
    auto points = CreatePointList();
    TdimPointSieve taken(kLinearDimensionsPointTol);
    for (int i = 0; i < points->GetCount(); ++i)
        if (auto foot = line->CreateFootPointXY(points->GetPoint(i)->X, points->GetPoint(i)->Y,
                                                kLinearDimensionsPointTol))
            if (taken.Take(*foot))
                result->AddPointAt(*foot, 0);
    return result;
}

// Builds a new association that the caller owns, or returns null if the dimension is not
// associative, has no polygon content or has no line. The last argument of Build is true only
// outside a pass.
std::unique_ptr<TdimAssociation> TdimLinearDimension::CreateAssociation()
{
    if (!IsAssociative() || PolygonsEmpty())
        return nullptr;
    std::unique_ptr<TgeoStraightLine2D> line = GetLine();
    if (!line)
        return nullptr;
    auto association = std::make_unique<TdimAssociation>();
    association->Build(this, *line, GetAxisSign(), *Polygons, fPolygonPasses == 0);
    return association;
}

// Returns the association cached for the running pass, or null outside one. The dimension owns it,
// and a later call with a changed key replaces it, so the pointer should not be kept.
const TdimAssociation* TdimLinearDimension::GetPassAssociation()
{
    if (fPolygonPasses == 0 || !IsAssociative() || PolygonsEmpty())
        return nullptr;
    std::unique_ptr<TgeoStraightLine2D> line = GetLine();
    if (!line)
        return nullptr;
    // everything Build reads, bit for bit: equal keys build equal associations
    std::vector<uint64_t>& key = fPassAssociationScratch;
    // The scratch vector is a member so that its memory is reused from call to call.
    key.clear();
    auto add = [&](double value) { key.push_back(std::bit_cast<uint64_t>(value)); };
    add(line->P1.X);
    add(line->P1.Y);
    add(line->P2.X);
    add(line->P2.Y);
    add(fPassAxisSign);
    for (int i = 0; i < Polygons->Count(); ++i)
    {
        TrelPolygon2D* p = Polygons->GetItem(i);
        const TgeoPolygon2D& polygon = p->CurrentPolygon();
        key.push_back(reinterpret_cast<uintptr_t>(p));
        key.push_back(static_cast<uint32_t>(p->Flags));
        // The vertex count marks where one polygon's coordinates end, so equal number sequences
        // split differently among polygons do not give equal keys.
        key.push_back(static_cast<uint64_t>(polygon.GetCount()));
        for (int k = 0; k < polygon.GetCount(); ++k)
        {
            add(polygon.Vertex(k).X);
            add(polygon.Vertex(k).Y);
        }
    }
    if (!fPassAssociation || key != fPassAssociationKey)
    {
        auto association = std::make_unique<TdimAssociation>();
        association->Build(this, *line, fPassAxisSign, *Polygons, false);
        fPassAssociation = std::move(association);
        // Swapped only after Build has succeeded, so key and association stay a matching pair. The
        // old key's memory becomes the next scratch.
        fPassAssociationKey.swap(key);
    }
    return fPassAssociation.get();
}

// Opens a pass; passes may nest. The outermost one updates the polygons and fetches the owner's
// axis sign and elevation flag, and inner ones share that state. The dimension is held by
// reference and must outlive the pass.
TdimPolygonPass::TdimPolygonPass(TdimLinearDimension& dimension) : fDimension(dimension)
{
    if (fDimension.fPolygonPasses == 0)
    {
        for (int i = 0; i < fDimension.Polygons->Count(); ++i)
            fDimension.Polygons->GetItem(i)->UpdatePolygon();
        fDimension.fPassAxisSign = wCapabilities::AxisSignOf(fDimension.GetOwner());
        fDimension.fPassElevation = wCapabilities::IsElevationOwner(fDimension.GetOwner());
    }
    ++fDimension.fPolygonPasses;
}

// Only the counter goes back. The cached association stays, and its key decides in the next pass
// whether it still fits.
TdimPolygonPass::~TdimPolygonPass()
{
    --fDimension.fPolygonPasses;
}

// ---------------------------------------------------------------- disposer

TdimLinearDimensionDisposer::TdimLinearDimensionDisposer(TdimLinearDimension* dimension)
    : fDimension(dimension ? dimension->GetReference() : nullptr)
{
}

// Gives back the reference taken in the constructor. The disposer holds that reference and not the
// dimension itself, so the dimension may go first.
TdimLinearDimensionDisposer::~TdimLinearDimensionDisposer()
{
    ReleaseObjectReference(fDimension);
}

// Answers caNo once the dimension is gone, since there is nothing left to delete.
TwConfirmAnswer TdimLinearDimensionDisposer::ConfirmDelete()
{
    TwObject* dimension = ReferencedObject(fDimension);
    return dimension && fDimension->IsAlive() ? dimension->ConfirmDelete() : caNo;
}

void TdimLinearDimensionDisposer::DeleteObject()
{
    if (TwObject* dimension = fDimension && fDimension->IsAlive() ? fDimension->GetObject() : nullptr)
    {
        // Notified before the deletion, while listeners can still reach the dimension.
        dimension->Notify(dimMsgDisposed);
        dimension->DeleteObject();
    }
    // Frees the disposer even if the dimension had already gone. It must stay the last statement,
    // as no member may be touched afterwards.
    TManagedObject::SafeFree(this);
}

// ---------------------------------------------------------------- filer

TdimLinearDimensionReader::TdimLinearDimensionReader()
    : TwVisualReader(TdimLinearDimension::StaticClass(), "DIM_LINEARDIMENSION", 1, 1)
{
}

// Fills the dimension one block at a time; false reports an unknown tag or a failed read. Fields
// are assigned directly, so no setter reacts to a half-read object.
bool TdimLinearDimensionReader::ReadData(TspDataBlock& block, TObject* object)
{
    TdimLinearDimension* d = CheckedLinearDimension(object);
    switch (block.GetTag())
    {
    case kLinearDimensionsTagMain:
    {
        if (!block.ReadCardinal(d->LegacyType))
            return false;
        const bool ok = block.ReadString(d->Depiction) && block.ReadBoolean(d->FreePoints) &&
                        block.ReadBoolean(d->Editable);
        // Records of minor 0 get kind and rank from the old type code; from minor 1 on the kind
        // block supplies them.
        if (block.Minor < 1)
        {
            d->Kind = LegacyDimensionKind(d->LegacyType);
            d->Rank = LegacyDimensionRank(d->LegacyType);
        }
        return ok;
    }
    case kLinearDimensionsTagKind:
    {
        int32_t stored = 0;
        if (!block.ReadInteger(stored))
            return false;
        d->Kind = DimensionKindFromStored(stored);
        return block.ReadInteger(d->Rank);
    }
    case kLinearDimensionsTagPoints:
    {
        // Starts from an empty list, so a point block replaces earlier points. A negative count
        // leaves the list empty and still succeeds.
        d->GetPoints().Clear();
        int32_t count = 0;
        if (!block.ReadInteger(count))
            return false;
        // the count is the file's word only: points are taken as they read
        for (int32_t i = 0; i < count; ++i)
        {
            TgeoPoint2D p;
            if (!p.ReadData(block))
                return false;
            d->GetPoints().AddPointAt(p, -1);
        }
        return true;
    }
    default:
        return false;
    }
}

bool TdimLinearDimensionReader::ReadReferences(TspRefBlock& block, TObject* object)
{
    TdimLinearDimension* d = CheckedLinearDimension(object);
    if (block.Tag == kTagReferences && block.Kind == kKindReferences)
    {
        bool ok = true;
        // An entry that is not a TwObject makes the result false, but the loop goes on and the
        // usable references are kept.
        for (block.First(); !block.Eof(); block.Next())
            if (auto* w = dynamic_cast<TwObject*>(block.ReadObject()))
                d->GetReferences().Add(w);
            else
                ok = false;
        return ok;
    }
    if (block.Tag == kTagPolygons && block.Kind == kKindPolygons)
        return d->GetPolygons().ReadReferences(block, d);
    return false;
}

void TdimLinearDimensionReader::DataRead(TObject* object)
{
    TwVisualReader::DataRead(object);
    TdimLinearDimension* d = CheckedLinearDimension(object);
    // Catches records whose stored kind came out as 4 although an old type code is present. With
    // code 0x10000007 and a stored kind of 0, the kind becomes 2 and the rank 2000. Editable and
    // free dimensions keep what was read.
    if (d->LegacyType != 0 && !d->Editable && !d->FreePoints && d->Kind == 4)
    {
        d->Kind = LegacyDimensionKind(d->LegacyType);
        d->Rank = LegacyDimensionRank(d->LegacyType);
    }
}

TdimLinearDimensionWriter::TdimLinearDimensionWriter()
    : TwVisualWriter(TdimLinearDimension::StaticClass(), "DIM_LINEARDIMENSION", 1, 1)
{
}

// The order of fields within each tag must match ReadData, which reads them by position.
void TdimLinearDimensionWriter::Write(TObject* object)
{
    TdimLinearDimension* d = CheckedLinearDimension(object);
    BlockWriter->WriteCardinal(kLinearDimensionsTagMain, d->LegacyType, kFieldX);
    BlockWriter->WriteString(kLinearDimensionsTagMain, d->Depiction, kFieldX);
    BlockWriter->WriteBoolean(kLinearDimensionsTagMain, d->FreePoints, kFieldX);
    BlockWriter->WriteBoolean(kLinearDimensionsTagMain, d->Editable, kFieldX);
    BlockWriter->WriteInteger(kLinearDimensionsTagKind, StoredDimensionKind(d->Kind), kFieldX);
    BlockWriter->WriteInteger(kLinearDimensionsTagKind, d->Rank, kFieldX);
    // The count goes ahead of the points because ReadData uses it to know how many follow.
    BlockWriter->WriteInteger(kLinearDimensionsTagPoints, d->GetPoints().GetCount(), kFieldX);
    for (int i = 0; i < d->GetPoints().GetCount(); ++i)
        d->GetPoints().GetPoint(i)->WriteData(static_cast<int32_t>(kLinearDimensionsTagPoints), *BlockWriter);
    d->GetPolygons().WriteReferences(kTagPolygons, kKindPolygons, *BlockWriter);
    d->GetReferences().WriteToBlock(kTagReferences, kKindReferences, *BlockWriter);
}

} // namespace sy
