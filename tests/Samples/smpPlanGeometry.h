#pragma once
// Plan geometry the sample tests share: convex outlines in plan, the part of
// one inside another, and the floors and walls of a model.

#include "Geometry2D/geoPolygon2D.h"
#include "Geometry2D/geoTransform2D.h"
#include "Model/modFloor.h"
#include "Model/modSite.h"
#include "Model/modWall.h"
#include "Root/wModel.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

namespace sy::test
{

struct TPoint
{
    double X, Y;
};
using TConvex = std::vector<TPoint>;

// A polygon's vertices in plan, through a wall's transform where given.
inline TConvex ToPlan(const TgeoPolygon2D& polygon, const TgeoTransform2D* toPlan)
{
    TConvex r;
    for (int i = 0; i < polygon.GetCount(); ++i)
    {
        double x = polygon.Vertex(i).X, y = polygon.Vertex(i).Y;
        if (toPlan)
            toPlan->TransformPoint(x, y);
        r.push_back({x, y});
    }
    return r;
}

inline double SignedArea(const TConvex& p)
{
    double a = 0;
    for (size_t i = 0; i < p.size(); ++i)
    {
        const TPoint& u = p[i];
        const TPoint& v = p[(i + 1) % p.size()];
        a += u.X * v.Y - v.X * u.Y;
    }
    return a / 2;
}

// The part of the convex subject inside the convex clipper (either turn).
inline TConvex Clip(TConvex subject, TConvex clipper)
{
    if (SignedArea(clipper) < 0)
        std::reverse(clipper.begin(), clipper.end());
    for (size_t i = 0; i < clipper.size() && !subject.empty(); ++i)
    {
        const TPoint a = clipper[i], b = clipper[(i + 1) % clipper.size()];
        auto side = [&](const TPoint& p) { return (b.X - a.X) * (p.Y - a.Y) - (b.Y - a.Y) * (p.X - a.X); };
        TConvex kept;
        for (size_t j = 0; j < subject.size(); ++j)
        {
            const TPoint p = subject[j], q = subject[(j + 1) % subject.size()];
            const double sp = side(p), sq = side(q);
            if (sp >= 0)
                kept.push_back(p);
            if ((sp >= 0) != (sq >= 0))
            {
                const double t = sp / (sp - sq);
                kept.push_back({p.X + t * (q.X - p.X), p.Y + t * (q.Y - p.Y)});
            }
        }
        subject = std::move(kept);
    }
    return subject;
}

inline double OverlapArea(const TConvex& a, const TConvex& b)
{
    const TConvex c = Clip(a, b);
    return c.size() < 3 ? 0.0 : std::abs(SignedArea(c));
}

// The children of an owner that are of class T, in list order.
template <class T> std::vector<T*> ChildrenOf(TwObject& owner)
{
    std::vector<T*> r;
    for (int i = 0; i < owner.GetChildren().GetCount(); ++i)
        if (auto* t = dynamic_cast<T*>(owner.GetChildren().GetItem(i)))
            r.push_back(t);
    return r;
}

inline std::vector<TWall*> WallsOf(TFloor& floor)
{
    return ChildrenOf<TWall>(floor);
}

inline std::vector<TFloor*> FloorsOf(TModel& model)
{
    std::vector<TFloor*> floors;
    for (TSite* site : ChildrenOf<TSite>(model))
        for (TFloor* floor : ChildrenOf<TFloor>(*site))
            floors.push_back(floor);
    return floors;
}

} // namespace sy::test
