#pragma once
// A scene flattened for drawing: the triangles of all polygons in absolute
// coordinates, merged per library material (one draw per material), and
// every line segment, polygon outlines included, in one list ordered by
// width, from which a viewer makes one line buffer. Built once per scene
// set-up; drawing then only binds buffers.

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
    static constexpr int kSegmentFloats = 10; // a.xyz, b.xyz, r, g, b, width (pixels)
    std::vector<TBatch> Batches;
    // Line segments, narrower ones first.
    std::vector<float> Segments;
    int TriangleCount = 0;
    int SegmentCount = 0;
    // Polygons left out because a point was not finite or too few remained.
    int SkippedPolygons = 0;
    float SegmentWidth(int index) const { return Segments[static_cast<size_t>(index) * kSegmentFloats + 9]; }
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
