// The 3D view on a floor of 50,000 bricks (the scaled sample: 100 walls of
// 500 bricks), each against its peer:
//   (a) "scene": the scene of the floor built as the 3D tab builds it (walk,
//       brick bodies, materials, flattening into draw buffers), against
//       "solids": the bodies alone, BuildFromSolid of the same bricks;
//   (b) "frame": one frame of the viewer at 1280 x 800, against "raw": the
//       same triangles and line segments from one buffer each, with the
//       same shaders, in the same context and run.
// The GL pair needs a display with OpenGL (run it under xvfb-run -a); without
// one it is skipped with a message. A table at the end gives the ratios and
// frames per second.

#include "Framework/UpdateLocks.h"
#include "Framework/UpdateManager.h"
#include "Geometry3D/geoPolygon3D.h"
#include "Model/Segments/sgmBricks.h"
#include "Model/Segments/sgmSegments.h"
#include "Model/modFloor.h"
#include "Model/modViewerFile.h"
#include "Persistence/spAdoption.h"
#include "Persistence/spFilers.h"
#include "Persistence/spReader.h"
#include "Persistence/spStreams.h"
#include "Platform/Gl/pltGlViewer.h"
#include "Root/wObjects.h"
#include "Samples/smpSamples.h"
#include "v3d/v3dFrame.h"
#include "v3d/v3dSceneBuffers.h"

#include <QApplication>
#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace sy;

namespace
{

// Members are destroyed in reverse order, so Hierarchy outlives the session that was made with it.
// Floor and Bricks only point at objects that Owned or their holders free.
struct TFixture
{
    TspFilerHierarchy Hierarchy;
    std::unique_ptr<TSampleSession> Session;
    std::vector<std::unique_ptr<TObject>> Owned;
    TFloor* Floor = nullptr;
    std::vector<TsgmBrick*> Bricks;
};

// Lets main see whether the fixture was built without building it: the slot stays null until
// Fixture() is first called.
TFixture*& FixtureSlot()
{
    static TFixture* f = nullptr;
    return f;
}

// The first call builds the floor and stores it in the slot too; later calls return the same one.
// It lives on the heap so that main decides when it is freed, not the end of the statics.
TFixture& Fixture()
{
    static TFixture* f = FixtureSlot() = []
    {
        auto* fx = new TFixture;
        fx->Session = std::make_unique<TSampleSession>(fx->Hierarchy);
        TSampleOptions options;
        options.Kind = TSampleKind::Scaled;
        options.Walls = 100;
        options.BricksPerWall = 500;
        // The sample is written to a byte stream and read back, so the bricks are objects made by
        // the reader, as from a file. 100 walls * 500 bricks give 50,000.
        std::vector<uint8_t> bytes = BuildSampleStream(options, fx->Hierarchy);
        TspReader reader(std::make_unique<TspMemoryStream>(std::move(bytes)), "bench", &fx->Hierarchy);
        reader.Read();
        for (TObject* o : reader.CreatedObjects())
        {
            // Only objects that are neither claimed as a part nor held by a holder go to Owned.
            // The others are freed by their owner, and adding them here would free them twice.
            auto* child = dynamic_cast<TwObject*>(o);
            if (!IsPartClaimed(o) && !(child && child->Holder()))
                fx->Owned.emplace_back(o);
        }
        // Walks the tree from the file root with a stack of its own instead of recursion. The last
        // child pushed is visited first, so the order of Bricks is not the file order.
        std::vector<TwObject*> todo;
        if (auto* root = dynamic_cast<TwObject*>(FindFileRoot(reader.GetRootObjects())))
            todo.push_back(root);
        while (!todo.empty())
        {
            TwObject* o = todo.back();
            todo.pop_back();
            // The first floor met is kept; further ones are still walked for their bricks.
            if (auto* floor = dynamic_cast<TFloor*>(o); floor && !fx->Floor)
                fx->Floor = floor;
            // The brick is the role of a segment, not a node of the tree, so it is reached through
            // GetRole.
            if (auto* s = dynamic_cast<TsgmSegment*>(o))
                if (auto* b = dynamic_cast<TsgmBrick*>(s->GetRole()))
                    fx->Bricks.push_back(b);
            if (TwObjectList* children = o->ChildrenIfAny())
                for (TwObject* c : children->Items())
                    todo.push_back(c);
        }
        return fx;
    }();
    return *f;
}

// "scene" and "solids" hold the time of the last iteration, "frame" and "raw" the mean of all
// iterations.
std::map<std::string, double> gSeconds; // per iteration


void BM_Scene(benchmark::State& state)
{
    // The floor is built here, before the loop, so its cost stays out of the timing.
    TFixture& f = Fixture();
    Tv3dViewerFrame frame;
    frame.SetClientSize(1280, 800);
    int triangles = 0;
    for (auto _ : state)
    {
        const auto t0 = std::chrono::steady_clock::now();
        frame.SetupScene(f.Floor, false);
        // Flattening belongs to the measured time. The buffers are freed at the end of the loop
        // body, after the clock for gSeconds has been read.
        const Tv3dSceneBuffers buffers = FlattenScene(frame.Scene(), frame.Library());
        benchmark::DoNotOptimize(buffers.TriangleCount);
        triangles = buffers.TriangleCount;
        gSeconds["scene"] = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    state.counters["bricks"] = double(f.Bricks.size());
    state.counters["triangles"] = triangles;
    // Iterations times bricks, from which the library derives bricks per second: 3 * 50,000 =
    // 150,000 items.
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(f.Bricks.size()));
}
BENCHMARK(BM_Scene)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Solids(benchmark::State& state)
{
    TFixture& f = Fixture();
    for (auto _ : state)
    {
        const auto t0 = std::chrono::steady_clock::now();
        int faces = 0;
        for (TsgmBrick* b : f.Bricks)
        {
            // A new mesh per brick, so making and freeing it counts in the time as well.
            TgeoPolyMesh3D mesh;
            mesh.BuildFromSolid(b->Solid(), 1e-6);
            faces += mesh.Count();
        }
        // Uses the face sum, so that the optimizer cannot drop the loop as having no result.
        benchmark::DoNotOptimize(faces);
        gSeconds["solids"] = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(f.Bricks.size()));
}
BENCHMARK(BM_Solids)->Unit(benchmark::kMillisecond)->Iterations(3);

// --- frames

struct TGlFixture
{
    // Why is filled only when Ok is false; both GL benchmarks pass it on as their skip message.
    std::unique_ptr<TpltGlViewer> Viewer;
    bool Ok = false;
    std::string Why;
};

TGlFixture*& GlSlot()
{
    static TGlFixture* g = nullptr;
    return g;
}

// Makes the viewer once for both GL benchmarks, so that they share one context and one scene.
// Success or failure is remembered: after a failed start, later calls return the same fixture with
// Ok false.
TGlFixture& Gl()
{
    static TGlFixture* g = GlSlot() = []
    {
        auto* gl = new TGlFixture;
        gl->Viewer = std::make_unique<TpltGlViewer>();
        gl->Viewer->resize(1280, 800);
        gl->Viewer->show();
        QCoreApplication::processEvents();
        // Forces a first rendering, which makes the widget create its context; before that the
        // check below would have nothing to look at.
        gl->Viewer->grabFramebuffer();
        // The null test comes first, since the later terms rely on a context being there. The
        // scene is set up only if all three hold.
        gl->Ok = gl->Viewer->context() && gl->Viewer->context()->isValid() && gl->Viewer->GlError().isEmpty();
        if (!gl->Ok)
            gl->Why = "no OpenGL context (run under xvfb-run -a): " + gl->Viewer->GlError().toStdString();
        else
            gl->Viewer->SetupScene(Fixture().Floor, false);
        return gl;
    }();
    return *g;
}

void BM_Frame(benchmark::State& state)
{
    TGlFixture& gl = Gl();
    if (!gl.Ok)
    {
        // Returning before gSeconds is written keeps "frame" absent, and main then leaves out the
        // rows of this pair.
        state.SkipWithError(gl.Why.c_str());
        return;
    }
    // Drawn once outside the loop, so that the upload does not weigh on the mean.
    gl.Viewer->RenderFrame(); // uploads the buffers
    double total = 0;
    for (auto _ : state)
    {
        const auto t0 = std::chrono::steady_clock::now();
        gl.Viewer->RenderFrame();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    // Mean seconds per frame: 10 iterations in 0.1 s give 0.01 s, hence 100 fps.
    gSeconds["frame"] = total / double(state.iterations());
    state.counters["triangles"] = gl.Viewer->UploadedTriangles();
    state.counters["segments"] = gl.Viewer->UploadedSegments();
    state.counters["draws"] = gl.Viewer->DrawCalls();
    state.counters["fps"] = 1.0 / gSeconds["frame"];
}
BENCHMARK(BM_Frame)->Unit(benchmark::kMillisecond)->Iterations(10);

// The same triangles and segments from one buffer each, same shaders.
void BM_Raw(benchmark::State& state)
{
    TGlFixture& gl = Gl();
    if (!gl.Ok)
    {
        state.SkipWithError(gl.Why.c_str());
        return;
    }
    TpltGlViewer& v = *gl.Viewer;
    Tv3dViewerFrame& frame = v.Frame();
    // Flattens the scene held by the viewer itself, so both runs draw the same geometry.
    const Tv3dSceneBuffers buffers = FlattenScene(frame.Scene(), frame.Library());
    std::vector<float> triangles;
    // Joins the batches into one array, so that a single draw call covers all triangles. Each
    // vertex has six floats, position then normal.
    for (const auto& b : buffers.Batches)
        triangles.insert(triangles.end(), b.Vertices.begin(), b.Vertices.end());
    std::vector<float> lines;
    for (int i = 0; i < buffers.SegmentCount; ++i)
    {
        // In a segment record, floats 0-2 and 3-5 are the two ends and 6-8 the colour. They are
        // rearranged into two vertices of position and colour, 12 floats per segment, with the
        // colour repeated.
        const float* g = &buffers.Segments[size_t(i) * Tv3dSceneBuffers::kSegmentFloats];
        lines.insert(lines.end(), {g[0], g[1], g[2], g[6], g[7], g[8], g[3], g[4], g[5], g[6], g[7], g[8]});
    }
    // Programs and buffers can only be created while the context is current.
    v.makeCurrent();
    QOpenGLFunctions* f = v.context()->functions();
    QOpenGLShaderProgram fill, plain;
    fill.addShaderFromSourceCode(QOpenGLShader::Vertex, TpltGlViewer::FillVertexSource());
    fill.addShaderFromSourceCode(QOpenGLShader::Fragment, TpltGlViewer::FillFragmentSource());
    fill.link();
    plain.addShaderFromSourceCode(QOpenGLShader::Vertex, TpltGlViewer::PlainLineVertexSource());
    plain.addShaderFromSourceCode(QOpenGLShader::Fragment, TpltGlViewer::LineFragmentSource());
    plain.link();
    QOpenGLBuffer tb(QOpenGLBuffer::VertexBuffer), lb(QOpenGLBuffer::VertexBuffer);
    tb.create();
    tb.bind();
    tb.allocate(triangles.data(), int(triangles.size() * sizeof(float)));
    tb.release();
    lb.create();
    lb.bind();
    lb.allocate(lines.data(), int(lines.size() * sizeof(float)));
    lb.release();
    v.doneCurrent();

    float view[16], projection[16], vp[16];
    frame.Camera().ViewMatrix(view);
    frame.Camera().ProjectionMatrix(1280, 800, projection);
    // Multiplies projection by view, both column-major: element (row, col) lies at col * 4 + row.
    // For col = 1, row = 2, vp[6] = p[2]v[4] + p[6]v[5] + p[10]v[6] + p[14]v[7]. The result keeps
    // this layout, so the uniform is passed with GL_FALSE, untransposed.
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row)
        {
            float s = 0;
            for (int k = 0; k < 4; ++k)
                s += projection[k * 4 + row] * view[col * 4 + k];
            vp[col * 4 + row] = s;
        }
    double total = 0;
    for (auto _ : state)
    {
        const auto t0 = std::chrono::steady_clock::now();
        v.makeCurrent();
        f->glViewport(0, 0, 1280, 800);
        f->glClearColor(0.67f, 0.67f, 0.67f, 1);
        f->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        f->glEnable(GL_DEPTH_TEST);
        f->glEnable(GL_POLYGON_OFFSET_FILL);
        // Pushes the filled faces slightly back in depth, so that lines lying on their edges are
        // not hidden by them.
        f->glPolygonOffset(1, 1);
        fill.bind();
        f->glUniformMatrix4fv(fill.uniformLocation("uViewProj"), 1, GL_FALSE, vp);
        fill.setUniformValue("uAmbient", QVector3D(0.8f, 0.5f, 0.4f));
        fill.setUniformValue("uDiffuse", QVector3D(0.8f, 0.5f, 0.4f));
        fill.setUniformValue("uLightPos", QVector3D(0, 10, 10));
        fill.setUniformValue("uEye", QVector3D(0, 10, 10));
        fill.setUniformValue("uLightAmbient", 0.5f);
        fill.setUniformValue("uLightDiffuse", 0.55f);
        tb.bind();
        // The attribute calls refer to the buffer bound at that moment, so tb.bind() must come
        // first. The stride is 24 bytes: position at byte 0, normal at byte 12.
        fill.setAttributeBuffer(fill.attributeLocation("aPos"), GL_FLOAT, 0, 3, 6 * sizeof(float));
        fill.setAttributeBuffer(fill.attributeLocation("aNormal"), GL_FLOAT, 3 * sizeof(float), 3, 6 * sizeof(float));
        fill.enableAttributeArray(fill.attributeLocation("aPos"));
        fill.enableAttributeArray(fill.attributeLocation("aNormal"));
        f->glDrawArrays(GL_TRIANGLES, 0, int(triangles.size() / 6));
        tb.release();
        fill.release();
        f->glDisable(GL_POLYGON_OFFSET_FILL);
        plain.bind();
        f->glUniformMatrix4fv(plain.uniformLocation("uViewProj"), 1, GL_FALSE, vp);
        lb.bind();
        plain.setAttributeBuffer(plain.attributeLocation("aPos"), GL_FLOAT, 0, 3, 6 * sizeof(float));
        plain.setAttributeBuffer(plain.attributeLocation("aColor"), GL_FLOAT, 3 * sizeof(float), 3, 6 * sizeof(float));
        plain.enableAttributeArray(plain.attributeLocation("aPos"));
        plain.enableAttributeArray(plain.attributeLocation("aColor"));
        f->glLineWidth(2);
        // Six floats make a vertex and two vertices a line, so one segment of 12 floats gives a
        // count of 2.
        f->glDrawArrays(GL_LINES, 0, int(lines.size() / 6));
        lb.release();
        plain.release();
        // Waits until the GPU has done the work; without it the clock would mainly measure the
        // issuing of commands.
        f->glFinish();
        v.doneCurrent();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    gSeconds["raw"] = total / double(state.iterations());
    state.counters["fps"] = 1.0 / gSeconds["raw"];
    // Deleting the buffers needs the context current again, as the loop released it.
    v.makeCurrent();
    tb.destroy();
    lb.destroy();
    v.doneCurrent();
}
BENCHMARK(BM_Raw)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::printf("\n%-44s %10s\n", "figure", "value");
    // Each pair is printed only if both of its runs left a time, which a filter or a skip can
    // prevent.
    if (gSeconds.count("scene") && gSeconds.count("solids"))
        std::printf("%-44s %10.2f (goal <= 2)\n", "scene build / BuildFromSolid of the bricks",
                    gSeconds["scene"] / gSeconds["solids"]);
    if (gSeconds.count("frame") && gSeconds.count("raw"))
    {
        std::printf("%-44s %10.2f (goal <= 1.25)\n", "viewer frame / raw draw", gSeconds["frame"] / gSeconds["raw"]);
        std::printf("%-44s %10.1f\n", "frames per second at 1280 x 800", 1.0 / gSeconds["frame"]);
        std::printf("%-44s %10.1f\n", "raw frames per second at 1280 x 800", 1.0 / gSeconds["raw"]);
    }
    benchmark::Shutdown();
    // in the order the program ends: the viewer while the application
    // lives, the model children first, the start list, the update singletons
    if (TGlFixture* gl = GlSlot())
    {
        gl->Viewer.reset();
        delete gl;
    }
    if (TFixture* f = FixtureSlot())
    {
        // Frees from the last object to the first; clear() would not promise this order.
        while (!f->Owned.empty())
            f->Owned.pop_back();
        // The session goes before the fixture, whose hierarchy it was made with.
        f->Session.reset();
        delete f;
    }
    TUpdateLocks::DestroySingleton();
    TUpdateManager::DestroySingleton();
    return 0;
}
