/*
 * Draws a frame's 3D scene through OpenGL and feeds the frame pointer input. Input handlers change
 * the frame's state and, where the picture may change, ask for a repaint; paintGL then compares
 * the frame's scene version with the one last uploaded and rebuilds the buffers only when they
 * differ. Each repaint draws the fills first and the lines over them, with one view-projection
 * matrix for both. Buffers and shader programs belong to the widget's context, so code that
 * touches them needs it current: Qt sees to that for initializeGL and paintGL, the destructor and
 * RenderFrame do it themselves. Until initializeGL has set fReady, only the background is cleared.
 */
#include "Platform/Gl/pltGlViewer.h"

#include <QBitmap>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace sy
{

namespace
{

// Positions and normals reach the fragment shader untransformed, so lighting is worked out in
// scene coordinates. uEye and uLightPos must therefore be given in those coordinates too.
const char* const kFillVertex = R"(
attribute vec3 aPos;
attribute vec3 aNormal;
uniform mat4 uViewProj;
varying vec3 vNormal;
varying vec3 vPos;
void main()
{
    vNormal = aNormal;
    vPos = aPos;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// Both sides lit: a face turned away from the eye uses its normal reversed.
const char* const kFillFragment = R"(
#ifdef GL_ES
precision mediump float;
#endif
uniform vec3 uAmbient;
uniform vec3 uDiffuse;
uniform vec3 uLightPos;
uniform vec3 uEye;
uniform float uLightAmbient;
uniform float uLightDiffuse;
varying vec3 vNormal;
varying vec3 vPos;
void main()
{
    vec3 n = normalize(vNormal);
    if (dot(n, uEye - vPos) < 0.0)
        n = -n;
    vec3 l = normalize(uLightPos - vPos);
    float lambert = max(dot(n, l), 0.0);
    vec3 c = uAmbient * uLightAmbient + uDiffuse * uLightDiffuse * lambert;
    gl_FragColor = vec4(min(c, vec3(1.0)), 1.0);
}
)";

// A segment's quad: each vertex moved across the segment on the screen by
// half the width in pixels.
const char* const kLineVertex = R"(
attribute vec3 aA;
attribute vec3 aB;
attribute vec2 aSideEnd;
attribute vec3 aColor;
attribute float aWidth;
uniform mat4 uViewProj;
uniform vec2 uViewport;
varying vec3 vColor;
void main()
{
    vec4 pa = uViewProj * vec4(aA, 1.0);
    vec4 pb = uViewProj * vec4(aB, 1.0);
    vec4 p = aSideEnd.y > 0.5 ? pb : pa;
    vec2 sa = pa.xy / (abs(pa.w) > 1e-9 ? pa.w : 1e-9) * uViewport;
    vec2 sb = pb.xy / (abs(pb.w) > 1e-9 ? pb.w : 1e-9) * uViewport;
    vec2 dir = sb - sa;
    float len = length(dir);
    dir = len > 1e-6 ? dir / len : vec2(1.0, 0.0);
    vec2 across = vec2(-dir.y, dir.x) * aSideEnd.x * max(aWidth, 1.0) / uViewport;
    gl_Position = vec4(p.xy + across * p.w, p.z, p.w);
    vColor = aColor;
}
)";

// Used when segments are drawn as GL lines: two vertices per segment, each with its own position
// and colour. The width is no attribute here, as glLineWidth sets it for a whole draw.
const char* const kPlainVertex = R"(
attribute vec3 aPos;
attribute vec3 aColor;
uniform mat4 uViewProj;
varying vec3 vColor;
void main()
{
    gl_Position = uViewProj * vec4(aPos, 1.0);
    vColor = aColor;
}
)";

// Shared by both line programs, so the two vertex shaders must each write vColor.
const char* const kLineFragment = R"(
#ifdef GL_ES
precision mediump float;
#endif
varying vec3 vColor;
void main()
{
    gl_FragColor = vec4(vColor, 1.0);
}
)";

// c = a * b for column-major 4 x 4 matrices.
void Multiply(const float a[16], const float b[16], float c[16])
{
    // Row r of column c lies at index c * 4 + r. The x translation c[12], for instance, is
    // a[0]*b[12] + a[4]*b[13] + a[8]*b[14] + a[12]*b[15]. The result must not share storage with a
    // or b, since it is written while they are still being read.
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row)
        {
            float s = 0;
            for (int k = 0; k < 4; ++k)
                s += a[k * 4 + row] * b[col * 4 + k];
            c[col * 4 + row] = s;
        }
}

} // namespace

TpltGlViewer::TpltGlViewer(QWidget* parent)
    : QOpenGLWidget(parent), fFrame(std::make_unique<Tv3dViewerFrame>()), fUpperCursor(ArrowCursor(false)),
      fLowerCursor(ArrowCursor(true))
{
    // Without tracking, Qt sends moves only while a button is held, and the cursor could not
    // follow what the frame asks for while the pointer merely hovers.
    setMouseTracking(true);
    setFocusPolicy(Qt::WheelFocus);
    fFrame->SetClientSize(width(), height());
    ShowCursor();
}

TpltGlViewer::~TpltGlViewer()
{
    // fReady is set only once the programs are linked, and nothing is uploaded before that. The GL
    // objects must go here, while the widget can still make its context current; the base
    // destructor would be too late.
    if (fReady)
    {
        makeCurrent();
        ReleaseBuffers();
        fFillProgram.reset();
        fLineProgram.reset();
        fPlainProgram.reset();
        doneCurrent();
    }
}

QCursor TpltGlViewer::ArrowCursor(bool upward)
{
    // drawn fanning upward from the hot spot, mirrored for the other one
    QBitmap bits(32, 32), mask(32, 32);
    bits.fill(Qt::color0);
    mask.fill(Qt::color0);
    auto draw = [upward](QPainter& p)
    {
        // Mirroring over 32 rows maps v to 31 - v: the hot spot's row 18 becomes 13 and the tail's
        // end 29 becomes 2. The hot spots passed to QCursor at the end must match these rows.
        auto y = [upward](int v) { return upward ? v : 31 - v; };
        const QPoint hot(15, y(18));
        p.drawLine(hot, QPoint(15, y(29)));
        const QPoint tips[3] = {QPoint(4, y(7)), QPoint(15, y(3)), QPoint(26, y(7))};
        for (const QPoint& tip : tips)
        {
            p.drawLine(hot, tip);
            // the arrow head: two short strokes back from the tip
            const double dx = tip.x() - hot.x(), dy = tip.y() - hot.y();
            const double l = std::sqrt(dx * dx + dy * dy);
            const double ux = dx / l, uy = dy / l;
            for (double s : {-1.0, 1.0})
            {
                // Each stroke goes 4 back along the shaft and 3 to one side. For the upward middle
                // arrow the direction is (0, -1) and the tip (15, 3), so the strokes end at (12,
                // 7) and (18, 7).
                const double hx = -ux * 4 + s * -uy * 3, hy = -uy * 4 + s * ux * 3;
                p.drawLine(tip, QPoint(static_cast<int>(std::lround(tip.x() + hx)),
                                       static_cast<int>(std::lround(tip.y() + hy))));
            }
        }
    };
    {
        // The mask's lines are 3 wide and the bitmap's 1 wide. Qt shows mask without bit as white
        // and both together as black, which gives a black line with a white rim that stays visible
        // on dark and light scenes. Each painter has its own scope so that it has finished before
        // the cursor is made.
        QPainter p(&mask);
        p.setPen(QPen(Qt::color1, 3));
        draw(p);
    }
    {
        QPainter p(&bits);
        p.setPen(QPen(Qt::color1, 1));
        draw(p);
    }
    return upward ? QCursor(bits, mask, 15, 18) : QCursor(bits, mask, 15, 13);
}

bool TpltGlViewer::OpenGLAvailable()
{
    // The offscreen and minimal platforms have no window surface that a GL
    // widget could be composed into: the offscreen one still makes a context
    // where an X server is named in DISPLAY, but the widget's first repaint
    // then has no framebuffer to flush and brings the process down.
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
        return false;
    // A trial context that ends with this call; whether it can be created is the whole answer, and
    // no surface is needed for it.
    QOpenGLContext context;
    return context.create();
}

void TpltGlViewer::SetupScene(TObject* root, bool orthogonal)
{
    // The size goes in before the scene is built, because the camera is fitted during SetupScene
    // and needs the current proportions.
    fFrame->SetClientSize(width(), height());
    try
    {
        fFrame->SetupScene(root, orthogonal);
    }
    catch (...)
    {
        // A failed build may leave the frame with a different scene than the one on screen, so a
        // repaint is requested before the exception goes on to the caller.
        update();
        throw;
    }
    update();
}

void TpltGlViewer::initializeGL()
{
    initializeOpenGLFunctions();
    fFillProgram = std::make_unique<QOpenGLShaderProgram>();
    fLineProgram = std::make_unique<QOpenGLShaderProgram>();
    // The && chain stops at the first step that fails. All three program objects exist by the time
    // the logs are joined, so the error text can be read from each whichever step failed.
    bool ok = fFillProgram->addShaderFromSourceCode(QOpenGLShader::Vertex, kFillVertex) &&
              fFillProgram->addShaderFromSourceCode(QOpenGLShader::Fragment, kFillFragment) &&
              fFillProgram->link();
    ok = ok && fLineProgram->addShaderFromSourceCode(QOpenGLShader::Vertex, kLineVertex) &&
         fLineProgram->addShaderFromSourceCode(QOpenGLShader::Fragment, kLineFragment) && fLineProgram->link();
    fPlainProgram = std::make_unique<QOpenGLShaderProgram>();
    ok = ok && fPlainProgram->addShaderFromSourceCode(QOpenGLShader::Vertex, kPlainVertex) &&
         fPlainProgram->addShaderFromSourceCode(QOpenGLShader::Fragment, kLineFragment) && fPlainProgram->link();
    fGlError = ok ? QString() : fFillProgram->log() + fLineProgram->log() + fPlainProgram->log();
    // Preset to 1, so a query that writes nothing leaves a limit of one pixel and wider lines
    // become quads.
    GLfloat range[2] = {1, 1};
    glGetFloatv(GL_ALIASED_LINE_WIDTH_RANGE, range);
    fMaxLineWidth = range[1] > 0 ? range[1] : 1;
    fReady = ok;
    // Buffers belong to a context, so the uploaded version is forgotten whenever this runs for a
    // new one; the next paint with a scene version other than 0 uploads again.
    fUploadedVersion = 0;
}

void TpltGlViewer::resizeGL(int, int)
{
    // The frame works in the widget's logical pixels, the same unit in which the mouse events
    // arrive.
    fFrame->SetClientSize(width(), height());
}

void TpltGlViewer::ReleaseBuffers()
{
    // Needs the context current. Calling it with nothing uploaded is harmless, as empty pointers
    // are skipped, and it leaves the line ranges empty, which Upload relies on when it starts new
    // ones.
    for (auto& b : fBatches)
        if (b.Buffer)
            b.Buffer->destroy();
    fBatches.clear();
    if (fLines)
        fLines->destroy();
    fLines.reset();
    fLineVertices = 0;
    fLineRanges.clear();
}

void TpltGlViewer::Upload()
{
    ReleaseBuffers();
    const Tv3dSceneBuffers buffers = FlattenScene(fFrame->Scene(), fFrame->Library());
    for (const auto& batch : buffers.Batches)
    {
        // An empty batch would only cost a draw call without output.
        if (batch.Vertices.empty())
            continue;
        TBatchBuffer b;
        b.Buffer = std::make_unique<QOpenGLBuffer>(QOpenGLBuffer::VertexBuffer);
        b.Buffer->setUsagePattern(QOpenGLBuffer::StaticDraw);
        b.Buffer->create();
        b.Buffer->bind();
        // allocate copies the floats into the GL buffer, so the flattened scene may end with this
        // method.
        b.Buffer->allocate(batch.Vertices.data(), static_cast<int>(batch.Vertices.size() * sizeof(float)));
        b.Buffer->release();
        b.Material = batch.Material;
        b.VertexCount = batch.VertexCount();
        fBatches.push_back(std::move(b));
    }
    const int segments = buffers.SegmentCount;
    if (segments > 0)
    {
        constexpr int sf = Tv3dSceneBuffers::kSegmentFloats;
        float widest = 1;
        for (int i = 0; i < segments; ++i)
            widest = std::max(widest, buffers.SegmentWidth(i));
        // a context that refuses the width gets quads of it
        fLinesAsQuads = widest > fMaxLineWidth;
        std::vector<float> vertices;
        for (int i = 0; i < segments; ++i)
        {
            const float* g = &buffers.Segments[static_cast<size_t>(i) * sf];
            const float width = std::max(1.0f, g[9]);
            if (fLinesAsQuads)
            {
                // Each pair is the side (-1 or 1) and the end (0 for A, 1 for B). The six corners
                // form two triangles that share the diagonal from side -1 at A to side 1 at B.
                // Every corner carries both end points, since the shader needs the segment's
                // direction on the screen.
                const float corners[6][2] = {{-1, 0}, {-1, 1}, {1, 1}, {1, 1}, {1, 0}, {-1, 0}};
                for (const auto& k : corners)
                    vertices.insert(vertices.end(), {g[0], g[1], g[2], g[3], g[4], g[5], k[0], k[1], g[6], g[7], g[8], width});
            }
            else
            {
                vertices.insert(vertices.end(), {g[0], g[1], g[2], g[6], g[7], g[8], g[3], g[4], g[5], g[6], g[7], g[8]});
                // Neighbouring segments of equal width share a range, and the order of the
                // segments is kept. Widths 1, 1, 3 give the ranges (first 0, count 4, width 1) and
                // (first 4, count 2, width 3).
                if (fLineRanges.empty() || fLineRanges.back().Width != width)
                    fLineRanges.push_back({2 * i, 0, width});
                fLineRanges.back().Count += 2;
            }
        }
        fLines = std::make_unique<QOpenGLBuffer>(QOpenGLBuffer::VertexBuffer);
        fLines->setUsagePattern(QOpenGLBuffer::StaticDraw);
        fLines->create();
        fLines->bind();
        fLines->allocate(vertices.data(), static_cast<int>(vertices.size() * sizeof(float)));
        fLines->release();
        fLineVertices = fLinesAsQuads ? 6 * segments : 2 * segments;
    }
    fTriangles = buffers.TriangleCount;
    fSegments = buffers.SegmentCount;
    // Noted last, so an upload broken off by an exception is tried again at the next paint.
    fUploadedVersion = fFrame->SceneVersion();
}

void TpltGlViewer::paintGL()
{
    const Tv3dColor bg = ColorFromRGB(fFrame->Background());
    glClearColor(bg.R, bg.G, bg.B, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    fDrawCalls = 0;
    if (!fReady)
        return;
    // Done here rather than in SetupScene because the context is current during painting.
    if (fUploadedVersion != fFrame->SceneVersion())
        Upload();

    // GL counts device pixels: a widget 800 wide at ratio 1.5 gets a viewport of 1200. The lower
    // bound of 1 keeps the quad shader from dividing by a zero viewport.
    const qreal ratio = devicePixelRatioF();
    const int pw = std::max(1, static_cast<int>(width() * ratio));
    const int ph = std::max(1, static_cast<int>(height() * ratio));
    glViewport(0, 0, pw, ph);
    glEnable(GL_DEPTH_TEST);
    // Equal depth passes, so a line drawn later at the depth already stored is not rejected.
    glDepthFunc(GL_LEQUAL);
    // Faces are drawn from both sides, as the fill shader turns the normal towards the eye.
    glDisable(GL_CULL_FACE);

    const Tv3dCamera& camera = fFrame->Camera();
    float view[16], projection[16], viewProj[16];
    camera.ViewMatrix(view);
    camera.ProjectionMatrix(width(), height(), projection);
    Multiply(projection, view, viewProj);
    const Tv3dVector eye = camera.AbsolutePosition();
    // The light's position is relative to the camera's target frame and is converted to scene
    // coordinates, which the shader expects.
    const Tv3dVector light = camera.TargetFrame().Apply(fFrame->Light().Position);

    // fills pushed back, so that outlines on them win the depth test
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.0f, 1.0f);
    fFillProgram->bind();
    glUniformMatrix4fv(fFillProgram->uniformLocation("uViewProj"), 1, GL_FALSE, viewProj);
    fFillProgram->setUniformValue("uLightPos", QVector3D(float(light.X), float(light.Y), float(light.Z)));
    fFillProgram->setUniformValue("uEye", QVector3D(float(eye.X), float(eye.Y), float(eye.Z)));
    fFillProgram->setUniformValue("uLightAmbient", fFrame->Light().Ambient);
    fFillProgram->setUniformValue("uLightDiffuse", fFrame->Light().Diffuse);
    const int aPos = fFillProgram->attributeLocation("aPos");
    const int aNormal = fFillProgram->attributeLocation("aNormal");
    for (auto& b : fBatches)
    {
        // A batch whose material index is outside the library, such as the default -1, is drawn in
        // this grey.
        Tv3dColor ambient{0.2f, 0.2f, 0.2f, 1}, diffuse{0.8f, 0.8f, 0.8f, 1};
        if (b.Material >= 0 && b.Material < fFrame->Library().Count())
        {
            ambient = fFrame->Library().Item(b.Material).FrontAmbient;
            diffuse = fFrame->Library().Item(b.Material).FrontDiffuse;
        }
        fFillProgram->setUniformValue("uAmbient", QVector3D(ambient.R, ambient.G, ambient.B));
        fFillProgram->setUniformValue("uDiffuse", QVector3D(diffuse.R, diffuse.G, diffuse.B));
        b.Buffer->bind();
        fFillProgram->enableAttributeArray(aPos);
        fFillProgram->enableAttributeArray(aNormal);
        fFillProgram->setAttributeBuffer(aPos, GL_FLOAT, 0, 3, 6 * sizeof(float));
        fFillProgram->setAttributeBuffer(aNormal, GL_FLOAT, 3 * sizeof(float), 3, 6 * sizeof(float));
        glDrawArrays(GL_TRIANGLES, 0, b.VertexCount);
        ++fDrawCalls;
        // Switched off again because the line programs may use other attribute locations, and an
        // array left on would still refer to this batch's buffer.
        fFillProgram->disableAttributeArray(aPos);
        fFillProgram->disableAttributeArray(aNormal);
        b.Buffer->release();
    }
    fFillProgram->release();
    glDisable(GL_POLYGON_OFFSET_FILL);

    if (fLines && fLineVertices > 0 && fLinesAsQuads)
    {
        fLineProgram->bind();
        glUniformMatrix4fv(fLineProgram->uniformLocation("uViewProj"), 1, GL_FALSE, viewProj);
        // Device pixels, so widths are too. Clip space spans 2 across the viewport, hence the
        // shader's width / viewport is half the width to each side: 4 / 800 = 0.005 is 2 pixels.
        fLineProgram->setUniformValue("uViewport", QVector2D(float(pw), float(ph)));
        fLines->bind();
        constexpr int stride = 12 * sizeof(float);
        const struct
        {
            const char* Name;
            // Offset and Size count floats and must match the twelve values Upload writes per quad
            // vertex; aWidth at float 11 starts at byte 44 of a 48-byte stride.
            int Offset, Size;
        } attributes[] = {{"aA", 0, 3}, {"aB", 3, 3}, {"aSideEnd", 6, 2}, {"aColor", 8, 3}, {"aWidth", 11, 1}};
        for (const auto& a : attributes)
        {
            const int location = fLineProgram->attributeLocation(a.Name);
            fLineProgram->enableAttributeArray(location);
            fLineProgram->setAttributeBuffer(location, GL_FLOAT, a.Offset * int(sizeof(float)), a.Size, stride);
        }
        glDrawArrays(GL_TRIANGLES, 0, fLineVertices);
        ++fDrawCalls;
        for (const auto& a : attributes)
            fLineProgram->disableAttributeArray(fLineProgram->attributeLocation(a.Name));
        fLines->release();
        fLineProgram->release();
    }
    else if (fLines && fLineVertices > 0)
    {
        fPlainProgram->bind();
        glUniformMatrix4fv(fPlainProgram->uniformLocation("uViewProj"), 1, GL_FALSE, viewProj);
        fLines->bind();
        const int aLinePos = fPlainProgram->attributeLocation("aPos");
        const int aColor = fPlainProgram->attributeLocation("aColor");
        fPlainProgram->enableAttributeArray(aLinePos);
        fPlainProgram->enableAttributeArray(aColor);
        fPlainProgram->setAttributeBuffer(aLinePos, GL_FLOAT, 0, 3, 6 * sizeof(float));
        fPlainProgram->setAttributeBuffer(aColor, GL_FLOAT, 3 * sizeof(float), 3, 6 * sizeof(float));
        for (const TLineRange& r : fLineRanges)
        {
            // The line width is context state and applies to the draws after it, so every range
            // needs a draw of its own.
            glLineWidth(r.Width);
            glDrawArrays(GL_LINES, r.First, r.Count);
            ++fDrawCalls;
        }
        fPlainProgram->disableAttributeArray(aLinePos);
        fPlainProgram->disableAttributeArray(aColor);
        fLines->release();
        fPlainProgram->release();
    }
}

const char* TpltGlViewer::FillVertexSource()
{
    return kFillVertex;
}

const char* TpltGlViewer::FillFragmentSource()
{
    return kFillFragment;
}

const char* TpltGlViewer::PlainLineVertexSource()
{
    return kPlainVertex;
}

const char* TpltGlViewer::LineFragmentSource()
{
    return kLineFragment;
}

void TpltGlViewer::RenderFrame()
{
    makeCurrent();
    // Called directly instead of through update(), so the frame is drawn before this returns;
    // glFinish then waits until GL has carried it out.
    paintGL();
    glFinish();
    doneCurrent();
}

void TpltGlViewer::ShowCursor()
{
    const int c = fFrame->Cursor();
    // Moves come in often, so setCursor runs only when the number changes. fShownCursor starts at
    // -1 so that the constructor's call sets the first cursor.
    if (c == fShownCursor)
        return;
    fShownCursor = c;
    if (c == Tv3dViewerFrame::kHandCursor)
        setCursor(ApplicationCursor ? ApplicationCursor(c) : QCursor(Qt::OpenHandCursor));
    else
        setCursor(c == Tv3dViewerFrame::kLowerCursor ? fLowerCursor : fUpperCursor);
}

void TpltGlViewer::mousePressEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    fFrame->MouseDown(p.x(), p.y(), event->modifiers() & Qt::ShiftModifier);
    ShowCursor();
}

void TpltGlViewer::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    // Read before the frame handles the move. A move without a button can change the cursor but
    // asks for no repaint.
    const bool down = fFrame->ButtonDown;
    fFrame->MouseMove(p.x(), p.y(), event->modifiers() & Qt::ShiftModifier);
    ShowCursor();
    if (down)
        update();
}

void TpltGlViewer::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    fFrame->MouseUp(p.x(), p.y());
    ShowCursor();
}

void TpltGlViewer::wheelEvent(QWheelEvent* event)
{
    // Qt gives the turn in eighths of a degree, so a usual wheel notch arrives as 120 or -120.
    fFrame->MouseWheel(event->angleDelta().y());
    update();
    // Accepting the event keeps a scrolling parent from using the same turn.
    event->accept();
}

} // namespace sy
