/*
 * Computes, draws, copies and files a horizontal dimension line whose content is a list of x
 * intervals at one stored height. The builder made by BuildGapDimension is the common path: the
 * painter adds it to the view and AddBounds asks it for its extent, so both work from the same
 * geometry. Points held by the linear base class are passed along beside the intervals. Reader and
 * writer exchange the chain flag, height and intervals under shared tags, and the reader sorts the
 * intervals after loading because the painter takes its outer grips from the first and last one.
 */
#include "Dimensions/dimShellGapDimensions.h"

#include "Geometry2D/geoBoundingBox2D.h"
#include "Geometry2D/geoLine2D.h"
#include "Persistence/spBlocks.h"
#include "Persistence/spWriter.h"
#include "Utils/utlAssert.h"
#include "Views/dimDepictions.h"
#include "v2d/v2dGapDimensions.h"
#include "v2d/v2dMeasuring.h"
#include "v2d/v2dPoints.h"
#include "v2d/v2dViewManager.h"

#include <cmath>
#include <set>
#include <utility>

namespace sy
{

namespace
{
// The reader's switch and the writer use these same tags; a value changed here would send blocks
// already stored under the old tag to the reader's default branch, which returns false.
constexpr uint32_t kTagChained = 0x10000000;
constexpr uint32_t kShellGapDimensionsTagHeight = 0x10000003;
constexpr uint32_t kTagGaps = 0x10000006;
constexpr double kShellGapDimensionsPointTol = 1e-6;

TdimShellGapDimension* CheckedShellGapDimension(TObject* object)
{
    auto* d = dynamic_cast<TdimShellGapDimension*>(object);
    SY_ASSERT(d != nullptr, "Dimensions\\dimShellGapDimensions: object of the wrong class");
    return d;
}
} // namespace

// The interval list exists from construction on and is only refilled, never replaced, so the other
// methods dereference it without a null check.
TdimShellGapDimension::TdimShellGapDimension() : Gaps(std::make_unique<TgeoIntervallList2D>()) {}

TdimShellGapDimension::~TdimShellGapDimension() = default;

std::unique_ptr<Tv2dGapDimension> TdimShellGapDimension::BuildGapDimension()
{
    TDimDepictions& depictions = TDimDepictions::Instance();
    auto builder = std::make_unique<Tv2dGapDimension>();
    builder->SetChained(Chained ? 1 : 0);
    builder->SetLineCrayon(depictions.GetDimLineCrayon(Depiction));
    builder->SetTextCrayon(depictions.GetElevationFont(Depiction));
    builder->SetOverhang(depictions.GetExtensionLength(Depiction, false));
    builder->SetMarkSize(depictions.GetBoundsLength(Depiction, false));
    builder->SetBoundKind(depictions.GetDimBounds(Depiction));
    builder->SetMinGapWidth(depictions.GetMinLength(Depiction));
    builder->SetLineY(Height);
    for (int i = 0; i < Gaps->Count(); ++i)
        builder->Gaps.emplace_back(Gaps->GetItem(i)->Min, Gaps->GetItem(i)->Max);
    // the points the base collects, not the joints' own
    TgeoPointList2D extra;
    // The qualified call bypasses the override, which would put the interval edges into Points
    // although Gaps already carries them.
    TdimLinearDimension::CollectPoints(extra);
    for (int i = 0; i < extra.GetCount(); ++i)
        builder->Points.push_back(*extra.GetPoint(i));
    return builder;
}

// Points held by the base class alone do not keep the dimension from being void.
bool TdimShellGapDimension::IsVoid()
{
    // the joints are what it measures (see the gable dimension)
    return Gaps->IsEmpty();
}

std::unique_ptr<TgeoStraightLine2D> TdimShellGapDimension::GetLine() const
{
    // The x values 0 and 1 are fixed whatever the intervals are, so the result gives height and
    // direction but not the extent.
    return TgeoStraightLine2D::CreateFromCoords(-1, 0, Height, 1, Height);
}

// Only y1 counts: the line stays horizontal, so the other coordinates are ignored.
void TdimShellGapDimension::SetDirection(double, double y1, double, double)
{
    Changing(0, [&] { Height = y1; });
    Notify(dimMsgLineMoved);
}

void TdimShellGapDimension::Translate(double, double dy)
{
    Changing(0, [&] { Height += dy; });
    Notify(dimMsgLineMoved);
}

bool TdimShellGapDimension::GetPosition(double& value) const
{
    value = Height;
    return true;
}

// Affects only what the base class holds; the intervals stay as they are.
void TdimShellGapDimension::RemovePointAt(const TgeoPoint2D& point)
{
    Changing(0, [&] { TdimLinearDimension::RemovePointAt(point); });
}

void TdimShellGapDimension::CollectPoints(TgeoPointList2D& list)
{
    TdimLinearDimension::CollectPoints(list);
    // every joint edge once, looked up in order (joints can be many)
    std::set<double> taken;
    // Seeds the set with points already on the line, including any the caller had in the list.
    // With Height 500, a point at (100, 500) suppresses an edge at x = 100, while one at (100,
    // 300) does not. NaN is kept out because it would break the ordering std::set depends on.
    for (int i = 0; i < list.GetCount(); ++i)
        if (const TgeoPoint2D* p = list.GetPoint(i);
            std::abs(p->Y - Height) <= kShellGapDimensionsPointTol && !std::isnan(p->X))
            taken.insert(p->X);
    auto add = [&](double x)
    {
        if (std::isnan(x))
            return;
        // The first entry not below x minus the tolerance is the only one to test: if it lies too
        // far right, all later ones do too. Intervals 100 to 110 and 110 to 120 thus add 100, 110
        // and 120, the second 110 being found here.
        auto it = taken.lower_bound(x - kShellGapDimensionsPointTol);
        if (it != taken.end() &&
            TgeoPoint2D(*it, Height).IsEqualPoint(TgeoPoint2D(x, Height), kShellGapDimensionsPointTol))
            return;
        list.AddPointAt(TgeoPoint2D(x, Height), -1);
        taken.insert(x);
    };
    for (int i = 0; i < Gaps->Count(); ++i)
    {
        add(Gaps->GetItem(i)->Min);
        add(Gaps->GetItem(i)->Max);
    }
}

int TdimShellGapDimension::GetPointCount() const
{
    return TdimLinearDimension::GetPointCount() + Gaps->Count();
}

void TdimShellGapDimension::AddBounds(TgeoBoundingBox2D& box, Tv2dCanvas* canvas)
{
    // Declared outside the branch because canvas points into it until the bounds have been taken.
    std::unique_ptr<Tv2dMeasuringCanvas> measuring;
    if (!canvas)
    {
        measuring = CreateMeasuringCanvas(1000.0);
        canvas = &measuring->Canvas();
    }
    BuildGapDimension()->AddObjectBounds(box, canvas);
}

void TdimShellGapDimension::AssignFrom(TwObject* source)
{
    TdimLinearDimension::AssignFrom(source);
    auto* other = dynamic_cast<TdimShellGapDimension*>(source);
    // A source of another class has handed over its base part by now and has nothing more to give;
    // for self-assignment the list must not be assigned to itself.
    if (!other || other == this)
        return;
    Gaps->Assign(*other->Gaps);
    Chained = other->Chained;
    Height = other->Height;
}

TObject* TdimShellGapDimension::QueryFacet(int kind, TObject* argument)
{
    if (kind == 16)
        return this;
    return TdimLinearDimension::QueryFacet(kind, argument);
}

// ---------------------------------------------------------------- painter

void TdimShellGapDimensionPainter::PaintObject(TObject* object, Tv2dViewManager& viewManager, TObject* owner,
                                               TvisPainterList& list)
{
    TdimShellGapDimension* dim = CheckedShellGapDimension(object);
    // spelt as the layer has always been named in plans
    viewManager.SetCurrentLayer(list.QualifyLayerName("Giebelbemaßung"));
    viewManager.DefaultViewList = 1;
    // Runs on the normal and the exception path alike, so that later painters do not inherit this
    // view list and layer.
    auto restore = [&]
    {
        viewManager.DefaultViewList = 0;
        viewManager.ClearCurrentLayer();
    };
    try
    {
        dim->BuildGapDimension()->AddToView(viewManager, owner, 50);
        TgeoIntervallList2D& gaps = dim->GetGaps();
        // The emptiness test must come first, since First and Last are dereferenced. For sorted
        // intervals 100 to 110 and 300 to 310 the grips sit at x = 100 and x = 310.
        if (dim->Editable && !gaps.IsEmpty())
            for (double x : {gaps.First()->Min, gaps.Last()->Max})
                viewManager.AddSelectionObject(std::make_unique<Tv2dGrip>(0, x, dim->Height), owner,
                                               "BASEGRIP_CRAYON", -1, -1, 1000);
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

// ---------------------------------------------------------------- filers

TdimShellGapDimensionReader::TdimShellGapDimensionReader()
    : TdimLinearDimensionReader(TdimShellGapDimension::StaticClass(), "DIM_SHELLGAPDIMENSION", 1, 0)
{
}

bool TdimShellGapDimensionReader::ReadData(TspDataBlock& block, TObject* object)
{
    TdimShellGapDimension* dim = CheckedShellGapDimension(object);
    switch (block.GetTag())
    {
    case kTagChained:
        return block.ReadBoolean(dim->Chained);
    case kShellGapDimensionsTagHeight:
        return block.ReadDouble(dim->Height);
    case kTagGaps:
    {
        TgeoIntervallList2D& gaps = dim->GetGaps();
        // Emptied first, so that reading replaces the intervals the object already had.
        gaps.Clear();
        const bool ok = gaps.ReadData(block);
        // kept sorted by their start; joints read in any order are sorted once
        gaps.Sort(true);
        return ok;
    }
    default:
        return false;
    }
}

TdimShellGapDimensionWriter::TdimShellGapDimensionWriter()
    : TdimLinearDimensionWriter(TdimShellGapDimension::StaticClass(), "DIM_SHELLGAPDIMENSION", 1, 0)
{
}

// Intervals go out in their current order; the reader restores the sorting.
void TdimShellGapDimensionWriter::Write(TObject* object)
{
    TdimShellGapDimension* dim = CheckedShellGapDimension(object);
    BlockWriter->WriteBoolean(kTagChained, dim->Chained, kFieldX);
    BlockWriter->WriteDouble(kShellGapDimensionsTagHeight, dim->Height, kFieldX);
    dim->GetGaps().WriteData(kTagGaps, *BlockWriter);
}

} // namespace sy
