/*
 * Reduces measured points to a sorted column of heights and builds the lines and texts of a
 * dimension from it. SetPoints comes first: it filters the points into Measured, and Recompute
 * projects them onto the vertical through the reference point as Projected. The Build methods read
 * that column and the settings, so a changed setting needs no new SetPoints, only a new build.
 * AddToView and AddObjectBounds use the same builds, one to hand the objects over, the other only
 * to measure them.
 */
#include "v2d/v2dLevelDimensions.h"

#include "v2d/v2dLines.h"
#include "v2d/v2dNewTexts.h"
#include "v2d/v2dViewManager.h"

#include "Geometry2D/geoBoundingBox2D.h"
#include "Utils/utlFormat.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace sy
{

namespace
{
constexpr double kHalfPi = 1.57079632679489661923;

std::unique_ptr<Tv2dVectorFontHeight> VectorHeight(double size)
{
    // Written as a negation so that NaN is refused too. On null the callers leave the text's own
    // font height alone.
    if (!(size > 0))
        return nullptr;
    auto h = std::make_unique<Tv2dVectorFontHeight>();
    h->SetHeights(size, size, size);
    return h;
}

// Works on the written digits, so "-0.00" and "0,0" both count as zero.
bool IsZeroText(const std::string& text)
{
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return c == '0' || c == ',' || c == '.' || c == '-'; });
}
} // namespace

Tv2dLevelDimension::Tv2dLevelDimension() = default;

Tv2dLevelDimension::~Tv2dLevelDimension() = default;

// Leaves the points and the projected column as they are. ValueFactor becomes 1 here but is 0 in a
// new object, which writes every value as zero until Reset or SetValueFactor is called.
void Tv2dLevelDimension::Reset()
{
    LineCrayon.clear();
    LevelTextCrayon.clear();
    HeightTextCrayon.clear();
    TickLength = 0;
    Overhang = 0;
    Side = 0;
    ValueFactor = 1.0;
    HeightTextSize = 0;
    LevelTextSize = 0;
    Decimals = 0;
}

void Tv2dLevelDimension::SetPoints(const TgeoPoint2D& reference, const std::vector<TgeoPoint2D>& points,
                                   double tolerance)
{
    Reference.AssignPoint(reference);
    Measured.clear();
    // A point is kept unless a kept one lies within the tolerance. The kept
    // points are hashed into cells as wide as the tolerance, so that a point
    // is compared with the kept points of its own and the eight neighbouring
    // cells only: stored heights come from files and can be many.
    const bool cells = tolerance > 0 && std::isfinite(tolerance);
    std::map<std::pair<double, double>, std::vector<size_t>> grid;
    // Points within the tolerance differ by at most one cell in each direction. With tolerance
    // 0.5, X = 1.2 falls into cell 2. The indices stay doubles because a huge quotient would
    // overflow an integer.
    auto cellOf = [&](const TgeoPoint2D& p)
    { return std::make_pair(std::floor(p.X / tolerance), std::floor(p.Y / tolerance)); };
    for (const TgeoPoint2D& p : points)
    {
        bool near = false;
        const bool finite = std::isfinite(p.X) && std::isfinite(p.Y);
        if (!cells || !finite)
        {
            // compares with nothing (NaN) or with everything: the plain scan
            if (!cells)
                for (const TgeoPoint2D& q : Measured)
                    near = near || q.DistanceTo(p) <= tolerance;
        }
        else
        {
            const auto [cx, cy] = cellOf(p);
            for (double dx : {-1.0, 0.0, 1.0})
                for (double dy : {-1.0, 0.0, 1.0})
                    if (auto it = grid.find({cx + dx, cy + dy}); it != grid.end())
                        for (size_t k : it->second)
                            near = near || Measured[k].DistanceTo(p) <= tolerance;
        }
        if (near)
            continue;
        // The first point of a cluster wins, so the input order matters: with tolerance 1, heights
        // 0, 0.8 and 1.6 on one vertical keep 0 and 1.6.
        Measured.push_back(p);
        if (cells && finite)
            grid[cellOf(p)].push_back(Measured.size() - 1);
    }
    Recompute(tolerance);
}

void Tv2dLevelDimension::Recompute(double tolerance)
{
    Segments.clear();
    Projected.clear();
    // NaN heights are left out because they would break the ordering std::sort relies on.
    std::vector<double> ys;
    for (const TgeoPoint2D& p : Measured)
        if (!std::isnan(p.Y))
            ys.push_back(p.Y);
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    // the heights ascend on one vertical: the nearest kept one is the last
    for (double y : ys)
    {
        // Points far apart sideways both pass SetPoints but can share a height; they merge here,
        // once X is the same for all.
        const TgeoPoint2D p(Reference.X, y);
        if (!Projected.empty() && Projected.back().DistanceTo(p) <= tolerance)
            continue;
        Projected.push_back(p);
    }
    // OverallLine keeps its former value here, so test Projected before reading it, as BuildLines
    // does.
    if (Projected.empty())
        return;
    OverallLine.P1.AssignPoint(Projected.front());
    OverallLine.P2.AssignPoint(Projected.back());
    for (size_t i = 0; i + 1 < Projected.size(); ++i)
        Segments.emplace_back(-1, Projected[i].X, Projected[i].Y, Projected[i + 1].X, Projected[i + 1].Y);
}

std::string Tv2dLevelDimension::LevelText(double level) const
{
    const std::string number = FloatToStrFixed(level * ValueFactor, std::clamp(Decimals, 0, 18), 12);
    // Zero is formatted afresh to lose a minus sign: with factor 1 and two decimals, a level of
    // -0.0004 would otherwise keep the sign of its rounded-off value.
    if (IsZeroText(number))
        return FloatToStrFixed(0.0, std::clamp(Decimals, 0, 18), 12);
    return level > 0 ? "+" + number : number;
}

std::string Tv2dLevelDimension::HeightText(double height) const
{
    return FloatToStrFixed(std::abs(height) * ValueFactor, std::clamp(Decimals, 0, 18), 12);
}

std::unique_ptr<Tv2dList> Tv2dLevelDimension::BuildLines()
{
    auto list = std::make_unique<Tv2dList>();
    if (Projected.empty())
        return list;
    // Extend works on a copy; extending OverallLine itself would lengthen it at every build.
    TgeoLine2D overall(-1, OverallLine.P1.X, OverallLine.P1.Y, OverallLine.P2.X, OverallLine.P2.Y);
    if (Overhang != 0)
        overall.Extend(Overhang);
    auto line = std::make_unique<Tv2dLine>(overall, true);
    line->SetCrayon(LineCrayon);
    list->Add(std::move(line));
    for (const TgeoPoint2D& p : Projected)
    {
        auto tick = std::make_unique<Tv2dLine>(lkSegment, p.X - TickLength / 2, p.Y, p.X + TickLength / 2,
                                               p.Y, false);
        tick->SetCrayon(LineCrayon);
        list->Add(std::move(tick));
    }
    return list;
}

std::unique_ptr<Tv2dList> Tv2dLevelDimension::BuildLevelTexts(Tv2dCanvas* canvas)
{
    auto list = std::make_unique<Tv2dList>();
    bool first = true;
    double previous = 0;
    for (const TgeoPoint2D& p : Projected)
    {
        // Side 0 puts the text one tick length to the right of the line, 2 to the left, and other
        // values on it.
        const double x = Side == 0 ? p.X + TickLength : Side == 2 ? p.X - TickLength : p.X;
        double y = p.Y;
        auto t = std::make_unique<Tv2dNewText>(true);
        t->SetText(LevelText(Reference.Y + p.Y), x, y, 0, 1);
        t->SetVertAlign(2);
        t->SetHorzAlign(Side);
        t->SetCrayon(LevelTextCrayon);
        if (auto h = VectorHeight(LevelTextSize))
            t->SetFontHeight(std::move(h));
        // Texts that would overlap are pushed up, measured from where the previous one ended up,
        // so a shift carries on. With text height 5, heights 0, 2 and 10 are written at 0, 5 and
        // 10. The font height must be set before this.
        if (!first)
        {
            const double h = t->GetTextHeight(canvas);
            if (h > y - previous)
                y = previous + h;
        }
        t->Anchor.SetXY(x, y);
        previous = y;
        first = false;
        list->Add(std::move(t));
    }
    return list;
}

std::unique_ptr<Tv2dList> Tv2dLevelDimension::BuildHeightTexts(Tv2dCanvas* canvas)
{
    auto list = std::make_unique<Tv2dList>();
    bool alternate = false;
    for (size_t i = 0; i + 1 < Projected.size(); ++i)
    {
        const TgeoPoint2D& a = Projected[i];
        const TgeoPoint2D& b = Projected[i + 1];
        const double e = std::abs(b.Y - a.Y);
        auto t = std::make_unique<Tv2dNewText>(true);
        t->SetText(HeightText(e), a.X, (a.Y + b.Y) / 2, kHalfPi, 1);
        t->SetHorzAlign(1);
        t->SetVertAlign(Side == 0 ? 0 : Side == 2 ? 3 : 2);
        t->SetCrayon(HeightTextCrayon);
        if (auto h = VectorHeight(HeightTextSize))
            t->SetFontHeight(std::move(h));
        const double th = t->GetTextHeight(canvas), tw = t->GetTextWidth(canvas);
        // The text is turned upright, so its width runs along the line. Tight texts in a row
        // alternate between two distances: with Side 0, TickLength 10 and text height 4 they move
        // by -5, -9, -5. A text that fits restarts the pattern.
        if (ShiftHeights && th + tw > e)
        {
            const double dir = Side == 0 ? -1 : Side == 2 ? 1 : 0;
            double dx = dir * TickLength / 2;
            alternate = !alternate;
            if (!alternate)
                dx += dir * th;
            t->Anchor.SetXY(t->Anchor.X + dx, t->Anchor.Y);
        }
        else
            alternate = false;
        list->Add(std::move(t));
    }
    return list;
}

void Tv2dLevelDimension::AddToView(Tv2dViewManager& viewManager, TObject* owner, int32_t level,
                                   bool withHeightTexts, bool withLevelTexts)
{
    std::vector<std::unique_ptr<Tv2dList>> lists;
    lists.push_back(BuildLines());
    if (withLevelTexts)
        lists.push_back(BuildLevelTexts(viewManager.Canvas));
    if (withHeightTexts)
        lists.push_back(BuildHeightTexts(viewManager.Canvas));
    for (auto& list : lists)
        for (list->First(); !list->Eof(); list->Next())
        {
            std::unique_ptr<Tv2dObject> o = list->Extract();
            // The level is set before the move, after which the object belongs to the view
            // manager.
            o->SetLevel(level);
            viewManager.AddObject(std::move(o), owner, "", 3, -1);
        }
}

void Tv2dLevelDimension::AddObjectBounds(TgeoBoundingBox2D& box, bool withHeightTexts, bool withLevelTexts,
                                         Tv2dCanvas* canvas)
{
    // The objects live only for this call. Text sizes decide the shifts, so the bounds match the
    // view only for the same canvas and flags.
    std::vector<std::unique_ptr<Tv2dList>> lists;
    lists.push_back(BuildLines());
    if (withLevelTexts)
        lists.push_back(BuildLevelTexts(canvas));
    if (withHeightTexts)
        lists.push_back(BuildHeightTexts(canvas));
    for (auto& list : lists)
        for (list->First(); !list->Eof(); list->Next())
            list->Current()->AddBounds(box, canvas);
}

} // namespace sy
