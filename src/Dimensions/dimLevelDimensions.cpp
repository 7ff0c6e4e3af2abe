/*
 * Shows heights along a vertical line at X, together with a base level the dimension owns. Heights
 * come from the linear dimension's points and from the stored LevelPoints, of which only the
 * height counts; CollectPoints merges them without duplicates. BuildDimension turns points and
 * depiction into a builder, which the painter draws and AddBounds measures. Edits run inside
 * Changing, and a moved line is notified afterwards. The level refers to the dimension's owner and
 * is filed as an object of its own. Two record formats are handled: 2.0 builds on the linear
 * dimension's record, 1.1 carries those values itself.
 */
#include "Dimensions/dimLevelDimensions.h"

#include "Dimensions/dimAssociations.h"
#include "Geometry2D/geoBoundingBox2D.h"
#include "Geometry2D/geoLine2D.h"
#include "Geometry2D/geoTransform2D.h"
#include "Persistence/spAdoption.h"
#include "Persistence/spBlocks.h"
#include "Persistence/spWriter.h"
#include "Utils/utlAssert.h"
#include "Views/dimDepictions.h"
#include "v2d/v2dLevelDimensions.h"
#include "v2d/v2dMeasuring.h"
#include "v2d/v2dPoints.h"
#include "v2d/v2dViewManager.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

namespace sy
{

namespace
{
constexpr uint32_t kLevelDimensionsTagMain = 0x10000000;
// Both formats use this tag, but not with the same order of values: 2.0 puts X before the heights,
// 1.1 puts the heights first.
constexpr uint32_t kLevelDimensionsTagPoints = 0x10000003;
constexpr uint32_t kLevelDimensionsTagKind = 0x10000015;
constexpr uint32_t kKindLevel = 0x20000001;
constexpr uint32_t kKindOldPolygons = 0x20000002;
constexpr double kLevelDimensionsPointTol = 1e-6;
constexpr double kMergeTol = 0.0005;

TdimLevelDimension* CheckedLevelDimension(TObject* object)
{
    auto* d = dynamic_cast<TdimLevelDimension*>(object);
    SY_ASSERT(d != nullptr, "Dimensions\\dimLevelDimensions: object of the wrong class");
    return d;
}

// The level a reference item names becomes the dimension's: only a level,
// only one no other owner holds; the level it has already is no change.
bool AdoptLevel(TspRefBlock& block, TdimLevelDimension& dim)
{
    TObject* candidate = block.Eof() ? nullptr : block.ReadObject();
    if (candidate == &dim.GetLevel())
        return false;
    if (!AdoptPart(candidate, &dim, dim.LevelSlot()))
        return false;
    dim.WireLevel();
    return true;
}

// Points read as the file gives them: the count bounds nothing.
bool ReadPointList(TspDataBlock& block, TgeoPointList2D& points)
{
    points.Clear();
    int32_t count = 0;
    if (!block.ReadInteger(count))
        return false;
    // A count larger than the block's content ends at the first failed read, with the points so
    // far kept in the list; zero or a negative count gives an empty list and succeeds.
    for (int32_t i = 0; i < count; ++i)
    {
        TgeoPoint2D p;
        if (!p.ReadData(block))
            return false;
        points.AddPointAt(p, -1);
    }
    return true;
}
} // namespace

// ---------------------------------------------------------------- dimension

TdimLevelDimension::TdimLevelDimension()
    : LevelPoints(std::make_unique<TgeoPointList2D>()), Level(std::make_unique<TgeoLevel>(nullptr))
{
}

TdimLevelDimension::~TdimLevelDimension()
{
    // The level is released through FreePart rather than by the member's own destructor. The move
    // leaves the member null, a state that SetOwner, Relocate and WriteTree also test for.
    if (Level)
        FreePart(std::move(Level));
}

void TdimLevelDimension::WireLevel()
{
    Level->SetReference(GetOwner());
}

std::unique_ptr<Tv2dLevelDimension> TdimLevelDimension::BuildDimension()
{
    TDimDepictions& depictions = TDimDepictions::Instance();
    auto builder = std::make_unique<Tv2dLevelDimension>();
    auto points = CreatePointList();
    std::vector<TgeoPoint2D> list;
    for (int i = 0; i < points->GetCount(); ++i)
        list.push_back(*points->GetPoint(i));
    builder->SetPoints(TgeoPoint2D(X, Level->GetAbsoluteHeight()), list, kMergeTol);
    builder->SetSide(TextsOnLeft ? 2 : 0);
    builder->SetOverhang(depictions.GetExtensionLength(Depiction, false));
    builder->SetTickLength(depictions.GetBoundsLength(Depiction, false));
    builder->SetLineCrayon(depictions.GetDimLineCrayon(Depiction));
    builder->SetLevelTextCrayon(depictions.GetElevationFont(Depiction));
    builder->SetHeightTextCrayon(depictions.GetRelLevelTextCrayon(Depiction));
    // Heights are in metres and labelled in whole millimetres: 2.385 becomes 2385.
    builder->SetValueFactor(1000);
    builder->SetDecimals(0);
    builder->SetShiftHeights(depictions.GetMoveOutDimTexts(Depiction) ? 1 : 0);
    return builder;
}

void TdimLevelDimension::SetFreePoints(bool value)
{
    if (value == FreePoints)
        return;
    Changing(0,
             [&]
             {
                 // Switching free points off also discards the stored heights; switching them on
                 // adds none. Both steps lie within one change.
                 TdimLinearDimension::SetFreePoints(value);
                 if (!value)
                     LevelPoints->Clear();
             });
}

bool TdimLevelDimension::IsVoid()
{
    return TdimLinearDimension::IsVoid() && LevelPoints->IsEmpty();
}

bool TdimLevelDimension::HasPointsToSpare(int n)
{
    if (!TdimLinearDimension::IsVoid())
        return true;
    // Taking n from the count must leave at least two stored heights: of four, n = 2 passes and n
    // = 3 fails. If the base class has points, the answer is true whatever n is.
    return n < LevelPoints->GetCount() - 1;
}

std::unique_ptr<TgeoStraightLine2D> TdimLevelDimension::GetLine() const
{
    return TgeoStraightLine2D::CreateFromCoords(-1, X, 0, X, 1);
}

void TdimLevelDimension::SetDirection(double x1, double, double, double)
{
    // The line stays vertical, so only the first X counts: a direction from (2, 0) to (5, 3) puts
    // it at 2. The message goes out after the change, when X is already new.
    Changing(0, [&] { X = x1; });
    Notify(dimMsgLineMoved);
}

void TdimLevelDimension::Translate(double dx, double)
{
    // The vertical part is dropped because moving the dimension must not alter the heights it
    // measures.
    Changing(0, [&] { X += dx; });
    Notify(dimMsgLineMoved);
}

bool TdimLevelDimension::GetPosition(double& value) const
{
    value = X;
    return true;
}

void TdimLevelDimension::AddPointXY(double, double y)
{
    Changing(0,
             [&]
             {
                 // The height goes into both lists with x as 0, since the place across is decided
                 // by the line at X and not by the stored point.
                 LevelPoints->AddUniqueXY(0, y, kLevelDimensionsPointTol);
                 Points->AddUniqueXY(0, y, kLevelDimensionsPointTol);
             });
}

void TdimLevelDimension::RemovePointAt(const TgeoPoint2D& point)
{
    Changing(0,
             [&]
             {
                 TdimLinearDimension::RemovePointAt(point);
                 std::unique_ptr<TgeoStraightLine2D> line = GetLine();
                 // Backwards, since a deletion shifts the indexes behind it.
                 for (int i = LevelPoints->GetCount(); i-- > 0;)
                 {
                     const TgeoPoint2D* p = LevelPoints->GetPoint(i);
                     std::unique_ptr<TgeoPoint2D> foot =
                         line->CreateFootPointXY(p->X, p->Y, kLevelDimensionsPointTol);
                     // The point is compared on the line: with X = 3, a stored (0, 2.5) has its
                     // foot at (3, 2.5). The count is taken anew for each match, so a dimension
                     // without association stops losing heights here once it is down to two.
                     if (foot && foot->IsEqualPoint(point, kLevelDimensionsPointTol) &&
                         (GetPointCount() > 2 || IsAssociative()))
                         LevelPoints->Delete(i);
                 }
             });
}

void TdimLevelDimension::CollectPoints(TgeoPointList2D& list)
{
    TdimLinearDimension::CollectPoints(list);
    // every height once, looked up in order, so that many stored heights
    // stay cheap
    std::set<double> taken;
    // Points already on the line are noted first, so the stored heights cannot repeat them. NaN
    // must stay out, as it would break the ordering the set relies on.
    for (int i = 0; i < list.GetCount(); ++i)
        if (const TgeoPoint2D* p = list.GetPoint(i);
            std::abs(p->X - X) <= kLevelDimensionsPointTol && !std::isnan(p->Y))
            taken.insert(p->Y);
    for (int i = 0; i < LevelPoints->GetCount(); ++i)
    {
        const double h = LevelPoints->GetPoint(i)->Y;
        if (std::isnan(h))
            continue;
        const TgeoPoint2D p(X, h);
        // One lookup is enough: the lowest taken height from h minus the tolerance upwards is the
        // only candidate that has to be tested. With 0 and 2.5 taken, h = 2.5000004 finds 2.5 and
        // is skipped, while 2.6 finds none and is added.
        auto it = taken.lower_bound(h - kLevelDimensionsPointTol);
        if (it != taken.end() && TgeoPoint2D(X, *it).IsEqualPoint(p, kLevelDimensionsPointTol))
            continue;
        list.AddPointAt(p, -1);
        // Noted as well, so near-equal heights within the stored list are also given once.
        taken.insert(h);
    }
}

int TdimLevelDimension::GetPointCount() const
{
    return TdimLinearDimension::GetPointCount() + LevelPoints->GetCount();
}

void TdimLevelDimension::ToLocal(const TgeoTransform2D& system)
{
    Changing(0,
             [&]
             {
                 TdimLinearDimension::ToLocal(system);
                 for (int i = 0; i < LevelPoints->GetCount(); ++i)
                     LevelPoints->GetPoint(i)->Transform(system);
                 // The line is carried over by its point at height 0, of which only the x is kept.
                 // A system that shifts by (1, 2) takes X = 3 to 4 and a stored (0, 2.5) to (1,
                 // 4.5).
                 double x = X, y = 0;
                 system.TransformPoint(x, y);
                 X = x;
             });
}

void TdimLevelDimension::AddBounds(TgeoBoundingBox2D& box, Tv2dCanvas* canvas)
{
    std::unique_ptr<Tv2dMeasuringCanvas> measuring;
    if (!canvas)
    {
        measuring = CreateMeasuringCanvas(1000.0);
        canvas = &measuring->Canvas();
    }
    TDimDepictions& depictions = TDimDepictions::Instance();
    BuildDimension()->AddObjectBounds(box, depictions.GetRelLevelDimensions(Depiction),
                                      depictions.GetDimensionAbsLevels(Depiction), canvas);
}

void TdimLevelDimension::SetOwner(TwObject* owner)
{
    TdimLinearDimension::SetOwner(owner);
    if (Level)
        Level->SetReference(owner);
}

void TdimLevelDimension::Relocate(const TspRelocationTable& table)
{
    TdimLinearDimension::Relocate(table);
    if (Level)
        Level->Relocate(table);
}

void TdimLevelDimension::WriteTree(TspWriter& writer)
{
    TdimLinearDimension::WriteTree(writer);
    // The level follows the dimension as an object of its own; the writers' Write puts only a
    // reference to it into the record, which AdoptLevel resolves on reading.
    if (Level)
        writer.WriteObject(Level.get());
}

void TdimLevelDimension::AssignFrom(TwObject* source)
{
    TdimLinearDimension::AssignFrom(source);
    auto* other = dynamic_cast<TdimLevelDimension*>(source);
    if (!other || other == this)
        return;
    TextsOnLeft = other->TextsOnLeft;
    LevelPoints->AssignList(*other->LevelPoints);
    X = other->X;
    // Values are copied, not the level object, so each dimension keeps a level of its own. The
    // reference is still the source's until SetOwner or WireLevel puts this dimension's owner in
    // its place.
    Level->LoadOffset(other->Level->GetOffset());
    Level->SetReference(other->Level->GetReference());
}

// ---------------------------------------------------------------- painter

void TdimLevelDimensionPainter::PaintObject(TObject* object, Tv2dViewManager& viewManager, TObject* owner,
                                            TvisPainterList& list)
{
    TdimLevelDimension* dim = CheckedLevelDimension(object);
    TDimDepictions& depictions = TDimDepictions::Instance();
    viewManager.SetCurrentLayer(list.QualifyLayerName("Höhenbemaßungen"));
    viewManager.DefaultViewList = 1;
    // The layer and the default list are state of the shared view manager and would leak into
    // whatever is painted next, so they are reset on both the normal and the failing path.
    auto restore = [&]
    {
        viewManager.DefaultViewList = 0;
        viewManager.ClearCurrentLayer();
    };
    try
    {
        std::unique_ptr<Tv2dLevelDimension> builder = dim->BuildDimension();
        builder->AddToView(viewManager, owner, 50, depictions.GetRelLevelDimensions(dim->Depiction),
                           depictions.GetDimensionAbsLevels(dim->Depiction));
        if (std::unique_ptr<TgeoLine2D> extent = dim->GetMeasuredSegment())
        {
            // the extent runs from the highest to the lowest point: the base
            // grip sits at the lowest
            const TgeoPoint2D start = extent->P2;
            std::unique_ptr<TgeoStraightLine2D> line = TgeoStraightLine2D::CreateFromCoords(
                -1, extent->P1.X, extent->P1.Y, extent->P2.X, extent->P2.Y);
            auto grip = [&](int id, double x, double y, const char* crayon, int level) {
                viewManager.AddSelectionObject(std::make_unique<Tv2dGrip>(id, x, y), owner, crayon, level, -1,
                                               1000);
            };
            if (dim->Editable)
                grip(0, start.X, start.Y, "BASEGRIP_CRAYON", -1);
            TgeoPointList2D& heights = dim->GetLevelPoints();
            for (int i = 0; i < heights.GetCount(); ++i)
            {
                const TgeoPoint2D* p = heights.GetPoint(i);
                // The lowest point is skipped because the base grip belongs there: in an editable
                // dimension, heights 0, 2.5 and 5 at X = 3 give the base grip at (3, 0) and
                // further ones at (3, 2.5) and (3, 5).
                if (auto foot = line->CreateFootPointXY(p->X, p->Y, kLevelDimensionsPointTol);
                    foot && !foot->IsEqualPoint(start, kLevelDimensionsPointTol))
                    grip(10, foot->X, foot->Y, "GRIP_CRAYON", 100);
            }
            for (int i = 0; i < dim->GetPoints().GetCount(); ++i)
            {
                const TgeoPoint2D* p = dim->GetPoints().GetPoint(i);
                // In an associative dimension the lowest point gets a grip of its own too, even
                // where the base grip stands.
                if (auto foot = line->CreateFootPointXY(p->X, p->Y, kLevelDimensionsPointTol);
                    foot && (dim->IsAssociative() || !foot->IsEqualPoint(start, kLevelDimensionsPointTol)))
                    grip(10, foot->X, foot->Y, "GRIP_CRAYON", 100);
            }
        }
    }
    catch (...)
    {
        restore();
        throw;
    }
    restore();
    if (dim->IsSelected())
        viewManager.SelectOwner(owner);
}

// ---------------------------------------------------------------- filers 2.0

TdimLevelDimensionReader::TdimLevelDimensionReader()
    : TdimLinearDimensionReader(TdimLevelDimension::StaticClass(), "DIM_LEVELDIMENSION", 2, 0)
{
}

bool TdimLevelDimensionReader::ReadData(TspDataBlock& block, TObject* object)
{
    TdimLevelDimension* dim = CheckedLevelDimension(object);
    switch (block.GetTag())
    {
    case kLevelDimensionsTagMain:
        return block.ReadBoolean(dim->TextsOnLeft);
    case kLevelDimensionsTagPoints:
        return block.ReadDouble(dim->X) && ReadPointList(block, dim->GetLevelPoints());
    default:
        return false;
    }
}

bool TdimLevelDimensionReader::ReadReferences(TspRefBlock& block, TObject* object)
{
    TdimLevelDimension* dim = CheckedLevelDimension(object);
    if (block.Tag == kLevelDimensionsTagPoints && block.Kind == kKindLevel)
        return AdoptLevel(block, *dim);
    return false;
}

TdimLevelDimensionWriter::TdimLevelDimensionWriter()
    : TdimLinearDimensionWriter(TdimLevelDimension::StaticClass(), "DIM_LEVELDIMENSION", 2, 0)
{
}

void TdimLevelDimensionWriter::Write(TObject* object)
{
    TdimLevelDimension* dim = CheckedLevelDimension(object);
    BlockWriter->WriteBoolean(kLevelDimensionsTagMain, dim->TextsOnLeft, kFieldX);
    BlockWriter->WriteDouble(kLevelDimensionsTagPoints, dim->X, kFieldX);
    dim->GetLevelPoints().WriteData(static_cast<int32_t>(kLevelDimensionsTagPoints), *BlockWriter);
    WriteObjectReference(*BlockWriter, kLevelDimensionsTagPoints, kKindLevel, &dim->GetLevel());
}

// ---------------------------------------------------------------- filers 1.1

TdimLevelDimensionLegacyReader::TdimLevelDimensionLegacyReader()
    : TwVisualReader(TdimLevelDimension::StaticClass(), "DIM_LEVELDIMENSION", 1, 1,
                     &TwVisualReader::StaticClass())
{
}

bool TdimLevelDimensionLegacyReader::ReadData(TspDataBlock& block, TObject* object)
{
    TdimLevelDimension* dim = CheckedLevelDimension(object);
    switch (block.GetTag())
    {
    case kLevelDimensionsTagMain:
    {
        if (!block.ReadString(dim->Depiction) || !block.ReadBoolean(dim->TextsOnLeft) ||
            !block.ReadCardinal(dim->LegacyType))
            return false;
        bool ok = true;
        // Records of minor 0 end here, so both flags keep the values the object had.
        if (block.Minor > 0)
            ok = block.ReadBoolean(dim->FreePoints) && block.ReadBoolean(dim->Editable);
        // A preliminary result: a kind block later in the record replaces kind and rank with the
        // stored ones.
        dim->Kind = LegacyDimensionKind(dim->LegacyType);
        dim->Rank = LegacyDimensionRank(dim->LegacyType);
        return ok;
    }
    case kLevelDimensionsTagPoints:
        if (!ReadPointList(block, dim->GetLevelPoints()) || !block.ReadDouble(dim->X))
            return false;
        // Records of minor 0 have only the stored heights; the second list follows X from minor 1
        // on.
        return block.Minor < 1 || ReadPointList(block, dim->GetPoints());
    case kLevelDimensionsTagKind:
    {
        int32_t stored = 0;
        if (!block.ReadInteger(stored))
            return false;
        dim->Kind = DimensionKindFromStored(stored);
        return block.ReadInteger(dim->Rank);
    }
    default:
        return false;
    }
}

bool TdimLevelDimensionLegacyReader::ReadReferences(TspRefBlock& block, TObject* object)
{
    TdimLevelDimension* dim = CheckedLevelDimension(object);
    if (block.Tag != kLevelDimensionsTagPoints)
        return false;
    if (block.Kind == kKindLevel)
        return AdoptLevel(block, *dim);
    if (block.Kind == kKindOldPolygons)
        return dim->GetPolygons().ReadReferences(block, dim);
    return false;
}

TdimLevelDimensionLegacyWriter::TdimLevelDimensionLegacyWriter()
    : TwVisualWriter(TdimLevelDimension::StaticClass(), "DIM_LEVELDIMENSION", 1, 1,
                     &TwVisualWriter::StaticClass())
{
}

void TdimLevelDimensionLegacyWriter::Write(TObject* object)
{
    TdimLevelDimension* dim = CheckedLevelDimension(object);
    BlockWriter->WriteString(kLevelDimensionsTagMain, dim->Depiction, kFieldX);
    BlockWriter->WriteBoolean(kLevelDimensionsTagMain, dim->TextsOnLeft, kFieldX);
    // Written as it was kept, not derived from Kind, which may have changed since; the kind block
    // below carries the current values.
    BlockWriter->WriteCardinal(kLevelDimensionsTagMain, dim->LegacyType, kFieldX);
    BlockWriter->WriteBoolean(kLevelDimensionsTagMain, dim->FreePoints, kFieldX);
    BlockWriter->WriteBoolean(kLevelDimensionsTagMain, dim->Editable, kFieldX);
    dim->GetLevelPoints().WriteData(static_cast<int32_t>(kLevelDimensionsTagPoints), *BlockWriter);
    BlockWriter->WriteDouble(kLevelDimensionsTagPoints, dim->X, kFieldX);
    WriteObjectReference(*BlockWriter, kLevelDimensionsTagPoints, kKindLevel, &dim->GetLevel());
    dim->GetPolygons().WriteReferences(kLevelDimensionsTagPoints, kKindOldPolygons, *BlockWriter);
    // The second list comes after X because the reader takes heights, X and points in this order
    // under the tag.
    dim->GetPoints().WriteData(static_cast<int32_t>(kLevelDimensionsTagPoints), *BlockWriter);
    // Comes after the main block so that on reading these values win over the ones derived from
    // the legacy type.
    BlockWriter->WriteInteger(kLevelDimensionsTagKind, StoredDimensionKind(dim->Kind), kFieldX);
    BlockWriter->WriteInteger(kLevelDimensionsTagKind, dim->Rank, kFieldX);
}

} // namespace sy
