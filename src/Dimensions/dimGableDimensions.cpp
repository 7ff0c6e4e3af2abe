/*
 * Models a dimension of gable positions, with its painter and its file reader and writer. Rows of
 * x values, each row with a side and a reference, lie along one horizontal line at Height, which
 * moves only vertically when the dimension is translated. Bounds and drawing both go through
 * BuildDimLine, so they rest on the same setup, and the painter adds gable top markers, gable
 * lines clipped to the wall's outline, and grips. Reading feeds the stored values through
 * TdimGableRowLoader, which lets a later value replace earlier ones within 0.001 and then writes
 * the rows back in one go. The writer stores the current layout and, under separate tags, the
 * layout of the first version.
 */
#include "Dimensions/dimGableDimensions.h"

#include "Geometry2D/geoBoundingBox2D.h"
#include "Geometry2D/geoEdgeList2D.h"
#include "Geometry2D/geoLine2D.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Geometry2D/geoShellBearing2D.h"
#include "Geometry2D/geoTransform2D.h"
#include "Persistence/spBlocks.h"
#include "Persistence/spWriter.h"
#include "Utils/utlAssert.h"
#include "Views/dimDepictions.h"
#include "v2d/v2dCircles.h"
#include "v2d/v2dLines.h"
#include "v2d/v2dMeasuring.h"
#include "v2d/v2dPoints.h"
#include "v2d/v2dViewManager.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <numbers>

namespace sy
{

namespace
{
constexpr uint32_t kGableDimensionsTagHeight = 0x10000000;
constexpr uint32_t kTagTops = 0x10000001;
constexpr uint32_t kTagOldHeight = 0x10000003;
// The layout under this tag depends on the minor version: two counted lists of bare values in 0,
// entries without a count in 1, entries after a count in 2. Version 3 moved the entries to
// kTagRows, so a change here must keep all three older readings apart.
constexpr uint32_t kTagOldRows = 0x10000006;
constexpr uint32_t kTagRows = 0x1000000D;
// Inclusive tolerance for values and for references alike; see Near.
constexpr double kSameValue = 0.001;
constexpr double kGableDimensionsPointTol = 1e-6;

// The callers use the result without a null test of their own, so the object handed to the painter
// or a filer must be a TdimGableDimension.
TdimGableDimension* CheckedGableDimension(TObject* object)
{
    auto* d = dynamic_cast<TdimGableDimension*>(object);
    SY_ASSERT(d != nullptr, "Dimensions\\dimGableDimensions: object of the wrong class");
    return d;
}

// False whenever either argument is NaN, since the comparison then fails. Nearness does not carry
// over: 1.0 is near 1.0008 and that is near 1.0016, but 1.0 is not near 1.0016.
bool Near(double a, double b)
{
    return std::abs(a - b) <= kSameValue;
}

// A side read from a file may be any integer: negating it must not overflow.
int32_t Opposite(int32_t side)
{
    return side == INT32_MIN ? INT32_MAX : -side;
}

// Whether the system turns the plane over (its linear part has a negative
// determinant), whatever its rotation.
bool Mirrors(const TgeoTransform2D& system)
{
    // The origin and the two unit points are transformed, and the origin's image is subtracted to
    // remove the translation. For x' = 10 - x, y' = y the images are (10, 0), (9, 0) and (10, 1),
    // giving (-1)(1) - (0)(0) = -1, a mirror; a half turn gives (-1)(-1) = 1, which is none.
    double ox = 0, oy = 0, ax = 1, ay = 0, bx = 0, by = 1;
    system.TransformPoint(ox, oy);
    system.TransformPoint(ax, ay);
    system.TransformPoint(bx, by);
    return (ax - ox) * (by - oy) - (ay - oy) * (bx - ox) < 0;
}
} // namespace

// ---------------------------------------------------------------- row loader

struct TdimGableRowLoader::TState
{
    // Values are never erased from a row, only marked dead in Alive, so the index pairs held in
    // the Values map stay valid. AliveCount is the number of true entries in Alive and has to
    // change together with them.
    struct TRow
    {
        int32_t Side = 0;
        double Reference = 0;
        std::vector<double> Values;
        std::vector<bool> Alive;
        size_t AliveCount = 0;
    };
    // Grows only. Row indices are used as keys in both maps, so a row that has lost its values
    // stays here and is left out when storing.
    std::vector<TRow> Rows;
    // alive values and the rows that can take more, by value and reference;
    // values that compare with nothing (NaN) are kept but never indexed
    std::multimap<double, std::pair<size_t, size_t>> Values;
    // Per side, the rows that FindRow may return, keyed by reference. Rows with a NaN reference
    // never enter, so each value added with such a reference starts a row of its own.
    std::map<int32_t, std::multimap<double, size_t>> Open;

    void Index(size_t row, size_t i)
    {
        const double v = Rows[row].Values[i];
        if (!std::isnan(v))
            Values.emplace(v, std::make_pair(row, i));
    }
    void Append(size_t row, double v)
    {
        TRow& r = Rows[row];
        r.Values.push_back(v);
        r.Alive.push_back(true);
        ++r.AliveCount;
        Index(row, r.Values.size() - 1);
    }
    size_t NewRow(int32_t side, double reference)
    {
        Rows.push_back({side, reference, {}, {}, 0});
        const size_t row = Rows.size() - 1;
        if (!std::isnan(reference))
            Open[side].emplace(reference, row);
        return row;
    }
    // Closes a row to further values by taking it out of Open; the row itself remains in Rows.
    // Several rows may share one reference, hence the search for the matching index within the
    // equal range.
    void DropRow(size_t row)
    {
        const TRow& r = Rows[row];
        if (std::isnan(r.Reference))
            return;
        auto& bySide = Open[r.Side];
        auto [lo, hi] = bySide.equal_range(r.Reference);
        for (auto it = lo; it != hi; ++it)
            if (it->second == row)
            {
                bySide.erase(it);
                return;
            }
    }
    void RemoveNear(double v)
    {
        if (std::isnan(v))
            return;
        // The search range is twice as wide as the tolerance, so that rounding of its ends cannot
        // cut off a value that Near accepts; Near then decides. For v = 5.0, a value of 5.0015
        // lies in the range but survives, while 4.9995 is removed.
        auto it = Values.lower_bound(v - 2 * kSameValue);
        const auto end = Values.upper_bound(v + 2 * kSameValue);
        while (it != end)
        {
            if (!Near(it->first, v))
            {
                ++it;
                continue;
            }
            // Copied out of the map node, because the node is erased below while the row and index
            // are still the subject of this step.
            const auto [row, i] = it->second;
            Rows[row].Alive[i] = false;
            if (--Rows[row].AliveCount == 0)
                DropRow(row);
            it = Values.erase(it);
        }
    }
    // The first open row of the side with a reference within 0.001.
    bool FindRow(int32_t side, double reference, size_t& row) const
    {
        auto s = Open.find(side);
        if (s == Open.end() || std::isnan(reference))
            return false;
        bool found = false;
        // The rows come ordered by reference, not by age, so the whole range is scanned for the
        // lowest index. If row 0 has reference 2.0009 and row 1 has 2.0, a search for 2.0 yields
        // row 0, although row 1 is closer.
        for (auto it = s->second.lower_bound(reference - 2 * kSameValue),
                  end = s->second.upper_bound(reference + 2 * kSameValue);
             it != end; ++it)
            if (Near(it->first, reference) && (!found || it->second < row))
            {
                row = it->second;
                found = true;
            }
        return found;
    }
};

// Copies the existing rows as they are: values near each other are not merged here, and rows with
// equal side and reference stay separate. Empty rows are skipped, so each row starts with at least
// one live value.
TdimGableRowLoader::TdimGableRowLoader(const Tv2dGableDimPointList& rows) : fState(std::make_unique<TState>())
{
    for (int r = 0; r < rows.Count(); ++r)
    {
        const Tv2dGableDimPoints& row = rows.GetItem(r);
        if (row.Positions.empty())
            continue;
        const size_t k = fState->NewRow(row.Direction, row.Base);
        for (double v : row.Positions)
            fState->Append(k, v);
    }
}

TdimGableRowLoader::~TdimGableRowLoader() = default;

// The last value wins, across all rows and sides: adding 3.0 for side 1 and then 3.0005 for side
// -1 leaves only 3.0005, in the row of side -1.
void TdimGableRowLoader::Add(double value, int32_t side, double reference)
{
    // Must come before FindRow. Removing the value can empty and close the very row it would go
    // to, and then a new row is opened at the end instead, which changes the order of the stored
    // rows.
    fState->RemoveNear(value);
    size_t row = 0;
    if (!fState->FindRow(side, reference, row))
        row = fState->NewRow(side, reference);
    fState->Append(row, value);
}

// Replaces the content of the target. The loader works on its own copy, so the target may be the
// same list it was constructed from, as in ReadEntries.
void TdimGableRowLoader::StoreInto(Tv2dGableDimPointList& rows) const
{
    rows.Clear();
    for (const TState::TRow& r : fState->Rows)
    {
        if (r.AliveCount == 0)
            continue;
        Tv2dGableDimPoints row;
        row.Direction = r.Side;
        row.Base = r.Reference;
        for (size_t i = 0; i < r.Values.size(); ++i)
            if (r.Alive[i])
                row.Positions.push_back(r.Values[i]);
        rows.AppendRow(std::move(row));
    }
}

// ---------------------------------------------------------------- dimension

void TdimGableDimension::AddValue(double value, int32_t side, double reference)
{
    Rows.AddPosition(side, reference, value);
}

// The builder belongs to the caller and is set up from the state at the time of the call; later
// changes to Height or the depiction do not reach it.
std::unique_ptr<Tv2dGableDimLine> TdimGableDimension::BuildDimLine()
{
    TDimDepictions& depictions = TDimDepictions::Instance();
    auto builder = std::make_unique<Tv2dGableDimLine>();
    builder->SetTextBeside(depictions.GetAlignGableTextTop(Depiction) ? 1 : 0);
    builder->Setup(depictions.GetGableDimLineCrayon(Depiction), depictions.GetGableDimTextCrayon(Depiction),
                   Height, depictions.GetGableBoundsLength(Depiction), 50);
    builder->Rows.Assign(Rows);
    return builder;
}

bool TdimGableDimension::IsVoid()
{
    // What a gable dimension measures are its rows; the base's points and
    // polygons are mostly empty in plans, and counting them would leave
    // every such gable undrawn (and let it delete itself when a reference
    // goes).
    return Rows.IsEmpty();
}

// A horizontal line through (0, Height) and (1, Height); the x values are arbitrary and say
// nothing of where the rows begin or end.
std::unique_ptr<TgeoStraightLine2D> TdimGableDimension::GetLine() const
{
    return TgeoStraightLine2D::CreateFromCoords(-1, 0, Height, 1, Height);
}

// The line is always horizontal, so of the two points only the first one's y is used, as the new
// Height.
void TdimGableDimension::SetDirection(double, double y1, double, double)
{
    Changing(0, [&] { Height = y1; });
    Notify(dimMsgLineMoved);
}

// The horizontal part of the move is dropped: the rows and gable tops keep their x values.
void TdimGableDimension::Translate(double, double dy)
{
    Changing(0, [&] { Height += dy; });
    Notify(dimMsgLineMoved);
}

bool TdimGableDimension::GetPosition(double& value) const
{
    value = Height;
    return true;
}

// The y is ignored, as the position lies on the dimension line anyway. It is filed under side 0,
// for which the painter draws no gable lines.
void TdimGableDimension::AddPointXY(double x, double)
{
    Changing(0, [&] { Rows.AddPosition(0, 0, x); });
}

void TdimGableDimension::RemovePointAt(const TgeoPoint2D& point)
{
    Changing(0,
             [&]
             {
                 // The point may belong to the base's points, to the rows, or to both, so both are
                 // asked. For the rows only its x counts.
                 TdimLinearDimension::RemovePointAt(point);
                 Rows.RemovePosition(point.X);
                 Rows.RemoveEmptyRows();
             });
}

void TdimGableDimension::CollectPoints(TgeoPointList2D& list)
{
    TdimLinearDimension::CollectPoints(list);
    // the rows' values are apart by more than 0.001 already; only the points
    // the base collected can coincide with them
    std::vector<double> taken;
    // Only points on the dimension line can coincide with a row position, so the x values of those
    // alone are gathered and sorted for the binary search.
    for (int i = 0; i < list.GetCount(); ++i)
        if (const TgeoPoint2D* p = list.GetPoint(i); std::abs(p->Y - Height) <= kGableDimensionsPointTol)
            taken.push_back(p->X);
    std::sort(taken.begin(), taken.end());
    for (int r = 0; r < Rows.Count(); ++r)
        for (double v : Rows.GetItem(r).Positions)
        {
            // The first x not below v minus the tolerance is the only one that needs testing: if
            // it is too far right, so are those after it. With taken = {2.0, 5.0}, v = 5.0 finds
            // 5.0 and is skipped, while v = 3.0 also finds 5.0, is not equal to it and is added.
            auto it = std::lower_bound(taken.begin(), taken.end(), v - kGableDimensionsPointTol);
            if (it != taken.end() &&
                TgeoPoint2D(*it, Height).IsEqualPoint(TgeoPoint2D(v, Height), kGableDimensionsPointTol))
                continue;
            list.AddPointAt(TgeoPoint2D(v, Height), -1);
        }
}

// A plain sum, without the test for coinciding points that CollectPoints makes.
int TdimGableDimension::GetPointCount() const
{
    return TdimLinearDimension::GetPointCount() + Rows.GetPositionCount();
}

void TdimGableDimension::ToLocal(const TgeoTransform2D& system)
{
    // Rows and gable tops store bare x values, so each is transformed as the point (v, 0) and only
    // the x of the image is kept.
    auto convertX = [&](double v)
    {
        double x = v, y = 0;
        system.TransformPoint(x, y);
        return x;
    };
    Changing(0,
             [&]
             {
                 TdimLinearDimension::ToLocal(system);
                 double hx = 0, hy = Height;
                 system.TransformPoint(hx, hy);
                 // Height goes through the transform as the point (0, Height), keeping the y.
                 Height = hy;
                 for (double& top : GableTops)
                     top = convertX(top);
                 // A side is a direction along x, so a mirroring system has to swap it along with
                 // the positions. Under x' = 10 - x, a row of side 1 with reference 2 and position
                 // 3 becomes side -1 with reference 8 and position 7.
                 const bool mirrored = Mirrors(system);
                 Tv2dGableDimPointList converted;
                 for (int r = 0; r < Rows.Count(); ++r)
                 {
                     Tv2dGableDimPoints row = Rows.GetItem(r);
                     row.Base = convertX(row.Base);
                     if (mirrored)
                         row.Direction = Opposite(row.Direction);
                     for (double& v : row.Positions)
                         v = convertX(v);
                     converted.AppendRow(std::move(row));
                 }
                 Rows.Assign(converted);
             });
}

void TdimGableDimension::AddBounds(TgeoBoundingBox2D& box, Tv2dCanvas* canvas)
{
    // Declared outside the branch because canvas points into it until the bounds have been added.
    std::unique_ptr<Tv2dMeasuringCanvas> measuring;
    if (!canvas)
    {
        measuring = CreateMeasuringCanvas(1000.0);
        canvas = &measuring->Canvas();
    }
    TDimDepictions& depictions = TDimDepictions::Instance();
    BuildDimLine()->AddObjectBounds(box, depictions.GetUseGableDimLine(Depiction),
                                    depictions.GetUseGableBounds(Depiction), canvas);
}

void TdimGableDimension::AssignFrom(TwObject* source)
{
    // The base part is taken from whatever source is given; the gable's own fields follow only if
    // the source is another gable dimension.
    TdimLinearDimension::AssignFrom(source);
    auto* other = dynamic_cast<TdimGableDimension*>(source);
    if (!other || other == this)
        return;
    Height = other->Height;
    GableTops = other->GableTops;
    Rows.Assign(other->Rows);
}

// Kind 16 is answered with the object itself, whatever the argument; other kinds are left to the
// base.
TObject* TdimGableDimension::QueryFacet(int kind, TObject* argument)
{
    if (kind == 16)
        return this;
    return TdimLinearDimension::QueryFacet(kind, argument);
}

// ---------------------------------------------------------------- painter

namespace
{
// The gable top marker at (px, py): a stylised brick corner of six strokes.
void AddGableTopSymbol(Tv2dViewManager& vm, TObject* owner, double px, double py, double size,
                       const std::string& crayon)
{
    // About 0.707 of size. The first stroke therefore ends at half the size in both directions:
    // for size 0.2, s is 0.1414 and the end lies at (0.1, 0.1) from the marker's origin.
    const double s = std::cos(std::numbers::pi / 4) * size;
    auto add = [&](std::unique_ptr<Tv2dObject> o, bool first)
    {
        if (first)
            o->SetLevel(51);
        vm.AddObject(std::move(o), owner, crayon, 0, 1);
    };
    auto segment = [&](double x1, double y1, double x2, double y2, bool first)
    { add(std::make_unique<Tv2dLine>(lkSegment, px + x1, py + y1, px + x2, py + y2, false), first); };
    auto arc = [&](double cx, double cy, double r, double from, double to)
    {
        auto a = std::make_unique<Tv2dArc>(false);
        a->SetArc(px + cx, py + cy, r, from, to);
        add(std::move(a), false);
    };
    const double d = std::numbers::pi / 180;
    segment(0, 0, s * std::cos(45 * d), s * std::sin(45 * d), true);
    arc(s, s / 4, s / 4, -90 * d, 90 * d);
    segment(s, s / 2, s / 2, s / 2, false);
    segment(s / 2, s / 2, s / 2, s, false);
    arc(s / 4, s, s / 4, 0, 180 * d);
    segment(0, 0, 0, s, false);
}
} // namespace

void TdimGableDimensionPainter::PaintObject(TObject* object, Tv2dViewManager& viewManager, TObject* owner,
                                            TvisPainterList& list)
{
    TdimGableDimension* dim = CheckedGableDimension(object);
    // Tested before the layer is set, so this early return has nothing to undo. It also ensures
    // that there are rows when the grips ask for the smallest and largest position.
    if (dim->IsVoid())
        return;
    TDimDepictions& depictions = TDimDepictions::Instance();
    const std::string& variant = dim->Depiction;
    viewManager.SetCurrentLayer(list.QualifyLayerName("Giebelsteinbemaßungen"));
    // The current layer is state of the view manager that outlives this call, so it has to be
    // cleared on an exception too, before that is passed on.
    try
    {
        std::unique_ptr<Tv2dGableDimLine> builder = dim->BuildDimLine();
        builder->AddToView(viewManager, owner, depictions.GetUseGableDimLine(variant),
                           depictions.GetUseGableBounds(variant), 1);

        // gable tops
        const double above = dim->Height + depictions.GetGableTopSymbolDistance(variant);
        const double size = depictions.GetGableTopSymbolSize(variant);
        for (double x : dim->GableTops)
        {
            if (depictions.GetGableTopDepictSymbol(variant))
                AddGableTopSymbol(viewManager, owner, x, above, size,
                                  depictions.GetGableTopSymbolCrayon(variant));
            if (depictions.GetGableTopDepictLine(variant))
            {
                auto line = std::make_unique<Tv2dLine>(
                    lkSegment, x, above + size, x, above + size - depictions.GetGableTopLineLength(variant),
                    true);
                line->SetLevel(51);
                viewManager.AddObject(std::move(line), owner, depictions.GetGableTopLineCrayon(variant), 3,
                                      1);
            }
        }

        // gable lines from near the wall's foot up to the line, inside the wall
        auto* bearer = dynamic_cast<IgeoShellBearing2D*>(dim->GetOwner());
        // An owner that bears no shell, or no owner at all, simply yields no gable lines; the rest
        // of the dimension is still drawn.
        TgeoShell2D* shell = bearer ? bearer->GetShell() : nullptr;
        if (depictions.GetUseGableLines(variant) && shell)
        {
            std::unique_ptr<TgeoPolygon2D> outline = shell->GetElevationOutline();
            outline->Normalize(kGableDimensionsPointTol);
            // Half a bound length above the dimension line.
            const double top = dim->Height + depictions.GetGableBoundsLength(variant) / 2;
            for (int r = 0; r < dim->Rows.Count(); ++r)
            {
                const Tv2dGableDimPoints& row = dim->Rows.GetItem(r);
                // Side 0 marks positions without a gable side, such as those from AddPointXY; they
                // appear on the dimension line only.
                if (row.Direction == 0)
                    continue;
                for (double x : row.Positions)
                {
                    TgeoEdgeList2D parts;
                    // The vertical from 0.1 up to top is clipped to the wall's outline. An outline
                    // with recesses can split it into several parts, each drawn as a line of its
                    // own; a position outside the wall yields none.
                    outline->GetPartsInside(TgeoLine2D(-1, x, 0.1, x, top), parts, kGableDimensionsPointTol);
                    for (int i = 0; i < parts.GetCount(); ++i)
                    {
                        auto line = std::make_unique<Tv2dLine>(*parts.GetEdge(i), true);
                        line->SetLevel(49);
                        viewManager.AddObject(std::move(line), owner, depictions.GetGableLineCrayon(variant),
                                              3, 1);
                    }
                }
            }
        }

        if (dim->Editable)
        {
            const double lo = dim->Rows.GetMinPosition(), hi = dim->Rows.GetMaxPosition();
            // Grips sit at both ends of the dimension line; with a single position the two
            // coincide.
            for (double x : {lo, hi})
                viewManager.AddSelectionObject(std::make_unique<Tv2dGrip>(0, x, dim->Height), owner,
                                               "BASEGRIP_CRAYON", -1, -1, 1000);
        }
    }
    catch (...)
    {
        viewManager.ClearCurrentLayer();
        throw;
    }
    viewManager.ClearCurrentLayer();
    if (dim->IsSelected())
        viewManager.SelectOwner(owner);
}

// ---------------------------------------------------------------- filers

TdimGableDimensionReader::TdimGableDimensionReader()
    : TdimLinearDimensionReader(TdimGableDimension::StaticClass(), "DIM_GABLEDIMENSION", 1, 3)
{
}

namespace
{
// Entries of value, reference and side, at most `limit` of them (a count
// from the file bounds nothing: the entries are taken as they read).
bool ReadEntries(TspDataBlock& block, TdimGableDimension& dim, int64_t limit)
{
    // Starts from the rows already present, so entries add to them and replace near values instead
    // of discarding what was read before.
    TdimGableRowLoader loader(dim.Rows);
    bool ok = true;
    for (int64_t i = 0; i < limit; ++i)
    {
        double value = 0, reference = 0;
        int32_t side = 0;
        // The order value, reference, side is the one Write uses. An entry that breaks off is
        // dropped as a whole, whereas the complete ones before it are still stored below, even
        // though the result is false.
        if (!block.ReadDouble(value) || !block.ReadDouble(reference) || !block.ReadInteger(side))
        {
            ok = false;
            break;
        }
        loader.Add(value, side, reference);
    }
    loader.StoreInto(dim.Rows);
    return ok;
}

// A count and then bare values, which get the reference 0. A count of zero or less reads nothing
// and succeeds.
bool ReadSideList(TspDataBlock& block, TdimGableRowLoader& loader, int32_t side)
{
    int32_t count = 0;
    if (!block.ReadInteger(count))
        return false;
    for (int32_t i = 0; i < count; ++i)
    {
        double value = 0;
        if (!block.ReadDouble(value))
            return false;
        loader.Add(value, side, 0);
    }
    return true;
}
} // namespace

// Tag and minor version together select the layout; a combination not handled here returns false
// and leaves the dimension unchanged. Under version 3 the old tags fall into this group, so the
// copy that Write adds in the first layout is not read a second time.
bool TdimGableDimensionReader::ReadData(TspDataBlock& block, TObject* object)
{
    TdimGableDimension* dim = CheckedGableDimension(object);
    const uint32_t tag = block.GetTag();
    const int32_t minor = block.Minor;
    if (minor < 0 || minor > 3)
        return false;
    if (tag == kTagTops && minor >= 1)
    {
        int32_t count = 0;
        if (!block.ReadInteger(count))
            return false;
        for (int32_t i = 0; i < count; ++i)
        {
            double v = 0;
            if (!block.ReadDouble(v))
                return false;
            dim->GableTops.push_back(v);
        }
        return true;
    }
    switch (minor)
    {
    case 0:
        if (tag == kTagOldHeight)
        {
            double ignored = 0;
            // Version 0 stores three numbers, of which the third is the height; the first two are
            // read only to get past them.
            return block.ReadDouble(ignored) && block.ReadDouble(ignored) && block.ReadDouble(dim->Height);
        }
        if (tag == kTagOldRows)
        {
            TdimGableRowLoader loader(dim->Rows);
            // Both lists lie in one block, side 1 first, so the second can be read only after the
            // first has succeeded. What was read up to a failure is still stored.
            const bool ok = ReadSideList(block, loader, 1) && ReadSideList(block, loader, -1);
            loader.StoreInto(dim->Rows);
            return ok;
        }
        return false;
    case 1:
        if (tag == kTagOldHeight)
            return block.ReadDouble(dim->Height);
        if (tag == kTagOldRows)
            // no count: as many entries of 20 bytes as the block holds
            return ReadEntries(block, *dim, block.DataSize() / 20);
        return false;
    case 2:
    case 3:
    {
        if (minor == 2 && tag == kTagOldHeight)
            return block.ReadDouble(dim->Height);
        if (minor == 3 && tag == kGableDimensionsTagHeight)
            return block.ReadDouble(dim->Height);
        if ((minor == 2 && tag == kTagOldRows) || (minor == 3 && tag == kTagRows))
        {
            int32_t count = 0;
            if (!block.ReadInteger(count))
                return false;
            return ReadEntries(block, *dim, count);
        }
        return false;
    }
    default:
        return false;
    }
}

TdimGableDimensionWriter::TdimGableDimensionWriter()
    : TdimLinearDimensionWriter(TdimGableDimension::StaticClass(), "DIM_GABLEDIMENSION", 1, 3)
{
}

void TdimGableDimensionWriter::Write(TObject* object)
{
    TdimGableDimension* dim = CheckedGableDimension(object);
    BlockWriter->WriteDouble(kGableDimensionsTagHeight, dim->Height, kFieldX);
    // The count covers the positions of all rows together, as the file has no row boundaries: each
    // value repeats its row's reference and side, and the loader regroups them by these on
    // reading.
    BlockWriter->WriteInteger(kTagRows, dim->Rows.GetPositionCount(), kFieldX);
    for (int r = 0; r < dim->Rows.Count(); ++r)
    {
        const Tv2dGableDimPoints& row = dim->Rows.GetItem(r);
        for (double v : row.Positions)
        {
            BlockWriter->WriteDouble(kTagRows, v, kFieldX);
            BlockWriter->WriteDouble(kTagRows, row.Base, kFieldX);
            BlockWriter->WriteInteger(kTagRows, row.Direction, kFieldX);
        }
    }
    BlockWriter->WriteInteger(kTagTops, static_cast<int32_t>(dim->GableTops.size()), kFieldX);
    for (double v : dim->GableTops)
        BlockWriter->WriteDouble(kTagTops, v, kFieldX);
    // the layout of the first version, for programs that read only that
    BlockWriter->WriteDouble(kTagOldHeight, 0.0, kFieldX);
    BlockWriter->WriteDouble(kTagOldHeight, 0.0, kFieldX);
    BlockWriter->WriteDouble(kTagOldHeight, dim->Height, kFieldX);
    // The first list holds sides of zero and above, the second the negative ones. References are
    // lost, and sides are reduced to their sign, with 0 read back as 1. Rows of side 1 with {2,
    // 5}, side 0 with {7} and side -1 with {9} give 3, 2, 5, 7 and then 1, 9.
    for (bool rising : {true, false})
    {
        int32_t count = 0;
        // The count precedes the values, so the rows are passed over twice; both passes must use
        // the same condition, or the reader would take values for a count.
        for (int r = 0; r < dim->Rows.Count(); ++r)
            if ((dim->Rows.GetItem(r).Direction >= 0) == rising)
                count += static_cast<int32_t>(dim->Rows.GetItem(r).Positions.size());
        BlockWriter->WriteInteger(kTagOldRows, count, kFieldX);
        for (int r = 0; r < dim->Rows.Count(); ++r)
            if ((dim->Rows.GetItem(r).Direction >= 0) == rising)
                for (double v : dim->Rows.GetItem(r).Positions)
                    BlockWriter->WriteDouble(kTagOldRows, v, kFieldX);
    }
}

} // namespace sy
