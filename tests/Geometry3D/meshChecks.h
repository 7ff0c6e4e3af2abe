#pragma once
// Checks on closed meshes shared by the mesh tests: every edge used once in
// each direction, and the enclosed volume by the divergence theorem.

#include "Geometry3D/geoPolygon3D.h"

#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <tuple>

namespace sy::meshtest
{

using TKey = std::tuple<long long, long long, long long>;

inline TKey KeyOf(const TgeoPoint3D& p)
{
    // 1e-6 grid: the tolerance every mesh operation works with.
    return {std::llround(p.X * 1e6), std::llround(p.Y * 1e6), std::llround(p.Z * 1e6)};
}

// Empty when every directed edge of the mesh occurs exactly once and its
// reverse exactly once; otherwise a description of the first faults.
inline std::string WatertightFaults(const TgeoPolyMesh3D& mesh)
{
    std::map<std::pair<TKey, TKey>, int> edges;
    for (int f = 0; f < mesh.Count(); ++f)
    {
        const TgeoPolygon3D& face = *mesh.GetFace(f);
        for (int i = 0; i < face.Count(); ++i)
            ++edges[{KeyOf(*face.GetPoint(i)), KeyOf(*face.GetPoint(face.NextIndex(i)))}];
    }
    std::ostringstream out;
    int faults = 0;
    for (const auto& [edge, count] : edges)
    {
        const auto back = edges.find({edge.second, edge.first});
        const int reverse = back == edges.end() ? 0 : back->second;
        if ((count != 1 || reverse != 1) && faults++ < 5)
            out << "edge (" << std::get<0>(edge.first) << "," << std::get<1>(edge.first) << ","
                << std::get<2>(edge.first) << ")->(" << std::get<0>(edge.second) << ","
                << std::get<1>(edge.second) << "," << std::get<2>(edge.second) << ") used " << count
                << " times, reverse " << reverse << " times; ";
    }
    return out.str();
}

// The signed volume enclosed by the faces' windings (positive when they
// wind counter-clockwise seen from outside).
inline double Volume(const TgeoPolyMesh3D& mesh)
{
    double sum = 0;
    for (int f = 0; f < mesh.Count(); ++f)
    {
        const TgeoPolygon3D& face = *mesh.GetFace(f);
        if (face.Count() < 3)
            continue; // encloses nothing, and the 3D view leaves it out
        const TgeoPoint3D& a = *face.GetPoint(0);
        for (int i = 1; i + 1 < face.Count(); ++i)
        {
            const TgeoPoint3D& b = *face.GetPoint(i);
            const TgeoPoint3D& c = *face.GetPoint(i + 1);
            sum +=
                a.X * (b.Y * c.Z - b.Z * c.Y) - a.Y * (b.X * c.Z - b.Z * c.X) + a.Z * (b.X * c.Y - b.Y * c.X);
        }
    }
    return sum / 6;
}

// Number of faces whose vertex winding (Newell normal) points against the
// stored normal.
inline int FacesWoundAgainstNormal(const TgeoPolyMesh3D& mesh)
{
    int bad = 0;
    for (int f = 0; f < mesh.Count(); ++f)
    {
        const TgeoPolygon3D& face = *mesh.GetFace(f);
        double nx = 0, ny = 0, nz = 0;
        for (int i = 0; i < face.Count(); ++i)
        {
            const TgeoPoint3D& p = *face.GetPoint(i);
            const TgeoPoint3D& q = *face.GetPoint(face.NextIndex(i));
            nx += (p.Y - q.Y) * (p.Z + q.Z);
            ny += (p.Z - q.Z) * (p.X + q.X);
            nz += (p.X - q.X) * (p.Y + q.Y);
        }
        if (nx * face.Normal->X + ny * face.Normal->Y + nz * face.Normal->Z <= 0)
            ++bad;
    }
    return bad;
}

} // namespace sy::meshtest
