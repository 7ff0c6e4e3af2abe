#include "v2d/v2dGapDimensions.h"

#include "v2d/v2dDimBounds.h"
#include "v2d/v2dLines.h"
#include "v2d/v2dNewTexts.h"
#include "v2d/v2dViewManager.h"

#include "Geometry2D/geoBoundingBox2D.h"
#include "Utils/utlFormat.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace sy
{

void Tv2dGapDimension::Reset()
{
    Overhang = 0.2;
    MarkSize = 0.2;
    MinGapWidth = 0.01;
    LineCrayon.clear();
    TextCrayon.clear();
    LineY = 0;
    Chained = 0;
    Points.clear();
    Gaps.clear();
    BoundKind = 0;
}

bool Tv2dGapDimension::IsWide(double a, double b) const
{
    // Joint faces come as coordinates: a joint as wide as the minimum, say
    // from 2.35 to 2.36, differs from it by the last bits of the subtraction
    // and must not lose its second mark while its text reads the minimum.
    return std::abs(b - a) >= MinGapWidth - 1e-9;
}

std::vector<double> Tv2dGapDimension::ChainParameters() const
{
    // A position within 0.001 of a taken one is dropped. The taken ones stay
    // ordered, so that each position is compared with its neighbours only:
    // joints come from files and can be many. A position that compares with
    // nothing (NaN) has no place on the line.
    std::set<double> params;
    auto add = [&](double v)
    {
        if (std::isnan(v))
            return;
        auto it = params.lower_bound(v - 0.001);
        for (; it != params.end() && *it <= v + 0.001; ++it)
            if (std::abs(*it - v) <= 0.001)
                return;
        if (it != params.begin() && std::abs(*std::prev(it) - v) <= 0.001)
            return;
        params.insert(v);
    };
    for (const auto& [a, b] : Gaps)
    {
        if (IsWide(a, b))
            add(a), add(b);
        else
            add((a + b) / 2);
    }
    for (const TgeoPoint2D& p : Points)
        add(p.X);
    return std::vector<double>(params.begin(), params.end());
}

std::unique_ptr<Tv2dList> Tv2dGapDimension::BuildObjects()
{
    auto list = std::make_unique<Tv2dList>();
    if (Gaps.empty())
        return list;
    const double Y = LineY;
    auto mark = [&](double x, int side)
    {
        auto b = CreateDimBound(BoundKind, TgeoPoint2D(x, Y), 0, 1, MarkSize, side);
        b->SetCrayon(LineCrayon);
        list->Add(std::move(b));
    };
    auto line = [&](double x1, double x2)
    {
        auto l = std::make_unique<Tv2dLine>(lkSegment, x1, Y, x2, Y, true);
        l->SetCrayon(LineCrayon);
        list->Add(std::move(l));
    };
    auto text = [&](double width, double x, double y)
    {
        auto t = std::make_unique<Tv2dNewText>(true);
        t->SetText(FloatToStrFixed(width * 1000, 0, 12), x, y, 0, 1);
        t->SetHorzAlign(1);
        t->SetVertAlign(0);
        t->SetCrayon(TextCrayon);
        list->Add(std::move(t));
    };
    const std::vector<double> params = Chained ? ChainParameters() : std::vector<double>();
    if (Chained)
    {
        for (size_t i = 0; i + 1 < params.size(); ++i)
            mark(params[i], -1), mark(params[i + 1], 1);
        if (!params.empty())
            line(params.front() - Overhang, params.back() + Overhang);
    }
    else
        for (const auto& [a, b] : Gaps)
        {
            if (IsWide(a, b))
            {
                mark(a, 1);
                mark(b, -1);
                line(a - Overhang, b + Overhang);
            }
            else
            {
                const double m = (a + b) / 2;
                line(m - Overhang, m + Overhang);
                mark(m, -1);
                if (BoundKind == 4 || BoundKind == 5)
                    mark(m, 1);
            }
        }
    for (const auto& [a, b] : Gaps)
        text(std::abs(b - a), (a + b) / 2, Y + MarkSize);
    // the joints by their start, to tell a joint from a piece between two
    std::vector<std::pair<double, double>> gapStarts;
    if (Chained)
        for (const auto& g : Gaps)
            if (!std::isnan(g.first) && !std::isnan(g.second))
                gapStarts.push_back(g);
    std::sort(gapStarts.begin(), gapStarts.end());
    if (Chained)
        for (size_t i = 0; i + 1 < params.size(); ++i)
        {
            const double a = params[i], b = params[i + 1];
            bool isGap = false;
            for (auto g = std::lower_bound(gapStarts.begin(), gapStarts.end(),
                                           std::make_pair(a - 0.002, -HUGE_VAL));
                 !isGap && g != gapStarts.end() && g->first <= a + 0.002; ++g)
                isGap = std::abs(g->first - a) <= 0.001 && std::abs(g->second - b) <= 0.001;
            if (isGap)
                continue;
            const double w = std::abs(b - a);
            text(w, (a + b) / 2, IsWide(a, b) ? Y : Y + MarkSize);
        }
    return list;
}

void Tv2dGapDimension::AddToView(Tv2dViewManager& viewManager, TObject* owner, int32_t level)
{
    auto list = BuildObjects();
    for (list->First(); !list->Eof(); list->Next())
    {
        auto o = list->Extract();
        o->SetLevel(level);
        viewManager.AddObject(std::move(o), owner, "", 3, -1);
    }
}

void Tv2dGapDimension::AddObjectBounds(TgeoBoundingBox2D& box, Tv2dCanvas* canvas)
{
    auto list = BuildObjects();
    for (list->First(); !list->Eof(); list->Next())
        list->Current()->AddBounds(box, canvas);
}

} // namespace sy
