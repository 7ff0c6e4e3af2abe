/*
 * Fills a polygon with hatch lines and copies them out as separate display objects. The
 * constructor stores the boundary, SetHatch computes the line groups from it, and AddLines walks
 * those groups afterwards, so it has to come last.
 */
#include "v2d/v2dHatch.h"

#include "v2d/v2dLines.h"

#include "Geometry2D/geoEdgeList2D.h"
#include "Geometry2D/geoHatch2D.h"
#include "Geometry2D/geoPolygon2D.h"

namespace sy
{

Tv2dHatch::Tv2dHatch(const TgeoPolygon2D& polygon) : Hatch(std::make_unique<TgeoHatch2D>())
{
    Hatch->Boundary.AssignPolygon(polygon);
}

Tv2dHatch::~Tv2dHatch() = default;

void Tv2dHatch::SetHatch(double angle, double spacing)
{
    Hatch->Compute(false, 1, angle, spacing, false);
}

void Tv2dHatch::AddLines(Tv2dList& list, const std::string& crayonName, int32_t level) const
{
    for (int g = 0; g < Hatch->GetGroupCount(); ++g)
    {
        const TgeoEdgeList2D* group = Hatch->GetGroup(g);
        // A null group is skipped by the test in the loop condition.
        for (int i = 0; group && i < group->GetCount(); ++i)
        {
            auto line = std::make_unique<Tv2dLine>(*group->GetEdge(i), false);
            line->SetCrayon(crayonName);
            line->SetLevel(level);
            list.Add(std::move(line));
        }
    }
}

} // namespace sy
