#include "Printing/prtClearPlacement.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace sy
{

namespace
{

bool Extent(const std::vector<TprtBox>& boxes, TprtBox& extent)
{
    bool any = false;
    for (const TprtBox& b : boxes)
    {
        if (!std::isfinite(b.X0) || !std::isfinite(b.Y0) || !std::isfinite(b.X1) || !std::isfinite(b.Y1) ||
            b.X1 < b.X0 || b.Y1 < b.Y0)
            continue;
        if (!any)
            extent = b;
        extent.X0 = std::min(extent.X0, b.X0);
        extent.Y0 = std::min(extent.Y0, b.Y0);
        extent.X1 = std::max(extent.X1, b.X1);
        extent.Y1 = std::max(extent.Y1, b.Y1);
        any = true;
    }
    return any;
}

// Boxes that share more than a hair: touching edges do not count.
bool Overlap(const TprtBox& a, const TprtBox& b)
{
    const double eps = 1e-6;
    return a.X0 < b.X1 - eps && b.X0 < a.X1 - eps && a.Y0 < b.Y1 - eps && b.Y0 < a.Y1 - eps;
}

// The scale at which the grown extent fills the frame in one direction.
double FillScale(const TprtBox& extent, double width, double height, double grow)
{
    const double w = std::max(extent.X1 - extent.X0, 1e-9) * grow;
    const double h = std::max(extent.Y1 - extent.Y0, 1e-9) * grow;
    return std::min(width / w, height / h);
}

// The rooms the islands leave in the frame: the frame cut before or after
// each island, across or along; every choice for the first few islands,
// the largest room first.
std::vector<TprtBox> Rooms(const std::vector<TprtBox>& islands, double width, double height)
{
    const size_t n = std::min<size_t>(islands.size(), 4);
    size_t combinations = 1;
    for (size_t i = 0; i < n; ++i)
        combinations *= 4;
    std::vector<TprtBox> rooms;
    for (size_t c = 0; c < combinations; ++c)
    {
        TprtBox r{0, 0, width, height};
        size_t code = c;
        for (size_t i = 0; i < n; ++i, code /= 4)
        {
            const TprtBox& b = islands[i];
            switch (code % 4)
            {
            case 0:
                r.X1 = std::min(r.X1, b.X0);
                break;
            case 1:
                r.Y1 = std::min(r.Y1, b.Y0);
                break;
            case 2:
                r.X0 = std::max(r.X0, b.X1);
                break;
            default:
                r.Y0 = std::max(r.Y0, b.Y1);
                break;
            }
        }
        if (r.X1 > r.X0 && r.Y1 > r.Y0)
            rooms.push_back(r);
    }
    auto area = [](const TprtBox& r) { return (r.X1 - r.X0) * (r.Y1 - r.Y0); };
    std::stable_sort(rooms.begin(), rooms.end(), [&](const TprtBox& a, const TprtBox& b) { return area(a) > area(b); });
    return rooms;
}

} // namespace

bool prtPlaceClear(const std::vector<TprtBox>& boxes, const std::vector<TprtBox>& islands, double width,
                   double height, double scale, double grow, TprtPlacement& placement)
{
    TprtBox extent;
    if (!(scale > 0) || !std::isfinite(scale) || !(grow >= 1) || !Extent(boxes, extent))
        return false;
    // on paper: the drawing's extent and the room its margin takes
    const double w = (extent.X1 - extent.X0) * scale;
    const double h = (extent.Y1 - extent.Y0) * scale;
    const double mx = w * (grow - 1) / 2, my = h * (grow - 1) / 2;
    const double freeW = width - w - 2 * mx, freeH = height - h - 2 * my;
    const double slack = 1e-9 * std::max(width, height);
    if (freeW < -slack || freeH < -slack)
        return false;
    // the frame's middle first, then the middle of each room the islands
    // leave, then along the frame's edges and into its corners
    std::vector<std::pair<double, double>> places = {{mx + freeW / 2, my + freeH / 2}};
    for (const TprtBox& r : Rooms(islands, width, height))
    {
        const double roomW = r.X1 - r.X0 - w - 2 * mx, roomH = r.Y1 - r.Y0 - h - 2 * my;
        if (roomW >= -slack && roomH >= -slack)
            places.emplace_back(r.X0 + mx + std::max(roomW, 0.0) / 2, r.Y0 + my + std::max(roomH, 0.0) / 2);
    }
    static const double anchors[8][2] = {{0.5, 0}, {0, 0.5}, {1, 0.5}, {0.5, 1}, {0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (const auto& a : anchors)
        places.emplace_back(mx + a[0] * std::max(freeW, 0.0), my + a[1] * std::max(freeH, 0.0));
    for (const auto& [left, top] : places)
    {
        const double ox = left / scale - extent.X0;
        const double oy = top / scale - extent.Y0;
        bool clear = true;
        for (const TprtBox& b : boxes)
        {
            const TprtBox onPaper{(b.X0 + ox) * scale, (b.Y0 + oy) * scale, (b.X1 + ox) * scale,
                                  (b.Y1 + oy) * scale};
            for (const TprtBox& island : islands)
                if (Overlap(onPaper, island))
                {
                    clear = false;
                    break;
                }
            if (!clear)
                break;
        }
        if (clear)
        {
            placement = {scale, ox, oy};
            return true;
        }
    }
    return false;
}

bool prtFitClear(const std::function<std::vector<TprtBox>(double)>& boxesAt, const std::vector<TprtBox>& islands,
                 double width, double height, double grow, TprtPlacement& placement)
{
    if (!(width > 0) || !(height > 0))
        return false;
    // the texts' share changes with the scale: the scale that fills the
    // frame is taken again at itself once
    TprtBox extent;
    if (!Extent(boxesAt(1), extent))
        return false;
    double limit = FillScale(extent, width, height, grow);
    if (!(limit > 0) || !std::isfinite(limit))
        return false;
    std::vector<TprtBox> boxes = boxesAt(limit);
    if (!Extent(boxes, extent))
        return false;
    limit = std::min(limit, FillScale(extent, width, height, grow));
    boxes = boxesAt(limit);
    if (prtPlaceClear(boxes, islands, width, height, limit, grow, placement))
        return true;
    // below the limit: the largest scale that stands clear, to a
    // thousandth of the limit
    double low = 0, high = limit;
    bool found = false;
    for (int step = 0; step < 24 && high - low > 1e-3 * limit; ++step)
    {
        const double middle = (low + high) / 2;
        TprtPlacement candidate;
        if (prtPlaceClear(boxesAt(middle), islands, width, height, middle, grow, candidate))
        {
            low = middle;
            placement = candidate;
            found = true;
        }
        else
            high = middle;
    }
    return found;
}

} // namespace sy
