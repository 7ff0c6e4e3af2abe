#pragma once
// A scene flattened for drawing: the triangles of all polygons in absolute
// coordinates, merged per library material (one draw per material), and
// every line, polygon outline included, as screen-aligned quads in one
// buffer. Built once per scene set-up; drawing then only binds buffers.

#include "v3d/v3dScene.h"

#include <cstdint>
#include <vector>

namespace sy
{

struct Tv3dSceneBuffers
{
    // Triangles of one material: x, y, z, nx, ny, nz per vertex.
    struct TBatch
    {
        int Material = -1; // library index; -1 the library's default look
        std::vector<float> Vertices;
        int VertexCount() const { return static_cast<int>(Vertices.size() / 6); }
    };
    static constexpr int kLineFloats = 12; // a.xyz, b.xyz, side, end, r, g, b, width
    std::vector<TBatch> Batches;
    // Six vertices (two triangles) per line segment; the vertex shader moves
    // each across the segment by half the width in pixels.
    std::vector<float> LineVertices;
    int TriangleCount = 0;
    int SegmentCount = 0;
    // Polygons left out because a point was not finite or too few remained.
    int SkippedPolygons = 0;
    int LineVertexCount() const { return static_cast<int>(LineVertices.size() / kLineFloats); }
};

struct Tv3dFlattenOptions
{
    // Outlines along the contours of polygons whose material carries the
    // outline shader.
    bool Outlines = true;
    uint32_t OutlineColor = 0; // black
    float OutlineWidth = 2;
};

Tv3dSceneBuffers FlattenScene(const Tv3dScene& scene, const Tv3dMaterialLibrary& library,
                              const Tv3dFlattenOptions& options = {});

} // namespace sy
