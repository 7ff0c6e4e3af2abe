#pragma once
// The 3D tab's drawing surface: a QOpenGLWidget that draws the scene of the
// core's 3D frame. At every new scene the scene is flattened once into
// static vertex buffers, one per material (one draw each) and one for all
// lines; drawing a frame only binds them. Fills are pushed back by a
// polygon offset so that the outlines drawn over them stay visible. Lines
// are GL lines of their width where the context draws that width, else
// quads of the width in pixels. The widget passes pointer events to the frame and
// shows the cursor it asks for.

#include "v3d/v3dFrame.h"
#include "v3d/v3dSceneBuffers.h"

#include <QCursor>
#include <QOpenGLBuffer>
#include <QOpenGLFunctions>
#include <QOpenGLShaderProgram>
#include <QOpenGLWidget>

#include <functional>
#include <memory>
#include <vector>

namespace sy
{

class TpltGlViewer : public QOpenGLWidget, protected QOpenGLFunctions
{
    Q_OBJECT
public:
    explicit TpltGlViewer(QWidget* parent = nullptr);
    ~TpltGlViewer() override;

    Tv3dViewerFrame& Frame() noexcept { return *fFrame; }
    // The application cursor of that number (the hand, 7); the frame's own
    // arrows are drawn here.
    std::function<QCursor(int)> ApplicationCursor;

    // Builds the scene of root (none: an empty scene) and fits the camera.
    void SetupScene(TObject* root, bool orthogonal);

    // What the last upload held, for tests and figures.
    int UploadedTriangles() const noexcept { return fTriangles; }
    int UploadedSegments() const noexcept { return fSegments; }
    int DrawCalls() const noexcept { return fDrawCalls; }
    bool LinesAsQuads() const noexcept { return fLinesAsQuads; }
    // Draws one frame and waits for it (benchmarks).
    void RenderFrame();
    // The shaders' sources: vertex and fragment of the fills, of GL lines.
    static const char* FillVertexSource();
    static const char* FillFragmentSource();
    static const char* PlainLineVertexSource();
    static const char* LineFragmentSource();
    // Empty when a context and the shaders were made.
    const QString& GlError() const noexcept { return fGlError; }

    // The frame's two arrow cursors, 32 x 32: resource 4001 fans upward
    // (hot spot 15, 18), 4002 is it mirrored top to bottom (15, 13).
    static QCursor ArrowCursor(bool upward);

protected:
    void initializeGL() override;
    void resizeGL(int w, int h) override;
    void paintGL() override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    struct TBatchBuffer
    {
        std::unique_ptr<QOpenGLBuffer> Buffer;
        int Material = -1;
        int VertexCount = 0;
    };
    void Upload();
    void ReleaseBuffers();
    void ShowCursor();

    std::unique_ptr<Tv3dViewerFrame> fFrame;
    std::unique_ptr<QOpenGLShaderProgram> fFillProgram;
    std::unique_ptr<QOpenGLShaderProgram> fLineProgram;  // lines as quads
    std::unique_ptr<QOpenGLShaderProgram> fPlainProgram; // GL lines
    struct TLineRange
    {
        int First = 0, Count = 0;
        float Width = 1;
    };
    std::vector<TLineRange> fLineRanges;
    bool fLinesAsQuads = false;
    float fMaxLineWidth = 1;
    std::vector<TBatchBuffer> fBatches;
    std::unique_ptr<QOpenGLBuffer> fLines;
    int fLineVertices = 0;
    uint64_t fUploadedVersion = 0;
    int fTriangles = 0, fSegments = 0, fDrawCalls = 0;
    QString fGlError;
    bool fReady = false;
    int fShownCursor = -1;
    QCursor fUpperCursor, fLowerCursor;
};

} // namespace sy
